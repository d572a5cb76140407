// The table dialogs on the offscreen platform: the column format dialog with
// its colour list and its real 578 question, the Sort dialog, the
// insert/delete runs and Delete Tables dialogs, and the format dialog opened
// from a lookup window's header menu. Pictures under the test output.
#include "tables/qt/table_edit_dlgs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>

#include "../../shell/qt_app.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "core/core_state.h"
#include "core/search_path.h"
#include "tables/qt/save_append_dlg.h"
#include "tables/qt/table_window.h"
#include "tables/table_edits.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Drives the table dialogs as a user would, then checks both what they show and what they do to
// the tables. A fixture test fills the global TablesState, mostly through Lookup, builds a dialog,
// shows it with Grab and works its widgets with QTest. The outcome is read back from the dialog
// and from TablesState, which TearDown resets for the next test. An answer to a modal box must be
// armed before the click or command that opens it, since that call can block until the box closes.
// The last test leaves the fixture out and scripts its file dialog.
class TableEditDlgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed, so this comes ahead
    // of all dialog code.
    testing::EnsureApplication();
    InstallFontSubstitutions();
  }
  // Runs after the test body's own dialogs and windows are destroyed, so none of them outlives the
  // forms it was working on.
  void TearDown() override { ResetTablesState(); }

  // A lookup table of `columns` columns and `rows` rows, cell (r, c) = 10 r + c.
  TTableForm* Lookup(int32_t columns, int32_t rows, const std::string& name = "Data") {
    // Slot 2 belongs to the lookup kind. CreateTableForm is given nothing but the kind, so the
    // wanted size has to be in TablesState beforehand.
    TablesState.TableRowCounts[2] = rows;
    TablesState.TableColumnCounts[2] = columns;
    TTableForm* f = CreateTableForm(kLookupTableKind);
    EXPECT_NE(f, nullptr);
    // The name is set before MultipleTableRefresh so that the tab caption carries it; the tests
    // later find it in TabCaptions.
    f->TableName = name;
    f->MultipleTableRefresh();
    // Columns form a linked list and rows count from 1. With fewer than ten columns a value names
    // its origin, 32 being row 3 of column 2, so a test can tell where a moved or sorted cell came
    // from.
    for (TTableColumnRecord* c = f->Columns; c != nullptr; c = c->Next)
      for (int32_t r = 1; r <= rows; ++r) c->SetCell(r, 10 * r + c->ColumnNumber);
    return f;
  }
  // Keeps handling events while it polls, so timers and queued answers can still run. It returns
  // false at the time limit, which the caller has to check.
  template <typename Cond>
  bool WaitFor(Cond cond) {
    // A bound in time, generous for a busy machine, not a count of polls.
    return QTest::qWaitFor(cond, 10000);
  }
  // Leaves the widget shown after taking the picture. Several tests call it just for that, since
  // isVisible() and mouse clicks need a dialog on the screen.
  static QImage Grab(QWidget& w) {
    w.show();
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(20);
    return w.grab().toImage();
  }
  // Counts exact matches only: blended pixels at the edges of text or swatches are left out, and
  // rgb() makes alpha irrelevant.
  static int CountPixels(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).rgb() == colour.rgb()) ++n;
    return n;
  }
  // Searches the whole child tree, hidden widgets included, so finding a caption here shows that
  // it exists, not that it is visible.
  static QStringList Labels(QWidget& w) {
    QStringList texts;
    for (QLabel* l : w.findChildren<QLabel*>()) texts << l->text();
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) texts << b->text();
    for (QGroupBox* g : w.findChildren<QGroupBox*>()) texts << g->title();
    return texts;
  }

  // Declared ahead of scoped_, which refers to it: members are destroyed in reverse order, so the
  // scope ends while the platform still exists.
  QtPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

TEST_F(TableEditDlgsTest, FormatDialogShowsItsControlsAndTheColourSwatches) {
  TTableForm* f = Lookup(4, 3);
  // A column name holds title and units in one string, a carriage return and square brackets
  // between them; the dialog must split it into "Speed" and "m/s".
  FindColumn(f->Columns, 2)->Name = "Speed\r[m/s]";
  // Lookup put 12 in this cell. Blanking it makes the dialog fall back on its own example number,
  // shown with the four fixed decimals set below.
  FindColumn(f->Columns, 2)->SetCell(1, BlankValue);
  FindColumn(f->Columns, 2)->Format = TDisplayFormat{kStyleFixed, 4};
  // The order is left column, top row, right column, bottom row.
  f->Selection = TGridRect{2, 1, 2, 1};
  TTableGrid grid(kLookupTableKind);
  TFormatTableDlg dialog(FormatModelOf(grid, 2));
  const QImage picture = Grab(dialog);
  testing::SaveTestPicture(picture, "format_table_dlg.png");

  EXPECT_EQ(dialog.windowTitle(), "Format Lookup Table Column 2");
  EXPECT_EQ(dialog.FormatGroup()->title(), "Format: 987.6543") << "the example for a blank first row";
  EXPECT_EQ(dialog.Title()->text(), "Speed");
  EXPECT_EQ(dialog.Units()->text(), "m/s");
  EXPECT_TRUE(dialog.Title()->isEnabled());
  EXPECT_EQ(dialog.Stylebox()->text(), "Fixed decimal");
  EXPECT_EQ(dialog.DigitBox()->text(), "4");
  EXPECT_EQ(dialog.ColorBox()->count(), 8);
  EXPECT_EQ(dialog.ColorBox()->item(4)->text(), "Teal");
  // The highest position a column can move to is the column count, 4 here.
  EXPECT_EQ(dialog.ColEdit()->maximum(), 4);
  EXPECT_TRUE(dialog.DeleteBtn()->isVisible());
  const QStringList labels = Labels(dialog);
  for (const char* caption : {"Style:", "Digits:", "Background color", "Column width", "pixels", "Column Header",
                              "Units:", "Title:", "Position", "Move to column number ", "OK", "Cancel", "Delete"})
    EXPECT_TRUE(labels.contains(QString::fromLatin1(caption))) << caption;
  // The colour list is open with every swatch: teal and fuchsia among them.
  EXPECT_GT(CountPixels(picture, QColor(0x00, 0x80, 0x80)), 200);
  EXPECT_GT(CountPixels(picture, QColor(0xFF, 0x00, 0xFF)), 200);

  // The style menu checks the current style; a choice updates the example.
  QMenu* menu = dialog.StyleMenu();
  QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[3]->isEnabled()) << "a lookup column may hold strings";
  // Choosing the string style removes the number example from the group title and disables the
  // digits, which have no meaning for text.
  items[3]->trigger();
  EXPECT_EQ(dialog.FormatGroup()->title(), "Format");
  EXPECT_FALSE(dialog.DigitBox()->isEnabled());
  // The menu is deleted here by its caller, after the last use of the actions in items.
  delete menu;
}

TEST_F(TableEditDlgsTest, FormatDialogForSeveralColumnsAndForAParametricColumn) {
  TFormatTableModel model;
  model.Kind = kParametricTableKind;
  // Columns 2 to 5 are selected, which switches the dialog to its form for several columns,
  // without units, position or Delete.
  model.Selection = TGridRect{2, 1, 5, 3};
  TFormatTableDlg several(model);
  // Needed although the picture is dropped: before the dialog is shown, isVisible() is false for
  // every child and the checks below would prove nothing.
  Grab(several);
  EXPECT_EQ(several.windowTitle(), "Format Columns 2 to 5");
  EXPECT_FALSE(several.Units()->isVisible());
  EXPECT_FALSE(several.ColEdit()->isVisible());
  EXPECT_FALSE(several.DeleteBtn()->isVisible());
  QMenu* menu = several.StyleMenu();
  EXPECT_FALSE(menu->actions()[3]->isEnabled()) << "no String for a parametric column";
  delete menu;
}

TEST_F(TableEditDlgsTest, NewLookupTableRefusesATakenNameInARealMessageBox) {
  Lookup(2, 2, "Flow");
  TNewLookupDlg dialog;
  const QImage image = Grab(dialog);
  const std::string path = testing::SaveTestPicture(image, "new_lookup_dlg.png");
  EXPECT_EQ(dialog.windowTitle(), "New Lookup Table");
  EXPECT_TRUE(Labels(dialog).contains("No. of Rows"));
  EXPECT_TRUE(Labels(dialog).contains("No. of Columns"));
  EXPECT_EQ(dialog.TitleEdit()->text(), "Lookup 2");
  EXPECT_EQ(dialog.RowsEdit()->value(), 20);
  EXPECT_EQ(dialog.ColumnsEdit()->maximum(), 1000);
  EXPECT_EQ(dialog.RowsEdit()->maximum(), 9000);
  // The title field is drawn wide enough for the proposed name.
  EXPECT_GT(dialog.TitleEdit()->width(), dialog.TitleEdit()->fontMetrics().horizontalAdvance("Lookup 2")) << path;
  // Differs from "Flow" in case and in the spaces around it, and must still count as a duplicate.
  dialog.TitleEdit()->setText(" flow ");
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(dialog.OkBtn(), Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return !text.empty(); }));
  EXPECT_EQ(text, "The table name provided is either illegal or it duplicates an existing Lookup Table name.");
  EXPECT_TRUE(dialog.isVisible());
  // The surrounding spaces are dropped: the caption checked below is plain "Steam", added as a
  // second tab of the existing form.
  dialog.TitleEdit()->setText("  Steam ");
  dialog.ColumnsEdit()->setValue(3);
  QTest::mouseClick(dialog.OkBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(TablesState.TableForms[2]->TabCaptions, (std::vector<std::string>{"Flow", "Steam"}));
  EXPECT_EQ(TablesState.TableColumnCounts[2], 3);
  dialog.Model().DiscardUndo();
}

TEST_F(TableEditDlgsTest, TooLongLookupNameAsks578InARealMessageBox) {
  Lookup(2, 2);
  TFormatTableModel model;
  model.Kind = kLookupTableKind;
  model.Position = 1;
  model.ColumnCount = 2;
  TFormatTableDlg dialog(model);
  Grab(dialog);
  // With the carriage return and two brackets of a stored name, 18 + 10 characters come to 31 and
  // bring up the question. The later try with 17 + 10 comes to 30 and is accepted, so the two
  // cases lie on either side of the limit.
  dialog.Title()->setText(QString(18, 't'));
  dialog.Units()->setText(QString(10, 'u'));
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Yes, &text);
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return !text.empty(); }));
  EXPECT_EQ(text, "The combined length of the column name and units must be less than 30 characters.  Modify?");
  EXPECT_TRUE(dialog.isVisible()) << "Yes: back to editing";
  dialog.Title()->setText(QString(17, 't'));
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TableEditDlgsTest, SortDialogSortsDescendingOverAllColumns) {
  TTableForm* f = Lookup(2, 3);
  FindColumn(f->Columns, 1)->Name = "x";
  TSortModel model(*f, 1);
  TSortForm dialog(model);
  const QImage picture = Grab(dialog);
  testing::SaveTestPicture(picture, "sort_form.png");
  EXPECT_EQ(dialog.windowTitle(), "Sort x in Data");
  EXPECT_EQ(dialog.TopSpin()->value(), 1);
  EXPECT_EQ(dialog.BotSpin()->value(), 3);
  EXPECT_TRUE(dialog.Ascending()->isChecked());
  EXPECT_TRUE(dialog.ThisColumn()->isChecked());
  const QStringList labels = Labels(dialog);
  for (const char* caption : {"from:", "to:", "Ascending", "Descending", "This column ", "All Columns", "OK", "Cancel"})
    EXPECT_TRUE(labels.contains(QString::fromLatin1(caption))) << caption;
  // Not blank: the dialog's text is drawn.
  EXPECT_GT(CountPixels(picture, QColor(0, 0, 0)), 50);

  QTest::mouseClick(dialog.Descending(), Qt::LeftButton);
  // With all columns chosen, whole rows move together: 31 and 32 reach row 1 as a pair. Sorting
  // this column alone would leave 12 at the top of column 2.
  QTest::mouseClick(dialog.AllColumns(), Qt::LeftButton);
  QPushButton* ok = dialog.findChild<QPushButton*>("OKBtn");
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(FindColumn(f->Columns, 1)->Cell(1), 31.0L);
  EXPECT_EQ(FindColumn(f->Columns, 2)->Cell(1), 32.0L);
  EXPECT_EQ(FindColumn(f->Columns, 1)->Cell(3), 11.0L);
}

// The caption must fit the title bar: a bold title font and room for the
// title bar's buttons (one square of the title bar's height each).
TEST_F(TableEditDlgsTest, InsertRunsDialogIsWideEnoughForItsCaption) {
  Lookup(2, 5);
  for (const int32_t kind : {kParametricTableKind, kLookupTableKind}) {
    TInsertRunsDlg dialog(kind);
    // Grab also shows the dialog, so the width measured below is that of a window already laid
    // out.
    testing::SaveTestPicture(Grab(dialog), "insert_runs_" + std::to_string(kind) + ".png");
    QFont bold = dialog.font();
    bold.setBold(true);
    const int titleBar = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 3 * titleBar)
        << dialog.windowTitle().toStdString();
  }
}

TEST_F(TableEditDlgsTest, InsertRunsDialogAndDeleteTablesDialog) {
  Lookup(2, 5);
  {
    TInsertRunsDlg dialog(kLookupTableKind);
    Grab(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Insert or Delete Lookup Table Rows");
    EXPECT_FALSE(dialog.AfterRowEdit()->isEnabled());
    dialog.AfterRowEdit()->setValue(2);
    EXPECT_TRUE(dialog.AfterButton()->isChecked()) << "changing the row chooses After row";
    EXPECT_TRUE(dialog.AfterRowEdit()->isEnabled());
    // Three rows added to the table's five give the eight checked below.
    dialog.RowsEdit()->setValue(3);
    QTest::mouseClick(dialog.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(TablesState.TableRowCounts[2], 8);
  }
  TTableForm* f = TablesState.TableForms[2].get();
  // Starts a second tab in the same form; the name and the refresh that follow give it its
  // caption.
  f->MultipleTableSetup();
  f->TableName = "Second";
  f->MultipleTableRefresh();
  TDeleteTableDlg dialog(kLookupTableKind);
  Grab(dialog);
  EXPECT_EQ(dialog.windowTitle(), "Delete 1 Lookup  table");
  // The title goes from 1 to 2 tables, so the other entry was already selected when the dialog
  // opened.
  dialog.TableListBox()->item(0)->setSelected(true);
  EXPECT_EQ(dialog.windowTitle(), "Delete 2 Lookup  tables");
  dialog.TableListBox()->clearSelection();
  EXPECT_FALSE(dialog.DeleteBtn()->isEnabled());
  dialog.TableListBox()->item(0)->setSelected(true);
  QTest::mouseClick(dialog.DeleteBtn(), Qt::LeftButton);
  // One table is left, so the form must survive; the fatal check guards the dereference on the
  // next line.
  ASSERT_NE(TablesState.TableForms[2], nullptr);
  EXPECT_EQ(TablesState.TableForms[2]->TabCaptions, std::vector<std::string>{"Second"});
}

TEST_F(TableEditDlgsTest, HeaderPropertiesRenameAndMoveALookupColumn) {
  Lookup(3, 2);
  TTableWindow window(kLookupTableKind, nullptr);
  window.resize(420, 300);
  window.Show();
  QTest::qWait(150);
  // Set by hand in place of a right click on the header, as the menu command is called directly.
  window.Grid().ClickedColumn = 1;
  TTableForm* f = TablesState.TableForms[2].get();
  f->Selection = TGridRect{1, 1, 1, 2};
  // The dialog is modal: fill it in once it is up.
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, tries = 0]() mutable {
    if (auto* dialog = dynamic_cast<TFormatTableDlg*>(QApplication::activeModalWidget())) {
      // Stopped first, so that events handled while the dialog is being filled in cannot start
      // this code again.
      poll->stop();
      dialog->Title()->setText("Time");
      dialog->Units()->setText("s");
      dialog->ColEdit()->setValue(3);
      QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
      poll->deleteLater();
    } else if (++tries >= 500) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
  window.Grid().MenuCommand("Properties2", 0, window.Dialogs());
  EXPECT_EQ(FindColumn(f->Columns, 3)->Name, "Time\r[s]");
  // Column 1 went to position 3 with its cells, 11 in row 1, and the old column 2 moved up to
  // position 1 with its 12.
  EXPECT_EQ(FindColumn(f->Columns, 3)->Cell(1), 11.0L);
  EXPECT_EQ(FindColumn(f->Columns, 1)->Cell(1), 12.0L);
  // Undo puts the column back where it was.
  f->Undo();
  // One Undo takes back both the move and the new name.
  EXPECT_EQ(FindColumn(f->Columns, 1)->Cell(1), 11.0L);
  EXPECT_EQ(FindColumn(f->Columns, 1)->Name, "Column1");
}

TEST(SaveAppendDlgTest, BrowseFillsTheNameAndAddsTheFolderToTheSearchPath) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_save_append");
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  // The scripted answer has no extension, so the dialog has to add ".txt" itself.
  platform.openFileAnswers = {dir + "/results"};
  TSaveAppendDlg dialog;
  QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
  ASSERT_EQ(platform.fileDialogTitles, std::vector<std::string>{"Select File"});
  EXPECT_EQ(dialog.FileName(), dir + "/results.txt") << "the default extension";
  EXPECT_NE(std::find(CoreState.SearchPathList.begin(), CoreState.SearchPathList.end(), dir),
            CoreState.SearchPathList.end());
  platform.openFileAnswers = {""};
  EXPECT_FALSE(dialog.Browse());
  // A Browse that returns false must leave the earlier choice untouched.
  EXPECT_EQ(dialog.FileName(), dir + "/results.txt");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voq
