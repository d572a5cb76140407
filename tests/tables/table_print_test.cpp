// Tables on paper through the print engine, on a recording surface whose
// characters are half their font's height wide: the label column's width,
// bands of whole columns with their headers, headers again after a page
// break, the units line, Print Selection, and an abort that leaves the
// table as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "model/document_settings.h"
#include "output/print_engine.h"
#include "output/print_test_support.h"
#include "tables/table_fixture.h"
#include "tables/table_print.h"

namespace voq {
namespace {

using TDrawn = RecordingPrintSurface::TDrawnText;

// Fixture that prints a table through the recording surface and then searches the texts it kept. A
// test builds its table first, with kind naming the slot of TablesState.TableForms that holds it,
// then calls PrintShown and looks the texts up with Named or AllTexts.
class TablePrintTest : public testing::TableTest {
 protected:
  void TearDown() override {
    // The abort test raises this global flag; left set, it would reach whatever test runs next.
    CoreState.AbortRequested = false;
    TableTest::TearDown();
  }
  RecordingPrintSurface& Printer() { return env.devices.printer; }
  // Prints the table in slot kind, so kind must match the table just made: Lookup sets it, the
  // parametric tests set it themselves. A failed ASSERT here leaves only this helper, and the
  // calling test goes on.
  void PrintShown(bool selectionOnly = false) {
    ASSERT_TRUE(env.BeginPrinterJob());
    PrintTable(*TablesState.TableForms[size_t(kind)], 0, selectionOnly);
    EndPrintJob();
    OutputState.Printing = false;
  }
  // Every text of the job, over every sheet.
  std::vector<TDrawn> AllTexts() {
    std::vector<TDrawn> all;
    // Sheet is the index of the last sheet, counted from 0, so the loop includes it.
    for (int32_t sheet = 0; sheet <= Printer().Sheet; ++sheet)
      for (const TDrawn& t : Printer().SheetTexts(sheet)) all.push_back(t);
    return all;
  }
  // Matches the whole text, not a part of it: a cell has to be asked for as printed, with its
  // trailing blank, as in "1002 ".
  std::vector<TDrawn> Named(const std::string& text) {
    std::vector<TDrawn> found;
    for (const TDrawn& t : AllTexts())
      if (t.Text == text) found.push_back(t);
    return found;
  }
  // A lookup table of rows x columns whose cell (r, c) holds 1000 c + r.
  TTableForm* Lookup(int32_t columns, int32_t rows) {
    kind = kLookupTableKind;
    TTableForm* f = MakeLookup(columns, rows, "L");
    // The value tells where a cell came from: 2003 is column 2, row 3. SetmyCell takes the row
    // before the column.
    for (int32_t c = 1; c <= columns; ++c)
      for (int32_t r = 1; r <= rows; ++r) f->SetmyCell(0, kLookupTableKind, 1000.0L * c + r, r, c, 1);
    return f;
  }

  test::ScopedPrintJobEnvironment env;
  int32_t kind = kLookupTableKind;
};

// Zero rows still get one digit, and the count stops at four: 50000 gives 4, not 5.
TEST(TablePrintLayout, RowLabelDigits) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {9, 1}, {10, 2}, {12, 2}, {99, 2}, {100, 3}, {999, 3},
                                               {1000, 4}, {50000, 4}};
  for (const auto& [rows, digits] : cases) EXPECT_EQ(RowLabelDigits(rows), digits) << rows;
}

// A band is the pair of its first and last column index, from 0 and both included. Each column
// costs its width plus one gap, so two columns of 100 with gaps of 10 need 220, and at 219 each
// goes alone.
TEST(TablePrintLayout, BandsTakeWholeColumnsThatFit) {
  using Bands = std::vector<std::pair<int32_t, int32_t>>;
  struct Case {
    std::vector<int32_t> widths;
    int32_t gap, available;
    Bands bands;
  } const cases[] = {
      {{100, 100, 100}, 10, 1000, {{0, 2}}},
      {{100, 100, 100}, 10, 220, {{0, 1}, {2, 2}}},        // exactly two with their gaps
      {{100, 100, 100}, 10, 219, {{0, 0}, {1, 1}, {2, 2}}},
      {{500, 50, 50}, 10, 200, {{0, 0}, {1, 2}}},          // a column wider than the page prints alone
      {{}, 10, 200, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TableBands(c.widths, c.gap, c.available), c.bands);
}

TEST_F(TablePrintTest, LabelColumnIsAsWideAsTheRowCountsDigits) {
  for (const auto& [rows, digits] : {std::pair{12, 2}, std::pair{1000, 4}}) {
    CompileOnly("y = 2*T");
    kind = kParametricTableKind;
    MakeParametric({"T"}, rows);  // blank cells: the column is as wide as its title
    // Both passes share one surface, so the first pass's texts must go, or Named("T") would find
    // the old title first.
    Printer().Texts.clear();
    Printer().Sheet = 0;
    PrintShown();
    const auto titles = Named("T");
    ASSERT_FALSE(titles.empty());
    // The surface's own measure of a character, half the font's height, and at least 1 so that a
    // tiny font still has width.
    const int32_t cw = std::max(titles[0].Font.Height / 2, 1);
    const int32_t gap = 4 * OutputState.PrintCharWidth;
    // The four characters of "Run ", then the digits, then a gap on each side. With 12 rows that
    // is 6 cw + 2 gap, with 1000 rows 8 cw + 2 gap.
    EXPECT_EQ(titles[0].X - OutputState.PrintLeftMargin, 4 * cw + digits * cw + 2 * gap) << rows << " rows";
    EXPECT_FALSE(Named("Run " + std::to_string(rows)).empty());
  }
}

TEST_F(TablePrintTest, WideTablePrintsInBandsEachWithTitleAndHeaders) {
  Lookup(8, 3);
  Printer().PageWidth = 1400;
  PrintShown();
  // The title is drawn once per band, so the number of titles is the number of bands.
  const auto titles = Named("Lookup Table: L");
  ASSERT_GE(titles.size(), 2u) << "eight columns do not fit across";
  // Exactly one header per column: no column is dropped between two bands or printed in both.
  for (int32_t c = 1; c <= 8; ++c) EXPECT_EQ(Named("Column" + std::to_string(c)).size(), 1u) << c;
  // Every band has its rows under its own header, and nothing runs past
  // the right margin.
  EXPECT_EQ(Named("Row 1").size(), titles.size());
  for (const TDrawn& t : AllTexts())
    if (t.Text.rfind("Column", 0) == 0) {
      // Right edge of the header: its start plus its characters at half the font's height each.
      EXPECT_LE(t.X + int32_t(t.Text.size()) * (t.Font.Height / 2), 1400);
    }
}

TEST_F(TablePrintTest, ColumnWiderThanThePagePrintsAlone) {
  Lookup(3, 2);
  Printer().PageWidth = 700;
  PrintShown();
  // Three titles mean three bands, one for each column.
  EXPECT_EQ(Named("Lookup Table: L").size(), 3u);
  EXPECT_EQ(Named("1002 ").size(), 1u);
}

TEST_F(TablePrintTest, HeadersRepeatAfterAPageBreak) {
  Lookup(1, 80);
  Printer().PageHeight = 1500;
  PrintShown();
  // Without a second sheet the checks below would say nothing about a page break.
  ASSERT_GE(Printer().Sheet, 1);
  for (int32_t sheet = 0; sheet <= Printer().Sheet; ++sheet) {
    int32_t headers = 0, titles = 0;
    for (const TDrawn& t : Printer().SheetTexts(sheet)) {
      headers += t.Text == "Column1";
      titles += t.Text == "Lookup Table: L";
    }
    EXPECT_EQ(headers, 1) << "sheet " << sheet;
    EXPECT_EQ(titles, 1) << "sheet " << sheet;
  }
  // A row lost at the break would count 0, one printed on both sheets 2.
  for (int32_t r = 1; r <= 80; ++r) EXPECT_EQ(Named("Row " + std::to_string(r)).size(), 1u) << r;
}

TEST_F(TablePrintTest, UnitsLineOnlyWhenAColumnHasUnits) {
  ModelState.Preferences.ShowSubscripts = 0;  // units printed as typed, brackets included
  for (const bool units : {false, true}) {
    TTableForm* f = Lookup(2, 2);
    // The carriage return parts the column's name from its units. One column with units is enough
    // to add the line for the whole table.
    if (units) FindColumn(f->Columns, 2)->Name = "Column2\r[m]";
    Printer().Texts.clear();
    PrintShown();
    const auto title = Named("Column1");
    const auto row = Named("Row 1");
    ASSERT_EQ(title.size(), 1u);
    ASSERT_EQ(row.size(), 1u);
    // Measured from Column1, which has no units itself: its first row still moves down by the
    // extra line.
    EXPECT_EQ(row[0].Y - title[0].Y, (units ? 2 : 1) * OutputState.PrintLineHeight);
    EXPECT_EQ(Named("[m]").size(), units ? 1u : 0u);
  }
}

TEST_F(TablePrintTest, PrintSelectionPrintsOnlyTheSelectedBlock) {
  TTableForm* f = Lookup(4, 6);
  // Left, top, right, bottom: columns 2 to 3 of rows 3 to 5.
  f->Selection = TGridRect{2, 3, 3, 5};
  // Runs its own print job, so there is no BeginPrinterJob here, and it must clear
  // OutputState.Printing itself, as checked at the end.
  ASSERT_TRUE(PrintTableSelection(*f, ""));
  EXPECT_EQ(Printer().Title, "(Untitled)");
  std::string labels;
  std::string cells;
  for (const TDrawn& t : AllTexts()) {
    if (t.Text.rfind("Row ", 0) == 0) labels += t.Text + ",";
    // Every cell value here contains "00"; the strings collect in drawing order, so they also
    // check that cells print row by row.
    if (t.Text.find("00") != std::string::npos && t.Text.rfind("Column", 0) != 0) cells += t.Text + ",";
  }
  EXPECT_EQ(labels, "Row 3,Row 4,Row 5,");
  EXPECT_EQ(cells, "2003 ,3003 ,2004 ,3004 ,2005 ,3005 ,");
  EXPECT_FALSE(OutputState.Printing);
}

TEST_F(TablePrintTest, AbortAfterTheFirstBandLeavesTheWidths) {
  TTableForm* f = Lookup(6, 3);
  // A different width for each column, 78 to 83, so that a width changed or swapped by printing
  // shows.
  for (TTableColumnRecord* c = f->Columns; c != nullptr; c = c->Next) c->Width = 77 + c->ColumnNumber;
  // Must stay too narrow for six columns: if all fitted in one band, a single title would not show
  // that the abort stopped anything.
  Printer().PageWidth = 900;
  ASSERT_TRUE(env.BeginPrinterJob());
  CoreState.AbortRequested = true;
  PrintTable(*f, 0, false);
  EndPrintJob();
  OutputState.Printing = false;
  EXPECT_EQ(Named("Lookup Table: L").size(), 1u) << "only the band in hand";
  EXPECT_EQ(Named("Row 3").size(), 1u) << "the band is finished";
  for (TTableColumnRecord* c = f->Columns; c != nullptr; c = c->Next) EXPECT_EQ(c->Width, 77 + c->ColumnNumber);
}

TEST_F(TablePrintTest, ParametricStylesAndTheSumRow) {
  for (const bool sumPreference : {false, true}) {
    // On in both passes so that FillSumAvg runs under the same setting; the preference under test
    // is set only afterwards, just before printing.
    ModelState.Preferences.TableSumRow = 1;
    ModelState.Preferences.PrintEnteredTableStyle = 1;     // bold
    ModelState.Preferences.PrintCalculatedTableStyle = 2;  // italic
    CompileOnly("y = 2*T");
    kind = kParametricTableKind;
    TTableForm* f = MakeParametric({"T", "y"}, 2);
    // The last argument marks the cell as entered (1), which prints bold; the 0 in the next call
    // marks a calculated one, printed italic.
    f->SetmyCell(0, 1, 5, 1, 1, 1);
    f->SetmyCell(0, 1, 10, 1, 2, 0);
    f->FillSumAvg(1);
    ModelState.Preferences.TableSumRow = sumPreference ? 1 : 0;
    Printer().Texts.clear();
    PrintShown();
    const auto all = AllTexts();
    auto find = [&](const std::string& needle) {
      // Takes the first text drawn that contains the needle, leaving out the run labels, whose
      // numbers could match too.
      return std::find_if(all.begin(), all.end(), [&](const TDrawn& t) {
        return t.Text.find(needle) != std::string::npos && t.Text.rfind("Run", 0) != 0;
      });
    };
    const auto five = find("5");
    const auto ten = find("10");
    ASSERT_NE(five, all.end());
    ASSERT_NE(ten, all.end());
    EXPECT_EQ(five->Font.Weight, 700);
    EXPECT_FALSE(five->Font.Italic);
    EXPECT_TRUE(ten->Font.Italic);
    const auto sum = Named("Sum");
    EXPECT_EQ(sum.size(), sumPreference ? 1u : 0u);
    if (!sum.empty()) {
      EXPECT_EQ(sum[0].Font.Weight, 700);
    }
  }
}

// The rule under the headers lies between the headers and the first row:
// no row's text is struck through.
TEST_F(TablePrintTest, RuleUnderTheHeadersClearsTheFirstRow) {
  Lookup(2, 3);
  PrintShown();
  const std::vector<TDrawn> first = Named("Row 1");
  ASSERT_EQ(first.size(), 1u);
  int32_t titlesY = -1;
  // Y grows down the page, so the largest Y above the first row belongs to the lowest header line.
  for (const TDrawn& t : AllTexts())
    if (t.Y < first[0].Y) titlesY = std::max(titlesY, t.Y);
  ASSERT_GE(titlesY, 0);
  int rules = 0;
  for (const auto& line : Printer().Lines) {
    // Only horizontal lines can be the rule under the headers.
    if (line.Y1 != line.Y2) continue;
    ++rules;
    EXPECT_GT(line.Y1, titlesY);
    EXPECT_LE(line.Y1, first[0].Y) << "the rule strikes through the first row";
  }
  EXPECT_EQ(rules, 1);
}

}  // namespace
}  // namespace voq
