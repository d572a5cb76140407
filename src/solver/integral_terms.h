#pragma once
// The solver's own walks over a unit's integration slots and terms, shared
// by the terms' sums (integrals.cpp), the start of an integration
// (integral_start.cpp) and its stepping (integral_stepping.cpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/extended.h"
#include "model/integral_records.h"
#include "model/model_state.h"
#include "model/program_unit_records.h"
#include "model/warnings_window.h"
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

// What evaluating equations of an integral apart from the steps changes
// (a look over the whole range, a probe of what an integrand reads), put
// back as it was when the look ends: the residuals, the terms, the
// position of t, the error, the warnings.
class TIntegrandEvaluationScope {
 public:
  TIntegrandEvaluationScope(const std::vector<TEquationRecord*>& equations, int32_t variable)
      : equations_(equations), variable_(variable), warnings_(WarningLineCount()) {
    warning_ = CoreState.WarningEquation;
    last_ = IntegrationUnit().LastEquation;
    position_ = IntegrationValue(variable);
    for (TEquationRecord* e : equations) {
      rows_.push_back({e->Residual, e->RelativeResidual, e->ResidualScale, e->RightSide});
      for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) terms_.push_back(*t);
    }
  }
  ~TIntegrandEvaluationScope() {
    error_.PutBack();
    CoreState.WarningEquation = warning_;
    IntegrationUnit().LastEquation = last_;
    SetIntegrationValue(variable_, position_);
    size_t k = 0;
    for (size_t i = 0; i < equations_.size(); ++i) {
      TEquationRecord* e = equations_[i];
      e->Residual = rows_[i][0];
      e->RelativeResidual = rows_[i][1];
      e->ResidualScale = rows_[i][2];
      e->RightSide = rows_[i][3];
      for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) *t = terms_[k++];
    }
    ClearWarningsAfter(warnings_);
  }
  TIntegrandEvaluationScope(const TIntegrandEvaluationScope&) = delete;
  TIntegrandEvaluationScope& operator=(const TIntegrandEvaluationScope&) = delete;

 private:
  const std::vector<TEquationRecord*>& equations_;
  int32_t variable_;
  size_t warnings_;
  const TKeptCalcError error_;
  TEquationRecord* warning_ = nullptr;
  TEquationRecord* last_ = nullptr;
  Extended position_ = 0;
  std::vector<std::array<Extended, 4>> rows_;
  std::vector<TIntegralTermRecord> terms_;
};

}  // namespace voq
