#include "model/model_state.h"

namespace voq {

// Constant-initialised: nothing another file reads or writes while the
// program starts can come before it. The g++ builds check it; clang 14
// cannot evaluate libstdc++ 12's std::string constructor as a constant, so
// its builds (the fuzz harnesses') leave the check out.
#if defined(__clang__)
TModelState ModelState;
#else
constinit TModelState ModelState;
#endif

std::vector<TProgramUnitRecord*>& ProgramUnitList = ModelState.ProgramUnitList;
std::vector<int32_t>& ProgramUnitNameSlots = ModelState.ProgramUnitNameSlots;
int32_t& ProgramUnitNameCount = ModelState.ProgramUnitNameCount;
TProgramUnitRecord*& MainProgramUnit = ModelState.MainProgramUnit;
TProgramUnitRecord*& CurrentProgramUnit = ModelState.CurrentProgramUnit;
TEquationRecord*& CurrentEquation = ModelState.CurrentEquation;
TEquationRecord*& ReusableEquations = ModelState.ReusableEquations;
std::array<TLetterDefaultRecord, 26>& LetterDefaults = ModelState.LetterDefaults;
std::array<TLetterDefaultRecord, 26>& StoredLetterDefaults = ModelState.StoredLetterDefaults;
std::string& DviFileName = ModelState.DviFileName;
int32_t& MaxVariables = ModelState.MaxVariables;
bool& TrialCompile = ModelState.TrialCompile;
bool& ShuttingDown = ModelState.ShuttingDown;
TScreenRect& DefaultScreenRect = ModelState.DefaultScreenRect;
bool& EquationsCompiled = ModelState.EquationsCompiled;
bool& SolutionAvailable = ModelState.SolutionAvailable;
bool& CompileWithoutSolving = ModelState.CompileWithoutSolving;
bool& MainStatementSeen = ModelState.MainStatementSeen;
int32_t& ModuleNesting = ModelState.ModuleNesting;
bool& ReadingIncludedText = ModelState.ReadingIncludedText;
int32_t& CompilingFunctionIndex = ModelState.CompilingFunctionIndex;
int32_t& SourceShift = ModelState.SourceShift;
TPendingUnits& PendingUnits = ModelState.PendingUnits;
TSubstanceBase*& LastSubstanceObject = ModelState.LastSubstanceObject;
TArgumentListRecord*& PendingArgumentLists = ModelState.PendingArgumentLists;
TTextPiece*& PendingTextPieces = ModelState.PendingTextPieces;
int32_t& CompiledEquationsClears = ModelState.CompiledEquationsClears;
std::array<TRoutineRecord*, kMaxRoutines + 1>& FunctionTable = ModelState.FunctionTable;
int32_t& FunctionCount = ModelState.FunctionCount;
std::vector<TLocalVariableRecord*>& LocalFormatList = ModelState.LocalFormatList;
TExternalFunctionRecord*& ExternalFunctionList = ModelState.ExternalFunctionList;
TExternalProcedureRecord*& ExternalProcedureList = ModelState.ExternalProcedureList;
int32_t& ExternalFunctionCount = ModelState.ExternalFunctionCount;
int32_t& ExternalProcedureCount = ModelState.ExternalProcedureCount;
std::vector<std::string>& RoutineLibraryDlls = ModelState.RoutineLibraryDlls;
TDocumentSettingsRecord& DocumentSettings = ModelState.DocumentSettings;
TDocumentSettingsRecord& StoredDocumentSettings = ModelState.StoredDocumentSettings;
uint8_t& DefaultsWritable = ModelState.DefaultsWritable;
std::array<int16_t, 12>& StartupNoticeBlock = ModelState.StartupNoticeBlock;
TDefaultsReservedData& StoredDefaultsReserved = ModelState.StoredDefaultsReserved;
TPreferencesRecord& Preferences = ModelState.Preferences;
TPreferencesRecord& StoredPreferences = ModelState.StoredPreferences;
TStopCriteriaRecord& StopCriteria = ModelState.StopCriteria;
TStopCriteriaRecord& StoredStopCriteria = ModelState.StoredStopCriteria;
TIntegrationSettings& IntegrationSettings = ModelState.IntegrationSettings;
int32_t& RunStartTicks = ModelState.RunStartTicks;
int32_t& SolveStartTicks = ModelState.SolveStartTicks;
bool& SolutionStarted = ModelState.SolutionStarted;
bool& MinMaxMode = ModelState.MinMaxMode;
bool& UncertaintyMode = ModelState.UncertaintyMode;
bool& UncertaintyTableMode = ModelState.UncertaintyTableMode;
int32_t& CompileStartTicks = ModelState.CompileStartTicks;
int32_t& CompileEndTicks = ModelState.CompileEndTicks;
bool& CheckOnlyMode = ModelState.CheckOnlyMode;
bool& UseDiagramInput = ModelState.UseDiagramInput;
bool& DiagramUpdatingInputs = ModelState.DiagramUpdatingInputs;
std::array<TDisplayFontPair, kDisplayFontCount + 1>& DisplayFonts = ModelState.DisplayFonts;
std::string& EditorFontName = ModelState.EditorFontName;
int32_t& EditorFontPoints = ModelState.EditorFontPoints;
int32_t& ScreenCharWidth = ModelState.ScreenCharWidth;
int32_t& ScreenLineHeight = ModelState.ScreenLineHeight;
PropertyCaches*& InstalledStateCaches = ModelState.Seams.StateCaches;

}  // namespace voq
