#include "shell/fatal_exit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QObject>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "documents/shell_commands.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/foreign_calls.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

constexpr const char* kRescueFile = "VOQERROR.VOQ";

std::terminate_handler previousTerminate = nullptr;
bool inHandler = false;

// The equation being worked on, when there is one, and where the document
// went.
std::string RescueText() {
  std::string text;
  const TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  if (unit != nullptr && unit->LastEquation != nullptr) {
    text = "Error while processing the following equation:\r" + unit->LastEquation->Text.value_or("") + "\r\r";
  } else {
    text = "\r";
  }
  return text + "Your file has been saved in " + kRescueFile;
}

bool SaveAfterForeignFault(const TForeignFault&) {
  if (CoreState.DistributableMode) return false;
  try {
    if (ShellCommands().SaveDocumentFile) ShellCommands().SaveDocumentFile(kRescueFile, 0, 0, 0);
    return true;
  } catch (...) {
    return false;
  }
}

void ReportForeignFault(const TForeignFault& fault, bool saved) {
  std::string text = ForeignFaultSentence(fault) + ".";
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
  if (saved) {
    text += "\r" + RescueText();
  } else if (!CoreState.DistributableMode) {
    text += "\rThe document could not be saved.";
  }
  const std::string caption = "Unexpected fatal error #" + std::to_string(kFatalForeignCallCode);
  if (fault.CallStillRunning || fault.InSignalHandler) {
    // The routine holds the thread of the windows, or the program was
    // stopped wherever it was by what a routine left behind: no box can
    // show there, so the text goes to stderr. A late event rescued from
    // the event loop, or from a call's frame, shows its box as a fault
    // inside a call does.
    std::string said = caption + ": " + text;
    for (char& c : said) {
      if (c == '\r') c = '\n';
    }
    std::fprintf(stderr, "voq: %s\n", said.c_str());
    std::fflush(stderr);
  } else if (ShellState.Seams.FatalExit.ShowMessage) {
    ShellState.Seams.FatalExit.ShowMessage(caption, text);
  }
  if (ShellState.Seams.FatalExit.EndProcess) ShellState.Seams.FatalExit.EndProcess(kFatalForeignCallCode);
}

void OnTerminate() {
  FatalExitHandler(kFatalTerminateCode);
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

TFatalExitHooks& FatalExitHooks() { return ShellState.Seams.FatalExit; }
void ResetFatalExitHooks() { ShellState.Seams.FatalExit = {}; }

void FatalExitHandler(int exitCode) {
  if (exitCode == 0 || CoreState.DistributableMode || inHandler) return;
  // A second fault while rescuing must not loop.
  inHandler = true;
  try {
    if (ShellCommands().SaveDocumentFile) ShellCommands().SaveDocumentFile(kRescueFile, 0, 0, 0);
  } catch (...) {
  }
  const std::string text = RescueText();
  if (ShellState.Seams.FatalExit.ShowMessage)
    ShellState.Seams.FatalExit.ShowMessage("Unexpected fatal error #" + std::to_string(exitCode), text);
  inHandler = false;
}

void InstallFatalExitHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  previousTerminate = std::set_terminate(&OnTerminate);
  SetForeignFaultRescue(TForeignFaultRescue{&SaveAfterForeignFault, &ReportForeignFault});
  // What a routine left behind that acts later is rescued from the event
  // loop, where its box can wait for the person at the display, not from
  // inside a signal handler wherever the program was.
  if (QCoreApplication::instance() == nullptr) return;
  const int lateEvents = DeferLateRescues();
  if (lateEvents >= 0) {
    auto* notifier = new QSocketNotifier(lateEvents, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { RescueWaitingLateEvent(); });
  }
}

void GuardEventHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    FatalExitHandler(kFatalExceptionCode);
    if (ShellState.Seams.FatalExit.EndProcess) ShellState.Seams.FatalExit.EndProcess(kFatalExceptionCode);
  }
}

}  // namespace voq
