#include "session/uncertainty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "language/store_fixture.h"
#include "model/parametric_table_access.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "solver/blocking.h"
#include "solver/evaluator.h"
#include "solver/guesses_limits.h"
#include "solver/newton_solver.h"
#include "solver/one_unknown.h"
#include "solver/solver_state.h"

namespace voq {
namespace {

int32_t IndexOf(const std::string& name) {
  const int32_t saved = CoreState.CalcErrorCode;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const int32_t i = FindVariable(name);
  CoreState.CalcErrorCode = saved;
  return i;
}

// The user's way through the two dialogs: first "Set uncertainties" with the
// grid's entries typed, then OK.
class ScriptedUncertaintyDialog : public UncertaintyDialogView {
 public:
  bool Choose(TUncert& dialog, TUncertChoices& choices, bool& setUncertainties) override {
    ++shown;
    calculatedList = dialog.CalculatedList;
    measuredList = dialog.MeasuredList;
    choices.CalculatedVariable = static_cast<int16_t>(IndexOf(calculated));
    choices.Measured.clear();
    for (const std::string& name : measured) choices.Measured.push_back(static_cast<int16_t>(IndexOf(name)));
    setUncertainties = shown == 1 && !entries.empty();
    return true;
  }
  bool EditUncertainties(TMeasuredUncertainties& grid) override {
    gridRows = grid.RowCount;
    for (const Entry& e : entries) grid.StoreEdit(e.row, e.column, e.text, false);
    return grid.OKClick();
  }
  struct Entry {
    int32_t row, column;
    std::string text;
  };
  std::string calculated;
  std::vector<std::string> measured;
  std::vector<Entry> entries;
  int shown = 0;
  int32_t gridRows = 0;
  std::vector<int16_t> calculatedList, measuredList;
};

class UncertaintyTest : public testing::LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    SetEquationsEditor(&editor);
    SetUncertaintyDialogView(&dialog);
    ModelState.CheckOnlyMode = false;
    ModelState.EquationsCompiled = false;
  }
  void TearDown() override {
    SetUncertaintyDialogView(nullptr);
    SetEquationsEditor(nullptr);
    SetParametricTableAccess(nullptr);
    ModelState.UncertaintyMode = false;
    ModelState.UncertaintyTableMode = false;
    LanguageStoreTest::TearDown();
  }
  TVariableRecord* V(const std::string& name) { return ModelState.MainProgramUnit->Variable(IndexOf(name)); }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
  ScriptedUncertaintyDialog dialog;
};

TEST_F(UncertaintyTest, ProductOfTwoMeasurements) {
  // y = a*b: dy/da = b = 3, dy/db = a = 2, so
  // U = sqrt((3 * 0.1)^2 + (2 * 0.2)^2) = sqrt(0.09 + 0.16) = 0.5 (hand calculation).
  // u reads the uncertainty of a while the calculation runs.
  editor.SetText("y = a*b\r\na = 2\r\nb = 3\r\nu = UNCERTAINTYOF(a)");
  dialog.calculated = "y";
  dialog.measured = {"a", "b"};
  dialog.entries = {{1, 3, "0.1"}, {2, 3, "0.2"}};
  MarkDocumentUnchanged();
  RunUncertaintyPropagation();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  // The guesses now hold the base solution and y its uncertainty: the
  // document asks to be saved.
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_EQ(V("y")->Guess, 6.0L);
  EXPECT_EQ(dialog.shown, 2);
  EXPECT_EQ(dialog.gridRows, 2);
  std::vector<int16_t> calculated = dialog.calculatedList;
  std::sort(calculated.begin(), calculated.end());
  EXPECT_EQ(calculated, (std::vector<int16_t>{static_cast<int16_t>(IndexOf("y")), static_cast<int16_t>(IndexOf("u"))}));
  // The base solve's Newton value (u is an unknown of the blocks).
  EXPECT_NEAR(static_cast<double>(V("u")->Value), 0.1, 1E-12);
  ASSERT_EQ(dialog.measuredList.size(), 2u);
  EXPECT_NEAR(static_cast<double>(V("y")->Uncertainty), 0.5, 1E-6);
  EXPECT_EQ(V("y")->UncertaintyIsRelative, 0);
  EXPECT_EQ(V("y")->Value, 6.0L);  // the base solution
  EXPECT_EQ(V("a")->Value, 2.0L);
  EXPECT_NEAR(static_cast<double>(SessionState.UncertaintySettings.PartialDerivatives[1]), 3.0, 1E-6);
  EXPECT_NEAR(static_cast<double>(SessionState.UncertaintySettings.PartialDerivatives[2]), 2.0, 1E-6);
  EXPECT_EQ(SessionState.UncertaintySettings.MeasuredCount, 2);
  EXPECT_EQ(SessionState.UncertaintySettings.CalculatedVariable, IndexOf("y"));
  EXPECT_EQ(V("y")->UncertaintyKind, 0);
  EXPECT_EQ(V("a")->UncertaintyKind, 1);
  EXPECT_EQ(V("b")->UncertaintyKind, 2);
  EXPECT_EQ(V("a")->MeasuredMark, 0);  // cleared when the dialog goes
  EXPECT_TRUE(ModelState.SolutionAvailable);
  // Kept for the Solution window's listing until the next calculate command.
  EXPECT_TRUE(ModelState.UncertaintyMode);
  for (TOccurrenceRecord* r : ModelState.MainProgramUnit->RowHeads) EXPECT_EQ(r, nullptr);
}

TEST_F(UncertaintyTest, EveryVariableReturnsToTheBaseSolution) {
  // z depends on the measured variables but is not the calculated one: the
  // last perturbed solve moved b down by 3E-5 and z with it to 4.99997.
  // After the analysis the whole solution is the base one again.
  editor.SetText("y = a*b\r\nz = a + b\r\nw = 2*z\r\na = 2\r\nb = 3");
  dialog.calculated = "y";
  dialog.measured = {"a", "b"};
  dialog.entries = {{1, 3, "0.1"}, {2, 3, "0.2"}};
  RunUncertaintyPropagation();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(V("y")->Uncertainty), 0.5, 1E-6);
  EXPECT_EQ(V("y")->Value, 6.0L);
  // The base solve's Newton values: within its tolerance, far from 4.99997.
  EXPECT_NEAR(static_cast<double>(V("z")->Value), 5.0, 1E-12);
  EXPECT_NEAR(static_cast<double>(V("w")->Value), 10.0, 1E-12);
  EXPECT_EQ(V("a")->Value, 2.0L);
  EXPECT_EQ(V("b")->Value, 3.0L);
}

TEST_F(UncertaintyTest, MovedVariableShowsAndUsesItsSolvedValue) {
  // The one-unknown pass only marks z (red); moved to the measured list its
  // equation z = a + b gives it 5. The grid shows 5, not the guess 1, and
  // an absolute 0.5 switched to relative is 0.5 / 5 = 0.1, so the analysis
  // takes u = 0.1 * 5 = 0.5 and, with dw/dz = 2, U = 2 * 0.5 = 1 (hand
  // calculation). "Set uncertainties" had already set z's mark, so OK must
  // still repeat the pass: left an unknown of the blocks, z followed a + b
  // through every perturbed solve and w came out with no uncertainty.
  class MovingView : public UncertaintyDialogView {
   public:
    bool Choose(TUncert& dialog, TUncertChoices& choices, bool& setUncertainties) override {
      ++shown;
      choices.CalculatedVariable = static_cast<int16_t>(IndexOf("w"));
      choices.Included = {static_cast<int16_t>(IndexOf("z"))};
      choices.Measured = {static_cast<int16_t>(IndexOf("z"))};
      if (shown == 1)
        movable = std::find(dialog.CalculatedList.begin(), dialog.CalculatedList.end(), choices.Included[0]) !=
                  dialog.CalculatedList.end();
      setUncertainties = shown == 1;
      return true;
    }
    bool EditUncertainties(TMeasuredUncertainties& grid) override {
      value = grid.CellText(1, 1);
      grid.StoreEdit(1, 3, "0.5", false);
      grid.ClickCell(1, 4);
      relative = grid.CellText(1, 4);
      return grid.OKClick();
    }
    int shown = 0;
    bool movable = false;
    std::string value, relative;
  } view;
  SetUncertaintyDialogView(&view);
  editor.SetText("y = a*b\r\nw = 2*z\r\nz = a + b\r\na = 2\r\nb = 3");
  ASSERT_TRUE(RunUncertaintyPropagation());
  EXPECT_TRUE(view.movable);
  EXPECT_EQ(view.value, "5");
  EXPECT_EQ(view.relative, "0.1");
  EXPECT_EQ(V("z")->UncertaintyIsRelative, 1);
  EXPECT_NEAR(static_cast<double>(V("z")->Uncertainty), 0.1, 1E-15);
  EXPECT_EQ(V("z")->Value, 5.0L);
  EXPECT_NEAR(static_cast<double>(V("w")->Value), 10.0, 1E-12);
  EXPECT_NEAR(static_cast<double>(V("w")->Uncertainty), 1.0, 1E-6);
}

// z moved to the measured list and given 0.5 through "Set uncertainties",
// then deselected before OK. It takes no part in the result: w = 2*z =
// 2*(a + b) follows a and b through z, so with a = 2 +- 0.1 and
// b = 3 +- 0.2, U(w) = 2 sqrt(0.1^2 + 0.2^2) = 0.44721 (hand calculation).
// "Set uncertainties" had marked z measured and the one-unknown pass had
// fixed it from its equation; left so, z stayed fixed through the
// perturbed solves and w came out with U = 0. The uncertainty entered for
// z stays in its record: moved and chosen again in the next analysis, OK
// straight away asks nothing and z counts, U(w) = 2 * 0.5 = 1. (The dialog
// cleared every mark before the calculation repeated the pass, so there z
// stayed an unknown of the blocks that followed nothing perturbed: U = 0.)
TEST_F(UncertaintyTest, MeasuredVariableDeselectedAfterSetUncertaintiesTakesNoPart) {
  class DeselectingView : public UncertaintyDialogView {
   public:
    bool Choose(TUncert& dialog, TUncertChoices& choices, bool& setUncertainties) override {
      ++shown;
      const int16_t z = static_cast<int16_t>(IndexOf("z"));
      const int16_t a = static_cast<int16_t>(IndexOf("a"));
      const int16_t b = static_cast<int16_t>(IndexOf("b"));
      choices.CalculatedVariable = static_cast<int16_t>(IndexOf("w"));
      if (shown == 1) {
        choices.Included = {z};
        choices.Measured = {a, b, z};
        setUncertainties = true;
      } else {
        zStillListed =
            std::find(dialog.MeasuredList.begin(), dialog.MeasuredList.end(), z) != dialog.MeasuredList.end();
        choices.Measured = {a, b};
        setUncertainties = false;
      }
      return true;
    }
    bool EditUncertainties(TMeasuredUncertainties& grid) override {
      const std::map<std::string, std::string> entered = {{"a", "0.1"}, {"b", "0.2"}, {"z", "0.5"}};
      for (int32_t row = 1; row <= grid.RowCount; ++row) {
        grid.StoreEdit(row, 3, entered.at(grid.CellText(row, 0)), false);
        EXPECT_TRUE(grid.CheckPendingEntry());
      }
      return grid.OKClick();
    }
    int shown = 0;
    bool zStillListed = false;
  } view;
  SetUncertaintyDialogView(&view);
  editor.SetText("y = a*b\r\nw = 2*z\r\nz = a + b\r\na = 2\r\nb = 3");
  ASSERT_TRUE(RunUncertaintyPropagation());
  EXPECT_EQ(view.shown, 2);
  EXPECT_TRUE(view.zStillListed);
  EXPECT_EQ(SessionState.UncertaintySettings.MeasuredCount, 2);
  EXPECT_EQ(V("z")->UncertaintyKind, kNoUncertaintyKind);
  EXPECT_NEAR(static_cast<double>(V("w")->Uncertainty), 2 * std::sqrt(0.05), 1E-6);
  EXPECT_NEAR(static_cast<double>(V("w")->Value), 10.0, 1E-12);
  EXPECT_EQ(V("z")->Uncertainty, 0.5L);  // kept for a later choice

  // The next analysis: z moved and chosen again, straight to OK.
  class Including : public ScriptedUncertaintyDialog {
   public:
    bool Choose(TUncert& dialog, TUncertChoices& choices, bool& setUncertainties) override {
      ScriptedUncertaintyDialog::Choose(dialog, choices, setUncertainties);
      choices.Included = {static_cast<int16_t>(IndexOf("z"))};
      return true;
    }
  } including;
  including.calculated = "w";
  including.measured = {"z"};
  SetUncertaintyDialogView(&including);
  platform.alerts.clear();
  ASSERT_TRUE(RunUncertaintyPropagation());
  EXPECT_TRUE(platform.alerts.empty());  // no "must be specified" question
  EXPECT_EQ(SessionState.UncertaintySettings.MeasuredCount, 1);
  EXPECT_NEAR(static_cast<double>(V("w")->Uncertainty), 1.0, 1E-6);
}

TEST_F(UncertaintyTest, UnequalEquationsAndVariablesOpenNoDialog) {
  // Two variables, one equation: nothing to propagate through.
  editor.SetText("y = a*b\r\na = 2");
  dialog.calculated = "y";
  dialog.measured = {"a"};
  EXPECT_FALSE(RunUncertaintyPropagation());
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_FALSE(ModelState.UncertaintyMode);
}

TEST_F(UncertaintyTest, RelativeUncertaintyAndUncertaintyVariable) {
  // y = 5*c with c = 200 known to 1 %: u = 0.01 * 200 = 2, U = 5 * 2 = 10.
  // d = 7 measured to the uncertainty given by the fixed variable ud = 0.5:
  // y2 = d^2 contributes 2 * 7 * 0.5 = 7.
  editor.SetText("y = 5*c\r\nc = 200\r\ny2 = d^2\r\nd = 7\r\nud = 0.5");
  dialog.calculated = "y";
  dialog.measured = {"c"};
  dialog.entries = {{1, 4, "0.01"}};
  RunUncertaintyPropagation();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(V("y")->Uncertainty), 10.0, 1E-6);
  EXPECT_NEAR(static_cast<double>(SessionState.UncertaintySettings.PartialDerivatives[1]), 5.0, 1E-6);
  EXPECT_EQ(V("c")->UncertaintyIsRelative, 1);

  dialog.shown = 0;
  dialog.calculated = "y2";
  dialog.measured = {"d"};
  dialog.entries = {{1, 3, "ud"}};
  RunUncertaintyPropagation();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(SessionState.UncertaintySettings.UncertaintyVariables[1], IndexOf("ud"));
  EXPECT_NEAR(static_cast<double>(V("y2")->Uncertainty), 7.0, 1E-5);
}

TEST_F(UncertaintyTest, UncertaintyVariableWithoutAFixedValueIs597) {
  editor.SetText("y = a*b\r\na = 2\r\nb = 3");
  ModelState.UncertaintyMode = true;
  CompileEquations(false, false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TUncert d(false);
  d.FormActivate();
  TUncertChoices c;
  c.CalculatedVariable = static_cast<int16_t>(IndexOf("y"));
  c.Measured = {static_cast<int16_t>(IndexOf("a"))};
  V("a")->Uncertainty = 0.1L;
  bool repeat = false;
  ASSERT_TRUE(d.OKClick(c, repeat));
  SessionState.UncertaintySettings.UncertaintyVariables[1] = static_cast<int16_t>(IndexOf("y"));
  CalculateUncertainty(repeat);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUncertaintyValueUnset);
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_EQ(platform.alerts.back().text, "y must be set to a value if it is to be used as the uncertainty value.");
  EXPECT_EQ(platform.alerts.back().kind, kAlertWarningOk);
  EXPECT_TRUE(IsBlank(V("y")->Uncertainty));
  SessionState.UncertaintySettings.UncertaintyVariables[1] = 0;
}

TEST_F(UncertaintyTest, UnspecifiedUncertaintyIsAskedFor) {
  editor.SetText("y = a*b\r\na = 2\r\nb = 3");
  ModelState.UncertaintyMode = true;
  CompileEquations(false, false);
  TUncert d(false);
  d.FormActivate();
  TUncertChoices c;
  c.CalculatedVariable = static_cast<int16_t>(IndexOf("y"));
  c.Measured = {static_cast<int16_t>(IndexOf("a"))};
  platform.alertAnswers = {kResultYes};
  bool repeat = false;
  EXPECT_FALSE(d.OKClick(c, repeat));  // Yes: the grid opens, the dialog stays
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text,
            "The uncertainty for each measured variable must be specified.  Do you wish to do that now?");
  platform.alertAnswers = {kResultNo};
  EXPECT_TRUE(d.OKClick(c, repeat));  // No: go on; it contributes nothing
  CalculateUncertainty(repeat);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(V("y")->Uncertainty, 0.0L);
}

// A measured value steps by 1E-5 of itself, at every size of 10-byte reals
// and either sign (a seeded sweep over 1E-4900..1E4900): both steps stay on
// its side of 0 and apart from it. At 0 they take the size of its absolute
// uncertainty, and without one that of 1.
TEST_F(UncertaintyTest, PerturbationStepsFollowTheValuesSize) {
  std::mt19937_64 random(192);
  std::uniform_real_distribution<double> exponent(-4900, 4900);
  const Extended uncertainties[] = {0, 1E-300L, 2E300L};
  for (int i = 0; i < 600; ++i) {
    const Extended x0 = (i % 2 != 0 ? -1 : 1) * std::pow(10.0L, static_cast<Extended>(exponent(random)));
    for (Extended u : uncertainties) {
      const Extended up = PerturbedValue(x0, u, true);
      const Extended down = PerturbedValue(x0, u, false);
      EXPECT_EQ(std::signbit(up), std::signbit(x0));
      EXPECT_EQ(std::signbit(down), std::signbit(x0));
      EXPECT_TRUE(up != x0 && down != x0 && (up > x0) == (x0 > down)) << static_cast<double>(x0);
      EXPECT_NEAR(static_cast<double>(std::fabs(up - down) / std::fabs(x0)), 2E-5, 1E-15);
    }
  }
  struct AtZero {
    Extended uncertainty, step;
  };
  const AtZero atZero[] = {{0, 1E-5L}, {1E-300L, 1E-305L}, {-2E-9L, 2E-14L}, {2E300L, 2E295L}};
  for (const AtZero& c : atZero) {
    EXPECT_NEAR(static_cast<double>(PerturbedValue(0, c.uncertainty, true) / c.step), 1, 1E-15);
    EXPECT_NEAR(static_cast<double>(PerturbedValue(0, c.uncertainty, false) / c.step), -1, 1E-15);
  }
}

// The analysis of one calculated variable and one measured variable a; the
// uncertainty is typed into the grid's absolute (column 3) or relative
// (column 4) cell.
struct StepCase {
  const char* text;
  const char* uncertainty;
  int32_t column;
  double derivative, result;
};

// The documents on the dialog's road, against hand calculations:
// y = 1/a has dy/da = -1/a^2, so U = u/a^2; y = 1E10 sqrt(a) has dy/da =
// 5E9/sqrt(a), 5E19 at a = 1E-20; so has y = 1E10 sqrt(a + 1E-20) at a = 0,
// stepped by 1E-5 of its uncertainty 1E-22, typed or the value of ua (a
// fixed step of 1E-5 takes the root of -1E-5). y = 3a + a^2 at a = 0 has
// dy/da = 3, exact in a central difference; a relative uncertainty of 0 is
// 0, so U = 0.
const StepCase kStepCases[] = {
    {"y = 1/a\r\na = 1E-20", "1E-30", 3, -1E40, 1E10},
    {"y = 1/a\r\na = 5E-7", "1E-9", 3, -4E12, 4000},
    {"y = 1/a\r\na = 1", "0.01", 4, -1, 0.01},
    {"y = 1/a\r\na = 1E20", "0.01", 4, -1E-40, 1E-22},
    {"y = sqrt(a)*1E10\r\na = 1E-20", "1E-22", 3, 5E19, 5E-3},
    {"y = sqrt(a + 1E-20)*1E10\r\na = 0", "1E-22", 3, 5E19, 5E-3},
    {"y = sqrt(a + 1E-20)*1E10\r\na = 0\r\nua = 1E-22", "ua", 3, 5E19, 5E-3},
    {"y = 3*a + a^2\r\na = 0", "0.1", 4, 3, 0},
};

void ExpectRelativelyNear(Extended actual, double expected, const std::string& what) {
  if (expected == 0) {
    EXPECT_EQ(actual, 0.0L) << what;
  } else {
    EXPECT_NEAR(static_cast<double>(actual / expected), 1, 1E-6) << what << ": " << static_cast<double>(actual);
  }
}

TEST_F(UncertaintyTest, EachMeasuredValueIsSteppedAgainstItsOwnSize) {
  for (const StepCase& c : kStepCases) {
    ResetDocument();
    dialog.shown = 0;
    editor.SetText(c.text);
    dialog.calculated = "y";
    dialog.measured = {"a"};
    dialog.entries = {{1, c.column, c.uncertainty}};
    platform.alerts.clear();
    EXPECT_TRUE(RunUncertaintyPropagation()) << c.text;
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.text;
    EXPECT_TRUE(platform.alerts.empty()) << c.text;
    ExpectRelativelyNear(SessionState.UncertaintySettings.PartialDerivatives[1], c.derivative, c.text);
    ExpectRelativelyNear(V("y")->Uncertainty, c.result, c.text);
  }
}

// y = a/(a + c) with c = t a stays 1/(1 + t) at every size while its
// derivatives scale with 1/a: dy/da = t/(a (1 + t)^2) and dy/dc =
// -1/(a (1 + t)^2). With a known to u_a = f |a| (absolute) and c to a
// fraction r (relative), U = t sqrt(f^2 + r^2)/(1 + t)^2 (hand
// calculation). Sizes 1E-300..1E300 of either sign, in one document
// analysed again and again as a user does (each analysis starts from the
// guesses the last one left): swept up, down and shuffled.
TEST_F(UncertaintyTest, EverySizeAndSignInSequence) {
  std::mt19937_64 random(6192);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<int> exponents;
  for (int e = -300; e <= 300; e += 25) exponents.push_back(e);
  std::vector<int> sequence = exponents;
  sequence.insert(sequence.end(), exponents.rbegin(), exponents.rend());
  std::shuffle(exponents.begin(), exponents.end(), random);
  sequence.insert(sequence.end(), exponents.begin(), exponents.end());
  dialog.calculated = "y";
  dialog.measured = {"a", "c"};
  char text[200], ua[40], rc[40];
  for (size_t i = 0; i < sequence.size(); ++i) {
    const double sign = i % 3 == 1 ? -1 : 1;
    const Extended a = sign * (1 + 9 * unit(random)) * std::pow(10.0L, sequence[i]);
    const Extended t = 0.5 + 1.5 * unit(random);
    const Extended f = 1E-6 + 0.1 * unit(random);
    const Extended r = 1E-6 + 0.1 * unit(random);
    std::snprintf(text, sizeof text, "y = a/(a + c)\r\na = %.21Le\r\nc = %.21Le", a, t * a);
    std::snprintf(ua, sizeof ua, "%.21Le", f * std::fabs(a));
    std::snprintf(rc, sizeof rc, "%.21Le", r);
    dialog.shown = 0;
    dialog.entries = {{1, 3, ua}, {2, 4, rc}};
    editor.SetText(text);
    ASSERT_TRUE(RunUncertaintyPropagation()) << text;
    ASSERT_EQ(SessionState.UncertaintySettings.MeasuredVariables[1], IndexOf("a"));
    const double square = static_cast<double>((1 + t) * (1 + t));
    ExpectRelativelyNear(SessionState.UncertaintySettings.PartialDerivatives[1] * a, static_cast<double>(t) / square,
                         text);
    ExpectRelativelyNear(SessionState.UncertaintySettings.PartialDerivatives[2] * a, -1 / square, text);
    ExpectRelativelyNear(V("y")->Uncertainty, static_cast<double>(t * std::sqrt(f * f + r * r)) / square, text);
  }
}

TEST_F(UncertaintyTest, GridEntriesAndConversions) {
  editor.SetText("y = a*b\r\na = 10\r\nb = 3");
  ModelState.UncertaintyMode = true;
  CompileEquations(false, false);
  TUncert d(false);
  d.FormActivate();
  TUncertChoices c;
  c.CalculatedVariable = static_cast<int16_t>(IndexOf("y"));
  c.Measured = {static_cast<int16_t>(IndexOf("a")), static_cast<int16_t>(IndexOf("b"))};
  EXPECT_TRUE(d.SetUncertBClick(c));
  TMeasuredUncertainties grid(false);
  grid.FormActivate();
  ASSERT_EQ(grid.RowCount, 2);
  EXPECT_EQ(grid.CellText(1, 0), "a");
  EXPECT_EQ(grid.CellText(1, 3), "unspecified");
  EXPECT_EQ(grid.CellText(1, 4), "");
  EXPECT_FALSE(grid.OKClick());  // an unspecified uncertainty keeps the dialog open
  EXPECT_EQ(grid.FocusRow, 1);

  // Absolute 0.5 on 10 is relative 0.05, and back.
  grid.StoreEdit(1, 3, " 0.5 ", false);
  EXPECT_TRUE(grid.CheckPendingEntry());
  grid.ClickCell(1, 4);
  EXPECT_NEAR(static_cast<double>(V("a")->Uncertainty), 0.05, 1E-15);
  EXPECT_EQ(grid.CellText(1, 3), "");
  grid.ClickCell(1, 3);
  EXPECT_NEAR(static_cast<double>(V("a")->Uncertainty), 0.5, 1E-15);

  // An entry beginning with "-" is a name.
  grid.StoreEdit(2, 3, "-x", false);
  EXPECT_FALSE(grid.CheckPendingEntry());
  EXPECT_EQ(platform.alerts.back().text, "Unrecognized variable: -x");
  // A calculated variable cannot give an uncertainty.
  grid.StoreEdit(2, 3, "y", false);
  EXPECT_FALSE(grid.CheckPendingEntry());
  EXPECT_EQ(platform.alerts.back().text, "y must be set to a value if it is to be used as the uncertainty value.");
  // Shift+Ctrl: the edited row and all below.
  grid.StoreEdit(1, 3, "0.25", true);
  EXPECT_TRUE(grid.CheckPendingEntry());
  EXPECT_EQ(V("b")->Uncertainty, 0.25L);
  EXPECT_EQ(SessionState.UncertaintySettings.UncertaintyVariables[2], 0);
  grid.Cancel();
  EXPECT_TRUE(IsBlank(V("a")->Uncertainty));
  EXPECT_TRUE(IsBlank(V("b")->Uncertainty));
}

TEST_F(UncertaintyTest, ThirtyOneMeasuredVariablesAreRefusedByBothButtons) {
  // y = m1 + ... + m31 with every m fixed: 31 measured candidates.
  std::string text = "y = m1";
  for (int i = 2; i <= 31; ++i) text += " + m" + std::to_string(i);
  for (int i = 1; i <= 31; ++i) text += "\r\nm" + std::to_string(i) + " = " + std::to_string(i);
  editor.SetText(text);
  ModelState.UncertaintyMode = true;
  CompileEquations(false, false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TUncert d(false);
  d.FormActivate();
  ASSERT_EQ(d.MeasuredList.size(), 31u);
  TUncertChoices c;
  c.CalculatedVariable = static_cast<int16_t>(IndexOf("y"));
  c.Measured = d.MeasuredList;
  const std::string limit = "Uncertainty analysis is limited to a maximum of 30 measured variables.";
  for (int i = 1; i <= 31; ++i) V("m" + std::to_string(i))->Uncertainty = 0.1L;
  EXPECT_FALSE(d.SetUncertBClick(c));
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, limit);
  bool repeat = false;
  EXPECT_FALSE(d.OKClick(c, repeat));
  ASSERT_EQ(platform.alerts.size(), 2u);
  EXPECT_EQ(platform.alerts[1].text, limit);
  // Through the dialog: "Set uncertainties" and OK open no grid; the user
  // then cancels.
  struct Cancelling : ScriptedUncertaintyDialog {
    bool Choose(TUncert& dialog, TUncertChoices& choices, bool& setUncertainties) override {
      return shown < 2 && ScriptedUncertaintyDialog::Choose(dialog, choices, setUncertainties);
    }
  } many;
  many.calculated = "y";
  for (int i = 1; i <= 31; ++i) many.measured.push_back("m" + std::to_string(i));
  many.entries = {{1, 3, "0.1"}};
  SetUncertaintyDialogView(&many);
  bool again = false;
  platform.alerts.clear();
  EXPECT_FALSE(ShowUncertaintyDialog(false, again));
  EXPECT_EQ(many.shown, 2);
  EXPECT_EQ(many.gridRows, 0);
  ASSERT_EQ(platform.alerts.size(), 2u);  // once per press
  EXPECT_EQ(platform.alerts[1].text, limit);
}

TEST_F(UncertaintyTest, StoredSettingsLayout) {
  TUncertaintySettingsRecord s;
  EXPECT_EQ(s.MeasuredVariables[5], -1);
  s.CalculatedVariable = 4;
  s.MeasuredCount = 2;
  s.MeasuredVariables[1] = 7;
  s.MeasuredVariables[30] = 0x01020304;
  s.PartialDerivatives[1] = 3;
  s.PartialDerivatives[30] = -2.5L;
  s.UncertaintyVariables[2] = 9;
  s.Unused576[30] = 1;
  std::vector<uint8_t> b(kStoredUncertaintySettingsSize);
  PackUncertaintySettings(s, b.data());
  EXPECT_EQ(b[2], 4);
  EXPECT_EQ(b[6], 2);
  EXPECT_EQ(b[18], 0xFF);  // entry 0: -1
  EXPECT_EQ(b[22], 7);
  EXPECT_EQ(b[18 + 120], 0x04);
  EXPECT_EQ(b[18 + 123], 0x01);
  EXPECT_EQ(UnpackExtended(b.data() + 152), 3.0L);
  EXPECT_EQ(UnpackExtended(b.data() + 142 + 300), -2.5L);
  EXPECT_EQ(b[452 + 4], 9);
  EXPECT_EQ(b[606], 1);
  TUncertaintySettingsRecord back;
  UnpackUncertaintySettings(b.data(), back);
  EXPECT_EQ(back.MeasuredVariables, s.MeasuredVariables);
  EXPECT_EQ(back.PartialDerivatives, s.PartialDerivatives);
  EXPECT_EQ(back.UncertaintyVariables, s.UncertaintyVariables);
  EXPECT_EQ(back.Unused576, s.Unused576);
  // A new document starts from the reset record.
  SessionState.UncertaintySettings = s;
  ResetDocument();
  EXPECT_EQ(SessionState.UncertaintySettings.CalculatedVariable, 0);
  EXPECT_EQ(SessionState.UncertaintySettings.MeasuredCount, 0);
  EXPECT_EQ(SessionState.UncertaintySettings.MeasuredVariables[30], -1);
  EXPECT_EQ(SessionState.UncertaintySettings.PartialDerivatives[1], 0.0L);
  // A count beyond the record is not believed.
  b[6] = 200;
  UnpackUncertaintySettings(b.data(), back);
  EXPECT_EQ(back.MeasuredCount, 30);
}

// --- The table variant --------------------------------------------------------------

// A Parametric table of named columns with entered cells per run.
class FakeTable : public ParametricTableAccess {
 public:
  bool WindowExists() const override { return true; }
  int32_t TableCount() const override { return 1; }
  std::string TableName(int32_t) const override { return "Table 1"; }
  int32_t RowCount() const override { return 3; }
  int32_t ColumnCount() const override { return static_cast<int32_t>(columns.size()); }
  int32_t TableColumnCount(int32_t) const override { return ColumnCount(); }
  int32_t ColumnVariable(int32_t, int32_t c) const override { return IndexOf(columns[static_cast<size_t>(c - 1)]); }
  bool CellEntered(int32_t row, int32_t c) const override {
    return cells.count({row, c}) != 0;
  }
  Extended CellValue(int32_t, int32_t row, int32_t c) const override {
    auto it = cells.find({row, c});
    return it == cells.end() ? BlankValue : it->second;
  }
  void SetRunUncertainty(int32_t run, Extended u) const override { uncertainties[run] = u; }

  std::vector<std::string> columns;
  std::map<std::pair<int32_t, int32_t>, Extended> cells;
  mutable std::map<int32_t, Extended> uncertainties;
};

class UncertaintyTableTest : public UncertaintyTest {
 protected:
  // What a table run does before the uncertainty: the compile, the entered
  // cells fixed, the blocks solved; then the propagation of this run.
  void Run(int32_t run, const std::string& uncertaintyOfB = "ub") {
    ModelState.UncertaintyTableMode = true;
    ModelState.CheckOnlyMode = true;
    editor.SetText(equations);
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    SolverState.CurrentRun = run;
    for (int32_t c = 1; c <= table.ColumnCount(); ++c) {
      if (!table.CellEntered(run, c)) continue;
      const int32_t v = table.ColumnVariable(1, c);
      TVariableRecord* r = ModelState.MainProgramUnit->Variable(v);
      r->Value = table.CellValue(1, run, c);
      if (r->UnknownPosition > 0) RemoveFromVarOrder(v);
      r->UnknownPosition = kSetFromParametricTable;
    }
    SolveOneUnknownEquations(true);
    CheckAllGuessLimits();
    BlockAllUnits();
    SolveEquationBlocks();
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    SessionState.UncertaintySettings.CalculatedVariable = IndexOf("y");
    SessionState.UncertaintySettings.MeasuredCount = 2;
    SessionState.UncertaintySettings.MeasuredVariables[1] = IndexOf("a");
    SessionState.UncertaintySettings.MeasuredVariables[2] = IndexOf("b");
    V("a")->Uncertainty = 0.1L;
    V("a")->UncertaintyIsRelative = 0;
    SessionState.UncertaintySettings.UncertaintyVariables[2] = static_cast<int16_t>(IndexOf(uncertaintyOfB));
    PropagateUncertaintyForRun();
  }
  void SetUp() override {
    UncertaintyTest::SetUp();
    table.columns = {"a", "b", "ub", "y"};
    SetParametricTableAccess(&table);
  }
  FakeTable table;
  std::string equations = "y = a*b\r\nz = ub";
};

TEST_F(UncertaintyTableTest, EachRunWritesItsUncertainty) {
  // Run 1: a = 2, b = 3, u_b = 0.2 from its column: U = 0.5 as above.
  // Run 2: a = 4, b = 1, u_b = 0.3: U = sqrt((1*0.1)^2 + (4*0.3)^2) = sqrt(1.45).
  table.cells = {{{1, 1}, 2}, {{1, 2}, 3}, {{1, 3}, 0.2L}, {{2, 1}, 4}, {{2, 2}, 1}, {{2, 3}, 0.3L}};
  Run(1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  Run(2);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(table.uncertainties.size(), 2u);
  EXPECT_NEAR(static_cast<double>(table.uncertainties[1]), 0.5, 1E-6);
  EXPECT_NEAR(static_cast<double>(table.uncertainties[2]), std::sqrt(1.45), 1E-6);
  EXPECT_EQ(V("y")->Value, 4.0L);
}

TEST_F(UncertaintyTableTest, TheRunKeepsItsBaseSolution) {
  // The values the run writes to its cells are read after the propagation:
  // s = a + b must be 5 there, not the 4.99997 of the last perturbed solve.
  equations = "y = a*b\r\nz = ub\r\ns = a + b";
  table.cells = {{{1, 1}, 2}, {{1, 2}, 3}, {{1, 3}, 0.2L}};
  Run(1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(table.uncertainties[1]), 0.5, 1E-6);
  EXPECT_NEAR(static_cast<double>(V("s")->Value), 5.0, 1E-12);
  EXPECT_EQ(V("y")->Value, 6.0L);
  EXPECT_EQ(V("b")->Value, 3.0L);
}

TEST_F(UncertaintyTableTest, DialogListsTheColumnsOfTheFirstRun) {
  // Entered cells of run 1 (a, b, ub) are the measured candidates; the
  // others (y) can be calculated.
  table.cells = {{{1, 1}, 2}, {{1, 2}, 3}, {{1, 3}, 0.2L}};
  ModelState.UncertaintyTableMode = true;
  ModelState.CheckOnlyMode = true;
  editor.SetText("y = a*b\r\nz = ub");
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  TUncert d(true);
  d.FormActivate();
  EXPECT_EQ(d.HelpContext, 204);
  EXPECT_EQ(d.CalculatedList, std::vector<int16_t>{static_cast<int16_t>(IndexOf("y"))});
  EXPECT_EQ(d.MeasuredList.size(), 3u);
  EXPECT_FALSE(d.MovableLabelsShown);
  TUncertChoices c;
  c.CalculatedVariable = static_cast<int16_t>(IndexOf("y"));
  c.Measured = {static_cast<int16_t>(IndexOf("a"))};
  V("a")->Uncertainty = 0.1L;
  c.FirstRun = 0;
  c.LastRun = 40;
  bool repeat = false;
  EXPECT_TRUE(d.OKClick(c, repeat));
  EXPECT_EQ(SessionState.UncertaintySettings.MeasuredCount, 1);
}

TEST_F(UncertaintyTableTest, MissingRunValueIs599) {
  // The uncertainty of b is to come from column y, which holds no entered
  // value in the run.
  table.cells = {{{1, 1}, 2}, {{1, 2}, 3}, {{1, 3}, 0.2L}};
  Run(1, "y");
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUncertaintyRunValue);
  EXPECT_EQ(GetMessageText(CoreState.CalcErrorCode),
            "A value for y must be provided in the run 1 of the Parametric table in order to do the uncertainty "
            "calculations.");
  EXPECT_TRUE(table.uncertainties.empty());
  // The table learns which column holds b's uncertainty.
  EXPECT_EQ(UncertaintyColumnVariable(IndexOf("b")), IndexOf("y"));
  EXPECT_EQ(UncertaintyColumnVariable(IndexOf("a")), 0);
  EXPECT_EQ(UncertaintyColumnVariable(IndexOf("y")), 0);
}

TEST_F(UncertaintyTableTest, PerturbationAcrossABoundIs579) {
  table.cells = {{{1, 1}, 2}, {{1, 2}, 3}, {{1, 3}, 0.2L}};
  editor.SetText("y = a*b\r\nz = ub");
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  V("a")->LowerLimit = 0;
  V("a")->UpperLimit = 2;  // a = 2 cannot move up
  Run(1);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUncertaintyCrossesBounds);
  EXPECT_EQ(GetMessageText(CoreState.CalcErrorCode),
            "The uncertainty band crosses the bounds for variable a.  Check the lower and upper bounds for this "
            "variable.");
  EXPECT_EQ(V("a")->Value, 2.0L);
  EXPECT_TRUE(table.uncertainties.empty());
}

// An integral in the propagation is the one the same inputs give solved
// alone, and its perturbed solves start as that one does: none carries the
// step another integration ended with. y = (1 - e^(-10k))/k, so at k = 15
// dy/dk = -(1 - e^(-150))/225 + 10 e^(-150)/15 = -1/225 and U(y) =
// 0.1/225 = 4.4444E-4 for U(k) = 0.1 (hand calculation).
TEST_F(UncertaintyTest, AnIntegralIsTheSameAsSolvedAlone) {
  const std::string text = "y = INTEGRAL(exp(-k*x), x, 0, 10)\r\nk = 15\r\n";
  // An integration that ends on short steps first, as a session may have
  // had: (1 - cos 500)/50 in radians.
  editor.SetText("$UnitSystem RADIAN\r\ny = INTEGRAL(sin(k*x), x, 0, 10)\r\nk = 50\r\n");
  CompileEquations(false, false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(V("y")->Value), (1 - std::cos(500.0)) / 50, 1E-3 * 6.37);
  editor.SetText(text);
  ModelState.EquationsCompiled = false;
  dialog.calculated = "y";
  dialog.measured = {"k"};
  dialog.entries = {{1, 3, "0.1"}};
  ASSERT_TRUE(RunUncertaintyPropagation());
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const Extended y = V("y")->Value;
  EXPECT_NEAR(static_cast<double>(V("y")->Uncertainty), 0.1 / 225, 0.01 * 0.1 / 225);
  ModelState.UncertaintyMode = false;
  ModelState.EquationsCompiled = false;
  CompileEquations(false, false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(V("y")->Value, y);
  EXPECT_NEAR(static_cast<double>(y), 1.0 / 15, 1E-3 / 15);
}

}  // namespace
}  // namespace voq
