/*
 * Tests the byte layout of a problem document section by section. The writers append to a byte
 * vector; the readers take the data, its size and a position that they advance, so sections are
 * read back in the order they were written. The values themselves live in global state
 * (ModelState, SessionState, PlotsState), which is why tests clear or overwrite it between writing
 * and reading: otherwise a reader that did nothing could still pass. Readers return false on bad
 * input and leave the reason in CoreState.CalcErrorCode.
 */
#include "documents/document_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "session/engine.h"
#include "session/min_max.h"
#include "session/session_state.h"
#include "session/uncertainty.h"

namespace voq {
namespace {

// The header is a layout letter (X, or C for complex), the version, a comma only when that is the
// decimal separator, and L for landscape. The last case would be 17 characters long, so both the
// comma and the L are lost to the cut.
TEST(DocumentHeader, TextAndCut) {
  struct Case {
    bool complex;
    std::string version;
    char separator;
    bool landscape;
    std::string expected;
  };
  const Case cases[] = {
      {false, "6.462", ',', true, "X6.462,L"},
      {true, "6.462", '.', false, "C6.462"},
      {false, "6.462", '.', true, "X6.462L"},
      // 1 + 14 + 1 + 1 characters: cut at 15.
      {false, "6.462.10000000", ',', true, "X6.462.10000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DocumentHeaderText(c.complex, c.version, c.separator, c.landscape), c.expected) << c.expected;
  }
}

// The start is a 16-byte header block, whose first byte is the header's length, then a four-byte
// text length and the text. The text here has 8 characters and its zero byte makes 9, the value at
// offset 16. Reading strips the zero byte again but moves the position past it.
TEST(DocumentStart, BytesAndRoundTrip) {
  std::vector<uint8_t> out;
  WriteDocumentStart("X6.462,L", "a=1\r\nb=2", out);
  ASSERT_EQ(out.size(), 16u + 4u + 9u);
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(std::string(out.begin() + 1, out.begin() + 9), "X6.462,L");
  EXPECT_EQ(out[16], 9);  // the text and its zero byte, little-endian
  EXPECT_EQ(out[17], 0);
  EXPECT_EQ(out.back(), 0);
  size_t pos = 0;
  std::string header, text;
  ASSERT_TRUE(ReadDocumentStart(out.data(), out.size(), pos, header, text));
  EXPECT_EQ(header, "X6.462,L");
  EXPECT_EQ(text, "a=1\r\nb=2");
  EXPECT_EQ(pos, out.size());
}

TEST(DocumentStart, TextLengthBeyondFileIsRefused) {
  std::vector<uint8_t> out;
  WriteDocumentStart("X6.462", "abc", out);
  // The four bytes give 0x7FFFFFFF, the largest positive 32-bit value, so a check for negative
  // lengths would not catch it. The reader has to compare the length with the 4 bytes that really
  // follow.
  out[16] = 0xFF;
  out[17] = 0xFF;
  out[18] = 0xFF;
  out[19] = 0x7F;  // 2 GB of text announced
  size_t pos = 0;
  std::string header, text;
  EXPECT_FALSE(ReadDocumentStart(out.data(), out.size(), pos, header, text));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError);
}

// Three variables: one with a guess variable, one string, one whose units a
// property call set.
void MakeVariables() {
  // ASSERT_EQ below leaves only this helper, not the calling test, and it needs a void function.
  // Variables are numbered from 1 in the order they are added, so T_1 is 1, name$ is 2 and x[1,2]
  // is 3.
  TProgramUnitRecord* unit = ModelState.MainProgramUnit;
  ClearVariableStore(unit);
  ModelState.CurrentProgramUnit = unit;
  AddVariable("T_1");
  AddVariable("name$");
  AddVariable("x[1,2]");
  ASSERT_EQ(unit->VariableCount, 3);
  TVariableRecord* t = unit->Variable(1);
  t->Guess = 300;
  t->LowerLimit = 200;
  t->UpperLimit = InfinityValue;
  t->Units = "K";
  // The upper limit of T_1 refers to variable 3 by number. This link is what the purging test
  // expects to be renumbered.
  t->UpperVariable = 3;
  t->UnknownPosition = 7;
  unit->Variable(3)->Units = "kJ/kg";
  // Marks the units as inferred, so the writer must leave them out, while the units of T_1 are
  // stored.
  unit->Variable(3)->UnitsInferred = 1;
  unit->Variable(3)->Block = 5;
}

TEST(VariableSection, StoredBytesAndRoundTrip) {
  MakeVariables();
  std::vector<uint8_t> out;
  WriteVariableSection(*ModelState.MainProgramUnit, out);
  ASSERT_EQ(out.size(), 2u + 3u * kStoredVariableSize);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 0);
  // The section is a two-byte count followed by fixed-size records, so record i starts at 2 + (i -
  // 1) * kStoredVariableSize.
  const uint8_t* third = out.data() + 2 + 2 * kStoredVariableSize;
  EXPECT_EQ(third[variable_offsets::Units], 0) << "inferred units are written empty";
  EXPECT_EQ(third[variable_offsets::Block], 0);
  EXPECT_EQ(out[2 + variable_offsets::UpperVariable], 3);

  // Copies the records by value, because the store is cleared before the comparison.
  std::vector<TVariableRecord> before;
  for (int i = 1; i <= 3; ++i) before.push_back(*ModelState.MainProgramUnit->Variable(i));
  ClearVariableStore(ModelState.MainProgramUnit);
  size_t pos = 0;
  ASSERT_TRUE(ReadVariableSection(out.data(), out.size(), pos, ModelState.MainProgramUnit));
  EXPECT_EQ(pos, out.size());
  ASSERT_EQ(ModelState.MainProgramUnit->VariableCount, 3);
  for (int i = 1; i <= 3; ++i) {
    const TVariableRecord& v = *ModelState.MainProgramUnit->Variable(i);
    EXPECT_EQ(v.Name, before[i - 1].Name);
    EXPECT_EQ(v.Guess, before[i - 1].Guess);
    EXPECT_EQ(v.LowerLimit, before[i - 1].LowerLimit);
    EXPECT_EQ(v.UpperLimit, before[i - 1].UpperLimit);
    EXPECT_EQ(v.UpperVariable, before[i - 1].UpperVariable);
  }
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(1)->Units, "K");
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(3)->Units, "");
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(2)->IsString, 1);
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(2)->Style, 4);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  EXPECT_EQ(ModelState.MainProgramUnit->NameHash[VarHashSlot("T_1")], 1);
  // The slot is asked for with the upper-case spelling although the variable was added as x[1,2].
  // A read must leave the name hash usable for lookups, not just fill the records.
  EXPECT_EQ(ModelState.MainProgramUnit->NameHash[VarHashSlot("X[1,2]")], 3);
}

// The store is not cleared before reading, so the existing records are filled again. The position
// is changed from 7 to 9 after writing: 9 must survive, which shows that the read neither restores
// nor resets it.
TEST(VariableSection, ReusedRecordsKeepTheirUnknownPosition) {
  MakeVariables();
  std::vector<uint8_t> out;
  WriteVariableSection(*ModelState.MainProgramUnit, out);
  ModelState.MainProgramUnit->Variable(1)->UnknownPosition = 9;
  size_t pos = 0;
  ASSERT_TRUE(ReadVariableSection(out.data(), out.size(), pos, ModelState.MainProgramUnit));
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(1)->UnknownPosition, 9);
}

TEST(VariableSection, DecimalCommaRewritesIndexSeparators) {
  MakeVariables();
  std::vector<uint8_t> out;
  WriteVariableSection(*ModelState.MainProgramUnit, out);
  size_t pos = 0;
  // The document was written under the point and is read under the comma. A comma between indices
  // would then look like a decimal comma, so it becomes a semicolon.
  ASSERT_TRUE(ReadVariableSection(out.data(), out.size(), pos, ModelState.MainProgramUnit, '.', ','));
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(3)->Name, "x[1;2]");
}

TEST(VariableSection, PurgingRenumbersLimitVariables) {
  MakeVariables();
  // Variable 2 is dropped: 3 becomes 2.
  const std::vector<int16_t> newNumbers = {0, 1, 0, 2};
  std::vector<uint8_t> out;
  WriteVariableSection(*ModelState.MainProgramUnit, out, &newNumbers);
  ASSERT_EQ(out.size(), 2u + 2u * kStoredVariableSize);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[2 + variable_offsets::UpperVariable], 2);
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(1)->UpperVariable, 3) << "the variable itself is unchanged";
}

TEST(VariableSection, BadCountsGiveErrors) {
  struct Case {
    int16_t n;
    int32_t error;
  };
  // 10,001 is above the variable limit; -1 and a count the file cannot hold
  // are impossible.
  const Case cases[] = {{10001, kMsgVariableLimitExceeded}, {-1, kMsgUnexpectedIOError}, {5, kMsgUnexpectedIOError}};
  for (const Case& c : cases) {
    ResetEngineState();
    // The count is stored low byte first: 10001 is 0x2711, giving 0x11 and 0x27, and -1 gives two
    // 0xFF bytes.
    std::vector<uint8_t> data = {static_cast<uint8_t>(c.n & 0xFF), static_cast<uint8_t>((c.n >> 8) & 0xFF)};
    data.resize(2 + kStoredVariableSize);  // room for one record only
    size_t pos = 0;
    EXPECT_FALSE(ReadVariableSection(data.data(), data.size(), pos, ModelState.MainProgramUnit)) << c.n;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.n;
    // The data cannot hold 10,001 records either, so this error also shows that the limit is
    // tested before the remaining size.
    if (c.error == kMsgVariableLimitExceeded) {
      EXPECT_EQ(CoreState.MessageArgs[1], "10001");
    }
  }
}

TEST(DocumentSections, RoundTripAndEveryTruncation) {
  ModelState.DocumentSettings.UnitSystem = 1;
  ModelState.StopCriteria.MaxIterations = 77;
  ModelState.StopCriteria.RelativeResidualTolerance = 1E-8L;
  ModelState.LetterDefaults[19].Guess = 300;
  ModelState.LetterDefaults[19].Units = "K";
  MakeVariables();
  std::vector<uint8_t> file;
  WriteDocumentStart(DocumentHeaderText(false, "6.462", '.', false), "T_1 = 300", file);
  WriteSettingsSections(file);
  ASSERT_EQ(file.size(), 16u + 4u + 10u + 32u + 28u + 1664u);
  WriteVariableSection(*ModelState.MainProgramUnit, file);

  // The sections are read in file order with one shared position, and && stops at the first
  // failure. Success also requires that no byte is left over.
  auto readAll = [](const std::vector<uint8_t>& bytes) {
    size_t pos = 0;
    std::string header, text;
    return ReadDocumentStart(bytes.data(), bytes.size(), pos, header, text) &&
           ReadSettingsSections(bytes.data(), bytes.size(), pos) &&
           ReadVariableSection(bytes.data(), bytes.size(), pos, ModelState.MainProgramUnit) && pos == bytes.size();
  };
  ResetEngineState();
  ASSERT_TRUE(readAll(file));
  EXPECT_EQ(ModelState.DocumentSettings.UnitSystem, 1);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 77);
  EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, 1E-8L);
  EXPECT_EQ(ModelState.LetterDefaults[19].Guess, 300);
  EXPECT_EQ(ModelState.LetterDefaults[19].Units, "K");
  EXPECT_EQ(ModelState.MainProgramUnit->VariableCount, 3);

  // Steps through prefixes of the file, starting with an empty one, so that cuts fall in different
  // sections. A failure alone is not enough: the reader that runs out of bytes must also set an
  // error code.
  for (size_t cut = 0; cut < file.size(); cut += 97) {
    ResetEngineState();
    std::vector<uint8_t> part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(readAll(part)) << cut;
    EXPECT_NE(CoreState.CalcErrorCode, 0) << cut;
  }
}

TEST(PlotSection, PlotsWithoutCurvesAreSkippedAndReadingGoesOn) {
  // Two plots without curves, each stored as its int16 0, then MinMaxSetup:
  // both plots are skipped and the block after them is found.
  CreateMPRPtr();
  CreateMPRPtr();
  SessionState.MinMaxSetup.Maximise = 1;
  SessionState.MinMaxSetup.MaxFunctionCalls = 999;
  std::vector<uint8_t> out;
  WritePlotSection(out);
  // A two-byte plot count of 2, then a two-byte curve count of 0 for each plot.
  const std::vector<uint8_t> expected = {2, 0, 0, 0, 0, 0};
  EXPECT_EQ(out, expected);
  WriteMinMaxSection(out);
  ASSERT_EQ(out.size(), 6u + kStoredMinMaxSettingsSize);

  ResetEngineState();
  size_t pos = 0;
  ASSERT_TRUE(ReadPlotSection(out.data(), out.size(), pos));
  EXPECT_TRUE(PlotsState.PlotList.empty());
  ASSERT_TRUE(ReadMinMaxSection(out.data(), out.size(), pos));
  EXPECT_EQ(SessionState.MinMaxSetup.Maximise, 1);
  EXPECT_EQ(SessionState.MinMaxSetup.MaxFunctionCalls, 999);
  EXPECT_EQ(pos, out.size());
}

TEST(PlotSection, ImpossiblePlotCountIsRefused) {
  // Even a plot without curves takes 2 bytes, so the 2 bytes after the count could hold one plot
  // at most.
  const std::vector<uint8_t> data = {0x10, 0x27, 0, 0};  // 10,000 plots in 2 bytes
  size_t pos = 0;
  EXPECT_FALSE(ReadPlotSection(data.data(), data.size(), pos));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError);
  EXPECT_TRUE(PlotsState.PlotList.empty());
}

TEST(UncertaintySection, EntriesRoundTripAndBadNumbersGive636) {
  MakeVariables();
  ModelState.MainProgramUnit->Variable(1)->Uncertainty = 0.5L;
  ModelState.MainProgramUnit->Variable(1)->UncertaintyIsRelative = 1;
  ModelState.MainProgramUnit->Variable(3)->Uncertainty = 2;
  std::vector<uint8_t> out;
  WriteUncertaintySection(out);
  // The entry count sits at 4 + 607 = 611 and the 20-byte entries start at 615 and 635. Variable 2
  // has no uncertainty and gets no entry.
  ASSERT_EQ(out.size(), 4u + 607u + 4u + 2u * 20u + 4u);
  EXPECT_EQ(out[0], 30);
  EXPECT_EQ(out[611], 2);   // E
  EXPECT_EQ(out[615], 1);   // first entry: variable 1
  EXPECT_EQ(out[635], 3);   // second entry: variable 3

  std::vector<uint8_t> purged;
  // With the second argument true the entries are left out and the count is 0, while the blocks
  // around them keep their size.
  WriteUncertaintySection(purged, true);
  EXPECT_EQ(purged.size(), 4u + 607u + 4u + 4u);
  EXPECT_EQ(purged[611], 0);

  // Blanks the values so that those checked below can only come from the file.
  for (int i = 1; i <= 3; ++i) ModelState.MainProgramUnit->Variable(i)->Uncertainty = BlankValue;
  size_t pos = 0;
  ASSERT_TRUE(ReadUncertaintySection(out.data(), out.size(), pos));
  EXPECT_EQ(pos, out.size());
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(1)->Uncertainty, 0.5L);
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(1)->UncertaintyIsRelative, 1);
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(3)->Uncertainty, 2);
  EXPECT_TRUE(IsBlank(ModelState.MainProgramUnit->Variable(2)->Uncertainty));

  // 0 and 4 lie just outside the valid variable numbers 1 to 3.
  for (uint8_t bad : {uint8_t{0}, uint8_t{4}}) {
    std::vector<uint8_t> data = out;
    data[615] = bad;
    pos = 0;
    EXPECT_FALSE(ReadUncertaintySection(data.data(), data.size(), pos)) << int(bad);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgUncertaintyReadError) << int(bad);
    // Cleared so that the next check cannot pass on an error left by this one.
    CoreState.CalcErrorCode = 0;
  }
  // An entry count the file cannot hold.
  std::vector<uint8_t> data = out;
  // This is the high byte of the four-byte count, which becomes 0x7F000002. It gives the general
  // I/O error, unlike a bad variable number.
  data[614] = 0x7F;
  pos = 0;
  EXPECT_FALSE(ReadUncertaintySection(data.data(), data.size(), pos));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError);
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

TEST(PlotSection, UnwrittenFrameEditOfTheShownPlotIsSaved) {
  // The Plot window's working copy holds an edit no tab change wrote back:
  // the writer writes it back before it writes the plots.
  ResetEngineState();
  TPlotRecord* p = CreateMPRPtr();
  ASSERT_NE(p, nullptr);
  // The plot needs a curve, since plots without curves are skipped when read and the list would
  // come back empty.
  auto* c = new TPlotLineRecord;
  c->CurveNumber = 1;
  c->XMax = c->YMax = 10;
  p->Axes.FirstCurve = c;
  // Plots are numbered from 1 here, while PlotList is indexed from 0. The edit below touches only
  // the working copy, so 123 can reach the file only if the writer copies it back first.
  ShowPlot(1);
  PlotsState.PlotWorkingCopy.FrameLeft = 123;
  PlotsState.PlotWorkingCopy.Axes.FrameRect.Left = 123;
  std::vector<uint8_t> out;
  WritePlotSection(out);
  ResetEngineState();
  size_t pos = 0;
  ASSERT_TRUE(ReadPlotSection(out.data(), out.size(), pos));
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FrameRect.Left, 123);
  // Leaves no plot or edited working copy in the global state for tests that run later.
  ResetEngineState();
}

}  // namespace
}  // namespace voq
