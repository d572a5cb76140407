#pragma once
// The program-wide values' records (program_start.h), apart from the start
// of the program so that the session record can hold them.
#include <cstdint>
#include <string>

#include "core/extended.h"

namespace voq {

// The settings of the curve-fit dialog, kept while the program runs and
// carried from one use of the dialog to the next (not stored in documents).
struct TEquationRecord;
struct TCurveFitSettings {
  int32_t FitType = 1;  // 1 polynomial, 2 exponential, 3 power, 4 logarithmic, 5 user equation
  int32_t PolyOrder = 1;
  uint8_t PlaceOnPlot = 1;  // "Place equation on plot"
  uint8_t CopyEquation = 0;  // "Copy equation to Clipboard"
  std::string EquationText;  // the user equation as last typed, at most 255 characters
  int32_t MaxIterations = 100;
  int32_t IterationCount = 0;  // iterations of the last user-equation fit
  Extended Tolerance = 1E-4L;
  // The compiled user equation, owned by the curve-fit engine (plotcalc/);
  // null until one is compiled.
  TEquationRecord* FitEquation = nullptr;
  // The compiled equation compares by identity.
  bool operator==(const TCurveFitSettings&) const = default;
};

// Where the Debug window opens, in screen pixels.
struct TDebugWindowRect {
  int32_t Left = 30;
  int32_t Top = 60;
  int32_t Width = 620;
  int32_t Height = 300;
  bool operator==(const TDebugWindowRect&) const = default;
};

// The last choices of the X-Y-Z plot dialog.
struct TContourPlotChoices {
  int16_t Position = 1;  // the smoothing position
  int16_t Resolution = 30;
  uint8_t Bands = 0;
  uint8_t Surface3D = 0;
  uint8_t LabelContours = 1;
  uint8_t TwoDTableData = 0;
  bool operator==(const TContourPlotChoices&) const = default;
};

}  // namespace voq
