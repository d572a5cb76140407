/*
 * Runs the cursor read-out as an event filter on the application and the plot's viewport. A
 * session starts as a child of the form, saves the caption and mouse tracking, and lays a
 * transparent cross-hair widget over the viewport. Mouse moves reach MoveTo, which clamps the
 * point, repaints the cross-hair and writes the caption. End restores what was saved and schedules
 * the session's deletion; active_ makes it run once.
 */
#include "plotcalc/qt/plot_readout_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <functional>

#include "platform/qt/qt_platform.h"
#include "plots/plot_working_copy.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

// StartPlotReadout finds a running session by this object name, and End clears the name to let the
// next one start.
constexpr const char* kSessionName = "PlotReadout";

// The cross-hair: a transparent layer over the plot view that draws a red
// horizontal and vertical line through the point across the frame.
class TCrossHair : public QWidget {
 public:
  TCrossHair(QWidget* viewport, const TPlotReadout& readout, std::function<QPoint()> scroll,
             std::function<QPoint()> point)
      : QWidget(viewport), readout_(readout), scroll_(std::move(scroll)), point_(std::move(point)) {
    setObjectName(QStringLiteral("ReadoutCrossHair"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(viewport->rect());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(QColor(255, 0, 0), 1));
    // Scroll offset and point are fetched at paint time. The frame is in plot pixels and the point
    // in client pixels, so the offset is taken off the frame edges alone: a left edge of 100
    // scrolled by 30 is drawn from 70.
    const QPoint s = scroll_();
    const QPoint at = point_();
    const TReadoutFrame& f = readout_.Frame;
    p.drawLine(f.Left - s.x(), at.y(), f.Right - s.x(), at.y());
    p.drawLine(at.x(), f.Bottom - s.y(), at.x(), f.Top - s.y());
  }

 private:
  const TPlotReadout& readout_;
  std::function<QPoint()> scroll_;
  std::function<QPoint()> point_;
};

}  // namespace

TPlotReadoutSession::TPlotReadoutSession(QWidget& form, QAbstractScrollArea& view)
    : QObject(&form), form_(&form), view_(&view) {
  setObjectName(QString::fromLatin1(kSessionName));
  viewport_ = view.viewport();
  // Leaves active_ false before the form or viewport is touched, so StartPlotReadout can simply
  // delete the session.
  if (viewport_ == nullptr || !readout_.Prepare()) return;
  active_ = true;
  savedCaption_ = form.windowTitle();
  tracking_ = viewport_->hasMouseTracking();
  viewport_->setMouseTracking(true);
  viewport_->setCursor(Qt::BlankCursor);
  auto scroll = [this] {
    if (view_ == nullptr) return QPoint();
    return QPoint(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value());
  };
  overlay_ = new TCrossHair(viewport_, readout_, scroll, [this] { return point_; });
  overlay_->show();
  overlay_->raise();
  viewport_->installEventFilter(this);
  // The application-wide filter sees keys whichever child of the form has the focus.
  qApp->installEventFilter(this);
  // Places the cross-hair at the pointer at once, without waiting for a first move.
  MoveTo(viewport_->mapFromGlobal(QCursor::pos()));
}

// The form can delete this child without End having run, so the filter is removed here too.
TPlotReadoutSession::~TPlotReadoutSession() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

void TPlotReadoutSession::MoveTo(QPoint client) {
  if (!active_ || form_ == nullptr || view_ == nullptr) return;
  int32_t x = client.x(), y = client.y();
  const int32_t sx = view_->horizontalScrollBar()->value();
  const int32_t sy = view_->verticalScrollBar()->value();
  // Changes x and y in place; the point stored next is the clamped one.
  readout_.ClampToFrame(x, y, sx, sy);
  point_ = QPoint(x, y);
  if (overlay_ != nullptr) {
    overlay_->setGeometry(viewport_->rect());
    overlay_->update();
  }
  // The value under the cross-hair is read in the plot's own pixels.
  const std::string text = readout_.CursorText(x + sx, y + sy);
  form_->setWindowTitle(ToQt(text));
}

void TPlotReadoutSession::End() {
  if (!active_) return;
  // Cleared first, so a later key release or Hide event does not restore things a second time.
  active_ = false;
  if (qApp != nullptr) qApp->removeEventFilter(this);
  if (viewport_ != nullptr) {
    viewport_->removeEventFilter(this);
    viewport_->unsetCursor();
    viewport_->setMouseTracking(tracking_);
  }
  delete overlay_;
  overlay_ = nullptr;
  if (form_ != nullptr) form_->setWindowTitle(savedCaption_);
  // A new read-out may start before this one is deleted.
  setObjectName(QString());
  deleteLater();
}

// A watched object that is not a widget fails the cast and counts as outside the form.
bool TPlotReadoutSession::InsideForm(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget != nullptr && form_ != nullptr && (widget == form_ || form_->isAncestorOf(widget));
}

bool TPlotReadoutSession::eventFilter(QObject* watched, QEvent* event) {
  if (!active_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyRelease:
      if (InsideForm(watched)) {
        End();
        return true;
      }
      break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
      // The read-out owns the window's keys until one is released.
      if (InsideForm(watched)) return true;
      break;
    case QEvent::MouseMove:
      if (watched == viewport_) {
        MoveTo(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      if (watched == viewport_) return true;
      break;
    case QEvent::Hide:
    case QEvent::Close:
      // Hide and Close are passed on, so the window still closes as usual. End deletes the session
      // later, not at once, which keeps the call below valid.
      if (watched == form_) End();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

TPlotReadoutSession* StartPlotReadout(QWidget& form, QAbstractScrollArea& view) {
  if (form.findChild<TPlotReadoutSession*>(QString::fromLatin1(kSessionName), Qt::FindDirectChildrenOnly) != nullptr)
    return nullptr;
  auto* session = new TPlotReadoutSession(form, view);
  if (!session->Active()) {
    delete session;
    return nullptr;
  }
  return session;
}

}  // namespace voq
