#pragma once
// A print button's click: a print job straight to the printer in which the
// button's diagram window prints itself. The window's own printing is
// reached through a hook the Diagram window fills.
#include <cstdint>
#include <functional>
#include <string>

namespace voq {

// Prints diagram window n on the running job (PrintState's canvas).
using DiagramWindowPrinter = std::function<void(int32_t windowNumber)>;
void SetDiagramWindowPrinter(DiagramWindowPrinter printer);

// The job is titled with the document's file name, or "(Untitled)" when it
// has none; one copy; one line advanced before the window prints. The job
// is ended and Printing cleared whatever happens.
void PrintFromButton(int32_t windowNumber, const std::string& documentFileName);

}  // namespace voq
