#include "platform/help_viewer.h"

#include "platform/platform_state.h"

namespace voq {

namespace {

// A host without a manual (the console program): nothing to show.
class NoHelpViewer : public HelpViewer {
 public:
  bool ShowHelp(int32_t /*context*/) override { return false; }
};

NoHelpViewer noHelp;
static_assert(sizeof(NoHelpViewer) == sizeof(void*), "a class without data members: nothing in it can change");

}  // namespace

HelpViewer& CurrentHelpViewer() {
  HelpViewer* viewer = PlatformState.Seams.Help;
  return viewer != nullptr ? *viewer : noHelp;
}

void SetHelpViewer(HelpViewer* viewer) { PlatformState.Seams.Help = viewer; }

}  // namespace voq
