// The desktop program in its real start order: a copy of the built program
// in a folder of its own (its data folder and USERLIB beside it, as an
// installed program has them), started as a user starts it, offscreen.
// Windows made in a test process after its engine start cannot show what
// the program's own start does to them, so these tests run the program.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProcess>
#include <QPrinterInfo>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/message_ids.h"
#include "core/messages.h"
#include "documents/defaults_file.h"
#include "plots/plots_state.h"
#include "documents/document_files.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "properties/martin_hou_user_file.h"
#include "program_copy.h"
#include "qt_app.h"
#include "session/document_reset.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/preferences_dlg.h"
#include "tables/tables_state.h"
#include "units/constant_dialogs.h"

namespace voq {
namespace {

namespace fs = std::filesystem;
using testing::MakeProgramCopy;
using testing::ReadText;
using testing::WriteText;

struct TProgramRun {
  bool Finished = false;
  int Status = -1;
  std::string Errors;
};

// Starts the copy in its folder with the arguments and waits up to a minute
// for it to end by itself. Offscreen, or (noDisplay) as on a machine with
// no display server: no DISPLAY, WAYLAND_DISPLAY or platform named.
TProgramRun RunCopy(const std::string& dir, const QStringList& arguments, const QString& grab = QString(),
                    bool noDisplay = false) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (noDisplay) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  } else {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  }
  // A runtime folder of the copy's own (its socket, its copy locks).
  fs::create_directories(fs::path(dir) / "rt");
  fs::permissions(fs::path(dir) / "rt", fs::perms::owner_all, fs::perm_options::replace);
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir + "/rt"));
  if (grab.isEmpty()) {
    env.remove("VOQ_TEST_GRAB");
  } else {
    env.insert("VOQ_TEST_GRAB", grab);
  }
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(dir));
  process.start(QString::fromStdString(dir + "/voq"), arguments);
  TProgramRun run;
  if (!process.waitForStarted(20000)) return run;
  run.Finished = process.waitForFinished(60000);
  if (!run.Finished) {
    process.kill();
    process.waitForFinished(5000);
  }
  run.Status = process.exitCode();
  run.Errors = process.readAllStandardError().toStdString();
  return run;
}

// The "name=value" lines of a saved solution, by name.
std::map<std::string, double> SolutionValues(const std::string& text) {
  std::map<std::string, double> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    values[line.substr(0, eq)] = std::strtod(line.c_str() + eq + 1, nullptr);
  }
  return values;
}

struct TExpectedValue {
  const char* Name;
  double Value;
  double Tolerance;
};

// A macro named on the command line plays in batch mode and ends the
// program, which leaves what the macro saved. (The macro must run on the
// main window's hook: the engine's start resets every hook to its default,
// which says '"Run macro" is not yet available.' and leaves the program
// waiting.)
TEST(ProgramStartTest, MacroOnTheCommandLinePlaysAndEndsTheProgram) {
  struct TCase {
    const char* What;
    std::vector<std::pair<const char*, const char*>> Files;  // relative to the program's folder
    const char* Macro;
    std::vector<TExpectedValue> Values;
  };
  const TCase cases[] = {
      // x^2 = 4 from the guess -1 gives the negative root: the guess was set.
      {"open, guess, solve, save, quit",
       {{"eq.txt", "x^2 = 4\r\ny = x + 1\r\n"}},
       "OPEN eq.txt\r\nVAR x GUESS=-1\r\nSOLVE\r\nSAVESOL out.txt\r\nQUIT\r\n",
       {{"x", -2, 0}, {"y", -1, 0}}},
      // The work of two isentropic stages of an ideal gas with intercooling
      // to the inlet temperature, w = cp*T1*((P2/P1)^e + (P3/P2)^e - 2) with
      // e = (k-1)/k, is least where dw/dP2 = 0: P2 = sqrt(P1*P3) = 300 kPa,
      // and then w = 2*cp*T1*(3^e - 1) = 222.349078 kJ/kg (by hand). The
      // macro has no QUIT: the end of a command-line macro ends the program.
      {"optimisation without a window",
       {{"compressor.txt",
         "P1 = 100\r\nP3 = 900\r\nT1 = 300\r\ncp = 1.005\r\nk = 1.4\r\n"
         "w = cp*T1*((P2/P1)^((k-1)/k) + (P3/P2)^((k-1)/k) - 2)\r\n"}},
       "OPEN compressor.txt\r\nVAR P2 GUESS=150 LOWER=100 UPPER=900 DISPLAY=F6\r\nVAR w DISPLAY=F6\r\n"
       "MINIMIZE w P2\r\nSAVESOL out.txt\r\n",
       {{"P2", 300, 0.03}, {"w", 222.349078, 1e-4}}},
      // Two variables with the minimum on a bound: (x-2)^2 + (y-3)^2 with
      // y <= 2 is least at x = 2, y = 2, w = 1 (by hand: the terms are
      // separate, and y's own minimum 3 lies beyond its bound).
      {"optimisation of two variables along a bound",
       {{"eq.txt", "w = (x-2)^2 + (y-3)^2\r\n"}},
       "OPEN eq.txt\r\nVAR x GUESS=0 LOWER=-10 UPPER=10 DISPLAY=F6\r\nVAR y GUESS=0 LOWER=-10 UPPER=2 DISPLAY=F6\r\n"
       "VAR w DISPLAY=F6\r\nMINIMIZE w x y\r\nSAVESOL out.txt\r\n",
       {{"x", 2, 1e-4}, {"y", 2, 0}, {"w", 1, 1e-6}}},
      // A user fluid file in USERLIB joins the substance names at the start;
      // its molar mass is the file's second line (nitrogen, 28.013 g/mol).
      {"user fluid of USERLIB",
       {{"fluid.txt", "M = MolarMass(MyN2)\r\n"}},
       "OPEN fluid.txt\r\nVAR M DISPLAY=F3\r\nSOLVE\r\nSAVESOL out.txt\r\nQUIT\r\n",
       {{"M", 28.013, 0}}},
      // A Martin-Hou fluid file as well: its molar mass is its second line
      // (R134a, 102.03 g/mol), and its normal boiling point that of R134a,
      // -26.07 C at 101.325 kPa (NIST Chemistry WebBook), within the
      // equation's accuracy.
      {"user Martin-Hou fluid of USERLIB",
       {{"fluid.txt", "M = MolarMass(MyR134a)\r\nT_nb = Temperature(MyR134a, P=101.325, x=0)\r\n"}},
       "OPEN fluid.txt\r\nVAR M DISPLAY=F3\r\nVAR T_nb DISPLAY=F3\r\nSOLVE\r\nSAVESOL out.txt\r\nQUIT\r\n",
       {{"M", 102.03, 1e-9}, {"T_nb", -26.07, 0.5}}},
      // A user library in USERLIB is read at the start, behind the splash
      // box: the document calls its function and module as if they were
      // built in (by hand: Triple(2) = 6, Double(4 : b) gives b = 8).
      {"user library of USERLIB",
       {{"USERLIB/mine.LIB",
         "FUNCTION Triple(x)\r\n  Triple := 3*x\r\nEND\r\nMODULE Double(a : b)\r\n  b = 2*a\r\nEND\r\n"},
        {"lib.txt", "y = Triple(2)\r\nCALL Double(4 : z)\r\n"}},
       "OPEN lib.txt\r\nSOLVE\r\nSAVESOL out.txt\r\nQUIT\r\n",
       {{"y", 6, 1e-12}, {"z", 8, 1e-12}}},
      // A check that passes is no failure: the run goes on.
      {"a check that passes",
       {{"eq.txt", "x^2 = 4\r\ny = x + 1\r\n"}},
       "OPEN eq.txt\r\nCHECK\r\nVAR x GUESS=-1\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       {{"x", -2, 0}, {"y", -1, 0}}},
      // A variable information file gives x^2 = 4 the guess -1 below the
      // equation: the root -2, as voq-solve finds with the same files.
      {"included variable information",
       {{"eq.txt", "x^2=4\r\n$INCLUDE guess.VAR\r\n"},
        {"guess.VAR", "//DOC.VOQ\r\nX\t-1\t-infinity\tinfinity\tA4\t1\r\n"}},
       "OPEN eq.txt\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       {{"x", -2, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string dir = MakeProgramCopy("voq_start_macro");
    for (const auto& [name, text] : c.Files) WriteText(fs::path(dir) / name, text);
    WriteText(fs::path(dir) / "run.vmf", c.Macro);
    const TProgramRun run = RunCopy(dir, {"run.vmf"});
    EXPECT_TRUE(run.Finished) << "the program did not end within a minute";
    EXPECT_EQ(run.Status, 0) << run.Errors;
    const std::string saved = ReadText(fs::path(dir) / "out.txt");
    const std::map<std::string, double> values = SolutionValues(saved);
    for (const TExpectedValue& v : c.Values) {
      if (values.count(v.Name) == 0) {
        ADD_FAILURE() << v.Name << " is not in the saved solution:\n" << saved;
        continue;
      }
      EXPECT_NEAR(values.at(v.Name), v.Value, v.Tolerance) << v.Name;
    }
    fs::remove_all(dir);
  }
}

// A macro named on the command line with no display never waits for an
// answer nobody can give: a question takes the answer a script wants, an
// alert or a fatal error ends the macro with its text on stderr, and a
// macro that stopped on an error ends the program with a failure.
struct TUnansweredCase {
  const char* What;
  std::vector<std::pair<const char*, const char*>> Files;  // relative to the program's folder
  const char* Macro;
  bool AnotherCopyRuns;
  int Status;
  std::string Said;          // on stderr
  const char* Written;       // a file the macro leaves, or ""
  const char* NotWritten;    // a file it must not leave, or ""
};

// Plays the case's macro "run.vmf" in a fresh copy of the program with no
// display, the routines CRASH.DLF and SPIN.DLF beside it, and checks the
// status, stderr and the files left; the document itself is never written.
void PlayWithoutADisplay(const TUnansweredCase& c) {
  SCOPED_TRACE(c.What);
  // With a printer installed the job would go to it, needing no name.
  if (std::string(c.Macro).rfind("PRINT", 0) == 0 && !QPrinterInfo::availablePrinters().isEmpty()) return;
  const std::string faulty = std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL";
  const std::string dir = MakeProgramCopy("voq_start_unanswered");
  for (const auto& [name, text] : c.Files) WriteText(fs::path(dir) / name, text);
  fs::copy_file(faulty, fs::path(dir) / "CRASH.DLF");
  fs::copy_file(faulty, fs::path(dir) / "SPIN.DLF");
  WriteText(fs::path(dir) / "run.vmf", c.Macro);
  const std::string document = ReadText(fs::path(dir) / "eq.txt");
  // Another copy of the user's holds the first copy's lock in the user's
  // runtime folder (RunCopy's), as a running program does.
  int lock = -1;
  if (c.AnotherCopyRuns) {
    fs::create_directories(fs::path(dir) / "rt");
    fs::permissions(fs::path(dir) / "rt", fs::perms::owner_all, fs::perm_options::replace);
    lock = ::open((fs::path(dir) / "rt" / "VOQApp.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_SH), 0);
  }
  const TProgramRun run = RunCopy(dir, {"run.vmf"});
  if (lock >= 0) ::close(lock);
  EXPECT_TRUE(run.Finished) << "the program did not end within a minute";
  EXPECT_EQ(run.Status, c.Status) << run.Errors;
  EXPECT_NE(run.Errors.find(c.Said), std::string::npos) << run.Errors;
  if (*c.Written != '\0') {
    EXPECT_TRUE(fs::exists(fs::path(dir) / c.Written)) << c.Written;
  }
  if (*c.NotWritten != '\0') {
    EXPECT_FALSE(fs::exists(fs::path(dir) / c.NotWritten)) << c.NotWritten;
  }
  EXPECT_EQ(ReadText(fs::path(dir) / "eq.txt"), document) << "the text file was written over";
  fs::remove_all(dir);
}

// A question nobody can answer takes the answer a script wants: the macro
// starts beside another copy, and NEW after OPEN of a text file or after
// MERGE does not save it.
TEST(ProgramStartTest, AMacroWithoutADisplayTakesTheAnswerAScriptWants) {
  const TUnansweredCase cases[] = {
      {"NEW after a changed text file",
       {{"eq.txt", "x = 3\r\n"}},
       "OPEN eq.txt\r\nSTOPCRIT IT=77\r\nNEW\r\nOPEN eq.txt\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       false,
       0,
       "has changed.  Save? [No]",
       "out.txt",
       ""},
      {"another copy of the user's runs",
       {{"eq.txt", "x = 3\r\n"}},
       "OPEN eq.txt\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       true,
       0,
       "",
       "out.txt",
       "VOQ.NWM"},
      // After SAVE the document has its name: PRINT's PDF goes beside it,
      // as the advice to an untitled document's PRINT says.
      {"PRINT after SAVE",
       {{"eq.txt", "x = 3\r\n"}},
       "OPEN eq.txt\r\nSAVE saved.voq\r\nPRINT EQU\r\n",
       false,
       0,
       "",
       "saved.pdf",
       ""},
      // Merged equations are a change: NEW asks before they are lost.
      {"NEW after MERGE",
       {{"eq.txt", "x = 3\r\n"}, {"part.txt", "z = 5\r\n"}},
       "OPEN eq.txt\r\nMERGE part.txt\r\nNEW\r\nOPEN eq.txt\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       false,
       0,
       "has changed.  Save? [No]",
       "out.txt",
       ""},
  };
  for (const TUnansweredCase& c : cases) PlayWithoutADisplay(c);
}

// A command that failed ends the macro with its text on stderr, and the
// program with a failure: a solution that cannot be written or was never
// solved, a printout nobody can name, a missing include, a check that
// finds the problem overspecified, an underspecified unit.
TEST(ProgramStartTest, AMacroWithoutADisplayStopsOnACommandThatFailed) {
  const TUnansweredCase cases[] = {
      {"a solution file that cannot be written",
       {{"eq.txt", "x = 3\r\n"}},
       "OPEN eq.txt\r\nSOLVE\r\nSAVESOL missing/out.txt\r\nSAVESOL after.txt\r\n",
       false,
       1,
       "missing/out.txt could not be written: its folder does not exist.\nvoq: the macro run.vmf stopped: ",
       "",
       "after.txt"},
      // No PDF name can be asked for: the print fails saying why, and
      // nothing is written (in the home folder neither).
      {"PRINT of an untitled document",
       {{"eq.txt", "x = 3\r\n"}},
       "PRINT EQU\r\nOPEN eq.txt\r\nSOLVE\r\nSAVESOL after.txt\r\n",
       false,
       1,
       "voq: the macro run.vmf stopped: Nothing was printed: the printout of an untitled document needs a file "
       "name, and nobody is there to give one. Save the document first.\n",
       "",
       "after.txt"},
      // Nobody can browse for a missing include: solving what was read
      // before it would save a solution of part of the equations.
      {"an included file that is missing",
       {{"eq.txt", "x = 3\r\n$INCLUDE nolib.lib\r\ny = x + 1\r\n"}},
       "OPEN eq.txt\r\nSOLVE\r\nSAVESOL after.txt\r\n",
       false,
       1,
       "voq: the macro run.vmf stopped: File nolib.lib referenced in a $Include statement was not found.",
       "",
       "after.txt"},
      // Without a solve the variables hold their guesses: no solution.
      {"SAVESOL without a solve",
       {{"eq.txt", "x = 3\r\ny = x + 1\r\n"}},
       "OPEN eq.txt\r\nSAVESOL out.txt\r\n",
       false,
       1,
       "voq: the macro run.vmf stopped: Error encountered while attempting to print the Solution.  Perhaps the "
       "Solution does not exist.\n",
       "",
       "out.txt"},
      {"CHECK of an overspecified problem",
       {{"eq.txt", "x + y = 3\r\nx - y = 1\r\nx*y = 2\r\n"}},
       "OPEN eq.txt\r\nCHECK\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       false,
       1,
       "The problem is overspecified and cannot be solved.",
       "",
       "out.txt"},
      // The solve's report of an underspecified unit is a question (show
      // the Debug window?): what it stated is the reason, never "".
      {"an underspecified SUBPROGRAM",
       {{"eq.txt", "SUBPROGRAM S(a:b)\r\nb=2*c\r\nEND\r\nCALL S(1:y)\r\n"}},
       "OPEN eq.txt\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       false,
       1,
       "voq: the macro run.vmf stopped: There is one equation and 2 variables.  Module S is underspecified and "
       "cannot be solved.\n",
       "",
       "out.txt"},
  };
  for (const TUnansweredCase& c : cases) PlayWithoutADisplay(c);
}

// An optimisation the Min/Max dialog would not accept, or that finds no
// minimum, stops the macro and fails the run.
TEST(ProgramStartTest, AMacroWithoutADisplayStopsOnAMinimizeItCannotDo) {
  const TUnansweredCase cases[] = {
      // MINIMIZE refuses what the Min/Max dialog would not offer, and says
      // where the objective has no minimum; nothing is saved after it.
      {"MINIMIZE of a variable the equations fix",
       {{"eq.txt", "x = 2\r\nw = (x-3)^2\r\ny = x + 10\r\n"}},
       "OPEN eq.txt\r\nVAR x GUESS=0 LOWER=-10 UPPER=10\r\nMINIMIZE w x\r\nSAVESOL out.txt\r\n",
       false,
       1,
       "voq: the macro run.vmf stopped: x is fixed by the equations: MINIMIZE can vary only a variable they "
       "leave free.\n",
       "",
       "out.txt"},
      {"MINIMIZE between crossed bounds",
       {{"eq.txt", "w = (x-3)^2\r\n"}},
       "OPEN eq.txt\r\nVAR x GUESS=1 LOWER=10 UPPER=0\r\nMINIMIZE w x\r\nSAVESOL out.txt\r\n",
       false,
       1,
       "voq: the macro run.vmf stopped: The lower bound of x (10) is above its upper bound (0).\n",
       "",
       "out.txt"},
      {"MINIMIZE of an objective without a minimum in the range",
       {{"eq.txt", "w = 1/(x-2)\r\n"}},
       "OPEN eq.txt\r\nVAR x GUESS=1 LOWER=0 UPPER=4\r\nMINIMIZE w x\r\nSAVESOL out.txt\r\n",
       false,
       1,
       "voq: the macro run.vmf stopped: w has no minimum between the bounds of x: near x = 2 it falls without end "
       "or jumps",
       "",
       "out.txt"},
  };
  for (const TUnansweredCase& c : cases) PlayWithoutADisplay(c);
}

// The standard problems of Moré, Garbow and Hillstrom ("Testing
// unconstrained optimization software", ACM TOMS 7 (1981) 17-41) from their
// standard starts, and a least-squares fit, minimised through a macro as a
// user without a window does: each must end at the published minimum (the
// bounded cases by hand, see tests/session/min_max_methods_test.cpp).
// Antoine's equation fitted to eight points P = exp(16.52138 -
// 3956.677/(T - 40.68165)), T = 300..370 K, rounded to four digits: the
// least-squares coefficients by Levenberg-Marquardt in Python (mpmath, 40
// digits), the same from both starts: A = 16.513972151, B = 3952.24949888,
// C = -40.8475784496, SSE = 5.29917735877E-8.
TEST(ProgramStartTest, AMacroMinimizeReachesThePublishedMinima) {
  struct TCase {
    const char* What;
    const char* Equations;
    const char* Vars;
    const char* Minimize;
    std::vector<TExpectedValue> Values;
  };
  const char* antoine =
      "DUPLICATE j=1,8\r\n  T[j] = 290 + 10*j\r\nEND\r\n"
      "P[1] = 3.537\r\nP[2] = 6.233\r\nP[3] = 10.55\r\nP[4] = 17.21\r\nP[5] = 27.18\r\nP[6] = 41.67\r\n"
      "P[7] = 62.2\r\nP[8] = 90.62\r\nSSE = SUM((ln(P[j]) - (A - B/(T[j] + C)))^2, j=1,8)\r\n";
  const std::vector<TExpectedValue> antoineMinimum = {
      {"A", 16.513972151, 1E-5},
      {"B", 3952.24949888, 4E-3},
      {"C", -40.8475784496, 1E-4},
      {"SSE", 5.29917735877E-8, 1E-13}};
  const char* rosenbrock = "w = 100*(y - x^2)^2 + (1 - x)^2\r\n";
  const TCase cases[] = {
      {"Antoine fit from (15, 4000, 0)", antoine,
       "VAR A GUESS=15 LOWER=10 UPPER=25 DISPLAY=E9\r\nVAR B GUESS=4000 LOWER=1000 UPPER=8000 DISPLAY=E9\r\n"
       "VAR C GUESS=0 LOWER=-100 UPPER=50 DISPLAY=E9\r\nVAR SSE DISPLAY=E9\r\n",
       "MINIMIZE SSE A B C", antoineMinimum},
      // Some 430 solves with the check that the point is a minimum: the
      // limit raised as a macro raises it.
      {"Antoine fit from (20, 5000, -20)", antoine,
       "VAR A GUESS=20 LOWER=10 UPPER=25 DISPLAY=E9\r\nVAR B GUESS=5000 LOWER=1000 UPPER=8000 DISPLAY=E9\r\n"
       "VAR C GUESS=-20 LOWER=-100 UPPER=50 DISPLAY=E9\r\nVAR SSE DISPLAY=E9\r\nSTOPCRIT IT 800\r\n",
       "MINIMIZE SSE A B C", antoineMinimum},
      {"Rosenbrock", rosenbrock,
       "VAR x GUESS=-1.2 LOWER=-2 UPPER=2 DISPLAY=E9\r\nVAR y GUESS=1 LOWER=-2 UPPER=2 DISPLAY=E9\r\n"
       "VAR w DISPLAY=E9\r\n",
       "MINIMIZE w x y", {{"x", 1, 1E-5}, {"y", 1, 1E-5}, {"w", 0, 1E-10}}},
      {"Rosenbrock with x <= 0.5", rosenbrock,
       "VAR x GUESS=-1.2 LOWER=-2 UPPER=0.5 DISPLAY=E9\r\nVAR y GUESS=1 LOWER=-2 UPPER=2 DISPLAY=E9\r\n"
       "VAR w DISPLAY=E9\r\n",
       "MINIMIZE w x y", {{"x", 0.5, 0}, {"y", 0.25, 1E-6}, {"w", 0.25, 1E-10}}},
      {"Beale", "w = (1.5 - x*(1 - y))^2 + (2.25 - x*(1 - y^2))^2 + (2.625 - x*(1 - y^3))^2\r\n",
       "VAR x GUESS=1 LOWER=-5 UPPER=5 DISPLAY=E9\r\nVAR y GUESS=1 LOWER=-5 UPPER=5 DISPLAY=E9\r\n"
       "VAR w DISPLAY=E9\r\n",
       "MINIMIZE w x y", {{"x", 3, 1E-5}, {"y", 0.5, 1E-5}, {"w", 0, 1E-10}}},
      {"Brown badly scaled", "w = (x - 1E6)^2 + (y - 2E-6)^2 + (x*y - 2)^2\r\n",
       "VAR x GUESS=1 LOWER=-1E7 UPPER=1E7 DISPLAY=E9\r\nVAR y GUESS=1 LOWER=-1 UPPER=1 DISPLAY=E9\r\n"
       "VAR w DISPLAY=E9\r\n",
       "MINIMIZE w x y", {{"x", 1E6, 1E-1}, {"y", 2E-6, 1E-10}, {"w", 0, 1E-6}}},
      {"Box three-dimensional",
       "DUPLICATE j=1,10\r\n  t[j] = 0.1*j\r\nEND\r\n"
       "w = SUM((exp(-t[j]*x1) - exp(-t[j]*x2) - x3*(exp(-t[j]) - exp(-10*t[j])))^2, j=1,10)\r\n",
       "VAR x1 GUESS=0 LOWER=-30 UPPER=30 DISPLAY=E9\r\nVAR x2 GUESS=10 LOWER=-30 UPPER=30 DISPLAY=E9\r\n"
       "VAR x3 GUESS=20 LOWER=-30 UPPER=30 DISPLAY=E9\r\nVAR w DISPLAY=E9\r\n",
       "MINIMIZE w x1 x2 x3", {{"x1", 1, 1E-5}, {"x2", 10, 1E-4}, {"x3", 1, 1E-5}, {"w", 0, 1E-10}}},
      {"Wood",
       "w = 100*(x2 - x1^2)^2 + (1 - x1)^2 + 90*(x4 - x3^2)^2 + (1 - x3)^2 + 10.1*((x2 - 1)^2 + (x4 - 1)^2) + "
       "19.8*(x2 - 1)*(x4 - 1)\r\n",
       "VAR x1 GUESS=-3 LOWER=-5 UPPER=5 DISPLAY=E9\r\nVAR x2 GUESS=-1 LOWER=-5 UPPER=5 DISPLAY=E9\r\n"
       "VAR x3 GUESS=-3 LOWER=-5 UPPER=5 DISPLAY=E9\r\nVAR x4 GUESS=-1 LOWER=-5 UPPER=5 DISPLAY=E9\r\n"
       "VAR w DISPLAY=E9\r\n",
       "MINIMIZE w x1 x2 x3 x4",
       {{"x1", 1, 1E-5}, {"x2", 1, 1E-5}, {"x3", 1, 1E-5}, {"x4", 1, 1E-5}, {"w", 0, 1E-10}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string dir = MakeProgramCopy("voq_start_minimize");
    WriteText(fs::path(dir) / "eq.txt", c.Equations);
    WriteText(fs::path(dir) / "run.vmf",
              std::string("OPEN eq.txt\r\n") + c.Vars + c.Minimize + "\r\nSAVESOL out.txt\r\n");
    const TProgramRun run = RunCopy(dir, {"run.vmf"});
    EXPECT_TRUE(run.Finished) << "the program did not end within a minute";
    EXPECT_EQ(run.Status, 0) << run.Errors;
    const std::string saved = ReadText(fs::path(dir) / "out.txt");
    const std::map<std::string, double> values = SolutionValues(saved);
    for (const TExpectedValue& v : c.Values) {
      if (values.count(v.Name) == 0) {
        ADD_FAILURE() << v.Name << " is not in the saved solution:\n" << saved;
        continue;
      }
      EXPECT_NEAR(values.at(v.Name), v.Value, v.Tolerance) << v.Name;
    }
    fs::remove_all(dir);
  }
}

// A search that meets its limit of function calls is answered No without a
// display: the macro stops with where it stopped and saves nothing.
// Powell's singular function (Moré, Garbow and Hillstrom's problem 13),
// whose Hessian vanishes at the minimum, needs more than 400 calls.
TEST(ProgramStartTest, AMacroMinimizeThatMeetsItsCallLimitFails) {
  const TUnansweredCase c = {
      "Powell's singular function",
      {{"eq.txt", "w = (x1 + 10*x2)^2 + 5*(x3 - x4)^2 + (x2 - 2*x3)^4 + 10*(x1 - x4)^4\r\n"}},
      "OPEN eq.txt\r\nVAR x1 GUESS=3 LOWER=-5 UPPER=5\r\nVAR x2 GUESS=-1 LOWER=-5 UPPER=5\r\n"
      "VAR x3 GUESS=0 LOWER=-5 UPPER=5\r\nVAR x4 GUESS=1 LOWER=-5 UPPER=5\r\nMINIMIZE w x1 x2 x3 x4\r\n"
      "SAVESOL out.txt\r\n",
      false,
      1,
      "voq: the macro run.vmf stopped: The search for the minimum of w reached its limit of 400 function calls "
      "before it converged: it stopped at x1 = ",
      "",
      "out.txt"};
  PlayWithoutADisplay(c);
}

// An external routine that crashes ends the program (the document saved,
// the routine named); STOPCRIT TIME ends a routine that loops for ever,
// and an external one that never returns a little after the limit, as a
// crash ends the program.
TEST(ProgramStartTest, AMacroWithoutADisplayEndsARoutineThatCrashesOrNeverReturns) {
  const std::string crash = "$INCLUDE CRASH.DLF\r\nx = 3\r\ny = CRASH(x)\r\n";
  const TUnansweredCase cases[] = {
      {"an external routine that crashes",
       {{"eq.txt", crash.c_str()}},
       "OPEN eq.txt\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       false,
       4,
       "voq: Unexpected fatal error #4: The external routine CRASH",
       "VOQERROR.VOQ",
       "out.txt"},
      {"STOPCRIT TIME and an external routine that never returns",
       {{"eq.txt", "$INCLUDE SPIN.DLF\r\nx = 3\r\ny = SPIN(x)\r\n"}},
       "STOPCRIT TIME=1\r\nOPEN eq.txt\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       false,
       4,
       "SPIN.DLF did not return within the calculation's time limit.\nError while processing the following "
       "equation:\ny=SPIN(x)\n\nYour file has been saved in VOQERROR.VOQ",
       "VOQERROR.VOQ",
       "out.txt"},
      {"STOPCRIT TIME and a routine that never returns",
       {{"eq.txt",
         "FUNCTION Forever(a)\r\n  x := a\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL x < 0\r\n"
         "  Forever := x\r\nEND\r\ny = Forever(1)\r\n"}},
       "OPEN eq.txt\r\nSTOPCRIT TIME=2\r\nSOLVE\r\nSAVESOL out.txt\r\n",
       false,
       1,
       "voq: the macro run.vmf stopped: " + GetMessageText(kMsgTimeLimit),
       "",
       "out.txt"},
  };
  for (const TUnansweredCase& c : cases) PlayWithoutADisplay(c);
}

// A PROPPLOT line typed without its trailing blank draws its plot (it drew
// nothing while the run went on, and a PRINT of the plot after it printed
// an empty page); one that ends before all its parts are given stops the
// macro naming the line. The plots are counted in the document the macro
// saved: N-butane's T-s plot is the only one.
TEST(ProgramStartTest, APropertyPlotLineIsPlayedToItsEndOrStopsTheMacro) {
  testing::EnsureApplication();
  struct TCase {
    const char* Line;
    int Status;
    size_t Plots;  // in the saved document
  };
  const TCase cases[] = {
      {"PROPPLOT N-BUTANE TS 0 0", 0, 1},
      {"PROPPLOT N-BUTANE TS 1 300", 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const std::string dir = MakeProgramCopy("voq_start_propplot");
    WriteText(fs::path(dir) / "run.vmf", std::string(c.Line) + "\r\nSAVE plot.voq\r\n");
    const TProgramRun run = RunCopy(dir, {"run.vmf"});
    EXPECT_TRUE(run.Finished) << "the program did not end within a minute";
    EXPECT_EQ(run.Status, c.Status) << run.Errors;
    if (c.Status != 0) {
      EXPECT_NE(run.Errors.find("voq: the macro run.vmf stopped: PROPPLOT: the line ends before"), std::string::npos)
          << run.Errors;
      EXPECT_FALSE(fs::exists(fs::path(dir) / "plot.voq"));
    } else {
      ASSERT_TRUE(ReadDocumentFile(dir + "/plot.voq", false)) << run.Errors;
      EXPECT_EQ(PlotsState.PlotList.size(), c.Plots);
      ResetDocument();
    }
    fs::remove_all(dir);
  }
}

// On a machine with no display server the program started with a macro
// plays it offscreen by itself and ends with the macro's status (0, or 1
// for a command that failed); started without one it says in one line
// that it needs a display and fails. What the macro saved starts with its
// first value, not an empty line, and stderr holds the program's own lines,
// not the offscreen platform's complaints.
TEST(ProgramStartTest, WithoutADisplayAMacroPlaysOffscreenAndTheWindowsRefuse) {
  struct TCase {
    const char* What;
    QStringList Arguments;
    const char* Macro;
    int Status;
    const char* Said;  // on stderr, or ""
  };
  const TCase cases[] = {
      {"a macro that succeeds", {"run.vmf"}, "OPEN eq.txt\r\nSOLVE\r\nSAVESOL out.txt\r\n", 0, ""},
      {"a macro whose command fails", {"run.vmf"}, "OPEN eq.txt\r\nSOLVE\r\nSAVESOL missing/out.txt\r\n", 1,
       "voq: the macro run.vmf stopped: "},
      {"no macro", {}, "", 2, "voq: needs a display"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string dir = MakeProgramCopy("voq_start_nodisplay");
    // x = 3 and y = x^2 = 9 by hand.
    WriteText(fs::path(dir) / "eq.txt", "x = 3\r\ny = x^2\r\n");
    WriteText(fs::path(dir) / "run.vmf", c.Macro);
    const TProgramRun run = RunCopy(dir, c.Arguments, QString(), true);
    EXPECT_TRUE(run.Finished) << "the program did not end within a minute";
    EXPECT_EQ(run.Status, c.Status) << run.Errors;
    EXPECT_NE(run.Errors.find(c.Said), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Errors.find("This plugin does not support"), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Errors.find("could not connect to display"), std::string::npos) << run.Errors;
    if (c.Arguments.isEmpty()) {
      EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
    }
    if (c.Status == 0) {
      const std::string saved = ReadText(fs::path(dir) / "out.txt");
      EXPECT_EQ(saved.rfind("x=3", 0), 0u) << saved;
      EXPECT_EQ(SolutionValues(saved), (std::map<std::string, double>{{"x", 3}, {"y", 9}})) << saved;
    }
    fs::remove_all(dir);
  }
}

// SAVESOL to a pipe (mkfifo) nobody reads: opening it waited for a reader
// for ever, a macro without a display with it. Now the line fails at once,
// naming the pipe, and the macro stops; RunCopy's minute is the timeout.
TEST(ProgramStartTest, ASolutionSavedToAPipeNobodyReadsStopsTheMacro) {
  const std::string dir = MakeProgramCopy("voq_start_pipe");
  WriteText(fs::path(dir) / "eq.txt", "x = 3\r\n");
  ASSERT_EQ(::mkfifo((fs::path(dir) / "pipe.txt").c_str(), 0600), 0);
  WriteText(fs::path(dir) / "run.vmf", "OPEN eq.txt\r\nSOLVE\r\nSAVESOL pipe.txt\r\nSAVESOL after.txt\r\n");
  const TProgramRun run = RunCopy(dir, {"run.vmf"});
  EXPECT_TRUE(run.Finished) << "the program did not end within a minute";
  EXPECT_EQ(run.Status, 1) << run.Errors;
  EXPECT_NE(run.Errors.find("voq: the macro run.vmf stopped: The file pipe.txt could not be written: "
                            "no program reads this pipe."),
            std::string::npos)
      << run.Errors;
  EXPECT_FALSE(fs::exists(fs::path(dir) / "after.txt"));
  fs::remove_all(dir);
}

// A macro's log goes to the user's runtime folder, where the single-copy
// locks are, never beside the program (where every user's and every
// copy's macro wrote one log over the others'); a second copy, started
// while another copy holds the first copy's lock, writes a log of its own
// and leaves the first copy's as it was.
TEST(ProgramStartTest, AMacrosLogGoesToTheUsersFolderOneForEachCopy) {
  const std::string dir = MakeProgramCopy("voq_start_log");
  WriteText(fs::path(dir) / "first.vmf", "NEW\r\n");
  WriteText(fs::path(dir) / "second.vmf", "NEW\r\nNEW\r\n");
  const fs::path runtime = fs::path(dir) / "rt";
  const TProgramRun first = RunCopy(dir, {"first.vmf"});
  ASSERT_TRUE(first.Finished);
  EXPECT_EQ(first.Status, 0) << first.Errors;
  EXPECT_FALSE(fs::exists(fs::path(dir) / "VOQMacro.log")) << "the log was written beside the program";
  const std::string log = ReadText(runtime / "VOQMacro.log");
  EXPECT_NE(log.find("Starting execution of first.vmf"), std::string::npos) << log;
  // Another copy of the user's holds the first copy's lock, as a running
  // program does.
  const int lock = ::open((runtime / "VOQApp.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_SH), 0);
  const TProgramRun second = RunCopy(dir, {"second.vmf"});
  ::close(lock);
  ASSERT_TRUE(second.Finished);
  EXPECT_EQ(second.Status, 0) << second.Errors;
  const std::string secondLog = ReadText(runtime / "VOQMacro(2).log");
  EXPECT_NE(secondLog.find("Starting execution of second.vmf"), std::string::npos) << secondLog;
  EXPECT_EQ(ReadText(runtime / "VOQMacro.log"), log);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "VOQMacro.log"));
  fs::remove_all(dir);
}

// A macro named on the command line without a display, whose solve fails
// in a block: nobody can answer "Update guess values and continue?", the
// script's No stops the macro, and the program ends with what the box
// said, not "Calculations cancelled by user.": nobody cancelled. The log
// says the same.
TEST(ProgramStartTest, AHeadlessMacroWhoseBlockFailsEndsWithTheFailure) {
  const std::string dir = MakeProgramCopy("voq_start_block");
  WriteText(fs::path(dir) / "block.txt", "x^2 + y^2 = -1\r\nx*y = 2\r\n");
  WriteText(fs::path(dir) / "run.vmf", "OPEN block.txt\r\nSOLVE\r\n");
  const TProgramRun run = RunCopy(dir, {"run.vmf"});
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.Status, 1) << run.Errors;
  const std::string reason =
      "The problem failed to converge in the allowable number of iterations  while solving equations in Block 1.";
  EXPECT_NE(run.Errors.find("voq: the macro run.vmf stopped: " + reason + "\n"), std::string::npos) << run.Errors;
  EXPECT_EQ(run.Errors.find("cancelled"), std::string::npos) << run.Errors;
  const std::string log = ReadText(fs::path(dir) / "rt" / "VOQMacro.log");
  EXPECT_NE(log.find("*** Error *** " + reason), std::string::npos) << log;
  fs::remove_all(dir);
}

// "voq /HIDE" where nobody watches (the offscreen platform) while another
// copy runs: the "another copy is running" question cannot be seen, so the
// copy starts as with "/MULT" and serves its clients (its socket appears)
// instead of waiting for ever on an unseen box.
TEST(ProgramStartTest, HiddenWithoutADisplayStartsBesideAnotherCopy) {
  testing::EnsureApplication();
  const std::string dir = MakeProgramCopy("voq_start_hidden");
  const std::string runtime = testing::MakeShortTempFolder("voq_rt");
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  // Another copy of the user's holds the first copy's lock in the user's
  // runtime folder, as a running program does.
  const int lock = ::open((fs::path(runtime) / "VOQApp.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_SH), 0);
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
  env.remove("VOQ_TEST_GRAB");
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(dir));
  process.start(QString::fromStdString(dir + "/voq"), {"/HIDE"});
  ASSERT_TRUE(process.waitForStarted(20000));
  const std::string socket = runtime + "/voq-dde-offscreen-p" + std::to_string(process.processId());
  // The start takes seconds, more under the sanitizers on a busy machine.
  (void)QTest::qWaitFor([&] { return fs::exists(socket) || process.state() == QProcess::NotRunning; }, 90000);
  EXPECT_TRUE(fs::exists(socket)) << "the hidden copy did not start: "
                                  << process.readAllStandardError().toStdString();
  EXPECT_EQ(process.state(), QProcess::Running);
  process.kill();
  process.waitForFinished(5000);
  ::close(lock);
  fs::remove_all(runtime);
  fs::remove_all(dir);
}

// What the program stores (the defaults by Preferences > Store, a constant
// by the Constants dialog, the recent files by File > Exit) is what its next
// start reads: one folder for writing and reading them.
TEST(ProgramStartTest, SettingsStoredByTheProgramAreReadAtItsNextStart) {
  testing::EnsureApplication();
  const std::string dir = MakeProgramCopy("voq_start_store");
  const std::string document = dir + "/doc.txt";
  WriteText(document, "c = Kx#\r\n");
  {
    // The first run: its main window made as the copy makes its own, with
    // the copy's folder as the program's.
    QtPlatform platform;
    TVOQ_D window;
    window.InstallHostServices(platform);
    window.FormCreate(dir);
    TFileMenu fileMenu(window);
    ModelState.DefaultsWritable = 1;
    {
      TPreferencesDlg preferences;
      preferences.show();
      preferences.FileListBox()->setChecked(true);
      QTest::mouseClick(preferences.Store(), Qt::LeftButton);
      ASSERT_EQ(preferences.result(), QDialog::Accepted);
    }
    TConstantDlgModel constants;
    TConstantRecord constant;
    constant.Name = "Kx#";
    constant.Description = "A constant of this test";
    constant.SIValueText = constant.EnglishValueText = "2.5";
    constant.SIValue = constant.EnglishValue = 2.5L;
    constant.SIUnits = constant.EnglishUnits = "-";
    constants.AddConstant(constant);
    ASSERT_TRUE(constants.StoreBtnClick());
    window.RecentFiles = {document};
    MarkDocumentUnchanged();
    window.show();
    window.Action("Exit1")->trigger();
    ASSERT_TRUE(window.Exiting);
  }
  RestoreInstalledHost();

  // The next start lists the recent file, which it keeps only when the
  // stored defaults say so.
  const std::string grab = (voq::testing::TestOutputFolder("shell") / "restart_after_store.png").string();
  fs::create_directories(fs::path(grab).parent_path());
  fs::remove(grab + ".txt");
  const TProgramRun started = RunCopy(dir, {}, QString::fromStdString(grab));
  EXPECT_TRUE(started.Finished);
  EXPECT_EQ(started.Status, 0) << started.Errors;
  const std::string menu = ReadText(grab + ".txt");
  EXPECT_NE(menu.find("file=1. " + document), std::string::npos) << menu;
  EXPECT_EQ(menu.substr(menu.find("alerts=")), "alerts=") << "no alert at the start";

  // And the stored constant is known to the next start's equations.
  WriteText(fs::path(dir) / "run.vmf", "OPEN doc.txt\r\nSOLVE\r\nSAVESOL out.txt\r\nQUIT\r\n");
  const TProgramRun solved = RunCopy(dir, {"run.vmf"});
  EXPECT_TRUE(solved.Finished);
  const std::map<std::string, double> values = SolutionValues(ReadText(fs::path(dir) / "out.txt"));
  ASSERT_TRUE(values.count("c"));
  EXPECT_EQ(values.at("c"), 2.5);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace voq
