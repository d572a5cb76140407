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
#include "properties/martin_hou_plot_lines.h"
#include "properties/martin_hou_solver.h"
#include "properties/martin_hou_substance.h"
#include "properties/plot_lines_support.h"
#include "properties/property_units.h"

namespace voq {

namespace {

using namespace plot_lines;

constexpr Extended kFailedPoint = 999;

Extended Vector(int32_t kind) { return PropertyStateVector[static_cast<size_t>(kind)]; }

// Rounds s1 to one decimal and steps up by span/count rounded to one
// decimal (two when one gives no step): line values a reader can name.
void RoundAndStep(TPlotLinesRequest& request, int32_t count) {
  Value(request, 1) = RoundToMultiple(Value(request, 1), 10);
  Extended step = RoundToMultiple((Value(request, count) - Value(request, 1)) / 4, 10);
  if (step == 0) step = RoundToMultiple((Value(request, count) - Value(request, 1)) / 4, 100);
  for (int32_t i = 1; i < count; ++i) Value(request, i + 1) = Value(request, i) + step;
}

}  // namespace

void DefaultMartinHouPlotState(TMartinHouSubstance& object, int32_t outputKind, int32_t kind1, int32_t kind2,
                               Extended value1, Extended value2) {
  object.MakeCurrent();
  SolveMartinHouState(object.SubstanceCode, false, object.IsBlend != 0, object.MolarMassValue, object.PlotPHigh, 2,
                      outputKind, kind1, kind2, value1, value2);
}

void ResetMartinHouPlotState() { MartinHouPlotState = DefaultMartinHouPlotState; }

void TMartinHouSubstance::PlotLines(int32_t plotKind, TPlotLinesRequest& request) {
  const int32_t diagram = plotKind / 10, part = plotKind % 10;
  const bool known = plotKind == 1 || (plotKind >= 10 && plotKind <= 64 && diagram != 5 && part <= 6 &&
                                       !(diagram == 6 && (part == 5 || part == 6)));
  if (!known || Coefficients == nullptr) return;
  MakeCurrent();
  const MartinHouCoefRecord& c = *Coefficients;
  const Extended Tc = c[kMhTc], Pc = c[kMhPc], vc = c[kMhVc], R = c[kMhR];
  const Extended M = MolarMassValue;
  const bool blend = IsBlend != 0;
  auto set = [](Extended limit) { return std::fabs(limit - -999) > 1; };
  const Extended Tlow = set(PlotTLow) ? PlotTLow : std::min<Extended>(420, 0.65L * Tc);
  const Extended Thigh = set(PlotTHigh) ? PlotTHigh : 1.25L * Tc;
  const Extended Plow = PlotPLow > 0 ? PlotPLow : std::min<Extended>(MartinHouSatPressure(Tlow), 14.7L);
  const Extended Phigh = PlotPHigh > 0 ? PlotPHigh : 2.5L * Pc;
  const Extended lnPlow = std::log(Plow), lnPc = std::log(Pc);
  if (plotKind != 1) UnitConversionEnabled = true;

  // English units to the document's.
  auto user = [M](int32_t kind, Extended value) {
    ConvertPropertyResult(kind, value, M);
    return value;
  };
  const Extended PcUser = user(kP, Pc), vcUser = user(kV, vc), TcUser = user(kT, Tc);
  auto Lin = [&](Extended i, Extended n) { return Tlow + i / n * (Tc - Tlow); };
  auto Log = [&](Extended i, Extended n) { return i == n ? 0.998L * Pc : Plow * std::pow(Pc / Plow, i / n); };

  // One state in the document's units; the error code is the solver's own.
  auto solve = [&](int32_t outputKind, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    CalcErrorCode = 0;
    MartinHouPlotState(*this, outputKind, kind1, kind2, value1, value2);
    return CalcErrorCode <= 0;
  };
  int32_t xKind = kS, yKind = kT;
  switch (diagram) {
    case 2: xKind = kV; break;
    case 3: xKind = kV; yKind = kP; break;
    case 4: xKind = kH; yKind = kP; break;
    case 6: yKind = kH; break;
    default: break;
  }
  auto put = [&](int32_t i, Extended x, Extended y) {
    request.CurveX[static_cast<size_t>(i - 1)] = x;
    request.CurveY[static_cast<size_t>(i - 1)] = y;
  };
  // Fixed place i: whatever the last state left.
  auto store = [&](int32_t i) { put(i, Vector(xKind), Vector(yKind)); };
  // Counted: only a state that solved joins the line.
  auto startKept = [&](int32_t room) {
    NoCurve(request);
    request.CurveX.reserve(static_cast<size_t>(room));
    request.CurveY.reserve(static_cast<size_t>(room));
  };
  auto keep = [&](bool ok) {
    if (!ok) return;
    request.CurveX.push_back(Vector(xKind));
    request.CurveY.push_back(Vector(yKind));
    request.PointCount = static_cast<int32_t>(request.CurveX.size());
  };
  // A saturation point at T (R) and quality x, tried again 1 unit lower
  // while it fails. The attempts end below absolute zero, after a bounded
  // count or on Esc; the point is then kept as failed.
  auto satByT = [&](Extended& x, Extended& y, int32_t xk, int32_t yk, Extended T, Extended quality) {
    Extended t = user(kT, T);
    const Extended zero = user(kT, 0);
    for (int32_t attempt = 0; attempt < kMartinHouSaturationAttempts && t > zero; ++attempt) {
      CheckUserAbort();
      if (AbortRequested) break;
      MessageHelpContext = 0;
      if (solve(kH, kT, t, kX, quality)) {
        x = Vector(xk);
        y = Vector(yk);
        return true;
      }
      t -= 1;
    }
    x = y = kFailedPoint;
    return false;
  };
  // The same at P (psia), 5 units lower on each failure; Y is the pressure.
  auto satByP = [&](Extended& x, Extended& y, int32_t xk, Extended P, Extended quality) {
    Extended p = user(kP, P);
    for (int32_t attempt = 0; attempt < kMartinHouSaturationAttempts && p > 0; ++attempt) {
      CheckUserAbort();
      if (AbortRequested) break;
      MessageHelpContext = 0;
      if (solve(xk, kP, p, kX, quality)) {
        x = Vector(xk);
        y = Vector(kP);
        return true;
      }
      p -= 5;
    }
    x = y = kFailedPoint;
    return false;
  };
  auto satByTAt = [&](int32_t i, Extended T, Extended quality) {
    satByT(request.CurveX[static_cast<size_t>(i - 1)], request.CurveY[static_cast<size_t>(i - 1)], xKind, yKind, T,
           quality);
  };
  auto satByPAt = [&](int32_t i, Extended P, Extended quality) {
    satByP(request.CurveX[static_cast<size_t>(i - 1)], request.CurveY[static_cast<size_t>(i - 1)], xKind, P, quality);
  };
  // Entropy of a state, or the failure value.
  auto entropy = [&](int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    solve(kS, kind1, value1, kind2, value2);
    return Vector(kS);
  };
  auto finish = [&]() {
    if (CalcErrorCode < 0) {
      CalcErrorCode = 0;
      MessageHelpContext = 0;
    }
  };

  Extended line = 0;
  if ((part == 3 || part == 4 || part == 6) && !LineValue(request, line)) return NoCurve(request);

  switch (plotKind) {
    // ---- Fluid constants and default values --------------------------------
    case 1:
      request.IsolineCount = 4;
      Value(request, 1) = MolarMassValue;
      Value(request, 2) = TcUser;
      Value(request, 3) = PcUser;
      Value(request, 4) = Pc * vc / (R * Tc);
      return;

    case 10:
    case 20:
      request.IsolineCount = 4;
      for (int32_t i = 1; i <= 4; ++i) Value(request, i) = user(kP, MartinHouSatPressure(Tc - i * (Tc - Tlow) / 4));
      NoCurve(request);
      return finish();

    case 15: {
      SuppressWarnings = 0;
      request.IsolineCount = 6;
      solve(kS, kT, user(kT, Tlow), kX, 0.01L);
      const Extended vlow = Vector(kV);
      solve(kS, kT, user(kT, Tlow), kX, 1);
      const Extended vsat = Vector(kV);
      for (int32_t i = 1; i <= 5; ++i) Value(request, i) = vlow * std::pow(vsat / vlow, Extended(i) / 6);
      Value(request, 6) = vsat;
      return finish();
    }

    case 30:
    case 40:
      request.IsolineCount = 4;
      for (int32_t i = 1; i <= 4; ++i) {
        const Extended P = std::exp(lnPc - Value(request, i) * (lnPc - lnPlow));
        Value(request, i) = user(kT, std::fabs(P - Pc) < 1 ? Tc : MartinHouSatTemperature(P));
      }
      NoCurve(request);
      return finish();

    case 25:
      request.IsolineCount = 4;
      Value(request, 1) = entropy(kP, user(kP, 0.5L * Pc), kX, 0.9L);
      Value(request, 4) = entropy(kT, TcUser, kP, user(kP, 0.5L * Pc));
      RoundAndStep(request, 4);
      NoCurve(request);
      return finish();

    case 35: {
      request.IsolineCount = 4;
      Value(request, 1) = entropy(kP, user(kP, 0.9L * Pc), kX, 1);
      solve(kS, kP, user(kP, Plow), kX, 1);
      const Extended vg = Vector(kV);
      Value(request, 4) = entropy(kP, user(kP, Plow), kV, 1.2L * vg);
      RoundAndStep(request, 4);
      NoCurve(request);
      return finish();
    }

    case 45: {
      request.IsolineCount = 5;
      Extended P[6], h1 = 0, h5 = 0;
      for (int32_t i = 1; i <= 5; ++i) {
        P[i] = user(kP, std::exp(lnPc + (i - 0.5L) / 5 * (lnPlow - lnPc)));
        solve(kH, kP, P[i], kX, 1);
        Value(request, i) = Vector(kS);
        if (i == 1) h1 = Vector(kH);
        if (i == 5) h5 = Vector(kH);
      }
      if (h5 < h1)
        for (int32_t i = 2; i <= 5; ++i) Value(request, i) = entropy(kP, P[i], kH, h1 + (i - 1) * (h1 - h5) / 5);
      RoundAndStep(request, 5);
      NoCurve(request);
      return finish();
    }

    case 60: {
      request.IsolineCount = 6;
      Value(request, 1) = user(kP, 0.9L * Pc);
      Value(request, 6) = user(kP, std::min<Extended>(1, MartinHouSatPressure(Tlow)));
      const Extended l1 = std::log(Value(request, 1)), l6 = std::log(Value(request, 6));
      for (int32_t i = 2; i <= 5; ++i) Value(request, i) = std::exp(l1 + (i - 1) / 5.0L * (l6 - l1));
      NoCurve(request);
      return finish();
    }

    // ---- Saturation curves ----------------------------------------------------
    case 11:
    case 61: {
      StartCurve(request, 35);
      const Extended Tm = (Tlow + Tc) / 2;
      for (int32_t i = 1; i <= 32; ++i) satByTAt(i, plotKind == 11 ? Lin(i - 1, 32) : Tm + i / 35.0L * (Tc - Tm), 0);
      satByTAt(33, Tlow + 0.96L * (Tc - Tlow), 0);
      satByTAt(34, Tlow + 0.98L * (Tc - Tlow), 0);
      satByTAt(35, Tc - (blend ? 1 : 0.001L), 0);
      return finish();
    }

    case 12:
    case 62: {
      StartCurve(request, 35);
      const Extended T1 = Tc - (blend ? 1 : 0.0001L);
      satByTAt(1, T1, 0);
      if (plotKind == 12) {
        satByTAt(2, T1 + 0.25L * (Lin(31, 32) - T1), 1);
        satByTAt(3, T1 + 0.5L * (Lin(31, 32) - T1), 1);
      } else {
        satByTAt(2, T1, 1);
        satByTAt(3, T1 - 0.001L, 1);
      }
      for (int32_t i = 1; i <= 32; ++i) satByTAt(i + 3, Lin(32 - i, 32), 1);
      return finish();
    }

    case 21:
      StartCurve(request, 34);
      for (int32_t i = 1; i <= 32; ++i) satByTAt(i, Lin(i - 1, 32), 0);
      satByTAt(33, 0.99L * Tc, 0);
      put(34, vcUser, TcUser);
      return finish();

    case 22: {
      StartCurve(request, 34);
      put(1, vcUser, TcUser);
      solve(kS, kT, user(kT, Lin(31, 32)), kX, 1);
      const Extended vmid = (vcUser + Vector(kV)) / 2;
      solve(kT, kX, 1, kV, vmid);
      put(2, Vector(kV), std::min(Vector(kT), TcUser));
      for (int32_t i = 1; i <= 32; ++i) satByTAt(i + 2, Lin(32 - i, 32), 1);
      return finish();
    }

    case 31:
    case 41:
      StartCurve(request, 34);
      for (int32_t i = 1; i <= 32; ++i) satByPAt(i, Log(i - 1, 32), 0);
      satByPAt(33, 0.985L * Pc, 0);
      if (plotKind == 31) {
        put(34, vcUser, PcUser);
      } else {
        satByPAt(34, 0.995L * Pc, 1);
        Value(request, 10) = request.CurveX[33];
      }
      return finish();

    case 32:
    case 42: {
      startKept(35);
      const Extended X1 = plotKind == 32 ? vcUser : Value(request, 10);
      request.CurveX.push_back(X1);
      request.CurveY.push_back(PcUser);
      Extended X2 = 0, P2user = 0;
      satByP(X2, P2user, xKind, Log(31, 32), 1);
      const Extended P2 = Log(31, 32);
      for (int32_t k = 1; k <= 2; ++k) {
        const Extended Xm = X1 + k * (X2 - X1) / 3;
        if (plotKind == 32) {
          if (solve(kP, kV, Xm, kX, 1)) {
            request.CurveX.push_back(Vector(kV));
            request.CurveY.push_back(std::min(Vector(kP), PcUser));
          }
        } else {
          Extended P = 0.9999L * Pc;
          bool ok = false;
          do {
            P -= 0.1L * (Pc - P2);
            ok = solve(kH, kP, user(kP, P), kX, 1);
          } while (!(Vector(kH) > Xm) && P > P2);
          if (ok) {
            request.CurveX.push_back(Vector(kH));
            request.CurveY.push_back(Vector(kP));
          }
        }
      }
      for (int32_t i = 1; i <= 32; ++i) {
        Extended x = 0, y = 0;
        satByP(x, y, xKind, Log(32 - i, 32), 1);
        request.CurveX.push_back(x);
        request.CurveY.push_back(y);
      }
      request.PointCount = static_cast<int32_t>(request.CurveX.size());
      return finish();
    }

    // ---- Lines of the first family ----------------------------------------------
    case 13:
    case 63: {
      const Extended P = line;
      if (plotKind == 13 && P < PcUser) {
        StartCurve(request, 32);
        solve(kS, kP, P, kX, 0);
        store(1);
        solve(kS, kP, P, kX, 1);
        store(2);
        const Extended sg = Vector(kS);
        const Extended smax = std::max(entropy(kT, user(kT, Tc + 0.3L * (Tc - Tlow)), kP, user(kP, 0.9L * Pc)),
                                       entropy(kT, user(kT, Tlow), kX, 1));
        for (int32_t i = 3; i <= 32; ++i) {
          solve(kT, kP, P, kS, sg + (i - 2) / 30.0L * (smax - sg));
          store(i);
        }
        return finish();
      }
      const bool above = P >= PcUser;
      const Extended x0 = plotKind == 63 && above ? 0.2L : 1;
      Extended sleft = 0, y = 0;
      bool leftFound = false;
      if (plotKind == 63 && above) {
        leftFound = solve(kT, kP, P, kX, x0);
        sleft = Vector(kS);
      }
      // A pressure at or above Pc has no two-phase state: the left end is
      // then the saturated vapour next to the critical point, as for 13.
      if (!leftFound) satByT(sleft, y, kS, kT, Tc - 0.0001L, 1);
      Extended slow = 0;
      satByT(slow, y, kS, kT, Tlow, x0);
      const Extended smax = std::max(slow, entropy(kT, user(kT, Tc + 0.25L * (Tc - Tlow)), kP, P));
      startKept(32);
      for (int32_t i = 1; i <= 32; ++i)
        keep(solve(plotKind == 13 ? kT : kH, kP, P, kS, smax + (i - 1) / 32.0L * (sleft - smax)));
      return finish();
    }

    case 23: {
      const Extended P = line;
      const Extended Ttop = Tc + 0.25L * (Tc - Tlow);
      if (P < PcUser) {
        StartCurve(request, 32);
        solve(kV, kP, P, kX, 0);
        store(1);
        solve(kV, kP, P, kX, 1);
        store(2);
        const Extended Tg = Vector(kT), TtopUser = user(kT, Ttop);
        for (int32_t i = 3; i <= 32; ++i) {
          solve(kV, kT, Tg + (i - 2) / 30.0L * (TtopUser - Tg), kP, P);
          store(i);
        }
        return finish();
      }
      startKept(32);
      for (int32_t i = 1; i <= 32; ++i)
        keep(solve(kV, kT, user(kT, Tc + 5 + (32 - i) / 31.0L * (Ttop - Tc)), kP, P));
      return finish();
    }

    case 33:
    case 43: {
      const Extended T = line;
      const Extended PlowUser = user(kP, Plow), PhighUser = user(kP, Phigh);
      if (T <= TcUser) {
        StartCurve(request, 40);
        solve(xKind, kT, T, kX, 0);
        const Extended Psat = Vector(kP);
        for (int32_t i = 1; i <= 16; ++i) {
          solve(xKind, kT, T, kP, std::exp(std::log(PhighUser) + (i - 1) / 16.0L * (std::log(Psat) - std::log(PhighUser))));
          store(i);
        }
        solve(xKind, kT, T, kX, 0);
        store(17);
        solve(xKind, kT, T, kX, 1);
        store(18);
        const Extended Ps = blend ? Vector(kP) : Psat;
        for (int32_t i = 19; i <= 40; ++i) {
          const Extended f = i == 19 ? 0.3L : Extended(i - 19);
          solve(xKind, kT, T, kP, std::exp(std::log(Ps) + f / 21 * (std::log(PlowUser) - std::log(Ps))));
          store(i);
        }
        return finish();
      }
      if (plotKind == 33) {
        Extended X1 = 0, X2 = 0, y = 0;
        satByP(X1, y, kV, Pc - 1, 1);
        satByP(X2, y, kV, Plow, 1);
        startKept(40);
        for (int32_t i = 1; i <= 40; ++i) keep(solve(kP, kT, T, kV, X2 * std::pow(X1 / X2, (40 - i) / 39.0L)));
      } else {
        startKept(40);
        for (int32_t i = 1; i <= 40; ++i)
          keep(solve(kH, kT, T, kP, user(kP, Plow * std::pow(Pc / Plow, 1.2L * (40 - i) / 39))));
      }
      return finish();
    }

    // ---- Lines of constant quality ------------------------------------------------
    case 14:
    case 24: {
      startKept(33);
      const Extended T0 = 0.95L * Tc;
      for (int32_t j = 0; j <= 32; ++j) keep(solve(diagram == 1 ? kH : kS, kT, user(kT, T0 + j / 32.0L * (Tlow - T0)), kX, line));
      return finish();
    }

    case 34:
    case 44: {
      startKept(42);
      const Extended Ptop = Plow + 0.9L * (Pc - Plow);
      for (int32_t i = 0; i <= 41; ++i)
        keep(solve(diagram == 3 ? kV : kH, kP, user(kP, std::exp(std::log(Ptop) + i / 41.0L * (lnPlow - std::log(Ptop)))),
                   kX, line));
      return finish();
    }

    case 64: {
      startKept(33);
      const Extended Ptop = 0.9L * Pc, Pbottom = std::min<Extended>(1, MartinHouSatPressure(Tlow));
      for (int32_t i = 0; i <= 32; ++i)
        keep(solve(kH, kP, user(kP, std::exp(std::log(Ptop) + i / 32.0L * (std::log(Pbottom) - std::log(Ptop)))), kX,
                   line));
      return finish();
    }

    // ---- Lines of the second family ------------------------------------------------
    case 16: {
      SuppressWarnings = 0;
      startKept(32);
      const Extended v = line;
      if (solve(kS, kX, 1, kV, v)) {
        const Extended Tv = Vector(kT), ThighUser = user(kT, Thigh), TlowUser = user(kT, Tlow);
        for (int32_t i = 1; i <= 16; ++i) keep(solve(kS, kT, ThighUser + (i - 1) / 15.0L * (Tv - ThighUser), kV, v));
        for (int32_t i = 1; i <= 16; ++i) keep(solve(kS, kT, Tv + i / 16.0L * (TlowUser - Tv), kV, v));
      } else {
        const Extended T1 = 1.25L * Tc;
        for (int32_t i = 1; i <= 32; ++i) keep(solve(kS, kT, user(kT, T1 + i / 32.0L * (Tlow - T1)), kV, v));
      }
      return finish();
    }

    case 26:
    case 36:
    case 46: {
      startKept(42);
      for (int32_t i = 0; i <= 41; ++i)
        keep(solve(diagram == 4 ? kH : kV, kP, user(kP, std::exp(std::log(Phigh) + i / 41.0L * (lnPlow - std::log(Phigh)))),
                   kS, line));
      return finish();
    }

    default:
      return;
  }
}

}  // namespace voq
