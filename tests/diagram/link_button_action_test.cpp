// A link button's click: each link kind with a fake main window, the
// distributable model's options, and the failures' messages.
#include "diagram/link_button_action.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "diagram/button_editing.h"
#include "diagram/diagram_state.h"
#include "diagram/hot_areas.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Stands in for the main window and writes each call into one list of short strings, so a test can
// compare the whole list and thereby check order, arguments and the absence of further calls. A
// test sets canClear, readOk and options before a click to script the answers, and reads the other
// fields afterwards.
class FakeLinkHost : public LinkButtonHost {
 public:
  std::vector<std::string> calls;
  bool canClear = true;
  bool readOk = true;
  TDistributableModelOptions options;
  // No value means the macro was run without parameters, which is distinct from an empty list.
  // Each RunMacro overwrites it, so a later click cannot pass on an earlier click's parameters.
  std::optional<std::vector<std::string>> macroParameters;
  bool playingDuringRun = false;

  void OpenWithShell(const std::string& t) override { calls.push_back("shell " + t); }
  bool CanClear() override {
    calls.push_back("CanClear");
    return canClear;
  }
  void OpenFileName(const std::string& p) override { calls.push_back("open " + p); }
  bool ReadDistributableModel(int32_t model, TDistributableModelOptions& o) override {
    calls.push_back("read " + std::to_string(model));
    // The options are handed over even when readOk is false, so the caller has to go by the return
    // value and not by what it finds in the record.
    o = options;
    return readOk;
  }
  void EnableTablesAndPlotsMenus(bool tables, bool plots) override {
    // One letter per menu that is enabled and a dash for one that is not: tables on and plots off
    // gives "menus T-".
    calls.push_back(std::string("menus ") + (tables ? "T" : "-") + (plots ? "P" : "-"));
  }
  void CloseWindow(int32_t slot) override { calls.push_back("close " + std::to_string(slot)); }
  void EnsureCompiled() override { calls.push_back("compile"); }
  void ShowChildWindow(int32_t n) override { calls.push_back("child " + std::to_string(n)); }
  void RunMacro(const std::string& f, const std::optional<std::vector<std::string>>& p) override {
    calls.push_back("macro " + f);
    macroParameters = p;
    // Sampled here because the flag is already false again when LinkButtonAction returns.
    playingDuringRun = CoreState.PlayingMacroFile;
  }
};

class LinkButtonActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.ticks = 100000;
    // The process id and the test's name keep the folders of tests running at the same time apart,
    // so TearDown's remove_all deletes only this test's files.
    dir = fs::temp_directory_path() / ("voq_link_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    ClearCalcError();
  }
  void TearDown() override {
    fs::remove_all(dir);
    // CoreState and DiagramState are global and outlive the fixture, so what a test changes in
    // them is put back here for the next one.
    CoreState.DistributableMode = false;
    CoreState.ArgumentSeparator = savedSeparator;
    DiagramState.MainDiagram.HotAreaList.clear();
    ClearCalcError();
  }
  // Creates a one-byte file in the test's folder and returns its full path, for link targets that
  // have to exist.
  std::string Touch(const std::string& name) {
    const fs::path p = dir / name;
    std::ofstream(p) << "x";
    return p.string();
  }
  // Builds a button as NewLinkButton would, varying only the kind and the target. The callback
  // answers with a string's byte count, so the record does not depend on the machine's fonts.
  static TPlotButtonRecord Link(int32_t kind, const std::string& target) {
    return NewLinkButton(0, kind, target, 0, "L", [](const std::string& s) { return int32_t(s.size()); });
  }
  ScriptedPlatform platform;
  // Declared after platform because it is built from it; members are destroyed in reverse order,
  // so platform outlives it.
  ScopedPlatform scoped{platform};
  fs::path dir;
  // Taken when the fixture is constructed, before SetUp and the test body, so it holds the
  // separator from before the test.
  const char savedSeparator = CoreState.ArgumentSeparator;
};

TEST_F(LinkButtonActionTest, ProgramsModelFilesAndChildWindows) {
  FakeLinkHost host;
  LinkButtonAction(Link(kProgramLink, "/usr/bin/xterm"), host);
  const std::string model = Touch("pump.voq");
  LinkButtonAction(Link(kModelFileLink, model), host);
  host.canClear = false;  // the user kept the current document
  // The refused click adds a second "CanClear" to the list but no second "open".
  LinkButtonAction(Link(kModelFileLink, model), host);
  DiagramState.MainDiagram.HotAreaList.resize(2);
  // With two hot areas the valid numbers are 1 and 2. "3" is too high, "0" too low and "x" no
  // number, so only "child 2" is recorded, and the three others pass without an alert.
  for (const char* n : {"2", "3", "0", "x"}) LinkButtonAction(Link(kChildWindowLink, n), host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"shell /usr/bin/xterm", "CanClear", "open " + model, "CanClear",
                                                  "child 2"}));
  EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(LinkButtonActionTest, MissingModelFileShows374) {
  FakeLinkHost host;
  const std::string missing = (dir / "none.voq").string();
  LinkButtonAction(Link(kModelFileLink, missing), host);
  // Not even CanClear was called: the file is looked for before the user is asked about the
  // current document.
  EXPECT_TRUE(host.calls.empty());
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "File " + missing + " was not found.");
}

TEST_F(LinkButtonActionTest, DistributableModel) {
  FakeLinkHost host;
  // Outside distributable mode the click only explains itself in an alert; the host is not asked
  // to read the model.
  CoreState.DistributableMode = false;
  LinkButtonAction(Link(kDistributableModelLink, "2"), host);
  EXPECT_TRUE(host.calls.empty());
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Clicking this button will start file 2 in the Distributable version.");

  // Inside one: plots off closes the Plot window (slot 9), never the
  // Lookup table window (slot 6) while lookups are allowed.
  CoreState.DistributableMode = true;
  host.options.AllowPlots = false;
  LinkButtonAction(Link(kDistributableModelLink, "2"), host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"read 2", "menus T-", "close 9", "compile"}));
  host.calls.clear();
  // The reverse case: plots stay allowed while tables and lookups are off, so the menus get "-P"
  // and slot 6 is closed instead of slot 9.
  host.options = {false, true, false};
  LinkButtonAction(Link(kDistributableModelLink, "3"), host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"read 3", "menus -P", "close 6", "compile"}));
  host.calls.clear();
  host.readOk = false;
  LinkButtonAction(Link(kDistributableModelLink, "4"), host);
  // A failed read ends the click: no menus, no window closed and no compile, although the fake did
  // fill in the options.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"read 4"}));
  // The one alert is still that of the first click, as the list is not emptied in between; the
  // failed read adds none.
  EXPECT_EQ(platform.alerts.size(), 1u);
}

TEST_F(LinkButtonActionTest, MacroLinks) {
  CoreState.ArgumentSeparator = ',';
  const std::string macro = Touch("RUN.VMF");
  AddSearchDirectory(dir.string());
  FakeLinkHost host;
  // The target is in lower case while the file on disk is RUN.VMF. It is found through the search
  // directory, and the host gets the upper-case name without the folder.
  LinkButtonAction(Link(kMacroLink, "run.vmf : 1, Q"), host);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0], "macro RUN.VMF");
  ASSERT_TRUE(host.macroParameters.has_value());
  // The colon is not dropped: a blank follows it, so it counts as the first parameter, ahead of
  // "1" and "Q".
  EXPECT_EQ(*host.macroParameters, (std::vector<std::string>{":", "1", "Q"}));
  EXPECT_TRUE(host.playingDuringRun);
  EXPECT_FALSE(CoreState.PlayingMacroFile);

  host.calls.clear();
  LinkButtonAction(Link(kMacroLink, "run.vmf"), host);
  EXPECT_FALSE(host.macroParameters.has_value());

  // A file whose name is not upper-case is found as written, folder and all.
  fs::create_directories(dir / "Plant Macros");
  std::ofstream(dir / "Plant Macros" / "Start.vmf") << "";
  host.calls.clear();
  LinkButtonAction(Link(kMacroLink, (dir / "Plant Macros" / "Start.vmf").string() + " : 1"), host);
  ASSERT_EQ(host.calls.size(), 1u);
  // The blank in "Plant Macros" does not end the file name; the name runs on to the .vmf
  // extension, and " : 1" is left for the parameters.
  EXPECT_EQ(host.calls[0], "macro " + (dir / "Plant Macros" / "Start.vmf").string());

  struct Failure {
    const char* target;
    const char* message;
  };
  // Each row fails at a different point: a wrong extension, a parenthesis in a parameter of a
  // macro that does exist, and a proper name with no file behind it.
  const Failure failures[] = {
      {"RUN.MAC", "The macro file name must have a .VMF filename extension."},
      {"RUN.VMF : F(1)", "Illegal variable name:  Variable names must begin with a letter"},
      {"NONE.VMF", "File NONE.VMF was not found."},
  };
  for (const Failure& f : failures) {
    host.calls.clear();
    platform.alerts.clear();
    LinkButtonAction(Link(kMacroLink, f.target), host);
    EXPECT_TRUE(host.calls.empty()) << f.target;
    ASSERT_EQ(platform.alerts.size(), 1u) << f.target;
    // rfind from position 0 matches only at the start, so the table may hold just the beginning of
    // a longer message.
    EXPECT_EQ(platform.alerts[0].text.rfind(f.message, 0), 0u) << platform.alerts[0].text;
    EXPECT_EQ(platform.alerts[0].kind, 0);  // an error alert
    // The click clears the error code once the alert is shown, so nothing is left over for the
    // next calculation.
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

}  // namespace
}  // namespace voq
