/*
 * Paints a diagram window's objects and text items on a canvas for the screen, for print or for a
 * recording. PaintDiagram draws the objects first and the items after them, so text lies over
 * shapes, and widens the context's extent on the way. DrawTextItem measures an item, fills its
 * background and draws the text plainly or through TFormattedWalk; upright text runs through
 * TTurnedCanvas with the same layout code. Drawing isn't read-only: it writes the measured size
 * back into the item's Bounds, LabelWidth and UnitsWidth, which the boxes and frames drawn
 * afterwards rely on.
 */
#include "diagram/diagram_drawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "diagram/formatted_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "output/display_names.h"
#include "output/drawing.h"
#include "output/palette.h"

namespace voq {

namespace {

// Prints nothing itself: in TFormattedWalk it switches grey text on or off.
constexpr char kGreyMarker = char(1);
// Code 150 is the en dash in Windows-1252; the walk draws it as a minus sign.
constexpr char kEnDash = char(150);
constexpr TRgb kGreyText = 0x808080;
constexpr int16_t kUnmeasured = 9998;  // above this Right and Bottom are measured

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Round(double x) { return int32_t(std::lround(x)); }

bool ShowSubscripts() { return ModelState.Preferences.ShowSubscripts != 0; }

// Grows the extent to take in a point; printing and recording leave it untouched. The first point
// starts the extent and then passes through the same clamps, so Left and Top don't go below 0.
void Widen(TDiagramDrawContext& c, int32_t x, int32_t y) {
  if (c.printing || c.recording) return;
  if (!c.extentSet) {
    c.extent = TRect{x, y, x, y};
    c.extentSet = true;
  }
  c.extent.Left = std::max(0, std::min(c.extent.Left, x));
  c.extent.Top = std::max(0, std::min(c.extent.Top, y));
  c.extent.Right = std::max(c.extent.Right, x);
  c.extent.Bottom = std::max(c.extent.Bottom, y);
}

// The size of sub- and superscripts: 2 smaller below 16, else three
// quarters.
int32_t ScriptSize(int32_t size) { return size < 16 ? size - 2 : size * 3 / 4; }

// The word must be given in capitals, since the text's character alone is folded. A text that ends
// inside the word is no match. The cast keeps characters above 127 from reaching toupper as
// negative numbers.
bool StartsWithNoCase(const std::string& s, size_t at, const char* word) {
  for (size_t k = 0; word[k] != 0; ++k)
    if (at + k >= s.size() || std::toupper(uint8_t(s[at + k])) != word[k]) return false;
  return true;
}

// The search goes on behind the inserted text, so a replacement isn't searched again.
void ReplaceNoCase(std::string& s, const char* from, const std::string& to) {
  const size_t n = std::char_traits<char>::length(from);
  for (size_t at = 0; at + n <= s.size();) {
    if (StartsWithNoCase(s, at, from)) {
      s.replace(at, n, to);
      at += to.size();
    } else {
      ++at;
    }
  }
}

// A vertical text is laid out as a horizontal one and drawn turned a
// quarter counter-clockwise: the layout's point (x, y), whose line starts
// at (x0, top0), lands at (left + y - top0, base - (x - x0)) on the target,
// so the text runs upwards from the bottom of its box. The fonts already
// carry the turn; the drawing state goes to the target before each call.
class TTurnedCanvas : public Canvas {
 public:
  // The target is held by reference and must outlive this canvas. The first pair of numbers is the
  // line's start in the layout, the second the place on the target where that start lands.
  TTurnedCanvas(Canvas& target, int32_t x0, int32_t top0, int32_t left, int32_t base)
      : target_(target), x0_(x0), top0_(top0), left_(left), base_(base) {}

  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    Sync();
    const TCanvasPoint p = Map(x, y);
    target_.TextOut(p.X, p.Y, text);
  }
  // The layout wants the length along the line, which the turn doesn't change, so the target's
  // measure is passed on unmapped.
  int32_t TextWidth(const std::string& text) override {
    Sync();
    return target_.TextWidth(text);
  }
  int32_t TextHeight(const std::string& text) override {
    Sync();
    return target_.TextHeight(text);
  }
  // The pen position is kept in layout coordinates. The target is moved to the mapped start first,
  // since MoveTo isn't overridden here to do so.
  void LineTo(int32_t x, int32_t y) override {
    Sync();
    const TCanvasPoint a = Map(Position().X, Position().Y), b = Map(x, y);
    target_.MoveTo(a.X, a.Y);
    target_.LineTo(b.X, b.Y);
    SetPosition(x, y);
  }
  // The colour comes as an argument, so the fonts and pens needn't be passed on first.
  void FillRect(const TRect& rect, TRgb colour) override { target_.FillRect(MapRect(rect), colour); }
  void FrameRect(const TRect& rect, TRgb colour) override { target_.FrameRect(MapRect(rect), colour); }
  void FillPolygon(const std::vector<TCanvasPoint>& points, TRgb colour) override {
    target_.FillPolygon(MapPoints(points), colour);
  }
  void FillEllipse(const TRect& rect, TRgb colour) override { target_.FillEllipse(MapRect(rect), colour); }
  void DrawPolygon(const std::vector<TCanvasPoint>& points, const TCanvasBrush& brush) override {
    Sync();
    target_.DrawPolygon(MapPoints(points), brush);
  }
  void DrawEllipse(const TRect& rect, const TCanvasBrush& brush) override {
    Sync();
    target_.DrawEllipse(MapRect(rect), brush);
  }
  void DrawRoundRect(const TRect& rect, int32_t cornerWidth, int32_t cornerHeight,
                     const TCanvasBrush& brush) override {
    Sync();
    // A quarter turn makes a corner's width its height, so the two change places.
    target_.DrawRoundRect(MapRect(rect), cornerHeight, cornerWidth, brush);
  }
  void DrawPicture(const TRect& rect, const std::vector<uint8_t>& bytes) override {
    // The rectangle is mapped, but the picture's bytes go through unchanged.
    target_.DrawPicture(MapRect(rect), bytes);
  }

 private:
  // With x0 10, top0 20, left 10 and base 100, the layout point (30, 25) lands at (10 + 5, 100 -
  // 20) = (15, 80).
  TCanvasPoint Map(int32_t x, int32_t y) const { return {left_ + (y - top0_), base_ - (x - x0_)}; }
  // The layout's right edge becomes the upper edge, so Right goes into Top and an ordered
  // rectangle stays ordered. With the same origin, (10, 20, 40, 30) becomes (10, 70, 20, 100).
  TRect MapRect(const TRect& r) const {
    return TRect{left_ + (r.Top - top0_), base_ - (r.Right - x0_), left_ + (r.Bottom - top0_), base_ - (r.Left - x0_)};
  }
  std::vector<TCanvasPoint> MapPoints(const std::vector<TCanvasPoint>& points) const {
    std::vector<TCanvasPoint> out;
    out.reserve(points.size());
    for (const TCanvasPoint& p : points) out.push_back(Map(p.X, p.Y));
    return out;
  }
  // Passes this canvas's own settings on to the target; one left out here would have no effect on
  // turned drawing.
  void Sync() {
    target_.SetFont(Font());
    target_.SetTextColor(TextColor());
    target_.SetBackgroundColor(BackgroundColor());
    target_.SetTransparentText(TransparentText());
    target_.SetPen(PenColor(), PenWidth(), PenStyle());
    target_.SetNotXor(NotXor());
  }

  Canvas& target_;
  int32_t x0_, top0_, left_, base_;
};

// The pen walk over a formatted text.
class TFormattedWalk {
 public:
  TFormattedWalk(TDiagramDrawContext& c, TDiagramItemRecord& item, bool grey)
      : c_(c), item_(item), grey_(grey) {}

  // Symbol runs take font index 8 in place of the item's own. Grey goes before the black of a
  // print without colour, and black before the item's TextColor.
  void Font(int32_t size, bool symbol) {
    MakeTextFont(c_.canvas, symbol ? 8 : item_.FontIndex, size, c_.scale, item_.Orientation, item_.Angle,
                 item_.ColorIndex, item_.FontStyle, c_.printing, ModelState.Preferences.PrintInColor != 0);
    const bool black = c_.printing && ModelState.Preferences.PrintInColor == 0;
    c_.canvas.SetTextColor(grey_ ? kGreyText : black ? kRgbBlack : ColorRefToRgb(TColorRef(item_.TextColor)));
  }

  void Normal() {
    script_ = kNone;
    coded_ = false;
    Font(item_.FontSize, symbol_);
  }

  // Walks the text one character at a time, with x_ as the pen, and returns the pen's place behind
  // the last character. Marks such as "_" and "\\d" change the state instead of being printed. h_
  // is measured once in the normal size, because Top places scripts by the full text height.
  int32_t Draw(const std::string& s, int32_t x, int32_t top) {
    x_ = x;
    top_ = top;
    Font(item_.FontSize, false);
    h_ = c_.canvas.TextHeight("Xg");
    segmentX_ = x_;
    char previous = 0;
    for (size_t k = 0; k < s.size(); ++k) {
      const char ch = s[k];
      if (ch == kGreyMarker) {
        // The size stays as it was, but Font must run again because it is what applies the colour.
        grey_ = !grey_;
        Font(script_ == kNone ? item_.FontSize : ScriptSize(item_.FontSize), symbol_);
        continue;
      }
      if (ch == '\\' && k + 1 < s.size()) {
        const char code = s[k + 1];
        // Inside a Symbol run this test fails, so "\\s" there ends the run below and the "s" is
        // printed as a letter.
        if (code == 's' && !symbol_) {
          symbol_ = true;
          Font(CurrentSize(), true);
          ++k;
          continue;
        }
        if ((code == 'd' || code == 'u') && !coded_) {
          StartScript(code == 'd' ? kSub : kSup);
          coded_ = true;
          ++k;
          continue;
        }
        // Accents go over what was printed since the last blank, "/", "]" or "=", so "a b\\_" has
        // its bar over "b" alone.
        if (code == '_' || code == '^' || code == '.') {
          Accent(code);
          ++k;
          continue;
        }
        // Any other code ends the Symbol face, else a coded script; the
        // character after it is read normally.
        if (symbol_) {
          symbol_ = false;
          Font(CurrentSize(), false);
          continue;
        }
        if (script_ != kNone) {
          EndScript();
          continue;
        }
        Put("\\");
        previous = ch;
        continue;
      }
      // A backslash at the very end has no code behind it: it closes what is open, or else is
      // printed.
      if (ch == '\\') {
        if (symbol_) {
          symbol_ = false;
          Font(CurrentSize(), false);
        } else if (script_ != kNone) {
          EndScript();
        } else {
          Put("\\");
        }
        continue;
      }
      switch (ch) {
        case ' ':
        case '/':
        case ']':
          // A script begun with "_", "^" or "|" ends here, while a coded one goes on. The accent's
          // segment then starts anew behind the character.
          if (script_ != kNone && !coded_) EndScript();
          Put(std::string(1, ch));
          segmentX_ = x_;
          segment_.clear();
          break;
        case '-':
          if (script_ != kNone && coded_) EndScript();
          // Behind "=" or a blank the sign reads as a minus and gets the longer dash: "x=-5" has
          // the dash, "a-5" the plain hyphen.
          Put(std::string(1, previous == '=' || previous == ' ' ? kEnDash : '-'));
          break;
        case '=':
          if (script_ != kNone && !coded_) {
            if (script_ == kSup) x_ += Round(2 * c_.scale);
            EndScript();
          }
          Put("=");
          // The label reaches from the box's left edge to one blank past the "=", which Put has
          // already added to x_. This replaces the estimate DrawTextItem made, and the value box
          // starts from it.
          item_.LabelWidth = int16_t(x_ + c_.canvas.TextWidth(" ") - item_.Bounds.Left);
          segmentX_ = x_;
          segment_.clear();
          break;
        case '^':
        case '|':
          StartScript(kSup);
          break;
        case '_':
          if (k + 1 < s.size() && s[k + 1] == '@') {
            ++k;  // joins a Greek letter to the rest in the normal font
            break;
          }
          // A second "_" inside a plain subscript separates indices: "x_1_2" shows the subscript
          // "1,2".
          if (script_ == kSub && !coded_) {
            Put(",");
            break;
          }
          StartScript(kSub);
          if (StartsWithNoCase(s, k + 1, "INFINITY")) {
            PutSymbol(std::string(1, kSymbolInfinity));
            // Skips the word's 8 letters; the loop's own step then moves on to the character
            // behind it.
            k += 8;
          }
          break;
        default:
          // This character is drawn in the Symbol font even in the middle of normal text.
          if (ch == kSymbolInfinity) {
            PutSymbol(std::string(1, ch));
          } else {
            Put(std::string(1, ch));
          }
          break;
      }
      previous = ch;
    }
    // Leaves the canvas with the normal size, since callers measure with it after the walk.
    Normal();
    return x_;
  }

 private:
  enum TScript { kNone, kSub, kSup };

  int32_t CurrentSize() const { return script_ == kNone ? item_.FontSize : ScriptSize(item_.FontSize); }

  // Scripts stack: a superscript after a subscript (or the other way
  // round) starts where the first one started.
  void StartScript(TScript script) {
    // In "x_1^2" the "2" goes back to where the "1" began, so the two stand above one another.
    // Repeating the same script moves nothing, and from normal text the current pen place is noted
    // as the start.
    if (script_ != kNone && script_ != script) {
      x_ = scriptX_;
    } else if (script_ == kNone) {
      scriptX_ = x_;
    }
    script_ = script;
    Font(ScriptSize(item_.FontSize), symbol_);
  }

  void EndScript() {
    script_ = kNone;
    coded_ = false;
    Font(item_.FontSize, symbol_);
  }

  int32_t Top() const {
    // The script's base line 3/8 of the text height above or below.
    const int32_t h = c_.canvas.TextHeight("Xg");
    // The base line is taken as 4/5 of the height below the top. With top_ 100, h_ 20 and a script
    // height of 15 it lies at 116; a superscript then starts at 116 - 7 - 12 = 97 and a subscript
    // at 116 + 7 - 12 = 111.
    const int32_t base = top_ + h_ * 4 / 5;
    if (script_ == kSup) return base - h_ * 3 / 8 - h * 4 / 5;
    if (script_ == kSub) return base + h_ * 3 / 8 - h * 4 / 5;
    return top_;
  }

  void Put(const std::string& text) {
    // Measuring skips the output but still moves the pen, so a measured text comes out as wide as
    // a drawn one.
    if (!c_.measureOnly) c_.canvas.TextOut(x_, Top(), text);
    x_ += c_.canvas.TextWidth(text);
    segment_ += text;
  }

  void PutSymbol(const std::string& text) {
    // The former face is remembered and put back, so a single symbol doesn't end or start a Symbol
    // run.
    const bool was = symbol_;
    symbol_ = true;
    Font(CurrentSize(), true);
    Put(text);
    symbol_ = was;
    Font(CurrentSize(), was);
  }

  void Accent(char code) {
    // An accent needs something printed in its segment to stand over. It doesn't move the pen, so
    // leaving it out while measuring changes no width.
    const int32_t width = x_ - segmentX_;
    if (c_.measureOnly || width <= 0) return;
    const TRgb colour = ColorRefToRgb(TColorRef(item_.TextColor));
    const int32_t y = top_ + h_ / 8;
    if (code == '_') {
      c_.canvas.SetPen(colour, 1);
      DrawBarAccent(c_.canvas, item_.Text, segmentX_, c_.scale, width, y);
    } else if (code == '^') {
      c_.canvas.SetPen(colour, 1);
      DrawHatAccent(c_.canvas, item_.Text, segmentX_, c_.scale, width, y);
    } else {
      // The dot's radius is a tenth of the scaled font size and at least 1: size 12 at scale 2
      // gives 2.4, rounded to 2.
      const int32_t r = std::max(1, Round(item_.FontSize * c_.scale / 10));
      const bool capital = !item_.Text.empty() && std::isupper(uint8_t(item_.Text[0]));
      const int32_t cx = segmentX_ + width / 2;
      const int32_t cy = y + (capital ? 0 : 1);
      c_.canvas.FillEllipse(TRect{cx - r, cy - r, cx + r, cy + r}, colour);
    }
  }

  TDiagramDrawContext& c_;
  TDiagramItemRecord& item_;
  bool grey_;
  bool symbol_ = false;
  bool coded_ = false;
  TScript script_ = kNone;
  int32_t x_ = 0;
  int32_t top_ = 0;
  int32_t h_ = 0;
  int32_t scriptX_ = 0;
  int32_t segmentX_ = 0;
  std::string segment_;
};

// The Greek letter a text starts with (the part before its first "=" or
// "_"), as its Symbol-font letter; empty when it is none.
std::string GreekLead(const std::string& s, size_t& nameLength) {
  // npos is the largest size_t, so the smaller of the two results is the first mark present, and
  // npos remains when there is neither.
  nameLength = std::min(s.find('='), s.find('_'));
  if (nameLength == std::string::npos) nameLength = s.size();
  const std::string name = TrimRightBlanks(s.substr(0, nameLength));
  if (name.empty()) return std::string();
  bool symbolFirst = false;
  const std::string display = DisplayVarName(name, 255, &symbolFirst);
  // The display name must be a single Symbol letter. On success nameLength is how many characters
  // the caller cuts off: for "alpha_1", if "alpha" gives such a letter, it is 5 and "_1" remains
  // for the walk.
  if (!symbolFirst || display.size() != 1) return std::string();
  nameLength = name.size();
  return display;
}

bool IsStringItem(const TDiagramItemRecord& item) {
  const TVariableRecord* v = DiagramItemVariable(item);
  return v != nullptr && v->IsString != 0;
}

}  // namespace

// Estimates a width without walking the text. With subscripts shown, accent codes and underscores
// take no room, but scripts count at full size: "x_1" is measured as "x1".
int32_t DiagramTextWidthP(Canvas& canvas, const std::string& text) {
  if (text.empty()) return 0;
  std::string s = text;
  if (ShowSubscripts()) {
    for (const char* code : {"\\^", "\\_", "\\."}) {
      for (size_t at = s.find(code); at != std::string::npos; at = s.find(code, at)) s.erase(at, 2);
    }
    s.erase(std::remove(s.begin(), s.end(), '_'), s.end());
  }
  return canvas.TextWidth(s);
}

int32_t DiagramTextHeightP(Canvas& canvas, const std::string& text) {
  return text.empty() ? 0 : canvas.TextHeight(text);
}

// Draws one item and updates its measured sizes; with measureOnly it updates them without putting
// text, boxes or fill on the canvas. LabelWidth starts at 0 and is set further down for labelled
// inputs or by the walk at an "=".
void DrawTextItem(TDiagramDrawContext& c, TDiagramItemRecord& item) {
  Canvas& canvas = c.canvas;
  item.LabelWidth = 0;
  const bool printInColor = ModelState.Preferences.PrintInColor != 0;
  MakeTextFont(canvas, item.FontIndex, item.FontSize, c.scale, item.Orientation, item.Angle, item.ColorIndex,
               item.FontStyle, c.printing, printInColor);
  canvas.SetTextColor(c.printing && !printInColor ? kRgbBlack : ColorRefToRgb(TColorRef(item.TextColor)));
  // Large coordinates mark an item not measured yet. On that first pass its box gets the estimated
  // size plus 2, and the exact fit after drawing waits for the next pass.
  const bool fresh = item.Bounds.Right > kUnmeasured || item.Bounds.Bottom > kUnmeasured;
  const bool dropDown = item.Control != nullptr;

  // 3. The text.
  std::string label;
  std::string units;
  std::string s = DiagramItemText(item, ShowSubscripts(), &label, &units);
  int32_t valueWidth = 0;
  // The value is measured apart from its label and units, because the box drawn later encloses the
  // value alone.
  if (item.Kind == kDiagramInputItem && !dropDown) {
    valueWidth = DiagramTextWidthP(canvas, item.Text);
    item.UnitsWidth = int16_t(units.empty() ? 0 : DiagramTextWidthP(canvas, units));
    if (!label.empty()) item.LabelWidth = int16_t(DiagramTextWidthP(canvas, DisplayVarName(label, 255)));
  }
  // A drop-down input shows its label and its selected entry (the shown
  // text, before "//") in a framed box, as on paper.
  std::string entry;
  if (item.Kind == kDiagramInputItem && dropDown) {
    // A blank stands in for a missing label, as an empty text would measure with height 0.
    s = label.empty() ? std::string(" ") : label;
    item.LabelWidth = int16_t(DiagramTextWidthP(canvas, s));
    const auto& entries = item.Control->Entries;
    // An index outside the list leaves the entry empty, and the box is still drawn. An entry
    // "High//3" shows "High"; one without "//" is shown whole.
    if (item.ChoiceIndex >= 0 && size_t(item.ChoiceIndex) < entries.size())
      entry = entries[size_t(item.ChoiceIndex)].substr(0, entries[size_t(item.ChoiceIndex)].find("//"));
  }

  // 4. Measure.
  int32_t w = DiagramTextWidthP(canvas, s);
  int32_t h = DiagramTextHeightP(canvas, s);
  // Upright text needs a tall box, so the measured length becomes the height.
  if (item.Orientation == 1 && h < w) std::swap(w, h);
  // The 6 scaled pixels are the 3 on either side of the entry inside its frame. The box on the
  // diagram uses the wider of this and the control's own width.
  const int32_t entryWidth = dropDown ? canvas.TextWidth(entry) + Round(6 * c.scale) : 0;
  const int32_t dropWidth = dropDown ? std::max(item.Control->Width, entryWidth) : 0;
  // An input's right edge is set anew on each pass, before the background is filled, because its
  // value may have changed length.
  if (item.Kind == kDiagramInputItem) item.Bounds.Right = int16_t(item.Bounds.Left + w + dropWidth);
  if (fresh) {
    item.Bounds.Right = int16_t(item.Bounds.Left + w + 2 + dropWidth);
    item.Bounds.Bottom = int16_t(item.Bounds.Top + h + 2);
  }

  // 2. The background, once the item has its size.
  if (item.Opaque != 0 && !dropDown && !c.measureOnly) {
    const TRgb fill =
        c.printing && !printInColor ? kRgbWhite : ColorRefToRgb(TColorRef(item.FillColor));
    // The fill reaches as far out as the frame, 2 pixels, and must come before the text it would
    // otherwise cover.
    canvas.FillRect(TRect{item.Bounds.Left - 2, item.Bounds.Top - 2, item.Bounds.Right + 2, item.Bounds.Bottom + 2},
                    fill);
  }

  // 5. Draw.
  const bool greyMarked = s.find(kGreyMarker) != std::string::npos;
  if (ShowSubscripts()) {
    // An index in the name becomes a subscript: "T[3]=20" turns into "T_3=20", and the walk ends
    // the script at "=". A bracket behind the "=" belongs to the value and stays; without an "="
    // the first bracket counts.
    const size_t bracket = s.find('[');
    if (bracket != std::string::npos && bracket < s.find('=')) {
      s[bracket] = '_';
      const size_t close = s.find(']');
      if (close != std::string::npos) s.erase(close, 1);
    }
  }
  // The text of a string variable isn't formatted for its underscores or backslashes, which are
  // part of the value.
  const bool stringItem = item.Kind != kDiagramTextItem && IsStringItem(item);
  // Vertical text (not a drop-down's) is drawn upwards from the box's
  // bottom through a turned canvas; everything below measures alike.
  const bool vertical = item.Orientation == 1 && !dropDown;
  TTurnedCanvas turned(canvas, item.Bounds.Left, item.Bounds.Top, item.Bounds.Left, item.Bounds.Bottom);
  // The settings are copied one by one, so a new one that matters for text must be added here too.
  // The extent isn't copied: it is widened through c at the end.
  TDiagramDrawContext turnedContext(turned);
  turnedContext.scale = c.scale;
  turnedContext.printing = c.printing;
  turnedContext.recording = c.recording;
  turnedContext.measureOnly = c.measureOnly;
  turnedContext.dragging = c.dragging;
  turnedContext.editMode = c.editMode;
  TDiagramDrawContext& dc = vertical ? turnedContext : c;
  Canvas& tc = dc.canvas;
  if (vertical) {
    // The font and colours were set on the real canvas above; the turned one starts out with its
    // own and would measure with those.
    turned.SetFont(canvas.Font());
    turned.SetTextColor(canvas.TextColor());
    turned.SetBackgroundColor(canvas.BackgroundColor());
    turned.SetTransparentText(canvas.TransparentText());
  }
  size_t greekLength = 0;
  const std::string greek = ShowSubscripts() ? GreekLead(s, greekLength) : std::string();
  const bool formatted =
      greyMarked || (!dropDown && !stringItem && ShowSubscripts() &&
                     (s.find_first_of("_|^\\") != std::string::npos || StartsWithNoCase(s, 0, "DELTA") ||
                      !greek.empty()));
  int32_t x = item.Bounds.Left;
  if (!greek.empty()) {
    // The lead letter is drawn in font 8 without the item's style and cut from the text. The
    // item's font is then set again, as the rest continues from the new x.
    MakeTextFont(tc, 8, item.FontSize, c.scale, item.Orientation, item.Angle, item.ColorIndex, 0, c.printing,
                 printInColor);
    tc.SetTextColor(ColorRefToRgb(TColorRef(item.TextColor)));
    if (!c.measureOnly) tc.TextOut(x, item.Bounds.Top, greek);
    x += tc.TextWidth(greek);
    s.erase(0, greekLength);
    MakeTextFont(tc, item.FontIndex, item.FontSize, c.scale, item.Orientation, item.Angle, item.ColorIndex,
                 item.FontStyle, c.printing, printInColor);
    tc.SetTextColor(ColorRefToRgb(TColorRef(item.TextColor)));
  }
  int32_t right = 0;
  if (formatted) {
    // These must be replaced before the walk, which would otherwise show "_DOT" as a subscript.
    // "m_dot" becomes "m\\.", "T|star" becomes "T*", and "|plus" leaves a raised "+".
    ReplaceNoCase(s, "_DOT", "\\.");
    ReplaceNoCase(s, "_BAR", "\\_");
    ReplaceNoCase(s, "_HAT", "\\^");
    ReplaceNoCase(s, "|STAR", "*");
    ReplaceNoCase(s, "|PLUS", "|+");
    TFormattedWalk walk(dc, item, false);
    right = walk.Draw(s, x, item.Bounds.Top);
  } else {
    if (!c.measureOnly) tc.TextOut(x, item.Bounds.Top, s);
    right = x + tc.TextWidth(s);
  }
  // The bottom edge stays put and the top moves with the length: with Left 10, Bottom 200 and the
  // pen ending at 70, Top becomes 200 - 60 = 140.
  if (!fresh && vertical) {
    // The text's length upwards from the bottom, its height across.
    item.Bounds.Top = int16_t(item.Bounds.Bottom - (right - item.Bounds.Left));
    item.Bounds.Right = int16_t(item.Bounds.Left + tc.TextHeight(s.empty() ? std::string("X") : s));
  } else if (!fresh) {
    item.Bounds.Right = int16_t(right + dropWidth);
    // An empty text takes the height of "X", so that its box doesn't collapse.
    item.Bounds.Bottom = int16_t(item.Bounds.Top + canvas.TextHeight(s.empty() ? std::string("X") : s));
  }

  if (dropDown && item.Kind == kDiagramInputItem && !c.measureOnly) {
    const int32_t grow = Round(3 * c.scale);
    const int32_t left = item.Bounds.Left + item.LabelWidth;
    canvas.TextOut(left + grow, item.Bounds.Top, entry);
    // The frame starts at the label's end, and the entry stands 3 scaled pixels inside it.
    canvas.FrameRect(TRect{left, item.Bounds.Top - grow, left + entryWidth + grow,
                           item.Bounds.Top + canvas.TextHeight("g") + grow},
                     kRgbBlack);
  }

  // 6. The value box of a plain input.
  if (item.Kind == kDiagramInputItem && !dropDown && !c.measureOnly) {
    const int32_t grow = Round(3 * c.scale);
    const int32_t left = item.Bounds.Left + item.LabelWidth;
    // Measured from the label's end, the box goes 3 scaled pixels beyond the value on either side;
    // the units aren't in valueWidth and stay outside it.
    canvas.FrameRect(TRect{left - grow, item.Bounds.Top - grow, left + valueWidth + grow,
                           item.Bounds.Top + canvas.TextHeight("g") + grow},
                     kRgbBlack);
  }
  // 7. The frame, 2 pixels outside.
  if (item.Framed != 0 && !c.measureOnly) {
    canvas.SetPen(ColorRefToRgb(TColorRef(item.TextColor)), 1);
    const TSmallRect& b = item.Bounds;
    canvas.MoveTo(b.Left - 2, b.Top - 2);
    canvas.LineTo(b.Right + 2, b.Top - 2);
    canvas.LineTo(b.Right + 2, b.Bottom + 2);
    canvas.LineTo(b.Left - 2, b.Bottom + 2);
    canvas.LineTo(b.Left - 2, b.Top - 2);
  }
  // Widening waits until here because the bounds may have been corrected after drawing.
  Widen(c, item.Bounds.Left, item.Bounds.Top);
  Widen(c, item.Bounds.Right, item.Bounds.Bottom);
  DisposeMyFont(item.FontHandle);
}

// Draws one object by its kind: 0 is a line with arrow heads, 1 a rounded rectangle, 2 an ellipse,
// besides pictures and formatted texts; other kinds draw nothing in the switch. With handles set,
// a selected object gets its marks afterwards, on top.
void DrawObject(TDiagramDrawContext& c, const TGraphicObjectRecord& o, bool handles) {
  Canvas& canvas = c.canvas;
  const TRgb line = ColorRefToRgb(TColorRef(o.LineColor));
  // A small scale would round the pen down to 0, so it is at least 1.
  const int32_t width = std::max(1, Round(c.scale));
  switch (o.LineStyle) {
    case 2:
      canvas.SetPen(line, 2 * width);
      break;
    case 3:
      canvas.SetPen(line, width, TPenStyle::Dot);
      break;
    default:
      canvas.SetPen(line, width);
      break;
  }
  TRect r{o.ObjectRect.Left, o.ObjectRect.Top, o.ObjectRect.Right, o.ObjectRect.Bottom};
  // A recording over a background picture counts from the picture's origin: with origin 40 a left
  // edge of 100 is recorded at 60. The object itself keeps its coordinates.
  if (c.recording && DiagramState.MainDiagram.BackgroundPicture != nullptr) {
    r.Left -= DiagramState.MainDiagram.PictureOriginX;
    r.Right -= DiagramState.MainDiagram.PictureOriginX;
    r.Top -= DiagramState.MainDiagram.PictureOriginY;
    r.Bottom -= DiagramState.MainDiagram.PictureOriginY;
  }
  switch (o.ObjectKind) {
    case 0: {
      canvas.MoveTo(r.Left, r.Top);
      canvas.LineTo(r.Right, r.Bottom);
      DrawArrowLine(canvas, {r.Left, r.Top}, {r.Right, r.Bottom}, o.ShapeSize, line, o.ArrowHead, c.scale);
      // The ends change places in the second call, so the head goes to the line's start.
      if (o.SingleArrow == 0)
        DrawArrowLine(canvas, {r.Right, r.Bottom}, {r.Left, r.Top}, o.ShapeSize, line, o.ArrowHead, c.scale);
      break;
    }
    case 1:
    case 2: {
      TCanvasBrush brush;
      brush.Colour = ColorRefToRgb(TColorRef(o.FillColor));
      switch (o.FillStyle) {
        case 1:
          brush.Style = TBrushStyle::Solid;
          // Without colour a solid fill prints white; the hatched styles keep their colour.
          if (c.printing && ModelState.Preferences.PrintInColor == 0) brush.Colour = kRgbWhite;
          break;
        case 2:
          brush.Style = TBrushStyle::BackwardDiagonal;
          break;
        case 3:
          brush.Style = TBrushStyle::ForwardDiagonal;
          break;
        case 4:
          brush.Style = TBrushStyle::Cross;
          break;
        case 6:
          brush.Style = TBrushStyle::Vertical;
          break;
        case 7:
          brush.Style = TBrushStyle::Horizontal;
          break;
        case 5:
          brush.Style = TBrushStyle::DiagonalCross;
          break;
        default:
          brush.Style = TBrushStyle::Hollow;
          break;
      }
      // A transparent shape combines with what lies beneath it.
      canvas.SetNotXor(o.Transparent != 0);
      // Shapes get ordered corners, whichever way round the rectangle is stored. The line above
      // uses r as it is, since its direction decides where the arrow head goes.
      const TRect n{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                    std::max(r.Top, r.Bottom)};
      if (o.ObjectKind == 1) {
        canvas.DrawRoundRect(n, o.ShapeSize, o.ShapeSize, brush);
      } else {
        canvas.DrawEllipse(n, brush);
      }
      // Put back at once, or the next drawing on this canvas would be combined with what lies
      // beneath it too.
      canvas.SetNotXor(false);
      break;
    }
    case kPictureObjectKind:
      canvas.DrawPicture(r, o.Picture);
      break;
    case kFormattedTextObjectKind:
      // The rich-text renderer of the desktop program; without one (the
      // console program) the object shows its frame.
      if (DiagramState.Seams.DrawRichTextObject) {
        DiagramState.Seams.DrawRichTextObject(c, o, r);
      } else {
        canvas.FrameRect(r, kGreyText);
      }
      break;
    default:
      break;
  }
  // Selection marks belong to the editing view, so they are left out of prints and recordings and
  // while dragging.
  if (!handles || o.Selected == 0 || c.printing || c.recording || c.dragging) return;
  if (o.ObjectKind == kFormattedTextObjectKind) {
    // A selected formatted text is framed, and framed again 4 pixels in.
    const TRect n{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                  std::max(r.Top, r.Bottom)};
    canvas.FrameRect(n, kRgbBlack);
    canvas.FrameRect(TRect{n.Left + 4, n.Top + 4, n.Right - 4, n.Bottom - 4}, kRgbBlack);
    return;
  }
  // A 6-pixel square around the point: at (50, 50) it fills 47 to 53. The size doesn't follow the
  // scale.
  auto handle = [&](int32_t x, int32_t y) { canvas.FillRect(TRect{x - 3, y - 3, x + 3, y + 3}, kRgbBlack); };
  if (o.ObjectKind == 0) {
    handle(r.Left, r.Top);
    handle(r.Right, r.Bottom);
    return;
  }
  // Kinds other than lines get eight handles, at the corners and the middles of the sides.
  const int32_t mx = (r.Left + r.Right) / 2;
  const int32_t my = (r.Top + r.Bottom) / 2;
  handle(r.Left, r.Top);
  handle(mx, r.Top);
  handle(r.Right, r.Top);
  handle(r.Right, my);
  handle(r.Right, r.Bottom);
  handle(mx, r.Bottom);
  handle(r.Left, r.Bottom);
  handle(r.Left, my);
}

void PaintDiagram(TDiagramDrawContext& c, int32_t w) {
  // The main window shows help lines while the flag is set and both lists are empty. The lists
  // hold the contents of every window, so an entry in a child window clears the flag as well.
  if (w == 0 && DiagramState.DiagramRedrawPending) {
    if (!DiagramState.MainDiagram.ItemList.empty() || !DiagramState.MainDiagram.ObjectList.empty())
      DiagramState.DiagramRedrawPending = false;
    if (DiagramState.DiagramRedrawPending) {
      // In this mode the empty main window stays blank, and the flag stays set.
      if (CoreState.DistributableMode) return;
      TCanvasFont font;
      // The window's own font: 8 points, 13 pixels at 96 dots per inch.
      font.Face = "MS Sans Serif";
      font.Height = 13;
      c.canvas.SetFont(font);
      c.canvas.SetTextColor(kRgbBlack);
      const int32_t lines[] = {kMsgDiagramHelp1, kMsgDiagramHelp2, kMsgDiagramHelp3};
      for (int k = 0; k < 3; ++k) c.canvas.TextOut(5, 20 * k, GetMessageText(lines[k]));
      return;
    }
  }
  // Starts the extent over, so that it covers what this pass draws and not what has since been
  // moved or deleted.
  c.extentSet = false;
  for (const TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) {
    if (o.OwnerNumber != w) continue;
    DrawObject(c, o, true);
    // Two opposite corners are enough, in either order, because Widen takes the smaller and larger
    // values itself.
    Widen(c, o.ObjectRect.Left, o.ObjectRect.Top);
    Widen(c, o.ObjectRect.Right, o.ObjectRect.Bottom);
  }
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    // Pending items are passed over: they are neither drawn nor measured, and they don't widen the
    // extent.
    if (item->WindowNumber != w || item->Pending != 0) continue;
    DrawTextItem(c, *item);
  }
}

}  // namespace voq
