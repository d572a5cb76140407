// The property-plot lines of water: the saturation dome, lines of constant
// quality and the two families of lines of each diagram (T-s, T-v, P-v,
// P-h and h-s). Every point is a state solved from two properties; its
// coordinates are read from the state block in the document's units.
//
// The lines run between 280 K and the critical point; above it isobars and
// isotherms reach Ttop or 81500 kPa. Temperatures are spaced linearly,
// entropies and volumes linearly or in equal ratios, pressures in equal
// ratios, so a line has the same points in any unit system.
#include <cmath>

#include "core/calc_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/plot_lines_support.h"
#include "properties/property_units.h"
#include "properties/steam_nbs.h"
#include "properties/steam_nbs_core.h"

namespace voq {

namespace {

using namespace plot_lines;

// The critical point of the formulation, the lowest temperature of the
// lines and the temperatures derived from them (K, kPa).
constexpr Extended kTc = 647.134L;
constexpr Extended kPc = 22064;
constexpr Extended kTmin = 280;
constexpr Extended kSpan = kTc - kTmin;
constexpr Extended kTtop = kTc + 0.8L * kSpan;
constexpr Extended kT95 = kTmin + 0.95L * kSpan;
constexpr Extended kTmid = (kTc + kTmin) / 2;
// The critical point as the dome draws it: s in kJ/kg-K, h in kJ/kg.
constexpr Extended kCriticalS = 4.4298L;
constexpr Extended kCriticalH = 2100;
// The top pressure of the lines, kPa.
constexpr Extended kTopP = 81500;

bool Molar() { return ModelState.DocumentSettings.MolarBasis != 0; }

// An extensive constant (h, s, v) in the document's units, on the molar
// basis per kmol.
Extended ConvertedExtensive(int32_t kind, Extended value) {
  value = Converted(kind, value);
  return Molar() ? value * kSteamMolarMass : value;
}

Extended Block(int32_t kind) { return PropertiesState.SteamStateBlock[static_cast<size_t>(kind)]; }

// p0 * (p1/p0)^f: equal ratios between two positive values.
Extended Geometric(Extended p0, Extended p1, Extended f) { return p0 * std::pow(p1 / p0, f); }

// One plot request of water: the diagram's axes and the state calls every
// line makes. Each line of the diagrams is one member function below,
// chosen by Draw.
struct TSteamPlotLines {
  TSteamNBSSubstance& steam;
  TPlotLinesRequest& request;
  const int32_t plotKind, diagram, part;
  const TDiagramAxes axes;
  // The requested line's value (parts 3, 4 and 6).
  Extended line = 0;

  TSteamPlotLines(TSteamNBSSubstance& o, int32_t code, TPlotLinesRequest& r)
      : steam(o), request(r), plotKind(code), diagram(PlotDiagram(code)), part(PlotPart(code)),
        axes(DiagramAxes(diagram)) {}

  void Draw();

  // One state from two properties in the document's units; the block holds it.
  void Solve(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    SolveSteamState(steam.SuppressWarnings != 0, steam.IceFlag, 2, value1, value2, kind1, kind2, 0);
  }
  // Stored points: point i (1..n) whatever the solution gave, (999, 999)
  // after a failure.
  void Store(int32_t i) { PutPoint(request, i, Block(axes.x), Block(axes.y)); }
  // Kept points: a point joins the line only when its state was found.
  void KeptPoint(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    CoreState.CalcErrorCode = 0;
    Solve(kind1, value1, kind2, value2);
    if (CoreState.CalcErrorCode == 0) AppendPoint(request, Block(axes.x), Block(axes.y));
  }
  // The dome's critical point in the diagram's coordinates.
  void Critical(int32_t i) {
    PutPoint(request, i, ConvertedExtensive(kS, kCriticalS),
             axes.y == kH ? ConvertedExtensive(kH, kCriticalH) : Converted(kT, kTc));
  }

  void SubstanceData();
  void DefaultIsobars();
  void DefaultHsIsobars();
  void DefaultIsotherms();
  void DefaultIsochores();
  void DefaultTvPvIsentropes();
  void DefaultPhIsentropes();
  void LiquidOfTsHs();
  void VapourOfTsHs();
  void DomeOfTv();
  void DomeOfPvPh();
  void Isobar();
  void Isotherm();
  void Isochore();
  void TvIsentrope();
  void PressureIsentrope();
  void QualityByTemperature();
  void QualityByPressure();
  void HsQuality();
};

void TSteamPlotLines::Draw() {
  if (PartNeedsLine(part) && !LineValue(request, line)) return NoCurve(request);
  switch (plotKind) {
    case 1: return SubstanceData();
    // Defaults of the first family: isobars (T-s, T-v, h-s), isotherms
    // (P-v, P-h).
    case 10: case 20: return DefaultIsobars();
    case 60: return DefaultHsIsobars();
    case 30: case 40: return DefaultIsotherms();
    // Defaults of the second family: isochores (T-s), isentropes.
    case 15: return DefaultIsochores();
    case 25: case 35: return DefaultTvPvIsentropes();
    case 45: return DefaultPhIsentropes();
    // The dome (stored points).
    case 11: case 61: return LiquidOfTsHs();
    case 12: case 62: return VapourOfTsHs();
    case 21: case 22: return DomeOfTv();
    case 31: case 41: case 32: case 42: return DomeOfPvPh();
    // Lines of the first family.
    case 13: case 23: case 63: return Isobar();
    case 33: case 43: return Isotherm();
    // Lines of the second family.
    case 16: return Isochore();
    case 26: return TvIsentrope();
    case 36: case 46: return PressureIsentrope();
    // Lines of constant quality (kept points).
    case 14: case 24: return QualityByTemperature();
    case 34: case 44: return QualityByPressure();
    case 64: return HsQuality();
    default: return;
  }
}

// ---- Substance data and default values ---------------------------------

void TSteamPlotLines::SubstanceData() {
  request.IsolineCount = 4;
  Value(request, 1) = 18;
  Value(request, 2) = Converted(kT, kTc);
  Value(request, 3) = Converted(kP, kPc);
  Value(request, 4) = Converted(kV, 0.0031059L);
}

// Isobars at the saturation pressures of temperatures spread below Tc by
// the fractions the dialog passes in values[1..4].
void TSteamPlotLines::DefaultIsobars() {
  request.IsolineCount = 4;
  for (int32_t k = 1; k <= 4; ++k) {
    const Extended T = kTc - kSpan * Value(request, k);
    Value(request, k) = Converted(kP, 1000 * WaterSatPressure(T));
  }
  NoCurve(request);
}

// Four isobars in equal ratios from 19857.6 kPa (0.9 Pc) down to 1 kPa.
void TSteamPlotLines::DefaultHsIsobars() {
  request.IsolineCount = 4;
  Value(request, 1) = Converted(kP, 19857.6L);
  Value(request, 4) = Converted(kP, 1);
  for (int32_t k = 2; k <= 3; ++k) Value(request, k) = Geometric(Value(request, 1), Value(request, 4), (k - 1) / 3.0L);
  NoCurve(request);
}

// Isotherms at the saturation temperatures of pressures spread in equal
// ratios from Pc down to 5 kPa by the fractions in values[1..4].
void TSteamPlotLines::DefaultIsotherms() {
  request.IsolineCount = 4;
  for (int32_t k = 1; k <= 4; ++k) {
    const Extended P = Geometric(kPc, 5, Value(request, k));
    Value(request, k) = Converted(kT, WaterSatTemperature(P));
  }
  NoCurve(request);
}

// Isochores in equal ratios from the saturated liquid at 280 K to the
// saturated vapour there; the liquid's own volume is not a line.
void TSteamPlotLines::DefaultIsochores() {
  request.IsolineCount = 6;
  const Extended T = Converted(kT, kTmin);
  Solve(kT, T, kX, 0);
  const Extended vf = Block(kV);
  Solve(kT, T, kX, 1);
  const Extended vg = Block(kV);
  Value(request, 6) = vg;
  for (int32_t k = 1; k <= 5; ++k) Value(request, k) = Geometric(vf, vg, k / 6.0L);
}

// Four isentropes from 5 kJ/kg-K in rounded steps of a quarter of the span
// to 6.5 (T-v) or 9.5 (P-v); the last lies below the top.
void TSteamPlotLines::DefaultTvPvIsentropes() {
  request.IsolineCount = 4;
  const Extended s1 = ConvertedExtensive(kS, 5.0L);
  const Extended s4 = ConvertedExtensive(kS, plotKind == 25 ? 6.5L : 9.5L);
  Value(request, 1) = RoundToMultiple(s1, 10);
  const Extended step = RoundToMultiple((s4 - Value(request, 1)) / 4, 10);
  for (int32_t k = 2; k <= 4; ++k) Value(request, k) = Value(request, k - 1) + step;
  NoCurve(request);
}

// Six isentropes spread over the saturated-vapour entropies between Pc and
// 5 kPa.
void TSteamPlotLines::DefaultPhIsentropes() {
  request.IsolineCount = 6;
  Extended s[7] = {};
  for (int32_t k = 1; k <= 6; ++k) {
    Solve(kP, Converted(kP, Geometric(kPc, 5, (k - 0.5L) / 6)), kX, 1);
    s[k] = Block(kS);
  }
  Value(request, 1) = RoundToMultiple(s[1], 10);
  const Extended step = RoundToMultiple((s[6] - Value(request, 1)) / 6, 10);
  for (int32_t k = 2; k <= 6; ++k) Value(request, k) = Value(request, k - 1) + step;
  NoCurve(request);
}

// ---- The saturation dome (stored points) -------------------------------

// T-s from 280 K, h-s from Tm (the upper half of the dome); both stop short
// of Tc, so the entropy-spaced points below carry the line on to the
// critical point without turning back.
void TSteamPlotLines::LiquidOfTsHs() {
  StartCurve(request, 18);
  for (int32_t i = 1; i <= 14; ++i) {
    const Extended T = plotKind == 11 ? kTmin + (i - 1) / 14.0L * kSpan : kTmid + (i - 1) / 14.0L * (kTc - kTmid);
    Solve(kT, Converted(kT, T), kX, 0);
    Store(i);
  }
  // Near the critical point the liquid line is spaced in entropy.
  for (int32_t i = 15; i <= 17; ++i) {
    Solve(kS, ConvertedExtensive(kS, kCriticalS + 0.15L * (i - 18)), kX, 0);
    Store(i);
  }
  Critical(18);
}

// From the critical point three steps of entropy, then ten of temperature
// down to 280 K.
void TSteamPlotLines::VapourOfTsHs() {
  StartCurve(request, 14);
  Critical(1);
  for (int32_t i = 2; i <= 4; ++i) {
    Solve(kS, ConvertedExtensive(kS, kCriticalS + 0.2L * (i - 1)), kX, 1);
    Store(i);
  }
  for (int32_t i = 5; i <= 14; ++i) {
    Solve(kT, Converted(kT, kTmin + (14 - i) / 10.0L * kSpan), kX, 1);
    Store(i);
  }
}

// Ten points in temperature from 280 K, three close to Tc.
void TSteamPlotLines::DomeOfTv() {
  StartCurve(request, 13);
  const Extended x = plotKind == 21 ? 0 : 1;
  for (int32_t i = 1; i <= 13; ++i) {
    Extended T;
    if (plotKind == 21) {
      T = i <= 10 ? kTmin + (i - 1) / 10.0L * kSpan : kTc - 3.0L * (i - 13) * (i - 13);
    } else {
      T = i <= 3 ? kTc - 3.0L * (i - 1) * (i - 1) : kTmin + (13 - i) / 10.0L * kSpan;
    }
    Solve(kT, Converted(kT, T), kX, x);
    Store(i);
  }
}

// Ten pressures in equal ratios from 5 kPa, four close to Pc.
void TSteamPlotLines::DomeOfPvPh() {
  StartCurve(request, 14);
  const bool liquid = part == 1;
  for (int32_t i = 1; i <= 14; ++i) {
    Extended P;
    if (liquid) {
      P = i <= 10 ? Geometric(5, kPc, (i - 1) / 10.0L) : kPc - 600.0L * (i - 14) * (i - 14);
    } else {
      P = i <= 4 ? kPc - 600.0L * (i - 1) * (i - 1) : Geometric(5, kPc, (14 - i) / 10.0L);
    }
    Solve(kP, Converted(kP, P), kX, liquid ? 0 : 1);
    Store(i);
  }
}

// ---- Lines of the first family -----------------------------------------

// Isobar P = line of T-s, T-v and h-s; a is s (T-s, h-s) or v (T-v).
void TSteamPlotLines::Isobar() {
  const int32_t n = plotKind == 23 ? 12 : 22;
  const int32_t a = plotKind == 23 ? kV : kS;
  const Extended P = line;
  const bool subcritical = P <= Converted(kP, kPc);
  if (plotKind != 63 && subcritical) {
    // Below Pc: the two saturated states, then the vapour in equal steps
    // of a up to Ttop.
    StartCurve(request, n);
    Solve(kP, P, kX, 0);
    Store(1);
    Solve(kP, P, kX, 1);
    Store(2);
    const Extended aG = Block(a);
    Solve(kT, Converted(kT, kTtop), kP, P);
    const Extended aTop = Block(a);
    for (int32_t i = 3; i <= n; ++i) {
      Solve(a, aG + (aTop - aG) * (i - 2) / (n - 2), kP, P);
      Store(i);
    }
    return;
  }
  // Above Pc (or on h-s): from Ttop down in equal steps of a to just past
  // the liquid at T95 (or the wet state x = 0.4 on h-s).
  if (!subcritical) {
    Solve(kT, Converted(kT, kT95), kX, 0);
  } else {
    Solve(kP, P, kX, 0.4L);
  }
  const Extended aStart = Block(a);
  Solve(kT, Converted(kT, kTtop), kP, P);
  const Extended aTop = Block(a);
  StartCountedCurve(request, n);
  for (int32_t i = 1; i <= n; ++i) KeptPoint(a, aTop + 1.001L * (i - 1) / (n - 1) * (aStart - aTop), kP, P);
}

// Isotherm T = line of P-v and P-h.
void TSteamPlotLines::Isotherm() {
  constexpr int32_t n = 27;
  const Extended T = line;
  if (T <= Converted(kT, kTc)) {
    // Compressed liquid from 81500 kPa down to Psat, the two saturated
    // states, then the vapour down to 5 kPa.
    StartCurve(request, n);
    Solve(kT, T, kX, 0);
    const Extended pSat = Internal(kP, Block(kP));
    for (int32_t i = 1; i <= 16; ++i) {
      Solve(kT, T, kP, Converted(kP, Geometric(kTopP, pSat, (i - 1) / 16.0L)));
      Store(i);
    }
    Solve(kT, T, kX, 0);
    Store(17);
    Solve(kT, T, kX, 1);
    Store(18);
    for (int32_t i = 19; i <= n; ++i) {
      const Extended f = i == 19 ? 0.3L / 8 : (i - 19) / 8.0L;
      Solve(kT, T, kP, Converted(kP, Geometric(pSat, 5, f)));
      Store(i);
    }
    return;
  }
  StartCountedCurve(request, n);
  if (plotKind == 33) {
    Solve(kP, Converted(kP, 22054), kX, 1);
    const Extended vA = Block(kV);
    Solve(kP, Converted(kP, 5), kX, 1);
    const Extended vB = Block(kV);
    for (int32_t i = 1; i <= n; ++i) KeptPoint(kT, T, kV, Geometric(vB, vA, (n - i) / 26.0L));
  } else {
    for (int32_t i = 1; i <= n; ++i) KeptPoint(kT, T, kP, Converted(kP, Geometric(32416, 5, i / 27.0L)));
  }
}

// ---- Lines of the second family ----------------------------------------

// Isochore v = line: from Ttop to the saturated vapour at v and on through
// the dome to 280 K; an isochore on the liquid side of the critical volume
// has no saturated vapour and runs straight down.
void TSteamPlotLines::Isochore() {
  const Extended v = line;
  CoreState.CalcErrorCode = 0;
  Solve(kV, v, kX, 1);
  Extended temperatures[24];
  if (CoreState.CalcErrorCode == 0) {
    const Extended tSat = Internal(kT, Block(kT));
    for (int32_t i = 1; i <= 12; ++i) temperatures[i - 1] = kTtop + (i - 1) / 11.0L * (tSat - kTtop);
    for (int32_t i = 1; i <= 12; ++i) temperatures[i + 11] = tSat + i / 12.0L * (kTmin - tSat);
  } else {
    for (int32_t i = 1; i <= 24; ++i) temperatures[i - 1] = kTtop + i / 24.0L * (kTmin - kTtop);
  }
  StartCountedCurve(request, 24);
  for (const Extended T : temperatures) KeptPoint(kV, v, kT, Converted(kT, T));
}

// Isentrope s = line of T-v: 22 temperatures from 920 K down to 300 K.
void TSteamPlotLines::TvIsentrope() {
  StartCountedCurve(request, 23);
  for (int32_t i = 0; i <= 21; ++i) KeptPoint(kS, line, kT, Converted(kT, 920 + i / 21.0L * (300 - 920)));
}

// Isentrope s = line of P-v and P-h: 22 pressures in equal ratios from
// 81500 kPa down to 5 kPa.
void TSteamPlotLines::PressureIsentrope() {
  StartCountedCurve(request, 23);
  for (int32_t i = 0; i <= 21; ++i) KeptPoint(kS, line, kP, Converted(kP, Geometric(kTopP, 5, i / 21.0L)));
}

// ---- Lines of constant quality (kept points) ---------------------------

// x = line of T-s and T-v from T95 down to 280 K.
void TSteamPlotLines::QualityByTemperature() {
  StartCountedCurve(request, 22);
  for (int32_t i = 0; i <= 21; ++i) KeptPoint(kT, Converted(kT, kT95 + i / 21.0L * (kTmin - kT95)), kX, line);
}

// x = line of P-v and P-h in equal ratios from 90 % of the way from 5 kPa
// to Pc down to 5 kPa.
void TSteamPlotLines::QualityByPressure() {
  StartCountedCurve(request, 22);
  const Extended pHigh = 5 + 0.9L * (kPc - 5);
  for (int32_t i = 0; i <= 21; ++i) KeptPoint(kP, Converted(kP, Geometric(pHigh, 5, i / 21.0L)), kX, line);
}

// x = line of h-s from 19857.6 kPa down to 1 kPa.
void TSteamPlotLines::HsQuality() {
  StartCountedCurve(request, 22);
  for (int32_t i = 0; i <= 21; ++i) KeptPoint(kP, Converted(kP, Geometric(19857.6L, 1, i / 21.0L)), kX, line);
}

}  // namespace

void TSteamNBSSubstance::PlotLines(int32_t plotKind, TPlotLinesRequest& request) {
  if (!PropertyDiagramCode(plotKind, 6)) return;
  if ((PlotPart(plotKind) == 1 && PlotDiagram(plotKind) > 0) || plotKind == 16) SuppressWarnings = 0;
  // Codes 1, 15, 25 and 35 convert as the flag stands; every other sets it.
  if (plotKind != 1 && plotKind != 15 && plotKind != 25 && plotKind != 35) PropertiesState.UnitConversionEnabled = true;
  TSteamPlotLines lines(*this, plotKind, request);
  lines.Draw();
}

}  // namespace voq
