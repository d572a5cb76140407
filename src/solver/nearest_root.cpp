#include "solver/nearest_root.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "model/model_state.h"
#include "model/program_unit_records.h"
#include "model/warnings_window.h"
#include "solver/block_divergence.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

// The scan's step along ln x: 2 %, so that two roots a few per cent apart
// still fall into different steps or into one dip of |phi|.
constexpr Extended kScanStep = 0.02L;
// How far a failed block is followed: three decades each way.
constexpr Extended kFailedReach = 6.9077552789821371L;  // ln 1000
// A root closer to the guess than this (in ln x) is the guess's own.
constexpr Extended kAtGuess = 1e-9L;
// The last step towards a root the block converged at stops this part of
// the way short of it, so that its own sign change is not met again.
constexpr Extended kEndMargin = 1e-3L;
// The narrowing of a sign change ends at this width in ln x.
constexpr Extended kNarrowWidth = 1e-13L;
constexpr int32_t kNarrowIterations = 120;
// Probes of a dip of |phi| for the sign change of a pair of roots.
constexpr int32_t kDipProbes = 30;
// A solve from a narrowed root must end at it (in ln x).
constexpr Extended kSameRoot = 1e-6L;
// The rows tried as the one left over, and the solves from narrowed roots
// a search makes at most: a set every x solves (phi zero to its rounding
// everywhere) would otherwise try a root at every step.
constexpr size_t kLeftoverTries = 8;
constexpr int32_t kMostAttempts = 8;

// ln of the magnitude a limit bounds x's scan at: a positive limit's own,
// else (a limit at or across 0, or beyond the reals) the smallest or
// largest real's, from their binary orders.
Extended LnMagnitudeBound(Extended limit) {
  constexpr Extended kLn2 = 0.6931471805599453094L;
  using Limits = std::numeric_limits<Extended>;
  if (!(limit > 0)) return (Limits::min_exponent - Limits::digits) * kLn2;
  if (!(limit <= Limits::max())) return Limits::max_exponent * kLn2;
  return std::log(limit);
}

// What an attempt leaves behind, kept across the search's evaluations and
// its further attempts, to be put back when the attempt stands.
struct TAttemptState {
  int32_t ErrorCode = 0;
  int32_t HelpContext = 0;
  std::array<std::string, 5> Args;
  std::string Text;
  TEquationRecord* LastEquation = nullptr;
  TEquationRecord* WarningEquation = nullptr;
  int32_t IterationCount = 0;
  Extended MaxResidual = 0;
  Extended MaxChange = 0;
  uint8_t Converged = 0;
  bool SolutionAvailable = false;

  void Take(const TProgramUnitRecord& u) {
    const TCoreState& core = CoreState;
    ErrorCode = core.CalcErrorCode;
    HelpContext = core.MessageHelpContext;
    Args = core.MessageArgs;
    Text = core.MessageText;
    LastEquation = u.LastEquation;
    WarningEquation = core.WarningEquation;
    IterationCount = u.IterationCount;
    MaxResidual = u.MaxResidual;
    MaxChange = u.MaxChange;
    Converged = SolverState.Converged;
    SolutionAvailable = ModelState.SolutionAvailable;
  }
  void Put(TProgramUnitRecord& u) const {
    TCoreState& core = CoreState;
    core.CalcErrorCode = ErrorCode;
    core.MessageHelpContext = HelpContext;
    core.MessageArgs = Args;
    core.MessageText = Text;
    u.LastEquation = LastEquation;
    core.WarningEquation = WarningEquation;
    u.IterationCount = IterationCount;
    u.MaxResidual = MaxResidual;
    u.MaxChange = MaxChange;
    SolverState.Converged = Converged;
    ModelState.SolutionAvailable = SolutionAvailable;
  }
};

// phi at one point of the scan: t = ln(x/g).
struct TSample {
  Extended t = 0;
  Extended phi = 0;
  bool known = false;
};

bool OppositeSigns(Extended a, Extended b) { return (a < 0 && b > 0) || (a > 0 && b < 0); }

// A stretch of ln x where phi changes sign.
struct TBracket {
  TSample from, to;
};

enum class TOutcome { Found, None, Stopped };

// The residuals the block's rows keep, evaluated again at the block's
// values: the search's evaluations left those of other points behind.
void RowResidualsAtValues(const TBlockRowEvaluation& rows) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  TAttemptState kept;
  kept.Take(u);
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    CoreState.CalcErrorCode = 0;
    if (TEquationRecord* e = RangeRowEquation(p)) e->Residual = rows.Residual(e);
  }
  kept.Put(u);
}

class TRootSearch {
 public:
  TRootSearch(int32_t b, const std::vector<Extended>& start, size_t warningMark, const TBlockNewtonAccess& newton,
              std::vector<int32_t> held, std::vector<int32_t> rows, TVariableRecord* x, TEquationRecord* leftover)
      : b_(b),
        start_(start),
        warningMark_(warningMark),
        newton_(newton),
        held_(std::move(held)),
        rows_(std::move(rows)),
        x_(x),
        guess_(x->Guess),
        leftover_(leftover) {}

  // The scan out to away (in ln x, |x| growing) and toward (|x| falling
  // toward 0); with endShort, the last step stops short of the reach (the
  // root the block converged at lies there).
  TOutcome Search(Extended away, Extended toward, bool endShort);
  // Whether the block was solved again from some narrowed root.
  bool Attempted() const { return attempted_; }

 private:
  // Esc or the command's deadline, both met by the abort poll.
  bool Stopped() const { return CoreState.AbortRequested; }
  bool Phi(TSample& s, bool& outside);
  bool Narrow(TBracket bracket, Extended& root);
  void ProbeDip(const TSample& a, const TSample& m, const TSample& c, std::vector<TBracket>& brackets);
  TOutcome TryRoot(Extended t);

  int32_t b_;
  const std::vector<Extended>& start_;
  size_t warningMark_;
  const TBlockNewtonAccess& newton_;
  std::vector<int32_t> held_;
  std::vector<int32_t> rows_;
  TVariableRecord* x_;
  Extended guess_;
  TEquationRecord* leftover_;
  bool attempted_ = false;
  int32_t attempts_ = 0;
};

// phi at s.t: the block's unknowns back at their start, x at g*e^t, the
// complex quantities started from their statements there and the other
// unknowns solved with x held; phi is the leftover row's residual. False
// when x lies outside its limits there (outside) or phi has no value.
bool TRootSearch::Phi(TSample& s, bool& outside) {
  outside = false;
  s.known = false;
  const Extended x = guess_ * std::exp(s.t);
  if (!(x >= x_->LowerLimit && x <= x_->UpperLimit)) {
    outside = true;
    return false;
  }
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  SetBlockUnknownValues(start_);
  x_->Value = x;
  StartComplexIntermediates(b_);
  if (!rows_.empty() && !SolveOthersWithColumnsHeld(held_, rows_, newton_.Rows)) {
    return false;
  }
  TAttemptState kept;
  kept.Take(u);
  CoreState.CalcErrorCode = 0;
  s.phi = newton_.Rows.Residual(leftover_);
  s.known = CoreState.CalcErrorCode <= 0 && std::isfinite(s.phi);
  kept.Put(u);
  return s.known;
}

// Illinois' regula falsi on the sign change, falling back on halving where
// phi has no value; the point of smallest |phi| found.
bool TRootSearch::Narrow(TBracket bracket, Extended& root) {
  TSample a = bracket.from, c = bracket.to;
  if (a.phi == 0 || c.phi == 0) {
    root = a.phi == 0 ? a.t : c.t;
    return true;
  }
  int32_t sameSide = 0;
  // A step that does not halve the bracket is followed by a halving: over
  // a wide bracket phi may grow by e^30 (a quantity's size), where the
  // secant creeps from one end and the root would be left unnarrowed.
  bool halveNext = false;
  for (int32_t k = 0; k < kNarrowIterations && std::fabs(c.t - a.t) > kNarrowWidth; ++k) {
    TSample m;
    const Extended width = std::fabs(c.t - a.t);
    const Extended weightA = sameSide == 1 ? a.phi / 2 : a.phi;
    const Extended weightC = sameSide == -1 ? c.phi / 2 : c.phi;
    m.t = halveNext ? (a.t + c.t) / 2 : (a.t * weightC - c.t * weightA) / (weightC - weightA);
    if (!(m.t > std::min(a.t, c.t) && m.t < std::max(a.t, c.t))) m.t = (a.t + c.t) / 2;
    bool outside = false;
    if (!Phi(m, outside)) {
      m.t = (a.t + c.t) / 2;
      if (!Phi(m, outside)) return false;
    }
    if (Stopped()) return false;
    if (m.phi == 0) {
      root = m.t;
      return true;
    }
    if (OppositeSigns(m.phi, a.phi)) {
      c = m;
      sameSide = sameSide == -1 ? 0 : 1;
    } else {
      a = m;
      sameSide = sameSide == 1 ? 0 : -1;
    }
    halveNext = std::fabs(c.t - a.t) > width / 2;
  }
  root = std::fabs(a.phi) < std::fabs(c.phi) ? a.t : c.t;
  return true;
}

// |phi| fell from a to m and rises again to c without a sign change: a
// pair of roots closer than one step may lie between. Golden-section
// probes of the dip look for a point of the other sign; found, each root
// of the pair gets its bracket.
void TRootSearch::ProbeDip(const TSample& a, const TSample& m, const TSample& c, std::vector<TBracket>& brackets) {
  constexpr Extended kGolden = 0.3819660112501051518L;
  const Extended sign = m.phi > 0 ? 1 : -1;
  TSample lo = a, mid = m, hi = c;
  for (int32_t k = 0; k < kDipProbes; ++k) {
    TSample p;
    const bool upper = std::fabs(hi.t - mid.t) > std::fabs(mid.t - lo.t);
    p.t = upper ? mid.t + kGolden * (hi.t - mid.t) : mid.t - kGolden * (mid.t - lo.t);
    bool outside = false;
    if (!Phi(p, outside) || Stopped()) return;
    if (OppositeSigns(p.phi, sign)) {
      brackets.push_back(TBracket{a, p});
      brackets.push_back(TBracket{p, c});
      return;
    }
    if (sign * p.phi < sign * mid.phi) {
      (upper ? lo : hi) = mid;
      mid = p;
    } else {
      (upper ? hi : lo) = p;
    }
  }
}

// The block solved from the root narrowed at t: Found when it converges
// there within the tolerance.
TOutcome TRootSearch::TryRoot(Extended t) {
  TSample s;
  s.t = t;
  bool outside = false;
  if (!Phi(s, outside)) return Stopped() ? TOutcome::Stopped : TOutcome::None;
  ClearWarningsAfter(warningMark_);
  CoreState.CalcErrorCode = 0;
  CoreState.MessageHelpContext = 0;
  attempted_ = true;
  ++attempts_;
  const bool converged = newton_.Solve();
  if (CoreState.AbortRequested) return TOutcome::Stopped;
  const Extended x = guess_ * std::exp(t);
  // The sign change is the root: a block whose steps died out there has
  // met it to its rounding, which the residual check after the solve
  // judges against the size of the rows' terms (an equation scaled by 1E20
  // keeps a residual of hundreds at its root).
  if (converged && CoreState.CalcErrorCode <= 0 && x_->Value / x > 0 && std::fabs(std::log(x_->Value / x)) < kSameRoot)
    return TOutcome::Found;
  return Stopped() ? TOutcome::Stopped : TOutcome::None;
}

TOutcome TRootSearch::Search(Extended away, Extended toward, bool endShort) {
  // Each step is a Newton solve: a root decades past its guess is scanned
  // in no more steps than a failed block's three decades, the step widening
  // with the reach, so that a root 1E4000 times its guess costs the same
  // few hundred solves and not a million.
  const std::array<Extended, 2> reach{away, toward};
  const int32_t steps =
      std::max<int32_t>(1, static_cast<int32_t>(std::ceil(std::min(std::max(away, toward), kFailedReach) / kScanStep)));
  TSample origin;
  bool outside = false;
  Phi(origin, outside);
  if (Stopped()) return TOutcome::Stopped;
  if (origin.known && origin.phi == 0) {
    const TOutcome at = TryRoot(0);
    if (at != TOutcome::None) return at;
  }
  // Per direction (up, down): the last two samples, and whether the
  // direction has left x's limits.
  std::array<TSample, 2> last{origin, origin};
  std::array<TSample, 2> before{};
  std::array<bool, 2> ended{false, false};
  for (size_t side = 0; side < 2; ++side) ended[side] = !(reach[side] > 0);
  for (int32_t k = 1; k <= steps && !(ended[0] && ended[1]); ++k) {
    std::vector<TBracket> brackets;
    for (size_t side = 0; side < 2; ++side) {
      if (ended[side]) continue;
      const Extended distance = endShort && k == steps ? reach[side] * (1 - kEndMargin) : k * (reach[side] / steps);
      TSample s;
      s.t = side == 0 ? distance : -distance;
      Phi(s, outside);
      if (Stopped()) return TOutcome::Stopped;
      if (outside) {
        ended[side] = true;
        continue;
      }
      if (s.known && last[side].known) {
        if (s.phi == 0 || OppositeSigns(s.phi, last[side].phi)) {
          brackets.push_back(TBracket{last[side], s});
        } else if (before[side].known && !OppositeSigns(before[side].phi, s.phi) &&
                   std::fabs(last[side].phi) < std::fabs(before[side].phi) &&
                   std::fabs(last[side].phi) < std::fabs(s.phi)) {
          ProbeDip(before[side], last[side], s, brackets);
          if (Stopped()) return TOutcome::Stopped;
        }
      }
      before[side] = last[side];
      last[side] = s;
    }
    // The roots of this step's sign changes, the nearest first.
    std::vector<Extended> roots;
    for (const TBracket& bracket : brackets) {
      Extended root = 0;
      if (Narrow(bracket, root)) roots.push_back(root);
      if (Stopped()) return TOutcome::Stopped;
    }
    std::sort(roots.begin(), roots.end(), [](Extended p, Extended q) { return std::fabs(p) < std::fabs(q); });
    for (const Extended root : roots) {
      if (attempts_ >= kMostAttempts) return TOutcome::None;
      const TOutcome at = TryRoot(root);
      if (at != TOutcome::None) return at;
    }
  }
  return TOutcome::None;
}

}  // namespace

bool KeepRootNearestGuess(int32_t b, const std::vector<Extended>& start, size_t warningMark,
                          const TBlockNewtonAccess& newton, bool converged) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  TCoreState& core = CoreState;
  if (u.UnitComplexMode == 0 || core.AbortRequested || !newton.Solve || newton.Rows.Residual == nullptr)
    return converged;
  if (!converged && (core.CalcErrorCode == kMsgTimeLimit || core.CalcErrorCode == kMsgCancelled)) return converged;
  const std::vector<int32_t> held = GuessedRealColumns(b);
  if (held.size() != 1) return converged;
  TVariableRecord* x = RangeColumnVariable(held[0]);
  if (x == nullptr || !(x->Guess != 0) || !std::isfinite(x->Guess)) return converged;
  // A root the block converged at bounds the search: only a nearer one can
  // replace it. A failed block is followed three decades each way.
  const bool atRoot = converged && std::fabs(u.MaxResidual) < newton.Tolerance;
  const Extended endedAt = x->Value;
  Extended reach = kFailedReach;
  bool endShort = false;
  if (atRoot && x->Value / x->Guess > 0) {
    // The logarithms apart: the quotient of two sizes far apart overflows.
    reach = std::fabs(std::log(std::fabs(x->Value)) - std::log(std::fabs(x->Guess)));
    endShort = true;
    if (reach < kAtGuess) return true;
  }

  // The rows that fix the other unknowns with x held, and the one left.
  // Both rows of a complex statement read both parts of its quantity, so a
  // choice the structure allows can still leave the others singular (the
  // imaginary row of Z_in = ... set to fix Z_in_r where Z_in_i is given):
  // the row left is the first, from the structure's choice on and then the
  // rows farthest from x, with which the others are solved at the guess.
  std::vector<int32_t> candidates;
  const std::vector<int32_t> matched = RowsForOtherUnknowns(held);
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    if (std::find(matched.begin(), matched.end(), p) == matched.end()) candidates.push_back(p);
  }
  for (const int32_t p : RowsFarthestFirst(held)) {
    if (std::find(candidates.begin(), candidates.end(), p) == candidates.end()) candidates.push_back(p);
  }
  if (candidates.size() > kLeftoverTries) candidates.resize(kLeftoverTries);
  const std::vector<Extended> reached = BlockUnknownValues();
  std::vector<int32_t> rows;
  TEquationRecord* leftover = nullptr;
  for (size_t k = 0; k < candidates.size() && leftover == nullptr && !core.AbortRequested; ++k) {
    rows.clear();
    for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
      if (p != candidates[k]) rows.push_back(p);
    }
    SetBlockUnknownValues(start);
    x->Value = x->Guess;
    StartComplexIntermediates(b);
    if (rows.empty() || SolveOthersWithColumnsHeld(held, rows, newton.Rows)) leftover = RangeRowEquation(candidates[k]);
  }
  SetBlockUnknownValues(reached);
  if (leftover == nullptr) {
    RowResidualsAtValues(newton.Rows);
    return converged;
  }

  TAttemptState ended;
  ended.Take(u);
  const size_t endMark = WarningLineCount();
  TRootSearch search(b, start, warningMark, newton, held, rows, x, leftover);
  TOutcome outcome = search.Search(reach, reach, endShort);
  // A block that failed, or converged at a root across 0 from its guess,
  // has no root on the guess's side to bound the scan: after the three
  // decades about the guess, x is followed over the rest of its range, on
  // the side of 0 where its guess lies. Toward 0 any root there is nearer
  // the guess than one across 0, away from it those within |g| + |r| of the
  // guess; without a root, every one up to x's limit is a candidate.
  if (outcome == TOutcome::None && !endShort && !core.AbortRequested) {
    const Extended g = x->Guess;
    const Extended lnGuess = std::log(std::fabs(g));
    Extended away = LnMagnitudeBound(g > 0 ? x->UpperLimit : -x->LowerLimit) - lnGuess;
    const Extended toward = lnGuess - LnMagnitudeBound(g > 0 ? x->LowerLimit : -x->UpperLimit);
    if (atRoot && endedAt / g < 0) {
      // ln((|g| + |g| + |r|)/|g|) = ln(2 + |r|/|g|), from the logarithms.
      const Extended q = std::log(std::fabs(endedAt)) - lnGuess;
      away = std::min(away, q > 0 ? q + std::log1p(2 * std::exp(-q)) : std::log(2 + std::exp(q)));
    }
    outcome = search.Search(away, toward, false);
  }
  switch (outcome) {
    case TOutcome::Found:
      return true;
    case TOutcome::Stopped:
      ClearWarningsAfter(endMark);
      CheckAbortRequested();
      return false;
    case TOutcome::None:
      break;
  }
  // No nearer root: the attempt stands. A block that converged, once the
  // search's own attempts changed the iteration's state, is solved again
  // from where it ended.
  SetBlockUnknownValues(reached);
  RowResidualsAtValues(newton.Rows);
  if (converged && search.Attempted()) {
    ClearWarningsAfter(warningMark);
    core.CalcErrorCode = 0;
    core.MessageHelpContext = 0;
    return newton.Solve();
  }
  ClearWarningsAfter(endMark);
  ended.Put(u);
  return false;
}

}  // namespace voq
