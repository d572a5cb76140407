// A print button's job on a recording printer.
#include "diagram/print_from_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/print_test_support.h"

namespace voq {
namespace {

TEST(PrintFromButton, JobTitleLineAndWindow) {
  struct Case {
    const char* document;
    const char* title;
  };
  // An empty document name, as for a model not yet saved, is printed under "(Untitled)"; any other
  // is used unchanged, path included.
  for (const Case& c : {Case{"/work/PUMP.VOQ", "/work/PUMP.VOQ"}, Case{"", "(Untitled)"}}) {
    test::ScopedPrintJobEnvironment env;
    std::vector<int32_t> printed;
    int32_t lineWhenPrinted = -1;
    bool printingWhenPrinted = false;
    // The state is sampled inside the callback, since Printing and JobRunning are reset by the
    // time PrintFromButton returns.
    SetDiagramWindowPrinter([&](int32_t w) {
      printed.push_back(w);
      lineWhenPrinted = OutputState.PrintState.CurrentLine;
      printingWhenPrinted = OutputState.Printing;
    });
    OutputState.PrintState.PreviewMode = true;  // a button prints straight to the printer
    PrintFromButton(2, c.document);
    // The callback holds references to this pass's locals and must be removed before they go out
    // of scope.
    SetDiagramWindowPrinter(nullptr);
    EXPECT_EQ(printed, std::vector<int32_t>{2});
    EXPECT_TRUE(printingWhenPrinted);
    EXPECT_FALSE(OutputState.Printing);
    EXPECT_FALSE(OutputState.PrintState.JobRunning);
    // The current line has moved past 0, so the title line was out before the window was printed.
    EXPECT_GT(lineWhenPrinted, 0);
    EXPECT_EQ(env.devices.printer.Title, c.title);
    EXPECT_EQ(env.devices.printer.Ended, 1);
  }
}

TEST(PrintFromButton, NoPrinterPrintsNothingAndClearsPrinting) {
  test::ScopedPrintJobEnvironment env;
  env.devices.havePrinter = false;
  int calls = 0;
  SetDiagramWindowPrinter([&](int32_t) { ++calls; });
  PrintFromButton(0, "A.VOQ");
  SetDiagramWindowPrinter(nullptr);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(OutputState.Printing);
  // The user is told once that the job could not start, and the window printer is never called.
  EXPECT_EQ(env.platform.alerts.size(), 1u);
}

}  // namespace
}  // namespace voq
