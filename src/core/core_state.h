#pragma once
// The core's state and its part of the engine reset: the calculation error
// and its arguments, program flags, number formatting, locale separators,
// string constants, search directories, the abort poll's clock, the lock
// files of the single-copy check and the services the data model installs,
// in one record with one instance. The engine reset puts it back by value, and a
// test compares it with a fresh record. The program names its members
// through it (CoreState.CalcErrorCode); the functions that work on them stay
// in calc_state.h, program_flags.h, number_format.h, locale_settings.h,
// messages.h, search_path.h and string_constants.h.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/core_seam_types.h"
#include "core/display_format.h"
#include "core/solve_options.h"
#include "core/window_registry_types.h"

namespace voq {

struct TEquationRecord;

// A lock file of the single-copy check this process holds (single_copy.h).
struct THeldCopyLock {
  int Fd = -1;
  std::string Path;
  // This copy made the file, so declining to start removes it again.
  bool Created = false;
  bool operator==(const THeldCopyLock&) const = default;
};

// What the data model installs into the core (InstallModelServices); the
// reset empties them and the install puts them back.
struct TCoreSeams {
  // Reads TextStart/TextEnd/LineNumber of the equation a pending warning
  // selects (messages.h).
  EquationRangeReader EquationRange = nullptr;
  // Clears the current program unit's LastEquation when an abort is
  // reported (messages.h).
  ClearLastEquationHook ClearLastEquation = nullptr;
  // Reads a string variable's value for StringVarText (string_constants.h).
  // A std::function: the tests hand in readers that capture their tables.
  StringVariableReader StringVariable;
  // The window families the program reads (window_registry.h): empty for
  // the program's own table; a test's table of its own (the program's
  // families and a fixture's) until the reset takes it out again.
  std::span<const TWindowRegistration> WindowFamilies;
  // Two std::functions have no equality of their own: the reader compares
  // by whether one is installed, which is what a reset and an install
  // change; the plain hooks compare by address.
  bool operator==(const TCoreSeams& o) const {
    return EquationRange == o.EquationRange && ClearLastEquation == o.ClearLastEquation &&
           static_cast<bool>(StringVariable) == static_cast<bool>(o.StringVariable) &&
           WindowFamilies.data() == o.WindowFamilies.data() && WindowFamilies.size() == o.WindowFamilies.size();
  }
};

struct TCoreState {
  // The calculation error (calc_state.h).
  // 0 no error; > 0 a message number to report; < 0 an internal state of a
  // routine (for example the evaluator's warning state), never shown as
  // such.
  int32_t CalcErrorCode = 0;
  // Texts put in place of "%%1".."%%4"; index 0 is unused so that the
  // numbers read as they do in the messages.
  std::array<std::string, 5> MessageArgs;
  // A ready-made message or warning line (errors 100 and 900, the Diagram
  // input prefix); at most 255 characters.
  std::string MessageText;
  // Help context of the next alert; > 0 adds a Help button; cleared by
  // every alert.
  int32_t MessageHelpContext = 0;
  // Character positions in the Equations text of the statement that caused
  // the error: first character and one past the last.
  int32_t CalcErrorStart = 0;
  int32_t CalcErrorEnd = 0;
  // Set by Esc or a Stop button during a calculation; turned into error 58.
  bool AbortRequested = false;
  // The equation that raised the pending warning shown as message 900; not
  // owned.
  TEquationRecord* WarningEquation = nullptr;
  // The statement being compiled comes from the Diagram window's inputs.
  bool DiagramInputStatement = false;
  int32_t LastAbortPollTicks = 0;
  // Calls of PollUserAbort left before it reads the clock again.
  int32_t AbortPollCountdown = 0;
  int32_t DeadlinePollCountdown = 0;
  int32_t BusyCursorSwitchTicks = 0;
  bool BusyCursorAlternate = false;
  int32_t LastBeepTicks = 0;

  // Alerts (messages.h): every alert ShowAlert put up is counted and its
  // text kept, so a caller that ran a step which reports its own failures
  // can pass on what the user was told (a macro run stops with the writer's
  // message, not a second one).
  int64_t ShownAlertCount = 0;
  std::string LastAlertText;
  // Its kind (platform/platform.h, AlertKind): an error and a question
  // mean different things to a run nobody answers.
  int32_t LastAlertKind = 0;

  // The command that runs now, published by its scope
  // (calculation_deadline.h, TRunningCommandScope) and read by the abort
  // poll; none outside a command. DeadlineReached: the poll found its
  // deadline passed.
  std::optional<TRunningCommand> RunningCommand;
  bool DeadlineReached = false;

  // Number formatting (number_format.h).
  // The number of significant digits of the automatic style; set at
  // start-up, changed for a while by some dialogs.
  int32_t SignificantDigits = 4;
  // The format property routines write numbers in their warnings with: each
  // solve sets it to exponential with 5 digits.
  TDisplayFormat DefaultDisplayFormat = kWarningDisplayFormat;

  // The number-text conventions of the running system (locale_settings.h).
  // The system decimal separator: '.' or ','.
  char DecimalSeparator = '.';
  // The decimal separator in force at start-up, or the one an included text
  // or variable-information file says it was written with;
  // LocalizeDecimalSeparator converts text only when the two differ.
  char SavedDecimalSeparator = '.';
  // ',' normally, ';' when the decimal separator is a comma.
  char ArgumentSeparator = ',';
  // What separates two equations on one line: ';' normally, ':' when the
  // decimal separator is a comma.
  char StatementSeparator = ';';

  // Program-wide mode flags (program_flags.h).
  // The active child window by number (kNoWindow, 0, when none). The
  // window numbers are not included here: this header reaches every file
  // that reports an error, and some name their own windows alike.
  int ActiveChildWindow = 0;
  // Library files are being read: routines and units created now are
  // library ones.
  bool LoadingLibrary = false;
  // Running as a distributable program.
  bool DistributableMode = false;
  // A macro file plays without interaction: no alerts are shown.
  bool PlayingMacroFile = false;
  // A command of the data exchange runs: the progress display, its wait
  // for Continue, the Compiling window and autosave stay quiet.
  bool DdeCommandActive = false;
  // A macro plays from the Macro window: its problems stop the run and are
  // shown instead of only logged; the progress window does not wait.
  bool MacroPlayingFromWindow = false;
  // A calculation's scope is open (calculation_deadline.h,
  // TCalculationScope): a compile, which evaluates routines as it reads, or
  // a macro's whole run, between its lines too. No other command starts
  // inside it.
  bool CalculationScopeOpen = false;
  // The solve was started from the Diagram window: the progress window
  // does not wait for Continue either.
  bool SolveFromDiagram = false;
  // Started with the "HIDE" option.
  bool HiddenMode = false;
  // The preference "Display warning messages".
  bool ShowWarningMessages = true;
  // The directory of the program file, where its data files live.
  std::string ProgramDirectory;

  // Searched in order after the current directory (search_path.h).
  std::vector<std::string> SearchPathList;

  // The table of string constants (string_constants.h): entry n is
  // StringConstants[n - 1]. Holds {"??"} from start-up on.
  std::vector<std::string> StringConstants{"??"};

  // The lock files the single-copy check touched (single_copy.h), held
  // until the process ends: each name stays taken while any copy that
  // touched it runs. Made before the engine's first reset, so the reset
  // keeps them.
  std::vector<THeldCopyLock> HeldCopyLocks;

  TCoreSeams Seams;

  bool operator==(const TCoreState&) const = default;
};
extern TCoreState CoreState;

}  // namespace voq
