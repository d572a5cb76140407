// The Qt-free halves of the curve-fit dialogs: the equation renderer's
// placement of characters, the main dialog's modes, forms, names and
// clipboard text, the guess grid read back into the coefficients' limits,
// and the statistics texts with the copy of a grid selection. Reference
// values are hand calculations from the formulas cited beside them.
#include "plotcalc/curve_fit_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_records.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "session/document_reset.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// --- The equation renderer ------------------------------------------------------

// A fixed-pitch font: 6 px at 10 points, 5 at 8, 4 at 7; the height of "8"
// is 12, so a subscript goes 6 px down (3 inside a superscript).
int32_t FixedWidth(char, int32_t size) { return size == 10 ? 6 : size == 8 ? 5 : 4; }

std::vector<TEquationGlyph> Layout(const std::string& text, int32_t right = 400) {
  return LayoutEquationText(text, 0, right, 0, 12, FixedWidth);
}

// The exponential template: each subscript digit 6 px lower in 8 points,
// the text after it back on the line at 10 points (positions added up by
// hand from the widths above).
TEST(EquationLayoutTest, SubscriptDigitsOfTheTemplateDropHalfALine) {
  const auto g = Layout("Y=a\\d0\\\xB7" "exp(a\\d1\\\xB7X)");
  const std::vector<TEquationGlyph> expected = {
      {'Y', 0, 2, 10},   {'=', 6, 2, 10},   {'a', 12, 2, 10}, {'0', 18, 8, 8},   {'\xB7', 23, 2, 10},
      {'e', 29, 2, 10},  {'x', 35, 2, 10},  {'p', 41, 2, 10}, {'(', 47, 2, 10},  {'a', 53, 2, 10},
      {'1', 59, 8, 8},   {'\xB7', 64, 2, 10}, {'X', 70, 2, 10}, {')', 76, 2, 10},
  };
  EXPECT_EQ(g, expected);
}

struct LayoutCase {
  const char* name;
  std::string text;
  int32_t right;
  std::vector<TEquationGlyph> expected;
};

TEST(EquationLayoutTest, Cases) {
  const std::vector<LayoutCase> cases = {
      // A superscript is 2 px up in 8 points and ends back on the line.
      {"superscript", "X\\u2\\+", 400, {{'X', 0, 2, 10}, {'2', 6, 0, 8}, {'+', 11, 2, 10}}},
      // Minus signs are drawn as en dashes (code 150).
      {"en dash", "1-2", 400, {{'1', 0, 2, 10}, {'\x96', 6, 2, 10}, {'2', 12, 2, 10}}},
      // A subscript inside a superscript: h/4 = 3 down in 7 points, then back
      // up to the superscript's line and size.
      {"subscript in superscript",
       "X\\ua\\d1\\b\\c",
       400,
       {{'X', 0, 2, 10}, {'a', 6, 0, 8}, {'1', 11, 3, 7}, {'b', 15, 0, 8}, {'c', 20, 2, 10}}},
      // Less than 10 px left: the character goes to x = 15 one line (h + 2)
      // lower.
      {"wrap", "abc", 20, {{'a', 0, 2, 10}, {'b', 6, 2, 10}, {'c', 15, 16, 10}}},
      // A backslash at the very end and a stray one draw nothing.
      {"stray backslashes", "a\\b\\", 400, {{'a', 0, 2, 10}, {'b', 6, 2, 10}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Layout(c.text, c.right), c.expected) << c.name;
}

// --- The dialogs over a shown plot ------------------------------------------------

class CurveFitDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    SetCurveFitDefaults();
    EnsureMainProgramUnit();
  }
  void TearDown() override {
    ResetPlotsState();
    SetCurveFitDefaults();
  }
  // A shown plot with one lookup-table curve named X and Y.
  TPlotLineRecord* ShowCurve(const std::vector<Extended>& xs, const std::vector<Extended>& ys,
                             int16_t tableKind = 2) {
    TPlotRecord* plot = CreateMPRPtr();
    plot->Axes.FrameRect = {100, 50, 400, 350};
    plot->FrameLeft = 100;
    plot->FrameTop = 50;
    plot->FrameRight = 400;
    plot->FrameBottom = 350;
    auto* c = new TPlotLineRecord;
    c->XValues = xs;
    c->YValues = ys;
    c->NPoints = int16_t(xs.size());
    c->TableKind = tableKind;
    c->XName = "X";
    c->YName = "Y";
    c->CurveNumber = 1;
    plot->Axes.FirstCurve = c;
    ShowPlot(int32_t(PlotsState.PlotList.size()));
    return c;
  }
  void Open() { dlg = std::make_unique<TCurveFitDialogModel>(); dlg->FormActivate(); }
  std::string Screen() {
    std::string text;
    bool red = false;
    return dlg->EquationToDraw(text, red) ? text : "<none>";
  }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  std::unique_ptr<TCurveFitDialogModel> dlg;
};

// y = 1 + 2x fitted by a straight line: the values on screen with the
// middle dot, 9-digit values with "*" on the clipboard after Plot, and the
// fitted curve added to the plot.
TEST_F(CurveFitDialogTest, StraightLineFitShowsPlotsAndCopiesTheEquation) {
  ShowCurve({0, 1, 2}, {1, 3, 5});
  Open();
  ASSERT_EQ(dlg->CurveLines.size(), 1u);
  EXPECT_EQ(dlg->CheckedTag, 201);
  EXPECT_EQ(dlg->OKCaption, "Fit");
  EXPECT_FALSE(dlg->ResultControlsEnabled);
  EXPECT_EQ(Screen(), "Y=a\\d0\\ + a\\d1\\\xB7X");  // the template before the fit

  EXPECT_FALSE(dlg->OKBtnClick()) << "Fit keeps the dialog open";
  EXPECT_TRUE(dlg->ShowResult);
  EXPECT_EQ(dlg->OKCaption, "Plot");
  EXPECT_TRUE(dlg->ResultControlsEnabled);
  std::string text;
  bool red = false;
  ASSERT_TRUE(dlg->EquationToDraw(text, red));
  EXPECT_EQ(text, "Y=1 + 2\xB7X");
  EXPECT_TRUE(red);

  dlg->CopyChecked = true;
  MarkDocumentUnchanged();
  EXPECT_TRUE(dlg->OKBtnClick()) << "Plot closes the dialog";
  EXPECT_EQ(platform.clipboard, "Y=1 + 2*X");
  EXPECT_EQ(SessionState.CurveFitSettings.CopyEquation, 1);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  const TPlotLineRecord* fitted = PlotsState.PlotWorkingCopy.Axes.FirstCurve->Next;
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(fitted->NPoints, kFitCurvePoints);
  EXPECT_TRUE(platform.alerts.empty());
}

// Any change after a fit (form, order, names, equation, curve) returns to
// Fit; Exit copies only when the copy box is enabled and checked.
TEST_F(CurveFitDialogTest, ChangesReturnToFitModeAndExitCopiesOnlyAResult) {
  ShowCurve({0, 1, 2, 3}, {1, 3, 5, 7});
  Open();
  dlg->CopyChecked = true;
  dlg->CancelBtnClick();
  EXPECT_TRUE(platform.clipboard.empty()) << "no result to copy in Fit mode";

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"form", [&] { dlg->ChooseForm(2); }},
      {"spinner", [&] { dlg->SpinUp(); }},
      {"names", [&] { dlg->NamesChanged("T", "P"); }},
      {"equation", [&] { dlg->UserEqnChange("Y = a0"); }},
      {"curve", [&] { dlg->ListBoxClick(0); }},
  };
  for (const auto& [name, change] : changes) {
    dlg->ChooseForm(1);
    dlg->NamesChanged("X", "Y");
    ASSERT_FALSE(dlg->OKBtnClick());
    ASSERT_TRUE(dlg->ShowResult) << name;
    change();
    EXPECT_FALSE(dlg->ShowResult) << name;
    EXPECT_EQ(dlg->OKCaption, "Fit") << name;
    EXPECT_FALSE(dlg->ResultControlsEnabled) << name;
  }
  dlg->SpinDown();  // back to order 1
  dlg->NamesChanged("X", "Y");
  dlg->OKBtnClick();
  dlg->CancelBtnClick();
  EXPECT_EQ(platform.clipboard, "Y=1 + 2*X");
}

// The order box wraps at both ends and always picks the polynomial.
TEST_F(CurveFitDialogTest, SpinnerWrapsAndChoosesThePolynomial) {
  ShowCurve({0, 1, 2}, {1, 3, 5});
  Open();
  struct Step {
    int32_t from;
    bool up;
    int32_t to;
  };
  for (const Step s : {Step{6, true, 0}, Step{0, false, 6}, Step{2, true, 3}, Step{2, false, 1}}) {
    dlg->ChooseUserEquation();
    dlg->SpinnerOrder = s.from;
    s.up ? dlg->SpinUp() : dlg->SpinDown();
    EXPECT_EQ(dlg->SpinnerOrder, s.to) << s.from << (s.up ? " up" : " down");
    EXPECT_EQ(dlg->CheckedTag, 201);
    EXPECT_EQ(dlg->Fit.PolyOrder, s.to);
    EXPECT_EQ(SessionState.CurveFitSettings.PolyOrder, s.to);
    EXPECT_FALSE(dlg->UserEqnShown);
  }
  // Order 2 shows its square as a superscript code.
  dlg->SpinnerOrder = 1;
  dlg->SpinUp();
  EXPECT_EQ(Screen(), "Y=a\\d0\\ + a\\d1\\\xB7X + a\\d2\\\xB7X\\u2\\");
}

// The fixed forms' templates before any fit, in blue.
TEST_F(CurveFitDialogTest, TemplatesOfTheFixedForms) {
  ShowCurve({1, 2, 3}, {1, 3, 5});
  Open();
  const std::vector<std::pair<int32_t, std::string>> forms = {
      {2, "Y=a\\d0\\\xB7" "exp(a\\d1\\\xB7X)"},
      {3, "Y=a\\d0\\\xB7X\\ua\\d1\\\\"},
      {4, "Y=a\\d0\\  + a\\d1\\\xB7ln(X)"},
  };
  for (const auto& [form, expected] : forms) {
    dlg->ChooseForm(form);
    std::string text;
    bool red = true;
    ASSERT_TRUE(dlg->EquationToDraw(text, red));
    EXPECT_EQ(text, expected) << form;
    EXPECT_FALSE(red) << "a template is blue";
    EXPECT_EQ(SessionState.CurveFitSettings.FitType, form);
  }
}

// Too few points for the order: the warning, no fit. Order 2 needs 3.
TEST_F(CurveFitDialogTest, PolynomialNeedsOrderPlusOnePoints) {
  ShowCurve({0, 1}, {1, 3});
  SessionState.CurveFitSettings.PolyOrder = 2;
  Open();
  EXPECT_FALSE(dlg->OKBtnClick());
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "A mininum of 3 data points are required.");
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
  EXPECT_FALSE(dlg->ShowResult);
  dlg->SpinDown();  // order 1 fits two points
  EXPECT_FALSE(dlg->OKBtnClick());
  EXPECT_TRUE(dlg->ShowResult);
}

// A failed fit (error 5: ln of y = 0) stays in Fit mode.
TEST_F(CurveFitDialogTest, FailedFitStaysInFitMode) {
  ShowCurve({1, 2, 3}, {0, 3, 5});
  Open();
  dlg->ChooseForm(2);
  dlg->OKBtnClick();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgNegativeBasePower);
  EXPECT_FALSE(dlg->ShowResult);
  EXPECT_FALSE(dlg->ResultControlsEnabled);
}

// The X and Y names by the curve's source; the memo's hint names them.
TEST_F(CurveFitDialogTest, AxisNamesBySource) {
  AddVariable("TIME");
  AddVariable("TEMP");
  const int32_t t = FindVariable("TIME");
  const int32_t temp = FindVariable("TEMP");
  ASSERT_GT(t, 0);
  ASSERT_GT(temp, 0);
  struct Case {
    const char* name;
    int16_t tableKind;
    uint8_t curveKind;
    std::vector<std::string> texts;
    std::string x, y;
  };
  const std::vector<Case> cases = {
      {"parametric: the plotted variables", 1, 0, {}, "TIME", "TEMP"},
      {"parametric contour lines: the curve's names", 1, 4, {}, "X", "Y"},
      {"lookup", 2, 0, {}, "X", "Y"},
      {"arrays", 3, 0, {}, "X", "Y"},
      {"integral: the axis titles without units and blanks", 4, 0, {"Time [s]", "Heat Flow [W] "}, "Time",
       "HeatFlow"},
      {"fitted curve, one title", -999, 0, {"Length [m]"}, "Length", "Y"},
      {"property plot, no titles", -11, 0, {}, "X", "Y"},
  };
  for (const auto& c : cases) {
    ResetPlotsState();
    TPlotLineRecord* curve = ShowCurve({1, 2}, {3, 4}, c.tableKind);
    curve->CurveKind = c.curveKind;
    curve->XColumn = int16_t(t);
    curve->YColumn = int16_t(temp);
    for (const auto& text : c.texts) NewText(0, text, 0, 0, 0, 10, 0, 0, 1);
    Open();
    EXPECT_EQ(dlg->XNameEdit, c.x) << c.name;
    EXPECT_EQ(dlg->YNameEdit, c.y) << c.name;
    EXPECT_EQ(dlg->UserEqnText, "Enter your equation here in the form " + c.y + " = f(" + c.x +
                                    ").   The coefficients which are to be determined must be represented as "
                                    "a0, a1, a2, ... a6.")
        << c.name;
  }
}

// A plot without curves: a beep, the X name stays "?9" and nothing is
// drawn; Fit does nothing.
TEST_F(CurveFitDialogTest, NoCurveDrawsNoEquation) {
  TPlotRecord* plot = CreateMPRPtr();
  plot->Axes.FrameRect = {100, 50, 400, 350};
  ShowPlot(int32_t(PlotsState.PlotList.size()));
  Open();
  EXPECT_TRUE(dlg->CurveLines.empty());
  EXPECT_EQ(dlg->XNameEdit, kNoAxisName);
  EXPECT_EQ(Screen(), "<none>");
  EXPECT_FALSE(dlg->OKBtnClick());
  EXPECT_FALSE(dlg->ShowResult);
}

// The user form comes back with the last equation; Fit compiles it, asks
// for guesses and Retry shows the memo again.
TEST_F(CurveFitDialogTest, UserEquationRoadThroughGuessesAndRetry) {
  ShowCurve({0, 1, 2, 3, 4}, {1, 3, 5, 7, 9});
  SessionState.CurveFitSettings.FitType = 5;
  SessionState.CurveFitSettings.EquationText = "Y = a0 + a1*X";
  Open();
  EXPECT_EQ(dlg->CheckedTag, 205);
  EXPECT_TRUE(dlg->UserEqnShown);
  EXPECT_EQ(dlg->UserEqnText, "Y = a0 + a1*X");
  int asked = 0;
  dlg->RunGuessDialog = [&] {
    ++asked;
    return false;  // Cancel in "Guess values": no fit
  };
  EXPECT_FALSE(dlg->OKBtnClick());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(dlg->RetryShown);
  EXPECT_FALSE(dlg->ShowResult);
  dlg->RunGuessDialog = [&] {
    TCurveFitGuessModel guess(dlg->Fit);
    guess.FormActivate();
    guess.Cells[1] = {"    a0", "  1", "  -1E10", "  1E10"};
    guess.Cells[2] = {"    a1", "  1", "  -1E10", "  1E10"};
    return guess.OKBtnClick();
  };
  dlg->OKBtnClick();
  ASSERT_TRUE(dlg->ShowResult);
  EXPECT_NEAR(double(dlg->Fit.Coefficients[0]), 1, 1e-6);
  EXPECT_NEAR(double(dlg->Fit.Coefficients[1]), 2, 1e-6);
  dlg->RetryBtnClick();
  EXPECT_FALSE(dlg->RetryShown);
  EXPECT_TRUE(dlg->UserEqnShown);
  EXPECT_FALSE(dlg->ShowResult);
}

// --- Guess values -----------------------------------------------------------------

class GuessDialogTest : public CurveFitDialogTest {
 protected:
  void SetUp() override {
    CurveFitDialogTest::SetUp();
    ShowCurve({0, 1, 2, 3}, {1, 3, 5, 7});
    Open();
  }
  bool Compile(const std::string& text) {
    dlg->ChooseUserEquation();
    dlg->Fit.UserEqnText = text;
    return dlg->Fit.CheckUserEqn();
  }
  TVariableRecord* Coefficient(int digit) {
    return ModelState.MainProgramUnit->Variable(dlg->Fit.CoefficientVariable[size_t(digit)]);
  }
};

// Rows follow the slots: a0 and a2 fill the rows labelled a0 and a1; the
// values in the 4-decimal exponential style.
TEST_F(GuessDialogTest, RowsFollowTheSlots) {
  ASSERT_TRUE(Compile("  Y = a2*X + a0 "));
  Coefficient(2)->Guess = 2.5;
  Coefficient(2)->LowerLimit = -10;
  Coefficient(2)->UpperLimit = 10;
  SessionState.CurveFitSettings.MaxIterations = 100;
  SessionState.CurveFitSettings.Tolerance = 1E-3L;
  TCurveFitGuessModel guess(dlg->Fit);
  guess.FormActivate();
  EXPECT_EQ(guess.Caption, "Y = a2*X + a0");
  ASSERT_EQ(guess.Cells.size(), size_t(kFitGridRows));
  EXPECT_EQ(guess.Cells[0][1], "         Guess");
  EXPECT_EQ(guess.Cells[2][0], "    a1");
  EXPECT_EQ(guess.Cells[2][1], "  2.5000E+00");
  EXPECT_EQ(guess.Cells[2][2], "  -1.0000E+01");
  EXPECT_EQ(guess.Cells[2][3], "  1.0000E+01");
  EXPECT_TRUE(guess.Cells[3][1].empty());
  EXPECT_EQ(guess.MaxItText, "100");
  EXPECT_EQ(guess.TolText, "1.000E-03");
}

// A user fit of ten coefficients shows and reads all ten rows.
TEST_F(GuessDialogTest, TenCoefficientsFillTenRows) {
  ASSERT_TRUE(Compile("Y=a0+a1*X+a2*X^2+a3*X^3+a4*X^4+a5*X^5+a6*X^6+a7*X^7+a8*X^8+a9*X^9"));
  TCurveFitGuessModel guess(dlg->Fit);
  guess.FormActivate();
  EXPECT_EQ(guess.Cells[10][0], "    a9");
  EXPECT_FALSE(guess.Cells[10][1].empty());
  guess.Cells[10] = {"    a9", "  0.5", "  -2", "  3"};
  ASSERT_TRUE(guess.OKBtnClick());
  EXPECT_EQ(Coefficient(9)->Guess, 0.5L);
  EXPECT_EQ(Coefficient(9)->LowerLimit, -2);
  EXPECT_EQ(Coefficient(9)->UpperLimit, 3);
}

// Refused entries: the cell or edit that takes the focus, message 595 with
// the coefficient's name and the cells' texts, the settings untouched.
TEST_F(GuessDialogTest, RefusedEntries) {
  struct Case {
    const char* name;
    std::vector<std::string> row1;
    std::string maxIt, tol;
    TCurveFitGuessModel::Focus focus;
    int32_t row, column;
    std::string alert;
  };
  const std::vector<Case> cases = {
      {"guess below its limit", {"    a0", "  -5", "  0", "  10"}, "50", "1E-5",
       TCurveFitGuessModel::Focus::Grid, 1, 1,
       "The guess value for a0 (-5) is not within the specified lower (0) and upper (10) limits."},
      {"guess above its limit", {"    a0", "  11", "  0", "  10"}, "50", "1E-5",
       TCurveFitGuessModel::Focus::Grid, 1, 1,
       "The guess value for a0 (11) is not within the specified lower (0) and upper (10) limits."},
      {"lower limit not a number", {"    a0", "  1", "  low", "  10"}, "50", "1E-5",
       TCurveFitGuessModel::Focus::Grid, 1, 2, ""},
      {"one iteration", {"    a0", "  1", "  0", "  10"}, "1", "1E-5", TCurveFitGuessModel::Focus::MaxIt, 0, 0,
       ""},
      {"iterations not a number", {"    a0", "  1", "  0", "  10"}, "many", "1E-5",
       TCurveFitGuessModel::Focus::MaxIt, 0, 0, ""},
      {"tolerance not a number", {"    a0", "  1", "  0", "  10"}, "50", "tight",
       TCurveFitGuessModel::Focus::Tol, 0, 0, ""},
  };
  ASSERT_TRUE(Compile("Y = a0 + a1*X"));
  for (const auto& c : cases) {
    platform.alerts.clear();
    SessionState.CurveFitSettings.MaxIterations = 100;
    SessionState.CurveFitSettings.Tolerance = 1E-4L;
    TCurveFitGuessModel guess(dlg->Fit);
    guess.FormActivate();
    guess.Cells[1] = c.row1;
    guess.Cells[2] = {"    a1", "  1", "  -10", "  10"};
    guess.MaxItText = c.maxIt;
    guess.TolText = c.tol;
    EXPECT_FALSE(guess.OKBtnClick()) << c.name;
    EXPECT_EQ(guess.FocusAt, c.focus) << c.name;
    if (c.focus == TCurveFitGuessModel::Focus::Grid) {
      EXPECT_EQ(guess.SelectedRow, c.row) << c.name;
      EXPECT_EQ(guess.SelectedColumn, c.column) << c.name;
    }
    if (c.alert.empty()) {
      EXPECT_TRUE(platform.alerts.empty()) << c.name;
    } else {
      ASSERT_EQ(platform.alerts.size(), 1u) << c.name;
      EXPECT_EQ(platform.alerts[0].text, c.alert);
      EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
    }
    // A good iteration limit is kept even when the tolerance is refused.
    EXPECT_EQ(SessionState.CurveFitSettings.MaxIterations, c.focus == TCurveFitGuessModel::Focus::Tol ? 50 : 100)
        << c.name;
    EXPECT_EQ(SessionState.CurveFitSettings.Tolerance, 1E-4L) << c.name;
  }
  // Accepted: the settings take the edits.
  TCurveFitGuessModel guess(dlg->Fit);
  guess.FormActivate();
  guess.Cells[1] = {"    a0", "  1", "  0", "  10"};
  guess.MaxItText = "2";
  guess.TolText = "1E-6";
  EXPECT_TRUE(guess.OKBtnClick());
  EXPECT_EQ(SessionState.CurveFitSettings.MaxIterations, 2);
  EXPECT_EQ(SessionState.CurveFitSettings.Tolerance, 1E-6L);
}

// The grid shows 5 significant digits. OK leaves a cell whose text is
// still the one shown with the value it stood for: pressing OK twice keeps
// 238.9421233 and does not tighten an upper limit of 238.9425 to the
// 238.94 its text reads; nor does it round the tolerance. An edited cell
// is read.
TEST_F(GuessDialogTest, UneditedCellsKeepTheirValues) {
  ASSERT_TRUE(Compile("Y = a0 + a1*X"));
  Coefficient(0)->Guess = 238.9421233L;
  Coefficient(0)->LowerLimit = 0;
  Coefficient(0)->UpperLimit = 238.9425L;
  SessionState.CurveFitSettings.Tolerance = 1.23456E-5L;
  for (int pass = 0; pass < 2; ++pass) {
    TCurveFitGuessModel guess(dlg->Fit);
    guess.FormActivate();
    EXPECT_EQ(guess.Cells[1][1], "  2.3894E+02");
    EXPECT_EQ(guess.Cells[1][3], "  2.3894E+02");
    EXPECT_EQ(guess.TolText, "1.235E-05");
    ASSERT_TRUE(guess.OKBtnClick()) << pass;
  }
  EXPECT_EQ(Coefficient(0)->Guess, 238.9421233L);
  EXPECT_EQ(Coefficient(0)->UpperLimit, 238.9425L);
  EXPECT_EQ(SessionState.CurveFitSettings.Tolerance, 1.23456E-5L);
  TCurveFitGuessModel guess(dlg->Fit);
  guess.FormActivate();
  guess.Cells[1][3] = "  300";
  guess.TolText = "1E-6";
  ASSERT_TRUE(guess.OKBtnClick());
  EXPECT_EQ(Coefficient(0)->Guess, 238.9421233L);
  EXPECT_EQ(Coefficient(0)->UpperLimit, 300);
  EXPECT_EQ(SessionState.CurveFitSettings.Tolerance, 1E-6L);
}

// --- Curve Fit Statistics ---------------------------------------------------------

class StatsDialogTest : public CurveFitDialogTest {};

// (0,1), (1,3), (2,5): the order-0 fit is the mean 3 with rms
// sqrt((4 + 0 + 4) / 2) = 2, bias 0, R^2 = 0 % (shown as R^2, not as an
// iteration count) and standard error 2 / sqrt(3) = 1.1547005 (hand
// calculation).
TEST_F(StatsDialogTest, OrderZeroShowsItsRSquaredOfZero) {
  ShowCurve({0, 1, 2}, {1, 3, 5});
  SessionState.CurveFitSettings.IterationCount = 17;  // left by an earlier user fit
  SessionState.CurveFitSettings.PolyOrder = 0;
  Open();
  dlg->OKBtnClick();
  ASSERT_TRUE(dlg->ShowResult);
  TCurveFitStatsModel stats(dlg->Fit);
  stats.FormActivate();
  EXPECT_EQ(stats.NoPtsText, "No. points = 3");
  EXPECT_EQ(stats.RmsText, "rms = 2.0000E+00");
  EXPECT_EQ(stats.BiasText, "bias = 0.0000E+00");
  EXPECT_EQ(stats.R2Text, "R^2 = 0.00%");
  EXPECT_EQ(stats.Cells[0][2], "     Std. Error");
  EXPECT_EQ(stats.Cells[1][1], "  3.000000E+00");
  EXPECT_EQ(stats.Cells[1][2], "  1.154701E+00");
  EXPECT_TRUE(stats.Cells[2][1].empty());
  EXPECT_EQ(stats.UsedRows, std::vector<int32_t>{1});

  dlg->SpinUp();
  dlg->OKBtnClick();
  stats.FormActivate();
  EXPECT_EQ(stats.R2Text, "R^2 = 100.00%");
}

// One point: the rms divides by N - 1 = 0 and the standard errors by
// N - p = 0, and are not available; R^2 of all-equal data divides by 0
// likewise.
TEST_F(StatsDialogTest, UndefinedStatisticsAreNotAvailable) {
  ShowCurve({2}, {7});
  SessionState.CurveFitSettings.PolyOrder = 0;
  Open();
  dlg->OKBtnClick();
  ASSERT_TRUE(dlg->ShowResult);
  TCurveFitStatsModel stats(dlg->Fit);
  stats.FormActivate();
  EXPECT_EQ(stats.RmsText, "rms = n/a");
  EXPECT_EQ(stats.R2Text, "R^2 = n/a");
  EXPECT_EQ(stats.Cells[1][1], "  7.000000E+00");
  EXPECT_EQ(stats.Cells[1][2], "  n/a");
  for (const auto& row : stats.Cells) {
    for (const auto& cell : row) EXPECT_EQ(cell.find("nan"), std::string::npos) << cell;
  }
  // A line through two points: an rms over N - 1 = 1, but no deviations
  // left over for the standard errors (N - p = 0).
  ShowCurve({1, 2}, {3, 7});
  SessionState.CurveFitSettings.PolyOrder = 1;
  Open();
  dlg->OKBtnClick();
  ASSERT_TRUE(dlg->ShowResult);
  TCurveFitStatsModel line(dlg->Fit);
  line.FormActivate();
  EXPECT_NE(line.RmsText, "rms = n/a");
  EXPECT_EQ(line.Cells[2][1], "  4.000000E+00");
  EXPECT_EQ(line.Cells[2][2], "  n/a");
}

// A user-equation fit shows its iteration count instead of R^2.
TEST_F(StatsDialogTest, UserFitShowsTheIterationCount) {
  ShowCurve({0, 1, 2, 3, 4}, {1, 3, 5, 7, 9});
  Open();
  dlg->ChooseUserEquation();
  dlg->UserEqnChange("Y = a0 + a1*X");
  dlg->RunGuessDialog = [&] {
    for (int d = 0; d < 2; ++d) {
      TVariableRecord* v = ModelState.MainProgramUnit->Variable(dlg->Fit.CoefficientVariable[size_t(d)]);
      v->Guess = 1;
      v->LowerLimit = -1E10L;
      v->UpperLimit = 1E10L;
    }
    return true;
  };
  dlg->OKBtnClick();
  ASSERT_TRUE(dlg->ShowResult);
  TCurveFitStatsModel stats(dlg->Fit);
  stats.FormActivate();
  EXPECT_EQ(stats.R2Text, "No. iterations = " + std::to_string(SessionState.CurveFitSettings.IterationCount));
  EXPECT_GT(SessionState.CurveFitSettings.IterationCount, 0);
}

// The copy of a selection: the value column of three rows gives three
// lines joined by carriage returns; both columns a tab between value and
// error and a carriage return after each line; rows outside the selection
// are left out.
TEST_F(StatsDialogTest, SelectionCopiesLinesEndedByCarriageReturns) {
  ShowCurve({0, 1, 2, 3}, {1, 2, 5, 10});  // y = 1 + x^2 exactly
  SessionState.CurveFitSettings.PolyOrder = 2;
  Open();
  dlg->OKBtnClick();
  ASSERT_TRUE(dlg->ShowResult);
  TCurveFitStatsModel stats(dlg->Fit);
  stats.FormActivate();
  ASSERT_EQ(stats.UsedRows, (std::vector<int32_t>{1, 2, 3}));
  const std::string v0 = stats.Cells[1][1], v1 = stats.Cells[2][1], v2 = stats.Cells[3][1];
  const std::string e0 = stats.Cells[1][2], e1 = stats.Cells[2][2], e2 = stats.Cells[3][2];
  EXPECT_EQ(v0, "  1.000000E+00");
  EXPECT_EQ(stats.SelectionText(1, 1, 1, 3), v0 + "\r" + v1 + "\r" + v2);
  EXPECT_EQ(stats.SelectionText(1, 2, 1, 3), v0 + "\t" + e0 + "\r" + v1 + "\t" + e1 + "\r" + v2 + "\t" + e2 + "\r");
  EXPECT_EQ(stats.SelectionText(2, 2, 2, 3), e1 + "\r" + e2 + "\r");
  EXPECT_EQ(stats.SelectionText(1, 1, 3, 3), v2);
  EXPECT_EQ(stats.SelectionText(1, 1, 5, 7), "") << "rows without coefficients";
}

TEST(FitExponentTextTest, TwoExponentDigitsAtLeast) {
  const std::vector<std::pair<Extended, std::string>> cases = {
      {0.00123456L, "1.2346E-03"}, {-98765.4321L, "-9.8765E+04"}, {1E123L, "1.0000E+123"}, {0, "0.0000E+00"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FitExponentText(value, 5), text);
}

}  // namespace
}  // namespace voq
