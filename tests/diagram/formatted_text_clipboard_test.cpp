// A group with a formatted-text member through the program's objects block:
// the member's text travels behind its record (its rich-text slot set),
// and the pasted group has a text of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/diagram_clipboard.h"
#include "diagram/diagram_items.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "plots/plot_clipboard.h"
#include "plots/plot_records.h"

namespace voq {
namespace {

int32_t FtClipInt32At(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

TEST(FormattedTextClipboard, GroupMemberKeepsItsOwnText) {
  ResetDiagramState();
  const std::string stream = "{\\rtf1 Pump #1P}";
  TGraphicObjectRecord group;
  group.ObjectKind = 1;
  group.ObjectRect = {10, 10, 200, 100};
  group.GroupItems = std::make_shared<TDiagramGroup>();
  TGraphicObjectRecord text;
  text.ObjectKind = kFormattedTextObjectKind;
  text.ObjectRect = {20, 20, 190, 90};
  text.RichText = std::make_shared<TDiagramRichText>();
  text.RichText->Stream.assign(stream.begin(), stream.end());
  group.GroupItems->Objects.push_back(text);
  group.Selected = 1;
  DiagramState.MainDiagram.ObjectList.push_back(group);

  MemoryPlotClipboard clipboard;
  ASSERT_TRUE(CopyDiagramSelectionToClip(clipboard, 0, false, false, nullptr));
  const std::vector<uint8_t>& block = clipboard.Blocks[kPlotObjectsFormat];
  // Count 1, the group's record, count 2 (the member and the separator),
  // the member's record with its rich-text slot 1 and its stream behind an
  // int32 size, then the separator.
  const size_t member = 4 + kGraphicObjectRecordSize + 4;
  EXPECT_EQ(FtClipInt32At(block, member + graphic_object_offsets::RichText), 1);
  const size_t size = member + kGraphicObjectRecordSize;
  ASSERT_EQ(block.size(), size + 4 + stream.size() + kGraphicObjectRecordSize);
  EXPECT_EQ(FtClipInt32At(block, size), int32_t(stream.size()));
  EXPECT_EQ(
      std::string(block.begin() + std::ptrdiff_t(size + 4), block.begin() + std::ptrdiff_t(size + 4 + stream.size())),
      stream);
  EXPECT_EQ(block[size + 4 + stream.size()], kGroupSeparatorKind);

  ASSERT_TRUE(PasteDiagramData(clipboard, 0));
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  const TGraphicObjectRecord& pasted = DiagramState.MainDiagram.ObjectList[1];
  ASSERT_NE(pasted.GroupItems, nullptr);
  ASSERT_EQ(pasted.GroupItems->Objects.size(), 1u);
  const TGraphicObjectRecord& copy = pasted.GroupItems->Objects[0];
  ASSERT_NE(copy.RichText, nullptr);
  EXPECT_NE(copy.RichText, DiagramState.MainDiagram.ObjectList[0].GroupItems->Objects[0].RichText);
  EXPECT_EQ(std::string(copy.RichText->Stream.begin(), copy.RichText->Stream.end()), stream);
  EXPECT_EQ(copy.ObjectRect.Left, 30);
  ResetDiagramState();
}

// A damaged size behind a member's record pastes nothing.
TEST(FormattedTextClipboard, DamagedStreamSizePastesNothing) {
  ResetDiagramState();
  TGraphicObjectRecord group;
  group.ObjectKind = 1;
  group.GroupItems = std::make_shared<TDiagramGroup>();
  TGraphicObjectRecord text;
  text.ObjectKind = kFormattedTextObjectKind;
  text.RichText = std::make_shared<TDiagramRichText>();
  text.RichText->Stream = {'a', 'b'};
  group.GroupItems->Objects.push_back(text);
  const std::vector<uint8_t> good = PackDiagramObjectBlock({group});
  const size_t size = 4 + 2 * kGraphicObjectRecordSize + 4;
  ASSERT_EQ(FtClipInt32At(good, size), 2);
  for (const int32_t damaged : {-1, 2 + int32_t(kGraphicObjectRecordSize) + 1}) {
    std::vector<uint8_t> block = good;
    for (int k = 0; k < 4; ++k) block[size + size_t(k)] = uint8_t(uint32_t(damaged) >> (8 * k));
    EXPECT_FALSE(PasteDiagramBlocks(&block, nullptr, 0)) << damaged;
    EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty()) << damaged;
  }
  std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(size + 5));  // inside the stream
  EXPECT_FALSE(PasteDiagramBlocks(&cut, nullptr, 0));
  EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty());
  ResetDiagramState();
}

}  // namespace
}  // namespace voq
