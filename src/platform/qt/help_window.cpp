#include "platform/qt/help_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_platform_state.h"

namespace voq {

namespace {

int32_t PropertyContext(const QObject* object) {
  for (const char* name : {"HelpContext", "helpContext"}) {
    const QVariant value = object->property(name);
    if (value.isValid() && value.toInt() > 0) return value.toInt();
  }
  return 0;
}

// The context of a child window of the main window (the Equations or the
// Solution window, a table...) that holds widget; the top-level window's
// own does not count, so 0 leaves F1 to the main window's Help Index.
int32_t ChildWindowHelpContext(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
    if (const int32_t context = PropertyContext(w); context > 0) return context;
  }
  return 0;
}

// F1: the help of the focused dialog control, of the highlighted menu item
// or of the child window that has the focus. Elsewhere in the main window
// F1 is its Help Index item, so keys there pass.
class THelpKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr) return false;
    if (auto* menu = qobject_cast<QMenu*>(widget->window())) {
      if (type == QEvent::ShortcutOverride) {
        // The key goes to the menu, not to the Help Index item's shortcut.
        event->accept();
        return true;
      }
      QAction* item = menu->activeAction();
      int32_t context = item != nullptr ? ActionHelpContext(item) : 0;
      if (context <= 0) context = ActionHelpContext(menu->menuAction());
      if (context <= 0) return true;
      // The menus close first, as a chosen command closes them.
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      CurrentHelpViewer().ShowHelp(context);
      return true;
    }
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QDialog*>(widget->window()) == nullptr) {
      const int32_t context = ChildWindowHelpContext(focus != nullptr ? focus : widget);
      if (context <= 0) return false;
      // Taken from the Help Index item's shortcut, shown on the key press.
      event->accept();
      if (type == QEvent::KeyPress) CurrentHelpViewer().ShowHelp(context);
      return true;
    }
    if (type != QEvent::KeyPress) return false;
    const int32_t context = WidgetHelpContext(focus != nullptr && focus->window() == widget->window() ? focus : widget);
    if (context <= 0) return false;
    CurrentHelpViewer().ShowHelp(context);
    return true;
  }
};

}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser) {
  setObjectName(QStringLiteral("VoqHelpWindow"));
  setWindowTitle(QStringLiteral("VOQ Help"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  // Links to the web open in the desktop's browser; the manual's own pages
  // stay here.
  browser_->setOpenExternalLinks(true);
  auto* contents = new QPushButton(QStringLiteral("&Contents"));
  contents->setObjectName(QStringLiteral("HelpContentsButton"));
  auto* back = new QPushButton(QStringLiteral("&Back"));
  back->setObjectName(QStringLiteral("HelpBackButton"));
  auto* forward = new QPushButton(QStringLiteral("&Forward"));
  forward->setObjectName(QStringLiteral("HelpForwardButton"));
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("HelpCloseButton"));
  back->setEnabled(false);
  forward->setEnabled(false);
  for (QPushButton* b : {contents, back, forward, close}) b->setAutoDefault(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  // Esc closes the help as it closes a dialog.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  connect(contents, &QPushButton::clicked, this, [this] {
    if (!IndexFile.empty()) ShowPage(IndexFile, std::string());
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);
  resize(660, 540);
}

void THelpWindow::ShowPage(const std::string& path, const std::string& anchor) {
  shownFile_ = path;
  shownAnchor_ = anchor;
  QUrl url = QUrl::fromLocalFile(FromCp1252(path));
  if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
  browser_->setSource(url);
  // Changing only the fragment of the page shown does not scroll again.
  if (!anchor.empty()) browser_->scrollToAnchor(QString::fromStdString(anchor));
}

QtHelpViewer::QtHelpViewer() {
  Display = [this](const std::string& path, const std::string& anchor) { Show(path, anchor); };
}

QtHelpViewer::~QtHelpViewer() {
  if (&CurrentHelpViewer() == this) SetHelpViewer(nullptr);
  delete window_.data();
}

void QtHelpViewer::Show(const std::string& path, const std::string& anchor) {
  QWidget* owner = QApplication::activeModalWidget();
  if (window_ != nullptr && window_->parentWidget() != owner) {
    const QRect place = window_->geometry();
    window_->setParent(owner, Qt::Window);
    window_->setGeometry(place);
  }
  if (window_ == nullptr) window_ = new THelpWindow(owner);
  if (const THelpSection* index = FindHelpSection(Map(), kHelpContents)) {
    window_->IndexFile = ManualFolder() + "/" + index->File;
  }
  window_->ShowPage(path, anchor);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

int32_t WidgetHelpContext(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (const int32_t context = PropertyContext(w); context > 0) return context;
    if (w->isWindow()) break;
  }
  return 0;
}

int32_t ActionHelpContext(const QAction* action) {
  if (action == nullptr) return 0;
  if (const int32_t context = PropertyContext(action); context > 0) return context;
  if (QMenu* menu = action->menu()) return PropertyContext(menu);
  return 0;
}

void InstallHelpKey() {
  QPointer<QObject>& filter = QtPlatformState.HelpKeyFilter;
  if (filter != nullptr || qApp == nullptr) return;
  filter = new THelpKeyFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace voq
