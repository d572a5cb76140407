// The navigation buttons of a child window as files before 6.082 placed
// them: in the int16 at 39, 41 (go-down button left, top) and 43, 45
// (up-level button left, top) of the hot-area entry. Each fixture is a
// diagram entry section: the int32 0 of "no background picture", the
// int16 entry count, then hand-made 75-byte entry heads with their texts.
#include "documents/older_navigation_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/fixed_buttons.h"
#include "documents/diagram_section.h"
#include "documents/document_version.h"

namespace voq {
namespace {

void Put16(std::vector<uint8_t>& b, size_t at, int32_t v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t((v >> 8) & 0xFF);
}

// One entry: kind 0, word 3 and word 61 as given, the text after its
// length word (73) and length byte.
std::vector<uint8_t> Entry(int32_t word3, int32_t marker, const std::string& text) {
  std::vector<uint8_t> e(kDiagramEntryHeadSize, 0);
  Put16(e, 3, word3);
  Put16(e, 61, marker);
  Put16(e, 73, int32_t(text.size()));
  e.push_back(uint8_t(text.size()));
  e.insert(e.end(), text.begin(), text.end());
  return e;
}

// A section with hot area "Pump" whose entry holds the four words, an
// optional navigation entry (go-down button at (30, 35), captions "Down"
// and "Up"), and the child window's Calculate button (kind 3, window 1).
std::vector<uint8_t> Section(const int32_t words[4], bool navigationEntry) {
  std::vector<std::vector<uint8_t>> entries;
  std::vector<uint8_t> area = Entry(-1, -1, "Pump");
  Put16(area, 27, 100);  // child window left, top, width, height
  Put16(area, 29, 80);
  Put16(area, 31, 400);
  Put16(area, 33, 300);
  area[68] = 1;  // enabled
  for (size_t k = 0; k < 4; ++k) Put16(area, 39 + 2 * k, words[k]);
  entries.push_back(area);
  if (navigationEntry) {
    std::vector<uint8_t> nav = Entry(0, -3, std::string("Down") + char(1) + "Up");
    Put16(nav, 19, 30);
    Put16(nav, 21, 35);
    entries.push_back(nav);
  }
  std::vector<uint8_t> calc = Entry(0, 1, "Calculate");
  calc[0] = 3;
  entries.push_back(calc);

  std::vector<uint8_t> out = {0, 0, 0, 0};  // int32 0: no background picture
  out.push_back(uint8_t(entries.size()));
  out.push_back(0);
  for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

TNavigationButtons ReadNavigation(const std::vector<uint8_t>& bytes, const char* version) {
  ResetDiagramState();
  TReadingVersionScope scope(version, true);
  size_t pos = 0;
  EXPECT_TRUE(ReadDiagramEntrySection(bytes.data(), bytes.size(), pos)) << version;
  EXPECT_EQ(pos, bytes.size()) << version;
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 1u) << version;
  if (DiagramState.MainDiagram.HotAreaList.empty()) return {};
  return NavigationButtons(DiagramState.MainDiagram.HotAreaList[0]);
}

TEST(OlderNavigationButtonsTest, TheHotAreaEntryPlacesTheButtonsBefore6082) {
  const int32_t words[4] = {210, 260, 120, 261};
  const std::vector<uint8_t> bytes = Section(words, false);
  struct Case {
    const char* version;
    int32_t gotoLeft, gotoTop, upLeft, upTop;
  } cases[] = {
      {"6.081", 210, 260, 120, 261},
      {"5.5", 210, 260, 120, 261},
      {"6.082", 0, 0, 0, 0},  // the words mean nothing from 6.082
      {"6.462", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TNavigationButtons nav = ReadNavigation(bytes, c.version);
    EXPECT_EQ(nav.GotoButtonPos.Left, c.gotoLeft) << c.version;
    EXPECT_EQ(nav.GotoButtonPos.Top, c.gotoTop) << c.version;
    EXPECT_EQ(nav.UpButtonPos.Left, c.upLeft) << c.version;
    EXPECT_EQ(nav.UpButtonPos.Top, c.upTop) << c.version;
    EXPECT_EQ(nav.GotoCaption, "Home") << c.version;
    EXPECT_EQ(nav.UpCaption, "Up a Level") << c.version;
  }
  ResetDiagramState();
}

// A navigation entry of the file's own wins; words all 0 leave the
// buttons in their default corner and add no entry to what is written.
TEST(OlderNavigationButtonsTest, AStoredNavigationEntryOrZeroWordsChangeNothing) {
  const int32_t placed[4] = {210, 260, 120, 261};
  TNavigationButtons nav = ReadNavigation(Section(placed, true), "6.0");
  EXPECT_EQ(nav.GotoButtonPos.Left, 30);
  EXPECT_EQ(nav.GotoButtonPos.Top, 35);
  EXPECT_EQ(nav.UpButtonPos.Left, 0);
  EXPECT_EQ(nav.GotoCaption, "Down");
  EXPECT_EQ(nav.UpCaption, "Up");

  const int32_t zero[4] = {0, 0, 0, 0};
  nav = ReadNavigation(Section(zero, false), "6.0");
  EXPECT_EQ(nav.GotoButtonPos.Left, 0);
  EXPECT_EQ(nav.UpButtonPos.Left, 0);
  ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 1u);
  EXPECT_TRUE(DiagramState.MainDiagram.HotAreaList[0].Stored.empty());
  ResetDiagramState();
}

// The places read become the written navigation entry: word 61 = -3, the
// go-down rectangle at 19, the up-level rectangle at 27, the default
// captions joined by 01h.
TEST(OlderNavigationButtonsTest, ThePlacesAreWrittenInANavigationEntry) {
  const int32_t words[4] = {210, 260, 120, 261};
  ReadNavigation(Section(words, false), "6.0");
  ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 1u);
  const auto& stored = DiagramState.MainDiagram.HotAreaList[0].Stored;
  ASSERT_EQ(stored.size(), 1u);
  const std::vector<uint8_t>& e = stored[0];
  auto word = [&](size_t at) { return int16_t(e[at] | (e[at + 1] << 8)); };
  EXPECT_EQ(word(61), -3);
  EXPECT_EQ(word(19), 210);
  EXPECT_EQ(word(21), 260);
  EXPECT_EQ(word(27), 120);
  EXPECT_EQ(word(29), 261);
  const std::string text = std::string("Home") + char(1) + "Up a Level";
  EXPECT_EQ(word(73), int16_t(text.size()));
  ASSERT_EQ(e.size(), kDiagramEntryHeadSize + 1 + text.size());
  EXPECT_EQ(std::string(e.begin() + kDiagramEntryHeadSize + 1, e.end()), text);
  ResetDiagramState();
}

}  // namespace
}  // namespace voq
