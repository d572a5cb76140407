#include "shell/window_parts.h"

#include <cstddef>

#include "core/program_flags.h"
#include "diagram/qt/diagram_form.h"
#include "output/formatted_page.h"
#include "qtbase/gform.h"
#include "shell/diagram_print.h"
#include "shell/formatted_equations_window.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

// The Diagram window's own form, which the diagram reaches also before
// the window takes its slot: hidden and emptied, its buttons back at their
// places.
void ResetDiagramParts(TGForm* /*form*/) {
  if (TDiagramForm* diagram = DiagramFormWindow()) diagram->ResetWindow();
}

// The equations it lists belong to the document that goes; the next
// document's solve shows them again.
void HideOnReset(TGForm* form) {
  if (form != nullptr) form->Hide();
}

void PrintFormattedEquations(int32_t /*item*/) {
  if (TFormattedEquations* page = FormattedEquationsPage()) {
    page->Print();
    page->PaintedHeight = 0;  // laid out for paper: the window lays it out again
  }
}

constexpr TWindowParts NoParts(int32_t number) {
  return {.Number = number, .Reset = nullptr, .Print = nullptr, .ReadPrintFlags = nullptr, .WritePrintFlags = nullptr};
}

// By number, as the registrations. The families with no hooks here reset
// and print through the main window's own code: the result windows and
// the tables go with the document's result and table windows
// (DocumentWindows), and the Print dialog's run prints their boxes itself.
constexpr TWindowParts kWindowParts[] = {
    NoParts(kEquationsWindow),
    NoParts(kSolutionWindow),
    NoParts(kResidualsWindow),
    NoParts(kParametricTableWindow),
    {.Number = kFormattedEquationsWindow,
     .Reset = HideOnReset,
     .Print = PrintFormattedEquations,
     .ReadPrintFlags = nullptr,
     .WritePrintFlags = nullptr},
    NoParts(kLookupTableWindow),
    {.Number = kDiagramWindow,
     .Reset = ResetDiagramParts,
     .Print = PrintDiagramOfWindow,
     .ReadPrintFlags = ReadDiagramPrintFlags,
     .WritePrintFlags = WriteDiagramPrintFlags},
    NoParts(kArraysTableWindow),
    NoParts(kPlotWindow),
    NoParts(kIntegralTableWindow),
    NoParts(kDebugWindow),
};

}  // namespace

std::span<const TWindowParts> WindowPartsTable() {
  const std::span<const TWindowParts> installed = ShellState.Seams.WindowParts;
  return installed.empty() ? std::span<const TWindowParts>(kWindowParts) : installed;
}

void SetWindowPartsTable(std::span<const TWindowParts> parts) { ShellState.Seams.WindowParts = parts; }

bool ResetWindowParts(int32_t number, std::span<const TWindowParts> from) {
  for (const TWindowParts& parts : from) {
    if (parts.Number != number) continue;
    if (parts.Reset == nullptr) return true;
    TGForm* form = number >= 1 && number < static_cast<int32_t>(ShellState.WindowList.size())
                       ? ShellState.WindowList[static_cast<size_t>(number)]
                       : nullptr;
    parts.Reset(form);
    return true;
  }
  return false;
}

bool PrintWindowParts(int32_t number, int32_t item, std::span<const TWindowParts> from) {
  for (const TWindowParts& parts : from) {
    if (parts.Number != number) continue;
    if (parts.Print != nullptr) parts.Print(item);
    return true;
  }
  return false;
}

void ReadWindowPartsPrintFlags(TPrintFlags& flags, std::span<const TWindowParts> from) {
  for (const TWindowParts& parts : from)
    if (parts.ReadPrintFlags != nullptr) parts.ReadPrintFlags(flags);
}

void WriteWindowPartsPrintFlags(const TPrintFlags& flags, std::span<const TWindowParts> from) {
  for (const TWindowParts& parts : from)
    if (parts.WritePrintFlags != nullptr) parts.WritePrintFlags(flags);
}

}  // namespace voq
