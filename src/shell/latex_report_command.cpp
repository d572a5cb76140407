#include "shell/latex_report_command.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "core/messages.h"
#include "diagram/diagram_state.h"
#include "model/model_state.h"
#include "platform/platform.h"
#include "diagram/diagram_model.h"
#include "diagram/qt/diagram_form.h"
#include "documents/print_select_flags.h"
#include "latex/qt/latex_report_dlg.h"
#include "model/document_settings.h"
#include "model/store_state.h"
#include "output/solution_listing.h"
#include "plots/plots_state.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "shell/add_help_dlg.h"
#include "shell/latex_report_pictures.h"
#include "shell/main_window.h"
#include "shell/main_window_commands.h"
#include "shell/plot_window.h"
#include "shell/print_select_dlg.h"
#include "shell/shell_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace latex_report_command {
namespace {

std::vector<std::unique_ptr<TTableHeaderRecord>>* TablesOfKind(int32_t kind) {
  if (kind < 1 || kind >= int32_t(TablesState.TableLists.size())) return nullptr;
  return TablesState.TableLists[size_t(kind)].get();
}

TTableHeaderRecord* TableOf(int32_t kind, int32_t table) {
  auto* tables = TablesOfKind(kind);
  if (!tables || table < 0 || table >= int32_t(tables->size())) return nullptr;
  return (*tables)[size_t(table)].get();
}

TPlotRecord* PlotOf(int32_t plot) {
  return plot >= 0 && plot < int32_t(PlotsState.PlotList.size()) ? PlotsState.PlotList[size_t(plot)].get() : nullptr;
}

}  // namespace
}  // namespace latex_report_command

using namespace latex_report_command;

std::string TProgramLatexDocument::DocumentFileName() const { return window_.FileName; }
std::string TProgramLatexDocument::ShortDate() const {
  return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}
bool TProgramLatexDocument::SolutionAvailable() const { return voq::ModelState.SolutionAvailable; }
bool TProgramLatexDocument::DiagramEmpty() const {
  return DiagramState.MainDiagram.ObjectList.empty() && DiagramState.MainDiagram.ItemList.empty();
}
bool TProgramLatexDocument::PrintMainDiagram() const {
  const PrintDiagramWindows* windows = CurrentPrintDiagramWindows();
  return windows ? windows->MainDiagramFlag() : true;
}
bool TProgramLatexDocument::ShowFunctionValues() const { return ModelState.Preferences.ShowLocalVariables != 0; }
int32_t TProgramLatexDocument::SolutionTabCount() const { return int32_t(SolutionState().Tabs.size()); }
bool TProgramLatexDocument::SolutionTabPrints(int32_t tab) const {
  return voq::SolutionTabPrints(SolutionState(), size_t(tab));
}
bool TProgramLatexDocument::ArraysWindowExists() const {
  return TablesState.TableForms[size_t(kArraysTableKind)] != nullptr;
}
bool TProgramLatexDocument::TableWindowExists(int32_t kind) const {
  return kind >= 1 && kind < int32_t(TablesState.TableForms.size()) && TablesState.TableForms[size_t(kind)] != nullptr;
}
int32_t TProgramLatexDocument::TableCount(int32_t kind) const {
  auto* tables = TablesOfKind(kind);
  return tables ? int32_t(tables->size()) : 0;
}
bool TProgramLatexDocument::TablePrint(int32_t kind, int32_t table) const {
  const TTableHeaderRecord* t = TableOf(kind, table);
  return t && t->PrintSelected != 0;
}
void TProgramLatexDocument::SetTablePrint(int32_t kind, int32_t table, bool on) {
  if (TTableHeaderRecord* t = TableOf(kind, table)) t->PrintSelected = on ? 1 : 0;
}
bool TProgramLatexDocument::TablePrintSaved(int32_t kind, int32_t table) const {
  const TTableHeaderRecord* t = TableOf(kind, table);
  return t && t->PrintSelectedSaved != 0;
}
bool TProgramLatexDocument::IntegralWindowExists() const {
  return TablesState.TableForms[size_t(kIntegralTableKind)] != nullptr;
}
bool TProgramLatexDocument::IntegralPerTabValues() const {
  const TTableForm* form = TablesState.TableForms[size_t(kIntegralTableKind)].get();
  return form && form->Columns && !form->Columns->ValueSets.empty();
}
int32_t TProgramLatexDocument::IntegralTabCount() const {
  const TTableForm* form = TablesState.TableForms[size_t(kIntegralTableKind)].get();
  return form ? int32_t(form->TabCaptions.size()) : 0;
}
bool TProgramLatexDocument::PrintSelectionEntry(int32_t entry) const {
  return entry >= 0 && entry < int32_t(SessionState.PrintSelection.size()) &&
         SessionState.PrintSelection[size_t(entry)];
}
void TProgramLatexDocument::SetPrintSelectionEntry(int32_t entry, bool on) {
  if (entry >= 0 && entry < int32_t(SessionState.PrintSelection.size()))
    SessionState.PrintSelection[size_t(entry)] = on;
}
int32_t TProgramLatexDocument::PlotCount() const { return int32_t(PlotsState.PlotList.size()); }
bool TProgramLatexDocument::PlotPrint(int32_t plot) const {
  const TPlotRecord* p = PlotOf(plot);
  return p && p->PrintSelected;
}
void TProgramLatexDocument::SetPlotPrint(int32_t plot, bool on) {
  if (TPlotRecord* p = PlotOf(plot)) p->PrintSelected = on;
}
bool TProgramLatexDocument::PlotPrintSaved(int32_t plot) const {
  const TPlotRecord* p = PlotOf(plot);
  return p && p->PrintSelectedSaved;
}
int32_t TProgramLatexDocument::RunSelection(int32_t mode, int32_t tableKind) {
  return RunPrintSelectDialog(mode, tableKind, &window_).CheckedAtOpen;
}

HelpLauncher*& LatexReportLauncher() { return ShellState.Seams.LatexReportLauncher; }

std::string ProgramLatexSettingsPath() {
  return LatexSettingsPath(CoreState.ProgramDirectory,
                           QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString());
}

namespace {

// The desktop opener with the file: true when it started and did not fail
// at once. A viewer may keep the opener running; it is then left to run
// and deletes itself when done.
bool OpenWithDesktop(const std::string& file) {
  auto* opener = new QProcess(qApp);
  QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) opener->deleteLater();
  });
  opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  opener->start(QStringLiteral("xdg-open"), {QString::fromLocal8Bit(file.c_str())});
  if (!opener->waitForStarted(3000)) return false;
  // An opener that finds no viewer says so within moments and ends with a
  // failure code.
  if (!opener->waitForFinished(2000)) return true;
  return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}

}  // namespace

void DisplayPdfDocument(const std::string& pdf) {
  if (HelpLauncher* launcher = LatexReportLauncher()) {
    launcher->OpenInBrowser(pdf);
    return;
  }
  if (OpenWithDesktop(pdf)) return;
  ShowAlert("No program to display PDF documents was found.  The report is in " + pdf + ".", kAlertInfoOk, false);
}

void ShowLatexReportDialog(TVOQ_D& window) {
  TProgramLatexDocument document(window);
  TMakeLatexModel model(document);
  TLatexReportPictures pictures(PlotWindow(), DiagramFormWindow());
  TMakeLatexDlg dialog(model, pictures, ProgramLatexSettingsPath(), &window);
  dialog.OpenPdf = [](const std::string& pdf) { DisplayPdfDocument(pdf); };
  dialog.FormActivate();
  dialog.exec();
}

void InstallLatexReportDialog() { LatexReportDialog() = ShowLatexReportDialog; }

}  // namespace voq
