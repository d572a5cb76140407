#pragma once
// The Edit menu while a Diagram window is the active window: Cut, Copy,
// Paste and Delete on its selection, and what the menu's Paste reads of the
// clipboard.
namespace voq {

class TVOQ_D;
struct TEditMenuInput;

// Wraps the Edit menu's Cut, Copy, Paste and Delete: while a Diagram
// window is the active window they act on it, otherwise the commands set
// before run.
void InstallDiagramEditCommands(TVOQ_D& window);
// Whether the diagram's blocks or a picture are on the clipboard.
void FillDiagramClipboardInput(TEditMenuInput& in);

}  // namespace voq
