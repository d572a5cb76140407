#pragma once
// The program's side of the Diagram window's buttons: the Calculate
// button's commands and table runs, the link buttons' programs, documents,
// distributable models, child windows and macros, the show-plot and print
// buttons, the Save and Load inputs buttons' file dialogs, and the Help
// button's file and folder. InstallDiagramButtonHosts fills the diagram's
// click seams with these.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagram/calc_button_action.h"
#include "diagram/link_button_action.h"

namespace voq {

class TVOQ_D;
class TFileMenu;
class TDiagramForm;

// The Calculate button's host: the main window's Calculate commands (with
// their dialogs) and the Parametric table window's tabs and runs.
class TDiagramCalcHost : public CalcButtonHost {
 public:
  explicit TDiagramCalcHost(TVOQ_D& window) : window_(window) {}
  void Solve() override;
  void SolveTable() override;
  void MinMax() override;
  void MinMaxTable() override;
  bool TableWindowExists() override;
  int32_t TableTabCount() override;
  void SelectTableTab(int32_t tab) override;
  bool CommitTableEdit() override;
  void CloseFormattedEquations() override;
  void RunSelectedRuns() override;
  void RepaintTable() override;

 private:
  TVOQ_D& window_;
};

// The link buttons' host.
class TDiagramLinkHost : public LinkButtonHost {
 public:
  TDiagramLinkHost(TVOQ_D& window, TFileMenu& files);

  // The diagram window whose button was clicked (its main window opens
  // the child windows).
  TDiagramForm* ClickedWindow = nullptr;

  // What leaves the program, replaceable by a test: a document or address
  // opened by the desktop, an executable started on its own.
  std::function<bool(const std::string& target)> OpenWithDesktop;
  std::function<bool(const std::string& program)> StartProgram;
  // Reads the running distributable program's file at the current model's
  // place (the reader's distributable seek).
  std::function<bool(const std::string& programFile)> ReadDocument;

  void OpenWithShell(const std::string& target) override;
  bool CanClear() override;
  void OpenFileName(const std::string& path) override;
  bool ReadDistributableModel(int32_t model, TDistributableModelOptions& options) override;
  void EnableTablesAndPlotsMenus(bool tables, bool plots) override;
  void CloseWindow(int32_t windowListSlot) override;
  void EnsureCompiled() override;
  void ShowChildWindow(int32_t n) override;
  void RunMacro(const std::string& fileName, const std::optional<std::vector<std::string>>& parameters) override;

 private:
  TVOQ_D& window_;
  TFileMenu& files_;
};

// The Save (save true) and Load inputs buttons: the file dialog through the
// platform (the document's inputs file proposed), then the inputs written
// or read. A file that cannot be written shows message 101; a file that is
// not found, 374. The shown diagram windows take the loaded values.
void DiagramInputsButtonClick(bool save, const std::string& documentPath);

// The Help button's file, as the distributable program's "Help for" shows
// a model's help file: in the browser (DistributableHelpLauncher when a test
// sets it); a file of the old ".HLP" form is refused with a note.
void ShowHelpFileFromButton(const std::string& path);

// The Plot window's plots in tab order (the shown plot's name as edited).
std::vector<std::string> PlotNamesForButtons();

// The program's hosts, owned by the caller for as long as the diagram's
// buttons may be clicked: made, they fill the diagram's click seams and the
// Help button's hooks; gone, they empty them.
struct TDiagramButtonHosts {
  TDiagramButtonHosts(TVOQ_D& window, TFileMenu& files);
  ~TDiagramButtonHosts();
  TDiagramButtonHosts(const TDiagramButtonHosts&) = delete;
  TDiagramButtonHosts& operator=(const TDiagramButtonHosts&) = delete;

  TDiagramCalcHost Calc;
  TDiagramLinkHost Link;

 private:
  TVOQ_D& window_;
};

}  // namespace voq
