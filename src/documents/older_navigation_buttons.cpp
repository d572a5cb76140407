/*
 * Moves the button places an older hot area kept in its own entry into the navigation-buttons
 * record used today. The area's stored entries are searched first, and one that already carries
 * the marker wins over the old places.
 */
#include "documents/older_navigation_buttons.h"

#include <algorithm>

#include "diagram/fixed_buttons.h"
#include "documents/document_version.h"

namespace voq {

namespace {

constexpr size_t kGotoLeftAt = 39;
constexpr size_t kGotoTopAt = 41;
constexpr size_t kUpLeftAt = 43;
constexpr size_t kUpTopAt = 45;
constexpr size_t kMarkerAt = 61;
constexpr int32_t kNavigationEntryMarker = -3;

// Reads a signed little-endian word, so the bytes FD FF give -3. An entry too short to hold it
// gives 0, which counts as no place.
int32_t HeadWord(const TDiagramKeptEntry& e, size_t at) {
  if (at + 2 > e.size()) return 0;
  return int16_t(uint16_t(e[at] | uint16_t(e[at + 1]) << 8));
}

}  // namespace

void PlaceOlderNavigationButtons(THotAreaRecord& area) {
  if (!ReadingBefore("6.082")) return;
  const bool ownEntry = std::any_of(area.Stored.begin(), area.Stored.end(), [](const TDiagramKeptEntry& e) {
    return HeadWord(e, kMarkerAt) == kNavigationEntryMarker;
  });
  if (ownEntry) return;
  const int32_t gotoLeft = HeadWord(area.Head, kGotoLeftAt);
  const int32_t gotoTop = HeadWord(area.Head, kGotoTopAt);
  const int32_t upLeft = HeadWord(area.Head, kUpLeftAt);
  const int32_t upTop = HeadWord(area.Head, kUpTopAt);
  if (gotoLeft == 0 && gotoTop == 0 && upLeft == 0 && upTop == 0) return;
  // Starting from the area's present buttons keeps the fields not set below.
  TNavigationButtons buttons = NavigationButtons(area);
  // Only the places were kept; the buttons take their captions' size.
  buttons.GotoButtonPos = {gotoLeft, gotoTop, gotoLeft, gotoTop};
  buttons.UpButtonPos = {upLeft, upTop, upLeft, upTop};
  SetNavigationButtons(area, buttons);
}

}  // namespace voq
