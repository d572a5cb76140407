/*
 * Keeps the state behind the text formatting dialog and carries it between a plot's text items and
 * the editable fields. Open picks or makes the item, keeps a copy of it in original_ and fills the
 * fields; the edits then work mostly on the fields, until Ok or Apply stores them through
 * StoreInto, or Cancel takes them back. edited_ points into the item list of the shown plot's
 * record, so code that removes the item must also clear it. The preview draws a temporary item
 * through the same DrawTextItem as the plot. Free functions supply the symbol tables, the symbol
 * grid's hit test and the legend picture.
 */
#include "plots/plot_text_format.h"

#include <algorithm>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/drawing.h"
#include "output/palette.h"
#include "platform/platform.h"
#include "plots/plot_curves.h"
#include "plots/plot_drawing.h"
#include "plots/plot_list.h"
#include "plots/plot_text.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"

namespace voq {

namespace {

constexpr uint8_t kAccentMark = 1;  // the character that opens an accented run
constexpr uint8_t kDegreeSign = 176;

}  // namespace

std::vector<TTextVariable> MainUnitTextVariables() {
  std::vector<TTextVariable> list;
  const TProgramUnitRecord* unit = ModelState.MainProgramUnit;
  if (unit == nullptr) return list;
  // Slot 0 is not used. Empty slots are left out, so a place in this list can differ from the
  // variable's number; callers have to compare Number.
  for (int16_t i = 1; i <= unit->VariableCount && static_cast<size_t>(i) < unit->VariableHandles.size(); ++i) {
    const TVariableRecord* v = unit->VariableHandles[static_cast<size_t>(i)];
    if (v != nullptr) list.push_back({i, v->Name});
  }
  return list;
}

const std::vector<uint8_t>& SymbolTable(int32_t table) {
  // The Symbol font keeps the Greek letters at the Latin letters that
  // sound alike: a alpha, b beta, g gamma, ... w omega.
  static const std::vector<uint8_t> kLower = [] {
    const std::string s = "abgdezhqiklmnxoprstufcyw";
    return std::vector<uint8_t>(s.begin(), s.end());
  }();
  static const std::vector<uint8_t> kUpper = [] {
    const std::string s = "ABGDEZHQIKLMNXOPRSTUFCYW";
    return std::vector<uint8_t>(s.begin(), s.end());
  }();
  // Plus-minus, infinity, nabla, summation, integral, club (a filled
  // bullet), degree, partial, dot operator, not equal, approximately, less
  // or equal, left-right arrow, arrows left, up, right, down, greater or
  // equal, double left-right arrow, therefore, angle, and the letter C
  // three times for the dot, bar and hat accents.
  static const std::vector<uint8_t> kUseful = {177, 165, 213, 229, 242, 168, 176, 182, 183, 185, 187, 163,
                                               171, 172, 173, 174, 175, 179, 219, 222, 208, 67,  67,  67};
  // Each table has 24 entries, the range InsertSymbol accepts. The order of the third one matters,
  // as InsertSymbol picks out its cells 7 and 22 to 24 by position.
  return table == 1 ? kLower : table == 2 ? kUpper : kUseful;
}

int32_t SymbolGridCell(int32_t x, int32_t y, int32_t cellSize) {
  // A release left of or above the grid picks nothing; division toward
  // zero alone would give the first column or row to the pixels just
  // outside it.
  if (cellSize <= 0 || x < 0 || y < 0) return 0;
  // Pixels 1 to cellSize belong to the first column. With cells of 20 pixels, x = 21 and y = 20
  // give column 1 and row 0, so cell 2.
  const int32_t column = (x - 1) / cellSize;
  const int32_t row = (y - 1) / cellSize;
  if (column < 0 || row < 0 || column >= kSymbolGridColumns || row >= kSymbolGridRows) return 0;
  return column + kSymbolGridColumns * row + 1;
}

void DrawLegendItem(Canvas& canvas, const TRect& rect, int32_t curve) {
  canvas.FillRect(rect, kRgbWhite);
  const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  // The curve is counted along the chain from 1. The walk stops at the end of the chain, so a
  // number that is too large gives "None", just as 0 does.
  for (int32_t k = 1; k < curve && c != nullptr; ++k) c = c->Next;
  if (curve < 1 || c == nullptr) {
    canvas.SetTextColor(kRgbBlack);
    canvas.TextOut(rect.Left + 10, rect.Top, "None");
    return;
  }
  TPlotPainter painter(canvas, PlotsState.PlotWorkingCopy.Axes, 1.0);
  const int32_t y = (rect.Top + rect.Bottom) / 2;
  painter.SetPlotPen(c->LineType, c->Color);
  canvas.MoveTo(rect.Left + 5, y);
  canvas.LineTo(rect.Right - 5, y);
  if (c->Symbol > 0)
    DrawPlotSymbol(canvas, (rect.Left + rect.Right) / 2, y, c->Symbol, rect, 0, std::max<int32_t>(c->SymbolSize, 1),
                   c->Color);
}

std::vector<std::unique_ptr<TPlotTextRecord>>* TPlotTextModel::Items() const {
  // Fetched anew on each call, since another plot may have become the shown one. It is null
  // without a record, and callers check for that.
  TPlotRecord* r = PlotsState.PlotWorkingCopy.Record();
  return r == nullptr ? nullptr : &r->TextItems;
}

TPlotTextRecord* TPlotTextModel::NewItem() {
  auto* items = Items();
  if (items == nullptr) return nullptr;
  // The new item looks like the last one once the plot has a few;
  // otherwise the preferences' plot font at 10 points in black.
  int16_t font = ModelState.Preferences.PlotTextFont[1], size = 10, style = 0, color = 0;
  // The count is taken before the new item is added: the third item still gets the defaults, the
  // fourth looks like the third. The values are copied out before NewText is called.
  if (items->size() > 2) {
    const TPlotTextRecord& last = *items->back();
    font = last.TextFont, size = last.TextSize, style = last.TextStyle, color = last.TextColor;
  }
  TPlotTextRecord* item = NewText(0, "New Text", 0, 0, font, size, style, color, 1);
  if (item != nullptr) item->ShowState = -1;  // not drawn until OK
  return item;
}

void TPlotTextModel::LoadFromItem(const TPlotTextRecord& item) {
  TPlotTextFields& f = fields;
  f.Text = item.Text;
  f.VariableMode = item.VariableIndex > 0;
  f.ShowName = item.ShowVarName != 0;
  f.ShowUnits = item.ShowVarUnits != 0;
  f.AutoUpdate = item.AutoUpdate != 0;
  f.Font = item.TextFont;
  f.Color = item.TextColor;
  f.Size = std::to_string(item.TextSize);
  f.Angle = 0;
  f.Orientation = std::clamp<int32_t>(item.Orientation, 0, 2);
  // The angle matters only for angled text; a stored one beyond 90 degrees either way is loaded as
  // 0.
  if (f.Orientation == 2) f.Angle = item.Angle > 90 || item.Angle < -90 ? 0 : item.Angle;
  UnpackTextStyle(item.TextStyle, f.Bold, f.Italic, f.Underline);
  f.Opaque = item.Opaque != 0;
  f.Framed = item.Framed != 0;
  f.Legend = std::max<int32_t>(0, item.LegendCurve);
}

bool TPlotTextModel::Open(bool newItem, int32_t index) {
  auto* items = Items();
  if (items == nullptr) return false;
  // Brings the record up to date first, because the items are read and edited there and not in the
  // working copy.
  MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
  newItem_ = newItem;
  if (newItem) {
    edited_ = NewItem();
    if (edited_ == nullptr) return false;
    selectedCount_ = 0;
    // The place of the first item made in this session; Cancel removes everything from here on.
    firstNew_ = static_cast<int32_t>(items->size()) - 1;
  } else {
    selectedCount_ = PlotsState.PlotWorkingCopy.NTextItemsSelected();
    edited_ = nullptr;
    if (index >= 0 && index < static_cast<int32_t>(items->size())) edited_ = (*items)[static_cast<size_t>(index)].get();
    // A selection goes before the index passed in: the first selected item is the one edited.
    if (selectedCount_ >= 1) {
      PlotsState.PlotWorkingCopy.SetFirstSelectedText();
      TPlotRecord* r = PlotsState.PlotWorkingCopy.Record();
      if (r->FirstSelectedText != nullptr) edited_ = r->FirstSelectedText;
    }
    if (edited_ == nullptr) return false;
    for (size_t k = 0; k < items->size(); ++k)
      if ((*items)[k].get() == edited_) firstNew_ = static_cast<int32_t>(k);
  }
  // Taken before HandleTextVar, which may already replace the item's text with "~"; Cancel needs
  // the text as it was.
  original_ = *edited_;
  LoadFromItem(*edited_);
  // Several items have no common text to show, and StoreInto leaves their texts alone.
  if (Multiple()) fields.Text.clear();
  HandleTextVar();
  CheckInclined();
  return true;
}

std::string TPlotTextModel::Caption() const {
  return Multiple() ? "Format Selected Text Items" : "Format Text Item";
}

void TPlotTextModel::TextChanged(const std::string& text) {
  fields.Text = text.substr(0, kPlotTextLength);
  // Typing turns the fresh item left by Apply into a real one, which Ok then stores and no longer
  // drops.
  untouched_ = false;
  CheckInclined();
}

void TPlotTextModel::CheckInclined() {
  const bool formatted = fields.Text.find_first_of("\\_") != std::string::npos;
  angleEnabled_ = !formatted;
  // Formatting codes and a free angle exclude each other here, so an angled text becomes vertical.
  // Taking the codes out again allows the angle but does not bring it back.
  if (formatted && fields.Orientation == 2) fields.Orientation = 1;
}

void TPlotTextModel::VariableModeClicked(bool on) {
  fields.VariableMode = on;
  if (on) {
    HandleTextVar();
    fields.Text = "~";
    // Written to the item at once, because in variable mode PreviewItem reads the text from there
    // and StoreInto does not set it. DrawTextItem replaces the "~" with the read-out.
    if (edited_ != nullptr) edited_->Text = "~";
  }
}

void TPlotTextModel::HandleTextVar() {
  if (!fields.VariableMode) return;
  // Without a callback the list is empty, and the entry stays at -1.
  variables_ = ListVariables ? ListVariables() : std::vector<TTextVariable>{};
  fields.VariableEntry = -1;
  const int16_t number = edited_ != nullptr ? edited_->VariableIndex : 0;
  for (size_t k = 0; k < variables_.size(); ++k)
    if (variables_[k].Number == number && number > 0) fields.VariableEntry = static_cast<int32_t>(k);
  // An entry can be found only for a number above 0, which comes from the item, so edited_ is not
  // null in this branch.
  if (fields.VariableEntry >= 0) {
    fields.ShowName = edited_->ShowVarName != 0;
    fields.ShowUnits = edited_->ShowVarUnits != 0;
    fields.AutoUpdate = edited_->AutoUpdate != 0;
    return;
  }
  // The item's variable is gone from the list: the first one, with its
  // name and units.
  if (edited_ != nullptr) edited_->Text = "~";
  fields.Text = "~";
  fields.VariableEntry = variables_.empty() ? -1 : 0;
  fields.ShowName = true;
  fields.ShowUnits = true;
  fields.AutoUpdate = false;
}

void TPlotTextModel::FontChosen(int32_t font, bool ctrl) {
  fields.Font = font;
  // With ctrl the font goes straight into every item of the plot, not only into the fields. Their
  // cached fonts and measured extents no longer fit and are reset.
  if (!ctrl) return;
  if (auto* items = Items())
    for (auto& item : *items) {
      item->TextFont = static_cast<int16_t>(font);
      item->FontHandle = 0;
      item->TextRect.Right = item->TextRect.Bottom = kTextNotMeasured;
    }
  DocumentChanged = true;
}

void TPlotTextModel::WrapSelection(const std::string& code, int32_t start, int32_t length) {
  std::string& t = fields.Text;
  if (length <= 0 || start < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > t.size()) return;
  // The selection gets the code in front and an ending backslash behind: in "H2O", wrapping the 2
  // with "\d" gives "H\d2\O", where the O is drawn on the line again.
  TextChanged(t.substr(0, static_cast<size_t>(start)) + code +
              t.substr(static_cast<size_t>(start), static_cast<size_t>(length)) + "\\" +
              t.substr(static_cast<size_t>(start + length)));
}

int32_t TPlotTextModel::InsertSymbol(int32_t table, int32_t cell, int32_t start, int32_t length, int32_t& caret) {
  std::string t = fields.Text;
  // The selection is brought into the text first, so the inserts below can't reach past its end.
  start = std::clamp<int32_t>(start, 0, static_cast<int32_t>(t.size()));
  length = std::clamp<int32_t>(length, 0, static_cast<int32_t>(t.size()) - start);
  caret = start;
  // A cell outside the table changes nothing and leaves the caret at the start of the selection.
  if (cell < 1 || cell > 24) return 0;
  const size_t at = static_cast<size_t>(start);
  if (table == 3 && cell == 7) {
    // The degree sign goes in as a plain character, so it needs no change of face.
    t.insert(at, 1, static_cast<char>(kDegreeSign));
    caret = start + 1;
  } else if (table == 3 && cell >= 22) {
    static const char* const kNames[] = {"dot", "bar", "hat"};
    static const char* const kEnds[] = {"\\.", "\\_", "\\^"};
    // An accent needs characters to stand over. Without a selection the text stays as it is, and
    // the message's number is returned.
    if (length == 0) {
      SetMessageArg(1, kNames[cell - 22]);
      ShowAlert(GetMessageText(kMsgSelectTextFirst), kAlertErrorOk, true);
      return kMsgSelectTextFirst;
    }
    t = t.substr(0, at) + "\\" + static_cast<char>(kAccentMark) + t.substr(at, static_cast<size_t>(length)) +
        kEnds[cell - 22] + t.substr(at + static_cast<size_t>(length));
    // The 4 are the two characters of the mark and the two of the ending code. With the x of "x=1"
    // selected, the caret goes to 0 + 1 + 4 = 5, just before the "=".
    caret = static_cast<int32_t>(at + static_cast<size_t>(length) + 4);
  } else {
    const char symbol = static_cast<char>(SymbolTable(table)[static_cast<size_t>(cell - 1)]);
    t.insert(at, std::string("\\s") + symbol + "\\");
    // The caret stands after the symbol but before the closing backslash, so letters typed next
    // join the Greek run.
    caret = start + 3;
  }
  // Goes through TextChanged, so the length limit and the check for angled text apply here too.
  TextChanged(t);
  return 0;
}

int32_t TPlotTextModel::PreviewSize() const {
  int32_t size = 0;
  bool ok = false;
  StrToLongSafe(fields.Size, size, ok);
  // Only the preview falls back to 12, for a size below 5 or one that is no number; StoreInto
  // reads the field itself.
  return ok && size >= 5 ? size : 12;
}

TPlotTextRecord TPlotTextModel::PreviewItem(int32_t left, int32_t top) const {
  TPlotTextRecord item;
  if (!fields.VariableMode) {
    item.Text = fields.Text.substr(0, kPlotTextLength);
    item.VariableIndex = 0;
  } else {
    item.Text = edited_ != nullptr ? edited_->Text : "~";
    // Entry -1 means that no variable is chosen and becomes index 0, which VariableItemText
    // refuses.
    item.VariableIndex = fields.VariableEntry >= 0 ? variables_[static_cast<size_t>(fields.VariableEntry)].Number : 0;
    item.ShowVarName = fields.ShowName;
    item.ShowVarUnits = fields.ShowUnits;
    item.AutoUpdate = fields.AutoUpdate;
  }
  item.TextColor = static_cast<int16_t>(fields.Color);
  item.TextSize = static_cast<int16_t>(PreviewSize());
  item.TextFont = static_cast<int16_t>(fields.Font);
  item.LegendCurve = static_cast<int16_t>(fields.Legend);
  item.Opaque = fields.Opaque;
  item.Framed = fields.Framed;
  PackTextStyle(item.TextStyle, fields.Bold, fields.Italic, fields.Underline);
  item.Orientation = static_cast<uint8_t>(fields.Orientation);
  item.Angle = static_cast<int16_t>(fields.Angle);
  SetSmallRect(item.TextRect, left + 2, top + 2, kTextNotMeasured, kTextNotMeasured);
  return item;
}

void TPlotTextModel::DrawPreview(Canvas& canvas, int32_t width, int32_t height, TRgb face) const {
  // This first item serves only to measure the text in its font. The position follows from that,
  // and the item is then built again at the right place.
  TPlotTextRecord item = PreviewItem(0, 0);
  MakeTextFont(canvas, item.TextFont, item.TextSize, 1.0, 0, 0, item.TextColor, item.TextStyle, false, true);
  const int32_t w = canvas.TextWidth(item.Text);
  const int32_t h = canvas.TextHeight(item.Text);
  // With a width of 200 and a text of 80 the left edge is at 55. A text too wide for the box
  // starts at 5.
  const int32_t left = std::max(5, (width - w) / 2 - 5);
  const int32_t top = std::max(5, (height - h) / 2 - 5);
  canvas.FillRect(TRect{0, 0, width, height}, face);
  item = PreviewItem(left, top);
  TPlotPainter painter(canvas, PlotsState.PlotWorkingCopy.Axes, 1.0);
  TPlotTextContext context = CurrentPlotTextContext();
  // With the tab strip's height left in, DrawFormattedText would push the text down as if the
  // preview had tabs.
  context.TabHeight = 0;
  DrawTextItem(painter, context, item);
}

bool TPlotTextModel::StoreInto(TPlotTextRecord& item) {
  int32_t size = 0;
  bool ok = false;
  StrToLongSafe(fields.Size, size, ok);
  // Checked before anything is stored, so a refused size leaves the item untouched. The limits are
  // those of the 16-bit TextSize.
  if (!ok || size < -32768 || size > 32767) {
    ThrottledBeep();
    SizeRefused = true;
    return false;
  }
  if (!Multiple()) {
    if (!fields.VariableMode) {
      item.Text = fields.Text.substr(0, kPlotTextLength);
      item.VariableIndex = 0;
    } else {
      item.VariableIndex =
          fields.VariableEntry >= 0 ? variables_[static_cast<size_t>(fields.VariableEntry)].Number : 0;
      item.ShowVarName = fields.ShowName;
      item.ShowVarUnits = fields.ShowUnits;
      item.AutoUpdate = fields.AutoUpdate;
    }
  }
  item.TextColor = static_cast<int16_t>(fields.Color);
  item.TextSize = static_cast<int16_t>(size);
  item.TextFont = static_cast<int16_t>(fields.Font);
  const int32_t orientation = fields.Orientation == 2 && !angleEnabled_ ? 1 : fields.Orientation;
  item.Orientation = static_cast<uint8_t>(std::clamp(orientation, 0, 2));
  // For the other orientations the item keeps its old angle.
  if (item.Orientation == 2) item.Angle = static_cast<int16_t>(std::clamp(fields.Angle, -90, 90));
  // Ends the hidden state that NewItem set with -1; from now on DrawText draws the item.
  item.ShowState = 0;
  if (!Multiple()) item.LegendCurve = static_cast<int16_t>(fields.Legend);
  item.Opaque = fields.Opaque;
  item.Framed = fields.Framed;
  PackTextStyle(item.TextStyle, fields.Bold, fields.Italic, fields.Underline);
  // Must come after the look has been stored, since the copying compares edited_ with original_ to
  // find what changed.
  if (Multiple()) CopyToSelectedText();
  item.FontHandle = 0;
  // The old extent doesn't fit the new text or font, so the edges are marked for measuring again.
  item.TextRect.Right = item.TextRect.Bottom = kTextNotMeasured;
  item.ShowState = 0;
  return true;
}

void TPlotTextModel::CopyToSelectedText() {
  auto* items = Items();
  if (items == nullptr || edited_ == nullptr) return;
  const TPlotTextRecord& e = *edited_;
  const TPlotTextRecord& o = original_;
  for (auto& p : *items) {
    TPlotTextRecord& t = *p;
    if (&t == edited_ || t.Selected == 0) continue;
    // Only what was changed here: each item keeps the rest of its own look.
    if (e.TextColor != o.TextColor) t.TextColor = e.TextColor;
    if (e.TextSize != o.TextSize) t.TextSize = e.TextSize;
    if (e.TextFont != o.TextFont) t.TextFont = e.TextFont;
    if (e.TextStyle != o.TextStyle) t.TextStyle = e.TextStyle;
    if (e.Orientation != o.Orientation) t.Orientation = e.Orientation;
    if (e.Framed != o.Framed) t.Framed = e.Framed;
    if (e.Opaque != o.Opaque) t.Opaque = e.Opaque;
    if (e.Angle != o.Angle) t.Angle = e.Angle;
    t.FontHandle = 0;
    t.TextRect.Bottom = kTextNotMeasured;
  }
}

bool TPlotTextModel::Ok() {
  SizeRefused = false;
  auto* items = Items();
  if (items == nullptr || edited_ == nullptr) return true;
  if (untouched_) {
    // The fresh item Apply left is dropped; the applied ones stay.
    if (!items->empty() && items->back().get() == edited_) items->pop_back();
    edited_ = nullptr;
    untouched_ = false;
    DocumentChanged = true;
    return true;
  }
  // On a refused size edited_ stays set, so Ok can be called again with a corrected one.
  if (!StoreInto(*edited_)) return false;
  MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
  DocumentChanged = true;
  return true;
}

bool TPlotTextModel::Apply() {
  auto* items = Items();
  if (items == nullptr || edited_ == nullptr || !newItem_) return false;
  SizeRefused = false;
  if (untouched_) {
    // Applied again without typing: the item before the fresh one takes
    // the settings; the fresh one stays as it is.
    if (items->size() >= 2) {
      TPlotTextRecord& previous = *(*items)[items->size() - 2];
      TPlotTextRecord* fresh = edited_;
      // StoreInto may reach the item through edited_ as well, so edited_ has to name the item
      // being stored. It is put back before the result is looked at, also after a refusal.
      edited_ = &previous;
      const bool stored = StoreInto(previous);
      edited_ = fresh;
      if (!stored) return false;
      DocumentChanged = true;
    }
    return true;
  }
  if (!StoreInto(*edited_)) return false;
  DocumentChanged = true;
  // Remembered now, because edited_ is about to move on to the new item.
  const int16_t appliedTop = edited_->TextRect.Top;
  TPlotTextRecord* made = NewItem();
  if (made == nullptr) return false;
  // The next item goes 20 pixels below the applied one, from 40 to 60 for example, and stops at
  // the largest 16-bit value.
  made->TextRect.Top = static_cast<int16_t>(std::min(32767, appliedTop + 20));
  made->TextRect.Bottom = kTextNotMeasured;
  // The legend sample stays with the applied item; the item and the field both start again without
  // one.
  made->LegendCurve = 0;
  fields.Legend = 0;
  made->VariableIndex = fields.VariableMode && fields.VariableEntry >= 0
                            ? variables_[static_cast<size_t>(fields.VariableEntry)].Number
                            : 0;
  made->ShowVarName = fields.ShowName;
  made->ShowVarUnits = fields.ShowUnits;
  made->AutoUpdate = fields.AutoUpdate;
  if (fields.VariableMode) made->Text = "~";
  edited_ = made;
  // A new snapshot, so that later changes are compared with this item and not with the applied
  // one.
  original_ = *made;
  untouched_ = true;
  return true;
}

void TPlotTextModel::Delete() {
  auto* items = Items();
  if (items == nullptr || edited_ == nullptr) return;
  std::erase_if(*items, [this](const std::unique_ptr<TPlotTextRecord>& t) { return t.get() == edited_; });
  TPlotRecord* r = PlotsState.PlotWorkingCopy.Record();
  // The record's own pointer to the item would otherwise dangle. Only the addresses are compared
  // here, the item itself is already gone.
  if (r->FirstSelectedText == edited_) r->FirstSelectedText = nullptr;
  edited_ = nullptr;
  DocumentChanged = true;
}

void TPlotTextModel::Cancel() {
  auto* items = Items();
  if (items == nullptr) return;
  // New items stand at the end of the list. Opened on 3 items, firstNew_ is 3; after two applied
  // texts there are 6, and places 3 to 5 go. An existing item gets its snapshot back, but only
  // when no more than one was selected.
  if (newItem_) {
    // Every item made here goes, the applied ones too.
    if (firstNew_ >= 0 && static_cast<size_t>(firstNew_) < items->size())
      items->erase(items->begin() + firstNew_, items->end());
    edited_ = nullptr;
    DocumentChanged = true;
  } else if (selectedCount_ <= 1 && edited_ != nullptr) {
    *edited_ = original_;
  }
}

}  // namespace voq
