// Table windows and the curves that follow them in the program: a value
// typed into a table window reaches the curves at once, without the Plot
// window being activated again; a table chosen in the Modify Automatic Plot
// Data dialog, alone or opened by Modify Plot's Data button, shows in its
// table window, tab strip included.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/qt/qt_platform.h"
#include "plotcalc/qt/hot_wire_dlg.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/mod_plot_dlg.h"
#include "plots/qt/plot_form.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/plot_windows_fixture.h"
#include "shell/qt_app.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class TableEditPlotRefreshTest : public testing::PlotWindowsTest {
 protected:
  TableEditPlotRefreshTest() : PlotWindowsTest("voq_tableedit_plot", {1000, 700}) {}
  void SetUp() override {
    // No plots, before the program's plot windows install their seams into
    // the plots' record.
    ResetPlotsState();
    PlotWindowsTest::SetUp();
    // A lookup table of four rows: x = 1..4, y = 10 x.
    TablesState.TableRowCounts[2] = 4;
    TablesState.TableColumnCounts[2] = 2;
    TTableForm* table = CreateTableForm(kLookupTableKind);
    ASSERT_NE(table, nullptr);
    table->TableName = "Data";
    table->MultipleTableRefresh();
    for (int32_t r = 1; r <= 4; ++r) {
      FindColumn(table->Columns, 1)->SetCell(r, r);
      FindColumn(table->Columns, 2)->SetCell(r, 10 * r);
    }
    TPlotRecord* p = CreateMPRPtr();
    ASSERT_NE(p, nullptr);
    p->Axes.FrameRect = {60, 40, 564, 376};
    p->FrameLeft = 60;
    p->FrameTop = 40;
    p->FrameRight = 564;
    p->FrameBottom = 376;
    auto* c = new TPlotLineRecord;
    c->TableKind = kLookupTableKind;
    c->TableNumber = 1;
    c->TableHeader = (*TablesState.TableLists[2])[0].get();
    c->XColumn = 1;
    c->YColumn = 2;
    c->XName = "x";
    c->YName = "y";
    c->FirstRow = 1;
    c->LastRow = 4;
    c->NPoints = 4;
    c->AutoUpdate = 1;
    c->XValues = {1, 2, 3, 4};
    c->YValues = {10, 20, 30, 40};
    c->XMax = 4;
    c->YMax = 40;
    c->LineType = 1;
    p->Axes.FirstCurve = c;
    PlotsState.CurrentPlotNumber = 1;
    plots_->ShowPlotWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return plots_->Form()->isVisible(); }, 5000));
  }
  void TearDown() override {
    PlotWindowsTest::TearDown();
    ResetTablesState();
  }
};

TEST_F(TableEditPlotRefreshTest, ATypedValueReachesTheAutomaticCurveAtOnce) {
  tables_->ShowTableWindow(kLookupTableKind);
  TTableWindow* table = tables_->Window(kLookupTableKind);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([table] { return table->isVisible(); }, 5000));
  // Presses within 100 ms of a window's activation are ignored by design.
  QTest::qWait(150);
  const TRect r = table->Grid().CellRect(2, 3);
  ASSERT_GT(r.Right, r.Left);
  QTest::mouseClick(table->View()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  QTest::keyClicks(table->View(), QStringLiteral("7"));
  ASSERT_TRUE(QTest::qWaitFor([table] { return table->View()->Editor()->isVisible(); }, 5000));
  QTest::keyClicks(table->View()->Editor(), QStringLiteral("5"));
  QTest::keyClick(table->View()->Editor(), Qt::Key_Return);
  ASSERT_EQ(FindColumn(TablesState.TableForms[2]->Columns, 2)->Cell(3), 75);
  const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->YValues, (std::vector<Extended>{10, 20, 75, 40}));
}

TEST_F(TableEditPlotRefreshTest, TheDataDialogsTableChoiceShowsInTheTableWindow) {
  TablesState.TableForms[2]->DuplicateTable();
  ASSERT_TRUE(TablesState.TableForms[2]->SwitchToTab(0));
  tables_->ShowTableWindow(kLookupTableKind);
  TTableWindow* table = tables_->Window(kLookupTableKind);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->TabControl(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([table] { return table->TabControl()->count() == 2; }, 5000));
  EXPECT_EQ(table->TabControl()->currentIndex(), 0);
  THotWirePropModel model;
  THotWireLink link;
  link.TableKind = kLookupTableKind;
  link.TableNumber = 1;
  link.XColumn = 1;
  link.YColumn = 2;
  model.FormActivate(link);
  THotWirePropDlg dialog(model);
  dialog.TableIDBox()->setCurrentIndex(1);
  EXPECT_EQ(TablesState.TableForms[2]->CurrentTable, 2);
  EXPECT_EQ(table->TabControl()->currentIndex(), 1);
}

// The same choice made in the program's road: Plots > Modify Plot, its Data
// button (the Plot window's Qt half opens the dialog through what the
// program installed), the second table, OK in both dialogs: the table
// window shows the second tab, the curve is linked to that table and shows
// its points (the copy's y = 100 x, not the first table's 10 x).
TEST_F(TableEditPlotRefreshTest, ModifyPlotsDataButtonRelinksTheCurveToAnotherTable) {
  TablesState.TableForms[2]->DuplicateTable();
  for (int32_t r = 1; r <= 4; ++r) FindColumn(TablesState.TableForms[2]->Columns, 2)->SetCell(r, 100 * r);
  ASSERT_TRUE(TablesState.TableForms[2]->SwitchToTab(0));
  ASSERT_EQ(FindColumn(TablesState.TableForms[2]->Columns, 2)->Cell(3), 30);
  tables_->ShowTableWindow(kLookupTableKind);
  TTableWindow* table = tables_->Window(kLookupTableKind);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->TabControl(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([table] { return table->TabControl()->count() == 2; }, 5000));
  bool dataShown = false;
  testing::ActOnNextDialog("TModPlot", [&](QDialog* d) {
    auto* modify = static_cast<TModPlot*>(d);
    testing::ActOnNextDialog("THotWirePropDlg", [&](QDialog* h) {
      dataShown = true;
      auto* data = static_cast<THotWirePropDlg*>(h);
      data->TableIDBox()->setCurrentIndex(1);
      QTest::mouseClick(data->OKBtn(), Qt::LeftButton);
    });
    QTest::mouseClick(modify->DataBtn(), Qt::LeftButton);
    QTest::mouseClick(modify->OKBtn(), Qt::LeftButton);
  });
  window_->Handler("ModifyPlot1")();
  ASSERT_TRUE(dataShown) << "the Data button opened the Modify Automatic Plot Data dialog";
  EXPECT_EQ(table->TabControl()->currentIndex(), 1);
  const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->TableNumber, 2);
  EXPECT_EQ(c->TableHeader, (*TablesState.TableLists[2])[1].get());
  EXPECT_EQ(c->XValues, (std::vector<Extended>{1, 2, 3, 4}));
  EXPECT_EQ(c->YValues, (std::vector<Extended>{100, 200, 300, 400}));
  EXPECT_EQ(c->NPoints, 4);
}

}  // namespace
}  // namespace voq
