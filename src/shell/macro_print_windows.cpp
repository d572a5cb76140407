#include "shell/macro_print_windows.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QTabBar>
#include <QTextCursor>

#include "core/program_flags.h"
#include "core/window_registry.h"
#include "documents/print_setup.h"
#include "macros/macro_word_commands.h"
#include "macros/qt/word_document.h"
#include "output/equation_print.h"
#include "output/formatted_page.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "qtbase/qt_text.h"
#include "shell/add_help_dlg.h"
#include "shell/diagram_print.h"
#include "shell/equations_form.h"
#include "shell/formatted_equations_window.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/print_dlg.h"
#include "shell/result_windows.h"
#include "tables/qt/table_window.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

TTableWindow* MacroTableWindow(int32_t kind) {
  static constexpr int kSlots[] = {0, kParametricTableWindow, kLookupTableWindow, kArraysTableWindow,
                                   kIntegralTableWindow};
  if (kind < 1 || kind > 4) return nullptr;
  return WindowAs<TTableWindow>(kSlots[kind]);
}

const char* WindowItemName(MacroShowTarget target) {
  switch (target) {
    case MacroShowTarget::Equations: return "Equations1";
    case MacroShowTarget::Solution: return "Solution1";
    case MacroShowTarget::Residuals: return "Residuals1";
    case MacroShowTarget::Parametric: return "ParametricTable1";
    case MacroShowTarget::Lookup: return "LookupTable1";
    case MacroShowTarget::Arrays: return "Arrays1";
    case MacroShowTarget::Integral: return "IntegralTable1";
  }
  return "";
}

}  // namespace

TShellMacroPrintWindows::TShellMacroPrintWindows(TVOQ_D& window) : QObject(&window), window_(window) {
  SetMacroPrintWindows(this);
  word_ = std::make_unique<TWordDocumentFactory>([this](const std::string& file) {
    DesktopHelpLauncher desktop;
    (Launcher != nullptr ? Launcher : &desktop)->OpenInBrowser(file);
  });
  SetWordProcessorFactory(word_.get());
}

TShellMacroPrintWindows::~TShellMacroPrintWindows() {
  if (&MacroWindowsHost() == this) SetMacroPrintWindows(nullptr);
  // The document held by a run goes with its factory.
  SetWordProcessorFactory(nullptr);
}

void TShellMacroPrintWindows::PrintDiagram() { PrintDiagramOfWindow(0); }

void TShellMacroPrintWindows::PrintEquations() {
  const std::string text = window_.EquationForm() != nullptr ? window_.EquationForm()->GetText() : "";
  PrintEquationsText(text, Fonts().ScreenPixelsPerInch());
}

void TShellMacroPrintWindows::PrintFormatted() {
  if (TFormattedEquations* page = FormattedEquationsPage()) {
    page->Print();
    page->PaintedHeight = 0;  // laid out for paper: the window lays it out again
  }
}

bool TShellMacroPrintWindows::SelectPlot(int32_t plot) {
  TPlotForm* form = PlotWindow();
  if (form == nullptr || plot < 1 || plot > int32_t(PlotsState.PlotList.size())) return false;
  form->SyncTabs();
  if (form->PlotTabControl()->currentIndex() != plot - 1) form->PlotTabControl()->setCurrentIndex(plot - 1);
  if (PlotsState.PlotWorkingCopy.ShownPlotNumber != plot) form->PlotTabControlChange();
  return true;
}

void TShellMacroPrintWindows::PrintPlot(int32_t plot) {
  if (!SelectPlot(plot)) return;
  TPlotForm* form = PlotWindow();
  form->CheckHotWire();
  form->Print();
}

void TShellMacroPrintWindows::SelectTableTab(int32_t kind, int32_t tabIndex) {
  TTableWindow* table = MacroTableWindow(kind);
  if (table != nullptr && table->TabControl() != nullptr && tabIndex < table->TabControl()->count())
    table->TabControl()->setCurrentIndex(tabIndex);
  // Without a window (or its tab strip) the model changes tab by itself.
  const TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  if (form != nullptr && form->TabIndex != tabIndex) MacroPrintWindows::SelectTableTab(kind, tabIndex);
}

void TShellMacroPrintWindows::TableShown(int32_t kind) {
  if (TTableWindow* table = MacroTableWindow(kind)) table->Refresh();
}

std::string TShellMacroPrintWindows::EquationsText() const {
  const TEquationForm* form = window_.EquationForm();
  return form != nullptr ? FromQt(form->Editor()->toPlainText()) : std::string();
}

void TShellMacroPrintWindows::CopyEquations(int32_t start, int32_t end) {
  TEquationForm* form = window_.EquationForm();
  if (form == nullptr) return;
  QPlainTextEdit* editor = form->Editor();
  const int32_t length = int32_t(editor->document()->characterCount()) - 1;
  QTextCursor cursor(editor->document());
  cursor.setPosition(std::clamp(start, 0, length));
  cursor.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
  editor->setTextCursor(cursor);
  editor->copy();
}

void TShellMacroPrintWindows::CopySolution() {
  // The Edit menu's Copy on the Solution window: its text and its picture.
  if (ShellState.WindowList[kSolutionWindow] != nullptr) ResultWindowEdit(kSolutionWindow, TEditCommand::Copy, false);
}

void TShellMacroPrintWindows::CopyPlot(int32_t plot) {
  if (SelectPlot(plot)) PlotWindow()->CopyToClip(false, std::string(), 1);
}

void TShellMacroPrintWindows::ShowWindow(MacroShowTarget target) {
  if (auto handler = window_.Handler(WindowItemName(target))) handler();
}

void TShellMacroPrintWindows::ShowRegisteredWindow(int32_t number) {
  const TWindowRegistration* w = RegisteredWindow(number);
  if (w == nullptr) return;
  if (auto handler = window_.Handler(w->MenuItem)) handler();
}

bool TShellMacroPrintWindows::WindowItemEnabled(MacroShowTarget target) const {
  if (QMenu* menu = window_.Menu("Window1")) emit menu->aboutToShow();
  const QAction* item = window_.Action(WindowItemName(target));
  return item != nullptr && item->isEnabled();
}

void TShellMacroPrintWindows::ShowPlot(int32_t plot) {
  if (!SelectPlot(plot)) return;
  window_.ShowAndFocus(kPlotWindow);
}

std::vector<std::string> TShellMacroPrintWindows::PrinterNames() const {
  const QStringList names =
      ShellState.Seams.PrinterNames ? ShellState.Seams.PrinterNames() : QPrinterInfo::availablePrinterNames();
  std::vector<std::string> out;
  for (const QString& name : names) out.push_back(FromQt(name));
  return out;
}

void TShellMacroPrintWindows::SelectPrinter(const std::string& name) { DocumentsState.PrintSetupPrinter = name; }

void TShellMacroPrintWindows::SetCopies(int32_t copies) { DocumentsState.PrintSetupCopies = copies; }

void InstallMacroPrintWindows(TVOQ_D& window) { new TShellMacroPrintWindows(window); }

}  // namespace voq
