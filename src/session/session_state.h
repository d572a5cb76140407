#pragma once
// The session layer's state and its part of the engine reset.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/version.h"
#include "session/compile_driver_types.h"
#include "session/document_reset_types.h"
#include "session/insert_array_model_types.h"
#include "session/min_max_methods.h"  // TMinMaxVector
#include "session/min_max_types.h"
#include "session/program_start_types.h"
#include "session/session_hooks.h"
#include "session/uncertainty_types.h"

namespace voq {

struct TProgramUnitRecord;
class UncertaintyDialogView;

// What is installed into the session layer: the table subsystem's freeing
// of lookup files, installed once by its install before the engine starts,
// and the dialog views of the optimiser and the uncertainty propagation,
// which the program installs with its main window. Nothing installs these
// again after a reset: the reset keeps them.
struct TSessionSeams {
  // The table subsystem's freeing of the loaded lookup files; null: none.
  DocumentDisposalHook LookupFileDisposal = nullptr;
  // The layers above the session join the engine reset, the start and a
  // document's disposal once, when the program assembles its engine
  // (engine.h, document_reset.h), in the order registered.
  std::vector<EngineResetHook> UpperLayerResets;
  std::vector<EngineStartupHook> StartupReaders;
  std::vector<DocumentDisposalHook> DocumentDisposals;
  // The program's folder the front end gave before the start, which every
  // reset keeps (the files read at start are found there).
  std::string StartProgramDirectory;
  // The front end's dialogs of the optimiser and the uncertainty propagation; null: none
  // (min_max.h, uncertainty.h).
  MinMaxDialogView* MinMaxDialog = nullptr;
  UncertaintyDialogView* UncertaintyDialog = nullptr;
  bool operator==(const TSessionSeams&) const = default;
};

// The session layer's state, in one record with one instance: the engine
// reset puts it back by value (all but its seams), and a test compares it
// with a fresh record.
struct TSessionState {
  // --- The compile pass (compile_driver.h) ---
  // The Debug window was opened for an unbalanced problem; cleared by every
  // read.
  bool CheckOnlyStarted = false;
  // Set by the Diagram window's refresh around its compile: no Compiling
  // window.
  bool DiagramRefreshCompile = false;
  // What the read under way carries from statement to statement.
  TReadPass ReadPass;
  // Counter handed to the immediate one-unknown solution; 0 at each read.
  int32_t SolveOrderCounter = 0;
  // The unit the Debug window explains; not owned.
  TProgramUnitRecord* DebugProgramUnit = nullptr;
  // The next compile accepts what a strict one refuses; cleared by Solve.
  bool LenientCompile = false;
  // The included files of this read.
  std::vector<TIncludedFile> IncludedFiles;
  // Statements handed to the statement compiler by the last read, and how
  // many of them were compiled afresh.
  TCompileCounts LastCompileCounts;

  // --- The solve sequence and the problem summary ---
  // SolveFromDiagram (the solve was started from the Diagram window) is
  // the core's, core/program_flags.h: the progress window reads it.
  // Variables minus equations, inputs and values fixed by the Parametric
  // table, minus the integration variables; written by ProblemSizeMessage
  // and by the solve sequence.
  int32_t DegreesOfFreedom = 0;

  // --- The document reset (document_reset.h) ---
  // The Variable Information dialog's client height and width at its last
  // OK; -1, -1 (its own size) for a new document.
  TVarInfoDialogSize VarInfoDialogSize;
  // Cleared by every change of the document (its equations, tables, plots,
  // diagram or settings: it has unsaved changes); set when the document is
  // new, read or saved.
  bool DocumentUnchanged = true;

  // --- Minimisation and maximisation (min_max.h) ---
  // The engine reset puts them back with the rest of the record; the dialog view stays.
  TMinMaxSettingsRecord MinMaxSetup;
  // "Show array variables" of the objective list and of the independent
  // list.
  std::array<uint8_t, 2> MinMaxListOptions{1, 1};
  // Best (smallest) value of objective * MinMaxSign so far, and its point.
  Extended MinMaxBestValue = BlankValue;
  Extended MinMaxSign = 1;
  int32_t MinMaxCallCount = 0;
  TMinMaxVector MinMaxBestPoint{};

  // --- Uncertainty propagation (uncertainty.h) ---
  // The dialog view stays.
  TUncertaintySettingsRecord UncertaintySettings;

  // --- The program-wide start values (program_start.h) ---
  // The version the program reports and writes (core/version.h).
  std::string ProgramVersion = kProgramVersion;
  // Start-up copies the stored settings the defaults file gives into the
  // current ones (set by InitializeProgram; the defaults reader tests it).
  bool ApplyStoredDefaults = true;
  // The settings of the curve-fit dialog; its compiled user equation is
  // owned by the record and disposed by the reset.
  TCurveFitSettings CurveFitSettings;
  // Where the Debug window opens, in screen pixels.
  TDebugWindowRect DebugWindowRect;
  // The last choices of the X-Y-Z plot dialog.
  TContourPlotChoices ContourPlotChoices;
  // The property-plot option that draws lines of constant quality.
  uint8_t PropertyPlotQualityLines = 1;
  // The fluid last chosen in the Property Plot dialog (its list index); -1
  // when none, as after a change of the unit system.
  int32_t PropertyPlotChoice = -1;
  // The kind of the last property plot, and the texts (first 30
  // characters) and check boxes of its line edits 1..6 and 11..16 (edit k
  // at [k - 1]), which the Property Plot dialog restores.
  uint8_t PropertyPlotKind = 0;
  std::array<std::string, 16> PropertyPlotLineTexts;
  std::array<bool, 16> PropertyPlotLineChecks{};
  // The selection flags of the print-selection and report dialogs.
  std::array<bool, 101> PrintSelection{};

  // --- The Insert/Modify Array dialog (insert_array_model.h) ---
  // Its place when OK was last pressed and the array name last entered;
  // the document reset forgets both (ResetInsertArrayState).
  TInsertArrayDialogState InsertArrayDialogState;
  std::string LastArrayName;

  TSessionSeams Seams;

  bool operator==(const TSessionState&) const = default;
};
extern TSessionState SessionState;

// The curve-fit settings' compiled equation disposed, then the whole record
// but its seams back to a fresh one: every global of the compile driver, the
// solve sequence, the problem summary, the document reset, the optimiser,
// the uncertainty propagation and the program's start values.
void ResetSessionState();

}  // namespace voq
