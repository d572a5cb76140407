#include "solver/integrals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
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
#include "solver/integrals_accuracy.h"
#include "solver/integrals_scan.h"
#include "solver/newton_solver.h"
#include "solver/numeric_opcodes.h"
#include "solver/progress.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

constexpr int32_t kNoBlockYet = 32766;
constexpr int32_t kFirstPropertyOpcode = 209;
constexpr int32_t kLastPropertyOpcode = 223;
constexpr int32_t kListOpcode = 233;  // MIN, MAX, AVERAGE, the SUM of a list
constexpr int32_t kIntegralOpcode = 251;
// Searches for a singular point inside the range in one integration.
constexpr int32_t kMostSingularSearches = 8;
// Where a step on an oscillation is probed between its samples: off the
// grid of its halves and of any step a multiple of them.
constexpr Extended kProbeFraction = 0.3819660112501051518L;  // 2 - golden ratio

IntegralTableWindow defaultWindow;
static_assert(sizeof(IntegralTableWindow) == sizeof(void*), "a class without data members: nothing in it can change");

TProgramUnitRecord& Unit() { return *ModelState.CurrentProgramUnit; }
bool ErrorSet() { return CoreState.CalcErrorCode > 0; }

TIntegralRecord* SlotOf(TProgramUnitRecord& unit, int32_t k) {
  if (k < 1 || k > kIntegralSlotCount || k > unit.IntegralCount) return nullptr;
  return &unit.IntegralSlots[size_t(k)];
}

Extended ValueOf(int32_t variableIndex) {
  const TVariableRecord* v = Unit().Variable(variableIndex);
  return v != nullptr ? v->Value : 0;
}

void SetValueOf(int32_t variableIndex, Extended x) {
  if (TVariableRecord* v = Unit().Variable(variableIndex)) v->Value = x;
}

// Where a term's lower limit begins in its equation's code. INTEGRAL(f, t,
// a, b) compiles to f, 4, t's index, 4, the term's id, 4, a, 4, b, 4, the
// step, 4, 251: each argument closed by a separator, the index and the id
// as constants of the pool. What the words before a take as they are
// evaluated is counted too: the constants and string operands are read by
// running counters, and each call of a user or external function takes
// the next of the equation's call lists, each MIN, MAX or AVERAGE the next
// built-in list, so an evaluation that starts at a must start those
// cursors where the words before it leave them.
struct TLowerLimitCode {
  size_t Start = 0;                // first word of a
  size_t FirstConstant = 0;        // the pool entry of a's first constant
  size_t FirstString = 0;          // the string operand of a's first string word
  size_t CallsBefore = 0;          // call lists the words before a take
  size_t ListsBefore = 0;          // built-in lists the words before a take
  bool OtherChainsBefore = false;  // a property call or a unit call before a
};

bool FindLowerLimitCode(const TEquationRecord& e, const TIntegralTermRecord& term, TLowerLimitCode& found) {
  const std::vector<int32_t>& code = e.Code;
  size_t constants = 0;
  TLowerLimitCode before;
  for (size_t k = 0; k < code.size(); ++k) {
    const int32_t w = code[k];
    if (OperandHasIndex(w)) {
      ++k;
      continue;
    }
    if (w == CodeStringConstant) ++before.FirstString;
    if (w == OpUserFunction || w == OpExternalFunction) ++before.CallsBefore;
    if (w == kListOpcode) ++before.ListsBefore;
    if ((w >= kFirstPropertyOpcode && w <= kLastPropertyOpcode) || w == OpUnitCall || w == OpExternalProcedure)
      before.OtherChainsBefore = true;
    if (w != CodeConstant) continue;
    const size_t c = constants++;
    if (c == 0 || c >= e.Constants.size() || k < 2 || k + 2 >= code.size()) continue;
    if (e.Constants[c] != term.TermId || e.Constants[c - 1] != term.IntegrationVariable) continue;
    if (code[k - 2] != CodeConstant || code[k - 1] != OpSeparator || code[k + 1] != OpSeparator) continue;
    found = before;
    found.Start = k + 2;
    found.FirstConstant = constants;
    return true;
  }
  return false;
}

template <typename List>
List* Advanced(List* chain, size_t steps) {
  for (; chain != nullptr && steps > 0; --steps) chain = chain->Next;
  return chain;
}

// The values of the limits found there, worked out before the integration
// starts when they do not depend on it: on no variable of the slot's own
// blocks (nor on t), nor on another integral. The words from a to the
// term's opcode (a, b and the step) are evaluated as an expression of their
// own, each call taking the list it takes in the whole equation: two
// multiplications by 0 drop b and the step, leaving a; one drops the step
// and a subtraction leaves a - b, the range's length with its sign
// reversed. False, with every error of the evaluation cleared, where they
// cannot be worked out (an evaluation that fails, a result that is no
// number): the limits are then left to the term's first evaluation.
bool LimitsBeforeStart(TEquationRecord& e, const TLowerLimitCode& at, const TIntegralRecord& slot, Extended& lower,
                       Extended& upper) {
  if (at.OtherChainsBefore) return false;
  const std::vector<int32_t>& code = e.Code;
  TProgramUnitRecord& unit = Unit();
  size_t constants = 0;
  size_t end = at.Start;
  for (; end < code.size() && code[end] != kIntegralOpcode; ++end) {
    const int32_t w = code[end];
    if (w == CodeVariable || w == CodeComplexVariable) {
      if (end + 1 >= code.size()) return false;
      const int32_t i = code[end + 1];
      const TVariableRecord* v = unit.Variable(i);
      if (v == nullptr || v->IsString != 0 || i == slot.IntegrationVariable) return false;
      if (v->UnknownPosition > 0 && v->Block >= slot.FirstBlock) return false;
    }
    if (OperandHasIndex(w)) {
      ++end;
      continue;
    }
    if (w == CodeConstant) {
      const size_t c = at.FirstConstant + constants++;
      // The id of a term: an INTEGRAL inside the limits.
      if (c >= e.Constants.size() || (e.Constants[c] > 88880 && e.Constants[c] <= 88889)) return false;
    }
  }
  if (end >= code.size()) return false;

  TEquationRecord probe;
  probe.Code.assign(code.begin() + static_cast<std::ptrdiff_t>(at.Start),
                    code.begin() + static_cast<std::ptrdiff_t>(end));
  const size_t limitWords = probe.Code.size();
  for (int k = 0; k < 2; ++k) {
    probe.Code.insert(probe.Code.end(), {CodeConstant, OpMultiply, OpAdd});
  }
  const auto firstConstant = e.Constants.begin() + static_cast<std::ptrdiff_t>(at.FirstConstant);
  probe.Constants.assign(firstConstant, firstConstant + static_cast<std::ptrdiff_t>(constants));
  probe.Constants.insert(probe.Constants.end(), {0, 0});
  if (at.FirstString < e.StringOperands.size())
    probe.StringOperands.assign(e.StringOperands.begin() + static_cast<std::ptrdiff_t>(at.FirstString),
                                e.StringOperands.end());
  // Borrowed, never freed through the probe (a record frees nothing itself).
  probe.CallLists = Advanced(e.CallLists, at.CallsBefore);
  probe.BuiltinCallLists = Advanced(e.BuiltinCallLists, at.ListsBefore);
  probe.SubstanceChain = e.SubstanceChain;
  probe.Text = e.Text;
  probe.LineNumber = e.LineNumber;

  TCoreState& core = CoreState;
  const TKeptCalcError errorBefore;
  TEquationRecord* const lastBefore = unit.LastEquation;
  TEquationRecord* const warningBefore = core.WarningEquation;
  auto evaluated = [&](Extended& value) {
    core.CalcErrorCode = 0;
    value = EvalResidualChecked(&probe);
    return core.CalcErrorCode == 0 && std::isfinite(value) && IsShowableValue(value);
  };
  Extended a = 0;
  Extended aLessB = 0;
  bool worked = evaluated(a);
  if (worked) {
    probe.Code.resize(limitWords);
    probe.Code.insert(probe.Code.end(), {CodeConstant, OpMultiply, OpAdd, OpSubtract});
    worked = evaluated(aLessB);
  }
  errorBefore.PutBack();
  unit.LastEquation = lastBefore;
  core.WarningEquation = warningBefore;
  if (worked) {
    lower = a;
    upper = a - aLessB;
  }
  return worked;
}

// Every term with limits of the current unit over the variable, in the
// order of the equations and of each equation's chain.
template <typename Visit>
void ForEachTermOf(int32_t variableIndex, Visit visit) {
  for (TEquationRecord* e = Unit().FirstEquation; e != nullptr; e = e->Next) {
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased == 0 && t->IntegrationVariable == variableIndex) visit(*t);
    }
  }
}

// A variable of the limits found in the block of the integral's own
// equation or later: found only together with the integral, so the
// limits are not known before the integration and would move during it.
// Its index, or 0.
int32_t LimitVariableFoundWithIntegral(const TEquationRecord& e, const TLowerLimitCode& at) {
  const std::vector<int32_t>& code = e.Code;
  for (size_t w = at.Start; w + 1 < code.size() && code[w] != kIntegralOpcode; ++w) {
    if (code[w] == CodeVariable || code[w] == CodeComplexVariable) {
      const TVariableRecord* v = Unit().Variable(code[w + 1]);
      if (v != nullptr && v->UnknownPosition > 0 && v->Block >= e.Block) return code[w + 1];
    }
    if (OperandHasIndex(code[w])) ++w;
  }
  return 0;
}

// The first solve, or a later one by error 332, failed because a limit
// moves with the integral: the error says so (1223) instead of naming the
// failure it led to, whatever the guesses.
bool ExplainLimitFromItself(const TIntegralRecord& s, TEquationRecord* e, const TLowerLimitCode& at) {
  if (e == nullptr || CoreState.AbortRequested) return false;
  const int32_t v = LimitVariableFoundWithIntegral(*e, at);
  if (v == 0) return false;
  const TVariableRecord* t = Unit().Variable(s.IntegrationVariable);
  SetMessageArg(1, t != nullptr ? t->Name : "");
  SetMessageArg(2, Unit().Variable(v)->Name);
  CoreState.MessageHelpContext = 0;
  CoreState.CalcErrorCode = kMsgIntegralLimitFromItself;
  Unit().LastEquation = e;
  return true;
}

// An integration starts again from its lower limit with a step that
// follows the oscillation seen: the steps before were too long for it. The
// Integral table is written again from its first row, and INTEGRALVALUE
// reads none of the rows the first attempt left.
void StartAgain(TIntegralRecord& s) {
  ResetIntegralTerms(s.IntegrationVariable);
  ForgetOscillation(s);
  ForEachTermOf(s.IntegrationVariable, [](TIntegralTermRecord& t) { t.HalvingPhase = 0; });
  s.Restarts += 1;
  s.Retake = 0;
  s.HalvingActive = 0;
  s.RelativeStep = OscillationStepLimit(s);
  s.Position = s.LowerLimit;
  s.PreviousPosition = s.LowerLimit;
  s.LastTableRow = 0;
}

// The table-based step: the run's value of t minus the previous run's.
bool TableStepWidth(TIntegralTermRecord& term, Extended& width) {
  const ParametricTableAccess& table = ParametricTable();
  const int32_t column = term.ColumnOrdinal;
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
  if (!window.Exists() || window.SlotNumber() != slotNumber ||
      ModelState.CurrentProgramUnit != ModelState.MainProgramUnit)
    return true;
  const Extended span = slot.UpperLimit - slot.LowerLimit;
  int32_t n = 0;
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
    slot.TableStep = span / (n - 1);
  } else {
    n = rowsFor(slot.TableStep);
  }
  if (!window.Prepare(n)) return false;
  for (int32_t c = 1; c <= window.ColumnCount(); ++c) window.SetCell(c, 1, ValueOf(window.ColumnVariable(c)));
  slot.TablePrepared = 1;
  return true;
}

// Opcode 251: INTEGRAL(f, t, id) over the Parametric table, or
// INTEGRAL(f, t, id, lower, upper, step).
bool IntegralFunction(TEvaluationState& s, int32_t /*opcode*/) {
  const int32_t h = s.Height;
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
    term->CurrentIntegrand = s.Values[h - 2];
    result = IntegralStepValue(*term);
    s.Height = h - 3;
  } else {
    if (h < 7) {
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      return false;
    }
    const Extended integrand = s.Values[h - 5];
    const int32_t v = static_cast<int32_t>(std::nearbyint(s.Values[h - 4]));
    const Extended lower = s.Values[h - 2];
    const Extended upper = s.Values[h - 1];
    const Extended step = s.Values[h];
    TProgramUnitRecord& unit = Unit();
    term->Slot = FindIntegrationSlot(unit, v);
    TIntegralRecord* slot = SlotOf(unit, term->Slot);
    if (slot == nullptr) {
      CoreState.CalcErrorCode = kMsgIntegralNesting;
      return false;
    }
    if (term->StepCount == 0) {
      if (term->AutoStep == 0) {
        slot->Step = step;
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
      if (slot->OpenLower == 0) {
        slot->Position = lower;
        SetValueOf(slot->IntegrationVariable, lower);
      }
      if (term->AutoStep != 0) slot->Step = (slot->UpperLimit - slot->LowerLimit) * slot->RelativeStep;
      if (slot->TableColumnCount > 0 && slot->TablePrepared == 0 && !PrepareIntegralTable(*slot, term->Slot))
        return false;
    } else if (!ErrorSet()) {
      const bool limitsMoved =
          std::fabs(upper - slot->UpperLimit) > 1E-12L || std::fabs(lower - slot->LowerLimit) > 1E-12L;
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
        SetMessageArg(2, FormatValue(TDisplayFormat{}, ValueOf(v)));
        CoreState.CalcErrorCode = kMsgIntegrandNotFinite;
        return false;
      }
      term->CurrentIntegrand = integrand;
      result = IntegralStepValue(*term);
    } else {
      term->CurrentIntegrand = -999;
      result = term->Accumulated;
    }
  }
  s.Values[s.Height] = result;
  if (s.ComplexMode) {
    if (s.Height > kImaginaryStackSize) {
      CoreState.CalcErrorCode = kMsgStackLimit;
      return false;
    }
    s.ImaginaryHeight = s.Height;
    s.Imaginary[s.ImaginaryHeight] = 0;
  }
  return !ErrorSet();
}

// Opcode 249, member 3: INTEGRALVALUE(t, X), X read from the Integral table
// between its rows, or between the last row and the current position.
bool IntegralValueFunction(TEvaluationState& s, int32_t /*opcode*/, int32_t /*subCode*/) {
  const int32_t h = s.Height;
  Extended t = s.Values[h - 1];
  const int32_t x = static_cast<int32_t>(std::nearbyint(s.Values[h]));
  s.Height = h - 2;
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
  TProgramUnitRecord& unit = Unit();
  if (column == 0) {
    const TVariableRecord* v = unit.Variable(x);
    SetMessageArg(1, v != nullptr ? v->Name : std::to_string(x));
    CoreState.CalcErrorCode = kMsgNotInIntegralTable;
    return false;
  }
  const TIntegralRecord* slot = SlotOf(unit, window.SlotNumber());
  if (slot == nullptr || slot->LastTableRow < 1) {
    s.Values[h - 2] = window.Cell(column, 1);
    return true;
  }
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
  int32_t k = 1;
  if (slot->TableStep != 0) {
    const Extended rows = std::trunc((t - slot->LowerLimit) / slot->TableStep) + 1;
    k = rows < 1 ? 1 : rows > slot->LastTableRow ? slot->LastTableRow : static_cast<int32_t>(rows);
  }
  const Extended x0 = window.Cell(1, k);
  const Extended y0 = window.Cell(column, k);
  Extended x1 = slot->Position;
  Extended y1 = ValueOf(x);
  if (slot->LastTableRow >= k + 1) {
    x1 = window.Cell(1, k + 1);
    y1 = window.Cell(column, k + 1);
  }
  s.Values[h - 2] = x1 != x0 ? y0 + (y1 - y0) * (t - x0) / (x1 - x0) : y0;
  return true;
}

}  // namespace

const IntegralTableWindow& IntegralTable() { return MutableIntegralTable(); }
IntegralTableWindow& MutableIntegralTable() {
  return SolverState.Seams.IntegralWindow != nullptr ? *SolverState.Seams.IntegralWindow : defaultWindow;
}
void SetIntegralTableWindow(IntegralTableWindow* window) { SolverState.Seams.IntegralWindow = window; }

namespace {

// What a term holds at an accepted position: a compared step that fails
// its test is taken back to it whole, halves and all.
struct TTermAtPosition {
  TIntegralTermRecord* Term = nullptr;
  Extended Accumulated = 0;
  Extended PreviousIntegrand = 0;
  Extended PreviousPosition = 0;
  Extended StepWidth = 0;
  Extended AbsoluteArea = 0;
  int32_t StepCount = 0;
};

std::vector<TTermAtPosition> TermsAtPosition(int32_t variableIndex) {
  std::vector<TTermAtPosition> saved;
  for (TEquationRecord* e = Unit().FirstEquation; e != nullptr; e = e->Next) {
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased != 0 || t->IntegrationVariable != variableIndex) continue;
      saved.push_back(
          {t, t->Accumulated, t->PreviousIntegrand, t->PreviousPosition, t->StepWidth, t->AbsoluteArea, t->StepCount});
    }
  }
  return saved;
}

void RestoreTerms(const std::vector<TTermAtPosition>& saved) {
  for (const TTermAtPosition& at : saved) {
    TIntegralTermRecord& t = *at.Term;
    t.Accumulated = at.Accumulated;
    t.PreviousIntegrand = at.PreviousIntegrand;
    t.PreviousPosition = at.PreviousPosition;
    t.StepWidth = at.StepWidth;
    t.AbsoluteArea = at.AbsoluteArea;
    t.StepCount = at.StepCount;
  }
}

// The integral over the distance delta from a singular end of the range,
// from the integrands f1, f2, f4 and f8 at 1, 2, 4 and 8 delta from it, by
// whichever of two forms fits them better. Next to |x - c|^-p plus a
// smooth part an integrand goes as A + C r^-p: its differences
// f(r) - f(2r) shrink by 2^p as r doubles, and its integral over
// [0, delta] is delta (A + C delta^-p/(1 - p)) = delta (f1 + d p/((1 - 2^-p)(1 - p))),
// d = f1 - f2, whose factor p/(1 - 2^-p) tends to 1/ln 2 at p = 0. Next to
// ln|x - c| or a power times it the integrand goes as r^-p (a + b ln r):
// r^p f(r) is linear in ln r, so u = 2^p is the root of
// f4 u^2 - 2 f2 u + f1 = 0 (the second difference of r^p f vanishes) that
// f8 u^2 - 2 f4 u + f2 = 0 shares, and the integral over [0, delta] is
// delta (f1/(1 - p) - (u f2 - f1)/(ln 2 (1 - p)^2)). Each form measured on
// f1, f2, f4 and again one doubling further out gives two values; twice
// their difference stands as its error. A rate p of 1 or more (a pole, or
// ln(r)/r) has no integral.
struct TOpenEnd {
  Extended Area = 0;
  Extended Error = 0;
  bool Exists = true;
  Extended Exponent = 0;
};

constexpr Extended kLn2 = 0.6931471805599453094172321L;
constexpr Extended kPoleRate = 0.999L;

// A + C r^-p: false where no power of r fits (the differences change sign
// or vanish).
bool PowerPlusConstant(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8, TOpenEnd& end) {
  auto exponent = [](Extended a, Extended b, Extended c, Extended& p) {
    const Extended d1 = a - b;
    const Extended d2 = b - c;
    if (d1 == 0 || d2 == 0 || (d1 > 0) != (d2 > 0) || !std::isfinite(d1 / d2)) return false;
    p = std::log2(d1 / d2);
    return std::isfinite(p);
  };
  auto area = [&](Extended p) {
    const Extended x = p * kLn2;
    const Extended factor = std::fabs(x) < 1E-12L ? 1 / kLn2 : p / -std::expm1(-x);
    return delta * (f1 + (f1 - f2) * factor / (1 - p));
  };
  Extended p1 = 0;
  Extended p2 = 0;
  if (!exponent(f1, f2, f4, p1) || !exponent(f2, f4, f8, p2)) return false;
  end.Exponent = std::max(p1, p2);
  end.Exists = end.Exponent < kPoleRate;
  if (!end.Exists) return true;
  end.Area = area(p1);
  end.Error = 2 * std::fabs(end.Area - area(p2));
  return true;
}

// r^-p (a + b ln r): false where the quadratics have no real root.
bool PowerTimesLogarithm(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8, TOpenEnd& end) {
  // The roots of a u^2 - 2 b u + c = 0.
  auto roots = [](Extended a, Extended b, Extended c, Extended& u1, Extended& u2) {
    if (a == 0) return false;
    const Extended disc = b * b - a * c;
    if (disc < -1E-12L * b * b || !std::isfinite(disc)) return false;
    const Extended root = std::sqrt(std::max(disc, 0.0L));
    u1 = (b + root) / a;
    u2 = (b - root) / a;
    return std::isfinite(u1) && std::isfinite(u2);
  };
  Extended n1 = 0;
  Extended n2 = 0;
  Extended m1 = 0;
  Extended m2 = 0;
  if (!roots(f4, f2, f1, n1, n2) || !roots(f8, f4, f2, m1, m2)) return false;
  // The root the two share, each form's nearest.
  Extended best = std::numeric_limits<Extended>::infinity();
  Extended u = 0;
  Extended v = 0;
  for (const Extended a : {n1, n2}) {
    for (const Extended b : {m1, m2}) {
      if (!(a > 0) || !(b > 0) || std::fabs(a - b) >= best) continue;
      best = std::fabs(a - b);
      u = a;
      v = b;
    }
  }
  if (!(u > 0)) return false;
  auto area = [&](Extended root) {
    const Extended p = std::log2(root);
    return delta * (f1 / (1 - p) - (root * f2 - f1) / (kLn2 * (1 - p) * (1 - p)));
  };
  end.Exponent = std::max(std::log2(u), std::log2(v));
  end.Exists = end.Exponent < kPoleRate;
  if (!end.Exists) return true;
  end.Area = area(u);
  end.Error = 2 * std::fabs(end.Area - area(v));
  return std::isfinite(end.Area) && std::isfinite(end.Error);
}

TOpenEnd OpenEndArea(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8) {
  TOpenEnd power;
  TOpenEnd logarithm;
  const bool powerFits = PowerPlusConstant(delta, f1, f2, f4, f8, power);
  const bool logarithmFits = PowerTimesLogarithm(delta, f1, f2, f4, f8, logarithm);
  if (powerFits && logarithmFits) {
    // A pole by either measure where the other fits no better; otherwise
    // the form whose two values agree better.
    if (!power.Exists || !logarithm.Exists) return !power.Exists ? power : logarithm;
    return power.Error <= logarithm.Error ? power : logarithm;
  }
  if (powerFits) return power;
  if (logarithmFits) return logarithm;
  // Flat beside the end (a removable failure such as sin(x)/x at 0), or no
  // form fits: the integrand's size there bounds the stretch.
  const Extended size = std::max({std::fabs(f1), std::fabs(f2), std::fabs(f4)});
  return {delta * f1, 2 * delta * size, true, 0};
}

// The equation holds an integral over the slot's variable.
bool HoldsTermOf(const TEquationRecord* e, const TIntegralRecord& s) {
  for (const TIntegralTermRecord* t = e != nullptr ? e->IntegralTerms : nullptr; t != nullptr; t = t->Next) {
    if (t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable) return true;
  }
  return false;
}


// The equation is one whose failure at a position is the integrand's: it
// holds an integral over the slot's variable, or the steps solve it before
// (or with) the last equation that does, as the equation of an integrand
// named as a variable (f = ln(x) beside INTEGRAL(f, x, 0, 1)) is.
bool SolvedForOwnIntegrand(const TProgramUnitRecord& unit, const TEquationRecord* e, const TIntegralRecord& s) {
  if (e == nullptr) return false;
  if (HoldsTermOf(e, s)) return true;
  if (e->Block <= 0 || e->Block < s.FirstBlock || e->Block > s.LastBlock) return false;
  for (const TEquationRecord* q = unit.FirstEquation; q != nullptr; q = q->Next) {
    if (q->Block >= e->Block && HoldsTermOf(q, s)) return true;
  }
  return false;
}

// The last solve failed in an equation of the slot's integrand, at the
// position solved (SolvedForOwnIntegrand). A failure inside a FUNCTION or
// PROCEDURE names the routine's statement; it is the integrand's when such
// an equation, evaluated again where the solve stopped, fails by its
// arithmetic too. The error stays as it was.
bool FailedInOwnIntegral(const TIntegralRecord& s) {
  TProgramUnitRecord& unit = Unit();
  TEquationRecord* const failed = unit.LastEquation;
  if (SolvedForOwnIntegrand(unit, failed, s)) return true;
  for (const TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
    if (e == failed) return false;  // an equation of the unit apart from the integrand
  }
  TCoreState& core = CoreState;
  const TKeptCalcError errorBefore;
  TEquationRecord* const warning = core.WarningEquation;
  bool own = false;
  for (TEquationRecord* e = unit.FirstEquation; e != nullptr && !own; e = e->Next) {
    if (!SolvedForOwnIntegrand(unit, e, s)) continue;
    core.CalcErrorCode = 0;
    EvalResidualChecked(e);
    own = IntegrandArithmeticFailure(core.CalcErrorCode);
  }
  errorBefore.PutBack();
  core.WarningEquation = warning;
  unit.LastEquation = failed;
  return own;
}

// The values of the unit's variables, in the order of their indices.
std::vector<Extended> UnitValues(const TProgramUnitRecord& unit) {
  std::vector<Extended> values;
  for (int32_t i = 1; i <= unit.VariableCount; ++i) {
    const TVariableRecord* v = unit.Variable(i);
    values.push_back(v != nullptr ? v->Value : BlankValue);
  }
  return values;
}

// A solve at the lower limit that ended singular or diverged where the
// integral pins a value to 0 that the integrand divides by (F = 2/v beside
// v = INTEGRAL((F - 1)/3, t, 0, 1)): the iteration drives v toward 0 and
// F beyond any bound, and whether a step lands on 0 itself (a division by
// zero) or the block is judged singular or run off first is a matter of
// rounding, so that the same equations multiplied by a constant or with
// their quantities scaled were refused under another number. The point
// they approached is the one to judge: each value the solve drove more
// than 15 orders of magnitude toward 0 from where it started is taken as
// 0, and the integrand's equations are evaluated there. Their arithmetic
// failure (the statement of a routine where it fails inside one) becomes
// the solve's; the values stay as the solve left them. False, the error
// unchanged, where they hold there.
bool ApproachedArithmeticFailure(const TIntegralRecord& s, const std::vector<Extended>& started) {
  TCoreState& core = CoreState;
  if (core.AbortRequested || (core.CalcErrorCode != kMsgSingular && core.CalcErrorCode != kMsgDiverged)) return false;
  TProgramUnitRecord& unit = Unit();
  const std::vector<Extended> reached = UnitValues(unit);
  bool snapped = false;
  for (int32_t i = 1; i <= unit.VariableCount && size_t(i) <= started.size(); ++i) {
    TVariableRecord* v = unit.Variable(i);
    const Extended from = started[size_t(i - 1)];
    const Extended x = reached[size_t(i - 1)];
    if (v == nullptr || i == s.IntegrationVariable || IsBlank(from) || IsBlank(x) || x == 0 ||
        !(std::fabs(x) <= 1E-15L * std::fabs(from)))
      continue;
    v->Value = 0;
    snapped = true;
  }
  const TKeptCalcError errorBefore;
  TEquationRecord* const failed = unit.LastEquation;
  TEquationRecord* const warning = core.WarningEquation;
  bool found = false;
  for (TEquationRecord* e = unit.FirstEquation; e != nullptr && snapped && !found; e = e->Next) {
    if (!SolvedForOwnIntegrand(unit, e, s)) continue;
    core.CalcErrorCode = 0;
    core.MessageHelpContext = 0;
    unit.LastEquation = e;
    EvalResidualChecked(e);
    found = IntegrandArithmeticFailure(core.CalcErrorCode) && core.CalcErrorCode != kMsgSingular;
  }
  for (int32_t i = 1; i <= unit.VariableCount; ++i) {
    if (TVariableRecord* v = unit.Variable(i)) v->Value = reached[size_t(i - 1)];
  }
  core.WarningEquation = warning;
  if (found) return true;
  errorBefore.PutBack();
  unit.LastEquation = failed;
  return false;
}

// The integrands the sums take at a position are those of the values the
// solve ended with. The evaluator stores a term's integrand at every
// evaluation of its equation, and the judgement of a converged block
// evaluates its rows at points beside the root (a difference step, a
// Jacobian taken again there) after the last evaluation at the root: a
// derivative named as a variable of the block would be summed at its
// perturbed value, which is 1E-5 beside it where the derivative is that
// small, so a decay stalled where the difference step outweighed it. Each
// equation holding such a term is evaluated once more at the solved
// values, which also leaves its residual the one of the root.
template <typename Holds>
bool TakeIntegrandsAtSolvedValues(TProgramUnitRecord& unit, Holds holds) {
  for (TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
    bool held = false;
    for (const TIntegralTermRecord* t = e->IntegralTerms; t != nullptr && !held; t = t->Next) held = holds(*t);
    if (!held) continue;
    EvalResidualChecked(e);
    if (ErrorSet()) return false;
  }
  return true;
}


}  // namespace

Extended IntegralStepValue(TIntegralTermRecord& term) {
  term.EvaluationCount += 1;
  if (term.TableBased == 0) {
    if (term.StepCount == 0) {
      term.StepWidth = 0;
      term.PreviousPosition = 0;
      return term.Accumulated;
    }
    term.StepWidth = ValueOf(term.IntegrationVariable) - term.PreviousPosition;
    return term.Accumulated + (term.PreviousIntegrand + term.CurrentIntegrand) * term.StepWidth / 2;
  }
  if (SolverState.CurrentRun <= 0) {
    CoreState.CalcErrorCode = kMsgTableIntegralOutsideTable;
    return -999;
  }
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

void AdvanceIntegral(TIntegralTermRecord& term) {
  term.StepCount += 1;
  if (term.TableBased == 0) term.PreviousPosition = ValueOf(term.IntegrationVariable);
  const Extended a = (term.PreviousIntegrand + term.CurrentIntegrand) * term.StepWidth / 2;
  term.Accumulated += a;
  term.AbsoluteArea += std::fabs(a);
  term.PreviousIntegrand = term.CurrentIntegrand;
  term.EvaluationCount = 0;
}

void AdvanceIntegralsOf(int32_t variableIndex) {
  ForEachTermOf(variableIndex, [](TIntegralTermRecord& t) { AdvanceIntegral(t); });
}

void ResetIntegralTerms(int32_t variableIndex) {
  ForEachTermOf(variableIndex, [](TIntegralTermRecord& t) {
    t.Accumulated = 0;
    t.PreviousIntegrand = 0;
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

void MergeIntegralBlockRanges() {
  TProgramUnitRecord& unit = Unit();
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
  const TIntegralRecord* slot = SlotOf(Unit(), k);
  if (slot == nullptr || slot->TablePrepared == 0) return;
  TIntegralRecord& s = Unit().IntegralSlots[size_t(k)];
  window.RestoreGrid();
  const int32_t columns = window.ColumnCount();
  std::vector<Extended>& last = SolverState.LastRecorded;
  if (s.Position == s.LowerLimit) {
    last.assign(size_t(columns) + 1, 0);
    for (int32_t c = 1; c <= columns; ++c) {
      const Extended v = ValueOf(window.ColumnVariable(c));
      window.SetCell(c, 1, v);
      last[size_t(c)] = v;
    }
    return;
  }
  if (s.TableStep == 0 || int32_t(last.size()) != columns + 1) return;
  auto rowOf = [&](Extended position) {
    return static_cast<int32_t>(std::trunc(std::fabs(position - s.LowerLimit) / s.TableStep + 1E-5L)) + 1;
  };
  int32_t rowNow = rowOf(s.Position);
  const int32_t rowLast = rowOf(last[1]);
  if (std::fabs(s.UpperLimit - last[1]) < s.TableStep / 10 && rowLast == rowNow) rowNow += 1;
  if (rowNow == rowLast) {
    for (int32_t c = 1; c <= columns; ++c) last[size_t(c)] = ValueOf(window.ColumnVariable(c));
    return;
  }
  for (int32_t r = rowLast + 1; r <= rowNow; ++r) {
    s.LastTableRow = r;
    const Extended tRow = (r - 1) * s.TableStep + s.LowerLimit;
    const Extended lastT = last[1];
    for (int32_t c = 1; c <= columns; ++c) {
      const Extended v = ValueOf(window.ColumnVariable(c));
      const Extended p = last[size_t(c)];
      const Extended cell = s.Position - lastT > 0 ? p + (v - p) * (tRow - lastT) / (s.Position - lastT) : v;
      window.SetCell(c, r, cell);
      last[size_t(c)] = cell;
    }
  }
}

void StepIntegral(int32_t k, const TSolveOptions& options, TSolveSummary& summary) {
  TProgramUnitRecord& unit = Unit();
  TIntegralRecord* sp = SlotOf(unit, k);
  if (sp == nullptr) return;
  TIntegralRecord& s = *sp;
  ResetIntegralTerms(s.IntegrationVariable);
  // Every integration starts from the same step: the step an integration
  // before it ended with (another run of a table, another point of a
  // minimisation) would give the same integral another value.
  if (s.AutoStep != 0) {
    bool controlled = false;
    ForEachTermOf(s.IntegrationVariable, [&](const TIntegralTermRecord& t) { controlled |= t.AutoStep != 0; });
    const TIntegrationSettings& g = ModelState.IntegrationSettings;
    s.RelativeStep = !controlled && g.StepFraction > 0 ? g.StepFraction : g.MinStepsReciprocal / 2;
  }
  s.Position = s.LowerLimit;
  // The first solve evaluates the terms at their first position, which
  // fixes the limits and the step. Until then the variable holds its guess
  // (or where an enclosing integration left it), which may lie outside the
  // range, where the integrand need not exist (1/(1 - x) at the default
  // guess 1). So the blocks before the integral's own are solved first and,
  // when the lower limit does not depend on the integral, the variable
  // starts at that limit: the integrand is evaluated only inside its range.
  // A failed solve ends the stepping at once: solving again would evaluate
  // other statements and the error would name the last of them instead of
  // the one that failed.
  int32_t firstOfSolve = SolverState.FirstBlockToSolve;
  TEquationRecord* limitEquation = nullptr;
  TLowerLimitCode limitCode;
  for (TEquationRecord* e = unit.FirstEquation; e != nullptr && limitEquation == nullptr; e = e->Next) {
    for (const TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable &&
          FindLowerLimitCode(*e, *t, limitCode)) {
        limitEquation = e;
        break;
      }
    }
  }
  bool lowerKnown = false;
  Extended upperBeforeStart = 0;
  if (limitEquation != nullptr) {
    if (s.FirstBlock > std::max(firstOfSolve, 1)) {
      SolveBlockRange(firstOfSolve, s.FirstBlock - 1, options, summary);
      if (ErrorSet() || CoreState.AbortRequested) return;
      firstOfSolve = s.FirstBlock;
    }
    Extended lower = 0;
    if (LimitsBeforeStart(*limitEquation, limitCode, s, lower, upperBeforeStart)) {
      lowerKnown = true;
      s.LowerLimit = lower;
      s.Position = lower;
      SetValueOf(s.IntegrationVariable, lower);
    }
  }
  const Extended startValue = ValueOf(s.IntegrationVariable);
  s.OpenLower = 0;
  const std::vector<Extended> started = UnitValues(unit);
  SolveBlockRange(firstOfSolve, s.LastBlock, options, summary);
  if (ErrorSet() && lowerKnown) ApproachedArithmeticFailure(s, started);
  // What failed at the lower limit, told as it was when the integration
  // cannot start beside it either.
  struct {
    int32_t code = 0;
    int32_t help = 0;
    decltype(CoreState.MessageArgs) args{};
    TEquationRecord* equation = nullptr;
  } atLimit;
  if (ErrorSet()) {
    // The integrand fails at the lower limit itself: singular there. The
    // integration starts beside it (an open first step), inside the range.
    if (lowerKnown && upperBeforeStart != s.LowerLimit && IntegrandArithmeticFailure(CoreState.CalcErrorCode) &&
        FailedInOwnIntegral(s) && !CoreState.AbortRequested) {
      atLimit = {CoreState.CalcErrorCode, CoreState.MessageHelpContext, CoreState.MessageArgs, unit.LastEquation};
      CoreState.CalcErrorCode = 0;
      s.OpenLower = 1;
    } else {
      if (!lowerKnown && !ExplainLimitFromItself(s, limitEquation, limitCode)) ExplainFailedStart(s, startValue);
      return;
    }
  }
  const TIntegrationSettings& g = ModelState.IntegrationSettings;
  s.HalfPeriod = 0;
  s.Restarts = 0;
  ForgetOscillation(s);
  // The equations solved at a position of t: a nested integral first, from
  // its own lower limit.
  auto solveAt = [&](Extended t) {
    s.Position = t;
    SetValueOf(s.IntegrationVariable, t);
    const TIntegralRecord* inner = SlotOf(unit, k + 1);
    if (inner != nullptr && inner->FirstBlock <= s.LastBlock) StepIntegral(k + 1, options, summary);
    if (!ErrorSet()) SolveBlockRange(SolverState.FirstBlockToSolve, s.LastBlock, options, summary);
    if (!ErrorSet()) {
      TakeIntegrandsAtSolvedValues(unit, [&](const TIntegralTermRecord& t) {
        return t.TableBased == 0 && t.IntegrationVariable == s.IntegrationVariable;
      });
    }
    return !ErrorSet();
  };
  auto explainFailure = [&] {
    ExplainFailedStep(s);
    if (CoreState.CalcErrorCode == kMsgIntegralLimits && !lowerKnown)
      ExplainLimitFromItself(s, limitEquation, limitCode);
  };
  // The first position, the lower limit: its integrands start the sums.
  auto startAtLowerLimit = [&] {
    CheckAbortRequested();
    if (CoreState.AbortRequested) return false;
    if (!solveAt(s.Position)) {
      // The integral has not gone on from its limit: the integrand's own
      // failure there is told as the statement met it, as where the first
      // solve failed at the limit and beside it.
      ApproachedArithmeticFailure(s, started);
      if (!IntegrandArithmeticFailure(CoreState.CalcErrorCode) || !FailedInOwnIntegral(s)) explainFailure();
      return false;
    }
    StoreIntegralTableRows(k);
    AdvanceIntegralsOf(s.IntegrationVariable);
    s.PreviousPosition = s.Position;
    return true;
  };
  // The integrands at positions beside a limit, each term's in turn.
  auto integrandsAt = [&](Extended t, std::vector<Extended>& f) {
    f.clear();
    if (!solveAt(t)) return false;
    ForEachTermOf(s.IntegrationVariable, [&](const TIntegralTermRecord& term) { f.push_back(term.CurrentIntegrand); });
    return true;
  };
  // The stretch next to a singular limit is closed by the power of the
  // singularity, measured at 1, 2, 4 and 8 of the shortest step from it
  // (never at the limit itself).
  std::vector<Extended> f1, f2, f4, f8;
  auto openEnd = [&](Extended end, Extended inward, Extended delta) {
    if (!integrandsAt(end + 8 * inward * delta, f8) || !integrandsAt(end + 4 * inward * delta, f4) ||
        !integrandsAt(end + 2 * inward * delta, f2) || !integrandsAt(end + inward * delta, f1))
      return false;
    size_t i = 0;
    TEquationRecord* pole = nullptr;
    std::vector<TOpenEnd> areas;
    for (TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
      for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
        if (t->TableBased != 0 || t->IntegrationVariable != s.IntegrationVariable) continue;
        areas.push_back(OpenEndArea(delta, f1[i], f2[i], f4[i], f8[i]));
        if (!areas.back().Exists && pole == nullptr) pole = e;
        ++i;
      }
    }
    if (pole != nullptr) {
      ReportPoleAtLimit(s, pole, end);
      return false;
    }
    i = 0;
    // Added as the stretch is passed: from the lower limit it counts
    // forward, to the upper limit too (the direction of the range).
    const Extended sign = SignReal(s.UpperLimit - s.LowerLimit);
    ForEachTermOf(s.IntegrationVariable, [&](TIntegralTermRecord& t) {
      t.Accumulated += sign * areas[i].Area;
      t.AbsoluteArea += std::fabs(areas[i].Area);
      t.OpenArea += std::fabs(areas[i].Area);
      KeepOpenEndError(t, areas[i].Error, end);
      if (areas[i].Exponent > 0)
        t.OpenEndFactor = std::max(t.OpenEndFactor, 1 / (std::exp2(1 - areas[i].Exponent) - 1));
      ++i;
    });
    return true;
  };
  if (s.OpenLower != 0) {
    // The limits come with the first evaluation: a solve just beside the
    // lower limit, toward the upper one, never outside the range. Where the
    // equations fail there too the limit is no singular point of the
    // integrand: its own failure is told, at the limit.
    const Extended low = s.LowerLimit;
    const Extended nudge =
        std::min(1E-9L * std::max(std::fabs(low), 1.0L), std::fabs(upperBeforeStart - low) / 4096);
    if (!solveAt(low + SignReal(upperBeforeStart - low) * nudge)) {
      ApproachedArithmeticFailure(s, started);
      if (atLimit.code == kMsgSingular && CoreState.CalcErrorCode == kMsgSingular && FailedInOwnIntegral(s)) {
        // Singular wherever it starts: the set of equations, not the
        // integrand, has no solution position by position.
        const TVariableRecord* t = unit.Variable(s.IntegrationVariable);
        SetMessageArg(1, t != nullptr ? t->Name : "");
        SetMessageArg(2, FormatValue(TDisplayFormat{}, low));
        CoreState.MessageHelpContext = 0;
        CoreState.CalcErrorCode = kMsgIntegralStartSingular;
        unit.LastEquation = atLimit.equation;
        s.Position = low;
        SetValueOf(s.IntegrationVariable, low);
        return;
      }
      if (IntegrandArithmeticFailure(CoreState.CalcErrorCode) && FailedInOwnIntegral(s)) {
        // Told as the statement met it, whichever statement holds the
        // failing division: the integral never went on from its limit, and
        // a failure written inside the INTEGRAL is no other than one named
        // as a variable of its own.
        CoreState.CalcErrorCode = atLimit.code;
        CoreState.MessageHelpContext = atLimit.help;
        CoreState.MessageArgs = atLimit.args;
        unit.LastEquation = atLimit.equation;
        s.Position = low;
        SetValueOf(s.IntegrationVariable, low);
        return;
      }
      explainFailure();
      return;
    }
    const Extended span = s.UpperLimit - low;
    const Extended delta = 2 * std::fabs(span) * ModelState.IntegrationSettings.MaxStepsReciprocal / 1024;
    if (span == 0 || low + SignReal(span) * delta == low) {
      explainFailure();
      return;
    }
    ResetIntegralTerms(s.IntegrationVariable);
    if (!openEnd(low, SignReal(span), delta)) {
      if (!ErrorSet()) explainFailure();
      return;
    }
    // Row 1 of the Integral table holds the values beside the limit.
    const Extended beside = s.Position;
    s.Position = s.LowerLimit;
    StoreIntegralTableRows(k);
    s.Position = beside;
    // The first position: the open stretch's area is added to what the
    // first advance leaves (nothing: its width is 0).
    std::vector<Extended> areas;
    ForEachTermOf(s.IntegrationVariable, [&](TIntegralTermRecord& t) {
      areas.push_back(t.Accumulated);
      t.StepCount = 0;
      t.Accumulated = 0;
    });
    AdvanceIntegralsOf(s.IntegrationVariable);
    size_t i = 0;
    ForEachTermOf(s.IntegrationVariable, [&](TIntegralTermRecord& t) { t.Accumulated += areas[i++]; });
    s.PreviousPosition = s.Position;
  } else if (!startAtLowerLimit()) {
    return;
  }

  const Extended span = s.UpperLimit - s.LowerLimit;
  const Extended direction = SignReal(span);
  bool controlled = false;
  ForEachTermOf(s.IntegrationVariable, [&](const TIntegralTermRecord& t) { controlled |= t.AutoStep != 0; });
  controlled = controlled && s.AutoStep != 0;
  const bool richardson = g.UseRichardson != 0 && !controlled;
  // The compared step h is taken whole and again as two halves, and the
  // halves are what is accepted: they lie within 1/2,000 and 1/50 of the
  // range (the maximum and minimum numbers of steps).
  // An oscillation keeps to that smallest step (its many sign changes would
  // otherwise ask for many times the maximum number of steps), and its
  // error is judged at the end; a fast decay, a narrow peak or a
  // singularity is a short stretch, where the step may shrink 1,024 times
  // further so the tolerance is met there.
  const Extended nominal = 2 * std::fabs(span) * g.MaxStepsReciprocal;
  const Extended largest = std::max(2 * std::fabs(span) * g.MinStepsReciprocal, nominal);
  auto smallestStep = [&] { return s.HalfPeriod > 0 ? nominal : nominal / 1024; };
  auto allowed = [&](Extended h) {
    const Extended oscillation = 2 * OscillationStepLimit(s) * std::fabs(span);
    return std::clamp(std::fabs(h), smallestStep(), std::max(std::min(largest, oscillation), nominal));
  };
  Extended h = s.AutoStep != 0 ? std::fabs(span * s.RelativeStep) : std::fabs(s.Step);
  if (controlled) h = allowed(h);
  // The whole range sampled first where the integrands stand alone: the
  // stretches a step would be fooled on keep to the smallest ordinary step,
  // and no step is measured below its share of the mean of |integrand|.
  // A named integrand's own blocks are solved at each sample; with a
  // nested integral inside the range they are not of t alone.
  TSolveSummary inputsSummary;
  auto inputs = [&](int32_t lastBlock) {
    const TIntegralRecord* inner = SlotOf(unit, k + 1);
    if (inner != nullptr && inner->FirstBlock <= s.LastBlock) return false;
    SolveBlockRange(s.FirstBlock, lastBlock, options, inputsSummary);
    return !ErrorSet();
  };
  const TIntegrandScan scan = controlled && !richardson ? ScanIntegrands(s, inputs) : TIntegrandScan{};
  if (ErrorSet()) return;
  // What a step's comparison is measured against: the larger of the
  // halves' own |area|, the step's share of the integral of |integrand| so
  // far (where an integrand has decayed to nothing, its steps need hold no
  // digits of their own), and its share of that over the whole range.
  auto stepScale = [&](size_t i, const TTermAtPosition& at, Extended travelled, Extended step) {
    const TIntegralTermRecord& t = *at.Term;
    const Extended soFar = travelled > 0 ? (at.AbsoluteArea - t.OpenArea) * std::fabs(step) / travelled : 0;
    const Extended whole = scan.Done && i < scan.MeanAbsolute.size() ? scan.MeanAbsolute[i] * std::fabs(step) : 0;
    return std::max({t.AbsoluteArea - at.AbsoluteArea, soFar, whole});
  };
  int32_t nudges = 0;
  std::vector<Extended> fullAreas;
  // The first half of a step taken back is the whole of the next, from the
  // same start with the same sums: its areas are kept, not solved again.
  std::vector<Extended> firstHalves;
  bool firstHalfKept = false;
  Extended keptFrom = 0;
  Extended keptStep = 0;
  // Where the integrand is singular at the upper limit the steps end just
  // short of it, and the last stretch is closed by the power of the
  // singularity.
  Extended end = s.UpperLimit;
  const Extended openDelta = 2 * std::fabs(span) * g.MaxStepsReciprocal / 1024;
  // A singular point inside the range that a position fell on: the steps
  // end beside it, and go on beside it on its other side, each stretch to
  // it closed by the power of the singularity.
  bool splitPending = false;
  Extended singularAt = 0;
  Extended splitDelta = openDelta;
  // A singular point inside the range that no position falls on is looked
  // for where the smallest step cannot meet the tolerance and the integrand
  // grows along the step; a stretch searched in vain is not searched again,
  // and an integration searches a few times at most.
  Extended searchedTo = s.LowerLimit;
  int32_t searches = 0;
  std::vector<Extended> midIntegrands;
  std::vector<Extended> probeIntegrands;
  // The sum of |integrand| of the slot's terms at t; an arithmetic failure
  // there (the point itself) counts as infinite.
  auto magnitudeAt = [&](Extended t, Extended& m) {
    if (!solveAt(t)) {
      if (!IntegrandArithmeticFailure(CoreState.CalcErrorCode) || !FailedInOwnIntegral(s) || CoreState.AbortRequested)
        return false;
      CoreState.CalcErrorCode = 0;
      m = std::numeric_limits<Extended>::infinity();
      return true;
    }
    m = 0;
    ForEachTermOf(s.IntegrationVariable,
                  [&](const TIntegralTermRecord& term) { m += std::fabs(term.CurrentIntegrand); });
    return true;
  };
  // Where |integrand| is largest between a and b, by golden sections down
  // to the resolution of the position: a singular point there, when the
  // integrand grows toward it as a power of the distance on one side at
  // least (a smooth peak, a kink or a jump is no singular point). False
  // with an error set when the integrand failed otherwise.
  auto locateSingularPoint = [&](Extended a, Extended b, Extended& at, bool& found) {
    found = false;
    const Extended from = a;
    if (a > b) std::swap(a, b);  // a range stepped downward
    constexpr Extended kGolden = 0.6180339887498948482L;
    Extended x1 = b - kGolden * (b - a);
    Extended x2 = a + kGolden * (b - a);
    Extended m1 = 0;
    Extended m2 = 0;
    if (!magnitudeAt(x1, m1) || !magnitudeAt(x2, m2)) return false;
    for (int32_t i = 0; i < 200 && std::isfinite(m1) && std::isfinite(m2); ++i) {
      if (m1 >= m2) {
        b = x2;
        x2 = x1;
        m2 = m1;
        x1 = b - kGolden * (b - a);
        if (!(x1 > a && x1 < x2)) break;
        if (!magnitudeAt(x1, m1)) return false;
      } else {
        a = x1;
        x1 = x2;
        m1 = m2;
        x2 = a + kGolden * (b - a);
        if (!(x2 > x1 && x2 < b)) break;
        if (!magnitudeAt(x2, m2)) return false;
      }
    }
    at = m1 >= m2 ? x1 : x2;
    const Extended delta = std::min(openDelta, std::min(std::fabs(at - from), std::fabs(s.UpperLimit - at)) / 8);
    if (!(delta > openDelta / 1024)) return true;
    // The growth toward the point over 4, 2 and 1 delta from it, each side.
    for (const Extended side : {-1.0L, 1.0L}) {
      Extended f4 = 0;
      Extended f2 = 0;
      Extended f1 = 0;
      if (!magnitudeAt(at + side * 4 * delta, f4) || !magnitudeAt(at + side * 2 * delta, f2) ||
          !magnitudeAt(at + side * delta, f1))
        return false;
      if (!std::isfinite(f1) || !(f4 > 0)) continue;
      const Extended p1 = std::log2(f1 / f2);
      const Extended p2 = std::log2(f2 / f4);
      if (p1 > 0.05L && p2 > 0.05L && std::fabs(p1 - p2) < 0.1L * std::max(p1, p2)) found = true;
    }
    if (found) splitDelta = delta;
    return true;
  };
  while (span != 0 && h != 0 && !ErrorSet()) {
    if (s.PreviousPosition == end) {
      if (!splitPending) break;
      splitPending = false;
      end = s.UpperLimit;
      if (!openEnd(singularAt, -direction, splitDelta) || !openEnd(singularAt, direction, splitDelta)) {
        if (!ErrorSet()) explainFailure();
        return;
      }
      // The last solve was beside the point, on the far side: the terms go
      // on from there.
      const Extended beside = singularAt + direction * splitDelta;
      ForEachTermOf(s.IntegrationVariable, [&](TIntegralTermRecord& t) {
        t.PreviousPosition = beside;
        t.PreviousIntegrand = t.CurrentIntegrand;
      });
      s.PreviousPosition = beside;
      h = allowed(openDelta);
      continue;
    }
    CheckAbortRequested();
    if (CoreState.AbortRequested) break;
    const Extended from = s.PreviousPosition;
    const Extended remaining = end - from;
    const Extended stretchLimit =
        controlled ? FineStretchStepLimit(scan, from, direction, nominal, std::fabs(remaining) + h) : h;
    const Extended hz = std::min(h, stretchLimit);
    const Extended step = 1.01L * hz >= std::fabs(remaining) ? remaining : direction * hz;
    s.Step = step;
    if (from + step / 2 == from || from + step == from) {
      // A step below the resolution of the position would never get on.
      const TVariableRecord* t = unit.Variable(s.IntegrationVariable);
      SetMessageArg(1, t != nullptr ? t->Name : "");
      SetMessageArg(2, FormatValue(TDisplayFormat{}, from));
      CoreState.CalcErrorCode = kMsgIntegralStepTooSmall;
      break;
    }
    if (!controlled && !richardson) {
      if (!solveAt(from + step)) {
        if (s.Position == s.UpperLimit && end == s.UpperLimit && IntegrandArithmeticFailure(CoreState.CalcErrorCode) &&
            FailedInOwnIntegral(s) && !CoreState.AbortRequested && from != s.UpperLimit - direction * openDelta) {
          CoreState.CalcErrorCode = 0;
          end = s.UpperLimit - direction * openDelta;
          continue;
        }
        explainFailure();
        break;
      }
      StoreIntegralTableRows(k);
      AdvanceIntegralsOf(s.IntegrationVariable);
      s.PreviousPosition = s.Position;
      continue;
    }
    // Every step is compared, from the first: the whole step, then its two
    // halves from the same start. A step that fails the comparison is taken
    // back whole, so no accepted step was ever left unmeasured.
    const std::vector<TTermAtPosition> saved = TermsAtPosition(s.IntegrationVariable);
    bool solved = true;
    if (firstHalfKept && keptFrom == from && keptStep == step && firstHalves.size() == saved.size()) {
      fullAreas = firstHalves;
    } else {
      fullAreas.clear();
      solved = solveAt(from + step);
      for (const TTermAtPosition& at : saved) {
        const TIntegralTermRecord& t = *at.Term;
        fullAreas.push_back((t.PreviousIntegrand + t.CurrentIntegrand) * t.StepWidth / 2);
      }
    }
    firstHalfKept = false;
    if (solved) solved = solveAt(from + step / 2);
    if (solved) {
      midIntegrands.clear();
      ForEachTermOf(s.IntegrationVariable,
                    [&](const TIntegralTermRecord& t) { midIntegrands.push_back(t.CurrentIntegrand); });
      AdvanceIntegralsOf(s.IntegrationVariable);
      firstHalves.clear();
      for (const TTermAtPosition& at : saved) firstHalves.push_back(at.Term->Accumulated - at.Accumulated);
      // On an oscillation at the smallest step, a sample off the halves'
      // grid (a golden section of the step) tells whether they follow it.
      probeIntegrands.clear();
      if (controlled && s.HalfPeriod > 0 && std::fabs(step) <= 1.011L * smallestStep()) {
        solved = solveAt(from + kProbeFraction * step);
        ForEachTermOf(s.IntegrationVariable,
                      [&](const TIntegralTermRecord& t) { probeIntegrands.push_back(t.CurrentIntegrand); });
      }
      if (solved) solved = solveAt(from + step);
    }
    if (!solved) {
      // A singular point of the integrand the step landed on inside the
      // range: the steps end beside it and go on beside it.
      const Extended at = s.Position;
      if (IntegrandArithmeticFailure(CoreState.CalcErrorCode) && at != s.UpperLimit && end == s.UpperLimit &&
          FailedInOwnIntegral(s) && !CoreState.AbortRequested && (at - from) * direction > 8 * openDelta &&
          (s.UpperLimit - at) * direction > 8 * openDelta) {
        CoreState.CalcErrorCode = 0;
        RestoreTerms(saved);
        splitPending = true;
        singularAt = at;
        splitDelta = openDelta;
        end = at - direction * openDelta;
        continue;
      }
      // Any other failure there: a step of another length steps over it.
      if (IntegrandArithmeticFailure(CoreState.CalcErrorCode) && s.Position != s.UpperLimit && nudges < 3 &&
          !CoreState.AbortRequested) {
        CoreState.CalcErrorCode = 0;
        RestoreTerms(saved);
        nudges += 1;
        h = std::fabs(step) * 2 / 3;
        continue;
      }
      // Singular at the upper limit itself: the steps end short of it.
      if (IntegrandArithmeticFailure(CoreState.CalcErrorCode) && s.Position == s.UpperLimit && end == s.UpperLimit &&
          FailedInOwnIntegral(s) && !CoreState.AbortRequested) {
        CoreState.CalcErrorCode = 0;
        RestoreTerms(saved);
        end = s.UpperLimit - direction * openDelta;
        if (from * direction >= end * direction) {
          explainFailure();
          break;
        }
        continue;
      }
      explainFailure();
      break;
    }
    AdvanceIntegralsOf(s.IntegrationVariable);
    if (probeIntegrands.size() == saved.size()) {
      // The parabola through the step's three samples at the probe: weights
      // 2(x - 1/2)(x - 1), -4x(x - 1) and 2x(x - 1/2) at x = the fraction.
      constexpr Extended x = kProbeFraction;
      for (size_t i = 0; i < saved.size(); ++i) {
        TIntegralTermRecord& t = *saved[i].Term;
        const Extended f0 = saved[i].PreviousIntegrand;
        const Extended f1 = midIntegrands[i];
        const Extended f2 = t.CurrentIntegrand;
        const Extended parabola = 2 * (x - 0.5L) * (x - 1) * f0 - 4 * x * (x - 1) * f1 + 2 * x * (x - 0.5L) * f2;
        t.ProbeMiss += std::fabs(probeIntegrands[i] - parabola) * std::fabs(step);
        t.ProbeScale += std::max({std::fabs(f0), std::fabs(f1), std::fabs(f2)}) * std::fabs(step);
      }
    }
    // Each term's halves against its whole step, measured against the
    // step's share of the integral of |integrand|: the larger of the
    // halves' own and the mean so far over the step's length (where an
    // integrand has decayed to nothing, its steps need hold no digits of
    // their own).
    const Extended travelled = std::fabs(from - s.LowerLimit);
    Extended worst = 0;
    for (size_t i = 0; i < saved.size(); ++i) {
      const TIntegralTermRecord& t = *saved[i].Term;
      const Extended halves = t.Accumulated - saved[i].Accumulated;
      const Extended scale = stepScale(i, saved[i], travelled, step);
      const Extended d = std::fabs(halves - fullAreas[i]);
      const Extended e = d == 0 ? 0 : scale > 0 ? d / scale : 1;
      worst = std::max(worst, e);
    }
    // The last step to the end may be up to 1 % longer than h: at the
    // smallest h it is the smallest step still, never taken back (half of
    // it would be below the smallest, and the same step would come again).
    if (controlled && worst > g.ReduceThreshold && std::fabs(step) > 1.011L * smallestStep()) {
      for (size_t i = 0; i < saved.size(); ++i) {
        TIntegralTermRecord& t = *saved[i].Term;
        KeepRejectedComparison(t, t.Accumulated - saved[i].Accumulated - fullAreas[i]);
      }
      RestoreTerms(saved);
      h = std::max(std::fabs(step) / 2, smallestStep());
      firstHalfKept = true;
      keptFrom = from;
      keptStep = step / 2;
      continue;
    }
    // The smallest step cannot meet the tolerance where the integrand grows
    // along it: a singular point ahead, which no position may fall on. The
    // steps end beside it and go on beside it, each stretch to it closed by
    // the power of the singularity.
    if (controlled && worst > g.ReduceThreshold && !richardson && end == s.UpperLimit && s.HalfPeriod == 0 &&
        searches < kMostSingularSearches && (from + step - searchedTo) * direction > 0) {
      bool grows = false;
      for (size_t i = 0; i < saved.size(); ++i) {
        const Extended before = std::fabs(saved[i].PreviousIntegrand);
        grows = grows || std::max(std::fabs(midIntegrands[i]), std::fabs(saved[i].Term->CurrentIntegrand)) > before;
      }
      if (grows) {
        searches += 1;
        const Extended window = from + direction * std::min(16 * std::fabs(step), std::fabs(end - from));
        std::vector<std::pair<Extended, Extended>> at;
        for (const TTermAtPosition& t : saved) at.emplace_back(t.Term->StepWidth, t.Term->CurrentIntegrand);
        Extended point = 0;
        bool found = false;
        if (!locateSingularPoint(from, window, point, found)) {
          explainFailure();
          break;
        }
        if (found) {
          RestoreTerms(saved);
          splitPending = true;
          singularAt = point;
          end = point - direction * splitDelta;
          h = allowed(h);
          continue;
        }
        searchedTo = window;
        // Back to the end of the step: the equations hold its values again.
        if (!solveAt(from + step)) {
          explainFailure();
          break;
        }
        for (size_t i = 0; i < saved.size(); ++i) {
          saved[i].Term->StepWidth = at[i].first;
          saved[i].Term->CurrentIntegrand = at[i].second;
        }
      }
    }
    for (size_t i = 0; i < saved.size(); ++i) {
      TIntegralTermRecord& t = *saved[i].Term;
      const Extended halves = t.Accumulated - saved[i].Accumulated;
      t.HalfStepsArea = halves;
      t.FullStepArea = fullAreas[i];
      t.ErrorEstimate = halves - fullAreas[i];
      if (richardson) {
        // Trapezoids err by O(h^2): (4 T(h/2) - T(h)) / 3 removes that term.
        t.Accumulated = saved[i].Accumulated + (4.0L / 3) * halves - (1.0L / 3) * fullAreas[i];
        continue;
      }
      const Extended scale = stepScale(i, saved[i], travelled, step);
      if (std::fabs(t.ErrorEstimate) <= g.ReduceThreshold * scale) {
        t.RejectedError = 0;
        continue;
      }
      // The smallest step cannot meet the tolerance here: the halves are
      // taken as they are, and what they may be off by is kept for the
      // judgement at the end of the integration.
      const bool singular =
          !(travelled > 0) || std::fabs(halves) * travelled >= std::fabs(step) * (saved[i].AbsoluteArea - t.OpenArea);
      KeepUnmetComparison(t, t.ErrorEstimate, singular, s.Position);
    }
    s.PreviousPosition = s.Position;
    nudges = 0;
    StoreIntegralTableRows(k);
    if (WatchOscillation(s, s.Position) && s.OpenLower == 0) {
      StartAgain(s);
      if (!startAtLowerLimit()) return;
      h = allowed(2 * s.RelativeStep * std::fabs(span));
      continue;
    }
    if (controlled) {
      // The halves err by O(h^3) a step, about the step's area times O(h^2):
      // the next step is the one that would just meet the tolerance, at
      // most 2.5 times this one (when the difference was below the
      // threshold of increase), never shorter.
      const Extended grow = worst < g.IncreaseThreshold ? 2.5L : 0.8L * std::sqrt(g.ReduceThreshold / worst);
      h = allowed(std::max(h, std::fabs(step) * std::clamp(grow, 1.0L, 2.5L)));
      s.RelativeStep = h / std::fabs(span);
    }
  }
  if (!ErrorSet() && !CoreState.AbortRequested && end != s.UpperLimit) {
    // The last stretch, to the singular upper limit; then the equations
    // are solved once more beside it (a zero-width step) so the variables
    // hold the whole integral, and t holds the limit.
    if (!openEnd(s.UpperLimit, -direction, openDelta)) {
      if (!ErrorSet()) explainFailure();
      return;
    }
    if (!solveAt(end)) {
      explainFailure();
      return;
    }
    s.Position = s.UpperLimit;
    s.PreviousPosition = s.UpperLimit;
    SetValueOf(s.IntegrationVariable, s.UpperLimit);
  }
  if (ErrorSet() || CoreState.AbortRequested || !MetItsTolerance(s)) return;
  if (richardson) {
    // The last solve saw the trapezoids before the extrapolation replaced
    // their sum: solve once more at the end (a zero-width step) so the
    // variables hold the extrapolated integral.
    SetValueOf(s.IntegrationVariable, s.PreviousPosition);
    SolveBlockRange(SolverState.FirstBlockToSolve, s.LastBlock, options, summary);
    if (ErrorSet()) return;
  }
  StoreIntegralTableRows(k);
}

void SolveIntegralBlocks(const TSolveOptions& options, TSolveSummary& summary) {
  TProgramUnitRecord& unit = Unit();
  const TKeepFeedingTraces traced(unit);
  const int32_t count = std::min(unit.IntegralCount, kIntegralSlotCount);
  for (int32_t k = 1; k <= count; ++k) {
    TIntegralRecord& s = unit.IntegralSlots[size_t(k)];
    s.FirstBlock = kNoBlockYet;
    s.LastBlock = 0;
    SetValueOf(s.IntegrationVariable, s.LowerLimit);
    s.LastTableRow = 0;
    s.TablePrepared = 0;
    s.HalvingActive = 0;
  }
  for (TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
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
      TIntegralRecord* s = SlotOf(unit, t->Slot);
      if (s == nullptr) continue;
      t->Accumulated = 0;
      t->PreviousIntegrand = 0;
      t->StepWidth = 0;
      t->StepCount = 0;
      const TVariableRecord* v = unit.Variable(s->IntegrationVariable);
      s->LowerLimit = v != nullptr ? v->Guess : 0;
      s->Position = s->LowerLimit;
      if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->Draw();
      SetValueOf(s->IntegrationVariable, s->Position);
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
  for (int32_t k = 1; k <= count && !ErrorSet() && !CoreState.AbortRequested; ++k) {
    const TIntegralRecord& s = unit.IntegralSlots[size_t(k)];
    if (s.FirstBlock >= SolverState.FirstBlockToSolve) StepIntegral(k, options, summary);
    SolverState.FirstBlockToSolve = s.LastBlock + 1;
  }
  if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->Integrating = 0;
  if (unit.BlockCount >= SolverState.FirstBlockToSolve && !ErrorSet() && !CoreState.AbortRequested)
    SolveBlockRange(SolverState.FirstBlockToSolve, kNoBlockYet, options, summary);
}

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

void AdvanceTableIntegralTerms() {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  TProgramUnitRecord* const saved = ModelState.CurrentProgramUnit;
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

void InstallIntegralSolver() {
  SetOpcodeHandler(251, IntegralFunction);
  SetFamilyMemberHandler(249, 3, IntegralValueFunction);
  SetIntegralStepper(SolveIntegralBlocks);
}

}  // namespace voq
