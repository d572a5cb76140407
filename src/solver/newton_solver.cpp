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
#include "model/running_options.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "solver/block_condition.h"
#include "solver/block_divergence.h"
#include "solver/blocking.h"
#include "solver/complex_start.h"
#include "solver/defined_start.h"
#include "solver/evaluator.h"
#include "solver/fed_values.h"
#include "solver/guesses_limits.h"
#include "solver/nearest_root.h"
#include "solver/newton_block.h"
#include "solver/progress.h"
#include "solver/singular_rows.h"
#include "solver/solved_alone_units.h"
#include "solver/solver_state.h"
#include "solver/sparse_lu.h"

namespace voq {

namespace {

// The reciprocal condition of a Jacobian singular but for the rounding of
// its entries: a few units of the last place of 10-byte reals.
constexpr Extended kRoundingReciprocalCondition = 64 * std::numeric_limits<Extended>::epsilon();
// A step that cut the largest residual to below this share of what it was
// is progress, however small the changes: a chain of links solved one block
// each to a tolerance of 1E-15 is still cutting its residual a
// hundred-thousandfold at each step when its changes fall below 1E-9.
constexpr Extended kStillConverging = 0.5L;

void DrawProgress() {
  if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->Draw();
}

// The step the LU solve returned must be usable numbers: a pivot that is tiny
// but not zero can blow the correction up to an infinity or a NaN, which is
// the singular case in another form.
bool StepIsFinite(const TProgramUnitRecord& u) {
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    if (!std::isfinite(SolverState.StepVector[i])) {
      ModelState.CurrentProgramUnit->LastEquation = BlockRowEquation(u, i);
      CoreState.MessageHelpContext = kSingularHelpContext;
      CoreState.CalcErrorCode = kMsgSingular;
      return false;
    }
  }
  return true;
}

}  // namespace

TProgramUnitRecord& NewtonUnit() { return *ModelState.CurrentProgramUnit; }

bool NewtonErrorSet() { return CoreState.CalcErrorCode > 0; }

// The variable of column position i: the first entry of the column's list
// that has one (fill-in entries have none); 0 when there is none.
int32_t BlockColumnVariable(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.ColumnHeads[i]; e != nullptr; e = e->NextInColumn) {
    if (e->Variable > 0) return e->Variable;
  }
  return 0;
}

// The equation of row position i, or null.
TEquationRecord* BlockRowEquation(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.RowHeads[i]; e != nullptr; e = e->NextInRow) {
    if (e->Equation != nullptr) return e->Equation;
  }
  return nullptr;
}

void AddNumberedWarning(int32_t id) { AddWarning(GetMessageText(id)); }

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
  u.MaxScaledChange = 0;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const int32_t v = BlockColumnVariable(u, i);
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
    TEquationRecord* e = BlockRowEquation(u, p);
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
  const Extended change = std::fabs(SolverState.StepVector[i]);
  if (change > u.MaxChange) u.MaxChange = change;
  const Extended scaled = ScaledChange(var->Value, valueBefore, var->Guess);
  if (scaled > u.MaxScaledChange) u.MaxScaledChange = scaled;
}

Extended ScaledChange(Extended value, Extended before, Extended guess) {
  // A change is measured against the variable's size, below 1, or its
  // guess's, whichever is larger: a quantity guessed at 1E-20 stops as one
  // of 1 does, while one guessed at 1 and heading for 0 keeps the absolute
  // test (relative to itself it would never stop).
  const Extended change = std::fabs(value - before);
  const Extended size = std::min<Extended>(1, std::max({std::fabs(value), std::fabs(before), std::fabs(guess)}));
  return size > 0 ? change / size : change;
}

Extended DifferenceScale(const TVariableRecord& var) {
  // A variable guessed below 1 in size is measured on the scale of its
  // guess near 0: for a capacitance guessed at 4E-6 a step of 1E-5 is more
  // than the quantity itself, and the slope it gives can be so far off that
  // the Newton step runs away from the root.
  const Extended guessSize = std::fabs(var.Guess);
  const Extended scale = (guessSize > 0 && guessSize < 1) ? guessSize : 1;
  return std::fabs(var.Value) <= 1e-5L * scale ? scale : std::fabs(var.Value);
}

Extended PartialDerivative(int32_t variable, TEquationRecord* equation) {
  TProgramUnitRecord& u = NewtonUnit();
  TVariableRecord* var = u.Variable(variable);
  const Extended x0 = var->Value;
  const Extended base = equation->Residual;
  const Extended size = DifferenceScale(*var);
  const Extended rowScale = equation->ResidualScale;
  bool clamped = false;

  // The residual with the variable moved by h, the limits allowing; the
  // step the limits left is put in h.
  auto residualAt = [&](Extended& h) {
    var->Value = x0 + h;
    Extended x = var->Value;
    ClampToLimits(variable, x, clamped);
    var->Value = x;
    h = var->Value - x0;
    return h == 0 || !std::isfinite(var->Value) ? base : EvalResidualChecked(equation);
  };

  // A forward difference over 1e-5 of the variable's size (the step on the
  // typical size of x of Dennis and Schnabel's numerical methods: its
  // value, or near 0 the scale of its guess), away from 0 outwards.
  const Extended first = std::fabs(x0) == size ? x0 * 1.00001L - x0 : 1e-5L * size;
  Extended h = first;
  Extended r = residualAt(h);
  if (h == 0) {
    // The limit took the whole step: go the other way.
    h = -first;
    r = residualAt(h);
    if (h == 0) {
      var->Value = x0;
      return 1;
    }
  }
  if (NewtonErrorSet()) {
    var->Value = x0;
    return ErrorResultValue;
  }
  Extended dr = (r - base) / h;
  // The real copy of a complex equation often does not depend on the
  // imaginary half of a pair at all (and the imaginary copy on the real
  // half): the blocking still puts both halves in both rows, and such a
  // zero derivative is exact, not a failure to measure one.
  const bool crossPart = var->PartnerVariable != 0 && var->ComplexPart != equation->EquationKind;
  // A residual within 1e-5 of its scale (of 1 above 1) keeps the slope
  // its first step measured: at the rounding of a dependent line's root no
  // larger step measures more than that rounding.
  if (dr == 0 && std::fabs(base) > 1e-5L * std::min<Extended>(1, std::fabs(rowScale))) {
    // The step was lost in the rounding of the equation's terms: w =
    // 6.02E23*z, or a value of 1E300 beside an unknown still at 0, moves
    // by nothing at a step of the unknown's size. The step grows tenfold up
    // to ten times the unknown's size, then by a ratio that starts at 100
    // and squares each time (1E4, 1E8, ...), so that any size a 10-byte
    // real holds is reached in a dozen evaluations, until the residual
    // moves, the limits stop it or the step leaves the finite range. Where
    // a ratio above 100 was crossed, the first step of the hundredfold
    // sequence that moves the residual is found between the last step lost
    // and the first that moved by halving the ratio between them: the
    // slope is measured as near x0 as the rounding allows. Within ten
    // times the unknown's size an error is the equation's own; a larger
    // step may leave the function's domain, and ends the search without
    // one.
    const TKeptCalcError errorBefore;
    const Extended neighbourhood = 10 * size;
    // Only a variable still near the size of its guess grows its step past
    // its neighbourhood: one that has run a thousand times past it has
    // lost its derivative to the run-off, not to the size of its terms, and
    // that loss is the judgement's to see. Nor does the other part of a
    // complex pair, whose zero is most often exact.
    const bool nearItsGuess = std::fabs(x0) <= 1000 * std::max<Extended>(1, std::fabs(var->Guess));
    const Extended largest =
        nearItsGuess && !crossPart ? std::numeric_limits<Extended>::max() : neighbourhood * 1.0001L;
    // Whether the step t moved the residual (its slope put in dr; the step
    // x0 + t - x0 left put in t); ended where the limits took part of it. A
    // rounded x0 + t ends nothing: it depends on the arithmetic's digits.
    bool ended = false;
    auto moves = [&](Extended& t) {
      const Extended asked = t;
      const Extended rt = residualAt(t);
      ended = clamped;
      if (NewtonErrorSet()) {
        ended = true;
        if (std::fabs(asked) > neighbourhood * 1.0001L || equation->IntegralTerms != nullptr) errorBefore.PutBack();
        return false;
      }
      if (t == 0 || rt == base) return false;
      dr = (rt - base) / t;
      return true;
    };
    // The decades of the steps are counted as integers: the growth ends
    // past every decade from the smallest positive real to the largest, the
    // halving at a ratio of 100, whatever the arithmetic makes of the steps
    // (an end at an overflow never came where reals have less range: under
    // valgrind's 8-byte ones even isfinite sees no infinity).
    constexpr int32_t kDecadesOfReals =
        (std::numeric_limits<Extended>::max_exponent - std::numeric_limits<Extended>::min_exponent +
         std::numeric_limits<Extended>::digits) * 30103 / 100000 + 1;
    Extended lost = h, moved = 0, ratio = 10;
    int32_t lostDecades = 0, ratioDecades = 1;
    while (!ended && moved == 0 && lostDecades < kDecadesOfReals) {
      Extended t = lost * ratio;
      if (!(std::fabs(t) <= largest)) {
        // The last step is the largest finite one.
        if (largest <= neighbourhood * 1.0001L || !(std::fabs(lost) < largest)) break;
        t = std::copysign(largest, t);
      }
      if (moves(t)) {
        moved = t;
      } else {
        lost = t;
        lostDecades += ratioDecades;
        const bool tenfold = std::fabs(t) < neighbourhood / 1.0001L;
        ratio = tenfold ? 10 : ratio * ratio;
        ratioDecades = tenfold ? 1 : 2 * ratioDecades;
      }
    }
    if (moved == 0) dr = 0;
    // The ratio between the two is measured too: a limit or the largest
    // value may have cut the moving step short of its decades.
    for (; moved != 0 && ratioDecades > 2 && moved / lost > 100.0001L && !NewtonErrorSet(); ratioDecades /= 2) {
      Extended between = lost * std::sqrt(moved / lost);
      const Extended slope = dr;
      if (moves(between)) {
        moved = between;
      } else {
        dr = slope;
        lost = between;
      }
    }
    // A step beyond the neighbourhood that moves the residual by more than
    // its whole size has left x0 behind: it measures no slope there, and
    // the derivative stays unmeasured.
    if (std::fabs(moved) > neighbourhood * 1.0001L && !(std::fabs(dr * moved) <= std::fabs(base))) dr = 0;
    if (!std::isfinite(dr)) dr = 0;
    // At an integral's first position its value is its sum so far, which
    // no integrand moves: a derivative through its integrand is 0 there,
    // and no failure to measure one.
    if (dr == 0 && !NewtonErrorSet() && !crossPart && equation->IntegralTerms == nullptr) {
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

namespace {

// The real and imaginary rows of one complex statement are the parts of one
// number, rounded together: a part that is 0 at the root (Re 1/(i*w*C) with
// C real) is left by a step of the whole block at the rounding of the
// number's size, 1E-26 beside 119, not at 0. Measured against its own terms
// alone, which are that leftover, it would be off by 100 %; so both rows are
// measured against the larger of their two term sizes.
void ShareComplexTermScales(const TProgramUnitRecord& u) {
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    TEquationRecord* real = BlockRowEquation(u, p);
    if (real == nullptr || ImaginaryRowOf(*real) == nullptr) continue;
    TEquationRecord* imaginary = real->Next;
    const Extended shared = std::max(real->TermScale, imaginary->TermScale);
    real->TermScale = shared;
    imaginary->TermScale = shared;
  }
}

// The steps a block may take beyond a point its kept scales pass, while a
// row does not hold beside its terms there.
constexpr int32_t kStepsToHoldAtThePoint = 8;

// Whether every row without a right side holds at the point judged
// (BackwardError, its terms measured there). The scale its relative
// residual was measured against was taken where the block's solve began: a
// link b = c that lands on c = 0 where b is 1E-30, or a bratu row times
// 1E-20 a step from its guess of 0, passes against the guess's size, or
// against 1 where nothing was measured, while its residual is as large as
// its terms. A row with a right side within the tolerance of it is within
// the tolerance of its terms; a row measured nowhere is left as it was.
bool RowsHoldAtThePoint(const TProgramUnitRecord& u, Extended tolerance) {
  std::vector<int32_t> unknowns;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) unknowns.push_back(BlockColumnVariable(u, p));
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    TEquationRecord* e = BlockRowEquation(u, p);
    if (e == nullptr || !(e->Residual != 0) || !std::isfinite(e->Residual)) continue;
    if (e->RightSide != 0 && e->ResidualScale == e->RightSide) continue;
    const Extended backward = BackwardError(e, e->Residual, tolerance, unknowns, EvalResidualChecked);
    if (NewtonErrorSet()) return true;
    if (backward > tolerance) return false;
  }
  return true;
}

}  // namespace

void ComputeJacobian() {
  TProgramUnitRecord& u = NewtonUnit();
  ++SolverState.BlockJacobians;
  // The progress figures are due every few hundred milliseconds: asking the
  // clock at every entry would cost more than a small equation's derivative.
  int32_t entries = 0;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast && !NewtonErrorSet(); ++p) {
    // The size of the row's terms, the sum of |x dF/dx| over its unknowns:
    // what a row with a side of zero is measured against (EquationScale).
    Extended terms = 0;
    TEquationRecord* row = nullptr;
    for (TOccurrenceRecord* e = u.RowHeads[p]; e != nullptr && !NewtonErrorSet(); e = e->NextInRow) {
      e->Value = (e->Variable > 0) ? PartialDerivative(e->Variable, e->Equation) : 0;
      if (e->Variable > 0) {
        terms += std::fabs(e->Value * u.Variable(e->Variable)->Value);
        row = e->Equation;
      }
      if (++entries % kAbortPollStride == 0) DrawProgress();
    }
    // Measured where the block's solve began, and kept: an equation's size
    // is that of its terms there, not as they shrink towards a root where
    // every term vanishes (arctan(q2/q1) = 0 at q2 = 0), which no residual
    // could be judged against.
    if (row != nullptr && !NewtonErrorSet() && row->TermScale <= 0) {
      // The given values' part, measured once per block where the
      // unknowns' is small and the row has no right side.
      const bool zeroSided = row->RightSide == 0 || row->ResidualScale != row->RightSide;
      if (zeroSided && terms < 1 && row->GivenTermScale < 0) {
        std::vector<int32_t> unknowns;
        for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) unknowns.push_back(BlockColumnVariable(u, i));
        row->GivenTermScale = GivenValuesTermScale(row, unknowns, EvalResidualChecked);
      }
      if (row->GivenTermScale > 0) terms += row->GivenTermScale;
      row->TermScale = std::isfinite(terms) ? terms : 0;
    }
  }
  if (u.UnitComplexMode != 0 && !NewtonErrorSet()) ShareComplexTermScales(u);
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

// Relative distances at which a stall is probed: near enough to see a
// minimum of a smooth residual, far enough to see past a flat stretch's
// rounding.
constexpr Extended kStallProbes[] = {1e-6L, 1e-3L};

// A neighbour's residual r is a way on from the stalled r0 when it has the
// other sign, or is smaller by more than the tolerance's share of r0: a
// decrease below that is the rounding beside a minimum the iteration could
// not have reached more closely (x^2 + 1 just beside x = 0).
bool WayOnFromStall(Extended r0, Extended r, Extended tolerance) {
  return (r > 0) != (r0 > 0) || std::fabs(r) < std::fabs(r0) * (1 - tolerance);
}

// Whether the block's rows hold at the point where its first step met a
// singular Jacobian, that point being unmoved, and every row's unknowns
// move it beside its size: a row they barely move (an identity such as
// Z*(1/Z) = 1, a line of one unknown whose slope vanishes at its root) is
// no Jacobian the judgement could read, and is left to the restart. The
// error and the line it names stand when this is not so.
bool StartSolvesTheBlock(const TSolveOptions& options) {
  TProgramUnitRecord& u = NewtonUnit();
  if (u.RangeLast <= u.RangeFirst) return false;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const TEquationRecord* row = BlockRowEquation(u, p);
    Extended terms = 0;
    for (const TOccurrenceRecord* e = u.RowHeads[p]; e != nullptr; e = e->NextInRow) {
      if (e->Variable > 0)
        terms += std::fabs(e->Value) * std::max<Extended>(1, std::fabs(u.Variable(e->Variable)->Value));
    }
    if (row == nullptr || !(terms > kFlatLineSlope * std::fabs(row->ResidualScale))) return false;
  }
  const TKeptCalcError errorBefore;
  TEquationRecord* const line = u.LastEquation;
  CoreState.CalcErrorCode = 0;
  CoreState.MessageHelpContext = 0;
  EvaluateBlockResiduals(false);
  if (!NewtonErrorSet() && std::fabs(u.MaxResidual) < options.RelativeResidualTolerance &&
      RowsHoldAtThePoint(u, options.RelativeResidualTolerance) && !NewtonErrorSet()) {
    return true;
  }
  errorBefore.PutBack();
  u.LastEquation = line;
  return false;
}

// Whether the block, met singular at its first step, has a row that is an
// identity in its unknowns (IdentityRow: Z*(1/Z) = 1 in the parts of Z,
// x*(1/x)*y - y = 0): every value solves that row, so it fixes none and
// the set is the singular set it is, error 55 on that row, not a start to
// leave at random for a value the rows cannot tell from any other.
bool BlockIsAnIdentity() {
  TProgramUnitRecord& u = NewtonUnit();
  std::vector<TEquationRecord*> rows;
  std::vector<int32_t> unknowns;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    rows.push_back(BlockRowEquation(u, p));
    unknowns.push_back(BlockColumnVariable(u, p));
    if (rows.back() == nullptr || unknowns.back() == 0) return false;
  }
  TEquationRecord* const identity = IdentityRow(rows, unknowns, EvalResidualChecked);
  if (identity == nullptr) return false;
  u.LastEquation = identity;
  CoreState.MessageHelpContext = kSingularHelpContext;
  CoreState.CalcErrorCode = kMsgSingular;
  return true;
}

// A block of one equation whose iteration ran to its limit has met a
// minimum of its residual that is no root ((x - a)^2 + 1 = 0, a residual
// flat on one side) when its best point is not within the tolerance and
// no neighbour on either side is a way on from it (WayOnFromStall): the
// search has stalled where it can go no further, as a line solved alone
// does, and the point is kept for the residual check to report. It does
// not matter whether the line reads a value given literally or one a
// FUNCTION, PROCEDURE, SUBPROGRAM or MODULE returned. False, with the
// failed point restored, when a neighbour is a way on: the iteration has
// only not yet found its way.
bool StalledAtResidualMinimum(const std::vector<Extended>& best, const TSolveOptions& options) {
  TProgramUnitRecord& u = NewtonUnit();
  if (u.RangeLast != u.RangeFirst || best.size() != 1 || !std::isfinite(best[0])) return false;
  TEquationRecord* const e = BlockRowEquation(u, u.RangeFirst);
  const int32_t v = BlockColumnVariable(u, u.RangeFirst);
  if (e == nullptr || v == 0) return false;
  const std::vector<Extended> failedAt = BlockUnknownValues();
  auto residualAt = [&](Extended x, Extended& r) {
    SetBlockUnknownValues({x});
    EvaluateBlockResiduals(false);
    r = e->Residual;
    if (ClearTrialPointRefusal() || NewtonErrorSet()) return false;
    return std::isfinite(r);
  };
  auto restore = [&]() {
    SetBlockUnknownValues(failedAt);
    EvaluateBlockResiduals(false);
    return false;
  };
  Extended r0 = 0;
  if (!residualAt(best[0], r0) || std::fabs(u.MaxResidual) < options.RelativeResidualTolerance || r0 == 0) {
    return restore();
  }
  const Extended size = std::max<Extended>(std::fabs(best[0]), 1e-10L);
  for (const Extended probe : kStallProbes) {
    for (const Extended side : {-1.0L, 1.0L}) {
      Extended x = best[0] + side * probe * size;
      bool clamped = false;
      ClampToLimits(v, x, clamped);
      if (x == best[0]) continue;
      Extended r = 0;
      // A neighbour no state answers is no way on.
      if (!residualAt(x, r)) continue;
      if (WayOnFromStall(r0, r, options.RelativeResidualTolerance)) return restore();
    }
  }
  SetBlockUnknownValues(best);
  EvaluateBlockResiduals(false);
  return !NewtonErrorSet();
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
  // The rows' terms are measured afresh by this block's Jacobians.
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    if (TEquationRecord* e = BlockRowEquation(u, p)) {
      e->TermScale = 0;
      e->GivenTermScale = -1;
      e->LeftZeroAtStart = 1;
    }
  }
  EvaluateBlockResiduals(true);
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    TEquationRecord* e = BlockRowEquation(u, p);
    // A complex row's residual is one part of its sides: only a real one
    // shows its left side so.
    if (e != nullptr && u.UnitComplexMode == 0 && e->RightSide != 0) {
      e->LeftZeroAtStart = e->Residual == -e->RightSide ? 1 : 0;
    }
  }
  const size_t warningMark = WarningLineCount();
  if (NewtonErrorSet()) return false;
  u.CurrentBlock = b;
  u.MaxChange = 0;
  u.MaxScaledChange = 0;
  bool restartUsed = false;
  if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->ForceRedraw = 0;
  int32_t stepsToHold = 0;
  std::vector<Extended> passedPoint;

  bool converged = false;
  TTrialRefusal refusal;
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
    // A first Jacobian singular but for the rounding of its entries (rows
    // alike to their last bits, whose difference depends on the scale they
    // are written at) gives a step that is that rounding magnified: it is
    // the singular Jacobian it is, whatever the rows' scale.
    if (u.IterationCount == 1 && !NewtonErrorSet() && SolverState.BlockLuMemory != nullptr &&
        u.RangeLast > u.RangeFirst) {
      const TBlockCondition first = EstimateBlockCondition(u, *SolverState.BlockLuMemory);
      if (first.ReciprocalCondition >= 0 && first.ReciprocalCondition < kRoundingReciprocalCondition) {
        u.LastEquation = BlockRowEquation(u, u.RangeLast);
        CoreState.MessageHelpContext = kSingularHelpContext;
        CoreState.CalcErrorCode = kMsgSingular;
      }
    }
    if (u.IterationCount == 1 && CoreState.CalcErrorCode == kMsgSingular) {
      firstStepSingular = true;
      // Guesses that already solve the block (a dependent set guessed at one
      // of its roots) leave the singular Jacobian there as the verdict on
      // the set, which the judgement gives; a restart would leave the root
      // and, in another order of the rows, run off from it instead.
      if (StartSolvesTheBlock(options)) {
        converged = true;
        break;
      }
      if (BlockIsAnIdentity()) {
        ModelState.SolutionAvailable = false;
        ModelState.SolutionStarted = true;
        return false;
      }
    }
    if (CoreState.CalcErrorCode == kMsgSingular && !restartUsed) {
      restartUsed = true;
      u.IterationCount += 1;
      RandomRestart();
      NoteRestart(factorHistory);
    }
    if (!NewtonErrorSet()) UpdateVariables(1);
    if (!NewtonErrorSet()) DampStep(options, refusal);
    if (refusal.met && !refusal.bestPointNoted) {
      refusal.bestPoint = bestPoint;
      refusal.bestPointNoted = true;
    }
    if (!NewtonErrorSet()) noteBestPoint();
    if (!NewtonErrorSet()) {
      // Converged when the residuals are within the tolerance, or when the
      // changes have died out after the third iteration. The second case
      // also ends a block held by its limits or by a rounding floor: it
      // keeps the values it reached, and the residual check after the solve
      // tells the user which equation is outside the tolerance (message 54),
      // so a stall is never shown as a clean solution.
      // Changes below the change tolerance have died out only where the
      // step no longer cuts the residual: a step that still halves it is
      // on its way to the root.
      // A residual within the tolerance is a root only where the step from
      // it is within the tolerance too (StepFromPointWithin).
      const bool stillConverging = std::fabs(u.MaxResidual) < kStillConverging * u.PreviousMaxResidual;
      const bool residualWithin = std::fabs(u.MaxResidual) < options.RelativeResidualTolerance;
      converged = (residualWithin && StepFromPointWithin(options.RelativeResidualTolerance)) ||
                  (u.MaxScaledChange < options.ChangeTolerance && u.IterationCount > 3 && !stillConverging);
      if (converged && residualWithin && !RowsHoldAtThePoint(u, options.RelativeResidualTolerance)) {
        // Steps on from the first point passed, and back to it when they
        // bring no point that holds: a part at its rounding may be moved
        // by them to no better.
        if (passedPoint.empty()) passedPoint = BlockUnknownValues();
        if (stepsToHold < kStepsToHoldAtThePoint && u.IterationCount < options.MaxIterations) {
          ++stepsToHold;
          converged = false;
        } else {
          SetBlockUnknownValues(passedPoint);
          EvaluateBlockResiduals(false);
          passedPoint.clear();
        }
      }
      if (!converged) ClearWarningsAfter(warningMark);
    }
    // The command's deadline is met by the abort poll of the evaluations,
    // which stops the iteration as Esc does.
  } while (!CoreState.AbortRequested && !NewtonErrorSet() && u.IterationCount <= options.MaxIterations && !converged);

  // Steps on from a passed point that ended short of one that holds, in
  // an error of their points or at the limit: the passed point stands.
  if (!converged && !passedPoint.empty() && !CoreState.AbortRequested &&
      (!NewtonErrorSet() || ErrorOfThePoint(CoreState.CalcErrorCode))) {
    CoreState.CalcErrorCode = 0;
    CoreState.MessageHelpContext = 0;
    SetBlockUnknownValues(passedPoint);
    EvaluateBlockResiduals(false);
    converged = !NewtonErrorSet() && std::fabs(u.MaxResidual) < options.RelativeResidualTolerance;
  }
  // Changes that died out against a refused point, its residuals outside
  // the tolerance, are steps onto a point that is no state: the refusal
  // lies at the answer, not on the way to it.
  if (converged && refusal.inLastStep && !(std::fabs(u.MaxResidual) < options.RelativeResidualTolerance)) {
    converged = false;
  }
  if (converged) JudgeConvergedBlock(b, factorHistory);
  if (converged && !NewtonErrorSet()) {
    SolverState.Converged = 1;
    ModelState.SolutionAvailable = true;
    return true;
  }
  ModelState.SolutionAvailable = false;
  ModelState.SolutionStarted = true;
  if (!converged && refusal.met && !CoreState.AbortRequested &&
      (!NewtonErrorSet() || ErrorOfThePoint(CoreState.CalcErrorCode))) {
    // The steps shortened back from a refused point found no root either:
    // the block fails as it would have where the refusal was met, from
    // that point, with the refusal and the best point it had then.
    SetBlockUnknownValues(refusal.point);
    bestPoint = refusal.bestPoint;
    CoreState.CalcErrorCode = refusal.code;
    CoreState.MessageHelpContext = refusal.helpContext;
    CoreState.MessageArgs = refusal.args;
    u.LastEquation = refusal.equation;
  }
  // A singular factorisation met where the iteration ran off is no verdict
  // on the set: it is told as the divergence it is.
  auto ranOff = [&]() {
    return CoreState.CalcErrorCode == kMsgSingular && !converged && !firstStepSingular && BlockDiverged(startValues) &&
           !StartedSingular(firstJacobian);
  };
  // The point of smallest residual can lie far along a family of roots,
  // where the quotients of a multiplier that turns many times over the
  // difference step are no derivatives (cos(y*z) at y, z of 1E11): the set
  // is judged from where its iteration started too, unless it ends in the
  // singular-set error already.
  if (!converged && !CoreState.AbortRequested && (!bestPoint.empty() || u.RangeLast == u.RangeFirst) &&
      (DependentAfterFailure(b, options, bestPoint, warningMark) ||
       ((CoreState.CalcErrorCode != kMsgSingular || ranOff()) && u.RangeLast > u.RangeFirst &&
        startValues != bestPoint && DependentAfterFailure(b, options, startValues, warningMark)))) {
    return false;
  }
  if (ranOff()) {
    // The iteration ran off (a derivative lost where a variable grew
    // without bound): that is what the user has to hear, not a dependent set.
    CoreState.MessageHelpContext = 0;
    CoreState.CalcErrorCode = kMsgDiverged;
  }
  if (CoreState.CalcErrorCode == kMsgSingular && !converged) NameLineOfDependence();
  if (NewtonErrorSet() || CoreState.AbortRequested) return false;
  if (u.IterationCount > options.MaxIterations && StalledAtResidualMinimum(bestPoint, options)) {
    ClearWarningsAfter(warningMark);
    SolverState.Converged = 1;
    ModelState.SolutionAvailable = true;
    return true;
  }
  // An abort met while the stall was probed is the user's, not the limit's.
  if (NewtonErrorSet() || CoreState.AbortRequested) return false;
  if (u.IterationCount > options.MaxIterations) {
    std::string where = " while solving equations in Block " + std::to_string(b);
    if (&u != ModelState.MainProgramUnit) where += " in " + u.Name;
    SetMessageArg(1, where);
    SetMessageArg(2, ModelState.WarningsPending ? GetMessageText(kMsgWarningsHint) : std::string());
    CoreState.CalcErrorCode = kMsgNoConvergence;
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
    // A block that failed from its guesses, or whose changes died out
    // outside the tolerance, is solved again from start values its own
    // definitions give the unknowns nobody guessed; the first attempt
    // stands unless the second one reaches the tolerance.
    TBlockAttempt first;
    if (RestartFromDefinedIntermediates(b, start, converged, options.RelativeResidualTolerance, EvalResidualChecked,
                                        first)) {
      const size_t firstEnd = first.Warnings.size();
      const bool again = SolveBlockNewton(b, options);
      if (again && !NewtonErrorSet() && std::fabs(u.MaxResidual) < options.RelativeResidualTolerance) {
        converged = true;
        DropFirstAttemptWarnings(warningMark, firstEnd);
      } else if (!CoreState.AbortRequested) {
        RestoreBlockAttempt(first);
      } else {
        converged = again;
      }
    } else if (RestartNearGuessesFromDefinedIntermediates(b, start, converged, options.RelativeResidualTolerance,
                                                          EvalResidualChecked, first)) {
      // A block that converged from its guesses is solved again from its
      // definitions' values there, and the root nearer the guesses kept.
      const size_t firstEnd = first.Warnings.size();
      const bool again = SolveBlockNewton(b, options);
      if (again && !NewtonErrorSet() &&
          NearerRootToGuesses(b, options.RelativeResidualTolerance, EvalResidualChecked, first)) {
        DropFirstAttemptWarnings(warningMark, firstEnd);
      } else if (!CoreState.AbortRequested) {
        RestoreBlockAttempt(first);
      } else {
        converged = again;
      }
    }
    if (!CoreState.AbortRequested) {
      const TBlockNewtonAccess newton{rows, [b, &options] { return SolveBlockNewton(b, options); },
                                      options.RelativeResidualTolerance};
      converged = KeepRootNearestGuess(b, start, warningMark, newton, converged);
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
    u.MaxScaledChange = 0;
    summary.Iterations = 1;
    if (SolverState.ProgressDlg != nullptr && SolverState.ProgressDlg->Integrating == 0) {
      SolverState.ProgressDlg->ForceRedraw = 0;
      SolverState.ProgressDlg->Draw();
    }
  }
}

// A block of one equation and one unknown is that equation solved alone for
// its variable, only later than the one-unknown pass could: a value it reads
// came from a routine or from an earlier block. Its variable takes units
// from it as the pass would have given them, so that the units do not
// depend on which road found the value. Blocks run in the order they were
// solved, so a variable copies its units from one already settled.
void InferUnitsOfSingleBlocks(const TProgramUnitRecord& u) {
  const auto rows = static_cast<int32_t>(std::min(u.RowHeads.size(), u.ColumnHeads.size()));
  for (int32_t b = 1; b <= u.BlockCount && b < static_cast<int32_t>(u.BlockEnds.size()); ++b) {
    const int32_t first = b == 1 ? 1 : u.BlockEnds[b - 1] + 1;
    const int32_t last = u.BlockEnds[b];
    if (first != last || last < 1 || last >= rows) continue;
    const TEquationRecord* e = BlockRowEquation(u, last);
    const int32_t v = BlockColumnVariable(u, last);
    if (e != nullptr && v > 0) InferUnitsFromEquation(v, *e);
  }
}

void MaxResidualOfUnit() {
  TProgramUnitRecord& u = NewtonUnit();
  u.MaxResidual = 0;
  for (const TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    if (IsBlank(e->RelativeResidual)) continue;
    if (std::fabs(e->RelativeResidual) > std::fabs(u.MaxResidual)) u.MaxResidual = e->RelativeResidual;
  }
}

TSolveSummary SolveEquationBlocks() { return SolveEquationBlocks(RunningSolveOptions()); }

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
    if (SolverState.ProgressDlg->Shown) SolverState.ProgressDlg->FormActivate();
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
  if (summary.Converged) InferUnitsOfSingleBlocks(u);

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
