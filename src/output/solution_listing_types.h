#pragma once
// The Solution window's own state, apart from the listing so that the
// output state can hold it by value.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

struct TLocalVariableRecord;

struct TSolutionTab {
  std::string Name;
  int32_t Object = 0;
  bool operator==(const TSolutionTab&) const = default;
};

// The window's own state the listing reads and writes.
struct TSolutionState {
  std::vector<TSolutionTab> Tabs;
  int32_t SelectedTab = -1;
  bool TabsShown = false;
  int32_t ActivationTicks = 0;
  int32_t LastColumnCount = 0;
  bool RecordingPicture = false;
  bool SelectAllPaint = false;
  int32_t LastSelected = 0;       // variable index, 0 none
  int32_t LastSelectedUnit = 0;   // its program-unit list index
  TLocalVariableRecord* LastLocal = nullptr;
  int32_t TopOffset = 5;
  bool ShiftHeld = false;         // draws everything in black
  // The listing is for a printed page: no left column, a "SOLUTION" title
  // above the main program, no messages that belong to the screen (the
  // calculation time, the Arrays-window note, the units-problem lines of
  // routines and units), and the records' screen rectangles left alone.
  bool Printing = false;
  // Which tabs print, by tab position: the Print dialog and the LaTeX
  // report print a tab whose flag is set. The first tab's flag is set when
  // the window is made; a tab beyond the vector's end is not flagged.
  std::vector<bool> PrintTabs{true};
  // The local variable compares by identity.
  bool operator==(const TSolutionState&) const = default;
};

}  // namespace voq
