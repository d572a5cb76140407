#pragma once
// TDropDown: the drop-down list of a string input item on a diagram window.
// The entries are the item's Control; the choice logic is the model's
// (diagram/drop_down.h). A plain list shows whole entries; an owner-drawn
// one (the item's FormatDisplay above 0) shows each entry's text before
// "//" on the item's fill colour.
#include <QComboBox>
#include <QPainter>
#include <string>
#include <QPoint>
#include <cstdint>
#include <functional>

#include "diagram/diagram_items.h"

namespace voq {

class TDropDown : public QComboBox {
 public:
  explicit TDropDown(QWidget* window);

  int32_t TextColor = 0;
  int32_t FillColor = 0xFFFFFF;
  TDiagramItemRecord* Item = nullptr;
  bool MouseIsDown = false;
  QPoint MousePos;

  // Parent, item, font, place, 200 x 22, the entries and their selection.
  void AttachItem(TDiagramItemRecord* item, QWidget* window);
  // Colours, face, style and height from the item.
  void ApplyItemFont();
  // Width: the widest entry + 28.
  void FitWidth();
  // The entries and the selected one again from the item.
  void LoadEntries();
  bool OwnerDrawn() const;
  // Draws one entry as the owner-drawn list shows it, in r: the text before
  // "//" with the diagram's formatting codes (subscripts, superscripts,
  // Greek letters) in the item's font and colour; an entry with quotes is
  // drawn literally without them.
  void DrawEntry(QPainter& painter, const QRect& r, const std::string& entry) const;

  // The window's handlers: the user chose an entry; a Ctrl-press, move
  // and release go to the window's editing handlers (at window
  // coordinates); the window reloads and shows the list on focus.
  std::function<void(TDropDown*, int)> OnChoice;
  std::function<void(TDropDown*)> OnEnter;
  std::function<void(int kind, QPoint at)> OnCtrlMouse;  // 0 press, 1 move, 2 release

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool loading_ = false;
};

}  // namespace voq
