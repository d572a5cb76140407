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
// The one-pixel step of an arrow key (Qt's key code) in dx and dy; false
// for any other key. Buttons, items and objects move by it alike.
bool ArrowKeyStep(int key, int& dx, int& dy);

}  // namespace voq
