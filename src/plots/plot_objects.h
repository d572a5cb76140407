#pragma once
// The graphic objects of a plot, free of Qt: their drawing over the curves
// (lines with arrow heads, rounded rectangles, ellipses, pictures, the
// selection handles), the new objects the Add line, Add rectangle and Add
// ellipse tools make with their Shift constraints, and the model of the
// object dialog TPlotBoxDlg ("Plot Object Characteristics", or "Diagram
// Object Characteristics" in its diagram mode) with its preview.
//
// Object coordinates are document coordinates: the window's client
// coordinates plus the scroll positions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/canvas.h"
#include "plots/plot_drawing.h"
#include "plots/plot_records.h"

namespace voq {

using TObjectList = std::vector<std::unique_ptr<TGraphicObjectRecord>>;

// The pen width of LineStyle at scale s: normal (1 and anything below 2)
// nearest(s / 2) when s > 2, else 1; thick (2) nearest(s) when s > 2,
// else 2; dotted (3) always 1. Other styles draw as normal.
int32_t ObjectPenWidth(int32_t lineStyle, double s);
// The brush of FillStyle 0 to 7: none, solid, backward diagonal, forward
// diagonal, cross, diagonal cross, vertical, horizontal; others none.
TBrushStyle ObjectBrushStyle(int32_t fillStyle);
// A stored colour value (blue-green-red) as drawn under rule: its grey
// level when the output has no colour.
TRgb ObjectOutputColour(int32_t colourValue, const TPlotColourRule& rule);

// Draws objects on painter's canvas in list order, the last on top, at the
// painter's scale and colour rule; kinds above 3 are skipped. Each object's
// corners widen the painter's drawn extent. Selected objects get their
// 6 x 6 handles unless the drawing is printed or external (a copy).
void DrawObjects(TPlotPainter& painter, const TObjectList& objects);

// The points whose handles a selected object shows: a line's two ends; a
// shape's corners and side midpoints from the top left clockwise.
std::vector<TCanvasPoint> ObjectHandlePoints(const TGraphicObjectRecord& object);

// --- New objects --------------------------------------------------------------

// Appends the object the Add line (kind 0), Add rectangle (1) or Add
// ellipse (2) tool starts and returns it. It copies the newest object of
// its kind already in the list; without one it takes the defaults: a
// normal black line with one plain arrow head of size 3, or a shape with
// square corners and a white fill.
TGraphicObjectRecord* NewPlotObject(TObjectList& objects, uint8_t kind);

// The end of a rubber line from start to pointer while Shift is held: with
// (dx, dy) the pointer's offset, horizontal when 2|dy| < |dx|, vertical when
// 2|dx| < |dy|, else at 45 degrees: y = start.y + dx sign(dx dy).
TCanvasPoint ConstrainLineEnd(TCanvasPoint start, TCanvasPoint pointer);
// The far corner of a rubber rectangle or ellipse while Shift is held: a
// square of side min(|dx|, |dy|) towards the pointer.
TCanvasPoint ConstrainBoxEnd(TCanvasPoint start, TCanvasPoint pointer);

// The rubber band of a tool: drawn on the window's overlay over the plot
// as it stands.
void DrawRubberBand(Canvas& canvas, const TGraphicObjectRecord& object, TCanvasPoint start, TCanvasPoint end);

// --- The object dialog --------------------------------------------------------

inline constexpr int32_t kPlotBoxHelpContext = 238;
inline constexpr int32_t kPlotBoxPreviewWidth = 80;

// The fill type names of the dialog's list, in FillStyle order.
const std::vector<std::string>& FillStyleNames();
// The line type names, in LineStyle order from 1.
const std::vector<std::string>& LineTypeNames();

// What the dialog shows and edits.
struct TPlotBoxFields {
  uint8_t Kind = 1;           // 1 rectangle, 2 ellipse, 3 picture, 5 formatted text
  std::string Left, Top, Width, Height;
  bool Locked = false;
  int32_t LineColor = 0;      // colour value
  int32_t LineTypeIndex = 0;  // 0 normal, 1 thick, 2 dotted
  int32_t FillColor = 0xFFFFFF;
  int32_t FillStyle = 0;
  bool Transparent = false;
  int32_t CurveBar = 2;       // corner size, 0 to 100
  double AspectRatio = 1.0;   // the edited shape's height over its width (ellipse preview)
};

class TPlotBoxModel {
 public:
  // Plot mode (the default) edits the shown plot's objects; diagram mode
  // the objects of one diagram window.
  explicit TPlotBoxModel(TObjectList& objects, bool diagramMode = false, int16_t diagramWindow = 0)
      : objects_(objects), diagramMode_(diagramMode), diagramWindow_(diagramWindow) {}

  std::string Caption() const;
  bool DiagramMode() const { return diagramMode_; }
  bool LockedShown() const { return !diagramMode_; }
  // FormActivate: false when no editable object is selected (the dialog
  // has nothing to show). The edited object's rectangle is normalised.
  bool Activate();
  TGraphicObjectRecord* EditedObject() const { return edited_; }
  int32_t SelectedCount() const { return selectedCount_; }
  // The location and size fields take input with fewer than two selected.
  bool LocationEnabled() const { return selectedCount_ < 2; }
  // Pictures and formatted text show no Type, Line and Fill groups.
  bool StyleGroupsShown() const { return fields.Kind == 1 || fields.Kind == 2; }
  bool CornerBarShown() const { return fields.Kind == 1; }

  // A colour chosen in the fill panel: another colour than white while the
  // fill type is None makes the fill solid.
  void FillColorChosen(int32_t colour);
  // The fill type chosen: None makes the fill colour white.
  void FillStyleChosen(int32_t style);

  // OK: writes the fields into the edited object and, with more than one
  // selected, the style into every other selected one; unselects all.
  // False with message when Left, Top, Width or Height is no integer: the
  // style and the fields before the failing one are applied already.
  bool Apply(std::string& message);
  // Delete: frees every selected rectangle, ellipse and picture (in
  // diagram mode also formatted text) of the edited list.
  void DeleteSelected();

  // The preview image: 80 x 45 for a rectangle, 80 x 80 for an ellipse.
  int32_t PreviewHeight() const { return fields.Kind == 2 ? 80 : 45; }
  // Draws the preview cleared to face.
  void DrawFacsimile(Canvas& canvas, TRgb face) const;

  TPlotBoxFields fields;

 private:
  bool Editable(const TGraphicObjectRecord& o) const;
  bool Belongs(const TGraphicObjectRecord& o) const;

  TObjectList& objects_;
  bool diagramMode_;
  int16_t diagramWindow_;
  TGraphicObjectRecord* edited_ = nullptr;
  int32_t selectedCount_ = 0;
};

// The owner-drawn items of the dialog's lists: a line type as a sample
// line 5 pixels in from each side at mid height on white; a fill type as
// "None", "Opaque" (solid in white), a solid swatch or a hatched swatch in
// fillColour; the selected item framed.
void DrawLineTypeItem(Canvas& canvas, const TRect& rect, int32_t lineTypeIndex, int32_t lineColour);
void DrawFillStyleItem(Canvas& canvas, const TRect& rect, int32_t fillStyle, int32_t fillColour, bool selected);

}  // namespace voq
