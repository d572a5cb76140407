#pragma once
// An X server of the test's own (Xvfb) for the built program to show its
// windows on, and xdotool to look at them and press its keys: what happens
// only where somebody could answer a box (a fatal error's box, the help
// window) needs a real display, which the offscreen platform is not.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>
#include <string>

namespace voq::testing {

inline bool HasXTools() {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!std::filesystem::exists(std::string("/usr/bin/") + tool) &&
        !std::filesystem::exists(std::string("/usr/local/bin/") + tool))
      return false;
  }
  return true;
}

class TOwnXServer {
 public:
  // The server picks a free display itself and says which on its stdout:
  // no other test's server can take it between a look and the start. It
  // is not reset when its last client leaves (xdotool's calls come and go),
  // which would refuse a connection made meanwhile. A server that does not
  // answer is ended and another started, three at most.
  TOwnXServer() {
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) {
      if (attempt > 0) End();
      x_.setStandardErrorFile(QProcess::nullDevice());
      x_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1024x768x24"});
      if (!x_.waitForStarted(10000)) continue;
      std::string number;
      (void)QTest::qWaitFor(
          [&] {
            number += x_.readAllStandardOutput().toStdString();
            return number.find('\n') != std::string::npos || x_.state() == QProcess::NotRunning;
          },
          20000);
      if (number.find('\n') == std::string::npos) continue;
      display_ = ":" + number.substr(0, number.find('\n'));
      bool answers = false;
      (void)Tool({"getdisplaygeometry"}, &answers);
      if (!answers) display_.clear();
    }
  }
  // Ended by SIGTERM, the server removes its lock and socket: a killed
  // one leaves them, and another test's server that takes the stale number
  // at once races the next for it.
  ~TOwnXServer() { End(); }
  TOwnXServer(const TOwnXServer&) = delete;
  TOwnXServer& operator=(const TOwnXServer&) = delete;

  bool Started() const { return !display_.empty() && x_.state() == QProcess::Running; }
  const std::string& Display() const { return display_; }

  // A program's environment on this display (the xcb platform).
  void Into(QProcessEnvironment& env) const {
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromStdString(display_));
  }

  // xdotool on this display: its output, or "" when it failed or took
  // over 10 s (ok, when given, says which).
  std::string Tool(const QStringList& arguments, bool* ok = nullptr) const {
    if (ok != nullptr) *ok = false;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    tool.setProcessEnvironment(env);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
      tool.kill();
      tool.waitForFinished(1000);
      return std::string();
    }
    if (ok != nullptr) *ok = true;
    return tool.readAllStandardOutput().toStdString();
  }

  // The first shown window of the program (its class "voq") whose title
  // holds title (is title, when whole), within waitMs; "" when none came. Qt names its windows in
  // _NET_WM_NAME, which a search by name does not always read: the titles
  // are asked one window at a time.
  std::string Window(const std::string& title, int waitMs, bool whole = false) const {
    std::string found;
    (void)QTest::qWaitFor(
        [&] {
          const QString ids = QString::fromStdString(Tool({"search", "--onlyvisible", "--class", "voq"}));
          for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
            std::string name = Tool({"getwindowname", id});
            if (!name.empty() && name.back() == '\n') name.pop_back();
            if (whole ? name == title : name.find(title) != std::string::npos) {
              found = id.toStdString();
              return true;
            }
          }
          return false;
        },
        waitMs);
    return found;
  }

  // Gives window the keyboard (no window manager does it here) and presses
  // key; false when either failed.
  bool Press(const std::string& window, const std::string& key) const {
    bool focused = false;
    bool pressed = false;
    (void)Tool({"windowfocus", "--sync", QString::fromStdString(window)}, &focused);
    (void)Tool({"key", QString::fromStdString(key)}, &pressed);
    return focused && pressed;
  }

 private:
  void End() {
    if (x_.state() == QProcess::NotRunning) return;
    x_.terminate();
    if (!x_.waitForFinished(5000)) {
      x_.kill();
      x_.waitForFinished(5000);
    }
  }

  QProcess x_;
  std::string display_;
};

}  // namespace voq::testing
