// Textbooks in the main window: File > Load Textbook builds the book's menu
// (one at a time, none for a file of another format), a chapter item opens
// Select Problem and then the problem's document, compiled unless Ctrl is
// held, with a "Help for" item in the Help menu while the problem has help;
// and the Help menu's submenu of the library help files.
#include "shell/library_menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/help_text.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "documents/shell_commands.h"
#include "documents/user_libraries.h"
#include "model/model_state.h"
#include "model/routines.h"
#include "model/store_state.h"
#include "platform/dynamic_library.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "session/document_reset.h"
#include "shell/file_menu.h"
#include "shell/index_dlg.h"
#include "shell/main_window.h"
#include "tables/qt/solve_table_dlg.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// The real platform with the Ctrl key as the test holds it.
class CtrlPlatform : public QtPlatform {
 public:
  bool CtrlKeyDown() override { return ctrl; }
  bool ctrl = false;
};

class RecordingLauncher : public HelpLauncher {
 public:
  bool OpenHelpFile(const std::string& file, int32_t) override {
    opened.push_back(file);
    return true;
  }
  void OpenInBrowser(const std::string& target) override { opened.push_back(target); }
  std::vector<std::string> opened;
};

// Chapters on lines 7, 12 and 20; line 3 (a heading) and line 6 (the unused
// line) begin with ">", which makes neither of them a chapter.
const char* const kBook =
    "Thermo Examples\r\n"
    "1\r\n"
    ">Engineering Thermodynamics\r\n"
    "Examples by chapter\r\n"
    "Second edition\r\n"
    ">not a chapter\r\n"
    ">Chapter 1\r\n"
    "Ex 1-1|c1p1.voq|c1p1.HLP|x|\r\n"
    "Ex 1-2|c1p2.voq|\r\n"
    "; comment\r\n"
    "\r\n"
    "  >Chapter 2\r\n"
    "Ex 2-1|missing.voq|\r\n"
    "Ex 2-2|c1p1.voq|\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    ">Chapter 3\r\n"
    "Only one|c1p2.voq|\r\n";

class TextbookMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_textbook");
    saved_ = CurrentDirectoryPath();
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->show();
    menus_ = LibraryMenus();
    ASSERT_NE(menus_, nullptr);
    menus_->SetLauncher(&launcher_);
    book_ = Write("books/Thermo.TXB", kBook);
    Write("books/c1p1.voq", "");
    Write("books/c1p2.voq", "");
    Write("books/c1p1.htm", "<html><body>Help</body></html>");
    ShellCommands().ReadaFile = [this](const std::string& name) {
      opened_.push_back(name);
      Equations().SetText("x = 3");
      ModelState.EquationsCompiled = false;
      return true;
    };
  }
  void TearDown() override {
    window_.reset();
    RestoreInstalledHost();
    SetCurrentDirectoryPath(saved_);
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(dir_) / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  void Load(const std::string& file) {
    menus_->ChooseTextbookFile = [file] { return file; };
    window_->Action("LoadTextbook1")->trigger();
  }
  // The textbook menus on the menu bar.
  std::vector<QMenu*> TextbookMenus() const {
    std::vector<QMenu*> menus;
    for (QAction* a : window_->menuBar()->actions())
      if (a->menu() != nullptr && a->menu()->objectName() == QLatin1String("TextbookMenu")) menus.push_back(a->menu());
    return menus;
  }
  // Chooses row of the Select Problem dialog of chapter tag and confirms it.
  void OpenProblem(int tag, int row, std::vector<std::string>* listed = nullptr) {
    testing::ActOnNextDialog("IndexDlg", [row, listed](QDialog* d) {
      auto* list = d->findChild<QListWidget*>(QStringLiteral("theList"));
      if (listed != nullptr)
        for (int i = 0; i < list->count(); ++i) listed->push_back(list->item(i)->text().toStdString());
      list->setCurrentRow(row);
      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    TextbookMenus().back()->actions()[tag - 1]->trigger();
  }
  std::vector<std::string> HelpMenuTexts() const {
    std::vector<std::string> texts;
    for (QAction* a : window_->Menu("Help1")->actions())
      texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return texts;
  }

  std::string dir_;
  std::string saved_;
  std::string book_;
  CtrlPlatform platform_;
  RecordingLauncher launcher_;
  std::unique_ptr<TVOQ_D> window_;
  TLibraryMenus* menus_ = nullptr;
  std::vector<std::string> opened_;
};

TEST_F(TextbookMenuTest, ChaptersFromLineSevenAndOneMenuAtATime) {
  Load(book_);
  ASSERT_EQ(TextbookMenus().size(), 1u);
  QMenu* menu = TextbookMenus().front();
  EXPECT_EQ(menu->title().toStdString(), "Thermo Examples");
  EXPECT_TRUE(menu->menuAction()->isChecked());
  EXPECT_EQ(window_->menuBar()->actions().back(), menu->menuAction()) << "at the right end";
  ASSERT_EQ(menu->actions().size(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(menu->actions()[k]->text().toStdString(), "Chapter " + std::to_string(k + 1));
    EXPECT_EQ(menu->actions()[k]->data().toInt(), k + 1);
  }
  EXPECT_EQ(DocumentsState.TextbookFile, book_);
  // A second textbook replaces the first menu.
  Load(Write("books/Other.TXB", "Other & More\r\n1\r\n\r\n\r\n\r\n\r\n>One\r\n"));
  ASSERT_EQ(TextbookMenus().size(), 1u);
  EXPECT_EQ(TextbookMenus().front()->title().toStdString(), "Other && More");
  // A file of another format: message 394 and no textbook menu at all.
  std::string shown;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  Load(Write("books/Bad.TXB", "Bad\r\n2\r\n\r\n\r\n\r\n\r\n>One\r\n"));
  EXPECT_EQ(shown, "Incorrect textbook file format.");
  EXPECT_TRUE(TextbookMenus().empty());
  // Cancel in the open dialog changes nothing.
  Load(book_);
  menus_->ChooseTextbookFile = [] { return std::string(); };
  window_->Action("LoadTextbook1")->trigger();
  EXPECT_EQ(TextbookMenus().size(), 1u);
}

TEST_F(TextbookMenuTest, ChapterTwoListsItsOwnProblemsAndMissingFileGives374) {
  Load(book_);
  std::vector<std::string> listed;
  std::string shown;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  OpenProblem(2, 0, &listed);
  // The ">" of line 6 would have made the dialog count one chapter too many.
  EXPECT_EQ(listed, (std::vector<std::string>{"Ex 2-1", "Ex 2-2"}));
  // The argument keeps its first characters only: the test's folder may be
  // deep.
  EXPECT_EQ(shown, "File " + (fs::path(dir_) / "books" / "missing.voq").string().substr(0, kMessageArgLength) +
                       " was not found.");
  EXPECT_TRUE(opened_.empty());
}

TEST_F(TextbookMenuTest, ProblemOpensCompilesAndBringsItsHelpItem) {
  Load(book_);
  const size_t fixedItems = HelpMenuTexts().size();
  OpenProblem(1, 0);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], (fs::path(dir_) / "books" / "c1p1.voq").string());
  EXPECT_TRUE(ModelState.EquationsCompiled);
  EXPECT_EQ(CurrentDirectoryPath(), (fs::path(dir_) / "books").string());
  std::vector<std::string> help = HelpMenuTexts();
  ASSERT_EQ(help.size(), fixedItems + 2);
  EXPECT_EQ(help[fixedItems], "-");
  EXPECT_EQ(help[fixedItems + 1], "Help for Ex 1-1");
  EXPECT_EQ(menus_->TextbookHelpTitle, "Ex 1-1");
  // The ".HLP" of the problem is shown from its ".htm" page.
  EXPECT_EQ(fs::path(menus_->TextbookHelpFile).filename(), "c1p1.htm");
  window_->Menu("Help1")->actions().back()->trigger();
  ASSERT_EQ(launcher_.opened.size(), 1u);
  EXPECT_EQ(launcher_.opened[0], menus_->TextbookHelpFile);

  // With Ctrl held the next problem opens without a compile, and having no
  // help file it takes the former problem's help item away.
  platform_.ctrl = true;
  OpenProblem(1, 1);
  platform_.ctrl = false;
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1], (fs::path(dir_) / "books" / "c1p2.voq").string());
  EXPECT_FALSE(ModelState.EquationsCompiled);
  EXPECT_EQ(HelpMenuTexts().size(), fixedItems);
  // A help file that has gone only beeps.
  menus_->TextbookHelpFile = (fs::path(dir_) / "gone.htm").string();
  menus_->doTextBookHelp();
  EXPECT_EQ(launcher_.opened.size(), 1u);
}

// File > New starts a document of its own: the former problem's "Help
// for" item leaves the Help menu, and the new document's Solve Table
// dialog has "Update guess values" ticked whatever the last one chose.
TEST_F(TextbookMenuTest, NewTakesTheProblemsHelpItemAndTheLastTableChoices) {
  Load(book_);
  const size_t fixedItems = HelpMenuTexts().size();
  OpenProblem(1, 0);
  ASSERT_EQ(HelpMenuTexts().size(), fixedItems + 2);
  TablesState.UpdateGuesses = false;  // the problem's table runs were made without
  MarkDocumentUnchanged();
  // The program's File menu.
  TFileMenu fileMenu(*window_);
  window_->Action("New1")->trigger();
  EXPECT_EQ(HelpMenuTexts().size(), fixedItems);
  TSolveTableDlg dialog(SolveTableDialogDefaults(), {"Table 1"}, true, false, window_.get());
  EXPECT_TRUE(dialog.UpdateGuessesCB()->isChecked());
  // The textbook's own menu stays: it belongs to the program, not the problem.
  EXPECT_EQ(TextbookMenus().size(), 1u);
}

TEST_F(TextbookMenuTest, SelectProblemDialog) {
  DocumentsState.TextbookFile = book_;
  AddSearchDirectory(dir_);
  {
    // A chapter with one problem: selected, OK enabled at once; no help.
    TIndexDlg dialog(window_.get());
    dialog.ChapterNumber = 3;
    dialog.TextbookFileName = book_;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Problem");
    EXPECT_EQ(dialog.Label(0)->text().toStdString(), ">Engineering Thermodynamics");
    EXPECT_EQ(dialog.Label(2)->text().toStdString(), "Second edition");
    ASSERT_EQ(dialog.theList()->count(), 1);
    EXPECT_EQ(dialog.theList()->currentRow(), 0);
    EXPECT_TRUE(dialog.OKBtn()->isEnabled());
    EXPECT_FALSE(dialog.HelpBtn()->isEnabled());
    EXPECT_EQ(dialog.TextbookFolder, (fs::path(dir_) / "books").string() + "/");
    dialog.reject();
  }
  {
    // Chapter 1: nothing selected, OK off; the first problem's help is
    // found in the textbook's folder, the second has none.
    TIndexDlg dialog(window_.get());
    dialog.ChapterNumber = 1;
    dialog.TextbookFileName = book_;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.theList()->count(), 2);
    EXPECT_FALSE(dialog.OKBtn()->isEnabled());
    dialog.theList()->setCurrentRow(0);
    EXPECT_TRUE(dialog.OKBtn()->isEnabled());
    EXPECT_TRUE(dialog.HelpBtn()->isEnabled());
    EXPECT_EQ(dialog.ProblemHelpFile, (fs::path(dir_) / "books" / "c1p1.htm").string());
    const QImage image = dialog.grab().toImage();
    const std::string path = testing::SaveTestPicture(image, "select_problem.png");
    const QRect listRect(dialog.theList()->mapTo(&dialog, QPoint(0, 0)), dialog.theList()->size());
    int dark = 0;
    for (int y = listRect.top(); y <= listRect.bottom(); ++y)
      for (int x = listRect.left(); x <= listRect.right(); ++x)
        if (image.pixelColor(x, y).lightness() < 100) ++dark;
    EXPECT_GT(dark, 50) << path;
    dialog.theList()->setCurrentRow(1);
    EXPECT_FALSE(dialog.HelpBtn()->isEnabled());
    EXPECT_EQ(dialog.ProblemHelpFile, "");
    // A double click is OK.
    QListWidgetItem* item = dialog.theList()->item(1);
    const QRect rect = dialog.theList()->visualItemRect(item);
    QTest::mouseClick(dialog.theList()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(dialog.theList()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ProblemFile, "c1p2.voq");
    EXPECT_EQ(dialog.ProblemName, "Ex 1-2");
  }
  {
    // A bad problem line: message 421 with the textbook's path, the
    // problems before it kept.
    const std::string bad =
        Write("books/Bad.TXB", "B\r\n1\r\nh\r\nh\r\nh\r\n\r\n>One\r\nA|a.voq|\r\nbroken\r\nC|c.voq|\r\n");
    TIndexDlg dialog(window_.get());
    dialog.ChapterNumber = 1;
    dialog.TextbookFileName = bad;
    std::string shown;
    testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return !shown.empty(); }, 5000));
    EXPECT_EQ(shown, "Error in file " + bad + ".");
    ASSERT_EQ(dialog.theList()->count(), 1);
    EXPECT_EQ(dialog.theList()->item(0)->text().toStdString(), "A");
    dialog.reject();
  }
}

// The start-up loading finds a textbook in USERLIB; its menu and the help
// submenu of the libraries loaded with it are built once loading is done.
TEST_F(TextbookMenuTest, StartUpLoadingBuildsTheTextbookAndHelpMenus) {
  Write("USERLIB/Start.TXB", "Start Book\r\n1\r\n\r\n\r\n\r\n\r\n>First\r\n>Second\r\n");
  Write("USERLIB/helped.LIB", "FUNCTION HA(x)\r\n  HA := x\r\nEND\r\nFUNCTION HB(x)\r\n  HB := x\r\nEND\r\n");
  const std::string help = Write("USERLIB/helped.HTM", "<html></html>");
  ReadExternals(dir_, std::string());
  AfterUserLibrariesLoaded();
  ASSERT_EQ(TextbookMenus().size(), 1u);
  EXPECT_EQ(TextbookMenus().front()->title().toStdString(), "Start Book");
  EXPECT_EQ(TextbookMenus().front()->actions().size(), 2);
  ASSERT_EQ(menus_->LibraryHelpMenu()->actions().size(), 1);
  EXPECT_EQ(menus_->LibraryHelpMenu()->actions()[0]->text().toStdString(), "helped");
  emit window_->Menu("Help1")->aboutToShow();
  EXPECT_TRUE(window_->Action("HelpforLibraryRoutines1")->isEnabled());
}

TEST_F(TextbookMenuTest, LibraryHelpSubmenuListsEachFileOnceSorted) {
  QAction* parent = window_->Action("HelpforLibraryRoutines1");
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(parent->menu(), menus_->LibraryHelpMenu());
  emit window_->Menu("Help1")->aboutToShow();
  EXPECT_FALSE(parent->isEnabled()) << "no library help files";
  const std::string steam = Write("lib/steam tables.htm", "<html><body>Steam</body></html>");
  for (const std::string& help : {Write("lib/Zeta.HTM", "<html></html>"), steam, std::string("$"), steam}) {
    auto* r = new TRoutineRecord();
    r->Name = "R" + std::to_string(ModelState.FunctionCount + 1);
    r->IsLibrary = 1;
    r->LibraryTexts = {(fs::path(dir_) / "lib" / "x.LIB").string(), help};
    ModelState.FunctionTable[static_cast<size_t>(++ModelState.FunctionCount)] = r;
  }
  ShellCommands().BuildLibraryHelpMenu();
  emit window_->Menu("Help1")->aboutToShow();
  EXPECT_TRUE(parent->isEnabled());
  const QList<QAction*> items = menus_->LibraryHelpMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text().toStdString(), "steam tables");
  EXPECT_EQ(items[0]->data().toInt(), 0);
  EXPECT_EQ(items[1]->text().toStdString(), "Zeta");
  items[0]->trigger();
  ASSERT_EQ(launcher_.opened.size(), 1u);
  EXPECT_EQ(launcher_.opened[0], steam);
}

}  // namespace
}  // namespace voq
