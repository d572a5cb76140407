// The curve fit against certified reference data: the NIST Statistical
// Reference Datasets for nonlinear regression (tests/data/nist/*.dat, each
// file with NIST's own header: starting values, certified values and
// standard deviations, certified residual sum of squares), fitted as a user
// does it, through the Curve Fit dialog's model with its defaults
// (plotcalc/nist_strd.h); and the polynomial form on NIST's Wampler1 and
// Wampler2 (StRD linear regression, generated data).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/document_settings.h"
#include "model/program_units.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plotcalc/nist_strd.h"
#include "session/program_start.h"

namespace voq {
namespace {

class CurveFitNistTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureMainProgramUnit(); }
  void TearDown() override {
    ResetPlotsState();
    SetCurveFitDefaults();
    SetAngleUnit(ModelState.DocumentSettings, 0);
  }
  nist::TNistProblem Problem(const std::string& name) {
    nist::TNistProblem p;
    EXPECT_TRUE(nist::ReadNistProblem(VOQ_TEST_DATA_DIR, name, p)) << name;
    return p;
  }
  std::string LastAlert() const { return platform.alerts.empty() ? std::string() : platform.alerts.back().text; }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
};

// Each model as typed into the dialog, evaluated at NIST's certified values
// over NIST's data, gives the certified residual sum of squares: the data,
// the models and the starts the other tests use are NIST's own. (The
// certified values carry 11 digits, so a sum as small as Lanczos1's,
// 1.4E-25, is met to rounding of the data's size.)
TEST_F(CurveFitNistTest, ModelsMeetTheCertifiedResidualSumsOfSquares) {
  for (const nist::TNistModel& m : nist::NistModels()) {
    SCOPED_TRACE(m.Name);
    const nist::TNistProblem p = Problem(m.Name);
    ASSERT_EQ(p.Start[0].size(), p.Certified.size());
    ResetPlotsState();
    SetAngleUnit(ModelState.DocumentSettings, m.Radians ? 1 : 0);
    nist::ShowNistCurve(p);
    TCurveFitModel fit;
    ASSERT_NE(fit.GetSelectedPlotPtr(0), nullptr);
    fit.XNameText = "X";
    fit.YNameText = "Y";
    fit.UserEqnText = m.Equation;
    ASSERT_TRUE(fit.CheckUserEqn());
    ASSERT_EQ(size_t(fit.CoefficientCount), p.Certified.size());
    fit.FitType = 5;
    for (int32_t k = 0; k < fit.CoefficientCount; ++k) {
      ModelState.MainProgramUnit->Variable(fit.CoefficientVariable[size_t(fit.SlotDigit[size_t(k)])])->Value =
          p.Certified[size_t(k)];
    }
    std::vector<Extended> xs, ys;
    nist::NistCurvePoints(p, xs, ys);
    Extended rss = 0, squares = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
      const Extended e = ys[i] - fit.YPredicted(xs[i]);
      rss += e * e;
      squares += ys[i] * ys[i];
    }
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(double(rss), double(p.CertifiedRss), 1E-6 * double(p.CertifiedRss) + 1E-20 * double(squares));
  }
}

// Fits named for what they once got wrong, from both published starts.
// Certified values and standard deviations: the NIST files. A converged fit
// has every coefficient to 4 digits or more and its standard errors within
// 1 % of the certified deviations, the same from either start; a fit that
// does not converge says so and the dialog does not offer Plot.
//   Misra1a 1: used to stop at b1 = 504.9, b2 = 2.4E-4 without a word.
//   BoxBOD 1: a derivative column that is exactly 0 used to end it (384).
//   MGH17 1: an overflow at a trial point used to end it (323); it needs
//     more than the 100 iterations of the defaults, and says so.
//   Hahn1: b7 = -1.23E-7, whose derivative the old step of 1E-6 took across
//     a denominator's sign change.
//   Misra1c: standard errors ten times apart from the two starts.
TEST_F(CurveFitNistTest, NamedProblemsFromBothStarts) {
  struct Case {
    const char* name;
    int start;               // 1 or 2, NIST's numbering
    const char* iterations;  // the "Maximum Iterations" typed, "" the default
    bool converges;
  };
  const std::vector<Case> cases = {
      {"Misra1a", 1, "", true},   {"Misra1a", 2, "", true},   {"Chwirut2", 1, "", true},
      {"Chwirut2", 2, "", true},  {"BoxBOD", 1, "", true},    {"BoxBOD", 2, "", true},
      {"MGH17", 1, "", false},    {"MGH17", 1, "1000", true}, {"MGH17", 2, "", true},
      {"Lanczos3", 1, "", true},  {"Lanczos3", 2, "", true},  {"Hahn1", 1, "", true},
      {"Hahn1", 2, "", true},     {"Misra1c", 1, "", true},   {"Misra1c", 2, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from start " + std::to_string(c.start) + " " + c.iterations);
    platform.alerts.clear();
    const nist::TNistProblem p = Problem(c.name);
    const nist::TNistFit fit = nist::FitThroughDialog(p, c.start - 1, c.iterations);
    ASSERT_FALSE(fit.Refused);
    EXPECT_EQ(fit.ErrorCode, 0);
    EXPECT_EQ(fit.Converged, c.converges);
    if (!c.converges) {
      EXPECT_EQ(LastAlert(), "Maximum number of iterations exceeded.");
      EXPECT_EQ(platform.alerts.back().kind, kAlertInfoOk);
      continue;
    }
    EXPECT_TRUE(platform.alerts.empty()) << LastAlert();
    EXPECT_GE(fit.Digits, 4);
    for (size_t k = 0; k < p.Certified.size(); ++k) {
      EXPECT_NEAR(double(fit.StdErrors[k] / p.CertifiedDeviation[k]), 1, 0.01) << "b" << k + 1;
    }
  }
}

// The whole suite, 27 problems from 2 starts each, with the dialog's
// defaults: at least as many fits reach 4 correct digits as MINPACK's lm
// does from the same starts (49 of 54, SciPy least_squares(method='lm')),
// and none offers its result with a coefficient wrong in its first digit.
TEST_F(CurveFitNistTest, WholeSuiteReachesFourDigitsOrSaysSo) {
  int fourDigits = 0;
  std::ostringstream table;
  for (const nist::TNistModel& m : nist::NistModels()) {
    const nist::TNistProblem p = Problem(m.Name);
    for (int start = 0; start < 2; ++start) {
      const nist::TNistFit fit = nist::FitThroughDialog(p, start);
      if (fit.Digits >= 4) ++fourDigits;
      EXPECT_FALSE(fit.Converged && fit.Digits < 1) << m.Name << " from start " << start + 1;
      table << m.Name << " " << start + 1 << ": " << fit.Digits << (fit.Converged ? "" : " (did not converge)") << "\n";
    }
  }
  EXPECT_GE(fourDigits, 49) << table.str();
}

// A fit whose minimum lies on a limit ends there, converged, and says which
// coefficient its limit holds. Reference: the constrained minima by SciPy
// least_squares(method='trf', bounds=...) (python3-scipy 1.10.1, from both
// starts alike): Misra1a with a0 >= 240: a0 = 240, a1 = 5.47334633383E-4
// (residual sum of squares 0.126116358616); Chwirut2 with a0 >= 0.17,
// just above its certified 0.16657666537: a0 = 0.17, a1 =
// 5.21520597707E-3, a2 = 1.20221708619E-2 (513.124169965). From NIST's
// starts these used to crawl along the limit to the iteration limit.
// An upper limit on a negative coefficient: Roszman1 with a3 <= -330.06
// (3 certified deviations below b4's certified -181.34), from b4 = -400:
// a0 = 0.152055727396, a1 = 2.14412185546E-6, a2 = 1357.39736909,
// a3 = -330.063236917, residual sum of squares 6.5656E-4 (SciPy trf, the
// row "Roszman1 1 4" of tests/data/nist/bounded_minima_upper.txt).
TEST_F(CurveFitNistTest, BoundedFitsConvergeOnTheirLimit) {
  struct Case {
    const char* name;
    int start;
    nist::TNistBound bound;
    std::vector<Extended> minimum;
  };
  const std::vector<Case> cases = {
      {"Misra1a", 1, {0, "", "240", ""}, {240, 5.47334633383E-4L}},
      {"Misra1a", 2, {0, "", "240", ""}, {240, 5.47334633383E-4L}},
      {"Chwirut2", 1, {0, "0.2", "0.17", ""}, {0.17L, 5.21520597707E-3L, 1.20221708619E-2L}},
      {"Chwirut2", 2, {0, "0.2", "0.17", ""}, {0.17L, 5.21520597707E-3L, 1.20221708619E-2L}},
      {"Roszman1", 1, {3, "-400", "", "-330.063236917"},
       {0.152055727396L, 2.14412185546E-6L, 1357.39736909L, -330.063236917L}},
      {"Roszman1", 2, {3, "-400", "", "-330.063236917"},
       {0.152055727396L, 2.14412185546E-6L, 1357.39736909L, -330.063236917L}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from start " + std::to_string(c.start));
    platform.alerts.clear();
    const nist::TNistFit fit = nist::FitThroughDialog(Problem(c.name), c.start - 1, "", "", c.bound);
    ASSERT_FALSE(fit.Refused);
    EXPECT_EQ(fit.ErrorCode, 0);
    EXPECT_TRUE(fit.Converged);
    EXPECT_LE(fit.Iterations, 50);
    for (size_t k = 0; k < c.minimum.size(); ++k) {
      EXPECT_GE(nist::CorrectDigits(fit.Coefficients[k], c.minimum[k]), 4) << "a" << k;
    }
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
    const std::string slot = "a" + std::to_string(c.bound.Coefficient);
    EXPECT_EQ(platform.alerts[0].text.rfind("The value of " + slot + " (", 0), 0u) << platform.alerts[0].text;
    EXPECT_NE(platform.alerts[0].text.find("constrained by the lower or upper bound"), std::string::npos);
  }
}

// A step below the tolerance that still lowers the sum is no convergence:
// Lanczos1 from NIST's start 2, b3 <= its certified value less 3 certified
// deviations and starting 10 below, swaps two terms and goes on to NIST's
// certified minimum (residual sum of squares 1.4307867721E-25, certified
// b1..b6 = 9.5100000027E-02, 1.0000000001, 8.6070000013E-01, 3.0000000002,
// 1.5575999998, 5.0000000001, each here to 9 digits in some slot); it used
// to stop "converged" at 1.7E-19.
TEST_F(CurveFitNistTest, ABoundedFitGoesOnWhileTheSumFalls) {
  const nist::TNistProblem& p = Problem("Lanczos1");
  char upper[64], guess[64];
  std::snprintf(upper, sizeof upper, "%.17Lg", p.Certified[2] - 3 * p.CertifiedDeviation[2]);
  std::snprintf(guess, sizeof guess, "%.17Lg", p.Certified[2] - 10 * p.CertifiedDeviation[2]);
  const nist::TNistFit fit = nist::FitThroughDialog(p, 1, "", "", {2, guess, "", upper});
  ASSERT_FALSE(fit.Refused);
  EXPECT_TRUE(fit.Converged);
  EXPECT_NEAR(double(fit.Rss), 1.4307867721E-25, 1E-3 * 1.4307867721E-25);
  for (size_t k = 0; k < p.Certified.size(); ++k) {
    double best = 0;
    for (size_t j = 0; j < p.Certified.size(); ++j)
      best = std::max(best, nist::CorrectDigits(fit.Coefficients[j], p.Certified[k]));
    EXPECT_GE(best, 9) << "b" << k + 1;
  }
}

// The bounded suites: every problem from both starts with a bound on one
// coefficient, each coefficient in turn (240 fits a suite), against the
// constrained minima of SciPy's bounded least squares (tests/data/nist/
// bounded_minima*.txt, written by tests/plotcalc/nist_bounded_reference.py):
//  - a fit that offers Plot stands at the constrained minimum: its residual
//    sum of squares no more than 1E-6 above the reference's (Hahn1's fits
//    end below it: trf stops short there in double precision), or every
//    coefficient to 4 digits (Lanczos1, whose sums are rounding); or at
//    another local minimum of the bounded problem, listed with the suite,
//    where trf started from the coefficients reached does not lower the sum;
//  - where trf from the same start reaches the minimum, the fit converges,
//    except from the starts listed with the suite;
//  - "cannot be determined" is said only where the suite lists it.
struct TBoundedSuite {
  const char* file;
  // The bounds and the start of the bounded coefficient, in certified
  // standard deviations from its certified value; a bound of 0 is none.
  int lower, upper, start;
  std::map<std::string, double> otherMinimum;
  std::set<std::string> mayFail;
  std::set<std::string> undetermined;
};

void ExpectBoundedSuite(const TBoundedSuite& suite, ScriptedPlatform& platform) {
  struct Reference {
    bool trfReaches = false;
    Extended rss = 0;
    std::vector<Extended> minimum;
  };
  std::map<std::string, Reference> references;
  std::ifstream in(std::string(VOQ_TEST_DATA_DIR) + "/nist/" + suite.file);
  ASSERT_TRUE(in) << suite.file;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    int start = 0, coefficient = 0, reaches = 0;
    Reference r;
    words >> name >> start >> coefficient >> reaches >> r.rss;
    r.trfReaches = reaches == 1;
    for (long double v; words >> v;) r.minimum.push_back(v);
    references[name + " " + std::to_string(start) + " " + std::to_string(coefficient)] = r;
  }
  ASSERT_EQ(references.size(), 240u);
  auto deviations = [](const nist::TNistProblem& p, size_t k, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17Lg", p.Certified[k] + count * p.CertifiedDeviation[k]);
    return std::string(text);
  };
  int fits = 0;
  for (const nist::TNistModel& m : nist::NistModels()) {
    nist::TNistProblem p;
    ASSERT_TRUE(nist::ReadNistProblem(VOQ_TEST_DATA_DIR, m.Name, p)) << m.Name;
    for (int start = 0; start < 2; ++start) {
      for (size_t k = 0; k < p.Certified.size(); ++k) {
        const std::string key = std::string(m.Name) + " " + std::to_string(start + 1) + " " + std::to_string(k + 1);
        SCOPED_TRACE(std::string(suite.file) + ": " + key);
        const auto found = references.find(key);
        ASSERT_NE(found, references.end());
        const Reference& r = found->second;
        nist::TNistBound bound;
        bound.Coefficient = int(k);
        if (suite.lower != 0) bound.Lower = deviations(p, k, suite.lower);
        if (suite.upper != 0) bound.Upper = deviations(p, k, suite.upper);
        bound.Guess = deviations(p, k, suite.start);
        platform.alerts.clear();
        const nist::TNistFit fit = nist::FitThroughDialog(p, start, "", "", bound);
        ++fits;
        ASSERT_FALSE(fit.Refused);
        if (fit.Converged) {
          double digits = 11;
          for (size_t j = 0; j < r.minimum.size(); ++j) {
            digits = std::min(digits, nist::CorrectDigits(fit.Coefficients[j], r.minimum[j]));
          }
          const auto other = suite.otherMinimum.find(key);
          if (other != suite.otherMinimum.end()) {
            EXPECT_NEAR(double(fit.Rss), other->second, 1E-3 * other->second);
          } else {
            EXPECT_TRUE(fit.Rss <= r.rss * (1 + 1E-6L) || digits >= 4)
                << "sum " << double(fit.Rss) << " against " << double(r.rss) << ", " << digits << " digits";
          }
        } else if (r.trfReaches) {
          EXPECT_TRUE(suite.mayFail.count(key) == 1) << "did not converge where trf does";
        }
        for (const auto& alert : platform.alerts) {
          if (alert.text.find("cannot be determined") == std::string::npos) continue;
          EXPECT_TRUE(suite.undetermined.count(key) == 1) << alert.text;
        }
      }
    }
  }
  EXPECT_EQ(fits, 240);
}

// Lower bounds 3 deviations above the certified values, the starts 10
// above. From start 1 MGH17 and MGH10 do not converge where trf does, as
// their unbounded fits do not (WholeSuiteReachesFourDigitsOrSaysSo);
// "cannot be determined" where the derivatives at the guesses already cannot
// tell the coefficients apart (and, at the end, a rate has grown until its
// term is 0 but at x = 0: MGH17 from start 1 with the limit on b3).
TEST_F(CurveFitNistTest, BoundedSuiteConvergesToTheConstrainedMinimaOrSaysSo) {
  TBoundedSuite suite{"bounded_minima.txt", 3, 0, 10, {}, {}, {}};
  // Another local minimum of the bounded problem: the residual sum of
  // squares trf reaches from the coefficients the fit ended with (the
  // fit's own, to 4 digits).
  suite.otherMinimum = {
      {"MGH17 2 3", 1.506E-4}, {"ENSO 1 5", 830.5},   {"ENSO 1 7", 853.1},     {"ENSO 1 8", 1115},
      {"ENSO 2 7", 853.1},     {"Thurber 1 2", 10280}, {"Thurber 2 2", 10280}, {"Thurber 1 5", 12730},
      {"Thurber 2 5", 14110},  {"Thurber 1 7", 14960},
  };
  suite.mayFail = {"MGH17 1 1", "MGH17 1 2", "MGH17 1 3", "MGH10 1 2"};
  suite.undetermined = {"MGH10 1 3", "MGH17 1 1", "MGH17 1 3"};
  ExpectBoundedSuite(suite, platform);
}

// Upper bounds 3 deviations below the certified values, the starts 10
// below, the lower bounds open; and both bounds, 20 and 3 deviations below,
// the start 10 below. The other local minima: trf started from the
// coefficients the fit ended with does not lower their sums. Where trf
// reaches the minimum and the fit does not converge, it says so:
//   MGH17 from start 1: as the unbounded fit (more than 100 iterations);
//   Lanczos3: two of the three rates meet, and the fit says it did not
//     converge;
//   Rat43 and Nelson: a flat valley (Nelson's second term vanishes in the
//     box, Rat43's sum is 29 times the certified one), or the iteration
//     limit. Nelson's b2 in the box from either start: the iteration limit
//     ends it on the valley's floor, at a sum below trf's; whether its last
//     step there passes the convergence test differs from one processor to
//     another, so either outcome is accepted;
//   Roszman1 with b4 <= -330.06 from b4 = -677.08: its arctan term jumps by
//     pi where b4 meets a data point's x; from either start the fit is drawn
//     to x = -710.03, where the sum falls towards the jump, and the limit
//     ends it there. The bound takes no part: without it the fit from the
//     same guesses ends at the same place, and so does SciPy's
//     least_squares(method='lm') unbounded from start 1 (sum 0.0313); trf
//     gets across with the long first steps of its trust region, which leap
//     the jumps at -530.16 and -464.17 (the first takes b3 from 1000 to
//     -192 and b4 to -485), and with the box (b4 >= -1172.8 as well) trf
//     does not get there either.
// Lanczos1 from start 2 goes on to the data's rounding. With the limit on
// b3 it swaps two terms and ends at NIST's certified minimum (residual sum
// of squares 1.4307867721E-25; b1..b6 = 9.5100000027E-02, 1.0000000001,
// 8.6070000013E-01, 3.0000000002, 1.5575999998, 5.0000000001, in another
// order), below trf's constrained one. With the limit on b6 it keeps b6 on
// its limit, 3 deviations below its certified value, at a sum of 2.1969E-25
// (about the certified sum plus 9 s^2, s^2 = 1.43E-25/18 the certified
// residual variance); trf from the coefficients reached, b6 on the limit,
// does not lower it (6.05E-25 in double precision). Both used to stop at
// 1.7E-19 and 2.7E-20, "converged", where the last step still lowered the
// sum by 5 decades.
TEST_F(CurveFitNistTest, UpperBoundedSuiteConvergesToTheConstrainedMinimaOrSaysSo) {
  TBoundedSuite suite{"bounded_minima_upper.txt", 0, -3, -10, {}, {}, {}};
  suite.otherMinimum = {
      {"Chwirut2 1 3", 4186.5}, {"Chwirut2 2 3", 6727.3}, {"Lanczos3 1 1", 5.772E-7}, {"Lanczos2 2 6", 3.364E-11},
      {"ENSO 1 7", 889.08},     {"ENSO 1 9", 837.91},     {"ENSO 2 7", 889.08},       {"ENSO 2 9", 837.91},
      {"MGH09 1 2", 0.063264},  {"MGH09 1 4", 0.017102},  {"Thurber 2 6", 36464},
      {"Lanczos1 2 6", 2.1969E-25},
  };
  suite.mayFail = {"Lanczos3 1 3", "Lanczos3 2 1", "Lanczos3 2 5", "MGH17 1 1",    "MGH17 1 3", "MGH17 1 4",
                   "MGH17 1 5",    "Roszman1 1 4", "Roszman1 2 4", "Rat43 1 2",    "Rat43 1 4", "Rat43 2 2",
                   "Rat43 2 3"};
  suite.undetermined = {"MGH17 1 1", "MGH17 1 2", "MGH10 1 3"};
  ExpectBoundedSuite(suite, platform);
}

TEST_F(CurveFitNistTest, BoxBoundedSuiteConvergesToTheConstrainedMinimaOrSaysSo) {
  TBoundedSuite suite{"bounded_minima_box.txt", -20, -3, -10, {}, {}, {}};
  suite.otherMinimum = {
      {"Chwirut2 1 3", 4186.5}, {"Chwirut2 2 3", 6727.3}, {"Lanczos3 1 1", 5.772E-7}, {"Lanczos3 1 6", 2.1286E-7},
      {"Hahn1 1 6", 33.241},    {"Hahn1 2 7", 51.136},    {"MGH17 1 3", 0.064260},    {"ENSO 1 7", 889.08},
      {"ENSO 1 9", 837.91},     {"ENSO 2 7", 889.08},     {"ENSO 2 9", 837.91},       {"MGH09 1 2", 0.063264},
      {"MGH09 1 4", 0.017102},  {"MGH09 2 2", 0.042085},  {"Thurber 2 6", 36464},
  };
  suite.mayFail = {"Lanczos3 1 3", "Nelson 1 2", "Nelson 2 2", "MGH17 1 1",
                   "Rat43 1 2",    "Rat43 1 4",  "Rat43 2 2",  "Rat43 2 3"};
  suite.undetermined = {"MGH17 1 1", "MGH17 1 2", "MGH10 1 3"};
  ExpectBoundedSuite(suite, platform);
}

// The polynomial form on exact data (NIST StRD linear regression, Wampler1:
// y = 1 + x + x^2 + x^3 + x^4 + x^5; Wampler2: y = 1 + 0.1 x + 0.01 x^2 +
// ... + 0.00001 x^5; x = 0, 1, ..., 20; certified coefficients those of the
// generating polynomial, standard deviations 0): order 5 recovers them to
// 9 digits or more, with standard errors of 0 to the same.
TEST_F(CurveFitNistTest, PolynomialMeetsWampler1And2) {
  for (const Extended ratio : {Extended(1), Extended(0.1L)}) {
    SCOPED_TRACE(double(ratio));
    nist::TNistProblem p;
    p.Name = "Wampler";
    for (int x = 0; x <= 20; ++x) {
      Extended y = 0, term = 1;
      for (int k = 0; k <= 5; ++k, term *= ratio * x) y += term;
      p.X.push_back(x);
      p.Y.push_back(y);
    }
    ResetPlotsState();
    nist::ShowNistCurve(p);
    TCurveFitModel fit;
    ASSERT_NE(fit.GetSelectedPlotPtr(0), nullptr);
    fit.XNameText = "X";
    fit.CheckedFormTag = 201;
    fit.SpinnerOrder = 5;
    fit.doCurveFit();
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    Extended certified = 1;
    for (int k = 0; k <= 5; ++k, certified *= ratio) {
      EXPECT_GE(nist::CorrectDigits(fit.Coefficients[size_t(k)], certified), 9) << "a" << k;
      EXPECT_LT(double(fit.StdErrors[size_t(k)] / certified), 1E-9) << "a" << k;
    }
  }
}

}  // namespace
}  // namespace voq
