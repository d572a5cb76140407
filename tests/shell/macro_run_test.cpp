// The desktop program's macro runs: a macro file through the shell's
// RunMacro hook (the road of a macro named on the command line), its
// commands carried out by the main window's own commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "documents/shell_commands.h"
#include "macros/macro_host.h"
#include "macros/macro_interpreter.h"
#include "macros/macros_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/calculate_menu.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "core/user_runtime_folder.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class MacroRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_macrorun");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    menu_ = std::make_unique<TFileMenu>(*window_);
    CoreState.ProgramDirectory = dir_;
  }
  void TearDown() override {
    CoreState.PlayingMacroFile = false;
    menu_.reset();
    window_.reset();
    ResetShellCommands();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::vector<std::string> LogLines() const {
    std::ifstream in(MacrosState.MacroLogPath, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TFileMenu> menu_;
};

// The desktop program's log goes to the user's runtime folder, where its
// single-copy lock is, never beside the program: there every user's and
// every copy's macro wrote one log over the others'. Copy n (its title
// "VOQ(n)") writes a log of its own.
TEST_F(MacroRunTest, TheLogGoesToTheUsersFolderNamedForTheCopy) {
  std::ofstream(Path("m.vmf"), std::ios::binary) << "NEW\r\n";
  const std::string folder = UserRuntimeFolder(CurrentUserRuntimePlace(fs::temp_directory_path().string()));
  ASSERT_FALSE(folder.empty());
  const std::string title = ShellState.InstanceTitle;
  for (const auto& [copy, name] : {std::pair<const char*, const char*>{"VOQ", "VOQMacro.log"},
                                   std::pair<const char*, const char*>{"VOQ(2)", "VOQMacro(2).log"}}) {
    SCOPED_TRACE(copy);
    ShellState.InstanceTitle = copy;
    fs::remove(folder + "/" + name);
    ShellCommands().RunMacro(Path("m.vmf"), false);
    EXPECT_EQ(MacrosState.MacroLogPath, folder + "/" + name);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "NEW");
    fs::remove(folder + "/" + name);
  }
  ShellState.InstanceTitle = title;
  EXPECT_FALSE(fs::exists(Path(kMacroLogName)));
}

TEST_F(MacroRunTest, ACommandLineMacroOpensSolvesAndSavesThroughTheMainWindow) {
  Equations().SetText("T^2 = 4*T + 5");
  ASSERT_TRUE(SaveDocumentFile(Path("model.voq"), false, false, false));
  Equations().SetText("");
  {
    std::ofstream out(Path("m.vmf"), std::ios::binary);
    out << "OPEN " << Path("model.voq") << "\r\nVAR T GUESS=300\r\nSOLVE\r\nSAVE " << Path("out.voq") << "\r\n";
  }
  // Start-up step 22: a macro named on the command line runs in batch mode.
  CoreState.PlayingMacroFile = true;
  ShellCommands().RunMacro(Path("m.vmf"), false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // After SAVE the document goes by the name it was saved under, as after
  // Save As (a PRINT after it names its PDF so).
  EXPECT_EQ(window_->FileName, Path("out.voq"));
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "Opening " + Path("model.voq"));
  EXPECT_EQ(lines[3], "Solving " + Path("model.voq"));
  EXPECT_EQ(lines[4], "Saving " + Path("out.voq"));
  EXPECT_TRUE(fs::exists(Path("out.voq")));
  TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const TVariableRecord* t = ModelState.MainProgramUnit->Variable(FindVariable("T"));
  ModelState.CurrentProgramUnit = saved;
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(double(t->Value), 5.0, 1e-6);
}

// LOADLIB goes the Load Library command's way: a library of routines is
// compiled without taking the document's place, and the loading ends (the
// Equations window draws and takes edits again, File > New asks to save
// them); a fluid file joins the substance names instead of being compiled.
TEST_F(MacroRunTest, LoadLibLoadsAsTheLoadLibraryCommandAndLeavesTheDocumentWhole) {
  fs::copy_file(fs::path(VOQ_TEST_DATA_DIR) / "userlib" / "MyN2.IDG", Path("MyN2.IDG"));
  {
    std::ofstream(Path("twice.LIB"), std::ios::binary) << "FUNCTION Twice(a)\r\n  Twice := 2*a\r\nEND\r\n";
    std::ofstream(Path("m.vmf"), std::ios::binary) << "LOADLIB " << Path("twice.LIB") << "\r\nLOADLIB "
                                                   << Path("MyN2.IDG") << "\r\nSOLVE\r\n";
  }
  window_->show();
  // The solve's progress box waits for no click.
  ProgressView quietProgress;
  SetProgressView(&quietProgress);
  const std::string document = "y = Twice(3)\r\nM = MolarMass(MyN2)";
  Equations().SetText(document);
  MarkDocumentUnchanged();
  ShellCommands().RunMacro(Path("m.vmf"), false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  EXPECT_FALSE(CoreState.LoadingLibrary);
  EXPECT_EQ(Equations().GetText(), document);
  EXPECT_TRUE(SessionState.DocumentUnchanged);
  // The routine and the fluid serve the document: 2*3 and the file's molar
  // mass (nitrogen, 28.013 g/mol).
  const TVariableRecord* y = ModelState.MainProgramUnit->Variable(FindVariable("y"));
  const TVariableRecord* m = ModelState.MainProgramUnit->Variable(FindVariable("M"));
  ASSERT_TRUE(y != nullptr && m != nullptr);
  EXPECT_EQ(y->Value, 6);
  EXPECT_NEAR(double(m->Value), 28.013, 1e-9);
  // Typing marks the document changed, and File > New asks first.
  QPlainTextEdit* editor = window_->EquationForm()->Editor();
  editor->setFocus();
  editor->moveCursor(QTextCursor::End);
  QTest::keyClicks(editor, " ");
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  platform_.SetScriptedAnswer(kResultCancel);
  window_->Action("New1")->trigger();
  EXPECT_NE(platform_.LastAlertText().find("changed"), std::string::npos) << platform_.LastAlertText();
  EXPECT_NE(Equations().GetText().find("Twice"), std::string::npos) << "Cancel keeps the document";
}

// UNITS closes the Formatted Equations window, whose values are in the old
// units, as the Unit System dialog's OK does.
TEST_F(MacroRunTest, UnitsClosesTheFormattedEquationsWindow) {
  window_->show();
  Equations().SetText("x = 2");
  window_->Action("FormattedEquations1")->trigger();
  ASSERT_TRUE(window_->CalculateMenu()->IsShown(kFormattedEquationsWindow));
  std::ofstream(Path("units.vmf"), std::ios::binary) << "UNITS K KPA KJ\r\n";
  ShellCommands().RunMacro(Path("units.vmf"), false);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(ModelState.DocumentSettings.AbsoluteTemperature, 1);
  EXPECT_FALSE(window_->CalculateMenu()->IsShown(kFormattedEquationsWindow));
}

// MERGE puts the merged equations at the end after a line break, at the
// position after "/", and at the start (after a line break appended) for a
// position beyond the text.
TEST_F(MacroRunTest, MergeInsertsTheEquationsWhereTheCommandSays) {
  std::ofstream(Path("part.txt"), std::ios::binary) << "c = 3";
  struct Case {
    const char* position;
    const char* merged;
  };
  const Case cases[] = {
      {"", "a = 1\r\nb = 2\r\nc = 3"},
      {" /7", "a = 1\r\nc = 3b = 2"},
      {" /99", "c = 3a = 1\r\nb = 2\r\n"},
  };
  window_->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Equations().SetText("a = 1\r\nb = 2");
    std::ofstream(Path("merge.vmf"), std::ios::binary) << "MERGE " << Path("part.txt") << c.position << "\r\n";
    ShellCommands().RunMacro(Path("merge.vmf"), false);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    EXPECT_EQ(Equations().GetText(), c.merged);
  }
}

}  // namespace
}  // namespace voq
