// The shared bracketed search and the one check every pair road returns
// through: the root closes on the known value, a failing evaluation is
// reported as such, the range holds its ends, and an answer that does not
// give back its pair is searched for once and otherwise refused.
#include <gtest/gtest.h>

#include <cmath>

#include "core/calc_state.h"
#include "properties/pair_verification.h"

namespace voq::pair_verification_test {
namespace {

// Roots by hand: x^3 = 2 at 2^(1/3) = 1.259921049894873; cos x = x at the
// Dottie number 0.7390851332151607; e^x = 3 at ln 3 = 1.0986122886681098.
struct TRootCase {
  const char* name;
  Extended (*f)(Extended);
  Extended a, b, root;
};
const TRootCase kRoots[] = {
    {"cube", [](Extended x) { return x * x * x - 2; }, 0, 2, 1.259921049894873165L},
    {"Dottie", [](Extended x) { return std::cos(x) - x; }, 0, 1.5L, 0.739085133215160642L},
    {"exp", [](Extended x) { return std::exp(x) - 3; }, -5, 5, 1.098612288668109691L},
};

TEST(IllinoisRoot, ClosesOnKnownRoots) {
  for (const TRootCase& c : kRoots) {
    ClearCalcError();
    const TIllinoisRoot r = IllinoisRoot(c.f, c.a, c.f(c.a), c.b, c.f(c.b), TIllinoisLimits{});
    EXPECT_FALSE(r.Failed) << c.name;
    EXPECT_NEAR(static_cast<double>(r.X), static_cast<double>(c.root), 1e-12) << c.name;
    // Also reversed ends.
    const TIllinoisRoot q = IllinoisRoot(c.f, c.b, c.f(c.b), c.a, c.f(c.a), TIllinoisLimits{});
    EXPECT_NEAR(static_cast<double>(q.X), static_cast<double>(c.root), 1e-12) << c.name;
  }
}

TEST(IllinoisRoot, ResidualToleranceAndEndsAtZero) {
  auto f = [](Extended x) { return x - 0.3L; };
  EXPECT_EQ(IllinoisRoot(f, 0.3L, 0, 1, f(1), TIllinoisLimits{}).X, 0.3L);
  EXPECT_EQ(IllinoisRoot(f, 0, f(0), 0.3L, 0, TIllinoisLimits{}).X, 0.3L);
  TIllinoisLimits loose;
  loose.ResidualTolerance = 0.5L;
  loose.KeepInside = true;
  // The first secant point, 0.3 for a straight line, is within any tolerance.
  EXPECT_NEAR(static_cast<double>(IllinoisRoot(f, 0, f(0), 1, f(1), loose).X), 0.3, 1e-15);
}

TEST(IllinoisRoot, AnEvaluationThatFailsIsReported) {
  ClearCalcError();
  auto failing = [](Extended x) {
    if (x > 0.2L) CoreState.CalcErrorCode = 210;
    return x - 0.5L;
  };
  const TIllinoisRoot r = IllinoisRoot(failing, 0, -0.5L, 1, 0.5L, TIllinoisLimits{});
  EXPECT_TRUE(r.Failed);
  EXPECT_EQ(CoreState.CalcErrorCode, 210);
  ClearCalcError();
  auto notFinite = [](Extended x) { return x > 0.2L ? Extended(NAN) : x - 0.5L; };
  EXPECT_TRUE(IllinoisRoot(notFinite, 0, -0.5L, 1, 0.5L, TIllinoisLimits{}).Failed);
}

// The three stopping forms by hand. On [0, 1] with f(0) = -1 and f(1) = 1
// the first secant point is 0.5 exactly; f(0.5) = 50 replaces b, so after
// one step the end with the smaller |f| is 0 while the last point is 0.5.
// A width of 10 covers the whole bracket: the better-end form stops before
// evaluating (|f| ties at the ends, and b is taken), the last-point forms
// after their first evaluation. A residual
// tolerance of 2 answers b = 1 before any step only in the form that tests
// b first (the others take 0.5, where f = 50, on to the step limit). Only
// a search stopped by the step limit says that its steps ran out.
TEST(IllinoisRoot, StoppingFormsAnswerAsTheirLoopsDid) {
  struct TCase {
    const char* name;
    TIllinoisStop stop;
    Extended width, tolerance;
    Extended x;
    int evaluations;
    bool ranOut;
  };
  const TCase cases[] = {
      {"better end, steps out", TIllinoisStop::BetterEnd, 0, 0, 0, 1, true},
      {"last point after update, steps out", TIllinoisStop::LastPointAfterUpdate, 0, 0, 0.5L, 1, true},
      {"last point before update, steps out", TIllinoisStop::LastPointBeforeUpdate, 0, 0, 0.5L, 1, true},
      {"better end, wide", TIllinoisStop::BetterEnd, 10, 0, 1, 0, false},
      {"last point after update, wide", TIllinoisStop::LastPointAfterUpdate, 10, 0, 0.5L, 1, false},
      {"last point before update, wide", TIllinoisStop::LastPointBeforeUpdate, 10, 0, 0.5L, 1, false},
      {"after update, b within tolerance", TIllinoisStop::LastPointAfterUpdate, 0, 2, 1, 0, false},
      {"before update, b within tolerance", TIllinoisStop::LastPointBeforeUpdate, 0, 2, 0.5L, 1, true},
  };
  for (const TCase& c : cases) {
    ClearCalcError();
    int evaluations = 0;
    auto f = [&](Extended x) {
      ++evaluations;
      return x < 0.4L ? Extended(-1) : x < 0.6L ? Extended(50) : Extended(1);
    };
    TIllinoisLimits limits;
    limits.MaxSteps = 1;
    limits.RelativeWidth = c.width;
    limits.WidthScale = 1;
    limits.ResidualTolerance = c.tolerance;
    limits.Stop = c.stop;
    const TIllinoisRoot r = IllinoisRoot(f, 0, -1, 1, 1, limits);
    EXPECT_FALSE(r.Failed) << c.name;
    EXPECT_EQ(r.X, c.x) << c.name;
    EXPECT_EQ(evaluations, c.evaluations) << c.name;
    EXPECT_EQ(r.StepsRanOut, c.ranOut) << c.name;
  }
}

// The last-point forms close on x^2 = 2 (1.4142135623730950488) like the
// default, and stop on the width measured against the point evaluated.
TEST(IllinoisRoot, LastPointFormsCloseOnARoot) {
  auto f = [](Extended x) { return x * x - 2; };
  for (TIllinoisStop stop : {TIllinoisStop::LastPointAfterUpdate, TIllinoisStop::LastPointBeforeUpdate}) {
    ClearCalcError();
    TIllinoisLimits limits;
    limits.Stop = stop;
    limits.KeepInside = true;
    const TIllinoisRoot r = IllinoisRoot(f, 1, f(1), 2, f(2), limits);
    EXPECT_FALSE(r.Failed);
    EXPECT_NEAR(static_cast<double>(r.X), 1.4142135623730950488, 1e-12);
  }
}

// The step form of the secant point. On [0, 1] with f(0) = -1 and f(1) = 2
// the secant point is 1/3: as the weighted mean (0 * 2 + 1)/3 it is 1/3
// rounded once, as the step 1 - 2 (1 - 0)/3 it is 1 less 2/3 rounded, which
// is exact (Sterbenz) and lies on the other side of 1/3; the two differ in
// the last bit. Both forms close on x^2 = 2 alike.
TEST(IllinoisRoot, StepFromBDrawsTheSecantPointAsAStepBackFromB) {
  ClearCalcError();
  auto line = [](Extended x) { return 3 * x - 1; };
  TIllinoisLimits limits;
  limits.MaxSteps = 1;
  limits.Stop = TIllinoisStop::LastPointBeforeUpdate;
  const volatile Extended third = Extended(1) / 3;
  const volatile Extended twoThirds = Extended(2) / 3;
  const Extended stepped = 1 - twoThirds;
  ASSERT_NE(stepped, third);
  EXPECT_EQ(IllinoisRoot(line, 0, -1, 1, 2, limits).X, third);
  limits.StepFromB = true;
  EXPECT_EQ(IllinoisRoot(line, 0, -1, 1, 2, limits).X, stepped);
  auto f = [](Extended x) { return x * x - 2; };
  limits = TIllinoisLimits{};
  limits.StepFromB = true;
  const TIllinoisRoot r = IllinoisRoot(f, 1, f(1), 2, f(2), limits);
  EXPECT_FALSE(r.Failed);
  EXPECT_NEAR(static_cast<double>(r.X), 1.4142135623730950488, 1e-15);
}

TEST(FirstBracketedRoot, TakesTheFirstSignChangeOrNone) {
  ClearCalcError();
  // sin x from 0.1 to 10 changes sign at pi, 2 pi and 3 pi: the first.
  auto f = [](Extended x) { return std::sin(x); };
  Extended root = 0;
  ASSERT_TRUE(FirstBracketedRoot(f, 0.1L, 10, 50, TIllinoisLimits{}, root));
  EXPECT_NEAR(static_cast<double>(root), 3.141592653589793, 1e-12);
  ASSERT_TRUE(FirstBracketedRoot(f, 10, 0.1L, 50, TIllinoisLimits{}, root));
  EXPECT_NEAR(static_cast<double>(root), 3 * 3.141592653589793, 1e-11);
  EXPECT_FALSE(FirstBracketedRoot([](Extended x) { return x * x + 1; }, -3, 3, 20, TIllinoisLimits{}, root));
}

TEST(StateInsideRange, EndsAreInsideAndEverythingElseOut) {
  const TFluidRange r{100, 500, 1000};
  struct {
    Extended T, P;
    bool twoPhase;
    Extended x;
    bool inside;
  } cases[] = {
      {100, 1, false, 100, true},   {500, 1000, false, -100, true}, {99.999L, 1, false, 100, false},
      {500.001L, 1, false, 100, false}, {300, 1000.001L, false, 100, false}, {300, 0, false, 100, false},
      {300, -1, false, 100, false}, {300, 10, true, 0, true},      {300, 10, true, 1, true},
      {300, 10, true, -0.001L, false}, {300, 10, true, 1.001L, false}, {NAN, 10, false, 100, false},
      {300, INFINITY, false, 100, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StateInsideRange(r, c.T, c.P, c.twoPhase, c.x), c.inside) << c.T << " " << c.P << " " << c.x;
  }
  EXPECT_TRUE(StateInsideRange(TFluidRange{}, 1e6L, 1e9L, false, 100));
}

TEST(MoistAirInsideRange, RelativeHumidityAndHumidityRatio) {
  EXPECT_TRUE(MoistAirInsideRange(0, 0, 0));
  EXPECT_TRUE(MoistAirInsideRange(1, 0.5L, 0));
  EXPECT_FALSE(MoistAirInsideRange(1.0001L, 0.01L, 0));
  EXPECT_TRUE(MoistAirInsideRange(1.0001L, 0.01L, 1e-3L));
  EXPECT_FALSE(MoistAirInsideRange(0.5L, -0.01L, 1e-3L));
  // RelHum(AirH2O, T=25 C, h=200 kJ/kg) was answered 3.18: outside.
  EXPECT_FALSE(MoistAirInsideRange(3.18L, 0.07L, 1e-6L));
  EXPECT_FALSE(MoistAirInsideRange(NAN, 0.01L, 1e-3L));
}

// A road whose model is h = 2 T at any P, range 200 K to 400 K.
TPairRoad LineRoad(Extended h, Extended P, bool searchFinds) {
  TPairRoad road;
  road.Kind1 = 2;
  road.Value1 = P;
  road.Kind2 = 3;
  road.Value2 = h;
  road.InRange = [](const TPairState& s) { return StateInsideRange(TFluidRange{200, 400, 1e4L}, s.T, s.P, false, 0); };
  road.Evaluate = [](const TPairState& s, TPairState& own) {
    own = s;
    own.h = 2 * s.T;
    return true;
  };
  road.HasPair = [h, P](const TPairState& own) {
    return PairValueAgrees(own.P, P, 1e-9L, P) && PairValueAgrees(own.h, h, 1e-9L, std::fabs(h));
  };
  if (searchFinds) {
    road.Search = [h, P](TPairState& s) {
      s.P = P;
      s.T = h / 2;
      return true;
    };
  }
  return road;
}

TEST(VerifyPairState, AcceptsSearchesOnceThenRefuses) {
  CoreState.CalcErrorCode = 0;
  TPairState good{300, 100, 600, 0, 0, 0, 100};
  EXPECT_EQ(VerifyPairState(LineRoad(600, 100, false), true, good), 0);
  // A state with another h: the search's state is taken.
  TPairState wrong{250, 100, 600, 0, 0, 0, 100};
  EXPECT_EQ(VerifyPairState(LineRoad(600, 100, true), true, wrong), 0);
  EXPECT_EQ(wrong.T, 300);
  // Without a search: refused with the road's code, which can be its own.
  TPairState wrong2{250, 100, 600, 0, 0, 0, 100};
  TPairRoad road = LineRoad(600, 100, false);
  EXPECT_EQ(VerifyPairState(road, true, wrong2), 210);
  road.FailureCode = 213;
  EXPECT_EQ(VerifyPairState(road, false, wrong2), 213);
  // The pair's state lies outside the range (T = 450 K): even the search's
  // exact state is refused.
  TPairState outside{450, 100, 900, 0, 0, 0, 100};
  EXPECT_EQ(VerifyPairState(LineRoad(900, 100, true), true, outside), 210);
  // A failing evaluation refuses the state and leaves no error behind.
  TPairRoad failing = LineRoad(600, 100, false);
  failing.Evaluate = [](const TPairState&, TPairState&) {
    CoreState.CalcErrorCode = 142;
    return true;
  };
  EXPECT_EQ(VerifyPairState(failing, true, good), 210);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

}  // namespace
}  // namespace voq::pair_verification_test
