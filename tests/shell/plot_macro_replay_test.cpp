// A plot made through the Plot Setup dialog while recording, and the same
// plot made again by running the recorded line: the curve records and the
// axes blocks are equal byte for byte, and the two plots look the same.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_window.h"
#include "macros/qt/macro_form.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "plotcalc/qt/contour_setup_dlg.h"
#include "plotcalc/qt/plot_setup_dlg.h"
#include "plots/plot_records.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "qt_app.h"
#include "session/compile_driver.h"
#include "shell/macro_host_shell.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class PlotMacroReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_plotreplay");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->resize(900, 640);
    window_->show();
    tables_ = std::make_unique<TTableWindows>(*window_);
    SetDocumentWindows(tables_.get());
    plots_ = std::make_unique<TPlotWindows>(*window_);
    host_ = new TShellMacroHost(*window_);
  }
  void TearDown() override {
    delete MacrosState.MacroWindow;
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    delete host_;
    plots_.reset();
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    ResetPlotsState();
    std::filesystem::remove_all(dir_);
  }
  // The Parametric table of T = 1..10 and P = T^2 / 4 (by hand), one run a row.
  void Table() {
    Equations().SetText("P = T^2/4");
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    TablesState.ParametricColumnOrder = {0, FindVariable("T"), FindVariable("P")};
    ModelState.CurrentProgramUnit = saved;
    TablesState.TableRowCounts[1] = 10;
    TablesState.TableColumnCounts[1] = 2;
    TTableForm* f = CreateTableForm(kParametricTableKind);
    f->TableName = "Table 1";
    f->MultipleTableRefresh();
    f->TabIndex = 0;
    LanguageState.FirstRun = 1;
    TablesState.LastRun = 10;
    for (int32_t r = 1; r <= 10; ++r) {
      f->SetmyCell(0, 1, Extended(r), r, 1, 1);
      f->SetmyCell(0, 1, Extended(r) * r / 4, r, 2, 0);
    }
  }
  static std::vector<std::string> MacroLines() {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = TablesState.MacroText.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(TablesState.MacroText.substr(start, end - start));
    return lines;
  }
  static std::vector<uint8_t> CurveBytes(int32_t plot) {
    std::vector<uint8_t> bytes(kPlotLineRecordSize);
    PackPlotLineRecord(*PlotsState.PlotList[size_t(plot - 1)]->Axes.FirstCurve, bytes.data());
    return bytes;
  }
  static std::vector<uint8_t> AxesBytes(int32_t plot) {
    std::vector<uint8_t> bytes(kPlotAxesRecordSize);
    PackPlotAxesRecord(PlotsState.PlotList[size_t(plot - 1)]->Axes, bytes.data());
    return bytes;
  }
  // The plot area of plot n as the Plot window draws it.
  QImage PlotPicture(int32_t n) {
    TPlotForm* form = plots_->Form();
    form->PlotTabControl()->setCurrentIndex(n - 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlotsState.PlotWorkingCopy.ShownPlotNumber == n; }, 5000));
    form->SInvalidate();
    // Under load the view's scroll bars may still come or go after the tab
    // switch; grab only once the viewport has kept its size a while.
    QSize last;
    int steady = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QSize size = form->View()->viewport()->size();
          steady = size == last ? steady + 1 : 0;
          last = size;
          return steady >= 5;
        },
        5000));
    QImage image;
    QTest::qWait(50);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          image = form->View()->viewport()->grab().toImage();
          return !image.isNull();
        },
        5000));
    return image;
  }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TPlotWindows> plots_;
  TShellMacroHost* host_ = nullptr;
};

TEST_F(PlotMacroReplayTest, RecordedNewPlotLineRebuildsTheDialogsPlot) {
  Table();
  window_->Action("ParametricTable1")->trigger();
  // A first plot, so that both compared plots are made with the Plot
  // window's tab strip in place (a new frame is placed below it).
  const auto makeByDialog = [this] {
    testing::ActOnNextDialog("TPlotSetup", [](QDialog* d) {
      auto* dialog = static_cast<TPlotSetup*>(d);
      QListWidget* y = dialog->ListBoxY();
      QTest::mouseClick(y->viewport(), Qt::LeftButton, {}, y->visualItemRect(y->item(1)).center());
      dialog->SymbolBox()->setCurrentIndex(2);
      dialog->ColorBox()->setCurrentIndex(2);  // red
      dialog->OKBtnClick();
    });
    window_->Action("NewPlotWindow1")->trigger();
  };
  makeByDialog();
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  makeByDialog();
  TablesState.MacroRecording = false;
  ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  const std::vector<std::string> lines = MacroLines();
  ASSERT_EQ(lines.size(), 1u) << TablesState.MacroText;
  EXPECT_EQ(lines[0], "NewPlot  Table=PAR1  X=T  Y=P  Rows=1..10  Line=1  Symbol=2  Color=2");

  CoreState.CalcErrorCode = 0;
  bool handled = false;
  ExecuteMacroCommand(lines[0], handled, true);
  ASSERT_TRUE(handled);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  ASSERT_EQ(PlotsState.PlotList.size(), 3u);
  EXPECT_EQ(plots_->Form()->PlotTabControl()->count(), 3) << "the tabs follow the new plot";

  plots_->ShowPlotWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return plots_->Form()->isVisible(); }, 5000));
  const QImage dialogMade = PlotPicture(2);
  const QImage macroMade = PlotPicture(3);
  // Showing plot 1 writes the window's state back into both.
  PlotPicture(1);
  EXPECT_EQ(CurveBytes(3), CurveBytes(2));
  EXPECT_EQ(AxesBytes(3), AxesBytes(2));
  const TPlotLineRecord& a = *PlotsState.PlotList[1]->Axes.FirstCurve;
  const TPlotLineRecord& b = *PlotsState.PlotList[2]->Axes.FirstCurve;
  EXPECT_EQ(b.XValues, a.XValues);
  EXPECT_EQ(b.YValues, a.YValues);
  // P = T^2/4 reaches 25 at T = 10 (by hand).
  EXPECT_EQ(b.YValues.back(), 25);

  testing::SaveTestPicture(dialogMade, "plot_macro_replay_dialog.png");
  testing::SaveTestPicture(macroMade, "plot_macro_replay_macro.png");
  ASSERT_EQ(dialogMade.size(), macroMade.size());
  EXPECT_TRUE(dialogMade == macroMade) << "the two plots differ in their pixels";
  // The red curve is drawn: some pixel is pure red.
  int red = 0;
  for (int y = 0; y < macroMade.height(); ++y)
    for (int x = 0; x < macroMade.width(); ++x)
      if (macroMade.pixelColor(x, y) == QColor(255, 0, 0)) ++red;
  EXPECT_GT(red, 0);
}

// Played from the Macro window: the curve is drawn and the Plot window
// comes up on it; a line naming a plot that does not exist stops the run
// with a real message box, and the lines after it do not run.
TEST_F(PlotMacroReplayTest, MacroWindowRunDrawsThePlotAndStopsAtAMissingPlot) {
  Table();
  CoreState.ProgramDirectory = dir_;
  MacrosState.MacroFileName = dir_ + "/plots.vmf";
  CreateMacroWindow(*window_);
  ASSERT_NE(MacrosState.MacroWindow, nullptr);
  MacrosState.MacroWindow->SetLines({"NEWPLOT TABLE PAR1 X=T Y=P COLOR BLUE", "OVERLAYPLOT 5 TABLE PAR1 X=T Y=P",
                         "DELETEPLOT 1"});
  std::string shown;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  QTest::mouseClick(MacrosState.MacroWindow->PlayB(), Qt::LeftButton);
  EXPECT_EQ(shown, "Plot Window 5 does not currently exist.");
  ASSERT_EQ(PlotsState.PlotList.size(), 1u) << "DELETEPLOT 1 never ran";
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve->Color, 1);
  TPlotForm* form = plots_->Form();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000)) << "the Plot window comes up";
  EXPECT_EQ(form->PlotTabControl()->count(), 1);
  const QImage image = PlotPicture(1);
  testing::SaveTestPicture(image, "plot_macro_window_run.png");
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(0, 0, 255)) ++blue;
  EXPECT_GT(blue, 0) << "the blue curve is drawn";
}

// "NEWXYPLOT X" names no column: the real box shows the line to mend, not
// a column with an empty name, and the run stops there.
TEST_F(PlotMacroReplayTest, AnAxisWithoutANameShowsTheLine) {
  Table();
  CoreState.ProgramDirectory = dir_;
  MacrosState.MacroFileName = dir_ + "/noname.vmf";
  CreateMacroWindow(*window_);
  ASSERT_NE(MacrosState.MacroWindow, nullptr);
  MacrosState.MacroWindow->SetLines({"NEWXYPLOT X", "DELETEPLOT 1"});
  std::string shown;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  QTest::mouseClick(MacrosState.MacroWindow->PlayB(), Qt::LeftButton);
  EXPECT_EQ(shown, "Unrecognized plot option: NEWXYPLOT X.");
  EXPECT_EQ(PlotsState.PlotList.size(), 1u) << "DELETEPLOT 1 never ran";
}

// An X-Y-Z plot made through its dialog while recording, and the recorded
// NEWCONTOURPLOT line played from the Macro window: the line makes the same
// plot again (it stopped the run as "Unrecognized command"). A line naming a
// variable the table lacks stops the run with a real box, and the lines
// after it do not run.
TEST_F(PlotMacroReplayTest, RecordedXyzPlotLinePlaysBack) {
  // z = x^2 + y^2 over the 5 x 5 lattice x, y = 0..4 (x slowest).
  Equations().SetText("z = x^2 + y^2");
  ModelState.EquationsCompiled = false;
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  TablesState.ParametricColumnOrder = {0, FindVariable("x"), FindVariable("y"), FindVariable("z")};
  TablesState.TableRowCounts[1] = 25;
  TablesState.TableColumnCounts[1] = 3;
  TTableForm* f = CreateTableForm(kParametricTableKind);
  f->TableName = "Table 1";
  f->TabCaptions = {"Table 1"};
  f->TabIndex = 0;
  f->MultipleTableRefresh();
  LanguageState.FirstRun = 1;
  TablesState.LastRun = 25;
  for (int32_t r = 1; r <= 25; ++r) {
    const int32_t x = (r - 1) / 5;
    const int32_t y = (r - 1) % 5;
    f->SetmyCell(0, 1, x, r, 1, 1);
    f->SetmyCell(0, 1, y, r, 2, 1);
    f->SetmyCell(0, 1, x * x + y * y, r, 3, 0);
  }
  window_->Action("ParametricTable1")->trigger();
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  testing::ActOnNextDialog("TContourSetup", [](QDialog* d) { static_cast<TContourSetup*>(d)->OKBtnClick(); });
  window_->Action("ContourPlot1")->trigger();
  TablesState.MacroRecording = false;
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const std::vector<std::string> lines = MacroLines();
  ASSERT_EQ(lines.size(), 1u) << TablesState.MacroText;
  EXPECT_EQ(lines[0], "NEWCONTOURPLOT  TABLE=PAR0  X=x  Y=y  Z=z");

  CoreState.ProgramDirectory = dir_;
  MacrosState.MacroFileName = dir_ + "/xyz.vmf";
  CreateMacroWindow(*window_);
  ASSERT_NE(MacrosState.MacroWindow, nullptr);
  MacrosState.MacroWindow->SetLines({lines[0], "NEWCONTOURPLOT TABLE=PAR0 X=x Y=y Z=w", "DELETEPLOT 1"});
  std::string shown;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  QTest::mouseClick(MacrosState.MacroWindow->PlayB(), Qt::LeftButton);
  EXPECT_EQ(shown, "W is not in the Parametric table.");
  ASSERT_EQ(PlotsState.PlotList.size(), 2u) << "the recorded line made no plot, or DELETEPLOT 1 ran";
  PlotPicture(1);
  const QImage macroMade = PlotPicture(2);
  testing::SaveTestPicture(macroMade, "plot_macro_replay_xyz.png");
  int curves[2] = {0, 0};
  for (int p = 0; p < 2; ++p) {
    for (const TPlotLineRecord* c = PlotsState.PlotList[size_t(p)]->Axes.FirstCurve; c != nullptr; c = c->Next) {
      ++curves[p];
      EXPECT_EQ(c->CurveKind, 4) << "contour lines";
      EXPECT_EQ(c->XName, "x");
    }
  }
  EXPECT_GT(curves[0], 1);
  EXPECT_EQ(curves[1], curves[0]) << "the played line draws the dialog's contour lines";
}

}  // namespace
}  // namespace voq
