// The Plot Setup dialog in the program: Plots > New Plot Window opens it
// over the Parametric table of y = x^2 (x = 1..10), proposes both scales,
// and OK makes the X-Y plot the Plot window shows; Cancel leaves no plot.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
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
#include <vector>
#include <cmath>

#include "core/program_flags.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "output/canvas.h"
#include "output/display_names.h"
#include "plots/plot_curves.h"
#include "plots/plot_drawing.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "plotcalc/qt/plot_setup_dlg.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "language/export_after_run.h"
#include "plot_windows_fixture.h"
#include "qt_app.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"
#include "core/string_constants.h"

namespace voq {
namespace {

class PlotSetupTest : public testing::PlotWindowsTest {
 protected:
  PlotSetupTest() : PlotWindowsTest("voq_plotsetup", {900, 640}) {}
  void TearDown() override {
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    PlotWindowsTest::TearDown();
  }
  // The Parametric table of "y = x^2" solved over x = 1..10.
  void SquaresTable() { Table("y = x^2", {"x", "y"}); }
  // A Parametric table over x = 1..10 of the named variables, each column
  // holding its equation's values (solved by hand: y = x^2, z = 2x,
  // w = x + 1).
  TTableForm* Table(const std::string& equations, const std::vector<std::string>& names) {
    Equations().SetText(equations);
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    TablesState.ParametricColumnOrder = {0};
    for (const std::string& n : names) TablesState.ParametricColumnOrder.push_back(FindVariable(n));
    ModelState.CurrentProgramUnit = saved;
    TablesState.TableRowCounts[1] = 10;
    TablesState.TableColumnCounts[1] = int32_t(names.size());
    TTableForm* f = CreateTableForm(kParametricTableKind);
    f->TableName = "Table 1";
    f->MultipleTableRefresh();
    f->TabIndex = 0;
    LanguageState.FirstRun = 1;
    TablesState.LastRun = 10;
    for (int32_t r = 1; r <= 10; ++r) {
      const Extended x = r;
      for (size_t c = 0; c < names.size(); ++c) {
        const Extended v = names[c] == "x" ? x : names[c] == "y" ? x * x : names[c] == "z" ? 2 * x : x + 1;
        f->SetmyCell(0, 1, v, r, int32_t(c + 1), c == 0 ? 1 : 0);
      }
    }
    return f;
  }
  // Clicks row of a list as a user would.
  static void ClickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  // Makes plot 1 of x and y through the dialog.
  void MakeFirstPlot() {
    testing::ActOnNextDialog("TPlotSetup", [](QDialog* d) {
      auto* dialog = static_cast<TPlotSetup*>(d);
      ClickRow(dialog->ListBoxY(), 1);
      dialog->OKBtnClick();
    });
    window_->Action("NewPlotWindow1")->trigger();
  }
  static std::vector<std::string> MacroLines() {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = TablesState.MacroText.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(TablesState.MacroText.substr(start, end - start));
    }
    return lines;
  }
};

TEST_F(PlotSetupTest, NewPlotWindowMakesTheXYPlotOfTwoColumns) {
  SquaresTable();
  window_->Action("ParametricTable1")->trigger();
  bool seen = false;
  std::string dialogPicture;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    auto* dialog = static_cast<TPlotSetup*>(d);
    seen = true;
    EXPECT_TRUE(ShellState.DialogOpen);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Plot Setup"));
    EXPECT_EQ(dialog->TitleEdit()->text(), QStringLiteral("Plot 1"));
    EXPECT_EQ(dialog->property("HelpContext").toInt(), 225);
    EXPECT_TRUE(dialog->TableIDBox()->isVisible());
    EXPECT_EQ(dialog->TableIDBox()->currentText(), QStringLiteral("Table 1"));
    EXPECT_FALSE(dialog->XScaleBox()->isVisible()) << "a new plot has one X scale";
    EXPECT_FALSE(dialog->YScaleBox()->isVisible());
    EXPECT_EQ(dialog->XStyleBox()->text(), QStringLiteral("A"));
    EXPECT_FALSE(dialog->XDigitBox()->isEnabled()) << "automatic style: digits greyed";
    EXPECT_TRUE(dialog->SmoothingBox()->isEnabled()) << "x rises strictly";
    EXPECT_FALSE(dialog->ErrorBarsCB()->isEnabled()) << "no uncertainties";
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
  MarkDocumentUnchanged();
  window_->Action("NewPlotWindow1")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_FALSE(dialogPicture.empty());
  EXPECT_FALSE(SessionState.DocumentUnchanged) << "a new plot changes the document";
  EXPECT_FALSE(ShellState.DialogOpen);
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->NPoints, 10);
  EXPECT_EQ(c->XName, "x");
  EXPECT_EQ(c->YName, "y");
  EXPECT_EQ(c->XIntervals, 9);
  EXPECT_EQ(c->YIntervals, 5);
  EXPECT_EQ(c->XMin, 1);
  EXPECT_EQ(c->YMax, 100);
  EXPECT_EQ(c->YValues[9], 100);
  ASSERT_GE(PlotsState.PlotList[0]->TextItems.size(), 2u) << "both axis titles";
  EXPECT_EQ(PlotsState.PlotList[0]->TextItems[0]->Text.find('x'), 0u);
  EXPECT_EQ(PlotsState.PlotList[0]->TextItems[1]->Text.find('y'), 0u);
  EXPECT_EQ(c->LineType, 1) << "a solid line";
  {
    // Drawn on a recording canvas, the polyline's ten vertices lie at
    // (L + nearest(W (x - 1) / 9), B - nearest(H x^2 / 100)) on X 1..10 and
    // Y 0..100 (the symbols left out so that only the line is drawn).
    TPlotLineRecord line = *c;
    line.Next = nullptr;
    line.Symbol = 0;
    RecordingCanvas canvas;
    TPlotPainter painter(canvas, PlotsState.PlotList[0]->Axes);
    painter.SetCurve(&line);
    DrawCurveParts(painter, line);
    std::vector<std::pair<int32_t, int32_t>> vertices;
    for (const TCanvasOperation& op : canvas.Operations) {
      if (op.Operation != TCanvasOperation::kLine) continue;
      if (vertices.empty()) vertices.emplace_back(op.X, op.Y);
      vertices.emplace_back(op.X2, op.Y2);
    }
    const TPlotRecord& p = *PlotsState.PlotList[0];
    const long double w = p.FrameRight - p.FrameLeft;
    const long double h = p.FrameBottom - p.FrameTop;
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int x = 1; x <= 10; ++x) {
      expected.emplace_back(p.FrameLeft + int32_t(std::lround(w * (x - 1) / 9)),
                            p.FrameBottom - int32_t(std::lround(h * x * x / 100)));
    }
    EXPECT_EQ(vertices, expected);
  }
  TPlotForm* form = plots_->Form();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), form);
  EXPECT_EQ(form->PlotTabControl()->count(), 1);
  // The curve's last point (10, 100) lies at the frame's top right corner:
  // the pixels around it hold the curve's colour, not only the background.
  QImage image;
  const QRect frame(PlotsState.PlotList[0]->FrameLeft, PlotsState.PlotList[0]->FrameTop,
                    PlotsState.PlotList[0]->FrameRight - PlotsState.PlotList[0]->FrameLeft,
                    PlotsState.PlotList[0]->FrameBottom - PlotsState.PlotList[0]->FrameTop);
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
    EXPECT_EQ(PlotsState.PlotList.size(), 1u) << "the new plot exists while the dialog is open";
    d->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
  });
  window_->Action("NewPlotWindow1")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(PlotsState.PlotList.empty());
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
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve->XIntervals, 1);
}

// Three Y columns with "Auto": the looks number on, one NewPlot and two
// OverlayPlot lines are recorded, and the Y title is asked for with the
// three names proposed; a cancelled title makes no curve.
TEST_F(PlotSetupTest, SeveralYColumnsNumberTheirLooksAndAskForTheYTitle) {
  Table("y = x^2\nz = 2*x\nw = x + 1", {"x", "y", "z", "w"});
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  bool seen = false;
  std::string proposal, caption;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    auto* dialog = static_cast<TPlotSetup*>(d);
    seen = true;
    for (int row : {1, 2, 3}) ClickRow(dialog->ListBoxY(), row);
    EXPECT_EQ(dialog->SymbolBox()->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(dialog->ColorBox()->currentText(), QStringLiteral("Auto"));
    // The title box cancelled: the dialog stays, nothing was made.
    testing::ActOnNextDialog("YTitleInput", [](QDialog* box) { box->reject(); });
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve, nullptr);
    EXPECT_TRUE(TablesState.MacroText.empty());
    testing::ActOnNextDialog("YTitleInput", [&](QDialog* box) {
      auto* input = static_cast<QInputDialog*>(box);
      proposal = input->textValue().toStdString();
      caption = input->windowTitle().toStdString();
      input->setTextValue(QStringLiteral("Values"));
      input->accept();
    });
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("NewPlotWindow1")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(proposal, "y,  z,  w");
  EXPECT_EQ(caption, "Enter the Y-Axis label");
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  std::vector<int16_t> symbols, colors;
  for (const TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve; c != nullptr; c = c->Next) {
    symbols.push_back(c->Symbol);
    colors.push_back(c->Color);
  }
  EXPECT_EQ(symbols, (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(colors, (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(MacroLines(),
            (std::vector<std::string>{"NewPlot  Table=PAR1  X=x  Y=y  Rows=1..10  Line=1  Symbol=1  Color=0",
                                      "OverlayPlot 1 Table=PAR1  X=x  Y=z  Rows=1..10  Line=1  Symbol=2  Color=Blue",
                                      "OverlayPlot 1 Table=PAR1  X=x  Y=w  Rows=1..10  Line=1  Symbol=3  Color=Red"}));
  // The Y title made with the first curve carries the answer, centred again
  // on the frame's height.
  const TPlotRecord& p = *PlotsState.PlotList[0];
  ASSERT_GE(p.TextItems.size(), 2u);
  EXPECT_EQ(p.TextItems[1]->Text, "Values");
  EXPECT_EQ(p.TextItems[1]->Orientation, 1);
  EXPECT_EQ(p.TextItems[1]->TextRect.Top, (p.FrameTop + p.FrameBottom) / 2 - DisplayNameWidth("Values") / 2);
}

// Overlay: the plot's X scale is kept and locked, the look proposed after
// the last curve, and a curve on a new right scale gets its Y title at the
// right and "  RIGHT" in its line.
TEST_F(PlotSetupTest, OverlayOnANewRightScale) {
  Table("y = x^2\nz = 2*x", {"x", "y", "z"});
  window_->Action("ParametricTable1")->trigger();
  MakeFirstPlot();
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  bool seen = false;
  std::string picture;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    auto* dialog = static_cast<TPlotSetup*>(d);
    seen = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Setup Overlay on Plot 1"));
    EXPECT_EQ(dialog->property("HelpContext").toInt(), 65);
    EXPECT_TRUE(dialog->XScaleBox()->isVisible());
    EXPECT_TRUE(dialog->YScaleBox()->isVisible());
    EXPECT_EQ(dialog->ListBoxX()->currentRow(), 0);
    EXPECT_FALSE(dialog->MinXV()->isEnabled()) << "the plot's X scale is locked";
    EXPECT_EQ(dialog->MinXV()->text().toDouble(), 1.0);
    EXPECT_EQ(dialog->MaxXV()->text().toDouble(), 10.0);
    EXPECT_FALSE(dialog->MinYV()->isEnabled()) << "the left Y scale is locked";
    EXPECT_EQ(dialog->MaxYV()->text().toDouble(), 100.0);
    EXPECT_EQ(dialog->SymbolBox()->currentIndex(), 2) << "the last symbol + 1";
    EXPECT_EQ(dialog->ColorBox()->currentIndex(), 1) << "the last colour + 1";
    // A new right scale opens the Y edits.
    dialog->YScaleBox()->setCurrentIndex(1);
    emit dialog->YScaleBox()->activated(1);
    EXPECT_TRUE(dialog->MinYV()->isEnabled());
    EXPECT_TRUE(dialog->LogY()->isEnabled());
    ClickRow(dialog->ListBoxY(), 2);
    EXPECT_EQ(dialog->MaxYV()->text().toDouble(), 20.0);
    picture = testing::SaveTestPicture(dialog->grab().toImage(), "plot_setup_overlay_dlg.png");
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("OverlayPlot1")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_FALSE(picture.empty());
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const TPlotRecord& p = *PlotsState.PlotList[0];
  const TPlotLineRecord* first = p.Axes.FirstCurve;
  ASSERT_NE(first, nullptr);
  const TPlotLineRecord* second = first->Next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->YAxis, 2);
  EXPECT_EQ(second->XAxis, 1);
  EXPECT_EQ(second->XMin, first->XMin);
  EXPECT_EQ(second->XMax, first->XMax);
  EXPECT_EQ(second->XIntervals, first->XIntervals);
  EXPECT_EQ(second->CurveNumber, 2);
  EXPECT_EQ(first->YMax, 100) << "the left scale is untouched";
  ASSERT_EQ(MacroLines().size(), 1u);
  EXPECT_EQ(MacroLines()[0], "OverlayPlot 1 Table=PAR1  X=x  Y=z  Rows=1..10  Line=1  Symbol=2  Color=Blue  RIGHT");
  // The new Y title stands right of the frame.
  EXPECT_EQ(p.TextItems.back()->Orientation, 1);
  EXPECT_GT(p.TextItems.back()->TextRect.Left, p.FrameRight);
  // The Plot window draws the right scale's numbers beside the frame: the
  // strip right of it holds dark pixels.
  TPlotForm* form = plots_->Form();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
  QImage image;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = form->grab().toImage();
        const QPoint origin = form->View()->viewport()->mapTo(form, QPoint(p.FrameRight + 6, p.FrameTop));
        int dark = 0;
        for (int x = 0; x < 24; ++x) {
          for (int y = 0; y < p.FrameBottom - p.FrameTop; y += 2) {
            const QPoint at = origin + QPoint(x, y);
            if (image.rect().contains(at) && image.pixelColor(at).lightness() < 128) ++dark;
          }
        }
        return dark > 0;
      },
      5000));
  EXPECT_FALSE(testing::SaveTestPicture(image, "plot_setup_overlay_plot.png").empty());
}

TEST_F(PlotSetupTest, CancelledOverlayChangesNothingAndACancelledNewPlotShowsThePlotBefore) {
  SquaresTable();
  window_->Action("ParametricTable1")->trigger();
  MakeFirstPlot();
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const size_t texts = PlotsState.PlotList[0]->TextItems.size();
  testing::AnswerNextDialog("TPlotSetup", false);
  window_->Action("OverlayPlot1")->trigger();
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve->Next, nullptr);
  EXPECT_EQ(PlotsState.PlotList[0]->TextItems.size(), texts);
  bool seen = false;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    seen = true;
    EXPECT_EQ(PlotsState.PlotList.size(), 2u);
    EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
    d->reject();
  });
  window_->Action("NewPlotWindow1")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1) << "the plot shown before";
  EXPECT_TRUE(plots_->Form()->isVisible());
}

// The tool buttons a user clicks open the dialog for a new plot and for an
// overlay.
TEST_F(PlotSetupTest, ToolButtonsOpenTheDialog) {
  SquaresTable();
  window_->Action("ParametricTable1")->trigger();
  QWidget* newButton = window_->Speedbar()->widgetForAction(window_->Action("NewPlotButton1"));
  ASSERT_NE(newButton, nullptr);
  // The tool bar follows the windows after the user's next click.
  const QPoint emptyEnd(window_->Speedbar()->width() - 2, window_->Speedbar()->height() / 2);
  QTest::mouseClick(window_->Speedbar(), Qt::LeftButton, {}, emptyEnd);
  ASSERT_TRUE(QTest::qWaitFor([&] { return newButton->isEnabled(); }, 5000));
  QString title;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    title = d->windowTitle();
    auto* dialog = static_cast<TPlotSetup*>(d);
    ClickRow(dialog->ListBoxY(), 1);
    dialog->OKBtnClick();
  });
  QTest::mouseClick(newButton, Qt::LeftButton);
  EXPECT_EQ(title, QStringLiteral("New Plot Setup"));
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  QWidget* overlayButton = window_->Speedbar()->widgetForAction(window_->Action("OverlayPlotButton1"));
  ASSERT_NE(overlayButton, nullptr);
  QTest::mouseClick(window_->Speedbar(), Qt::LeftButton, {}, emptyEnd);
  ASSERT_TRUE(QTest::qWaitFor([&] { return overlayButton->isEnabled(); }, 5000));
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    title = d->windowTitle();
    d->reject();
  });
  QTest::mouseClick(overlayButton, Qt::LeftButton);
  EXPECT_EQ(title, QStringLiteral("Setup Overlay on Plot 1"));
}

// Plots > Delete Plot Window with the real list: deleting every plot hides
// the Plot window and changes the document.
TEST_F(PlotSetupTest, DeletingEveryPlotClosesThePlotWindow) {
  SquaresTable();
  window_->Action("ParametricTable1")->trigger();
  MakeFirstPlot();
  MakeFirstPlot();
  ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return plots_->Form()->isVisible(); }, 5000));
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  MarkDocumentUnchanged();
  testing::ActOnNextDialog("TDeletePlotDlg", [](QDialog* d) {
    auto* list = d->findChild<QListWidget*>(QStringLiteral("PlotListBox"));
    list->selectAll();
    d->findChild<QPushButton*>(QStringLiteral("DeleteBtn"))->click();
  });
  window_->Action("DeletePlotWindow1")->trigger();
  EXPECT_TRUE(PlotsState.PlotList.empty());
  EXPECT_EQ(MacroLines(), (std::vector<std::string>{"DeletePlot 2", "DeletePlot 1"}));
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_FALSE(plots_->Form()->isVisible());
}

// A string X column is labelled: the Axis Labels group replaces the X
// range, the skip question proposes how many labels to leave out, and
// every (skip + 1)-th row gets its label under the frame.
TEST_F(PlotSetupTest, AStringXColumnGetsLabelsWithTheSkipAsked) {
  TTableForm* f = Table("y = x^2", {"x", "y"});
  const size_t saved = CoreState.StringConstants.size();
  TTableColumnRecord* xColumn = f->Columns;
  ASSERT_NE(xColumn, nullptr);
  xColumn->IsString = 1;
  for (int32_t r = 1; r <= 10; ++r) {
    CoreState.StringConstants.push_back("a rather long material name " + std::to_string(r));
    xColumn->SetCell(r, Extended(CoreState.StringConstants.size()));
  }
  window_->Action("ParametricTable1")->trigger();
  bool seen = false;
  std::string question;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    auto* dialog = static_cast<TPlotSetup*>(d);
    seen = true;
    EXPECT_TRUE(dialog->AxisLabelsBoxX()->isVisible());
    EXPECT_FALSE(dialog->MinXV()->isVisible());
    EXPECT_EQ(dialog->OrientationBoxX()->currentText(), QStringLiteral("Horz"));
    // The string column cannot be a Y column.
    ClickRow(dialog->ListBoxY(), 0);
    EXPECT_FALSE(dialog->ListBoxY()->item(0)->isSelected());
    EXPECT_FALSE(dialog->OKBtn()->isEnabled());
    ClickRow(dialog->ListBoxY(), 1);
    EXPECT_FALSE(testing::SaveTestPicture(dialog->grab().toImage(), "plot_setup_string_x_dlg.png").empty());
    testing::ActOnNextDialog("TSkipStrLabelDlg", [&](QDialog* box) {
      question = box->findChild<QLabel*>(QStringLiteral("Label1"))->text().toStdString();
      auto* spin = box->findChild<QSpinBox*>(QStringLiteral("SkipEdit"));
      EXPECT_GT(spin->value(), 0);
      spin->setValue(4);
      box->accept();
    });
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("NewPlotWindow1")->trigger();
  CoreState.StringConstants.resize(saved);
  ASSERT_TRUE(seen);
  EXPECT_EQ(question.find("String labels will collide unless you skip at least "), 0u) << question;
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const TPlotRecord& p = *PlotsState.PlotList[0];
  const TPlotLineRecord* c = p.Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->XStyle, 2);
  EXPECT_EQ(c->XMin, 0.5L);
  EXPECT_EQ(c->XMax, 10.5L);
  EXPECT_EQ(c->XIntervals, 5);
  EXPECT_EQ(c->XMinorTicks, 4);
  // Skipping four: rows 5 and 10 are labelled, below the frame.
  std::vector<std::string> labels;
  for (const auto& item : p.TextItems) {
    if (item->Text.rfind("a rather long", 0) == 0) {
      labels.push_back(item->Text);
      EXPECT_GT(item->TextRect.Top, p.FrameBottom);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"a rather long material name 5", "a rather long material name 10"}));
}

// A bar plot: bar types instead of lines and symbols, no spline, no error
// bars and no "Auto"; OK makes bars (symbol 16 + type) without a line.
TEST_F(PlotSetupTest, ABarPlotOffersBarTypes) {
  Table("y = x^2\nz = 2*x", {"x", "y", "z"});
  window_->Action("ParametricTable1")->trigger();
  {
    TPlotSetup dialog(nullptr, window_.get(), TPlotSetup::Mode::BarPlot);
    std::string proposed;
    dialog.AskYTitle = [&proposed](std::string& title) {
      proposed = title;
      return true;
    };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.property("HelpContext").toInt(), 226);
    EXPECT_FALSE(dialog.LineBox()->isVisible());
    EXPECT_FALSE(dialog.SymbolBox()->isVisible());
    EXPECT_TRUE(dialog.BarBox()->isVisible());
    EXPECT_FALSE(dialog.SmoothingBox()->isVisible());
    EXPECT_FALSE(dialog.ErrorBarsCB()->isVisible());
    ClickRow(dialog.ListBoxY(), 1);
    ClickRow(dialog.ListBoxY(), 2);
    EXPECT_EQ(dialog.SymbolBox()->count(), 22) << "no Auto in a bar plot";
    EXPECT_EQ(dialog.ColorBox()->count(), 16);
    dialog.BarBox()->setCurrentIndex(2);
    EXPECT_FALSE(testing::SaveTestPicture(dialog.grab().toImage(), "plot_setup_bar_dlg.png").empty());
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(proposed, "y,  z") << "a new bar plot of two columns asks for its Y title too";
  }
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  int curves = 0;
  for (const TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve; c != nullptr; c = c->Next, ++curves) {
    EXPECT_EQ(c->Symbol, 18);
    EXPECT_EQ(c->LineType, 0);
    EXPECT_EQ(c->Smooth, 0);
  }
  EXPECT_EQ(curves, 2);
}

// Making the dialog leaves the drawing scale a print or export may have set.
TEST_F(PlotSetupTest, OpeningTheDialogLeavesTheDrawingScale) {
  SquaresTable();
  PlotsState.PlotDrawScale = 3;
  {
    TPlotSetup dialog(nullptr, window_.get());
    EXPECT_EQ(PlotsState.PlotDrawScale, 3);
  }
  EXPECT_EQ(PlotsState.PlotDrawScale, 3);
  PlotsState.PlotDrawScale = 1;
}

// The style and digit panels: opening the digit menu never changes the
// digit; "Fixed decimal" opens the digit panel and the chosen digit is the
// curve's; a log scale hides its interval and goes back to automatic.
TEST_F(PlotSetupTest, StyleAndDigitPanels) {
  SquaresTable();
  window_->Action("ParametricTable1")->trigger();
  TPlotSetup dialog(nullptr, window_.get());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ClickRow(dialog.ListBoxY(), 1);
  QToolButton* digits = dialog.XDigitBox();
  const QString before = digits->text();
  QMenu* menu = digits->menu();
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  EXPECT_EQ(digits->text(), before);
  int ticked = 0;
  for (QAction* a : menu->actions()) ticked += a->isChecked() ? 1 : 0;
  EXPECT_EQ(ticked, 1);
  QMenu* styles = dialog.XStyleBox()->menu();
  styles->actions()[1]->trigger();  // "Fixed decimal"
  EXPECT_EQ(dialog.XStyleBox()->text(), QStringLiteral("F"));
  EXPECT_TRUE(digits->isEnabled());
  menu->actions()[2]->trigger();
  EXPECT_EQ(digits->text(), QStringLiteral("2"));
  styles->actions()[0]->trigger();  // "Automatic" greys the digits again
  EXPECT_FALSE(digits->isEnabled());
  styles->actions()[2]->trigger();  // "Exponential"
  // The Y axis made logarithmic: no interval, automatic style, 3 digits.
  dialog.YStyleBox()->menu()->actions()[1]->trigger();
  dialog.LogY()->click();
  EXPECT_FALSE(dialog.IntervalVY()->isVisible());
  EXPECT_EQ(dialog.YStyleBox()->text(), QStringLiteral("A"));
  EXPECT_EQ(dialog.YDigitBox()->text(), QStringLiteral("3"));
  // Values 1..100 on decades, by hand from the log rules: L = 0 gives
  // 10^-1 = 0.1 (not below 1 / 10, so it stays); U = log10(100) + 1 = 3
  // gives 1000 (not above 100 × 10). 0.1 is shown as such, not rounded to
  // 0, which OK would refuse on a log axis.
  EXPECT_EQ(dialog.MinYV()->text(), QStringLiteral("0.1"));
  EXPECT_EQ(dialog.MaxYV()->text().toDouble(), 1000.0);
  dialog.OKBtnClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->XStyle, 0);
  EXPECT_EQ(c->XDigits, 2);
  EXPECT_EQ(c->YStyle, 3);
  EXPECT_EQ(c->YLog, 1);
}

// With per-run uncertainties and an uncertain Y, "Show error bars" is
// offered and checked; the curve then carries its error values.
TEST_F(PlotSetupTest, ErrorBarsAreOfferedForUncertainValues) {
  TTableForm* f = Table("y = x^2", {"x", "y"});
  f->HasRunUncertainties = true;
  TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  TVariableRecord* y = ModelState.MainProgramUnit->Variable(FindVariable("y"));
  ModelState.CurrentProgramUnit = saved;
  ASSERT_NE(y, nullptr);
  y->UncertaintyKind = 1;
  y->Uncertainty = 0.5L;
  window_->Action("ParametricTable1")->trigger();
  TPlotSetup dialog(nullptr, window_.get());
  EXPECT_FALSE(dialog.ErrorBarsCB()->isEnabled());
  ClickRow(dialog.ListBoxY(), 1);
  EXPECT_TRUE(dialog.ErrorBarsCB()->isEnabled());
  EXPECT_TRUE(dialog.ErrorBarsCB()->isChecked());
  dialog.OKBtnClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->YErrorBars, 1);
  ASSERT_EQ(c->YErrors.size(), 10u);
  EXPECT_EQ(c->YErrors[3], 0.5L);
}

// Plots > Bar Plot is offered once a table exists and opens the dialog for
// a new bar plot.
TEST_F(PlotSetupTest, BarPlotMenuItemOpensTheBarDialog) {
  SquaresTable();
  window_->Action("ParametricTable1")->trigger();
  QMenu* plots = window_->Menu("Plot1");
  ASSERT_NE(plots, nullptr);
  emit plots->aboutToShow();
  ASSERT_TRUE(window_->Action("BarPlot1")->isEnabled());
  EXPECT_EQ(window_->Action("BarPlot1")->text(), QStringLiteral("&Bar Plot..."));
  bool bars = false;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    bars = d->findChild<QComboBox*>(QStringLiteral("BarBox"))->isVisible();
    d->reject();
  });
  window_->Action("BarPlot1")->trigger();
  EXPECT_TRUE(bars);
  EXPECT_TRUE(PlotsState.PlotList.empty());
}

// A blank cell in a chosen Y column: the real message box names the row,
// and the dialog stays open for another choice.
TEST_F(PlotSetupTest, AMissingValueIsReportedAndTheDialogStays) {
  TTableForm* f = Table("y = x^2\nz = 2*x", {"x", "y", "z"});
  f->Columns->Next->Next->SetCell(4, BlankValue);  // z of run 4
  window_->Action("ParametricTable1")->trigger();
  bool seen = false;
  std::string message;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    auto* dialog = static_cast<TPlotSetup*>(d);
    seen = true;
    ClickRow(dialog->ListBoxY(), 2);
    dialog->SpinLast()->setValue(10);
    testing::AnswerNextMessageBox(QMessageBox::Ok, &message);
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve, nullptr);
    // Runs 1..3 hold values.
    dialog->SpinLast()->setValue(3);
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("NewPlotWindow1")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(message, "Missing data in row 4");
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  ASSERT_NE(PlotsState.PlotList[0]->Axes.FirstCurve, nullptr);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve->NPoints, 3);
}

// Holding Ctrl while choosing another column keeps the range typed.
TEST_F(PlotSetupTest, CtrlClickKeepsTheTypedRange) {
  Table("y = x^2\nz = 2*x", {"x", "y", "z"});
  window_->Action("ParametricTable1")->trigger();
  TPlotSetup dialog(nullptr, window_.get());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ClickRow(dialog.ListBoxY(), 1);
  dialog.MaxYV()->setText(QStringLiteral("250"));
  QListWidget* y = dialog.ListBoxY();
  QTest::mouseClick(y->viewport(), Qt::LeftButton, Qt::ControlModifier, y->visualItemRect(y->item(2)).center());
  EXPECT_TRUE(y->item(2)->isSelected());
  EXPECT_EQ(dialog.MaxYV()->text(), QStringLiteral("250"));
  // Without Ctrl the scale is proposed again for both columns.
  ClickRow(y, 2);
  ClickRow(y, 2);
  EXPECT_EQ(dialog.MaxYV()->text().toDouble(), 100.0);
}

// The table choice of a window with two tables: the shown tab is proposed,
// choosing the other shows it in its window, keeps the chosen columns and
// rescales them, and the recorded line names that table.
TEST_F(PlotSetupTest, TableIDBoxShowsTheChosenTable) {
  TTableForm* f = Table("y = x^2", {"x", "y"});
  f->DuplicateTable();
  ASSERT_EQ(f->TabCaptions.size(), 2u);
  ASSERT_EQ(f->TabIndex, 1);
  f->Columns->Next->SetCell(10, 300);  // the copy's y of run 10
  window_->Action("ParametricTable1")->trigger();
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  bool seen = false;
  testing::ActOnNextDialog("TPlotSetup", [&](QDialog* d) {
    auto* dialog = static_cast<TPlotSetup*>(d);
    seen = true;
    QComboBox* tables = dialog->TableIDBox();
    ASSERT_EQ(tables->count(), 2);
    EXPECT_EQ(tables->currentIndex(), 1);
    EXPECT_EQ(tables->itemText(1), QStringLiteral("Table 1 (copy)"));
    ClickRow(dialog->ListBoxY(), 1);
    // 0..300: step 100, x = 30 → 6 intervals of 50 (by hand).
    EXPECT_EQ(dialog->MaxYV()->text().toDouble(), 300.0);
    tables->setCurrentIndex(0);
    emit tables->activated(0);
    EXPECT_EQ(f->TabIndex, 0);
    EXPECT_TRUE(dialog->ListBoxY()->item(1)->isSelected()) << "the Y choice is kept";
    EXPECT_EQ(dialog->MaxYV()->text().toDouble(), 100.0);
    dialog->OKBtnClick();
  });
  window_->Action("NewPlotWindow1")->trigger();
  ASSERT_TRUE(seen);
  ASSERT_EQ(MacroLines().size(), 1u);
  EXPECT_EQ(MacroLines()[0].rfind("NewPlot  Table=PAR1  X=x  Y=y", 0), 0u) << MacroLines()[0];
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve->YValues[9], 100);
}

// The symbol list shows each symbol as the plot draws it (its item text is
// empty), "None" as text.
TEST_F(PlotSetupTest, TheSymbolListDrawsTheSymbols) {
  SquaresTable();
  window_->Action("ParametricTable1")->trigger();
  TPlotSetup dialog(nullptr, window_.get());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QComboBox* symbols = dialog.SymbolBox();
  EXPECT_EQ(symbols->itemText(0), QStringLiteral("None"));
  for (int i = 1; i <= 21; ++i) {
    EXPECT_TRUE(symbols->itemText(i).isEmpty()) << i;
    const QImage icon = symbols->itemIcon(i).pixmap(24, 14).toImage();
    int dark = 0;
    for (int y = 0; y < icon.height(); ++y) {
      for (int x = 0; x < icon.width(); ++x) dark += icon.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 0) << "symbol " << i << " is drawn";
  }
  symbols->showPopup();
  QWidget* popup = symbols->view()->window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000));
  EXPECT_FALSE(testing::SaveTestPicture(popup->grab().toImage(), "plot_setup_symbol_list.png").empty());
  symbols->hidePopup();
}

}  // namespace
}  // namespace voq
