#include "solver/integral_states.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/calc_state.h"
#include "model/compiled_code.h"
#include "model/program_unit_records.h"
#include "solver/integral_terms.h"
#include "solver/newton_solver.h"

namespace voq {

namespace {

// A value moved by this share of its size (by as much outright where it is
// 0) shows whether an evaluation reads it.
constexpr Extended kStateProbeMove = 1E-3L;
// The difference of two solves of a state is several roundings of the
// sums it is carried by: each solve leaves its own.
constexpr Extended kRoundingUnits = 64;

bool HoldsIntegralOfSlot(const TEquationRecord& e, const TIntegralRecord& s) {
  for (const TIntegralTermRecord* t = e.IntegralTerms; t != nullptr; t = t->Next) {
    if (t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable) return true;
  }
  return false;
}

// The variables the equation's code reads, each once, t left out.
std::vector<int32_t> StateEquationReads(const TEquationRecord& e, int32_t t) {
  std::vector<int32_t> found;
  const std::vector<int32_t>& code = e.Code;
  for (size_t w = 0; w + 1 < code.size(); ++w) {
    if ((code[w] == CodeVariable || code[w] == CodeComplexVariable) && code[w + 1] != t &&
        std::find(found.begin(), found.end(), code[w + 1]) == found.end())
      found.push_back(code[w + 1]);
    if (OperandHasIndex(code[w])) ++w;
  }
  return found;
}

Extended ProbedValue(Extended x) { return x != 0 ? x * (1 + kStateProbeMove) : kStateProbeMove; }

// The residual of the equation, or NaN where it fails.
Extended StateResidualOf(TEquationRecord* e) {
  CoreState.CalcErrorCode = 0;
  const Extended r = EvalResidualChecked(e);
  const bool failed = CoreState.CalcErrorCode > 0 || !std::isfinite(r);
  CoreState.CalcErrorCode = 0;
  return failed ? std::numeric_limits<Extended>::quiet_NaN() : r;
}

// The integrands of the slot's terms in the equation, evaluated at the
// values the variables hold; NaN where the equation fails.
std::vector<Extended> IntegrandsOf(TEquationRecord* e, const TIntegralRecord& s) {
  const bool failed = std::isnan(StateResidualOf(e));
  std::vector<Extended> f;
  for (const TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
    if (t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable)
      f.push_back(failed ? std::numeric_limits<Extended>::quiet_NaN() : t->CurrentIntegrand);
  }
  return f;
}

// Whether an integrand of the slot in the equation reads one of the moved
// variables: it changes (or fails only on one side) when they move, at the
// position solved or at one of two inside the range (-2*t*y reads nothing
// of y at t = 0). Where it fails on both, that position tells nothing.
bool IntegrandReads(TEquationRecord* e, const TIntegralRecord& s, const std::vector<int32_t>& moved) {
  TProgramUnitRecord& unit = IntegrationUnit();
  const Extended position = IntegrationValue(s.IntegrationVariable);
  const Extended span = s.UpperLimit - s.LowerLimit;
  bool reads = false;
  for (const Extended t :
       {position, s.LowerLimit + 0.3819660112501051518L * span, s.LowerLimit + 0.7236067977499789696L * span}) {
    SetIntegrationValue(s.IntegrationVariable, t);
    const std::vector<Extended> before = IntegrandsOf(e, s);
    std::vector<Extended> kept;
    for (const int32_t w : moved) {
      TVariableRecord* v = unit.Variable(w);
      kept.push_back(v->Value);
      v->Value = ProbedValue(v->Value);
    }
    const std::vector<Extended> after = IntegrandsOf(e, s);
    for (size_t i = 0; i < moved.size(); ++i) unit.Variable(moved[i])->Value = kept[i];
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
      if (std::isnan(before[i]) && std::isnan(after[i])) continue;
      reads = reads || !(before[i] == after[i]);
    }
    if (reads) break;
  }
  SetIntegrationValue(s.IntegrationVariable, position);
  return reads;
}

}  // namespace

std::vector<int32_t> FindIntegralStates(const TIntegralRecord& s) {
  TProgramUnitRecord& unit = IntegrationUnit();
  std::vector<TEquationRecord*> equations;
  int32_t firstTermBlock = std::numeric_limits<int32_t>::max();
  int32_t lastTermBlock = 0;
  for (TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
    if (!HoldsIntegralOfSlot(*e, s)) continue;
    equations.push_back(e);
    firstTermBlock = std::min(firstTermBlock, e->Block);
    lastTermBlock = std::max(lastTermBlock, e->Block);
  }
  // What is solved with the integrals, from the first block holding one
  // to the last: the blocks before are of t and given values alone, and
  // those after feed nothing back (an Integral table that lists more
  // variables solves more of them, and changes no state).
  auto withTheIntegrals = [&](int32_t w) {
    const TVariableRecord* v = unit.Variable(w);
    return v != nullptr && v->IsString == 0 && v->UnknownPosition > 0 && v->Block >= firstTermBlock &&
           v->Block <= lastTermBlock;
  };
  std::vector<int32_t> late;
  for (const TEquationRecord* e : equations) {
    for (const int32_t w : StateEquationReads(*e, s.IntegrationVariable)) {
      if (withTheIntegrals(w) && std::find(late.begin(), late.end(), w) == late.end()) late.push_back(w);
    }
  }
  std::vector<int32_t> states;
  if (late.empty()) return states;
  // The slots as they were, put back record by record: the integration
  // holds its own by reference.
  std::vector<TIntegralRecord> slots;
  for (int32_t k = 1; k <= unit.IntegralCount && k <= kIntegralSlotCount; ++k)
    slots.push_back(unit.IntegralSlots[size_t(k)]);
  {
    const TIntegrandEvaluationScope scope(equations, s.IntegrationVariable);
    // Read by an integrand: fed back into the steps.
    for (const int32_t w : late) {
      const auto readsIt = [&](TEquationRecord* e) { return IntegrandReads(e, s, {w}); };
      if (std::any_of(equations.begin(), equations.end(), readsIt)) states.push_back(w);
    }
    // Given by an integral whose integrand reads a state, and read by
    // another equation solved with the integrals: fed back through it (x =
    // 0.1 + INTEGRAL(v, t, 0, T) beside a = -(c*v + k*x)/m). An integral
    // nothing reads back is an integral of states, measured as any is.
    for (TEquationRecord* e : equations) {
      if (states.empty() || !IntegrandReads(e, s, late)) continue;
      for (const int32_t w : StateEquationReads(*e, s.IntegrationVariable)) {
        if (!withTheIntegrals(w) || std::find(states.begin(), states.end(), w) != states.end()) continue;
        for (const TEquationRecord* q = unit.FirstEquation; q != nullptr; q = q->Next) {
          if (q == e || q->Block < firstTermBlock || q->Block > lastTermBlock) continue;
          const std::vector<int32_t> read = StateEquationReads(*q, s.IntegrationVariable);
          if (std::find(read.begin(), read.end(), w) == read.end()) continue;
          states.push_back(w);
          break;
        }
      }
    }
  }
  // An evaluation at a first position would have taken the limits again.
  for (size_t k = 0; k < slots.size(); ++k) unit.IntegralSlots[k + 1] = slots[k];
  return states;
}

void TStateEnvelope::Accept(Extended position, Extended value) {
  if (value != 0 && last_ != 0 && (value > 0) != (last_ > 0)) {
    // Where it crossed zero, on the line between the two positions.
    const Extended previous = seen_.empty() ? position : seen_.back().first;
    const Extended at = previous + (position - previous) * (last_ / (last_ - value));
    if (changes_ > 0) period_ = 2 * std::fabs(at - lastChange_);
    lastChange_ = at;
    changes_ += 1;
  }
  if (value != 0) last_ = value;
  largest_ = std::max(largest_, std::fabs(value));
  seen_.emplace_back(position, std::fabs(value));
  // Only the last period is looked at; outside an oscillation only the
  // last position.
  const Extended window = changes_ > 1 ? period_ : 0;
  while (seen_.size() > 1 && !(std::fabs(position - seen_.front().first) <= window)) seen_.pop_front();
}

Extended TStateEnvelope::Size(Extended value) const {
  Extended size = std::fabs(value);
  for (const auto& [position, magnitude] : seen_) size = std::max(size, magnitude);
  return size;
}

Extended TStateEnvelope::Rounding() const {
  return kRoundingUnits * std::numeric_limits<Extended>::epsilon() * largest_;
}

}  // namespace voq
