// The block Newton solver on compiled statements. Solutions are hand
// calculations: x+y=3, x-y=1 gives x=2, y=1 and then z=x*y=2.
#include "platform/host.h"
#include "solver/newton_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/number_format.h"
#include "language/function_catalog.h"
#include "language/statement_compiler.h"
#include "language/store_fixture.h"
#include "model/solve_session.h"
#include "model/warnings_window.h"
#include "session/command_context.h"
#include "session/engine.h"
#include "session/solve_after_compile.h"
#include "platform/scripted_platform.h"
#include "solver/blocking.h"
#include "solver/code_builder.h"
#include "solver/evaluator.h"
#include "solver/numeric_opcodes.h"
#include "solver/progress.h"
#include "solver/solver_state.h"

namespace voq {
namespace {

using namespace voq::testing;

class NewtonSolverTest : public LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    ModelState.StopCriteria = TStopCriteriaRecord{};
    ModelState.StopCriteria.RelativeResidualTolerance = 1e-12L;
    CoreState.AbortRequested = false;
    ModelState.SolutionAvailable = false;
    ModelState.SolutionStarted = false;
    ClearWarningsAfter(0);
  }
  void TearDown() override {
    FreeOccurrenceLists();
    for (int op = 198; op <= 255; ++op) SetOpcodeHandler(op, nullptr);
    LanguageStoreTest::TearDown();
  }

  // Compiles the statements as one read and starts every unknown at guess.
  void Read(const std::vector<std::string>& statements, long double guess = 1) {
    BeginTestPass();
    for (const std::string& s : statements) {
      std::string text = s;
      CompileStatement(text, 255, TStatementPosition{});
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << s;
    }
    EndTestPass();
    TProgramUnitRecord* u = ModelState.CurrentProgramUnit;
    for (int32_t k = 1; k <= u->UnknownCount; ++k) {
      TVariableRecord* v = u->Variable(u->UnknownList[k]);
      v->Guess = guess;
      v->Value = guess;
    }
  }
  TSolveSummary BlockAndSolve() {
    BlockAllUnits();
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    if (CoreState.CalcErrorCode != 0) return {};
    return SolveEquationBlocks();
  }
  long double Value(const char* name) { return VarNamed(name)->Value; }
  // Changes that die out after the third iteration end the block with the
  // values it reached; the iteration limit was not reached, so it is no
  // error 57, and the residual check after the solve reports the equation
  // outside the tolerance (54): a stall is never a clean solution.
  void SolveExpectingStall() {
    BlockAndSolve();
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(SolverState.Converged, 1);
    EXPECT_LT(ModelState.MainProgramUnit->IterationCount, ModelState.StopCriteria.MaxIterations);
    CheckResidualsAfterSolve(true);
    EXPECT_EQ(CoreState.CalcErrorCode, 54);
    ASSERT_NE(ModelState.MainProgramUnit->LastEquation, nullptr);
    EXPECT_GT(std::fabs(ModelState.MainProgramUnit->LastEquation->RelativeResidual),
              ModelState.StopCriteria.RelativeResidualTolerance);
  }

  ScriptedPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

TEST_F(NewtonSolverTest, SolveSetsTheFormatOfPropertyWarnings) {
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleFixed, 2};
  Read({"x+y=3", "x-y=1"});
  BlockAndSolve();
  EXPECT_EQ(CoreState.DefaultDisplayFormat.Style, kStyleExponential);
  EXPECT_EQ(CoreState.DefaultDisplayFormat.Digits, 5);
}

TEST_F(NewtonSolverTest, TwoBlocksSolvedInOrder) {
  Read({"x+y=3", "x-y=1", "z=x*y"});
  BlockAllUnits();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->BlockCount, 2);
  EXPECT_EQ(VarNamed("z")->Block, 2);
  EXPECT_EQ(VarNamed("x")->Block, 1);
  const TSolveSummary solve = SolveEquationBlocks();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(SolverState.Converged, 1);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_TRUE(solve.Converged);
  EXPECT_EQ(solve.ErrorCode, 0);
  EXPECT_EQ(solve.Block, 2);
  EXPECT_GE(solve.Iterations, 1);
  EXPECT_LT(solve.MaxResidual, ModelState.StopCriteria.RelativeResidualTolerance);
  EXPECT_NEAR(static_cast<double>(Value("x")), 2.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(Value("y")), 1.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(Value("z")), 2.0, 1e-12);
  for (TEquationRecord* e = ModelState.MainProgramUnit->FirstEquation; e != nullptr; e = e->Next) {
    EXPECT_LT(std::fabs(e->RelativeResidual), ModelState.StopCriteria.RelativeResidualTolerance);
  }
  // The lists are freed after the solve.
  EXPECT_EQ(ModelState.MainProgramUnit->RowHeads[1], nullptr);
}

TEST_F(NewtonSolverTest, BlockWithinToleranceStillTakesOneStep) {
  Read({"x+y=3", "x-y=1"});
  VarNamed("x")->Value = 2;
  VarNamed("y")->Value = 1;
  BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->IterationCount, 1);
  EXPECT_EQ(SolverState.Converged, 1);
}

TEST_F(NewtonSolverTest, DependentEquationsAreSingular) {
  Read({"x+y=3", "2*x+2*y=6"});
  BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 55);
  EXPECT_EQ(CoreState.MessageHelpContext, 362);
  EXPECT_NE(ModelState.MainProgramUnit->LastEquation, nullptr);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_TRUE(ModelState.SolutionStarted);
}

// A dependent set that is not linear converges: the rounding of the
// difference quotients leaves a pivot of about 1e-14 of the matrix's scale
// instead of 0, and the residuals end within the tolerance at an arbitrary
// point of a family of solutions. Here the cooling-water split, whose mixing
// balance and overall energy balance both follow from the flow split and
// the branch balances, leaving T_2 free; started at a point of the family
// it converges at once. The converged block's Jacobian is singular to
// working precision, so it is the singular-set error, naming the equation
// of the dependence written last.
TEST_F(NewtonSolverTest, ConvergedDependentSetIsTheSingularError) {
  const std::vector<std::string> statements = {
      "cp=4.18", "T_in=20", "Q_1=500", "Q_2=800", "T_1=35", "m_total=m_1+m_2", "Q_1=m_1*cp*(T_1-T_in)",
      "Q_2=m_2*cp*(T_2-T_in)", "m_total*T_mix=m_1*T_1+m_2*T_2", "Q_1+Q_2=m_total*cp*(T_mix-T_in)"};
  Read(statements);
  // A solution, by hand: m_1 from its branch, m_2 = 10 chosen, T_2 from
  // its branch, the rest from the split and the mixing.
  const long double m1 = 500 / (4.18L * 15), m2 = 10, t2 = 20 + 800 / (4.18L * 10);
  const std::pair<const char*, long double> start[] = {
      {"cp", 4.18L}, {"T_in", 20}, {"Q_1", 500}, {"Q_2", 800},       {"T_1", 35},
      {"m_1", m1},   {"m_2", m2},  {"T_2", t2},  {"m_total", m1 + m2}, {"T_mix", (m1 * 35 + m2 * t2) / (m1 + m2)}};
  for (const auto& [name, value] : start) VarNamed(name)->Value = value;
  ModelState.StopCriteria.RelativeResidualTolerance = 1e-6L;
  BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 55);
  EXPECT_EQ(CoreState.MessageHelpContext, 362);
  ASSERT_NE(ModelState.MainProgramUnit->LastEquation, nullptr);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation->Text.value_or(""), statements.back());
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_EQ(SolverState.Converged, 0);
}

// Two equations that differ by 1e-11 of their scale: a nearly singular
// block. It keeps its solution (x = y = 1 by hand) with warning 53.
TEST_F(NewtonSolverTest, NearlySingularBlockSolvesWithWarning53) {
  Read({"x + y = 2", "x + 1.00000000001*y = 2.00000000001"});
  BlockAndSolve();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_NEAR(static_cast<double>(Value("x")), 1, 1e-6);
  EXPECT_NEAR(static_cast<double>(Value("y")), 1, 1e-6);
  ASSERT_EQ(WarningLines().size(), 1u);
  EXPECT_EQ(WarningLines()[0],
            "The equations in block 1 are nearly singular.  These equations can be viewed in the "
            "Residuals window.  Check to ensure that the problem is formulated correctly.");
}

TEST_F(NewtonSolverTest, NoRealRootFailsAfterMaxIterations) {
  // x^2+y^2=-1 with x=y has no real solution.
  ModelState.StopCriteria.MaxIterations = 5;
  ModelState.StopCriteria.RelativeResidualTolerance = 1e-6L;
  Read({"x^2+y^2=-1", "x=y"});
  const TSolveSummary solve = BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 57);
  EXPECT_EQ(CoreState.MessageArgs[1], " while solving equations in Block 1");
  EXPECT_EQ(CoreState.MessageArgs[2], "");
  EXPECT_EQ(SolverState.Converged, 0);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  // The count is tested after each iteration: six were made (more only if a
  // restart counted as one).
  EXPECT_GE(ModelState.MainProgramUnit->IterationCount, 6);
  // The caller is told the same: not converged, which block, after how many
  // iterations, with a residual far from zero (x^2+y^2 >= 0 > -1).
  EXPECT_FALSE(solve.Converged);
  EXPECT_EQ(solve.ErrorCode, 57);
  EXPECT_EQ(solve.Block, 1);
  EXPECT_EQ(solve.Iterations, ModelState.MainProgramUnit->IterationCount);
  EXPECT_GT(solve.MaxResidual, 1e-6L);

  // With a warning in the window from before (not one of the failed
  // iterations, which are cleared), %%2 points the user to it.
  CoreState.CalcErrorCode = 0;
  AddWarning("an earlier warning");
  for (const char* name : {"x", "y"}) VarNamed(name)->Value = 1;
  BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 57);
  EXPECT_EQ(CoreState.MessageArgs[1], " while solving equations in Block 1");
  EXPECT_EQ(CoreState.MessageArgs[2],
            "Warnings that occurred can be viewed by selecting Warnings from the Windows menu.  ");
  EXPECT_EQ(WarningLineCount(), 1u);
  ClearWarningsAfter(0);
}

// A block whose changes die out after the third iteration ends there, with
// the values it reached; the residual check after the solve reports the
// equation outside the tolerance (54), so the stall is never a clean
// solution, and the iteration limit was not reached, so it is no error 57.
TEST_F(NewtonSolverTest, BlockHeldByALimitEndsThereForTheResidualCheck) {
  // x+y=3, x-y=1 needs x=2, but x may not exceed 1: the residual is
  // smallest at the limit, where the changes die out.
  ModelState.StopCriteria.RelativeResidualTolerance = 1e-6L;
  Read({"x+y=3", "x-y=1"});
  VarNamed("x")->LowerLimit = -10;
  VarNamed("x")->UpperLimit = 1;
  SolveExpectingStall();
  EXPECT_EQ(Value("x"), 1);
}

// x^3 = 1E-24 (x = 1E-8, hand calculation) in a block, from 1E-6 and from
// 1E-10: its changes are measured against x's own size, so the iteration goes
// on until x holds the equation, where a change below an absolute 1E-8
// stopped it far from the root (a relative residual of 1E6) for the
// residual check to refuse.
TEST_F(NewtonSolverTest, BlockOfASmallQuantityStopsAtItsRoot) {
  for (const long double guess : {1e-6L, 1e-10L}) {
    ModelState.StopCriteria.RelativeResidualTolerance = 1e-6L;
    ModelState.StopCriteria.ChangeTolerance = 1e-8L;
    ModelState.StopCriteria.MaxIterations = 40;
    Read({"x^3=1E-24", "y=x"}, guess);
    BlockAndSolve();
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << static_cast<double>(guess);
    EXPECT_NEAR(static_cast<double>(Value("x") / 1e-8L), 1, 1e-6) << static_cast<double>(guess);
    CheckResidualsAfterSolve(true);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << static_cast<double>(guess);
  }
}

// The options a caller passes are the ones the iteration meets; the
// document's criteria are only the commands' default. x^3 = 2 from 1 by
// Newton needs more than one iteration for 1e-12; the root is 2^(1/3) =
// 1.25992104989487316... (hand calculation).
TEST_F(NewtonSolverTest, TheCallersOptionsRuleTheIteration) {
  ModelState.StopCriteria.MaxIterations = 1;
  Read({"x^3=2"});
  TSolveOptions options = SolveOptionsFrom(ModelState.StopCriteria);
  options.MaxIterations = 250;
  BlockAllUnits();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const TSolveSummary solved = SolveEquationBlocks(options);
  EXPECT_TRUE(solved.Converged);
  EXPECT_EQ(solved.ErrorCode, 0);
  EXPECT_GT(solved.Iterations, 1);
  EXPECT_NEAR(static_cast<double>(Value("x")), 1.2599210498948732, 1e-12);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 1);

  // The document's criteria, one iteration, fail the same block.
  VarNamed("x")->Value = 1;
  const TSolveSummary failed = BlockAndSolve();
  EXPECT_FALSE(failed.Converged);
  EXPECT_EQ(failed.ErrorCode, 57);
  EXPECT_EQ(CoreState.CalcErrorCode, 57);
  EXPECT_EQ(failed.Block, 1);
}

TEST_F(NewtonSolverTest, DerivativeAtALimit) {
  Read({"x+y=3", "x-y=1"});
  BlockAllUnits();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TEquationRecord* first = ModelState.MainProgramUnit->FirstEquation;  // x+y=3
  int32_t x = FindVariable("x");
  TVariableRecord* vx = Var(x);
  vx->Value = 1;
  first->Residual = EvaluateEquation(first, 0);
  // Forward step clamped away at the upper limit: a backward step is used.
  vx->LowerLimit = -5;
  vx->UpperLimit = 1;
  EXPECT_NEAR(static_cast<double>(PartialDerivative(x, first)), 1.0, 1e-9);
  EXPECT_EQ(vx->Value, 1.0L);
  // Lower = upper: no step either way, the derivative is 1.
  vx->LowerLimit = 1;
  EXPECT_EQ(PartialDerivative(x, first), 1.0L);
}

TEST_F(NewtonSolverTest, ZeroDerivativeIsAWarning) {
  // 0*x = y-5 with y = 1: d/dx is 0 however far x steps.
  Read({"0*x+y=5+x-x", "y=1"});
  TEquationRecord* e = ModelState.MainProgramUnit->FirstEquation;
  int32_t x = FindVariable("x");
  e->Residual = EvaluateEquation(e, 0);
  EXPECT_EQ(PartialDerivative(x, e), 0.0L);
  EXPECT_EQ(WarningLineCount(), 1u);
}

// The arguments a function opcode was evaluated at, by a function that
// gives 0 whatever it reads: 1 + f(x) = 0 is a residual no step of x moves.
std::vector<long double> stepsTaken;

// Such a residual makes a lost difference step grow until no larger step
// exists. The growth is counted in decades: tenfold to ten times x's size,
// then by ratios that square (1E2, 1E4, 1E8, ...), so from any size of x it
// passes every real (1E-4951 to 1E4932, under 2^14 decades) in the first
// step, six tenfold, at most fourteen ratios and the largest step, each a
// step not taken before, until the variable's limit takes part of a step.
// An end that waited for the step to overflow took the same infinite step
// again and again under reals whose largest value is not finite (valgrind
// computes them in 8 bytes); one that took a rounded x0 + step for a limit
// ended near 1E301 from 1E300.
TEST_F(NewtonSolverTest, ALostStepThatNothingMovesEndsInAFewEvaluationsAtEverySize) {
  SetOpcodeHandler(225, [](TEvaluationState& s, int32_t) {
    stepsTaken.push_back(s.Values[s.Height]);
    s.Values[s.Height] = 0;
    return true;
  });
  AddVariable("x");
  const int32_t x = ModelState.CurrentProgramUnit->VariableCount;
  TEquationRecord e;
  CodeBuilder().Const(1).Var(x).Word(225).Word(OpAdd).Const(0).Word(OpEqual).Into(e);
  for (long double size : {1.0L, -3.0L, 1E-300L, 1E300L, -1E-4000L, 1E3000L}) {
    Var(x)->Value = size;
    Var(x)->Guess = size;
    e.Residual = EvalResidualChecked(&e);
    ASSERT_EQ(e.Residual, 1.0L);
    stepsTaken.clear();
    EXPECT_EQ(PartialDerivative(x, &e), 0.0L) << static_cast<double>(size);
    EXPECT_EQ(Var(x)->Value, size);
    EXPECT_LE(stepsTaken.size(), 1u + 6 + 14 + 1) << static_cast<double>(size);
    std::vector<long double> distinct = stepsTaken;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << static_cast<double>(size);
    const long double limit = size > 0 ? Var(x)->UpperLimit : -Var(x)->LowerLimit;
    EXPECT_GE(std::fabs(size > 0 ? distinct.back() : distinct.front()), limit / 2) << static_cast<double>(size);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

TEST_F(NewtonSolverTest, FloatingPointExceptionsBecomeErrors) {
  TEquationRecord e;
  AddVariable("y");
  int32_t y = ModelState.CurrentProgramUnit->VariableCount;
  // y*y with y = 1E3999 (infinity's value) overflows the 10-byte range: 319.
  Var(y)->Value = InfinityValue;
  CodeBuilder().Var(y).Var(y).Word(OpMultiply).Const(0).Word(OpEqual).Into(e);
  EXPECT_EQ(EvalResidualChecked(&e), 1.0L);
  EXPECT_EQ(CoreState.CalcErrorCode, 319);
  CoreState.CalcErrorCode = 0;
  // 10^5000 overflows in exp(5000 ln 10): 319.
  CodeBuilder().Const(10).Const(5000).Word(OpPower).Const(0).Word(OpEqual).Into(e);
  EXPECT_EQ(EvalResidualChecked(&e), 1.0L);
  EXPECT_EQ(CoreState.CalcErrorCode, 319);
  CoreState.CalcErrorCode = 0;
  // A function whose arithmetic divides by zero: 318; an invalid operation: 317.
  SetOpcodeHandler(225, [](TEvaluationState& s, int32_t) {
    volatile long double zero = 0;
    s.Values[s.Height] = 1 / zero;
    return true;
  });
  SetOpcodeHandler(226, [](TEvaluationState& s, int32_t) {
    volatile long double zero = 0;
    s.Values[s.Height] = zero / zero;
    return true;
  });
  CodeBuilder().Const(1).Word(225).Const(0).Word(OpEqual).Into(e);
  EXPECT_EQ(EvalResidualChecked(&e), 1.0L);
  EXPECT_EQ(CoreState.CalcErrorCode, 318);
  EXPECT_EQ(ModelState.CurrentProgramUnit->LastEquation, &e);
  CoreState.CalcErrorCode = 0;
  CodeBuilder().Const(1).Word(226).Const(0).Word(OpEqual).Into(e);
  EXPECT_EQ(EvalResidualChecked(&e), 1.0L);
  EXPECT_EQ(CoreState.CalcErrorCode, 317);
  CoreState.CalcErrorCode = 0;
  // An ordinary residual passes unchanged and leaves no flag behind.
  CodeBuilder().Const(5).Const(2).Word(OpEqual).Into(e);
  EXPECT_EQ(EvalResidualChecked(&e), 3.0L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

// The first exception of an equation is the one reported, even when the
// infinity it left makes a later operation invalid: with x = 1 on the left,
// the residual 1 - inf is scaled by the infinite right side (inf / inf).
TEST_F(NewtonSolverTest, ExceptionThatCameFirstIsReported) {
  InstallNumericOpcodes();
  AddVariable("x");
  AddVariable("y");
  const int32_t x = ModelState.CurrentProgramUnit->VariableCount - 1, y = x + 1;
  struct Case {
    const char* statement;
    CodeBuilder code;
    long double y;
    int32_t error;
  };
  const Case cases[] = {
      // 10^5000 overflows: 319.
      {"x = 10^y", CodeBuilder().Var(x).Const(10).Var(y).Word(OpPower).Word(OpEqual), 5000, 319},
      // GAMMA_ has a pole at -1, 1/0 there: 318.
      {"x = GAMMA_(y)", CodeBuilder().Var(x).Const(15).Var(y).Word(247).Word(OpEqual), -1, 318},
      // BESSEL_I0 above 10000 divides by GuardedExp(-y) = 0: 318.
      {"x = BESSEL_I0(y)", CodeBuilder().Var(x).Const(1).Var(y).Word(200).Word(OpEqual), 20000, 318},
      // 10^y - 10^y is inf - inf after the overflow: still 319.
      {"x = 10^y - 10^y",
       CodeBuilder().Var(x).Const(10).Var(y).Word(OpPower).Const(10).Var(y).Word(OpPower).Word(OpSubtract)
           .Word(OpEqual),
       5000, 319},
      // (10^3000)^2 is beyond the largest 10-byte real, about 1.19E4932: 319
      // for the square as for any other power.
      {"x = y^2", CodeBuilder().Var(x).Var(y).Const(2).Word(OpPower).Word(OpEqual), 1e3000L, 319},
      {"x = y^2 - y^2",
       CodeBuilder().Var(x).Var(y).Const(2).Word(OpPower).Var(y).Const(2).Word(OpPower).Word(OpSubtract)
           .Word(OpEqual),
       -1e3000L, 319},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    TEquationRecord e;
    c.code.Into(e);
    Var(x)->Value = 1;
    Var(y)->Value = c.y;
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(EvalResidualChecked(&e), 1.0L);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
  }
  CoreState.CalcErrorCode = 0;
}

// An exception of the 8-byte unit counts as one of the 10-byte unit: a
// function that overflows a double inside, yet returns a finite value, is
// an overflow (319); one that divides a double by zero is 318.
TEST_F(NewtonSolverTest, ExceptionsOfEightByteArithmeticAreSeen) {
  SetOpcodeHandler(225, [](TEvaluationState& s, int32_t) {
    volatile double big = 1e300;
    volatile double product = big * big;
    (void)product;
    s.Values[s.Height] = 2;
    return true;
  });
  SetOpcodeHandler(226, [](TEvaluationState& s, int32_t) {
    volatile double zero = 0;
    volatile double quotient = 1 / zero;
    (void)quotient;
    s.Values[s.Height] = 2;
    return true;
  });
  TEquationRecord e;
  const struct {
    int32_t word;
    int32_t error;
  } cases[] = {{225, 319}, {226, 318}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    CoreState.CalcErrorCode = 0;
    CodeBuilder().Const(1).Word(c.word).Const(2).Word(OpEqual).Into(e);
    EXPECT_EQ(EvalResidualChecked(&e), 1.0L);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
  }
  CoreState.CalcErrorCode = 0;
  SetOpcodeHandler(225, nullptr);
  SetOpcodeHandler(226, nullptr);
}

TEST_F(NewtonSolverTest, DivisionByZeroInABlockStopsTheSolve) {
  Read({"x+y=3", "x=1/(y-1)"});
  VarNamed("y")->Value = 1;
  BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 4);
  EXPECT_NE(ModelState.MainProgramUnit->LastEquation, nullptr);
  EXPECT_FALSE(ModelState.SolutionAvailable);
}

// exp(x) as a property answers a state: inside its range, here x <= 10, and
// refused with error 210 beyond it, as (P, s) refuses an entropy beyond its
// fluid's range.
bool ExpWithinRange(TEvaluationState& s, int32_t) {
  if (s.Values[s.Height] > 10) {
    CoreState.CalcErrorCode = 210;
    return true;
  }
  s.Values[s.Height] = std::exp(s.Values[s.Height]);
  return true;
}

// A refusal at a trial point of the Newton step shortens the step back
// toward the last point answered: it is reported only where every shorter
// step is refused too. Block {x, y}: exp(x) = y, y + 0.001 x = 3 + 0.001 ln 3,
// root x = ln 3 = 1.098612288668109691, y = 3 (hand calculation). From
// x = -3 the slope of exp is 0.05 and the first Newton step reaches x = 56,
// beyond the range: halved back to 26.5, 11.8 and then 4.4, where the
// iteration goes on to the root.
TEST_F(NewtonSolverTest, RefusedTrialPointShortensTheStep) {
  InstallBuiltinFunctionCatalog();
  SetOpcodeHandler(225, ExpWithinRange);
  Read({"exp(x) = y", "y + 0.001*x = 3.001098612288668109691"});
  VarNamed("x")->Value = -3;
  VarNamed("y")->Value = 3;
  const TSolveSummary solve = BlockAndSolve();
  EXPECT_EQ(ModelState.MainProgramUnit->BlockCount, 1);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(solve.Converged);
  EXPECT_NEAR(Value("x"), 1.098612288668109691L, 1e-10L);
  EXPECT_NEAR(Value("y"), 3.0L, 1e-10L);

  // Refused everywhere but at the start: every shorter step is refused
  // too, and the refusal is reported with the equation that met it.
  SetOpcodeHandler(225, [](TEvaluationState& s, int32_t) {
    if (s.Values[s.Height] != -3) {
      CoreState.CalcErrorCode = 210;
      return true;
    }
    s.Values[s.Height] = std::exp(s.Values[s.Height]);
    return true;
  });
  FreeOccurrenceLists();
  FreshStore();
  InstallBuiltinFunctionCatalog();
  Read({"exp(x) = y", "y + 0.001*x = 3.001098612288668109691"});
  VarNamed("x")->Value = -3;
  VarNamed("y")->Value = 3;
  BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 210);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  ASSERT_NE(ModelState.MainProgramUnit->LastEquation, nullptr);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation->Text.value_or(""), "exp(x)=y");
  // A root beyond the range, x = 12 (exp(12) = 162754.791419003920808,
  // hand calculation): the steps keep reaching refused points, and the
  // refusal is reported, not a root at the edge of the range.
  SetOpcodeHandler(225, ExpWithinRange);
  FreeOccurrenceLists();
  FreshStore();
  InstallBuiltinFunctionCatalog();
  Read({"exp(x) = y", "y + 0.001*x = 162754.803419003920808"});
  VarNamed("x")->Value = 9;
  VarNamed("y")->Value = 8103;
  BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 210);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  ASSERT_NE(ModelState.MainProgramUnit->LastEquation, nullptr);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation->Text.value_or(""), "exp(x)=y");
  // An abort met at a trial point is no refusal of the point: it stands.
  CoreState.CalcErrorCode = 58;
  EXPECT_FALSE(ClearTrialPointRefusal());
  EXPECT_EQ(CoreState.CalcErrorCode, 58);
  CoreState.CalcErrorCode = 210;
  EXPECT_TRUE(ClearTrialPointRefusal());
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// The command's deadline ends the iterations as Esc does, through the
// abort poll their evaluations pass: the solver keeps no clock of its own,
// and the command that owns the deadline knows it was the limit.
TEST_F(NewtonSolverTest, TheCommandsDeadlineEndsTheIterations) {
  // No real root: the iterations would run on to their limit.
  Read({"x^2+y^2=-1", "x=y"});
  BlockAllUnits();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TCommandContext past;
  past.Deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  {
    const TCommandScope command(past);
    const TSolveSummary summary = SolveEquationBlocks(command.Options());
    EXPECT_FALSE(summary.Converged);
    EXPECT_EQ(summary.ErrorCode, kMsgCancelled);
    EXPECT_TRUE(command.StoppedByItsDeadline());
  }
  EXPECT_FALSE(ModelState.SolutionAvailable);
  CoreState.AbortRequested = false;
  CoreState.DeadlineReached = false;
}

TEST_F(NewtonSolverTest, AbortStopsWithoutConvergenceError) {
  Read({"x^2+y^2=-1", "x=y"});
  CoreState.AbortRequested = true;
  BlockAndSolve();
  EXPECT_NE(CoreState.CalcErrorCode, 57);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  CoreState.AbortRequested = false;
}

TEST_F(NewtonSolverTest, DiscretisedBratuProblem) {
  // x[i-1] - 2x[i] + x[i+1] + h^2 exp(x[i]) = 0, x[0] = x[N+1] = 0, N = 20,
  // h = 1/(N+1): one coupled block. The lower solution of the Bratu problem
  // with lambda = 1 has u(1/2) = 0.140...; the second-order discretisation
  // with N = 20 lies within 1e-3 of it (Bratu 1914; see e.g. Boyd,
  // Appl. Math. Comput. 142 (2003) 189-200, u(1/2) = 0.1405).
  const int n = 20;
  ModelState.StopCriteria.RelativeResidualTolerance = 1e-10L;
  BeginTestPass();
  for (int i = 1; i <= n; ++i) {
    std::string left = i > 1 ? "x" + std::to_string(i - 1) : "0";
    std::string right = i < n ? "x" + std::to_string(i + 1) : "0";
    std::string text = left + "-2*x" + std::to_string(i) + "+" + right + "+(1/21)^2*2.718281828459045^x" +
                       std::to_string(i) + "=0";
    CompileStatement(text, 255, TStatementPosition{});
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << text;
  }
  EndTestPass();
  for (int32_t k = 1; k <= ModelState.MainProgramUnit->UnknownCount; ++k) {
    Var(ModelState.MainProgramUnit->UnknownList[k])->Value = 0.1L;
  }
  BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->BlockCount, 1);
  long double mid = (Value("x10") + Value("x11")) / 2;
  EXPECT_NEAR(static_cast<double>(mid), 0.1405, 1e-3);
}

// A converged block of three or more equations is judged on its Jacobian
// at the converged values too, but a factorisation is made for that only
// when the Jacobian moved from the one last factored by more than a
// negligible amount. Neither a linear block (x + y + z = 6, x - y + 2z = 5,
// 2x + y - z = 1: x = 1, y = 2, z = 3 by elimination) nor the Bratu grid
// above, whose Newton steps shrink quadratically, gets one more than its
// iterations. (Blocks of two are judged from their entries, with none.)
// The Jacobian at the converged values is evaluated only when the move
// since the last factors cannot show that their verdict holds there: the
// linear block's one step moved every unknown from its guess, the Bratu
// grid's last step moved none by more than a rounding.
struct FactorCountCase {
  const char* name;
  std::vector<std::string> statements;
  long double guess;
  std::vector<std::pair<const char*, long double>> solution;
  double tolerance;
  int32_t jacobiansBeyondTheIterations;
};
void PrintTo(const FactorCountCase& c, std::ostream* os) { *os << c.name; }

class ConvergedBlockFactorCountTest : public NewtonSolverTest,
                                      public ::testing::WithParamInterface<FactorCountCase> {};

std::vector<std::string> BratuGrid(int n) {
  std::vector<std::string> statements;
  const std::string h2 = "(1/" + std::to_string(n + 1) + ")^2";
  for (int i = 1; i <= n; ++i) {
    std::string left = i > 1 ? "x" + std::to_string(i - 1) : "0";
    std::string right = i < n ? "x" + std::to_string(i + 1) : "0";
    statements.push_back(left + "-2*x" + std::to_string(i) + "+" + right + "+" + h2 + "*2.718281828459045^x" +
                         std::to_string(i) + "=0");
  }
  return statements;
}

const FactorCountCase kFactorCountCases[] = {
    {"LinearBlock", {"x+y+z=6", "x-y+2*z=5", "2*x+y-z=1"}, 0, {{"x", 1}, {"y", 2}, {"z", 3}}, 1e-12, 1},
    // u(1/2) of the lower Bratu solution, lambda = 1: 0.1405 (Boyd, Appl.
    // Math. Comput. 142 (2003) 189-200); the grid of 21 intervals lies
    // within 1e-3 of it. x10 and x11 flank the midpoint.
    {"QuadraticallyConvergingBratu", BratuGrid(20), 0.1L, {{"x10", 0.1405L}, {"x11", 0.1405L}}, 1e-3, 0},
};

TEST_P(ConvergedBlockFactorCountTest, NoFactorisationBeyondTheIterations) {
  const FactorCountCase& c = GetParam();
  ModelState.StopCriteria.RelativeResidualTolerance = 1e-10L;
  Read(c.statements, c.guess);
  const int64_t before = SolverState.BlockFactorisations;
  const int64_t jacobiansBefore = SolverState.BlockJacobians;
  BlockAndSolve();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_EQ(ModelState.MainProgramUnit->BlockCount, 1);
  EXPECT_EQ(SolverState.BlockFactorisations - before, ModelState.MainProgramUnit->IterationCount);
  EXPECT_EQ(SolverState.BlockJacobians - jacobiansBefore,
            ModelState.MainProgramUnit->IterationCount + c.jacobiansBeyondTheIterations);
  for (const auto& [name, value] : c.solution) {
    EXPECT_NEAR(static_cast<double>(Value(name)), static_cast<double>(value), c.tolerance) << name;
  }
  EXPECT_TRUE(WarningLines().empty());
}

INSTANTIATE_TEST_SUITE_P(Blocks, ConvergedBlockFactorCountTest, ::testing::ValuesIn(kFactorCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The mixer in tonnes per second of a trickle (m3 = 1e-8): its energy
// balance written twice is line 2 less h3 times line 1, dependent wherever
// line 1 holds. From m1 = m2 = 1e-9 one step lands on line 1 with h3 kept
// at its guess; that step changes no value by more than 2e-8, yet the only
// factors taken were those at the start, where line 1 does not hold and the
// Jacobian is regular. The change to the converged point's Jacobian is far
// from negligible (the h3 column of line 6, -(m1 + m2), went from -2e-9 to
// -1e-8), so that Jacobian is factorised too and found singular: error 55 on
// the line written last.
TEST_F(NewtonSolverTest, DependentSetWithASmallLastStepIsJudgedWhereItConverged) {
  const std::vector<std::string> statements = {"m1+m2=m3", "m1*h1+m2*h2=m3*h3", "h1=100",
                                               "h2=200",   "m3=1e-8",          "m1*(h1-h3)+m2*(h2-h3)=0"};
  Read(statements);
  VarNamed("m1")->Value = 1e-9L;
  VarNamed("m2")->Value = 1e-9L;
  const int64_t before = SolverState.BlockFactorisations;
  const int64_t jacobiansBefore = SolverState.BlockJacobians;
  BlockAndSolve();
  EXPECT_EQ(CoreState.CalcErrorCode, 55);
  EXPECT_EQ(CoreState.MessageHelpContext, 362);
  ASSERT_NE(ModelState.MainProgramUnit->LastEquation, nullptr);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation->Text.value_or(""), statements.back());
  EXPECT_FALSE(ModelState.SolutionAvailable);
  // The premise: the block converged at once, by a step of no size.
  EXPECT_EQ(ModelState.MainProgramUnit->IterationCount, 1);
  EXPECT_LT(ModelState.MainProgramUnit->MaxChange, 3e-8L);
  EXPECT_NEAR(static_cast<double>(Value("h3")), 1, 1e-9);
  EXPECT_EQ(SolverState.BlockFactorisations - before, 2);
  // A tiny move, but of unknowns the size of the move itself: the
  // Jacobian where it converged is evaluated.
  EXPECT_EQ(SolverState.BlockJacobians - jacobiansBefore, 2);
}

// The progress window's grid lists the main program's integration variables
// at their current positions; a module's slot is left out, and a main
// program without integrals gives no grid at all.
TEST_F(NewtonSolverTest, ProgressGridListsTheIntegrationVariables) {
  Read({"time = 1", "x = 2", "y = 3"});
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  TProgressFigures none;
  none.GridLabel1 = "stale";
  none.Grid.resize(3);
  FillIntegrationGrid(none);
  EXPECT_EQ(none.GridLabel1, "");
  EXPECT_TRUE(none.Grid.empty());

  main->IntegralCount = 3;
  main->IntegralSlots[1].IntegrationVariable = FindVariable("time");
  main->IntegralSlots[1].Position = 0.25L;
  main->IntegralSlots[2].IntegrationVariable = FindVariable("y");
  main->IntegralSlots[2].InModule = 1;
  main->IntegralSlots[3].IntegrationVariable = FindVariable("x");
  main->IntegralSlots[3].Position = 1500;

  struct Recording : ProgressView {
    TProgressFigures Last;
    int Presented = 0;
    void Present(const TProgressFigures& f) override {
      Last = f;
      ++Presented;
    }
  } view;
  SetProgressView(&view);
  {
    TProgressDlg dialog;
    dialog.FormActivate();
    dialog.ForceRedraw = 1;
    dialog.Draw();
  }
  RestoreInstalledHost();
  ASSERT_EQ(view.Presented, 1);
  EXPECT_EQ(view.Last.GridLabel1, "Integration Variable");
  EXPECT_EQ(view.Last.GridLabel2, "Value");
  ASSERT_EQ(view.Last.Grid.size(), 2u);
  EXPECT_EQ(view.Last.Grid[0].Name, "time");
  EXPECT_EQ(view.Last.Grid[0].Value, "0.25");
  EXPECT_EQ(view.Last.Grid[1].Name, "x");
  EXPECT_EQ(view.Last.Grid[1].Value, "1500");
}

TEST(ProgressTextTest, SecondsAndSummary) {
  EXPECT_EQ(TenthsAsSeconds(123, '.'), "12.3 sec");
  EXPECT_EQ(TenthsAsSeconds(5, '.'), ".5 sec");
  EXPECT_EQ(TenthsAsSeconds(25, ','), "2,5 sec");
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// A block whose unknowns nobody guessed start at 1, where a row may not
// even be evaluated: z = sqrt(w - 1.5) with w = u - 3 at w = 1 is the root
// of a negative number (error 317), though u was guessed at 5. The block is
// solved again with w and z started from their rows once u is known (w = 2,
// z = sqrt(0.5)); the condition z*u = c is left to the iteration. With
// c = 6 the root is u^2 (u - 4.5) = 36, u = 5.63442... (the residual is
// checked by hand below). With c = -6 there is no root: the first failure,
// its error and its values, stands as if the second attempt had not been
// made.
struct TRefusedStartCase {
  const char* name;
  const char* condition;
  bool solves;
};

class RefusedStartTest : public NewtonSolverTest, public ::testing::WithParamInterface<TRefusedStartCase> {};

TEST_P(RefusedStartTest, UnknownsNobodyGuessedStartFromTheirRows) {
  const TRefusedStartCase& c = GetParam();
  Read({"w = u - 3", "z = sqrt(w - 1.5)", c.condition});
  VarNamed("u")->Guess = 5;
  VarNamed("u")->Value = 5;
  const TSolveSummary solved = BlockAndSolve();
  if (c.solves) {
    EXPECT_TRUE(solved.Converged);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    const long double u = Value("u");
    EXPECT_NEAR(static_cast<double>(u * std::sqrt(u - 4.5L)), 6, 1e-9);
    EXPECT_NEAR(static_cast<double>(Value("w")), static_cast<double>(u - 3), 1e-12);
    EXPECT_GT(u, 5.6L);
  } else {
    EXPECT_FALSE(solved.Converged);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgSqrtOfNegative);
    EXPECT_EQ(static_cast<double>(Value("u")), 5);
    EXPECT_EQ(static_cast<double>(Value("w")), 1);
    EXPECT_EQ(static_cast<double>(Value("z")), 1);
    EXPECT_TRUE(WarningLines().empty());
  }
}

const TRefusedStartCase kRefusedStartCases[] = {
    {"ConditionWithARoot", "z*u = 6", true},
    {"ConditionWithoutARoot", "z*u = -6", false},
};

INSTANTIATE_TEST_SUITE_P(Blocks, RefusedStartTest, ::testing::ValuesIn(kRefusedStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace voq
