#include "diagram/fixed_buttons.h"

#include <algorithm>
#include <utility>

namespace voq {
namespace {

namespace fixedAt {
constexpr size_t Parent = 1;
constexpr size_t Word3 = 3;
constexpr size_t GotoRect = 19;
constexpr size_t UpRect = 27;
constexpr size_t ToolBarShown = 50;
constexpr size_t ToolBar = 55;
constexpr size_t Marker = 61;
constexpr size_t TextLength = 73;
}  // namespace fixedAt

constexpr int32_t kNavigationMarker = -3;
constexpr int32_t kPictureMarker = -2;
constexpr char kFixedTextSeparator = char(1);

int32_t FixedGet16(const TDiagramKeptEntry& e, size_t pos) {
  if (pos + 2 > e.size()) return 0;
  return int16_t(uint16_t(e[pos] | uint16_t(e[pos + 1]) << 8));
}

void FixedSet16(TDiagramKeptEntry& e, size_t pos, int32_t v) {
  e[pos] = uint8_t(v & 0xFF);
  e[pos + 1] = uint8_t((v >> 8) & 0xFF);
}

THotAreaRect GetRect(const TDiagramKeptEntry& e, size_t pos) {
  return {FixedGet16(e, pos), FixedGet16(e, pos + 2), FixedGet16(e, pos + 4), FixedGet16(e, pos + 6)};
}

void SetRect(TDiagramKeptEntry& e, size_t pos, const THotAreaRect& r) {
  FixedSet16(e, pos, r.Left);
  FixedSet16(e, pos + 2, r.Top);
  FixedSet16(e, pos + 4, r.Right);
  FixedSet16(e, pos + 6, r.Bottom);
}

bool IsNavigationEntry(const TDiagramKeptEntry& e) {
  return e.size() > kDiagramEntryHeadSize && FixedGet16(e, fixedAt::Marker) == kNavigationMarker;
}

}  // namespace

TNavigationButtons NavigationButtons(const THotAreaRecord& area) {
  TNavigationButtons b;
  for (const TDiagramKeptEntry& e : area.Stored) {
    if (!IsNavigationEntry(e)) continue;
    b.GotoButtonPos = GetRect(e, fixedAt::GotoRect);
    b.UpButtonPos = GetRect(e, fixedAt::UpRect);
    const size_t declared = size_t(std::max(0, FixedGet16(e, fixedAt::TextLength)));
    const size_t n = std::min({size_t(e[kDiagramEntryHeadSize]), declared, e.size() - kDiagramEntryHeadSize - 1});
    const std::string text(reinterpret_cast<const char*>(e.data() + kDiagramEntryHeadSize + 1), n);
    const size_t sep = text.find(kFixedTextSeparator);
    if (sep != std::string::npos) {
      if (sep > 0) b.GotoCaption = text.substr(0, sep);
      if (sep + 1 < text.size()) b.UpCaption = text.substr(sep + 1);
    }
    break;
  }
  return b;
}

void SetNavigationButtons(THotAreaRecord& area, const TNavigationButtons& buttons) {
  auto found = std::find_if(area.Stored.begin(), area.Stored.end(), IsNavigationEntry);
  if (found == area.Stored.end()) {
    TDiagramKeptEntry e(kDiagramEntryHeadSize, 0);
    FixedSet16(e, fixedAt::Parent, area.ParentWindow);
    FixedSet16(e, fixedAt::Word3, -1);
    e[fixedAt::ToolBarShown] = area.ToolBarVisible ? 1 : 0;
    FixedSet16(e, fixedAt::ToolBar, area.ToolBarLeft);
    FixedSet16(e, fixedAt::ToolBar + 2, area.ToolBarTop);
    FixedSet16(e, fixedAt::Marker, kNavigationMarker);
    // The navigation entry comes before the picture entry.
    const auto picture = std::find_if(area.Stored.begin(), area.Stored.end(), [](const TDiagramKeptEntry& k) {
      return FixedGet16(k, fixedAt::Marker) == kPictureMarker;
    });
    found = area.Stored.insert(picture, std::move(e));
  }
  TDiagramKeptEntry& e = *found;
  SetRect(e, fixedAt::GotoRect, buttons.GotoButtonPos);
  SetRect(e, fixedAt::UpRect, buttons.UpButtonPos);
  std::string text = buttons.GotoCaption + kFixedTextSeparator + buttons.UpCaption;
  if (text.size() > kMaxButtonText) text.resize(kMaxButtonText);
  e.resize(kDiagramEntryHeadSize);
  FixedSet16(e, fixedAt::TextLength, int32_t(text.size()));
  e.push_back(uint8_t(text.size()));
  e.insert(e.end(), text.begin(), text.end());
}

void StartFixedButtonDrag(TFixedButtonDrag& drag, const TButtonBounds& bounds, int32_t x, int32_t y,
                          bool editMode) {
  drag.LastX = x;
  drag.LastY = y;
  drag.Dragging = editMode;
  drag.Frame = bounds;
}

void MoveFixedButtonDrag(TFixedButtonDrag& drag, int32_t x, int32_t y) {
  if (!drag.Dragging) return;
  drag.Frame.Left += x - drag.LastX;
  drag.Frame.Top += y - drag.LastY;
  drag.LastX = x;
  drag.LastY = y;
}

bool FinishFixedButtonDrag(TFixedButtonDrag& drag, bool editMode, TButtonBounds& bounds) {
  const bool moved = drag.Dragging && editMode;
  drag.Dragging = false;
  if (!moved) return false;
  bounds.Left = drag.Frame.Left;
  bounds.Top = drag.Frame.Top;
  return true;
}

THotAreaRect DragOutline(const TButtonBounds& frame, int32_t scrollX, int32_t scrollY) {
  THotAreaRect r{frame.Left, frame.Top, frame.Left + frame.Width, frame.Top + frame.Height};
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  if (r.Right - r.Left < 4) {
    r.Left -= 3;
    r.Right += 3;
  }
  if (r.Bottom - r.Top < 5) {
    r.Top -= 3;
    r.Bottom += 3;
  }
  return {r.Left - scrollX, r.Top - scrollY, r.Right - scrollX, r.Bottom - scrollY};
}

void ToggleCalcButton(TCalcButtonRecord& calc, int32_t clientWidth, int32_t clientHeight,
                      const ButtonTextWidth& textWidth) {
  calc.Visible = !calc.Visible;
  TButtonBounds& b = calc.Bounds;
  if (b.Left + b.Width > clientWidth) {
    b.Width = SizeButtonCaption(calc.Caption, !calc.HasGlyph, textWidth);
    b.Left = clientWidth - b.Width;
  }
  if (b.Top + kButtonHeight > clientHeight) b.Top = clientHeight - kButtonHeight;
  b.Left = std::max(0, b.Left);
  b.Top = std::max(0, b.Top);
  b.Height = kButtonHeight;
}

}  // namespace voq
