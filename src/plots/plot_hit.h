#pragma once
// Hit tests of the Plot window's mouse editing, free of Qt: which text item
// or graphic object of the shown plot lies under a point, with the
// selection changes a click makes, and what a drag on the object found
// does (its edit mode and the cursor shown while it lasts).
//
// Points are document coordinates (client position plus scroll). A
// rectangle contains a point on its left and top edges but not on its right
// and bottom ones, as the window system's rectangles and regions do.
#include <cstdint>

#include "output/palette.h"
#include "plots/plot_records.h"
#include "plots/plot_working_copy.h"

namespace voq {

// What a drag does to the object found by OnObject.
enum TObjectEditMode : uint8_t {
  kMoveLine = 0,
  kLineFirstEnd = 1,   // x1, y1
  kLineSecondEnd = 2,  // x2, y2
  kMoveBox = 3,
  kTopLeftHandle = 4,  // the eight handles clockwise from the top left
  kTopMiddleHandle = 5,
  kTopRightHandle = 6,
  kRightMiddleHandle = 7,
  kBottomRightHandle = 8,
  kBottomMiddleHandle = 9,
  kBottomLeftHandle = 10,
  kLeftMiddleHandle = 11,
  kMoveEllipse = 12,
  kMovePicture = 13,
};

// The pointer shapes of the editing gestures.
enum class TPlotCursor : uint8_t { Arrow, Drag, SizeAll, SizeNWSE, SizeNESW, SizeNS, SizeWE };

// The cursor a drag in mode shows: moves drag, line ends size in all
// directions, the handles along their axis.
TPlotCursor CursorOfEditMode(uint8_t mode);

// left <= x < right and top <= y < bottom.
bool RectContains(const TRect& r, int32_t x, int32_t y);
// Left not right of right, top not below bottom.
TRect NormalizedRect(const TRect& r);

// A text item's rectangle as the hit tests see it: normalised, and an item
// drawn upwards (top below bottom) moved down by its font size.
TRect TextHitRect(const TPlotTextRecord& item);

// The text hit test. Every item of the shown plot is examined in list
// order; for each that contains the point the result becomes its index,
// and its selection changes: toggled with Shift, otherwise (when not yet
// selected) everything else unselected and the item selected. -1 when no
// item contains the point or no plot is shown.
int32_t InTextRect(TPlotWorkingCopy& w, int32_t x, int32_t y, bool shift);

// The line-body test of a line object: inside its bounding box (widened to
// 6 pixels when narrower, grown by 3 up and down when flat); a line more
// than 3 pixels wide hits within 6 pixels vertically of its y at x (integer
// division), a narrower one within 3 pixels of x1. nearMiss reports a point
// in the box that a narrow line misses.
bool NearLine(const TSmallRect& line, int32_t x, int32_t y, bool* nearMiss = nullptr);

// The body regions of the shapes: a rounded rectangle with corner ellipses
// cornerSize wide and high, and the ellipse inscribed in r (r normalised).
// A pixel belongs to a curved region when its centre does.
bool InRoundRectRegion(const TRect& r, int32_t cornerSize, int32_t x, int32_t y);
bool InEllipseRegion(const TRect& r, int32_t x, int32_t y);

// The result of the object hit test.
struct TObjectHit {
  int32_t Index = -1;  // the object found, -1 none
  uint8_t Mode = 0;    // its TObjectEditMode
};

// The object hit test, from the last object in the list (drawn on top) to
// the first; the first hit ends it. A line is tested at its ends (6 x 6
// squares, modes 1 and 2) and then along its body (NearLine, mode 0; a near
// miss beside a narrow line sounds the throttled beep); a box, ellipse or
// picture is normalised in place, then tested at its eight handles (modes 4
// to 11) and then in its body region (modes 3, 12, 13). A hit on an end or
// handle clears the selection; a hit on a body clears it unless the object
// is selected already or Shift is held. The object found is then toggled
// with Shift and selected otherwise. Kinds above 3 are passed over.
TObjectHit OnObject(TPlotWorkingCopy& w, int32_t x, int32_t y, bool shift);

// The double click's object search: the first object in list order whose
// normalised rectangle (grown by 1 pixel in a direction without extent)
// contains the point, a line also passing NearLine; -1 none. Nothing is
// selected and nothing beeps.
int32_t ObjectAtPoint(const TPlotRecord& plot, int32_t x, int32_t y);

// The double click's text search: the first item in list order whose
// TextHitRect contains the point; -1 none.
int32_t TextAtPoint(const TPlotRecord& plot, int32_t x, int32_t y);

}  // namespace voq
