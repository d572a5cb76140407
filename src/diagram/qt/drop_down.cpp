#include "diagram/qt/drop_down.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cstdlib>

#include "diagram/drop_down.h"
#include "output/canvas.h"
#include "output/drawing.h"
#include "output/palette.h"
#include "platform/qt/qt_platform.h"
#include "results/qt_canvas.h"

namespace voq {

namespace {

QColor ColorOf(int32_t colorRef) {
  const TRgb rgb = ColorRefToRgb(TColorRef(colorRef));
  return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QString ToQt(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

constexpr int kWidthSpare = 28;

}  // namespace

TDropDown::TDropDown(QWidget* window) : QComboBox(window) {
  setEditable(false);
  setFrame(false);  // flat, no 3-D border
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (!loading_ && OnChoice) OnChoice(this, index);
  });
}

bool TDropDown::OwnerDrawn() const { return Item != nullptr && Item->FormatDisplay > 0; }

void TDropDown::AttachItem(TDiagramItemRecord* item, QWidget* window) {
  setParent(window);
  Item = item;
  resize(200, 22);
  ApplyItemFont();
  LoadEntries();
  FitWidth();
  setEnabled(true);
  show();
}

void TDropDown::ApplyItemFont() {
  if (Item == nullptr) return;
  TextColor = Item->TextColor;
  FillColor = Item->FillColor;
  RecordingCanvas fontMaker;
  MakeTextFont(fontMaker, Item->FontIndex, Item->FontSize, 1.0, 0, 0, Item->ColorIndex, Item->FontStyle, false, true);
  const QFont font = QtCanvas::ToQFont(fontMaker.Font());
  setFont(font);
  view()->setFont(font);
  QPalette p = palette();
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
    p.setColor(role, ColorOf(FillColor));
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    p.setColor(role, ColorOf(TextColor));
  setPalette(p);
  view()->setPalette(p);
  if (OwnerDrawn()) {
    const QFontMetrics m(font);
    setFixedHeight(std::abs(m.height()) + 4);
  }
}

void TDropDown::LoadEntries() {
  loading_ = true;
  clear();
  if (Item != nullptr && Item->Control != nullptr) {
    for (const std::string& entry : Item->Control->Entries)
      addItem(ToQt(OwnerDrawn() ? DropDownEntryPlain(entry) : entry));
    const int index = Item->ChoiceIndex;
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
  }
  loading_ = false;
}

void TDropDown::FitWidth() {
  const QFontMetrics m(font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, m.horizontalAdvance(itemText(i)));
  // Room for the arrow button of the list.
  setFixedWidth(widest + kWidthSpare);
  if (OwnerDrawn()) setFixedHeight(m.height() + 8);
  if (Item != nullptr && Item->Control != nullptr) Item->Control->Width = width();
}

void TDropDown::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  if (OnEnter) OnEnter(this);
}

void TDropDown::mousePressEvent(QMouseEvent* event) {
  const Qt::KeyboardModifiers keys = event->modifiers();
  if (event->button() == Qt::LeftButton) {
    MouseIsDown = true;
    MousePos = event->position().toPoint();
  }
  if (event->button() == Qt::LeftButton && (keys & Qt::ControlModifier) && !(keys & Qt::ShiftModifier) &&
      OnCtrlMouse) {
    OnCtrlMouse(0, pos() + event->position().toPoint());
    return;
  }
  QComboBox::mousePressEvent(event);
}

void TDropDown::mouseMoveEvent(QMouseEvent* event) {
  const Qt::KeyboardModifiers keys = event->modifiers();
  if ((keys & Qt::ControlModifier) && !(keys & Qt::ShiftModifier) && OnCtrlMouse) {
    OnCtrlMouse(1, pos() + event->position().toPoint());
    return;
  }
  QComboBox::mouseMoveEvent(event);
}

void TDropDown::mouseReleaseEvent(QMouseEvent* event) {
  const Qt::KeyboardModifiers keys = event->modifiers();
  MouseIsDown = false;
  if (event->button() == Qt::LeftButton && (keys & Qt::ControlModifier) && !(keys & Qt::ShiftModifier) &&
      OnCtrlMouse) {
    OnCtrlMouse(2, pos() + event->position().toPoint());
    return;
  }
  QComboBox::mouseReleaseEvent(event);
}

}  // namespace voq
