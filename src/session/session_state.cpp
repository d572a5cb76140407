#include "session/session_state.h"

#include <utility>

#include "model/program_units.h"  // DisposeEquationRecord

namespace voq {

TSessionState SessionState;

bool& CheckOnlyStarted = SessionState.CheckOnlyStarted;
bool& DiagramRefreshCompile = SessionState.DiagramRefreshCompile;
int32_t& SolveOrderCounter = SessionState.SolveOrderCounter;
TProgramUnitRecord*& DebugProgramUnit = SessionState.DebugProgramUnit;
std::vector<TIncludedFile>& IncludedFiles = SessionState.IncludedFiles;
TCompileCounts& LastCompileCounts = SessionState.LastCompileCounts;
bool& LenientCompile = SessionState.LenientCompile;
int32_t& DegreesOfFreedom = SessionState.DegreesOfFreedom;
TVarInfoDialogSize& VarInfoDialogSize = SessionState.VarInfoDialogSize;
bool& DocumentUnchanged = SessionState.DocumentUnchanged;
TMinMaxSettingsRecord& MinMaxSetup = SessionState.MinMaxSetup;
std::array<uint8_t, 2>& MinMaxListOptions = SessionState.MinMaxListOptions;
Extended& MinMaxBestValue = SessionState.MinMaxBestValue;
Extended& MinMaxSign = SessionState.MinMaxSign;
int32_t& MinMaxCallCount = SessionState.MinMaxCallCount;
TMinMaxVector& MinMaxBestPoint = SessionState.MinMaxBestPoint;
TUncertaintySettingsRecord& UncertaintySettings = SessionState.UncertaintySettings;
std::string& ProgramVersion = SessionState.ProgramVersion;
bool& ApplyStoredDefaults = SessionState.ApplyStoredDefaults;
TCurveFitSettings& CurveFitSettings = SessionState.CurveFitSettings;
TDebugWindowRect& DebugWindowRect = SessionState.DebugWindowRect;
TContourPlotChoices& ContourPlotChoices = SessionState.ContourPlotChoices;
uint8_t& PropertyPlotQualityLines = SessionState.PropertyPlotQualityLines;
int32_t& PropertyPlotChoice = SessionState.PropertyPlotChoice;
uint8_t& PropertyPlotKind = SessionState.PropertyPlotKind;
std::array<std::string, 16>& PropertyPlotLineTexts = SessionState.PropertyPlotLineTexts;
std::array<bool, 16>& PropertyPlotLineChecks = SessionState.PropertyPlotLineChecks;
std::array<bool, 101>& PrintSelection = SessionState.PrintSelection;
TInsertArrayDialogState& InsertArrayDialogState = SessionState.InsertArrayDialogState;
std::string& LastArrayName = SessionState.LastArrayName;
TReadPass& ReadPass = SessionState.ReadPass;
DocumentDisposalHook& InstalledLookupFileDisposal = SessionState.Seams.LookupFileDisposal;
MinMaxDialogView*& InstalledMinMaxDialogView = SessionState.Seams.MinMaxDialog;
UncertaintyDialogView*& InstalledUncertaintyDialogView = SessionState.Seams.UncertaintyDialog;
std::vector<EngineResetHook>& UpperLayerResets = SessionState.Seams.UpperLayerResets;
std::vector<EngineStartupHook>& StartupReaders = SessionState.Seams.StartupReaders;
std::vector<DocumentDisposalHook>& DocumentDisposals = SessionState.Seams.DocumentDisposals;
bool& EngineStartedFlag = SessionState.Seams.EngineStarted;
std::string& StartProgramDirectory = SessionState.Seams.StartProgramDirectory;

void ResetSessionState() {
  // The curve-fit settings own their compiled user equation, which only its
  // own disposal frees.
  DisposeEquationRecord(CurveFitSettings.FitEquation);
  // The seams are the front end's and the tables' wiring, which nothing
  // installs again.
  TSessionSeams seams = std::move(SessionState.Seams);
  SessionState = {};
  SessionState.Seams = std::move(seams);
}

}  // namespace voq
