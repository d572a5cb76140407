#include "macros/macro_registry.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "macros/macro_host.h"
#include "macros/macros_state.h"
#include "platform/platform.h"

namespace voq {

namespace {

// The I/O result a failed log is reported with.
int32_t LogErrorCode(int error) {
  if (error == EACCES || error == EPERM || error == EISDIR || error == EROFS) return 5;
  if (error == ENOSPC) return 101;
  return 103;
}

// A log that fails is dropped, and said so once per run (text: its name
// and the cause): the run and the program go on without it.
void LogFailedSaying(const std::string& text) {
  if (MacrosState.MacroLogFile != nullptr) std::fclose(MacrosState.MacroLogFile);
  MacrosState.MacroLogFile = nullptr;
  MacrosState.MacroLogPath.clear();
  if (MacrosState.MacroLogReported) return;
  MacrosState.MacroLogReported = true;
  ShowAlert(text, kAlertErrorOk, true);
}

void LogFailed(int error, const std::string& path) { LogFailedSaying(MacroLogFailureText(path, error)); }

std::FILE* CreateLog(const std::string& path, int& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) error = errno;
  return f;
}

}  // namespace

std::string MacroLogFailureText(const std::string& path, int error) {
  std::string text = FileWriteErrorText(path, LogErrorCode(error));
  // The general text names the file on a line of its own, which a reader of
  // one line (stderr, a client's reply) loses: the log's name comes first.
  if (const size_t end = text.find('\n'); end != std::string::npos)
    text = "The macro log " + path + " could not be written. " + text.substr(0, end);
  return text;
}

void SetMacroCommand(const std::string& keyword, MacroCommand command) {
  for (TMacroCommandEntry& e : MacrosState.Seams.Commands)
    if (e.Keyword == keyword) e.Command = command;
}

void WriteMacroLog(const std::string& text) {
  if (MacrosState.MacroLogFile == nullptr) return;
  if (!text.empty()) MacrosState.MacroLogLineOpen = text.back() != '\n';
  if (std::fputs(text.c_str(), MacrosState.MacroLogFile) < 0) LogFailed(errno, MacrosState.MacroLogPath);
}

void EndMacroLogLine() {
  if (MacrosState.MacroLogLineOpen) WriteMacroLog("\n");
}

void ReportMacroProblem(const std::string& message) {
  if (CoreState.MacroPlayingFromWindow) {
    CoreState.CalcErrorCode = 100;
    CoreState.MessageText = message;
    return;
  }
  EndMacroLogLine();
  WriteMacroLog(message + "\n");
}

void StopMacroAfterFailedStep(int64_t alertsBefore, const std::string& fallback) {
  const bool shown = CoreState.ShownAlertCount > alertsBefore;
  if (CoreState.CalcErrorCode > 0) {
    // The step stopped with an error of its own, which it may have shown.
    const std::string text =
        CoreState.CalcErrorCode == 100 ? CoreState.MessageText : GetMessageText(CoreState.CalcErrorCode);
    // A writer's alert adds the file's name on a line of its own after the
    // error's text: it is the same message, shown once.
    MacrosState.MacroLineErrorShown = shown && CoreState.LastAlertText.compare(0, text.size(), text) == 0;
    return;
  }
  CoreState.CalcErrorCode = 100;
  MacrosState.MacroLineErrorShown = shown;
  CoreState.MessageText = (shown ? CoreState.LastAlertText : fallback).substr(0, kMessageTextLength);
}

void OpenMacroLog() {
  MacrosState.MacroLogReported = false;
  MacrosState.MacroLogLineOpen = false;
  MacrosState.MacroLogPath.clear();
  // The user's own folder, never the program's: there every user's and
  // every copy's run would write one log over the others'.
  const std::string path = Macros().MacroLogFile();
  if (path.empty()) {
    LogFailedSaying(std::string("The macro log ") + kMacroLogName +
                    " could not be written: no folder of the user's own could be had for it.");
    return;
  }
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  int error = 0;
  std::FILE* f = CreateLog(path, error);
  if (f == nullptr) {
    LogFailed(error, path);
    return;
  }
  MacrosState.MacroLogFile = f;
  MacrosState.MacroLogPath = path;
}

void FlushMacroLog() {
  if (MacrosState.MacroLogFile != nullptr && std::fflush(MacrosState.MacroLogFile) != 0)
    LogFailed(errno, MacrosState.MacroLogPath);
}

void CloseMacroLog() {
  if (MacrosState.MacroLogFile == nullptr) return;
  if (std::fclose(MacrosState.MacroLogFile) != 0) {
    MacrosState.MacroLogFile = nullptr;
    LogFailed(errno, MacrosState.MacroLogPath);
  }
  MacrosState.MacroLogFile = nullptr;
}

bool MacroLineErrorShown() { return MacrosState.MacroLineErrorShown; }

void ClearMacroLineError() { MacrosState.MacroLineErrorShown = false; }

void ReleaseMacroLog() {
  if (MacrosState.MacroLogFile != nullptr) std::fclose(MacrosState.MacroLogFile);
  MacrosState.MacroLogFile = nullptr;
}

}  // namespace voq
