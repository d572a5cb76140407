#include "plots/plot_line_format.h"

#include <algorithm>

#include "core/number_text.h"
#include "core/text_utils.h"
#include "output/drawing.h"

namespace voq {

namespace {

// A whole number in the 16-bit range of a stored coordinate; a fraction,
// a blank field or a word is not one.
bool ReadPosition(const std::string& text, int16_t& value) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  size_t k = t[0] == '-' || t[0] == '+' ? 1 : 0;
  if (k == t.size()) return false;
  for (; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  int32_t n = 0;
  bool ok = false;
  StrToLongSafe(t, n, ok);
  if (!ok || n < -32768 || n > 32767) return false;
  value = static_cast<int16_t>(n);
  return true;
}

}  // namespace

std::string TPlotLineModel::Caption() const {
  return diagramMode_ ? "Diagram Line Characteristics" : "Plot Line Characteristics";
}

bool TPlotLineModel::Belongs(const TGraphicObjectRecord& o) const {
  return !diagramMode_ || o.OwnerNumber == diagramWindow_;
}

bool TPlotLineModel::Activate() {
  edited_ = nullptr;
  selectedCount_ = 0;
  for (const auto& o : objects_) {
    if (!Belongs(*o) || o->Selected == 0) continue;
    ++selectedCount_;
    if (edited_ == nullptr && o->ObjectKind == 0) edited_ = o.get();
  }
  if (edited_ == nullptr) return false;
  TGraphicObjectRecord& e = *edited_;
  e.LineStyle = static_cast<int16_t>(std::clamp<int32_t>(e.LineStyle, 1, 3));
  fields.ArrowSize = std::clamp<int32_t>(e.ShapeSize, 1, 10);
  fields.DoubleArrow = e.SingleArrow == 0;
  fields.ArrowType = e.ArrowHead <= 4 ? e.ArrowHead : 0;
  fields.Moveable = e.Locked == 0;
  fields.Color = e.LineColor;
  fields.LineTypeIndex = e.LineStyle - 1;
  fields.StartX = std::to_string(e.ObjectRect.Left);
  fields.StartY = std::to_string(e.ObjectRect.Top);
  fields.EndX = std::to_string(e.ObjectRect.Right);
  fields.EndY = std::to_string(e.ObjectRect.Bottom);
  return true;
}

TPlotLineField TPlotLineModel::Apply() {
  if (edited_ == nullptr) return TPlotLineField::None;
  int16_t sx = 0, sy = 0, ex = 0, ey = 0;
  if (!ReadPosition(fields.StartX, sx)) return TPlotLineField::StartX;
  if (!ReadPosition(fields.StartY, sy)) return TPlotLineField::StartY;
  if (!ReadPosition(fields.EndX, ex)) return TPlotLineField::EndX;
  if (!ReadPosition(fields.EndY, ey)) return TPlotLineField::EndY;
  TGraphicObjectRecord& e = *edited_;
  e.ArrowHead = static_cast<uint8_t>(std::clamp(fields.ArrowType, 0, 4));
  e.LineColor = fields.Color;
  e.ShapeSize = static_cast<int16_t>(std::clamp(fields.ArrowSize, 1, 10));
  e.SingleArrow = fields.DoubleArrow ? 0 : 1;
  e.LineStyle = static_cast<int16_t>(std::clamp(fields.LineTypeIndex, 0, 2) + 1);
  // The hidden "Moveable" of diagram mode still holds the line's lock.
  e.Locked = fields.Moveable ? 0 : 1;
  e.ObjectRect = TSmallRect{sx, sy, ex, ey};
  for (auto& o : objects_) {
    if (o.get() == edited_ || !Belongs(*o)) continue;
    if (diagramMode_) o->Locked = e.Locked;
    if (o->Selected == 0) continue;
    o->LineStyle = e.LineStyle;
    o->Reserved3 = e.Reserved3;
    o->LineColor = e.LineColor;
    o->ArrowHead = e.ArrowHead;
    o->Locked = e.Locked;
    o->ShapeSize = e.ShapeSize;
  }
  if (!diagramMode_)
    for (auto& o : objects_) o->Selected = 0;
  DocumentChanged = true;
  return TPlotLineField::None;
}

void TPlotLineModel::DeleteSelected() {
  const auto gone = [this](const std::unique_ptr<TGraphicObjectRecord>& o) {
    return o->Selected != 0 && o->ObjectKind == 0 && Belongs(*o);
  };
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), gone), objects_.end());
  edited_ = nullptr;
  DocumentChanged = true;
}

int32_t ArrowTypeAtRow(int32_t y) { return std::clamp(y / kArrowSampleSpacing, 0, 4); }

void DrawArrowHeads(Canvas& canvas, int32_t size, bool doubleArrow, int32_t width, int32_t height) {
  canvas.FillRect(TRect{0, 0, width, height}, MakeRgb(192, 192, 192));
  canvas.SetPen(kRgbBlack, 1, TPenStyle::Solid);
  for (int32_t type = 0; type <= 4; ++type) {
    const int32_t y = 10 + kArrowSampleSpacing * type;
    const TCanvasPoint start{2, y};
    const TCanvasPoint end{width - 4, y};
    canvas.MoveTo(start.X, start.Y);
    canvas.LineTo(end.X, end.Y);
    if (type == 0) continue;
    // The round head of the simple type is centred size pixels back, so
    // that it ends where the line does.
    const TCanvasPoint tip = type == 3 ? TCanvasPoint{end.X - size, y} : end;
    DrawArrowLine(canvas, start, tip, size, kRgbBlack, type, 1.0);
    if (doubleArrow) {
      const TCanvasPoint back = type == 3 ? TCanvasPoint{start.X + size, y} : start;
      DrawArrowLine(canvas, end, back, size, kRgbBlack, type, 1.0);
    }
  }
}

}  // namespace voq
