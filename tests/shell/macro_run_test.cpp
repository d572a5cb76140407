// The desktop program's macro runs: a macro file through the shell's
// RunMacro hook (the road of a macro named on the command line), its
// commands carried out by the main window's own commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "macros/macro_host.h"
#include "macros/macro_interpreter.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/seams.h"
#include "qt_app.h"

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
    ProgramDirectory = dir_;
  }
  void TearDown() override {
    PlayingMacroFile = false;
    menu_.reset();
    window_.reset();
    ResetShellCommands();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::vector<std::string> LogLines() const {
    std::ifstream in(Path(kMacroLogName), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TFileMenu> menu_;
};

TEST_F(MacroRunTest, ACommandLineMacroOpensSolvesAndSavesThroughTheMainWindow) {
  Equations().SetText("T^2 = 4*T + 5");
  ASSERT_TRUE(SaveDocumentFile(Path("model.voq"), false, false, false));
  Equations().SetText("");
  {
    std::ofstream out(Path("m.vmf"), std::ios::binary);
    out << "OPEN " << Path("model.voq") << "\r\nVAR T GUESS=300\r\nSOLVE\r\nSAVE " << Path("out.voq") << "\r\n";
  }
  // Start-up step 22: a macro named on the command line runs in batch mode.
  PlayingMacroFile = true;
  ShellCommands().RunMacro(Path("m.vmf"), false);
  EXPECT_EQ(CalcErrorCode, 0);
  EXPECT_EQ(window_->FileName, Path("model.voq"));
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "Opening " + Path("model.voq"));
  EXPECT_EQ(lines[3], "Solving " + Path("model.voq"));
  EXPECT_EQ(lines[4], "Saving " + Path("out.voq"));
  EXPECT_TRUE(fs::exists(Path("out.voq")));
  TProgramUnitRecord* saved = CurrentProgramUnit;
  CurrentProgramUnit = MainProgramUnit;
  const TVariableRecord* t = MainProgramUnit->Variable(FindVariable("T"));
  CurrentProgramUnit = saved;
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(double(t->Value), 5.0, 1e-6);
}

}  // namespace
}  // namespace voq
