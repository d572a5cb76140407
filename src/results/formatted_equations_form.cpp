#include "results/formatted_equations_form.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"
#include "session/compile_driver.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {

namespace {
constexpr int kTopPosition = 5;
}

TFormattedEquationsView::TFormattedEquationsView(TFormattedEquationsForm* form)
    : QAbstractScrollArea(form), form_(form) {
  viewport()->setAutoFillBackground(true);
  QPalette p = viewport()->palette();
  p.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(p);
  verticalScrollBar()->setSingleStep(16);
}

void TFormattedEquationsView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int scrollY = verticalScrollBar()->value();
  const bool ok = form_->Draw(painter, scrollY, viewport()->height());
  TRect outline;
  if (ok && dragging_ && form_->page_.DragOutline(dragPoint_.x(), dragPoint_.y(), outline)) {
    // The dragged item's outline where it would go, over the page.
    painter.resetTransform();
    painter.translate(0, -scrollY);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outline.Left, outline.Top, outline.Right - outline.Left - 1, outline.Bottom - outline.Top - 1);
  }
  painter.end();
  const int extent = form_->scrollHeight_ * 100 / 96;
  verticalScrollBar()->setRange(0, std::max(0, extent - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  horizontalScrollBar()->setRange(0, std::max(0, form_->page_.RightExtent + 25 - viewport()->width()));
  if (!ok) form_->ShowTypesetError();
}

void TFormattedEquationsView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->pos() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  if (event->button() == Qt::RightButton) {
    // The statement's text is selected in the Equations window.
    if (TEquationRecord* e = form_->page_.StatementAt(p.x(), p.y())) {
      Windows().SelectEquationsText(e->TextStart, e->TextEnd, e->LineNumber);
      Windows().ShowAndFocus(kEquationsWindow);
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  form_->page_.MouseDown(p.x(), p.y());
  dragging_ = true;
  dragPoint_ = p;
}

void TFormattedEquationsView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  dragPoint_ = event->pos() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  viewport()->update();
}

void TFormattedEquationsView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->pos() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  dragging_ = false;
  form_->page_.MouseUp(p.x(), p.y());
  viewport()->update();
}

void TFormattedEquationsView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  viewport()->update();
}

TFormattedEquationsForm::TFormattedEquationsForm(QWidget* parent) : TGForm(parent) {
  Tag = kFormattedEquationsWindow;
  setProperty("HelpContext", 10);
  setWindowTitle("Formatted Equations");
  view_ = new TFormattedEquationsView(this);
  setWidget(view_);
  resize(560, 380);
}

bool TFormattedEquationsForm::Draw(QPainter& painter, int scrollY, int height) {
  // While a read builds the statement list (a paint the abort poll lets
  // through) the page is left blank: its statements are only those read
  // so far, and their records may go before the read ends. The read's end
  // draws it again.
  if (ReadingEquations()) {
    page_.FormatRecordList.clear();
    page_.CommentHits.clear();
    page_.PaintedHeight = 0;
    return true;
  }
  // The statements of another compile (a document read, the text compiled
  // again) are laid out whole: the places of the last layout belong to
  // records that are gone.
  if (layoutClears_ != ModelState.CompiledEquationsClears) {
    page_.PaintedHeight = 0;
    layoutClears_ = ModelState.CompiledEquationsClears;
  }
  QtCanvas canvas(painter);
  painter.translate(0, -scrollY);
  layout_.SetCanvas(canvas);
  layout_.SetupFonts();
  page_.DrawFormatEqns(kTopPosition, scrollY, scrollY + height);
  layout_.SetCanvas(idleCanvas_);
  const bool ok = page_.ErrorStatement == nullptr;
  // The scroll range follows the page just drawn, also when it is to be laid
  // out again: a document opened without its compile (a macro's or a
  // client's OPEN) keeps its statements uncompiled until a command needs
  // them, and its page must still scroll to the last of them.
  scrollHeight_ = ok ? page_.PaintedHeight : 0;
  // A page drawn while the equations were not compiled (a paint while a
  // read compiles them) is laid out again at the next paint.
  if (!ok || !ModelState.EquationsCompiled) page_.PaintedHeight = 0;
  return ok;
}

void TFormattedEquationsForm::StatementsRead() {
  Relayout();
  view_->viewport()->update();
}

QImage TFormattedEquationsForm::Picture() {
  // A first pass measures the page, the second draws it.
  QImage probe(1, 1, QImage::Format_RGB32);
  {
    QPainter painter(&probe);
    page_.PaintedHeight = 0;
    Draw(painter, 0, 1 << 20);
  }
  QImage image(std::max(1, page_.RightExtent + 20), std::max(1, page_.PaintedHeight + 5), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  page_.PaintedHeight = 0;
  Draw(painter, 0, 1 << 20);
  return image;
}

void TFormattedEquationsForm::SelectAll() {
  const int top = view_->verticalScrollBar()->value();
  page_.SelectAll(top, top + view_->viewport()->height());
  view_->viewport()->update();
}

void TFormattedEquationsForm::CopytoClip() {
  page_.CopyMode = IsSelected();
  const QImage image = Picture();
  page_.CopyMode = false;
  // The picture, and the items' text for programs that take only text.
  auto* data = new QMimeData;
  data->setImageData(image);
  data->setText(ToQt(page_.CopyText()));
  QApplication::clipboard()->setMimeData(data);
  page_.PaintedHeight = 0;
  view_->viewport()->update();
}

void TFormattedEquationsForm::ShowTypesetError() {
  TEquationRecord* e = page_.ErrorStatement;
  const int32_t error = CoreState.CalcErrorCode;
  page_.ErrorStatement = nullptr;
  CoreState.CalcErrorCode = 0;
  Hide();
  if (e != nullptr) ShowEquationError(error, e->TextStart, e->TextEnd, e->LineNumber);
  if (TVOQ_D* main = MainWindow()) main->ShowAndFocus(kEquationsWindow);
}

void TFormattedEquationsForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  Relayout();
  view_->viewport()->update();
}

void TFormattedEquationsForm::closeEvent(QCloseEvent* event) {
  // The window is not destroyed, only hidden.
  event->ignore();
  Hide();
  if (CoreState.ActiveChildWindow == kFormattedEquationsWindow) {
    if (QMdiArea* area = mdiArea()) area->activateNextSubWindow();
  }
}

TFormattedEquationsForm* EnsureFormattedEquationsForm() {
  if (auto* form = WindowAs<TFormattedEquationsForm>(kFormattedEquationsWindow)) return form;
  TVOQ_D* main = MainWindow();
  auto* form = new TFormattedEquationsForm(main != nullptr ? main->MdiArea() : nullptr);
  if (main != nullptr) main->MdiArea()->addSubWindow(form);
  form->hide();
  form->IsShown = false;
  ShellState.WindowList[kFormattedEquationsWindow] = form;
  return form;
}

void MakeFormattedEquationsWindow() { EnsureFormattedEquationsForm(); }

void RedrawFormattedEquations() {
  if (auto* form = WindowAs<TFormattedEquationsForm>(kFormattedEquationsWindow)) form->StatementsRead();
}

TFormattedEquations* FormattedEquationsPage() {
  auto* form = WindowAs<TFormattedEquationsForm>(kFormattedEquationsWindow);
  return form != nullptr ? &form->Page() : nullptr;
}

void ShowFormattedEquations() {
  // The page shows the compiled equations, so it compiles only when the
  // text changed since the last read; a solution of the equations as they
  // are compiled stays shown and available to Print, the report and the
  // unit check (a compile that happens puts the guesses back).
  const bool solution = ModelState.SolutionAvailable && ModelState.EquationsCompiled;
  EnsureCompiled(false);
  ModelState.CheckOnlyMode = false;
  if (TVOQ_D* main = MainWindow())
    if (TEquationForm* equations = main->EquationForm()) equations->Editor()->document()->clearUndoRedoStacks();
  if (CoreState.CalcErrorCode != 0) return;
  ModelState.SolutionAvailable = solution;
  TFormattedEquationsForm* form = EnsureFormattedEquationsForm();
  form->Relayout();
  if (TVOQ_D* main = MainWindow()) {
    main->ShowAndFocus(kFormattedEquationsWindow);
  } else {
    form->Show();
  }
  form->View()->viewport()->update();
}

}  // namespace voq
