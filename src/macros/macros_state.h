#pragma once
// The macro layer's state in one record with one instance: the run in
// progress, its parameters and log, the word processor it drives, the Macro
// window's file and the open Macro window. The engine reset puts it back by
// value, and a test compares it with a fresh record.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/program_flags.h"  // MacroPlayingFromWindow
#include "macros/macro_command_table.h"
#include "macros/macro_host.h"
#include "macros/macro_print_windows.h"
#include "macros/word_processor.h"

namespace voq {

class TMacroWindow;
struct TSubstanceBase;

// What the program around the macros installs: its host of the main
// window's commands (macro_host.h), its windows that print, copy and show
// (macro_print_commands.h) and its word processor (macro_word_commands.h),
// each nullptr for the engine's own; and the fluid objects PROPPLOT computes
// with, empty for the program's own (tests give a fake fluid here). The
// windows install them when they are made, after the engine's start has
// emptied them.
//
// And the dispatch table (macro_registry.h): its keys are fixed, its
// commands installed by the command files. The engine reset empties the
// commands with the record and installs the engine's own again
// (InstallMacros registers both); a test may swap a command in between.
struct TMacrosSeams {
  MacroHost* Host = nullptr;
  MacroPrintWindows* PrintWindows = nullptr;
  WordProcessorFactory* WordFactory = nullptr;
  // The fluid objects PROPPLOT's property plots are computed with; empty: the program's own
  // (tests give a fake fluid here).
  std::function<TSubstanceBase*(int32_t catalogRow)> PropPlotObjectFactory;
  std::vector<TMacroCommandEntry> Commands = UninstalledMacroCommands();

  // A std::function cannot say what it calls: the factories are alike when
  // both are set or both are empty.
  bool operator==(const TMacrosSeams& o) const {
    return Host == o.Host && PrintWindows == o.PrintWindows && WordFactory == o.WordFactory &&
           static_cast<bool>(PropPlotObjectFactory) == static_cast<bool>(o.PropPlotObjectFactory) &&
           Commands == o.Commands;
  }
};

struct TMacrosState {
  // MacroPlayingFromWindow (the running macro is the Macro window's text)
  // is the core's, core/program_flags.h: the progress window reads it.
  // The texts put in for %%1, %%2, ... (absent: the macro was called
  // without).
  std::optional<std::vector<std::string>> MacroParameters;
  // The word processor a macro drives: one character 0 while none is open.
  std::string WordApplication = std::string(1, '\0');
  // The log of the last run ("" when none could be written).
  std::string MacroLogPath;
  // The log of the run in progress (owned: the reset closes it); nullptr
  // outside a run and when no log could be written. A failed log is said
  // once per run (LogReported).
  std::FILE* MacroLogFile = nullptr;
  bool MacroLogReported = false;
  // The log's last line has no line end yet (a command's line being built).
  bool MacroLogLineOpen = false;
  // The error of the line just run was already shown to the user.
  bool MacroLineErrorShown = false;
  // The word processor object the last FILEOPEN or FILENEW made; released,
  // not told to quit, when the next replaces it or the reset comes, after
  // which WordApplication says none is open.
  std::unique_ptr<WordProcessor> HeldWord;
  // The macro file the Macro window belongs to (at most 255 characters).
  std::string MacroFileName;
  // The open Macro window (macros/qt/macro_form.h), or nullptr. Not owned:
  // the main window is its parent, and the window clears it when it closes.
  TMacroWindow* MacroWindow = nullptr;
  // The engine's own host and windows, in force while none is installed:
  // what they keep (the document read, an exit asked for, the printer and
  // copies chosen) belongs to the run.
  EngineMacroHost EngineHost;
  MacroPrintWindows EngineWindows;
  TMacrosSeams Seams;

  bool operator==(const TMacrosState&) const = default;
};
extern TMacrosState MacrosState;

}  // namespace voq
