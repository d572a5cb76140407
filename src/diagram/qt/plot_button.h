#pragma once
// The Diagram window's buttons as widgets: TPlotButton, a placed show-plot,
// link or print button, and TDiagramButtons, one window's fixed Calculate,
// Help, Save and Load buttons with its placed buttons. In edit mode (the
// window's tool bar shown) a left drag moves a button and a right click
// asks for its properties; otherwise a click performs its action. What the
// records mean and how they are stored is diagram/diagram_buttons.h.
#include <QPoint>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "diagram/button_editing.h"
#include "diagram/diagram_buttons.h"

namespace voq {

// The placed and fixed buttons' face: bold, 8 points.
QFont DiagramButtonFont();
// SizeButtonCaption measured in that face.
int32_t DiagramButtonCaptionWidth(const std::string& caption, bool glyphEmpty);
ButtonTextWidth DiagramButtonTextWidth();

class TPlotButton : public QPushButton {
 public:
  TPlotButton(QWidget* parent, const TPlotButtonRecord& record);

  TPlotButtonRecord Record;
  QPoint DragPoint;  // global cursor position while dragged

  // Caption, glyph, font and geometry from Record.
  void ApplyRecord();

  std::function<bool()> EditMode;
  // A left press outside edit mode: the button's action.
  std::function<void(TPlotButton&)> Action;
  // A right press in edit mode: the properties.
  std::function<void(TPlotButton&)> Properties;
  // Before a drag starts (the window's items are deselected).
  std::function<void()> DragStarted;
  // After a drag (the document changed).
  std::function<void()> Dragged;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The glyph a placed button shows (none when HasGlyph is off).
QPixmap PlacedButtonGlyph(const TPlotButtonRecord& record);

// One window's fixed buttons as widgets over the window's drawing area.
class TDiagramButtons {
 public:
  explicit TDiagramButtons(QWidget* area);

  QPushButton* CalcButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* SaveButton = nullptr;  // main window only
  QPushButton* LoadButton = nullptr;
  std::vector<TPlotButton*> Placed;

  // The fixed buttons from their records.
  void ApplyCalc(const TCalcButtonRecord& calc);
  void ApplyHelp(const THelpButtonRecord& help);
  void ApplyInputs(QPushButton* button, const TInputsButtonRecord& record);
  // A placed button made on the area.
  TPlotButton* AddPlaced(const TPlotButtonRecord& record);
  void RemovePlaced(TPlotButton* button);

 private:
  QWidget* area_;
};

}  // namespace voq
