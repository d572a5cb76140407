/*
 * Checks the byte form of a document's diagram by filling the global DiagramState, writing it,
 * resetting it and reading the bytes back. Two sections carry the diagram, one for entries (items,
 * buttons, hot areas) and one for graphic objects, and a reader moves a shared position forward
 * through its bytes. Small helpers build entries by hand or look up words at fixed offsets, so the
 * layout is tested apart from the round trip. A second write compared with the first catches
 * fields that no single expectation names. The DiagramDocumentTest cases send the same state
 * through a whole document image, where variables, error messages and pictures come into play.
 * Because the state is global, a reset has to stand between writing and reading, or old contents
 * would pass for read ones.
 */
#include "documents/diagram_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/hot_areas.h"
#include "documents/document_image.h"
#include "documents/document_version.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "session/engine.h"
#include "tables/table_fixture.h"

namespace voq {
namespace diagram_section_test {

// Stores the low byte first, negative values as two's complement: 508 (01FCh) becomes FC 01, and
// -5 becomes FB FF. Bits above the lower 16 are dropped without notice.
void Put16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}
// The value is made unsigned before the shift, so a negative number gives its plain bit pattern,
// lowest byte first.
void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t((uint32_t(v) >> (8 * k)) & 0xFF));
}
// The cast to int16_t brings the sign back: the bytes 9C FF join to FF9Ch and give -100. There is
// no range check, so the caller must know that at + 1 is inside the vector.
int32_t Int16At(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); }
// The bytes are widened to unsigned before shifting, since a top byte of 80h or more moved up by
// 24 would not fit a signed int.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

// A kept entry as a document holds it: the head with kind, word 1, word 3
// and word 61, then the text (and for a hot-area picture its block).
TDiagramKeptEntry Kept(uint8_t kind, int32_t word1, int32_t window, const std::string& text,
                       const std::vector<uint8_t>& after = {}) {
  // The head starts as zeros, so a word not set below reads as 0. HotArea relies on this and
  // patches word 3 afterwards for the one entry that needs another value.
  TDiagramKeptEntry e(kDiagramEntryHeadSize, 0);
  e[0] = kind;
  e[1] = uint8_t(word1);
  // The window goes in as two bytes because it can be negative: -1 is stored as FF FF and -3 as FD
  // FF. Word 1 gets its low byte alone, so it holds 0 to 255 here.
  e[61] = uint8_t(window);
  e[62] = uint8_t(window >> 8);
  e[19] = 40;
  // The text length stands twice, in word 73 of the head and in the byte just before the text, and
  // both must agree. One byte is written in each place, which limits the text to 255 characters.
  // The bytes in "after" are counted in neither.
  e[73] = uint8_t(text.size());
  e.push_back(uint8_t(text.size()));
  e.insert(e.end(), text.begin(), text.end());
  e.insert(e.end(), after.begin(), after.end());
  return e;
}

// Builds the block that follows the text of a hot-area picture: 4 + 2 + 2 + 2 + 2 + 4 = 16 bytes
// of head, then the bits, whose number is the last head field. Three bytes of bits give a block of
// 19 bytes.
std::vector<uint8_t> PictureBlock(const std::vector<uint8_t>& bits) {
  std::vector<uint8_t> b;
  Put32(b, 16);
  Put16(b, 8);
  Put16(b, 508);
  Put16(b, 254);
  Put16(b, 0);
  Put32(b, int32_t(bits.size()));
  b.insert(b.end(), bits.begin(), bits.end());
  return b;
}

// The hot area n's entries: the area, its navigation buttons, its picture
// when it has one, and its Calculate button.
std::vector<TDiagramKeptEntry> HotArea(int32_t n, bool picture) {
  // Gives four entries with a picture and three without. The window word tells them apart: -1 for
  // the area, -3 for navigation, -2 for the picture, and the area's own number for Calculate. That
  // number has to be the area's place in the list counted from 1, or the entries written later
  // will differ from these.
  std::vector<TDiagramKeptEntry> out;
  out.push_back(Kept(0, 0, -1, "Area " + std::to_string(n)));
  out.back()[3] = 0xFF;  // word 3 of a hot-area entry is -1
  out.back()[4] = 0xFF;
  out.push_back(Kept(0, 0, -3, std::string("Down") + char(1) + "Up"));
  if (picture) out.push_back(Kept(0, 0, -2, "DOC_" + std::to_string(n) + ".WMF", PictureBlock({1, 2, 3})));
  out.push_back(Kept(3, 0, n, "Calculate"));
  return out;
}

// The hot areas of the diagram from their entries, as the reader builds
// them, and back to the entries the writer stores.
void AddHotArea(const std::vector<TDiagramKeptEntry>& entries) {
  // The first entry makes the record and the others are handed to it one by one, so the list must
  // not be empty and the area entry must lead. A failed ASSERT leaves this helper alone: the
  // caller runs on without the hot area, and its later size checks show the loss.
  THotAreaRecord area;
  ASSERT_TRUE(UnpackHotAreaEntry(entries.front(), area));
  for (size_t k = 1; k < entries.size(); ++k) ASSERT_TRUE(TakeChildWindowEntry(area, entries[k]));
  DiagramState.MainDiagram.HotAreaList.push_back(std::move(area));
}

// Numbers the areas from 1, because window 0 is the main diagram: the first element of the list is
// written as window 1.
std::vector<TDiagramKeptEntry> StoredHotAreaEntries() {
  std::vector<TDiagramKeptEntry> out;
  for (size_t i = 0; i < DiagramState.MainDiagram.HotAreaList.size(); ++i)
    for (auto& e : HotAreaEntries(DiagramState.MainDiagram.HotAreaList[i], int32_t(i + 1))) out.push_back(std::move(e));
  return out;
}

// The two sections are kept apart because they have separate readers, and a test can then say
// which of the two changed.
struct TSections {
  std::vector<uint8_t> entries;
  std::vector<uint8_t> objects;
};

TSections WriteBoth() {
  TSections s;
  WriteDiagramEntrySection(s.entries);
  WriteDiagramObjectSection(s.objects);
  return s;
}

// Success also means that the reader stopped exactly at the end. A reader that took too few bytes
// would leave the next section of a document starting in the wrong place. The objects are not
// tried when the entries fail.
bool ReadBoth(const TSections& s) {
  size_t pos = 0;
  if (!ReadDiagramEntrySection(s.entries.data(), s.entries.size(), pos) || pos != s.entries.size()) return false;
  pos = 0;
  return ReadDiagramObjectSection(s.objects.data(), s.objects.size(), pos) && pos == s.objects.size();
}

// Items of every kind, a drop-down, a group with an item, a picture object,
// a formatted-text object, a hot area with a picture and one without, a
// plot, a link and a print button.
void BuildFullDiagram() {
  // NewDiagramText puts the item into the main diagram's list and returns it for further filling.
  // Its last argument is the window, so the third item below belongs to window 1 and is read back
  // as such.
  TDiagramItemRecord* text = NewDiagramText("Inlet \\u2\\", kDiagramTextItem, 0);
  text->Pending = 0;
  text->FillColor = 0x0080FF;
  text->TextColor = 0x102030;
  text->Framed = 1;
  TDiagramItemRecord* input = NewDiagramText("", kDiagramInputItem, 0);
  input->VarIndex = 1;
  input->Pending = 0;
  input->ChoiceIndex = 2;
  input->Control = std::make_shared<TDiagramDropDown>();
  input->Control->Entries = {"Low//T = 1", "Mid//T = 2.5", "High"};
  TDiagramItemRecord* output = NewDiagramText("", kDiagramOutputItem, 1);
  output->VarIndex = 2;
  output->Pending = 0;

  TGraphicObjectRecord box;
  box.ObjectKind = 1;
  box.ObjectRect = {10, 10, 90, 60};
  box.FillStyle = 1;
  box.FillColor = 0x00FFFF;
  TGraphicObjectRecord group;
  group.ObjectKind = 0;
  group.ObjectRect = {0, 0, 100, 100};
  // Group members hang on a shared pointer, so the copy of the group made for ObjectList below
  // refers to the same members. The objects and items pushed here are therefore seen through that
  // copy too.
  group.GroupItems = std::make_shared<TDiagramGroup>();
  TGraphicObjectRecord line;
  line.ObjectRect = {1, 2, 30, 40};
  group.GroupItems->Objects.push_back(line);
  auto member = std::make_unique<TDiagramItemRecord>();
  member->Kind = kDiagramOutputItem;
  member->VarIndex = 1;
  member->Text = "member";
  group.GroupItems->Items.push_back(std::move(member));
  TGraphicObjectRecord picture;
  picture.ObjectKind = 3;
  picture.ObjectRect = {100, 0, 150, 40};
  picture.Picture = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  TGraphicObjectRecord rich;
  rich.ObjectKind = 5;
  rich.ObjectRect = {0, 120, 200, 180};
  rich.RichText = std::make_shared<TDiagramRichText>();
  rich.RichText->Stream = {'{', '\\', 'r', 't', 'f', '1', '}'};
  DiagramState.MainDiagram.ObjectList = {box, group, picture, rich};

  // The two hot areas give windows 1 and 2 something to stand for. The link, print and Help
  // buttons below name these windows; a button naming a window without a hot area would come back
  // changed or not at all.
  AddHotArea(HotArea(1, true));
  AddHotArea(HotArea(2, false));
  TPlotButtonRecord plot;
  plot.Tag = 1;
  plot.Caption = "Plot 1";
  plot.HasGlyph = true;
  plot.Bounds = {40, 200, 90, kButtonHeight};
  TPlotButtonRecord link = MakeLinkButton(1, 2, "Go", "x.voq");
  link.ImageIndex = 5;
  link.HasGlyph = true;
  TPlotButtonRecord print;
  print.ButtonKind = kPrintButton;
  print.WindowNumber = 2;
  print.Tag = 2;
  print.Caption = "Print";
  DiagramState.MainDiagram.ButtonList = {plot, link, print};
  DiagramState.MainDiagram.CalcButton.Visible = true;
  DiagramState.MainDiagram.CalcButton.Action = 1;
  DiagramState.MainDiagram.CalcButton.CalcTableIndex = 2;
  DiagramState.MainDiagram.CalcButton.CalcSkipConfirmations = true;
  // An empty caption must come back empty and not be replaced by a standard one, so Calculate and
  // Load are both given one.
  DiagramState.MainDiagram.CalcButton.Caption = "";
  DiagramState.MainDiagram.SaveButton.Visible = true;
  DiagramState.MainDiagram.LoadButton.Caption = "";
  THelpButtonRecord help;
  help.WindowNumber = 1;
  help.HelpFileName = "ref1";
  help.Visible = true;
  DiagramState.MainDiagram.HelpButtons.push_back(help);
  // The record was copied into the list, so it can be reused for the second button, which also
  // takes over Visible from the first. With the main window's own Help button the list then holds
  // three.
  help.WindowNumber = 2;
  help.HelpFileName = "";
  help.Caption = "Notes";
  DiagramState.MainDiagram.HelpButtons.push_back(help);
}

// A section opens with a 4-byte picture marker and a 2-byte entry count, which puts the first
// entry at offset 6 when there is no picture.
TEST(DiagramSectionModel, NoBackgroundPictureWritesTheMarkerAlone) {
  std::vector<uint8_t> out;
  WriteDiagramEntrySection(out);
  EXPECT_EQ(Int32At(out, 0), 0);
  EXPECT_EQ(Int16At(out, 4), 4) << "the reset diagram's four buttons follow at once";
  // A picture still waiting for its first drawing is not stored either.
  DiagramState.MainDiagram.BackgroundPicture = std::make_unique<TDiagramPicture>();
  DiagramState.MainDiagram.BackgroundPicture->Bits = {1, 2, 3};
  // While this flag is set the writer treats the picture as absent, so the two outputs must match
  // to the byte.
  DiagramState.DiagramRedrawPending = true;
  std::vector<uint8_t> pending;
  WriteDiagramEntrySection(pending);
  EXPECT_EQ(pending, out);
  DiagramState.DiagramRedrawPending = false;
  std::vector<uint8_t> drawn;
  WriteDiagramEntrySection(drawn);
  EXPECT_EQ(Int32At(drawn, 0), 16);
  // The 4-byte marker gives way to a 16-byte head, which adds 12, and the three bytes of bits add
  // 3.
  EXPECT_EQ(drawn.size(), out.size() + 12 + 3);
}

TEST(DiagramSectionModel, ADropDownAddsItsChoicesAsEntries) {
  std::vector<uint8_t> before;
  WriteDiagramEntrySection(before);
  TDiagramItemRecord* input = NewDiagramText("ignored", kDiagramInputItem, 0);
  input->VarIndex = 3;
  input->ChoiceIndex = 1;
  input->Control = std::make_shared<TDiagramDropDown>();
  input->Control->Entries = {"a//1", "b//2", "c"};
  std::vector<uint8_t> out;
  WriteDiagramEntrySection(out);
  // The input item itself and its three choices make four more entries.
  EXPECT_EQ(Int16At(out, 4), Int16At(before, 4) + 4);
  // The item follows Calculate, Save and Load.
  size_t at = 6;
  // An entry is its head, one length byte and the text, so it is stepped over by the head size
  // plus word 73 plus 1. With a word 73 of 4 that is the head size and 5 more.
  for (int k = 0; k < 3; ++k) at += kDiagramEntryHeadSize + size_t(Int16At(out, at + 73)) + 1;
  EXPECT_EQ(out[at], 1);
  EXPECT_NE(Int32At(out, at + 5), 0) << "the drop-down flag";
  EXPECT_EQ(Int16At(out, at + 3), 1);
  EXPECT_EQ(Int16At(out, at + 65), 3);
  // The text given at creation, "ignored", is not what is stored for this input: the entry holds
  // the single character 1.
  EXPECT_EQ(Int16At(out, at + 73), 1);
  EXPECT_EQ(out[at + 75], 1);
  EXPECT_EQ(out[at + 76], '1');
  // The head, the length byte and that one character bring the offset to the first choice.
  at += kDiagramEntryHeadSize + 2;
  // The first choice: left -100, word 27 -100, hidden, word 73 = L + 1.
  EXPECT_EQ(out[at], 0);
  EXPECT_EQ(Int16At(out, at + 19), -100);
  EXPECT_EQ(Int16At(out, at + 21), 0);
  EXPECT_EQ(Int16At(out, at + 27), -100);
  EXPECT_EQ(out[at + 67], 1);
  // "a//1" has 4 characters, but the word says 5 because a zero byte follows the text. The text
  // fills offsets 76 to 79 and the zero byte is at 80.
  EXPECT_EQ(Int16At(out, at + 73), 4 + 1);
  EXPECT_EQ(std::string(out.begin() + std::ptrdiff_t(at) + 76, out.begin() + std::ptrdiff_t(at) + 80), "a//1");
  EXPECT_EQ(out[at + 80], 0) << "one byte more";

  ResetDiagramState();
  size_t pos = 0;
  ASSERT_TRUE(ReadDiagramEntrySection(out.data(), out.size(), pos));
  // The choices come back as entries of the control and not as items of their own, so four written
  // entries make one item.
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  ASSERT_NE(DiagramState.MainDiagram.ItemList[0]->Control, nullptr);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Control->Entries, (std::vector<std::string>{"a//1", "b//2", "c"}));
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->ChoiceIndex, 1);
}

// Hot areas read back with their parent windows; a parent that names no
// window of the file, and every parent of a file before 5.032, is the main
// diagram (such a hot area could never be opened otherwise).
TEST(DiagramSectionModel, HotAreaParentsAreReadWithinTheFile) {
  struct Case {
    const char* what;
    std::vector<int32_t> parents;
    bool beforeParents;
    std::vector<int32_t> expected;
  };
  // Position i in a list is window i + 1. In {0, 7, 1} there are three windows, so 7 names none
  // and becomes 0, while the third area keeps window 1 as its parent. The tree nests window 3 in 2
  // and 2 in 1.
  const Case cases[] = {
      {"a tree", {0, 1, 2}, false, {0, 1, 2}},
      {"a parent past the list", {0, 7, 1}, false, {0, 0, 1}},
      {"a negative parent", {-4, 0, 0}, false, {0, 0, 0}},
      {"a file before parents were kept", {0, 1, 2}, true, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    ResetDiagramState();
    for (size_t i = 0; i < c.parents.size(); ++i) {
      AddHotArea(HotArea(int32_t(i + 1), false));
      DiagramState.MainDiagram.HotAreaList.back().ParentWindow = c.parents[i];
    }
    std::vector<uint8_t> out;
    WriteDiagramEntrySection(out);
    ResetDiagramState();
    size_t pos = 0;
    // The last argument marks a file from before parents were kept. The bytes do contain parent
    // values in that case too, which shows that the reader sets them aside and does not merely
    // find zeros.
    ASSERT_TRUE(ReadDiagramEntrySection(out.data(), out.size(), pos, false, c.beforeParents)) << c.what;
    std::vector<int32_t> parents;
    for (const THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList) parents.push_back(h.ParentWindow);
    EXPECT_EQ(parents, c.expected) << c.what;
  }
  ResetDiagramState();
}

TEST(DiagramSectionModel, HotAreasCountTheirEntries) {
  struct Case {
    bool picture;
    int32_t entries;  // with the hot area's Help entry
  };
  for (const Case c : {Case{true, 5}, Case{false, 4}}) {
    ResetDiagramState();
    std::vector<uint8_t> before;
    WriteDiagramEntrySection(before);
    DiagramState.MainDiagram.HotAreaList.clear();
    AddHotArea(HotArea(1, c.picture));
    THelpButtonRecord help;
    help.WindowNumber = 1;
    DiagramState.MainDiagram.HelpButtons.push_back(help);
    std::vector<uint8_t> out;
    WriteDiagramEntrySection(out);
    // The reset diagram's own entries are subtracted, which leaves those of the hot area: area,
    // navigation, picture, Calculate and Help make 5, or 4 without the picture.
    EXPECT_EQ(Int16At(out, 4) - Int16At(before, 4), c.entries) << c.picture;
    ResetDiagramState();
    size_t pos = 0;
    ASSERT_TRUE(ReadDiagramEntrySection(out.data(), out.size(), pos)) << c.picture;
    EXPECT_EQ(pos, out.size());
    // The Help button is kept in the diagram's own list, so it is missing here, and the remaining
    // entries must equal the hand-built ones byte for byte.
    EXPECT_EQ(StoredHotAreaEntries(), HotArea(1, c.picture));
  }
}

TEST(DiagramSectionModel, AFullDiagramRoundTripsByteForByte) {
  BuildFullDiagram();
  const TSections first = WriteBoth();
  ResetDiagramState();
  ASSERT_TRUE(ReadBoth(first)) << CoreState.CalcErrorCode;
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 3u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "Inlet \\u2\\");
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->FillColor, 0x0080FF);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->TextColor, 0x102030);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Bounds.Right, 9999) << "measured at the first drawing";
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[2]->WindowNumber, 1);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 4u);
  ASSERT_NE(DiagramState.MainDiagram.ObjectList[1].GroupItems, nullptr);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList[1].GroupItems->Items.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].GroupItems->Items[0]->Text, "member");
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[2].Picture.size(), 8u);
  ASSERT_NE(DiagramState.MainDiagram.ObjectList[3].RichText, nullptr);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[3].RichText->Stream.size(), 7u);
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 3u);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].ButtonKind, kShowPlotButton);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Tag, 1);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Bounds.Width, 90);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[1].ButtonKind, kLinkButton);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[1].WindowNumber, 1);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[1].LinkTarget, "x.voq");
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[1].ImageIndex, 5);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[2].ButtonKind, kPrintButton);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[2].Tag, 2);
  EXPECT_TRUE(DiagramState.MainDiagram.CalcButton.Visible);
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Action, 1);
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.CalcTableIndex, 2);
  EXPECT_TRUE(DiagramState.MainDiagram.CalcButton.CalcSkipConfirmations);
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Caption, "");
  EXPECT_TRUE(DiagramState.MainDiagram.SaveButton.Visible);
  EXPECT_EQ(DiagramState.MainDiagram.LoadButton.Caption, "") << "a Load button without caption stays";
  ASSERT_EQ(DiagramState.MainDiagram.HelpButtons.size(), 3u);
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[1].HelpFileName, "ref1");
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[2].Caption, "Notes");
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[2].WindowNumber, 2);
  // Writing the diagram that was read must give the same bytes again. This also covers fields that
  // have no expectation above, such as fill styles and rectangles.
  const TSections second = WriteBoth();
  EXPECT_EQ(second.entries, first.entries);
  EXPECT_EQ(second.objects, first.objects);
  // The order is the items first, input 1 and output 2, then the group's member with 1 again. A
  // variable shown twice is listed twice, and the plain text item adds nothing.
  EXPECT_EQ(DiagramItemVariables(), (std::vector<int32_t>{1, 2, 1})) << "the group's member counts too";
}

// Layouts before groups (67-byte objects before 5.5, 115-byte ones up to
// 6.12) knew no separator: an object of the separator's kind there is
// left out, since today's layout would take it for a group's separator
// and the objects after it for items. The rest is written and read back
// the same.
TEST(DiagramSectionModel, AnOlderLayoutsObjectOfTheSeparatorsKindIsLeftOut) {
  for (const char* version : {"5.1", "6.1"}) {
    SCOPED_TRACE(version);
    ResetDiagramState();
    const size_t recordSize = std::string(version) == "5.1" ? 67 : kGraphicObjectRecordSize;
    std::vector<uint8_t> bytes;
    Put16(bytes, 3);
    // Three records are written, with the separator kind in the middle, so a reader that stopped
    // there or took the next record for an item would lose the object of kind 2.
    for (const uint8_t kind : {uint8_t(1), kGroupSeparatorKind, uint8_t(2)}) {
      std::vector<uint8_t> record(recordSize, 0);
      record[0] = kind;
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    {
      // The older version holds within these braces alone. The write and the second read below
      // have to run under today's layout, which is the point of the comparison.
      const TReadingVersionScope older(version, true);
      size_t pos = 0;
      ASSERT_TRUE(ReadDiagramObjectSection(bytes.data(), bytes.size(), pos)) << CoreState.CalcErrorCode;
      // The record left out is still stepped over, so the position ends after all three.
      EXPECT_EQ(pos, bytes.size());
    }
    ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
    EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].ObjectKind, 1);
    EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].ObjectKind, 2);
    const TSections first = WriteBoth();
    ResetDiagramState();
    ASSERT_TRUE(ReadBoth(first)) << CoreState.CalcErrorCode;
    EXPECT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
    EXPECT_EQ(WriteBoth().objects, first.objects);
  }
}

// The child windows' Calculate buttons are read into their hot areas and
// what the user changes on them is written; the other child entries stay
// as read.
TEST(DiagramSectionModel, ChildWindowsCalculateButtonsAreRecordsOfTheirHotAreas) {
  BuildFullDiagram();
  const TSections first = WriteBoth();
  ResetDiagramState();
  ASSERT_TRUE(ReadBoth(first)) << CoreState.CalcErrorCode;
  ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 2u);
  for (const THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList) {
    EXPECT_EQ(h.CalcButton.Caption, "Calculate");
    // Calculate lives in a record now. Were its entry also kept in Stored, the window would have
    // two sources for one button, and a change to the record could be written beside the stale
    // entry.
    for (const TDiagramKeptEntry& e : h.Stored) EXPECT_NE(e[0], 3) << h.Name << ": no kept Calculate entry";
  }
  TCalcButtonRecord& calc = DiagramState.MainDiagram.HotAreaList[1].CalcButton;
  calc.Visible = false;
  calc.Action = 3;
  calc.Caption = "Optimise";
  calc.Bounds = {25, 35, 120, kButtonHeight};
  const TSections second = WriteBoth();
  EXPECT_EQ(second.entries.size(), first.entries.size() - 1) << "\"Optimise\" is a letter shorter than \"Calculate\"";
  ResetDiagramState();
  ASSERT_TRUE(ReadBoth(second)) << CoreState.CalcErrorCode;
  // Fetched anew, because the reset threw away the list that calc referred to; calc must not be
  // used after it.
  const TCalcButtonRecord& read = DiagramState.MainDiagram.HotAreaList[1].CalcButton;
  EXPECT_FALSE(read.Visible);
  EXPECT_EQ(read.Action, 3);
  EXPECT_EQ(read.Caption, "Optimise");
  EXPECT_EQ(read.Bounds.Left, 25);
  EXPECT_EQ(read.Bounds.Width, 120);
  EXPECT_EQ(read.WindowNumber, 2);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].CalcButton.Caption, "Calculate")
      << "the other window's button stays";
  EXPECT_EQ(WriteBoth().entries, second.entries);
}

// A picture whose memory cannot be had ends the section with 777, and the
// document's read stops there: no later section is read from the wrong
// place.
bool RefuseEverything(size_t) { return false; }

// Runs whole documents through the writer and reader, on the platform and editor that the table
// fixture supplies.
class DiagramDocumentTest : public testing::TableTest {
 protected:
  void TearDown() override {
    // The probe and the decimal separator are global, so they are put back here even when a test
    // stops at a failed ASSERT. Otherwise pictures in later tests would be refused as well.
    SetDiagramPictureAllocationProbe(nullptr);
    SetDecimalSeparator('.');
    TableTest::TearDown();
  }
  TDocumentReadResult ReadBack(const std::vector<uint8_t>& image) {
    // The engine is emptied first, so what a test finds afterwards came out of the image and was
    // not left over from building it.
    ResetEngineState();
    ScopedPlatform scripted{platform};
    SetEquationsEditor(&editor);
    return ReadDocumentImage(image.data(), image.size());
  }
};

TEST_F(DiagramDocumentTest, APictureWithoutMemoryEndsTheReadWith777) {
  CompileOnly("a = 1");
  DiagramState.MainDiagram.BackgroundPicture = std::make_unique<TDiagramPicture>();
  DiagramState.MainDiagram.BackgroundPicture->MappingMode = 8;
  DiagramState.MainDiagram.BackgroundPicture->Bits = {9, 9, 9, 9};
  // With a redraw pending the picture would not be written, and there would be nothing to refuse
  // on reading.
  DiagramState.DiagramRedrawPending = false;
  NewDiagramText("kept?", kDiagramTextItem, 0)->Pending = 0;
  const std::vector<uint8_t> image = WriteDocumentImage("a = 1");

  SetDiagramPictureAllocationProbe(&RefuseEverything);
  const TDocumentReadResult read = ReadBack(image);
  // Read stays true although a section failed: the failure is told through FailedSection and the
  // message, so a caller has to look at both results.
  EXPECT_TRUE(read.Read);
  EXPECT_EQ(read.FailedSection, 13);
  // Told as the error of the part it arose in.
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedReadError);
  EXPECT_EQ(CoreState.MessageArgs[1], "777");
  EXPECT_EQ(CoreState.MessageArgs[2], "the diagram of the document");
  // The picture stands before the entries in its section, so the item after it is not reached when
  // the picture fails.
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());

  // With memory the picture becomes a picture object of the main diagram.
  SetDiagramPictureAllocationProbe(nullptr);
  const TDocumentReadResult again = ReadBack(image);
  EXPECT_EQ(again.FailedSection, 0);
  EXPECT_EQ(DiagramState.MainDiagram.BackgroundPicture, nullptr);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  const TGraphicObjectRecord& object = DiagramState.MainDiagram.ObjectList[0];
  EXPECT_EQ(object.ObjectKind, 3);
  EXPECT_EQ(PictureFormatOf(object.Picture), TPictureFormat::PlaceableMetafile);
  // A placeable metafile begins with a 22-byte header. The four stored bytes follow it, so the
  // first of them is found at offset 22.
  ASSERT_EQ(object.Picture.size(), 22u + 4u);
  EXPECT_EQ(object.Picture[22], 9);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "kept?");
}

TEST_F(DiagramDocumentTest, PurgingKeepsTheItemsVariablesAndRenumbersThem) {
  CompileOnly("a = 1\r\nb = a + 1");
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  AddVariable("unused");
  AddVariable("onlyshown");
  AddVariable("ingroup");
  for (const char* name : {"unused", "onlyshown", "ingroup"})
    ModelState.MainProgramUnit->Variable(VariableIndex(name))->UnknownPosition = 0;
  const int32_t shown = VariableIndex("onlyshown");
  const int32_t grouped = VariableIndex("ingroup");
  // The unused variable must come before the shown one; otherwise its removal would not move the
  // shown one's number and the check below would prove nothing.
  ASSERT_LT(VariableIndex("unused"), shown);
  NewDiagramText("", kDiagramInputItem, 0)->VarIndex = int16_t(shown);
  TGraphicObjectRecord group;
  group.GroupItems = std::make_shared<TDiagramGroup>();
  auto member = std::make_unique<TDiagramItemRecord>();
  member->Kind = kDiagramOutputItem;
  member->VarIndex = int16_t(grouped);
  group.GroupItems->Items.push_back(std::move(member));
  DiagramState.MainDiagram.ObjectList.push_back(group);

  // Indexed by the old variable number and giving the new one. If the unused variable were number
  // 3 and the shown one number 4, the entry at 4 would be 3.
  const std::vector<int16_t> numbers = PurgedVariableNumbers();
  ASSERT_GT(numbers[size_t(shown)], 0);
  ASSERT_GT(numbers[size_t(grouped)], 0);
  EXPECT_EQ(numbers[size_t(shown)], shown - 1) << "the unused variable before it went";
  const std::vector<uint8_t> image = WriteDocumentImage("a = 1\r\nb = a + 1", true);
  ASSERT_EQ(ReadBack(image).FailedSection, 0);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  EXPECT_EQ(FindVariable("unused"), 0);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  // Looked up by name, since the number set before the write is no longer valid after purging. The
  // item and the group's member must both have followed the renumbering.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->VarIndex, FindVariable("onlyshown"));
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  ASSERT_NE(DiagramState.MainDiagram.ObjectList[0].GroupItems, nullptr);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].GroupItems->Items[0]->VarIndex, FindVariable("ingroup"));
}

TEST_F(DiagramDocumentTest, InputItemsTakeTheirVariablesAfterTheRead) {
  CompileOnly("y = 2*x");
  const int32_t x = VariableIndex("x");
  ModelState.MainProgramUnit->Variable(x)->Value = 4;
  ModelState.MainProgramUnit->Variable(x)->Style = 1;  // fixed, 2 digits
  ModelState.MainProgramUnit->Variable(x)->Digits = 2;
  TDiagramItemRecord* input = NewDiagramText("stale", kDiagramInputItem, 0);
  input->VarIndex = int16_t(x);
  // The value is stored along with a text that does not match it. The read has to build the text
  // from the variable: 4 in fixed style with 2 digits gives "4.00".
  input->Value = 4;
  const std::vector<uint8_t> image = WriteDocumentImage("y = 2*x");
  ASSERT_EQ(ReadBack(image).FailedSection, 0);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Value, 4);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "4.00");
}

// Lengths read from a file are checked against their fields and the bytes
// left; a choice's value follows the system's decimal separator; texts of
// old files lose their "\n" escapes.
TEST(DiagramSectionModel, UntrustedEntriesAndOldTexts) {
  // Makes a section with one entry whose stated length need not match its text, which the writer
  // would not produce. A length of 300 (012Ch) is stored as 2C 01, while the byte before the text
  // stops at 255.
  auto section = [](uint8_t kind, int32_t length, const std::string& text) {
    std::vector<uint8_t> out;
    Put32(out, 0);
    Put16(out, 1);
    std::vector<uint8_t> head(kDiagramEntryHeadSize, 0);
    head[0] = kind;
    head[73] = uint8_t(length);
    head[74] = uint8_t(length >> 8);
    out.insert(out.end(), head.begin(), head.end());
    out.push_back(uint8_t(std::min<size_t>(text.size(), 255)));
    out.insert(out.end(), text.begin(), text.end());
    return out;
  };
  const std::string long300(300, 'a');
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case refused[] = {
      {"item text above 255", section(0, 300, long300)},
      {"negative length", section(0, -5, "")},
      {"text past the end", section(0, 40, "short")},
      {"kept entry above 256", section(4, 400, std::string(400, 'b'))},
  };
  for (const Case& c : refused) {
    ResetDiagramState();
    CoreState.CalcErrorCode = 0;
    size_t pos = 0;
    // The position and error code are set afresh for each case, so a result cannot be carried over
    // from the one before.
    EXPECT_FALSE(ReadDiagramEntrySection(c.bytes.data(), c.bytes.size(), pos)) << c.what;
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError) << c.what;
    EXPECT_EQ(CoreState.MessageArgs[1], "100") << c.what;
    EXPECT_EQ(DiagramState.MainDiagram.SaveButton.Caption, "Save") << c.what << ": the diagram before stays";
  }

  // The text is 8 characters long: three backslashes, two of them followed by n. Reading it as an
  // old text drops the n after a backslash, so the last backslash, with no n behind it, stays as
  // it is.
  const std::vector<uint8_t> old = section(0, 8, "a\\nb\\nc\\");
  size_t pos = 0;
  ASSERT_TRUE(ReadDiagramEntrySection(old.data(), old.size(), pos, true));
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "a\\b\\c\\");
  pos = 0;
  ASSERT_TRUE(ReadDiagramEntrySection(old.data(), old.size(), pos, false));
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "a\\nb\\nc\\");
}

TEST(DiagramSectionModel, ChoiceValuesFollowTheDecimalSeparator) {
  ResetDiagramState();
  TDiagramItemRecord* input = NewDiagramText("", kDiagramInputItem, 0);
  input->Control = std::make_shared<TDiagramDropDown>();
  // In the second choice the 1.5 before the slashes is shown text and keeps its point. Behind them
  // 2.5 becomes 2,5, and the semicolon between the statements becomes a colon.
  input->Control->Entries = {"Half//x = 0.5", "Pair 1.5//y = 2.5; z = 3"};
  std::vector<uint8_t> out;
  WriteDiagramEntrySection(out);
  const char saved = CoreState.SavedDecimalSeparator;
  CoreState.SavedDecimalSeparator = '.';
  SetDecimalSeparator(',');
  size_t pos = 0;
  // The result is held until the separators are restored, because a failing ASSERT_TRUE would
  // leave the test at once with the comma still in force.
  const bool ok = ReadDiagramEntrySection(out.data(), out.size(), pos);
  SetDecimalSeparator('.');
  CoreState.SavedDecimalSeparator = saved;
  ASSERT_TRUE(ok);
  ASSERT_NE(DiagramState.MainDiagram.ItemList[0]->Control, nullptr);
  // Only the statements after "//" change; the shown text stays.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Control->Entries,
            (std::vector<std::string>{"Half//x = 0,5", "Pair 1.5//y = 2,5: z = 3"}));
}

// The entries of a written section, each as its head and text.
std::vector<std::vector<uint8_t>> EntriesOf(const std::vector<uint8_t>& out) {
  // Uses the length byte in front of the text to find where an entry ends. A hot-area picture's
  // block lies outside that length, so sections with such pictures cannot be split this way.
  std::vector<std::vector<uint8_t>> entries;
  size_t at = 6;  // no picture: the marker and the count
  for (int32_t k = 0; k < Int16At(out, 4); ++k) {
    const size_t n = kDiagramEntryHeadSize + 1 + out.at(at + kDiagramEntryHeadSize);
    entries.emplace_back(out.begin() + std::ptrdiff_t(at), out.begin() + std::ptrdiff_t(at + n));
    at += n;
  }
  // If a length were wrong, the steps would not end exactly at the end of the section.
  EXPECT_EQ(at, out.size());
  return entries;
}

TEST(DiagramSectionModel, FixedButtonEntriesCarryTheBytesTheyAreMadeFrom) {
  ResetDiagramState();
  DiagramState.MainDiagram.CalcButton.ToolBar = {30, 40, 0, 0};
  DiagramState.MainDiagram.CalcButton.ToolBarVisible = true;
  TPlotButtonRecord link = MakeLinkButton(0, 1, "Web", "notes.txt");
  link.ImageIndex = 7;
  DiagramState.MainDiagram.ButtonList = {link};
  std::vector<uint8_t> out;
  WriteDiagramEntrySection(out);
  const auto e = EntriesOf(out);
  ASSERT_EQ(e.size(), 5u) << "Calculate, Save, Load, the link, the main window's Help";
  EXPECT_EQ(e[0][0], 3);
  EXPECT_EQ(e[1][0], 5);
  EXPECT_EQ(e[2][0], 8);
  EXPECT_EQ(e[3][0], 7);
  EXPECT_EQ(e[4][0], 6);
  // Save and Load keep the Calculate entry's tool bar bytes (27-34, 50)
  // and put their own places and hidden flags in.
  for (size_t k : {size_t(1), size_t(2)}) {
    // Bytes 27 to 34 are four words, compared as a block with those of the Calculate entry.
    EXPECT_TRUE(std::equal(e[0].begin() + 27, e[0].begin() + 35, e[k].begin() + 27)) << k;
    EXPECT_EQ(e[k][50], 1) << k;
    EXPECT_EQ(e[k][67], 1) << k;
  }
  EXPECT_EQ(Int16At(e[1], 19), 60);
  EXPECT_EQ(Int16At(e[1], 21), 120);
  EXPECT_EQ(Int16At(e[1], 23), 135);
  EXPECT_EQ(Int16At(e[1], 25), 145);
  EXPECT_EQ(Int16At(e[2], 19), 140);
  // Help is made from the link entry written before it: the link's glyph
  // word (47) stays, its window word (61) is the Help button's own.
  EXPECT_EQ(Int16At(e[4], 47), 7);
  EXPECT_EQ(Int16At(e[4], 61), 0);
  EXPECT_EQ(Int16At(e[4], 19), 60);
  // The text starts at 76, after the head and the length byte, and ends with a byte of value 1
  // behind the caption.
  EXPECT_EQ(std::string(e[4].begin() + 76, e[4].end()), std::string("Help") + char(1));
  // Read back and written again, the bytes stay.
  ResetDiagramState();
  size_t pos = 0;
  ASSERT_TRUE(ReadDiagramEntrySection(out.data(), out.size(), pos));
  std::vector<uint8_t> again;
  WriteDiagramEntrySection(again);
  EXPECT_EQ(again, out);
}

TEST(DiagramSectionModel, PlacedButtonsOfAMissingWindow) {
  struct Case {
    uint8_t kind;
    bool kept;
  };
  for (const Case c : {Case{kShowPlotButton, true}, Case{kLinkButton, true}, Case{kPrintButton, false}}) {
    ResetDiagramState();
    // The button sits in window 3, but the diagram has no hot areas, so that window does not exist
    // when the section is read.
    TPlotButtonRecord b = MakeLinkButton(3, 1, "b", "t");
    b.ButtonKind = c.kind;
    b.Tag = 3;
    DiagramState.MainDiagram.ButtonList = {b};
    std::vector<uint8_t> out;
    WriteDiagramEntrySection(out);
    ResetDiagramState();
    size_t pos = 0;
    ASSERT_TRUE(ReadDiagramEntrySection(out.data(), out.size(), pos)) << int(c.kind);
    // Plot and link buttons survive by moving to window 0, whereas a print button of a missing
    // window is dropped.
    ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), c.kept ? 1u : 0u) << int(c.kind);
    if (c.kept) {
      EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].WindowNumber, 0) << "acts from the main window";
    }
  }
}

}  // namespace diagram_section_test
}  // namespace voq
