// Altered values without a screen: the generated series (ramps to a last
// value, increments, multipliers, repeated and held patterns), the refused
// pattern whose step is undefined, clearing, and the two dialog models with
// their run ranges, macro lines and undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/export_after_run.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/alter_values.h"
#include "tables/table_fixture.h"

namespace voq {
namespace {

// Reference series worked by hand from the rules: a ramp from F to S over
// the range, a constant increment, a geometric series, a ramp restarted
// every N rows, a value held N rows.
struct SeriesCase {
  const char* what;
  TAlterSeries series;
  std::vector<Extended> expected;
};

// The second value is read by mode: it is the last value, the increment or the multiplier. The
// defaults leave the pattern off, so plain cases name only the first five arguments.
TAlterSeries Series(int32_t a, int32_t b, Extended f, Extended s, int32_t mode, bool pattern = false,
                int32_t kind = kRepeatPattern, int32_t rows = 10) {
  TAlterSeries series;
  series.FirstRun = a;
  series.LastRun = b;
  series.First = f;
  series.Second = s;
  series.Mode = mode;
  series.Pattern = pattern;
  series.PatternKind = kind;
  series.PatternRows = rows;
  return series;
}

TEST(AlterValuesSeries, GeneratesTheHandWorkedSeries) {
  // Two cases traced: repeat every 3 from 0 to 1 steps by 1 / (3 - 1) = 0.5 and row 4 starts again
  // at 0; apply every 2 holds each value for two rows, so five runs end in a block cut to one row,
  // 0, 0, 1, 1, 2.
  const std::vector<SeriesCase> cases = {
      {"last value 0..10 over 1..11", Series(1, 11, 0, 10, kAlterLastValue), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"last value over one run", Series(4, 4, 0, 10, kAlterLastValue), {0}},
      {"last run below first: one run", Series(4, 2, 3, 10, kAlterLastValue), {3}},
      {"increment", Series(2, 5, 1, 0.5, kAlterIncrement), {1, 1.5, 2, 2.5}},
      {"multiplier 1, 2 over 5 runs", Series(1, 5, 1, 2, kAlterMultiplier), {1, 2, 4, 8, 16}},
      {"repeat every 3, 0 to 1 over 1..7", Series(1, 7, 0, 1, kAlterLastValue, true, kRepeatPattern, 3),
       {0, 0.5, 1, 0, 0.5, 1, 0}},
      {"repeat every 2, multiplier 3", Series(1, 5, 1, 3, kAlterMultiplier, true, kRepeatPattern, 2), {1, 3, 1, 3, 1}},
      // N above the last run: the step stays the entered value.
      {"repeat every 10 over 1..3", Series(1, 3, 0, 2, kAlterLastValue, true, kRepeatPattern, 10), {0, 2, 4}},
      {"apply every 2, increment 1 from 0", Series(1, 5, 0, 1, kAlterIncrement, true, kApplyPattern, 2),
       {0, 0, 1, 1, 2}},
      // (10 - 0) / Trunc((7 - 1) / 3) = 5 per held block.
      {"apply every 3 to last value 10", Series(1, 7, 0, 10, kAlterLastValue, true, kApplyPattern, 3),
       {0, 0, 0, 5, 5, 5, 10}},
  };
  for (const SeriesCase& c : cases) {
    std::vector<Extended> values;
    // The two ASSERTs leave the test on a refusal or a wrong length, so the loop below cannot
    // index past the end of c.expected.
    ASSERT_TRUE(GenerateAlteredValues(c.series, values)) << c.what;
    ASSERT_EQ(values.size(), c.expected.size()) << c.what;
    // Compared as double within four units in the last place, so rounding in a fractional step
    // does not fail a case.
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_DOUBLE_EQ(double(values[i]), double(c.expected[i])) << c.what << " #" << i;
  }
}

// The step divides by the number of whole blocks after the first row: Trunc((5 - 1) / 5) = 0
// leaves it undefined, while six runs give Trunc((6 - 1) / 5) = 1 and a step of 10.
TEST(AlterValuesSeries, ApplyPatternToALastValueOverTooFewRunsIsRefused) {
  // The seeded 42 shows that a refusal leaves the caller's vector as it was, neither emptied nor
  // partly filled.
  std::vector<Extended> values = {42};
  EXPECT_FALSE(GenerateAlteredValues(Series(1, 5, 0, 10, kAlterLastValue, true, kApplyPattern, 5), values));
  EXPECT_EQ(values, std::vector<Extended>{42});
  // Six runs hold one step of five.
  EXPECT_TRUE(GenerateAlteredValues(Series(1, 6, 0, 10, kAlterLastValue, true, kApplyPattern, 5), values));
  // Runs 1 to 5 hold the first value 0; run 6 opens the second block at 0 + 10.
  EXPECT_DOUBLE_EQ(double(values.back()), 10.0);
}

class AlterValuesTest : public testing::TableTest {
 protected:
  // Recording and its text live in the global TablesState, and tests leave recording on, so both
  // are reset here; TearDown also runs after a failed ASSERT.
  void TearDown() override {
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    TableTest::TearDown();
  }
  // "Table 1" over x and y; y computed as 2 x in every run.
  TTableForm* Table(int32_t rows) {
    // The equation is only compiled, not solved: the y cells are written by hand below and x stays
    // blank, which later tests rely on to see that nothing was written.
    CompileOnly("y = 2*x");
    TTableForm* f = MakeParametric({"x", "y"}, rows);
    for (int32_t r = 1; r <= rows; ++r) FindColumn(f->Columns, 2)->SetCell(r, 2 * r);
    return f;
  }
  // The lookup result is dereferenced unchecked, so n must be a column the table has: 1 for x or 2
  // for y here.
  static TTableColumnRecord& Col(TTableForm* f, int32_t n) { return *FindColumn(f->Columns, n); }
};

TEST_F(AlterValuesTest, ColumnDialogTakesItsRunsFromTheSelection) {
  TTableForm* f = Table(11);
  // The rectangle reads column, row, column, row: {1, 3, 1, 6} is column 1, rows 3 to 6, and those
  // rows become the runs.
  TTableChgModel block(*f, Col(f, 1), "", TGridRect{1, 3, 1, 6}, "x:  Column 1");
  EXPECT_EQ(block.FirstRun, 3);
  EXPECT_EQ(block.LastRun, 6);
  // One selected cell is no range, so the dialog falls back to the whole column, runs 1 to 11.
  TTableChgModel single(*f, Col(f, 1), "", TGridRect{1, 4, 1, 4}, "x:  Column 1");
  EXPECT_EQ(single.FirstRun, 1);
  EXPECT_EQ(single.LastRun, 11);
  // A block of another column leaves the whole column.
  TTableChgModel other(*f, Col(f, 1), "", TGridRect{2, 3, 2, 6}, "x:  Column 1");
  EXPECT_EQ(other.FirstRun, 1);
  EXPECT_EQ(other.LastRun, 11);
  EXPECT_EQ(single.HelpContext(), 172);
}

TEST_F(AlterValuesTest, ColumnDialogProposesValuesFromTheTable) {
  TTableForm* f = Table(5);
  TTableColumnRecord& y = Col(f, 2);
  // Fixed style with no decimals gives the proposed texts a known form, "2" and "10".
  y.Format = TDisplayFormat{kStyleFixed, 0};
  TTableChgModel last(*f, y, "", TGridRect{2, 1, 2, 1}, "y");
  // Without a chosen mode the texts come from the ends of the column: run 1 holds 2 * 1 and run 5
  // holds 2 * 5.
  EXPECT_EQ(last.FirstText, "2");
  EXPECT_EQ(last.SecondText, "10");
  // Choosing a mode replaces the second text. For y = 2, 4, 6, 8, 10 the increment is 4 - 2 = 2
  // and the multiplier 4 / 2 = 2.
  last.ChooseMode(kAlterIncrement);
  EXPECT_EQ(last.SecondText, "2");
  last.ChooseMode(kAlterMultiplier);
  EXPECT_EQ(last.SecondText, "2");
}

TEST_F(AlterValuesTest, OkWritesEnteredValuesClearsTheRunsAndRecordsTheMacroLine) {
  TTableForm* f = Table(11);
  // Recording must be on before Ok, since the macro line is added while the change is applied.
  TablesState.MacroRecording = true;
  TTableChgModel m(*f, Col(f, 1), "", TGridRect{1, 1, 1, 11}, "x:  Column 1");
  m.FirstText = "0";
  m.SecondText = "10";
  ASSERT_TRUE(m.Ok());
  for (int32_t r = 1; r <= 11; ++r) {
    // The ramp's step is (10 - 0) / (11 - 1) = 1, so run r holds r - 1; flag 1 marks the cell as
    // entered.
    EXPECT_DOUBLE_EQ(double(Col(f, 1).Cell(r)), r - 1.0);
    EXPECT_EQ(Col(f, 1).Flag(r), 1);
    // The computed y of the altered runs is stale: blanked.
    EXPECT_TRUE(IsBlank(Col(f, 2).Cell(r))) << r;
  }
  // The whole text is compared, so the double spaces, the single space before Last and the closing
  // CRLF are all part of the format.
  EXPECT_EQ(TablesState.MacroText, "AlterValues  'Table 1'  x  Rows=1..11  First=0 Last=10\r\n");
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

TEST_F(AlterValuesTest, ApplyPatternRowsAlsoClearTheComputedCells) {
  TTableForm* f = Table(5);
  TTableChgModel m(*f, Col(f, 1), "", TGridRect{1, 1, 1, 1}, "x");
  m.Mode = kAlterIncrement;
  m.Pattern = true;
  m.PatternKind = kApplyPattern;
  m.PatternRows = 2;
  m.FirstText = "0";
  m.SecondText = "1";
  ASSERT_TRUE(m.Ok());
  // x becomes 0, 0, 1, 1, 2. The held rows count as altered too, so y is blanked in all five runs
  // and not just where x steps.
  for (int32_t r = 1; r <= 5; ++r) EXPECT_TRUE(IsBlank(Col(f, 2).Cell(r))) << r;
  EXPECT_DOUBLE_EQ(double(Col(f, 1).Cell(5)), 2.0);
  // The pattern is remembered with the column.
  EXPECT_EQ(Col(f, 1).PatternFlag, 1);
  EXPECT_EQ(Col(f, 1).PatternKind, kApplyPattern);
  EXPECT_EQ(Col(f, 1).PatternRows, 2);
  // A new model on the same column starts from the stored pattern. It proposes the increment 1 and
  // not the last cell's 2.
  TTableChgModel again(*f, Col(f, 1), "", TGridRect{1, 1, 1, 1}, "x");
  EXPECT_TRUE(again.Pattern);
  EXPECT_EQ(again.PatternRows, 2);
  EXPECT_EQ(again.SecondText, "1");
}

TEST_F(AlterValuesTest, RefusalsBeepAndChangeNothing) {
  TTableForm* f = Table(5);
  struct Refusal {
    const char* first;
    const char* second;
    bool pattern;
    TAlterField field;
  };
  // The field is the one the dialog should point to. The kind and the 5 rows are set for each case
  // but matter only in the third, where Trunc((5 - 1) / 5) = 0.
  const Refusal cases[] = {{"abc", "1", false, TAlterField::FirstValue},
                           {"0", "", false, TAlterField::SecondValue},
                           // Apply every 5 to a last value over 1..5: no step.
                           {"0", "10", true, TAlterField::PatternRows}};
  for (const Refusal& c : cases) {
    // The clock is moved on for each case; otherwise the limit could swallow the second and third
    // beeps and the count would not rise.
    platform.ticks += 2000;  // past the one-beep-a-second limit
    const int32_t beeps = platform.beeps;
    TTableChgModel m(*f, Col(f, 1), "", TGridRect{1, 1, 1, 1}, "x");
    m.FirstText = c.first;
    m.SecondText = c.second;
    m.Pattern = c.pattern;
    m.PatternKind = kApplyPattern;
    m.PatternRows = 5;
    EXPECT_FALSE(m.Ok()) << c.first;
    EXPECT_EQ(m.Refused, c.field) << c.first;
    EXPECT_GT(platform.beeps, beeps) << c.first;
    // All checks must pass before the first write: x is still blank, y keeps 2 * 5 = 10 and the
    // pattern is not stored with the column.
    for (int32_t r = 1; r <= 5; ++r) EXPECT_TRUE(IsBlank(Col(f, 1).Cell(r)));
    EXPECT_DOUBLE_EQ(double(Col(f, 2).Cell(5)), 10.0);
    EXPECT_EQ(Col(f, 1).PatternFlag, 0);
  }
}

TEST_F(AlterValuesTest, ClearValuesBlanksCellsFlagsAndTheRunsComputedCells) {
  TTableForm* f = Table(5);
  // Values and entered flags go into all five runs, so clearing 2 to 4 has something to erase and
  // run 5 can show that its neighbours are spared.
  for (int32_t r = 1; r <= 5; ++r) {
    Col(f, 1).SetCell(r, r);
    Col(f, 1).SetFlag(r, 1);
  }
  TablesState.MacroRecording = true;
  TTableChgModel m(*f, Col(f, 1), "", TGridRect{1, 2, 1, 4}, "x");
  m.ClearValues = true;
  ASSERT_TRUE(m.Ok());
  for (int32_t r = 2; r <= 4; ++r) {
    EXPECT_TRUE(IsBlank(Col(f, 1).Cell(r)));
    EXPECT_EQ(Col(f, 1).Flag(r), 0);
    EXPECT_TRUE(IsBlank(Col(f, 2).Cell(r)));
  }
  EXPECT_DOUBLE_EQ(double(Col(f, 1).Cell(5)), 5.0);
  EXPECT_DOUBLE_EQ(double(Col(f, 2).Cell(5)), 10.0);
  // A clear records no First or Last, and the space after Clear belongs to the line.
  EXPECT_EQ(TablesState.MacroText, "AlterValues  'Table 1'  x  Rows=2..4  Clear \r\n");
}

TEST_F(AlterValuesTest, WholeTableDialogAppliesAndCancelRevertsEveryApply) {
  TTableForm* f = Table(5);
  // The model takes no form: it finds the tables through shared state, so Table must have run
  // first.
  TAlterValuesModel m;
  EXPECT_EQ(m.Caption(), "Alter Parametric Table Values");
  EXPECT_EQ(m.Tables, std::vector<std::string>{"Table 1"});
  EXPECT_EQ(m.Columns, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(m.Mode, kAlterIncrement);
  m.FirstText = "1";
  m.SecondText = "2";
  // Increment mode gives run 5 the value 1 + 4 * 2 = 9; the multiplier below gives 1 * 2^4 = 16
  // from the same texts.
  ASSERT_TRUE(m.FillTable());
  EXPECT_DOUBLE_EQ(double(Col(f, 1).Cell(5)), 9.0);
  m.Mode = kAlterMultiplier;
  ASSERT_TRUE(m.FillTable());
  EXPECT_DOUBLE_EQ(double(Col(f, 1).Cell(5)), 16.0);
  // Cancel goes back past both fills to the state before the first one, so the undo data must not
  // be replaced by a later fill.
  m.Cancel();
  for (int32_t r = 1; r <= 5; ++r) {
    EXPECT_TRUE(IsBlank(Col(f, 1).Cell(r))) << r;
    EXPECT_DOUBLE_EQ(double(Col(f, 2).Cell(r)), 2.0 * r);
  }
}

TEST_F(AlterValuesTest, WholeTableDialogRefusesUnreadableTextsAndAMissingColumn) {
  TTableForm* f = Table(3);
  TAlterValuesModel m;
  m.FirstText = "x1";
  m.SecondText = "1";
  EXPECT_FALSE(m.FillTable());
  EXPECT_EQ(m.Refused, TAlterField::FirstValue);
  m.FirstText = "INF";
  // The table is valid but no column is chosen. Refused follows the latest attempt and moves from
  // FirstValue to Column.
  m.Column = -1;
  EXPECT_FALSE(m.FillTable());
  EXPECT_EQ(m.Refused, TAlterField::Column);
  EXPECT_TRUE(IsBlank(Col(f, 1).Cell(1)));
}

}  // namespace
}  // namespace voq
