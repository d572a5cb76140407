#pragma once
// The NIST Statistical Reference Datasets for nonlinear regression
// (tests/data/nist/*.dat, NIST/ITL StRD, each file with its own header:
// starting values, certified values with their standard deviations, the
// certified residual sum of squares and the observations), and one fit of
// such a problem the way a user makes it: the observations plotted as a
// curve, the Curve Fit dialog's "Enter/edit equation" form with the model
// typed in, the published starting values typed into "Guess values" with
// every other entry left as the dialog shows it, and Fit pressed.
//
// Shared by the curve-fit tests, the benchmark of a user-equation fit and
// the tool that prints the correct-digit table of the whole suite.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/extended.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "plotcalc/curve_fit_dialog.h"
#include "plots/plot_list.h"
#include "plots/plot_records.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq::nist {

struct TNistProblem {
  std::string Name;
  // The starting values as printed (what a user types) and as numbers.
  std::vector<std::string> StartText[2];
  std::vector<Extended> Start[2];
  std::vector<Extended> Certified;
  std::vector<Extended> CertifiedDeviation;
  Extended CertifiedRss = 0;
  // The observations, response first as in the files; X2 only for the
  // problems with two predictors (Nelson).
  std::vector<Extended> Y, X, X2;
};

// The model of each problem in the program's equation language, the
// coefficients b1, b2, ... written a0, a1, .... Nelson has two predictors
// and fits log y: its curve carries X = 1000 x1 + x2 (x2 is below 1000) and
// Y = ln y, and the equation takes x1 and x2 apart again. Roszman1 and ENSO
// take their angles in radians.
struct TNistModel {
  const char* Name;
  const char* Equation;
  bool Radians;
};

inline const std::vector<TNistModel>& NistModels() {
  static const std::vector<TNistModel> models = {
      {"Misra1a", "Y = a0*(1-exp(-a1*X))", false},
      {"Chwirut2", "Y = exp(-a0*X)/(a1+a2*X)", false},
      {"Chwirut1", "Y = exp(-a0*X)/(a1+a2*X)", false},
      {"Lanczos3", "Y = a0*exp(-a1*X) + a2*exp(-a3*X) + a4*exp(-a5*X)", false},
      {"Gauss1", "Y = a0*exp(-a1*X) + a2*exp(-(X-a3)^2/a4^2) + a5*exp(-(X-a6)^2/a7^2)", false},
      {"Gauss2", "Y = a0*exp(-a1*X) + a2*exp(-(X-a3)^2/a4^2) + a5*exp(-(X-a6)^2/a7^2)", false},
      {"DanWood", "Y = a0*X^a1", false},
      {"Misra1b", "Y = a0*(1-(1+a1*X/2)^(-2))", false},
      {"Kirby2", "Y = (a0 + a1*X + a2*X^2)/(1 + a3*X + a4*X^2)", false},
      {"Hahn1", "Y = (a0 + a1*X + a2*X^2 + a3*X^3)/(1 + a4*X + a5*X^2 + a6*X^3)", false},
      {"Nelson", "Y = a0 - a1*trunc(X/1000)*exp(-a2*(X - 1000*trunc(X/1000)))", false},
      {"MGH17", "Y = a0 + a1*exp(-X*a3) + a2*exp(-X*a4)", false},
      {"Lanczos1", "Y = a0*exp(-a1*X) + a2*exp(-a3*X) + a4*exp(-a5*X)", false},
      {"Lanczos2", "Y = a0*exp(-a1*X) + a2*exp(-a3*X) + a4*exp(-a5*X)", false},
      {"Gauss3", "Y = a0*exp(-a1*X) + a2*exp(-(X-a3)^2/a4^2) + a5*exp(-(X-a6)^2/a7^2)", false},
      {"Misra1c", "Y = a0*(1-(1+2*a1*X)^(-0.5))", false},
      {"Misra1d", "Y = a0*a1*X*((1+a1*X)^(-1))", false},
      {"Roszman1", "Y = a0 - a1*X - arctan(a2/(X-a3))/pi", true},
      {"ENSO",
       "Y = a0 + a1*cos(2*pi*X/12) + a2*sin(2*pi*X/12) + a4*cos(2*pi*X/a3) + a5*sin(2*pi*X/a3) + "
       "a7*cos(2*pi*X/a6) + a8*sin(2*pi*X/a6)",
       true},
      {"MGH09", "Y = a0*(X^2 + X*a1)/(X^2 + X*a2 + a3)", false},
      {"Thurber", "Y = (a0 + a1*X + a2*X^2 + a3*X^3)/(1 + a4*X + a5*X^2 + a6*X^3)", false},
      {"BoxBOD", "Y = a0*(1-exp(-a1*X))", false},
      {"Rat42", "Y = a0/(1+exp(a1-a2*X))", false},
      {"MGH10", "Y = a0*exp(a1/(X+a2))", false},
      {"Eckerle4", "Y = (a0/a1)*exp(-0.5*((X-a2)/a1)^2)", false},
      {"Rat43", "Y = a0/((1+exp(a1-a2*X))^(1/a3))", false},
      {"Bennett5", "Y = a0*(a1+X)^(-1/a2)", false},
  };
  return models;
}

inline const TNistModel* FindNistModel(const std::string& name) {
  for (const TNistModel& m : NistModels()) {
    if (name == m.Name) return &m;
  }
  return nullptr;
}

// Reads tests/data/nist/<name>.dat: the "bK = start1 start2 certified
// deviation" lines, the residual sum of squares and the rows below the last
// "Data:" line. False when the file is missing or has no such content.
inline bool ReadNistProblem(const std::string& dataDir, const std::string& name, TNistProblem& p) {
  std::ifstream in(dataDir + "/nist/" + name + ".dat");
  if (!in) return false;
  p = TNistProblem{};
  p.Name = name;
  std::string line;
  bool inData = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string first, second;
    words >> first;
    if (first.rfind("Data:", 0) == 0) {
      inData = line.find(" y") != std::string::npos && line.find("Response") == std::string::npos;
      continue;
    }
    if (first.size() >= 2 && first[0] == 'b' && std::isdigit(static_cast<unsigned char>(first[1])) &&
        (words >> second) && second == "=") {
      std::string s1, s2, c, d;
      if (!(words >> s1 >> s2 >> c >> d)) return false;
      p.StartText[0].push_back(s1);
      p.StartText[1].push_back(s2);
      p.Start[0].push_back(std::strtold(s1.c_str(), nullptr));
      p.Start[1].push_back(std::strtold(s2.c_str(), nullptr));
      p.Certified.push_back(std::strtold(c.c_str(), nullptr));
      p.CertifiedDeviation.push_back(std::strtold(d.c_str(), nullptr));
      continue;
    }
    if (line.rfind("Residual Sum of Squares:", 0) == 0) {
      p.CertifiedRss = std::strtold(line.substr(line.find(':') + 1).c_str(), nullptr);
      continue;
    }
    if (!inData || first.empty()) continue;
    std::vector<Extended> row{std::strtold(first.c_str(), nullptr)};
    for (std::string w; words >> w;) row.push_back(std::strtold(w.c_str(), nullptr));
    if (row.size() < 2) continue;
    p.Y.push_back(row[0]);
    p.X.push_back(row[1]);
    if (row.size() > 2) p.X2.push_back(row[2]);
  }
  return !p.Certified.empty() && !p.Y.empty();
}

// The curve the dialog fits: X and Y of the problem as the model reads them.
inline void NistCurvePoints(const TNistProblem& p, std::vector<Extended>& xs, std::vector<Extended>& ys) {
  xs = p.X;
  ys = p.Y;
  if (p.X2.empty()) return;
  for (size_t i = 0; i < xs.size(); ++i) {
    xs[i] = 1000 * p.X[i] + p.X2[i];
    ys[i] = std::log(p.Y[i]);
  }
}

// Log relative error of a value against a certified one: the number of
// correct significant digits (11 when equal, as many as are certified).
inline double CorrectDigits(Extended value, Extended certified) {
  const Extended error = std::fabs(value - certified);
  if (error == 0) return 11;
  if (!std::isfinite(static_cast<double>(value))) return 0;
  const Extended relative = certified != 0 ? error / std::fabs(certified) : error;
  return std::min(11.0, std::max(0.0, -std::log10(static_cast<double>(relative))));
}

struct TNistFit {
  bool Refused = false;    // the equation or the guesses were refused
  bool Converged = false;  // the dialog offers Plot
  int32_t ErrorCode = 0;   // CalcErrorCode after the fit
  std::vector<Extended> Coefficients;
  std::vector<Extended> StdErrors;
  int32_t Iterations = 0;
  // The fewest correct digits of any coefficient.
  double Digits = 0;
  // The residual sum of squares at the coefficients reached.
  Extended Rss = 0;
};

// Shows the problem's points as the one curve of a new plot.
inline TPlotLineRecord* ShowNistCurve(const TNistProblem& p) {
  TPlotRecord* plot = CreateMPRPtr();
  plot->Axes.FrameRect = {100, 50, 400, 350};
  plot->FrameLeft = 100;
  plot->FrameTop = 50;
  plot->FrameRight = 400;
  plot->FrameBottom = 350;
  auto* c = new TPlotLineRecord;
  NistCurvePoints(p, c->XValues, c->YValues);
  c->NPoints = static_cast<int16_t>(c->XValues.size());
  c->TableKind = 2;  // a Lookup-table curve: the dialog names its axes X and Y
  c->XName = "X";
  c->YName = "Y";
  c->CurveNumber = 1;
  plot->Axes.FirstCurve = c;
  ShowPlot(static_cast<int32_t>(PlotsState.PlotList.size()));
  return c;
}

// Texts typed into the "Guess values" grid besides the published start:
// for coefficient Coefficient (0-based; -1 none) a Guess in place of the
// published one and a Lower and an Upper limit (empty: as shown).
struct TNistBound {
  int Coefficient = -1;
  std::string Guess, Lower, Upper;
};

// One fit of problem p from its published start (0 or 1) through the
// dialog's model with the dialog's defaults, or with the iteration limit
// and tolerance texts given, and a bound typed. The engine's plots and the
// curve-fit settings are reset first.
inline TNistFit FitThroughDialog(const TNistProblem& p, int start, const std::string& maxIterations = "",
                                 const std::string& tolerance = "", const TNistBound& bound = {}) {
  TNistFit result;
  const TNistModel* model = FindNistModel(p.Name);
  if (model == nullptr) {
    result.Refused = true;
    return result;
  }
  ResetPlotsState();
  SetCurveFitDefaults();
  SetAngleUnit(ModelState.DocumentSettings, model->Radians ? 1 : 0);
  // The coefficient variables keep the limits of the last fit: each fit
  // starts with open ones, as in a new document.
  if (ModelState.MainProgramUnit != nullptr) {
    for (int32_t i = 1; i <= ModelState.MainProgramUnit->VariableCount; ++i) {
      TVariableRecord* v = ModelState.MainProgramUnit->Variable(i);
      if (v == nullptr || v->Name.size() != 3 || v->Name[2] != '!') continue;
      v->LowerLimit = -InfinityValue;
      v->UpperLimit = InfinityValue;
    }
  }
  ShowNistCurve(p);
  TCurveFitDialogModel dlg;
  dlg.FormActivate();
  dlg.ChooseUserEquation();
  dlg.UserEqnChange(model->Equation);
  bool guessesTaken = false;
  dlg.RunGuessDialog = [&] {
    TCurveFitGuessModel guess(dlg.Fit);
    guess.FormActivate();
    for (size_t k = 0; k < p.StartText[start].size(); ++k) guess.Cells[k + 1][1] = "  " + p.StartText[start][k];
    if (bound.Coefficient >= 0) {
      auto& row = guess.Cells[size_t(bound.Coefficient) + 1];
      if (!bound.Guess.empty()) row[1] = bound.Guess;
      if (!bound.Lower.empty()) row[2] = bound.Lower;
      if (!bound.Upper.empty()) row[3] = bound.Upper;
    }
    if (!maxIterations.empty()) guess.MaxItText = maxIterations;
    if (!tolerance.empty()) guess.TolText = tolerance;
    guessesTaken = guess.OKBtnClick();
    return guessesTaken;
  };
  CoreState.CalcErrorCode = 0;
  dlg.OKBtnClick();
  result.Refused = !guessesTaken;
  result.Converged = dlg.ShowResult;
  result.ErrorCode = CoreState.CalcErrorCode;
  result.Iterations = SessionState.CurveFitSettings.IterationCount;
  result.Digits = 11;
  for (size_t k = 0; k < p.Certified.size(); ++k) {
    const Extended a = dlg.Fit.Coefficients[k];
    result.Coefficients.push_back(a);
    result.StdErrors.push_back(dlg.Fit.StdErrors[k]);
    result.Digits = std::min(result.Digits, CorrectDigits(a, p.Certified[k]));
  }
  if (result.Refused) result.Digits = 0;
  std::vector<Extended> xs, ys;
  NistCurvePoints(p, xs, ys);
  const int32_t error = CoreState.CalcErrorCode;
  for (size_t i = 0; i < xs.size(); ++i) {
    const Extended e = ys[i] - dlg.Fit.YPredicted(xs[i]);
    result.Rss += e * e;
  }
  CoreState.CalcErrorCode = error;
  return result;
}

}  // namespace voq::nist
