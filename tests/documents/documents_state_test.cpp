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
#include "model/model_state.h"
#include "session/document_reset.h"
#include "session/engine.h"

namespace voq {
namespace {

class DocumentsStateTest : public ::testing::Test {
 protected:
  // The next test's engine reset must start from an ordinary program.
  void TearDown() override { ForgetDistributableProgram(); }
};

// A distributable program is recognised before the engine's first reset,
// which must not turn it back into an ordinary program.
TEST_F(DocumentsStateTest, EngineResetKeepsTheRunningProgram) {
  DocumentsState.DistributableProgramFile = "/opt/models/run";
  DocumentsState.DistributableInfo.FileCount = 2;
  DocumentsState.DistributableInfo.FileNames[1] = "first.voq";
  DocumentsState.DistributableInfo.DefaultsPos = 4096;
  const TDistributableInfo recognised = DocumentsState.DistributableInfo;
  DocumentsState.TextbookFile = "/lib/book.tbk";
  DocumentsState.PrinterLandscape = true;
  ResetEngineState();
  EXPECT_EQ(DocumentsState.DistributableProgramFile, "/opt/models/run");
  EXPECT_TRUE(DocumentsState.DistributableInfo == recognised);
  EXPECT_TRUE(DocumentsState.TextbookFile.empty());
  EXPECT_FALSE(DocumentsState.PrinterLandscape);
  ForgetDistributableProgram();
  EXPECT_TRUE(DocumentsState == TDocumentsState{});
}

// A new document starts from the tolerances the user stored, not from those
// the document before was solved with.
TEST_F(DocumentsStateTest, ADocumentResetPutsTheStoredTolerancesBack) {
  ModelState.StoredStopCriteria.MaxIterations = 123;
  ModelState.StoredStopCriteria.RelativeResidualTolerance = 1E-8L;
  ModelState.StopCriteria.MaxIterations = 7;
  ModelState.StopCriteria.RelativeResidualTolerance = 1E-3L;
  ResetDocument();
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 123);
  EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, 1E-8L);
}

}  // namespace
}  // namespace voq
