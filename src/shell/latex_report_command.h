#pragma once
// The report dialog in the program: the open document as the dialog sees
// it (the Solution tabs, tables, plots, integral tables and the diagram),
// and the main window's Create LaTeX/PDF Report reaching the dialog.
#include <cstdint>
#include <string>

#include "latex/latex_report_dialog_model.h"

namespace voq {

class HelpLauncher;
class TVOQ_D;

class TProgramLatexDocument : public LatexDialogDocument {
 public:
  explicit TProgramLatexDocument(TVOQ_D& window) : window_(window) {}
  std::string DocumentFileName() const override;
  std::string ShortDate() const override;
  bool SolutionAvailable() const override;
  bool DiagramEmpty() const override;
  bool PrintMainDiagram() const override;
  bool ShowFunctionValues() const override;
  int32_t SolutionTabCount() const override;
  bool SolutionTabPrints(int32_t tab) const override;
  bool ArraysWindowExists() const override;
  bool TableWindowExists(int32_t kind) const override;
  int32_t TableCount(int32_t kind) const override;
  bool TablePrint(int32_t kind, int32_t table) const override;
  void SetTablePrint(int32_t kind, int32_t table, bool on) override;
  bool TablePrintSaved(int32_t kind, int32_t table) const override;
  bool IntegralWindowExists() const override;
  bool IntegralPerTabValues() const override;
  int32_t IntegralTabCount() const override;
  bool PrintSelectionEntry(int32_t entry) const override;
  void SetPrintSelectionEntry(int32_t entry, bool on) override;
  int32_t PlotCount() const override;
  bool PlotPrint(int32_t plot) const override;
  void SetPlotPrint(int32_t plot, bool on) override;
  bool PlotPrintSaved(int32_t plot) const override;
  int32_t RunSelection(int32_t mode, int32_t tableKind) override;

 private:
  TVOQ_D& window_;
};

// The finished PDF opens through this launcher's OpenInBrowser: the
// desktop's when unset (tests set a fake). Not owned.
HelpLauncher*& LatexReportLauncher();
// Shows the finished PDF in the desktop's PDF viewer. When the desktop has
// none (its opener fails or is missing), a message says so and where the
// document is, rather than nothing happening at all.
void DisplayPdfDocument(const std::string& pdf);
// "VOQ_TEX.ini" for this program: its folder, or the user's configuration
// folder when the program folder cannot be written.
std::string ProgramLatexSettingsPath();
// Shows the dialog modally for the open document.
void ShowLatexReportDialog(TVOQ_D& window);
// Makes the main window's command show the dialog.
void InstallLatexReportDialog();

}  // namespace voq
