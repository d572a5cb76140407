#include "solver/fed_values.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/message_ids.h"
#include "model/compiled_code.h"
#include "model/integral_records.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/program_unit_records.h"
#include "model/program_units.h"
#include "model/warnings_window.h"
#include "solver/block_condition.h"
#include "solver/block_divergence.h"
#include "solver/evaluator.h"
#include "solver/bounded_steps.h"
#include "solver/feeding_traces.h"
#include "solver/regular_rows_step.h"
#include "solver/singular_rows.h"
#include "solver/solver_state.h"
#include "solver/sparse_lu.h"
#include "solver/sparse_lu_factors.h"

namespace voq {

namespace {

// Newton steps per line or block: each takes the residual from the
// tolerance's size to about its square, and a step that does not lower it
// ends the polish.
constexpr int kFeedingPolishSteps = 6;
// The difference step of a line solved alone, relative to its unknown.
constexpr Extended kFeedingLineStep = 1e-7L;
// The unit in the last place of a 10-byte real relative to its value, and
// how many of them a value solved to full precision may be off: a
// residual within that band of the values it is given is rounding (the
// split dependent sets measure 0.8 to 35 units, their independent twins
// 7E14 and more).
constexpr Extended kLastPlace = 0x1p-63L;
constexpr Extended kFedRoundingUnits = 1024;

// The range fields and counters a block's polish moves, put back on leaving.
struct TFeedingRangeScope {
  TProgramUnitRecord& u;
  int16_t first = u.RangeFirst, last = u.RangeLast;
  int32_t size = u.RangeSize, iterations = u.IterationCount;
  Extended maxResidual = u.MaxResidual, previous = u.PreviousMaxResidual, maxChange = u.MaxChange;
  Extended scaledChange = u.MaxScaledChange;
  SparseLuMemory* memory = SolverState.BlockLuMemory;
  int64_t factorisations = SolverState.BlockFactorisations, jacobians = SolverState.BlockJacobians;
  Extended pivot = SolverState.LastPivotMagnitude;
  explicit TFeedingRangeScope(TProgramUnitRecord& unit) : u(unit) {}
  ~TFeedingRangeScope() {
    u.RangeFirst = first;
    u.RangeLast = last;
    u.RangeSize = size;
    u.IterationCount = iterations;
    u.MaxResidual = maxResidual;
    u.PreviousMaxResidual = previous;
    u.MaxChange = maxChange;
    u.MaxScaledChange = scaledChange;
    SolverState.BlockLuMemory = memory;
    SolverState.BlockFactorisations = factorisations;
    SolverState.BlockJacobians = jacobians;
    SolverState.LastPivotMagnitude = pivot;
  }
  TFeedingRangeScope(const TFeedingRangeScope&) = delete;
  TFeedingRangeScope& operator=(const TFeedingRangeScope&) = delete;
};

// The variable of column position i of the current range, or null.
TVariableRecord* FeedingColumnUnknown(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.ColumnHeads[static_cast<size_t>(i)]; e != nullptr; e = e->NextInColumn) {
    if (e->Variable > 0) return u.Variable(e->Variable);
  }
  return nullptr;
}

// Newton's method on a line solved alone for v, by forward differences;
// false when an evaluation fails.
bool PolishLine(TEquationRecord* e, TVariableRecord* v, const TFeedingEvaluation& evaluate) {
  for (int step = 0; step < kFeedingPolishSteps; ++step) {
    const Extended x = v->Value;
    const Extended r = evaluate.Residual(e);
    if (CoreState.CalcErrorCode > 0) return false;
    if (r == 0) return true;
    const Extended h = (x != 0 ? std::fabs(x) : 1) * kFeedingLineStep;
    v->Value = x + h;
    const Extended rh = evaluate.Residual(e);
    if (CoreState.CalcErrorCode > 0) return false;
    const Extended slope = (rh - r) / h;
    if (!(slope != 0) || !std::isfinite(slope)) {
      v->Value = x;
      evaluate.Residual(e);
      return CoreState.CalcErrorCode <= 0;
    }
    v->Value = x - r / slope;
    const Extended next = evaluate.Residual(e);
    if (CoreState.CalcErrorCode > 0) return false;
    if (!(std::fabs(next) < std::fabs(r))) {
      v->Value = x;
      evaluate.Residual(e);
      return CoreState.CalcErrorCode <= 0;
    }
  }
  return true;
}

// Whether e names a SUBPROGRAM (a CALL of one included).
bool CallsSubprogram(const TEquationRecord& e) {
  if (e.CalledUnit <= 0 || static_cast<size_t>(e.CalledUnit) >= ModelState.ProgramUnitList.size()) return false;
  const TProgramUnitRecord* unit = ModelState.ProgramUnitList[static_cast<size_t>(e.CalledUnit)];
  return unit != nullptr && unit->IsSubprogram;
}

// While the values a judgement is given are solved to full precision, so are
// the subprograms they come from (unit_calls.cpp).
struct TFullPrecisionUnitsScope {
  TFullPrecisionUnitsScope() { ++SolverState.FullPrecisionUnits; }
  ~TFullPrecisionUnitsScope() { --SolverState.FullPrecisionUnits; }
  TFullPrecisionUnitsScope(const TFullPrecisionUnitsScope&) = delete;
  TFullPrecisionUnitsScope& operator=(const TFullPrecisionUnitsScope&) = delete;
};

// Newton's method on block k (range fields set to it), on a memory of its
// own; the block's entries are put back. False when an evaluation fails.
bool PolishBlock(TProgramUnitRecord& u, const TFeedingEvaluation& evaluate) {
  if (SolverState.StepVector == nullptr) return false;
  std::vector<Extended> entries;
  CopyRangeJacobian(u, entries);
  SparseLuMemory memory;
  SolverState.BlockLuMemory = &memory;
  std::vector<Extended> from;
  Extended last = -1;
  bool ok = true;
  for (int step = 0; step < kFeedingPolishSteps && ok; ++step) {
    evaluate.RangeResiduals(true);
    if (CoreState.CalcErrorCode > 0) {
      ok = false;
      break;
    }
    Extended largest = 0;
    for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p)
      largest = std::max(largest, std::fabs(SolverState.StepVector[p]));
    if (last >= 0 && !(largest < last)) {
      // The step did not lower the residuals: back to where it started.
      for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
        if (TVariableRecord* v = FeedingColumnUnknown(u, i)) v->Value = from[static_cast<size_t>(i - u.RangeFirst)];
      }
      evaluate.RangeResiduals(false);
      break;
    }
    if (largest == 0) break;
    last = largest;
    evaluate.RangeJacobian();
    if (CoreState.CalcErrorCode <= 0) SolveSparseSystem(u, SolverState.StepVector, &memory);
    if (CoreState.CalcErrorCode > 0) {
      ok = false;
      break;
    }
    from.clear();
    for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
      TVariableRecord* v = FeedingColumnUnknown(u, i);
      from.push_back(v != nullptr ? v->Value : 0);
      const Extended d = SolverState.StepVector[i];
      if (v != nullptr && std::isfinite(d)) v->Value -= d;
    }
  }
  RestoreRangeJacobian(u, entries);
  return ok;
}

// Below this relative residual at a step of its own size either side an
// equation is met within rounding wherever its unknown is: it fixes
// nothing.
constexpr Extended kRoundingFlat = 1e-15L;
// How far the residuals must fall once the lines the equation reads from
// are solved to full precision for them to have been all it measured.
constexpr Extended kFedResidualFall = 1000;

// The largest block judged on its rows' term sizes: a dense factorisation
// of its Jacobian so scaled, which beyond this would cost more than the
// Newton steps of the judgement itself.
constexpr size_t kTermScaledRows = 64;

// The size the terms of the line that fixed each given value lend it, by
// variable, for the rows of one block: finding that line walks the unit's
// equations, once for each value rather than for every row that reads it.
struct TFixingSizes {
  std::map<int32_t, Extended> Sizes;
  // The lines solved alone, by the variable each fixed, found in one walk.
  std::map<int32_t, TEquationRecord*> Lines;
  bool LinesFound = false;
};

// FedSensitivity(e, 0, ...) with each given value at no less than the
// size the terms of the line that fixed it lend it; defined below.
Extended FedTermsAtFixingScales(TEquationRecord* e, const TFeedingEvaluation& evaluate, TFixingSizes& known);

// Whether the Jacobian the range's entries hold (rows fed, columns
// unknowns, by position from 0) is singular once each row is divided by the
// size of its own terms, sum over every variable w it reads of |w dF/dw|
// (given values included, each at no less than the terms that fixed it:
// a named residual s = a^2 - K read as exp(y)*s holds only rounding), and
// each column multiplied by its unknown's size: B_ij = dF_i/dx_j s_j / T_i,
// the relative move of row i's terms for a relative move of unknown j,
// with its sign: x + 1E3*y = 3 beside x - 1E3*y = q is regular, though
// its entries' magnitudes, (2/3, 1/3) and (1/2, 1/4), are proportional.
// The condition estimate equilibrates rows and columns by their largest
// entries instead, which lifts a column or row of
// difference-quotient noise to full size: a multiplier of 1E8 that keeps
// an exponential of y beside a line met to its rounding, or y gone to where
// its own exponentials vanish, leaves y's column at 1E-18 of every row's
// terms, a well-conditioned matrix once equilibrated. An entry of B below
// kSingularReciprocalCondition is beneath the forward quotients' rounding
// (a few units of 1E-19 of the terms over a step of 1E-5): the smallest
// pivot of B's elimination with complete pivoting there means no
// combination of the unknowns moves the rows beyond that rounding.
bool SingularBesideTermSizes(const TProgramUnitRecord& u, const std::vector<TEquationRecord*>& fed,
                             const std::vector<int32_t>& unknowns, const std::vector<Extended>& sizes,
                             const TFeedingEvaluation& evaluate) {
  const size_t m = fed.size();
  if (m < 2 || m > kTermScaledRows || unknowns.size() != m || sizes.size() != m) return false;
  std::vector<Extended> b(m * m, 0);
  TFixingSizes known;
  for (size_t i = 0; i < m; ++i) {
    CoreState.CalcErrorCode = 0;
    const Extended terms = FedTermsAtFixingScales(fed[i], evaluate, known);
    if (!(terms > 0) || !std::isfinite(terms) || CoreState.CalcErrorCode > 0) {
      CoreState.CalcErrorCode = 0;
      return false;
    }
    const int32_t p = u.RangeFirst + static_cast<int32_t>(i);
    for (const TOccurrenceRecord* o = u.RowHeads[static_cast<size_t>(p)]; o != nullptr; o = o->NextInRow) {
      const auto at = std::find(unknowns.begin(), unknowns.end(), o->Variable);
      if (at == unknowns.end()) continue;
      const size_t j = static_cast<size_t>(at - unknowns.begin());
      if (!std::isfinite(o->Value)) return false;
      b[i * m + j] = o->Value * sizes[j] / terms;
    }
  }
  std::vector<size_t> rows(m), columns(m);
  for (size_t k = 0; k < m; ++k) rows[k] = columns[k] = k;
  for (size_t k = 0; k < m; ++k) {
    size_t pr = k, pc = k;
    for (size_t i = k; i < m; ++i) {
      for (size_t j = k; j < m; ++j) {
        if (std::fabs(b[rows[i] * m + columns[j]]) > std::fabs(b[rows[pr] * m + columns[pc]])) {
          pr = i;
          pc = j;
        }
      }
    }
    std::swap(rows[k], rows[pr]);
    std::swap(columns[k], columns[pc]);
    const Extended pivot = b[rows[k] * m + columns[k]];
    if (!(std::fabs(pivot) > kSingularReciprocalCondition)) return true;
    for (size_t i = k + 1; i < m; ++i) {
      const Extended factor = b[rows[i] * m + columns[k]] / pivot;
      for (size_t j = k; j < m; ++j) b[rows[i] * m + columns[j]] -= factor * b[rows[k] * m + columns[j]];
    }
  }
  return false;
}

}  // namespace

Extended FedSensitivity(TEquationRecord* e, int32_t v, const TFeedingEvaluation& evaluate) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  // An integral keeps its limits from one evaluation to the next, and
  // takes a limit that moved for one that varies during integration.
  if (e->IntegralTerms != nullptr) return -1;
  const Extended r = evaluate.Residual(e);
  if (CoreState.CalcErrorCode > 0 || !std::isfinite(r)) return -1;
  Extended sum = 0;
  for (int32_t w : FeedingVariablesRead(u, *e)) {
    TVariableRecord* var = u.Variable(w);
    if (w == v || var == nullptr) continue;
    const Extended x = var->Value;
    if (!(x != 0)) continue;
    const Extended h = std::fabs(x) * kFeedingLineStep;
    var->Value = x + h;
    const Extended rh = evaluate.Residual(e);
    var->Value = x;
    if (CoreState.CalcErrorCode > 0 || !std::isfinite(rh)) return -1;
    sum += std::fabs(rh - r) / h * std::fabs(x);
  }
  return sum;
}

namespace {

// The terms of an equation holding integrals: each variable's, as
// FedSensitivity measures them, but for one whose move an integral refuses
// (a limit of it, error 332), which is no term of the residual; and each
// integral's own value, |I dF/dI|, measured by moving its sum so far. In
// y = 1 + INTEGRAL(-1000*y, t, 0, 10) that sum is -1 beside a y of 1E-300,
// and the residual is the rounding of the two. The terms are put back.
Extended IntegralEquationTermScale(TEquationRecord* e, Extended (*residual)(TEquationRecord* equation)) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  std::vector<TIntegralTermRecord> terms;
  for (const TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) terms.push_back(*t);
  auto putBack = [&]() {
    size_t k = 0;
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) *t = terms[k++];
  };
  const Extended r = residual(e);
  if (CoreState.CalcErrorCode > 0 || !std::isfinite(r)) {
    putBack();
    return -1;
  }
  Extended sum = 0;
  auto add = [&](Extended x, Extended rh) {
    if (CoreState.CalcErrorCode > 0 || !std::isfinite(rh)) {
      CoreState.CalcErrorCode = 0;
      return;
    }
    sum += std::fabs(rh - r) / (std::fabs(x) * kFeedingLineStep) * std::fabs(x);
  };
  for (int32_t w : FeedingVariablesRead(u, *e)) {
    TVariableRecord* var = u.Variable(w);
    if (var == nullptr || !(var->Value != 0)) continue;
    const Extended x = var->Value;
    var->Value = x + std::fabs(x) * kFeedingLineStep;
    const Extended rh = residual(e);
    var->Value = x;
    add(x, rh);
  }
  for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
    const Extended a = t->Accumulated;
    if (t->TableBased != 0 || !(a != 0)) continue;
    t->Accumulated = a + std::fabs(a) * kFeedingLineStep;
    const Extended rh = residual(e);
    t->Accumulated = a;
    add(a, rh);
  }
  putBack();
  return std::isfinite(sum) ? sum : -1;
}

}  // namespace

std::vector<int32_t> UnknownsSolvedBy(TProgramUnitRecord& u, const TEquationRecord& e) {
  if (e.SolvedAlone != 0) return {e.SolvedVariable};
  std::vector<int32_t> unknowns;
  if (e.Block <= 0) return unknowns;
  for (int32_t w : FeedingVariablesRead(u, e)) {
    const TVariableRecord* var = u.Variable(w);
    if (var != nullptr && var->Block == e.Block) unknowns.push_back(w);
  }
  return unknowns;
}

namespace {

// The backward error of e at the values its variables hold, r being its
// residual there (BackwardError).
Extended BackwardErrorHere(TEquationRecord* e, Extended r, Extended tolerance,
                           Extended (*residual)(TEquationRecord* equation)) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  CoreState.CalcErrorCode = 0;
  // The top-level terms, a routine's own included: enough where the
  // residual is within the tolerance of them, as at nearly every root.
  Extended at = 0;
  Extended terms = TopTermSize(e, residual, at);
  if (CoreState.CalcErrorCode > 0 || !std::isfinite(terms)) terms = -1;
  CoreState.CalcErrorCode = 0;
  if (r == 0) return 0;
  Extended slopes = 0;
  if (!(terms > 0 && std::fabs(r) <= tolerance * terms)) {
    // Where a top-level term is itself as small as the residual (sin(x) at
    // pi), each value read times the residual's slope in it says how far
    // the row is from its root: the slope, not a chord on one side, which
    // at a minimum that is no root ((x - 1E10)^2 + 1 at 1E10) is the
    // curvature times the step.
    slopes = e->IntegralTerms != nullptr ? IntegralEquationTermScale(e, residual) : 0;
    for (int32_t w : e->IntegralTerms == nullptr ? FeedingVariablesRead(u, *e) : std::vector<int32_t>{}) {
      TVariableRecord* var = u.Variable(w);
      if (var == nullptr || !(var->Value != 0) || !std::isfinite(var->Value)) continue;
      const Extended x = var->Value;
      const Extended h = std::fabs(x) * kFeedingLineStep;
      var->Value = x + h;
      const Extended above = residual(e);
      var->Value = x - h;
      const Extended below = residual(e);
      var->Value = x;
      if (CoreState.CalcErrorCode > 0 || !std::isfinite(above - below)) {
        slopes = -1;
        break;
      }
      slopes += std::fabs(above - below) / (2 * h) * std::fabs(x);
    }
  }
  CoreState.CalcErrorCode = 0;
  const Extended size = std::max<Extended>(terms, 0) + std::max<Extended>(slopes, 0);
  if (!(size > 0) || !std::isfinite(size)) return -1;
  return std::fabs(r) / size;
}

}  // namespace

Extended BackwardError(TEquationRecord* e, Extended r, Extended tolerance, const std::vector<int32_t>& unknowns,
                       Extended (*residual)(TEquationRecord* equation)) {
  if (e == nullptr || residual == nullptr || ModelState.CurrentProgramUnit == nullptr || !std::isfinite(r)) return -1;
  if (r == 0) return 0;
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  const auto kept = KeptResidual(e);
  const Extended residualBefore = e->Residual;
  const TKeptCalcError errorBefore;
  const size_t warningMark = WarningLineCount();
  Extended backward = BackwardErrorHere(e, r, tolerance, residual);
  // An unknown lost in the rounding of its typical scale (its guess's size
  // below 1, else 1) is 0 in this arithmetic: where the row holds with it
  // at 0, the point is that root. q2 = 2E-27 beside 10*(q3 -
  // 10*arctan(q2/q1)/(2*pi)) = 0 with q3 = 0, whose every term vanishes at
  // the root, is no worse a root than q2 = 0, which no iteration need reach
  // exactly; a link c - b = 0 at c = 0 beside b = 1E-30 is its whole term.
  std::vector<std::pair<TVariableRecord*, Extended>> lost;
  if (!(backward >= 0 && backward <= tolerance)) {
    for (int32_t w : unknowns) {
      TVariableRecord* var = u.Variable(w);
      if (var == nullptr || !(var->Value != 0) || !std::isfinite(var->Value)) continue;
      const Extended g = std::fabs(var->Guess);
      const Extended typical = (g > 0 && g < 1) ? g : 1;
      if (typical + std::fabs(var->Value) != typical) continue;
      lost.emplace_back(var, var->Value);
      var->Value = 0;
    }
  }
  if (!lost.empty()) {
    CoreState.CalcErrorCode = 0;
    const Extended atZero = residual(e);
    const Extended there =
        CoreState.CalcErrorCode > 0 || !std::isfinite(atZero) ? -1 : BackwardErrorHere(e, atZero, tolerance, residual);
    if (there >= 0 && (backward < 0 || there < backward)) backward = there;
    for (const auto& [var, value] : lost) var->Value = value;
  }
  PutBackResidual(kept);
  e->Residual = residualBefore;
  ClearWarningsAfter(warningMark);
  errorBefore.PutBack();
  return backward;
}

Extended GivenValuesTermScale(TEquationRecord* e, const std::vector<int32_t>& unknowns,
                              Extended (*residual)(TEquationRecord* equation)) {
  if (e == nullptr || residual == nullptr || ModelState.CurrentProgramUnit == nullptr) return 0;
  if (e->IntegralTerms != nullptr) return 0;
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  const auto kept = KeptResidual(e);
  const Extended residualBefore = e->Residual;
  const TKeptCalcError errorBefore;
  const size_t warningMark = WarningLineCount();
  CoreState.CalcErrorCode = 0;
  Extended sum = 0;
  const Extended r = residual(e);
  if (CoreState.CalcErrorCode <= 0 && std::isfinite(r)) {
    for (int32_t w : FeedingVariablesRead(u, *e)) {
      TVariableRecord* var = u.Variable(w);
      if (var == nullptr || std::find(unknowns.begin(), unknowns.end(), w) != unknowns.end()) continue;
      const Extended x = var->Value;
      if (!(x != 0) || !std::isfinite(x)) continue;
      const Extended h = std::fabs(x) * kFeedingLineStep;
      var->Value = x + h;
      const Extended rh = residual(e);
      var->Value = x;
      if (CoreState.CalcErrorCode > 0 || !std::isfinite(rh)) {
        sum = 0;
        break;
      }
      sum += std::fabs(rh - r) / h * std::fabs(x);
    }
  }
  PutBackResidual(kept);
  e->Residual = residualBefore;
  ClearWarningsAfter(warningMark);
  errorBefore.PutBack();
  return std::isfinite(sum) ? sum : 0;
}

// Points whose evaluation fails are left out; none measured is no verdict.
bool WithinFedRounding(TEquationRecord* e, int32_t v, Extended z, Extended h, const TFeedingEvaluation& evaluate) {
  TVariableRecord* var = ModelState.CurrentProgramUnit->Variable(v);
  bool within = true;
  int measured = 0;
  for (Extended x : {z - h, z, z + h}) {
    var->Value = x;
    CoreState.CalcErrorCode = 0;
    const Extended r = evaluate.Residual(e);
    if (CoreState.CalcErrorCode > 0 || !std::isfinite(r)) continue;
    const Extended sensitivity = FedSensitivity(e, v, evaluate);
    ++measured;
    within = within && sensitivity >= 0 && std::fabs(r) <= kFedRoundingUnits * kLastPlace * sensitivity;
    if (!within) break;
  }
  var->Value = z;
  CoreState.CalcErrorCode = 0;
  return within && measured > 0;
}

TEquationRecord* IdentityRow(const std::vector<TEquationRecord*>& rows, const std::vector<int32_t>& unknowns,
                             Extended (*residual)(TEquationRecord* equation)) {
  TProgramUnitRecord* const u = ModelState.CurrentProgramUnit;
  if (u == nullptr || residual == nullptr || rows.empty() || unknowns.empty()) return nullptr;
  // Each unknown is moved by its own factor, far enough that a line with a
  // root moves well past its rounding (x^1E-9 = 1 by 8E-9 at e^8 x), and
  // across zero, where a flat stretch (MAX(x, 5) = 5) ends.
  constexpr Extended kFactors[][3] = {
      {-2.718L, 2981.0L, 0.3679L}, {0.3679L, -2.718L, 2981.0L}, {2981.0L, 0.3679L, -2.718L}};
  // An unknown's range is its guess's as much as its value's, which may be
  // only the rounding of the line's terms (r = v2/v1 - 1, v2 and v1 alike).
  std::vector<Extended> values, ranges;
  for (const int32_t w : unknowns) {
    const TVariableRecord* var = u->Variable(w);
    if (var == nullptr) return nullptr;
    values.push_back(var->Value);
    ranges.push_back(std::max(std::fabs(var->Value), std::fabs(var->Guess)));
  }
  std::vector<std::tuple<TEquationRecord*, Extended, Extended, Extended, Extended>> kept;
  for (TEquationRecord* e : rows) kept.push_back(KeptResidual(e));
  const TKeptCalcError errorBefore;
  const size_t warningMark = WarningLineCount();
  std::vector<char> holds(rows.size(), 1);
  std::vector<int> measured(rows.size(), 0);
  for (size_t p = 0; p < 3; ++p) {
    for (size_t k = 0; k < unknowns.size(); ++k) {
      const Extended f = kFactors[k % 3][p];
      u->Variable(unknowns[k])->Value = ranges[k] != 0 && std::isfinite(ranges[k]) ? ranges[k] * f : f;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] == nullptr || !holds[i]) continue;
      CoreState.CalcErrorCode = 0;
      Extended r = 0;
      const Extended terms = TopTermSize(rows[i], residual, r);
      if (CoreState.CalcErrorCode > 0 || !std::isfinite(r) || !(terms >= 0) || !std::isfinite(terms)) continue;
      ++measured[i];
      holds[i] = std::fabs(r) <= kFedRoundingUnits * kLastPlace * terms;
    }
  }
  for (size_t k = 0; k < unknowns.size(); ++k) u->Variable(unknowns[k])->Value = values[k];
  for (const auto& k : kept) PutBackResidual(k);
  ClearWarningsAfter(warningMark);
  errorBefore.PutBack();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (holds[i] && measured[i] >= 2) return rows[i];
  }
  return nullptr;
}

bool FlatBesideRightSide(const TEquationRecord& e, Extended slopeTimesSize) {
  return e.RightSide != 0 && slopeTimesSize <= kFlatLineSlope * std::fabs(e.ResidualScale);
}

namespace {

// The size of w that the terms of a complex statement solved before the
// block of `judged` lend it, or 0 when w is no part of such a statement's
// quantity. A complex unit solves no line alone: s = a^2 - K is the block
// of the statement's real and imaginary rows, in the two parts of s, and
// its value is as much the rounding of a^2 and K as a line's alone. The
// terms of either row over the statement's slope in w, |dF/dw| taken from
// both rows (F holomorphic in s: the real row's slope in the real part and
// the imaginary row's in it are the two parts of F'(s)).
Extended FixingStatementTermScale(const TProgramUnitRecord& u, int32_t w, const TEquationRecord& judged,
                                  const TFeedingEvaluation& evaluate) {
  TVariableRecord* var = u.Variable(w);
  if (var == nullptr || var->ComplexPart == 0 || var->PartnerVariable == 0 || var->Block <= 0 ||
      var->Block == judged.Block)
    return 0;
  std::vector<TEquationRecord*> rows;
  for (TEquationRecord* f = u.FirstEquation; f != nullptr; f = f->Next) {
    if (f->Block == var->Block) rows.push_back(f);
  }
  // Only the two rows of one statement: in a larger block no one row
  // fixed w.
  if (rows.size() != 2 || rows[0]->IntegralTerms != nullptr || rows[1]->IntegralTerms != nullptr) return 0;
  const TVariableRecord* partner = u.Variable(var->PartnerVariable);
  if (partner == nullptr || partner->Block != var->Block) return 0;
  Extended terms = 0, slope2 = 0;
  const Extended x = var->Value;
  const Extended h = std::max<Extended>(std::fabs(x), 1) * kFeedingLineStep;
  for (TEquationRecord* f : rows) {
    const auto kept = KeptResidual(f);
    terms = std::max(terms, FedSensitivity(f, 0, evaluate));
    const Extended r = evaluate.Residual(f);
    var->Value = x + h;
    const Extended rh = evaluate.Residual(f);
    var->Value = x;
    PutBackResidual(kept);
    if (CoreState.CalcErrorCode > 0 || !std::isfinite(r) || !std::isfinite(rh)) return 0;
    slope2 += (rh - r) / h * ((rh - r) / h);
  }
  const Extended slope = std::sqrt(slope2);
  if (!(slope > 0) || !std::isfinite(slope)) return 0;
  const Extended size = terms / slope;
  return size > 0 && std::isfinite(size) ? size : 0;
}

// The size of the terms of the line solved alone that fixed w, or 0 when
// no such line did. A value named for a sub-expression (s = x^3 + x - 1)
// can be a difference whose terms cancel: its own size is then the
// rounding of those terms, not how far it pulls the lines that read it.
// The line solved alone that fixed w, or none.
TEquationRecord* FixingLine(const TProgramUnitRecord& u, int32_t w) {
  for (TEquationRecord* f = u.FirstEquation; f != nullptr; f = f->Next) {
    if (f->SolvedAlone != 0 && f->SolvedVariable == w && f->IntegralTerms == nullptr) return f;
  }
  return nullptr;
}

// The size of the terms of line f, solved alone for w, as a size of w.
Extended LineTermScale(const TProgramUnitRecord& u, int32_t w, TEquationRecord* f, const TFeedingEvaluation& evaluate) {
  // The terms are in the line's own measure: over its slope in w they
  // are a size of w (s = x^3 + x - 1 gives the terms of x^3 + x - 1).
  TVariableRecord* var = u.Variable(w);
  if (var == nullptr) return 0;
  const auto kept = KeptResidual(f);
  const Extended scale = FedSensitivity(f, 0, evaluate);
  const Extended x = var->Value;
  const Extended h = std::max<Extended>(std::fabs(x), 1) * kFeedingLineStep;
  const Extended r = evaluate.Residual(f);
  var->Value = x + h;
  const Extended rh = evaluate.Residual(f);
  var->Value = x;
  PutBackResidual(kept);
  const Extended slope = std::fabs(rh - r) / h;
  if (CoreState.CalcErrorCode > 0 || !(slope > 0) || !std::isfinite(slope)) return 0;
  const Extended size = scale / slope;
  return size > 0 && std::isfinite(size) ? size : 0;
}

Extended FixingLineTermScale(const TProgramUnitRecord& u, int32_t w, const TEquationRecord& judged,
                             const TFeedingEvaluation& evaluate) {
  if (u.UnitComplexMode != 0) return FixingStatementTermScale(u, w, judged, evaluate);
  TEquationRecord* f = FixingLine(u, w);
  return f != nullptr ? LineTermScale(u, w, f, evaluate) : 0;
}

// FedSensitivity with each given value's size at least the terms of the
// line that fixed it. Fails as FedSensitivity does.
Extended FedSensitivityAtFixingScales(TEquationRecord* e, int32_t v, const TFeedingEvaluation& evaluate,
                                      const std::vector<Extended>& sizes) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  if (e->IntegralTerms != nullptr) return -1;
  const Extended r = evaluate.Residual(e);
  if (CoreState.CalcErrorCode > 0 || !std::isfinite(r)) return -1;
  Extended sum = 0;
  const std::vector<int32_t> read = FeedingVariablesRead(u, *e);
  for (size_t i = 0; i < read.size(); ++i) {
    TVariableRecord* var = u.Variable(read[i]);
    if (read[i] == v || var == nullptr) continue;
    const Extended x = var->Value;
    const Extended size = std::max(std::fabs(x), sizes[i]);
    if (!(size > 0) || !std::isfinite(size)) continue;
    const Extended h = size * kFeedingLineStep;
    var->Value = x + h;
    const Extended rh = evaluate.Residual(e);
    var->Value = x;
    if (CoreState.CalcErrorCode > 0 || !std::isfinite(rh)) return -1;
    sum += std::fabs(rh - r) / h * size;
  }
  return sum;
}

Extended FedTermsAtFixingScales(TEquationRecord* e, const TFeedingEvaluation& evaluate, TFixingSizes& known) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  std::vector<Extended> sizes;
  if (u.UnitComplexMode == 0 && !known.LinesFound) {
    for (TEquationRecord* f = u.FirstEquation; f != nullptr; f = f->Next) {
      if (f->SolvedAlone != 0 && f->IntegralTerms == nullptr) known.Lines.emplace(f->SolvedVariable, f);
    }
    known.LinesFound = true;
  }
  for (int32_t w : FeedingVariablesRead(u, *e)) {
    auto at = known.Sizes.find(w);
    if (at == known.Sizes.end()) {
      Extended size = 0;
      if (u.UnitComplexMode != 0) {
        size = FixingStatementTermScale(u, w, *e, evaluate);
      } else if (const auto line = known.Lines.find(w); line != known.Lines.end()) {
        size = LineTermScale(u, w, line->second, evaluate);
      }
      at = known.Sizes.emplace(w, size).first;
    }
    sizes.push_back(at->second);
  }
  CoreState.CalcErrorCode = 0;
  return FedSensitivityAtFixingScales(e, 0, evaluate, sizes);
}

}  // namespace

bool FaintBesideFedValues(TEquationRecord* e, int32_t v, Extended slopeTimesSize, const TFeedingEvaluation& evaluate,
                          Extended size) {
  // A right side says how large the line's terms are; without one the
  // scale is a stand-in 1.
  TVariableRecord* var = ModelState.CurrentProgramUnit->Variable(v);
  if (e == nullptr || var == nullptr || e->RightSide != 0) return false;
  const auto kept = KeptResidual(e);
  const TKeptCalcError errorBefore;
  const size_t warningMark = WarningLineCount();
  const Extended z = var->Value;
  bool faint = false;
  std::vector<Extended> sizes;
  for (int32_t w : FeedingVariablesRead(*ModelState.CurrentProgramUnit, *e))
    sizes.push_back(w == v ? 0 : FixingLineTermScale(*ModelState.CurrentProgramUnit, w, *e, evaluate));
  // At the root the pull can vanish with a multiplier the unknown zeroed
  // (1E8*(3 + y*z)*(x^3 + x - 1) at z = -3/y): it is taken a step of the
  // unknown's size either side too, the points its residual is measured at.
  for (Extended x : {z, z - size, z + size}) {
    if (faint || (x != z && !(size > 0))) continue;
    var->Value = x;
    CoreState.CalcErrorCode = 0;
    const Extended sensitivity = FedSensitivityAtFixingScales(e, v, evaluate, sizes);
    faint = sensitivity > 0 && slopeTimesSize <= kFlatLineSlope * sensitivity;
  }
  var->Value = z;
  PutBackResidual(kept);
  ClearWarningsAfter(warningMark);
  errorBefore.PutBack();
  return faint;
}

// The largest relative residual of three points, before and after the
// polish: a fall of kFedResidualFall, or residuals within the rounding of
// the polished values, say the residual was the fed lines'.
bool LineDependentOnFedLines(TEquationRecord* e, int32_t v, Extended guess, int32_t block,
                             const TFeedingEvaluation& evaluate) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  TVariableRecord* var = u.Variable(v);
  if (e == nullptr || var == nullptr || evaluate.Residual == nullptr) return false;
  const Extended z = var->Value;
  Extended h = std::max(std::fabs(z), std::fabs(guess));
  if (!(h > 0) || !std::isfinite(h)) h = 1;
  const auto kept = KeptResidual(e);
  const size_t warningMark = WarningLineCount();
  const TKeptCalcError errorBefore;
  auto largest = [&]() {
    Extended at = -1;
    for (Extended x : {z - h, z, z + h}) {
      var->Value = x;
      CoreState.CalcErrorCode = 0;
      evaluate.Residual(e);
      if (CoreState.CalcErrorCode <= 0 && std::isfinite(e->RelativeResidual))
        at = std::max(at, std::fabs(e->RelativeResidual));
    }
    var->Value = z;
    return at;
  };
  const Extended before = largest();
  bool dependent = before >= 0 && before <= kRoundingFlat;
  // Or the residual is, at each point, within the rounding the values it
  // is given bring it: a multiplier can lift that far above any fixed
  // fraction of the equation's scale, and polishing those values, already
  // exact to their last digits, cannot make it fall.
  if (!dependent && before > 0) dependent = WithinFedRounding(e, v, z, h, evaluate);
  var->Value = z;
  if (!dependent && before > 0) {
    TFeedingPolish polish;
    if (PolishFeedingValues({e}, {v}, block, evaluate, polish)) {
      const Extended after = largest();
      dependent = after >= 0 && after * kFedResidualFall <= before;
      // Or, with those values exact, each point is within the rounding
      // they bring it: the same measure as before the polish. A multiplier
      // that grew with a run-off unknown ((1 + z^2)*F1 at z = 5.5E5) lifts
      // that rounding by about as much as the polish lowers the rest, so
      // the fall stays short of kFedResidualFall. A line with a term of its
      // own in v keeps that term's size at a step of v's size either side.
      if (!dependent && after > 0) dependent = WithinFedRounding(e, v, z, h, evaluate);
      RestoreFeedingValues(polish);
    }
  }
  var->Value = z;
  PutBackResidual(kept);
  ClearWarningsAfter(warningMark);
  errorBefore.PutBack();
  return dependent;
}

std::tuple<TEquationRecord*, Extended, Extended, Extended, Extended> KeptResidual(TEquationRecord* e) {
  return {e, e->Residual, e->RelativeResidual, e->ResidualScale, e->RightSide};
}

void PutBackResidual(const std::tuple<TEquationRecord*, Extended, Extended, Extended, Extended>& kept) {
  TEquationRecord* e = std::get<0>(kept);
  e->Residual = std::get<1>(kept);
  e->RelativeResidual = std::get<2>(kept);
  e->ResidualScale = std::get<3>(kept);
  e->RightSide = std::get<4>(kept);
}

bool PolishFeedingValues(const std::vector<TEquationRecord*>& fed, const std::vector<int32_t>& fedUnknowns,
                         int32_t block, const TFeedingEvaluation& evaluate, TFeedingPolish& polish) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  polish = {};
  if (evaluate.Residual == nullptr || evaluate.RangeResiduals == nullptr || evaluate.RangeJacobian == nullptr)
    return false;
  TFeedingTrace scratch;
  {
    const TFeedingTrace& traced = FeedingTraceOf(u, fed, fedUnknowns, block, scratch);
    if (!traced.ReadsOthers) return false;
    // A SUBPROGRAM's output meets its calling line exactly, but carries
    // what the subprogram's own solve left within the tolerance.
    bool residualLeft = false;
    for (const TEquationRecord* e : traced.Sources) {
      residualLeft = e->Residual != 0 || CallsSubprogram(*e);
      if (residualLeft) break;
    }
    if (!residualLeft) {
      // Every line it reads from is met exactly: nothing to polish, and the
      // values it was given are already those of full precision.
      polish.Exact = !traced.Lines.empty() || !traced.Blocks.empty();
      return false;
    }
    // The polish evaluates: a kept trace is copied first.
    if (&traced != &scratch) scratch = traced;
  }
  const TFeedingTrace& trace = scratch;

  const size_t warningMark = WarningLineCount();
  const TKeptCalcError errorBefore;
  TEquationRecord* const lastBefore = u.LastEquation;
  TEquationRecord* const warningBefore = CoreState.WarningEquation;
  CoreState.CalcErrorCode = 0;
  bool ok = true;
  {
    TFeedingRangeScope scope(u);
    TFullPrecisionUnitsScope units;
    // Every residual field and value the polish can move is kept first.
    for (TEquationRecord* e : trace.Sources) polish.Residuals.push_back(KeptResidual(e));
    for (const auto& [e, fixed] : trace.Lines) {
      for (int32_t w : fixed) polish.Values.emplace_back(u.Variable(w), u.Variable(w)->Value);
    }
    for (int32_t k : trace.Blocks) {
      const int32_t firstOfBlock = k == 1 ? 1 : u.BlockEnds[static_cast<size_t>(k - 1)] + 1;
      for (int32_t i = firstOfBlock; i <= u.BlockEnds[static_cast<size_t>(k)]; ++i) {
        if (TVariableRecord* v = FeedingColumnUnknown(u, i)) polish.Values.emplace_back(v, v->Value);
      }
    }
    polish.Polished = true;
    for (const auto& [e, fixed] : trace.Lines) {
      if (!ok) break;
      for (int32_t w : fixed) ok = ok && PolishLine(e, u.Variable(w), evaluate);
    }
    for (int32_t k : trace.Blocks) {
      if (!ok) break;
      u.RangeFirst = static_cast<int16_t>(k == 1 ? 1 : u.BlockEnds[static_cast<size_t>(k - 1)] + 1);
      u.RangeLast = u.BlockEnds[static_cast<size_t>(k)];
      u.RangeSize = u.RangeLast - u.RangeFirst + 1;
      ok = PolishBlock(u, evaluate);
    }
  }
  ClearWarningsAfter(warningMark);
  errorBefore.PutBack();
  u.LastEquation = lastBefore;
  CoreState.WarningEquation = warningBefore;
  if (!ok) {
    RestoreFeedingValues(polish);
    return false;
  }
  return true;
}

void RestoreFeedingValues(TFeedingPolish& polish) {
  for (const auto& [v, value] : polish.Values) v->Value = value;
  for (const auto& kept : polish.Residuals) PutBackResidual(kept);
  polish = {};
}

std::vector<int32_t> BlockDependentOnFedLines(int32_t b, const TFeedingEvaluation& evaluate, int steps,
                                              Extended convergedBelow) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  if (evaluate.Step == nullptr || evaluate.Update == nullptr || evaluate.Sizes == nullptr ||
      evaluate.ApartFromStep == nullptr || SolverState.StepVector == nullptr)
    return {};
  auto errorSet = []() { return CoreState.CalcErrorCode > 0; };
  std::vector<TEquationRecord*> fed;
  std::vector<int32_t> unknowns;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    fed.push_back(FeedingRowEquation(u, p));
    unknowns.push_back(FeedingColumnVariable(u, p));
    if (fed.back() == nullptr || unknowns.back() == 0) return {};
  }
  TFeedingPolish polish;
  // With its given values exact the block is still taken to its own
  // rounding, unless an integral, which keeps its state from one
  // evaluation to the next, would see those trial steps.
  const bool integrals =
      std::any_of(fed.begin(), fed.end(), [](const TEquationRecord* e) { return e->IntegralTerms != nullptr; });
  if (!PolishFeedingValues(fed, unknowns, b, evaluate, polish) && !(polish.Exact && !integrals)) return {};
  const std::vector<Extended> values = BlockUnknownValues();
  std::vector<std::tuple<TEquationRecord*, Extended, Extended, Extended, Extended>> residuals;
  for (TEquationRecord* e : fed) residuals.push_back(KeptResidual(e));
  std::vector<Extended> entries;
  CopyRangeJacobian(u, entries);
  const std::vector<Extended> step(SolverState.StepVector + u.RangeFirst, SolverState.StepVector + u.RangeLast + 1);
  const Extended maxResidual = u.MaxResidual, maxChange = u.MaxChange, scaledChange = u.MaxScaledChange;
  const int64_t factorisations = SolverState.BlockFactorisations, jacobians = SolverState.BlockJacobians;
  const Extended pivot = SolverState.LastPivotMagnitude;
  const size_t warningMark = WarningLineCount();
  const int32_t helpBefore = CoreState.MessageHelpContext;
  TEquationRecord* const lastBefore = u.LastEquation;
  SparseLuMemory memory;
  SparseLuMemory* const outer = SolverState.BlockLuMemory;
  SolverState.BlockLuMemory = &memory;
  std::vector<int32_t> rows;
  // The size of each row's terms, on which the near-null direction is
  // taken (NearNullDirection): with the given values exact, a row can be
  // left holding only their rounding times large multipliers. A given
  // value counts at the terms that fixed it: a named residual read as
  // exp(y)*s is only that rounding, and beside its own size the row's
  // residual would stay above the tolerance however far the steps went.
  std::vector<Extended> terms;
  TFixingSizes known;
  for (TEquationRecord* e : fed) {
    terms.push_back(FedTermsAtFixingScales(e, evaluate, known));
    if (errorSet() || !(terms.back() > 0) || !std::isfinite(terms.back())) {
      CoreState.CalcErrorCode = 0;
      terms.clear();
      break;
    }
  }
  // The largest relative residual of the rows, but for those within the
  // rounding of their terms: with its given values exact to their last
  // place, 1E4*(1E8*(2 + sin(x))*F1 + ...) = 0 keeps 1E12 times that place
  // of F1, above the tolerance taken absolutely, and no step can lower it.
  auto largestResidual = [&]() {
    Extended largest = 0;
    for (size_t i = 0; i < fed.size(); ++i) {
      if (!terms.empty() && std::fabs(fed[i]->Residual) <= kFedRoundingUnits * kLastPlace * terms[i]) continue;
      largest = std::max(largest, std::fabs(fed[i]->RelativeResidual));
    }
    return largest;
  };
  // Newton steps while they lower the residuals, each without its part
  // along the near-null direction (which a dependent set's tiny pivot
  // magnifies) and halved until it lowers them; then the Jacobian there.
  evaluate.RangeResiduals(true);
  Extended last = largestResidual();
  const size_t m = static_cast<size_t>(u.RangeLast - u.RangeFirst + 1);
  std::vector<Extended> sizes, change(m);
  // The residuals into the step vector and the step on the regular rows in
  // their place; the error state cleared when there is one.
  auto stepFromRegularRows = [&]() {
    CoreState.CalcErrorCode = 0;
    evaluate.RangeResiduals(true);
    const bool stepped = !errorSet() && evaluate.Sizes(sizes) && StepOnRegularRows(u, sizes, SolverState.StepVector);
    if (!stepped) CoreState.CalcErrorCode = kMsgSingular;
    return stepped;
  };
  for (int k = 0; k < steps && !errorSet() && last > 0; ++k) {
    const std::vector<Extended> from = BlockUnknownValues();
    evaluate.RangeJacobian();
    if (!errorSet()) evaluate.Step();
    // A block that failed may meet no pivot at all once its given values
    // are exact, where a line is a constant multiple of another at every
    // point: its step is then taken on the rows that keep one
    // (regular_rows_step.h), and the block is still judged only where it
    // converges.
    const bool regularRows = convergedBelow >= 0 && CoreState.CalcErrorCode == kMsgSingular && stepFromRegularRows();
    if (errorSet()) break;
    // A row that holds only the rounding of its terms takes no part in the
    // step (StepBesideRowsAtRounding); the near-null direction of the rest
    // is then no longer in it.
    bool besideRounding = false;
    if (!regularRows && !terms.empty() && evaluate.Sizes(sizes)) {
      std::vector<Extended> residuals(static_cast<size_t>(u.RangeLast) + 1, 0);
      for (size_t i = 0; i < fed.size(); ++i) residuals[static_cast<size_t>(u.RangeFirst) + i] = fed[i]->Residual;
      besideRounding = StepBesideRowsAtRounding(u, sizes, terms, residuals.data());
      if (besideRounding)
        std::copy(residuals.begin() + u.RangeFirst, residuals.end(), SolverState.StepVector + u.RangeFirst);
    }
    TNullDirection direction;
    if (!regularRows && !besideRounding && !terms.empty() && evaluate.Sizes(sizes))
      direction = NearNullDirection(u, memory, terms, sizes);
    if (!regularRows && !besideRounding && direction.Vector.empty()) direction = NearNullDirection(u, memory);
    for (size_t j = 0; j < m; ++j) change[j] = SolverState.StepVector[u.RangeFirst + static_cast<int32_t>(j)];
    if (!direction.Vector.empty() && evaluate.Sizes(sizes)) RemoveNullDirection(direction, sizes, change);
    bool lower = false;
    Extended fraction = 1;
    for (int cut = 0; cut < 8 && !lower; ++cut, fraction /= 2) {
      SetBlockUnknownValues(from);
      for (size_t j = 0; j < m; ++j) SolverState.StepVector[u.RangeFirst + static_cast<int32_t>(j)] = change[j];
      if (!evaluate.Update(fraction)) break;
      evaluate.RangeResiduals(true);
      if (errorSet()) break;
      lower = largestResidual() < last;
    }
    if (!lower) {
      CoreState.CalcErrorCode = 0;
      SetBlockUnknownValues(from);
      evaluate.RangeResiduals(true);
      break;
    }
    last = largestResidual();
  }
  // A factorisation that meets no pivot on the way there (the fed values
  // exact, a row linear in the unknowns is now an exact multiple of
  // another) is the verdict itself, not an evaluation that failed. A block
  // that failed is judged only where it converged: a Jacobian singular away
  // from a root (at a fold) says nothing of a dependence.
  const bool judged = convergedBelow < 0 || last < convergedBelow;
  if (judged && CoreState.CalcErrorCode == kMsgSingular) {
    rows = SingularJacobianRows(u);
  } else if (judged && !errorSet()) {
    evaluate.RangeJacobian();
    if (!errorSet()) evaluate.Step();
    if (CoreState.CalcErrorCode == kMsgSingular) {
      rows = SingularJacobianRows(u);
    } else if (!errorSet()) {
      const TBlockCondition condition = EstimateBlockCondition(u, memory);
      const Extended reciprocal = condition.ReciprocalCondition;
      if (reciprocal >= 0 && reciprocal < kSingularReciprocalCondition) {
        rows = condition.DependentRows;
      } else if (reciprocal >= 0 && reciprocal < kFedSuspectReciprocalCondition) {
        evaluate.RangeResiduals(false);
        const TDependenceJudgement judgement = evaluate.ApartFromStep(nullptr);
        if (judgement.Verdict == TDependence::kDependent) rows = judgement.DependentRows;
      }
      // Regular to the equilibrated Jacobian; perhaps not beside the rows'
      // own terms.
      if (rows.empty() && reciprocal >= 0 && evaluate.Sizes(sizes) &&
          SingularBesideTermSizes(u, fed, unknowns, sizes, evaluate)) {
        for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) rows.push_back(p);
      }
      // Regular to quotients that may be no derivatives (bounded_steps.h);
      // an integral would see the trial steps.
      const TBoundedStepEvaluation bounded{evaluate.Residual, evaluate.RangeResiduals, evaluate.Step,
                                           evaluate.ApartFromStep};
      if (rows.empty() && reciprocal >= 0 && !integrals && evaluate.Sizes(sizes))
        rows = DependentAtBoundedSteps(sizes, bounded, kFedSuspectReciprocalCondition, memory);
    }
  }
  SolverState.BlockLuMemory = outer;
  SetBlockUnknownValues(values);
  for (const auto& kept : residuals) PutBackResidual(kept);
  RestoreRangeJacobian(u, entries);
  std::copy(step.begin(), step.end(), SolverState.StepVector + u.RangeFirst);
  u.MaxResidual = maxResidual;
  u.MaxChange = maxChange;
  u.MaxScaledChange = scaledChange;
  SolverState.BlockFactorisations = factorisations;
  SolverState.BlockJacobians = jacobians;
  SolverState.LastPivotMagnitude = pivot;
  RestoreFeedingValues(polish);
  ClearWarningsAfter(warningMark);
  CoreState.CalcErrorCode = 0;
  CoreState.MessageHelpContext = helpBefore;
  u.LastEquation = lastBefore;
  return rows;
}

std::vector<int32_t> FailedBlockDependentOnFedLines(int32_t b, const std::vector<Extended>& at,
                                                    const TFeedingEvaluation& evaluate, int steps,
                                                    Extended convergedBelow) {
  SetBlockUnknownValues(at);
  CoreState.CalcErrorCode = 0;
  evaluate.RangeResiduals(true);
  if (CoreState.CalcErrorCode > 0 || !RangeReadsFedValues()) return {};
  return BlockDependentOnFedLines(b, evaluate, steps, convergedBelow);
}

}  // namespace voq