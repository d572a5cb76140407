#pragma once
// The Diagram window's keys for its buttons, which the main window's key
// hook hands over while the window is active and no dialog is open: Enter
// outside edit mode presses the focused button; in edit mode the arrows
// move the focused button by one pixel, or with Ctrl resize it, and mark
// the document changed.
class QKeyEvent;

namespace voq {

class TDiagramForm;

// True when the key was the window's and goes no further.
bool DiagramButtonKey(TDiagramForm& diagram, const QKeyEvent& key);

}  // namespace voq
