#pragma once
// What PRINT, COPY and SHOW ask of the program's windows (the macro
// commands are in macro_print_commands.h). The desktop program implements
// MacroPrintWindows over its windows; the base class does the engine's part
// (tables, the Equations text, the Solution and Residuals listings) and
// nothing for the windows that exist only on the desktop (Diagram,
// Formatted Equations, plots), so a host without windows and the tests'
// fakes start from it. The macros' record holds the engine's one.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// The windows SHOW brings to the front, besides the Plot window and the
// registered windows (core/window_registry.h).
enum class MacroShowTarget {
  Equations,
  Solution,
  Residuals,
  Parametric,
  Lookup,
  Arrays,
  Integral,
};

class MacroPrintWindows {
 public:
  virtual ~MacroPrintWindows() = default;

  // --- PRINT: each draws one window into the running job ---------------------------
  virtual void PrintDiagram() {}
  virtual void PrintEquations();
  virtual void PrintFormatted() {}
  // tab: 0-based tab of the Solution window.
  virtual void PrintSolution(int32_t tab);
  virtual void PrintResiduals();
  // Table tableNumber (1-based; 0 the shown one) of the window of kind.
  virtual void PrintTable(int32_t kind, int32_t tableNumber);
  // The plot's tab (1-based) selected, its automatic curves brought up to
  // date and the plot drawn into the job.
  virtual void PrintPlot(int32_t /*plot*/) {}

  // --- Tables -----------------------------------------------------------------------
  // The window of kind has table tabIndex (0-based) shown, as a click on
  // its tab does.
  virtual void SelectTableTab(int32_t kind, int32_t tabIndex);
  // A command changed what the window of kind shows (selection, cells).
  virtual void TableShown(int32_t /*kind*/) {}

  // --- COPY -------------------------------------------------------------------------
  // The Equations window's text, one character a position.
  virtual std::string EquationsText() const;
  // Selects characters start .. end - 1 (0-based) of that text and copies
  // them to the clipboard.
  virtual void CopyEquations(int32_t start, int32_t end);
  virtual void CopySolution() {}
  // The whole plot (1-based) copied, its tab selected first.
  virtual void CopyPlot(int32_t /*plot*/) {}

  // --- SHOW -------------------------------------------------------------------------
  virtual void ShowWindow(MacroShowTarget /*target*/) {}
  // A registered window (its number) in front, as its Windows menu item does.
  virtual void ShowRegisteredWindow(int32_t /*number*/) {}
  // The Windows menu's item of the target can be chosen.
  virtual bool WindowItemEnabled(MacroShowTarget target) const;
  // The plot's tab (1-based) selected and the Plot window in front.
  virtual void ShowPlot(int32_t /*plot*/) {}

  // --- Plots ------------------------------------------------------------------------
  virtual int32_t PlotCount() const;
  // The plot the Plot window shows (1-based), 0 without one.
  virtual int32_t CurrentPlot() const;

  // --- PRINTSETUP -------------------------------------------------------------------
  // The installed printers' names.
  virtual std::vector<std::string> PrinterNames() const { return {}; }
  // The printer later jobs go to ("": the system's default printer).
  virtual void SelectPrinter(const std::string& name) { SelectedPrinter = name; }
  virtual void SetCopies(int32_t copies) { Copies = copies; }

  // What the base class's printer set-up keeps (a host without printers).
  std::string SelectedPrinter;
  int32_t Copies = 1;

  bool operator==(const MacroPrintWindows&) const = default;
};

// The windows in force; nullptr puts the engine's back.
MacroPrintWindows& MacroWindowsHost();
void SetMacroPrintWindows(MacroPrintWindows* windows);

}  // namespace voq
