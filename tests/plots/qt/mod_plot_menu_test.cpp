// Plots > Modify Plot in the program: the dialog comes up over the shown
// plot, OK records its macro line and marks the document changed, and
// deleting every curve disposes the plot, closing the Plot window with the
// last one.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "model/document_settings.h"
#include "model/model_state.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/mod_plot_dlg.h"
#include "plots/qt/plot_form.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/plot_windows_fixture.h"
#include "shell/qt_app.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class ModifyPlotMenuTest : public testing::PlotWindowsTest {
 protected:
  ModifyPlotMenuTest() : PlotWindowsTest("voq_modifyplot", {1000, 700}) {}
  void SetUp() override {
    PlotWindowsTest::SetUp();
    ResetPlotsState();
    // Two plots, so that the first one disposed leaves the window something to show and only the
    // second closes it.
    for (int p = 0; p < 2; ++p) {
      TPlotRecord* r = AddSamplePlot();
      ASSERT_NE(r, nullptr);
    }
    PlotsState.CurrentPlotNumber = 2;
    plots_->ShowPlotWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return plots_->Form()->isVisible(); }, 5000));
  }
  // The action is registered before the trigger because the trigger does not return while the
  // modal dialog is open. The result tells whether the dialog came up at all; without it, the
  // checks inside act could be skipped unnoticed.
  bool RunDialog(std::function<void(TModPlot*)> act) {
    bool seen = false;
    testing::ActOnNextDialog("TModPlot", [&](QDialog* d) {
      seen = true;
      act(static_cast<TModPlot*>(d));
    });
    window_->Action("ModifyPlot1")->trigger();
    return seen;
  }
};

TEST_F(ModifyPlotMenuTest, OkRecordsTheMacroLineAndMarksTheDocument) {
  ModelState.DocumentSettings.UnitSystem = 1;  // English: the frame in inches
  TablesState.MacroRecording = true;
  // Marked last, just before the dialog, so that the changed flag checked afterwards can only come
  // from OK and not from the setup.
  MarkDocumentUnchanged();
  ASSERT_TRUE(RunDialog([](TModPlot* d) {
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Modify Plot 2: "))) << d->windowTitle().toStdString();
    EXPECT_EQ(d->PlotListBox()->count(), 1);
    QTest::mouseClick(d->OKBtn(), Qt::LeftButton);
  }));
  EXPECT_NE(TablesState.MacroText.find("ModifyPlot 2 Width=6.00 in Height=4.00 in"), std::string::npos)
      << TablesState.MacroText;
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_TRUE(PlotsState.PlotWorkingCopy.UndoEnabled()) << "Undo in the Plot window reverts the dialog";
  // In SI units the same frame is given in centimetres.
  ModelState.DocumentSettings.UnitSystem = 0;
  // Cleared so that the search below sees only what the second run recorded.
  TablesState.MacroText.clear();
  ASSERT_TRUE(RunDialog([](TModPlot* d) { QTest::mouseClick(d->OKBtn(), Qt::LeftButton); }));
  // The same frame converted: 6.00 x 2.54 = 15.24 and 4.00 x 2.54 = 10.16, given with one decimal
  // as 15.2 and 10.2.
  EXPECT_NE(TablesState.MacroText.find("ModifyPlot 2 Width=15.2 cm Height=10.2 cm"), std::string::npos)
      << TablesState.MacroText;
}

TEST_F(ModifyPlotMenuTest, DeletingEveryCurveDisposesThePlotAndTheLastClosesTheWindow) {
  const auto deleteAll = [](TModPlot* d) {
    d->PlotListBox()->selectAll();
    QTest::mouseClick(d->DeleteBtn(), Qt::LeftButton);
    EXPECT_EQ(d->PlotListBox()->count(), 0);
    QTest::mouseClick(d->OKBtn(), Qt::LeftButton);
  };
  // Recording is on, so the missing ModifyPlot line at the end means something: OK on an emptied
  // plot disposes it without recording.
  TablesState.MacroRecording = true;
  ASSERT_TRUE(RunDialog(deleteAll));
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_TRUE(plots_->Form()->isVisible());
  // The first run removed plot 2; this one works on the plot that is left, and with it the list
  // becomes empty.
  ASSERT_TRUE(RunDialog(deleteAll));
  EXPECT_TRUE(PlotsState.PlotList.empty());
  // Waits instead of checking at once, so the window may also close later, from the event loop.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !plots_->Form()->isVisible(); }, 5000));
  EXPECT_EQ(TablesState.MacroText.find("ModifyPlot"), std::string::npos) << "no macro line for a disposed plot";
}

}  // namespace
}  // namespace voq
