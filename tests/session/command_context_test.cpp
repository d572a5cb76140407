#include "session/command_context.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/core_state.h"
#include "model/model_state.h"
#include "model/solve_session.h"

namespace voq {
namespace {

// A command's limits and modes hold for the command only: the program's
// modes read the same after it, also when it ends by an exception. Its
// limits travel beside the document's stop criteria, which are never
// written: a solve goes by EffectiveStopCriteria, a save or the Stop
// Criteria dialog by the document's own, and what the command itself
// changed in the document (a document read during it) stays.
class CommandContextTest : public testing::Test {
 protected:
  void SetUp() override {
    ModelState.StopCriteria = TStopCriteriaRecord{};
    ModelState.StopCriteria.RelativeResidualTolerance = 1E-7L;
    ModelState.StopCriteria.MaxElapsedSeconds = 90;
    ModelState.CommandLimits = TCommandLimits{};
    CoreState.PlayingMacroFile = false;
    CoreState.DdeCommandActive = false;
  }
  void TearDown() override {
    ModelState.StopCriteria = TStopCriteriaRecord{};
    ModelState.CommandLimits = TCommandLimits{};
    CoreState.PlayingMacroFile = false;
    CoreState.DdeCommandActive = false;
  }
};

TEST_F(CommandContextTest, LimitsAndModesHoldForTheCommandOnly) {
  struct TCase {
    const char* Name;
    TCommandContext Context;
    Extended Tolerance;  // a solve's during the command
    int32_t Seconds;
    bool Playing, Dde;
  };
  TCommandContext menu;
  TCommandContext client;  // a data-exchange SOLVE within 5 s
  client.Limits.MaxElapsedSeconds = 5;
  client.PlayedByClient = true;
  client.DdeCommand = true;
  TCommandContext console;  // voq-solve --tolerance 1E-9 --time-limit 3
  console.Limits = TCommandLimits{1E-9L, 3};
  const TStopCriteriaRecord own = ModelState.StopCriteria;
  const TCase cases[] = {{"menu", menu, 1E-7L, 90, false, false},
                         {"client", client, 1E-7L, 5, true, true},
                         {"console", console, 1E-9L, 3, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool throws : {false, true}) {
      try {
        const TCommandScope scope(c.Context);
        EXPECT_EQ(ModelState.StopCriteria, own);
        const TStopCriteriaRecord effective = EffectiveStopCriteria();
        EXPECT_EQ(effective.RelativeResidualTolerance, c.Tolerance);
        EXPECT_EQ(effective.MaxElapsedSeconds, c.Seconds);
        EXPECT_EQ(effective.ChangeTolerance, own.ChangeTolerance);
        EXPECT_EQ(effective.MaxIterations, own.MaxIterations);
        EXPECT_EQ(CoreState.PlayingMacroFile, c.Playing);
        EXPECT_EQ(CoreState.DdeCommandActive, c.Dde);
        if (throws) throw std::runtime_error("the command failed");
      } catch (const std::runtime_error&) {
      }
      EXPECT_EQ(ModelState.StopCriteria, own);
      EXPECT_EQ(EffectiveStopCriteria(), own);
      EXPECT_FALSE(CoreState.PlayingMacroFile);
      EXPECT_FALSE(CoreState.DdeCommandActive);
    }
  }
  // A batch macro that plays on keeps its mode after a menu Solve within it.
  CoreState.PlayingMacroFile = true;
  { const TCommandScope scope(menu); }
  EXPECT_TRUE(CoreState.PlayingMacroFile);
  // A command within another keeps the outer one's limits it does not set.
  {
    const TCommandScope outer(console);
    const TCommandScope inner(client);
    EXPECT_EQ(EffectiveStopCriteria().RelativeResidualTolerance, 1E-9L);
    EXPECT_EQ(EffectiveStopCriteria().MaxElapsedSeconds, 5);
  }
  // The document's criteria are its own: a document read during the
  // command keeps every one it brought, and the command's limits still
  // hold on top of them until the command ends.
  {
    const TCommandScope scope(client);
    ModelState.StopCriteria.RelativeResidualTolerance = 1E-5L;
    ModelState.StopCriteria.MaxIterations = 40;
    ModelState.StopCriteria.MaxElapsedSeconds = 600;
    EXPECT_EQ(EffectiveStopCriteria().RelativeResidualTolerance, 1E-5L);
    EXPECT_EQ(EffectiveStopCriteria().MaxElapsedSeconds, 5);
  }
  EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, 1E-5L);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 40);
  EXPECT_EQ(ModelState.StopCriteria.MaxElapsedSeconds, 600);
  EXPECT_EQ(EffectiveStopCriteria().MaxElapsedSeconds, 600);
}

}  // namespace
}  // namespace voq
