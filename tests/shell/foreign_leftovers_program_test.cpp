// What an external routine leaves behind to act after its call returned
// (a timer, a thread that signals, exits or crashes, an exit handler), on
// the desktop program's roads where nobody watches: a macro named on the
// command line and the data-exchange server, without a display. Every one
// of them ended the program with the signal's or the routine's status,
// nothing said, the document lost, the server's clients unanswered and its
// socket left behind. So did a signal a routine raises or sends whose
// default ends a process (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE,
// SIGTRAP, SIGSYS), and the guard acted inside a child a routine forks
// (false rescues, a second copy of the program running on). The routines
// are those of the tests' own libraries LINGERING.DLL and UNRULY.DLL
// (tests/external/lingering.c, unruly.c).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QLocalSocket>
#include <QTest>

#include "program_copy.h"
#include "qt_app.h"
#include "served_program.h"

namespace voq {
namespace {

namespace fs = std::filesystem;
using testing::Client;
using testing::Folder;
using testing::TServedProgram;
using testing::WriteText;

// How a case's equations use its routine: it returns with a timer armed
// and WAIT follows (a span in which the timer would go off), its thread
// acts while the run loops for ever after it, it registers an exit
// handler and the run ends, or it acts inside its call alone.
enum class TLeftoverUse { TimerLeft, ThreadActs, ExitHandler, InCall };

struct TLeftoverCase {
  const char* Routine;
  TLeftoverUse Use;
  // Said on stderr, besides the routine's and the library's names; empty
  // for a case that ends well.
  std::vector<std::string> Said;
  // The routine's library, its argument x, and the solution's line of y
  // when the case ends well.
  const char* Library = "LINGERING.DLL";
  int X = 3;
  const char* Y = "y=3";
};

const std::vector<TLeftoverCase>& RescuedCases() {
  static const std::vector<TLeftoverCase> cases = {
      {"LATEALARM", TLeftoverUse::ThreadActs, {"ignal " + std::to_string(SIGALRM) + " (SIGALRM)"}},
      {"LATEITIMER", TLeftoverUse::ThreadActs, {"ignal " + std::to_string(SIGVTALRM) + " (SIGVTALRM)"}},
      {"LATETIMER", TLeftoverUse::ThreadActs, {"ignal " + std::to_string(SIGUSR1) + " (SIGUSR1)"}},
      {"LATERAISE", TLeftoverUse::ThreadActs, {"(SIGRTMIN)"}},
      {"LATEEXIT", TLeftoverUse::ThreadActs, {"an exit with status 9"}},
      {"LATECRASH", TLeftoverUse::ThreadActs, {" segmentation fault"}},
      {"ATEXIT13", TLeftoverUse::ExitHandler, {"he exit handler that the external routine", "an exit with status 13"}},
      {"ATEXITPAUSE", TLeftoverUse::ExitHandler, {"he exit handler that the external routine", "within 5 s"}},
      {"ONEXIT14", TLeftoverUse::ExitHandler, {"he exit handler that the external routine", "an exit with status 14"}},
  };
  return cases;
}

// The signals of a routine's that would end the program by their default
// and that these roads handle each in their own way (the server takes the
// first three itself while it serves; theirs alone for the server road,
// and under the sanitizers, whose programs start slowly): raised inside the
// call, and sent to the program by a thread the call left. Every other
// signal of the kind takes the guard's one road (the guard's own tests try
// each). A write into the pipe of a helper that has ended, inside the call
// or on such a thread, fails instead (the program ignores SIGPIPE): the run
// ends well.
std::vector<TLeftoverCase> SignalCases(bool serverOnly) {
  const struct {
    int Number;
    const char* Name;
  } kinds[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},
               {SIGQUIT, "SIGQUIT"}, {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"}};
#if defined(VOQ_ADDRESS_SANITIZER)
  serverOnly = true;
#endif
  std::vector<TLeftoverCase> cases;
  for (const auto& s : kinds) {
    if (serverOnly && s.Number != SIGTERM && s.Number != SIGHUP && s.Number != SIGINT) continue;
    const std::string named = "ignal " + std::to_string(s.Number) + " (" + s.Name + ") sent within the program";
    cases.push_back({"RAISE", TLeftoverUse::InCall, {" ended with s" + named}, "UNRULY.DLL", s.Number});
    cases.push_back(
        {"LATEKILL", TLeftoverUse::ThreadActs, {named + " reached the program after"}, "UNRULY.DLL", s.Number});
  }
  if (serverOnly) return cases;
  cases.push_back({"PIPE", TLeftoverUse::InCall, {}, "UNRULY.DLL"});
  cases.push_back({"LATEPIPE", TLeftoverUse::TimerLeft, {}, "UNRULY.DLL"});
  return cases;
}

// A routine's child process, which ends as it would without the guard,
// the routine given its end (a failed exec's 127, a child that returned
// into the program, exit(3), a crash's 128 + 11, a child forked on a
// thread of the routine's): the run goes on, nothing rescued. The first
// two, which the roads met, alone where the guard's own tests and the
// server's try every kind.
std::vector<TLeftoverCase> ChildCases(bool firstTwo) {
  std::vector<TLeftoverCase> cases = {{"FORKEXEC", TLeftoverUse::InCall, {}, "UNRULY.DLL", 2, "y=127"},
                                      {"FORKRETURN", TLeftoverUse::InCall, {}, "UNRULY.DLL", 2, "y=0"},
                                      {"FORKEXIT", TLeftoverUse::InCall, {}, "UNRULY.DLL", 2, "y=3"},
                                      {"FORKCRASH", TLeftoverUse::InCall, {}, "UNRULY.DLL", 2, "y=139"},
                                      {"FORKTHREAD", TLeftoverUse::InCall, {}, "UNRULY.DLL", 2, "y=0"}};
  if (firstTwo) cases.resize(2);
  return cases;
}

std::string CaseName(const TLeftoverCase& c) { return std::string(c.Routine) + "(" + std::to_string(c.X) + ")"; }

// In dir: the library copied as the routine's (a library of one routine is
// found by its name), WAIT's beside it, and eq.txt calling them.
void WriteLeftoverCase(const std::string& dir, const TLeftoverCase& c) {
  const std::string library = dir + "/" + c.Routine + ".DLF";
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / c.Library, library);
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "LINGERING.DLL", dir + "/WAIT.DLF");
  std::string text = "$INCLUDE " + library + "\r\n$INCLUDE " + dir + "/WAIT.DLF\r\n";
  if (c.Use == TLeftoverUse::ThreadActs) {
    text += "FUNCTION Forever(a)\r\n  x := a\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL x < 0\r\n"
            "  Forever := x\r\nEND\r\n";
  }
  text += "x = " + std::to_string(c.X) + "\r\ny = " + std::string(c.Routine) + "(x)\r\n";
  if (c.Use == TLeftoverUse::TimerLeft) text += "z = WAIT(y)\r\n";
  if (c.Use == TLeftoverUse::ThreadActs) text += "z = Forever(y)\r\n";
  WriteText(dir + "/eq.txt", text);
  // The time limit only stops a run that would hang.
  WriteText(dir + "/m.vmf", "STOPCRIT TIME=60\r\nOPEN " + dir + "/eq.txt\r\nSOLVE\r\nSAVESOL " + dir + "/out.txt\r\n");
}

void ExpectRescued(TServedProgram& program, const TLeftoverCase& c, int status) {
  const std::string errors = program.Errors();
  const std::string dir = Folder(program);
  EXPECT_EQ(status, 4) << errors;
  EXPECT_NE(errors.find("voq: Unexpected fatal error #4: "), std::string::npos) << errors;
  EXPECT_NE(errors.find(dir + "/" + c.Routine + ".DLF"), std::string::npos) << errors;
  for (const std::string& said : c.Said) EXPECT_NE(errors.find(said), std::string::npos) << errors;
  EXPECT_NE(errors.find("Your file has been saved in VOQERROR.VOQ"), std::string::npos) << errors;
  EXPECT_TRUE(fs::exists(dir + "/VOQERROR.VOQ"));
}

// A macro named on the command line: each case is rescued (status 4, the
// document saved, the routine and what happened named); an exit handler
// runs once the macro saved its solution. A timer of every kind the
// routine returned with armed is cancelled instead, and a routine's child
// ends as it would: the macro ends well. The programs run at once.
TEST(ForeignLeftoversProgramTest, AMacroIsRescuedFromWhatARoutineLeftBehind) {
  testing::EnsureApplication();
  std::vector<TLeftoverCase> cases = RescuedCases();
  for (const std::vector<TLeftoverCase>& more : {SignalCases(false), ChildCases(true)})
    cases.insert(cases.end(), more.begin(), more.end());
  for (const char* timer : {"TIMERALRM", "TIMERUSR1", "TIMERRT", "TIMERVTALRM", "TIMERTHREAD", "TIMERTID",
                            "ITIMERVIRT", "ITIMERPROF", "QUICKHANDLER"}) {
    const bool handler = std::string(timer) == "QUICKHANDLER";
    cases.push_back({timer, handler ? TLeftoverUse::ExitHandler : TLeftoverUse::TimerLeft, {}});
  }
  std::vector<std::unique_ptr<TServedProgram>> programs;
  for (const TLeftoverCase& c : cases) {
    programs.push_back(std::make_unique<TServedProgram>(
        0, [&c](const std::string& dir) { WriteLeftoverCase(dir, c); }, QStringList{"%d/m.vmf", "/MULT"}));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const TLeftoverCase& c = cases[i];
    SCOPED_TRACE(CaseName(c));
    const int status = programs[i]->Ended(90000);
    const std::string dir = Folder(*programs[i]);
    if (c.Use != TLeftoverUse::ThreadActs && (c.Use != TLeftoverUse::InCall || c.Said.empty())) {
      EXPECT_NE(testing::ReadText(dir + "/out.txt").find(c.Y), std::string::npos);
    }
    if (c.Said.empty()) {
      EXPECT_EQ(status, 0) << programs[i]->Errors();
      EXPECT_FALSE(fs::exists(dir + "/VOQERROR.VOQ"));
    } else {
      ExpectRescued(*programs[i], c, status);
    }
  }
}

// The data-exchange server: a client's SOLVE runs while a routine's thread
// acts or the routine raises a signal (the client is answered "ACK Error",
// the program rescued), or ends well and QUIT ends the program, whose exit
// handlers are rescued as it ends. A routine's child ends as it would:
// SOLVE answers "ACK CalcsDone", the client is served on, and QUIT ends the
// program well, no copy of it left. The programs run at once.
TEST(ForeignLeftoversProgramTest, TheServerIsRescuedFromWhatARoutineLeftBehind) {
  testing::EnsureApplication();
  std::vector<TLeftoverCase> cases = RescuedCases();
  for (const std::vector<TLeftoverCase>& more : {SignalCases(true), ChildCases(false)})
    cases.insert(cases.end(), more.begin(), more.end());
  std::vector<std::unique_ptr<TServedProgram>> programs;
  for (const TLeftoverCase& c : cases) {
    programs.push_back(
        std::make_unique<TServedProgram>(0, [&c](const std::string& dir) { WriteLeftoverCase(dir, c); }));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const TLeftoverCase& c = cases[i];
    SCOPED_TRACE(CaseName(c));
    ASSERT_TRUE(programs[i]->Serving()) << programs[i]->Errors();
    const std::string dir = Folder(*programs[i]);
    auto client = Client(*programs[i]);
    EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [STOPCRIT TIME 60]"), "ACK CalcsDone");
    // A routine that raises its signal in its call does so as the document
    // opens (its equation has one unknown, worked out as it is read).
    const bool raises = c.Use == TLeftoverUse::InCall && !c.Said.empty();
    EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [OPEN " + dir + "/eq.txt]"),
              raises ? "ACK Error" : "ACK CalcsDone");
    const bool acts = c.Use == TLeftoverUse::ThreadActs || raises;
    if (!raises) {
      EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [SOLVE]", 60000), acts ? "ACK Error" : "ACK CalcsDone");
    }
    if (c.Said.empty()) {
      EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [SAVESOL " + dir + "/out.txt]"), "ACK CalcsDone");
      EXPECT_NE(testing::ReadText(dir + "/out.txt").find(c.Y), std::string::npos);
    }
    if (!acts) {
      client->write("EXECUTE QUIT\n");
      client->flush();
    }
    const int status = programs[i]->Ended(60000);
    if (c.Said.empty()) {
      EXPECT_EQ(status, 0) << programs[i]->Errors();
      EXPECT_FALSE(fs::exists(dir + "/VOQERROR.VOQ"));
    } else {
      ExpectRescued(*programs[i], c, status);
    }
    // The socket is gone with the program, and no copy of it serves the
    // name.
    EXPECT_FALSE(fs::exists(programs[i]->Name()));
    QLocalSocket late;
    late.connectToServer(QString::fromStdString(programs[i]->Name()));
    EXPECT_FALSE(late.waitForConnected(1000));
  }
}

#if !defined(VOQ_ADDRESS_SANITIZER)
// Under a limit on its address space (ulimit -v), a routine that takes the
// memory and keeps it made the program crash at a later step in the font
// code (status 139, nothing saved, nothing said). It is rescued as it
// returns, named, the document saved; a routine that frees what it took
// leaves a run that ends well.
TEST(ForeignLeftoversProgramTest, AMacroIsRescuedFromARoutineThatTakesTheMemory) {
  testing::EnsureApplication();
  // The program's start needs well under half of it.
  constexpr rlim_t kLimit = rlim_t(2) << 30;
  const std::vector<TLeftoverCase> cases = {
      {"GREEDY", TLeftoverUse::InCall, {"returned with nearly all the memory the program may use taken"}, "UNRULY.DLL"},
      {"GREEDYFREE", TLeftoverUse::InCall, {}, "UNRULY.DLL", 3, "y="}};
  std::vector<std::unique_ptr<TServedProgram>> programs;
  for (const TLeftoverCase& c : cases) {
    programs.push_back(std::make_unique<TServedProgram>(
        0, [&c](const std::string& dir) { WriteLeftoverCase(dir, c); }, QStringList{"%d/m.vmf", "/MULT"}, kLimit));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const TLeftoverCase& c = cases[i];
    SCOPED_TRACE(c.Routine);
    const int status = programs[i]->Ended(90000);
    if (c.Said.empty()) {
      EXPECT_EQ(status, 0) << programs[i]->Errors();
      EXPECT_NE(testing::ReadText(Folder(*programs[i]) + "/out.txt").find(c.Y), std::string::npos);
    } else {
      ExpectRescued(*programs[i], c, status);
    }
  }
}
#endif

}  // namespace
}  // namespace voq
