#pragma once
// Automatic plot data: the curves of a shown plot that are linked to table
// columns follow their tables. Each refresh re-reads the automatic curves'
// values (all rows of a curve that takes the whole table, else its fixed
// row range), recomputes their error bars, gathers the range of all plotted
// values per axis and gives each automatically scaled axis a new rounded
// scale, shared with the other curves of that axis.
#include <cstdint>

#include "core/extended.h"

namespace voq {

struct TPlotAxesRecord;

// A rounded axis scale over m0..M0.
struct THotWireScale {
  Extended Min = 0;
  Extended Max = 0;
  int32_t Intervals = 5;
};

// The rounded scale of an automatically scaled axis. Linear: the step is the
// power of ten below the range (a fifth or a half of it for a range close
// to it), the ends are rounded outward to whole steps, the interval count
// is the first of 9..4 that divides the range, and ends that leave a whole
// empty interval are trimmed. A flat range is widened around its value.
// Logarithmic: whole decades enclosing the data, 5 intervals.
THotWireScale HotWireNiceScale(bool logarithmic, Extended m0, Extended M0);

// What a refresh did to the plot.
struct THotWireOutcome {
  bool Changed = false;  // values or scales moved: repaint, discard the undo copy, write back
};

// Brings the curves of the plot whose axes block is axes up to date with
// their tables (the working copy of the Plot window). Does nothing when no
// curve is automatic and no axis scales automatically.
THotWireOutcome UpdateAutomaticPlotData(TPlotAxesRecord& axes);

}  // namespace voq
