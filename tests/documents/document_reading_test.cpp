#include "documents/document_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/program_flags.h"
#include "file_bytes.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class DocumentReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir = fs::temp_directory_path() / ("voq_docreading_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetPlatform(&platform);
    SetEquationsEditor(&editor);
    editor.SetText("kept = 1");
  }
  void TearDown() override {
    SetPlatform(nullptr);
    SetEquationsEditor(nullptr);
    fs::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
  ScriptedPlatform platform;
  InMemoryEquationsEditor editor;
};

std::string Int32Bytes(uint32_t v) {
  std::string s;
  for (int k = 0; k < 4; ++k) s += char((v >> (8 * k)) & 0xFF);
  return s;
}

// A problem file's start laid out by hand: the 16-byte header (a length
// byte and the header text), the text's length counting its terminating
// zero, the text and the zero.
std::string HandMadeProblemFile(const std::string& header, const std::string& text) {
  std::string bytes(16, '\0');
  bytes[0] = char(header.size());
  bytes.replace(1, header.size(), header);
  return bytes + Int32Bytes(uint32_t(text.size() + 1)) + text + '\0';
}

// A library's start: the 30-character mark as a short string, then the
// text's length and the text.
std::string HandMadeLibrary(const std::string& mark, const std::string& text) {
  std::string bytes(31, '\0');
  bytes[0] = char(mark.size());
  bytes.replace(1, mark.size(), mark);
  return bytes + Int32Bytes(uint32_t(text.size() + 1)) + text + '\0';
}

// A file that cannot be a document stops the reading step with its error
// set, and nothing is asked or shown, not even for a newer version's
// header; the questions step then shows one alert, never the question.
TEST_F(DocumentReadingTest, AFileThatCannotBeReadStopsWithoutAQuestion) {
  const std::string newerHeader = "X9.999";
  std::string tooLong = HandMadeProblemFile(newerHeader, "x");
  tooLong.replace(16, 4, Int32Bytes(196610));  // a text of 196609 characters...
  tooLong += std::string(196610, 'x');         // ...that the file holds
  struct StopCase {
    const char* name;
    std::string bytes;  // empty: no file is written
    TDocumentReadStop stop;
    int32_t error;
  };
  const StopCase cases[] = {
      {"none.voq", "", TDocumentReadStop::NotFound, kMsgUnexpectedIOError},
      {"cut.voq", HandMadeProblemFile(newerHeader, "a = 1").substr(0, 12), TDocumentReadStop::Damaged,
       kMsgUnexpectedReadError},
      {"short.voq", HandMadeProblemFile(newerHeader, "a = 1").substr(0, 23), TDocumentReadStop::Damaged,
       kMsgUnexpectedReadError},
      {"long.voq", tooLong, TDocumentReadStop::TextTooLong, kMsgEditorCharacterLimit},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) testing::WriteFileBytes(Path(c.name), c.bytes);
    ClearCalcError();
    platform.alerts.clear();
    const TDocumentContents contents = ReadDocumentContents(Path(c.name));
    EXPECT_EQ(contents.Stop, c.stop);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error);
    EXPECT_TRUE(platform.alerts.empty());
    EXPECT_EQ(editor.GetText(), "kept = 1");

    platform.alertAnswers = {kResultOk};
    EXPECT_FALSE(AskDocumentQuestions(contents, Path(c.name)));
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_NE(platform.alerts[0].kind, kAlertWarningOkCancel) << platform.alerts[0].text;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error);
  }
  // A failing system read: the I/O result, and the file named.
  platform.alerts.clear();
  const TDocumentContents unreadable = ReadDocumentContents("/proc/self/mem");
  EXPECT_EQ(unreadable.Stop, TDocumentReadStop::ReadFailed);
  EXPECT_NE(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(platform.alerts.empty());
}

// The start of each form, as the header, the library mark or the "{$DS"
// directive gives it.
TEST_F(DocumentReadingTest, TheStartOfEachFormGivesVersionSeparatorAndText) {
  struct FormCase {
    const char* name;
    std::string bytes;
    bool problemFile, library, recognised;
    char separator;
    const char* version;
    const char* text;
  };
  const FormCase cases[] = {
      {"point.voq", HandMadeProblemFile("X6.100", "a = 1.5"), true, false, true, '.', "6.100", "a = 1.5"},
      {"comma.voq", HandMadeProblemFile("X6.100,", "a = 1,5"), true, false, true, ',', "6.100", "a = 1,5"},
      {"lib.voq", HandMadeProblemFile("W5.300L", "b = 2"), true, false, true, '.', "5.300", "b = 2"},
      {"old.voq", HandMadeProblemFile("5.1", "c=3\rd=4"), true, false, false, '.', "5.1", "c=3\rd=4"},
      {"pump.lib", HandMadeLibrary("$SB1-X6.200", "MODULE P"), false, true, true, '.', "6.200", "MODULE P"},
      {"pumpc.lib", HandMadeLibrary("$SB1-,X6.200", "MODULE Q"), false, true, true, ',', "6.200", "MODULE Q"},
      {"c.txt", std::string("{$DS,}x = 1,5") + '\0', false, false, false, ',', "", "x = 1,5"},
      {"p.txt", "{$DS.}y = 2", false, false, false, '.', "", "y = 2"},
      {"plain.txt", "z = 2.5", false, false, false, '.', "", "z = 2.5"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFileBytes(Path(c.name), c.bytes);
    const TDocumentContents contents = ReadDocumentContents(Path(c.name));
    EXPECT_EQ(contents.Stop, TDocumentReadStop::None);
    EXPECT_EQ(contents.ProblemFile, c.problemFile);
    EXPECT_EQ(contents.Library, c.library);
    EXPECT_EQ(contents.Recognised, c.recognised);
    EXPECT_EQ(contents.DocumentSeparator, c.separator);
    EXPECT_EQ(contents.VersionText, c.version);
    EXPECT_EQ(contents.Text, c.text);
    EXPECT_EQ(contents.Data.size(), c.bytes.size());
  }
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(editor.GetText(), "kept = 1");
}

// The questions step on records made by hand: the version question comes
// first, and only a text the user agreed to read is measured against the
// editor's limit.
TEST_F(DocumentReadingTest, TheVersionQuestionComesBeforeTheEditorLimit) {
  struct QuestionCase {
    const char* version;
    size_t length;
    bool loadingLibrary;
    int answer;
    bool goesOn;
    std::vector<int> kinds;  // the boxes shown, in order
  };
  const QuestionCase cases[] = {
      {"9.000", 10, false, kResultOk, true, {kAlertWarningOkCancel}},
      {"9.000", 10, false, kResultCancel, false, {kAlertWarningOkCancel}},
      {"9.000", 196609, false, kResultCancel, false, {kAlertWarningOkCancel}},
      {"9.000", 196609, false, kResultOk, false, {kAlertWarningOkCancel, kAlertErrorOk}},
      {"9.000", 10, true, kResultOk, true, {}},  // a library loading asks nothing
      {"6.462", 196608, false, kResultOk, true, {}},
      {"6.462", 196609, false, kResultOk, false, {kAlertErrorOk}},
  };
  for (const QuestionCase& q : cases) {
    SCOPED_TRACE(std::string(q.version) + " " + std::to_string(q.length) + " " + std::to_string(q.answer));
    TDocumentContents contents;
    contents.ProblemFile = true;
    contents.Recognised = true;
    contents.VersionText = q.version;
    contents.Text.assign(q.length, 'x');
    CoreState.LoadingLibrary = q.loadingLibrary;
    ClearCalcError();
    platform.alerts.clear();
    platform.alertAnswers = {q.answer};
    EXPECT_EQ(AskDocumentQuestions(contents, Path("m.voq")), q.goesOn);
    std::vector<int> kinds;
    for (const RecordedAlert& a : platform.alerts) kinds.push_back(a.kind);
    EXPECT_EQ(kinds, q.kinds);
    const bool refused = !q.kinds.empty() && q.kinds.back() == kAlertErrorOk;
    EXPECT_EQ(CoreState.CalcErrorCode, refused ? kMsgEditorCharacterLimit : 0);
    if (refused) {
      EXPECT_EQ(platform.alerts.back().text,
                "This operation exceeds the 196608 maximum character limit of the editor.  Sorry...");
    }
  }
  CoreState.LoadingLibrary = false;
}

// What the editor gets: the other separator's numbers converted, lone CR
// line ends repaired only in a problem file of no known layout.
TEST(DocumentEditorTextTest, ConvertsToTheSystemsSeparatorAndRepairsOldLineEnds) {
  struct TextCase {
    bool problemFile, recognised;
    char documentSeparator, system;
    const char* text;
    const char* expected;
  };
  const TextCase cases[] = {
      {true, true, ',', '.', "a:=1,5\r\nf(x;2,5)", "a:=1.5\r\nf(x,2.5)"},
      {true, true, '.', ',', "a=1.5\r\nf(x,y)", "a=1,5\r\nf(x;y)"},
      {true, true, ',', ',', "a=1,5", "a=1,5"},
      {true, false, '.', '.', "a=1\rb=2\r\nc=3\r", "a=1\r\nb=2\r\nc=3\r\n"},
      {true, true, '.', '.', "a=1\rb=2", "a=1\rb=2"},
      {false, false, '.', '.', "a=1\rb=2", "a=1\rb=2"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    TDocumentContents contents;
    contents.ProblemFile = c.problemFile;
    contents.Recognised = c.recognised;
    contents.DocumentSeparator = c.documentSeparator;
    contents.Text = c.text;
    EXPECT_EQ(EditorTextOf(contents, c.system, c.system == ',' ? ':' : ';'), c.expected);
  }
}

}  // namespace
}  // namespace voq
