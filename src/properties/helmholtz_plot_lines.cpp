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
// Saturation curves end 1e-6 K below TCrit, where the liquid and vapour
// curves meet in one state; near the critical point the steps narrow
// quadratically, where the dome turns.
#include <algorithm>
#include <cmath>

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


Extended Cache(int32_t kind) { return EosStateCache[static_cast<size_t>(kind)]; }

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

void TGeneralEosSubstance::PlotLines(int32_t plotKind, TPlotLinesRequest& request) {
  const int32_t diagram = plotKind / 10, part = plotKind % 10;
  // 1, and 10 to 76 but for the h-s second family, T-h defaults of the
  // second family and every 5x: the rest does nothing.
  const bool known = plotKind == 1 || (plotKind >= 10 && plotKind <= 76 && diagram != 5 && part <= 6 &&
                                       !(diagram == 6 && (part == 5 || part == 6)) && plotKind != 75);
  if (!known) return;
  TSkipRangeChecks skip(*this);
  const Extended Tlow = PlotTLow, Thigh = PlotTHigh, Tc = TCrit, Pc = PCrit;
  const Extended Plow = SatPressure(Tlow, 0);
  const Extended lnPlow = std::log(Plow), lnPc = std::log(Pc);
  UnitConversionEnabled = true;
  auto Lin = [&](Extended j) { return Tlow + j / 30 * (Tc - Tlow); };
  auto Log = [&](Extended j) { return std::exp(lnPlow + j / 30 * (lnPc - lnPlow)); };
  const Extended TcUser = Converted(kT, Tc), PcUser = Converted(kP, Pc);

  int32_t xKind = kS, yKind = kT;
  switch (diagram) {
    case 2: xKind = kV; break;
    case 3: xKind = kV; yKind = kP; break;
    case 4: xKind = kH; yKind = kP; break;
    case 6: yKind = kH; break;
    case 7: xKind = kH; break;
    default: break;
  }
  bool checkAbort = plotKind != 16;
  // One state in the document's units. The wanted kind is the given one,
  // or the first of T, h, s, v, P that is not an argument.
  auto solve = [&](int32_t wanted, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    CalcErrorCode = 0;
    if (checkAbort) {
      CheckUserAbort();
      if (AbortRequested) return false;
      CalcErrorCode = 0;
    }
    if (wanted == kind1 || wanted == kind2)
      for (int32_t k : {kT, kH, kS, kV, kP})
        if (k != kind1 && k != kind2) {
          wanted = k;
          break;
        }
    SolveEosState(*this, 2, wanted, kind1, kind2, value1, value2);
    return true;
  };
  auto put = [&](int32_t i, Extended x, Extended y) {
    request.CurveX[static_cast<size_t>(i - 1)] = x;
    request.CurveY[static_cast<size_t>(i - 1)] = y;
  };
  auto store = [&](int32_t i) { put(i, Cache(xKind), Cache(yKind)); };
  // Fixed place i, whatever the solve left (999 after a failure); after Esc
  // the places left are failed points too, never (0, 0).
  auto fixedPoint = [&](int32_t i, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    if (solve(xKind, kind1, value1, kind2, value2))
      store(i);
    else
      put(i, 999, 999);
  };
  auto startKept = [&](int32_t room) {
    NoCurve(request);
    request.CurveX.reserve(static_cast<size_t>(room));
    request.CurveY.reserve(static_cast<size_t>(room));
  };
  // Counted: kept when the solve succeeded; warnings pass when allowed.
  auto keptPoint = [&](bool warningsPass, int32_t wanted, int32_t kind1, Extended value1, int32_t kind2,
                       Extended value2) {
    if (!solve(wanted, kind1, value1, kind2, value2)) return false;
    if (warningsPass ? CalcErrorCode > 0 : CalcErrorCode != 0) return false;
    request.CurveX.push_back(Cache(xKind));
    request.CurveY.push_back(Cache(yKind));
    request.PointCount = static_cast<int32_t>(request.CurveX.size());
    return true;
  };
  auto T = [](Extended kelvin) { return Converted(kT, kelvin); };
  auto P = [](Extended kPa) { return Converted(kP, kPa); };
  // A property of a state, read from the cache after the solve.
  auto property = [&](int32_t read, int32_t wanted, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    solve(wanted, kind1, value1, kind2, value2);
    return Cache(read);
  };

  Extended line = 0;
  if ((part == 3 || part == 4 || part == 6) && !LineValue(request, line)) return NoCurve(request);

  switch (plotKind) {
    // ---- Fluid constants and default values ---------------------------------
    case 1:
      request.IsolineCount = 4;
      Value(request, 1) = MolarMassValue;
      Value(request, 2) = TcUser;
      Value(request, 3) = PcUser;
      Value(request, 4) = Converted(kV, VCrit);
      return;

    case 10:
    case 20:
    case 70:
      request.IsolineCount = 4;
      for (int32_t i = 1; i <= 4; ++i) Value(request, i) = P(SatPressure(Tc - (i - 0.5L) / 4 * (Tc - Tlow), 0));
      return NoCurve(request);

    case 60: {
      request.IsolineCount = 6;
      Value(request, 1) = P(0.9L * Pc);
      Value(request, 6) = P(std::min<Extended>(10, Plow));
      const Extended l1 = std::log(Value(request, 1)), l6 = std::log(Value(request, 6));
      for (int32_t i = 2; i <= 5; ++i) Value(request, i) = std::exp(l1 + (i - 1) / 5.0L * (l6 - l1));
      return NoCurve(request);
    }

    case 30:
    case 40:
      request.IsolineCount = 4;
      for (int32_t i = 1; i <= 4; ++i)
        Value(request, i) = T(SatTemperature(std::exp(lnPc - Value(request, i) * (lnPc - lnPlow)), 0));
      return NoCurve(request);

    case 15: {
      request.IsolineCount = 6;
      const Extended vf = property(kV, kS, kT, T(Tlow), kX, 0);
      const Extended vg = property(kV, kS, kT, T(Tlow), kX, 1);
      Value(request, 6) = vg;
      for (int32_t i = 1; i <= 5; ++i) Value(request, i) = vf * std::pow(vg / vf, i / 6.0L);
      return;
    }

    case 25:
      request.IsolineCount = 4;
      Value(request, 1) = property(kS, kV, kP, P(0.5L * Pc), kX, 0.9L);
      Value(request, 4) = property(kS, kV, kT, TcUser, kP, P(0.5L * Pc));
      RoundEosPlotValues(request.IsolineValues, 4);
      return NoCurve(request);

    case 35: {
      request.IsolineCount = 4;
      Value(request, 1) = property(kS, kV, kP, P(0.95L * Pc), kX, 1);
      const Extended vg = property(kV, kV, kP, P(Plow), kX, 1);
      Value(request, 4) = property(kS, kT, kP, P(Plow), kV, 1.4L * vg);
      RoundEosPlotValues(request.IsolineValues, 4);
      return NoCurve(request);
    }

    case 45: {
      request.IsolineCount = 5;
      Extended Pi[6], h1 = 0, h5 = 0;
      for (int32_t i = 1; i <= 5; ++i) {
        Pi[i] = P(std::exp(lnPc + (i - 0.5L) / 5 * (lnPlow - lnPc)));
        Value(request, i) = property(kS, kH, kP, Pi[i], kX, 1);
        if (i == 1) h1 = Cache(kH);
        if (i == 5) h5 = Cache(kH);
      }
      if (h5 < h1)
        for (int32_t i = 2; i <= 5; ++i) Value(request, i) = property(kS, kT, kP, Pi[i], kH, h1 + (i - 1) / 5.0L * (h5 - h1));
      RoundEosPlotValues(request.IsolineValues, 5);
      return NoCurve(request);
    }

    // ---- Saturation curves ----------------------------------------------------
    case 11:
    case 61: {
      SuppressWarnings = 0;
      startKept(35);
      const Extended Tm = (Tlow + Tc) / 2;
      Extended T30 = 0;
      for (int32_t i = 1; i <= 30; ++i) {
        T30 = plotKind == 11 ? Lin(i - 1) : Tm + i / 35.0L * (Tc - Tm);
        keptPoint(true, kS, kT, T(T30), kX, 0);
      }
      for (Extended f : {0.5L, 0.75L, 0.9L, 0.98L}) keptPoint(true, kS, kT, T(T30 + f * (Tc - T30)), kX, 0);
      keptPoint(true, kS, kT, T(Tc - 1e-6L), kX, 0);
      return;
    }

    case 12:
    case 62:
      StartCurve(request, 34);
      fixedPoint(1, kT, T(Tc - 1e-6L), kX, 0);
      fixedPoint(2, kT, T(Tlow + 0.998L * (Tc - Tlow)), kX, 1);
      fixedPoint(3, kT, T(Tlow + 0.99L * (Tc - Tlow)), kX, 1);
      for (int32_t i = 4; i <= 34; ++i) fixedPoint(i, kT, T(Lin(33 - i)), kX, 1);
      return;

    case 21:
    case 71:
      SuppressWarnings = 0;
      startKept(36);
      for (int32_t i = 1; i <= 30; ++i) keptPoint(true, xKind, kT, T(Lin(i - 1)), kX, 0);
      for (int32_t i = 31; i <= 36; ++i) {
        const Extended r = (36 - i) / 6.0L;
        keptPoint(true, xKind, kT, T(Tc - r * r * (Tc - Lin(29)) - 1e-6L), kX, 0);
      }
      return;

    case 22:
    case 72:
      startKept(36);
      for (int32_t i = 1; i <= 6; ++i)
        keptPoint(true, xKind, kT, T(Tc - (i - 1) / 6.0L * (Tc - Lin(29)) - 1e-6L), kX, i == 1 ? 0 : 1);
      for (int32_t i = 7; i <= 36; ++i) keptPoint(true, xKind, kT, T(Lin(36 - i)), kX, 1);
      return;

    case 31:
    case 41: {
      SuppressWarnings = 0;
      StartCurve(request, 36);
      for (int32_t i = 1; i <= 30; ++i) fixedPoint(i, kP, P(Log(i - 1)), kX, 0);
      const Extended P30 = Log(29);
      for (int32_t i = 31; i <= 36; ++i)
        fixedPoint(i, kP, P(Pc - 1e-6L - (36 - i) * (36 - i) / 16.0L * (Pc - P30)), kX, 0);
      return;
    }

    case 32:
    case 42: {
      StartCurve(request, 36);
      const Extended P30 = Log(29);
      for (int32_t i = 1; i <= 6; ++i)
        fixedPoint(i, kP, P(Pc - 1e-6L - (i - 1) * (i - 1) / 16.0L * (Pc - P30)), kX, i == 1 ? 0 : 1);
      for (int32_t i = 7; i <= 36; ++i) fixedPoint(i, kP, P(Log(36 - i)), kX, 1);
      return;
    }

    // ---- Lines of the first family ----------------------------------------------
    case 13:
    case 63:
    case 73: {
      const Extended p = line;
      if (p <= PcUser && plotKind != 63) {
        StartCurve(request, 30);
        fixedPoint(1, kP, p, kX, 0);
        fixedPoint(2, kP, p, kX, 1);
        const Extended sg = Cache(kS);
        const Extended smax = property(kS, kH, kT, T(Thigh), kP, p);
        for (int32_t i = 3; i <= 30; ++i) {
          if (solve(kT, kP, p, kS, sg + (i - 2) / 28.0L * (smax - sg))) store(i);
        }
        return;
      }
      Extended sleft = 0;
      if (p > PcUser) {
        Extended Tp = Thigh - 0.05L * (Thigh - Tlow);
        if (Tp > Tc) Tp = Tc - 0.35L * (Tc - Tlow);
        sleft = property(kS, kH, kT, T(Tp), kX, 0);
      } else {
        sleft = property(kS, kH, kP, p, kX, 0.2L);
      }
      const Extended smax = property(kS, kH, kT, T(Thigh), kP, p);
      startKept(30);
      for (int32_t i = 1; i <= 30; ++i) keptPoint(false, kT, kP, p, kS, smax + (i - 1) / 29.0L * 1.001L * (sleft - smax));
      return;
    }

    case 23: {
      const Extended p = line;
      const Extended vmax = [&] { return property(kV, kS, kT, T(Thigh), kP, p); }();
      if (p <= PcUser) {
        StartCurve(request, 30);
        fixedPoint(1, kP, p, kX, 0);
        fixedPoint(2, kP, p, kX, 1);
        const Extended vg = Cache(kV);
        for (int32_t i = 3; i <= 30; ++i)
          if (solve(kT, kP, p, kV, vg + (i - 2) / 28.0L * (vmax - vg))) store(i);
        return;
      }
      const Extended vleft = property(kV, kS, kT, T(Tc - 0.05L * (Tc - Tlow)), kX, 0);
      startKept(30);
      for (int32_t i = 1; i <= 30; ++i) keptPoint(false, kT, kP, p, kV, vmax + (i - 1) / 29.0L * 1.001L * (vleft - vmax));
      return;
    }

    case 33:
    case 43: {
      const Extended t = line;
      const Extended Ptop = std::min(10 * Pc, PMax);
      if (t <= TcUser) {
        StartCurve(request, 46);
        const Extended Psat = Internal(kP, property(kP, xKind, kT, t, kX, 0));
        for (int32_t i = 1; i <= 16; ++i)
          fixedPoint(i, kP, P(std::exp(std::log(Ptop) + (i - 1) / 16.0L * (std::log(Psat) - std::log(Ptop)))), kT, t);
        fixedPoint(17, kT, t, kX, 0);
        fixedPoint(18, kT, t, kX, 1);
        Extended Pd = Psat;
        if (plotKind == 33)
          Pd = Internal(kP, Cache(kP));
        else if (TwoPhaseDewPressure != 0)
          Pd = SatPressure(Internal(kT, t), 1);
        for (int32_t i = 19; i <= 46; ++i) {
          const Extended g = i == 19 ? 0.3L / 27 : (i - 19) / 27.0L;
          fixedPoint(i, kP, P(std::exp(std::log(Pd) + g * (lnPlow - std::log(Pd)))), kT, t);
        }
        return;
      }
      if (plotKind == 33) {
        const Extended vlow = property(kV, kS, kX, 1, kP, P(Pc - 10));
        const Extended vhigh = property(kV, kS, kX, 1, kP, P(Plow));
        startKept(46);
        for (int32_t i = 1; i <= 46; ++i)
          keptPoint(false, kS, kT, t, kV, std::exp(std::log(vhigh) + (46 - i) / 45.0L * (std::log(vlow) - std::log(vhigh))));
      } else {
        startKept(48);
        for (int32_t i = 1; i <= 48; ++i)
          keptPoint(false, kS, kT, t, kP, P(std::exp(std::log(Ptop) + i / 48.0L * (lnPlow - std::log(Ptop)))));
      }
      return;
    }

    // ---- Lines of constant quality ------------------------------------------------
    case 14:
    case 24:
      startKept(31);
      for (int32_t j = 0; j <= 30; ++j) keptPoint(false, xKind, kT, T(Thigh + j / 30.0L * (Tlow - Thigh)), kX, line);
      return;

    case 64:
    case 74:
    case 34:
    case 44: {
      startKept(31);
      const Extended Ptop = diagram == 6 || diagram == 7 ? 0.9L * Pc : Plow + 0.9L * (Pc - Plow);
      const int32_t wanted = diagram == 6 ? kS : diagram == 7 ? kT : xKind;
      for (int32_t j = 0; j <= 30; ++j)
        keptPoint(false, wanted, kP, P(std::exp(std::log(Ptop) + j / 30.0L * (lnPlow - std::log(Ptop)))), kX, line);
      return;
    }

    // ---- Lines of the second family ------------------------------------------------
    case 16: {
      SuppressWarnings = 0;
      startKept(36);
      const Extended v = line;
      solve(kS, kX, 1, kV, v);
      if (CalcErrorCode == 0) {
        const Extended Tv = Internal(kT, Cache(kT));
        for (int32_t i = 1; i <= 17; ++i) keptPoint(false, kS, kT, T(Thigh + (i - 1) / 17.0L * (Tv - Thigh)), kV, v);
        keptPoint(false, kS, kX, 1, kV, v);
        for (int32_t i = 1; i <= 18; ++i) keptPoint(false, kS, kT, T(Tv + i / 18.0L * (Tlow - Tv)), kV, v);
      } else {
        for (int32_t i = 1; i <= 36; ++i) keptPoint(false, kS, kT, T(Thigh + i / 36.0L * (Tlow - Thigh)), kV, v);
      }
      return;
    }

    case 26:
    case 36:
    case 46:
    case 76: {
      startKept(32);
      const Extended Ptop = 4 * Pc, ThighUser = T(Thigh);
      for (int32_t j = 0; j <= 30; ++j) {
        if (!keptPoint(false, xKind, kP, P(std::exp(std::log(Ptop) + j / 30.0L * (lnPlow - std::log(Ptop)))), kS, line))
          continue;
        if (Cache(kT) > ThighUser) {  // above the plot's range: left out
          request.CurveX.pop_back();
          request.CurveY.pop_back();
          request.PointCount = static_cast<int32_t>(request.CurveX.size());
        }
      }
      return;
    }

    default:
      return;
  }
}

}  // namespace voq
