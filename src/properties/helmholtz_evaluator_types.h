#pragma once
// The evaluation plans of the high-accuracy fluids' Helmholtz functions,
// apart from the evaluator so that the property library's state can keep
// them.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/extended.h"

namespace voq {

struct TIdealGasPart;
struct TResidualPart;

// How tau^t of one exponent is formed: tau^whole (a table of products)
// times tau^(quarter/4), or, for an exponent that is no multiple of 1/4,
// exp(t ln tau). A negative exponent takes the reciprocal.
struct THelmholtzTauExponent {
  Extended t = 0;
  int32_t whole = 0, quarter = 0;
  bool general = false, negative = false;
  bool operator==(const THelmholtzTauExponent&) const = default;
};

// One polynomial or exponential term: n delta^d tau^t exp(-delta^l).
struct THelmholtzFactoredTerm {
  Extended n = 0;
  int32_t d = 0, l = 0;
  THelmholtzTauExponent tau;
  bool operator==(const THelmholtzFactoredTerm&) const = default;
};

// The tables of one fluid laid out once for evaluation.
struct THelmholtzEvaluationPlan {
  std::vector<THelmholtzFactoredTerm> factored;
  std::vector<THelmholtzTauExponent> gaussianTau, dampedTau, powerTau;
  int32_t maxWhole = 0, maxL = 0;
  bool operator==(const THelmholtzEvaluationPlan&) const = default;
};

// The plan of one fluid's tables, by their addresses. The plan is held
// apart so that a reference to it stays good while plans are added.
struct THelmholtzPlanEntry {
  const TIdealGasPart* ideal = nullptr;
  const TResidualPart* residual = nullptr;
  std::unique_ptr<THelmholtzEvaluationPlan> plan;
  // The plans by what they hold: the same tables give the same plan
  // wherever it was allocated.
  bool operator==(const THelmholtzPlanEntry& other) const {
    if (ideal != other.ideal || residual != other.residual) return false;
    if (!plan || !other.plan) return plan == other.plan;
    return *plan == *other.plan;
  }
};

}  // namespace voq
