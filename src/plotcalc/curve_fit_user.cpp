// The user-equation fit: compiling Y = f(X) with its coefficients a0..a9
// into the main program, and the Levenberg-Marquardt iteration over them.
#include <cmath>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "language/statement_compiler.h"
#include "language/statement_preparation.h"
#include "model/compiled_code.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "plotcalc/curve_fit.h"
#include "plots/plot_records.h"
#include "session/program_start.h"
#include "solver/evaluator.h"

namespace voq {

bool IsDelimitedToken(const std::string& text, int32_t pos, int32_t len) {
  auto delimiter = [](char c) {
    switch (c) {
      case '\t': case ' ': case '*': case '/': case '+': case '-': case '=': case '^': case '(': case ')':
        return true;
      default:
        return false;
    }
  };
  const int32_t size = int32_t(text.size());
  const bool before = pos == 1 || (pos >= 2 && pos - 1 <= size && delimiter(text[size_t(pos - 2)]));
  const bool after = pos + len == size + 1 || (pos + len <= size && delimiter(text[size_t(pos + len - 1)]));
  return before && after;
}

std::string MarkCoefficients(const std::string& text) {
  EnsureScannerCharacterSets();
  std::string s = text;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 'a' && s[i] != 'A') continue;
    const char next = i + 1 < s.size() ? s[i + 1] : 'X';
    if (DigitChars.find(next) == std::string::npos) continue;
    if (!IsDelimitedToken(s, int32_t(i) + 1, 2)) continue;
    s.insert(i + 2, 1, '!');
    i += 2;  // on past the "!"
  }
  return s;
}

bool TCurveFitModel::CheckUserEqn() {
  CurveFitSettings.EquationText = UserEqnText.substr(0, 255);
  CalcErrorCode = 0;
  std::string marked = MarkCoefficients(CurveFitSettings.EquationText);

  // The fit equation is compiled like a statement checked on its own: a
  // record outside the main program's list of equations, no entry in its
  // list of variables in use. Missing variables are made in the main
  // program, where the evaluation finds them.
  CurrentProgramUnit = EnsureMainProgramUnit();
  TProgramUnitRecord* unit = CurrentProgramUnit;
  TEquationRecord* savedCurrent = CurrentEquation;
  TEquationRecord* savedLast = unit != nullptr ? unit->LastEquation : nullptr;
  const bool savedTrial = TrialCompile;
  // A fresh record counts as a change of the program's equations; the fit
  // equation is none of them, and the last solution stays on show.
  const bool savedSolution = SolutionAvailable;
  TrialCompile = true;
  CurrentEquation = nullptr;
  CompileStatement(marked, 255, TStatementPosition{-1, -1, -1});
  TrialCompile = savedTrial;
  SolutionAvailable = savedSolution;
  TEquationRecord* compiled = CurrentEquation;
  CurrentEquation = savedCurrent;
  if (unit != nullptr) unit->LastEquation = savedLast;

  if (compiled != nullptr) compiled->Next = nullptr;
  if (CalcErrorCode > 0) {
    const int32_t error = CalcErrorCode;
    DisposeEquationRecord(compiled);
    ShowEquationError(error, 0, 0, 0);
    CalcErrorCode = error;
    return false;
  }
  if (compiled == nullptr) {  // an empty text compiles to nothing
    CalcErrorCode = kMsgNoFitParameters;
    ShowNumberedAlert(kMsgNoFitParameters, kAlertErrorOk);
    return false;
  }
  DisposeEquationRecord(CurveFitSettings.FitEquation);
  CurveFitSettings.FitEquation = compiled;
  return FindFitVariables();
}

bool TCurveFitModel::FindFitVariables() {
  XVariable = YVariable = 0;
  CoefficientVariable.fill(0);
  SlotDigit.fill(-1);
  CoefficientCount = 0;
  const TEquationRecord* e = CurveFitSettings.FitEquation;
  const TProgramUnitRecord* unit = MainProgramUnit;
  if (e == nullptr || unit == nullptr) return false;
  const std::string xName = UpperCaseName(XNameText);
  const std::string yName = UpperCaseName(YNameText);
  auto fail = [&](int32_t number) {
    if (CalcErrorCode == 0) CalcErrorCode = number;
    ShowNumberedAlert(number, kAlertErrorOk);
    return false;
  };
  for (size_t i = 0; i + 1 < e->Code.size(); ++i) {
    if (e->Code[i] != CodeVariable) continue;
    const int32_t index = e->Code[i + 1];
    ++i;
    const TVariableRecord* v = unit->Variable(index);
    if (v == nullptr) continue;
    const std::string name = UpperCaseName(v->Name);
    if (name == xName) {
      XVariable = index;
    } else if (name == yName) {
      YVariable = index;
    } else if (name.size() == 3 && name[0] == 'A' && name[2] == '!' && name[1] >= '0' && name[1] <= '9') {
      // A decimal separator after the "a" is marked too ("a.!"), but names
      // no coefficient: it falls through to the unrecognised variables.
      CoefficientVariable[size_t(name[1] - '0')] = index;
    } else {
      SetMessageArg(1, v->Name);
      return fail(kMsgUnknownVariable);
    }
  }
  if (XVariable == 0) {
    SetMessageArg(1, XNameText);
    return fail(kMsgIndependentVariableUnused);
  }
  if (YVariable == 0) {
    SetMessageArg(1, YNameText);
    SetMessageArg(2, XNameText);
    return fail(kMsgCurveFitForm);
  }
  int32_t n = 0;
  for (int32_t d = 0; d < kMaxFitCoefficients; ++d) {
    if (CoefficientVariable[size_t(d)] != 0) SlotDigit[size_t(n++)] = d;
  }
  CoefficientCount = n;
  if (n == 0) return fail(kMsgNoFitParameters);
  return true;
}

namespace {

TVariableRecord* MainVariable(int32_t index) {
  return MainProgramUnit != nullptr ? MainProgramUnit->Variable(index) : nullptr;
}

}  // namespace

Extended TCurveFitModel::UserYPredicted(Extended x) {
  TVariableRecord* xv = MainVariable(XVariable);
  TVariableRecord* yv = MainVariable(YVariable);
  if (xv == nullptr || yv == nullptr || CurveFitSettings.FitEquation == nullptr) return 0;
  xv->Value = x;
  yv->Value = 0;
  // The residual is left minus right side: f(X) for Y = f(X).
  return -EvaluateEquation(CurveFitSettings.FitEquation, 0);
}

bool TCurveFitModel::ClampCoefficient(int32_t k, Extended& value) const {
  const TVariableRecord* v = MainVariable(CoefficientVariable[size_t(SlotDigit[size_t(k)])]);
  if (v == nullptr) return false;
  if (value <= v->LowerLimit) {
    value = v->LowerLimit;
    return true;
  }
  if (value < v->UpperLimit) return false;
  value = v->UpperLimit;
  return true;
}

void TCurveFitModel::SetCoefficientVariables(const TFitVector& t) {
  for (int32_t k = 0; k < CoefficientCount; ++k) {
    if (TVariableRecord* v = MainVariable(CoefficientVariable[size_t(SlotDigit[size_t(k)])])) v->Value = t[size_t(k)];
  }
}

Extended TCurveFitModel::CurveFitUserDerivative(int32_t i, TFitVector& d) {
  const Extended x = SelectedCurve->XValues[size_t(i - 1)];
  const Extended predicted = YPredicted(x);
  for (int32_t k = 0; k < CoefficientCount; ++k) {
    TVariableRecord* v = MainVariable(CoefficientVariable[size_t(SlotDigit[size_t(k)])]);
    if (v == nullptr) continue;
    const Extended a = v->Value;
    // Central difference over +-0.5 % of the value, or +-1e-6 near zero,
    // kept within the coefficient's limits.
    Extended lo, hi;
    if (std::fabs(a) > 1e-6L) {
      lo = 0.995L * a;
      hi = 1.005L * a;
    } else {
      lo = a - 1e-6L;
      hi = a + 1e-6L;
    }
    ClampCoefficient(k, lo);
    v->Value = lo;
    const Extended y1 = YPredicted(x);
    ClampCoefficient(k, hi);
    v->Value = hi;
    const Extended y2 = YPredicted(x);
    d[size_t(k)] = hi == lo ? Extended(1) : (y2 - y1) / (hi - lo);
    v->Value = a;
  }
  return predicted;
}

void TCurveFitModel::AccumulateCurvature(const TFitVector& t, TFitMatrix& c, TFitVector& g, Extended& chi2) {
  const int32_t n = CoefficientCount;
  SetCoefficientVariables(t);
  for (int32_t j = 0; j < n; ++j) {
    g[size_t(j)] = 0;
    for (int32_t l = 0; l < n; ++l) c[size_t(j)][size_t(l)] = 0;
  }
  chi2 = 0;
  // Gauss-Newton sums: C = J^T J, g = J^T e, chi2 = e^T e, unit weights.
  TFitVector d{};
  for (int32_t i = 1; i <= FitPointCount; ++i) {
    const Extended predicted = CurveFitUserDerivative(i, d);
    const Extended e = SelectedCurve->YValues[size_t(i - 1)] - predicted;
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t l = 0; l <= j; ++l) c[size_t(j)][size_t(l)] += d[size_t(j)] * d[size_t(l)];
      g[size_t(j)] += e * d[size_t(j)];
    }
    chi2 += e * e;
  }
  for (int32_t j = 1; j < n; ++j) {
    for (int32_t l = 0; l < j; ++l) c[size_t(l)][size_t(j)] = c[size_t(j)][size_t(l)];
  }
}

void TCurveFitModel::MarquardtStep(int32_t n, Extended& lambda, Extended& chi2, bool final, TFitVector& a) {
  if (lambda < 0) {
    lambda = 0.001L;
    AccumulateCurvature(a, alpha_, beta_, chi2);
    acceptedChi2_ = chi2;
    trial_ = a;
  }
  // The damped normal equations (alpha + lambda diag(alpha)) delta = beta.
  trialMatrix_ = alpha_;
  for (int32_t j = 0; j < n; ++j) trialMatrix_[size_t(j)][size_t(j)] *= 1 + lambda;
  const TFitVector rhs = beta_;
  if (!GaussJordanSolve(trialMatrix_, n, rhs, delta_, 5)) return;
  if (final) {
    for (int32_t k = 0; k < n; ++k) {
      Extended value = a[size_t(k)];
      if (!ClampCoefficient(k, value)) continue;
      const TVariableRecord* v = MainVariable(CoefficientVariable[size_t(SlotDigit[size_t(k)])]);
      if (v == nullptr) continue;
      SetMessageArg(1, v->Name.substr(0, 2));
      SetMessageArg(2, FormatValue(TDisplayFormat{v->Style, v->Digits}, v->Value));
      ShowNumberedAlert(kMsgValueAtBound, kAlertWarningOk);
      break;
    }
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t l = 0; l < n; ++l) NormalMatrix[size_t(j)][size_t(l)] = trialMatrix_[size_t(j)][size_t(l)];
    }
    return;
  }
  for (int32_t k = 0; k < n; ++k) {
    trial_[size_t(k)] = a[size_t(k)] + delta_[size_t(k)];
    ClampCoefficient(k, trial_[size_t(k)]);
    delta_[size_t(k)] = trial_[size_t(k)] - a[size_t(k)];
  }
  AccumulateCurvature(trial_, trialMatrix_, delta_, chi2);
  if (chi2 < acceptedChi2_) {
    lambda *= 0.1L;
    acceptedChi2_ = chi2;
    alpha_ = trialMatrix_;
    beta_ = delta_;
    a = trial_;
  } else {
    lambda *= 10;
    chi2 = acceptedChi2_;
  }
}

void TCurveFitModel::CurveFitLevenbergMarquardt() {
  const int32_t n = CoefficientCount;
  for (int32_t k = 0; k < n; ++k) {
    const TVariableRecord* v = MainVariable(CoefficientVariable[size_t(SlotDigit[size_t(k)])]);
    Coefficients[size_t(k)] = v != nullptr ? v->Guess : 0;
  }
  int32_t count = 0;
  int32_t iterations = 0;
  bool done = false;
  Extended lambda = -1;
  Extended chi2 = 0;
  MarquardtStep(n, lambda, chi2, false, Coefficients);
  while (CalcErrorCode == 0) {
    ++iterations;
    const Extended oldChi2 = chi2;
    MarquardtStep(n, lambda, chi2, false, Coefficients);
    // Done after three small improvements in a row, or after 2n + 1 steps
    // in a row that improved nothing (or too much to call it converged).
    if (chi2 < oldChi2 && oldChi2 - chi2 <= CurveFitSettings.Tolerance * chi2) {
      if (count >= 2) done = true;
      if (count < 0) count = 0;
      ++count;
    } else {
      --count;
      if (count < -2 * n) done = true;
    }
    // Esc is polled a few times a second; a request already pending ends
    // the fit at once.
    CheckUserAbort();
    CheckAbortRequested();
    if (iterations > CurveFitSettings.MaxIterations || done) break;
  }
  CurveFitSettings.IterationCount = iterations;
  // A last rejected step leaves its trial values in the variables; the
  // statistics and the fitted curve read the variables, so they get the
  // accepted coefficients back.
  SetCoefficientVariables(Coefficients);
  if (CalcErrorCode > 0) {
    ShowEquationError(CalcErrorCode, 0, 0, 0);
    return;
  }
  MarquardtStep(n, lambda, chi2, true, Coefficients);
  if (CalcErrorCode > 0) {
    ShowEquationError(CalcErrorCode, 0, 0, 0);
  } else if (iterations > CurveFitSettings.MaxIterations) {
    ShowNumberedAlert(kMsgIterationLimit, kAlertInfoOk);
  }
}

}  // namespace voq
