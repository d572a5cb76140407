// The Diagram window in the program: a document read refreshes its values
// at once, Tab pressed in the program reaches it through the main window's
// key hook, the problem summary counts its inputs, and File > New leaves
// it empty; while the program's Diagram windows exist, an older document's
// drop-down lists are refitted in them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "../../shell/qt_app.h"
#include "core/calc_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/older_drop_downs_view.h"
#include "documents/document_image.h"
#include "documents/older_drop_downs.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "session/compile_driver.h"
#include "shell/main_window_commands.h"
#include "shell/diagram_window.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/table_windows.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

TEST(DiagramInTheProgram, ReadTabSummaryAndFileNew) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_diagram");
  QtPlatform platform;
  {
    TVOQ_D window;
    window.InstallHostServices(platform);
    platform.SetScriptedAnswer(kResultNo);  // File > New: the changes are not saved
    window.FormCreate(dir);
    window.resize(900, 650);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TTableWindows tables(window);
    TDiagramWindows diagrams(window);
    TFileMenu files(window);
    SetDocumentWindows(&tables);
    SetDiagramInputs(&diagrams.Form()->Inputs());
    SetProblemSummaryEnvironment(&diagrams.Form()->Summary());
    TDiagramForm* form = diagrams.Form();
    ASSERT_EQ(ShellState.WindowList[kDiagramWindow], form);

    // "y = 2*x" with an input x = 4 and an output y, saved with the
    // Diagram window shown.
    const std::string text = "y = 2*x";
    window.EquationForm()->Editor()->setPlainText(QString::fromStdString(text));
    ModelState.CheckOnlyMode = true;
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    TDiagramItemRecord* x = NewDiagramText("4", kDiagramInputItem, 0);
    x->VarIndex = int16_t(FindVariable("x"));
    x->Value = 4;
    x->Pending = 0;
    TDiagramItemRecord* y = NewDiagramText("", kDiagramOutputItem, 0);
    y->VarIndex = int16_t(FindVariable("y"));
    y->Pending = 0;
    diagrams.ShowDiagramWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    const std::string path = dir + "/doubling.voq";
    ASSERT_TRUE(WriteDocumentBinary(path, text));

    ASSERT_TRUE(files.ReadaFile(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000)) << "the layout shows it again";
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 2u);
    x = DiagramState.MainDiagram.ItemList[0].get();
    y = DiagramState.MainDiagram.ItemList[1].get();
    // y = 2 x = 8 (by hand) right after the read; no solution yet: grey.
    EXPECT_EQ(DiagramItemText(*y, true), std::string("y=") + char(1) + "8" + char(1));
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_FALSE(ModelState.EquationsCompiled);
    EXPECT_EQ(SummaryEnvironment().DiagramInputCount(), 1);
    EXPECT_TRUE(SummaryEnvironment().DiagramShown());

    // Tab in the program: the main window's hook gives it to the Diagram
    // window, which opens the edit box over x.
    window.MdiArea()->setActiveSubWindow(form);
    form->View()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.MdiArea()->activeSubWindow() == form; }, 5000));
    QTest::keyClick(form->View(), Qt::Key_Tab);
    EXPECT_EQ(DiagramState.MainDiagram.EditItem, x);
    EXPECT_TRUE(form->EditBox()->isVisible());

    // File > New: the Diagram window is hidden and empty.
    window.Action("New1")->trigger();
    EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
    EXPECT_FALSE(form->IsShown);
    EXPECT_FALSE(form->HasInput());
    EXPECT_EQ(SummaryEnvironment().DiagramInputCount(), 0);
    SetDocumentWindows(nullptr);
    SetDiagramInputs(nullptr);
    SetProblemSummaryEnvironment(nullptr);
  }
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

// A Diagram input for a variable the equations determine, saved with the
// Diagram window shown and opened again as File > Open opens it: the open
// says nothing and keeps the window; the calculation stops with error 177,
// which names the variable, once, selects no statement and leaves the
// Diagram window in front, whichever way the equations determine it. (All
// but the value written for it stopped with error 22 or 310 on a selected
// statement behind the Equations window, or asked about the Debug window.)
// Equations given twice without the input keep their own error.
TEST(DiagramInTheProgram, AnInputTheEquationsDetermineIsError177AtTheCalculation) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_diagram_177");
  const char* const k177 = " has already been specified in the Equations, Diagram or Parametric Table windows.  "
                           "This variable cannot be reset in the Diagram Window.  ";
  const struct {
    const char* way;
    const char* text;
    const char* input;
    const char* box;  // nullptr: error 177 for the input
  } cases[] = {
      {"a value", "x = 4\r\ny = 2*x", "x", nullptr},
      {"an assignment", "a = 2\r\nx = a + 1\r\ny = 2*x", "x", nullptr},
      {"an assignment read before its source", "x = a + 1\r\na = 2\r\ny = 2*x", "x", nullptr},
      {"an implicit equation", "a = 2\r\nx^2 = 4 + a\r\ny = 2*x", "x", nullptr},
      {"two equations together", "x + d = 3\r\nx - d = 1\r\ny = 2*x", "x", nullptr},
      {"a function's result", "FUNCTION f(u)\r\nf := 2*u\r\nEND\r\na = 2\r\nx = f(a)\r\ny = 2*x", "x", nullptr},
      {"a procedure's output", "PROCEDURE p(u : w)\r\nw := 2*u\r\nEND\r\na = 2\r\nCALL p(a : x)\r\ny = 2*x", "x",
       nullptr},
      {"a module's output", "MODULE m(u : w)\r\nw = 2*u\r\nEND\r\na = 2\r\nCALL m(a : x)\r\ny = 2*x", "x", nullptr},
      {"a subprogram's output", "SUBPROGRAM s(u : w)\r\nw = 2*u\r\nEND\r\na = 2\r\nCALL s(a : x)\r\ny = 2*x", "x",
       nullptr},
      {"a DUPLICATE's copy", "DUPLICATE i=1,3\r\nx[i] = i\r\nEND\r\ny = 2*x[2]", "x[2]", nullptr},
      {"no input: a variable given twice", "a = 2\r\na^2 = 4\r\ny = 2*x", "x",
       "This equation resets the value of previously-defined variable."},
  };
  QtPlatform platform;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    TVOQ_D window;
    window.InstallHostServices(platform);
    window.FormCreate(dir);
    window.resize(900, 650);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TTableWindows tables(window);
    TDiagramWindows diagrams(window);
    TFileMenu files(window);
    InstallMainWindowCommands(window);
    SetDocumentWindows(&tables);
    SetDiagramInputs(&diagrams.Form()->Inputs());
    TDiagramForm* form = diagrams.Form();
    window.EquationForm()->Editor()->setPlainText(QString::fromStdString(c.text));
    ModelState.CheckOnlyMode = true;
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    TDiagramItemRecord* x = NewDiagramText("5", kDiagramInputItem, 0);
    x->VarIndex = int16_t(FindVariable(c.input));
    ASSERT_GT(x->VarIndex, 0);
    x->Value = 5;
    x->Pending = 0;
    diagrams.ShowDiagramWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    const std::string path = dir + "/determined.voq";
    ASSERT_TRUE(WriteDocumentBinary(path, c.text));

    // Every box the program shows, in order, each answered with OK.
    std::vector<std::string> boxes;
    auto* answer = new QTimer(testing::TestScope());
    QObject::connect(answer, &QTimer::timeout, [&boxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes.push_back(box->text().toStdString());
        box->done(QMessageBox::Ok);
      }
    });
    answer->start(20);
    files.OpenFileName(path);
    EXPECT_EQ(boxes, std::vector<std::string>{}) << "the open tells of no error";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000)) << "the layout shows it again";
    // The user types in the Diagram window and solves from there.
    diagrams.ShowDiagramWindow();
    ASSERT_EQ(window.MdiArea()->activeSubWindow(), form);

    window.Action("Solve1")->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(ModelState.SolutionAvailable);
    if (c.box != nullptr) {
      EXPECT_EQ(boxes[0], c.box);
      EXPECT_FALSE(window.EquationForm()->Editor()->textCursor().selectedText().isEmpty())
          << "the statement is shown";
    } else {
      EXPECT_EQ(boxes[0], c.input + std::string(k177));
      EXPECT_EQ(CoreState.CalcErrorCode, 177);
      EXPECT_EQ(window.EquationForm()->Editor()->textCursor().selectedText().toStdString(), "")
          << "no statement is selected";
      EXPECT_TRUE(form->isVisible()) << "the Diagram window is kept";
      EXPECT_EQ(window.MdiArea()->activeSubWindow(), form) << "the Diagram window stays in front";
    }
    delete answer;
    SetDocumentWindows(nullptr);
    SetDiagramInputs(nullptr);
  }
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

// The documents reach the Diagram window's refit of an older document's
// drop-down lists (older_drop_downs_view_test.cpp drives it) only through
// the hook the program's Diagram windows hold while they exist.
TEST(DiagramInTheProgram, TheDiagramWindowsHoldTheOlderDropDownsHookWhileTheyExist) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_diagram_older_drop_downs");
  QtPlatform platform;
  {
    TVOQ_D window;
    window.InstallHostServices(platform);
    window.FormCreate(dir);
    {
      TDiagramWindows diagrams(window);
      auto* installed = OlderDropDownsFilledHook().target<void (*)()>();
      ASSERT_NE(installed, nullptr);
      EXPECT_EQ(*installed, &RefitOlderDropDowns);
    }
    EXPECT_FALSE(OlderDropDownsFilledHook());
  }
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voq
