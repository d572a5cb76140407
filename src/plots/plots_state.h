#pragma once
// The plot subsystem's state and its reset. The Plot window owns it; its
// engine half here keeps it in one place so that every run and every test
// starts from no plots.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/extended.h"
#include "plots/linked_columns.h"
#include "plots/plot_records.h"
#include "plots/working_copy_record.h"

namespace voq {

class DiagramPlotLinks;

// What the layers above install into the plots: the Diagram window's
// show-plot buttons (plot_tabs.h; nullptr: none), whether a table window
// exists (plot_modify.h), the Plot window's size taken into every
// write-back (plot_working_copy.h) and the read of a table window's columns
// a relinked curve takes its values from (linked_columns.h, used by
// plot_data_edit.h; nullptr: no window). The windows install them when they are made, after the engine's
// start has emptied them.
struct TPlotsSeams {
  DiagramPlotLinks* DiagramLinks = nullptr;
  // Whether the table window of a kind (1..4) exists: a curve of a kind whose window is closed
  // cannot be linked to its table. Set by the host of the table windows; nullptr: none exists.
  bool (*TableWindowExists)(int32_t kind) = nullptr;
  // What the Plot window adds to every write-back: its current size (and the tool bar's
  // visibility and place) into the record's axes block. Set by the window while it exists;
  // nullptr without one.
  void (*PlotWindowGeometry)(TPlotAxesRecord& axes) = nullptr;
  TLinkedColumnsReader ReadLinkedColumns = nullptr;
  bool operator==(const TPlotsSeams&) const = default;
};

// The plot subsystem's state, in one record with one instance: the engine
// reset puts it back by value, and a test compares it with a fresh record.
struct TPlotsState {
  // One entry per plot: entry k-1 is plot number k and tab k-1 of the Plot
  // window. Owns the plots.
  std::vector<std::unique_ptr<TPlotRecord>> PlotList;
  // The plot shown in the window (1-based); 0 when none.
  int32_t CurrentPlotNumber = 0;
  // The internal clipboards of copied text items and graphic objects; empty
  // (nothing copied yet) at start.
  std::optional<std::vector<TPlotTextRecord>> PlotTextClipboard;
  std::optional<std::vector<TGraphicObjectRecord>> PlotObjectClipboard;
  // The factor every size in pixels is multiplied by while a plot or
  // diagram is drawn: 1 on the screen.
  Extended PlotDrawScale = 1;
  // Height in pixels of the Plot window's tab strip, which a new plot's
  // frame is placed below; the window sets it from its creation on (the
  // height a tab gives the strip, also while it has none), 0 without one.
  int16_t PlotTabStripHeight = 0;
  // What the last mouse-down in the Plot window picked: 0 nothing, 1 a text
  // item, 2 a line, 3 a box, 4 an ellipse, 5 a picture. Clearing the
  // selection resets it; a cut of text items needs a text item picked last.
  uint8_t LastSelectedKind = 0;
  // The Alignment dialog's choice: horizontal and vertical option, each 0
  // no change, 1 left sides or tops, 2 right sides or bottoms, 3 centres,
  // 4 space equally.
  std::array<int32_t, 2> AlignTags{};
  // The Plot window's working copy of the shown plot (plot_working_copy.h).
  TPlotWorkingCopy PlotWorkingCopy;
  TPlotsSeams Seams;

  bool operator==(const TPlotsState&) const = default;
};
extern TPlotsState PlotsState;

// The reset is in plots_reset.h, beside the document reset's disposal
// through the plot list, which reads this record.

}  // namespace voq
