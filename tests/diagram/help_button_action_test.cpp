// The Help button's click: where its help file is looked for, and message
// 374 when it is found nowhere.
#include "diagram/help_button_action.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/message_ids.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

TEST(HelpButtonAction, LooksInTheOwnFolderFirstAndReportsAMissingFile) {
  const fs::path folder = fs::temp_directory_path() / ("voq_help_button_action_" + std::to_string(::getpid()));
  fs::create_directories(folder / "docs");
  std::ofstream(folder / "pump.html") << "<p>pump</p>";
  std::ofstream(folder / "docs" / "deep.html") << "<p>deep</p>";
  const std::string own = folder.string();
  struct Case {
    std::string file;
    std::string folder;
    std::string shown;  // "" when message 374 comes instead
  };
  const std::vector<Case> cases = {
      {"pump.html", own, own + "/pump.html"},        // a plain name in the own folder
      {"pump.html", own + "/", own + "/pump.html"},  // the folder's own separator is kept single
      {(folder / "docs" / "deep.html").string(), "",
       (folder / "docs" / "deep.html").string()},  // a full path as it stands
      {"deep.html", own, ""},                      // not in the own folder nor on the path
      {"pump.html", "", ""},                       // no own folder: the current directory only
      {"", own, ""},                               // no file at all
  };
  for (const Case& c : cases) {
    ScriptedPlatform platform;
    ScopedPlatform scoped{platform};
    std::string shown;
    const bool ok = HelpButtonAction(c.file, c.folder, [&](const std::string& path) { shown = path; });
    EXPECT_EQ(ok, !c.shown.empty()) << c.file << " in " << c.folder;
    EXPECT_EQ(shown, c.shown) << c.file << " in " << c.folder;
    if (c.shown.empty()) {
      ASSERT_EQ(platform.alerts.size(), 1u) << c.file;
      EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
      EXPECT_EQ(platform.alerts[0].text, "File " + c.file + " was not found.");
    } else {
      EXPECT_TRUE(platform.alerts.empty()) << c.file;
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace voq
