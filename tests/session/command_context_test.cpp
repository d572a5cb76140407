#include "session/command_context.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "core/calculation_deadline.h"
#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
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

// The command's deadline is one moment of the steady clock: the one its
// front end hands it, else the Elapsed Time of the criteria it solves to
// from its start (a client's limit in place of the document's). A command
// inside another ends no later than the outer one; each puts back the one
// before when it ends, and the outermost starts with the deadline not yet
// reached.
TEST_F(CommandContextTest, ACommandRunsToOneDeadline) {
  using std::chrono::seconds;
  using std::chrono::steady_clock;
  // Where a deadline "Elapsed seconds from now" may lie: between the
  // moments before and after the scope was made.
  const auto near = [](TDeadline deadline, steady_clock::time_point before, int32_t elapsed) {
    return deadline >= before + seconds(elapsed) && deadline <= steady_clock::now() + seconds(elapsed);
  };
  TCommandContext menu;
  TCommandContext client;
  client.Limits.MaxElapsedSeconds = 5;
  TCommandContext console;
  const TDeadline given = steady_clock::now() + seconds(3);
  console.Deadline = given;
  ASSERT_EQ(CalculationDeadline(), kNoDeadline);
  CoreState.DeadlineReached = true;
  {
    const auto before = steady_clock::now();
    const TCommandScope scope(menu);
    EXPECT_TRUE(near(CalculationDeadline(), before, 90));
    EXPECT_FALSE(CalculationDeadlineReached());
  }
  EXPECT_EQ(CalculationDeadline(), kNoDeadline);
  {
    const auto before = steady_clock::now();
    const TCommandScope scope(client);
    EXPECT_TRUE(near(CalculationDeadline(), before, 5));
    // A menu command inside it (a macro's SOLVE) keeps the client's.
    const TDeadline outer = CalculationDeadline();
    {
      const TCommandScope inner(menu);
      EXPECT_EQ(CalculationDeadline(), outer);
      EXPECT_FALSE(inner.StoppedByItsDeadline());
    }
    EXPECT_EQ(CalculationDeadline(), outer);
  }
  {
    const TCommandScope scope(console);
    EXPECT_EQ(CalculationDeadline(), given);
    // An inner command with a sooner deadline has it, for its length.
    TCommandContext sooner;
    sooner.Deadline = given - seconds(2);
    {
      const TCommandScope inner(sooner);
      EXPECT_EQ(CalculationDeadline(), sooner.Deadline);
    }
    EXPECT_EQ(CalculationDeadline(), given);
  }
  EXPECT_EQ(CalculationDeadline(), kNoDeadline);
  // No deadline at all where the criteria give no time.
  ModelState.StopCriteria.MaxElapsedSeconds = 0;
  {
    const TCommandScope scope(menu);
    EXPECT_EQ(CalculationDeadline(), kNoDeadline);
  }
}

// A deadline that has passed stops the next abort poll as Esc does (error
// 58, the request set) and says that the limit stopped it; the command
// that owns the deadline knows, one inside another does not.
TEST_F(CommandContextTest, APassedDeadlineStopsTheNextPoll) {
  TCommandContext past;
  past.Deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  {
    const TCommandScope scope(past);
    CoreState.CalcErrorCode = 0;
    CheckUserAbort();
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgCancelled);
    EXPECT_TRUE(CoreState.AbortRequested);
    EXPECT_TRUE(scope.StoppedByItsDeadline());
  }
  CoreState.AbortRequested = false;
  CoreState.CalcErrorCode = 0;
  CoreState.DeadlineReached = false;
}

}  // namespace
}  // namespace voq
