// The session layer's state as one record: the engine reset disposes the
// curve-fit settings' compiled equation and puts every member back by value.
#include "session/session_state.h"

#include <gtest/gtest.h>

#include "model/program_units.h"
#include "session/engine.h"

namespace voq {
namespace {

TEST(SessionStateTest, EngineResetLeavesAFreshRecord) {
  CheckOnlyStarted = true;
  LenientCompile = true;
  SolveOrderCounter = 7;
  DebugProgramUnit = MainProgramUnit;
  IncludedFiles.push_back({"$Include pump.lib", 3});
  LastCompileCounts = {12, 4};
  SolveFromDiagram = true;
  DegreesOfFreedom = 2;
  VarInfoDialogSize = {480, 640};
  MinMaxSetup.Maximise = 1;
  MinMaxSetup.IndependentVariables[1] = 5;
  MinMaxListOptions = {0, 1};
  MinMaxBestValue = 3.5L;
  MinMaxSign = -1;
  MinMaxCallCount = 40;
  MinMaxBestPoint[1] = 2;
  UncertaintySettings.MeasuredVariables[1] = 4;
  UncertaintySettings.PartialDerivatives[1] = 0.25L;
  ProgramVersion = "0.1";
  ApplyStoredDefaults = false;
  CurveFitSettings.FitType = 5;
  CurveFitSettings.EquationText = "a + b*x";
  // Owned by the settings: the reset must free it (the sanitizer build
  // reports it otherwise).
  CurveFitSettings.FitEquation = new TEquationRecord();
  DebugWindowRect.Width = 900;
  ContourPlotChoices.Resolution = 60;
  PropertyPlotChoice = 3;
  PropertyPlotLineTexts[10] = "100 [kPa]";
  PropertyPlotLineChecks[10] = true;
  PrintSelection[100] = true;
  InsertArrayDialogState = {10, 20, 300, 200};
  LastArrayName = "T";
  ASSERT_FALSE(SessionState == TSessionState{});

  ResetEngineState();

  // The whole record, members added later included.
  EXPECT_TRUE(SessionState == TSessionState{});
  EXPECT_EQ(CurveFitSettings.FitEquation, nullptr);
  EXPECT_EQ(ProgramVersion, "6.462");
  EXPECT_TRUE(ApplyStoredDefaults);
  EXPECT_EQ(MinMaxBestValue, BlankValue);
  EXPECT_EQ(PropertyPlotChoice, -1);
  EXPECT_EQ(UncertaintySettings.MeasuredVariables[1], -1);
  EXPECT_EQ(VarInfoDialogSize.Height, -1);
}

}  // namespace
}  // namespace voq
