#pragma once
// Each state record's members in two lists, for the engine state test
// (engine_state_test.cpp): those the roads must leave changed and those only
// the test's setters change, each with its comparison against the fresh
// engine. The lists together must name every member of their record.
#include <vector>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "diagram/diagram_state.h"
#include "documents/documents_state.h"
#include "engine_state_capture.h"
#include "language/language_state.h"
#include "macros/macros_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/output_state.h"
#include "platform/platform_state.h"
#include "plots/plots_state.h"
#include "properties/helmholtz_state.h"
#include "properties/martin_hou_data.h"
#include "properties/properties_state.h"
#include "record_members.h"
#include "session/session_state.h"
#include "solver/solver_state.h"
#include "tables/tables_state.h"
#include "units/units_state.h"
#include "view3d/view3d_state.h"

namespace voq {
namespace engine_state_members {

using namespace testing;
using testing::MemberCount;

// A member of a record and the test that it is not as the fresh engine
// has it.
struct TMember {
  const char* Name;
  bool (*Changed)(const TFreshEngine& fresh);
};

// The fresh engine's record: the capture where the start builds part of it,
// else a default record.
template <class Record>
const Record& FreshRecord(const TFreshEngine&, const Record&) {
  static const Record fresh{};
  return fresh;
}
inline const TCoreState& FreshRecord(const TFreshEngine& f, const TCoreState&) { return f.Core; }
inline const TModelState& FreshRecord(const TFreshEngine& f, const TModelState&) { return f.Model; }
inline const TUnitsState& FreshRecord(const TFreshEngine& f, const TUnitsState&) { return f.Units; }

// A member compared with the fresh record's by its own comparison. A macro
// for the member's name as text and as a member at once.
#define VOQ_MEMBER(record, member) \
  TMember { #member, [](const TFreshEngine& f) { return !(record.member == FreshRecord(f, record).member); } }
// A record's seams, against what a fresh engine's installs put there.
#define VOQ_SEAMS(record, captured) \
  TMember { "Seams", [](const TFreshEngine& f) { return !(record.Seams == f.captured); } }

// ---- Each record's members --------------------------------------------------------

// Members the start builds or installs, compared with the capture by what
// they hold; the kept Martin-Hou records by whether the table holds any.
inline bool ProgramUnitListChanged(const TFreshEngine& f) {
  return ProgramUnitsContent() != f.ProgramUnits;
}
inline bool MainProgramUnitChanged(const TFreshEngine& f) {
  return ContentOf(*ModelState.MainProgramUnit) != f.ProgramUnits[0];
}
inline bool CurrentProgramUnitChanged(const TFreshEngine&) {
  return ModelState.CurrentProgramUnit != ModelState.MainProgramUnit;
}
inline bool DisplayFontsChanged(const TFreshEngine& f) {
  return FontsMade() != f.FontsMade || ModelState.DisplayFonts[1].Printer != 0;
}
inline bool UnitTableHeadChanged(const TFreshEngine& f) {
  return UnitTableContent() != f.UnitTable;
}
inline bool UnitTableTailChanged(const TFreshEngine& f) {
  return UnitsState.UnitTableTail == nullptr || UnitsState.UnitTableTail->Name != f.UnitTable.back().Name;
}
inline bool SubstanceCatalogChanged(const TFreshEngine& f) {
  return CatalogueContent() != f.Catalogue;
}
inline bool SubstanceCountChanged(const TFreshEngine& f) {
  return PropertiesState.SubstanceCount != f.SubstanceCount;
}
inline bool EosKeptStatesVersionChanged(const TFreshEngine& f) {
  return PropertiesState.EosKeptStatesVersion != f.EosKeptStatesVersion;
}
inline bool MartinHouCoefTableChanged(const TFreshEngine&) {
  return MartinHouRecords() != std::vector<const MartinHouCoefRecord*>(kMartinHouTableSize + 1);
}
inline bool MartinHouSolverServicesChanged(const TFreshEngine& f) {
  return !(PropertiesState.MartinHouSolverServices == f.MartinHouSolverServices);
}
inline bool MartinHouPlotStateChanged(const TFreshEngine& f) {
  return PropertiesState.MartinHouPlotState != f.MartinHouPlotState;
}
inline bool CataloguesChanged(const TFreshEngine& f) {
  return !(CataloguesContent() == f.LanguageCatalogues);
}
inline bool SeamsChanged(const TFreshEngine& f) {
  return !(LanguageState.Seams == f.LanguageSeams);
}

// What the roads leave changed.
inline const std::vector<TMember> kCoreReached = {
    VOQ_MEMBER(CoreState, MessageArgs), VOQ_MEMBER(CoreState, CalcErrorStart), VOQ_MEMBER(CoreState, CalcErrorEnd),
    VOQ_MEMBER(CoreState, AbortPollCountdown), VOQ_MEMBER(CoreState, ShownAlertCount),
    VOQ_MEMBER(CoreState, LastAlertText), VOQ_MEMBER(CoreState, LastAlertKind), VOQ_MEMBER(CoreState, SearchPathList),
    VOQ_MEMBER(CoreState, StringConstants),
};
// Only the setters reach these.
inline const std::vector<TMember> kCoreSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_MEMBER(CoreState, Seams), VOQ_MEMBER(CoreState, HeldCopyLocks),
    // The roads end without an error, and what a run sets while it goes (the
    // abort request, the poll and busy-cursor clocks, the deadline) is put
    // back when it ends; the beep clock runs against a real clock only.
    VOQ_MEMBER(CoreState, CalcErrorCode), VOQ_MEMBER(CoreState, MessageText),
    VOQ_MEMBER(CoreState, MessageHelpContext), VOQ_MEMBER(CoreState, AbortRequested),
    VOQ_MEMBER(CoreState, WarningEquation), VOQ_MEMBER(CoreState, DiagramInputStatement),
    VOQ_MEMBER(CoreState, LastAbortPollTicks), VOQ_MEMBER(CoreState, BusyCursorSwitchTicks),
    VOQ_MEMBER(CoreState, BusyCursorAlternate), VOQ_MEMBER(CoreState, LastBeepTicks),
    VOQ_MEMBER(CoreState, RunningCommand), VOQ_MEMBER(CoreState, DeadlineReached),
    VOQ_MEMBER(CoreState, DeadlinePollCountdown),
    // The Preferences dialog's digits and format and the separators of a comma
    // locale: the scripted host has neither.
    VOQ_MEMBER(CoreState, SignificantDigits), VOQ_MEMBER(CoreState, DefaultDisplayFormat),
    VOQ_MEMBER(CoreState, DecimalSeparator), VOQ_MEMBER(CoreState, SavedDecimalSeparator),
    VOQ_MEMBER(CoreState, ArgumentSeparator), VOQ_MEMBER(CoreState, StatementSeparator),
    // The front end's: the active window, a library being loaded (put back when
    // it is), a distributable or hidden program, a macro played from the
    // command line, the Preferences dialog's warnings switch, the program's
    // folder (kept by the reset).
    VOQ_MEMBER(CoreState, ActiveChildWindow), VOQ_MEMBER(CoreState, LoadingLibrary),
    VOQ_MEMBER(CoreState, DistributableMode), VOQ_MEMBER(CoreState, PlayingMacroFile),
    VOQ_MEMBER(CoreState, DdeCommandActive), VOQ_MEMBER(CoreState, MacroPlayingFromWindow),
    VOQ_MEMBER(CoreState, CalculationScopeOpen), VOQ_MEMBER(CoreState, SolveFromDiagram),
    VOQ_MEMBER(CoreState, HiddenMode), VOQ_MEMBER(CoreState, ShowWarningMessages),
    VOQ_MEMBER(CoreState, ProgramDirectory),
};
// What the roads leave changed.
inline const std::vector<TMember> kModelReached = {
    {"ProgramUnitList", ProgramUnitListChanged},
    {"MainProgramUnit", MainProgramUnitChanged},
    VOQ_MEMBER(ModelState, LetterDefaults), VOQ_MEMBER(ModelState, EquationsCompiled),
    VOQ_MEMBER(ModelState, SolutionAvailable), VOQ_MEMBER(ModelState, MainStatementSeen),
    VOQ_MEMBER(ModelState, SourceShift), VOQ_MEMBER(ModelState, CompiledEquationsClears),
    VOQ_MEMBER(ModelState, FunctionTable), VOQ_MEMBER(ModelState, FunctionCount),
    VOQ_MEMBER(ModelState, ExternalFunctionList), VOQ_MEMBER(ModelState, ExternalFunctionCount),
    VOQ_MEMBER(ModelState, DocumentSettings), VOQ_MEMBER(ModelState, StopCriteria),
    VOQ_MEMBER(ModelState, SolutionStarted), VOQ_MEMBER(ModelState, UseDiagramInput),
    VOQ_MEMBER(ModelState, ExternalProcedureList), VOQ_MEMBER(ModelState, ExternalProcedureCount),
};
// Only the setters reach these.
inline const std::vector<TMember> kModelSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_MEMBER(ModelState, Seams),
    // A compile's and a solve's cursors, pending pieces and modes, put back
    // when it ends; the roads give no warning, and only the program's exit
    // shuts down.
    {"CurrentProgramUnit", CurrentProgramUnitChanged},
    // The table of module names: the roads' texts have no MODULE.
    VOQ_MEMBER(ModelState, ProgramUnitNameSlots), VOQ_MEMBER(ModelState, ProgramUnitNameCount),
    VOQ_MEMBER(ModelState, CurrentEquation), VOQ_MEMBER(ModelState, ReusableEquations),
    VOQ_MEMBER(ModelState, TrialCompile), VOQ_MEMBER(ModelState, CompileWithoutSolving),
    VOQ_MEMBER(ModelState, ModuleNesting), VOQ_MEMBER(ModelState, ReadingIncludedText),
    VOQ_MEMBER(ModelState, CompilingFunctionIndex), VOQ_MEMBER(ModelState, PendingUnits),
    VOQ_MEMBER(ModelState, LastSubstanceObject), VOQ_MEMBER(ModelState, PendingArgumentLists),
    VOQ_MEMBER(ModelState, PendingTextPieces), VOQ_MEMBER(ModelState, LocalFormatList),
    VOQ_MEMBER(ModelState, MinMaxMode), VOQ_MEMBER(ModelState, UncertaintyMode),
    VOQ_MEMBER(ModelState, UncertaintyTableMode), VOQ_MEMBER(ModelState, CheckOnlyMode),
    VOQ_MEMBER(ModelState, DiagramUpdatingInputs), VOQ_MEMBER(ModelState, WarningsPending),
    VOQ_MEMBER(ModelState, WarningList), VOQ_MEMBER(ModelState, ShuttingDown),
    // Read from the clock, which the scripted platform keeps still.
    VOQ_MEMBER(ModelState, RunStartTicks), VOQ_MEMBER(ModelState, SolveStartTicks),
    VOQ_MEMBER(ModelState, CompileStartTicks), VOQ_MEMBER(ModelState, CompileEndTicks),
    // The defaults file's stored copies and what the Preferences, Stop
    // Criteria and Integration dialogs set, with the fonts they make: the
    // scripted host has no dialogs.
    VOQ_MEMBER(ModelState, StoredLetterDefaults), VOQ_MEMBER(ModelState, DviFileName),
    VOQ_MEMBER(ModelState, MaxVariables), VOQ_MEMBER(ModelState, DefaultScreenRect),
    VOQ_MEMBER(ModelState, StoredDocumentSettings), VOQ_MEMBER(ModelState, DefaultsWritable),
    VOQ_MEMBER(ModelState, StartupNoticeBlock), VOQ_MEMBER(ModelState, StoredDefaultsReserved),
    VOQ_MEMBER(ModelState, Preferences), VOQ_MEMBER(ModelState, StoredPreferences),
    VOQ_MEMBER(ModelState, StoredStopCriteria), VOQ_MEMBER(ModelState, IntegrationSettings),
    {"DisplayFonts", DisplayFontsChanged},
    VOQ_MEMBER(ModelState, EditorFontName), VOQ_MEMBER(ModelState, EditorFontPoints),
    VOQ_MEMBER(ModelState, ScreenCharWidth), VOQ_MEMBER(ModelState, ScreenLineHeight),
    // Libraries of several routines in one file, which the roads do not
    // load.
    VOQ_MEMBER(ModelState, RoutineLibraryDlls),
};
// What the roads leave changed.
inline const std::vector<TMember> kUnitsReached = {
};
// Only the setters reach these.
inline const std::vector<TMember> kUnitsSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_MEMBER(UnitsState, Seams),
    // The unit table and the constants are read from the data files; only the
    // Constants dialog changes them. The lookups' flags are put back when a
    // lookup ends; a distributable program's unit block is kept by the reset.
    {"UnitTableHead", UnitTableHeadChanged},
    {"UnitTableTail", UnitTableTailChanged},
    VOQ_MEMBER(UnitsState, UnitSearchFromEnd), VOQ_MEMBER(UnitsState, DistributableUnitsBlock),
    VOQ_MEMBER(UnitsState, ConstantsList), VOQ_MEMBER(UnitsState, LastDimensionIndex),
};
// What the roads leave changed.
inline const std::vector<TMember> kPropertiesReached = {
    VOQ_MEMBER(PropertiesState, SharedFluidObjects), VOQ_MEMBER(PropertiesState, FluidNameIndex),
    VOQ_MEMBER(PropertiesState, LastLookedUpFluidName), VOQ_MEMBER(PropertiesState, LastLookedUpFluidRow),
    VOQ_MEMBER(PropertiesState, HelmholtzPlans),
    VOQ_MEMBER(PropertiesState, SteamBaseCache), VOQ_MEMBER(PropertiesState, SteamResidualCache),
    VOQ_MEMBER(PropertiesState, SteamIdealCache),
    VOQ_MEMBER(PropertiesState, LastIdealGasObject), VOQ_MEMBER(PropertiesState, UnitConversionEnabled),
    {"SubstanceCatalog", SubstanceCatalogChanged},
    {"SubstanceCount", SubstanceCountChanged},
    VOQ_MEMBER(PropertiesState, FluidDescriptions), VOQ_MEMBER(PropertiesState, IdealGasDataTable),
    VOQ_MEMBER(PropertiesState, EosStateCache), VOQ_MEMBER(PropertiesState, EosSolveCount),
    VOQ_MEMBER(PropertiesState, EosStateReuseCount),
    {"EosKeptStatesVersion", EosKeptStatesVersionChanged},
    VOQ_MEMBER(PropertiesState, EosKeptStates), VOQ_MEMBER(PropertiesState, EosNextKept),
    VOQ_MEMBER(PropertiesState, EosLastQuestion),
    VOQ_MEMBER(PropertiesState, SteamStateBlock), VOQ_MEMBER(PropertiesState, SteamLastQuestion),
    VOQ_MEMBER(PropertiesState, SteamNBSCoefficients),
    {"MartinHouCoefTable", MartinHouCoefTableChanged},
    VOQ_MEMBER(PropertiesState, MartinHouFluidNumber), VOQ_MEMBER(PropertiesState, MartinHouCurrentFluid),
    VOQ_MEMBER(PropertiesState, MartinHouState), VOQ_MEMBER(PropertiesState, PropertyStateVector),
    VOQ_MEMBER(PropertiesState, MartinHouLastFluid), VOQ_MEMBER(PropertiesState, MartinHouLastQuestion),
    VOQ_MEMBER(PropertiesState, MartinHouPairSolveCount),
    VOQ_MEMBER(PropertiesState, MartinHouKeptStates), VOQ_MEMBER(PropertiesState, MartinHouNextKept),
    VOQ_MEMBER(PropertiesState, SteamKeptSatStates), VOQ_MEMBER(PropertiesState, SteamKeptSatNext),
    VOQ_MEMBER(PropertiesState, SteamKeptOwnSaturations), VOQ_MEMBER(PropertiesState, SteamKeptOwnNext),
    VOQ_MEMBER(PropertiesState, SteamKeptSaturationBounds), VOQ_MEMBER(PropertiesState, SteamKeptBoundsNext),
};
// Only the setters reach these.
inline const std::vector<TMember> kPropertiesSetOnly = {
    // The ideal-gas inversion's bracket and the Martin-Hou two-phase
    // searches, which the roads' states do not need; the count of
    // coefficient records made since the reset, which the roads' fluid
    // had made before it.
    VOQ_MEMBER(PropertiesState, IdealGasBracket), VOQ_MEMBER(PropertiesState, MartinHouRecordsAllocated),
    VOQ_MEMBER(PropertiesState, MartinHouSearch),
    // What one call holds while it goes (the reuse of kept states, a
    // placeholder substance, the moist-air inputs being resolved), put back
    // when it returns, and the pair solver's switch, a benchmark's.
    VOQ_MEMBER(PropertiesState, LastPlaceholderObject), VOQ_MEMBER(PropertiesState, EosStateReuse),
    VOQ_MEMBER(PropertiesState, EosCallRepeatsAsIs), VOQ_MEMBER(PropertiesState, EosPairNewton),
    VOQ_MEMBER(PropertiesState, MoistAirResolved),
    // The Reference States and Preferences dialogs' and an external property
    // library's.
    VOQ_MEMBER(PropertiesState, ReferenceStateList), VOQ_MEMBER(PropertiesState, AdditionalLibraryFolder),
    VOQ_MEMBER(PropertiesState, PropertyLibraryDirectory), VOQ_MEMBER(PropertiesState, PropertyLibraryFileName),
    // Seams: the start installs them, and only tests replace them.
    {"MartinHouSolverServices", MartinHouSolverServicesChanged},
    {"MartinHouPlotState", MartinHouPlotStateChanged},
};
// What the roads leave changed.
inline const std::vector<TMember> kLanguageReached = {
    VOQ_MEMBER(LanguageState, EquationTextLength), VOQ_MEMBER(LanguageState, EquationLineStarts),
    VOQ_MEMBER(LanguageState, EquationLineNo), VOQ_MEMBER(LanguageState, CommentRecordList),
    VOQ_MEMBER(LanguageState, TextReader), VOQ_MEMBER(LanguageState, IntegralTableDirective),
    VOQ_MEMBER(LanguageState, StringLiteralStack), VOQ_MEMBER(LanguageState, PropertyCallRewrite),
    VOQ_MEMBER(LanguageState, LastPropertyFunction), VOQ_MEMBER(LanguageState, CurrentStatementPosition),
    VOQ_MEMBER(LanguageState, FreshCompileCount), VOQ_MEMBER(LanguageState, ExportDirectives),
    VOQ_MEMBER(LanguageState, LastIfCondition), VOQ_MEMBER(LanguageState, DuplicateCopyText),
    VOQ_MEMBER(LanguageState, DuplicateCopyBuild), VOQ_MEMBER(LanguageState, DuplicateCopyLoops),
    VOQ_MEMBER(LanguageState, LastHeaderNew),
};
// Only the setters reach these.
inline const std::vector<TMember> kLanguageSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_MEMBER(LanguageState, PropertyNameConstant), VOQ_MEMBER(LanguageState, ExternalProcedureEntry),
    // A statement's or a compile's state while it is read, put back when it
    // is: the text and its comments, the operator stack, block IFs, REPEAT
    // and DUPLICATE loops, routine bodies, an $IMPORT file open.
    VOQ_MEMBER(LanguageState, EquationTextBuffer), VOQ_MEMBER(LanguageState, PendingStatements),
    VOQ_MEMBER(LanguageState, CommentKind), VOQ_MEMBER(LanguageState, CommentScan),
    VOQ_MEMBER(LanguageState, KeptCommentRecordList), VOQ_MEMBER(LanguageState, RecompileRequested),
    VOQ_MEMBER(LanguageState, StringOutputAssignment), VOQ_MEMBER(LanguageState, CompileOperatorStack),
    VOQ_MEMBER(LanguageState, RangeInFunctionArguments), VOQ_MEMBER(LanguageState, RangeInCallArguments),
    VOQ_MEMBER(LanguageState, FirstRun), VOQ_MEMBER(LanguageState, ImportSource),
    VOQ_MEMBER(LanguageState, IfBlockStack), VOQ_MEMBER(LanguageState, IfBlockCounter),
    VOQ_MEMBER(LanguageState, RepeatStack), VOQ_MEMBER(LanguageState, RepeatCounter),
    VOQ_MEMBER(LanguageState, InternalLabels), VOQ_MEMBER(LanguageState, PendingIfNode),
    VOQ_MEMBER(LanguageState, PendingIfHasElse), VOQ_MEMBER(LanguageState, RepeatLabelPending),
    VOQ_MEMBER(LanguageState, InternalLabelsBeforeRepeat), VOQ_MEMBER(LanguageState, DuplicateOutermost),
    VOQ_MEMBER(LanguageState, DuplicateCurrent), VOQ_MEMBER(LanguageState, DuplicateInnerClosed),
    VOQ_MEMBER(LanguageState, UnbalancedUnit), VOQ_MEMBER(LanguageState, SavedReusableEquations),
    VOQ_MEMBER(LanguageState, BodyReuseOpen), VOQ_MEMBER(LanguageState, ProcedureHeaderText),
    VOQ_MEMBER(LanguageState, CommentStrip), VOQ_MEMBER(LanguageState, CommentMeasuringOnly),
    // The complex-number letters and $SAVELOOKUP, which the document does not
    // use.
    VOQ_MEMBER(LanguageState, PolarAngleChar), VOQ_MEMBER(LanguageState, ComplexLetter),
    VOQ_MEMBER(LanguageState, SaveLookupDirectives),
    // Built by the start, and the seams the installs fill: nothing but tests
    // changes them.
    {"Catalogues", CataloguesChanged},
    {"Seams", SeamsChanged},
};
// What the roads leave changed.
inline const std::vector<TMember> kSolverReached = {
    VOQ_MEMBER(SolverState, Converged), VOQ_MEMBER(SolverState, FactorBlockNumber),
    VOQ_MEMBER(SolverState, LastPivotMagnitude), VOQ_MEMBER(SolverState, UnitSettingsUsed),
    VOQ_MEMBER(SolverState, BlockFactorisations), VOQ_MEMBER(SolverState, BlockJacobians),
    VOQ_MEMBER(SolverState, FirstBlockToSolve),
    VOQ_MEMBER(SolverState, LastRecorded), VOQ_MEMBER(SolverState, LastStateCall),
    VOQ_MEMBER(SolverState, KeptFunctionValues),
};
// Only the setters reach these.
inline const std::vector<TMember> kSolverSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_SEAMS(SolverState, SolverSeams),
    // A solve's state while it goes (the run, the nesting, the step vector and
    // pivots, the progress window), put back when it ends; the kept
    // factorisations are a benchmark's.
    VOQ_MEMBER(SolverState, CurrentRun), VOQ_MEMBER(SolverState, ProgressDlg),
    VOQ_MEMBER(SolverState, KeepBlockLuMemories), VOQ_MEMBER(SolverState, BlockLuMemories),
    VOQ_MEMBER(SolverState, RoutineNesting), VOQ_MEMBER(SolverState, UnitNesting),
    VOQ_MEMBER(SolverState, FullPrecisionUnits),
    VOQ_MEMBER(SolverState, StepVector), VOQ_MEMBER(SolverState, BlockLuMemory),
    // The terms one evaluation carries, at rest again once it ends.
    VOQ_MEMBER(SolverState, TermCarry),
    // Kept while an integration runs and emptied when it ends.
    VOQ_MEMBER(SolverState, FeedingTraces),
};
// What the roads leave changed.
inline const std::vector<TMember> kSessionReached = {
    VOQ_MEMBER(SessionState, SolveOrderCounter), VOQ_MEMBER(SessionState, DebugProgramUnit),
    VOQ_MEMBER(SessionState, LastCompileCounts), VOQ_MEMBER(SessionState, DocumentUnchanged),
    VOQ_MEMBER(SessionState, PropertyPlotQualityLines), VOQ_MEMBER(SessionState, PropertyPlotChoice),
    VOQ_MEMBER(SessionState, PropertyPlotLineTexts), VOQ_MEMBER(SessionState, PropertyPlotLineChecks),
};
// Only the setters reach these.
inline const std::vector<TMember> kSessionSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_SEAMS(SessionState, SessionSeams), VOQ_MEMBER(SessionState, ReadPass),
    // A compile's or a solve's modes, put back when it ends; the roads' set is
    // square and includes nothing.
    VOQ_MEMBER(SessionState, CheckOnlyStarted), VOQ_MEMBER(SessionState, DiagramRefreshCompile),
    VOQ_MEMBER(SessionState, LenientCompile), VOQ_MEMBER(SessionState, IncludedFiles),
    VOQ_MEMBER(SessionState, DegreesOfFreedom),
    // The dialogs' (Min/Max, Uncertainty, Curve Fit, Contour and Property
    // Plot, Print, Insert Array, the Variable Information and Debug windows'
    // sizes) and the front end's version and defaults switch.
    VOQ_MEMBER(SessionState, VarInfoDialogSize), VOQ_MEMBER(SessionState, MinMaxSetup),
    VOQ_MEMBER(SessionState, MinMaxListOptions), VOQ_MEMBER(SessionState, MinMaxBestValue),
    VOQ_MEMBER(SessionState, MinMaxSign), VOQ_MEMBER(SessionState, MinMaxCallCount),
    VOQ_MEMBER(SessionState, MinMaxBestPoint), VOQ_MEMBER(SessionState, UncertaintySettings),
    VOQ_MEMBER(SessionState, ProgramVersion), VOQ_MEMBER(SessionState, ApplyStoredDefaults),
    VOQ_MEMBER(SessionState, CurveFitSettings), VOQ_MEMBER(SessionState, DebugWindowRect),
    VOQ_MEMBER(SessionState, ContourPlotChoices), VOQ_MEMBER(SessionState, PropertyPlotKind),
    VOQ_MEMBER(SessionState, PrintSelection), VOQ_MEMBER(SessionState, InsertArrayDialogState),
    VOQ_MEMBER(SessionState, LastArrayName),
};
// What the roads leave changed.
inline const std::vector<TMember> kPlotsReached = {
    VOQ_MEMBER(PlotsState, PlotList), VOQ_MEMBER(PlotsState, CurrentPlotNumber),
    VOQ_MEMBER(PlotsState, PlotWorkingCopy),
};
// Only the setters reach these.
inline const std::vector<TMember> kPlotsSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_SEAMS(PlotsState, PlotsSeams),
    // The Plot window's: its clipboards, mouse, tab strip and Alignment
    // dialog, and the scale of a print.
    VOQ_MEMBER(PlotsState, PlotTextClipboard), VOQ_MEMBER(PlotsState, PlotObjectClipboard),
    VOQ_MEMBER(PlotsState, PlotDrawScale), VOQ_MEMBER(PlotsState, PlotTabStripHeight),
    VOQ_MEMBER(PlotsState, LastSelectedKind), VOQ_MEMBER(PlotsState, AlignTags),
};
// What the roads leave changed.
inline const std::vector<TMember> kTablesReached = {
    VOQ_MEMBER(TablesState, TableLists), VOQ_MEMBER(TablesState, TableForms), VOQ_MEMBER(TablesState, NewTableKind),
    VOQ_MEMBER(TablesState, TableRowCounts), VOQ_MEMBER(TablesState, TableColumnCounts),
    VOQ_MEMBER(TablesState, ParametricColumnOrder), VOQ_MEMBER(TablesState, NewTableColumnCount),
    VOQ_MEMBER(TablesState, LastRun), VOQ_MEMBER(TablesState, UpdateGuesses), VOQ_MEMBER(TablesState, LookupFileList),
    VOQ_MEMBER(TablesState, NextLookupFileId),
};
// Only the setters reach these.
inline const std::vector<TMember> kTablesSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_SEAMS(TablesState, TablesSeams),
    // The roads' runs end without a warning or a failed compile; the Arrays
    // table's offset, a lookup column's format and macro recording are the
    // windows'; the allocation budget is tests' only.
    VOQ_MEMBER(TablesState, TableRunOffset), VOQ_MEMBER(TablesState, DefaultColumnFormat),
    VOQ_MEMBER(TablesState, MacroRecording), VOQ_MEMBER(TablesState, MacroText),
    VOQ_MEMBER(TablesState, StopOnWarning), VOQ_MEMBER(TablesState, TableCompileFailed),
    VOQ_MEMBER(TablesState, WarnedRunsText), VOQ_MEMBER(TablesState, ConstrainedRunsText),
    VOQ_MEMBER(TablesState, TableBlockAllocationBudget),
};
// What the roads leave changed.
inline const std::vector<TMember> kOutputReached = {
};
// Only the setters reach these.
inline const std::vector<TMember> kOutputSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_SEAMS(OutputState, OutputSeams),
    // A print job's, which needs a printer.
    VOQ_MEMBER(OutputState, PrinterDpi), VOQ_MEMBER(OutputState, PixelScaleX), VOQ_MEMBER(OutputState, PixelScaleY),
    VOQ_MEMBER(OutputState, LineStep), VOQ_MEMBER(OutputState, PrintState), VOQ_MEMBER(OutputState, PrintPageState),
    VOQ_MEMBER(OutputState, Printing), VOQ_MEMBER(OutputState, PrinterDpiCopy),
    VOQ_MEMBER(OutputState, PrintCharWidth), VOQ_MEMBER(OutputState, PrintLineHeight),
    VOQ_MEMBER(OutputState, PrintTextHeight), VOQ_MEMBER(OutputState, PrintLeftMargin),
    VOQ_MEMBER(OutputState, PrintRightMargin), VOQ_MEMBER(OutputState, PrintPageRange),
    VOQ_MEMBER(OutputState, PrintAllPages), VOQ_MEMBER(OutputState, PrintPageSelected),
    VOQ_MEMBER(OutputState, PrintChoices),
    // The result windows' and dialogs' own state, and the typesetter's while
    // it lays out an equation.
    VOQ_MEMBER(OutputState, VarInfoRestricted), VOQ_MEMBER(OutputState, VarInfoFromEquations),
    VOQ_MEMBER(OutputState, IfDepth), VOQ_MEMBER(OutputState, PendingElseLabel),
    VOQ_MEMBER(OutputState, PendingUntilLabel), VOQ_MEMBER(OutputState, FormattedOffsets),
    VOQ_MEMBER(OutputState, FormattedHeaderOffsets), VOQ_MEMBER(OutputState, Solution),
    VOQ_MEMBER(OutputState, FormatUndo), VOQ_MEMBER(OutputState, Residual), VOQ_MEMBER(OutputState, Debug),
};
// What the roads leave changed.
inline const std::vector<TMember> kMacrosReached = {
    VOQ_MEMBER(MacrosState, MacroLogPath),
};
// Only the setters reach these.
inline const std::vector<TMember> kMacrosSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_SEAMS(MacrosState, MacrosSeams), VOQ_MEMBER(MacrosState, EngineHost), VOQ_MEMBER(MacrosState, EngineWindows),
    // A run's own state (put back when it ends), a word processor (none
    // headless) and the Macro window's.
    VOQ_MEMBER(MacrosState, MacroParameters),
    VOQ_MEMBER(MacrosState, WordApplication), VOQ_MEMBER(MacrosState, MacroLogFile),
    VOQ_MEMBER(MacrosState, MacroLogReported), VOQ_MEMBER(MacrosState, MacroLogLineOpen),
    VOQ_MEMBER(MacrosState, MacroLineErrorShown),
    VOQ_MEMBER(MacrosState, HeldWord), VOQ_MEMBER(MacrosState, MacroFileName), VOQ_MEMBER(MacrosState, MacroWindow),
};
// What the roads leave changed.
inline const std::vector<TMember> kDiagramReached = {
    VOQ_MEMBER(DiagramState, MainDiagram),
};
// Only the setters reach these.
inline const std::vector<TMember> kDiagramSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_SEAMS(DiagramState, DiagramSeams),
    // Cleared by the window's first paint, set while a document read replays
    // a choice, and a distributable program's.
    VOQ_MEMBER(DiagramState, DiagramRedrawPending), VOQ_MEMBER(DiagramState, DiagramChoiceReplay),
    VOQ_MEMBER(DiagramState, DistributableFitPending),
};
// What the roads leave changed.
inline const std::vector<TMember> kDocumentsReached = {
    VOQ_MEMBER(DocumentsState, WindowLayoutEntries),
};
// Only the setters reach these.
inline const std::vector<TMember> kDocumentsSetOnly = {
    // Installed by the start and put back by the reset, or new with it.
    VOQ_SEAMS(DocumentsState, DocumentsSeams), VOQ_MEMBER(DocumentsState, Reading),
    // The windows' layout, the colour, Print Setup and Library Manager
    // dialogs', the textbooks, and the distributable program (kept by the
    // reset).
    VOQ_MEMBER(DocumentsState, WindowLayoutActive), VOQ_MEMBER(DocumentsState, CustomColors),
    VOQ_MEMBER(DocumentsState, PrinterLandscape), VOQ_MEMBER(DocumentsState, DistributableInfo),
    VOQ_MEMBER(DocumentsState, DistributableProgramFile), VOQ_MEMBER(DocumentsState, LibraryFileList),
    VOQ_MEMBER(DocumentsState, TextbookFile), VOQ_MEMBER(DocumentsState, PrintSetupPrinter),
    VOQ_MEMBER(DocumentsState, PrintSetupCopies), VOQ_MEMBER(DocumentsState, PrintSetupPage),
    VOQ_MEMBER(DocumentsState, LibraryHelpFiles), VOQ_MEMBER(DocumentsState, ManagerLines),
};

// What the roads leave changed.
inline const std::vector<TMember> kPlatformReached = {
};
// Only the setters reach these.
inline const std::vector<TMember> kPlatformSetOnly = {
    // The host's record, installed once by the start: a service swapped
    // for a while, and the front end's help viewer.
    {"Seams", [](const TFreshEngine& f) { return !(PlatformState.Seams == f.PlatformSeams); }},
    // The roads' document calls no external routine with an array.
    {"Rooms", [](const TFreshEngine& f) { return KeptRooms() != f.RoomsAtStart; }},
};
// What the roads leave changed.
inline const std::vector<TMember> kView3dReached = {
};
// Only the setters reach these: the roads are headless and draw no scene.
inline const std::vector<TMember> kView3dSetOnly = {
    VOQ_MEMBER(View3dState, CurrentApi), VOQ_MEMBER(View3dState, FrontPolygonMode),
    VOQ_MEMBER(View3dState, BackPolygonMode), VOQ_MEMBER(View3dState, FrontMaterial),
    VOQ_MEMBER(View3dState, BackMaterial), VOQ_MEMBER(View3dState, LastOpenGLError),
    VOQ_MEMBER(View3dState, AxisLetters), VOQ_MEMBER(View3dState, Seams),
};

}  // namespace engine_state_members
}  // namespace voq
