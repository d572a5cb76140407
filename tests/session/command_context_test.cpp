#include "session/command_context.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/core_state.h"
#include "model/model_state.h"
#include "model/solve_session.h"

namespace voq {
namespace {

// A command's limits and modes hold for the command only: the document's
// stop criteria and the program's modes read the same after it, also when
// it ends by an exception, and what the command itself changed in the
// document (a document read during it) stays.
class CommandContextTest : public testing::Test {
 protected:
  void SetUp() override {
    ModelState.StopCriteria = TStopCriteriaRecord{};
    ModelState.StopCriteria.RelativeResidualTolerance = 1E-7L;
    ModelState.StopCriteria.MaxElapsedSeconds = 90;
    CoreState.PlayingMacroFile = false;
    CoreState.DdeCommandActive = false;
  }
  void TearDown() override {
    ModelState.StopCriteria = TStopCriteriaRecord{};
    CoreState.PlayingMacroFile = false;
    CoreState.DdeCommandActive = false;
  }
};

TEST_F(CommandContextTest, LimitsAndModesHoldForTheCommandOnly) {
  struct TCase {
    const char* Name;
    TCommandContext Context;
    Extended Tolerance;  // during the command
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
  const TCase cases[] = {{"menu", menu, 1E-7L, 90, false, false},
                         {"client", client, 1E-7L, 5, true, true},
                         {"console", console, 1E-9L, 3, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool throws : {false, true}) {
      try {
        const TCommandScope scope(c.Context);
        EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, c.Tolerance);
        EXPECT_EQ(ModelState.StopCriteria.MaxElapsedSeconds, c.Seconds);
        EXPECT_EQ(CoreState.PlayingMacroFile, c.Playing);
        EXPECT_EQ(CoreState.DdeCommandActive, c.Dde);
        if (throws) throw std::runtime_error("the command failed");
      } catch (const std::runtime_error&) {
      }
      EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, 1E-7L);
      EXPECT_EQ(ModelState.StopCriteria.MaxElapsedSeconds, 90);
      EXPECT_FALSE(CoreState.PlayingMacroFile);
      EXPECT_FALSE(CoreState.DdeCommandActive);
    }
  }
  // A batch macro that plays on keeps its mode after a menu Solve within it.
  CoreState.PlayingMacroFile = true;
  { const TCommandScope scope(menu); }
  EXPECT_TRUE(CoreState.PlayingMacroFile);
  // Criteria the command did not replace are the document's: a document
  // read during the command keeps its own.
  {
    const TCommandScope scope(client);
    ModelState.StopCriteria.RelativeResidualTolerance = 1E-5L;
    ModelState.StopCriteria.MaxIterations = 40;
  }
  EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, 1E-5L);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 40);
  EXPECT_EQ(ModelState.StopCriteria.MaxElapsedSeconds, 90);
}

}  // namespace
}  // namespace voq
