#pragma once
// A diagram window's clipboard, print, JPEG and double-click commands: Cut,
// Copy and Paste of its selection (the program's blocks 768 and 769 with a
// picture beside them) or of the whole window as a picture; Print on the
// running job; MakeJPG for reports; the double click of edit mode.
#include <QPoint>
#include <cstdint>
#include <string>

namespace voq {

class TDiagramForm;
class PlotClipboard;

// Fills the editing's Cut and Copy seams and the print button's printer
// (once), and gives the window its double click.
void InstallDiagramFormClipboard(TDiagramForm& form);

// Copy: the selection (blocks and its picture), or with nothing selected
// the whole window as a picture (its items left out when ctrl is held).
// cutting: the selection goes too; the Delete key's cut (the editing's
// DeleteWithoutClipboard) leaves the clipboard as it was.
void DiagramCopytoClip(TDiagramForm& form, bool cutting, bool ctrl);
// Cut: only when something is selected.
void DiagramCuttoClip(TDiagramForm& form);
// Paste: the program's blocks, else a picture (fitted to the client area
// at (20, 20) unless ctrl is held).
void DiagramPaste(TDiagramForm& form, bool ctrl);
// The window as a JPEG file at three times its size (grey unless copies
// are in colour); false, after message 199 when the bitmap cannot be made
// or a message when the file cannot be written, with nothing written.
bool DiagramMakeJPG(TDiagramForm& form, const std::string& fileName, int32_t quality);
// Prints the window on the running job (PrintState's canvas).
void DiagramPrint(TDiagramForm& form);
// The double click of edit mode at p (view pixels).
void DiagramFormDblClick(TDiagramForm& form, const QPoint& p, bool ctrl, bool shift);

// The clipboard the commands use (the system clipboard); tests may
// substitute their own.
PlotClipboard& DiagramClipboard();
void SetDiagramClipboard(PlotClipboard* clipboard);

}  // namespace voq
