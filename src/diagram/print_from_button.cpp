/*
 * Runs one print job in which a diagram window draws itself through a hook kept in the shared
 * diagram state, with the output flags set before the job begins.
 */
#include "diagram/print_from_button.h"

#include <utility>

#include "diagram/diagram_state.h"
#include "output/output_state.h"
#include "output/print_engine.h"

namespace voq {

void SetDiagramWindowPrinter(DiagramWindowPrinter printer) { DiagramState.Seams.WindowPrinter = std::move(printer); }

void PrintFromButton(int32_t windowNumber, const std::string& documentFileName) {
  OutputState.PrintPageState = kPageStateRunning;
  OutputState.PrintState.PreviewMode = false;
  OutputState.Printing = true;
  const std::string title = documentFileName.empty() ? std::string("(Untitled)") : documentFileName;
  if (BeginPrintJob(title, 1)) {
    PrintAdvanceLines(1);
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (DiagramState.Seams.WindowPrinter) DiagramState.Seams.WindowPrinter(windowNumber);
  }
  EndPrintJob();
  OutputState.Printing = false;
}

}  // namespace voq
