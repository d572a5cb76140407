/*
 * Builds documents in memory, writes them as byte images, damages or cuts some of those images,
 * and reads them back to check what the engine then holds. Most tests follow one path: compile a
 * text, fill the shared engine state (tables, plots, diagram, colours), write an image, reset the
 * engine, read, then compare fields or compare a second image byte for byte. Small little-endian
 * helpers build and inspect raw bytes, so offsets into the format are spelled out here as sums of
 * section sizes. The engine state is global, which makes the order of reset, host installation and
 * read matter. Later groups cover the 5.182 layout, out-of-range settings and the messages for
 * damaged sections.
 */
#include "documents/document_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/string_constants.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "documents/diagram_section.h"
#include "documents/document_file.h"
#include "documents/document_files.h"
#include "documents/document_sections.h"
#include "documents/document_version.h"
#include "documents/documents_state.h"
#include "documents/older_layout_writer.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/routines.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "tables/table_section.h"
#include "tables/tables_state.h"
#include "session/document_reset.h"
#include "session/engine.h"
#include "tables/table_fixture.h"

namespace voq {
namespace {

// Appends the low 16 bits, low byte first, and drops anything above them. A negative value goes
// out in two's complement, so -2 becomes FE FF, which Int16At turns back into -2.
void Put16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}
// The value is shifted as unsigned, so a negative number yields its four two's complement bytes,
// lowest first, without depending on how a signed shift behaves.
void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t((uint32_t(v) >> (8 * k)) & 0xFF));
}
// The first offset where two images differ; the common size when one is a
// prefix of the other, and npos when they are equal.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Comparing offsets rather than whole vectors makes a failing test print the place of the first
  // differing byte. Callers therefore expect npos, and stream the image size as context.
  const size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k)
    if (a[k] != b[k]) return k;
  return a.size() == b.size() ? std::string::npos : n;
}
// The cast to int16_t restores the sign: bytes F7 FF read as -9, not 65527. There is no range
// check, so the caller must know that at + 1 lies inside the vector.
int32_t Int16At(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); }
// Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more does not shift
// into the sign bit of an int. As with Int16At, the four bytes must exist.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

// A diagram entry: the 75-byte head and a text of (word 73) + 1 bytes.
void Entry(std::vector<uint8_t>& out, uint8_t kind, int32_t variable, int32_t window, const std::string& text,
           bool choice = false, int32_t choices = 0) {
  // The head starts as zeros, so any field not set below reads as zero. Words are written low byte
  // first by hand: variable 300 gives 2C at byte 1 and 01 at byte 2.
  std::vector<uint8_t> head(kDiagramEntryHeadSize, 0);
  head[0] = kind;
  head[1] = uint8_t(variable);
  head[2] = uint8_t(variable >> 8);
  if (choices > 0) {
    head[5] = 0x78;  // the choice list's pointer, meaningless in a file
    head[65] = uint8_t(choices);
  }
  head[19] = 30;  // rectangle left
  head[61] = uint8_t(window);
  head[62] = uint8_t(window >> 8);
  // A choice has the word at 19 set to -100 (9C FF) in place of 30, and the flag at 67 set. The
  // reset diagram test expects that same flag on the hidden Calculate button.
  if (choice) {
    head[19] = uint8_t(-100);
    head[20] = 0xFF;
    head[67] = 1;
  }
  // Word 73 counts the text, plus one for a choice, but not the length byte that precedes the
  // text. "Low//1" has 6 characters, so the word is 7 and 8 bytes follow the head: the length 6,
  // the six characters and a zero. Just the low byte is set here, so texts must stay below 255
  // characters.
  const size_t length = text.size() + (choice ? 1 : 0);
  head[73] = uint8_t(length);
  out.insert(out.end(), head.begin(), head.end());
  out.push_back(uint8_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  if (choice) out.push_back(0);  // a choice entry carries one byte more
}

// A diagram as a document with a diagram holds it: a background picture,
// the four fixed buttons, an input with a three-choice drop-down and an
// output, then a group of a line and a picture, the end-of-objects marker
// and one item after it.
std::vector<uint8_t> HandBuiltDiagramEntries(int32_t inputVariable, int32_t outputVariable) {
  // Starts with the picture block: the marker 16, four words, a byte count of 6 and those 6 bytes.
  // The entry count of 11 after it includes the three choices, the hot area and its picture entry,
  // so adding or removing an Entry call means changing that number too.
  std::vector<uint8_t> out;
  Put32(out, 16);
  Put16(out, 8);    // mapping mode
  Put16(out, 254);  // x extent
  Put16(out, 127);  // y extent
  Put16(out, 0x1234);
  Put32(out, 6);
  out.insert(out.end(), {1, 0, 9, 0, 0, 3});
  Put16(out, 11);
  Entry(out, 3, 0, 0, "Calculate");
  Entry(out, 5, 0, 0, "Save");
  Entry(out, 8, 0, 0, "Load");
  // The 3 announces how many choice entries follow at once. The reader must attach those to this
  // input's control instead of listing them as items, which is why the finished diagram has three
  // items and not six.
  Entry(out, 1, inputVariable, 0, "1", false, 3);
  Entry(out, 0, 0, 0, "Low//1", true);
  Entry(out, 0, 0, 0, "Mid//2.5", true);
  Entry(out, 0, 0, 0, "High//4", true);
  Entry(out, 2, outputVariable, 0, "x =");
  // A hot area with a picture of its own, inline after the entry's text.
  Entry(out, 0, 0, -1, "Detail");
  // This entry is followed by a picture block in the same form as the background one: marker 16,
  // the words 0, 10, 20 and 30, then 3 bytes of data. The older layout test looks for exactly
  // these 19 bytes outside the document's own bytes.
  Entry(out, 0, 0, -2, "DOC_1.WMF");
  Put32(out, 16);
  for (int k = 0; k < 4; ++k) Put16(out, 10 * k);
  Put32(out, 3);
  out.insert(out.end(), {7, 8, 9});
  Entry(out, 6, 0, 0, std::string("Help") + char(1));
  return out;
}

std::vector<uint8_t> HandBuiltDiagramObjects() {
  // The outer count of 3 covers the group, the end marker and the note. The group's members are
  // not in it: they come straight after the group's record with a count of their own, here 2. Byte
  // 0 of a record is its kind, 3 for a picture and 4 for the end marker, and a picture's record is
  // followed by a 32-bit length and its data.
  std::vector<uint8_t> out;
  Put16(out, 3);
  std::vector<uint8_t> group(115, 0);
  group[103] = 1;  // the group's member list follows
  out.insert(out.end(), group.begin(), group.end());
  Put16(out, 2);
  std::vector<uint8_t> line(115, 0);
  line[1] = 1;
  out.insert(out.end(), line.begin(), line.end());
  std::vector<uint8_t> picture(115, 0);
  picture[0] = 3;
  out.insert(out.end(), picture.begin(), picture.end());
  Put32(out, 4);
  out.insert(out.end(), {'W', 'M', 'F', 0});
  std::vector<uint8_t> end(115, 0);
  end[0] = 4;
  out.insert(out.end(), end.begin(), end.end());
  Entry(out, 0, 0, 0, "a note");
  return out;
}

// Adds a document rich enough to exercise the sections of the format, and a read that starts from
// a reset engine. Tests work on the global state objects, so after ReadBack a pointer taken
// earlier into tables, plots or program units must be fetched again.
class DocumentImageTest : public testing::TableTest {
 protected:
  void TearDown() override {
    // Some tests switch to a decimal comma, which is global and would change how later tests write
    // and parse numbers.
    SetDecimalSeparator('.');
    TableTest::TearDown();
  }

  // Two parametric tables, a lookup table, a plot of two curves with error
  // bars, a module called twice, a function with a formatted local, three
  // uncertainties, custom colours and the hand-built diagram.
  void BuildRichDocument() {
    // The text is kept in the member because the tests pass it to the writer and use its size to
    // compute offsets. The ASSERT lines in here return from this helper alone, so a test that
    // calls it continues after a fatal failure. Calling a module twice and a function once gives
    // the program units section and the local formats something to hold.
    text = "MODULE Sq(a : b)\r\n  b = a^2\r\nEND\r\n"
           "FUNCTION f(z)\r\n  w := z*2\r\n  f := w\r\nEND\r\n"
           "CALL Sq(2 : y1)\r\nCALL Sq(3 : y2)\r\n"
           "T = 10\r\nP = 100\r\nx = T + P + f(1)\r\n";
    CompileOnly(text);
    ASSERT_GT(ModelState.ProgramUnitList.size(), 1u);

    TTableForm* form = MakeParametric({"T", "P"}, 3);
    ASSERT_NE(form, nullptr);
    for (int32_t r = 1; r <= 3; ++r) form->Columns->SetCell(r, 10 * r);
    // These lines describe the second table before MultipleTableSetup makes it: one column, for x,
    // and two rows, while the first table has T and P in three rows. The differing shapes let a
    // read that mixes up the two tabs show itself.
    TablesState.ParametricColumnOrder = {0, VariableIndex("x")};
    TablesState.TableRowCounts[1] = 2;
    TablesState.TableColumnCounts[1] = 1;
    form->MultipleTableSetup();
    form->TableName = "Second";
    form->Columns->SetCell(2, 7.5L);
    form->MultipleTableRefresh();
    TTableForm* lookup = MakeLookup(2, 3, "Lookup 1");
    ASSERT_NE(lookup, nullptr);
    lookup->Columns->SetCell(1, 1.25L);

    TPlotRecord& plot = *CreateMPRPtr();
    plot.PlotName = "Plot 1";
    for (int16_t n = 1; n <= 2; ++n) {
      auto* curve = new TPlotLineRecord;
      curve->NPoints = 3;
      curve->XValues = {1, 2, 3};
      curve->YValues = {n * 1.0L, n * 2.0L, n * 3.0L};
      curve->CurveNumber = n;
      curve->LineType = 1;
      curve->TableKind = 1;
      curve->XErrorBars = 1;
      curve->YErrorBars = 1;
      curve->XErrors = {0.1L, 0.2L, 0.3L};
      curve->YErrors = {1, 2, 3};
      // Each curve is linked in front of the one before, so the list runs curve 2, curve 1. The
      // plot's chain holds these raw pointers, and the test does not delete them.
      curve->Next = plot.Axes.FirstCurve;
      plot.Axes.FirstCurve = curve;
    }

    for (const char* name : {"T", "P", "x"})
      ModelState.MainProgramUnit->Variable(VariableIndex(name))->Uncertainty = 0.5L;
    DocumentsState.CustomColors = {"ColorA=FF8000", "ColorB=00FF00"};
    // Routines are found by their upper-case name although the text writes f, while the local
    // keeps its spelling and is matched as "w". The flag checked after the loop guards against a
    // format that was silently never set.
    const int32_t slot = FindRoutineSlot("F");
    ASSERT_GT(slot, 0);
    bool formatted = false;
    for (TLocalVariableRecord* l = RoutineAt(slot)->Locals; l != nullptr; l = l->Next) {
      if (l->Name == "w") {
        l->FormatGiven = 1;
        l->Style = 1;
        l->Digits = 3;
        formatted = true;
      }
    }
    ASSERT_TRUE(formatted);
    LoadHandBuiltDiagram();
  }

  // The hand-built sections read into the diagram's model; the background
  // picture becomes a picture object as after a document read.
  void LoadHandBuiltDiagram() {
    // Variable numbers come from the compiled program, so compile first. Checking that each reader
    // stops exactly at the end of its bytes catches a section whose counts and contents disagree,
    // even when the reader itself reports success.
    const std::vector<uint8_t> entries = HandBuiltDiagramEntries(VariableIndex("T"), VariableIndex("x"));
    const std::vector<uint8_t> objects = HandBuiltDiagramObjects();
    size_t pos = 0;
    ASSERT_TRUE(ReadDiagramEntrySection(entries.data(), entries.size(), pos));
    ASSERT_EQ(pos, entries.size());
    pos = 0;
    ASSERT_TRUE(ReadDiagramObjectSection(objects.data(), objects.size(), pos));
    ASSERT_EQ(pos, objects.size());
    FinishDiagramRead();
  }

  // What the hand-built diagram holds, after any number of saves and reads.
  void ExpectHandBuiltDiagram() {
    // The first two items come from the entries section and the note from after the objects, which
    // checks that both sections feed one list. Variable numbers are looked up again by name, so
    // the check does not depend on the numbers staying the same across a read.
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 3u);
    const TDiagramItemRecord& input = *DiagramState.MainDiagram.ItemList[0];
    EXPECT_EQ(input.Kind, kDiagramInputItem);
    EXPECT_EQ(input.VarIndex, VariableIndex("T"));
    ASSERT_NE(input.Control, nullptr);
    EXPECT_EQ(input.Control->Entries, (std::vector<std::string>{"Low//1", "Mid//2.5", "High//4"}));
    EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->VarIndex, VariableIndex("x"));
    EXPECT_EQ(DiagramState.MainDiagram.ItemList[2]->Text, "a note");
    EXPECT_EQ(DiagramState.MainDiagram.SaveButton.Caption, "Save");
    EXPECT_EQ(DiagramState.MainDiagram.LoadButton.Caption, "Load");
    ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 1u);
    EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Stored.size(), 1u) << "the hot area's picture entry";
    EXPECT_EQ(DiagramState.MainDiagram.HelpButtons.size(), 1u);
    // The two objects are the group, from the objects section, and the former background picture,
    // which FinishDiagramRead appends. That is also why BackgroundPicture must be null at the end.
    ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
    const TGraphicObjectRecord& group = DiagramState.MainDiagram.ObjectList[0];
    ASSERT_NE(group.GroupItems, nullptr);
    ASSERT_EQ(group.GroupItems->Objects.size(), 2u);
    EXPECT_EQ(group.GroupItems->Objects[1].Picture, (std::vector<uint8_t>{'W', 'M', 'F', 0}));
    // The background picture (254 x 127 hundredths of a millimetre): 10 x 5.
    const TGraphicObjectRecord& picture = DiagramState.MainDiagram.ObjectList[1];
    EXPECT_EQ(picture.ObjectKind, 3);
    EXPECT_EQ(picture.ObjectRect, (TSmallRect{0, 0, 10, 5}));
    EXPECT_EQ(DiagramState.MainDiagram.BackgroundPicture, nullptr);
  }

  TDocumentReadResult ReadBack(const std::vector<uint8_t>& image) {
    // The reset has to come first, since it would undo a host installed before it. ScopedPlatform
    // then brings in the scripted host for the length of the read, so its key states steer the
    // reader and its alert list collects the messages, which the tests can still inspect after the
    // return.
    ResetEngineState();  // puts the installed host back
    ScopedPlatform scripted{platform};
    SetEquationsEditor(&editor);
    return ReadDocumentImage(image.data(), image.size());
  }

  // The equations text of the document under test. Its size enters the offset sums, where one more
  // byte is added after the text.
  std::string text;
};

TEST_F(DocumentImageTest, HeaderCarriesModeSeparatorAndPrinter) {
  SetDecimalSeparator(',');
  DocumentsState.PrinterLandscape = true;
  const std::vector<uint8_t> image = WriteDocumentImage("a = 1");
  // The header string carries its length in front: "X6.462,L" has 8 characters. The reader splits
  // it up again, so the version it reports has neither the leading letter nor the comma and the L.
  EXPECT_EQ(image[0], 8);
  EXPECT_EQ(std::string(image.begin() + 1, image.begin() + 9), "X6.462,L");
  const TDocumentReadResult read = ReadBack(image);
  ASSERT_TRUE(read.Read);
  EXPECT_EQ(read.FailedSection, 0);
  EXPECT_EQ(read.DocumentSeparator, ',');
  EXPECT_TRUE(read.Landscape);
  EXPECT_EQ(read.Version, "6.462");
  EXPECT_EQ(read.Text, "a = 1");
}

TEST_F(DocumentImageTest, NoTablesWriteFiveZeroWords) {
  CompileOnly("a = 1");
  const std::vector<uint8_t> image = WriteDocumentImage("a = 1");
  // The offset adds up what precedes the tables: 16 bytes of header, 4 of text length, the text
  // and one byte (5 + 1), 32 of settings, 28 of stop criteria, a block of 1664, a 2-byte variable
  // count and 122 bytes for each variable. With one variable that is 1752 + 122 = 1874. Five
  // 32-bit zeros fill the next 20 bytes, and the plot count follows them.
  const size_t tables = 16 + 4 + 6 + 32 + 28 + 1664 + 2 + size_t(ModelState.MainProgramUnit->VariableCount) * 122;
  for (size_t k = 0; k < 20; ++k) EXPECT_EQ(image[tables + k], 0) << k;
  EXPECT_EQ(Int16At(image, tables + 20), 0) << "no plots";
}

TEST_F(DocumentImageTest, ASingleTableWithoutListHasNoHeaderBlock) {
  TablesState.TableRowCounts[3] = 2;
  TablesState.TableColumnCounts[3] = 2;
  TTableForm* arrays = CreateTableForm(kArraysTableKind);
  ASSERT_NE(arrays, nullptr);
  arrays->Columns->SetCell(1, 4.5L);
  // The group starts with 9 bytes: a 32-bit 1, a zero byte and another 32-bit 1. Comparing the
  // group's size with 9 plus a section written separately proves that no list header stands
  // between them.
  std::vector<uint8_t> group;
  WriteTableGroup(kArraysTableKind, group);
  ASSERT_GE(group.size(), 9u + 2u);
  EXPECT_EQ(Int32At(group, 0), 1);
  EXPECT_EQ(group[4], 0);
  EXPECT_EQ(Int32At(group, 5), 1);
  EXPECT_EQ(Int16At(group, 9), 2) << "the section's column count follows at once";
  std::vector<uint8_t> section;
  WriteTableSection(section, 8, false);
  EXPECT_EQ(group.size(), 9 + section.size());

  ResetEngineState();
  size_t pos = 0;
  ASSERT_TRUE(ReadTableGroup(kArraysTableKind, group.data(), group.size(), pos));
  EXPECT_EQ(pos, group.size());
  ASSERT_TRUE(TablesState.TableForms[3]);
  EXPECT_EQ(TablesState.TableForms[3]->Columns->Cell(1), 4.5L);
}

TEST_F(DocumentImageTest, RichDocumentRoundTripsByteForByte) {
  // Two kinds of proof are combined. The field checks show that the values reached the right
  // places, and the second save shows that nothing the writer stores was lost or changed,
  // including fields the checks do not name.
  BuildRichDocument();
  const std::vector<uint8_t> first = WriteDocumentImage(text);
  const TDocumentReadResult read = ReadBack(first);
  ASSERT_TRUE(read.Read);
  ASSERT_EQ(read.FailedSection, 0) << CoreState.CalcErrorCode;
  EXPECT_EQ(read.Text, text);

  ASSERT_TRUE(TablesState.TableLists[1]);
  ASSERT_EQ(TablesState.TableLists[1]->size(), 2u);
  EXPECT_EQ((*TablesState.TableLists[1])[1]->Name, "Second");
  ASSERT_TRUE(TablesState.TableLists[2]);
  EXPECT_EQ((*TablesState.TableLists[2])[0]->Name, "Lookup 1");
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  int curves = 0;
  for (const TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve; c != nullptr; c = c->Next, ++curves) {
    EXPECT_EQ(c->XErrors, (std::vector<Extended>{0.1L, 0.2L, 0.3L}));
    EXPECT_EQ(c->YErrors, (std::vector<Extended>{1, 2, 3}));
  }
  EXPECT_EQ(curves, 2);
  TProgramUnitRecord* module = nullptr;
  for (TProgramUnitRecord* u : ModelState.ProgramUnitList)
    if (u != nullptr && u->UpperName == "SQ") module = u;
  ASSERT_NE(module, nullptr);
  EXPECT_GT(module->VariableCount, 0);
  int uncertain = 0;
  // A variable without an uncertainty holds a blank value, not zero, so IsBlank is what tells the
  // three set ones (T, P and x) from the others.
  for (int32_t i = 1; i <= ModelState.MainProgramUnit->VariableCount; ++i)
    uncertain += IsBlank(ModelState.MainProgramUnit->Variable(i)->Uncertainty) ? 0 : 1;
  EXPECT_EQ(uncertain, 3);
  EXPECT_EQ(DocumentsState.CustomColors, (std::vector<std::string>{"ColorA=FF8000", "ColorB=00FF00"}));
  // Nothing has been compiled since the reset, so the format of w is not yet on a routine. It
  // waits in this list under the routine's name F, and the writer must take it from there for the
  // second save to match.
  ASSERT_EQ(ModelState.LocalFormatList.size(), 1u);
  EXPECT_EQ(ModelState.LocalFormatList[0]->UpperName, "F");
  EXPECT_EQ(ModelState.LocalFormatList[0]->Digits, 3);
  ExpectHandBuiltDiagram();

  // Saved again before any compile: the same bytes.
  EXPECT_EQ(FirstDifference(WriteDocumentImage(read.Text), first), std::string::npos) << first.size();
}

// A save takes every tab's table from its header: the table windows keep
// the tab they show, the cell being typed, the grid's widths and the undo
// copy, whichever tab is in front and whether or not unused variables are
// purged.
TEST_F(DocumentImageTest, SavingLeavesTheTableWindowsAsTheyWere) {
  BuildRichDocument();
  TTableForm* parametric = TablesState.TableForms[kParametricTableKind].get();
  TTableForm* lookup = TablesState.TableForms[kLookupTableKind].get();
  ASSERT_NE(parametric, nullptr);
  ASSERT_NE(lookup, nullptr);
  ASSERT_EQ(parametric->TabCaptions.size(), 2u);
  // All four combinations of shown tab and purging are tried. The edit state is set up anew each
  // time, after SwitchToTab, so each case starts from the same typed cell, width and undo copy and
  // does not rely on what the case before left.
  for (int32_t tab : {0, 1}) {
    for (bool purge : {false, true}) {
      SCOPED_TRACE(std::to_string(tab) + (purge ? " purged" : ""));
      ASSERT_TRUE(parametric->SwitchToTab(tab));
      for (TTableForm* form : {parametric, lookup}) {
        ASSERT_TRUE(form->MakeUndo());
        form->EditRow = 2;
        form->EditCol = 1;
        form->EditText = "12.5 being typed";
        form->SetGridColWidth(0, 57);
      }
      // A copy of the values a save could disturb. Columns is kept as a bare pointer on purpose:
      // equal addresses before and after show that the window still has its own column list, not
      // one swapped in for the save.
      struct WindowView {
        int32_t CurrentTable, TabIndex, EditRow, EditCol, Repaints;
        std::string EditText;
        std::vector<int32_t> Widths;
        bool Undo;
        const TTableColumnRecord* Columns;
      };
      auto view = [](const TTableForm& f) {
        return WindowView{f.CurrentTable, f.TabIndex,   f.EditRow,       f.EditCol, f.RepaintCount,
                          f.EditText,     f.GridColWidths, f.HasUndo(), f.Columns};
      };
      const WindowView before[2] = {view(*parametric), view(*lookup)};
      const std::vector<int32_t> order = TablesState.ParametricColumnOrder;
      WriteDocumentImage(text, purge);
      const WindowView after[2] = {view(*parametric), view(*lookup)};
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(after[k].CurrentTable, before[k].CurrentTable) << k;
        EXPECT_EQ(after[k].TabIndex, before[k].TabIndex) << k;
        EXPECT_EQ(after[k].EditRow, before[k].EditRow) << k;
        EXPECT_EQ(after[k].EditCol, before[k].EditCol) << k;
        EXPECT_EQ(after[k].EditText, before[k].EditText) << k;
        EXPECT_EQ(after[k].Repaints, before[k].Repaints) << k;
        EXPECT_EQ(after[k].Widths, before[k].Widths) << k;
        // Checked against true and not against the earlier view, because MakeUndo was asserted
        // above and losing the copy is the failure of interest.
        EXPECT_TRUE(after[k].Undo) << k;
        EXPECT_EQ(after[k].Columns, before[k].Columns) << k;
      }
      EXPECT_EQ(TablesState.ParametricColumnOrder, order);
    }
  }
}

TEST_F(DocumentImageTest, ReadingStopsWhereTheKeysSay) {
  BuildRichDocument();
  const std::vector<uint8_t> image = WriteDocumentImage(text);
  // Plots come before the diagram and the custom colours and local formats after it, so these two
  // flags are enough to tell where the reading stopped.
  struct Case {
    bool ctrl;
    bool shift;
    bool plotsRead;
    bool unitsRead;
  };
  // Ctrl and Shift: the tables and nothing after them; Ctrl alone: nothing
  // after the diagram's objects.
  const Case cases[] = {{true, true, false, false}, {true, false, true, false}, {false, false, true, true}};
  for (const Case& c : cases) {
    // The keys are set before ReadBack because the reader asks the host for them, and released
    // right after so that a failing assertion further down cannot leave them pressed for the next
    // case. Stopping early is a choice of the user, hence a FailedSection of 0 in all three cases.
    platform.ctrlDown = c.ctrl;
    platform.shiftDown = c.shift;
    const TDocumentReadResult read = ReadBack(image);
    platform.ctrlDown = platform.shiftDown = false;
    EXPECT_EQ(read.FailedSection, 0);
    ASSERT_TRUE(TablesState.TableLists[1]);
    EXPECT_EQ(TablesState.TableLists[1]->size(), 2u);
    EXPECT_EQ(PlotsState.PlotList.size(), c.plotsRead ? 1u : 0u) << c.ctrl << c.shift;
    EXPECT_EQ(DocumentsState.CustomColors.size(), c.unitsRead ? 2u : 0u) << c.ctrl << c.shift;
    EXPECT_EQ(ModelState.LocalFormatList.size(), c.unitsRead ? 1u : 0u) << c.ctrl << c.shift;
  }
}

TEST_F(DocumentImageTest, WindowLayoutRoundTripsWithRunRangeAndShownPlot) {
  CompileOnly("T = 10\r\nP = 100");
  ASSERT_NE(MakeParametric({"T", "P"}, 5), nullptr);
  CreateMPRPtr();
  CreateMPRPtr();
  PlotsState.CurrentPlotNumber = 2;
  LanguageState.FirstRun = 2;
  TablesState.LastRun = 4;
  TablesState.StopOnWarning = true;
  std::vector<uint8_t> layout;
  WriteWindowLayout(layout);
  // The layout is a 16-bit window count, nine entries of fixed size and a closing 16-bit word.
  // Windows are numbered from 1, so the entry of window n starts at 2 + (n - 1) entries, which
  // puts window 4 at 2 + 3 entries.
  ASSERT_EQ(layout.size(), 2u + 9u * kWindowLayoutEntrySize + 2u);
  EXPECT_EQ(Int16At(layout, 0), 9);
  const size_t window4 = 2 + 3 * kWindowLayoutEntrySize;
  EXPECT_EQ(Int16At(layout, window4), 20) << "a window never laid out";
  EXPECT_EQ(Int16At(layout, window4 + 4), 40);
  EXPECT_EQ(Int16At(layout, window4 + 9), 2);
  EXPECT_EQ(Int16At(layout, window4 + 11), 4);
  EXPECT_EQ(Int16At(layout, window4 + 17), 2);
  EXPECT_EQ(Int16At(layout, 2 + 8 * kWindowLayoutEntrySize + 17), 2);
  EXPECT_EQ(Int16At(layout, layout.size() - 2), 1);

  layout[2 + 8] = 1;                     // the Equations window shown
  // The closing word becomes -9, stored as F7 FF: the window's number negated stands for a
  // maximised window. The test writes the layout again later and expects this sign to survive.
  layout[layout.size() - 2] = uint8_t(-9);  // the Plot window, maximised
  layout[layout.size() - 1] = 0xFF;
  // The state is moved away from the saved values first. Without this the checks after the read
  // would pass even if the reader ignored the run range, the warning flag and the plot number.
  LanguageState.FirstRun = 1;
  TablesState.LastRun = 5;
  TablesState.StopOnWarning = false;
  PlotsState.CurrentPlotNumber = 1;
  size_t pos = 0;
  ASSERT_TRUE(ReadWindowLayout(layout.data(), layout.size(), pos));
  EXPECT_EQ(pos, layout.size());
  EXPECT_EQ(LanguageState.FirstRun, 2);
  EXPECT_EQ(TablesState.LastRun, 4);
  EXPECT_TRUE(TablesState.StopOnWarning);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  std::vector<uint8_t> again;
  WriteWindowLayout(again);
  EXPECT_EQ(again, layout);

  // The bytes 10 27 are a window count of 10000 with just two bytes behind it. The reader must
  // refuse it with an error code rather than read past the end.
  const std::vector<uint8_t> impossible = {0x10, 0x27, 0, 0};
  pos = 0;
  EXPECT_FALSE(ReadWindowLayout(impossible.data(), impossible.size(), pos));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError);
}

TEST_F(DocumentImageTest, AFailedReadLeavesNoDiagramOfTheDocumentBefore) {
  BuildRichDocument();
  const std::vector<uint8_t> image = WriteDocumentImage(text);
  ReadBack(image);
  ASSERT_FALSE(DiagramState.MainDiagram.ItemList.empty());
  // The next document ends inside its tables: the diagram is the reset one.
  const std::vector<uint8_t> part(image.begin(), image.begin() + 3000);
  // This read does not go through ReadBack, whose engine reset would empty the diagram by itself.
  // The rich document is still loaded here, so the empty lists below show that the reader cleared
  // it.
  ScopedPlatform scripted{platform};
  const TDocumentReadResult read = ReadDocumentImage(part.data(), part.size());
  EXPECT_GT(read.FailedSection, 4);
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
  EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty());
  EXPECT_TRUE(DocumentsState.WindowLayoutEntries.empty());
}

// A document reset frees what the document before brought, whatever the
// host (the test host's window hooks do nothing): opening a document without
// tables, plots, diagram or layout after one with them, or starting a new
// one (File > New), saves the same bytes as that document saved from the
// start.
TEST_F(DocumentImageTest, TheNextDocumentSavesNothingOfTheOneBefore) {
  BuildRichDocument();
  // The colour dialog's custom colours are the program's, not the document's;
  // a routine's local formats outlive its disposal on purpose (a recompile
  // finds them again).
  DocumentsState.CustomColors.clear();
  for (TLocalVariableRecord* l = RoutineAt(FindRoutineSlot("F"))->Locals; l != nullptr; l = l->Next) l->FormatGiven = 0;
  // With a second plot in the file, clearing the plots has to deal with more than one, and the
  // check that both arrived proves there was something to clear.
  TPlotRecord& second = *CreateMPRPtr();
  second.PlotName = "Plot 2";
  auto* curve = new TPlotLineRecord;
  curve->NPoints = 2;
  curve->XValues = {1, 2};
  curve->YValues = {3, 4};
  curve->CurveNumber = 1;
  second.Axes.FirstCurve = curve;
  // The process number in the names keeps test runs that go on at the same time from overwriting
  // each other's files.
  const std::string folder = ::testing::TempDir() + "voq_next_doc_" + std::to_string(getpid());
  const std::string rich = folder + "_rich.voq";
  const std::string plain = folder + "_plain.voq";
  // An ASSERT inside this lambda leaves the lambda and not the test; the ReadDocumentFile checks
  // below then report a file that was not written.
  auto save = [](const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  };
  save(rich, WriteDocumentImage(text));
  const std::string plainText = "y = 2";
  // The baseline must come from a freshly reset engine, since it defines what a document saved
  // from the start looks like. The rich file is written before this reset because the reset wipes
  // its state.
  ResetEngineState();
  const std::vector<uint8_t> fresh = WriteDocumentImage(plainText);
  save(plain, fresh);

  ScopedPlatform scripted{platform};
  SetEquationsEditor(&editor);
  // Each round loads the rich document first, so there is something to leave behind, and then
  // replaces it either by reading the plain file or by ResetDocument. Both ways must lead to the
  // same bytes. No engine reset happens between the rounds, so the host and editor installed above
  // stay in place.
  for (const bool fileNew : {false, true}) {
    SCOPED_TRACE(fileNew ? "File > New" : "the next document read");
    ASSERT_TRUE(ReadDocumentFile(rich, false));
    ASSERT_EQ(PlotsState.PlotList.size(), 2u);
    ASSERT_FALSE(DiagramState.MainDiagram.ItemList.empty());
    ASSERT_FALSE(DocumentsState.WindowLayoutEntries.empty());
    if (fileNew) {
      ResetDocument();
    } else {
      ASSERT_TRUE(ReadDocumentFile(plain, false));
    }
    EXPECT_TRUE(PlotsState.PlotList.empty());
    EXPECT_EQ(PlotsState.CurrentPlotNumber, 0);
    if (fileNew) {
      // The reset diagram and the default layout are written for a document
      // that brought none.
      EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
      EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty());
      EXPECT_TRUE(DiagramState.MainDiagram.HotAreaList.empty());
      EXPECT_TRUE(DocumentsState.WindowLayoutEntries.empty());
    }
    EXPECT_FALSE(TablesState.TableLists[1]);
    EXPECT_EQ(FirstDifference(WriteDocumentImage(plainText), fresh), std::string::npos) << fresh.size();
  }
  std::remove(rich.c_str());
  std::remove(plain.c_str());
}

TEST_F(DocumentImageTest, StoredLocalFormatsFindTheirRoutineByName) {
  // Formats of w in g and in f, both saved while their routine had slot 1.
  std::vector<uint8_t> section;
  // Two routines each have a local called w, so the local's name and the slot number alone cannot
  // tell the formats apart. The routine's name goes into the block, and the four bytes at 136 must
  // be zero.
  for (const char* routine : {"G", "F"}) {
    TLocalVariableRecord l;
    l.Name = "w";
    l.Routine = 1;
    l.Style = 1;
    l.Digits = 5;
    l.FormatGiven = 1;
    uint8_t block[kStoredLocalVariableSize];
    PackLocalVariableRecord(l, routine, block);
    EXPECT_EQ(Int32At(std::vector<uint8_t>(block + 136, block + 140), 0), 0) << "no slot is stored";
    section.insert(section.end(), block, block + kStoredLocalVariableSize);
  }
  std::vector<uint8_t> data;
  // The section is a 32-bit count followed by that many fixed-size blocks. Reading it before any
  // compile leaves both formats waiting in LocalFormatList.
  Put32(data, 2);
  data.insert(data.end(), section.begin(), section.end());
  size_t pos = 0;
  ASSERT_TRUE(ReadLocalFormats(data.data(), data.size(), pos));
  ASSERT_EQ(ModelState.LocalFormatList.size(), 2u);

  // This text defines f but not g. Compiling hands F's five digits to the local w and takes that
  // entry off the list, while G's entry has no routine to go to and must stay for a later compile.
  CompileOnly("FUNCTION f(z)\r\n  w := z*2\r\n  f := w\r\nEND\r\nx = f(1)");
  const TRoutineRecord* f = RoutineAt(FindRoutineSlot("F"));
  ASSERT_NE(f, nullptr);
  const TLocalVariableRecord* w = nullptr;
  for (const TLocalVariableRecord* l = f->Locals; l != nullptr; l = l->Next)
    if (l->Name == "w") w = l;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Digits, 5);
  ASSERT_EQ(ModelState.LocalFormatList.size(), 1u) << "g's format waits for g";
  EXPECT_EQ(ModelState.LocalFormatList[0]->UpperName, "G");
}

TEST_F(DocumentImageTest, ClearedErrorBarFlagsWithArraysKeptRoundTrip) {
  BuildRichDocument();
  // Modify Plot turned the bars off; the arrays stay with the curves.
  for (TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve; c != nullptr; c = c->Next) {
    // The flags now say there are no error bars while the arrays still have three values each.
    // Writer and reader have to agree on which of the two decides what is stored; otherwise the
    // plot's length is misjudged and the sections after it are read from the wrong place.
    c->XErrorBars = 0;
    c->YErrorBars = 0;
  }
  const std::vector<uint8_t> first = WriteDocumentImage(text);
  const TDocumentReadResult read = ReadBack(first);
  ASSERT_EQ(read.FailedSection, 0) << CoreState.CalcErrorCode;
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  int curves = 0;
  for (const TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve; c != nullptr; c = c->Next) ++curves;
  EXPECT_EQ(curves, 2);
  EXPECT_EQ(DocumentsState.CustomColors.size(), 2u) << "the sections after the plots are read from the right place";
  EXPECT_EQ(FirstDifference(WriteDocumentImage(read.Text), first), std::string::npos) << first.size();
}

TEST_F(DocumentImageTest, TruncationAtEvery97thByteReportsAnError) {
  BuildRichDocument();
  const std::vector<uint8_t> image = WriteDocumentImage(text);
  // Writing the last section by itself gives its length, and so the offset where it starts. A
  // document cut exactly there is complete apart from the local formats and reads without an
  // error, which is why that one cut is skipped.
  std::vector<uint8_t> tail;
  WriteLocalFormats(tail);
  const size_t localFormatsStart = image.size() - tail.size();
  // Cuts start at 0, an empty document. One too short for its header may come back as not read at
  // all, while a later cut reports a failed section, so either result is accepted, but an error
  // code must be set in both cases.
  for (size_t cut = 0; cut < image.size(); cut += 97) {
    const std::vector<uint8_t> part(image.begin(), image.begin() + std::ptrdiff_t(cut));
    const TDocumentReadResult read = ReadBack(part);
    if (cut == localFormatsStart) continue;  // the last section is optional
    EXPECT_TRUE(!read.Read || read.FailedSection != 0) << cut;
    EXPECT_NE(CoreState.CalcErrorCode, 0) << cut;
  }
}

TEST_F(DocumentImageTest, PlotWithoutCurvesGives398AndLaterPlotsRead) {
  CompileOnly("a = 1");
  for (int k = 0; k < 3; ++k) {
    TPlotRecord& plot = *CreateMPRPtr();
    plot.PlotName = "Plot " + std::to_string(k + 1);
    // The plot is still created and named before the loop moves on, so the file holds three plots.
    // On reading, this one gives an alert and is left out, which makes Plot 3 the second in the
    // list. The colour checked at the end shows that the reader still found the sections that
    // follow.
    if (k == 1) continue;  // the middle plot holds no curve
    auto* curve = new TPlotLineRecord;
    curve->NPoints = 1;
    curve->XValues = {1};
    curve->YValues = {2};
    plot.Axes.FirstCurve = curve;
  }
  DocumentsState.CustomColors = {"C=1"};
  const std::vector<uint8_t> image = WriteDocumentImage("a = 1");
  platform.alerts.clear();
  const TDocumentReadResult read = ReadBack(image);
  EXPECT_EQ(read.FailedSection, 0);
  ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  EXPECT_EQ(PlotsState.PlotList[1]->PlotName, "Plot 3");
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "The plot from this old version of VOQ was not read.");
  EXPECT_EQ(DocumentsState.CustomColors, (std::vector<std::string>{"C=1"}));
}

TEST_F(DocumentImageTest, SectionFailuresStopTheReading) {
  BuildRichDocument();
  const std::vector<uint8_t> image = WriteDocumentImage(text);
  // The start of the variable section, a 16-bit count. Overwriting it with 10001 (bytes 11 27)
  // makes the section claim more variables than the limit allows.
  const size_t variables = 16 + 4 + text.size() + 1 + 32 + 28 + 1664;
  std::vector<uint8_t> tail, colours, uncertainty;
  WriteLocalFormats(tail);
  WriteCustomColors(colours);
  WriteUncertaintySection(uncertainty);
  // The file ends with uncertainty settings, custom colours and local formats, so subtracting
  // their sizes gives the start of the first. Within it come a 4-byte length, a 607-byte block and
  // a 4-byte count, and then the first entry, which begins with its variable number.
  const size_t firstEntry = image.size() - tail.size() - colours.size() - uncertainty.size() + 4 + 607 + 4;

  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    int32_t section;
    int32_t error;
  };
  const Case cases[] = {
      {"10,001 variables", variables, 10001, 4, kMsgVariableLimitExceeded},
      {"uncertainty of variable 0", firstEntry, 0, 17, kMsgUncertaintyReadError},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = image;
    bad[c.at] = uint8_t(c.value & 0xFF);
    bad[c.at + 1] = uint8_t((c.value >> 8) & 0xFF);
    // The uncertainty entry's number takes four bytes and the variable count two. Clearing the
    // upper two is right for section 17, but in the other case it would overwrite the first
    // variable's data.
    if (c.section == 17) bad[c.at + 2] = bad[c.at + 3] = 0;
    platform.alerts.clear();
    const TDocumentReadResult read = ReadBack(bad);
    EXPECT_TRUE(read.Read) << c.what;
    EXPECT_EQ(read.FailedSection, c.section) << c.what;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.what;
    ASSERT_EQ(platform.alerts.size(), 1u) << c.what;
    // Nothing after the failed section was read.
    EXPECT_TRUE(DocumentsState.CustomColors.empty()) << c.what;
  }
  // The alert list is cleared at the start of each case, so what is left here is the message of
  // the last one, the uncertainty case.
  EXPECT_NE(platform.alerts[0].text.find("Error encountered in reading uncertainty"), std::string::npos);
}

TEST_F(DocumentImageTest, VariableLimitMessageNamesTheCount) {
  CompileOnly("a = 1");
  std::vector<uint8_t> image = WriteDocumentImage("a = 1");
  const size_t variables = 16 + 4 + 6 + 32 + 28 + 1664;
  // 10001 is 0x2711, stored low byte first in the two bytes of the count. The message has to name
  // that number as it was read from the file.
  image[variables] = 0x11;  // 10,001
  image[variables + 1] = 0x27;
  platform.alerts.clear();
  ReadBack(image);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_NE(platform.alerts[0].text.find("uses 10001 variables"), std::string::npos) << platform.alerts[0].text;
}

TEST_F(DocumentImageTest, PurgingKeepsUsedShownAndTabulatedVariables) {
  CompileOnly("T = 10\r\nP = 100\r\nx = T + P");
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  ModelState.CurrentProgramUnit = main;
  // Three variables the equations do not mention join T, P and x. One gets a diagram input, one a
  // table column and one nothing, so purging must drop exactly one of the six.
  AddVariable("unused");
  AddVariable("shown");
  AddVariable("column");
  const int32_t shown = VariableIndex("shown");
  const int32_t column = VariableIndex("column");
  const int32_t unused = VariableIndex("unused");
  ASSERT_GT(shown, 0);
  main->Variable(unused)->UnknownPosition = 0;
  main->Variable(shown)->UnknownPosition = 0;
  main->Variable(column)->UnknownPosition = 0;
  // A reference from one variable to another. When purging renumbers the variables this number
  // must be translated too, or x would point to a different variable after the read.
  main->Variable(VariableIndex("x"))->UpperVariable = int16_t(column);
  main->Variable(VariableIndex("T"))->Uncertainty = 0.1L;
  ASSERT_NE(MakeParametric({"column"}, 2), nullptr);
  // An input of "shown", an output of a number no variable has.
  NewDiagramText("1", kDiagramInputItem, 0)->VarIndex = int16_t(shown);
  // Number 99 belongs to no variable, so there is no new number to give it. The item is not
  // dropped: it returns as a plain text, and the item list still has two entries.
  NewDiagramText("y", kDiagramOutputItem, 0)->VarIndex = 99;

  // A table from old variable numbers to new ones, indexed by the old number. It has to be taken
  // before ReadBack, which replaces the program it is worked out from.
  const std::vector<int16_t> numbers = PurgedVariableNumbers();
  const std::vector<uint8_t> image = WriteDocumentImage("x = T + P", true);
  EXPECT_EQ(main->VariableCount, 6) << "the document itself keeps its variables";
  // From here on the pointer named main refers to the program before the reset, so the checks
  // below go through ModelState again.
  ReadBack(image);
  ASSERT_EQ(ModelState.MainProgramUnit->VariableCount, 5);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  EXPECT_EQ(FindVariable("unused"), 0);
  const int32_t newColumn = FindVariable("column");
  ASSERT_GT(newColumn, 0);
  EXPECT_EQ(newColumn, numbers[size_t(column)]);
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(FindVariable("x"))->UpperVariable, newColumn);
  // T had an uncertainty of 0.1 before the save, so blanks throughout show that a purged document
  // carries no uncertainties.
  for (int32_t i = 1; i <= 5; ++i) EXPECT_TRUE(IsBlank(ModelState.MainProgramUnit->Variable(i)->Uncertainty)) << i;
  ASSERT_TRUE(TablesState.TableForms[1]);
  EXPECT_EQ(TablesState.TableForms[1]->Columns->VariableIndex, newColumn);
  // The input shows its variable's new number; the output became a text.
  EXPECT_EQ(DiagramItemVariables(), (std::vector<int32_t>{FindVariable("shown")}));
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Kind, kDiagramTextItem);
}

TEST_F(DocumentImageTest, LibraryFormCarriesTheModules) {
  text = "MODULE Sq(a : b)\r\n  b = a^2\r\nEND\r\nCALL Sq(2 : y1)\r\n";
  CompileOnly(text);
  SetDecimalSeparator(',');
  // The first byte is the length and the mark "$SB1-" fills bytes 1 to 5, so byte 6 is where the
  // comma appears. With a decimal point the version text starts there instead.
  EXPECT_EQ(WriteLibraryImage(text)[6], ',') << "the decimal comma follows the mark";
  SetDecimalSeparator('.');
  const std::vector<uint8_t> image = WriteLibraryImage(text);
  EXPECT_EQ(std::string(image.begin() + 1, image.begin() + 6), "$SB1-");
  EXPECT_EQ(std::string(image.begin() + 1, image.begin() + 1 + image[0]), "$SB1-X6.462\r");
  const TDocumentReadResult read = ReadBack(image);
  ASSERT_TRUE(read.Library);
  EXPECT_EQ(read.FailedSection, 0);
  EXPECT_EQ(read.Version, "6.462");
  EXPECT_EQ(read.Text, text);
  bool found = false;
  for (TProgramUnitRecord* u : ModelState.ProgramUnitList)
    found = found || (u != nullptr && u->UpperName == "SQ" && u->VariableCount > 0);
  EXPECT_TRUE(found);
  // A library's reader takes no local formats: cuts among them go unseen.
  std::vector<uint8_t> formats;
  WriteLocalFormats(formats);
  // The loop ends before the local formats, because cuts inside them are not reported. Up to that
  // point a cut must either make the file unreadable or fail in section 16.
  for (size_t cut = 0; cut < image.size() - formats.size(); cut += 13) {
    const std::vector<uint8_t> part(image.begin(), image.begin() + std::ptrdiff_t(cut));
    const TDocumentReadResult shortRead = ReadBack(part);
    EXPECT_TRUE(!shortRead.Read || shortRead.FailedSection == 16) << cut;
    EXPECT_NE(CoreState.CalcErrorCode, 0) << cut;
  }
}

TEST_F(DocumentImageTest, FilesChooseTheirFormByExtension) {
  text = "MODULE Sq(a : b)\r\n  b = a^2\r\nEND\r\nCALL Sq(2 : y1)\r\n";
  CompileOnly(text);
  const std::string stem = ::testing::TempDir() + "voq_document_" + std::to_string(getpid());
  for (const std::string& name : {stem + ".VOQ", stem + ".lib"}) {
    ASSERT_TRUE(WriteDocumentBinary(name, text)) << name;
    TDocumentReadResult read;
    ResetEngineState();
    ASSERT_TRUE(ReadDocumentBinary(name, read)) << name;
    // The last letter tells the two names apart: ".lib" ends in b and must come back as a library,
    // ".VOQ" must not. The read is given the name and an empty result, so the form is not passed
    // in by the test.
    EXPECT_EQ(read.Library, name.back() == 'b') << name;
    EXPECT_EQ(read.Text, text);
    std::remove(name.c_str());
  }
  TDocumentReadResult read;
  EXPECT_FALSE(ReadDocumentBinary(stem + ".missing", read));
}

TEST(DiagramSection, ResetDiagramHasTheFourButtonsAndNoPicture) {
  // The test does no reset of its own, so it needs the diagram to be in its reset state on entry.
  // The leading zero where a picture block would have its marker means that no picture follows,
  // and the entry count comes directly after it, at offset 4.
  std::vector<uint8_t> out;
  WriteDiagramEntrySection(out);
  EXPECT_EQ(Int32At(out, 0), 0);
  EXPECT_EQ(Int16At(out, 4), 4);
  const uint8_t kinds[] = {3, 5, 8, 6};
  size_t at = 6;
  for (uint8_t kind : kinds) {
    ASSERT_LT(at, out.size());
    EXPECT_EQ(out[at], kind);
    // Steps to the next entry: the 75-byte head, then word 73 plus one byte. "Calculate" has 9
    // characters, so the first entry takes 75 + 9 + 1 = 85 bytes and the second starts at 6 + 85 =
    // 91. Landing exactly on the end shows that the four lengths are consistent.
    at += kDiagramEntryHeadSize + size_t(Int16At(out, at + 73)) + 1;
  }
  EXPECT_EQ(at, out.size());
  // The Calculate button: hidden at (140, 80), its caption after the head.
  EXPECT_EQ(Int16At(out, 6 + 19), 140);
  EXPECT_EQ(Int16At(out, 6 + 21), 80);
  EXPECT_EQ(out[6 + 67], 1);
  // The caption starts 76 bytes into the entry, since the text's length byte stands between the
  // head and the characters.
  EXPECT_EQ(std::string(out.begin() + 6 + 76, out.begin() + 6 + 76 + 9), "Calculate");
  size_t pos = 0;
  ASSERT_TRUE(ReadDiagramEntrySection(out.data(), out.size(), pos));
  EXPECT_EQ(pos, out.size());
  std::vector<uint8_t> objects;
  WriteDiagramObjectSection(objects);
  EXPECT_EQ(objects, (std::vector<uint8_t>{0, 0}));
}

TEST(DiagramSection, DamagedSectionsAreRefused) {
  std::vector<uint8_t> deep;
  // Groups nested far deeper than any diagram holds.
  for (int k = 0; k < 200; ++k) {
    // Each round adds a group whose only member is the next group: a count of 1 and a 115-byte
    // record with the flag at 103 set. The reader goes one level deeper for each, so it has to
    // give up with an error and not follow the nesting without limit.
    Put16(deep, 1);
    std::vector<uint8_t> group(115, 0);
    group[103] = 1;
    deep.insert(deep.end(), group.begin(), group.end());
  }
  std::vector<uint8_t> badMarker;
  // The other diagrams here start with 0 for no picture or 16 for a picture block; 7 is neither.
  // The third sample has a good start but promises 30000 entries with no bytes behind it.
  Put32(badMarker, 7);
  Put16(badMarker, 0);
  std::vector<uint8_t> hugeCount;
  Put32(hugeCount, 0);
  Put16(hugeCount, 30000);
  size_t pos = 0;
  EXPECT_FALSE(ReadDiagramObjectSection(deep.data(), deep.size(), pos));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError);
  for (const auto& bytes : {badMarker, hugeCount}) {
    CoreState.CalcErrorCode = 0;
    pos = 0;
    EXPECT_FALSE(ReadDiagramEntrySection(bytes.data(), bytes.size(), pos));
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError);
    EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
  }
}

TEST(DocumentSections, UntrustedCountsAreRefusedBeforeAnythingIsMade) {
  using Reader = bool (*)(const uint8_t*, size_t, size_t&);
  // The two wrappers capture nothing, so they convert to the plain function pointer in Case. The
  // second one also fixes the table kind at 1, the parametric tables, whose form is checked for
  // absence below.
  auto units = [](const uint8_t* d, size_t n, size_t& p) { return ReadProgramUnits(d, n, p); };
  auto group = [](const uint8_t* d, size_t n, size_t& p) { return ReadTableGroup(1, d, n, p); };
  struct Case {
    const char* what;
    Reader read;
    std::vector<uint8_t> data;
  };
  // Each count or length claims more than its data holds, is zero where something is needed, or is
  // negative. The second colour length is 0x12C = 300 with four bytes left, the string block
  // claims 0x40000000 bytes and has one, and the table group claims 0x10000000 tables. A reader
  // that reserved memory for such a number before checking it would try to allocate enormous
  // amounts.
  const Case cases[] = {
      {"colour count", &ReadCustomColors, {0xFF, 0xFF, 0, 0, 1, 0, 0, 0, 0}},
      {"colour length 0", &ReadCustomColors, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"colour length past the end", &ReadCustomColors, {1, 0, 0, 0, 0x2C, 1, 0, 0, 3, 'R', 'e', 'd'}},
      {"negative format count", &ReadLocalFormats, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"format count", &ReadLocalFormats, {2, 0, 0, 0}},
      {"unit count", units, {0x10, 0x27}},
      {"string block length", &ReadStringBlock, {0, 0, 0, 0x40, 'a'}},
      {"table count", group, {0, 0, 0, 0x10, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ResetEngineState();
    size_t pos = 0;
    EXPECT_FALSE(c.read(c.data.data(), c.data.size(), pos)) << c.what;
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError) << c.what;
    EXPECT_TRUE(DocumentsState.CustomColors.empty()) << c.what;
    EXPECT_TRUE(ModelState.LocalFormatList.empty()) << c.what;
    // One unit is the count after a reset, the main program, so a larger list would mean that
    // units were made before the count was refused.
    EXPECT_EQ(ModelState.ProgramUnitList.size(), 1u) << c.what;
    EXPECT_FALSE(TablesState.TableForms[1]) << c.what;
  }
}

TEST(StringBlock, AddsOnlyNewLines) {
  std::vector<uint8_t> block;
  const std::string lines = "Water\r\n??\r\nwater\r\nAir";
  Put32(block, int32_t(lines.size()));
  block.insert(block.end(), lines.begin(), lines.end());
  size_t pos = 0;
  ASSERT_TRUE(ReadStringBlock(block.data(), block.size(), pos));
  EXPECT_EQ(CoreState.StringConstants, (std::vector<std::string>{"??", "Water", "Air"}));
  std::vector<uint8_t> written;
  WriteStringBlock(written);
  // The constants just read are not written out: the section is a length of 1 and a single zero
  // byte.
  EXPECT_EQ(written, (std::vector<uint8_t>{1, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// The 5.182 layout read back: everything it can hold comes back where it
// was; what it cannot (the second parametric table, the lookup table's
// list, local formats, group members, the reserved settings bytes, the
// fields beyond the old record lengths) is lost.
TEST_F(DocumentImageTest, TheOlderLayoutReadsBackAsVersion5182) {
  BuildRichDocument();
  // The height of the plot tabs is set to the same value for the write and for the read. The
  // engine reset in between clears it, so it is set again further down, and the frame can then be
  // expected at the same coordinates.
  PlotsState.PlotTabStripHeight = 24;
  TPlotRecord& plot = *PlotsState.PlotList[0];
  plot.Axes.FrameRect = TSmallRect{60, 74, 460, 274};
  plot.FrameLeft = 60;
  plot.FrameTop = 74;
  plot.FrameRight = 460;
  plot.FrameBottom = 274;
  plot.Axes.WindowWidth = 520;
  plot.Axes.WindowHeight = 380;
  for (int k = 0; k < 3; ++k) {
    auto item = std::make_unique<TPlotTextRecord>();
    item->Text = "Label " + std::to_string(k);
    item->TextRect = TSmallRect{int16_t(100 + k), int16_t(40 + 10 * k), int16_t(200 + k), int16_t(60 + 10 * k)};
    item->TextSize = 3;
    plot.TextItems.push_back(std::move(item));
  }
  auto box = std::make_unique<TGraphicObjectRecord>();
  box->ObjectKind = 1;
  box->ObjectRect = TSmallRect{70, 90, 170, 140};
  box->LineColor = 0x0000FF;
  box->ShapeSize = 4;
  plot.Objects.push_back(std::move(box));
  ModelState.DocumentSettings.EnergyUnit = 1;  // the older versions knew kJ only
  // Puts a mark in the reserved bytes, so the later check for 0 proves that they were not carried
  // over rather than that they were zero from the start.
  ModelState.DocumentSettings.Reserved[3] = 9;

  const TOldLayoutImage old = WriteOldDocumentImage(text, false);
  const std::vector<uint8_t>& b = old.Bytes;
  // The header names 5.182; the settings are 15 bytes, so the stop
  // criteria's first real starts 15 bytes after the text.
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 1 + b[0]), "X5.182");
  // The length stored at offset 16 takes in the byte after the text, so unlike the sums that use
  // text.size() there is no extra 1 here.
  const size_t afterText = 16 + 4 + size_t(Int32At(b, 16));
  EXPECT_EQ(UnpackExtended(b.data() + afterText + 15), ModelState.StopCriteria.RelativeResidualTolerance);
  EXPECT_TRUE(old.Pictures.size() == 1u && old.Pictures[0].Window == 1);
  // The hot area's picture is handed out beside the document's bytes. Its block equals the one in
  // the hand-built diagram: marker 16, the words 0, 10, 20 and 30, the length 3 and the data 7, 8,
  // 9.
  EXPECT_EQ(old.Pictures[0].Block, (std::vector<uint8_t>{16, 0, 0, 0, 0, 0, 10, 0, 20, 0, 30, 0, 3, 0, 0, 0, 7, 8, 9}));

  // A copy, not a reference: the reset on the next line replaces the plots these values belong to.
  const std::vector<Extended> xValues = PlotsState.PlotList[0]->Axes.FirstCurve->XValues;
  ResetEngineState();
  ScopedPlatform scripted{platform};
  SetEquationsEditor(&editor);
  PlotsState.PlotTabStripHeight = 24;  // the Plot window's, as the program sets it
  const TDocumentReadResult r = ReadDocumentImage(b.data(), b.size());
  ASSERT_TRUE(r.Read);
  EXPECT_EQ(r.Version, "5.182");
  ASSERT_EQ(r.FailedSection, 0) << CoreState.CalcErrorCode;
  EXPECT_EQ(ModelState.DocumentSettings.EnergyUnit, 1);
  EXPECT_EQ(ModelState.DocumentSettings.Reserved[3], 0);
  // The parametric window's shown table, as its single table.
  TTableForm* form = TablesState.TableForms[kParametricTableKind].get();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->TableName, "Table 1");
  EXPECT_EQ(TablesState.TableRowCounts[kParametricTableKind], 2);
  // 7.5 was put into the second table, the one the window showed when saving. Its value and row
  // count of 2 arrive under the name "Table 1", as the name "Second" has no place in this layout.
  EXPECT_EQ(form->Columns->Cell(2), 7.5L);
  ASSERT_NE(TablesState.TableForms[kLookupTableKind], nullptr);
  EXPECT_EQ(TablesState.TableForms[kLookupTableKind]->Columns->Cell(1), 1.25L);
  // The plot: frame, texts and objects where they were, the window's size.
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const TPlotRecord& back = *PlotsState.PlotList[0];
  EXPECT_EQ(back.PlotName, "Plot 1");
  EXPECT_EQ(back.Axes.FrameRect, (TSmallRect{60, 74, 460, 274}));
  EXPECT_EQ(back.FrameTop, 74);
  ASSERT_EQ(back.TextItems.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(back.TextItems[size_t(k)]->Text, "Label " + std::to_string(k));
    EXPECT_EQ(back.TextItems[size_t(k)]->TextRect,
              (TSmallRect{int16_t(100 + k), int16_t(40 + 10 * k), int16_t(200 + k), int16_t(60 + 10 * k)}));
  }
  ASSERT_EQ(back.Objects.size(), 1u);
  EXPECT_EQ(back.Objects[0]->ObjectRect, (TSmallRect{70, 90, 170, 140}));
  EXPECT_EQ(back.Objects[0]->LineColor, 0x0000FF);
  EXPECT_EQ(back.Objects[0]->ShapeSize, 4);
  EXPECT_EQ(back.Axes.WindowWidth, 520);
  EXPECT_EQ(back.Axes.WindowHeight, 380);
  int curves = 0;
  for (const TPlotLineRecord* c = back.Axes.FirstCurve; c != nullptr; c = c->Next, ++curves) {
    EXPECT_EQ(c->XValues, xValues);
    EXPECT_EQ(c->YErrors, (std::vector<Extended>{1, 2, 3}));
  }
  EXPECT_EQ(curves, 2);
  // The diagram: its items and hot area; the group keeps its record but
  // not its members; the hot area's picture is not in the file itself.
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 3u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->VarIndex, VariableIndex("T"));
  ASSERT_NE(DiagramState.MainDiagram.ItemList[0]->Control, nullptr);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Control->Entries.size(), 3u);
  ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 1u);
  ASSERT_EQ(DiagramState.MainDiagram.HotAreaList[0].Stored.size(), 1u);
  const TDiagramKeptEntry& pictureEntry = DiagramState.MainDiagram.HotAreaList[0].Stored[0];
  // The stored entry closes with its picture block, and the 32-bit zero at its end means there is
  // no picture.
  EXPECT_EQ(Int32At(pictureEntry, pictureEntry.size() - 4), 0) << "no picture without its file";
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].GroupItems, nullptr);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].ObjectKind, 3);
  // The program units, uncertainties and custom colours are all there.
  EXPECT_GT(ModelState.ProgramUnitList.size(), 1u);
  EXPECT_EQ(DocumentsState.CustomColors, (std::vector<std::string>{"ColorA=FF8000", "ColorB=00FF00"}));
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(VariableIndex("x"))->Uncertainty, 0.5L);
  // Local formats are not written.
  EXPECT_TRUE(ModelState.LocalFormatList.empty());
}

// Eleven plots: the layout's window entries and the question before the
// save promise ten; the first ten are written.
TEST_F(DocumentImageTest, TheOlderLayoutKeepsTheFirstTenPlots) {
  CompileOnly("T = 10");
  for (int k = 1; k <= 11; ++k) {
    TPlotRecord* plot = CreateMPRPtr();
    auto* curve = new TPlotLineRecord;
    curve->NPoints = 1;
    curve->XValues = {Extended(k)};
    curve->YValues = {1};
    plot->Axes.FirstCurve = curve;
  }
  // The current plot is the eleventh, the one that gets dropped, so the file must also read back
  // without an error when the selected plot is not in it.
  PlotsState.CurrentPlotNumber = 11;
  const TOldLayoutImage old = WriteOldDocumentImage("T = 10", false);
  const TDocumentReadResult r = ReadBack(old.Bytes);
  ASSERT_EQ(r.FailedSection, 0) << CoreState.CalcErrorCode;
  ASSERT_EQ(PlotsState.PlotList.size(), 10u);
  // Each plot's x value is its own number, so finding 10 in the last one shows that the first ten
  // were kept, in order.
  EXPECT_EQ(PlotsState.PlotList[9]->Axes.FirstCurve->XValues, std::vector<Extended>{10});
  EXPECT_EQ(DocumentsState.WindowLayoutEntries.size(), 9u);
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// Older writers kept the document's strings in the string-constant block
// and stored a string cell as the number of its line there (from 1): each
// becomes the number of the program's constant with that text. A number
// beyond the block's lines, or not whole, is left alone.
TEST_F(DocumentImageTest, StringCellsOfOlderBlocksAreRenumbered) {
  CompileOnly("A$ = 'red'\r\nT = 1");
  TTableForm* form = MakeParametric({"A$", "T"}, 4);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(ModelState.MainProgramUnit->Variable(VariableIndex("A$"))->IsString);
  // The four cells cover the cases: 2 and 1 are lines of the block, 3 lies beyond its two lines
  // and 1.5 is not whole. The column for T holds 2 throughout, a valid line number, which must be
  // left alone because T is not a string.
  const Extended stored[4] = {2, 1, 3, 1.5L};
  for (int32_t r = 1; r <= 4; ++r) {
    form->Columns->SetCell(r, stored[r - 1]);
    form->Columns->Next->SetCell(r, 2);  // T is no string: kept
  }
  std::vector<uint8_t> block;
  const std::string lines = "green\r\nblue\r\n";
  Put32(block, int32_t(lines.size()));
  block.insert(block.end(), lines.begin(), lines.end());
  size_t pos = 0;
  // The table must be filled and A$ known as a string variable before the block is read, since
  // reading it is what rewrites the cells.
  ASSERT_TRUE(ReadStringBlock(block.data(), block.size(), pos));
  EXPECT_EQ(pos, block.size());
  EXPECT_EQ(StringConstText(int32_t(form->Columns->Cell(1))), "blue");
  EXPECT_EQ(StringConstText(int32_t(form->Columns->Cell(2))), "green");
  EXPECT_EQ(form->Columns->Cell(3), 3);
  EXPECT_EQ(form->Columns->Cell(4), 1.5L);
  for (int32_t r = 1; r <= 4; ++r) EXPECT_EQ(form->Columns->Next->Cell(r), 2);
}

// An older file's uncertainty block may hold anything in the entries the
// current layout gives to the integration settings: the first save writes
// them as the current layout has them, and a second save of that reading
// writes the same bytes.
TEST_F(DocumentImageTest, OlderUncertaintyBlocksWriteTheSameBytesTwice) {
  CompileOnly("a = 1");
  std::vector<uint8_t> uncertainty;
  WriteUncertaintySection(uncertainty);
  for (const char* version : {"4.7", "5.1", "5.182"}) {
    SCOPED_TRACE(version);
    ResetEngineState();
    CompileOnly("a = 1");
    std::vector<uint8_t> old = WriteOldDocumentImage("a = 1", false).Bytes;
    const std::string header = std::string("X") + version;
    // All 16 header bytes are cleared before the new version goes in. "X4.7" is shorter than
    // "X5.182", and the rest of the longer text would otherwise remain behind it.
    std::fill(old.begin(), old.begin() + 16, uint8_t{0});
    old[0] = uint8_t(header.size());
    std::copy(header.begin(), header.end(), old.begin() + 1);
    // The block is located by searching for the section as the current writer produces it for the
    // same program, so the offset need not be worked out for the older layout. Adding 4 steps over
    // the section's length.
    const auto at = std::search(old.begin(), old.end(), uncertainty.begin(), uncertainty.end());
    ASSERT_NE(at, old.end());
    const size_t block = size_t(at - old.begin()) + 4;
    // Entries 26 to 30 of each array: the reals, the two word arrays, the bytes.
    for (size_t offset : {size_t(402), size_t(451), size_t(504), size_t(513), size_t(566), size_t(573),
                          size_t(575), size_t(602), size_t(606)})
      old[block + offset] = 0x41;

    const TDocumentReadResult read = ReadBack(old);
    ASSERT_TRUE(read.Read);
    ASSERT_EQ(read.FailedSection, 0) << CoreState.CalcErrorCode;
    // The first save may differ from the older file, so the two are not compared. What has to hold
    // is that reading this save and writing it again changes nothing.
    const std::vector<uint8_t> first = WriteDocumentImage(read.Text);
    const TDocumentReadResult again = ReadBack(first);
    ASSERT_EQ(again.FailedSection, 0) << CoreState.CalcErrorCode;
    EXPECT_EQ(FirstDifference(WriteDocumentImage(again.Text), first), std::string::npos);
  }
}

// A document whose stop criteria or integration settings could never let a
// solve end (a NaN tolerance, a billion iterations, a NaN step) has them
// reset to the defaults when it is read, with one message that names the
// file and each value; the equations then solve as usual.
TEST_F(DocumentImageTest, OutOfRangeStopCriteriaAreResetWhenRead) {
  const std::string equations = "x^3 + x = 10";
  CompileOnly(equations);
  const std::vector<uint8_t> image = WriteDocumentImage(equations);
  // The stop criteria follow the 32 bytes of settings: 16 + 4 + 12 + 1 + 32 = 65 for this
  // 12-character text. They open with two 10-byte reals and a 32-bit iteration limit, which the
  // next lines overwrite at 0, 10 and 20 bytes from here.
  const size_t stop = 16 + 4 + equations.size() + 1 + 32;
  std::vector<uint8_t> uncertainty;
  WriteUncertaintySection(uncertainty);
  const auto found = std::search(image.begin(), image.end(), uncertainty.begin(), uncertainty.end());
  ASSERT_NE(found, image.end());
  const size_t block = size_t(found - image.begin()) + 4;

  std::vector<uint8_t> bad = image;
  PackExtended(bad.data() + stop, std::numeric_limits<long double>::quiet_NaN());
  PackExtended(bad.data() + stop + 10, std::numeric_limits<long double>::quiet_NaN());
  for (int k = 0; k < 4; ++k) bad[stop + 20 + size_t(k)] = uint8_t(uint32_t(1600000000) >> (8 * k));
  PackExtended(bad.data() + block + 402, std::numeric_limits<long double>::quiet_NaN());  // the step fraction

  platform.alerts.clear();
  // The lambda limits the file name's scope to this one read. The name is used for the message,
  // and once the scope ends it no longer applies to the second read further down.
  const TDocumentReadResult read = [&] {
    const TReadingFileScope file("/tmp/hostile.VOQ");
    return ReadBack(bad);
  }();
  ASSERT_EQ(read.FailedSection, 0) << CoreState.CalcErrorCode;
  // The stored defaults (the built-in ones after the engine's reset).
  EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, 1E-6L);
  EXPECT_EQ(ModelState.StopCriteria.ChangeTolerance, 1E-9L);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 250);
  EXPECT_EQ(ModelState.StopCriteria.MaxElapsedSeconds, 3600);
  EXPECT_EQ(ModelState.IntegrationSettings.StepFraction, TIntegrationSettings{}.StepFraction);
  // The stop criteria and the integration settings are reported in separate alerts, so one bad
  // value in each gives two.
  ASSERT_EQ(platform.alerts.size(), 2u);
  EXPECT_EQ(platform.alerts[0].text,
            "/tmp/hostile.VOQ holds stop criteria or integration settings out of their range; they were reset:\n"
            "No. of Iterations > 1600000000 is now 250\n"
            "Relative Residuals < NaN is now 1.0000E-06\n"
            "Change in Variables < NaN is now 1.0000E-09");
  EXPECT_NE(platform.alerts[1].text.find("Use fixed step size with (1/steps) NaN is now"), std::string::npos)
      << platform.alerts[1].text;

  // The solve ends, with the root of x^3 + x = 10 (x = 2, by hand).
  editor.SetText(read.Text);
  ModelState.EquationsCompiled = false;
  CompileEquations(false, false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_TRUE(ModelState.SolutionAvailable);
  EXPECT_NEAR(double(ModelState.MainProgramUnit->Variable(VariableIndex("x"))->Value), 2.0, 1E-6);

  // A document whose criteria are in range reads without a message.
  platform.alerts.clear();
  ReadBack(image);
  EXPECT_TRUE(platform.alerts.empty());
}

// A document damaged inside a section says where: the part of the file and
// the file's name (or "the document" when it came from elsewhere).
TEST_F(DocumentImageTest, DamagedSectionsNameThePartAndTheFile) {
  BuildRichDocument();
  const std::vector<uint8_t> image = WriteDocumentImage(text);
  const size_t variables = 16 + 4 + text.size() + 1 + 32 + 28 + 1664;
  std::vector<uint8_t> tail, colours, uncertainty;
  WriteLocalFormats(tail);
  WriteCustomColors(colours);
  WriteUncertaintySection(uncertainty);
  const size_t uncertaintyStart = image.size() - tail.size() - colours.size() - uncertainty.size();
  struct Case {
    size_t cut;
    const char* file;
    const char* message;
  };
  // Each cut falls inside a particular section. 50 bytes into the variables is within the first
  // 122-byte record, the second cut is 30 bytes past the last variable record, and 100 bytes into
  // the uncertainty section is within its 607-byte block. The last two cases share a cut and
  // differ in the file name alone.
  const Case cases[] = {
      {variables + 50, "/data/plant.VOQ",
       "Unexpected error 100 occurred while reading the variables of /data/plant.VOQ."},
      {variables + 2 + size_t(ModelState.MainProgramUnit->VariableCount) * 122 + 30, "/data/plant.VOQ",
       "Unexpected error 100 occurred while reading the parametric tables of /data/plant.VOQ."},
      {uncertaintyStart + 100, "/data/plant.VOQ",
       "Unexpected error 100 occurred while reading the uncertainty settings of /data/plant.VOQ."},
      {uncertaintyStart + 100, "",
       "Unexpected error 100 occurred while reading the uncertainty settings of the document."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::vector<uint8_t> part(image.begin(), image.begin() + std::ptrdiff_t(c.cut));
    platform.alerts.clear();
    // Made anew for each case and still alive when ReadBack runs, so the reader can name the file.
    // An empty name gives the wording "the document".
    const TReadingFileScope file(c.file);
    const TDocumentReadResult read = ReadBack(part);
    EXPECT_NE(read.FailedSection, 0);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedReadError);
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text, c.message);
  }
}

// A column of a document's parametric table names a variable the document
// does not have: the set-up would stop at it and the table would take the
// place of the table before it. The section is refused as damaged instead,
// and the table read before it stays as it was.
TEST_F(DocumentImageTest, AParametricColumnNamingNoVariableIsADamagedSection) {
  BuildRichDocument();
  // Brings the list up to date with the window before the second table's column is pointed at
  // variable 999, a number far above what this program has.
  TablesState.TableForms[1]->MultipleTableRefresh();
  (*TablesState.TableLists[1])[1]->Columns->VariableIndex = 999;
  std::vector<uint8_t> group;
  WriteTableGroup(kParametricTableKind, group);
  // The window and the list are both removed, so whatever exists after the read was made by the
  // read itself.
  DestroyTableForm(kParametricTableKind);
  TablesState.TableLists[1].reset();
  size_t pos = 0;
  EXPECT_FALSE(ReadTableGroup(kParametricTableKind, group.data(), group.size(), pos));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError);
  ASSERT_TRUE(TablesState.TableLists[1]);
  // The first table was read before the damaged one was reached and is kept, while the second is
  // not added to the list.
  ASSERT_EQ(TablesState.TableLists[1]->size(), 1u);
  // Refreshing carries the window's state into the list. Had the refused table already taken over
  // the window, its name or its shape of one column and two rows would now replace the first
  // table's two columns and three rows.
  TablesState.TableForms[1]->MultipleTableRefresh();
  EXPECT_EQ((*TablesState.TableLists[1])[0]->Name, "Table 1");
  EXPECT_EQ((*TablesState.TableLists[1])[0]->ColumnCount, 2);
  EXPECT_EQ((*TablesState.TableLists[1])[0]->RowCount, 3);
}

}  // namespace
}  // namespace voq
