#pragma once
// The Diagram window's share of the Print dialog: whether it has anything
// to print, the print flags of the main diagram and of its child windows
// (the print selection dialog's marks), and the printing of one of them
// into the running job.
#include <cstdint>

namespace voq {

struct TPrintFlags;

// Makes the diagram's windows the print selection dialog's (once).
void InstallDiagramPrint();
// True when the diagram holds an item or an object.
bool DiagramPrintable();
void ReadDiagramPrintFlags(TPrintFlags& flags);
void WriteDiagramPrintFlags(const TPrintFlags& flags);
// Prints window item (0 the main diagram, k the window of the k-th hot
// area) through the Diagram window into the running job.
void PrintDiagramOfWindow(int32_t item);

}  // namespace voq
