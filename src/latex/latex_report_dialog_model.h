#pragma once
// The LaTeX/PDF report dialog without its widgets: the fields and their
// defaults, the section boxes' captions and enabled states as the document
// gives them, the box clicks, the unit toggles, the settings file
// "VOQ_TEX.ini" read at showing and written at Create, Cancel putting the
// table and plot choices back, and the typesetter's file and arguments.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "latex/latex_report_context.h"

namespace voq {

// What the dialog reads and changes of the open document. Table kinds are
// 1 (parametric) and 2 (lookup); indexes are 0-based.
class LatexDialogDocument {
 public:
  virtual ~LatexDialogDocument() = default;
  virtual std::string DocumentFileName() const = 0;
  virtual std::string ShortDate() const = 0;
  virtual bool SolutionAvailable() const = 0;
  virtual bool DiagramEmpty() const = 0;
  virtual bool PrintMainDiagram() const = 0;
  // The preference "Show function/procedure/module values".
  virtual bool ShowFunctionValues() const = 0;
  virtual int32_t SolutionTabCount() const = 0;
  virtual bool SolutionTabPrints(int32_t tab) const = 0;
  virtual bool ArraysWindowExists() const = 0;
  virtual bool TableWindowExists(int32_t kind) const = 0;
  virtual int32_t TableCount(int32_t kind) const = 0;
  virtual bool TablePrint(int32_t kind, int32_t table) const = 0;
  virtual void SetTablePrint(int32_t kind, int32_t table, bool on) = 0;
  virtual bool TablePrintSaved(int32_t kind, int32_t table) const = 0;
  virtual bool IntegralWindowExists() const = 0;
  // Whether the Integral Table window's first column keeps a value list per tab.
  virtual bool IntegralPerTabValues() const = 0;
  virtual int32_t IntegralTabCount() const = 0;
  // PrintSelection entries, 1-based as the integral tables use them.
  virtual bool PrintSelectionEntry(int32_t entry) const = 0;
  virtual void SetPrintSelectionEntry(int32_t entry, bool on) = 0;
  virtual int32_t PlotCount() const = 0;
  virtual bool PlotPrint(int32_t plot) const = 0;
  virtual void SetPlotPrint(int32_t plot, bool on) = 0;
  virtual bool PlotPrintSaved(int32_t plot) const = 0;
  // Shows the print selection dialog; gives its CheckedAtOpen count.
  virtual int32_t RunSelection(int32_t mode, int32_t tableKind) = 0;
};

// A section box: its caption ("[X] ...", "[ ] ...", "[n] ...") and whether
// it can be clicked (a disabled box is drawn gray).
struct TLatexSectionBox {
  std::string Caption;
  bool Enabled = true;
};

inline constexpr int32_t kLatexDialogHelpContext = 368;
inline constexpr const char* kLatexSettingsFileName = "VOQ_TEX.ini";
inline constexpr const char* kDefaultTypesetterArguments = "-interaction=nonstopmode";

// "1 " or "0 ".
std::string FlagText(bool on);

class TMakeLatexModel {
 public:
  explicit TMakeLatexModel(LatexDialogDocument& document) : document_(document) {}

  // Showing: the fields from the document, then the settings file's lines
  // (settingsLines empty: no file). Gives "" or the error that ended the
  // reading of a short or bad file (what was read before it stays).
  std::string Show(const std::vector<std::string>& settingsLines);

  void EquationsBoxClick();
  void ArraysBoxClick();
  void DiagramBoxClick();
  void SolutionBoxClick();
  void TableBoxClick(int32_t kind);
  void IntegralTableBoxClick();
  void PlotsBoxClick();
  void MarginUnitClick();
  // Both picture-width toggles: the caption changes, the width does not.
  static std::string ToggledUnit(const std::string& unit) { return unit == "in" ? "cm" : "in"; }
  void SetDoPdf(bool on);
  void Cancel();

  // Create's first step: the choices into the options the report writer
  // reads. False when there is no report name to write to.
  bool TakeOptions();
  // The settings file's lines as Create writes them.
  std::vector<std::string> SettingsLines() const;

  // The typesetter: the configured file when it exists, else "pdflatex"
  // found on searchPath (a PATH-like list); "" when there is none.
  std::string FindTypesetter(const std::string& searchPath) const;
  // What to say when FindTypesetter found none: message 659 naming the
  // command looked for on this system ("pdflatex" on the search path, and
  // the configured file when one is set), not another system's file name.
  std::string TypesetterMissingText() const;
  // The settings' arguments, then "-no-shell-escape" (the report never
  // runs programs, whatever the settings ask), then the report's name.
  std::vector<std::string> TypesetterArguments() const;
  // Set in the typesetter's environment: the report's text comes from the
  // document and may name any file, so the typesetter may read and write
  // only below the report's folder, never by an absolute path, "..", or a
  // hidden name.
  static std::vector<std::pair<std::string, std::string>> TypesetterEnvironment();

  TLatexReportOptions Options;  // the edit fields, spins and check boxes
  bool DoPdf = true;
  bool ShowPdf = true;
  bool ShowPdfEnabled = true;
  bool DeleteTex = true;
  std::string TypesetterPath;
  std::string TypesetterArgs = kDefaultTypesetterArguments;

  TLatexSectionBox DiagramBox{"[X] Diagram"};
  TLatexSectionBox EquationsBox{"[X] Equations"};
  TLatexSectionBox SolutionBox{"[X] Solution"};
  TLatexSectionBox ArraysBox{"[X] Arrays"};
  TLatexSectionBox ParTableBox{"[X] Parametric Tables"};
  TLatexSectionBox LookupTableBox{"[X] Lookup Tables"};
  TLatexSectionBox IntegralTableBox{"[X] Integral Tables"};
  TLatexSectionBox PlotsBox{"[X] Plots"};

  void TableCaption(int32_t kind);

 private:
  std::string ReadSettings(const std::vector<std::string>& lines);
  TLatexSectionBox& TableBox(int32_t kind) { return kind == 1 ? ParTableBox : LookupTableBox; }
  void SolutionCaptionFromTabs();

  LatexDialogDocument& document_;
  // The table and plot choices at showing, which Cancel puts back.
  std::vector<bool> tablesAtShow_[3];
  std::vector<bool> plotsAtShow_;
};

// Where "VOQ_TEX.ini" is: in the program folder, or, when that folder is
// not writable, in configDir; a file in configDir is read first.
std::string LatexSettingsPath(const std::string& programDir, const std::string& configDir);
// The file's lines without their line ends; empty when it does not exist.
std::vector<std::string> ReadLatexSettings(const std::string& path);
// Writes the lines, each ended by CR LF; false when it cannot be written.
bool WriteLatexSettings(const std::string& path, const std::vector<std::string>& lines);
// The report path with its extension replaced ("" stays "").
std::string ChangeFileExt(const std::string& path, const std::string& ext);

}  // namespace voq
