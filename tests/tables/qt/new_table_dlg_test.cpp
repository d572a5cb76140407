// The new-table dialog on the offscreen platform: its picture over the
// bundled example's variables, the lists driven by real mouse events (a
// click toggles, Shift alone selects only the clicked name, a drag across
// adds, a double click removes), OK that makes the table, and insert mode
// over an existing table.
#include "tables/qt/new_table_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../shell/qt_app.h"
#include "../table_fixture.h"
#include "model/model_state.h"
#include "tables/new_table.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Drives the dialog with mouse events over a compiled program and reads the outcome from its lists
// and from the shared table state. A dialog has to go through ShowAndWait before Click or Centre
// is used, because item rectangles depend on a finished layout.
class NewTableDlgTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    testing::EnsureApplication();
  }
  // Recording is switched off and its text cleared so that one test's macro cannot reach the next.
  // The base class goes last, the reverse of SetUp.
  void TearDown() override {
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    ResetTablesState();
    TableTest::TearDown();
  }
  // Keeps the order on screen, so comparing with a vector checks the order of the rows as well as
  // the names.
  static std::vector<std::string> Texts(QListWidget* list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
    return texts;
  }
  static std::vector<std::string> Selected(QListWidget* list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) texts.push_back(list->item(i)->text().toStdString());
    return texts;
  }
  // Gives the middle of the named row in viewport coordinates. An unlisted name records a failure
  // and yields (-1, -1), which lies outside the viewport, so a click there meets no row.
  static QPoint Centre(QListWidget* list, const std::string& name) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().toStdString() == name) return list->visualItemRect(list->item(i)).center();
    ADD_FAILURE() << name << " is not listed";
    return QPoint(-1, -1);
  }
  static void Click(QListWidget* list, const std::string& name, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, Centre(list, name));
  }
  // Shows the dialog and waits (bounded) until its lists are laid out.
  static void ShowAndWait(TNewTableDlg& dialog) {
    dialog.show();
    // A visible dialog may not be laid out yet; a viewport taller than 40 pixels shows that the
    // list has got its room.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog.isVisible() && dialog.VarList()->viewport()->height() > 40; }, 5000));
  }
  // Follows the column chain of the table in slot 1, so the result shows where an inserted column
  // ended up. The slot must hold a table before this is called.
  static std::vector<std::string> Columns() {
    std::vector<std::string> names;
    for (TTableColumnRecord* c = TablesState.TableForms[1]->Columns; c != nullptr; c = c->Next)
      names.push_back(c->Title());
    return names;
  }
};

TEST_F(NewTableDlgTest, PictureListsTheBundledExamplesVariables) {
  // Binary mode hands the example's line ends to the compiler just as they are stored.
  std::ifstream in(std::string(VOQ_EXAMPLES_DIR) + "/wall_heat_loss.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  CompileOnly(text.str());
  // A first argument of false asks for a new table, with -1 for the position; the insert test
  // passes true and a real position.
  TNewTableModel model(false, false, -1);
  TNewTableDlg dialog(model);
  ShowAndWait(dialog);
  EXPECT_EQ(dialog.windowTitle(), "New Parametric Table");
  EXPECT_EQ(dialog.NameEdit()->text(), "Table 1");
  EXPECT_EQ(dialog.SpinRuns()->value(), 10);
  EXPECT_EQ(dialog.SpinRuns()->maximum(), 99999);
  // There is nothing to make while the table list is empty; OK becomes available once names have
  // been added.
  EXPECT_FALSE(dialog.OKBtn()->isEnabled());
  // Every variable of the main program, none twice.
  std::set<std::string> expected;
  // The list is read from 1 up to and including the count, and its entries are indexes to pass to
  // Variable.
  for (int32_t k = 1; k <= ModelState.MainProgramUnit->UsedVariableCount; ++k)
    expected.insert(
        ModelState.MainProgramUnit->Variable(ModelState.MainProgramUnit->UsedVariableList[size_t(k)])->Name);
  const std::vector<std::string> listed = Texts(dialog.VarList());
  ASSERT_GT(listed.size(), 3u);
  // Comparing sets ignores order but hides repeats: x, x, y would equal x, y. The size check after
  // it catches that, 3 against 2.
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
  EXPECT_EQ(listed.size(), expected.size());
  // Two names chosen and added, so both lists show something.
  Click(dialog.VarList(), listed[0]);
  // A plain click adds to the selection and does not replace it, so both names are chosen when
  // Include is pressed.
  Click(dialog.VarList(), listed[2]);
  QTest::mouseClick(dialog.IncludeBtn(), Qt::LeftButton);
  EXPECT_EQ(Texts(dialog.TableList()), (std::vector<std::string>{listed[0], listed[2]}));
  EXPECT_TRUE(dialog.OKBtn()->isEnabled());
  QTest::qWait(20);
  const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
  testing::SaveTestPicture(image, "new_table_dlg.png");
  // The first row of the variable list carries dark text.
  QListWidget* vars = dialog.VarList();
  const QRect row = vars->visualItemRect(vars->item(0));
  // The row's rectangle is relative to the viewport and the image to the whole dialog, so the
  // corner is mapped before pixels are read.
  const QPoint origin = vars->viewport()->mapTo(&dialog, row.topLeft());
  int dark = 0;
  for (int y = origin.y(); y < origin.y() + row.height(); ++y)
    for (int x = origin.x(); x < origin.x() + row.width(); ++x)
      if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 10) << "the list's first row is blank";
  dialog.reject();
}

TEST_F(NewTableDlgTest, MouseSelectionDragAndOkMakeTheTable) {
  CompileOnly("y = 2*x\nT[1] = 1\nT[2] = y\nz = 3");
  // Switched on before OK, so that making the table leaves the macro line checked at the end.
  TablesState.MacroRecording = true;
  TNewTableModel model(false, false, -1);
  TNewTableDlg dialog(model);
  ShowAndWait(dialog);
  EXPECT_EQ(Texts(dialog.VarList()), (std::vector<std::string>{"T[1]", "T[2]", "x", "y", "z"}));
  dialog.ShowArrayVars()->setChecked(false);
  EXPECT_EQ(Texts(dialog.VarList()), (std::vector<std::string>{"x", "y", "z"}));
  // Shift with nothing else selected: the clicked name only.
  Click(dialog.VarList(), "y", Qt::ShiftModifier);
  EXPECT_EQ(Selected(dialog.VarList()), (std::vector<std::string>{"y"}));
  EXPECT_TRUE(dialog.IncludeBtn()->isEnabled());
  // Exclude acts on the table list, which is still empty.
  EXPECT_FALSE(dialog.ExcludeBtn()->isEnabled());
  // A click toggles; then x and y dragged across onto the table list.
  Click(dialog.VarList(), "x");
  EXPECT_EQ(Selected(dialog.VarList()), (std::vector<std::string>{"x", "y"}));
  QWidget* from = dialog.VarList()->viewport();
  QWidget* to = dialog.TableList()->viewport();
  const QPoint start = Centre(dialog.VarList(), "x");
  QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, start);
  // The press toggled x off; a second press sets it again.
  QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, start);
  // The selection goes from x and y to y alone at the first press, and back to both at this one,
  // so the drag carries two names.
  QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, start);
  // Each viewport has its own origin, so the drop point is kept in global coordinates and mapped
  // back for each event.
  const QPoint drop = to->mapToGlobal(QPoint(10, 10));
  // Moves a few pixels inside the source first, then onto the target. Both events go to the source
  // viewport, because the widget that took the press goes on receiving the mouse until the
  // release.
  for (const QPoint global : {from->mapToGlobal(start + QPoint(3, 2)), drop}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(from->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(from, &move);
  }
  // For a release the left button is the one that changed and none is held any more; in the moves
  // above it is the other way round.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from->mapFromGlobal(drop)), QPointF(drop), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(from, &release);
  EXPECT_EQ(Texts(dialog.TableList()), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Texts(dialog.VarList()), (std::vector<std::string>{"z"}));
  // A double click sends y back.
  QTest::mouseDClick(dialog.TableList()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(dialog.TableList(), "y"));
  EXPECT_EQ(Texts(dialog.TableList()), (std::vector<std::string>{"x"}));
  EXPECT_EQ(Texts(dialog.VarList()), (std::vector<std::string>{"y", "z"}));
  // Puts y back, so that the finished table has both columns.
  Click(dialog.VarList(), "y");
  QTest::mouseClick(dialog.IncludeBtn(), Qt::LeftButton);
  // An empty name keeps the dialog open with the focus on the name.
  dialog.NameEdit()->setText("  ");
  platform.ticks += 2000;
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.NameEdit()->hasFocus(); }, 2000));
  // The blank name is refused before a table is made, so slot 1 is still empty for the corrected
  // OK.
  EXPECT_EQ(TablesState.TableForms[1], nullptr);
  dialog.NameEdit()->setText("Table 1");
  dialog.SpinRuns()->setValue(4);
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  // The dialog ends with 1 for OK; Cancel gives 2, as the insert test shows.
  EXPECT_EQ(dialog.result(), 1);
  ASSERT_NE(TablesState.TableForms[1], nullptr);
  EXPECT_EQ(Columns(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(TablesState.TableRowCounts[1], 4);
  EXPECT_EQ(TablesState.NewTableColumnCount, 2);
  // An exact match, including the space after the last name and the closing line break. It also
  // shows that the refused OK recorded nothing.
  EXPECT_EQ(TablesState.MacroText, "NewTable 'Table 1'  Runs=4 x y \r\n");
}

TEST_F(NewTableDlgTest, InsertModeAddsAtThePositionAndCancelKeepsTheColumns) {
  CompileOnly("y = 2*x\nz = 3");
  TTableForm* f = MakeParametric({"x", "y"}, 3);
  f->TabCaptions = {"Table 1"};
  // Gives x the values 10, 20 and 30, so the final loop can tell whether they moved along with
  // their column.
  for (int32_t r = 1; r <= 3; ++r) f->SetmyCell(0, 1, r * 10, r, 1, 1);
  {
    // Position 0 stands for the place before the first column. The block ends this dialog and its
    // model before the second pair is made.
    TNewTableModel model(true, false, 0);
    TNewTableDlg dialog(model);
    ShowAndWait(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Insert/Delete Variables");
    // Insert mode has no name field, so the pointer is null and must not be followed here.
    EXPECT_EQ(dialog.NameEdit(), nullptr);
    EXPECT_FALSE(dialog.TableBox()->isEnabled());
    EXPECT_EQ(dialog.TableBox()->currentText(), "Table 1");
    EXPECT_EQ(Texts(dialog.TableList()), (std::vector<std::string>{"x", "y"}));
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    testing::SaveTestPicture(image, "new_table_dlg_insert.png");
    Click(dialog.VarList(), "z");
    QTest::mouseClick(dialog.IncludeBtn(), Qt::LeftButton);
    // z goes in at position 0, ahead of x and y, and not at the end of the list.
    EXPECT_EQ(Texts(dialog.TableList()), (std::vector<std::string>{"z", "x", "y"}));
    QTest::mouseClick(dialog.CancelBtn(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 2);
  }
  EXPECT_EQ(Columns(), (std::vector<std::string>{"x", "y"}));
  // Cancel leaves no undo step behind, as the table itself was not changed.
  EXPECT_FALSE(f->HasUndo());
  // A new model starts from the table as it is, so the z of the cancelled dialog is back among the
  // variables and can be clicked again.
  TNewTableModel model(true, false, 0);
  TNewTableDlg dialog(model);
  ShowAndWait(dialog);
  Click(dialog.VarList(), "z");
  QTest::mouseClick(dialog.IncludeBtn(), Qt::LeftButton);
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(Columns(), (std::vector<std::string>{"z", "x", "y"}));
  // x moved to the second column with its values; z is blank.
  for (int32_t r = 1; r <= 3; ++r) {
    // Columns are looked up by their present position: row 2 has 20 in column 2, where x now is,
    // and a blank in column 1.
    EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 2)->Cell(r), Extended(r * 10)) << r;
    EXPECT_TRUE(IsBlank(FindColumn(TablesState.TableForms[1]->Columns, 1)->Cell(r))) << r;
  }
}

}  // namespace
}  // namespace voq
