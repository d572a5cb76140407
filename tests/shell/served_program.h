#pragma once
// The built desktop program without a display ("voq /HIDE" on the offscreen
// platform, or a macro named on its command line), serving its
// data-exchange socket in a private runtime folder of its own, and the
// clients the tests reach it with.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "qt_app.h"

namespace voq::testing {

namespace fs = std::filesystem;

// The program without a display, serving its socket in a private runtime
// folder of its own; descriptors: its descriptor limit (0: as inherited);
// before: called with the folder before the program starts (to write the
// files its command line names); arguments: its command line, "%d" standing
// for the folder; addressSpace: the limit of its address space in bytes, as
// ulimit -v sets it (0: as inherited).
class TServedProgram {
 public:
  explicit TServedProgram(rlim_t descriptors = 0, const std::function<void(const std::string&)>& before = {},
                          const QStringList& arguments = {"/HIDE", "/MULT"}, rlim_t addressSpace = 0) {
    dir_ = MakeShortTempFolder("voq_ddep");
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(QString::fromStdString(dir_));
    if (descriptors > 0 || addressSpace > 0) {
      process_.setChildProcessModifier([descriptors, addressSpace] {
        const rlimit files{descriptors, descriptors};
        if (descriptors > 0) ::setrlimit(RLIMIT_NOFILE, &files);
        const rlimit memory{addressSpace, addressSpace};
        if (addressSpace > 0) ::setrlimit(RLIMIT_AS, &memory);
      });
    }
    if (before) before(dir_);
    QStringList line = arguments;
    for (QString& a : line) a.replace("%d", QString::fromStdString(dir_));
    process_.start(QString::fromStdString(GuiBinary()), line);
    if (!process_.waitForStarted(20000)) return;
    name_ = dir_ + "/voq-dde-offscreen-p" + std::to_string(process_.processId());
    // The program's start takes seconds, more under the sanitizers on a
    // busy machine; a program that ended is waited for no longer.
    (void)QTest::qWaitFor([&] { return fs::exists(name_) || process_.state() == QProcess::NotRunning; }, 90000);
  }
  ~TServedProgram() {
    process_.kill();
    process_.waitForFinished(5000);
    fs::remove_all(dir_);
  }
  bool Serving() const { return !name_.empty() && fs::exists(name_); }
  const std::string& Name() const { return name_; }
  std::string Errors() { return process_.readAllStandardError().toStdString(); }
  qint64 Pid() const { return process_.processId(); }
  // The exit status once the program ended within waitMs; -1 otherwise.
  // A program that ended while the test's event loop ran has already been
  // reaped (waitForFinished then says false): that is an end, not a time-out.
  int Ended(int waitMs) {
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(waitMs)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

  // Sends the signal number (SIGTERM, SIGHUP, SIGINT) to the program; true when it
  // ended by that signal within waitMs.
  bool EndsBySignal(int number, int waitMs) {
    ::kill(pid_t(process_.processId()), number);
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(waitMs)) return false;
    return process_.exitStatus() == QProcess::CrashExit;
  }

  // Sends a line on client; the reply line, or "" when none comes within
  // waitMs.
  static std::string Ask(QLocalSocket& client, const std::string& line, int waitMs = 5000) {
    client.write(QByteArray::fromStdString(line + "\n"));
    client.flush();
    if (!QTest::qWaitFor([&] { return client.canReadLine(); }, waitMs)) return std::string();
    std::string reply = client.readLine().toStdString();
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
    return reply;
  }

 private:
  std::string dir_;
  std::string name_;
  QProcess process_;
};

// Connects a client to program's socket.
inline std::unique_ptr<QLocalSocket> Client(const TServedProgram& program) {
  auto client = std::make_unique<QLocalSocket>();
  client->connectToServer(QString::fromStdString(program.Name()));
  EXPECT_TRUE(client->waitForConnected(5000));
  return client;
}

inline std::string Folder(const TServedProgram& program) { return program.Name().substr(0, program.Name().rfind('/')); }

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace voq::testing
