// What an external routine leaves behind to act after its call returned
// (a timer, a thread that signals, exits or crashes, an exit handler), on
// the desktop program's roads where nobody watches: a macro named on the
// command line and the data-exchange server, without a display. Every one
// of them ended the program with the signal's or the routine's status,
// nothing said, the document lost, the server's clients unanswered and its
// socket left behind. The routines are those of the tests' own library
// LINGERING.DLL (tests/external/lingering.c).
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
// acts while the run loops for ever after it, or it registers an exit
// handler and the run ends.
enum class TLeftoverUse { TimerLeft, ThreadActs, ExitHandler };

struct TLeftoverCase {
  const char* Routine;
  TLeftoverUse Use;
  // Said on stderr, besides the routine's and the library's names; empty
  // for a case that ends well.
  std::vector<std::string> Said;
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

// In dir: the library copied as the routine's (a library of one routine is
// found by its name), WAIT's beside it, and eq.txt calling them.
void WriteLeftoverCase(const std::string& dir, const TLeftoverCase& c) {
  const std::string library = dir + "/" + c.Routine + ".DLF";
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "LINGERING.DLL", library);
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "LINGERING.DLL", dir + "/WAIT.DLF");
  std::string text = "$INCLUDE " + library + "\r\n$INCLUDE " + dir + "/WAIT.DLF\r\n";
  if (c.Use == TLeftoverUse::ThreadActs) {
    text += "FUNCTION Forever(a)\r\n  x := a\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL x < 0\r\n"
            "  Forever := x\r\nEND\r\n";
  }
  text += "x = 3\r\ny = " + std::string(c.Routine) + "(x)\r\n";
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
// routine returned with armed is cancelled instead, and the macro ends
// well. The programs run at once.
TEST(ForeignLeftoversProgramTest, AMacroIsRescuedFromWhatARoutineLeftBehind) {
  testing::EnsureApplication();
  std::vector<TLeftoverCase> cases = RescuedCases();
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
    SCOPED_TRACE(c.Routine);
    const int status = programs[i]->Ended(90000);
    const std::string dir = Folder(*programs[i]);
    if (c.Use != TLeftoverUse::ThreadActs) {
      EXPECT_NE(testing::ReadText(dir + "/out.txt").find("y=3"), std::string::npos);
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
// acts (the client is answered "ACK Error", the program rescued), or ends
// well and QUIT ends the program, whose exit handlers are rescued as it
// ends. The programs run at once.
TEST(ForeignLeftoversProgramTest, TheServerIsRescuedFromWhatARoutineLeftBehind) {
  testing::EnsureApplication();
  const std::vector<TLeftoverCase>& cases = RescuedCases();
  std::vector<std::unique_ptr<TServedProgram>> programs;
  for (const TLeftoverCase& c : cases) {
    programs.push_back(
        std::make_unique<TServedProgram>(0, [&c](const std::string& dir) { WriteLeftoverCase(dir, c); }));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const TLeftoverCase& c = cases[i];
    SCOPED_TRACE(c.Routine);
    ASSERT_TRUE(programs[i]->Serving()) << programs[i]->Errors();
    const std::string dir = Folder(*programs[i]);
    auto client = Client(*programs[i]);
    EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [STOPCRIT TIME 60]"), "ACK CalcsDone");
    EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [OPEN " + dir + "/eq.txt]"), "ACK CalcsDone");
    const bool acts = c.Use == TLeftoverUse::ThreadActs;
    EXPECT_EQ(TServedProgram::Ask(*client, "EXECUTE [SOLVE]", 60000), acts ? "ACK Error" : "ACK CalcsDone");
    if (!acts) {
      client->write("EXECUTE QUIT\n");
      client->flush();
    }
    ExpectRescued(*programs[i], c, programs[i]->Ended(60000));
    // The socket is gone with the program.
    EXPECT_FALSE(fs::exists(programs[i]->Name()));
  }
}

}  // namespace
}  // namespace voq
