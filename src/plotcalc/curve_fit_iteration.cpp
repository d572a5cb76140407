// The Levenberg-Marquardt iteration of the user-equation fit.
//
// The coefficients a minimise chi2 = sum (y_i - f(x_i; a))^2. From the
// accepted coefficients each trial solves the damped normal equations
//
//   (J^T J + lambda D) delta = J^T r,   r = y - f,  J = df/da,
//
// D the largest diagonal of J^T J met so far (1 for a column that has been
// zero all along, so that a zero column never makes the system singular),
// keeps the step within the coefficients' limits and evaluates chi2 at
// a + delta only; the derivatives are formed once a trial is accepted
// (exactly from the equation's code where it is made of elementary
// operations, curve_fit_gradient.h, else by forward differences). A
// trial that cannot be evaluated (an overflow, the logarithm of a negative
// number) is a failed trial like one that raises chi2. lambda follows the
// ratio rho of the actual to the predicted reduction of chi2 (H. B.
// Nielsen, "Damping parameter in Marquardt's method", IMM-REP-1999-05:
// times max(1/3, 1 - (2 rho - 1)^3) on success, times 2, 4, 8, ... on
// failures in a row).
//
// Convergence is judged at each accepted point by the undamped Gauss-Newton
// step, the estimate of the way left to the minimum: the fit has converged
// when every coefficient's step is within Tolerance of the coefficient (of
// Tolerance^2 times its standard error for a coefficient close to 0), when
// the step can lower chi2 by no more than rounding, or when the equation
// meets the data to rounding; the step is then taken as the last one. Slow
// progress never ends a fit: only the iteration limit does, or a point
// from which no step lowers chi2, and the fit then says that it did not
// converge. A fit that ends where the columns of J depend on each other
// says that the data cannot determine a coefficient only where they did so
// at the guesses too; one that merged two terms on its way (two rates of
// exponentials met) has not found a minimum and says that it did not
// converge.
//
// Standard errors are s sqrt(diag((J^T J)^-1)) with s^2 = chi2 / (N - p) at
// the solution, p the coefficients fitted: the same whatever the path.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "platform/platform.h"
#include "plotcalc/curve_fit.h"
#include "plotcalc/curve_fit_gradient.h"
#include "plots/plot_records.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {

namespace {

using TSlotFlags = std::array<bool, kMaxFitCoefficients>;

const Extended kEpsilon = std::numeric_limits<Extended>::epsilon();
// Forward differences balance truncation against rounding at a step of
// sqrt(epsilon) relative to the coefficient.
const Extended kDerivativeStep = std::sqrt(kEpsilon);
// A pivot of the unit-diagonal normal matrix is the squared sine of the
// angle between a column of J and the columns before it; below this the
// column lies in their span to within the derivatives' rounding.
constexpr Extended kDependentPivot = 1E-17L;
// The Gauss-Newton step lowers chi2 by no more than rounding.
const Extended kStationary = 1E4L * kEpsilon;
// Deviations below this share of the largest |y| are rounding: an exact fit.
const Extended kExactFit = 1E3L * kEpsilon;
constexpr Extended kFirstDamping = 1E-3L;
constexpr Extended kLeastDamping = 1E-25L;
// Damping beyond this leaves steps below any coefficient's last digit.
constexpr Extended kMostDamping = 1E40L;

// The Cholesky factor of S (A + diag(damping)) S over the slots in use, S
// the diagonal that scales the matrix to a unit diagonal, so that a pivot
// measures how far a column stands from the ones before it whatever the
// coefficients' units. A slot whose pivot falls below kDependentPivot is
// left out as dependent on the earlier ones.
class TScaledCholesky {
 public:
  TSlotFlags Dependent{};

  void Factor(const TFitMatrix& a, const TFitVector& damping, const TSlotFlags& use, int32_t n) {
    n_ = n;
    kept_.fill(false);
    Dependent.fill(false);
    for (int32_t j = 0; j < n; ++j) {
      if (!use[size_t(j)]) continue;
      const Extended diagonal = a[size_t(j)][size_t(j)] + damping[size_t(j)];
      if (!(diagonal > 0) || !std::isfinite(static_cast<double>(diagonal))) {
        Dependent[size_t(j)] = true;
        continue;
      }
      scale_[size_t(j)] = 1 / std::sqrt(diagonal);
      // Row j of the factor against the kept rows before it.
      for (int32_t k = 0; k < j; ++k) {
        if (!kept_[size_t(k)]) continue;
        Extended sum = a[size_t(j)][size_t(k)] * scale_[size_t(j)] * scale_[size_t(k)];
        for (int32_t m = 0; m < k; ++m) {
          if (kept_[size_t(m)]) sum -= l_[size_t(j)][size_t(m)] * l_[size_t(k)][size_t(m)];
        }
        l_[size_t(j)][size_t(k)] = sum / l_[size_t(k)][size_t(k)];
      }
      Extended pivot = 1;
      for (int32_t m = 0; m < j; ++m) {
        if (kept_[size_t(m)]) pivot -= l_[size_t(j)][size_t(m)] * l_[size_t(j)][size_t(m)];
      }
      if (!(pivot > kDependentPivot)) {
        Dependent[size_t(j)] = true;
        continue;
      }
      l_[size_t(j)][size_t(j)] = std::sqrt(pivot);
      kept_[size_t(j)] = true;
    }
  }

  bool Kept(int32_t k) const { return kept_[size_t(k)]; }

  // x of (A + diag(damping)) x = b over the kept slots; 0 elsewhere.
  void Solve(const TFitVector& b, TFitVector& x) const {
    TFitVector z{};
    for (int32_t j = 0; j < n_; ++j) {
      if (!kept_[size_t(j)]) continue;
      Extended sum = b[size_t(j)] * scale_[size_t(j)];
      for (int32_t k = 0; k < j; ++k) {
        if (kept_[size_t(k)]) sum -= l_[size_t(j)][size_t(k)] * z[size_t(k)];
      }
      z[size_t(j)] = sum / l_[size_t(j)][size_t(j)];
    }
    x.fill(0);
    for (int32_t j = n_ - 1; j >= 0; --j) {
      if (!kept_[size_t(j)]) continue;
      Extended sum = z[size_t(j)];
      for (int32_t k = j + 1; k < n_; ++k) {
        if (kept_[size_t(k)]) sum -= l_[size_t(k)][size_t(j)] * x[size_t(k)];
      }
      x[size_t(j)] = sum / l_[size_t(j)][size_t(j)];
    }
    for (int32_t j = 0; j < n_; ++j) x[size_t(j)] *= kept_[size_t(j)] ? scale_[size_t(j)] : 0;
  }

  // The inverse of A + diag(damping) over the kept slots; 0 elsewhere.
  void Inverse(TFitMatrix& inverse) const {
    for (int32_t k = 0; k < n_; ++k) {
      TFitVector unit{};
      unit[size_t(k)] = 1;
      TFitVector column{};
      if (kept_[size_t(k)]) Solve(unit, column);
      for (int32_t j = 0; j < n_; ++j) inverse[size_t(j)][size_t(k)] = column[size_t(j)];
    }
  }

 private:
  int32_t n_ = 0;
  TSlotFlags kept_{};
  TFitVector scale_{};
  TFitMatrix l_{};
};

// The step of (a + diag(damping)) delta = g over the slots in use, kept
// within the room each coefficient has to its limits (below_k <= delta_k <=
// above_k). The slot whose step would cross a limit first is set on that
// limit and the step is solved again for the others with its move given,
// so that they take up what it cannot. (Clamping the step afterwards
// instead would leave the others with the moves made for a coefficient
// that does not make its own, and a fit whose minimum lies on a limit
// would crawl along it.) Says whether a slot was set on a limit.
bool SolveHeldStep(const TFitMatrix& a, const TFitVector& damping, const TFitVector& g, TSlotFlags use,
                   const TFitVector& below, const TFitVector& above, int32_t n, TFitVector& delta,
                   TScaledCholesky& factor) {
  TFitVector given{};  // the moves of the slots set on a limit
  TSlotFlags onLimit{};
  for (int32_t pass = 0; pass <= n; ++pass) {
    TFitVector right = g;
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t k = 0; k < n; ++k) {
        if (onLimit[size_t(k)]) right[size_t(j)] -= a[size_t(j)][size_t(k)] * given[size_t(k)];
      }
    }
    factor.Factor(a, damping, use, n);
    factor.Solve(right, delta);
    // The slot that meets its limit at the smallest share of its step.
    int32_t first = -1;
    Extended share = 1;
    for (int32_t k = 0; k < n; ++k) {
      if (!factor.Kept(k)) continue;
      const Extended d = delta[size_t(k)];
      Extended room = 0;
      if (d < below[size_t(k)]) room = below[size_t(k)];
      else if (d > above[size_t(k)]) room = above[size_t(k)];
      else continue;
      const Extended reach = room / d;  // in [0, 1): the limit lies within the step
      if (first < 0 || reach < share) {
        first = k;
        share = reach;
      }
    }
    if (first < 0) break;
    given[size_t(first)] = delta[size_t(first)] < 0 ? below[size_t(first)] : above[size_t(first)];
    onLimit[size_t(first)] = true;
    use[size_t(first)] = false;
  }
  bool held = false;
  for (int32_t k = 0; k < n; ++k) {
    if (onLimit[size_t(k)]) delta[size_t(k)] = given[size_t(k)];
    held = held || onLimit[size_t(k)];
  }
  return held;
}

// An evaluation error of a trial or a probe is part of the search, not of
// the fit: it is dropped, unless it is the user's abort.
void DropEvaluationError() {
  if (CoreState.CalcErrorCode > 0 && CoreState.CalcErrorCode != kMsgCancelled) {
    CoreState.CalcErrorCode = 0;
    CoreState.MessageHelpContext = 0;
  }
}

}  // namespace

bool TCurveFitModel::PredictPoint(Extended x, Extended& y) {
  y = UserYPredicted(x);
  if (CoreState.CalcErrorCode > 0) return false;
  return std::isfinite(y);
}

bool TCurveFitModel::EvaluateChiSquare(const TFitVector& t, std::vector<Extended>& predicted, Extended& chi2) {
  SetCoefficientVariables(t);
  const std::vector<Extended>& xs = SelectedCurve->XValues;
  const std::vector<Extended>& ys = SelectedCurve->YValues;
  chi2 = 0;
  for (int32_t i = 0; i < FitPointCount; ++i) {
    Extended y = 0;
    if (!PredictPoint(xs[size_t(i)], y)) return false;
    predicted[size_t(i)] = y;
    const Extended e = ys[size_t(i)] - y;
    chi2 += e * e;
  }
  return std::isfinite(chi2);
}

void TCurveFitModel::CurveFitUserDerivative(int32_t i, Extended predicted, TFitVector& d) {
  const Extended x = SelectedCurve->XValues[size_t(i - 1)];
  if (gradient_->Prepared()) {
    TFitVector a{};
    for (int32_t k = 0; k < CoefficientCount; ++k) {
      if (slotVariable_[size_t(k)] != nullptr) a[size_t(k)] = slotVariable_[size_t(k)]->Value;
    }
    Extended value = 0;
    if (gradient_->Evaluate(x, a, value, d)) {
      for (int32_t k = 0; k < CoefficientCount; ++k) {
        if (pinned_[size_t(k)]) d[size_t(k)] = 0;
      }
      return;
    }
    // No derivative here (sqrt at 0, say): the differences have their way.
    DropEvaluationError();
  }
  CurveFitDifferenceDerivative(i, predicted, d);
}

void TCurveFitModel::CurveFitDifferenceDerivative(int32_t i, Extended predicted, TFitVector& d) {
  const Extended x = SelectedCurve->XValues[size_t(i - 1)];
  for (int32_t k = 0; k < CoefficientCount; ++k) {
    d[size_t(k)] = 0;
    TVariableRecord* v = slotVariable_[size_t(k)];
    if (v == nullptr || pinned_[size_t(k)]) continue;
    const Extended a = v->Value;
    // A coefficient that has become small beside the change of it that
    // moves the predictions visibly (the data's size over its column's)
    // takes its step from that change: a step relative to a coefficient
    // near 0 would leave the predictions as they are to the last digit.
    Extended scale = std::fabs(a);
    if (dampingScale_[size_t(k)] > 0) scale = std::max(scale, dataScale_ / std::sqrt(dampingScale_[size_t(k)]));
    const Extended h = kDerivativeStep * (scale > 0 ? scale : 1);
    // Forward, or backward where the limit leaves no room; a probe that
    // cannot be evaluated is tried on the other side.
    for (const Extended probe : {a + h, a - h}) {
      if (probe > v->UpperLimit || probe < v->LowerLimit) continue;
      v->Value = probe;
      Extended y = 0;
      const bool good = PredictPoint(x, y);
      v->Value = a;
      if (!good) {
        if (CoreState.CalcErrorCode == kMsgCancelled) return;
        DropEvaluationError();
        continue;
      }
      // probe - a is the step the arithmetic really took.
      const Extended slope = (y - predicted) / (probe - a);
      d[size_t(k)] = std::isfinite(slope) ? slope : 0;
      break;
    }
  }
}

void TCurveFitModel::AccumulateCurvature(const TFitVector& t, const std::vector<Extended>& predicted, TFitMatrix& c,
                                         TFitVector& g) {
  const int32_t n = CoefficientCount;
  SetCoefficientVariables(t);
  for (int32_t j = 0; j < n; ++j) {
    g[size_t(j)] = 0;
    for (int32_t l = 0; l < n; ++l) c[size_t(j)][size_t(l)] = 0;
  }
  TFitVector d{};
  for (int32_t i = 1; i <= FitPointCount; ++i) {
    CurveFitUserDerivative(i, predicted[size_t(i - 1)], d);
    if (CoreState.CalcErrorCode == kMsgCancelled) return;
    jacobian_[size_t(i - 1)] = d;
    const Extended e = SelectedCurve->YValues[size_t(i - 1)] - predicted[size_t(i - 1)];
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t l = 0; l <= j; ++l) c[size_t(j)][size_t(l)] += d[size_t(j)] * d[size_t(l)];
      g[size_t(j)] += e * d[size_t(j)];
    }
  }
  for (int32_t j = 1; j < n; ++j) {
    for (int32_t l = 0; l < j; ++l) c[size_t(l)][size_t(j)] = c[size_t(j)][size_t(l)];
  }
  for (int32_t k = 0; k < n; ++k)
    dampingScale_[size_t(k)] = std::max(dampingScale_[size_t(k)], c[size_t(k)][size_t(k)]);
}

void TCurveFitModel::LimitRoom(const TFitVector& a, std::array<bool, kMaxFitCoefficients>& use, TFitVector& below,
                               TFitVector& above) const {
  use.fill(false);
  below.fill(-std::numeric_limits<Extended>::infinity());
  above.fill(std::numeric_limits<Extended>::infinity());
  for (int32_t k = 0; k < CoefficientCount; ++k) {
    const TVariableRecord* v = slotVariable_[size_t(k)];
    use[size_t(k)] = !pinned_[size_t(k)];
    if (v == nullptr) continue;
    below[size_t(k)] = std::min(Extended(0), v->LowerLimit - a[size_t(k)]);
    above[size_t(k)] = std::max(Extended(0), v->UpperLimit - a[size_t(k)]);
  }
}

TCurveFitModel::TTrial TCurveFitModel::MarquardtStep(Extended& lambda, Extended& chi2, TFitVector& a) {
  const int32_t n = CoefficientCount;
  TSlotFlags use{};
  TFitVector below{}, above{};
  LimitRoom(a, use, below, above);
  TFitVector damping{};
  for (int32_t k = 0; k < n; ++k) {
    const Extended scale = dampingScale_[size_t(k)] > 0 ? dampingScale_[size_t(k)] : 1;
    damping[size_t(k)] = lambda * scale;
  }
  TScaledCholesky factor;
  TFitVector delta{};
  const bool held = SolveHeldStep(alpha_, damping, beta_, use, below, above, n, delta, factor);
  TFitVector trial = a;
  bool moves = false;
  for (int32_t k = 0; k < n; ++k) {
    trial[size_t(k)] = a[size_t(k)] + delta[size_t(k)];
    ClampCoefficient(k, trial[size_t(k)]);
    delta[size_t(k)] = trial[size_t(k)] - a[size_t(k)];
    if (delta[size_t(k)] != 0) moves = true;
  }
  if (!moves) return TTrial::NoMove;
  auto reject = [&] {
    lambda *= dampingGrowth_;
    dampingGrowth_ *= 2;
    return TTrial::Rejected;
  };
  auto evaluationFailed = [&] {
    if (CoreState.CalcErrorCode == kMsgCancelled) return TTrial::Rejected;
    DropEvaluationError();
    return reject();
  };

  // Geodesic acceleration: the second derivative of the predictions along
  // delta, by a difference over a tenth of it,
  //   f_vv = 2/h ((f(a + h delta) - f(a))/h - J delta),  h = 0.1,
  // bends the step along the curved valley the linear model cannot see:
  //   (J^T J + lambda D) acc = -J^T f_vv,  step = delta + acc/2.
  // A step that would bend by more than half its length (2 |acc| >
  // |delta|, scaled by D) goes beyond what the model can tell and is
  // refused (M. K. Transtrum and J. P. Sethna, "Improvements to the
  // Levenberg-Marquardt algorithm for nonlinear least-squares
  // minimization", arXiv:1201.5885, 2012). a + h delta lies between a and
  // a + delta, within the limits.
  constexpr Extended kProbe = 0.1L;
  TFitVector probe = a;
  for (int32_t k = 0; k < n; ++k) probe[size_t(k)] += kProbe * delta[size_t(k)];
  Extended probeChi2 = 0;
  if (!EvaluateChiSquare(probe, trialPredicted_, probeChi2)) return evaluationFailed();
  TFitVector bend{};
  for (int32_t i = 0; i < FitPointCount; ++i) {
    const TFitVector& row = jacobian_[size_t(i)];
    Extended along = 0;
    for (int32_t k = 0; k < n; ++k) along += row[size_t(k)] * delta[size_t(k)];
    const Extended second =
        2 / kProbe * ((trialPredicted_[size_t(i)] - predicted_[size_t(i)]) / kProbe - along);
    for (int32_t k = 0; k < n; ++k) bend[size_t(k)] -= row[size_t(k)] * second;
  }
  TFitVector acceleration{};
  factor.Solve(bend, acceleration);
  Extended stepNorm = 0, bendNorm = 0;
  for (int32_t k = 0; k < n; ++k) {
    const Extended scale = dampingScale_[size_t(k)] > 0 ? dampingScale_[size_t(k)] : 1;
    stepNorm += scale * delta[size_t(k)] * delta[size_t(k)];
    bendNorm += scale * acceleration[size_t(k)] * acceleration[size_t(k)];
  }
  if (!(4 * bendNorm <= stepNorm)) return reject();
  // A step with a coefficient held on its limit keeps the bend as a test
  // of the step's size only: the valley bends through that coefficient
  // too, and bending the others alone to follow it leads them off the
  // valley's floor (Thurber with a lower limit on b7 from NIST start 1
  // stalled so); the held step already takes the floor on the limit.
  if (!held) {
    for (int32_t k = 0; k < n; ++k) {
      trial[size_t(k)] = a[size_t(k)] + delta[size_t(k)] + acceleration[size_t(k)] / 2;
      ClampCoefficient(k, trial[size_t(k)]);
      delta[size_t(k)] = trial[size_t(k)] - a[size_t(k)];
    }
  }

  // The reduction the linear model promises: chi2 - |r - J delta|^2.
  Extended predicted = 0;
  for (int32_t j = 0; j < n; ++j) {
    Extended curvature = 0;
    for (int32_t l = 0; l < n; ++l) curvature += alpha_[size_t(j)][size_t(l)] * delta[size_t(l)];
    predicted += delta[size_t(j)] * (2 * beta_[size_t(j)] - curvature);
  }
  Extended trialChi2 = 0;
  if (!EvaluateChiSquare(trial, trialPredicted_, trialChi2)) return evaluationFailed();
  if (!(trialChi2 < chi2)) return reject();
  const Extended rho = predicted > 0 ? (chi2 - trialChi2) / predicted : 1;
  const Extended change = 2 * rho - 1;
  lambda = std::max(kLeastDamping, lambda * std::max(Extended(1) / 3, 1 - change * change * change));
  dampingGrowth_ = 2;
  chi2 = trialChi2;
  a = trial;
  predicted_.swap(trialPredicted_);
  AccumulateCurvature(a, predicted_, alpha_, beta_);
  return TTrial::Accepted;
}

bool TCurveFitModel::GaussNewtonConverged(const TFitVector& a, Extended chi2, TFitVector& step) const {
  const int32_t n = CoefficientCount;
  step.fill(0);
  if (chi2 <= exactFitChi2_) return true;
  TSlotFlags use{};
  TFitVector below{}, above{};
  LimitRoom(a, use, below, above);
  TScaledCholesky factor;
  SolveHeldStep(alpha_, TFitVector{}, beta_, use, below, above, n, step, factor);
  // On the kept slots J^T J step = J^T r, so step . J^T r is the reduction
  // of chi2 the full step promises.
  Extended promised = 0;
  for (int32_t k = 0; k < n; ++k) promised += step[size_t(k)] * beta_[size_t(k)];
  if (promised <= kStationary * chi2) return true;
  const int32_t fitted = int32_t(std::count(use.begin(), use.begin() + n, true));
  const Extended s2 = FitPointCount > fitted ? chi2 / (FitPointCount - fitted) : 0;
  TFitMatrix inverse{};
  factor.Inverse(inverse);
  const Extended tolerance = SessionState.CurveFitSettings.Tolerance;
  for (int32_t k = 0; k < n; ++k) {
    if (!factor.Kept(k)) continue;
    const Extended deviation = std::sqrt(s2 * std::fabs(inverse[size_t(k)][size_t(k)]));
    const Extended scale = std::max(std::fabs(a[size_t(k)]), tolerance * deviation);
    if (!(std::fabs(step[size_t(k)]) <= tolerance * scale)) return false;
  }
  return true;
}

bool TCurveFitModel::UserStdErrors(Extended chi2, int32_t& dependent) {
  const int32_t n = CoefficientCount;
  dependent = -1;
  TSlotFlags use{};
  for (int32_t k = 0; k < n; ++k) use[size_t(k)] = !pinned_[size_t(k)];
  TScaledCholesky factor;
  factor.Factor(alpha_, TFitVector{}, use, n);
  for (int32_t k = 0; k < n; ++k) {
    if (factor.Dependent[size_t(k)]) {
      dependent = k;
      return false;
    }
  }
  TFitMatrix inverse{};
  factor.Inverse(inverse);
  const int32_t fitted = int32_t(std::count(use.begin(), use.begin() + n, true));
  StdErrorsAvailable = FitPointCount > fitted;
  const Extended s2 = StdErrorsAvailable ? chi2 / (FitPointCount - fitted) : 0;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t l = 0; l < n; ++l) NormalMatrix[size_t(j)][size_t(l)] = inverse[size_t(j)][size_t(l)];
    StdErrors[size_t(j)] = std::sqrt(s2 * std::fabs(inverse[size_t(j)][size_t(j)]));
  }
  return true;
}

void TCurveFitModel::ReportUndetermined(int32_t k) {
  const TVariableRecord* v = slotVariable_[size_t(k)];
  SetMessageArg(1, v != nullptr ? v->Name.substr(0, 2) : "a");
  CoreState.CalcErrorCode = kMsgCurveFitUndetermined;
  ShowNumberedAlert(kMsgCurveFitUndetermined, kAlertErrorOk);
}

bool TCurveFitModel::ExactDerivatives() const { return gradient_->Prepared(); }

void TCurveFitModel::PrepareUserFit() {
  const int32_t n = CoefficientCount;
  for (int32_t k = 0; k < kMaxFitCoefficients; ++k) {
    slotVariable_[size_t(k)] = nullptr;
    pinned_[size_t(k)] = false;
    if (k >= n || ModelState.MainProgramUnit == nullptr) continue;
    TVariableRecord* v = ModelState.MainProgramUnit->Variable(CoefficientVariable[size_t(SlotDigit[size_t(k)])]);
    slotVariable_[size_t(k)] = v;
    Coefficients[size_t(k)] = v != nullptr ? v->Guess : 0;
    pinned_[size_t(k)] = v != nullptr && !(v->LowerLimit < v->UpperLimit);
    ClampCoefficient(k, Coefficients[size_t(k)]);
  }
  predicted_.assign(size_t(FitPointCount), 0);
  jacobian_.assign(size_t(FitPointCount), TFitVector{});
  Extended largest = 0;
  for (int32_t i = 0; i < FitPointCount; ++i) largest = std::max(largest, std::fabs(SelectedCurve->YValues[size_t(i)]));
  exactFitChi2_ = FitPointCount * (kExactFit * largest) * (kExactFit * largest);
  dataScale_ = largest;
  dampingScale_.fill(0);
  std::array<int32_t, kMaxFitCoefficients> variables{};
  for (int32_t k = 0; k < n; ++k) variables[size_t(k)] = CoefficientVariable[size_t(SlotDigit[size_t(k)])];
  gradient_->Prepare(SessionState.CurveFitSettings.FitEquation, XVariable, YVariable, variables, n);
}

void TCurveFitModel::CurveFitLevenbergMarquardt() {
  const int32_t n = CoefficientCount;
  FitConverged = false;
  StdErrorsAvailable = false;
  StdErrors.fill(0);
  SessionState.CurveFitSettings.IterationCount = 0;
  PrepareUserFit();
  trialPredicted_.assign(size_t(FitPointCount), 0);
  dampingGrowth_ = 2;

  // The guesses must give the equation a value at every point.
  Extended chi2 = 0;
  if (!EvaluateChiSquare(Coefficients, predicted_, chi2)) {
    SetCoefficientVariables(Coefficients);
    if (CoreState.CalcErrorCode > 0) {
      ShowEquationError(CoreState.CalcErrorCode, 0, 0, 0);
    } else {
      CoreState.CalcErrorCode = kMsgCurveFitNoProgress;
      ShowNumberedAlert(kMsgCurveFitNoProgress, kAlertInfoOk);
    }
    return;
  }
  AccumulateCurvature(Coefficients, predicted_, alpha_, beta_);
  // Whether the data tell the coefficients apart at the guesses: a fit that
  // ends where two of them act alike, having started where they did not,
  // has merged two terms on its way (an exponential's rate met another's)
  // rather than met data that cannot determine them.
  bool apartAtStart = true;
  {
    TSlotFlags use{};
    for (int32_t k = 0; k < n; ++k) use[size_t(k)] = !pinned_[size_t(k)];
    TScaledCholesky factor;
    factor.Factor(alpha_, TFitVector{}, use, n);
    for (int32_t k = 0; k < n; ++k) apartAtStart = apartAtStart && !factor.Dependent[size_t(k)];
  }

  Extended lambda = kFirstDamping;
  int32_t iterations = 0;
  bool converged = false;
  bool stalled = false;
  bool fresh = true;  // the accepted point has not been judged yet
  while (CoreState.CalcErrorCode != kMsgCancelled) {
    TFitVector step{};
    if (fresh && GaussNewtonConverged(Coefficients, chi2, step)) {
      // The last step: the Gauss-Newton step, taken when it does not raise
      // chi2 (at the minimum rounding may have it either way).
      converged = true;
      TFitVector last = Coefficients;
      bool moves = false;
      for (int32_t k = 0; k < n; ++k) {
        last[size_t(k)] += step[size_t(k)];
        ClampCoefficient(k, last[size_t(k)]);
        if (last[size_t(k)] != Coefficients[size_t(k)]) moves = true;
      }
      if (moves) {
        ++iterations;
        Extended lastChi2 = 0;
        if (EvaluateChiSquare(last, trialPredicted_, lastChi2) && lastChi2 <= chi2) {
          // A step below the tolerance may still lower chi2 by a large
          // share: near a fit through the data to rounding (Lanczos1,
          // whose sum falls from 1E-15 towards 1E-25 a step at a time)
          // the coefficients change little while the sum falls. That is
          // no minimum yet: the Gauss-Newton steps go on from there until
          // one no longer halves the sum, within the iteration limit.
          const bool falling = lastChi2 < chi2 / 2;
          Coefficients = last;
          chi2 = lastChi2;
          predicted_.swap(trialPredicted_);
          if (falling) {
            AccumulateCurvature(Coefficients, predicted_, alpha_, beta_);
            if (iterations <= SessionState.CurveFitSettings.MaxIterations) continue;
            converged = false;
          }
        } else {
          DropEvaluationError();
        }
      }
      break;
    }
    fresh = false;
    if (iterations > SessionState.CurveFitSettings.MaxIterations) break;
    // Esc is polled a few times a second; a request already pending ends
    // the fit at once.
    CheckUserAbort();
    CheckAbortRequested();
    if (CoreState.CalcErrorCode == kMsgCancelled) break;
    ++iterations;
    const TTrial trial = MarquardtStep(lambda, chi2, Coefficients);
    if (trial == TTrial::Accepted) fresh = true;
    if (trial == TTrial::NoMove || lambda > kMostDamping) {
      stalled = true;
      break;
    }
  }
  SessionState.CurveFitSettings.IterationCount = iterations;
  // The statistics and the fitted curve read the variables: they get the
  // accepted coefficients, not a rejected trial's.
  SetCoefficientVariables(Coefficients);
  if (CoreState.CalcErrorCode > 0) {
    ShowEquationError(CoreState.CalcErrorCode, 0, 0, 0);
    return;
  }
  if (converged) {
    int32_t dependent = -1;
    if (!UserStdErrors(chi2, dependent)) {
      if (!apartAtStart) {
        ReportUndetermined(dependent);
        return;
      }
      // Not a minimum of the equation as typed: the merged terms could
      // still part and lower chi2. Other guesses may get there.
      StdErrors.fill(0);
      StdErrorsAvailable = false;
      converged = false;
      stalled = true;
    } else {
      FitConverged = true;
    }
  }
  for (int32_t k = 0; k < n; ++k) {
    Extended value = Coefficients[size_t(k)];
    if (!ClampCoefficient(k, value)) continue;
    const TVariableRecord* v = slotVariable_[size_t(k)];
    if (v == nullptr) continue;
    SetMessageArg(1, v->Name.substr(0, 2));
    SetMessageArg(2, FormatValue(TDisplayFormat{v->Style, v->Digits}, v->Value));
    ShowNumberedAlert(kMsgValueAtBound, kAlertWarningOk);
    break;
  }
  if (stalled) {
    ShowNumberedAlert(kMsgCurveFitNoProgress, kAlertInfoOk);
  } else if (!converged) {
    ShowNumberedAlert(kMsgIterationLimit, kAlertInfoOk);
  }
}

}  // namespace voq
