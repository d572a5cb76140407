#include "diagram/qt/drop_down.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cstdlib>

#include "diagram/diagram_drawing.h"
#include "diagram/drop_down.h"
#include "output/canvas.h"
#include "output/drawing.h"
#include "output/palette.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

QColor ColorOf(int32_t colorRef) {
  const TRgb rgb = ColorRefToRgb(TColorRef(colorRef));
  return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

constexpr int kWidthSpare = 28;

// The entries of an owner-drawn list drawn on the item's fill colour.
class TDropDownDelegate : public QStyledItemDelegate {
 public:
  explicit TDropDownDelegate(TDropDown* box) : QStyledItemDelegate(box), box_(box) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(ColorOf(box_->FillColor)));
    const auto* item = box_->Item;
    if (item == nullptr || item->Control == nullptr || index.row() >= int(item->Control->Entries.size())) return;
    box_->DrawEntry(*painter, option.rect, item->Control->Entries[size_t(index.row())]);
  }
  // Fixed-height entries, as high as the closed list: room below the line
  // for a subscript.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(QFontMetrics(box_->font()).height() + 8);
    return size;
  }

 private:
  TDropDown* box_;
};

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
  if (OwnerDrawn() && dynamic_cast<TDropDownDelegate*>(itemDelegate()) == nullptr)
    setItemDelegate(new TDropDownDelegate(this));
  if (OwnerDrawn()) {
    const QFontMetrics m(font);
    setFixedHeight(std::abs(m.height()) + 4);
  }
}

void TDropDown::DrawEntry(QPainter& painter, const QRect& r, const std::string& entry) const {
  if (Item == nullptr) return;
  painter.save();
  painter.setClipRect(r);
  QtCanvas canvas(painter);
  const std::string shown = DropDownEntryShown(entry);
  if (shown.find('\'') != std::string::npos) {
    // Literal text: the quotes switch the codes off and are not drawn.
    RecordingCanvas fontMaker;
    MakeTextFont(fontMaker, Item->FontIndex, Item->FontSize, 1.0, 0, 0, Item->ColorIndex, Item->FontStyle, false,
                 true);
    canvas.SetFont(fontMaker.Font());
    canvas.SetTextColor(ColorRefToRgb(TColorRef(TextColor)));
    std::string plain = shown;
    std::erase(plain, '\'');
    canvas.TextOut(r.left() + 2, r.top() + 2, plain);
  } else {
    // The item renderer's formatting, on a scratch text item in the
    // list's font and colour.
    TDiagramItemRecord scratch;
    scratch.Kind = kDiagramTextItem;
    scratch.FontIndex = Item->FontIndex;
    scratch.FontSize = Item->FontSize;
    scratch.FontStyle = Item->FontStyle;
    scratch.ColorIndex = Item->ColorIndex;
    scratch.TextColor = TextColor;
    scratch.FillColor = FillColor;
    scratch.Opaque = 0;
    scratch.Framed = 0;
    scratch.Bounds = {int16_t(r.left() + 2), int16_t(r.top() + 2), 9999, 9999};
    scratch.Text = shown;
    TDiagramDrawContext context(canvas);
    DrawTextItem(context, scratch);
  }
  painter.restore();
}

void TDropDown::paintEvent(QPaintEvent* event) {
  if (!OwnerDrawn()) {
    QComboBox::paintEvent(event);
    return;
  }
  // The frame and arrow of the list, then the selected entry drawn as the
  // entries are.
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  painter.fillRect(field, ColorOf(FillColor));
  if (Item != nullptr && Item->Control != nullptr && Item->ChoiceIndex >= 0 &&
      size_t(Item->ChoiceIndex) < Item->Control->Entries.size())
    DrawEntry(painter, field.adjusted(-2, 0, 0, 0), Item->Control->Entries[size_t(Item->ChoiceIndex)]);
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
