// The program started hidden (/HIDE) on a real display, an X server of the
// test's own, served to clients over its socket: nobody sees its window, so
// a client's command never waits on a box, and a command whose client has
// gone is stopped instead of holding the server up to its time limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "qt_app.h"
#include "temp_folder.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// An X server on a display number nobody uses, and the program on it.
class THiddenProgram {
 public:
  THiddenProgram() {
    dir_ = testing::MakeShortTempFolder("voq_hide");
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
    for (int n = 70 + int(::getpid() % 50); n < 200 && display_.empty(); ++n) {
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (!fs::exists(lock) && !fs::exists(socket)) display_ = ":" + std::to_string(n);
    }
    if (display_.empty()) return;
    x_.start("Xvfb", {QString::fromStdString(display_), "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    if (!x_.waitForStarted(10000)) return;
    const std::string xSocket = "/tmp/.X11-unix/X" + display_.substr(1);
    if (!QTest::qWaitFor([&] { return fs::exists(xSocket) || x_.state() == QProcess::NotRunning; }, 20000) ||
        !fs::exists(xSocket))
      return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromStdString(display_));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_));
    program_.setProcessEnvironment(env);
    program_.setWorkingDirectory(QString::fromStdString(dir_));
    program_.start(QString::fromUtf8(VOQ_GUI_BINARY), {"/HIDE", "/MULT"});
    if (!program_.waitForStarted(20000)) return;
    (void)QTest::qWaitFor([&] { return !SocketName().empty() || program_.state() == QProcess::NotRunning; }, 90000);
    name_ = SocketName();
  }
  ~THiddenProgram() {
    program_.kill();
    program_.waitForFinished(5000);
    x_.kill();
    x_.waitForFinished(5000);
    fs::remove_all(dir_);
  }
  bool XStarted() const { return !display_.empty() && x_.state() == QProcess::Running; }
  bool Serving() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }
  const std::string& Dir() const { return dir_; }
  std::string Errors() { return program_.readAllStandardError().toStdString(); }
  // Seconds of processor time the program has used.
  double BusySeconds() const {
    std::ifstream stat("/proc/" + std::to_string(program_.processId()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long user = 0;
    // Fields 3 to 14: utime is the 14th of the line, the 12th after the name.
    for (int i = 3; i <= 14 && fields >> field; ++i)
      if (i == 14) user = std::atoll(field.c_str());
    return double(user) / double(::sysconf(_SC_CLK_TCK));
  }

  static std::string Ask(QLocalSocket& client, const std::string& line, int waitMs) {
    client.write(QByteArray::fromStdString(line + "\n"));
    client.flush();
    if (!QTest::qWaitFor([&] { return client.canReadLine(); }, waitMs)) return std::string();
    std::string reply = client.readLine().toStdString();
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
    return reply;
  }

 private:
  std::string SocketName() const {
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_, ignored)) {
      const std::string file = e.path().filename().string();
      if (file.rfind("voq-dde-", 0) == 0 && file.find(".lock") == std::string::npos) return e.path().string();
    }
    return std::string();
  }

  std::string dir_;
  std::string display_;
  std::string name_;
  QProcess x_;
  QProcess program_;
};

// A SOLVE that fails (the problem does not converge) answers "ACK Error"
// with its reason on stderr, as the headless roads do, instead of a box
// behind the hidden window that holds every client. A client that leaves
// while its command runs (a routine body counting for ever, under the
// document's hour) has the command stopped: the next client is answered.
TEST(DdeHiddenTest, AHiddenServerNeverWaitsOnABoxNorForAClientThatLeft) {
  testing::EnsureApplication();
  if (!fs::exists("/usr/bin/Xvfb") && !fs::exists("/usr/local/bin/Xvfb")) GTEST_SKIP() << "no Xvfb";
  THiddenProgram program;
  ASSERT_TRUE(program.XStarted());
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = program.Dir();
  std::ofstream(dir + "/fail.txt", std::ios::binary) << "x^2 = -1\r\n";
  std::ofstream(dir + "/loop.txt", std::ios::binary)
      << "FUNCTION Forever(a)\r\n  i := a\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i < 0)\r\n  Forever := i\r\nEND\r\n"
         "y = Forever(1)\r\n";

  QLocalSocket client;
  client.connectToServer(QString::fromStdString(program.Name()));
  ASSERT_TRUE(client.waitForConnected(5000));
  EXPECT_EQ(THiddenProgram::Ask(client, "EXECUTE [OPEN " + dir + "/fail.txt]", 30000), "ACK CalcsDone");
  EXPECT_EQ(THiddenProgram::Ask(client, "EXECUTE [SOLVE]", 60000), "ACK Error");
  const std::string errors = program.Errors();
  EXPECT_NE(errors.find("Convergence not obtained"), std::string::npos) << errors;

  EXPECT_EQ(THiddenProgram::Ask(client, "EXECUTE [OPEN " + dir + "/loop.txt]", 30000), "ACK CalcsDone");
  const double busyBefore = program.BusySeconds();
  client.write("EXECUTE [SOLVE]\n");
  client.flush();
  // The solve runs once the program has worked half a second more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.BusySeconds() > busyBefore + 0.5; }, 30000));
  client.abort();
  QLocalSocket next;
  next.connectToServer(QString::fromStdString(program.Name()));
  ASSERT_TRUE(next.waitForConnected(5000));
  EXPECT_EQ(THiddenProgram::Ask(next, "INITIATE VOQ", 60000), "ACK VOQ DDE") << program.Errors();
}

}  // namespace
}  // namespace voq
