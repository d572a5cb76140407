// The table window on the offscreen platform: its picture with entered and
// computed cells in their colours, typing into cells with QTest keys, the
// refused edit that holds the cell and the tab, and the real message box a
// failed Solve Table from the triangle shows.
#include "tables/qt/table_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "../../shell/qt_app.h"
#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_canvas.h"
#include "session/compile_driver.h"
#include "tables/lookup_table_files.h"
#include "tables/qt/tab_info_dlg.h"
#include "tables/qt/table_edit_dlgs.h"
#include "tables/table_model.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class TableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    InstallFontSubstitutions();
    SetEquationsEditor(&editor_);
  }
  void TearDown() override {
    window_.reset();
    SetDecimalSeparator('.');
    SetEquationsEditor(nullptr);
  }
  void Compile(const std::string& text) {
    editor_.SetText(text);
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
  }
  int32_t Var(const std::string& name) {
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t i = FindVariable(name);
    ModelState.CurrentProgramUnit = saved;
    return i;
  }
  // A Parametric table over T and y of rows runs, T entered as 1..rows
  // unless blank, in a shown window.
  void OpenParametric(int32_t rows, bool enterT = true) {
    Compile("y = 2*T");
    TablesState.ParametricColumnOrder = {0, Var("T"), Var("y")};
    TablesState.TableRowCounts[1] = rows;
    TablesState.TableColumnCounts[1] = 2;
    TTableForm* f = CreateTableForm(kParametricTableKind);
    ASSERT_NE(f, nullptr);
    f->TableName = "Table 1";
    f->TabCaptions = {"Table 1"};
    f->TabIndex = 0;
    f->MultipleTableRefresh();
    LanguageState.FirstRun = 1;
    TablesState.LastRun = rows;
    if (enterT)
      for (int32_t r = 1; r <= rows; ++r) f->SetmyCell(0, 1, r, r, 1, 1);
    Show(kParametricTableKind);
  }
  void Show(int32_t kind) {
    window_ = std::make_unique<TTableWindow>(kind, nullptr);
    window_->resize(420, 300);
    window_->Show();
    window_->activateWindow();
    // Presses within 100 ms of the activation are ignored by design.
    QTest::qWait(150);
  }
  Extended Cell(int32_t kind, int32_t col, int32_t row) {
    return FindColumn(TablesState.TableForms[size_t(kind)]->Columns, col)->Cell(row);
  }
  QPoint CellCentre(int32_t col, int32_t row) {
    const TRect r = window_->Grid().CellRect(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Type(int32_t col, int32_t row, const QString& text) {
    QWidget* viewport = window_->View()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellCentre(col, row));
    // The first key opens the cell editor, which takes the rest.
    QTest::keyClicks(window_->View(), text.left(1));
    QTest::keyClicks(window_->View()->Editor(), text.mid(1));
    QTest::keyClick(window_->View()->Editor(), Qt::Key_Return);
  }
  // Pixels of the cell (col, row) in the picture for which test holds.
  template <typename Test>
  int CountPixels(const QImage& image, int32_t col, int32_t row, Test test) {
    const TRect r = window_->Grid().CellRect(col, row);
    const QPoint origin = window_->View()->viewport()->mapTo(window_->widget(), QPoint(0, 0));
    int n = 0;
    for (int y = r.Top + 1; y < r.Bottom; ++y)
      for (int x = r.Left + 1; x < r.Right; ++x)
        if (test(image.pixelColor(x + origin.x(), y + origin.y()))) ++n;
    return n;
  }

  // Waits (at most 10 s) for cond.
  template <typename Cond>
  bool WaitFor(Cond cond) {
    // A bound in time, generous for a busy machine, not a count of polls.
    return QTest::qWaitFor(cond, 10000);
  }
  // Right press on grid cell (col, row); the menu it opened, or nullptr.
  QMenu* RightPress(int32_t col, int32_t row) {
    QTest::mouseClick(window_->View()->viewport(), Qt::RightButton, Qt::NoModifier, CellCentre(col, row));
    WaitFor([&] { return window_->ActiveMenu() != nullptr && window_->ActiveMenu()->isVisible(); });
    return window_->ActiveMenu();
  }
  QAction* MenuAction(QMenu* menu, const char* name) {
    for (QAction* a : menu->findChildren<QAction*>())
      if (a->objectName() == name) return a;
    return nullptr;
  }
  // The window's client area with the open menu painted where it is on
  // the screen.
  QImage PictureWithMenu(QMenu* menu) {
    QImage image = window_->Picture();
    const QPoint at = menu->mapToGlobal(QPoint(0, 0)) - window_->widget()->mapToGlobal(QPoint(0, 0));
    QImage canvas(std::max(image.width(), at.x() + menu->width()), std::max(image.height(), at.y() + menu->height()),
                  QImage::Format_RGB32);
    canvas.fill(Qt::darkGray);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    painter.drawImage(at, menu->grab().toImage());
    painter.end();
    return canvas;
  }
  // Answers every message box that comes up within about 5 s with
  // Return, keeping the texts; stops at the first box.
  void AnswerNextBox(QStringList& texts) {
    auto* timer = new QTimer(window_.get());
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, &texts] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        QTest::keyClick(box, Qt::Key_Return);
        timer->stop();
      } else if (++*tries > 250) {
        timer->stop();
      }
    });
    timer->start(20);
  }

  QtPlatform platform_;
  ScopedPlatform scoped_{platform_};
  InMemoryEquationsEditor editor_;
  std::unique_ptr<TTableWindow> window_;
};

TEST_F(TableWindowTest, LookupWindowAfterOpeningATextLookupFile) {
  // The table takes the file's name: a folder of the run's own keeps it.
  const std::string dir = testing::MakeTempFolder("voq_window");
  const std::string file = dir + "/voq_window_Steam.txt";
  std::ofstream(file, std::ios::binary) << "-1 -2\r\nF1 T [C]\r\nE3 h [kJ/kg]\r\n"
                                           "10\t42.0\t\r\n20\t83.9\t\r\n30\t125.7\t\r\n40\t167.5\t\r\n50\t209.3\t\r\n";
  ASSERT_EQ(ReadLookupFile(file), 0);
  std::filesystem::remove_all(dir);
  ASSERT_NE(TablesState.TableForms[2], nullptr);
  EXPECT_EQ(TablesState.TableForms[2]->TableName, "voq_window_Steam");
  EXPECT_EQ(TablesState.TableRowCounts[2], 5);
  const TTableColumnRecord* c = TablesState.TableForms[2]->Columns;
  EXPECT_EQ(c->Name, "T\r[C]");
  EXPECT_EQ(c->Next->Name, "h\r[kJ/kg]");
  EXPECT_EQ(c->Next->Format.Style, 0);
  Show(kLookupTableKind);
  window_->Refresh();
  const QImage image = window_->Picture();
  const std::string path = testing::SaveTestPicture(image, "lookup_window_text_file.png");
  ASSERT_FALSE(image.isNull()) << path;
  auto dark = [](const QColor& col) { return col.red() < 90 && col.green() < 90 && col.blue() < 90; };
  // The header strip holds the titles and units of both columns.
  EXPECT_GT(CountPixels(image, 1, 0, dark), 10) << path;
  EXPECT_GT(CountPixels(image, 2, 0, dark), 10) << path;
  EXPECT_GT(CountPixels(image, 2, 5, dark), 3) << "the last row's value is drawn";
}

// A lookup window in a main window's work area keeps its outer bounds
// (caption and frame included) in its model; an ".LKT" file stores them
// and, read back, gives the window that outer size again.
TEST_F(TableWindowTest, LktFileStoresAndRestoresTheWindowsOuterBounds) {
  const std::string dir = testing::MakeTempFolder("voq_lkt_bounds");
  const std::string file = dir + "/First.txt";
  {
    // Thirty rows, so the window's height is not bounded by the table's.
    std::ofstream out(file, std::ios::binary);
    out << "30 2\r\n";
    for (int r = 1; r <= 30; ++r) out << r << '\t' << 2 * r << "\r\n";
  }
  ASSERT_EQ(ReadLookupFile(file), 0);
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  Show(kLookupTableKind);
  TTableWindow* table = window_.get();
  area.addSubWindow(table);
  table->Show();
  table->move(40, 30);
  table->resize(520, 320);
  QWidget* client = table->widget();
  ASSERT_TRUE(WaitFor([&] { return client->height() > 0 && client->height() < table->height(); }));
  QTest::qWait(50);
  TTableForm* form = TablesState.TableForms[size_t(kLookupTableKind)].get();
  const QRect stored = table->geometry();
  EXPECT_EQ(form->WindowLeft, stored.x());
  EXPECT_EQ(form->WindowTop, stored.y());
  EXPECT_EQ(form->WindowWidth, stored.width()) << "outer width, frame included";
  EXPECT_EQ(form->WindowHeight, stored.height()) << "outer height, caption included";
  EXPECT_GT(form->WindowHeight, client->height());
  const std::string lkt = dir + "/Bounds.lkt";
  ASSERT_TRUE(WriteLookupFile(lkt));
  std::ifstream in(lkt, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 24u);
  auto word = [&](size_t from) { return int(int16_t(uint8_t(bytes[from]) | uint8_t(bytes[from + 1]) << 8)); };
  const size_t at = bytes.size() - 8;
  EXPECT_EQ(QRect(QPoint(word(at), word(at + 2)), QPoint(word(at + 4) - 1, word(at + 6) - 1)), stored);

  // Another size, then the file read into a new tab: the window has the
  // stored outer size again.
  table->resize(stored.width(), 200);
  ASSERT_TRUE(WaitFor([&] { return table->height() < stored.height(); }));
  EXPECT_EQ(form->WindowHeight, table->height());
  ASSERT_EQ(ReadLookupFile(lkt), 0);
  table->Refresh();
  ASSERT_TRUE(WaitFor([&] { return table->size() == stored.size(); }))
      << table->width() << "x" << table->height() << " for " << stored.width() << "x" << stored.height();
  EXPECT_FALSE(form->WindowSizeRead);
  EXPECT_EQ(form->TabCaptions.size(), 2u);
  // The picture of the whole window, caption and frame included, is the
  // stored outer size; its caption strip is drawn.
  const QImage image = table->grab().toImage();
  const std::string picture = testing::SaveTestPicture(image, "lookup_window_outer_bounds.png");
  EXPECT_EQ(image.size(), stored.size()) << picture;
  std::set<QRgb> captionColours;
  const int captionHeight = client->mapTo(table, QPoint(0, 0)).y();
  for (int y = 0; y < captionHeight; ++y)
    for (int x = 0; x < image.width(); x += 2) captionColours.insert(image.pixel(x, y));
  EXPECT_GT(captionHeight, 10) << picture;
  EXPECT_GT(captionColours.size(), 2u) << picture;
  area.removeSubWindow(table);
  table->setParent(nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(TableWindowTest, PictureShowsEnteredAndComputedCellsInTheirColours) {
  ModelState.Preferences.TableSumRow = 1;
  ModelState.Preferences.EnteredTableColor = 1;    // blue
  ModelState.Preferences.CalculatedTableColor = 0; // black
  OpenParametric(5);
  RunSolveTable();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TablesState.TableForms[1]->FillSumAvg(1);
  TablesState.TableForms[1]->FillSumAvg(2);
  window_->Refresh();
  const QImage image = window_->Picture();
  const std::string path = testing::SaveTestPicture(image, "parametric_table_window.png");
  ASSERT_FALSE(image.isNull()) << path;
  auto blue = [](const QColor& c) { return c.blue() > 150 && c.red() < 110 && c.green() < 110; };
  auto dark = [](const QColor& c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; };
  for (int32_t r = 1; r <= 5; ++r) {
    EXPECT_GT(CountPixels(image, 1, r, blue), 3) << "entered T of run " << r;
    EXPECT_EQ(CountPixels(image, 1, r, dark), 0) << "entered T of run " << r;
    EXPECT_GT(CountPixels(image, 2, r, dark), 3) << "computed y of run " << r;
    EXPECT_EQ(CountPixels(image, 2, r, blue), 0) << "computed y of run " << r;
  }
  EXPECT_GT(CountPixels(image, 1, 6, dark), 3) << "the sum row is black";
  EXPECT_EQ(CountPixels(image, 1, 6, blue), 0) << "the sum row is black";
}

TEST_F(TableWindowTest, TypedValuesUnderADecimalCommaAndTheRefusedEdit) {
  SetDecimalSeparator(',');
  OpenParametric(4);
  Type(1, 2, "1,5");
  EXPECT_EQ(Cell(1, 1, 2), 1.5L);
  Type(1, 3, "1 000");
  EXPECT_EQ(Cell(1, 1, 3), 1000.0L);
  Type(1, 4, "1x");
  EXPECT_EQ(Cell(1, 1, 4), 4.0L) << "the refused edit keeps the cell";
  QLineEdit* editor = window_->View()->Editor();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "1x");
  EXPECT_EQ(TablesState.TableForms[1]->EditRejected, 1);
  // Clicking another cell does not leave the refused one.
  QTest::mouseClick(window_->View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 1));
  EXPECT_EQ(TablesState.TableForms[1]->Selection, (TGridRect{1, 4, 1, 4}));
  editor->setText("");
  QTest::keyClicks(editor, "7");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Cell(1, 1, 4), 7.0L);
  EXPECT_FALSE(editor->isVisible());
}

// Keys typed as a person types them, each to the widget that has the
// focus: an arrow key ends the cell's edit and moves, as Return does, in
// the Parametric and the Lookup window alike, and a refused text holds
// the cell against an arrow too.
TEST_F(TableWindowTest, ArrowKeysCommitTheCellAndMove) {
  auto press = [](Qt::Key key, const QString& text = QString()) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    if (text.isEmpty()) {
      QTest::keyClick(focus, key);
      return;
    }
    // One character at a time: the first opens the editor, which then has
    // the focus.
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  };
  for (const int32_t kind : {kParametricTableKind, kLookupTableKind}) {
    SCOPED_TRACE(kind == kParametricTableKind ? "Parametric" : "Lookup");
    if (kind == kParametricTableKind) {
      OpenParametric(5, false);
    } else {
      TablesState.TableRowCounts[2] = 5;
      TablesState.TableColumnCounts[2] = 2;
      TTableForm* f = CreateTableForm(kLookupTableKind);
      ASSERT_NE(f, nullptr);
      f->TableName = "Pumps";
      f->MultipleTableRefresh();
      f->MultipleTableSetup();
      f->SwitchToTab(0);
      Show(kLookupTableKind);
    }
    TTableForm* f = TablesState.TableForms[size_t(kind)].get();
    QLineEdit* editor = window_->View()->Editor();
    QTest::mouseClick(window_->View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    press(Qt::Key_unknown, "1");
    press(Qt::Key_Down);
    press(Qt::Key_unknown, "2");
    press(Qt::Key_Down);
    press(Qt::Key_unknown, "3");
    press(Qt::Key_Down);
    press(Qt::Key_unknown, "4");
    press(Qt::Key_Right);
    EXPECT_EQ(Cell(kind, 1, 1), 1.0L);
    EXPECT_EQ(Cell(kind, 1, 2), 2.0L);
    EXPECT_EQ(Cell(kind, 1, 3), 3.0L);
    EXPECT_EQ(Cell(kind, 1, 4), 4.0L);
    EXPECT_EQ(f->Selection, (TGridRect{2, 4, 2, 4}));
    EXPECT_FALSE(editor->isVisible());
    press(Qt::Key_unknown, "5");
    press(Qt::Key_Up);
    press(Qt::Key_unknown, "6");
    press(Qt::Key_Left);
    EXPECT_EQ(Cell(kind, 2, 4), 5.0L);
    EXPECT_EQ(Cell(kind, 2, 3), 6.0L);
    EXPECT_EQ(f->Selection, (TGridRect{1, 3, 1, 3}));

    // A text opened for correction (F2): Left and Right move the caret
    // until it stands at an edge of the text.
    press(Qt::Key_F2);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "3");
    press(Qt::Key_Left);
    EXPECT_TRUE(editor->isVisible());
    press(Qt::Key_unknown, "9");
    press(Qt::Key_Right);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "93");
    press(Qt::Key_Right);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Cell(kind, 1, 3), 93.0L);
    EXPECT_EQ(f->Selection, (TGridRect{2, 3, 2, 3}));

    // A refused text keeps the editor, its text and the cell.
    press(Qt::Key_unknown, "7x");
    press(Qt::Key_Down);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "7x");
    EXPECT_EQ(f->EditRejected, 1);
    EXPECT_EQ(f->Selection, (TGridRect{2, 3, 2, 3}));
    EXPECT_EQ(Cell(kind, 2, 3), 6.0L);
    press(Qt::Key_Backspace);
    press(Qt::Key_Down);
    EXPECT_EQ(Cell(kind, 2, 3), 7.0L);
    EXPECT_EQ(f->Selection, (TGridRect{2, 4, 2, 4}));
    window_.reset();
  }
}

// Tab and Shift+Tab as a person presses them, each to the widget that has
// the focus: the cell's edit is committed and the next (previous) cell of
// the row selected, at the row's end the next row's first data column; the
// focus stays in the grid, never going to the tab strip ("5" Tab "6" Enter
// lost the 6). A refused text holds the cell; the last cell stays.
TEST_F(TableWindowTest, TabKeyCommitsTheCellAndMovesAlongTheRows) {
  auto press = [](Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
  };
  auto type = [](const QString& text) {
    // One character at a time: the first opens the editor.
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  };
  // Shift down, Tab, both up: each event to the widget that has the focus
  // by then, as from a keyboard (the Shift is let go in the grid).
  auto shiftTab = [] {
    for (const auto& [action, key] : {std::pair{QTest::Press, Qt::Key_Shift}, std::pair{QTest::Press, Qt::Key_Backtab},
                                      std::pair{QTest::Release, Qt::Key_Backtab},
                                      std::pair{QTest::Release, Qt::Key_Shift}}) {
      const Qt::KeyboardModifiers held = action == QTest::Release && key == Qt::Key_Shift ? Qt::NoModifier
                                                                                           : Qt::ShiftModifier;
      QTest::sendKeyEvent(action, QApplication::focusWidget(), key, QString(), held);
    }
  };
  for (const int32_t kind : {kParametricTableKind, kLookupTableKind}) {
    SCOPED_TRACE(kind == kParametricTableKind ? "Parametric" : "Lookup");
    if (kind == kParametricTableKind) {
      OpenParametric(5, false);
    } else {
      TablesState.TableRowCounts[2] = 5;
      TablesState.TableColumnCounts[2] = 2;
      TTableForm* f = CreateTableForm(kLookupTableKind);
      ASSERT_NE(f, nullptr);
      f->TableName = "Pumps";
      f->MultipleTableRefresh();
      f->MultipleTableSetup();
      f->SwitchToTab(0);
      Show(kLookupTableKind);
    }
    TTableForm* f = TablesState.TableForms[size_t(kind)].get();
    QLineEdit* editor = window_->View()->Editor();
    QTest::mouseClick(window_->View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    type("5");
    press(Qt::Key_Tab);
    type("6");
    press(Qt::Key_Return);
    EXPECT_EQ(Cell(kind, 1, 1), 5.0L);
    EXPECT_EQ(Cell(kind, 2, 1), 6.0L);
    EXPECT_EQ(f->Selection, (TGridRect{2, 2, 2, 2}));
    // At the row's end: the next row's first data column.
    type("7");
    press(Qt::Key_Tab);
    EXPECT_EQ(Cell(kind, 2, 2), 7.0L);
    EXPECT_EQ(f->Selection, (TGridRect{1, 3, 1, 3}));
    EXPECT_EQ(QApplication::focusWidget(), window_->View());
    // Shift+Tab at the row's start: the last column of the row before.
    shiftTab();
    EXPECT_EQ(f->Selection, (TGridRect{2, 2, 2, 2}));
    type("8");
    shiftTab();
    EXPECT_EQ(Cell(kind, 2, 2), 8.0L);
    EXPECT_EQ(f->Selection, (TGridRect{1, 2, 1, 2}));
    // A refused text keeps the editor, its text and the cell.
    type("9x");
    press(Qt::Key_Tab);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "9x");
    EXPECT_EQ(f->Selection, (TGridRect{1, 2, 1, 2}));
    press(Qt::Key_Backspace);
    press(Qt::Key_Tab);
    EXPECT_EQ(Cell(kind, 1, 2), 9.0L);
    EXPECT_EQ(f->Selection, (TGridRect{2, 2, 2, 2}));
    // The last cell stays, its edit committed.
    press(Qt::Key_End);
    type("4");
    press(Qt::Key_Tab);
    EXPECT_EQ(Cell(kind, 2, 5), 4.0L);
    EXPECT_EQ(f->Selection, (TGridRect{2, 5, 2, 5}));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), window_->View());
    press(Qt::Key_Home);
    QTest::qWait(20);
    testing::SaveTestPicture(window_->Picture(), kind == kParametricTableKind ? "table_tab_key_parametric.png"
                                                                                 : "table_tab_key_lookup.png");
    window_.reset();
  }
}

TEST_F(TableWindowTest, RefusedEditKeepsTheOldTab) {
  TablesState.TableRowCounts[2] = 3;
  TablesState.TableColumnCounts[2] = 2;
  TTableForm* f = CreateTableForm(kLookupTableKind);
  ASSERT_NE(f, nullptr);
  f->TableName = "First";
  f->MultipleTableRefresh();
  f->MultipleTableSetup();
  f->TableName = "Second";
  f->MultipleTableRefresh();
  f->SwitchToTab(0);
  Show(kLookupTableKind);
  QTabBar* tabs = window_->TabControl();
  ASSERT_EQ(tabs->count(), 2);
  Type(1, 1, "2..5");
  ASSERT_EQ(f->EditRejected, 1);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(f->TabIndex, 0);
  window_->View()->Editor()->setText("25");
  window_->Grid().GridSetEditText(1, 1, "25");
  tabs->setCurrentIndex(1);
  EXPECT_EQ(f->TabIndex, 1);
  EXPECT_EQ(TableHeader(kLookupTableKind, 1)->Columns->Cell(1), 25.0L);
}

TEST_F(TableWindowTest, TriangleRunThatFailsShowsARealMessageBox) {
  OpenParametric(3, false);  // no inputs: the runs cannot be solved
  bool answered = false;
  QString text;
  QTimer::singleShot(200, testing::TestScope(), [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      answered = true;
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  const TRect corner = window_->Grid().CellRect(0, 0);
  window_->View()->viewport()->update();
  QApplication::processEvents();
  const TRect marker = window_->Grid().RunRangeMarker;
  ASSERT_LT(marker.Left, marker.Right) << corner.Right;
  QTest::mouseClick(window_->View()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(marker.Left + 2, marker.Top + 6));
  EXPECT_TRUE(answered) << CoreState.CalcErrorCode << " " << window_->Grid().ShownFirstRun << ".."
                        << window_->Grid().ShownLastRun;
  EXPECT_FALSE(text.isEmpty());
  EXPECT_GE(platform_.AlertCount(), 1);
  EXPECT_EQ(LanguageState.FirstRun, 1);
  EXPECT_EQ(TablesState.LastRun, 3);
}

TEST_F(TableWindowTest, RowLabelMenuAddsABorderAndItsPicture) {
  OpenParametric(5);
  RunSolveTable();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  window_->Refresh();
  QMenu* menu = RightPress(0, 3);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(TablesState.TableForms[1]->Selection, (TGridRect{1, 3, 2, 3}));
  QAction* border = MenuAction(menu, "SetBorder1");
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->text(), "Add Border");
  QAction* colours = MenuAction(menu, "BackgroundColor1");
  ASSERT_NE(colours, nullptr);
  ASSERT_NE(colours->menu(), nullptr);
  EXPECT_EQ(colours->menu()->actions().size(), 9);
  EXPECT_FALSE(colours->menu()->actions().at(8)->icon().isNull()) << "Lime shows its colour";
  EXPECT_TRUE(MenuAction(menu, "DeleteRows1")->isEnabled());

  const QImage picture = PictureWithMenu(menu);
  const std::string path = testing::SaveTestPicture(picture, "parametric_table_row_menu.png");
  // The menu lies over the grid, right of the label it was opened on,
  // and is not blank: its captions leave dark pixels.
  const QPoint at = menu->mapToGlobal(QPoint(0, 0)) - window_->widget()->mapToGlobal(QPoint(0, 0));
  int dark = 0;
  for (int y = at.y() + 2; y < at.y() + menu->height() - 2; ++y)
    for (int x = at.x() + 2; x < at.x() + menu->width() - 2; ++x)
      if (qGray(picture.pixel(x, y)) < 90) ++dark;
  EXPECT_GT(dark, 100) << path;

  // Down and Return choose the first item: the border below run 3.
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return TablesState.TableForms[1]->RowInfo[2].Border != 0; }));
  EXPECT_EQ(TablesState.TableForms[1]->Selection, (TGridRect{1, 3, 1, 3}));
  const QImage after = window_->Picture();
  const TRect r = window_->Grid().CellRect(2, 3);
  const QPoint origin = window_->View()->viewport()->mapTo(window_->widget(), QPoint(0, 0));
  const QColor line = after.pixelColor(origin.x() + (r.Left + r.Right) / 2, origin.y() + r.Bottom - 1);
  EXPECT_LT(line.red() + line.green() + line.blue(), 100) << "a black border along the row's bottom";
}

TEST_F(TableWindowTest, CellsMenuEnablesCutAndCopyForABlock) {
  OpenParametric(4);
  TablesState.TableForms[1]->Selection = TGridRect{1, 1, 2, 2};
  QMenu* menu = RightPress(1, 1);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(MenuAction(menu, "Cut1")->isEnabled());
  EXPECT_TRUE(MenuAction(menu, "Copy1")->isEnabled());
  EXPECT_FALSE(MenuAction(menu, "AlterValues1")->isEnabled()) << "two columns";
  EXPECT_TRUE(MenuAction(menu, "PrintSelection1")->isEnabled());
  EXPECT_EQ(MenuAction(menu, "Cut1")->shortcut(), QKeySequence("Ctrl+X"));
  menu->close();
}

// A person types a bad number and then reaches for a menu command: the
// refused edit holds it (the cell stays), and once corrected the command
// runs and its real message box is answered with the keyboard.
TEST_F(TableWindowTest, RefusedEditHoldsAMenuCommandUntilCorrected) {
  OpenParametric(3);
  Type(1, 2, "1x");
  ASSERT_EQ(TablesState.TableForms[1]->EditRejected, 1);
  const int alertsBefore = platform_.AlertCount();
  QMenu* menu = RightPress(2, 0);
  ASSERT_NE(menu, nullptr);
  QAction* properties = MenuAction(menu, "Properties2");
  ASSERT_NE(properties, nullptr);
  properties->trigger();
  QTest::qWait(100);
  EXPECT_EQ(platform_.AlertCount(), alertsBefore) << "no dialog while the edit is refused";
  EXPECT_EQ(TablesState.TableForms[1]->EditRejected, 1);
  EXPECT_EQ(Cell(1, 1, 2), 2.0L);
  if (window_->ActiveMenu() != nullptr) window_->ActiveMenu()->close();

  QLineEdit* editor = window_->View()->Editor();
  editor->setText("");
  QTest::keyClicks(editor, "8");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Cell(1, 1, 2), 8.0L);
  menu = RightPress(2, 0);
  ASSERT_NE(menu, nullptr);
  // Once the edit is accepted the column format dialog opens (modal: a
  // poll of the test's scope reads its caption and cancels it).
  QString caption;
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &caption, tries = 0]() mutable {
    if (auto* dialog = dynamic_cast<TFormatTableDlg*>(QApplication::activeModalWidget())) {
      poll->stop();
      caption = dialog->windowTitle();
      dialog->reject();
      poll->deleteLater();
    } else if (++tries >= 500) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
  MenuAction(menu, "Properties2")->trigger();
  ASSERT_TRUE(WaitFor([&] { return !caption.isEmpty(); }));
  EXPECT_EQ(caption, "Format Parametric Table Column 2");
  EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
  EXPECT_EQ(platform_.AlertCount(), alertsBefore);
}

TEST_F(TableWindowTest, TabDialogRenamesAndDeletesTabs) {
  TablesState.TableRowCounts[2] = 3;
  TablesState.TableColumnCounts[2] = 2;
  TTableForm* f = CreateTableForm(kLookupTableKind);
  ASSERT_NE(f, nullptr);
  f->TableName = "First";
  f->MultipleTableRefresh();
  f->MultipleTableSetup();
  f->TableName = "Second";
  f->MultipleTableRefresh();
  f->SwitchToTab(0);
  Show(kLookupTableKind);
  QTabBar* tabs = window_->TabControl();
  ASSERT_EQ(tabs->count(), 2);

  // Rename the second tab: the real dialog, answered with the keyboard.
  QString caption;
  bool spinEnabled = false;
  int spinMax = 0;
  QTimer::singleShot(0, testing::TestScope(), [&] {
    WaitFor([] { return dynamic_cast<TTabInfoDlg*>(QApplication::activeModalWidget()) != nullptr; });
    auto* dialog = dynamic_cast<TTabInfoDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    caption = dialog->windowTitle();
    spinEnabled = dialog->SpinPos()->isEnabled();
    spinMax = dialog->SpinPos()->maximum();
    dialog->TitleEdit()->selectAll();
    QTest::keyClicks(dialog->TitleEdit(), "Pumps");
    QTest::keyClick(dialog->TitleEdit(), Qt::Key_Return);
  });
  QTest::mouseClick(tabs, Qt::RightButton, Qt::NoModifier, tabs->tabRect(1).center());
  EXPECT_EQ(caption, "Information for Lookup Table 2");
  EXPECT_TRUE(spinEnabled);
  EXPECT_EQ(spinMax, 2);
  EXPECT_EQ(tabs->tabText(1), "Pumps");
  EXPECT_EQ(TableHeader(kLookupTableKind, 2)->Name, "Pumps");

  // Delete both: the window goes with its last table.
  bool freed = false;
  window_->OnFreed = [&] { freed = true; };
  auto pressDelete = [this] {
    WaitFor([] { return dynamic_cast<TTabInfoDlg*>(QApplication::activeModalWidget()) != nullptr; });
    if (auto* dialog = dynamic_cast<TTabInfoDlg*>(QApplication::activeModalWidget()))
      QTest::mouseClick(dialog->DeleteButton(), Qt::LeftButton);
  };
  QTimer::singleShot(0, pressDelete);
  QTest::mouseClick(tabs, Qt::RightButton, Qt::NoModifier, tabs->tabRect(1).center());
  ASSERT_EQ(tabs->count(), 1);
  EXPECT_FALSE(freed);
  QTimer::singleShot(0, pressDelete);
  TTableWindow* window = window_.release();  // it deletes itself
  QPointer<TTableWindow> alive(window);
  QTest::mouseClick(tabs, Qt::RightButton, Qt::NoModifier, tabs->tabRect(0).center());
  EXPECT_TRUE(freed);
  EXPECT_EQ(TablesState.TableForms[2], nullptr);
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
}

// Inside the main window's work area the window snaps to whole rows and
// columns whatever size it is given.
TEST_F(TableWindowTest, WindowSnapsToWholeRowsAndColumns) {
  OpenParametric(30);
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  TTableWindow* table = window_.get();
  area.addSubWindow(table);
  table->Show();
  const TTableGrid& grid = table->Grid();
  const int step = grid.DefaultRowHeight + 1;
  for (const int height : {250, 263, 301, 333}) {
    table->resize(600, height);
    ASSERT_TRUE(WaitFor([&] { return table->height() != height || height % step == 0; }));
    QTest::qWait(20);
    const int viewport = table->View()->viewport()->height();
    // The rows below the header fill the viewport to within a pixel or two.
    const int rest = (viewport - grid.HeaderHeight - 1) % step;
    EXPECT_LE(rest, 2) << height << " -> " << table->height() << ", viewport " << viewport;
    // Every column fits across, with at most the margin of the frame.
    const int spare = table->View()->viewport()->width() - grid.TotalWidth();
    EXPECT_GE(spare, 0) << height;
    EXPECT_LE(spare, 30) << height;
  }
  area.removeSubWindow(table);
  table->setParent(nullptr);
}

TEST_F(TableWindowTest, DraggingAHeaderBorderWidensTheColumnAndResnapsTheWindow) {
  OpenParametric(4);
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  TTableWindow* table = window_.get();
  area.addSubWindow(table);
  table->Show();
  table->resize(600, 300);
  const TTableGrid& grid = table->Grid();
  QWidget* viewport = table->View()->viewport();
  ASSERT_TRUE(WaitFor([&] { return viewport->width() >= grid.TotalWidth(); }));
  QTest::qWait(150);
  TTableColumnRecord* t = FindColumn(TablesState.TableForms[1]->Columns, 1);
  const int32_t before = t->Width;
  const TRect r = grid.CellRect(1, 0);
  const QPoint press(r.Right, grid.HeaderHeight / 2);
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, press);
  for (int dx = 10; dx <= 40; dx += 10) QTest::mouseMove(viewport, press + QPoint(dx, 0));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, press + QPoint(40, 0));
  EXPECT_EQ(grid.ColWidth(1), before + 40);
  EXPECT_EQ(t->Width, before + 40) << "the release stores the width in the column";
  EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 2)->Width, grid.ColWidth(2));
  // The sizing rule ran again at the window's width: the window shows
  // whole columns, those that no longer fit behind a scroll bar.
  const int32_t firstTwo = grid.ColWidth(0) + 1 + grid.ColWidth(1) + 1;
  ASSERT_TRUE(WaitFor([&] {
    const int shown = viewport->width() >= grid.TotalWidth() ? grid.TotalWidth() : firstTwo;
    return viewport->width() - shown >= 0 && viewport->width() - shown <= 30;
  })) << table->width() << " " << viewport->width() << " " << grid.TotalWidth();
  const QImage image = table->Picture();
  const std::string path = testing::SaveTestPicture(image, "parametric_table_wider_column.png");
  ASSERT_FALSE(image.isNull()) << path;
  // The entered T values sit right-aligned in the wider cell: their ink
  // lies in its right half only.
  auto ink = [](const QColor& c) { return qGray(c.rgb()) < 150; };
  const TRect cell = grid.CellRect(1, 1);
  const QPoint origin = viewport->mapTo(table->widget(), QPoint(0, 0));
  int left = 0, right = 0;
  for (int py = cell.Top + 1; py < cell.Bottom; ++py)
    for (int px = cell.Left + 1; px < cell.Right; ++px)
      if (ink(image.pixelColor(px + origin.x(), py + origin.y()))) ++(px < (cell.Left + cell.Right) / 2 ? left : right);
  EXPECT_GT(right, 3);
  EXPECT_EQ(left, 0);
  // A double press on the border opens no cell editor on the selected
  // cell and keeps the width.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 2));
  ASSERT_FALSE(table->View()->Editor()->isVisible());
  const QPoint border(grid.CellRect(1, 0).Right, grid.HeaderHeight / 2);
  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, border);
  EXPECT_FALSE(table->View()->Editor()->isVisible());
  EXPECT_EQ(t->Width, before + 40);
  area.removeSubWindow(table);
  table->setParent(nullptr);
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// Every row's label fits its column, whatever the number of runs or rows
// (up to the 99999 runs a Parametric table may have) and the size of the
// table font: scrolled to its end, the table's widest labels (the last
// row's, and the run range in the corner) leave their ink inside the label
// column, none on its right border, nor on the first data column beyond.
TEST_F(TableWindowTest, RowLabelsFitTheirColumnForEveryRowCountAndFontSize) {
  const TPreferencesRecord saved = ModelState.Preferences;
  auto dark = [](const QColor& col) { return col.red() < 110 && col.green() < 110 && col.blue() < 110; };
  auto green = [](const QColor& col) { return col.green() > 90 && col.red() < 90 && col.blue() < 90; };
  for (const int32_t kind : {kParametricTableKind, kLookupTableKind, kArraysTableKind}) {
    for (const int32_t rows : {9, 10000, 99999}) {
      if (kind == kParametricTableKind) {
        OpenParametric(rows, false);
      } else {
        TablesState.TableRowCounts[size_t(kind)] = rows;
        TablesState.TableColumnCounts[size_t(kind)] = 2;
        TTableForm* f = CreateTableForm(kind);
        ASSERT_NE(f, nullptr);
        f->TabCaptions = {"Table 1"};
        f->TabIndex = 0;
        f->MultipleTableRefresh();
      }
      // The table font's sizes from the smallest (8 points) to the largest
      // (18 points).
      for (const int16_t size : {1, 0, 3, 6}) {
        SCOPED_TRACE(std::to_string(kind) + ": " + std::to_string(rows) + " rows, size " + std::to_string(size));
        ModelState.Preferences.TableFontSize = size;
        Show(kind);
        window_->resize(420, 300);
        window_->View()->verticalScrollBar()->setValue(window_->View()->verticalScrollBar()->maximum());
        window_->Refresh();
        const QImage image = window_->Picture();
        const std::string path = testing::SaveTestPicture(
            image, "table_labels_" + std::to_string(kind) + "_" + std::to_string(rows) + "_" + std::to_string(size) +
                       ".png");
        const QPoint origin = window_->View()->viewport()->mapTo(window_->widget(), QPoint(0, 0));
        const TRect corner = window_->Grid().CellRect(0, 0);
        ASSERT_GT(corner.Right, corner.Left) << path;
        // The last row and its label on the screen.
        const TRect label = window_->Grid().CellRect(0, rows);
        ASSERT_GT(label.Right, label.Left) << "the last row is not in view: " << path;
        ASSERT_LT(label.Bottom + origin.y(), image.height()) << path;
        int rightmost = -1;
        for (int y = label.Top + 1; y < label.Bottom; ++y)
          for (int x = label.Left; x < image.width() - origin.x(); ++x)
            if (dark(image.pixelColor(x + origin.x(), y + origin.y())) && x != label.Right) {
              // The grid line right of the label is light; anything dark
              // beyond the label's start is its text.
              if (x < label.Right + 4) rightmost = std::max(rightmost, x);
            }
        EXPECT_GT(rightmost, label.Left) << "no label drawn: " << path;
        EXPECT_LT(rightmost, label.Right - 1) << "the label reaches its column's border: " << path;
        // Nor does it hang below its row, where no row (the sum row) follows.
        int below = 0;
        const TRect next = window_->Grid().CellRect(0, rows + 1);
        const int viewBottom = window_->View()->viewport()->height();
        for (int y = label.Bottom + 1; next.Right <= next.Left && y < label.Bottom + 12 && y < viewBottom; ++y)
          for (int x = label.Left; x < label.Right; ++x)
            if (dark(image.pixelColor(x + origin.x(), y + origin.y()))) ++below;
        EXPECT_EQ(below, 0) << "the label is taller than its row: " << path;
        if (kind == kParametricTableKind) {
          int rangeRight = -1;
          for (int y = corner.Top + 20; y < corner.Bottom; ++y)
            for (int x = corner.Left; x < corner.Right + 4; ++x)
              if (green(image.pixelColor(x + origin.x(), y + origin.y()))) rangeRight = std::max(rangeRight, x);
          EXPECT_GT(rangeRight, corner.Left) << "no run range drawn: " << path;
          EXPECT_LT(rangeRight, corner.Right - 1) << "the run range reaches the corner's border: " << path;
        }
      }
    }
  }
  ModelState.Preferences = saved;
}

}  // namespace
}  // namespace voq
