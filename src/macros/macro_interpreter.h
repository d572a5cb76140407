#pragma once
// The macro interpreter: a plain text of commands, one a line, read from a
// ".VMF" file or from the Macro window, run line by line through the
// command dispatcher, each run logged to "VOQMacro.log" and stopped at the
// first error.
//
// The log goes to the program folder, or to the user's data folder when the
// program folder cannot take it. A log that cannot be written anywhere never
// stops the program: the run goes on without it and the failure is reported
// once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace voq {

// --- State ----------------------------------------------------------------------------

// Members of the macro layer's state (macros/macros_state.h).
extern bool& MacroPlayingFromWindow;
extern std::optional<std::vector<std::string>>& MacroParameters;
extern std::string& WordApplication;
extern std::string& MacroLogPath;

inline constexpr const char* kMacroWindowSource = "MACROWINDOW";
inline constexpr const char* kMacroLogName = "VOQMacro.log";
inline constexpr int32_t kMacroLineLength = 255;

// --- Running ----------------------------------------------------------------------------

// Runs a macro file, or the Macro window's lines for the source
// "MACROWINDOW" (any case); with terminate the application is asked to end
// afterwards. A file that cannot be opened runs as an empty one and is
// reported in the log (374).
void RunMacro(const std::string& source, bool terminate);

// Executes one line; handled tells whether a command took it. An unknown
// non-blank line is error 359.
void ExecuteMacroCommand(const std::string& line, bool& handled, bool flag = true);

// A command's problem: from the Macro window it stops the run (error 100
// with the text); from a file it is logged and the run goes on.
void ReportMacroProblem(const std::string& message);

// A step that reports its own failures (a file writer) failed: unless it
// left an error number of its own, the run stops with the message the user
// was shown while it ran (alertsBefore: ShownAlertCount before the step),
// or with fallback when it showed none. The Macro window's run then selects
// the line without showing the same message a second time (nor the step's
// own error, when that is what it showed).
void StopMacroAfterFailedStep(int64_t alertsBefore, const std::string& fallback);

// Appends text to the log of the running macro (nothing outside a run or
// without a log).
void WriteMacroLog(const std::string& text);

// What reading a line does to it before it runs: cut to 255 characters, a
// line holding "//" anywhere becomes one blank, and %%n is replaced by
// parameter n in one pass from left to right (text put in is not searched
// again), stopping at the first number out of range. A number text that is
// not an integer is a conversion error (CalcErrorCode 100).
std::string PrepareMacroLine(const std::string& line);

// --- The dispatcher ---------------------------------------------------------------------

// How a command recognises its line.
enum class MacroKeywordTest {
  LinePrefix,       // the upper-cased line starts with the keyword
  TokenStarts,      // the first token starts with it
  TokenEquals,      // the first token is it
  TokenContains,    // the first token contains it
  LineEquals,       // the whole upper-cased line is it
  LineContains,     // the upper-cased line contains it
};
// What the command is given of the line.
enum class MacroLineForm {
  None,
  Upper,         // the upper-cased line, leading blanks kept
  Trimmed,       // leading blanks removed, case as typed
  TrimmedUpper,  // both
};
// A command: it returns whether it took the line (a command may decline a
// line its keyword matched, which then falls through).
using MacroCommand = std::function<bool(const std::string& form)>;

struct TMacroCommandEntry {
  std::string Keyword;
  MacroKeywordTest Test;
  MacroLineForm Form;
  MacroCommand Command;  // empty until the command is built
};
// The dispatch table in the order the commands are tried.
std::vector<TMacroCommandEntry>& MacroCommandTable();
// Sets the command of every entry with this keyword.
void SetMacroCommand(const std::string& keyword, MacroCommand command);

// Back to the start: no parameters, no run, the table's built commands; the
// log of an unfinished run closed, then the whole record fresh.
void ResetMacroState();
// Registers the macro layer with the engine reset.
void InstallMacros();

}  // namespace voq
