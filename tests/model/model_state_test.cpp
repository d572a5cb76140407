// The data model's state as one record: the engine reset frees what the
// record owns and puts every member back by value, then makes what the start
// state has besides: one empty main program and the display fonts of the
// start preferences.
#include "model/model_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/external_routines.h"
#include "model/model_state_after_reset.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/font_factory.h"
#include "platform/host.h"
#include "session/engine.h"

namespace voq {
namespace {

TEST(ModelStateTest, EngineResetLeavesAFreshRecordWithOneEmptyMainProgram) {
  // Owned records of every kind the reset frees (the sanitizer build sees a
  // leak or a double free).
  ASSERT_NE(CreateProgramUnit(), nullptr);
  FunctionTable[1] = new TRoutineRecord();
  FunctionCount = 1;
  LocalFormatList.push_back(new TLocalVariableRecord());
  ExternalFunctionList = new TExternalFunctionRecord();
  ExternalFunctionCount = 1;
  RoutineLibraryDlls.push_back("PAIR.DLL");
  PendingArgumentLists = new TArgumentListRecord();
  PendingTextPieces = new TTextPiece{"x[1]", nullptr};
  // Plain members of every group.
  DviFileName = "/tmp/VOQ_DFLT.DVI";
  MaxVariables = 12;
  LetterDefaults[2].Digits = 7;
  DefaultScreenRect.Left = 5;
  EquationsCompiled = true;
  PendingUnits = {"kJ/kg", 3};
  CompiledEquationsClears = 4;
  DocumentSettings.AngleUnit = 1;
  StartupNoticeBlock[0] = 2;
  StoredDefaultsReserved.TextBlocks[1] = "kept";
  Preferences.DisplayFontSize = 5;
  StopCriteria.MaxIterations = 3;
  IntegrationSettings.UseRichardson = 1;
  CheckOnlyMode = true;
  DiagramUpdatingInputs = true;
  ScreenCharWidth = 99;
  AddWarning("a warning");
  ASSERT_FALSE(ModelState == TModelState{});

  ResetEngineState();

  ASSERT_EQ(ProgramUnitList.size(), 1u);
  ASSERT_NE(MainProgramUnit, nullptr);
  EXPECT_EQ(MainProgramUnit->VariableCount, 0);
  EXPECT_EQ(MainProgramUnit->FirstEquation, nullptr);
  // The whole record, members added later included.
  EXPECT_TRUE(ModelState == ModelStateAfterReset());
  EXPECT_EQ(FunctionTable[1], nullptr);
  EXPECT_TRUE(LocalFormatList.empty());
  EXPECT_EQ(ExternalFunctionList, nullptr);
  EXPECT_EQ(PendingTextPieces, nullptr);
  EXPECT_EQ(MaxVariables, kMaxVariablesPerUnit);
  EXPECT_EQ(StopCriteria.MaxIterations, TStopCriteriaRecord{}.MaxIterations);
  EXPECT_EQ(WarningLineCount(), 0u);
  EXPECT_FALSE(WarningsPending);
}

// The fonts of the record go back to the factory before the fresh record
// forgets their handles: however often the engine is reset, six live.
TEST(ModelStateTest, EngineResetsKeepSixDisplayFontsAlive) {
  auto* fonts = dynamic_cast<FixedMetricsFontFactory*>(&Fonts());
  ASSERT_NE(fonts, nullptr);
  const size_t before = fonts->LiveFonts();
  Preferences.DisplayFont = 3;
  CreateDisplayFonts();
  ResetEngineState();
  ResetEngineState();
  EXPECT_EQ(fonts->LiveFonts(), before);
  for (int k = 1; k <= kDisplayFontCount; ++k) EXPECT_NE(DisplayFonts[k].Screen, 0) << k;
  EXPECT_EQ(EditorFontName, DisplayFontFace(TPreferencesRecord{}.DisplayFont));
}

}  // namespace
}  // namespace voq
