#pragma once
// Curve fitting of a plotted curve: the engine behind the Curve Fit dialog.
//
// Four fixed forms are linear least-squares problems after a change of
// variables (polynomials of order 0 to 6 in x; y = a0 exp(a1 x) and
// y = a0 x^a1 as straight lines in ln y; y = a0 + a1 ln x), solved through
// the normal equations by Gauss-Jordan elimination with full pivoting. The
// fifth form is an equation the user types, Y = f(X) with coefficients
// a0..a9, compiled by the statement compiler into the main program and
// fitted by a Levenberg-Marquardt iteration with numerical derivatives.
// Statistics, standard errors, the fitted curve (31 points) and the text of
// the fitted equation follow for every form.
//
// TCurveFitModel is the dialog's Qt-free half: the view sets the inputs
// (the checked form, the spinner's order, the names, the memo's text, the
// legend box, the selected curve) and reads the fit state and texts back.
// Failures leave CalcErrorCode positive after their message was shown.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/text_utils.h"
#include "plotcalc/fit_vectors.h"

namespace voq {

struct TPlotLineRecord;
struct TEquationRecord;
struct TVariableRecord;
class TFitEquationGradient;

// The fitted curve's number of points.
inline constexpr int32_t kFitCurvePoints = 31;
// The X name of a dialog without a curve: no equation is drawn.
inline constexpr const char* kNoAxisName = "?9";

// Gauss-Jordan elimination with full pivoting of the n x n system a x = b.
// a becomes its inverse; b is taken by value. Error 384 (with a beep) when a
// column is chosen twice or a pivot is exactly 0: x is then not written and
// a is left part-reduced. fitType 2 and 3 turn x[0] (ln a0) into a0; 1, 4
// and 5 leave x as solved; any other value beeps. True when solved.
bool GaussJordanSolve(TFitMatrix& a, int32_t n, TFitVector b, TFitVector& x, int32_t fitType);

// True when the len characters at 1-based pos of text stand as a token of
// their own: preceded by the text's start or a delimiter and followed by its
// end or a delimiter (tab, blank, * / + - = ^ ( )).
bool IsDelimitedToken(const std::string& text, int32_t pos, int32_t len);

// Each coefficient token a0..a9 (either case, delimited) of text with "!"
// appended, so that the fit's coefficients are variables of their own,
// apart from a user's variables a0..a9.
std::string MarkCoefficients(const std::string& text);

class TCurveFitModel {
 public:
  TCurveFitModel();
  ~TCurveFitModel();
  TCurveFitModel(const TCurveFitModel&) = delete;
  TCurveFitModel& operator=(const TCurveFitModel&) = delete;

  // --- What the dialog's controls hold (set by the view) -------------------
  int32_t CheckedFormTag = 201;  // 201..205, the checked "Equation form" radio; 0 none
  int32_t SpinnerOrder = 1;      // the order the spinner shows
  std::string XNameText = kNoAxisName;
  std::string YNameText = "Y";
  std::string UserEqnText;  // the memo's text
  bool LegendChecked = true;  // "Place equation on plot"
  // Set while the equation text is built for the clipboard ("*", 9 digits).
  bool ToClipboard = false;

  // --- Fit state ------------------------------------------------------------
  TPlotLineRecord* SelectedCurve = nullptr;
  int32_t FitType = 0;
  int32_t PolyOrder = 0;
  TFitMatrix NormalMatrix{};
  TFitVector RightSide{};
  int32_t FitPointCount = 0;
  int32_t CoefficientCount = 0;
  int32_t XVariable = 0;
  int32_t YVariable = 0;
  std::array<int32_t, kMaxFitCoefficients> CoefficientVariable{};
  std::array<int32_t, kMaxFitCoefficients> SlotDigit{};
  TFitVector Coefficients{};
  TFitVector StdErrors{};
  Extended FitBias = 0;
  Extended FitRms = 0;
  Extended FitLogRms = 0;
  Extended FitRSquared = -1;  // percent; -1 not computed (user equation)
  // What the last fit can show. A failed fit shows no statistics; the rms
  // of a one-point fit divides by N - 1 = 0, the standard errors of a fit
  // with no more points than coefficients by N - p = 0, and R^2 of data
  // that are all equal by 0: those are not available rather than NaN.
  bool HaveStatistics = false;
  bool RmsAvailable = false;
  bool StdErrorsAvailable = false;
  bool RSquaredAvailable = false;
  // The fit met its stopping tolerance. A user-equation fit that ended by
  // its iteration limit, or because no step lowered the squared deviations
  // any more, has coefficients that are no answer: it says so and the
  // dialog does not offer them as a result. The linear forms always meet it.
  bool FitConverged = false;
  // The equation text last built, formatting codes included.
  std::string EquationDisplay;

  // --- The fit ----------------------------------------------------------------
  // The curve of the shown plot at list index itemIndex (chain order, from
  // 0); a beep and nullptr when there is none.
  TPlotLineRecord* GetSelectedPlotPtr(int32_t itemIndex);
  // Fits SelectedCurve with the checked form (the user equation must have
  // passed CheckUserEqn) and fills the fit state and EquationDisplay.
  void doCurveFit();
  void BuildNormalEquations();
  void ComputeFitStatistics();
  Extended YPredicted(Extended x);
  // Adds the fitted curve (and, with the legend box, its equation) to the
  // shown plot; false, nothing added, without a curve or a shown plot or
  // when the points cannot be allocated.
  bool MakePlot();
  // The text item of the equation for the new curve curveNumber.
  void PlaceEquationOnPlot(int16_t curveNumber);

  // --- The user equation ---------------------------------------------------------
  // Compiles UserEqnText (marked) into the main program as a stand-alone
  // record, CurveFitSettings.FitEquation, and finds its variables. False on
  // any error; the message has been shown.
  bool CheckUserEqn();
  bool FindFitVariables();
  // Brings value into the limits of the variable of slot k; true when it
  // lies on or beyond one of them.
  bool ClampCoefficient(int32_t k, Extended& value) const;
  // The start of a user-equation fit: the coefficients' variables by slot,
  // those that equal limits hold, the guesses into Coefficients, and the
  // equation's exact derivatives when its code allows them.
  void PrepareUserFit();
  // Whether the fit prepared takes exact derivatives (else differences).
  bool ExactDerivatives() const;
  // dy/da for every slot at the i-th point (1-based), whose prediction with
  // the coefficients as they stand is predicted: exact derivatives of the
  // equation's code where it consists of elementary operations, otherwise
  // differences. A coefficient held at equal limits has derivative 0.
  void CurveFitUserDerivative(int32_t i, Extended predicted, TFitVector& d);
  // The same by forward differences over a step of sqrt(epsilon) relative
  // to each coefficient (or, for a coefficient near 0, to the change of it
  // that moves the predictions visibly), taken backwards where the upper
  // limit leaves no room.
  void CurveFitDifferenceDerivative(int32_t i, Extended predicted, TFitVector& d);
  // The Gauss-Newton sums at the coefficients t, whose predictions are
  // predicted: C = J^T J and g = J^T (y - predicted), J the derivatives.
  void AccumulateCurvature(const TFitVector& t, const std::vector<Extended>& predicted, TFitMatrix& c,
                           TFitVector& g);
  // One trial of the iteration from the accepted coefficients a: the step
  // of the damped normal equations (J^T J + lambda D) delta = J^T r, kept
  // within the limits, and the squared deviations at a + delta. A trial that
  // lowers them is accepted (a, chi2 and the sums move on, lambda shrinks);
  // one that does not, or cannot be evaluated, is rejected and lambda grows.
  // NoMove: the step leaves every coefficient as it is.
  enum class TTrial { Accepted, Rejected, NoMove };
  TTrial MarquardtStep(Extended& lambda, Extended& chi2, TFitVector& a);
  void CurveFitLevenbergMarquardt();

  // --- The equation text ------------------------------------------------------------
  // Builds EquationDisplay: values (6 significant digits, 9 for the
  // clipboard) or the template with subscript codes; returns false when no
  // curve names an X ("?9"), when nothing is to be drawn. The screen text
  // uses the middle dot and "\u...\" superscripts, the clipboard's "*" and
  // "^".
  bool MakeEqn(bool showValues);
  std::string CoefficientText(int32_t k, bool showValues) const;

 private:
  // Levenberg-Marquardt work data kept between the steps of one fit: the
  // sums at the accepted coefficients, the damping scale (the largest
  // diagonal of J^T J met so far), the predictions at the accepted and at
  // the trial coefficients, the derivatives at the accepted ones, the
  // coefficients held at equal limits, the damping growth factor, and the
  // coefficients' variables by slot.
  TFitMatrix alpha_{};
  TFitVector beta_{};
  TFitVector dampingScale_{};
  std::vector<Extended> predicted_;
  std::vector<Extended> trialPredicted_;
  std::vector<TFitVector> jacobian_;  // dy/da by point at the accepted coefficients
  std::array<bool, kMaxFitCoefficients> pinned_{};
  Extended dampingGrowth_ = 2;
  Extended exactFitChi2_ = 0;  // squared deviations that are rounding only
  Extended dataScale_ = 0;     // the largest |y|
  std::array<TVariableRecord*, kMaxFitCoefficients> slotVariable_{};
  // The equation's exact derivatives, when its code allows them.
  std::unique_ptr<TFitEquationGradient> gradient_;
  // The squared deviations of the last statistics, in the quantity the
  // form fits.
  Extended squaredDeviations_ = 0;
  void SetCoefficientVariables(const TFitVector& t);
  // The user equation at x; false when it cannot be evaluated there
  // (CalcErrorCode then tells why) or gives no finite value.
  bool PredictPoint(Extended x, Extended& y);
  // Which slots may move (not held at equal limits) and how far each
  // coefficient of a may go down (below, <= 0) and up (above, >= 0) before
  // it meets a limit.
  void LimitRoom(const TFitVector& a, std::array<bool, kMaxFitCoefficients>& use, TFitVector& below,
                 TFitVector& above) const;
  // Whether the accepted coefficients a (squared deviations chi2) are the
  // minimum to within Tolerance, judged by the undamped Gauss-Newton step,
  // which is returned in step.
  bool GaussNewtonConverged(const TFitVector& a, Extended chi2, TFitVector& step) const;
  // The predictions at the coefficients t into predicted and their squared
  // deviations from the data; false when some point cannot be evaluated
  // (CalcErrorCode then tells why) or gives no finite value.
  bool EvaluateChiSquare(const TFitVector& t, std::vector<Extended>& predicted, Extended& chi2);
  // The standard errors s sqrt(diag((J^T J)^-1)), s^2 = chi2 / (N - p), of
  // the coefficients fitted (p of them); false when J^T J is singular, with
  // the first slot that the others determine in dependent.
  bool UserStdErrors(Extended chi2, int32_t& dependent);
  void ReportUndetermined(int32_t k);
  // The user equation's value at x: the negated residual with X = x, Y = 0.
  Extended UserYPredicted(Extended x);
  void ShowNumberedAlert(int32_t number, int kind);
};

}  // namespace voq
