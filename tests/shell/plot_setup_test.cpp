// The Plot Setup dialog in the program: Plots > New Plot Window opens it
// over the Parametric table of y = x^2 (x = 1..10), proposes both scales,
// and OK makes the X-Y plot the Plot window shows; Cancel leaves no plot.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "core/program_flags.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "plotcalc/qt/plot_setup_dlg.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "language/export_after_run.h"
#include "qt_app.h"
#include "session/compile_driver.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class PlotSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_plotsetup");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->resize(900, 640);
    window_->show();
    tables_ = std::make_unique<TTableWindows>(*window_);
    SetDocumentWindows(tables_.get());
    plots_ = std::make_unique<TPlotWindows>(*window_);
  }
  void TearDown() override {
    plots_.reset();
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    ResetPlotsState();
    std::filesystem::remove_all(dir_);
  }
  // The Parametric table of "y = x^2" solved over x = 1..10.
  void SquaresTable() {
    Equations().SetText("y = x^2");
    EquationsCompiled = false;
    CheckOnlyMode = true;
    CompileEquations(false, false);
    CheckOnlyMode = false;
    TProgramUnitRecord* saved = CurrentProgramUnit;
    CurrentProgramUnit = MainProgramUnit;
    ParametricColumnOrder = {0, FindVariable("x"), FindVariable("y")};
    CurrentProgramUnit = saved;
    TableRowCounts[1] = 10;
    TableColumnCounts[1] = 2;
    TTableForm* f = CreateTableForm(kParametricTableKind);
    f->TabCaptions = {"Table 1"};
    f->TabIndex = 0;
    f->MultipleTableRefresh();
    FirstRun = 1;
    LastRun = 10;
    for (int32_t r = 1; r <= 10; ++r) {
      f->SetmyCell(0, 1, r, r, 1, 1);
      f->SetmyCell(0, 1, Extended(r) * r, r, 2, 0);
    }
  }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TPlotWindows> plots_;
};

TEST_F(PlotSetupTest, NewPlotWindowMakesTheXYPlotOfTwoColumns) {
  SquaresTable();
  window_->Action("ParametricTable1")->trigger();
  bool seen = false;
  std::string dialogPicture;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    auto* dialog = static_cast<TPlotSetup*>(d);
    seen = true;
    EXPECT_TRUE(DialogOpen);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Plot Setup"));
    EXPECT_EQ(dialog->TitleEdit()->text(), QStringLiteral("Plot 1"));
    ASSERT_EQ(dialog->ListBoxX()->count(), 2);
    EXPECT_EQ(dialog->ListBoxX()->item(0)->text(), QStringLiteral("x"));
    EXPECT_EQ(dialog->ListBoxX()->currentRow(), 0);
    EXPECT_EQ(dialog->SpinFirst()->value(), 1);
    EXPECT_EQ(dialog->SpinLast()->value(), 10);
    // X 1..10 in 9 intervals of 1: hand-computed from the rounding rules.
    EXPECT_EQ(dialog->MinXV()->text().toDouble(), 1.0);
    EXPECT_EQ(dialog->MaxXV()->text().toDouble(), 10.0);
    EXPECT_EQ(dialog->IntervalVX()->text().toDouble(), 1.0);
    EXPECT_FALSE(dialog->OKBtn()->isEnabled()) << "no Y column chosen yet";
    QListWidget* y = dialog->ListBoxY();
    QTest::mouseClick(y->viewport(), Qt::LeftButton, {}, y->visualItemRect(y->item(1)).center());
    EXPECT_TRUE(dialog->OKBtn()->isEnabled());
    // Y 0..100 in 5 intervals of 20.
    EXPECT_EQ(dialog->MinYV()->text().toDouble(), 0.0);
    EXPECT_EQ(dialog->MaxYV()->text().toDouble(), 100.0);
    EXPECT_EQ(dialog->IntervalVY()->text().toDouble(), 20.0);
    const QImage image = dialog->grab().toImage();
    // The OK button is drawn where it lies (not clipped off the dialog).
    EXPECT_TRUE(dialog->rect().contains(dialog->OKBtn()->geometry()));
    dialogPicture = testing::SaveTestPicture(image, "plot_setup_dlg.png");
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("NewPlotWindow1")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_FALSE(dialogPicture.empty());
  EXPECT_FALSE(DialogOpen);
  ASSERT_EQ(PlotList.size(), 1u);
  const TPlotLineRecord* c = PlotList[0]->Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->NPoints, 10);
  EXPECT_EQ(c->XName, "x");
  EXPECT_EQ(c->YName, "y");
  EXPECT_EQ(c->XIntervals, 9);
  EXPECT_EQ(c->YIntervals, 5);
  EXPECT_EQ(c->XMin, 1);
  EXPECT_EQ(c->YMax, 100);
  EXPECT_EQ(c->YValues[9], 100);
  ASSERT_GE(PlotList[0]->TextItems.size(), 2u) << "both axis titles";
  EXPECT_EQ(PlotList[0]->TextItems[0]->Text.find('x'), 0u);
  EXPECT_EQ(PlotList[0]->TextItems[1]->Text.find('y'), 0u);
  EXPECT_EQ(c->LineType, 1) << "a solid line";
  TPlotForm* form = plots_->Form();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), form);
  EXPECT_EQ(form->PlotTabControl()->count(), 1);
  // The curve's last point (10, 100) lies at the frame's top right corner:
  // the pixels around it hold the curve's colour, not only the background.
  QImage image;
  const QRect frame(PlotList[0]->FrameLeft, PlotList[0]->FrameTop,
                    PlotList[0]->FrameRight - PlotList[0]->FrameLeft,
                    PlotList[0]->FrameBottom - PlotList[0]->FrameTop);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = form->grab().toImage();
        const QPoint corner = form->View()->viewport()->mapTo(form, QPoint(frame.right(), frame.top()));
        int dark = 0;
        for (int dx = -4; dx <= 0; ++dx) {
          for (int dy = 0; dy <= 4; ++dy) {
            if (image.pixelColor(corner + QPoint(dx, dy)).lightness() < 128) ++dark;
          }
        }
        return dark > 0;
      },
      5000));
  EXPECT_FALSE(testing::SaveTestPicture(image, "plot_setup_xy_plot.png").empty());
}

TEST_F(PlotSetupTest, CancelLeavesNoPlot) {
  SquaresTable();
  window_->Action("ParametricTable1")->trigger();
  bool seen = false;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    seen = true;
    EXPECT_EQ(PlotList.size(), 1u) << "the new plot exists while the dialog is open";
    d->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
  });
  window_->Action("NewPlotWindow1")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(PlotList.empty());
  EXPECT_FALSE(plots_->Form()->isVisible());
}

TEST_F(PlotSetupTest, RefusedRunsAndIntervalKeepTheDialogOpen) {
  SquaresTable();
  bool seen = false;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    auto* dialog = static_cast<TPlotSetup*>(d);
    seen = true;
    QListWidget* y = dialog->ListBoxY();
    y->item(1)->setSelected(true);
    dialog->SpinLast()->setValue(3);
    dialog->SpinFirst()->setValue(5);
    dialog->OKBtnClick();  // last run before the first
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->SpinLast()->hasFocus(); }, 2000));
    dialog->SpinFirst()->setValue(1);
    dialog->SpinLast()->setValue(10);
    dialog->IntervalVX()->setText(QStringLiteral("9.5"));  // above max - min = 9
    dialog->OKBtnClick();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->IntervalVX()->hasFocus(); }, 2000));
    dialog->IntervalVX()->setText(QStringLiteral("9"));  // equal to max - min: accepted
    dialog->OKBtnClick();
  });
  window_->Action("NewPlotWindow1")->trigger();
  ASSERT_TRUE(seen);
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(PlotList[0]->Axes.FirstCurve->XIntervals, 1);
}

}  // namespace
}  // namespace voq
