#include "plots/plot_objects.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/text_utils.h"
#include "output/drawing.h"
#include "output/palette.h"

namespace voq {

namespace {

// Nearest integer, ties to even (the floating-point unit's default mode).
int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

TRect NormalRect(const TSmallRect& r) {
  TRect n = SmallRectToRect(r);
  if (n.Left > n.Right) std::swap(n.Left, n.Right);
  if (n.Top > n.Bottom) std::swap(n.Top, n.Bottom);
  return n;
}

// The whole text as an integer, blanks around it allowed.
bool ParseInteger(const std::string& text, int32_t& value) {
  const std::string digits = TrimBlanks(text);
  if (digits.empty()) return false;
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

}  // namespace

int32_t ObjectPenWidth(int32_t lineStyle, double s) {
  if (lineStyle == 3) return 1;
  if (lineStyle == 2) return s > 2 ? Nearest(s) : 2;
  return s > 2 ? Nearest(s / 2) : 1;
}

TBrushStyle ObjectBrushStyle(int32_t fillStyle) {
  switch (fillStyle) {
    case 1: return TBrushStyle::Solid;
    case 2: return TBrushStyle::BackwardDiagonal;
    case 3: return TBrushStyle::ForwardDiagonal;
    case 4: return TBrushStyle::Cross;
    case 5: return TBrushStyle::DiagonalCross;
    case 6: return TBrushStyle::Vertical;
    case 7: return TBrushStyle::Horizontal;
    default: return TBrushStyle::Hollow;
  }
}

TRgb ObjectOutputColour(int32_t colourValue, const TPlotColourRule& rule) {
  const TRgb rgb = ColorRefToRgb(static_cast<TColorRef>(colourValue) & 0xFFFFFF);
  return rule.Black() ? ColorToGray(rgb) : rgb;
}

std::vector<TCanvasPoint> ObjectHandlePoints(const TGraphicObjectRecord& o) {
  const TSmallRect& r = o.ObjectRect;
  const int32_t x1 = r.Left, y1 = r.Top, x2 = r.Right, y2 = r.Bottom;
  if (o.ObjectKind == 0) return {{x1, y1}, {x2, y2}};
  const int32_t mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  return {{x1, y1}, {mx, y1}, {x2, y1}, {x2, my}, {x2, y2}, {mx, y2}, {x1, y2}, {x1, my}};
}

void DrawObjects(TPlotPainter& painter, const TObjectList& objects) {
  Canvas& canvas = painter.DrawCanvas();
  const double s = painter.Scale();
  const bool copying = painter.ColourRule.CopyingPlot;
  if (!copying) canvas.SetPen(kRgbBlack, 1, TPenStyle::Solid);
  for (const auto& item : objects) {
    const TGraphicObjectRecord& o = *item;
    if (o.ObjectKind > kPictureObjectKind) continue;
    const TRgb pen = ObjectOutputColour(o.LineColor, painter.ColourRule);
    canvas.SetPen(pen, ObjectPenWidth(o.LineStyle, s), o.LineStyle == 3 ? TPenStyle::Dot : TPenStyle::Solid);
    const TSmallRect& r = o.ObjectRect;
    switch (o.ObjectKind) {
      case 0:
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Bottom);
        break;
      case 1:
      case 2: {
        const TCanvasBrush brush{ObjectBrushStyle(o.FillStyle), ObjectOutputColour(o.FillColor, painter.ColourRule)};
        // A transparent shape combines with what lies beneath it.
        canvas.SetNotXor(o.Transparent != 0);
        if (o.ObjectKind == 1)
          canvas.DrawRoundRect(NormalRect(r), o.ShapeSize, o.ShapeSize, brush);
        else
          canvas.DrawEllipse(NormalRect(r), brush);
        canvas.SetNotXor(false);
        break;
      }
      default: {
        // The picture keeps its own size; only the drawing is scaled.
        const TRect n = NormalRect(r);
        const int32_t w = Nearest((n.Right - n.Left) * s), h = Nearest((n.Bottom - n.Top) * s);
        canvas.DrawPicture(TRect{n.Left, n.Top, n.Left + w, n.Top + h}, o.Picture);
        break;
      }
    }
    painter.FillPlotMinMax(r.Left, r.Top);
    painter.FillPlotMinMax(r.Right, r.Bottom);
    if (o.ObjectKind == 0) {
      canvas.SetPen(pen, canvas.PenWidth(), TPenStyle::Solid);
      DrawArrowLine(canvas, {r.Left, r.Top}, {r.Right, r.Bottom}, o.ShapeSize, pen, o.ArrowHead, s);
      if (o.SingleArrow == 0)
        DrawArrowLine(canvas, {r.Right, r.Bottom}, {r.Left, r.Top}, o.ShapeSize, pen, o.ArrowHead, s);
    }
    if (o.Selected != 0 && !painter.ColourRule.Printing && !painter.DrawingExternal)
      for (const TCanvasPoint& p : ObjectHandlePoints(o))
        canvas.FillRect(TRect{p.X - 3, p.Y - 3, p.X + 3, p.Y + 3}, pen);
  }
  if (!copying) canvas.SetPen(kRgbBlack, 1, TPenStyle::Solid);
}

// ---------------------------------------------------------------- new objects

TGraphicObjectRecord* NewPlotObject(TObjectList& objects, uint8_t kind) {
  const TGraphicObjectRecord* pattern = nullptr;
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if ((*it)->ObjectKind == kind) {
      pattern = it->get();
      break;
    }
  auto made = std::make_unique<TGraphicObjectRecord>();
  if (pattern != nullptr) {
    // The stored bytes of the pattern; what it owns beyond them (a
    // picture, rich text, a group) belongs to it alone.
    *made = *pattern;
    made->RichText.reset();
    made->GroupItems.reset();
    made->Picture.clear();
  } else {
    made->ObjectKind = kind;
    made->LineStyle = 1;
    made->ArrowHead = 0;
    made->LineColor = 0;
    made->ShapeSize = kind == 0 ? 3 : 0;
    made->FillStyle = 0;
    made->SingleArrow = 1;
    made->FillColor = kind == 0 ? 0 : static_cast<int32_t>(RgbToColorRef(kRgbWhite));
  }
  made->Selected = 0;
  objects.push_back(std::move(made));
  return objects.back().get();
}

TCanvasPoint ConstrainLineEnd(TCanvasPoint start, TCanvasPoint pointer) {
  const int32_t dx = pointer.X - start.X, dy = pointer.Y - start.Y;
  if (2 * std::abs(dy) < std::abs(dx)) return {pointer.X, start.Y};
  if (2 * std::abs(dx) < std::abs(dy)) return {start.X, pointer.Y};
  return {pointer.X, start.Y + dx * Sign(dx) * Sign(dy)};
}

TCanvasPoint ConstrainBoxEnd(TCanvasPoint start, TCanvasPoint pointer) {
  // The shorter side wins, each side keeping the direction the pointer
  // went: a drag up and to the left stays up and to the left.
  const int32_t dx = pointer.X - start.X, dy = pointer.Y - start.Y;
  if (std::abs(dx) < std::abs(dy)) return {pointer.X, start.Y + std::abs(dx) * (dy < 0 ? -1 : 1)};
  return {start.X + std::abs(dy) * (dx < 0 ? -1 : 1), pointer.Y};
}

void DrawRubberBand(Canvas& canvas, const TGraphicObjectRecord& object, TCanvasPoint start, TCanvasPoint end) {
  TSmallRect r;
  SetSmallRect(r, start.X, start.Y, end.X, end.Y);
  if (object.ObjectKind == 0) {
    canvas.SetPen(ColorRefToRgb(static_cast<TColorRef>(object.LineColor) & 0xFFFFFF), 1, TPenStyle::Solid);
    canvas.MoveTo(start.X, start.Y);
    canvas.LineTo(end.X, end.Y);
    return;
  }
  canvas.SetPen(kRgbBlack, 1, TPenStyle::Solid);
  const TCanvasBrush clear{TBrushStyle::Hollow, kRgbWhite};
  if (object.ObjectKind == 1)
    canvas.DrawRoundRect(NormalRect(r), object.ShapeSize, object.ShapeSize, clear);
  else
    canvas.DrawEllipse(NormalRect(r), clear);
}

// ---------------------------------------------------------------- the object dialog

const std::vector<std::string>& FillStyleNames() {
  static const std::vector<std::string> names{"None",      "Solid",    "BDiagonal", "FDiagonal",
                                              "Cross",     "DiagCross", "Vertical", "Horizontal"};
  return names;
}

const std::vector<std::string>& LineTypeNames() {
  static const std::vector<std::string> names{"Normal", "Thick", "Dotted"};
  return names;
}

std::string TPlotBoxModel::Caption() const {
  return diagramMode_ ? "Diagram Object Characteristics" : "Plot Object Characteristics";
}

bool TPlotBoxModel::Belongs(const TGraphicObjectRecord& o) const {
  return !diagramMode_ || o.OwnerNumber == diagramWindow_;
}

bool TPlotBoxModel::Editable(const TGraphicObjectRecord& o) const {
  if (!Belongs(o)) return false;
  return (o.ObjectKind >= 1 && o.ObjectKind <= 3) || (diagramMode_ && o.ObjectKind == 5);
}

bool TPlotBoxModel::Activate() {
  edited_ = nullptr;
  selectedCount_ = 0;
  for (const auto& o : objects_) {
    if (o->Selected == 0 || !Belongs(*o)) continue;
    ++selectedCount_;
    if (edited_ == nullptr && Editable(*o)) edited_ = o.get();
  }
  if (edited_ == nullptr) return false;
  TGraphicObjectRecord& e = *edited_;
  const TRect n = NormalRect(e.ObjectRect);
  SetSmallRect(e.ObjectRect, n.Left, n.Top, n.Right, n.Bottom);
  fields.Kind = e.ObjectKind;
  fields.Left = std::to_string(n.Left);
  fields.Top = std::to_string(n.Top);
  fields.Width = std::to_string(n.Right - n.Left);
  fields.Height = std::to_string(n.Bottom - n.Top);
  fields.Locked = e.Locked != 0;
  fields.LineColor = e.LineColor;
  e.LineStyle = static_cast<int16_t>(std::clamp<int32_t>(e.LineStyle, 1, 3));
  fields.LineTypeIndex = e.LineStyle - 1;
  fields.FillColor = e.FillColor;
  fields.FillStyle = std::clamp<int32_t>(e.FillStyle, 0, 7);
  fields.Transparent = e.Transparent != 0;
  fields.CurveBar = std::clamp<int32_t>(e.ShapeSize, 0, 100);
  fields.AspectRatio = n.Right > n.Left ? double(n.Bottom - n.Top) / double(n.Right - n.Left) : 1.0;
  return true;
}

void TPlotBoxModel::FillColorChosen(int32_t colour) {
  fields.FillColor = colour;
  if ((static_cast<TColorRef>(colour) & 0xFFFFFF) != RgbToColorRef(kRgbWhite) && fields.FillStyle == 0)
    fields.FillStyle = 1;
}

void TPlotBoxModel::FillStyleChosen(int32_t style) {
  fields.FillStyle = style;
  if (style == 0) fields.FillColor = static_cast<int32_t>(RgbToColorRef(kRgbWhite));
}

bool TPlotBoxModel::Apply(std::string& message) {
  if (edited_ == nullptr) return true;
  TGraphicObjectRecord& e = *edited_;
  e.ArrowHead = 0;
  e.Reserved3 = 0;
  e.LineColor = fields.LineColor;
  e.LineStyle = static_cast<int16_t>(fields.LineTypeIndex + 1);
  e.Locked = fields.Locked ? 1 : 0;
  e.FillColor = fields.FillColor;
  e.FillStyle = static_cast<int16_t>(fields.FillStyle);
  e.Transparent = fields.Transparent ? 1 : 0;
  e.ShapeSize = static_cast<int16_t>(e.ObjectKind == 1 ? fields.CurveBar : 0);
  if (LocationEnabled()) {
    // Each field is applied as it is read, so a bad one leaves those
    // before it in place.
    const std::string* texts[4] = {&fields.Left, &fields.Top, &fields.Width, &fields.Height};
    int32_t values[4] = {};
    for (int k = 0; k < 4; ++k) {
      if (!ParseInteger(*texts[k], values[k])) {
        message = "'" + *texts[k] + "' is not a valid integer value";
        return false;
      }
      TSmallRect& r = e.ObjectRect;
      switch (k) {
        case 0: SetSmallRect(r, values[0], r.Top, r.Right, r.Bottom); break;
        case 1: SetSmallRect(r, r.Left, values[1], r.Right, r.Bottom); break;
        case 2: SetSmallRect(r, r.Left, r.Top, int64_t(r.Left) + values[2] > 32767 ? 32767 : r.Left + values[2],
                             r.Bottom);
                break;
        default:
          SetSmallRect(r, r.Left, r.Top, r.Right, int64_t(r.Top) + values[3] > 32767 ? 32767 : r.Top + values[3]);
          break;
      }
    }
  }
  if (selectedCount_ > 1)
    for (const auto& o : objects_) {
      if (o.get() == edited_ || o->Selected == 0 || !Belongs(*o)) continue;
      o->LineStyle = e.LineStyle;
      o->LineColor = e.LineColor;
      o->Reserved3 = e.Reserved3;
      o->FillColor = e.FillColor;
      o->FillStyle = e.FillStyle;
      o->ArrowHead = 0;
      o->ShapeSize = e.ObjectKind == 1 ? e.ShapeSize : 0;
      o->Locked = e.Locked;
    }
  for (const auto& o : objects_)
    if (Belongs(*o)) o->Selected = 0;
  message.clear();
  return true;
}

void TPlotBoxModel::DeleteSelected() {
  std::erase_if(objects_, [this](const std::unique_ptr<TGraphicObjectRecord>& o) {
    return o->Selected != 0 && Editable(*o);
  });
  edited_ = nullptr;
}

void TPlotBoxModel::DrawFacsimile(Canvas& canvas, TRgb face) const {
  canvas.FillRect(TRect{0, 0, kPlotBoxPreviewWidth, PreviewHeight()}, face);
  const TRgb line = ColorRefToRgb(static_cast<TColorRef>(fields.LineColor) & 0xFFFFFF);
  const int32_t style = fields.LineTypeIndex + 1;
  canvas.SetPen(line, ObjectPenWidth(style, 1), style == 3 ? TPenStyle::Dot : TPenStyle::Solid);
  const TCanvasBrush brush{ObjectBrushStyle(fields.FillStyle),
                           ColorRefToRgb(static_cast<TColorRef>(fields.FillColor) & 0xFFFFFF)};
  if (fields.Kind == 1) {
    canvas.DrawRoundRect(TRect{10, 10, 70, 40}, fields.CurveBar, fields.CurveBar, brush);
    return;
  }
  if (fields.Kind != 2) return;
  // The object's proportions inside a 60 x 60 box at (10, 10).
  int32_t w = 60, h = 60;
  if (fields.AspectRatio < 1)
    h = static_cast<int32_t>(std::lround(fields.AspectRatio * 60));
  else if (fields.AspectRatio > 1)
    w = static_cast<int32_t>(std::lround(60 / fields.AspectRatio));
  const int32_t x = 10 + (60 - w) / 2, y = 10 + (60 - h) / 2;
  canvas.DrawEllipse(TRect{x, y, x + w, y + h}, brush);
}

void DrawLineTypeItem(Canvas& canvas, const TRect& rect, int32_t lineTypeIndex, int32_t lineColour) {
  canvas.FillRect(rect, kRgbWhite);
  const int32_t style = lineTypeIndex + 1;
  canvas.SetPen(ColorRefToRgb(static_cast<TColorRef>(lineColour) & 0xFFFFFF), ObjectPenWidth(style, 1),
                style == 3 ? TPenStyle::Dot : TPenStyle::Solid);
  const int32_t y = (rect.Top + rect.Bottom) / 2;
  canvas.MoveTo(rect.Left + 5, y);
  canvas.LineTo(rect.Right - 5, y);
}

void DrawFillStyleItem(Canvas& canvas, const TRect& rect, int32_t fillStyle, int32_t fillColour, bool selected) {
  canvas.FillRect(rect, kRgbWhite);
  const TRgb colour = ColorRefToRgb(static_cast<TColorRef>(fillColour) & 0xFFFFFF);
  const auto text = [&](const std::string& s) {
    canvas.SetTextColor(kRgbBlack);
    canvas.TextOut(rect.Left + 4, rect.Top + (rect.Bottom - rect.Top - canvas.TextHeight(s)) / 2, s);
  };
  if (fillStyle == 0) {
    text("None");
  } else if (fillStyle == 1 && colour == kRgbWhite) {
    text("Opaque");
  } else {
    // A new object's fill colour is white: its hatches would vanish on the
    // list's white ground, so a white hatch is shown in black.
    const TRgb shown = (fillStyle >= 2 && colour == kRgbWhite) ? kRgbBlack : colour;
    canvas.SetPen(shown, 1, TPenStyle::None);
    const TRect swatch{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    canvas.DrawPolygon({{swatch.Left, swatch.Top}, {swatch.Right, swatch.Top}, {swatch.Right, swatch.Bottom},
                        {swatch.Left, swatch.Bottom}},
                       TCanvasBrush{ObjectBrushStyle(fillStyle), shown});
  }
  if (selected) canvas.FrameRect(rect, kRgbBlack);
}

}  // namespace voq
