#include "session/command_context.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "core/calculation_deadline.h"
#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "model/model_state.h"
#include "model/running_options.h"
#include "model/solve_session.h"

namespace voq {
namespace {

// A command's options and modes hold for the command only: the program's
// modes read the same after it, also when it ends by an exception. The
// options are built once, as the command starts, from the document's
// criteria with the command's limits in their place; the document's own
// criteria are never written, and what the command itself changed in the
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

// Where a deadline "elapsed seconds from now" may lie: between the moments
// before and after the scope was made.
bool DeadlineNear(TDeadline deadline, std::chrono::steady_clock::time_point before, int32_t elapsed) {
  using std::chrono::seconds;
  return deadline >= before + seconds(elapsed) && deadline <= std::chrono::steady_clock::now() + seconds(elapsed);
}

TEST_F(CommandContextTest, OptionsAndModesHoldForTheCommandOnly) {
  struct TCase {
    const char* Name;
    TCommandContext Context;
    Extended Tolerance;  // a solve's during the command
    int32_t Seconds;     // its deadline from its start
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
        const auto before = std::chrono::steady_clock::now();
        const TCommandScope scope(c.Context);
        EXPECT_EQ(ModelState.StopCriteria, own);
        // What the loops are handed and what a solve deep inside an
        // evaluation reads are one value.
        const TSolveOptions options = RunningSolveOptions();
        EXPECT_EQ(options, scope.Options());
        EXPECT_EQ(options.RelativeResidualTolerance, c.Tolerance);
        EXPECT_TRUE(DeadlineNear(options.Deadline, before, c.Seconds));
        EXPECT_EQ(options.ChangeTolerance, own.ChangeTolerance);
        EXPECT_EQ(options.MaxIterations, own.MaxIterations);
        EXPECT_EQ(CoreState.PlayingMacroFile, c.Playing);
        EXPECT_EQ(CoreState.DdeCommandActive, c.Dde);
        if (throws) throw std::runtime_error("the command failed");
      } catch (const std::runtime_error&) {
      }
      EXPECT_EQ(ModelState.StopCriteria, own);
      EXPECT_EQ(RunningCommand(), nullptr);
      EXPECT_EQ(RunningSolveOptions(), SolveOptionsFrom(own));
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
    const auto before = std::chrono::steady_clock::now();
    TCommandContext longer;  // a client's 5 s cannot outlast the console's 3 s
    longer.Limits.MaxElapsedSeconds = 5;
    const TCommandScope inner(longer);
    EXPECT_EQ(RunningSolveOptions().RelativeResidualTolerance, 1E-9L);
    EXPECT_EQ(RunningSolveOptions().Deadline, outer.Options().Deadline);
    EXPECT_LT(outer.Options().Deadline, before + std::chrono::seconds(5));
  }
  // A document read during the command changes none of its options; a
  // command started after the read (RUN's solve) builds its own from the
  // read document's criteria, the enclosing command's limits on top.
  {
    const TCommandScope scope(client);
    const TSolveOptions built = scope.Options();
    ModelState.StopCriteria.RelativeResidualTolerance = 1E-5L;
    ModelState.StopCriteria.MaxIterations = 40;
    ModelState.StopCriteria.MaxElapsedSeconds = 600;
    EXPECT_EQ(RunningSolveOptions(), built);
    const TCommandScope solve(menu);
    EXPECT_EQ(RunningSolveOptions().RelativeResidualTolerance, 1E-5L);
    EXPECT_EQ(RunningSolveOptions().MaxIterations, 40);
    EXPECT_EQ(RunningSolveOptions().Deadline, built.Deadline);
  }
  EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, 1E-5L);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 40);
  EXPECT_EQ(ModelState.StopCriteria.MaxElapsedSeconds, 600);
  EXPECT_EQ(RunningSolveOptions().Deadline, kNoDeadline);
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
    EXPECT_TRUE(DeadlineNear(CalculationDeadline(), before, 90));
    EXPECT_FALSE(CalculationDeadlineReached());
  }
  EXPECT_EQ(CalculationDeadline(), kNoDeadline);
  {
    const auto before = steady_clock::now();
    const TCommandScope scope(client);
    EXPECT_TRUE(DeadlineNear(CalculationDeadline(), before, 5));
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
