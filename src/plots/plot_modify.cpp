/*
 * Edits the plot held in PlotWorkingCopy on behalf of a dialog, working directly on the live
 * curves and axes block and not on a private copy. Open takes an undo copy and loads Controls, the
 * selection methods reload them for another curve, and ApplyChanges writes them back, so calls
 * before a successful Open have no backup behind them. Deleted curves leave the chain at once but
 * wait in removed_ until the dialog ends or opens again. OkBtnClick applies and then drops the
 * edit records, while CancelBtnClick reverts the data links first and then the undo copy.
 */
#include "plots/plot_modify.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "model/display_fonts.h"
#include "model/model_state.h"
#include "plots/plot_describe.h"
#include "plots/plot_list.h"
#include "plots/plot_mapping.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "session/equation_editor.h"

namespace voq {
namespace {

// The frame is drawn 0.875 of its nominal size on screen: the nominal size
// is what the user types and the macro line records.
constexpr Extended kFrameFactor = 0.875L;
// Typed sizes become inches at once, so this factor is used only where the dialog runs in
// centimetres.
constexpr Extended kCentimetresPerInch = 2.54L;
// The limit applies to the drawn size, after the 0.875 factor: a typed 0.57 in gives 0.49875 and
// is refused, 0.58 in gives 0.5075 and passes.
constexpr Extended kSmallestFrameInches = 0.5L;

std::string Fixed(Extended v, int16_t digits) {
  return TrimLeftBlanks(RealToStr(TDisplayFormat{kStyleFixed, digits}, v));
}

// The horizontal density serves for both width and height, in reading and in applying, so that the
// two conversions stay inverse. A zero or negative density counts as 96, which also keeps the
// division in SetPlotLineInfo defined.
int16_t Ppi() {
  const int16_t p = PlotsState.PlotWorkingCopy.Axes.PixelsPerInchX;
  return p > 0 ? p : 96;
}

}  // namespace

// Smoothing needs at least three points whose X values strictly rise or strictly fall. The first
// pair sets the direction and every later pair must follow it: 1, 2, 5 and 5, 2, 1 pass, while 1,
// 2, 2 and 1, 3, 2 fail. NPoints is limited to the values really present, so a count that is too
// large or negative reads nothing outside the vector.
bool CanSmoothIt(const TPlotLineRecord& curve) {
  const size_t n = std::min<size_t>(size_t(std::max<int16_t>(curve.NPoints, 0)), curve.XValues.size());
  if (n < 3) return false;
  const bool decreasing = curve.XValues[0] > curve.XValues[1];
  for (size_t i = 1; i < n; ++i) {
    const Extended a = curve.XValues[i - 1], b = curve.XValues[i];
    if (a == b) return false;
    if ((a > b) != decreasing) return false;
  }
  return true;
}

TModPlotModel::~TModPlotModel() { FreeRemoved(); }

// Ends the wait of the curves DeleteClick parked. They are no longer in the plot's own chain, so
// nothing else in this class releases them.
void TModPlotModel::FreeRemoved() { DisposeCurveChain(removed_); }

std::vector<TPlotLineRecord*> TModPlotModel::Curves() const {
  std::vector<TPlotLineRecord*> out;
  for (TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve; c != nullptr; c = c->Next) out.push_back(c);
  return out;
}

// Refuses before touching any state when the current plot number is outside 1 to the list size or
// the window has no record. Filling the list comes before MakeUndo, so the curves in the backup
// already carry the numbers the list rows rely on.
bool TModPlotModel::Open(bool english) {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  if (PlotsState.CurrentPlotNumber < 1 || PlotsState.CurrentPlotNumber > int32_t(PlotsState.PlotList.size()) ||
      w.Record() == nullptr)
    return false;
  english_ = english;
  UnitLabel = english ? "in" : "cm";
  MPRFreshen(w.ShownPlotNumber);
  w.FrameRightAtDown = w.FrameRight;
  w.FrameBottomAtDown = w.FrameBottom;
  w.ClearUndo();
  Controls.MajorTickSize = w.Axes.MajorTickSize;
  Controls.MinorTickSize = w.Axes.MinorTickSize;
  LoadX2Scale();
  LoadY2Scale();
  FillPlotLineList();
  // The backup: the text items, objects and the axes block with its curves;
  // Cancel restores them, and after OK they are the window's undo state.
  w.MakeUndo(1 | 2 | 4);
  FreeRemoved();
  Controls.Title = w.PlotName;
  SetMessageArg(1, std::to_string(PlotsState.CurrentPlotNumber));
  Caption = GetMessageText(kMsgModifyPlot) + ": " + w.PlotName;
  open_ = true;
  return true;
}

// Slot 0 comes from the first curve whatever its axis number, which is why CheckX2Y2Scales keeps
// that curve on axis 1. Slot 1 is meaningful only while HasX2 is true; without curves both slots
// keep their old contents.
void TModPlotModel::LoadX2Scale() {
  HasX2 = false;
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  if (first == nullptr) return;
  Scales[0] = {first->XMin, first->XMax, first->XInterval, first->XDigits, first->XStyle};
  for (const TPlotLineRecord* c = first; c != nullptr; c = c->Next)
    if (c->XAxis == 2) {
      Scales[1] = {c->XMin, c->XMax, c->XInterval, c->XDigits, c->XStyle};
      HasX2 = true;
    }
}

// Same scheme as LoadX2Scale, with slots 2 and 3 for the Y scales.
void TModPlotModel::LoadY2Scale() {
  HasY2 = false;
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  if (first == nullptr) return;
  Scales[2] = {first->YMin, first->YMax, first->YInterval, first->YDigits, first->YStyle};
  for (const TPlotLineRecord* c = first; c != nullptr; c = c->Next)
    if (c->YAxis == 2) {
      Scales[3] = {c->YMin, c->YMax, c->YInterval, c->YDigits, c->YStyle};
      HasY2 = true;
    }
}

// Renumbers the curves 1 to n in chain order. Selection, deletion and copying all find a curve
// through CurveNumber = row + 1, so this must run after any change to the chain. The last curve
// becomes the current and only selected one; with no curves FocusedItem is -1 and Current is null.
void TModPlotModel::FillPlotLineList() {
  Items.clear();
  const std::vector<TPlotLineRecord*> curves = Curves();
  bool sameY = true;
  int16_t n = 0;
  for (TPlotLineRecord* c : curves) {
    c->CurveNumber = ++n;
    Items.push_back(DescribePlotLine(c));
    if (c->YMin != curves.front()->YMin || c->YMax != curves.front()->YMax) sameY = false;
  }
  Controls.ExchangeXY = false;
  // Exchanging the axes is offered only when every curve has the first curve's Y range and the
  // last curve is not of kind 5.
  Controls.ExchangeShown = sameY && !curves.empty() && curves.back()->CurveKind != 5;
  Controls.XErrorBars = Controls.YErrorBars = false;
  Controls.XErrorBarsEnabled = Controls.YErrorBarsEnabled = false;
  Selected.assign(Items.size(), false);
  Current = curves.empty() ? nullptr : curves.back();
  FocusedItem = int32_t(Items.size()) - 1;
  if (FocusedItem >= 0) Selected[size_t(FocusedItem)] = true;
  SetPlotLineInfo();
}

// Loads the plot-wide settings first, so they are shown even with no current curve. Sizes come
// from the frame itself, so typed text that was not applied is replaced. With 96 pixels per inch,
// a frame 672 pixels wide is 7 in drawn and 7 / 0.875 = 8 in nominal, shown as 8.00, or as 20.3 in
// centimetres.
void TModPlotModel::SetPlotLineInfo() {
  const TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  TModPlotControls& k = Controls;
  // The plot-wide settings.
  const Extended inchesWide = Extended(w.Axes.FrameRect.Right - w.Axes.FrameRect.Left) / Ppi() / kFrameFactor;
  const Extended inchesHigh = Extended(w.Axes.FrameRect.Bottom - w.Axes.FrameRect.Top) / Ppi() / kFrameFactor;
  k.Width = english_ ? Fixed(inchesWide, 2) : Fixed(inchesWide * kCentimetresPerInch, 1);
  k.Height = english_ ? Fixed(inchesHigh, 2) : Fixed(inchesHigh * kCentimetresPerInch, 1);
  k.BorderColor = w.Axes.FrameColor;
  k.WhiteBackground = w.Axes.WhiteBackground == 1;
  k.GridColor = w.Axes.GridColor;
  k.GridLineType = w.Axes.GridLineStyle == 1 ? 1 : 0;
  k.ThickBorder = w.Axes.ThickBorder != 0;
  if (Current == nullptr) return;
  const TPlotLineRecord& c = *Current;
  const bool bands = c.CurveKind == 5;
  k.PlotLineShown = !bands;
  k.IncludeLegendShown = bands;
  k.IncludeLegend = w.Axes.BandLegend != 0;
  if (bands) k.ExchangeShown = false;
  // The data controls make sense only while the table behind the curve still has a window. When
  // the TableWindowExists hook is not set, the curve counts as unlinked.
  const bool linked = c.TableKind >= 1 && c.TableKind <= 4 && !bands && PlotsState.Seams.TableWindowExists != nullptr &&
                      PlotsState.Seams.TableWindowExists(c.TableKind);
  k.XAxis = c.XAxis;
  k.YAxis = c.YAxis;
  if (!linked) {
    k.AutoUpdate = false;
    k.AutoUpdateEnabled = false;
    k.DataEnabled = false;
    k.X1Enabled = k.X2Enabled = k.Y1Enabled = k.Y2Enabled = false;
  } else {
    k.AutoUpdateEnabled = true;
    k.AutoUpdate = c.AutoUpdate != 0;
    k.DataEnabled = k.AutoUpdate;
    k.X1Enabled = k.Y1Enabled = true;
    k.X2Enabled = HasX2;
    k.Y2Enabled = HasY2;
  }
  k.LineType = c.LineType;
  k.Color = c.Color;
  k.SymbolSize = c.SymbolSize;
  k.SymbolStep = c.SymbolStep;
  // At least 1, so that a curve with one point or none still gives the control a usable range.
  k.SymbolStepMax = int16_t(std::max<int32_t>(c.NPoints - 1, 1));
  k.Symbol = c.Symbol;
  k.XErrorBarsEnabled = !c.XErrors.empty();
  k.YErrorBarsEnabled = !c.YErrors.empty();
  k.XErrorBars = k.XErrorBarsEnabled && c.XErrorBars;
  k.YErrorBars = k.YErrorBarsEnabled && c.YErrorBars;
  // A stored smooth flag shows as checked only while the points still allow smoothing.
  k.SmoothEnabled = CanSmoothIt(c);
  k.Smooth = k.SmoothEnabled && c.Smooth;
}

// Data edits still pending belong to the curve being left, so they go before Current changes. The
// flags are resized to the row count because later loops index them by row. A focused row without
// a curve, such as -1, leaves Current null, and the curve controls then keep their previous
// values.
void TModPlotModel::SelectItems(int32_t focused, const std::vector<bool>& selected) {
  DataEdits.DropPendingDataEdits();
  Selected = selected;
  Selected.resize(Items.size(), false);
  FocusedItem = focused;
  Current = nullptr;
  for (TPlotLineRecord* c : Curves())
    if (c->CurveNumber == focused + 1) Current = c;
  SetPlotLineInfo();
}

int32_t TModPlotModel::SelectedCount() const {
  int32_t n = 0;
  for (bool s : Selected) n += s ? 1 : 0;
  return n;
}

void TModPlotModel::DeleteClick() {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  TPlotRecord* r = w.Record();
  if (Items.empty() || r == nullptr) return;
  // Rows go from last to first because numbers above a deleted curve shift down. With rows 0 and 2
  // of four selected, curve 3 goes first and legend number 4 becomes 3; then curve 1 goes and 2
  // and 3 become 1 and 2, matching the numbers FillPlotLineList gives afterwards.
  for (int32_t i = int32_t(Items.size()) - 1; i >= 0; --i) {
    if (!Selected[size_t(i)]) continue;
    const int16_t n = int16_t(i + 1);
    // The legend items of the curve go (the undo copy keeps them for
    // Cancel); those of later curves follow their curve's new number.
    auto& texts = r->TextItems;
    for (size_t t = texts.size(); t-- > 0;) {
      if (texts[t]->LegendCurve == n) {
        // Erasing the item would leave this pointer dangling, so it is cleared first.
        if (r->FirstSelectedText == texts[t].get()) r->FirstSelectedText = nullptr;
        texts.erase(texts.begin() + std::ptrdiff_t(t));
      } else if (texts[t]->LegendCurve > n) {
        --texts[t]->LegendCurve;
      }
    }
    // Walking the links instead of the curves lets the first curve be unhooked like any other.
    TPlotLineRecord** link = &w.Axes.FirstCurve;
    while (*link != nullptr && (*link)->CurveNumber != n) link = &(*link)->Next;
    TPlotLineRecord* gone = *link;
    if (gone == nullptr) break;
    *link = gone->Next;
    gone->Next = removed_;
    removed_ = gone;
  }
  CheckX2Y2Scales();
  MPRFreshen(w.ShownPlotNumber);
  FillPlotLineList();
}

// Restores the rule that axis 1 is in use and that the first curve is on it, which deleting curves
// can break. When no curve is on axis 1, all move there. When some are but the first is not, the
// two numbers trade places: 2, 1, 2 becomes 1, 2, 1. Only the numbers change, as each curve
// carries its own range. The label offset of the second axis is reset because other curves now use
// it.
void TModPlotModel::CheckX2Y2Scales() {
  TPlotAxesRecord& a = PlotsState.PlotWorkingCopy.Axes;
  const std::vector<TPlotLineRecord*> curves = Curves();
  if (curves.empty()) return;
  bool x1 = false, y1 = false;
  for (const TPlotLineRecord* c : curves) {
    x1 = x1 || c->XAxis == 1;
    y1 = y1 || c->YAxis == 1;
  }
  if (!x1) {
    for (TPlotLineRecord* c : curves) c->XAxis = 1;
    a.X2LabelOffset = 0;
  }
  if (!y1) {
    for (TPlotLineRecord* c : curves) c->YAxis = 1;
    a.Y2LabelOffset = 0;
  }
  if (curves.front()->XAxis != 1) {
    a.X2LabelOffset = 0;
    for (TPlotLineRecord* c : curves) c->XAxis = c->XAxis == 1 ? 2 : 1;
  }
  if (curves.front()->YAxis != 1) {
    a.Y2LabelOffset = 0;
    for (TPlotLineRecord* c : curves) c->YAxis = c->YAxis == 1 ? 2 : 1;
  }
}

TModPlotApply TModPlotModel::ApplyChanges() {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  if (Current == nullptr) return TModPlotApply::kNothing;
  TPlotLineRecord& c = *Current;
  const TModPlotControls& k = Controls;
  // Only these attributes are remembered, because they are the ones CopyToSelectedLines passes on,
  // and it passes on only those that changed.
  TPlotLineRecord before;
  before.LineType = c.LineType;
  before.Symbol = c.Symbol;
  before.Color = c.Color;
  before.SymbolSize = c.SymbolSize;
  before.SymbolStep = c.SymbolStep;
  before.Smooth = c.Smooth;

  // With a single X scale there is nothing to choose. Otherwise the curve takes the range,
  // interval and number format along with the axis number, since each curve stores its own copy of
  // the scale it is drawn on.
  if (HasX2 && k.X1Enabled) {
    const TModPlotScale& s = Scales[k.XAxis == 2 ? 1 : 0];
    c.XAxis = k.XAxis == 2 ? 2 : 1;
    c.XMin = s.Min;
    c.XMax = s.Max;
    c.XInterval = s.Interval;
    c.XDigits = s.Digits;
    c.XStyle = s.Style;
  }
  if (HasY2 && k.Y1Enabled) {
    const TModPlotScale& s = Scales[k.YAxis == 2 ? 3 : 2];
    c.YAxis = k.YAxis == 2 ? 2 : 1;
    c.YMin = s.Min;
    c.YMax = s.Max;
    c.YInterval = s.Interval;
    c.YDigits = s.Digits;
    c.YStyle = s.Style;
  }
  c.LineType = k.LineType;
  c.Symbol = k.Symbol;
  c.Color = k.Color;
  c.SymbolSize = k.SymbolSize;
  c.SymbolStep = k.SymbolStep;
  c.Smooth = k.Smooth && CanSmoothIt(c) ? 1 : 0;
  c.AutoUpdate = k.AutoUpdateEnabled && k.AutoUpdate ? 1 : 0;
  // Missing data does not stop the method: the remaining settings are still applied, and the
  // result is reported at the end, where OkBtnClick uses it to keep the dialog open.
  const bool dataMissing = DataEdits.FixHotWireUpdate(c, c, SelectedCount()) == THotWireFix::kDataMissing;
  // A checked box turns the bars on only when there are values to draw.
  if (!k.XErrorBars) c.XErrorBars = 0;
  else if (!c.XErrors.empty()) c.XErrorBars = 1;
  if (!k.YErrorBars) c.YErrorBars = 0;
  else if (!c.YErrors.empty()) c.YErrorBars = 1;

  w.Axes.WhiteBackground = k.WhiteBackground ? 1 : 0;
  w.Axes.FrameColor = k.BorderColor;
  w.Axes.GridColor = k.GridColor;
  // A new plot without grid lines keeps its negative mark.
  if (w.Axes.GridLineStyle >= 0) w.Axes.GridLineStyle = k.GridLineType == 1 ? 1 : 0;
  w.Axes.ThickBorder = k.ThickBorder ? 1 : 0;
  w.Axes.MajorTickSize = k.MajorTickSize;
  w.Axes.MinorTickSize = k.MinorTickSize;

  // Turns typed nominal text into drawn inches, leaving the output alone on failure. Writing the
  // lower test as a negated comparison refuses a NaN too.
  auto inches = [this](const std::string& text, Extended& out) {
    Extended v = 0;
    if (!TryStrToReal(text, v)) return false;
    v *= kFrameFactor;
    if (!english_) v /= kCentimetresPerInch;
    if (!(v >= kSmallestFrameInches) || v > 100) return false;
    out = v;
    return true;
  };
  Extended wide = 0, high = 0;
  // Text items and objects follow a new frame size; a width applied before
  // a refused height is followed at once, so the next Apply starts from it.
  const TRect oldFrame = SmallRectToRect(w.Axes.FrameRect);
  const auto follow = [&] {
    if (w.Axes.FrameRect == RectToSmallRect(oldFrame)) return;
    w.FrameRightAtDown = oldFrame.Right;
    w.FrameBottomAtDown = oldFrame.Bottom;
    MapPlotText(w, oldFrame, false);
    MapObjects(w, oldFrame);
  };
  if (!inches(k.Width, wide)) return TModPlotApply::kWidthRefused;
  // The left edge stays fixed and only the right one moves: 8 in typed is 7 in drawn, or 672
  // pixels to the right of Left at 96 pixels per inch.
  w.Axes.FrameRect.Right = int16_t(w.Axes.FrameRect.Left + std::lround(double(Ppi() * wide)));
  w.FrameRight = w.Axes.FrameRect.Right;
  if (!inches(k.Height, high)) {
    follow();
    return TModPlotApply::kHeightRefused;
  }
  w.Axes.FrameRect.Bottom = int16_t(w.Axes.FrameRect.Top + std::lround(double(Ppi() * high)));
  w.FrameBottom = w.Axes.FrameRect.Bottom;
  follow();

  if (k.ExchangeShown && k.ExchangeXY) {
    ExchangeXY();
    // Cleared once done, because OkBtnClick applies again and would otherwise swap the axes back.
    Controls.ExchangeXY = false;
  }
  CopyToSelectedLines(before);
  MPRFreshen(w.ShownPlotNumber);
  return dataMissing ? TModPlotApply::kDataMissing : TModPlotApply::kApplied;
}

// Passes on only what the user changed on the current curve, so the other selected curves keep
// their differences. If three are selected and only the colour was altered, their symbols and line
// types stay as they were.
void TModPlotModel::CopyToSelectedLines(const TPlotLineRecord& before) {
  if (SelectedCount() < 2 || Current == nullptr) return;
  const TPlotLineRecord& c = *Current;
  for (TPlotLineRecord* o : Curves()) {
    if (o == Current) continue;
    const int32_t item = o->CurveNumber - 1;
    if (item < 0 || item >= int32_t(Selected.size()) || !Selected[size_t(item)]) continue;
    if (c.SymbolSize != before.SymbolSize) o->SymbolSize = c.SymbolSize;
    if (c.SymbolStep != before.SymbolStep) o->SymbolStep = c.SymbolStep;
    if (c.Color != before.Color) o->Color = c.Color;
    if (c.Symbol != before.Symbol) o->Symbol = c.Symbol;
    if (c.LineType != before.LineType) o->LineType = c.LineType;
    // Each curve is judged by its own points, since X values that rise steadily in one curve may
    // not in another.
    if (c.Smooth != before.Smooth) o->Smooth = CanSmoothIt(*o) ? c.Smooth : 0;
  }
}

// Swaps data, scale and labelling curve by curve, so every curve must take part or the shared
// scales would disagree. ApplyChanges calls it after the frame has its new size, because the text
// items are mirrored within that frame.
void TModPlotModel::ExchangeXY() {
  for (TPlotLineRecord* c : Curves()) {
    std::swap(c->XErrors, c->YErrors);
    std::swap(c->XErrorBars, c->YErrorBars);
    std::swap(c->XValues, c->YValues);
    std::swap(c->XLog, c->YLog);
    std::swap(c->XGrid, c->YGrid);
    std::swap(c->XMin, c->YMin);
    std::swap(c->XMax, c->YMax);
    std::swap(c->XInterval, c->YInterval);
    std::swap(c->XColumn, c->YColumn);
    std::swap(c->XName, c->YName);
    std::swap(c->XDigits, c->YDigits);
    std::swap(c->XStyle, c->YStyle);
    // This runs after the swap, so it tests the style that came from Y: a 2 there ends up on both
    // axes.
    if (c->XStyle == 2) c->YStyle = 2;
    std::swap(c->XIntervals, c->YIntervals);
    std::swap(c->XMinorTicks, c->YMinorTicks);
    std::swap(c->XZeroLine, c->YZeroLine);
  }
  TPlotRecord* r = PlotsState.PlotWorkingCopy.Record();
  // The first two text items are the axis titles; with fewer there is no
  // pair to swap.
  if (r == nullptr) return;
  if (r->TextItems.size() >= 2) std::swap(r->TextItems[0]->Text, r->TextItems[1]->Text);
  // Every other item inside the plotting area is mirrored about its
  // diagonal, so that it stays beside the data it labelled, and turned.
  const TSmallRect area = PlotsState.PlotWorkingCopy.Axes.FrameRect;
  const Extended w = area.Right - area.Left, h = area.Bottom - area.Top;
  if (w <= 0 || h <= 0) return;
  for (size_t i = 2; i < r->TextItems.size(); ++i) {
    TPlotTextRecord& t = *r->TextItems[i];
    const Extended fx = (t.TextRect.Left - area.Left) / w;
    const Extended fy = (t.TextRect.Top - area.Top) / h;
    if (!(fx > 0 && fx < 1 && fy > 0 && fy < 1)) continue;
    // Pixel Y grows downward, so 1 - fy is the height above the lower edge and becomes the new
    // horizontal share. In a frame from 100,100 to 500,300, an item at 200,150 has fx = fy = 0.25
    // and moves to left 100 + 0.75 * 400 = 400 and top 100 + 0.75 * 200 = 250.
    int32_t left = area.Left + int32_t(std::lround(double((1 - fy) * w)));
    int32_t top = area.Top + int32_t(std::lround(double((1 - fx) * h)));
    // The text's length is estimated from the character count: 10 characters of width 8 at size 12
    // give 8 * 10 * 12 / 16 = 60 pixels. The corner is then moved back by this length along the
    // new direction and by one line height across it.
    const int32_t along = ModelState.ScreenCharWidth * int32_t(t.Text.size()) * t.TextSize / 16;
    const int32_t across = ModelState.ScreenLineHeight * t.TextSize / 16;
    if (t.Orientation == 0) {
      t.Orientation = 1;
      top -= along;
      left -= across;
    } else {
      t.Orientation = 0;
      left -= along;
      top -= across;
    }
    // The offsets are taken before Left and Top are overwritten, so the right and bottom edges
    // move by the same amount and the rectangle keeps its size.
    const int32_t dx = left - t.TextRect.Left, dy = top - t.TextRect.Top;
    t.TextRect.Left = int16_t(left);
    t.TextRect.Top = int16_t(top);
    t.TextRect.Right = int16_t(t.TextRect.Right + dx);
    t.TextRect.Bottom = int16_t(t.TextRect.Bottom + dy);
  }
}

THotWireLink TModPlotModel::DataDialogLink(int32_t rowBase, int32_t tableNumber) const {
  if (Current == nullptr) return {};
  return TPlotDataEdits::LinkForCurve(*Current, SelectedCount(), rowBase, tableNumber);
}

void TModPlotModel::DataDialogOk(const THotWireLink& link) {
  if (Current == nullptr) return;
  TPlotLineRecord& c = *Current;
  // Read before RecordDataEdit receives the curve, so the other curves are compared with the table
  // it had before the edit.
  const int16_t kind = c.TableKind;
  TTableHeaderRecord* const header = c.TableHeader;
  DataEdits.RecordDataEdit(c, c, link);
  if (SelectedCount() < 2) return;
  for (TPlotLineRecord* o : Curves()) {
    const int32_t item = o->CurveNumber - 1;
    if (o == Current || item < 0 || item >= int32_t(Selected.size()) || !Selected[size_t(item)]) continue;
    if (o->TableKind != kind || o->TableHeader != header) continue;
    DataEdits.RecordDataEdit(*o, c, link);
    // The other selected curves are updated here at once; the current one gets its own
    // FixHotWireUpdate call in ApplyChanges.
    DataEdits.FixHotWireUpdate(*o, c, SelectedCount());
  }
}

TModPlotOk TModPlotModel::OkBtnClick(MacroRecorder* recorder) {
  TModPlotOk out;
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  out.Apply = ApplyChanges();
  // These three results leave the dialog open with its backup and edit records intact, so Cancel
  // still works. kNothing passes on, because deleting every curve leaves no current one and the
  // plot must still be disposed below.
  if (out.Apply == TModPlotApply::kWidthRefused || out.Apply == TModPlotApply::kHeightRefused ||
      out.Apply == TModPlotApply::kDataMissing)
    return out;
  // The edit records go before the deleted curves they may concern are freed.
  DataEdits.Clear();
  FreeRemoved();
  out.Closed = true;
  open_ = false;
  if (w.Axes.FirstCurve == nullptr) {
    // The number is saved first, as the plot it names is about to be removed. A plot without
    // curves is not kept: plot 1 is shown instead, or NoPlotLeft tells the caller that none
    // remains. No macro line is made on this path.
    const int32_t n = w.ShownPlotNumber;
    MPRFreshen(n);
    DisposePlot(n);
    out.PlotDisposed = true;
    out.NoPlotLeft = PlotsState.PlotList.empty();
    if (out.NoPlotLeft) return out;
    ShowPlot(1);
    Controls.Title = w.PlotName;
    return out;
  }
  w.PlotName = Controls.Title.substr(0, kPlotTextLength);
  CheckX2Y2Scales();
  MPRFreshen(w.ShownPlotNumber);
  if (recorder != nullptr && recorder->Recording()) {
    // Sizes are recorded as they stand in the fields, not recalculated: typing 8 and 6 for plot 2
    // gives "ModifyPlot 2 Width=8 in Height=6 in".
    out.MacroLine = "ModifyPlot " + std::to_string(w.ShownPlotNumber) + " Width=" + Controls.Width + " " +
                    UnitLabel + " Height=" + Controls.Height + " " + UnitLabel;
    recorder->AppendLine(out.MacroLine);
  }
  return out;
}

void TModPlotModel::CancelBtnClick() {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  // The relinks first, while their curves are still the working ones.
  DataEdits.RestoreAll();
  // Without an open dialog or an undo copy there is nothing to go back to, so a second Cancel
  // leaves the plot alone.
  if (open_ && w.UndoFlags != 0) {
    // The live state goes into the undo slot and is freed with it.
    w.doUndo();
    w.ClearUndo();
  }
  FreeRemoved();
  open_ = false;
}

}  // namespace voq
