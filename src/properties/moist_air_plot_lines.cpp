// The psychrometric chart's lines of moist air: dry-bulb temperature on X,
// humidity ratio on Y; the saturation line, lines of constant relative
// humidity, of constant wet-bulb temperature and of constant specific
// volume, computed with the object's own HumRat and Temperature at the
// chart's total pressure.
#include "core/calc_state.h"
#include "core/extended.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/moist_air.h"
#include "properties/plot_lines_support.h"
#include "properties/property_units.h"
#include "properties/psychrometrics.h"

namespace voq {

namespace {

using namespace plot_lines;

// Wet-bulb temperature and relative humidity by their numbers.
constexpr int32_t kB = 11, kR = 14;
constexpr int32_t kHumidityLinePoints = 19;
constexpr int32_t kCrossLinePoints = 12;

using StateOp = Extended (TAirH2OSubstance::*)(TPropertyArgumentRecord&);

Extended CallState(TAirH2OSubstance& air, StateOp op, int32_t k1, Extended v1, int32_t k2, Extended v2, int32_t k3,
                  Extended v3) {
  air.ArgCount = 3;
  air.ArgKind = {0, k1, k2, k3};
  TPropertyArgumentRecord a;
  a.Value = {0, v1, v2, v3};
  return (air.*op)(a);
}

bool ErrorPending() { return CoreState.CalcErrorCode > 0; }

// Temperature i of n across the chart's range, in the document's units.
Extended ChartTemperature(const TAirH2OSubstance& air, int32_t i, int32_t n) {
  PropertiesState.UnitConversionEnabled = true;
  return Converted(kT, air.PlotTMin + static_cast<Extended>(i) / n * (air.PlotTMax - air.PlotTMin));
}

// The chart is possible only while its top temperature stays below the
// boiling point at its pressure.
void ChartCheck(TPlotLinesRequest& request) {
  request.IsolineCount = 2;
  PropertiesState.UnitConversionEnabled = true;
  const Extended P = Internal(kP, Value(request, 10));
  const Extended T = Internal(kT, Value(request, 9));
  if (PsychSatPressure(T) > P) request.IsolineCount = -1;
}

// The chart's range and pressure and six wet-bulb lines: values[1..6] the
// wet-bulb temperatures, [7] 100 C, [8] and [9] the range, [10] the pressure.
void ChartDefaults(TAirH2OSubstance& air, TPlotLinesRequest& request, bool english) {
  PropertiesState.UnitConversionEnabled = true;
  if (english) {
    air.PlotTMin = 272;  // about 30 F to 100 F
    air.PlotTMax = 310.92777L;
  } else {
    air.PlotTMin = 273.15L;  // 0 C to 40 C
    air.PlotTMax = 313.15L;
  }
  air.ArgCount = 3;
  air.ArgKind = {0, kT, kR, kP};
  request.IsolineCount = 6;
  for (int32_t k = 1; k <= 6; ++k) {
    const Extended T = english ? 277.5555L + 5.5555555L * (k - 1) : 283.15L + 5 * (k - 1);
    Value(request, k) = Converted(kT, T);
  }
  Value(request, 7) = Converted(kT, 100);
  Value(request, 8) = Converted(kT, air.PlotTMin);
  Value(request, 9) = Converted(kT, air.PlotTMax);
  Value(request, 10) = Converted(kP, 101.3L);
}

// Saturation (R = 1) or the relative humidity values[1], across the chart's
// range; the line ends at the first state that fails.
void HumidityLine(TAirH2OSubstance& air, TPlotLinesRequest& request, bool saturation) {
  CoreState.CalcErrorCode = 0;
  StartCountedCurve(request, kHumidityLinePoints);
  PropertiesState.UnitConversionEnabled = true;
  const Extended P = Value(request, 10);
  air.PlotTMin = Internal(kT, Value(request, 8));
  air.PlotTMax = Internal(kT, Value(request, 9));
  const Extended R = saturation ? 1 : Value(request, 1);
  for (int32_t i = 0; i < kHumidityLinePoints && !ErrorPending(); ++i) {
    const Extended T = ChartTemperature(air, i, kHumidityLinePoints - 1);
    const Extended W = CallState(air, &TAirH2OSubstance::HumRat, kT, T, kP, P, kR, R);
    if (!ErrorPending()) AppendPoint(request, T, W);
  }
}

// Constant wet-bulb B: from the saturated state at B towards dry air, until
// R = 0 or the line leaves the chart by 10 degrees.
void WetBulbLine(TAirH2OSubstance& air, TPlotLinesRequest& request) {
  Extended B = 0;
  CoreState.CalcErrorCode = 0;
  StartCountedCurve(request, kCrossLinePoints);
  if (!LineValue(request, B)) return;
  PropertiesState.UnitConversionEnabled = true;
  const Extended P = Value(request, 10);
  const Extended tEnd = Value(request, 9) + 10;
  AppendPoint(request, B, CallState(air, &TAirH2OSubstance::HumRat, kR, 1, kT, B, kP, P));
  for (int32_t i = 0; i <= 10 && !ErrorPending(); ++i) {
    const Extended R = 1 - i / 10.0L;
    const Extended T = CallState(air, &TAirH2OSubstance::Temperature, kR, R, kB, B, kP, P);
    const Extended W = ErrorPending() ? BlankValue : CallState(air, &TAirH2OSubstance::HumRat, kR, R, kB, B, kP, P);
    AppendPoint(request, T, W);
    if (T > tEnd) break;
  }
  // The state that failed is not drawn.
  if (ErrorPending()) KeepPoints(request, request.PointCount - 1);
}

// Constant specific volume v from saturation towards dry air.
void VolumeLine(TAirH2OSubstance& air, TPlotLinesRequest& request) {
  Extended v = 0;
  CoreState.CalcErrorCode = 0;
  StartCountedCurve(request, kCrossLinePoints);
  if (!LineValue(request, v)) return;
  PropertiesState.UnitConversionEnabled = true;
  const Extended P = Value(request, 10);
  for (int32_t i = 0; i <= 10; ++i) {
    CoreState.CalcErrorCode = 0;
    const Extended R = 1 - i / 10.0L;
    const Extended T = CallState(air, &TAirH2OSubstance::Temperature, kR, R, kV, v, kP, P);
    if (ErrorPending()) break;
    const Extended W = CallState(air, &TAirH2OSubstance::HumRat, kR, R, kV, v, kP, P);
    if (ErrorPending()) break;
    AppendPoint(request, T, W);
  }
}

}  // namespace

void TAirH2OSubstance::PlotLines(int32_t plotKind, TPlotLinesRequest& request) {
  SuppressWarnings = 0;
  const bool english = ModelState.DocumentSettings.UnitSystem != 0;
  switch (plotKind) {
    case 1: return ChartCheck(request);
    case 50: return ChartDefaults(*this, request, english);
    case 51: case 52: return HumidityLine(*this, request, plotKind == 51);
    case 53: return WetBulbLine(*this, request);
    case 56: return VolumeLine(*this, request);
    default: return;
  }
}

}  // namespace voq
