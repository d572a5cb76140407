#include "diagram/diagram_clipboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diagram/diagram_items.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_output.h"
#include "diagram/diagram_state.h"
#include "output/canvas.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "plots/plot_clipboard.h"

namespace voq {
namespace {

std::string Str(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

class DiagramClipboardTest : public testing::Test {
 protected:
  void SetUp() override { ResetDiagramState(); }
  void TearDown() override { ResetDiagramState(); }

  static TDiagramItemRecord& AddItem(uint8_t kind, TSmallRect bounds, int32_t w = 0) {
    auto item = std::make_unique<TDiagramItemRecord>();
    item->Kind = kind;
    item->Bounds = bounds;
    item->WindowNumber = int16_t(w);
    item->Pending = 0;
    item->Text = kind == kDiagramTextItem ? "Pump" : "";
    item->VarIndex = kind == kDiagramTextItem ? 0 : 4;
    DiagramState.MainDiagram.ItemList.push_back(std::move(item));
    return *DiagramState.MainDiagram.ItemList.back();
  }
  static TGraphicObjectRecord& AddBox(TSmallRect r, int32_t w = 0) {
    TGraphicObjectRecord o;
    o.ObjectKind = 1;
    o.ObjectRect = r;
    o.OwnerNumber = int16_t(w);
    DiagramState.MainDiagram.ObjectList.push_back(o);
    return DiagramState.MainDiagram.ObjectList.back();
  }
  static std::string Name(int16_t index) { return index == 4 ? "fluid$_name_longer_than_thirty_chars" : ""; }
};

// A string input with a drop-down: copy and paste land it 10 pixels right
// and down, selected, with its entries, selected entry and width; a second
// paste lands 10 pixels further. The block is the 382-byte record with the
// variable's upper-case name at offset 331, then count, width and entries.
TEST_F(DiagramClipboardTest, DropDownInputPastesShiftedWithItsEntriesTwice) {
  TDiagramItemRecord& input = AddItem(kDiagramInputItem, {40, 60, 120, 80});
  input.Control = std::make_shared<TDiagramDropDown>();
  input.Control->Entries = {"Water//water", "R134a"};
  input.ControlWidth = 90;
  input.ChoiceIndex = 1;
  input.Selected = 1;
  MemoryPlotClipboard clipboard;
  ASSERT_TRUE(CopyDiagramSelectionToClip(clipboard, 0, false, false, nullptr, Name));
  EXPECT_EQ(input.Selected, 0);
  ASSERT_EQ(clipboard.Blocks.count(kDiagramItemsFormat), 1u);
  EXPECT_EQ(clipboard.Blocks.count(kPlotObjectsFormat), 0u);
  const std::vector<uint8_t>& block = clipboard.Blocks[kDiagramItemsFormat];
  EXPECT_EQ(Int32At(block, 0), 1);
  // VarName: a short string of at most 30 characters, upper case.
  const size_t name = 4 + diagram_item_offsets::VarName;
  ASSERT_EQ(block[name], 30);
  EXPECT_EQ(std::string(block.begin() + name + 1, block.begin() + name + 31), "FLUID$_NAME_LONGER_THAN_THIRTY");
  const size_t tail = 4 + kDiagramItemRecordSize;
  EXPECT_EQ(Int32At(block, tail), 2);       // entries
  EXPECT_EQ(Int32At(block, tail + 4), 90);  // width
  EXPECT_EQ(Int32At(block, tail + 8), 12);  // "Water//water"
  EXPECT_EQ(block[tail + 12], 12);
  EXPECT_EQ(block.size(), tail + 8 + (4 + 13) + (4 + 6));

  for (int16_t shift : {10, 20}) {
    ASSERT_TRUE(PasteDiagramData(clipboard, 0));
    const TDiagramItemRecord& pasted = *DiagramState.MainDiagram.ItemList.back();
    EXPECT_EQ(pasted.Bounds.Left, 40 + shift);
    EXPECT_EQ(pasted.Bounds.Top, 60 + shift);
    EXPECT_EQ(pasted.Selected, 1);
    ASSERT_NE(pasted.Control, nullptr);
    EXPECT_EQ(pasted.Control->Entries, (std::vector<std::string>{"Water//water", "R134a"}));
    EXPECT_EQ(pasted.ChoiceIndex, 1);
    EXPECT_EQ(pasted.ControlWidth, 90);
  }
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 3u);
  // Only the latest paste stays selected.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Selected, 0);
}

// A group of two boxes and an item goes through block 768 with its
// members (the nested count 4: two boxes, the separator, the item) and
// comes back as one selected group whose members moved with it.
TEST_F(DiagramClipboardTest, GroupOfTwoBoxesAndAnItemRoundTrips) {
  TGraphicObjectRecord& group = AddBox({10, 10, 200, 100});
  group.GroupItems = std::make_shared<TDiagramGroup>();
  TGraphicObjectRecord box;
  box.ObjectKind = 1;
  box.ObjectRect = {10, 10, 50, 40};
  group.GroupItems->Objects.push_back(box);
  box.ObjectKind = 2;
  box.ObjectRect = {60, 10, 200, 100};
  group.GroupItems->Objects.push_back(box);
  auto member = std::make_unique<TDiagramItemRecord>();
  member->Text = "inside";
  member->Bounds = {20, 50, 80, 70};
  group.GroupItems->Items.push_back(std::move(member));
  group.Selected = 1;
  MemoryPlotClipboard clipboard;
  ASSERT_TRUE(CopyDiagramSelectionToClip(clipboard, 0, true, false, nullptr, Name));
  EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty());  // cut
  const std::vector<uint8_t>& block = clipboard.Blocks[kPlotObjectsFormat];
  EXPECT_EQ(Int32At(block, 0), 1);
  EXPECT_EQ(Int32At(block, 4 + kGraphicObjectRecordSize), 4);
  EXPECT_EQ(block.size(), 4 + kGraphicObjectRecordSize + 4 + 3 * kGraphicObjectRecordSize + kDiagramItemRecordSize);

  ASSERT_TRUE(PasteDiagramData(clipboard, 2));
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  const TGraphicObjectRecord& pasted = DiagramState.MainDiagram.ObjectList[0];
  EXPECT_EQ(pasted.OwnerNumber, 2);
  EXPECT_EQ(pasted.Selected, 1);
  EXPECT_EQ(pasted.ObjectRect.Left, 20);
  ASSERT_NE(pasted.GroupItems, nullptr);
  ASSERT_EQ(pasted.GroupItems->Objects.size(), 2u);
  EXPECT_EQ(pasted.GroupItems->Objects[1].ObjectKind, 2);
  EXPECT_EQ(pasted.GroupItems->Objects[1].ObjectRect.Right, 210);
  ASSERT_EQ(pasted.GroupItems->Items.size(), 1u);
  EXPECT_EQ(pasted.GroupItems->Items[0]->Text, "inside");
  EXPECT_EQ(pasted.GroupItems->Items[0]->Bounds.Top, 60);
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
}

// Only the window's own selection is copied and cut; a picture object's
// stream travels behind its record and its int32 size.
TEST_F(DiagramClipboardTest, CutTakesOnlyThisWindowsSelectionAndPicturesTravel) {
  TGraphicObjectRecord& picture = AddBox({0, 0, 30, 30}, 1);
  picture.ObjectKind = kPictureObjectKind;
  picture.Picture = {1, 2, 3, 4, 5};
  picture.Selected = 1;
  AddBox({5, 5, 9, 9}, 0).Selected = 1;  // another window's selection
  AddItem(kDiagramTextItem, {0, 0, 10, 10}, 1);  // not selected
  MemoryPlotClipboard clipboard;
  int pictures = 0;
  TRect bounds;
  ASSERT_TRUE(CopyDiagramSelectionToClip(
      clipboard, 1, true, false,
      [&](TDiagramClipCopy&, const TRect& r) {
        ++pictures;
        bounds = r;
      },
      Name));
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(Str(bounds), "0,0,30,30");
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].OwnerNumber, 0);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  const std::vector<uint8_t>& block = clipboard.Blocks[kPlotObjectsFormat];
  // The picture follows its record; its length is the record's
  // PictureSize at offset 107, as in the Plot window's blocks.
  ASSERT_EQ(block.size(), 4 + kGraphicObjectRecordSize + 5);
  EXPECT_EQ(Int32At(block, 4 + 107), 5);
  EXPECT_EQ(block.back(), 5);
  EXPECT_EQ(clipboard.Blocks.count(kDiagramItemsFormat), 0u);
  // Nothing selected in window 1 now: no copy, the clipboard untouched.
  EXPECT_FALSE(CopyDiagramSelectionToClip(clipboard, 1, false, false, nullptr, Name));
  EXPECT_EQ(clipboard.Clears, 1);
}

// The Plot and Diagram windows share the objects format: a picture copied
// in a plot pastes into a diagram, and a diagram's objects without groups
// paste into a plot, pictures and all.
TEST_F(DiagramClipboardTest, ObjectsFormatIsSharedWithThePlotWindow) {
  TGraphicObjectRecord picture;
  picture.ObjectKind = kPictureObjectKind;
  picture.ObjectRect = {10, 20, 110, 70};
  picture.Picture = {7, 8, 9};
  TGraphicObjectRecord line;
  line.ObjectKind = 0;
  line.ObjectRect = {0, 0, 50, 50};
  const std::vector<uint8_t> fromPlot = PackObjectBlock({picture, line});
  size_t pos = 0;
  ASSERT_TRUE(ReadObjectStream(fromPlot.data(), fromPlot.size(), pos, 2));
  EXPECT_EQ(pos, fromPlot.size());
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].Picture, (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(Str(TRect{DiagramState.MainDiagram.ObjectList[0].ObjectRect.Left,
                      DiagramState.MainDiagram.ObjectList[0].ObjectRect.Top,
                      DiagramState.MainDiagram.ObjectList[0].ObjectRect.Right,
                      DiagramState.MainDiagram.ObjectList[0].ObjectRect.Bottom}),
            "20,30,120,80");
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].ObjectKind, 0);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].OwnerNumber, 2);

  MemoryPlotClipboard clipboard;
  for (auto& o : DiagramState.MainDiagram.ObjectList) o.Selected = 1;
  ASSERT_TRUE(CopyDiagramSelectionToClip(clipboard, 2, false, false, nullptr, Name));
  std::vector<TGraphicObjectRecord> inPlot;
  ASSERT_TRUE(UnpackObjectBlock(clipboard.Blocks[kPlotObjectsFormat], inPlot));
  ASSERT_EQ(inPlot.size(), 2u);
  EXPECT_EQ(inPlot[0].Picture, (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(inPlot[1].ObjectKind, 0);
}

// The Delete key cuts without the clipboard: the selection goes, and the
// clipboard keeps what it held.
TEST_F(DiagramClipboardTest, DeleteWithoutClipboardLeavesTheClipboardAlone) {
  AddItem(kDiagramTextItem, {0, 0, 10, 10}).Selected = 1;
  MemoryPlotClipboard clipboard;
  clipboard.SetBlock(kPlotTextFormat, {7, 7});
  int pictures = 0;
  ASSERT_TRUE(CopyDiagramSelectionToClip(
      clipboard, 0, true, true, [&](TDiagramClipCopy&, const TRect&) { ++pictures; }, Name));
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
  EXPECT_EQ(pictures, 0);
  EXPECT_EQ(clipboard.Clears, 0);
  EXPECT_EQ(clipboard.Blocks.size(), 1u);
}

// A damaged items block adds nothing, not even the objects of a sound
// objects block beside it.
TEST_F(DiagramClipboardTest, DamagedBlockPastesNothing) {
  AddBox({0, 0, 10, 10}).Selected = 1;
  AddItem(kDiagramTextItem, {0, 0, 10, 10}).Selected = 1;
  MemoryPlotClipboard clipboard;
  ASSERT_TRUE(CopyDiagramSelectionToClip(clipboard, 0, true, false, nullptr, Name));
  clipboard.Blocks[kDiagramItemsFormat].resize(100);
  EXPECT_FALSE(PasteDiagramData(clipboard, 0));
  EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty());
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
  MemoryPlotClipboard empty;
  EXPECT_FALSE(PasteDiagramData(empty, 0));
}

// A pasted picture: at (20, 20); larger than the client area it is divided
// by the larger ratio and rounded, unless Ctrl is held. Hand-computed:
// 800 x 300 into 400 x 200: ratios 2 and 1.5, so 400 x 150.
TEST_F(DiagramClipboardTest, PastedPictureFitsAtTwentyTwenty) {
  struct Case {
    int32_t w, h, cw, ch;
    bool ctrl;
    TRect expected;
  };
  const Case cases[] = {
      {800, 300, 400, 200, false, {20, 20, 420, 170}},
      {800, 300, 400, 200, true, {20, 20, 820, 320}},
      {100, 90, 400, 200, false, {20, 20, 120, 110}},
      {300, 601, 400, 200, false, {20, 20, 120, 220}},  // 601 / 200 = 3.005: 99.8 and 200
      {400, 200, 400, 200, false, {20, 20, 420, 220}},  // exactly the client size stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(Str(PastedPictureRect(c.w, c.h, c.cw, c.ch, c.ctrl)), Str(c.expected))
        << c.w << "x" << c.h << " " << c.ctrl;

  MemoryPlotClipboard clipboard;
  clipboard.SetPicture({9, 9}, 800, 300);
  AddBox({0, 0, 5, 5}).Selected = 1;
  ASSERT_TRUE(PasteDiagramPicture(clipboard, 0, 400, 200, false));
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].Selected, 0);
  const TGraphicObjectRecord& p = DiagramState.MainDiagram.ObjectList[1];
  EXPECT_EQ(p.ObjectKind, kPictureObjectKind);
  EXPECT_EQ(p.Selected, 1);
  EXPECT_EQ(p.ObjectRect.Right, 420);
  EXPECT_EQ(p.Picture, (std::vector<uint8_t>{9, 9}));
}

// The JPEG bitmap is 3 x (width + 50) by 3 x (height + 25).
TEST_F(DiagramClipboardTest, JpegBitmapSize) {
  int32_t w = 0;
  int32_t h = 0;
  DiagramJpegSize(TRect{25, 50, 325, 250}, w, h);
  EXPECT_EQ(w, 3 * 350);
  EXPECT_EQ(h, 3 * 225);
}

// Placement on a Letter page at 300 dpi (2550 x 3300 dots, margins 150):
// a 400 px wide diagram prints at 300 / 96 = 3.125 (1250 dots) centred at
// (2550 - 1250) / 2 = 650; a 1000 px wide one would be 3125 dots, wider than
// the 2250 between the margins, so the scale becomes 2.25 and it spans
// 2250 dots from 150. A diagram too tall for the page less 1.2 inches is
// fitted by its height.
TEST_F(DiagramClipboardTest, PrintPlacementFitsAndCentres) {
  struct Case {
    TRect extent;
    double scale;
    int32_t x0;
  };
  const Case cases[] = {
      {{0, 0, 400, 200}, 3.125, 650},
      {{0, 0, 1000, 200}, 2.25, 150},
      // Too tall: 3300 - 1.2 x 300 = 2940 dots for 1500 px, scale 1.96;
      // 400 px are then 784 dots, centred at (2550 - 784) / 2 = 883.
      {{0, 0, 400, 1500}, 1.96, 883},
  };
  for (const Case& c : cases) {
    const TDiagramPrintPlacement p = PlaceDiagramOnPage(c.extent, 0, 300, 2550, 3300, 150, 150, 0);
    EXPECT_NEAR(p.Scale, c.scale, 1e-12);
    EXPECT_EQ(p.X0, c.x0) << c.extent.Right;
    EXPECT_EQ(p.MapX(c.extent.Right), c.x0 + static_cast<int32_t>(c.extent.Right * c.scale));
  }
}

// Printing through a recording canvas: items and objects at their mapped
// places, the buttons silver rounded boxes with their captions, and the
// window's own positions untouched afterwards.
TEST_F(DiagramClipboardTest, PrintDrawsMappedContentAndSilverButtons) {
  AddItem(kDiagramTextItem, {1000, 40, 1040, 60});
  AddBox({0, 10, 100, 60});
  OutputState.PrintState.PageWidth = 2550;
  OutputState.PrintState.PageHeight = 3300;
  OutputState.PrintState.LinesPerPage = 66;
  OutputState.PrintState.CurrentLine = 0;
  OutputState.PrintLineHeight = 50;
  OutputState.PrinterDpiCopy = 300;
  OutputState.PrintLeftMargin = 150;
  OutputState.PrintRightMargin = 150;
  RecordingCanvas canvas;
  TDiagramPrintedButton button;
  button.Bounds = TRect{200, 100, 275, 125};
  button.Caption = "Calculate";
  PrintDiagramWindow(canvas, 0, {button});
  OutputState.Printing = false;
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Bounds.Left, 1000);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].ObjectRect.Right, 100);
  const TCanvasOperation* box = nullptr;
  const TCanvasOperation* caption = nullptr;
  const TCanvasOperation* item = nullptr;
  for (const TCanvasOperation& op : canvas.Operations) {
    if (op.Operation == TCanvasOperation::kRoundRect && op.Brush.Colour == kPrintedButtonFill) box = &op;
    if (op.Operation == TCanvasOperation::kTextOut && op.Text == "Calculate") caption = &op;
    if (op.Operation == TCanvasOperation::kTextOut && op.Text == "Pump") item = &op;
  }
  // Extent 0..1040 wide (the item's right edge): wider than 2250 / 3.125 =
  // 720, so the scale is 2250 / 1040, the diagram spans the margins.
  const double s = 2250.0 / 1040.0;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Brush.Style, TBrushStyle::Solid);
  EXPECT_EQ(box->X, 150 + static_cast<int32_t>(200 * s));
  EXPECT_EQ(box->X2 - box->X, static_cast<int32_t>(std::lround(75 * s)));
  EXPECT_EQ(box->Corner.X, static_cast<int32_t>(std::lround(5 * s)));
  ASSERT_NE(caption, nullptr);
  EXPECT_GT(caption->X, box->X);
  EXPECT_LT(caption->X, box->X2);
  ASSERT_NE(item, nullptr);
  EXPECT_GE(item->X, 150 + static_cast<int32_t>(1000 * s));
  EXPECT_LE(item->X, 2400);
  // One line before, then n + 3 lines: the printed height 60 x s div 50.
  EXPECT_EQ(OutputState.PrintState.CurrentLine, 1 + static_cast<int32_t>(std::lround(60 * s)) / 50 + 3);
  ResetOutputState();
}

}  // namespace
}  // namespace voq
