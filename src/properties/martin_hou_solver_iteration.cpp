#include "properties/martin_hou_solver_iteration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "properties/martin_hou_eos.h"
#include "properties/properties_state.h"

namespace voq {

namespace {

inline Extended IterationField(int field) { return PropertiesState.MartinHouCurrentFluid[static_cast<size_t>(field)]; }

bool Failed() { return CoreState.CalcErrorCode > 0; }

Extended LiquidVolume(Extended T) { return 1 / MartinHouSatLiquidDensity(T); }

}  // namespace

bool MartinHouRecordIsBlend() { return IterationField(kMhBlendValue) > 0.001L; }

Extended MartinHouBlendDewPressure(Extended T) {
  const Extended pd = MartinHouDewPressure(T);
  const Extended pb = MartinHouSatPressure(T);
  return pd < pb ? pd : pb;
}

Extended MartinHouQualityPressure(Extended T, Extended x) {
  const Extended pb = MartinHouSatPressure(T);
  if (!MartinHouRecordIsBlend()) return pb;
  const Extended pd = MartinHouBlendDewPressure(T);
  return pb + x * (pd - pb);
}

void MartinHouSecantSolve(Extended& x, MartinHouResidual residual, Extended tolerance, Extended p1, Extended p2) {
  Extended r = residual(x, p1, p2);
  if (Failed()) return;
  int n = 0;
  bool converged = false;
  for (;;) {
    ++n;
    CheckUserAbort();
    const Extended x0 = x;
    const Extended r0 = r;
    x = x0 + std::max(tolerance * x0, tolerance);
    r = residual(x, p1, p2);
    if (Failed()) return;
    const Extended slope = (r - r0) / (x - x0);
    if (!(std::fabs(slope) >= 1e-10L)) {
      CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      return;
    }
    // The doubled step is halved before the first try, so the first try is
    // the full secant step.
    Extended step = 2 * r0 / slope;
    for (int halving = 0; halving < 11; ++halving) {
      CheckUserAbort();
      step /= 2;
      x = x0 - step;
      ClearCalcError();
      r = residual(x, p1, p2);
      if (std::fabs(r) < std::fabs(r0) && !Failed()) break;
    }
    if (CoreState.AbortRequested) CheckAbortRequested();
    converged = std::fabs(step / x) < tolerance || std::fabs(step) < 1e-6L;
    if (converged || n > 50 || Failed()) break;
  }
  if (!converged && n > 50 && !Failed()) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
}

namespace {

// The secant stops at a relative step of 1e-5 in T, which leaves the
// saturation pressure of the temperature found up to 1e-4 from P: a state
// on the saturation line whose T and P do not belong together, which (T, x)
// would give another pressure. A few plain secant steps more on the
// correlation bring the pair to rounding; the better of the two ends stands.
void PolishSaturationTemperature(Extended& t, MartinHouResidual residual, Extended P) {
  if (Failed() || !(t > 0)) return;
  Extended t0 = t;
  Extended r0 = residual(t0, P, 0);
  const Extended start = std::fabs(r0);
  Extended t1 = t0 * (1 + 1e-7L);
  Extended r1 = residual(t1, P, 0);
  for (int i = 0; i < 8 && !Failed() && r1 != r0 && std::fabs(r1) > 1e-14L * std::fabs(P); ++i) {
    const Extended t2 = t1 - r1 * (t1 - t0) / (r1 - r0);
    if (!std::isfinite(t2) || !(t2 > 0)) break;
    t0 = t1;
    r0 = r1;
    t1 = t2;
    r1 = residual(t1, P, 0);
  }
  if (Failed()) {
    ClearCalcError();
    return;
  }
  if (std::isfinite(r1) && std::fabs(r1) < start) t = t1;
}

}  // namespace

void MartinHouSatTemperatures(Extended P, bool isBlend, Extended& Tb, Extended& Td) {
  const Extended tc = IterationField(kMhTc);
  // A pressure the line reaches by TCrit has its saturation temperature at
  // or below TCrit: the secant's last bits past it would put the saturated
  // vapour on a supercritical isotherm, whose root at that pressure is the
  // dense fluid's, not the end of the vapour's branch.
  auto atMostCritical = [&](Extended& t, MartinHouResidual residual) {
    if (!Failed() && t > tc && residual(tc, P, 0) >= 0) t = tc;
  };
  Extended t = 0.8L * tc;
  MartinHouSecantSolve(t, MartinHouBubbleResidual, 1e-5L, P, 0);
  PolishSaturationTemperature(t, MartinHouBubbleResidual, P);
  atMostCritical(t, MartinHouBubbleResidual);
  Tb = t;
  if (isBlend) {
    MartinHouSecantSolve(t, MartinHouDewResidual, 1e-5L, P, 0);
    PolishSaturationTemperature(t, MartinHouDewResidual, P);
    atMostCritical(t, MartinHouDewResidual);
    Td = t;
  } else {
    Td = Tb;
  }
}

Extended MartinHouBubbleResidual(Extended T, Extended P, Extended) { return MartinHouSatPressure(T) - P; }

Extended MartinHouDewResidual(Extended T, Extended P, Extended) { return MartinHouBlendDewPressure(T) - P; }

Extended MartinHouQualityResidual(Extended T, Extended v, Extended x) {
  const Extended p = MartinHouQualityPressure(T, x);
  if (Failed()) return 0;
  const Extended vf = LiquidVolume(T);
  const Extended vg = MartinHouVaporVolume(p, T);
  return vg - (1 - x) * (vg - vf) - v;
}

Extended MartinHouVolumeEnthalpyResidual(Extended v, Extended h, Extended T) {
  return MartinHouEnthalpy(T, v, MartinHouPressure(v, T)) - h;
}

Extended MartinHouVolumeEntropyResidual(Extended v, Extended s, Extended T) { return MartinHouEntropy(v, T) - s; }

Extended MartinHouTemperatureEntropyResidual(Extended T, Extended s, Extended v) {
  return MartinHouEntropy(v, T) - s;
}

Extended MartinHouQualityEntropyResidual(Extended T, Extended s, Extended x) {
  const Extended p = MartinHouQualityPressure(T, x);
  if (Failed()) return ErrorResultValue;
  const Extended vf = LiquidVolume(T);
  const Extended vg = MartinHouVaporVolume(p, T);
  return MartinHouEntropy(vg, T) - (1 - x) * MartinHouLatentHeat(p, vf, vg, T) / T - s;
}

Extended MartinHouQualityEnthalpyResidual(Extended T, Extended h, Extended x) {
  const Extended p = MartinHouQualityPressure(T, x);
  if (Failed()) return ErrorResultValue;
  const Extended vf = LiquidVolume(T);
  const Extended vg = MartinHouVaporVolume(p, T);
  return MartinHouEnthalpy(T, vg, p) - (1 - x) * MartinHouLatentHeat(p, vf, vg, T) - h;
}

Extended MartinHouQualityEnergyResidual(Extended T, Extended u, Extended x) {
  const Extended p = MartinHouQualityPressure(T, x);
  if (Failed()) return ErrorResultValue;
  const Extended vf = LiquidVolume(T);
  const Extended vg = MartinHouVaporVolume(p, T);
  const Extended v = (1 - x) * vf + x * vg;
  return MartinHouEnthalpy(T, vg, p) - (1 - x) * MartinHouLatentHeat(p, vf, vg, T) - (u + p * v * kMartinHouPvToBtu);
}

Extended MartinHouPressureEntropyResidual(Extended T, Extended s, Extended P) {
  const Extended ps = MartinHouSatPressure(T);
  if (Failed()) return ErrorResultValue;
  // Above Tc there is no liquid, whatever the extrapolated vapour pressure
  // says: the same boundary as the states from (T, P).
  if (P <= ps || P > IterationField(kMhPc) || T > IterationField(kMhTc))
    return MartinHouEntropy(MartinHouVaporVolume(P, T), T) - s;
  const Extended vf = LiquidVolume(T);
  const Extended vg = MartinHouVaporVolume(ps, T);
  return MartinHouEntropy(vg, T) - MartinHouLatentHeat(ps, vf, vg, T) / T - s;
}

Extended MartinHouPressureEnthalpyResidual(Extended T, Extended h, Extended P) {
  const Extended ps = MartinHouSatPressure(T);
  if (Failed()) return ErrorResultValue;
  if (P <= ps || T > IterationField(kMhTc)) return MartinHouEnthalpy(T, MartinHouVaporVolume(P, T), P) - h;
  const Extended vf = LiquidVolume(T);
  const Extended vg = MartinHouVaporVolume(ps, T);
  return MartinHouEnthalpy(T, vg, ps) - MartinHouLatentHeat(ps, vf, vg, T) - h;
}

Extended MartinHouStatePressureEnergyResidual(Extended P, Extended u, Extended T) {
  PropertiesState.MartinHouState.v = MartinHouVaporVolume(P, T);
  if (Failed()) return ErrorResultValue;
  PropertiesState.MartinHouState.h = MartinHouEnthalpy(T, PropertiesState.MartinHouState.v, P);
  return u - MartinHouInternalEnergy();
}

Extended MartinHouStateEnergyResidual(Extended T, Extended u, Extended P) {
  const Extended pb = MartinHouSatPressure(T);
  const Extended pd = MartinHouRecordIsBlend() ? MartinHouBlendDewPressure(T) : pb;
  if (Failed()) return ErrorResultValue;
  const Extended vf = LiquidVolume(T);
  if (P > pb && T <= IterationField(kMhTc)) {
    const Extended vg = MartinHouVaporVolume(pb, T);
    PropertiesState.MartinHouState.h = MartinHouEnthalpy(T, vg, pb) - MartinHouLatentHeat(pb, vf, vg, T);
  } else if (P < pd || T > IterationField(kMhTc)) {
    PropertiesState.MartinHouState.v = MartinHouVaporVolume(P, T);
    PropertiesState.MartinHouState.h = MartinHouEnthalpy(T, PropertiesState.MartinHouState.v, P);
  } else {
    // The band between dew and bubble pressure. A pure fluid has none: it
    // gets here only with P exactly on its saturation line, which counts as
    // saturated liquid rather than a division by zero.
    PropertiesState.MartinHouState.x = pd != pb ? (P - pb) / (pd - pb) : 0;
    const Extended vg = MartinHouVaporVolume(P, T);
    PropertiesState.MartinHouState.h = MartinHouEnthalpy(T, vg, P) - MartinHouLatentHeat(P, vf, vg, T);
  }
  return u - MartinHouInternalEnergy();
}

Extended MartinHouScanStart(MartinHouResidual residual, Extended p1, Extended p2, Extended start, Extended step,
                            int maxSteps) {
  auto magnitude = [&](Extended x) {
    const Extended r = residual(x, p1, p2);
    if (Failed() || !std::isfinite(r)) {
      ClearCalcError();
      return std::numeric_limits<Extended>::infinity();
    }
    return std::fabs(r);
  };
  Extended current = start;
  Extended best = magnitude(current);
  for (int i = 0; i < maxSteps; ++i) {
    const Extended next = current + step;
    const Extended m = magnitude(next);
    if (!(m < best)) break;
    current = next;
    best = m;
  }
  return current;
}

Extended MartinHouScanDoubling(MartinHouResidual residual, Extended p1, Extended p2, Extended start, int maxSteps) {
  auto magnitude = [&](Extended x) {
    const Extended r = residual(x, p1, p2);
    if (Failed() || !std::isfinite(r)) {
      ClearCalcError();
      return std::numeric_limits<Extended>::infinity();
    }
    return std::fabs(r);
  };
  Extended current = start;
  Extended best = magnitude(current);
  for (int i = 0; i < maxSteps; ++i) {
    const Extended next = 2 * current;
    const Extended m = magnitude(next);
    if (!(m < best)) break;
    current = next;
    best = m;
  }
  return current;
}

}  // namespace voq
