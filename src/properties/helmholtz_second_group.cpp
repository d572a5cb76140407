// The second fluid group's constant sets, ideal parts and constructors.
//
// Constants in K, kPa, m3/kg, kg/kmol and kJ/kmol-K. A reducing volume
// given as a molar critical density rho (kmol/m3) is 1/(rho M), computed
// when the object is built, after the molar mass is written.
#include "properties/helmholtz_second_group.h"

#include <array>
#include <cmath>

#include "core/numeric_library.h"
#include "properties/helmholtz_bwr.h"
#include "properties/helmholtz_hfc_transport.h"
#include "properties/helmholtz_mbwr_fluids.h"
#include "properties/helmholtz_methanol.h"
#include "properties/helmholtz_second_group_internal.h"

namespace voq {

// ---- Ideal parts ----------------------------------------------------------

namespace {

// The tau basis of Cp0IntegralIdealPart with ln(tau/tau0) given.
Extended Cp0TauBasisAlpha0(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o, Extended tau,
                           Extended delta, Extended logRatio) {
  // This is the dimensionless Helmholtz energy a/(RT) = h/(RT) - 1 - s/R. At the reference state,
  // tau = tau0 and delta = delta0, both integrals and the logarithm are 0 and the result is g
  // h0/T0 - g s0 - 1. The logarithm of tau/tau0 comes in as an argument so that
  // Cp0IdealSecondOrder can take it once and hand it to both this function and Cp0TauBasisSlope.
  const Extended M = o.MolarMassValue;
  const Extended rBar = o.GasConstant;
  // f turns the polynomial into cp0/R: coefficients per kg need M/rBar, coefficients already
  // divided by R need 1. The same f and g are worked out again in both slope functions and in
  // Cp0IntegralIdealPart, and f in the second derivative, so a changed convention has to be
  // changed in all of them or the derivatives no longer belong to alpha0.
  const Extended f = p.molarFactor ? M / rBar : 1;
  // h0 and s0 have their own unit switch, apart from that of the coefficients: 1 means per kg, and
  // any other value is taken as per kmol.
  const Extended g = p.referencePerKg == 1 ? M / rBar : 1 / rBar;
  // The ideal gas at P0 and T0 has the density P0 M/(rBar T0), and multiplying by VCrit reduces
  // it, so delta/delta0 is the density ratio to the reference state. VCrit must therefore be the
  // volume that delta itself is reduced with.
  const Extended delta0 = p.P0 * M * o.VCrit / (rBar * p.T0);
  const std::array<Extended, 5>& c = p.c;
  const Extended tau0 = o.TCrit / p.T0;
  const Extended t2 = tau * tau, t02 = tau0 * tau0;
  // A = integral of cp0/tau^2, B = integral of cp0/tau, from tau0 to tau.
  const Extended A = -c[0] * (1 / tau - 1 / tau0) + c[1] * logRatio + c[2] * (tau - tau0) +
                     c[3] * (t2 - t02) / 2 + c[4] * (t2 * tau - t02 * tau0) / 3;
  // The sign of both integrals follows from T = TCrit/tau, which gives dT = -TCrit/tau^2 dtau. The
  // enthalpy part, the integral of cp0 dT over T, becomes -tau A, and minus the entropy integral
  // becomes +B, which is why the return line subtracts one and adds the other.
  const Extended B = c[0] * logRatio + c[1] * (tau - tau0) + c[2] * (t2 - t02) / 2 +
                     c[3] * (t2 * tau - t02 * tau0) / 3 + c[4] * (t2 * t2 - t02 * t02) / 4;
  return std::log(delta * tau0 / (delta0 * tau)) + g * p.h0 * tau / o.TCrit - g * p.s0 - 1 - f * tau * A + f * B;
}

// The tau basis of Cp0IntegralAlpha0TauDifference with ln(tau/tau0) given.
Extended Cp0TauBasisSlope(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o, Extended tau,
                          Extended logRatio) {
  // The result is (alpha0(hi) - alpha0(lo))/(hi - lo), worked out term by term so that the small
  // step is divided out on paper and no two nearly equal numbers are subtracted. It equals the
  // finite difference, not the true derivative: with hi = 2.2 and lo = 1.8 a cubic term gives 4.84
  // + 3.96 + 3.24 = 12.04, where the derivative at 2 is 12.
  constexpr Extended up = TGeneralEosSubstance::kIdealStepUp, down = TGeneralEosSubstance::kIdealStepDown;
  const Extended M = o.MolarMassValue;
  const Extended rBar = o.GasConstant;
  const Extended f = p.molarFactor ? M / rBar : 1;
  const Extended g = p.referencePerKg == 1 ? M / rBar : 1 / rBar;
  const std::array<Extended, 5>& c = p.c;
  const Extended tau0 = o.TCrit / p.T0;
  const Extended hi = tau * up, lo = tau * down;
  const Extended sum = hi + lo;
  // L/D with L = ln(hi/lo) = 2 atanh(D/(hi + lo)), D = hi - lo.
  const Extended logOverStep = 2 / sum * AtanhRatio((hi - lo) / sum);
  // ln(lo/tau0) = ln(tau/tau0) + ln(lo/tau).
  const Extended logLow = logRatio + 2 * (lo - tau) / (lo + tau) * AtanhRatio((lo - tau) / (lo + tau));
  // These are the divided differences (hi^n - lo^n)/(hi - lo) for n = 2, 3 and 4, written as sums
  // of positive products. With hi = 3 and lo = 2 they are 5, 19 and 65, the same as 9 - 4, 27 - 8
  // and 81 - 16 over a step of 1.
  const Extended q2 = sum, q3 = hi * hi + hi * lo + lo * lo, q4 = sum * (hi * hi + lo * lo);
  const Extended t02 = tau0 * tau0;
  // This is the divided difference of tau A(tau), not of A alone, so every power of tau is one
  // higher than in A. The c[0] term, tau/tau0 - 1, is linear and leaves 1/tau0. The c[1] term is
  // hi ln(hi/tau0) - lo ln(lo/tau0) over the step, and with ln(hi/tau0) = logLow + L it becomes
  // logLow + hi L/(hi - lo).
  const Extended tauA = c[0] / tau0 + c[1] * (logLow + hi * logOverStep) + c[2] * (q2 - tau0) + c[3] * (q3 - t02) / 2 +
                        c[4] * (q4 - t02 * tau0) / 3;
  // For B the lower limit tau0 adds the same constant at hi and lo and drops out, so no power of
  // tau0 appears here, unlike in tauA, where those constants are multiplied by tau.
  const Extended b = c[0] * logOverStep + c[1] + c[2] * q2 / 2 + c[3] * q3 / 3 + c[4] * q4 / 4;
  // The density, delta0, s0 and the -1 are the same at both points and cancel, which is why this
  // function takes no delta. The first term comes from -ln(tau) inside alpha0's logarithm.
  return -logOverStep + g * p.h0 / o.TCrit - f * tauA + f * b;
}

// The T basis of Cp0IntegralAlpha0TauDifference. With Th = TCrit/hi and
// Tl = TCrit/lo, (Th - Tl)/(hi - lo) = -Th Tl/TCrit, and every difference
// of alpha0's terms over hi - lo takes a closed form without a logarithm:
//   ln(delta T ...)      -L/(hi - lo), L = ln(hi/lo) (as the tau basis takes it)
//   G h0/T               G h0/TCrit
//   F H(T)/T             F sum c_k/(k + 1) (-Th Tl Q_k - T0^(k+1))/TCrit
//   -F S(T)              F c_0 L/(hi - lo) + F Th Tl/TCrit sum_(k>=1) c_k Q_k/k
// with Q_k = (Th^k - Tl^k)/(Th - Tl) = sum_j Th^j Tl^(k-1-j): the sums of
// positive products that the difference of two nearly equal alpha0 values
// rounded to about 1e-15 of the slope.
Extended Cp0TemperatureBasisSlope(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o, Extended tau) {
  // The points are stepped in tau, not in T, by the same two factors as in Cp0TauBasisSlope, so a
  // fluid's slope means the same thing whichever basis its coefficients are in.
  constexpr Extended up = TGeneralEosSubstance::kIdealStepUp, down = TGeneralEosSubstance::kIdealStepDown;
  const Extended M = o.MolarMassValue;
  const Extended rBar = o.GasConstant;
  const Extended f = p.molarFactor ? M / rBar : 1;
  const Extended g = p.referencePerKg == 1 ? M / rBar : 1 / rBar;
  const std::array<Extended, 5>& c = p.c;
  const Extended hi = tau * up, lo = tau * down;
  const Extended sum = hi + lo;
  const Extended logOverStep = 2 / sum * AtanhRatio((hi - lo) / sum);
  // The names follow hi and lo of tau, not the size of the temperature: tHigh is TCrit over the
  // larger tau and so the lower of the two temperatures. The signs of the terms below depend on
  // this pairing.
  const Extended tHigh = o.TCrit / hi, tLow = o.TCrit / lo;
  const Extended product = tHigh * tLow;
  // Q_1 .. Q_4
  const Extended q2 = tHigh + tLow, q3 = tHigh * tHigh + product + tLow * tLow;
  const Extended q4 = q2 * (tHigh * tHigh + tLow * tLow);
  // Q_0 is 0 because T^0 does not change between the two points. The k = 0 pass of the loop then
  // leaves just -c_0 T0 for the enthalpy, which is right: c_0 (T - T0)/T = c_0 (1 - T0 tau/TCrit)
  // has the slope -c_0 T0/TCrit.
  const std::array<Extended, 5> q{0, 1, q2, q3, q4};
  Extended enthalpy = 0, entropy = 0;
  Extended t0k = p.T0;  // T0^(k+1)
  for (size_t k = 0; k < c.size(); ++k) {
    enthalpy += c[k] * (-product * q[k] - t0k) / static_cast<Extended>(k + 1);
    // The k = 0 term of the entropy is a logarithm and would divide by 0 here. It is added in the
    // return line as f c[0] logOverStep.
    if (k >= 1) entropy += c[k] * q[k] / static_cast<Extended>(k);
    t0k *= p.T0;
  }
  return -logOverStep + g * p.h0 / o.TCrit + f * enthalpy / o.TCrit + f * c[0] * logOverStep +
         f * product / o.TCrit * entropy;
}

}  // namespace

Extended Cp0IntegralIdealPart(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o, Extended tau,
                              Extended delta) {
  // The polynomial's variable decides the route: coefficients in powers of T are integrated here,
  // those in powers of tau go to Cp0TauBasisAlpha0. Both use the same reference point and the same
  // f, g and delta0, so their results are directly comparable. tau and delta have to be positive,
  // since both enter logarithms.
  const Extended M = o.MolarMassValue;
  const Extended rBar = o.GasConstant;
  const Extended f = p.molarFactor ? M / rBar : 1;
  const Extended g = p.referencePerKg == 1 ? M / rBar : 1 / rBar;
  const Extended delta0 = p.P0 * M * o.VCrit / (rBar * p.T0);
  const std::array<Extended, 5>& c = p.c;
  if (!p.tauBasis) {
    const Extended T = o.TCrit / tau;
    // H = integral of cp0 dT, S = integral of cp0/T dT, from T0 to T.
    Extended H = 0;
    // The k = 0 term of cp0/T integrates to a logarithm. The general form (T^k - T0^k)/k would be
    // 0/0 there, so the loop adds to S from k = 1 on.
    Extended S = c[0] * std::log(T / p.T0);
    Extended tk = 1, t0k = 1;  // T^k, T0^k
    for (size_t k = 0; k < c.size(); ++k) {
      // S needs T^k and H needs T^(k+1), so the order inside the loop matters: S is updated before
      // the powers are raised, H after. In the pass k = 1 this adds c[1] (T - T0) to S and c[1]
      // (T^2 - T0^2)/2 to H.
      if (k >= 1) S += c[k] * (tk - t0k) / static_cast<Extended>(k);
      tk *= T;
      t0k *= p.T0;
      H += c[k] * (tk - t0k) / static_cast<Extended>(k + 1);
    }
    return std::log(delta * T / (delta0 * p.T0)) + g * p.h0 / T - g * p.s0 - 1 + f * H / T - f * S;
  }
  return Cp0TauBasisAlpha0(p, o, tau, delta, std::log(tau / (o.TCrit / p.T0)));
}

// The ideal gas's heat capacity cp0/R = F sum c_k x^k (x = T or tau) gives
// the second derivative directly: with H' = cp0 in the T basis and
// A' = cp0/tau^2 in the tau basis, both forms come to
//   d2(alpha0)/d(tau)2 = (1 - cp0/R)/tau^2.
Extended Cp0IntegralAlpha0TauTau(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o, Extended tau) {
  // The reference values h0 and s0 are missing because alpha0 is linear in h0 tau and constant in
  // s0, so a second derivative removes both. For a gas with cp0/R = 2.5 the result is -1.5/tau^2,
  // which is minus cv0/R over tau^2. Unlike the first derivative beside it, this is the true
  // derivative and not a difference.
  const Extended f = p.molarFactor ? o.MolarMassValue / o.GasConstant : 1;
  const Extended x = p.tauBasis ? tau : o.TCrit / tau;
  Extended cp = 0;
  // This is Horner's scheme from c[4] down to c[0]. The test k-- > 0 compares first and decrements
  // after, so the body sees 4, 3, 2, 1, 0 and the unsigned counter is not used after it wraps.
  for (size_t k = p.c.size(); k-- > 0;) cp = cp * x + p.c[k];
  return (1 - f * cp) / (tau * tau);
}

// The last argument, the density, is unused because ln(delta) cancels in a difference over tau at
// fixed density. It is kept so that the signature matches that of the other ideal-part functions.
Extended Cp0IntegralAlpha0TauDifference(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o,
                                        Extended tau, Extended) {
  if (!p.tauBasis) return Cp0TemperatureBasisSlope(p, o, tau);
  return Cp0TauBasisSlope(p, o, tau, std::log(tau / (o.TCrit / p.T0)));
}

// Hydrogen: cp0/Rbar = sum a_i T^k_i with the indefinite integrals
// H = sum a_i T^(k_i+1)/(k_i+1) (k = -1: a ln T) and S = sum a_i T^k_i/k_i
// (k = 0: a ln T); reference point 273.15 K and 100 kPa, h0 and s0 per kg.
//
// The exponents are the integers -7..5 and the halves 0.5..3.5, so every
// T^k and T^(k+1) the sums need is a product of T, 1/T and sqrt T: a few
// multiplications where a general power took an exp and a log for each of
// the 17 terms (the products round at least as well).
namespace {

// The entries are paired by index with HydrogenCp0Coef and HydrogenCp0Exp. The powers here are
// written out by hand and not computed from the exponents, so if that table is reordered or
// extended, HydrogenPowers has to change with it: a mismatch still compiles and gives a wrong heat
// capacity.
struct THydrogenPowers {
  std::array<Extended, 17> power;  // T^k_i
  std::array<Extended, 17> above;  // T^(k_i+1); the k = -1 entry is unused
};

THydrogenPowers HydrogenPowers(Extended T) {
  const Extended t2 = T * T, t3 = t2 * T, t4 = t2 * t2, t5 = t4 * T, t6 = t3 * t3;
  // One square root serves all the half powers, T^1.5 being T r and T^2.5 being t2 r. T has to be
  // above 0, because the negative powers divide by it and the callers take its logarithm.
  const Extended r = std::sqrt(T);
  const Extended i1 = 1 / T, i2 = 1 / t2, i3 = 1 / t3, i4 = 1 / t4, i5 = 1 / t5, i6 = 1 / t6, i7 = 1 / (t6 * T);
  // In the order of HydrogenCp0Exp: -7..-1, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 5.
  return {{i7, i6, i5, i4, i3, i2, i1, 1, r, T, T * r, t2, t2 * r, t3, t3 * r, t4, t5},
          {i6, i5, i4, i3, i2, i1, 1, T, T * r, t2, t2 * r, t3, t3 * r, t4, t4 * r, t5, t6}};
}

// H(T) and S(T) of the comment above from the powers and ln T.
void HydrogenIntegrals(const THydrogenPowers& w, Extended lnT, Extended& H, Extended& S) {
  // These are antiderivatives without a lower limit, so H and S are not 0 at 273.15 K. The
  // constants h0 and s0 used by the callers fit just this choice: subtracting the integrals'
  // values at T0 here would shift all enthalpies and entropies.
  H = 0;
  S = 0;
  for (size_t i = 0; i < HydrogenCp0Coef.size(); ++i) {
    const Extended a = HydrogenCp0Coef[i];
    const Extended k = HydrogenCp0Exp[i];
    // The exponent -1 would divide by k + 1 = 0, and its integral is the logarithm. The comparison
    // with -1 is exact because the small integers and halves in the table are held without
    // rounding. The same goes for the exponent 0 in the entropy sum on the next line.
    H += k == -1 ? a * lnT : a * w.above[i] / (k + 1);
    S += k == 0 ? a * lnT : a * w.power[i] / k;
  }
}

// This is the enthalpy half of HydrogenIntegrals, for the first derivative, where the entropy has
// dropped out. The terms are added in the same order and form, which HydrogenIdealSecondOrder
// relies on to return the same bits as HydrogenAlpha0Tau, so the two sums have to be edited
// together.
Extended HydrogenEnthalpyIntegral(const THydrogenPowers& w, Extended lnT) {
  Extended H = 0;
  for (size_t i = 0; i < HydrogenCp0Coef.size(); ++i) {
    const Extended a = HydrogenCp0Coef[i];
    const Extended k = HydrogenCp0Exp[i];
    H += k == -1 ? a * lnT : a * w.above[i] / (k + 1);
  }
  return H;
}

Extended HydrogenHeatCapacity(const THydrogenPowers& w) {
  Extended cp = 0;
  for (size_t i = 0; i < HydrogenCp0Coef.size(); ++i) cp += HydrogenCp0Coef[i] * w.power[i];
  return cp;
}

}  // namespace

// The structure is that of Cp0IntegralIdealPart with two differences. H and S carry no factor,
// since the coefficients already give cp0/Rbar, while h0 and s0 are per kg and need M/rBar.
Extended HydrogenAlpha0(const TGeneralEosSubstance& o, Extended tau, Extended delta) {
  const Extended T = o.TCrit / tau;
  const Extended T0 = 273.15L, P0 = 100;
  const Extended h0 = 85119.5401409L, s0 = -4854.9269425L;
  const Extended M = o.MolarMassValue;
  const Extended rBar = o.GasConstant;
  // With hydrogen's constants the molar mass cancels, because VCrit is 1/(14.936 M), and this is
  // 100/(14.936 * 8.31434 * 273.15), about 0.00295.
  const Extended delta0 = P0 * M * o.VCrit / (rBar * T0);
  Extended H, S;
  HydrogenIntegrals(HydrogenPowers(T), std::log(T), H, S);
  return std::log(delta * T / (delta0 * T0)) + M / rBar * (h0 / T - s0) - 1 + H / T - S;
}

// Its exact tau-derivative. With T = TCrit/tau, dT/dtau = -T/tau, and
// dH/dT = T dS/dT = cp0/Rbar, the entropy integral drops out:
//   d(alpha0)/d(tau) = (G h0 + H(T))/TCrit - 1/tau,  G = M/Rbar.
// A central difference of alpha0 loses about 1e-11 of u and h to the
// cancelling 1e10-sized heat-capacity terms: more than the energy-volume
// searches' tolerance, so that they could not settle.
Extended HydrogenAlpha0Tau(const TGeneralEosSubstance& o, Extended tau, Extended) {
  const Extended T = o.TCrit / tau;
  // The value must equal the h0 in HydrogenAlpha0 and in HydrogenIdealSecondOrder. A change in one
  // place alone would make the energy, which comes from the slope, disagree with the Helmholtz
  // energy by a constant.
  const Extended h0 = 85119.5401409L;
  const Extended H = HydrogenEnthalpyIntegral(HydrogenPowers(T), std::log(T));
  return (o.MolarMassValue / o.GasConstant * h0 + H) / o.TCrit - 1 / tau;
}

// (1 - cp0/Rbar)/tau^2 with cp0/Rbar = sum a_i T^k_i.
Extended HydrogenAlpha0TauTau(const TGeneralEosSubstance& o, Extended tau, Extended) {
  const Extended T = o.TCrit / tau;
  return (1 - HydrogenHeatCapacity(HydrogenPowers(T))) / (tau * tau);
}

// The three at once, the powers and ln T taken once, then the three
// functions' own sums (so the same bits as calling them one by one).
TIdealSecondOrder HydrogenIdealSecondOrder(const TGeneralEosSubstance& o, Extended tau, Extended delta) {
  const Extended T = o.TCrit / tau;
  const Extended T0 = 273.15L, P0 = 100;
  const Extended h0 = 85119.5401409L, s0 = -4854.9269425L;
  const Extended M = o.MolarMassValue;
  const Extended rBar = o.GasConstant;
  const Extended delta0 = P0 * M * o.VCrit / (rBar * T0);
  // The power table and the logarithm are the costly part of all three values, so they are made
  // once here. The three formulas below repeat those of the single functions term for term. A
  // rewrite that is equal in algebra but not in rounding would break the promise of identical
  // bits.
  const THydrogenPowers w = HydrogenPowers(T);
  Extended H, S;
  HydrogenIntegrals(w, std::log(T), H, S);
  TIdealSecondOrder r;
  r.a0 = std::log(delta * T / (delta0 * T0)) + M / rBar * (h0 / T - s0) - 1 + H / T - S;
  r.a0Tau = (o.MolarMassValue / o.GasConstant * h0 + H) / o.TCrit - 1 / tau;
  r.a0TauTau = (1 - HydrogenHeatCapacity(w)) / (tau * tau);
  return r;
}

namespace {

// A delta at or below 0 takes ln(1e-6): neon's ideal part is asked for
// the empty limit by the searches that step past it.
Extended NeonAlpha0(const TGeneralEosSubstance&, Extended tau, Extended delta) {
  return IdealGasAlpha0(NeonIdealGasPart, tau, delta > 0 ? delta : 1e-6L);
}
// The coefficient table is a template argument, so each instance is an ordinary function with the
// signature of a model slot and its table fixed at compile time. The table therefore has to be a
// named object with static storage. No lower bound is put on delta here, unlike in NeonAlpha0.
template <const TIdealGasPart& kPart>
Extended AnalyticAlpha0(const TGeneralEosSubstance&, Extended tau, Extended delta) {
  return IdealGasAlpha0(kPart, tau, delta);
}
template <const TIdealGasPart& kPart>
Extended AnalyticAlpha0Tau(const TGeneralEosSubstance&, Extended tau, Extended) {
  return IdealGasAlpha0Tau(kPart, tau);
}
template <const TIdealGasPart& kPart>
Extended AnalyticAlpha0TauTau(const TGeneralEosSubstance&, Extended tau, Extended) {
  return IdealGasAlpha0TauTau(kPart, tau);
}
// The library result and the slot's result are separate types with the same three members, copied
// across in the order alpha0, first derivative, second derivative.
template <const TIdealGasPart& kPart>
TIdealSecondOrder AnalyticIdealSecondOrder(const TGeneralEosSubstance&, Extended tau, Extended delta) {
  const TIdealGasSecondOrder ideal = IdealGasSecondOrder(kPart, tau, delta);
  return TIdealSecondOrder{ideal.a0, ideal.a0Tau, ideal.a0TauTau};
}
// An ideal part whose slot differences alpha0 (NumericAlpha0Tau): the
// difference in closed form, and in one pass with alpha0 and its second
// derivative.
template <const TIdealGasPart& kPart>
Extended IdealAlpha0TauDifference(const TGeneralEosSubstance&, Extended tau, Extended) {
  // The two step factors must be the ones the numerical difference uses, since this form is meant
  // to give that same quotient, with its step error, and not the analytic slope of
  // AnalyticAlpha0Tau.
  return IdealGasAlpha0TauDifference(kPart, tau, TGeneralEosSubstance::kIdealStepUp,
                                     TGeneralEosSubstance::kIdealStepDown);
}
template <const TIdealGasPart& kPart>
TIdealSecondOrder IdealDifferenceSecondOrder(const TGeneralEosSubstance&, Extended tau, Extended delta) {
  // The slope returned here is the difference quotient, so this function belongs with
  // IdealAlpha0TauDifference. AnalyticIdealSecondOrder is the partner of AnalyticAlpha0Tau.
  const TIdealGasSecondOrder ideal = IdealGasDifferenceSecondOrder(
      kPart, tau, delta, TGeneralEosSubstance::kIdealStepUp, TGeneralEosSubstance::kIdealStepDown);
  return TIdealSecondOrder{ideal.a0, ideal.a0Tau, ideal.a0TauTau};
}
// As NeonAlpha0 takes delta.
TIdealSecondOrder NeonIdealSecondOrder(const TGeneralEosSubstance& o, Extended tau, Extended delta) {
  // The replacement value has to be the one NeonAlpha0 uses, or the one-pass result and the single
  // call would differ at an empty density.
  return AnalyticIdealSecondOrder<NeonIdealGasPart>(o, tau, delta > 0 ? delta : 1e-6L);
}
template <const TCp0IntegralIdealPart& kPart>
Extended Cp0Alpha0(const TGeneralEosSubstance& o, Extended tau, Extended delta) {
  return Cp0IntegralIdealPart(kPart, o, tau, delta);
}
template <const TCp0IntegralIdealPart& kPart>
Extended Cp0Alpha0TauDifference(const TGeneralEosSubstance& o, Extended tau, Extended delta) {
  return Cp0IntegralAlpha0TauDifference(kPart, o, tau, delta);
}
template <const TCp0IntegralIdealPart& kPart>
TIdealSecondOrder Cp0IdealSecondOrder(const TGeneralEosSubstance& o, Extended tau, Extended delta) {
  TIdealSecondOrder r;
  // In the tau basis both alpha0 and its slope need ln(tau/tau0), so the internal functions are
  // called directly with the shared value. In the T basis the slope contains no such logarithm and
  // nothing can be shared, so the public functions are used. Either way the numbers are those of
  // Cp0Alpha0 and Cp0Alpha0TauDifference.
  if (kPart.tauBasis) {
    // ln(tau/tau0) once for both.
    const Extended logRatio = std::log(tau / (o.TCrit / kPart.T0));
    r.a0 = Cp0TauBasisAlpha0(kPart, o, tau, delta, logRatio);
    r.a0Tau = Cp0TauBasisSlope(kPart, o, tau, logRatio);
  } else {
    r.a0 = Cp0IntegralIdealPart(kPart, o, tau, delta);
    r.a0Tau = Cp0IntegralAlpha0TauDifference(kPart, o, tau, delta);
  }
  r.a0TauTau = Cp0IntegralAlpha0TauTau(kPart, o, tau);
  return r;
}
template <const TCp0IntegralIdealPart& kPart>
Extended Cp0Alpha0TauTau(const TGeneralEosSubstance& o, Extended tau, Extended) {
  return Cp0IntegralAlpha0TauTau(kPart, o, tau);
}

// ---- Models ---------------------------------------------------------------

const TSecondGroupModel kNeonModel{NeonAlpha0,          AnalyticAlpha0Tau<NeonIdealGasPart>,
                                   &NeonResidualPart,   false,
                                   nullptr,             NeonSatPressure,
                                   NeonSatLiquidDensity, NeonSatVaporDensity,
                                   AnalyticAlpha0TauTau<NeonIdealGasPart>,
                                   nullptr,             nullptr,
                                   nullptr,             nullptr,
                                   nullptr,             NeonIdealSecondOrder};
// The slots are filled by position: alpha0, its tau derivative, a residual term table, a flag, a
// residual function, the three saturation curves, the second tau derivative, then the optional
// functions. The ideal slots share one signature, so two of them swapped would still compile. In
// each model of this group the residual comes either from a term table or from a function, with
// nullptr in the other place.
const TSecondGroupModel kXenonModel{XenonAlpha0,   XenonAlpha0Tau,        nullptr,
                                    false,         XenonResidual,         XenonSatPressure,
                                    XenonSatLiquidDensity, XenonSatVaporDensity,
                                    XenonAlpha0TauTau,     XenonResidualDerivatives,
                                    XenonResidualDelta,    nullptr, nullptr, nullptr,
                                    XenonIdealSecondOrder};
const TSecondGroupModel kEthyleneModel{AnalyticAlpha0<EthyleneIdealGasPart>,
                                       AnalyticAlpha0Tau<EthyleneIdealGasPart>,
                                       &EthyleneResidualPart,
                                       false,
                                       nullptr,
                                       EthyleneSatPressure,
                                       EthyleneSatLiquidDensity,
                                       EthyleneSatVaporDensity,
                                       AnalyticAlpha0TauTau<EthyleneIdealGasPart>,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       AnalyticIdealSecondOrder<EthyleneIdealGasPart>};
// Every heat-capacity-integral ideal part's alpha0Tau (R23, n-pentane,
// isopentane, RC318, carbon monoxide, n-hexane): the central difference of
// alpha0 in closed form (Cp0IntegralAlpha0TauDifference), with alpha0 and
// its second derivative in one pass.
const TSecondGroupModel kR23Model{Cp0Alpha0<R23IdealPart>, Cp0Alpha0TauDifference<R23IdealPart>, &R23ResidualPart,
                                  false, nullptr,
                                  R23SatPressure,          R23SatLiquidDensity, R23SatVaporDensity,
                                  Cp0Alpha0TauTau<R23IdealPart>, nullptr, nullptr,
                                  R23Viscosity,            R23Conductivity, nullptr, Cp0IdealSecondOrder<R23IdealPart>,
                                  nullptr,                 R23LiquidAncillaryDensity};
// R125 and R23 are built by Short, which writes no transport block, so their viscosity and
// conductivity functions are given here in the model.
const TSecondGroupModel kR125Model{AnalyticAlpha0<R125IdealGasPart>,
                                   AnalyticAlpha0Tau<R125IdealGasPart>,
                                   &R125ResidualPart,
                                   false,
                                   nullptr,
                                   R125SatPressure,
                                   R125SatLiquidDensity,
                                   R125SatVaporDensity,
                                   AnalyticAlpha0TauTau<R125IdealGasPart>,
                                   nullptr,
                                   nullptr,
                                   R125Viscosity,
                                   R125Conductivity,
                                   nullptr,
                                   AnalyticIdealSecondOrder<R125IdealGasPart>,
                                   nullptr,
                                   R125LiquidAncillaryDensity};
// Pentane is the one model that combines a residual term table with the flag set to true. The
// other term-table fluids, neon, ethylene, R23 and R125, pass false.
const TSecondGroupModel kPentaneModel{Cp0Alpha0<PentaneIdealPart>, Cp0Alpha0TauDifference<PentaneIdealPart>,
                                      &PentaneResidualPart, true, nullptr,
                                      PentaneSatPressure, PentaneSatLiquidDensity, PentaneSatVaporDensity,
                                      Cp0Alpha0TauTau<PentaneIdealPart>, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      Cp0IdealSecondOrder<PentaneIdealPart>, nullptr, PentaneLiquidAncillaryDensity};
// The Bender, BWRS and MBWR residual parts (helmholtz_bwr.h), each with its
// one-pass second derivatives; of those whose first-derivative slots are
// central differences, the one-pass evaluation keeps those differences.
const TSecondGroupModel kIsopentaneModel{Cp0Alpha0<IsopentaneIdealPart>,
                                         Cp0Alpha0TauDifference<IsopentaneIdealPart>,
                                         nullptr,
                                         false,
                                         IsopentaneResidual,
                                         IsopentaneSatPressure,
                                         IsopentaneSatLiquidDensity,
                                         IsopentaneSatVaporDensity,
                                         Cp0Alpha0TauTau<IsopentaneIdealPart>,
                                         IsopentaneResidualDerivatives,
                                         IsopentaneResidualDelta,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         Cp0IdealSecondOrder<IsopentaneIdealPart>,
                                         nullptr,
                                         IsopentaneLiquidAncillaryDensity};
// Propylene's ideal part is an analytic table, yet its slope slot is the difference form. The
// one-pass slot must then be IdealDifferenceSecondOrder: with the analytic version the same state
// would give two slightly different slopes, depending on the path taken. The residual follows the
// same pattern, with value, differences and density-difference functions in place of a
// ResidualDelta.
const TSecondGroupModel kPropyleneModel{AnalyticAlpha0<PropyleneIdealGasPart>,
                                        IdealAlpha0TauDifference<PropyleneIdealGasPart>,
                                        nullptr,
                                        true,
                                        PropyleneResidual,
                                        PropyleneSatPressure,
                                        PropyleneSatLiquidDensity,
                                        PropyleneSatVaporDensity,
                                        AnalyticAlpha0TauTau<PropyleneIdealGasPart>,
                                        PropyleneResidualDerivatives,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        PropyleneResidualValue,
                                        IdealDifferenceSecondOrder<PropyleneIdealGasPart>,
                                        PropyleneResidualDifferences,
                                        PropyleneLiquidAncillaryDensity,
                                        PropyleneResidualDeltaDifference};
const TSecondGroupModel kRC318Model{Cp0Alpha0<RC318IdealPart>,
                                    Cp0Alpha0TauDifference<RC318IdealPart>,
                                    nullptr,
                                    true,
                                    RC318Residual,
                                    RC318SatPressure,
                                    RC318SatLiquidDensity,
                                    RC318SatVaporDensity,
                                    Cp0Alpha0TauTau<RC318IdealPart>,
                                    RC318ResidualDerivatives,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    RC318ResidualValue,
                                    Cp0IdealSecondOrder<RC318IdealPart>,
                                    RC318ResidualDifferences,
                                    nullptr,
                                    RC318ResidualDeltaDifference};
const TSecondGroupModel kMethanolModel{AnalyticAlpha0<MethanolIdealGasPart>,
                                       AnalyticAlpha0Tau<MethanolIdealGasPart>,
                                       nullptr,
                                       false,
                                       MethanolResidual,
                                       MethanolSatPressure,
                                       MethanolSatLiquidDensity,
                                       MethanolSatVaporDensity,
                                       AnalyticAlpha0TauTau<MethanolIdealGasPart>,
                                       MethanolResidualDerivatives,
                                       MethanolResidualDelta,
                                       MethanolViscosity,
                                       nullptr,
                                       nullptr,
                                       AnalyticIdealSecondOrder<MethanolIdealGasPart>,
                                       nullptr,
                                       MethanolLiquidAncillaryDensity};
// Hydrogen mixes the two kinds: the ideal slope is the exact derivative, while the residual is
// given by difference functions, as for propylene. The flag is true although the ideal part itself
// is not differenced.
const TSecondGroupModel kHydrogenModel{HydrogenAlpha0,
                                       HydrogenAlpha0Tau,
                                       nullptr,
                                       true,
                                       HydrogenResidual,
                                       HydrogenSatPressure,
                                       HydrogenSatLiquidDensity,
                                       HydrogenSatVaporDensity,
                                       HydrogenAlpha0TauTau,
                                       HydrogenResidualDerivatives,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       HydrogenResidualValue,
                                       HydrogenIdealSecondOrder,
                                       HydrogenResidualDifferences,
                                       nullptr,
                                       HydrogenResidualDeltaDifference};
const TSecondGroupModel kCarbonMonoxideModel{Cp0Alpha0<CarbonMonoxideIdealPart>,
                                             Cp0Alpha0TauDifference<CarbonMonoxideIdealPart>,
                                             nullptr,
                                             true,
                                             CarbonMonoxideResidual,
                                             CarbonMonoxideSatPressure,
                                             CarbonMonoxideSatLiquidDensity,
                                             CarbonMonoxideSatVaporDensity,
                                             Cp0Alpha0TauTau<CarbonMonoxideIdealPart>,
                                             CarbonMonoxideResidualDerivatives,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             CarbonMonoxideResidualValue,
                                             Cp0IdealSecondOrder<CarbonMonoxideIdealPart>,
                                             CarbonMonoxideResidualDifferences,
                                             CarbonMonoxideLiquidAncillaryDensity,
                                             CarbonMonoxideResidualDeltaDifference};
const TSecondGroupModel kHexaneModel{Cp0Alpha0<HexaneIdealPart>,
                                     Cp0Alpha0TauDifference<HexaneIdealPart>,
                                     nullptr,
                                     true,
                                     HexaneResidual,
                                     HexaneSatPressure,
                                     HexaneSatLiquidDensity,
                                     HexaneSatVaporDensity,
                                     Cp0Alpha0TauTau<HexaneIdealPart>,
                                     HexaneResidualDerivatives,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     HexaneResidualValue,
                                     Cp0IdealSecondOrder<HexaneIdealPart>,
                                     HexaneResidualDifferences,
                                     HexaneLiquidAncillaryDensity,
                                     HexaneResidualDeltaDifference};
const TSecondGroupModel kR123Model{AnalyticAlpha0<R123IdealGasPart>,
                                   AnalyticAlpha0Tau<R123IdealGasPart>,
                                   nullptr,
                                   false,
                                   R123Residual,
                                   R123SatPressure,
                                   R123SatLiquidDensity,
                                   R123SatVaporDensity,
                                   AnalyticAlpha0TauTau<R123IdealGasPart>,
                                   R123ResidualDerivatives,
                                   R123ResidualDelta};

// ---- Constant sets --------------------------------------------------------

// Surface-tension limits copied from the constant set.
constexpr Extended kAtTMin = -1;
// Both markers are negative, so they cannot be mistaken for a temperature in K. WriteConstants
// replaces them, and the finished object holds real limits.
constexpr Extended kAtTCrit = -2;

// The sets below are filled by position, so the order of these fields is part of their meaning.
// Each set carries its own gas constant, from 8.3143 to 8.315952424. The ideal parts read it from
// the object, and putting one common value in all sets would shift their results.
struct TConstantSet {
  int32_t row;
  Extended gasConstant, tCrit, pCrit;
  Extended vCrit;         // m3/kg, or 0: 1/(rhoCrit M)
  // One of vCrit and rhoCrit has to be nonzero. A nonzero vCrit wins, and rhoCrit is then not
  // read.
  Extended rhoCrit;       // kmol/m3
  Extended molarMass, tMin, tMax, pMax, plotTLow, plotTHigh;
  Extended sigmaTMin, sigmaTMax;  // K, or kAtTMin, kAtTCrit
  // These are the coefficients and exponents of a sum of three power terms. A fluid with fewer
  // terms fills up with coefficient 0, which removes the term whatever its exponent, and the sets
  // below put 1 there.
  std::array<Extended, 3> sigmaCoef, sigmaExp;
};

// The base initialisation comes first so that the constants of the set are written over whatever
// it leaves. The later steps read fields of the object and not of the set, so the molar mass has
// to be in place before VCrit, and TMin and TCrit before the surface-tension limits.
void WriteConstants(TGeneralEosSubstance& o, const TConstantSet& c) {
  InitSubstanceBase(o);
  o.CatalogRow = c.row;
  o.TwoPhaseDewPressure = 0;
  o.GasConstant = c.gasConstant;
  o.TCrit = c.tCrit;
  o.PCrit = c.pCrit;
  o.MolarMassValue = c.molarMass;
  // Neon has vCrit 0, so its volume is 1/(23.88 * 20.179), about 0.0020752 m3/kg. The comparison
  // with 0 is exact because the field is a literal and not a computed number. With both fields 0
  // this would divide by 0.
  o.VCrit = c.vCrit != 0 ? c.vCrit : 1 / (c.rhoCrit * o.MolarMassValue);
  o.TMin = c.tMin;
  o.TMax = c.tMax;
  o.PMax = c.pMax;
  o.PlotTLow = c.plotTLow;
  o.PlotTHigh = c.plotTHigh;
  // Exact comparison works since the markers are copied unchanged from the set. Xenon's pair gives
  // 161.4 and 289.74 K, while a plain number such as neon's 24.55 passes through. The lambda reads
  // TMin and TCrit when it is called, so it must be used after they are written.
  auto limit = [&](Extended v) { return v == kAtTMin ? o.TMin : v == kAtTCrit ? o.TCrit : v; };
  o.SigmaTMin = limit(c.sigmaTMin);
  o.SigmaTMax = limit(c.sigmaTMax);
  o.SigmaCoef = c.sigmaCoef;
  o.SigmaExp = c.sigmaExp;
}

constexpr std::array<Extended, 3> kSigmaExp125{1.25L, 2.25L, 3.25L};

// Xenon's surface tension: A. Mulero, I. Cachadina and M. I. Parra,
// "Recommended Correlations for the Surface Tension of Common Fluids", J.
// Phys. Chem. Ref. Data 41(4):043105 (2012): sigma = -0.11538 theta^1.0512 +
// 0.16598 theta^1.098 N/m, from the triple point to the critical point.
const TConstantSet kNeon{55, 8.3144L, 44.49L, 2680, 0, 23.88L, 20.179L, 24.56L, 700, 70000, 25, 80,
                         24.55L, 44.5L, {0.0082803L, 0.0173278L, -0.0027336L}, kSigmaExp125};
// The L suffix matters for values as long as this volume: without it the literal is rounded to
// double before it is stored, and the digits beyond double precision are lost where Extended is
// wider.
const TConstantSet kXenon{75, 8.3143L, 289.74L, 5840, 0.0009099181073703366697L, 0, 131.3L, 161.4L, 800, 350000,
                          150, 350, kAtTMin, kAtTCrit, {-0.11538L, 0.16598L, 0}, {1.0512L, 1.098L, 1}};
const TConstantSet kIsopentane{60, 8.3143L, 460.39L, 3369.6L, 0, 3.2709179L, 72.151L, 200, 600, 10000, 273, 500,
                               kAtTMin, kAtTCrit, {0.055101L, 0, 0}, {1.0955L, 1, 1}};
const TConstantSet kEthylene{34, 8.31434L, 282.3452L, 5040.1L, 0.00466931369437425584L, 0, 28.054L, 104, 450, 260000,
                             160, 400, 104, 282.34L, {0.0534828L, -0.0132207L, 0.0199706L}, kSigmaExp125};
const TConstantSet kPropylene{61, 8.31434L, 365.5699L, 4664.6L, 0.0044765161960355972567L, 0, 42.0804L, 100, 600,
                              200000, 150, 450, kAtTMin, kAtTCrit, {0.052169L, 0, 0}, {1.1847L, 1, 1}};
const TConstantSet kRC318{62, 8.31451L, 388.38L, 2777.5L, 0, 3.09938L, 200.04L, 233.5L, 623, 60000, 260, 450,
                          kAtTMin, kAtTCrit, {0.047095L, 0, 0}, {1.1725L, 1, 1}};
const TConstantSet kMethanol{64, 8.31448L, 513.38L, 8103.5L, 0.003552448347401028789L, 0, 32.04216L, 175.61L, 570,
                             800000, 200, 550, 176, 512.6L, {0.1226257L, -0.1994044L, 0.1533744L}, kSigmaExp125};
// n-Pentane's reducing density is that of the Span-Wagner equation whose
// terms it sums (3.215577588 mol/dm3): with 3.182524394 the liquid came out
// about 1.1 % light.
const TConstantSet kPentane{35, 8.315952424L, 469.69L, 3364, 0, 3.215577588L, 72.147L, 177, 590, 55000, 200, 500,
                            144, 469, {0.0562267L, -0.0037496L, -0.0029861L}, kSigmaExp125};
const TConstantSet kHydrogen{65, 8.31434L, 33.19L, 1315.2L, 0, 14.936L, 2.01594L, 13.95L, 500, 40000, 20, 50,
                             13.95L, 33.2L, {0.0064906L, 0.00051694L, -0.0026287L}, kSigmaExp125};
const TConstantSet kCarbonMonoxide{67, 8.31431L, 132.8L, 3493.5L, 0, 10.85L, 28.001L, 68.127L, 1000, 30000, 75, 225,
                                   68.1271L, kAtTCrit, {0.0350998L, -0.0093076L, -0.0017393L}, kSigmaExp125};
const TConstantSet kHexane{68, 8.315952424L, 507.85L, 3058, 0, 2.715922819L, 86.172L, 222.04L, 644, 55000, 250, 550,
                           177.83L, kAtTCrit, {0.0522937L, 0.0061685L, -0.0035869L}, kSigmaExp125};
const TConstantSet kR23{49, 8.31451L, 299.2793L, 4827.3L, 0.001901491339657693529L, 0, 70.014L, 118.02L, 475, 120000,
                        160, 400, kAtTMin, kAtTCrit, {0.06562L, 0, 0}, {1.29L, 1, 1}};
// The specific volume is 1/550, a reducing density of 550 kg/m3, written as a quotient worked out
// beforehand. The molar density is therefore 0.
const TConstantSet kR123{17, 8.31451L, 456.831L, 3668, 0.0018181818181818181818L, 0, 152.93L, 166, 525, 40000, 200,
                         500, kAtTMin, kAtTCrit, {0.05602L, 0, 0}, {1.235L, 1, 1}};
// Here the volume is 1/568, the reciprocal of a reducing density of 568 kg/m3.
const TConstantSet kR125{73, 8.314471L, 339.165L, 3618, 0.0017605633802816901408L, 0, 120.022L, 172.52L, 440, 70000,
                         200, 400, kAtTMin, kAtTCrit, {0.0526L, 0, 0}, {1.24L, 1, 1}};
// Butane, isobutane and propane take just these general constants from here. Their equation
// coefficients come from the table sets given to InObject, so an edit to the reducing values must
// be weighed against those tables.
const TConstantSet kButane{54, 8.31434L, 425.16L, 3796, 0.0043888523151195962255L, 0, 58.125L, 134.86L, 500, 70000,
                           200, 500, 134.9L, 425.16L, {0.0550822L, -0.0025019L, -0.0037758L}, kSigmaExp125};
const TConstantSet kIsobutane{53, 8.31434L, 407.85L, 3640, 0.004457072817427154716L, 0, 58.125L, 113.55L, 600, 35000,
                              200, 500, 113.54L, 408, {0.0500587L, 0.0040246L, -0.00334L}, kSigmaExp125};
const TConstantSet kPropane{52, 8.31434L, 369.85L, 4247.66L, 0.0045353530772370629053L, 0, 44.098L, 85.47L, 600,
                            100000, 200, 500, 86, 369.8L, {0.0551756L, -0.00786L, 0.0021428L}, kSigmaExp125};

// ---- Transport family A blocks ---------------------------------------------

const TTransportConstantsA kNeonTransport{
    2,  27, 1000, {0.002920369L, 0.000201711L, -1.797972e-7L, 8.466614e-11L},
    26, 44, {0.4158779L, -0.02383733L, 0.0006923518L, -7.78127e-6L},
    21, 27, 1000, {1522462, 132953.6L, -121.0937L, 0.05751615L},
    25, 44, {932.9838L, -56.47833L, 1.265551L, -0.01027686L}};
// A transport block is copied whole into the object without conversion, so units and order must
// already be those the family expects. Coefficient lists with fewer than four numbers are filled
// up with 0.
const TTransportConstantsA kXenonTransport{2,   200, 1500, {0.0004123846L, 1.816733e-5L, -3.145182e-9L, 0},
                                           173, 175, {0.068L, 0, 0, 0},
                                           21,  120, 1500, {1167022, 78269.1L, -15.88055L, 0},
                                           173, 175, {444, 0, 0, 0}};
const TTransportConstantsA kIsopentaneTransport{2,   -1,  -1, {-0.0009231946L, 2.687541e-5L, 1.487888e-7L, 0},
                                                -1,  -1,  {0.3715454L, -0.001095929L, 6.832366e-8L, 0},
                                                21,  273, 500, {1016651, 18752.28L, 6.19811L, 0},
                                                200, 300, {12785.53L, -127.8772L, 0.4442108L, -0.0005257374L}};
const TTransportConstantsA kEthyleneTransport{2,   169, 475, {-0.0009231946L, 2.687541e-5L, 1.487888e-7L, 0},
                                              104, 270, {0.3715454L, -0.001095929L, 6.832366e-8L, 0},
                                              21,  169, 475, {-1373599, 45071.27L, -20.15093L, 0},
                                              110, 270, {3111.31L, -39.82256L, 0.1774713L, -0.0002671139L}};
const TTransportConstantsA kPropyleneTransport{
    2,   200, 600, {-0.009336824L, 6.184987e-5L, 8.439854e-8L, 0},
    100, 360, {0.2813954L, -0.0007749675L, 1.266735e-6L, -1.902468e-9L},
    22,  225, 575, {-1122706, 36131.15L, -11.43829L, 0},
    100, 325, {196.2013L, -96733.38L, 14849900, 1.304392e9L}};
const TTransportConstantsA kRC318Transport{2,   233, 575, {-0.00830294L, 6.877231e-5L, 0, 0},
                                           230, 360, {0.1404283L, -0.0001724551L, -2.612388e-7L, 0},
                                           21,  232, 575, {246032.9L, 37866.96L, 0, 0},
                                           290, 375, {4024.914L, -19.95172L, 0.02521645L, 0}};
const TTransportConstantsA kMethanolTransport{2,    -999, -999, {-0.00830294L, 6.877231e-5L, 0, 0},
                                              290,  350,  {0.2207L, -0.000075L, 0, 0},
                                              21,   0,    0, {246032.9L, 37866.96L, 0, 0},
                                              -999, 350,  {0, -0.000075L, 0.02521645L, 0}};
const TTransportConstantsA kPentaneTransport{2,   290, 600, {-0.004740728L, 3.174056e-5L, 1.066017e-7L, 0},
                                             144, 470, {0.2127936L, -0.0002958655L, -8.424014e-8L, 0},
                                             21,  290, 1000, {-1815619, 31842.51L, -10.88013L, 0},
                                             177, 470, {5969.232L, -46.79928L, 0.1258519L, -0.0001136323L}};
const TTransportConstantsA kHydrogenTransport{2,  14, 1000, {0.005538174L, 0.0006360428L, -2.058751e-7L, 0},
                                              14, 32, {-0.2258847L, 0.03837044L, -0.001454693L, 1.755615e-5L},
                                              21, 18, 1000, {749528.5L, 35234.07L, -29.31211L, 0.01363444L},
                                              14, 32, {111.494L, -10.5763L, 0.3761205L, -0.004680285L}};
const TTransportConstantsA kCarbonMonoxideTransport{
    2,  70, 1000, {0.0001137922L, 0.0001090438L, -8.111346e-8L, 3.391962e-11L},
    70, 130, {0.275452L, -0.001566155L, -1.149184e-6L, 0},
    21, 70, 1000, {273744.5L, 71908.55L, -53.26172L, 0.02160956L},
    70, 130, {2095.326L, -51.0894L, 0.4480442L, -0.001354604L}};
// n-Hexane's dilute-gas viscosity coefficients are in 1e-12 Pa-s like every
// other block's (written in uPa-s they gave a gas 500 times too thin).
const TTransportConstantsA kHexaneTransport{
    2,   222,     644, {-0.005009562L, 3.464424e-5L, 8.988663e-8L, 0},
    222, 505,     {0.2700711L, -0.0007038558L, 9.127346e-7L, -5.91038e-10L},
    21,  222.01L, 644, {-534829.9L, 24729.61L, -3.438549L, 0},
    222, 505,     {5970.291L, -41.38045L, 0.09860561L, -7.923934e-5L}};
const TTransportConstantsA kR123Transport{2,   220, 620, {-0.0011109L, 1.6959e-5L, 7.7341e-8L, -4.9502e-11L},
                                          220, 450, {0.032973L, 0.00087614L, -3.3552e-6L, 3.2717e-9L},
                                          21,  220, 620, {-390290, 35998, 5.0061L, -0.011163L},
                                          220, 450, {13297, -99.562L, 0.25538L, -0.0002206L}};

// The reference offsets need the whole model: a fluid whose parts are not
// all built keeps them 0 (the factory does not give it out).
TGeneralEosSubstance* Finish(TGeneralEosSubstance* o, const TSecondGroupModel& model) {
  // This has to be the last step of construction, because the offsets are found by evaluating the
  // equation and so need the constants in place. An incomplete model is not an error here: the
  // object is still returned, and SecondGroupModelComplete tells the two cases apart.
  if (model.Complete()) InitGeneralEos(*o);
  return o;
}

// The object is made with new and handed out as a plain pointer, so the caller takes ownership.
// The constants and the transport block are both in place before Finish evaluates anything.
TGeneralEosSubstance* FamilyA(const TSecondGroupModel& model, const TConstantSet& c, const TTransportConstantsA& t) {
  auto* o = new TSecondGroupFamilyAEos(model);
  WriteConstants(*o, c);
  o->Transport = t;
  return Finish(o, model);
}

// There is no transport argument: the fluids built this way, R23 and R125, name their viscosity
// and conductivity functions in the model.
TGeneralEosSubstance* Short(const TSecondGroupModel& model, const TConstantSet& c) {
  auto* o = new TSecondGroupShortEos(model);
  WriteConstants(*o, c);
  return Finish(o, model);
}

// A fluid whose equation data sit in the object (helmholtz_mbwr_fluids.h).
TGeneralEosSubstance* InObject(const TConstantSet& c, const TMbwrTables& tables) {
  // These fluids have no TSecondGroupModel, since the equation is read from the object's own
  // fields. That is why Finish and its completeness test are bypassed and InitGeneralEos runs
  // unconditionally, after both the constants and the equation data are there.
  auto* o = new TInObjectMbwrEos();
  WriteConstants(*o, c);
  // The cast to the base restricts the assignment to the TFamilyCFields part, so the constants
  // that WriteConstants has just put in the other parts of the object stay as they are. The data
  // are copied, and a later change to this object's fields does not reach the shared table.
  static_cast<TFamilyCFields&>(*o) = *tables.data;
  // The tables go in by address, so the argument should outlive the object. The named table sets
  // used by the three factories below fit this, a temporary would not.
  o->UseTables(&tables);
  InitGeneralEos(*o);
  return o;
}

}  // namespace

bool SecondGroupModelComplete(const TGeneralEosSubstance& o) {
  // The pointer form of dynamic_cast gives null for an object of another class, so the tests fall
  // through one after another without an exception. A new class of this group needs its own test
  // here: without one its objects reach the last line and are reported as incomplete.
  if (const auto* a = dynamic_cast<const TSecondGroupFamilyAEos*>(&o)) return a->Model().Complete();
  if (const auto* b = dynamic_cast<const TSecondGroupFamilyBEos*>(&o)) return b->Model().Complete();
  if (const auto* s = dynamic_cast<const TSecondGroupShortEos*>(&o)) return s->Model().Complete();
  // In-object fluids have no model to ask. InObject initialises them without a condition, so being
  // of this class is enough.
  if (dynamic_cast<const TInObjectMbwrEos*>(&o) != nullptr) return true;
  return false;
}

// Each call builds a fresh object that the caller must delete, and two calls share no changeable
// state through these functions. A fluid's model, constant set and transport block are chosen here
// by name and nothing checks that they belong together, so a mixed-up triple would build and give
// wrong values.
TGeneralEosSubstance* CreateEosNeon() { return FamilyA(kNeonModel, kNeon, kNeonTransport); }
TGeneralEosSubstance* CreateEosXenon() { return FamilyA(kXenonModel, kXenon, kXenonTransport); }
TGeneralEosSubstance* CreateEosIsopentane() { return FamilyA(kIsopentaneModel, kIsopentane, kIsopentaneTransport); }
TGeneralEosSubstance* CreateEosEthylene() { return FamilyA(kEthyleneModel, kEthylene, kEthyleneTransport); }
TGeneralEosSubstance* CreateEosPropylene() { return FamilyA(kPropyleneModel, kPropylene, kPropyleneTransport); }
TGeneralEosSubstance* CreateEosRC318() { return FamilyA(kRC318Model, kRC318, kRC318Transport); }
TGeneralEosSubstance* CreateEosMethanol() { return FamilyA(kMethanolModel, kMethanol, kMethanolTransport); }
TGeneralEosSubstance* CreateEosPentane() { return FamilyA(kPentaneModel, kPentane, kPentaneTransport); }
TGeneralEosSubstance* CreateEosHydrogen() { return FamilyA(kHydrogenModel, kHydrogen, kHydrogenTransport); }
TGeneralEosSubstance* CreateEosCarbonMonoxide() {
  return FamilyA(kCarbonMonoxideModel, kCarbonMonoxide, kCarbonMonoxideTransport);
}
TGeneralEosSubstance* CreateEosHexane() { return FamilyA(kHexaneModel, kHexane, kHexaneTransport); }
// R23 and R125 go through Short, so the Transport assignment made in FamilyA does not take place
// for them.
TGeneralEosSubstance* CreateEosR23() { return Short(kR23Model, kR23); }
TGeneralEosSubstance* CreateEosR125() { return Short(kR125Model, kR125); }

// R123: the general family's blocks, then the refrigerant family's core
// volume (75.69, -25, 12.11) and roughness factor (1.55, 0).
TGeneralEosSubstance* CreateEosR123() {
  // R123 cannot use FamilyA, because its class has further coefficient fields to fill. The steps
  // are the same as there, with the two extra arrays written before Finish, so that the object is
  // whole when the offsets are computed.
  auto* o = new TSecondGroupFamilyBEos(kR123Model);
  WriteConstants(*o, kR123);
  o->Transport = kR123Transport;
  o->CoreVolumeCoef = {75.69L, -25, 12.11L};
  o->CondRoughnessCoef = {1.55L, 0};
  return Finish(o, kR123Model);
}

// The in-object fluids: the constant set, then the equation data.
TGeneralEosSubstance* CreateEosButane() { return InObject(kButane, ButaneMbwrTables); }
// The constant set and the tables are matched by hand in each of these three calls and must
// describe the same fluid, because the reducing temperature and volume come from the first and the
// coefficients from the second.
TGeneralEosSubstance* CreateEosIsobutane() { return InObject(kIsobutane, IsobutaneMbwrTables); }
TGeneralEosSubstance* CreateEosPropane() { return InObject(kPropane, PropaneMbwrTables); }

}  // namespace voq
