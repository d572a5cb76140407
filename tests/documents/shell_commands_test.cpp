// The shell's command hooks before a window sets them: opening and running
// a macro say they are not yet available, a document may always be
// replaced, loading libraries does nothing, and the rescue save after a
// fatal error writes the document without any window. The reset puts back
// every default a window replaced.
#include "documents/shell_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host.h"
#include "platform/platform.h"
#include "platform/scripted_platform.h"
#include "temp_folder.h"

namespace voq {
namespace {

class ShellCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShellCommands(); }
  void TearDown() override { ResetShellCommands(); }
  ScriptedPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

TEST_F(ShellCommandsTest, CommandsNoWindowProvidesSayTheyAreNotAvailable) {
  EXPECT_FALSE(ShellCommands().ReadaFile("a.VOQ"));
  ShellCommands().RunMacro("m.vmf", false);
  ASSERT_EQ(platform_.alerts.size(), 2u);
  EXPECT_EQ(platform_.alerts[0].text, "\"Open\" is not yet available.");
  EXPECT_EQ(platform_.alerts[1].text, "\"Run macro\" is not yet available.");
  EXPECT_EQ(platform_.alerts[0].kind, kAlertInfoOk);
  EXPECT_TRUE(ShellCommands().CanClear());
  ShellCommands().ReadExternals();
  EXPECT_FALSE(ShellCommands().BuildLibraryHelpMenu);
  EXPECT_EQ(platform_.alerts.size(), 2u);
}

TEST_F(ShellCommandsTest, TheRescueSaveWritesTheDocumentWithoutAWindow) {
  const std::string folder = testing::MakeTempFolder("voq_shell_commands");
  const std::string file = folder + "/rescue.VOQ";
  ShellCommands().SaveDocumentFile(file, 0, 0, 0);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  std::filesystem::remove_all(folder);
}

TEST_F(ShellCommandsTest, TheResetPutsBackWhatAWindowSet) {
  ShellCommands().CanClear = [] { return false; };
  ShellCommands().ReadaFile = [](const std::string&) { return true; };
  ResetShellCommands();
  EXPECT_TRUE(ShellCommands().CanClear());
  EXPECT_FALSE(ShellCommands().ReadaFile("a.VOQ"));
}

}  // namespace
}  // namespace voq
