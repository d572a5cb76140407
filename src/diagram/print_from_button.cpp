#include "diagram/print_from_button.h"

#include "output/print_engine.h"

namespace voq {
namespace {
DiagramWindowPrinter& Printer() {
  static DiagramWindowPrinter printer;
  return printer;
}
}  // namespace

void SetDiagramWindowPrinter(DiagramWindowPrinter printer) { Printer() = std::move(printer); }

void PrintFromButton(int32_t windowNumber, const std::string& documentFileName) {
  PrintPageState = kPageStateRunning;
  PrintState.PreviewMode = false;
  Printing = true;
  const std::string title = documentFileName.empty() ? std::string("(Untitled)") : documentFileName;
  if (BeginPrintJob(title, 1)) {
    PrintAdvanceLines(1);
    if (Printer()) Printer()(windowNumber);
  }
  EndPrintJob();
  Printing = false;
}

}  // namespace voq
