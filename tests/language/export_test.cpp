/*
 * Compiles a few assignments, records $EXPORT directives through ProcessDirective and then calls
 * ExportAfterRun, which writes the values to a file or the clipboard. The argument of
 * ExportAfterRun decides between writing anew and adding: 0 is a single solve, 1 the first run of
 * a table and higher numbers the later runs. Directives pile up in LanguageState.ExportDirectives,
 * so a test that wants a fresh target clears that list, and the error code with it. The last test
 * covers the range and item parsing that export lists rely on.
 */
#include "language/export_after_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/calc_state.h"
#include "language/directives.h"
#include "language/language_state.h"
#include "language/statement_compiler.h"
#include "language/store_fixture.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and an empty list of directives. The scripted platform stands in
// for the clipboard.
class ExportTest : public LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    BeginTestPass();
    LanguageState.ExportDirectives.clear();
    LanguageState.FirstRun = 1;
    // One folder per process: ctest runs these tests side by side.
    dir = fs::temp_directory_path() / ("voq_export_test_" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by an earlier process may still be there; old files
    // in it would make an append look like a longer export.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    LanguageState.ExportDirectives.clear();
    LanguageState.FirstRun = 1;
    fs::remove_all(dir);
    LanguageStoreTest::TearDown();
  }

  // The ASSERT leaves just this helper when it fails, and the calling test goes on.
  void Compile(const std::string& statement) {
    std::string text = statement;
    CompileStatement(text, kMaxStatementLength, TStatementPosition{});
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << statement;
  }
  void Directive(const std::string& statement) {
    std::string text = statement;
    bool handled = false;
    ProcessDirective(text, handled);
    ASSERT_TRUE(handled);
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  static std::string FileText(const std::string& path) {
    // Binary mode, so that the comparisons see the "\r\n" the export writes.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir;
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
};

TEST_F(ExportTest, CsvLineOfNumbersStringsAndRanges) {
  for (const char* s : {"A = 1.5", "B$ = 'text'", "C[1] = 1", "C[2] = 2", "C[3] = 3"}) Compile(s);
  // The path is quoted, which keeps its case, while the names behind it are upper-cased when the
  // directive is recorded. The range adds three values to the same line.
  Directive("$EXPORT '" + Path("out.csv") + "' A, B$, C[1..3]");
  ExportAfterRun(0);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(FileText(Path("out.csv")),
            "1.50000000E+00,'text',1.00000000E+00,2.00000000E+00,3.00000000E+00\r\n");
  // A second solve writes the file anew.
  ExportAfterRun(0);
  EXPECT_EQ(FileText(Path("out.csv")),
            "1.50000000E+00,'text',1.00000000E+00,2.00000000E+00,3.00000000E+00\r\n");
}

TEST_F(ExportTest, TxtHeaderOnlyWhenTheFileIsCreated) {
  Compile("T = 25");
  Compile("P = -0.5");
  TVariableRecord* t = VarNamed("T");
  // Style and digits go into the header, "F3" for style 1 with 3 digits, while the values keep the
  // one fixed number format. An empty unit leaves out the square brackets, but the blank behind
  // the name stays.
  t->Style = 1;
  t->Digits = 3;
  t->Units = "C";
  TVariableRecord* p = VarNamed("P");
  p->Style = 3;
  p->Digits = 12;
  p->Units = "";
  Directive("$EXPORT '" + Path("runs.txt") + "' T P");
  ExportAfterRun(1);  // the first run of a table run creates the file
  ExportAfterRun(2);  // later runs append
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(FileText(Path("runs.txt")),
            "-1 -2\r\nF3 T [C]\r\nA1 P \r\n"
            "2.50000000E+01,-5.00000000E-01\r\n"
            "2.50000000E+01,-5.00000000E-01\r\n");
}

TEST_F(ExportTest, AppendOnlyWhenAskedOrInLaterRuns) {
  Compile("x = 2");
  // With /A even a single solve, run 0, adds to an existing file; in the CSV test above the same
  // two calls without it left one line.
  Directive("$EXPORT /A '" + Path("a.csv") + "' x");
  ExportAfterRun(0);  // the file does not exist yet: created
  ExportAfterRun(0);  // now appended to
  EXPECT_EQ(FileText(Path("a.csv")), "2.00000000E+00\r\n2.00000000E+00\r\n");
}

TEST_F(ExportTest, ClipboardGrowsByOneLinePerRun) {
  Compile("x = 2");
  Directive("$EXPORT CLIPBOARD x");
  // The first run must replace this text rather than add to it. Later runs put the line break in
  // front of their line, so the clipboard never ends in one.
  platform.clipboard = "old";
  platform.hasClipboardText = true;
  ExportAfterRun(1);
  EXPECT_EQ(platform.clipboard, "2.00000000E+00");
  ExportAfterRun(2);
  ExportAfterRun(3);
  EXPECT_EQ(platform.clipboard, "2.00000000E+00\r\n2.00000000E+00\r\n2.00000000E+00");
}

TEST_F(ExportTest, ElementsInRowOrderAndUnmetVariables) {
  // The last index runs fastest: 11, 12, 21, 22.
  for (const char* s : {"X[1,1] = 11", "X[1,2] = 12", "X[2,1] = 21", "X[2,2] = 22"}) Compile(s);
  // A variable known from an earlier read but not met in this one is -999.
  Compile("u = v + 1");
  // Sets u back to the state of a variable this read has not met, which is exported as -999. The
  // name that does not exist raises 564, in capitals as recorded, yet the values in front of it
  // still reach the clipboard.
  VarNamed("u")->UnknownPosition = 0;
  Directive("$EXPORT CLIPBOARD X[1..2,1..2] u missing");
  ExportAfterRun(0);
  EXPECT_EQ(CoreState.CalcErrorCode, 564);
  EXPECT_EQ(CoreState.MessageArgs[1], "MISSING");
  EXPECT_EQ(platform.clipboard,
            "1.10000000E+01,1.20000000E+01,2.10000000E+01,2.20000000E+01,-9.99000000E+02");
}

TEST_F(ExportTest, TargetErrorsEndTheExport) {
  Compile("x = 2");
  Directive("$EXPORT 'out.dat' x");
  Directive("$EXPORT CLIPBOARD x");
  // The .dat target fails with 565, and that ends the loop over the directives.
  ExportAfterRun(0);
  EXPECT_EQ(CoreState.CalcErrorCode, 565);
  EXPECT_FALSE(platform.hasClipboardText);  // the second directive never ran

  LanguageState.ExportDirectives.clear();
  CoreState.CalcErrorCode = 0;
  // S$ was never assigned, so it cannot name a file; the message gives both the variable and the
  // directive.
  Directive("$EXPORT S$ x");
  ExportAfterRun(0);
  EXPECT_EQ(CoreState.CalcErrorCode, 566);
  EXPECT_EQ(CoreState.MessageArgs[1], "S$");
  EXPECT_EQ(CoreState.MessageArgs[2], "$Export");

  // A string variable naming the file.
  LanguageState.ExportDirectives.clear();
  CoreState.CalcErrorCode = 0;
  // The path comes from the variable's text, so its case survives although the directive holds the
  // name F$ and not the path.
  Compile("F$ = '" + Path("named.csv") + "'");
  Directive("$EXPORT F$ x");
  ExportAfterRun(0);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(FileText(Path("named.csv")), "2.00000000E+00\r\n");
}

TEST_F(ExportTest, RangeBounds) {
  Compile("N = 3");
  // z has no value, so M exists but is not determined; used as a bound it gives 265.
  Compile("M = z + 1");
  // A range that runs backwards is empty and no error. In "X[1..200,1..200]" both bounds are
  // modest, but 200 * 200 = 40000 elements are too many, so the product has to be checked and not
  // just the single range.
  const struct {
    const char* item;
    std::vector<std::string> names;
    int32_t error;
  } cases[] = {
      {"X[1..N]", {"X[1]", "X[2]", "X[3]"}, 0},
      {"X[2,1..2]", {"X[2,1]", "X[2,2]"}, 0},
      {"X[3..1]", {}, 0},
      {"X[1..M]", {}, 265},
      {"X[1..2.5]", {}, 265},
      {"X[..2]", {}, 265},
      {"X[1,2]", {}, 3},
      {"X1..2", {}, 3},
      {"X[1..3,5", {}, 3},
      {"X[1..2,1..2,1..2,1..2]", {}, 266},
      {"X[1..1000000]", {}, 265},  // more elements than a program holds
      {"X[1..200,1..200]", {}, 265},
  };
  for (const auto& c : cases) {
    // Cleared in each round, so that an error of one item is not counted against the next.
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(ExpandArrayRange(c.item), c.names) << c.item;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.item;
  }
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(ReadRangeBound("Q"), 0);  // no such variable
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // The blank inside the brackets is passed over and the one at 8 ends the item. Without a further
  // item the result is one past the end, 4 for "abc", where NextListItem returns 0.
  EXPECT_EQ(SplitExportItem("X[1, 2] y"), 8);
  EXPECT_EQ(SplitExportItem("abc"), 4);
}

}  // namespace
}  // namespace voq::testing
