#pragma once
// The bytes a plot's document entry is stored as: the plot tests write an
// entry, read it back and compare.
#include <cstdint>
#include <vector>

#include "plots/plot_document.h"

namespace voq::plot_entry_bytes {

inline std::vector<uint8_t> Written(const TPlotRecord& plot) {
  std::vector<uint8_t> out;
  WritePlotEntry(plot, out);
  return out;
}

}  // namespace voq::plot_entry_bytes
