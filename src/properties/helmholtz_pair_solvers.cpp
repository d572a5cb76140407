// Pair solvers of the high-accuracy fluids: from two state arguments (in
// internal units, per unit mass, reference offsets applied) to the full
// working state T, P, v, u, h, s and x.
#include <array>
#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "properties/helmholtz_pair_internal.h"
#include "properties/helmholtz_state.h"
#include "properties/pair_verification.h"

namespace voq {

using namespace eos_pairs;

namespace {

constexpr int32_t kDensityIterations = kIterationLimit;

// The accuracy of a saturated state's values at T, as a fraction of their
// size (energies and entropies measured against R TCrit and R): the
// solvers' 1e-7, and near the top of the two-phase range, where the
// coexisting densities are the equation's phase equilibrium, what that
// leaves them. The equilibrium meets equal pressure and Gibbs energy to
// about 1e-12 (its miss, the rounding of the equation's sums), and the
// densities move by the miss over the slope of the difference, which falls
// with the width of the loop as 1 - T/top (top: the equation's own
// critical temperature, or TCrit above it where the two phases reach TCrit,
// as the equilibrium has it): measured, the values' noise from one
// temperature to the next, 1e-12 TCrit apart, stays under 1.4e-12/(1 -
// T/top) for every fluid (methanol's the most, 3e-5 of them at 1e-6 below
// TCrit, 5e-8 below its top). Ten times 1e-12/(1 - T/top) is the accuracy;
// a step in the saturated states, which would leave a bracket closed
// across it with a residual of the step's size, lies beyond it.
Extended SaturatedValueAccuracy(TGeneralEosSubstance& o, Extended T) {
  constexpr Extended kSolvers = 1e-7L, kEquilibriumMiss = 1e-12L;
  if (!SaturatedDensitiesFromEquilibrium(o, T)) return kSolvers;
  const Extended critical = EquationCriticalPoint(o).T;
  const Extended top = HasTwoPhasesUpToTCrit(o) ? std::fmax(critical, o.TCrit) : critical;
  const Extended below = 1 - T / top;
  return below > 0 ? std::fmax(kSolvers, 10 * kEquilibriumMiss / below) : kSolvers;
}

// The mixture value of one quality is not monotone in T: at x = 0.98 the
// enthalpy of nitrogen rises to a maximum near 105 K and falls again
// towards the critical point, so that 77.06 K and 120 K have the same h; a
// low-quality volume and the entropy near the triple point have a minimum
// likewise. A search from one start finds one root or none (at 125 K and x
// = 0.98 the only root lay beyond its reach). The scan brackets every
// root between TMin and TCrit on a grid that closes in on TCrit, where the
// value changes fastest, refines each bracket, and keeps the root nearest
// 0.7 TCrit, where the secant search starts: the same state as before
// wherever that search converged, and one fixed answer where two states
// share the value. The value is monotone between its extremes: one the
// grid shows splits its stretch in two brackets, and the saturated states'
// end below TCrit, where a fluid has one, closes the last. scale: the size
// the value's accuracy is measured against (SaturatedValueAccuracy).
// Returns false when no bracket was found.
template <typename Residual>
bool QualityPairRootByScan(TGeneralEosSubstance& o, Residual& residual, Extended tolerance, Extended scale,
                           Extended& root, Extended& rootResidual) {
  constexpr int32_t kScanPoints = 48;
  const Extended tc = o.TCrit;
  const Extended lo = o.TMin > 0 && o.TMin < tc ? o.TMin : 0.3L * tc;
  const Extended preferred = 0.7L * tc;
  const int32_t savedError = CoreState.CalcErrorCode;
  // r at T, or false when the saturated states of T raised an error.
  auto sample = [&](Extended T, Extended& r) {
    CoreState.CalcErrorCode = 0;
    r = residual(T);
    const bool ok = !ErrorPending() && std::isfinite(r);
    CoreState.CalcErrorCode = 0;
    return ok;
  };
  // Regula falsi with the Illinois halving inside a bracket, to the
  // tolerance or a width of 1e-13 TCrit after the update; the last
  // temperature tried is the root. sample clears the error it meets: it is
  // raised again here so that the search stops there.
  auto f = [&](Extended at) {
    Extended value = 0;
    if (!sample(at, value)) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
    return value;
  };
  // The edge of the saturated states between `ok`, with states and r there,
  // and `fail`, without, by bisection to 1e-9 TCrit: the last point with
  // states, which is `ok` itself where the two lie closer already.
  auto edgeOfStates = [&](Extended& ok, Extended& rOk, Extended fail) {
    for (int32_t n = 0; n < 40 && std::fabs(fail - ok) > 1e-9L * tc; ++n) {
      const Extended mid = (ok + fail) / 2;
      Extended rMid = 0;
      if (sample(mid, rMid)) {
        ok = mid;
        rOk = rMid;
      } else {
        fail = mid;
      }
    }
  };
  bool found = false;
  // A closed bracket's root, kept where it is accepted and lies nearer 0.7
  // TCrit than the one found. False where the search met a temperature
  // without saturated states at `gap`.
  auto closeOnce = [&](Extended a, Extended fa, Extended b, Extended fb, Extended& gap) {
    TIllinoisLimits limits;
    limits.MaxSteps = 200;
    limits.RelativeWidth = 1e-13L;
    limits.WidthScale = tc;
    limits.ResidualTolerance = tolerance;
    limits.KeepInside = true;
    limits.Stop = TIllinoisStop::LastPointAfterUpdate;
    const TIllinoisRoot closed = IllinoisRoot(f, a, fa, b, fb, limits);
    const bool withoutStates = closed.Failed && CoreState.CalcErrorCode == kMsgPropertyNoConvergence;
    CoreState.CalcErrorCode = 0;
    const Extended t = closed.X, ft = closed.FX;
    gap = t;
    // Near TCrit the value changes by hundreds of kJ/kg per kelvin and the
    // saturated states carry the noise of their equilibrium solve: a
    // bracket closed to 1e-13 TCrit leaves a residual far above the
    // tolerance there (nitrogen's h at 126.1 K and x = 0.3), though T is
    // resolved to its last digits. Such a root stands, while its residual
    // is within the accuracy of the saturated values at its temperature (a
    // step in the saturated states would leave a larger one).
    const bool accepted = std::fabs(ft) < tolerance ||
                          (!closed.Failed && !closed.StepsRanOut &&
                           std::fabs(ft) <= scale * SaturatedValueAccuracy(o, t));
    if (accepted && (!found || std::fabs(t - preferred) < std::fabs(root - preferred))) {
      root = t;
      rootResidual = ft;
      found = true;
    }
    return !withoutStates;
  };
  // A bracket may hold a stretch without saturated states (xenon's at
  // 0.99240 TCrit, 3e-6 TCrit wide): where the search meets one, its edges
  // found by bisection split the bracket, and each part whose ends differ
  // in sign is closed in turn.
  auto close = [&](Extended a, Extended fa, Extended b, Extended fb) {
    Extended gap = 0;
    if (closeOnce(a, fa, b, fb, gap)) return;
    Extended left = a, rLeft = fa, right = b, rRight = fb;
    edgeOfStates(left, rLeft, gap);
    edgeOfStates(right, rRight, gap);
    for (const auto& [from, rFrom, to, rTo] :
         {std::array<Extended, 4>{a, fa, left, rLeft}, std::array<Extended, 4>{right, rRight, b, fb}}) {
      if (from != to && (rTo == 0 || (rTo > 0) != (rFrom > 0))) closeOnce(from, rFrom, to, rTo, gap);
    }
  };
  // Where three points of the grid in a row have one sign and the middle
  // one lies beyond both, the value has an extreme between the outer two,
  // and two roots may lie on its sides with no change of sign on the grid
  // (carbon dioxide's v at x = 0.43 has a maximum 0.03 K below TCrit):
  // a golden-section search closes in on the extreme and stops at the first
  // point of the other sign, which splits the stretch into two brackets.
  auto splitAtExtreme = [&](Extended a, Extended fa, Extended m, Extended fm, Extended b, Extended fb) {
    constexpr Extended kGolden = 0.381966011250105151795L;
    Extended lower = a, upper = b, x1 = m, f1 = fm;
    for (int32_t n = 0; n < 80 && upper - lower > 1e-10L * tc; ++n) {
      // The trial point in the larger part of [lower, upper], away from x1.
      const bool right = upper - x1 > x1 - lower;
      const Extended x2 = right ? x1 + kGolden * (upper - x1) : x1 - kGolden * (x1 - lower);
      Extended f2 = 0;
      if (!sample(x2, f2)) return;
      if ((f2 > 0) != (fm > 0) || f2 == 0) {
        close(a, fa, x2, f2);
        close(x2, f2, b, fb);
        return;
      }
      // |r| is least at the extreme: keep the point nearer zero as x1.
      if (std::fabs(f2) < std::fabs(f1)) {
        if (right) {
          lower = x1;
        } else {
          upper = x1;
        }
        x1 = x2;
        f1 = f2;
      } else if (right) {
        upper = x2;
      } else {
        lower = x2;
      }
    }
  };
  // The grid's last point is no middle one: where the value turns between
  // the last two points and |r| is still falling at the last, no three
  // points show the extreme (isobutane's v at x = 0.47 has a minimum 1e-4
  // below TCrit, between the grid's points 3e-4 and 1e-6 below it, and two
  // roots on its sides). Where |r| falls towards the end, the golden
  // section searches the last stretch from its golden point: it closes in
  // on the end itself where the value is monotone there.
  auto splitAtEnd = [&](Extended a, Extended fa, Extended b, Extended fb) {
    constexpr Extended kGoldenRatio = 0.618033988749894848205L;
    const Extended m = a + kGoldenRatio * (b - a);
    Extended fm = 0;
    if (!sample(m, fm)) return;
    if ((fm > 0) != (fa > 0) || fm == 0) {
      close(a, fa, m, fm);
      close(m, fm, b, fb);
      return;
    }
    splitAtExtreme(a, fa, m, fm, b, fb);
  };
  auto fallsToEnd = [](Extended fm, Extended fb) {
    return fm != 0 && fb != 0 && (fm > 0) == (fb > 0) && std::fabs(fb) < std::fabs(fm);
  };
  // The stretches that need more than a closed bracket: an extreme's (a, m,
  // b), the last one before the saturated states end (a, m the last two
  // points, b the first without saturated states), and the grid's last
  // (m, b its last two points) where |r| falls towards it. They are
  // searched after the grid, and only where a root there could lie nearer
  // 0.7 TCrit than the one found: they cost far more than a bracket (a
  // temperature without saturated states takes some fifty times one with
  // them).
  struct TStretch {
    Extended a = 0, fa = 0, m = 0, fm = 0, b = 0, fb = 0;
    bool beforeEnd = false, haveA = false, atEnd = false;
  };
  std::array<TStretch, kScanPoints + 1> stretches{};
  size_t stretchCount = 0;
  auto mayHoldBetterRoot = [&](Extended from, Extended to) {
    const Extended nearest = preferred < from ? from : preferred > to ? to : preferred;
    return !found || std::fabs(nearest - preferred) < std::fabs(root - preferred);
  };
  auto isExtreme = [](Extended fa, Extended fm, Extended fb) {
    return fm != 0 && fb != 0 && (fa > 0) == (fm > 0) && std::fabs(fm) < std::fabs(fa) && std::fabs(fm) < std::fabs(fb);
  };
  Extended tPrev = 0, rPrev = 0, tBefore = 0, rBefore = 0;
  int32_t run = 0;  // points in a row sampled without an error
  for (int32_t k = kScanPoints; k >= 0; --k) {
    const Extended share = static_cast<Extended>(k) / kScanPoints;
    const Extended T = k == 0 ? tc * (1 - 1e-6L) : tc - (tc - lo) * share * share;
    Extended r = 0;
    if (!sample(T, r)) {
      if (run > 0) stretches[stretchCount++] = TStretch{tBefore, rBefore, tPrev, rPrev, T, 0, true, run >= 2};
      run = 0;
      continue;
    }
    if (run >= 1 && (r == 0 || (r > 0) != (rPrev > 0))) {
      close(tPrev, rPrev, T, r);
    } else if (run >= 2 && isExtreme(rBefore, rPrev, r)) {
      stretches[stretchCount++] = TStretch{tBefore, rBefore, tPrev, rPrev, T, r, false, true};
    }
    tBefore = tPrev;
    rBefore = rPrev;
    tPrev = T;
    rPrev = r;
    ++run;
  }
  if (run >= 2 && fallsToEnd(rBefore, rPrev)) {
    stretches[stretchCount++] = TStretch{0, 0, tBefore, rBefore, tPrev, rPrev, false, false, true};
  }
  for (size_t i = 0; i < stretchCount; ++i) {
    const TStretch& z = stretches[i];
    if (!mayHoldBetterRoot(z.haveA ? z.a : z.m, z.b)) continue;
    if (z.atEnd) {
      splitAtEnd(z.m, z.fm, z.b, z.fb);
      continue;
    }
    if (!z.beforeEnd) {
      splitAtExtreme(z.a, z.fa, z.m, z.fm, z.b, z.fb);
      continue;
    }
    // The saturated states end between m and b (xenon's 0.13 K below
    // TCrit, hydrogen's at its equation's critical point): the end, found
    // by bisection to 1e-9 TCrit, is one more point of the grid, so that a
    // root on the stretch before it is bracketed too.
    Extended end = z.m, rEnd = z.fm;
    edgeOfStates(end, rEnd, z.b);
    if (end == z.m) continue;
    if (rEnd == 0 || (rEnd > 0) != (z.fm > 0)) {
      close(z.m, z.fm, end, rEnd);
    } else if (z.haveA && isExtreme(z.fa, z.fm, rEnd)) {
      splitAtExtreme(z.a, z.fa, z.m, z.fm, end, rEnd);
    } else if (fallsToEnd(z.fm, rEnd)) {
      splitAtEnd(z.m, z.fm, end, rEnd);
    }
  }
  CoreState.CalcErrorCode = savedError;
  return found;
}

// The secant search from 0.7 TCrit, for a value the scan found no bracket
// for (a root that only touches zero). Leaves the last trial in T and r.
template <typename Residual>
void SecantQualityPairSearch(TGeneralEosSubstance& o, int32_t kind, Residual& residual, Extended tolerance, Extended& T,
                             Extended& r) {
  const Extended tc = o.TCrit;
  Extended tOld = 0.7L * tc;
  Extended rOld = residual(tOld);
  T = 1.01L * tOld;
  r = residual(T);
  bool bisecting = false;
  Extended fNeg = 0, xNeg = 0, fPos = 0, xPos = 0;
  int32_t n = 0;
  while (true) {
    ++n;
    Extended next = T;
    Extended f = r;
    SecantStep(n, next, f, bisecting, fNeg, xNeg, fPos, xPos, rOld, tOld);
    // SecantStep left the previous point in (tOld, rOld).
    if (kind == kV) {
      if (next < o.TMin) next = (tOld + o.TMin) / 2;
      if (next > tc) {
        next = tOld + (tc - tOld) / (n + 1);
      } else if (next < o.TMin) {
        next = tOld + (tc - tOld) / (n + 1);
      }
    } else {
      if (next < 0) next = tOld / 2;
      // Far below the lowest temperature the ancillaries are no guide back.
      if (next < o.TMin) next = (tOld + o.TMin) / 2;
      if (next > tc) next = tOld + (tc - tOld) / (n + 1);
    }
    T = next;
    r = residual(T);
    for (int32_t k = 0; k < 19 && std::fabs(r) > std::fabs(rOld); ++k) {
      T = (T + tOld) / 2;
      r = residual(T);
    }
    if (std::fabs(r) < tolerance || n > kDensityIterations || ErrorPending()) break;
  }
  // Out of iterations is no solution, whatever the last residual.
  if (n >= kDensityIterations) r = std::fabs(r) + tolerance + 1;
}

// Where a density search at (T, P) starts and how it may end. Searches
// that give none take their second point 2 % below the first and end on an
// evaluated residual under the tolerance.
struct TDensitySearchPlan {
  // The start is a liquid density near saturation: the second point lies
  // 1e-3 from it toward the root (the isotherm is steep there, and a point
  // 2 % off lies where the secant through it barely foretells the root).
  bool liquid = false;
  // The start is a gas density: the second point is the root of a
  // compressibility factor straight between Z = 1 at zero density and the
  // start's.
  bool gas = false;
  // The search may end on a secant step whose residual the last three
  // points put far under the tolerance, unevaluated: the caller checks it
  // on the state's own evaluation there (SolveDensityTP says so through
  // `unchecked`).
  bool finishUnchecked = false;
};

// The density at (T, P) by a secant search on delta at fixed tau, from the
// volume vStart. Returns the iteration count; errors 204 (two equal
// residuals) and any slot error stay in CalcErrorCode. settle: once the
// residual is under its tolerance, one more secant step, kept where it
// lowers the residual. A stiff liquid meets the 1e-7 kPa tolerance with
// its enthalpy still up to 1e-10 kJ/kg from the root's, and where that
// last step falls depends on the start: a search from a rougher start
// settles onto the root instead. rising, where given: true when the last
// two points lie close together on a slope where the pressure rises with
// the density, so the root is on a stable branch without evaluating its
// second derivatives (false says only that the search cannot tell).
int32_t SolveDensityTP(TGeneralEosSubstance& o, Extended T, Extended P, Extended vStart, Extended& delta,
                       bool settle = false, bool* rising = nullptr, TDensitySearchPlan plan = {},
                       bool* unchecked = nullptr) {
  if (unchecked != nullptr) *unchecked = false;
  Extended tau = o.TCrit / T;
  if (tau == 1) tau = 0.999999L;
  const Extended R = o.R();
  constexpr Extended kTolerance = 1e-7L;
  // r(delta) = (1 + delta alphaR_delta) R T / v - P, v = VCrit/delta
  auto residual = [&](Extended d) { return (1 + d * o.HelmholtzAlphaRDelta(tau, d)) * R * T * d / o.VCrit - P; };
  Extended d1 = o.VCrit / vStart;
  Extended r1 = residual(d1);
  Extended d2 = 0.98L * d1;
  if (plan.liquid && r1 != 0 && !ErrorPending()) {
    d2 = d1 * (r1 < 0 ? 1 + 1e-3L : 1 - 1e-3L);
  } else if (plan.gas && r1 + P > 0 && !ErrorPending()) {
    // Z = 1 + B delta through Z(0) = 1 and the start's Z1: the root of
    // c delta (1 + B delta) = P, c = R T/VCrit (the second virial
    // coefficient's gas; a Z held at Z1 where that has none).
    const Extended c = R * T / o.VCrit;
    const Extended B = ((r1 + P) / (c * d1) - 1) / d1;
    const Extended disc = 1 + 4 * B * P / c;
    Extended next = d1 * (P / (r1 + P));
    if (B != 0 && disc > 0) next = 2 * P / c / (1 + std::sqrt(disc));
    if (next > 0.5L * d1 && next < 2 * d1 && next != d1) d2 = next;
  }
  Extended r2 = residual(d2);
  delta = d2;
  // The point before d1 (for the curvature the finish foretells by).
  Extended d0 = 0, r0 = 0;
  bool haveThree = false;
  int32_t n = 1;
  while (true) {
    ++n;
    if (r2 == r1) {
      CoreState.CalcErrorCode = kMsgSaturationPhaseUnknown;
      break;
    }
    Extended step = r2 * (d2 - d1) / (r2 - r1);
    Extended d = d2 - step;
    for (int32_t k = 0; k < 20 && d < 0; ++k) {
      step /= 2;
      d = d2 - step;
    }
    if (d < 0) d = o.VCrit / (0.7L * R * T / P);
    // The secant's residual at d is about f[d0, d1, d2] (d - d2)(d - d1).
    const bool threeApart = plan.finishUnchecked && haveThree && d > 0 && d0 != d1 && d0 != d2 && r0 != r1 &&
                            r0 != r2 && !ErrorPending();
    if (threeApart && unchecked != nullptr) {
      const Extended curvature = ((r2 - r1) / (d2 - d1) - (r1 - r0) / (d1 - d0)) / (d2 - d0);
      const Extended foretold = std::fabs(curvature * (d - d2) * (d - d1)) + std::fabs(r2 - r1) * 1e-15L;
      if (foretold < 1e-2L * kTolerance) {
        *unchecked = true;
        delta = d;
        break;
      }
    }
    // Otherwise the inverse quadratic through the three points, which
    // follows the isotherm's bend (order 1.84 against the secant's 1.62),
    // where it falls within the secant's step of d2.
    if (threeApart) {
      const Extended q = d0 * r1 * r2 / ((r0 - r1) * (r0 - r2)) + d1 * r0 * r2 / ((r1 - r0) * (r1 - r2)) +
                         d2 * r0 * r1 / ((r2 - r0) * (r2 - r1));
      if (q > 0 && std::isfinite(q) && std::fabs(q - d) <= 0.5L * std::fabs(step)) d = q;
    }
    Extended r = d > 0 ? residual(d) : r2;
    d0 = d1;
    r0 = r1;
    d1 = d2;
    r1 = r2;
    haveThree = true;
    if (std::fabs(r) > std::fabs(r1) || d < 0) {
      Extended scale = 1;
      for (int32_t k = 1; k <= 12; ++k) {
        scale /= 2;
        d = d1 - step * scale;
        if (d > 0) r = residual(d);
        if (std::fabs(r) < std::fabs(r1) && d > 0) break;
      }
      haveThree = false;
    }
    d2 = d;
    r2 = r;
    delta = d2;
    // Where the caller checks the last step, every search settles: the
    // step costs no evaluation, and the state comes out as near the root
    // as the plain search's would from any start (a gas at a few kPa meets
    // the 1e-7 kPa tolerance 2e-8 of its density from the root).
    const bool settleUnchecked = plan.finishUnchecked && unchecked != nullptr;
    if (std::fabs(r) < kTolerance && (settle || settleUnchecked) && r != 0 && r2 != r1 && !ErrorPending()) {
      const Extended next = d2 - r2 * (d2 - d1) / (r2 - r1);
      if (settleUnchecked && next > 0) {
        // The settling step from within the tolerance lies within it
        // too; the caller checks it on the state's own evaluation.
        *unchecked = true;
        delta = next;
      } else if (next > 0 && std::fabs(residual(next)) < std::fabs(r2)) {
        delta = next;
      }
    }
    if (std::fabs(r) < kTolerance || n > kDensityIterations || ErrorPending()) break;
  }
  if (rising != nullptr) {
    *rising = d2 != d1 && std::fabs(d2 - d1) <= 1e-3L * d2 && (r2 - r1) / (d2 - d1) > 0;
  }
  return n;
}

// dP/ddelta at fixed tau over R T/VCrit: 1 + 2 delta alphaR_d +
// delta^2 alphaR_dd. A root where it is not positive lies on a branch
// where the pressure falls as the density rises: inside the loop under the
// dome, or past the maximum that a fitted equation's isotherm reaches far
// beyond its data (hydrogen's at 40 MPa: 90.5 kg/m3 is the liquid at 25 K,
// 118.7 kg/m3 the equation's second root on the falling side). At the
// critical point it is zero, and rounding may leave it a hair below: only a
// clearly falling branch counts.
bool MechanicallyStable(TGeneralEosSubstance& o, Extended tau, Extended delta) {
  const TEosDerivatives& a = o.Helmholtz(tau, delta);
  return 1 + 2 * delta * a.aRDelta + delta * delta * a.aRDeltaDelta > -1e-6L;
}

// The root of P(tau, delta) = P on the rising branch next to the falling
// root `delta`: upwards (the liquid, from the loop under the dome) or
// downwards (from the loop to the vapour, or from the far side of a
// pressure maximum to the fluid below it). Steps of 2 % find the first
// change of sign, where P rises through the value given, and the Illinois
// regula falsi closes on it. False when there is none within reach.
bool StableDensityTP(TGeneralEosSubstance& o, Extended T, Extended P, bool upwards, Extended& delta) {
  Extended tau = o.TCrit / T;
  if (tau == 1) tau = 0.999999L;  // as the secant search takes it
  const Extended R = o.R();
  auto residual = [&](Extended d) { return (1 + d * o.HelmholtzAlphaRDelta(tau, d)) * R * T * d / o.VCrit - P; };
  const Extended factor = upwards ? 1.02L : 1 / 1.02L;
  // Below the root the pressure lies under P, above it over P.
  Extended near = delta, far = delta;
  Extended rNear = residual(near), rFar = rNear;
  bool bracketed = false;
  for (int32_t k = 0; k < 400 && !ErrorPending(); ++k) {
    far = near * factor;
    rFar = residual(far);
    if (!std::isfinite(rFar)) return false;
    if (upwards ? rFar >= 0 : rFar <= 0) {
      bracketed = true;
      break;
    }
    near = far;
    rNear = rFar;
  }
  if (!bracketed || ErrorPending()) return false;
  // To 1e-7 kPa, or a bracket within 1e-15 of the last density tried.
  TIllinoisLimits limits;
  limits.MaxSteps = 200;
  limits.RelativeWidth = 1e-15L;
  limits.ResidualTolerance = 1e-7L;
  limits.KeepInside = true;
  limits.Stop = TIllinoisStop::LastPointAfterUpdate;
  const TIllinoisRoot root = IllinoisRoot(residual, near, rNear, far, rFar, limits);
  if (root.Failed) return false;
  delta = root.X;
  return MechanicallyStable(o, tau, delta);
}

}  // namespace

Extended eos_pairs::SaturationTemperatureAt(TGeneralEosSubstance& o, Extended P, Extended X) {
  const Extended T = o.SatTemperature(P, X);
  return ErrorPending() ? T : FinishedSatTemperature(o, P, X, T);
}

Extended eos_pairs::FinishedSatTemperature(TGeneralEosSubstance& o, Extended P, Extended X, Extended T) {
  if (!(T > 0 && T < kEquilibriumFrom * o.TCrit) || !(std::fabs(o.SatPressure(T, X) / P - 1) > 1e-5L)) return T;
  // Secant steps on ln P against 1/T, along which the vapour pressure is
  // nearly straight.
  auto f = [&](Extended t) { return std::log(o.SatPressure(t, X) / P); };
  Extended t0 = T, f0 = f(t0), t1 = T * (1 + 1e-4L), f1 = f(t1);
  for (int32_t n = 0; n < 30 && !ErrorPending() && f1 != f0 && std::fabs(f1) > 1e-14L; ++n) {
    const Extended t2 = 1 / (1 / t1 - f1 * (1 / t1 - 1 / t0) / (f1 - f0));
    t0 = t1;
    f0 = f1;
    t1 = t2;
    f1 = f(t1);
  }
  if (!ErrorPending() && !(std::fabs(f1) < 1e-9L)) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
  return t1;
}

void SolveStateTP(TGeneralEosSubstance& o, Extended T, Extended P, TEosWorkState& w) {
  if (T <= 0) {
    CoreState.CalcErrorCode = kMsgNegativeTemperature;
    return;
  }
  if (P <= 0) {
    CoreState.CalcErrorCode = kMsgNegativePressure;
    return;
  }
  const Extended R = o.R();
  Extended Z = 0.91L;
  if (P / o.PCrit > 10) Z = 1 + 0.1L * (P / o.PCrit - 10) * std::exp(-0.36L * T / o.TCrit);
  Extended pSat = 0;
  Extended vStart = Z * R * T / P;
  bool settle = false;
  // Between the equation's own critical temperature and TCrit (hydrogen's
  // last 0.7 %) the isotherm has no loop: one phase, searched for as above
  // TCrit, though its label still follows the vapour pressure.
  const bool twoPhase = InTwoPhaseRange(o, T);
  const bool cleanBefore = !ErrorPending();
  if (T < o.TCrit && !twoPhase) pSat = SaturationPressureAt(o, T, 1, P);
  if (twoPhase) pSat = SaturationPressureAt(o, T, 1, P);
  const bool pSatClean = cleanBefore && !ErrorPending();
  if (twoPhase) {
    if (std::fabs(P - pSat) < 1e-7L) {
      CoreState.CalcErrorCode = kMsgSaturationPhaseUnknown;
      return;
    }
    if (P > pSat) {
      bool fromAncillary = false;
      vStart = 1 / o.LiquidSearchStart(T, fromAncillary);
      settle = fromAncillary;
    }
  }
  Extended delta = 0;
  bool rising = false;
  // The liquid starts near its saturated density, where the isotherm is
  // steep; a gas below the critical pressure starts from its compressibility
  // factor's guess. Denser states above it keep the plain search.
  TDensitySearchPlan plan;
  plan.liquid = twoPhase && P > pSat;
  plan.gas = !plan.liquid && P <= o.PCrit;
  plan.finishUnchecked = true;
  // The search's last step, unevaluated, is checked on the state's own
  // evaluation below.
  bool unchecked = false;
  int32_t n = SolveDensityTP(o, T, P, vStart, delta, settle, &rising, plan, &unchecked);
  bool firstTry = true;
  if (ErrorPending() || n >= kDensityIterations) {
    firstTry = false;
    bool solved = false;
    unchecked = false;
    for (const Extended z : {0.9L, 0.8L, 0.7L, 0.6L, 0.5L, 0.4L}) {
      CoreState.CalcErrorCode = 0;
      n = SolveDensityTP(o, T, P, z * R * T / P, delta, false, &rising);
      if (!ErrorPending() && n < kDensityIterations) {
        solved = true;
        break;
      }
    }
    if (!solved) {
      CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      return;
    }
  }
  // Above TCrit the isotherm has one phase, the least dense root of P(delta)
  // = P: the pressure rises from zero with the density up to it. Far above
  // PCrit the start from Z can fall nearer a denser root that an equation
  // carries beyond its range (hydrogen's at 40 MPa and 33-35 K, 125 kg/m3
  // against 87): a second solve from twice the volume found takes the
  // lesser density when it finds one, and the first root stands otherwise.
  if (firstTry && !twoPhase && P / o.PCrit > 10) {
    Extended lighter = 0;
    const int32_t m = SolveDensityTP(o, T, P, 2 * o.VCrit / delta, lighter);
    if (!ErrorPending() && m < kDensityIterations && lighter > 0 && lighter < (1 - 1e-6L) * delta) {
      delta = lighter;
      rising = false;
      unchecked = false;
    }
    CoreState.CalcErrorCode = 0;
  }
  // Below TCrit a state above the vapour pressure is a liquid, denser than
  // critical. Near TCrit the isotherm is flat, and a search from a start
  // off the liquid branch (an ancillary's) can end on the vapour branch's
  // root: the search from the saturated liquid finds the liquid's. Where the
  // equation gives no saturated liquid (xenon's last per cent before TCrit)
  // the root found stands: a single-phase state needs no saturated one.
  const bool restart = twoPhase && P > pSat && delta < 1;
  const Extended rhoL = restart ? o.SatLiquidDensity(T) : 0;
  if (restart && CoreState.CalcErrorCode == kMsgDataNotAvailableAtState) {
    CoreState.CalcErrorCode = 0;
  } else if (restart) {
    if (ErrorPending()) return;
    Extended liquid = 0;
    bool liquidRising = false;
    const int32_t m = SolveDensityTP(o, T, P, 1 / rhoL, liquid, settle, &liquidRising);
    if (ErrorPending() || m >= kDensityIterations || !(liquid > 1)) {
      if (!ErrorPending()) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      return;
    }
    delta = liquid;
    rising = liquidRising;
    unchecked = false;
  }
  Extended tau = o.TCrit / T;
  // The secant search ends at any root; the state is the one where the
  // pressure rises with the density. The search's own last slope says so
  // for nearly every state; only where it cannot tell are the derivatives
  // at the root evaluated (for a gas their point would not be kept to the
  // state's evaluation: the saturated densities it reads come between).
  if (!rising && !MechanicallyStable(o, tau, delta)) {
    bool upwards = twoPhase && P > pSat && delta < o.SatLiquidDensity(T) * o.VCrit;
    if (CoreState.CalcErrorCode == kMsgDataNotAvailableAtState) {
      CoreState.CalcErrorCode = 0;
      upwards = P > pSat && delta < 1;
    }
    if (!StableDensityTP(o, T, P, upwards, delta)) {
      if (!ErrorPending()) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      return;
    }
    unchecked = false;
  }
  TEosPoint point = StateFromTauDeltaAtPressure(o, tau, delta, P, pSat);
  // The search's last step (foretold a hundredth of the tolerance from the
  // root, or the settling step from within it) was not evaluated: the
  // state's own pressure says whether it is within the tolerance (nearer
  // than a few 1e-9 kPa a liquid's pressure is rounding). Where it is not,
  // the plain search goes on from there.
  if (unchecked && !(std::fabs(point.P - P) < 1e-7L)) {
    bool again = false;
    const int32_t m = SolveDensityTP(o, T, P, o.VCrit / delta, delta, settle, &again);
    if (ErrorPending() || m >= kDensityIterations) {
      if (!ErrorPending()) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      return;
    }
    if (!again && !MechanicallyStable(o, tau, delta)) {
      CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      return;
    }
    point = StateFromTauDeltaAtPressure(o, tau, delta, P, pSat);
  }
  TakePoint(point, w);
  w.P = P;
  w.x = 100;
  if (pSatClean && T < o.TCrit) KeepVaporPressure(w, T, P, pSat);
  // Below TCrit a state above the vapour pressure is the compressed liquid
  // whatever its pressure: beyond PCrit the density goes on from the
  // liquid's without a break, and the transport correlations must go on
  // with the liquid's too (as the same state given by T and v does).
  if (T < o.TCrit) {
    const bool liquid = firstTry ? P > pSat : twoPhase ? w.v < 1 / o.SatVaporDensity(T) : w.v < o.VCrit;
    if (liquid) w.x = -100;
  }
}

void SolveStateTV(TGeneralEosSubstance& o, Extended T, Extended v, TEosWorkState& w) {
  const Extended tau = o.TCrit / T;
  // At TCrit the saturated densities meet (and some ancillaries divide by
  // zero there): the critical isotherm has one phase, as has every
  // isotherm above the equation's own critical temperature.
  if (InTwoPhaseRange(o, T)) {
    const Extended vl = 1 / o.SatLiquidDensity(T);
    const Extended vv = 1 / o.SatVaporDensity(T);
    const Extended x = QualityOfVolume(v, vl, vv);
    if (x >= 0 && x <= 1) {
      const TEosPoint l = StateFromTauDelta(o, tau, o.VCrit / vl);
      const TEosPoint g = StateFromTauDelta(o, tau, o.VCrit / vv);
      if (o.TwoPhaseDewPressure == 1) {
        TwoPhaseAtTX(o, TSaturatedPair{l, g}, T, x, w);
        w.v = v;
        return;
      }
      w.T = T;
      w.v = v;
      w.x = x;
      w.s = l.s + w.x * (g.s - l.s);
      w.u = l.u + w.x * (g.u - l.u);
      w.P = g.P;
      w.h = w.P * v + w.u;
      return;
    }
    TakePoint(StateFromTauDelta(o, tau, o.VCrit / v), w);
    w.x = x;
    return;
  }
  TakePoint(StateFromTauDelta(o, tau, o.VCrit / v), w);
  w.x = 100;
}

void SolveStateTX(TGeneralEosSubstance& o, Extended T, Extended x, TEosWorkState& w) {
  if (T <= 0) {
    CoreState.CalcErrorCode = kMsgDivisionByZero;
    return;
  }
  if (T > o.TCrit) {
    CoreState.CalcErrorCode = kMsgAboveCriticalPoint;
    return;
  }
  if (x < 0 || x > 1) {
    CoreState.CalcErrorCode = kMsgQualityRange;
    return;
  }
  const Extended tau = o.TCrit / T;
  if (T == o.TCrit) {
    // The saturated states of TCrit are the limit of those below it, those
    // of the temperature a unit in the last place below: where the
    // equation's own critical point lies above TCrit its phases are still
    // apart there (R23's liquid at 0.87, its vapour at 1.22 times the
    // critical volume, at 0.9968 PCrit), and the critical point's own
    // density and pressure stepped from them in the last microkelvin. Where
    // no saturated state answers there (an equation whose phases end below
    // TCrit), the critical point itself, at its own density: the
    // ancillaries are not asked at the point where they may divide by zero.
    SolveStateTX(o, std::nextafter(T, Extended(0)), x, w);
    if (!ErrorPending()) {
      w.T = T;
      return;
    }
    CoreState.CalcErrorCode = 0;
    TakePoint(StateFromTauDelta(o, 1, 1), w);
    w.x = x;
    return;
  }
  const TEosPoint l = StateFromTauDelta(o, tau, o.SatLiquidDensity(T) * o.VCrit);
  TEosPoint g = StateFromTauDelta(o, tau, o.SatVaporDensity(T) * o.VCrit);
  if (std::fabs(l.h - g.h) < 1e-6L) {
    // At the critical point both ancillaries meet: the vapour density just
    // above T keeps the two states apart.
    g = StateFromTauDelta(o, tau, o.SatVaporDensity(1.0001L * T) * o.VCrit);
  }
  TwoPhaseAtTX(o, TSaturatedPair{l, g}, T, x, w);
}

void SolveStatePX(TGeneralEosSubstance& o, Extended P, Extended x, TEosWorkState& w) {
  if (P > o.PCrit) {
    CoreState.CalcErrorCode = kMsgAboveCriticalPoint;
    return;
  }
  if (x < 0 || x > 1) {
    CoreState.CalcErrorCode = kMsgQualityRange;
    return;
  }
  const Extended T = SaturationTemperatureAt(o, P, x);
  if (ErrorPending()) return;
  // Below the pressure of the triple point there is no liquid: a
  // saturation temperature below TMin is no state of the fluid.
  TEosWorkState saturated;
  saturated.T = T;
  saturated.P = P;
  saturated.x = x;
  if (!InsideRange(o, saturated)) {
    CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
    return;
  }
  if (!(T < o.TCrit)) {
    TakePoint(StateFromTauDelta(o, 1, 1), w);
    w.P = P;
    w.x = x;
    return;
  }
  const TSaturatedPair sat = SaturatedStates(o, T);
  if (ErrorPending()) return;
  // A pressure above the top of the saturation line (which ends below
  // PCrit where the equation's own critical point lies above TCrit: R23's
  // at 0.9968 PCrit, helium's at 0.9952, or below TCrit where its phases
  // end there) has no saturated state: the search ends at the top, whose
  // own pressure is another. Within the band in which a (T, P) state counts
  // as on the line it is the top's state.
  const Extended pSat = SaturationPressure(o, T, x);
  if (!ErrorPending() && std::fabs(P - pSat) > 1e-4L * pSat + 0.1L) {
    SetCalcError(kMsgDataNotAvailableAtState, x < 0.5L ? "Saturated liquid" : "Saturated vapor");
    return;
  }
  w.T = T;
  w.P = P;
  w.x = x;
  w.h = sat.liquid.h + x * (sat.vapor.h - sat.liquid.h);
  w.s = sat.liquid.s + x * (sat.vapor.s - sat.liquid.s);
  w.v = sat.liquid.v + x * (sat.vapor.v - sat.liquid.v);
  w.u = w.h - P * w.v;
}

void SolveStateQualityPair(TGeneralEosSubstance& o, int32_t kind, Extended y, Extended x, TEosWorkState& w) {
  if (x < 0 || x > 1) {
    CoreState.CalcErrorCode = kMsgQualityRange;
    return;
  }
  const Extended tc = o.TCrit;
  const bool mixture = o.TwoPhaseDewPressure == 1;
  TSaturatedPair sat;
  bool errorDuringSearch = false;
  // r(T) = y - (y_l + x (y_v - y_l)) at the saturated states of T.
  auto residual = [&](Extended T) -> Extended {
    if (kind == kH && 1 / o.SatLiquidDensity(T) < 0) {
      CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      return ErrorResultValue;
    }
    sat = SaturatedStates(o, T);
    if (ErrorPending()) errorDuringSearch = true;
    if (mixture && kind == kU) {
      TEosWorkState m;
      TwoPhaseAtTX(o, sat, T, x, m);
      return y - m.u;
    }
    const Extended yl = ValueOfKind(sat.liquid, kind);
    const Extended yv = ValueOfKind(sat.vapor, kind);
    return y - (yl + x * (yv - yl));
  };
  // A volume differs from its neighbours in its fifth digit where an energy
  // does in its tenth: (v, x) stops at a relative residual.
  const Extended tolerance = kind == kV ? 1e-12L * std::fabs(y) : kFineTolerance;
  Extended T = 0;
  Extended r = 0;
  // The solvers' accuracy: 1e-7 of the value, energies and entropies
  // measured against R TCrit and R.
  const Extended scale = kind == kH || kind == kU ? std::fmax(std::fabs(y), o.R() * tc)
                         : kind == kS             ? std::fmax(std::fabs(y), o.R())
                                                  : std::fabs(y);
  bool scanned = false;
  if (QualityPairRootByScan(o, residual, tolerance, scale, T, r)) {
    errorDuringSearch = false;
    r = residual(T);
    scanned = true;
  } else {
    SecantQualityPairSearch(o, kind, residual, tolerance, T, r);
  }
  // A search that stopped on an error or away from its tolerance is no
  // solution, whatever the last trial left behind; a root the scan closed
  // in on was judged there.
  const bool met = std::fabs(r) < tolerance || scanned;
  if (!(T < tc) || !met || (kind == kH && errorDuringSearch)) {
    CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
    return;
  }
  if (mixture) {
    TwoPhaseAtTX(o, sat, T, x, w);
    CoreState.CalcErrorCode = 0;
    return;
  }
  w.T = T;
  w.P = sat.vapor.P;
  w.x = x;
  w.h = sat.liquid.h + x * (sat.vapor.h - sat.liquid.h);
  w.u = sat.liquid.u + x * (sat.vapor.u - sat.liquid.u);
  w.s = sat.liquid.s + x * (sat.vapor.s - sat.liquid.s);
  w.v = sat.liquid.v + x * (sat.vapor.v - sat.liquid.v);
  if (kind == kH) {
    w.u = w.h - w.P * w.v;
  } else {
    w.h = w.P * w.v + w.u;
  }
  CoreState.CalcErrorCode = 0;
}

}  // namespace voq
