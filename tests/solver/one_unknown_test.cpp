// Equations with one unknown, on statements compiled by the statement
// compiler. Reference values are hand calculations: 2*3+1 = 7; the cube
// root of 8 is 2; ln 10 = 2.302585092994045684 (Abramowitz & Stegun, Table
// 4.1 gives ln 10 = 2.30258 50929 94045 68402); sqrt 2 = 1.414213562373095049.
#include "platform/host.h"
#include "solver/one_unknown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "language/function_catalog.h"
#include "language/statement_compiler.h"
#include "language/store_fixture.h"
#include "model/solve_session.h"
#include "model/warnings_window.h"
#include "platform/scripted_platform.h"
#include "session/solve_after_compile.h"
#include "solver/blocking.h"
#include "solver/code_builder.h"
#include "solver/evaluator.h"
#include "solver/newton_solver.h"

namespace voq {
namespace {

using namespace voq::testing;

// Arguments of every exp() evaluation, so tests can see the trial points.
std::vector<long double> expArguments;

bool ExpHandler(TEvaluationState& s, int32_t) {
  expArguments.push_back(s.Values[s.Height]);
  s.Values[s.Height] = std::exp(s.Values[s.Height]);
  return true;
}

constexpr int32_t kExpOpcode = 225;

class OneUnknownTest : public LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    InstallBuiltinFunctionCatalog();
    SetOpcodeHandler(kExpOpcode, ExpHandler);
    expArguments.clear();
    ModelState.StopCriteria = TStopCriteriaRecord{};
    ModelState.StopCriteria.RelativeResidualTolerance = 1e-12L;
    CoreState.AbortRequested = false;
    ModelState.SolutionStarted = false;
    ModelState.UncertaintyMode = false;
    ClearWarningsAfter(0);
  }
  void TearDown() override {
    FreeOccurrenceLists();
    for (int op = 198; op <= 255; ++op) SetOpcodeHandler(op, nullptr);
    ModelState.UncertaintyMode = false;
    ModelState.UncertaintyTableMode = false;
    CoreState.AbortRequested = false;
    LanguageStoreTest::TearDown();
  }

  // A new document: an empty store with the function catalogue.
  void Fresh() {
    FreshStore();
    InstallBuiltinFunctionCatalog();
  }
  // One read of the statements as the reader does it: each statement is
  // compiled and then offered to the immediate solve.
  void Read(std::initializer_list<const char*> statements) {
    BeginTestPass();
    int32_t solveOrderCounter = 0;
    for (const char* s : statements) {
      std::string text = s;
      CompileStatement(text, 255, TStatementPosition{});
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << s;
      SolveEquationOnRead(solveOrderCounter);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << s;
    }
    EndTestPass();
  }
  // The same read with Ctrl held: nothing is solved while reading.
  void ReadOnly(std::initializer_list<const char*> statements) {
    platform_.ctrlDown = true;
    Read(statements);
    platform_.ctrlDown = false;
  }
  TEquationRecord* Equation(int n) {
    TEquationRecord* e = ModelState.MainProgramUnit->FirstEquation;
    for (int k = 1; k < n && e != nullptr; ++k) e = e->Next;
    return e;
  }
  long double Value(const char* name) { return VarNamed(name)->Value; }

  ScriptedPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

TEST_F(OneUnknownTest, AssignmentChainIsSolvedWhileReading) {
  Read({"x = 3", "y = 2*x + 1"});
  // x = 3 is set by the compiler; y = 2*3 + 1 = 7 (hand calculation) by the
  // immediate solve, which numbers it -1.
  EXPECT_NEAR(Value("y"), 7.0L, 1e-15L);
  EXPECT_EQ(Equation(1)->SolvedAlone, 1);
  EXPECT_EQ(Equation(1)->Block, kNeverSolveAloneBlock);
  EXPECT_EQ(Equation(2)->SolvedAlone, 1);
  EXPECT_EQ(Equation(2)->Block, -1);
  EXPECT_EQ(VarNamed("y")->UnknownPosition, kDeterminedVariable);
  EXPECT_EQ(ModelState.MainProgramUnit->UnknownCount, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->EquationCount, 0);

  // The solve pass finds nothing left and nothing to block.
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(true);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->BlockCount, 0);
  EXPECT_NEAR(Value("y"), 7.0L, 1e-15L);
}

TEST_F(OneUnknownTest, PassSolvesInDependencyOrderAcrossPasses) {
  // With Ctrl held nothing is solved while reading. Pass 1 meets y = 2*x + 1
  // with two unknowns and skips it, then solves x = z - 1 = 4; pass 2 solves
  // y = 9 (hand calculation).
  ReadOnly({"z = 5", "y = 2*x + 1", "x = z - 1"});
  EXPECT_EQ(ModelState.MainProgramUnit->UnknownCount, 2);
  EXPECT_EQ(Equation(2)->SolvedAlone, 0);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(Value("x"), 4.0L, 1e-15L);
  EXPECT_NEAR(Value("y"), 9.0L, 1e-15L);
  EXPECT_EQ(Equation(3)->Block, -1);
  EXPECT_EQ(Equation(2)->Block, -2);
  EXPECT_EQ(ModelState.MainProgramUnit->UnknownCount, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->EquationCount, 0);
}

TEST_F(OneUnknownTest, LaterPassesTakeTheEquationsInListOrder) {
  // Hand-worked passes, Ctrl held so nothing is solved while reading:
  // pass 1 skips d = c + 1 and b = a + 1 (two unknowns each), solves
  // a = z - 4 = 1 (-1) and skips c = b + 1, e = d*q and q = e - 2; pass 2
  // solves b = 2 (-2) and, after it in the list, c = 3 (-3); pass 3 solves
  // d = 4 (-4) and still finds e = d*q with two unknowns; pass 4 solves
  // nothing. e and q stay for the block solver, in the order they were read.
  ReadOnly({"z = 5", "d = c + 1", "b = a + 1", "a = z - 4", "c = b + 1", "e = d*q", "q = e - 2"});
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const int32_t blocks[] = {0, -4, -2, -1, -3};
  for (int n = 2; n <= 5; ++n) EXPECT_EQ(Equation(n)->Block, blocks[n - 1]) << n;
  for (const char* name : {"a", "b", "c", "d"}) {
    EXPECT_EQ(VarNamed(name)->UnknownPosition, kDeterminedVariable) << name;
  }
  EXPECT_NEAR(Value("d"), 4.0L, 1e-15L);
  EXPECT_EQ(Equation(6)->SolvedAlone, 0);
  EXPECT_EQ(Equation(7)->SolvedAlone, 0);
  const TProgramUnitRecord& u = *ModelState.MainProgramUnit;
  ASSERT_EQ(u.UnknownCount, 2);
  EXPECT_EQ(u.Variable(u.UnknownList[1]), VarNamed("e"));
  EXPECT_EQ(u.Variable(u.UnknownList[2]), VarNamed("q"));
  EXPECT_EQ(VarNamed("e")->UnknownPosition, 1);
  EXPECT_EQ(VarNamed("q")->UnknownPosition, 2);
  EXPECT_EQ(u.EquationCount, 2);
  // The last pass looked at q = e - 2 last.
  EXPECT_EQ(u.LastEquation, Equation(7));
}

TEST_F(OneUnknownTest, ShuffledChainGetsTheBlocksOfRepeatedFullPasses) {
  // x1 = z - 4 and xk = x(k-1) + 1, k = 2..n, in a fixed shuffled order.
  // The reference numbering is that of the rule itself, worked out here
  // without the solver: full passes over the list in order, each solving
  // every equation whose predecessor is already known, until a pass
  // solves nothing.
  constexpr int n = 60;
  std::vector<int> order(n);
  for (int k = 0; k < n; ++k) order[static_cast<size_t>(k)] = (k * 37 + 11) % n + 1;  // 37 is prime to 60
  std::vector<std::string> texts = {"z = 5"};
  for (int k : order) {
    texts.push_back(k == 1 ? std::string("x1 = z - 4")
                           : "x" + std::to_string(k) + " = x" + std::to_string(k - 1) + " + 1");
  }
  platform_.ctrlDown = true;
  BeginTestPass();
  for (std::string text : texts) {
    CompileStatement(text, 255, TStatementPosition{});
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << text;
  }
  EndTestPass();
  platform_.ctrlDown = false;

  std::vector<int> expected(n + 1, 0);  // by k
  std::vector<bool> known(n + 1, false);
  int counter = 0;
  for (bool progress = true; progress;) {
    progress = false;
    for (int k : order) {
      if (known[static_cast<size_t>(k)] || (k > 1 && !known[static_cast<size_t>(k - 1)])) continue;
      known[static_cast<size_t>(k)] = true;
      expected[static_cast<size_t>(k)] = --counter;
      progress = true;
    }
  }

  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  for (int i = 0; i < n; ++i) {
    const int k = order[static_cast<size_t>(i)];
    EXPECT_EQ(Equation(i + 2)->Block, expected[static_cast<size_t>(k)]) << "x" << k;
  }
  EXPECT_NEAR(Value(("x" + std::to_string(n)).c_str()), static_cast<long double>(n), 1e-12L);
  EXPECT_EQ(ModelState.MainProgramUnit->UnknownCount, 0);
}

TEST_F(OneUnknownTest, PassContinuesTheNumberingOfTheRead) {
  // Read: x = 4 gets -1, w = x + 1 = 5 gets -2; y = 2*w + 1 still had two
  // unknowns when read. The pass numbers it -3; y = 11 (hand calculation).
  Read({"z = 5", "x = z - 1", "y = 2*w + 1", "w = x + 1"});
  EXPECT_EQ(Equation(2)->Block, -1);
  EXPECT_EQ(Equation(4)->Block, -2);
  EXPECT_EQ(Equation(3)->SolvedAlone, 0);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Equation(3)->Block, -3);
  EXPECT_NEAR(Value("y"), 11.0L, 1e-15L);
}

TEST_F(OneUnknownTest, SecondEquationForAKnownVariableIsError22) {
  // The read discards the error; the solve pass reports it at line 2.
  Read({"x = 3", "2*x = 4"});
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(true);
  EXPECT_EQ(CoreState.CalcErrorCode, 22);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation, Equation(2));
  EXPECT_EQ(Equation(2)->SolvedAlone, 0);
}

TEST_F(OneUnknownTest, NonlinearEquationsConvergeToTheTolerance) {
  struct Case {
    const char* statement;
    long double guess;
    long double root;  // hand calculation / published table, see the top
  };
  const Case cases[] = {
      {"x^3 = 8", 1, 2.0L},
      {"exp(x) = 10", 1, 2.302585092994045684L},
      {"x*x = 2", 1, 1.414213562373095049L},
      {"exp(x) = 10", 0, 2.302585092994045684L},  // probed at 1e-12
      {"x^3 = 8", 30, 2.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    Fresh();
    ReadOnly({c.statement});
    VarNamed("x")->Guess = c.guess;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    SolveOneUnknownEquations(false);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(Value("x"), c.root, 1e-12L);
    EXPECT_LT(std::fabs(Equation(1)->RelativeResidual), ModelState.StopCriteria.RelativeResidualTolerance);
    EXPECT_EQ(Equation(1)->SolvedAlone, 1);
    EXPECT_EQ(Equation(1)->Block, -1);
    EXPECT_EQ(VarNamed("x")->UnknownPosition, kDeterminedVariable);
    EXPECT_FALSE(ModelState.SolutionStarted);
  }
}

TEST_F(OneUnknownTest, EquationWithoutRootReportsError23) {
  for (const char* statement : {"x^2 = -1", "exp(x) = -1"}) {
    SCOPED_TRACE(statement);
    Fresh();
    ReadOnly({statement});
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    SolveOneUnknownEquations(false);
    EXPECT_EQ(CoreState.CalcErrorCode, 23);
    EXPECT_EQ(CoreState.MessageArgs[1], "x");
    EXPECT_EQ(CoreState.MessageHelpContext, 389);
    EXPECT_EQ(Equation(1)->SolvedAlone, 0);
    EXPECT_GT(VarNamed("x")->UnknownPosition, 0);
    EXPECT_EQ(ModelState.MainProgramUnit->UnknownCount, 1);
    EXPECT_EQ(ModelState.MainProgramUnit->EquationCount, 1);
    EXPECT_EQ(ModelState.MainProgramUnit->LastEquation, Equation(1));
    EXPECT_TRUE(ModelState.SolutionStarted);
    // The failed attempt gives its order number back: the equation keeps -1.
    EXPECT_EQ(Equation(1)->Block, -1);
  }
}

TEST_F(OneUnknownTest, StallEndsTheSearchAndLeavesItToTheResidualCheck) {
  // x + |x| is 0 for every negative x, so the residual is flat there: the
  // halved steps stop moving. The search ends with the value it reached,
  // and the residual check after the solve reports the equation (54).
  ReadOnly({"0.5 - x - ABS(x) = 7"});
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Equation(1)->SolvedAlone, 1);
  EXPECT_GT(std::fabs(Equation(1)->RelativeResidual), ModelState.StopCriteria.RelativeResidualTolerance);
  CheckResidualsAfterSolve(true);
  EXPECT_EQ(CoreState.CalcErrorCode, 54);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation, Equation(1));
}

// The search and the residual check meet the options they are given, not
// the document's stop criteria: each case sets the two apart. x^3 = 8 from
// the guess 1 needs more than four secant steps to reach the cube root 2
// (the retry case above); x + |x| = -6.5 has no root, and the stall leaves
// a relative residual of order 1, far above 1e-12 and below 10.
TEST_F(OneUnknownTest, TheOptionsPassedInNotTheStopCriteriaDecide) {
  struct Case {
    const char* what;
    int32_t globalIterations;
    int32_t passedIterations;
    bool solved;
    int32_t error;
  };
  const Case searches[] = {
      {"a limit passed in ends the search", 250, 4, false, 23},
      {"the passed limit lets it run on", 4, 250, true, 0},
  };
  for (const Case& c : searches) {
    SCOPED_TRACE(c.what);
    Fresh();
    ReadOnly({"x^3 = 8"});
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    ModelState.StopCriteria.MaxIterations = c.globalIterations;
    TSolveOptions options = SolveOptionsFrom(ModelState.StopCriteria);
    options.MaxIterations = c.passedIterations;
    TEquationRecord* cursor = Equation(1);
    bool solved = !c.solved;
    int32_t counter = 0;
    SolveForOneUnknown(cursor, solved, counter, false, options);
    EXPECT_EQ(solved, c.solved);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error);
    if (c.solved) {
      EXPECT_NEAR(Value("x"), 2.0L, 1e-12L);
    }
    CoreState.CalcErrorCode = 0;
    ModelState.MainProgramUnit->LastEquation = nullptr;
  }

  // The pass hands its options to every search: no randomised retry is
  // needed (none is scripted) under a limit the stop criteria would miss.
  Fresh();
  ReadOnly({"x^3 = 8"});
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  ModelState.StopCriteria.MaxIterations = 4;
  TSolveOptions generous = SolveOptionsFrom(ModelState.StopCriteria);
  generous.MaxIterations = 250;
  SolveOneUnknownEquations(false, generous);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Equation(1)->SolvedAlone, 1);
  EXPECT_NEAR(Value("x"), 2.0L, 1e-12L);
  ModelState.StopCriteria.MaxIterations = TStopCriteriaRecord{}.MaxIterations;

  // A looser tolerance passed in ends the search for ln 10 sooner than the
  // document's 1e-12, on a residual it accepts.
  size_t evaluations[2] = {0, 0};
  const long double tolerances[2] = {1e-12L, 1e-2L};
  for (int k = 0; k < 2; ++k) {
    Fresh();
    ReadOnly({"exp(x) = 10"});
    expArguments.clear();
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    TSolveOptions options = SolveOptionsFrom(ModelState.StopCriteria);
    options.RelativeResidualTolerance = tolerances[k];
    SolveOneUnknownEquations(false, options);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(Equation(1)->SolvedAlone, 1);
    EXPECT_LT(std::fabs(Equation(1)->RelativeResidual), tolerances[k]);
    evaluations[k] = expArguments.size();
  }
  EXPECT_NEAR(Value("x"), 2.302585092994045684L, 1e-2L);
  EXPECT_LT(evaluations[1], evaluations[0]);

  // The residual check judges by the tolerance passed in.
  struct Check {
    long double global;
    long double passed;
    int32_t error;
  };
  const Check checks[] = {{1e-12L, 10, 0}, {10, 1e-12L, 54}};
  for (const Check& c : checks) {
    SCOPED_TRACE(static_cast<double>(c.passed));
    Fresh();
    ReadOnly({"0.5 - x - ABS(x) = 7"});
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    SolveOneUnknownEquations(false);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ModelState.StopCriteria.RelativeResidualTolerance = c.global;
    TSolveOptions options = SolveOptionsFrom(ModelState.StopCriteria);
    options.RelativeResidualTolerance = c.passed;
    CheckResidualsAfterSolve(true, options);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error);
    CoreState.CalcErrorCode = 0;
  }
}

TEST_F(OneUnknownTest, FailuresAreRetriedFromGuessesSpreadOverFiveTimesTheGuess) {
  ReadOnly({"exp(x) = -1"});
  VarNamed("x")->Guess = 2;
  // Random numbers 0 and 1 give starts of -5*2 and +5*2; then 0.5 gives 0.
  platform_.randomValues = {0.0, 1.0};
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 23);
  ASSERT_FALSE(expArguments.empty());
  EXPECT_EQ(expArguments.front(), 2.0L);
  auto first = std::find(expArguments.begin(), expArguments.end(), -10.0L);
  auto second = std::find(expArguments.begin(), expArguments.end(), 10.0L);
  EXPECT_NE(first, expArguments.end());
  EXPECT_NE(second, expArguments.end());
  EXPECT_LT(first, second);
  EXPECT_NE(std::find(second, expArguments.end(), 0.0L), expArguments.end());
}

// A failure is retried eight times, each from a fresh random guess, and the
// pass then ends with the error; a retry that succeeds ends the retries.
TEST_F(OneUnknownTest, EightRandomisedRetriesAtMost) {
  ReadOnly({"exp(x) = -1"});
  platform_.randomValues.assign(9, 0.25);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 23);
  EXPECT_EQ(platform_.randomValues.size(), 1u);  // 8 of the 9 were drawn

  // A retry that succeeds is the last: x^3 = 8 from the guess 1 needs more
  // than four secant steps; the first retry starts at (0.71 - 0.5)*10*1 =
  // 2.1, close enough to the cube root 2 for four. The failed attempt gave
  // its order number back, so the solution is still the first.
  Fresh();
  ReadOnly({"x^3 = 8"});
  ModelState.StopCriteria.MaxIterations = 4;
  platform_.randomValues = {0.71, 0.71, 0.71};
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Equation(1)->SolvedAlone, 1);
  EXPECT_NEAR(double(Value("x")), 2.0, 1e-12);
  EXPECT_EQ(platform_.randomValues.size(), 2u);
  EXPECT_EQ(Equation(1)->Block, -1);
}

TEST_F(OneUnknownTest, ProbePoints) {
  struct Case {
    long double guess;
    long double upper;
    long double probe;
  };
  const Case cases[] = {
      {3, InfinityValue, 3 * 1.001L},  // a relative step of 1e-3
      {1e-17L, InfinityValue, 1e-12L}, // a guess of about zero: an absolute 1e-12
      {5, 5, 5 * 0.999L},              // at the upper limit: the other side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.guess));
    Fresh();
    expArguments.clear();
    ReadOnly({"exp(x) = 10"});
    VarNamed("x")->Guess = c.guess;
    VarNamed("x")->UpperLimit = c.upper;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    SolveOneUnknownEquations(false);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    ASSERT_GE(expArguments.size(), 2u);
    EXPECT_EQ(expArguments[0], c.guess);
    EXPECT_EQ(expArguments[1], c.probe);
    EXPECT_NEAR(Value("x"), 2.302585092994045684L, 1e-12L);
  }
}

TEST_F(OneUnknownTest, FlatResidualIsError55) {
  // 0*x = 1 has the residual -1 at the guess, at the probe and at -r/2.
  ReadOnly({"0*x = 1"});
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 55);
  EXPECT_EQ(CoreState.MessageHelpContext, 362);
  EXPECT_EQ(Equation(1)->SolvedAlone, 0);
}

TEST_F(OneUnknownTest, GuessTakenFromAnotherVariableIsLeftToTheBlockSolver) {
  ReadOnly({"z = 5", "x^3 = 8"});
  TVariableRecord* x = VarNamed("x");
  x->GuessVariable = static_cast<int16_t>(FindVariable("z"));
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  TEquationRecord* cursor = Equation(2);
  bool solved = true;
  int32_t counter = 0;
  SolveForOneUnknown(cursor, solved, counter, false, SolveOptionsFrom(ModelState.StopCriteria));
  EXPECT_FALSE(solved);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(counter, 0);
  // A randomised retry solves it, starting from the guess variable's value
  // spread by the random number (0.5 gives 0, probed at 1e-12).
  SolveForOneUnknown(cursor, solved, counter, true, SolveOptionsFrom(ModelState.StopCriteria));
  EXPECT_TRUE(solved);
  EXPECT_EQ(counter, -1);
  EXPECT_NEAR(x->Value, 2.0L, 1e-12L);
}

TEST_F(OneUnknownTest, TableRunAndIntegralEquationsAreNeverSolvedAlone) {
  ReadOnly({"x^3 = 8"});
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const int32_t x = FindVariable("x");
  TEquationRecord e;
  // x = TABLERUN#
  CodeBuilder().Var(x).Word(CodeTableRun).Word(OpEqual).Into(e);
  TEquationRecord* cursor = &e;
  bool solved = true;
  int32_t counter = 0;
  SolveForOneUnknown(cursor, solved, counter, false, SolveOptionsFrom(ModelState.StopCriteria));
  EXPECT_FALSE(solved);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);

  // An equation with an INTEGRAL term, and one holding the integration variable.
  TIntegralTermRecord term;
  e.IntegralTerms = &term;
  CodeBuilder().Var(x).Const(8).Word(OpEqual).Into(e);
  SolveForOneUnknown(cursor, solved, counter, false, SolveOptionsFrom(ModelState.StopCriteria));
  EXPECT_FALSE(solved);
  e.IntegralTerms = nullptr;
  ModelState.MainProgramUnit->IntegralCount = 1;
  ModelState.MainProgramUnit->IntegralSlots[1].IntegrationVariable = x;
  SolveForOneUnknown(cursor, solved, counter, false, SolveOptionsFrom(ModelState.StopCriteria));
  EXPECT_FALSE(solved);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(counter, 0);
  ModelState.MainProgramUnit->IntegralCount = 0;
  ModelState.MainProgramUnit->LastEquation = nullptr;

  // An equation without any variable is error 21.
  CodeBuilder().Const(1).Const(1).Word(OpEqual).Into(e);
  SolveForOneUnknown(cursor, solved, counter, false, SolveOptionsFrom(ModelState.StopCriteria));
  EXPECT_EQ(CoreState.CalcErrorCode, 21);
  ModelState.MainProgramUnit->LastEquation = nullptr;
}

TEST_F(OneUnknownTest, EquationsSharingVariablesThroughARoutineAreSkipped) {
  ReadOnly({"x^3 = 8"});
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  TArgumentListRecord call;
  call.Kind = 4;  // FunctionTable slot 4
  Equation(1)->CallLists = &call;
  SetSharingRoutineTest([](int32_t slot) { return slot == 4; });
  EXPECT_TRUE(CallsSharingRoutine(Equation(1)));
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Equation(1)->SolvedAlone, 0);
  SetSharingRoutineTest(nullptr);
  EXPECT_FALSE(CallsSharingRoutine(Equation(1)));
  Equation(1)->CallLists = nullptr;
}

TEST_F(OneUnknownTest, UncertaintyPropagationMarksCandidatesInsteadOfSolving) {
  ReadOnly({"x = 3", "y = 2*x + 1"});
  ModelState.UncertaintyMode = true;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  // Every variable counts, so y = 2*x + 1 has two; y is its only unknown
  // and becomes a candidate for the measured list.
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(VarNamed("y")->MeasuredMark, -1);
  EXPECT_EQ(Equation(2)->SolvedAlone, 0);
  // The table variant marks nothing: the equation stays for the block solver.
  VarNamed("y")->MeasuredMark = 0;
  ModelState.UncertaintyMode = false;
  ModelState.UncertaintyTableMode = true;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(VarNamed("y")->MeasuredMark, 0);
  EXPECT_EQ(Equation(2)->SolvedAlone, 0);
  ModelState.UncertaintyTableMode = false;
  ModelState.UncertaintyMode = true;
  // Once chosen as measured it is solved.
  VarNamed("y")->MeasuredMark = 1;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Equation(2)->SolvedAlone, 1);
  EXPECT_NEAR(Value("y"), 7.0L, 1e-15L);
}

TEST_F(OneUnknownTest, EscStopsThePassWithError58) {
  ReadOnly({"x^3 = 8"});
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  CoreState.AbortRequested = true;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 58);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation, nullptr);
  EXPECT_EQ(Equation(1)->SolvedAlone, 0);
}

TEST_F(OneUnknownTest, ExplicitEquationEndsWhereTheSearchOfItsEvaluatedFormDoes) {
  // "x = right side" is searched from one evaluation of its right side; the
  // same equation with the right side passed through an opcode the shortcut
  // does not take (an identity here) is evaluated at every step. Both must
  // give the same bits, residuals and blocks, at the guesses, limits and
  // scales that steer the search differently; "x^2 = y" keeps x on the
  // left inside an operator and so is no explicit equation.
  struct Case {
    const char* rightSide;
    long double guess;
    long double upper;
  };
  const Case cases[] = {
      {"3.7*y/1.3 + 0.1", 1, InfinityValue},
      {"-(y^2)/7", 0, InfinityValue},      // probed at 1e-12
      {"1/3", 5, 5},                        // probed below the upper limit
      {"y - y", 1, InfinityValue},          // a right side of 0: unscaled
      {"2.5E-20*y", 1E15L, InfinityValue},  // far from the guess
      {"-y + 1E6*y", -4, InfinityValue},
  };
  SetOpcodeHandler(kExpOpcode, [](TEvaluationState&, int32_t) { return true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rightSide);
    struct Outcome {
      long double x, residual, relative;
      int32_t error, block;
    };
    auto solve = [&](const std::string& statement) {
      Fresh();
      const std::string known = "y = 3";
      ReadOnly({known.c_str(), statement.c_str()});
      VarNamed("x")->Guess = c.guess;
      VarNamed("x")->UpperLimit = c.upper;
      ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
      SolveOneUnknownEquations(false);
      return Outcome{Value("x"), Equation(2)->Residual, Equation(2)->RelativeResidual, CoreState.CalcErrorCode,
                     Equation(2)->Block};
    };
    const Outcome shortcut = solve(std::string("x = ") + c.rightSide);
    const Outcome evaluated = solve(std::string("x = exp(") + c.rightSide + ")");
    EXPECT_EQ(shortcut.error, 0);
    EXPECT_EQ(shortcut.error, evaluated.error);
    EXPECT_EQ(shortcut.block, evaluated.block);
    EXPECT_EQ(std::memcmp(&shortcut.x, &evaluated.x, 10), 0)
        << static_cast<double>(shortcut.x) << " " << static_cast<double>(evaluated.x);
    EXPECT_EQ(shortcut.residual, evaluated.residual);
    EXPECT_EQ(shortcut.relative, evaluated.relative);
  }

  Fresh();
  ReadOnly({"y = 2", "x^2 = y"});
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(Value("x"), 1.414213562373095049L, 1e-12L);
}

TEST_F(OneUnknownTest, WarningsOfTrialPointsAreDropped) {
  // The first trial points (2 and 2.002) add a warning that the root does
  // not; the lines added while iterating are deleted.
  SetOpcodeHandler(kExpOpcode, [](TEvaluationState& s, int32_t) {
    if (s.Values[s.Height] > 1.9L) AddWarning("trial point out of range");
    s.Values[s.Height] = std::exp(s.Values[s.Height]);
    return true;
  });
  AddWarning("earlier warning");
  ReadOnly({"exp(x) = 3"});
  VarNamed("x")->Guess = 2;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // ln 3 = 1.098612288668109691 (hand calculation)
  EXPECT_NEAR(Value("x"), 1.098612288668109691L, 1e-12L);
  ASSERT_EQ(WarningLineCount(), 1u);
  EXPECT_EQ(WarningLines()[0], "earlier warning");
}

// A refused trial point (exp as a property answering x <= 10 only, error
// 210 beyond) is halved back toward the last point answered: exp(x) = 3
// from x = -3, where the slope 0.05 sends the secant to x = 56, ends at
// ln 3 = 1.098612288668109691 (hand calculation). Refused at every point
// but the guess, the refusal is reported.
TEST_F(OneUnknownTest, RefusedTrialPointIsHalvedBackBeforeItIsReported) {
  SetOpcodeHandler(kExpOpcode, [](TEvaluationState& s, int32_t) {
    expArguments.push_back(s.Values[s.Height]);
    if (s.Values[s.Height] > 10) {
      CoreState.CalcErrorCode = 210;
      return true;
    }
    s.Values[s.Height] = std::exp(s.Values[s.Height]);
    return true;
  });
  ReadOnly({"exp(x) = 3"});
  VarNamed("x")->Guess = -3;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(Value("x"), 1.098612288668109691L, 1e-12L);
  EXPECT_EQ(Equation(1)->SolvedAlone, 1);
  EXPECT_TRUE(std::any_of(expArguments.begin(), expArguments.end(), [](long double a) { return a > 10; }));

  Fresh();
  SetOpcodeHandler(kExpOpcode, [](TEvaluationState& s, int32_t) {
    if (s.Values[s.Height] != -3) {
      CoreState.CalcErrorCode = 210;
      return true;
    }
    s.Values[s.Height] = std::exp(s.Values[s.Height]);
    return true;
  });
  ReadOnly({"exp(x) = 3"});
  VarNamed("x")->Guess = -3;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  SolveOneUnknownEquations(false);
  EXPECT_EQ(CoreState.CalcErrorCode, 210);
  EXPECT_EQ(Equation(1)->SolvedAlone, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation, Equation(1));
}

}  // namespace
}  // namespace voq
