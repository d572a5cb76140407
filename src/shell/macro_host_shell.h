#pragma once
// The desktop program's side of the macro language: the main window's
// commands behind MacroHost, and the shell hook that runs a macro file (the
// one named on the command line runs through it).
#include <QObject>
#include <string>

#include "macros/macro_host.h"

namespace voq {

class TVOQ_D;

class TShellMacroHost : public QObject, public MacroHost {
 public:
  // Installs itself as the macro host and as the shell's RunMacro hook; the
  // host goes back to the engine's when it is destroyed with the window.
  explicit TShellMacroHost(TVOQ_D& window);
  ~TShellMacroHost() override;

  bool ReadaFile(const std::string& fileName) override;
  void NewDocument() override;
  void ExitProgram() override;
  void LoadLibrary(const std::string& fileName) override;
  void UnitSettingsChanged() override;
  std::string DocumentFileName() const override;
  void DocumentSaved(const std::string& fileName) override;
  void SetEquationsCaret(int32_t position) override;
  void Solve(const TCommandContext& context) override;
  void ResetGuesses() override;
  void ProcessEvents() override;
  int32_t MacroWindowLineCount() const override;
  std::string MacroWindowLine(int32_t index) const override;
  void SelectMacroLine(int32_t index) override;
  // The main window closes and the event loop ends once it runs.
  void TerminateApplication() override;
  // No display: nobody sees a box.
  bool NobodyAnswers() const override;
  // The Plot window's tabs follow PlotList; the window comes to the front
  // on request, and is repainted.
  void PlotsChanged(bool bringToFront) override;
  // Through the X-Y-Z Plot dialog, hidden.
  int32_t NewContourPlot(int32_t kind, int32_t tab, const std::string& x, const std::string& y, const std::string& z,
                         std::string& why) override;
  // The table window of kind made, redrawn or brought to the front.
  void SolutionChanged() override;
  void TablesChanged(int32_t kind, bool show) override;
  // The primary screen's logical dpi.
  int32_t LogicalDpi() const override;
  // In the user's runtime folder, named for this copy of the program.
  std::string MacroLogFile() const override;

 protected:
  // Closing the main window closes the Macro window first, so a changed
  // macro is offered for saving; a save that fails keeps the program open.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run(const std::string& name);
  TVOQ_D& window_;
};

// File > Open or Create Macro File: opens the Macro window on a macro file
// chosen in the file dialog and starts recording; while recording, the same
// item (then "Close Macro") closes the window.
void MakeMacro1Click(TVOQ_D& window);
// A new Macro window across the bottom of the main window's client area,
// the Equations window shortened to end above it.
void CreateMacroWindow(TVOQ_D& window);
// The File menu's macro item follows the recording state when the menu opens.
void UpdateMacroMenuItems(TVOQ_D& window);

// Installs the macro commands of the main window (called by its constructor).
void InstallMacroCommands(TVOQ_D& window);

}  // namespace voq
