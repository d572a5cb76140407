#pragma once
// Residual parts in the shapes that pressure-explicit equations of the
// Benedict-Webb-Rubin family take when recast as a reduced Helmholtz energy
// (the Bender, BWRS and modified BWR forms): integer powers of delta, low
// integer or half-integer powers of tau, and one fluid-wide damping
// exp(-gamma delta^l).
//
// The pressure-explicit forms integrate to terms in tau^t (1 - exp(-gamma
// delta^2)) that do not depend on delta near zero density; each is carried
// as a polynomial term with d = 0 and a scaled exponential term of the same
// t, d = 0 and opposite n, so that the pair vanishes at delta = 0.
#include <cstdint>
#include <span>

#include "core/extended.h"
#include "properties/helmholtz_table_sums.h"
#include "properties/helmholtz_terms.h"

namespace voq {

// n delta^d tau^t exp(-gamma delta^l):
//   d/ddelta = n tau^t exp(-gamma delta^l) (d delta^(d-1) - gamma l delta^(d+l-1)),
//   d/dtau   = n t delta^d tau^(t-1) exp(-gamma delta^l).
// integerTau: tau^t as an exact integer power (repeated products, tau^-1
// by division), else PowerReal.
struct ScaledExponentialTerm {
  Extended n = 0;
  int32_t d = 0;
  Extended t = 0;
  int32_t l = 2;
  Extended gamma = 1;
  bool integerTau = false;
  Extended Evaluate(THelmholtzPart part, Extended tau, Extended delta) const;
};

// Scaled exponential terms with one gamma; l per term, or 2 for every term
// when the column is empty.
struct TScaledExponentialTable {
  std::span<const Extended> n;
  std::span<const int32_t> d;
  std::span<const Extended> t;
  std::span<const int32_t> l;
  Extended gamma = 1;
};

// A residual part of this family: damped terms n tau^t (exp(-delta^2) - 1),
// polynomial terms n delta^d tau^t and scaled exponential terms, summed in
// that order, each table in its published term order.
struct TBwrResidualPart {
  TDampedExponentialTable damped;
  TPolynomialTable polynomial;
  TScaledExponentialTable scaled;
  bool integerTau = false;
};

Extended SumBwrResidualPart(const TBwrResidualPart& part, THelmholtzPart which, Extended tau, Extended delta);

// The same sums to second order in one pass, for the state solvers, in
// 8-byte reals: the terms of one table, d and l summed over tau first (n
// tau^t, n t tau^(t-1), n t (t-1) tau^(t-2), kept in the cache for the next
// call at the same tau), then each group times its factors of delta (the
// powers of tau and delta by products, a half-integer power of tau with one
// square root, each exponential factor once): a, aDelta and aTau within
// 1e-12 of SumBwrResidualPart's 10-byte sums; the second derivatives
// analytic:
//   damped      n tau^t (e - 1), e = exp(-delta^2):
//               a_dd = n tau^t e (4 delta^2 - 2), a_dt = -2 n t delta tau^(t-1) e
//   polynomial  n delta^d tau^t:
//               a_dd = n d (d - 1) delta^(d-2) tau^t, a_dt = n d t delta^(d-1) tau^(t-1)
//   scaled      n delta^d tau^t f, f = exp(-gamma delta^l):
//               a_dd = n tau^t f (d (d - 1) delta^(d-2) - gamma l (2d + l - 1) delta^(d+l-2)
//                                 + gamma^2 l^2 delta^(d+2l-2)),
//               a_dt = n t tau^(t-1) f (d delta^(d-1) - gamma l delta^(d+l-1))
// and a_tt = t (t - 1)/tau^2 times each term's value.
TResidualDerivatives SumBwrResidualDerivatives(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau,
                                               Extended delta);
// The central differences of the value that NumericAlphaRDelta and (with
// withTau) NumericAlphaRTau take, f(x up) - f(x down) over x up - x down
// with up and down the residual steps, in one pass: per term the
// difference of its two values, n tau^t delta^d (up^d f(delta up) -
// down^d f(delta down)) and n tau^t (up^t - down^t) delta^d f(delta),
// with up^d, down^d and up^t - down^t fixed for the part, and f(delta up)
// and f(delta down) as f(delta) (1 + expm1(...)) of the steps in delta^l.
// The factors of tau alone are summed per table, d and l and kept in the
// cache for the next call at the same tau (a density search), so a call
// there costs one product per group and one exp. In 10-byte reals: the
// terms of a dense liquid cancel to a thousandth of their size, and
// pressure and enthalpy rest on these sums. The same quotients to
// rounding, without raising tau's powers at two more temperatures. In
// aDelta and aTau of the result.
TResidualDerivatives SumBwrCentralDifferences(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau,
                                              Extended delta, bool withTau);
// Its aDelta alone (SumBwrResidualDelta), bit for bit; the value alone (the
// model slot's) in 10-byte reals, SumBwrResidualPart's bit for bit, through
// the caller's cache of tau^t (which raises them as PowerReal does).
Extended SumBwrResidualValue(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau, Extended delta);
Extended SumBwrResidualDelta(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau, Extended delta);
// SumBwrCentralDifferences' aDelta in 8-byte reals, for the density
// searches: each group's difference of its two values is its own product
// with the fixed steps (nothing nearly equal is subtracted), so the sum
// stays within about 1e-15 of the 10-byte one, which the state's values
// keep.
Extended SumBwrDeltaDifference(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau,
                               Extended delta);

extern const TBwrResidualPart IsopentaneResidualPart;
extern const TBwrResidualPart RC318ResidualPart;
extern const TBwrResidualPart HexaneResidualPart;
extern const TBwrResidualPart PropyleneResidualPart;
extern const TBwrResidualPart R123ResidualPart;
extern const TBwrResidualPart HydrogenResidualPart;
extern const TBwrResidualPart CarbonMonoxideResidualPart;

// The residual functions of the seven fluids (value or one first
// derivative), for their models.
Extended IsopentaneResidual(THelmholtzPart part, Extended tau, Extended delta);
Extended RC318Residual(THelmholtzPart part, Extended tau, Extended delta);
Extended HexaneResidual(THelmholtzPart part, Extended tau, Extended delta);
Extended PropyleneResidual(THelmholtzPart part, Extended tau, Extended delta);
Extended R123Residual(THelmholtzPart part, Extended tau, Extended delta);
Extended HydrogenResidual(THelmholtzPart part, Extended tau, Extended delta);
Extended CarbonMonoxideResidual(THelmholtzPart part, Extended tau, Extended delta);

// The seven residual parts to second order, and aDelta alone, for the
// models' one-pass evaluation.
TResidualDerivatives IsopentaneResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta);
TResidualDerivatives RC318ResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta);
TResidualDerivatives HexaneResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta);
TResidualDerivatives PropyleneResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta);
TResidualDerivatives R123ResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta);
TResidualDerivatives HydrogenResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta);
TResidualDerivatives CarbonMonoxideResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta);
Extended IsopentaneResidualDelta(TTauPowerCache& powers, Extended tau, Extended delta);
Extended R123ResidualDelta(TTauPowerCache& powers, Extended tau, Extended delta);
// The value alone through the kept powers, for the slots of the fluids
// whose first derivatives are central differences of it.
Extended RC318ResidualValue(TTauPowerCache& powers, Extended tau, Extended delta);
Extended HexaneResidualValue(TTauPowerCache& powers, Extended tau, Extended delta);
Extended PropyleneResidualValue(TTauPowerCache& powers, Extended tau, Extended delta);
Extended HydrogenResidualValue(TTauPowerCache& powers, Extended tau, Extended delta);
Extended CarbonMonoxideResidualValue(TTauPowerCache& powers, Extended tau, Extended delta);
// Their central differences (SumBwrCentralDifferences).
TResidualDerivatives RC318ResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta, bool withTau);
TResidualDerivatives HexaneResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta, bool withTau);
TResidualDerivatives PropyleneResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta,
                                                  bool withTau);
TResidualDerivatives HydrogenResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta, bool withTau);
TResidualDerivatives CarbonMonoxideResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta,
                                                       bool withTau);
// Their aDelta in 8-byte reals (SumBwrDeltaDifference).
Extended RC318ResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta);
Extended HexaneResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta);
Extended PropyleneResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta);
Extended HydrogenResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta);
Extended CarbonMonoxideResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta);

}  // namespace voq
