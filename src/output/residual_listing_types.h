#pragma once
// The Residuals window's own state, apart from the listing so that the
// output state can hold it by value.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace voq {

struct TEquationRecord;
struct TVariableRecord;

// The lines one block of the main program took at its last complete display.
struct TResidualBlockLines {
  int32_t First = 0;  // line of the block's first row
  int32_t Last = 0;   // line of its last row
  bool operator==(const TResidualBlockLines&) const = default;
};

struct TResidualState {
  bool LayoutKnown = false;
  int32_t ContentWidth = 10;  // characters
  // Line of the last Find match (0: none).
  int32_t FoundLine = 0;
  bool RedText = false;
  bool ToleranceExceeded = false;
  // The text of the residual row drawn on each line, character 1 on other
  // lines.
  std::vector<std::string> LineTexts;
  // The line each equation's row was drawn on.
  std::unordered_map<const TEquationRecord*, int32_t> RowLine;
  // Block markers of the variables (absent: free).
  std::unordered_map<const TVariableRecord*, int32_t> BlockMarker;
  // The main program's blocks as laid out: block number to its lines.
  std::unordered_map<int32_t, TResidualBlockLines> BlockLines;
  // The equation of the last click.
  TEquationRecord* Chosen = nullptr;
  // The Equations window's selection while the window is active.
  int32_t SavedSelStart = 0;
  int32_t SavedSelLength = 0;
  // "Check Units" of the pop-up menu.
  bool CheckUnitsEnabled = true;
  // The row (1-based) of the parametric table whose entered cells are the
  // inputs of the current table run; 0 outside a table run.
  int32_t TableRunRow = 0;
  // The print job's cancel state: above 1 the listing stops.
  int32_t PrintCancel = 0;
  bool operator==(const TResidualState&) const = default;
};

}  // namespace voq
