/*
 * Measures the text items of a plot and draws them on the painter's canvas. DrawText walks the
 * list and hands each visible item to DrawTextItem, which refreshes a variable read-out and then
 * calls DrawFormattedText, with pass 0 to measure and pass 1 to paint. Text with formatting codes
 * goes on to FormattedText, whose final pen position gives the extent. An item's TextRect is both
 * the position read and the extent written, so each pass starts from what the one before left
 * there.
 */
#include "plots/plot_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/core_state.h"
#include "core/locale_settings.h"
#include "core/number_format.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/drawing.h"
#include "output/palette.h"
#include "plots/plot_curves.h"
#include "plots/plots_state.h"

namespace voq {

namespace {

// Nearest integer, ties to even (the floating-point unit's default mode).
int32_t TextNearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

constexpr double kPi = 3.14159265359;
// Pen positions start at 0 and grow, so this negative value can't be mistaken for a real mark.
constexpr int32_t kNoMark = -999;

// The text of a vertical item as its height is measured: without the codes.
std::string WithoutCodes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The code letter is dropped together with its backslash: "T\d1" is measured as "T1".
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] != '_') out += text[i];
  }
  return out;
}

// The character-by-character drawing of one item. Positions are kept in
// the item's own frame: u along the writing from its start, v down from
// the start's top; Place maps them onto the canvas for the orientation
// (across, up, or at the angle).
class FormattedText {
 public:
  FormattedText(TPlotPainter& painter, const TPlotTextContext& context, TPlotTextRecord& item, int32_t pass,
                int32_t colourIndex, int32_t h, int32_t vw)
      : p_(painter), c_(painter.DrawCanvas()), ctx_(context), item_(item), pass_(pass), colour_(colourIndex),
        h_(h), vw_(vw) {
    const TSmallRect& r = item.TextRect;
    const double s = painter.Scale();
    s_ = s;
    if (item.Orientation == 0) {
      ox_ = r.Left;
      oy_ = r.Top;
      angle_ = 0;
    } else if (item.Orientation == 1) {
      // Vertical text is written upwards, so its start is the bottom edge.
      ox_ = r.Left;
      oy_ = r.Bottom;
      angle_ = 90;
    } else {
      // The codes follow the angle from where the plain text starts.
      angle_ = item.Angle;
      // The same shift as for plain text at the end of DrawFormattedText. The two must stay equal,
      // or a text would jump when the subscript preference is switched.
      ox_ = r.Left + (item.Angle < 0 ? h : 0);
      oy_ = r.Top;
    }
    cos_ = std::cos(angle_ * kPi / 180);
    sin_ = std::sin(angle_ * kPi / 180);
    face_ = item.TextFont;
  }

  // Runs the codes; returns the pen position u at the end.
  int32_t Run() {
    MainFont();
    const std::string& t = item_.Text;
    // Only the first character counts, and only A to Z. AccentV uses the answer for the whole
    // item.
    upperStart_ = !t.empty() && t[0] >= 'A' && t[0] <= 'Z';
    for (size_t i = 0; i < t.size(); ++i) {
      const char ch = t[i];
      // In "x_1_2 y" the first underscore lowers the 1, the second draws the separator, and the
      // space brings the y back to the line.
      if (ch == '_') {
        if (underscore_) {
          Draw(std::string(1, ctx_.ArgumentSeparator));
        } else {
          underscore_ = true;
          SubscriptFont();
        }
        continue;
      }
      // Only the "_" subscript ends here; one begun with "\d" runs on through spaces. The mode is
      // ended before the character is drawn, so the space or "=" already has the main font.
      if ((ch == ' ' || ch == '=') && underscore_) {
        underscore_ = false;
        MainFont();
        v_ = 0;
      }
      if (ch != '\\') {
        Draw(std::string(1, ch));
        continue;
      }
      const char code = i + 1 < t.size() ? t[i + 1] : '\0';
      // A backslash at the very end has no code letter. It falls to the default case, which ends
      // the mode and draws nothing.
      const bool atEnd = i + 1 >= t.size();
      if (!atEnd) ++i;
      switch (code) {
        case 'd':
          down_ = true;
          SubscriptFont();
          break;
        case 'u':
          up_ = true;
          SuperscriptFont();
          break;
        case 's':
          face_ = 8;
          MainFont();
          break;
        case 'n':
          face_ = item_.TextFont;
          MainFont();
          break;
        case '.': Dot(); break;
        case '^': Hat(); break;
        case '_': Bar(); break;
        // The mark holds until another one replaces it, so several accents can span the same
        // start.
        case '\x01': mark_ = u_; break;
        default:
          EndMode();
          if (!atEnd) Draw(std::string(1, code));
          break;
      }
    }
    return u_;
  }

 private:
  // Canvas y grows downwards, hence the minus signs on u. With the start at (10, 100) and 90
  // degrees, u = 30 and v = 4 give (14, 70). The two right-angle cases stay in whole numbers and
  // need no rounding.
  TCanvasPoint Place(int32_t u, int32_t v) const {
    if (angle_ == 0) return {ox_ + u, oy_ + v};
    if (angle_ == 90) return {ox_ + v, oy_ - u};
    return {ox_ + TextNearest(u * cos_ + v * sin_), oy_ + TextNearest(-u * sin_ + v * cos_)};
  }

  void Font(int32_t size) {
    const TPlotColourRule& rule = p_.ColourRule;
    MakeTextFont(c_, face_, size, s_, item_.Orientation, item_.Angle, colour_, face_ == 8 ? 8 : item_.TextStyle,
                 rule.Printing, rule.PrintInColor);
  }
  void MainFont() { Font(item_.TextSize); }

  // The smaller font of "_" and "\d", its top lowered by 3/8 of the line.
  void SubscriptFont() {
    // Small sizes lose 2 points, larger ones a quarter: 12 becomes 10, 20 becomes 15.
    Font(item_.TextSize <= 15 ? item_.TextSize - 2 : (3 * item_.TextSize) / 4);
    v_ = angle_ == 90 ? (3 * vw_) / 8 : (3 * h_) / 8;
  }
  // The smaller font of "\u", its top raised by 1/4 of the line (3/8 on
  // vertical text).
  void SuperscriptFont() {
    Font(item_.TextSize < 15 ? item_.TextSize - 2 : (3 * item_.TextSize) / 4);
    v_ = angle_ == 90 ? -(3 * vw_) / 8 : -(3 * h_) / 12;
  }

  void EndMode() {
    if (underscore_)
      underscore_ = false;
    else if (down_)
      down_ = false;
    else if (up_)
      up_ = false;
    MainFont();
    v_ = 0;
  }

  void Draw(const std::string& ch) {
    if (pass_ == 1) {
      const TCanvasPoint at = Place(u_, v_);
      p_.OutTextxyP(at.X, item_.Opaque != 0, ch, at.Y);
    }
    // The pen advances in both passes, so measuring and drawing end at the same u. The width is
    // that of the font now selected, so a font change must come before the character.
    u_ += c_.TextWidth(ch);
  }

  int32_t MarkU() const { return mark_ == kNoMark ? 0 : mark_; }
  // Accents sit on the top of the characters, one pixel lower over a text
  // that does not start with a capital.
  int32_t AccentV() const { return v_ + (upperStart_ ? 0 : 1); }
  TRgb Colour() const { return c_.TextColor(); }

  void Dot() {
    // Accents take no room along the line, so the measuring pass skips them; text at an angle gets
    // none.
    if (pass_ != 1 || item_.Orientation == 2) return;
    // A twelfth of the text size: 12 points at scale 1 give a radius of 1, 24 points a radius of
    // 2.
    const int32_t r = TextNearest(item_.TextSize * s_ / 12);
    const TCanvasPoint at = Place((MarkU() + u_) / 2, AccentV());
    c_.FillEllipse(TRect{at.X - r, at.Y - r, at.X + r, at.Y + r}, Colour());
  }

  void Hat() {
    if (pass_ != 1 || item_.Orientation == 2) return;
    // Only text across gets the shaped hat; on vertical text a thin line stands in for it.
    if (item_.Orientation == 0) {
      DrawHatAccent(c_, item_.Text, ox_ + MarkU(), s_, u_ - MarkU(), oy_ + v_);
      return;
    }
    Line(MarkU(), u_, AccentV(), 1);
  }

  void Bar() {
    if (pass_ != 1 || item_.Orientation == 2) return;
    // The pen is never thinner than 1, even when a small scale rounds to 0.
    Line(MarkU(), u_, AccentV(), std::max(1, TextNearest(s_)));
  }

  void Line(int32_t u1, int32_t u2, int32_t v, int32_t width) {
    const TCanvasPoint a = Place(u1, v), b = Place(u2, v);
    c_.SetPen(Colour(), width, TPenStyle::Solid);
    c_.MoveTo(a.X, a.Y);
    c_.LineTo(b.X, b.Y);
  }

  TPlotPainter& p_;
  Canvas& c_;
  const TPlotTextContext& ctx_;
  TPlotTextRecord& item_;
  int32_t pass_;
  int32_t colour_;
  int32_t h_;   // the line height with the 96/72 factor
  int32_t vw_;  // the line height of vertical text
  double s_ = 1;
  int32_t ox_ = 0, oy_ = 0;
  int32_t angle_ = 0;
  double cos_ = 1, sin_ = 0;
  int32_t face_ = 0;
  int32_t u_ = 0, v_ = 0;
  int32_t mark_ = kNoMark;
  bool underscore_ = false, down_ = false, up_ = false;
  bool upperStart_ = false;
};

}  // namespace

TPlotTextContext CurrentPlotTextContext() {
  // FrameText is left empty, so a caller that wants selection frames has to set it.
  TPlotTextContext c;
  c.ShowSubscripts = ModelState.Preferences.ShowSubscripts != 0;
  c.ArgumentSeparator = CoreState.ArgumentSeparator;
  c.TabHeight = PlotsState.PlotTabStripHeight;
  c.LineHeight = ModelState.ScreenLineHeight;
  c.CharWidth = ModelState.ScreenCharWidth;
  return c;
}

bool VariableItemText(const TPlotTextRecord& item, std::string& text) {
  const TProgramUnitRecord* unit = ModelState.MainProgramUnit;
  // Variables count from 1, and the index is checked against both the count and the actual size of
  // the handle list.
  if (unit == nullptr || item.VariableIndex < 1 || item.VariableIndex > unit->VariableCount ||
      static_cast<size_t>(item.VariableIndex) >= unit->VariableHandles.size())
    return false;
  const TVariableRecord* v = unit->VariableHandles[static_cast<size_t>(item.VariableIndex)];
  if (v == nullptr) return false;
  std::string t;
  if (item.ShowVarName != 0) t = v->Name + "=";
  t += FormatValue(TDisplayFormat{v->Style, v->Digits}, v->Value);
  if (item.ShowVarUnits != 0) t += " [" + (v->Units.empty() ? std::string(" ") : v->Units) + "]";
  text = t.substr(0, kPlotTextLength);
  return true;
}

// The rectangle is first brought into the window and given an extent from the plain measurements.
// After that the text is drawn from its corner, and codes correct the extent by the width they
// really took.
void DrawFormattedText(TPlotPainter& painter, const TPlotTextContext& context, int32_t pass, TPlotTextRecord& item) {
  Canvas& canvas = painter.DrawCanvas();
  const TPlotColourRule& rule = painter.ColourRule;
  // Copies without colour are black; prints without colour are made black
  // by the font.
  const int32_t colourIndex = rule.CopyingPlot && !rule.CopyInColor ? 0 : item.TextColor;
  MakeTextFont(canvas, item.TextFont, item.TextSize, painter.Scale(), item.Orientation, item.Angle, colourIndex,
               item.TextStyle, rule.Printing, rule.PrintInColor);
  painter.SetTextAlignment(1, 1);
  // This width still includes the code characters. It is right when codes are shown literally;
  // otherwise the pen position from Run replaces it for text across.
  const int32_t w = canvas.TextWidth(item.Text);
  const int32_t lineHeight = canvas.TextHeight(item.Text);
  const int32_t h = (lineHeight * 96) / 72;
  int32_t width = w, height = h;
  if (item.Orientation == 1) {
    width = lineHeight;
    height = canvas.TextWidth(WithoutCodes(item.Text));
  } else if (item.Orientation == 2) {
    const double a = item.Angle * kPi / 180;
    const double along = w + context.LineHeight;
    height = TextNearest(std::fabs(std::sin(a)) * along * 1.01);
    // A rising text extends above its Top.
    if (item.Angle > 0) height = 2 - height;
    width = std::max(TextNearest(std::cos(a) * along * 1.01), context.CharWidth);
  }
  // Kept in the window: right of its left edge, below the tab strip.
  TSmallRect& r = item.TextRect;
  int32_t left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  if (left < 0) {
    right -= left;
    left = 0;
  }
  if (top < context.TabHeight) {
    bottom += context.TabHeight - top;
    top = context.TabHeight;
  }
  right = left + width + 1;
  // Right is recomputed on every pass, but Bottom only above 998, which takes in the 999 of an
  // unmeasured item. Otherwise the stored Bottom stays.
  if (bottom > 998) bottom = top + height + 1;
  SetSmallRect(r, left, top, right, bottom);

  const bool codes = item.Text.find_first_of("_\\") != std::string::npos;
  if (codes && context.ShowSubscripts) {
    FormattedText text(painter, context, item, pass, colourIndex, h, lineHeight);
    // Run is needed in pass 0 too, since only it knows the true length. Text across moves its
    // Right edge, vertical text its Top; text at an angle keeps the estimate made above.
    const int32_t end = text.Run();
    if (item.Orientation == 0)
      SetSmallRect(r, r.Left, r.Top, r.Left + end, r.Bottom);
    else if (item.Orientation == 1)
      SetSmallRect(r, r.Left, r.Bottom - end, r.Right, r.Bottom);
  } else if (pass == 1) {
    const bool opaque = item.Opaque != 0;
    if (item.Orientation == 0)
      painter.OutTextxyP(r.Left, opaque, item.Text, r.Top);
    else if (item.Orientation == 1)
      painter.OutTextxyP(r.Left, opaque, item.Text, r.Bottom);
    else
      painter.OutTextxyP(r.Left + (item.Angle < 0 ? h : 0), opaque, item.Text, r.Top);
  }
  item.FontHandle = 0;
}

namespace {

const TPlotLineRecord* CurveNumbered(const TPlotAxesRecord& axes, int32_t k) {
  // Looked up by the stored number, not by the place in the chain. Without a match the item is
  // drawn with no legend sample.
  for (const TPlotLineRecord* c = axes.FirstCurve; c != nullptr; c = c->Next)
    if (c->CurveNumber == k) return c;
  return nullptr;
}

TRect Grown(const TSmallRect& r, int32_t dx, int32_t dy) {
  // The edges are sorted first, because a rising text has its Bottom above its Top.
  const TRect n = SmallRectToRect(r);
  return TRect{std::min(n.Left, n.Right) - dx, std::min(n.Top, n.Bottom) - dy, std::max(n.Left, n.Right) + dx,
               std::max(n.Top, n.Bottom) + dy};
}

}  // namespace

void DrawTextItem(TPlotPainter& painter, const TPlotTextContext& context, TPlotTextRecord& item) {
  Canvas& canvas = painter.DrawCanvas();
  // "~" stands for a read-out not yet built. When the variable can't be found, the old text stays.
  if (item.AutoUpdate != 0 || item.Text == "~") {
    std::string text;
    if (VariableItemText(item, text)) item.Text = text;
  }
  if (item.Opaque != 0) {
    // The fill needs the measured extent and must lie under the text, hence measure, fill, draw.
    DrawFormattedText(painter, context, 0, item);
    if (item.Orientation != 2) canvas.FillRect(Grown(item.TextRect, 2, 1), kRgbWhite);
    DrawFormattedText(painter, context, 1, item);
  } else {
    if (item.TextRect.Right == 999 || item.TextRect.Bottom == 999) {
      const int16_t left = item.TextRect.Left, top = item.TextRect.Top;
      DrawFormattedText(painter, context, 0, item);
      // Measuring may move the corner, and this puts it back where the item was placed. A vertical
      // text with Top 50 that measures as 61 to 151 is shifted by -11 and becomes 50 to 140.
      OffsetSmallRect(item.TextRect, left - item.TextRect.Left, top - item.TextRect.Top);
    }
    DrawFormattedText(painter, context, 1, item);
  }
  // The legend's scale: 1 on screen, the drawing scale rounded elsewhere.
  const bool external = painter.ColourRule.Printing || painter.DrawingBitmap || painter.ColourRule.CopyingPlot;
  const double r = external ? TextNearest(painter.Scale()) : 1.0;
  int32_t c = 0;
  const TPlotLineRecord* curve =
      item.Orientation == 0 && item.LegendCurve >= 1 ? CurveNumbered(painter.Axes(), item.LegendCurve) : nullptr;
  if (curve != nullptr) {
    // The sample takes 25 pixels left of the text at scale 1, its line running from Left - 25 to
    // Left - 2. Without a curve c stays 0, and the frame below closes around the text alone.
    c = TextNearest(25 * r);
    const TRect t = SmallRectToRect(item.TextRect);
    const int32_t ym = (t.Top + t.Bottom) / 2 - 1;
    if (item.Opaque != 0) {
      const TRect fill = Grown(item.TextRect, 2, 1);
      canvas.FillRect(TRect{fill.Left - c, fill.Top, fill.Right, fill.Bottom}, kRgbWhite);
      // The wider fill has just covered the text drawn above, so it is drawn once more.
      DrawFormattedText(painter, context, 1, item);
    }
    painter.SetPlotPen(curve->LineType, curve->Color);
    const int32_t x1 = t.Left - c, x2 = t.Left - TextNearest(2 * r);
    if (curve->LineType == 1 || curve->LineType == 3) {
      canvas.MoveTo(x1, ym);
      canvas.LineTo(x2, ym);
    } else if (curve->LineType == 2 || (curve->LineType >= 4 && curve->LineType <= 6)) {
      TDashState dash;
      dash.Start = {x1, ym};
      DrawDottedLine(canvas, dash, {x2, ym}, r);
    }
    // A bar symbol fills the box before the text.
    const TRect box{t.Left - c, t.Top + TextNearest(2 * r), t.Left - TextNearest(3 * r), t.Bottom - TextNearest(4 * r)};
    DrawPlotSymbol(canvas, t.Left - c / 2, ym, curve->Symbol, box, -1, curve->SymbolSize, curve->Color, r,
                   painter.ColourRule);
  }
  if (item.Framed != 0) {
    const TRect f = Grown(item.TextRect, 3, 1);
    canvas.FrameRect(TRect{f.Left - c, f.Top, f.Right, f.Bottom}, kRgbBlack);
  }
}

void DrawText(TPlotPainter& painter, const TPlotTextContext& context,
              std::vector<std::unique_ptr<TPlotTextRecord>>& items) {
  for (const auto& item : items) {
    if (item->ShowState >= 0) {
      DrawTextItem(painter, context, *item);
      if (item->Selected != 0 && !painter.ColourRule.Printing && !painter.DrawingExternal && context.FrameText)
        context.FrameText(painter.DrawCanvas(), *item);
    }
    // Read after the drawing, which may have changed the edges.
    const TSmallRect& r = item->TextRect;
    painter.FillPlotMinMax(r.Left, r.Top);
    painter.FillPlotMinMax(r.Right, r.Bottom);
  }
}

}  // namespace voq
