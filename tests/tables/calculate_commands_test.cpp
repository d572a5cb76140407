#include "tables/calculate_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "language/language_state.h"
#include "language/store_fixture.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/equation_editor.h"  // MacroRecorder
#include "session/min_max.h"
#include "session/session_state.h"
#include "session/uncertainty.h"
#include "solver/evaluator.h"
#include "tables/table_model.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"
#include "test_watch.h"

namespace voq {
namespace {

// The windows as a list of what the commands did to them.
class FakeWindows : public CalculateWindows {
 public:
  bool WindowExists(int w) override { return w == kParametricTableWindow ? parametric : false; }
  bool IsShown(int w) override { return w == kDiagramWindow && diagramShown; }
  void CloseWindow(int w) override { Note("close " + std::to_string(w)); }
  void ShowWindow(int w) override { Note("show " + std::to_string(w)); }
  void BringToFront(int w) override { Note("front " + std::to_string(w)); }
  void ScrollToTopLeft(int w) override { Note("scroll " + std::to_string(w)); }
  void ReleaseDebugWindow() override { Note("release debug"); }
  void SetSolutionCaption(const std::string& caption) override { solutionCaption = caption; }
  bool SolutionHasVariables() override { return true; }
  bool CommitDiagramInput() override {
    Note("commit diagram");
    return diagramAccepts;
  }
  bool DiagramHasInput() override { return diagramItems; }
  bool DiagramHasInputOrOutput() override { return diagramItems; }
  void ActivateDiagram() override { Note("activate diagram"); }
  void RepaintDiagram() override { Note("repaint diagram"); }
  bool CommitTableEdit() override { return true; }
  void RepaintParametricTable() override { Note("repaint table"); }
  void RepaintEquations() override { Note("repaint equations"); }

  void Note(const std::string& s) { calls.push_back(s); }
  bool Did(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }

  bool parametric = false;
  bool diagramShown = false;
  bool diagramAccepts = true;
  bool diagramItems = false;
  std::string solutionCaption = "untouched";
  std::vector<std::string> calls;
};

class FakeRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return recording; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  bool recording = false;
  std::vector<std::string> lines;
};

class ScriptedSaveDialog : public SaveAppendDialog {
 public:
  bool Execute(const std::string& caption, std::string& fileName, bool& doAppend) override {
    captions.push_back(caption);
    fileName = name;
    doAppend = append;
    return ok;
  }
  bool ok = true;
  std::string name = "C:\\results\\pump.txt";
  bool append = true;
  std::vector<std::string> captions;
};

class ScriptedSolveTable : public SolveTableDialog {
 public:
  bool Execute(TSolveTableChoices& choices) override {
    ++shown;
    choices.FirstRun = 1;
    choices.LastRun = lastRun;
    return true;
  }
  int shown = 0;
  int32_t lastRun = 2;
};

// Minimise y over x in [0, 5] by golden section, tolerance 1E-4.
class ScriptedMinMax : public MinMaxDialogView {
 public:
  bool Choose(const TMinMaxDlg& /*dialog*/, TMinMaxChoices& choices) override {
    ++shown;
    if (whileShown) whileShown();
    choices.ObjectiveVariable = Index("y");
    choices.Independent = {Index("x")};
    choices.Maximise = false;
    choices.FirstAlgorithm = true;
    choices.ToleranceText = "1E-4";
    return true;
  }
  void EditBounds(const std::vector<int16_t>& variables) override {
    for (int16_t v : variables) {
      ModelState.MainProgramUnit->Variable(v)->LowerLimit = 0;
      ModelState.MainProgramUnit->Variable(v)->UpperLimit = 5;
    }
  }
  static int16_t Index(const std::string& name) {
    const int32_t saved = CoreState.CalcErrorCode;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t i = FindVariable(name);
    CoreState.CalcErrorCode = saved;
    return int16_t(i);
  }
  int shown = 0;
  std::function<void()> whileShown;
};

class CalculateCommandsTest : public testing::LanguageStoreTest {
 protected:
  void SetUp() override {
    SetEquationsEditor(&editor);
    SetMinMaxDialogView(&minMax);
    commands.SetSaveAppendDialog(&saveDialog);
    commands.SetSolveTableDialog(&solveTable);
    platform.ticks = 5000;
  }
  void TearDown() override {
    SetMinMaxDialogView(nullptr);
    SetEquationsEditor(nullptr);
  }
  Extended ValueOf(const std::string& name) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    return VarNamed(name)->Value;
  }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
  FakeWindows windows;
  FakeRecorder recorder;
  ScriptedSaveDialog saveDialog;
  ScriptedSolveTable solveTable;
  ScriptedMinMax minMax;
  bool calculating = false;
  TCalculateCommands commands{windows, recorder, calculating};
};

TEST_F(CalculateCommandsTest, SolveShowsTheSolutionAndRecordsItsMacroLines) {
  editor.SetText("x+y=3\r\nx-y=1");
  recorder.recording = true;
  SessionState.LenientCompile = true;
  commands.Solve1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  // x = 2, y = 1 solve both equations (by hand).
  EXPECT_NEAR(double(ValueOf("x")), 2.0, 1e-9);
  EXPECT_NEAR(double(ValueOf("y")), 1.0, 1e-9);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_EQ(windows.solutionCaption, "Solution");
  EXPECT_TRUE(windows.Did("show 2"));
  EXPECT_TRUE(windows.Did("front 2"));
  EXPECT_TRUE(windows.Did("release debug"));
  EXPECT_TRUE(windows.Did("close 3"));
  EXPECT_FALSE(calculating);
  EXPECT_FALSE(SessionState.LenientCompile);
  EXPECT_TRUE(ModelState.UseDiagramInput);
  EXPECT_FALSE(ModelState.MinMaxMode);
  EXPECT_EQ(saveDialog.captions, (std::vector<std::string>{"Save Solution Results in File"}));
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Solve", "SaveSolution C:\\results\\pump.txt  /APPEND"}));

  // Without the append box the name stands alone; Cancel records nothing.
  recorder.lines.clear();
  saveDialog.append = false;
  commands.Solve1Click();
  saveDialog.ok = false;
  commands.Solve1Click();
  EXPECT_EQ(recorder.lines,
            (std::vector<std::string>{"Solve", "SaveSolution C:\\results\\pump.txt", "Solve"}));
  // Not recording: no lines, no dialog.
  recorder.recording = false;
  recorder.lines.clear();
  commands.Solve1Click();
  EXPECT_TRUE(recorder.lines.empty());
  EXPECT_EQ(saveDialog.captions.size(), 3u);
}

TEST_F(CalculateCommandsTest, AFailedSolveShowsNoSolutionWindow) {
  // Two parallel lines: the set has no solution.
  editor.SetText("x+y=3\r\nx+y=4");
  commands.Solve1Click();
  EXPECT_GT(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_EQ(windows.solutionCaption, "Last Iteration Values");
  EXPECT_FALSE(windows.Did("show 2"));
  EXPECT_FALSE(calculating);
  EXPECT_FALSE(platform.alerts.empty());
}

// Solve on an empty document, or one of comments only, says there is
// nothing to solve instead of showing nothing at all.
TEST_F(CalculateCommandsTest, SolveWithoutEquationsSaysSo) {
  for (const char* text : {"", "\r\n  \r\n", "{only a comment}\r\n\"and another\""}) {
    SCOPED_TRACE(text);
    editor.SetText(text);
    platform.alerts.clear();
    windows.calls.clear();
    commands.Solve1Click();
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text, "There are no equations to solve.");
    EXPECT_FALSE(windows.Did("show 2"));
    EXPECT_FALSE(calculating);
  }
  // One equation is something to solve: no such message.
  editor.SetText("x = 1");
  platform.alerts.clear();
  commands.Solve1Click();
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_TRUE(windows.Did("show 2"));
  // An underspecified set stops with its own question, not this message.
  editor.SetText("x + y = 1");
  platform.alerts.clear();
  commands.Solve1Click();
  ASSERT_FALSE(platform.alerts.empty());
  for (const RecordedAlert& alert : platform.alerts) EXPECT_NE(alert.text, "There are no equations to solve.");
}

// What a stop by the Elapsed Time leaves, as one line a watched child
// reports (RunWithin): the error, the abort flag, the last message, whether
// the document's own criteria are untouched and the deadline gone.
std::string StopReport(const ScriptedPlatform& platform, const TStopCriteriaRecord& own) {
  return "error " + std::to_string(CoreState.CalcErrorCode) + (CoreState.AbortRequested ? ", aborted" : "") +
         ", said " + (platform.alerts.empty() ? std::string("nothing") : platform.alerts.back().text) +
         (ModelState.StopCriteria == own ? "" : ", criteria changed") +
         (CalculationDeadline() == kNoDeadline ? "" : ", deadline left");
}

// F2 with the document's Elapsed Time at 1 s ends every loop of the
// calculation at the limit with the time limit's error, not the Newton
// iterations only: a FUNCTION's loop, the equations of a DUPLICATE each
// calling a slow function, the runs of a table. Each loop alone would run
// for minutes (a thousand million passes of the interpreter); each runs in
// a child the test kills at its own generous limit, so a deadline nobody
// was handed fails here and not at the runner's timeout. The document's own
// criteria are untouched.
TEST_F(CalculateCommandsTest, TheElapsedTimeStopsEveryLoopOfTheMenusSolve) {
  const std::string slow =
      "FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n  Slow := a\r\nEND\r\n";
  struct TCase {
    const char* Loop;
    std::string Text;
    bool Table;
  };
  const TCase cases[] = {
      {"a FUNCTION's loop", slow + "y = Slow(2, 1E9)", false},
      {"DUPLICATE", slow + "DUPLICATE k = 1, 1000\r\n  y[k] = Slow(k, 1E6)\r\nEND", false},
      {"table runs", slow + "y = Slow(x, 1E6)", true},
      {"an integral", slow + "y = INTEGRAL(Slow(t, 1E7), t, 0, 1)", false},
  };
  const std::string expected = "error 50, said " + GetMessageText(kMsgTimeLimit);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Loop);
    const testing::TWatchedRun run = testing::RunWithin(std::chrono::seconds(60), [&] {
      editor.SetText(c.Text);
      ModelState.StopCriteria.MaxElapsedSeconds = 1;
      const TStopCriteriaRecord own = ModelState.StopCriteria;
      platform.alerts.clear();
      if (c.Table) {
        commands.CheckFormat1Click();
        if (CoreState.CalcErrorCode != 0) return std::string("Check failed");
        TablesState.ParametricColumnOrder = {0, ScriptedMinMax::Index("x"), ScriptedMinMax::Index("y")};
        TablesState.TableRowCounts[kParametricTableKind] = 5000;
        TablesState.TableColumnCounts[kParametricTableKind] = 2;
        TTableForm* form = CreateTableForm(kParametricTableKind);
        if (form == nullptr) return std::string("no table");
        windows.parametric = true;
        for (int32_t r = 1; r <= 5000; ++r) form->SetmyCell(0, 1, r, r, 1, 1);
        solveTable.lastRun = 5000;
        commands.SolveTable1Click();
      } else {
        commands.Solve1Click();
      }
      return StopReport(platform, own);
    });
    EXPECT_FALSE(run.Outlived) << "still running at the test's limit of 60 s";
    EXPECT_EQ(run.Report, expected);
  }
}

TEST_F(CalculateCommandsTest, NothingRunsInsideACalculationOrAfterARejectedDiagramInput) {
  editor.SetText("x = 1");
  recorder.recording = true;
  calculating = true;
  CoreState.CalcErrorCode = 7;
  commands.Solve1Click();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(calculating);
  EXPECT_TRUE(windows.calls.empty());
  EXPECT_TRUE(recorder.lines.empty());
  EXPECT_EQ(windows.solutionCaption, "untouched");

  calculating = false;
  windows.diagramAccepts = false;
  for (auto command : {&TCalculateCommands::Solve1Click, &TCalculateCommands::MinMax1Click}) {
    windows.calls.clear();
    (commands.*command)();
    EXPECT_TRUE(windows.Did("commit diagram"));
    EXPECT_FALSE(windows.Did("close 2"));
    EXPECT_EQ(windows.solutionCaption, "untouched");
  }
  EXPECT_FALSE(calculating);
  EXPECT_TRUE(recorder.lines.empty());
  EXPECT_FALSE(ModelState.EquationsCompiled);
}

// From the Diagram window of a model with input or output items the
// Diagram stays in front; the Solution window is not shown.
TEST_F(CalculateCommandsTest, SolveFromTheDiagramKeepsTheDiagramInFront) {
  editor.SetText("x = 2");
  CoreState.ActiveChildWindow = kDiagramWindow;
  windows.diagramItems = true;
  windows.diagramShown = true;
  commands.Solve1Click();
  CoreState.ActiveChildWindow = kNoWindow;
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(windows.Did("activate diagram"));
  EXPECT_TRUE(windows.Did("repaint diagram"));
  EXPECT_TRUE(windows.Did("front 7"));
  EXPECT_FALSE(windows.Did("show 2"));
}

TEST_F(CalculateCommandsTest, CheckFormatRenamesColumnsOfLostVariablesOnce) {
  editor.SetText("a = 1\r\nb = 2*a\r\nc = 3");
  commands.CheckFormat1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(ModelState.CheckOnlyMode);
  EXPECT_FALSE(calculating);
  TablesState.ParametricColumnOrder = {0, ScriptedMinMax::Index("a"), ScriptedMinMax::Index("b"),
                                       ScriptedMinMax::Index("c")};
  TablesState.TableRowCounts[kParametricTableKind] = 2;
  TablesState.TableColumnCounts[kParametricTableKind] = 3;
  TTableForm* form = CreateTableForm(kParametricTableKind);
  ASSERT_NE(form, nullptr);
  windows.parametric = true;
  form->Columns->Name = "old";
  form->Columns->Next->VariableIndex = 99;
  form->Columns->Next->Next->VariableIndex = 0;
  const int beeps = platform.beeps;
  commands.CheckFormat1Click();
  EXPECT_EQ(form->Columns->Name, "a");
  EXPECT_EQ(form->Columns->Next->Name, "??");
  EXPECT_EQ(form->Columns->Next->Next->Name, "??");
  EXPECT_EQ(platform.beeps, beeps + 1);
  EXPECT_TRUE(windows.Did("scroll 5"));
  EXPECT_TRUE(windows.Did("close 5"));
}

TEST_F(CalculateCommandsTest, TableCommandsNeedAParametricTable) {
  for (auto command : {&TCalculateCommands::SolveTable1Click, &TCalculateCommands::MinMaxTable1Click}) {
    platform.alerts.clear();
    (commands.*command)();
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text, "A Parametric table must exist to use this command.");
    EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
  }
  EXPECT_EQ(solveTable.shown, 0);
  EXPECT_EQ(minMax.shown, 0);
}

// Solve Table runs the table the dialog chose: y of each run is 2*x (by
// hand: x = 1 gives 2, x = 3 gives 6).
TEST_F(CalculateCommandsTest, SolveTableRunsTheDialogsRuns) {
  editor.SetText("y = 2*x");
  commands.CheckFormat1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TablesState.ParametricColumnOrder = {0, ScriptedMinMax::Index("x"), ScriptedMinMax::Index("y")};
  TablesState.TableRowCounts[kParametricTableKind] = 2;
  TablesState.TableColumnCounts[kParametricTableKind] = 2;
  TTableForm* form = CreateTableForm(kParametricTableKind);
  ASSERT_NE(form, nullptr);
  windows.parametric = true;
  form->SetmyCell(0, 1, 1, 1, 1, 1);
  form->SetmyCell(0, 1, 3, 2, 1, 1);
  commands.SolveTable1Click();
  EXPECT_EQ(solveTable.shown, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(calculating);
  EXPECT_FALSE(ModelState.MinMaxMode);
  std::string text;
  uint8_t entered = 0;
  EXPECT_NEAR(double(form->GetMyCell(0, 1, 2, text, 30, entered, 0)), 2.0, 1e-9);
  EXPECT_NEAR(double(form->GetMyCell(0, 2, 2, text, 30, entered, 0)), 6.0, 1e-9);
  EXPECT_TRUE(windows.Did("repaint table"));
  EXPECT_TRUE(windows.Did("repaint equations"));
}

// The same warning in two runs of a table is two lines, each naming its run.
TEST_F(CalculateCommandsTest, TableRunWarningsNameTheirRun) {
  editor.SetText(
      "PROCEDURE Twice(a : b)\r\n  CALL WARNING('Check the pump')\r\n  b := 2*a\r\nEND\r\n"
      "CALL Twice(x : y)");
  commands.CheckFormat1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TablesState.ParametricColumnOrder = {0, ScriptedMinMax::Index("x"), ScriptedMinMax::Index("y")};
  TablesState.TableRowCounts[kParametricTableKind] = 2;
  TablesState.TableColumnCounts[kParametricTableKind] = 2;
  TTableForm* form = CreateTableForm(kParametricTableKind);
  ASSERT_NE(form, nullptr);
  windows.parametric = true;
  form->SetmyCell(0, 1, 1, 1, 1, 1);
  form->SetmyCell(0, 1, 3, 2, 1, 1);
  platform.alertAnswers = {kResultNo};  // "see the list of warnings?"
  commands.SolveTable1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(WarningLines(), (std::vector<std::string>{"Run 1: Check the pump", "Run 2: Check the pump"}));
}

// With no degrees of freedom the optimiser's own message is shown and
// neither its dialog nor the table runs.
TEST_F(CalculateCommandsTest, MinMaxTableWithoutDegreesOfFreedomRunsNothing) {
  editor.SetText("x = 1\r\ny = 2*x");
  commands.CheckFormat1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TablesState.ParametricColumnOrder = {0, ScriptedMinMax::Index("x"), ScriptedMinMax::Index("y")};
  TablesState.TableRowCounts[kParametricTableKind] = 2;
  TablesState.TableColumnCounts[kParametricTableKind] = 2;
  ASSERT_NE(CreateTableForm(kParametricTableKind), nullptr);
  windows.parametric = true;
  platform.alerts.clear();
  commands.MinMaxTable1Click();
  EXPECT_EQ(CoreState.CalcErrorCode, 385);
  EXPECT_EQ(minMax.shown, 0);
  EXPECT_FALSE(platform.alerts.empty());
  EXPECT_FALSE(ModelState.CheckOnlyMode);
  EXPECT_FALSE(ModelState.MinMaxMode);
  EXPECT_FALSE(windows.Did("repaint table"));
  EXPECT_TRUE(windows.Did("repaint equations"));
}

TEST_F(CalculateCommandsTest, MinMaxFindsTheVertexOfTheParabola) {
  // y = (x-2)^2 + 1 is smallest at its vertex x = 2, y = 1.
  editor.SetText("y = (x-2)^2 + 1");
  platform.alertAnswers = {kResultYes};  // "Set bounds?"
  CoreState.ActiveChildWindow = kEquationsWindow;
  commands.MinMax1Click();
  CoreState.ActiveChildWindow = kNoWindow;
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(minMax.shown, 1);
  EXPECT_TRUE(ModelState.MinMaxMode);
  EXPECT_NEAR(double(ValueOf("x")), 2.0, 1e-3);
  EXPECT_NEAR(double(ValueOf("y")), 1.0, 1e-6);
  EXPECT_EQ(windows.solutionCaption, "Solution");
  EXPECT_TRUE(windows.Did("close 5"));
  EXPECT_TRUE(windows.Did("show 2"));
  EXPECT_FALSE(calculating);
}

// Min/Max run again finds the vertex again: the menu compiles for each
// search, so the one before leaves nothing that fixes x (the macro and the
// socket keep to this road, macro_commands_test.cpp and
// dde_program_test.cpp).
TEST_F(CalculateCommandsTest, MinMaxRunAgainFindsTheVertexAgain) {
  editor.SetText("y = (x-2)^2 + 1");
  platform.alertAnswers = {kResultYes};  // "Set bounds?" the first time
  for (int time = 1; time <= 3; ++time) {
    SCOPED_TRACE(time);
    commands.MinMax1Click();
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    EXPECT_EQ(minMax.shown, time);
    EXPECT_NEAR(double(ValueOf("x")), 2.0, 1e-3);
    EXPECT_NEAR(double(ValueOf("y")), 1.0, 1e-6);
    EXPECT_TRUE(ModelState.SolutionAvailable);
  }
}

// The menu's Min/Max is a calculation: while it runs (its dialog is its
// own, shown inside it) a Solve or another Min/Max started by a key or a
// client does nothing, and the optimisation goes on to its answer.
TEST_F(CalculateCommandsTest, MinMaxRunsAsACalculation) {
  editor.SetText("y = (x-2)^2 + 1");
  platform.alertAnswers = {kResultYes};  // "Set bounds?"
  bool inside = false;
  minMax.whileShown = [&] {
    inside = calculating;
    commands.Solve1Click();
    commands.MinMax1Click();
  };
  commands.MinMax1Click();
  minMax.whileShown = nullptr;
  EXPECT_TRUE(inside);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(minMax.shown, 1);
  EXPECT_NEAR(double(ValueOf("x")), 2.0, 1e-3);
  EXPECT_FALSE(calculating);
}

// A search whose every point is slow meets the document's Elapsed Time
// from the dialog's OK and ends with the time limit's error, not after its
// last point.
// Min/Max over a slow objective (each evaluation a third of a million
// passes of the interpreter, the search thousands of them) ends at the
// Elapsed Time of 1 s, in a child the test kills at its own limit.
TEST_F(CalculateCommandsTest, MinMaxMeetsTheElapsedTime) {
  const testing::TWatchedRun run = testing::RunWithin(std::chrono::seconds(60), [&] {
    editor.SetText("FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n"
                   "  Slow := a\r\nEND\r\ny = Slow((x-2)^2 + 1, 3E5)");
    ModelState.StopCriteria.MaxElapsedSeconds = 1;
    const TStopCriteriaRecord own = ModelState.StopCriteria;
    platform.alertAnswers = {kResultYes};  // "Set bounds?"
    platform.alerts.clear();
    commands.MinMax1Click();
    const bool said = !platform.alerts.empty() &&
                      platform.alerts.back().text.find(GetMessageText(kMsgTimeLimit)) != std::string::npos;
    return "error " + std::to_string(CoreState.CalcErrorCode) + (CoreState.AbortRequested ? ", aborted" : "") +
           (said ? "" : ", not said") + (ModelState.SolutionAvailable ? ", a solution" : "") +
           (calculating ? ", still calculating" : "") + (ModelState.StopCriteria == own ? "" : ", criteria changed") +
           (CalculationDeadline() == kNoDeadline ? "" : ", deadline left");
  });
  EXPECT_FALSE(run.Outlived) << "still running at the test's limit of 60 s";
  EXPECT_EQ(run.Report, "error 50");
}

TEST_F(CalculateCommandsTest, UpdateGuessesAlwaysAsksResetGuessesNotInABatchMacro) {
  editor.SetText("x = 4");
  commands.Solve1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  recorder.recording = true;
  recorder.lines.clear();
  platform.alerts.clear();
  for (bool batch : {false, true}) {
    CoreState.PlayingMacroFile = batch;
    platform.alertAnswers = {kResultYes};
    commands.UpdateGuesses1Click();
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text,
              "This command will set the guess values of all variables to the most recent calculated values.  "
              "Continue?");
    EXPECT_EQ(platform.alerts[0].kind, kAlertInfoYesNo);
    EXPECT_EQ(ValueOf("x"), 4.0L);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    EXPECT_EQ(VarNamed("x")->Guess, 4.0L);
    platform.alerts.clear();

    commands.ResetGuesses1Click();
    EXPECT_EQ(VarNamed("x")->Guess, 1.0L);
    if (batch) {
      EXPECT_TRUE(platform.alerts.empty());
    } else {
      ASSERT_EQ(platform.alerts.size(), 1u);
      EXPECT_EQ(platform.alerts[0].kind, kAlertInfoYesNo);
      EXPECT_EQ(platform.alerts[0].text.substr(0, 72),
                "This command will reset the guess values of all variables back to their ");
    }
    platform.alerts.clear();
  }
  CoreState.PlayingMacroFile = false;
  // A batch reset records nothing; the others record their lines.
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"UpdateGuesses", "ResetGuesses", "UpdateGuesses"}));
  // No to the question changes nothing.
  platform.alertAnswers = {kResultNo};
  commands.UpdateGuesses1Click();
  EXPECT_EQ(VarNamed("x")->Guess, 1.0L);
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// What the calculation's progress display was asked: opened, figures shown,
// the figures of the final display.
class RecordingProgress : public ProgressView {
 public:
  void Open() override { ++opened; }
  void Present(const TProgressFigures& figures) override {
    ++presented;
    if (figures.Final) finalFigures = figures;
  }
  int opened = 0;
  int presented = 0;
  TProgressFigures finalFigures;
};

// y measured from x with an uncertainty of 0.1.
class ScriptedUncertainty : public UncertaintyDialogView {
 public:
  bool Choose(TUncert& /*dialog*/, TUncertChoices& choices, bool& setUncertainties) override {
    choices.CalculatedVariable = ScriptedMinMax::Index("y");
    choices.Measured = {ScriptedMinMax::Index("x")};
    setUncertainties = !set;
    set = true;
    return true;
  }
  bool EditUncertainties(TMeasuredUncertainties& grid) override {
    grid.StoreEdit(1, 3, "0.1", false);
    return grid.OKClick();
  }
  bool set = false;
};

class ProgressDisplayTest : public CalculateCommandsTest {
 protected:
  void SetUp() override {
    CalculateCommandsTest::SetUp();
    SetProgressView(&progress);
    SetUncertaintyDialogView(&uncertainty);
  }
  void TearDown() override {
    SetUncertaintyDialogView(nullptr);
    CoreState.HiddenMode = false;
    CoreState.PlayingMacroFile = false;
    RestoreInstalledHost();
    CalculateCommandsTest::TearDown();
  }
  // The text checked, and a Parametric table over columns of two runs,
  // the first column entered 1 and 2.
  void TableOver(const std::string& text, const std::string& first, const std::string& second) {
    editor.SetText(text);
    commands.CheckFormat1Click();
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    TablesState.ParametricColumnOrder = {0, ScriptedMinMax::Index(first), ScriptedMinMax::Index(second)};
    TablesState.TableRowCounts[kParametricTableKind] = 2;
    TablesState.TableColumnCounts[kParametricTableKind] = 2;
    TTableForm* form = CreateTableForm(kParametricTableKind);
    ASSERT_NE(form, nullptr);
    windows.parametric = true;
    form->SetmyCell(0, 1, 1, 1, 1, 1);
    form->SetmyCell(0, 1, 2, 2, 1, 1);
    LanguageState.FirstRun = 1;
    TablesState.LastRun = 2;
  }
  RecordingProgress progress;
  ScriptedUncertainty uncertainty;
};

// Every command that calculates opens the progress display for a person who
// follows it, and draws its figures there; for nobody (the program started
// hidden, a macro file or a client's command playing) it opens none, where
// it would stand empty. Each document has a block of two equations, so each
// command's solve iterates.
TEST_F(ProgressDisplayTest, OpensOnlyForSomebodyWhoFollowsIt) {
  const std::string block = "x^2 + z = 3 + y\r\nx - z = 1\r\n";
  const struct {
    const char* Road;
    std::function<void()> Prepare;
    std::function<void()> Run;
  } roads[] = {
      {"Solve", [&] { editor.SetText(block + "y = 1"); }, [&] { commands.Solve1Click(); }},
      {"Solve Table", [&] { TableOver(block, "y", "x"); }, [&] { commands.SolveTable1Click(); }},
      {"a table's own Run", [&] { TableOver(block, "y", "x"); }, [&] { RunSolveTable(); }},
      {"Min/Max",
       [&] {
         editor.SetText("y = (x-1)^2 + z\r\nz^2 + w = 3\r\nz - w = 1");
         platform.alertAnswers = {kResultYes};  // "Set bounds?"
       },
       [&] { commands.MinMax1Click(); }},
      {"Min/Max Table", [&] { TableOver("y = (x-c)^2 + z\r\nz^2 + w = 3\r\nz - w = 1", "c", "y"); },
       [&] { commands.MinMaxTable1Click(); }},
      {"Uncertainty Propagation", [&] { editor.SetText("x = 2\r\ny^2 + w = 5 + x\r\ny - w = 1"); },
       [&] { commands.UncertaintyPropagation1Click(); }},
      {"Uncertainty Propagation Table", [&] { TableOver("y^2 + w = 5 + x\r\ny - w = 1", "x", "y"); },
       [&] { commands.UncertaintyPropagationTable1Click(); }},
  };
  const struct {
    const char* Who;
    bool Hidden;
    bool Played;
  } modes[] = {{"a person at the window", false, false}, {"started hidden", true, false}, {"played", false, true}};
  for (const auto& mode : modes) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(road.Road) + ", " + mode.Who);
      road.Prepare();
      CoreState.HiddenMode = mode.Hidden;
      CoreState.PlayingMacroFile = mode.Played;
      progress = RecordingProgress{};
      uncertainty.set = false;
      road.Run();
      CoreState.HiddenMode = false;
      CoreState.PlayingMacroFile = false;
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
      if (mode.Hidden || mode.Played) {
        EXPECT_EQ(progress.opened, 0);
        EXPECT_EQ(progress.presented, 0);
      } else {
        EXPECT_GE(progress.opened, 1);
        EXPECT_GE(progress.presented, progress.opened) << "a display opened and never drawn";
      }
    }
  }
}

// The final display's "Maximum residual" is the largest relative residual
// of the solution shown, the figure the Residuals window lists, as during
// the iterations. The first equation's terms are 7E12: the solve stops by
// the relative tolerance with an absolute residual far above it, and the
// box once showed that one. x^2 + x = 7.3 gives x = (sqrt(30.2) - 1)/2 =
// 2.2477... (by hand).
TEST_F(ProgressDisplayTest, TheFinalDisplayShowsTheLargestRelativeResidual) {
  editor.SetText("x^2*1E12 + y*1E12 = 7E12\r\nx - y = 0.3");
  commands.Solve1Click();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(ValueOf("x")), (std::sqrt(30.2) - 1) / 2, 1E-6);
  ASSERT_TRUE(progress.finalFigures.Final) << "no final display";
  const long double shown = std::stold(progress.finalFigures.Residual);
  // The solution converged to the tolerance: so is the figure shown.
  EXPECT_LE(std::fabs(shown), ModelState.StopCriteria.RelativeResidualTolerance) << progress.finalFigures.Residual;
  long double largest = 0;
  long double absolute = 0;
  for (const TEquationRecord* e = ModelState.MainProgramUnit->FirstEquation; e != nullptr; e = e->Next) {
    if (std::fabs(e->RelativeResidual) > std::fabs(largest)) largest = e->RelativeResidual;
    absolute = std::max(absolute, std::fabs(e->Residual));
  }
  // The document tells the two apart: its absolute residual is above the
  // tolerance.
  EXPECT_GT(absolute, ModelState.StopCriteria.RelativeResidualTolerance);
  EXPECT_NEAR(double(shown), double(largest), std::fabs(double(largest)) * 1E-3);
}

}  // namespace
}  // namespace voq
