#pragma once
// The child windows as a document's read and save see them: where each is,
// and how a read arranges them. Apart from the saving and reading
// (document_files.h, which keeps the windows in force) so that the layout
// section's writer reaches them without the files' module.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// What the reader asks of the child windows; the default does nothing (the
// console front end and the engine's tests).
struct TWindowArrangement;
// Where a child window is now, for a save: its place in the main window's
// client area, whether the program considers it open (IsShown) and whether
// it is on the screen, and its position in the stacking order (1 the front
// window).
struct TWindowLayoutInfo {
  bool Exists = false;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool Shown = false;
  bool Visible = false;
  int32_t StackPosition = 0;
};

class DocumentFileWindows {
 public:
  virtual ~DocumentFileWindows() = default;
  // A maximised active child window goes back to its normal size.
  virtual void RestoreMaximizedChild() {}
  virtual void HideEquations() {}
  // Shows the Equations window and brings it to the front.
  virtual void ShowEquations() {}
  // The main window's caption and the File menu's Save item name the file.
  virtual void SetDocumentCaption(const std::string& /*fileName*/) {}
  // Places, shows and stacks the child windows as the plan says.
  virtual void ArrangeWindows(const TWindowArrangement& /*plan*/) {}
  // Where child window (1 to 11) is now; false when the program cannot
  // tell (a save then writes the entry the last read left).
  virtual bool WindowLayout(int32_t /*window*/, TWindowLayoutInfo& /*info*/) { return false; }
  // The active child window, negated when it is maximised; 0 when the
  // program cannot tell.
  virtual int32_t ActiveLayoutWindow() { return 0; }
};
// The windows in force; nullptr puts the quiet default back.
DocumentFileWindows& DocumentFiles();
void SetDocumentFileWindows(DocumentFileWindows* windows);

// One child window's part of a plan (windows 1 to 11).
struct TWindowPlacement {
  bool Placed = false;  // the rectangle below applies
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};
struct TWindowArrangement {
  bool ProblemFile = false;
  // Close every child window first (a problem file).
  bool CloseAll = false;
  // The windows to show, back to front (the last ends in front).
  std::vector<int32_t> ShowOrder;
  std::array<TWindowPlacement, 12> Placement{};
  int32_t ActiveWindow = 1;
  // The front window ends maximised.
  bool Maximized = false;
};

}  // namespace voq
