// The property-plot lines of the high-accuracy fluids: the saturation dome
// of each diagram (T-s, T-v, P-v, P-h, h-s and T-h), lines of constant
// quality, the two families of lines and their default values.
//
// The range of a plot runs from the fluid's PlotTLow to the critical point
// in N = 30 equal temperature steps Lin(j), or from the saturation pressure
// at PlotTLow to Pc in equal pressure ratios Log(j) (K and kPa). Every
// point is one call of SolveEosState with the two values in the document's
// units; its coordinates are read from EosStateCache. The range checks are
// off for the whole call, so lines reach where the formulation still
// converges.
//
// Saturation curves end at the dome's top, 1e-6 K below TCrit, where the
// liquid and vapour curves meet in one state; near the critical point the
// steps narrow quadratically, where the dome turns. Where the equation's two
// phases end short of TCrit (its own critical point lower, or its
// equilibrium lost, as xenon's from 0.988 TCrit) the top is the last state
// up the saturation line it answers. A point that does not solve is left
// out of every curve, those of fixed places too: drawn at the failure value
// 999 it would stretch the axes to it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/calc_state.h"
#include "core/messages.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_plot_lines.h"
#include "properties/helmholtz_state.h"
#include "properties/plot_lines_support.h"
#include "properties/property_units.h"

namespace voq {

namespace {

using namespace plot_lines;

Extended Cache(int32_t kind) { return PropertiesState.EosStateCache[static_cast<size_t>(kind)]; }

// Range checks off while the object plots; back on however the call ends.
class TSkipRangeChecks {
 public:
  explicit TSkipRangeChecks(TGeneralEosSubstance& o) : o_(o) { o_.SkipRangeCheck = 1; }
  ~TSkipRangeChecks() { o_.SkipRangeCheck = 0; }
  TSkipRangeChecks(const TSkipRangeChecks&) = delete;
  TSkipRangeChecks& operator=(const TSkipRangeChecks&) = delete;

 private:
  TGeneralEosSubstance& o_;
};

// One plot request of a fluid: its range (K, kPa), the diagram's axes and
// the state calls every line makes. Each line of the diagrams is one member
// function below, chosen by Draw.
struct TEosPlotLines {
  TGeneralEosSubstance& eos;
  TPlotLinesRequest& request;
  const int32_t plotKind, diagram, part;
  const Extended Tlow, Thigh, Tc, Pc, Plow, lnPlow, lnPc;
  Extended TcUser = 0, PcUser = 0;
  TDiagramAxes axes;
  // Esc is polled before every state but on isochores.
  const bool checkAbort;
  // The requested line's value (parts 3, 4 and 6).
  Extended line = 0;

  TEosPlotLines(TGeneralEosSubstance& o, int32_t code, TPlotLinesRequest& r)
      : eos(o), request(r), plotKind(code), diagram(PlotDiagram(code)), part(PlotPart(code)), Tlow(o.PlotTLow),
        Thigh(o.PlotTHigh), Tc(o.TCrit), Pc(o.PCrit), Plow(o.SatPressure(Tlow, 0)), lnPlow(std::log(Plow)),
        lnPc(std::log(Pc)), axes(DiagramAxes(diagram)), checkAbort(code != 16) {
    PropertiesState.UnitConversionEnabled = true;
    TcUser = Converted(kT, Tc);
    PcUser = Converted(kP, Pc);
  }

  void Draw();
  void DrawCurve();

  Extended Lin(Extended j) const { return Tlow + j / 30 * (Tc - Tlow); }
  Extended Log(Extended j) const { return std::exp(lnPlow + j / 30 * (lnPc - lnPlow)); }
  static Extended T(Extended kelvin) { return Converted(kT, kelvin); }
  static Extended P(Extended kPa) { return Converted(kP, kPa); }

  // One state in the document's units; false after Esc. The wanted kind is
  // the given one, or the first of T, h, s, v, P that is not an argument.
  bool Solve(int32_t wanted, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    CoreState.CalcErrorCode = 0;
    if (checkAbort) {
      CheckUserAbort();
      if (CoreState.AbortRequested) return false;
      CoreState.CalcErrorCode = 0;
    }
    if (wanted == kind1 || wanted == kind2)
      for (int32_t k : {kT, kH, kS, kV, kP})
        if (k != kind1 && k != kind2) {
          wanted = k;
          break;
        }
    SolveEosState(eos, 2, wanted, kind1, kind2, value1, value2);
    return true;
  }
  void Store(int32_t i) { PutPoint(request, i, Cache(axes.x), Cache(axes.y)); }
  // Fixed place i. A state that does not solve is left out when the curve
  // is done (LeaveOutFailedPoints); after Esc the places left hold the
  // failure value 999, never (0, 0), of a plot that is not drawn.
  void FixedPoint(int32_t i, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    if (!Solve(axes.x, kind1, value1, kind2, value2)) {
      PutPoint(request, i, 999, 999);
      return;
    }
    if (CoreState.CalcErrorCode > 0) failed.push_back(i);
    Store(i);
  }
  // The places that did not solve, in the order they were filled.
  std::vector<int32_t> failed;
  void LeaveOutFailedPoints();
  // Whether both saturated states of a temperature (K) or a pressure (kPa)
  // answer.
  bool BothSidesAnswer(int32_t kind, Extended value) {
    const Extended user = kind == kT ? T(value) : P(value);
    for (const Extended x : {0.0L, 1.0L}) {
      if (!Solve(kS, kind, user, kX, x) || CoreState.CalcErrorCode > 0) return false;
    }
    return true;
  }
  // The dome's top: its temperature (K) and the pressure (kPa) the pressure
  // curves end at.
  Extended topT = 0, topP = 0;
  void FindTop();
  // Counted: kept when the solve succeeded; warnings pass when allowed.
  bool KeptPoint(bool warningsPass, int32_t wanted, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    if (!Solve(wanted, kind1, value1, kind2, value2)) return false;
    if (warningsPass ? CoreState.CalcErrorCode > 0 : CoreState.CalcErrorCode != 0) return false;
    AppendPoint(request, Cache(axes.x), Cache(axes.y));
    return true;
  }
  // A property of a state, read from the cache after the solve.
  Extended Property(int32_t read, int32_t wanted, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    Solve(wanted, kind1, value1, kind2, value2);
    return Cache(read);
  }

  void FluidConstants();
  void DefaultIsobars();
  void DefaultHsIsobars();
  void DefaultIsotherms();
  void DefaultIsochores();
  void DefaultTvIsentropes();
  void DefaultPvIsentropes();
  void DefaultPhIsentropes();
  void LiquidByTemperature();
  void VapourByTemperature();
  void LiquidToTheCriticalPoint();
  void VapourFromTheCriticalPoint();
  void LiquidByPressure();
  void VapourByPressure();
  void Isobar();
  void TvIsobar();
  void Isotherm();
  void QualityByTemperature();
  void QualityByPressure();
  void Isochore();
  void Isentrope();
};

void TEosPlotLines::Draw() {
  if (PartNeedsLine(part) && !LineValue(request, line)) return NoCurve(request);
  if (plotKind >= 10 && (part == 1 || part == 2)) FindTop();
  DrawCurve();
  LeaveOutFailedPoints();
}

void TEosPlotLines::LeaveOutFailedPoints() {
  if (failed.empty()) return;
  int32_t kept = 0;
  for (int32_t i = 1; i <= request.PointCount; ++i) {
    if (std::find(failed.begin(), failed.end(), i) != failed.end()) continue;
    ++kept;
    PutPoint(request, kept, request.CurveX[static_cast<size_t>(i - 1)], request.CurveY[static_cast<size_t>(i - 1)]);
  }
  KeepPoints(request, kept);
}

// 1e-6 K below TCrit where both saturated states answer there; else the
// highest of TCrit - 1e-6 K 4^k that answers, narrowed by bisection in
// ln(TCrit - T) to 2 % of its distance from TCrit.
// The pressure curves end 1e-6 kPa below PCrit where both sides answer
// there, else at the pressure of the top's saturated liquid, or the first
// below it both sides answer.
void TEosPlotLines::FindTop() {
  topT = Tc - 1e-6L;
  topP = Pc - 1e-6L;
  if (!BothSidesAnswer(kT, topT)) {
    Extended refused = 1e-6L, answered = 0;
    for (Extended gap = 4e-6L; gap < Tc - Tlow; gap *= 4) {
      if (BothSidesAnswer(kT, Tc - gap)) {
        answered = gap;
        break;
      }
      refused = gap;
    }
    if (answered == 0) return;  // no dome to draw: every point fails
    for (int32_t n = 0; n < 6; ++n) {
      const Extended mid = std::sqrt(refused * answered);
      (BothSidesAnswer(kT, Tc - mid) ? answered : refused) = mid;
    }
    topT = Tc - answered;
  }
  if (!(diagram == 3 || diagram == 4) || BothSidesAnswer(kP, topP)) return;
  if (!Solve(kS, kT, T(topT), kX, 0) || CoreState.CalcErrorCode > 0) return;
  Extended pTop = Cache(kP);
  PropertyToInternalUnits(kP, pTop);
  // The saturation temperature of that pressure may land a hair above the
  // top: the pressure steps down until both sides answer.
  for (Extended gap = std::fmax(Pc - pTop, 1e-6L * Pc); gap < Pc - Plow; gap *= 1.5L) {
    if (BothSidesAnswer(kP, Pc - gap)) {
      topP = Pc - gap;
      return;
    }
  }
}

void TEosPlotLines::DrawCurve() {
  switch (plotKind) {
    case 1: return FluidConstants();
    // Defaults of the first family: isobars (T-s, T-v, T-h, h-s), isotherms
    // (P-v, P-h).
    case 10: case 20: case 70: return DefaultIsobars();
    case 60: return DefaultHsIsobars();
    case 30: case 40: return DefaultIsotherms();
    // Defaults of the second family: isochores (T-s), isentropes.
    case 15: return DefaultIsochores();
    case 25: return DefaultTvIsentropes();
    case 35: return DefaultPvIsentropes();
    case 45: return DefaultPhIsentropes();
    // The dome: T-s and h-s, T-v and T-h, P-v and P-h.
    case 11: case 61: return LiquidByTemperature();
    case 12: case 62: return VapourByTemperature();
    case 21: case 71: return LiquidToTheCriticalPoint();
    case 22: case 72: return VapourFromTheCriticalPoint();
    case 31: case 41: return LiquidByPressure();
    case 32: case 42: return VapourByPressure();
    // Lines of the first family.
    case 13: case 63: case 73: return Isobar();
    case 23: return TvIsobar();
    case 33: case 43: return Isotherm();
    // Lines of constant quality.
    case 14: case 24: return QualityByTemperature();
    case 34: case 44: case 64: case 74: return QualityByPressure();
    // Lines of the second family.
    case 16: return Isochore();
    case 26: case 36: case 46: case 76: return Isentrope();
    default: return;
  }
}

// ---- Fluid constants and default values ------------------------------------

void TEosPlotLines::FluidConstants() {
  request.IsolineCount = 4;
  Value(request, 1) = eos.MolarMassValue;
  Value(request, 2) = TcUser;
  Value(request, 3) = PcUser;
  Value(request, 4) = Converted(kV, eos.VCrit);
}

// The saturation pressures of four temperatures spread over the range.
void TEosPlotLines::DefaultIsobars() {
  request.IsolineCount = 4;
  for (int32_t i = 1; i <= 4; ++i) Value(request, i) = P(eos.SatPressure(Tc - (i - 0.5L) / 4 * (Tc - Tlow), 0));
  NoCurve(request);
}

// Six isobars in equal ratios from 0.9 Pc down to 10 kPa or Plow.
void TEosPlotLines::DefaultHsIsobars() {
  request.IsolineCount = 6;
  Value(request, 1) = P(0.9L * Pc);
  Value(request, 6) = P(std::min<Extended>(10, Plow));
  const Extended l1 = std::log(Value(request, 1)), l6 = std::log(Value(request, 6));
  for (int32_t i = 2; i <= 5; ++i) Value(request, i) = std::exp(l1 + (i - 1) / 5.0L * (l6 - l1));
  NoCurve(request);
}

// The saturation temperatures of pressures spread in equal ratios from Pc
// down to Plow by the fractions the dialog passes in values[1..4].
void TEosPlotLines::DefaultIsotherms() {
  request.IsolineCount = 4;
  for (int32_t i = 1; i <= 4; ++i)
    Value(request, i) = T(eos.SatTemperature(std::exp(lnPc - Value(request, i) * (lnPc - lnPlow)), 0));
  NoCurve(request);
}

// Isochores in equal ratios from the saturated liquid at Tlow to the
// saturated vapour there.
void TEosPlotLines::DefaultIsochores() {
  request.IsolineCount = 6;
  const Extended vf = Property(kV, kS, kT, T(Tlow), kX, 0);
  const Extended vg = Property(kV, kS, kT, T(Tlow), kX, 1);
  Value(request, 6) = vg;
  for (int32_t i = 1; i <= 5; ++i) Value(request, i) = vf * std::pow(vg / vf, i / 6.0L);
}

void TEosPlotLines::DefaultTvIsentropes() {
  request.IsolineCount = 4;
  Value(request, 1) = Property(kS, kV, kP, P(0.5L * Pc), kX, 0.9L);
  Value(request, 4) = Property(kS, kV, kT, TcUser, kP, P(0.5L * Pc));
  RoundEosPlotValues(request.IsolineValues, 4);
  NoCurve(request);
}

void TEosPlotLines::DefaultPvIsentropes() {
  request.IsolineCount = 4;
  Value(request, 1) = Property(kS, kV, kP, P(0.95L * Pc), kX, 1);
  const Extended vg = Property(kV, kV, kP, P(Plow), kX, 1);
  Value(request, 4) = Property(kS, kT, kP, P(Plow), kV, 1.4L * vg);
  RoundEosPlotValues(request.IsolineValues, 4);
  NoCurve(request);
}

// The saturated-vapour entropies of five pressures between Pc and Plow;
// where the vapour at the lowest pressure has the lower enthalpy, the
// entropies of the lower four are taken at enthalpies stepped from the
// first vapour's towards the last's.
void TEosPlotLines::DefaultPhIsentropes() {
  request.IsolineCount = 5;
  Extended Pi[6], h1 = 0, h5 = 0;
  for (int32_t i = 1; i <= 5; ++i) {
    Pi[i] = P(std::exp(lnPc + (i - 0.5L) / 5 * (lnPlow - lnPc)));
    Value(request, i) = Property(kS, kH, kP, Pi[i], kX, 1);
    if (i == 1) h1 = Cache(kH);
    if (i == 5) h5 = Cache(kH);
  }
  if (h5 < h1)
    for (int32_t i = 2; i <= 5; ++i)
      Value(request, i) = Property(kS, kT, kP, Pi[i], kH, h1 + (i - 1) / 5.0L * (h5 - h1));
  RoundEosPlotValues(request.IsolineValues, 5);
  NoCurve(request);
}

// ---- Saturation curves --------------------------------------------------------

// Liquid of T-s from Tlow, of h-s from Tm (the upper half of the dome), in
// 30 steps, then closer and closer to Tc; the points that solve.
void TEosPlotLines::LiquidByTemperature() {
  eos.SuppressWarnings = 0;
  StartCountedCurve(request, 35);
  const Extended Tm = (Tlow + Tc) / 2;
  Extended T30 = 0;
  for (int32_t i = 1; i <= 30; ++i) {
    T30 = plotKind == 11 ? Lin(i - 1) : Tm + i / 35.0L * (Tc - Tm);
    KeptPoint(true, kS, kT, T(T30), kX, 0);
  }
  for (Extended f : {0.5L, 0.75L, 0.9L, 0.98L}) KeptPoint(true, kS, kT, T(T30 + f * (Tc - T30)), kX, 0);
  KeptPoint(true, kS, kT, T(topT), kX, 0);
}

// Vapour of T-s and h-s from the critical point down to Tlow: 34 places.
void TEosPlotLines::VapourByTemperature() {
  StartCurve(request, 34);
  FixedPoint(1, kT, T(topT), kX, 0);
  FixedPoint(2, kT, T(Tlow + 0.998L * (Tc - Tlow)), kX, 1);
  FixedPoint(3, kT, T(Tlow + 0.99L * (Tc - Tlow)), kX, 1);
  for (int32_t i = 4; i <= 34; ++i) FixedPoint(i, kT, T(Lin(33 - i)), kX, 1);
}

// Liquid of T-v and T-h: 30 steps from Tlow, six narrowing to Tc.
void TEosPlotLines::LiquidToTheCriticalPoint() {
  eos.SuppressWarnings = 0;
  StartCountedCurve(request, 36);
  for (int32_t i = 1; i <= 30; ++i) KeptPoint(true, axes.x, kT, T(Lin(i - 1)), kX, 0);
  for (int32_t i = 31; i <= 36; ++i) {
    const Extended r = (36 - i) / 6.0L;
    KeptPoint(true, axes.x, kT, T(i == 36 ? topT : Tc - r * r * (Tc - Lin(29)) - 1e-6L), kX, 0);
  }
}

// Vapour of T-v and T-h: the same temperatures back down.
void TEosPlotLines::VapourFromTheCriticalPoint() {
  StartCountedCurve(request, 36);
  for (int32_t i = 1; i <= 6; ++i)
    KeptPoint(true, axes.x, kT, T(i == 1 ? topT : Tc - (i - 1) / 6.0L * (Tc - Lin(29)) - 1e-6L), kX, i == 1 ? 0 : 1);
  for (int32_t i = 7; i <= 36; ++i) KeptPoint(true, axes.x, kT, T(Lin(36 - i)), kX, 1);
}

// Liquid of P-v and P-h: 30 pressures in equal ratios from Plow, six
// narrowing to Pc, Pc - ((36 - i)/6)^2 (Pc - P30) as the T lines narrow to
// Tc; 36 places. (Over 16 rather than 36 the first two fell back to or
// below P30, and the dome turned back on itself there.)
void TEosPlotLines::LiquidByPressure() {
  eos.SuppressWarnings = 0;
  StartCurve(request, 36);
  for (int32_t i = 1; i <= 30; ++i) FixedPoint(i, kP, P(Log(i - 1)), kX, 0);
  const Extended P30 = Log(29);
  for (int32_t i = 31; i <= 35; ++i) FixedPoint(i, kP, P(Pc - 1e-6L - (36 - i) * (36 - i) / 36.0L * (Pc - P30)), kX, 0);
  FixedPoint(36, kP, P(topP), kX, 0);
}

// Vapour of P-v and P-h: the same pressures back down.
void TEosPlotLines::VapourByPressure() {
  StartCurve(request, 36);
  const Extended P30 = Log(29);
  for (int32_t i = 1; i <= 6; ++i)
    FixedPoint(i, kP, P(i == 1 ? topP : Pc - 1e-6L - (i - 1) * (i - 1) / 36.0L * (Pc - P30)), kX, i == 1 ? 0 : 1);
  for (int32_t i = 7; i <= 36; ++i) FixedPoint(i, kP, P(Log(36 - i)), kX, 1);
}

// ---- Lines of the first family ------------------------------------------------

// Isobar P = line of T-s, h-s and T-h. Up to Pc on T-s and T-h: the two
// saturated states, then 28 steps of s up to Thigh (30 places). Above Pc,
// and always on h-s: from Thigh down in equal steps of s to just past a
// liquid below Tc (above Pc) or the wet state x = 0.2; the points that solve.
void TEosPlotLines::Isobar() {
  const Extended p = line;
  if (p <= PcUser && plotKind != 63) {
    StartCurve(request, 30);
    FixedPoint(1, kP, p, kX, 0);
    FixedPoint(2, kP, p, kX, 1);
    const Extended sg = Cache(kS);
    const Extended smax = Property(kS, kH, kT, T(Thigh), kP, p);
    for (int32_t i = 3; i <= 30; ++i) {
      if (Solve(kT, kP, p, kS, sg + (i - 2) / 28.0L * (smax - sg))) Store(i);
    }
    return;
  }
  Extended sleft = 0;
  if (p > PcUser) {
    Extended Tp = Thigh - 0.05L * (Thigh - Tlow);
    if (Tp > Tc) Tp = Tc - 0.35L * (Tc - Tlow);
    sleft = Property(kS, kH, kT, T(Tp), kX, 0);
  } else {
    sleft = Property(kS, kH, kP, p, kX, 0.2L);
  }
  const Extended smax = Property(kS, kH, kT, T(Thigh), kP, p);
  StartCountedCurve(request, 30);
  for (int32_t i = 1; i <= 30; ++i) KeptPoint(false, kT, kP, p, kS, smax + (i - 1) / 29.0L * 1.001L * (sleft - smax));
}

// Isobar P = line of T-v: as on T-s in steps of v; above Pc from Thigh down
// to just past the liquid near Tc.
void TEosPlotLines::TvIsobar() {
  const Extended p = line;
  const Extended vmax = Property(kV, kS, kT, T(Thigh), kP, p);
  if (p <= PcUser) {
    StartCurve(request, 30);
    FixedPoint(1, kP, p, kX, 0);
    FixedPoint(2, kP, p, kX, 1);
    const Extended vg = Cache(kV);
    for (int32_t i = 3; i <= 30; ++i)
      if (Solve(kT, kP, p, kV, vg + (i - 2) / 28.0L * (vmax - vg))) Store(i);
    return;
  }
  const Extended vleft = Property(kV, kS, kT, T(Tc - 0.05L * (Tc - Tlow)), kX, 0);
  StartCountedCurve(request, 30);
  for (int32_t i = 1; i <= 30; ++i) KeptPoint(false, kT, kP, p, kV, vmax + (i - 1) / 29.0L * 1.001L * (vleft - vmax));
}

// Isotherm T = line of P-v and P-h. Up to Tc: 16 compressed-liquid states
// from min(10 Pc, PMax) down to Psat, the two saturated states, then 28
// vapour states down to Plow (46 places); the vapour starts at the
// saturated vapour's pressure on P-v, and on P-h at the dew pressure of a
// fluid that has one of its own. Above Tc, the points that
// solve: on P-v 46 volumes in equal ratios between the saturated vapour
// near Pc and at Plow, on P-h 48 pressures down to Plow.
void TEosPlotLines::Isotherm() {
  const Extended t = line;
  const Extended Ptop = std::min(10 * Pc, eos.PMax);
  if (t <= TcUser) {
    StartCurve(request, 46);
    const Extended Psat = Internal(kP, Property(kP, axes.x, kT, t, kX, 0));
    for (int32_t i = 1; i <= 16; ++i)
      FixedPoint(i, kP, P(std::exp(std::log(Ptop) + (i - 1) / 16.0L * (std::log(Psat) - std::log(Ptop)))), kT, t);
    FixedPoint(17, kT, t, kX, 0);
    FixedPoint(18, kT, t, kX, 1);
    Extended Pd = Psat;
    if (plotKind == 33)
      Pd = Internal(kP, Cache(kP));
    else if (eos.TwoPhaseDewPressure != 0)
      Pd = eos.SatPressure(Internal(kT, t), 1);
    for (int32_t i = 19; i <= 46; ++i) {
      const Extended g = i == 19 ? 0.3L / 27 : (i - 19) / 27.0L;
      FixedPoint(i, kP, P(std::exp(std::log(Pd) + g * (lnPlow - std::log(Pd)))), kT, t);
    }
    return;
  }
  if (plotKind == 33) {
    const Extended vlow = Property(kV, kS, kX, 1, kP, P(Pc - 10));
    const Extended vhigh = Property(kV, kS, kX, 1, kP, P(Plow));
    StartCountedCurve(request, 46);
    for (int32_t i = 1; i <= 46; ++i)
      KeptPoint(false, kS, kT, t, kV,
                std::exp(std::log(vhigh) + (46 - i) / 45.0L * (std::log(vlow) - std::log(vhigh))));
  } else {
    StartCountedCurve(request, 48);
    for (int32_t i = 1; i <= 48; ++i)
      KeptPoint(false, kS, kT, t, kP, P(std::exp(std::log(Ptop) + i / 48.0L * (lnPlow - std::log(Ptop)))));
  }
}

// ---- Lines of constant quality ------------------------------------------------

// x = line of T-s and T-v from Thigh down to Tlow; the points that solve.
void TEosPlotLines::QualityByTemperature() {
  StartCountedCurve(request, 31);
  for (int32_t j = 0; j <= 30; ++j) KeptPoint(false, axes.x, kT, T(Thigh + j / 30.0L * (Tlow - Thigh)), kX, line);
}

// x = line of P-v, P-h, h-s and T-h in pressure ratios down to Plow, from
// 0.9 Pc (h-s, T-h) or 90 % of the way from Plow to Pc.
void TEosPlotLines::QualityByPressure() {
  StartCountedCurve(request, 31);
  const Extended Ptop = diagram == 6 || diagram == 7 ? 0.9L * Pc : Plow + 0.9L * (Pc - Plow);
  const int32_t wanted = diagram == 6 ? kS : diagram == 7 ? kT : axes.x;
  for (int32_t j = 0; j <= 30; ++j)
    KeptPoint(false, wanted, kP, P(std::exp(std::log(Ptop) + j / 30.0L * (lnPlow - std::log(Ptop)))), kX, line);
}

// ---- Lines of the second family ------------------------------------------------

// Isochore v = line of T-s: from Thigh to the saturated vapour at v and on
// through the dome to Tlow; an isochore with no saturated vapour runs
// straight down. Esc is not polled.
void TEosPlotLines::Isochore() {
  eos.SuppressWarnings = 0;
  StartCountedCurve(request, 36);
  const Extended v = line;
  Solve(kS, kX, 1, kV, v);
  if (CoreState.CalcErrorCode == 0) {
    const Extended Tv = Internal(kT, Cache(kT));
    for (int32_t i = 1; i <= 17; ++i) KeptPoint(false, kS, kT, T(Thigh + (i - 1) / 17.0L * (Tv - Thigh)), kV, v);
    KeptPoint(false, kS, kX, 1, kV, v);
    for (int32_t i = 1; i <= 18; ++i) KeptPoint(false, kS, kT, T(Tv + i / 18.0L * (Tlow - Tv)), kV, v);
  } else {
    for (int32_t i = 1; i <= 36; ++i) KeptPoint(false, kS, kT, T(Thigh + i / 36.0L * (Tlow - Thigh)), kV, v);
  }
}

// Isentrope s = line of T-v, P-v, P-h and T-h in pressure ratios from 4 Pc
// down to Plow; a state above Thigh is left out.
void TEosPlotLines::Isentrope() {
  StartCountedCurve(request, 32);
  const Extended Ptop = 4 * Pc, ThighUser = T(Thigh);
  for (int32_t j = 0; j <= 30; ++j) {
    if (!KeptPoint(false, axes.x, kP, P(std::exp(std::log(Ptop) + j / 30.0L * (lnPlow - std::log(Ptop)))), kS, line))
      continue;
    if (Cache(kT) > ThighUser) {  // above the plot's range: left out
      request.CurveX.pop_back();
      request.CurveY.pop_back();
      request.PointCount = static_cast<int32_t>(request.CurveX.size());
    }
  }
}

}  // namespace

void RoundEosPlotValues(std::array<Extended, 10>& values, int32_t count) {
  if (count < 2 || count > static_cast<int32_t>(values.size())) return;
  const Extended span = (values[static_cast<size_t>(count - 1)] - values[0]) / count;
  int32_t k = 1;
  Extended step = 0;
  for (k = 1; k <= 4; ++k) {
    step = RoundToMultiple(span, std::pow(10.0L, k));
    if (step != 0) break;
  }
  k = std::min(k, 4);
  values[0] = RoundToMultiple(values[0], std::pow(10.0L, k));
  for (int32_t i = 1; i < count; ++i) values[static_cast<size_t>(i)] = values[static_cast<size_t>(i - 1)] + step;
}

// 1, and 10 to 76 but for the T-h defaults of the second family: the rest
// does nothing.
void TGeneralEosSubstance::PlotLines(int32_t plotKind, TPlotLinesRequest& request) {
  if (!PropertyDiagramCode(plotKind, 7) || plotKind == 75) return;
  TSkipRangeChecks skip(*this);
  TEosPlotLines lines(*this, plotKind, request);
  lines.Draw();
}

}  // namespace voq
