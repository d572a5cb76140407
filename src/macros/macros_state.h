#pragma once
// The macro layer's state in one record with one instance: the run in
// progress, its parameters and log, the word processor it drives, the Macro
// window's file and the open Macro window. The engine reset puts it back by
// value, and a test compares it with a fresh record.
#include <optional>
#include <string>
#include <vector>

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
