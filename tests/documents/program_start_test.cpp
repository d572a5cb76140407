// The program's start through StartEngine: the defaults file and the letter
// defaults read from the program's folder, a missing defaults file stopping
// the start, the system decimal separator choosing the scanner's characters,
// and the defaults file the program ships.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "documents/default_var_info.h"
#include "documents/defaults_file.h"
#include "language/statement_preparation.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/font_factory.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/engine.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Kept at file level because the host takes the address of a plain function, which cannot carry a
// test's own data. A test sets this before Start, and SetUp puts the point back.
char systemSeparator = '.';
char TestDecimalSeparator() { return systemSeparator; }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, not an error, so a comparison of two such files would succeed.
std::vector<uint8_t> ReadByteVector(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteByteVector(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test starts the program again in a folder of its own, with the units
// and constants files of the build, and starts it again as the test program
// did when it ends.
class ProgramStartTest : public ::testing::Test {
 protected:
  // The host and the directory are saved before anything changes, since TearDown needs both to
  // bring the engine back. The folder starts without a defaults file: each test decides whether
  // one is there.
  void SetUp() override {
    original = CurrentHost();
    savedDirectory = CoreState.ProgramDirectory;
    systemSeparator = '.';
    // A clock well past the last beep, so a beep is not held back.
    platform.ticks = 100000;
    // The process id and the test's name keep test programs that run side by side out of each
    // other's folders. A folder left by an earlier run with the same id is deleted first.
    dir = fs::temp_directory_path() /
          ("voq_start_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"UNITS.TXT", "Constants.txt"}) fs::copy_file(fs::path(VOQ_DATA_DIR) / name, dir / name);
  }
  // The directory goes back first because the start reads its files from there. Starting with the
  // original host also replaces the pointers to this fixture's platform and fonts before those
  // members are destroyed.
  void TearDown() override {
    CoreState.ProgramDirectory = savedDirectory;
    std::string missing;
    EXPECT_TRUE(StartEngine(original, &missing)) << missing;
    fs::remove_all(dir);
  }
  // Runs the real start on a copy of the original host in which the platform, the fonts and the
  // separator function are replaced. Alerts, beeps and font requests can then be read from the
  // fixture's members.
  bool Start(std::string* missing = nullptr) {
    THost host = original;
    host.Platform = &platform;
    host.Fonts = &fonts;
    host.SystemDecimalSeparator = &TestDecimalSeparator;
    CoreState.ProgramDirectory = dir.string();
    return StartEngine(host, missing);
  }
  // A defaults file whose stored copies differ from the built-in ones.
  void WriteDefaultsFile() {
    // PackDefaultsBlock takes no arguments and packs the stored copies held in ModelState, so
    // these assignments must come before it. The current settings are left alone, which lets a
    // test see whether the start carried the file's values over to them.
    ModelState.StoredStopCriteria.MaxIterations = 77;
    ModelState.StoredLetterDefaults[19].Units = "K";
    ModelState.StoredLetterDefaults[19].LowerLimit = 0;
    ModelState.StoredPreferences.DisplayFontSize = 1;
    ModelState.StoredPreferences.ImaginaryJ = 1;
    ModelState.StoredPreferences.ComplexMode = 1;
    WriteByteVector(dir / kDefaultsFileName, PackDefaultsBlock());
  }
  THost original;
  std::string savedDirectory;
  ScriptedPlatform platform;
  RecordingFontFactory fonts;
  fs::path dir;
};

TEST_F(ProgramStartTest, MissingDefaultsFileStopsTheStartWithMessage560) {
  // The start can fail for two reasons: a missing host service is named in this string, while a
  // missing defaults file is told by an alert. Beginning with "unset" proves that StartEngine
  // emptied the string itself.
  std::string missing = "unset";
  EXPECT_FALSE(Start(&missing));
  EXPECT_EQ(missing, "") << "no host service is missing";
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, GetMessageText(kMsgDefaultsFileMissing));
  EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
}

TEST_F(ProgramStartTest, DefaultsFileBecomesTheCurrentSettings) {
  WriteDefaultsFile();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 77);
  EXPECT_EQ(ModelState.StoredStopCriteria.MaxIterations, 77);
  EXPECT_EQ(ModelState.LetterDefaults[19].Units, "K");
  EXPECT_EQ(ModelState.StoredLetterDefaults[19].Units, "K");
  // These follow from the file's preferences: ImaginaryJ = 1 selects the letter j, and ComplexMode
  // = 1 is passed on to the main program unit.
  EXPECT_EQ(LanguageState.ComplexLetter, 'j');
  EXPECT_EQ(ModelState.MainProgramUnit->UnitComplexMode, 1);
  EXPECT_EQ(ModelState.MaxVariables, 10000);
  // The name is set although this folder holds no such file. With no alert raised above, the
  // absence of letter defaults is not an error.
  EXPECT_EQ(ModelState.DviFileName, (dir / kDefaultDviFileName).string());
  // The display fonts were made from the file's size index 1: 8 points.
  ASSERT_FALSE(fonts.Requests.empty());
  EXPECT_EQ(fonts.Requests.back().Points, 8);
  EXPECT_EQ(ModelState.EditorFontPoints, 8);
  EXPECT_NE(ModelState.ScreenLineHeight, 0);
  // What the start sets besides the defaults.
  EXPECT_EQ(SessionState.ProgramVersion, "6.462");
  EXPECT_TRUE(SessionState.ApplyStoredDefaults);
  EXPECT_EQ(SessionState.CurveFitSettings.MaxIterations, 100);
  EXPECT_EQ(SessionState.CurveFitSettings.Tolerance, 1E-4L);
}

TEST_F(ProgramStartTest, LetterDefaultsFileReplacesTheCurrentDefaultsOnly) {
  WriteDefaultsFile();
  std::array<TLetterDefaultRecord, 26> block{};
  for (TLetterDefaultRecord& d : block) {
    d.Guess = 5;
    d.Units = "m";
  }
  // The letter file has to exist before Start. It is applied after the defaults file, so its "m"
  // wins over "K" in the current settings; a return of 0 means that it was written.
  ASSERT_EQ(WriteDviFile((dir / kDefaultDviFileName).string(), block), 0);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(ModelState.LetterDefaults[19].Guess, 5.0L);
  EXPECT_EQ(ModelState.LetterDefaults[19].Units, "m");
  EXPECT_EQ(ModelState.StoredLetterDefaults[19].Units, "K") << "the stored copy is the defaults file's";
  // WriteDefaultsFile sets no guess, so the stored copy still has the built-in 1, not the 5 of the
  // letter file.
  EXPECT_EQ(ModelState.StoredLetterDefaults[19].Guess, 1.0L);
}

TEST_F(ProgramStartTest, TruncatedLetterDefaultsFileIsReportedAndChangesNothing) {
  WriteDefaultsFile();
  std::array<TLetterDefaultRecord, 26> block{};
  block[19].Units = "m";
  std::vector<uint8_t> bytes = PackDviFile(block);
  bytes.resize(1000);
  WriteByteVector(dir / kDefaultDviFileName, bytes);
  // Unlike a missing defaults file, a damaged letter file gives one alert and the start still
  // succeeds. The current units stay "K" from the defaults file, so nothing of the cut file was
  // taken over.
  ASSERT_TRUE(Start()) << "the start goes on";
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
  EXPECT_EQ(ModelState.LetterDefaults[19].Units, "K");
}

// The scanner's characters under each system separator: a comma moves the
// argument separator to ";" and the statement separator to ":".
TEST_F(ProgramStartTest, SystemDecimalSeparatorChoosesTheScannerCharacters) {
  WriteDefaultsFile();
  const std::string c0(1, static_cast<char>(0xC0));
  const std::string c1(1, static_cast<char>(0xC1));
  struct Case {
    char system;
    char decimal;
    char argument;
    char statement;
    std::string digits;
    std::string number;
    std::string delimiters;
    std::string tokens;
    bool warned;
  };
  // The separators are woven into the expected strings. The token set ends with the argument
  // separator, a fixed colon, the statement separator and the brackets: ",:;[]" under a point
  // becomes ";::[]" under a comma, where the colon stands twice.
  const Case cases[] = {
      {'.', '.', ',', ';', "0123456789.", "0123456789.E+-", c1 + ")(,+-=*/" + c0 + "^:",
       " =+-*/^(){},:;[]" + c0 + "\r\"", false},
      {',', ',', ';', ':', "0123456789,", "0123456789,E+-", c1 + ")(;+-=*/" + c0 + "^:",
       " =+-*/^(){};::[]" + c0 + "\r\"", false},
      // Neither point nor comma: message 396 once, then as a comma.
      {';', ',', ';', ':', "0123456789,", "0123456789,E+-", c1 + ")(;+-=*/" + c0 + "^:",
       " =+-*/^(){};::[]" + c0 + "\r\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    systemSeparator = c.system;
    // The engine is started three times in this test and the platform keeps counting, so alerts
    // and beeps are cleared before each start.
    platform.alerts.clear();
    platform.beeps = 0;
    ASSERT_TRUE(Start());
    EnsureScannerCharacterSets();
    EXPECT_EQ(CoreState.DecimalSeparator, c.decimal);
    // For the system's ";" the saved separator is the comma chosen in its place, not the character
    // that the system reported.
    EXPECT_EQ(CoreState.SavedDecimalSeparator, c.decimal);
    EXPECT_EQ(CoreState.ArgumentSeparator, c.argument);
    EXPECT_EQ(CoreState.StatementSeparator, c.statement);
    EXPECT_EQ(LanguageState.Catalogues.DigitChars, c.digits);
    EXPECT_EQ(LanguageState.Catalogues.NumberChars, c.number);
    EXPECT_EQ(LanguageState.Catalogues.DelimiterChars, c.delimiters);
    EXPECT_EQ(LanguageState.Catalogues.TokenSeparators, c.tokens);
    if (c.warned) {
      ASSERT_EQ(platform.alerts.size(), 1u);
      EXPECT_EQ(platform.alerts[0].text, GetMessageText(kMsgDecimalSeparator));
      EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
      // This single beep relies on the clock that SetUp moved forward.
      EXPECT_EQ(platform.beeps, 1);
    } else {
      EXPECT_TRUE(platform.alerts.empty());
    }
  }
}

// The shipped "VOQ.DFT" is what the generator writes, and a program that
// reads it has the engine's built-in settings: reading it changes nothing.
TEST_F(ProgramStartTest, ShippedDefaultsFileGivesTheBuiltInSettings) {
  const fs::path shipped = fs::path(VOQ_DATA_DIR) / kDefaultsFileName;
  const fs::path generated = dir / "generated.dft";
  // The single quotes keep a folder name with blanks together as one argument for the shell.
  const std::string command = std::string(VOQ_DEFAULTS_GENERATOR) + " '" + generated.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadByteVector(generated), ReadByteVector(shipped))
      << "data/VOQ.DFT is out of date: run make_defaults_file";

  fs::copy_file(shipped, dir / kDefaultsFileName);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(platform.alerts.empty());
  // Both buffers have the size of the packed preferences and are used again for the two records
  // before them. A record that outgrows this size needs larger buffers.
  uint8_t read[kStoredPreferencesSize];
  uint8_t builtIn[kStoredPreferencesSize];
  // Packed bytes are compared instead of fields, so a difference counts exactly when it would
  // reach the file. The other side is a default-constructed record, which holds the built-in
  // values.
  PackDocumentSettings(ModelState.DocumentSettings, read);
  PackDocumentSettings(TDocumentSettingsRecord{}, builtIn);
  EXPECT_TRUE(std::equal(read, read + kStoredDocumentSettingsSize, builtIn)) << "document settings";
  PackStopCriteria(ModelState.StopCriteria, read);
  PackStopCriteria(TStopCriteriaRecord{}, builtIn);
  EXPECT_TRUE(std::equal(read, read + kStoredStopCriteriaSize, builtIn)) << "stop criteria";
  PackPreferences(ModelState.Preferences, read);
  PackPreferences(TPreferencesRecord{}, builtIn);
  // Comparing byte by byte names the offset of each difference, which leads to the preference that
  // changed.
  for (size_t k = 0; k < kStoredPreferencesSize; ++k) EXPECT_EQ(read[k], builtIn[k]) << "preference byte " << k;
  std::vector<uint8_t> letters(kStoredLetterDefaultBlockSize);
  std::vector<uint8_t> builtInLetters(kStoredLetterDefaultBlockSize);
  PackLetterDefaultBlock(ModelState.LetterDefaults, letters.data());
  PackLetterDefaultBlock(std::array<TLetterDefaultRecord, 26>{}, builtInLetters.data());
  EXPECT_EQ(letters, builtInLetters);
  // The integration settings are compared field by field with exact equality, so a value that lost
  // precision in the file would fail here.
  const TIntegrationSettings start{};
  EXPECT_EQ(ModelState.IntegrationSettings.CheckInterval, start.CheckInterval);
  EXPECT_EQ(ModelState.IntegrationSettings.MaxStepsReciprocal, start.MaxStepsReciprocal);
  EXPECT_EQ(ModelState.IntegrationSettings.MinStepsReciprocal, start.MinStepsReciprocal);
  EXPECT_EQ(ModelState.IntegrationSettings.ReduceThreshold, start.ReduceThreshold);
  EXPECT_EQ(ModelState.IntegrationSettings.IncreaseThreshold, start.IncreaseThreshold);
  EXPECT_EQ(ModelState.IntegrationSettings.StepFraction, start.StepFraction);
}

}  // namespace
}  // namespace voq
