/*
 * Works out an integration's limits ahead of its first solve and judges why a solve at the lower
 * limit failed. FindLowerLimitCode scans an equation's compiled words and counts the operands used
 * up to the limit; LimitsBeforeStart evaluates the limits from there through a temporary equation.
 * FailedInOwnIntegral and ApproachedArithmeticFailure read the error code and LastEquation that
 * the failed solve left, so they must run before either is cleared, and the latter also needs a
 * UnitValues snapshot taken before that solve. Their trial evaluations overwrite this shared
 * state, so it is saved first and put back unless a more telling error replaces it.
 */
#include "solver/integral_start.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/compiled_code.h"
#include "model/program_unit_records.h"
#include "solver/integral_terms.h"
#include "solver/integrals_accuracy.h"
#include "solver/newton_solver.h"

namespace voq {

namespace {

constexpr int32_t kFirstPropertyOpcode = 209;
constexpr int32_t kLastPropertyOpcode = 223;
constexpr int32_t kListOpcode = 233;  // MIN, MAX, AVERAGE, the SUM of a list
constexpr int32_t kIntegralOpcode = 251;

template <typename List>
List* Advanced(List* chain, size_t steps) {
  // A chain shorter than the count gives null; the node returned still belongs to the chain's
  // owner.
  for (; chain != nullptr && steps > 0; --steps) chain = chain->Next;
  return chain;
}

// A variable of the limits found in the block of the integral's own
// equation or later: found only together with the integral, so the
// limits are not known before the integration and would move during it.
// Its index, or 0.
int32_t LimitVariableFoundWithIntegral(const TEquationRecord& e, const TLowerLimitCode& at) {
  const std::vector<int32_t>& code = e.Code;
  // Stopping one word before the end keeps the read of code[w + 1] inside the code.
  for (size_t w = at.Start; w + 1 < code.size() && code[w] != kIntegralOpcode; ++w) {
    if (code[w] == CodeVariable || code[w] == CodeComplexVariable) {
      const TVariableRecord* v = IntegrationUnit().Variable(code[w + 1]);
      if (v != nullptr && v->UnknownPosition > 0 && v->Block >= e.Block) return code[w + 1];
    }
    // Steps over the index word, which could otherwise be mistaken for an opcode: an index of 251
    // would end the scan as kIntegralOpcode.
    if (OperandHasIndex(code[w])) ++w;
  }
  return 0;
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
  // An equation in no block, or outside the slot's blocks, takes no part in the steps.
  if (e->Block <= 0 || e->Block < s.FirstBlock || e->Block > s.LastBlock) return false;
  for (const TEquationRecord* q = unit.FirstEquation; q != nullptr; q = q->Next) {
    // With f solved in block 3 and the integral in block 4, f's equation counts as the
    // integrand's; an equation in block 5 does not.
    if (q->Block >= e->Block && HoldsTermOf(q, s)) return true;
  }
  return false;
}

}  // namespace

bool FindLowerLimitCode(const TEquationRecord& e, const TIntegralTermRecord& term, TLowerLimitCode& found) {
  const std::vector<int32_t>& code = e.Code;
  // Constants carry no index in the code, so the pool entry of each is known only by counting
  // those before it.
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
    // The id alone could be an ordinary number of the same value, so the variable's index must
    // stand just before it in the pool, and the separators around both are checked next.
    if (e.Constants[c] != term.TermId || e.Constants[c - 1] != term.IntegrationVariable) continue;
    if (code[k - 2] != CodeConstant || code[k - 1] != OpSeparator || code[k + 1] != OpSeparator) continue;
    found = before;
    // For INTEGRAL(2*t, t, 0, 1) at the start of the code, the id is word 7 and pool entry 2, so
    // the limit starts at word 9 with pool entry 3.
    found.Start = k + 2;
    found.FirstConstant = constants;
    return true;
  }
  return false;
}

bool LimitsBeforeStart(TEquationRecord& e, const TLowerLimitCode& at, const TIntegralRecord& slot, Extended& lower,
                       Extended& upper) {
  // Nothing counts how far those other chains have advanced, so an evaluation could not start in
  // the middle of the code.
  if (at.OtherChainsBefore) return false;
  const std::vector<int32_t>& code = e.Code;
  TProgramUnitRecord& unit = IntegrationUnit();
  size_t constants = 0;
  size_t end = at.Start;
  for (; end < code.size() && code[end] != kIntegralOpcode; ++end) {
    const int32_t w = code[end];
    if (w == CodeVariable || w == CodeComplexVariable) {
      if (end + 1 >= code.size()) return false;
      const int32_t i = code[end + 1];
      const TVariableRecord* v = unit.Variable(i);
      if (v == nullptr || v->IsString != 0 || i == slot.IntegrationVariable) return false;
      // Values solved in blocks before the slot's first are already final here; the caller solves
      // those blocks beforehand.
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
  // The words ran out before the integral's opcode, so the end of the limits is unknown.
  if (end >= code.size()) return false;

  TEquationRecord probe;
  probe.Code.assign(code.begin() + static_cast<std::ptrdiff_t>(at.Start),
                    code.begin() + static_cast<std::ptrdiff_t>(end));
  const size_t limitWords = probe.Code.size();
  for (int k = 0; k < 2; ++k) {
    // With limits 2 and 5 and step 0.1, the words give 0.1*0 = 0, 5 + 0 = 5, 5*0 = 0 and 2 + 0 =
    // 2, the lower limit.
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
  // Both pointers are put back before the local probe goes out of scope, so neither can be left
  // pointing at it.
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
    // Cuts the first tail off and appends the second, which reads just one of the two zeros: 0.1*0
    // = 0, 5 + 0 = 5, 2 - 5 = -3, so the upper limit is 2 + 3 = 5.
    probe.Code.resize(limitWords);
    probe.Code.insert(probe.Code.end(), {CodeConstant, OpMultiply, OpAdd, OpSubtract});
    worked = evaluated(aLessB);
  }
  errorBefore.PutBack();
  unit.LastEquation = lastBefore;
  core.WarningEquation = warningBefore;
  // Both outputs are written together or not at all, so the caller's values survive a failure.
  if (worked) {
    lower = a;
    upper = a - aLessB;
  }
  return worked;
}

bool ExplainLimitFromItself(const TIntegralRecord& s, TEquationRecord* e, const TLowerLimitCode& at) {
  if (e == nullptr || CoreState.AbortRequested) return false;
  const int32_t v = LimitVariableFoundWithIntegral(*e, at);
  if (v == 0) return false;
  const TVariableRecord* t = IntegrationUnit().Variable(s.IntegrationVariable);
  SetMessageArg(1, t != nullptr ? t->Name : "");
  // A nonzero index was returned only after its record was found, so this lookup needs no null
  // check.
  SetMessageArg(2, IntegrationUnit().Variable(v)->Name);
  CoreState.MessageHelpContext = 0;
  CoreState.CalcErrorCode = kMsgIntegralLimitFromItself;
  IntegrationUnit().LastEquation = e;
  return true;
}

bool FailedInOwnIntegral(const TIntegralRecord& s) {
  TProgramUnitRecord& unit = IntegrationUnit();
  TEquationRecord* const failed = unit.LastEquation;
  if (SolvedForOwnIntegrand(unit, failed, s)) return true;
  // Reaching the end of this loop means the failed statement is not among the unit's equations, as
  // with a routine's; only then are the integrand's equations evaluated again.
  for (const TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
    if (e == failed) return false;  // an equation of the unit apart from the integrand
  }
  TCoreState& core = CoreState;
  const TKeptCalcError errorBefore;
  TEquationRecord* const warning = core.WarningEquation;
  bool own = false;
  for (TEquationRecord* e = unit.FirstEquation; e != nullptr && !own; e = e->Next) {
    if (!SolvedForOwnIntegrand(unit, e, s)) continue;
    // Cleared for each equation, so the code tested below comes from this evaluation and not from
    // the solve or an earlier one.
    core.CalcErrorCode = 0;
    EvalResidualChecked(e);
    own = IntegrandArithmeticFailure(core.CalcErrorCode);
  }
  errorBefore.PutBack();
  core.WarningEquation = warning;
  unit.LastEquation = failed;
  return own;
}

std::vector<Extended> UnitValues(const TProgramUnitRecord& unit) {
  std::vector<Extended> values;
  for (int32_t i = 1; i <= unit.VariableCount; ++i) {
    const TVariableRecord* v = unit.Variable(i);
    // A missing variable still takes a place, which keeps variable i at entry i - 1.
    values.push_back(v != nullptr ? v->Value : BlankValue);
  }
  return values;
}

bool ApproachedArithmeticFailure(const TIntegralRecord& s, const std::vector<Extended>& started) {
  TCoreState& core = CoreState;
  if (core.AbortRequested || (core.CalcErrorCode != kMsgSingular && core.CalcErrorCode != kMsgDiverged)) return false;
  TProgramUnitRecord& unit = IntegrationUnit();
  const std::vector<Extended> reached = UnitValues(unit);
  bool snapped = false;
  for (int32_t i = 1; i <= unit.VariableCount && size_t(i) <= started.size(); ++i) {
    TVariableRecord* v = unit.Variable(i);
    const Extended from = started[size_t(i - 1)];
    const Extended x = reached[size_t(i - 1)];
    // From a start of 1, a value of 1E-16 is taken as 0 and one of 1E-14 is left alone. A start of
    // 0 never qualifies, and the negated test also passes over a NaN.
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
    // Set beforehand so that the error names this equation unless the evaluation itself points to
    // another statement.
    unit.LastEquation = e;
    EvalResidualChecked(e);
    // Another singular verdict would say no more than the solve already did, so it does not
    // replace the error.
    found = IntegrandArithmeticFailure(core.CalcErrorCode) && core.CalcErrorCode != kMsgSingular;
  }
  // Restores every value whether or not a failure was found, so the zeros tried above never reach
  // the caller.
  for (int32_t i = 1; i <= unit.VariableCount; ++i) {
    if (TVariableRecord* v = unit.Variable(i)) v->Value = reached[size_t(i - 1)];
  }
  core.WarningEquation = warning;
  if (found) return true;
  errorBefore.PutBack();
  unit.LastEquation = failed;
  return false;
}

}  // namespace voq
