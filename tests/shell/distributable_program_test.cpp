// A distributable program as its user meets it: a copy of the real desktop
// program with models built in, started offscreen, and the main window's
// model reading, menus and refusals in-process.
#include "shell/distributable_program.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/distributable_file.h"
#include "documents/document_image.h"
#include "documents/documents_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

std::string ExampleText() {
  std::ifstream in(std::string(VOQ_EXAMPLES_DIR) + "/wall_heat_loss.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Three models: the bundled example (no help file), a second with a help
// file, a third plain one.
TDistributableSetup ThreeModels(const std::string& dir) {
  TDistributableSetup setup;
  setup.ExeName = dir + "/Prog.EXE";
  setup.SplashLines = {"", "a", "b", "c"};
  for (int p = 1; p <= 5; ++p) setup.Pages[p].Options = DefaultDistributableOptions();
  setup.Pages[1].FileName = dir + "/wall_heat_loss.VOQ";
  setup.Pages[1].MenuText = "Wall heat loss";
  setup.Pages[2].FileName = dir + "/Second.VOQ";
  setup.Pages[2].MenuText = "Second";
  setup.Pages[2].HelpFile = "second.htm";
  setup.Pages[3].FileName = dir + "/Third.VOQ";
  setup.Pages[3].MenuText = "Third";
  return setup;
}

void WriteModels(const std::string& dir) {
  ASSERT_TRUE(WriteDocumentBinary(dir + "/wall_heat_loss.VOQ", ExampleText()));
  ASSERT_TRUE(WriteDocumentBinary(dir + "/Second.VOQ", "x = 3"));
  ASSERT_TRUE(WriteDocumentBinary(dir + "/Third.VOQ", "y = 4"));
}

struct TGrab {
  std::string Caption;
  std::string Options;
  std::vector<std::string> File, Help;
  std::string Alerts;
  std::string Front, Maximized;
};

TGrab ReadGrab(const std::string& path) {
  TGrab g;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "caption") g.Caption = value;
    if (key == "options") g.Options = value;
    if (key == "file") g.File.push_back(value);
    if (key == "help") g.Help.push_back(value);
    if (key == "alerts") g.Alerts = value;
    if (key == "front") g.Front = value;
    if (key == "maximized") g.Maximized = value;
  }
  return g;
}

bool Contains(const std::vector<std::string>& items, const std::string& text) {
  for (const std::string& s : items)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

// The built copy of the desktop program, started as a user starts it.
TEST(DistributableCopyTest, BuiltCopyStartsWithTheChosenModel) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_distcopy");
  WriteModels(dir);
  TDistributableSetup setup = ThreeModels(dir);
  TDistributableInfo info;
  ASSERT_EQ(BuildDistributableProgram(setup, testing::GuiBinary(), info), 0);
  // The copy carries units and defaults; the rest of the program's data
  // folder sits beside it.
  fs::create_directory_symlink(fs::path(testing::GuiBinary()).parent_path() / "data", fs::path(dir) / "data");
  const fs::path out = voq::testing::TestOutputFolder("distributable");
  fs::create_directories(out);

  struct Case {
    const char* param;
    const char* caption;  // after the program's name
    bool helpItem;
  };
  const Case cases[] = {
      {"", "   1. wall_heat_loss", false},
      {"/3", "   3. Third", false},
      {"/7", "   1. wall_heat_loss", false},
      {"/2", "   2. Second", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    const std::string png = (out / (std::string("main") + (c.param[0] ? c.param + 1 : "") + ".png")).string();
    fs::remove(png);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VOQ_TEST_GRAB", QString::fromStdString(png));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(dir));
    QStringList args;
    if (c.param[0] != 0) args << c.param;
    process.start(QString::fromStdString(setup.ExeName), args);
    ASSERT_TRUE(process.waitForStarted(20000));
    if (!process.waitForFinished(60000)) {
      process.kill();
      process.waitForFinished(5000);
      FAIL() << "the copy did not finish";
    }
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const TGrab g = ReadGrab(png + ".txt");
    EXPECT_EQ(g.Caption.rfind("VOQ Distributable  ", 0), 0u) << g.Caption;
    EXPECT_NE(g.Caption.find(setup.ExeName + c.caption), std::string::npos) << g.Caption;
    EXPECT_EQ(g.Options, "0");
    EXPECT_EQ(g.Alerts, "");
    EXPECT_TRUE(Contains(g.File, "1. Wall heat loss"));
    EXPECT_TRUE(Contains(g.File, "3. Third"));
    EXPECT_EQ(Contains(g.Help, "Help for Second"), c.helpItem);
    EXPECT_FALSE(Contains(g.Help, "View startup message"));  // the message flag is off
    QImage picture(QString::fromStdString(png));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 300);
    // The menu bar's text is drawn: the top rows are not one colour.
    const QRgb first = picture.pixel(2, 2);
    bool varied = false;
    for (int x = 0; x < picture.width() && !varied; ++x)
      for (int y = 0; y < 30 && !varied; ++y) varied = picture.pixel(x, y) != first;
    EXPECT_TRUE(varied);
  }
  // Nothing of a distributable run is left in its folder.
  for (const char* name : {"VOQ.FNL", "VOQ.DIR"}) EXPECT_FALSE(fs::exists(fs::path(dir) / name)) << name;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find("utosave"), std::string::npos) << name;
    EXPECT_NE(entry.path().extension(), ".BAK") << name;
  }
  fs::remove_all(dir);
}

// A copy whose first model asks for its Diagram window in front and the
// windows maximised, with the editor windows hidden, opens that way.
TEST(DistributableCopyTest, ModelOptionsChooseTheWindowsItOpensOn) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_distcopy_opts");
  WriteModels(dir);
  TDistributableSetup setup = ThreeModels(dir);
  for (int j : {kOptEquationsVisible, kOptEquationsReadOnly, kOptFormattedVisible}) setup.Pages[1].Options[j] = false;
  for (int j : {kOptDiagramForemost, kOptMaximizeWindows}) setup.Pages[1].Options[j] = true;
  TDistributableInfo info;
  ASSERT_EQ(BuildDistributableProgram(setup, testing::GuiBinary(), info), 0);
  fs::create_directory_symlink(fs::path(testing::GuiBinary()).parent_path() / "data", fs::path(dir) / "data");
  const fs::path out = voq::testing::TestOutputFolder("distributable");
  fs::create_directories(out);
  const std::string png = (out / "main_diagram_foremost.png").string();
  fs::remove(png);
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("VOQ_TEST_GRAB", QString::fromStdString(png));
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(dir));
  process.start(QString::fromStdString(setup.ExeName), QStringList());
  ASSERT_TRUE(process.waitForStarted(20000));
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished(5000);
    FAIL() << "the copy did not finish";
  }
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const TGrab g = ReadGrab(png + ".txt");
  EXPECT_EQ(g.Front, "7");  // the Diagram window
  EXPECT_EQ(g.Maximized, "1");
  EXPECT_EQ(g.Alerts, "");
  QImage picture(QString::fromStdString(png));
  ASSERT_FALSE(picture.isNull());
  // The maximised, empty diagram fills the client area with white.
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() * 3 / 4), QColor(Qt::white));
  fs::remove_all(dir);
}

// In-process: the main window of a recognised program, with real message
// boxes.
class DistributableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_distwin");
    WriteModels(dir_);
    // A stand-in program file: the models are what matters here.
    std::ofstream(dir_ + "/stand-in", std::ios::binary) << std::string(777, 'p');
    TDistributableSetup setup = ThreeModels(dir_);
    setup.ShowMessage = true;
    setup.StartupText = "Read me";
    setup.Pages[3].Options[kOptPlotMenu] = true;
    TDistributableInfo info;
    ASSERT_EQ(BuildDistributableProgram(setup, dir_ + "/stand-in", info), 0);
    ASSERT_EQ(RecognizeDistributableProgram(setup.ExeName), 0);
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->show();
    menu_ = std::make_unique<TFileMenu>(*window_);
    DocumentFormatHooks().DistributableModelOffset = [](const std::string&) {
      return DistributableModelPosition(DocumentsState.DistributableInfo, ShellState.DistributableFileIndex);
    };
  }
  void TearDown() override {
    DocumentFormatHooks().DistributableModelOffset = nullptr;
    ForgetDistributableProgram();
    ShellState.DistributableFileIndex = 1;
    menu_.reset();
    window_.reset();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  int DistributableHelpItems() const {
    int n = 0;
    for (QAction* a : window_->Menu("Help1")->actions()) {
      const QString t = a->text();
      if ((t.startsWith("Help for ") && t != "Help for External Libraries") || t == "View startup message") ++n;
    }
    return n;
  }
  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TFileMenu> menu_;
};

TEST_F(DistributableWindowTest, ModelsReadFromTheProgramFileAndOtherNamesRefused) {
  ASSERT_TRUE(menu_->ReadaFile("Second.VOQ"));
  EXPECT_EQ(ShellState.DistributableFileIndex, 2);
  EXPECT_EQ(window_->EquationForm()->Editor()->toPlainText().toStdString(), "x = 3");
  EXPECT_EQ(window_->windowTitle().toStdString(),
            "VOQ Distributable  " + dir_ + "/Prog.EXE   2. Second");
  // Model 2 has a help file and the message flag is on: both items, and
  // opening models again never adds more than the two.
  EXPECT_EQ(DistributableHelpItems(), 2);
  ASSERT_TRUE(menu_->ReadaFile("Second.VOQ"));
  ASSERT_TRUE(menu_->ReadaFile("third.voq"));
  EXPECT_EQ(DistributableHelpItems(), 1);  // no help file for model 3
  EXPECT_TRUE(window_->Menu("Plot1")->menuAction()->isEnabled());
  EXPECT_FALSE(window_->Menu("Tables1")->menuAction()->isEnabled());

  // A name that is no model's (a macro's OPEN): 374, the real message box,
  // and model 3 stays open.
  std::string text;
  platform_.SetScriptedAnswer(0);
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  EXPECT_FALSE(menu_->ReadaFile("/elsewhere/Other.VOQ"));
  EXPECT_EQ(CoreState.CalcErrorCode, 374);
  EXPECT_NE(text.find("Other.VOQ"), std::string::npos) << text;
  EXPECT_EQ(ShellState.DistributableFileIndex, 3);
  EXPECT_EQ(window_->EquationForm()->Editor()->toPlainText().toStdString(), "y = 4");

  // The File menu's first model item.
  menu_->OpenFileItem(0);
  EXPECT_EQ(ShellState.DistributableFileIndex, 1);
  EXPECT_FALSE(window_->Menu("Plot1")->menuAction()->isEnabled());
  menu_->OpenFileItem(5);  // past the models: nothing happens
  EXPECT_EQ(ShellState.DistributableFileIndex, 1);
}

TEST_F(DistributableWindowTest, EquationsWindowFollowsTheModelsOptions) {
  struct Case {
    bool visible, readOnly;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.visible) + std::to_string(c.readOnly));
    DocumentsState.DistributableInfo.FileOptions[kOptEquationsVisible][1] = c.visible ? 1 : 0;
    DocumentsState.DistributableInfo.FileOptions[kOptEquationsReadOnly][1] = c.readOnly ? 1 : 0;
    ASSERT_TRUE(menu_->ReadaFile("wall_heat_loss.VOQ"));
    TEquationForm* form = window_->EquationForm();
    form->show();
    form->FormActivate();
    EXPECT_EQ(form->Editor()->isReadOnly(), c.readOnly);
    EXPECT_EQ(form->IsShown, c.visible);
  }
}

}  // namespace
}  // namespace voq
