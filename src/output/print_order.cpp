#include "output/print_order.h"

#include <algorithm>

namespace voq {

TPrintChoices FreshPrintChoices() {
  // The program's own table: the output state's first value is made before
  // the core's record, and a test's fixture number grows the list as a run
  // records it.
  return TPrintChoices(WindowSlotCount(ProgramWindowRegistrations()), -1);
}

std::vector<TPrintBoxInfo> PrintBoxesOf(std::span<const TWindowRegistration> windows) {
  std::vector<TPrintBoxInfo> boxes;
  std::vector<TWindowRegistration> printed;
  for (const TWindowRegistration& w : windows) {
    if (w.PrintCaption != nullptr) printed.push_back(w);
  }
  InsertRegistered(
      boxes, printed, [](const TPrintBoxInfo& box) { return box.Window; },
      [](const TWindowRegistration& w) { return w.PrintAfter; },
      [](const TWindowRegistration& w) { return TPrintBoxInfo{w.Number, w.PrintCaption, w.PrintGrayable}; });
  return boxes;
}

std::vector<TPrintBoxInfo> PrintBoxes() { return PrintBoxesOf(WindowRegistrations()); }

TPrintBoxState PrintBoxStateOf(const std::vector<bool>& flags) {
  const auto set = std::count(flags.begin(), flags.end(), true);
  if (set == 0) return TPrintBoxState::Unchecked;
  return set == static_cast<std::ptrdiff_t>(flags.size()) ? TPrintBoxState::Checked
                                                          : TPrintBoxState::Grayed;
}

namespace {

TPrintBoxState CheckedIf(bool on) { return on ? TPrintBoxState::Checked : TPrintBoxState::Unchecked; }

// A choice of the last run (0 or 1) overrides the state from the window.
TPrintBoxState ByChoice(TPrintBoxState state, int16_t choice) {
  if (choice == 0) return TPrintBoxState::Unchecked;
  if (choice == 1) return TPrintBoxState::Checked;
  return state;
}

void FlagShownItem(std::vector<bool>& items, int32_t shown) {
  if (shown >= 0 && static_cast<size_t>(shown) < items.size()) items[static_cast<size_t>(shown)] = true;
}

void SetUpBox(TPrintBoxSetup& box, const TPrintSetupInput& in, const TPrintChoices& choices,
              TPrintFlags& flags) {
  const size_t slot = static_cast<size_t>(box.Window);
  const TPrintWindowFact w = slot < in.Windows.size() ? in.Windows[slot] : TPrintWindowFact{};
  const int16_t choice = slot < choices.size() ? choices[slot] : int16_t{-1};
  box.Enabled = false;
  box.State = TPrintBoxState::Unchecked;
  switch (box.Window) {
    case kPrintDiagram:
      if (!in.DiagramHasItems || in.DiagramRedrawPending) return;
      box.Enabled = true;
      if (choice == -1 && w.Shown) flags.MainDiagram = true;
      if (flags.MainDiagram)
        box.State = PrintBoxStateOf(flags.DiagramChildren) == TPrintBoxState::Checked ||
                            flags.DiagramChildren.empty()
                        ? TPrintBoxState::Checked
                        : TPrintBoxState::Grayed;
      return;
    case kPrintParametric:
    case kPrintLookup: {
      if (!w.Exists) return;
      std::vector<bool>& tables =
          box.Window == kPrintParametric ? flags.ParametricTables : flags.LookupTables;
      box.Enabled = true;
      if (w.Shown && choice == -1) FlagShownItem(tables, w.ShownItem);
      box.State = PrintBoxStateOf(tables);
      return;
    }
    case kPrintPlots:
      if (flags.Plots.empty()) return;
      box.Enabled = true;
      if (choice == -1) FlagShownItem(flags.Plots, w.ShownItem);
      box.State = PrintBoxStateOf(flags.Plots);
      return;
    case kPrintIntegral:
      if (!w.Exists) return;
      box.Enabled = true;
      box.State = ByChoice(TPrintBoxState::Checked, choice);
      box.Caption = in.IntegralRun > 0 ? "Integral Table (Run " + std::to_string(in.IntegralRun) + ")"
                                       : "Integral Table";
      return;
    case kPrintSolution:
      if (!w.Exists || (!in.SolutionAvailable && !w.Shown)) return;
      box.Enabled = true;
      if (in.SolutionTabsVisible && !flags.SolutionTabs.empty()) {
        box.State = PrintBoxStateOf(flags.SolutionTabs);
      } else {
        // Without a tab row only the first tab prints.
        flags.SolutionTabs.resize(std::max<size_t>(flags.SolutionTabs.size(), 1));
        std::fill(flags.SolutionTabs.begin() + 1, flags.SolutionTabs.end(), false);
        box.State = CheckedIf(flags.SolutionTabs[0]);
      }
      return;
    case kPrintResiduals:
      if (!w.Exists || (!in.SolutionAvailable && !w.Shown)) return;
      box.Enabled = true;
      box.State = ByChoice(CheckedIf(w.Shown), choice);
      return;
    default:  // Equations, Formatted Equations, Arrays
      if (!w.Exists) return;
      if (in.Distributable && ((box.Window == kPrintEquations && !in.DistributableShowsEquations) ||
                               (box.Window == kPrintFormatted && !in.DistributableShowsFormatted)))
        return;
      box.Enabled = true;
      box.State = ByChoice(CheckedIf(w.Shown), choice);
      return;
  }
}

std::vector<TPrintItem> FlaggedItems(const std::vector<bool>& flags, const char* token, bool numbered) {
  std::vector<TPrintItem> items;
  for (size_t i = 0; i < flags.size(); ++i) {
    if (!flags[i]) continue;
    TPrintItem item;
    item.Index = static_cast<int32_t>(i);
    item.Token = std::string(" ") + token + (numbered ? std::to_string(i + 1) : std::string());
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<TPrintItem> PlanItems(int32_t window, const TPrintFlags& flags) {
  switch (window) {
    case kPrintDiagram: {
      std::vector<TPrintItem> items;
      if (flags.MainDiagram) items.push_back({0, false, " Diag"});
      for (size_t k = 0; k < flags.DiagramChildren.size(); ++k)
        if (flags.DiagramChildren[k])
          items.push_back({static_cast<int32_t>(k + 1), !items.empty(), " Diag"});
      return items;
    }
    case kPrintSolution: return FlaggedItems(flags.SolutionTabs, "Sol", false);
    case kPrintParametric: return FlaggedItems(flags.ParametricTables, "PAR", true);
    case kPrintLookup: return FlaggedItems(flags.LookupTables, "LOOK", true);
    case kPrintPlots: return FlaggedItems(flags.Plots, "PLOT", true);
    case kPrintEquations: return {{0, false, " Equ"}};
    case kPrintFormatted: return {{0, false, " For"}};
    case kPrintResiduals: return {{0, false, " Res"}};
    case kPrintArrays: return {{0, false, " Arr"}};
    case kPrintIntegral: return {{0, false, " Int"}};
    default:  // a family with no items of its own prints its window once
      return {{0, false, ""}};
  }
}

int32_t ReservedLinesOf(int32_t window) {
  if (window == kPrintParametric || window == kPrintLookup) return 7;
  if (window == kPrintArrays || window == kPrintIntegral) return 6;
  return 0;
}

}  // namespace

std::vector<TPrintBoxSetup> SetUpPrintBoxes(const TPrintSetupInput& in, const TPrintChoices& choices,
                                            TPrintFlags& flags) {
  std::vector<TPrintBoxSetup> boxes;
  for (const TPrintBoxInfo& info : PrintBoxes()) {
    TPrintBoxSetup& box = boxes.emplace_back();
    box.Window = info.Window;
    box.Caption = info.Caption;
    SetUpBox(box, in, choices, flags);
  }
  return boxes;
}

bool PrintBoxClickAccepted(int32_t window, bool initialising, int64_t nowMs, int64_t lastClickMs) {
  if (initialising) return false;
  const int64_t since = nowMs - lastClickMs;
  return window == kPrintDiagram ? since >= 100 : since > 100;
}

int32_t PrintSelectionMode(int32_t window) {
  switch (window) {
    case kPrintSolution:
    case kPrintParametric:
    case kPrintLookup:
    case kPrintDiagram:
    case kPrintPlots: return window;
    default: return 0;
  }
}

std::vector<TPrintPlanBox> PlanPrintRun(std::span<const TPrintBoxSetup> boxes, const TPrintFlags& flags,
                                        bool pageBreaks) {
  std::vector<TPrintPlanBox> plan;
  bool printedSomething = false;
  for (const TPrintBoxSetup& box : boxes) {
    TPrintPlanBox p;
    p.Window = box.Window;
    p.Selected = box.State != TPrintBoxState::Unchecked;
    if (p.Selected) {
      // A selected window counts as printed even when none of its items is
      // flagged: the next one still starts on a new page.
      p.NewPageBefore = printedSomething && pageBreaks;
      p.ReservedLines = ReservedLinesOf(box.Window);
      p.Items = PlanItems(box.Window, flags);
      printedSomething = true;
    }
    plan.push_back(std::move(p));
  }
  return plan;
}

std::string PrintMacroLine(const std::vector<TPrintPlanBox>& plan) {
  std::string line = "PRINT ";
  for (const TPrintPlanBox& box : plan)
    for (const TPrintItem& item : box.Items) line += item.Token;
  return line;
}

}  // namespace voq
