#pragma once
// The Edit menu while the Plot window is the active window: Undo of the
// plot's last change, Cut, Copy, Paste and Delete on the shown plot's text
// items and objects, and what the menu's captions and enabling read of the
// plot and the clipboard.
#include <functional>

namespace voq {

class TVOQ_D;
class TPlotForm;
struct TEditMenuInput;

// Wraps the Edit menu's Undo, Cut, Copy, Paste and Delete: while
// activePlot() gives the active Plot window they act on it, otherwise (and
// for Select All) the commands set before run.
void InstallPlotEditCommands(TVOQ_D& window, std::function<TPlotForm*()> activePlot);
// The Plot window's share of the Edit menu's snapshot: the undo copy, the
// selection counts, the counts of the program's blocks on the clipboard and
// whether a picture is there.
void FillPlotEditInput(TEditMenuInput& in);

}  // namespace voq
