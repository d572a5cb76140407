// The manual's map from help contexts to sections and the viewer over it,
// headless: the viewer's display is recorded, its message boxes scripted.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/help_map.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class HelpMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = (fs::temp_directory_path() / ("voq_help_map_test_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    SetPlatform(&platform_);
  }
  void TearDown() override {
    SetPlatform(nullptr);
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }

  std::string dir_;
  ScriptedPlatform platform_;
};

// Comments, blank lines, CR LF line ends, a target without an anchor and
// the three contexts below 1; lines that are not "<number> <target>" are
// kept apart and read nothing.
TEST_F(HelpMapTest, ReadsTheMapAndKeepsItsBadLines) {
  Write("contexts.txt",
        "# the map\r\n"
        "\r\n"
        "35 manual.html#dlg-varinfo\r\n"
        "  0 index.html#top\n"
        "-1 manual.html#using-help\n"
        "-2 manual.html\n"
        "twelve manual.html#x\n"
        "13\n"
        "-7 manual.html#y\n");
  THelpMap map;
  ASSERT_TRUE(LoadHelpMap(dir_, map));
  struct Case {
    int32_t Context;
    const char* File;
    const char* Anchor;
  };
  for (const Case& c : {Case{35, "manual.html", "dlg-varinfo"}, Case{0, "index.html", "top"},
                        Case{-1, "manual.html", "using-help"}, Case{-2, "manual.html", ""}}) {
    const THelpSection* section = FindHelpSection(map, c.Context);
    ASSERT_NE(section, nullptr) << c.Context;
    EXPECT_EQ(section->File, c.File);
    EXPECT_EQ(section->Anchor, c.Anchor);
  }
  EXPECT_EQ(map.Sections.size(), 4u);
  EXPECT_EQ(FindHelpSection(map, 13), nullptr);
  EXPECT_EQ(map.BadLines, (std::vector<std::string>{"7: twelve manual.html#x", "8: 13", "9: -7 manual.html#y"}));
  THelpMap none;
  EXPECT_FALSE(LoadHelpMap(dir_ + "/nowhere", none));
  EXPECT_TRUE(none.Sections.empty());
}

// Anchors are the values of id and name attributes, in either quotes;
// attributes that only end in "id" or "name" are not anchors.
TEST_F(HelpMapTest, AnchorsOfAPage) {
  Write("page.html",
        "<h2 id=\"first\">A</h2><a name='second'></a><div grid=\"no\" classname=\"no2\">\n"
        "<p\nid=\"third\">x</p><a name=\"unclosed");
  EXPECT_EQ(HelpFileAnchors(dir_ + "/page.html"), (std::set<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(HelpFileAnchors(dir_ + "/missing.html").empty());
}

// The viewer shows a context's file at its anchor; a context without a
// section, and a manual that is not there, say so in a message box and show
// nothing.
TEST_F(HelpMapTest, ViewerShowsTheSectionOrSaysWhyNot) {
  Write("contexts.txt", "35 manual.html#dlg-varinfo\n0 index.html\n");
  ManualHelpViewer viewer;
  std::vector<std::pair<std::string, std::string>> shown;
  viewer.Display = [&shown](const std::string& path, const std::string& anchor) { shown.emplace_back(path, anchor); };
  viewer.SetManualFolder(dir_);
  EXPECT_TRUE(viewer.ShowHelp(35));
  EXPECT_TRUE(viewer.ShowHelp(kHelpContents));
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{dir_ + "/manual.html", "dlg-varinfo"},
                                                                     {dir_ + "/index.html", ""}}));
  EXPECT_TRUE(platform_.alerts.empty());

  EXPECT_FALSE(viewer.ShowHelp(4012));
  ASSERT_EQ(platform_.alerts.size(), 1u);
  EXPECT_EQ(platform_.alerts[0].text,
            "There is no help for this item: the manual has no section for help context 4012.");
  EXPECT_EQ(platform_.alerts[0].kind, kAlertInfoOk);
  // The box about missing help offers no Help button of its own.
  EXPECT_EQ(platform_.alerts[0].helpContext, 0);

  ManualHelpViewer lost;
  lost.Display = viewer.Display;
  lost.SetManualFolder(dir_ + "/gone");
  EXPECT_FALSE(lost.ShowHelp(35));
  ASSERT_EQ(platform_.alerts.size(), 2u);
  EXPECT_EQ(platform_.alerts[1].text, "The manual was not found.  It should be in the folder " + dir_ + "/gone.");
  EXPECT_EQ(shown.size(), 2u);
}

// The help viewer in force: none answers false until a host sets one, and
// setting none puts that back.
TEST_F(HelpMapTest, CurrentViewerDefaultsToNone) {
  EXPECT_FALSE(CurrentHelpViewer().ShowHelp(35));
  ScriptedHelpViewer scripted;
  scripted.Missing = {7};
  SetHelpViewer(&scripted);
  EXPECT_TRUE(CurrentHelpViewer().ShowHelp(35));
  EXPECT_FALSE(CurrentHelpViewer().ShowHelp(7));
  SetHelpViewer(nullptr);
  EXPECT_FALSE(CurrentHelpViewer().ShowHelp(35));
  EXPECT_EQ(scripted.Shown, (std::vector<int32_t>{35, 7}));
}

}  // namespace
}  // namespace voq
