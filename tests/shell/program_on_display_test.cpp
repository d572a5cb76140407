// The built program on a real display (an X server of the test's own),
// where somebody could answer its boxes and read its help: a fatal error
// answers the data-exchange clients before its box waits for the user (a
// macro named on the command line too leaves its box to the user), and
// F1 shows the help window: in the Residuals window first shown by its key,
// that window's help from the first press. The menu's Min/Max and a
// table's own Run are calculations the keys and the clients wait for, and
// Esc stops them. A program started hidden keeps its time-limit box up for
// its person instead of ending behind it. After a Solve Table the Integral
// table shows a tab per run, and the Print dialog names the run shown; File
// > New leaves the Diagram window out of edit mode; Auto Load opens the
// selection of the start-up libraries. A plot a client makes comes up in
// front. What a routine left behind that acts after its call shows its box
// as a fault inside the call does; a child a routine forks shows none.
// A right press on a run's tab shows its box over that run; a procedure
// deleted from the text leaves Formatted Equations; F2's Calculations
// Completed box gives a relative residual; F1 in the Arrays window is its
// own help; "Run 10000" is drawn whole in its row's label.
#include <gtest/gtest.h>

#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "documents/document_image.h"
#include "model/model_state.h"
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
// Started hidden ("/HIDE" first) it shows no splash box either; the test
// waits until it serves its socket. Started with other arguments (a macro
// to play) the test waits for what it needs itself.
class TProgramOnDisplay {
 public:
  explicit TProgramOnDisplay(const std::function<void(const std::string&)>& before = {},
                             const QStringList& arguments = {"start.txt", "/MULT"}) {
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
    program_.start(QString::fromStdString(testing::GuiBinary()), arguments);
    if (!program_.waitForStarted(20000)) return;
    if (arguments.first() != "/HIDE") {
      if (arguments.first() != "start.txt") return;
      // The splash box waits for a key once the libraries are loaded; the
      // socket appears after it, once the start is done.
      const std::string splash = x_.Window("VOQ", 90000, true);
      if (splash.empty() || !x_.Press(splash, "Escape")) return;
    }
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

// The program on the test's display (TProgramOnDisplay) with a client of
// its socket: Start gives both or fails the test, and the client's lines
// are answered within wait.
class ProgramOnADisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    if (!testing::HasXTools()) GTEST_SKIP() << "no Xvfb or xdotool";
  }
  void Start(const std::function<void(const std::string&)>& before = {},
             const QStringList& arguments = {"start.txt", "/MULT"}) {
    program = std::make_unique<TProgramOnDisplay>(before, arguments);
    ASSERT_TRUE(program->X().Started());
    ASSERT_TRUE(program->Serving()) << program->Errors();
    client = program->Client();
    ASSERT_TRUE(client != nullptr);
  }
  // The next line c receives within waitMs, its "\n" kept; "" when none comes.
  static std::string Reply(QLocalSocket& c, int waitMs) {
    if (!QTest::qWaitFor([&] { return c.canReadLine(); }, waitMs)) return std::string();
    return c.readLine().toStdString();
  }
  // Sends line to c and gives the reply.
  static std::string Ask(QLocalSocket& c, const std::string& line, int waitMs) {
    c.write(QByteArray::fromStdString(line + "\n"));
    c.flush();
    return Reply(c, waitMs);
  }
  std::string Reply() { return Reply(*client, wait); }
  std::string Ask(const std::string& line) { return Ask(*client, line, wait); }

  const int wait = int(testing::kModalAnswerMilliseconds);
  std::unique_ptr<TProgramOnDisplay> program;
  std::unique_ptr<QLocalSocket> client;
};

// An external routine that crashes inside a client's command: the fatal
// error's box waits on the display for the user's OK, but no client waits
// with it. Every line is answered while the box is up; OK ends the program
// with the error's status, the document saved.
TEST_F(ProgramOnADisplayTest, AFatalErrorAnswersEveryClientBeforeItsBoxWaits) {
  const std::string faulty = std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL";
  ASSERT_NO_FATAL_FAILURE(Start([&](const std::string& dir) {
    fs::copy_file(faulty, dir + "/CRASH.DLF");
    WriteText(dir + "/segv.txt", "$INCLUDE " + dir + "/CRASH.DLF\r\nx = 3\r\ny = CRASH(x)\r\n");
  }));
  const std::string dir = program->Dir();
  auto other = program->Client();
  ASSERT_TRUE(other != nullptr);
  // Saved as a document first, the start's text file asks nothing when
  // another file opens; each client is served once before the crash.
  ASSERT_EQ(Ask("EXECUTE [SAVE " + dir + "/start.VOQ]"), "ACK CalcsDone\n");
  ASSERT_EQ(Ask(*other, "INITIATE VOQ", wait), "ACK VOQ DDE\n");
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
  EXPECT_EQ(said, "ACK Error\nACK Error\n") << program->Errors();
  // The other client's line came first, or waits behind the crash.
  EXPECT_TRUE(others == "ACK VOQ DDE\n" || others == "ACK Error\n") << others;
  const std::string box = program->X().Window("Unexpected fatal error #4", wait);
  ASSERT_FALSE(box.empty()) << "no fatal error box on the display: " << program->Errors();
  EXPECT_EQ(program->Ended(0), -1) << "the program ended before its box was answered";
  EXPECT_TRUE(program->X().Press(box, "Return"));
  EXPECT_EQ(program->Ended(30000), 4) << program->Errors();
  EXPECT_TRUE(fs::exists(dir + "/VOQERROR.VOQ"));
}

// A macro named on the command line of a program on a display: nobody
// answers its start, which tells stderr instead of raising boxes, but once
// started somebody may be at the display. A fatal error while the macro
// plays waits in its box for that person's OK; it neither ends the program
// at once nor goes to stderr alone.
TEST_F(ProgramOnADisplayTest, AFatalErrorOfAStartUpMacroWaitsInItsBox) {
  const std::string faulty = std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL";
  program = std::make_unique<TProgramOnDisplay>(
      [&](const std::string& dir) {
        fs::copy_file(faulty, dir + "/CRASH.DLF");
        WriteText(dir + "/segv.txt", "$INCLUDE " + dir + "/CRASH.DLF\r\nx = 3\r\ny = CRASH(x)\r\n");
        WriteText(dir + "/run.vmf", "OPEN segv.txt\r\nSOLVE\r\n");
      },
      QStringList{"run.vmf"});
  ASSERT_TRUE(program->X().Started());
  std::string box;
  (void)QTest::qWaitFor(
      [&] {
        box = program->X().Window("Unexpected fatal error #4", 0);
        return !box.empty() || program->Ended(0) != -1;
      },
      int(testing::kUnansweredModalMilliseconds));
  ASSERT_FALSE(box.empty()) << "no fatal error box on the display; the program's status " << program->Ended(0)
                            << ", its stderr: " << program->Errors();
  EXPECT_EQ(program->Ended(0), -1) << "the program ended before its box was answered";
  EXPECT_TRUE(program->X().Press(box, "Return"));
  EXPECT_EQ(program->Ended(30000), 4) << program->Errors();
}

// F1 in the main window opens the help window over the manual.
TEST_F(ProgramOnADisplayTest, F1ShowsTheHelpWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // A client's line is served once the event loop runs: the main window
  // then takes keys.
  ASSERT_EQ(Ask("INITIATE VOQ"), "ACK VOQ DDE\n") << program->Errors();
  const std::string main = program->X().Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  EXPECT_TRUE(program->X().Window("VOQ Help", 0).empty()) << "a help window before F1";
  ASSERT_TRUE(program->X().Press(main, "F1"));
  EXPECT_FALSE(program->X().Window("VOQ Help", wait).empty()) << "no help window after F1: " << program->Errors();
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
TEST_F(ProgramOnADisplayTest, FirstF1InTheResidualsWindowIsItsHelp) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const testing::TOwnXServer& x = program->X();
  ASSERT_EQ(Ask("EXECUTE [SOLVE]"), "ACK CalcsDone\n") << program->Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  ASSERT_TRUE(x.Window("VOQ Help", 0).empty()) << "a help window before F1";
  // The help window's page after the keys: once it has left the page it
  // showed before (a wrong page may be the same one: then after 20 s).
  const auto help = [&](const std::function<void()>& keys, const std::string& name, const QImage& before) {
    keys();
    const std::string window = x.Window("VOQ Help", wait);
    EXPECT_FALSE(window.empty()) << "no help window: " << program->Errors();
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
TEST_F(ProgramOnADisplayTest, MinMaxFromTheMenuRunsAsACalculation) {
  ASSERT_NO_FATAL_FAILURE(Start([](const std::string& dir) {
    WriteText(dir + "/start.txt",
              "FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n"
              "  Slow := a\r\nEND\r\n"
              "y = Slow((x-2)^2 + 1, 1E15)\r\n");
  }));
  const testing::TOwnXServer& x = program->X();
  // The search varies x between bounds: the client gives them, as the
  // dialog's Bounds would.
  ASSERT_EQ(Ask("EXECUTE [VAR x GUESS=1 LOWER=0 UPPER=10]"), "ACK CalcsDone\n") << program->Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();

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

  const std::string open = "EXECUTE [OPEN " + program->Dir() + "/start.txt]\n";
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
  EXPECT_EQ(Reply(), "ACK CalcsDone\n") << program->Errors();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShownTitles(x).size() == 1; }, wait)) << Joined(ShownTitles(x));
}

// A table's own Run (the green arrow in its corner) is a calculation as the
// menu's Solve Table is: while its runs go, F2 starts no Solve inside them
// (one did, and its box's No ended the program), a client's OPEN waits (run
// inside, it asked to save over the table and the runs ended with a false
// error), and Esc stops the runs. Each run loops far longer than the test
// lasts: only Esc ends it.
TEST_F(ProgramOnADisplayTest, ATableOwnRunRunsAsACalculation) {
  ASSERT_NO_FATAL_FAILURE(Start([](const std::string& dir) {
    WriteText(dir + "/start.txt",
              "FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n"
              "  Slow := a\r\nEND\r\n"
              "x = 3\r\ny = Slow(x, 1E15)\r\n");
  }));
  const testing::TOwnXServer& x = program->X();
  for (const char* line : {"EXECUTE [NEWTABLE Table1 10 x y]", "EXECUTE [SHOW PARAMETRIC]"})
    ASSERT_EQ(Ask(line), "ACK CalcsDone\n") << line << program->Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();

  // The arrow is the only pure green of the window: the middle of its
  // pixels is pressed.
  QPoint arrow;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage shot = testing::XWindowPicture(x.Display(), main);
        QRect green;
        for (int py = 0; py < shot.height(); ++py) {
          for (int px = 0; px < shot.width(); ++px) {
            if ((shot.pixel(px, py) & 0xFFFFFFu) == 0x00FF00u) green |= QRect(px, py, 1, 1);
          }
        }
        arrow = green.center();
        return !green.isEmpty();
      },
      wait))
      << "no Run arrow in the table's corner";
  testing::SaveTestPicture(testing::XWindowPicture(x.Display(), main), "table_own_run_before.png");
  bool clicked = false;
  (void)x.Tool({"mousemove", "--window", QString::fromStdString(main), QString::number(arrow.x()),
                QString::number(arrow.y()), "click", "1"},
               &clicked);
  ASSERT_TRUE(clicked);
  const std::string progress = x.Window("Calculation progress in Run", wait);
  ASSERT_FALSE(progress.empty()) << "no runs after the arrow's press: " << Joined(ShownTitles(x));
  const std::vector<std::string> running = ShownTitles(x);

  // The runs have gone on past a key or a line once their progress window
  // has been drawn anew twice after it.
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
  ASSERT_TRUE(twoRedraws()) << "the runs' progress stood still after F2: " << Joined(ShownTitles(x));
  EXPECT_EQ(ShownTitles(x), running) << "F2 during the table's runs";

  client->write(QByteArray::fromStdString("EXECUTE [OPEN " + program->Dir() + "/start.txt]\n"));
  client->flush();
  ASSERT_TRUE(twoRedraws()) << "the runs' progress stood still after the client's OPEN: " << Joined(ShownTitles(x));
  EXPECT_EQ(ShownTitles(x), running) << "a client's OPEN during the table's runs";
  EXPECT_FALSE(client->canReadLine()) << "the OPEN was answered during the runs: "
                                      << client->readLine().toStdString();

  // Esc in the main window stops the runs: their window goes. The OPEN
  // that waited is served then: the new table changed the document, so it
  // asks to save first; No opens the file.
  ASSERT_TRUE(x.Press(main, "Escape"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return x.Window("Calculation progress in Run", 0).empty(); }, wait))
      << "Esc did not stop the runs: " << Joined(ShownTitles(x));
  const std::string save = x.Window("File Changed", wait, true);
  ASSERT_FALSE(save.empty()) << "the client's OPEN was not served after the runs: " << Joined(ShownTitles(x));
  ASSERT_TRUE(x.Press(save, "n"));
  EXPECT_EQ(Reply(), "ACK CalcsDone\n") << program->Errors();
  EXPECT_NE(program->Ended(0), 139) << "the program crashed";
}

// A program started hidden (/HIDE) serves its clients, but a person may
// restore its window and work in it. On a document whose Stop Criteria give
// 1 s, with a FUNCTION's loop in every iteration running far past it, F2
// and Uncertainty Propagation's OK (F6, the measured variable chosen, Return)
// each stop at the limit with the time-limit box, which waits for that
// person. The watchdog that ends a hidden program whose command outlives its
// limit (2 s of grace) ended it behind the box, nothing saved; the box holds
// it. Left unanswered well past the grace, the program is still there with
// its box up; OK ends the calculation, and the program serves on.
TEST_F(ProgramOnADisplayTest, AHiddenProgramWaitsForItsTimeLimitBox) {
  ASSERT_NO_FATAL_FAILURE(Start(
      [](const std::string& dir) {
        // The limit is the document's own, as the Stop Criteria dialog
        // stores it. y and z are solved together (no equation has one
        // unknown), so the loop runs in the calculation, not while the
        // uncertainty dialog sorts the variables; a is the measured one.
        const TStopCriteriaRecord before = ModelState.StopCriteria;
        ModelState.StopCriteria.MaxElapsedSeconds = 1;
        const bool written = WriteDocumentBinary(
            dir + "/loop.VOQ",
            "FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n"
            "  Slow := a\r\nEND\r\n"
            "a = 2\r\ny + z = Slow(a, 1E15)\r\ny - z = a\r\n");
        ModelState.StopCriteria = before;
        EXPECT_TRUE(written);
      },
      {"/HIDE", "/MULT"}));
  const testing::TOwnXServer& x = program->X();
  ASSERT_EQ(Ask("EXECUTE [OPEN " + program->Dir() + "/loop.VOQ]"), "ACK CalcsDone\n") << program->Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();

  const struct {
    const char* Road;
    const char* Key;
    // The dialog the key opens and the keys that answer it: Tab to the
    // measured list, Space chooses a, Return is OK. a has no uncertainty
    // given: the question whether to give it now is answered No, and the
    // analysis runs.
    const char* Dialog;
    QStringList Answer;
    bool Question;
  } roads[] = {
      {"F2", "F2", nullptr, {}, false},
      {"uncertainty_ok", "F6", "Determine Propagation of Uncertainty", {"Tab", "space", "Return"}, true},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.Road);
    ASSERT_TRUE(x.Press(main, road.Key));
    std::string question;
    if (road.Dialog != nullptr) {
      const std::string dialog = x.Window(road.Dialog, wait, true);
      ASSERT_FALSE(dialog.empty()) << "no dialog after " << road.Key << ": " << Joined(ShownTitles(x));
      bool answered = false;
      (void)x.Tool(QStringList{"windowfocus", "--sync", QString::fromStdString(dialog), "key", "--delay", "100"} +
                       road.Answer,
                   &answered);
      ASSERT_TRUE(answered);
    }
    if (road.Question) {
      question = x.Window("VOQ", wait, true);
      ASSERT_FALSE(question.empty()) << "no question of the uncertainty: " << Joined(ShownTitles(x));
      ASSERT_TRUE(x.Press(question, "n"));
    }
    // The box is a window of its own, not the question's.
    std::string box;
    (void)QTest::qWaitFor(
        [&] {
          box = x.Window("VOQ", 0, true);
          return !box.empty() && box != question;
        },
        wait);
    ASSERT_TRUE(!box.empty() && box != question)
        << "no time-limit box: " << Joined(ShownTitles(x)) << program->Errors();
    testing::SaveTestPicture(testing::XWindowPicture(x.Display(), box),
                             std::string("hidden_time_limit_box_") + road.Road + ".png");
    // The watchdog would have gone off 2 s after the limit, which had
    // passed when the box came up.
    EXPECT_EQ(program->Ended(6000), -1) << "the program ended while its box waited: " << program->Errors();
    ASSERT_EQ(x.Window("VOQ", 0, true), box) << "the box is no longer up: " << Joined(ShownTitles(x));

    ASSERT_TRUE(x.Press(box, "Return"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.Window("VOQ", 0, true).empty(); }, wait))
        << "the box stayed after Return: " << Joined(ShownTitles(x));
    // A client's line is served once no calculation runs.
    EXPECT_EQ(Ask("INITIATE VOQ"), "ACK VOQ DDE\n") << program->Errors();
    ASSERT_EQ(program->Ended(0), -1) << "the program ended after its box was answered: " << program->Errors();
  }
}

// The smallest rectangle holding every pixel in which two pictures of one
// window differ; an empty one when they are alike.
QRect Changed(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return QRect(QPoint(0, 0), b.size());
  int left = a.width(), top = a.height(), right = -1, bottom = -1;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Text drawn in black: what a letter is made of, whatever antialiasing
// does at its edges.
bool Ink(const QImage& p, int x, int y) { return qGray(p.pixel(x, y)) < 128; }

// The black pixels inside area, cut to their own bounds: one letter as a
// person reads it, wherever it stands.
struct TGlyph {
  int Width = 0;
  int Height = 0;
  std::vector<bool> Pixels;
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height && Pixels[size_t(y * Width + x)]; }
};

TGlyph GlyphIn(const QImage& p, const QRect& area) {
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (Ink(p, x, y)) ink |= QRect(x, y, 1, 1);
    }
  }
  TGlyph g;
  g.Width = ink.width();
  g.Height = ink.height();
  for (int y = ink.top(); y <= ink.bottom() && !ink.isEmpty(); ++y) {
    for (int x = ink.left(); x <= ink.right(); ++x) g.Pixels.push_back(Ink(p, x, y));
  }
  return g;
}

// How many pixels two letters differ in, laid on each other at the best
// of the shifts by a pixel (one text may start a fraction of a pixel
// further than the other).
int Unlike(const TGlyph& a, const TGlyph& b) {
  int best = std::numeric_limits<int>::max();
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int differ = 0;
      for (int y = std::min(0, dy); y < std::max(a.Height, b.Height + dy); ++y) {
        for (int x = std::min(0, dx); x < std::max(a.Width, b.Width + dx); ++x)
          differ += a.At(x, y) != b.At(x - dx, y - dy);
      }
      best = std::min(best, differ);
    }
  }
  return best;
}

// The black ink of text inside area, row by row: black runs longer than
// any letter (20 pixels) are a window's edges and lines, not text.
std::vector<bool> TextInk(const QImage& p, const QRect& area) {
  const int w = area.width(), h = area.height();
  std::vector<bool> text(size_t(w * h), false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) text[size_t(y * w + x)] = Ink(p, area.left() + x, area.top() + y);
  }
  const auto clearLongRuns = [&](bool across) {
    std::vector<bool> keep = text;
    const int lines = across ? h : w, length = across ? w : h;
    for (int l = 0; l < lines; ++l) {
      for (int start = 0; start < length;) {
        const auto at = [&](int i) { return size_t(across ? l * w + i : i * w + l); };
        int end = start;
        while (end < length && text[at(end)]) ++end;
        if (end - start > 20) {
          for (int i = start; i < end; ++i) keep[at(i)] = false;
        }
        start = end + 1;
      }
    }
    return keep;
  };
  const std::vector<bool> noRows = clearLongRuns(true), noColumns = clearLongRuns(false);
  for (size_t i = 0; i < text.size(); ++i) text[i] = noRows[i] && noColumns[i];
  return text;
}

// The words of the lowest line of black text inside area, left to right:
// letters closer than 10 pixels belong to one word.
std::vector<QRect> LowestWords(const QImage& p, const QRect& area) {
  const int w = area.width(), h = area.height();
  const std::vector<bool> text = TextInk(p, area);
  const auto inkIn = [&](int y) {
    for (int x = 0; x < w; ++x) {
      if (text[size_t(y * w + x)]) return true;
    }
    return false;
  };
  int bottom = h - 1;
  while (bottom >= 0 && !inkIn(bottom)) --bottom;
  int top = bottom;
  while (top > 0 && inkIn(top - 1)) --top;
  std::vector<QRect> words;
  if (bottom < 0) return words;
  int gap = 10;
  for (int x = 0; x < w; ++x) {
    bool ink = false;
    for (int y = top; y <= bottom && !ink; ++y) ink = text[size_t(y * w + x)];
    if (!ink) {
      ++gap;
      continue;
    }
    if (gap >= 10) words.emplace_back(area.left() + x, area.top() + top, 1, bottom - top + 1);
    words.back().setRight(area.left() + x);
    gap = 0;
  }
  return words;
}

// The last letter of a word: the black columns after its last blank one.
QRect LastLetter(const QImage& p, const QRect& word) {
  int left = word.right();
  const auto blank = [&](int x) {
    for (int y = word.top(); y <= word.bottom(); ++y) {
      if (Ink(p, x, y)) return false;
    }
    return true;
  };
  while (left > word.left() && !blank(left - 1)) --left;
  return QRect(QPoint(left, word.top()), word.bottomRight());
}

// The program on the display, driven by keys: each step waits until the
// window's picture has left the one before it with no menu or box still
// up, then until it has settled.
class TDisplaySteps {
 public:
  TDisplaySteps(const testing::TOwnXServer& x, const std::string& main) : x_(x), main_(main) {
    // The pointer stays off every window: a control under it would be
    // drawn lit, a change no key made.
    (void)x_.Tool({"mousemove", "1020", "760"});
  }
  QImage Now() const { return SettledPicture(x_, main_); }
  // A box titled question that comes up meanwhile is answered by key.
  QImage After(const QImage& before, const std::function<void()>& act, const std::string& question = "",
               const std::string& key = "") const {
    act();
    (void)QTest::qWaitFor(
        [&] {
          if (!question.empty()) {
            const std::string box = x_.Window(question, 0, true);
            if (!box.empty()) {
              EXPECT_TRUE(x_.Press(box, key));
            }
          }
          const QImage now = testing::XWindowPicture(x_.Display(), main_);
          return !now.isNull() && now != before && ShownTitles(x_).size() == 1;
        },
        int(testing::kModalAnswerMilliseconds));
    return Now();
  }
  QImage AfterKeys(const QImage& before, const QStringList& keys, const std::string& question = "",
                   const std::string& key = "") const {
    return After(
        before,
        [&] {
          for (const QString& k : keys) EXPECT_TRUE(x_.Press(main_, k.toStdString())) << k.toStdString();
        },
        question, key);
  }
  QImage AfterClick(const QImage& before, const QPoint& at) const {
    return After(before, [&] {
      bool clicked = false;
      (void)x_.Tool({"mousemove", "--window", QString::fromStdString(main_), QString::number(at.x()),
                     QString::number(at.y()), "click", "1", "mousemove", "1020", "760"},
                    &clicked);
      EXPECT_TRUE(clicked);
    });
  }
  // The dialog the keys open, as it stands settled; Esc closes it.
  QImage Dialog(const std::string& keys, const std::string& title) const {
    EXPECT_TRUE(x_.Press(main_, keys));
    const std::string dialog = x_.Window(title, int(testing::kModalAnswerMilliseconds), true);
    EXPECT_FALSE(dialog.empty()) << "no " << title << " dialog after " << keys;
    if (dialog.empty()) return QImage();
    const QImage picture = SettledPicture(x_, dialog);
    EXPECT_TRUE(x_.Press(dialog, "Escape"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return x_.Window(title, 0, true).empty(); }, int(testing::kModalAnswerMilliseconds)))
        << "the " << title << " dialog stayed after Esc";
    return picture;
  }

 private:
  const testing::TOwnXServer& x_;
  std::string main_;
};

// The darkest grey of the text in a band of rows: black for an enabled
// box's caption, grey for a disabled one's.
int Darkest(const QImage& p, int left, int right, int top, int bottom) {
  int darkest = 255;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) darkest = std::min(darkest, qGray(p.pixel(x, y)));
  }
  return darkest;
}

// After Solve Table of three runs, Ctrl+I shows the Integral table with a
// tab per run: "Run 1" to "Run 3", each showing its own run's values when
// clicked. File > Print names the Integral table's box by the run shown:
// its number is the shown tab's (read from the tab's own letters), never
// one beyond. The Residuals box is enabled after the solve though the
// Residuals window was never opened.
TEST_F(ProgramOnADisplayTest, IntegralTableTabsAndThePrintDialogAfterSolveTable) {
  ASSERT_NO_FATAL_FAILURE(Start([](const std::string& dir) {
    WriteText(dir + "/start.txt", "$IntegralTable t:0.25 y\r\ny = INTEGRAL(2*x*t, t, 0, 1, 0.05)\r\n");
  }));
  const testing::TOwnXServer& x = program->X();
  for (const char* line :
       {"NEWTABLE 'Table 1' 3 x y", "ALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3", "SOLVETABLE 'Table 1' 1..3"})
    ASSERT_EQ(Ask(std::string("EXECUTE [") + line + "]"), "ACK CalcsDone\n") << line << program->Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  const TDisplaySteps steps(x, main);
  const QImage solved = steps.Now();
  const QImage shown = steps.AfterKeys(solved, {"ctrl+i"});
  testing::SaveTestPicture(shown, "integral_table_ctrl_i.png");
  const QRect window = Changed(solved, shown);
  ASSERT_FALSE(window.isEmpty()) << "Ctrl+I showed no Integral table";
  // The tabs' captions are the window's lowest line of text.
  const std::vector<QRect> tabs = LowestWords(shown, window.adjusted(4, 0, -4, -2));
  ASSERT_EQ(tabs.size(), 3u) << "not a tab per run";
  for (const QRect& tab : tabs)
    EXPECT_NEAR(tab.width(), tabs[0].width(), 1) << "the tabs are not \"Run 1\" to \"Run 3\"";
  const QRect values(window.left(), window.top(), window.width(), tabs[0].top() - 8 - window.top());
  std::vector<QImage> runs;
  std::vector<QImage> prints;
  QImage before = shown;
  for (size_t k = 0; k < tabs.size(); ++k) {
    SCOPED_TRACE(k);
    runs.push_back(steps.AfterClick(before, tabs[k].center()));
    testing::SaveTestPicture(runs.back(), "integral_table_run_" + std::to_string(k + 1) + ".png");
    prints.push_back(steps.Dialog("ctrl+p", "Print"));
    ASSERT_FALSE(prints.back().isNull());
    testing::SaveTestPicture(prints.back(), "integral_table_print_run_" + std::to_string(k + 1) + ".png");
    before = steps.Now();
  }
  for (size_t a = 0; a < runs.size(); ++a) {
    for (size_t b = a + 1; b < runs.size(); ++b)
      EXPECT_TRUE(runs[a].copy(values) != runs[b].copy(values))
          << "runs " << a + 1 << " and " << b + 1 << " show alike";
  }
  // A right press on the first run's tab, the last run shown: the first
  // run comes to the front, its tab chosen and its values shown, before its
  // information box. Wherever the box covers them, the values and the tabs
  // around it are nearer the first run's picture than the last's.
  bool pressed = false;
  (void)x.Tool({"mousemove", "--window", QString::fromStdString(main), QString::number(tabs[0].center().x()),
                QString::number(tabs[0].center().y()), "click", "3", "mousemove", "1020", "760"},
               &pressed);
  EXPECT_TRUE(pressed);
  const std::string info = x.Window("Information for Integral Table 1", wait);
  ASSERT_FALSE(info.empty()) << "no information box after a right press on a tab: " << Joined(ShownTitles(x));
  const QImage underInfo = SettledPicture(x, main);
  testing::SaveTestPicture(underInfo, "integral_table_run_1_information.png");
  EXPECT_TRUE(x.Press(info, "Escape"));
  const QRect tabStrip(QPoint(window.left(), values.bottom() + 1), window.bottomRight());
  const auto differing = [&](const QImage& run, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x0 = area.left(); x0 <= area.right(); ++x0) count += underInfo.pixel(x0, y) != run.pixel(x0, y);
    }
    return count;
  };
  EXPECT_LT(differing(runs[0], values), differing(runs[2], values))
      << "the information box of run 1 stands over run 3's values";
  EXPECT_LT(differing(runs[0], tabStrip), differing(runs[2], tabStrip))
      << "the information box of run 1 stands over run 3's tab";
  // Only the run's number in the Integral table's caption differs between
  // the dialogs; it reads as the number on the shown tab, and as no other.
  const QRect number = Changed(prints[0], prints[1]) | Changed(prints[1], prints[2]) | Changed(prints[0], prints[2]);
  ASSERT_FALSE(number.isEmpty()) << "the Print dialog names every run alike";
  ASSERT_LT(number.width(), 20) << "more than the run's number changed";
  ASSERT_LT(number.height(), 20) << "more than the run's number changed";
  for (size_t k = 0; k < prints.size(); ++k) {
    const TGlyph printed = GlyphIn(prints[k], number);
    size_t nearest = 0;
    std::string distances;
    for (size_t j = 0; j < tabs.size(); ++j) {
      const int d = Unlike(printed, GlyphIn(shown, LastLetter(shown, tabs[j])));
      distances += " " + std::to_string(d);
      if (d < Unlike(printed, GlyphIn(shown, LastLetter(shown, tabs[nearest])))) nearest = j;
    }
    EXPECT_EQ(nearest, k) << "with Run " << k + 1 << " shown the Print dialog names run " << nearest + 1
                          << " (pixels unlike each tab's number:" << distances << ")";
  }
  // The boxes of the caption's column above it, from the top: Residuals,
  // Parametric Tables (enabled), Lookup Tables (no lookup table: disabled).
  const QImage& dialog = prints.back();
  // The caption starts where its line has no text for 8 pixels to the left
  // (its box lies further left); 40 pixels of each caption are read.
  int left = number.left();
  for (int gap = 0; left > 0 && gap < 8; --left) {
    bool ink = false;
    for (int y = number.top(); y <= number.bottom() && !ink; ++y) ink = qGray(dialog.pixel(left - 1, y)) < 215;
    gap = ink ? 0 : gap + 1;
  }
  left += 8;
  const int right = left + 40;
  std::vector<std::pair<int, int>> rows;
  for (int y = 0; y < number.top() - 4; ++y) {
    int text = 0;
    for (int x = left; x <= right; ++x) text += qGray(dialog.pixel(x, y)) < 215;
    const bool line = text > 0 && text < (right - left) * 9 / 10;
    if (!line) continue;
    if (rows.empty() || rows.back().second < y - 1) rows.emplace_back(y, y);
    rows.back().second = y;
  }
  ASSERT_GE(rows.size(), 3u);
  const auto darkest = [&](size_t fromEnd) {
    const auto& r = rows[rows.size() - fromEnd];
    return Darkest(dialog, left, right, r.first, r.second);
  };
  const int residuals = darkest(3), parametric = darkest(2), lookup = darkest(1);
  ASSERT_GT(lookup - parametric, 40) << "an enabled and a disabled caption look alike";
  EXPECT_NEAR(residuals, parametric, 30) << "the Residuals box is disabled after the solve (greys " << residuals
                                         << ", enabled " << parametric << ", disabled " << lookup << ")";
}

// File > New and Ctrl+N with the Diagram window in edit mode (Options >
// Show Diagram Tool Bar): the new document's Diagram window, shown again
// by Ctrl+D, has no edit tool bar up.
TEST_F(ProgramOnADisplayTest, NewLeavesNoDiagramEditToolBar) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const testing::TOwnXServer& x = program->X();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  const TDisplaySteps steps(x, main);
  QImage diagram = steps.AfterKeys(steps.Now(), {"ctrl+d"});
  const struct {
    const char* road;
    QStringList keys;
  } roads[] = {{"ctrl_n", {"ctrl+n"}}, {"file_new", {"alt+f", "n"}}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    // Options > Show Diagram Tool Bar is the second item from the menu's
    // foot.
    const QImage editing = steps.AfterKeys(diagram, {"alt+o", "Up", "Up", "Return"});
    const QRect bar = Changed(diagram, editing);
    ASSERT_FALSE(bar.isEmpty()) << "no edit tool bar came up";
    // The document opened as text counts as changed: its question is
    // answered No.
    const QImage emptied = steps.AfterKeys(editing, r.keys, "File Changed", "n");
    const QImage again = steps.AfterKeys(emptied, {"ctrl+d"});
    testing::SaveTestPicture(editing, std::string("diagram_edit_mode_before_") + r.road + ".png");
    testing::SaveTestPicture(again, std::string("diagram_after_") + r.road + ".png");
    // Where edit mode changed the picture, the new document's shows what
    // it showed before edit mode: no tool bar, and nothing left of it.
    EXPECT_TRUE(again.copy(bar) == diagram.copy(bar)) << "the edit tool bar is up after New";
    diagram = again;
  }
}

// Auto Load in the Function Information dialog (Options > Function Info)
// opens the selection of the library files that load at the start, the
// editor the program installs once started (the engine's start-up reset
// forgets it); Esc leaves the files as they are.
TEST_F(ProgramOnADisplayTest, AutoLoadOpensTheSelectionOfTheStartUpLibraries) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const testing::TOwnXServer& x = program->X();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  ASSERT_TRUE(x.Press(main, "alt+o"));
  ASSERT_TRUE(x.Press(main, "f"));
  const std::string info = x.Window("Function Information", wait, true);
  ASSERT_FALSE(info.empty()) << "no Function Information dialog after Alt+O F: " << Joined(ShownTitles(x));
  // Auto Load shows with the lists of routines in a tree: External routines
  // is the radio button under Fluid properties, at the dialog's top; Auto
  // Load is then the first button of the foot row, in its left third.
  const std::string geometry = x.Tool({"getwindowgeometry", QString::fromStdString(info)});
  const size_t at = geometry.find("Geometry: ");
  ASSERT_NE(at, std::string::npos) << geometry;
  const QStringList size = QString::fromStdString(geometry.substr(at + 10)).trimmed().split('x');
  ASSERT_EQ(size.size(), 2) << geometry;
  const int width = size[0].toInt();
  const int height = size[1].toInt();
  const auto click = [&](int left, int top) {
    bool clicked = false;
    (void)x.Tool({"mousemove", "--window", QString::fromStdString(info), QString::number(left), QString::number(top),
                  "click", "1"},
                 &clicked);
    return clicked;
  };
  ASSERT_TRUE(click(width * 9 / 20, 39));
  // The button shows once the dialog has laid itself out again: a click
  // before that finds no button and is given again.
  const std::string title = "Indicate files in \\USERLIB that automatically load";
  std::string selection;
  (void)QTest::qWaitFor(
      [&] {
        if (!click(width / 6, height - 22)) return false;
        selection = x.Window(title, 2000, true);
        return !selection.empty();
      },
      wait);
  ASSERT_FALSE(selection.empty()) << "no selection of the start-up libraries after Auto Load: "
                                  << Joined(ShownTitles(x));
  EXPECT_TRUE(x.Press(selection, "Escape"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return x.Window("automatically load", 0).empty(); },
                              wait))
      << "the selection stayed after Esc";
  EXPECT_FALSE(x.Window("Function Information", 0, true).empty()) << "Esc in the selection closed the dialog";
}

// What a routine left behind that acts after its call returned, on a
// display: a thread's alarm, crash or exit, a signal its thread sends (the
// program's own end-signal handler takes SIGTERM while it serves). Each
// ended the program with a line on stderr alone, nobody at the display
// told; each now shows the fatal error's box and waits for the person's
// OK, as a fault inside a call does, the document saved. A child the
// routine forks (its exec failing, or returning into the program) shows
// no box, saves nothing and leaves the program serving, the routine given
// the child's end. The programs run at once, each on a display of its own.
TEST_F(ProgramOnADisplayTest, ALateRescueWaitsInItsBoxAndARoutinesChildIsLeftAlone) {
  const struct {
    const char* Routine;
    const char* Library;
    int X;
    const char* Y;  // the solution's line when nothing is rescued; nullptr for a rescue
  } cases[] = {
      {"LATEALARM", "LINGERING.DLL", 3, nullptr}, {"LATECRASH", "LINGERING.DLL", 3, nullptr},
      {"LATEEXIT", "LINGERING.DLL", 3, nullptr},  {"LATEKILL", "UNRULY.DLL", SIGTERM, nullptr},
      {"FORKEXEC", "UNRULY.DLL", 2, "y=127"},     {"FORKRETURN", "UNRULY.DLL", 2, "y=0"},
  };
  std::vector<std::unique_ptr<TProgramOnDisplay>> programs;
  for (const auto& c : cases) {
    programs.push_back(std::make_unique<TProgramOnDisplay>([&c](const std::string& dir) {
      fs::copy_file(std::string(VOQ_TEST_LIBRARY_DIR) + "/" + c.Library, dir + "/" + c.Routine + ".DLF");
      WriteText(dir + "/late.txt", "$INCLUDE " + dir + "/" + c.Routine + ".DLF\r\nx = " + std::to_string(c.X) +
                                       "\r\ny = " + c.Routine + "(x)\r\n");
    }));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TProgramOnDisplay& late = *programs[i];
    SCOPED_TRACE(c.Routine);
    ASSERT_TRUE(late.X().Started());
    ASSERT_TRUE(late.Serving()) << late.Errors();
    const std::string dir = late.Dir();
    auto lateClient = late.Client();
    ASSERT_TRUE(lateClient != nullptr);
    // Saved as a document first, the start's text file asks nothing when
    // another file opens.
    ASSERT_EQ(Ask(*lateClient, "EXECUTE [SAVE " + dir + "/start.VOQ]", wait), "ACK CalcsDone\n");
    // The routine runs as the document opens (its equation has one unknown).
    const std::string opened = Ask(*lateClient, "EXECUTE [OPEN " + dir + "/late.txt]", wait);
    if (c.Y != nullptr) {
      EXPECT_EQ(opened, "ACK CalcsDone\n");
      EXPECT_EQ(Ask(*lateClient, "EXECUTE [SOLVE]", wait), "ACK CalcsDone\n");
      EXPECT_EQ(Ask(*lateClient, "EXECUTE [SAVESOL " + dir + "/out.txt]", wait), "ACK CalcsDone\n");
      std::ifstream out(dir + "/out.txt", std::ios::binary);
      const std::string solution((std::istreambuf_iterator<char>(out)), {});
      EXPECT_NE(solution.find(c.Y), std::string::npos) << solution;
      EXPECT_TRUE(late.X().Window("Unexpected fatal error", 2000).empty()) << "a box of the routine's child's";
      EXPECT_EQ(Ask(*lateClient, "INITIATE VOQ", wait), "ACK VOQ DDE\n") << "the program serves no longer";
      EXPECT_EQ(late.Ended(0), -1);
      EXPECT_FALSE(fs::exists(dir + "/VOQERROR.VOQ"));
      continue;
    }
    const std::string box = late.X().Window("Unexpected fatal error #4", int(testing::kUnansweredModalMilliseconds));
    ASSERT_FALSE(box.empty()) << "no fatal error box on the display; the program's status " << late.Ended(0)
                              << ", its stderr: " << late.Errors();
    // The box waits for the person, however long they take to read it.
    QTest::qWait(2000);
    EXPECT_EQ(late.Ended(0), -1) << "the program ended before its box was answered";
    EXPECT_TRUE(late.X().Press(box, "Return"));
    EXPECT_EQ(late.Ended(30000), 4) << late.Errors();
    EXPECT_TRUE(fs::exists(dir + "/VOQERROR.VOQ"));
  }
}

// A plot a client makes comes up in front as the Plot Setup's OK brings
// one, whatever command makes it: PROPPLOT and NEWCONTOURPLOT drew their
// plot and left the Plot window hidden (only a macro played from the
// Macro window showed it), NEWPLOT and OVERLAYPLOT showed it. A client's
// PLAY of a macro file that makes a property plot too. With the Equations
// window maximized, the child window in front names itself in the main
// window's caption; Ctrl+E brings the Equations window back between the
// commands.
TEST_F(ProgramOnADisplayTest, APlotAClientMakesComesUpInFront) {
  ASSERT_NO_FATAL_FAILURE(Start([](const std::string& dir) {
    WriteText(dir + "/start.txt", "z = x + y\r\n");
    WriteText(dir + "/ph.vmf", "PROPPLOT R134A PH 1 100 0 \r\n");
  }));
  const testing::TOwnXServer& x = program->X();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  const auto caption = [&] {
    std::string name = x.Tool({"getwindowname", QString::fromStdString(main)});
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  };
  const auto inFront = [&](const std::string& child) {
    const std::string tail = " - [" + child + "]";
    return QTest::qWaitFor(
        [&] {
          const std::string now = caption();
          return now.size() >= tail.size() && now.compare(now.size() - tail.size(), tail.size(), tail) == 0;
        },
        wait);
  };
  // A double click on the Equations window's title bar maximizes it.
  (void)x.Tool({"mousemove", "200", "70", "click", "--repeat", "2", "1"});
  ASSERT_TRUE(inFront("Equations Window")) << "the Equations window is not maximized: " << caption();
  // A table for the plots of table data: z = x + y over a 3 x 3 grid.
  ASSERT_EQ(Ask("EXECUTE [NEWTABLE T 9 x y z]"), "ACK CalcsDone\n");
  for (int run = 1; run <= 9; ++run) {
    const std::string cell = "EXECUTE [PARAMETRIC['T'," + std::to_string(run) + ",";
    ASSERT_EQ(Ask(cell + "1]=" + std::to_string((run - 1) % 3 + 1) + "]"), "ACK CalcsDone\n");
    ASSERT_EQ(Ask(cell + "2]=" + std::to_string((run - 1) / 3 + 1) + "]"), "ACK CalcsDone\n");
  }
  ASSERT_EQ(Ask("EXECUTE [SOLVETABLE T 1..9]"), "ACK CalcsDone\n") << program->Errors();
  const struct {
    std::string Line;
    const char* Reply;
    const char* Plot;  // the caption of the plot in front
  } cases[] = {
      {"EXECUTE [PROPPLOT R134A TS 1 100 0 ]", "ACK CalcsDone\n", "T-s: R134a"},
      {"EXECUTE [NEWPLOT TABLE=PAR1 X=x Y=z]", "ACK CalcsDone\n", "Plot 2"},
      {"EXECUTE [OVERLAYPLOT 2 TABLE=PAR1 X=y Y=z]", "ACK CalcsDone\n", "Plot 2"},
      {"EXECUTE [NEWCONTOURPLOT  TABLE=PAR0  X=x  Y=y  Z=z]", "ACK CalcsDone\n", "Plot 3"},
      {"REQUEST PLAY " + program->Dir() + "/ph.vmf", "ACK CalcsDone\n", "P-h: R134a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    ASSERT_TRUE(x.Press(main, "ctrl+e"));
    ASSERT_TRUE(inFront("Equations Window")) << caption();
    EXPECT_EQ(Ask(c.Line), c.Reply) << program->Errors();
    EXPECT_TRUE(inFront(c.Plot)) << "the plot is not in front: " << caption();
  }
}

// The lines of text inside area, top to bottom: runs of rows with the
// ink of text, as (first, last) row of the picture.
std::vector<std::pair<int, int>> TextLines(const QImage& p, const QRect& area) {
  const std::vector<bool> text = TextInk(p, area);
  std::vector<std::pair<int, int>> lines;
  for (int y = 0; y < area.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < area.width() && !ink; ++x) ink = text[size_t(y * area.width() + x)];
    if (!ink) continue;
    const int row = area.top() + y;
    if (lines.empty() || lines.back().second < row - 1) lines.emplace_back(row, row);
    lines.back().second = row;
  }
  return lines;
}

// The letters of one line of text inside area, left to right: runs of
// columns with the ink of text, each cut to its own ink.
std::vector<TGlyph> LettersOf(const QImage& p, const QRect& area, const std::pair<int, int>& line) {
  const std::vector<bool> text = TextInk(p, area);
  const auto ink = [&](int x) {
    for (int y = line.first; y <= line.second; ++y) {
      if (text[size_t((y - area.top()) * area.width() + x - area.left())]) return true;
    }
    return false;
  };
  std::vector<TGlyph> letters;
  for (int x = area.left(); x <= area.right();) {
    if (!ink(x)) {
      ++x;
      continue;
    }
    int end = x;
    while (end <= area.right() && ink(end)) ++end;
    letters.push_back(GlyphIn(p, QRect(QPoint(x, line.first), QPoint(end - 1, line.second))));
    x = end;
  }
  return letters;
}

// A PROCEDURE typed into the Equations window and deleted again: after F2
// the Formatted Equations window shows the document as it was before the
// procedure, not the deleted routine left in the routine table.
TEST_F(ProgramOnADisplayTest, FormattedEquationsDropADeletedProcedure) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const testing::TOwnXServer& x = program->X();
  ASSERT_EQ(Ask("INITIATE VOQ"), "ACK VOQ DDE\n") << program->Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  const TDisplaySteps steps(x, main);
  // F2 from the keys ends in its Calculations Completed box, answered.
  const auto solvedAndFormatted = [&](const QImage& before) {
    const QImage solved = steps.AfterKeys(before, {"F2"}, "Calculations Completed", "Return");
    return steps.AfterKeys(solved, {"ctrl+f"});
  };
  // A space typed and taken back leaves the text as it was, but marks the
  // document changed as the typing below does: the pictures then differ
  // only by what the windows show of the text.
  const QImage first = steps.After(steps.Now(), [&] {
    for (const char* key : {"ctrl+e", "ctrl+End", "space", "BackSpace"}) EXPECT_TRUE(x.Press(main, key)) << key;
  });
  const QImage alone = solvedAndFormatted(first);
  ASSERT_TRUE(alone != first) << "F2 and Ctrl+F showed no Formatted Equations window";
  const QImage typed = steps.After(alone, [&] {
    EXPECT_TRUE(x.Press(main, "ctrl+e"));
    EXPECT_TRUE(x.Press(main, "ctrl+Home"));
    for (const char* line : {"PROCEDURE Twice(a : b)", "b := 2*a", "END"}) {
      bool typed = false;
      bool ended = false;
      (void)x.Tool({"type", "--delay", "20", line}, &typed);
      (void)x.Tool({"key", "Return"}, &ended);
      EXPECT_TRUE(typed && ended) << line;
    }
  });
  const QImage withRoutine = solvedAndFormatted(typed);
  testing::SaveTestPicture(withRoutine, "formatted_with_procedure.png");
  ASSERT_TRUE(withRoutine != alone) << "the typed procedure is not drawn";
  const QImage deleted = steps.After(withRoutine, [&] {
    for (const char* key : {"ctrl+e", "ctrl+Home", "shift+Down", "shift+Down", "shift+Down", "Delete"})
      EXPECT_TRUE(x.Press(main, key)) << key;
  });
  const QImage without = solvedAndFormatted(deleted);
  testing::SaveTestPicture(without, "formatted_procedure_deleted.png");
  EXPECT_TRUE(without == alone) << "the deleted procedure is still on the Formatted Equations page";
}

// F2's Calculations Completed box gives the solution's largest relative
// residual: for equations whose terms are 7E12 the solve stops by the
// relative tolerance with absolute residuals far above 1, and the box's
// figure is below 1 (its exponent's sign is a minus, not a plus).
TEST_F(ProgramOnADisplayTest, CalculationsCompletedShowsTheRelativeResidual) {
  ASSERT_NO_FATAL_FAILURE(Start(
      [](const std::string& dir) { WriteText(dir + "/start.txt", "x^2*1E12 + y*1E12 = 7E12\r\nx - y = 0.3\r\n"); }));
  const testing::TOwnXServer& x = program->X();
  ASSERT_EQ(Ask("INITIATE VOQ"), "ACK VOQ DDE\n") << program->Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  ASSERT_TRUE(x.Press(main, "F2"));
  const std::string box = x.Window("Calculations Completed", wait, true);
  ASSERT_FALSE(box.empty()) << "no Calculations Completed box after F2: " << Joined(ShownTitles(x));
  const QImage shown = SettledPicture(x, box);
  testing::SaveTestPicture(shown, "calculations_completed_residual.png");
  EXPECT_TRUE(x.Press(box, "Return"));
  // From the foot: the Continue button, "Maximum variable change = ...",
  // "Maximum residual = ...", each figure as #.####E±##.
  const QRect all(QPoint(0, 0), shown.size() - QSize(1, 1));
  const std::vector<std::pair<int, int>> lines = TextLines(shown, all);
  ASSERT_GE(lines.size(), 3u);
  const std::vector<TGlyph> residual = LettersOf(shown, all, lines[lines.size() - 3]);
  const std::vector<TGlyph> change = LettersOf(shown, all, lines[lines.size() - 2]);
  ASSERT_GE(residual.size(), 4u);
  ASSERT_GE(change.size(), 4u);
  const TGlyph& e = residual[residual.size() - 4];
  ASSERT_LE(Unlike(e, change[change.size() - 4]), 2) << "the figures' E's are not where they are read";
  const TGlyph& sign = residual[residual.size() - 3];
  EXPECT_LE(sign.Height, e.Height / 4) << "the maximum residual's exponent is positive (its sign " << sign.Width << "x"
                                       << sign.Height << " pixels): the box shows an absolute residual";
}

// F1 in the Arrays window opens the help at the Arrays window's section,
// whose heading ("Arrays window", twelve letters) heads the page shown,
// not at the language's arrays ("Arrays", six).
TEST_F(ProgramOnADisplayTest, F1InTheArraysWindowIsItsHelp) {
  ASSERT_NO_FATAL_FAILURE(
      Start([](const std::string& dir) { WriteText(dir + "/start.txt", "a[1] = 1\r\na[2] = 2\r\n"); }));
  const testing::TOwnXServer& x = program->X();
  ASSERT_EQ(Ask("EXECUTE [SOLVE]"), "ACK CalcsDone\n") << program->Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  const TDisplaySteps steps(x, main);
  (void)steps.AfterKeys(steps.Now(), {"ctrl+y"});
  ASSERT_TRUE(x.Press(main, "F1"));
  const std::string window = x.Window("VOQ Help", wait);
  ASSERT_FALSE(window.empty()) << "no help window after F1: " << program->Errors();
  const QImage help = SettledPicture(x, window);
  testing::SaveTestPicture(help, "help_arrays_window_f1.png");
  // The first line is the buttons' captions, the second the heading (the
  // underline of a caption's shortcut letter is no line); the scroll
  // bar's arrows on the right are left out.
  const QRect text(0, 0, help.width() - 30, help.height());
  std::vector<std::pair<int, int>> lines = TextLines(help, text);
  std::erase_if(lines, [](const std::pair<int, int>& line) { return line.second - line.first < 3; });
  ASSERT_GE(lines.size(), 2u);
  // Letters touching in the heading's bold face read as one: more than
  // eight tells the two headings apart.
  EXPECT_GT(LettersOf(help, text, lines[1]).size(), 8u) << "F1 in the Arrays window opened another section";
}

// A Parametric table of 10000 runs scrolled to its end (Ctrl+End): the
// last row's label "Run 10000" is drawn whole. Its letters are those of
// "Run 1", the first row's, and four more, the last one a whole 0 like
// the one before it.
TEST_F(ProgramOnADisplayTest, TheLastRunsLabelFitsItsColumn) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const testing::TOwnXServer& x = program->X();
  ASSERT_EQ(Ask("EXECUTE [NEWTABLE 'Table 1' 10000 x]"), "ACK CalcsDone\n") << program->Errors();
  const std::string main = x.Window("VOQ Professional", wait);
  ASSERT_FALSE(main.empty()) << "no main window on the display: " << program->Errors();
  const TDisplaySteps steps(x, main);
  const QImage top = steps.AfterKeys(steps.Now(), {"ctrl+t"});
  const QImage end = steps.AfterKeys(top, {"ctrl+End"});
  testing::SaveTestPicture(end, "parametric_table_run_10000.png");
  // The rows' labels are the lines of text the scroll changed that stand
  // evenly spaced below the header; the first is the first row shown.
  const QRect rows = Changed(top, end);
  ASSERT_FALSE(rows.isEmpty()) << "Ctrl+End moved nothing";
  const std::vector<std::pair<int, int>> before = TextLines(top, rows), after = TextLines(end, rows);
  auto row = before.end();
  for (auto line = before.begin(); line + 2 < before.end() && row == before.end(); ++line) {
    const QRect band(rows.left(), line->first, rows.width(), line->second - line->first + 1);
    if (line[1].first - line[0].first == line[2].first - line[1].first &&
        std::find(after.begin(), after.end(), *line) != after.end() && top.copy(band) != end.copy(band))
      row = line;
  }
  ASSERT_NE(row, before.end()) << "no row's label changed";
  const std::vector<TGlyph> first = LettersOf(top, rows, *row), last = LettersOf(end, rows, *row);
  ASSERT_GE(last.size(), 2u);
  EXPECT_EQ(last.size(), first.size() + 4) << "\"Run 10000\" is cut short";
  EXPECT_LE(Unlike(last[last.size() - 1], last[last.size() - 2]), 2) << "the last 0 of \"Run 10000\" is cut";
}

}  // namespace
}  // namespace voq
