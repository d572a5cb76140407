// The Alter Values dialogs on the offscreen platform: the table window's
// column dialog opened through the window's dialogs with the run range of
// the selection, its picture and units, and a refused entry that keeps it
// open; the Tables menu's whole-table dialog with Apply, Cancel reverting
// every Apply, and its picture.
#include "tables/qt/alter_values_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "../../shell/qt_app.h"
#include "../table_fixture.h"
#include "tables/qt/tab_info_dlg.h"
#include "tables/table_grid.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class AlterValuesDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureApplication(); }
  void TearDown() override { ResetTablesState(); }
  TTableForm* Lookup(int32_t rows) {
    TablesState.TableRowCounts[2] = rows;
    TablesState.TableColumnCounts[2] = 2;
    TTableForm* f = CreateTableForm(kLookupTableKind);
    f->TableName = "Data";
    f->MultipleTableRefresh();
    return f;
  }
};

TEST_F(AlterValuesDlgTest, OpensWithTheSelectedRunsAndFillsThem) {
  TTableForm* f = Lookup(8);
  TTableGrid grid(kLookupTableKind);
  TQtTableDialogs dialogs;
  // The second column's title carries its units after a line break.
  FindColumn(f->Columns, 1)->Name = "Length\r[m]";
  struct Seen {
    int first = 0, last = 0;
    QString title;
    int dark = 0;
    std::vector<QString> units;
  } seen;
  testing::ActOnNextDialog("TableChgDlg", [&](QDialog* d) {
    auto* dlg = static_cast<TTableChgDlg*>(d);
    seen.first = dlg->FirstRunV()->value();
    seen.last = dlg->LastRunV()->value();
    seen.title = dlg->windowTitle();
    for (QLabel* label : dlg->findChildren<QLabel*>(QStringLiteral("UnitsLabel")))
      if (label->isVisible()) seen.units.push_back(label->text());
    const QImage image = dlg->grab().toImage();
    testing::SaveTestPicture(image, "table_chg_dlg.png");
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 100) ++seen.dark;
    dlg->FirstValue()->setText("0");
    dlg->IncorLast()->setText("3");
    dlg->OKBtn()->click();
  });
  f->Selection = TGridRect{1, 3, 1, 6};
  dialogs.AlterValues(grid, 1);
  EXPECT_EQ(seen.first, 3);
  EXPECT_EQ(seen.last, 6);
  EXPECT_EQ(seen.title, "Length:  Column 1");
  EXPECT_EQ(seen.units, (std::vector<QString>{"m", "m"}));
  EXPECT_GT(seen.dark, 50);
  for (int32_t r = 3; r <= 6; ++r) EXPECT_EQ(FindColumn(f->Columns, 1)->Cell(r), Extended(r - 3)) << r;
  EXPECT_TRUE(f->HasUndo());

  // A single cell: every run; an unreadable value keeps the dialog open.
  bool stillOpen = false;
  testing::ActOnNextDialog("TableChgDlg", [&](QDialog* d) {
    auto* dlg = static_cast<TTableChgDlg*>(d);
    seen.first = dlg->FirstRunV()->value();
    seen.last = dlg->LastRunV()->value();
    dlg->FirstValue()->setText("zz");
    dlg->OKBtn()->click();
    stillOpen = dlg->isVisible();
    dlg->done(2);
  });
  f->Selection = TGridRect{2, 4, 2, 4};
  dialogs.AlterValues(grid, 2);
  EXPECT_EQ(seen.first, 1);
  EXPECT_EQ(seen.last, 8);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(IsBlank(FindColumn(f->Columns, 2)->Cell(1)));
}

class AlterValuesTableDlgTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    testing::EnsureApplication();
  }
  void TearDown() override {
    ResetTablesState();
    TableTest::TearDown();
  }
  static Extended X(int32_t row) { return FindColumn(TablesState.TableForms[1]->Columns, 1)->Cell(row); }
};

TEST_F(AlterValuesTableDlgTest, ApplyFillsCancelRevertsAndOkKeeps) {
  CompileOnly("y = 2*x");
  TTableForm* f = MakeParametric({"x", "y"}, 5);
  for (int32_t r = 1; r <= 5; ++r) f->SetmyCell(0, 1, r, r, 1, 1);
  {
    TAlterValuesModel model;
    TAlterValuesDlg dialog(model);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible() && dialog.OKBtn()->width() > 20; }, 5000));
    EXPECT_EQ(dialog.windowTitle(), "Alter Parametric Table Values");
    EXPECT_EQ(dialog.TableBox()->currentText(), "Table 1");
    EXPECT_EQ(dialog.ColumnBox()->count(), 2);
    EXPECT_EQ(dialog.ColumnBox()->currentText(), "x");
    EXPECT_EQ(dialog.FirstValue()->text(), "1");
    EXPECT_EQ(dialog.ModeBox()->currentText(), "Increment");
    EXPECT_TRUE(dialog.SetValues()->isChecked());
    EXPECT_EQ(dialog.SpinFirst()->value(), 1);
    EXPECT_EQ(dialog.SpinLast()->value(), 5);
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    testing::SaveTestPicture(image, "alter_values_dlg.png");
    // The run boxes show their whole number: dark digits inside each box.
    for (QSpinBox* spin : {dialog.SpinFirst(), dialog.SpinLast()}) {
      const QPoint at = spin->mapTo(&dialog, QPoint(0, 0));
      int dark = 0;
      for (int y = at.y(); y < at.y() + spin->height(); ++y)
        for (int x = at.x(); x < at.x() + spin->width() / 2; ++x)
          if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 100) ++dark;
      EXPECT_GT(dark, 5) << spin->objectName().toStdString();
    }
    // Increment 10 from 0 over runs 2..4, applied; then runs 1..5 by 1.
    dialog.SpinFirst()->setValue(2);
    dialog.SpinLast()->setValue(4);
    dialog.FirstValue()->setText("0");
    dialog.SecondValue()->setText("10");
    QTest::mouseClick(dialog.ApplyBtn(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(X(1), 1);
    EXPECT_EQ(X(2), 0);
    EXPECT_EQ(X(4), 20);
    EXPECT_EQ(X(5), 5);
    // An unreadable second value: focused, nothing changes.
    dialog.SecondValue()->setText("ten");
    platform.ticks += 2000;
    QTest::mouseClick(dialog.ApplyBtn(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.SecondValue()->hasFocus(); }, 2000));
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(X(3), 10);
    // Cancel reverts every Apply.
    QTest::mouseClick(dialog.CancelBtn(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 2);
  }
  for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(X(r), r) << r;
  EXPECT_FALSE(f->HasUndo());
  // OK: Clear Values over runs 1..2 stays done. The dialog opens with the
  // run range the last Apply left.
  TAlterValuesModel model;
  TAlterValuesDlg dialog(model);
  dialog.show();
  EXPECT_EQ(dialog.SpinFirst()->value(), 2);
  dialog.ClearValues()->setChecked(true);
  EXPECT_FALSE(dialog.FirstValue()->isEnabled());
  dialog.SpinFirst()->setValue(1);
  dialog.SpinLast()->setValue(2);
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_TRUE(IsBlank(X(1)));
  EXPECT_TRUE(IsBlank(X(2)));
  EXPECT_EQ(X(3), 3);
}

}  // namespace
}  // namespace voq
