// Xenon's region-switched residual and ideal parts.
//
// The residual part sums 36 base terms everywhere and seven further blocks
// of its 92-term table only inside their regions of (tau, delta). The
// blocks' polynomials are fitted so that the sums on the two sides of most
// bounds agree closely (the B2/B3 polynomial vanishes where they meet, and
// equals -n57 and -n58 at the outer bounds, where T57 and T58 take over);
// the switches themselves are sharp, with no blending: value and
// derivatives sum exactly the same terms under exactly the same tests.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/numeric_library.h"
#include "properties/helmholtz_second_group_internal.h"

namespace voq {

namespace {

// Bounds of the regions.
constexpr Extended kDeltaLow = 0.3690271065L;
constexpr Extended kDeltaB2B3 = 1.0131868972L;
constexpr Extended kDeltaHigh = 2.1159010009L;
constexpr Extended kDeltaB5B6 = 1.0022688917L;
constexpr Extended kDeltaB5Low = 0.556816051L;
constexpr Extended kDeltaB6High = 1.3516436688L;
constexpr Extended kTauLow = 0.852514919L;
constexpr Extended kTauHigh = 1.017293998L;

constexpr uint32_t kB2 = 1, kB3 = 2, kT57 = 4, kT58 = 8, kB4 = 16, kB5 = 32, kB6 = 64;

// Terms first..last (1-based, inclusive) of the table.
struct TBlock {
  uint32_t bit;
  size_t first, last;
};
constexpr TBlock kBlocks[] = {{kB2, 37, 46}, {kB3, 47, 56}, {kT57, 57, 57}, {kT58, 58, 58},
                              {kB4, 59, 60}, {kB5, 61, 76}, {kB6, 77, 92}};

// One term n delta^d tau^t or its derivative; delta^d an integer power
// (delta^-1 by division), tau^t by PowerReal.
Extended Term(size_t i, THelmholtzPart part, Extended tau, Extended delta) {
  const Extended n = XenonN[i];
  const int32_t d = XenonD[i];
  const Extended t = XenonT[i];
  switch (part) {
    case THelmholtzPart::kValue: return n * IntPower(d, delta) * PowerReal(tau, t);
    case THelmholtzPart::kDDelta: return d == 0 ? 0 : n * d * IntPower(d - 1, delta) * PowerReal(tau, t);
    case THelmholtzPart::kDTau: return n * t * IntPower(d, delta) * PowerReal(tau, t - 1);
  }
  return 0;
}

}  // namespace

uint32_t XenonBlocks(Extended tau, Extended delta) {
  uint32_t blocks = 0;
  if (delta > kDeltaLow && delta <= kDeltaB2B3) blocks |= kB2;
  if (delta > kDeltaB2B3 && delta < kDeltaHigh) blocks |= kB3;
  if (delta > kDeltaLow && delta < kDeltaHigh && (delta <= kDeltaB5B6 || tau <= 1)) blocks |= kT57;
  if (delta > 1 && delta < kDeltaHigh && tau > 1) blocks |= kT58;
  if (delta >= kDeltaHigh && tau < 1) blocks |= kB4;
  const bool tauBand = tau > kTauLow && tau < kTauHigh;
  if (tauBand && delta > kDeltaB5Low && delta <= kDeltaB5B6) blocks |= kB5;
  if (tauBand && delta > kDeltaB5B6 && delta < kDeltaB6High) blocks |= kB6;
  return blocks;
}

Extended XenonResidual(THelmholtzPart part, Extended tau, Extended delta) {
  Extended sum = 0;
  for (size_t i = 0; i < 36; ++i) sum += Term(i, part, tau, delta);
  const uint32_t blocks = XenonBlocks(tau, delta);
  for (const TBlock& b : kBlocks) {
    if ((blocks & b.bit) == 0) continue;
    for (size_t i = b.first - 1; i < b.last; ++i) sum += Term(i, part, tau, delta);
  }
  return sum;
}

namespace {

// A run of terms first..end - 1 (0-based) with one tau exponent: a
// polynomial in delta times tau^t.
struct TXenonRun {
  Extended t = 0;
  uint32_t exponent = 0;  // index among the distinct exponents
  size_t first = 0, end = 0;
};

// The distinct tau exponents of the table and each term's place among them;
// the runs of the base terms and of each block (in kBlocks' order); n d and
// n d (d - 1) of each term.
struct TXenonExponents {
  std::vector<Extended> t;
  std::array<uint32_t, 92> index{};
  std::vector<TXenonRun> baseRuns;
  std::array<std::vector<TXenonRun>, std::size(kBlocks)> blockRuns;
  std::array<Extended, 92> nd{}, ndd{};
};

const TXenonExponents& XenonExponents() {
  static const TXenonExponents exponents = [] {
    TXenonExponents e;
    for (size_t i = 0; i < XenonT.size(); ++i) {
      auto at = std::find(e.t.begin(), e.t.end(), XenonT[i]);
      if (at == e.t.end()) at = e.t.insert(e.t.end(), XenonT[i]);
      e.index[i] = static_cast<uint32_t>(at - e.t.begin());
      e.nd[i] = XenonN[i] * XenonD[i];
      e.ndd[i] = XenonN[i] * (XenonD[i] * (XenonD[i] - 1));
    }
    auto runs = [&](size_t first, size_t end) {
      std::vector<TXenonRun> list;
      for (size_t i = first; i < end;) {
        TXenonRun run{XenonT[i], e.index[i], i, i};
        while (i < end && XenonT[i] == run.t) ++i;
        run.end = i;
        list.push_back(run);
      }
      return list;
    };
    e.baseRuns = runs(0, 36);
    for (size_t b = 0; b < std::size(kBlocks); ++b) e.blockRuns[b] = runs(kBlocks[b].first - 1, kBlocks[b].last);
    return e;
  }();
  return exponents;
}

}  // namespace

namespace {

// delta^(k-2), k = 0..11, by successive products, with 0 for k = 0 and 1:
// a term's delta^d, delta^(d-1) and delta^(d-2) are entries d + 2, d + 1
// and d, the last two 0 where d is 0 or 1 (and so are n d and n d (d - 1)).
std::array<Extended, 12> DeltaPowers(Extended delta) {
  std::array<Extended, 12> dp{};
  dp[2] = 1;
  for (size_t k = 3; k < dp.size(); ++k) dp[k] = dp[k - 1] * delta;
  return dp;
}

// Calls add(run) for the runs of the base terms and of the blocks that
// count at (tau, delta).
template <class F>
void ForEachRun(Extended tau, Extended delta, const TXenonExponents& exponents, F add) {
  for (const TXenonRun& run : exponents.baseRuns) add(run);
  const uint32_t blocks = XenonBlocks(tau, delta);
  for (size_t b = 0; b < std::size(kBlocks); ++b) {
    if ((blocks & kBlocks[b].bit) == 0) continue;
    for (const TXenonRun& run : exponents.blockRuns[b]) add(run);
  }
}

}  // namespace

// The terms and blocks of XenonResidual, each run of one tau exponent summed
// as its polynomial in delta P(delta) = sum n delta^d and P', P'' before it
// is multiplied by its power of tau (raised once per tau through the
// cache, 25.83 as exp(t ln tau), the integer exponents as integer powers):
//   a = tau^t P, a_delta = tau^t P', a_deltadelta = tau^t P'',
//   a_tau = t tau^(t-1) P, a_tautau = t (t - 1) tau^(t-2) P, a_deltatau = t tau^(t-1) P'.
// Within a few 1e-18 of XenonResidual's term-by-term sums.
TResidualDerivatives XenonResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta) {
  const TXenonExponents& exponents = XenonExponents();
  if (!powers.HasExponents()) powers.SetExponents(exponents.t, true);
  const Extended* pt = powers.Powers(tau);
  const Extended* pb = powers.PowersBelow(tau);
  const std::array<Extended, 12> dp = DeltaPowers(delta);
  const Extended invTau = 1 / tau;
  TResidualDerivatives r;
  ForEachRun(tau, delta, exponents, [&](const TXenonRun& run) {
    Extended p0 = 0, p1 = 0, p2 = 0;
    for (size_t i = run.first; i < run.end; ++i) {
      const auto d = static_cast<size_t>(XenonD[i]);
      p0 += XenonN[i] * dp[d + 2];
      p1 += exponents.nd[i] * dp[d + 1];
      p2 += exponents.ndd[i] * dp[d];
    }
    const Extended t = run.t;
    const Extended p = pt[run.exponent];
    const Extended tb = t * pb[run.exponent];
    r.a += p * p0;
    r.aDelta += p * p1;
    r.aDeltaDelta += p * p2;
    r.aTau += tb * p0;
    r.aTauTau += (t - 1) * tb * invTau * p0;
    r.aDeltaTau += tb * p1;
  });
  return r;
}

Extended XenonResidualDelta(TTauPowerCache& powers, Extended tau, Extended delta) {
  const TXenonExponents& exponents = XenonExponents();
  if (!powers.HasExponents()) powers.SetExponents(exponents.t, true);
  const Extended* pt = powers.Powers(tau);
  const std::array<Extended, 12> dp = DeltaPowers(delta);
  Extended sum = 0;
  ForEachRun(tau, delta, exponents, [&](const TXenonRun& run) {
    Extended p1 = 0;
    for (size_t i = run.first; i < run.end; ++i) p1 += exponents.nd[i] * dp[static_cast<size_t>(XenonD[i]) + 1];
    sum += pt[run.exponent] * p1;
  });
  return sum;
}

namespace {

// The ideal part's terms of the dense cold region: c_k tau^e_k + 0.44435064 ln tau.
constexpr Extended kRegionC[] = {0.19264642L, -0.87538506L, 2.4301208L, -2.82129622439L, 1.21277456417L,
                                 -0.140134189109L};
constexpr Extended kRegionE[] = {-2, -1, 0, 1, 2, 4};
constexpr Extended kRegionLog = 0.44435064L;
constexpr Extended kIdealDelta = 1.011086L;

bool IdealRegion(Extended tau, Extended delta) { return delta > kIdealDelta && tau > 1; }

}  // namespace

// ln delta + 6.63284367542 - 1.4020567 tau + 1.5 ln tau, plus the region's
// terms for delta > 1.011086 and tau > 1 (both strict). A delta at or below
// 0 takes ln(1e-6). The region's exponents are integers: its powers of tau
// are products (IntPower).
Extended XenonAlpha0(const TGeneralEosSubstance& o, Extended tau, Extended delta) {
  return XenonIdealSecondOrder(o, tau, delta).a0;
}

Extended XenonAlpha0Tau(const TGeneralEosSubstance& o, Extended tau, Extended delta) {
  return XenonIdealSecondOrder(o, tau, delta).a0Tau;
}

// -1.5/tau^2 plus the region's c_k e_k (e_k - 1) tau^(e_k - 2) - 0.44435064/tau^2.
Extended XenonAlpha0TauTau(const TGeneralEosSubstance& o, Extended tau, Extended delta) {
  return XenonIdealSecondOrder(o, tau, delta).a0TauTau;
}

TIdealSecondOrder XenonIdealSecondOrder(const TGeneralEosSubstance&, Extended tau, Extended delta) {
  const Extended lnDelta = std::log(delta > 0 ? delta : 1e-6L);
  const Extended lnTau = std::log(tau);
  TIdealSecondOrder r;
  r.a0 = lnDelta + 6.63284367542L - 1.4020567L * tau + 1.5L * lnTau;
  r.a0Tau = 1.5L / tau - 1.4020567L;
  r.a0TauTau = -1.5L / (tau * tau);
  if (IdealRegion(tau, delta)) {
    for (size_t k = 0; k < 6; ++k) {
      const int32_t e = TruncToInt32(kRegionE[k]);
      r.a0 += kRegionC[k] * IntPower(e, tau);
      r.a0Tau += kRegionC[k] * kRegionE[k] * IntPower(e - 1, tau);
      r.a0TauTau += kRegionC[k] * kRegionE[k] * (kRegionE[k] - 1) * IntPower(e - 2, tau);
    }
    r.a0 += kRegionLog * lnTau;
    r.a0Tau += kRegionLog / tau;
    r.a0TauTau -= kRegionLog / (tau * tau);
  }
  return r;
}

}  // namespace voq
