/*
 * Turns stored button records into Qt push buttons over a drawing area, and lets a placed button
 * be clicked or dragged. A placed button holds its own copy of its record, which ApplyRecord shows
 * and a drag updates; the fixed buttons hold none and are filled by the Apply calls. A press asks
 * EditMode what it means: outside edit mode a left press runs Action, inside it a left press
 * starts a drag and a right press asks for Properties. The callbacks are set after construction,
 * and an unset one is skipped.
 */
#include "diagram/qt/plot_button.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <algorithm>

#include "diagram/qt/button_glyphs.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

QFont DiagramButtonFont() {
  QFont f("DejaVu Sans");
  f.setPointSize(8);
  f.setBold(true);
  return f;
}

int32_t DiagramButtonCaptionWidth(const std::string& caption, bool glyphEmpty) {
  return SizeButtonCaption(caption, glyphEmpty, [](const std::string& s) {
    return int32_t(QFontMetrics(DiagramButtonFont()).horizontalAdvance(ToQt(s)));
  });
}

ButtonTextWidth DiagramButtonTextWidth() {
  return [](const std::string& s) {
    return int32_t(QFontMetrics(DiagramButtonFont()).horizontalAdvance(ToQt(s)));
  };
}

QPixmap PlacedButtonGlyph(const TPlotButtonRecord& record) {
  if (!record.HasGlyph) return QPixmap();
  switch (record.ButtonKind) {
    case kShowPlotButton:
      return PlotButtonGlyph();
    case kPrintButton:
      return PrintButtonGlyph();
    default:
      // An ImageIndex below 1 gives a null pixmap, for which SetGlyph clears the icon.
      return record.ImageIndex >= 1 ? LinkButtonGlyph(record.ImageIndex) : QPixmap();
  }
}

namespace {

void SetGlyph(QPushButton* button, const QPixmap& glyph) {
  button->setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
  button->setIconSize(QSize(kGlyphSize, kGlyphSize));
}

void SetBounds(QPushButton* button, const TButtonBounds& b) {
  // A record with a zero or negative size still gets a widget one pixel wide or high.
  button->setGeometry(b.Left, b.Top, std::max(b.Width, 1), std::max(b.Height, 1));
}

}  // namespace

TPlotButton::TPlotButton(QWidget* parent, const TPlotButtonRecord& record) : QPushButton(parent), Record(record) {
  setFocusPolicy(Qt::StrongFocus);
  ApplyRecord();
}

void TPlotButton::ApplyRecord() {
  setText(ToQt(Record.Caption));
  setFont(DiagramButtonFont());
  SetGlyph(this, PlacedButtonGlyph(Record));
  SetBounds(this, Record.Bounds);
  setVisible(Record.Visible);
}

void TPlotButton::mousePressEvent(QMouseEvent* event) {
  // An unset EditMode counts as not editing.
  const bool edit = EditMode && EditMode();
  if (!edit) {
    Record.Dragging = false;
    if (event->button() == Qt::LeftButton && Action) Action(*this);
    event->accept();
    return;
  }
  if (event->button() == Qt::RightButton) {
    if (Properties) Properties(*this);
  } else if (event->button() == Qt::LeftButton) {
    if (DragStarted) DragStarted();
    Record.Dragging = true;
    DragPoint = event->globalPosition().toPoint();
    grabMouse();
  }
  event->accept();
}

void TPlotButton::mouseMoveEvent(QMouseEvent* event) {
  if (!Record.Dragging) return;
  const QPoint now = event->globalPosition().toPoint();
  // The step since the last event is measured in global coordinates, because the button itself
  // moves under the cursor: a cursor going from 300 to 304 shifts the button by 4.
  move(pos() + (now - DragPoint));
  DragPoint = now;
  // The record follows the widget at each move, so it is current when Dragged is called on
  // release.
  Record.Bounds.Left = x();
  Record.Bounds.Top = y();
  event->accept();
}

void TPlotButton::mouseReleaseEvent(QMouseEvent* event) {
  releaseMouse();
  if (Record.Dragging) {
    Record.Dragging = false;
    if (Dragged) Dragged();
  }
  event->accept();
}

TDiagramButtons::TDiagramButtons(QWidget* area) : area_(area) {
  auto make = [area](const char* caption, const char* hint) {
    auto* b = new QPushButton(caption, area);
    b->setFont(DiagramButtonFont());
    b->setToolTip(hint);
    b->hide();
    return b;
  };
  CalcButton = make("Calculate", "");
  HelpButton = make("Help", "");
  SaveButton = make("Save", "Save Current Inputs");
  LoadButton = make("Load", "Read Input File");
}

void TDiagramButtons::ApplyCalc(const TCalcButtonRecord& calc) {
  CalcButton->setText(ToQt(calc.Caption));
  // The glyph number is one above the action's: action 0 shows glyph 1.
  SetGlyph(CalcButton, calc.HasGlyph ? CalcButtonGlyph(calc.Action + 1) : QPixmap());
  SetBounds(CalcButton, calc.Bounds);
  CalcButton->setVisible(calc.Visible);
}

void TDiagramButtons::ApplyHelp(const THelpButtonRecord& help) {
  HelpButton->setText(ToQt(help.Caption));
  SetGlyph(HelpButton, help.HasGlyph ? HelpButtonGlyph() : QPixmap());
  SetBounds(HelpButton, help.Bounds);
  HelpButton->setVisible(help.Visible);
}

void TDiagramButtons::ApplyInputs(QPushButton* button, const TInputsButtonRecord& record) {
  button->setText(ToQt(record.Caption));
  SetBounds(button, record.Bounds);
  button->setVisible(record.Visible);
}

TPlotButton* TDiagramButtons::AddPlaced(const TPlotButtonRecord& record) {
  auto* b = new TPlotButton(area_, record);
  Placed.push_back(b);
  return b;
}

void TDiagramButtons::RemovePlaced(TPlotButton* button) {
  // The pointer leaves Placed at once while deleteLater waits for the event loop, so a handler of
  // this button that is still running keeps a live object.
  Placed.erase(std::remove(Placed.begin(), Placed.end(), button), Placed.end());
  button->deleteLater();
}

}  // namespace voq
