/*
 * Converts hot areas to and from their document entries and edits the hot-area list in
 * DiagramState. A window's number is its area's list position plus one, so items, objects,
 * buttons, Help records and child areas all refer to an area by position. A deletion therefore
 * removes the subtree first and shifts the higher window numbers down before the area leaves the
 * list. Child-window links hold the number as text, so the dialog's deletion turns these numbers
 * into names, deletes, and looks the names up again. The dialog's OK step checks every numeric
 * text before it writes anything.
 */
#include "diagram/hot_areas.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "diagram/diagram_state.h"
#include "platform/platform.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// For these buttons alone the code below reads LinkTarget as a window number in text form.
bool IsChildWindowLink(const TPlotButtonRecord& b) {
  return b.ButtonKind == kLinkButton && b.LinkKind == kChildWindowLink;
}

// The entry head's fields that hot areas and buttons use.
namespace areaAt {
constexpr size_t Kind = 0;
constexpr size_t Word1 = 1;
constexpr size_t Word3 = 3;
// Four consecutive 16-bit words start here: left at 19, top at 21, right at 23, bottom at 25.
// WindowFrame starts four words in the same way, ToolBar two.
constexpr size_t Rect = 19;
constexpr size_t WindowFrame = 27;
constexpr size_t ToolBarShown = 50;
constexpr size_t ToolBar = 55;
constexpr size_t Marker = 61;
constexpr size_t Enabled = 68;
constexpr size_t TextLength = 73;
}  // namespace areaAt

constexpr int32_t kHotAreaMarker = -1;
constexpr int32_t kCalculateButtonEntry = 3;
constexpr size_t kMaxShortString = 255;
// Smaller dragged rectangles are taken for a click.
constexpr int64_t kMinimumHotAreaPixels = 50;

// Reads a signed word, low byte first: the bytes FE FF give -2. A word that would run past the end
// reads as 0, so a short entry can be asked for its marker.
int32_t AreaGet16(const TDiagramKeptEntry& e, size_t pos) {
  if (pos + 2 > e.size()) return 0;
  return int16_t(uint16_t(e[pos] | uint16_t(e[pos + 1]) << 8));
}

// Stores the low 16 bits of v, low byte first, and changes nothing past the end. The value must
// already fit: 70000 would be stored as 4464.
void AreaSet16(TDiagramKeptEntry& e, size_t pos, int32_t v) {
  if (pos + 2 > e.size()) return;
  e[pos] = uint8_t(v & 0xFF);
  e[pos + 1] = uint8_t((v >> 8) & 0xFF);
}

// The text after the head: a short string whose length byte follows the
// head; the head's word 73 bounds it.
std::string EntryText(const TDiagramKeptEntry& e) {
  if (e.size() <= kDiagramEntryHeadSize) return {};
  const size_t declared = size_t(std::max(0, AreaGet16(e, areaAt::TextLength)));
  // The smallest of three lengths wins: the length byte, the head's word and the bytes present.
  // With a length byte of 12, a word of 10 and 8 bytes left, 8 characters are read.
  size_t n = std::min<size_t>(e[kDiagramEntryHeadSize], declared);
  n = std::min(n, e.size() - kDiagramEntryHeadSize - 1);
  return std::string(reinterpret_cast<const char*>(e.data() + kDiagramEntryHeadSize + 1), n);
}

// Replaces the text of an entry that has nothing after its text (hot-area
// and button entries).
void SetEntryText(TDiagramKeptEntry& e, std::string text) {
  if (text.size() > kMaxShortString) text.resize(kMaxShortString);
  // Cutting back to the head drops the old text before the new one is appended. The name "Pump"
  // gives 75 + 1 + 4 = 80 bytes.
  e.resize(kDiagramEntryHeadSize);
  AreaSet16(e, areaAt::TextLength, int32_t(text.size()));
  e.push_back(uint8_t(text.size()));
  e.insert(e.end(), text.begin(), text.end());
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 10 and one starting there are apart. Both rectangles must have their edges in order.
bool Overlap(const THotAreaRect& a, const THotAreaRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A drag may end left of or above its start: (40, 30) to (10, 10) becomes left 10, top 10, right
// 40, bottom 30. The pixel count and Overlap rely on this order.
THotAreaRect Normalised(THotAreaRect r) {
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  return r;
}

// A whole number, blanks around it allowed.
std::optional<int32_t> WholeNumberText(const std::string& text) {
  const std::string digits = TrimBlanks(text);
  if (digits.empty()) return std::nullopt;
  const char* b = digits.data();
  const char* e = digits.data() + digits.size();
  // from_chars accepts a minus sign but no plus sign, so a plus is stepped over first.
  if (*b == '+') ++b;
  int32_t v = 0;
  const auto [p, ec] = std::from_chars(b, e, v);
  // Both tests are needed: ec reports missing digits and values beyond 32 bits, while p != e
  // catches a number with a tail, such as "12px".
  if (ec != std::errc() || p != e) return std::nullopt;
  return v;
}

// Whether window w lies in the subtree of window root (root included).
bool InSubtree(int32_t w, int32_t root) {
  const auto& areas = DiagramState.MainDiagram.HotAreaList;
  // A parent chain is at most as long as the list; a loop stops there.
  for (size_t steps = 0; steps <= areas.size() && w > 0; ++steps) {
    // The walk climbs from w through the parents. If area 3 lies in window 2 and area 2 in window
    // 1, window 3 is found in the subtree of 1 by the steps 3, 2, 1.
    if (w == root) return true;
    if (size_t(w) > areas.size()) return false;
    w = areas[size_t(w - 1)].ParentWindow;
  }
  // A climb that ended at the main diagram leaves w at 0, which matches only when root is 0 as
  // well.
  return w == root;
}

}  // namespace

TDiagramKeptEntry PackHotAreaEntry(const THotAreaRecord& area) {
  TDiagramKeptEntry e = area.Head;
  if (e.size() < kDiagramEntryHeadSize) e.assign(kDiagramEntryHeadSize, 0);
  // Head can still carry the old name behind it, because UnpackHotAreaEntry keeps the entry whole.
  // SetEntryText writes the current name at the end.
  e.resize(kDiagramEntryHeadSize);
  e[areaAt::Kind] = 0;
  AreaSet16(e, areaAt::Word1, area.ParentWindow);
  AreaSet16(e, areaAt::Word3, -1);
  AreaSet16(e, areaAt::Rect, area.Area.Left);
  AreaSet16(e, areaAt::Rect + 2, area.Area.Top);
  AreaSet16(e, areaAt::Rect + 4, area.Area.Right);
  AreaSet16(e, areaAt::Rect + 6, area.Area.Bottom);
  AreaSet16(e, areaAt::WindowFrame, area.WindowLeft);
  AreaSet16(e, areaAt::WindowFrame + 2, area.WindowTop);
  AreaSet16(e, areaAt::WindowFrame + 4, area.WindowWidth);
  AreaSet16(e, areaAt::WindowFrame + 6, area.WindowHeight);
  e[areaAt::ToolBarShown] = area.ToolBarVisible ? 1 : 0;
  AreaSet16(e, areaAt::ToolBar, area.ToolBarLeft);
  AreaSet16(e, areaAt::ToolBar + 2, area.ToolBarTop);
  AreaSet16(e, areaAt::Marker, kHotAreaMarker);
  e[areaAt::Enabled] = area.Enabled ? 1 : 0;
  SetEntryText(e, area.Name);
  return e;
}

// The length byte after the head must be present; a shorter entry returns before area is touched.
// Kind and marker are not checked, so the caller must already know that this is a hot-area entry.
// Stored and CalcButton are filled separately by TakeChildWindowEntry.
bool UnpackHotAreaEntry(const TDiagramKeptEntry& entry, THotAreaRecord& area) {
  if (entry.size() < kDiagramEntryHeadSize + 1) return false;
  area.ParentWindow = AreaGet16(entry, areaAt::Word1);
  area.Area = {AreaGet16(entry, areaAt::Rect), AreaGet16(entry, areaAt::Rect + 2), AreaGet16(entry, areaAt::Rect + 4),
               AreaGet16(entry, areaAt::Rect + 6)};
  area.WindowLeft = int16_t(AreaGet16(entry, areaAt::WindowFrame));
  area.WindowTop = int16_t(AreaGet16(entry, areaAt::WindowFrame + 2));
  area.WindowWidth = int16_t(AreaGet16(entry, areaAt::WindowFrame + 4));
  area.WindowHeight = int16_t(AreaGet16(entry, areaAt::WindowFrame + 6));
  area.ToolBarVisible = entry[areaAt::ToolBarShown] != 0;
  area.ToolBarLeft = int16_t(AreaGet16(entry, areaAt::ToolBar));
  area.ToolBarTop = int16_t(AreaGet16(entry, areaAt::ToolBar + 2));
  area.WindowPlaced = true;
  area.Enabled = entry[areaAt::Enabled] != 0;
  area.Name = EntryText(entry);
  area.Head = entry;
  return true;
}

std::vector<TDiagramKeptEntry> HotAreaEntries(const THotAreaRecord& area, int32_t n) {
  std::vector<TDiagramKeptEntry> out;
  out.push_back(PackHotAreaEntry(area));
  for (TDiagramKeptEntry e : area.Stored) {
    const int32_t marker = AreaGet16(e, areaAt::Marker);
    // The loop works on copies, so the parent number is refreshed in the output while area stays
    // as it is. Entries with other markers go out byte for byte.
    if (marker == -2 || marker == -3) AreaSet16(e, areaAt::Word1, area.ParentWindow);
    out.push_back(std::move(e));
  }
  TCalcButtonRecord calc = area.CalcButton;
  // DeleteHotArea does not renumber the Calculate button inside the record, so its number is set
  // here from the area's current place.
  calc.WindowNumber = n;
  out.push_back(PackCalcButtonEntry(calc));
  return out;
}

bool TakeChildWindowEntry(THotAreaRecord& area, TDiagramKeptEntry entry) {
  const int32_t marker = AreaGet16(entry, areaAt::Marker);
  // The kind alone does not decide: an entry of kind 3 whose marker is -1, -2 or -3 is kept in
  // Stored like the others. An empty entry is kept too.
  if (!entry.empty() && entry[areaAt::Kind] == kCalculateButtonEntry && (marker < -3 || marker > -1))
    return UnpackCalcButtonEntry(entry, area.CalcButton);
  area.Stored.push_back(std::move(entry));
  return true;
}

// Only builds the record; adding it to ButtonList is left to the caller. For a child-window link,
// target must be the window number in decimal digits, because DeleteHotAreaAndRetarget parses it.
TPlotButtonRecord MakeLinkButton(int32_t window, int32_t linkKind, const std::string& caption,
                                 const std::string& target) {
  TPlotButtonRecord b;
  b.WindowNumber = window;
  b.ButtonKind = kLinkButton;
  b.LinkKind = linkKind;
  b.LinkTarget = target;
  b.Caption = caption;
  b.Bounds = {10, 10, 75, kButtonHeight};
  return b;
}

THotAreaCreation CreateHotArea(int32_t w, THotAreaRect r,
                               const std::function<bool(const std::string& prompt, std::string& name)>& askName) {
  r = Normalised(r);
  // The product is taken in 64 bits, since 50000 x 50000 would overflow 32. A 7 x 7 drag gives 49
  // and is ignored, 5 x 10 gives 50 and goes on.
  const int64_t pixels = int64_t(r.Right - r.Left) * int64_t(r.Bottom - r.Top);
  if (pixels < kMinimumHotAreaPixels) return THotAreaCreation::TooSmall;
  for (const THotAreaRecord& other : DiagramState.MainDiagram.HotAreaList) {
    if (other.ParentWindow != w || !Overlap(r, other.Area)) continue;
    SetMessageArg(1, other.Name);
    if (ShowAlert(GetMessageText(kMsgAreaOverlap), kAlertWarningYesNo, true) != kResultYes)
      return THotAreaCreation::Refused;
    // One Yes covers all overlaps; further overlapping areas are not asked about.
    break;
  }
  std::string name;
  // Nothing has been stored up to here, so cancelling leaves the list and the document's changed
  // state alone. A missing askName counts as a cancel.
  if (!askName || !askName(GetMessageText(kMsgHotAreaName), name) || name.empty())
    return THotAreaCreation::Cancelled;
  if (name.size() > kMaxShortString) name.resize(kMaxShortString);
  THotAreaRecord area;
  area.Name = name;
  area.Area = r;
  area.ParentWindow = w;
  area.Enabled = true;
  DiagramState.MainDiagram.HotAreaList.push_back(std::move(area));
  // Every window has its Help button, hidden until the user adds it.
  THelpButtonRecord help;
  // The area is already in the list, so its size is the new window's number. Taken before the
  // push_back it would be one too low.
  help.WindowNumber = int32_t(DiagramState.MainDiagram.HotAreaList.size());
  DiagramState.MainDiagram.HelpButtons.push_back(help);
  MarkDocumentChanged();
  return THotAreaCreation::Created;
}

void DisposeHotAreaContents(THotAreaRecord& area, int32_t n) {
  auto& items = DiagramState.MainDiagram.ItemList;
  // This pass must run before the erase: it clears the diagram's pointers to the window's items,
  // which would otherwise outlive them, and releases the fonts while the items can still be
  // reached.
  for (const auto& item : items) {
    if (item->WindowNumber != n) continue;
    TDiagramItemRecord* p = item.get();
    for (TDiagramItemRecord** ref :
         {&DiagramState.MainDiagram.EditItem, &DiagramState.MainDiagram.LastEditItem,
          &DiagramState.MainDiagram.CurrentItem, &DiagramState.MainDiagram.FirstSelectedItem})
      if (*ref == p) *ref = nullptr;
    DisposeMyFont(item->FontHandle);
  }
  items.erase(std::remove_if(items.begin(), items.end(), [n](const auto& item) { return item->WindowNumber == n; }),
              items.end());
  auto& objects = DiagramState.MainDiagram.ObjectList;
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [n](const TGraphicObjectRecord& o) { return o.OwnerNumber == n; }),
                objects.end());
  auto& stored = area.Stored;
  // Only the kept entries marked -2 go; the others stay in the record until the area itself is
  // erased.
  stored.erase(std::remove_if(stored.begin(), stored.end(),
                              [](const TDiagramKeptEntry& e) { return AreaGet16(e, areaAt::Marker) == -2; }),
               stored.end());
  MarkDocumentChanged();
}

// The steps depend on their order. The window's buttons are removed while its first number still
// holds, then the child areas go, then the window's contents, and only then do higher numbers move
// down. Link targets are not adjusted here, so a caller that wants child-window links to stay
// right must use DeleteHotAreaAndRetarget.
void DeleteHotArea(size_t index, const HotAreaWindowFreed& freed) {
  auto& areas = DiagramState.MainDiagram.HotAreaList;
  if (index >= areas.size()) return;
  const int32_t a = int32_t(index + 1);
  auto& buttons = DiagramState.MainDiagram.ButtonList;
  buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                               [a](const TPlotButtonRecord& b) { return b.WindowNumber == a; }),
                buttons.end());
  // The hot areas inside window a go first, each deletion renumbering; a
  // is h's current number throughout. A hot area whose parent is its own
  // window (a damaged file) is not its own child.
  int32_t a2 = a;
  // The search restarts from the front after each child, because the recursive call may remove
  // several areas and shift the positions of the rest.
  for (;;) {
    size_t child = areas.size();
    for (size_t i = 0; i < areas.size(); ++i)
      if (i != index && areas[i].ParentWindow == a2) {
        child = i;
        break;
      }
    if (child == areas.size()) break;
    DeleteHotArea(child, freed);
    // A child listed before this area moves it down one place. If area 3 holds area 1, deleting
    // index 2 first removes index 0; index becomes 1 and a2 becomes 2. Deeper areas listed before
    // the child have to be counted by the same rule.
    if (child < index) --index;
    a2 = int32_t(index + 1);
  }
  DisposeHotAreaContents(areas[index], a2);
  areas[index].Area = {};
  // Records numbered a2 are already gone, so only higher ones move: when window 3 goes, 5 becomes
  // 4 and 2 stays.
  for (auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber > a2) --item->WindowNumber;
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (o.OwnerNumber > a2) --o.OwnerNumber;
  for (TPlotButtonRecord& b : buttons)
    if (b.WindowNumber > a2) --b.WindowNumber;
  // Every window has one Help button entry, numbered like its window.
  auto& help = DiagramState.MainDiagram.HelpButtons;
  help.erase(std::remove_if(help.begin(), help.end(),
                            [a2](const THelpButtonRecord& e) { return e.WindowNumber == a2; }),
             help.end());
  for (THelpButtonRecord& e : help)
    if (e.WindowNumber > a2) --e.WindowNumber;
  for (THotAreaRecord& h : areas)
    if (h.ParentWindow > a2) --h.ParentWindow;
  areas.erase(areas.begin() + std::ptrdiff_t(index));
  // The callback runs after the lists are consistent again and gets the number the window had just
  // before this renumbering. Windows of the subtree are reported earlier, by the recursive calls.
  if (freed) freed(a2);
}

void DeleteHotAreaAndRetarget(size_t index, const HotAreaWindowFreed& freed) {
  auto& areas = DiagramState.MainDiagram.HotAreaList;
  if (index >= areas.size()) return;
  auto& buttons = DiagramState.MainDiagram.ButtonList;
  // The target number becomes the hot area's name. A number that names no
  // hot area cannot be looked up: such a link goes like a link to the
  // deleted area.
  for (auto it = buttons.begin(); it != buttons.end();) {
    if (!IsChildWindowLink(*it)) {
      ++it;
      continue;
    }
    const std::optional<int32_t> n = WholeNumberText(it->LinkTarget);
    if (!n || *n < 1 || size_t(*n) > areas.size()) {
      it = buttons.erase(it);
      continue;
    }
    // Until the second loop LinkTarget holds a name instead of a number, so the renumbering in
    // between cannot make it point at another area.
    it->LinkTarget = areas[size_t(*n - 1)].Name;
    ++it;
  }
  DeleteHotArea(index, freed);
  // Names turn back into numbers against the shortened list. With areas A, B and C and A deleted,
  // a link to "3" was remembered as "C" and now becomes "2".
  for (auto it = buttons.begin(); it != buttons.end();) {
    if (!IsChildWindowLink(*it)) {
      ++it;
      continue;
    }
    const std::string name = it->LinkTarget;
    const auto found =
        std::find_if(areas.begin(), areas.end(), [&name](const THotAreaRecord& h) { return h.Name == name; });
    if (found == areas.end()) {
      it = buttons.erase(it);
      continue;
    }
    it->LinkTarget = std::to_string(found - areas.begin() + 1);
    ++it;
  }
  MarkDocumentChanged();
}

TModifyHotAreaFields ModifyHotAreaFields(size_t index) {
  TModifyHotAreaFields f;
  const auto& areas = DiagramState.MainDiagram.HotAreaList;
  if (index >= areas.size()) return f;
  const THotAreaRecord& h = areas[index];
  f.Name = h.Name;
  f.Enabled = h.Enabled;
  f.Left = std::to_string(h.Area.Left);
  f.Top = std::to_string(h.Area.Top);
  // The dialog shows sizes while the record holds edges: left 20 and right 95 appear as width 75,
  // and ApplyModifyHotArea adds them up again.
  f.Width = std::to_string(h.Area.Right - h.Area.Left);
  f.Height = std::to_string(h.Area.Bottom - h.Area.Top);
  f.AccessedFromCaptions.push_back("Main Diagram Window");
  // Captions and values are parallel lists, so each caption needs its window number at the same
  // position.
  f.AccessedFromValues.push_back(0);
  const int32_t self = int32_t(index + 1);
  for (size_t i = 0; i < areas.size(); ++i) {
    const int32_t n = int32_t(i + 1);
    // A hot area moved into its own window or below it could never be
    // reached again: those windows are not offered.
    if (InSubtree(n, self)) continue;
    f.AccessedFromCaptions.push_back(areas[i].Name);
    f.AccessedFromValues.push_back(n);
  }
  // When the parent is not among the windows offered, the index stays at 0, the main diagram's
  // entry.
  for (size_t i = 0; i < f.AccessedFromValues.size(); ++i)
    if (f.AccessedFromValues[i] == h.ParentWindow) f.AccessedFromIndex = int32_t(i);
  return f;
}

THotAreaField ApplyModifyHotArea(size_t index, const TModifyHotAreaFields& fields, bool* parentChanged) {
  if (parentChanged != nullptr) *parentChanged = false;
  auto& areas = DiagramState.MainDiagram.HotAreaList;
  if (index >= areas.size()) return THotAreaField::None;
  // The area is stored in 16-bit words: larger numbers are refused too.
  const auto WholeNumber = [](const std::string& text) -> std::optional<int32_t> {
    const std::optional<int32_t> v = WholeNumberText(text);
    if (!v || *v < INT16_MIN || *v > INT16_MAX) return std::nullopt;
    return v;
  };
  const std::optional<int32_t> left = WholeNumber(fields.Left);
  if (!left) return THotAreaField::Left;
  const std::optional<int32_t> top = WholeNumber(fields.Top);
  if (!top) return THotAreaField::Top;
  const std::optional<int32_t> width = WholeNumber(fields.Width);
  if (!width) return THotAreaField::Width;
  const std::optional<int32_t> height = WholeNumber(fields.Height);
  if (!height) return THotAreaField::Height;
  // The far edge must fit in 16 bits as well. Left 32000 and width 1000 each pass alone, but their
  // sum 33000 exceeds 32767, so the width is refused.
  if (int64_t(*left) + *width < INT16_MIN || int64_t(*left) + *width > INT16_MAX) return THotAreaField::Width;
  if (int64_t(*top) + *height < INT16_MIN || int64_t(*top) + *height > INT16_MAX) return THotAreaField::Height;
  // Every check is done before the first write, so a refused box leaves the area as it was.
  THotAreaRecord& h = areas[index];
  h.Enabled = fields.Enabled;
  h.Name = fields.Name.substr(0, kMaxShortString);
  h.Area = {*left, *top, int32_t(int64_t(*left) + *width), int32_t(int64_t(*top) + *height)};
  const size_t chosen = size_t(std::max(0, fields.AccessedFromIndex));
  if (chosen < fields.AccessedFromValues.size()) {
    const int32_t parent = fields.AccessedFromValues[chosen];
    // The subtree test is repeated because the values come back from the caller. A parent inside
    // the area's own subtree would close a ring and cut it off from the main diagram.
    if (parent != h.ParentWindow && !InSubtree(parent, int32_t(index + 1))) {
      h.ParentWindow = parent;
      if (parentChanged != nullptr) *parentChanged = true;
    }
  }
  MarkDocumentChanged();
  return THotAreaField::None;
}

}  // namespace voq
