// File > Load Library without windows: the files load in order until one
// fails, whose message the alert shows (or, for a macro's LOADLIB, the run
// reports); a ".LIB" puts back the Equations text, the selection the
// windows reported and the changed state. The shell's test drives the same
// commands through the real main window.
#include "documents/library_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "model/routines.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Each call in order; the selection it reports is the one a ".LIB" load
// must put back.
class RecordingLibraryWindows : public LibraryCommandWindows {
 public:
  void HideResultWindows() override { calls.push_back("hide results"); }
  void SetBusyCursor(bool busy) override { calls.push_back(busy ? "busy" : "idle"); }
  void GetEquationsSelection(int32_t& start, int32_t& length) override {
    calls.push_back("get selection");
    start = selStart;
    length = selLength;
  }
  void SetEquationsSelection(int32_t start, int32_t length) override {
    calls.push_back("set selection " + std::to_string(start) + "," + std::to_string(length));
  }
  void ShowEquations() override { calls.push_back("show equations"); }
  void RebuildLibraryHelpMenu() override { calls.push_back("help menu"); }

  int32_t selStart = 9;
  int32_t selLength = 4;
  std::vector<std::string> calls;
};

class LoadLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEquationsEditor(&editor_);
    startDir_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("voq_loadlib_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SetEquationsEditor(nullptr);
    fs::current_path(startDir_);
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A library of one function NAME(x) = x.
  std::string Library(const std::string& file, const std::string& name) {
    return Write(file, "FUNCTION " + name + "(x)\r\n  " + name + " := x\r\nEND\r\n");
  }

  ScriptedPlatform platform_;
  ScopedPlatform scoped_{platform_};
  InMemoryEquationsEditor editor_;
  RecordingLibraryWindows windows_;
  fs::path startDir_;
  fs::path dir_;
};

TEST_F(LoadLibraryTest, TheSecondOfThreeFailsAndTheThirdIsNotLoaded) {
  const std::string first = Library("first.LIB", "FirstLib");
  const std::string missing = (dir_ / "missing.LIB").string();
  const std::string third = Library("third.LIB", "ThirdLib");
  editor_.SetText("x = 1\r\ny = 2");
  MarkDocumentUnchanged();
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  LoadLibraryFiles({first, missing, third}, windows_);
  TablesState.MacroRecording = false;

  ASSERT_EQ(platform_.alerts.size(), 1u);
  EXPECT_NE(platform_.alerts[0].text.find("missing.LIB"), std::string::npos) << platform_.alerts[0].text;
  EXPECT_EQ(platform_.alerts[0].kind, kAlertErrorOk);
  EXPECT_GT(FindRoutineSlot("FIRSTLIB"), 0);
  EXPECT_EQ(FindRoutineSlot("THIRDLIB"), 0) << "loading stopped at the failure";
  // Only the files tried are recorded.
  EXPECT_EQ(TablesState.MacroText, "LoadLib " + first + "\r\nLoadLib " + missing + "\r\n");
  EXPECT_EQ(editor_.GetText(), "x = 1\r\ny = 2");
  EXPECT_TRUE(SessionState.DocumentUnchanged);
  EXPECT_FALSE(CoreState.LoadingLibrary);
  ASSERT_FALSE(windows_.calls.empty());
  EXPECT_EQ(windows_.calls.front(), "hide results");
  EXPECT_EQ(windows_.calls.back(), "help menu");
}

// A macro's LOADLIB shows nothing: the run reports the error it leaves.
TEST_F(LoadLibraryTest, WithoutTheAlertTheErrorStaysForTheCaller) {
  const std::string missing = (dir_ / "missing.LIB").string();
  const std::string after = Library("after.LIB", "AfterLib");
  LoadLibraryFiles({missing, after}, windows_, false);
  EXPECT_TRUE(platform_.alerts.empty());
  EXPECT_GT(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(FindRoutineSlot("AFTERLIB"), 0);
  EXPECT_FALSE(CoreState.LoadingLibrary);
}

TEST_F(LoadLibraryTest, ALibKeepsTextSelectionAndChangedState) {
  const std::string lib = Library("kept.LIB", "KeptLib");
  editor_.SetText("a = 3\r\n\"note\"\r\nb = a + 1");
  MarkDocumentChanged();
  LoadOneLibraryFile(lib, windows_);
  EXPECT_GT(FindRoutineSlot("KEPTLIB"), 0);
  EXPECT_EQ(editor_.GetText(), "a = 3\r\n\"note\"\r\nb = a + 1");
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_FALSE(CoreState.LoadingLibrary);
  const std::vector<std::string> expected = {"get selection", "set selection 9,4", "show equations"};
  EXPECT_EQ(windows_.calls, expected);
}

}  // namespace
}  // namespace voq
