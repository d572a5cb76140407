#include "shell/macro_host_shell.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStandardPaths>

#include "documents/user_libraries.h"
#include "macros/macro_interpreter.h"
#include "shell/main_window.h"
#include "shell/seams.h"

namespace voq {

TShellMacroHost::TShellMacroHost(TVOQ_D& window) : QObject(&window), window_(window) {
  SetMacroHost(this);
  ShellCommands().RunMacro = [](const std::string& fileName, bool terminate) { RunMacro(fileName, terminate); };
}

TShellMacroHost::~TShellMacroHost() {
  // The RunMacro hook stays: without this host it runs on the engine's.
  if (&Macros() == this) SetMacroHost(nullptr);
}

void TShellMacroHost::Run(const std::string& name) {
  if (auto handler = window_.Handler(name)) handler();
}

void TShellMacroHost::ReadaFile(const std::string& fileName) { ShellCommands().ReadaFile(fileName); }
void TShellMacroHost::NewDocument() { Run("New1"); }
void TShellMacroHost::ExitProgram() { Run("Exit1"); }
void TShellMacroHost::LoadLibrary(const std::string& fileName) { LoadLibraryFile(fileName, false); }
std::string TShellMacroHost::DocumentFileName() const { return window_.FileName; }
void TShellMacroHost::SetEquationsCaret(int32_t position) { window_.SelectEquationsText(position, position, 0); }
void TShellMacroHost::Solve() { Run("Solve1"); }
void TShellMacroHost::ResetGuesses() { Run("ResetGuesses1"); }
void TShellMacroHost::ProcessEvents() { QCoreApplication::processEvents(); }

void TShellMacroHost::TerminateApplication() {
  QMetaObject::invokeMethod(&window_, "close", Qt::QueuedConnection);
}

std::string TShellMacroHost::UserDataFolder() const {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

void InstallMacroCommands(TVOQ_D& window) { new TShellMacroHost(window); }

}  // namespace voq
