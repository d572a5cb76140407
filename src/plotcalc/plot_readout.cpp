/*
 * Turns a pointer position over a plot into the line of text that gives the axis values there and,
 * for a property plot, further properties of that state point. TPlotReadout::Prepare must run
 * first: it copies the frame and fills the axis slots with a scale, offset and number format,
 * which ClampToFrame and CursorText then read. CursorText converts pixels to axis values, adds
 * labels and units, and passes the text on to BandZValue's height or to PropertyReadout where they
 * apply. Unit texts and property calls depend on the global document settings, so the plot's own
 * units are put in force for a moment and the document's settings restored afterwards.
 */
#include "plotcalc/plot_readout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/calc_state.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plots/plot_drawing.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq {

namespace {

// Four significant digits: ReadoutValueText uses the digit count of an automatic format in place
// of the program's own setting.
constexpr TDisplayFormat kAutomatic4{kStyleAutomatic, 4};

// The limit n holds for the whole text, not for the added item, so an item that crosses it is cut
// in the middle. With n = 255 and 250 characters present, a 12-character item keeps its first 5.
void AppendWithin(std::string& text, const std::string& item, size_t n) {
  text += item;
  if (text.size() > n) text.resize(n);
}

// Property kinds of the state arguments (the models' argument kinds).

// The document's settings and unit switch, put back however the read-out
// ends.
class TSettingsGuard {
 public:
  TSettingsGuard() : settings_(ModelState.DocumentSettings), conversion_(PropertiesState.UnitConversionEnabled) {}
  // The error code is cleared as well, so a failed property call during the read-out is not taken
  // for an error by whatever calculates next.
  ~TSettingsGuard() {
    ModelState.DocumentSettings = settings_;
    PropertiesState.UnitConversionEnabled = conversion_;
    CoreState.CalcErrorCode = 0;
  }
  // A copy would restore the saved settings a second time, at the end of its own life.
  TSettingsGuard(const TSettingsGuard&) = delete;
  TSettingsGuard& operator=(const TSettingsGuard&) = delete;

 private:
  TDocumentSettingsRecord settings_;
  bool conversion_;
};

// The substance object released through Done, also on an exception.
struct TObjectRelease {
  // Done has to come before delete, since it still works on the living object.
  void operator()(TSubstanceBase* o) const {
    if (o == nullptr) return;
    o->Done();
    delete o;
  }
};

// The document settings a property plot was made with (its unit flags:
// bit 0 set, 1 SI, 2 relative temperatures, 3 mass basis, 4 to 6 the
// pressure unit 0, 2 or 3).
void ApplyPlotUnits(uint8_t plotUnits) {
  // With bit 0 clear the plot carries no settings of its own and the document's stay in force.
  // Otherwise a set bit stores 0 and a clear one stores 1: 19 (1 + 2 + 16) gives UnitSystem 0,
  // AbsoluteTemperature 1, MolarBasis 1 and PressureUnit 0.
  if ((plotUnits & 1) == 0) return;
  ModelState.DocumentSettings.UnitSystem = (plotUnits & 2) != 0 ? 0 : 1;
  ModelState.DocumentSettings.AbsoluteTemperature = (plotUnits & 4) != 0 ? 0 : 1;
  ModelState.DocumentSettings.MolarBasis = (plotUnits & 8) != 0 ? 0 : 1;
  // Bit 5 is tested first and so wins over bits 4 and 6; with none of the three set the pressure
  // unit is 1.
  ModelState.DocumentSettings.PressureUnit = (plotUnits & 32) != 0   ? 2
                                             : (plotUnits & 16) != 0 ? 0
                                             : (plotUnits & 64) != 0 ? 3
                                                                     : 1;
}

}  // namespace

// Picks the decimals from the size of m, the upper end of the axis, so that about d digits show.
// With d = 5, m = 250 gives 5 - 2.398 = 2.602, hence 2 decimals, while m = 2000000 gives -1 and
// turns to exponential with 4 digits.
TDisplayFormat ReadoutAxisFormat(int32_t d, Extended m) {
  const TDisplayFormat exponential{kStyleExponential, static_cast<int16_t>(d - 1)};
  // The negated comparison also catches NaN, and zero must leave here because its logarithm is
  // taken next.
  if (!(std::fabs(m) > 0.0001L) || !std::isfinite(m)) return exponential;
  // The divisor 2.3025 (not ln 10) and truncation toward zero keep the
  // decimal count of the axis labels' own rule.
  const Extended n = std::trunc(d - std::log(std::fabs(m)) / 2.3025L);
  // Small values leave through n > d: m = 0.05 gives 6 decimals against d = 5. A value such as
  // 500000 gives -0.699, which truncates to 0 and stays fixed without decimals.
  if (n > d || n < 0) return exponential;
  return {kStyleFixed, static_cast<int16_t>(n)};
}

// Stores the straight line from pixel distance to axis value: an axis from 0 to 100 across 400
// pixels gets Scale 0.25 and Offset 0, so 40 pixels read 10. A frame without extent gets Scale 0
// and reads the lower end everywhere, which avoids a division by zero.
void PrepareReadoutAxis(TReadoutAxis& slot, int32_t axis, const TPlotLineRecord& curve, const TReadoutFrame& frame) {
  const bool x = axis == 1;
  const bool log = x ? curve.XLog != 0 : curve.YLog != 0;
  const Extended lo = x ? curve.XMin : curve.YMin;
  const Extended hi = x ? curve.XMax : curve.YMax;
  // Width to the right, height upward: a negative pixel span.
  const Extended span = x ? frame.Right - frame.Left : frame.Top - frame.Bottom;
  if (!log) {
    slot.Linear = true;
    slot.Scale = span != 0 ? (hi - lo) / span : 0;
    slot.Offset = lo;
    slot.Format = ReadoutAxisFormat(5, hi);
  } else {
    // The line runs through the decimal logarithms of the ends here; CursorText raises the result
    // back when Linear is false. From 1 to 1000 across 300 pixels, Scale is 0.01 and pixel 100
    // gives the logarithm 1, thus 10.
    slot.Linear = false;
    slot.Scale = span != 0 ? (DecimalLog(hi) - DecimalLog(lo)) / span : 0;
    slot.Offset = DecimalLog(lo);
    slot.Format = kAutomatic4;
  }
}

std::string ReadoutValueText(const TDisplayFormat& format, Extended value) {
  std::string text;
  if (format.Style == kStyleAutomatic) {
    // The automatic style takes its digits from the global setting, so that is exchanged for the
    // format's own count, held within 1 to 17, and put back after the call.
    const int32_t kept = CoreState.SignificantDigits;
    CoreState.SignificantDigits = std::clamp<int32_t>(format.Digits, 1, 17);
    FormatValue(text, format, value);
    CoreState.SignificantDigits = kept;
  } else {
    FormatValue(text, format, value);
  }
  // The labels end in an equals sign, so leading blanks would leave a gap before the number.
  return TrimLeftBlanks(text);
}

// Replaces the caller's label and units for the property plot codes in the table and leaves both
// as they came for other codes, so the caller must fill in defaults first. The unit text follows
// the document settings in force at the call, which is why CursorText applies the plot's units
// beforehand.
void PropertyAxisLabels(int32_t code, int32_t axis, std::string& label, std::string& units, size_t n) {
  if (code >= 0) return;
  struct TRow {
    const char* X;
    int32_t XKind;
    const char* Y;
    int32_t YKind;
  };
  TRow row{};
  switch (code) {
    case -11: case -13: row = {"s=", kKindS, "T=", kKindT}; break;
    case -21: case -23: row = {"v=", kKindV, "T=", kKindT}; break;
    case -31: case -33: row = {"v=", kKindV, "P=", kKindP}; break;
    case -41: case -43: case -46: row = {"h=", kKindH, "P=", kKindP}; break;
    case -51: row = {"T=", kKindT, "w=", 0}; break;
    case -61: case -63: row = {"s=", kKindS, "h=", kKindH}; break;
    case -71: row = {"h=", kKindH, "T=", kKindT}; break;
    default: return;
  }
  label = axis == 1 ? row.X : row.Y;
  if (label.size() > n) label.resize(n);
  const int32_t kind = axis == 1 ? row.XKind : row.YKind;
  // The humidity ratio has no units of its own: a blank.
  units = kind == 0 ? std::string(" ") : " " + PropertyUnitsText(kind);
  if (units.size() > 30) units.resize(30);
}

// Appends to text the properties of the state at (x, y), with y passed before x. The plot code
// decides which two properties the coordinates are; those become the arguments of the substance
// object, and the others are calculated from them one by one. The guard stands outside the try
// block, so the object is released while the plot's settings still hold and the document's come
// back last.
void PropertyReadout(int32_t fluid, int32_t code, std::string& text, size_t n, Extended y, Extended x,
                     uint8_t plotUnits, Extended pressure, const TPropertyObjectFactory& factory) {
  TSettingsGuard guard;
  try {
    // A caller's factory takes precedence; an empty one falls back to the standard creation by
    // fluid number.
    std::unique_ptr<TSubstanceBase, TObjectRelease> object(factory ? factory(fluid) : CreatePropertyObject(fluid));
    CoreState.CalcErrorCode = 0;
    if (!object) return;
    object->ArgCount = 2;
    object->SuppressWarnings = 0;
    PropertiesState.UnitConversionEnabled = true;
    // The settings the plot was drawn in, so that its numbers mean what
    // they meant then.
    ApplyPlotUnits(plotUnits);
    TSubstanceBase& s = *object;
    TPropertyArgumentRecord args;
    // Kinds and values are matched by position and count from 1, so element 0 stays unused. The
    // kinds live in the object and the values in args; both must be set together, or a value would
    // be read as the wrong property.
    auto arguments = [&](int32_t k1, Extended v1, int32_t k2, Extended v2) {
      s.ArgCount = 2;
      s.ArgKind = {0, k1, k2, 0};
      args.Value = {0, v1, v2, 0};
    };
    // One property: its text appended unless the call set an error.
    using TCall = Extended (TSubstanceBase::*)(TPropertyArgumentRecord&);
    // Works on whatever arguments or alone set last. A failed call drops its own item and the list
    // goes on, unless the caller tests the result, as codes -61 and -71 do.
    auto item = [&](const char* label, TCall call, int32_t unitKind, const TDisplayFormat& format = kAutomatic4) {
      // Cleared before the call, or the error of an earlier item would suppress this one too.
      CoreState.CalcErrorCode = 0;
      const Extended v = (s.*call)(args);
      if (CoreState.CalcErrorCode != 0) return false;
      std::string t = std::string(label) + ReadoutValueText(format, v);
      if (unitKind != 0) t += " " + PropertyUnitsText(unitKind);
      AppendWithin(text, t, n);
      return true;
    };
    auto quality = [&] {
      CoreState.CalcErrorCode = 0;
      const Extended q = s.Quality(args);
      // Quality is shown within 0 to 1, the two-phase range with both its ends; a single-phase
      // result outside it adds nothing.
      if (CoreState.CalcErrorCode == 0 && q >= 0 && q <= 1)
        AppendWithin(text, "   x=" + ReadoutValueText(kAutomatic4, q), n);
    };
    const bool ideal = std::nearbyint(static_cast<double>(s.isIdealGas())) != 0;
    // The ideal gas's enthalpy and temperature need one argument only.
    auto alone = [&](int32_t kind, Extended v) {
      s.ArgCount = 1;
      s.ArgKind = {0, kind, 0, 0};
      args.Value = {0, v, 0, 0};
    };

    switch (code) {
      case -11: case -13:
        arguments(kKindT, y, kKindS, x);
        item("   P=", &TSubstanceBase::Pressure, kKindP);
        if (ideal) {
          alone(kKindT, y);
          item("   h=", &TSubstanceBase::Enthalpy, kKindH);
          // Back to both arguments after the enthalpy from temperature alone, because the volume
          // needs the entropy as well.
          arguments(kKindT, y, kKindS, x);
        } else {
          item("   h=", &TSubstanceBase::Enthalpy, kKindH);
          quality();
        }
        item("   v=", &TSubstanceBase::Volume, kKindV);
        break;
      case -21: case -23:
        arguments(kKindT, y, kKindV, x);
        item("   P=", &TSubstanceBase::Pressure, kKindP);
        if (ideal) {
          alone(kKindT, y);
          item("   h=", &TSubstanceBase::Enthalpy, kKindH);
          arguments(kKindT, y, kKindV, x);
        } else {
          item("   h=", &TSubstanceBase::Enthalpy, kKindH);
          quality();
        }
        item("   s=", &TSubstanceBase::Entropy, kKindS);
        break;
      case -31: case -33:
        arguments(kKindP, y, kKindV, x);
        item("   T=", &TSubstanceBase::Temperature, kKindT);
        item("   h=", &TSubstanceBase::Enthalpy, kKindH);
        if (!ideal) quality();
        item("   s=", &TSubstanceBase::Entropy, kKindS);
        break;
      case -41: case -43: case -46:
        if (ideal) alone(kKindH, x);
        else arguments(kKindH, x, kKindP, y);
        item("   T=", &TSubstanceBase::Temperature, kKindT);
        // Pressure returns as the second argument here: for an ideal gas the temperature came from
        // enthalpy alone, but the volume depends on pressure.
        arguments(kKindH, x, kKindP, y);
        item("   v=", &TSubstanceBase::Volume, kKindV);
        if (!ideal) quality();
        item("   s=", &TSubstanceBase::Entropy, kKindS);
        break;
      case -61: case -63: {
        if (ideal) alone(kKindH, y);
        else arguments(kKindH, y, kKindS, x);
        const bool t = item("   T=", &TSubstanceBase::Temperature, kKindT);
        arguments(kKindH, y, kKindS, x);
        // Without a temperature the state could not be found, so the remaining items are skipped.
        // The test comes after both arguments are set again.
        if (!t) break;
        item("   P=", &TSubstanceBase::Pressure, kKindP);
        item("   v=", &TSubstanceBase::Volume, kKindV);
        if (!ideal) quality();
        break;
      }
      case -71: case -73:
        arguments(kKindT, y, kKindH, x);
        if (!item("   P=", &TSubstanceBase::Pressure, kKindP)) break;
        item("   v=", &TSubstanceBase::Volume, kKindV);
        quality();
        item("   s=", &TSubstanceBase::Entropy, kKindS);
        break;
      case -51: case -59: {
        // The Mollier format has the temperature up and the humidity
        // ratio across.
        if (code == -59) std::swap(x, y);
        // A negative pressure means no moist air state can be formed; the text stays as the caller
        // built it.
        if (pressure < 0) break;
        s.ArgCount = 3;
        s.ArgKind = {0, kKindT, kKindW, kKindP};
        args.Value = {0, x, y, pressure};
        CoreState.CalcErrorCode = 0;
        const Extended rh = s.RelHum(args);
        // A point outside 0 to 1 relative humidity is no valid state, and the negated test rejects
        // NaN as well. This must be settled before the text is replaced, so that such a point
        // keeps its plain axis values.
        if (CoreState.CalcErrorCode != 0 || !(rh >= 0 && rh <= 1)) break;
        // Assigned, not appended: the axis values of CursorText give way to a line that starts
        // with the temperature, whichever axis it lies on.
        text = "T=" + ReadoutValueText({kStyleFixed, 1}, x) + " " + PropertyUnitsText(kKindT) +
               "   w=" + ReadoutValueText(kAutomatic4, y) + " ";
        AppendWithin(text, "   rh=" + ReadoutValueText({kStyleFixed, 3}, rh), n);
        item("   h=", &TSubstanceBase::Enthalpy, kKindH);
        item("   WB=", &TSubstanceBase::WetBulb, kKindT, {kStyleFixed, 1});
        item("   DP=", &TSubstanceBase::DewPoint, kKindT, {kStyleFixed, 1});
        item("   v=", &TSubstanceBase::Volume, kKindV);
        break;
      }
      default:
        break;
    }
  } catch (...) {
    // A property routine that throws ends the list; the read-out shows
    // what it has.
  }
  // Covers a text that came in longer than n and had nothing appended.
  if (text.size() > n) text.resize(n);
}

// Gives the height of a band plot at a point, or BlankValue when the curve's data cannot supply
// it. XValues starts with the cell count and the two x ends, followed by the heights; YValues
// starts with the same three figures for y. The height is read off the plane through the nearest
// node and one neighbour in x and one in y.
Extended BandZValue(const TPlotLineRecord& bands, Extended y, Extended x) {
  const std::vector<Extended>& xs = bands.XValues;
  const std::vector<Extended>& ys = bands.YValues;
  if (xs.size() < 4 || ys.size() < 3) return BlankValue;
  const Extended nx = std::nearbyint(xs[0]), ny = std::nearbyint(ys[0]);
  // Checked as floating-point numbers before the conversion, since converting NaN or a huge value
  // to an integer is undefined. At least one cell per direction also guarantees that a neighbour
  // exists.
  if (!(nx >= 1 && ny >= 1 && nx <= 100000 && ny <= 100000)) return BlankValue;
  const int64_t Nx = static_cast<int64_t>(nx), Ny = static_cast<int64_t>(ny);
  const Extended xmin = xs[1], xmax = xs[2], ymin = ys[1], ymax = ys[2];
  if (!(xmax != xmin) || !(ymax != ymin)) return BlankValue;
  const Extended dx = (xmax - xmin) / Nx, dy = (ymax - ymin) / Ny;
  // Node (i, j) holds z at element 4 + i (Nx + 1) + j, i across x.
  auto z = [&](int64_t i, int64_t j, Extended& v) {
    const int64_t at = 3 + i * (Nx + 1) + j;
    // Data shorter than the counts promise yields false, and from that a blank height, instead of
    // a read past the end.
    if (at < 0 || at >= static_cast<int64_t>(xs.size())) return false;
    v = xs[static_cast<size_t>(at)];
    return true;
  };
  // The nearest node, kept inside the grid for a point outside it.
  auto nearest = [](Extended t, int64_t cells) {
    if (!std::isfinite(t)) return int64_t{0};
    // The inner clamp keeps a far-off point within integer range before the conversion; the outer
    // one brings it onto the grid. With 5 cells, 2.3 gives node 2 and 40 gives first 6, then 5.
    return std::clamp<int64_t>(static_cast<int64_t>(std::nearbyint(std::clamp<Extended>(t, -1, cells + 1))), 0, cells);
  };
  const int64_t i = nearest((x - xmin) / (xmax - xmin) * Nx, Nx);
  const int64_t j = nearest((y - ymin) / (ymax - ymin) * Ny, Ny);
  const Extended xi = i * dx + xmin, yj = j * dy + ymin;
  // The neighbour towards the point, or inward at the grid's edge: the
  // plane of a triangle inside the grid, extended to the point.
  int64_t i2 = x > xi ? i + 1 : i - 1;
  // Mirrors a neighbour beyond the edge back inside: node 5 of 5 cells with i2 = 6 becomes 2 * 5 -
  // 6 = 4, and node 0 with i2 = -1 becomes 1.
  if (i2 < 0 || i2 > Nx) i2 = 2 * i - i2;
  int64_t j2 = y > yj ? j + 1 : j - 1;
  if (j2 < 0 || j2 > Ny) j2 = 2 * j - j2;
  Extended z0 = 0, z1 = 0, z2 = 0;
  if (!z(i, j, z0) || !z(i2, j, z1) || !z(i, j2, z2)) return BlankValue;
  const Extended xi2 = i2 * dx + xmin, yj2 = j2 * dy + ymin;
  // Steps too small to change the coordinate at its magnitude would make the slopes below divide
  // by zero.
  if (!(xi2 != xi) || !(yj2 != yj)) return BlankValue;
  // Height of the node plus the slope in x and in y times the distance from it. With nodes at x =
  // 4 and 6 of heights 10 and 14, x = 4.6 adds 0.6 * 4 / 2 = 1.2, giving 11.2 before the share of
  // y.
  return z0 + (x - xi) * (z1 - z0) / (xi2 - xi) + (y - yj) * (z2 - z0) / (yj2 - yj);
}

// Takes the frame and the axis ranges from the plot's working copy, so it has to run again after
// either changes. It returns false for a plot without curves or one that starts with a surface;
// Frame and Slots then keep their earlier contents.
bool TPlotReadout::Prepare() {
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  if (first == nullptr || first->CurveKind == kSurfaceCurveKind) return false;
  Frame = {PlotsState.PlotWorkingCopy.FrameLeft, PlotsState.PlotWorkingCopy.FrameRight,
           PlotsState.PlotWorkingCopy.FrameBottom, PlotsState.PlotWorkingCopy.FrameTop};
  // Slot 1 is the lower X axis and slot 2 the left Y axis, both from the first curve; slot 0 is
  // the upper X axis and slot 3 the right Y axis.
  PrepareReadoutAxis(Slots[1], 1, *first, Frame);
  PrepareReadoutAxis(Slots[2], 2, *first, Frame);
  UpperXPresent = RightYPresent = false;
  // The first curve found on the upper axis supplies its range, and the search ends there; the
  // right axis below is handled the same way.
  for (const TPlotLineRecord* c = first->Next; c != nullptr; c = c->Next) {
    if (c->XAxis == 2) {
      UpperXPresent = true;
      PrepareReadoutAxis(Slots[0], 1, *c, Frame);
      break;
    }
  }
  for (const TPlotLineRecord* c = first->Next; c != nullptr; c = c->Next) {
    if (c->YAxis == 2) {
      RightYPresent = true;
      PrepareReadoutAxis(Slots[3], 2, *c, Frame);
      // A right axis that repeats the left one says nothing new.
      if (Slots[3].Scale == Slots[2].Scale && Slots[3].Offset == Slots[2].Offset) RightYPresent = false;
      break;
    }
  }
  return true;
}

// Moves a position in the scrolled view to the nearest point of the frame. The frame is shifted by
// the scroll offset first: a left edge at 50 with scrollX = 30 lies at 20 in the view.
void TPlotReadout::ClampToFrame(int32_t& x, int32_t& y, int32_t scrollX, int32_t scrollY) const {
  const int32_t left = Frame.Left - scrollX, right = Frame.Right - scrollX;
  const int32_t top = Frame.Top - scrollY, bottom = Frame.Bottom - scrollY;
  if (x < left) x = left;
  if (x > right) x = right;
  if (y < top) y = top;
  if (y > bottom) y = bottom;
}

// Takes px and py in the frame's own coordinates, without the scroll offset that ClampToFrame
// works with. Heights are measured from the bottom, so the distance is negative above it and
// cancels the negative span in Scale.
std::string TPlotReadout::CursorText(int32_t px, int32_t py) const {
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  auto value = [](const TReadoutAxis& a, int32_t distance) {
    const Extended v = distance * a.Scale + a.Offset;
    return a.Linear ? v : PowerOf(v, 10);
  };
  const Extended x = value(Slots[1], px - Frame.Left);
  const Extended y = value(Slots[2], py - Frame.Bottom);
  // The field that holds a table window's kind for a linked curve holds a negative plot code for a
  // property plot.
  const int32_t code = first != nullptr ? first->TableKind : 0;
  std::string yLabel = RightYPresent ? "Y1=" : "Y=";
  std::string xLabel = UpperXPresent ? "X1=" : "X=";
  std::string xUnits, yUnits;
  {
    // The units of the plot's own numbers, also after the document's unit
    // system changed since it was made.
    const TDocumentSettingsRecord kept = ModelState.DocumentSettings;
    if (PlotsState.PlotWorkingCopy.Axes.PropertyPlotFluid > 0)
      ApplyPlotUnits(PlotsState.PlotWorkingCopy.Axes.PropertyPlotUnits);
    // The Y label is held to 3 characters, the X label practically not at all.
    PropertyAxisLabels(code, 2, yLabel, yUnits, 3);
    PropertyAxisLabels(code, 1, xLabel, xUnits, 255);
    // Put back before PropertyReadout runs, which saves and applies the settings for itself.
    ModelState.DocumentSettings = kept;
  }
  std::string text = xLabel + ReadoutValueText(Slots[1].Format, x) + xUnits;
  if (UpperXPresent) {
    const Extended x2 = value(Slots[0], px - Frame.Left);
    text += "   X2=" + ReadoutValueText(Slots[0].Format, x2) + "    ";
  } else {
    text += "   ";
  }
  text += yLabel + ReadoutValueText(Slots[2].Format, y) + yUnits;
  if (RightYPresent) text += "   Y2=" + ReadoutValueText(Slots[3].Format, value(Slots[3], py - Frame.Bottom)) + yUnits;
  // Starts as an ordinary number so that the blank test at the end can succeed for a band plot
  // alone.
  Extended z = 1;
  if (first != nullptr && first->CurveKind == 5) {
    z = BandZValue(*first, y, x);
    text += "   Z=" + ReadoutValueText(kAutomatic4, z);
  }
  // A negative code implies that a first curve exists, because code is 0 without one; first may
  // therefore be used in the call. Its IsolineValue serves as the pressure of the moist air codes.
  if (PlotsState.PlotWorkingCopy.Axes.PropertyPlotFluid > 0 && code < 0)
    PropertyReadout(PlotsState.PlotWorkingCopy.Axes.PropertyPlotFluid, code, text, 255, y, x,
                    PlotsState.PlotWorkingCopy.Axes.PropertyPlotUnits, first->IsolineValue, ObjectFactory);
  if (text.size() > 255) text.resize(255);
  // A band plot without a height at this point shows no text at all, not even the axis values.
  if (IsBlank(z)) text.clear();
  return text;
}

}  // namespace voq
