// The fit-to-screen request of a distributable model: taken once, by the
// first paint of a maximised, active Diagram window with content.
#include "diagram/distributable_fit.h"

#include <gtest/gtest.h>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "diagram/diagram_state.h"

namespace voq {
namespace {

TEST(DistributableFitTest, RequestTakenOnlyByAMaximisedActiveWindowWithContent) {
  const TRect content{10, 20, 410, 220};
  struct Case {
    const char* name;
    bool pending, distributable, maximized, active;
    TRect extent;
    bool taken;
  };
  const Case cases[] = {
      {"all conditions met", true, true, true, true, content, true},
      {"no request", false, true, true, true, content, false},
      {"an ordinary program", true, false, true, true, content, false},
      {"not maximised", true, true, false, true, content, false},
      {"another window active", true, true, true, false, content, false},
      {"nothing drawn yet", true, true, true, true, TRect{0, 0, 0, 0}, false},
      {"a line: no height", true, true, true, true, TRect{10, 20, 410, 20}, false},
  };
  const bool savedMode = CoreState.DistributableMode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiagramState.DistributableFitPending = c.pending;
    CoreState.DistributableMode = c.distributable;
    EXPECT_EQ(TakeDistributableFit(c.maximized, c.active, c.extent), c.taken);
    // A request that was not taken waits for a later paint.
    EXPECT_EQ(DiagramState.DistributableFitPending, c.pending && !c.taken);
  }
  // Taken once: the next paint leaves the scaled content alone.
  CoreState.DistributableMode = true;
  DiagramState.DistributableFitPending = true;
  EXPECT_TRUE(TakeDistributableFit(true, true, content));
  EXPECT_FALSE(TakeDistributableFit(true, true, content));
  DiagramState.DistributableFitPending = false;
  CoreState.DistributableMode = savedMode;
}

}  // namespace
}  // namespace voq
