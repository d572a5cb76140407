// Default variable information files: the stored layout, and the start-up
// read of "VOQ_DFLT.DVI" with its failure cases.
#include "documents/default_var_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/extended.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Writes .dvi files into a temporary folder named after the running test and reads them back,
// either directly with ReadDviFile or through ReadDefaultVarInfoFile, which takes a folder and
// fills the global ModelState. SampleBlock gives each letter a guess of its own, so a shifted
// record shows as a wrong number. The scripted platform collects the alerts, which tell a silent
// outcome from a reported one. It has to be installed before the first read and removed in
// TearDown, because it lives inside the fixture.
class DefaultVarInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatform(&platform);
    dir = fs::temp_directory_path() /
          ("voq_dvi_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    SetPlatform(nullptr);
    fs::remove_all(dir);
  }
  static std::array<TLetterDefaultRecord, 26> SampleBlock() {
    std::array<TLetterDefaultRecord, 26> block{};
    for (size_t k = 0; k < block.size(); ++k) {
      // Letter k gets the guess 2 + k: "B" (k = 1) has 3 and "Z" (k = 25) has 27. No sample guess
      // equals the built-in 1, so a value of 1 after a read means that the file was not taken
      // over.
      block[k].Guess = 2.0L + static_cast<Extended>(k);
      block[k].Style = 1;
      block[k].Digits = 2;
      block[k].Units = "kJ/kg";
    }
    return block;
  }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ScriptedPlatform platform;
  fs::path dir;
};

TEST_F(DefaultVarInfoTest, WrittenFileHasTheHeaderAndTheBlock) {
  std::array<TLetterDefaultRecord, 26> block = SampleBlock();
  std::string path = (dir / "a.dvi").string();
  ASSERT_EQ(WriteDviFile(path, block), 0);
  ASSERT_EQ(fs::file_size(path), 1675u);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 11),
            (std::vector<uint8_t>{5, 'D', 'V', 'I', '_', '1', 0, 0, 0, 0, 0}));
  // "B" begins at 11 + 64; its guess is 3.
  EXPECT_EQ(UnpackExtended(bytes.data() + 11 + 64), 3.0L);

  std::array<TLetterDefaultRecord, 26> back{};
  ASSERT_EQ(ReadDviFile(path, back), 0);
  // Packing the records again compares every stored byte at once, instead of field by field.
  EXPECT_EQ(PackDviFile(back), bytes);
}

TEST_F(DefaultVarInfoTest, StartUpReadReplacesTheCurrentDefaultsOnly) {
  ASSERT_EQ(WriteDviFile((dir / kDefaultDviFileName).string(), SampleBlock()), 0);
  ReadDefaultVarInfoFile(dir.string());
  EXPECT_EQ(ModelState.DviFileName, (dir / kDefaultDviFileName).string());
  EXPECT_EQ(ModelState.LetterDefaults[25].Guess, 27.0L);
  EXPECT_EQ(ModelState.LetterDefaults[25].Units, "kJ/kg");
  EXPECT_EQ(ModelState.StoredLetterDefaults[25].Guess, 1.0L) << "the stored copy stays";
  EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(DefaultVarInfoTest, MissingFileLeavesTheDefaultsSilently) {
  ReadDefaultVarInfoFile(dir.string());
  EXPECT_EQ(ModelState.LetterDefaults[0].Guess, 1.0L);
  // The name is set even though nothing was read.
  EXPECT_EQ(ModelState.DviFileName, (dir / kDefaultDviFileName).string());
  EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(DefaultVarInfoTest, ShortFileIsReportedAndChangesNothing) {
  // Cut at several places: inside the header, inside a record, one byte
  // short of the whole.
  for (size_t length : {0u, 6u, 11u + 64u * 3u + 5u, 1674u}) {
    std::vector<uint8_t> bytes = PackDviFile(SampleBlock());
    // Length 0 leaves an empty file, which is reported, unlike a missing one.
    bytes.resize(length);
    WriteBytes(kDefaultDviFileName, bytes);
    platform.alerts.clear();
    ReadDefaultVarInfoFile(dir.string());
    // At length 208 the record of "B" (bytes 75 to 138) is complete in the file, yet its guess 3
    // must not appear: a read that fails later may not leave earlier records behind.
    EXPECT_EQ(ModelState.LetterDefaults[1].Guess, 1.0L) << "length " << length;
    EXPECT_EQ(ModelState.LetterDefaults[1].Style, 3) << "length " << length;
    ASSERT_EQ(platform.alerts.size(), 1u) << "length " << length;
    EXPECT_EQ(platform.alerts[0].text, "Unexpected I/O error: number 100");
  }
}

TEST_F(DefaultVarInfoTest, LongerFileReadsItsFirstBlock) {
  std::vector<uint8_t> bytes = PackDviFile(SampleBlock());
  // 2325 bytes of 0xFF follow the 1675 that count; they must neither reach a record nor raise an
  // alert.
  bytes.resize(4000, 0xFF);
  WriteBytes(kDefaultDviFileName, bytes);
  ReadDefaultVarInfoFile(dir.string());
  EXPECT_EQ(ModelState.LetterDefaults[25].Guess, 27.0L);
  EXPECT_TRUE(platform.alerts.empty());
}

}  // namespace
}  // namespace voq
