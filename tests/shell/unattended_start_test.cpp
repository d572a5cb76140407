// The desktop program started where nobody sees its start (a macro named on
// its command line, "/HIDE", on a display of the test's own or without one)
// never waits on a box nobody can answer, and a save whose target cannot
// take it fails instead of holding the program for ever.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file_replace.h"
#include "documents/distributable_file.h"
#include "documents/document_image.h"
#include "own_x_server.h"
#include "program_copy.h"
#include "qt_app.h"
#include "shell/distributable_program.h"

namespace voq {
namespace {

namespace fs = std::filesystem;
using testing::MakeProgramCopy;
using testing::ReadText;
using testing::WriteText;

struct TUnattendedOutcome {
  bool Ended = false;
  int Status = -1;
  bool Serving = false;
  std::string Errors;
};

// Starts program (a copy's file) in dir with arguments, its runtime folder
// dir/rt; on x's display when given, else offscreen; fileSizeLimit > 0
// limits the files it writes. Waits until it ends, or (a hidden start)
// serves its socket, two minutes at most, then ends it. A macro's program
// serves its socket while the macro plays: it is waited for to its end.
TUnattendedOutcome StartUnattended(const std::string& program, const std::string& dir, const QStringList& arguments,
                    const testing::TOwnXServer* x, rlim_t fileSizeLimit = 0) {
  const std::string runtime = dir + "/rt";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (x != nullptr) {
    x->Into(env);
    // On a display the system's session-bus library keeps its connection
    // when the program ends at once beside another copy; the leak check of
    // a sanitizer build would make that end a failure. The program's own
    // allocations are checked by the cases without a display.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
  } else {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  }
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
  env.remove("VOQ_TEST_GRAB");
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(dir));
  if (fileSizeLimit > 0) {
    process.setChildProcessModifier([fileSizeLimit] {
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
  }
  process.start(QString::fromStdString(program), arguments);
  TUnattendedOutcome outcome;
  if (!process.waitForStarted(20000)) return outcome;
  const bool hidden = arguments.contains("/HIDE");
  (void)QTest::qWaitFor(
      [&] {
        return process.state() == QProcess::NotRunning || (hidden && !testing::ProgramSocketIn(runtime).empty());
      },
      120000);
  outcome.Serving = !testing::ProgramSocketIn(runtime).empty();
  outcome.Ended = process.state() == QProcess::NotRunning;
  if (outcome.Ended) {
    outcome.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + process.exitCode();
  } else {
    process.kill();
    process.waitForFinished(5000);
  }
  outcome.Errors = process.readAllStandardError().toStdString();
  return outcome;
}

// What a start finds beside the program.
enum class TUnattendedSetup { NoDataFolder, NoUnitsFile, DamagedDefaults, AnotherCopyRuns };

// Each way a start raises a box, where nobody sees it: the text goes to
// stderr and the start goes on, or ends with status 2 where it cannot;
// nothing waits. "/HIDE" and a macro, offscreen and on a display of the
// test's own (the hidden window, and the macro's minimised one, show a box
// nobody looks at). Before, each of these waited for ever on its box (a
// start without its data folder, nothing on stderr and no socket), and
// "/HIDE" on a display waited on the question about the user's other copy.
TEST(UnattendedStartTest, NoBoxOfTheStartWaitsWhereNobodySeesIt) {
  testing::EnsureApplication();
  const std::string units = "The UNITS.TXT file was not found.";
  const std::string defaults = "The VOQ.DFT file is either missing or corrupted.";
  const std::string cannot = "voq: the program could not start";
  struct TCase {
    const char* What;
    TUnattendedSetup Setup;
    bool Macro;  // else "/HIDE"
    bool OnDisplay;
    int Status;  // -1: it serves its socket (hidden) or plays its macro
    std::vector<std::string> Said;
  };
  const std::vector<TCase> cases = {
      {"a macro without a data folder", TUnattendedSetup::NoDataFolder, true, false, 2, {units, defaults, cannot}},
      {"hidden without a data folder", TUnattendedSetup::NoDataFolder, false, false, 2, {units, defaults, cannot}},
      {"a macro on a display without a data folder", TUnattendedSetup::NoDataFolder, true, true, 2, {units, defaults}},
      {"hidden on a display without a data folder", TUnattendedSetup::NoDataFolder, false, true, 2, {units, defaults}},
      {"a macro without a units file", TUnattendedSetup::NoUnitsFile, true, false, 0, {units}},
      {"hidden on a display without a units file", TUnattendedSetup::NoUnitsFile, false, true, -1, {units}},
      {"hidden with damaged defaults", TUnattendedSetup::DamagedDefaults, false, false, 2, {defaults, cannot}},
      {"hidden on a display beside another copy", TUnattendedSetup::AnotherCopyRuns, false, true, -1, {}},
      {"a macro on a display beside another copy", TUnattendedSetup::AnotherCopyRuns, true, true, 0, {}},
  };
  std::unique_ptr<testing::TOwnXServer> x;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.OnDisplay && x == nullptr) {
      if (!testing::HasXTools()) continue;
      x = std::make_unique<testing::TOwnXServer>();
    }
    if (c.OnDisplay && !x->Started()) continue;
    const std::string dir = MakeProgramCopy("voq_unattended");
    WriteText(fs::path(dir) / "eq.txt", "x = 3\r\ny = x^2\r\n");
    WriteText(fs::path(dir) / "run.vmf", "OPEN eq.txt\r\nSOLVE\r\nSAVESOL out.txt\r\n");
    int lock = -1;
    switch (c.Setup) {
      case TUnattendedSetup::NoDataFolder: fs::remove_all(fs::path(dir) / "data"); break;
      case TUnattendedSetup::NoUnitsFile: fs::remove(fs::path(dir) / "data" / "UNITS.TXT"); break;
      case TUnattendedSetup::DamagedDefaults: fs::resize_file(fs::path(dir) / "data" / "VOQ.DFT", 100); break;
      case TUnattendedSetup::AnotherCopyRuns:
        // Another copy of the user's holds the first copy's lock in the
        // user's runtime folder, as a running program does.
        fs::create_directories(fs::path(dir) / "rt");
        lock = ::open((fs::path(dir) / "rt" / "VOQApp.lock").c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_SH), 0);
        break;
    }
    const QStringList arguments = c.Macro ? QStringList{"run.vmf"} : QStringList{"/HIDE"};
    const TUnattendedOutcome run = StartUnattended(dir + "/voq", dir, arguments, c.OnDisplay ? x.get() : nullptr);
    if (c.Status >= 0) {
      EXPECT_TRUE(run.Ended) << "the program waited: " << run.Errors;
      EXPECT_EQ(run.Status, c.Status) << run.Errors;
      EXPECT_FALSE(run.Serving);
    } else {
      EXPECT_TRUE(run.Serving) << "the hidden program did not start: " << run.Errors;
    }
    for (const std::string& said : c.Said) EXPECT_NE(run.Errors.find(said), std::string::npos) << run.Errors;
    if (c.Macro && c.Status == 0) {
      EXPECT_NE(ReadText(fs::path(dir) / "out.txt").find("y=9"), std::string::npos);
    }
    if (lock >= 0) ::close(lock);
    fs::remove_all(dir);
  }
}

// A distributable program with a start-up message, started hidden: the
// message, which a box would have held up for ever, goes to stderr, and
// the program serves its clients.
TEST(UnattendedStartTest, ADistributableProgramsStartupMessageGoesToStderrWhereNobodySeesIt) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_unattended_dist");
  ASSERT_TRUE(WriteDocumentBinary(dir + "/Model.VOQ", "x = 3"));
  TDistributableSetup setup;
  setup.ExeName = dir + "/Prog.EXE";
  setup.SplashLines = {"", "a", "b", "c"};
  for (int p = 1; p <= 5; ++p) setup.Pages[p].Options = DefaultDistributableOptions();
  setup.Pages[1].FileName = dir + "/Model.VOQ";
  setup.Pages[1].MenuText = "Model";
  setup.ShowMessage = true;
  setup.StartupText = "Read this first";
  TDistributableInfo info;
  ASSERT_EQ(BuildDistributableProgram(setup, testing::GuiBinary(), info), 0);
  fs::create_directory_symlink(fs::path(testing::GuiBinary()).parent_path() / "data", fs::path(dir) / "data");
  const TUnattendedOutcome run = StartUnattended(setup.ExeName, dir, {"/HIDE"}, nullptr);
  EXPECT_TRUE(run.Serving) << "the hidden program did not start: " << run.Errors;
  EXPECT_NE(run.Errors.find("voq: Read this first"), std::string::npos) << run.Errors;
  fs::remove_all(dir);
}

// A document saved where it cannot go whole, by a macro without a display:
// into a pipe whose reader never reads (the save waited for ever once the
// pipe was full), and under a file size limit (the system's SIGXFSZ ended
// the program at once, nothing said). Each save fails with the reason, the
// macro stops there (status 1) and nothing is left in the target's place.
TEST(UnattendedStartTest, ASaveThatCannotFinishStopsTheMacroInsteadOfWaiting) {
  testing::EnsureApplication();
  // A document of some 150 KB (the editor holds 192 KB): more than a pipe
  // holds.
  std::string text = "{";
  for (int i = 0; i < 2200; ++i) text += "A comment line that makes the document larger than a pipe holds.\r\n";
  text += "}\r\nx = 3\r\n";
  struct TCase {
    const char* What;
    bool Pipe;
    rlim_t FileSizeLimit;
    std::string Cause;
  };
  const TCase cases[] = {
      {"a pipe whose reader never reads", true, 0, "the program reading this pipe stopped reading."},
      {"a file size limit", false, 64 * 1024, "the disk is full."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string dir = MakeProgramCopy("voq_unattended_save");
    WriteText(fs::path(dir) / "big.txt", text);
    WriteText(fs::path(dir) / "run.vmf", "OPEN big.txt\r\nSAVE doc.voq\r\nSAVE after.voq\r\n");
    int reader = -1;
    if (c.Pipe) {
      ASSERT_EQ(::mkfifo((fs::path(dir) / "doc.voq").c_str(), 0600), 0);
      reader = ::open((fs::path(dir) / "doc.voq").c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
    }
    const TUnattendedOutcome run = StartUnattended(dir + "/voq", dir, {"run.vmf"}, nullptr, c.FileSizeLimit);
    EXPECT_TRUE(run.Ended) << "the save waited: " << run.Errors;
    EXPECT_EQ(run.Status, 1) << run.Errors;
    EXPECT_NE(run.Errors.find("voq: the macro run.vmf stopped: The file doc.voq could not be written: " + c.Cause),
              std::string::npos)
        << run.Errors;
    EXPECT_FALSE(fs::exists(fs::path(dir) / "after.voq"));
    if (!c.Pipe) {
      EXPECT_FALSE(fs::exists(fs::path(dir) / "doc.voq"));
    }
    if (reader >= 0) ::close(reader);
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace voq
