#include "plotcalc/curve_fit.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/numeric_library.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "platform/platform.h"
#include "plotcalc/curve_fit_gradient.h"
#include "plots/plot_list.h"
#include "plots/plot_records.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {

bool GaussJordanSolve(TFitMatrix& a, int32_t n, TFitVector b, TFitVector& x, int32_t fitType) {
  // pivotCount[k]: -1 while column k has not been a pivot column; a column
  // met again after it was used marks a singular matrix.
  std::array<int32_t, kMaxFitCoefficients> pivotCount{};
  std::array<int32_t, kMaxFitCoefficients> rowOf{};
  std::array<int32_t, kMaxFitCoefficients> columnOf{};
  pivotCount.fill(-1);
  for (int32_t pass = 0; pass < n; ++pass) {
    Extended best = 0;
    int32_t row = 0;
    int32_t column = 0;
    for (int32_t j = 0; j < n; ++j) {
      if (pivotCount[size_t(j)] == 0) continue;
      for (int32_t k = 0; k < n; ++k) {
        if (pivotCount[size_t(k)] == -1) {
          if (std::fabs(a[size_t(j)][size_t(k)]) >= best) {
            best = std::fabs(a[size_t(j)][size_t(k)]);
            row = j;
            column = k;
          }
        } else if (pivotCount[size_t(k)] > 0) {
          ThrottledBeep();
          CoreState.CalcErrorCode = kMsgSingularity;
          return false;
        }
      }
    }
    pivotCount[size_t(column)] += 1;
    if (row != column) {
      std::swap(a[size_t(row)], a[size_t(column)]);
      std::swap(b[size_t(row)], b[size_t(column)]);
    }
    rowOf[size_t(pass)] = row;
    columnOf[size_t(pass)] = column;
    auto& pivotRow = a[size_t(column)];
    if (pivotRow[size_t(column)] == 0) {
      ThrottledBeep();
      CoreState.CalcErrorCode = kMsgSingularity;
      return false;
    }
    const Extended p = 1 / pivotRow[size_t(column)];
    pivotRow[size_t(column)] = 1;
    for (int32_t l = 0; l < n; ++l) pivotRow[size_t(l)] *= p;
    b[size_t(column)] *= p;
    for (int32_t r = 0; r < n; ++r) {
      if (r == column) continue;
      const Extended d = a[size_t(r)][size_t(column)];
      a[size_t(r)][size_t(column)] = 0;
      for (int32_t l = 0; l < n; ++l) a[size_t(r)][size_t(l)] -= pivotRow[size_t(l)] * d;
      b[size_t(r)] -= b[size_t(column)] * d;
    }
  }
  // The row swaps made the pivots diagonal; the inverse needs the matching
  // column swaps, undone in reverse order.
  for (int32_t pass = n - 1; pass >= 0; --pass) {
    const int32_t r = rowOf[size_t(pass)];
    const int32_t c = columnOf[size_t(pass)];
    if (r == c) continue;
    for (int32_t k = 0; k < n; ++k) std::swap(a[size_t(k)][size_t(r)], a[size_t(k)][size_t(c)]);
  }
  x = b;
  if (fitType == 2 || fitType == 3) {
    x[0] = std::exp(x[0]);
  } else if (fitType != 1 && fitType != 4 && fitType != 5) {
    ThrottledBeep();
  }
  return true;
}

TCurveFitModel::TCurveFitModel() : gradient_(std::make_unique<TFitEquationGradient>()) { SlotDigit.fill(-1); }

TCurveFitModel::~TCurveFitModel() = default;

void TCurveFitModel::ShowNumberedAlert(int32_t number, int kind) {
  ShowAlert(GetMessageText(number), kind, true);
}

TPlotLineRecord* TCurveFitModel::GetSelectedPlotPtr(int32_t itemIndex) {
  SelectedCurve = nullptr;
  TPlotLineRecord* c =
      PlotsState.PlotWorkingCopy.ShownPlotNumber > 0 ? PlotsState.PlotWorkingCopy.Axes.FirstCurve : nullptr;
  for (int32_t i = 0; c != nullptr && i < itemIndex; ++i) c = c->Next;
  if (itemIndex < 0 || c == nullptr) {
    ThrottledBeep();
    return nullptr;
  }
  SelectedCurve = c;
  return c;
}

void TCurveFitModel::BuildNormalEquations() {
  FitType = CheckedFormTag - 200;
  if (FitType == 1) PolyOrder = SpinnerOrder;
  const int32_t n = FitType == 1 ? PolyOrder + 1 : 2;
  for (int32_t i = 0; i < n && i < kMaxFitCoefficients; ++i) {
    for (int32_t j = 0; j < n && j < kMaxFitCoefficients; ++j) NormalMatrix[size_t(i)][size_t(j)] = 0;
  }
  // The user equation's slots were found when it was compiled, just
  // before the fit; clearing them would leave the iteration no coefficient.
  if (FitType < 5) SlotDigit.fill(-1);
  if (FitType >= 5 || FitType < 1 || SelectedCurve == nullptr) return;

  const std::vector<Extended>& xs = SelectedCurve->XValues;
  const std::vector<Extended>& ys = SelectedCurve->YValues;
  const bool needPositiveX = FitType == 3 || FitType == 4;
  const bool needPositiveY = FitType == 2 || FitType == 3;
  for (int32_t p = 0; p < FitPointCount; ++p) {
    if ((needPositiveX && !(xs[size_t(p)] > 0)) || (needPositiveY && !(ys[size_t(p)] > 0))) {
      CoreState.CalcErrorCode = kMsgNegativeBasePower;
      ShowNumberedAlert(kMsgNegativeBasePower, kAlertErrorOk);
      return;
    }
  }
  // u is the basis variable, v the fitted quantity: the fixed forms are
  // straight lines or polynomials in (u, v).
  auto basis = [&](int32_t p) { return FitType >= 3 ? std::log(xs[size_t(p)]) : xs[size_t(p)]; };
  auto fitted = [&](int32_t p) {
    return FitType == 2 || FitType == 3 ? std::log(ys[size_t(p)]) : ys[size_t(p)];
  };
  for (int32_t i = 0; i < n; ++i) {
    SlotDigit[size_t(i)] = i;
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t p = 0; p < FitPointCount; ++p) NormalMatrix[size_t(i)][size_t(j)] += IntPower(i + j, basis(p));
    }
    RightSide[size_t(i)] = 0;
    for (int32_t p = 0; p < FitPointCount; ++p) RightSide[size_t(i)] += IntPower(i, basis(p)) * fitted(p);
  }
}

Extended TCurveFitModel::YPredicted(Extended x) {
  const TFitVector& a = Coefficients;
  switch (FitType) {
    case 1: {
      Extended y = a[0];
      for (int32_t i = 1; i <= PolyOrder && i < kMaxFitCoefficients; ++i) y += a[size_t(i)] * IntPower(i, x);
      return y;
    }
    case 2:
      return a[0] * std::exp(a[1] * x);
    case 3:
      return a[0] * PowerReal(x, a[1]);
    case 4:
      return a[0] + a[1] * std::log(x);
    case 5:
      return UserYPredicted(x);
    default:
      return 0;
  }
}

void TCurveFitModel::ComputeFitStatistics() {
  const std::vector<Extended>& xs = SelectedCurve->XValues;
  const std::vector<Extended>& ys = SelectedCurve->YValues;
  const int32_t n = FitPointCount;
  const bool logForm = FitType == 2 || FitType == 3;
  Extended sumBias = 0, sumSquares = 0, mean = 0, sumLog = 0;
  for (int32_t i = 0; i < n; ++i) {
    const Extended p = YPredicted(xs[size_t(i)]);
    const Extended y = ys[size_t(i)];
    sumBias += p - y;
    sumSquares += (p - y) * (p - y);
    if (logForm) {
      mean += std::log(y);
      sumLog += (std::log(p) - std::log(y)) * (std::log(p) - std::log(y));
    } else {
      mean += y;
    }
  }
  mean /= n;
  FitBias = sumBias / n;
  // The deviations are divided by N - 1 whatever the number of
  // coefficients; a single point has none to spare.
  RmsAvailable = n > 1;
  FitRms = RmsAvailable ? std::sqrt(sumSquares / (n - 1)) : 0;
  FitLogRms = RmsAvailable && logForm ? std::sqrt(sumLog / (n - 1)) : 0;
  squaredDeviations_ = logForm ? sumLog : sumSquares;
  if (FitType >= 5) return;

  // R^2 = explained over total variation about the mean, in the quantity
  // the form fits (ln y for the exponential and power forms).
  Extended explained = 0, total = 0;
  for (int32_t i = 0; i < n; ++i) {
    const Extended p = YPredicted(xs[size_t(i)]);
    const Extended q = logForm ? std::log(p) : p;
    const Extended w = logForm ? std::log(ys[size_t(i)]) : ys[size_t(i)];
    explained += (q - mean) * (q - mean);
    total += (w - mean) * (w - mean);
  }
  RSquaredAvailable = total != 0;
  FitRSquared = RSquaredAvailable ? 100 * explained / total : 0;
}

void TCurveFitModel::doCurveFit() {
  if (SelectedCurve == nullptr) return;
  FitPointCount = SelectedCurve->NPoints;
  if (FitPointCount > int32_t(SelectedCurve->XValues.size())) FitPointCount = int32_t(SelectedCurve->XValues.size());
  if (FitPointCount > int32_t(SelectedCurve->YValues.size())) FitPointCount = int32_t(SelectedCurve->YValues.size());
  CoreState.CalcErrorCode = 0;
  EquationDisplay.clear();
  FitRSquared = -1;
  HaveStatistics = false;
  RmsAvailable = false;
  StdErrorsAvailable = false;
  RSquaredAvailable = false;
  FitConverged = false;
  if (FitPointCount < 1) return;

  BuildNormalEquations();
  if (CoreState.CalcErrorCode > 0) return;
  if (FitType >= 5) {
    // The iteration leaves the standard errors at its solution.
    CurveFitLevenbergMarquardt();
  } else {
    const int32_t n = FitType == 1 ? PolyOrder + 1 : 2;
    CoefficientCount = n;
    if (!GaussJordanSolve(NormalMatrix, n, RightSide, Coefficients, FitType)) {
      ShowEquationError(CoreState.CalcErrorCode, 0, 0, 0);
    }
    FitConverged = true;
  }
  // A failed elimination leaves NormalMatrix part-reduced and the
  // coefficients of an earlier fit: no statistics, errors or equation are
  // made from them.
  if (CoreState.CalcErrorCode > 0) return;

  ComputeFitStatistics();
  if (FitType < 5) {
    // s sqrt(diag((X^T X)^-1)), s^2 the squared deviations over N - p, in
    // the quantity the form fits (ln y for the exponential and power
    // forms). Those two fit ln a0: a0 = exp(ln a0) has the standard error
    // a0 times that of ln a0.
    StdErrors.fill(0);
    const int32_t p = CoefficientCount;
    StdErrorsAvailable = FitPointCount > p;
    if (StdErrorsAvailable) {
      const Extended s = std::sqrt(squaredDeviations_ / (FitPointCount - p));
      for (int32_t k = 0; k < p; ++k)
        StdErrors[size_t(k)] = s * std::sqrt(std::fabs(NormalMatrix[size_t(k)][size_t(k)]));
      if (FitType == 2 || FitType == 3) StdErrors[0] *= std::fabs(Coefficients[0]);
    }
  }
  HaveStatistics = true;
  MakeEqn(true);
}

bool TCurveFitModel::MakePlot() {
  if (SelectedCurve == nullptr || PlotsState.PlotWorkingCopy.ShownPlotNumber <= 0) return false;
  const TPlotLineRecord& source = *SelectedCurve;
  std::unique_ptr<TPlotLineRecord> work;
  try {
    work = std::make_unique<TPlotLineRecord>(source);
    work->XValues.assign(size_t(kFitCurvePoints), 0);
    work->YValues.assign(size_t(kFitCurvePoints), 0);
  } catch (const std::bad_alloc&) {
    ThrottledBeep();
    return false;
  }
  work->Next = nullptr;
  work->TableKind = int16_t(source.TableKind - 1000 * FitType);
  work->Symbol = 0;
  work->Color = 2;  // red
  work->SymbolSize = 6;
  work->SymbolStep = 1;
  work->AutoUpdate = 0;
  work->FirstRow = 1;
  // The fitted curve has no uncertainties of its own: error arrays of the
  // fitted points' count would not match its 31 points.
  work->XErrors.clear();
  work->YErrors.clear();
  work->XErrorBars = 0;
  work->YErrorBars = 0;

  Extended xmin = 9.99E+99L, xmax = -9.99E+99L;
  const int32_t count = std::min<int32_t>(source.NPoints, int32_t(source.XValues.size()));
  for (int32_t i = 0; i < count; ++i) {
    if (source.XValues[size_t(i)] < xmin) xmin = source.XValues[size_t(i)];
    if (source.XValues[size_t(i)] > xmax) xmax = source.XValues[size_t(i)];
  }
  work->NPoints = kFitCurvePoints;
  for (int32_t i = 1; i <= kFitCurvePoints; ++i) {
    Extended x = Extended(i - 1) / 30 * (xmax - xmin) + xmin;
    if (source.XLog == 1 && x <= 0) x = 0.1L;
    Extended y = YPredicted(x);
    if (source.YLog == 1 && y <= 0) y = 0.1L;
    work->XValues[size_t(i - 1)] = x;
    work->YValues[size_t(i - 1)] = y;
  }
  work->LineType = 1;
  work->Smooth = 0;
  work->IsolineValue = 0;
  work->TableHeader = nullptr;
  work->TableNumber = 0;
  work->YAxis = source.YAxis;

  TPlotLineRecord* curve = work.release();
  int16_t number = 1;
  if (PlotsState.PlotWorkingCopy.Axes.FirstCurve == nullptr) {
    PlotsState.PlotWorkingCopy.Axes.FirstCurve = curve;
  } else {
    TPlotLineRecord* last = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
    ++number;
    while (last->Next != nullptr) {
      last = last->Next;
      ++number;
    }
    last->Next = curve;
  }
  // The working copy and the shown record share one chain.
  if (TPlotRecord* record = PlotsState.PlotWorkingCopy.Record())
    record->Axes.FirstCurve = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  curve->CurveNumber = number;
  PlaceEquationOnPlot(number);
  return true;
}

void TCurveFitModel::PlaceEquationOnPlot(int16_t curveNumber) {
  if (!LegendChecked) {
    SessionState.CurveFitSettings.PlaceOnPlot = 0;
    return;
  }
  SessionState.CurveFitSettings.PlaceOnPlot = 1;
  TPlotRecord* plot = PlotsState.PlotWorkingCopy.Record();
  if (plot == nullptr) return;
  const int16_t x = int16_t(PlotsState.PlotWorkingCopy.FrameLeft + 30);
  int16_t y = int16_t(PlotsState.PlotWorkingCopy.FrameTop + 12);
  // Equations placed earlier stack downwards, 12 pixels apart.
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& t : plot->TextItems) {
      if (t->TextRect.Left == x && t->TextRect.Top == y) {
        y = int16_t(y + 12);
        moved = true;
        break;
      }
    }
  }
  TPlotTextRecord* text = NewText(0, EquationDisplay.substr(0, 80), 0, 0, ModelState.Preferences.PlotTextFont[1],
                                  int16_t(ModelState.Preferences.PlotTextSize[1] - 1), 0, 0, 1);
  if (text == nullptr) return;
  text->TextRect = TSmallRect{x, y, 999, 999};
  text->LegendCurve = curveNumber;
}

}  // namespace voq
