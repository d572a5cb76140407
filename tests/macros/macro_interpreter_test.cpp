#include "macros/macro_interpreter.h"
#include "macros/macro_print_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "macros/macro_commands.h"
#include "macros/macro_host.h"
#include "macros/macro_registry.h"
#include "macros/macro_window.h"
#include "macros/macros_state.h"
#include "session/command_context.h"
#include "session/engine.h"
#include "macro_fixture.h"
#include "test_watch.h"

namespace voq::testing {
namespace {

// --- Reading a line -----------------------------------------------------------------------

struct PrepareCase {
  const char* line;
  const char* expected;
};

TEST_F(MacroTest, ParametersAreSubstitutedInOnePassAndStopAtTheFirstOutOfRange) {
  MacrosState.MacroParameters = std::vector<std::string>{"A", "B"};
  const PrepareCase cases[] = {
      {"OPEN %%2 ", "OPEN B "},
      {"OPEN %%3", "OPEN %%3"},        // only two parameters: as typed
      {"%%1,%%2", "A,B"},              // the argument separator ends a number
      {"x %%3 %%1", "x %%3 %%1"},      // substitution stops at the first out of range
      {"SOLVE // %%1", " "},           // "//" anywhere: the whole line is blank
      {"; note %%2", "; note B"},
  };
  for (const PrepareCase& c : cases) {
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(PrepareMacroLine(c.line), c.expected) << c.line;
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.line;
  }
}

// A parameter that itself holds "%%1" is put in once and not searched
// again (searching from the front again never ended).
TEST_F(MacroTest, AParameterHoldingAReferenceDoesNotLoop) {
  MacrosState.MacroParameters = std::vector<std::string>{"x%%1"};
  EXPECT_EQ(PrepareMacroLine("%%1"), "x%%1");
  EXPECT_EQ(PrepareMacroLine("%%1 %%1"), "x%%1 x%%1");
}

TEST_F(MacroTest, WithoutParametersReferencesStayAndLinesAreCut) {
  EXPECT_EQ(PrepareMacroLine("OPEN %%1"), "OPEN %%1");
  EXPECT_EQ(PrepareMacroLine(std::string(300, 'a')).size(), 255u);
}

TEST_F(MacroTest, ANumberTextThatIsNoIntegerIsAConversionError) {
  MacrosState.MacroParameters = std::vector<std::string>{"A"};
  PrepareMacroLine("OPEN %%x1");
  EXPECT_EQ(CoreState.CalcErrorCode, 100);
  EXPECT_NE(CoreState.MessageText.find("'x1'"), std::string::npos);
}

// --- The dispatcher -----------------------------------------------------------------------

TEST_F(MacroTest, UnknownLinesAre359AndBlankLinesNothing) {
  EXPECT_EQ(Line("FROBNICATE now"), kMsgUnknownCommand);
  EXPECT_EQ(CoreState.MessageArgs[1], "FROBNICATE now");
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Line("   "), 0);
  EXPECT_EQ(Line(""), 0);
  // Prefix tests look at the line with its blanks: an indented SOLVE is not one.
  EXPECT_EQ(Line("  SOLVE"), kMsgUnknownCommand);
  CoreState.CalcErrorCode = 0;
  // A table entry without its command does not understand the line.
  SetMacroCommand("SHOW", {});
  EXPECT_EQ(Line("SHOW PLOT 1"), kMsgUnknownCommand);
  InstallPrintMacroCommands();
}

TEST_F(MacroTest, TheTableOrderDecidesWhichCommandTakesALine) {
  std::vector<std::string> taken;
  for (const char* keyword : {"SOLVETABLE", "SOLVE", "VAR", "PRINT", "PRINTSETUP"})
    SetMacroCommand(keyword, [&taken, keyword](const std::string&) {
      taken.push_back(keyword);
      return true;
    });
  Line("solvetable 'T' 1 2");
  Line("VARINFO x 3");
  Line("PRINTSETUP");
  Line("print equations");
  EXPECT_EQ(taken, (std::vector<std::string>{"SOLVETABLE", "VAR", "PRINTSETUP", "PRINT"}));
  // Back to the program's own commands for the tests that follow.
  InstallPrintMacroCommands();
  InstallDocumentMacroCommands();
}

// --- Running --------------------------------------------------------------------------------

TEST_F(MacroTest, AnEmptyMacroLogsOnlyItsStartAndStop) {
  const std::string file = Write("empty.vmf", "");
  RunMacro(file, false);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Starting execution of " + file + " at: ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("Stopping at: ", 0), 0u);
  EXPECT_EQ(MacrosState.MacroLogPath, Path(kMacroLogName));
}

TEST_F(MacroTest, CommentsAreSkippedSemicolonLinesLoggedAndTheFirstErrorStopsAFileRun) {
  const std::string file =
      Write("run.vmf", "; first note\r\nNEW // a comment\r\n\r\n  SOLVE\r\nNEW\r\n");
  RunMacro(file, true);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "; first note");
  // An unknown line in a file run is in the log twice: as the problem and as the error.
  EXPECT_EQ(lines[2], "Unrecognized command:   SOLVE.");
  EXPECT_EQ(lines[3], "*** Error *** Unrecognized command:   SOLVE.");
  EXPECT_EQ(lines[4].rfind("Stopping at: ", 0), 0u);
  EXPECT_TRUE(host.TerminateRequested);
  EXPECT_TRUE(host.Selected.empty());
}

TEST_F(MacroTest, AWindowRunSelectsTheFailingLineShowsItAndRunsNoFurther) {
  host.WindowLines = {"NEW", "; note", "BOGUS line", "QUIT"};
  RunMacro("MacroWindow", false);
  EXPECT_TRUE(CoreState.MacroPlayingFromWindow);
  EXPECT_EQ(host.Selected, std::vector<int32_t>{2});
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Unrecognized command: BOGUS line.");
  EXPECT_EQ(host.ExitCount, 0);
  EXPECT_FALSE(host.TerminateRequested);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "*** Error *** Unrecognized command: BOGUS line.");
}

TEST_F(MacroTest, AMissingSourceRunsAsEmptyAndIsNamedInTheLog) {
  RunMacro(Path("none.vmf"), false);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "File " + Path("none.vmf") + " was not found.");
}

// The log goes to the user's own folder the host names, never the
// program's folder, where every user's and every copy's run would write
// one log over another's; the folder is made when missing. Each copy of the
// program has a log of its own, named as its lock file is.
TEST_F(MacroTest, TheLogGoesToTheUsersFolderNamedForTheCopy) {
  host.LogFile = (dir / "user" / "VOQMacro(3).log").string();
  const std::string file = Write("m.vmf", "NEW\r\n");
  RunMacro(file, false);
  EXPECT_EQ(MacrosState.MacroLogPath, host.LogFile);
  const auto lines = LogLines(host.LogFile);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "NEW");
  EXPECT_FALSE(fs::exists(Path(kMacroLogName)));
  EXPECT_TRUE(platform.alerts.empty());
  const std::pair<int, const char*> names[] = {
      {0, "VOQMacro.log"}, {1, "VOQMacro.log"}, {2, "VOQMacro(2).log"}, {10, "VOQMacro(10).log"}};
  for (const auto& [copy, name] : names) EXPECT_EQ(MacroLogNameOf(copy), name) << copy;
}

// The user's folder cannot take the log (a folder holds its name), or
// there is none to be had: the run goes on without it and says so once,
// naming the file and why.
TEST_F(MacroTest, WithNoLogTheRunGoesOnAndTheFailureIsReportedOnce) {
  fs::create_directories(dir / kMacroLogName);
  const struct {
    std::string LogFile;
    std::string Said;
  } cases[] = {
      {Path(kMacroLogName), "The file " + Path(kMacroLogName) + " could not be written: it is a folder."},
      {"", "The macro log VOQMacro.log could not be written: no folder of the user's own could be had for it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.LogFile);
    host.LogFile = c.LogFile;
    platform.alerts.clear();
    const std::string file = Write("m.vmf", "NEW\r\nNEW\r\n");
    editor.SetText("x = 1");
    RunMacro(file, false);
    EXPECT_TRUE(MacrosState.MacroLogPath.empty());
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text.rfind(c.Said, 0), 0u) << platform.alerts[0].text;
    EXPECT_EQ(editor.GetText(), "");
    EXPECT_FALSE(host.TerminateRequested);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

// A log the user may not write (read-only, a protected folder): the one
// line said names the log and the cause (a reader of stderr or of a
// client's reply sees one line).
TEST_F(MacroTest, AProtectedLogIsNamedOnTheLineThatSaysSo) {
  const std::string path = Path(kMacroLogName);
  for (const int error : {EACCES, EROFS}) {
    const std::string text = MacroLogFailureText(path, error);
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_EQ(text.rfind("The macro log " + path + " could not be written. ", 0), 0u) << text;
    EXPECT_NE(text.find("read-only"), std::string::npos) << text;
  }
}

// A log on a full disk (the device of one: the log opens, and the
// first line that reaches the disk fails): dropped, and said once with
// its name and the cause; the run goes on.
TEST_F(MacroTest, ALogOnAFullDiskIsNamedWithTheCause) {
  fs::create_symlink("/dev/full", dir / kMacroLogName);
  const std::string file = Write("m.vmf", "NEW\r\nNEW\r\n");
  editor.SetText("x = 1");
  RunMacro(file, false);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text,
            "The file " + Path(kMacroLogName) + " could not be written: the disk is full.");
  EXPECT_EQ(editor.GetText(), "");
  EXPECT_TRUE(MacrosState.MacroLogPath.empty());
}

TEST_F(MacroTest, ARunResetsTheWordProcessorObject) {
  MacrosState.WordApplication = "open";
  RunMacro(Write("m.vmf", ""), false);
  EXPECT_EQ(MacrosState.WordApplication, std::string(1, '\0'));
}

// STOPCRIT TIME holds for the whole line, on the steady clock every loop
// polls: a routine that loops for ever, the equations of a DUPLICATE each
// calling a slow routine, iterations whose every evaluation is slow, an
// integral of a slow routine and a Min/Max search over one end at the limit
// with error 50, and the run stops there. Each run is a child the test
// kills at its own generous limit, so a deadline nobody was handed fails
// here and not at the runner's timeout.
TEST_F(MacroTest, StopCritTimeEndsEveryLoopOfTheLine) {
  const std::string slow =
      "FUNCTION Slow(a, n)\r\n  x := 0\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL (x > n)\r\n  Slow := a\r\nEND\r\n";
  struct TCase {
    const char* Loop;
    std::string Text;
    const char* Command;
  };
  const TCase cases[] = {
      {"a routine that loops for ever",
       "FUNCTION Forever(a)\r\n  x := a\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL x < 0\r\n  Forever := x\r\nEND\r\n"
       "y = Forever(1)\r\n",
       "SOLVE"},
      {"DUPLICATE", slow + "DUPLICATE k = 1, 1000\r\n  y[k] = Slow(k, 1E6)\r\nEND\r\n", "SOLVE"},
      {"the iterations", slow + "x^2 + Slow(1, 1E7) = 0\r\n", "SOLVE"},
      {"an integral", slow + "y = INTEGRAL(Slow(t, 1E7), t, 0, 1)\r\n", "SOLVE"},
      {"Min/Max", slow + "y = Slow(x, 1E7) + (x - 3)^2\r\n", "VAR x GUESS=1 LOWER=0 UPPER=10\r\nMINIMIZE y x"},
  };
  const std::string logged = "*** Error *** " + GetMessageText(kMsgTimeLimit);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Loop);
    const testing::TWatchedRun watched = testing::RunWithin(std::chrono::seconds(60), [&] {
      Write("loop.txt", c.Text);
      fs::remove(Path("out.txt"));
      const std::string file = Write(
          "run.vmf", "OPEN " + Path("loop.txt") + "\r\nSTOPCRIT TIME=1\r\n" + c.Command + "\r\nSAVESOL " +
                         Path("out.txt") + "\r\n");
      const TMacroRunResult run = RunMacro(file, false);
      const auto lines = LogLines();
      std::string report = std::string(run.Stopped ? "stopped" : "ran on") + ", error " +
                           std::to_string(run.Error) + ", said " + run.Message;
      if (CoreState.AbortRequested) report += ", aborted";
      if (fs::exists(Path("out.txt"))) report += ", saved";
      if (lines.size() < 2 || lines[lines.size() - 2] != logged) report += ", not logged";
      // The limit ended with the line: the next run is not stopped by it.
      if (RunMacro(Write("next.vmf", "NEW\r\n"), false).Stopped) report += ", the next run stopped";
      if (CalculationDeadline() != kNoDeadline) report += ", deadline left";
      return report;
    });
    EXPECT_FALSE(watched.Outlived) << "still running at the test's limit of 60 s";
    EXPECT_EQ(watched.Report, "stopped, error 50, said " + GetMessageText(kMsgTimeLimit));
  }
}

// A SOLVE line hands the Solve it runs the line's own context: no step of
// the macro the user records, and the line's deadline (the stop criteria's
// time from the line's start) in force around it.
class ContextHost : public FakeMacroHost {
 public:
  void Solve(const TCommandContext& context) override {
    Recorded = context.Recorded;
    Deadline = CalculationDeadline();
  }
  bool Recorded = true;
  TDeadline Deadline = kNoDeadline;
};

TEST_F(MacroTest, ASolveLineRunsWithTheLinesContext) {
  ContextHost solving;
  solving.LogFile = host.LogFile;
  SetMacroHost(&solving);
  const std::string file = Write("run.vmf", "STOPCRIT TIME=5\r\nSOLVE\r\n");
  const auto before = std::chrono::steady_clock::now();
  RunMacro(file, false);
  const auto after = std::chrono::steady_clock::now();
  EXPECT_FALSE(solving.Recorded);
  EXPECT_GE(solving.Deadline, before + std::chrono::seconds(5));
  EXPECT_LE(solving.Deadline, after + std::chrono::seconds(5));
  SetMacroHost(&host);
}

// A command whose failure is told only by its error box. Where nobody can
// read the box (a command-line run without a display) the run ends with
// its text; where someone could, the run goes on as it always has.
class AlertingHost : public FakeMacroHost {
 public:
  void Solve(const TCommandContext&) override { ShowAlert("The solution could not be shown", kAlertErrorOk, false); }
};

TEST_F(MacroTest, AnErrorAlertNobodyCanReadEndsACommandLineRun) {
  AlertingHost alerting;
  alerting.LogFile = host.LogFile;
  SetMacroHost(&alerting);
  struct TCase {
    bool Terminate;
    bool Nobody;
    bool Stopped;
  };
  const TCase cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Terminate) + " " + std::to_string(c.Nobody));
    alerting.Nobody = c.Nobody;
    alerting.ExitCount = 0;
    const TMacroRunResult run = RunMacro(Write("run.vmf", "SOLVE\r\nQUIT\r\n"), c.Terminate);
    EXPECT_EQ(run.Stopped, c.Stopped);
    EXPECT_EQ(alerting.ExitCount, c.Stopped ? 0 : 1);
    if (c.Stopped) {
      EXPECT_EQ(run.Message, "The solution could not be shown");
    }
  }
  SetMacroHost(&host);
}

}  // namespace
}  // namespace voq::testing
