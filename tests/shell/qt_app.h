#pragma once
// The shell's window tests need one application object for the whole test
// program; it runs on the offscreen platform unless the environment names
// another.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "shell/shell_state.h"
#include "temp_folder.h"
#include "test_output.h"

namespace voq::testing {

// The shell's globals join the engine reset that starts every test. The
// engine keeps its resets in the session's record, so the shell registers
// when the tests begin, after the program's start, not while the program's
// objects are still being constructed.
class ShellResetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InstallShell(); }
};
inline ::testing::Environment* const kShellResetEnvironment =
    ::testing::AddGlobalTestEnvironment(new ShellResetEnvironment);

// The built desktop program the tests start; VOQ_TEST_GUI_BINARY names
// another build of it (tools/seam_removal_check.py relinks one with a seam
// removed, with its data folder beside it).
inline std::string GuiBinary() {
  const char* other = std::getenv("VOQ_TEST_GUI_BINARY");
  return other != nullptr && *other != '\0' ? std::string(other) : std::string(VOQ_GUI_BINARY);
}

// The data-exchange socket a started program made in its runtime folder
// dir (not its lock); "" while there is none.
inline std::string ProgramSocketIn(const std::string& dir) {
  std::error_code ignored;
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir, ignored)) {
    const std::string file = e.path().filename().string();
    if (file.rfind("voq-dde-", 0) == 0 && file.find(".lock") == std::string::npos) return e.path().string();
  }
  return std::string();
}

// A QObject that lives for one test. Timers a test starts with it as their
// context (watchdogs, polls for a modal box) die when the test ends, so a
// late one can never close or click a dialog of the next test, nor reach the
// finished test's locals.
inline QObject*& TestScopeSlot() {
  static QObject* scope = nullptr;
  return scope;
}

inline QObject* TestScope() {
  QObject*& scope = TestScopeSlot();
  if (scope == nullptr) scope = new QObject;
  return scope;
}

// How long a poll waits for the box or dialog it answers, and how long any
// modal window may stand unanswered before the test fails and closes it.
// Both are bounds on failure, met only when something is wrong: a busy
// machine may take many seconds to bring a box up (a typesetter's run
// on a shared core, say), so they are generous and measured in time, not
// in ticks of a poll; both end before the test runner's own limit of a
// test (two minutes), which would kill the program and say nothing.
// Under AddressSanitizer the program runs several times slower and the
// runner's limit is the whole shard's half hour: the bounds are longer.
#if defined(VOQ_ADDRESS_SANITIZER)
inline constexpr qint64 kModalBoundScale = 3;
#else
inline constexpr qint64 kModalBoundScale = 1;
#endif
inline constexpr qint64 kModalAnswerMilliseconds = 45000 * kModalBoundScale;
inline constexpr qint64 kUnansweredModalMilliseconds = 60000 * kModalBoundScale;

// A modal window that nobody answers would hold the test program in its
// event loop for ever (until the test runner's own time-out kills it and
// says nothing of why). A watchdog in the test's scope fails the test at a
// bound instead, naming the window, and closes it so the test goes on.
inline void StartModalWatchdog(QObject* scope) {
  auto* watch = new QTimer(scope);
  QObject::connect(watch, &QTimer::timeout, watch, [seen = QPointer<QWidget>(), clock = QElapsedTimer()]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal != seen.data()) {
      seen = modal;
      clock.start();
      return;
    }
    if (clock.elapsed() < kUnansweredModalMilliseconds) return;
    const auto* box = qobject_cast<QMessageBox*>(modal);
    ADD_FAILURE() << "a modal window stood unanswered for " << clock.elapsed() / 1000 << " s: "
                  << modal->metaObject()->className() << " '" << modal->windowTitle().toStdString() << "'"
                  << (box != nullptr ? " saying '" + box->text().toStdString() + "'" : std::string());
    seen = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  });
  watch->start(250);
}

class TestScopeListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    // The first test makes the application; every later one is watched.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) StartModalWatchdog(TestScope());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    delete TestScopeSlot();
    TestScopeSlot() = nullptr;
    // A test that ended with a modifier held in a simulated event (a
    // Ctrl+click) leaves it in the application's keyboard state, which
    // windows read (the Residuals window draws black while Ctrl is down):
    // let every modifier go before the next test.
    if (QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
      QWindow neutral;
      QTest::keyRelease(&neutral, Qt::Key_Control, Qt::NoModifier);
    }
  }
};

inline const bool kTestScopeRegistered =
    (::testing::UnitTest::GetInstance()->listeners().Append(new TestScopeListener), true);

// Answers the next message box that comes up within 45 s:
// clicks `which` (or rejects the box when it has no such button), keeping
// its text in `text` when given. The poll lives in the test's scope, so it
// neither outlives the test nor keeps itself alive; a caller whose `text`
// ends before the test does deletes the poll it is given back once no box
// can come any more.
inline QTimer* AnswerNextMessageBox(QMessageBox::StandardButton which, std::string* text = nullptr) {
  auto* poll = new QTimer(TestScope());
  QElapsedTimer clock;
  clock.start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, which, text, clock]() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      poll->stop();
      if (text != nullptr) *text = box->text().toStdString();
      if (QAbstractButton* button = box->button(which)) {
        button->click();
      } else {
        box->reject();
      }
      poll->deleteLater();
    } else if (clock.elapsed() >= kModalAnswerMilliseconds) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
  return poll;
}

// ActOnNextDialog runs act on the next modal dialog named objectName that comes up within
// 45 s (e.g. sets fields and closes it), polled like
// AnswerNextMessageBox.
inline void ActOnNextDialog(const char* objectName, std::function<void(QDialog*)> act) {
  auto* poll = new QTimer(TestScope());
  QElapsedTimer clock;
  clock.start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, objectName, act, clock]() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->objectName() == QLatin1String(objectName)) {
      poll->stop();
      act(dialog);
      poll->deleteLater();
    } else if (clock.elapsed() >= kModalAnswerMilliseconds) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
}
// Closes the next such dialog with OK (result 1) or Cancel (2).
inline void AnswerNextDialog(const char* objectName, bool ok) {
  ActOnNextDialog(objectName, [ok](QDialog* d) { d->done(ok ? 1 : 2); });
}

inline QApplication& EnsureApplication() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Writes a window picture under the build's test output folder (and, when
// VOQ_PNG_COPY_DIR is set, a copy there); gives the path written.
inline std::string SaveTestPicture(const QImage& image, const std::string& name) {
  const std::filesystem::path dir = TestOutputFolder("shell");
  const std::string path = (dir / name).string();
  image.save(QString::fromStdString(path), "PNG");
  if (const char* copy = std::getenv("VOQ_PNG_COPY_DIR")) {
    std::error_code ec;
    std::filesystem::copy_file(path, std::filesystem::path(copy) / name,
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  return path;
}

}  // namespace voq::testing
