#include "plotcalc/curve_fit_dialog.h"

#include <algorithm>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "plots/plot_describe.h"
#include "plots/plot_records.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "session/document_reset.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr char kEnDash = '\x96';
constexpr int32_t kNormalSize = 10;

std::string RowLabel(int32_t r) { return "    a" + std::to_string(r - 1); }

// An axis name from a plot text item: the part before its first "[" (the
// units), without blanks.
std::string AxisNameFromText(const std::string& text) {
  std::string name = text.substr(0, text.find('['));
  RemoveBlanks(name);
  return name;
}

TVariableRecord* SlotVariable(const TCurveFitModel& fit, int32_t k) {
  const int32_t digit = fit.SlotDigit[size_t(k)];
  if (digit < 0 || digit >= kMaxFitCoefficients || ModelState.MainProgramUnit == nullptr) return nullptr;
  return ModelState.MainProgramUnit->Variable(fit.CoefficientVariable[size_t(digit)]);
}

}  // namespace

std::string FitExponentText(Extended value, int32_t significant) {
  std::string s = TrimLeftBlanks(ExponentialConversion(value, significant));
  const size_t e = s.find('E');
  if (e == std::string::npos || e + 2 > s.size()) return s;
  // The conversion pads the exponent to four digits; two are kept unless
  // more are needed.
  size_t digits = e + 2;
  while (s.size() - digits > 2 && s[digits] == '0') s.erase(digits, 1);
  return s;
}

std::vector<TEquationGlyph> LayoutEquationText(const std::string& text, int32_t left, int32_t right, int32_t top,
                                               int32_t h, const std::function<int32_t(char, int32_t)>& width) {
  std::vector<TEquationGlyph> glyphs;
  int32_t x = left;
  int32_t y = top + 2;
  int32_t size = kNormalSize;
  bool superscript = false;
  bool subscript = false;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < n && text[i + 1] == 'u') {
      y -= 2;
      size = 8;
      superscript = true;
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < n && text[i + 1] == 'd') {
      if (superscript) {
        y += h / 4;
        size = 7;
      } else {
        y += h / 2;
        size = 8;
      }
      subscript = true;
      ++i;
      continue;
    }
    if (c == '\\') {
      if (subscript) {
        subscript = false;
        if (superscript) {
          y -= h / 4;
          size = 8;
        } else {
          size = kNormalSize;
          y -= h / 2;
        }
      } else if (superscript) {
        superscript = false;
        size = kNormalSize;
        y += 2;
      }
      continue;
    }
    if (right - x < 10) {
      x = 15;
      y += h + 2;
    }
    const char drawn = c == '-' ? kEnDash : c;
    glyphs.push_back(TEquationGlyph{drawn, x, y, size});
    x += width(drawn, size);
  }
  return glyphs;
}

// --- Curve Fit Plotted Data -------------------------------------------------------

std::string TCurveFitDialogModel::HintText() const {
  return std::string(kHintPrefix) + Fit.YNameText + " = f(" + Fit.XNameText + ").  " + kHintSuffix;
}

void TCurveFitDialogModel::FormActivate() {
  // The user equation is compiled and evaluated in the main program.
  ModelState.CurrentProgramUnit = EnsureMainProgramUnit();
  XNameEdit = Fit.XNameText;
  YNameEdit = Fit.YNameText;
  Fit.SelectedCurve = nullptr;
  Fit.ToClipboard = false;
  Fit.FitType = SessionState.CurveFitSettings.FitType;
  Fit.PolyOrder = std::clamp<int32_t>(SessionState.CurveFitSettings.PolyOrder, 0, 6);
  SpinnerOrder = Fit.PolyOrder;
  Fit.SpinnerOrder = SpinnerOrder;

  CurveLines.clear();
  if (PlotsState.PlotWorkingCopy.ShownPlotNumber > 0) {
    for (const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve; c != nullptr; c = c->Next) {
      CurveLines.push_back(DescribePlotLine(c));
    }
  }
  ListIndex = 0;

  CheckedTag = Fit.FitType + 200;
  Fit.CheckedFormTag = CheckedTag;
  LegendChecked = SessionState.CurveFitSettings.PlaceOnPlot != 0;
  CopyChecked = SessionState.CurveFitSettings.CopyEquation != 0;
  UserEqnShown = false;

  SetFit();
  Fit.GetSelectedPlotPtr(ListIndex);
  GetAxisNames();
  RetryShown = false;
  if (Fit.FitType == 5) {
    ChooseUserEquation();
    if (!SessionState.CurveFitSettings.EquationText.empty()) UserEqnText = SessionState.CurveFitSettings.EquationText;
  }
}

void TCurveFitDialogModel::SetFit() {
  ShowResult = false;
  OKCaption = "Fit";
  ResultControlsEnabled = false;
}

void TCurveFitDialogModel::SetPlot() {
  ShowResult = true;
  OKCaption = "Plot";
  ResultControlsEnabled = true;
}

void TCurveFitDialogModel::SetOrder(int32_t order) {
  SpinnerOrder = order;
  Fit.SpinnerOrder = order;
  Fit.PolyOrder = order;
  SessionState.CurveFitSettings.PolyOrder = order;
  // The order belongs to the polynomial: the spinner chooses that form, and
  // its equation replaces the memo of a user equation.
  ShowForm(1);
}

void TCurveFitDialogModel::SpinUp() { SetOrder(SpinnerOrder >= 6 ? 0 : SpinnerOrder + 1); }

void TCurveFitDialogModel::SpinDown() { SetOrder(SpinnerOrder <= 0 ? 6 : SpinnerOrder - 1); }

void TCurveFitDialogModel::ShowForm(int32_t fitType) {
  Fit.FitType = fitType;
  SessionState.CurveFitSettings.FitType = fitType;
  SetFit();
  CheckedTag = fitType + 200;
  Fit.CheckedFormTag = CheckedTag;
  OKEnabled = true;
  UserEqnShown = fitType == 5;
}

void TCurveFitDialogModel::ChooseForm(int32_t fitType) {
  if (fitType < 1 || fitType > 4) return;
  ShowForm(fitType);
}

void TCurveFitDialogModel::ChooseUserEquation() { ShowForm(5); }

void TCurveFitDialogModel::ListBoxClick(int32_t index) {
  ListIndex = index;
  SetFit();
  Fit.GetSelectedPlotPtr(index);
  GetAxisNames();
}

void TCurveFitDialogModel::GetAxisNames() {
  const TPlotLineRecord* c = Fit.SelectedCurve;
  if (c == nullptr) return;
  std::string x, y;
  if (c->TableKind == 1 && c->CurveKind != 4) {
    // A Parametric-table curve plots two variables of the main program.
    const TVariableRecord* xv =
        ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(c->XColumn) : nullptr;
    const TVariableRecord* yv =
        ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(c->YColumn) : nullptr;
    x = xv != nullptr ? xv->Name : c->XName;
    y = yv != nullptr ? yv->Name : c->YName;
  } else if (c->TableKind >= 1 && c->TableKind <= 3) {
    x = c->XName;
    y = c->YName;
  } else {
    // Integral-table curves, fitted curves and property plots: the axis
    // titles, the plot's first two text items.
    const TPlotRecord* plot = PlotsState.PlotWorkingCopy.Record();
    const size_t n = plot != nullptr ? plot->TextItems.size() : 0;
    x = n >= 1 ? AxisNameFromText(plot->TextItems[0]->Text) : "X";
    y = n >= 2 ? AxisNameFromText(plot->TextItems[1]->Text) : "Y";
  }
  NamesChanged(x, y);
}

void TCurveFitDialogModel::NamesChanged(const std::string& xName, const std::string& yName) {
  XNameEdit = xName;
  YNameEdit = yName;
  Fit.XNameText = xName;
  Fit.YNameText = yName;
  UserEqnText = HintText();
  SetFit();
}

void TCurveFitDialogModel::UserEqnChange(const std::string& text) {
  UserEqnText = text;
  SetFit();
}

bool TCurveFitDialogModel::EquationToDraw(std::string& text, bool& red) {
  Fit.ToClipboard = false;
  red = ShowResult;
  if (!Fit.MakeEqn(ShowResult)) return false;
  text = Fit.EquationDisplay;
  return true;
}

bool TCurveFitDialogModel::OKBtnClick() {
  if (ShowResult) {
    Fit.LegendChecked = LegendChecked;
    if (Fit.MakePlot()) MarkDocumentChanged();
    CopytoClip();
    return true;
  }
  bool ok = true;
  Fit.CheckedFormTag = CheckedTag;
  Fit.SpinnerOrder = SpinnerOrder;
  if (Fit.FitType == 1) {
    const TPlotLineRecord* c = Fit.GetSelectedPlotPtr(ListIndex);
    if (c == nullptr) {
      ok = false;
    } else if (SpinnerOrder >= c->NPoints) {
      ShowAlert("A mininum of " + std::to_string(SpinnerOrder + 1) + " data points are required.", kAlertWarningOk,
                true);
      ok = false;
    }
  } else if (Fit.FitType == 5) {
    RetryShown = true;
    Fit.UserEqnText = UserEqnText;
    ok = Fit.CheckUserEqn();
    if (ok && RunGuessDialog) ok = RunGuessDialog();
  }
  if (ok) {
    if (SetBusy) SetBusy(true);
    Fit.doCurveFit();
    if (SetBusy) SetBusy(false);
    // A fit without points or without a curve sets no error but has no
    // result either, and one that did not converge has said so: only a
    // converged fit with statistics offers Plot.
    if (CoreState.CalcErrorCode == 0 && Fit.HaveStatistics && Fit.FitConverged) SetPlot();
  }
  return false;
}

void TCurveFitDialogModel::CopytoClip() {
  if (!CopyChecked) {
    SessionState.CurveFitSettings.CopyEquation = 0;
    return;
  }
  SessionState.CurveFitSettings.CopyEquation = 1;
  Fit.ToClipboard = true;
  if (Fit.MakeEqn(true)) CopyTextToClipboard(Fit.EquationDisplay);
  Fit.ToClipboard = false;
}

void TCurveFitDialogModel::CancelBtnClick() {
  if (ResultControlsEnabled && CopyChecked) CopytoClip();
}

void TCurveFitDialogModel::RetryBtnClick() {
  UserEqnShown = true;
  RetryShown = false;
  SetFit();
}

// --- Guess values ------------------------------------------------------------------

void TCurveFitGuessModel::FormActivate() {
  Cells.assign(size_t(kFitGridRows), std::vector<std::string>(4));
  Cells[0] = {"", "         Guess", "         Lower", "         Upper"};
  for (int32_t r = 1; r < kFitGridRows; ++r) Cells[size_t(r)][0] = RowLabel(r);
  // Rows follow the slots: an equation of a0 and a2 shows a2 in row a1.
  const TDisplayFormat exponential{0, 4};
  for (int32_t k = 0; k < kMaxFitCoefficients; ++k) {
    const TVariableRecord* v = SlotVariable(fit_, k);
    if (v == nullptr) continue;
    auto& row = Cells[size_t(k + 1)];
    row[1] = "  " + RealToStr(exponential, v->Guess);
    row[2] = "  " + RealToStr(exponential, v->LowerLimit);
    row[3] = "  " + RealToStr(exponential, v->UpperLimit);
  }
  MaxItText = std::to_string(SessionState.CurveFitSettings.MaxIterations);
  TolText = RealToStr(TDisplayFormat{0, 3}, SessionState.CurveFitSettings.Tolerance);
  shownCells_ = Cells;
  shownTol_ = TolText;
  Caption = TrimBlanks(SessionState.CurveFitSettings.EquationText);
}

void TCurveFitGuessModel::SelectGuessCell(int32_t row, int32_t column, bool& ok) {
  ThrottledBeep();
  ok = false;
  FocusAt = Focus::Grid;
  SelectedRow = row;
  SelectedColumn = column;
}

bool TCurveFitGuessModel::OKBtnClick() {
  bool ok = true;
  FocusAt = Focus::None;
  if (Cells.size() < size_t(kFitGridRows)) return false;
  for (int32_t k = 0; k < kMaxFitCoefficients; ++k) {
    TVariableRecord* v = SlotVariable(fit_, k);
    if (v == nullptr) continue;
    const int32_t row = k + 1;
    const auto& cells = Cells[size_t(row)];
    Extended* fields[3] = {&v->Guess, &v->LowerLimit, &v->UpperLimit};
    bool rowRead = true;
    for (int32_t c = 1; c <= 3; ++c) {
      if (size_t(row) < shownCells_.size() && cells[size_t(c)] == shownCells_[size_t(row)][size_t(c)]) continue;
      bool good = false;
      const Extended value = ParseReal(cells[size_t(c)], good);
      if (!good) {
        SelectGuessCell(row, c, ok);
        rowRead = false;
        break;
      }
      *fields[c - 1] = value;
    }
    if (rowRead && ok && (v->Guess < v->LowerLimit || v->Guess > v->UpperLimit)) {
      SelectGuessCell(row, 1, ok);
      SetMessageArg(1, v->Name.substr(0, 2));
      SetMessageArg(2, TrimLeftBlanks(cells[1]));
      SetMessageArg(3, TrimLeftBlanks(cells[2]));
      SetMessageArg(4, TrimLeftBlanks(cells[3]));
      ShowAlert(GetMessageText(kMsgGuessOutsideBounds), kAlertErrorOk, true);
    }
  }
  if (!ok) return false;
  int32_t maxIt = 0;
  bool good = false;
  StrToLongSafe(MaxItText, maxIt, good);
  if (!good || maxIt < 2) {
    FocusAt = Focus::MaxIt;
    ThrottledBeep();
    return false;
  }
  SessionState.CurveFitSettings.MaxIterations = maxIt;
  if (TolText == shownTol_) return true;
  const Extended tol = ParseReal(TolText, good);
  if (!good) {
    FocusAt = Focus::Tol;
    ThrottledBeep();
    return false;
  }
  SessionState.CurveFitSettings.Tolerance = tol;
  return true;
}

// --- Curve Fit Statistics ----------------------------------------------------------------

void TCurveFitStatsModel::FormActivate() {
  constexpr const char* kNotAvailable = "n/a";
  NoPtsText = "No. points = " + std::to_string(fit_.FitPointCount);
  // The rms divides by N - 1 and R^2 by the spread of the data: a single
  // point or all-equal data leave them undefined, shown as not available.
  RmsText = "rms = " + (fit_.RmsAvailable ? FitExponentText(fit_.FitRms, 5) : std::string(kNotAvailable));
  BiasText = "bias = " + FitExponentText(fit_.FitBias, 5);
  if (fit_.FitType != 5 && fit_.FitRSquared != -1) {
    // Every linear fit has an R^2, 0 % included (the mean as an order-0
    // polynomial).
    std::string r2 = kNotAvailable;
    if (fit_.RSquaredAvailable) r2 = TrimLeftBlanks(FixedConversion(fit_.FitRSquared, 2)) + "%";
    R2Text = "R^2 = " + r2;
  } else {
    R2Text = "No. iterations = " + std::to_string(SessionState.CurveFitSettings.IterationCount);
  }

  Cells.assign(size_t(kFitGridRows), std::vector<std::string>(3));
  Cells[0] = {"", "         Value", "     Std. Error"};
  UsedRows.clear();
  for (int32_t r = 1; r < kFitGridRows; ++r) {
    Cells[size_t(r)][0] = RowLabel(r);
    for (int32_t k = 0; k < fit_.CoefficientCount && k < kMaxFitCoefficients; ++k) {
      if (fit_.SlotDigit[size_t(k)] != r - 1) continue;
      Cells[size_t(r)][1] = "  " + FitExponentText(fit_.Coefficients[size_t(k)], 7);
      Cells[size_t(r)][2] =
          "  " + (fit_.StdErrorsAvailable ? FitExponentText(fit_.StdErrors[size_t(k)], 7) : std::string(kNotAvailable));
      UsedRows.push_back(r);
      break;
    }
  }
}

std::string TCurveFitStatsModel::SelectionText(int32_t left, int32_t right, int32_t top, int32_t bottom) const {
  std::string text;
  for (const int32_t r : UsedRows) {
    if (!text.empty() && text.back() == '\t') text.back() = '\r';
    const bool inRows = r >= top && r <= bottom;
    if (left == 1 && inRows) text += Cells[size_t(r)][1] + "\t";
    if (right == 2 && inRows) text += Cells[size_t(r)][2] + "\r";
  }
  if (!text.empty() && text.back() == '\t') text.pop_back();
  return text.substr(0, 255);
}

}  // namespace voq
