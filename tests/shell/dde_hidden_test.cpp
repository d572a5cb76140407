// The program started hidden (/HIDE) on a real display, an X server of the
// test's own, served to clients over its socket: nobody sees its window, so
// a client's command never waits on a box, and a command whose client has
// gone is stopped instead of holding the server up to its time limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "documents/document_files.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "own_x_server.h"
#include "qt_app.h"
#include "temp_folder.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// The program served hidden: on an X server of its own, or without a
// display (offscreen).
class THiddenProgram {
 public:
  explicit THiddenProgram(bool ownDisplay = true) {
    dir_ = testing::MakeShortTempFolder("voq_hide");
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
    if (!ownDisplay) {
      Start("offscreen");
      return;
    }
    x_ = std::make_unique<testing::TOwnXServer>();
    if (x_->Started()) Start("xcb");
  }
  void Start(const char* platform) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", platform);
    if (x_ != nullptr) x_->Into(env);
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_));
    program_.setProcessEnvironment(env);
    program_.setWorkingDirectory(QString::fromStdString(dir_));
    program_.start(QString::fromStdString(testing::GuiBinary()), {"/HIDE", "/MULT"});
    if (!program_.waitForStarted(20000)) return;
    (void)QTest::qWaitFor(
        [&] { return !testing::ProgramSocketIn(dir_).empty() || program_.state() == QProcess::NotRunning; }, 90000);
    name_ = testing::ProgramSocketIn(dir_);
  }
  ~THiddenProgram() {
    program_.kill();
    program_.waitForFinished(5000);
    fs::remove_all(dir_);
  }
  bool XStarted() const { return x_ != nullptr && x_->Started(); }
  bool Serving() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }
  const std::string& Dir() const { return dir_; }
  std::string Errors() { return program_.readAllStandardError().toStdString(); }
  // The exit status once the program ended within waitMs; -1 otherwise.
  int Ended(int waitMs) {
    if (program_.state() != QProcess::NotRunning && !program_.waitForFinished(waitMs)) return -1;
    return program_.exitStatus() == QProcess::NormalExit ? program_.exitCode() : -1;
  }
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
  std::string dir_;
  std::string name_;
  std::unique_ptr<testing::TOwnXServer> x_;
  QProcess program_;
};

// A SOLVE that fails (the problem does not converge) answers "ACK Error"
// with its reason on stderr, as the headless roads do, instead of a box
// behind the hidden window that holds every client. A client that leaves
// while its command runs (a routine body counting for ever, under the
// document's hour) has the command stopped: the next client is answered.
TEST(DdeHiddenTest, AHiddenServerNeverWaitsOnABoxNorForAClientThatLeft) {
  testing::EnsureApplication();
  if (!testing::HasXTools()) GTEST_SKIP() << "no Xvfb or xdotool";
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

// The socket's road of the one deadline: a client's STOPCRIT TIME 1 ends
// each loop of its SOLVE at the limit, "ACK Error" the reply, the next
// command served: a routine body counting for ever, the equations of a
// DUPLICATE each calling a slow routine, iterations whose every evaluation
// is slow. Each loop alone would run for minutes; the bound on the wall
// clock is generous, for a loaded machine.
TEST(DdeHiddenTest, AClientsTimeLimitEndsEveryLoopOfItsCommand) {
  testing::EnsureApplication();
  THiddenProgram program(false);
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = program.Dir();
  const std::string slow =
      "FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n  Slow := a\r\nEND\r\n";
  struct TCase {
    const char* Loop;
    std::string Text;
  };
  const TCase cases[] = {
      {"a routine body counting for ever", slow + "y = Slow(2, 1E12)\r\n"},
      {"DUPLICATE", slow + "DUPLICATE k = 1, 1000\r\n  y[k] = Slow(k, 1E6)\r\nEND\r\n"},
      {"the iterations", slow + "x^2 + Slow(1, 1E7) = 0\r\n"},
      {"an integral", slow + "y = INTEGRAL(Slow(t, 1E7), t, 0, 1)\r\n"},
  };
  QLocalSocket client;
  client.connectToServer(QString::fromStdString(program.Name()));
  ASSERT_TRUE(client.waitForConnected(5000));
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Loop);
    const std::string file = dir + "/loop" + std::to_string(++n) + ".txt";
    std::ofstream(file, std::ios::binary) << c.Text;
    EXPECT_EQ(THiddenProgram::Ask(client, "EXECUTE [OPEN " + file + "]", 30000), "ACK CalcsDone");
    EXPECT_EQ(THiddenProgram::Ask(client, "EXECUTE [STOPCRIT TIME 1]", 30000), "ACK CalcsDone");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(THiddenProgram::Ask(client, "EXECUTE [SOLVE]", 60000), "ACK Error");
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(THiddenProgram::Ask(client, "INITIATE VOQ", 30000), "ACK VOQ DDE");
  }
}

// A client's RUN under its STOPCRIT TIME 1 of a document whose routine
// never returns and keeps the watchdog's signal blocked (it is called as
// the document is read; such a call cannot be left): the program is ended
// at the limit and the document saved in VOQERROR.VOQ keeps the stop
// criteria it was read with (a text file's are the stored defaults), not
// the client's time.
TEST(DdeHiddenTest, ARescuedDocumentKeepsItsOwnStopCriteria) {
  testing::EnsureApplication();
  THiddenProgram program(false);
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = program.Dir();
  fs::copy_file(std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL", dir + "/SPINBLOCK.DLF");
  std::ofstream(dir + "/spin.txt", std::ios::binary)
      << "$INCLUDE " << dir << "/SPINBLOCK.DLF\r\nx^3 = 8\r\ny = SPINBLOCK(x)\r\n";
  QLocalSocket client;
  client.connectToServer(QString::fromStdString(program.Name()));
  ASSERT_TRUE(client.waitForConnected(5000));
  EXPECT_EQ(THiddenProgram::Ask(client, "EXECUTE [STOPCRIT TIME 1]", 30000), "ACK CalcsDone");
  EXPECT_EQ(THiddenProgram::Ask(client, "REQUEST RUN\t" + dir + "/spin.txt", 60000), "ACK Error");
  EXPECT_EQ(program.Ended(60000), 4) << program.Errors();
  const std::string rescued = dir + "/VOQERROR.VOQ";
  ASSERT_TRUE(fs::exists(rescued)) << program.Errors();
  const TStopCriteriaRecord before = ModelState.StopCriteria;
  const bool read = ReadDocumentFile(rescued, false);
  const TStopCriteriaRecord saved = ModelState.StopCriteria;
  ModelState.StopCriteria = before;
  ASSERT_TRUE(read);
  EXPECT_NE(saved.MaxElapsedSeconds, 1);
  EXPECT_EQ(saved.MaxElapsedSeconds, TStopCriteriaRecord{}.MaxElapsedSeconds);
}

}  // namespace
}  // namespace voq
