// The shell's state as one record: the engine reset puts every member back
// by value, except the child windows the main window made, which outlive it.
#include "shell/shell_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/help_text.h"
#include "core/program_flags.h"
#include "documents/documents_state.h"
#include "session/engine.h"
#include "session/insert_array_model.h"
#include "session/session_state.h"
#include "shell/distributable_program.h"
#include "shell/main_window.h"
#include "shell/print_preview_dlg.h"
#include "qt_app.h"

namespace voq {
namespace {

// Never dereferenced: the record only keeps the address, one per slot that
// stays put while the reset copies the list.
TGForm* FakeWindow(int n) {
  return reinterpret_cast<TGForm*>(reinterpret_cast<char*>(&ShellState) + n);
}

class ShellStateTest : public ::testing::Test {
 protected:
  // The next test must not meet the fake windows.
  void TearDown() override { std::fill(ShellState.WindowList.begin(), ShellState.WindowList.end(), nullptr); }
};

TEST_F(ShellStateTest, EngineResetLeavesAFreshRecord) {
  ShellState.StartupMacroFile = "/runs/batch.vmf";
  ShellState.InstanceTitle = "VOQ(2)";
  ShellState.DistributableFileIndex = 4;
  ShellState.DirectorySettings = {"/a", "/b", "/macros", "/d"};
  ShellState.KeyDialogOpen = true;
  ShellState.DialogOpen = true;
  ShellState.ConstantDlgGeometry = {true, 640, 480, {90, 60, 120}};
  ShellState.PreviewZoomFactor = 2.5;
  HelpLauncher launcher;
  ShellState.DistributableHelpLauncher = &launcher;
  ASSERT_FALSE(ShellState == TShellState{});
  ResetEngineState();
  // The whole record, members added later included; the seams are the
  // windows' wiring, which the reset keeps (an earlier test of the same
  // run may have left some installed).
  TShellState fresh;
  fresh.Seams = ShellState.Seams;
  EXPECT_TRUE(ShellState == fresh);
  EXPECT_EQ(ShellState.InstanceTitle, "VOQ");
  EXPECT_EQ(ShellState.DirectorySettings, std::vector<std::string>(3));
  EXPECT_EQ(ShellState.PreviewZoomFactor, 1);
  EXPECT_EQ(ShellState.DistributableHelpLauncher, nullptr);
}

// The child windows are the main window's, made once for the run: a reset
// that forgot them would leave shown windows the program cannot reach.
TEST_F(ShellStateTest, EngineResetKeepsTheChildWindows) {
  ShellState.WindowList[kEquationsWindow] = FakeWindow(kEquationsWindow);
  ShellState.WindowList[kPlotWindow] = FakeWindow(kPlotWindow);
  ShellState.InstanceTitle = "VOQ(2)";
  ShellState.DialogOpen = true;
  ResetEngineState();
  TShellState expected;
  expected.Seams = ShellState.Seams;
  expected.WindowList[kEquationsWindow] = FakeWindow(kEquationsWindow);
  expected.WindowList[kPlotWindow] = FakeWindow(kPlotWindow);
  EXPECT_TRUE(ShellState == expected);
  EXPECT_EQ(ShellState.WindowList[kPlotWindow], FakeWindow(kPlotWindow));
  EXPECT_EQ(ShellState.InstanceTitle, "VOQ");
  std::fill(ShellState.WindowList.begin(), ShellState.WindowList.end(), nullptr);
  TShellState fresh;
  fresh.Seams = ShellState.Seams;
  EXPECT_TRUE(ShellState == fresh);
}

// The document reset forgets only the Insert/Modify Array dialog's place
// and name.
TEST_F(ShellStateTest, DocumentResetForgetsOnlyTheDocumentsShare) {
  SessionState.InsertArrayDialogState = {10, 20, 300, 200};
  SessionState.LastArrayName = "T";
  DocumentsState.PrintSetupCopies = 3;
  ShellState.InstanceTitle = "VOQ(2)";
  ResetInsertArrayState();
  TShellState expected;
  expected.Seams = ShellState.Seams;
  expected.InstanceTitle = "VOQ(2)";
  EXPECT_TRUE(ShellState == expected);
  EXPECT_EQ(DocumentsState.PrintSetupCopies, 3);
  EXPECT_TRUE(SessionState.InsertArrayDialogState == TInsertArrayDialogState{});
  EXPECT_TRUE(SessionState.LastArrayName.empty());
}

// "VOQ.DIR", read into the shell's search-directory list at start-up.
TEST(DirectorySettings, ListIsAlwaysThreeEntriesAtLeast) {
  struct Case {
    const char* content;  // nullptr: no file
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {nullptr, {"", "", ""}},
      {"one\r\n", {"", "", ""}},
      {"lib\r\nplots\r\n", {"lib", "plots", ""}},
      {"lib\nplots\nmacros\n", {"lib", "plots", "macros"}},
      {"a\nb\nc\nd\n", {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    const std::string dir = testing::MakeTempFolder("voq_dir");
    if (c.content != nullptr) std::ofstream(dir + "/VOQ.DIR", std::ios::binary) << c.content;
    ReadDirectorySettings(dir);
    EXPECT_EQ(ShellState.DirectorySettings, c.expected) << (c.content ? c.content : "(no file)");
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace voq
