/*
 * Checks the byte layout of diagram item records, the creation and clearing of diagram contents,
 * and the reading of pasted object and item streams. Records are packed into raw buffers, read at
 * fixed offsets and unpacked again, so the layout is pinned from both sides. The paste tests
 * assemble a stream by hand with the small Put helpers, feed it to a reader and then look at the
 * lists of the shared main diagram. Those lists are counted from zero, so a test needs the diagram
 * to be empty when it starts.
 */
#include "diagram/diagram_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/message_ids.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_items.h"
#include "diagram/diagram_state.h"
#include "diagram/distributable_fit.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Appends the value low byte first. The cast to unsigned keeps the shifts well defined for
// negative values: 300 becomes 2C 01 00 00 and -1 becomes FF FF FF FF.
void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t((uint32_t(v) >> (8 * k)) & 0xFF));
}
// The bytes are joined as an int and narrowed to 16 bits, which brings the sign back: FF FF reads
// as -1, not 65535.
int32_t Int16At(const uint8_t* b) { return int16_t(b[0] | (b[1] << 8)); }
// Each byte is widened to unsigned before its shift, because a top byte of 80h or more would
// overflow a signed int when moved up by 24 bits.
int32_t Int32At(const uint8_t* b) {
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// Every field of the record at its offset, by distinct values.
TEST(DiagramItemRecord, FieldsSitAtTheirOffsets) {
  TDiagramItemRecord item;
  item.Kind = 2;
  // The two bytes differ, so a swapped byte order would read back as 0x0201 and fail.
  item.VarIndex = 0x0102;
  item.ChoiceIndex = 3;
  item.Control = std::make_shared<TDiagramDropDown>();
  item.Value = 1.5L;
  item.Bounds = {10, 20, 30, 40};
  item.SpareBounds = {11, 21, 31, 41};
  // A handle other than zero, so that the zero expected at offset 35 shows the packer dropping it
  // and not merely copying an unset field.
  item.FontHandle = 77;
  item.ColorIndex = 5;
  item.FontSize = 14;
  item.FontIndex = 2;
  item.FontStyle = 3;
  item.FormatDisplay = 1;
  item.Opaque = 0;
  item.Framed = 1;
  item.Movable = 0;
  item.ShowUnits = 0;
  item.ShowName = 0;
  item.Orientation = 2;
  item.LabelWidth = 55;
  item.UnitsWidth = 57;
  item.Angle = 45;
  item.WindowNumber = 3;
  item.AlignMark = 63;
  item.Pending = 1;
  item.Selected = 1;
  item.ChoicesFile = 69;
  // Deliberately not the length of the text below: the stored TextLength (4, at offset 73) and the
  // length byte of the string (3, at offset 75) are separate fields.
  item.TextLength = 4;
  item.Text = "x =";
  item.VarName = "X";
  item.TextColor = 0x0000FF;
  item.FillColor = 0x00FF00;
  item.ChoiceList = std::make_shared<TDiagramDropDown>();
  item.ControlWidth = 120;
  uint8_t b[kDiagramItemRecordSize];
  // The filler makes bytes the packer fails to write stand out. Without it, the zeros expected
  // below could come from a buffer that happened to be zero already.
  std::memset(b, 0xAA, sizeof b);
  PackDiagramItemRecord(item, b);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(Int16At(b + 1), 0x0102);
  EXPECT_EQ(Int16At(b + 3), 3);
  EXPECT_EQ(Int32At(b + 5), 1) << "a presence flag, never an address";
  // The floating-point value takes ten bytes, 9 to 18, so the first rectangle starts at the odd
  // offset 19 and the fields have to be read bytewise.
  EXPECT_EQ(UnpackExtended(b + 9), 1.5L);
  EXPECT_EQ(Int16At(b + 19), 10);
  EXPECT_EQ(Int16At(b + 25), 40);
  EXPECT_EQ(Int16At(b + 27), 11);
  EXPECT_EQ(Int16At(b + 33), 41);
  EXPECT_EQ(Int32At(b + 35), 0) << "font handles live only while drawing";
  EXPECT_EQ(Int16At(b + 39), 5);
  EXPECT_EQ(Int16At(b + 41), 14);
  EXPECT_EQ(Int16At(b + 43), 2);
  EXPECT_EQ(Int16At(b + 45), 3);
  EXPECT_EQ(Int16At(b + 47), 1);
  EXPECT_EQ(b[49], 0);
  EXPECT_EQ(b[50], 1);
  EXPECT_EQ(b[54], 2);
  EXPECT_EQ(Int16At(b + 55), 55);
  EXPECT_EQ(Int16At(b + 57), 57);
  EXPECT_EQ(Int16At(b + 59), 45);
  EXPECT_EQ(Int16At(b + 61), 3);
  EXPECT_EQ(Int16At(b + 63), 63);
  EXPECT_EQ(Int16At(b + 65), 0);
  EXPECT_EQ(b[67], 1);
  EXPECT_EQ(b[68], 1);
  EXPECT_EQ(Int16At(b + 69), 69);
  EXPECT_EQ(Int16At(b + 71), 0);
  EXPECT_EQ(Int16At(b + 73), 4);
  // Strings are a length byte followed by a field of fixed size. The text has 255 characters of
  // room from 76 on, which puts the length byte of the name at 76 + 255 = 331.
  EXPECT_EQ(b[75], 3);
  EXPECT_EQ(std::string(b + 76, b + 79), "x =");
  EXPECT_EQ(b[79], 0) << "the rest of the text field is zero";
  EXPECT_EQ(b[331], 1);
  EXPECT_EQ(b[332], 'X');
  EXPECT_EQ(Int32At(b + 366), 0x0000FF);
  EXPECT_EQ(Int32At(b + 370), 0x00FF00);
  EXPECT_EQ(Int32At(b + 374), 1);
  EXPECT_EQ(Int32At(b + 378), 120);

  TDiagramItemRecord back;
  TDiagramItemSlots slots;
  UnpackDiagramItemRecord(b, back, &slots);
  // Unpacking cannot rebuild the drop-downs from the record alone. It leaves both pointers null
  // and reports through the slots that their data was announced.
  EXPECT_TRUE(slots.ControlFollows);
  EXPECT_TRUE(slots.ChoiceListFollows);
  EXPECT_EQ(back.Control, nullptr);
  EXPECT_EQ(back.ChoiceList, nullptr);
  uint8_t again[kDiagramItemRecordSize];
  // The drop-downs have to be put back before packing again; with null pointers the presence flags
  // at 5 and 374 would be 0 and the comparison would fail.
  back.Control = item.Control;
  back.ChoiceList = item.ChoiceList;
  PackDiagramItemRecord(back, again);
  // The second buffer was never initialised, so a dependable match also needs the packer to fill
  // the whole record, gaps included.
  EXPECT_EQ(std::memcmp(b, again, sizeof b), 0);
}

// A record from a file or another process: its pointer slots and font
// handle hold addresses that mean nothing here.
TEST(DiagramItemRecord, ForeignPointersAreNeverKept) {
  uint8_t b[kDiagramItemRecordSize] = {};
  // These offsets are the slots of Control, FontHandle and ChoiceList. A nonzero value in a
  // pointer slot may only announce that data follows; it must not reach the item as a pointer.
  for (size_t at : {size_t(5), size_t(35), size_t(374)}) std::memset(b + at, 0xCD, 4);
  b[75] = 255;  // a full text field
  b[331] = 200;  // a name length beyond its 30-character field
  TDiagramItemRecord item;
  TDiagramItemSlots slots;
  UnpackDiagramItemRecord(b, item, &slots);
  EXPECT_EQ(item.Control, nullptr);
  EXPECT_EQ(item.ChoiceList, nullptr);
  EXPECT_EQ(item.FontHandle, 0);
  EXPECT_TRUE(slots.ControlFollows);
  EXPECT_EQ(item.Text.size(), 255u);
  // An excessive length is cut to the size of the field rather than refused, so the fields stored
  // behind the name are not read as part of it.
  EXPECT_EQ(item.VarName.size(), kDiagramVarNameLength);
}

TEST(DiagramItemRecord, DocumentHeadCarriesTheColoursInTheSpareBounds) {
  struct Case {
    int32_t fill;
    int32_t expectedFill;
  };
  // 0x8000FF has a negative low half (green 80h): still a colour. Only a
  // negative whole value is "no colour", shown white.
  const Case cases[] = {{0x00FFFF, 0x00FFFF}, {0x0080FF, 0x0080FF}, {0x123456, 0x123456}, {-1, 0xFFFFFF}};
  // The low 16 bits of 0x0080FF are 0x80FF, negative as a signed half, so a sign test on that half
  // alone would wrongly turn this colour white.
  for (const Case& c : cases) {
    TDiagramItemRecord item;
    item.Bounds = {5, 6, 7, 8};
    item.FillColor = c.fill;
    item.TextColor = 0x0A0B0C;
    item.Control = std::make_shared<TDiagramDropDown>();
    uint8_t head[kDiagramEntryHeadSize];
    PackDiagramItemHead(item, head);
    // Offsets 27 to 34 hold SpareBounds in the full record; in the head they carry the fill colour
    // and then the text colour. The -1 is written unchanged and becomes white on reading.
    EXPECT_EQ(Int32At(head + 27), c.fill);
    EXPECT_EQ(Int32At(head + 31), 0x0A0B0C);
    TDiagramItemRecord back;
    EXPECT_TRUE(UnpackDiagramItemHead(head, back));
    EXPECT_EQ(back.FillColor, c.expectedFill) << std::hex << c.fill;
    EXPECT_EQ(back.TextColor, 0x0A0B0C);
    // The head has no room left for the spare rectangle, so the reader fills it from Bounds.
    EXPECT_EQ(back.SpareBounds, item.Bounds);
    EXPECT_EQ(back.Control, nullptr);
  }
}

// The look comes from the last item of the same kind, or from the last item of another kind when
// there is none. The position is taken from the last item in the window, whatever its kind.
TEST(DiagramModel, NewItemsTakeDefaultsThenCopyTheLastOfTheirKind) {
  TDiagramItemRecord* first = NewDiagramText("Pressure", kDiagramTextItem, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Bounds, (TSmallRect{25, 50, 9999, 9999}));
  EXPECT_EQ(first->SpareBounds, first->Bounds);
  EXPECT_EQ(first->FontSize, 12);
  EXPECT_EQ(first->TextColor, 0);
  EXPECT_EQ(first->FillColor, 0xFFFFFF);
  EXPECT_EQ(first->Opaque, 1);
  EXPECT_EQ(first->ShowName, 1);
  EXPECT_EQ(first->ShowUnits, 1);
  EXPECT_EQ(first->Pending, 1);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  first->Pending = 0;
  first->FontSize = 20;
  first->TextColor = 0x0000FF;
  first->Bounds.Right = 90;  // drawn once

  TDiagramItemRecord* input = NewDiagramText("", kDiagramInputItem, 0);
  // No input yet: the last item's look, 2 x its font below it.
  EXPECT_EQ(input->Bounds, (TSmallRect{25, 90, 9999, 9999}));
  EXPECT_EQ(input->FontSize, 20);
  // The input now differs from the first text item in font, fill and left edge, so the checks on
  // the next item can tell which of the two each property was taken from.
  input->FontSize = 10;
  input->FillColor = 0x00FFFF;
  input->Bounds.Left = 40;
  input->Pending = 0;

  TDiagramItemRecord* text = NewDiagramText("Notes", kDiagramTextItem, 0);
  // The last text item's look, under the last item of the list.
  EXPECT_EQ(text->FontSize, 20);
  EXPECT_EQ(text->TextColor, 0x0000FF);
  EXPECT_EQ(text->FillColor, 0xFFFFFF);
  // Left 40 and top 90 come from the input above. The gap is twice the new item's own copied font,
  // 2 x 20 = 40, not twice the input's font of 10, which would give 110.
  EXPECT_EQ(text->Bounds, (TSmallRect{40, 90 + 40, 9999, 9999}));
  EXPECT_EQ(text->Text, "Notes");
  text->Pending = 0;

  // Another window with nothing of its own: (25, 50).
  TDiagramItemRecord* child = NewDiagramText("Detail", kDiagramOutputItem, 2);
  EXPECT_EQ(child->WindowNumber, 2);
  EXPECT_EQ(child->Bounds.Left, 25);
  EXPECT_EQ(child->Bounds.Top, 50);
  EXPECT_EQ(child->VarIndex, 0);
  // Items of different windows share one list and are told apart by WindowNumber alone.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList.size(), 4u);
}

TEST(DiagramModel, ClearingAsksFirstAndKeepsTheButtons) {
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  NewDiagramText("main", kDiagramTextItem, 0);
  NewDiagramText("child", kDiagramTextItem, 1);
  TGraphicObjectRecord box;
  box.ObjectKind = 1;
  box.OwnerNumber = 1;
  DiagramState.MainDiagram.ObjectList.push_back(box);
  // The list holds its own copy of the box, so changing the owner here leaves the first entry with
  // window 1 and gives the second to window 0.
  box.OwnerNumber = 0;
  DiagramState.MainDiagram.ObjectList.push_back(box);
  DiagramState.MainDiagram.ButtonList.push_back(TPlotButtonRecord{});
  DiagramState.MainDiagram.HotAreaList.push_back(THotAreaRecord{});

  // With No as the answer the call returns false and both items remain.
  platform.alertAnswers = {kResultNo};
  EXPECT_FALSE(ClearDiagramWindow(0));
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningYesNo);
  EXPECT_NE(platform.alerts[0].text.find("Delete the entire contents of this window?"), std::string::npos);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList.size(), 2u);

  // A child window frees its own content only.
  platform.alertAnswers = {kResultYes};
  EXPECT_TRUE(ClearDiagramWindow(1));
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "main");
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].OwnerNumber, 0);

  // Cleared here so that the flag found set at the end must come from the second clearing.
  DiagramState.DiagramRedrawPending = false;
  platform.alertAnswers = {kResultYes};
  EXPECT_TRUE(ClearDiagramWindow(0));
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
  EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty());
  EXPECT_TRUE(DiagramState.MainDiagram.HotAreaList.empty());
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList.size(), 1u);
  EXPECT_TRUE(DiagramState.DiagramRedrawPending);
}

TEST(DiagramModel, WindowsAreCreatedWithTheirOwnNumbering) {
  const TDiagramWindowModel main = DiagramFormCreate(false);
  EXPECT_EQ(main.WindowNumber, 0);
  EXPECT_EQ(main.Tag, 7);
  EXPECT_EQ(main.HelpContext, 9);
  EXPECT_EQ(main.ClientWidth, 400);
  EXPECT_EQ(main.ClientHeight, 200);
  EXPECT_EQ(main.ToolBarLeft, 325);
  EXPECT_EQ(main.ToolBarTop, 15);
  EXPECT_FALSE(main.GoToButtonVisible);
  const TDiagramWindowModel child = DiagramFormCreate(true);
  // A child window is not numbered by its creation: it starts at -1, while the main window is 0 at
  // once.
  EXPECT_EQ(child.WindowNumber, -1);
  EXPECT_EQ(child.Caption, "Input Parameters");
  EXPECT_TRUE(child.GoToButtonVisible);
  EXPECT_FALSE(child.HelpButtonVisible);
}

// --- Pasted streams --------------------------------------------------------------

void PutObject(std::vector<uint8_t>& out, const TGraphicObjectRecord& object) {
  // Writes the fixed-size record alone. Whatever belongs behind it, such as picture bytes or the
  // members of a group, is for the caller to append next.
  uint8_t b[kGraphicObjectRecordSize];
  PackGraphicObjectRecord(object, b);
  out.insert(out.end(), b, b + kGraphicObjectRecordSize);
}

// An item that has a Control must be followed by PutEntries, since its nonzero slot tells the
// reader to expect a drop-down there.
void PutItem(std::vector<uint8_t>& out, const TDiagramItemRecord& item, uint32_t pointerNoise) {
  uint8_t b[kDiagramItemRecordSize];
  PackDiagramItemRecord(item, b);
  // Slots of another process: addresses, not flags.
  if (item.Control != nullptr) std::memcpy(b + 5, &pointerNoise, 4);
  // The font slot can be overwritten unconditionally because no data hangs on it. The Control slot
  // above may not: a nonzero value would announce entries that an item without a drop-down does
  // not have.
  std::memcpy(b + 35, &pointerNoise, 4);
  out.insert(out.end(), b, b + kDiagramItemRecordSize);
}

// Layout: entry count, width, then for each entry its length twice, as 32 bits and as one byte,
// and its characters. "Low//1" gives 06 00 00 00, 06 and six characters.
void PutEntries(std::vector<uint8_t>& out, const std::vector<std::string>& entries, int32_t width) {
  Put32(out, int32_t(entries.size()));
  Put32(out, width);
  for (const std::string& e : entries) {
    Put32(out, int32_t(e.size()));
    out.push_back(uint8_t(e.size()));
    out.insert(out.end(), e.begin(), e.end());
  }
}

// A group (a line and a picture, the separator, one drop-down item), a box
// and a loose item: objects, separator, items, as the clipboard holds them.
std::vector<uint8_t> GroupStream() {
  std::vector<uint8_t> s;
  // The count covers the records of this level, separator included. The members of the group are
  // not part of it; they have a count of their own.
  Put32(s, 4);  // group, box, separator, item
  TGraphicObjectRecord group;
  group.ObjectKind = 1;
  group.ObjectRect = {0, 0, 100, 100};
  // An empty group is enough to mark the record as a group, as the members are written by hand
  // below.
  group.GroupItems = std::make_shared<TDiagramGroup>();
  PutObject(s, group);
  Put32(s, 4);  // the members: line, picture, separator, item
  TGraphicObjectRecord line;
  line.ObjectRect = {1, 2, 3, 4};
  PutObject(s, line);
  TGraphicObjectRecord picture;
  picture.ObjectKind = 3;
  picture.ObjectRect = {5, 5, 50, 50};
  picture.Picture = {0x89, 'P', 'N', 'G'};
  PutObject(s, picture);
  // The picture's bytes follow; their length is the record's PictureSize.
  s.insert(s.end(), {0x89, 'P', 'N', 'G'});
  // Records before the separator are graphic objects and those after it are diagram items, which
  // have another size. The same record ends the object part at both levels.
  TGraphicObjectRecord separator;
  separator.ObjectKind = 4;
  PutObject(s, separator);
  TDiagramItemRecord member;
  member.Kind = 1;
  member.Text = "1";
  // Differs from the window 3 used for pasting, so the test can see that members keep their
  // number.
  member.WindowNumber = 5;
  member.Bounds = {20, 30, 60, 45};
  member.Control = std::make_shared<TDiagramDropDown>();
  PutItem(s, member, 0xDEADBEEF);
  PutEntries(s, {"Low//1", "High//2"}, 80);
  TGraphicObjectRecord box;
  box.ObjectKind = 1;
  box.ObjectRect = {200, 10, 260, 40};
  PutObject(s, box);
  PutObject(s, separator);
  TDiagramItemRecord loose;
  loose.Text = "note";
  loose.Bounds = {100, 100, 140, 115};
  PutItem(s, loose, 0xFEEDF00D);
  return s;
}

TEST(DiagramPaste, ObjectsGroupsAndItemsLandShiftedAndSelected) {
  const std::vector<uint8_t> s = GroupStream();
  size_t pos = 0;
  ASSERT_TRUE(ReadObjectStream(s.data(), s.size(), pos, 3));
  // The position ends exactly behind the stream, so the nested members, picture bytes and entries
  // were all consumed at their right lengths.
  EXPECT_EQ(pos, s.size());
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  const TGraphicObjectRecord& group = DiagramState.MainDiagram.ObjectList[0];
  // Pasting moves both corners by 10 to the right and 10 down, so the size stays the same. Members
  // move by the same 10 in diagram coordinates, as the line going from 1, 2 to 11, 12 shows.
  EXPECT_EQ(group.ObjectRect, (TSmallRect{10, 10, 110, 110}));
  EXPECT_EQ(group.Selected, 1);
  EXPECT_EQ(group.OwnerNumber, 3);
  ASSERT_NE(group.GroupItems, nullptr);
  ASSERT_EQ(group.GroupItems->Objects.size(), 2u);
  EXPECT_EQ(group.GroupItems->Objects[0].ObjectRect, (TSmallRect{11, 12, 13, 14}));
  EXPECT_EQ(group.GroupItems->Objects[0].Selected, 0) << "members are not selected";
  EXPECT_EQ(group.GroupItems->Objects[1].Picture, (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
  EXPECT_EQ(group.GroupItems->Separator.ObjectKind, 4);
  ASSERT_EQ(group.GroupItems->Items.size(), 1u);
  const TDiagramItemRecord& member = *group.GroupItems->Items[0];
  EXPECT_EQ(member.WindowNumber, 5) << "group members keep the window they were copied with";
  EXPECT_EQ(member.Bounds, (TSmallRect{30, 40, 70, 55}));
  EXPECT_EQ(member.FontHandle, 0);
  ASSERT_NE(member.Control, nullptr);
  EXPECT_EQ(member.Control->Entries, (std::vector<std::string>{"Low//1", "High//2"}));
  EXPECT_EQ(member.Control->Width, 80);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].ObjectRect, (TSmallRect{210, 20, 270, 50}));
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  const TDiagramItemRecord& loose = *DiagramState.MainDiagram.ItemList[0];
  EXPECT_EQ(loose.Text, "note");
  EXPECT_EQ(loose.WindowNumber, 3);
  EXPECT_EQ(loose.Selected, 1);
  EXPECT_EQ(loose.Control, nullptr);
  EXPECT_EQ(loose.FontHandle, 0);
  EXPECT_EQ(DiagramItemVariables().size(), 1u) << "the group's input counts";

  // The references group and member point into this list and must not be used after it has been
  // emptied.
  DisposeObjects(DiagramState.MainDiagram.ObjectList);
  EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty());
}

TEST(DiagramPaste, DamagedStreamsAddNothing) {
  const std::vector<uint8_t> whole = GroupStream();
  // Every cut short of the end fails cleanly.
  for (size_t cut = 0; cut < whole.size(); cut += 7) {
    // A failed read must leave the position where it was and add nothing, even when the cut falls
    // after complete objects. Items are therefore not to be kept piecemeal.
    size_t pos = 0;
    EXPECT_FALSE(ReadObjectStream(whole.data(), cut, pos, 0)) << cut;
    EXPECT_EQ(pos, 0u);
    EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty()) << cut;
    EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty()) << cut;
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> longEntry;
  Put32(longEntry, 1);
  TDiagramItemRecord item;
  item.Control = std::make_shared<TDiagramDropDown>();
  PutItem(longEntry, item, 1);
  Put32(longEntry, 1);
  Put32(longEntry, 50);
  Put32(longEntry, 300);  // longer than a short string holds
  // Supplies the length byte and the 300 characters in full, so the entry is refused for its
  // length and not because the bytes run out.
  longEntry.resize(longEntry.size() + 301, 'a');
  std::vector<uint8_t> negative;
  Put32(negative, -1);
  std::vector<uint8_t> huge;
  Put32(huge, 1000000);
  const Case cases[] = {{"entry above 255", longEntry}, {"negative count", negative}, {"huge count", huge}};
  for (const Case& c : cases) {
    size_t pos = 0;
    EXPECT_FALSE(ReadItemStream(c.bytes.data(), c.bytes.size(), pos, 0)) << c.what;
    EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty()) << c.what;
  }
  // Groups nested far deeper than a diagram holds.
  std::vector<uint8_t> deep;
  TGraphicObjectRecord group;
  group.GroupItems = std::make_shared<TDiagramGroup>();
  // Each round adds a count of 1 and a group record, so the count of the next level sits where the
  // members of the previous group begin.
  for (int k = 0; k < 200; ++k) {
    Put32(deep, 1);
    PutObject(deep, group);
  }
  size_t pos = 0;
  EXPECT_FALSE(ReadObjectStream(deep.data(), deep.size(), pos, 0));
}

TEST(DiagramPaste, ItemsFormatPutsItemsInThePastingWindow) {
  std::vector<uint8_t> s;
  // This format holds items alone: the count is followed directly by item records, with no objects
  // and no separator.
  Put32(s, 2);
  TDiagramItemRecord a;
  a.Kind = 2;
  a.VarIndex = 4;
  a.Bounds = {0, 0, 10, 10};
  a.WindowNumber = 9;
  PutItem(s, a, 0x12345678);
  TDiagramItemRecord b;
  b.Kind = 1;
  // Points at the second entry, "B//x = 1". The choice has to survive the paste along with the
  // entries, or the item would show another selection.
  b.ChoiceIndex = 1;
  b.Control = std::make_shared<TDiagramDropDown>();
  PutItem(s, b, 0x12345678);
  PutEntries(s, {"A", "B//x = 1"}, 64);
  size_t pos = 0;
  ASSERT_TRUE(ReadItemStream(s.data(), s.size(), pos, 2));
  EXPECT_EQ(pos, s.size());
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Bounds, (TSmallRect{10, 10, 20, 20}));
  // The 9 stored in the record gives way to the window pasted into, as for the loose item of an
  // object stream.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->WindowNumber, 2);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Selected, 1);
  ASSERT_NE(DiagramState.MainDiagram.ItemList[1]->Control, nullptr);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Control->Entries[1], "B//x = 1");
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->ChoiceIndex, 1);
}

}  // namespace
}  // namespace voq
