#include "shell/about_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "documents/distributable_file.h"
#include "documents/documents_state.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      LoadingLabel(new QLabel(QStringLiteral("Loading user library... "), this)),
      OKButton(new QPushButton(QStringLiteral("OK"), this)) {
  setFixedSize(470, 213);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  if (CoreState.DistributableMode) {
    // A distributable program shows the three lines its author entered.
    for (size_t k = 1; k <= 3; ++k) {
      auto* line = new QLabel(ToQt(DocumentsState.DistributableInfo.SplashLines[k]), this);
      line->setObjectName(QStringLiteral("SplashLine%1").arg(k));
      line->setGeometry(30, 24 + 36 * int(k - 1), 410, 30);
      QFont font = line->font();
      font.setPixelSize(k == 1 ? 20 : 14);
      font.setBold(k == 1);
      line->setFont(font);
    }
  } else {
    auto* title = new QLabel(QStringLiteral("VOQ"), this);
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(36);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: #1f4e8c;"));
    title->setGeometry(30, 24, 410, 48);
    auto* subtitle = new QLabel(QStringLiteral("Equation solver, Professional Version"), this);
    subtitle->setGeometry(30, 78, 410, 20);
    auto* version = new QLabel(QStringLiteral("Version ") + ToQt(SessionState.ProgramVersion), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setGeometry(30, 102, 410, 20);
  }
  LoadingLabel->setGeometry(30, 150, 300, 20);
  OKButton->setGeometry(370, 170, 75, 28);
  OKButton->hide();
  connect(OKButton, &QPushButton::clicked, this, [this] { EndWait(); });
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

TAboutBox::~TAboutBox() { qApp->removeEventFilter(this); }

bool TAboutBox::eventFilter(QObject* target, QEvent* event) {
  if (!waiting_) return false;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Control) EndWait();
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress && target->isWidgetType()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = OKButton->mapFromGlobal(mouse->globalPosition().toPoint());
    if (mouse->button() == Qt::LeftButton && OKButton->rect().contains(at)) EndWait();
    return true;
  }
  return false;
}

void TAboutBox::WaitEvent() {
  LoadingLabel->hide();
  OKButton->show();
  OKButton->setFocus();
  setCursor(Qt::ArrowCursor);
  waiting_ = true;
  qApp->installEventFilter(this);
  // The box waits in an event loop of its own, which sleeps until the
  // system has something for it: a loop that polled would keep a core busy
  // for as long as nobody presses a key.
  if (isVisible()) {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
  }
  qApp->removeEventFilter(this);
  waiting_ = false;
}

void TAboutBox::EndWait() {
  if (loop_ != nullptr) loop_->quit();
}

void TAboutBox::hideEvent(QHideEvent* event) {
  // A box closed some other way ends the wait too.
  EndWait();
  QDialog::hideEvent(event);
}

}  // namespace voq
