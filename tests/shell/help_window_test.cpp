// The program's help: the manual shipped in data/help answers every help
// context the program uses, and the help window opens at the right section
// from F1 in a dialog, F1 on a highlighted menu item, the Help menu and the
// message boxes, with the real QtPlatform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QTabBar>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "language/function_catalog.h"
#include "language/language_state.h"
#include "macros/qt/macro_form.h"
#include "model/model_state.h"
#include "plots/qt/plot_3d_view.h"
#include "diagram/qt/diagram_form.h"
#include "properties/properties_state.h"
#include "results/debug_form.h"
#include "results/formatted_equations_form.h"
#include "results/residual_form.h"
#include "results/solution_form.h"
#include "tables/qt/table_window.h"
#include "model/document_settings.h"
#include "language/property_calls.h"
#include "platform/help_map.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_platform.h"
#include "properties/fluid_catalog.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/main_window_commands.h"
#include "session/menu_help_contexts.h"
#include "shell/var_info_dlg.h"
#include "tables/linear_regression.h"
#include "tables/qt/linear_regression_dlg.h"
#include "tables/qt/table_edit_dlgs.h"
#include "tables/table_dialogs.h"
#include "qt_app.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

const std::string kManual = std::string(VOQ_DATA_DIR) + "/help";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The help contexts written in the program's sources: the contexts of
// dialogs and controls ("HelpContext" properties), of windows and messages
// (help-context fields and constants, MessageHelpContext and the help
// argument of SetCalcErrorWithHelp), and the tables of contexts a model
// chooses from.
std::map<int32_t, std::string> ContextsInSources() {
  static const std::regex assigned(R"([Hh]elp[A-Za-z]*Context[A-Za-z_]*\s*=\s*(\d+))");
  static const std::regex property(R"re([Hh]elpContext"\s*,\s*([^;]*)\))re");
  static const std::regex withHelp(R"(SetCalcErrorWithHelp\([^;()]*,\s*(\d+)\))");
  static const std::regex returned(R"(HelpContext\(\) const \{ return ([^;]+);)");
  static const std::regex table(R"(kHelp\[\d*\]\s*=\s*\{([^}]*)\})");
  static const std::regex constant(R"(constexpr\s+(?:int32_t|int)\s+(k\w*Help\w*)\s*=\s*(\d+))");
  static const std::regex number(R"(\d+)");
  // Constants whose names hold "Help" but which are no help contexts.
  static const std::set<std::string> notContexts = {"kHelpButtonEntry", "kHelpMenuKeptItems", "kHelpTextBufferSize",
                                                    "kFirstCodeWithoutHelp"};
  std::map<int32_t, std::string> found;
  auto add = [&found](const std::string& digits, const fs::path& file) {
    const long value = std::stol(digits);
    if (value > 0) found.emplace(static_cast<int32_t>(value), file.filename().string());
  };
  for (const auto& entry : fs::recursive_directory_iterator(VOQ_SOURCE_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string text = ReadText(entry.path());
    if (text.find("elp") == std::string::npos) continue;
    for (const std::regex* single : {&assigned, &withHelp}) {
      for (std::sregex_iterator it(text.begin(), text.end(), *single), end; it != end; ++it)
        add((*it)[1], entry.path());
    }
    for (const std::regex* list : {&property, &returned, &table}) {
      for (std::sregex_iterator it(text.begin(), text.end(), *list), end; it != end; ++it) {
        const std::string expression = (*it)[1];
        for (std::sregex_iterator n(expression.begin(), expression.end(), number), nend; n != nend; ++n) {
          add(n->str(), entry.path());
        }
      }
    }
    for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it) {
      if (notContexts.count((*it)[1]) == 0) add((*it)[2], entry.path());
    }
  }
  return found;
}

// Every help context the program can ask for: the sources' own, the menus',
// and those of the function, property and substance catalogues (Function
// Info and Fluid Info, and the messages of a function or substance).
std::map<int32_t, std::string> ContextsTheProgramUses() {
  std::map<int32_t, std::string> used = ContextsInSources();
  for (const auto& [name, context] : kMenuHelpContexts) used.emplace(context, std::string("menu ") + name);
  for (const TBuiltinFunctionRow& row : BuiltinFunctionRows) {
    if (row.HelpContext > 0) used.emplace(row.HelpContext, std::string("function ") + row.Name);
  }
  for (const auto& record : LanguageState.Catalogues.PropertyFunctionTable) {
    if (record != nullptr && record->HelpContext > 0) used.emplace(record->HelpContext, "property " + record->Name);
  }
  for (int32_t r = 1;
       r <= PropertiesState.SubstanceCount && r < static_cast<int32_t>(PropertiesState.SubstanceCatalog.size()); ++r) {
    const auto& row = PropertiesState.SubstanceCatalog[static_cast<size_t>(r)];
    if (row.HelpContext > 0) used.emplace(row.HelpContext, "substance " + row.Name);
  }
  used.emplace(kHelpContents, "Help Index");
  used.emplace(kHelpOnHelp, "Using Help");
  used.emplace(kHelpManual, "VOQ Manual");
  return used;
}

// Every context the program uses has a section of the manual, and every
// section the map names exists: its file, and the anchor in it.
TEST(HelpManual, EveryContextTheProgramUsesHasASection) {
  THelpMap map;
  ASSERT_TRUE(LoadHelpMap(kManual, map));
  EXPECT_TRUE(map.BadLines.empty()) << map.BadLines.front();
  const std::map<int32_t, std::string> used = ContextsTheProgramUses();
  // The scan finds the contexts of the dialogs it knows to look for.
  for (int32_t known : {35, 36, 385, 368, 724, 4, 362, 409}) EXPECT_EQ(used.count(known), 1u) << known;
  std::string missing;
  for (const auto& [context, where] : used) {
    if (FindHelpSection(map, context) == nullptr) missing += " " + std::to_string(context) + " (" + where + ")";
  }
  EXPECT_TRUE(missing.empty()) << "no section for:" << missing;
  std::map<std::string, std::set<std::string>> anchors;
  for (const auto& [context, section] : map.Sections) {
    const std::string path = kManual + "/" + section.File;
    ASSERT_TRUE(fs::is_regular_file(path)) << context << ": " << section.File;
    if (anchors.count(path) == 0) anchors[path] = HelpFileAnchors(path);
    if (!section.Anchor.empty()) {
      EXPECT_EQ(anchors[path].count(section.Anchor), 1u) << context << ": " << section.File << "#" << section.Anchor;
    }
  }
}

// The manual's own links lead somewhere: every page and anchor a page
// links to exists.
TEST(HelpManual, LinksBetweenPagesResolve) {
  static const std::regex href(R"re(href="([^"#:]*)(?:#([^"]*))?")re");
  int links = 0;
  for (const auto& entry : fs::directory_iterator(kManual)) {
    if (entry.path().extension() != ".html") continue;
    const std::string text = ReadText(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), href), end; it != end; ++it) {
      ++links;
      const std::string file = (*it)[1].str().empty() ? entry.path().filename().string() : (*it)[1].str();
      const std::string target = kManual + "/" + file;
      ASSERT_TRUE(fs::is_regular_file(target)) << entry.path().filename() << " links to " << file;
      if ((*it)[2].matched) {
        EXPECT_EQ(HelpFileAnchors(target).count((*it)[2]), 1u)
            << entry.path().filename() << " links to " << file << "#" << (*it)[2];
      }
    }
  }
  EXPECT_GT(links, 300);
}

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_help_window");
    // The program's folder holds the manual, as an installed program does.
    fs::create_directory_symlink(kManual, dir_ + "/help");
    SetHelpViewer(&help_);
    InstallHelpKey();
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->SetHelpFile();
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    SetHelpViewer(nullptr);
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  // The picture of the help window, under the test output folder.
  QImage GrabHelp(const std::string& name) {
    THelpWindow* help = help_.Window();
    QTest::qWait(30);
    const QImage image = help->grab().toImage().convertToFormat(QImage::Format_RGB32);
    testing::SaveTestPicture(image, name);
    return image;
  }

  std::string dir_;
  QtPlatform platform_;
  QtHelpViewer help_;
  std::unique_ptr<TVOQ_D> window_;
};

// F1 in the Variable Information dialog opens the help window at the
// dialog's section, scrolled there, as a window of the dialog (a window of
// its own would be blocked by the modal dialog).
TEST_F(HelpWindowTest, F1InTheVariableInformationDialogOpensItsSection) {
  window_->EquationForm()->SetText("x = 1\r\ny = x + 1\r\n");
  bool opened = false;
  bool ownedByDialog = false;
  std::string fragment;
  int scrolled = -1;
  QImage picture;
  // Polled until the dialog is up: a loaded machine may take a while.
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [&, poll, tries = 0]() mutable {
    auto* dialog = dynamic_cast<TVarInfoDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      if (++tries > 1500) poll->stop();
      return;
    }
    poll->stop();
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog;
    QTest::keyClick(focus, Qt::Key_F1);
    THelpWindow* help = help_.Window();
    opened = help != nullptr && help->isVisible();
    if (opened) {
      ownedByDialog = help->parentWidget() == dialog;
      fragment = help->Browser()->source().fragment().toStdString();
      scrolled = help->Browser()->verticalScrollBar()->value();
      picture = GrabHelp("help_window_var_info.png");
    }
    static_cast<QDialog*>(dialog)->reject();
  });
  poll->start(20);
  window_->Action("VariableInformation1")->trigger();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(ownedByDialog);
  const THelpSection* section = FindHelpSection(help_.Map(), 35);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(fragment, section->Anchor);
  EXPECT_GT(scrolled, 0);
  // The section's heading is drawn: dark text on the page's white.
  int dark = 0;
  for (int y = picture.height() / 3; y < picture.height(); ++y) {
    for (int x = 20; x < picture.width() - 40; ++x) dark += qGray(picture.pixel(x, y)) < 110 ? 1 : 0;
  }
  EXPECT_GT(dark, 200);
  // The dialog is gone and so is its help window; no box was shown.
  EXPECT_EQ(help_.Window(), nullptr);
  EXPECT_EQ(platform_.AlertCount(), 0);
}

// The contexts the dialogs and windows carry, each as the program is meant
// to give it (not as found in the sources, which cannot show a context
// nobody attached), and each with its section of the manual.
TEST_F(HelpWindowTest, EachDialogAndWindowCarriesItsContext) {
  TLinearRegressionModel regression;
  struct Case {
    const char* What;
    std::function<QWidget*()> Make;
    int32_t Context;
    // A window's own section of the manual; "" for a dialog.
    const char* Anchor;
  };
  QWidget* parent = window_.get();
  const Case cases[] = {
      {"Column format", [parent] { return new TFormatTableDlg(TFormatTableModel{}, parent); }, 171, ""},
      {"Insert/Delete Runs", [parent] { return new TInsertRunsDlg(1, parent); }, 54, ""},
      {"Insert/Delete Lookup Rows", [parent] { return new TInsertRunsDlg(2, parent); }, 60, ""},
      {"Insert/Delete Lookup Cols", [parent] { return new TInsertColsDlg(parent); }, 61, ""},
      {"Linear Regression", [parent] { return new TLinearRegressionDlg(parent); }, 175, ""},
      {"Linear Regression Coefficients", [&] { return new TLinRegressStatsDlg(regression, parent); }, 175, ""},
      {"Solution window", [] { return new TSolutionForm; }, 3, "win-solution"},
      {"Residuals window", [] { return new TResidualForm; }, 5, "win-residuals"},
      {"Formatted Equations window", [] { return new TFormattedEquationsForm; }, 10, "win-formatted"},
      {"Debug window", [] { return new TDebugForm; }, 11, "win-debug"},
      {"Parametric table", [] { return new TTableWindow(1, nullptr); }, 6, "win-parametric"},
      {"Lookup table", [] { return new TTableWindow(2, nullptr); }, 8, "win-lookup"},
      {"Arrays table", [] { return new TTableWindow(3, nullptr); }, 414, "win-arrays"},
      {"Integral table", [] { return new TTableWindow(4, nullptr); }, 319, "win-integral"},
      {"Diagram window", [] { return new TDiagramForm; }, 9, "win-diagram"},
      {"Macro window", [] { return new TMacroWindow; }, 337, "win-macro"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QWidget> widget(c.Make());
    EXPECT_EQ(WidgetHelpContext(widget.get()), c.Context) << c.What;
    const THelpSection* section = FindHelpSection(help_.Map(), c.Context);
    ASSERT_NE(section, nullptr) << c.What;
    // A window's F1 opens the window's section, not one its context shares
    // with something else (the Arrays window's with the language's arrays).
    if (*c.Anchor != '\0') {
      EXPECT_EQ(section->Anchor, c.Anchor) << c.What;
    }
  }
  // The Equations window the main window made.
  EXPECT_EQ(WidgetHelpContext(window_->EquationForm()), 2);
}

// F1 in the Insert/Delete Lookup Cols dialog, on its focused control, opens
// the dialog's section of the manual.
TEST_F(HelpWindowTest, F1InATableDialogOpensItsSection) {
  TInsertColsDlg dialog(window_.get());
  dialog.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &dialog;
  QTest::keyClick(focus, Qt::Key_F1);
  THelpWindow* help = help_.Window();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->ShownAnchor(), "dlg-insertcols");
  const QImage picture = GrabHelp("help_window_insert_cols.png");
  EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Insert/Delete Lookup Columns")));
  EXPECT_GT(picture.width(), 100);
  dialog.reject();
}

// F1 in the Equations and in the Solution window opens the manual at the
// window's own section, not at the Help Index.
TEST_F(HelpWindowTest, F1InAChildWindowOpensItsSection) {
  auto* solution = new TSolutionForm;
  window_->MdiArea()->addSubWindow(solution);
  struct Case {
    const char* What;
    QWidget* Window;
    const char* Anchor;
  };
  for (const Case& c : {Case{"Equations", window_->EquationForm(), "win-equations"},
                        Case{"Solution", solution, "win-solution"}}) {
    c.Window->show();
    window_->activateWindow();
    window_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(c.Window));
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << c.What;
    ASSERT_TRUE(c.Window->isAncestorOf(focus)) << c.What << ": " << focus->metaObject()->className();
    QTest::keyClick(focus, Qt::Key_F1);
    THelpWindow* help = help_.Window();
    ASSERT_NE(help, nullptr) << c.What;
    EXPECT_TRUE(help->isVisible()) << c.What;
    EXPECT_EQ(fs::path(help->ShownFile()).filename(), "manual.html") << c.What;
    EXPECT_EQ(help->ShownAnchor(), c.Anchor) << c.What;
    help->close();
  }
  GrabHelp("help_window_solution.png");
  EXPECT_EQ(platform_.AlertCount(), 0);
}

// Every control the manual names in bold in a window's section is in that
// window: a button, check box, label, group, tab or menu item with that
// text. A section that names controls must have its window here.
TEST_F(HelpWindowTest, ControlsTheManualNamesAreInTheirWindows) {
  const std::string manual = ReadText(kManual + "/manual.html");
  // The window sections: from each "win-" (and the 3-D view) heading to the
  // next heading.
  static const std::regex heading(R"re(<h[23]><a name="((?:win-|plot-3d)[a-z0-9-]*)"></a>)re");
  static const std::regex bold(R"(<b>([^<]+)</b>)");
  std::map<std::string, std::vector<std::string>> named;
  for (std::sregex_iterator it(manual.begin(), manual.end(), heading), end; it != end; ++it) {
    const size_t from = size_t(it->position() + it->length());
    const size_t to = manual.find("<h", from);
    const std::string section = manual.substr(from, to - from);
    std::vector<std::string>& names = named[(*it)[1]];
    for (std::sregex_iterator b(section.begin(), section.end(), bold), bend; b != bend; ++b) names.push_back((*b)[1]);
  }
  ASSERT_GE(named.size(), 10u);
  auto* solution = new TSolutionForm;
  window_->MdiArea()->addSubWindow(solution);
  auto* macro = new TMacroWindow;
  window_->MdiArea()->addSubWindow(macro);
  std::unique_ptr<TPlot3DView> view3d = std::make_unique<TPlot3DView>();
  const std::map<std::string, QWidget*> windows = {{"win-equations", window_->EquationForm()},
                                                   {"win-solution", solution},
                                                   {"win-macro", macro},
                                                   {"plot-3d", view3d.get()}};
  auto plain = [](QString text) { return text.remove(QLatin1Char('&')).trimmed().toStdString(); };
  int checked = 0;
  for (const auto& [anchor, names] : named) {
    if (names.empty()) continue;
    auto found = windows.find(anchor);
    ASSERT_NE(found, windows.end()) << anchor << " names controls but its window is not tried here";
    std::set<std::string> texts;
    for (QAbstractButton* b : found->second->findChildren<QAbstractButton*>()) texts.insert(plain(b->text()));
    for (QLabel* l : found->second->findChildren<QLabel*>()) texts.insert(plain(l->text()));
    for (QGroupBox* g : found->second->findChildren<QGroupBox*>()) texts.insert(plain(g->title()));
    for (QAction* a : found->second->findChildren<QAction*>()) texts.insert(plain(a->text()));
    for (QTabBar* t : found->second->findChildren<QTabBar*>())
      for (int i = 0; i < t->count(); ++i) texts.insert(plain(t->tabText(i)));
    for (const std::string& name : names) {
      ++checked;
      EXPECT_EQ(texts.count(name), 1u) << anchor << " names \"" << name << "\"";
    }
  }
  EXPECT_GE(checked, 15);
  // What the 3-D view keeps hidden the manual does not offer.
  for (const auto& [anchor, names] : named) {
    for (const std::string& name : names) EXPECT_NE(name, "Lighting") << anchor;
  }
}

// Help Index opens the manual's index, Using Help the section on the help
// window, VOQ Manual the manual from its top; Contents goes back to the
// index from any page.
TEST_F(HelpWindowTest, HelpMenuOpensTheManual) {
  window_->Action("HelpIndex1")->trigger();
  THelpWindow* help = help_.Window();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->parentWidget(), nullptr);
  EXPECT_EQ(fs::path(help->ShownFile()).filename(), "index.html");
  EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("VOQ Help Index")));
  EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Variable Information")));
  GrabHelp("help_window_index.png");
  window_->Action("UsingHelp1")->trigger();
  EXPECT_EQ(help_.Window(), help);
  EXPECT_EQ(fs::path(help->ShownFile()).filename(), "manual.html");
  EXPECT_EQ(help->ShownAnchor(), "using-help");
  // The VOQ Manual item's command.
  VOQManualAcrobat1Click(*window_);
  EXPECT_EQ(help_.Window(), help);
  EXPECT_EQ(fs::path(help->ShownFile()).filename(), "manual.html");
  EXPECT_EQ(help->ShownAnchor(), "top");
  EXPECT_TRUE(help->Browser()->toPlainText().startsWith(QStringLiteral("Index")));
  QTest::mouseClick(help->findChild<QPushButton*>(QStringLiteral("HelpContentsButton")), Qt::LeftButton);
  EXPECT_EQ(fs::path(help->ShownFile()).filename(), "index.html");
  auto* back = help->findChild<QPushButton*>(QStringLiteral("HelpBackButton"));
  EXPECT_TRUE(back->isEnabled());
  EXPECT_EQ(platform_.AlertCount(), 0);
}

// A context the manual has no section for says so in a real message box,
// and no help window opens.
TEST_F(HelpWindowTest, AContextWithoutASectionSaysSo) {
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  EXPECT_FALSE(CurrentHelpViewer().ShowHelp(4012));
  EXPECT_EQ(text, "There is no help for this item: the manual has no section for help context 4012.");
  EXPECT_EQ(help_.Window(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// F1 on a highlighted menu item closes the menu and opens the item's
// section; an item without its own context gets its menu's. Every menu and
// item of the context table exists.
TEST_F(HelpWindowTest, F1OnAHighlightedMenuItemOpensItsSection) {
  for (const auto& [name, context] : kMenuHelpContexts) {
    QObject* item = window_->Menu(name) != nullptr ? static_cast<QObject*>(window_->Menu(name)) : window_->Action(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->property("HelpContext").toInt(), context) << name;
  }
  struct Case {
    const char* Menu;
    const char* Item;
    int32_t Context;
  };
  for (const Case& c : {Case{"File1", "Open1", 13}, Case{"Options1", "VariableInformation1", 35},
                        Case{"File1", "CreateLaTEXreport1", 14}}) {
    QMenu* menu = window_->Menu(c.Menu);
    menu->popup(window_->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(window_->Action(c.Item));
    QTest::keyClick(menu, Qt::Key_F1);
    EXPECT_FALSE(menu->isVisible()) << c.Item;
    THelpWindow* help = help_.Window();
    ASSERT_NE(help, nullptr) << c.Item;
    EXPECT_EQ(help->ShownAnchor(), FindHelpSection(help_.Map(), c.Context)->Anchor) << c.Item;
  }
}

// The tool bar draws the shipped pictures, keeps its hints as tool tips,
// and shows the unit system's letters on its button.
TEST_F(HelpWindowTest, ToolBarShowsIcons) {
  auto* bar = window_->findChild<QToolBar*>(QStringLiteral("Speedbar"));
  ASSERT_NE(bar, nullptr);
  window_->Idle();
  QTest::qWait(30);
  const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  testing::SaveTestPicture(image, "main_tool_bar.png");
  struct Case {
    const char* Name;
    const char* Hint;
    const char* Picture;
  };
  for (const Case& c : {Case{"OpenButton", "Open", "document-open"}, Case{"SolveButton1", "Solve", "system-run"},
                        Case{"HelpButton1", "Help Index", "help-browser"}}) {
    QAction* action = window_->Action(c.Name);
    EXPECT_EQ(action->toolTip().toStdString(), c.Hint);
    const QImage shipped = QImage(QString::fromStdString(std::string(VOQ_DATA_DIR) + "/icons/" + c.Picture + ".png"))
                               .convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = action->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), shipped.size()) << c.Name;
    // The same picture: the icon's premultiplied store may round a
    // translucent pixel's channels by a step or two.
    int differing = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const QRgb a = drawn.pixel(x, y);
        const QRgb b = shipped.pixel(x, y);
        const int step = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        // Nearly transparent pixels carry no colour worth comparing.
        differing += (qAlpha(b) > 16 && step > 8) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0) << c.Name;
  }
  // The bar holds many colours, not a row of flat badges.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 400u);
  // The Unit System button tells SI from English units.
  const uint8_t saved = ModelState.DocumentSettings.UnitSystem;
  auto unitPicture = [this](uint8_t system) {
    ModelState.DocumentSettings.UnitSystem = system;
    window_->Idle();
    return window_->Action("UnitSystemButton1")->icon().pixmap(24, 24).toImage();
  };
  const QImage si = unitPicture(0);
  const QImage english = unitPicture(1);
  ModelState.DocumentSettings.UnitSystem = saved;
  EXPECT_FALSE(si.isNull());
  EXPECT_NE(si, english);
}

}  // namespace
}  // namespace voq
