// The Help menu's items and the manual's folder.
#include "core/help_pages.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace voq {
namespace {

// The Help menu's items ask the viewer for the index, the help on the help
// window and the whole manual; the manual's folder follows the user locale
// only when a French manual is there.
TEST(HelpPages, HelpMenuItemsAndManualFolder) {
  ScriptedHelpViewer viewer;
  HelpIndex1Click(viewer);
  UsingHelp1Click(viewer);
  VOQManualClick(viewer);
  EXPECT_EQ(viewer.Shown, (std::vector<int32_t>{kHelpContents, kHelpOnHelp, kHelpManual}));
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("voq_help_folder_test_" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EQ(HelpManualFolder(dir, "FRA"), dir + "/help");
  std::filesystem::create_directories(dir + "/help_fra");
  struct Case {
    const char* Language;
    const char* Folder;
  };
  for (const Case& c : {Case{"FRA", "/help_fra"}, Case{"frc", "/help_fra"}, Case{"ENU", "/help"}, Case{"", "/help"}}) {
    EXPECT_EQ(HelpManualFolder(dir, c.Language), dir + c.Folder) << c.Language;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voq
