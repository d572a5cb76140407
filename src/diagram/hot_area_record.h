#pragma once
// The record of one hot area: a named rectangle of a diagram window whose
// click opens a child diagram window. The child window of the hot area at
// list position i (from 0) has the window number i + 1; window 0 is the
// main diagram.
#include <cstdint>
#include <string>
#include <vector>

#include "diagram/diagram_buttons.h"

namespace voq {

struct THotAreaRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  bool operator==(const THotAreaRect&) const = default;
};

struct THotAreaRecord {
  std::string Name;  // also the child window's caption; at most 255 characters
  THotAreaRect Area;  // in the coordinates of the window it lies in
  bool Enabled = true;
  int32_t ParentWindow = 0;  // the window the hot area lies in
  // The child window's frame and tool bar as a document stores them.
  int16_t WindowLeft = 0;
  int16_t WindowTop = 0;
  int16_t WindowWidth = 400;
  int16_t WindowHeight = 200;
  bool ToolBarVisible = false;
  int16_t ToolBarLeft = 325;
  int16_t ToolBarTop = 15;
  // The frame above is the window's own: read from a document or written
  // back by the window. A new hot area's window opens at its default size.
  bool WindowPlaced = false;
  // The hot-area entry as it was read (bytes the record does not name are
  // written back unchanged), empty for a new hot area.
  std::vector<uint8_t> Head;
  // The child window's further document entries in file order: its
  // navigation buttons and its background picture (with the picture
  // block).
  std::vector<std::vector<uint8_t>> Stored;
  // The child window's Calculate button (hidden at its default place for
  // a new hot area); its window number follows the hot area's place.
  TCalcButtonRecord CalcButton;

  bool operator==(const THotAreaRecord&) const = default;
};

}  // namespace voq
