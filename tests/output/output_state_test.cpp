#include "output/output_state.h"

#include <gtest/gtest.h>

#include "model/display_fonts.h"
#include "output/debug_listing.h"
#include "output/equation_typesetter.h"
#include "output/format_box.h"
#include "output/formatted_offsets.h"
#include "output/palette.h"
#include "output/print_engine.h"
#include "output/print_run.h"
#include "output/residual_listing.h"
#include "output/solution_format.h"
#include "output/solution_listing.h"
#include "output/var_info.h"
#include "session/engine.h"

namespace voq {
namespace {

// The engine reset puts every output global back, the windows' own state
// and the ones no reset used to name (the Variable Information dialog's
// opening mode) included; the whole-record comparison then covers a member
// added later without another line here.
TEST(OutputStateTest, EngineResetPutsTheWholeRecordBack) {
  PrinterDpi = 600;
  PixelScaleX = 4;
  PixelScaleY = 4;
  LineStep = 40;
  PrintState.CurrentLine = 12;
  PrintState.JobTitle = "PUMP";
  PrintPageState = kPageStateCancel;
  Printing = true;
  PrinterDpiCopy = 600;
  PrintLineHeight = 50;
  PrintPageRange = "2-3";
  PrintAllPages = false;
  PrintChoices[kPrintEquations] = 1;
  VarInfoRestricted = true;
  VarInfoFromEquations = true;
  IfDepth = 2;
  PendingElseLabel = 30001;
  FormattedOffsets[12] = {3, 4};
  FormattedHeaderOffsets[{kRoutineHeaderLine, "F"}] = {60, 90};
  SolutionState().SelectedTab = 1;
  SolutionState().Tabs.push_back({"Main", 0});
  FormatUndoList().push_back(UndoFormatRecord{});
  ResidualState().FoundLine = 7;
  DebugState().Mode = 1;
  DisplayFonts[1].Printer = 5;
  ASSERT_FALSE(OutputState == TOutputState{});

  ResetEngineState();

  EXPECT_TRUE(OutputState == TOutputState{});
  // The names the program uses still read the record.
  EXPECT_EQ(PrinterDpi, 300);
  EXPECT_EQ(LineStep, 13);
  EXPECT_TRUE(PrintAllPages);
  EXPECT_EQ(PrintChoices, FreshPrintChoices());
  EXPECT_FALSE(VarInfoRestricted);
  EXPECT_TRUE(FormattedOffsets.empty());
  EXPECT_EQ(SolutionState().SelectedTab, -1);
  EXPECT_TRUE(FormatUndoList().empty());
  EXPECT_EQ(ResidualState().FoundLine, 0);
  EXPECT_EQ(DebugState().Mode, 0);
  // The printer fonts live outside the record and are released too.
  EXPECT_EQ(DisplayFonts[1].Printer, 0);
  PrinterDpi = 150;
  EXPECT_EQ(OutputState.PrinterDpi, 150);
}

// A new document forgets the moved statements and nothing else of the
// output state.
TEST(OutputStateTest, FormattedOffsetsResetKeepsTheRestOfTheRecord) {
  FormattedOffsets[12] = {3, 4};
  FormattedHeaderOffsets[{kUnitEndLine, "M"}] = {1, 1};
  PrintPageRange = "4";
  ResetFormattedOffsets();
  EXPECT_TRUE(FormattedOffsets.empty());
  EXPECT_TRUE(FormattedHeaderOffsets.empty());
  EXPECT_EQ(PrintPageRange, "4");
}

// A new document forgets its print choices and page selection (the Print
// dialog's document disposal) and nothing else of the output state.
TEST(OutputStateTest, PrintChoicesResetKeepsTheRestOfTheRecord) {
  PrintChoices[kPrintEquations] = 1;
  PrintChoices[kPrintPlots] = 0;
  PrintPageRange = "2-3";
  PrintAllPages = false;
  PrintPageSelected = false;
  PrinterDpi = 600;
  ResetPrintChoices();
  TOutputState expected;
  expected.PrinterDpi = 600;
  EXPECT_TRUE(OutputState == expected);
}

}  // namespace
}  // namespace voq
