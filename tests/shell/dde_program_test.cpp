// The data-exchange server of the built program, started as a user starts
// it without a display ("voq /HIDE" on the offscreen platform), reached by
// clients on its real socket.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <csignal>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foreign_calls.h"
#include "qt_app.h"
#include "served_program.h"
#include "shell/dde_server.h"

namespace voq {
namespace {

namespace fs = std::filesystem;
using testing::Client;
using testing::Folder;
using testing::TServedProgram;
using testing::WriteText;

// Nobody can answer a box without a display: a command that raises one is
// answered "ACK Error" (the box's text goes to stderr) instead of waiting
// for ever, and the next command is served.
TEST(DdeProgramTest, AHeadlessServerAnswersErrorToACommandThatRaisesABox) {
  testing::EnsureApplication();
  TServedProgram program;
  ASSERT_TRUE(program.Serving()) << program.Errors();
  QLocalSocket client;
  client.connectToServer(QString::fromStdString(program.Name()));
  ASSERT_TRUE(client.waitForConnected(5000));
  const char* commands[] = {
      "EXECUTE [SOLVE]",             // an empty document: nothing to solve
      "REQUEST RUN\t/no/such.txt",   // a file not found
      "EXECUTE [SAVE ]",             // no name: the file dialog
      "EXECUTE RUN /no/such.voq",    // a file not found, as an execute
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    EXPECT_EQ(TServedProgram::Ask(client, command), "ACK Error");
  }
  EXPECT_EQ(TServedProgram::Ask(client, "EXECUTE [UNITS K]"), "ACK CalcsDone");
  const std::string errors = program.Errors();
  EXPECT_NE(errors.find("File /no/such.txt was not found."), std::string::npos) << errors;
}

// A logout or a service manager ends the program with SIGTERM (and a
// closed terminal with SIGHUP): it ends by that signal, and leaves neither
// its socket nor the socket's lock behind.
TEST(DdeProgramTest, AnEndSignalRemovesTheSocketAndItsLock) {
  testing::EnsureApplication();
  for (const int number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    TServedProgram program;
    ASSERT_TRUE(program.Serving()) << program.Errors();
    ASSERT_TRUE(fs::exists(program.Name() + ".lock"));
    EXPECT_TRUE(program.EndsBySignal(number, 10000));
    EXPECT_FALSE(fs::exists(program.Name()));
    EXPECT_FALSE(fs::exists(program.Name() + ".lock"));
  }
}

// Under a low descriptor limit, more clients than descriptors come at once
// and leave: those beyond the cap are closed at once, the server never
// stops listening, and the next client is served.
TEST(DdeProgramTest, ClientsBeyondTheDescriptorLimitDoNotEndTheServer) {
  testing::EnsureApplication();
  // This process holds the 300 clients' ends.
  rlimit own{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
  if (own.rlim_cur < 1024 && own.rlim_max >= 1024) {
    own.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &own), 0);
  }
  if (own.rlim_cur < 400) GTEST_SKIP() << "this process may hold only " << own.rlim_cur << " descriptors";
  TServedProgram program(256);
  ASSERT_TRUE(program.Serving()) << program.Errors();
  std::vector<std::unique_ptr<QLocalSocket>> crowd;
  for (int i = 0; i < 300; ++i) {
    crowd.push_back(std::make_unique<QLocalSocket>());
    crowd.back()->connectToServer(QString::fromStdString(program.Name()));
  }
  // Every client is let in or refused; then all leave.
  QTest::qWait(2000);
  for (auto& client : crowd) client->abort();
  crowd.clear();
  QTest::qWait(500);
  EXPECT_TRUE(QTest::qWaitFor([&] { return program.Serving(); }, 5000)) << "the socket is gone";
  QLocalSocket next;
  next.connectToServer(QString::fromStdString(program.Name()));
  ASSERT_TRUE(next.waitForConnected(5000));
  EXPECT_EQ(TServedProgram::Ask(next, "INITIATE VOQ"), "ACK VOQ DDE");
}

// A macro named on the command line plays while a client sends a command:
// the command never runs between the macro's lines (its OPEN would have
// made the macro solve and save another document), and as the program ends
// with the macro, the client is told the command was not carried out.
TEST(DdeProgramTest, ACommandSentWhileACommandLineMacroPlaysDoesNotRunInsideIt) {
  testing::EnsureApplication();
  auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
  TServedProgram program(0, [&](const std::string& dir) {
    // Each SOLVE takes a while: 100,000 steps of the integral.
    write(dir + "/a.txt", "y = INTEGRAL(t^2, t, 0, 1, 1e-5)\r\n");
    write(dir + "/b.txt", "z = 5\r\n");
    std::string macro = "OPEN " + dir + "/a.txt\r\n";
    for (int i = 0; i < 8; ++i) macro += "SOLVE\r\n";
    macro += "SAVESOL " + dir + "/out.txt\r\n";
    write(dir + "/m.vmf", macro);
  }, {"%d/m.vmf", "/MULT"});
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string out = program.Name().substr(0, program.Name().rfind('/')) + "/out.txt";
  QLocalSocket client;
  client.connectToServer(QString::fromStdString(program.Name()));
  ASSERT_TRUE(client.waitForConnected(5000));
  const std::string b = program.Name().substr(0, program.Name().rfind('/')) + "/b.txt";
  client.write(QByteArray::fromStdString("EXECUTE [OPEN " + b + "]\n"));
  client.flush();
  ASSERT_FALSE(fs::exists(out)) << "the macro ended before the command was sent: make it slower";
  // Eight solves take 20 s under the sanitizers on a quiet core and three
  // times that on a busy one: the bound only catches a command never answered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.canReadLine(); }, 240000)) << program.Errors();
  // Answered only once the macro had saved its solution.
  EXPECT_TRUE(fs::exists(out));
  std::string reply = client.readLine().toStdString();
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  EXPECT_EQ(reply, "ACK Error");
  EXPECT_EQ(program.Ended(20000), 0) << program.Errors();
  // The document the macro opened is the one it solved and saved.
  std::stringstream solution;
  solution << std::ifstream(out).rdbuf();
  EXPECT_NE(solution.str().find("y="), std::string::npos) << solution.str();
  EXPECT_EQ(solution.str().find("z="), std::string::npos) << solution.str();
}

// Several clients at once, as scripts use the program: a macro plays for a
// client while another queues 600 lines at once (13 KB, more than one
// line's buffer), and three clients each solve six times, each time once
// the answer came (a line that came while another client's was served
// was left unannounced). Every line of every client is answered.
TEST(DdeProgramTest, EveryLineOfSeveralClientsAtOnceIsAnswered) {
  testing::EnsureApplication();
  TServedProgram program(0, [](const std::string& dir) {
    // Long enough a solve for the lines of the others to come while it runs;
    // under the sanitizers, whose solves run many times slower, a step four
    // times as long is still that.
#if defined(VOQ_ADDRESS_SANITIZER)
    const std::string aStep = "1.6e-4", bStep = "4e-5";
#else
    const std::string aStep = "4e-5", bStep = "1e-5";
#endif
    WriteText(dir + "/a.txt", "y = INTEGRAL(t^2, t, 0, 1, " + aStep + ")\r\n");
    WriteText(dir + "/b.txt", "y = INTEGRAL(t^2, t, 0, 1, " + bStep + ")\r\n");
    std::string macro = "OPEN " + dir + "/a.txt\r\n";
    for (int i = 0; i < 4; ++i) macro += "SOLVE\r\n";
    WriteText(dir + "/m.vmf", macro);
  });
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = Folder(program);
  auto player = Client(program);
  auto crowd = Client(program);
  std::vector<std::unique_ptr<QLocalSocket>> solvers;
  for (int i = 0; i < 3; ++i) solvers.push_back(Client(program));
  player->write(QByteArray::fromStdString("EXECUTE PLAY " + dir + "/m.vmf\n"));
  player->flush();
  QByteArray lines;
  constexpr int kCrowdLines = 600;
  for (int i = 0; i < kCrowdLines; ++i)
    lines += QByteArray::fromStdString("INITIATE VOQ DDE " + std::to_string(1000 + i) + "\n");
  ASSERT_GT(lines.size(), kMaxDdeLineBytes);
  crowd->write(lines);
  crowd->flush();
  // Generous bounds: under the sanitizers on a busy two-core machine the
  // eighteen solves below take over a minute. A line left unanswered still
  // fails the test, only later.
  constexpr int kAnsweredWithinMs = 240000;
  int crowdAnswers = 0;
  std::string played;
  std::vector<std::string> wrong;
  auto readReply = [](QLocalSocket& client) {
    std::string reply = client.readLine().toStdString();
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
    return reply;
  };
  const bool crowdServed = QTest::qWaitFor(
      [&] {
        while (crowd->canReadLine()) {
          const std::string reply = readReply(*crowd);
          if (reply != "ACK VOQ DDE") wrong.push_back("crowd: " + reply);
          ++crowdAnswers;
        }
        if (player->canReadLine()) played = readReply(*player);
        return crowdAnswers == kCrowdLines && !played.empty();
      },
      kAnsweredWithinMs);
  EXPECT_TRUE(crowdServed) << "crowd " << crowdAnswers << " of " << kCrowdLines << ", macro: " << played << "\n"
                           << program.Errors();
  EXPECT_EQ(played, "ACK PLAY " + dir + "/m.vmf");
  // Then the solvers, together.
  EXPECT_EQ(TServedProgram::Ask(*solvers[0], "EXECUTE [OPEN " + dir + "/b.txt]"), "ACK CalcsDone");
  constexpr int kSolves = 6;
  std::vector<int> solved(solvers.size(), 0);
  for (auto& s : solvers) s->write("EXECUTE [SOLVE]\n");
  const bool solversServed = QTest::qWaitFor(
      [&] {
        for (size_t i = 0; i < solvers.size(); ++i) {
          while (solvers[i]->canReadLine()) {
            const std::string reply = readReply(*solvers[i]);
            if (reply != "ACK CalcsDone") wrong.push_back("solver: " + reply);
            // The next SOLVE once the answer came.
            if (++solved[i] < kSolves) solvers[i]->write("EXECUTE [SOLVE]\n");
          }
        }
        return std::count(solved.begin(), solved.end(), kSolves) == 3;
      },
      kAnsweredWithinMs);
  EXPECT_TRUE(solversServed) << "solvers " << solved[0] << ", " << solved[1] << " and " << solved[2] << " of "
                             << kSolves << "\n" << program.Errors();
  EXPECT_TRUE(wrong.empty()) << wrong.front();
}

// A stuck script holds every place (64 connections that never write):
// the user's own client is still served at once, in the place of the
// client idle longest.
TEST(DdeProgramTest, IdleClientsNeverLockANewClientOut) {
  testing::EnsureApplication();
  TServedProgram program;
  ASSERT_TRUE(program.Serving()) << program.Errors();
  std::vector<std::unique_ptr<QLocalSocket>> stuck;
  for (int i = 0; i < kMaxDdeClients; ++i) stuck.push_back(Client(program));
  QTest::qWait(kDdeIdleMilliseconds + 500);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto user = Client(program);
    EXPECT_EQ(TServedProgram::Ask(*user, "INITIATE VOQ"), "ACK VOQ DDE");
    EXPECT_EQ(TServedProgram::Ask(*user, "EXECUTE [UNITS K]"), "ACK CalcsDone");
  }
  int dropped = 0;
  for (auto& s : stuck) dropped += s->state() != QLocalSocket::ConnectedState ? 1 : 0;
  EXPECT_GE(dropped, 1);
}

// Only a line answered as a command makes a client a working one, which
// keeps its place while it pauses: 16 connections (all the program's 64
// descriptors allow) that sent only a blank line or a word the server does
// not know give their places up to the user's client once they are idle,
// as connections that never wrote do (they held them for 10 minutes).
TEST(DdeProgramTest, LinesThatAreNoCommandsHoldNoPlace) {
  testing::EnsureApplication();
  TServedProgram program(64);
  ASSERT_TRUE(program.Serving()) << program.Errors();
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < kMaxDdeClients / 4; ++i) {
    idle.push_back(Client(program));
    idle.back()->write(i % 2 == 0 ? "\n" : "HELLO VOQ\n");
    idle.back()->flush();
  }
  // The user tries as a person would, again and again, within a bound far
  // above the idle connections' wait; each refused try is let go.
  std::string answer;
  QElapsedTimer clock;
  clock.start();
  while (answer != "ACK VOQ DDE" && clock.elapsed() < 60000) {
    QLocalSocket user;
    user.connectToServer(QString::fromStdString(program.Name()));
    if (user.waitForConnected(5000)) answer = TServedProgram::Ask(user, "INITIATE VOQ", 2000);
    if (answer != "ACK VOQ DDE") QTest::qWait(250);  // the pace of a person trying again
  }
  EXPECT_EQ(answer, "ACK VOQ DDE") << "the user's client was kept out";
  int dropped = 0;
  for (auto& s : idle) dropped += s->state() != QLocalSocket::ConnectedState ? 1 : 0;
  EXPECT_GE(dropped, 1);
  EXPECT_TRUE(idle.front()->readAll().isEmpty()) << "a blank line is no command and has no answer";
}

// A place is held only while work is done: 16 clients (all the program's
// 64 descriptors allow) that each had a command answered and then went
// silent, or that resend it every second (as one that resends it every
// few minutes, faster), or that run a short command every second, do not
// keep the user out. Each of three users who connect after them in turn,
// and stay, has its INITIATE and a command answered, in the place of a
// client idle longest; the rule promises the place within about 2 s of
// asking, the bound is far above that.
TEST(DdeProgramTest, ClientsThatDoNoWorkGiveTheirPlacesUp) {
  testing::EnsureApplication();
  struct TCase {
    const char* What;
    const char* Resent;  // sent every second by each holder, "" for none
  };
  const TCase cases[] = {
      {"silent after one INITIATE", ""},
      {"INITIATE again every second", "INITIATE VOQ DDE"},
      {"a short command every second", "EXECUTE [UNITS K]"},
  };
  constexpr int kPlaces = 16;
  constexpr int kUsers = 3;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TServedProgram program(64);
    ASSERT_TRUE(program.Serving()) << program.Errors();
    std::vector<std::unique_ptr<QLocalSocket>> holders;
    for (int i = 0; i < kPlaces; ++i) {
      holders.push_back(Client(program));
      EXPECT_EQ(TServedProgram::Ask(*holders.back(), "INITIATE VOQ DDE"), "ACK VOQ DDE");
    }
    QTimer resend;
    resend.setInterval(1000);
    QObject::connect(&resend, &QTimer::timeout, [&] {
      for (auto& holder : holders) {
        holder->readAll();
        if (holder->state() == QLocalSocket::ConnectedState) holder->write(QByteArray(c.Resent) + "\n");
      }
    });
    if (*c.Resent != '\0') resend.start();
    std::vector<std::unique_ptr<QLocalSocket>> users;
    int served = 0;
    for (int u = 0; u < kUsers; ++u) {
      users.push_back(std::make_unique<QLocalSocket>());
      users.back()->connectToServer(QString::fromStdString(program.Name()));
      if (!users.back()->waitForConnected(5000)) continue;
      if (TServedProgram::Ask(*users.back(), "INITIATE VOQ", 20000) != "ACK VOQ DDE") continue;
      if (TServedProgram::Ask(*users.back(), "EXECUTE [UNITS K]", 20000) == "ACK CalcsDone") ++served;
    }
    resend.stop();
    EXPECT_EQ(served, kUsers) << program.Errors();
    // A user that finished its commands and stays is idle too, and may give
    // its place to the next: at least the first user's came from a holder.
    int dropped = 0;
    (void)QTest::qWaitFor(
        [&] {
          dropped = 0;
          for (auto& holder : holders) dropped += holder->state() != QLocalSocket::ConnectedState ? 1 : 0;
          return dropped > 0;
        },
        5000);
    EXPECT_GE(dropped, 1);
  }
}

// STOPCRIT TIME bounds every command of a client as it bounds a macro's
// line: a FUNCTION whose REPEAT never ends is stopped with error 50
// ("ACK Error") within the limit, for [SOLVE] and for RUN, and the client
// queued behind it is served. An external routine that never returns is
// left a little after the limit, the command answered "ACK Error", and the
// program serves on (it ended the program, every client's line answered
// "ACK Error": AClientsTimeLimitEndsItsOwnCommandNotTheServer).
TEST(DdeProgramTest, ACommandEndsWithinStopCritTime) {
  testing::EnsureApplication();
  const std::string faulty = std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL";
  TServedProgram program(0, [&](const std::string& dir) {
    WriteText(dir + "/slow.txt", "FUNCTION Forever(a)\r\n  x := a\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL x < 0\r\n"
                                 "  Forever := x\r\nEND\r\ny = Forever(1)\r\n");
    fs::copy_file(faulty, dir + "/SPIN.DLF");
    WriteText(dir + "/spin.txt", "$INCLUDE " + dir + "/SPIN.DLF\r\nx = 3\r\ny = SPIN(x)\r\n");
  });
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = Folder(program);
  auto client = Client(program);
  auto other = Client(program);
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [OPEN " + dir + "/slow.txt]"), "ACK CalcsDone");
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [STOPCRIT TIME 2]"), "ACK CalcsDone");
  QElapsedTimer clock;
  clock.start();
  client->write("EXECUTE [SOLVE]\n");
  client->flush();
  QTest::qWait(300);
  other->write("INITIATE VOQ\n");
  other->flush();
  client->write(QByteArray::fromStdString("REQUEST RUN\t" + dir + "/slow.txt\n"));
  client->flush();
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->canReadLine(); }, 10000)) << program.Errors();
  EXPECT_EQ(client->readLine().toStdString(), "ACK Error\n");
  EXPECT_LT(clock.elapsed(), 2000 + 3000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->canReadLine(); }, 5000));
  EXPECT_EQ(other->readLine().toStdString(), "ACK VOQ DDE\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->canReadLine(); }, 10000)) << program.Errors();
  EXPECT_EQ(client->readLine().toStdString(), "ACK Error\n");
  EXPECT_LT(clock.elapsed(), 2 * 2000 + 4000);

  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [STOPCRIT TIME 1]"), "ACK CalcsDone");
  clock.restart();
  // The routine is called as the document is read, and again by the
  // solve; the other client's line queued behind the first is answered
  // between them.
  client->write(QByteArray::fromStdString("EXECUTE [OPEN " + dir + "/spin.txt]\nEXECUTE [SOLVE]\n"));
  client->flush();
  QTest::qWait(300);
  other->write("INITIATE VOQ\n");
  other->flush();
  std::string replies;
  (void)QTest::qWaitFor(
      [&] {
        replies += client->readAll().toStdString();
        return replies.size() >= 20;
      },
      2 * (1000 + int(kWatchdogGraceSeconds + kWatchdogSignalSeconds) * 1000) + 6000);
  EXPECT_EQ(replies, "ACK Error\nACK Error\n") << program.Errors();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->canReadLine(); }, 5000));
  EXPECT_EQ(other->readLine().toStdString(), "ACK VOQ DDE\n");
  EXPECT_EQ(program.Ended(0), -1) << program.Errors();
  EXPECT_FALSE(fs::exists(dir + "/VOQERROR.VOQ"));
  EXPECT_EQ(TServedProgram::Ask(*other, "INITIATE VOQ"), "ACK VOQ DDE");
}

// One client's time limit with a routine slower than it ends that client's
// command, not the server: a function busy in its own code for 20 s, one
// asleep in the C library for 20 s, and a list-style and an array-style
// procedure busy for 20 s, called as a document is read ([OPEN], RUN)
// under the client's STOPCRIT TIME 1, end their commands a little after
// the limit ("ACK Error"; the busy ones are left, the sleeping one woken
// and returns), far before their 20 s, and the program serves on: another
// client is answered between, the same client's next document solves, no
// VOQERROR.VOQ is written. (The program ended for every client, "did not
// return within the calculation's time limit".)
TEST(DdeProgramTest, AClientsTimeLimitEndsItsOwnCommandNotTheServer) {
  testing::EnsureApplication();
  const std::string slow = std::string(VOQ_TEST_LIBRARY_DIR) + "/SLOW.DLL";
  TServedProgram program(0, [&](const std::string& dir) {
    fs::copy_file(slow, dir + "/SLOWSPIN.DLF");
    fs::copy_file(slow, dir + "/SLOWSLEEP.DLF");
    WriteText(dir + "/spin.txt", "$INCLUDE " + dir + "/SLOWSPIN.DLF\r\nx = 20\r\ny = SLOWSPIN(x)\r\n");
    WriteText(dir + "/sleep.txt", "$INCLUDE " + dir + "/SLOWSLEEP.DLF\r\nx = 20\r\ny = SLOWSLEEP(x)\r\n");
    fs::copy_file(slow, dir + "/SLOWPROC.DLP");
    fs::copy_file(slow, dir + "/SLOWARRAY.FDL");
    WriteText(dir + "/proc.txt", "$INCLUDE " + dir + "/SLOWPROC.DLP\r\nx = 20\r\nCALL SLOWPROC(x : y)\r\n");
    WriteText(dir + "/array.txt", "$INCLUDE " + dir + "/SLOWARRAY.FDL\r\nx = 20\r\nCALL SLOWARRAY(x : y)\r\n");
    WriteText(dir + "/ok.txt", "x = 3\r\ny = x^2\r\n");
  });
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = Folder(program);
  auto client = Client(program);
  auto other = Client(program);
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [STOPCRIT TIME 1]"), "ACK CalcsDone");
  const std::string commands[] = {
      "EXECUTE [OPEN " + dir + "/spin.txt]",
      "EXECUTE [OPEN " + dir + "/sleep.txt]",
      "EXECUTE [OPEN " + dir + "/proc.txt]",
      "EXECUTE [OPEN " + dir + "/array.txt]",
      "REQUEST RUN\t" + dir + "/spin.txt",
  };
  // Far below the routines' 20 s.
  const int bound = (1 + int(kWatchdogGraceSeconds + kWatchdogSignalSeconds)) * 1000 + 7000;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    QElapsedTimer clock;
    clock.start();
    client->write(QByteArray::fromStdString(command + "\n"));
    client->flush();
    QTest::qWait(300);
    other->write("INITIATE VOQ\n");
    other->flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->canReadLine(); }, bound)) << program.Errors();
    EXPECT_EQ(client->readLine().toStdString(), "ACK Error\n");
    EXPECT_LT(clock.elapsed(), bound);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->canReadLine(); }, 5000)) << program.Errors();
    EXPECT_EQ(other->readLine().toStdString(), "ACK VOQ DDE\n");
  }
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [OPEN " + dir + "/ok.txt]"), "ACK CalcsDone");
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [SOLVE]"), "ACK CalcsDone");
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [SAVESOL " + dir + "/ok_out.txt]"), "ACK CalcsDone");
  std::stringstream solved;
  solved << std::ifstream(dir + "/ok_out.txt").rdbuf();
  EXPECT_EQ(solved.str(), "x=3\r\ny=9\r\n\r\n");
  const std::string errors = program.Errors();
  EXPECT_EQ(program.Ended(0), -1) << errors;
  EXPECT_FALSE(fs::exists(dir + "/VOQERROR.VOQ"));
  // Each command ended at the client's limit, nothing else.
  EXPECT_EQ(errors.find("is not defined"), std::string::npos) << errors;
}

// No routine can put the deadline off, whatever it does to SIGALRM or the
// timers first, on each road without a person: a client's [OPEN] of a
// document that calls a routine blocking the signal, a client's RUN whose
// document calls one that sets the real-time timer off as it is read (the
// reading is under the deadline too), and a macro named on the command
// line calling one that ignores the signal or cancels the alarm. The
// routine that blocks the signal cannot be left: its program ends at the
// limit, the grace and the watchdog's wait for its signal, saying why,
// with the document in VOQERROR.VOQ and status 4, as do the macros'
// (nobody else is served there); every client line is answered "ACK
// Error". The server's other routine is left at the deadline: its client's
// lines are answered "ACK Error" and the program serves on. The four
// programs run at once.
TEST(DdeProgramTest, NoRoutineCanPutTheDeadlineOff) {
  testing::EnsureApplication();
  const std::string faulty = std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL";
  struct TCase {
    const char* Routine;
    const char* Road;  // "OPEN", "RUN" or "MACRO"
    bool Ends;
  };
  const TCase cases[] = {{"SPINBLOCK", "OPEN", true},
                         {"SPINTIMER", "RUN", false},
                         {"SPINIGNORE", "MACRO", true},
                         {"SPINALARM0", "MACRO", true}};
  constexpr int kLimit = 1;
  std::vector<std::unique_ptr<TServedProgram>> programs;
  for (const TCase& c : cases) {
    const std::string routine = c.Routine;
    auto files = [&](const std::string& dir) {
      fs::copy_file(faulty, dir + "/" + routine + ".DLF");
      WriteText(dir + "/spin.txt", "$INCLUDE " + dir + "/" + routine + ".DLF\r\nx = 2\r\ny = " + routine + "(x)\r\n");
      WriteText(dir + "/m.vmf", "STOPCRIT TIME=" + std::to_string(kLimit) + "\r\nOPEN " + dir +
                                    "/spin.txt\r\nSOLVE\r\nSAVESOL " + dir + "/out.txt\r\n");
    };
    const bool macro = std::string(c.Road) == "MACRO";
    programs.push_back(std::make_unique<TServedProgram>(0, files, macro ? QStringList{"%d/m.vmf", "/MULT"}
                                                                        : QStringList{"/HIDE", "/MULT"}));
  }
  std::vector<std::unique_ptr<QLocalSocket>> clients(programs.size());
  QElapsedTimer clock;
  clock.start();
  for (size_t i = 0; i < programs.size(); ++i) {
    if (std::string(cases[i].Road) == "MACRO") continue;
    ASSERT_TRUE(programs[i]->Serving()) << programs[i]->Errors();
    clients[i] = Client(*programs[i]);
    const std::string dir = Folder(*programs[i]);
    EXPECT_EQ(TServedProgram::Ask(*clients[i], "EXECUTE [STOPCRIT TIME " + std::to_string(kLimit) + "]"),
              "ACK CalcsDone");
    const std::string command = std::string(cases[i].Road) == "OPEN" ? "EXECUTE [OPEN " + dir + "/spin.txt]"
                                                                     : "REQUEST RUN\t" + dir + "/spin.txt";
    clients[i]->write(QByteArray::fromStdString(command + "\nEXECUTE [SOLVE]\n"));
    clients[i]->flush();
  }
  clock.restart();
  const int callMs = (kLimit + int(kWatchdogGraceSeconds + kWatchdogSignalSeconds)) * 1000;
  for (size_t i = 0; i < programs.size(); ++i) {
    SCOPED_TRACE(cases[i].Routine);
    if (!cases[i].Ends) {
      QLocalSocket* c = clients[i].get();
      std::string replies;
      (void)QTest::qWaitFor(
          [&] {
            replies += c->readAll().toStdString();
            return replies.size() >= 20;
          },
          2 * callMs + 8000);
      EXPECT_EQ(replies, "ACK Error\nACK Error\n") << programs[i]->Errors();
      EXPECT_EQ(TServedProgram::Ask(*c, "INITIATE VOQ"), "ACK VOQ DDE") << programs[i]->Errors();
      EXPECT_EQ(programs[i]->Ended(0), -1);
      EXPECT_FALSE(fs::exists(Folder(*programs[i]) + "/VOQERROR.VOQ"));
      continue;
    }
    const int status = programs[i]->Ended(20000);
    const std::string errors = programs[i]->Errors();
    EXPECT_EQ(status, 4) << errors;
    EXPECT_NE(errors.find(std::string(cases[i].Routine) + ".DLF did not return within the calculation's time limit."),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Your file has been saved in VOQERROR.VOQ"), std::string::npos) << errors;
    if (clients[i] != nullptr) {
      QLocalSocket* c = clients[i].get();
      (void)QTest::qWaitFor([&] { return c->state() != QLocalSocket::ConnectedState; }, 2000);
      EXPECT_EQ(c->readAll().toStdString(), "ACK Error\nACK Error\n");
    }
  }
  // The limit, the grace, the wait for the signal (twice for the server
  // that serves on), the save and a loaded machine; the macro's programs
  // also started meanwhile.
  EXPECT_LT(clock.elapsed(), 2 * callMs + 8000);
}

// A client's PLAY runs within the client's STOPCRIT TIME, as its RUN and
// its macro lines do: a macro that sets a longer time of its own, and one
// that opens a document (whose stop criteria give an hour), are ended at the
// client's 2 s, and both forms answer "ACK Error", the execute form too
// (it echoed the command whatever happened). A request keeps the case of
// what follows its command word, so a macro file, and a document a bracketed
// line opens, are found by their lower-case names.
TEST(DdeProgramTest, AClientsPlayRunsInItsTimeAndFindsItsFileByItsName) {
  testing::EnsureApplication();
  TServedProgram program(0, [](const std::string& dir) {
    WriteText(dir + "/loop.txt", "FUNCTION Forever(a)\r\n  x := a\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL x < 0\r\n"
                                 "  Forever := x\r\nEND\r\ny = Forever(1)\r\n");
    WriteText(dir + "/own_time.vmf", "STOPCRIT TIME=10\r\nOPEN " + dir + "/loop.txt\r\nSOLVE\r\n");
    WriteText(dir + "/doc_time.vmf", "OPEN " + dir + "/loop.txt\r\nSOLVE\r\n");
    WriteText(dir + "/ok.txt", "x = 3\r\ny = x^2\r\n");
    WriteText(dir + "/ok.vmf", "OPEN " + dir + "/ok.txt\r\nSOLVE\r\n");
    WriteText(dir + "/bad.vmf", "OPEN " + dir + "/ok.txt\r\nSOLVE\r\nSAVESOL " + dir + "/no/such/folder.txt\r\n");
  });
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = Folder(program);
  auto client = Client(program);
  struct TCase {
    const char* Line;  // "%d" stands for the folder
    const char* Reply;
  };
  const TCase cases[] = {
      {"EXECUTE PLAY %d/own_time.vmf", "ACK Error"},
      {"REQUEST PLAY %d/own_time.vmf", "ACK Error"},
      {"EXECUTE PLAY %d/doc_time.vmf", "ACK Error"},
      {"REQUEST PLAY\t%d/doc_time.vmf", "ACK Error"},
      {"EXECUTE PLAY %d/bad.vmf", "ACK Error"},
      {"EXECUTE PLAY %d/ok.vmf", "ACK PLAY %d/ok.vmf"},
      {"REQUEST PLAY %d/ok.vmf", "ACK CalcsDone"},
      {"REQUEST   play %d/ok.vmf", "ACK CalcsDone"},
      {"REQUEST [OPEN %d/ok.txt]", "ACK CalcsDone"},
      {"REQUEST [solve]", "ACK CalcsDone"},
      {"REQUEST [SAVESOL %d/saved.txt]", "ACK CalcsDone"},
  };
  auto withFolder = [&dir](std::string text) {
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at)) text.replace(at, 2, dir);
    return text;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    // Each case as the first command after the client gave its time (its
    // time holds for its later commands too: AClientsTimeHoldsForItsLaterCommands).
    EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [STOPCRIT TIME 2]"), "ACK CalcsDone");
    // A bound far above the limit: a macro that ran to its own time (10 s)
    // or the document's (an hour) has not answered by then.
    EXPECT_EQ(TServedProgram::Ask(*client, withFolder(c.Line), 9000), withFolder(c.Reply)) << program.Errors();
  }
  EXPECT_TRUE(fs::exists(dir + "/saved.txt"));
}

// A client runs a calculation again as the menu's F4 twice does, and a
// command that failed never leaves a solution for its SAVESOL: the second
// [MINIMIZE] of one document is answered as the first (it was "ACK Error",
// "x1 is fixed by the equations"), and after a search that was refused, a
// table whose run 2 divides by zero or one whose run has no input (its
// question answered No by nobody; it was "ACK CalcsDone"), [SAVESOL] is
// "ACK Error" and writes nothing (it wrote the first search's solution, and
// a mix of two runs' values, as if new). A PLAY of a macro searching twice
// ends at its end. References by hand: w = 1E-25*(1 + (x1-3)^2 + (x2+1)^2)
// is least at x1 = 3, x2 = -1; y = 1/(P - 2) is 1 at P = 3.
TEST(DdeProgramTest, ACalculationRunsAgainAndAFailedOneLeavesNothingToSave) {
  testing::EnsureApplication();
  TServedProgram program(0, [](const std::string& dir) {
    WriteText(dir + "/tiny.txt", "w = 1E-25*(1 + (x1-3)^2 + (x2+1)^2)\r\n");
    WriteText(dir + "/table.txt", "y = 1/(P - 2)\r\n");
    WriteText(dir + "/twice.vmf", "OPEN " + dir + "/tiny.txt\r\nVAR x1 LOWER=-10 UPPER=10\r\n"
                                  "VAR x2 LOWER=-10 UPPER=10\r\nMINIMIZE w x1 x2\r\nSAVESOL " + dir +
                                  "/p1.txt\r\nMINIMIZE w x1 x2\r\nSAVESOL " + dir + "/p2.txt\r\n");
  });
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = Folder(program);
  auto client = Client(program);
  const std::string least = "w=1.000E-25\r\nx1=3\r\nx2=-1\r\n\r\n";
  struct TCase {
    const char* Line;  // "%d" stands for the folder
    const char* Reply;
  };
  const TCase cases[] = {
      {"EXECUTE [OPEN %d/tiny.txt]", "ACK CalcsDone"},
      {"EXECUTE [VAR x1 LOWER=-10 UPPER=10]", "ACK CalcsDone"},
      {"EXECUTE [VAR x2 LOWER=-10 UPPER=10]", "ACK CalcsDone"},
      {"EXECUTE [MINIMIZE w x1 x2]", "ACK CalcsDone"},
      {"EXECUTE [SAVESOL %d/s1.txt]", "ACK CalcsDone"},
      {"EXECUTE [MINIMIZE w x1 x2]", "ACK CalcsDone"},
      {"EXECUTE [SAVESOL %d/s2.txt]", "ACK CalcsDone"},
      {"REQUEST [MINIMIZE w x1 x2]", "ACK CalcsDone"},
      {"EXECUTE [MINIMIZE w x1 nothere]", "ACK Error"},
      {"EXECUTE [SAVESOL %d/no1.txt]", "ACK Error"},
      {"EXECUTE [MINIMIZE w x1 x2]", "ACK CalcsDone"},
      {"EXECUTE [MINIMIZE w x1]", "ACK Error"},
      {"EXECUTE [SAVESOL %d/no2.txt]", "ACK Error"},
      {"EXECUTE PLAY %d/twice.vmf", "ACK PLAY %d/twice.vmf"},
      {"EXECUTE [OPEN %d/table.txt]", "ACK CalcsDone"},
      {"EXECUTE [NEWTABLE T 4 P y]", "ACK CalcsDone"},
      {"EXECUTE [ALTERVAL T P 1..3 FIRST 1 INC 1]", "ACK CalcsDone"},
      {"EXECUTE [SOLVETABLE T 3..3]", "ACK CalcsDone"},
      {"EXECUTE [SAVESOL %d/t1.txt]", "ACK CalcsDone"},
      {"EXECUTE [SOLVETABLE T 1..3]", "ACK Error"},
      {"EXECUTE [SAVESOL %d/no3.txt]", "ACK Error"},
      {"EXECUTE [SOLVETABLE T 3..3]", "ACK CalcsDone"},
      {"EXECUTE [SOLVETABLE T 4..4]", "ACK Error"},
      {"EXECUTE [SAVESOL %d/no4.txt]", "ACK Error"},
  };
  auto withFolder = [&dir](std::string text) {
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at)) text.replace(at, 2, dir);
    return text;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(TServedProgram::Ask(*client, withFolder(c.Line), 30000), withFolder(c.Reply)) << program.Errors();
  }
  auto read = [&dir](const std::string& name) {
    std::stringstream text;
    text << std::ifstream(dir + "/" + name, std::ios::binary).rdbuf();
    return text.str();
  };
  for (const char* name : {"s1.txt", "s2.txt", "p1.txt", "p2.txt"}) EXPECT_EQ(read(name), least) << name;
  EXPECT_EQ(read("t1.txt"), "P=3\r\ny=1\r\n\r\n");
  for (const char* name : {"no1.txt", "no2.txt", "no3.txt", "no4.txt"}) EXPECT_FALSE(fs::exists(dir + "/" + name));
}

// A client's STOPCRIT TIME holds for its own later commands, whatever
// document is open: a second PLAY of a macro that opens a document whose
// criteria give an hour, a RUN of it, and a [SOLVE] after another client
// gave a longer time and opened it, each end at the client's 2 s (a second
// PLAY ran for the document's hour, holding the server). Its ordinary work
// goes on within it. The bound is far above the limit: a command left to
// the document's hour or the other client's 30 s has not answered by then.
TEST(DdeProgramTest, AClientsTimeHoldsForItsLaterCommands) {
  testing::EnsureApplication();
  TServedProgram program(0, [](const std::string& dir) {
    WriteText(dir + "/loop.txt", "FUNCTION Forever(a)\r\n  x := a\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL x < 0\r\n"
                                 "  Forever := x\r\nEND\r\ny = Forever(1)\r\n");
    WriteText(dir + "/doc.vmf", "OPEN " + dir + "/loop.txt\r\nSOLVE\r\n");
    WriteText(dir + "/ok.txt", "x = 3\r\ny = x^2\r\n");
  });
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = Folder(program);
  auto timed = Client(program);
  auto other = Client(program);
  struct TCase {
    bool Other;        // sent by the other client
    std::string Line;
    const char* Reply;
  };
  const TCase cases[] = {
      {false, "EXECUTE [STOPCRIT TIME 2]", "ACK CalcsDone"},
      {false, "EXECUTE PLAY " + dir + "/doc.vmf", "ACK Error"},
      {false, "EXECUTE PLAY " + dir + "/doc.vmf", "ACK Error"},
      {false, "REQUEST RUN\t" + dir + "/loop.txt", "ACK Error"},
      {true, "EXECUTE [STOPCRIT TIME 30]", "ACK CalcsDone"},
      {true, "EXECUTE [OPEN " + dir + "/loop.txt]", "ACK CalcsDone"},
      {false, "EXECUTE [SOLVE]", "ACK Error"},
      {false, "EXECUTE [OPEN " + dir + "/ok.txt]", "ACK CalcsDone"},
      {false, "EXECUTE [SOLVE]", "ACK CalcsDone"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(TServedProgram::Ask(c.Other ? *other : *timed, c.Line, 9000), c.Reply) << program.Errors();
  }
}

// A passing check is no error where nobody reads its summary; a failing
// one is, with the summary on stderr.
TEST(DdeProgramTest, AHeadlessCheckThatPassesAnswersCalcsDone) {
  testing::EnsureApplication();
  TServedProgram program(0, [](const std::string& dir) {
    WriteText(dir + "/c.txt", "q = 3\r\nr = q^2\r\n");
    WriteText(dir + "/over.txt", "x + y = 3\r\nx - y = 1\r\nx*y = 2\r\n");
  });
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = Folder(program);
  auto client = Client(program);
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [OPEN " + dir + "/c.txt]"), "ACK CalcsDone");
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [CHECK]"), "ACK CalcsDone") << program.Errors();
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [OPEN " + dir + "/over.txt]"), "ACK CalcsDone");
  EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [CHECK]"), "ACK Error");
  const std::string errors = program.Errors();
  EXPECT_NE(errors.find("overspecified"), std::string::npos) << errors;
}

// A burst of new connections that never write, 2,000 in waves of 400,
// while the user's own client sends a command after pauses longer than a
// newcomer's wait: the user's client keeps its place and every command is
// answered. The program may hold 64 descriptors (16 clients).
TEST(DdeProgramTest, ABurstOfConnectionsNeverDropsAWorkingClient) {
  testing::EnsureApplication();
  rlimit own{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
  if (own.rlim_cur < 1024 && own.rlim_max >= 1024) {
    own.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &own), 0);
  }
  if (own.rlim_cur < 1000) GTEST_SKIP() << "this process may hold only " << own.rlim_cur << " descriptors";
  TServedProgram program(64);
  ASSERT_TRUE(program.Serving()) << program.Errors();
  auto user = Client(program);
  EXPECT_EQ(TServedProgram::Ask(*user, "INITIATE VOQ"), "ACK VOQ DDE");
  constexpr int kWaves = 5;
  constexpr int kWave = 400;
  std::vector<std::unique_ptr<QLocalSocket>> previous;
  for (int wave = 0; wave < kWaves; ++wave) {
    SCOPED_TRACE(wave);
    std::vector<std::unique_ptr<QLocalSocket>> crowd;
    for (int i = 0; i < kWave; ++i) {
      crowd.push_back(std::make_unique<QLocalSocket>());
      crowd.back()->connectToServer(QString::fromStdString(program.Name()));
    }
    // The wave before leaves once this one has come.
    previous = std::move(crowd);
    // The program lets the wave in or refuses it: the user's client, silent
    // longer than a newcomer's wait and longer than the wave before, is
    // still there.
    QTest::qWait(300);
    ASSERT_EQ(user->state(), QLocalSocket::ConnectedState) << "the user's client was dropped";
    EXPECT_EQ(TServedProgram::Ask(*user, "EXECUTE [UNITS K]"), "ACK CalcsDone");
    if (wave + 1 < kWaves) QTest::qWait(kDdeIdleMilliseconds + 300);
  }
  previous.clear();
  EXPECT_EQ(TServedProgram::Ask(*user, "INITIATE VOQ"), "ACK VOQ DDE");
}

// Connections that greet and do no work never push out the user's client,
// which works with pauses: with every place of 64 descriptors (16) taken,
// 20 connections come, each greeting once (or again every second), and
// wait for places; the user's client, which had its commands carried out
// before they came, opens and solves a document after each pause longer
// than a newcomer's wait, and every command is answered (it was dropped
// after the first pause, its next commands a broken pipe: a newcomer took
// the place of the client idle longest, whatever work it had done).
TEST(DdeProgramTest, AWorkingClientKeepsItsPlaceBeforeConnectionsThatOnlyGreet) {
  testing::EnsureApplication();
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "greeting every second" : "greeting once");
    TServedProgram program(64, [](const std::string& dir) { WriteText(dir + "/q.txt", "x^3 + x = 10\r\n"); });
    ASSERT_TRUE(program.Serving()) << program.Errors();
    const std::string dir = Folder(program);
    auto user = Client(program);
    const std::string open = "EXECUTE [OPEN " + dir + "/q.txt]";
    EXPECT_EQ(TServedProgram::Ask(*user, open), "ACK CalcsDone");
    EXPECT_EQ(TServedProgram::Ask(*user, "EXECUTE [SOLVE]"), "ACK CalcsDone");
    std::vector<std::unique_ptr<QLocalSocket>> crowd;
    for (int i = 0; i < 20; ++i) {
      crowd.push_back(std::make_unique<QLocalSocket>());
      crowd.back()->connectToServer(QString::fromStdString(program.Name()));
      crowd.back()->write("INITIATE VOQ DDE\n");
    }
    std::vector<bool> answered(crowd.size(), false);
    auto readCrowd = [&] {
      for (size_t i = 0; i < crowd.size(); ++i)
        if (!crowd[i]->readAll().isEmpty()) answered[i] = true;
    };
    QTimer greet;
    greet.setInterval(1000);
    QObject::connect(&greet, &QTimer::timeout, [&] {
      readCrowd();
      for (auto& c : crowd)
        if (c->state() == QLocalSocket::ConnectedState) c->write("INITIATE VOQ DDE\n");
    });
    if (again) greet.start();
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      QTest::qWait(kDdeIdleMilliseconds + 500);
      ASSERT_EQ(user->state(), QLocalSocket::ConnectedState) << "the user's client was dropped";
      EXPECT_EQ(TServedProgram::Ask(*user, open, 20000), "ACK CalcsDone");
      EXPECT_EQ(TServedProgram::Ask(*user, "EXECUTE [SOLVE]", 20000), "ACK CalcsDone");
    }
    greet.stop();
    // The newcomers were let in all the same: beyond the 15 places left
    // free, those that stood took the places of connections that only
    // greeted.
    readCrowd();
    EXPECT_GT(std::count(answered.begin(), answered.end(), true), 15);
  }
}

// A client that sends without reading its replies: once its unread
// replies pass the bound, its lines wait in the socket (the program does
// not grow), and it is dropped when it stays so; the user's client is
// served throughout.
TEST(DdeProgramTest, AClientThatNeverReadsItsRepliesIsHeldBackAndDropped) {
  testing::EnsureApplication();
  TServedProgram program;
  ASSERT_TRUE(program.Serving()) << program.Errors();
  auto user = Client(program);
  EXPECT_EQ(TServedProgram::Ask(*user, "INITIATE VOQ"), "ACK VOQ DDE");
  // A raw socket: its writes wait when the program takes no more.
  const int deaf = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(deaf, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, program.Name().c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::connect(deaf, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string rss = "/proc/" + std::to_string(program.Pid()) + "/status";
  auto residentKb = [&rss] {
    std::ifstream status(rss);
    std::string word;
    while (status >> word) {
      if (word == "VmRSS:") {
        long kb = 0;
        status >> kb;
        return kb;
      }
    }
    return 0L;
  };
  const long before = residentKb();
  // Up to a million short lines, for at most 10 s, until the program takes
  // no more: the user's command is served meanwhile.
  const std::string line = "INITIATE VOQ\n";
  std::string block;
  for (int i = 0; i < 1000; ++i) block += line;
  QElapsedTimer clock;
  clock.start();
  long sent = 0;
  int blocked = 0;
  for (int round = 1; sent < 1000000L * long(line.size()) && clock.elapsed() < 10000 && blocked < 40; ++round) {
    const ssize_t n = ::send(deaf, block.data(), block.size(), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
      blocked = 0;
    } else {
      ++blocked;
      QTest::qWait(50);
    }
    if (round % 25 == 0) {
      EXPECT_EQ(TServedProgram::Ask(*user, "EXECUTE [UNITS K]"), "ACK CalcsDone");
    }
  }
  EXPECT_GE(blocked, 40) << "the program took every line: " << sent << " bytes";
  EXPECT_EQ(TServedProgram::Ask(*user, "EXECUTE [UNITS K]"), "ACK CalcsDone");
  // Well below what a million lines' replies would take (12 MB). The
  // sanitizers' quarantine keeps freed memory resident for a while, so the
  // figure means something only in an ordinary build; the held-back count
  // above holds in both.
#if !defined(VOQ_ADDRESS_SANITIZER)
  EXPECT_LT(residentKb() - before, 8 * 1024) << sent << " bytes sent";
#else
  (void)before;
#endif
  // Dropped when it stays held back. Its replies stay unread (reading them
  // would let it go on): the end of the connection shows without them.
  const bool dropped = QTest::qWaitFor(
      [&] {
        pollfd watch{deaf, short(POLLRDHUP), 0};
        return ::poll(&watch, 1, 0) == 1 && (watch.revents & (POLLHUP | POLLRDHUP)) != 0;
      },
      kDdeStalledMilliseconds + 10000);
  ::close(deaf);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(TServedProgram::Ask(*user, "EXECUTE [UNITS K]"), "ACK CalcsDone");
}

// Without a display nobody closes the fatal error's box: an external
// routine that crashes inside a client's command saves the document, says
// why on stderr, answers every line "ACK Error" and ends the program.
TEST(DdeProgramTest, ARoutineThatCrashesInACommandAnswersEveryClientAndEndsTheProgram) {
  testing::EnsureApplication();
  const std::string faulty = std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL";
  TServedProgram program(0, [&](const std::string& dir) {
    fs::copy_file(faulty, dir + "/CRASH.DLF");
    WriteText(dir + "/segv.txt", "$INCLUDE " + dir + "/CRASH.DLF\r\nx = 3\r\ny = CRASH(x)\r\n");
  });
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = Folder(program);
  auto client = Client(program);
  auto other = Client(program);
  other->write("EXECUTE [UNITS K]\n");
  client->write(QByteArray::fromStdString("EXECUTE [OPEN " + dir + "/segv.txt]\nEXECUTE [SOLVE]\n"));
  client->flush();
  other->flush();
  const int status = program.Ended(15000);
  const std::string errors = program.Errors();
  EXPECT_EQ(status, 4) << errors;
  EXPECT_NE(errors.find("CRASH.DLF ended with a segmentation fault."), std::string::npos) << errors;
  EXPECT_TRUE(fs::exists(dir + "/VOQERROR.VOQ"));
  for (QLocalSocket* c : {client.get(), other.get()}) {
    (void)QTest::qWaitFor([&] { return c->state() != QLocalSocket::ConnectedState; }, 2000);
  }
  // The other client's line came first, or waits behind the crash.
  const std::string others = other->readAll().toStdString();
  EXPECT_TRUE(others == "ACK CalcsDone\n" || others == "ACK Error\n") << others;
  EXPECT_EQ(client->readAll().toStdString(), "ACK Error\nACK Error\n");
}

// A runtime folder so deep that no socket name fits in it: the program
// runs on and says on stderr that there is no data exchange and why,
// leaving nothing behind in the folder.
TEST(DdeProgramTest, ATooLongSocketPathIsRefusedWithItsReason) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeShortTempFolder("voq_ddel");
  const std::string runtime = dir + "/" + std::string(100, 'r');
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(dir));
  process.start(QString::fromStdString(testing::GuiBinary()), {"/HIDE", "/MULT"});
  ASSERT_TRUE(process.waitForStarted(20000));
  std::string errors;
  const bool said = QTest::qWaitFor(
      [&] {
        errors += process.readAllStandardError().toStdString();
        return errors.find("voq: no data exchange: ") != std::string::npos &&
               errors.find("socket name may have\n") != std::string::npos;
      },
      30000);
  EXPECT_TRUE(said) << errors;
  EXPECT_NE(errors.find(runtime + "/voq-dde-offscreen-p"), std::string::npos) << errors;
  EXPECT_EQ(process.state(), QProcess::Running) << errors;
  EXPECT_TRUE(fs::is_empty(runtime));
  process.kill();
  process.waitForFinished(5000);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace voq
