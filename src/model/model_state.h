#pragma once
// The data model's state in one record with one instance: the program-unit
// store and the compile pass's flags, the routine store, the user libraries,
// the document settings and preferences, the stop criteria and solve-session
// flags, the display fonts and the warnings list. The engine reset frees what
// it owns and puts it back by value, and a test compares it with a fresh
// record. The program names its members through it (ModelState.X).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/display_fonts_types.h"
#include "model/document_settings.h"
#include "model/external_routines_types.h"
#include "model/model_hooks.h"
#include "model/program_unit_records.h"
#include "model/routines_types.h"
#include "model/solve_session.h"
#include "model/store_state_types.h"

namespace voq {

// What the layers above install into the data model: the table model's
// lookup tables and Parametric table, the property library's caches and
// the solver's run number for warnings. None is owned; null stands for the
// built-in default (no tables, no caches, run 0). The engine reset empties
// them and the installs put them back.
struct TModelSeams {
  LookupTableAccess* LookupTables = nullptr;
  const ParametricTableAccess* ParametricTable = nullptr;
  PropertyCaches* StateCaches = nullptr;
  WarningRunReader WarningRun = nullptr;
  bool operator==(const TModelSeams&) const = default;
};

struct TModelState {
  // --- The store (store_state.h) ---------------------------------------------------
  // All program units: [0] the main program, then MODULE and SUBPROGRAM units.
  std::vector<TProgramUnitRecord*> ProgramUnitList;
  // A hash table of the MODULE and SUBPROGRAM units by upper-case name
  // (slots hold a position in ProgramUnitList, 0 when empty; open
  // addressing), and how many units it holds, so that finding a unit by
  // name does not visit every unit: a text of 10,000 modules took
  // quadratic time. Checked at every use and made again from the list when
  // it does not match.
  std::vector<int32_t> ProgramUnitNameSlots;
  int32_t ProgramUnitNameCount = 0;
  TProgramUnitRecord* MainProgramUnit = nullptr;
  // The unit that look-up, AddVariable and NewEquation work on; every routine
  // that switches units restores it.
  TProgramUnitRecord* CurrentProgramUnit = nullptr;
  // The equation being compiled, solved or shown.
  TEquationRecord* CurrentEquation = nullptr;
  // Chain of equation records kept from the previous compile for reuse.
  TEquationRecord* ReusableEquations = nullptr;
  // Defaults by first letter of a variable name, [0] = "A" .. [25] = "Z".
  std::array<TLetterDefaultRecord, 26> LetterDefaults{};
  // The defaults a new document starts from (the defaults file's copy).
  std::array<TLetterDefaultRecord, 26> StoredLetterDefaults{};
  // The default variable information file last stored or loaded (at most 128
  // characters); start-up names the program directory's "VOQ_DFLT.DVI".
  std::string DviFileName;
  // Capacity of the variable store of one unit.
  int32_t MaxVariables = kMaxVariablesPerUnit;
  // A statement is compiled only to check it: no counting, linking or reuse.
  bool TrialCompile = false;
  // Set by Exit before the final reset: library units and routines go too.
  bool ShuttingDown = false;
  // Where the Solution window draws a new variable until it has drawn it.
  TScreenRect DefaultScreenRect{};

  // --- Flags of the compile pass (store_state.h) ----------------------------------
  bool EquationsCompiled = false;
  bool SolutionAvailable = false;
  // Compiling only to gather information (no solve follows).
  bool CompileWithoutSolving = false;
  // A main-program equation was created outside any routine or module.
  bool MainStatementSeen = false;
  // > 0 while a MODULE or SUBPROGRAM body is being read.
  int32_t ModuleNesting = 0;
  // Lines of an included text or library file are being compiled: new
  // equations get NotFromWindow and new variables are unlisted.
  bool ReadingIncludedText = false;
  // The FunctionTable slot of the routine whose body is being read; 0 outside.
  int32_t CompilingFunctionIndex = 0;
  // Relates positions in the rewritten statement to positions as typed.
  int32_t SourceShift = 0;
  // Units text found by the line reader on the line of a statement.
  TPendingUnits PendingUnits;
  // The compiler's last substance object of the current statement.
  TSubstanceBase* LastSubstanceObject = nullptr;
  // Argument lists of user-function calls met in the current statement,
  // newest first.
  TArgumentListRecord* PendingArgumentLists = nullptr;
  // Text pieces of an expanded SUM or PRODUCT still to be read.
  TTextPiece* PendingTextPieces = nullptr;
  // How often ClearCompiledEquations has run (a read that saw it run mid-way
  // has no compiled equations left to offer; program_units.h).
  int32_t CompiledEquationsClears = 0;

  // --- Routines (routines.h) ---------------------------------------------------------
  std::array<TRoutineRecord*, kMaxRoutines + 1> FunctionTable{};  // [1..300]
  int32_t FunctionCount = 0;  // slots 1..FunctionCount are filled
  // Display formats of locals whose routine was disposed (or read from a
  // document): UpperName holds the routine's upper-case name, Routine its
  // slot.
  std::vector<TLocalVariableRecord*> LocalFormatList;

  // --- User libraries (external_routines.h) ------------------------------------------
  TExternalFunctionRecord* ExternalFunctionList = nullptr;
  TExternalProcedureRecord* ExternalProcedureList = nullptr;
  // Registrations since the start-up loading began, failed ones included.
  int32_t ExternalFunctionCount = 0;
  int32_t ExternalProcedureCount = 0;
  // Libraries of several routines, by upper-case file name, each once.
  std::vector<std::string> RoutineLibraryDlls;

  // --- Settings (document_settings.h) -------------------------------------------------
  // The current document's settings and the defaults a new document gets.
  TDocumentSettingsRecord DocumentSettings;
  TDocumentSettingsRecord StoredDocumentSettings;
  // The program-wide values the defaults file carries besides the records.
  // The settings dialogs offer Store only when DefaultsWritable is 1.
  uint8_t DefaultsWritable = 0;
  // A start-up notice (first value > 0: show the message texts of the second
  // and third values); read and written back as it was.
  std::array<int16_t, 12> StartupNoticeBlock{};
  TDefaultsReservedData StoredDefaultsReserved;
  TPreferencesRecord Preferences;
  TPreferencesRecord StoredPreferences;

  // --- The solve session (solve_session.h) -------------------------------------------
  // The current document's criteria and the defaults a new document gets.
  TStopCriteriaRecord StopCriteria;
  TStopCriteriaRecord StoredStopCriteria;
  TIntegrationSettings IntegrationSettings;
  // Tick counts at the start of the solve sequence and of the block solve.
  int32_t RunStartTicks = 0;
  int32_t SolveStartTicks = 0;
  // A solve was started (results may be partial); cleared by the compile.
  bool SolutionStarted = false;
  // The solve belongs to a minimisation/maximisation or an uncertainty
  // propagation, which keep their own progress display.
  bool MinMaxMode = false;
  bool UncertaintyMode = false;
  // The uncertainty-propagation table runs: the propagation takes over after
  // the one-unknown pass.
  bool UncertaintyTableMode = false;
  // Tick counts taken by the compile driver around a compile.
  int32_t CompileStartTicks = 0;
  int32_t CompileEndTicks = 0;
  // The Check command compiles without solving.
  bool CheckOnlyMode = false;
  // The solve takes the Diagram window's input items as given values.
  bool UseDiagramInput = false;
  // Set while the Diagram window feeds its inputs into a calculation that no
  // user command asked for (a drop-down choice bringing the diagram up to
  // date): $OPENLOOKUP with the file "?" then opens no file dialog and does
  // nothing. A document reset clears it.
  bool DiagramUpdatingInputs = false;

  // --- Display fonts (display_fonts.h) -------------------------------------------------
  std::array<TDisplayFontPair, kDisplayFontCount + 1> DisplayFonts{};
  // The equation editor's face and point size, from the same preferences.
  std::string EditorFontName;
  int32_t EditorFontPoints = 0;
  // Average character width and line height of DisplayFonts[1] on the
  // screen, in pixels.
  int32_t ScreenCharWidth = 0;
  int32_t ScreenLineHeight = 0;

  // --- The warnings list (warnings_window.h) -----------------------------------------
  // Set when a warning is added; cleared when the list becomes empty.
  bool WarningsPending = false;
  // One entry a warning, the note included (WarningLines()).
  std::vector<std::string> WarningList;

  TModelSeams Seams;

  bool operator==(const TModelState&) const = default;
};
extern TModelState ModelState;

}  // namespace voq
