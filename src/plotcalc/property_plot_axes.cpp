#include "plotcalc/property_plot_axes.h"

#include <algorithm>
#include <cmath>

#include "core/core_state.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/numeric_library.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/palette.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"

namespace voq {

namespace {

bool SiUnits() { return ModelState.DocumentSettings.UnitSystem == 0; }
bool MolarBasis() { return ModelState.DocumentSettings.MolarBasis != 0; }

// rnd: the nearest integer, halves to even (the default rounding mode).
Extended Rnd(Extended x) { return std::nearbyint(x); }

int16_t ToInt16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

const TSmallRect& Frame() { return PlotsState.PlotWorkingCopy.Axes.FrameRect; }

// The curve's minimum and maximum fields of one axis.
Extended& AxisMin(TPlotLineRecord& c, int32_t axis) { return axis == 1 ? c.XMin : c.YMin; }
Extended& AxisMax(TPlotLineRecord& c, int32_t axis) { return axis == 1 ? c.XMax : c.YMax; }
int16_t& AxisDivisions(TPlotLineRecord& c, int32_t axis) { return axis == 1 ? c.XIntervals : c.YIntervals; }
int16_t& AxisDigits(TPlotLineRecord& c, int32_t axis) { return axis == 1 ? c.XDigits : c.YDigits; }
uint8_t& AxisStyle(TPlotLineRecord& c, int32_t axis) { return axis == 1 ? c.XStyle : c.YStyle; }

// Label style 2: the axis carries no numbers.
constexpr uint8_t kNoNumbers = 2;

}  // namespace

void SUnits(int32_t kind, std::string& text) {
  CoreState.DefaultDisplayFormat.Style = kStyleFixed;
  const bool si = SiUnits(), molar = MolarBasis();
  const std::string energy = ModelState.DocumentSettings.EnergyUnit != 0 ? "kJ" : "J";
  int16_t digits = CoreState.DefaultDisplayFormat.Digits;
  text.clear();
  switch (kind) {
    case 1:
      if (si) text = ModelState.DocumentSettings.AbsoluteTemperature != 0 ? " [K]" : " [\xB0" "C]";
      else text = ModelState.DocumentSettings.AbsoluteTemperature != 0 ? " [R]" : " [\xB0" "F]";
      digits = 0;
      break;
    case 2:
      if (!si) {
        const bool psia = ModelState.DocumentSettings.PressureUnit == 0;
        text = psia ? " [psia]" : " [atm]";
        digits = psia ? 1 : 2;
      } else {
        switch (ModelState.DocumentSettings.PressureUnit) {
          case 1: text = " [bar]"; digits = 2; break;
          case 2: text = " [Pa]"; digits = 0; break;
          case 3: text = " [MPa]"; digits = 3; break;
          default: text = " [kPa]"; digits = 0; break;
        }
      }
      break;
    case 3:
      if (si) text = " [" + energy + (molar ? "/kmol]" : "/kg]");
      else text = molar ? " [Btu/lbmol]" : " [Btu/lb\\dm\\]";
      digits = 0;
      break;
    case 5:
      if (si) {
        text = " [" + energy + (molar ? "/kmol-K]" : "/kg-K]");
        digits = ModelState.DocumentSettings.EnergyUnit != 0 ? 3 : 0;
      } else {
        text = molar ? " [Btu/lbmol-R]" : " [Btu/lbm-R]";
        digits = 3;
      }
      break;
    case 6:
      if (si) text = molar ? " [m\\u3\\/kmol]" : " [m\\u3\\/kg]";
      else text = molar ? " [ft\\u3\\/lbmol]" : " [ft\\u3\\/lb\\dm\\]";
      digits = 3;
      break;
    case -6:
      if (si) text = molar ? " [m3/kmol]" : " [m3/kg]";
      else text = molar ? " [ft3/lbmol]" : " [ft3/lbm]";
      digits = 3;
      break;
    default:  // 7 and anything else: no unit, digits as they were
      break;
  }
  CoreState.DefaultDisplayFormat.Digits = digits;
}

std::string SUnits(int32_t kind) {
  std::string text;
  SUnits(kind, text);
  return text;
}

TPlotLineRecord* LastPropertyPlotCurve() {
  TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  if (c == nullptr) return nullptr;
  while (c->Next != nullptr) c = c->Next;
  return c;
}

int16_t ChoosePropertyAxisIntervals(Extended lo, Extended hi, Extended step) {
  if (!(step > 0) || !std::isfinite((hi - lo) / step)) return 5;
  Extended q = (hi - lo) / step;
  if (!(q > 0)) return 5;
  while (q < 10) q *= 10;
  for (int16_t n = 9; n >= 3; --n) {
    if (std::fabs(Rnd(q / n) * n - q) < 1e-6L) return n;
  }
  return 5;
}

void SetPropertyAxisDigits(Extended lo, Extended hi, int32_t divisions, int32_t p, int16_t& digits, uint8_t& style) {
  if (std::abs(p) < 5) {
    int32_t t = 0;
    const Extended delta = divisions > 0 ? (hi - lo) / divisions : 0;
    if (delta > 0) t = static_cast<int32_t>(Rnd(Log10Real(delta)));
    if (t <= 0) t -= 1;
    digits = ToInt16(std::max(0, -t));
    style = kStyleFixed;
  } else {
    digits = SiUnits() && ModelState.DocumentSettings.EnergyUnit == 0 ? 1 : 0;
    style = kStyleExponential;
  }
}

void TrimPropertyAxisRange(Extended& lo, Extended& hi, Extended lo0, Extended hi0, int32_t p, int16_t& divisions,
                           int16_t& digits, uint8_t& style) {
  // Every trim takes at least a tenth of the range off while the data still
  // fit, so the passes end; the bound only guards against a range that is
  // not a number.
  for (int pass = 0; pass < 1000; ++pass) {
    bool changed = false;
    int32_t n = divisions;
    if (n == 5) {
      n = 10;
      divisions = 10;
    }
    if (n < 1) return;
    Extended t = lo + (n - 1) * (hi - lo) / n;
    if (hi0 <= t) {
      n -= 1;
      if (n < 5) n *= 2;
      hi = t;
      divisions = ToInt16(n);
      changed = true;
    }
    t = lo + (hi - lo) / n;
    if (lo0 >= t) {
      n -= 1;
      lo = t;
      if (n < 5) n *= 2;
      divisions = ToInt16(n);
      SetPropertyAxisDigits(lo, hi, divisions, p, digits, style);
      changed = true;
    }
    if (!changed) return;
  }
}

void ScalePropertyAxis(int32_t axis, int32_t dryBulbAxis) {
  if (axis != 1 && axis != 2) return;
  TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  TPlotLineRecord* c = LastPropertyPlotCurve();
  if (c == nullptr) return;
  const bool psychrometric = dryBulbAxis != 0;

  // 1. The data range over every point (a psychrometric chart: the
  // saturation line alone, which bounds the chart). A value that is not
  // finite cannot be drawn and would leave no range to round.
  Extended lo = 1e60L, hi = -1e60L;
  for (const TPlotLineRecord* k = first; k != nullptr; k = psychrometric ? nullptr : k->Next) {
    const std::vector<Extended>& v = axis == 1 ? k->XValues : k->YValues;
    const size_t n = std::min(v.size(), static_cast<size_t>(std::max<int16_t>(k->NPoints, 0)));
    for (size_t i = 0; i < n; ++i) {
      if (!std::isfinite(v[i])) continue;
      if (v[i] < lo) lo = v[i];
      if (v[i] > hi) hi = v[i];
    }
  }
  AxisMin(*c, axis) = lo;
  AxisMax(*c, axis) = hi;
  const Extended lo0 = lo, hi0 = hi;
  const bool log = (axis == 1 ? c->XLog : c->YLog) == 1;
  const bool hasData = lo <= hi;

  if (!hasData || (!log && !(hi - lo > 0))) {
    // No positive span: nothing to round, and a zero range would divide
    // by zero in the interval and in the mapping. One division around the
    // value (a unit either side of zero, half the value otherwise), no
    // numbers on the axis.
    const Extended v = hasData ? lo : 0;
    const Extended half = v == 0 ? 1 : std::fabs(v) / 2;
    lo = v - half;
    hi = v + half;
    if (log && !(lo > 0)) {
      lo = hasData && v > 0 ? v / 10 : 1;
      hi = hasData && v > 0 ? v * 10 : 10;
    }
    AxisDivisions(*c, axis) = 1;
    AxisDigits(*c, axis) = 0;
    AxisStyle(*c, axis) = kNoNumbers;
  } else if (log) {
    // 2. Whole decades around the data.
    AxisDivisions(*c, axis) = 5;
    (axis == 1 ? c->XMinorTicks : c->YMinorTicks) = 1;
    if (lo > 0) {
      Extended e = Log10Real(lo);
      Extended s = e >= 1 ? 1 : -1;
      lo = ExactPowerOfTen(static_cast<int32_t>(std::trunc(std::fabs(e) + 0.99L) * s - 1));
      e = Log10Real(hi) + 1;
      s = e >= 1 ? 1 : -1;
      hi = ExactPowerOfTen(static_cast<int32_t>(std::trunc(std::fabs(e) + 0.99L) * s));
      // The decades' tolerance is 1E-9 of the data's size below 1: taken
      // absolutely, every decade under a top of 1E-9 passed it, down to 0,
      // and the scaling never ended.
      const Extended loTol = 1e-9L * std::min<Extended>(1, lo0);
      const Extended hiTol = 1e-9L * std::min<Extended>(1, hi0);
      while (10 * lo <= lo0 + loTol) lo *= 10;
      while (lo > lo0) lo /= 10;
      while (hi / 10 >= hi0 - hiTol) hi /= 10;
      // A top between about 0.1023 and 1 comes out as 0.1, below the data:
      // go up again by decades until the data fit.
      while (hi < hi0) hi *= 10;
      AxisStyle(*c, axis) = kStyleExponential;
      AxisDigits(*c, axis) = 0;
    }
  } else {
    // 3. A linear axis in steps of 1, 2 or 5 times a power of ten.
    const Extended r = hi - lo;
    const int32_t p = static_cast<int32_t>(std::trunc(Log10Real(r)));
    Extended step = ExactPowerOfTen(p);
    if (step / 5 > r) step /= 5;
    else if (step / 2 > r) step /= 2;
    lo = std::trunc(lo / step) * step;
    while (lo > lo0) lo -= step;
    hi = std::trunc((hi + 0.99L * step) / step) * step;
    while (hi < hi0) hi += step;
    int16_t divisions = ChoosePropertyAxisIntervals(lo, hi, step);
    int16_t digits = 0;
    uint8_t style = 0;
    SetPropertyAxisDigits(lo, hi, divisions, p, digits, style);
    TrimPropertyAxisRange(lo, hi, lo0, hi0, p, divisions, digits, style);
    // 4. The dry-bulb axis of a psychrometric chart spans exactly the
    // saturation line's temperatures, divided with the same step.
    if (psychrometric && axis == dryBulbAxis) {
      lo = lo0;
      hi = hi0;
      divisions = ChoosePropertyAxisIntervals(lo, hi, step);
      SetPropertyAxisDigits(lo, hi, divisions, p, digits, style);
    }
    AxisDivisions(*c, axis) = divisions;
    AxisDigits(*c, axis) = digits;
    AxisStyle(*c, axis) = style;
  }

  // 5 and 6. One scale for every curve: the right-hand Y axis of the later
  // curves shows the same range as the left one.
  PlotsState.PlotWorkingCopy.Axes.WhiteBackground = 0;
  const int16_t divisions = AxisDivisions(*c, axis);
  const Extended interval = divisions != 0 ? (hi - lo) / divisions : 0;
  for (TPlotLineRecord* k = first; k != nullptr; k = k->Next) {
    k->XAxis = 1;
    k->ZVariable = 0;
    AxisMin(*k, axis) = lo;
    AxisMax(*k, axis) = hi;
    AxisDivisions(*k, axis) = divisions;
    (axis == 1 ? k->XInterval : k->YInterval) = interval;
    k->XStyle = c->XStyle;
    k->YStyle = c->YStyle;
    k->XDigits = c->XDigits;
    k->YDigits = c->YDigits;
  }
}

int32_t PropertyValueToPixel(int32_t axis, Extended value) {
  constexpr int32_t kFault = -999;
  const TPlotLineRecord* c = LastPropertyPlotCurve();
  if (c == nullptr || (axis != 1 && axis != 2)) return kFault;
  const TSmallRect& f = Frame();
  const Extended base = axis == 1 ? f.Left : f.Bottom;
  const Extended span = axis == 1 ? f.Right - f.Left : f.Top - f.Bottom;
  const Extended m = axis == 1 ? c->XMin : c->YMin;
  const Extended M = axis == 1 ? c->XMax : c->YMax;
  const bool log = (axis == 1 ? c->XLog : c->YLog) == 1;
  Extended fraction = 0;
  if (log) {
    if (!(value > 0) || !(m > 0) || !(M > 0)) return kFault;
    const Extended range = std::log10(M) - std::log10(m);
    if (range == 0) return kFault;
    fraction = (std::log10(value) - std::log10(m)) / range;
  } else {
    if (M - m == 0) return kFault;
    fraction = (value - m) / (M - m);
  }
  const Extended pixel = base + Rnd(fraction * span);
  if (!std::isfinite(pixel)) return kFault;
  return static_cast<int32_t>(std::clamp<Extended>(pixel, -32766, 32766));
}

namespace {

// A line label's length on the screen before it is drawn: its 9-point
// characters at three quarters of the screen's 12-point ones.
Extended LabelLength(const TPlotTextRecord& t) {
  return Extended(ModelState.ScreenCharWidth) * static_cast<Extended>(t.Text.size()) * 3 / 4;
}

// The box a label will take, estimated as above (a turned label's box
// spans its run up along the line).
TRect LabelBox(const TPlotTextRecord& t) {
  const Extended length = LabelLength(t);
  const int32_t height = ModelState.ScreenLineHeight * 3 / 4;
  const int32_t x = t.TextRect.Left, y = t.TextRect.Top;
  if (t.Orientation == 2 && t.Angle > 0 && t.Angle < 90) {
    const Extended a = t.Angle * 3.14159265359L / 180;
    return TRect{x, y - static_cast<int32_t>(Rnd(length * std::sin(a))),
                 x + static_cast<int32_t>(Rnd(length * std::cos(a))) + height, y + height};
  }
  if (t.Orientation != 0) return TRect{x, y - static_cast<int32_t>(Rnd(length)), x + height, y};
  return TRect{x, y, x + static_cast<int32_t>(Rnd(length)), y + height};
}

bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

void SeparatePropertyLineLabels(const std::vector<TPlotTextRecord*>& labels) {
  const TSmallRect& f = Frame();
  const int32_t bottom = std::max(f.Top, f.Bottom);
  const int32_t step = std::max(1, ModelState.ScreenLineHeight * 3 / 4);
  for (size_t k = 1; k < labels.size(); ++k) {
    TPlotTextRecord* t = labels[k];
    if (t == nullptr || t->Orientation != 0) continue;
    // A level label that lands on an earlier one moves down a line at a
    // time (a few lines at most, and never out of the frame).
    for (int32_t tries = 0; tries < 4; ++tries) {
      const TRect box = LabelBox(*t);
      bool clash = false;
      for (size_t j = 0; j < k && !clash; ++j) clash = labels[j] != nullptr && Overlap(box, LabelBox(*labels[j]));
      if (!clash || box.Bottom + step > bottom) break;
      t->TextRect.Top = ToInt16(t->TextRect.Top + step);
      t->SavedRect = t->TextRect;
    }
  }
}

TPlotTextRecord* AddPropertyLineLabel(int32_t unitKind, int16_t color, Extended value, Extended x1, Extended y1,
                                      Extended x2, Extended y2, bool psychrometric) {
  // NaN anchors fail every comparison: no label either.
  if (!(x1 != kNoLabelAnchor || y1 != kNoLabelAnchor) || std::isnan(x1) ||
      std::isnan(y1))
    return nullptr;
  // " [kPa]" reads " kPa" and " [°C]" reads "°C" after the number.
  std::string u = SUnits(unitKind);
  if (size_t at = u.find('['); at != std::string::npos) u.erase(at, 1);
  if (u.size() >= 2 && u[0] == ' ' && u[1] == '\xB0') u.erase(0, 1);
  if (size_t at = u.find(']'); at != std::string::npos) u.erase(at, 1);
  CoreState.DefaultDisplayFormat.Style = kStyleAutomatic;
  const std::string text = " " + FormatValue(CoreState.DefaultDisplayFormat, value) + u + " ";

  const TSmallRect& f = Frame();
  int32_t px = PropertyValueToPixel(1, x1);
  if (px == -999 || px < f.Left || px > f.Right) return nullptr;
  int32_t py = PropertyValueToPixel(2, y1);
  if (py == -999 || py < std::min(f.Top, f.Bottom) || py > std::max(f.Top, f.Bottom)) return nullptr;

  uint8_t orientation = 0;
  int32_t px2 = 0, py2 = 0;
  if (x2 == kVerticalLabel) {
    orientation = 1;
    px += 8;
  } else if (x2 < 9000) {
    orientation = 2;
    px2 = PropertyValueToPixel(1, x2);
    py2 = PropertyValueToPixel(2, y2);
    if (px2 == -999 || py2 == -999) return nullptr;
  }
  const uint8_t opaque = psychrometric && color == 12 ? 0 : 1;
  TPlotTextRecord* t = NewText(0, text, orientation, 0, 1, 9, 0, color, opaque);
  if (t == nullptr) return nullptr;
  if (orientation == 2) {
    // Screen y grows downward, so the rise is py - py2.
    if (px != px2) {
      t->Angle = ToInt16(static_cast<int32_t>(
          Rnd(std::atan(static_cast<Extended>(py2 - py) / (px - px2)) * 180 / 3.14159265359L)));
    } else {
      t->Angle = -90;
    }
    // A turned label runs up along its line from the anchor. Where it would
    // cross the frame's top edge (and reach the plot's title above it) it
    // slides down the line until it ends inside.
    if (t->Angle > 0 && t->Angle < 90) {
      const Extended a = t->Angle * 3.14159265359L / 180;
      const Extended rise = LabelLength(*t) * std::sin(a);
      const int32_t top = std::min(f.Top, f.Bottom) + 2;
      const Extended over = top - (py - rise);
      if (over > 0) {
        py += static_cast<int32_t>(Rnd(over));
        px -= static_cast<int32_t>(Rnd(over / std::tan(a)));
      }
    }
    px -= t->TextSize / 2;
    t->TextRect.Left = ToInt16(px);
    t->TextRect.Top = ToInt16(py);
  } else {
    t->TextRect.Left = ToInt16(px - ModelState.ScreenCharWidth * static_cast<int32_t>(t->Text.size()) / 4);
    t->TextRect.Top = ToInt16(py - ModelState.ScreenLineHeight / 4);
  }
  t->TextRect.Right = kTextNotMeasured;
  t->TextRect.Bottom = kTextNotMeasured;
  t->SavedRect = t->TextRect;
  return t;
}

std::string PropertyAxisTitle(uint8_t plotKind, int32_t axis, bool mollier) {
  const bool x = axis == 1;
  switch (plotKind) {
    case kPropertyPlotTs: return x ? "s" + SUnits(5) : "T" + SUnits(1);
    case kPropertyPlotTv: return x ? "v" + SUnits(6) : "T" + SUnits(1);
    case kPropertyPlotPv: return x ? "v" + SUnits(6) : "P" + SUnits(2);
    case kPropertyPlotPh: return x ? "h" + SUnits(3) : "P" + SUnits(2);
    case kPropertyPlothS: return x ? "s" + SUnits(5) : "h" + SUnits(3);
    case kPropertyPlotTh: return x ? "h" + SUnits(3) : "T" + SUnits(1);
    case kPropertyPlotPsychrometric: return x != mollier ? "T" + SUnits(1) : "Humidity Ratio";
    default: return "";
  }
}

void AddPropertyAxisTitles(uint8_t plotKind, bool mollier) {
  const TSmallRect& f = Frame();
  const int32_t s1 = ModelState.Preferences.PlotTextSize[1];  // the lower X axis
  const int32_t s2 = ModelState.Preferences.PlotTextSize[2];  // the left Y axis
  const std::string xTitle = PropertyAxisTitle(plotKind, 1, mollier);
  if (TPlotTextRecord* t = NewText(0, xTitle, 0, 0, 1, ToInt16(5 * s1 / 4), 1, 0, 0)) {
    t->TextRect.Top = ToInt16(f.Bottom + 15 + s1);
    t->TextRect.Left =
        ToInt16((f.Left + f.Right + 1) / 2 - ModelState.ScreenCharWidth * static_cast<int32_t>(t->Text.size()) / 2);
    t->SavedRect = t->TextRect;
  }
  const std::string yTitle = PropertyAxisTitle(plotKind, 2, mollier);
  TPlotTextRecord* t = NewText(0, yTitle, 1, 0, 1, ToInt16(5 * s2 / 4), 1, 0, 0);
  if (t == nullptr) return;
  // The title stands left of the widest Y number, judged by the last value
  // of the first curve as the axis formats it.
  int32_t w = 0;
  if (const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve) {
    CoreState.DefaultDisplayFormat.Digits = first->YDigits;
    CoreState.DefaultDisplayFormat.Style = first->YStyle == 1 ? kStyleFixed : kStyleExponential;
    if (first->NPoints > 0 && !first->YValues.empty()) {
      const size_t last = std::min(first->YValues.size(), static_cast<size_t>(first->NPoints)) - 1;
      w = static_cast<int32_t>(RealToStr(CoreState.DefaultDisplayFormat, first->YValues[last]).size());
    }
  }
  t->TextRect.Left = ToInt16(std::max(5, f.Left - (ModelState.ScreenCharWidth * w + 15 + s2)));
  t->TextRect.Top =
      ToInt16((f.Bottom + f.Top) / 2 - ModelState.ScreenCharWidth * static_cast<int32_t>(t->Text.size()) / 2);
  t->SavedRect = t->TextRect;
}

void AddPropertyPlotTitle(uint8_t plotKind, const std::string& fluidName) {
  const TSmallRect& f = Frame();
  if (TPlotTextRecord* t = NewText(0, fluidName, 0, 0, 1, 14, 1, 0, 0)) {
    t->TextRect.Top = ToInt16(f.Top - 20);
    t->TextRect.Left =
        ToInt16((f.Left + f.Right + 1) / 2 - ModelState.ScreenCharWidth * static_cast<int32_t>(t->Text.size()) / 2);
    t->SavedRect = t->TextRect;
  }
  static const char* const kPrefix[] = {"T-s: ", "T-v: ", "P-v: ", "P-h: ", "", "h-s: ", "T-h: "};
  std::string name = plotKind == kPropertyPlotPsychrometric ? std::string("Psychrometric Plot")
                     : plotKind < 7                          ? kPrefix[plotKind] + fluidName
                                                             : fluidName;
  name = name.substr(0, kPlotTextLength);
  PlotsState.PlotWorkingCopy.PlotName = name;
  if (TPlotRecord* r = PlotsState.PlotWorkingCopy.Record()) r->PlotName = name;
}

}  // namespace voq
