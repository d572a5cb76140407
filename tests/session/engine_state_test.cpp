// Every folder's state record after a run and the engine reset: each one is
// a fresh record again, but for what the reset rebuilds on purpose (the
// program directory, the main program and fonts, the tables read from the
// data files, the language's catalogues). A member added to any record and
// left behind by its folder's reset fails here.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/program_flags.h"
#include "diagram/diagram_state.h"
#include "documents/documents_state.h"
#include "language/language_state.h"
#include "language/store_fixture.h"
#include "macros/macros_state.h"
#include "model/model_state.h"
#include "model/model_state_after_reset.h"
#include "model/store_state.h"
#include "output/output_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_solver.h"
#include "properties/properties_state.h"
#include "session/compile_driver.h"
#include "session/engine.h"
#include "session/session_state.h"
#include "solver/solver_state.h"
#include "tables/tables_state.h"
#include "units/units_state.h"

namespace voq {
namespace {

class EngineStateTest : public testing::LanguageStoreTest {
 protected:
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
};

TEST_F(EngineStateTest, EveryRecordIsFreshAfterARunAndTheReset) {
  const std::string startDirectory = ProgramDirectory;
  // A run that reaches every engine folder: a block solved by Newton's
  // method, a DUPLICATE loop, a unit conversion, a string, a property call.
  SetEquationsEditor(&editor);
  editor.SetText(
      "x^3 + y = 10\r\ny = 2*x\r\n"
      "DUPLICATE i = 1, 3\r\n  a[i] = i*x\r\nEND\r\n"
      "L = 3 * convert(ft, m)\r\n"
      "s$ = 'text'\r\n"
      "h = enthalpy(Air, T=300)");
  CompileEquations(false, false);
  ASSERT_EQ(CalcErrorCode, 0);
  ASSERT_TRUE(SolutionAvailable);
  // What the windows keep in the session's record, and the layers above the
  // session, which a run through the windows changes.
  SessionState.LenientCompile = true;
  SessionState.InsertArrayDialogState.Width = 300;
  SessionState.LastArrayName = "T";
  PlotsState.CurrentPlotNumber = 2;
  TablesState.NewTableColumnCount = 4;
  OutputState.PixelScaleX = 3;
  OutputState.PrintChoices[kPrintSolution] = 1;
  MacrosState.MacroLogPath = "/tmp/run.log";
  DiagramState.DiagramChoiceReplay = true;
  DocumentsState.TextbookFile = "book.txb";
  DocumentsState.PrintSetupCopies = 3;
  DocumentsState.LibraryHelpFiles = {"/lib/steam.htm"};
  SetEquationsEditor(nullptr);

  ResetEngineState();

  TCoreState core;
  core.ProgramDirectory = startDirectory;
  core.ActiveChildWindow = kEquationsWindow;
  EXPECT_TRUE(CoreState == core);
  EXPECT_TRUE(ModelState == ModelStateAfterReset());

  // The units and constants files, read again.
  TUnitsState units;
  units.UnitTableHead = UnitTableHead;
  units.UnitTableTail = UnitTableTail;
  units.ConstantsList = ConstantsList;
  units.DistributableUnitsBlock = UnitsState.DistributableUnitsBlock;
  EXPECT_NE(UnitTableHead, nullptr);
  EXPECT_TRUE(UnitsState == units);

  // The fluid catalogue built again, the solver services installed again, and
  // what the reset keeps on purpose: the count of changes to the kept states
  // and the Martin-Hou coefficient records (set aside for the comparison).
  {
    TPropertiesState properties;
    properties.SubstanceCatalog = SubstanceCatalog;
    properties.SubstanceCount = SubstanceCount;
    properties.MartinHouSolverServices = MartinHouSolverServices;
    properties.EosKeptStatesVersion = EosKeptStatesVersion;
    EXPECT_GT(SubstanceCount, 0);
    auto table = std::move(PropertiesState.MartinHouCoefTable);
    EXPECT_TRUE(PropertiesState == properties);
    PropertiesState.MartinHouCoefTable = std::move(table);
  }

  {
    TLanguageCatalogues catalogues;
    std::swap(catalogues, LanguageState.Catalogues);
    EXPECT_TRUE(LanguageState == TLanguageState{});
    std::swap(catalogues, LanguageState.Catalogues);
  }

  EXPECT_TRUE(SolverState == TSolverState{});
  EXPECT_TRUE(SessionState == TSessionState{});
  EXPECT_TRUE(PlotsState == TPlotsState{});
  EXPECT_TRUE(TablesState == TTablesState{});
  EXPECT_TRUE(OutputState == TOutputState{});
  EXPECT_TRUE(MacrosState == TMacrosState{});
  EXPECT_TRUE(DiagramState == TDiagramState{});
  EXPECT_TRUE(DocumentsState == TDocumentsState{});
}

}  // namespace
}  // namespace voq
