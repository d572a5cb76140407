#include "session/solve_after_compile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "language/store_fixture.h"
#include "model/document_settings.h"
#include "model/property_caches.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/problem_summary.h"
#include "session/session_state.h"

namespace voq {
namespace {

class RecordingWindows : public WindowServices {
 public:
  void SelectEquationsText(int32_t start, int32_t end, int32_t line) override {
    selections.push_back({start, end, line});
  }
  struct Selection {
    int32_t start, end, line;
  };
  std::vector<Selection> selections;
};

class RecordingServices : public SolveSequenceServices {
 public:
  void ShowDebugWindow(TProgramUnitRecord* unit, int mode) override {
    debugUnit = unit;
    debugMode = mode;
  }
  TProgramUnitRecord* debugUnit = nullptr;
  int debugMode = -1;
};

class SolveAfterCompileTest : public testing::LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    SetEquationsEditor(&editor);
    SetWindows(&windows);
    SetSolveSequenceServices(&services);
    ModelState.CheckOnlyMode = false;
    ModelState.EquationsCompiled = false;
    savedCriteria = ModelState.StopCriteria;
  }
  void TearDown() override {
    ModelState.StopCriteria = savedCriteria;
    SetEquationsEditor(nullptr);
    SetWindows(nullptr);
    SetSolveSequenceServices(nullptr);
    LanguageStoreTest::TearDown();
  }
  // The Solve command.
  void Solve(const std::string& text) {
    editor.SetText(text);
    CompileEquations(false, false);
  }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
  RecordingWindows windows;
  RecordingServices services;
  TStopCriteriaRecord savedCriteria;
};

TEST_F(SolveAfterCompileTest, EquationsSolvedAloneNeedNoBlocks) {
  Solve("x = 3\r\ny = 2*x + 1");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_TRUE(ModelState.EquationsCompiled);
  EXPECT_EQ(VarNamed("y")->Value, 7.0L);
  for (TEquationRecord* e = ModelState.MainProgramUnit->FirstEquation; e != nullptr; e = e->Next)
    EXPECT_EQ(e->SolvedAlone, 1);
  EXPECT_EQ(ModelState.MainProgramUnit->BlockCount, 0);
  EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(SolveAfterCompileTest, VariableSetTwiceIsReportedOnItsSecondLine) {
  // A second constant assignment is refused by the compiler (310); one that
  // must be evaluated is found by the one-unknown pass (22). Either way line
  // 2 is the statement shown.
  struct Case {
    const char* text;
    int32_t error;
  };
  for (const Case c : {Case{"x = 3\r\nx = 2*2", 22}, Case{"x = 3\r\nx = 4", 310}}) {
    platform.alerts.clear();
    windows.selections.clear();
    Solve(c.text);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.text;
    ASSERT_EQ(windows.selections.size(), 1u) << c.text;
    EXPECT_EQ(windows.selections[0].line, 2);
    EXPECT_EQ(windows.selections[0].start, 7);
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_FALSE(ModelState.EquationsCompiled);
  }
  EXPECT_EQ(platform.alerts[0].text, "The value of variable x has been previously set.");
}

TEST_F(SolveAfterCompileTest, UnderspecifiedProblemOffersTheDebugWindow) {
  const std::string expected =
      "There are 3 equations and 4 variables.  The problem is underspecified and cannot be "
      "solved. Show Debug information?";
  platform.alertAnswers = {kResultNo};
  Solve("a + b = c\r\na - b = 1\r\nc = d*2");
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, expected);
  EXPECT_EQ(platform.alerts[0].kind, kAlertErrorYesNo);
  EXPECT_EQ(ModelState.MainProgramUnit->FirstEquation, nullptr);  // No: the compiled equations go
  EXPECT_FALSE(ModelState.SolutionAvailable);
  // ... and the next command that needs them compiles the text again.
  EXPECT_FALSE(ModelState.EquationsCompiled);
  EXPECT_EQ(services.debugUnit, nullptr);

  platform.alerts.clear();
  platform.alertAnswers = {kResultYes};
  Solve("a + b = c\r\na - b = 1\r\nc = d*2");
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_NE(ModelState.MainProgramUnit->FirstEquation, nullptr);
  EXPECT_TRUE(SessionState.CheckOnlyStarted);
  EXPECT_EQ(services.debugUnit, ModelState.MainProgramUnit);
  EXPECT_EQ(services.debugMode, 0);
}

TEST_F(SolveAfterCompileTest, NoConvergenceQuestion) {
  // One Newton iteration per solve is not enough for this block.
  ModelState.StopCriteria.MaxIterations = 1;
  const std::string text = "x^2 + y^2 = 25\r\nx - y = 1";
  platform.alertAnswers = {kResultNo};
  Solve(text);
  EXPECT_EQ(CoreState.CalcErrorCode, 58);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningYesNo);
  EXPECT_EQ(platform.alerts[0].text.rfind("The problem failed to converge in the allowable number of iterations", 0),
            0u);
  EXPECT_FALSE(ModelState.SolutionAvailable);

  // Yes: each new solve starts from where the last one stopped.
  platform.alerts.clear();
  platform.alertAnswers.assign(30, kResultYes);
  Solve(text);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GE(platform.alerts.size(), 2u);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_NEAR(double(VarNamed("x")->Value), 4.0, 1e-6);
  EXPECT_NEAR(double(VarNamed("y")->Value), 3.0, 1e-6);
}

// The Solve command on a dependent set: the four lines (the last implied by
// the others), a cooling-water split whose overall balance repeats the
// branch balances and a mixer whose energy balance is written twice converge to arbitrary values of a family of
// solutions, which is the singular-set error, with the equation of the dependence written last selected, never a
// solution. A nearly singular pair solves (x = y = 1 by hand) and the warnings it left are offered.
TEST_F(SolveAfterCompileTest, DependentSetIsTheSingularErrorAndANearlySingularOneAWarning) {
  struct Case {
    const char* name;
    std::string text;
    int32_t line;  // of the statement selected
  };
  const std::vector<Case> cases = {
      {"FourLines", "a + b = 2\r\na*u = 1\r\nb*v = 1\r\na*u + b*v = 2", 4},
      {"CoolingWaterSplit",
       "cp = 4.18\r\nT_in = 20\r\nQ_1 = 500\r\nQ_2 = 800\r\nT_1 = 35\r\nm_total = m_1 + m_2\r\n"
       "Q_1 = m_1*cp*(T_1 - T_in)\r\nQ_2 = m_2*cp*(T_2 - T_in)\r\nm_total*T_mix = m_1*T_1 + m_2*T_2\r\n"
       "Q_1 + Q_2 = m_total*cp*(T_mix - T_in)",
       10},
      // The energy balance written twice: line 6 is line 2 less h3 times
      // line 1, dependent only where the mass balance holds, so the first
      // iterate's Jacobian is regular and the converged one singular.
      {"MixerEnergyBalanceTwice",
       "m1 + m2 = m3\r\nm1*h1 + m2*h2 = m3*h3\r\nh1 = 100\r\nh2 = 200\r\nm3 = 10\r\n"
       "m1*(h1 - h3) + m2*(h2 - h3) = 0",
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.alerts.clear();
    windows.selections.clear();
    // From the guesses 1 the four lines' Jacobian is exactly singular; the
    // restart spreads the guesses at random, here by a fixed sequence so
    // that the road is always the same.
    std::mt19937_64 random(20261210u);
    platform.randomValues.clear();
    for (int i = 0; i < 64; ++i) platform.randomValues.push_back(std::uniform_real_distribution<double>(0, 1)(random));
    Solve(c.text);
    EXPECT_EQ(CoreState.CalcErrorCode, 55);
    EXPECT_FALSE(ModelState.SolutionAvailable);
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text.rfind("The highlighted equation is either singular", 0), 0u);
    ASSERT_EQ(windows.selections.size(), 1u);
    EXPECT_EQ(windows.selections[0].line, c.line);
  }

  platform.alerts.clear();
  platform.alertAnswers = {kResultNo};
  Solve("x + y = 2\r\nx + 1.00000000001*y = 2.00000000001");
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_NEAR(static_cast<double>(VarNamed("x")->Value), 1, 1e-6);
  ASSERT_EQ(WarningLines().size(), 1u);
  EXPECT_EQ(WarningLines()[0].rfind("The equations in block 1 are nearly singular.", 0), 0u);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, GetMessageText(kMsgSeeWarningsQuestion));
}

// Complex mode through the Solve command: an equation whose left side names
// a part equates that real number with the real part of its right side, and
// a part named on the right side is a real number. By hand with z = 3 + 4i:
// |z| = 5, angle 53.1301 degrees (atan2(4, 3)), Re(z^2) = -7, z_i = 4,
// Re(z_i*z) = Re(12 + 16i) = 12, z_r - z = -4i. The servo loop
// L(s) = 6(s + 50)/(s(s + 8)) crosses |L(iw)| = 1 where
// w^4 + 28w^2 - 90000 = 0, w = sqrt((-28 + sqrt(360784))/2) = 16.921185.
TEST_F(SolveAfterCompileTest, ComplexEquationsWithAnExplicitPart) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<const char*, double>> values;
  };
  const std::vector<Case> cases = {
      {"PartsOfZ",
       "$COMPLEX ON\r\nz = 3 + 4*i\r\nm_r = abs(z)\r\np_r = angle(z)\r\nq_r = z*z\r\nk_r = z_i\r\n"
       "w_i = abs(z)\r\nd = z_r - z\r\nf_r = z_i*z",
       {{"m_r", 5}, {"p_r", 53.1301}, {"q_r", -7}, {"k_r", 4}, {"w_i", 5}, {"d_r", 0}, {"d_i", -4}, {"f_r", 12}}},
      {"ServoGainCrossover",
       "$COMPLEX ON\r\ns = i*w\r\nL = 6*(s + 50)/(s*(s + 8))\r\nLmag_r = abs(L)\r\nLmag_r = 1\r\nw_i = 0",
       {{"w_r", 16.921185}, {"w_i", 0}, {"Lmag_r", 1}}},
      // A real part used alone brings no imaginary partner into the problem.
      {"RealPartAlone", "$COMPLEX ON\r\nT_r = 5\r\ny = 2*T_r", {{"y_r", 10}, {"y_i", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.alerts.clear();
    Solve(c.text);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_TRUE(ModelState.SolutionAvailable);
    EXPECT_TRUE(platform.alerts.empty());
    EXPECT_EQ(VarNamed("T_i"), nullptr);
    for (const auto& [name, value] : c.values) {
      ASSERT_NE(VarNamed(name), nullptr) << name;
      EXPECT_NEAR(static_cast<double>(VarNamed(name)->Value), value, 1e-4) << name;
    }
  }
}

// A variable information file included above the equations that use its
// names gives them its guesses and limits on the first read, as on every
// read after it. By hand: y = x + 4 in x^2 + y = 6 gives x^2 + x - 2 = 0,
// roots 1 and -2; the file's guess -3 and limits -10..0 pick x = -2. The
// file's W, which no equation names, is no unknown of the problem.
TEST_F(SolveAfterCompileTest, IncludedVariableInfoHoldsOnTheFirstRead) {
  const std::string text = "$INCLUDE " + std::string(VOQ_TEST_DATA_DIR) +
                           "/../cases/var_info_include_first.VAR\r\nx^2 + y = 6\r\ny = x + 4";
  for (int read = 1; read <= 2; ++read) {
    SCOPED_TRACE(read);
    Solve(text);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ASSERT_TRUE(ModelState.SolutionAvailable);
    EXPECT_NEAR(static_cast<double>(VarNamed("x")->Value), -2, 1e-6);
    EXPECT_NEAR(static_cast<double>(VarNamed("y")->Value), 2, 1e-6);
    EXPECT_EQ(VarNamed("x")->Name, "x");
    EXPECT_EQ(VarNamed("x")->Units, "m");
    EXPECT_EQ(ModelState.MainProgramUnit->UsedVariableCount, 2);
    EXPECT_TRUE(platform.alerts.empty());
  }
}

TEST_F(SolveAfterCompileTest, ResetDocumentLeavesANewEmptyDocument) {
  Solve("x = 3\r\ny = 2*x + 1");
  ASSERT_TRUE(ModelState.EquationsCompiled);
  ModelState.UseDiagramInput = false;
  // A directive of the old document changed its settings.
  SetAngleUnit(ModelState.DocumentSettings, 1);
  ModelState.Preferences.UniformVariableCase = 1;
  struct : PropertyCaches {
    int compileClears = 0;
    int documentResets = 0;
    void ClearStateCaches() override { ++compileClears; }
    void ResetStateCachesForNewDocument() override { ++documentResets; }
  } caches;
  SetPropertyCaches(&caches);
  ResetDocument();
  SetPropertyCaches(nullptr);
  // The caches get the new-document values, not those of a recompile.
  EXPECT_EQ(caches.documentResets, 1);
  EXPECT_EQ(caches.compileClears, 0);
  EXPECT_EQ(ModelState.DocumentSettings.AngleUnit, ModelState.StoredDocumentSettings.AngleUnit);
  EXPECT_EQ(ModelState.DocumentSettings.AngleFactor, ModelState.StoredDocumentSettings.AngleFactor);
  EXPECT_EQ(ModelState.Preferences.UniformVariableCase, ModelState.StoredPreferences.UniformVariableCase);
  EXPECT_EQ(editor.GetText(), "");
  EXPECT_EQ(ModelState.MainProgramUnit->VariableCount, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->FirstEquation, nullptr);
  EXPECT_FALSE(ModelState.EquationsCompiled);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_TRUE(ModelState.UseDiagramInput);
  EXPECT_EQ(ModelState.CurrentProgramUnit, ModelState.MainProgramUnit);
  EXPECT_EQ(CoreState.ActiveChildWindow, kEquationsWindow);
  // The next solve starts from nothing.
  Solve("z = 5");
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->VariableCount, 1);
}

}  // namespace
}  // namespace voq
