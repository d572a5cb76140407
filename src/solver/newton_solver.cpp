#include "solver/newton_solver.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/program_flags.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "solver/block_condition.h"
#include "solver/block_divergence.h"
#include "solver/blocking.h"
#include "solver/complex_start.h"
#include "solver/evaluator.h"
#include "solver/fed_values.h"
#include "solver/guesses_limits.h"
#include "solver/progress.h"
#include "solver/singular_rows.h"
#include "solver/solver_state.h"
#include "solver/sparse_lu.h"

namespace voq {

namespace {

constexpr int32_t kSingularHelpContext = 362;
constexpr int32_t kRestartAttempts = 9;
constexpr int32_t kDampingPasses = 16;  // passes 1..15
constexpr Extended kDampingFactor = 0.8L;
constexpr Extended kNearlySingularPivot = 1e-10L;

TProgramUnitRecord& NewtonUnit() { return *ModelState.CurrentProgramUnit; }

bool NewtonErrorSet() { return CoreState.CalcErrorCode > 0; }

// The variable of column position i: the first entry of the column's list
// that has one (fill-in entries have none); 0 when there is none.
int32_t ColumnVariable(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.ColumnHeads[i]; e != nullptr; e = e->NextInColumn) {
    if (e->Variable > 0) return e->Variable;
  }
  return 0;
}

// The equation of row position i, or null.
TEquationRecord* RowEquation(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.RowHeads[i]; e != nullptr; e = e->NextInRow) {
    if (e->Equation != nullptr) return e->Equation;
  }
  return nullptr;
}

void DrawProgress() {
  if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->Draw();
}

bool ElapsedTimeExceeded(const TSolveOptions& options) {
  const int32_t now = Platform().TickCount();
  const int32_t elapsedMs =
      static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(ModelState.RunStartTicks));
  return elapsedMs / 1000 > options.MaxElapsedSeconds;
}

void AddNumberedWarning(int32_t id) { AddWarning(GetMessageText(id)); }

// The step the LU solve returned must be usable numbers: a pivot that is tiny
// but not zero can blow the correction up to an infinity or a NaN, which is
// the singular case in another form.
bool StepIsFinite(const TProgramUnitRecord& u) {
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    if (!std::isfinite(SolverState.StepVector[i])) {
      ModelState.CurrentProgramUnit->LastEquation = RowEquation(u, i);
      CoreState.MessageHelpContext = kSingularHelpContext;
      CoreState.CalcErrorCode = kMsgSingular;
      return false;
    }
  }
  return true;
}

void FactorAndSolve(TProgramUnitRecord& u) {
  ++SolverState.BlockFactorisations;
  SolveSparseSystem(u, SolverState.StepVector, SolverState.BlockLuMemory);
}

void SolveStep() {
  TProgramUnitRecord& u = NewtonUnit();
  FactorAndSolve(u);
  if (!NewtonErrorSet()) StepIsFinite(u);
}

// Value := Value - scale * d[i] for every column of the range, clamped and
// recorded. False when a column has no variable (error 322 set).
bool UpdateVariables(Extended scale) {
  TProgramUnitRecord& u = NewtonUnit();
  u.MaxChange = 0;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const int32_t v = ColumnVariable(u, i);
    if (v == 0) {
      EmptyBlockRowError();
      return false;
    }
    TVariableRecord* var = u.Variable(v);
    const Extended before = var->Value;
    var->Value = before - scale * SolverState.StepVector[i];
    ApplyStepComponent(i, v, before);
  }
  return true;
}

// Of the equations of the given rows, the one written last: in a dependent
// set each could be called the one implied by the others, and the one the
// user added last is the likeliest to be the repetition.
TEquationRecord* LastWrittenEquation(const TProgramUnitRecord& u, const std::vector<int32_t>& rows) {
  std::vector<const TEquationRecord*> candidates;
  for (int32_t r : rows) candidates.push_back(RowEquation(u, r));
  TEquationRecord* last = candidates.empty() ? nullptr : RowEquation(u, rows.front());
  for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    if (std::find(candidates.begin(), candidates.end(), e) != candidates.end()) last = e;
  }
  return last;
}

// The factorisation names the row it ran dry on, which need not take part
// in the dependence: the singular-set error names the last written line of
// those that do (singular_rows.h), when they can be found.
void NameLineOfDependence() {
  TProgramUnitRecord& u = NewtonUnit();
  const std::vector<int32_t> rows = SingularJacobianRows(u);
  TEquationRecord* named = rows.empty() ? nullptr : LastWrittenEquation(u, rows);
  if (named != nullptr) u.LastEquation = named;
}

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
  const int32_t errorBefore = CoreState.CalcErrorCode;
  const int32_t helpBefore = CoreState.MessageHelpContext;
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
    const TEquationRecord* e = RowEquation(u, p);
    relativeResiduals.push_back(e != nullptr ? e->RelativeResidual : 0);
  }
  auto restoreResiduals = [&]() {
    for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
      if (TEquationRecord* e = RowEquation(u, p)) e->RelativeResidual = relativeResiduals[p - u.RangeFirst];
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
    CoreState.CalcErrorCode = errorBefore;
    CoreState.MessageHelpContext = helpBefore;
    restoreResiduals();
    return ConvergedJacobian::kNotJudged;
  }
  restoreResiduals();
  if (!singularFactor) CoreState.CalcErrorCode = errorBefore;
  return outcome;
}

// What the iteration keeps of its last two factorisations for the
// judgement of the block where it converges: the unknowns by position at
// the last factors' point and at the one before, and the Jacobian there.
struct TFactorHistory {
  std::vector<Extended> point, previousPoint, previousJacobian;
  bool previousKnown = false;
};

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
  history.point = BlockUnknownValues();
}

// After a restart the factors belong to a point picked at random: what was
// measured before says nothing of the moves from there.
void NoteRestart(TFactorHistory& history) {
  history.previousKnown = false;
  history.point = BlockUnknownValues();
}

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
    const int32_t v = ColumnVariable(u, i);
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
// difference quotient steps on it: its value, or near 0 the scale of its
// guess. False when a column has no variable.
bool UnknownSizes(std::vector<Extended>& sizes) {
  const TProgramUnitRecord& u = NewtonUnit();
  sizes.clear();
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const int32_t v = ColumnVariable(u, i);
    if (v == 0) return false;
    const TVariableRecord* var = u.Variable(v);
    const Extended guessSize = std::fabs(var->Guess);
    const Extended scale = (guessSize > 0 && guessSize < 1) ? guessSize : 1;
    sizes.push_back(std::fabs(var->Value) <= 1e-5L * scale ? scale : std::fabs(var->Value));
  }
  return true;
}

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
  const int32_t errorBefore = CoreState.CalcErrorCode;
  const int32_t helpBefore = CoreState.MessageHelpContext;
  std::vector<std::pair<TVariableRecord*, Extended>> moved;
  std::vector<std::pair<TEquationRecord*, Extended>> relativeResiduals;
  bool ok = true;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast && ok; ++i) {
    const int32_t v = ColumnVariable(u, i);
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
    TEquationRecord* e = RowEquation(u, p);
    ok = e != nullptr;
    if (!ok) break;
    relativeResiduals.emplace_back(e, e->RelativeResidual);
    residuals[static_cast<size_t>(p - u.RangeFirst)] = EvalResidualChecked(e);
    ok = !NewtonErrorSet();
  }
  for (const auto& [var, value] : moved) var->Value = value;
  for (const auto& [e, relative] : relativeResiduals) e->RelativeResidual = relative;
  ClearWarningsAfter(warningMark);
  CoreState.CalcErrorCode = errorBefore;
  CoreState.MessageHelpContext = helpBefore;
  return ok;
}

// Whether a block the condition estimate leaves regular, but only above
// the band the difference step can lift a dependent set to, is dependent
// when its smallest pivot is measured apart from the step
// (block_condition.h). The unknowns' sizes are those the difference
// quotients step on, unless others are given.
TDependenceJudgement DependenceApartFromStep(const std::vector<Extended>* givenSizes = nullptr) {
  TProgramUnitRecord& u = NewtonUnit();
  std::vector<Extended> sizes, residuals;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const TEquationRecord* e = RowEquation(u, p);
    if (e == nullptr) return {};
    residuals.push_back(e->Residual);
  }
  if (givenSizes != nullptr) sizes = *givenSizes;
  if (givenSizes == nullptr && !UnknownSizes(sizes)) return {};
  return JudgeDependenceApartFromStep(u, *SolverState.BlockLuMemory, sizes, residuals, RangeResidualsMovedBy);
}

// How the measure across blocks evaluates and steps the block
// (fed_values.h).
TFeedingEvaluation FeedingEvaluation() {
  return {EvalResidualChecked, EvaluateBlockResiduals, ComputeJacobian, SolveStep, UpdateVariables, UnknownSizes,
          DependenceApartFromStep};
}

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
    TEquationRecord* e = RowEquation(u, u.RangeFirst);
    const int32_t v = ColumnVariable(u, u.RangeFirst);
    const TOccurrenceRecord* entry = u.RowHeads[u.RangeFirst];
    while (entry != nullptr && entry->Variable != v) entry = entry->NextInRow;
    if (e == nullptr || v == 0 || entry == nullptr) return;
    const TVariableRecord* var = u.Variable(v);
    const Extended size = std::max(std::fabs(var->Value), std::fabs(var->Guess));
    const Extended scale = std::fabs(e->ResidualScale) > 1e-30L ? std::fabs(e->ResidualScale) : 1;
    const Extended slope = std::fabs(entry->Value) * (size > 0 ? size : 1);
    if (!(slope <= kFlatLineSlope * scale) && !FaintBesideFedValues(e, v, slope, FeedingEvaluation())) return;
    if (LineDependentOnFedLines(e, v, var->Guess, b, FeedingEvaluation())) {
      u.LastEquation = e;
      CoreState.MessageHelpContext = kSingularHelpContext;
      CoreState.CalcErrorCode = kMsgSingular;
    }
    return;
  }
  auto dependent = [&](const std::vector<int32_t>& rows) {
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
  bool fedSuspect = false;
  if (reciprocal >= 0 && reciprocal < kStepSuspectReciprocalCondition) {
    const TDependenceJudgement judgement = DependenceApartFromStep();
    if (judgement.Verdict == TDependence::kDependent && dependent(judgement.DependentRows)) return;
    fedSuspect = true;
  }
  // Regular to the values it was given; perhaps not once they are exact. An
  // unknown that enters its equations at a small fraction of their other
  // terms can take its whole column from the residuals the lines before
  // left, and look regular however dependent the block is.
  if (reciprocal >= 0 && (fedSuspect || FedBlockSuspect(b, reciprocal, FeedingEvaluation()))) {
    const std::vector<int32_t> rows = BlockDependentOnFedLines(b, FeedingEvaluation());
    if (!rows.empty() && dependent(rows)) return;
  }
  if (nearly) {
    SetMessageArg(1, std::to_string(b));
    AddNumberedWarning(kMsgNearlySingular);
  }
}

}  // namespace

void SetIntegralStepper(IntegralStepper stepper) { SolverState.Seams.IntegralStepping = stepper; }

void EmptyBlockRowError() {
  TProgramUnitRecord& u = NewtonUnit();
  u.LastEquation = nullptr;
  SetMessageArg(1, std::to_string(u.CurrentBlock));
  CoreState.MessageHelpContext = kSingularHelpContext;
  CoreState.CalcErrorCode = kMsgInconsistentBlock;
}

// The floating-point exception flags of both units (the x87 one computes the
// 10-byte reals, SSE the 8-byte ones): what std::fetestexcept reads, without
// a call into the library, since every residual reads them twice.
namespace {
int RaisedFlags(int flags) {
#if defined(__GNUC__) && defined(__x86_64__)
  uint16_t x87Status = 0;
  uint32_t sseStatus = 0;
  __asm__ volatile("fnstsw %0" : "=m"(x87Status));
  __asm__ volatile("stmxcsr %0" : "=m"(sseStatus));
  return static_cast<int>(x87Status | sseStatus) & flags & FE_ALL_EXCEPT;
#else
  return std::fetestexcept(flags);
#endif
}
}  // namespace

Extended EvalResidualChecked(TEquationRecord* equation) {
  // Only the three flags that become errors are watched. Clearing the
  // floating-point environment is far dearer than reading it, so it is
  // cleared only when one of them is actually set.
  constexpr int kWatched = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  if (RaisedFlags(kWatched) != 0) std::feclearexcept(kWatched);
  Extended r = EvaluateEquation(equation, 0);
  const int raised = RaisedFlags(kWatched);
  if (raised != 0) std::feclearexcept(kWatched);
  if (CoreState.CalcErrorCode > 0) return r;
  const int32_t error = ResidualExceptionError(raised, r);
  if (error == 0) return r;
  CoreState.CalcErrorCode = error;
  return 1;
}

int32_t ResidualExceptionError(int raised, Extended r) {
  // The flags do not say which exception came first, but an overflow or a
  // division by zero leaves an infinity that later operations turn into an
  // invalid one (inf - inf, inf / inf; the scaled residual of an equation
  // whose right side overflowed is such a quotient). An infinity never
  // raises the other two flags again, while an invalid result (a NaN) raises
  // none at all. So the overflow is reported before the division by zero,
  // and both before the invalid operation: the exception that came first.
  if (raised & FE_OVERFLOW) return kMsgOverflowException;
  if (raised & FE_DIVBYZERO) return kMsgDivisionByZeroException;
  if (raised & FE_INVALID) return kMsgInvalidOperationException;
  if (std::isnan(r)) return kMsgInvalidOperationException;
  if (std::isinf(r)) return kMsgOverflowException;
  return 0;
}

void EvaluateBlockResiduals(bool store) {
  TProgramUnitRecord& u = NewtonUnit();
  u.MaxResidual = 0;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    TEquationRecord* e = RowEquation(u, p);
    if (e == nullptr) {
      EmptyBlockRowError();
      return;
    }
    e->Residual = EvalResidualChecked(e);
    if (NewtonErrorSet()) return;
    if (std::fabs(e->RelativeResidual) > std::fabs(u.MaxResidual)) u.MaxResidual = e->RelativeResidual;
    if (store) SolverState.StepVector[p] = e->Residual;
  }
}

void ApplyStepComponent(int32_t i, int32_t variable, Extended valueBefore) {
  TProgramUnitRecord& u = NewtonUnit();
  TVariableRecord* var = u.Variable(variable);
  Extended x = var->Value;
  bool clamped = false;
  ClampToLimits(variable, x, clamped);
  var->Value = x;
  SolverState.StepVector[i] = var->Value - valueBefore;
  if (std::fabs(SolverState.StepVector[i]) > u.MaxChange) u.MaxChange = std::fabs(SolverState.StepVector[i]);
}

Extended PartialDerivative(int32_t variable, TEquationRecord* equation) {
  TProgramUnitRecord& u = NewtonUnit();
  TVariableRecord* var = u.Variable(variable);
  const Extended x0 = var->Value;
  const Extended base = equation->Residual;
  bool clamped = false;

  auto clampValue = [&]() {
    Extended x = var->Value;
    ClampToLimits(variable, x, clamped);
    var->Value = x;
  };

  // A forward difference over 1e-5 of the variable's size, and over 1e-5
  // outright for a value near 0. A variable guessed below 1 in size is
  // measured on the scale of its guess instead: for a capacitance guessed at
  // 4E-6 a step of 1E-5 is more than the quantity itself, and the slope it
  // gives can be so far off that the Newton step runs away from the root
  // (to where the residual no longer changes with the variable at all).
  const Extended guessSize = std::fabs(var->Guess);
  const Extended scale = (guessSize > 0 && guessSize < 1) ? guessSize : 1;
  var->Value = (std::fabs(x0) <= 1e-5L * scale) ? x0 + 1e-5L * scale : x0 * 1.00001L;
  const Extended h0 = var->Value - x0;
  clampValue();
  Extended h = var->Value - x0;
  if (h == 0) {
    // The limit took the whole step: go the other way.
    var->Value = x0 - h0;
    clampValue();
    h = var->Value - x0;
    if (h == 0) {
      var->Value = x0;
      return 1;
    }
  }
  Extended r = EvalResidualChecked(equation);
  if (NewtonErrorSet()) {
    var->Value = x0;
    return ErrorResultValue;
  }
  Extended dr = (r - base) / h;
  if (dr == 0 && std::fabs(base) > 1e-5L && equation->IntegralTerms == nullptr) {
    for (int32_t attempt = 0; attempt < 6; ++attempt) {
      h = 10 * (var->Value - x0);
      var->Value = x0 + h;
      clampValue();
      const Extended step = var->Value - x0;
      if (step == 0) break;  // the limits leave no room for a larger step
      r = EvalResidualChecked(equation);
      if (NewtonErrorSet()) break;
      dr = (r - base) / step;
      if (dr != 0) break;
    }
    // The real copy of a complex equation often does not depend on the
    // imaginary half of a pair at all (and the imaginary copy on the real
    // half): the blocking still puts both halves in both rows, and such a
    // zero derivative is exact, not a failure to measure one.
    const bool crossPart = var->PartnerVariable != 0 && var->ComplexPart != equation->EquationKind;
    if (dr == 0 && !NewtonErrorSet() && !crossPart) {
      SetMessageArg(1, var->Name);
      // The text as written: a leading "~" only marks it as never reused.
      std::string text = equation->Text.value_or("");
      if (!text.empty() && text[0] == '~') text.erase(0, 1);
      SetMessageArg(2, text);
      AddNumberedWarning(kMsgZeroDerivative);
    }
  }
  var->Value = x0;
  return dr;
}

void ComputeJacobian() {
  TProgramUnitRecord& u = NewtonUnit();
  ++SolverState.BlockJacobians;
  // The progress figures are due every few hundred milliseconds: asking the
  // clock at every entry would cost more than a small equation's derivative.
  int32_t entries = 0;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast && !NewtonErrorSet(); ++p) {
    for (TOccurrenceRecord* e = u.RowHeads[p]; e != nullptr && !NewtonErrorSet(); e = e->NextInRow) {
      e->Value = (e->Variable > 0) ? PartialDerivative(e->Variable, e->Equation) : 0;
      if (++entries % kAbortPollStride == 0) DrawProgress();
    }
  }
}

void DampStep(const TSolveOptions& options) {
  TProgramUnitRecord& u = NewtonUnit();
  u.PreviousMaxResidual = std::fabs(u.MaxResidual);
  EvaluateBlockResiduals(false);
  int32_t pass = 1;
  if (u.PreviousMaxResidual > options.RelativeResidualTolerance) {
    // Trial points: the old point plus 1, 0.2, 0.84, 0.328, ... Newton steps.
    while (std::fabs(u.MaxResidual) > u.PreviousMaxResidual && !NewtonErrorSet() && pass < kDampingPasses &&
           !CoreState.AbortRequested) {
      CheckAbortRequested();
      if (NewtonErrorSet()) break;
      if (!UpdateVariables(kDampingFactor)) break;
      ++pass;
      EvaluateBlockResiduals(false);
    }
  }
  if (NewtonErrorSet()) return;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    if (TEquationRecord* e = RowEquation(u, p)) SolverState.StepVector[p] = e->Residual;
  }
}

void RandomRestart() {
  TProgramUnitRecord& u = NewtonUnit();
  for (int32_t attempt = 0; attempt < kRestartAttempts; ++attempt) {
    CoreState.CalcErrorCode = 0;
    CoreState.MessageHelpContext = 0;
    u.MaxChange = 0;
    for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
      const int32_t v = ColumnVariable(u, i);
      if (v == 0) continue;
      TVariableRecord* var = u.Variable(v);
      const Extended before = var->Value;
      var->Value = var->Guess * (0.25L + 0.5L * static_cast<Extended>(Platform().RandomUniform()));
      ApplyStepComponent(i, v, before);
    }
    EvaluateBlockResiduals(true);
    if (!NewtonErrorSet()) ComputeJacobian();
    if (!NewtonErrorSet()) SolveStep();
    if (CoreState.CalcErrorCode <= 0) break;
  }
  if (CoreState.CalcErrorCode == 0 && SolverState.LastPivotMagnitude < kNearlySingularPivot) {
    SetMessageArg(1, std::to_string(SolverState.FactorBlockNumber));
    AddNumberedWarning(kMsgNearlySingular);
  }
}

void KeepBlockLuMemories(bool keep) {
  SolverState.KeepBlockLuMemories = keep;
  if (!keep) SolverState.BlockLuMemories.clear();
}

namespace {

// The main program's block b's memory kept across solves, made on first
// use; null when none are kept.
SparseLuMemory* KeptBlockLuMemory(const TProgramUnitRecord& u, int32_t b) {
  if (!SolverState.KeepBlockLuMemories || &u != ModelState.MainProgramUnit || b < 1) return nullptr;
  std::vector<std::unique_ptr<SparseLuMemory>>& kept = SolverState.BlockLuMemories;
  if (kept.size() <= static_cast<size_t>(b)) kept.resize(static_cast<size_t>(b) + 1);
  std::unique_ptr<SparseLuMemory>& memory = kept[static_cast<size_t>(b)];
  if (!memory) memory = std::make_unique<SparseLuMemory>();
  return memory.get();
}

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

bool DependentAfterFailure(int32_t b, const TSolveOptions& options, const std::vector<Extended>& bestPoint,
                           size_t blockWarningMark) {
  TProgramUnitRecord& u = NewtonUnit();
  const size_t m = static_cast<size_t>(std::max(0, u.RangeLast - u.RangeFirst + 1));
  if (m < 1 || (m > 1 && bestPoint.size() != m)) return false;
  const int32_t errorBefore = CoreState.CalcErrorCode;
  const int32_t helpBefore = CoreState.MessageHelpContext;
  const auto argsBefore = CoreState.MessageArgs;
  const size_t warningMark = WarningLineCount();
  TEquationRecord* const lastEquationBefore = u.LastEquation;
  const Extended maxResidualBefore = u.MaxResidual, maxChangeBefore = u.MaxChange;
  const std::vector<Extended> failedAt = BlockUnknownValues();
  std::vector<std::pair<Extended, Extended>> residualsBefore;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const TEquationRecord* e = RowEquation(u, p);
    residualsBefore.emplace_back(e != nullptr ? e->Residual : 0, e != nullptr ? e->RelativeResidual : 0);
  }
  auto asFailed = [&]() {
    SetBlockUnknownValues(failedAt);
    for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
      if (TEquationRecord* e = RowEquation(u, p)) {
        e->Residual = residualsBefore[static_cast<size_t>(p - u.RangeFirst)].first;
        e->RelativeResidual = residualsBefore[static_cast<size_t>(p - u.RangeFirst)].second;
      }
    }
    ClearWarningsAfter(warningMark);
    CoreState.CalcErrorCode = errorBefore;
    CoreState.MessageHelpContext = helpBefore;
    CoreState.MessageArgs = argsBefore;
    u.LastEquation = lastEquationBefore;
    u.MaxResidual = maxResidualBefore;
    u.MaxChange = maxChangeBefore;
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
    if (residual < options.RelativeResidualTolerance || (k > 0 && u.MaxChange < options.ChangeTolerance)) {
      return judgedDependent();
    }
    lastResidual = residual;
  }
  return failedOrFedDependent();
}

}  // namespace

bool SolveBlockNewton(int32_t b, const TSolveOptions& options) {
  TProgramUnitRecord& u = NewtonUnit();
  SolverState.FactorBlockNumber = b;
  // The iterations of this block share one pattern and one pivot sequence
  // (in a table's runs, with the block's previous runs).
  SparseLuMemory ownMemory;
  SparseLuMemory* kept = KeptBlockLuMemory(u, b);
  SparseLuMemory& luMemory = kept != nullptr ? *kept : ownMemory;
  struct MemoryScope {
    SparseLuMemory* outer = SolverState.BlockLuMemory;
    explicit MemoryScope(SparseLuMemory* own) { SolverState.BlockLuMemory = own; }
    ~MemoryScope() { SolverState.BlockLuMemory = outer; }
    MemoryScope(const MemoryScope&) = delete;
    MemoryScope& operator=(const MemoryScope&) = delete;
  } memoryScope(&luMemory);
  SolverState.Converged = 0;
  u.IterationCount = 0;
  const std::vector<Extended> startValues = BlockUnknownValues();
  EvaluateBlockResiduals(true);
  const size_t warningMark = WarningLineCount();
  if (NewtonErrorSet()) return false;
  u.CurrentBlock = b;
  u.MaxChange = 0;
  bool restartUsed = false;
  if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->ForceRedraw = 0;

  bool converged = false;
  bool timeUp = false;
  TFactorHistory factorHistory;
  // The unknowns where the largest residual was smallest, for a block that
  // fails (DependentAfterFailure).
  std::vector<Extended> bestPoint;
  Extended bestResidual = std::numeric_limits<Extended>::infinity();
  auto noteBestPoint = [&]() {
    if (std::fabs(u.MaxResidual) < bestResidual) {
      bestResidual = std::fabs(u.MaxResidual);
      bestPoint = BlockUnknownValues();
    }
  };
  noteBestPoint();
  // The Jacobian of the first step, for telling a set singular from the
  // start from an iteration that ran away (StartedSingular).
  std::vector<Extended> firstJacobian;
  bool firstStepSingular = false;
  do {
    u.IterationCount += 1;
    NoteFactorisation(factorHistory);
    ComputeJacobian();
    if (u.IterationCount == 1 && !NewtonErrorSet()) CopyRangeJacobian(u, firstJacobian);
    if (!NewtonErrorSet()) SolveStep();
    if (u.IterationCount == 1 && CoreState.CalcErrorCode == kMsgSingular) firstStepSingular = true;
    if (CoreState.CalcErrorCode == kMsgSingular && !restartUsed) {
      restartUsed = true;
      u.IterationCount += 1;
      RandomRestart();
      NoteRestart(factorHistory);
    }
    if (!NewtonErrorSet()) UpdateVariables(1);
    if (!NewtonErrorSet()) DampStep(options);
    if (!NewtonErrorSet()) noteBestPoint();
    if (!NewtonErrorSet()) {
      // Converged when the residuals are within the tolerance, or when the
      // changes have died out after the third iteration. The second case
      // also ends a block held by its limits or by a rounding floor: it
      // keeps the values it reached, and the residual check after the solve
      // tells the user which equation is outside the tolerance (message 54),
      // so a stall is never shown as a clean solution.
      converged = std::fabs(u.MaxResidual) < options.RelativeResidualTolerance ||
                  (u.MaxChange < options.ChangeTolerance && u.IterationCount > 3);
      if (!converged) ClearWarningsAfter(warningMark);
    }
    timeUp = ElapsedTimeExceeded(options);
  } while (!CoreState.AbortRequested && !NewtonErrorSet() && u.IterationCount <= options.MaxIterations && !converged &&
           !timeUp);

  if (converged) JudgeConvergedBlock(b, factorHistory);
  if (converged && !NewtonErrorSet()) {
    SolverState.Converged = 1;
    ModelState.SolutionAvailable = true;
    return true;
  }
  ModelState.SolutionAvailable = false;
  ModelState.SolutionStarted = true;
  if (!converged && !CoreState.AbortRequested && !timeUp && (!bestPoint.empty() || u.RangeLast == u.RangeFirst) &&
      (DependentAfterFailure(b, options, bestPoint, warningMark) ||
       (CoreState.CalcErrorCode != kMsgSingular && u.RangeLast > u.RangeFirst && startValues != bestPoint &&
        DependentAfterFailure(b, options, startValues, warningMark)))) {
    return false;
  }
  if (CoreState.CalcErrorCode == kMsgSingular && !converged && !firstStepSingular && BlockDiverged(startValues) &&
      !StartedSingular(firstJacobian)) {
    // The iteration ran off (a derivative lost where a variable grew
    // without bound): that is what the user has to hear, not a dependent set.
    CoreState.MessageHelpContext = 0;
    CoreState.CalcErrorCode = kMsgDiverged;
  }
  if (CoreState.CalcErrorCode == kMsgSingular && !converged) NameLineOfDependence();
  if (NewtonErrorSet() || CoreState.AbortRequested) return false;
  if (u.IterationCount > options.MaxIterations) {
    std::string where = " while solving equations in Block " + std::to_string(b);
    if (&u != ModelState.MainProgramUnit) where += " in " + u.Name;
    SetMessageArg(1, where);
    SetMessageArg(2, ModelState.WarningsPending ? GetMessageText(kMsgWarningsHint) : std::string());
    CoreState.CalcErrorCode = kMsgNoConvergence;
  } else if (timeUp) {
    CoreState.CalcErrorCode = kMsgTimeLimit;
  }
  return false;
}

void SolveBlockRange(int32_t first, int32_t last, const TSolveOptions& options, TSolveSummary& summary) {
  TProgramUnitRecord& u = NewtonUnit();
  if (SolverState.ProgressDlg != nullptr && SolverState.ProgressDlg->Integrating == 0 && !ModelState.MinMaxMode &&
      &u == ModelState.MainProgramUnit) {
    SolverState.ProgressDlg->ForceRedraw = 1;
    SolverState.ProgressDlg->Draw();
  }
  int32_t offset = 0;
  for (int32_t b = 1; b <= u.BlockCount; ++b) {
    u.RangeSize = u.BlockEnds[b] - offset;
    u.RangeFirst = static_cast<int16_t>(b == 1 ? 1 : u.BlockEnds[b - 1] + 1);
    u.RangeLast = u.BlockEnds[b];
    if (b < first || b > last) {
      offset += u.RangeSize;
      continue;
    }
    const size_t warningMark = WarningLineCount();
    // A failed attempt is taken up again from the guesses themselves.
    const std::vector<Extended> start = BlockUnknownValues();
    const TBlockRowEvaluation rows{EvalResidualChecked, PartialDerivative};
    StartComplexIntermediatesNearGuesses(b, rows);
    bool converged = SolveBlockNewton(b, options);
    if (!converged && RestartFromComplexIntermediates(b, start, warningMark, rows)) {
      converged = SolveBlockNewton(b, options);
    }
    summary.Block = b;
    summary.Iterations = u.IterationCount;
    summary.MaxResidual = std::max(summary.MaxResidual, std::fabs(u.MaxResidual));
    summary.Converged = summary.Converged && converged;
    if (CoreState.AbortRequested || NewtonErrorSet()) break;
    offset += u.RangeSize;
  }
  if (u.BlockCount == 0) {
    u.IterationCount = 1;
    u.MaxResidual = 0;
    u.MaxChange = 0;
    summary.Iterations = 1;
    if (SolverState.ProgressDlg != nullptr && SolverState.ProgressDlg->Integrating == 0) {
      SolverState.ProgressDlg->ForceRedraw = 0;
      SolverState.ProgressDlg->Draw();
    }
  }
}

void MaxResidualOfUnit() {
  TProgramUnitRecord& u = NewtonUnit();
  u.MaxResidual = 0;
  for (const TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    if (IsBlank(e->Residual)) continue;
    if (std::fabs(e->Residual) > std::fabs(u.MaxResidual)) u.MaxResidual = e->Residual;
  }
}

TSolveOptions SolveOptionsFrom(const TStopCriteriaRecord& criteria) {
  return TSolveOptions{criteria.RelativeResidualTolerance, criteria.ChangeTolerance, criteria.MaxIterations,
                       criteria.MaxElapsedSeconds};
}

TSolveSummary SolveEquationBlocks() { return SolveEquationBlocks(SolveOptionsFrom(EffectiveStopCriteria())); }

TSolveSummary SolveEquationBlocks(const TSolveOptions& options) {
  CoreState.WarningEquation = nullptr;
  TProgramUnitRecord& u = NewtonUnit();
  TSolveSummary summary;
  if (u.UnknownCount > kMaxBlockUnknowns) {
    CoreState.CalcErrorCode = kMsgTooManyEquations;
    summary.ErrorCode = CoreState.CalcErrorCode;
    return summary;
  }
  std::vector<Extended> step;
  try {
    step.assign(static_cast<size_t>(u.UnknownCount) + 1, 0);
  } catch (const std::bad_alloc&) {
    ReportIOError(kMsgOutOfMemory);  // the allocation failure is shown at once
    ReportOutOfMemory();
    summary.ErrorCode = std::max<int32_t>(CoreState.CalcErrorCode, 0);
    return summary;
  }
  Extended* const outerStep = SolverState.StepVector;
  SolverState.StepVector = step.data();
  CoreState.DefaultDisplayFormat = kWarningDisplayFormat;

  const bool plainSolve = (&u == ModelState.MainProgramUnit && SolverState.CurrentRun <= 0 && !ModelState.MinMaxMode &&
                           !ModelState.UncertaintyMode);
  std::unique_ptr<TProgressDlg> ownDialog;
  if (plainSolve && SolverState.ProgressDlg == nullptr) {
    ownDialog = CreateProgressDialog();
    SolverState.ProgressDlg = ownDialog.get();
    if (!CoreState.PlayingMacroFile && !CoreState.HiddenMode) SolverState.ProgressDlg->FormActivate();
  }

  summary.Converged = true;
  if (u.IntegralCount == 0 || SolverState.Seams.IntegralStepping == nullptr) {
    if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->Integrating = 0;
    SolveBlockRange(-1, 32766, options, summary);
  } else {
    SolverState.Seams.IntegralStepping(options, summary);
  }
  summary.Converged = summary.Converged && !NewtonErrorSet() && !CoreState.AbortRequested;
  summary.ErrorCode = NewtonErrorSet() ? CoreState.CalcErrorCode : 0;

  if (!CoreState.AbortRequested && !NewtonErrorSet() && plainSolve && SolverState.ProgressDlg != nullptr) {
    SolverState.ProgressDlg->ForceRedraw = 1;
    SolverState.ProgressDlg->FinalDisplay = 1;
    MaxResidualOfUnit();
    SolverState.ProgressDlg->Draw();
    SolverState.ProgressDlg->WaitEvent();
  }
  if (plainSolve) {
    if (ownDialog != nullptr) {
      SolverState.ProgressDlg = nullptr;
      ownDialog.reset();
    }
    FreeOccurrenceLists();
  }
  SolverState.StepVector = outerStep;
  return summary;
}

}  // namespace voq
