/*
 * Checks the rules behind the file menu: the recent files list, the question asked before changes
 * are lost, the set-up of the save dialog, the count of unused variables and automatic saving.
 * Most of the functions take plain values and return a decision, so tables of cases can cover them
 * without a window. The recent files list is passed by reference and runs from oldest to newest,
 * while the menu items made from it run the other way. Only the unused variable test works on the
 * shared ModelState.
 */
#include "documents/file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Captions(const std::vector<TRecentFileItem>& items) {
  std::vector<std::string> out;
  for (const TRecentFileItem& i : items) out.push_back(i.Caption);
  return out;
}

// The list keeps its newest name at the end and drops from the front. Five reads with a limit of 3
// therefore leave the last three names.
TEST(RecentFilesTest, ReadingKeepsTheNewestWithinTheLimit) {
  std::vector<std::string> list;
  for (const char* name : {"/d/a.voq", "/d/b.voq", "/d/c.voq", "/d/e.voq", "/d/f.voq"}) {
    NoteRecentFileRead(list, name, 3);
  }
  EXPECT_EQ(list, (std::vector<std::string>{"/d/c.voq", "/d/e.voq", "/d/f.voq"}));
  // Items are numbered from the newest, and Tag is the index in the list: item 1 shows /d/f.voq,
  // which is entry 2.
  const std::vector<TRecentFileItem> items = RecentFileItems(list, false);
  EXPECT_EQ(Captions(items), (std::vector<std::string>{"1. /d/f.voq", "2. /d/e.voq", "3. /d/c.voq"}));
  EXPECT_EQ(items[0].Tag, 2);  // the entry the newest item opens
  EXPECT_EQ(items[2].Tag, 0);
  // A listed name moves to the top; letter case does not make it another
  // file, and the list keeps the spelling of the latest read.
  NoteRecentFileRead(list, "/D/C.VOQ", 3);
  EXPECT_EQ(list, (std::vector<std::string>{"/d/e.voq", "/d/f.voq", "/D/C.VOQ"}));
  // Short names are never listed (but a listed one is still removed).
  NoteRecentFileRead(list, "a.v", 3);
  EXPECT_EQ(list.size(), 3u);
  // Four characters are enough to be listed, where the three of "a.v" were not. The list is full,
  // so the oldest entry makes room.
  NoteRecentFileRead(list, "abcd", 3);
  EXPECT_EQ(list.back(), "abcd");
  // The distributable program's items are numbered in model order.
  EXPECT_EQ(RecentFileItems({"m1", "m2"}, true)[0].Tag, 0);
}

// Unlike a read, a save under a new name takes no limit and does not trim a long list down to
// size: eight entries lose the oldest one and gain the new one, which leaves eight.
TEST(RecentFilesTest, SaveAsDropsAtMostOneEntryBeyondSix) {
  std::vector<std::string> list = {"/1.voq", "/2.voq", "/3.voq", "/4.voq", "/5.voq", "/6.voq", "/7.voq", "/8.voq"};
  NoteRecentFileSavedAs(list, "/new.voq");
  EXPECT_EQ(list.size(), 8u);
  EXPECT_EQ(list.front(), "/2.voq");
  EXPECT_EQ(list.back(), "/new.voq");
  NoteRecentFileSavedAs(list, "/NEW.VOQ");  // listed already
  EXPECT_EQ(list.size(), 8u);
  std::vector<std::string> few = {"/a.voq"};
  NoteRecentFileSavedAs(few, "x.v");
  EXPECT_EQ(few.size(), 1u);
}

TEST(RecentFilesTest, ListFilesRoundTrip) {
  const fs::path dir = fs::temp_directory_path() / ("voq_fnl_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string fnl = (dir / "VOQ.FNL").string();
  ASSERT_TRUE(WriteRecentFileList(fnl, {"/a/One.voq", "/b/two.txt"}));
  std::ifstream in(fnl, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // The raw bytes show that every name, the last included, ends in CR LF, which reading strips
  // again.
  EXPECT_EQ(s.str(), "/a/One.voq\r\n/b/two.txt\r\n");
  EXPECT_EQ(ReadRecentFileList(fnl), (std::vector<std::string>{"/a/One.voq", "/b/two.txt"}));
  const std::string dirFile = (dir / "VOQ.DIR").string();
  ASSERT_TRUE(WriteDirectoryList(dirFile, {"/docs"}));
  std::ifstream din(dirFile, std::ios::binary);
  std::stringstream d;
  d << din.rdbuf();
  // One directory still gives three lines; the unused places are written as empty lines.
  EXPECT_EQ(d.str(), "/docs\r\n\r\n\r\n");
  // A list file that does not exist reads as an empty list.
  EXPECT_TRUE(ReadRecentFileList((dir / "none").string()).empty());
  fs::remove_all(dir);
}

// An unchanged document raises a question only if it has a name with an extension other than .voq,
// in any letter case. A changed one always does, with message 509 when untitled and 511 when
// named. The proposed name swaps the extension for .VOQ but leaves an existing .voq as it is
// spelled. In /d.x/noext the dot belongs to the directory, so .VOQ is appended.
TEST(SaveChangesQuestionTest, WhoAsksWhat) {
  struct Case {
    const char* file;
    bool unchanged;
    int32_t message;  // 0: no question
    const char* saveName;
    const char* text;
  };
  const Case cases[] = {
      {"", true, 0, "", ""},
      {"/d/m.VOQ", true, 0, "", ""},
      {"", false, 509, "", "Untitled file has changed. Save?"},
      {"/d/model.txt", true, 510, "/d/model.VOQ",
       "This file has been saved as /d/model.txt.  Do you wish to save it as /d/model.VOQ?"},
      {"/d/model.txt", false, 511, "/d/model.VOQ", "File /d/model.txt has changed.  Save?"},
      {"/d/m.voq", false, 511, "/d/m.voq", "File /d/m.voq has changed.  Save?"},
      {"/d.x/noext", true, 510, "/d.x/noext.VOQ",
       "This file has been saved as /d.x/noext.  Do you wish to save it as /d.x/noext.VOQ?"},
  };
  for (const Case& c : cases) {
    const TSaveChangesQuestion q = SaveChangesQuestion(c.file, c.unchanged);
    EXPECT_EQ(q.Ask, c.message != 0) << c.file;
    EXPECT_EQ(q.Message, c.message) << c.file;
    EXPECT_EQ(q.SaveName, c.saveName) << c.file;
    EXPECT_EQ(q.Text, c.text) << c.file;
  }
}

// The extension picks the filter in any letter case: voq 1, lib 2, xpt 3, txt 4, and 1 for others
// or no name. The purge template appears with 150 unused variables but not with 100. It also needs
// compiled equations or a last error: the uncompiled case with error 70 gets it, the one with
// error 0 does not.
TEST(SaveAsSetupTest, TemplateFilterAndProposedName) {
  struct Case {
    const char* file;
    int32_t unused;
    bool compiled;
    int32_t lastError;
    const char* templ;
    int32_t filter;
    const char* proposed;
  };
  const Case cases[] = {
      {"/d/m.voq", 150, true, 0, "PURGEVARS", 1, "/d/m"},
      {"/d/m.lib", 150, false, 70, "PURGEVARS", 2, "/d/m"},
      {"/d/m.xpt", 150, false, 0, "SAVEASOLD", 3, "/d/m"},
      {"/d/m.Txt", 100, true, 0, "SAVEASOLD", 4, "/d/m"},
      {"/d/m.dat", 0, true, 0, "SAVEASOLD", 1, "/d/m"},
      {"", 0, false, 0, "SAVEASOLD", 1, ""},
  };
  for (const Case& c : cases) {
    const TSaveAsSetup s = SaveAsDialogSetup(c.file, c.unused, c.compiled, c.lastError);
    EXPECT_EQ(s.Template, c.templ) << c.file;
    // The count is passed on only with the purge template; the .xpt case has 150 unused variables
    // and still reports 0.
    EXPECT_EQ(s.UnusedCount, s.Template == "PURGEVARS" ? c.unused : 0) << c.file;
    EXPECT_EQ(s.FilterIndex, c.filter) << c.file;
    EXPECT_EQ(s.ProposedName, c.proposed) << c.file;
  }
  EXPECT_EQ(PurgeBoxCaption(150), "Purge 150 unused variables");
}

TEST(UnusedVariablesTest, CountsVariablesNoEquationUses) {
  for (const char* name : {"A", "B", "C", "D"}) AddVariable(name);
  // Holds only if the main program unit had no variables before the four were added.
  ASSERT_EQ(ModelState.MainProgramUnit->VariableCount, 4);
  // Position 0 marks a variable as unused. Variables are numbered from 1, and giving the second a
  // position leaves three.
  for (int32_t i = 1; i <= 4; ++i) ModelState.MainProgramUnit->Variable(i)->UnknownPosition = 0;
  ModelState.MainProgramUnit->Variable(2)->UnknownPosition = 1;
  EXPECT_EQ(CountUnusedVariables(), 3);
}

TEST(AutoSaveTest, IntervalAndWhatATickDoes) {
  // The interval goes from minutes to milliseconds, 10 * 60 * 1000 = 600000, and 0 stays 0.
  EXPECT_EQ(AutoSaveInterval(10), 600000);
  EXPECT_EQ(AutoSaveInterval(0), 0);
  EXPECT_EQ(AutoSaveTickAction("/d/m.voq", {}), TAutoSaveAction::WriteCopy);
  EXPECT_EQ(AutoSaveTickAction("", {}), TAutoSaveAction::AskForName);
  TAutoSaveConditions recording;
  recording.MacroRecording = true;
  EXPECT_EQ(AutoSaveTickAction("/d/m.voq", recording), TAutoSaveAction::Nothing);
  // Recording outranks the missing name, so the user is not asked for one in the middle of a
  // macro.
  EXPECT_EQ(AutoSaveTickAction("", recording), TAutoSaveAction::Nothing);
  for (int k = 0; k < 4; ++k) {
    // A fresh record on each pass leaves exactly one condition set, which shows that each of the
    // four is enough to stop the save. The chained choice below yields the member itself, so the
    // assignment sets it.
    TAutoSaveConditions c;
    (k == 0 ? c.PlayingMacro : k == 1 ? c.PlayingFromMacroWindow : k == 2 ? c.DdeCommand : c.Distributable) = true;
    EXPECT_EQ(AutoSaveTickAction("/d/m.voq", c), TAutoSaveAction::Nothing) << k;
  }
}

}  // namespace
}  // namespace voq
