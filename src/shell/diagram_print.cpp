#include "shell/diagram_print.h"

#include <string>
#include <vector>

#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_clipboard.h"
#include "documents/print_select_flags.h"
#include "output/print_order.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

TDiagramPrintWindows& DiagramPrintWindowsOfRun() { return ShellState.Seams.DiagramPrint; }

}  // namespace

void InstallDiagramPrint() { SetPrintDiagramWindows(&DiagramPrintWindowsOfRun()); }

bool DiagramPrintable() {
  return !DiagramState.MainDiagram.ItemList.empty() || !DiagramState.MainDiagram.ObjectList.empty();
}

void ReadDiagramPrintFlags(TPrintFlags& flags) {
  flags.MainDiagram = DiagramPrintWindowsOfRun().MainDiagramFlag();
  flags.DiagramChildren = DiagramPrintWindowsOfRun().Children();
}

void WriteDiagramPrintFlags(const TPrintFlags& flags) {
  DiagramPrintWindowsOfRun().SetMainDiagramFlag(flags.MainDiagram);
  for (size_t k = 0; k < flags.DiagramChildren.size(); ++k)
    DiagramPrintWindowsOfRun().SetChildFlag(k, flags.DiagramChildren[k]);
}

void PrintDiagramOfWindow(int32_t item) {
  TDiagramForm* main = DiagramFormWindow();
  if (main == nullptr) return;
  if (TDiagramForm* form = main->DiagramWindow(item)) DiagramPrint(*form);
}

}  // namespace voq
