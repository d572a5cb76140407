// A print run over several windows as one job, on recording surfaces: page
// breaks between windows, the lines a table never starts in, the abort
// between windows, the macro line, a throwing printer and the preview's
// Back restarting the job.
#include "output/print_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/output_state.h"
#include "output/print_test_support.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "output/print_engine.h"

namespace voq {
namespace {

// Where each window began: its sheet (printer) and the line it started on.
struct Start {
  std::string What;
  int32_t Sheet;
  int32_t Line;
  int32_t Page;
};

class FakeRunWindows : public PrintRunWindows {
 public:
  explicit FakeRunWindows(RecordingPrintSurface& surface) : surface_(surface) {}
  // Lines each window prints (counted one at a time, as the windows do).
  std::map<std::string, int32_t> lines;
  std::vector<Start> starts;
  int32_t abortBefore = -1;  // the poll that answers true (0-based)
  int32_t polls = 0;

  void PrintEquations() override { Draw("Equ"); }
  void PrintSolutionTab(int32_t tab) override { Draw("Sol" + std::to_string(tab)); }
  void PrintResiduals() override { Draw("Res"); }
  void PrintTable(int32_t window, int32_t table) override {
    Draw((window == kPrintParametric ? "PAR"
          : window == kPrintLookup   ? "LOOK"
          : window == kPrintArrays   ? "Arr"
                                     : "Int") +
         std::to_string(table));
  }
  void PrintPlot(int32_t plot) override { Draw("PLOT" + std::to_string(plot)); }
  // The registered families' boxes, the Diagram and Formatted Equations
  // windows' among them.
  void PrintRegistered(int32_t window, int32_t item) override {
    if (window == kPrintFormatted) return Draw("For");
    Draw((window == kPrintDiagram ? "Diag" : "Reg" + std::to_string(window) + ":") + std::to_string(item));
  }
  bool Aborted() override { return polls++ == abortBefore; }

 private:
  void Draw(const std::string& what) {
    starts.push_back({what, surface_.Sheet, OutputState.PrintState.CurrentLine, OutputState.PrintState.PageNumber});
    const auto it = lines.find(what);
    const int32_t n = it == lines.end() ? 1 : it->second;
    for (int32_t i = 0; i < n && OutputState.PrintPageState < kPageStateCancel; ++i) {
      PrintAdvanceLines(1);
      OutputState.PrintState.Canvas->DrawText(0, OutputState.PrintLineHeight * OutputState.PrintState.CurrentLine,
                                              what);
    }
  }
  RecordingPrintSurface& surface_;
};

// The plan of boxes chosen by window number, as the dialog makes it.
std::vector<TPrintPlanBox> Plan(const std::vector<int32_t>& chosen, const TPrintFlags& flags, bool pageBreaks) {
  std::array<TPrintBoxSetup, 10> boxes;
  for (size_t i = 0; i < boxes.size(); ++i) {
    boxes[i].Window = PrintBoxes()[i].Window;
    boxes[i].Enabled = true;
    const bool on = std::find(chosen.begin(), chosen.end(), boxes[i].Window) != chosen.end();
    boxes[i].State = on ? TPrintBoxState::Checked : TPrintBoxState::Unchecked;
  }
  return PlanPrintRun(boxes, flags, pageBreaks);
}

class PrintRunTest : public ::testing::Test {
 protected:
  test::ScopedPrintJobEnvironment env;
  FakeRunWindows windows{env.devices.printer};
  TPrintRunRequest request{"PUMP.VOQ", 1, false};
};

TEST_F(PrintRunTest, PageBreaksStartEachChosenWindowAfterTheFirstOnANewSheet) {
  TPrintFlags flags;
  flags.SolutionTabs = {true, false, true};
  for (bool breaks : {true, false}) {
    env.devices.printer = RecordingPrintSurface{};
    windows.starts.clear();
    const TPrintRunResult result =
        RunPrintPlan(Plan({kPrintEquations, kPrintSolution, kPrintResiduals}, flags, breaks), request, windows);
    ASSERT_TRUE(result.Begun);
    std::vector<std::string> order;
    std::vector<int32_t> sheets;
    for (const Start& s : windows.starts) {
      order.push_back(s.What);
      sheets.push_back(s.Sheet);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Equ", "Sol0", "Sol2", "Res"}));
    // The Solution window's tabs follow each other on one page.
    EXPECT_EQ(sheets, breaks ? (std::vector<int32_t>{0, 1, 1, 2}) : (std::vector<int32_t>{0, 0, 0, 0})) << breaks;
    EXPECT_FALSE(OutputState.Printing);
    EXPECT_FALSE(OutputState.PrintState.JobRunning);
  }
}

TEST_F(PrintRunTest, TablesNeverStartInTheirReservedLastLines) {
  // Equations fill the page up to a line; the table then starts there or on
  // the next page. Parametric and lookup tables keep 7 lines free, arrays
  // and integral tables 6.
  struct Case {
    int32_t window;
    int32_t freeLines;  // lines left on the page after the Equations
    bool nextPage;
  } cases[] = {
      {kPrintParametric, 9, false}, {kPrintParametric, 8, true},  {kPrintParametric, 7, true},
      {kPrintLookup, 8, true},      {kPrintArrays, 8, false},      {kPrintArrays, 7, true},
      {kPrintIntegral, 7, true},    {kPrintIntegral, 8, false},
  };
  TPrintFlags flags;
  flags.ParametricTables = {true};
  flags.LookupTables = {true};
  for (const Case& c : cases) {
    env.devices.printer = RecordingPrintSurface{};
    windows.starts.clear();
    // A job of the test surface's geometry tells the page's length.
    ASSERT_TRUE(env.BeginPrinterJob());
    const int32_t perPage = OutputState.PrintState.LinesPerPage;
    const int32_t first = OutputState.PrintState.CurrentLine;
    EndPrintJob();
    env.devices.printer = RecordingPrintSurface{};
    // Equations end on line perPage - freeLines (their own count adds one).
    windows.lines["Equ"] = perPage - c.freeLines - first - 1;
    const TPrintRunResult result = RunPrintPlan(Plan({kPrintEquations, c.window}, flags, false), request, windows);
    ASSERT_TRUE(result.Begun);
    ASSERT_EQ(windows.starts.size(), 2u);
    EXPECT_EQ(windows.starts[0].Sheet, 0);
    EXPECT_EQ(windows.starts[1].Sheet, c.nextPage ? 1 : 0) << c.window << " free " << c.freeLines;
    EXPECT_LT(windows.starts[1].Line, perPage - (c.window == kPrintParametric || c.window == kPrintLookup ? 7 : 6));
  }
}

TEST_F(PrintRunTest, MacroLineChoicesAndTheAbortBetweenWindows) {
  TPrintFlags flags;
  flags.ParametricTables = {true, true, false};
  OutputState.PrintChoices = FreshPrintChoices();
  TPrintRunResult result = RunPrintPlan(Plan({kPrintEquations, kPrintParametric}, flags, false), request, windows);
  EXPECT_EQ(result.MacroLine, "PRINT  Equ PAR1 PAR2");
  EXPECT_EQ(OutputState.PrintChoices[kPrintEquations], 1);
  EXPECT_EQ(OutputState.PrintChoices[kPrintParametric], 1);
  EXPECT_EQ(OutputState.PrintChoices[kPrintResiduals], 0);
  EXPECT_EQ(OutputState.PrintChoices[kPrintPlots], 0);

  // The abort answers at the third window's poll (Diagram, Equations,
  // Formatted): nothing after the Equations prints and the job still ends.
  windows.starts.clear();
  windows.abortBefore = 2;
  windows.polls = 0;
  env.devices.printer = RecordingPrintSurface{};
  result = RunPrintPlan(Plan({kPrintEquations, kPrintFormatted, kPrintResiduals}, flags, true), request, windows);
  EXPECT_TRUE(result.Cancelled);
  ASSERT_EQ(windows.starts.size(), 1u);
  EXPECT_EQ(windows.starts[0].What, "Equ");
  EXPECT_EQ(env.devices.printer.Ended, 1);
  EXPECT_EQ(result.MacroLine, "PRINT  Equ");
}

// A box the plan holds for a family of the test's own reaches the windows by
// its number, each item on its own, and takes its page break; a box past
// the choices a document keeps prints without one.
TEST_F(PrintRunTest, ARegisteredFamilysBoxPrintsThroughItsNumber) {
  OutputState.PrintChoices = FreshPrintChoices();
  std::vector<TPrintPlanBox> plan(2);
  plan[0] = {.Window = kPrintEquations, .Selected = true, .NewPageBefore = false, .ReservedLines = 0,
             .Items = {{0, false, " Equ"}}};
  plan[1] = {.Window = 12, .Selected = true, .NewPageBefore = true, .ReservedLines = 0,
             .Items = {{0, false, " Sk"}, {3, false, " Sk3"}}};
  TPrintRunResult result = RunPrintPlan(plan, request, windows);
  ASSERT_TRUE(result.Begun);
  std::vector<std::string> order;
  std::vector<int32_t> sheets;
  for (const Start& s : windows.starts) {
    order.push_back(s.What);
    sheets.push_back(s.Sheet);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Equ", "Reg12:0", "Reg12:3"}));
  EXPECT_EQ(sheets, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(result.MacroLine, "PRINT  Equ Sk Sk3");
  EXPECT_EQ(OutputState.PrintChoices[12], 1);

  windows.starts.clear();
  env.devices.printer = RecordingPrintSurface{};
  plan[1].Window = 40;
  result = RunPrintPlan(plan, request, windows);
  ASSERT_EQ(windows.starts.size(), 3u);
  EXPECT_EQ(windows.starts[1].What, "Reg40:0");
}

// A printer whose job start throws, as a driver can.
class ThrowingPrinter : public RecordingPrintSurface {
 public:
  bool StartDocument(const std::string&, int32_t) override { throw std::runtime_error("spooler"); }
};

TEST_F(PrintRunTest, APrinterThatThrowsGivesMessage412AndNoRun) {
  ThrowingPrinter printer;
  struct Devices : PrintDevices {
    PrintSurface* surface;
    PrintSurface* Printer() override { return surface; }
    PrintSurface* Preview() override { return nullptr; }
  } devices;
  devices.surface = &printer;
  SetPrintDevices(&devices);
  const TPrintRunResult result = RunPrintPlan(Plan({kPrintEquations}, {}, false), request, windows);
  EXPECT_FALSE(result.Begun);
  EXPECT_TRUE(windows.starts.empty());
  ASSERT_EQ(env.platform.alerts.size(), 1u);
  EXPECT_EQ(env.platform.alerts[0].text, "Printer exception encountered.  Please check the printer and try again.");
  EXPECT_FALSE(OutputState.Printing);
  EXPECT_FALSE(OutputState.PrintState.JobRunning);
  SetPrintDevices(&env.devices);
}

// The preview: each shown page is recorded and the user's answers are
// scripted in the order the pages come (Next once they run out).
class ScriptedPreview : public RecordingPrintSurface {
 public:
  std::vector<int32_t> shown;
  std::vector<int32_t> answers;  // PrintPageState per shown page
  void ShowPage() override {
    RecordingPrintSurface::ShowPage();
    shown.push_back(OutputState.PrintState.PageNumber);
  }
  void WaitEvent() override {
    const size_t i = shown.size() - 1;
    OutputState.PrintPageState = i < answers.size() ? answers[i] : kPageStateNext;
  }
};

TEST_F(PrintRunTest, BackRunsTheJobAgainAndShowsThePageBefore) {
  // Back on page 2 shows page 1 again, on page 3 page 2 (page 1 drawn and
  // discarded), on page 4 page 3.
  for (int32_t backOn : {2, 3, 4}) {
    ScriptedPreview preview;
    struct Devices : PrintDevices {
      PrintSurface* surface;
      PrintSurface* Printer() override { return nullptr; }
      PrintSurface* Preview() override { return surface; }
    } devices;
    devices.surface = &preview;
    SetPrintDevices(&devices);
    windows.lines["Equ"] = 50 * 6;  // more than five pages
    preview.answers.assign(size_t(backOn - 1), kPageStateNext);
    preview.answers.push_back(kPageStateBack);
    preview.answers.push_back(kPageStateCancel);  // on the page shown after the restart
    request.Preview = true;
    const TPrintRunResult result = RunPrintPlan(Plan({kPrintEquations}, {}, false), request, windows);
    EXPECT_EQ(result.Restarts, 1);
    EXPECT_TRUE(result.Cancelled);
    std::vector<int32_t> expected;
    for (int32_t page = 1; page <= backOn; ++page) expected.push_back(page);
    expected.push_back(backOn - 1);
    EXPECT_EQ(preview.shown, expected) << "Back on " << backOn;
    EXPECT_EQ(OutputState.PrintState.PreviewTargetPage, 0);
    EXPECT_FALSE(OutputState.PrintState.PreviewMode);
    EXPECT_FALSE(OutputState.Printing);
    SetPrintDevices(&env.devices);
  }
}

}  // namespace
}  // namespace voq
