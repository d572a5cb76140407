// The window halves' state records across the engine reset, one row each,
// beside the engine's own rows (tests/session/engine_state_test.cpp). The
// shell's record is made fresh but for its child windows and seams; every
// other one lives for the process (the windows Qt owns, the hooks the
// program's windows install once, the pictures already played, the switches
// tests set), and a reset that touched one would lose what the program
// cannot make again. Each row changes every member, runs the engine reset
// and compares the record with what the reset must leave, worked out from a
// default record, never from what the reset left.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColorDialog>
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/program_flags.h"
#include "diagram/diagram_items.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_view_state.h"
#include "diagram/qt/rich_edit.h"
#include "platform/qt/qt_platform_state.h"
#include "plots/qt/plot_view_state.h"
#include "qt_app.h"
#include "qtbase/qtbase_state.h"
#include "record_members.h"
#include "results/results_state.h"
#include "session/engine.h"
#include "shell/shell_state.h"
#include "tables/qt/table_view_state.h"
#include "view3d/qt/view3d_view_state.h"

namespace voq {
namespace {

using testing::MemberCount;

// Each record's members, counted from its type, as the rows below change
// them: a member added later fails here until its row changes it too.
static_assert(MemberCount<TQtBaseState>() == 2);
static_assert(MemberCount<TQtPlatformState>() == 4);
static_assert(MemberCount<TDiagramViewState>() == 6);
static_assert(MemberCount<TPlotViewState>() == 3);
static_assert(MemberCount<TTableViewState>() == 3);
static_assert(MemberCount<TView3dViewState>() == 1);
static_assert(MemberCount<TResultsState>() == 1);

// Never called or followed: the records only keep the addresses.
template <class T>
T* Fake(void* place) {
  return reinterpret_cast<T*>(place);
}

// The hooks of the table windows' record compared as its windows see them:
// which function pointer, which hooks set.
struct TTableViewHooks {
  void (*DialogOpenChanged)(bool) = nullptr;
  bool InsertVariables = false;
  bool AfterTableChange = false;
  bool operator==(const TTableViewHooks&) const = default;
};
TTableViewHooks HooksOf(const TTableViewState& state) {
  return {state.DialogOpenChanged, static_cast<bool>(state.InsertVariables),
          static_cast<bool>(state.AfterTableChange)};
}

class WindowRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureApplication(); }
  // The records are the whole test program's: each goes back to what the
  // program had when the test began.
  void TearDown() override {
    QtBaseState = qtBase;
    QtPlatformState = qtPlatform;
    DiagramViewState = diagramView;
    PlotViewState = plotView;
    TableViewState = tableView;
    View3dViewState = view3dView;
    ResultsState = results;
    ShellState.WindowList = shellWindows;
    ShellState.Seams = shellSeams;
  }
  const TQtBaseState qtBase = QtBaseState;
  const TQtPlatformState qtPlatform = QtPlatformState;
  const TDiagramViewState diagramView = DiagramViewState;
  const TPlotViewState plotView = PlotViewState;
  const TTableViewState tableView = TableViewState;
  const TView3dViewState view3dView = View3dViewState;
  const TResultsState results = ResultsState;
  const std::vector<TGForm*> shellWindows = ShellState.WindowList;
  const TShellSeams shellSeams = ShellState.Seams;
};

// The records that live for the process: every member changed, then the
// reset; each record is as it was changed.
TEST_F(WindowRecordsTest, TheResetKeepsTheRecordsThatLiveForTheProcess) {
  QColorDialog colorDialog;
  QObject helpKeyFilter;
  QObject boxWaitWatch;
  TDiagramForm diagramForm(nullptr, false);
  TmyRichEdit richControl(diagramForm, std::make_shared<TDiagramRichText>());

  QtBaseState.ColorDialog = &colorDialog;
  // Another list than the program's, so that the seam differs from what the
  // program installed.
  QtBaseState.Seams.CustomColors = {[] { return std::vector<std::string>{"ColorA=123456"}; },
                                     [](std::vector<std::string>) {}};
  QtPlatformState.HelpKeyFilter = &helpKeyFilter;
  QtPlatformState.BoxWaitWatch = &boxWaitWatch;
  QtPlatformState.KeptMetafiles.push_front(TKeptMetafile{{1, 2, 3}, QByteArray("<svg/>")});
  QtPlatformState.FontSubstitutionsInstalled = !QtPlatformState.FontSubstitutionsInstalled;
  DiagramViewState.TheDiagramForm = &diagramForm;
  DiagramViewState.RichForms.push_back(&diagramForm);
  DiagramViewState.RichControls.push_back(&richControl);
  DiagramViewState.RichPopupControl = &richControl;
  DiagramViewState.RichEditInstalled = !DiagramViewState.RichEditInstalled;
  DiagramViewState.Seams.DiagramButtonDialogOpen = [](bool) {};
  DiagramViewState.Seams.Clipboard = Fake<PlotClipboard>(&DiagramViewState);
  PlotViewState.PlotForm = Fake<TPlotForm>(&PlotViewState);
  PlotViewState.NoOpenGLTold = !PlotViewState.NoOpenGLTold;
  PlotViewState.Seams.DialogOpenChanged = [](bool) {};
  TableViewState.DialogOpenChanged = [](bool) {};
  TableViewState.InsertVariables = [](int32_t) {};
  TableViewState.AfterTableChange = [] {};
  View3dViewState.ForceContextFailure = !View3dViewState.ForceContextFailure;
  // A plain function: a hook compares by the function it holds.
  ResultsState.Seams.RunVarInfoDialog = +[](QWidget*) { return true; };

  const TQtBaseState qtBaseChanged = QtBaseState;
  const TQtPlatformState qtPlatformChanged = QtPlatformState;
  const TDiagramViewState diagramViewChanged = DiagramViewState;
  const TPlotViewState plotViewChanged = PlotViewState;
  const TTableViewHooks tableViewChanged = HooksOf(TableViewState);
  const TView3dViewState view3dViewChanged = View3dViewState;
  const TResultsState resultsChanged = ResultsState;
  // Every member is changed from the program's own.
  EXPECT_FALSE(qtBaseChanged.ColorDialog == qtBase.ColorDialog);
  EXPECT_FALSE(qtBaseChanged.Seams == qtBase.Seams);
  EXPECT_FALSE(qtPlatformChanged.HelpKeyFilter == qtPlatform.HelpKeyFilter);
  EXPECT_FALSE(qtPlatformChanged.BoxWaitWatch == qtPlatform.BoxWaitWatch);
  EXPECT_FALSE(qtPlatformChanged.KeptMetafiles == qtPlatform.KeptMetafiles);
  EXPECT_FALSE(diagramViewChanged.TheDiagramForm == diagramView.TheDiagramForm);
  EXPECT_FALSE(diagramViewChanged.RichForms == diagramView.RichForms);
  EXPECT_FALSE(diagramViewChanged.RichControls == diagramView.RichControls);
  EXPECT_FALSE(diagramViewChanged.RichPopupControl == diagramView.RichPopupControl);
  EXPECT_FALSE(diagramViewChanged.Seams == diagramView.Seams);
  EXPECT_FALSE(plotViewChanged.PlotForm == plotView.PlotForm);
  EXPECT_FALSE(plotViewChanged.Seams == plotView.Seams);
  EXPECT_FALSE(tableViewChanged == HooksOf(tableView));
  EXPECT_FALSE(resultsChanged == results);

  ResetEngineState();

  EXPECT_TRUE(QtBaseState == qtBaseChanged);
  EXPECT_TRUE(QtPlatformState == qtPlatformChanged);
  EXPECT_TRUE(DiagramViewState == diagramViewChanged);
  EXPECT_TRUE(PlotViewState == plotViewChanged);
  EXPECT_TRUE(HooksOf(TableViewState) == tableViewChanged);
  EXPECT_TRUE(View3dViewState == view3dViewChanged);
  EXPECT_TRUE(ResultsState == resultsChanged);
}

// The shell's record: a fresh one but for the child windows the main
// window made and the seams its windows installed, with the fatal-exit
// hooks back to the handler's own.
TEST_F(WindowRecordsTest, TheResetMakesTheShellsRecordFreshButForItsWindows) {
  ShellState.StartupMacroFile = "/runs/batch.vmf";
  ShellState.InstanceTitle = "VOQ(3)";
  ShellState.DistributableFileIndex = 2;
  ShellState.DirectorySettings = {"/a", "/b", "/c"};
  ShellState.KeyDialogOpen = true;
  ShellState.DialogOpen = true;
  ShellState.ConstantDlgGeometry.Saved = true;
  ShellState.WindowList[kPlotWindow] = Fake<TGForm>(&ShellState);
  ShellState.PreviewZoomFactor = 1.5;
  ShellState.DistributableHelpLauncher = Fake<HelpLauncher>(&ShellState);
  ShellState.StartupDone = true;
  ShellState.StopCritPage = 1;
  ShellState.WebPageAddress = "https://example.org";
  ShellState.DataIcons.Read["open"] = QPixmap(4, 4);
  ShellState.Seams.LatexReportLauncher = Fake<HelpLauncher>(&ShellState.Seams);
  ShellState.Seams.FatalExit.EndProcess = [](int) {};

  TShellState expected;
  expected.WindowList = ShellState.WindowList;
  expected.Seams = ShellState.Seams;
  expected.Seams.FatalExit = TFatalExitHooks{};
  ASSERT_FALSE(ShellState == expected);

  ResetEngineState();

  EXPECT_TRUE(ShellState == expected);
}

}  // namespace
}  // namespace voq
