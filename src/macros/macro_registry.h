#pragma once
// What a macro command is given of the interpreter: the dispatch table it
// puts itself into, the log of the run in progress and the ways it reports
// a problem. The command files include only this, so the interpreter, which
// installs them, stays above them.
//
// The log goes to the program folder, or to the user's data folder when the
// program folder cannot take it. A log that cannot be written anywhere never
// stops the program: the run goes on without it and the failure is reported
// once.
#include <cstdint>
#include <string>

#include "macros/macro_command_table.h"

namespace voq {

// --- The dispatch table -----------------------------------------------------------------

// Sets the command of every entry with this keyword in the record's table.
void SetMacroCommand(const std::string& keyword, MacroCommand command);

// --- The run's log and its problems -----------------------------------------------------

// The log's file is the host's to name (macro_host.h: MacroHost::MacroLogFile,
// kMacroLogName, MacroLogNameOf).

// Appends text to the log of the running macro (nothing outside a run or
// without a log).
void WriteMacroLog(const std::string& text);
// Ends the log's line when a command left it open.
void EndMacroLogLine();

// A command's problem: from the Macro window it stops the run (error 100
// with the text); from a file it is logged, on a line of its own, and the
// run goes on.
void ReportMacroProblem(const std::string& message);

// A step that reports its own failures (a file writer) failed: unless it
// left an error number of its own, the run stops with the message the user
// was shown while it ran (alertsBefore: ShownAlertCount before the step),
// or with fallback when it showed none. The Macro window's run then selects
// the line without showing the same message a second time (nor the step's
// own error, when that is what it showed).
void StopMacroAfterFailedStep(int64_t alertsBefore, const std::string& fallback);

// The interpreter's side of the log: a run opens it (MacroLogPath names
// it), flushes it after each line and closes it at the end.
void OpenMacroLog();
// What the user is told when the log at path cannot be made or written
// (errno error): one line that names the file and the cause.
std::string MacroLogFailureText(const std::string& path, int error);
void FlushMacroLog();
void CloseMacroLog();
// Whether StopMacroAfterFailedStep found the line's error already shown;
// the run clears it before each line.
bool MacroLineErrorShown();
void ClearMacroLineError();
// Closes an unfinished run's log without a report (the engine reset's
// release of what the record owns).
void ReleaseMacroLog();

}  // namespace voq
