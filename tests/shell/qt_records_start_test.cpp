// Every test of the windows starts from the Qt side's records as the program
// has them when it starts, before its main window installs anything: the
// engine reset keeps those records for the process (the windows Qt owns,
// the seams the program installs once), so without this a test would pass on
// a seam an earlier test installed, and fail alone. The listener runs
// before each test, beside the engine reset of tests/test_main.cpp.
//
// The Qt platform's record (QtPlatformState) is left as it is: it holds no
// seam, only what belongs to the application object the tests share as the
// program has one (the F1 filter on it, the font substitutions given to it)
// and a cache of pictures that depends on nothing but their bytes.
#include <gtest/gtest.h>


// The windows the diagram record points at weakly, complete for QPointer.
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_view_state.h"
#include "diagram/qt/rich_edit.h"
#include "plots/qt/plot_view_state.h"
#include "qtbase/gform.h"
#include "qtbase/qtbase_state.h"
#include "results/results_state.h"
#include "shell/shell_state.h"
#include "tables/qt/table_view_state.h"
#include "view3d/qt/view3d_view_state.h"

namespace voq {
namespace {

// The records back to fresh ones; the shell's own record keeps the rest of
// its members for the engine reset, which makes them fresh anyway.
void ResetQtSideRecords() {
  QtBaseState = {};
  DiagramViewState = {};
  PlotViewState = {};
  TableViewState = {};
  View3dViewState = {};
  ResultsState = {};
  ShellState.WindowList = TShellState{}.WindowList;
  ShellState.Seams = {};
}

class QtRecordsStartListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& /*info*/) override { ResetQtSideRecords(); }
};

const bool kQtRecordsStartRegistered =
    (::testing::UnitTest::GetInstance()->listeners().Append(new QtRecordsStartListener), true);

// Whatever ran before, this test begins with no seam installed and no window
// named: in the binary's order many tests before it made the main window and
// its families, and a test that installs and does not take out again shows
// here at once.
TEST(QtRecordsStart, EachTestBeginsWithTheRecordsTheProgramStartsWith) {
  ASSERT_TRUE(kQtRecordsStartRegistered);
  EXPECT_TRUE(QtBaseState == TQtBaseState{});
  EXPECT_TRUE(DiagramViewState == TDiagramViewState{});
  EXPECT_TRUE(PlotViewState == TPlotViewState{});
  EXPECT_EQ(TableViewState.DialogOpenChanged, nullptr);
  EXPECT_FALSE(TableViewState.InsertVariables);
  EXPECT_FALSE(TableViewState.AfterTableChange);
  EXPECT_TRUE(View3dViewState == TView3dViewState{});
  EXPECT_TRUE(ResultsState == TResultsState{});
  EXPECT_TRUE(ShellState.WindowList == TShellState{}.WindowList);
  EXPECT_TRUE(ShellState.Seams == TShellSeams{});
}

}  // namespace
}  // namespace voq
