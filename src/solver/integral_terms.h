#pragma once
// The solver's own walks over a unit's integration slots and terms, shared
// by the terms' sums (integrals.cpp), the start of an integration
// (integral_start.cpp) and its stepping (integral_stepping.cpp).
#include <cstdint>

#include "core/calc_state.h"
#include "core/extended.h"
#include "model/integral_records.h"
#include "model/model_state.h"
#include "model/program_unit_records.h"
#include "solver/newton_solver.h"

namespace voq {

// The unit whose integrals are being stepped.
inline TProgramUnitRecord& IntegrationUnit() { return *ModelState.CurrentProgramUnit; }
inline bool IntegrationErrorSet() { return CoreState.CalcErrorCode > 0; }

// Slot k of the unit (1-based), or nullptr beyond its slots.
inline TIntegralRecord* IntegrationSlot(TProgramUnitRecord& unit, int32_t k) {
  if (k < 1 || k > kIntegralSlotCount || k > unit.IntegralCount) return nullptr;
  return &unit.IntegralSlots[size_t(k)];
}

inline Extended IntegrationValue(int32_t variableIndex) {
  const TVariableRecord* v = IntegrationUnit().Variable(variableIndex);
  return v != nullptr ? v->Value : 0;
}

inline void SetIntegrationValue(int32_t variableIndex, Extended x) {
  if (TVariableRecord* v = IntegrationUnit().Variable(variableIndex)) v->Value = x;
}

// Every term with limits of the current unit over the variable, in the
// order of the equations and of each equation's chain.
template <typename Visit>
void ForEachTermOf(int32_t variableIndex, Visit visit) {
  for (TEquationRecord* e = IntegrationUnit().FirstEquation; e != nullptr; e = e->Next) {
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased == 0 && t->IntegrationVariable == variableIndex) visit(*t);
    }
  }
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
    if (IntegrationErrorSet()) return false;
  }
  return true;
}

}  // namespace voq
