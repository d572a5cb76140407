// The documents state as one record: the engine reset puts every member
// back by value, except what the running program is, which stays for the
// run.
#include "documents/documents_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "documents/distributable_file.h"
#include "documents/user_libraries.h"
#include "session/engine.h"

namespace voq {
namespace {

class DocumentsStateTest : public ::testing::Test {
 protected:
  // The next test's engine reset must start from an ordinary program.
  void TearDown() override { ForgetDistributableProgram(); }
};

TEST_F(DocumentsStateTest, EngineResetLeavesAFreshRecord) {
  WindowLayoutEntries.assign(2, std::vector<uint8_t>(19, 7));
  WindowLayoutActive = -3;
  CustomColors = {"ColorA=123456"};
  PrinterLandscape = true;
  LibraryFileList = {"/lib/steam.lib"};
  TextbookFile = "/lib/book.tbk";
  PrintSetupPrinter = "Office Laser";
  PrintSetupCopies = 3;
  PrintSetupPage.PaperWidthMm = 210;
  LibraryHelpFiles = {"/lib/steam.htm"};
  ASSERT_FALSE(DocumentsState == TDocumentsState{});
  ResetEngineState();
  // The whole record, members added later included.
  EXPECT_TRUE(DocumentsState == TDocumentsState{});
  EXPECT_EQ(PrintSetupCopies, 1);
  EXPECT_TRUE(WindowLayoutEntries.empty());
  EXPECT_EQ(WindowLayoutActive, 1);
  EXPECT_TRUE(LibraryFileList.empty());
}

// A distributable program is recognised before the engine's first reset,
// which must not turn it back into an ordinary program.
TEST_F(DocumentsStateTest, EngineResetKeepsTheRunningProgram) {
  DistributableProgramFile = "/opt/models/run";
  DistributableInfo.FileCount = 2;
  DistributableInfo.FileNames[1] = "first.voq";
  DistributableInfo.DefaultsPos = 4096;
  const TDistributableInfo recognised = DistributableInfo;
  TextbookFile = "/lib/book.tbk";
  PrinterLandscape = true;
  ResetEngineState();
  EXPECT_EQ(DistributableProgramFile, "/opt/models/run");
  EXPECT_TRUE(DistributableInfo == recognised);
  EXPECT_TRUE(TextbookFile.empty());
  EXPECT_FALSE(PrinterLandscape);
  ForgetDistributableProgram();
  EXPECT_TRUE(DocumentsState == TDocumentsState{});
}

}  // namespace
}  // namespace voq
