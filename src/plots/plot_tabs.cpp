/*
 * Carries out the commands of the plot tabs on PlotsState.PlotList, where a plot's number is its
 * index plus one. PlotTabRightPress is the way in: it shows the pressed plot, runs the dialog and
 * passes the answer on to a rename, a move, a copy or a deletion. Each command first writes the
 * shown plot back to its record, then changes the list, and at the end shows a plot again. The
 * Diagram's buttons are reached through the replaceable DiagramPlotLinks, so that their targets
 * follow the numbers.
 */
#include "plots/plot_tabs.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "plots/plot_list.h"
#include "plots/plot_records.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"

namespace voq {

namespace {

int32_t PlotCount() { return static_cast<int32_t>(PlotsState.PlotList.size()); }

// The shown plot into its record, so that what follows reads it fresh.
void WriteBackShownPlot() {
  // Number 0 means that no plot is shown, so there is nothing to write back.
  if (PlotsState.PlotWorkingCopy.ShownPlotNumber != 0) MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
}

}  // namespace

DiagramPlotLinks& DiagramLinks() {
  static DiagramPlotLinks none;
  static_assert(sizeof(DiagramPlotLinks) == sizeof(void*), "a class without data members: nothing in it can change");
  return PlotsState.Seams.DiagramLinks != nullptr ? *PlotsState.Seams.DiagramLinks : none;
}

// The pointer is kept without ownership: the object must live until another one or nullptr is set.
void SetDiagramPlotLinks(DiagramPlotLinks* links) { PlotsState.Seams.DiagramLinks = links; }

void RenumberPlots() {
  DiagramPlotLinks& links = DiagramLinks();
  // The count sizes the vector below, so a negative answer is taken as 0.
  const int32_t buttons = std::max(0, links.ShowPlotButtonCount());
  std::vector<bool> renumbered(static_cast<size_t>(buttons), false);
  for (int32_t k = 0; k < PlotCount(); ++k) {
    TPlotRecord& plot = *PlotsState.PlotList[static_cast<size_t>(k)];
    const int32_t oldNumber = plot.PlotNumber;
    const int32_t newNumber = k + 1;
    for (int32_t i = 0; i < buttons; ++i) {
      if (renumbered[static_cast<size_t>(i)] || links.ShowPlotButtonTarget(i) != oldNumber) continue;
      if (oldNumber != newNumber) links.SetShowPlotButtonTarget(i, newNumber);
      // Marked even when the number stays the same, so that no later plot of the pass can claim
      // the button.
      renumbered[static_cast<size_t>(i)] = true;
    }
    plot.PlotNumber = newNumber;
  }
}

bool MovePlot(int32_t from, int32_t to) {
  const int32_t count = PlotCount();
  if (from < 1 || from > count || to < 1 || to > count) return false;
  // Must come before the list changes, because the shown plot is addressed by a number that the
  // move may give to another plot.
  WriteBackShownPlot();
  if (from != to) {
    std::unique_ptr<TPlotRecord> moved = std::move(PlotsState.PlotList[static_cast<size_t>(from - 1)]);
    PlotsState.PlotList.erase(PlotsState.PlotList.begin() + (from - 1));
    // The target index counts in the list without the moved plot, so the plot ends exactly at to:
    // in A B C D, moving 1 to 3 gives B C A D.
    PlotsState.PlotList.insert(PlotsState.PlotList.begin() + (to - 1), std::move(moved));
  }
  PlotsState.CurrentPlotNumber = to;
  RenumberPlots();
  ShowPlot(to);
  return true;
}

int32_t DuplicatePlot(int32_t n) {
  if (n < 1 || n > PlotCount()) return 0;
  WriteBackShownPlot();
  const TPlotRecord& source = *PlotsState.PlotList[static_cast<size_t>(n - 1)];
  try {
    auto copy = std::make_unique<TPlotRecord>();
    for (const auto& t : source.TextItems) {
      auto item = std::make_unique<TPlotTextRecord>(*t);
      item->Selected = 0;
      item->FontHandle = 0;  // the cached font stays the source item's
      copy->TextItems.push_back(std::move(item));
    }
    // A picture object holds its stream by value: the copy owns its bytes.
    for (const auto& o : source.Objects) {
      auto object = std::make_unique<TGraphicObjectRecord>(*o);
      object->Selected = 0;
      copy->Objects.push_back(std::move(object));
    }
    copy->FrameLeft = source.FrameLeft;
    copy->FrameRight = source.FrameRight;
    copy->FrameBottom = source.FrameBottom;
    copy->FrameTop = source.FrameTop;
    copy->Axes = source.Axes;
    // The assignment above also copied the pointer to the source's first curve. It is cleared at
    // once, so that the copy never shares that chain if an allocation fails before CopyCurveChain.
    copy->Axes.FirstCurve = nullptr;
    copy->FrameRightAtDown = source.FrameRightAtDown;
    copy->FrameBottomAtDown = source.FrameBottomAtDown;
    copy->HitTextIndex = source.HitTextIndex;
    copy->PlotName = (source.PlotName + "(copy)").substr(0, kPlotTextLength);
    copy->Axes.FirstCurve = CopyCurveChain(source.Axes.FirstCurve);
    // The list is touched last: when memory runs out earlier, it is unchanged and the partial copy
    // is released.
    PlotsState.PlotList.push_back(std::move(copy));
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return 0;
  }
  const int32_t number = PlotCount();
  PlotsState.PlotList.back()->PlotNumber = number;
  PlotsState.CurrentPlotNumber = number;
  ShowPlot(number);
  return number;
}

TPlotTabOutcome PlotTabRightPress(int32_t index, PlotTabDialog& dialog) {
  TPlotTabOutcome outcome;
  const int32_t count = PlotCount();
  if (index < 0 || index >= count) return outcome;
  WriteBackShownPlot();
  ShowPlot(index + 1);
  std::string title = PlotsState.PlotList[static_cast<size_t>(index)]->PlotName;
  int32_t position = index + 1;
  const int32_t result =
      dialog.TabInfo("Information for Plot " + std::to_string(index + 1), title, position, count);
  switch (result) {
    case 1: {
      outcome.DocumentChanged = true;
      // The name goes into the working copy and from there into the record. Set in the record
      // alone, it would be lost at the next write-back, such as the one MovePlot starts with.
      PlotsState.PlotWorkingCopy.PlotName = title.substr(0, kPlotTextLength);
      MPRFreshen(index + 1);
      // A position outside the list leaves the plot where it is.
      if (position - 1 != index && position >= 1 && position <= count) {
        MovePlot(index + 1, position);
      } else {
        RenumberPlots();
      }
      break;
    }
    case 4:
      // The new plot is part of the document: closing asks to save it.
      outcome.DocumentChanged = DuplicatePlot(index + 1) != 0;
      break;
    case 6:
      DisposePlot(index + 1);
      DiagramLinks().DropDiagramPlotLinks(index + 1);
      outcome.DocumentChanged = true;
      if (PlotsState.PlotList.empty()) {
        outcome.CloseWindow = true;
      } else {
        ShowPlot(1);
      }
      break;
    default:
      break;
  }
  return outcome;
}

std::string PlotWindowCaption() {
  return PlotCaption(PlotsState.PlotWorkingCopy.PlotName, PlotsState.CurrentPlotNumber);
}

}  // namespace voq
