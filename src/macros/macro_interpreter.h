#pragma once
// The macro interpreter: a plain text of commands, one a line, read from a
// ".VMF" file or from the Macro window, run line by line through the
// command dispatcher, each run logged to "VOQMacro.log" and stopped at the
// first error.
//
// The dispatch table, the log and the reporting of a command's problem are
// in macros/macro_registry.h, the run's state in macros/macros_state.h.
#include <cstdint>
#include <functional>
#include <string>

#include "macros/macro_registry.h"
#include "macros/macros_state.h"

namespace voq {

// --- Running ----------------------------------------------------------------------------

inline constexpr const char* kMacroWindowSource = "MACROWINDOW";
inline constexpr int32_t kMacroLineLength = 255;

// How a run ended: Stopped when a line failed, with its error number and
// the text the log got.
struct TMacroRunResult {
  bool Stopped = false;
  int32_t Error = 0;
  std::string Message;
};

// Runs a macro file, or the Macro window's lines for the source
// "MACROWINDOW" (any case); with terminate the application is asked to end
// afterwards. A file that cannot be opened runs as an empty one and is
// reported in the log (374). Each line runs within the stop criteria's
// elapsed time: one that takes longer (a routine that loops for ever)
// stops the run with error 50. With terminate and nobody to answer boxes
// (MacroHost::NobodyAnswers), an error alert a line showed stops the run
// with the alert's text. Where the platform answers the boxes for the
// script (PlatformServices::NobodyAnswers), a line its answer stopped
// ("continue?" answered No) ends the run with what the box said, not as a
// user's cancel.
TMacroRunResult RunMacro(const std::string& source, bool terminate);

// Runs command as one command of MacroLineContext (macro_commands.h): once its deadline has
// passed, also where no solver iterates (a routine's endless loop), the
// calculation stops with error 50. Each line of a macro runs so, and each
// command of a data-exchange client.
void RunWithinStopCriteriaTime(const std::function<void()>& command);

// Executes one line; handled tells whether a command took it. An unknown
// non-blank line is error 359.
void ExecuteMacroCommand(const std::string& line, bool& handled, bool flag = true);

// What reading a line does to it before it runs: cut to 255 characters, a
// line holding "//" anywhere becomes one blank, and %%n is replaced by
// parameter n in one pass from left to right (text put in is not searched
// again), stopping at the first number out of range. A number text that is
// not an integer is a conversion error (CalcErrorCode 100).
std::string PrepareMacroLine(const std::string& line);

// Back to the start: no parameters, no run, no command in the dispatch
// table; the log of an unfinished run closed, then the whole record fresh.
void ResetMacroState();
// Puts the command files' commands into the record's dispatch table.
void InstallEngineMacroCommands();
// Puts the commands into the dispatch table and registers the macro layer
// with the engine reset: the record's reset, then the commands again.
void InstallMacros();

}  // namespace voq
