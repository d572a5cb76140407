#include "diagram/fit_to_screen.h"

#include <algorithm>
#include <cmath>

#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr int32_t kFitMargin = 15;
constexpr int32_t kSmallestFont = 6;
constexpr int32_t kSmallestArrow = 1;
constexpr int32_t kLargestArrow = 10;
constexpr uint8_t kLineObject = 0;

// The entry head's words the scaling rewrites.
constexpr size_t kRect = 19;
constexpr size_t kSecondRect = 27;
constexpr size_t kMarker = 61;

// nearest(v): v rounded to the nearest integer, ties to even (the default
// rounding mode of the floating-point unit).
int32_t Nearest(double v) { return int32_t(std::nearbyint(v)); }

int16_t Clamp16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

int32_t FitGet16(const TDiagramKeptEntry& e, size_t pos) {
  if (pos + 2 > e.size()) return 0;
  return int16_t(uint16_t(e[pos] | uint16_t(e[pos + 1]) << 8));
}

void FitSet16(TDiagramKeptEntry& e, size_t pos, int32_t v) {
  if (pos + 2 > e.size()) return;
  const int16_t c = Clamp16(v);
  e[pos] = uint8_t(uint16_t(c) & 0xFF);
  e[pos + 1] = uint8_t(uint16_t(c) >> 8);
}

struct TScale {
  double s;
  int32_t offLeft;
  int32_t offTop;
  int32_t X(int32_t x) const { return Nearest(x * s) - offLeft; }
  int32_t Y(int32_t y) const { return Nearest(y * s) - offTop; }
  int32_t Size(int32_t v) const { return Nearest(v * s); }
};

// A button's bounds (left, top, left + width, top + height) at pos.
void ScaleButtonRect(TDiagramKeptEntry& e, size_t pos, const TScale& k) {
  const int32_t left = FitGet16(e, pos);
  const int32_t top = FitGet16(e, pos + 2);
  const int32_t width = FitGet16(e, pos + 4) - left;
  const int32_t height = FitGet16(e, pos + 6) - top;
  const int32_t newLeft = k.X(left);
  const int32_t newTop = k.Y(top);
  FitSet16(e, pos, newLeft);
  FitSet16(e, pos + 2, newTop);
  FitSet16(e, pos + 4, newLeft + k.Size(width));
  FitSet16(e, pos + 6, newTop + k.Size(height));
}

void ScaleBounds(TButtonBounds& b, const TScale& k) {
  const int32_t newLeft = k.X(b.Left);
  const int32_t newTop = k.Y(b.Top);
  // Stored as 16-bit corners: keep the corners in range.
  b.Width = Clamp16(newLeft + k.Size(b.Width)) - Clamp16(newLeft);
  b.Height = Clamp16(newTop + k.Size(b.Height)) - Clamp16(newTop);
  b.Left = Clamp16(newLeft);
  b.Top = Clamp16(newTop);
}

}  // namespace

double FitToScreen(int32_t w, const TRect& extent, int32_t clientWidth, int32_t clientHeight, bool ctrl) {
  const int32_t ew = extent.Right - extent.Left;
  const int32_t eh = extent.Bottom - extent.Top;
  if (ew <= 0 || eh <= 0) return 0;
  const double s = std::min(double(clientWidth - kFitMargin) / ew, double(clientHeight - kFitMargin) / eh);
  // A client area without room would fold the content onto itself.
  if (!(s > 0)) return 0;
  const TScale k{s, Nearest(extent.Left * s), Nearest(extent.Top * s)};

  THotAreaRecord* owner = nullptr;
  if (w > 0 && size_t(w) <= DiagramState.MainDiagram.HotAreaList.size())
    owner = &DiagramState.MainDiagram.HotAreaList[size_t(w - 1)];
  if (w == 0) {
    if (TDiagramPicture* p = DiagramState.MainDiagram.BackgroundPicture.get()) {
      p->XExtent = Clamp16(k.Size(p->XExtent));
      p->YExtent = Clamp16(k.Size(p->YExtent));
      DiagramState.MainDiagram.PictureOriginX = Clamp16(k.X(DiagramState.MainDiagram.PictureOriginX));
      DiagramState.MainDiagram.PictureOriginY = Clamp16(k.Y(DiagramState.MainDiagram.PictureOriginY));
    }
  } else if (owner != nullptr) {
    // The child window's picture entry: offset at +27, +29, extent at +31, +33.
    for (TDiagramKeptEntry& e : owner->Stored) {
      if (FitGet16(e, kMarker) != -2) continue;
      FitSet16(e, kSecondRect, k.X(FitGet16(e, kSecondRect)));
      FitSet16(e, kSecondRect + 2, k.Y(FitGet16(e, kSecondRect + 2)));
      FitSet16(e, kSecondRect + 4, k.Size(FitGet16(e, kSecondRect + 4)));
      FitSet16(e, kSecondRect + 6, k.Size(FitGet16(e, kSecondRect + 6)));
    }
  }

  if (!ctrl) {
    for (auto& item : DiagramState.MainDiagram.ItemList) {
      if (item->WindowNumber != w) continue;
      item->Bounds.Left = Clamp16(k.X(item->Bounds.Left));
      item->Bounds.Top = Clamp16(k.Y(item->Bounds.Top));
      item->FontSize = Clamp16(std::max(kSmallestFont, k.Size(item->FontSize)));
      item->Bounds.Right = 9999;
      item->Bounds.Bottom = 9999;
    }
    for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) {
      if (o.OwnerNumber != w) continue;
      o.ObjectRect.Left = Clamp16(k.X(o.ObjectRect.Left));
      o.ObjectRect.Top = Clamp16(k.Y(o.ObjectRect.Top));
      o.ObjectRect.Right = Clamp16(k.X(o.ObjectRect.Right));
      o.ObjectRect.Bottom = Clamp16(k.Y(o.ObjectRect.Bottom));
      if (o.ObjectKind == kLineObject)
        o.ShapeSize = int16_t(std::clamp(k.Size(o.ShapeSize), kSmallestArrow, kLargestArrow));
    }
    for (THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList) {
      if (h.ParentWindow != w) continue;
      h.Area = {k.X(h.Area.Left), k.Y(h.Area.Top), k.X(h.Area.Right), k.Y(h.Area.Bottom)};
    }
    // The window's fixed buttons when visible: Calculate and, in the main
    // window, Save and Load; the Help button of the window.
    if (w == 0) {
      if (DiagramState.MainDiagram.CalcButton.Visible) ScaleBounds(DiagramState.MainDiagram.CalcButton.Bounds, k);
      if (DiagramState.MainDiagram.SaveButton.Visible) ScaleBounds(DiagramState.MainDiagram.SaveButton.Bounds, k);
      if (DiagramState.MainDiagram.LoadButton.Visible) ScaleBounds(DiagramState.MainDiagram.LoadButton.Bounds, k);
    } else if (owner != nullptr) {
      for (TDiagramKeptEntry& e : owner->Stored) {
        const int32_t marker = FitGet16(e, kMarker);
        if (marker == -3) {
          // GotoDBtn at +19, UpaLevelBtn at +27 (left, top, right, bottom):
          // only buttons placed by the user (left not 0); the up-a-level
          // button is shown when the window is not opened from the main one.
          if (FitGet16(e, kRect) != 0) ScaleButtonRect(e, kRect, k);
          if (owner->ParentWindow != 0 && FitGet16(e, kSecondRect) != 0) ScaleButtonRect(e, kSecondRect, k);
        }
      }
      if (owner->CalcButton.Visible) ScaleBounds(owner->CalcButton.Bounds, k);
    }
    for (THelpButtonRecord& b : DiagramState.MainDiagram.HelpButtons)
      if (b.WindowNumber == w && b.Visible) ScaleBounds(b.Bounds, k);
    for (TPlotButtonRecord& b : DiagramState.MainDiagram.ButtonList)
      if (b.WindowNumber == w) ScaleBounds(b.Bounds, k);
  }
  MarkDocumentChanged();
  return s;
}

}  // namespace voq
