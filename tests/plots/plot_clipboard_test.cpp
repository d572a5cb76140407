// Cut, copy and paste of a plot's text items and objects through the
// program's clipboard blocks (770 text items, 768 objects), the undo copy
// around a cut, and the reading of blocks other writers made.
#include "plots/plot_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

// Joins four bytes, lowest first, so {2, 1, 0, 0} reads as 2 + 256 = 258. The top byte is widened
// to unsigned before the shift because a value of 0x80 or more shifted by 24 would not fit a
// signed int. Nothing checks the range: the block must hold at + 4 bytes.
int32_t ClipInt32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}
// The cast to int16_t brings the sign back: bytes 0xF6 0xFF read as -10, as a coordinate left of
// the origin would be stored.
int16_t ClipInt16At(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }

// The plots state is global, so it is reset before and after every test; the clipboard is a member
// and starts fresh with each test's own fixture object. The helpers append to the shown plot's
// lists directly, without going through the selection code.
class PlotClipboardTest : public testing::Test {
 protected:
  // The order matters: the reset drops what an earlier test left, and the record must exist before
  // it can be shown as plot 1. A failed assertion here keeps the test body from running, so Plot()
  // is not reached without a record.
  void SetUp() override {
    ResetPlotsState();
    TPlotRecord* p = CreateMPRPtr();
    ASSERT_NE(p, nullptr);
    ShowPlot(1);
  }
  void TearDown() override { ResetPlotsState(); }

  TPlotRecord& Plot() { return *PlotsState.PlotWorkingCopy.Record(); }
  // The box is a fixed 40 by 12 pixels from the given corner, so (100, 200) gives {100, 200, 140,
  // 212}. The list owns the record through a pointer; the returned reference therefore outlives
  // growth of the list, but not the removal of the item by a cut.
  TPlotTextRecord& AddText(const std::string& text, int16_t left, int16_t top, bool selected) {
    auto t = std::make_unique<TPlotTextRecord>();
    t->Text = text;
    t->TextRect = {left, top, static_cast<int16_t>(left + 40), static_cast<int16_t>(top + 12)};
    t->Selected = selected ? 1 : 0;
    Plot().TextItems.push_back(std::move(t));
    return *Plot().TextItems.back();
  }
  // The rectangle is stored as given, without ordering its edges, which lets a test pass a line
  // whose right end lies left of its start. The reference is good until the object is cut.
  TGraphicObjectRecord& AddObject(uint8_t kind, TSmallRect rect, bool selected, bool locked = false) {
    auto g = std::make_unique<TGraphicObjectRecord>();
    g->ObjectKind = kind;
    g->ObjectRect = rect;
    g->Selected = selected ? 1 : 0;
    g->Locked = locked ? 1 : 0;
    Plot().Objects.push_back(std::move(g));
    return *Plot().Objects.back();
  }
  MemoryPlotClipboard clip;
};

TEST_F(PlotClipboardTest, CopyOfTwoTextItemsPutsOnlyTheTextBlock) {
  AddText("first", 10, 20, true);
  AddText("not me", 0, 0, false);
  AddText("second", 30, 40, true);
  PlotsState.PlotObjectClipboard.emplace();  // left over from an earlier copy
  ASSERT_TRUE(CopySelectionToClip(clip));
  ASSERT_EQ(clip.Blocks.size(), 1u);
  const std::vector<uint8_t>& b = clip.Blocks.at(kPlotTextFormat);
  // The block is a four-byte count followed by records of one fixed size, so record k starts at 4
  // + k * kPlotTextRecordSize. The size is asserted before the bytes are indexed.
  ASSERT_EQ(b.size(), 4 + 2 * kPlotTextRecordSize);
  EXPECT_EQ(ClipInt32At(b, 0), 2);
  // The second record's rectangle at its stored offset, little-endian.
  EXPECT_EQ(ClipInt16At(b, 4 + kPlotTextRecordSize + plot_text_offsets::TextRect), 30);
  EXPECT_EQ(b[4], 5);  // the text as a short string: its length, then "first"
  EXPECT_EQ(b[5], 'f');
  EXPECT_FALSE(PlotsState.PlotObjectClipboard.has_value());
  EXPECT_EQ(Plot().TextItems.size(), 3u);  // a copy removes nothing
}

TEST_F(PlotClipboardTest, CopyOfObjectsClearsLockedOnlyInTheCopies) {
  TGraphicObjectRecord& picture = AddObject(kPictureObjectKind, {5, 6, 50, 60}, true, true);
  // These seven bytes are the 7 in the size and offset sums below.
  picture.Picture = {0x89, 'P', 'N', 'G', 1, 2, 3};
  AddObject(1, {1, 1, 9, 9}, false);
  AddObject(2, {70, 80, 90, 100}, true, true);
  ASSERT_TRUE(CopySelectionToClip(clip));
  ASSERT_EQ(clip.Blocks.size(), 1u);
  const std::vector<uint8_t>& b = clip.Blocks.at(kPlotObjectsFormat);
  namespace o = graphic_object_offsets;
  EXPECT_EQ(ClipInt32At(b, 0), 2);
  ASSERT_EQ(b.size(), 4 + 2 * kGraphicObjectRecordSize + 7);
  EXPECT_EQ(b[4 + o::Locked], 0);
  EXPECT_EQ(ClipInt32At(b, 4 + o::PictureSize), 7);
  // The picture slot holds the flag 1 in place of an address; it tells a reader that PictureSize
  // bytes follow the record.
  EXPECT_EQ(ClipInt32At(b, 4 + o::Picture), 1);
  EXPECT_EQ(b[4 + kGraphicObjectRecordSize + 3], 'G');  // the stream right after its record
  // Object records have no fixed stride: a record with a picture is followed by its bytes, so the
  // second one starts seven bytes later than the record size alone would put it.
  const size_t second = 4 + kGraphicObjectRecordSize + 7;
  EXPECT_EQ(b[second + o::ObjectKind], 2);
  EXPECT_EQ(b[second + o::Locked], 0);
  // The plot's own objects are as they were.
  EXPECT_EQ(Plot().Objects[0]->Locked, 1);
  EXPECT_EQ(Plot().Objects[0]->Picture.size(), 7u);
  EXPECT_EQ(Plot().Objects[2]->Locked, 1);
}

TEST_F(PlotClipboardTest, NothingSelectedLeavesTheWholePlotToThePictureCopy) {
  AddText("t", 1, 1, false);
  // A block already on the clipboard shows that the false return comes without clearing anything
  // first.
  clip.SetBlock(kPlotTextFormat, {0, 0, 0, 0});
  EXPECT_FALSE(CopySelectionToClip(clip));
  EXPECT_EQ(clip.Blocks.size(), 1u);  // untouched
}

// The offset is taken from the rectangle in the block, which a paste does not change. Both copies
// therefore land at 100 + 10 and 200 + 10, one on top of the other, rather than the second going
// to 120, 220.
TEST_F(PlotClipboardTest, PastingTextTwiceGivesTwoCopiesEachTenPixelsOff) {
  AddText("label", 100, 200, true);
  ASSERT_TRUE(CopySelectionToClip(clip));
  PasteText(clip);
  PasteText(clip);
  ASSERT_EQ(Plot().TextItems.size(), 3u);
  for (size_t k : {1u, 2u}) {
    const TPlotTextRecord& t = *Plot().TextItems[k];
    EXPECT_EQ(t.Text, "label");
    EXPECT_EQ(t.TextRect, (TSmallRect{110, 210, 150, 222}));
    EXPECT_EQ(t.Selected, 0);
  }
  // The count covers the original too, which was selected for the copy and has lost its selection
  // by now.
  EXPECT_EQ(PlotsState.PlotWorkingCopy.NTextItemsSelected(), 0);
}

TEST_F(PlotClipboardTest, PastedPictureFitsTheWindowUnlessCtrlIsHeld) {
  // Window 400 x 300; a picture of 800 x 150: f = max(2, 0.5) = 2.
  struct Case {
    bool ctrl;
    TSmallRect rect;
  };
  // Divided by f = 2 the picture is 400 x 75, and with its corner at (20, 20) it ends at (420,
  // 95). With Ctrl the full 800 x 150 ends at (820, 170).
  for (const Case& c : {Case{false, {20, 20, 420, 95}}, Case{true, {20, 20, 820, 170}}}) {
    // The picture is set again for each case because pasting it empties the clipboard, as the last
    // check in the loop expects.
    clip.SetPicture({0x89, 'P', 'N', 'G'}, 800, 150);
    PasteObject(clip, 400, 300, c.ctrl);
    const TGraphicObjectRecord& g = *Plot().Objects.back();
    EXPECT_EQ(g.ObjectKind, kPictureObjectKind);
    EXPECT_EQ(g.ObjectRect, c.rect) << c.ctrl;
    EXPECT_EQ(g.OwnerNumber, 1);
    EXPECT_EQ(g.Locked, 0);
    EXPECT_EQ(g.Picture.size(), 4u);
    EXPECT_TRUE(clip.Empty());
  }
  // A picture smaller than the window keeps its size; 150 / 400 rounds.
  clip.SetPicture({1}, 300, 100);
  // The ratios are 300 / 400 = 0.75 and 100 / 300 = 0.33, both below 1, so nothing is scaled up
  // and the box ends at 20 + 300 and 20 + 100.
  PasteObject(clip, 400, 300, false);
  EXPECT_EQ(Plot().Objects.back()->ObjectRect, (TSmallRect{20, 20, 320, 120}));
}

TEST_F(PlotClipboardTest, PastedObjectsComeTenPixelsOffWithTheirPictures) {
  TGraphicObjectRecord& picture = AddObject(kPictureObjectKind, {5, 6, 50, 60}, true, true);
  picture.Picture = {9, 8, 7};
  AddObject(0, {100, 100, 20, 40}, true);
  ASSERT_TRUE(CopySelectionToClip(clip));
  PasteObject(clip, 400, 300, false);
  ASSERT_EQ(Plot().Objects.size(), 4u);
  // Objects 0 and 1 are the originals; the pasted ones follow in the order they were copied.
  EXPECT_EQ(Plot().Objects[2]->ObjectRect, (TSmallRect{15, 16, 60, 70}));
  EXPECT_EQ(Plot().Objects[2]->Picture, (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(Plot().Objects[2]->Locked, 0);
  EXPECT_EQ(Plot().Objects[3]->ObjectRect, (TSmallRect{110, 110, 30, 50}));  // a line keeps its direction
  EXPECT_EQ(PlotsState.PlotWorkingCopy.NObjectItemsSelected(), 0);
  EXPECT_FALSE(clip.Empty());  // objects may be pasted again
}

TEST_F(PlotClipboardTest, MixedSelectionWithAnObjectPickedLastCutsNothing) {
  AddText("a", 10, 10, true);
  AddObject(1, {1, 1, 5, 5}, true);
  PlotsState.LastSelectedKind = 3;  // a box was picked last
  // A stale block, so that the empty clipboard below proves the cut cleared it although it had
  // nothing to put there.
  clip.SetBlock(kPlotTextFormat, {0, 0, 0, 0});
  CuttoClip(clip);
  EXPECT_EQ(Plot().TextItems.size(), 1u);
  EXPECT_EQ(Plot().Objects.size(), 1u);
  EXPECT_TRUE(clip.Empty());
  EXPECT_EQ(PlotsState.PlotWorkingCopy.NTextItemsSelected() + PlotsState.PlotWorkingCopy.NObjectItemsSelected(), 0);
}

TEST_F(PlotClipboardTest, DeleteOfTwoTextItemsCutsThemAsTheTextBlock) {
  AddText("one", 10, 10, true);
  AddText("stays", 0, 0, false);
  AddText("two", 20, 20, true);
  PlotsState.LastSelectedKind = 1;
  CuttoClip(clip);
  ASSERT_EQ(Plot().TextItems.size(), 1u);
  EXPECT_EQ(Plot().TextItems[0]->Text, "stays");
  ASSERT_EQ(clip.Blocks.size(), 1u);
  EXPECT_EQ(ClipInt32At(clip.Blocks.at(kPlotTextFormat), 0), 2);
  // After the cut the text clipboard is present but holds no items: the optional is engaged and
  // its list is empty. The records themselves are in the block.
  EXPECT_TRUE(PlotsState.PlotTextClipboard.has_value() && PlotsState.PlotTextClipboard->empty());
  EXPECT_EQ(PlotsState.LastSelectedKind, 0);
}

TEST_F(PlotClipboardTest, UndoOfACutPictureGivesItBackWithItsOwnBytes) {
  TGraphicObjectRecord& picture = AddObject(kPictureObjectKind, {5, 6, 50, 60}, true);
  picture.Picture.assign(1000, 0xAB);
  CutWithUndo(clip, 2);
  EXPECT_TRUE(Plot().Objects.empty());
  ASSERT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 2);
  PlotsState.PlotWorkingCopy.doUndo();
  ASSERT_EQ(Plot().Objects.size(), 1u);
  // The bytes read here are the undo copy's own (AddressSanitizer checks
  // that nothing freed by the cut is read).
  EXPECT_EQ(Plot().Objects[0]->Picture, std::vector<uint8_t>(1000, 0xAB));
  // doUndo exchanges the plot with the undo copy, so a second call brings the state after the cut
  // back and works as a redo.
  PlotsState.PlotWorkingCopy.doUndo();
  EXPECT_TRUE(Plot().Objects.empty());
}

TEST_F(PlotClipboardTest, UndoTwiceAfterAMoveReturnsToTheMovedPosition) {
  AddObject(1, {10, 10, 30, 30}, true);
  PlotsState.PlotWorkingCopy.ClearUndo();
  // The copy has to be made before the rectangle changes, since the first undo can return only
  // what was stored here. That undo in turn keeps the moved rectangle for the second one.
  PlotsState.PlotWorkingCopy.MakeUndo(2);                  // the mouse-down's copy
  Plot().Objects[0]->ObjectRect = {60, 10, 80, 30};  // the drag
  PlotsState.PlotWorkingCopy.doUndo();
  EXPECT_EQ(Plot().Objects[0]->ObjectRect, (TSmallRect{10, 10, 30, 30}));
  PlotsState.PlotWorkingCopy.doUndo();
  EXPECT_EQ(Plot().Objects[0]->ObjectRect, (TSmallRect{60, 10, 80, 30}));
}

// Blocks that must not be read: each is refused whole and pastes nothing.
TEST_F(PlotClipboardTest, BadOrForeignObjectBlocksAreRefused) {
  namespace o = graphic_object_offsets;
  // The bad records below start from this zeroed one and change just the fields that make them
  // unreadable.
  std::vector<uint8_t> record(kGraphicObjectRecordSize, 0);
  record[o::ObjectKind] = 3;
  // The shift works on the unsigned value, so a negative number is written in two's complement: -4
  // becomes FC FF FF FF.
  const auto put32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  // The count is written as given and never compared with the body, which lets a case announce
  // three records and carry one.
  const auto block = [&](int32_t count, std::vector<uint8_t> body) {
    std::vector<uint8_t> b(4);
    put32(b, 0, count);
    b.insert(b.end(), body.begin(), body.end());
    return b;
  };
  std::vector<uint8_t> group = record;
  put32(group, o::GroupItems, 0x0BADF00D);  // the Diagram window's group: members follow
  std::vector<uint8_t> groupBody = group;
  std::vector<uint8_t> nested = block(1, record);  // a member count and one member record
  groupBody.insert(groupBody.end(), nested.begin(), nested.end());
  std::vector<uint8_t> separator = record;
  separator[o::ObjectKind] = 4;
  std::vector<uint8_t> longPicture = record;
  put32(longPicture, o::Picture, 1);
  put32(longPicture, o::PictureSize, 50);  // only 3 bytes follow
  longPicture.insert(longPicture.end(), {1, 2, 3});
  std::vector<uint8_t> negativePicture = record;
  put32(negativePicture, o::Picture, 1);
  put32(negativePicture, o::PictureSize, -4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"short of a count", {1, 0}},
      {"negative count", block(-1, record)},
      {"count past the bytes", block(3, record)},
      {"huge count", block(0x7FFFFFFF, record)},
      {"diagram group", block(1, groupBody)},
      {"group separator", block(1, separator)},
      {"picture past the end", block(1, longPicture)},
      {"negative picture size", block(1, negativePicture)},
  };
  for (const Case& c : cases) {
    // A fresh list for each case shows that a refused block leaves no records behind, not even
    // those read before the bad spot.
    std::vector<TGraphicObjectRecord> out;
    EXPECT_FALSE(UnpackObjectBlock(c.bytes, out)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
    clip.Clear();
    clip.SetBlock(kPlotObjectsFormat, c.bytes);
    PasteObject(clip, 400, 300, false);
    // The plot's list is not emptied between cases, so an object let in by one case would fail the
    // later ones as well.
    EXPECT_TRUE(Plot().Objects.empty()) << c.what;
  }
  std::vector<TPlotTextRecord> texts;
  EXPECT_FALSE(UnpackTextBlock({2, 0, 0, 0, 1, 2, 3}, texts));
  EXPECT_FALSE(UnpackTextBlock({0xFF, 0xFF, 0xFF, 0xFF}, texts));
  // A count of zero is a valid block: it is accepted and yields no items, unlike the two above,
  // whose counts are 2 with three bytes following and -1.
  EXPECT_TRUE(UnpackTextBlock({0, 0, 0, 0}, texts));
  EXPECT_TRUE(texts.empty());
}

TEST_F(PlotClipboardTest, PastedRecordsCarryNoPointerOfTheWriter) {
  namespace o = graphic_object_offsets;
  namespace t = plot_text_offsets;
  // Filling the record with 0xEE puts a non-zero value in every slot that is not set below, so a
  // pointer carried over from the block would show up as non-null.
  std::vector<uint8_t> objects(4 + kGraphicObjectRecordSize, 0xEE);
  objects[0] = 1, objects[1] = objects[2] = objects[3] = 0;
  // These three slots must be zero for the block to be read at all: a non-zero group slot marks a
  // group, and a set picture slot promises bytes that are not there.
  for (size_t at : {o::GroupItems, o::Picture, o::PictureSize}) std::memset(&objects[4 + at], 0, 4);
  objects[4 + o::ObjectKind] = 1;
  // RichText's slot keeps the writer's 0xEEEEEEEE.
  std::vector<uint8_t> text(4 + kPlotTextRecordSize, 0);
  text[0] = 1;
  text[4 + t::Text] = 3;
  // A handle is valid only for the program that wrote it, so this non-zero value has to come out
  // as 0.
  std::memset(&text[4 + t::FontHandle], 0x77, 4);
  clip.SetBlock(kPlotObjectsFormat, objects);
  clip.SetBlock(kPlotTextFormat, text);
  // Both formats are on the clipboard together; pasting the object must leave the text block in
  // place for the paste that follows.
  PasteObject(clip, 400, 300, false);
  PasteText(clip);
  ASSERT_EQ(Plot().Objects.size(), 1u);
  ASSERT_EQ(Plot().TextItems.size(), 1u);
  EXPECT_EQ(Plot().Objects[0]->RichText, nullptr);
  EXPECT_EQ(Plot().Objects[0]->GroupItems, nullptr);
  EXPECT_TRUE(Plot().Objects[0]->Picture.empty());
  EXPECT_EQ(Plot().TextItems[0]->FontHandle, 0);
}

}  // namespace
}  // namespace voq
