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
  // The seams hold what the installs put there, which no reset of a
  // document touches.
  expected.Seams = OutputState.Seams;
  EXPECT_TRUE(OutputState == expected);
}

}  // namespace
}  // namespace voq
