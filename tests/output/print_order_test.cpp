// The Print dialog's choice of what prints: the boxes' order and starting
// states from the windows and print flags, the click rule of the grayable
// boxes, and the run's plan with its page breaks and PRINT macro line.
#include "output/print_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voq {
namespace {

using S = TPrintBoxState;

// By value: callers pass the temporary that SetUpPrintBoxes returns.
TPrintBoxSetup Box(std::span<const TPrintBoxSetup> boxes, int32_t window) {
  for (const TPrintBoxSetup& b : boxes)
    if (b.Window == window) return b;
  // ADD_FAILURE marks the test as failed but does not leave the function, so some box must still
  // be returned.
  ADD_FAILURE() << "no box for window " << window;
  return boxes[0];
}

TEST(PrintOrder, TenBoxesInPrintOrderAndFiveGrayable) {
  const std::vector<std::string> captions = {"Diagram",   "Equations",         "Formatted Equations",
                                             "Solution",  "Arrays",            "Residuals",
                                             "Parametric Tables", "Lookup Tables", "Integral Tables",
                                             "Plots"};
  const std::vector<int32_t> windows = {7, 1, 5, 2, 8, 3, 4, 6, 10, 9};
  const std::vector<bool> grayable = {true, false, false, true, false, false, true, true, false, true};
  ASSERT_EQ(PrintBoxes().size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(PrintBoxes()[i].Caption, captions[i]);
    EXPECT_EQ(PrintBoxes()[i].Window, windows[i]);
    EXPECT_EQ(PrintBoxes()[i].Grayable, grayable[i]);
    // The selection mode of a grayable box is its own window number; the other boxes give 0, which
    // is no window's number.
    EXPECT_EQ(PrintSelectionMode(windows[i]), grayable[i] ? windows[i] : 0);
  }
}

// Some flags but not all make a box grayed. An empty list counts as nothing selected, so it is
// unchecked even though no flag in it is off.
TEST(PrintOrder, BoxStateCountsFlags) {
  struct Case {
    std::vector<bool> flags;
    S state;
  } cases[] = {
      {{}, S::Unchecked},
      {{false, false}, S::Unchecked},
      {{false, true, false}, S::Grayed},
      {{true, true}, S::Checked},
      {{true}, S::Checked},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintBoxStateOf(c.flags), c.state) << c.flags.size();
}

TEST(PrintOrder, NeverPrintedDocumentFlagsOnlyTheShownTable) {
  // Three parametric tables, the second on the shown window's tab.
  TPrintSetupInput in;
  // The last value is a tab index from 0, so 1 means the second of the three tables.
  in.Windows[kPrintParametric] = {true, true, 1};
  TPrintFlags flags;
  flags.ParametricTables = {false, false, false};
  // SetUpPrintBoxes also writes to the flags it is given: on a first print it sets the flag of the
  // shown table, then derives the box state from the result. One flag of three gives grayed.
  const auto boxes = SetUpPrintBoxes(in, FreshPrintChoices(), flags);
  EXPECT_TRUE(Box(boxes, kPrintParametric).Enabled);
  EXPECT_EQ(Box(boxes, kPrintParametric).State, S::Grayed);
  EXPECT_EQ(flags.ParametricTables, (std::vector<bool>{false, true, false}));

  // Once printed in this document, the shown table is no longer flagged.
  TPrintFlags later;
  later.ParametricTables = {false, false, false};
  TPrintChoices choices = FreshPrintChoices();
  // Any recorded choice, even 0, ends the first-print rule. The flags then stay as they were, and
  // three that are off leave the box unchecked.
  choices[kPrintParametric] = 0;
  EXPECT_EQ(Box(SetUpPrintBoxes(in, choices, later), kPrintParametric).State, S::Unchecked);
  EXPECT_EQ(later.ParametricTables, (std::vector<bool>{false, false, false}));
}

TEST(PrintOrder, NeverPrintedPlotsFlagOnlyTheShownPlotEvenWhenHidden) {
  TPrintSetupInput in;
  // The window is hidden, yet plot index 2 is flagged. The main diagram differs: it is flagged on
  // a first print only when shown.
  in.Windows[kPrintPlots] = {true, false, 2};
  TPrintFlags flags;
  flags.Plots = {false, false, false};
  const auto boxes = SetUpPrintBoxes(in, FreshPrintChoices(), flags);
  EXPECT_EQ(Box(boxes, kPrintPlots).State, S::Grayed);
  EXPECT_EQ(flags.Plots, (std::vector<bool>{false, false, true}));

  TPrintFlags none;
  // With no plot flags there is no plot to print, so the box is disabled although the window entry
  // is the same.
  EXPECT_FALSE(Box(SetUpPrintBoxes(in, FreshPrintChoices(), none), kPrintPlots).Enabled);
}

// A choice of -1 means no earlier run, so visibility decides; 0 and 1 override it both ways. The
// integral table is the exception: without an earlier choice it is checked even when hidden.
TEST(PrintOrder, LastRunChoiceOverridesAShownWindow) {
  // Equations, Formatted Equations, Arrays and Residuals: checked when
  // shown, then the last run's choice decides.
  struct Case {
    int32_t window;
    bool shown;
    int16_t choice;
    S state;
  } cases[] = {
      {kPrintEquations, true, -1, S::Checked},   {kPrintEquations, true, 0, S::Unchecked},
      {kPrintEquations, false, 1, S::Checked},   {kPrintEquations, false, -1, S::Unchecked},
      {kPrintFormatted, true, 0, S::Unchecked},  {kPrintArrays, false, 1, S::Checked},
      {kPrintResiduals, true, -1, S::Checked},   {kPrintResiduals, true, 0, S::Unchecked},
      {kPrintIntegral, false, -1, S::Checked},   {kPrintIntegral, true, 0, S::Unchecked},
  };
  for (const Case& c : cases) {
    TPrintSetupInput in;
    in.SolutionAvailable = true;
    in.Windows[static_cast<size_t>(c.window)] = {true, c.shown, 0};
    TPrintChoices choices = FreshPrintChoices();
    choices[static_cast<size_t>(c.window)] = c.choice;
    TPrintFlags flags;
    // Box returns a copy, and binding it to a const reference keeps that copy alive to the end of
    // the loop body. A reference into the array from SetUpPrintBoxes would dangle after this
    // statement.
    const TPrintBoxSetup& b = Box(SetUpPrintBoxes(in, choices, flags), c.window);
    EXPECT_TRUE(b.Enabled) << c.window;
    EXPECT_EQ(b.State, c.state) << c.window << " shown " << c.shown << " choice " << c.choice;
  }
}

TEST(PrintOrder, MissingWindowsAreDisabledAndUnchecked) {
  // The default input describes no windows and no solution, so it stands for a program with
  // nothing to print.
  TPrintSetupInput in;
  TPrintFlags flags;
  for (const TPrintBoxSetup& b : SetUpPrintBoxes(in, FreshPrintChoices(), flags)) {
    EXPECT_FALSE(b.Enabled) << b.Caption;
    EXPECT_EQ(b.State, S::Unchecked) << b.Caption;
  }
}

// Either condition is enough: a shown window enables the box without a solution, and a solution
// enables it while the window is hidden.
TEST(PrintOrder, SolutionAndResidualsNeedASolutionOrAShownWindow) {
  struct Case {
    bool available;
    bool shown;
    bool enabled;
  } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
  for (const Case& c : cases) {
    TPrintSetupInput in;
    in.SolutionAvailable = c.available;
    in.Windows[kPrintSolution] = {true, c.shown, 0};
    in.Windows[kPrintResiduals] = {true, c.shown, 0};
    TPrintFlags flags;
    flags.SolutionTabs = {true};
    const auto boxes = SetUpPrintBoxes(in, FreshPrintChoices(), flags);
    EXPECT_EQ(Box(boxes, kPrintSolution).Enabled, c.enabled);
    EXPECT_EQ(Box(boxes, kPrintResiduals).Enabled, c.enabled);
  }
}

TEST(PrintOrder, SolutionTabsCountWhenTheTabRowIsVisibleElseOnlyTheFirst) {
  TPrintSetupInput in;
  in.SolutionAvailable = true;
  in.Windows[kPrintSolution] = {true, true, 0};
  in.SolutionTabsVisible = true;
  TPrintFlags flags;
  flags.SolutionTabs = {true, false, true};
  // All three tabs count while the tab row is visible, and two flags of three give grayed.
  EXPECT_EQ(Box(SetUpPrintBoxes(in, FreshPrintChoices(), flags), kPrintSolution).State, S::Grayed);

  // The same flags are used again on purpose. With the row hidden only the first tab counts, so
  // the third flag is cleared in the caller's list, and the one that remains makes the box
  // checked.
  in.SolutionTabsVisible = false;
  EXPECT_EQ(Box(SetUpPrintBoxes(in, FreshPrintChoices(), flags), kPrintSolution).State, S::Checked);
  EXPECT_EQ(flags.SolutionTabs, (std::vector<bool>{true, false, false}));

  // A window without tab flags yet has its first tab's flag, off.
  TPrintFlags bare;
  EXPECT_EQ(Box(SetUpPrintBoxes(in, FreshPrintChoices(), bare), kPrintSolution).State, S::Unchecked);
  // The empty list is grown to one entry, so later code can rely on a first tab flag being there.
  EXPECT_EQ(bare.SolutionTabs.size(), 1u);
}

// The box needs items and no pending redraw. The main flag then leads: when it is off the box is
// unchecked even if both children are on, when it is on with all children the box is checked, and
// one child off makes it grayed.
TEST(PrintOrder, DiagramFromMainAndChildFlags) {
  struct Case {
    bool hasItems;
    bool redrawPending;
    bool shown;
    int16_t choice;
    bool mainFlag;
    std::vector<bool> children;
    bool enabled;
    S state;
    bool mainAfter;
  } cases[] = {
      {false, false, true, -1, false, {}, false, S::Unchecked, false},
      {true, true, true, -1, false, {}, false, S::Unchecked, false},
      {true, false, true, -1, false, {}, true, S::Checked, true},       // first print: shown main flagged
      {true, false, true, 0, false, {}, true, S::Unchecked, false},     // not after a run
      {true, false, false, -1, false, {}, true, S::Unchecked, false},   // hidden: not flagged
      {true, false, false, 1, true, {true, true}, true, S::Checked, true},
      {true, false, false, 1, true, {false, true}, true, S::Grayed, true},
      {true, false, false, 1, false, {true, true}, true, S::Unchecked, false},
  };
  for (const Case& c : cases) {
    TPrintSetupInput in;
    in.DiagramHasItems = c.hasItems;
    in.DiagramRedrawPending = c.redrawPending;
    in.Windows[kPrintDiagram] = {true, c.shown, 0};
    TPrintChoices choices = FreshPrintChoices();
    choices[kPrintDiagram] = c.choice;
    TPrintFlags flags;
    flags.MainDiagram = c.mainFlag;
    flags.DiagramChildren = c.children;
    const TPrintBoxSetup& b = Box(SetUpPrintBoxes(in, choices, flags), kPrintDiagram);
    // The pointer difference is the row's index, which tells in a failure message which case
    // broke.
    EXPECT_EQ(b.Enabled, c.enabled) << &c - cases;
    EXPECT_EQ(b.State, c.state) << &c - cases;
    EXPECT_EQ(flags.MainDiagram, c.mainAfter) << &c - cases;
  }
}

TEST(PrintOrder, IntegralCaptionNamesTheRun) {
  TPrintSetupInput in;
  in.Windows[kPrintIntegral] = {true, true, 0};
  TPrintFlags flags;
  EXPECT_EQ(Box(SetUpPrintBoxes(in, FreshPrintChoices(), flags), kPrintIntegral).Caption, "Integral Table");
  // Without a run number the caption is the bare name; a run adds it in brackets.
  in.IntegralRun = 4;
  EXPECT_EQ(Box(SetUpPrintBoxes(in, FreshPrintChoices(), flags), kPrintIntegral).Caption,
            "Integral Table (Run 4)");
}

TEST(PrintOrder, DistributableProgramMayHideTheEquations) {
  TPrintSetupInput in;
  in.Windows[kPrintEquations] = {true, true, 0};
  in.Windows[kPrintFormatted] = {true, true, 0};
  // In a distributable program a shown equations window is not enough to offer its box. The
  // formatted equations stay available here because their own switch is on.
  in.Distributable = true;
  in.DistributableShowsFormatted = true;
  TPrintFlags flags;
  const auto boxes = SetUpPrintBoxes(in, FreshPrintChoices(), flags);
  EXPECT_FALSE(Box(boxes, kPrintEquations).Enabled);
  EXPECT_EQ(Box(boxes, kPrintEquations).State, S::Unchecked);
  EXPECT_TRUE(Box(boxes, kPrintFormatted).Enabled);
  EXPECT_EQ(Box(boxes, kPrintFormatted).State, S::Checked);
}

// The limit differs by box: the diagram accepts a click from 100 ms on, the other grayable boxes
// only after more than 100 ms. While the dialog is being filled a click is refused however long
// the pause, as the 5000 ms row shows.
TEST(PrintOrder, GrayableClickNeedsAPauseAndNoFilling) {
  struct Case {
    int32_t window;
    bool initialising;
    int64_t since;
    bool accepted;
  } cases[] = {
      {kPrintDiagram, false, 100, true},    {kPrintDiagram, false, 99, false},
      {kPrintSolution, false, 100, false},  {kPrintSolution, false, 101, true},
      {kPrintPlots, false, 100, false},     {kPrintParametric, true, 5000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrintBoxClickAccepted(c.window, c.initialising, 1000 + c.since, 1000), c.accepted)
        << c.window << " after " << c.since << " ms";
}

// Boxes with the given states, the rest unchecked.
std::array<TPrintBoxSetup, 10> BoxesWith(std::vector<std::pair<int32_t, S>> states) {
  std::array<TPrintBoxSetup, 10> boxes;
  for (size_t i = 0; i < boxes.size(); ++i) {
    // The boxes take the order of PrintBoxes, whatever order the caller lists the states in, as
    // the plan is read by position.
    boxes[i].Window = PrintBoxes()[i].Window;
    for (const auto& [w, s] : states)
      if (w == boxes[i].Window) boxes[i].State = s;
  }
  return boxes;
}

TEST(PrintOrder, RunRecordsTheMacroTokensInPrintOrder) {
  TPrintFlags flags;
  flags.ParametricTables = {true, true, false};
  const auto plan = PlanPrintRun(
      BoxesWith({{kPrintParametric, S::Grayed}, {kPrintEquations, S::Checked}}), flags, false);
  // Tokens follow print order, not the order given above, and tables are numbered from 1. Each
  // token brings its own leading space after "PRINT ", hence the two spaces.
  EXPECT_EQ(PrintMacroLine(plan), "PRINT  Equ PAR1 PAR2");

  TPrintFlags all;
  all.MainDiagram = true;
  all.DiagramChildren = {false, true};
  all.SolutionTabs = {true, false, true};
  all.LookupTables = {false, true};
  all.Plots = {true, false, true};
  const auto every = PlanPrintRun(
      BoxesWith({{kPrintDiagram, S::Grayed}, {kPrintEquations, S::Checked}, {kPrintFormatted, S::Checked},
                 {kPrintSolution, S::Grayed}, {kPrintArrays, S::Checked}, {kPrintResiduals, S::Checked},
                 {kPrintLookup, S::Grayed}, {kPrintIntegral, S::Checked}, {kPrintPlots, S::Grayed}}),
      all, false);
  // Diagram and solution tokens carry no number, so they repeat once per printed item: the main
  // diagram and child 2, then tabs 1 and 3. Lookup tables and plots name the flagged ones.
  EXPECT_EQ(PrintMacroLine(every),
            "PRINT  Diag Diag Equ For Sol Sol Arr Res LOOK2 Int PLOT1 PLOT3");
  // The flags are still set, but with no box checked nothing is planned: a box has to be on before
  // its flags count.
  EXPECT_EQ(PrintMacroLine(PlanPrintRun(BoxesWith({}), all, true)), "PRINT ");
}

TEST(PrintOrder, PlanItemsAndChoices) {
  TPrintFlags flags;
  flags.MainDiagram = false;
  flags.DiagramChildren = {true, false, true};
  flags.SolutionTabs = {false, true};
  const auto plan =
      PlanPrintRun(BoxesWith({{kPrintDiagram, S::Grayed}, {kPrintSolution, S::Grayed}}), flags, false);
  // Unselected boxes keep their place in the plan, so an entry can be found by its position in
  // print order.
  ASSERT_EQ(plan.size(), 10u);
  // Child diagram windows: the first printed one starts where it is, each
  // later one on a new page, whatever the page-break box says.
  ASSERT_EQ(plan[0].Items.size(), 2u);
  // Child diagrams are numbered from 1, so the flags on, off, on give items 1 and 3. Solution tabs
  // below count from 0.
  EXPECT_EQ(plan[0].Items[0].Index, 1);
  EXPECT_FALSE(plan[0].Items[0].NewPageBefore);
  EXPECT_EQ(plan[0].Items[1].Index, 3);
  EXPECT_TRUE(plan[0].Items[1].NewPageBefore);
  // Solution tab 2 is index 1.
  ASSERT_EQ(plan[3].Items.size(), 1u);
  EXPECT_EQ(plan[3].Items[0].Index, 1);
  for (const TPrintPlanBox& b : plan)
    EXPECT_EQ(b.Selected, b.Window == kPrintDiagram || b.Window == kPrintSolution) << b.Window;
}

TEST(PrintOrder, PageBreaksAndReservedLines) {
  TPrintFlags flags;
  flags.ParametricTables = {true};
  const auto boxes = BoxesWith({{kPrintEquations, S::Checked},
                                {kPrintArrays, S::Checked},
                                {kPrintParametric, S::Checked},
                                {kPrintIntegral, S::Checked}});
  for (bool breaks : {false, true}) {
    const auto plan = PlanPrintRun(boxes, flags, breaks);
    for (const TPrintPlanBox& b : plan) {
      // The first box that prints starts on the page the job has already opened; a break before it
      // would leave an empty page.
      const bool first = b.Window == kPrintEquations;
      EXPECT_EQ(b.NewPageBefore, b.Selected && !first && breaks) << b.Window;
    }
    // The reserved lines belong to the kind of box and are the same with page breaks on or off.
    EXPECT_EQ(plan[1].ReservedLines, 0);  // Equations
    EXPECT_EQ(plan[4].ReservedLines, 6);  // Arrays
    EXPECT_EQ(plan[6].ReservedLines, 7);  // Parametric
    EXPECT_EQ(plan[8].ReservedLines, 6);  // Integral
  }
}

}  // namespace
}  // namespace voq
