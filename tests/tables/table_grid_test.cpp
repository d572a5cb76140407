// The table window's grid without a screen: what each cell shows and in
// which colours, the rules of in-place editing and what it writes to the
// table, the run-range triangle, the tab commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "output/canvas.h"
#include "output/palette.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/table_fixture.h"
#include "tables/table_grid.h"
#include "tables/table_runs.h"
#include "tables/table_typeset.h"

namespace voq {
namespace {

// Each test drives one grid that is bound to a table kind, not to a form, so it is built before
// any table exists and works on the form made later. Tests write cells through the form, act
// through the grid and then read the column chain back.
class TableGridTest : public testing::TableTest {
 protected:
  // The decimal separator is shared by the whole program and some tests set a comma, so the point
  // is put back before the next test parses or formats a number.
  void TearDown() override {
    SetDecimalSeparator('.');
    TableTest::TearDown();
  }
  // A parametric table over T and y with T entered as 1..rows.
  TTableForm* Parametric(int32_t rows) {
    // The program has to be compiled before the table is made, as the columns are bound to its
    // variables. Nothing is solved here, so the y column stays blank until a run.
    CompileOnly("y = 2*T");
    TTableForm* f = MakeParametric({"T", "y"}, rows);
    // The arguments are table (0 for the one shown), kind, value, row, column and mode. Mode 1
    // marks the cell as entered, so T holds 1, 2, 3 and so on as inputs.
    for (int32_t r = 1; r <= rows; ++r) f->SetmyCell(0, 1, r, r, 1, 1);
    grid.SetFont();
    return f;
  }
  // Reads the stored number straight from the column chain, past the grid's formatting, so a check
  // sees the full value and not the displayed text.
  Extended Cell(int32_t kind, int32_t column, int32_t row) {
    return FindColumn(TablesState.TableForms[size_t(kind)]->Columns, column)->Cell(row);
  }
  // The texts the grid drew into cell (col, row).
  std::vector<TCanvasOperation> DrawnTexts(TTableGrid& g, int32_t col, int32_t row) {
    RecordingCanvas canvas;
    // The header row is drawn in a rectangle of its own height; the other rows share the default
    // height.
    g.DrawCell(canvas, col, row, TRect{0, 0, 120, row == 0 ? g.HeaderHeight : g.DefaultRowHeight}, false);
    std::vector<TCanvasOperation> texts;
    // Empty texts are dropped, so the number of results is the number of pieces that show
    // something.
    for (const TCanvasOperation& op : canvas.Operations)
      if (op.Operation == TCanvasOperation::kTextOut && !op.Text.empty()) texts.push_back(op);
    return texts;
  }
  // Leaves the edit pending: the text is with the grid but not yet in the table. It is checked
  // when RegisterEdit is called or when an action such as a tab change needs the edit finished
  // first.
  std::string Typed(TTableGrid& g, int32_t col, int32_t row, const std::string& text) {
    g.SelectCell(col, row, false);
    g.GridSetEditText(col, row, text);
    return text;
  }

  TTableGrid grid{kParametricTableKind};
};

// Runs each typed text through RegisterEdit, which returns 1 when the text was stored and 0 when
// it was refused. Spaces around and inside a number are ignored, and so is the NUL in the last
// case: the literal is built with an explicit length of 2 to keep that NUL, and "4", NUL, "2" is
// stored as 42.
TEST_F(TableGridTest, TypedTextIsStoredOrRefused) {
  struct Case {
    char separator;
    std::string typed;
    bool accepted;
    // Not looked at when the text is refused; the cell is then compared with its own earlier
    // value.
    Extended stored;  // BlankValue: an empty cell
  } const cases[] = {
      {',', "1,5", true, 1.5L},      {'.', "1.5", true, 1.5L},   {'.', "1 000", true, 1000.0L},
      {'.', " -2E3 ", true, -2000.0L}, {'.', "", true, BlankValue}, {'.', "1x", false, 0},
      {'.', std::string("4\0", 2) + "2", true, 42.0L},
  };
  for (const Case& c : cases) {
    // Set before the typing, because the same separator decides how the typed text is parsed.
    SetDecimalSeparator(c.separator);
    TTableForm* f = Parametric(4);
    // Read from the table just set up for this case, so the comparison after a refusal does not
    // depend on the cases before it.
    const Extended before = Cell(1, 1, 2);
    Typed(grid, 1, 2, c.typed);
    // The counter runs on over all cases, so only its increase is compared. It is taken after the
    // typing and thus covers the beeps of RegisterEdit alone.
    const int32_t beeps = platform.beeps;
    EXPECT_EQ(grid.RegisterEdit(), c.accepted ? 1 : 0) << c.typed;
    if (c.accepted) {
      // An EditRow of -1 means that no edit is pending.
      EXPECT_EQ(f->EditRow, -1);
      if (IsBlank(c.stored)) {
        EXPECT_TRUE(IsBlank(Cell(1, 1, 2))) << c.typed;
      } else {
        EXPECT_EQ(Cell(1, 1, 2), c.stored) << c.typed;
      }
      // The flag is 1 for an entered cell. Emptying a cell sets it back to 0, which hands the cell
      // over to the computation again.
      EXPECT_EQ(FindColumn(f->Columns, 1)->Flag(2), IsBlank(c.stored) ? 0 : 1) << "a typed value is an input";
      EXPECT_EQ(platform.beeps, beeps);
    } else {
      EXPECT_EQ(Cell(1, 1, 2), before) << "a refused edit keeps the cell: " << c.typed;
      // A refusal beeps once, sets EditRejected and leaves the selection on the cell, so the user
      // can go on from the text that was typed.
      EXPECT_EQ(platform.beeps, beeps + 1);
      EXPECT_EQ(f->EditRejected, 1);
      EXPECT_EQ(f->Selection, (TGridRect{1, 2, 1, 2}));
      EXPECT_EQ(grid.GridGetEditText(1, 2), c.typed) << "the editor keeps the typed text";
    }
  }
}

// One form serves both lookup tables, so the pointer from the first MakeLookup stays good for
// checking the tab and selection after the second. The test tries two ways out of a refused cell,
// another tab and another cell, and both must fail.
TEST_F(TableGridTest, RefusedEditHoldsTheCellAndTheTabUntilCorrected) {
  TTableForm* f = MakeLookup(2, 3, "First");
  MakeLookup(2, 3, "Second");
  TTableGrid lookup(kLookupTableKind);
  lookup.SetFont();
  // Tabs count from 0 and tables from 1, so tab 0 shows table 1. The switch is needed because the
  // table made last is the one shown.
  ASSERT_TRUE(lookup.ChangeTab(0));
  Typed(lookup, 1, 1, "1x");
  EXPECT_FALSE(lookup.ChangeTab(1));
  EXPECT_EQ(f->TabIndex, 0) << "the old tab stays selected";
  EXPECT_FALSE(lookup.SelectCell(2, 2, false)) << "the refused cell cannot be left";
  EXPECT_EQ(f->Selection, (TGridRect{1, 1, 1, 1}));
  // Replaces the pending text in the same cell without selecting it again. The next tab change
  // then stores 12 before it switches.
  lookup.GridSetEditText(1, 1, "12");
  EXPECT_TRUE(lookup.ChangeTab(1));
  EXPECT_EQ(f->TabIndex, 1);
  // The value has to land in table 1, which was left, and not in the table now shown.
  EXPECT_EQ(TableHeader(kLookupTableKind, 1)->Columns->Cell(1), 12.0L);
}

// A cell shows a rounded text, here 3.14 for 3.14159. When the editor hands that same text back,
// the stored number must stay, or merely passing through a cell would cut its digits.
TEST_F(TableGridTest, UnchangedDisplayTextKeepsFullPrecision) {
  TTableForm* f = Parametric(3);
  ModelState.MainProgramUnit->Variable(VariableIndex("T"))->Style = kStyleFixed;
  ModelState.MainProgramUnit->Variable(VariableIndex("T"))->Digits = 2;
  f->SetmyCell(0, 1, 3.14159L, 1, 1, 1);
  const std::string shown = grid.GridGetEditText(1, 1);
  EXPECT_NE(shown.find("3.14"), std::string::npos);
  EXPECT_EQ(shown.find("3.141"), std::string::npos);
  // The text is typed exactly as displayed. Parsing it afresh would store 3.14.
  Typed(grid, 1, 1, shown);
  EXPECT_EQ(grid.RegisterEdit(), 1);
  EXPECT_EQ(Cell(1, 1, 1), 3.14159L);
}

// With three runs the sum sits in row 4, just below the data, and holds 1 + 2 + 3 = 6. It is
// computed by the form and cannot be edited.
TEST_F(TableGridTest, SumRowIsLabelledInBlackAndIgnoresTyping) {
  // Set before the table is made, because the form takes over the sum row when it is created.
  ModelState.Preferences.TableSumRow = 1;
  // Entered and computed cells both get palette entry 4, so a sum cell drawn like either of them
  // would show that colour in place of black.
  ModelState.Preferences.EnteredTableColor = 4;
  ModelState.Preferences.CalculatedTableColor = 4;
  TTableForm* f = Parametric(3);
  ASSERT_EQ(f->SumRowShown, 1);
  // Asks for the sum outright: writing single cells does not fill a sum that is still blank.
  f->FillSumAvg(1);
  const Extended sum = Cell(1, 1, 4);
  EXPECT_EQ(sum, 6.0L);
  grid.GridSetEditText(1, 4, "99");
  EXPECT_EQ(f->EditRow, -1) << "typing into the sum row is ignored";
  // With no edit pending there is nothing to refuse, so the result is 1 and the sum stays as it
  // was.
  EXPECT_EQ(grid.RegisterEdit(), 1);
  EXPECT_EQ(Cell(1, 1, 4), sum);
  const auto label = DrawnTexts(grid, 0, 4);
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0].Text, "Sum");
  const auto value = DrawnTexts(grid, 1, 4);
  ASSERT_EQ(value.size(), 1u);
  EXPECT_EQ(value[0].Colour, kRgbBlack);
  // A data row in the label column carries its run number, in contrast to the sum row's label.
  EXPECT_EQ(DrawnTexts(grid, 0, 2)[0].Text, "Run 2");
}

// Checks the whole drawing of a cell: fill, text colour, font style, alignment and border. The
// preferences must differ between entered and computed cells, or a mix-up of the two would go
// unseen.
TEST_F(TableGridTest, EnteredAndComputedCellsTakeTheirColoursAndStyles) {
  ModelState.Preferences.EnteredTableColor = 12;
  ModelState.Preferences.CalculatedTableColor = 9;
  ModelState.Preferences.EnteredTableStyle = 2;    // bold
  ModelState.Preferences.CalculatedTableStyle = 1; // italic
  TTableForm* f = Parametric(3);
  // Mode 0 leaves the flag of the cell at 0, which is what makes it count as computed.
  f->SetmyCell(0, 1, 8, 1, 2, 0);  // a computed y
  // RowInfo counts from 0 and the grid's data rows from 1, so entry 1 describes row 2.
  f->RowInfo[1].Colour = 3;
  f->RowInfo[1].Border = 1;
  // The bad index is corrected in the column itself when cells are drawn, not just passed over;
  // the check after the loop reads the 0 back.
  FindColumn(f->Columns, 2)->ColourIndex = 12;  // outside 0..7: white again
  struct Case {
    int32_t col, row;
    TRgb text;
    bool bold, italic;
    TRgb background;
  } const cases[] = {
      {1, 1, PaletteColorRGB(12), true, false, TableBackgroundColors[0]},
      {2, 1, PaletteColorRGB(9), false, true, TableBackgroundColors[0]},
      {1, 2, PaletteColorRGB(12), true, false, TableBackgroundColors[3]},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    grid.DrawCell(canvas, c.col, c.row, TRect{0, 0, 100, 20}, false);
    ASSERT_FALSE(canvas.Operations.empty());
    // The background has to come first, as a later fill would cover the text.
    EXPECT_EQ(canvas.Operations.front().Operation, TCanvasOperation::kFillRect);
    EXPECT_EQ(canvas.Operations.front().Colour, c.background) << c.col << "," << c.row;
    const auto texts = canvas.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Colour, c.text);
    EXPECT_EQ(texts[0]->Font.Bold, c.bold);
    EXPECT_EQ(texts[0]->Font.Italic, c.italic);
    // Right-aligned, 8 pixels in from the right edge.
    EXPECT_EQ(texts[0]->X, 100 - RecordingCanvas::CharWidth(texts[0]->Font) * int32_t(texts[0]->Text.size()) - 8);
    // The cell is 20 pixels high, so a border below the row lies on its last pixel line, y = 19.
    // Only row 2 was given one.
    const bool border = c.row == 2;
    bool line = false;
    for (const auto& op : canvas.Operations)
      if (op.Operation == TCanvasOperation::kLine && op.PenWidth == 2 && op.Y == 19) line = true;
    EXPECT_EQ(line, border);
  }
  EXPECT_EQ(FindColumn(f->Columns, 2)->ColourIndex, 0);
}

// The typesetter splits a text into pieces and drops the marks that ask for a shift: "T_1" becomes
// T and a lowered 1, "X[3]" loses its brackets, and in "[m^2]" the brackets stay while the 2 is
// raised.
TEST_F(TableGridTest, TitlesAndUnitsAreTypesetOnlyWithThePreference) {
  const TCanvasFont font;
  struct Case {
    std::string text;
    bool units;
    std::vector<std::string> pieces;  // texts drawn, in order
    // In spite of its name this is also the index of a raised piece; the next field tells the
    // direction.
    int loweredPiece;                 // index of the piece off the base line, -1 none
    bool raised;
  } const cases[] = {
      {"T_1", false, {"T", "1"}, 1, false},
      {"X[3]", false, {"X", "3"}, 1, false},
      {"[m^2]", true, {"[", "m", "2", "]"}, 2, true},
  };
  for (const Case& c : cases) {
    ModelState.Preferences.ShowSubscripts = 1;
    RecordingCanvas canvas;
    // Titles and units go through different functions: brackets mark an index in a title but
    // belong to the text of a unit.
    if (c.units) TypesetUnits(canvas, font, 10, 20, c.text, 1.0, true);
    else TypesetTitle(canvas, font, 10, 20, c.text, 18, 1.0, true);
    const auto texts = canvas.Texts();
    ASSERT_EQ(texts.size(), c.pieces.size()) << c.text;
    for (size_t k = 0; k < texts.size(); ++k) {
      EXPECT_EQ(texts[k]->Text, c.pieces[k]) << c.text;
      const bool off = int(k) == c.loweredPiece;
      // Both calls draw at y = 20, so a piece that is not shifted must keep exactly that position.
      if (!off) {
        EXPECT_EQ(texts[k]->Y, 20) << c.text << " piece " << k;
      } else {
        EXPECT_LT(texts[k]->Font.Height, font.Height) << c.text;
        // Y grows downwards, so a raised piece has a Y below 20 and a lowered one a Y above it.
        if (c.raised) {
          EXPECT_LT(texts[k]->Y, 20) << c.text;
        } else {
          EXPECT_GT(texts[k]->Y, 20) << c.text;
        }
      }
    }
  }
}

TEST_F(TableGridTest, HeaderDrawsUnitsPlainWithoutThePreference) {
  TTableForm* f = Parametric(2);
  (void)f;
  // Set after the table was made: the header takes the units from the variable when it is drawn,
  // not from a copy in the column.
  ModelState.MainProgramUnit->Variable(VariableIndex("y"))->Units = "m^2";
  ModelState.Preferences.ShowSubscripts = 0;
  std::string all;
  // Joining the pieces with a bar shows both their order and where the text was split. The first
  // piece is the column number.
  for (const auto& op : DrawnTexts(grid, 2, 0)) all += op.Text + "|";
  EXPECT_EQ(all, "2|y|[m^2]|");
  ModelState.Preferences.ShowSubscripts = 1;
  all.clear();
  // The same header now gives the units in four pieces, so the 2 can be placed on its own; number
  // and title are as before.
  for (const auto& op : DrawnTexts(grid, 2, 0)) all += op.Text + "|";
  EXPECT_EQ(all, "2|y|[|m|2|]|");
}

// A lookup column keeps title and units in one string, parted by a carriage return, with the units
// in brackets. HeaderInfo returns the two without the return and the brackets.
TEST_F(TableGridTest, HeaderInfoSplitsLookupTitlesFromUnits) {
  MakeLookup(2, 2, "L");
  FindColumn(TablesState.TableForms[2]->Columns, 1)->Name = "Flow\r[kg/s]";
  TTableGrid lookup(kLookupTableKind);
  std::string title, units;
  lookup.HeaderInfo(1, title, units);
  EXPECT_EQ(title, "Flow");
  EXPECT_EQ(units, "kg/s");
  // Both strings still hold the results for column 1. A title without a carriage return must
  // therefore clear the units, or "kg/s" would carry over.
  lookup.HeaderInfo(2, title, units);
  EXPECT_EQ(title, "Column2");
  EXPECT_EQ(units, "");
}

// Holding Shift lets the triangle solve the selected rows in place of the table's own run range.
// The range is lent for that one solution: FirstRun and LastRun must read 1 and 6 again
// afterwards.
TEST_F(TableGridTest, ShiftShownRangeSolvesOnlyThoseRunsAndKeepsTheRunRange) {
  TTableForm* f = Parametric(6);
  grid.Activate(0);
  // The order is left, top, right, bottom, so this covers both columns in rows 3 to 5.
  f->Selection = TGridRect{1, 3, 2, 5};
  grid.ShiftChanged(true);
  RecordingCanvas canvas;
  // The top-left cell shows the range that a press on the triangle would solve.
  grid.DrawCell(canvas, 0, 0, TRect{0, 0, grid.LabelWidth, grid.HeaderHeight}, false);
  EXPECT_NE(canvas.AllText().find("3..5"), std::string::npos);
  grid.RunShownRange();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // With y = 2*T and T equal to the row number, rows 3, 4 and 5 get 6, 8 and 10. The others must
  // still be blank, which shows that they were not solved.
  for (int32_t r = 1; r <= 6; ++r) {
    if (r >= 3 && r <= 5) {
      EXPECT_EQ(Cell(1, 2, r), 2.0L * r) << r;
    } else {
      EXPECT_TRUE(IsBlank(Cell(1, 2, r))) << r;
    }
  }
  EXPECT_EQ(LanguageState.FirstRun, 1);
  EXPECT_EQ(TablesState.LastRun, 6);
  // Releasing Shift brings back the full range, although the selection still covers rows 3 to 5.
  grid.ShiftChanged(false);
  RecordingCanvas after;
  grid.DrawCell(after, 0, 0, TRect{0, 0, grid.LabelWidth, grid.HeaderHeight}, false);
  EXPECT_NE(after.AllText().find("1..6"), std::string::npos);
  EXPECT_EQ(grid.HintAt(grid.RunRangeMarker.Left + 2, grid.RunRangeMarker.Top + 5), "Solve Table");
}

// RunShownRange finishes the pending edit first and gives up if it is refused. No run may be
// solved then, so y stays blank in all three rows.
TEST_F(TableGridTest, RefusedEditStopsTheTriangleRun) {
  TTableForm* f = Parametric(3);
  (void)f;
  grid.Activate(0);
  Typed(grid, 1, 1, "abc");
  grid.RunShownRange();
  for (int32_t r = 1; r <= 3; ++r) EXPECT_TRUE(IsBlank(Cell(1, 2, r)));
}

// The Delete key reaches the grid also when just one cell is selected. The grid must then do
// nothing, and it blanks cells only for a larger selection.
TEST_F(TableGridTest, DeleteBlanksAMultiCellSelectionOnly) {
  TTableForm* f = Parametric(4);
  f->Selection = TGridRect{1, 2, 1, 2};
  grid.DeleteKey();
  EXPECT_EQ(Cell(1, 1, 2), 2.0L) << "one cell: the editor's Delete, not the grid's";
  f->Selection = TGridRect{1, 2, 1, 3};
  grid.DeleteKey();
  EXPECT_TRUE(IsBlank(Cell(1, 1, 2)));
  EXPECT_TRUE(IsBlank(Cell(1, 1, 3)));
  // The row just below the block keeps its value, so the bottom of the selection is inclusive and
  // not overrun.
  EXPECT_EQ(Cell(1, 1, 4), 4.0L);
}

// The wait is 100 ticks from the activation: at 1099 just 99 have passed and the press is refused,
// at 1100 it is accepted.
TEST_F(TableGridTest, PressesRightAfterActivationAreIgnored) {
  grid.Activate(1000);
  EXPECT_FALSE(grid.PressAllowed(1099));
  EXPECT_TRUE(grid.PressAllowed(1100));
}

// Plays the user in the tab dialog: it records what the dialog was given and answers with preset
// values. The default result 6 deletes the tab, while 1 applies the title and position.
class ScriptedTabDialog : public TableGridDialogs {
 public:
  int32_t TabInfo(const std::string& caption, std::string& title, int32_t& position, int32_t tabCount) override {
    captions.push_back(caption);
    counts.push_back(tabCount);
    // An empty newTitle or a newPosition of 0 leaves the caller's value alone, like a user who
    // presses the button without editing.
    title = newTitle.empty() ? title : newTitle;
    position = newPosition > 0 ? newPosition : position;
    return result;
  }
  int32_t result = 6;
  std::string newTitle;
  int32_t newPosition = 0;
  std::vector<std::string> captions;
  std::vector<int32_t> counts;
};

// Records the dialogs the menus open.
class RecordingGridDialogs : public ScriptedTabDialog {
 public:
  void AlterValues(TTableGrid&, int32_t column) override { calls.push_back("AlterValues " + std::to_string(column)); }
  void ColumnFormat(TTableGrid&, int32_t column) override { calls.push_back("ColumnFormat " + std::to_string(column)); }
  void Sort(TTableGrid&, int32_t column) override { calls.push_back("Sort " + std::to_string(column)); }
  // The row and column commands share this one entry, so the item name and its caption are both
  // recorded to tell them apart.
  void TableEdit(TTableGrid&, const std::string& item, const std::string& caption) override {
    calls.push_back(item + " " + caption);
  }
  // One entry per dialog in the order of opening, so a comparison also catches a dialog too many.
  std::vector<std::string> calls;
};

// Deletes the second tab and then the one that is left. After the first deletion the form lives on
// with tab "A"; after the second the form and the table list are gone.
TEST_F(TableGridTest, TabDeleteRemovesATabAndTheLastOneFreesTheWindow) {
  MakeLookup(2, 3, "A");
  MakeLookup(2, 3, "B");
  TTableGrid lookup(kLookupTableKind);
  ScriptedTabDialog dialog;
  EXPECT_EQ(lookup.TabRightPress(1, dialog), 6);
  // The caption uses the table number, which is one more than the tab index passed in.
  EXPECT_EQ(dialog.captions.back(), "Information for Lookup Table 2");
  EXPECT_EQ(dialog.counts.back(), 2);
  ASSERT_NE(lookup.Form(), nullptr);
  EXPECT_EQ(lookup.Form()->TabCaptions, std::vector<std::string>{"A"});
  EXPECT_EQ(lookup.TabRightPress(0, dialog), 6);
  // The grid outlives the form. It looks the form up by kind, so it reports null here and does not
  // hold on to the freed one.
  EXPECT_EQ(lookup.Form(), nullptr);
  EXPECT_EQ(TablesState.TableForms[2], nullptr);
  EXPECT_EQ(TablesState.TableLists[2], nullptr);
  // A row count of -10 marks a kind that has no table.
  EXPECT_EQ(TablesState.TableRowCounts[2], -10);
}

// Position counts from 1, so the second tab, "B", is renamed and moved to the front. The moved
// table stays the shown one, and both its number and CurrentTable become 1.
TEST_F(TableGridTest, TabRenameAndMove) {
  MakeLookup(2, 3, "A");
  MakeLookup(2, 3, "B");
  TTableGrid lookup(kLookupTableKind);
  ScriptedTabDialog dialog;
  dialog.result = 1;
  dialog.newTitle = "Pumps";
  dialog.newPosition = 1;
  EXPECT_EQ(lookup.TabRightPress(1, dialog), 1);
  EXPECT_EQ(lookup.Form()->TabCaptions, (std::vector<std::string>{"Pumps", "A"}));
  EXPECT_EQ(lookup.Form()->CurrentTable, 1);
  EXPECT_EQ(TableHeader(kLookupTableKind, 1)->Name, "Pumps");
}

// Size preference 0 gives the same 10 points as 2. The settings take effect when SetFont is
// called, so it follows each change.
TEST_F(TableGridTest, FontPreferencesGiveTheGridSizes) {
  struct Case {
    int16_t size;
    int32_t points;
  } const cases[] = {{0, 10}, {1, 8}, {2, 10}, {3, 12}, {4, 14}, {5, 16}, {6, 18}};
  Parametric(2);
  for (const Case& c : cases) {
    ModelState.Preferences.TableFontSize = c.size;
    grid.SetFont(96);
    EXPECT_EQ(grid.GridFontSize, c.points);
  }
  ModelState.Preferences.TableFontSize = 9;  // unknown: the size stays
  grid.SetFont(96);
  EXPECT_EQ(grid.GridFontSize, 18);
  ModelState.Preferences.TableFont = 3;
  grid.SetFont(96);
  EXPECT_EQ(grid.GridFontName, "Courier New");
  // A row is never lower than 19 pixels: a line height of 15 gives 17 and is lifted to 19, one of
  // 20 gives 22. With rows of 19 the header below comes to 2 * 19 + 8 = 46.
  EXPECT_EQ(grid.DefaultRowHeight, std::max(ModelState.ScreenLineHeight + 2, 19));
  EXPECT_EQ(grid.HeaderHeight, 2 * grid.DefaultRowHeight + 8);
  EXPECT_EQ(grid.LabelWidth, 11 * ModelState.ScreenCharWidth);
  // A new Arrays grid has this label width from its constructor, before SetFont is called.
  EXPECT_EQ(TTableGrid(kArraysTableKind).LabelWidth, 90);
}

// Selecting all covers the data cells alone, without header and label column. The cleared state is
// a selection with rows of -1, which matches no row of the grid.
TEST_F(TableGridTest, SelectAllAndClearSelection) {
  TTableForm* f = Parametric(5);
  grid.SelectAll();
  EXPECT_EQ(f->Selection, (TGridRect{1, 1, 2, 5}));
  grid.ClearSelection();
  EXPECT_EQ(f->Selection, (TGridRect{1, -1, 1, -1}));
  EXPECT_FALSE(grid.SelectCell(0, 1, false)) << "labels cannot be selected";
  EXPECT_FALSE(grid.SelectCell(1, 1, true)) << "nor anything while Ctrl is held";
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// The pop-up menus: which menu a right press opens, the selection it makes
// and the items it enables, for each kind of cell and window.
class TableGridMenuTest : public TableGridTest {
 protected:
  // A Parametric table over T, y and the string column s$.
  TTableForm* WithStringColumn(int32_t rows) {
    CompileOnly("y = 2*T\ns$ = 'a'");
    TTableForm* f = MakeParametric({"T", "y", "s$"}, rows);
    FindColumn(f->Columns, 3)->IsString = 1;
    grid.SetFont();
    return f;
  }
};

// Cut and Copy need more than one cell, Paste needs text on the clipboard, and Alter Values needs
// data rows of a single numeric column. Printing the selection is on in each case.
TEST_F(TableGridMenuTest, CellsMenuEnablesByTheSelection) {
  TTableForm* f = WithStringColumn(5);
  struct Case {
    const char* what;
    TGridRect selection;
    bool clipboard;
    bool cut, copy, paste, alter;
  } const cases[] = {
      {"one numeric cell", {1, 2, 1, 2}, false, false, false, false, true},
      {"one cell, clipboard text", {1, 2, 1, 2}, true, false, false, true, true},
      {"a block in one column", {2, 1, 2, 3}, false, true, true, false, true},
      {"a block over two columns", {1, 1, 2, 3}, false, true, true, false, false},
      {"one string cell", {3, 1, 3, 1}, false, false, false, false, false},
      {"the sum row is no data row", {1, 6, 1, 6}, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // This case changes the table for good, so it has to stay the last one. It is recognised by
    // the word "sum" in its text.
    if (std::string(c.what).find("sum") != std::string::npos) {
      ModelState.Preferences.TableSumRow = 1;
      f->SumRowShown = 1;
      // Five runs, the header row and the sum row. Row 6 is then the sum row.
      f->GridRowCount = 5 + 2;
    }
    f->Selection = c.selection;
    // The press falls on the top-left cell of the selection, so the selection itself decides what
    // is enabled.
    const TTablePopup popup = grid.ContextPopup(c.selection.Left, c.selection.Top, false, c.clipboard);
    EXPECT_EQ(popup.Menu, kTableCellsMenu) << c.what;
    EXPECT_EQ(popup.Enabled("Cut1"), c.cut) << c.what;
    EXPECT_EQ(popup.Enabled("Copy1"), c.copy) << c.what;
    EXPECT_EQ(popup.Enabled("Paste1"), c.paste) << c.what;
    EXPECT_EQ(popup.Enabled("AlterValues1"), c.alter) << c.what;
    EXPECT_TRUE(popup.Enabled("PrintSelection1")) << c.what;
    ASSERT_NE(popup.Find("Cut1"), nullptr);
    EXPECT_EQ(popup.Find("Cut1")->Shortcut, "Ctrl+X");
  }
  // The cell being edited in place has no menu, nor the top-left cell.
  EXPECT_EQ(grid.ContextPopup(1, 1, true, false).Menu, kNoTableMenu);
  EXPECT_EQ(grid.ContextPopup(0, 0, false, false).Menu, kNoTableMenu);
}

TEST_F(TableGridMenuTest, PasteIsOffInADistributableProgram) {
  Parametric(3);
  CoreState.DistributableMode = true;
  // Clipboard text is reported as present, which would otherwise enable Paste on this cell. The
  // mode is global, so it is switched off again before the result is checked.
  const bool paste = grid.ContextPopup(1, 1, false, true).Enabled("Paste1");
  CoreState.DistributableMode = false;
  EXPECT_FALSE(paste);
}

// Follows one table through the row label commands: borders first, then colours. RowInfo counts
// from 0, so row 4 of the grid is entry 3 throughout.
TEST_F(TableGridMenuTest, RowLabelMenuSelectsTheRowAndNamesTheBorder) {
  TTableForm* f = Parametric(5);
  f->Selection = TGridRect{1, 2, 1, 2};
  TTablePopup popup = grid.ContextPopup(0, 4, false, false);
  EXPECT_EQ(popup.Menu, kTableRowLabelMenu);
  // The pressed row was not selected, so the selection moves to it and spans both columns.
  EXPECT_EQ(f->Selection, (TGridRect{1, 4, 2, 4}));
  EXPECT_EQ(grid.ContextRow, 4);
  EXPECT_EQ(popup.Find("SetBorder1")->Caption, "Add Border");
  EXPECT_TRUE(popup.Enabled("InsertRowAbove1"));
  ASSERT_NE(popup.Find("BackgroundColor1"), nullptr);
  const std::vector<TTableMenuItem>& colours = popup.Find("BackgroundColor1")->Items;
  // None with tag -1, followed by the eight colours 0 to 7. The tag is the value that ends up in
  // the row record.
  ASSERT_EQ(colours.size(), 9u);
  EXPECT_EQ(colours.front().Tag, -1);
  EXPECT_EQ(colours.back().Caption, "Lime");
  EXPECT_EQ(colours.back().Tag, 7);

  // The border goes below the row; the menu then offers to remove it.
  RecordingGridDialogs dialogs;
  grid.MenuCommand("SetBorder1", 0, dialogs);
  EXPECT_EQ(f->RowInfo[3].Border, 1);
  // After the command the selection shrinks to the first cell of the row.
  EXPECT_EQ(f->Selection, (TGridRect{1, 4, 1, 4}));
  EXPECT_EQ(grid.ContextPopup(0, 4, false, false).Find("SetBorder1")->Caption, "Remove Border");
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  // A block of rows 2..3 is framed: below 3 and below 1, above the block.
  f->RowInfo[3].Border = 0;
  f->Selection = TGridRect{1, 2, 2, 3};
  // A border is kept as the line below a row, so the line above the block belongs to row 1, entry
  // 0. The line between rows 2 and 3 would be entry 1 and stays off.
  grid.SetBorderClick();
  EXPECT_EQ(f->RowInfo[0].Border, 1);
  EXPECT_EQ(f->RowInfo[1].Border, 0);
  EXPECT_EQ(f->RowInfo[2].Border, 1);

  // Colours go to every selected row; None (-1) takes them away.
  f->Selection = TGridRect{1, 2, 2, 4};
  // The colour travels in the second argument. Rows 2 to 4 are entries 1 to 3, and entry 4, the
  // row after them, must keep its -1.
  grid.MenuCommand("Aqua1", 1, dialogs);
  EXPECT_EQ(f->RowInfo[1].Colour, 1);
  EXPECT_EQ(f->RowInfo[3].Colour, 1);
  EXPECT_EQ(f->RowInfo[4].Colour, -1);
  EXPECT_EQ(f->Selection, (TGridRect{1, 2, 1, 2}));
  f->Selection = TGridRect{1, 3, 2, 3};
  grid.MenuCommand("None1", -1, dialogs);
  EXPECT_EQ(f->RowInfo[2].Colour, -1);
  // A coloured row is drawn on its colour.
  RecordingCanvas canvas;
  // Moves the selection to row 1, so that cell (2, 2) is drawn as an ordinary cell with its row
  // colour.
  f->Selection = TGridRect{1, 1, 1, 1};
  grid.DrawCell(canvas, 2, 2, TRect{0, 0, 90, 19}, false);
  bool aqua = false;
  for (const TCanvasOperation& op : canvas.Operations)
    if (op.Operation == TCanvasOperation::kFillRect && op.Colour == TableBackgroundColors[1]) aqua = true;
  EXPECT_TRUE(aqua);
  // Border and colour commands act on the rows directly and open no dialog.
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(TableGridMenuTest, RowLabelInsideAWholeRowSelectionKeepsIt) {
  TTableForm* f = Parametric(5);
  // Spans all columns of rows 2 to 4, and the press on label 3 falls inside it. A menu command
  // then still applies to the whole block.
  f->Selection = TGridRect{1, 2, 2, 4};
  grid.ContextPopup(0, 3, false, false);
  EXPECT_EQ(f->Selection, (TGridRect{1, 2, 2, 4}));
  // Rows of an Arrays window cannot be inserted or deleted.
  TTableGrid arrays(kArraysTableKind);
  // CreateTableForm takes the size from these counts, so they are set before the call.
  TablesState.TableRowCounts[3] = 2;
  TablesState.TableColumnCounts[3] = 1;
  ASSERT_NE(CreateTableForm(kArraysTableKind), nullptr);
  const TTablePopup popup = arrays.ContextPopup(0, 1, false, false);
  EXPECT_EQ(popup.Menu, kTableRowLabelMenu);
  EXPECT_FALSE(popup.Enabled("InsertRowAbove1"));
  EXPECT_FALSE(popup.Enabled("DeleteRows1"));
}

TEST_F(TableGridMenuTest, HeaderMenuSelectsColumnsAndRunsItsCommands) {
  TTableForm* f = WithStringColumn(4);
  f->Selection = TGridRect{1, 1, 1, 1};
  TTablePopup popup = grid.ContextPopup(2, 0, false, false);
  EXPECT_EQ(popup.Menu, kTableHeaderMenu);
  // A press on a header selects the whole column, here all four runs.
  EXPECT_EQ(f->Selection, (TGridRect{2, 1, 2, 4}));
  EXPECT_EQ(grid.ClickedColumn, 2);
  EXPECT_TRUE(popup.Enabled("AlterValues2"));
  EXPECT_TRUE(popup.Enabled("Properties2"));
  EXPECT_TRUE(popup.Enabled("Sort1"));
  // Inside a selection of two columns, both stay selected; Alter Values
  // wants one numeric column.
  f->Selection = TGridRect{1, 2, 2, 2};
  popup = grid.ContextPopup(1, 0, false, false);
  // The selected columns are kept, but the single row 2 is stretched to all the runs.
  EXPECT_EQ(f->Selection, (TGridRect{1, 1, 2, 4}));
  EXPECT_FALSE(popup.Enabled("AlterValues2"));
  EXPECT_FALSE(grid.ContextPopup(3, 0, false, false).Enabled("AlterValues2")) << "a string column";

  RecordingGridDialogs dialogs;
  // MenuCommand is given no column and uses the one that was last right-pressed. Without this
  // press the commands would go to column 3, left over from the check above.
  grid.ContextPopup(2, 0, false, false);
  grid.MenuCommand("AlterValues2", 0, dialogs);
  grid.MenuCommand("Properties2", 0, dialogs);
  grid.MenuCommand("Sort1", 0, dialogs);
  // This item has no dialog of its own and goes through the shared TableEdit entry.
  grid.MenuCommand("Deletecolumn1", 0, dialogs);
  EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"AlterValues 2", "ColumnFormat 2", "Sort 2",
                                                     "Deletecolumn1 Delete column"}));
  // A string column opens no Alter Values.
  dialogs.calls.clear();
  grid.AlterValuesClick(3, dialogs);
  EXPECT_TRUE(dialogs.calls.empty());
}

// An Arrays window has no header menu. The right press opens the format dialog at once, which is
// why ContextPopup is handed the dialogs, and it returns the value for no menu.
TEST_F(TableGridMenuTest, ArraysHeaderOpensTheColumnFormatDialog) {
  TablesState.TableRowCounts[3] = 3;
  TablesState.TableColumnCounts[3] = 2;
  ASSERT_NE(CreateTableForm(kArraysTableKind), nullptr);
  TTableGrid arrays(kArraysTableKind);
  arrays.SetFont();
  RecordingGridDialogs dialogs;
  const TTablePopup popup = arrays.ContextPopup(2, 0, false, false, &dialogs);
  EXPECT_EQ(popup.Menu, kNoTableMenu);
  EXPECT_EQ(dialogs.calls, std::vector<std::string>{"ColumnFormat 2"});
  // The column is selected all the same, over its three rows.
  EXPECT_EQ(arrays.Form()->Selection, (TGridRect{2, 1, 2, 3}));
}

TEST_F(TableGridMenuTest, UnbuiltCommandsSayTheyAreNotYetAvailable) {
  TTableForm* f = Parametric(3);
  // This class overrides the tab dialog alone, so the commands below reach the base class, which
  // answers each with an alert naming the menu caption.
  ScriptedTabDialog dialogs;  // the defaults of every other command
  f->Selection = TGridRect{1, 1, 1, 1};
  grid.ContextPopup(1, 0, false, false);
  grid.MenuCommand("AlterValues2", 0, dialogs);
  grid.MenuCommand("Properties2", 0, dialogs);
  grid.MenuCommand("Sort1", 0, dialogs);
  grid.MenuCommand("InsertColumn1", 0, dialogs);  // a parametric column is a variable
  ASSERT_EQ(platform.alerts.size(), 4u);
  EXPECT_EQ(platform.alerts[0].text, "\"Alter Values\" is not yet available.");
  EXPECT_EQ(platform.alerts[1].text, "\"Properties\" is not yet available.");
  EXPECT_EQ(platform.alerts[2].text, "\"Sort\" is not yet available.");
  EXPECT_EQ(platform.alerts[3].text, "\"Insert Column to the Right\" is not yet available.");
}

// The icon sits at the right end of the header, so the press is aimed 5 pixels in from that edge
// and 3 below the top.
TEST_F(TableGridMenuTest, HeaderIconOpensAlterValuesAfterTheEdit) {
  TTableForm* f = Parametric(3);
  RecordingGridDialogs dialogs;
  const TRect header = grid.CellRect(2, 0);
  EXPECT_TRUE(grid.LeftPress(header.Right - 5, header.Top + 3, false, &dialogs));
  EXPECT_EQ(dialogs.calls, std::vector<std::string>{"AlterValues 2"});
  // A refused pending edit opens nothing.
  dialogs.calls.clear();
  Typed(grid, 1, 2, "2x");
  // The press counts as handled even though the dialog stays shut: the pending "2x" is checked
  // first and its refusal ends the action.
  EXPECT_TRUE(grid.LeftPress(header.Right - 5, header.Top + 3, false, &dialogs));
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(f->EditRejected, 1);
}

// The window snaps to whole rows and columns. Metrics of a window with
// a 20-pixel caption, 4-pixel edges and 16-pixel scroll bars.
TEST_F(TableGridMenuTest, SizingSnapsToWholeRowsAndColumns) {
  TTableForm* f = Parametric(20);
  TTableWindowMetrics m;
  m.InTabStrip = true;
  m.CaptionHeight = 20;
  m.EdgeWidth = 4;
  m.ScrollBarWidth = 16;
  m.ScrollBarHeight = 16;
  m.GridClientHeight = 300;
  m.GridHeight = 300;
  // Each row takes one pixel more than its height, for the grid line.
  const int32_t rowStep = grid.DefaultRowHeight + 1;
  const int32_t fullWidth = grid.TotalWidth();
  // Wide enough for every column, not tall enough for 20 runs.
  const int32_t height = 28 + grid.HeaderHeight + 1 + 7 * rowStep + 10 + 25;
  TTableWindowSize s = grid.SnapSize(fullWidth + 40, height, m);
  EXPECT_TRUE(s.AllColumns);
  EXPECT_FALSE(s.AllRows);
  EXPECT_TRUE(s.ScrollBars);
  // b = height - 28 - 25; k = (b + row - header - 4) div (row + 1).
  const int32_t b = height - 28 - 25;
  // The trial height holds 7 rows and 10 spare pixels. With rows of 19 and a header of 46 it is
  // 250, so b is 197 and k = (197 + 19 - 46 - 4) / 20 = 8: a rest of 4 pixels or more is rounded
  // up to another row.
  const int32_t k = (b + grid.DefaultRowHeight - grid.HeaderHeight - 4) / rowStep;
  EXPECT_EQ(s.VisibleRows, k);
  // With the same numbers this gives 28 + 46 + 160 + 1 + 25 = 260, so the window grows by 10
  // pixels to fit the eighth row.
  EXPECT_EQ(s.Height, 28 + grid.HeaderHeight + k * rowStep + 1 + 25);
  EXPECT_EQ(s.Width, 16 + fullWidth + 8 + 16);
  // Narrower than the last column: the label and first column only.
  s = grid.SnapSize(grid.LabelWidth + 1 + grid.ColWidth(1) + 1 + 8 + 30, height, m);
  EXPECT_FALSE(s.AllColumns);
  EXPECT_EQ(s.Width, 16 + grid.LabelWidth + 1 + grid.ColWidth(1) + 1 + 8 + 16);
  // Taller than every row: all rows, no scroll bars, scrolled to the top.
  f->TopRow = 5;
  s = grid.SnapSize(fullWidth + 40, 2000, m);
  EXPECT_TRUE(s.AllRows);
  EXPECT_FALSE(s.ScrollBars);
  EXPECT_EQ(s.VisibleRows, 20);
  // SnapSize also writes to the form: once all rows fit, a scroll position of 5 would leave empty
  // space below, so it returns to 1.
  EXPECT_EQ(f->TopRow, 1);
  EXPECT_EQ(s.Height, 28 + grid.HeaderHeight + 20 * rowStep + 1 + 25);
  // Tiny: at least one row.
  EXPECT_EQ(grid.SnapSize(50, 10, m).VisibleRows, 1);
}

// Dragging a header border sizes that column on the grid only; the end of
// the drag (and FormResize) copies the grid's widths into the columns.
TEST_F(TableGridMenuTest, HeaderBorderDragSizesTheColumnAndStoresItsWidth) {
  TTableForm* f = Parametric(5);
  TTableColumnRecord* first = FindColumn(f->Columns, 1);
  const int32_t before = grid.ColWidth(1);
  // The grid and the column record each hold a width. They must agree at the start, or the
  // differences checked below would mean nothing.
  ASSERT_EQ(first->Width, before);
  const TRect r = grid.CellRect(1, 0);
  const int32_t y = grid.HeaderHeight / 2;
  // Only the header row and only near a data column's right border.
  EXPECT_EQ(grid.ColumnBorderAt(r.Right + 1, y), 1);
  EXPECT_EQ(grid.ColumnBorderAt(r.Right - 2, y), 1);
  EXPECT_EQ(grid.ColumnBorderAt(r.Right - 3, y), 0);
  EXPECT_EQ(grid.ColumnBorderAt(r.Right, grid.HeaderHeight + 5), 0);
  EXPECT_EQ(grid.ColumnBorderAt(grid.LabelWidth, y), 0) << "the label column keeps its font width";
  EXPECT_FALSE(grid.BeginColumnSizing((r.Left + r.Right) / 2, y));

  // The press 1 pixel left of the border keeps that offset while dragging.
  ASSERT_TRUE(grid.BeginColumnSizing(r.Right - 1, y));
  EXPECT_TRUE(grid.ColumnSizing());
  // The pointer moves 30 pixels from where it was pressed. The offset of 1 is kept, so the width
  // grows by exactly 30 and does not jump to the pointer.
  grid.ColumnSizingMove(r.Right - 1 + 30);
  EXPECT_EQ(grid.ColWidth(1), before + 30);
  EXPECT_EQ(first->Width, before) << "the column's own width waits for the release";
  // Before the drag the next column began one pixel, the grid line, after the right edge; the
  // other 30 are the added width.
  EXPECT_EQ(grid.CellRect(2, 0).Left, r.Right + 31) << "the next column moves along";
  EXPECT_TRUE(grid.EndColumnSizing());
  EXPECT_FALSE(grid.ColumnSizing());
  EXPECT_EQ(first->Width, before + 30);
  // The release stores the widths of all columns, not just that of the dragged one.
  EXPECT_EQ(FindColumn(f->Columns, 2)->Width, grid.ColWidth(2));

  // Far left: never narrower than the minimum; a drag that ends where it
  // began changes nothing.
  ASSERT_TRUE(grid.BeginColumnSizing(grid.CellRect(1, 0).Right, y));
  // A position far beyond the column's left edge would give a negative width; it is held at the
  // minimum.
  grid.ColumnSizingMove(-500);
  EXPECT_EQ(grid.ColWidth(1), TTableGrid::kMinColumnWidth);
  EXPECT_TRUE(grid.EndColumnSizing());
  EXPECT_EQ(first->Width, TTableGrid::kMinColumnWidth);
  ASSERT_TRUE(grid.BeginColumnSizing(grid.CellRect(2, 0).Right, y));
  grid.ColumnSizingMove(grid.CellRect(2, 0).Right);
  // The result tells whether any width changed. The drag ended on its starting point, so there is
  // nothing to store.
  EXPECT_FALSE(grid.EndColumnSizing());

  // A column scrolled out of view has no border to take.
  f->LeftCol = 2;
  EXPECT_EQ(grid.ColumnBorderAt(grid.CellRect(2, 0).Right, y), 2);
  // Column 1 had its border here before it was scrolled away. Column 2 now stands beside the
  // labels, and the old place must not react.
  EXPECT_EQ(grid.ColumnBorderAt(grid.LabelWidth + 1 + TTableGrid::kMinColumnWidth, y), 0);

  // FormResize: a width set on the grid alone (uncertainty widening, the
  // format dialog) reaches the column; nothing changed gives false.
  f->SetGridColWidth(2, 140);
  EXPECT_TRUE(grid.CopyColumnWidths());
  EXPECT_EQ(FindColumn(f->Columns, 2)->Width, 140);
  // The widths were brought into line by the first call, so the second finds no difference.
  EXPECT_FALSE(grid.CopyColumnWidths());
}

}  // namespace
}  // namespace voq
