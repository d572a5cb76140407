// The property-plot lines of the Martin-Hou fluids: the saturation dome of
// each diagram (T-s, T-v, P-v, P-h and h-s), lines of constant quality and
// the two families of lines, and the default values the Property Plot
// dialog offers for each family.
//
// The plot range comes from the fluid's record in the core's English units
// (R, psia): Tlow up to Tc in equal temperature steps Lin(i), Plow up to Pc
// in equal pressure ratios Log(i). Every point is one state call in the
// document's units, its coordinates read from PropertyStateVector.
//
// Two ways of storing points: a saturation curve keeps every point at its
// own place (a saturation point that does not solve is tried again a little
// lower, and after a bounded number of attempts is kept as 999), while the
// lines that may cross regions where no state exists keep only the points
// that solved and count them.
#include <algorithm>
#include <cmath>

#include "core/calc_state.h"
#include "core/messages.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_pairs.h"
#include "properties/martin_hou_plot_lines.h"
#include "properties/martin_hou_solver.h"
#include "properties/martin_hou_substance.h"
#include "properties/plot_lines_support.h"
#include "properties/property_units.h"

namespace voq {

namespace {

using namespace plot_lines;

constexpr Extended kFailedPoint = 999;

Extended Vector(int32_t kind) { return PropertiesState.PropertyStateVector[static_cast<size_t>(kind)]; }

// Rounds s1 to one decimal and steps up by span/count rounded to one
// decimal (two when one gives no step): line values a reader can name.
void RoundAndStep(TPlotLinesRequest& request, int32_t count) {
  Value(request, 1) = RoundToMultiple(Value(request, 1), 10);
  Extended step = RoundToMultiple((Value(request, count) - Value(request, 1)) / 4, 10);
  if (step == 0) step = RoundToMultiple((Value(request, count) - Value(request, 1)) / 4, 100);
  for (int32_t i = 1; i < count; ++i) Value(request, i + 1) = Value(request, i) + step;
}

// A limit of the record's plot range that is set (-999 leaves it to the
// model).
bool PlotLimitSet(Extended limit) { return std::fabs(limit - -999) > 1; }

// One plot request of a fluid: its range in English units, the diagram's
// axes and the state calls every line makes. Each line of the diagrams is
// one member function below, chosen by Draw.
struct TMartinHouPlotLines {
  TMartinHouSubstance& fluid;
  TPlotLinesRequest& request;
  const int32_t plotKind, diagram, part;
  const MartinHouCoefRecord& c;
  const Extended Tc, Pc, vc, R, M;
  const bool blend;
  const Extended Tlow, Thigh, Plow, Phigh, lnPlow, lnPc;
  Extended PcUser = 0, vcUser = 0, TcUser = 0;
  TDiagramAxes axes;
  // The requested line's value (parts 3, 4 and 6).
  Extended line = 0;

  TMartinHouPlotLines(TMartinHouSubstance& o, int32_t code, TPlotLinesRequest& r)
      : fluid(o), request(r), plotKind(code), diagram(PlotDiagram(code)), part(PlotPart(code)), c(*o.Coefficients),
        Tc(c[kMhTc]), Pc(c[kMhPc]), vc(c[kMhVc]), R(c[kMhR]), M(o.MolarMassValue), blend(o.IsBlend != 0),
        Tlow(PlotLimitSet(o.PlotTLow) ? o.PlotTLow : std::min<Extended>(420, 0.65L * Tc)),
        Thigh(PlotLimitSet(o.PlotTHigh) ? o.PlotTHigh : 1.25L * Tc),
        Plow(o.PlotPLow > 0 ? o.PlotPLow : std::min<Extended>(MartinHouSatPressure(Tlow), 14.7L)),
        Phigh(o.PlotPHigh > 0 ? o.PlotPHigh : 2.5L * Pc), lnPlow(std::log(Plow)), lnPc(std::log(Pc)),
        axes(DiagramAxes(diagram)) {
    if (code != 1) PropertiesState.UnitConversionEnabled = true;
    PcUser = User(kP, Pc);
    vcUser = User(kV, vc);
    TcUser = User(kT, Tc);
  }

  void Draw();

  // English units to the document's.
  Extended User(int32_t kind, Extended value) const {
    ConvertPropertyResult(kind, value, M);
    return value;
  }
  Extended Lin(Extended i, Extended n) const { return Tlow + i / n * (Tc - Tlow); }
  Extended Log(Extended i, Extended n) const { return i == n ? 0.998L * Pc : Plow * std::pow(Pc / Plow, i / n); }

  // One state in the document's units; the error code is the solver's own.
  bool Solve(int32_t outputKind, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    CoreState.CalcErrorCode = 0;
    PropertiesState.MartinHouPlotState(fluid, outputKind, kind1, kind2, value1, value2);
    return CoreState.CalcErrorCode <= 0;
  }
  // Fixed place i: whatever the last state left.
  void Store(int32_t i) { PutPoint(request, i, Vector(axes.x), Vector(axes.y)); }
  // Counted: only a state that solved joins the line.
  void Keep(bool ok) {
    if (ok) AppendPoint(request, Vector(axes.x), Vector(axes.y));
  }
  // A saturation point at T (R) and quality x, tried again 1 unit lower
  // while it fails. The attempts end below absolute zero, after a bounded
  // count or on Esc; the point is then kept as failed.
  bool SaturatedByT(Extended& x, Extended& y, int32_t xk, int32_t yk, Extended T, Extended quality) {
    Extended t = User(kT, T);
    const Extended zero = User(kT, 0);
    for (int32_t attempt = 0; attempt < kMartinHouSaturationAttempts && t > zero; ++attempt) {
      CheckUserAbort();
      if (CoreState.AbortRequested) break;
      CoreState.MessageHelpContext = 0;
      if (Solve(kH, kT, t, kX, quality)) {
        x = Vector(xk);
        y = Vector(yk);
        return true;
      }
      t -= 1;
    }
    x = y = kFailedPoint;
    return false;
  }
  // The same at P (psia), 5 units lower on each failure; Y is the pressure.
  bool SaturatedByP(Extended& x, Extended& y, int32_t xk, Extended P, Extended quality) {
    Extended p = User(kP, P);
    for (int32_t attempt = 0; attempt < kMartinHouSaturationAttempts && p > 0; ++attempt) {
      CheckUserAbort();
      if (CoreState.AbortRequested) break;
      CoreState.MessageHelpContext = 0;
      if (Solve(xk, kP, p, kX, quality)) {
        x = Vector(xk);
        y = Vector(kP);
        return true;
      }
      p -= 5;
    }
    x = y = kFailedPoint;
    return false;
  }
  void SaturatedByTAt(int32_t i, Extended T, Extended quality) {
    SaturatedByT(request.CurveX[static_cast<size_t>(i - 1)], request.CurveY[static_cast<size_t>(i - 1)], axes.x,
                 axes.y, T, quality);
  }
  void SaturatedByPAt(int32_t i, Extended P, Extended quality) {
    SaturatedByP(request.CurveX[static_cast<size_t>(i - 1)], request.CurveY[static_cast<size_t>(i - 1)], axes.x, P,
                 quality);
  }
  // The top of a dome's liquid line: `margin` short of Tc (1 R for a
  // blend), or lower where the saturated-liquid fit turns less dense than
  // the critical point (R407C, R410A, R507A, R508B within 0.0025 Tc): there
  // it has no liquid to draw, and the point would be retried 1 K lower,
  // below the line's place before it.
  Extended LiquidTop(Extended margin) const {
    const Extended top = blend ? Tc - 1 : Tc - margin;
    const Extended fitTop = MartinHouLiquidFitTop();
    return fitTop < Tc ? std::min(top, fitTop - 1e-6L * Tc) : top;
  }
  // Entropy of a state, or the failure value.
  Extended Entropy(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    Solve(kS, kind1, value1, kind2, value2);
    return Vector(kS);
  }
  // A state that was only warned about leaves no error behind.
  static void Finish() {
    if (CoreState.CalcErrorCode < 0) {
      CoreState.CalcErrorCode = 0;
      CoreState.MessageHelpContext = 0;
    }
  }

  void FluidConstants();
  void DefaultIsobars();
  void DefaultIsochores();
  void DefaultIsotherms();
  void DefaultTvIsentropes();
  void DefaultPvIsentropes();
  void DefaultPhIsentropes();
  void DefaultHsIsobars();
  void LiquidByTemperature();
  void VapourByTemperature();
  void TvLiquid();
  void TvVapour();
  void LiquidByPressure();
  void VapourByPressure();
  void Isobar();
  void TvIsobar();
  void Isotherm();
  void QualityByTemperature();
  void QualityByPressure();
  void HsQuality();
  void Isochore();
  void Isentrope();
};

void TMartinHouPlotLines::Draw() {
  if (PartNeedsLine(part) && !LineValue(request, line)) return NoCurve(request);
  switch (plotKind) {
    case 1: return FluidConstants();
    // Defaults of the first family: isobars (T-s, T-v, h-s), isotherms
    // (P-v, P-h).
    case 10: case 20: DefaultIsobars(); break;
    case 60: DefaultHsIsobars(); break;
    case 30: case 40: DefaultIsotherms(); break;
    // Defaults of the second family: isochores (T-s), isentropes.
    case 15: DefaultIsochores(); break;
    case 25: DefaultTvIsentropes(); break;
    case 35: DefaultPvIsentropes(); break;
    case 45: DefaultPhIsentropes(); break;
    // The dome: T-s and h-s, T-v, P-v and P-h.
    case 11: case 61: LiquidByTemperature(); break;
    case 12: case 62: VapourByTemperature(); break;
    case 21: TvLiquid(); break;
    case 22: TvVapour(); break;
    case 31: case 41: LiquidByPressure(); break;
    case 32: case 42: VapourByPressure(); break;
    // Lines of the first family.
    case 13: case 63: Isobar(); break;
    case 23: TvIsobar(); break;
    case 33: case 43: Isotherm(); break;
    // Lines of constant quality.
    case 14: case 24: QualityByTemperature(); break;
    case 34: case 44: QualityByPressure(); break;
    case 64: HsQuality(); break;
    // Lines of the second family.
    case 16: Isochore(); break;
    case 26: case 36: case 46: Isentrope(); break;
    default: return;
  }
  Finish();
}

// ---- Fluid constants and default values --------------------------------------

void TMartinHouPlotLines::FluidConstants() {
  request.IsolineCount = 4;
  Value(request, 1) = fluid.MolarMassValue;
  Value(request, 2) = TcUser;
  Value(request, 3) = PcUser;
  Value(request, 4) = Pc * vc / (R * Tc);
}

// The saturation pressures of four temperatures spread down to Tlow.
void TMartinHouPlotLines::DefaultIsobars() {
  request.IsolineCount = 4;
  for (int32_t i = 1; i <= 4; ++i) Value(request, i) = User(kP, MartinHouSatPressure(Tc - i * (Tc - Tlow) / 4));
  NoCurve(request);
}

// Isochores in equal ratios from 1 % quality at Tlow to the saturated
// vapour there.
void TMartinHouPlotLines::DefaultIsochores() {
  fluid.SuppressWarnings = 0;
  request.IsolineCount = 6;
  Solve(kS, kT, User(kT, Tlow), kX, 0.01L);
  const Extended vlow = Vector(kV);
  Solve(kS, kT, User(kT, Tlow), kX, 1);
  const Extended vsat = Vector(kV);
  for (int32_t i = 1; i <= 5; ++i) Value(request, i) = vlow * std::pow(vsat / vlow, Extended(i) / 6);
  Value(request, 6) = vsat;
}

// The saturation temperatures of pressures spread in equal ratios from Pc
// down to Plow by the fractions the dialog passes in values[1..4].
void TMartinHouPlotLines::DefaultIsotherms() {
  request.IsolineCount = 4;
  for (int32_t i = 1; i <= 4; ++i) {
    const Extended P = std::exp(lnPc - Value(request, i) * (lnPc - lnPlow));
    Value(request, i) = User(kT, std::fabs(P - Pc) < 1 ? Tc : MartinHouSatTemperature(P));
  }
  NoCurve(request);
}

void TMartinHouPlotLines::DefaultTvIsentropes() {
  request.IsolineCount = 4;
  Value(request, 1) = Entropy(kP, User(kP, 0.5L * Pc), kX, 0.9L);
  Value(request, 4) = Entropy(kT, TcUser, kP, User(kP, 0.5L * Pc));
  RoundAndStep(request, 4);
  NoCurve(request);
}

void TMartinHouPlotLines::DefaultPvIsentropes() {
  request.IsolineCount = 4;
  Value(request, 1) = Entropy(kP, User(kP, 0.9L * Pc), kX, 1);
  Solve(kS, kP, User(kP, Plow), kX, 1);
  const Extended vg = Vector(kV);
  Value(request, 4) = Entropy(kP, User(kP, Plow), kV, 1.2L * vg);
  RoundAndStep(request, 4);
  NoCurve(request);
}

// The saturated-vapour entropies of five pressures between Pc and Plow;
// where the vapour at the lowest pressure has the lower enthalpy, the
// entropies of the lower four are taken at enthalpies stepped up from the
// first vapour's by a fifth of the difference each.
void TMartinHouPlotLines::DefaultPhIsentropes() {
  request.IsolineCount = 5;
  Extended P[6], h1 = 0, h5 = 0;
  for (int32_t i = 1; i <= 5; ++i) {
    P[i] = User(kP, std::exp(lnPc + (i - 0.5L) / 5 * (lnPlow - lnPc)));
    Solve(kH, kP, P[i], kX, 1);
    Value(request, i) = Vector(kS);
    if (i == 1) h1 = Vector(kH);
    if (i == 5) h5 = Vector(kH);
  }
  if (h5 < h1)
    for (int32_t i = 2; i <= 5; ++i) Value(request, i) = Entropy(kP, P[i], kH, h1 + (i - 1) * (h1 - h5) / 5);
  RoundAndStep(request, 5);
  NoCurve(request);
}

// Six isobars in equal ratios from 0.9 Pc down to 1 psia or Psat(Tlow).
void TMartinHouPlotLines::DefaultHsIsobars() {
  request.IsolineCount = 6;
  Value(request, 1) = User(kP, 0.9L * Pc);
  Value(request, 6) = User(kP, std::min<Extended>(1, MartinHouSatPressure(Tlow)));
  const Extended l1 = std::log(Value(request, 1)), l6 = std::log(Value(request, 6));
  for (int32_t i = 2; i <= 5; ++i) Value(request, i) = std::exp(l1 + (i - 1) / 5.0L * (l6 - l1));
  NoCurve(request);
}

// ---- Saturation curves ------------------------------------------------------

// Liquid of T-s from Tlow, of h-s from Tm (the upper half of the dome), in
// 32 steps, then two places narrowing to the top, Ttop - ((35 - i)/3)^2
// (Ttop - T32), and the top: 0.001 R short of Tc, for a blend 1 R short or
// where its liquid's fit stops holding a liquid, if lower; 35 places. (At
// 0.96 and 0.98 of the way from Tlow to Tc, the T-s line's 33rd place fell
// back below its 32nd at 31/32 of it, a notch in every dome.)
void TMartinHouPlotLines::LiquidByTemperature() {
  StartCurve(request, 35);
  const Extended Tm = (Tlow + Tc) / 2;
  auto place = [&](int32_t i) { return plotKind == 11 ? Lin(i - 1, 32) : Tm + i / 35.0L * (Tc - Tm); };
  for (int32_t i = 1; i <= 32; ++i) SaturatedByTAt(i, place(i), 0);
  const Extended top = LiquidTop(0.001L);
  const Extended T32 = std::min(place(32), top);
  for (int32_t i = 33; i <= 34; ++i) SaturatedByTAt(i, top - (35 - i) * (35 - i) / 9.0L * (top - T32), 0);
  SaturatedByTAt(35, top, 0);
}

// Vapour of T-s and h-s from the critical point down to Tlow; 35 places.
void TMartinHouPlotLines::VapourByTemperature() {
  StartCurve(request, 35);
  const Extended T1 = LiquidTop(0.0001L);
  SaturatedByTAt(1, T1, 0);
  if (plotKind == 12) {
    SaturatedByTAt(2, T1 + 0.25L * (Lin(31, 32) - T1), 1);
    SaturatedByTAt(3, T1 + 0.5L * (Lin(31, 32) - T1), 1);
  } else {
    SaturatedByTAt(2, T1, 1);
    SaturatedByTAt(3, T1 - 0.001L, 1);
  }
  for (int32_t i = 1; i <= 32; ++i) SaturatedByTAt(i + 3, Lin(32 - i, 32), 1);
}

// Liquid of T-v from Tlow to 0.99 Tc, ending at the critical point; 34
// places.
void TMartinHouPlotLines::TvLiquid() {
  StartCurve(request, 34);
  for (int32_t i = 1; i <= 32; ++i) SaturatedByTAt(i, Lin(i - 1, 32), 0);
  SaturatedByTAt(33, 0.99L * Tc, 0);
  PutPoint(request, 34, vcUser, TcUser);
}

// Vapour of T-v from the critical point, through the saturated vapour
// halfway to the volume of the highest step, down to Tlow; 34 places.
void TMartinHouPlotLines::TvVapour() {
  StartCurve(request, 34);
  PutPoint(request, 1, vcUser, TcUser);
  Solve(kS, kT, User(kT, Lin(31, 32)), kX, 1);
  const Extended vmid = (vcUser + Vector(kV)) / 2;
  Solve(kT, kX, 1, kV, vmid);
  PutPoint(request, 2, Vector(kV), std::min(Vector(kT), TcUser));
  for (int32_t i = 1; i <= 32; ++i) SaturatedByTAt(i + 2, Lin(32 - i, 32), 1);
}

// Liquid of P-v and P-h from Plow in 32 pressure ratios to 0.985 Pc, then
// the critical point (P-v) or the vapour at 0.995 Pc (P-h; a blend's liquid
// where its dew line does not reach that far), whose enthalpy is kept in
// values[10] for the vapour curve; 34 places.
void TMartinHouPlotLines::LiquidByPressure() {
  StartCurve(request, 34);
  for (int32_t i = 1; i <= 32; ++i) SaturatedByPAt(i, Log(i - 1, 32), 0);
  SaturatedByPAt(33, 0.985L * Pc, 0);
  if (plotKind == 31) {
    PutPoint(request, 34, vcUser, PcUser);
  } else {
    // A blend whose dew line ends below 0.995 Pc at Tc (R407C's at 0.976
    // Pc) has no vapour there: retried 5 kPa at a time, the point fell
    // back below the 33rd. Its liquid at that pressure tops the line.
    const bool vapourThere = !blend || MartinHouDewPressure(Tc) >= 0.995L * Pc;
    SaturatedByPAt(34, 0.995L * Pc, vapourThere ? 1 : 0);
    Value(request, 10) = request.CurveX[33];
  }
}

// Vapour of P-v and P-h: from the top of the liquid curve, two points a
// third of the way to the vapour at the highest step that solve, then 32
// saturation points down to Plow.
void TMartinHouPlotLines::VapourByPressure() {
  StartCountedCurve(request, 35);
  const Extended X1 = plotKind == 32 ? vcUser : Value(request, 10);
  AppendPoint(request, X1, PcUser);
  Extended X2 = 0, P2user = 0;
  SaturatedByP(X2, P2user, axes.x, Log(31, 32), 1);
  const Extended P2 = Log(31, 32);
  for (int32_t k = 1; k <= 2; ++k) {
    const Extended Xm = X1 + k * (X2 - X1) / 3;
    if (plotKind == 32) {
      if (Solve(kP, kV, Xm, kX, 1)) AppendPoint(request, Vector(kV), std::min(Vector(kP), PcUser));
    } else {
      Extended P = 0.9999L * Pc;
      bool ok = false;
      do {
        P -= 0.1L * (Pc - P2);
        ok = Solve(kH, kP, User(kP, P), kX, 1);
      } while (!(Vector(kH) > Xm) && P > P2);
      if (ok) AppendPoint(request, Vector(kH), Vector(kP));
    }
  }
  for (int32_t i = 1; i <= 32; ++i) {
    Extended x = 0, y = 0;
    SaturatedByP(x, y, axes.x, Log(32 - i, 32), 1);
    AppendPoint(request, x, y);
  }
}

// ---- Lines of the first family ------------------------------------------------

// Isobar P = line of T-s and h-s. Below Pc on T-s: the two saturated states,
// then 30 steps of s up to the larger of the entropies of the vapour at Tlow
// and of a hot state at 0.9 Pc (32 places). Otherwise from the larger of
// the entropies of the saturated state at Tlow and of the state at
// Tc + 0.25 (Tc - Tlow) down to the saturated vapour next to the critical
// point (on h-s above Pc, the state at x = 0.2 when it solves); the points
// that solve.
void TMartinHouPlotLines::Isobar() {
  const Extended P = line;
  if (plotKind == 13 && P < PcUser) {
    StartCurve(request, 32);
    Solve(kS, kP, P, kX, 0);
    Store(1);
    Solve(kS, kP, P, kX, 1);
    Store(2);
    const Extended sg = Vector(kS);
    const Extended smax = std::max(Entropy(kT, User(kT, Tc + 0.3L * (Tc - Tlow)), kP, User(kP, 0.9L * Pc)),
                                   Entropy(kT, User(kT, Tlow), kX, 1));
    for (int32_t i = 3; i <= 32; ++i) {
      Solve(kT, kP, P, kS, sg + (i - 2) / 30.0L * (smax - sg));
      Store(i);
    }
    return;
  }
  const bool above = P >= PcUser;
  const Extended x0 = plotKind == 63 && above ? 0.2L : 1;
  Extended sleft = 0, y = 0;
  bool leftFound = false;
  if (plotKind == 63 && above) {
    leftFound = Solve(kT, kP, P, kX, x0);
    sleft = Vector(kS);
  }
  // A pressure at or above Pc has no two-phase state: the left end is
  // then the saturated vapour next to the critical point, as for 13.
  if (!leftFound) SaturatedByT(sleft, y, kS, kT, Tc - 0.0001L, 1);
  Extended slow = 0;
  SaturatedByT(slow, y, kS, kT, Tlow, x0);
  const Extended smax = std::max(slow, Entropy(kT, User(kT, Tc + 0.25L * (Tc - Tlow)), kP, P));
  StartCountedCurve(request, 32);
  for (int32_t i = 1; i <= 32; ++i)
    Keep(Solve(plotKind == 13 ? kT : kH, kP, P, kS, smax + (i - 1) / 32.0L * (sleft - smax)));
}

// Isobar P = line of T-v: below Pc the two saturated states, then 30 steps
// of T up to Ttop (32 places); above Pc from 5 R above Ttop down to 5 R
// above Tc, the points that solve.
void TMartinHouPlotLines::TvIsobar() {
  const Extended P = line;
  const Extended Ttop = Tc + 0.25L * (Tc - Tlow);
  if (P < PcUser) {
    StartCurve(request, 32);
    Solve(kV, kP, P, kX, 0);
    Store(1);
    Solve(kV, kP, P, kX, 1);
    Store(2);
    const Extended Tg = Vector(kT), TtopUser = User(kT, Ttop);
    for (int32_t i = 3; i <= 32; ++i) {
      Solve(kV, kT, Tg + (i - 2) / 30.0L * (TtopUser - Tg), kP, P);
      Store(i);
    }
    return;
  }
  StartCountedCurve(request, 32);
  for (int32_t i = 1; i <= 32; ++i) Keep(Solve(kV, kT, User(kT, Tc + 5 + (32 - i) / 31.0L * (Ttop - Tc)), kP, P));
}

// Isotherm T = line of P-v and P-h. Up to Tc: 16 compressed-liquid states
// from Phigh down to Psat, the two saturated states, then 22 vapour states
// down to Plow from Psat (from the dew pressure for a blend); 40 places.
// Above Tc, the points that solve: on P-v 40 volumes in equal ratios
// between the saturated vapour near Pc and at Plow, on P-h 40 pressures in
// equal ratios from Plow (Pc/Plow)^1.2 down to Plow.
void TMartinHouPlotLines::Isotherm() {
  const Extended T = line;
  const Extended PlowUser = User(kP, Plow), PhighUser = User(kP, Phigh);
  if (T <= TcUser) {
    StartCurve(request, 40);
    Solve(axes.x, kT, T, kX, 0);
    const Extended Psat = Vector(kP);
    for (int32_t i = 1; i <= 16; ++i) {
      Solve(axes.x, kT, T, kP,
            std::exp(std::log(PhighUser) + (i - 1) / 16.0L * (std::log(Psat) - std::log(PhighUser))));
      Store(i);
    }
    Solve(axes.x, kT, T, kX, 0);
    Store(17);
    Solve(axes.x, kT, T, kX, 1);
    Store(18);
    const Extended Ps = blend ? Vector(kP) : Psat;
    for (int32_t i = 19; i <= 40; ++i) {
      const Extended f = i == 19 ? 0.3L : Extended(i - 19);
      Solve(axes.x, kT, T, kP, std::exp(std::log(Ps) + f / 21 * (std::log(PlowUser) - std::log(Ps))));
      Store(i);
    }
    return;
  }
  if (plotKind == 33) {
    Extended X1 = 0, X2 = 0, y = 0;
    SaturatedByP(X1, y, kV, Pc - 1, 1);
    SaturatedByP(X2, y, kV, Plow, 1);
    StartCountedCurve(request, 40);
    for (int32_t i = 1; i <= 40; ++i) Keep(Solve(kP, kT, T, kV, X2 * std::pow(X1 / X2, (40 - i) / 39.0L)));
  } else {
    StartCountedCurve(request, 40);
    for (int32_t i = 1; i <= 40; ++i)
      Keep(Solve(kH, kT, T, kP, User(kP, Plow * std::pow(Pc / Plow, 1.2L * (40 - i) / 39))));
  }
}

// ---- Lines of constant quality ------------------------------------------------

// x = line of T-s and T-v from 0.95 Tc down to Tlow; the points that solve.
void TMartinHouPlotLines::QualityByTemperature() {
  StartCountedCurve(request, 33);
  const Extended T0 = 0.95L * Tc;
  for (int32_t j = 0; j <= 32; ++j)
    Keep(Solve(diagram == 1 ? kH : kS, kT, User(kT, T0 + j / 32.0L * (Tlow - T0)), kX, line));
}

// x = line of P-v and P-h in pressure ratios from 90 % of the way from Plow
// to Pc down to Plow.
void TMartinHouPlotLines::QualityByPressure() {
  StartCountedCurve(request, 42);
  const Extended Ptop = Plow + 0.9L * (Pc - Plow);
  for (int32_t i = 0; i <= 41; ++i)
    Keep(Solve(diagram == 3 ? kV : kH, kP, User(kP, std::exp(std::log(Ptop) + i / 41.0L * (lnPlow - std::log(Ptop)))),
               kX, line));
}

// x = line of h-s from 0.9 Pc down to 1 psia or Psat(Tlow).
void TMartinHouPlotLines::HsQuality() {
  StartCountedCurve(request, 33);
  const Extended Ptop = 0.9L * Pc, Pbottom = std::min<Extended>(1, MartinHouSatPressure(Tlow));
  for (int32_t i = 0; i <= 32; ++i)
    Keep(Solve(kH, kP, User(kP, std::exp(std::log(Ptop) + i / 32.0L * (std::log(Pbottom) - std::log(Ptop)))), kX,
               line));
}

// ---- Lines of the second family ------------------------------------------------

// Isochore v = line of T-s: from Thigh to the saturated vapour at v and on
// through the dome to Tlow; with no saturated vapour at v, from 1.25 Tc
// straight down. The points that solve.
void TMartinHouPlotLines::Isochore() {
  fluid.SuppressWarnings = 0;
  StartCountedCurve(request, 32);
  const Extended v = line;
  if (Solve(kS, kX, 1, kV, v)) {
    const Extended Tv = Vector(kT), ThighUser = User(kT, Thigh), TlowUser = User(kT, Tlow);
    for (int32_t i = 1; i <= 16; ++i) Keep(Solve(kS, kT, ThighUser + (i - 1) / 15.0L * (Tv - ThighUser), kV, v));
    for (int32_t i = 1; i <= 16; ++i) Keep(Solve(kS, kT, Tv + i / 16.0L * (TlowUser - Tv), kV, v));
  } else {
    const Extended T1 = 1.25L * Tc;
    for (int32_t i = 1; i <= 32; ++i) Keep(Solve(kS, kT, User(kT, T1 + i / 32.0L * (Tlow - T1)), kV, v));
  }
}

// Isentrope s = line of T-v, P-v and P-h in pressure ratios from Phigh down
// to Plow; the points that solve.
void TMartinHouPlotLines::Isentrope() {
  StartCountedCurve(request, 42);
  for (int32_t i = 0; i <= 41; ++i)
    Keep(Solve(diagram == 4 ? kH : kV, kP, User(kP, std::exp(std::log(Phigh) + i / 41.0L * (lnPlow - std::log(Phigh)))),
               kS, line));
}

}  // namespace

void DefaultMartinHouPlotState(TMartinHouSubstance& object, int32_t outputKind, int32_t kind1, int32_t kind2,
                               Extended value1, Extended value2) {
  object.MakeCurrent();
  SolveMartinHouState(object.SubstanceCode, false, object.IsBlend != 0, object.MolarMassValue, object.PlotPHigh, 2,
                      outputKind, kind1, kind2, value1, value2);
}

void ResetMartinHouPlotState() { PropertiesState.MartinHouPlotState = DefaultMartinHouPlotState; }

void TMartinHouSubstance::PlotLines(int32_t plotKind, TPlotLinesRequest& request) {
  if (!PropertyDiagramCode(plotKind, 6) || Coefficients == nullptr) return;
  MakeCurrent();
  TMartinHouPlotLines lines(*this, plotKind, request);
  lines.Draw();
}

}  // namespace voq
