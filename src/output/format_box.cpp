/*
 * Measures, arranges and paints equations held as singly linked lists of boxes, each with its own
 * font and rectangle. The free functions only relink or rewrite boxes and strings, while the
 * form's methods also measure through the canvas and so depend on the font last selected there.
 * SetupFonts has to run first, because bracket choice and line drawing rest on the base size and
 * line heights it sets. NewBox then creates boxes at LineTop, the aligning, grouping and
 * bracketing methods move and extend the lists, and DrawFormattedEqn walks a finished list,
 * passing its texts to DrawUnderScoreString. AdvanceLine steps from one laid-out line to the next.
 */
#include "output/format_box.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/core_state.h"
#include "core/locale_settings.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/display_names.h"
#include "output/drawing.h"
#include "output/print_engine.h"

namespace voq {

namespace {

// Group heads have size -1, so this test keeps them out of measuring; they carry a rectangle but
// no ink.
bool Visible(const TFormatBox& b) { return b.FontSize > 0; }

bool SubscriptsShown() { return ModelState.Preferences.ShowSubscripts != 0; }

// u must already hold a real rectangle. Starting from an all-zero one would stretch the union to
// the origin, so callers seed it with a first box.
void Unite(TRect& u, const TRect& r) {
  u.Left = std::min(u.Left, r.Left);
  u.Top = std::min(u.Top, r.Top);
  u.Right = std::max(u.Right, r.Right);
  u.Bottom = std::max(u.Bottom, r.Bottom);
}

void OffsetRect(TRect& r, int32_t dx, int32_t dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
}

// Walks a list and tells, box by box, whether the box belongs to an
// exponent: from a box marked as an exponent's first (or as a one-box
// exponent) up to and including the box marked as its last.
class ExponentSpan {
 public:
  // Keeps state between calls, so it must see each box once and in list order. Callers put it
  // first in their conditions, since a short-circuit that skipped it could miss a marker. The span
  // opens before the answer is taken and closes after it, which counts both end boxes as inside.
  bool Inside(const TFormatBox& b) {
    if (b.Marker == kMarkerExponentFirst) open_ = true;
    const bool inside = open_ || b.Marker == kMarkerExponentLast;
    if (b.Marker == kMarkerExponentLast) open_ = false;
    return inside;
  }

 private:
  bool open_ = false;
};

}  // namespace

// --- List operations ------------------------------------------------------------------

void AppendList(TFormatBox* a, TFormatBox* b) {
  // With no list to attach to, b stays unlinked and still belongs to the caller.
  if (a == nullptr) return;
  LastBox(a)->Next = b;
}

TFormatBox* LastBox(TFormatBox* list) {
  if (list == nullptr) return nullptr;
  while (list->Next != nullptr) list = list->Next;
  return list;
}

void ShiftH(TFormatBox* list, int32_t dx) {
  // Heads are shifted along with the visible boxes, so a group's union rectangle stays true. Width
  // is a distance and needs no change.
  for (TFormatBox* b = list; b != nullptr; b = b->Next) OffsetRect(b->Rect, dx, 0);
}

void DisposeFormatEqn(TFormatBox*& list) {
  while (list != nullptr) {
    // The link is read before the box is deleted, as it is gone afterwards.
    TFormatBox* next = list->Next;
    delete list;
    list = next;
  }
}

bool HasMarker(const TFormatBox* list) {
  for (const TFormatBox* b = list; b != nullptr; b = b->Next) {
    if (b->Marker != 0) return true;
  }
  return false;
}

void ClearBreakRoles(TFormatBox* list) {
  for (TFormatBox* b = list; b != nullptr; b = b->Next) {
    if (b->Role == kRoleBreakOperator) b->Role = kRoleText;
  }
}

void ShrinkForExponent(TFormatBox* list) {
  for (TFormatBox* b = list; b != nullptr; b = b->Next) {
    // The limit keeps visible boxes visible: 6 becomes 3 and 5 stays 5, so no positive size falls
    // to 0 or below. Heads keep their -1.
    if (b->FontSize > 5) b->FontSize -= 3;
    // Coordinates scale about the origin, so the list moves as well as shrinks: edges 80 and 160
    // become 70 and 140.
    b->Rect.Left = b->Rect.Left * 7 / 8;
    b->Rect.Top = b->Rect.Top * 7 / 8;
    b->Rect.Right = b->Rect.Right * 7 / 8;
    b->Rect.Bottom = b->Rect.Bottom * 7 / 8;
    // Taken from the rounded edges so that the two agree. Edges 9 and 20 become 7 and 17, giving
    // 10, while scaling the old width 11 would give 9.
    b->Width = b->Rect.Right - b->Rect.Left;
  }
}

bool IsFunctionCallList(TFormatBox* list, TFormatBox*& name) {
  TFormatBox* b = list;
  while (b != nullptr && b->FontSize < 0) b = b->Next;
  if (b == nullptr || b->IsFunctionName == 0) return false;
  // Set before the scan below, so name may be changed even when the result is false; use it only
  // after true.
  name = b;
  int32_t depth = 0;
  for (TFormatBox* p = b->Next; p != nullptr; p = p->Next) {
    if (p->Role == kRoleLeftParenthesis || p->Text == "(") {
      ++depth;
    } else if (p->Role == kRoleRightParenthesis || p->Text == ")") {
      --depth;
    }
    // Tested after the depth is updated, so operators inside the arguments are ignored: f(a+b)
    // passes, but f(a)*c fails at the marked product operator.
    if (depth == 0 && p->Marker != 0) return false;
  }
  return true;
}

// A sum needs parentheses unless a leading group already encloses it. In (a+b) the plus sets
// result and the closing parenthesis clears it again. In (a)+b the plus comes after the group has
// closed, so result stays true.
bool NeedsParentheses(const TFormatBox* list) {
  int32_t depth = 0;
  bool result = false;
  bool seenAdd = false;
  bool openFirst = false;
  bool lastClosed = false;
  for (const TFormatBox* b = list; b != nullptr; b = b->Next) {
    lastClosed = false;
    if (b->Marker == 5 || b->Marker == 6) {
      result = true;
      seenAdd = true;
    }
    if (b->Text == "(" || b->Role == kRoleLeftParenthesis) {
      ++depth;
      // Only a parenthesis met before any plus or minus can enclose the sum. In a+(b+c) the first
      // plus has already ruled that out.
      if (!seenAdd) openFirst = true;
    }
    if (b->Text == ")" || b->Role == kRoleRightParenthesis) {
      --depth;
      lastClosed = true;
      if (depth == 0 && openFirst) {
        result = false;
        openFirst = false;
      }
    }
  }
  // Covers a list that ends in a closing parenthesis without the depth having returned to 0, as in
  // ((a+b): it still counts as enclosed.
  if (lastClosed && openFirst) result = false;
  return result;
}

// --- Markup of names and units -----------------------------------------------------------

void StripBrackets(std::string& s) {
  // The size test keeps front and back off an empty string. One pair goes per call, so "[[m]]"
  // becomes "[m]".
  if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
}

void MarkSuperscripts(std::string& s, size_t maxLength) {
  StripBrackets(s);
  if (SubscriptsShown()) {
    for (size_t p = s.find('^'); p != std::string::npos; p = s.find('^', p + 1)) {
      s[p] = kCodeSuperscriptStart;
      // The closing parenthesis is looked for only at the very end of the text. "m^(-1)" becomes
      // m, the start code and -1, with no end code because the superscript runs to the end.
      if (p + 1 < s.size() && s[p + 1] == '(' && s.back() == ')') {
        s.erase(p + 1, 1);
        s.pop_back();
      }
      for (size_t k = p + 1; k < s.size(); ++k) {
        const char c = s[k];
        // The first character of the superscript is exempt, so a leading minus does not end it at
        // once. In "m^2-K" the end code goes in between 2 and the minus.
        if (k >= p + 2 && (c == '\t' || c == ' ' || c == '(' || c == ')' || c == '*' || c == '-' || c == '/')) {
          s.insert(k, 1, kCodeSuperscriptEnd);
          break;
        }
        // Converted only after the stop test, so this minus stays within the superscript instead
        // of ending it.
        if (c == static_cast<char>(192)) s[k] = '-';
      }
    }
  }
  // The cut comes last because the inserted end codes count towards the length too.
  if (s.size() > maxLength) s.resize(maxLength);
}

void ReplaceChar(std::string& s, size_t maxLength, char c, const std::string& r) {
  // Building a second string means that a c inside r is not replaced again.
  std::string out;
  for (char ch : s) {
    if (ch == c) {
      out += r;
    } else {
      out += ch;
    }
  }
  if (out.size() > maxLength) out.resize(maxLength);
  s = std::move(out);
}

// --- Fonts and measuring ---------------------------------------------------------------------

TFormattedForm::~TFormattedForm() {
  // The form owns the two collected lists; the canvas is only borrowed and is left alone.
  DisposeFormatEqn(BoxBreakList);
  DisposeFormatEqn(ExternalCallBoxes);
}

void TFormattedForm::SetupFonts() {
  FontFamily = 1;
  int32_t points = 10;
  if (OutputState.Printing) {
    static constexpr int32_t kPrinted[] = {9, 8, 9, 10, 11, 12, 14};
    const int32_t index = ModelState.Preferences.PrinterFontSize;
    points = index >= 0 && index <= 6 ? kPrinted[index] : 9;
  } else {
    // An index the list does not have gets the default size.
    static constexpr int32_t kScreen[] = {10, 9, 10, 12, 14, 16, 18};
    const int32_t index = ModelState.Preferences.DisplayFontSize;
    points = index >= 0 && index <= 6 ? kScreen[index] : 10;
  }
  // Points become pixels at 96 dots per inch: 10 points give 960 / 72 = 13. The cap of 28 is also
  // the largest size TextSizeStyle accepts.
  BaseFontSize = std::min(points * 96 / 72, 28);
  // The headers of the window use the base and the 7/8 size in plain,
  // bold and italic; they are made here once so their first use is cheap.
  const int32_t small = BaseFontSize * 7 / 8;
  for (int32_t style : {1, 0, 2}) TextSizeStyle(small, style);
  // Plain comes last on purpose: the height measured next is taken with whatever font is selected
  // at that moment.
  for (int32_t style : {1, 2, 0}) TextSizeStyle(BaseFontSize, style);
  LineHeight = GetFontHeight("Hg");
  // Kept before the printing branch replaces LineHeight, so that Parenthesize can still compare a
  // list with the height of real text.
  TextLineHeight = LineHeight;
  OutputState.LineStep = LineHeight * 3 / 4 + 1;
  if (OutputState.Printing) {
    LineHeight = OutputState.PrintLineHeight;
    OutputState.LineStep = OutputState.PrintState.PageHeight / std::max(1, OutputState.PrintState.LinesPerPage);
    // Rounded up to an even number, so 25 becomes 26 and the half steps AdvanceLine works in are
    // whole units.
    OutputState.LineStep = (OutputState.LineStep + 1) / 2 * 2;
  }
}

void TFormattedForm::TextSizeStyle(int32_t size, int32_t style) {
  size = std::clamp(size, 6, 28);
  TCanvasFont font;
  font.Face = style == 5 ? "Symbol" : "Arial";
  font.Height = std::max(1, size * OutputState.PixelScaleY);
  font.Bold = style == 1;
  font.Italic = style == 2;
  font.Underline = style == 4;
  canvas_->SetFont(font);
  canvas_->SetTransparentText(true);
  // The clamped size is recorded, not the requested one, so a caller can read both fields and
  // later restore exactly this font.
  CurrentFontSize = size;
  CurrentFontStyle = style;
}

int32_t TFormattedForm::StringWidth(const std::string& s) { return canvas_->TextWidth(s); }

int32_t TFormattedForm::GetFontHeight(const std::string& s) { return canvas_->TextHeight(s); }

// Measures in the font currently selected, so the box's own font must be set first. The 2 pixels
// per dash match the 1 pixel that drawing leaves on either side of it.
int32_t TFormattedForm::BoxTextWidth(const TFormatBox& box) {
  std::string shown;
  int32_t dashes = 0;
  for (char c : box.Text) {
    if (c == kCodeSuperscriptStart || c == kCodeSuperscriptEnd) continue;
    if (c == kCodeEnDash) ++dashes;
    shown += c;
  }
  return StringWidth(shown) + Px(2) * dashes;
}

TFormatBox* TFormattedForm::NewBox(const std::string& text, int32_t size, int32_t style) {
  auto* b = new TFormatBox;
  // Cut before measuring, so the width belongs to the text that will be drawn.
  b->Text = text.substr(0, kMaxBoxText);
  for (char& c : b->Text) {
    if (c == '-') c = kCodeEnDash;
  }
  b->FontFamily = FontFamily;
  b->FontSize = size;
  b->FontStyle = style;
  TextSizeStyle(size, style);
  b->Height = GetFontHeight("Hg");
  if (b->Height == 15) b->Height = 16;
  b->Width = BoxTextWidth(*b);
  // The markup takes no width of its own, but only where it is drawn as
  // markup: without subscripts the text is drawn as it stands.
  if (SubscriptsShown()) {
    const std::string& t = b->Text;
    const size_t n = t.find('_');
    if (n != std::string::npos) {
      // Replaces the plain width: the part before the underscore counts at full size, the rest at
      // size - 2, plus the 1 pixel gap that drawing leaves. For "T_sat" that is T, then the
      // smaller sat, then 1. The underscore itself is not drawn.
      b->Width = StringWidth(t.substr(0, n));
      if (t.find('@') != std::string::npos) {
        b->Width -= StringWidth("@");
        b->Height = GetFontHeight("D");
      }
      if (t.find(kCodeLoweredEnd) != std::string::npos) b->Width -= StringWidth(std::string(1, kCodeLoweredEnd));
      TextSizeStyle(size - 2, style);
      b->Width += StringWidth(t.substr(n + 1));
      // The full size is selected again because the accent corrections below measure in it.
      TextSizeStyle(size, style);
      b->Width += Px(1);
    }
    if (t.find("\\.") != std::string::npos) b->Width -= StringWidth("\\.");
    for (const char* accent : {"\\*", "\\_", "\\^"}) {
      if (t.find(accent) != std::string::npos) b->Width -= StringWidth("\\");
    }
  }
  // Left is always 0 here; placing the box across the line is up to the caller.
  b->Rect = TRect{0, LineTop, b->Width, LineTop + b->Height};
  return b;
}

// --- List operations that measure -------------------------------------------------------

void TFormattedForm::ShiftV(TFormatBox* list, int32_t dy) {
  for (TFormatBox* b = list; b != nullptr; b = b->Next) OffsetRect(b->Rect, 0, dy);
}

int32_t TFormattedForm::GetWidth(const TFormatBox* list) {
  if (list == nullptr) return 0;
  int32_t right = list->Rect.Left;
  for (const TFormatBox* b = list; b != nullptr; b = b->Next) {
    if (!Visible(*b)) continue;
    int32_t r = b->Rect.Left + b->Width;
    if (!b->Text.empty() && b->Text.back() == '_') {
      // StringWidth uses the selected font, so this box's font has to be chosen first. As a
      // result, measuring a list can change the current font.
      TextSizeStyle(b->FontSize, b->FontStyle);
      r -= StringWidth("_") / 3;
    }
    right = std::max(right, r);
  }
  return right - list->Rect.Left;
}

int32_t TFormattedForm::GetHeight(const TFormatBox* list) {
  if (list == nullptr) return 0;
  bool any = false;
  TRect u{};
  ExponentSpan exponent;
  for (const TFormatBox* b = list; b != nullptr; b = b->Next) {
    if (exponent.Inside(*b) || !Visible(*b)) continue;
    if (!any) {
      u = b->Rect;
      any = true;
    } else {
      Unite(u, b->Rect);
    }
  }
  // With nothing visible outside exponents the first box's rectangle is used, which for a lone
  // group head is its stored union.
  if (!any) u = list->Rect;
  return u.Bottom - u.Top;
}

int32_t TFormattedForm::MidLine(TFormatBox* list) {
  if (list == nullptr) return 0;
  // A single box uses its plain centre, even if it is a fraction bar; the bar rule applies only to
  // longer lists.
  if (list->Next == nullptr) return (list->Rect.Top + list->Rect.Bottom) / 2;
  return ListMidLine(list);
}

int32_t TFormattedForm::ListMidLine(TFormatBox* list) {
  if (list == nullptr) return 0;
  TFormatBox* widestBar = nullptr;
  bool any = false;
  TRect u{};
  ExponentSpan exponent;
  for (TFormatBox* b = list; b != nullptr; b = b->Next) {
    // Filtering by width also drops group heads, since an empty text measures 0.
    if (exponent.Inside(*b) || b->Width <= 0) continue;
    if (b->Role == kRoleFractionBar || b->Role == kRoleWidestFractionBar) {
      // Undoes the choice of an earlier call. When lists have been joined, several bars may carry
      // the widest role, and only one of those outside exponents may keep it. Of equally wide bars
      // the first wins.
      b->Role = kRoleFractionBar;
      if (widestBar == nullptr || b->Width > widestBar->Width) widestBar = b;
    }
    if (!any) {
      u = b->Rect;
      any = true;
    } else {
      Unite(u, b->Rect);
    }
  }
  if (widestBar != nullptr) {
    widestBar->Role = kRoleWidestFractionBar;
    // This is where the bar's line is really drawn. At line height 16 and scale 1 the pen goes up
    // 3 from Top and LineToSK adds 12, giving Top + 9.
    return widestBar->Rect.Top + Py(9);
  }
  if (!any) u = list->Rect;
  return (u.Top + u.Bottom) / 2;
}

// Only b moves, but finding the mid-lines may also reassign the widest-bar role in either list.
void TFormattedForm::AlignMidLines(TFormatBox* a, TFormatBox* b) { ShiftV(b, MidLine(a) - MidLine(b)); }

void TFormattedForm::GroupBoxes(TFormatBox*& list) {
  if (list == nullptr) return;
  // Starting from the first box's rectangle means that regrouping a list with a head can enlarge
  // the stored union but not shrink it.
  TRect u = list->Rect;
  for (const TFormatBox* b = list; b != nullptr; b = b->Next) {
    if (Visible(*b)) Unite(u, b->Rect);
  }
  // An existing head is reused, so repeated grouping does not stack up heads. Otherwise list is
  // changed to point to the new one.
  if (Visible(*list)) {
    TFormatBox* head = NewBox("", -1, 0);
    head->Next = list;
    list = head;
  }
  list->Rect = u;
}

void TFormattedForm::Parenthesize(TFormatBox*& list) {
  if (list == nullptr) return;
  const int32_t h = GetHeight(list);
  // A list one text line high gets text parentheses (on paper too, where
  // the job's line pitch is taller than the text).
  const int32_t d = h - TextLineHeight;
  // A difference of under 2 pixels from a text line still counts as one line. A list 40 high gets
  // drawn brackets 40 / 5 = 8 wide; one 20 high gets the minimum of 7.
  const bool textual = std::abs(d) < Py(2);
  const int32_t drawnWidth = std::max(h / 5, Px(7));

  TFormatBox* left = nullptr;
  if (textual) {
    left = NewBox("(", BaseFontSize, 0);
    left->Width += Px(1);
  } else {
    // The size only has to be positive so that the box counts as visible; the bracket's shape
    // comes from Height, Width and Rect.
    left = NewBox("", h, 0);
    left->Height = h;
    left->Role = kRoleLeftParenthesis;
    left->Width = drawnWidth;
  }
  AlignMidLines(list, left);
  left->Rect.Left = list->Rect.Left;
  // list->Rect is the first box's rectangle. It stands for the whole content only when the list is
  // a single box or has been grouped.
  left->Rect.Bottom = list->Rect.Bottom;
  left->Rect.Top = left->Rect.Bottom - h;
  left->Rect.Right = left->Rect.Left + left->Width;
  // The content makes room before the right parenthesis is placed, so the right edge read below
  // already includes this shift.
  ShiftH(list, left->Width);
  left->Next = list;

  TFormatBox* right = nullptr;
  if (textual) {
    right = NewBox(")", BaseFontSize, 0);
  } else {
    right = NewBox("", BaseFontSize, 0);
    right->Height = h;
    right->Role = kRoleRightParenthesis;
    right->Width = drawnWidth;
  }
  AlignMidLines(list, right);
  right->Rect.Left = list->Rect.Right + Px(1);
  right->Rect.Bottom = list->Rect.Bottom;
  right->Rect.Top = right->Rect.Bottom - h;
  right->Rect.Right = right->Rect.Left + right->Width;
  AppendList(list, right);
  list = left;
  GroupBoxes(list);
}

namespace {

// Leaves Left and Right for the caller to set, since only the caller knows the side. The bar
// reaches 2 pixels below the list.
TFormatBox* MakeBar(TFormattedForm& form, TFormatBox* list, int32_t h) {
  TFormatBox* bar = form.NewBox("", h, 0);
  bar->Width = form.Px(7);
  bar->Height = h;
  bar->Role = kRoleAbsoluteBar;
  form.AlignMidLines(list, bar);
  bar->Rect.Bottom = list->Rect.Bottom + form.Py(2);
  bar->Rect.Top = bar->Rect.Bottom - h;
  return bar;
}

}  // namespace

void TFormattedForm::AddLeftBar(TFormatBox*& list) {
  if (list == nullptr) return;
  TFormatBox* bar = MakeBar(*this, list, GetHeight(list));
  bar->Rect.Left = list->Rect.Left;
  bar->Rect.Right = bar->Rect.Left + bar->Width;
  ShiftH(list, bar->Width);
  bar->Next = list;
  list = bar;
}

void TFormattedForm::AddRightBar(TFormatBox* list) {
  if (list == nullptr) return;
  TFormatBox* bar = MakeBar(*this, list, GetHeight(list));
  // Uses the first box's right edge, so the list must be a single box or grouped. After AddLeftBar
  // the first box is the left bar itself, so add the right bar first or group again in between.
  bar->Rect.Left = list->Rect.Right;
  bar->Rect.Right = bar->Rect.Left + bar->Width;
  AppendList(list, bar);
}

// --- Drawing ------------------------------------------------------------------------------------

void TFormattedForm::MoveTOSK(int32_t x, int32_t y) {
  canvas_->MoveTo(x, y * VerticalScale);
  PenX = x;
  PenY = y;
}

// Only the stored pen moves. Drawing calls pass its absolute position to the canvas, so nothing is
// lost by not telling the canvas here.
void TFormattedForm::MoveSK(int32_t dx, int32_t dy) {
  PenX += dx;
  PenY += dy;
}

void TFormattedForm::LineToSK(int32_t dx, int32_t dy) {
  // The pen marks the top of a text line, while strokes are drawn three quarters of a line lower:
  // with line height 16 and the pen at 100, at 112. Symbols that start near the top of their box
  // therefore subtract LineHeight first.
  const int32_t c = LineHeight * 3 / 4 + PenY;
  canvas_->MoveTo(PenX, c * VerticalScale);
  PenX += dx;
  canvas_->LineTo(PenX, (c + dy) * VerticalScale);
  PenY += dy;
}

void TFormattedForm::DrawString(const std::string& s) {
  canvas_->TextOut(PenX, PenY * VerticalScale, s);
  PenX += StringWidth(s);
  RightExtent = std::max(RightExtent, PenX);
}

// Takes the text by value because accent codes are cut out and Greek names rewritten while it is
// being drawn. The index then stays put and meets the next character.
void TFormattedForm::DrawUnderScoreString(std::string text, int32_t a, bool breakOperator, bool greekSubscript2,
                                          bool greekSubscript, bool commaBreak, int32_t role, int32_t c) {
  TextSizeStyle(a, c);
  if (!SubscriptsShown()) {
    if (!text.empty()) DrawString(text);
    return;
  }
  const int32_t x0 = PenX;
  bool inSub = false;
  bool inRaised = false;
  int32_t raisedX = PenX;
  const int32_t third = LineHeight / 3;
  // Plain characters are drawn in runs; every change of font or position
  // draws the run first.
  std::string run;
  // The pending run must be drawn before the font or pen changes; otherwise it would appear in the
  // new font or place, and PenX would not yet include its width.
  auto flush = [&] {
    if (!run.empty()) {
      DrawString(run);
      run.clear();
    }
  };
  auto select = [&](int32_t size, int32_t style) {
    flush();
    TextSizeStyle(size, style);
  };
  auto move = [&](int32_t dx, int32_t dy) {
    flush();
    MoveSK(dx, dy);
  };

  size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    const bool last = i + 1 == text.size();
    if (ch == kCodeSuperscriptStart) {
      select(a - 2, c);
      // The end code moves down by the same amount, so the baseline is restored: at size 13 both
      // steps are 13 / 2 - 4 = 2.
      move(0, -Py(a / 2 - 4));
    } else if (ch == kCodeSuperscriptEnd) {
      move(0, Py(a / 2 - 4));
      select(a, c);
      inSub = false;
    } else if (ch == kCodeLoweredStart) {
      select(a - 2, c);
      move(0, Py(a / 2 - 2));
    } else if (ch == kCodeLoweredEnd) {
      move(0, -Py(a / 2 - 2));
      select(a, c);
      inSub = false;
    } else if (ch == '*' || ch == '+' || ch == '-' || ch == '/') {
      if (breakOperator && inSub) {
        move(0, -Py(a / 2 - 1));
        inSub = false;
        select(a, c);
      }
      run += ch;
    } else if ((ch == ',' || ch == ';') && commaBreak) {
      if (inSub) {
        move(0, -third);
        select(a, c);
        inSub = false;
      }
      run += ch;
      // A blank is added only where none follows and more text does, so existing spacing is not
      // doubled.
      if (!last && text[i + 1] != ' ') run += ' ';
    } else if ((ch == 'E' || ch == 'e') && role == kRoleExponentNumber) {
      // "2E5" is drawn as 2, a small x with gaps, 10, and then a raised 5. The pen is not lowered
      // again because the exponent ends the text and each box sets its own starting position.
      select(a - 2, c);
      move(Px(3), Py(1));
      DrawString("x");
      MoveSK(Px(3), -Py(1));
      select(a, c);
      DrawString("10");
      select(a - 3, c);
      move(Px(2), -Py(a / 2 - 3));
    } else if (ch == '\\' && !last && (text[i + 1] == '_' || text[i + 1] == '^' || text[i + 1] == '.')) {
      flush();
      const char accent = text[i + 1];
      text.erase(i, 2);
      // The accent spans from the start of the text to the pen, so its code has to follow the
      // letters it covers. The flush above makes PenX the true end of those letters.
      const int32_t y = PenY * VerticalScale;
      const bool capital = !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
      if (accent == '_') {
        DrawBarAccent(*canvas_, capital ? "Gh" : "gh", x0, OutputState.PixelScaleX, PenX - x0 + 1, y);
      } else if (accent == '^') {
        DrawHatAccent(*canvas_, "gh", x0, OutputState.PixelScaleX, PenX - x0, y - 1);
      } else {
        const int32_t r = std::max(1, OutputState.PixelScaleY);
        const int32_t cx = x0 + (PenX - x0) / 2;
        canvas_->FillEllipse(TRect{cx - r, y - r, cx + r, y + r}, kRgbBlack);
        canvas_->SetTransparentText(true);
      }
      inSub = false;
      continue;  // the same position holds the next character now
    } else if (ch == '_') {
      if (inRaised) {
        move(Px(1), third);
        inRaised = false;
        // Goes back to where the raised part began, so the subscript stands beneath it instead of
        // after it.
        PenX = raisedX;
      }
      if (inSub) {
        if (!last) {
          // A second underscore does not go lower but separates indices: with a comma as
          // separator, "x_i_j" shows the subscript i,j. The separator is drawn in the old font,
          // since select flushes it first.
          run += CoreState.ArgumentSeparator;
          select(a - 2, greekSubscript2 ? 5 : 0);
        }
      } else {
        const int32_t subStyle = greekSubscript ? 5 : 0;
        inSub = true;
        if (!last && text[i + 1] == '@') {
          // A name joined to a Greek letter (DELTA...): the rest is shown at
          // full size, itself Greek when it names a letter.
          text.erase(i, 2);
          std::string rest = text.substr(i);
          bool greek = false;
          DisplayVarName(rest, 255, greek);
          if (greek) text = text.substr(0, i) + rest;
          // The base style itself changes, so later returns to full size keep the new face.
          c = greek ? 5 : 0;
          select(a, c);
          inSub = false;
          continue;
        }
        select(a - 2, subStyle);
        move(Px(1), third);
      }
    } else if (ch == '|') {
      select(a - 2, 0);
      move(Px(1), -third);
      inRaised = true;
      raisedX = PenX;
    } else if (ch == kCodeEnDash) {
      move(Px(1), 0);
      DrawString(std::string(1, ch));
      MoveSK(Px(1), 0);
    } else if (ch == kCodeSubscriptEnd) {
      select(a, c);
      move(0, -third);
      inSub = false;
    } else if (ch == static_cast<char>(165)) {
      const int32_t size = CurrentFontSize;
      const int32_t style = CurrentFontStyle;
      select(a, 5);
      DrawString(std::string(1, ch));
      // What follows keeps the font it had.
      TextSizeStyle(size, style);
    } else {
      run += ch;
    }
    ++i;
  }
  flush();
}

namespace {

// Half of the ellipse inscribed in r, from its top to its bottom through its
// left (or right) side, as a polyline.
void DrawHalfEllipse(Canvas& canvas, const TRect& r, bool left) {
  const double cx = (r.Left + r.Right) / 2.0;
  const double cy = (r.Top + r.Bottom) / 2.0;
  const double rx = (r.Right - r.Left) / 2.0;
  const double ry = (r.Bottom - r.Top) / 2.0;
  constexpr int kSteps = 16;
  constexpr double kPi = 3.14159265358979323846;
  // Sixteen segments join seventeen points. At k = 8 the angle is 0 and the curve touches the side
  // of the rectangle.
  for (int k = 0; k <= kSteps; ++k) {
    // From the top (angle -pi/2) round the side to the bottom (pi/2).
    const double a = -kPi / 2 + kPi * k / kSteps;
    const double px = cx + (left ? -1 : 1) * rx * std::cos(a);
    const double py = cy + ry * std::sin(a);
    const int32_t ix = static_cast<int32_t>(std::lround(px));
    const int32_t iy = static_cast<int32_t>(std::lround(py));
    if (k == 0) {
      canvas.MoveTo(ix, iy);
    } else {
      canvas.LineTo(ix, iy);
    }
  }
}

}  // namespace

void TFormattedForm::DrawFormattedEqn(const TFormatBox* list, int32_t x, int32_t y) {
  int32_t level = 0;
  canvas_->SetPen(canvas_->TextColor(), std::max(1, OutputState.PixelScaleX));
  for (const TFormatBox* b = list; b != nullptr; b = b->Next) {
    if (b->FontSize <= 0) continue;
    const int32_t w = b->Width;
    const int32_t h = b->Height;
    // Each box starts from its own absolute position, so pen movements left over from the previous
    // box have no effect.
    MoveTOSK(x + b->Rect.Left, y + b->Rect.Top);
    switch (b->Role) {
      case kRoleFractionBar:
      case kRoleWidestFractionBar:
        MoveSK(0, -Py(3));
        LineToSK(w, 0);
        break;
      case kRoleRadical:
        // The sign is drawn from its right end backwards. For h = 24 the top stroke ends 12 from
        // the left edge, the long stroke goes down to 6, the short one up to 2, and the tail down
        // to -1.
        MoveSK(w, Py(4) - LineHeight);
        LineToSK(x + b->Rect.Left + h / 2 - PenX, 0);
        LineToSK(-h / 4, h);
        LineToSK(-h / 6, -h / 2);
        LineToSK(-h / 8, h / 8);
        break;
      case kRoleLeftParenthesis:
        // Counts drawn brackets only; text parentheses do not change the level.
        level += 1;
        if (level % 2 == 1) {
          MoveSK(Px(4), Py(5) - LineHeight);
          LineToSK(-Px(3), 0);
          LineToSK(0, h);
          LineToSK(Px(3), 0);
        } else {
          TRect r = b->Rect;
          OffsetRect(r, x + Px(2), y);
          DrawHalfEllipse(*canvas_, r, true);
        }
        break;
      case kRoleRightParenthesis:
        // The level is tested before it is lowered, so the closing bracket gets the same shape as
        // its opening one.
        if (level % 2 == 1) {
          MoveSK(Px(1), Py(5) - LineHeight);
          LineToSK(Px(3), 0);
          LineToSK(0, h);
          LineToSK(-Px(3), 0);
        } else {
          TRect r = b->Rect;
          OffsetRect(r, x - Px(1), y);
          DrawHalfEllipse(*canvas_, r, false);
        }
        level -= 1;
        break;
      case kRoleAbsoluteBar:
        MoveSK(Px(3), Py(2) - LineHeight);
        LineToSK(0, h);
        break;
      case kRoleIntegralSign:
      case kRoleSumSign:
      case kRoleProductSign: {
        // Indexed by role, so the integral, sum and product roles must stay consecutive and in
        // this order.
        static constexpr char kSigns[] = {static_cast<char>(0xF2), 'S', 'P'};
        if (b->Role == kRoleIntegralSign) MoveSK(0, -Py(2));
        TextSizeStyle(b->FontSize, 5);
        DrawString(std::string(1, kSigns[b->Role - kRoleIntegralSign]));
        break;
      }
      case kRolePi:
        MoveSK(0, -Py(1));
        TextSizeStyle(b->FontSize, 5);
        DrawString("p");
        break;
      case kRoleExponentNumber:
        MoveSK(0, Py(2));
        DrawUnderScoreString(b->Text, b->FontSize, b->BreakOperator != 0, b->GreekSubscript2 != 0,
                             b->GreekSubscript != 0, false, b->Role, b->FontStyle);
        break;
      default:
        DrawUnderScoreString(b->Text, b->FontSize, b->BreakOperator != 0, b->GreekSubscript2 != 0,
                             b->GreekSubscript != 0, false, b->Role, b->FontStyle);
        break;
    }
  }
}

// --- Lines ----------------------------------------------------------------------------------------

int32_t TFormattedForm::LinesFor(int32_t h) const {
  // Rounds up to whole half steps: with a step of 26, a height of 13 takes 1, 20 takes 2 and 27
  // takes 3. The lower bound of 1 prevents a division by zero.
  return (2 * h + OutputState.LineStep - 1) / std::max(1, OutputState.LineStep);
}

void TFormattedForm::AdvanceLine(int32_t& y, int32_t h) {
  if (!OutputState.Printing) {
    y += h;
    return;
  }
  h = (h + 1) / 2 * 2;
  // Multiplying before halving stays exact because the printed step is even. A height of 21 is
  // first raised to 22, takes 2 half steps and moves y by 26.
  y += LinesFor(h) * OutputState.LineStep / 2;
  if (y >= PageHeight - OutputState.LineStep * 3 / 2) {
    PrintNewPage();
    // Read after the page change, so y restarts from the new page's current line. The height is
    // then added again, as the advance on the old page is dropped.
    y = OutputState.PrintState.CurrentLine * OutputState.LineStep;
    y += LinesFor(h) * OutputState.LineStep / 2;
  }
}

}  // namespace voq
