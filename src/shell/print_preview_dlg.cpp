#include "shell/print_preview_dlg.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "output/output_state.h"
#include "output/print_engine.h"
#include "shell/shell_state.h"

namespace voq {

TPreviewDlg::TPreviewDlg(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("PreviewDlg"));
  setWindowTitle(QStringLiteral("Print Preview"));
  setProperty("helpContext", 18);
  setAttribute(Qt::WA_DeleteOnClose, false);
  nextBtn_ = new QPushButton(QStringLiteral("Next"), this);
  backBtn_ = new QPushButton(QStringLiteral("Back"), this);
  cancelBtn_ = new QPushButton(QStringLiteral("Cancel"), this);
  zoomBtn_ = new QPushButton(QStringLiteral("Zoom In"), this);
  for (QPushButton* button : {nextBtn_, backBtn_, cancelBtn_, zoomBtn_}) {
    button->setFocusPolicy(Qt::NoFocus);  // the window takes the keys
    button->resize(80, button->sizeHint().height());
  }
  scrollBox_ = new QScrollArea(this);
  scrollBox_->setFocusPolicy(Qt::NoFocus);
  scrollBox_->setBackgroundRole(QPalette::Dark);
  pageImage_ = new QLabel;
  pageImage_->setScaledContents(true);
  pageImage_->setAutoFillBackground(true);
  scrollBox_->setWidget(pageImage_);
  scrollBox_->setWidgetResizable(false);
  setFocusPolicy(Qt::StrongFocus);
  ShellState.PreviewZoomFactor = 1;

  connect(nextBtn_, &QPushButton::clicked, this, [this] { NextBtnClick(); });
  connect(backBtn_, &QPushButton::clicked, this, [this] { BackBtnClick(); });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(zoomBtn_, &QPushButton::clicked, this, [this] { ZoomBtnClick(); });
}

TPreviewDlg::~TPreviewDlg() {
  if (loop_ != nullptr) loop_->quit();
}

void TPreviewDlg::SetPageSize(int32_t width, int32_t height) {
  pageWidth_ = std::max(width, 1);
  pageHeight_ = std::max(height, 1);
  page_ = QImage();
  nextBtn_->setEnabled(true);
  cancelBtn_->setText(QStringLiteral("Cancel"));
  SetSize();
  // A job run again after Back comes back zoomed when the last one was.
  if (OutputState.PrintState.ZoomOnRestart && !zoomed_ && pageHeight_ > pageWidth_) ZoomBtnClick();
}

void TPreviewDlg::SetSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  const int W = area.width();
  const int H = area.height();
  setGeometry(area.left(), area.top(), W, H);
  const double pw = pageWidth_;
  const double ph = pageHeight_;
  const int cancelWidth = cancelBtn_->width();
  const int buttonHeight = nextBtn_->height();
  if (pageHeight_ > pageWidth_) {
    zoomBtn_->setVisible(true);
    int h = H - 20;
    int w = int(std::lround(h * pw / ph));
    if (W < w + 2 * cancelWidth + 20) {
      w = W - 2 * cancelWidth - 10;
      h = int(std::lround(w * ph / pw));
    }
    if (zoomed_) {
      scrollBox_->setGeometry(10, 5, W - 120 - 10, h);
    } else {
      // Centred, but never under the button column.
      scrollBox_->setGeometry(std::max(std::min((W - w) / 2, W - 100 - 10 - w), 0), 5, w, h);
    }
    const int left = W - 100;
    nextBtn_->move(left, buttonHeight + 20);
    backBtn_->move(left, nextBtn_->geometry().bottom() + 1 + 20);
    cancelBtn_->move(left, backBtn_->geometry().bottom() + 1 + 20);
    zoomBtn_->move(left, cancelBtn_->geometry().bottom() + 1 + 20);
  } else {
    // A landscape page already fills the width: no zoom.
    zoomBtn_->setVisible(false);
    const double inch = screen != nullptr ? screen->logicalDotsPerInchX() : 96;
    int w = W > 10 * inch ? int(10 * inch) : W - 20;
    int h = int(std::lround(w * ph / pw));
    if (H < h + buttonHeight + 35) {
      h = H - buttonHeight - 35;
      w = int(std::lround(h * pw / ph));
    }
    const int frame = 2 * scrollBox_->frameWidth();
    scrollBox_->setGeometry((W - w) / 2, 40, w + frame, h + frame);
    nextBtn_->move(24, 5);
    zoomBtn_->move((W - zoomBtn_->width()) / 2, 5);
    cancelBtn_->move(W - zoomBtn_->width() - 24, 5);
    backBtn_->move(24, nextBtn_->geometry().bottom() + 1 + 20);
  }
  if (!zoomed_) {
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QSize client = scrollBox_->viewport()->size();
    pageImage_->resize(scrollBox_->width() - 2 * scrollBox_->frameWidth(),
                       scrollBox_->height() - 2 * scrollBox_->frameWidth());
    (void)client;
  }
  ShowImage();
}

void TPreviewDlg::ZoomBtnClick() {
  zoomed_ = !zoomed_;
  if (!zoomed_) {
    ShellState.PreviewZoomFactor = 1;
    scrollBox_->horizontalScrollBar()->setValue(0);
    scrollBox_->verticalScrollBar()->setValue(0);
    SetSize();
    zoomBtn_->setText(QStringLiteral("Zoom In"));
  } else {
    SetSize();
    // The page as wide as the box, the vertical scroll bar beside it.
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int width =
        scrollBox_->width() - 2 * scrollBox_->frameWidth() - scrollBox_->verticalScrollBar()->sizeHint().width();
    const int height = int(std::lround(double(width) * pageHeight_ / pageWidth_));
    ShellState.PreviewZoomFactor = double(height) / pageHeight_;
    pageImage_->resize(width, height);
    zoomBtn_->setText(QStringLiteral("Zoom Out"));
  }
  ShowImage();
}

void TPreviewDlg::Draw(const QImage& page) {
  page_ = page;
  ShowImage();
}

void TPreviewDlg::ShowImage() {
  if (page_.isNull()) {
    QImage white(std::max(pageImage_->width(), 1), std::max(pageImage_->height(), 1), QImage::Format_RGB32);
    white.fill(Qt::white);
    pageImage_->setPixmap(QPixmap::fromImage(white));
    return;
  }
  pageImage_->setPixmap(QPixmap::fromImage(
      page_.scaled(pageImage_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TPreviewDlg::LastPage() {
  nextBtn_->setEnabled(false);
  cancelBtn_->setText(QStringLiteral("Done"));
}

void TPreviewDlg::WaitEvent() {
  backBtn_->setEnabled(OutputState.PrintState.PageNumber > 1);
  if (OutputState.PrintPageState > kPageStateNext) return;
  show();
  raise();
  activateWindow();
  setFocus();
  update();
  OutputState.PrintPageState = kPageStateRunning;
  // While the preview waits, every key goes to it, whichever window has
  // the focus.
  qApp->installEventFilter(this);
  QEventLoop loop;
  loop_ = &loop;
  while (OutputState.PrintPageState == kPageStateRunning) loop.exec();
  loop_ = nullptr;
  qApp->removeEventFilter(this);
}

void TPreviewDlg::NextBtnClick() {
  OutputState.PrintPageState = kPageStateNext;
  if (zoomed_) {
    scrollBox_->horizontalScrollBar()->setValue(0);
    scrollBox_->verticalScrollBar()->setValue(0);
  }
  if (loop_ != nullptr) loop_->quit();
}

void TPreviewDlg::BackBtnClick() {
  if (!backBtn_->isEnabled()) return;
  OutputState.PrintPageState = kPageStateBack;
  // The page stays empty until the job has run again.
  page_ = QImage();
  ShowImage();
  if (loop_ != nullptr) loop_->quit();
}

void TPreviewDlg::CancelBtnClick() {
  OutputState.PrintPageState = kPageStateCancel;
  if (OnCancel) OnCancel();
  if (loop_ != nullptr) loop_->quit();
}

void TPreviewDlg::FormKeyDown(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (nextBtn_->isEnabled()) {
        NextBtnClick();
      } else {
        CancelBtnClick();
      }
      return;
    case Qt::Key_Escape: CancelBtnClick(); return;
    default: break;
  }
  if (!zoomed_) return;
  QScrollBar* vertical = scrollBox_->verticalScrollBar();
  QScrollBar* horizontal = scrollBox_->horizontalScrollBar();
  const int page = scrollBox_->viewport()->height() - 24;
  switch (event->key()) {
    case Qt::Key_PageUp: vertical->setValue(vertical->value() - page); break;
    case Qt::Key_PageDown: vertical->setValue(vertical->value() + page); break;
    case Qt::Key_Home:
      vertical->setValue(0);
      horizontal->setValue(0);
      break;
    case Qt::Key_End:
      vertical->setValue(32767);
      horizontal->setValue(32767);
      break;
    case Qt::Key_Up:
      if (vertical->isVisible()) vertical->setValue(vertical->value() - 8);
      break;
    case Qt::Key_Down:
      if (vertical->isVisible()) vertical->setValue(vertical->value() + 8);
      break;
    case Qt::Key_Left:
      if (horizontal->isVisible()) horizontal->setValue(horizontal->value() - 8);
      break;
    case Qt::Key_Right:
      if (horizontal->isVisible()) horizontal->setValue(horizontal->value() + 8);
      break;
    default: break;
  }
}

void TPreviewDlg::closeEvent(QCloseEvent* event) {
  if (loop_ != nullptr) CancelBtnClick();
  QWidget::closeEvent(event);
}

void TPreviewDlg::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(event);
  event->accept();
}

bool TPreviewDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType()) {
    // Keys meant for another window come here; the window's own arrive
    // through keyPressEvent.
    FormKeyDown(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace voq
