// Reading the layouts of older versions. The fixtures are hand-made byte
// sequences: each builder call below says which bytes it appends, and each
// test names the version rule its fixture exercises.
#include "documents/older_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/message_ids.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "documents/diagram_section.h"
#include "documents/document_image.h"
#include "documents/document_sections.h"
#include "documents/document_version.h"
#include "documents/documents_state.h"
#include "documents/older_drop_downs.h"
#include "diagram/drop_down_fill.h"
#include "core/string_constants.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "output/palette.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "session/min_max.h"
#include "session/session_state.h"
#include "session/uncertainty.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace older_layouts_test {

// Little-endian bytes of an older document, appended field by field.
struct OldFile {
  std::vector<uint8_t> bytes;

  OldFile& Byte(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  OldFile& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  OldFile& I16(int32_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
    return *this;
  }
  OldFile& I32(int32_t v) {
    for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    return *this;
  }
  OldFile& Real10(long double v) {
    uint8_t b[10];
    PackExtended(b, v);
    bytes.insert(bytes.end(), b, b + 10);
    return *this;
  }
  // A short string: length byte and the characters, padded to capacity.
  OldFile& Str(const std::string& s, size_t capacity) {
    bytes.push_back(uint8_t(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return Zeros(capacity - s.size());
  }
  // The 16-byte header (string[15]) and the text with its length (text
  // plus a zero byte).
  OldFile& Start(const std::string& header, const std::string& text) {
    Str(header, 15);
    I32(int32_t(text.size()) + 1);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return Byte(0);
  }
  // Settings of settingsSize bytes (unit system SI, energy unit J (0), angle
  // radians), the 28-byte stop criteria and 26 letter defaults of 64 bytes
  // whose limits are given and whose display style is 1.
  OldFile& Settings(size_t settingsSize, long double lower, long double upper) {
    std::vector<uint8_t> s(settingsSize, 0);
    s[4] = 1;  // radians
    s[5] = 0;  // J
    bytes.insert(bytes.end(), s.begin(), s.end());
    Real10(1e-6L).Real10(1e-9L).I32(250).I32(3600);
    for (int k = 0; k < 26; ++k) {
      Real10(1).Real10(lower).Real10(upper);
      Byte(1).I16(4).Str("", 30);
    }
    return *this;
  }
  // One variable record: recordSize 118 (before 3.2) or 122.
  OldFile& Variable(const std::string& name, long double value, long double lower, long double upper,
                    size_t recordSize) {
    const size_t at = bytes.size();
    Str(name, 30).Real10(value).Real10(1).Real10(lower).Real10(upper);
    Zeros(recordSize - (bytes.size() - at));
    bytes[at + 74] = 4;  // style
    if (recordSize == 122) {
      bytes[at + 116] = 0x05;  // an array row the older layout cannot hold
      bytes[at + 120] = 0x07;  // display code
    }
    return *this;
  }
  // A parametric table section of one column (variable 1) with the values.
  OldFile& ParametricTable(const std::vector<long double>& values) {
    I16(1).I16(int32_t(values.size())).I16(1).Str("X", 30);
    for (long double v : values) Real10(v);
    for (size_t k = 0; k < values.size(); ++k) Byte(1);
    return *this;
  }
  OldFile& AbsentTable() { return I16(0); }
  // Window entries of 19 bytes: rectangle (left, top, right, bottom), shown
  // byte, first run, last run, stacking position, a spare word and the
  // options word.
  OldFile& WindowEntry(int32_t left, int32_t top, int32_t right, int32_t bottom, bool shown = false,
                       int32_t word17 = 0) {
    I16(left).I16(top).I16(right).I16(bottom).Byte(shown ? 1 : 0).I16(0).I16(0).I16(0).I16(0);
    return I16(word17);
  }
};

class OlderLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatform(&platform);
    ClearCalcError();
  }
  void TearDown() override { SetPlatform(nullptr); }

  TDocumentReadResult Read(const OldFile& f) { return ReadDocumentImage(f.bytes.data(), f.bytes.size()); }

  ScriptedPlatform platform;
};

// Reference values: hand calculation, round((v + 0.0001) * 2^k) / 2^k with
// 2^-k the last place of a six-byte real (39 fraction bits) in v's binade.
TEST(RoundedVersionTest, IsTheVersionPlusATenThousandthInSixByteReal) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"0.5", 549865765051.0 / 1099511627776.0},    // k = 40
      {"3.2", 879636790011.0 / 274877906944.0},     // k = 38
      {"4.72", 648725604283.0 / 137438953472.0},    // k = 37
      {"6.462", 888144261231.0 / 137438953472.0},   // k = 37
      {" 6.462", 888144261231.0 / 137438953472.0},  // leading blanks skipped
      {"", 900719925474.0 / 9007199254740992.0},  // nothing read: 0, k = 53
  };
  for (const Case& c : cases) EXPECT_EQ(RoundedVersion(c.text), c.expected) << c.text;
  EXPECT_EQ(RoundedVersion("4.6"), RoundedVersion("4.60"));
  EXPECT_EQ(RoundedVersion("6.462a"), RoundedVersion("6.462"));
}

TEST(RoundedVersionTest, GatesCompareTheFileVersionWithTheThreshold) {
  struct Case {
    const char* file;
    bool recognised;
    const char* threshold;
    bool before;
  };
  const Case cases[] = {
      {"4.71", true, "4.72", true},     {"4.72", true, "4.72", false},   {"4.7199", true, "4.72", true},
      {"4.720", true, "4.72", false},   {"5.5", true, "5.507", true},    {"5.507", true, "5.507", false},
      {"6.462", true, "6.418", false},  {"", true, "3.0", true},         {"3.5", false, "3.51", true},
      {"3.5", false, "3.0", false},
  };
  for (const Case& c : cases) {
    const TReadingVersionScope scope(c.file, c.recognised);
    EXPECT_EQ(ReadingBefore(c.threshold), c.before) << c.file << " against " << c.threshold;
  }
  // Outside a read every gate sees the current layout.
  EXPECT_FALSE(ReadingBefore(kDocumentVersion));
  EXPECT_EQ(ReadingVersion(), RoundedVersion(kDocumentVersion));
}

// A version-4.5 document ends after its diagram's object list: no program
// units (4.6), uncertainty (4.617), custom colours (5.042) or local formats
// (6.38). Its settings are 15 bytes (before 6.418), its tables single
// sections (before 5.5) and its limits and blanks the older numbers (before
// 4.72).
OldFile Version45File() {
  OldFile f;
  f.Start("X4.5", "X = 1\r\n");
  f.Settings(15, -9.0e98L, 9.5e98L);
  f.I16(1).Variable("X", 1, -9.5e98L, 9.5e98L, 122);
  f.ParametricTable({2, 9.99e98L});  // tag 4
  f.AbsentTable();                   // tag 6
  f.AbsentTable();                   // tag 8
  f.I16(0);                          // no plots
  f.Zeros(kStoredMinMaxSettingsSize);
  f.I16(9);
  for (int w = 1; w <= 9; ++w) f.WindowEntry(10 * w, 50, 10 * w + 300, 350, w == 4);
  f.I16(4);        // active window
  f.I32(0);        // no diagram picture
  f.I16(0);        // no diagram entries
  f.I32(1).Byte(0);  // an empty string-constant block
  f.I16(0);        // no diagram objects
  return f;
}

TEST_F(OlderLayoutsTest, AVersion45FileEndsAfterItsDiagramObjects) {
  DocumentsState.CustomColors = {"ColorA=FFFFFF"};
  SessionState.UncertaintySettings.CalculatedVariable = 7;
  const TDocumentReadResult r = Read(Version45File());
  ASSERT_TRUE(r.Read);
  EXPECT_TRUE(r.Recognised);
  EXPECT_EQ(r.Version, "4.5");
  EXPECT_EQ(r.FailedSection, 0);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(platform.alerts.empty());
  // What the file could not hold keeps what the reset left.
  EXPECT_EQ(DocumentsState.CustomColors, std::vector<std::string>{"ColorA=FFFFFF"});
  EXPECT_EQ(SessionState.UncertaintySettings.CalculatedVariable, 7);
  EXPECT_EQ(ModelState.ProgramUnitList.size(), 1u);
  // Settings: the energy unit of the older versions was kJ.
  EXPECT_EQ(ModelState.DocumentSettings.EnergyUnit, 1);
  EXPECT_EQ(ModelState.DocumentSettings.AngleUnit, 1);
  // Limits at or beyond 9.0E+98 were the older infinity; a 4.5 file keeps
  // its letter defaults' display style.
  const TVariableRecord* x = ModelState.MainProgramUnit->Variable(1);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->UpperLimit, InfinityValue);
  EXPECT_EQ(x->LowerLimit, -InfinityValue);
  EXPECT_EQ(ModelState.LetterDefaults[0].UpperLimit, InfinityValue);
  EXPECT_EQ(ModelState.LetterDefaults[0].LowerLimit, -InfinityValue);
  EXPECT_EQ(ModelState.LetterDefaults[0].Style, 1);
  // The single parametric table is "Table 1", its 9.99E+98 a blank.
  TTableForm* form = TablesState.TableForms[kParametricTableKind].get();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->TableName, "Table 1");
  EXPECT_EQ(form->Columns->Cell(1), 2);
  EXPECT_TRUE(IsBlank(form->Columns->Cell(2)));
  // The shown parametric window stacks behind the Equations window (6.086).
  ASSERT_EQ(DocumentsState.WindowLayoutEntries.size(), 9u);
  EXPECT_EQ(DocumentsState.WindowLayoutEntries[3][13], 2);
  EXPECT_EQ(DocumentsState.WindowLayoutEntries[0][13], 1);
}

// Limits just inside the older infinity stay numbers; a 4.72 file keeps
// every number as stored.
TEST_F(OlderLayoutsTest, OnlyOlderFilesTakeLargeLimitsForInfinity) {
  struct Case {
    const char* version;
    long double lower, upper;
    long double expectedLower, expectedUpper;
  };
  const Case cases[] = {
      {"4.71", -8.9e98L, 8.9e98L, -8.9e98L, 8.9e98L},
      {"4.71", -9.0e98L, 9.0e98L, -InfinityValue, InfinityValue},
      {"4.72", -9.5e98L, 9.5e98L, -9.5e98L, 9.5e98L},
  };
  for (const Case& c : cases) {
    TVariableRecord v;
    v.LowerLimit = c.lower;
    v.UpperLimit = c.upper;
    const TReadingVersionScope scope(c.version, true);
    ConvertOldVariable(v);
    EXPECT_EQ(v.LowerLimit, c.expectedLower) << c.version;
    EXPECT_EQ(v.UpperLimit, c.expectedUpper) << c.version;
  }
}

// Before 3.2 the variable records are 118 bytes: the array row and column
// words are 8002h and 0, the display code (before 3.34) 1. The oldest
// layouts have no arrays table, 18 window entries without a count, one plot
// without a count, and no diagram (3.51).
OldFile Version31File() {
  OldFile f;
  f.Start("W3.1", "A = 2\r\nB = A\r\n");
  f.Settings(15, -1, 1);
  f.I16(2).Variable("A", 2, 0, 5, 118).Variable("B", 3, 0, 5, 118);
  f.AbsentTable().AbsentTable();  // tags 4 and 6, no arrays table
  f.I16(0);                       // the one plot, stored without curves
  f.Zeros(kStoredMinMaxSettingsSize);
  for (int w = 1; w <= 18; ++w) f.WindowEntry(0, 0, 100, 100);
  f.I16(1);
  return f;
}

TEST_F(OlderLayoutsTest, Version31VariablesAre118Bytes) {
  const TDocumentReadResult r = Read(Version31File());
  ASSERT_EQ(r.FailedSection, 0);
  ASSERT_EQ(ModelState.MainProgramUnit->VariableCount, 2);
  const TVariableRecord* b = ModelState.MainProgramUnit->Variable(2);
  EXPECT_EQ(b->Name, "B");
  EXPECT_EQ(b->Value, 3);
  EXPECT_EQ(b->ArrayRow, -32766);  // 8002h
  EXPECT_EQ(b->ArrayColumn, 0);
  EXPECT_EQ(b->DisplayCode, 1);
  EXPECT_EQ(DocumentsState.WindowLayoutEntries.size(), 9u);  // the plot windows' entries dropped
  // The plot stored without curves is reported and skipped.
  ASSERT_EQ(platform.alerts.size(), 1u);
}

// The letter defaults' display style was always 3 before 4.3231.
TEST_F(OlderLayoutsTest, LetterDefaultStyleBefore43231IsThree) {
  for (const auto& [version, style] : {std::pair{"4.323", 3}, std::pair{"4.3231", 1}}) {
    TLetterDefaultRecord d;
    d.Style = 1;
    const TReadingVersionScope scope(version, true);
    ConvertOldLetterDefault(d);
    EXPECT_EQ(d.Style, style) << version;
  }
}

// A 3.34 file keeps its display codes; a 3.2 one sets them to 1.
TEST_F(OlderLayoutsTest, DisplayCodeBefore334IsOne) {
  uint8_t stored[kStoredVariableSize] = {};
  stored[variable_offsets::DisplayCode] = 7;
  stored[variable_offsets::ArrayRow] = 5;
  for (const auto& [version, code] : {std::pair{"3.2", 1}, std::pair{"3.34", 7}}) {
    const TReadingVersionScope scope(version, true);
    const auto record = CurrentVariableRecord(stored);
    EXPECT_EQ(record[variable_offsets::DisplayCode], code) << version;
    EXPECT_EQ(record[variable_offsets::ArrayRow], 5) << version;
  }
}

// A 6.151 file keeps its plot copy format; older ones meant "both" by any
// choice but the picture.
TEST_F(OlderLayoutsTest, PlotCopyFormatBefore6151) {
  struct Case {
    const char* version;
    uint8_t stored, expected;
  };
  for (const Case& c : {Case{"6.15", 0, 0}, Case{"6.15", 1, 2}, Case{"6.151", 1, 1}}) {
    ModelState.Preferences.PlotCopyFormat = c.stored;
    const TReadingVersionScope scope(c.version, true);
    ConvertOldPreferences();
    EXPECT_EQ(ModelState.Preferences.PlotCopyFormat, c.expected) << c.version;
  }
}

// The oldest layouts have no header letter: the header is the version
// alone. This 3.5 one: text with CR line ends, 15-byte settings, 122-byte
// variables (3.2), three single table sections, one plot without a count
// (six-byte values, three 122-byte texts, no objects, the 79-byte axes), the
// min/max block, 9 window entries without a count (3.2 to 3.9), the active
// window, and no diagram (3.51).
OldFile UnrecognisedFile() {
  OldFile f;
  f.Start("3.5", "A = 2\rB = A\r");
  f.Settings(15, -1, 1);
  f.I16(1).Variable("A", 2, 0, 5, 122);
  f.AbsentTable().AbsentTable().AbsentTable();
  f.I16(1);  // one curve of one point
  const size_t curve = f.bytes.size();
  f.Zeros(180);
  f.bytes[curve] = 1;
  f.bytes[curve + 149] = 1;  // the parametric table
  f.Byte(0x81).Zeros(5).Zeros(4);  // X: 1.0 and 4 spare bytes
  f.Byte(0x82).Zeros(4).Byte(0x20).Zeros(4);  // Y: 2.5
  f.I16(3);
  for (const char* t : {"Title", "X", "Y"}) f.Str(t, 80).Zeros(122 - 81);
  f.Zeros(79);
  f.Zeros(kStoredMinMaxSettingsSize);
  for (int w = 1; w <= 9; ++w) f.WindowEntry(100, 100, 500, 400, w == 9);
  f.I16(9);
  return f;
}

TEST_F(OlderLayoutsTest, AnUnrecognisedHeaderGivesOnePlotWithDefaultTextPlaces) {
  const TDocumentReadResult r = Read(UnrecognisedFile());
  ASSERT_TRUE(r.Read);
  EXPECT_FALSE(r.Recognised);
  EXPECT_EQ(r.Version, "3.5");
  EXPECT_EQ(r.FailedSection, 0) << CoreState.CalcErrorCode;
  EXPECT_EQ(r.Text, "A = 2\rB = A\r");  // the line ends are repaired by the caller
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const TPlotRecord& plot = *PlotsState.PlotList[0];
  ASSERT_NE(plot.Axes.FirstCurve, nullptr);
  EXPECT_EQ(plot.Axes.FirstCurve->YValues, std::vector<Extended>{2.5L});
  ASSERT_EQ(plot.TextItems.size(), 3u);
  const int places[3][2] = {{240, 280}, {40, 140}, {440, 140}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(plot.TextItems[k]->TextRect.Left, places[k][0]) << k;
    EXPECT_EQ(plot.TextItems[k]->TextRect.Top, places[k][1]) << k;
  }
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
}

// Before 5.507 every plot had its window, entries 9 to 19: the plot's size
// comes from its window (a real window gains the tab strip and 10, a
// rectangle of 49 or less the frame plus 200 by 150); the table windows
// gain 20 both ways; an active plot window picks its plot.
TEST_F(OlderLayoutsTest, PlotWindowsBefore5507GiveThePlotsTheirSizes) {
  PlotsState.PlotTabStripHeight = 24;
  for (int k = 0; k < 2; ++k) {
    TPlotRecord* plot = CreateMPRPtr();
    ASSERT_NE(plot, nullptr);
    plot->FrameLeft = 10;
    plot->FrameTop = 20;
    plot->FrameRight = 310;
    plot->FrameBottom = 220;
  }
  OldFile f;
  f.I16(11);
  for (int w = 1; w <= 8; ++w) f.WindowEntry(10, 10, 110, 110);
  f.WindowEntry(0, 0, 400, 300);  // plot 1
  f.WindowEntry(5, 5, 45, 45);    // plot 2, too small to have been a window
  f.WindowEntry(0, 0, 90, 90);    // no plot 3
  f.I16(-10);                     // plot 2's window, maximised
  const TReadingVersionScope scope("5.4", true);
  size_t pos = 0;
  ASSERT_TRUE(ReadWindowLayout(f.bytes.data(), f.bytes.size(), pos));
  EXPECT_EQ(pos, f.bytes.size());
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.WindowWidth, 400);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.WindowHeight, 300 + 24 + 10);
  EXPECT_EQ(PlotsState.PlotList[1]->Axes.WindowWidth, 300 + 200);
  EXPECT_EQ(PlotsState.PlotList[1]->Axes.WindowHeight, 200 + 150);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  EXPECT_EQ(DocumentsState.WindowLayoutActive, -9);
  ASSERT_EQ(DocumentsState.WindowLayoutEntries.size(), 9u);
  for (int table : {4, 6, 8}) {
    EXPECT_EQ(DocumentsState.WindowLayoutEntries[size_t(table - 1)][4], 130) << table;
    EXPECT_EQ(DocumentsState.WindowLayoutEntries[size_t(table - 1)][6], 130) << table;
  }
  EXPECT_EQ(DocumentsState.WindowLayoutEntries[4][4], 110);  // not a table window
}

// A diagram entry section of an older file: no picture, then entries of a
// 75-byte head (kind at 0, colour index at 39, window at 61, text length at
// 73) and length + 1 bytes of text, written as the file's version kept it.
OldFile DiagramEntries(bool zeroTerminated) {
  OldFile f;
  f.I32(0).I16(2);
  auto entry = [&](uint8_t kind, int32_t window, const std::string& text) {
    const size_t at = f.bytes.size();
    f.Zeros(kDiagramEntryHeadSize);
    f.bytes[at] = kind;
    f.bytes[at + 39] = 2;  // palette red
    f.bytes[at + 61] = uint8_t(window);
    f.bytes[at + 62] = uint8_t(window >> 8);
    f.bytes[at + 73] = uint8_t(text.size() + 1);
    if (zeroTerminated) {
      f.bytes.insert(f.bytes.end(), text.begin(), text.end());
      f.Zeros(2);
    } else {
      f.Str(text, text.size() + 1);
    }
  };
  entry(0, 0, "a note");
  entry(0, -1, "Detail");
  return f;
}

TEST_F(OlderLayoutsTest, OlderDiagramEntriesTakeTheirTextsAndColours) {
  struct Case {
    const char* version;
    bool zeroTerminated;
    bool toolBarsHidden;
    bool paletteColours;
  };
  const Case cases[] = {
      {"4.2", true, true, true},      // zero-terminated texts before 4.202
      {"4.202", false, true, true},   // tool bars before 4.884
      {"5.15", false, false, true},   // palette colours up to 5.15
      {"5.16", false, false, false},
  };
  for (const Case& c : cases) {
    const OldFile f = DiagramEntries(c.zeroTerminated);
    const TReadingVersionScope scope(c.version, true);
    size_t pos = 0;
    ASSERT_TRUE(ReadDiagramEntrySection(f.bytes.data(), f.bytes.size(), pos)) << c.version;
    EXPECT_EQ(pos, f.bytes.size()) << c.version;
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u) << c.version;
    EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "a note") << c.version;
    ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 1u) << c.version;
    const THotAreaRecord& area = DiagramState.MainDiagram.HotAreaList[0];
    EXPECT_EQ(area.Name, "Detail") << c.version;
    if (c.toolBarsHidden) {
      EXPECT_FALSE(area.ToolBarVisible) << c.version;
      EXPECT_EQ(area.ToolBarLeft, 15) << c.version;
      EXPECT_EQ(area.ToolBarTop, 15) << c.version;
    } else {
      EXPECT_EQ(area.ToolBarLeft, 0) << c.version;  // as stored
    }
    const TDiagramItemRecord& item = *DiagramState.MainDiagram.ItemList[0];
    EXPECT_EQ(item.TextColor == int32_t(PaletteColor(2)), c.paletteColours) << c.version;
    if (c.paletteColours) {
      EXPECT_EQ(item.FillColor, 0xFFFFFF) << c.version;
    }
  }
}

// Cut at every 61st byte, an older file reports an error and never crashes.
TEST_F(OlderLayoutsTest, TruncatedOlderFilesReportAnError) {
  for (const OldFile& full : {Version45File(), Version31File(), UnrecognisedFile()}) {
    for (size_t n = 0; n < full.bytes.size(); n += 61) {
      ClearCalcError();
      const TDocumentReadResult r = ReadDocumentImage(full.bytes.data(), n);
      EXPECT_TRUE(!r.Read || r.FailedSection != 0) << n;
      EXPECT_NE(CoreState.CalcErrorCode, 0) << n;
    }
  }
}


// Drop-down lists of files from 4.42 to before 4.815 name their entries by
// string-constant number in the item's text. The fixture: the diagram entry
// section (no picture, one entry: an input item (kind 1) of no variable in
// the main window, word 3 = 1 the selected choice, the int32 at 5 non-zero
// for "has a list", text "2 3 " and no choice entries), then the string
// block "??", "Low//T=1", "High//T=2" with CR LF ends.
OldFile DropDownSections() {
  OldFile f;
  f.I32(0).I16(1);
  const std::string text = "2 3 ";
  const size_t at = f.bytes.size();
  f.Zeros(kDiagramEntryHeadSize);
  f.bytes[at] = 1;
  f.bytes[at + 3] = 1;
  f.bytes[at + 5] = 0x40;
  f.bytes[at + 73] = uint8_t(text.size());
  f.Str(text, text.size());
  const std::string block = "?\?\r\nLow//T=1\r\nHigh//T=2\r\n";
  f.I32(int32_t(block.size()));
  f.bytes.insert(f.bytes.end(), block.begin(), block.end());
  return f;
}

TEST_F(OlderLayoutsTest, OlderDropDownsTakeTheirEntriesFromTheStringConstants) {
  struct Case {
    const char* version;
    bool filled;
  };
  const Case cases[] = {{"4.42", true}, {"4.5", true}, {"4.81", true}, {"4.815", false}, {"5.0", false}};
  for (const Case& c : cases) {
    ResetDiagramState();
    // A string the document before held: a file before 4.815 with lists
    // drops it, so that "Low//T=1" is number 2 as the item says.
    CoreState.StringConstants = {"??", "Other"};
    int32_t told = 0;
    struct HookScope {
      ~HookScope() { OlderDropDownsFilledHook() = nullptr; }
    } hookScope;
    OlderDropDownsFilledHook() = [&told] { ++told; };
    const OldFile f = DropDownSections();
    const TReadingVersionScope scope(c.version, true);
    size_t pos = 0;
    ASSERT_TRUE(ReadDiagramEntrySection(f.bytes.data(), f.bytes.size(), pos)) << c.version;
    PrepareStringConstantsForOlderDropDowns();
    ASSERT_TRUE(ReadStringBlock(f.bytes.data(), f.bytes.size(), pos)) << c.version;
    EXPECT_EQ(pos, f.bytes.size()) << c.version;
    FinishOlderDropDowns();
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u) << c.version;
    const TDiagramItemRecord& item = *DiagramState.MainDiagram.ItemList[0];
    ASSERT_NE(item.Control, nullptr) << c.version;
    if (c.filled) {
      EXPECT_EQ(CoreState.StringConstants, (std::vector<std::string>{"??", "Low//T=1", "High//T=2"})) << c.version;
      EXPECT_EQ(item.Control->Entries, (std::vector<std::string>{"Low//T=1", "High//T=2"})) << c.version;
      EXPECT_EQ(item.ChoiceIndex, 1) << c.version;
      EXPECT_EQ(item.Text, "High//T=2") << c.version;
      EXPECT_EQ(item.Value, 3) << c.version;
      EXPECT_EQ(told, 1) << c.version;
    } else {
      EXPECT_EQ(CoreState.StringConstants, (std::vector<std::string>{"??", "Other", "Low//T=1", "High//T=2"}))
          << c.version;
      EXPECT_TRUE(item.Control->Entries.empty()) << c.version;
      EXPECT_EQ(item.Text, "2 3 ") << c.version;
      EXPECT_EQ(told, 0) << c.version;
    }
  }
  ResetDiagramState();
  ResetStringConstants();
}

// Numbers the table does not hold end the list; a selection past its end
// is the first entry; a list left empty keeps the item's text.
TEST_F(OlderLayoutsTest, OlderDropDownNumbersOutsideTheTableEndTheList) {
  struct Case {
    const char* text;
    int16_t choice;
    std::vector<std::string> entries;
    const char* shown;
  };
  const Case cases[] = {
      {"3 2 ", 0, {"B", "A"}, "B"},
      {"2 9 3 ", 0, {"A"}, "A"},
      {"2 3 ", 5, {"A", "B"}, "A"},
      {"0 2 ", 0, {}, "0 2 "},
      {"x", 0, {}, "x"},
      {"99999999999999999999 ", 0, {}, "99999999999999999999 "},
      {"2", 0, {"A"}, "A"},
  };
  for (const Case& c : cases) {
    CoreState.StringConstants = {"??", "A", "B"};
    TDiagramItemRecord item;
    item.Control = std::make_shared<TDiagramDropDown>();
    item.Text = c.text;
    item.ChoiceIndex = c.choice;
    FillDropDownChoices(item);
    EXPECT_EQ(item.Control->Entries, c.entries) << c.text;
    EXPECT_EQ(item.Text, c.shown) << c.text;
    EXPECT_EQ(CoreState.StringConstants.size(), 3u) << c.text;  // nothing appended
  }
  ResetStringConstants();
}

// A whole version-4.5 document with the list: the entries are filled after
// the read, and the table keeps entry 1 "??".
TEST_F(OlderLayoutsTest, AVersion45DocumentFillsItsDropDowns) {
  OldFile f = Version45File();
  // Version45File ends: diagram picture int32 0, entry count int16 0, the
  // string block int32 1 and a zero byte, the object count int16 0 (13
  // bytes). Put the list's sections in their place.
  ASSERT_GE(f.bytes.size(), 13u);
  f.bytes.erase(f.bytes.end() - 13, f.bytes.end());
  const OldFile sections = DropDownSections();
  f.bytes.insert(f.bytes.end(), sections.bytes.begin(), sections.bytes.end());
  f.I16(0);  // no diagram objects
  const TDocumentReadResult r = Read(f);
  ASSERT_TRUE(r.Read);
  EXPECT_EQ(r.FailedSection, 0);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  const TDiagramItemRecord& item = *DiagramState.MainDiagram.ItemList[0];
  ASSERT_NE(item.Control, nullptr);
  EXPECT_EQ(item.Control->Entries, (std::vector<std::string>{"Low//T=1", "High//T=2"}));
  EXPECT_EQ(item.Text, "High//T=2");
  EXPECT_EQ(CoreState.StringConstants.front(), "??");
  ResetDiagramState();
}

}  // namespace older_layouts_test
}  // namespace voq
