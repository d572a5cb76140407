// The Calculate menu's uncertainty commands, headless: Uncertainty
// Propagation (one solve) and Uncertainty Propagation Table (each run of
// the Parametric table), with the windows, the dialogs and the platform
// faked.
//
// Reference values are hand calculations: for y = a*b the partial
// derivatives are dy/da = b and dy/db = a, so
// U = sqrt((b * u_a)^2 + (a * u_b)^2); a = 2 +- 0.1 and b = 3 +- 0.2 give
// sqrt(0.09 + 0.16) = 0.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/program_flags.h"
#include "language/store_fixture.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/equation_editor.h"  // MacroRecorder
#include "session/uncertainty.h"
#include "solver/evaluator.h"
#include "solver/solver_state.h"
#include "tables/calculate_commands.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"
#include "test_watch.h"

namespace voq {
namespace {

class Windows : public CalculateWindows {
 public:
  bool WindowExists(int w) override { return w == kParametricTableWindow && parametric; }
  void CloseWindow(int w) override { calls.push_back("close " + std::to_string(w)); }
  void ShowWindow(int w) override { calls.push_back("show " + std::to_string(w)); }
  void BringToFront(int w) override { calls.push_back("front " + std::to_string(w)); }
  void ReleaseDebugWindow() override { calls.push_back("release debug"); }
  void SetSolutionCaption(const std::string& caption) override { solutionCaption = caption; }
  bool CommitDiagramInput() override { return diagramAccepts; }
  void SetUncertColWidths() override { calls.push_back("uncertainty widths"); }
  bool Did(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }

  bool parametric = false;
  bool diagramAccepts = true;
  std::string solutionCaption = "untouched";
  std::vector<std::string> calls;
};

class Recorder : public MacroRecorder {
 public:
  bool Recording() const override { return false; }
  void AppendLine(const std::string&) override {}
};

int16_t Index(const std::string& name) {
  const int32_t saved = CoreState.CalcErrorCode;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const int32_t i = FindVariable(name);
  CoreState.CalcErrorCode = saved;
  return int16_t(i);
}

// "Set uncertainties" with the grid's entries, then OK (or Cancel).
class Dialog : public UncertaintyDialogView {
 public:
  bool Choose(TUncert& /*dialog*/, TUncertChoices& choices, bool& setUncertainties) override {
    ++shown;
    if (cancel) return false;
    choices.CalculatedVariable = Index(calculated);
    choices.Measured.clear();
    for (const std::string& name : measured) choices.Measured.push_back(Index(name));
    choices.FirstRun = firstRun;
    choices.LastRun = lastRun;
    setUncertainties = shown == 1;
    return true;
  }
  bool EditUncertainties(TMeasuredUncertainties& grid) override {
    for (const Entry& e : entries) grid.StoreEdit(e.row, e.column, e.text, false);
    return grid.OKClick();
  }
  struct Entry {
    int32_t row, column;
    std::string text;
  };
  std::string calculated = "y";
  std::vector<std::string> measured = {"a", "b"};
  std::vector<Entry> entries = {{1, 3, "0.1"}, {2, 3, "0.2"}};
  int shown = 0;
  bool cancel = false;
  int32_t firstRun = 1, lastRun = 1;
};

class UncertaintyCommandsTest : public testing::LanguageStoreTest {
 protected:
  void SetUp() override {
    SetEquationsEditor(&editor);
    SetUncertaintyDialogView(&dialog);
  }
  void TearDown() override {
    SetUncertaintyDialogView(nullptr);
    SetEquationsEditor(nullptr);
    ModelState.UncertaintyMode = false;
    ModelState.UncertaintyTableMode = false;
  }
  TVariableRecord* V(const std::string& name) { return ModelState.MainProgramUnit->Variable(Index(name)); }
  // A Parametric table over a, b, y and s = a + b; a and b entered in
  // each of rows runs.
  TTableForm* Table(int32_t rows) {
    editor.SetText("y = a*b\r\ns = a + b");
    commands.CheckFormat1Click();
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    TablesState.ParametricColumnOrder = {0, Index("a"), Index("b"), Index("y"), Index("s")};
    TablesState.TableRowCounts[kParametricTableKind] = rows;
    TablesState.TableColumnCounts[kParametricTableKind] = 4;
    TTableForm* form = CreateTableForm(kParametricTableKind);
    for (int32_t r = 1; r <= rows; ++r) {
      form->SetmyCell(0, 1, Extended(r + 1), r, 1, 1);  // a = 2, 3, 4
      form->SetmyCell(0, 1, 3, r, 2, 1);                // b = 3
    }
    windows.parametric = true;
    return form;
  }

  // A Parametric table over the variables named, each run's entered cells
  // given (BlankValue: computed).
  TTableForm* TableOf(const std::string& equations, const std::vector<std::string>& columns,
                      const std::vector<std::vector<Extended>>& runs) {
    editor.SetText(equations);
    commands.CheckFormat1Click();
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    TablesState.ParametricColumnOrder = {0};
    for (const std::string& name : columns) TablesState.ParametricColumnOrder.push_back(Index(name));
    TablesState.TableRowCounts[kParametricTableKind] = int32_t(runs.size());
    TablesState.TableColumnCounts[kParametricTableKind] = int32_t(columns.size());
    TTableForm* form = CreateTableForm(kParametricTableKind);
    for (size_t r = 0; r < runs.size(); ++r) {
      for (size_t c = 0; c < runs[r].size(); ++c)
        if (!IsBlank(runs[r][c])) form->SetmyCell(0, 1, runs[r][c], int32_t(r + 1), int32_t(c + 1), 1);
    }
    windows.parametric = true;
    dialog.lastRun = int32_t(runs.size());
    platform.alerts.clear();  // the check's summary
    return form;
  }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
  Windows windows;
  Recorder recorder;
  Dialog dialog;
  bool calculating = false;
  TCalculateCommands commands{windows, recorder, calculating};
};

TEST_F(UncertaintyCommandsTest, PropagationShowsTheResultAndTheBaseSolution) {
  editor.SetText("y = a*b\r\nz = a + b\r\na = 2\r\nb = 3");
  commands.UncertaintyPropagation1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(dialog.shown, 2);
  EXPECT_NEAR(double(V("y")->Uncertainty), 0.5, 1E-6);
  // z at the measured values, not at the last (downward) perturbed solve.
  EXPECT_NEAR(double(V("z")->Value), 5.0, 1E-9);
  EXPECT_EQ(windows.solutionCaption, "Results of uncertainty analysis for y");
  EXPECT_TRUE(windows.Did("show 2"));
  EXPECT_TRUE(windows.Did("front 2"));
  EXPECT_TRUE(windows.Did("release debug"));
  EXPECT_TRUE(windows.Did("close 2"));
  EXPECT_TRUE(windows.Did("close 3"));
  EXPECT_TRUE(ModelState.UncertaintyMode);
  EXPECT_FALSE(ModelState.UncertaintyTableMode);
  EXPECT_FALSE(ModelState.MinMaxMode);
  EXPECT_FALSE(calculating);
  EXPECT_EQ(SolverState.CurrentRun, 0);
}

TEST_F(UncertaintyCommandsTest, PropagationStopsWithoutADialog) {
  // Unequal numbers of equations and variables.
  editor.SetText("y = a*b\r\na = 2");
  commands.UncertaintyPropagation1Click();
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_FALSE(ModelState.UncertaintyMode);
  EXPECT_EQ(windows.solutionCaption, "untouched");
  // A Diagram entry the window refuses: nothing is compiled.
  editor.SetText("y = a*b\r\na = 2\r\nb = 3");
  windows.diagramAccepts = false;
  ModelState.EquationsCompiled = false;
  commands.UncertaintyPropagation1Click();
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_FALSE(ModelState.EquationsCompiled);
  // Cancel in the dialog.
  windows.diagramAccepts = true;
  dialog.cancel = true;
  commands.UncertaintyPropagation1Click();
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_FALSE(ModelState.UncertaintyMode);
  EXPECT_EQ(windows.solutionCaption, "untouched");
}

// Uncertainty Propagation is a command of its own from its dialog's OK:
// with the Elapsed Time at 1 s, solves that would take minutes (a thousand
// million passes of the interpreter) end at it with the time limit's
// error, in a child the test kills at its own limit.
TEST_F(UncertaintyCommandsTest, PropagationMeetsTheElapsedTime) {
  const testing::TWatchedRun run = testing::RunWithin(std::chrono::seconds(60), [&] {
    editor.SetText("FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n"
                   "  Slow := a\r\nEND\r\ny = Slow(a, 1E9)*b\r\na = 2\r\nb = 3");
    ModelState.StopCriteria.MaxElapsedSeconds = 1;
    commands.UncertaintyPropagation1Click();
    return "error " + std::to_string(CoreState.CalcErrorCode) + (CoreState.AbortRequested ? ", aborted" : "") +
           (calculating ? ", still calculating" : "") +
           (CalculationDeadline() == kNoDeadline ? "" : ", deadline left");
  });
  EXPECT_FALSE(run.Outlived) << "still running at the test's limit of 60 s";
  EXPECT_EQ(run.Report, "error 50");
}

TEST_F(UncertaintyCommandsTest, TableRunFillsTheChosenRunsOnly) {
  TTableForm* form = Table(3);
  ASSERT_NE(form, nullptr);
  // A previous analysis left values in every run.
  form->RunUncertainties.assign(4, 7.0L);
  form->HasRunUncertainties = true;
  dialog.firstRun = 2;
  dialog.lastRun = 3;
  commands.UncertaintyPropagationTable1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(form->RunUncertainties.size(), 4u);
  EXPECT_TRUE(IsBlank(form->RunUncertainties[0])) << "run 1 is outside the range";
  // Run 2: a = 3, b = 3: sqrt(0.3^2 + 0.6^2); run 3: a = 4: sqrt(0.3^2 + 0.8^2).
  EXPECT_NEAR(double(form->RunUncertainties[1]), std::sqrt(0.09 + 0.36), 1E-6);
  EXPECT_NEAR(double(form->RunUncertainties[2]), std::sqrt(0.09 + 0.64), 1E-6);
  std::string text;
  uint8_t entered = 0;
  // The run's cells hold the base solution: s = a + b exactly, not the
  // perturbed solve's.
  EXPECT_NEAR(double(form->GetMyCell(0, 3, 4, text, 30, entered, 0)), 7.0, 1E-9);
  EXPECT_NEAR(double(form->GetMyCell(0, 3, 3, text, 30, entered, 0)), 12.0, 1E-9);
  EXPECT_TRUE(ModelState.UncertaintyMode);
  EXPECT_TRUE(ModelState.UncertaintyTableMode);
  EXPECT_TRUE(windows.Did("uncertainty widths"));
  EXPECT_FALSE(calculating);
}

TEST_F(UncertaintyCommandsTest, TableCancelKeepsThePreviousValues) {
  TTableForm* form = Table(2);
  ASSERT_NE(form, nullptr);
  form->RunUncertainties.assign(3, 7.0L);
  form->HasRunUncertainties = true;
  dialog.cancel = true;
  commands.UncertaintyPropagationTable1Click();
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_FALSE(ModelState.UncertaintyMode);
  EXPECT_FALSE(ModelState.UncertaintyTableMode);
  EXPECT_EQ(form->RunUncertainties, std::vector<Extended>(3, 7.0L));
  EXPECT_FALSE(windows.Did("uncertainty widths"));
  // Without the Parametric table's window the command does nothing.
  windows.parametric = false;
  dialog.shown = 0;
  commands.UncertaintyPropagationTable1Click();
  EXPECT_EQ(dialog.shown, 0);
}

void ExpectRelativelyNear(Extended actual, double expected, const std::string& what) {
  EXPECT_NEAR(double(actual / expected), 1, 1E-6) << what << ": " << double(actual);
}

// Each run's measured value steps against its own size, or at 0 against
// the uncertainty its run gives it (hand calculations): y = 1/a has
// dy/da = -1/a^2, so U = u/a^2, with u from the column ua or 1E-3 of |a|;
// s = 1E10 sqrt(b + 1E-20) has ds/db = 5E9/sqrt(b + 1E-20), 5E19 at b = 0
// and 2.5E19 at b = 3E-20, so U = 5E-3 with u_b = 1E-22 and 2E-22 (a step
// of 1E-5 at b = 0 takes the root of -1E-5, at a = 1E-20 and 5E-7 the
// reciprocal of a value below 0).
TEST_F(UncertaintyCommandsTest, TableRunsStepEachValueAgainstItsOwnSize) {
  const Extended n = BlankValue;
  TTableForm* form = TableOf("y = 1/a\r\ns = sqrt(b + 1E-20)*1E10\r\nw = ua + ub", {"a", "ua", "b", "ub", "y", "s"},
                             {{1E-20L, 1E-30L, 0, 1E-22L, n, n},
                              {5E-7L, 1E-9L, 3E-20L, 2E-22L, n, n},
                              {1, 0.01L, 0, 1E-22L, n, n},
                              {1E20L, 1E18L, 3E-20L, 2E-22L, n, n}});
  ASSERT_NE(form, nullptr);
  struct Analysis {
    const char* calculated;
    const char* measured;
    Dialog::Entry entry;
    double results[4];
  };
  const Analysis analyses[] = {
      {"y", "a", {1, 3, "ua"}, {1E10, 4000, 0.01, 1E-22}},
      {"y", "a", {1, 4, "1E-3"}, {1E17, 2000, 1E-3, 1E-23}},
      {"s", "b", {1, 3, "ub"}, {5E-3, 5E-3, 5E-3, 5E-3}},
  };
  for (const Analysis& c : analyses) {
    dialog.shown = 0;
    dialog.calculated = c.calculated;
    dialog.measured = {c.measured};
    dialog.entries = {c.entry};
    commands.UncertaintyPropagationTable1Click();
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.calculated << " from " << c.entry.text;
    ASSERT_EQ(form->RunUncertainties.size(), 5u);
    for (size_t r = 0; r < 4; ++r)
      ExpectRelativelyNear(form->RunUncertainties[r], c.results[r],
                           std::string(c.calculated) + " from " + c.entry.text + ", run " + std::to_string(r + 1));
  }
  EXPECT_TRUE(platform.alerts.empty());
}

// Runs of every size from 1E-300 to 1E300 and either sign, shuffled, so
// that each run starts from a solution of another size: y = a/(a + c)
// with c = t a is 1/(1 + t) while dy/da = t/(a (1 + t)^2) and dy/dc =
// -1/(a (1 + t)^2). a's absolute uncertainty f |a| comes from its run's
// column ua, c's is the relative r, so U = t sqrt(f^2 + r^2)/(1 + t)^2
// (hand calculation).
TEST_F(UncertaintyCommandsTest, TableRunsOfEverySizeAndSign) {
  std::mt19937_64 random(7192);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<int> exponents;
  for (int e = -300; e <= 300; e += 20) exponents.push_back(e);
  std::shuffle(exponents.begin(), exponents.end(), random);
  const Extended r = 0.02L;
  std::vector<std::vector<Extended>> runs;
  std::vector<double> expected;
  for (size_t i = 0; i < exponents.size(); ++i) {
    const Extended a = (i % 3 == 1 ? -1 : 1) * (1 + 9 * unit(random)) * std::pow(10.0L, exponents[i]);
    const Extended t = 0.5 + 1.5 * unit(random);
    const Extended f = 1E-6 + 0.1 * unit(random);
    runs.push_back({a, t * a, f * std::fabs(a), BlankValue});
    expected.push_back(double(t * std::sqrt(f * f + r * r) / ((1 + t) * (1 + t))));
  }
  TTableForm* form = TableOf("y = a/(a + c)\r\nw = ua/a", {"a", "c", "ua", "y"}, runs);
  ASSERT_NE(form, nullptr);
  dialog.measured = {"a", "c"};
  dialog.entries = {{1, 3, "ua"}, {2, 4, "0.02"}};
  commands.UncertaintyPropagationTable1Click();
  EXPECT_TRUE(platform.alerts.empty());
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(form->RunUncertainties.size(), runs.size() + 1);
  for (size_t i = 0; i < runs.size(); ++i)
    ExpectRelativelyNear(form->RunUncertainties[i], expected[i], "a = " + std::to_string(double(runs[i][0])));
}

}  // namespace
}  // namespace voq
