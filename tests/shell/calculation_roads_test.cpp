// Every road a calculation takes in the program, against every way a person
// or a client can interrupt one. The program made as it starts (every
// window family, the File commands, the macro host, the Diagram window's
// buttons, the data-exchange server, the real QtPlatform), each road started
// as a person starts it on a document whose every evaluation loops far
// longer than the test lasts; once the road is under way (the first time
// the event loop runs inside it with none of its own dialogs up) the
// interruptions come: the keys of the Calculate menu's commands and of
// File > Open, every Calculate item and Open from the menu, and a client's
// OPEN, RUN and SOLVE. None may start inside the calculation (a Solve
// inside a table's runs ended the program); the client's lines wait and are
// served once it is over; Esc stops it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "diagram/calc_button_action.h"
#include "diagram/diagram_buttons.h"
#include "diagram/diagram_state.h"
#include "diagram/diagram_model.h"
#include "diagram/qt/plot_button.h"
#include "diagram/qt/diagram_form.h"
#include "language/language_state.h"
#include "macros/macros_state.h"
#include "macros/qt/macro_form.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/dde_server.h"
#include "shell/macro_host_shell.h"
#include "shell/diagram_button_hosts.h"
#include "shell/min_max_dlg.h"
#include "shell/shell_state.h"
#include "shell/uncertainty_dlg.h"
#include "shell/window_list.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"
#include "whole_program.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Each evaluation of Slow(a, n) loops n times: 1E8 times is half a minute
// and more here, far past what the test takes when Esc works; when it does
// not, the road ends by itself with a solution, which the test tells.
constexpr const char* kSlow =
    "FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n  Slow := a\r\nEND\r\n";
const std::string kSlowY = std::string(kSlow) + "y = Slow((x-c)^2 + 1, 1E8)\r\n";

// The Calculate menu's items and File > Open, each noted when its command
// starts.
constexpr const char* kCommands[] = {"ChecKFormat1", "Solve1", "SolveTable1", "CheckUnits1",
                                     "UncertaintyPropagation1", "UncertaintyPropagationTable1",
                                     "MinMax1", "MinMaxTable1", "UpdateGuesses1", "ResetGuesses1", "Open1"};

class CalculationRoadsTest : public testing::WholeProgramTest<> {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    SetDiagramInputs(&diagrams_->Form()->Inputs());
    hosts_ = std::make_unique<TDiagramButtonHosts>(*window_, *menu_);
    fs::create_directory(Path("run"));
    fs::permissions(Path("run"), fs::perms::owner_all, fs::perm_options::replace);
    server_ = new TDdeServer(*window_);
    // The clients' commands raise no box: their answers alone tell.
    server_->NobodyAnswers = true;
    ASSERT_TRUE(server_->Listen(Path("run") + "/voq-dde-roads"));
    for (QLocalSocket* client : {&road_, &interrupter_}) {
      client->connectToServer(QString::fromStdString(Path("run") + "/voq-dde-roads"));
      ASSERT_TRUE(client->waitForConnected(5000));
    }
    std::ofstream(Path("other.txt"), std::ios::binary) << "z = 1\r\n";
    std::ofstream(Path("run.txt"), std::ios::binary) << "w = 2\r\n";
    for (const char* name : kCommands) {
      std::function<void()> command = window_->Handler(name);
      // One started inside a calculation is noted and goes no further: run
      // there, it would calculate inside the calculation.
      window_->SetHandler(name, [this, command, name] {
        if (interrupting_) {
          started_.push_back(name);
          return;
        }
        if (command) command();
      });
    }
  }
  void TearDown() override {
    if (MacrosState.MacroWindow != nullptr) {
      MacrosState.MacroWindow->MacroMemo()->document()->setModified(false);
      TablesState.MacroRecording = false;
      MacrosState.MacroWindow->close();
    }
    road_.disconnectFromServer();
    interrupter_.disconnectFromServer();
    delete server_;
    hosts_.reset();
    SetDiagramInputs(nullptr);
    ResetDiagramState();
    WholeProgramTest::TearDown();
  }

  // A fresh document of text, checked, with the variables' guesses and
  // bounds the roads need.
  void Document(const std::string& text) {
    tables_->CloseTableWindows();
    ResetDiagramState();
    ResetDocument();
    Equations().SetText(text);
    ModelState.CheckOnlyMode = true;
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << text;
    MarkDocumentUnchanged();
  }
  int16_t Index(const std::string& name) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t saved = CoreState.CalcErrorCode;
    const int32_t index = FindVariable(name);
    CoreState.CalcErrorCode = saved;
    return int16_t(index);
  }
  // A Parametric table of two runs over c, y and those of more, c entered
  // 1 and 2, in its window.
  void Table(const std::vector<std::string>& more = {}) {
    TablesState.ParametricColumnOrder = {0, Index("c"), Index("y")};
    for (const std::string& name : more) TablesState.ParametricColumnOrder.push_back(Index(name));
    TablesState.TableRowCounts[kParametricTableKind] = 2;
    TablesState.TableColumnCounts[kParametricTableKind] = int32_t(2 + more.size());
    TTableForm* form = CreateTableForm(kParametricTableKind);
    ASSERT_NE(form, nullptr);
    form->TabCaptions = {"Table 1"};
    form->TabIndex = 0;
    form->MultipleTableRefresh();
    form->SetmyCell(0, 1, 1, 1, 1, 1);
    form->SetmyCell(0, 1, 2, 2, 1, 1);
    LanguageState.FirstRun = 1;
    TablesState.LastRun = 2;
    window_->Handler("ParametricTable1")();
    ASSERT_NE(TableView(), nullptr);
  }
  static TTableWindow* TableView() { return WindowAs<TTableWindow>(kParametricTableWindow); }
  // The table's first run left blank: the runs stopped inside it.
  static bool FirstRunBlank() {
    const TTableForm* form = TablesState.TableForms[kParametricTableKind].get();
    const TTableColumnRecord* y = form != nullptr ? FindColumn(form->Columns, 2) : nullptr;
    return y != nullptr && IsBlank(y->Cell(1));
  }
  // The independent variable x between 0 and 5, y the objective.
  void MinMaxSetup() {
    TVariableRecord* x = ModelState.MainProgramUnit->Variable(Index("x"));
    x->LowerLimit = 0;
    x->UpperLimit = 5;
    SessionState.MinMaxSetup.ObjectiveVariable = Index("y");
    SessionState.MinMaxSetup.IndependentCount = 1;
    SessionState.MinMaxSetup.IndependentVariables[1] = Index("x");
  }

  // The interruptions, once, from inside the calculation.
  void Interrupt() {
    interrupting_ = true;
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
      QTest::keyClick(window_->windowHandle(), key);
    QTest::keyClick(window_->windowHandle(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(window_->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    for (const char* name : kCommands) window_->Action(name)->trigger();
    for (const std::string& line : {"EXECUTE [OPEN " + Path("other.txt") + "]", "EXECUTE RUN " + Path("run.txt"),
                                   std::string("EXECUTE SOLVE")})
      interrupter_.write(QByteArray::fromStdString(line + "\n"));
    interrupter_.flush();
    interrupting_ = false;
  }

  // Runs the road: start returns when it has ended. Its own dialogs are
  // answered by accept, message boxes by Enter (their default). The
  // interruptions come the first time the event loop runs inside the road
  // with none of its dialogs up; Esc escTurns turns of the loop later (in
  // which the server has had its chances to serve the client's lines), or
  // at once.
  void Drive(const std::function<bool()>& inRoad, const std::function<void(QDialog*)>& accept,
             const std::function<void()>& start, int escTurns = 4) {
    interrupted_ = false;
    escaped_ = false;
    started_.clear();
    boxes_.clear();
    dialogs_.clear();
    answeredInside_ = false;
    int turns = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!inRoad()) return;
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (box->property("voqAnswered").toBool()) return;
        box->setProperty("voqAnswered", true);
        boxes_.push_back(box->text().toStdString());
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        return;
      }
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        if (dialog->property("voqAnswered").toBool()) {
          // An answer the dialog refused: it is cancelled.
          const int waited = dialog->property("voqWaited").toInt() + 1;
          dialog->setProperty("voqWaited", waited);
          if (waited == 50) dialog->done(2);
          return;
        }
        dialog->setProperty("voqAnswered", true);
        dialogs_.push_back(dialog->objectName().toStdString());
        // A road that keeps asking is answered no more than a person would.
        if (accept && dialogs_.size() <= 8) {
          accept(dialog);
        } else {
          dialog->done(2);
        }
        return;
      }
      if (!interrupted_) {
        interrupted_ = true;
        Interrupt();
        if (escTurns > 0) return;
      }
      if (!escaped_ && ++turns > escTurns) {
        escaped_ = true;
        answeredInside_ = interrupter_.bytesAvailable() > 0;
        QTest::keyClick(window_->windowHandle(), Qt::Key_Escape);
      }
    });
    // At every turn of the event loop: a road's first turn may come between
    // two lines of a macro.
    poll.start(0);
    start();
    poll.stop();
  }
  // The interrupting client's three lines answered, once the road is over.
  void ExpectTheClientServedAfter() {
    int replies = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          while (interrupter_.canReadLine()) {
            (void)interrupter_.readLine();
            ++replies;
          }
          return replies >= 3;
        },
        60000))
        << replies << " of the client's three lines answered after the road";
  }

  // The boxes and the dialogs the road showed, for a failure's reader.
  std::string Said() const {
    std::string text;
    for (const std::string& box : boxes_) text += "\n  box: " + box;
    for (const std::string& dialog : dialogs_) text += "\n  dialog closed: " + dialog;
    return text;
  }

  std::unique_ptr<TDiagramButtonHosts> hosts_;
  TDdeServer* server_ = nullptr;
  QLocalSocket road_;
  QLocalSocket interrupter_;
  bool interrupting_ = false;
  bool interrupted_ = false;
  bool escaped_ = false;
  bool answeredInside_ = false;
  std::vector<std::string> started_;
  std::vector<std::string> boxes_;
  std::vector<std::string> dialogs_;
};

TEST_F(CalculationRoadsTest, NothingStartsInsideACalculationOnAnyRoadAndEscStopsIt) {
  bool inRoad = false;
  const auto during = [&inRoad](const std::function<void()>& start) {
    return [&inRoad, start] {
      inRoad = true;
      start();
      inRoad = false;
    };
  };
  const auto key = [this](Qt::Key k) { QTest::keyClick(window_->windowHandle(), k); };
  // Each road's dialog answered as a person answers it: y minimised over x,
  // y's uncertainty propagated from x's of 0.1, the Solve Table dialog's
  // runs as they stand.
  const auto select = [](QListWidget* list, const char* name) {
    for (QListWidgetItem* item : list->findItems(QString::fromLatin1(name), Qt::MatchExactly)) {
      list->setCurrentItem(item);
      item->setSelected(true);
    }
  };
  const auto clickOk = [&select](QDialog* d) {
    if (auto* minMax = dynamic_cast<TMinMaxDlgForm*>(d)) {
      select(minMax->ObjectiveList(), "y");
      select(minMax->IndependentList(), "x");
      QTest::mouseClick(minMax->OKBtn(), Qt::LeftButton);
    } else if (auto* uncertainty = dynamic_cast<TUncertForm*>(d)) {
      // x measured, or in a table the column entered, c.
      select(uncertainty->ListBox2(), "x");
      select(uncertainty->ListBox2(), "c");
      select(uncertainty->ListBox1(), "y");
      QTest::mouseClick(uncertainty->OKBtn(), Qt::LeftButton);
    } else if (auto* grid = dynamic_cast<TMeasuredUncertaintiesForm*>(d)) {
      QTableWidget* table = grid->Grid();
      for (int row = 0; row < table->rowCount(); ++row) {
        table->setCurrentCell(row, 3);
        table->item(row, 3)->setText(QStringLiteral("0.1"));
      }
      table->setCurrentCell(0, 2);
      QTest::mouseClick(grid->OKBtn(), Qt::LeftButton);
    } else {
      d->done(1);
    }
  };
  struct TRoad {
    const char* Name;
    std::function<void()> Prepare;
    std::function<void()> Start;
    std::function<bool()> Stopped;
    // The turns of the event loop after the interruptions before Esc.
    int EscTurns = 4;
  };
  const auto noSolution = [] { return !ModelState.SolutionAvailable; };
  const TRoad roads[] = {
      {"F2", [&] { Document(kSlowY + "x = 2\r\nc = 1"); }, [&] { key(Qt::Key_F2); }, noSolution},
      {"F3 and its dialog",
       [&] {
         Document(kSlowY + "x = 2");
         Table();
       },
       [&] { key(Qt::Key_F3); }, FirstRunBlank},
      {"F4 and its dialog",
       [&] {
         Document(kSlowY + "c = 1");
         MinMaxSetup();
       },
       [&] { key(Qt::Key_F4); }, noSolution},
      {"Min/Max Table (F5) and its dialog",
       [&] {
         Document(kSlowY);
         Table({"x"});
         MinMaxSetup();
       },
       [&] { key(Qt::Key_F5); }, FirstRunBlank},
      {"F6 and its dialog", [&] { Document(kSlowY + "x = 2\r\nc = 1"); }, [&] { key(Qt::Key_F6); }, noSolution},
      {"F7 and its dialog",
       [&] {
         Document(kSlowY + "x = 2");
         Table();
       },
       [&] { key(Qt::Key_F7); }, FirstRunBlank},
      {"the table's own Run",
       [&] {
         Document(kSlowY + "x = 2");
         Table();
       },
       [&] {
         QWidget* grid = TableView()->View()->viewport();
         grid->repaint();
         // A press within 100 ms of the window's activation is ignored.
         TableView()->Grid().ActivationTick = Platform().TickCount() - 1000;
         const TRect marker = TableView()->Grid().RunRangeMarker;
         QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(marker.Left + 2, marker.Top + 6));
       },
       FirstRunBlank},
      {"the Diagram's Run button",
       [&] {
         Document(kSlowY + "x = 2");
         Table();
         DiagramState.MainDiagram.CalcButton = TCalcButtonRecord{};
         DiagramState.MainDiagram.CalcButton.Visible = true;
         DiagramState.MainDiagram.CalcButton.Action = kCalcSolveTable;
         DiagramState.MainDiagram.CalcButton.CalcSkipConfirmations = true;
         diagrams_->ShowDiagramWindow();
         diagrams_->Form()->SyncButtons();
         ASSERT_TRUE(QTest::qWaitFor([&] { return diagrams_->Form()->Buttons()->CalcButton->isVisible(); }, 5000));
       },
       [&] { QTest::mouseClick(diagrams_->Form()->Buttons()->CalcButton, Qt::LeftButton); }, FirstRunBlank},
      {"a macro played from the Macro window",
       [&] {
         Document(kSlowY + "x = 2\r\nc = 1");
         // The Macro window of File > Make Macro, its file chosen.
         MacrosState.MacroFileName = Path("roads.vmf");
         CreateMacroWindow(*window_);
         ASSERT_NE(MacrosState.MacroWindow, nullptr);
         // The first line is over at once: the interruptions come between
         // two lines.
         MacrosState.MacroWindow->SetLines({"; the document is open", "Solve"});
       },
       [&] { QTest::mouseClick(MacrosState.MacroWindow->PlayB(), Qt::LeftButton); }, noSolution},
      // Esc too between the two lines: the Solve is never run.
      {"Esc between two lines of a macro",
       [&] {
         Document(kSlowY + "x = 2\r\nc = 1");
         MacrosState.MacroWindow->SetLines({"; the document is open", "Solve"});
       },
       [&] { QTest::mouseClick(MacrosState.MacroWindow->PlayB(), Qt::LeftButton); }, noSolution, 0},
  };
  for (const TRoad& road : roads) {
    SCOPED_TRACE(road.Name);
    road.Prepare();
    Drive([&] { return inRoad; }, clickOk, during(road.Start), road.EscTurns);
    EXPECT_TRUE(interrupted_) << "the road never got under way" << Said();
    EXPECT_TRUE(escaped_);
    EXPECT_EQ(started_, std::vector<std::string>{}) << "commands started inside the calculation";
    EXPECT_FALSE(answeredInside_) << "a client's line was served inside the calculation";
    EXPECT_TRUE(road.Stopped()) << "Esc did not stop the calculation";
    ExpectTheClientServedAfter();
  }

  // A client's command: the person's keys and menus, and another client,
  // wait for it; the person's Esc stops it, and its answer says so.
  SCOPED_TRACE("a client's SOLVE");
  Document(kSlowY + "x = 2\r\nc = 1");
  std::string answer;
  Drive([] { return CoreState.DdeCommandActive; }, clickOk, [&] {
    road_.write("EXECUTE [SOLVE]\n");
    road_.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return road_.canReadLine(); }, 120000));
    answer = road_.readLine().toStdString();
  });
  EXPECT_TRUE(interrupted_) << "the client's command never got under way";
  EXPECT_EQ(started_, std::vector<std::string>{}) << "commands started inside the client's command";
  EXPECT_FALSE(answeredInside_) << "another client's line was served inside the client's command";
  EXPECT_EQ(answer, "ACK Error\n") << "Esc did not stop the client's command";
  ExpectTheClientServedAfter();
}

}  // namespace
}  // namespace voq
