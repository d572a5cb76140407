// The user-equation fit: compiling Y = f(X) with its coefficients a0..a9
// into the main program, its predictions and the coefficients' limits (the
// iteration over them is curve_fit_iteration.cpp).
#include <cmath>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "language/language_state.h"
#include "language/statement_compiler.h"
#include "language/statement_preparation.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "plotcalc/curve_fit.h"
#include "plots/plot_records.h"
#include "session/program_start.h"
#include "session/session_state.h"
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
    if (LanguageState.Catalogues.DigitChars.find(next) == std::string::npos) continue;
    if (!IsDelimitedToken(s, int32_t(i) + 1, 2)) continue;
    s.insert(i + 2, 1, '!');
    i += 2;  // on past the "!"
  }
  return s;
}

bool TCurveFitModel::CheckUserEqn() {
  SessionState.CurveFitSettings.EquationText = UserEqnText.substr(0, 255);
  CoreState.CalcErrorCode = 0;
  std::string marked = MarkCoefficients(SessionState.CurveFitSettings.EquationText);

  // The fit equation is compiled like a statement checked on its own: a
  // record outside the main program's list of equations, no entry in its
  // list of variables in use. Missing variables are made in the main
  // program, where the evaluation finds them.
  ModelState.CurrentProgramUnit = EnsureMainProgramUnit();
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  TEquationRecord* savedCurrent = ModelState.CurrentEquation;
  TEquationRecord* savedLast = unit != nullptr ? unit->LastEquation : nullptr;
  const bool savedTrial = ModelState.TrialCompile;
  // A fresh record counts as a change of the program's equations; the fit
  // equation is none of them, and the last solution stays on show.
  const bool savedSolution = ModelState.SolutionAvailable;
  ModelState.TrialCompile = true;
  ModelState.CurrentEquation = nullptr;
  CompileStatement(marked, 255, TStatementPosition{-1, -1, -1});
  ModelState.TrialCompile = savedTrial;
  ModelState.SolutionAvailable = savedSolution;
  TEquationRecord* compiled = ModelState.CurrentEquation;
  ModelState.CurrentEquation = savedCurrent;
  if (unit != nullptr) unit->LastEquation = savedLast;

  if (compiled != nullptr) compiled->Next = nullptr;
  if (CoreState.CalcErrorCode > 0) {
    const int32_t error = CoreState.CalcErrorCode;
    DisposeEquationRecord(compiled);
    ShowEquationError(error, 0, 0, 0);
    CoreState.CalcErrorCode = error;
    return false;
  }
  if (compiled == nullptr) {  // an empty text compiles to nothing
    CoreState.CalcErrorCode = kMsgNoFitParameters;
    ShowNumberedAlert(kMsgNoFitParameters, kAlertErrorOk);
    return false;
  }
  DisposeEquationRecord(SessionState.CurveFitSettings.FitEquation);
  SessionState.CurveFitSettings.FitEquation = compiled;
  return FindFitVariables();
}

bool TCurveFitModel::FindFitVariables() {
  XVariable = YVariable = 0;
  CoefficientVariable.fill(0);
  SlotDigit.fill(-1);
  CoefficientCount = 0;
  const TEquationRecord* e = SessionState.CurveFitSettings.FitEquation;
  const TProgramUnitRecord* unit = ModelState.MainProgramUnit;
  if (e == nullptr || unit == nullptr) return false;
  const std::string xName = UpperCaseName(XNameText);
  const std::string yName = UpperCaseName(YNameText);
  auto fail = [&](int32_t number) {
    if (CoreState.CalcErrorCode == 0) CoreState.CalcErrorCode = number;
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
  return ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(index) : nullptr;
}

}  // namespace

Extended TCurveFitModel::UserYPredicted(Extended x) {
  TVariableRecord* xv = MainVariable(XVariable);
  TVariableRecord* yv = MainVariable(YVariable);
  if (xv == nullptr || yv == nullptr || SessionState.CurveFitSettings.FitEquation == nullptr) return 0;
  xv->Value = x;
  yv->Value = 0;
  // The residual is left minus right side: f(X) for Y = f(X).
  return -EvaluateEquation(SessionState.CurveFitSettings.FitEquation, 0);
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

}  // namespace voq
