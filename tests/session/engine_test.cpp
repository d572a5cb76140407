/*
 * Exercises the engine's life cycle through state that is global to the process: the installed
 * host record, CoreState, ModelState, LanguageState, the opcode table and the function catalog.
 * The start tests take one service at a time from a complete host and expect a refusal, then use
 * accessors with no host at all. The reset tests dirty the globals, call ResetEngineState and
 * compare with the start state, then alternate good and failing solves. The last test covers reset
 * callbacks added by other layers.
 */
#include "session/engine.h"

#include <gtest/gtest.h>

#include <string>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/string_constants.h"
#include "language/export_after_run.h"
#include "language/function_catalog.h"
#include "language/language_services.h"
#include "language/language_state.h"
#include "language/store_fixture.h"
#include "model/document_settings.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"
#include "solver/evaluator.h"

namespace voq {
namespace {

// Must be an opcode that has a handler after a normal start, since the reset test empties this
// entry and expects it filled again.
constexpr int32_t kSinOpcode = 228;

// Each service a host record can lack, and the name StartEngine gives it.
TEST(EngineStartTest, IncompleteHostIsRefusedNamingTheService) {
  struct Case {
    void (*clear)(THost&);
    const char* name;
  };
  const Case cases[] = {
      {[](THost& h) { h.Platform = nullptr; }, "platform services"},
      {[](THost& h) { h.Windows = nullptr; }, "window services"},
      {[](THost& h) { h.Equations = nullptr; }, "Equations editor"},
      {[](THost& h) { h.Compiling = nullptr; }, "Compiling window"},
      {[](THost& h) { h.Diagram = nullptr; }, "Diagram inputs"},
      {[](THost& h) { h.Documents = nullptr; }, "document windows"},
      {[](THost& h) { h.SolveWindows = nullptr; }, "solve sequence windows"},
      {[](THost& h) { h.Comments = nullptr; }, "comment painter"},
      {[](THost& h) { h.Progress = nullptr; }, "progress view"},
      {[](THost& h) { h.Directives = nullptr; }, "directive windows"},
      {[](THost& h) { h.Summary = nullptr; }, "problem summary environment"},
      {[](THost& h) { h.LocaleLanguage = nullptr; }, "locale language reader"},
      {[](THost& h) { h.Fonts = nullptr; }, "font factory"},
      {[](THost& h) { h.SystemDecimalSeparator = nullptr; }, "decimal separator reader"},
  };
  // The host must already be complete here: each case removes one service from a copy, so a second
  // gap could change the name reported.
  const THost complete = CurrentHost();
  ASSERT_EQ(MissingHostService(complete), "");
  for (const Case& c : cases) {
    THost host = complete;
    c.clear(host);
    std::string missing;
    EXPECT_FALSE(StartEngine(host, &missing));
    EXPECT_EQ(missing, c.name);
    // Nothing of the refused record was installed.
    EXPECT_EQ(CurrentHost().Platform, complete.Platform);
  }
}

// An engine used without a host stops with the service's name rather than
// doing nothing.
TEST(EngineStartDeathTest, ServiceWithoutHostNamesItself) {
  // In this style the child process runs the test binary anew, and the empty host is installed
  // only in that child, so the parent keeps its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        InstallHost(THost{});
        Equations().SetText("x=1");
      },
      "Equations editor");
  EXPECT_DEATH(
      {
        InstallHost(THost{});
        Platform().TickCount();
      },
      "platform services");
}

class EngineResetTest : public testing::LanguageStoreTest {};

// Whatever a run or a test left behind, the reset returns the engine to the
// state StartEngine left: the store, the globals of every layer, the opcode
// table and the host's services.
TEST_F(EngineResetTest, ResetReturnsEveryLayerToItsStartState) {
  const THost installed = CurrentHost();
  // These two live on the test's stack, so the engine must have let go of their pointers before
  // the test returns.
  ScriptedPlatform otherPlatform;
  InMemoryEquationsEditor otherEditor;
  SetPlatform(&otherPlatform);
  SetEquationsEditor(&otherEditor);
  Equations().SetText("x = 1");

  FindOrCreateModule("Pump");
  // Directs the equation to the main unit, so that its emptiness after the reset proves something.
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  ASSERT_EQ(Compile("a = 2*b"), 0);
  CoreState.CalcErrorCode = 57;
  CoreState.MessageArgs[1] = "Block 3";
  CoreState.AbortRequested = true;
  SetDecimalSeparator(',');
  CoreState.ShowWarningMessages = false;
  AddSearchDirectory("/tmp");
  StringConstIndex("left over");
  // This value, like the angle factor below, has to differ from the record's default, or the
  // comparison after the reset would pass without any reset.
  ModelState.StopCriteria.MaxIterations = 3;
  ModelState.DocumentSettings.AngleFactor = 1;
  ModelState.CheckOnlyMode = true;
  ModelState.MinMaxMode = true;
  AddWarning("a warning");
  LanguageState.ExportDirectives.push_back("'out.csv' a");
  SetOpcodeHandler(kSinOpcode, nullptr);
  SetBuiltinFunctions(nullptr);

  ResetEngineState();

  EXPECT_EQ(CurrentHost().Platform, installed.Platform);
  EXPECT_EQ(CurrentHost().Equations, installed.Equations);
  EXPECT_EQ(Equations().GetText(), "");
  ASSERT_EQ(ModelState.ProgramUnitList.size(), 1u);
  EXPECT_EQ(ModelState.CurrentProgramUnit, ModelState.MainProgramUnit);
  EXPECT_EQ(ModelState.MainProgramUnit->VariableCount, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->FirstEquation, nullptr);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(CoreState.MessageArgs[1], "");
  EXPECT_FALSE(CoreState.AbortRequested);
  EXPECT_EQ(CoreState.DecimalSeparator, '.');
  EXPECT_EQ(CoreState.ArgumentSeparator, ',');
  EXPECT_TRUE(CoreState.ShowWarningMessages);
  EXPECT_TRUE(CoreState.SearchPathList.empty());
  // One entry is the start state, not zero: text index 0 means "no text" in a compiled call.
  EXPECT_EQ(CoreState.StringConstants.size(), 1u);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, TStopCriteriaRecord{}.MaxIterations);
  EXPECT_EQ(ModelState.DocumentSettings.AngleFactor, TDocumentSettingsRecord{}.AngleFactor);
  EXPECT_FALSE(ModelState.CheckOnlyMode);
  EXPECT_FALSE(ModelState.MinMaxMode);
  EXPECT_EQ(WarningLineCount(), 0u);
  EXPECT_FALSE(ModelState.WarningsPending);
  EXPECT_TRUE(LanguageState.ExportDirectives.empty());
  EXPECT_NE(GetOpcodeHandler(kSinOpcode), nullptr);
  EXPECT_NE(BuiltinFunctions().FindBuiltinFunction("SIN"), nullptr);
}

// One process solves any number of times: a failed solve leaves nothing
// that changes the next one.
TEST_F(EngineResetTest, SolvesAfterResetsGiveTheSameAnswer) {
  // Success or failure is left in CoreState.CalcErrorCode, which callers must read before the next
  // reset clears it.
  auto solve = [](const std::string& text) {
    Equations().SetText(text);
    ModelState.CheckOnlyMode = false;
    CompileEquations(false, false);
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // x = 3, y = 2 fits (9 + 2 = 11, 3 + 4 = 7), but it is one of four real solutions, so values
    // left from an earlier solve could lead to another root.
    solve("x^2 + y = 11\r\nx + y^2 = 7");
    ASSERT_LE(CoreState.CalcErrorCode, 0);
    // Copied out because the reset empties the variable store.
    const Extended x = VarNamed("x")->Value;
    ResetEngineState();
    // A set that cannot be solved (no real root) between two solves.
    solve("z^2 = -1");
    EXPECT_GT(CoreState.CalcErrorCode, 0);
    ResetEngineState();
    solve("x^2 + y = 11\r\nx + y^2 = 7");
    ASSERT_LE(CoreState.CalcErrorCode, 0);
    // Compared without a tolerance: the same start state must give the same steps, to the last
    // bit.
    EXPECT_EQ(VarNamed("x")->Value, x);
    ResetEngineState();
  }
}

// An upper layer's reset runs with every engine reset, once however often
// it was registered.
int upperLayerResets = 0;
void CountUpperLayerReset() { ++upperLayerResets; }

TEST(EngineResetHookTest, RegisteredResetRunsOncePerEngineReset) {
  RegisterEngineReset(&CountUpperLayerReset);
  RegisterEngineReset(&CountUpperLayerReset);
  // A null callback must be ignored, otherwise the next reset would call through it.
  RegisterEngineReset(nullptr);
  // Counts are taken relative to this value, so resets that ran earlier do not matter.
  const int before = upperLayerResets;
  ResetEngineState();
  EXPECT_EQ(upperLayerResets, before + 1);
  // A second reset shows that the registration is not used up by the first.
  ResetEngineState();
  EXPECT_EQ(upperLayerResets, before + 2);
}

}  // namespace
}  // namespace voq
