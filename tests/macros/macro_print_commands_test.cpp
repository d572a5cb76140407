// PRINT, PRINTSETUP, COPY, PASTE and SHOW run headless: the print job on a
// recording printer with windows that record what they were asked to draw,
// the real table model for the table ranges, the in-memory Equations text
// and the scripted clipboard.
#include "macros/macro_print_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../output/print_test_support.h"
#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "documents/documents_state.h"
#include "macro_fixture.h"
#include "macros/macro_window.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "output/print_engine.h"
#include "model/document_settings.h"
#include "session/compile_driver.h"
#include "tables/arrays_table.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Windows that draw one line of their own name where the job stands and
// record every call.
class RecordingWindows : public MacroPrintWindows {
 public:
  void PrintDiagram() override { Draw("DIAG"); }
  void PrintEquations() override { Draw("EQU"); }
  void PrintFormatted() override { Draw("FOR"); }
  // The tab is part of the name: the PRINT SOL lines of these tests ask for tab 0 and are seen as
  // SOL0.
  void PrintSolution(int32_t tab) override { Draw("SOL" + std::to_string(tab)); }
  void PrintResiduals() override { Draw("RES"); }
  void PrintTable(int32_t kind, int32_t table) override {
    Draw("TABLE" + std::to_string(kind) + "." + std::to_string(table));
  }
  void PrintPlot(int32_t plot) override { Draw("PLOT" + std::to_string(plot)); }
  void SelectTableTab(int32_t kind, int32_t tabIndex) override {
    calls.push_back("tab" + std::to_string(kind) + "." + std::to_string(tabIndex));
    // The call is passed on after it is noted, so the table's tab really changes and a test can
    // check TabIndex. Tabs count from 0 and tables from 1: printing lookup table 2 gives "tab2.1"
    // and then "TABLE2.2".
    MacroPrintWindows::SelectTableTab(kind, tabIndex);
  }
  void CopySolution() override { calls.push_back("copy solution"); }
  void CopyPlot(int32_t plot) override { calls.push_back("copy plot" + std::to_string(plot)); }
  void ShowWindow(MacroShowTarget target) override { calls.push_back("show" + std::to_string(int(target))); }
  void ShowRegisteredWindow(int32_t number) override { calls.push_back("show window " + std::to_string(number)); }
  // Residuals is the one window a test can switch off; the others count as enabled.
  bool WindowItemEnabled(MacroShowTarget target) const override {
    return target != MacroShowTarget::Residuals || residualsEnabled;
  }
  void ShowPlot(int32_t plot) override { calls.push_back("show plot" + std::to_string(plot)); }
  int32_t PlotCount() const override { return plots; }
  int32_t CurrentPlot() const override { return currentPlot; }
  std::vector<std::string> PrinterNames() const override { return {"Office Laser", "Plotter"}; }

  struct Drawn {
    std::string What;
    int32_t Line;
  };
  std::vector<Drawn> drawn;
  std::vector<std::string> calls;
  // No plots are created here. These two numbers stand for them: plots 1 and 2 exist, and plot 2
  // is the current one.
  int32_t plots = 2;
  int32_t currentPlot = 2;
  bool residualsEnabled = true;

 private:
  // Notes the line where the job stands but does not move it, so a difference between two items
  // comes from the print command itself. The call is noted even when there is no canvas to draw
  // on.
  void Draw(const std::string& what) {
    drawn.push_back({what, OutputState.PrintState.CurrentLine});
    if (OutputState.PrintState.Canvas != nullptr)
      OutputState.PrintState.Canvas->DrawText(0, OutputState.PrintLineHeight * OutputState.PrintState.CurrentLine,
                                              what);
  }
};

class MacroPrintTest : public testing::MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    // Devices, date text and windows are replaced before a line can run. The job then goes to the
    // recording printer, and the header has a fixed date that can be compared.
    SetPrintDevices(&devices);
    SetPrintDateText([] { return std::string("12/12/2026 9:00 AM"); });
    SetMacroPrintWindows(&windows);
    CoreState.MacroPlayingFromWindow = false;
    ModelState.SolutionAvailable = false;
    // These two names form the job title and the first header text: "/work/PUMP.VOQ from
    // /work/REPORT.VMF".
    host.FileName = "/work/PUMP.VOQ";
    MacrosState.MacroFileName = "/work/REPORT.VMF";
    CoreState.CalcErrorCode = 0;
  }
  void TearDown() override {
    // Windows and devices are members of the fixture, so the global pointers to them are cleared
    // before it is destroyed. The forms and flags are global too and would carry over into the
    // next test.
    SetMacroPrintWindows(nullptr);
    SetPrintDevices(nullptr);
    ModelState.SolutionAvailable = false;
    DocumentsState.PrinterLandscape = false;
    OutputState.Printing = false;
    for (int32_t kind = 1; kind <= 4; ++kind) DestroyTableForm(kind);
    MacroTest::TearDown();
  }
  std::vector<std::string> DrawnOrder() const {
    std::vector<std::string> order;
    for (const auto& d : windows.drawn) order.push_back(d.What);
    return order;
  }
  // Compiles text so that the main program has its variables.
  // A parametric table "Table 1" of six runs over X, Y = 2 X and Z = X + 1,
  // X = 1 .. 6, so every cell is known by hand; with a second table
  // "Table 2" of the same columns, X = 10 .. 60.
  TTableForm* Parametric(bool second = false) {
    // The variables must exist before their indices can be looked up for the column order.
    CompileOnly("Y = 2*X\nZ = X + 1\nX = 1");
    // Columns count from 1, so the leading 0 only fills place 0 and X becomes column 1.
    TablesState.ParametricColumnOrder = {0, FindVariableInMain("X"), FindVariableInMain("Y"), FindVariableInMain("Z")};
    TablesState.TableRowCounts[1] = 6;
    TablesState.TableColumnCounts[1] = 3;
    TTableForm* form = CreateTableForm(kParametricTableKind);
    form->TableName = "Table 1";
    Fill(*form, 1);
    form->MultipleTableRefresh();
    if (second) {
      // Setup adds a second table and makes it the shown one, so the fill after it goes to "Table
      // 2" and the form is left with TabIndex 1.
      form->MultipleTableSetup();
      form->TableName = "Table 2";
      Fill(*form, 10);
      form->MultipleTableRefresh();
    }
    return form;
  }
  // The step sets the scale of X: with step 10, row 2 holds X = 20, Y = 40 and Z = 21.
  static void Fill(TTableForm& form, int32_t step) {
    for (int32_t r = 1; r <= 6; ++r) {
      const Extended x = Extended(r * step);
      form.SetmyCell(0, 1, x, r, 1, 1);
      form.SetmyCell(0, 1, 2 * x, r, 2, 0);
      form.SetmyCell(0, 1, x + 1, r, 3, 0);
    }
  }
  // Follows the column list from 1 and gives BlankValue for a column past its end. It reads the
  // table that the form shows at the moment.
  static Extended Cell(const TTableForm& form, int32_t row, int32_t column) {
    const TTableColumnRecord* c = form.Columns;
    for (int32_t k = 1; c != nullptr && k < column; ++k) c = c->Next;
    return c != nullptr ? c->Cell(row) : BlankValue;
  }

  test::RecordingPrintDevices devices;
  RecordingWindows windows;
  RecordingPrintSurface& printer = devices.printer;
};

// --- PRINT ------------------------------------------------------------------------------

TEST_F(MacroPrintTest, DiagramSolutionAndPlotPrintInTheirOrderInOneJobEachFollowedByOneLine) {
  ModelState.SolutionAvailable = true;
  const std::string macro = Write("print.vmf", "PRINT DIAG SOL PLOT2\n");
  RunMacro(macro, false);
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"DIAG", "SOL0", "PLOT2"}));
  // One job: one document started and ended.
  EXPECT_EQ(printer.Started, 1);
  EXPECT_EQ(printer.Ended, 1);
  // The title names the Macro window's file, whatever file runs.
  EXPECT_EQ(printer.Title, "/work/PUMP.VOQ from /work/REPORT.VMF");
  // The windows draw nothing of their own here, so each next item starts
  // exactly the one line after the previous one.
  ASSERT_EQ(windows.drawn.size(), 3u);
  EXPECT_EQ(windows.drawn[1].Line, windows.drawn[0].Line + 1);
  EXPECT_EQ(windows.drawn[2].Line, windows.drawn[1].Line + 1);
  EXPECT_FALSE(OutputState.Printing);
  const auto log = LogLines();
  ASSERT_GE(log.size(), 3u);
  // Each printed item is added with a blank in front of it, hence the two blanks after "Printing".
  // A job without items leaves "Printing " alone.
  EXPECT_EQ(log[1], "Printing  DIAG SOL PLOT2");
}

TEST_F(MacroPrintTest, ItemsAreTestedAsPrefixesAndUnknownOnesSkipped) {
  // The table's compile checks the equations only: the solution is set
  // after it.
  Parametric();
  ModelState.SolutionAvailable = true;
  // The long words match by their beginnings EQU, FOR, SOL and RES. WHATEVER matches none and is
  // passed over without an error or a gap in the order.
  EXPECT_EQ(Line("PRINT EQUATIONS FORMATTED WHATEVER SOLUTION RESIDUALS PAR1 PLOT1"), 0);
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"EQU", "FOR", "SOL0", "RES", "TABLE1.1", "PLOT1"}));
  EXPECT_EQ(printer.Started, 1);
}

// The Formatted Equations page shows the equations as they stand: without
// a solution they are compiled first (and a compile error ends the run).
TEST_F(MacroPrintTest, FormattedEquationsWithoutASolutionCompileFirst) {
  editor.SetText("y = 2*x\nx = 3");
  ModelState.EquationsCompiled = false;
  EXPECT_EQ(Line("PRINT FOR"), 0);
  EXPECT_TRUE(ModelState.EquationsCompiled);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  // The sum without its second term cannot be compiled, so the next line must end with an error
  // code.
  editor.SetText("y = 2*x +\nx = 3");
  ModelState.EquationsCompiled = false;
  EXPECT_GT(Line("PRINT FOR EQU"), 0);
  // The second FOR is still drawn from the failed command, but EQU after it is not. The job is
  // closed all the same, which the count of two ended jobs shows.
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"FOR", "FOR"}));
  EXPECT_EQ(printer.Ended, 2);
  EXPECT_FALSE(OutputState.Printing);
}

TEST_F(MacroPrintTest, ATableNumberOutsideTheTablesStopsSilentlyClosesTheJobAndTheRunGoesOn) {
  Parametric(true);
  const std::string macro = Write("par3.vmf", "PRINT PAR3 EQU\nPRINT PAR2\n");
  RunMacro(macro, false);
  // PAR3 stopped the first command before EQU; the second printed table 2
  // with its tab selected first.
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"TABLE1.2"}));
  // The job is opened before the items are read, so the first command also starts and ends one
  // although it draws nothing.
  EXPECT_EQ(printer.Started, 2);
  EXPECT_EQ(printer.Ended, 2);
  EXPECT_EQ(TablesState.TableForms[1]->TabIndex, 1);
  for (const std::string& line : LogLines()) EXPECT_EQ(line.find("*** Error"), std::string::npos) << line;
  for (const char* bad : {"PRINT PAR0", "PRINT PARX", "PRINT PAR"}) {
    EXPECT_EQ(Line(bad), 0) << bad;
  }
  // Two jobs from the macro and three from the bad numbers: each of those lines closes its own
  // empty job and returns no error.
  EXPECT_EQ(printer.Ended, 5);
}

TEST_F(MacroPrintTest, AMissingWindowStopsTheRunWith367NamingIt) {
  // Source: the message table's 367 with each window's name put in.
  const struct {
    const char* Line;
    const char* Window;
  } cases[] = {{"PRINT SOL", "Solution"},
               {"PRINT RES", "Residuals"},
               {"PRINT PAR1", "Parametric Table Window"},
               {"PRINT LOOK1", "Lookup Table Window"},
               {"PRINT ARR", "Arrays Table Window"}};
  for (const auto& c : cases) {
    // Adding 6 skips "PRINT " and leaves the item, so the first case becomes "PRINT EQU SOL DIAG".
    // EQU shows what comes before the missing window and DIAG what comes after it.
    const std::string macro = Write("missing.vmf", std::string("PRINT EQU ") + (c.Line + 6) + " DIAG\nPRINT FOR\n");
    windows.drawn.clear();
    const int32_t ended = printer.Ended;
    RunMacro(macro, false);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgPrintError) << c.Line;
    // What stood before printed, nothing after; the job was closed and the
    // next line never ran.
    EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"EQU"})) << c.Line;
    EXPECT_EQ(printer.Ended, ended + 1) << c.Line;
    EXPECT_FALSE(OutputState.Printing);
    const std::string expected = std::string("*** Error *** Error encountered while attempting to print the ") +
                                 c.Window + ".  Perhaps the " + c.Window + " does not exist.";
    const auto log = LogLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], "Printing  EQU") << c.Line;
    EXPECT_EQ(log[2], expected) << c.Line;
  }
}

TEST_F(MacroPrintTest, NoItemsGiveOnePageHoldingOnlyTheHeader) {
  EXPECT_EQ(Line("PRINT"), 0);
  EXPECT_EQ(printer.Started, 1);
  EXPECT_EQ(printer.Ended, 1);
  // Sheets count from 0, so this is the first page and no second one was begun.
  EXPECT_EQ(printer.Sheet, 0);
  EXPECT_TRUE(windows.drawn.empty());
  // The header's three texts: the file, the date and page, the version.
  const auto texts = printer.SheetTexts(0);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Text, "File:/work/PUMP.VOQ from /work/REPORT.VMF");
  EXPECT_EQ(texts[1].Text, "12/12/2026 9:00 AM  Page 1");
}

TEST_F(MacroPrintTest, AJobThatCannotBeOpenedDrawsNothingClosesNothingAndLeavesPrintingClear) {
  ModelState.SolutionAvailable = true;
  devices.havePrinter = false;
  const std::string macro = Write("nojob.vmf", "PRINT DIAG SOL\nPRINT EQU\n");
  RunMacro(macro, false);
  EXPECT_TRUE(windows.drawn.empty());
  EXPECT_EQ(printer.Started, 0);
  EXPECT_EQ(printer.Ended, 0);
  EXPECT_FALSE(OutputState.Printing);
  EXPECT_FALSE(OutputState.PrintState.JobRunning);
  const auto log = LogLines();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], "Printing ");
  // The second "Printing " comes from the second macro line: a job that cannot be opened does not
  // end the run, and its items are not listed.
  EXPECT_EQ(log[2], "Printing ");
}

TEST_F(MacroPrintTest, PlotNumbersPastThePlotsAreSkippedAndATextIsAConversionError) {
  // With two plots, 9 and 0 are out of range and are skipped, while PLOT1 between them is still
  // printed.
  EXPECT_EQ(Line("PRINT PLOT9 PLOT1 PLOT0"), 0);
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"PLOT1"}));
  EXPECT_EQ(Line("PRINT PLOTX EQU"), 100);
  EXPECT_EQ(CoreState.MessageText, "'X' is not a valid integer value");
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"PLOT1"}));
  EXPECT_EQ(printer.Ended, 2);
  EXPECT_FALSE(OutputState.Printing);
}

TEST_F(MacroPrintTest, LookupTableTwoThenPlotOne) {
  TablesState.TableRowCounts[2] = 3;
  TablesState.TableColumnCounts[2] = 2;
  TTableForm* form = CreateTableForm(kLookupTableKind);
  form->TableName = "Lookup 1";
  form->MultipleTableRefresh();
  form->MultipleTableSetup();
  form->TableName = "Lookup 2";
  form->MultipleTableRefresh();
  // The first table is shown again, so that PRINT LOOK2 has to change the tab itself.
  form->SwitchToTab(0);
  EXPECT_EQ(Line("PRINT LOOK2 PLOT1"), 0);
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"TABLE2.2", "PLOT1"}));
  EXPECT_EQ(windows.calls.front(), "tab2.1");
  EXPECT_EQ(form->TabIndex, 1);
}

TEST(MacroPrintJobTitle, DocumentFromMacroCutTo255Characters) {
  EXPECT_EQ(MacroPrintJobTitle("C:\\WORK\\PUMP.VOQ", "RUN.VMF"), "C:\\WORK\\PUMP.VOQ from RUN.VMF");
  EXPECT_EQ(MacroPrintJobTitle("", "RUN.VMF"), " from RUN.VMF");
  const std::string title = MacroPrintJobTitle(std::string(250, 'D'), "RUN.VMF");
  EXPECT_EQ(title.size(), 255u);
  // The 250 letters leave room for five more characters, " from", so the macro's name is cut off
  // entirely. Position 248 holds the last two letters: 2 + 5 = 7 characters up to 255.
  EXPECT_EQ(title.substr(248), "DD from");
}

// --- PRINTSETUP -------------------------------------------------------------------------

TEST_F(MacroPrintTest, PrintSetupChoosesPrinterOrientationAndCopies) {
  const struct {
    const char* Line;
    const char* Printer;
    bool Landscape;
    int32_t Copies;
  } cases[] = {
      // No such printer: the default one ("").
      {"PRINTSETUP PRINTER 'NO SUCH PRINTER' ORIENTATION LANDSCAPE COPIES 2", "", true, 2},
      // Compared in upper case; the port after " ON " is not part of it.
      {"printsetup printer 'office laser on LPT1:' orientation portrait", "Office Laser", false, 1},
      {"PRINTSETUP ORIENTATION SIDEWAYS PRINTER 'Plotter'", "Plotter", true, 1},
      // Without the closing quote the name cannot be read: the default.
      {"PRINTSETUP PRINTER 'Plotter ORIENTATION PORTRAIT", "", false, 1},
      // A job prints at least one copy.
      {"PRINTSETUP COPIES 0 UNKNOWN WORDS", "unchanged", false, 1},
  };
  for (const auto& c : cases) {
    // A marker that is no printer name. It separates a line that chose the default printer, stored
    // as an empty name, from a line that did not touch the printer.
    windows.SelectedPrinter = "unchanged";
    windows.Copies = 1;
    DocumentsState.PrinterLandscape = false;
    EXPECT_EQ(Line(c.Line), 0) << c.Line;
    EXPECT_EQ(windows.SelectedPrinter, c.Printer) << c.Line;
    EXPECT_EQ(DocumentsState.PrinterLandscape, c.Landscape) << c.Line;
    EXPECT_EQ(windows.Copies, c.Copies) << c.Line;
  }
  // A word that is not a number is an error here, unlike an unknown option word, which is skipped.
  EXPECT_EQ(Line("PRINTSETUP COPIES two"), 100);
}

// --- COPY -------------------------------------------------------------------------------

TEST(MacroCopyRange, RowsAndColumnsWithinTheTable) {
  // A table of 10 rows and 4 columns.
  const struct {
    const char* Items;
    TGridRect Block;  // left, top, right, bottom
  } cases[] = {
      {"", {1, 1, 4, 10}},
      {"R2:R5 C1:C3", {1, 2, 3, 5}},
      {"R2 R5 C1 C3", {1, 2, 3, 5}},
      {"C2:C3 R7", {2, 7, 3, 10}},
      {"R0:R99 C-1:C9", {1, 1, 4, 10}},
      {"R12", {1, 10, 4, 10}},
      {"X5 R3:R4", {1, 3, 4, 4}},
  };
  for (const auto& c : cases) {
    TGridRect block;
    CoreState.CalcErrorCode = 0;
    // A missing limit means the edge of the table, and limits outside are pulled in. "C2:C3 R7"
    // runs from row 7 to the last row, 10; "R12" becomes row 10 alone; "C-1:C9" becomes columns 1
    // to 4.
    ASSERT_TRUE(ParseCopyRange(c.Items, 10, 4, block)) << c.Items;
    EXPECT_EQ(block, c.Block) << c.Items;
  }
  TGridRect block;
  EXPECT_FALSE(ParseCopyRange("R2:RX", 10, 4, block));
  EXPECT_EQ(CoreState.CalcErrorCode, 100);
  // This test has no fixture to reset the global error code, so it clears the code itself.
  CoreState.CalcErrorCode = 0;
}

TEST(MacroEquationPosition, CharacterNumbersAndLinesWithColumns) {
  // The lines start at offsets 0, 6 and 12, and the text is 20 characters long. Items count from 1
  // and results from 0: L3C4 is 12 + 3 = 15. A line past the end gives 20, and item 0 gives the
  // start.
  const std::string text = "x = 1\ny = 2\nzeta = 3";
  const struct {
    const char* Item;
    int32_t Position;
  } cases[] = {{"1", 0}, {"7", 6}, {"L1", 0}, {"L2", 6}, {"L3C4", 15}, {"l3c1", 12}, {"L9", 20}, {"0", 0}};
  for (const auto& c : cases) {
    int32_t p = -1;
    ASSERT_TRUE(EquationPosition(text, c.Item, p)) << c.Item;
    EXPECT_EQ(p, c.Position) << c.Item;
  }
}

TEST_F(MacroPrintTest, CopyEquationRanges) {
  editor.SetText("x = 1\ny = 2\nzeta = 3");
  const struct {
    const char* Line;
    const char* Copied;
  } cases[] = {
      {"COPY EQUATION L2:L3C4", "y = 2\nzeta"},
      {"COPY EQUATION L2 : L3C4", "y = 2\nzeta"},
      {"COPY EQUATION", "x = 1\ny = 2\nzeta = 3"},
      {"COPY EQUATIONS 3:5", "= 1"},
      // No end, an end before the start, or past the end: to the end.
      {"COPY EQUATION L3C6", "= 3"},
      {"COPY EQUATION 5:3", "1\ny = 2\nzeta = 3"},
      {"COPY EQUATION L3:99", "zeta = 3"},
      {"COPY EQUATION L3:21", "zeta = 3"},
  };
  for (const auto& c : cases) {
    // Emptied first, so that text from the previous case cannot pass for the result of this one.
    platform.clipboard.clear();
    EXPECT_EQ(Line(c.Line), 0) << c.Line;
    // The end character is included: 3:5 copies offsets 2 to 4, "= 1", and L2:L3C4 copies offsets
    // 6 to 15, "y = 2" with its line break and "zeta".
    EXPECT_EQ(platform.clipboard, c.Copied) << c.Line;
  }
}

TEST_F(MacroPrintTest, CopyParametricRangeOfANamedTable) {
  Parametric(true);
  // The second table must be the one shown, or the copy from "Table 1" would not prove that the
  // name switches the tab.
  ASSERT_EQ(TablesState.TableForms[1]->TabIndex, 1);
  EXPECT_EQ(Line("COPY PARAMETRICTABLE 'Table 1' R2:R5 C1:C3"), 0);
  EXPECT_EQ(TablesState.TableForms[1]->TabIndex, 0);
  // Rows 2 to 5 of X, 2 X and X + 1.
  EXPECT_EQ(platform.clipboard, "2\t4\t3\r\n3\t6\t4\r\n4\t8\t5\r\n5\t10\t6");
  // An unknown name keeps the table shown; rows are limited to the table.
  EXPECT_EQ(Line("COPY PARAMETRICTABLE 'No Such' R5:R40 C3"), 0);
  // "Table 1" is still shown from the copy before. R5:R40 is cut to rows 5 and 6, whose X + 1 is 6
  // and 7. Rows are parted by a carriage return and line feed, with none after the last row.
  EXPECT_EQ(platform.clipboard, "6\r\n7");
  EXPECT_EQ(Line("COPY PARAMETRICTABLE 'table 2' R6 C1:C1"), 0);
  // The table name is found in spite of its small letter, and the tab moves to "Table 2", where X
  // in row 6 is 60.
  EXPECT_EQ(platform.clipboard, "60");
  // Without a window of the kind nothing happens.
  platform.clipboard = "before";
  EXPECT_EQ(Line("COPY LOOKUPTABLE 'Table 1'"), 0);
  EXPECT_EQ(Line("COPY ARRAYSTABLE"), 0);
  EXPECT_EQ(platform.clipboard, "before");
}

TEST_F(MacroPrintTest, CopyArraysTableCopiesTheWholeTable) {
  const uint8_t saved = ModelState.Preferences.UseArraysWindow;
  ModelState.Preferences.UseArraysWindow = 1;
  editor.SetText("X[1] = 11\r\nX[2] = 12\r\nX[3] = 13\r\nY[1] = 21\r\nY[2] = 22\r\nY[3] = 23");
  // The new text has to be compiled before the arrays table can be built from its variables, and
  // clearing the flag marks the earlier compile as out of date.
  ModelState.EquationsCompiled = false;
  CompileEquations(false, true);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  ArraysTableWindow none;
  ShowArraysTable(false, none);
  ASSERT_NE(TablesState.TableForms[kArraysTableKind], nullptr);
  // Rows are the first indices 1..3, columns X[i] and Y[i].
  EXPECT_EQ(Line("COPY ARRAYSTABLE"), 0);
  EXPECT_EQ(platform.clipboard, "11\t21\r\n12\t22\r\n13\t23");
  // A single row and column start the block there and run to the table's edge. Row 3 and column 2
  // are the last ones, so one cell is left: Y[3] = 23.
  EXPECT_EQ(Line("COPY ARRAYSTABLE R3 C2"), 0);
  EXPECT_EQ(platform.clipboard, "23");
  FreeArraysTable(none);
  ModelState.Preferences.UseArraysWindow = saved;
}

TEST_F(MacroPrintTest, RecordedCopyLinesOfTheSolutionAndPlotWindowsReplay) {
  const struct {
    const char* Line;
    std::vector<std::string> Calls;
  } cases[] = {
      {"COPY SolutionWindow", {"copy solution"}},
      {"Copy PlotWindow 2", {"copy plot2"}},
      {"COPY PLOT 3", {}},
      {"COPY PLOT 0", {}},
      {"COPY NOTHING 2", {}},
  };
  for (const auto& c : cases) {
    windows.calls.clear();
    EXPECT_EQ(Line(c.Line), 0) << c.Line;
    // The host reports two plots, so 3 and 0 copy nothing, and an unknown window name is passed
    // over. In these cases no error is raised either.
    EXPECT_EQ(windows.calls, c.Calls) << c.Line;
  }
  EXPECT_EQ(Line("COPY PLOT two"), 100);
}

// --- PASTE ------------------------------------------------------------------------------

TEST_F(MacroPrintTest, PasteFillsTheTableFromTheCellGiven) {
  TTableForm* form = Parametric(true);
  platform.clipboard = "7\t8\r\n9\t10";
  platform.hasClipboardText = true;
  // The given cell is the upper left corner. Tabs move to the right and line ends move down, so 7
  // and 8 go to row 2 and 9 and 10 to row 3, in columns 2 and 3. The name also switches the form
  // back from the second table.
  EXPECT_EQ(Line("PASTE PARAMETRIC 'Table 1' R2 C2"), 0);
  EXPECT_EQ(form->TabIndex, 0);
  EXPECT_EQ(Cell(*form, 2, 2), 7);
  EXPECT_EQ(Cell(*form, 2, 3), 8);
  EXPECT_EQ(Cell(*form, 3, 2), 9);
  EXPECT_EQ(Cell(*form, 3, 3), 10);
  EXPECT_EQ(Cell(*form, 2, 1), 2);  // untouched
  // Without the window, or without PARAMETRIC/LOOKUP, nothing is pasted.
  platform.clipboard = "99";
  EXPECT_EQ(Line("PASTE LOOKUP R1 C1"), 0);
  EXPECT_EQ(Line("PASTE R1 C1"), 0);
  EXPECT_EQ(Cell(*form, 1, 1), 1);
}

TEST_F(MacroPrintTest, PasteWithAnOddNumberOfQuotesPastesThenStopsTheRunWith343) {
  TTableForm* form = Parametric();
  platform.clipboard = "42";
  platform.hasClipboardText = true;
  const std::string macro = Write("paste.vmf", "PASTE PARAMETRIC 'Table 1 R4 C1\nPRINT EQU\n");
  RunMacro(macro, false);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnmatchedQuotes);
  // The paste is done before the quotes are reported, so the cell is filled although the line ends
  // in an error. PRINT EQU on the next line is then not reached.
  EXPECT_EQ(Cell(*form, 4, 1), 42);
  EXPECT_TRUE(windows.drawn.empty());
}

// --- SHOW -------------------------------------------------------------------------------

TEST_F(MacroPrintTest, ShowBringsOneWindowOfEachChainAndLogsTheLine) {
  Parametric();
  const struct {
    const char* Line;
    bool ResidualsEnabled;
    std::vector<std::string> Calls;
  } cases[] = {
      {"SHOW EquationWindow", true, {"show0"}},
      {"SHOW FORMATTED", true, {"show window 5"}},
      {"SHOW Solution", true, {"show1"}},
      {"SHOW RESIDUALS", true, {"show2"}},
      {"SHOW RESIDUALS", false, {}},
      {"SHOW Parametric", true, {"show3"}},
      {"SHOW LookupTable", true, {}},
      {"SHOW Diagram", true, {"show window 7"}},
      {"SHOW PLOT 0", true, {"show plot2"}},
      {"SHOW PLOT 1", true, {"show plot1"}},
      {"SHOW PLOT 3", true, {}},
      {"SHOW NOTHING", true, {}},
  };
  // Set after the compile made by Parametric, as in the print tests, so that the compile cannot
  // clear it.
  ModelState.SolutionAvailable = true;
  const std::string macro = Write("show.vmf", "SHOW RESIDUALS\n");
  for (const auto& c : cases) {
    windows.calls.clear();
    windows.residualsEnabled = c.ResidualsEnabled;
    EXPECT_EQ(Line(c.Line), 0) << c.Line;
    // PLOT 0 shows the current plot, 2, and PLOT 3 is past the end. LookupTable calls nothing
    // because no such form was made, and Residuals calls nothing while its item is disabled.
    EXPECT_EQ(windows.calls, c.Calls) << c.Line;
  }
  // The cases above run as single lines. The log is checked with a macro file, and the last case
  // has left the residuals window enabled for it.
  RunMacro(macro, false);
  const auto log = LogLines();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1], "SHOW RESIDUALS");
  EXPECT_EQ(Line("SHOW PLOT X"), 100);
}

}  // namespace
}  // namespace voq
