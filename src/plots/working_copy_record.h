#pragma once
// The Plot window's working copy, the type alone: the plot state holds one,
// and its operations (plot_working_copy.h) read the state.
#include <cstdint>
#include <string>

#include "plots/plot_records.h"

namespace voq {

struct TPlotWorkingCopy {
  int16_t FrameLeft = 0;
  int16_t FrameRight = 0;
  int16_t FrameBottom = 0;
  int16_t FrameTop = 0;
  TPlotAxesRecord Axes;
  // The axes block as it was when the plot was shown, or at the last
  // MakeUndo(4): the undo copy of the frame and scales.
  TPlotAxesRecord UndoAxes;
  int32_t ShownPlotNumber = 0;  // 0: no plot shown (no window, or closed on an empty list)
  std::string PlotName;
  int32_t FrameRightAtDown = 0;
  int32_t FrameBottomAtDown = 0;
  int32_t UndoAnchorIndex = -1;
  uint8_t UndoAnchorKind = 0;
  uint8_t UndoFlags = 0;
  int32_t HitTextIndex = -1;
  int32_t OrbitLastX = 0;
  int32_t OrbitLastY = 0;

  // The record shown, or nullptr.
  TPlotRecord* Record() const;

  // Selection bookkeeping of the shown plot.
  int32_t NTextItemsSelected() const;
  int32_t NObjectItemsSelected() const;
  void SetFirstSelectedText();
  void UnselectAll();

  // The one-step undo copy: what is 1 text items, 2 objects, 4 the axes
  // block and a deep copy of the curve chain (or a sum). Each part given
  // sets its bit of UndoFlags. A copied picture object owns its own bytes.
  void MakeUndo(uint8_t what);
  // Frees the undo copy, UndoFlags 0, and writes the working copy back.
  void ClearUndo();
  // Exchanges every part held with the live one and writes back; UndoFlags
  // is unchanged, so a second call redoes.
  void doUndo();
  // The Edit menu's Undo while the Plot window is active.
  bool UndoEnabled() const { return UndoFlags != 0; }

  bool operator==(const TPlotWorkingCopy&) const = default;
};

}  // namespace voq
