#pragma once
// The Arrays table: one column per array of the current program unit, one
// row per value of the arrays' first index, rebuilt after each solution.
// A column is an array name pattern, the element's name with its first
// index replaced by "i" ("X[i]", "Y[i,3]"); row r shows first index
// r + TableRunOffset - 1. A rebuild keeps the window's place and the
// order, format and colour of the columns already shown; new arrays follow
// them in pattern order.
//
// The window's screen half is reached through ArraysTableWindow; the
// engine half is the kind-3 TTableForm.
#include <cstdint>
#include <string>

namespace voq {

struct TVariableRecord;

// What the rebuild needs of the Arrays window on the screen.
class ArraysTableWindow {
 public:
  virtual ~ArraysTableWindow() = default;
  // The old window's place in the main window's client area; false when
  // no window is on the screen (the new one then opens at 40, 20).
  virtual bool Place(int32_t& /*left*/, int32_t& /*top*/) { return false; }
  // The window on the screen goes (its model was or is about to be freed).
  virtual void Release() {}
  // The rebuilt window is placed (unless maximised) hidden at left, top.
  virtual void Rebuilt(int32_t /*left*/, int32_t /*top*/) {}
  // Shown, brought to the front and made the active child window.
  virtual void Show() {}
  // "Save Arrays Table Results in File": false for Cancel.
  virtual bool AskResultsFile(const std::string& /*caption*/, std::string& /*fileName*/, bool& /*append*/) {
    return false;
  }
};

// The program's Arrays window (not owned); nullptr: one that does nothing.
void SetArraysTableWindow(ArraysTableWindow* window);
ArraysTableWindow& ArraysWindow();

// Rebuilds the Arrays table from the current program unit (no window when
// the unit has no arrays). With show set and the preference "Place array
// variables in the Arrays Window" on, the window is shown and, while a
// macro is recorded, the results file is asked for ("SaveArrays ").
void ShowArraysTable(bool show, ArraysTableWindow& window);
// The array variables' values copied into their cells.
void FillArraysTableValues();
// The Arrays column of variable: the column whose title matches its name
// with the first index removed ("X[3]" and "X[i]" both give "X[]"), compared
// upper-case; 1 with found 0 when none matches.
int32_t FindArraysColumn(const TVariableRecord& variable, uint8_t& found);
// $ARRAY OFF and the like: the Arrays table and its window freed.
void FreeArraysTable(ArraysTableWindow& window);

// The name pattern of an array element ("X[i]", "Y[i,3]") and its first
// index text ("1", "3"); false when name is no array element.
bool ArrayPattern(const std::string& name, std::string& pattern, std::string& firstIndex);

}  // namespace voq
