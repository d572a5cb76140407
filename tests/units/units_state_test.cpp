// The units state as one record: the engine reset frees the unit table, puts
// every member back by value and reads the units and constants files again.
#include "units/units_state.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/engine.h"
#include "units/constants.h"
#include "units/unit_conversion_info.h"
#include "units/unit_table.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class UnitsStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatform(&platform_);
    folder_ = fs::temp_directory_path() / ("voq_units_state_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The next test's engine reset reads the shipped files again.
    UnitsState.DistributableUnitsBlock = {};
    fs::remove_all(folder_);
  }
  void Dirty() {
    UnitsState.UnitSearchFromEnd = true;
    UnitsState.LastDimensionIndex = 4;
    TConstantRecord constant;
    constant.Name = "stray#";
    UnitsState.ConstantsList.push_back(constant);
  }
  ScriptedPlatform platform_;
  fs::path folder_;
};

// With no units or constants file to read, the reset leaves exactly a fresh
// record: every member, added later or not, is put back.
TEST_F(UnitsStateTest, ResetWithoutFilesLeavesAFreshRecord) {
  ASSERT_NE(UnitsState.UnitTableHead, nullptr);  // the shipped table, read by the engine reset
  Dirty();
  ASSERT_FALSE(UnitsState == TUnitsState{});
  CoreState.ProgramDirectory = folder_.string();
  ResetUnitsState();
  EXPECT_TRUE(UnitsState == TUnitsState{});
  ASSERT_EQ(platform_.alerts.size(), 1u);
  EXPECT_EQ(platform_.alerts[0].text.rfind("The UNITS.TXT file was not found.", 0), 0u);
}

// A distributable program's unit block is recognised before the engine's
// first reset; every later reset reads the table from it again.
TEST_F(UnitsStateTest, EngineResetKeepsTheDistributableUnitBlock) {
  // A block of two units, told apart from the shipped table by its size.
  const fs::path units = folder_ / "UNITS.TXT";
  std::ofstream(units, std::ios::binary)
      << "$Pressure (M/L-T^2)\r\nkPa 1000\r\n$Angle (A)\r\ndeg 0.0174532925199432957692\r\n";
  FreeUnitTable();
  ASSERT_TRUE(LoadUnitsFile(units.string()));
  ASSERT_EQ(UnitTableCount(), 2);
  const std::vector<uint8_t> block = PackUnitBlock();
  const fs::path file = folder_ / "program";
  {
    std::ofstream out(file, std::ios::binary);
    out << "PROGRAM";
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
  }
  UnitsState.DistributableUnitsBlock = {file.string(), 7};
  Dirty();
  ResetEngineState();
  EXPECT_EQ(UnitsState.DistributableUnitsBlock.File, file.string());
  EXPECT_EQ(UnitsState.DistributableUnitsBlock.Offset, 7);
  ASSERT_EQ(UnitTableCount(), 2);
  EXPECT_EQ(UnitsState.UnitTableTail->Name, "deg");
  EXPECT_FALSE(UnitsState.UnitSearchFromEnd);
  EXPECT_EQ(UnitsState.LastDimensionIndex, 0);
}

}  // namespace
}  // namespace voq
