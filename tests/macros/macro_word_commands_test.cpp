// The WORD.* commands run headless over a word processor that records the
// calls it gets: the order of the calls, the texts and file names they
// carry, and the reports of a word processor that is not open.
#include "macros/macro_word_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "macro_fixture.h"

namespace voq {
namespace {

// Every call becomes one line of text in a vector that belongs to the factory, so the record
// outlives this object and even its destructor can add to it.
class RecordingWord : public WordProcessor {
 public:
  explicit RecordingWord(std::vector<std::string>& calls, bool quitFails) : calls_(calls), quitFails_(quitFails) {}
  ~RecordingWord() override { calls_.push_back("released"); }
  void FileNew() override { calls_.push_back("FileNew"); }
  bool FileOpen(const std::string& name) override {
    calls_.push_back("FileOpen " + name);
    return true;
  }
  void EditPaste() override { calls_.push_back("EditPaste"); }
  void PasteSpecial(int32_t type) override { calls_.push_back("PasteSpecial " + std::to_string(type)); }
  // A lone carriage return is spelled out as CR, which keeps line ends visible in the expected
  // lists.
  void Insert(const std::string& text) override { calls_.push_back(text == "\r" ? "Insert CR" : "Insert " + text); }
  bool FileSaveAs(const std::string& name) override {
    calls_.push_back("FileSaveAs " + name);
    return true;
  }
  void SetVisible(bool visible) override { calls_.push_back(visible ? "Visible" : "Hidden"); }
  bool Quit() override {
    calls_.push_back("Quit");
    // The flag is copied at construction, so changing it on the factory later affects only objects
    // created afterwards.
    return !quitFails_;
  }

 private:
  std::vector<std::string>& calls_;
  bool quitFails_;
};

class RecordingFactory : public WordProcessorFactory {
 public:
  std::unique_ptr<WordProcessor> Create() override {
    // A refusal returns before anything is recorded, so "Create" in the list means an object was
    // really handed out.
    if (refuse) return nullptr;
    calls.push_back("Create");
    return std::make_unique<RecordingWord>(calls, quitFails);
  }
  TWordClipboardFormats ClipboardFormats() override { return formats; }
  std::vector<std::string> calls;
  TWordClipboardFormats formats{true, false, false};
  bool refuse = false;
  bool quitFails = false;
};

class MacroWordTest : public testing::MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    SetWordProcessorFactory(&factory);
    CoreState.MacroPlayingFromWindow = false;
  }
  void TearDown() override {
    // Unhook the factory while its call list still exists: a word processor left open writes
    // "released" into that list when it is destroyed.
    SetWordProcessorFactory(nullptr);
    MacroTest::TearDown();
  }
  // Runs the lines as a macro file; gives the log's lines after the first.
  std::vector<std::string> Run(const std::string& text) {
    // Expected lists hold only what the commands report, because the first and last log lines are
    // cut off. The log must therefore have at least two lines.
    RunMacro(Write("word.vmf", text), false);
    auto lines = LogLines();
    lines.erase(lines.begin());
    lines.pop_back();  // "Stopping at: ..."
    return lines;
  }
  RecordingFactory factory;
};

// In a file run the report is only a log line, so the FILENEW after the failed INSERT still
// creates the word processor.
TEST_F(MacroWordTest, InsertBeforeFileNewReportsTheMustBeOpenedTextAndTheRunGoesOn) {
  const auto log = Run("WORD.INSERT('Result of run 1')\nWORD.FILENEW\n");
  EXPECT_EQ(log, (std::vector<std::string>{kWordNotOpenText}));
  EXPECT_EQ(factory.calls, (std::vector<std::string>{"Create", "FileNew"}));
  // From the Macro window the same report stops the run.
  host.WindowLines = {"WORD.QUIT", "WORD.FILENEW"};
  factory.calls.clear();
  // With this flag set, the report is expected as error code 100 with its text in MessageText.
  CoreState.MacroPlayingFromWindow = true;
  RunMacro(kMacroWindowSource, false);
  EXPECT_EQ(CoreState.CalcErrorCode, 100);
  EXPECT_EQ(CoreState.MessageText, kWordNotOpenText);
  EXPECT_TRUE(factory.calls.empty());
  CoreState.MacroPlayingFromWindow = false;
}

TEST_F(MacroWordTest, AReportIsAssembledFromInsertedAndPastedResults) {
  const auto log = Run(
      "WORD.FILENEW\n"
      "  word.insert ( 'Result of run 1' )\n"
      "WORD.PASTE\n"
      "WORD.INSERT()\n"
      "WORD.FILESAVEAS('Reports/r.odt')\n"
      "WORD.SHOW\n"
      "WORD.HIDE\n"
      "WORD.QUIT\n"
      "WORD.SHOW\n");
  // Inserted text and a paste are each followed by a carriage return, and INSERT() sends the
  // return alone, which makes three "Insert CR" entries. The lower-case command with blanks around
  // its parentheses works like the others, and the quotes are stripped. A successful Quit is
  // followed by the release, so the last SHOW finds nothing open.
  EXPECT_EQ(factory.calls,
            (std::vector<std::string>{"Create", "FileNew", "Insert Result of run 1", "Insert CR", "EditPaste",
                                      "Insert CR", "Insert CR", "FileSaveAs Reports/r.odt", "Visible", "Hidden",
                                      "Quit", "released"}));
  // Nothing is logged but the SHOW after QUIT.
  EXPECT_EQ(log, (std::vector<std::string>{kWordNotOpenText}));
}

// No argument gives type 2 and RTF gives 1 even with an empty clipboard, while the other
// recognised words need a matching format. ENHANCED counts as a word within a longer argument:
// "(AN ENHANCED ONE)" with a picture present gives 9.
TEST_F(MacroWordTest, PasteSpecialTypesFollowWhatTheClipboardHolds) {
  const struct {
    const char* Argument;
    TWordClipboardFormats Formats;  // text, bitmap, picture
    int32_t Type;                   // 0: the unrecognised-type line
  } cases[] = {
      {"", {false, false, false}, 2},
      {"(RTF)", {false, false, false}, 1},
      {"(TEXT)", {true, false, false}, 2},
      {"(TEXT)", {false, true, true}, 0},
      {"(PICTURE)", {false, false, true}, 3},
      {"(BITMAP)", {true, false, false}, 0},
      {"(BITMAP)", {false, true, true}, 4},
      {"(DEVICEINDEPENDENT)", {false, true, true}, 5},
      {"(ENHANCEDMETAFILE)", {false, false, true}, 9},
      {"(AN ENHANCED ONE)", {false, false, true}, 9},
      {"(ENHANCED)", {true, false, false}, 0},
      {"(HTML)", {true, true, true}, 0},
  };
  for (const auto& c : cases) {
    factory.formats = c.Formats;
    SetWordProcessorFactory(&factory);  // the last case's object released
    // Clear only after the factory is set again, since that releases the previous object and adds
    // "released", which would otherwise head this case's list.
    factory.calls.clear();
    // The trailing INSERT proves that the run goes on after a rejected type, and that a rejected
    // paste sends no carriage return of its own.
    const auto log = Run(std::string("WORD.NEW\nWORD.PASTESPECIAL") + c.Argument + "\nWORD.INSERT(after)\n");
    const std::string line = std::string("WORD.PASTESPECIAL") + c.Argument;
    if (c.Type == 0) {
      EXPECT_EQ(log, (std::vector<std::string>{kWordPasteTypeText})) << line;
      EXPECT_EQ(factory.calls, (std::vector<std::string>{"Create", "FileNew", "Insert after", "Insert CR"})) << line;
    } else {
      EXPECT_TRUE(log.empty()) << line;
      EXPECT_EQ(factory.calls, (std::vector<std::string>{"Create", "FileNew", "PasteSpecial " + std::to_string(c.Type),
                                                         "Insert CR", "Insert after", "Insert CR"}))
          << line;
    }
  }
}

TEST_F(MacroWordTest, FileOpenFindsTheFileOrReportsIt) {
  const std::string existing = Write("Notes.htm", "<p>notes</p>");
  const auto log = Run("WORD.FILEOPEN('" + existing + "')\nWORD.OPEN('" + Path("none.odt") +
                       "')\nWORD.FILEOPEN\nWORD.FILEOPEN('a'b')\nWORD.INSERT(x)\n");
  // Assert rather than expect, because the lines below index into the log.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "File " + Path("none.odt") + " was not found.");
  EXPECT_EQ(log[1], std::string(kWordIllegalFileText) + ".FILEOPEN");
  // Unmatched quotes in the name end the run (343).
  EXPECT_EQ(log[2], "*** Error *** Unmatched quote marks. ");
  // Each open command drops the old object and creates a new one before its name is judged. Four
  // commands thus give four "Create" entries but one FileOpen, and no "Insert x" follows because
  // the quote error ended the run.
  EXPECT_EQ(factory.calls, (std::vector<std::string>{"Create", "FileOpen " + existing, "released", "Create",
                                                     "released", "Create", "released", "Create"}));
}

TEST_F(MacroWordTest, ProblemsOfTheWordProcessorAreReported) {
  factory.refuse = true;
  EXPECT_EQ(Run("WORD.FILENEW\nWORD.INSERT(x)\n"), (std::vector<std::string>{kWordNotCreatedText, kWordNotOpenText}));
  factory.refuse = false;
  // Set before the run, as the object takes its copy when WORD.NEW creates it.
  factory.quitFails = true;
  EXPECT_EQ(Run("WORD.NEW\nWORD.QUIT\nWORD.INSERT(still open)\nWORD.FORMAT\n"),
            (std::vector<std::string>{kWordQuitFailedText, kWordUnknownText}));
  // After a failed Quit the object is kept: the later INSERT reaches it, and no "released"
  // follows.
  EXPECT_EQ(factory.calls.back(), "Insert CR");
}

TEST_F(MacroWordTest, EveryRunStartsWithTheWordProcessorClosed) {
  Run("WORD.FILENEW\n");
  // The end of a run leaves the word processor open; it is the start of the next run that closes
  // it.
  EXPECT_NE(OpenWordProcessor(), nullptr);
  EXPECT_EQ(Run("WORD.INSERT(next run)\n"), (std::vector<std::string>{kWordNotOpenText}));
  EXPECT_EQ(OpenWordProcessor(), nullptr);
}

TEST_F(MacroWordTest, CommandWordsInsideTheArgumentAreNotCommands) {
  Run("WORD.NEW\nWORD.INSERT('see a.new result, then .QUIT')\n");
  // A second "Create" or a "Quit" here would mean that the quoted text had been searched for
  // command words.
  EXPECT_EQ(factory.calls,
            (std::vector<std::string>{"Create", "FileNew", "Insert see a.new result, then .QUIT", "Insert CR"}));
}

}  // namespace
}  // namespace voq
