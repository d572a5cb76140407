// The built program on a real display (an X server of the test's own),
// where somebody could answer its boxes and read its help: a fatal error
// answers the data-exchange clients before its box waits for the user, and
// F1 shows the help window: in the Residuals window first shown by its key,
// that window's help from the first press. The menu's Min/Max is a
// calculation the keys and the clients wait for, and Esc stops it.
#include <gtest/gtest.h>

#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "own_x_server.h"
#include "qt_app.h"
#include "temp_folder.h"
#include "x_window_picture.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The program on the test's display as a user starts it, with a document
// (start.txt; before writes the folder's other files first), its splash
// box closed by Esc; it serves its socket in a private runtime folder.
class TProgramOnDisplay {
 public:
  explicit TProgramOnDisplay(const std::function<void(const std::string&)>& before = {}) {
    dir_ = testing::MakeShortTempFolder("voq_disp");
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
    if (!x_.Started()) return;
    WriteText(dir_ + "/start.txt", "x = 3\r\n");
    if (before) before(dir_);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    x_.Into(env);
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_));
    program_.setProcessEnvironment(env);
    program_.setWorkingDirectory(QString::fromStdString(dir_));
    program_.start(QString::fromStdString(testing::GuiBinary()), {"start.txt", "/MULT"});
    if (!program_.waitForStarted(20000)) return;
    // The splash box waits for a key once the libraries are loaded; the
    // socket appears after it, once the start is done.
    const std::string splash = x_.Window("VOQ", 90000, true);
    if (splash.empty() || !x_.Press(splash, "Escape")) return;
    (void)QTest::qWaitFor(
        [&] { return !testing::ProgramSocketIn(dir_).empty() || program_.state() == QProcess::NotRunning; }, 90000);
    name_ = testing::ProgramSocketIn(dir_);
  }
  ~TProgramOnDisplay() {
    program_.kill();
    program_.waitForFinished(5000);
    fs::remove_all(dir_);
  }
  const testing::TOwnXServer& X() const { return x_; }
  bool Serving() const { return !name_.empty(); }
  const std::string& Dir() const { return dir_; }
  std::string Errors() { return program_.readAllStandardError().toStdString(); }
  std::unique_ptr<QLocalSocket> Client() const {
    auto client = std::make_unique<QLocalSocket>();
    client->connectToServer(QString::fromStdString(name_));
    return client->waitForConnected(5000) ? std::move(client) : nullptr;
  }
  // The exit status once the program ended within waitMs; -1 otherwise.
  int Ended(int waitMs) {
    if (program_.state() != QProcess::NotRunning && !program_.waitForFinished(waitMs)) return -1;
    return program_.exitStatus() == QProcess::NormalExit ? program_.exitCode() : -1;
  }

 private:
  testing::TOwnXServer x_;
  std::string dir_;
  std::string name_;
  QProcess program_;
};

// An external routine that crashes inside a client's command: the fatal
// error's box waits on the display for the user's OK, but no client waits
// with it. Every line is answered while the box is up; OK ends the program
// with the error's status, the document saved.
TEST(ProgramOnADisplayTest, AFatalErrorAnswersEveryClientBeforeItsBoxWaits) {
  testing::EnsureApplication();
  if (!testing::HasXTools()) GTEST_SKIP() << "no Xvfb or xdotool";
  const std::string faulty = std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL";
  TProgramOnDisplay program([&](const std::string& dir) {
    fs::copy_file(faulty, dir + "/CRASH.DLF");
    WriteText(dir + "/segv.txt", "$INCLUDE " + dir + "/CRASH.DLF\r\nx = 3\r\ny = CRASH(x)\r\n");
  });
  ASSERT_TRUE(program.X().Started());
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const std::string dir = program.Dir();
  auto client = program.Client();
  auto other = program.Client();
  ASSERT_TRUE(client != nullptr && other != nullptr);
  // Saved as a document first, the start's text file asks nothing when
  // another file opens; each client is served once before the crash.
  auto ask = [](QLocalSocket& c, const std::string& line) {
    c.write(QByteArray::fromStdString(line + "\n"));
    c.flush();
    if (!QTest::qWaitFor([&] { return c.canReadLine(); }, int(testing::kModalAnswerMilliseconds))) return std::string();
    return c.readLine().toStdString();
  };
  ASSERT_EQ(ask(*client, "EXECUTE [SAVE " + dir + "/start.VOQ]"), "ACK CalcsDone\n");
  ASSERT_EQ(ask(*other, "INITIATE VOQ"), "ACK VOQ DDE\n");
  // The other client's line is on its way before the crash.
  other->write("INITIATE VOQ\n");
  other->flush();
  client->write(QByteArray::fromStdString("EXECUTE [OPEN " + dir + "/segv.txt]\nEXECUTE [SOLVE]\n"));
  client->flush();
  std::string said;
  std::string others;
  (void)QTest::qWaitFor(
      [&] {
        said += client->readAll().toStdString();
        others += other->readAll().toStdString();
        return said.size() >= 20 && !others.empty();
      },
      int(testing::kUnansweredModalMilliseconds));
  EXPECT_EQ(said, "ACK Error\nACK Error\n") << program.Errors();
  // The other client's line came first, or waits behind the crash.
  EXPECT_TRUE(others == "ACK VOQ DDE\n" || others == "ACK Error\n") << others;
  const std::string box = program.X().Window("Unexpected fatal error #4", int(testing::kModalAnswerMilliseconds));
  ASSERT_FALSE(box.empty()) << "no fatal error box on the display: " << program.Errors();
  EXPECT_EQ(program.Ended(0), -1) << "the program ended before its box was answered";
  EXPECT_TRUE(program.X().Press(box, "Return"));
  EXPECT_EQ(program.Ended(30000), 4) << program.Errors();
  EXPECT_TRUE(fs::exists(dir + "/VOQERROR.VOQ"));
}

// F1 in the main window opens the help window over the manual.
TEST(ProgramOnADisplayTest, F1ShowsTheHelpWindow) {
  testing::EnsureApplication();
  if (!testing::HasXTools()) GTEST_SKIP() << "no Xvfb or xdotool";
  TProgramOnDisplay program;
  ASSERT_TRUE(program.X().Started());
  ASSERT_TRUE(program.Serving()) << program.Errors();
  // A client's line is served once the event loop runs: the main window
  // then takes keys.
  auto client = program.Client();
  ASSERT_TRUE(client != nullptr);
  client->write("INITIATE VOQ\n");
  client->flush();
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->canReadLine(); }, int(testing::kModalAnswerMilliseconds)));
  const std::string main = program.X().Window("VOQ Professional", int(testing::kModalAnswerMilliseconds));
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program.Errors();
  EXPECT_TRUE(program.X().Window("VOQ Help", 0).empty()) << "a help window before F1";
  ASSERT_TRUE(program.X().Press(main, "F1"));
  EXPECT_FALSE(program.X().Window("VOQ Help", int(testing::kModalAnswerMilliseconds)).empty())
      << "no help window after F1: " << program.Errors();
}

// The help window's picture once it has stopped changing (two looks 300 ms
// apart alike), or the last one after 20 s.
QImage SettledPicture(const testing::TOwnXServer& x, const std::string& window) {
  QImage last;
  QImage now;
  (void)QTest::qWaitFor(
      [&] {
        last = now;
        now = testing::XWindowPicture(x.Display(), window);
        if (now.isNull() || now != last) {
          QTest::qWait(300);
          return false;
        }
        return true;
      },
      20000);
  return now;
}

// The Residuals window made by Ctrl+R after a solve: its first F1 shows
// its own help, neither the Help Index (where it went, the keyboard not
// being in the window) nor the Equations window's.
TEST(ProgramOnADisplayTest, FirstF1InTheResidualsWindowIsItsHelp) {
  testing::EnsureApplication();
  if (!testing::HasXTools()) GTEST_SKIP() << "no Xvfb or xdotool";
  TProgramOnDisplay program;
  ASSERT_TRUE(program.X().Started());
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const testing::TOwnXServer& x = program.X();
  auto client = program.Client();
  ASSERT_TRUE(client != nullptr);
  client->write("EXECUTE [SOLVE]\n");
  client->flush();
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->canReadLine(); }, int(testing::kModalAnswerMilliseconds)));
  EXPECT_EQ(client->readLine().toStdString(), "ACK CalcsDone\n");
  const std::string main = x.Window("VOQ Professional", int(testing::kModalAnswerMilliseconds));
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program.Errors();
  ASSERT_TRUE(x.Window("VOQ Help", 0).empty()) << "a help window before F1";
  // The help window's page after the keys: once it has left the page it
  // showed before (a wrong page may be the same one: then after 20 s).
  const auto help = [&](const std::function<void()>& keys, const std::string& name, const QImage& before) {
    keys();
    const std::string window = x.Window("VOQ Help", int(testing::kModalAnswerMilliseconds));
    EXPECT_FALSE(window.empty()) << "no help window: " << program.Errors();
    if (window.empty()) return QImage();
    if (!before.isNull())
      (void)QTest::qWaitFor([&] { return testing::XWindowPicture(x.Display(), window) != before; }, 20000);
    const QImage picture = SettledPicture(x, window);
    if (!picture.isNull()) testing::SaveTestPicture(picture, name);
    return picture;
  };
  // Each window's activation is let settle before the next key, as a
  // person's pause does.
  const auto f1In = [&](const char* windowKey) {
    return [&x, &main, windowKey] {
      EXPECT_TRUE(x.Press(main, windowKey));
      QTest::qWait(1000);
      EXPECT_TRUE(x.Press(main, "F1"));
    };
  };
  const QImage index = help(
      [&] {
        EXPECT_TRUE(x.Press(main, "alt+h"));
        QTest::qWait(1000);
        (void)x.Tool({"key", "i"});
      },
      "help_index.png", QImage());
  ASSERT_FALSE(index.isNull());
  const QImage residuals = help(f1In("ctrl+r"), "help_residuals_first_f1.png", index);
  const QImage equations = help(f1In("ctrl+e"), "help_equations_f1.png", residuals);
  ASSERT_FALSE(residuals.isNull());
  EXPECT_FALSE(residuals == index) << "the first F1 in the Residuals window showed the Help Index";
  EXPECT_FALSE(residuals == equations) << "the Residuals window's help is the Equations window's";
}

// The titles of the program's shown windows, in order.
std::vector<std::string> ShownTitles(const testing::TOwnXServer& x) {
  std::vector<std::string> titles;
  const QString ids = QString::fromStdString(x.Tool({"search", "--onlyvisible", "--class", "voq"}));
  for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
    std::string name = x.Tool({"getwindowname", id});
    if (!name.empty() && name.back() == '\n') name.pop_back();
    titles.push_back(name);
  }
  std::sort(titles.begin(), titles.end());
  return titles;
}

std::string Joined(const std::vector<std::string>& titles) {
  std::string text;
  for (const std::string& t : titles) text += "[" + t + "] ";
  return text;
}

// The menu's Min/Max is a calculation: while its search runs, F2 starts no
// Solve inside it (one would end the search with a false syntax error), a
// client's OPEN waits as it waits for any calculation (run inside, it
// would end the search with a false error), and Esc stops the search. Each
// point of the objective loops far longer than the test lasts: only Esc
// ends the search.
TEST(ProgramOnADisplayTest, MinMaxFromTheMenuRunsAsACalculation) {
  testing::EnsureApplication();
  if (!testing::HasXTools()) GTEST_SKIP() << "no Xvfb or xdotool";
  TProgramOnDisplay program([](const std::string& dir) {
    WriteText(dir + "/start.txt",
              "FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n"
              "  Slow := a\r\nEND\r\n"
              "y = Slow((x-2)^2 + 1, 1E15)\r\n");
  });
  ASSERT_TRUE(program.X().Started());
  ASSERT_TRUE(program.Serving()) << program.Errors();
  const testing::TOwnXServer& x = program.X();
  const int wait = int(testing::kModalAnswerMilliseconds);
  auto client = program.Client();
  ASSERT_TRUE(client != nullptr);
  const auto reply = [&client](int waitMs) {
    if (!QTest::qWaitFor([&] { return client->canReadLine(); }, waitMs)) return std::string();
    return client->readLine().toStdString();
  };
  // The search varies x between bounds: the client gives them, as the
  // dialog's Bounds would.
  client->write("EXECUTE [VAR x GUESS=1 LOWER=0 UPPER=10]\n");
  client->flush();
  ASSERT_EQ(reply(wait), "ACK CalcsDone\n") << program.Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program.Errors();

  // F4 opens the dialog. Tab leads from the sense buttons to the objective
  // list (x, y: End selects y) and on past its check box to the list of
  // independent variables, where Home makes x current and Space selects
  // it. Return is OK.
  ASSERT_TRUE(x.Press(main, "F4"));
  const std::string dialog = x.Window("Find Minimum or Maximum", wait, true);
  ASSERT_FALSE(dialog.empty()) << "no Min/Max dialog after F4: " << Joined(ShownTitles(x));
  ASSERT_TRUE(x.Press(dialog, "Tab"));
  const auto keys = [&x](const QStringList& list) {
    bool ok = false;
    (void)x.Tool(QStringList{"key", "--delay", "100"} + list, &ok);
    return ok;
  };
  ASSERT_TRUE(keys({"End", "Tab", "Tab", "Home", "space"}));
  // The dialog as it is accepted, for a failure's reader.
  testing::SaveTestPicture(testing::XWindowPicture(x.Display(), dialog), "min_max_dialog_chosen.png");
  ASSERT_TRUE(keys({"Return"}));
  const std::string progress = x.Window("Minimization of y", wait, true);
  if (progress.empty()) {
    const std::string box = x.Window("VOQ", 0, true);
    if (!box.empty()) testing::SaveTestPicture(testing::XWindowPicture(x.Display(), box), "min_max_refused.png");
  }
  ASSERT_FALSE(progress.empty()) << "no search after the dialog's OK: " << Joined(ShownTitles(x));
  const std::vector<std::string> searching = ShownTitles(x);

  // The search has gone on past a key or a line once its progress window
  // has been drawn anew twice after it: the clock it shows moves each
  // second, and the keys and lines queued before are served first.
  const auto twoRedraws = [&] {
    for (int look = 0; look < 2; ++look) {
      const QImage before = testing::XWindowPicture(x.Display(), progress);
      if (before.isNull() ||
          !QTest::qWaitFor([&] { return testing::XWindowPicture(x.Display(), progress) != before; }, wait))
        return false;
    }
    return true;
  };
  ASSERT_TRUE(x.Press(main, "F2"));
  ASSERT_TRUE(twoRedraws()) << "the search's progress stood still after F2: " << Joined(ShownTitles(x));
  EXPECT_EQ(ShownTitles(x), searching) << "F2 during the search";

  const std::string open = "EXECUTE [OPEN " + program.Dir() + "/start.txt]\n";
  client->write(QByteArray::fromStdString(open));
  client->flush();
  ASSERT_TRUE(twoRedraws()) << "the search's progress stood still after the client's OPEN: "
                            << Joined(ShownTitles(x));
  EXPECT_EQ(ShownTitles(x), searching) << "a client's OPEN during the search";
  EXPECT_FALSE(client->canReadLine()) << "the OPEN was answered during the search: "
                                      << client->readLine().toStdString();

  // Esc stops the search: its window goes, and no result or error shows.
  // The OPEN that waited is served then: the dialog's choices changed the
  // document, so it asks to save first; No opens the file.
  ASSERT_TRUE(x.Press(progress, "Escape"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return x.Window("Minimization of y", 0, true).empty(); }, wait))
      << "Esc did not stop the search: " << Joined(ShownTitles(x));
  const std::string save = x.Window("File Changed", wait, true);
  ASSERT_FALSE(save.empty()) << "the client's OPEN was not served after the search: " << Joined(ShownTitles(x));
  const std::vector<std::string> stopped = ShownTitles(x);
  EXPECT_EQ(stopped.size(), 2u) << Joined(stopped);
  ASSERT_TRUE(x.Press(save, "n"));
  EXPECT_EQ(reply(wait), "ACK CalcsDone\n") << program.Errors();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShownTitles(x).size() == 1; }, wait)) << Joined(ShownTitles(x));
}

}  // namespace
}  // namespace voq
