// The Diagram window's tool bar panel and the window's side of it: edit
// mode follows the panel, the panel's drag, its close box and the enabled
// state of the selection tools.
#include "diagram/qt/diagram_tool_bar.h"

#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "diagram/qt/button_glyphs.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/plot_button.h"

namespace voq {
namespace {

constexpr int kToolSize = 24;
constexpr int kColumns = 4;

// The drawing tools' glyphs: 16 x 16, black on a transparent ground.
enum class TDrawGlyph { Text, Line, Box, Ellipse, Align, Group, Ungroup };

QPixmap DrawToolGlyph(TDrawGlyph kind) {
  QPixmap glyph(kGlyphSize, kGlyphSize);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing, kind == TDrawGlyph::Ellipse || kind == TDrawGlyph::Line);
  const QPen black(QColor(0, 0, 0), 1);
  p.setPen(black);
  p.setBrush(Qt::NoBrush);
  switch (kind) {
    case TDrawGlyph::Text: {
      QPainterPath a;
      a.moveTo(2.5, 14.5);
      a.lineTo(8, 1.5);
      a.lineTo(13.5, 14.5);
      a.moveTo(4.5, 10.5);
      a.lineTo(11.5, 10.5);
      p.setPen(QPen(QColor(0, 0, 0), 2));
      p.drawPath(a);
      break;
    }
    case TDrawGlyph::Line:
      p.setPen(QPen(QColor(0, 0, 0), 1.5));
      p.drawLine(QPointF(2, 14), QPointF(14, 2));
      break;
    case TDrawGlyph::Box:
      p.drawRect(2, 3, 11, 9);
      break;
    case TDrawGlyph::Ellipse:
      p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
      break;
    case TDrawGlyph::Align:
      // Three bars against one left edge.
      p.drawLine(2, 1, 2, 14);
      p.fillRect(3, 3, 10, 2, QColor(0, 0, 128));
      p.fillRect(3, 7, 6, 2, QColor(0, 0, 128));
      p.fillRect(3, 11, 8, 2, QColor(0, 0, 128));
      break;
    case TDrawGlyph::Group:
      // Two shapes inside one dotted frame.
      p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
      p.drawRect(0, 0, 15, 15);
      p.setPen(black);
      p.fillRect(3, 3, 5, 5, QColor(0, 128, 0));
      p.drawRect(3, 3, 5, 5);
      p.fillRect(8, 8, 5, 5, QColor(0, 0, 255));
      p.drawRect(8, 8, 5, 5);
      break;
    case TDrawGlyph::Ungroup:
      // The same two shapes apart, each in its own dotted frame.
      p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
      p.drawRect(0, 0, 8, 8);
      p.drawRect(7, 7, 8, 8);
      p.setPen(black);
      p.fillRect(2, 2, 5, 5, QColor(0, 128, 0));
      p.drawRect(2, 2, 4, 4);
      p.fillRect(9, 9, 5, 5, QColor(0, 0, 255));
      p.drawRect(9, 9, 4, 4);
      break;
  }
  return glyph;
}

}  // namespace

TDiagramToolBar::TDiagramToolBar(TDiagramForm* form, QWidget* client) : QFrame(client), form_(form) {
  setObjectName(QStringLiteral("ToolBar"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(1);
  setAutoFillBackground(true);
  setCursor(Qt::SizeAllCursor);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(3, 1, 3, 3);
  grid->setHorizontalSpacing(1);
  grid->setVerticalSpacing(1);

  // The close box, alone on the top strip; the strip is where the panel is
  // taken to be dragged.
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("CloseToolBar"));
  close->setText(QString(QChar(0x00D7)));
  close->setAutoRaise(true);
  close->setFixedSize(14, 14);
  close->setCursor(Qt::ArrowCursor);
  grid->addWidget(close, 0, kColumns - 1, Qt::AlignRight | Qt::AlignTop);
  connect(close, &QToolButton::clicked, this, [form] { form->CloseToolBarClick(); });

  struct TToolEntry {
    const char* name;
    const char* hint;
    QPixmap glyph;
    const char* text;
    std::function<void()> click;
  };
  TDiagramEditing& e = form->Editing();
  const TToolEntry drawing[] = {
      {"TextButton", "Add text", DrawToolGlyph(TDrawGlyph::Text), "", [&e] { e.TextButtonClick(); }},
      {"lineButton", "Add line", DrawToolGlyph(TDrawGlyph::Line), "", [&e] { e.lineButtonClick(); }},
      {"BoxButton", "Add rectangle", DrawToolGlyph(TDrawGlyph::Box), "", [&e] { e.BoxButtonClick(); }},
      {"CircleButton", "Add ellipse", DrawToolGlyph(TDrawGlyph::Ellipse), "", [&e] { e.CircleButtonClick(); }},
      {"AlignButton", "Align", DrawToolGlyph(TDrawGlyph::Align), "", [&e] { e.AlignButtonClick(); }},
      {"GroupBtn", "Group", DrawToolGlyph(TDrawGlyph::Group), "", [&e] { e.GroupBtnClick(); }},
      {"UnGroupBtn", "Ungroup", DrawToolGlyph(TDrawGlyph::Ungroup), "", [&e] { e.UnGroupBtnClick(); }},
  };
  const TToolEntry buttons[] = {
      {"MakeCalcButton", "Show/Hide Calculate Button", CalcButtonGlyph(1), "", [form] { form->MakeCalcButtonClick(); }},
      {"MakeSaveButton", "Show/Hide Save Inputs Button", QPixmap(), "S", [form] { form->MakeSaveButtonClick(); }},
      {"MakeLoadButton", "Show/Hide Load Inputs Button", QPixmap(), "L", [form] { form->MakeLoadButtonClick(); }},
      {"AddHelpBtn", "Add Help button", HelpButtonGlyph(), "", [form] { form->AddHelpBtnClick(); }},
      {"MakePrintButton", "Show/Hide Print Button", PrintButtonGlyph(), "", [form] { form->MakePrintButtonClick(); }},
      {"PlotButton", "Add plot access button", PlotButtonGlyph(), "", [form] { form->PlotButtonClick(); }},
      {"VOQLink", "Add file link button", LinkButtonGlyph(2), "", [form] { form->VOQLinkClick(); }},
  };
  const auto add = [this, grid](const TToolEntry& t, int row, int column) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(t.name));
    b->setToolTip(QString::fromLatin1(t.hint));
    b->setAutoRaise(true);
    b->setFixedSize(kToolSize, kToolSize);
    b->setCursor(Qt::ArrowCursor);
    if (t.glyph.isNull()) {
      b->setText(QString::fromLatin1(t.text));
      b->setFont(DiagramButtonFont());
    } else {
      b->setIcon(QIcon(t.glyph));
      b->setIconSize(QSize(kGlyphSize, kGlyphSize));
    }
    connect(b, &QToolButton::clicked, this, [this, click = t.click] {
      click();
      // A tool may have changed the selection or left its object tool.
      UpdateButtons(form_->Editing().ToolButtons);
    });
    grid->addWidget(b, row, column);
    return b;
  };
  int k = 0;
  for (const TToolEntry& t : drawing) {
    add(t, 1 + k / kColumns, k % kColumns);
    ++k;
  }
  // The object tools stay pressed until their object is drawn.
  for (const char* name : {"lineButton", "BoxButton", "CircleButton"}) Tool(name)->setCheckable(true);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  const int ruleRow = 1 + (k + kColumns - 1) / kColumns;
  grid->addWidget(rule, ruleRow, 0, 1, kColumns);
  k = 0;
  for (const TToolEntry& t : buttons) {
    add(t, ruleRow + 1 + k / kColumns, k % kColumns);
    ++k;
  }
  // Save and Load belong to the main window.
  if (form->IsChild()) {
    Tool("MakeSaveButton")->hide();
    Tool("MakeLoadButton")->hide();
  }
  UpdateButtons(TDiagramToolbarState{});
  adjustSize();
  hide();
}

QToolButton* TDiagramToolBar::Tool(const char* name) const {
  return findChild<QToolButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TDiagramToolBar::UpdateButtons(const TDiagramToolbarState& state) {
  Tool("AlignButton")->setEnabled(state.AlignButton);
  Tool("GroupBtn")->setEnabled(state.GroupBtn);
  Tool("UnGroupBtn")->setEnabled(state.UnGroupBtn);
  const int32_t adding = form_->Editing().AddingKind;
  Tool("lineButton")->setChecked(adding == 0);
  Tool("BoxButton")->setChecked(adding == 1);
  Tool("CircleButton")->setChecked(adding == 2);
}

void TDiagramToolBar::mousePressEvent(QMouseEvent* event) { form_->ToolBarMouseDown(event); }
void TDiagramToolBar::mouseMoveEvent(QMouseEvent* event) { form_->ToolBarMouseMove(event); }
void TDiagramToolBar::mouseReleaseEvent(QMouseEvent* event) { form_->ToolBarMouseUp(event); }

// ------------------------------------------------------------ the window's side

void TDiagramForm::MakeToolBar() {
  QWidget* client = view_;
  if (auto* scroll = qobject_cast<QScrollArea*>(widget())) client = scroll->viewport();
  toolBar_ = new TDiagramToolBar(this, client);
  toolBar_->move(Model.ToolBarLeft, Model.ToolBarTop);
}

void TDiagramForm::SyncToolBar(bool keepInside) {
  if (toolBar_ == nullptr) return;
  const bool shown = Edit.EditMode && !CoreState.DistributableMode;
  if (shown && keepInside) {
    const QSize client = ClientSize();
    const QPoint at = KeepToolBarInside(QPoint(Model.ToolBarLeft, Model.ToolBarTop), toolBar_->width(),
                                        toolBar_->height(), client.width(), client.height());
    Model.ToolBarLeft = at.x();
    Model.ToolBarTop = at.y();
    // Edit mode may always save the inputs.
    if (buttons_ != nullptr && buttons_->SaveButton->isVisible()) buttons_->SaveButton->setEnabled(true);
  }
  toolBar_->move(Model.ToolBarLeft, Model.ToolBarTop);
  toolBar_->setVisible(shown);
  if (shown) {
    toolBar_->UpdateButtons(editing_->ToolButtons);
    toolBar_->raise();
  }
}

void TDiagramForm::ShowToolButtons(const TDiagramToolbarState& state) {
  if (toolBar_ != nullptr) toolBar_->UpdateButtons(state);
}

void TDiagramForm::CloseToolBarClick() { editing_->HideorShowToolBar(); }

void TDiagramForm::ToolBarMouseDown(QMouseEvent* event) {
  if (!Edit.EditMode || event->button() != Qt::LeftButton) return;
  TDiagramEditing& e = *editing_;
  e.UnselectAll();
  e.DraggingToolBar = true;
  e.LastMousePos = toolBar_->parentWidget()->mapFromGlobal(event->globalPosition().toPoint());
  Repaint();
}

void TDiagramForm::ToolBarMouseMove(QMouseEvent* event) {
  TDiagramEditing& e = *editing_;
  if (!e.DraggingToolBar) return;
  const QPoint p = toolBar_->parentWidget()->mapFromGlobal(event->globalPosition().toPoint());
  // Never above or left of the client area; the pointer keeps its place
  // on the panel only while the panel can follow it.
  Model.ToolBarLeft = std::max(0, Model.ToolBarLeft + p.x() - e.LastMousePos.x());
  Model.ToolBarTop = std::max(0, Model.ToolBarTop + p.y() - e.LastMousePos.y());
  e.LastMousePos = p;
  toolBar_->move(Model.ToolBarLeft, Model.ToolBarTop);
}

void TDiagramForm::ToolBarMouseUp(QMouseEvent*) {
  editing_->DraggingToolBar = false;
  StoreHotAreaWindow();
}

}  // namespace voq
