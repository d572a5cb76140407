// The library manager after start-up: an "N" line unloads what is loaded,
// a "Y" line loads what is not, a textbook line replaces or removes the
// textbook menu; and the help files of the loaded libraries, each once,
// sorted without regard to case.
#include "core/core_state.h"
#include "documents/library_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "documents/function_info.h"
#include "documents/user_libraries.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/routines.h"
#include "platform/dynamic_library.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/engine.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class FakeManagerWindows : public LibraryManagerWindows {
 public:
  void RemoveTextbookMenu() override { calls.push_back("remove menu"); }
  void AddTextBookMenu() override { calls.push_back("add menu " + DocumentsState.TextbookFile); }
  void RebuildLibraryHelpMenu() override { calls.push_back("help menu"); }
  std::vector<std::string> calls;
};

class LibraryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = fs::temp_directory_path() / ("voq_libmgr_" + std::to_string(::getpid()));
    fs::remove_all(program_);
    userlib_ = program_ / "USERLIB";
    fs::create_directories(userlib_);
    saved_ = CurrentDirectoryPath();
  }
  void TearDown() override {
    SetCurrentDirectoryPath(saved_);
    fs::remove_all(program_);
  }
  std::string Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::string Manager() const { return LibraryManagerPath(program_.string()); }
  std::string ReadManager() const {
    std::ifstream in(Manager(), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static std::vector<std::string> GroupLabels() {
    std::vector<std::string> help;
    std::vector<std::string> labels;
    for (const TOutlineItem& o : LibraryOutline(help))
      if (o.Parent < 0) labels.push_back(o.Label);
    return labels;
  }

  fs::path program_;
  fs::path userlib_;
  std::string saved_;
  FakeManagerWindows windows_;
};

TEST_F(LibraryManagerTest, NUnloadsAndYLoadsLibraries) {
  const std::string one = Write(
      userlib_ / "one.LIB", "FUNCTION OneA(x)\r\n  OneA := x\r\nEND\r\nFUNCTION OneB(x)\r\n  OneB := 2*x\r\nEND\r\n");
  const std::string two = Write(
      userlib_ / "two.LIB", "FUNCTION TwoA(x)\r\n  TwoA := x\r\nEND\r\nFUNCTION TwoB(x)\r\n  TwoB := 2*x\r\nEND\r\n");
  LoadLibraryFile(one, false);
  LoadLibraryFile(two, false);
  ASSERT_EQ(DocumentsState.LibraryFileList.size(), 2u);
  EXPECT_EQ(GroupLabels(), (std::vector<std::string>{"one.LIB", "two.LIB"}));

  // The lines as start-up writes them: upper case. The file on disk keeps
  // its own case and is still found.
  Write(Manager(), fs::path(one).string() + " N\r\n" + two + " Y\r\n");
  ApplyLibraryManager(Manager(), windows_);
  EXPECT_EQ(FindRoutineSlot("ONEA"), 0);
  EXPECT_EQ(FindRoutineSlot("ONEB"), 0);
  EXPECT_GT(FindRoutineSlot("TWOA"), 0);
  EXPECT_EQ(DocumentsState.LibraryFileList[0], one + "~");
  EXPECT_EQ(DocumentsState.LibraryFileList[1], two);
  EXPECT_EQ(GroupLabels(), (std::vector<std::string>{"two.LIB"}));
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"help menu"}));
  EXPECT_FALSE(CoreState.LoadingLibrary);

  // A "Y" on the unloaded library loads it again; a second "N" run leaves
  // the "~" entry as it is.
  Write(Manager(), "   " + one + " y\r\n" + two + " N\r\n");
  ApplyLibraryManager(Manager(), windows_);
  EXPECT_GT(FindRoutineSlot("ONEA"), 0);
  EXPECT_EQ(FindRoutineSlot("TWOA"), 0);
  EXPECT_EQ(GroupLabels(), (std::vector<std::string>{"one.LIB"}));
  EXPECT_EQ(DocumentsState.LibraryFileList, (std::vector<std::string>{one + "~", two + "~", one}));
}

TEST_F(LibraryManagerTest, ExternalRoutinesAndTextbooks) {
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "TWICE.DLF", userlib_ / "TWICE.DLF");
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "PAIR.DLP", userlib_ / "PAIR.DLP");
  const std::string twice = (userlib_ / "TWICE.DLF").string();
  const std::string pair = (userlib_ / "PAIR.DLP").string();
  const std::string book = Write(userlib_ / "Book.TXB", "Book\r\n1\r\n");
  const std::string other = Write(userlib_ / "Other.TXB", "Other\r\n1\r\n");
  LoadLibraryFile(twice, false);
  ASSERT_NE(FindExternalFunctionByName("TWICE"), nullptr);
  ASSERT_EQ(FindExternalProcedureByName("PAIR"), nullptr);
  DocumentsState.TextbookFile = book;
  // ".DLL" lines are left alone; lines of two characters or fewer are
  // passed over.
  Write(Manager(), twice + " N\r\n" + pair + " Y\r\n" + other + " Y\r\nY\r\n" +
                       (fs::path(VOQ_TEST_LIBRARY_DIR) / "SHAPES.DLL").string() + " Y\r\n");
  ApplyLibraryManager(Manager(), windows_);
  EXPECT_EQ(FindExternalFunctionByName("TWICE"), nullptr);
  EXPECT_NE(FindExternalProcedureByName("PAIR"), nullptr);
  EXPECT_TRUE(ModelState.RoutineLibraryDlls.empty());
  EXPECT_EQ(DocumentsState.TextbookFile, other);
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"add menu " + other, "help menu"}));

  windows_.calls.clear();
  Write(Manager(), other + " N\r\n" + book + " N\r\n");
  ApplyLibraryManager(Manager(), windows_);
  EXPECT_EQ(DocumentsState.TextbookFile, "");
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"remove menu", "help menu"}));
  // A missing manager file changes nothing.
  fs::remove(Manager());
  windows_.calls.clear();
  ApplyLibraryManager(Manager(), windows_);
  EXPECT_TRUE(windows_.calls.empty());
}

TEST(LibraryManager, MarkLibraryFileUnloadedComparesThePathPartInUpperCase) {
  DocumentsState.LibraryFileList = {"/u/Lib/a.LIB", std::string("/u/lib/A.lib\x01/u/lib/a.htm"), "/u/lib/a.LIB~",
                                    "/u/lib/b.LIB"};
  MarkLibraryFileUnloaded("/U/LIB/A.LIB");
  EXPECT_EQ(DocumentsState.LibraryFileList,
            (std::vector<std::string>{"/u/Lib/a.LIB~", std::string("/u/lib/A.lib\x01/u/lib/a.htm~"), "/u/lib/a.LIB~",
                                      "/u/lib/b.LIB"}));
}

TEST(LibraryManager, HelpFilesOnceEachSortedWithoutCase) {
  const std::vector<std::pair<std::string, uint8_t>> routines = {
      {"/lib/b.HLP", 1}, {"/lib/A.htm", 1}, {"/lib/a.HTM", 1}, {"$", 1}, {"/lib/x.hlp", 0}, {"/lib/B.hlp", 1}};
  for (const auto& [help, library] : routines) {
    auto* r = new TRoutineRecord();
    r->Name = "R" + std::to_string(ModelState.FunctionCount + 1);
    r->IsLibrary = library;
    r->LibraryTexts = {"/lib/lib.LIB", help};
    ModelState.FunctionTable[static_cast<size_t>(++ModelState.FunctionCount)] = r;
  }
  BuildLibraryHelpFiles();
  EXPECT_EQ(DocumentsState.LibraryHelpFiles, (std::vector<std::string>{"/lib/A.htm", "/lib/b.HLP"}));
  struct Case {
    const char* file;
    const char* caption;
  } cases[] = {{"/lib/Steam Tables.HLP", "Steam Tables"}, {"/lib/a.htm", "a"}, {"C:\\X\\y.Hlp", "y"},
               {"/lib/notes.txt", "notes.txt"}};
  for (const Case& c : cases) EXPECT_EQ(LibraryHelpCaption(c.file), c.caption) << c.file;
}

TEST_F(LibraryManagerTest, EditorRewritesTheFileOrSaysItIsMissing) {
  auto& platform = dynamic_cast<ScriptedPlatform&>(Platform());
  Write(Manager(), (userlib_ / "A.LIB").string() + " Y\r\n" + (userlib_ / "B.DLF").string() + " Y\r\n");
  platform.alerts.clear();
  EXPECT_FALSE(EditLibraryManager(program_.string()));
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_NE(platform.alerts[0].text.find("Library Manager editor is not available"), std::string::npos);

  std::vector<std::string> shown;
  SetLibraryManagerEditor([&shown](std::vector<TLibraryListItem>& items) {
    for (const TLibraryListItem& item : items) shown.push_back(item.Name);
    items[1].Load = false;
    return true;
  });
  EXPECT_TRUE(EditLibraryManager(program_.string()));
  EXPECT_EQ(shown, (std::vector<std::string>{"A.LIB", "B.DLF"}));
  EXPECT_EQ(ReadManager(), (userlib_ / "A.LIB").string() + " Y\r\n" + (userlib_ / "B.DLF").string() + " N\r\n");
  // Cancel leaves the file as it was.
  SetLibraryManagerEditor([](std::vector<TLibraryListItem>& items) {
    items[0].Load = false;
    return false;
  });
  EXPECT_FALSE(EditLibraryManager(program_.string()));
  EXPECT_EQ(ReadManager(), (userlib_ / "A.LIB").string() + " Y\r\n" + (userlib_ / "B.DLF").string() + " N\r\n");
  // The engine reset uninstalls the editor the program installed.
  ResetEngineState();
  EXPECT_FALSE(LibraryManagerEditorInstalled());
}

}  // namespace
}  // namespace voq
