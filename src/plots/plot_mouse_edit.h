#pragma once
// The Plot window's mouse and key editing as a state machine, free of Qt:
// the window's press, move, release and double-click handlers and its key
// handlers call these with document and client points, then repaint and set
// the cursor the editor reports. A gesture starts with a press (at most one
// of the five gesture flags), lasts through the moves and ends with the
// release, which writes the working copy back into the plot's record.
//
// Gestures: dragging the floating tool bar; resizing the frame by its
// bottom-right corner (text items, objects and symbols follow); dragging
// selected text items and objects; moving or reshaping one object by its
// edit mode (plots/plot_hit.h); moving the whole frame with everything on
// it. The rubber outlines are drawn by the view from FrameOutline and the
// live item positions.
#include <cstdint>
#include <functional>
#include <string>

#include "output/canvas.h"
#include "output/palette.h"
#include "plots/plot_hit.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"

namespace voq {

// What the last press picked is LastSelectedKind (plots/plots_state.h).

// The rectangles of the last paint that the editing tests (the drawing
// pass's), and the plot's axis facts.
struct TPlotEditAreas {
  TRect ResizeCorner, XAxisStrip, X2AxisStrip, YAxisStrip, Y2AxisStrip;
  bool HasX2 = false;  // an upper X axis
  bool HasY2 = false;  // a right Y axis
};

// The dialogs a double or right click opens, filled by the window. Each
// empty one is skipped.
struct TPlotEditDialogs {
  // Format Text Item on item index (edit mode); true when closed with OK.
  std::function<bool(int32_t index)> EditText;
  // Plot Line Characteristics over the selected lines.
  std::function<void()> EditLine;
  // Plot Object Characteristics over the selected box, ellipse or picture.
  std::function<void()> EditObject;
  // Modify Axis for axis 0 upper X, 1 lower X, 2 left Y, 3 right Y; true
  // when closed with OK.
  std::function<bool(int32_t axis)> EditAxis;
  // The Modify Plot dialog.
  std::function<void()> ModifyPlot;
  // The automatic plot data refreshed (after an axis or plot dialog).
  std::function<void()> CheckHotWire;
  // Whether the window still has tabs (after the Modify Plot dialog).
  std::function<bool()> HasTabs;
};

// The keys the editor handles.
enum class TPlotKey : uint8_t { Left, Up, Right, Down, Delete, Control, Shift, Other };

// What a key asks of the window beyond the working copy's changes.
struct TPlotKeyOutcome {
  bool Repaint = false;
  int32_t Cut = 0;             // 1 cut the selected text items, 2 the objects
  bool StartReadout = false;   // Ctrl+Shift: the cursor read-out starts
  bool RestoreCaption = false; // the caption goes back to SavedCaption
};

class TPlotMouseEditor {
 public:
  // Inputs of the window, set before each event.
  TPlotEditAreas Areas;
  int32_t TabStripHeight = 0;
  TRect ToolBarBounds;  // document coordinates
  bool ToolBarShown = false;

  // The editing state.
  TCanvasPoint DownPoint;
  TCanvasPoint LastMousePos;  // client coordinates
  int32_t SelectedObjectIndex = -1;
  uint8_t ObjectEditMode = 0;
  bool DraggingText = false;
  bool MovingFrame = false;
  bool ResizingFrame = false;
  bool DraggingObjects = false;
  bool DraggingToolBar = false;
  TRect FrameOutline;
  TRect FrameAtDown;
  TRect TextOutline;
  TRect ObjectRectAtDown;
  bool JustDoubleClicked = false;
  bool RightClickOpen = false;
  bool ReadoutShown = false;
  // The cursor to show now.
  TPlotCursor Cursor = TPlotCursor::Arrow;
  // The tool bar's Align button: more than one item selected.
  bool AlignEnabled = false;
  // Set when an edit changed the document, or the plot must be repainted;
  // the window clears them after acting on them.
  bool DocumentChanged = false;
  bool Repaint = false;

  bool Busy() const { return DraggingText || MovingFrame || ResizingFrame || DraggingObjects || DraggingToolBar; }

  // The left (or middle) press at doc (document) and client points. False
  // when it was ignored (a print job, or the press a double click brings).
  bool MouseDown(TCanvasPoint doc, TCanvasPoint client, bool shift);
  // A move; true when the window must repaint.
  bool MouseMove(TCanvasPoint doc, TCanvasPoint client, bool shift);
  // The release of any button; ctrl keeps the font sizes of a resize. True
  // when the working copy was written back.
  bool MouseUp(TCanvasPoint doc, bool shift, bool ctrl);
  // The right press: the double-click handler at doc, as a right click.
  void RightDown(TCanvasPoint doc, TPlotEditDialogs& dialogs);
  // The double click at DownPoint.
  void DoubleClick(TPlotEditDialogs& dialogs);

  // The key handlers. surface: the plot shows a 3-D surface.
  TPlotKeyOutcome KeyDown(TPlotKey key, bool ctrl, bool shift, bool surface);
  TPlotKeyOutcome KeyUp(TPlotKey key);

 private:
  void DragObjects(TCanvasPoint doc, int32_t dx, int32_t dy, bool shift);
  void EndDoubleClick();
};

// The selection frame of a selected text item: its rectangle normalised
// (a rectangle drawn upwards swapped and moved down by 6), widened by 3 on
// each side when narrower than 4 and grown by 3 up and down when lower
// than 5.
TRect TextSelectionFrame(const TPlotTextRecord& item);
// That frame drawn with a dotted red pen one pixel wide.
void DrawTextSelectionFrame(Canvas& canvas, const TPlotTextRecord& item);
// The outline of the frame while it is moved or resized: a closed
// rectangle in the pen, nothing filled.
void DrawFrameOutline(Canvas& canvas, const TRect& outline);

// The undo copy of the given parts renewed (the old one discarded).
void RenewUndo(TPlotWorkingCopy& w, uint8_t what);

}  // namespace voq
