#pragma once
// The engine state test's rows (engine_state_test.cpp), one for each
// folder's record: the setters that change every member no road reaches,
// the comparison with a fresh engine (engine_state_capture.h) and values a
// fresh record has, known by hand.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/file_replace.h"
#include "core/program_flags.h"
#include "diagram/diagram_content.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "documents/distributable_file.h"
#include "documents/documents_state.h"
#include "documents/user_libraries.h"
#include "engine_state_capture.h"
#include "engine_state_members.h"
#include "language/conditionals.h"
#include "language/duplicate_loops.h"
#include "language/function_catalog.h"
#include "language/language_state.h"
#include "language/routine_reader.h"
#include "language/store_fixture.h"
#include "record_members.h"
#include "macros/macro_host.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_window.h"
#include "macros/macros_state.h"
#include "macros/word_processor.h"
#include "model/display_fonts.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "output/debug_listing.h"
#include "output/equation_typesetter.h"
#include "output/format_box.h"
#include "output/formatted_offsets.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "output/print_run.h"
#include "output/residual_listing.h"
#include "output/solution_format.h"
#include "output/solution_listing.h"
#include "output/var_info.h"
#include "platform/font_factory.h"
#include "platform/foreign_buffer.h"
#include "platform/foreign_calls.h"
#include "platform/host.h"
#include "platform/platform_state.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_plot_lines_types.h"
#include "properties/martin_hou_solver.h"
#include "properties/properties_state.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/engine.h"
#include "session/session_state.h"
#include "solver/evaluator.h"
#include "solver/numeric_opcodes.h"
#include "solver/progress.h"
#include "solver/solver_state.h"
#include "tables/tables_state.h"
#include "units/unit_conversion_info.h"
#include "units/unit_table.h"
#include "units/units_state.h"
#include "view3d/view3d_state.h"

namespace voq {
namespace engine_state_rows {

using namespace testing;
using namespace engine_state_members;

// ---- Each record: its setters and its comparison --------------------------------

struct TRecordRow {
  const char* Name;
  // Changes every member the row reaches, to a value no reset leaves.
  void (*Dirty)(TFreshEngine& fresh);
  // The record equals the fresh one: default members by value, what the
  // reset keeps or builds again by content.
  bool (*Fresh)(const TFreshEngine& fresh);
  // Values a fresh record has, known independently of the record's
  // defaults (hand-checked start values).
  void (*Spot)();
  // The folder's own reset, and the record as that reset leaves it run
  // alone, with no document reset and no other folder's reset before it:
  // what the other folders' installs put into its seams is not there yet.
  void (*Reset)();
  bool (*Alone)(const TFreshEngine& fresh);
  // The record's members, counted from its type; those the roads must
  // leave changed; those only the setters change.
  size_t Members;
  const std::vector<TMember>* Reached;
  const std::vector<TMember>* SetOnly;
};

inline void DirtyCore(TFreshEngine& fresh) {
  CoreState.CalcErrorCode = 58;
  SetMessageArg(2, "x");
  CoreState.MessageText = "Warning";
  CoreState.MessageHelpContext = 12;
  CoreState.CalcErrorStart = 3;
  CoreState.CalcErrorEnd = 9;
  CoreState.AbortRequested = true;
  CoreState.WarningEquation = reinterpret_cast<TEquationRecord*>(&CoreState);
  CoreState.DiagramInputStatement = true;
  CoreState.LastAbortPollTicks = 5;
  CoreState.AbortPollCountdown = 7;
  CoreState.DeadlinePollCountdown = 5;
  CoreState.BusyCursorSwitchTicks = 6;
  CoreState.BusyCursorAlternate = true;
  CoreState.LastBeepTicks = 8;
  CoreState.ShownAlertCount = 2;
  CoreState.LastAlertText = "Stop";
  CoreState.LastAlertKind = 3;
  CoreState.RunningCommand = TRunningCommand{TCommandLimits{1E-9L, 5},
                                            TSolveOptions{1E-9L, 1E-9L, 250, std::chrono::steady_clock::now()}};
  CoreState.DeadlineReached = true;
  CoreState.SignificantDigits = 9;
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleFixed, 2};
  CoreState.DecimalSeparator = ',';
  CoreState.SavedDecimalSeparator = ',';
  CoreState.ArgumentSeparator = ';';
  CoreState.StatementSeparator = ':';
  CoreState.ActiveChildWindow = kPlotWindow;
  CoreState.LoadingLibrary = true;
  CoreState.DistributableMode = true;
  CoreState.PlayingMacroFile = true;
  CoreState.DdeCommandActive = true;
  CoreState.MacroPlayingFromWindow = true;
  CoreState.CalculationScopeOpen = true;
  CoreState.SolveFromDiagram = true;
  CoreState.HiddenMode = true;
  CoreState.ShowWarningMessages = false;
  CoreState.ProgramDirectory = "/opt/elsewhere";
  // The program's folder the front end set at the start, which every reset
  // puts back: a folder whose "data" leads to the data the tests read, so
  // the reset reads the same files through it.
  const std::filesystem::path start = std::filesystem::path(::testing::TempDir()) / "voq_engine_state_start";
  std::error_code ec;
  std::filesystem::create_directories(start, ec);
  if (!std::filesystem::exists(start / "data", ec)) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::create_directory_symlink(program.parent_path() / "data", start / "data", ec);
  }
  SessionState.Seams.StartProgramDirectory = start.string();
  fresh.StartProgramDirectoryKept = start.string();
  fresh.SessionSeamsKept.StartProgramDirectory = start.string();
  CoreState.SearchPathList = {"/data"};
  // A test's full disk, which no reset may leave behind.
  SetFileWriteLimit(0);
  CoreState.StringConstants.push_back("'steam'");
  // A caller's reader of equation ranges in place of the model's; a lock of
  // a single copy taken at the start, which the reset keeps.
  CoreState.Seams.EquationRange = [](const TEquationRecord*) { return EquationTextRange{}; };
  CoreState.HeldCopyLocks.push_back({-1, "/tmp/voq.lock", false});
  fresh.CopyLocksKept = CoreState.HeldCopyLocks;
}
inline bool FreshCore(const TFreshEngine& f) {
  // The reset keeps the program's directory and its document reset makes
  // the Equations window the active one.
  TCoreState expected;
  expected.ProgramDirectory = f.StartProgramDirectoryKept;
  expected.ActiveChildWindow = kEquationsWindow;
  expected.Seams = f.Core.Seams;
  expected.HeldCopyLocks = f.CopyLocksKept;
  return CoreState == expected;
}
inline void SpotCore() {
  // The writers take bytes again.
  EXPECT_EQ(ReplaceFileBytes(::testing::TempDir() + "voq_engine_state_written", "written"), 0);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(CoreState.DecimalSeparator, '.');
  EXPECT_EQ(CoreState.ArgumentSeparator, ',');
  EXPECT_EQ(CoreState.StatementSeparator, ';');
  EXPECT_EQ(CoreState.SignificantDigits, 4);
  EXPECT_TRUE(CoreState.ShowWarningMessages);
  EXPECT_EQ(CoreState.StringConstants, std::vector<std::string>{"??"});
}

inline void DirtyModel(TFreshEngine&) {
  // A caller's lookup tables in place of the tables' (never read here).
  ModelState.Seams.LookupTables = reinterpret_cast<LookupTableAccess*>(&ModelState);
  // Owned records of every kind the reset frees (the sanitizer build sees a
  // leak or a double free). They go in beside what the roads left, never
  // over it: an overwritten list head would be this test's own leak.
  CreateProgramUnit();
  ModelState.CurrentProgramUnit = ModelState.ProgramUnitList.back();
  // The table of module names, as a MODULE header's look-up makes it.
  ModelState.ProgramUnitNameSlots.assign(16, 0);
  ModelState.ProgramUnitNameCount = 1;
  ModelState.MainProgramUnit->Name = "Changed";
  ModelState.MainProgramUnit->SavedGuesses = {1, 2};
  ModelState.MainProgramUnit->CallTexts = {"F(1)"};
  ModelState.FunctionTable[ModelState.FunctionCount + 1] = new TRoutineRecord();
  ++ModelState.FunctionCount;
  ModelState.LocalFormatList.push_back(new TLocalVariableRecord());
  {
    auto* record = new TExternalFunctionRecord();
    record->Next = ModelState.ExternalFunctionList;
    ModelState.ExternalFunctionList = record;
  }
  ModelState.ExternalFunctionCount = 1;
  ModelState.ExternalProcedureCount = 2;
  ModelState.RoutineLibraryDlls.push_back("PAIR.DLL");
  {
    auto* record = new TArgumentListRecord();
    record->Next = ModelState.PendingArgumentLists;
    ModelState.PendingArgumentLists = record;
  }
  ModelState.PendingTextPieces = new TTextPiece{"x[1]", ModelState.PendingTextPieces};
  {
    auto* record = new TEquationRecord();
    record->Next = ModelState.ReusableEquations;
    ModelState.ReusableEquations = record;
  }
  {
    auto* record = new TExternalProcedureRecord();
    record->Next = ModelState.ExternalProcedureList;
    ModelState.ExternalProcedureList = record;
  }
  // A printer font a print job made, whose handle the record forgets.
  ModelState.DisplayFonts[1].Printer = 5;
  // Cursors of a compile or a solve in progress (never dereferenced here).
  ModelState.CurrentEquation = reinterpret_cast<TEquationRecord*>(&ModelState);
  ModelState.LastSubstanceObject = reinterpret_cast<TSubstanceBase*>(&ModelState);
  ModelState.ShuttingDown = true;
  // Plain members of every group.
  ModelState.DviFileName = "/tmp/VOQ_DFLT.DVI";
  ModelState.MaxVariables = 12;
  ModelState.LetterDefaults[2].Digits = 7;
  ModelState.StoredLetterDefaults[3].Digits = 6;
  ModelState.TrialCompile = true;
  ModelState.DefaultScreenRect.Left = 5;
  ModelState.EquationsCompiled = true;
  ModelState.SolutionAvailable = true;
  ModelState.CompileWithoutSolving = true;
  ModelState.MainStatementSeen = true;
  ModelState.ModuleNesting = 2;
  ModelState.ReadingIncludedText = true;
  ModelState.CompilingFunctionIndex = 3;
  ModelState.SourceShift = 4;
  ModelState.PendingUnits = {"kJ/kg", 3};
  ModelState.CompiledEquationsClears = 4;
  ModelState.DocumentSettings.AngleUnit = 1;
  ModelState.StoredDocumentSettings.AngleUnit = 1;
  ModelState.DefaultsWritable = 1;
  ModelState.StartupNoticeBlock[0] = 2;
  ModelState.StoredDefaultsReserved.TextBlocks[1] = "kept";
  ModelState.Preferences.DisplayFontSize = 5;
  ModelState.StoredPreferences.DisplayFontSize = 5;
  ModelState.StopCriteria.MaxIterations = 3;
  ModelState.StoredStopCriteria.MaxIterations = 4;
  ModelState.IntegrationSettings.UseRichardson = 1;
  ModelState.RunStartTicks = 5;
  ModelState.SolveStartTicks = 6;
  ModelState.SolutionStarted = true;
  ModelState.MinMaxMode = true;
  ModelState.UncertaintyMode = true;
  ModelState.UncertaintyTableMode = true;
  ModelState.CompileStartTicks = 7;
  ModelState.CompileEndTicks = 8;
  ModelState.CheckOnlyMode = true;
  ModelState.UseDiagramInput = true;
  ModelState.DiagramUpdatingInputs = true;
  ModelState.EditorFontName = "Changed";
  ModelState.EditorFontPoints = 99;
  ModelState.ScreenCharWidth = 99;
  ModelState.ScreenLineHeight = 98;
  AddWarning("a warning");
}
// No printer font's handle is left (ComparableModel sets every font aside).
inline bool NoPrinterFonts() {
  for (const TDisplayFontPair& pair : ModelState.DisplayFonts) {
    if (pair.Printer != 0) return false;
  }
  return true;
}
inline bool FreshModel(const TFreshEngine& f) {
  return ComparableModel() == f.Model && ProgramUnitsContent() == f.ProgramUnits && FontsMade() == f.FontsMade &&
         NoPrinterFonts() && ModelState.MainProgramUnit != nullptr &&
         ModelState.MainProgramUnit == ModelState.ProgramUnitList[0] &&
         ModelState.CurrentProgramUnit == ModelState.MainProgramUnit;
}
inline void SpotModel() {
  EXPECT_EQ(ModelState.FunctionTable[1], nullptr);
  EXPECT_TRUE(ModelState.LocalFormatList.empty());
  EXPECT_EQ(ModelState.ExternalFunctionList, nullptr);
  EXPECT_EQ(ModelState.PendingTextPieces, nullptr);
  EXPECT_FALSE(ModelState.WarningsPending);
  EXPECT_EQ(ModelState.MaxVariables, kMaxVariablesPerUnit);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 250);
  EXPECT_EQ(WarningLineCount(), 0u);
}

inline void DirtyUnits(TFreshEngine& f) {
  // A caller's units labels in place of the property library's.
  UnitsState.Seams.UnitsLabel = [](int32_t) { return std::string("x"); };
  // A distributable program's unit block: the shipped table packed behind a
  // program's bytes, which every later reset reads the table from.
  const std::string program = ::testing::TempDir() + "voq_engine_state_program";
  {
    const std::vector<uint8_t> block = PackUnitBlock();
    std::ofstream out(program, std::ios::binary);
    out << "PROGRAM";
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
  }
  UnitsState.DistributableUnitsBlock = {program, 7};
  f.UnitsBlock = UnitsState.DistributableUnitsBlock;
  // A definition of its own at the end of the list, then the lookups' flags.
  auto* extra = new TUnitDefinitionRecord{"zz", 2, {}, "Extra", "ZZ", nullptr, UnitsState.UnitTableTail};
  UnitsState.UnitTableTail->Next = extra;
  UnitsState.UnitTableTail = extra;
  UnitsState.UnitTableHead->Name = "changed";
  UnitsState.UnitSearchFromEnd = true;
  UnitsState.ConstantsList.pop_back();
  UnitsState.LastDimensionIndex = 4;
}
inline bool FreshUnits(const TFreshEngine& f) {
  TUnitsState expected = f.Units;
  expected.DistributableUnitsBlock = f.UnitsBlock;
  return ComparableUnits() == expected && UnitTableContent() == f.UnitTable;
}

inline void DirtyProperties(TFreshEngine& f) {
  PropertiesState.IdealGasBracket.bisecting = true;
  PropertiesState.MartinHouRecordsAllocated = 4;
  PropertiesState.MartinHouSearch.Mismatch.given = 2.5;
  PropertiesState.LastIdealGasObject = reinterpret_cast<TSubstanceBase*>(&PropertiesState);
  PropertiesState.LastPlaceholderObject = reinterpret_cast<TSubstanceBase*>(&PropertiesState);
  PropertiesState.UnitConversionEnabled = true;
  PropertiesState.SubstanceCatalog[1].RefEnthalpyOffset = 5;
  PropertiesState.SubstanceCatalog[2].ModelData = std::make_shared<int>(1);
  PropertiesState.SubstanceCount -= 1;
  PropertiesState.FluidDescriptions.push_back("user fluid");
  PropertiesState.ReferenceStateList.push_back({"R134A", 2});
  PropertiesState.AdditionalLibraryFolder = "/lib";
  PropertiesState.EosStateCache[1] = 300;
  PropertiesState.EosSolveCount = 3;
  PropertiesState.EosStateReuse = true;
  PropertiesState.EosStateReuseCount = 4;
  PropertiesState.EosKeptStatesVersion += 1000;
  f.EosKeptStatesVersion = PropertiesState.EosKeptStatesVersion;
  PropertiesState.EosCallRepeatsAsIs = true;
  PropertiesState.EosPairNewton = false;
  PropertiesState.SteamStateBlock[1] = 400;
  PropertiesState.SteamKeptSatStates[0].T = 1;
  PropertiesState.SteamKeptSatNext = 1;
  PropertiesState.SteamKeptOwnSaturations[0].P = 1;
  PropertiesState.SteamKeptOwnNext = 1;
  PropertiesState.SteamKeptSaturationBounds[0].P = 1;
  PropertiesState.SteamKeptBoundsNext = 1;
  // A Martin-Hou fluid in use, its records kept by the reset where they
  // are; then the current fluid and state changed.
  MartinHouCoefRecord* record = LoadMartinHouCoefficients(9);
  ASSERT_NE(record, nullptr);
  SetMartinHouCurrentFluid(9, *record);
  f.MartinHouKept = MartinHouRecords();
  PropertiesState.MartinHouFluidNumber = 3;
  PropertiesState.MartinHouCurrentFluid[0] = 1;
  PropertiesState.MartinHouState.T = 500;
  PropertiesState.MartinHouState.x = 100;
  PropertiesState.MoistAirResolved.T = 300;
  PropertiesState.MoistAirResolved.knownT = true;
  PropertiesState.SubstanceCatalog[28].ReferenceState = 2;
  PropertiesState.PropertyStateVector[1] = 1;
  PropertiesState.MartinHouLastFluid = -99;
  PropertiesState.MartinHouPairSolveCount = 5;
  PropertiesState.MartinHouSolverServices = TMartinHouSolverServices{};
  PropertiesState.MartinHouPlotState = nullptr;
  PropertiesState.PropertyLibraryDirectory = "/elsewhere/";
  PropertiesState.PropertyLibraryFileName = "OTHER.DLL";
  // What the library installs into the units and the model, taken out: its
  // reset installs them again, whichever reset ran before it.
  UnitsState.Seams.UnitsLabel = nullptr;
  ModelState.Seams.StateCaches = nullptr;
}
inline bool FreshProperties(const TFreshEngine& f) {
  // The reset keeps the Martin-Hou coefficient records where they are (set
  // aside for the comparison) and keeps counting the changes to the kept
  // states.
  if (PropertiesState.EosKeptStatesVersion < f.EosKeptStatesVersion) return false;
  if (!f.MartinHouKept.empty() && MartinHouRecords() != f.MartinHouKept) return false;
  if (CatalogueContent() != f.Catalogue) return false;
  TPropertiesState expected;
  expected.SubstanceCatalog = PropertiesState.SubstanceCatalog;
  expected.SubstanceCount = f.SubstanceCount;
  expected.MartinHouSolverServices = f.MartinHouSolverServices;
  expected.MartinHouPlotState = f.MartinHouPlotState;
  expected.EosKeptStatesVersion = PropertiesState.EosKeptStatesVersion;
  auto table = std::move(PropertiesState.MartinHouCoefTable);
  const bool fresh = PropertiesState == expected;
  PropertiesState.MartinHouCoefTable = std::move(table);
  return fresh;
}

inline void SpotProperties() {
  EXPECT_EQ(PropertiesState.MartinHouFluidNumber, 0);
  EXPECT_EQ(PropertiesState.MartinHouCurrentFluid[kMhTc], 0.0);
  EXPECT_EQ(PropertiesState.MartinHouState.T, 0.0L);
  EXPECT_EQ(PropertiesState.MartinHouState.x, 0.0L);
}

inline void DirtyLanguage(TFreshEngine&) {
  // The substance constant a property call just found, and the last CALL
  // of an external procedure.
  LanguageState.PropertyNameConstant = 3;
  LanguageState.ExternalProcedureEntry.Name = "PAIR";
  // Owned records of every kind the reset releases (the sanitizer build sees
  // a leak, a double free or an unclosed file).
  LanguageState.IfBlockStack = new TIfBlockNode{1, 0, new TIfBlockNode{2, 1, nullptr}};
  LanguageState.DuplicateOutermost = new TDuplicateLoopRecord();
  LanguageState.DuplicateOutermost->Inner = new TDuplicateLoopRecord();
  LanguageState.DuplicateOutermost->Inner->Outer = LanguageState.DuplicateOutermost;
  LanguageState.DuplicateCurrent = LanguageState.DuplicateOutermost->Inner;
  LanguageState.ImportSource.file = std::tmpfile();
  LanguageState.ImportSource.active = true;
  // Plain members of every group, and the catalogues.
  LanguageState.EquationTextBuffer = "x = 1\r\n";
  LanguageState.EquationTextLength = 7;
  LanguageState.EquationLineStarts = {0, 7};
  LanguageState.EquationLineNo = 2;
  LanguageState.PendingStatements.push_back("y = 2");
  LanguageState.CommentKind = 2;
  LanguageState.CommentRecordList.push_back({3, 9, 1, 0, 77, 0, 0, 0});
  LanguageState.KeptCommentRecordList.push_back({3, 9, 1, 0, 77, 0, 0, 0});
  LanguageState.TextReader.restOfLine = "z = 3";
  LanguageState.RecompileRequested = true;
  LanguageState.IntegralTableDirective = "$INTEGRALTABLE t";
  LanguageState.PolarAngleChar = '@';
  LanguageState.ComplexLetter = 'j';
  LanguageState.StringLiteralStack.push_back("'a'");
  LanguageState.PropertyCallRewrite = "h(Air)";
  LanguageState.StringOutputAssignment = true;
  LanguageState.CurrentStatementPosition = {4, 1, 9};
  LanguageState.RangeInFunctionArguments = true;
  LanguageState.RangeInCallArguments = true;
  LanguageState.FreshCompileCount = 12;
  LanguageState.ExportDirectives.push_back("$EXPORT a.csv x");
  LanguageState.SaveLookupDirectives.push_back({"t.lkt", 1});
  LanguageState.FirstRun = 0;
  LanguageState.IfBlockCounter = 3;
  LanguageState.RepeatStack.push_back(32001);
  LanguageState.RepeatCounter = 2;
  LanguageState.InternalLabels = true;
  LanguageState.PendingIfHasElse = true;
  LanguageState.RepeatLabelPending = true;
  LanguageState.InternalLabelsBeforeRepeat = true;
  LanguageState.DuplicateInnerClosed = 1;
  LanguageState.UnbalancedUnit = ModelState.MainProgramUnit;
  LanguageState.BodyReuseOpen = true;
  LanguageState.LastHeaderNew = true;
  // A statement half-read: comment scanning, the operator stack, the IF
  // waiting for its branches, a routine header (never dereferenced here).
  LanguageState.CommentScan.commentDepth = 1;
  LanguageState.CompileOperatorStack.push_back('+');
  LanguageState.PendingIfNode = reinterpret_cast<TBranchPair*>(&LanguageState);
  LanguageState.SavedReusableEquations = reinterpret_cast<TEquationRecord*>(&LanguageState);
  LanguageState.ProcedureHeaderText = &LanguageState.PropertyCallRewrite;
  LanguageState.CommentStrip.active = true;
  LanguageState.CommentMeasuringOnly = true;
  // A recorder of generated statements installed by a caller (never
  // written to here), and those statements left uncompiled.
  LanguageState.Seams.GeneratedRecorder = &LanguageState.StringLiteralStack;
  LanguageState.Seams.CompileGenerated = false;
  LanguageState.Catalogues.BuiltinFunctionTable[1]->HelpContext = -5;
  LanguageState.Catalogues.LetterSet = "ABC";
}
inline bool FreshLanguage(const TFreshEngine& f) {
  // The catalogues by content; the seams hold what the installs put back,
  // compared with the fresh engine's by what the hooks point at.
  TLanguageCatalogues catalogues;
  std::swap(catalogues, LanguageState.Catalogues);
  const TLanguageSeams seams = std::exchange(LanguageState.Seams, TLanguageSeams{});
  const bool fresh = LanguageState == TLanguageState{};
  std::swap(catalogues, LanguageState.Catalogues);
  LanguageState.Seams = seams;
  // The built-in function catalogue the reset makes anew is installed in
  // the seams: the seam must point at the new one, wherever it lies.
  TLanguageSeams expectedSeams = f.LanguageSeams;
  if (f.LanguageSeams.BuiltinFunctions != nullptr) {
    expectedSeams.BuiltinFunctions = LanguageState.Catalogues.BuiltinCatalog.get();
  }
  return fresh && CataloguesContent() == f.LanguageCatalogues && seams == expectedSeams;
}
inline void SpotLanguage() {
  EXPECT_EQ(LanguageState.FirstRun, 1);
  EXPECT_GT(FindBuiltinFunctionRow("SIN"), 0);
  EXPECT_FALSE(LanguageState.Catalogues.TokenSeparators.empty());
  EXPECT_EQ(LanguageState.PolarAngleChar, '<');
  EXPECT_NE(LanguageState.Catalogues.PropertyFunctionTable[kPropertyFunctionCount], nullptr);
  EXPECT_EQ(LanguageState.Catalogues.ScannerCharClasses.BuiltForDecimal, CoreState.DecimalSeparator);
}

inline void DirtySolver(TFreshEngine&) {
  SolverState.Converged = 1;
  SolverState.FactorBlockNumber = 4;
  SolverState.LastPivotMagnitude = 1e-9;
  SolverState.CurrentRun = 7;
  SolverState.UnitSettingsUsed = 1;
  SolverState.ProgressDlg = reinterpret_cast<TProgressDlg*>(&SolverState);
  SolverState.KeepBlockLuMemories = true;
  SolverState.BlockFactorisations = 9;
  SolverState.BlockJacobians = 11;
  SolverState.BlockLuMemories.emplace_back();
  // A subprogram's solve inside an evaluation, caught half-way (its step
  // vector and pivots are its own, never dereferenced here).
  SolverState.RoutineNesting = 2;
  SolverState.UnitNesting = 1;
  SolverState.FullPrecisionUnits = 1;
  SolverState.StepVector = reinterpret_cast<Extended*>(&SolverState);
  SolverState.BlockLuMemory = reinterpret_cast<SparseLuMemory*>(&SolverState);
  // An evaluation carrying its terms, caught half-way.
  SolverState.TermCarry.Routines = true;
  // An integration caught half-way (the unit is never dereferenced here).
  SolverState.FeedingTraces.Integrating.push_back(reinterpret_cast<const TProgramUnitRecord*>(&SolverState));
  // A caller's evaluation environment (never read here).
  SolverState.Seams.Environment = reinterpret_cast<const EvaluationEnvironment*>(&SolverState);
}
inline bool FreshSolver(const TFreshEngine& f) {
  TSolverState expected;
  expected.Seams = f.SolverSeams;
  return SolverState == expected;
}
inline void SpotSolver() {
  EXPECT_EQ(SolverState.CurrentRun, 0);
  EXPECT_EQ(SolverState.ProgressDlg, nullptr);
}

inline void DirtySession(TFreshEngine& fresh) {
  // A front end's Uncertainty dialog (kept by the reset; never shown here)
  // and a read caught half-way.
  SessionState.Seams.UncertaintyDialog = reinterpret_cast<UncertaintyDialogView*>(&SessionState);
  fresh.SessionSeamsKept = SessionState.Seams;
  SessionState.ReadPass.stopReading = true;
  SessionState.CheckOnlyStarted = true;
  SessionState.DiagramRefreshCompile = true;
  MarkDocumentChanged();
  SessionState.LenientCompile = true;
  SessionState.SolveOrderCounter = 7;
  SessionState.DebugProgramUnit = ModelState.MainProgramUnit;
  SessionState.IncludedFiles.push_back({"$Include pump.lib", 3});
  SessionState.LastCompileCounts = {12, 4};
  SessionState.DegreesOfFreedom = 2;
  SessionState.VarInfoDialogSize = {480, 640};
  SessionState.MinMaxSetup.Maximise = 1;
  SessionState.MinMaxSetup.IndependentVariables[1] = 5;
  SessionState.MinMaxListOptions = {0, 1};
  SessionState.MinMaxBestValue = 3.5L;
  SessionState.MinMaxSign = -1;
  SessionState.MinMaxCallCount = 40;
  SessionState.MinMaxBestPoint[1] = 2;
  SessionState.UncertaintySettings.MeasuredVariables[1] = 4;
  SessionState.UncertaintySettings.PartialDerivatives[1] = 0.25L;
  SessionState.ProgramVersion = "0.1";
  SessionState.ApplyStoredDefaults = false;
  SessionState.CurveFitSettings.FitType = 5;
  SessionState.CurveFitSettings.EquationText = "a + b*x";
  // Owned by the settings: the reset must free it (the sanitizer build
  // reports it otherwise).
  SessionState.CurveFitSettings.FitEquation = new TEquationRecord();
  SessionState.DebugWindowRect.Width = 900;
  SessionState.ContourPlotChoices.Resolution = 60;
  SessionState.PropertyPlotQualityLines = 0;
  SessionState.PropertyPlotChoice = 3;
  SessionState.PropertyPlotKind = 2;
  SessionState.PropertyPlotLineTexts[10] = "100 [kPa]";
  SessionState.PropertyPlotLineChecks[10] = true;
  SessionState.PrintSelection[100] = true;
  SessionState.InsertArrayDialogState = {10, 20, 300, 200};
  SessionState.LastArrayName = "T";
}
inline bool FreshSession(const TFreshEngine& f) {
  // The seams are the front end's and the tables' wiring: the reset keeps
  // them.
  TSessionState expected;
  expected.Seams = f.SessionSeamsKept;
  return SessionState == expected && SessionState.CurveFitSettings.FitEquation == nullptr;
}
inline void SpotSession() {
  EXPECT_EQ(SessionState.CurveFitSettings.FitEquation, nullptr);
  EXPECT_EQ(SessionState.ProgramVersion, "6.462");
  EXPECT_TRUE(SessionState.ApplyStoredDefaults);
  EXPECT_EQ(SessionState.MinMaxBestValue, BlankValue);
  EXPECT_EQ(SessionState.PropertyPlotChoice, -1);
  EXPECT_EQ(SessionState.UncertaintySettings.MeasuredVariables[1], -1);
  EXPECT_EQ(SessionState.VarInfoDialogSize.Height, -1);
}

inline void DirtyPlots(TFreshEngine&) {
  // A Diagram window's links (never followed here).
  PlotsState.Seams.DiagramLinks = reinterpret_cast<DiagramPlotLinks*>(&PlotsState);
  CreateMPRPtr();
  CreateMPRPtr();
  ShowPlot(2);
  PlotsState.PlotWorkingCopy.HitTextIndex = 3;
  PlotsState.CurrentPlotNumber = 2;
  PlotsState.PlotTextClipboard.emplace(2);
  PlotsState.PlotObjectClipboard.emplace(1);
  PlotsState.PlotDrawScale = 6;
  PlotsState.PlotTabStripHeight = 24;
  PlotsState.LastSelectedKind = 2;
  PlotsState.AlignTags = {1, 3};
}
inline bool FreshPlots(const TFreshEngine& f) {
  TPlotsState expected;
  expected.Seams = f.PlotsSeams;
  return PlotsState == expected;
}
inline void SpotPlots() {
  EXPECT_TRUE(PlotsState.PlotList.empty());
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 0);
  EXPECT_FALSE(PlotsState.PlotTextClipboard.has_value());
  EXPECT_FALSE(PlotsState.PlotObjectClipboard.has_value());
  EXPECT_EQ(PlotsState.PlotDrawScale, 1);
  EXPECT_EQ(PlotsState.PlotTabStripHeight, 0);
}

inline void DirtyTables(TFreshEngine& f) {
  // A caller's table-run hooks (never called here); the front end's windows
  // and a column-move hook, which the reset keeps.
  TablesState.Seams.RunHooks = reinterpret_cast<TableRunHooks*>(&TablesState);
  TablesState.Seams.ArraysWindow = reinterpret_cast<ArraysTableWindow*>(&TablesState);
  TablesState.Seams.SaveTableResults = reinterpret_cast<SaveTableResultsDialog*>(&TablesState);
  TablesState.Seams.ColumnMove = [](int32_t, const std::vector<std::pair<int32_t, int32_t>>&) {};
  f.TablesSeamsKept.ArraysWindow = TablesState.Seams.ArraysWindow;
  f.TablesSeamsKept.SaveTableResults = TablesState.Seams.SaveTableResults;
  f.TablesSeamsKept.ColumnMove = TablesState.Seams.ColumnMove;
  // Tables the roads made are kept for the reset to free.
  if (TablesState.TableLists[1] == nullptr)
    TablesState.TableLists[1] = std::make_unique<std::vector<std::unique_ptr<TTableHeaderRecord>>>();
  TablesState.NewTableKind = 2;
  TablesState.TableRowCounts[1] = 5;
  TablesState.TableColumnCounts[1] = 3;
  TablesState.ParametricColumnOrder = {2, 1};
  TablesState.NewTableColumnCount = 4;
  TablesState.LastRun = 9;
  TablesState.TableRunOffset = 3;
  TablesState.DefaultColumnFormat = TDisplayFormat{kStyleFixed, 2};
  TablesState.MacroRecording = true;
  TablesState.MacroText = "Solve";
  TablesState.UpdateGuesses = true;
  TablesState.StopOnWarning = true;
  TablesState.TableCompileFailed = true;
  TablesState.NextLookupFileId = 4;
  TablesState.WarnedRunsText = "2";
  TablesState.ConstrainedRunsText = "3";
  TablesState.TableBlockAllocationBudget = 5;
}
inline bool FreshTables(const TFreshEngine& f) {
  TTablesState expected;
  expected.Seams = f.TablesSeamsKept;
  return TablesState == expected;
}
inline void SpotTables() {
  EXPECT_EQ(TablesState.NewTableColumnCount, 0);
  EXPECT_TRUE(TablesState.ParametricColumnOrder.empty());
  EXPECT_EQ(TablesState.TableRowCounts[1], -10);
}

inline void DirtyOutput(TFreshEngine& f) {
  // A fixed date in the page headers in place of the clock's; the front
  // end's print devices (never used here) and distributable file's text,
  // which the reset keeps.
  OutputState.Seams.DateText = [] { return std::string("1 May 2026"); };
  OutputState.Seams.Devices = reinterpret_cast<PrintDevices*>(&OutputState);
  OutputState.Seams.DistributableFileText = [] { return std::string("run.exe"); };
  f.OutputSeamsKept.Devices = OutputState.Seams.Devices;
  f.OutputSeamsKept.DistributableFileText = OutputState.Seams.DistributableFileText;
  OutputState.PrinterDpi = 600;
  OutputState.PixelScaleX = 4;
  OutputState.PixelScaleY = 4;
  OutputState.LineStep = 40;
  OutputState.PrintState.CurrentLine = 12;
  OutputState.PrintState.JobTitle = "PUMP";
  OutputState.PrintPageState = kPageStateCancel;
  OutputState.Printing = true;
  OutputState.PrinterDpiCopy = 600;
  OutputState.PrintCharWidth = 9;
  OutputState.PrintLineHeight = 50;
  OutputState.PrintTextHeight = 40;
  OutputState.PrintLeftMargin = 30;
  OutputState.PrintRightMargin = 20;
  OutputState.PrintPageRange = "2-3";
  OutputState.PrintAllPages = false;
  OutputState.PrintPageSelected = false;
  OutputState.PrintChoices[kPrintEquations] = 1;
  OutputState.VarInfoRestricted = true;
  OutputState.VarInfoFromEquations = true;
  OutputState.IfDepth = 2;
  OutputState.PendingElseLabel = 30001;
  OutputState.PendingUntilLabel = 30002;
  OutputState.FormattedOffsets[12] = {3, 4};
  OutputState.FormattedHeaderOffsets[{kRoutineHeaderLine, "F"}] = {60, 90};
  SolutionState().SelectedTab = 1;
  SolutionState().Tabs.push_back({"Main", 0});
  FormatUndoList().push_back(UndoFormatRecord{});
  ResidualState().FoundLine = 7;
  DebugState().Mode = 1;
}
inline bool FreshOutput(const TFreshEngine& f) {
  TOutputState expected;
  expected.Seams = f.OutputSeamsKept;
  return OutputState == expected;
}
inline void SpotOutput() {
  // The names the program uses still read the record.
  EXPECT_EQ(OutputState.PrinterDpi, 300);
  EXPECT_EQ(OutputState.LineStep, 13);
  EXPECT_TRUE(OutputState.PrintAllPages);
  EXPECT_EQ(OutputState.PrintChoices, FreshPrintChoices());
  EXPECT_TRUE(OutputState.FormattedOffsets.empty());
  EXPECT_EQ(SolutionState().SelectedTab, -1);
  EXPECT_TRUE(FormatUndoList().empty());
  OutputState.PrinterDpi = 150;
  EXPECT_EQ(OutputState.PrinterDpi, 150);
  OutputState.PrinterDpi = 300;
}

// A word processor that does nothing.
class TIdleWord : public WordProcessor {
 public:
  void FileNew() override {}
  bool FileOpen(const std::string&) override { return true; }
  void EditPaste() override {}
  void PasteSpecial(int32_t) override {}
  void Insert(const std::string&) override {}
  bool FileSaveAs(const std::string&) override { return true; }
  void SetVisible(bool) override {}
  bool Quit() override { return true; }
};

inline void DirtyMacros(TFreshEngine& f) {
  // A front end's macro host (never called here), and the engine's own host
  // and print windows as a run leaves them.
  MacrosState.Seams.Host = reinterpret_cast<MacroHost*>(&MacrosState);
  MacrosState.EngineHost.FileName = "run.voq";
  MacrosState.EngineWindows.Copies = 3;
  MacrosState.MacroParameters.emplace(std::vector<std::string>{"1", "x"});
  MacrosState.WordApplication = "word";
  MacrosState.MacroLogPath = "/tmp/run.log";
  MacrosState.MacroFileName = "run.mac";
  MacrosState.MacroWindow = reinterpret_cast<TMacroWindow*>(&MacrosState);
  f.MacroWindow = MacrosState.MacroWindow;
  // A run caught half-way: its open log, its reports, the word processor
  // its FILEOPEN made.
  MacrosState.MacroLogFile = std::tmpfile();
  MacrosState.MacroLogReported = true;
  MacrosState.MacroLogLineOpen = true;
  MacrosState.MacroLineErrorShown = true;
  MacrosState.HeldWord = std::make_unique<TIdleWord>();
  // A test's stand-in for a command, in place of the engine's own.
  SetMacroCommand("SHOW", [](const std::string&) { return true; });
  SetMacroCommand("WORD", {});
}
inline bool FreshMacros(const TFreshEngine& f) {
  // An open Macro window stays known.
  TMacrosState expected;
  expected.MacroWindow = f.MacroWindow;
  expected.Seams = f.MacrosSeams;
  return MacrosState == expected;
}
inline void SpotMacros() {
  EXPECT_FALSE(MacrosState.MacroParameters.has_value());
  EXPECT_EQ(MacrosState.WordApplication, std::string(1, '\0'));
  EXPECT_TRUE(MacrosState.MacroFileName.empty());
  // The reset empties the dispatch table with the record and installs the
  // engine's commands again.
  for (const TMacroCommandEntry& entry : MacrosState.Seams.Commands) EXPECT_TRUE(entry.Command) << entry.Keyword;
}

inline void DirtyDiagram(TFreshEngine&) {
  // A print button's printer.
  DiagramState.Seams.WindowPrinter = [](int32_t) {};
  // Added to what the roads left: an item, a picture, a button, the item
  // being edited, a moved fixed button.
  NewDiagramText("a", 0, 0);
  DiagramState.MainDiagram.BackgroundPicture = std::make_unique<TDiagramPicture>();
  DiagramState.MainDiagram.ButtonList.push_back(TPlotButtonRecord{});
  DiagramState.MainDiagram.EditItem = DiagramState.MainDiagram.ItemList.back().get();
  DiagramState.MainDiagram.SaveButton.Visible = true;
  DiagramState.MainDiagram.PictureExtentX = 300;
  DiagramState.DiagramRedrawPending = false;
  DiagramState.DiagramChoiceReplay = true;
  DiagramState.DistributableFitPending = true;
}
inline bool FreshDiagram(const TFreshEngine& f) {
  TDiagramState expected;
  expected.Seams = f.DiagramSeams;
  return DiagramState == expected;
}
inline void SpotDiagram() {
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
  EXPECT_EQ(DiagramState.MainDiagram.BackgroundPicture, nullptr);
  EXPECT_TRUE(DiagramState.MainDiagram.ButtonList.empty());
  EXPECT_EQ(DiagramState.MainDiagram.EditItem, nullptr);
  // The fixed buttons are back at their places, hidden.
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Bounds.Left, 140);
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Bounds.Top, 80);
  EXPECT_FALSE(DiagramState.MainDiagram.CalcButton.Visible);
  EXPECT_EQ(DiagramState.MainDiagram.SaveButton.Caption, "Save");
  EXPECT_EQ(DiagramState.MainDiagram.SaveButton.Bounds.Left, 60);
  EXPECT_EQ(DiagramState.MainDiagram.SaveButton.Bounds.Top, 120);
  EXPECT_EQ(DiagramState.MainDiagram.LoadButton.Caption, "Load");
  EXPECT_EQ(DiagramState.MainDiagram.LoadButton.Bounds.Left, 140);
  EXPECT_EQ(DiagramState.MainDiagram.LoadButton.Bounds.Top, 120);
  ASSERT_EQ(DiagramState.MainDiagram.HelpButtons.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[0].Bounds.Left, 60);
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[0].Bounds.Top, 80);
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[0].WindowNumber, 0);
  EXPECT_TRUE(DiagramState.DiagramRedrawPending);
}

inline void DirtyDocuments(TFreshEngine& f) {
  // A read's windows (never arranged here), and a read under way, which
  // the reset keeps for the read to restore.
  DocumentsState.Seams.FileWindows = reinterpret_cast<DocumentFileWindows*>(&DocumentsState);
  DocumentsState.Reading = {2.5, false, "/tmp/old.voq"};
  // The Diagram window's print windows (never used here) and drop-downs and
  // a test's picture probe, installed while they live: the reset keeps them.
  DocumentsState.Seams.DiagramPrintWindows = reinterpret_cast<PrintDiagramWindows*>(&DocumentsState);
  DocumentsState.Seams.OlderDropDownsFilled = [] {};
  DocumentsState.Seams.PictureProbe = [](size_t) { return false; };
  f.DocumentsSeamsKept.DiagramPrintWindows = DocumentsState.Seams.DiagramPrintWindows;
  f.DocumentsSeamsKept.OlderDropDownsFilled = DocumentsState.Seams.OlderDropDownsFilled;
  f.DocumentsSeamsKept.PictureProbe = DocumentsState.Seams.PictureProbe;
  f.ReadingKept = DocumentsState.Reading;
  // The running program is a distributable one (recognised before the
  // engine's first reset: the reset keeps it).
  DocumentsState.DistributableProgramFile = "/opt/models/run";
  DocumentsState.DistributableInfo.FileCount = 2;
  DocumentsState.DistributableInfo.FileNames[1] = "first.voq";
  DocumentsState.DistributableInfo.DefaultsPos = 4096;
  f.DistributableProgramFile = DocumentsState.DistributableProgramFile;
  f.DistributableInfo = DocumentsState.DistributableInfo;
  DocumentsState.ManagerLines.push_back({"STEAM.LIB", true});
  DocumentsState.WindowLayoutEntries.assign(2, std::vector<uint8_t>(19, 7));
  DocumentsState.WindowLayoutActive = -3;
  DocumentsState.CustomColors = {"ColorA=123456"};
  DocumentsState.PrinterLandscape = true;
  DocumentsState.LibraryFileList = {"/lib/steam.lib"};
  DocumentsState.TextbookFile = "/lib/book.tbk";
  DocumentsState.PrintSetupPrinter = "Office Laser";
  DocumentsState.PrintSetupCopies = 3;
  DocumentsState.PrintSetupPage.PaperWidthMm = 210;
  DocumentsState.LibraryHelpFiles = {"/lib/steam.htm"};
}
inline bool FreshDocuments(const TFreshEngine& f) {
  TDocumentsState expected;
  expected.DistributableProgramFile = f.DistributableProgramFile;
  expected.DistributableInfo = f.DistributableInfo;
  expected.Seams = f.DocumentsSeamsKept;
  expected.Reading = f.ReadingKept;
  return DocumentsState == expected;
}
inline void SpotDocuments() {
  EXPECT_EQ(DocumentsState.PrintSetupCopies, 1);
  EXPECT_TRUE(DocumentsState.WindowLayoutEntries.empty());
  EXPECT_EQ(DocumentsState.WindowLayoutActive, 1);
  EXPECT_TRUE(DocumentsState.LibraryFileList.empty());
}

inline void DirtyPlatform(TFreshEngine& f) {
  // A service swapped for a while (a nested read swaps the editor, a test
  // the alerts), which the reset puts back; a help viewer, which is the
  // front end's for the run; a room given back by an external routine's
  // call, which the reset keeps for the next call.
  static DiagramInputs otherInputs;
  PlatformState.Seams.CurrentHost.Diagram = &otherInputs;
  PlatformState.Seams.Help = reinterpret_cast<HelpViewer*>(&PlatformState);
  f.PlatformSeams.Help = PlatformState.Seams.Help;
  // Every kept room and one more taken at once, then given back newest
  // first: the new room is kept, whether or not the list was full.
  std::vector<std::unique_ptr<TForeignBuffer>> rooms;
  const size_t taken = PlatformState.Rooms.Count + 1;
  for (size_t i = 0; i < taken; ++i) rooms.push_back(std::make_unique<TForeignBuffer>(64));
  while (!rooms.empty()) rooms.pop_back();
  f.RoomsKept = KeptRooms();
}
inline bool FreshPlatform(const TFreshEngine& f) {
  return PlatformState.Seams == f.PlatformSeams && KeptRooms() == f.RoomsKept;
}

inline void DirtyView3d(TFreshEngine&) {
  // What a drawn scene leaves: the context's API (never called here), the
  // cached modes and materials, an error, the axis letters, and a
  // window's resolver of system colours.
  View3dState.CurrentApi = reinterpret_cast<GlApi*>(&View3dState);
  View3dState.FrontPolygonMode = 0x1B01;
  View3dState.BackPolygonMode = 0x1B02;
  View3dState.FrontMaterial.Shininess = 20;
  View3dState.BackMaterial.Diffuse[0] = 0.5F;
  View3dState.LastOpenGLError = "invalid operation";
  View3dState.AxisLetters[0].Width = 8;
  View3dState.Seams.ColorResolver = [](uint32_t color) { return color; };
}
inline bool FreshView3d(const TFreshEngine&) { return View3dState == TView3dState{}; }

inline void NoSpot() {}

}  // namespace engine_state_rows
}  // namespace voq
