// voq-solve --time-limit is the run's one deadline: every loop of the
// calculation stops at it with error 50, not only the solver's iterations,
// and the document a rescue saves keeps its own stop criteria.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "documents/document_files.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "solver_process.h"

namespace {

namespace fs = std::filesystem;
using voq::testing::RunVoqSolveWithin;
using voq::testing::SolverRun;
using voq::testing::TempPath;
using voq::testing::WriteTempFile;

// A routine body counting to n in the interpreter: a thousand million
// passes take minutes, far past any limit below.
const std::string kSlow =
    "FUNCTION Slow(a, n)\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > n)\r\n  Slow := a\r\nEND\r\n";

// Each loop stops at the limit with error 50, the limit's own line, and no
// word of the watchdog that would end a loop that polls nothing. The test's
// own limit is generous, for a loaded machine: a run that outlives it is
// killed there and fails the test, the loops after it not tried.
TEST(VoqSolveDeadlineTest, TheTimeLimitStopsEveryLoop) {
  constexpr std::chrono::seconds kOwnLimit(30);
  struct TCase {
    const char* Loop;
    std::string Text;
  };
  const TCase cases[] = {
      {"a FUNCTION's loop", kSlow + "y = Slow(2, 1E9)\r\n"},
      {"DUPLICATE", kSlow + "DUPLICATE k = 1, 1000\r\n  y[k] = Slow(k, 1E6)\r\nEND\r\n"},
      {"the iterations", kSlow + "x^2 + Slow(1, 1E7) = 0\r\n"},
      {"an integral", kSlow + "y = INTEGRAL(Slow(t, 1E7), t, 0, 1)\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Loop);
    const std::string equations = WriteTempFile("deadline_loop.txt", c.Text);
    const SolverRun r = RunVoqSolveWithin(kOwnLimit, {"--time-limit", "1", equations});
    ASSERT_FALSE(r.outlived) << "still running after " << kOwnLimit.count() << " s with --time-limit 1\n" << r.err;
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("Error 50: The maximum time specified in the Stop Criteria has been exceeded."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("did not stop in time"), std::string::npos) << r.err;
  }
}

// A routine that never returns under a limit of 1 s and a tolerance of
// 1E-9 from the command line: the document saved in VOQERROR.VOQ keeps
// the stop criteria it had (a text file's, the defaults), not the run's.
TEST(VoqSolveDeadlineTest, ARescuedDocumentKeepsItsOwnStopCriteria) {
  const fs::path work = TempPath("deadline_rescue");
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path library = work / "SPIN.DLF";
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "FAULTY.DLL", library);
  const fs::path equations = work / "eq.txt";
  std::ofstream(equations, std::ios::binary) << "$INCLUDE " << library.string() << "\r\nx = 3\r\ny = SPIN(x)\r\n";
  const fs::path here = fs::current_path();
  fs::current_path(work);
  const SolverRun run = voq::testing::RunSolverBinary(
      VOQ_SOLVE_BINARY, {"--time-limit", "1", "--tolerance", "1E-9", equations.string()}, 0, std::chrono::seconds(30));
  fs::current_path(here);
  ASSERT_FALSE(run.outlived) << "still running after 30 s with --time-limit 1\n" << run.err;
  EXPECT_EQ(run.status, 2) << run.err;
  ASSERT_TRUE(fs::exists(work / "VOQERROR.VOQ")) << run.err;
  const voq::TStopCriteriaRecord before = voq::ModelState.StopCriteria;
  ASSERT_TRUE(voq::ReadDocumentFile((work / "VOQERROR.VOQ").string(), false));
  const voq::TStopCriteriaRecord rescued = voq::ModelState.StopCriteria;
  voq::ModelState.StopCriteria = before;
  EXPECT_NE(rescued.MaxElapsedSeconds, 1);
  EXPECT_NE(rescued.RelativeResidualTolerance, 1E-9L);
  EXPECT_EQ(rescued.MaxElapsedSeconds, voq::TStopCriteriaRecord{}.MaxElapsedSeconds);
  EXPECT_EQ(rescued.RelativeResidualTolerance, voq::TStopCriteriaRecord{}.RelativeResidualTolerance);
  fs::remove_all(work);
}

}  // namespace
