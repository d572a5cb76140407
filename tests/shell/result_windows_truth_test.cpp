// What the result windows show is what the engine computed for the
// document in view: the program made as it starts (every window family,
// the File commands, the macro host, the real QtPlatform), driven by the
// keys and menu items a user meets, and the windows' own listings read.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <sstream>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "documents/document_text.h"
#include "documents/shell_commands.h"
#include "latex/latex_report_context.h"
#include "latex/latex_solution.h"
#include "latex/latex_tables.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_registry.h"
#include "macros/macros_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/print_test_support.h"
#include "output/solution_listing.h"
#include "output/solution_print.h"
#include "output/solution_text.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "qt_app.h"
#include "results/formatted_equations_form.h"
#include "results/solution_form.h"
#include "session/document_reset.h"
#include "shell/arrays_window.h"
#include "shell/dde_server.h"
#include "shell/diagram_window.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/main_window_commands.h"
#include "shell/plot_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class ResultWindowsTruthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_truth");
    window_ = std::make_unique<TVOQ_D>();
    tables_ = std::make_unique<TTableWindows>(*window_);
    plots_ = std::make_unique<TPlotWindows>(*window_);
    diagrams_ = std::make_unique<TDiagramWindows>(*window_);
    SetDocumentWindows(tables_.get());
    SetDirectiveWindows(tables_.get());
    arrays_ = std::make_unique<TArraysWindow>(*tables_, window_.get());
    window_->InstallHostServices(platform_);
    menu_ = std::make_unique<TFileMenu>(*window_);
    tables_->FollowDocumentFiles(*menu_);
    window_->FormCreate(dir_);
    InstallMainWindowCommands(*window_);
    SetProgressView(&quiet_);
    CoreState.ProgramDirectory = dir_;
    window_->resize(1000, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->ShowAndFocus(kEquationsWindow);
  }
  void TearDown() override {
    CoreState.PlayingMacroFile = false;
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    SetDirectiveWindows(nullptr);
    menu_.reset();
    arrays_.reset();
    diagrams_.reset();
    plots_.reset();
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }

  // The main program's variable of that name.
  static TVariableRecord* Var(const std::string& name) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t i = FindVariable(name);
    return ModelState.MainProgramUnit->Variable(i);
  }
  QPlainTextEdit* Editor() const { return window_->EquationForm()->Editor(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Editor(), Qt::Key(key), modifiers);
  }
  // The text typed at the end of the Equations window, as a user types it.
  void TypeAtEnd(const std::string& text) {
    window_->ShowAndFocus(kEquationsWindow);
    QTextCursor c = Editor()->textCursor();
    c.movePosition(QTextCursor::End);
    Editor()->setTextCursor(c);
    size_t start = 0;
    for (size_t end = text.find('\n'); ; end = text.find('\n', start)) {
      QTest::keyClicks(Editor(), QString::fromStdString(text.substr(start, end - start)));
      if (end == std::string::npos) break;
      QTest::keyClick(Editor(), Qt::Key_Return);
      start = end + 1;
    }
  }
  void Solve() {
    window_->ShowAndFocus(kEquationsWindow);
    Key(Qt::Key_F2);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ASSERT_TRUE(ModelState.SolutionAvailable);
  }
  static TSolutionForm* SolutionWindow() {
    return dynamic_cast<TSolutionForm*>(ShellState.WindowList[kSolutionWindow]);
  }
  static bool SolutionShown() {
    TSolutionForm* form = SolutionWindow();
    return form != nullptr && form->isVisible();
  }
  // The entries the Solution window drew last, "name=value" each, after
  // the events of the screen have run.
  static std::vector<std::string> SolutionEntries() {
    QTest::qWait(30);
    std::vector<std::string> entries;
    if (TSolutionForm* form = SolutionWindow())
      for (const TSolutionItem* item : form->LastListing().Entries()) entries.push_back(item->Name + "=" + item->Value);
    return entries;
  }
  // Ctrl+U as a user presses it: the Solution window comes to the front
  // when a solution is offered. Whether the Windows menu offers it.
  bool CtrlU() {
    std::string said;
    // A box comes, if at all, while the key is handled; the poll must not
    // wait on to take a later box of the test into `said`, gone by then.
    QPointer<QTimer> poll = testing::AnswerNextMessageBox(QMessageBox::Ok, &said);
    window_->ShowAndFocus(kEquationsWindow);
    Key(Qt::Key_U, Qt::ControlModifier);
    delete poll.data();
    EXPECT_EQ(said, "");
    emit window_->Menu("Window1")->aboutToShow();
    return window_->Action("Solution1")->isEnabled();
  }
  // What the screen shows of the widget now (the window's backing store,
  // not a fresh paint) and what a paint of it gives.
  QImage OnScreen(QWidget* widget) const {
    const QPoint at = widget->mapTo(window_.get(), QPoint(0, 0));
    return window_->screen()
        ->grabWindow(window_->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  static QImage Painted(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The colour the Equations window draws the character at pos in.
  QColor CharColour(size_t pos) const {
    QTextCursor c(Editor()->document());
    c.setPosition(int(pos) + 1);
    return c.charFormat().foreground().color();
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static TTableWindow* ParametricWindow() {
    return dynamic_cast<TTableWindow*>(ShellState.WindowList[size_t(TableKindToWindowTag(kParametricTableKind))]);
  }

  std::string dir_;
  QtPlatform platform_;
  ProgressView quiet_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TPlotWindows> plots_;
  std::unique_ptr<TDiagramWindows> diagrams_;
  std::unique_ptr<TArraysWindow> arrays_;
  std::unique_ptr<TFileMenu> menu_;
};

const char* const kTwoEquations = "x + y = 10\ny = x - 2";

// F8 after a solve: the Solution window, brought back by Ctrl+U, shows the
// solved values (x = 6, y = 4 by hand), never the guesses the unit check's
// compile would put in. A text changed since the solve has no solution to
// keep: after F8 none is offered.
TEST_F(ResultWindowsTruthTest, CheckUnitsAfterASolveKeepsTheSolutionOrOffersNone) {
  struct TCase {
    const char* What;
    bool EditAfterSolve;
  } cases[] = {{"solved as shown", false}, {"text changed after the solve", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Editor()->setPlainText(kTwoEquations);
    Solve();
    ASSERT_TRUE(SolutionShown());
    ASSERT_EQ(SolutionEntries(), (std::vector<std::string>{"x=6", "y=4"}));
    if (c.EditAfterSolve) TypeAtEnd("\nz = 3");
    window_->ShowAndFocus(kEquationsWindow);
    Key(Qt::Key_F8);
    ASSERT_TRUE(QTest::qWaitFor([] { return ShellState.WindowList[kDebugWindow] != nullptr; }, 5000));
    if (TGForm* debug = ShellState.WindowList[kDebugWindow]) debug->close();
    const bool offered = CtrlU();
    if (!c.EditAfterSolve) {
      EXPECT_TRUE(offered);
      EXPECT_TRUE(SolutionShown());
      EXPECT_EQ(SolutionWindow()->windowTitle().toStdString(), "Solution");
      EXPECT_EQ(SolutionEntries(), (std::vector<std::string>{"x=6", "y=4"}));
    } else {
      EXPECT_FALSE(offered);
      EXPECT_FALSE(SolutionShown());
      EXPECT_FALSE(ModelState.SolutionAvailable);
    }
  }
}

// Ctrl+K on equations one short of a solvable set: the check solves what
// it can on reading, but that is no solution. Ctrl+U offers none, and the
// Solution window of the earlier solve no longer lists x = 2, y = 4 with
// w's blank value as if solved.
TEST_F(ResultWindowsTruthTest, CheckOnAnUnderspecifiedSetOffersNoSolution) {
  Editor()->setPlainText("x=2\ny=x^2");
  Solve();
  ASSERT_TRUE(SolutionShown());
  TypeAtEnd("\nzz = 5*w");
  std::string summary;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &summary);
  Key(Qt::Key_K, Qt::ControlModifier);
  EXPECT_NE(summary.find("3 equations and 4 variables"), std::string::npos) << summary;
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_FALSE(SolutionShown());
  EXPECT_FALSE(CtrlU());
  EXPECT_FALSE(SolutionShown());
  for (const std::string& entry : SolutionEntries()) EXPECT_EQ(entry.find("E+3998"), std::string::npos) << entry;
}

// A macro's SOLVETABLE fills the Parametric table's window as Solve Table
// (F3) does: the result column shows the runs' values (y = 2*x by hand).
TEST_F(ResultWindowsTruthTest, SolveTableByAMacroFillsTheTableWindow) {
  Editor()->setPlainText("y = 2*x");
  std::ofstream(Path("table.vmf"), std::ios::binary)
      << "NEWTABLE 'Table 1' 3 x y\r\nALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\nSOLVETABLE 'Table 1' 1..3\r\n";
  ShellCommands().RunMacro(Path("table.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  TTableWindow* table = ParametricWindow();
  ASSERT_NE(table, nullptr);
  QTest::qWait(30);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(table->Grid().GridGetEditText(1, row), std::to_string(row)) << row;
    EXPECT_EQ(table->Grid().GridGetEditText(2, row), std::to_string(2 * row)) << row;
  }
  // The screen shows the values, without a click on the window.
  QWidget* cells = table->View()->viewport();
  const QImage shown = OnScreen(cells);
  testing::SaveTestPicture(shown, "truth_macro_solvetable.png");
  EXPECT_TRUE(shown == Painted(cells)) << "the window shows what it held before the runs";
}

// A macro file's NEWPLOT brings its plot up in front as Plot Setup's OK
// does: a plot made unseen is one the user never finds. The picture shows
// the line of y = 2*x.
TEST_F(ResultWindowsTruthTest, NewPlotByAMacroFileShowsThePlotWindow) {
  Editor()->setPlainText("y = 2*x");
  std::ofstream(Path("plot.vmf"), std::ios::binary)
      << "NEWTABLE 'Table 1' 3 x y\r\nALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\nSOLVETABLE 'Table 1' 1..3\r\n"
         "NEWPLOT TABLE=PAR1 X=x Y=y\r\n";
  ASSERT_FALSE(CoreState.MacroPlayingFromWindow);
  ShellCommands().RunMacro(Path("plot.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  QTest::qWait(30);
  TGForm* plot = ShellState.WindowList[kPlotWindow];
  ASSERT_NE(plot, nullptr);
  EXPECT_TRUE(plot->isVisible());
  EXPECT_EQ(CoreState.ActiveChildWindow, kPlotWindow);
  testing::SaveTestPicture(plot->grab().toImage(), "truth_macro_newplot.png");
}

// A table solved before, whose x column holds the computed x = 2*y = 3 in
// every run, is altered and solved again by a macro over y = 2*x: every x
// the macro sets is an input of its run, also the 3 it sets where 3 was
// computed, and the window shows y = 2, 4 and 6 (by hand) with no box.
TEST_F(ResultWindowsTruthTest, SolveTableByAMacroTakesEveryValueItSetAsAnInput) {
  Editor()->setPlainText("x = 2*y\ny = 3/2");
  std::ofstream(Path("first.vmf"), std::ios::binary) << "NEWTABLE 'Table 1' 3 x y\r\nSOLVETABLE 'Table 1' 1..3\r\n";
  ShellCommands().RunMacro(Path("first.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  TTableWindow* table = ParametricWindow();
  ASSERT_NE(table, nullptr);
  for (int row = 1; row <= 3; ++row) ASSERT_EQ(table->Grid().GridGetEditText(1, row), "3") << row;

  Editor()->setPlainText("y = 2*x");
  std::ofstream(Path("again.vmf"), std::ios::binary)
      << "ALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\nSOLVETABLE 'Table 1' 1..3\r\n";
  std::string box;
  testing::AnswerNextMessageBox(QMessageBox::No, &box);
  ShellCommands().RunMacro(Path("again.vmf"), false);
  EXPECT_EQ(box, "") << "a run lacked the input the macro set";
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  QTest::qWait(30);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(table->Grid().GridGetEditText(1, row), std::to_string(row)) << row;
    EXPECT_EQ(table->Grid().GridGetEditText(2, row), std::to_string(2 * row)) << row;
  }
}

// Opening another document, a plain text file as well as a document file,
// takes every result window of the one before away: Ctrl+U offers no
// solution until the new document is solved.
TEST_F(ResultWindowsTruthTest, OpeningADocumentTakesTheResultWindowsOfTheOldOneAway) {
  Equations().SetText("a = 1");
  ASSERT_TRUE(SaveDocumentFile(Path("other.voq"), false, false, false));
  std::ofstream(Path("other.txt"), std::ios::binary) << "a = 1\r\nb = a + 1\r\n";
  for (const char* file : {"other.txt", "other.voq"}) {
    SCOPED_TRACE(file);
    Editor()->setPlainText(kTwoEquations);
    Solve();
    ASSERT_TRUE(SolutionShown());
    MarkDocumentUnchanged();
    const std::string path = Path(file);
    menu_->RunOpenDialog = [path](const std::string&, const std::string&, std::string& name) {
      name = path;
      return true;
    };
    // Not saving the changes, if asked.
    testing::AnswerNextMessageBox(QMessageBox::No);
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(Editor()->toPlainText().toStdString().find("a = 1"), std::string::npos);
    EXPECT_FALSE(SolutionShown());
    EXPECT_FALSE(CtrlU());
  }
}

// The Solution and Parametric table windows follow a macro played over the
// data-exchange socket: on the screen, without a click, they show the new
// document's solution (b = 7) and the runs' values.
TEST_F(ResultWindowsTruthTest, WindowsFollowAMacroPlayedOverTheSocket) {
  Editor()->setPlainText(kTwoEquations);
  Solve();
  ASSERT_TRUE(SolutionShown());
  Equations().SetText("b = 7");
  ASSERT_TRUE(SaveDocumentFile(Path("next.voq"), false, false, false));
  Editor()->setPlainText(kTwoEquations);
  MarkDocumentUnchanged();
  std::ofstream(Path("next.vmf"), std::ios::binary)
      << "OPEN " << Path("next.voq") << "\r\nSOLVE\r\nNEWTABLE 'Table 1' 3 b\r\n";
  TDdeServer server(*window_);
  EXPECT_EQ(server.Execute("PLAY " + Path("next.vmf")), "ACK PLAY " + Path("next.vmf"));
  ASSERT_LE(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  QTest::qWait(30);
  ASSERT_TRUE(SolutionShown());
  EXPECT_EQ(SolutionEntries(), (std::vector<std::string>{"b=7"}));
  QWidget* listing = SolutionWindow()->View()->viewport();
  EXPECT_TRUE(OnScreen(listing) == Painted(listing)) << "the Solution window shows the old values";
  // A value the macro changes, solved again over the socket.
  EXPECT_EQ(server.Execute("[VAR b GUESS=3]"), "ACK CalcsDone");
  Equations().SetText("b = 8");
  EXPECT_EQ(server.Execute("SOLVE"), "ACK CalcsDone");
  QTest::qWait(30);
  ASSERT_TRUE(SolutionShown());
  EXPECT_TRUE(OnScreen(listing) == Painted(listing)) << "the Solution window shows the old values";
  EXPECT_EQ(SolutionEntries(), (std::vector<std::string>{"b=8"}));
  // The same by a bracketed macro command.
  Equations().SetText("b = 9");
  EXPECT_EQ(server.Execute("[SOLVE]"), "ACK CalcsDone");
  QTest::qWait(30);
  ASSERT_TRUE(SolutionShown());
  EXPECT_TRUE(OnScreen(listing) == Painted(listing)) << "the Solution window shows the old values";
  EXPECT_EQ(SolutionEntries(), (std::vector<std::string>{"b=9"}));
  Equations().SetText("b = 7");
  EXPECT_EQ(server.Execute("SOLVE"), "ACK CalcsDone");

  EXPECT_EQ(server.Execute("[SOLVETABLE 'Table 1' 1..3]"), "ACK CalcsDone");
  QTest::qWait(30);
  TTableWindow* table = ParametricWindow();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Grid().GridGetEditText(1, 3), "7");
  QWidget* cells = table->View()->viewport();
  const QImage shown = OnScreen(cells);
  testing::SaveTestPicture(shown, "truth_socket_solvetable.png");
  EXPECT_TRUE(shown == Painted(cells)) << "the table window shows what it held before the runs";
}

// A plot command that names no X or no Y column is the user's mistake: the
// line's error says which column it lacks (the table has a column x, so
// "X is not in the table" would mislead), a name the table lacks is error
// 372; the macro stops there, the log's lines each end, and the socket
// answers "ACK Error". Never error 1001.
TEST_F(ResultWindowsTruthTest, APlotCommandWithoutItsColumnsStopsWithItsError) {
  Editor()->setPlainText("y = 2*x");
  std::ofstream(Path("table.vmf"), std::ios::binary)
      << "NEWTABLE 'Table 1' 3 x y\r\nALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\n";
  ShellCommands().RunMacro(Path("table.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  struct TCase {
    const char* Line;
    int32_t Error;
    const char* Message;
  } cases[] = {
      {"NEWPLOT TABLE=PAR1 Y=y", 100, "NEWPLOT names no X column (X=name)."},
      {"NEWXYPLOT Y=y", 100, "NEWXYPLOT names no X column (X=name)."},
      {"NEWXYPLOT", 100, "NEWXYPLOT names no X column (X=name)."},
      {"NEWXYPLOT X=x", 100, "NEWXYPLOT names no Y column (Y=name)."},
      {"NEWPLOT X=nothing Y=y", kMsgNotInTable, "NOTHING is not in the Parametric table."},
      {"NEWPLOT TABLE=PAR7 X=x Y=y", kMsgUnknownPlotOption, "Unrecognized plot option"},
  };
  TDdeServer server(*window_);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    ScriptedPlatform scripted;
    ScopedPlatform scoped(scripted);
    fs::remove(Path("after.txt"));
    std::ofstream(Path("plot.vmf"), std::ios::binary) << c.Line << "\r\nSAVESOL " << Path("after.txt") << "\r\n";
    ShellCommands().RunMacro(Path("plot.vmf"), false);
    EXPECT_EQ(CoreState.CalcErrorCode, c.Error);
    EXPECT_FALSE(fs::exists(Path("after.txt"))) << "the macro went on";
    std::ifstream log(MacrosState.MacroLogPath, std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find(std::string("*** Error *** ") + c.Message), std::string::npos) << logged;
    // The command's own log line ends before the error's.
    const size_t plotLine = logged.find("NEWXYPlot ");
    ASSERT_NE(plotLine, std::string::npos) << logged;
    const size_t lineEnd = logged.find('\n', plotLine);
    EXPECT_LT(lineEnd, logged.find(c.Message)) << logged;
    EXPECT_EQ(logged.find("NEWXYPlot *** Error"), std::string::npos) << logged;
    EXPECT_EQ(server.Execute(std::string("[") + c.Line + "]"), "ACK Error");
    for (const RecordedAlert& alert : scripted.alerts) EXPECT_EQ(alert.text.find("1001"), std::string::npos);
  }
}

// Every macro command, bare and with arguments of the wrong kind, from a
// macro file and over the socket: an error of its own or none, never the
// internal error 1001.
TEST_F(ResultWindowsTruthTest, NoMacroOrSocketCommandReachesTheInternalError) {
  Editor()->setPlainText("y = 2*x");
  std::ofstream(Path("table.vmf"), std::ios::binary)
      << "NEWTABLE 'Table 1' 3 x y\r\nALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\n"
      << "SOLVETABLE 'Table 1' 1..3\r\nNEWXYPLOT TABLE=PAR1 X=x Y=y\r\n";
  ShellCommands().RunMacro(Path("table.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  const std::string internal = GetMessageText(kMsgInternalError1001);
  // Arguments of the wrong kind: a name no table or variable has, a row
  // range of words, an unknown table, a missing file.
  const std::vector<std::string> wrong = {"", " ?? zz", " TABLE=NOPE X=zz Y=zz", " 'none' x..y", " 0 1..q",
                                          " X=y Y=x 1..3 TABLE=LOOK9", " " + Path("missing.file")};
  // The wrong arguments are file names to SAVE, OPEN and the like: relative
  // ones land in this test's own folder, not in the build folder the tests
  // running beside it share. What OPEN finds there decides whether NEW may
  // save to the name it gave or must ask for one.
  struct TWorkingFolder {
    fs::path Previous = fs::current_path();
    explicit TWorkingFolder(const std::string& dir) { fs::current_path(dir); }
    ~TWorkingFolder() { fs::current_path(Previous); }
  } workingFolder(dir_);
  // NEW's save question gets its default answer, Yes; the document has no
  // name, so the Save As dialog comes up, which nobody here would answer.
  // It is cancelled.
  int saveAsDialogs = 0;
  menu_->RunSaveDialog = [&saveAsDialogs](TMySaveDialog&) {
    ++saveAsDialogs;
    return false;
  };
  TDdeServer server(*window_);
  // NEW last: it empties the document the others work on. QUIT ends the
  // program; PRINT, PRINTSETUP and WORD reach a printer or a word
  // processor, which this test does not have.
  std::vector<std::string> keywords;
  for (const TMacroCommandEntry& entry : MacrosState.Seams.Commands) {
    std::string keyword = entry.Keyword;
    while (!keyword.empty() && keyword.back() == ' ') keyword.pop_back();
    if (keyword == "QUIT" || keyword == "NEW" || keyword == "PRINT" || keyword == "PRINTSETUP" || keyword == "WORD")
      continue;
    keywords.push_back(keyword);
  }
  keywords.push_back("NEW");
  for (const std::string& keyword : keywords) {
    for (const std::string& arguments : wrong) {
      const std::string line = keyword + arguments;
      SCOPED_TRACE(line);
      ScriptedPlatform scripted;
      ScopedPlatform scoped(scripted);
      std::ofstream(Path("one.vmf"), std::ios::binary) << line << "\r\n";
      ShellCommands().RunMacro(Path("one.vmf"), false);
      EXPECT_NE(CoreState.CalcErrorCode, kMsgInternalError1001);
      const std::optional<std::string> reply = server.Execute("[" + line + "]");
      ASSERT_TRUE(reply.has_value());
      EXPECT_TRUE(*reply == "ACK Error" || *reply == "ACK CalcsDone") << *reply;
      for (const RecordedAlert& alert : scripted.alerts) EXPECT_NE(alert.text, internal);
      if (*reply == "ACK CalcsDone") {
        EXPECT_LE(CoreState.CalcErrorCode, 0);
      }
    }
  }
  EXPECT_GT(saveAsDialogs, 0);
}

// The blank value marks what nobody computed or entered. Fed to every
// writer and viewer of results, it never comes out as the number
// 9.99E+3998: the Solution window and its print, the saved solution of
// SAVESOL, the copied text, the LaTeX report's variables and tables, and
// the Arrays and Parametric table windows.
TEST_F(ResultWindowsTruthTest, TheBlankValueIsNeverShownAsANumber) {
  // The array in the Arrays window, the rest in the Solution window.
  const uint8_t arraysWindow = ModelState.Preferences.UseArraysWindow;
  ModelState.Preferences.UseArraysWindow = 1;
  Editor()->setPlainText("x = 2\ny = x^2\nA[1] = 3\nA[2] = A[1] + 1");
  Solve();
  ModelState.Preferences.UseArraysWindow = arraysWindow;
  std::ofstream(Path("table.vmf"), std::ios::binary) << "NEWTABLE 'Table 1' 2 y\r\n";
  ShellCommands().RunMacro(Path("table.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  // The blanks: a variable of the listing, an array element and a run not
  // yet calculated.
  Var("y")->Value = BlankValue;
  Var("A[2]")->Value = BlankValue;
  ASSERT_NE(TablesState.TableForms[kParametricTableKind], nullptr);
  ASSERT_TRUE(IsBlank(FindColumn(TablesState.TableForms[kParametricTableKind]->Columns, 1)->Cell(1)));

  struct TWriter {
    const char* What;
    std::function<std::string()> Text;
  };
  const std::vector<TWriter> writers = {
      {"Solution window",
       [] {
         SolutionWindow()->View()->viewport()->repaint();
         std::string text;
         for (const std::string& entry : SolutionEntries()) text += entry + "\n";
         return text;
       }},
      {"Solution print",
       [] {
         test::ScopedPrintJobEnvironment env;
         EXPECT_TRUE(env.BeginPrinterJob());
         PrintSolution(0);
         EndPrintJob();
         OutputState.Printing = false;
         std::string text;
         for (const auto& t : env.devices.printer.Texts) text += t.Text + "\n";
         return text;
       }},
      {"SAVESOL",
       [this] {
         std::ofstream(Path("save.vmf"), std::ios::binary) << "SAVESOL " << Path("sol.txt") << "\r\n";
         ShellCommands().RunMacro(Path("save.vmf"), false);
         std::ifstream in(Path("sol.txt"), std::ios::binary);
         return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
       }},
      {"copied text", [] { return SolutionClipboardText(SolutionState()); }},
      {"LaTeX report variables",
       [] {
         std::ostringstream out;
         TLatexReportOptions options;
         LatexReportContext context(out, options);
         WriteVariableTable(ModelState.MainProgramUnit, context);
         return out.str();
       }},
      {"LaTeX report table cell",
       [] {
         bool entered = false;
         return LatexTableCellText(kParametricTableKind, *TablesState.TableForms[kParametricTableKind]->Columns, 1,
                                   entered);
       }},
      {"Parametric table window", [] { return ParametricWindow()->Grid().GridGetEditText(1, 1); }},
      {"Arrays window",
       [this] {
         window_->Action("Arrays1")->trigger();
         auto* arrays =
             dynamic_cast<TTableWindow*>(ShellState.WindowList[size_t(TableKindToWindowTag(kArraysTableKind))]);
         if (arrays == nullptr || TablesState.TableForms[kArraysTableKind] == nullptr)
           return std::string("no Arrays window");
         std::string text;
         for (TTableColumnRecord* c = TablesState.TableForms[kArraysTableKind]->Columns; c != nullptr; c = c->Next) {
           c->SetCell(2, BlankValue);
           text += arrays->Grid().GridGetEditText(c->ColumnNumber, 2) + "\n";
         }
         return text;
       }},
  };
  for (const TWriter& writer : writers) {
    SCOPED_TRACE(writer.What);
    const std::string text = writer.Text();
    EXPECT_EQ(text.find("3998"), std::string::npos) << text;
  }
  // The listing still names y; the array went to its own window.
  EXPECT_NE(writers[0].Text().find("y="), std::string::npos);
  EXPECT_NE(writers.back().Text(), "no Arrays window");
  testing::SaveTestPicture(SolutionWindow()->grab().toImage(), "truth_blank_solution.png");
}

// A document found damaged only after the open one made way (cut short
// within its sections) is refused with its error, and the open document
// is back exactly as it was: its text, the colour of its comment, its
// solution (x = 6, y = 4 by hand) in the Solution window, and its name.
TEST_F(ResultWindowsTruthTest, AFailedOpenOfADamagedDocumentLeavesTheOpenOneAsItWas) {
  const std::string other = "b = 7 {another document}\r\nc = 2*b";
  Equations().SetText(other);
  ASSERT_TRUE(SaveDocumentFile(Path("whole.voq"), false, false, false));
  std::string bytes;
  {
    std::ifstream in(Path("whole.voq"), std::ios::binary);
    bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  const size_t textAt = bytes.find("c = 2*b");
  ASSERT_NE(textAt, std::string::npos);
  // The text whole, the settings and variables cut off.
  std::ofstream(Path("cut.voq"), std::ios::binary) << bytes.substr(0, textAt + 60);

  const std::string text = "x + y = 10 {the sum}\ny = x - 2";
  Editor()->setPlainText(QString::fromStdString(text));
  Solve();
  ASSERT_TRUE(SolutionShown());
  const size_t comment = text.find("the sum");
  const QColor commentColour = CharColour(comment);
  ASSERT_NE(commentColour, CharColour(0)) << "the compile colours the comment";
  const QString caption = window_->windowTitle();

  MarkDocumentUnchanged();
  const std::string path = Path("cut.voq");
  menu_->RunOpenDialog = [path](const std::string&, const std::string&, std::string& name) {
    name = path;
    return true;
  };
  // What the screen shows behind the box that tells the damage: the open
  // document as it was (its text, its coloured comment, its Solution
  // window), not a half-read one.
  std::string said;
  std::string textBehind;
  QColor commentBehind;
  bool solutionBehind = false;
  auto* poll = new QTimer(window_.get());
  QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    poll->stop();
    said = box->text().toStdString();
    textBehind = Editor()->toPlainText().toStdString();
    commentBehind = CharColour(comment);
    solutionBehind = SolutionShown();
    testing::SaveTestPicture(window_->grab().toImage(), "truth_failed_open_behind_box.png");
    box->button(QMessageBox::Ok)->click();
  });
  poll->start(10);
  window_->ShowAndFocus(kEquationsWindow);
  Key(Qt::Key_O, Qt::ControlModifier);
  delete poll;
  EXPECT_FALSE(said.empty()) << "the damage is told";
  EXPECT_EQ(textBehind, text);
  EXPECT_EQ(commentBehind, commentColour);
  EXPECT_TRUE(solutionBehind);
  EXPECT_EQ(Editor()->toPlainText().toStdString(), text);
  EXPECT_EQ(CharColour(comment), commentColour);
  EXPECT_EQ(window_->windowTitle(), caption);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_TRUE(SolutionShown());
  EXPECT_EQ(SolutionEntries(), (std::vector<std::string>{"x=6", "y=4"}));
  EXPECT_TRUE(CtrlU());
}

// A macro's LOADLIB puts the Equations text back as it was, with its
// comment still coloured.
TEST_F(ResultWindowsTruthTest, LoadLibByAMacroKeepsTheCommentColours) {
  const std::string text = "y = Twice(3) {twice three}";
  Editor()->setPlainText(QString::fromStdString(text));
  std::ofstream(Path("twice.LIB"), std::ios::binary) << "FUNCTION Twice(a)\r\n  Twice := 2*a\r\nEND\r\n";
  std::ofstream(Path("first.vmf"), std::ios::binary) << "LOADLIB " << Path("twice.LIB") << "\r\n";
  std::string said;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &said);
  ShellCommands().RunMacro(Path("first.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  EXPECT_EQ(said, "");
  Solve();
  const size_t comment = text.find("twice three");
  const QColor commentColour = CharColour(comment);
  ASSERT_NE(commentColour, CharColour(0));
  std::ofstream(Path("thrice.LIB"), std::ios::binary) << "FUNCTION Thrice(a)\r\n  Thrice := 3*a\r\nEND\r\n";
  std::ofstream(Path("second.vmf"), std::ios::binary) << "LOADLIB " << Path("thrice.LIB") << "\r\n";
  std::string again;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &again);
  ShellCommands().RunMacro(Path("second.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  EXPECT_EQ(again, "");
  EXPECT_EQ(Editor()->toPlainText().toStdString(), text);
  EXPECT_EQ(CharColour(comment), commentColour);
}

// A document's table window, reopened in a main window of the same size,
// fits its table as it did before saving: the same size, no scroll bars,
// every column and run in view, and the units heading drawn.
TEST_F(ResultWindowsTruthTest, AReopenedTableWindowFitsItsTableAsBeforeSaving) {
  Editor()->setPlainText("L = 2*x \"[m]\"\nA = L^2");
  std::ofstream(Path("table.vmf"), std::ios::binary)
      << "NEWTABLE 'Table 1' 4 x L A\r\nALTERVAL 'Table 1' x ROWS=1..4 FIRST=1 LAST=4\r\n"
      << "SOLVETABLE 'Table 1' 1..4\r\n";
  ShellCommands().RunMacro(Path("table.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  TTableWindow* table = ParametricWindow();
  ASSERT_NE(table, nullptr);
  window_->ShowAndFocus(TableKindToWindowTag(kParametricTableKind));
  QTest::qWait(50);
  const QSize size = table->size();
  QAbstractScrollArea* view = table->View();
  const bool vertical = view->verticalScrollBar()->isVisible();
  const bool horizontal = view->horizontalScrollBar()->isVisible();
  const QImage before = Painted(table);
  testing::SaveTestPicture(before, "truth_table_before_save.png");
  MarkDocumentUnchanged();
  ASSERT_TRUE(SaveDocumentFile(Path("table.voq"), false, false, false));
  menu_->RunOpenDialog = [this](const std::string&, const std::string&, std::string& name) {
    name = Path("table.voq");
    return true;
  };
  testing::AnswerNextMessageBox(QMessageBox::No);
  Key(Qt::Key_O, Qt::ControlModifier);
  table = ParametricWindow();
  ASSERT_NE(table, nullptr);
  QTest::qWait(50);
  const QImage after = Painted(table);
  testing::SaveTestPicture(after, "truth_table_reopened.png");
  EXPECT_EQ(table->size(), size);
  EXPECT_EQ(table->View()->verticalScrollBar()->isVisible(), vertical);
  EXPECT_EQ(table->View()->horizontalScrollBar()->isVisible(), horizontal);
  EXPECT_TRUE(before == after) << "the reopened window draws its table otherwise";
}

// A column's units set by the macro's VAR are part of its heading after
// the document is saved and opened again, before any Solve Table.
TEST_F(ResultWindowsTruthTest, AReopenedTableKeepsItsColumnsUnits) {
  Editor()->setPlainText("H = 2*x");
  std::ofstream(Path("table.vmf"), std::ios::binary)
      << "NEWTABLE 'Table 1' 3 x H\r\nALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\n"
      << "VAR H UNITS='m'\r\nSOLVETABLE 'Table 1' 1..3\r\n";
  ShellCommands().RunMacro(Path("table.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  auto heading = [] {
    std::string title, units;
    ParametricWindow()->Grid().HeaderInfo(2, title, units);
    return title + " [" + units + "]";
  };
  ASSERT_EQ(heading(), "H [m]");
  MarkDocumentUnchanged();
  ASSERT_TRUE(SaveDocumentFile(Path("table.voq"), false, false, false));
  menu_->RunOpenDialog = [this](const std::string&, const std::string&, std::string& name) {
    name = Path("table.voq");
    return true;
  };
  testing::AnswerNextMessageBox(QMessageBox::No);
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_NE(ParametricWindow(), nullptr);
  QTest::qWait(50);
  EXPECT_EQ(heading(), "H [m]");
  testing::SaveTestPicture(Painted(ParametricWindow()), "truth_table_units_reopened.png");
}

// MINIMIZE by a macro shows its result in the Solution window as
// Calculate > Min/Max does: the window, shown with the values of a solve
// before, lists the minimum of w = (P2 - 3)^2 + 1 at P2 = 3, w = 1 (by
// hand), on the screen without a click.
TEST_F(ResultWindowsTruthTest, MinimizeByAMacroShowsItsResultInTheSolutionWindow) {
  Editor()->setPlainText("P2 = 5\nw = (P2 - 3)^2 + 1");
  Solve();
  ASSERT_EQ(SolutionEntries(), (std::vector<std::string>{"P2=5", "w=5"}));
  Editor()->setPlainText("w = (P2 - 3)^2 + 1");
  std::ofstream(Path("min.vmf"), std::ios::binary)
      << "VAR P2 GUESS=5 LOWER=0 UPPER=10\r\nMINIMIZE w P2\r\n";
  ShellCommands().RunMacro(Path("min.vmf"), false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  QTest::qWait(30);
  ASSERT_TRUE(SolutionShown());
  QWidget* listing = SolutionWindow()->View()->viewport();
  const QImage shown = OnScreen(listing);
  testing::SaveTestPicture(shown, "truth_minimize_solution.png");
  EXPECT_TRUE(shown == Painted(listing)) << "the Solution window shows the values of before";
  const std::vector<std::string> entries = SolutionEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].substr(0, 4), "P2=3") << entries[0];
  EXPECT_EQ(entries[1].substr(0, 3), "w=1") << entries[1];
}

// A solve that fails (ln of -1) leaves the last iteration's values, not a
// solution: Ctrl+U shows them under the caption "Last Iteration Values"
// however often the window comes up, with no calculation time; the copied
// text and the printed page say what they are. A solve that succeeds
// afterwards (x = 2, y = ln 2 = 0.6931, z = 3, w = y + 2 = 2.693 by hand)
// is a solution again.
TEST_F(ResultWindowsTruthTest, AFailedSolveIsNeverCalledASolution) {
  Editor()->setPlainText("x = -1 + 0*z\ny = ln(x)\nz = 3\nw = y + 2");
  std::string said;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &said);
  window_->ShowAndFocus(kEquationsWindow);
  Key(Qt::Key_F2);
  EXPECT_FALSE(said.empty()) << "the solve's error is told";
  ASSERT_FALSE(ModelState.SolutionAvailable);
  // The window manager gives the keyboard back to the main window once the
  // box is gone; offscreen the test does.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  const std::string lastValues = GetMessageText(kMsgLastIterationValues);
  auto printed = [] {
    test::ScopedPrintJobEnvironment env;
    EXPECT_TRUE(env.BeginPrinterJob());
    PrintSolution(0);
    EndPrintJob();
    OutputState.Printing = false;
    std::string text;
    for (const auto& t : env.devices.printer.Texts) text += t.Text + "\n";
    return text;
  };
  // Shown twice: the second activation must not rename it.
  for (int shown = 1; shown <= 2; ++shown) {
    SCOPED_TRACE(shown);
    EXPECT_TRUE(CtrlU());
    ASSERT_TRUE(SolutionShown());
    EXPECT_EQ(SolutionWindow()->windowTitle().toStdString(), lastValues);
    QTest::qWait(30);
    EXPECT_EQ(SolutionWindow()->LastListing().FindText("Calculation time"), nullptr);
    SolutionWindow()->close();
  }
  EXPECT_TRUE(CtrlU());
  testing::SaveTestPicture(SolutionWindow()->grab().toImage(), "truth_failed_solve_values.png");
  QTest::keyClick(SolutionWindow()->View()->viewport(), Qt::Key_C, Qt::ControlModifier);
  const std::string copied = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(copied.substr(0, lastValues.size()), lastValues) << copied;
  const std::string page = printed();
  EXPECT_NE(page.find("LAST ITERATION VALUES"), std::string::npos) << page;
  EXPECT_EQ(page.find("SOLUTION"), std::string::npos) << page;

  Editor()->setPlainText("x = 2 + 0*z\ny = ln(x)\nz = 3\nw = y + 2");
  Solve();
  ASSERT_TRUE(SolutionShown());
  EXPECT_EQ(SolutionWindow()->windowTitle().toStdString(), "Solution");
  QTest::qWait(30);
  EXPECT_NE(SolutionWindow()->LastListing().FindText("Calculation time"), nullptr);
  const std::vector<std::string> entries = SolutionEntries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].substr(0, 5), "w=2.6") << entries[0];
  EXPECT_EQ(SolutionClipboardText(SolutionState()).find(lastValues), std::string::npos);
  EXPECT_NE(printed().find("SOLUTION"), std::string::npos);
}

// The LaTeX report lists a solution only for the equations it was solved
// from: after a change of the text the report's compile puts the guesses
// back, and the report is not told of a solution.
TEST_F(ResultWindowsTruthTest, TheReportListsASolutionOnlyOfTheEquationsSolved) {
  struct TCase {
    const char* What;
    bool EditAfterSolve;
    bool Solution;
  } cases[] = {{"solved as shown", false, true}, {"text changed after the solve", true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Editor()->setPlainText(kTwoEquations);
    Solve();
    if (c.EditAfterSolve) TypeAtEnd("\nz = 3");
    bool offered = !c.Solution;
    std::vector<std::string> values;
    LatexReportDialog() = [&offered, &values](TVOQ_D&) {
      offered = ModelState.SolutionAvailable;
      const TDisplayFormat automatic{kStyleAutomatic, 3};
      values = {FormatValue(automatic, Var("x")->Value), FormatValue(automatic, Var("y")->Value)};
    };
    window_->Action("CreateLaTEXreport1")->trigger();
    LatexReportDialog() = nullptr;
    EXPECT_EQ(offered, c.Solution);
    if (c.Solution) {
      EXPECT_EQ(values, (std::vector<std::string>{"6", "4"}));
    }
  }
}

// A document of 60 statements saved with the Formatted Equations window
// open comes back with every statement in that window and a scroll bar to
// reach them, whichever road opened it: File > Open, a macro's OPEN, a
// client's [OPEN]. (The two latter showed the first 15 and no scroll bar:
// the page kept the layout it was given before the compile.)
TEST_F(ResultWindowsTruthTest, FormattedEquationsShowEveryStatementOnEveryRoadOfOpen) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  Equations().SetText(text);
  window_->Action("FormattedEquations1")->trigger();
  auto* form = dynamic_cast<TFormattedEquationsForm*>(ShellState.WindowList[kFormattedEquationsWindow]);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([form] { return form->isVisible(); }, 5000));
  const std::string document = Path("sixty.voq");
  ASSERT_TRUE(SaveDocumentFile(document, false, false, false));
  std::ofstream(Path("open.vmf"), std::ios::binary) << "OPEN " << document << "\r\n";
  menu_->RunOpenDialog = [&document](const std::string&, const std::string&, std::string& name) {
    name = document;
    return true;
  };
  TDdeServer server(*window_);
  const struct {
    const char* road;
    std::function<void()> open;
  } roads[] = {
      {"File > Open", [&] { window_->Action("Open1")->trigger(); }},
      {"a macro's OPEN", [&] { ShellCommands().RunMacro(Path("open.vmf"), false); }},
      {"a client's [OPEN]", [&] { EXPECT_EQ(server.Execute("[OPEN " + document + "]"), "ACK CalcsDone"); }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    window_->Action("New1")->trigger();
    ASSERT_EQ(Equations().GetText(), "");
    form->hide();
    r.open();
    ASSERT_LE(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    ASSERT_TRUE(QTest::qWaitFor([form] { return form->isVisible(); }, 5000));
    QScrollBar* bar = form->View()->verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }, 5000)) << "no scroll bar";
    bar->setValue(bar->maximum());
    const TEquationRecord* last = ModelState.MainProgramUnit->FirstEquation;
    int statements = 1;
    for (; last != nullptr && last->Next != nullptr; last = last->Next) ++statements;
    EXPECT_EQ(statements, 60);
    ASSERT_NE(last, nullptr);
    // The last statement is laid out within reach of the scroll bar.
    EXPECT_TRUE(QTest::qWaitFor([last] { return last->DisplayRect.Bottom > last->DisplayRect.Top; }, 5000));
    EXPECT_LE(last->DisplayRect.Bottom, bar->maximum() + form->View()->viewport()->height() + 20);
    testing::SaveTestPicture(Painted(form->View()->viewport()), "truth_formatted_reopened_end.png");
  }
}

}  // namespace
}  // namespace voq
