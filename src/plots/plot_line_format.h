#pragma once
// The line and arrow dialog's engine half, free of Qt ("Plot Line
// Characteristics", or "Diagram Line Characteristics" in its diagram
// mode): the edited line's fields, OK with the style copied to the other
// selected objects, Delete of every selected line, and the sample picture
// of the five arrow types.
#include <cstdint>
#include <string>

#include "output/canvas.h"
#include "plots/plot_objects.h"

namespace voq {

inline constexpr int32_t kPlotLineHelpContext = 69;
inline constexpr int32_t kArrowSampleWidth = 80;
inline constexpr int32_t kArrowSampleHeight = 110;
inline constexpr int32_t kArrowSampleSpacing = 22;

struct TPlotLineFields {
  int32_t ArrowType = 0;  // 0 plain, 1 filled, 2 open, 3 simple, 4 stick
  int32_t Color = 0;      // colour value (blue-green-red)
  int32_t ArrowSize = 3;  // 1 to 10
  bool DoubleArrow = false;
  int32_t LineTypeIndex = 0;  // 0 normal, 1 thick, 2 dotted
  bool Moveable = true;
  std::string StartX, StartY, EndX, EndY;
};

// Which position field refused its text.
enum class TPlotLineField { None, StartX, StartY, EndX, EndY };

class TPlotLineModel {
 public:
  // Plot mode edits the shown plot's objects; diagram mode the objects of
  // diagramWindow in the diagram's shared list.
  explicit TPlotLineModel(TObjectList& objects, bool diagramMode = false, int16_t diagramWindow = 0)
      : objects_(objects), diagramMode_(diagramMode), diagramWindow_(diagramWindow) {}

  std::string Caption() const;
  bool DiagramMode() const { return diagramMode_; }
  bool MoveableShown() const { return !diagramMode_; }
  // FormActivate: the first selected line; false when none is selected.
  // The line's type is limited to 1..3 in the object itself.
  bool Activate();
  TGraphicObjectRecord* EditedObject() const { return edited_; }
  int32_t SelectedCount() const { return selectedCount_; }
  bool PositionEnabled() const { return selectedCount_ <= 1; }

  // OK. A position that is not a whole number refuses its field before
  // anything changes. The style (type, second style word, colour, arrow
  // type, lock, arrow size) goes to the other selected objects too; in
  // diagram mode the lock goes to every object of the window.
  TPlotLineField Apply();
  // Delete: every selected line (of the window, in diagram mode) goes.
  void DeleteSelected();

  TPlotLineFields fields;
  bool DocumentChanged = false;

 private:
  bool Belongs(const TGraphicObjectRecord& o) const;

  TObjectList& objects_;
  bool diagramMode_;
  int16_t diagramWindow_;
  TGraphicObjectRecord* edited_ = nullptr;
  int32_t selectedCount_ = 0;
};

// The arrow type of a press at y in the sample picture: y div 22, 0 to 4.
int32_t ArrowTypeAtRow(int32_t y);
// The sample picture: light grey, five lines 22 pixels apart from y 10,
// x 2 to width - 4, one per arrow type, the heads at size (and at the
// start too with doubleArrow); the simple head's point lies size pixels
// left of the line's end.
void DrawArrowHeads(Canvas& canvas, int32_t size, bool doubleArrow, int32_t width = kArrowSampleWidth,
                    int32_t height = kArrowSampleHeight);

}  // namespace voq
