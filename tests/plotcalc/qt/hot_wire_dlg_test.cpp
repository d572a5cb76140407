// The "Modify Automatic Plot Data" dialog on the offscreen platform: its
// picture over a lookup table of two tabs (kept as a PNG), the missing-data
// question answered in a real message box, and the Modify Plot dialog's
// Data button, installed as the program installs it, relinking a curve that
// Apply then re-reads.
#include "plotcalc/qt/hot_wire_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <string>

#include "../../shell/qt_app.h"
#include "kept_record.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/mod_plot_dlg.h"
#include "plots/qt/plot_view_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// A lookup table "Pump data" of three columns (Flow, Head, Power, with
// units after the return) over six rows, copied to a second tab, and a plot
// whose one curve is Head against Flow on rows 1..6, updated automatically.
class HotWireDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    InstallFontSubstitutions();
    ResetPlotsState();
    ResetTablesState();
    // The sizes are set before the form is created. Three columns must match the three entries of
    // names below, because the loop indexes that array by column without a bounds check.
    TablesState.TableRowCounts[2] = 6;
    TablesState.TableColumnCounts[2] = 3;
    table_ = CreateTableForm(kLookupTableKind);
    ASSERT_NE(table_, nullptr);
    table_->TableName = "Pump data";
    const char* names[] = {"Flow\r[m3/h]", "Head\r[m]", "Power\r[kW]"};
    int k = 0;
    for (TTableColumnRecord* c = table_->Columns; c != nullptr; c = c->Next, ++k) {
      c->Name = names[k];
      // Each cell holds row times column number, so a wrong column or first row shows in the
      // values: row 3 reads 3 for Flow, 6 for Head and 9 for Power.
      for (int32_t r = 1; r <= 6; ++r) c->SetCell(r, Extended(r) * (k + 1));
    }
    table_->MultipleTableRefresh();
    table_->TabCaptions = {"Pump data"};
    table_->TabIndex = 0;
    // The copy gives the second entry that the table ID box is expected to list. Switching back to
    // tab 0 afterwards makes the first table current again, the one that the curve and Link()
    // refer to.
    table_->DuplicateTable();
    ASSERT_TRUE(table_->SwitchToTab(0));
    // The range check comes first because kind is used directly as an index into TableForms.
    PlotsState.Seams.TableWindowExists = [](int32_t kind) {
      return kind >= 1 && kind <= 4 && TablesState.TableForms[size_t(kind)] != nullptr;
    };
    PlotsState.Seams.ReadLinkedColumns = ReadLinkedTableColumns;
    // This is what the Data button of Modify Plot runs. It is set on a record that outlives the
    // fixture, so keptSeams_ is what puts the former value back.
    PlotViewState.Seams.EditCurveData = RunHotWirePropDialog;

    TPlotRecord* r = CreateMPRPtr();
    ASSERT_NE(r, nullptr);
    r->Axes.PixelsPerInchX = r->Axes.PixelsPerInchY = 96;
    r->Axes.FrameRect = {100, 50, 604, 386};
    auto* c = new TPlotLineRecord;
    c->TableKind = kLookupTableKind;
    c->TableNumber = 1;
    // A bare pointer into the table list, so the curve depends on the table staying alive.
    // TearDown keeps to that order.
    c->TableHeader = (*TablesState.TableLists[2])[0].get();
    c->XColumn = 1;
    c->YColumn = 2;
    c->XName = "Flow";
    c->YName = "Head";
    c->FirstRow = 1;
    c->LastRow = 6;
    c->NPoints = 6;
    c->AutoUpdate = 1;
    c->LineType = 1;
    c->Symbol = 1;
    // The points equal the table's own cells, Flow = r and Head = 2r, so the plot starts in step
    // with the table and a later difference comes from a changed link.
    for (int32_t k2 = 1; k2 <= 6; ++k2) {
      c->XValues.push_back(k2);
      c->YValues.push_back(2 * k2);
    }
    r->Axes.FirstCurve = c;
    // Shown last, once the record has its curve and axes. The tests then inspect the curve through
    // PlotWorkingCopy.
    ShowPlot(1);
  }
  void TearDown() override {
    PlotsState.Seams.TableWindowExists = nullptr;
    // Plots are reset before tables, while the table record that the curve points to still exists.
    ResetPlotsState();
    ResetTablesState();
  }
  // The link differs from the plotted curve on purpose: its Y column is 3 (Power), while the curve
  // plots column 2 (Head). Passing more than one curve stands for a multiple selection.
  THotWireLink Link(int32_t curves) {
    THotWireLink link;
    link.TableKind = kLookupTableKind;
    link.TableNumber = 1;
    link.TableHeader = (*TablesState.TableLists[2])[0].get();
    link.FirstRow = 1;
    link.LastRow = 6;
    link.XColumn = 1;
    link.YColumn = 3;
    link.SelectedCurves = curves;
    return link;
  }
  // Counts pixels by Qt's weighted grey, where pure red gives 87 and counts as dark but pure green
  // gives 127 and does not. QRect's right and bottom are the last pixels inside, so the strict
  // comparisons leave out one column and one row. The area must lie within the picture.
  static int DarkPixels(const QImage& picture, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
      for (int x = area.left(); x < area.right(); ++x)
        if (qGray(picture.pixel(x, y)) < 100) ++dark;
    return dark;
  }
  // The Qt half's record lives for the process: the seam goes back to what
  // was there.
  testing::KeptRecord<TPlotViewSeams> keptSeams_{PlotViewState.Seams};
  TTableForm* table_ = nullptr;
};

TEST_F(HotWireDlgTest, PictureShowsTheTablesColumnsAndRows) {
  THotWirePropModel model;
  // The model takes the link before the dialog is built on it, so the boxes below already show the
  // linked table, columns and rows.
  model.FormActivate(Link(1));
  THotWirePropDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify Automatic Plot Data"));
  EXPECT_EQ(dialog.property("HelpContext").toInt(), 321);
  EXPECT_EQ(dialog.WhichTableBox()->currentText(), QStringLiteral("Lookup Table"));
  EXPECT_TRUE(dialog.TableIDBox()->isVisible());
  EXPECT_EQ(dialog.TableIDBox()->count(), 2);
  ASSERT_EQ(dialog.ListBoxX()->count(), 3);
  // The column is stored as "Flow", a return and its units; the list shows just the part before
  // the return.
  EXPECT_EQ(dialog.ListBoxX()->item(0)->text(), QStringLiteral("Flow"));
  // Columns count from 1 and list rows from 0, so Y column 3 is row 2.
  EXPECT_EQ(dialog.ListBoxY()->currentRow(), 2);
  EXPECT_EQ(dialog.SpinLast()->value(), 6);

  QImage picture;
  // The grab is repeated until the picture has a plausible width, and the last one is kept for the
  // checks below.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        picture = dialog.grab().toImage();
        return !picture.isNull() && picture.width() > 250;
      },
      5000));
  testing::SaveTestPicture(picture, "modify_automatic_plot_data_dialog.png");
  // Both column lists show their names, the selected item on its
  // highlight; the row spins show their numbers.
  for (QWidget* w : {static_cast<QWidget*>(dialog.ListBoxX()), static_cast<QWidget*>(dialog.ListBoxY()),
                     static_cast<QWidget*>(dialog.SpinLast())}) {
    // Widget positions are mapped to the dialog because the picture covers the whole dialog. They
    // serve directly as pixel positions, which holds at a device pixel ratio of 1.
    const QRect area(w->mapTo(&dialog, QPoint(0, 0)), w->size());
    EXPECT_GT(DarkPixels(picture, area), 20) << w->objectName().toStdString();
  }
  // The selected Y item is drawn on the highlight colour.
  const QListWidget* y = dialog.ListBoxY();
  // visualItemRect is relative to the list's viewport, not to the list widget, so the mapping
  // starts from the viewport.
  const QRect selected = y->visualItemRect(y->item(2)).translated(y->viewport()->mapTo(&dialog, QPoint(0, 0)));
  const QColor highlight = y->palette().color(QPalette::Active, QPalette::Highlight);
  int onHighlight = 0;
  // Counts exact matches along the item's middle line. Text and smoothed edges there do not match,
  // hence the low threshold.
  for (int x = selected.left(); x < selected.right(); ++x)
    if (QColor(picture.pixel(x, selected.center().y())) == highlight) ++onHighlight;
  EXPECT_GT(onHighlight, 5);
  dialog.reject();
}

TEST_F(HotWireDlgTest, SeveralCurvesGreyTheTableAndColumns) {
  THotWirePropModel model;
  // With three curves selected, just the rows can be changed; the table and columns are disabled.
  model.FormActivate(Link(3));
  THotWirePropDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_FALSE(dialog.ListBoxX()->isEnabled());
  EXPECT_FALSE(dialog.WhichTableBox()->isEnabled());
  EXPECT_TRUE(dialog.SpinFirst()->isEnabled());
  QTest::mouseClick(dialog.AllRowsCB(), Qt::LeftButton);
  EXPECT_FALSE(dialog.SpinFirst()->isEnabled());
  QImage picture;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        picture = dialog.grab().toImage();
        return !picture.isNull() && picture.width() > 250;
      },
      5000));
  testing::SaveTestPicture(picture, "modify_automatic_plot_data_several_curves.png");
  // The handler is called directly on a dialog shown without exec, so its outcome is read from
  // result(). The disabled Y list must leave column 3 in the link.
  dialog.OKBtnClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(model.Link.AllRows);
  EXPECT_EQ(model.Link.YColumn, 3);
}

class HotWireDlgRealPlatformTest : public HotWireDlgTest {
 protected:
  // platform_ is declared before scoped_, which refers to it, so it is built first and destroyed
  // last. Both exist before SetUp runs and until after TearDown.
  QtPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

TEST_F(HotWireDlgRealPlatformTest, MissingDataQuestionNoStaysYesCloses) {
  // Blanks Flow in row 4, inside the linked rows 1 to 6, so OK has a gap to ask about.
  FindColumn(table_->Columns, 1)->SetCell(4, BlankValue);
  THotWirePropModel model;
  model.FormActivate(Link(1));
  THotWirePropDlg dialog(model);
  std::string asked;
  bool stayedOpen = false;
  // The action is registered before exec, which does not return until the dialog closes. In the
  // same way each message box answer is armed before the click that brings the box up.
  testing::ActOnNextDialog("THotWirePropDlg", [&](QDialog* d) {
    auto* h = static_cast<THotWirePropDlg*>(d);
    testing::AnswerNextMessageBox(QMessageBox::No, &asked);
    QTest::mouseClick(h->OKBtn(), Qt::LeftButton);
    stayedOpen = h->isVisible();
    testing::AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(h->OKBtn(), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(asked, "Missing data in row 4 for Flow.  Continue?");
  EXPECT_EQ(model.Link.XName, "Flow");
  EXPECT_EQ(model.Link.YName, "Power");
}

TEST_F(HotWireDlgRealPlatformTest, DataButtonRelinksTheCurveAndApplyReReadsIt) {
  TModPlotModel model;
  ASSERT_TRUE(model.Open(true));
  TModPlot dialog(model, nullptr);
  EXPECT_TRUE(dialog.DataBtn()->isEnabled());
  // "Show every" stops below the six points.
  EXPECT_EQ(dialog.ShowEveryE()->maximum(), 5);
  // The actions nest as the dialogs do: the inner one is registered from inside Modify Plot, just
  // before the Data click that opens the second dialog.
  testing::ActOnNextDialog("TModPlot", [&](QDialog* d) {
    auto* m = static_cast<TModPlot*>(d);
    testing::ActOnNextDialog("THotWirePropDlg", [](QDialog* h) {
      auto* data = static_cast<THotWirePropDlg*>(h);
      data->ListBoxY()->setCurrentRow(2);  // Power
      data->SpinFirst()->setValue(3);
      QTest::mouseClick(data->OKBtn(), Qt::LeftButton);
    });
    QTest::mouseClick(m->DataBtn(), Qt::LeftButton);
    QTest::mouseClick(m->OKBtn(), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->YName, "Power");
  EXPECT_EQ(c->YColumn, 3);
  EXPECT_EQ(c->FirstRow, 3);
  EXPECT_EQ(c->NPoints, 4);
  // Rows 3 to 6 of Power are 3 times the row number, giving 9, 12, 15 and 18. The old Head points
  // would have been 6, 8, 10 and 12.
  EXPECT_EQ(c->YValues, (std::vector<Extended>{9, 12, 15, 18}));
}

TEST_F(HotWireDlgRealPlatformTest, AGoneColumnWarnsAndModifyPlotStaysOpen) {
  TModPlotModel model;
  ASSERT_TRUE(model.Open(true));
  TModPlot dialog(model, nullptr);
  std::string warned;
  bool stayedOpen = false, autoUpdateCleared = false;
  testing::ActOnNextDialog("TModPlot", [&](QDialog* d) {
    auto* m = static_cast<TModPlot*>(d);
    testing::ActOnNextDialog("THotWirePropDlg", [](QDialog* h) {
      // Accepted while column 2 still exists, so the failure comes later, when Modify Plot's own
      // OK looks for the data.
      QTest::mouseClick(static_cast<THotWirePropDlg*>(h)->OKBtn(), Qt::LeftButton);
    });
    QTest::mouseClick(m->DataBtn(), Qt::LeftButton);
    // The Head column goes while the dialog is open.
    FindColumn(table_->Columns, 2)->ColumnNumber = 9;
    testing::AnswerNextMessageBox(QMessageBox::Ok, &warned);
    QTest::mouseClick(m->OKBtn(), Qt::LeftButton);
    // The dialog's state is recorded here, before Cancel closes it.
    stayedOpen = m->isVisible();
    autoUpdateCleared = !m->AutoUpdateBox()->isChecked() && !m->DataBtn()->isEnabled();
    // The column gets its number back before Cancel, so the table is whole again for the rest of
    // the test.
    FindColumn(table_->Columns, 9)->ColumnNumber = 2;
    QTest::mouseClick(m->CancelBtn(), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(autoUpdateCleared);
  EXPECT_EQ(warned, "The data needed to update the plot could not be found.  Sorry...");
  // Cancel: the curve is as it was, automatic update included.
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->AutoUpdate, 1);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->YColumn, 2);
}

TEST_F(HotWireDlgRealPlatformTest, CancelOfModifyPlotRestoresTheDataLink) {
  TModPlotModel model;
  ASSERT_TRUE(model.Open(true));
  TModPlot dialog(model, nullptr);
  testing::ActOnNextDialog("TModPlot", [&](QDialog* d) {
    auto* m = static_cast<TModPlot*>(d);
    testing::ActOnNextDialog("THotWirePropDlg", [](QDialog* h) {
      auto* data = static_cast<THotWirePropDlg*>(h);
      data->ListBoxX()->setCurrentRow(2);
      QTest::mouseClick(data->OKBtn(), Qt::LeftButton);
    });
    QTest::mouseClick(m->DataBtn(), Qt::LeftButton);
    // Apply comes before Cancel so that the new link has already been put to use and Cancel has a
    // real change to undo.
    m->ApplyClick();
    QTest::mouseClick(m->CancelBtn(), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->XName, "Flow");
  EXPECT_EQ(c->XColumn, 1);
  // With Power as X the last value would be 3 * 6 = 18; the 6 shows that the Flow values are back
  // as well as the name and column.
  EXPECT_EQ(c->XValues.back(), 6);
}

}  // namespace
}  // namespace voq
