#pragma once
// The search methods over a plain formula, for tests: every value counts as
// a call and the best point is tracked as the optimisation driver tracks it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/message_ids.h"
#include "session/min_max_methods.h"

namespace voq {

// The methods over a plain formula: every value of F counts as a call, the
// best point is tracked as the optimisation driver tracks it.
class FormulaProblem : public TMinMaxProblem {
 public:
  FormulaProblem(TMinMaxSearch& search, std::function<Extended(const TMinMaxVector&)> f, Extended lower,
                 Extended upper)
      : s_(search), f_(std::move(f)) {
    search.Problem = this;
    lower_.fill(lower);
    upper_.fill(upper);
  }

  Extended LineFunction(Extended t) override {
    if (limit > 0 && calls >= limit && CoreState.CalcErrorCode <= 0) CoreState.CalcErrorCode = kMsgCallLimit;
    if (s_.n <= 1) {
      values_[1] = t;
      const Extended v = Count(f_(values_));
      if (v < best_) {
        best_ = v;
        bestPoint_[1] = t;
      }
      return v;
    }
    TMinMaxVector point{};
    for (int32_t i = 1; i <= s_.n; ++i) point[i] = s_.p[i] + t * s_.xi[i];
    return ObjectiveAtPoint(point);
  }
  Extended ObjectiveAtPoint(const TMinMaxVector& p) override {
    for (int32_t i = 1; i <= s_.n; ++i) values_[i] = std::clamp(p[i], lower_[i], upper_[i]);
    const Extended v = Count(f_(values_));
    if (v < best_) {
      best_ = v;
      bestPoint_ = p;
    }
    return v;
  }
  void SetIndependentValue(int32_t i, Extended x) override { values_[i] = x; }
  Extended IndependentValue(int32_t i) override { return values_[i]; }
  Extended SolvedObjective() override { return Count(f_(values_)); }
  Extended LowerLimit(int32_t i) override { return lower_[i]; }
  Extended UpperLimit(int32_t i) override { return upper_[i]; }
  Extended BestValue() override { return best_; }
  const TMinMaxVector& BestPoint() override { return bestPoint_; }
  void SetLimits(int32_t i, Extended lower, Extended upper) {
    lower_[i] = lower;
    upper_[i] = upper;
  }

  int32_t calls = 0;
  // The call limit (error 65 at the first line value past it); 0: none.
  int32_t limit = 0;
  std::vector<Extended> evaluated;  // one variable: the abscissas in order
  TMinMaxVector values_{};

 private:
  // A value the formula cannot give (an overflow, a division by 0) is the
  // penalty, as a point whose equations cannot be solved is in the model.
  Extended Count(Extended v) {
    ++calls;
    evaluated.push_back(values_[1]);
    return std::isfinite(v) ? v : BlankValue;
  }
  TMinMaxSearch& s_;
  std::function<Extended(const TMinMaxVector&)> f_;
  TMinMaxVector lower_{}, upper_{};
  Extended best_ = BlankValue;
  TMinMaxVector bestPoint_{};
};


}  // namespace voq
