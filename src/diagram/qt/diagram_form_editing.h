#pragma once
// The mouse and key editing of a diagram window: the gestures of the
// mouse as a state machine over the window's TDiagramSelection
// (diagram/diagram_selection.h), the selection rectangle and the outlines
// of drags in an overlay over the view, the item and group pop-up menus,
// and the commands of the tool bar and pop-ups (diagram/diagram_groups.h).
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "diagram/diagram_groups.h"
#include "diagram/diagram_selection.h"
#include "diagram/qt/diagram_view_state.h"

class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPainter;
class QWidget;

namespace voq {

class TDiagramForm;

class TDiagramEditing : public QObject {
 public:
  explicit TDiagramEditing(TDiagramForm* form);
  ~TDiagramEditing() override;

  TDiagramSelection Selection;

  // Gesture state of the window (document coordinates).
  QPoint DownPoint;
  // In edit mode, the last left click on empty space: a new text item or
  // button made next is put there rather than over the window's top left.
  // Any other click forgets it; taking it forgets it too.
  std::optional<QPoint> PlacePoint;
  std::optional<QPoint> TakePlacePoint() { return std::exchange(PlacePoint, std::nullopt); }
  QPoint LastMousePos;
  QElapsedTimer DownTime;
  bool DraggingText = false;
  bool DraggingObjects = false;
  bool DraggingBackground = false;
  bool DraggingToolBar = false;
  bool DrawingHotArea = false;
  bool TrackingSelection = false;  // TrackSelectionRect runs
  bool RightClickOpen = false;
  uint8_t ObjectEditMode = 0;
  QRect NewHotAreaRect;
  QRect BackgroundOutline;
  QRect TrackedRect;  // the selection rectangle while it is dragged
  // The drag of an item or object takes effect only this long after the
  // press, so that a quick click never moves what it selects.
  static constexpr qint64 kDragDelayMs = 250;

  // The window's mouse events (the view's points).
  void FormMouseDown(QMouseEvent* event);
  void FormMouseMove(QMouseEvent* event);
  void FormMouseUp(QMouseEvent* event);
  // Arrows, Delete and Esc of the window; true when the key was taken.
  bool FormKeyDown(QKeyEvent* event);

  // Edit mode on or off (the tool bar shown or hidden) in this window.
  void HideorShowToolBar();
  void EnableDropDowns();
  void UnselectAll();
  void UpdateToolbarButtons();
  TDiagramToolbarState ToolButtons;

  // Tool bar and pop-up commands.
  void AlignButtonClick();
  void GroupBtnClick();
  void UnGroupBtnClick();
  void Stack(TStackCommand command);
  void lineButtonClick();
  void BoxButtonClick();
  void CircleButtonClick();
  void TextButtonClick();
  void DeletefromMenu();
  // Properties on an object: the object dialog, or the line dialog for a
  // line, in their diagram mode over the window's selected objects.
  void ObjectProperties();
  // The kind of object the next drag draws (0 line, 1 box, 2 ellipse), -1
  // no tool.
  int32_t AddingKind = -1;

  QMenu* aPopUp1() const { return popUp1_; }
  QMenu* aPopup2() const { return popup2_; }
  QAction* UngroupEntry() const { return ungroup_; }
  QAction* GroupEntry() const { return group_; }
  // Pop-ups open modally at the pointer unless this is set (tests).
  bool PopupsNonModal = false;

  // Draws the selected items' frames after the content.
  void PaintSelection(QPainter& painter);
  // The overlay's outlines: the selection rectangle, a new hot area, the
  // background picture, a new object.
  void PaintOverlay(QPainter& painter);
  QWidget* Overlay() const { return overlay_; }

  // Delete sets it around the cut of the diagram clipboard
  // (DiagramViewState.Seams.Editing.CuttoClip).
  bool DeleteWithoutClipboard = false;

 private:
  void RightDown(const QPoint& p);
  void LeftDown(QMouseEvent* event, const QPoint& p);
  void FinishTracking(bool cancelled);
  void ShowHint(const QPoint& p);
  void Repaint();
  std::vector<uint8_t> GroupPicture(const TDiagramGroup& members, const TRect& extent);

  bool eventFilter(QObject* watched, QEvent* event) override;

  TDiagramForm* form_;
  QWidget* overlay_ = nullptr;
  QMenu* popUp1_ = nullptr;
  QMenu* popup2_ = nullptr;
  QAction* ungroup_ = nullptr;
  QAction* group_ = nullptr;
  QPoint addStart_;
  QPoint addEnd_;
  bool adding_ = false;
};

}  // namespace voq
