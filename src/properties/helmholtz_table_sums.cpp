#include "properties/helmholtz_table_sums.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/numeric_library.h"

namespace voq {

// ---- Powers of tau ------------------------------------------------------------

namespace {

// Marks an exponent that is no multiple of 1/8 (raised as exp(t ln tau)).
constexpr int32_t kByExp = INT32_MIN;

// tau^(k/8) = tau^floor(k/8) root^(k mod 8), root = tau^(1/8): integer
// powers of tau itself and at most seven of the root, so that the error
// does not grow with the exponent. tau^(k/8 - 1) moves the whole part
// alone (floor((k - 8)/8) = floor(k/8) - 1) and keeps the root factor.
int32_t WholeEighths(int32_t k) { return k >= 0 ? k / 8 : -((-k + 7) / 8); }

}  // namespace

void TTauPowerCache::SetExponents(std::span<const Extended> exponents, bool byRoots) {
  exponents_.assign(exponents.begin(), exponents.end());
  eighths_.clear();
  if (byRoots) {
    for (const Extended t : exponents_) {
      const Extended k = 8 * t;
      const bool eighth = std::fabs(k) <= 4096 && k == std::nearbyint(k);
      eighths_.push_back(eighth ? static_cast<int32_t>(k) : kByExp);
    }
  }
  for (TSlot& slot : slots_) {
    slot.valid = false;
    slot.power.assign(exponents_.size(), 0);
    slot.below.assign(exponents_.size(), 0);
    slot.rootFactor.assign(eighths_.size(), 0);
  }
}

void TTauPowerCache::Raise(TSlot& slot) const {
  // As PowerReal: exp(t ln tau), 1 itself where t ln tau is 0, 0 for tau
  // at or below 0.
  const Extended tau = slot.tau;
  std::vector<Extended>& out = slot.power;
  if (!(tau > 0)) {
    std::fill(out.begin(), out.end(), Extended{0});
    return;
  }
  if (eighths_.empty()) {
    const Extended lnTau = std::log(tau);
    for (size_t k = 0; k < exponents_.size(); ++k) out[k] = ExpReal(exponents_[k] * lnTau);
    return;
  }
  const Extended root = std::sqrt(std::sqrt(std::sqrt(tau)));
  Extended lnTau = 0;
  bool haveLn = false;
  for (size_t k = 0; k < exponents_.size(); ++k) {
    if (eighths_[k] != kByExp) {
      const int32_t whole = WholeEighths(eighths_[k]);
      slot.rootFactor[k] = IntPower(eighths_[k] - 8 * whole, root);
      out[k] = IntPower(whole, tau) * slot.rootFactor[k];
      continue;
    }
    if (!haveLn) {
      lnTau = std::log(tau);
      haveLn = true;
    }
    out[k] = ExpReal(exponents_[k] * lnTau);
  }
}

void TTauPowerCache::RaiseBelow(TSlot& slot) const {
  const Extended tau = slot.tau;
  std::vector<Extended>& out = slot.below;
  if (!(tau > 0)) {
    std::fill(out.begin(), out.end(), Extended{0});
    return;
  }
  Extended lnTau = 0;
  bool haveLn = false;
  for (size_t k = 0; k < exponents_.size(); ++k) {
    if (!eighths_.empty() && eighths_[k] != kByExp) {
      out[k] = IntPower(WholeEighths(eighths_[k]) - 1, tau) * slot.rootFactor[k];
      continue;
    }
    if (!haveLn) {
      lnTau = std::log(tau);
      haveLn = true;
    }
    out[k] = ExpReal((exponents_[k] - 1) * lnTau);
  }
}

TTauPowerCache::TSlot& TTauPowerCache::SlotOf(Extended tau) {
  for (TSlot& slot : slots_) {
    if (slot.valid && slot.tau == tau) return slot;
  }
  TSlot& slot = slots_[next_];
  next_ = (next_ + 1) % kSlots;
  slot.valid = true;
  slot.haveBelow = false;
  slot.tau = tau;
  Raise(slot);
  return slot;
}

const Extended* TTauPowerCache::Powers(Extended tau) { return SlotOf(tau).power.data(); }

const Extended* TTauPowerCache::PowersBelow(Extended tau) {
  TSlot& slot = SlotOf(tau);
  if (!slot.haveBelow) {
    RaiseBelow(slot);
    slot.haveBelow = true;
  }
  return slot.below.data();
}

// ---- Table sums ------------------------------------------------------------------

namespace {

constexpr int32_t kMaxD = 30;
constexpr int32_t kMaxL = 15;

// 1/k for the series below.
constexpr std::array<Extended, 25> kInverse = [] {
  std::array<Extended, 25> r{};
  for (size_t k = 1; k < r.size(); ++k) r[k] = 1.0L / static_cast<Extended>(k);
  return r;
}();

// The largest |x| for which the Taylor polynomial of e^x of degree n
// (the index) is within 1e-20 of it: |x|^(n+1)/(n+1)! < 1e-20, rounded
// down; degrees 3 to 16.
constexpr std::array<Extended, 17> kSeriesBound{0,         0,        0,         2.2e-5L, 2.6e-4L, 1.3e-3L,
                                                4.6e-3L,   1.18e-2L, 2.48e-2L,  4.5e-2L, 7.4e-2L, 0.113L,
                                                0.163L,    0.224L,   0.297L,    0.38L,   0.477L};

// e^x and e^y by their Taylor polynomials for |x| and |y| up to 0.477, to
// the last bit of a 10-byte real (the degree is the least whose remainder
// is under 1e-20: 5 to 7 for the 1e-3 arguments of the central
// differences), by Horner's rule side by side; else by exp.
void ExpPairOfSmall(Extended x, Extended y, Extended& ex, Extended& ey) {
  const Extended ax = std::fabs(x), ay = std::fabs(y);
  const Extended larger = ax > ay ? ax : ay;
  if (!(larger <= kSeriesBound.back())) {
    ex = std::exp(x);
    ey = std::exp(y);
    return;
  }
  size_t degree = 3;
  while (kSeriesBound[degree] < larger) ++degree;
  Extended sumX = 1, sumY = 1;
  for (size_t k = degree; k >= 1; --k) {
    sumX = 1 + x * kInverse[k] * sumX;
    sumY = 1 + y * kInverse[k] * sumY;
  }
  ex = sumX;
  ey = sumY;
}

// The largest |x| for which the Taylor polynomial of expm1 of degree n
// (the index) is within 1e-17 of it relatively: |x|^n/(n+1)! < 1e-17,
// rounded down; degrees 2 to 15.
constexpr std::array<double, 16> kExpm1Bound{0,       0,       7.7e-9, 6.2e-6, 1.8e-4, 1.4e-3, 6.0e-3, 1.7e-2,
                                             3.7e-2, 6.9e-2, 0.114,  0.174,  0.25,   0.34,   0.44,   0.56};

// expm1(x) and expm1(y) by their Taylor polynomials, x (1 + x/2 (1 + x/3
// (...))), of the least degree whose remainder is under 1e-17 of them,
// side by side; else by expm1.
void Expm1PairOfSmall(double x, double y, double& ex, double& ey) {
  const double larger = std::fmax(std::fabs(x), std::fabs(y));
  if (!(larger <= kExpm1Bound.back())) {
    ex = std::expm1(x);
    ey = std::expm1(y);
    return;
  }
  size_t degree = 2;
  while (kExpm1Bound[degree] < larger) ++degree;
  double sumX = 1, sumY = 1;
  for (size_t k = degree; k >= 2; --k) {
    const double inverse = 1.0 / static_cast<double>(k);
    sumX = 1 + x * inverse * sumX;
    sumY = 1 + y * inverse * sumY;
  }
  ex = x * sumX;
  ey = y * sumY;
}

}  // namespace

double TResidualTableSums::DeltaDifferenceFast(Extended tau, Extended delta, Extended up, Extended down) {
  const TSteps& steps = StepsFor(up, down);
  const Extended* power = tauPowers_.Powers(tau);
  const auto d = static_cast<double>(delta);
  std::array<double, kMaxD + 1> dp;
  dp[0] = 1;
  for (size_t k = 1; k <= static_cast<size_t>(topDeltaExponent_); ++k) dp[k] = dp[k - 1] * d;
  // Per l: the terms' differences n (up^d - down^d) delta^d tau^t, and
  // their n up^d and n down^d delta^d tau^t for the small parts.
  std::array<double, kMaxL + 1> sumDiff{}, sumUp{}, sumDown{};
  for (size_t i = 0; i < terms_.size(); ++i) {
    const TTerm& term = terms_[i];
    const auto l = static_cast<size_t>(term.l);
    const double x = static_cast<double>(power[term.power]) * dp[static_cast<size_t>(term.d)];
    sumDiff[l] += x * steps.nDiff8[i];
    sumUp[l] += x * steps.nUp8[i];
    sumDown[l] += x * steps.nDown8[i];
  }
  double total = sumDiff[0];
  for (const int32_t l : lValues_) {
    const auto k = static_cast<size_t>(l);
    const double deltaL = dp[k];
    double high = 0, low = 0;
    Expm1PairOfSmall(-deltaL * steps.upL8[k], -deltaL * steps.downL8[k], high, low);
    total += std::exp(-deltaL) * (sumDiff[k] + sumUp[k] * high - sumDown[k] * low);
  }
  return total / (d * steps.step8);
}

bool TResidualTableSums::Covers(const TResidualPart& part) {
  if (!part.damped.n.empty() || !part.gaussian.n.empty() || !part.nonAnalytic.n.empty()) return false;
  auto dInRange = [](std::span<const int32_t> d) {
    return std::all_of(d.begin(), d.end(), [](int32_t k) { return k >= 0 && k <= kMaxD; });
  };
  const TExponentialTable& x = part.exponential;
  if (!dInRange(part.polynomial.d) || !dInRange(x.d)) return false;
  if (!x.l.empty()) return std::all_of(x.l.begin(), x.l.end(), [](int32_t l) { return l >= 0 && l <= kMaxL; });
  return x.groupEnds.size() <= static_cast<size_t>(kMaxL) + 1;
}

TResidualTableSums::TResidualTableSums(const TResidualPart& part) {
  std::vector<Extended> exponents;
  auto add = [&](Extended n, int32_t d, Extended t, int32_t l) {
    auto at = std::find(exponents.begin(), exponents.end(), t);
    if (at == exponents.end()) at = exponents.insert(exponents.end(), t);
    terms_.push_back({n, t, d, l, static_cast<uint32_t>(at - exponents.begin())});
  };
  const TPolynomialTable& p = part.polynomial;
  for (size_t i = 0; i < p.n.size(); ++i) add(p.n[i], p.d[i], p.t[i], 0);
  polynomialCount_ = terms_.size();
  // As SumExponentialTerms: l per term, or by group (terms past the last
  // group's end are not summed).
  const TExponentialTable& x = part.exponential;
  const size_t count = x.n.size();
  if (!x.l.empty()) {
    for (size_t i = 0; i < count; ++i) add(x.n[i], x.d[i], x.t[i], x.l[i]);
  } else {
    size_t i = 0;
    for (size_t k = 0; k < x.groupEnds.size(); ++k) {
      const size_t end = std::min(count, static_cast<size_t>(std::max(0, x.groupEnds[k])));
      for (; i < end; ++i) add(x.n[i], x.d[i], x.t[i], static_cast<int32_t>(k));
    }
  }
  for (const TTerm& term : terms_) {
    for (const int32_t k : {term.d - 2, term.d - 1, term.d, term.l}) {
      if (std::find(deltaExponents_.begin(), deltaExponents_.end(), k) == deltaExponents_.end()) {
        deltaExponents_.push_back(k);
      }
    }
    topDeltaExponent_ = std::max({topDeltaExponent_, term.d, term.l});
    if (term.l != 0 && std::find(lValues_.begin(), lValues_.end(), term.l) == lValues_.end()) {
      lValues_.push_back(term.l);
    }
  }
  tauPowers_.SetExponents(exponents, true);
  exponents_ = exponents;
}

const TResidualTableSums::TSteps& TResidualTableSums::StepsFor(Extended up, Extended down) {
  if (steps_.up == up && steps_.down == down && !steps_.deltaUp.empty()) return steps_;
  steps_.up = up;
  steps_.down = down;
  steps_.tauStep.clear();
  for (const Extended t : exponents_) steps_.tauStep.push_back(PowerReal(up, t) - PowerReal(down, t));
  steps_.deltaUp.clear();
  steps_.deltaDown.clear();
  for (const TTerm& term : terms_) {
    steps_.deltaUp.push_back(IntPower(term.d, up));
    steps_.deltaDown.push_back(IntPower(term.d, down));
  }
  steps_.nUp.clear();
  steps_.nDown.clear();
  steps_.nTau.clear();
  for (size_t i = 0; i < terms_.size(); ++i) {
    const TTerm& term = terms_[i];
    const bool polynomial = term.l == 0;
    steps_.nUp.push_back(term.n * (polynomial ? steps_.deltaUp[i] - steps_.deltaDown[i] : steps_.deltaUp[i]));
    steps_.nDown.push_back(polynomial ? 0 : term.n * steps_.deltaDown[i]);
    steps_.nTau.push_back(term.n * steps_.tauStep[term.power]);
  }
  for (const int32_t l : lValues_) {
    steps_.upL[static_cast<size_t>(l)] = IntPower(l, up) - 1;
    steps_.downL[static_cast<size_t>(l)] = IntPower(l, down) - 1;
    steps_.upL8[static_cast<size_t>(l)] = static_cast<double>(steps_.upL[static_cast<size_t>(l)]);
    steps_.downL8[static_cast<size_t>(l)] = static_cast<double>(steps_.downL[static_cast<size_t>(l)]);
  }
  steps_.nUp8.clear();
  steps_.nDown8.clear();
  steps_.nDiff8.clear();
  for (size_t i = 0; i < terms_.size(); ++i) {
    const Extended n = terms_[i].n;
    steps_.nUp8.push_back(static_cast<double>(n * steps_.deltaUp[i]));
    steps_.nDown8.push_back(static_cast<double>(n * steps_.deltaDown[i]));
    steps_.nDiff8.push_back(static_cast<double>(n * (steps_.deltaUp[i] - steps_.deltaDown[i])));
  }
  steps_.step8 = static_cast<double>(up - down);
  return steps_;
}

TResidualDerivatives TResidualTableSums::CentralDifferences(Extended tau, Extended delta, Extended up,
                                                           Extended down, bool withTau) {
  const TSteps& steps = StepsFor(up, down);
  const TDeltaPowers& dp = DeltaPowers(delta);
  const Extended* power = tauPowers_.Powers(tau);
  const Extended deltaHigh = delta * up, deltaLow = delta * down;
  // exp(-(delta up)^l) = exp(-delta^l) exp(-delta^l (up^l - 1)): the
  // first factor is the one kept for delta, the second has a small
  // argument (about l 1e-3 delta^l) and goes by its series. Per term
  // delta^d tau^t times n up^d and n down^d, summed by l, and the sums
  // times the two points' exponentials: the difference of each l's two
  // sums is that of its terms' values. The polynomial terms' two values
  // differ by n (up^d - down^d) delta^d tau^t.
  std::array<Extended, kMaxL + 1> expHigh, expLow, sumUp, sumDown;
  for (const int32_t l : lValues_) {
    const auto k = static_cast<size_t>(l);
    const Extended deltaL = dp.Power(l);
    Extended high = 0, low = 0;
    ExpPairOfSmall(-deltaL * steps.upL[k], -deltaL * steps.downL[k], high, low);
    expHigh[k] = dp.expMinus[k] * high;
    expLow[k] = dp.expMinus[k] * low;
    sumUp[k] = 0;
    sumDown[k] = 0;
  }
  Extended polynomial = 0, sumTau = 0;
  for (size_t i = 0; i < terms_.size(); ++i) {
    const TTerm& term = terms_[i];
    const auto l = static_cast<size_t>(term.l);
    const Extended pd = power[term.power] * dp.Power(term.d);
    if (l == 0) {
      polynomial += pd * steps.nUp[i];
    } else {
      sumUp[l] += pd * steps.nUp[i];
      sumDown[l] += pd * steps.nDown[i];
    }
    if (withTau) sumTau += pd * dp.expMinus[l] * steps.nTau[i];
  }
  Extended sumDelta = polynomial;
  for (const int32_t l : lValues_) {
    const auto k = static_cast<size_t>(l);
    sumDelta += sumUp[k] * expHigh[k] - sumDown[k] * expLow[k];
  }
  TResidualDerivatives r;
  r.aDelta = sumDelta / (deltaHigh - deltaLow);
  if (withTau) r.aTau = sumTau / (tau * up - tau * down);
  return r;
}

const TResidualTableSums::TDeltaPowers& TResidualTableSums::DeltaPowers(Extended delta) {
  for (const TDeltaPowers& slot : deltaSlots_) {
    if (slot.valid && slot.delta == delta) return slot;
  }
  TDeltaPowers& p = deltaSlots_[nextDelta_];
  nextDelta_ = (nextDelta_ + 1) % deltaSlots_.size();
  p.valid = true;
  p.delta = delta;
  // delta^k by successive products (within a few units of the last place
  // of IntPower's), delta^-1 and delta^-2 by division.
  constexpr auto kZero = static_cast<size_t>(-TDeltaPowers::kLow);
  p.power[kZero] = 1;
  for (size_t k = 1; k <= static_cast<size_t>(topDeltaExponent_); ++k)
    p.power[kZero + k] = p.power[kZero + k - 1] * delta;
  p.power[kZero - 1] = 1 / delta;
  p.power[kZero - 2] = 1 / (delta * delta);
  // exp(-delta^l) in 8-byte reals: a common factor of a term's value and
  // derivatives (and of both points of its central difference, whose
  // differences are taken in 10-byte reals from the small factors), so its
  // 1e-16 stays 1e-16 of the term, far under the equation's own
  // uncertainty, at a tenth of the 10-byte exponential's cost.
  p.expMinus[0] = 1;  // the polynomial terms'
  for (const int32_t l : lValues_) {
    p.expMinus[static_cast<size_t>(l)] = std::exp(static_cast<double>(-p.Power(l)));
  }
  return p;
}

// The products of helmholtz_terms.cpp's FactoredPower: n delta^d tau^t f,
// with f = 1 and delta f'/f = 0 for polynomial terms (and l = 0).
Extended TResidualTableSums::Value(Extended tau, Extended delta) {
  const TDeltaPowers& dp = DeltaPowers(delta);
  const Extended* power = tauPowers_.Powers(tau);
  Extended polynomial = 0, exponential = 0;
  for (size_t i = 0; i < terms_.size(); ++i) {
    const TTerm& term = terms_[i];
    const Extended f = term.l == 0 ? 1 : dp.expMinus[static_cast<size_t>(term.l)];
    const Extended a = term.n * dp.Power(term.d) * power[term.power] * f;
    (i < polynomialCount_ ? polynomial : exponential) += a;
  }
  // SumResidualPart: damped (none) + polynomial + exponential + ...
  return Extended{0} + polynomial + exponential;
}

TResidualDerivatives TResidualTableSums::Evaluate(Extended tau, Extended delta) {
  const TDeltaPowers& dp = DeltaPowers(delta);
  const Extended* power = tauPowers_.Powers(tau);
  const Extended* below = tauPowers_.PowersBelow(tau);
  const Extended invTau = 1 / tau;
  std::array<TResidualDerivatives, 2> sum{};  // polynomial, exponential
  for (size_t i = 0; i < terms_.size(); ++i) {
    const TTerm& term = terms_[i];
    TResidualDerivatives& s = sum[i < polynomialCount_ ? 0 : 1];
    const int32_t d = term.d;
    const int32_t l = term.l;
    const Extended f = l == 0 ? 1 : dp.expMinus[static_cast<size_t>(l)];
    // delta f'/f = -l delta^l
    const Extended fPrime = l == 0 ? 0 : -static_cast<Extended>(l) * dp.Power(l);
    const Extended pt = power[term.power];
    const Extended pb = below[term.power];
    const Extended dL = static_cast<Extended>(d) + fPrime;  // d - L
    s.a += term.n * dp.Power(d) * pt * f;
    s.aDelta += term.n * dp.Power(d - 1) * pt * f * dL;
    s.aTau += term.n * term.t * dp.Power(d) * pb * f;
    if (l != 0 || d >= 2) {
      const Extended L = -fPrime;
      s.aDeltaDelta += term.n * dp.Power(d - 2) * pt * f * (dL * (dL - 1) - static_cast<Extended>(l) * L);
    }
    s.aTauTau += term.n * term.t * (term.t - 1) * dp.Power(d) * pb * invTau * f;
    s.aDeltaTau += term.n * term.t * dp.Power(d - 1) * pb * f * dL;
  }
  TResidualDerivatives r;
  r.a = Extended{0} + sum[0].a + sum[1].a;
  r.aDelta = Extended{0} + sum[0].aDelta + sum[1].aDelta;
  r.aTau = Extended{0} + sum[0].aTau + sum[1].aTau;
  r.aDeltaDelta = sum[0].aDeltaDelta + sum[1].aDeltaDelta;
  r.aTauTau = sum[0].aTauTau + sum[1].aTauTau;
  r.aDeltaTau = sum[0].aDeltaTau + sum[1].aDeltaTau;
  return r;
}

TResidualDerivatives TResidualTableSums::EvaluateWithDifferences(Extended tau, Extended delta, Extended up,
                                                                Extended down) {
  const TSteps& steps = StepsFor(up, down);
  const TDeltaPowers& dp = DeltaPowers(delta);
  const Extended* power = tauPowers_.Powers(tau);
  const Extended* below = tauPowers_.PowersBelow(tau);
  const Extended invTau = 1 / tau;
  const Extended deltaHigh = delta * up, deltaLow = delta * down;
  // The two points' exponentials per l, as CentralDifferences takes them.
  std::array<Extended, kMaxL + 1> expHigh, expLow, sumUp, sumDown;
  for (const int32_t l : lValues_) {
    const auto k = static_cast<size_t>(l);
    const Extended deltaL = dp.Power(l);
    Extended high = 0, low = 0;
    ExpPairOfSmall(-deltaL * steps.upL[k], -deltaL * steps.downL[k], high, low);
    expHigh[k] = dp.expMinus[k] * high;
    expLow[k] = dp.expMinus[k] * low;
    sumUp[k] = 0;
    sumDown[k] = 0;
  }
  // Evaluate's sums but the first derivatives, polynomial and exponential
  // apart; the differences' sums beside them.
  std::array<TResidualDerivatives, 2> sum{};
  Extended polynomial = 0, sumTau = 0;
  for (size_t i = 0; i < terms_.size(); ++i) {
    const TTerm& term = terms_[i];
    TResidualDerivatives& s = sum[i < polynomialCount_ ? 0 : 1];
    const int32_t d = term.d;
    const int32_t l = term.l;
    const auto lSlot = static_cast<size_t>(l);
    const Extended f = l == 0 ? 1 : dp.expMinus[lSlot];
    const Extended fPrime = l == 0 ? 0 : -static_cast<Extended>(l) * dp.Power(l);
    const Extended pt = power[term.power];
    const Extended pb = below[term.power];
    const Extended dL = static_cast<Extended>(d) + fPrime;
    s.a += term.n * dp.Power(d) * pt * f;
    if (l != 0 || d >= 2) {
      const Extended L = -fPrime;
      s.aDeltaDelta += term.n * dp.Power(d - 2) * pt * f * (dL * (dL - 1) - static_cast<Extended>(l) * L);
    }
    s.aTauTau += term.n * term.t * (term.t - 1) * dp.Power(d) * pb * invTau * f;
    s.aDeltaTau += term.n * term.t * dp.Power(d - 1) * pb * f * dL;
    const Extended pd = pt * dp.Power(d);
    if (l == 0) {
      polynomial += pd * steps.nUp[i];
    } else {
      sumUp[lSlot] += pd * steps.nUp[i];
      sumDown[lSlot] += pd * steps.nDown[i];
    }
    sumTau += pd * dp.expMinus[lSlot] * steps.nTau[i];
  }
  Extended sumDelta = polynomial;
  for (const int32_t l : lValues_) {
    const auto k = static_cast<size_t>(l);
    sumDelta += sumUp[k] * expHigh[k] - sumDown[k] * expLow[k];
  }
  TResidualDerivatives r;
  r.a = Extended{0} + sum[0].a + sum[1].a;
  r.aDelta = sumDelta / (deltaHigh - deltaLow);
  r.aTau = sumTau / (tau * up - tau * down);
  r.aDeltaDelta = sum[0].aDeltaDelta + sum[1].aDeltaDelta;
  r.aTauTau = sum[0].aTauTau + sum[1].aTauTau;
  r.aDeltaTau = sum[0].aDeltaTau + sum[1].aDeltaTau;
  return r;
}

Extended TResidualTableSums::DeltaDerivative(Extended tau, Extended delta) {
  const TDeltaPowers& dp = DeltaPowers(delta);
  const Extended* power = tauPowers_.Powers(tau);
  Extended polynomial = 0, exponential = 0;
  for (size_t i = 0; i < terms_.size(); ++i) {
    const TTerm& term = terms_[i];
    const int32_t l = term.l;
    const Extended f = l == 0 ? 1 : dp.expMinus[static_cast<size_t>(l)];
    const Extended fPrime = l == 0 ? 0 : -static_cast<Extended>(l) * dp.Power(l);
    const Extended dL = static_cast<Extended>(term.d) + fPrime;
    (i < polynomialCount_ ? polynomial : exponential) += term.n * dp.Power(term.d - 1) * power[term.power] * f * dL;
  }
  return Extended{0} + polynomial + exponential;
}

// ---- Ideal parts ------------------------------------------------------------------

Extended IdealGasAlpha0TauTau(const TIdealGasPart& ideal, Extended tau) {
  Extended sum = -ideal.a3 / (tau * tau);
  for (const auto& term : ideal.planckEinstein) {
    const Extended em1 = std::expm1(term.theta * tau);
    sum -= term.a * term.theta * term.theta * (em1 + 1) / (em1 * em1);
  }
  for (const auto& term : ideal.power) sum += term.a * term.k * (term.k - 1) * TauPowerTerm(tau, term.k - 2);
  for (const auto& term : ideal.tauLogTau) sum += term.a / tau;
  for (const auto& term : ideal.shiftedLog) {
    const Extended e = std::exp(term.theta * tau);
    const Extended c = 2.0L / 3.0L;
    sum += term.a * term.theta * term.theta * c * e / ((c + e) * (c + e));
  }
  return sum;
}

TIdealGasSecondOrder IdealGasSecondOrder(const TIdealGasPart& ideal, Extended tau, Extended delta) {
  TIdealGasSecondOrder r;
  r.a0 = std::log(delta) + ideal.a1 + ideal.a2 * tau + ideal.a3 * std::log(tau);
  r.a0Tau = ideal.a2 + ideal.a3 / tau;
  r.a0TauTau = -ideal.a3 / (tau * tau);
  for (const auto& term : ideal.planckEinstein) {
    const Extended em1 = std::expm1(term.theta * tau);
    r.a0 += term.Value(tau);
    r.a0Tau += term.a * term.theta / em1;
    r.a0TauTau -= term.a * term.theta * term.theta * (em1 + 1) / (em1 * em1);
  }
  for (const auto& term : ideal.power) {
    r.a0 += term.Value(tau);
    r.a0Tau += term.DTau(tau);
    r.a0TauTau += term.a * term.k * (term.k - 1) * TauPowerTerm(tau, term.k - 2);
  }
  for (const auto& term : ideal.tauLogTau) {
    r.a0 += term.Value(tau);
    r.a0Tau += term.DTau(tau);
    r.a0TauTau += term.a / tau;
  }
  for (const auto& term : ideal.shiftedLog) {
    const Extended e = std::exp(term.theta * tau);
    const Extended c = 2.0L / 3.0L;
    r.a0 += term.a * std::log(c + e);
    r.a0Tau += term.a * term.theta * e / (c + e);
    r.a0TauTau += term.a * term.theta * term.theta * c * e / ((c + e) * (c + e));
  }
  return r;
}

Extended AtanhRatio(Extended y) {
  const Extended y2 = y * y;
  return 1 + y2 * (1.0L / 3 + y2 * (1.0L / 5 + y2 * (1.0L / 7 + y2 / 9)));
}

namespace {

// The pieces of one central difference of alpha0 over hi = tau up and
// lo = tau down: the steps from tau to each end (exact: hi and lo lie
// within a factor 2 of tau), the width hi - lo and ln(hi/lo)/(hi - lo).
struct TIdealStep {
  Extended tau = 0, hi = 0, lo = 0, up = 0, down = 0, width = 0, logOverWidth = 0;
  TIdealStep(Extended t, Extended upFactor, Extended downFactor) : tau(t), hi(t * upFactor), lo(t * downFactor) {
    up = hi - tau;
    down = tau - lo;
    width = hi - lo;
    const Extended sum = hi + lo;
    logOverWidth = 2 / sum * AtanhRatio(width / sum);
  }
  // (ln(A) - ln(B))/(hi - lo) where A - B = (A - B over the width) times
  // the width: 2 atanh((A - B)/(A + B)) without subtracting two logarithms.
  Extended LogRatio(Extended differenceOverWidth, Extended sum) const {
    const Extended y = differenceOverWidth * width / sum;
    return 2 * differenceOverWidth / sum * AtanhRatio(y);
  }
};

// (hi^k - lo^k)/(hi - lo) for an integer k: sum hi^j lo^(k-1-j) above 0,
// -(that sum of -k)/(hi lo)^-k below.
Extended IntegerPowerSlope(const TIdealStep& s, int32_t k) {
  if (k == 0) return 0;
  const int32_t n = k > 0 ? k : -k;
  Extended q = 1, loPower = 1;  // Q_1 = 1, Q_(m+1) = hi Q_m + lo^m
  for (int32_t m = 1; m < n; ++m) {
    loPower *= s.lo;
    q = s.hi * q + loPower;
  }
  return k > 0 ? q : -q / IntPower(n, s.hi * s.lo);
}

// The difference over the width of one term of each kind.
Extended PlanckEinsteinSlope(const PlanckEinsteinTerm& term, const TIdealStep& s, Extended e, Extended m) {
  // 1 - exp(-theta end) = m - e expm1(-theta (end - tau)), e = exp(-theta
  // tau), m = 1 - e.
  const Extended highStep = std::expm1(-term.theta * s.up), lowStep = std::expm1(term.theta * s.down);
  const Extended high = m - e * highStep, low = m - e * lowStep;
  return term.a * s.LogRatio(e * ((lowStep - highStep) / s.width), high + low);
}

Extended PowerSlope(const PowerTerm& term, const TIdealStep& s) {
  int32_t whole = 0;
  if (term.k >= -16 && term.k <= 16 && WholeInt32(term.k, whole)) return term.a * IntegerPowerSlope(s, whole);
  // lo^k (exp(k ln(hi/lo)) - 1)
  return term.a * TauPowerTerm(s.lo, term.k) * std::expm1(term.k * s.logOverWidth * s.width) / s.width;
}

Extended TauLogTauSlope(const TauLogTauTerm& term, const TIdealStep& s) {
  // hi ln hi - lo ln lo = (hi - lo) ln hi + lo ln(hi/lo)
  return term.a * (std::log(s.hi) + s.lo * s.logOverWidth - 1);
}

Extended ShiftedLogSlope(const ShiftedLogTerm& term, const TIdealStep& s) {
  const Extended c = 2.0L / 3.0L;
  const Extended e = std::exp(term.theta * s.tau);
  const Extended highStep = std::expm1(term.theta * s.up), lowStep = std::expm1(-term.theta * s.down);
  const Extended high = c + e + e * highStep, low = c + e + e * lowStep;
  return term.a * s.LogRatio(e * ((highStep - lowStep) / s.width), high + low);
}

}  // namespace

Extended IdealGasAlpha0TauDifference(const TIdealGasPart& ideal, Extended tau, Extended up, Extended down) {
  const TIdealStep s(tau, up, down);
  Extended sum = ideal.a2 + ideal.a3 * s.logOverWidth;
  for (const auto& term : ideal.planckEinstein) {
    // As the one pass takes them (IdealGasDifferenceSecondOrder), to its bits.
    const Extended e = std::exp(-term.theta * tau);
    sum += PlanckEinsteinSlope(term, s, e, e * std::expm1(term.theta * tau));
  }
  for (const auto& term : ideal.power) sum += PowerSlope(term, s);
  for (const auto& term : ideal.tauLogTau) sum += TauLogTauSlope(term, s);
  for (const auto& term : ideal.shiftedLog) sum += ShiftedLogSlope(term, s);
  return sum;
}

TIdealGasSecondOrder IdealGasDifferenceSecondOrder(const TIdealGasPart& ideal, Extended tau, Extended delta,
                                                   Extended up, Extended down) {
  const TIdealStep s(tau, up, down);
  TIdealGasSecondOrder r;
  r.a0 = std::log(delta) + ideal.a1 + ideal.a2 * tau + ideal.a3 * std::log(tau);
  r.a0Tau = ideal.a2 + ideal.a3 * s.logOverWidth;
  r.a0TauTau = -ideal.a3 / (tau * tau);
  for (const auto& term : ideal.planckEinstein) {
    // The value's own exp(-theta tau), and 1 - that from the second
    // derivative's expm1(theta tau) as e (e^x - 1).
    const Extended e = std::exp(-term.theta * tau);
    const Extended em1 = std::expm1(term.theta * tau);
    r.a0 += term.a * std::log1p(-e);
    r.a0Tau += PlanckEinsteinSlope(term, s, e, e * em1);
    r.a0TauTau -= term.a * term.theta * term.theta * (em1 + 1) / (em1 * em1);
  }
  for (const auto& term : ideal.power) {
    r.a0 += term.Value(tau);
    r.a0Tau += PowerSlope(term, s);
    r.a0TauTau += term.a * term.k * (term.k - 1) * TauPowerTerm(tau, term.k - 2);
  }
  for (const auto& term : ideal.tauLogTau) {
    r.a0 += term.Value(tau);
    r.a0Tau += TauLogTauSlope(term, s);
    r.a0TauTau += term.a / tau;
  }
  for (const auto& term : ideal.shiftedLog) {
    const Extended e = std::exp(term.theta * tau);
    const Extended c = 2.0L / 3.0L;
    r.a0 += term.a * std::log(c + e);
    r.a0Tau += ShiftedLogSlope(term, s);
    r.a0TauTau += term.a * term.theta * term.theta * c * e / ((c + e) * (c + e));
  }
  return r;
}

}  // namespace voq
