// The bundled examples pass their own unit check: every equation file of
// examples/ (with its table of runs where it has one) solved by voq-solve
// under $CHECKUNITS ON gives no unit message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::ReadFileText;
using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::WriteTempFile;

namespace fs = std::filesystem;

TEST(ExamplesUnits, EveryExamplePassesItsUnitCheck) {
  const fs::path examples = fs::path(VOQ_CASES_DIR) / ".." / ".." / "examples";
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() != ".txt") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string checked =
        WriteTempFile("checked_" + name, "$CHECKUNITS ON\n" + ReadFileText(entry.path().string()));
    std::vector<std::string> arguments;
    // A model solved over a table of runs names it "<stem>_runs.csv".
    const fs::path runs = examples / (entry.path().stem().string() + "_runs.csv");
    if (fs::exists(runs)) arguments = {"--table", runs.string()};
    arguments.push_back(checked);
    const SolverRun r = RunVoqSolve(arguments);
    EXPECT_EQ(r.status, 0) << name << "\n" << r.err;
    EXPECT_EQ(r.err.find("Unit check"), std::string::npos) << name << "\n" << r.err;
    EXPECT_EQ(r.out.find("Unit check"), std::string::npos) << name << "\n" << r.out;
  }
  EXPECT_GE(files, 2);
}

}  // namespace
