// Quantities of any size inside integrals, through voq-solve as a user runs
// it: a charge of 1E18 per second, a mole of anything, a decay counted in
// atoms. Each integration solves its equations at every position starting
// from the values the position before left (0 at the lower limit for an
// integral alone); those solves are judged against the sizes of their own
// terms, so every form of integral gives the same answer scaled by its size,
// and a writing that scales the unknown or the equation by a power of ten
// gives the same answer scaled back. Once these were refused as a pole
// (error 1222), a division by zero (error 1221) or a shooting condition
// (error 1226), and solved only with the integral's value guessed near its
// size.
//
// References, closed forms by hand:
// - a constant integrand S over t = 0..2.1: 2.1 S, which the trapezoids
//   give exactly;
// - S*INTEGRAL(x^2, x, 0, 1) = S/3;
// - N = N0 + INTEGRAL(-0.01*N, t, 0, 100), the decay N' = -0.01 N from N0:
//   N0 exp(-1);
// - INTEGRAL(INTEGRAL(S*x, x, 0, y), y, 0, 1) = S/6;
// - Z = INTEGRAL(y, s, 0, 1) with y = S + INTEGRAL(-s*y, t, 0, 5), that is
//   y = S exp(-5 s): Z = S (1 - exp(-5))/5.
// The steps are left to the control, which keeps an integral within about
// 1E-3 of the integral of |integrand| and a state within about 1E-3 of its
// own size: every answer is checked to 1E-3 of its reference.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::DoubleText;
using voq::testing::PrintedValues;
using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::WriteTempFile;

constexpr long double kAccuracy = 1E-3L;
constexpr long double kExpMinus1 = 0.36787944117144232160L;    // exp(-1)
constexpr long double kNestedDecay = 0.19865241060018290657L;  // (1 - exp(-5))/5

std::string WithToken(std::string text, const std::string& token, const std::string& by) {
  for (size_t at = 0; (at = text.find(token, at)) != std::string::npos; at += by.size())
    text.replace(at, token.size(), by);
  return text;
}

// The three documents as a user wrote them.
TEST(VoqSolveIntegralSizesTest, LargeQuantitiesInsideIntegralsSolve) {
  struct TCase {
    const char* equations;
    const char* name;
    long double exact;
  };
  const TCase cases[] = {
      {"Q = INTEGRAL(1E18, t, 0, 2.1)\n", "Q", 2.1E18L},
      {"N = 6.02E23*INTEGRAL(x^2, x, 0, 1)\n", "N", 6.02E23L / 3},
      {"N0 = 1E15\nN = N0 + INTEGRAL(-0.01*N, t, 0, 100)\n", "N", 1E15L * kExpMinus1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.equations);
    const SolverRun r = RunVoqSolve({"--digits", "17", WriteTempFile("large.txt", c.equations)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NEAR(PrintedValues(r.out)[c.name], c.exact, kAccuracy * c.exact);
  }
}

// Every form of integral: inline, its integrand named, nested, a
// differential equation (its state inside its integrand, inline and named),
// nested around a differential equation and in a DUPLICATE. SIZE stands for
// the size of the quantity; each answer is its size times the closed form.
struct TForm {
  const char* name;
  const char* equations;
  const char* result;   // the variable whose value is checked
  long double perSize;  // the closed form for SIZE = 1
};

const TForm kForms[] = {
    {"constant inline", "Q = INTEGRAL(SIZE, t, 0, 2.1)\n", "Q", 2.1L},
    {"constant named", "Q = INTEGRAL(r, t, 0, 2.1)\nr = SIZE\n", "Q", 2.1L},
    {"factor outside", "N = SIZE*INTEGRAL(x^2, x, 0, 1)\n", "N", 1.0L / 3},
    {"factor inside", "N = INTEGRAL(SIZE*x^2, x, 0, 1)\n", "N", 1.0L / 3},
    {"integrand named", "N = INTEGRAL(f, x, 0, 1)\nf = SIZE*x^2\n", "N", 1.0L / 3},
    {"decay inline", "N0 = SIZE\nN = N0 + INTEGRAL(-0.01*N, t, 0, 100)\n", "N", kExpMinus1},
    {"decay named", "N0 = SIZE\nN = N0 + INTEGRAL(d, t, 0, 100)\nd = -0.01*N\n", "N", kExpMinus1},
    {"nested", "Z = INTEGRAL(INTEGRAL(SIZE*x, x, 0, y), y, 0, 1)\n", "Z", 1.0L / 6},
    {"nested around a decay", "Z = INTEGRAL(y, s, 0, 1)\ny = SIZE + INTEGRAL(-s*y, t, 0, 5)\n", "Z", kNestedDecay},
    {"DUPLICATE", "DUPLICATE i=1,2\n  Q[i] = INTEGRAL(SIZE*i, t, 0, 2.1)\nEND\n", "Q[2]", 4.2L},
    {"DUPLICATE decay", "DUPLICATE i=1,2\n  N[i] = SIZE*i + INTEGRAL(-0.01*N[i], t, 0, 100)\nEND\n", "N[2]",
     2 * kExpMinus1},
};

// From 1E60 up the difference step of a derivative was lost against the
// integral's terms (grown at most to 1E41): refused as a pole (error 1222),
// a division by zero (1221) or a shooting condition (1226).
#if defined(VOQ_ADDRESS_SANITIZER)
constexpr long double kSizes[] = {1E-300L, 1, 1E30L, 1E300L};
#else
constexpr long double kSizes[] = {1E-300L, 1E-30L, 1E-12L, 1, 1E12L, 1E18L, 1E30L, 1E60L, 1E100L, 1E300L};
#endif

TEST(VoqSolveIntegralSizesTest, EveryFormHoldsItsAccuracyAtEverySize) {
  for (const TForm& f : kForms) {
    for (const long double size : kSizes) {
      SCOPED_TRACE(std::string(f.name) + ", size " + DoubleText(size));
      const std::string text = WithToken(f.equations, "SIZE", "(" + DoubleText(size) + ")");
      const SolverRun r = RunVoqSolve({"--digits", "17", WriteTempFile("sized.txt", text)});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      const long double exact = size * f.perSize;
      EXPECT_NEAR(PrintedValues(r.out)[f.result], exact, kAccuracy * exact);
    }
  }
}

// The runs of a Parametric table, the size a column of it, swept up and
// down through every size: each run is judged at its own size, whatever the
// run before it left (a constant, a factor outside and a decay).
TEST(VoqSolveIntegralSizesTest, TableRunsTakeEachSizeInTurn) {
  std::vector<long double> sweep(std::begin(kSizes), std::end(kSizes));
  for (auto it = std::rbegin(kSizes); it != std::rend(kSizes); ++it) sweep.push_back(*it);
  for (const TForm& f : {kForms[0], kForms[2], kForms[5]}) {
    SCOPED_TRACE(f.name);
    std::string csv = std::string("size0,") + f.result + "\n";
    for (const long double size : sweep) csv += DoubleText(size) + ",\n";
    const SolverRun r = RunVoqSolve({"--table", WriteTempFile("sizes.csv", csv), "--digits", "17",
                                     WriteTempFile("sizes_table.txt", WithToken(f.equations, "SIZE", "size0"))});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    for (const long double size : sweep) {
      ASSERT_TRUE(std::getline(lines, line));
      const size_t comma = line.find(',');
      ASSERT_NE(comma, std::string::npos) << line;
      const long double exact = size * f.perSize;
      EXPECT_NEAR(std::stold(line.substr(comma + 1)), exact, kAccuracy * exact) << "size " << DoubleText(size);
    }
  }
}

// The three documents with their unknown written as 10^k times a new
// unknown u and their equation multiplied by 10^m: u scaled back is the
// same answer. u ranges from 4E-286 to 2E123 and the equation's terms
// reach 2E323.
TEST(VoqSolveIntegralSizesTest, ScaledWritingsAgreeScaledBack) {
  struct TCase {
    const char* equations;  // K stands for 10^k, M for 10^m
    long double exact;
  };
  const TCase cases[] = {
      {"M*(K*u) = M*INTEGRAL(1E18, t, 0, 2.1)\n", 2.1E18L},
      {"M*(K*u) = M*(6.02E23*INTEGRAL(x^2, x, 0, 1))\n", 6.02E23L / 3},
      {"N0 = 1E15\nM*(K*u) = M*(N0 + INTEGRAL(-0.01*(K*u), t, 0, 100))\n", 1E15L * kExpMinus1},
  };
  struct TPowers {
    int k, m;
  };
  // Each power on the unknown and on the equation, alone and against each
  // other, to 10^300. Left out: a factor on u (10^(k+m)) of 1E-42 and
  // below, where the decay's block has a pivot below the absolute 1E-10
  // that warns of a nearly singular block.
#if defined(VOQ_ADDRESS_SANITIZER)
  const TPowers powers[] = {{-30, 0}, {0, 30}, {30, -30}, {300, 0}, {0, 300}};
#else
  const TPowers powers[] = {{-30, 0},  {-12, 0},  {12, 0},   {30, 0},    {0, -12},   {0, 12},     {0, 30},
                            {30, -30}, {12, -12}, {-12, 12}, {-30, 30},  {0, -30},    {60, 0},
                            {300, 0},  {0, 300},  {270, 30}, {100, -100}, {-100, 100}};
#endif
  for (const TCase& c : cases) {
    for (const TPowers& p : powers) {
      const std::string k = "1E" + std::to_string(p.k);
      const std::string m = "1E" + std::to_string(p.m);
      const std::string text = WithToken(WithToken(c.equations, "K", "(" + k + ")"), "M", "(" + m + ")");
      SCOPED_TRACE(text);
      const SolverRun r = RunVoqSolve({"--digits", "17", WriteTempFile("scaled.txt", text)});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      const long double u = PrintedValues(r.out)["u"];
      EXPECT_NEAR(u * std::pow(10.0L, p.k), c.exact, kAccuracy * c.exact);
    }
  }
}

}  // namespace
