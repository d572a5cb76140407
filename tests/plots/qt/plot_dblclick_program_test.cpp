// A double click in the Plot window's frame, in the program with the real
// QtPlatform: the Modify Plot dialog comes up over the plot, and a new
// width given there carries the plot's text item along.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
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

class PlotDoubleClickProgramTest : public testing::PlotWindowsTest {
 protected:
  PlotDoubleClickProgramTest() : PlotWindowsTest("voq_plotdblclick", {1000, 700}) {}
  void SetUp() override {
    PlotWindowsTest::SetUp();
    ResetPlotsState();
    for (int p = 0; p < 2; ++p) {
      TPlotRecord* r = AddSamplePlot();
      ASSERT_NE(r, nullptr);
      auto t = std::make_unique<TPlotTextRecord>();
      t->Text = "note";
      t->TextSize = 12;
      t->TextRect = {312, 100, 340, 115};  // halfway across 60..564
      r->TextItems.push_back(std::move(t));
    }
    PlotsState.CurrentPlotNumber = 2;
    plots_->ShowPlotWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return plots_->Form()->isVisible(); }, 5000));
  }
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

TEST_F(PlotDoubleClickProgramTest, DoubleClickInTheFrameOpensModifyPlot) {
  ModelState.DocumentSettings.UnitSystem = 1;  // English: inches
  TPlotForm* form = plots_->Form();
  QWidget* viewport = form->View()->viewport();
  form->resize(700, 480);
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewport->height() > 300; }, 5000));
  bool seen = false;
  testing::ActOnNextDialog("TModPlot", [&](QDialog* d) {
    seen = true;
    auto* dialog = static_cast<TModPlot*>(d);
    // 6.00 in wide doubled: 12 x 0.875 x 96 = 1008 pixels.
    EXPECT_EQ(dialog->WidthE()->text(), "6.00");
    dialog->WidthE()->setText(QStringLiteral("12"));
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  ASSERT_TRUE(seen);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Right, 60 + 1008);
  // The item halfway across the old frame is halfway across the new one,
  // its size times sqrt(2): nearest(16.97) = 17.
  const TPlotTextRecord& t = *PlotsState.PlotWorkingCopy.Record()->TextItems[0];
  EXPECT_EQ(t.TextRect.Left, 60 + 504);
  EXPECT_EQ(t.TextSize, 17);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

}  // namespace
}  // namespace voq
