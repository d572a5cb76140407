// The judgement of a Newton block where its iteration ends: whether a
// block that converged solved a dependent set (its condition at the last
// step and at the converged values, apart from the difference step, and
// with the values it is given exact), and whether one that failed did, taken
// up again from where it came nearest a solution.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/program_units.h"
#include "model/warnings_window.h"
#include "solver/block_condition.h"
#include "solver/block_divergence.h"
#include "solver/fed_values.h"
#include "solver/feeding_traces.h"
#include "solver/feeding_tracing.h"
#include "solver/guesses_limits.h"
#include "solver/newton_block.h"
#include "solver/newton_solver.h"
#include "solver/singular_rows.h"
#include "solver/solver_state.h"
#include "solver/sparse_lu.h"

namespace voq {

namespace {

// Of the equations of the given rows, the one written last: in a dependent
// set each could be called the one implied by the others, and the one the
// user added last is the likeliest to be the repetition.
TEquationRecord* LastWrittenEquation(const TProgramUnitRecord& u, const std::vector<int32_t>& rows) {
  std::vector<const TEquationRecord*> candidates;
  for (int32_t r : rows) candidates.push_back(BlockRowEquation(u, r));
  TEquationRecord* last = candidates.empty() ? nullptr : BlockRowEquation(u, rows.front());
  for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    if (std::find(candidates.begin(), candidates.end(), e) != candidates.end()) last = e;
  }
  return last;
}

}  // namespace

// The factorisation names the row it ran dry on, which need not take part
// in the dependence: the singular-set error names the last written line of
// those that do (singular_rows.h), when they can be found.
void NameLineOfDependence() {
  TProgramUnitRecord& u = NewtonUnit();
  const std::vector<int32_t> rows = SingularJacobianRows(u);
  TEquationRecord* named = rows.empty() ? nullptr : LastWrittenEquation(u, rows);
  if (named != nullptr) u.LastEquation = named;
}

namespace {

// What the Jacobian at the converged values adds to the last step's verdict.
enum class ConvergedJacobian {
  kNotJudged,         // an evaluation at a perturbed point failed
  kLastVerdictHolds,  // within a negligible change of the one last factored
  kJudgeAgain,        // the entries (beyond two equations, the factors too) are its
};

// The Jacobian of the range at the values the block converged to. The last
// step's factors belong to the point that step started from, and a
// nonlinear dependent set is regular away from its solutions: the energy
// balance written twice, m1*(h1 - h3) + m2*(h2 - h3) = 0 beside m1*h1 +
// m2*h2 = m3*h3, is their difference plus h3 times the mass balance,
// dependent only where the mass balance holds. A factorisation of a large
// block (a grid's, with its fill) can cost more than its Jacobian, so it is
// made only when the change from the factored Jacobian J0 could move the
// verdict: not when the entries are J0's (a
// linear block), nor when theta = |A0^-1 (A - A0)|_1 of the equilibrated
// matrices is negligible (a block converging quadratically, whose last
// step was small): with A = A0 (I + F), |F|_1 = theta < 1,
// |A^-1| <= |A0^-1|/(1 - theta) and |A| <= |A0| (1 + theta), so
// 1/cond(A) >= (1 - theta)/(1 + theta) / cond(A0), and J0's verdict is
// J's. Estimating theta costs a few solves on the kept factors, none when
// the bound theta <= |A0^-1|_1 |A - A0|_1 from the last step's judgement
// is negligible already. The entries
// then hold J0 again, the Jacobian of the kept factors. The mixer's last
// factors are taken at its guess, far from where it converged: theta is
// large and it is refactorised. kNotJudged (the error state as it was) when
// an evaluation at a perturbed point failed. Leaves the residuals as they
// were at the point.
ConvergedJacobian FactorJacobianAtConvergedPoint(const TBlockCondition& lastStep) {
  TProgramUnitRecord& u = NewtonUnit();
  const size_t warningMark = WarningLineCount();
  const TKeptCalcError errorBefore;
  // A block of one equation is judged regular whatever its derivative, and
  // one of two from its entries: only larger ones need the factors.
  const bool needsFactors = u.RangeLast - u.RangeFirst >= 2;
  const bool lastFactorsJudged = lastStep.ReciprocalCondition >= 0;
  std::vector<Extended> lastJacobian;
  if (needsFactors && lastFactorsJudged) CopyRangeJacobian(u, lastJacobian);
  // The perturbed evaluations leave each equation the relative residual of
  // its own point: those of the converged point are kept and put back,
  // which costs less than evaluating the block again.
  std::vector<Extended> relativeResiduals;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const TEquationRecord* e = BlockRowEquation(u, p);
    relativeResiduals.push_back(e != nullptr ? e->RelativeResidual : 0);
  }
  auto restoreResiduals = [&]() {
    for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
      if (TEquationRecord* e = BlockRowEquation(u, p)) e->RelativeResidual = relativeResiduals[p - u.RangeFirst];
    }
  };
  ComputeJacobian();
  ConvergedJacobian outcome = ConvergedJacobian::kJudgeAgain;
  if (!NewtonErrorSet() && needsFactors) {
    bool negligible = false;
    if (lastFactorsJudged) {
      negligible = RangeJacobianEquals(u, lastJacobian);
      if (!negligible) {
        const Extended theta =
            EstimateJacobianChange(u, *SolverState.BlockLuMemory, lastJacobian, lastStep.InverseNorm);
        negligible = theta >= 0 && theta <= kNegligibleJacobianChange;
      }
    }
    if (negligible) {
      RestoreRangeJacobian(u, lastJacobian);
      outcome = ConvergedJacobian::kLastVerdictHolds;
    } else {
      FactorAndSolve(u);
    }
  }
  // The derivatives at this point repeat the last iteration's warnings.
  ClearWarningsAfter(warningMark);
  const bool singularFactor =
      CoreState.CalcErrorCode == kMsgSingular || CoreState.CalcErrorCode == kMsgInconsistentEquations;
  if (NewtonErrorSet() && !singularFactor) {
    errorBefore.PutBack();
    restoreResiduals();
    return ConvergedJacobian::kNotJudged;
  }
  restoreResiduals();
  if (!singularFactor) CoreState.CalcErrorCode = errorBefore.Code;
  return outcome;
}

}  // namespace

// Before the Jacobian of a Newton step is evaluated (the entries still
// hold the last step's, at the last point noted). A block of one equation
// is judged regular whatever its Jacobian: nothing is kept for it.
void NoteFactorisation(TFactorHistory& history) {
  if (NewtonUnit().RangeLast <= NewtonUnit().RangeFirst) return;
  history.previousKnown = !history.point.empty();
  if (history.previousKnown) {
    std::swap(history.previousPoint, history.point);
    CopyRangeJacobian(NewtonUnit(), history.previousJacobian);
  }
  // In place: a table's runs take this step thousands of times.
  const TProgramUnitRecord& u = NewtonUnit();
  history.point.clear();
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const TVariableRecord* v = u.Variable(BlockColumnVariable(u, i));
    history.point.push_back(v != nullptr ? v->Value : 0);
  }
}

// After a restart the factors belong to a point picked at random: what was
// measured before says nothing of the moves from there.
void NoteRestart(TFactorHistory& history) {
  history.previousKnown = false;
  history.point = BlockUnknownValues();
}

namespace {

// theta = |A0^-1 (A - A0)|_1 of the Jacobian at the converged values as
// predicted from the last two steps (block_condition.h): the ratio of the
// unknowns' last moves to their moves before, times the bound of how far
// the Jacobian moved between the last two factorisations, with margin; an
// unknown that moved by its rounding adds kEntryMovePerRelativeMove times
// that move over the reciprocal condition. -1 when it cannot be
// predicted: no step before the last (one step from the guess, or a
// restart), an unknown that moved now but not before, or onto 0.
Extended PredictedJacobianMove(const TFactorHistory& history, const TBlockCondition& lastStep) {
  const TProgramUnitRecord& u = NewtonUnit();
  const size_t m = static_cast<size_t>(std::max(0, u.RangeLast - u.RangeFirst + 1));
  if (!history.previousKnown || history.point.size() != m || history.previousPoint.size() != m) return -1;
  Extended ratio = 0, roundingMove = 0;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const int32_t v = BlockColumnVariable(u, i);
    if (v == 0) continue;
    const size_t k = static_cast<size_t>(i - u.RangeFirst);
    const Extended now = u.Variable(v)->Value;
    const Extended move = std::fabs(now - history.point[k]);
    if (move == 0) continue;
    if (now == 0) return -1;
    if (move <= kRoundingMove * std::fabs(now)) {
      roundingMove = std::max(roundingMove, move / std::fabs(now));
      continue;
    }
    const Extended before = std::fabs(history.point[k] - history.previousPoint[k]);
    if (before == 0) return -1;
    ratio = std::max(ratio, move / before);
  }
  Extended theta = 0;
  if (ratio > 0) {
    const Extended bound = JacobianMoveBound(u, history.previousJacobian, lastStep.InverseNorm);
    if (bound < 0) return -1;
    theta += kPredictionMargin * ratio * bound;
  }
  if (roundingMove > 0) theta += kEntryMovePerRelativeMove * roundingMove / lastStep.ReciprocalCondition;
  return theta;
}

// The size of each unknown of the range (by position from 0) as its
// difference quotient steps on it (DifferenceScale). False when a column
// has no variable.
bool UnknownSizes(std::vector<Extended>& sizes) {
  const TProgramUnitRecord& u = NewtonUnit();
  sizes.clear();
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const int32_t v = BlockColumnVariable(u, i);
    if (v == 0) return false;
    sizes.push_back(DifferenceScale(*u.Variable(v)));
  }
  return true;
}

}  // namespace

// A residual within the tolerance proves no root by itself: exp(-t/20) -
// 1E-9 is 3.6E-7 at t = 297, a millionth of the terms it was measured
// against, with the root 118 further on. The point is taken for a root only
// when the Newton step from it is also within the tolerance of each
// unknown's size (the scaled step test of KINSOL beside its scaled residual
// test; MINPACK hybrd's xtol). The step is the chord step on the factors of
// the last Jacobian, which costs a solve and no evaluation; a Jacobian the
// condition estimate finds nearly singular leaves the point to the verdict
// on a singular set, whose step along its null direction is no distance to
// a root.
bool StepFromPointWithin(Extended tolerance) {
  TProgramUnitRecord& u = NewtonUnit();
  const SparseLuMemory* memory = SolverState.BlockLuMemory;
  std::vector<Extended> step, sizes;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const TEquationRecord* e = BlockRowEquation(u, p);
    if (e == nullptr) return true;
    step.push_back(e->Residual);
  }
  if (!UnknownSizes(sizes)) return true;
  if (u.RangeLast == u.RangeFirst) {
    // One equation: its derivative is the entry of its unknown, and it is
    // singular where that derivative over the unknown's size is the
    // rounding of the row's own scale (a line that is only its given
    // values' residuals times multipliers).
    const int32_t v = BlockColumnVariable(u, u.RangeFirst);
    const TOccurrenceRecord* entry = u.RowHeads[u.RangeFirst];
    while (entry != nullptr && entry->Variable != v) entry = entry->NextInRow;
    if (entry == nullptr) return true;
    const Extended slope = std::fabs(entry->Value) * sizes[0];
    return std::fabs(step[0]) <= tolerance * slope ||
           slope < kSingularReciprocalCondition * std::fabs(BlockRowEquation(u, u.RangeFirst)->ResidualScale);
  }
  if (memory == nullptr || !SolveWithKeptFactors(u, *memory, step.data(), false)) return true;
  bool within = true;
  for (size_t j = 0; j < step.size() && within; ++j) within = std::fabs(step[j]) <= tolerance * sizes[j];
  if (within) return true;
  const Extended reciprocal = EstimateBlockCondition(u, *memory).ReciprocalCondition;
  return reciprocal >= 0 && reciprocal < kStepSuspectReciprocalCondition;
}

namespace {

// The residuals of the range's rows (by position from 0) with its unknowns
// moved by move (by position from 0) from where the block converged; false
// when a limit would pull a move in or an evaluation fails. The unknowns,
// the error state, the equations' relative residuals and the warnings are
// left as they were.
bool RangeResidualsMovedBy(const std::vector<Extended>& move, std::vector<Extended>& residuals) {
  TProgramUnitRecord& u = NewtonUnit();
  const size_t m = static_cast<size_t>(u.RangeLast - u.RangeFirst + 1);
  if (move.size() != m) return false;
  residuals.assign(m, 0);
  const size_t warningMark = WarningLineCount();
  const TKeptCalcError errorBefore;
  std::vector<std::pair<TVariableRecord*, Extended>> moved;
  std::vector<std::pair<TEquationRecord*, Extended>> relativeResiduals;
  bool ok = true;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast && ok; ++i) {
    const int32_t v = BlockColumnVariable(u, i);
    ok = v != 0;
    if (!ok) break;
    TVariableRecord* var = u.Variable(v);
    Extended x = var->Value + move[static_cast<size_t>(i - u.RangeFirst)];
    bool clamped = false;
    ClampToLimits(v, x, clamped);
    ok = !clamped;
    moved.emplace_back(var, var->Value);
    var->Value = x;
  }
  for (int32_t p = u.RangeFirst; p <= u.RangeLast && ok; ++p) {
    TEquationRecord* e = BlockRowEquation(u, p);
    ok = e != nullptr;
    if (!ok) break;
    relativeResiduals.emplace_back(e, e->RelativeResidual);
    residuals[static_cast<size_t>(p - u.RangeFirst)] = EvalResidualChecked(e);
    ok = !NewtonErrorSet();
  }
  for (const auto& [var, value] : moved) var->Value = value;
  for (const auto& [e, relative] : relativeResiduals) e->RelativeResidual = relative;
  ClearWarningsAfter(warningMark);
  errorBefore.PutBack();
  return ok;
}

// Each unknown's size as its column of the rank takes it: the scale its
// difference quotient steps on (DifferenceScale), but for a part of a
// complex number, that number's size. The real part of i*w*C is 0 only to
// the rounding of its imaginary part, and stepping it by 1 (a scale of its
// own below 1E-5 of its guess) would measure the curvature of 1/(i*w*C)
// instead of its derivative. A real quantity's own value does not do: a
// named residual left at 1E-15 is 0, its column no smaller than another's.
bool RankSizes(std::vector<Extended>& sizes) {
  const TProgramUnitRecord& u = NewtonUnit();
  sizes.clear();
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const int32_t v = BlockColumnVariable(u, i);
    if (v == 0) return false;
    const TVariableRecord& var = *u.Variable(v);
    const TVariableRecord* partner = var.PartnerVariable != 0 ? u.Variable(var.PartnerVariable) : nullptr;
    const Extended size = partner != nullptr ? std::hypot(var.Value, partner->Value) : 0;
    sizes.push_back(size > 0 && std::isfinite(size) ? size : DifferenceScale(var));
  }
  return true;
}

// The rank of the converged block's Jacobian beside its entries' error
// (EquilibratedRank, block_condition.h), its differences stepping on the
// sizes given (where the quotients can only be taken on bounded steps) or
// else on the unknowns' own.
TEquilibratedRank BlockRank(const std::vector<Extended>* givenSteps = nullptr) {
  TProgramUnitRecord& u = NewtonUnit();
  std::vector<Extended> sizes, residuals;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const TEquationRecord* e = BlockRowEquation(u, p);
    if (e == nullptr) return {};
    residuals.push_back(e->Residual);
  }
  if (!RankSizes(sizes) || SolverState.BlockLuMemory == nullptr) return {};
  if (givenSteps != nullptr || !IntegrationRuns(u))
    return EquilibratedRank(u, *SolverState.BlockLuMemory, sizes, residuals, RangeResidualsMovedBy,
                            givenSteps != nullptr ? *givenSteps : std::vector<Extended>{});
  // An integration meets the same block at every position. The uncertainty
  // of its quotients (their step's error, the lift of the residuals they
  // were taken at) is its equations' own: measured once, it stands at the
  // next positions, where the pivot of the quotients there, p_J, bounds the
  // derivatives': p_B >= p_J - |J - B|_F. Beyond twice that uncertainty the
  // pivot clears it; a block that comes within it is measured again, and
  // one found within it keeps nothing.
  auto& ranks = SolverState.FeedingTraces.Ranks;
  auto kept = std::find_if(ranks.begin(), ranks.end(), [&](const TKeptRank& k) {
    return k.Unit == &u && k.RangeFirst == u.RangeFirst && k.RangeLast == u.RangeLast;
  });
  if (kept != ranks.end()) {
    const Extended pivot = JudgedPivot(u, sizes);
    if (pivot > 2 * kept->Error) return {pivot, kept->Error, kept->Error, {}};
    ranks.erase(kept);
  }
  const TEquilibratedRank rank =
      EquilibratedRank(u, *SolverState.BlockLuMemory, sizes, residuals, RangeResidualsMovedBy);
  if (rank.Pivot > rank.Error && ranks.size() < kMostKeptFeedingTraces)
    ranks.push_back({&u, u.RangeFirst, u.RangeLast, rank.Error});
  return rank;
}

// The block's dependence by its rank, stepping on the sizes given or else
// the unknowns' own: dependent where the pivot is within the derivatives'
// own error.
TDependenceJudgement DependenceApartFromStep(const std::vector<Extended>* givenSizes = nullptr) {
  const TEquilibratedRank rank = BlockRank(givenSizes);
  if (rank.Pivot < 0) return {};
  if (!rank.Dependent()) return {TDependence::kRegular, {}};
  return {TDependence::kDependent, rank.DependentRows};
}

// How the measure across blocks evaluates and steps the block
// (fed_values.h).
TFeedingEvaluation FeedingEvaluation() {
  return {EvalResidualChecked, EvaluateBlockResiduals, ComputeJacobian,        SolveStep,
          UpdateVariables,     UnknownSizes,           DependenceApartFromStep};
}

// Whether no unknown of the block moves row p's residual, at a step of its
// own size, by more than kFlatLineSlope of the row's scale (without a right
// side: of the pull of the values the row is given).
bool RowFlat(int32_t p) {
  TProgramUnitRecord& u = NewtonUnit();
  TEquationRecord* e = BlockRowEquation(u, p);
  const int32_t v = BlockColumnVariable(u, p);
  if (e == nullptr || v == 0) return false;
  Extended slope = 0;
  for (const TOccurrenceRecord* entry = u.RowHeads[p]; entry != nullptr; entry = entry->NextInRow) {
    const TVariableRecord* var = u.Variable(entry->Variable);
    if (var == nullptr) continue;
    const Extended size = std::max(std::fabs(var->Value), std::fabs(var->Guess));
    slope += std::fabs(entry->Value) * (size > 0 ? size : 1);
  }
  const TVariableRecord* own = u.Variable(v);
  const Extended size = std::max(std::fabs(own->Value), std::fabs(own->Guess));
  return FlatBesideRightSide(*e, slope) || FaintBesideFedValues(e, v, slope, FeedingEvaluation(), size > 0 ? size : 1);
}

// A block that reads values given before it, whose every row is flat, and
// each of them dependent on the lines it reads from as a line alone would
// be. Its condition cannot tell: a
// complex equation's two rows in its real and imaginary part have the
// Jacobian [p -q; q p] of its derivative p + iq, perfectly conditioned
// however small that derivative is beside the equation's terms.
bool EveryRowFlatAndFed(int32_t b) {
  TProgramUnitRecord& u = NewtonUnit();
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    if (!RowFlat(p)) return false;
  }
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const int32_t v = BlockColumnVariable(u, p);
    if (!LineDependentOnFedLines(BlockRowEquation(u, p), v, u.Variable(v)->Guess, b, FeedingEvaluation())) return false;
  }
  return true;
}

// A block that reads values a solve left within its tolerance, one of whose
// rows is flat: 1E8*(2 + sin(z))*(x^3 + x - 1) + 1E-8*F2 = 0 beside F2 = 0
// and x^3 + x = 1 solved before, its z column only the multiplier's slope
// times the residual x was left with. Its condition (0.57) and the move of
// its root once x is exact (4E-3 of z) show nothing, yet with x exact the
// row is a multiple of F2's: it is judged again so.
bool SomeRowFlat() {
  const TProgramUnitRecord& u = NewtonUnit();
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    if (RowFlat(p)) return true;
  }
  return false;
}

}  // namespace

// A converged block whose Jacobian is singular to working precision solved a
// dependent (or inconsistent) set: its values are one point of a family of
// solutions, picked by the rounding of the last steps, so it is the
// singular-set error, as a linear dependent set gets from the
// factorisation. A nearly singular block keeps its values with a warning.
// Both Jacobians are judged, the last step's and the one at the converged
// values, and the worse verdict stands. The second costs a whole Jacobian,
// more than the rest of a large block's last iteration: it is evaluated
// only when the last two steps cannot show that the last step's verdict
// holds for it too, and then factorised only when it moved by more than a
// negligible change. A block converging quadratically moved by far too
// little to matter; the mixer, whose only factors were taken at its guess,
// has no step before its last to tell.
void JudgeConvergedBlock(int32_t b, const TFactorHistory& history) {
  TProgramUnitRecord& u = NewtonUnit();
  if (u.RangeLast <= u.RangeFirst) {
    // One equation is regular whatever its derivative, unless its unknown barely moves its residual (beside
    // its scale, or the values it is given) and the lines it reads from made all of it (fed_values.h).
    TEquationRecord* e = BlockRowEquation(u, u.RangeFirst);
    const int32_t v = BlockColumnVariable(u, u.RangeFirst);
    const TOccurrenceRecord* entry = u.RowHeads[u.RangeFirst];
    while (entry != nullptr && entry->Variable != v) entry = entry->NextInRow;
    if (e == nullptr || v == 0 || entry == nullptr) return;
    const TVariableRecord* var = u.Variable(v);
    const Extended size = std::max(std::fabs(var->Value), std::fabs(var->Guess));
    const Extended slope = std::fabs(entry->Value) * (size > 0 ? size : 1);
    const Extended step = size > 0 ? size : 1;
    if (!FlatBesideRightSide(*e, slope) && !FaintBesideFedValues(e, v, slope, FeedingEvaluation(), step)) return;
    if (LineDependentOnFedLines(e, v, var->Guess, b, FeedingEvaluation())) {
      u.LastEquation = e;
      CoreState.MessageHelpContext = kSingularHelpContext;
      CoreState.CalcErrorCode = kMsgSingular;
    }
    return;
  }
  // A Jacobian with a column of zeros (an unknown whose terms all vanished
  // where it converged) has its rows of the dependence among all of them:
  // the left null vector's, or else every row, so that a line is named.
  auto dependent = [&](std::vector<int32_t> rows) {
    if (rows.empty()) rows = SingularJacobianRows(u);
    if (rows.empty()) {
      for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) rows.push_back(p);
    }
    u.LastEquation = LastWrittenEquation(u, rows);
    CoreState.MessageHelpContext = kSingularHelpContext;
    if (u.LastEquation == nullptr) {
      SetMessageArg(1, ModelState.WarningsPending ? GetMessageText(kMsgWarningsHint) : std::string());
      CoreState.CalcErrorCode = kMsgInconsistentEquations;
    } else {
      CoreState.CalcErrorCode = kMsgSingular;
    }
    return true;
  };
  auto singular = [&](const TBlockCondition& condition) {
    if (condition.ReciprocalCondition < 0 || condition.ReciprocalCondition >= kSingularReciprocalCondition)
      return false;
    return dependent(condition.DependentRows);
  };
  auto nearlySingular = [](const TBlockCondition& condition) {
    return condition.ReciprocalCondition >= 0 && condition.ReciprocalCondition < kNearlySingularReciprocalCondition;
  };
  const TBlockCondition lastStep = EstimateBlockCondition(u, *SolverState.BlockLuMemory);
  if (singular(lastStep)) return;
  bool nearly = nearlySingular(lastStep);
  // The reciprocal condition of the Jacobian the entries (and factors) now
  // hold; -1 when they are not one Jacobian (an evaluation failed midway).
  Extended reciprocal = lastStep.ReciprocalCondition;
  if (!LastVerdictStandsAfterMove(lastStep, PredictedJacobianMove(history, lastStep))) {
    const ConvergedJacobian outcome = FactorJacobianAtConvergedPoint(lastStep);
    if (outcome == ConvergedJacobian::kNotJudged) reciprocal = -1;
    if (outcome == ConvergedJacobian::kJudgeAgain) {
      if (NewtonErrorSet()) {  // no pivot at all: the factorisation's singular-set error
        if (CoreState.CalcErrorCode == kMsgSingular) NameLineOfDependence();
        return;
      }
      const TBlockCondition converged = EstimateBlockCondition(u, *SolverState.BlockLuMemory);
      if (singular(converged)) return;
      nearly = nearly || nearlySingular(converged);
      reciprocal = std::min(reciprocal, converged.ReciprocalCondition);
    }
  }
  // In the band the difference step can lift a dependent set to, the rank
  // decides: a pivot within the derivatives' own error is a dependence. A
  // block that reads values given before it is judged again with them exact
  // (below).
  const bool stepBand = reciprocal >= 0 && reciprocal < kStepSuspectReciprocalCondition;
  const TFedReads reads = RangeFedReads();
  if (stepBand && reads == TFedReads::kNone) {
    const TEquilibratedRank rank = BlockRank();
    if (rank.Dependent() && dependent(rank.DependentRows)) return;
  }
  // Regular to the values it was given; perhaps not once they are exact:
  // judged again with them exact where the block is nearly singular enough
  // for the residuals they were left with to have lifted it
  // (kFedSuspectReciprocalCondition), or where its quotients are too
  // uncertain to tell it from a dependent block. What hides a dependence
  // there is in the quotients themselves: the forward step's error, the
  // lift of a residual left within the tolerance times its multiplier's
  // slope (which a column that enters faintly takes its whole size from),
  // or of a given value's. A block whose rank is not measured (a grid
  // beyond kEntryErrorRows) is judged again wherever the measure apart
  // from the step was taken.
  auto quotientsSuspect = [&] {
    const TEquilibratedRank rank = BlockRank();
    return rank.Suspect() || (rank.Pivot < 0 && stepBand);
  };
  if (reciprocal >= 0 && reads != TFedReads::kNone &&
      ((reads == TFedReads::kInexact && (reciprocal < kFedSuspectReciprocalCondition || SomeRowFlat())) ||
       quotientsSuspect())) {
    const std::vector<int32_t> rows = BlockDependentOnFedLines(b, FeedingEvaluation());
    if (!rows.empty() && dependent(rows)) return;
  }
  if (reciprocal >= 0 && reads != TFedReads::kNone && EveryRowFlatAndFed(b)) {
    std::vector<int32_t> rows;
    for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) rows.push_back(p);
    dependent(rows);
    return;
  }
  if (nearly) {
    SetMessageArg(1, std::to_string(b));
    AddNumberedWarning(kMsgNearlySingular);
  }
}

namespace {

// A block that failed after passing near a dependent set. Newton's method
// on a dependent set whose multipliers vary with the unknowns (m1*F1 +
// m2*F2 beside F1 and F2) comes close to a solution, where the Jacobian is
// nearly singular in proportion to the distance left, and the next step,
// divided by that pivot, throws the unknowns along the family of solutions
// until an exponential overflows or the iteration diverges. The failure
// says nothing true of the set. So the iteration is taken up again from
// the point of smallest residual it passed, by Newton steps with their
// part along the near-null direction taken out (RemoveNullDirection): on a
// dependent set they converge into the family, and the converged block is
// judged as any other. A regular block keeps a residual along that
// direction, so it does not converge this way, and every block not found
// dependent ends exactly as it failed: values, residuals, error and
// message as they were.
//
// The resumed iteration takes at most kRescueSteps steps, each cut in half
// up to kRescueCuts times until it lowers the largest residual. It is taken
// up only where the Jacobian's reciprocal condition is below
// kRescueSuspectReciprocalCondition: far above the band a dependent set's
// difference quotients reach at a solution, since the point it restarts
// from can be off the family by the guess's error.
//
// A block of several lines that finds no root is resumed so from where it
// started too: its smallest residual can lie far along the family (where a
// faint unknown ran off to, or an exponential of it vanished), and the
// verdict comes from the converged point alone, wherever the steps began.
constexpr int kRescueSteps = 20;
constexpr int kRescueCuts = 8;
constexpr Extended kRescueSuspectReciprocalCondition = 1e-2L;

}  // namespace

bool DependentAfterFailure(int32_t b, const TSolveOptions& options, const std::vector<Extended>& bestPoint,
                           size_t blockWarningMark) {
  TProgramUnitRecord& u = NewtonUnit();
  const size_t m = static_cast<size_t>(std::max(0, u.RangeLast - u.RangeFirst + 1));
  if (m < 1 || (m > 1 && bestPoint.size() != m)) return false;
  const TKeptCalcError errorBefore;
  const size_t warningMark = WarningLineCount();
  TEquationRecord* const lastEquationBefore = u.LastEquation;
  const Extended maxResidualBefore = u.MaxResidual, maxChangeBefore = u.MaxChange;
  const Extended scaledChangeBefore = u.MaxScaledChange;
  const std::vector<Extended> failedAt = BlockUnknownValues();
  std::vector<std::pair<Extended, Extended>> residualsBefore;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const TEquationRecord* e = BlockRowEquation(u, p);
    residualsBefore.emplace_back(e != nullptr ? e->Residual : 0, e != nullptr ? e->RelativeResidual : 0);
  }
  auto asFailed = [&]() {
    SetBlockUnknownValues(failedAt);
    for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
      if (TEquationRecord* e = BlockRowEquation(u, p)) {
        e->Residual = residualsBefore[static_cast<size_t>(p - u.RangeFirst)].first;
        e->RelativeResidual = residualsBefore[static_cast<size_t>(p - u.RangeFirst)].second;
      }
    }
    ClearWarningsAfter(warningMark);
    errorBefore.PutBack();
    u.LastEquation = lastEquationBefore;
    u.MaxResidual = maxResidualBefore;
    u.MaxChange = maxChangeBefore;
    u.MaxScaledChange = scaledChangeBefore;
    return false;
  };
  SetBlockUnknownValues(m > 1 ? bestPoint : failedAt);
  CoreState.CalcErrorCode = 0;
  CoreState.MessageHelpContext = 0;
  EvaluateBlockResiduals(true);
  // One equation that found no root ((1 + z^2)*F1 + 2*F2 = 0 beside F1, F2) is judged where it stopped, and
  // else (or where its step overflowed) at the point of its smallest residual.
  for (const std::vector<Extended>* at : {&failedAt, &bestPoint}) {
    if (m > 1 || at->size() != 1 || (at == &bestPoint && bestPoint == failedAt)) continue;
    SetBlockUnknownValues(*at);
    CoreState.CalcErrorCode = 0;
    EvaluateBlockResiduals(true);
    if (!NewtonErrorSet()) ComputeJacobian();
    if (!NewtonErrorSet()) JudgeConvergedBlock(b, TFactorHistory{});
    if (CoreState.CalcErrorCode == kMsgSingular) {
      ClearWarningsAfter(std::min(warningMark, blockWarningMark));
      return true;
    }
  }
  if (m == 1 || NewtonErrorSet()) return asFailed();
  // A block not dependent as it stands may be so once the values it is given are exact (fed_values.h).
  auto failedOrFedDependent = [&]() {
    const std::vector<int32_t> rows = FailedBlockDependentOnFedLines(b, bestPoint, FeedingEvaluation(), kRescueSteps,
                                                                     options.RelativeResidualTolerance);
    u.LastEquation = rows.empty() ? nullptr : LastWrittenEquation(u, rows);
    if (u.LastEquation == nullptr) return asFailed();
    ClearWarningsAfter(std::min(warningMark, blockWarningMark));
    CoreState.MessageHelpContext = kSingularHelpContext;
    CoreState.CalcErrorCode = kMsgSingular;
    return true;
  };
  // A dependent block ends with the warnings of its judgement alone: those
  // of the failed iteration were about where it ran off to.
  auto judgedDependent = [&]() {
    ClearWarningsAfter(std::min(warningMark, blockWarningMark));
    JudgeConvergedBlock(b, TFactorHistory{});
    const int32_t error = CoreState.CalcErrorCode;
    return error == kMsgSingular || error == kMsgInconsistentEquations ? true : failedOrFedDependent();
  };
  Extended lastResidual = std::fabs(u.MaxResidual);
  std::vector<Extended> step(m), sizes, from;
  for (int k = 0; k < kRescueSteps; ++k) {
    ComputeJacobian();
    if (NewtonErrorSet()) return failedOrFedDependent();
    FactorAndSolve(u);
    if (NewtonErrorSet()) return failedOrFedDependent();
    if (k == 0) {
      const Extended reciprocal = EstimateBlockCondition(u, *SolverState.BlockLuMemory).ReciprocalCondition;
      if (reciprocal < 0 || reciprocal >= kRescueSuspectReciprocalCondition) return failedOrFedDependent();
    }
    const TNullDirection direction = NearNullDirection(u, *SolverState.BlockLuMemory);
    if (direction.Vector.empty() || !UnknownSizes(sizes)) return failedOrFedDependent();
    for (size_t j = 0; j < m; ++j) step[j] = SolverState.StepVector[u.RangeFirst + static_cast<int32_t>(j)];
    RemoveNullDirection(direction, sizes, step);
    for (size_t j = 0; j < m; ++j) {
      if (!std::isfinite(step[j])) return failedOrFedDependent();
    }
    // The step, or a half, a quarter, ... of it, whichever first lowers
    // the largest residual.
    from = BlockUnknownValues();
    bool lower = false;
    Extended fraction = 1;
    for (int cut = 0; cut < kRescueCuts && !lower; ++cut, fraction /= 2) {
      SetBlockUnknownValues(from);
      for (size_t j = 0; j < m; ++j) SolverState.StepVector[u.RangeFirst + static_cast<int32_t>(j)] = step[j];
      if (!UpdateVariables(fraction)) return failedOrFedDependent();
      EvaluateBlockResiduals(true);
      if (NewtonErrorSet()) {
        CoreState.CalcErrorCode = 0;
        CoreState.MessageHelpContext = 0;
        continue;
      }
      lower = std::fabs(u.MaxResidual) < lastResidual;
    }
    if (!lower) return failedOrFedDependent();
    const Extended residual = std::fabs(u.MaxResidual);
    // Converged as the iteration itself takes it: within the tolerance, or
    // the changes died out (the residual of a badly scaled equation has a
    // rounding floor).
    if (residual < options.RelativeResidualTolerance || (k > 0 && u.MaxScaledChange < options.ChangeTolerance)) {
      return judgedDependent();
    }
    lastResidual = residual;
  }
  return failedOrFedDependent();
}

}  // namespace voq
