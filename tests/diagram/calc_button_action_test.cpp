// The Calculate button's actions: which command runs, which table tabs are
// solved and with which flags.
#include "diagram/calc_button_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "session/solve_after_compile.h"

namespace voq {
namespace {

// Records every call as a word, with the flags a solve sees.
class FakeHost : public CalcButtonHost {
 public:
  std::vector<std::string> calls;
  int32_t tabs = 3;
  // When false, a table action goes to SolveTable even if confirmations are to be skipped.
  bool tableWindow = true;
  bool commitOk = true;
  // Tabs count from 1, so once a tab has been selected the default 0 fails none.
  int32_t failOnTab = 0;  // the tab whose runs leave an error
  int32_t shownTab = 0;

  // The flag is written into the word during the call because CalcButtonAction has cleared it
  // again by the time the test could look.
  void Solve() override { calls.push_back(CoreState.SolveFromDiagram ? "Solve(skip)" : "Solve"); }
  void SolveTable() override { calls.push_back(CoreState.SolveFromDiagram ? "SolveTable(skip)" : "SolveTable"); }
  void MinMax() override { calls.push_back(CoreState.SolveFromDiagram ? "MinMax(skip)" : "MinMax"); }
  void MinMaxTable() override { calls.push_back("MinMaxTable"); }
  bool TableWindowExists() override { return tableWindow; }
  int32_t TableTabCount() override { return tabs; }
  // RunSelectedRuns takes no tab number, so the remembered tab is what names its word; a run
  // started before its tab was selected would show up under the wrong number.
  void SelectTableTab(int32_t tab) override { shownTab = tab; }
  bool CommitTableEdit() override { return commitOk; }
  void CloseFormattedEquations() override {}
  void RunSelectedRuns() override {
    std::string word = "runs" + std::to_string(shownTab);
    if (ModelState.MinMaxMode) word += "(minmax)";
    if (ModelState.UseDiagramInput) word += "(diagram)";
    calls.push_back(word);
    // Set after the word is recorded, so the failing tab still appears in the list: with failOnTab
    // 2 the calls are runs1 and runs2, and tab 3 is never run.
    if (shownTab == failOnTab) CoreState.CalcErrorCode = 1;
  }
  void RepaintTable() override {}
};

class CalcButtonActionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ClearCalcError();
    CoreState.SolveFromDiagram = false;
    ModelState.MinMaxMode = false;
    ModelState.UseDiagramInput = savedDiagramInput;
  }
  // Read when the fixture is built, before the test body changes the flag, so TearDown can put the
  // earlier value back.
  const bool savedDiagramInput = ModelState.UseDiagramInput;
};

TEST_F(CalcButtonActionTest, WhatEachSettingRuns) {
  struct Case {
    const char* name;
    int32_t action;
    // 0 runs every tab from 1 upwards, another number just that tab. 5 lies beyond the host's
    // three tabs and runs nothing.
    int32_t table;
    // Decides between two paths for a table action: true runs the tabs directly, provided the
    // table window exists, and false hands over to the host's SolveTable or MinMaxTable.
    bool skip;
    bool tableWindow;
    int32_t failOnTab;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"solve asks", kCalcSolve, 0, false, true, 0, {"Solve"}},
      {"solve skips", kCalcSolve, 0, true, true, 0, {"Solve(skip)"}},
      {"min/max skips", kCalcMinMax, 0, true, true, 0, {"MinMax(skip)"}},
      {"table 2 only", kCalcSolveTable, 2, true, true, 0, {"runs2(diagram)"}},
      {"every table in order", kCalcSolveTable, 0, true, true, 0,
       {"runs1(diagram)", "runs2(diagram)", "runs3(diagram)"}},
      {"stops at the tab with an error", kCalcSolveTable, 0, true, true, 2, {"runs1(diagram)", "runs2(diagram)"}},
      {"table beyond the tabs", kCalcSolveTable, 5, true, true, 0, {}},
      {"min/max table without diagram input", kCalcMinMaxTable, 0, true, true, 0,
       {"runs1(minmax)", "runs2(minmax)", "runs3(minmax)"}},
      {"table with confirmations: the dialog", kCalcSolveTable, 2, false, true, 0, {"SolveTable"}},
      {"no table window: the dialog", kCalcSolveTable, 0, true, false, 0, {"SolveTable"}},
      {"min/max table with confirmations", kCalcMinMaxTable, 1, false, true, 0, {"MinMaxTable"}},
      {"unknown action", 7, 0, true, true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.tableWindow = c.tableWindow;
    host.failOnTab = c.failOnTab;
    CoreState.CalcErrorCode = 99;  // a stale error is cleared first
    // Starts false so that "(diagram)" in a word can come only from the action itself, which sets
    // the flag for solving tables but not for min/max tables. The check after the call shows that
    // it was put back.
    ModelState.UseDiagramInput = false;
    CalcButtonAction(c.action, c.table, c.skip, host);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_FALSE(CoreState.SolveFromDiagram);  // never left set for the next command
    EXPECT_FALSE(ModelState.UseDiagramInput);
    ClearCalcError();
  }
}

// The same settings with an accepted edit would run tabs 1 to 3. The edit is committed before the
// first run, so a refusal leaves the call list empty.
TEST_F(CalcButtonActionTest, RefusedCellEditSolvesNothing) {
  FakeHost host;
  host.commitOk = false;
  CalcButtonAction(kCalcSolveTable, 0, true, host);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace voq
