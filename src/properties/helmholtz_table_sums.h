#pragma once
// One-pass sums in 10-byte reals of the residual tables of helmholtz_terms.h
// to second order, for the fluids whose model slots sum those tables
// themselves (the second fluid group): the value and the first derivatives
// within 1e-15 of SumResidualPart's (the same products in the same order,
// tau^t of multiples of 1/8 by roots and exp(-delta^l) in 8-byte reals),
// the second derivatives analytically, where the shared
// default of TGeneralEosSubstance::Derivatives takes central differences of
// the first ones.
//
// What a term sum spends its time on is tau^t = exp(t ln tau) (PowerReal)
// for every term and part. Here each distinct exponent of a table is raised
// once per tau, and the powers of the last few tau values are kept: a
// density search at fixed temperature, and a central difference in delta,
// raise none again. Powers of delta and exp(-delta^l) are taken once per
// distinct exponent and delta.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/extended.h"
#include "core/numeric_library.h"
#include "properties/helmholtz_terms.h"

namespace voq {

// A residual part and its derivatives to second order at one (tau, delta).
struct TResidualDerivatives {
  Extended a = 0, aDelta = 0, aTau = 0, aDeltaDelta = 0, aTauTau = 0, aDeltaTau = 0;
};

// The same six sums accumulated in the pass's own real type R (8-byte
// passes sum in double and hand the totals over as they are).
template <class R>
struct TResidualSums {
  R a = 0, aDelta = 0, aTau = 0, aDeltaDelta = 0, aTauTau = 0, aDeltaTau = 0;
  TResidualDerivatives Derivatives() const { return {a, aDelta, aTau, aDeltaDelta, aTauTau, aDeltaTau}; }
};

// IntPower(k, x) of one x for the small k a pass asks for, each taken once
// and kept for the pass: a term asks for several powers of delta and the
// terms of a table share them. The same calls as IntPower, so the same
// bits.
class TKeptIntPowers {
 public:
  explicit TKeptIntPowers(Extended x) : x_(x) {}
  Extended operator()(int32_t k) {
    if (k < kLowest || k >= kLowest + kCount) return IntPower(k, x_);
    const auto i = static_cast<size_t>(k - kLowest);
    if ((have_ >> i & 1U) == 0) {
      value_[i] = IntPower(k, x_);
      have_ |= uint64_t{1} << i;
    }
    return value_[i];
  }

 private:
  static constexpr int32_t kLowest = -8, kCount = 64;
  Extended x_;
  uint64_t have_ = 0;
  std::array<Extended, kCount> value_;
};

// tau^t and tau^(t-1) of a fixed list of exponents exactly as PowerReal
// gives them (exp(t ln tau); 0 for tau at or below 0), kept for the last
// kSlots values of tau (replaced in turn). tau^(t-1) is raised only when
// asked for.
class TTauPowerCache {
 public:
  static constexpr size_t kSlots = 3;
  // byRoots: an exponent that is a multiple of 1/8 (up to 8 t = 4096) is
  // raised as tau^floor(t) r^(8t mod 8), r = tau^(1/8) by three square
  // roots, by IntPower: within a few 1e-19 of exp(t ln tau) at a fraction
  // of its cost; any other as exp(t ln tau).
  void SetExponents(std::span<const Extended> exponents, bool byRoots = false);
  bool HasExponents() const { return !exponents_.empty(); }
  // The powers tau^t_k, in the order of the exponents.
  const Extended* Powers(Extended tau);
  // The powers tau^(t_k - 1); call after Powers(tau) with the same tau.
  const Extended* PowersBelow(Extended tau);

  // Sums over a residual part's terms that depend on tau alone, kept by
  // the part's own passes (their owner and layout) for the next call at
  // the same tau: a density search steps delta at one tau.
  struct TKeptSums {
    const void* owner = nullptr;
    Extended tau = 0;
    std::vector<Extended> sums;
    // The first half of sums in 8-byte reals, for the 8-byte passes.
    std::vector<double> sums8;
  };
  TKeptSums kept;
  // The same in 8-byte reals, for the second-order passes: per group of
  // terms its sums of n tau^t, n t tau^(t-1) and n t (t-1) tau^(t-2).
  struct TKeptSums8 {
    const void* owner = nullptr;
    Extended tau = 0;
    std::vector<double> sums;
  };
  TKeptSums8 keptSecond;

 private:
  struct TSlot {
    bool valid = false, haveBelow = false;
    Extended tau = 0;
    std::vector<Extended> power, below;
    // Of each exponent raised by roots, its factor r^(8t mod 8), which
    // tau^t and tau^(t-1) share: the powers below take only the integer
    // power of tau again, no roots.
    std::vector<Extended> rootFactor;
  };
  TSlot& SlotOf(Extended tau);
  // tau^t of every exponent into the slot's powers (and root factors).
  void Raise(TSlot& slot) const;
  // tau^(t-1) of every exponent into the slot's powers below, after Raise.
  void RaiseBelow(TSlot& slot) const;
  std::vector<Extended> exponents_;
  // 8 t of each exponent when the powers go by roots (kByExp for one that
  // is no multiple of 1/8), else empty.
  std::vector<int32_t> eighths_;
  std::array<TSlot, kSlots> slots_;
  size_t next_ = 0;
};

// The polynomial and exponential tables of a residual part (its only
// tables: the damped, Gaussian and non-analytic ones must be empty, see
// Covers) laid out for one-pass sums.
class TResidualTableSums {
 public:
  explicit TResidualTableSums(const TResidualPart& part);
  // Whether the part has no tables but the polynomial and exponential ones.
  static bool Covers(const TResidualPart& part);
  // SumResidualPart(part, kValue, tau, delta), to 1e-15; Evaluate's a bit for bit.
  Extended Value(Extended tau, Extended delta);
  // a, aDelta and aTau within 1e-15 of SumResidualPart's; the second
  // derivatives analytic:
  //   n delta^d tau^t f, f = exp(-delta^l) (1 for l = 0), L = l delta^l:
  //   a_deltadelta = n delta^(d-2) tau^t f ((d - L)(d - 1 - L) - l L)
  //   a_tautau = n t (t - 1) delta^d tau^(t-2) f
  //   a_deltatau = n t delta^(d-1) tau^(t-1) f (d - L)
  TResidualDerivatives Evaluate(Extended tau, Extended delta);
  // Evaluate(tau, delta).aDelta alone, bit for bit.
  Extended DeltaDerivative(Extended tau, Extended delta);
  // The central differences of Value over the relative steps up and down
  // (f(x up) - f(x down) over x up - x down) in delta and, with withTau,
  // in tau, in one pass: per term the difference of its two values, n
  // tau^t delta^d (up^d f(delta up) - down^d f(delta down)) and n
  // (up^t - down^t) tau^t delta^d f(delta), with up^d, down^d and up^t -
  // down^t fixed for the steps. The quotients of two calls of Value to
  // rounding, without raising tau's powers at two more temperatures; in
  // aDelta and aTau.
  TResidualDerivatives CentralDifferences(Extended tau, Extended delta, Extended up, Extended down, bool withTau);
  // Evaluate's value and second derivatives with CentralDifferences'
  // aDelta and aTau (withTau), each to the same bits, in one pass over the
  // terms: a state of a difference-slot model reads both, and the analytic
  // first derivatives Evaluate would sum beside them are not read.
  TResidualDerivatives EvaluateWithDifferences(Extended tau, Extended delta, Extended up, Extended down);
  // CentralDifferences(...).aDelta alone in 8-byte reals, for the density
  // searches' residual, within 2e-15 of it for n-pentane's table (2e-14
  // for tables of larger terms): each l's two points
  // exp(-(delta up)^l) = exp(-delta^l)(1 + expm1(-delta^l (up^l - 1)))
  // make the difference of a term's two values n delta^d tau^t
  // ((up^d - down^d) + up^d expm1(..up..) - down^d expm1(..down..)), with
  // up^d - down^d fixed for the steps and the small expm1 by their series:
  // no two nearly equal values are subtracted, so 8-byte reals bear it.
  double DeltaDifferenceFast(Extended tau, Extended delta, Extended up, Extended down);

 private:
  struct TTerm {
    Extended n = 0, t = 0;
    int32_t d = 0, l = 0;
    uint32_t power = 0;  // index of t among the distinct exponents
  };
  // up^t - down^t of each distinct exponent and up^d, down^d of each term,
  // for the last steps asked (PowerReal and IntPower, once per steps).
  struct TSteps {
    Extended up = 0, down = 0;
    std::vector<Extended> tauStep, deltaUp, deltaDown;
    // n up^d and n down^d of each exponential term, n (up^d - down^d) of
    // each polynomial one (in nUp), n (up^t - down^t) of each term.
    std::vector<Extended> nUp, nDown, nTau;
    // up^l - 1 and down^l - 1 of each l the terms use.
    std::array<Extended, 16> upL{}, downL{};
    // For DeltaDifferenceFast, in 8-byte reals: n up^d, n down^d and
    // n (up^d - down^d) of each term, up^l - 1 and down^l - 1, up - down.
    std::vector<double> nUp8, nDown8, nDiff8;
    std::array<double, 16> upL8{}, downL8{};
    double step8 = 0;
  };
  const TSteps& StepsFor(Extended up, Extended down);
  TSteps steps_;
  std::vector<Extended> exponents_;
  // IntPower(k, delta) for the k the terms use, exp(-delta^l) for their
  // l, kept for the last few values of delta as tau's powers are.
  struct TDeltaPowers {
    static constexpr int32_t kLow = -2;
    bool valid = false;
    Extended delta = 0;
    std::array<Extended, 40> power{};
    std::array<Extended, 16> expMinus{};
    Extended Power(int32_t k) const { return power[static_cast<size_t>(k - kLow)]; }
  };
  const TDeltaPowers& DeltaPowers(Extended delta);
  std::array<TDeltaPowers, TTauPowerCache::kSlots> deltaSlots_{};
  size_t nextDelta_ = 0;
  std::vector<TTerm> terms_;  // polynomial, then exponential
  size_t polynomialCount_ = 0;
  std::vector<int32_t> deltaExponents_, lValues_;
  int32_t topDeltaExponent_ = 0;
  TTauPowerCache tauPowers_;
};

// d2(alpha0)/d(tau)2 of an ideal part: -a3/tau^2 plus the terms' own
//   a ln(1 - e^-x), x = theta tau:  -a theta^2 e^x/(e^x - 1)^2
//   a tau^k:                        a k (k - 1) tau^(k-2)
//   a (tau ln tau - tau):           a/tau
//   a ln(2/3 + e), e = e^(theta tau): a theta^2 (2/3) e/(2/3 + e)^2
Extended IdealGasAlpha0TauTau(const TIdealGasPart& ideal, Extended tau);

// IdealGasAlpha0, IdealGasAlpha0Tau and IdealGasAlpha0TauTau at once, to
// the same bits: each sum in its own order, the exponential a term's two
// derivatives both read taken once.
struct TIdealGasSecondOrder {
  Extended a0 = 0, a0Tau = 0, a0TauTau = 0;
};
TIdealGasSecondOrder IdealGasSecondOrder(const TIdealGasPart& ideal, Extended tau, Extended delta);

// ln((1 + y)/(1 - y))/(2 y) = 1 + y^2/3 + y^4/5 + ..., for |y| of 1e-3 and
// less (to the last bit of a 10-byte real by y^8 at 1e-4): the logarithm
// of a ratio near 1 without subtracting two logarithms.
Extended AtanhRatio(Extended y);

// The central difference of IdealGasAlpha0 in tau, (alpha0(hi) -
// alpha0(lo))/(hi - lo) with hi = tau up and lo = tau down (a model slot
// that differences alpha0, NumericAlpha0Tau), in closed form: ln(hi/lo)
// by its atanh series, a power's (hi^k - lo^k)/(hi - lo) as a sum of
// products, and a Planck-Einstein or shifted-log term's ratio of its two
// arguments from expm1 of the steps, so that no two nearly equal values of
// alpha0 are subtracted: the difference's value to about 1e-15, the
// rounding of the difference itself, at about the cost of one alpha0.
Extended IdealGasAlpha0TauDifference(const TIdealGasPart& ideal, Extended tau, Extended up, Extended down);
// IdealGasAlpha0, that difference and IdealGasAlpha0TauTau at once, the
// first and last to the same bits as their functions.
TIdealGasSecondOrder IdealGasDifferenceSecondOrder(const TIdealGasPart& ideal, Extended tau, Extended delta,
                                                   Extended up, Extended down);

}  // namespace voq
