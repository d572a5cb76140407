#pragma once
// What every plot entry read from a document goes through, whatever the
// layout it came in: the stored text items' drawing state means nothing in a
// new session, the Y label that an older frame pushed right of the plot
// frame must not blank the curves under it, and curves on one axis draw
// against one scale.
#include "plots/plot_records.h"

namespace voq {

// Clears the read plot's text items' cached font and their selection and
// alignment marks; the third text item (the Y label) loses its opaque
// background when its left edge lies right of the frame's right edge; every
// curve's axis number outside 1 to 2 becomes 1, and each curve takes the
// axis scale (limits, interval count, interval, logarithmic flag) of the
// first curve on its axis.
void ApplyPlotReadRules(TPlotRecord& plot);

}  // namespace voq
