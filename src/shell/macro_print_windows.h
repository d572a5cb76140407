#pragma once
// The program's windows behind the macro commands PRINT, PRINTSETUP, COPY,
// PASTE and SHOW (MacroPrintWindows), and the word processor of the WORD.*
// commands: the document of macros/qt/word_document.h, shown through the
// desktop's program for its file.
#include <QObject>
#include <cstdint>
#include <memory>

#include "macros/macro_print_commands.h"

namespace voq {

class HelpLauncher;
class TVOQ_D;
class TWordDocumentFactory;

class TShellMacroPrintWindows : public QObject, public MacroPrintWindows {
 public:
  // Installs itself and the word processor; both go back to the engine's
  // (none) when it is destroyed with the window.
  explicit TShellMacroPrintWindows(TVOQ_D& window);
  ~TShellMacroPrintWindows() override;

  void PrintDiagram() override;
  void PrintEquations() override;
  void PrintFormatted() override;
  void PrintPlot(int32_t plot) override;
  void SelectTableTab(int32_t kind, int32_t tabIndex) override;
  void TableShown(int32_t kind) override;
  std::string EquationsText() const override;
  void CopyEquations(int32_t start, int32_t end) override;
  void CopySolution() override;
  void CopyPlot(int32_t plot) override;
  void ShowWindow(MacroShowTarget target) override;
  void ShowRegisteredWindow(int32_t number) override;
  // The Windows menu's states brought up to date, as when it opens.
  bool WindowItemEnabled(MacroShowTarget target) const override;
  void ShowPlot(int32_t plot) override;
  std::vector<std::string> PrinterNames() const override;
  // The printer and copies of File > Print Setup.
  void SelectPrinter(const std::string& name) override;
  void SetCopies(int32_t copies) override;

  // Where WORD.SHOW opens a file; the desktop's browser unless a test sets
  // its own.
  HelpLauncher* Launcher = nullptr;

 private:
  // The plot's tab selected and shown; false without the Plot window.
  bool SelectPlot(int32_t plot);
  TVOQ_D& window_;
  std::unique_ptr<TWordDocumentFactory> word_;
};

// Made with the main window (InstallMacroCommands).
void InstallMacroPrintWindows(TVOQ_D& window);

}  // namespace voq
