#pragma once
// The Print dialog's choice of what prints, free of Qt: the window
// families' boxes in print order, the state each box starts in from the windows and
// the print flags of their tables, plots, Solution tabs and diagram
// windows, the rule for clicks on the boxes that may be grayed, and the
// plan of a run (which windows and items print, in which order, where a
// forced page break comes, and the PRINT macro line it records). The
// dialog fills a snapshot from its windows and applies the results, so the
// rules are tested headless.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/window_registry.h"

namespace voq {

// The window numbers of `WindowList` the Print dialog knows.
constexpr int32_t kPrintEquations = 1;
constexpr int32_t kPrintSolution = 2;
constexpr int32_t kPrintResiduals = 3;
constexpr int32_t kPrintParametric = 4;
constexpr int32_t kPrintFormatted = 5;
constexpr int32_t kPrintLookup = 6;
constexpr int32_t kPrintDiagram = 7;
constexpr int32_t kPrintArrays = 8;
constexpr int32_t kPrintPlots = 9;
constexpr int32_t kPrintIntegral = 10;

// `PrintChoices`, per window number (entry 0 unused): -1 never chosen in
// this document, 0 not printed in the last run, 1 printed in it. A number
// beyond the list reads as -1, and a run that records it grows the list.
using TPrintChoices = std::vector<int16_t>;
// Every entry -1, as a new document has, one for each of the program's
// window numbers.
TPrintChoices FreshPrintChoices();

enum class TPrintBoxState { Unchecked, Checked, Grayed };

struct TPrintBoxInfo {
  int32_t Window;       // the box's tag: its window number
  const char* Caption;
  bool Grayable;        // several items: the selection dialog decides
};

// The registered families' boxes in the dialog's component order, which is
// the print order.
std::vector<TPrintBoxInfo> PrintBoxes();
// The boxes of windows, each placed after the window its entry names.
std::vector<TPrintBoxInfo> PrintBoxesOf(std::span<const TWindowRegistration> windows);

// None, some or all of the flags set; an empty list is unchecked.
TPrintBoxState PrintBoxStateOf(const std::vector<bool>& flags);

// The per-item print flags the windows own. The dialog reads and sets them
// here; the windows take them back.
struct TPrintFlags {
  bool MainDiagram = false;
  std::vector<bool> DiagramChildren;  // one per child diagram window, in list order
  std::vector<bool> SolutionTabs;     // one per program-unit tab
  std::vector<bool> ParametricTables;
  std::vector<bool> LookupTables;
  std::vector<bool> Plots;
};

// What the dialog sees of one window when it opens.
struct TPrintWindowFact {
  bool Exists = false;
  bool Shown = false;
  int32_t ShownItem = 0;  // 0-based: the table on the table window's tab, the shown plot
};

struct TPrintSetupInput {
  // By window number, a fact for every registered family's.
  std::vector<TPrintWindowFact> Windows = std::vector<TPrintWindowFact>(WindowSlotCount());
  bool DiagramHasItems = false;
  bool DiagramRedrawPending = false;
  bool SolutionAvailable = false;    // a solution is available or a solve has started
  bool SolutionTabsVisible = false;  // the Solution window's tab row is visible
  int32_t IntegralRun = 0;           // > 0: the Integral window shows this parametric run
  bool Distributable = false;
  bool DistributableShowsEquations = false;
  bool DistributableShowsFormatted = false;
};

struct TPrintBoxSetup {
  int32_t Window = 0;
  std::string Caption;
  bool Enabled = false;
  TPrintBoxState State = TPrintBoxState::Unchecked;
};

// The boxes' states when the dialog needs setting up, in print order. Sets
// the flags the first print of a document implies (the shown table or plot,
// the main diagram when its window is shown) and clears the Solution flags
// of tabs 2 and higher when no tab row is visible.
std::vector<TPrintBoxSetup> SetUpPrintBoxes(const TPrintSetupInput& in, const TPrintChoices& choices,
                                            TPrintFlags& flags);

// A click on a grayable box is taken when the dialog is not filling its
// boxes and the last handled click is long enough ago: the Diagram box at
// 100 ms or more, the others only after more than 100 ms.
bool PrintBoxClickAccepted(int32_t window, bool initialising, int64_t nowMs, int64_t lastClickMs);

// The selection dialog's mode for a grayable box (Solution 2, Parametric 4,
// Lookup 6, Diagram 7, Plots 9); 0 for any other window.
int32_t PrintSelectionMode(int32_t window);

// One item of a window's print: the Solution tab, table or plot index
// (0-based; the diagram: 0 the main diagram, k the k-th child window).
struct TPrintItem {
  int32_t Index = 0;
  bool NewPageBefore = false;  // child diagram windows start on a new page
  std::string Token;           // the macro line's token, with its leading blank
};

struct TPrintPlanBox {
  int32_t Window = 0;
  bool Selected = false;        // checked or grayed; `PrintChoices` takes 1, else 0
  bool NewPageBefore = false;   // page breaks on and something printed before
  // Table windows: a table never starts in this many last lines of a page
  // (7 for parametric and lookup tables, 6 for arrays and integral tables).
  int32_t ReservedLines = 0;
  std::vector<TPrintItem> Items;
};

// The run: every box in print order, with what it prints.
std::vector<TPrintPlanBox> PlanPrintRun(std::span<const TPrintBoxSetup> boxes, const TPrintFlags& flags,
                                        bool pageBreaks);

// "PRINT " followed by the tokens of the printed items in order.
std::string PrintMacroLine(const std::vector<TPrintPlanBox>& plan);

}  // namespace voq
