#pragma once
// The macro layer's state in one record with one instance: the run in
// progress, its parameters and log, the word processor it drives, the Macro
// window's file and the open Macro window. The engine reset puts it back by
// value, and a test compares it with a fresh record.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "macros/word_processor.h"

namespace voq {

class TMacroWindow;

struct TMacrosState {
  // The running macro is the Macro window's text: problems stop the run and
  // are shown instead of only logged.
  bool MacroPlayingFromWindow = false;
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

  bool operator==(const TMacrosState&) const = default;
};
extern TMacrosState MacrosState;

// Members read by their own names (MacroFileName is declared with the
// Macro window's model in macros/macro_window.h).
extern bool& MacroPlayingFromWindow;
extern std::optional<std::vector<std::string>>& MacroParameters;
extern std::string& WordApplication;
extern std::string& MacroLogPath;

}  // namespace voq
