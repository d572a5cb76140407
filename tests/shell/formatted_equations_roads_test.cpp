// The Formatted Equations window after each road that brings a document's
// statements in: what the screen shows is the whole page, never the part a
// repaint in the middle of the read drew. The program made as it starts
// (every window family, the File commands, the macro host, the real
// QtPlatform), on a display that repaints the window while the statements
// are read, as a slow display does; and the built program on a display of
// the test's own, its window read back from the X server.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/distributable_file.h"
#include "documents/document_files.h"
#include "documents/shell_commands.h"
#include "diagram/diagram_items.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "session/compile_driver.h"
#include "output/formatted_page.h"
#include "platform/host.h"
#include "ink_rows.h"
#include "own_x_server.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "results/formatted_equations_form.h"
#include "shell/dde_server.h"
#include "shell/diagram_window.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "whole_program.h"
#include "x_window_picture.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// The real platform on a display whose exposure of a window comes late:
// the Formatted Equations window, when shown, is asked once to repaint
// after a read of the statements began (when the clock is first read
// within it), and the clock moves 300 ms at every look, so that the next
// poll of the calculation for Esc lets the event loop run, and with it that
// repaint.
class TLateExposurePlatform : public QtPlatform {
 public:
  int32_t TickCount() override {
    auto* form = dynamic_cast<TFormattedEquationsForm*>(ShellState.WindowList[kFormattedEquationsWindow]);
    const bool reading = ModelState.CompileStartTicks > ModelState.CompileEndTicks;
    if (form != nullptr && form->isVisible() && reading && exposedRead_ != ModelState.CompileStartTicks) {
      exposedRead_ = ModelState.CompileStartTicks;
      form->View()->viewport()->update();
    }
    return ticks_ += 300;
  }

 private:
  int32_t ticks_ = 0;
  int32_t exposedRead_ = -1;
};

// x1 = 1 and x(k) = 2*x(k-1) after it: each statement after the first is
// solved while it is read, which polls for Esc.
std::string Doubling(int statements) {
  std::string text = "x1 = 1";
  for (int k = 2; k <= statements; ++k) text += "\r\nx" + std::to_string(k) + " = 2*x" + std::to_string(k - 1);
  return text;
}

class FormattedEquationsRoadsTest : public testing::WholeProgramTest<TLateExposurePlatform> {
 protected:
  static TFormattedEquationsForm* Form() {
    return dynamic_cast<TFormattedEquationsForm*>(ShellState.WindowList[kFormattedEquationsWindow]);
  }
  // The Formatted Equations window on the left, the Equations window to its
  // right, and the Solution window's place below that: nothing covers the
  // page.
  void PlaceWindows() {
    Form()->setGeometry(0, 0, 540, 600);
    window_->EquationForm()->setGeometry(550, 0, 430, 330);
  }
  // The document of the text saved with the Formatted Equations window in
  // front.
  std::string SaveDocument(const std::string& name, const std::string& text) {
    Equations().SetText(text);
    ShowFormattedEquations();
    const std::string path = Path(name);
    EXPECT_TRUE(SaveDocumentFile(path, false, false, false));
    return path;
  }
  // The Formatted Equations window shown, placed and in front.
  void ShowFormattedEquations() {
    window_->Action("FormattedEquations1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return Form() != nullptr && Form()->isVisible(); }, 5000));
    PlaceWindows();
    window_->ShowAndFocus(kFormattedEquationsWindow);
  }
  // The document of the statements saved beside a Diagram input of the
  // variable, which they use.
  std::string SaveDocumentWithInput(const std::string& name, const std::string& text, const std::string& variable) {
    Equations().SetText(text);
    ShowFormattedEquations();
    ModelState.CheckOnlyMode = true;
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    CoreState.CalcErrorCode = 0;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    TDiagramItemRecord* input = NewDiagramText("1", kDiagramInputItem, 0);
    input->VarIndex = int16_t(FindVariable(variable));
    EXPECT_GT(input->VarIndex, 0) << variable;
    input->Value = 1;
    input->Pending = 0;
    // The Diagram window below the Equations window, clear of the page.
    diagrams_->ShowDiagramWindow();
    diagrams_->Form()->setGeometry(550, 340, 430, 250);
    window_->ShowAndFocus(kFormattedEquationsWindow);
    const std::string path = Path(name);
    EXPECT_TRUE(SaveDocumentFile(path, false, false, false));
    DiagramState.MainDiagram.ItemList.clear();
    // The document solves with its input, opened again.
    std::ofstream(Path("check.vmf"), std::ios::binary) << "OPEN " << path << "\r\nSOLVE\r\n";
    SetDiagramInputs(&diagrams_->Form()->Inputs());
    ShellCommands().RunMacro(Path("check.vmf"), false);
    SetDiagramInputs(nullptr);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    return path;
  }
  // The statements the window shows, after the events of the screen have
  // run: the screen must hold what a paint of the page gives.
  int ShownStatements(const std::string& picture) {
    QTest::qWait(50);
    QWidget* page = Form()->View()->viewport();
    const QImage shown = OnScreen(page);
    testing::SaveTestPicture(shown, picture);
    EXPECT_TRUE(shown == Painted(page)) << "the screen shows another page than the window paints";
    return testing::InkBands(shown);
  }
};

// Two and three statements fit the window; forty need its scroll bar.
// Every road that opens a saved document shows all the short ones (and
// again after F2), and of the long one a full window from the first
// statement and, scrolled to the end, the last. (Each showed only the
// statements read before the first poll of the read, 2 to 6 of 9, and
// nothing drew the rest: a long page got the missing repaint from its
// scroll bar's change.)
TEST_F(FormattedEquationsRoadsTest, EveryRoadOfOpenShowsEveryStatement) {
  const struct {
    const char* name;
    int statements;
  } documents[] = {{"two.VOQ", 2}, {"three.VOQ", 3}, {"nine.VOQ", 9}, {"forty.VOQ", 40}};
  TDdeServer server(*window_);
  for (const auto& d : documents) {
    const std::string document = SaveDocument(d.name, Doubling(d.statements));
    std::ofstream(Path("open.vmf"), std::ios::binary) << "OPEN " << document << "\r\n";
    menu_->RunOpenDialog = [document](const std::string&, const std::string&, std::string& name) {
      name = document;
      return true;
    };
    // The File menu's item of the document, as a list of recent files
    // kept from an earlier run gives it.
    auto recent = [this, document] {
      ModelState.Preferences.RecentFileCount = 8;
      window_->RecentFiles = {document};
      menu_->FixFileNameList();
      for (QAction* a : window_->Menu("File1")->actions()) {
        if (a->text().toStdString() == "1. " + document) {
          a->trigger();
          return;
        }
      }
      ADD_FAILURE() << "no recent file item for " << document;
    };
    const struct {
      const char* road;
      std::function<void()> open;
    } roads[] = {
        {"File > Open", [&] { window_->Action("Open1")->trigger(); }},
        {"a recent file of the File menu", recent},
        {"a macro's OPEN", [&] { ShellCommands().RunMacro(Path("open.vmf"), false); }},
        {"a client's [OPEN]", [&] { EXPECT_EQ(server.Execute("[OPEN " + document + "]"), "ACK CalcsDone"); }},
    };
    for (const auto& r : roads) {
      SCOPED_TRACE(std::string(r.road) + ", " + d.name);
      window_->Action("New1")->trigger();
      ASSERT_FALSE(Form()->isVisible());
      r.open();
      ASSERT_LE(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
      ASSERT_TRUE(QTest::qWaitFor([] { return Form()->isVisible(); }, 5000));
      const std::string picture = std::string("formatted_roads_") + d.name + "_" + std::to_string(&r - roads);
      const int shown = ShownStatements(picture + ".png");
      if (d.statements <= 9) {
        EXPECT_EQ(shown, d.statements);
        // F2 reads the statements again: the page is drawn once more, whole.
        window_->Action("Solve1")->trigger();
        ASSERT_LE(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
        EXPECT_EQ(ShownStatements(picture + "_f2.png"), d.statements) << "after F2";
        continue;
      }
      // A 560-pixel page holds well over fifteen lines.
      EXPECT_GE(shown, 15);
      EXPECT_LT(shown, d.statements);
      QScrollBar* bar = Form()->View()->verticalScrollBar();
      ASSERT_GT(bar->maximum(), 0) << "no scroll bar";
      bar->setValue(bar->maximum());
      EXPECT_GE(ShownStatements(picture + "_end.png"), 15);
      const TEquationRecord* last = ModelState.MainProgramUnit->FirstEquation;
      while (last != nullptr && last->Next != nullptr) last = last->Next;
      ASSERT_NE(last, nullptr);
      EXPECT_GT(last->DisplayRect.Bottom, last->DisplayRect.Top) << "the last statement was not laid out";
    }
  }
}

// A new document typed with the window open: the Solve that reads the
// typed statements shows them all.
TEST_F(FormattedEquationsRoadsTest, TypedStatementsAreShownOnceSolved) {
  for (const int statements : {2, 3}) {
    SCOPED_TRACE(statements);
    // The typed document is dropped unsaved.
    testing::AnswerNextMessageBox(QMessageBox::No);
    window_->Action("New1")->trigger();
    window_->Action("FormattedEquations1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return Form() != nullptr && Form()->isVisible(); }, 5000));
    PlaceWindows();
    window_->ShowAndFocus(kEquationsWindow);
    std::string text = Doubling(statements);
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r')) text.erase(at, 1);
    size_t start = 0;
    for (size_t end = text.find('\n');; end = text.find('\n', start)) {
      QTest::keyClicks(Editor(), QString::fromStdString(text.substr(start, end - start)));
      if (end == std::string::npos) break;
      QTest::keyClick(Editor(), Qt::Key_Return);
      start = end + 1;
    }
    QTest::keyClick(Editor(), Qt::Key_F2);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    ASSERT_TRUE(Form()->isVisible());
    EXPECT_EQ(ShownStatements("formatted_roads_typed_" + std::to_string(statements) + ".png"), statements);
  }
}

// A routine the text no longer defines (deleted, or its header renamed)
// keeps its slot until another document is opened; the page shows only the
// routines the last read defined: after F2 and after Check/Format, with the
// window left open and closed and opened again.
TEST_F(FormattedEquationsRoadsTest, ARoutineTheTextNoLongerDefinesLeavesThePage) {
  const std::string routines =
      "PROCEDURE Twice(a : b)\r\n  b := 2*a\r\nEND\r\nFUNCTION Half(a)\r\n  Half := a/2\r\nEND\r\n";
  const struct {
    const char* What;
    const char* After;           // the text once the routine is gone
    const char* Gone;            // its name, upper-cased
    std::set<std::string> Kept;  // the routines still defined
  } cases[] = {
      {"PROCEDURE deleted", "FUNCTION Half(a)\r\n  Half := a/2\r\nEND\r\nh = Half(4)\r\nx = 1", "TWICE", {"HALF"}},
      {"FUNCTION deleted", "PROCEDURE Twice(a : b)\r\n  b := 2*a\r\nEND\r\nCALL Twice(3 : t)\r\nx = 1", "HALF",
       {"TWICE"}},
      {"PROCEDURE renamed",
       "PROCEDURE Double(a : b)\r\n  b := 2*a\r\nEND\r\nFUNCTION Half(a)\r\n  Half := a/2\r\nEND\r\n"
       "CALL Double(3 : t)\r\nh = Half(t)",
       "TWICE", {"DOUBLE", "HALF"}},
  };
  // The names of the routines whose headers the page draws.
  const auto headers = [] {
    Form()->View()->viewport()->repaint();
    std::set<std::string> names;
    for (const TFormatRecord& r : Form()->Page().FormatRecordList)
      if (const TRoutineRecord* routine = r.RoutineIndex > 0 ? RoutineAt(r.RoutineIndex) : nullptr)
        names.insert(routine->UpperName);
    return names;
  };
  for (const auto& c : cases) {
    for (const char* command : {"Solve1", "ChecKFormat1"}) {
      for (const bool reopened : {false, true}) {
        SCOPED_TRACE(std::string(c.What) + ", " + command + (reopened ? ", window opened again" : ""));
        testing::AnswerNextMessageBox(QMessageBox::No);
        window_->Action("New1")->trigger();
        Equations().SetText(routines + "CALL Twice(3 : t)\r\nh = Half(t)\r\nx = 1");
        ShowFormattedEquations();
        testing::AnswerNextMessageBox(QMessageBox::Ok);
        window_->Action(command)->trigger();
        ShowFormattedEquations();
        ASSERT_EQ(headers(), (std::set<std::string>{"TWICE", "HALF"}));
        if (reopened) Form()->close();
        Equations().SetText(c.After);
        testing::AnswerNextMessageBox(QMessageBox::Ok);
        window_->Action(command)->trigger();
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
        ShowFormattedEquations();
        const std::set<std::string> shown = headers();
        EXPECT_EQ(shown.count(c.Gone), 0u) << c.Gone << " is still drawn";
        EXPECT_EQ(shown, c.Kept);
      }
    }
  }
}

// A program (the built one, or a distributable copy of it) started on a
// display of the test's own in folder dir with arguments, its splash box
// closed by Esc; it serves its socket in a private runtime folder.
class TProgramOnDisplay {
 public:
  TProgramOnDisplay(const std::string& program, const std::string& dir, const QStringList& arguments) {
    if (!x_.Started()) return;
    runtime_ = testing::MakeShortTempFolder("voq_fmtx");
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    x_.Into(env);
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_));
    program_.setProcessEnvironment(env);
    program_.setWorkingDirectory(QString::fromStdString(dir));
    program_.start(QString::fromStdString(program), arguments);
    if (!program_.waitForStarted(20000)) return;
    // The splash box waits for a key once the libraries are loaded; the
    // socket appears after it.
    const std::string splash = x_.Window("VOQ", 90000, true);
    if (splash.empty() || !x_.Press(splash, "Escape")) return;
    (void)QTest::qWaitFor(
        [&] { return !testing::ProgramSocketIn(runtime_).empty() || program_.state() == QProcess::NotRunning; },
        90000);
    socket_ = testing::ProgramSocketIn(runtime_);
  }
  ~TProgramOnDisplay() {
    program_.kill();
    program_.waitForFinished(5000);
    if (!runtime_.empty()) fs::remove_all(runtime_);
  }
  const testing::TOwnXServer& X() const { return x_; }
  bool Serving() const { return !socket_.empty(); }
  std::string Errors() { return program_.readAllStandardError().toStdString(); }
  // One command line to the program's socket and its answer ("" when none
  // came).
  std::string Ask(const std::string& line) {
    QLocalSocket client;
    client.connectToServer(QString::fromStdString(socket_));
    if (!client.waitForConnected(5000)) return std::string();
    client.write(QByteArray::fromStdString(line + "\n"));
    client.flush();
    if (!QTest::qWaitFor([&] { return client.canReadLine(); }, int(testing::kModalAnswerMilliseconds)))
      return std::string();
    std::string answer = client.readLine().toStdString();
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }

 private:
  testing::TOwnXServer x_;
  std::string runtime_;
  std::string socket_;
  QProcess program_;
};

// The Formatted Equations window's page in a picture of the main window:
// the longest run of white down a column 300 pixels into the window (it
// lies at the work area's left edge, its text further left), as wide as
// the white of that run's first row reaches.
QRect FormattedPageIn(const QImage& main) {
  const int column = 300;
  if (main.width() <= column) return QRect();
  const auto white = [&main](int x, int y) { return main.pixel(x, y) == qRgb(255, 255, 255); };
  int bestTop = 0, bestLength = 0;
  for (int y = 0; y < main.height();) {
    if (!white(column, y)) {
      ++y;
      continue;
    }
    int end = y;
    while (end < main.height() && white(column, end)) ++end;
    if (end - y > bestLength) {
      bestTop = y;
      bestLength = end - y;
    }
    y = end;
  }
  if (bestLength == 0) return QRect();
  int left = column, right = column;
  while (left > 0 && white(left - 1, bestTop)) --left;
  while (right + 1 < main.width() && white(right + 1, bestTop)) ++right;
  return QRect(left, bestTop, right - left + 1, bestLength);
}

// The statements the Formatted Equations window shows on the display once
// it shows want of them (at least want, for a document longer than the
// window), or what it shows after 20 s: lines of text on its page, in a
// picture saved under name.
int StatementsOnDisplay(const testing::TOwnXServer& x, const std::string& main, int want, const std::string& name) {
  const bool atLeast = want >= 15;
  int shown = -1;
  QImage picture;
  (void)QTest::qWaitFor(
      [&] {
        picture = testing::XWindowPicture(x.Display(), main);
        if (picture.isNull()) return false;
        shown = testing::InkBands(picture, FormattedPageIn(picture));
        return atLeast ? shown >= want : shown == want;
      },
      20000);
  // What a person sees once the window has settled (its scroll bar come).
  QTest::qWait(300);
  const QImage settled = testing::XWindowPicture(x.Display(), main);
  if (!settled.isNull()) {
    picture = settled;
    shown = testing::InkBands(picture, FormattedPageIn(picture));
  }
  if (!picture.isNull()) testing::SaveTestPicture(picture, name);
  return shown;
}

// The roads on a display where the built program shows its windows: the
// command line, a client's [OPEN], a macro's OPEN played by a client (of
// the long document, then of a short one), File > Open (Ctrl+O and the
// name typed into its dialog) of a document and of one with a Diagram
// input, solved again with F2, and File > New with statements typed and
// solved; then a distributable program's start with each of its models.
// Short documents show every statement, a long one a full window.
TEST_F(FormattedEquationsRoadsTest, OnADisplayEveryRoadShowsEveryStatement) {
  if (!testing::HasXTools()) GTEST_SKIP() << "no Xvfb or xdotool";
  const std::string three = SaveDocument("three.VOQ", Doubling(3));
  const std::string nine = SaveDocument("nine.VOQ", Doubling(9));
  const std::string forty = SaveDocument("forty.VOQ", Doubling(40));
  const std::string input = SaveDocumentWithInput("input.VOQ", "x1 = 2*a\r\nx2 = 2*x1\r\nx3 = 2*x2", "a");
  std::ofstream(Path("forty.vmf"), std::ios::binary) << "OPEN " << forty << "\r\n";
  std::ofstream(Path("nine.vmf"), std::ios::binary) << "OPEN " << nine << "\r\n";
  {
    TProgramOnDisplay program(testing::GuiBinary(), dir_, {QString::fromStdString(nine), "/MULT"});
    ASSERT_TRUE(program.X().Started());
    ASSERT_TRUE(program.Serving()) << program.Errors();
    const testing::TOwnXServer& x = program.X();
    const std::string main = x.Window("VOQ Professional", int(testing::kModalAnswerMilliseconds));
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(StatementsOnDisplay(x, main, 9, "formatted_display_command_line.png"), 9) << "the command line";

    EXPECT_EQ(program.Ask("EXECUTE [OPEN " + three + "]"), "ACK CalcsDone");
    EXPECT_EQ(StatementsOnDisplay(x, main, 3, "formatted_display_client_open.png"), 3) << "a client's [OPEN]";

    EXPECT_EQ(program.Ask("EXECUTE PLAY " + Path("forty.vmf")), "ACK PLAY " + Path("forty.vmf"));
    EXPECT_GE(StatementsOnDisplay(x, main, 15, "formatted_display_macro_open.png"), 15) << "a macro's OPEN";
    EXPECT_EQ(program.Ask("EXECUTE PLAY " + Path("nine.vmf")), "ACK PLAY " + Path("nine.vmf"));
    EXPECT_EQ(StatementsOnDisplay(x, main, 9, "formatted_display_macro_open_short.png"), 9)
        << "a macro's OPEN of a short document";

    const auto fileOpen = [&x, &main](const std::string& document) {
      if (!x.Press(main, "ctrl+o")) return false;
      const std::string dialog = x.Window("Open VOQ file", int(testing::kModalAnswerMilliseconds));
      if (dialog.empty()) return false;
      // No window manager gives the new dialog the keyboard: on a busy
      // machine the name was typed before Qt had given it, into the main
      // window.
      (void)x.Tool({"windowfocus", "--sync", QString::fromStdString(dialog)});
      (void)x.Tool({"type", "--delay", "10", QString::fromStdString(document)});
      (void)x.Tool({"key", "Return"});
      return true;
    };
    ASSERT_TRUE(fileOpen(nine)) << "no Open dialog";
    EXPECT_EQ(StatementsOnDisplay(x, main, 9, "formatted_display_file_open.png"), 9) << "File > Open";
    ASSERT_TRUE(fileOpen(input)) << "no Open dialog";
    EXPECT_EQ(StatementsOnDisplay(x, main, 3, "formatted_display_diagram_input.png"), 3)
        << "File > Open of a document with a Diagram input";
    ASSERT_TRUE(x.Press(main, "F2"));
    EXPECT_EQ(StatementsOnDisplay(x, main, 3, "formatted_display_diagram_input_f2.png"), 3)
        << "a document with a Diagram input, F2";

    // Each window's activation is let settle before the next key: on a busy
    // machine a later one came first and the lines were typed elsewhere.
    for (const char* key : {"ctrl+n", "ctrl+f", "ctrl+e"}) {
      ASSERT_TRUE(x.Press(main, key));
      QTest::qWait(1000);
    }
    for (const char* line : {"x1 = 1", "x2 = 2*x1", "x3 = 2*x2"}) {
      (void)x.Tool({"type", "--delay", "10", line});
      (void)x.Tool({"key", "Return"});
    }
    ASSERT_TRUE(x.Press(main, "F2"));
    EXPECT_EQ(StatementsOnDisplay(x, main, 3, "formatted_display_typed.png"), 3) << "File > New, typed, F2";
  }
  // A distributable program of the short and the long document.
  TDistributableSetup setup;
  setup.ExeName = Path("Prog.EXE");
  for (int p = 1; p <= 5; ++p) setup.Pages[p].Options = DefaultDistributableOptions();
  setup.Pages[1].FileName = three;
  setup.Pages[1].MenuText = "Three";
  setup.Pages[2].FileName = forty;
  setup.Pages[2].MenuText = "Forty";
  TDistributableInfo info;
  ASSERT_EQ(BuildDistributableProgram(setup, testing::GuiBinary(), info), 0);
  fs::create_directory_symlink(fs::path(testing::GuiBinary()).parent_path() / "data", fs::path(dir_) / "data");
  const struct {
    const char* argument;
    int want;
    bool whole;
  } models[] = {{"/1", 3, true}, {"/2", 15, false}};
  for (const auto& m : models) {
    SCOPED_TRACE(m.argument);
    TProgramOnDisplay program(setup.ExeName, dir_, {m.argument, "/MULT"});
    ASSERT_TRUE(program.Serving()) << program.Errors();
    const std::string main = program.X().Window("VOQ Distributable", int(testing::kModalAnswerMilliseconds));
    ASSERT_FALSE(main.empty());
    const int shown = StatementsOnDisplay(program.X(), main, m.want,
                                          std::string("formatted_display_model") + (m.argument + 1) + ".png");
    if (m.whole) {
      EXPECT_EQ(shown, m.want);
    } else {
      EXPECT_GE(shown, m.want);
    }
  }
}

}  // namespace
}  // namespace voq
