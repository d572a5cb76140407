/*
 * Computes INTEGRAL by the trapezoid rule, over an integration variable stepped by the solver or
 * over the runs of the Parametric table, and reads and fills the Integral table. An evaluation
 * stores the integrand in its term and returns the committed area plus a trial trapezoid, so an
 * equation can be evaluated repeatedly within a step. Once the step or run is solved, an advance
 * commits that trapezoid and makes the current integrand the previous one. SolveIntegralBlocks
 * resets the slots, finds the blocks that depend on each one, steps them and then solves the
 * blocks that remain. InstallIntegralSolver must run before the evaluator can reach the handlers.
 */
#include "solver/integrals.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "model/compiled_code.h"
#include "model/integral_slots.h"
#include "model/model_state.h"
#include "model/parametric_table_access.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "solver/evaluator.h"
#include "solver/fed_values.h"
#include "solver/integral_terms.h"
#include "solver/newton_solver.h"
#include "solver/numeric_opcodes.h"
#include "solver/progress.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

// Larger than the block numbers it is compared with, so the first real block wins the std::min. It
// also serves as an open upper end for SolveBlockRange.
constexpr int32_t kNoBlockYet = 32766;

// Stands in while SolverState holds no window pointer, so callers get a reference and ask Exists()
// instead of testing for null.
IntegralTableWindow defaultWindow;
static_assert(sizeof(IntegralTableWindow) == sizeof(void*), "a class without data members: nothing in it can change");

// The table-based step: the run's value of t minus the previous run's.
bool TableStepWidth(TIntegralTermRecord& term, Extended& width) {
  const ParametricTableAccess& table = ParametricTable();
  const int32_t column = term.ColumnOrdinal;
  // The previous run's cell is tested for a blank further down. IntegralStepValue returns before
  // calling this on the first run of the range, so CurrentRun - 1 is still a run of the range.
  if (column < 1 || !table.CellEntered(SolverState.CurrentRun, column)) return false;
  const int32_t t = table.CurrentTable();
  const Extended t1 = table.CellValue(t, SolverState.CurrentRun, column);
  const Extended t0 = table.CellValue(t, SolverState.CurrentRun - 1, column);
  if (IsBlank(t1) || IsBlank(t0)) return false;
  width = t1 - t0;
  return true;
}

// Sizes the slot's Integral table at the first evaluation of an
// integration: the output increment defaults to the step (101 rows for an
// automatic step), and row 1 takes the current values.
bool PrepareIntegralTable(TIntegralRecord& slot, int32_t slotNumber) {
  IntegralTableWindow& window = MutableIntegralTable();
  // Having no table to fill is no failure: true lets the integration go on, and TablePrepared
  // stays 0, which makes StoreIntegralTableRows return early.
  if (!window.Exists() || window.SlotNumber() != slotNumber ||
      ModelState.CurrentProgramUnit != ModelState.MainProgramUnit)
    return true;
  const Extended span = slot.UpperLimit - slot.LowerLimit;
  int32_t n = 0;
  // Rows for an increment, counting both ends: a span of 10 at 0.5 gives 21. The lower bound of 2
  // keeps n - 1 from being zero in the division below, and the upper bound limits the table to
  // 100000 rows.
  auto rowsFor = [&](Extended increment) {
    const Extended rows = increment != 0 ? std::fabs(std::nearbyint(span / increment)) + 1 : 2;
    return rows > 100000 ? int32_t{100000} : std::max(int32_t{2}, static_cast<int32_t>(rows));
  };
  if (slot.TableStep == 0) {
    if (slot.AutoStep != 0) {
      n = 101;
    } else {
      slot.TableStep = slot.Step;
      n = rowsFor(slot.TableStep);
    }
    // The step is derived again from the whole number of rows, so that the last row falls on the
    // upper limit. A span of 10 with a step of 3 rounds to 4 rows, and the table step becomes 10 /
    // 3 instead of 3.
    slot.TableStep = span / (n - 1);
  } else {
    n = rowsFor(slot.TableStep);
  }
  if (!window.Prepare(n)) return false;
  for (int32_t c = 1; c <= window.ColumnCount(); ++c) window.SetCell(c, 1, IntegrationValue(window.ColumnVariable(c)));
  // Keeps further evaluations at the start of the integration from sizing the table again, and
  // lets StoreIntegralTableRows write to it.
  slot.TablePrepared = 1;
  return true;
}

// Opcode 251: INTEGRAL(f, t, id) over the Parametric table, or
// INTEGRAL(f, t, id, lower, upper, step).
bool IntegralFunction(TEvaluationState& s, int32_t /*opcode*/) {
  // The arguments end at Values[h], and the result replaces the entry just below the first of
  // them. That is why three arguments need a height of at least 4 and leave h - 3, while six need
  // 7 and leave h - 6.
  const int32_t h = s.Height;
  // The id is recognised by its range, 88881 to 88889 for whole numbers. It lies on top in the
  // short form and three entries down in the long one, where the limits and the step follow it. An
  // id left at 0 matches no term and ends in the nesting error.
  auto isTag = [](Extended x) { return x > 88880 && x <= 88889; };
  int32_t id = 0;
  if (h >= 1 && isTag(s.Values[h])) {
    id = static_cast<int32_t>(std::nearbyint(s.Values[h]));
  } else if (h >= 4 && isTag(s.Values[h - 3])) {
    id = static_cast<int32_t>(std::nearbyint(s.Values[h - 3]));
  }
  TIntegralTermRecord* term = s.Equation != nullptr ? s.Equation->IntegralTerms : nullptr;
  while (term != nullptr && (id == 0 || term->TermId != id)) term = term->Next;
  if (term == nullptr) {
    CoreState.CalcErrorCode = kMsgIntegralNesting;
    return false;
  }
  Extended result = 0;
  if (term->TableBased != 0) {
    if (h < 4) {
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      return false;
    }
    // Must be stored before the call, since IntegralStepValue takes the integrand from the term
    // and not from the stack.
    term->CurrentIntegrand = s.Values[h - 2];
    result = IntegralStepValue(*term);
    s.Height = h - 3;
  } else {
    if (h < 7) {
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      return false;
    }
    const Extended integrand = s.Values[h - 5];
    // The stack carries the index of the integration variable as a number, not the variable's
    // value.
    const int32_t v = static_cast<int32_t>(std::nearbyint(s.Values[h - 4]));
    const Extended lower = s.Values[h - 2];
    const Extended upper = s.Values[h - 1];
    const Extended step = s.Values[h];
    TProgramUnitRecord& unit = IntegrationUnit();
    term->Slot = FindIntegrationSlot(unit, v);
    TIntegralRecord* slot = IntegrationSlot(unit, term->Slot);
    if (slot == nullptr) {
      CoreState.CalcErrorCode = kMsgIntegralNesting;
      return false;
    }
    // Until the first advance, the limits and the step are taken from the equation at each
    // evaluation. Afterwards they are fixed, and the branch below only checks that the limits have
    // not moved.
    if (term->StepCount == 0) {
      if (term->AutoStep == 0) {
        slot->Step = step;
        // A step of zero asks for an automatic one. The first width is then the span times
        // RelativeStep: with a MinStepsReciprocal of 0.01 and a span of 10, that is 10 * 0.005 =
        // 0.05.
        if (step == 0) {
          term->AutoStep = 1;
          slot->AutoStep = 1;
          slot->RelativeStep = ModelState.IntegrationSettings.MinStepsReciprocal / 2;
        }
      }
      if (!std::isfinite(static_cast<double>(lower)) || !std::isfinite(static_cast<double>(upper))) {
        // The stepping could never reach an infinite (or blank) limit.
        const TVariableRecord* t = unit.Variable(slot->IntegrationVariable);
        SetMessageArg(1, t != nullptr ? t->Name : "");
        CoreState.CalcErrorCode = kMsgIntegralLimitsNotFinite;
        return false;
      }
      slot->UpperLimit = slot->UpperAtStart = upper;
      slot->LowerLimit = slot->LowerAtStart = lower;
      // With OpenLower set, the position and the variable keep the values they already have
      // instead of being moved onto the limit.
      if (slot->OpenLower == 0) {
        slot->Position = lower;
        SetIntegrationValue(slot->IntegrationVariable, lower);
      }
      if (term->AutoStep != 0) slot->Step = (slot->UpperLimit - slot->LowerLimit) * slot->RelativeStep;
      if (slot->TableColumnCount > 0 && slot->TablePrepared == 0 && !PrepareIntegralTable(*slot, term->Slot))
        return false;
    } else if (!IntegrationErrorSet()) {
      const bool limitsMoved =
          std::fabs(upper - slot->UpperLimit) > 1E-12L || std::fabs(lower - slot->LowerLimit) > 1E-12L;
      // A limit may move once the previous position is within a tenth of a step of the stored
      // upper limit. With an upper limit of 10 and a step of 0.1, a change is accepted at 9.995
      // and is an error at 9.5.
      if (limitsMoved && std::fabs(slot->PreviousPosition - slot->UpperLimit) > slot->Step / 10) {
        CoreState.CalcErrorCode = kMsgIntegralLimits;
        return false;
      }
    }
    s.Height = h - 6;
    if (term->IntegrationVariable == v) {
      if (!std::isfinite(integrand)) {
        // A trapezoid through an infinite (or undefined) integrand has no
        // area: the integral does not exist there.
        const TVariableRecord* t = unit.Variable(v);
        SetMessageArg(1, t != nullptr ? t->Name : "");
        SetMessageArg(2, FormatValue(TDisplayFormat{}, IntegrationValue(v)));
        CoreState.CalcErrorCode = kMsgIntegrandNotFinite;
        return false;
      }
      term->CurrentIntegrand = integrand;
      result = IntegralStepValue(*term);
    } else {
      // The variable named in the call is not the one this term is summed over, so no trapezoid is
      // added and the committed area is returned. The -999 marks the integrand as not taken.
      term->CurrentIntegrand = -999;
      result = term->Accumulated;
    }
  }
  s.Values[s.Height] = result;
  if (s.ComplexMode) {
    // The height is checked before the write because the imaginary stack has its own size. The
    // integral itself is real, so its imaginary part is zero.
    if (s.Height > kImaginaryStackSize) {
      CoreState.CalcErrorCode = kMsgStackLimit;
      return false;
    }
    s.ImaginaryHeight = s.Height;
    s.Imaginary[s.ImaginaryHeight] = 0;
  }
  // IntegralStepValue reports trouble through the error code and returns a number all the same, so
  // the code decides whether the evaluation succeeded.
  return !IntegrationErrorSet();
}

// Opcode 249, member 3: INTEGRALVALUE(t, X), X read from the Integral table
// between its rows, or between the last row and the current position.
bool IntegralValueFunction(TEvaluationState& s, int32_t /*opcode*/, int32_t /*subCode*/) {
  const int32_t h = s.Height;
  Extended t = s.Values[h - 1];
  const int32_t x = static_cast<int32_t>(std::nearbyint(s.Values[h]));
  s.Height = h - 2;
  // A placeholder that remains as the result when one of the error returns below is taken.
  s.Values[h - 2] = -999;
  const IntegralTableWindow& window = IntegralTable();
  if (!window.Exists()) {
    CoreState.CalcErrorCode = kMsgIntegralValueWithoutTable;
    return false;
  }
  int32_t column = 0;
  for (int32_t c = 1; c <= window.ColumnCount(); ++c) {
    if (window.ColumnVariable(c) == x) {
      column = c;
      break;
    }
  }
  TProgramUnitRecord& unit = IntegrationUnit();
  if (column == 0) {
    const TVariableRecord* v = unit.Variable(x);
    SetMessageArg(1, v != nullptr ? v->Name : std::to_string(x));
    CoreState.CalcErrorCode = kMsgNotInIntegralTable;
    return false;
  }
  const TIntegralRecord* slot = IntegrationSlot(unit, window.SlotNumber());
  // StoreIntegralTableRows writes row 1 without raising LastTableRow, so until a further row is
  // stored the starting value in row 1 is the answer.
  if (slot == nullptr || slot->LastTableRow < 1) {
    s.Values[h - 2] = window.Cell(column, 1);
    return true;
  }
  // Multiplying by the direction lets the same two comparisons serve limits that run upwards or
  // downwards. A t before the lower limit is moved onto it, while one beyond the current position
  // is an error, as nothing has been solved there yet.
  const Extended sign = slot->UpperLimit - slot->LowerLimit < 0 ? -1 : 1;
  if (sign * (t - slot->LowerLimit) < 0) t = slot->LowerLimit;
  if (sign * (t - slot->Position) > 0) {
    const TVariableRecord* v = unit.Variable(x);
    const TVariableRecord* tv = unit.Variable(window.ColumnVariable(1));
    SetMessageArg(1, v != nullptr ? v->Name : "");
    SetMessageArg(2, tv != nullptr ? tv->Name : "");
    TDisplayFormat format;
    if (tv != nullptr) format = TDisplayFormat{tv->Style, tv->Digits};
    SetMessageArg(3, FormatValue(format, t));
    CoreState.CalcErrorCode = kMsgValueUndetermined;
    return false;
  }
  // Row k is the last one at or before t, held within the rows stored. With a lower limit of 0 and
  // a table step of 0.5, t = 1.2 gives trunc(2.4) + 1 = 3, the row at 1.0. Without a table step,
  // row 1 is used and the division avoided.
  int32_t k = 1;
  if (slot->TableStep != 0) {
    const Extended rows = std::trunc((t - slot->LowerLimit) / slot->TableStep) + 1;
    k = rows < 1 ? 1 : rows > slot->LastTableRow ? slot->LastTableRow : static_cast<int32_t>(rows);
  }
  const Extended x0 = window.Cell(1, k);
  const Extended y0 = window.Cell(column, k);
  // The current position closes the interval when row k is the last one stored; otherwise the next
  // row replaces it.
  Extended x1 = slot->Position;
  Extended y1 = IntegrationValue(x);
  if (slot->LastTableRow >= k + 1) {
    x1 = window.Cell(1, k + 1);
    y1 = window.Cell(column, k + 1);
  }
  // For t = 1.2 between rows at 1.0 and 1.5 holding 4 and 5, this gives 4 + 1 * 0.2 / 0.5 = 4.4.
  // Equal positions, as when the integration stands exactly on its last row, would divide by zero,
  // so the row's own value is taken.
  s.Values[h - 2] = x1 != x0 ? y0 + (y1 - y0) * (t - x0) / (x1 - x0) : y0;
  return true;
}

}  // namespace

const IntegralTableWindow& IntegralTable() { return MutableIntegralTable(); }
IntegralTableWindow& MutableIntegralTable() {
  return SolverState.Seams.IntegralWindow != nullptr ? *SolverState.Seams.IntegralWindow : defaultWindow;
}
// Only the pointer is kept, so the window must outlive its use here. Passing null brings back the
// default window.
void SetIntegralTableWindow(IntegralTableWindow* window) { SolverState.Seams.IntegralWindow = window; }


// Returns the committed area plus the trapezoid up to the current point, without changing
// Accumulated, so iterations within a step do not add up. With 2 accumulated, integrands 3 and 5
// and a width of 0.5, the value is 2 + 8 * 0.5 / 2 = 4. AdvanceIntegral later commits the same
// trapezoid from the StepWidth left here.
Extended IntegralStepValue(TIntegralTermRecord& term) {
  term.EvaluationCount += 1;
  if (term.TableBased == 0) {
    if (term.StepCount == 0) {
      // With no previous point there is no area yet. The zero width also makes the first
      // AdvanceIntegral add nothing and just record the integrand.
      term.StepWidth = 0;
      term.PreviousPosition = 0;
      return term.Accumulated;
    }
    // The width comes from where the variable stands now, not from the slot's step, so a step of
    // another length is summed correctly.
    term.StepWidth = IntegrationValue(term.IntegrationVariable) - term.PreviousPosition;
    return term.Accumulated + (term.PreviousIntegrand + term.CurrentIntegrand) * term.StepWidth / 2;
  }
  if (SolverState.CurrentRun <= 0) {
    CoreState.CalcErrorCode = kMsgTableIntegralOutsideTable;
    return -999;
  }
  // The first run has no run before it to span a trapezoid with.
  if (SolverState.CurrentRun <= ParametricTable().FirstRunOfRange()) return term.Accumulated;
  Extended width = 0;
  if (!TableStepWidth(term, width)) {
    SetMessageArg(1, "Run " + std::to_string(SolverState.CurrentRun));
    CoreState.CalcErrorCode = kMsgTableIntegralVariable;
    return -999;
  }
  term.StepWidth = width;
  return term.Accumulated + (term.PreviousIntegrand + term.CurrentIntegrand) * term.StepWidth / 2;
}

// Commits the trapezoid of the last evaluation, so it must follow an evaluation at the solved
// values. The area has to be computed before PreviousIntegrand is overwritten.
void AdvanceIntegral(TIntegralTermRecord& term) {
  term.StepCount += 1;
  if (term.TableBased == 0) term.PreviousPosition = IntegrationValue(term.IntegrationVariable);
  const Extended a = (term.PreviousIntegrand + term.CurrentIntegrand) * term.StepWidth / 2;
  term.Accumulated += a;
  // Areas of opposite sign do not cancel here: steps of 3 and -3 leave Accumulated at 0 but add 6
  // to this sum.
  term.AbsoluteArea += std::fabs(a);
  term.PreviousIntegrand = term.CurrentIntegrand;
  term.EvaluationCount = 0;
}

// Leaves out the table-based terms, which ForEachTermOf skips and AdvanceTableIntegralTerms
// advances.
void AdvanceIntegralsOf(int32_t variableIndex) {
  ForEachTermOf(variableIndex, [](TIntegralTermRecord& t) { AdvanceIntegral(t); });
}

void ResetIntegralTerms(int32_t variableIndex) {
  ForEachTermOf(variableIndex, [](TIntegralTermRecord& t) {
    t.Accumulated = 0;
    t.PreviousIntegrand = 0;
    // Replaced by 0 at the first evaluation, as StepCount is 0. A term advanced before being
    // evaluated would add half its old CurrentIntegrand as area.
    t.StepWidth = 1;
    t.StepCount = 0;
    t.UnmetError = 0;
    t.UnmetPosition = 0;
    t.LargestUnmetError = 0;
    t.AbsoluteArea = 0;
    t.UnmetSigned = 0;
    t.OpenEndFactor = 0;
    t.OpenArea = 0;
    t.AliasedError = 0;
    t.ProbeMiss = 0;
    t.ProbeScale = 0;
  });
}

// Widens a slot to the range of a later slot that encloses it: blocks 4 to 6 against 2 to 9 become
// 2 to 9. Ranges that merely overlap, such as 2 to 6 and 4 to 9, stay as they are. The later slot
// is not changed.
void MergeIntegralBlockRanges() {
  TProgramUnitRecord& unit = IntegrationUnit();
  const int32_t count = std::min(unit.IntegralCount, kIntegralSlotCount);
  for (int32_t i = 1; i <= count; ++i) {
    TIntegralRecord& s = unit.IntegralSlots[size_t(i)];
    for (int32_t j = i + 1; j <= count; ++j) {
      const TIntegralRecord& t = unit.IntegralSlots[size_t(j)];
      if (t.FirstBlock < s.FirstBlock && t.LastBlock >= s.LastBlock) s.FirstBlock = t.FirstBlock;
      if (t.LastBlock > s.LastBlock && t.FirstBlock <= s.FirstBlock) s.LastBlock = t.LastBlock;
    }
  }
}

void StoreIntegralTableRows(int32_t k) {
  IntegralTableWindow& window = MutableIntegralTable();
  // The window shows a slot of the main program only.
  if (!window.Exists() || window.SlotNumber() != k || ModelState.CurrentProgramUnit != ModelState.MainProgramUnit)
    return;
  const TIntegralRecord* slot = IntegrationSlot(IntegrationUnit(), k);
  if (slot == nullptr || slot->TablePrepared == 0) return;
  TIntegralRecord& s = IntegrationUnit().IntegralSlots[size_t(k)];
  window.RestoreGrid();
  const int32_t columns = window.ColumnCount();
  std::vector<Extended>& last = SolverState.LastRecorded;
  // At the lower limit row 1 is written and LastRecorded starts afresh. It has one entry more than
  // there are columns because columns count from 1, and entry 1 holds the integration variable's
  // value.
  if (s.Position == s.LowerLimit) {
    last.assign(size_t(columns) + 1, 0);
    for (int32_t c = 1; c <= columns; ++c) {
      const Extended v = IntegrationValue(window.ColumnVariable(c));
      window.SetCell(c, 1, v);
      last[size_t(c)] = v;
    }
    return;
  }
  if (s.TableStep == 0 || int32_t(last.size()) != columns + 1) return;
  auto rowOf = [&](Extended position) {
    // The small addition keeps a position that rounding left just short of a row from being
    // counted in the row before. With a table step of 0.5 from 0, 0.9999999 gives trunc(1.9999998
    // + 0.00001) + 1 = 3, the row at 1.0.
    return static_cast<int32_t>(std::trunc(std::fabs(position - s.LowerLimit) / s.TableStep + 1E-5L)) + 1;
  };
  int32_t rowNow = rowOf(s.Position);
  const int32_t rowLast = rowOf(last[1]);
  if (std::fabs(s.UpperLimit - last[1]) < s.TableStep / 10 && rowLast == rowNow) rowNow += 1;
  if (rowNow == rowLast) {
    // No row was passed, so the present values just become the starting point for the next
    // interpolation.
    for (int32_t c = 1; c <= columns; ++c) last[size_t(c)] = IntegrationValue(window.ColumnVariable(c));
    return;
  }
  // One step may pass several rows. From 0.8 to 2.1 with a table step of 0.5 from 0, rowLast is 2
  // and rowNow is 5, so the rows at 1.0, 1.5 and 2.0 are filled. LastRecorded then holds the row
  // at 2.0, not the position 2.1.
  for (int32_t r = rowLast + 1; r <= rowNow; ++r) {
    s.LastTableRow = r;
    const Extended tRow = (r - 1) * s.TableStep + s.LowerLimit;
    // Read before the inner loop, whose first column overwrites last[1] with the new row's
    // position while the other columns still need the old one.
    const Extended lastT = last[1];
    for (int32_t c = 1; c <= columns; ++c) {
      const Extended v = IntegrationValue(window.ColumnVariable(c));
      const Extended p = last[size_t(c)];
      const Extended cell = s.Position - lastT > 0 ? p + (v - p) * (tRow - lastT) / (s.Position - lastT) : v;
      window.SetCell(c, r, cell);
      last[size_t(c)] = cell;
    }
  }
}

// Works in order: slots and terms are reset, block ranges collected and merged, the slots stepped,
// and the blocks after them solved once. An error or a request to abort ends the stepping and
// skips the final solve.
void SolveIntegralBlocks(const TSolveOptions& options, TSolveSummary& summary) {
  TProgramUnitRecord& unit = IntegrationUnit();
  const TKeepFeedingTraces traced(unit);
  const int32_t count = std::min(unit.IntegralCount, kIntegralSlotCount);
  for (int32_t k = 1; k <= count; ++k) {
    TIntegralRecord& s = unit.IntegralSlots[size_t(k)];
    s.FirstBlock = kNoBlockYet;
    s.LastBlock = 0;
    SetIntegrationValue(s.IntegrationVariable, s.LowerLimit);
    s.LastTableRow = 0;
    s.TablePrepared = 0;
    s.HalvingActive = 0;
  }
  for (TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
    // The word after a variable opcode is the variable's index. An equation that reads an
    // integration variable belongs in the slot's range even without an integral of its own,
    // because its result changes as the variable is stepped.
    for (size_t w = 0; w + 1 < e->Code.size(); ++w) {
      if (e->Code[w] != CodeVariable && e->Code[w] != CodeComplexVariable) continue;
      const int32_t k = FindIntegrationSlot(unit, e->Code[w + 1]);
      if (k < 1) continue;
      TIntegralRecord& s = unit.IntegralSlots[size_t(k)];
      s.FirstBlock = std::min(s.FirstBlock, e->Block);
      s.LastBlock = std::max(s.LastBlock, e->Block);
    }
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased != 0) continue;
      t->Slot = FindIntegrationSlot(unit, t->IntegrationVariable);
      TIntegralRecord* s = IntegrationSlot(unit, t->Slot);
      if (s == nullptr) continue;
      t->Accumulated = 0;
      t->PreviousIntegrand = 0;
      t->StepWidth = 0;
      t->StepCount = 0;
      const TVariableRecord* v = unit.Variable(s->IntegrationVariable);
      // The variable's guess is a provisional start. The first evaluation of the term, with
      // StepCount at 0, replaces the limits and the step set here by those of the equation.
      s->LowerLimit = v != nullptr ? v->Guess : 0;
      s->Position = s->LowerLimit;
      if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->Draw();
      SetIntegrationValue(s->IntegrationVariable, s->Position);
      s->UpperLimit = 2;
      s->Step = 3;
      s->LowerAtStart = BlankValue;
      s->UpperAtStart = BlankValue;
      if (e->Block > s->LastBlock || s->LastBlock == kNoBlockYet) s->LastBlock = e->Block;
      if (e->Block < s->FirstBlock || s->FirstBlock == kNoBlockYet) s->FirstBlock = e->Block;
    }
  }
  const IntegralTableWindow& window = IntegralTable();
  for (int32_t k = 1; k <= count; ++k) {
    TIntegralRecord& s = unit.IntegralSlots[size_t(k)];
    if (window.Exists()) {
      // With a table window the range runs to the last block, so that variables shown in its
      // columns are solved along with the steps.
      s.LastBlock = unit.BlockCount;
    } else {
      for (int32_t c = 0; c <= s.TableColumnCount && c <= 500; ++c) {
        if (const TVariableRecord* v = unit.Variable(s.TableColumns[size_t(c)]))
          s.LastBlock = std::max<int32_t>(s.LastBlock, v->Block);
      }
    }
  }
  SolverState.FirstBlockToSolve = -1;
  MergeIntegralBlockRanges();
  if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->Integrating = 1;
  for (int32_t k = 1; k <= count && !IntegrationErrorSet() && !CoreState.AbortRequested; ++k) {
    const TIntegralRecord& s = unit.IntegralSlots[size_t(k)];
    // A slot whose range starts before the next block to solve is not stepped by itself. After a
    // slot covering blocks 2 to 9 the next block is 10, so a slot enclosed in that range is passed
    // over.
    if (s.FirstBlock >= SolverState.FirstBlockToSolve) StepIntegral(k, options, summary);
    SolverState.FirstBlockToSolve = s.LastBlock + 1;
  }
  if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->Integrating = 0;
  if (unit.BlockCount >= SolverState.FirstBlockToSolve && !IntegrationErrorSet() && !CoreState.AbortRequested)
    SolveBlockRange(SolverState.FirstBlockToSolve, kNoBlockYet, options, summary);
}

// Prepares a pass over the table: the sums carry over from run to run, so they must be zeroed here
// before the first one. TableStepWidth relies on the column found here. A variable without a
// column sets the error and ends the walk, leaving later terms untouched.
void BindTableIntegralTerms() {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  const ParametricTableAccess& table = ParametricTable();
  for (TEquationRecord* e = main->FirstEquation; e != nullptr; e = e->Next) {
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased == 0) continue;
      t->ColumnOrdinal = table.ColumnOfVariable(t->IntegrationVariable);
      if (t->ColumnOrdinal < 1) {
        const TVariableRecord* v = main->Variable(t->IntegrationVariable);
        SetMessageArg(1, v != nullptr ? v->Name : "");
        CoreState.CalcErrorCode = kMsgTableIntegralVariable;
        return;
      }
      t->Accumulated = 0;
      t->PreviousIntegrand = 0;
      t->CurrentIntegrand = 0;
      t->StepWidth = 0;
      t->StepCount = 0;
    }
  }
}

// To be called after a run is solved and before CurrentRun moves on. For runs with t = 0, 1, 2 and
// integrands 0, 2, 4, the sums after them are 0, 1 and 4.
void AdvanceTableIntegralTerms() {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  TProgramUnitRecord* const saved = ModelState.CurrentProgramUnit;
  // AdvanceTableIntegralTerms works on the main program whatever unit is current, and code reached
  // from here finds its unit through CurrentProgramUnit. The caller's unit is put back at the end.
  ModelState.CurrentProgramUnit = main;
  // The run's integrands at the values it was solved to, whatever its
  // judgement evaluated last.
  TakeIntegrandsAtSolvedValues(*main, [](const TIntegralTermRecord& t) { return t.TableBased != 0; });
  for (TEquationRecord* e = main->FirstEquation; e != nullptr; e = e->Next) {
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased == 0) continue;
      // The first run only records its integrand.
      if (SolverState.CurrentRun <= ParametricTable().FirstRunOfRange()) t->StepWidth = 0;
      AdvanceIntegral(*t);
    }
  }
  ModelState.CurrentProgramUnit = saved;
}

// Connects the two functions to their opcodes and makes SolveIntegralBlocks the stepper for
// integrals.
void InstallIntegralSolver() {
  SetOpcodeHandler(251, IntegralFunction);
  SetFamilyMemberHandler(249, 3, IntegralValueFunction);
  SetIntegralStepper(SolveIntegralBlocks);
}

}  // namespace voq
