/*
 * Drives the progress window and the fatal-error path through real Qt events and replaceable
 * hooks, then reads the outcome from process-wide state. The window tests send a key or a click,
 * call Update and look at CoreState and the counter label. The fatal tests put recorders in
 * ShellCommands() and FatalExitHooks(), so that a fatal error can be watched without a message box
 * or the end of the test process. CoreState and the hooks outlive a test, so values are set before
 * use and hooks are reset afterwards. The last test lets the process really end, in a child.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "documents/shell_commands.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "session/compile_driver.h"
#include "shell/compiling_window.h"
#include "shell/fatal_exit.h"
#include "shell/main_window.h"

namespace voq {
namespace {

TEST(CompilingWindow, ShiftDoesNotAbortAnotherKeyDoes) {
  testing::EnsureApplication();
  TCompiling compiling;
  CoreState.CalcErrorCode = 0;
  CoreState.AbortRequested = false;
  compiling.Show();
  compiling.Update(1);
  EXPECT_EQ(compiling.LineL->text().toStdString(), "1");
  // The line number still goes to Update after the key, and the checks come after that call, so a
  // key acted on only during Update is caught too.
  QTest::keyClick(&compiling, Qt::Key_Shift);
  compiling.Update(2);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(CoreState.AbortRequested);
  QTest::keyClick(&compiling, Qt::Key_A);
  compiling.Update(3);
  EXPECT_EQ(CoreState.CalcErrorCode, 58);
  EXPECT_TRUE(CoreState.AbortRequested);
  compiling.Hide();
  EXPECT_FALSE(compiling.Shown());
}

TEST(CompilingWindow, ClickOnAbortAbortsAClickBesideItDoesNot) {
  testing::EnsureApplication();
  TCompiling compiling;
  // CoreState is shared: the test above ends with error 58 and AbortRequested set, which would
  // fail the first check here.
  CoreState.CalcErrorCode = 0;
  CoreState.AbortRequested = false;
  compiling.Show();
  // The point is in the window's own coordinates and the event goes to the window, not to the
  // button.
  QTest::mouseClick(&compiling, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  compiling.Update(1);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // Without a position, QTest clicks the centre of the button.
  QTest::mouseClick(compiling.OKBtn, Qt::LeftButton);
  compiling.Update(2);
  EXPECT_EQ(CoreState.CalcErrorCode, 58);
  compiling.Hide();
}

TEST(CompilingWindow, HiddenModeNeitherCountsNorAborts) {
  testing::EnsureApplication();
  TCompiling compiling;
  CoreState.HiddenMode = true;
  CoreState.CalcErrorCode = 0;
  compiling.Show();
  QTest::keyClick(&compiling, Qt::Key_A);
  compiling.Update(7);
  // The label stays at "0" although Update was given 7.
  EXPECT_EQ(compiling.LineL->text().toStdString(), "0");
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  compiling.Hide();
  // Left on, this would keep the counter at "0" in a later test that expects "1".
  CoreState.HiddenMode = false;
}

// An exception escaping a menu command saves the document as the rescue
// file and names the equation being worked on.
TEST(FatalExit, ExceptionFromAMenuCommandSavesAndReports) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_fatal");
  QtPlatform platform;
  platform.SetScriptedAnswer(kResultOk);
  {
    TVOQ_D window;
    window.InstallHostServices(platform);
    window.FormCreate(dir);
    Equations().SetText("x = 2\r\ny = x + 1\r\n");
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_NE(ModelState.CurrentProgramUnit, nullptr);
    ASSERT_NE(ModelState.CurrentProgramUnit->FirstEquation, nullptr);
    // Makes the equation after the first the one being worked on, so the report has to follow
    // LastEquation; naming the first equation would fail the text check.
    ModelState.CurrentProgramUnit->LastEquation = ModelState.CurrentProgramUnit->FirstEquation->Next;
    ASSERT_NE(ModelState.CurrentProgramUnit->LastEquation, nullptr);
    const std::string equation = ModelState.CurrentProgramUnit->LastEquation->Text.value_or("");

    std::vector<std::tuple<std::string, int, int, int>> saves;
    ShellCommands().SaveDocumentFile = [&](const std::string& f, int a, int b, int c) {
      saves.emplace_back(f, a, b, c);
    };
    std::string caption, text;
    // -1 means that EndProcess was not called; the check at the end accepts any other code.
    int ended = -1;
    FatalExitHooks().ShowMessage = [&](const std::string& c, const std::string& t) {
      caption = c;
      text = t;
    };
    // Only records the code and returns, so control comes back from trigger() and the checks can
    // run.
    FatalExitHooks().EndProcess = [&](int code) { ended = code; };
    window.SetHandler("Solve1", [] { throw std::runtime_error("fault in a command"); });
    window.Action("Solve1")->trigger();

    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0], std::make_tuple(std::string("VOQERROR.VOQ"), 0, 0, 0));
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // error number open.
    EXPECT_EQ(caption.rfind("Unexpected fatal error #", 0), 0u) << caption;
    EXPECT_EQ(text, "Error while processing the following equation:\r" + equation +
                        "\r\rYour file has been saved in VOQERROR.VOQ");
    EXPECT_NE(ended, -1);
  }
  // The hooks still refer to locals of the block that has just ended, so they are reset before
  // anything else can call them.
  ResetShellCommands();
  ResetFatalExitHooks();
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

TEST(FatalExit, DistributableProgramSavesNothing) {
  int saves = 0;
  ShellCommands().SaveDocumentFile = [&](const std::string&, int, int, int) { ++saves; };
  bool shown = false;
  FatalExitHooks().ShowMessage = [&](const std::string&, const std::string&) { shown = true; };
  CoreState.DistributableMode = true;
  // EndProcess is not replaced here: the handler has to return for the checks below to run.
  FatalExitHandler(kFatalExceptionCode);
  CoreState.DistributableMode = false;
  EXPECT_EQ(saves, 0);
  EXPECT_FALSE(shown);
  ResetShellCommands();
  ResetFatalExitHooks();
}


// An external routine that crashes or calls exit() in the desktop program:
// the document is saved as after any fatal error, the message names the
// routine and its library, and the program ends with its own code. The
// engine solves in a child process with the program's rescue installed; the
// message goes to stderr there instead of a box.
TEST(FatalExitDeathTest, ACrashOrAnExitInAnExternalRoutineSavesAndNamesIt) {
  const std::string dir = testing::MakeTempFolder("voq_fatal_foreign");
  const std::string library = std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL";
  struct TCase {
    const char* Routine;
    const char* What;
  };
  const TCase cases[] = {{"CRASH", "a segmentation fault"}, {"QUIT", "an exit with status 0"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Routine);
    // Without this, the second case could pass on the file rescued by the first.
    std::filesystem::remove(std::filesystem::path(dir) / "VOQERROR.VOQ");
    const std::string equations = std::string("x = 3\r\ny = ") + c.Routine + "(x)\r\n";
    // The statement runs in a child process, so its folder change and hooks do not reach this one
    // and need no reset. The exit code tells the endings apart: 99 if the folder could not be
    // entered, 98 if exit() got as far as the late handler, and kFatalForeignCallCode for the
    // rescue.
    EXPECT_EXIT(
        {
          if (::chdir(dir.c_str()) != 0) std::_Exit(99);
          InMemoryEquationsEditor editor;
          SetEquationsEditor(&editor);
          InstallFatalExitHandler();
          FatalExitHooks().ShowMessage = [](const std::string& caption, const std::string& text) {
            // stderr is unbuffered, so the text is out before _Exit, which need not flush streams.
            // The brackets let the pattern below tell caption from text.
            std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
          };
          FatalExitHooks().EndProcess = [](int code) { std::_Exit(code); };
          ShellCommands().SaveDocumentFile = [](const std::string& f, int a, int b, int d) {
            // The hook carries ints and the function takes flags: 0, 0, 0 becomes false, false,
            // false.
            SaveDocumentFile(f, a != 0, b != 0, d != 0);
          };
          LoadRoutineLibrary(VOQ_TEST_LIBRARY_DIR, "FAULTY.DLL");
          // As a static made after the first foreign call would: exit()
          // runs this before the handlers registered earlier.
          std::atexit([] { std::_Exit(98); });
          editor.SetText(equations);
          CompileEquations(false, true);
        },
        ::testing::ExitedWithCode(kFatalForeignCallCode),
        std::string("\\[Unexpected fatal error #4\\] The external routine ") + c.Routine + " of " + library +
            " ended with " + c.What + ".\r.*Your file has been saved in VOQERROR.VOQ");
    // The child had changed into this folder, so the bare name VOQERROR.VOQ ended up here.
    std::ifstream in(std::filesystem::path(dir) / "VOQERROR.VOQ", std::ios::binary);
    std::ostringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find(std::string("y = ") + c.Routine + "(x)"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voq
