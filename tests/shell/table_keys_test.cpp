// The keyboard in a table window nobody has clicked: however a table comes
// to be shown (made by its dialog or a macro, read with a document, filled
// by Solve Table, made by a solve), the window's key (Ctrl+T, Ctrl+L,
// Ctrl+Y, Ctrl+I) gives its grid the keys, and the arrows, typing and Enter
// act on a cell at once. The program made as it starts, with the real
// QtPlatform and its message boxes and dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <functional>
#include <string>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "documents/shell_commands.h"
#include "model/model_state.h"
#include "qt_app.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "tables/qt/new_table_dlg.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"
#include "whole_program.h"

namespace voq {
namespace {

class TableKeysTest : public testing::WholeProgramTest<> {
 protected:
  static TTableWindow* Window(int32_t kind) {
    return dynamic_cast<TTableWindow*>(ShellState.WindowList[size_t(TableKindToWindowTag(kind))]);
  }
  void RunMacro(const std::string& lines) {
    std::ofstream(Path("step.vmf"), std::ios::binary) << lines;
    ShellCommands().RunMacro(Path("step.vmf"), false);
    ASSERT_LE(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  }
  // The window's key pressed in the Equations window: the table window comes
  // to the front with the keys in its grid.
  void PressWindowKey(int32_t kind, Qt::Key key) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    window_->ShowAndFocus(kEquationsWindow);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Editor()->hasFocus(); }, 5000));
    QTest::keyClick(Editor(), key, Qt::ControlModifier);
    TTableWindow* table = Window(kind);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([table] { return table->View()->hasFocus(); }, 5000))
        << "the keys go to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  }
  // Down, then (where cells take typing) 7 and Enter: Down makes the first
  // run's cell current in a table whose current cell is none, or the one
  // below; the 7 goes into that cell.
  void TypeIntoTheGrid(int32_t kind, bool typing) {
    TTableWindow* table = Window(kind);
    TTableForm* f = table->Grid().Form();
    ASSERT_NE(f, nullptr);
    const bool current = f->Selection.Left >= 1 && f->Selection.Top >= 1;
    const TGridRect expected = current ? TGridRect{f->Selection.Left, f->Selection.Top + 1, f->Selection.Left,
                                                   f->Selection.Top + 1}
                                       : TGridRect{1, 1, 1, 1};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(f->Selection, expected) << "Down moved nothing";
    if (!typing) return;
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_TRUE(table->View()->Editor()->isVisible()) << "typing opened no editor";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const TTableColumnRecord* column = FindColumn(f->Columns, expected.Left);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->Cell(expected.Top), 7.0L) << "the typed value did not reach the cell";
  }
};

// The Parametric table: made by its dialog, by a macro, shown after Solve
// Table, read with a document; then Ctrl+T and the keys.
TEST_F(TableKeysTest, ParametricTableTakesTheKeysAfterCtrlT) {
  Equations().SetText("y = 2*x");
  const struct {
    const char* road;
    std::function<void()> make;
  } roads[] = {
      {"New Parametric Table",
       [this] {
         testing::ActOnNextDialog("NewTableDlg", [](QDialog* d) {
           auto* dialog = static_cast<TNewTableDlg*>(d);
           QListWidget* vars = dialog->VarList();
           for (int i = 0; i < vars->count(); ++i) vars->item(i)->setSelected(true);
           QTest::mouseClick(dialog->IncludeBtn(), Qt::LeftButton);
           QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
         });
         window_->Action("NewParametricTable1")->trigger();
       }},
      {"a macro's NEWTABLE", [this] { RunMacro("NEWTABLE 'Table 1' 3 x y\r\n"); }},
      {"Solve Table", [this] {
         RunMacro("NEWTABLE 'Table 1' 3 x y\r\nALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\n"
                  "SOLVETABLE 'Table 1' 1..3\r\n");
       }},
      {"a document read", [this] {
         RunMacro("NEWTABLE 'Table 1' 3 x y\r\n");
         ASSERT_TRUE(SaveDocumentFile(Path("table.VOQ"), false, false, false));
         RunMacro("NEW\r\nOPEN " + Path("table.VOQ") + "\r\n");
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    tables_->CloseTableWindows();
    Equations().SetText("y = 2*x");
    r.make();
    ASSERT_TRUE(TablesState.TableForms[size_t(kParametricTableKind)]) << "no table";
    PressWindowKey(kParametricTableKind, Qt::Key_T);
    TypeIntoTheGrid(kParametricTableKind, true);
  }
}

// A Lookup table: made by its dialog, by a macro, read with a document;
// then Ctrl+L and the keys.
TEST_F(TableKeysTest, LookupTableTakesTheKeysAfterCtrlL) {
  const struct {
    const char* road;
    std::function<void()> make;
  } roads[] = {
      {"New Lookup Table",
       [this] {
         testing::ActOnNextDialog("NewLookupDlg", [](QDialog* d) {
           QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
         });
         window_->Action("NewLookupTable1")->trigger();
       }},
      {"a macro's NEWLOOK", [this] { RunMacro("NEWLOOK 'Pumps' ROWS=4 COLS=2\r\n"); }},
      {"a document read", [this] {
         RunMacro("NEWLOOK 'Pumps' ROWS=4 COLS=2\r\n");
         ASSERT_TRUE(SaveDocumentFile(Path("lookup.VOQ"), false, false, false));
         RunMacro("NEW\r\nOPEN " + Path("lookup.VOQ") + "\r\n");
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    tables_->CloseTableWindows();
    r.make();
    ASSERT_TRUE(TablesState.TableForms[size_t(kLookupTableKind)]) << "no table";
    PressWindowKey(kLookupTableKind, Qt::Key_L);
    TypeIntoTheGrid(kLookupTableKind, true);
  }
}

// The tables a solve makes, which take no typing: their arrows move the
// current cell once the window's key has brought them up.
TEST_F(TableKeysTest, ArraysAndIntegralTablesTakeTheArrowKeys) {
  const struct {
    const char* road;
    const char* text;
    int32_t kind;
    Qt::Key key;
  } tables[] = {
      {"the Arrays table", "x[1] = 1\r\nx[2] = 2\r\nx[3] = 3", kArraysTableKind, Qt::Key_Y},
      {"the Integral table", "$IntegralTable t:1 y\r\ny = INTEGRAL(2*t, t, 0, 3)", kIntegralTableKind, Qt::Key_I},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.road);
    tables_->CloseTableWindows();
    Equations().SetText(t.text);
    RunMacro("SOLVE\r\n");
    ASSERT_TRUE(TablesState.TableForms[size_t(t.kind)]) << "no table";
    PressWindowKey(t.kind, t.key);
    TypeIntoTheGrid(t.kind, false);
  }
}

}  // namespace
}  // namespace voq
