// The defaults file: the current layout read back byte for byte, older
// layouts brought up to date, and untrusted lengths.
#include "documents/defaults_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/program_flags.h"
#include "documents/distributable_file.h"
#include "documents/documents_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/engine.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Puts defaults files into a temporary folder, points the global program directory at it and lets
// ReadDefaultsFile load them into ModelState. The bytes come from PackDefaultsBlock or
// SaveDefaultsFile for the current layout, and from OldLayoutFile or files in the test data folder
// for older ones. Tests that pack a block first fill the stored copies, since those are what gets
// packed; a read then sets both the stored copies and the values in force. Alerts and beeps caught
// by the scripted platform show how a bad file was reported. Global state outlives a test, so the
// fixture puts the directory and platform back.
class DefaultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatform(&platform);
    platform.ticks = 100000;
    CoreState.LastBeepTicks = 0;
    // Kept for TearDown, because the program directory is global and the folder used here is
    // deleted after the test.
    savedDirectory = CoreState.ProgramDirectory;
    dir = fs::temp_directory_path() /
          ("voq_dft_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    CoreState.ProgramDirectory = dir.string();
  }
  void TearDown() override {
    CoreState.ProgramDirectory = savedDirectory;
    // The platform is a member of the fixture, so the global pointer to it must not outlive the
    // test.
    SetPlatform(nullptr);
    fs::remove_all(dir);
  }
  void WriteFile(const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir / kDefaultsFileName, std::ios::binary);
    // The stream closes when the function returns, so the bytes are on disk before a test starts
    // reading.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> ReadFile() {
    std::ifstream in(dir / kDefaultsFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  ScriptedPlatform platform;
  fs::path dir;
  std::string savedDirectory;
};

// Stored copies with a value in every part of the layout.
void FillStoredCopies() {
  ModelState.StoredDocumentSettings.UnitSystem = 1;
  ModelState.StoredDocumentSettings.PressureUnit = 1;
  SetAngleUnit(ModelState.StoredDocumentSettings, 1);
  // Values 1 to 16, all different and none zero, so a lost or shifted reserved byte shows up in
  // the comparison.
  for (size_t k = 0; k < 16; ++k) ModelState.StoredDocumentSettings.Reserved[k] = static_cast<uint8_t>(k + 1);
  ModelState.StoredStopCriteria.MaxIterations = 500;
  ModelState.StoredLetterDefaults[19].LowerLimit = 0;
  ModelState.StoredLetterDefaults[19].Units = "K";
  ModelState.StoredPreferences.PlotWidth = 420;
  ModelState.StoredPreferences.IntegrationStepFraction = 0.125L;
  ModelState.StoredPreferences.Reserved184[69] = 0x5A;
  ModelState.DefaultsWritable = 1;
  ModelState.StartupNoticeBlock = {1, 508, 560, 0, 0, 0, 0, 0, 0, 0, 0, -7};
  ModelState.StoredDefaultsReserved.Byte1994 = 0x11;
  ModelState.StoredDefaultsReserved.Bytes2020 = {0x22, 0x23};
  ModelState.StoredDefaultsReserved.Byte2022 = 0x33;
  ModelState.StoredDefaultsReserved.Byte2023 = 0x44;
  ModelState.StoredDefaultsReserved.Bytes2024 = {1, 2, 3, 4};
  // The explicit lengths keep the closing zero byte, which a plain literal would drop. The four
  // sizes are 4, 0, 2 and 255: an empty block and the longest one that is kept whole are both
  // covered.
  ModelState.StoredDefaultsReserved.TextBlocks = {std::string("abc\0", 4), std::string(), std::string("x\0", 2),
                                       std::string(255, 'q')};
  ModelState.StoredDefaultsReserved.Trailer = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
}

TEST_F(DefaultsFileTest, CurrentLayoutReadsBackByteForByte) {
  FillStoredCopies();
  std::stringstream unused;
  ASSERT_TRUE(SaveDefaultsFile(false, unused));
  std::vector<uint8_t> written = ReadFile();
  // Each text block is a two-byte length followed by its bytes, after a fixed part of 2028 bytes
  // and before a trailer of 10. Here that makes 2028 + 6 + 2 + 4 + 257 + 10 = 2307.
  EXPECT_EQ(written.size(), 2028u + (2 + 4) + 2 + (2 + 2) + (2 + 255) + 10);
  // The layout version sits right behind the letter defaults: 43 + 26 * 64 = 1707.
  EXPECT_EQ(written[1707], 13);
  // The writable flag, one byte after the reserved byte 1994.
  EXPECT_EQ(written[1995], 1);
  // Preferences begin at 1740 and the plot width at offset 33 within them. 420 is 1 * 256 + 164,
  // so the low byte, stored first, is 164.
  EXPECT_EQ(written[1740 + 33], 420 % 256);

  // Forget everything, read it again, write it again.
  ModelState.StoredDocumentSettings = {};
  // With the stored copies emptied, whatever matches below can only have come from the file.
  ModelState.StoredStopCriteria = {};
  ModelState.StoredLetterDefaults = {};
  ModelState.StoredPreferences = {};
  ModelState.DefaultsWritable = 0;
  ModelState.StartupNoticeBlock = {};
  ModelState.StoredDefaultsReserved = {};
  ASSERT_TRUE(ReadDefaultsFile());
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 500) << "the stored copies become the current ones";
  EXPECT_EQ(ModelState.LetterDefaults[19].Units, "K");
  EXPECT_EQ(ModelState.IntegrationSettings.StepFraction, 0.125L);
  // Equal bytes prove that the reserved parts survive too, though nothing checks them one by one.
  EXPECT_EQ(PackDefaultsBlock(), written);
  EXPECT_TRUE(platform.alerts.empty());

  std::stringstream appended;
  // Text already in the stream must stay in front: in append mode the block follows it, hence the
  // substr(4) below.
  appended << "head";
  ASSERT_TRUE(SaveDefaultsFile(true, appended));
  EXPECT_EQ(appended.str().substr(4), std::string(written.begin(), written.end()));
}

// A version-4 file: the fixed part up to the version byte, 33 bytes of
// preferences, then the reserved byte, the flag, the notice and the rest.
std::vector<uint8_t> OldLayoutFile(uint8_t version, Extended changeTolerance) {
  // Positions 0 to 1707, the version byte being the last. Only the parts a test looks at are
  // filled in; the rest stays zero.
  std::vector<uint8_t> f(1708, 0);
  // An extended number takes 10 bytes, so the two tolerances fill 15 to 34 and the iteration count
  // follows at 35.
  PackExtended(f.data() + 15, 1E-6L);
  PackExtended(f.data() + 25, changeTolerance);
  f[35] = 100;  // 100 iterations
  f[39] = 60;   // 60 seconds
  for (size_t k = 0; k < 26; ++k) {
    // Records are 64 bytes from position 43, each with guess, lower and upper limit at 0, 10 and
    // 20, then style and digits.
    uint8_t* d = f.data() + 43 + 64 * k;
    PackExtended(d, 1.0L);
    PackExtended(d + 10, -2.0L);
    PackExtended(d + 20, 2.0L);
    d[30] = 1;  // fixed
    d[31] = 2;
  }
  f[1707] = version;
  // This layout stops at offset 33 of the preferences, so everything from the plot width onwards
  // has to be supplied by the reader.
  std::vector<uint8_t> prefs(33, 0);
  prefs[1] = 1;   // equations in blue
  prefs[19] = 1;  // warnings
  f.insert(f.end(), prefs.begin(), prefs.end());
  f.push_back(0);  // reserved
  f.push_back(1);  // writable
  // Zeros for the 24-byte notice and the reserved groups of 2, 1, 1 and 4 bytes, the same sequence
  // that the current layout has from 1996 to 2027.
  f.resize(f.size() + 24 + 2 + 1 + 1 + 4, 0);
  for (int k = 0; k < 4; ++k) {
    // One text block: length 1, low byte first, then a single zero byte.
    f.push_back(1);
    f.push_back(0);
    f.push_back(0);
  }
  // The trailer brings the file to 1708 + 33 + 2 + 32 + 12 + 10 = 1797 bytes.
  f.resize(f.size() + 10, 0);
  return f;
}

TEST_F(DefaultsFileTest, VersionFourGetsPreferenceAndIntegrationDefaults) {
  // Wrong values set beforehand: if the reader merely left the absent preferences alone, the 1
  // would remain and the check for 300 would fail.
  ModelState.StoredPreferences.PlotWidth = 1;
  ModelState.StoredPreferences.PlotTextSize = {1, 1, 1, 1};
  WriteFile(OldLayoutFile(4, 1E-6L));
  ASSERT_TRUE(ReadDefaultsFile());
  // Pairs of offset in the packed preferences and expected value. All offsets are 33 or higher,
  // past the bytes that the old file holds.
  const std::vector<std::pair<int, int>> shorts = {{33, 300}, {35, 200}, {37, 90}, {39, 30}, {65, 10}, {76, -1},
                                                   {78, 9}, {80, 5}, {82, 3}};
  std::vector<uint8_t> prefs(kStoredPreferencesSize);
  PackPreferences(ModelState.StoredPreferences, prefs.data());
  for (auto [at, value] : shorts) {
    // Two bytes, low one first. The cast to a signed 16-bit number matters at offset 76, where FF
    // FF has to read as -1 and not as 65535.
    EXPECT_EQ(static_cast<int16_t>(prefs[at] | (prefs[at + 1] << 8)), value) << "offset " << at;
  }
  EXPECT_EQ(ModelState.StoredPreferences.PlotCopyFormat, 2);
  // Offset 1 is among the 33 bytes present in the file, so it must come through and not be
  // overwritten by a default.
  EXPECT_EQ(ModelState.StoredPreferences.EquationsInBlue, 1);
  EXPECT_EQ(ModelState.IntegrationSettings.CheckInterval, 5);
  // The limits are held as reciprocals: 5E-4 is 1/2000 and 0.02 is 1/50.
  EXPECT_EQ(ModelState.IntegrationSettings.MaxStepsReciprocal, 5E-4L);
  EXPECT_EQ(ModelState.IntegrationSettings.MinStepsReciprocal, 0.02L);
  EXPECT_EQ(ModelState.IntegrationSettings.ReduceThreshold, 0.001L);
  EXPECT_EQ(ModelState.IntegrationSettings.IncreaseThreshold, 1E-5L);
  EXPECT_EQ(ModelState.IntegrationSettings.StepFraction, -4E-3L);
  // The file holds 1E-6, which is looser than the cap.
  EXPECT_EQ(ModelState.StoredStopCriteria.ChangeTolerance, 1E-9L) << "lowered to at most 1E-9";
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 100);
  // Version 4 keeps its stored display styles.
  EXPECT_EQ(ModelState.StoredLetterDefaults[0].Style, 1);
  // Derived for layouts before the comment styles: blue text gives (1,2,0,0).
  EXPECT_EQ(ModelState.Preferences.CommentColor1, 1);
  EXPECT_EQ(ModelState.Preferences.CommentColor2, 2);
  EXPECT_EQ(ModelState.Preferences.AutosaveMinutes, 10);
  EXPECT_EQ(ModelState.Preferences.ShowLocalVariables, 1);
}

TEST_F(DefaultsFileTest, VersionThreeMakesEveryStyleAutomatic) {
  // 1E-12 is already below the cap of 1E-9, so this file also shows that the cap never raises a
  // tolerance.
  WriteFile(OldLayoutFile(3, 1E-12L));
  ASSERT_TRUE(ReadDefaultsFile());
  // The file stores style 1 for every letter, so a 3 can only come from the conversion.
  for (const TLetterDefaultRecord& d : ModelState.StoredLetterDefaults) EXPECT_EQ(d.Style, 3);
  EXPECT_EQ(ModelState.StoredStopCriteria.ChangeTolerance, 1E-12L) << "a smaller tolerance stays";
}

// Files of layout versions 3 and 4 built by hand in tests/data (1797 bytes:
// the settings' first 15 bytes, stop criteria 1E-6, 1E-6, 100 iterations,
// 60 s, every letter guess 1, limits -2 and 2, fixed style with 2 digits,
// units "m", the version byte, 33 bytes of preferences with byte 1 and 19
// set, reserved 0, writable 1, an empty notice, reserved zeros, four texts
// of one zero byte and ten reserved bytes).
TEST_F(DefaultsFileTest, HandBuiltOldLayoutFiles) {
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    // Each version starts from fresh state; otherwise values left by version 3 could pass for
    // results of version 4. The platform and the directory are set again afterwards, so that the
    // read does not depend on what the reset does to them.
    ResetEngineState();
    SetPlatform(&platform);
    CoreState.ProgramDirectory = dir.string();
    // The second pass finds the first pass's copy in place, and copy_file would fail on it without
    // overwrite_existing.
    fs::copy_file(fs::path(VOQ_TEST_DATA_DIR) / ("defaults_v" + std::to_string(version) + ".dft"),
                  dir / kDefaultsFileName, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(ReadDefaultsFile());
    EXPECT_TRUE(platform.alerts.empty());
    std::vector<uint8_t> prefs(kStoredPreferencesSize);
    PackPreferences(ModelState.StoredPreferences, prefs.data());
    const std::pair<int, int> shorts[] = {{33, 300}, {35, 200}, {37, 90}, {39, 30}};
    for (auto [at, value] : shorts) {
      EXPECT_EQ(static_cast<int16_t>(prefs[at] | (prefs[at + 1] << 8)), value) << "offset " << at;
    }
    EXPECT_EQ(ModelState.StoredPreferences.EquationsInBlue, 1) << "the 33 bytes read are kept";
    EXPECT_EQ(ModelState.IntegrationSettings.CheckInterval, 5);
    EXPECT_EQ(ModelState.IntegrationSettings.MaxStepsReciprocal, 5E-4L);
    EXPECT_EQ(ModelState.IntegrationSettings.MinStepsReciprocal, 0.02L);
    EXPECT_EQ(ModelState.IntegrationSettings.ReduceThreshold, 0.001L);
    EXPECT_EQ(ModelState.IntegrationSettings.IncreaseThreshold, 1E-5L);
    EXPECT_EQ(ModelState.IntegrationSettings.StepFraction, -4E-3L);
    // The file holds 1E-6, so this passes only if the cap was applied.
    EXPECT_LE(ModelState.StoredStopCriteria.ChangeTolerance, 1E-9L);
    EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 100);
    EXPECT_EQ(ModelState.LetterDefaults[0].Units, "m");
    // Below version 4 every letter shows automatically; version 4 keeps its
    // stored style.
    EXPECT_EQ(ModelState.StoredLetterDefaults[0].Style, version < 4 ? 3 : 1);
    EXPECT_EQ(ModelState.StoredLetterDefaults[25].Style, version < 4 ? 3 : 1);
    EXPECT_EQ(ModelState.DefaultsWritable, 1);
  }
}

TEST_F(DefaultsFileTest, AngleFactorOfTheStoredSettingsIsTheDocumentsOne) {
  FillStoredCopies();
  // Unit 0 is degrees; FillStoredCopies had chosen unit 1.
  SetAngleUnit(ModelState.StoredDocumentSettings, 0);
  std::vector<uint8_t> block = PackDefaultsBlock();
  // The settings start at 1708, after the version byte, with the factor at offset 6. The checks
  // below compare exactly, so the factor must come back as the program's own constant and not as
  // the digits written here.
  PackExtended(block.data() + 1708 + 6, 0.0174532925199432957692L);  // pi/180 in full
  WriteFile(block);
  ASSERT_TRUE(ReadDefaultsFile());
  EXPECT_EQ(ModelState.StoredDocumentSettings.AngleFactor, kDegreeAngleFactor);
  EXPECT_EQ(ModelState.DocumentSettings.AngleFactor, kDegreeAngleFactor);
}

TEST_F(DefaultsFileTest, LongTextBlockIsCutAndTheFieldsAfterItStayInPlace) {
  FillStoredCopies();
  std::vector<uint8_t> block = PackDefaultsBlock();
  // Replace the first text block by one of 300 bytes.
  std::vector<uint8_t> longer(block.begin(), block.begin() + 2028);
  // 300 is 1 * 256 + 44, so the length is written as the bytes 44 and 1.
  longer.push_back(300 % 256);
  longer.push_back(300 / 256);
  for (int k = 0; k < 300; ++k) longer.push_back(static_cast<uint8_t>('a' + k % 26));
  // Continues after the old first block, whose 6 bytes are a two-byte length and four characters.
  longer.insert(longer.end(), block.begin() + 2028 + 6, block.end());
  WriteFile(longer);
  ASSERT_TRUE(ReadDefaultsFile());
  // 255 of the 300 bytes are kept. The other 45 must still be read past, or the next length would
  // be taken from the middle of the text and the checks on block 2 and the trailer would fail.
  EXPECT_EQ(ModelState.StoredDefaultsReserved.TextBlocks[0].size(), 255u);
  EXPECT_EQ(ModelState.StoredDefaultsReserved.TextBlocks[2], std::string("x\0", 2));
  EXPECT_EQ(ModelState.StoredDefaultsReserved.Trailer[0], 9);
  EXPECT_EQ(platform.beeps, 1);
}

TEST_F(DefaultsFileTest, MissingOrShortFileStopsWithMessage560) {
  FillStoredCopies();
  std::vector<uint8_t> block = PackDefaultsBlock();
  // Length 0 stands for no file at all. The others end inside the fixed part, right after the
  // version byte, one byte before the end of the fixed part, and one byte before the end of the
  // trailer.
  for (size_t length : {size_t{0}, size_t{1000}, size_t{1708}, size_t{2027}, block.size() - 1}) {
    // Alerts add up over the loop, and each length must raise exactly one.
    platform.alerts.clear();
    if (length == 0) {
      fs::remove(dir / kDefaultsFileName);
    } else {
      WriteFile(std::vector<uint8_t>(block.begin(), block.begin() + static_cast<long>(length)));
    }
    EXPECT_FALSE(ReadDefaultsFile()) << "length " << length;
    ASSERT_EQ(platform.alerts.size(), 1u);
    // Only the first 42 characters are compared, so the rest of the message may change without
    // breaking this test.
    EXPECT_EQ(platform.alerts[0].text.substr(0, 42), "The VOQ.DFT file is either missing or corr");
  }
}

TEST_F(DefaultsFileTest, DistributableTrailerIsTheLastFourBytes) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool distributable;
  };
  // 123456789 = 0x075BCD15.
  for (const Case& c : std::vector<Case>{{{1, 2, 0x15, 0xCD, 0x5B, 0x07}, true},
                                         {{0x15, 0xCD, 0x5B, 0x07, 0}, false},
                                         {{0xCD, 0x5B, 0x07}, false}}) {
    // The number is read from the end, low byte first. In the second case one more byte moves the
    // window to CD 5B 07 00, a different number; the third file is shorter than the four bytes
    // needed.
    WriteFile(c.bytes);
    EXPECT_EQ(IsDistributableProgramFile((dir / kDefaultsFileName).string()), c.distributable);
  }
}

// Stop criteria and integration settings in the defaults file that no solve
// could end with are replaced by the built-in values when the file is read,
// both in force and in the stored copies (a later Store writes them), and
// one message names the file and every value.
TEST_F(DefaultsFileTest, OutOfRangeStopCriteriaAndStepsAreResetWithAMessage) {
  FillStoredCopies();
  // In order: residual tolerance, change tolerance, iterations, seconds. The change tolerance of
  // 1E-9 is the one acceptable value and must survive, which shows that the values are judged one
  // by one and not replaced as a group.
  ModelState.StoredStopCriteria = {std::numeric_limits<Extended>::quiet_NaN(), 1E-9L, 1600000000, -1};
  ModelState.StoredPreferences.IntegrationStepFraction = std::numeric_limits<Extended>::quiet_NaN();
  ModelState.StoredPreferences.IntegrationCheckInterval = 30;
  WriteFile(PackDefaultsBlock());
  // Cleared after packing, so the 1E-9 found below must have been read from the file.
  ModelState.StoredStopCriteria = {};
  SessionState.ApplyStoredDefaults = true;
  ASSERT_TRUE(ReadDefaultsFile());
  // A default-constructed record carries the built-in values, so the checks follow them if they
  // change.
  const TStopCriteriaRecord builtIn;
  EXPECT_EQ(ModelState.StoredStopCriteria.RelativeResidualTolerance, builtIn.RelativeResidualTolerance);
  EXPECT_EQ(ModelState.StoredStopCriteria.ChangeTolerance, 1E-9L);
  EXPECT_EQ(ModelState.StoredStopCriteria.MaxIterations, builtIn.MaxIterations);
  EXPECT_EQ(ModelState.StoredStopCriteria.MaxElapsedSeconds, builtIn.MaxElapsedSeconds);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, builtIn.MaxIterations);
  EXPECT_EQ(ModelState.IntegrationSettings.StepFraction, TIntegrationSettings{}.StepFraction);
  EXPECT_EQ(ModelState.IntegrationSettings.CheckInterval, TIntegrationSettings{}.CheckInterval);
  EXPECT_EQ(ModelState.StoredPreferences.IntegrationStepFraction, TIntegrationSettings{}.StepFraction);
  EXPECT_EQ(ModelState.StoredPreferences.IntegrationCheckInterval, TIntegrationSettings{}.CheckInterval);
  ASSERT_EQ(platform.alerts.size(), 1u);
  // Five values were out of range, hence five lines in a single alert. The change tolerance is not
  // listed because it was kept.
  EXPECT_EQ(platform.alerts[0].text,
            (dir / kDefaultsFileName).string() +
                " holds stop criteria or integration settings out of their range; they were reset:\n"
                "No. of Iterations > 1600000000 is now 250\n"
                "Relative Residuals < NaN is now 1.0000E-06\n"
                "Elapsed Time (sec) > -1 is now 3600\n"
                "Use fixed step size with (1/steps) NaN is now -4.0000E-03\n"
                "Vary step at intervals of 30 is now 5");

  // A file in range reads without a message.
  platform.alerts.clear();
  // This sets the iterations and the step fraction again, but leaves the residual tolerance, the
  // time and the check interval as the read above reset them. The silent read therefore also shows
  // that those replacements are themselves in range.
  FillStoredCopies();
  WriteFile(PackDefaultsBlock());
  ASSERT_TRUE(ReadDefaultsFile());
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(ModelState.StoredStopCriteria.MaxIterations, 500);
}

// A distributable program carries its defaults in its own file: a damaged
// block there is told as such, not as a VOQ.DFT to copy from a disk.
TEST_F(DefaultsFileTest, ADamagedDistributableSaysWhatIsDamaged) {
  const std::string program = (dir / "plant.exe").string();
  // Nothing but zeros, so no usable block can be found at any position.
  std::vector<uint8_t> bytes(100 + kDistributableTailSize, 0);
  {
    // The inner scope closes the stream, so the file is complete before it is read.
    std::ofstream out(program, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // These are global and outside the fixture's care, so the test saves them itself.
  const std::string savedProgram = DocumentsState.DistributableProgramFile;
  const int32_t savedPos = DocumentsState.DistributableInfo.DefaultsPos;
  // With a program file named here, the defaults are looked for in it, starting at DefaultsPos,
  // instead of in VOQ.DFT.
  DocumentsState.DistributableProgramFile = program;
  DocumentsState.DistributableInfo.DefaultsPos = 0;
  EXPECT_FALSE(ReadDefaultsFile());
  // Restored before the ASSERT below, because a failing ASSERT leaves the test at once and would
  // pass the changed globals on to later tests.
  DocumentsState.DistributableProgramFile = savedProgram;
  DocumentsState.DistributableInfo.DefaultsPos = savedPos;
  CoreState.DistributableMode = false;
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, program +
                                         " is damaged: the settings stored in it are cut short or cannot be read.  "
                                         "The distributable program has to be made again.");
}

}  // namespace
}  // namespace voq
