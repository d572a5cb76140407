// Distributable programs: the information record's offsets, the program
// file's layout written by the builder and read back, the ".MDI" file and
// its older record, and the builder's refusals.
#include "documents/distributable_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/defaults_file.h"
#include "documents/documents_state.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "model/store_state.h"
#include "session/engine.h"
#include "units/unit_table.h"
#include "units/units_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Returns the raw bytes of a file so that tests can compare slices of it by offset. A file that
// cannot be opened gives an empty vector and no error.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream buffer iterators deliver every byte as it is, while formatted input would skip
  // whitespace bytes such as 0x20 and 0x0A.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes when the function returns, so a read that follows
// sees all the bytes.
void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads four bytes with the lowest first. There is no range check, so at + 3 must lie inside the
// vector.
int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  // Each byte is widened to unsigned before its shift, because a byte promoted to int and shifted
  // by 24 could run into the sign bit.
  return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                              uint32_t(b[at + 3]) << 24);
}

// A record with a distinct value in every field, so a swapped or shifted
// offset shows in the round trip.
TDistributableInfo FilledInfo() {
  // Version keeps the value the record type gives it, which the offset test finds to be 3.
  // Per-model arrays are filled from index 1 to 6, and index 0 is left alone.
  TDistributableInfo info;
  info.ShowMessageFlag = 1;
  info.StartupText = "Welcome";
  info.ProgramSize = 0x01020304;
  info.UnitTablePos = 0x11121314;
  info.DefaultsPos = 0x21222324;
  info.FileCount = 6;
  for (int n = 1; n <= 6; ++n) {
    info.FileNames[n] = "M" + std::to_string(n) + ".VOQ";
    info.MenuTexts[n] = "Menu " + std::to_string(n);
    info.FilePositions[n] = 1000 * n;
    info.HelpFiles[n] = "..\\h" + std::to_string(n) + ".htm";
    // Changing either index by one flips the value: option 4 of model 2 is 0, option 5 of model 2
    // is 1. Exchanged indexes in the packed order would therefore show.
    for (int j = 1; j <= 9; ++j) info.FileOptions[j][n] = static_cast<uint8_t>((j + n) % 2);
    // The three reserved groups probe different risks: the last byte of a 13-byte row, a negative
    // 16-bit value that must keep its sign, and values from 70000 up that do not fit in 16 bits.
    info.Reserved13[n][12] = static_cast<uint8_t>(n);
    info.Reserved16[n][3] = static_cast<int16_t>(-n);
    info.Reserved32[n][0] = 70000 * n;
  }
  info.SplashLines = {"", "one", "two", "three"};
  info.Reserved6717 = 7;
  info.ForceUSSettings = 1;
  info.Reserved6719[9] = 0xAB;
  return info;
}

// Compares field by field with EXPECT, so one run reports each field that differs, with the model
// number. Index 0 of the per-model arrays is not compared, since models are numbered from 1.
void ExpectSameInfo(const TDistributableInfo& a, const TDistributableInfo& b) {
  EXPECT_EQ(a.Version, b.Version);
  EXPECT_EQ(a.ShowMessageFlag, b.ShowMessageFlag);
  EXPECT_EQ(a.StartupText, b.StartupText);
  EXPECT_EQ(a.ProgramSize, b.ProgramSize);
  EXPECT_EQ(a.UnitTablePos, b.UnitTablePos);
  EXPECT_EQ(a.DefaultsPos, b.DefaultsPos);
  EXPECT_EQ(a.FileCount, b.FileCount);
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(a.FileNames[n], b.FileNames[n]) << n;
    EXPECT_EQ(a.MenuTexts[n], b.MenuTexts[n]) << n;
    EXPECT_EQ(a.FilePositions[n], b.FilePositions[n]) << n;
    EXPECT_EQ(a.HelpFiles[n], b.HelpFiles[n]) << n;
    for (int j = 1; j <= 9; ++j) EXPECT_EQ(a.FileOptions[j][n], b.FileOptions[j][n]) << j << "," << n;
    EXPECT_EQ(a.Reserved13[n], b.Reserved13[n]) << n;
    EXPECT_EQ(a.Reserved16[n], b.Reserved16[n]) << n;
    EXPECT_EQ(a.Reserved32[n], b.Reserved32[n]) << n;
  }
  EXPECT_EQ(a.SplashLines, b.SplashLines);
  EXPECT_EQ(a.Reserved6717, b.Reserved6717);
  EXPECT_EQ(a.ForceUSSettings, b.ForceUSSettings);
  EXPECT_EQ(a.Reserved6719, b.Reserved6719);
}

TEST(DistributableInfoTest, FieldsSitAtTheirOffsetsAndComeBack) {
  const TDistributableInfo info = FilledInfo();
  const std::vector<uint8_t> b = PackDistributableInfo(info);
  // Must stop the test on failure, because the checks below index directly up to byte 6728.
  ASSERT_EQ(b.size(), 6729u);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 1);
  // The length 8 is given on both sides so that the terminating zero after the seven letters is
  // compared too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[3]), 8), std::string("Welcome\0", 8));
  EXPECT_EQ(Le32(b, 1027), 0x01020304);
  EXPECT_EQ(Le32(b, 1031), 0x11121314);
  EXPECT_EQ(Le32(b, 1035), 0x21222324);
  EXPECT_EQ(b[1039], 6);
  // Model 2's name, menu text, position and help file.
  EXPECT_EQ(b[1041 + 256], 6);
  EXPECT_EQ(b[1041 + 256 + 1], 'M');
  // Skips one slot, the length byte and the five characters "Menu " to reach the digit that
  // identifies the model.
  EXPECT_EQ(b[2577 + 256 + 1 + 5], '2');
  EXPECT_EQ(Le32(b, 4113 + 4), 2000);
  EXPECT_EQ(b[4137 + 256 + 1 + 4], '2');
  // Option j of model n at 5673 + 6(j - 1) + (n - 1): (j + n) mod 2.
  for (int j = 1; j <= 9; ++j)
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(b[5673 + 6 * (j - 1) + (n - 1)], (j + n) % 2) << j << "," << n;
  EXPECT_EQ(b[5727 + 13 * 5 + 12], 6);  // model 6's last reserved byte
  EXPECT_EQ(b[5805 + 512], 5);          // "three"
  EXPECT_EQ(b[6573 + 6], 0xFF);          // model 1's fourth 16-bit value, -1
  // Four 32-bit values make 16 bytes per model, so model 6 starts at 6621 + 80 = 6701 and holds
  // 70000 * 6.
  EXPECT_EQ(Le32(b, 6621 + 16 * 5), 420000);
  EXPECT_EQ(b[6717], 7);
  EXPECT_EQ(b[6718], 1);
  EXPECT_EQ(b[6728], 0xAB);

  TDistributableInfo back;
  ASSERT_TRUE(UnpackDistributableInfo(b.data(), b.size(), back));
  ExpectSameInfo(info, back);
  // A buffer one byte short of the full record is refused.
  EXPECT_FALSE(UnpackDistributableInfo(b.data(), b.size() - 1, back));
}

// The startup text is zero-terminated in a field of 1024 bytes, unlike the names with their length
// byte. A text of 2000 characters is cut to 1023 so that the terminator still fits.
TEST(DistributableInfoTest, StartupTextKeepsItsZeroInsideTheField) {
  TDistributableInfo info;
  info.StartupText = std::string(2000, 'x');
  const std::vector<uint8_t> b = PackDistributableInfo(info);
  EXPECT_EQ(b[3 + 1022], 'x');
  EXPECT_EQ(b[3 + 1023], 0);  // the terminator, not a 1024th character
  TDistributableInfo back;
  ASSERT_TRUE(UnpackDistributableInfo(b.data(), b.size(), back));
  EXPECT_EQ(back.StartupText.size(), 1023u);
}

// The older record has 3342 bytes. It agrees with the newer one up to the model names at 1041,
// then uses narrower slots, so the later offsets differ. The bytes are set by hand so that the
// converter is checked without a matching packer.
TEST(DistributableInfoTest, OldRecordConverts) {
  std::vector<uint8_t> old(3342, 0);
  old[0] = 2;
  old[2] = 1;
  old[3] = 'H';
  old[4] = 'i';
  old[1039] = 2;
  // Names take 81 bytes here, a length byte and up to 80 characters, so model 2 starts at 1041 +
  // 81 = 1122.
  old[1041 + 81] = 3;  // model 2's name "B.V"
  old[1041 + 81 + 1] = 'B';
  old[1041 + 81 + 2] = '.';
  old[1041 + 81 + 3] = 'V';
  old[1527] = 1;  // model 1's menu text "X"
  old[1528] = 'X';
  old[2301 + 4] = 0x10;  // model 2 at 16
  old[2325] = 1;         // model 1's help "h"
  old[2326] = 'h';
  // Options keep the order of the newer record, six models for each option: option 9 of model 2 is
  // at 2811 + 6 * 8 + 1 = 2860.
  old[2811 + 6 * 8 + 1] = 1;  // option 9 of model 2
  old[2865 + 13] = 9;         // model 2's first reserved byte
  old[2943 + 81 * 2] = 1;     // third splash line "z"
  old[2943 + 81 * 2 + 1] = 'z';
  old[3186 + 8 + 2] = 0x34;  // model 2's second 16-bit value, 0x1234
  old[3186 + 8 + 3] = 0x12;
  old[3331] = 1;  // ForceUSSettings
  old[3341] = 0x5C;

  TDistributableInfo info;
  ASSERT_TRUE(UnpackOldDistributableInfo(old.data(), old.size(), info));
  // Conversion keeps the old version number, so later code can still tell which options the file
  // knew about.
  EXPECT_EQ(info.Version, 2);
  EXPECT_EQ(info.ShowMessageFlag, 1);
  EXPECT_EQ(info.StartupText, "Hi");
  EXPECT_EQ(info.FileCount, 2);
  EXPECT_EQ(info.FileNames[2], "B.V");
  EXPECT_EQ(info.MenuTexts[1], "X");
  EXPECT_EQ(info.FilePositions[2], 16);
  EXPECT_EQ(info.HelpFiles[1], "h");
  EXPECT_EQ(info.FileOptions[9][2], 1);
  EXPECT_EQ(info.Reserved13[2][0], 9);
  EXPECT_EQ(info.SplashLines[3], "z");
  EXPECT_EQ(info.Reserved16[2][1], 0x1234);
  // The 32-bit value is widened from the old 16-bit one: no other bytes set above could produce
  // 0x1234 here.
  EXPECT_EQ(info.Reserved32[2][1], 0x1234);
  EXPECT_EQ(info.ForceUSSettings, 1);
  EXPECT_EQ(info.Reserved6719[9], 0x5C);
  EXPECT_FALSE(UnpackOldDistributableInfo(old.data(), 3341, info));
}

// Stored help names start with ".." in place of the drive and first folder, so "X:\a\b\h.htm"
// loses "X:\a". Surrounding blanks are dropped, a blank name stays empty, and the separator style
// of the input is kept.
TEST(DistributableHelpNameTest, MadeRelativeToTheProgramDirectory) {
  struct Case {
    const char* text;
    bool browse;
    const char* stored;
  };
  const Case cases[] = {
      {"X:\\a\\b\\h.htm", false, "..\\b\\h.htm"},
      {"  h.htm ", false, "..\\h.htm"},
      {"..\\doc\\h.htm", false, "..\\doc\\h.htm"},   // already relative
      {"..\\doc\\h.htm", true, "..\\..\\doc\\h.htm"},  // Browse prefixes in any case
      {"/a/b/h.htm", false, "../b/h.htm"},
      {"\\h.htm", false, "..\\h.htm"},  // no first folder to replace
      {"C:h.htm", false, "..\\h.htm"},
      {"", false, ""},
      {"   ", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RelativeHelpFileName(c.text, c.browse), c.stored) << c.text;
}

// An extension of "exe" passes in either case, a missing one is appended as ".EXE", and another
// one gives error 420 with the name unchanged. Only the last part of the path counts, so the dot
// in the folder "a.b" is no extension.
TEST(DistributableExeNameTest, ExtensionChecked) {
  struct Case {
    const char* name;
    int32_t error;
    const char* after;
  };
  const Case cases[] = {
      {"/tmp/Prog.EXE", 0, "/tmp/Prog.EXE"}, {"prog.exe", 0, "prog.exe"},
      {"/tmp/prog", 0, "/tmp/prog.EXE"},     {"/tmp/a.b/prog", 0, "/tmp/a.b/prog.EXE"},
      {"prog.DOC", 420, "prog.DOC"},         {"prog.exe.txt", 420, "prog.exe.txt"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    // The error code is shared state, so it is cleared to keep one case's 420 from showing in the
    // next. The name is a copy because the check may extend it in place.
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(CheckDistributableExeName(name), c.error) << c.name;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.name;
    EXPECT_EQ(name, c.after);
  }
}

class DistributableBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatform(&platform);
    savedDirectory = CoreState.ProgramDirectory;
    // The directory carries the name of the running test, and leftovers of an earlier run are
    // removed first, so checks that a file does not exist start from an empty place.
    dir = fs::temp_directory_path() /
          ("voq_dist_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    CoreState.ProgramDirectory = dir.string();
    // Emptied first so that the table holds exactly the two units added here. The layout test
    // relies on that count for its block size, 2 + 2 * 180 = 362 bytes.
    FreeUnitTable();
    TDimensionVector length{};
    length[0] = 1;
    AppendUnitDefinition("m", 1, length, "Length");
    AppendUnitDefinition("ft", 0.3048L, length, "Length");
    // A stand-in program of 1000 bytes: not a multiple of 128.
    program.resize(1000);
    // The factor 7 is odd, so the pattern runs through all 256 byte values before it repeats, and
    // a part written a few bytes off cannot match.
    for (size_t k = 0; k < program.size(); ++k) program[k] = static_cast<uint8_t>(k * 7 + 1);
    WriteAll(dir / "voq", program);
    // The models differ in content and in length, 3 and 5 bytes, so both a swap and a wrong
    // position show in the output.
    modelA = {'A', 'A', 'A'};
    modelB = {'B', 'B', 'B', 'B', 'B'};
    WriteAll(dir / "First.VOQ", modelA);
    WriteAll(dir / "Second.VOQ", modelB);
    setup.ExeName = (dir / "Out.EXE").string();
    setup.SplashLines = {"", "s1", "s2", "s3"};
    for (int p = 1; p <= 5; ++p) setup.Pages[p].Options = DefaultDistributableOptions();
  }
  void TearDown() override {
    ForgetDistributableProgram();
    FreeUnitTable();
    CoreState.ProgramDirectory = savedDirectory;
    // The scripted platform is a member of the fixture, so the global pointer to it must be
    // cleared before the fixture is destroyed.
    SetPlatform(nullptr);
    fs::remove_all(dir);
  }
  ScriptedPlatform platform;
  fs::path dir;
  std::string savedDirectory;
  // Kept in memory after being written to disk, to be compared with the matching slices of the
  // built file.
  std::vector<uint8_t> program, modelA, modelB;
  TDistributableSetup setup;
};

// Follows one build through the whole file: program at 0, units at 1000, model at 1362, defaults
// at 1367, then the 6729-byte record and a 4-byte trailer. The only filled page is the second, yet
// its model becomes number 1.
TEST_F(DistributableBuildTest, OnlyFileTwoFilledGivesOneModelAndTheWholeLayout) {
  setup.Pages[2].FileName = (dir / "Second.VOQ").string();
  setup.Pages[2].MenuText = "  Second model";
  setup.Pages[2].HelpFile = "X:\\a\\b\\h.htm";
  setup.Pages[2].Options[kOptPlotMenu] = true;
  setup.ShowMessage = true;
  setup.StartupText = "Hello";
  TDistributableInfo built;
  ASSERT_EQ(BuildDistributableProgram(setup, (dir / "voq").string(), built), 0);

  const std::vector<uint8_t> out = ReadAll(setup.ExeName);
  // The record and trailer take 6729 + 4 = 6733 bytes. The slices below count back from the end
  // and need at least that many.
  ASSERT_GT(out.size(), 1000u + 6733u);
  EXPECT_EQ(Le32(out, out.size() - 4), 123456789);
  // The program part comes back whole, its odd tail included.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 1000), program);

  TDistributableInfo info;
  // Read from the finished file and not taken from the builder's result, so the checks below cover
  // both writer and reader.
  ASSERT_EQ(ReadDistributableInfo(setup.ExeName, info), 0);
  const std::vector<uint8_t> record(out.end() - 6733, out.end() - 4);
  EXPECT_EQ(record, PackDistributableInfo(info));
  EXPECT_EQ(info.ProgramSize, 1000);
  EXPECT_EQ(info.FileCount, 1);
  EXPECT_EQ(info.FileNames[1], "Second.VOQ");
  EXPECT_EQ(info.MenuTexts[1], "Second model");
  EXPECT_EQ(info.HelpFiles[1], "..\\b\\h.htm");
  EXPECT_EQ(info.FileOptions[kOptPlotMenu][1], 1);
  // Neither of these two options was set by the test: the defaults turn the first on and leave the
  // second off.
  EXPECT_EQ(info.FileOptions[kOptEquationsVisible][1], 1);
  EXPECT_EQ(info.FileOptions[kOptTableMenu][1], 0);
  EXPECT_TRUE(info.FileNames[2].empty());
  EXPECT_EQ(info.SplashLines[2], "s2");
  EXPECT_EQ(info.StartupText, "Hello");

  // Unit table at UnitTablePos: a 16-bit count of 2 and two 180-byte records.
  EXPECT_EQ(info.UnitTablePos, 1000);
  EXPECT_EQ(out[1000], 2);
  EXPECT_EQ(out[1001], 0);
  // The live table has not changed since the build, so packing it again must give the same 362
  // bytes.
  const std::vector<uint8_t> units = PackUnitBlock();
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1000, out.begin() + 1000 + 362), units);
  // The model right after the units.
  EXPECT_EQ(info.FilePositions[1], 1362);
  EXPECT_EQ(DistributableModelPosition(info, 1), 1362u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1362, out.begin() + 1367), modelB);
  // The defaults block is byte-equal to "VOQ.DFT".
  std::ofstream unused;
  // Writes the current defaults into the program directory, which is the test's own. The
  // preferences must stay untouched between the build and this call, or the two blocks would
  // differ.
  ASSERT_TRUE(SaveDefaultsFile(false, unused));
  const std::vector<uint8_t> dft = ReadAll(dir / kDefaultsFileName);
  EXPECT_EQ(info.DefaultsPos, 1367);
  // The defaults have no stored length to check here; their block fills the space from DefaultsPos
  // up to the record.
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + info.DefaultsPos, out.end() - 6733), dft);
  // The copy can be run.
  EXPECT_NE(fs::status(setup.ExeName).permissions() & fs::perms::owner_exec, fs::perms::none);
}

// Pages 2 and 4 become models 1 and 2, because pages without a file name are skipped.
TEST_F(DistributableBuildTest, ModelsNumberedWithoutGaps) {
  setup.Pages[2].FileName = (dir / "First.VOQ").string();
  setup.Pages[4].FileName = (dir / "Second.VOQ").string();
  TDistributableInfo info;
  ASSERT_EQ(BuildDistributableProgram(setup, (dir / "voq").string(), info), 0);
  ASSERT_EQ(ReadDistributableInfo(setup.ExeName, info), 0);
  EXPECT_EQ(info.FileCount, 2);
  EXPECT_EQ(info.FileNames[1], "First.VOQ");
  EXPECT_EQ(info.FileNames[2], "Second.VOQ");
  // Models are stored back to back, so the second starts 3 bytes on, the length of "First.VOQ".
  EXPECT_EQ(info.FilePositions[2], info.FilePositions[1] + 3);
  // Model 0 and models past the count have no position.
  EXPECT_EQ(DistributableModelPosition(info, 0), 0u);
  EXPECT_EQ(DistributableModelPosition(info, 3), 0u);
  // Seven is beyond the six model slots as well as the count, so the number has to be checked
  // before it is used as an index.
  EXPECT_EQ(DistributableModelPosition(info, 7), 0u);
}

// The first page is fine and the third names a missing file, so the build fails with 374 although
// one model could be read. The message argument carries the full path of the missing one.
TEST_F(DistributableBuildTest, MissingModelLeavesNoOutput) {
  setup.Pages[1].FileName = (dir / "First.VOQ").string();
  setup.Pages[3].FileName = (dir / "Gone.VOQ").string();
  TDistributableInfo info;
  EXPECT_EQ(BuildDistributableProgram(setup, (dir / "voq").string(), info), 374);
  EXPECT_EQ(CoreState.CalcErrorCode, 374);
  EXPECT_EQ(CoreState.MessageArgs[1], (dir / "Gone.VOQ").string());
  EXPECT_FALSE(fs::exists(setup.ExeName));
}

// An unreadable program file gets its own code, distinct from the 374 of a missing model.
TEST_F(DistributableBuildTest, UnreadableProgramGives355AndNoOutput) {
  setup.Pages[1].FileName = (dir / "First.VOQ").string();
  TDistributableInfo info;
  EXPECT_EQ(BuildDistributableProgram(setup, (dir / "nothing").string(), info), 355);
  EXPECT_FALSE(fs::exists(setup.ExeName));
}

// The reader separates two outcomes: a readable file without the trailer is simply not
// distributable, while a file that cannot be opened or whose record is damaged gives 355.
TEST_F(DistributableBuildTest, ReaderRecognisesOnlyTheTrailer) {
  TDistributableInfo info;
  // An ordinary program file, one too short for a trailer, and an empty one.
  EXPECT_EQ(ReadDistributableInfo((dir / "voq").string(), info), kNotDistributable);
  WriteAll(dir / "short", {1, 2});
  EXPECT_EQ(ReadDistributableInfo((dir / "short").string(), info), kNotDistributable);
  EXPECT_EQ(ReadDistributableInfo((dir / "missing").string(), info), 355);
  // The trailer alone, with no room for a record: damaged, not a crash.
  WriteAll(dir / "bare", {0x15, 0xCD, 0x5B, 0x07});
  EXPECT_EQ(ReadDistributableInfo((dir / "bare").string(), info), 355);
  // A record whose model position points past the record.
  setup.Pages[1].FileName = (dir / "First.VOQ").string();
  ASSERT_EQ(BuildDistributableProgram(setup, (dir / "voq").string(), info), 0);
  std::vector<uint8_t> out = ReadAll(setup.ExeName);
  // The record starts 6733 bytes before the end, and the position of model 1 is 4113 bytes into
  // it.
  const size_t pos1 = out.size() - 6733 + 4113;
  // This is the highest byte of the position, so 1362 becomes 0x7F000552. It stays positive, so
  // the reader has to compare it with the file's extent and cannot rely on the sign.
  out[pos1 + 3] = 0x7F;
  WriteAll(setup.ExeName, out);
  EXPECT_EQ(ReadDistributableInfo(setup.ExeName, info), 355);
}

// An ".MDI" file is a 256-byte slot for the program name followed by the record. It stores a
// setup, not a built program, so the writer zeroes the size and model positions and sets the count
// to 5.
TEST_F(DistributableBuildTest, MdiSaveAndLoadRestoresEveryField) {
  TDistributableInfo info = FilledInfo();
  ASSERT_EQ(WriteMdiFile((dir / "s.MDI").string(), "C:\\out\\Prog.EXE", info), 0);
  const std::vector<uint8_t> bytes = ReadAll(dir / "s.MDI");
  ASSERT_EQ(bytes.size(), 256u + 6729u);
  // The length byte of the name: "C:\out\Prog.EXE" has 15 characters.
  EXPECT_EQ(bytes[0], 15);
  EXPECT_EQ(bytes[256], 3);
  EXPECT_EQ(Le32(bytes, 256 + 1027), 0);     // ProgramSize
  EXPECT_EQ(bytes[256 + 1039], 5);            // FileCount
  EXPECT_EQ(Le32(bytes, 256 + 4113 + 8), 0);  // positions

  std::string name;
  TDistributableInfo back;
  ASSERT_EQ(ReadMdiFile((dir / "s.MDI").string(), name, back), 0);
  EXPECT_EQ(name, "C:\\out\\Prog.EXE");
  // The expected record is changed to what the writer stores on purpose; the remaining fields,
  // those of model 6 included, must come back as they were.
  info.ProgramSize = 0;
  info.FileCount = 5;
  info.FilePositions.fill(0);
  ExpectSameInfo(info, back);
}

// A version below 3 after the name slot leads to the 3342-byte record, so the whole file has 256 +
// 3342 = 3598 bytes.
TEST_F(DistributableBuildTest, OldMdiFileIsConverted) {
  std::vector<uint8_t> bytes(256 + 3342, 0);
  bytes[0] = 1;
  bytes[1] = 'P';
  bytes[256] = 1;                      // version 1
  bytes[256 + 1041] = 1;               // model 1 "Q"
  bytes[256 + 1042] = 'Q';
  bytes[256 + 2811 + 6 * 4] = 1;       // option 5 of model 1
  WriteAll(dir / "old.MDI", bytes);
  std::string name;
  TDistributableInfo info;
  ASSERT_EQ(ReadMdiFile((dir / "old.MDI").string(), name, info), 0);
  EXPECT_EQ(name, "P");
  EXPECT_EQ(info.Version, 1);
  EXPECT_EQ(info.FileNames[1], "Q");
  EXPECT_EQ(info.FileOptions[5][1], 1);
  // Cut short: refused, not read past its end.
  bytes.resize(256 + 3000);
  WriteAll(dir / "old.MDI", bytes);
  EXPECT_EQ(ReadMdiFile((dir / "old.MDI").string(), name, info), 355);
  // A missing file gives 374, while the shortened one above gives 355.
  EXPECT_EQ(ReadMdiFile((dir / "none.MDI").string(), name, info), 374);
}

// Covers the order at start-up: recognise the program file, reset the engine, then read the
// defaults. The location of the blocks has to survive the reset, although the mode flag does not.
TEST_F(DistributableBuildTest, StartUpReadsUnitsAndDefaultsFromTheProgramFile) {
  setup.Pages[1].FileName = (dir / "First.VOQ").string();
  ModelState.StoredPreferences.PlotWidth = 421;
  TDistributableInfo info;
  ASSERT_EQ(BuildDistributableProgram(setup, (dir / "voq").string(), info), 0);
  // Changed after the build, so the 421 expected below can come only from the block in the program
  // file.
  ModelState.StoredPreferences.PlotWidth = 7;

  ASSERT_EQ(RecognizeDistributableProgram(setup.ExeName), 0);
  EXPECT_TRUE(CoreState.DistributableMode);
  EXPECT_EQ(DocumentsState.DistributableInfo.FileNames[1], "First.VOQ");
  // The engine reset clears the mode and reloads the units: from the block.
  ResetEngineState();
  // Set again after the reset, so that alerts reach the scripted platform and the defaults are
  // looked for in the test's directory.
  SetPlatform(&platform);
  CoreState.ProgramDirectory = dir.string();
  EXPECT_FALSE(CoreState.DistributableMode);
  EXPECT_EQ(UnitTableCount(), 2);
  // No "VOQ.DFT" beside it: the defaults come from DefaultsPos.
  ASSERT_FALSE(fs::exists(dir / kDefaultsFileName));
  ASSERT_TRUE(ReadDefaultsFile());
  // Reading the defaults turns the mode back on after the reset cleared it.
  EXPECT_TRUE(CoreState.DistributableMode);
  EXPECT_EQ(ModelState.StoredPreferences.PlotWidth, 421);
  EXPECT_TRUE(platform.alerts.empty());

  // An ordinary program file is recognised as such and forgets the record.
  EXPECT_EQ(RecognizeDistributableProgram((dir / "voq").string()), kNotDistributable);
  EXPECT_FALSE(CoreState.DistributableMode);
  EXPECT_TRUE(UnitsState.DistributableUnitsBlock.File.empty());
}

// The first parameter with a slash and the digit of an existing model decides, and model 1 is the
// fallback. "/0" is passed over in favour of "/3", "/5" fails because there are three models, and
// text after the digit is ignored.
TEST(DistributableModelChoiceTest, CommandLineAndNames) {
  TDistributableInfo info;
  info.FileCount = 3;
  info.FileNames = {"", "One.VOQ", "Two.VOQ", "Three.voq", "", "", ""};
  struct Case {
    std::vector<std::string> params;
    int model;
  };
  const Case cases[] = {
      {{}, 1},           {{"/3"}, 3},        {{"/7"}, 1},         {{"x.voq", "/2"}, 2},
      {{"/2", "/3"}, 2}, {{"/0", "/3"}, 3},  {{"/5"}, 1},  // no fifth model
      {{"/"}, 1},        {{"-3"}, 1},       {{"/3extra"}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(DistributableModelFromParams(c.params, info), c.model);

  EXPECT_EQ(DistributableModelNumber(info, "Two.VOQ"), 2);
  // Only the last part of the path is compared, without regard to case, and both kinds of
  // separator end a folder.
  EXPECT_EQ(DistributableModelNumber(info, "/some/where/THREE.VOQ"), 3);
  EXPECT_EQ(DistributableModelNumber(info, "C:\\x\\one.voq"), 1);
  EXPECT_EQ(DistributableModelNumber(info, "Other.VOQ"), 0);
  // An empty name must not match the empty entries at index 0 and from 4 on.
  EXPECT_EQ(DistributableModelNumber(info, ""), 0);
}

// The caption joins the program path, the model number and the shortened name. Whatever follows
// the extension goes too, so "a.VOQ.bak" gives "a", while a name without one stays whole.
TEST(DistributableCaptionTest, ModelNameCutBeforeItsExtension) {
  TDistributableInfo info;
  info.FileCount = 3;
  info.FileNames = {"", "Boiler.voq", "Plain", "a.VOQ.bak", "", "", ""};
  EXPECT_EQ(DistributableCaption("/opt/p/Prog.EXE", info, 1), "VOQ Distributable  /opt/p/Prog.EXE   1. Boiler");
  EXPECT_EQ(DistributableCaption("P", info, 2), "VOQ Distributable  P   2. Plain");
  EXPECT_EQ(DistributableCaption("P", info, 3), "VOQ Distributable  P   3. a");
}

// A leading ".." is replaced by the program directory and backslashes become slashes, so
// "..\b\h.htm" gives "/opt/p/b/h.htm". An absolute path is kept, and an empty name gives an empty
// path.
TEST(DistributableHelpPathTest, DotsStandForTheProgramDirectory) {
  TDistributableInfo info;
  info.FileCount = 4;
  info.HelpFiles = {"", "..\\b\\h.htm", "../h.txt", "", "/abs/h.htm", "..\\x.htm", ""};
  EXPECT_EQ(DistributableHelpPath(info, 1, "/opt/p"), "/opt/p/b/h.htm");
  EXPECT_EQ(DistributableHelpPath(info, 2, "/opt/p"), "/opt/p/h.txt");
  EXPECT_EQ(DistributableHelpPath(info, 3, "/opt/p"), "");
  EXPECT_EQ(DistributableHelpPath(info, 4, "/opt/p"), "/abs/h.htm");
  // Slot 5 does hold a help name, but the count is 4, so the count decides and not the text.
  EXPECT_EQ(DistributableHelpPath(info, 5, "/opt/p"), "");  // not a stored model
  EXPECT_EQ(DistributableHelpPath(info, 0, "/opt/p"), "");
}

}  // namespace
}  // namespace voq
