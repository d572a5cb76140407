#pragma once
// The read of a table window's columns a relinked curve takes its values
// from: its outcome and the type of the plots' ReadLinkedColumns seam
// (plots_state.h), apart from the relinks (plot_data_edit.h) so that the
// record can name the seam without including the module that uses it.
#include <cstdint>
#include <vector>

#include "core/extended.h"

namespace voq {

// What reading two columns of the table window of a kind found.
enum class TLinkedColumnsRead { kNoWindow, kMissingColumn, kRead };

// Reads rows firstRow..lastRow of the columns xColumn and yColumn (keys as in
// a curve) of the table shown in the window of kind, keeping the rows where
// neither cell is blank.
using TLinkedColumnsReader = TLinkedColumnsRead (*)(int32_t kind, int32_t xColumn, int32_t yColumn,
                                                    int32_t firstRow, int32_t lastRow, std::vector<Extended>& xs,
                                                    std::vector<Extended>& ys);

}  // namespace voq
