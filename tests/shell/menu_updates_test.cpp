// The main window's menus as they drop down: the Edit menu over a Lookup
// table with whole rows selected (with a picture of the open menu), the
// Search menu by window, the Options menu's mark of a change answered by
// the real save question, and the Windows menu's macro lines.
#include "platform/help_viewer.h"
#include "shell/menu_updates.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QTimer>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/help_pages.h"
#include "core/program_flags.h"
#include "macros/qt/macro_form.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/macro_host_shell.h"
#include "shell/main_window.h"
#include "shell/main_window.h"
#include "shell/result_windows.h"
#include "shell/table_windows.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class MenuUpdatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_menus");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->resize(900, 600);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    tables_ = std::make_unique<TTableWindows>(*window_);
    SetDocumentWindows(tables_.get());
  }
  void TearDown() override {
    for (QMenu* menu : window_->findChildren<QMenu*>()) menu->close();
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  // A Lookup table of 3 columns and 6 rows in its window, shown in front.
  TTableWindow* LookupWindow() {
    TablesState.TableRowCounts[2] = 6;
    TablesState.TableColumnCounts[2] = 3;
    TTableForm* f = CreateTableForm(kLookupTableKind);
    f->TableName = "Data";
    f->TabCaptions = {"Data"};
    f->TabIndex = 0;
    f->MultipleTableRefresh();
    for (TTableColumnRecord* c = f->Columns; c != nullptr; c = c->Next)
      for (int32_t r = 1; r <= 6; ++r) c->SetCell(r, 10 * r + c->ColumnNumber);
    window_->Action("LookupTable1")->trigger();
    return dynamic_cast<TTableWindow*>(ShellState.WindowList[kLookupTableWindow]);
  }
  std::string Caption(const char* name) { return window_->Action(name)->text().toStdString(); }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
};

// Rows 3 to 5 across every column: the delete item deletes rows; columns 2
// to 3 down every row: it deletes columns. The open menu is drawn over the
// main window into a picture.
TEST_F(MenuUpdatesTest, EditMenuOverALookupTableWithRowsSelected) {
  TTableWindow* table = LookupWindow();
  ASSERT_NE(table, nullptr);
  TTableForm* form = table->Grid().Form();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->GridColCount, 4);
  ASSERT_EQ(form->GridRowCount, 7);
  form->Selection = {2, 1, 3, 6};
  emit window_->Menu("Edit1")->aboutToShow();
  EXPECT_EQ(Caption("Clear1"), "&Delete Columns");
  form->Selection = {1, 3, 3, 5};
  table->update();

  QMenu* edit = window_->Menu("Edit1");
  const QPoint at =
      window_->menuBar()->mapToGlobal(window_->menuBar()->actionGeometry(edit->menuAction()).bottomLeft());
  edit->popup(at);
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->isVisible(); }, 5000));
  QTest::qWait(50);
  QAction* clear = window_->Action("Clear1");
  EXPECT_EQ(clear->text().toStdString(), "&Delete Rows");
  EXPECT_TRUE(clear->isEnabled());
  EXPECT_EQ(Caption("Copy1"), "&Copy Table");
  EXPECT_TRUE(window_->Action("Copy1")->isEnabled());
  EXPECT_TRUE(window_->Action("CopyButton1")->isEnabled()) << "the tool button follows Copy";

  // The main window with the menu drawn where it drops down.
  QImage picture = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage menuPicture = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
  {
    QPainter painter(&picture);
    painter.drawImage(window_->mapFromGlobal(edit->pos()), menuPicture);
  }
  ASSERT_TRUE(picture.save(
      QString::fromStdString((voq::testing::TestRunOutputFolder() / "edit_menu_delete_rows.png").string())));
  // The delete item's row carries its caption: dark text on the menu's
  // light background.
  const QRect row = edit->actionGeometry(clear);
  ASSERT_FALSE(row.isEmpty());
  const QRgb background = menuPicture.pixel(row.right() - 2, row.center().y());
  int differing = 0;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x < row.right(); ++x)
      if (menuPicture.pixel(x, y) != background) ++differing;
  EXPECT_GT(differing, 30) << "the delete item's row is blank";
  edit->close();
}

// The Macro window's number (99) lies beyond the window slots; the Edit
// menu (also brought up to date before Ctrl keys) must not look it up there.
TEST_F(MenuUpdatesTest, EditMenuOverTheMacroWindow) {
  CreateMacroWindow(*window_);
  ASSERT_NE(MacrosState.MacroWindow, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->MdiArea()->activeSubWindow() == MacrosState.MacroWindow; }, 5000));
  emit window_->Menu("Edit1")->aboutToShow();
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), MacrosState.MacroWindow);
  delete MacrosState.MacroWindow;
  EXPECT_EQ(MacrosState.MacroWindow, nullptr);
}

TEST_F(MenuUpdatesTest, SearchMenuFollowsTheActiveWindowAndTheCalculation) {
  window_->ShowAndFocus(kEquationsWindow);
  QMenu* search = window_->Menu("Search1");
  emit search->aboutToShow();
  EXPECT_TRUE(window_->Action("Find1")->isEnabled());
  EXPECT_TRUE(window_->Action("Replace1")->isEnabled());
  window_->Calculating = true;
  emit search->aboutToShow();
  window_->Calculating = false;
  EXPECT_FALSE(window_->Action("Find1")->isEnabled());
  EXPECT_FALSE(window_->Action("Next1")->isEnabled());
  ASSERT_NE(LookupWindow(), nullptr);
  emit search->aboutToShow();
  EXPECT_FALSE(window_->Action("Find1")->isEnabled());
  EXPECT_FALSE(window_->Action("Replace1")->isEnabled());
}

// Opening the Options menu and leaving it with Esc counts as a change: the
// next New asks the real save question.
TEST_F(MenuUpdatesTest, OptionsMenuMarksTheDocumentChanged) {
  TFileMenu files(*window_);
  MarkDocumentUnchanged();
  QMenu* options = window_->Menu("Options1");
  options->popup(window_->mapToGlobal(QPoint(80, 30)));
  ASSERT_TRUE(QTest::qWaitFor([options] { return options->isVisible(); }, 5000));
  QTest::keyClick(options, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([options] { return !options->isVisible(); }, 5000));
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::No, &text);
  window_->Action("New1")->trigger();
  EXPECT_NE(text.find("has changed."), std::string::npos) << text;
  EXPECT_NE(text.find("Save?"), std::string::npos) << text;
}

TEST_F(MenuUpdatesTest, WindowsMenuRecordsShowLinesAndFollowsTheSolution) {
  QMenu* windows = window_->Menu("Window1");
  emit windows->aboutToShow();
  EXPECT_FALSE(window_->Action("Solution1")->isEnabled());
  EXPECT_FALSE(window_->Action("DebugWindow1")->isEnabled());
  EXPECT_EQ(Caption("DebugWindow1"), "Debug Window");
  window_->EquationForm()->Editor()->setPlainText(QStringLiteral("x = 3"));
  window_->Action("Solve1")->trigger();
  ASSERT_TRUE(ModelState.SolutionAvailable);
  emit windows->aboutToShow();
  ASSERT_TRUE(window_->Action("Solution1")->isEnabled());
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  window_->Action("Equations1")->trigger();
  window_->Action("Solution1")->trigger();
  TablesState.MacroRecording = false;
  EXPECT_EQ(TablesState.MacroText, "Show EquationWindow\r\nShow Solution\r\n");
  EXPECT_EQ(CoreState.ActiveChildWindow, kSolutionWindow);
  // Ctrl+U reaches the same item.
  EXPECT_EQ(window_->Action("Solution1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
  EXPECT_EQ(window_->Action("IntegralTable1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
}

// The Help button of a real message box opens the help of its context and
// leaves the box up for its answer.
TEST_F(MenuUpdatesTest, AlertHelpButtonOpensItsContext) {
  ScriptedHelpViewer help;
  SetHelpViewer(&help);
  bool stillUp = false;
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &stillUp, tries = 0]() mutable {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (QAbstractButton* help = box->button(QMessageBox::Help)) {
        poll->stop();
        help->click();
        stillUp = box->isVisible();
        box->button(QMessageBox::Ok)->click();
        return;
      }
    }
    if (++tries > 500) poll->stop();
  });
  poll->start(10);
  platform_.ShowAlertBox("Something to read about.", kAlertInfoOk, 4012);
  SetHelpViewer(nullptr);
  EXPECT_EQ(help.Shown, std::vector<int32_t>{4012});
  EXPECT_TRUE(stillUp);
}

// The Edit menu's commands by window: each reaches the active window's own
// command or does nothing, never another window's and never "not yet
// available".
TEST_F(MenuUpdatesTest, EditCommandsReachTheActiveWindowOrDoNothing) {
  QPlainTextEdit* editor = window_->EquationForm()->Editor();
  editor->setPlainText(QStringLiteral("x = 3"));
  window_->Action("Solve1")->trigger();
  ASSERT_TRUE(ModelState.SolutionAvailable);
  struct TCase {
    int32_t window;
    const char* command;
    bool copies;  // the clipboard's text changes
  };
  const TCase cases[] = {
      {kSolutionWindow, "Copy1", true},     {kSolutionWindow, "Cut1", false},
      {kSolutionWindow, "Paste1", false},   {kSolutionWindow, "Clear1", false},
      {kSolutionWindow, "SelectAll1", false}, {kResidualsWindow, "Copy1", true},
      {kResidualsWindow, "Cut1", false},    {kResidualsWindow, "SelectAll1", false},
      {kEquationsWindow, "Copy1", true},
  };
  ShowResidualsWindow();
  ASSERT_NE(ShellState.WindowList[kResidualsWindow], nullptr);
  const int alerts = platform_.AlertCount();
  for (const TCase& c : cases) {
    window_->ShowAndFocus(c.window);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window_->MdiArea()->activeSubWindow() == ShellState.WindowList[c.window]; }, 5000));
    if (c.window == kEquationsWindow) editor->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("marker"));
    window_->Action(c.command)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text() != QStringLiteral("marker"), c.copies) << c.window << c.command;
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("x = 3")) << c.window << c.command;
  }
  // The Equations window pastes over its selection.
  editor->selectAll();
  QApplication::clipboard()->setText(QStringLiteral("marker"));
  window_->Action("Paste1")->trigger();
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("marker"));
  EXPECT_EQ(platform_.AlertCount(), alerts) << platform_.LastAlertText();
}

class FakeDiagramMenuWindow : public DiagramMenuWindow {
 public:
  std::vector<TDiagramHotArea> Areas;
  std::vector<int32_t> Shown;
  std::vector<TDiagramHotArea> HotAreas() override { return Areas; }
  void ShowDiagramWindow(int32_t tag) override { Shown.push_back(tag); }
};

TEST_F(MenuUpdatesTest, DiagramWindowItemListsTheHotAreasAsASubmenu) {
  FakeDiagramMenuWindow diagram;
  SetDiagramMenuWindow(&diagram);
  struct TForget {
    ~TForget() { SetDiagramMenuWindow(nullptr); }
  } forget;
  QMenu* windows = window_->Menu("Window1");
  QAction* item = window_->Action("DiagramWindow1");
  emit windows->aboutToShow();
  EXPECT_EQ(item->menu(), nullptr) << "no hot areas: a plain item";
  // A (child B) and C.
  diagram.Areas = {{"A", 0}, {"C", 0}, {"B", 1}};
  emit windows->aboutToShow();
  QMenu* submenu = item->menu();
  ASSERT_NE(submenu, nullptr);
  std::vector<std::string> captions;
  for (QAction* a : submenu->actions()) captions.push_back(a->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Main Diagram Window", "    A", "        B", "    C"}));
  EXPECT_EQ(submenu->actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
  EXPECT_TRUE(item->shortcut().isEmpty());
  submenu->actions()[2]->trigger();
  EXPECT_EQ(diagram.Shown, (std::vector<int32_t>{3}));
  // The same number of hot areas leaves the submenu as it is.
  QAction* first = submenu->actions()[0];
  diagram.Areas[0].Name = "Renamed";
  emit windows->aboutToShow();
  EXPECT_EQ(item->menu()->actions()[0], first);
  EXPECT_EQ(item->menu()->actions()[1]->text().toStdString(), "    A");
  diagram.Areas.clear();
  emit windows->aboutToShow();
  EXPECT_EQ(item->menu(), nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
}

// A menu opened over one window leaves its items set for that window; the
// keys still follow the window that is active when they are pressed.
TEST_F(MenuUpdatesTest, KeysFollowTheProgramNotTheLastOpenedMenu) {
  // The Windows menu opened before a solution leaves Solution off.
  emit window_->Menu("Window1")->aboutToShow();
  ASSERT_FALSE(window_->Action("Solution1")->isEnabled());
  QPlainTextEdit* editor = window_->EquationForm()->Editor();
  editor->setPlainText(QStringLiteral("x = 3"));
  window_->Action("Solve1")->trigger();
  ASSERT_TRUE(ModelState.SolutionAvailable);
  window_->ShowAndFocus(kEquationsWindow);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window_->MdiArea()->activeSubWindow() == ShellState.WindowList[kEquationsWindow]; }, 5000));
  QApplication::setActiveWindow(window_.get());
  editor->setFocus();
  QTest::keyClick(window_->windowHandle(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return window_->MdiArea()->activeSubWindow() == ShellState.WindowList[kSolutionWindow]; }, 2000))
      << "Ctrl+U showed the Solution window";
}

}  // namespace
}  // namespace voq
