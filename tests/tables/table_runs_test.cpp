#include "tables/table_runs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/message_ids.h"
#include "core/program_flags.h"
#include "language/language_state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/scripted_platform.h"
#include "solver/evaluator.h"
#include "solver/solver_state.h"
#include "table_fixture.h"
#include "tables/tables_state.h"
#include "test_watch.h"

namespace voq {
namespace {

class TableRunsTest : public testing::TableTest {
 protected:
  void TearDown() override {
    SetOpcodeHandler(kWarningOpcode, nullptr);
    TableTest::TearDown();
  }
  // A table over names whose column k has the entered values of values[k]
  // (a blank value leaves the cell to compute).
  TTableForm* Table(const std::vector<std::string>& names, const std::vector<std::vector<Extended>>& values) {
    const int32_t rows = int32_t(values.front().size());
    TTableForm* form = MakeParametric(names, rows);
    for (size_t k = 0; k < values.size(); ++k)
      for (int32_t r = 1; r <= rows; ++r)
        if (!IsBlank(values[k][size_t(r - 1)])) form->SetmyCell(0, 1, values[k][size_t(r - 1)], r, int32_t(k) + 1, 1);
    return form;
  }
  Extended Cell(int32_t column, int32_t row) {
    return FindColumn(TablesState.TableForms[1]->Columns, column)->Cell(row);
  }
  TVariableRecord* Var(const std::string& name) { return ModelState.MainProgramUnit->Variable(VariableIndex(name)); }

  static constexpr int32_t kWarningOpcode = 198;
  static constexpr Extended B = BlankValue;
};

// A warning in runs 2 and 5: WARNING(X) (compiled as "20 0 , X , #198")
// leaves a warning state in those runs and gives 0.
bool WarnInRunsTwoAndFive(TEvaluationState& s, int32_t) {
  s.Height -= 2;
  s.Values[s.Height] = 0;
  if (SolverState.CurrentRun == 2 || SolverState.CurrentRun == 5) CoreState.CalcErrorCode = -1;
  return true;
}

TEST_F(TableRunsTest, EnteredColumnDrivesTheComputedOneAndGuessesStay) {
  CompileOnly("y = 2*T");
  Var("y")->Guess = 7;
  Var("T")->Guess = 3;
  TablesState.UpdateGuesses = true;  // carries solutions from run to run only
  Table({"T", "y"}, {{10, 20, 30, 40, 50}, {B, B, B, B, B}});
  RunSolveTable();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  for (int32_t r = 1; r <= 5; ++r) {
    EXPECT_EQ(Cell(1, r), 10.0L * r);
    EXPECT_EQ(Cell(2, r), 20.0L * r) << r;
    EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 2)->Flag(r), 0);
  }
  EXPECT_EQ(Var("y")->Guess, 7);
  EXPECT_EQ(Var("T")->Guess, 3);
  EXPECT_EQ(SolverState.CurrentRun, 5);
}

// A table's own Run, where no command runs, is a command of its own: the
// Elapsed Time of 1 s ends runs that would take minutes (each a million
// passes of the interpreter) with the time limit's error, in a child the
// test kills at its own limit.
TEST_F(TableRunsTest, ItsOwnRunMeetsTheElapsedTime) {
  const testing::TWatchedRun run = testing::RunWithin(std::chrono::seconds(60), [&] {
    CompileOnly("FUNCTION Slow(a, n)\n  i := 0\n  REPEAT\n    i := i + 1\n  UNTIL (i > n)\n  Slow := a\nEND\n"
                "y = Slow(T, 1E6)");
    std::vector<Extended> T(3000);
    for (size_t r = 0; r < T.size(); ++r) T[r] = Extended(r + 1);
    Table({"T", "y"}, {T, std::vector<Extended>(T.size(), B)});
    ModelState.StopCriteria.MaxElapsedSeconds = 1;
    RunSolveTable();
    return "error " + std::to_string(CoreState.CalcErrorCode) + (CoreState.AbortRequested ? ", aborted" : "") +
           (CalculationDeadline() == kNoDeadline ? "" : ", deadline left");
  });
  EXPECT_FALSE(run.Outlived) << "still running at the test's limit of 60 s";
  EXPECT_EQ(run.Report, "error 50");
}

TEST_F(TableRunsTest, CoupledBlockSolvedInEveryRunAndReblockedWhenInputsChange) {
  // x + y = T, x - y = 1: x = (T + 1)/2, y = (T - 1)/2.
  CompileOnly("x + y = T\nx - y = 1");
  Table({"T", "x", "y"}, {{1, 3, 5, B, 9}, {B, B, B, 4, B}, {B, B, B, B, B}});
  RunSolveTable();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const Extended T[] = {1, 3, 5, 7, 9};
  for (int32_t r = 1; r <= 5; ++r) {
    EXPECT_NEAR(double(Cell(2, r)), double((T[r - 1] + 1) / 2), 1e-9) << r;
    EXPECT_NEAR(double(Cell(3, r)), double((T[r - 1] - 1) / 2), 1e-9) << r;
    EXPECT_NEAR(double(Cell(1, r)), double(T[r - 1]), 1e-9) << r;
  }
}

// The progress window of a table's runs: every run and every solve forces a
// redraw, but a redraw within 50 ms of the last is left out. Drawn at every
// run, the figures (and the event loop let run with them) cost the desktop
// program many times what a small run does. A clock that moves 1 ms at
// each reading (a few readings per run) draws a few times in all; one
// that moves 60 ms draws at every run at least.
TEST_F(TableRunsTest, ProgressIsRedrawnAtMostEvery50MsNotAtEveryRun) {
  struct CountingProgress : ProgressView {
    void Present(const TProgressFigures&) override { ++presented; }
    int presented = 0;
  };
  struct SteppingClock : ScriptedPlatform {
    int32_t TickCount() override { return ticks += step; }
    int32_t step = 0;
  };
  constexpr int32_t kRuns = 40;
  for (const int32_t step : {1, 60}) {
    SteppingClock clock;
    clock.step = step;
    ScopedPlatform scoped(clock);
    CountingProgress progress;
    SetProgressView(&progress);
    CompileOnly("x + y = T\nx - y = 1");
    Table({"T", "x", "y"}, {std::vector<Extended>(kRuns, 3), std::vector<Extended>(kRuns, B),
                            std::vector<Extended>(kRuns, B)});
    RunSolveTable();
    SetProgressView(nullptr);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << step;
    EXPECT_NEAR(double(Cell(2, kRuns)), 2.0, 1e-9) << step;
    if (step == 1) {
      EXPECT_LE(progress.presented, kRuns / 4) << clock.ticks << " ms";
    } else {
      EXPECT_GE(progress.presented, kRuns);
    }
  }
}

// The blocks keep their pivots from run to run: a run's first Newton step
// replays the last run's factorisation instead of searching again. A run
// must come out as it does alone, to the bit, and the kept memories go
// when the runs end. The model: one 3 x 3 block (a ring with a square in
// each equation), T spread so that the runs differ.
TEST_F(TableRunsTest, RunsAreSolvedAsAloneWhileTheBlocksKeepTheirPivots) {
  const std::string model = "3*a + b + 0.01*c^2 = T/10 + 1\n3*b + c + 0.01*a^2 = 1\n3*c + a + 0.01*b^2 = 2";
  const std::vector<Extended> T = {1, 50, 2, 80, 3, 400};
  TablesState.UpdateGuesses = false;
  std::vector<std::vector<Extended>> alone;
  for (Extended t : T) {
    CompileOnly(model);
    Table({"T", "a", "b", "c"}, {{t}, {B}, {B}, {B}});
    RunSolveTable();
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    alone.push_back({Cell(2, 1), Cell(3, 1), Cell(4, 1)});
  }
  CompileOnly(model);
  const std::vector<Extended> blanks(T.size(), B);
  Table({"T", "a", "b", "c"}, {T, blanks, blanks, blanks});
  RunSolveTable();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  for (size_t r = 0; r < T.size(); ++r) {
    for (int32_t c = 2; c <= 4; ++c) EXPECT_EQ(Cell(c, int32_t(r) + 1), alone[r][size_t(c - 2)]) << "run " << r + 1;
  }
  EXPECT_FALSE(SolverState.KeepBlockLuMemories);
  EXPECT_TRUE(SolverState.BlockLuMemories.empty());
}

TEST_F(TableRunsTest, VariableFixedInTheEquationsCannotBeEntered) {
  CompileOnly("x = 3\ny = x + T");
  Var("T")->Guess = 2;
  Table({"T", "x", "y"}, {{1, 2, 3}, {B, 5, B}, {B, B, B}});
  RunSolveTable();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSetInWorksheet);
  EXPECT_EQ(CoreState.MessageArgs[1], "Run 2: x");
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_EQ(platform.alerts.back().text,
            "Run 2: x is set to a value in the worksheet and cannot be reassigned in the parametric table.");
  // Run 1 was solved, run 2 stopped the table run.
  EXPECT_EQ(Cell(3, 1), 4);
  EXPECT_TRUE(IsBlank(Cell(3, 2)));
  EXPECT_TRUE(IsBlank(Cell(3, 3)));
  EXPECT_EQ(Var("T")->Guess, 2);
}

TEST_F(TableRunsTest, FailingSolveKeepsTheGuessesAndEarlierRuns) {
  // a and b are over-determined by the last three equations, c and d by
  // none: the block solve of every run fails.
  CompileOnly("a + b + c + d = T\na + b = 1\na - b = 2\na*b = 3");
  Var("a")->Guess = 4;
  Var("c")->Guess = 5;
  TablesState.UpdateGuesses = true;
  Table({"T", "a"}, {{1, 2}, {B, B}});
  SolveTableRuns();
  EXPECT_GT(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(IsBlank(Cell(2, 1)));
  EXPECT_EQ(Var("a")->Guess, 4);
  EXPECT_EQ(Var("c")->Guess, 5);
  EXPECT_TRUE(ModelState.MainProgramUnit->SavedGuesses.empty());
}

TEST_F(TableRunsTest, IntegralTableGetsOneTabPerRun) {
  CompileOnly("y = 2*T");
  Table({"T", "y"}, {{1, 2, 3}, {B, B, B}});
  TablesState.TableRowCounts[4] = 3;
  TablesState.TableColumnCounts[4] = 1;
  CreateTableForm(kIntegralTableKind);
  LanguageState.FirstRun = 2;
  SolveTableRuns();
  EXPECT_EQ(TablesState.TableForms[4]->TabCaptions, (std::vector<std::string>{"Run 2", "Run 3"}));
  EXPECT_EQ(TablesState.TableForms[4]->TabIndex, 1);
}

TEST_F(TableRunsTest, NonNumericCellIsAnIllegalEntry) {
  CompileOnly("y = 2*T");
  TTableForm* form = Table({"T", "y"}, {{1, 2, 3}, {B, B, B}});
  form->Columns->SetCell(3, std::nan(""));
  RunSolveTable();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgIllegalTableEntry);
  EXPECT_EQ(CoreState.MessageArgs[1], "3");
  EXPECT_EQ(CoreState.MessageArgs[2], "1");
  EXPECT_EQ(Cell(2, 2), 4);
}

TEST_F(TableRunsTest, WarnedRunsAreReportedTogether) {
  CoreState.ShowWarningMessages = true;
  CompileOnly("y = 2*T + WARNING(T)");
  SetOpcodeHandler(kWarningOpcode, WarnInRunsTwoAndFive);
  Table({"T", "y"}, {{1, 2, 3, 4, 5}, {B, B, B, B, B}});
  SolveTableRuns();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgRunWarnings);
  EXPECT_EQ(TablesState.WarnedRunsText, "2 5 ");
  EXPECT_EQ(CoreState.MessageArgs[1], "2 5 ");
  for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(Cell(2, r), 2.0L * r) << r;
}

TEST_F(TableRunsTest, StopOnWarningWritesTheWarnedRunAndStops) {
  CoreState.ShowWarningMessages = true;
  TablesState.StopOnWarning = true;
  CompileOnly("y = 2*T + WARNING(T)");
  SetOpcodeHandler(kWarningOpcode, WarnInRunsTwoAndFive);
  Table({"T", "y"}, {{1, 2, 3, 4, 5}, {B, B, B, B, B}});
  SolveTableRuns();
  EXPECT_EQ(CoreState.CalcErrorCode, 1);
  EXPECT_EQ(Cell(2, 2), 4);
  EXPECT_TRUE(IsBlank(Cell(2, 3)));
  EXPECT_EQ(SolverState.CurrentRun, 2);
}

TEST_F(TableRunsTest, ExportWritesOneLinePerRun) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("voq_table_export_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "runs.csv").string();
  CompileOnly("$EXPORT '" + file + "' T, y\ny = 2*T");
  Table({"T", "y"}, {{1, 2, 3, 4, 5}, {B, B, B, B, B}});
  RunSolveTable();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "1.00000000E+00,2.00000000E+00\r");
  EXPECT_EQ(lines[4], "5.00000000E+00,1.00000000E+01\r");
  std::filesystem::remove_all(dir);
}

// How run 3 of StopInRunThree's table ends; 0 lets every run finish.
struct TRunThreeStop {
  int32_t Code = 0;
  bool Abort = false;
  bool Fired = false;  // an error once, in the run's first evaluation; a warning in each
};
TRunThreeStop runThreeStop;

// WARNING(X) stands in for whatever ends run 3: a warning (negative code),
// an error, or Esc (the cancel with the abort flag the key sets).
bool StopInRunThree(TEvaluationState& s, int32_t) {
  s.Height -= 2;
  s.Values[s.Height] = 0;
  if (SolverState.CurrentRun == 3 && runThreeStop.Code != 0 && !runThreeStop.Fired) {
    runThreeStop.Fired = runThreeStop.Code > 0;
    CoreState.CalcErrorCode = runThreeStop.Code;
    if (runThreeStop.Abort) CoreState.AbortRequested = true;
  }
  return true;
}

// The export holds the runs the table kept and no other: a run cut off
// leaves its row blank, and its line would carry the values of an
// unfinished calculation. A run stopped on a warning is kept, row and line.
TEST_F(TableRunsTest, ExportHoldsOnlyTheRunsTheTableKept) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("voq_table_export_cut_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "runs.csv").string();
  const struct {
    const char* what;
    TRunThreeStop stop;
    bool stopOnWarning;
    size_t lines;
  } cases[] = {
      {"every run finishes", {0, false, false}, false, 5},
      {"the time limit in run 3", {kMsgTimeLimit, false, false}, false, 2},
      {"Esc in run 3", {kMsgCancelled, true, false}, false, 2},
      {"an error in run 3", {kMsgSingular, false, false}, false, 2},
      {"a warning stops run 3", {-1, false, false}, true, 3},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file);
    CoreState.CalcErrorCode = 0;
    CoreState.AbortRequested = false;
    CoreState.ShowWarningMessages = true;
    TablesState.StopOnWarning = c.stopOnWarning;
    runThreeStop = c.stop;
    CompileOnly("$EXPORT '" + file + "' T, y\ny = 2*T + WARNING(T)");
    SetOpcodeHandler(kWarningOpcode, StopInRunThree);
    Table({"T", "y"}, {{1, 2, 3, 4, 5}, {B, B, B, B, B}});
    SolveTableRuns();
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines.size(), c.lines) << c.what;
    for (size_t k = 0; k < lines.size(); ++k) {
      // Each line is its run's T and y = 2T, as the kept row shows them.
      const int32_t run = int32_t(k) + 1;
      EXPECT_EQ(Cell(2, run), 2.0L * run) << c.what;
      const std::string y = run * 2 >= 10 ? "1.00000000E+01" : std::to_string(run * 2) + ".00000000E+00";
      EXPECT_EQ(lines[k], std::to_string(run) + ".00000000E+00," + y + "\r") << c.what;
    }
    if (c.lines < 5) {
      EXPECT_TRUE(IsBlank(Cell(2, int32_t(c.lines) + 1))) << c.what;
    }
  }
  runThreeStop = {};
  CoreState.AbortRequested = false;
  std::filesystem::remove_all(dir);
}

TEST_F(TableRunsTest, UnbalancedRunNamesItsRun) {
  CompileOnly("y = 2*T");
  Table({"T", "y"}, {{1, B}, {B, B}});
  SolveTableRuns();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTableRunUnbalanced);
  EXPECT_EQ(CoreState.MessageText.rfind("Error in Run 2: ", 0), 0u) << CoreState.MessageText;
  EXPECT_EQ(Cell(2, 1), 2);
}

TEST_F(TableRunsTest, UnbalancedRunOffersTheDebugWindow) {
  CompileOnly("y = 2*T");
  Table({"T", "y"}, {{1, B}, {B, B}});
  platform.alertAnswers.push_back(kResultNo);
  RunSolveTable();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_FALSE(platform.alerts.empty());
  const RecordedAlert& alert = platform.alerts.back();
  EXPECT_EQ(alert.kind, kAlertErrorYesNo);
  EXPECT_EQ(alert.text.rfind("Error in Run 2: ", 0), 0u) << alert.text;
  EXPECT_NE(alert.text.find(" Show Debug information?"), std::string::npos) << alert.text;
}

TEST_F(TableRunsTest, MacroRecordsTheSolvedTable) {
  CompileOnly("y = 2*T");
  TTableForm* form = Table({"T", "y"}, {{1, 2, 3}, {B, B, B}});
  form->MultipleTableRefresh();
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  TSolveTableChoices choices = SolveTableDialogDefaults();
  choices.FirstRun = 1;
  choices.LastRun = 2;
  SolveTableWithChoices(choices);
  EXPECT_EQ(TablesState.MacroText, "SolveTable 'Table 1' Rows=1..2\r\n");
  EXPECT_EQ(Cell(2, 2), 4);
  EXPECT_TRUE(IsBlank(Cell(2, 3)));
}

// The question after a recorded run: a file name answered records
// "SaveTable" (appending when asked); Cancel or no recording record
// nothing.
TEST_F(TableRunsTest, RecordedRunAsksWhereTheResultsAreSaved) {
  struct Question : SaveTableResultsDialog {
    bool Execute(const std::string& caption, std::string& fileName, bool& append) override {
      captions.push_back(caption);
      fileName = name;
      append = appendIt;
      return answer;
    }
    std::vector<std::string> captions;
    std::string name = "C:\\out\\runs.txt";
    bool appendIt = false;
    bool answer = true;
  } question;
  SetSaveTableResultsDialog(&question);
  CompileOnly("y = 2*T");
  Table({"T", "y"}, {{1, 2}, {B, B}});
  TablesState.MacroText.clear();
  RunSolveTable();
  EXPECT_TRUE(question.captions.empty()) << "not recording";
  TablesState.MacroRecording = true;
  RunSolveTable();
  question.appendIt = true;
  RunSolveTable();
  question.answer = false;
  RunSolveTable();
  EXPECT_EQ(question.captions,
            (std::vector<std::string>(3, "Save Parametric Table Results in File")));
  EXPECT_EQ(TablesState.MacroText,
            "SaveTable 'Table 1' C:\\out\\runs.txt\r\nSaveTable 'Table 1' C:\\out\\runs.txt  /APPEND\r\n");
  TablesState.MacroRecording = false;
  SetSaveTableResultsDialog(nullptr);
}

TEST_F(TableRunsTest, NoRunsWhenTheRangeIsEmpty) {
  CompileOnly("y = 2*T");
  Table({"T", "y"}, {{1, 2}, {B, B}});
  LanguageState.FirstRun = 2;
  TablesState.LastRun = 1;
  SolveTableRuns();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(IsBlank(Cell(2, 1)));
  EXPECT_TRUE(IsBlank(Cell(2, 2)));
}

TEST_F(TableRunsTest, AllTablesAreSolvedOverTheirOwnRangesInTabOrder) {
  CompileOnly("y = 2*T");
  TTableForm* form = Table({"T", "y"}, {{1, 2, 3}, {B, B, B}});
  LanguageState.FirstRun = 2;
  TablesState.LastRun = 3;
  form->MultipleTableRefresh();
  // A second table of the same columns; its runs 1..2.
  form->MultipleTableSetup();
  form->TableName = "Table 2";
  form->SetmyCell(0, 1, 10, 1, 1, 1);
  form->SetmyCell(0, 1, 20, 2, 1, 1);
  LanguageState.FirstRun = 1;
  TablesState.LastRun = 2;
  form->MultipleTableRefresh();
  TSolveTableChoices choices = SolveTableDialogDefaults();
  EXPECT_EQ(choices.Table, 2);
  choices.Table = 0;
  SolveTableWithChoices(choices);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const TTableColumnRecord* first = (*TablesState.TableLists[1])[0]->Columns->Next;
  const TTableColumnRecord* second = (*TablesState.TableLists[1])[1]->Columns->Next;
  EXPECT_TRUE(IsBlank(first->Cell(1)));
  EXPECT_EQ(first->Cell(2), 4);
  EXPECT_EQ(first->Cell(3), 6);
  EXPECT_EQ(second->Cell(1), 20);
  EXPECT_EQ(second->Cell(2), 40);
  EXPECT_EQ(form->CurrentTable, 2);
}

TEST_F(TableRunsTest, DialogChoicesClampTheRunRange) {
  CompileOnly("y = 2*T");
  Table({"T", "y"}, {{1, 2, 3}, {B, B, B}});
  TSolveTableChoices choices = SolveTableDialogDefaults();
  EXPECT_EQ(choices.Table, 1);
  EXPECT_EQ(choices.LastRun, 3);
  choices.FirstRun = 2;
  choices.LastRun = 1;  // below the first: one run
  SolveTableWithChoices(choices);
  EXPECT_EQ(TablesState.LastRun, 2);
  EXPECT_TRUE(IsBlank(Cell(2, 1)));
  EXPECT_EQ(Cell(2, 2), 4);
  EXPECT_TRUE(IsBlank(Cell(2, 3)));
}

}  // namespace
}  // namespace voq
