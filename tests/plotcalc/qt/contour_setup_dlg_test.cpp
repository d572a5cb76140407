// The X-Y-Z Plot Setup dialog in the program: Plots > X-Y-Z Plot opens it
// over the Parametric table of z = x^2 + y^2 sampled on a 10 x 10 lattice
// (x, y = 0..9), proposes the axes, and OK makes contour lines or colour
// bands in the Plot window; refused choices keep it open with no plot left.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "core/program_flags.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "plotcalc/qt/contour_setup_dlg.h"
#include "plots/plot_list.h"
#include "plots/plot_contours.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_3d_view.h"
#include "plots/qt/plot_form.h"
#include "session/compile_driver.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "shell/plot_windows_fixture.h"
#include "shell/qt_app.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class ContourSetupTest : public testing::PlotWindowsTest {
 protected:
  ContourSetupTest() : PlotWindowsTest("voq_contoursetup", {1000, 700}) {}
  void SetUp() override {
    PlotWindowsTest::SetUp();
    SessionState.ContourPlotChoices = TContourPlotChoices{};
  }
  void TearDown() override {
    PlotWindowsTest::TearDown();
    SessionState.ContourPlotChoices = TContourPlotChoices{};
  }
  // The Parametric table of "z = x^2 + y^2" over the 100 runs of a 10 x 10
  // lattice, x = 0..9 slowest.
  void SquaresTable() {
    Equations().SetText("z = x^2 + y^2");
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    TablesState.ParametricColumnOrder = {0, FindVariable("x"), FindVariable("y"), FindVariable("z")};
    ModelState.CurrentProgramUnit = saved;
    TablesState.TableRowCounts[1] = 100;
    TablesState.TableColumnCounts[1] = 3;
    TTableForm* f = CreateTableForm(kParametricTableKind);
    f->TableName = "Table 1";
    f->TabCaptions = {"Table 1"};
    f->TabIndex = 0;
    f->MultipleTableRefresh();
    LanguageState.FirstRun = 1;
    TablesState.LastRun = 100;
    for (int32_t r = 1; r <= 100; ++r) {
      const int32_t x = (r - 1) / 10;
      const int32_t y = (r - 1) % 10;
      f->SetmyCell(0, 1, x, r, 1, 1);
      f->SetmyCell(0, 1, y, r, 2, 1);
      f->SetmyCell(0, 1, x * x + y * y, r, 3, 0);
    }
  }
  // Opens the dialog from the Plots menu and runs act in it.
  bool RunDialog(std::function<void(TContourSetup*)> act) {
    bool seen = false;
    testing::ActOnNextDialog("TContourSetup", [&](QDialog* d) {
      seen = true;
      act(static_cast<TContourSetup*>(d));
    });
    window_->Action("ContourPlot1")->trigger();
    return seen;
  }
  // Darker pixels within the plot frame as the Plot window shows it.
  int DarkPixelsInFrame(const QImage& image, const TPlotRecord& plot, TPlotForm* form) {
    const QPoint topLeft = form->View()->viewport()->mapTo(form, QPoint(plot.FrameLeft + 3, plot.FrameTop + 3));
    const QPoint bottomRight =
        form->View()->viewport()->mapTo(form, QPoint(plot.FrameRight - 3, plot.FrameBottom - 3));
    int dark = 0;
    for (int x = topLeft.x(); x < bottomRight.x(); x += 2) {
      for (int y = topLeft.y(); y < bottomRight.y(); y += 2) {
        if (image.valid(x, y) && image.pixelColor(x, y).lightness() < 160) ++dark;
      }
    }
    return dark;
  }
};

TEST_F(ContourSetupTest, ContourLinesOfThreeColumns) {
  SquaresTable();
  TablesState.MacroRecording = true;
  std::string dialogPicture;
  ASSERT_TRUE(RunDialog([&](TContourSetup* dialog) {
    EXPECT_TRUE(ShellState.DialogOpen);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("X-Y-Z Plot Setup"));
    EXPECT_EQ(dialog->property("HelpContext").toInt(), 227);
    EXPECT_EQ(dialog->TitleEdit()->text(), QStringLiteral("Plot 1"));
    EXPECT_EQ(dialog->TableKind(), 1);
    ASSERT_EQ(dialog->TableIDBox()->count(), 1);
    EXPECT_EQ(dialog->TableIDBox()->itemText(0), QStringLiteral("Table 1"));
    ASSERT_EQ(dialog->ListBoxX()->count(), 3);
    EXPECT_EQ(dialog->ListBoxZ()->item(2)->text(), QStringLiteral("z"));
    EXPECT_EQ(dialog->ListBoxX()->currentRow(), 0);
    EXPECT_EQ(dialog->ListBoxY()->currentRow(), 1);
    EXPECT_EQ(dialog->ListBoxZ()->currentRow(), 2);
    EXPECT_EQ(dialog->SpinFirst()->value(), 1);
    EXPECT_EQ(dialog->SpinLast()->value(), 100);
    EXPECT_EQ(dialog->ResolutionInd()->value(), 30);
    EXPECT_FALSE(dialog->ProgressPanel()->isVisible());
    // x 0..9 in 9 intervals; z 0..162 -> 0..200 by 100s, tightened to
    // 0..180 in 9 intervals of 20 (worked by hand from the scaling rules).
    EXPECT_EQ(dialog->MinXV()->text().toDouble(), 0.0);
    EXPECT_EQ(dialog->MaxXV()->text().toDouble(), 9.0);
    EXPECT_EQ(dialog->IntervalVX()->text().toDouble(), 1.0);
    EXPECT_EQ(dialog->MinZV()->text().toDouble(), 0.0);
    EXPECT_EQ(dialog->MaxZV()->text().toDouble(), 180.0);
    EXPECT_EQ(dialog->IntervalVZ()->text().toDouble(), 20.0);
    EXPECT_EQ(dialog->LegendBox()->text(), QStringLiteral("Label contours"));
    EXPECT_TRUE(dialog->OKBtn()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible() && dialog->OKBtn()->isVisible(); }, 5000));
    const QImage image = dialog->grab().toImage();
    EXPECT_TRUE(dialog->rect().contains(dialog->OKBtn()->geometry()));
    // The z list is drawn: its selected row is highlighted (not all white).
    const QRect zRow = dialog->ListBoxZ()->visualItemRect(dialog->ListBoxZ()->item(2));
    const QPoint zCentre = dialog->ListBoxZ()->viewport()->mapTo(dialog, zRow.center() + QPoint(20, 0));
    EXPECT_NE(image.pixelColor(zCentre), QColor(Qt::white));
    dialogPicture = testing::SaveTestPicture(image, "contour_setup_dlg.png");
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  }));
  EXPECT_FALSE(dialogPicture.empty());
  EXPECT_FALSE(ShellState.DialogOpen);
  EXPECT_NE(TablesState.MacroText.find("NEWCONTOURPLOT  TABLE=PAR0  X=x  Y=y  Z=z\r\n"), std::string::npos)
      << TablesState.MacroText;
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const TPlotRecord& plot = *PlotsState.PlotList[0];
  EXPECT_EQ(plot.PlotName, "Plot 1");
  int curves = 0;
  for (const TPlotLineRecord* c = plot.Axes.FirstCurve; c != nullptr; c = c->Next) {
    ++curves;
    EXPECT_EQ(c->CurveKind, 4);
    EXPECT_EQ(c->XName, "x");
  }
  // Levels 0, 20, ..., 180 over z = 0..162: 20 to 160 cross for sure; 0
  // may touch where the interpolant dips below the corner value.
  EXPECT_GE(curves, 8);
  EXPECT_LE(curves, 9);
  EXPECT_EQ(SessionState.ContourPlotChoices.Resolution, 30);
  TPlotForm* form = plots_->Form();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
  EXPECT_EQ(form->PlotTabControl()->count(), 1);
  // The session's first plot is framed where every later one is: the
  // preferences' top below the tab strip that its tab brought.
  EXPECT_EQ(plot.Axes.FrameRect.Top, ModelState.Preferences.PlotTop + form->PlotTabControl()->height());
  QImage image;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = form->grab().toImage();
        return DarkPixelsInFrame(image, plot, form) > 40;
      },
      5000));
  EXPECT_FALSE(testing::SaveTestPicture(image, "contour_lines_plot.png").empty());
}

// While a macro plays, an axis range follows the dialog's current source,
// not the list: x set to z's column takes z's range with no x item chosen,
// and a source the table lacks takes the variable's own place (x: the
// first column). Without a macro the list's item counts.
TEST_F(ContourSetupTest, APlayingMacroScalesTheCurrentSource) {
  SquaresTable();
  struct Playing {
    Playing() { CoreState.PlayingMacroFile = true; }
    ~Playing() { CoreState.PlayingMacroFile = false; }
  };
  const int32_t x = FindVariable("x");
  const int32_t z = FindVariable("z");
  ASSERT_TRUE(RunDialog([&](TContourSetup* dialog) {
    {
      Playing playing;
      dialog->ListBoxX()->setCurrentRow(-1);
      dialog->SetCurrentSource(1, z);
      // z = 0..162: 0 to 180 in steps of 20, as for the z axis by hand.
      EXPECT_EQ(dialog->MinXV()->text().toDouble(), 0.0);
      EXPECT_EQ(dialog->MaxXV()->text().toDouble(), 180.0);
      EXPECT_EQ(dialog->IntervalVX()->text().toDouble(), 20.0);
      dialog->SetCurrentSource(1, 999);
      EXPECT_EQ(dialog->MaxXV()->text().toDouble(), 9.0);
    }
    dialog->ListBoxX()->setCurrentRow(0);
    dialog->SetCurrentSource(1, z);
    EXPECT_EQ(dialog->CurrentSource(1), z);
    EXPECT_EQ(dialog->MaxXV()->text().toDouble(), 9.0) << "the list's x";
    EXPECT_NE(x, z);
    QTest::mouseClick(dialog->CancelBtn(), Qt::LeftButton);
  }));
}

TEST_F(ContourSetupTest, ColourBandsWithTheirLegend) {
  SquaresTable();
  ASSERT_TRUE(RunDialog([&](TContourSetup* dialog) {
    QTest::mouseClick(dialog->BandsB(), Qt::LeftButton, {}, QPoint(5, dialog->BandsB()->height() / 2));
    EXPECT_TRUE(dialog->BandsB()->isChecked());
    EXPECT_EQ(dialog->LegendBox()->text(), QStringLiteral("Include legend"));
    QTest::mouseClick(dialog->LinesB(), Qt::LeftButton, {}, QPoint(5, dialog->LinesB()->height() / 2));
    EXPECT_EQ(dialog->LegendBox()->text(), QStringLiteral("Label contours"));
    QTest::mouseClick(dialog->BandsB(), Qt::LeftButton, {}, QPoint(5, dialog->BandsB()->height() / 2));
    dialog->LegendBox()->setChecked(true);
    dialog->OKBtnClick();
  }));
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const TPlotRecord& plot = *PlotsState.PlotList[0];
  const TPlotLineRecord* c = plot.Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->CurveKind, 5);
  EXPECT_EQ(c->NPoints, 45 * 45 + 3) << "resolution 30 gives 44 cells";
  EXPECT_EQ(plot.Axes.BandLegend, 1);
  EXPECT_EQ(SessionState.ContourPlotChoices.Bands, 1);
  TPlotForm* form = plots_->Form();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
  // The legend's boxes stand 20 to 40 pixels right of the frame: coloured,
  // neither white nor grey.
  QImage image;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = form->grab().toImage();
        const QPoint p = form->View()->viewport()->mapTo(form, QPoint(plot.FrameRight + 30, plot.FrameTop + 10));
        const QColor colour = image.pixelColor(p);
        return image.valid(p) && colour.saturation() > 100;
      },
      5000));
  EXPECT_GT(DarkPixelsInFrame(image, plot, form), 100) << "the bands fill the frame";
  // The tool bar comes up beside the frame below the legend's boxes, not
  // over them.
  QWidget* bar = form->ToolBarPanel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
  const QRect legend(plot.FrameRight + 20, plot.FrameTop, 20,
                     BandLegendBottom(*c, plot.Axes.FrameRect.Top, plot.Axes.FrameRect.Bottom) - plot.FrameTop);
  const QPoint scroll(form->View()->horizontalScrollBar()->value(), form->View()->verticalScrollBar()->value());
  EXPECT_FALSE(bar->geometry().translated(scroll).intersects(legend));
  image = form->grab().toImage();
  EXPECT_FALSE(testing::SaveTestPicture(image, "contour_bands_plot.png").empty());
}

TEST_F(ContourSetupTest, RefusedChoicesKeepTheDialogOpenWithoutAPlot) {
  SquaresTable();
  std::string message;
  ASSERT_TRUE(RunDialog([&](TContourSetup* dialog) {
    // 2-D table data: a last column at the first is refused.
    QTest::mouseClick(dialog->TableRB(), Qt::LeftButton, {}, QPoint(5, dialog->TableRB()->height() / 2));
    EXPECT_TRUE(dialog->FirstCol2D()->isVisible());
    EXPECT_EQ(dialog->LastCol2D()->text(), QStringLiteral("3"));
    EXPECT_FALSE(dialog->ListBoxX()->isVisible());
    EXPECT_EQ(dialog->findChild<QGroupBox*>(QStringLiteral("GroupBox3"))->title(), QStringLiteral("Z-Axis"));
    // x and y number the columns and rows: 1..3 and 1..100.
    EXPECT_EQ(dialog->MaxXV()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog->MaxYV()->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog->IntervalVY()->text(), QStringLiteral("10"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->LastRow2D()->isVisible(); }, 5000));
    const QImage twoD = dialog->grab().toImage();
    EXPECT_TRUE(dialog->rect().contains(dialog->LastRow2D()->mapTo(dialog, dialog->LastRow2D()->rect().bottomRight())));
    EXPECT_FALSE(testing::SaveTestPicture(twoD, "contour_setup_2d.png").empty());
    dialog->FirstCol2D()->setText(QStringLiteral("2"));
    dialog->LastCol2D()->setText(QStringLiteral("2"));
    dialog->OKBtnClick();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(PlotsState.PlotList.empty()) << "no empty plot tab is left behind";
    EXPECT_EQ(PlotsState.CurrentPlotNumber, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->LastCol2D()->hasFocus(); }, 2000));
    dialog->LastCol2D()->setText(QStringLiteral("x"));
    dialog->OKBtnClick();
    EXPECT_TRUE(PlotsState.PlotList.empty());
    // Back to three columns: a negative contour interval is refused too.
    QTest::mouseClick(dialog->ColumnsRB(), Qt::LeftButton, {}, QPoint(5, dialog->ColumnsRB()->height() / 2));
    dialog->IntervalVZ()->setText(QStringLiteral("-20"));
    dialog->OKBtnClick();
    EXPECT_TRUE(PlotsState.PlotList.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->IntervalVZ()->hasFocus(); }, 2000));
    // A logarithmic x axis from 0 is refused on its Minimum box.
    dialog->IntervalVZ()->setText(QStringLiteral("20"));
    QTest::mouseClick(dialog->LogX(), Qt::LeftButton, {}, QPoint(5, dialog->LogX()->height() / 2));
    EXPECT_EQ(dialog->MinXV()->text().toDouble(), 0.0) << dialog->MinXV()->text().toStdString();
    EXPECT_TRUE(dialog->OKBtn()->isEnabled());
    dialog->OKBtnClick();
    EXPECT_TRUE(PlotsState.PlotList.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->MinXV()->hasFocus(); }, 2000));
    QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("LinearX")), Qt::LeftButton, {},
                      QPoint(5, 5));
    // A real message box: 181 levels for lines are too many; the smallest
    // interval is 180 / 24 = 7.5.
    dialog->IntervalVZ()->setText(QStringLiteral("1"));
    testing::AnswerNextMessageBox(QMessageBox::Ok, &message);
    dialog->OKBtnClick();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(PlotsState.PlotList.empty());
    dialog->CancelBtn()->click();
  }));
  EXPECT_EQ(message, "The interval is too small.  For the specifed range, the lower limit for the interval is 7.5.");
  EXPECT_TRUE(PlotsState.PlotList.empty());
}

TEST_F(ContourSetupTest, SurfaceColouredByAnotherVariable) {
  SquaresTable();
  ASSERT_TRUE(RunDialog([&](TContourSetup* dialog) {
    QTest::mouseClick(dialog->Plot3DRB(), Qt::LeftButton, {}, QPoint(5, dialog->Plot3DRB()->height() / 2));
    EXPECT_EQ(dialog->LegendBox()->text(), QStringLiteral("Include legend"));
    EXPECT_FALSE(dialog->IntervalVX()->isVisible()) << "a 3-D plot has no axis intervals";
    // The group box switches the list to the colour variable (yellow) and back.
    auto* group = dialog->findChild<QGroupBox*>(QStringLiteral("GroupBox3"));
    dialog->GroupBox3Click();
    EXPECT_EQ(group->title(), QStringLiteral("[ Color Variable ]"));
    EXPECT_FALSE(dialog->MinZV()->isEnabled());
    QListWidget* z = dialog->ListBoxZ();
    QTest::mouseClick(z->viewport(), Qt::LeftButton, {}, z->visualItemRect(z->item(0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    const QImage image = dialog->grab().toImage();
    EXPECT_FALSE(testing::SaveTestPicture(image, "contour_setup_3d_colour.png").empty());
    dialog->GroupBox3Click();
    EXPECT_EQ(group->title(), QStringLiteral("[ Z-Axis Variable ]"));
    EXPECT_EQ(z->currentRow(), 2) << "back on z";
    EXPECT_EQ(dialog->IntervalVZ()->text().toDouble(), 20.0) << "the z interval, not the colour's";
    EXPECT_TRUE(dialog->MinZV()->isEnabled());
    dialog->OKBtnClick();
  }));
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const TPlotRecord& plot = *PlotsState.PlotList[0];
  const TPlotLineRecord* c = plot.Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->CurveKind, 6);
  EXPECT_EQ(c->NPoints, 101 * 101 + 20);
  EXPECT_EQ(c->ColorName, "x");
  EXPECT_EQ(c->ZName, "z");
  EXPECT_EQ(SessionState.ContourPlotChoices.Surface3D, 1);
  // Coloured by x over the dialog's x range 0..9: the interpolant passes
  // through the data, so the corner nodes (0, 0) and (9, 0) hold 0 and 1,
  // while the heights run over z = 0..180.
  EXPECT_NEAR(double(c->YValues[20]), 0.0, 1e-9);
  EXPECT_NEAR(double(c->YValues[size_t(20 + 100 * 101)]), 1.0, 1e-9);
  EXPECT_NEAR(double(c->XValues[size_t(20 + 100 * 101)]), 81.0 / 180, 1e-9);
  // The legend lines name the ranges.
  ASSERT_GE(plot.TextItems.size(), 4u);
  EXPECT_EQ(plot.TextItems[0]->Text, "x-axis: 0 < x < 9");
  EXPECT_EQ(plot.TextItems[3]->Text, "color: 0 < x < 9");
  // The Plot window shows the surface's tab over its 3-D view; without
  // OpenGL on this platform the viewer's place holds its message in its
  // middle, and outside the 3-D view (viewer and panel) there is no frame,
  // axes or curve.
  TPlotForm* form = plots_->Form();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
  EXPECT_EQ(form->PlotTabControl()->count(), 1);
  // A new 3-D plot's window shows the whole panel below the viewer. (The
  // missing OpenGL's message box, said once, has its own test: here it
  // counts as said, so that waiting for the window does not meet it.)
  struct KeepTold {
    bool told = PlotViewState.NoOpenGLTold;
    ~KeepTold() { PlotViewState.NoOpenGLTold = told; }
  } keepTold;
  PlotViewState.NoOpenGLTold = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->View3D()->isVisible(); }, 5000));
  QScrollArea* panel = form->View3D()->Panel3DScroll();
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return !panel->horizontalScrollBar()->isVisible() && !panel->verticalScrollBar()->isVisible();
  }, 5000));
  const QImage image = form->grab().toImage();
  int middle = 0, elsewhere = 0;
  QTabBar* tabs = form->PlotTabControl();
  // The session's first plot was framed and its legend laid out for the
  // tab strip its tab brought: the viewer right below the strip, the first
  // line 5 pixels into it, the others 15 apart (the default plot font).
  EXPECT_EQ(plot.Axes.FrameRect.Top, tabs->height());
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(plot.TextItems[k]->TextRect.Top, tabs->height() + 5 + 15 * int(k)) << k;
  const int tabBottom = tabs->mapTo(form, QPoint(0, tabs->height())).y() + 5;
  const QRect view3D(form->View3D()->mapTo(form, QPoint(0, 0)), form->View3D()->size());
  QWidget* viewer = form->View3D()->ViewerArea();
  const int viewerMiddle = viewer->mapTo(form, QPoint(0, viewer->height() / 2)).y();
  // (15 pixels off the window's edges, clear of its border.)
  for (int y = tabBottom; y < image.height() - 15; y += 1) {
    for (int x = 15; x < image.width() - 15; x += 1) {
      if (image.pixelColor(x, y).lightness() >= 100) continue;
      if (view3D.contains(x, y)) {
        middle += std::abs(y - viewerMiddle) < 20 ? 1 : 0;
      } else {
        elsewhere += 1;
      }
    }
  }
  EXPECT_GT(middle, 0);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_FALSE(testing::SaveTestPicture(image, "contour_surface_plot.png").empty());
}

TEST_F(ContourSetupTest, AbortDuringTheFactorisationKeepsThePreviousPlot) {
  SquaresTable();
  ASSERT_TRUE(RunDialog([&](TContourSetup* dialog) { dialog->OKBtnClick(); }));
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  int32_t firstUpdate = -1;
  bool panelShown = false;
  ASSERT_TRUE(RunDialog([&](TContourSetup* dialog) {
    EXPECT_EQ(dialog->TitleEdit()->text(), QStringLiteral("Plot 2"));
    dialog->SetProgressHook([&, dialog](int32_t percent) {
      if (firstUpdate >= 0) return;
      firstUpdate = percent;
      panelShown = dialog->ProgressPanel()->isVisible();
      EXPECT_TRUE(dialog->Computing());
      EXPECT_FALSE(dialog->OKBtn()->isEnabled());
      QTest::mouseClick(dialog->AbortBtn(), Qt::LeftButton);
    });
    dialog->OKBtnClick();
    EXPECT_TRUE(dialog->isVisible()) << "Abort keeps the dialog open";
    EXPECT_FALSE(dialog->ProgressPanel()->isVisible());
    dialog->CancelBtn()->click();
  }));
  // 100 points: the first update comes at the 11th row of the scaling
  // pass, round(20/100 * 11) = 2.
  EXPECT_EQ(firstUpdate, 2);
  EXPECT_TRUE(panelShown);
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
  EXPECT_EQ(plots_->Form()->PlotTabControl()->count(), 1);
}

TEST_F(ContourSetupTest, WithoutAParametricTableTheFirstTableWindowIsOffered) {
  // A lookup table of four columns, the second holding strings and the
  // fourth nothing at all.
  TablesState.TableRowCounts[2] = 30;
  TablesState.TableColumnCounts[2] = 4;
  TTableForm* lookup = CreateTableForm(kLookupTableKind);
  ASSERT_NE(lookup, nullptr);
  lookup->TabCaptions = {"Lookup 1"};
  lookup->TabIndex = 0;
  int32_t k = 0;
  for (TTableColumnRecord* c = lookup->Columns; c != nullptr; c = c->Next, ++k) {
    if (k == 1) c->IsString = 1;
    if (k == 3) continue;
    for (int32_t r = 1; r <= 30; ++r) c->SetCell(r, r * (k + 1));
  }
  ASSERT_TRUE(RunDialog([&](TContourSetup* dialog) {
    EXPECT_EQ(dialog->TableKind(), kLookupTableKind);
    EXPECT_EQ(dialog->WhichTableBox()->count(), 1);
    ASSERT_EQ(dialog->ListBoxY()->count(), 4);
    // The proposed y item holds strings: nothing is selected there.
    EXPECT_EQ(dialog->ListBoxY()->currentRow(), -1);
    EXPECT_FALSE(dialog->OKBtn()->isEnabled());
    QListWidget* y = dialog->ListBoxY();
    QTest::mouseClick(y->viewport(), Qt::LeftButton, {}, y->visualItemRect(y->item(2)).center());
    EXPECT_TRUE(dialog->OKBtn()->isEnabled());
    // A string column beeps, is not chosen and disables OK.
    QTest::mouseClick(y->viewport(), Qt::LeftButton, {}, y->visualItemRect(y->item(1)).center());
    EXPECT_EQ(y->currentRow(), -1);
    EXPECT_FALSE(dialog->OKBtn()->isEnabled());
    // An empty column has no range to propose.
    QListWidget* x = dialog->ListBoxX();
    QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, x->visualItemRect(x->item(3)).center());
    EXPECT_EQ(dialog->MinXV()->text(), QStringLiteral("No data"));
    EXPECT_TRUE(dialog->MaxXV()->text().isEmpty());
    EXPECT_TRUE(dialog->IntervalVX()->text().isEmpty());
    dialog->CancelBtn()->click();
  }));
  EXPECT_TRUE(PlotsState.PlotList.empty());
}

// Opening the dialog writes no engine state. The drawing scale is a print's
// or a picture export's, each of which puts the screen's back when done (the
// Plot window draws at the screen's own); a dialog opened meanwhile leaves it.
TEST_F(ContourSetupTest, OpeningTheDialogLeavesTheDrawingScale) {
  SquaresTable();
  PlotsState.PlotDrawScale = 3;
  {
    TContourSetup dialog(nullptr, window_.get());
    EXPECT_TRUE(dialog.HasTable());
    EXPECT_EQ(PlotsState.PlotDrawScale, 3);
  }
  EXPECT_EQ(PlotsState.PlotDrawScale, 3);
  PlotsState.PlotDrawScale = 1;
}

TEST_F(ContourSetupTest, WithoutATableWindowNothingCanBeChosen) {
  // The dialog itself, made directly (the menu item is disabled then).
  TContourSetup dialog(nullptr, window_.get());
  EXPECT_FALSE(dialog.HasTable());
  EXPECT_EQ(dialog.WhichTableBox()->count(), 0);
  EXPECT_FALSE(dialog.OKBtn()->isEnabled());
  dialog.OKBtnClick();
  EXPECT_TRUE(PlotsState.PlotList.empty());
}

}  // namespace
}  // namespace voq
