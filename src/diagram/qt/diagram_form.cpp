#include "diagram/qt/diagram_form.h"

#include <QCloseEvent>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

#include "core/messages.h"
#include "diagram/diagram_drawing.h"
#include "model/store_state.h"
#include "output/canvas.h"
#include "output/drawing.h"
#include "platform/qt/qt_platform.h"
#include "results/qt_canvas.h"

namespace voq {

namespace {

QPointer<TDiagramForm> TheDiagramForm;

QString ToQt(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }
std::string FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace

TDiagramView::TDiagramView(TDiagramForm* form) : QWidget(form), form_(form) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setFocusPolicy(Qt::ClickFocus);
}

void TDiagramView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtCanvas canvas(painter);
  TDiagramDrawContext context(canvas);
  context.editMode = form_->Edit.EditMode;
  // New items are measured first, so that their background is filled in
  // this very paint.
  context.measureOnly = true;
  for (const auto& item : MainDiagram.ItemList)
    if (item->WindowNumber == form_->Model.WindowNumber && item->Pending == 0 &&
        (item->Bounds.Right > 9998 || item->Bounds.Bottom > 9998))
      DrawTextItem(context, *item);
  context.measureOnly = false;
  PaintDiagram(context, form_->Model.WindowNumber);
  // The scroll range covers everything drawn: a scroll bar appears exactly
  // when the client area is smaller than the content. The view's size is
  // changed after the paint, never during it.
  if (context.extentSet) {
    const QSize wanted(context.extent.Right + 2, context.extent.Bottom + 2);
    if (wanted != minimumSize()) QTimer::singleShot(0, this, [this, wanted] { setMinimumSize(wanted); });
  }
}

void TDiagramView::mousePressEvent(QMouseEvent* event) {
  if (form_->Edit.EditMode) return;
  const QPoint at = event->position().toPoint();
  if (TDiagramItemRecord* item = form_->InputAt(at.x(), at.y())) {
    if (MainDiagram.EditItem != nullptr && MainDiagram.EditItem != item && !form_->UnloadHide()) return;
    form_->LoadShow(item);
  }
}

TDiagramForm::TDiagramForm(QWidget* parent) : TGForm(parent) {
  Tag = kDiagramWindowTag;
  Model = DiagramFormCreate(false);
  // The window opens in use mode: the tool bar comes with the editing
  // commands.
  Edit.EditMode = false;
  setWindowTitle(QStringLiteral("Diagram Window"));
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  view_ = new TDiagramView(this);
  scroll->setWidget(view_);
  setWidget(scroll);
  edit_ = new QLineEdit(view_);
  edit_->hide();
  connect(edit_, &QLineEdit::textChanged, this, [this] { EditTextChanged(); });
  connect(edit_, &QLineEdit::editingFinished, this, [this] {
    if (edit_->isVisible()) UnloadHide();
  });
  // The client area: 400 x 200 pixels.
  const QMargins frame = contentsMargins();
  resize(Model.ClientWidth + frame.left() + frame.right() + 8, Model.ClientHeight + frame.top() + frame.bottom() + 30);
  TheDiagramForm = this;
}

TDiagramForm::~TDiagramForm() {
  if (TheDiagramForm == this) TheDiagramForm = nullptr;
}

bool TDiagramForm::UnloadHide() {
  Edit.EditText = FromQt(edit_->text());
  const bool ok = voq::UnloadHide(Model, Edit);
  if (!Edit.EditVisible) edit_->hide();
  if (Edit.EditVisible && Edit.EditTextSelected) {
    edit_->show();
    edit_->selectAll();
    edit_->setFocus();
  }
  Repaint();
  return ok;
}

void TDiagramForm::FormActivate() {
  voq::FormActivate(Model, Edit);
  Repaint();
}

void TDiagramForm::UpdateInputs() {
  Edit.EditText = FromQt(edit_->text());
  voq::UpdateInputs(Model, Edit);
  if (!Edit.EditVisible) edit_->hide();
  Repaint();
}

bool TDiagramForm::HasInput() const { return voq::HasInput(Edit); }
bool TDiagramForm::HasInputorOutput() const { return voq::HasInputorOutput(Edit); }

void TDiagramForm::RespondtoTabKey() {
  Edit.EditText = FromQt(edit_->text());
  Edit.EditFocused = edit_->hasFocus();
  const TTabTarget target = voq::RespondtoTabKey(Model, Edit, 0, -1, nullptr);
  if (target.kind == TTabTarget::Item && target.item != nullptr) {
    PlaceEditBox();
  } else if (!Edit.EditVisible) {
    edit_->hide();
  } else {
    edit_->selectAll();
    edit_->setFocus();
  }
  Repaint();
}

void TDiagramForm::LoadShow(TDiagramItemRecord* item) {
  MainDiagram.CurrentItem = item;
  voq::LoadShow(Model, Edit);
  PlaceEditBox();
}

void TDiagramForm::PlaceEditBox() {
  TDiagramItemRecord* item = MainDiagram.EditItem;
  if (item == nullptr || item->Control != nullptr || !Edit.EditVisible) {
    edit_->hide();
    return;
  }
  // The item measured first: the box starts after its name.
  {
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    QtCanvas canvas(painter);
    TDiagramDrawContext context(canvas);
    context.measureOnly = true;
    DrawTextItem(context, *item);
  }
  // The box takes the item's font (face, size and style at scale 1).
  RecordingCanvas fontMaker;
  MakeTextFont(fontMaker, item->FontIndex, item->FontSize, 1.0, 0, 0, item->ColorIndex, item->FontStyle, false,
               true);
  edit_->setFont(QtCanvas::ToQFont(fontMaker.Font()));
  settingEditText_ = true;
  edit_->setText(ToQt(Edit.EditText));
  settingEditText_ = false;
  const QFontMetrics metrics(edit_->font());
  const int w = metrics.horizontalAdvance(edit_->text());
  const int h = metrics.height();
  // Over the value, grown by 3 on each side; the box is wider by ten.
  const int left = item->Bounds.Left + item->LabelWidth - 3;
  const int top = item->Bounds.Top - 3;
  edit_->setGeometry(left, top, std::max(w + 10, metrics.horizontalAdvance(QStringLiteral("G")) * 3) + 6, h + 6);
  edit_->setEnabled(!Edit.EditMode);
  edit_->show();
  if (!Edit.EditMode) {
    edit_->setFocus();
    edit_->selectAll();
  }
}

void TDiagramForm::EditTextChanged() {
  if (settingEditText_) return;
  const bool hadSolution = SolutionAvailable;
  DiagramEditChanged();
  // The outputs turn grey at once.
  if (hadSolution) Repaint();
}

void TDiagramForm::ResetWindow() {
  edit_->hide();
  Edit.EditVisible = false;
  Edit.KeepEditing = false;
  DisposeDiagramDocument();
  DiagramRedrawPending = true;
  Hide();
}

void TDiagramForm::Repaint() { view_->update(); }

TDiagramItemRecord* TDiagramForm::InputAt(int x, int y) const {
  for (const auto& item : MainDiagram.ItemList) {
    if (item->Kind != kDiagramInputItem || item->WindowNumber != Model.WindowNumber) continue;
    const TSmallRect& b = item->Bounds;
    if (x >= b.Left - 3 && x <= b.Right + 3 && y >= b.Top - 3 && y <= b.Bottom + 3) return item.get();
  }
  return nullptr;
}

void TDiagramForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  Edit.Shown = true;
}

void TDiagramForm::hideEvent(QHideEvent* event) {
  TGForm::hideEvent(event);
  if (!isVisible()) Edit.Shown = IsShown && isVisible();
}

void TDiagramForm::closeEvent(QCloseEvent* event) {
  // Closing only hides the window; its content stays.
  if (!UnloadHide()) {
    event->ignore();
    return;
  }
  event->ignore();
  Hide();
  Edit.Shown = false;
}

bool TDiagramForm::DiagramShown() const { return Edit.Shown; }

int32_t TDiagramForm::DiagramInputCount() const {
  int32_t n = 0;
  for (const auto& item : MainDiagram.ItemList) n += item->Kind == kDiagramInputItem ? 1 : 0;
  return n;
}

bool TDiagramForm::ComplexAlgebra() const { return false; }

TDiagramForm* EnsureDiagramForm(QWidget* mdiArea) {
  if (TheDiagramForm != nullptr) return TheDiagramForm;
  auto* form = new TDiagramForm();
  if (auto* area = qobject_cast<QMdiArea*>(mdiArea)) area->addSubWindow(form);
  form->Hide();
  return form;
}

TDiagramForm* DiagramFormWindow() { return TheDiagramForm; }

}  // namespace voq
