/*
 * Finds the text item or graphic object under a point and, for single clicks, updates the
 * selection. InTextRect and OnObject change the working copy's records, while TextAtPoint and
 * ObjectAtPoint take a const plot and only search. All of them build on the half-open
 * RectContains, so rectangles are first put in order, and ones without extent widened, before they
 * can contain anything. OnObject also reports an edit mode, which CursorOfEditMode turns into the
 * pointer shape.
 */
#include "plots/plot_hit.h"

#include <algorithm>
#include <cstdlib>

#include "core/messages.h"
#include "output/canvas.h"

namespace voq {

namespace {

// The 6 x 6 square of an end or handle at (px, py).
bool OnHandle(int32_t px, int32_t py, int32_t x, int32_t y) {
  // Half-open, so a handle at 10 takes pixels 7 to 12.
  return RectContains(TRect{px - 3, py - 3, px + 3, py + 3}, x, y);
}

// Whether the body of object o (kinds 0 to 3, o normalised unless a line)
// contains the point.
bool OnBody(const TGraphicObjectRecord& o, int32_t x, int32_t y, bool* nearMiss) {
  const TRect r = SmallRectToRect(o.ObjectRect);
  switch (o.ObjectKind) {
    case 0:
      // Gets the stored ends rather than a sorted rectangle, since sorting would lose the line's
      // slope.
      return NearLine(o.ObjectRect, x, y, nearMiss);
    case 1:
      return InRoundRectRegion(r, o.ShapeSize, x, y);
    case 2:
      return InEllipseRegion(r, x, y);
    case kPictureObjectKind:
      return RectContains(r, x, y);
    default:
      return false;
  }
}

}  // namespace

TPlotCursor CursorOfEditMode(uint8_t mode) {
  switch (mode) {
    case kLineFirstEnd:
    case kLineSecondEnd:
      return TPlotCursor::SizeAll;
    case kTopLeftHandle:
    case kBottomRightHandle:
      return TPlotCursor::SizeNWSE;
    case kTopRightHandle:
    case kBottomLeftHandle:
      return TPlotCursor::SizeNESW;
    case kTopMiddleHandle:
    case kBottomMiddleHandle:
      return TPlotCursor::SizeNS;
    case kRightMiddleHandle:
    case kLeftMiddleHandle:
      return TPlotCursor::SizeWE;
    // The four move modes end here, as does any value outside the enum.
    default:
      return TPlotCursor::Drag;
  }
}

// An empty or reversed rectangle contains no point.
bool RectContains(const TRect& r, int32_t x, int32_t y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

TRect NormalizedRect(const TRect& r) {
  return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
               std::max(r.Top, r.Bottom)};
}

TRect TextHitRect(const TPlotTextRecord& item) {
  TRect r = SmallRectToRect(item.TextRect);
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) {
    // Text drawn upwards keeps its reference point at the bottom.
    std::swap(r.Top, r.Bottom);
    // Top 100, bottom 40 and size 12 become 52 to 112 after the swap and this shift.
    r.Top += item.TextSize;
    r.Bottom += item.TextSize;
  }
  return r;
}

int32_t InTextRect(TPlotWorkingCopy& w, int32_t x, int32_t y, bool shift) {
  TPlotRecord* plot = w.Record();
  if (plot == nullptr) return -1;
  int32_t found = -1;
  for (size_t i = 0; i < plot->TextItems.size(); ++i) {
    TPlotTextRecord& item = *plot->TextItems[i];
    if (!RectContains(TextHitRect(item), x, y)) continue;
    // The loop goes on after a hit, so with overlapping items the last one in the list is
    // returned.
    found = static_cast<int32_t>(i);
    if (shift) {
      // With Shift, each overlapping item under the point is toggled, not just the one returned.
      item.Selected = item.Selected != 0 ? 0 : 1;
    } else if (item.Selected == 0) {
      // Clearing comes before selecting, or the new item would be lost too. An item already
      // selected skips this branch, which keeps a group together when one of its members is
      // clicked.
      w.UnselectAll();
      item.Selected = 1;
    }
  }
  return found;
}

bool NearLine(const TSmallRect& line, int32_t x, int32_t y, bool* nearMiss) {
  // Cleared first, so the early returns below report no near miss.
  if (nearMiss != nullptr) *nearMiss = false;
  const int32_t x1 = line.Left, y1 = line.Top, x2 = line.Right, y2 = line.Bottom;
  TRect box = NormalizedRect(TRect{x1, y1, x2, y2});
  if (box.Right - box.Left < 6) {
    box.Left -= 3;
    box.Right += 3;
  }
  // A flat box has no rows under the half-open test and would never be hit.
  if (box.Bottom == box.Top) {
    box.Top -= 3;
    box.Bottom += 3;
  }
  if (!RectContains(box, x, y)) return false;
  // This test also keeps the divisor below from being zero. For a line from (0, 0) to (10, 20), x
  // = 5 gives yl = 10, so y from 4 to 16 hits.
  if (std::abs(x2 - x1) > 3) {
    // y on the line at x, truncated as integer division does.
    const int32_t yl = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
    return std::abs(y - yl) <= 6;
  }
  // Measured from x1 alone: with x1 = 10 and x2 = 13 the box spans 7 to 15, and x = 14 or 15 is a
  // near miss.
  if (std::abs(x - x1) <= 3) return true;
  if (nearMiss != nullptr) *nearMiss = true;
  return false;
}

bool InRoundRectRegion(const TRect& r, int32_t cornerSize, int32_t x, int32_t y) {
  if (!RectContains(r, x, y)) return false;
  const double w = r.Right - r.Left, h = r.Bottom - r.Top;
  // Corner ellipses never exceed the rectangle.
  const double rx = std::min<double>(std::max(cornerSize, 0), w) / 2.0;
  const double ry = std::min<double>(std::max(cornerSize, 0), h) / 2.0;
  // No corner size means square corners, and returning here avoids dividing by a zero radius.
  if (rx <= 0 || ry <= 0) return true;
  const double px = x + 0.5, py = y + 0.5;
  // The centre of the corner ellipse nearest the point, when the point lies
  // in a corner square.
  double cx = 0, cy = 0;
  // Only a point inside a corner square gets past both chains; elsewhere the rectangle test has
  // already decided. In a 20 x 20 rectangle with corner size 10, pixel (0, 0) gives 0.81 + 0.81
  // and misses, while (2, 1) gives 0.25 + 0.49 and hits.
  if (px < r.Left + rx) cx = r.Left + rx;
  else if (px > r.Right - rx) cx = r.Right - rx;
  else return true;
  if (py < r.Top + ry) cy = r.Top + ry;
  else if (py > r.Bottom - ry) cy = r.Bottom - ry;
  else return true;
  const double u = (px - cx) / rx, v = (py - cy) / ry;
  return u * u + v * v <= 1.0;
}

bool InEllipseRegion(const TRect& r, int32_t x, int32_t y) {
  // Passing this test means r is at least one pixel wide and high, so neither radius below is
  // zero.
  if (!RectContains(r, x, y)) return false;
  const double rx = (r.Right - r.Left) / 2.0, ry = (r.Bottom - r.Top) / 2.0;
  const double u = (x + 0.5 - (r.Left + rx)) / rx, v = (y + 0.5 - (r.Top + ry)) / ry;
  return u * u + v * v <= 1.0;
}

TObjectHit OnObject(TPlotWorkingCopy& w, int32_t x, int32_t y, bool shift) {
  TObjectHit hit;
  TPlotRecord* plot = w.Record();
  if (plot == nullptr) return hit;
  for (size_t k = plot->Objects.size(); k-- > 0;) {
    TGraphicObjectRecord& o = *plot->Objects[k];
    if (o.ObjectKind > kPictureObjectKind) continue;
    bool handle = false;
    bool body = false;
    // A reference into the record, so the normalising below is stored, even for an object that
    // turns out not to be hit.
    TSmallRect& r = o.ObjectRect;
    if (o.ObjectKind == 0) {
      if (OnHandle(r.Left, r.Top, x, y)) {
        handle = true;
        hit.Mode = kLineFirstEnd;
      } else if (OnHandle(r.Right, r.Bottom, x, y)) {
        handle = true;
        hit.Mode = kLineSecondEnd;
      } else {
        bool nearMiss = false;
        body = NearLine(r, x, y, &nearMiss);
        // The search continues after the beep, so an object further down can still be hit.
        if (nearMiss) ThrottledBeep();
        hit.Mode = kMoveLine;
      }
    } else {
      r = RectToSmallRect(NormalizedRect(SmallRectToRect(r)));
      const int32_t mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
      // The order must match the handle modes, as the index is added to kTopLeftHandle: index 3,
      // right middle, gives 7. On a tiny object with overlapping handles the earliest wins.
      const TCanvasPoint handles[8] = {{r.Left, r.Top},    {mx, r.Top},         {r.Right, r.Top},
                                       {r.Right, my},      {r.Right, r.Bottom}, {mx, r.Bottom},
                                       {r.Left, r.Bottom}, {r.Left, my}};
      for (int i = 0; i < 8 && !handle; ++i)
        if (OnHandle(handles[i].X, handles[i].Y, x, y)) {
          handle = true;
          hit.Mode = static_cast<uint8_t>(kTopLeftHandle + i);
        }
      if (!handle) {
        body = OnBody(o, x, y, nullptr);
        hit.Mode = o.ObjectKind == 1 ? kMoveBox : o.ObjectKind == 2 ? kMoveEllipse : kMovePicture;
      }
    }
    if (!handle && !body) continue;
    if (handle || (o.Selected == 0 && !shift)) w.UnselectAll();
    // Selected is read after the clearing above, so a Shift click on a handle selects the object
    // instead of toggling it off.
    o.Selected = shift ? (o.Selected != 0 ? 0 : 1) : 1;
    hit.Index = static_cast<int32_t>(k);
    return hit;
  }
  // Objects that were tested and missed have left their mode behind.
  hit.Mode = 0;
  return hit;
}

int32_t ObjectAtPoint(const TPlotRecord& plot, int32_t x, int32_t y) {
  for (size_t k = 0; k < plot.Objects.size(); ++k) {
    const TGraphicObjectRecord& o = *plot.Objects[k];
    if (o.ObjectKind > kPictureObjectKind) continue;
    // Sorted in a local copy, unlike in OnObject, so the record keeps its corners.
    TRect r = NormalizedRect(SmallRectToRect(o.ObjectRect));
    if (r.Right == r.Left) ++r.Right;
    if (r.Bottom == r.Top) ++r.Bottom;
    if (!RectContains(r, x, y)) continue;
    // The box is checked first, so a horizontal line is found only on its own pixel row, without
    // the 3-pixel reach NearLine alone would give.
    if (o.ObjectKind == 0 && !NearLine(o.ObjectRect, x, y)) continue;
    return static_cast<int32_t>(k);
  }
  return -1;
}

int32_t TextAtPoint(const TPlotRecord& plot, int32_t x, int32_t y) {
  for (size_t i = 0; i < plot.TextItems.size(); ++i)
    if (RectContains(TextHitRect(*plot.TextItems[i]), x, y)) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace voq
