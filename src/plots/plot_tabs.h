#pragma once
// The Plot window's tabs, free of Qt: the right press on a tab with its
// dialog (rename, move, duplicate, delete), the renumbering of the
// Diagram's show-plot buttons that follows a move or a delete, and the
// window caption. The window's view (plots/qt/plot_form.h) only draws the
// tabs these leave in PlotList.
#include <cstdint>
#include <string>

namespace voq {

// The Diagram window's show-plot buttons as the plot tabs reach them. The
// default serves a diagram without buttons.
class DiagramPlotLinks {
 public:
  virtual ~DiagramPlotLinks() = default;
  virtual int32_t ShowPlotButtonCount() { return 0; }
  // The plot number button i (from 0) shows.
  virtual int32_t ShowPlotButtonTarget(int32_t /*i*/) { return 0; }
  virtual void SetShowPlotButtonTarget(int32_t /*i*/, int32_t /*plot*/) {}
  // Plot n was deleted: its buttons go, and those showing a later plot
  // show the plot one lower.
  virtual void DropDiagramPlotLinks(int32_t /*n*/) {}
};

DiagramPlotLinks& DiagramLinks();
// nullptr puts the default back.
void SetDiagramPlotLinks(DiagramPlotLinks* links);

// The tab dialog in plot mode (the program's is TTabInfoDlg). Results:
// 1 OK (title and position taken), 2 Cancel, 4 Duplicate, 6 Delete.
class PlotTabDialog {
 public:
  virtual ~PlotTabDialog() = default;
  virtual int32_t TabInfo(const std::string& caption, std::string& title, int32_t& position, int32_t tabCount) = 0;
};

// What the window does after a tab dialog.
struct TPlotTabOutcome {
  bool DocumentChanged = false;
  // The window hides: its last plot was deleted.
  bool CloseWindow = false;
};

// Gives every plot its place in PlotList as its PlotNumber, and points the
// show-plot buttons that showed a plot's old number to its new one. A
// button is renumbered at most once in a pass, so a button moved from 3 to
// 1 is not moved on again as the old plot 1's.
void RenumberPlots();

// Moves plot from (1-based) to position to and renumbers; the moved plot
// is shown. False, nothing moved, for a position outside the list.
bool MovePlot(int32_t from, int32_t to);

// Appends a copy of plot n named its name followed by "(copy)": its own
// text items, objects (a picture with its own bytes) and curve chain with
// every value array, no undo copy, nothing selected. The copy is shown;
// returns its number, 0 when n is not a plot.
int32_t DuplicatePlot(int32_t n);

// The right press on tab index (from 0): the shown plot written back, the
// pressed tab shown, and the dialog "Information for Plot " and the tab's
// position run over it; its answer applied.
TPlotTabOutcome PlotTabRightPress(int32_t index, PlotTabDialog& dialog);

// The Plot window's caption: the shown plot's name, or "Plot Window " and
// CurrentPlotNumber when the name is empty.
std::string PlotWindowCaption();

}  // namespace voq
