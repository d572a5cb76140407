#include "documents/document_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../tables/table_fixture.h"
#include "core/calc_state.h"
#include "core/message_ids.h"
#include "documents/document_files.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "session/min_max.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// The process number in the directory name keeps test processes that run at the same time out of
// each other's files. The base fixture is set up first and torn down last, so its state is there
// for as long as the directory is.
class DocumentTextTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    dir = fs::temp_directory_path() / ("voq_doctext_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw, so the base teardown still runs.
    std::error_code ec;
    fs::remove_all(dir, ec);
    TableTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Splits at CR LF pairs and leaves lone carriage returns or line feeds inside a line. A final CR
  // LF adds no empty line, which lets lines.back() be the last real line.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
      const size_t end = text.find("\r\n", from);
      // Without a further CR LF, end is npos and the length is far too large; substr then stops at
      // the end of the text.
      lines.push_back(text.substr(from, end - from));
      if (end == std::string::npos) break;
      from = end + 2;
    }
    return lines;
  }
  // The N line of an export: after the 27 header lines, L and the L text
  // lines.
  static int VariableCountOf(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    const int L = std::stoi(lines[27]);
    return std::stoi(lines[size_t(28 + L)]);
  }
  TVariableRecord* Var(const std::string& name) { return ModelState.MainProgramUnit->Variable(VariableIndex(name)); }

  fs::path dir;
};

TEST_F(DocumentTextTest, ExportStartsWithFormatSettingsAndCriteria) {
  editor.SetText("x = 2");
  ModelState.DocumentSettings.PressureUnit = 3;
  ModelState.DocumentSettings.EnergyUnit = 0;
  ASSERT_TRUE(ExportDocumentText(Path("a.xpt")));
  const std::vector<std::string> lines = Lines(Slurp(Path("a.xpt")));
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines[0], "-303");
  EXPECT_EQ(lines[4], "3");                     // pressure unit, as it stands
  EXPECT_EQ(lines[6], " 1.74532930000E-0002");  // pi/180 to nine digits
  EXPECT_EQ(lines[7], " 1.00000000000E-0006");  // the default relative residual
  EXPECT_EQ(lines[9], "250");
  EXPECT_EQ(lines[27], "1");         // one text line
  // Each text line carries a zero byte before its CR LF, so this one is six bytes long.
  EXPECT_EQ(lines[28], std::string("x = 2") + '\0');
  EXPECT_EQ(lines.back(), "0 0");  // no lookup table
}

TEST_F(DocumentTextTest, RoundTripKeepsSettingsLimitsLongLinesAndTables) {
  // 7 characters before the run, 392 in it and the closing brace make 400, to show that a long
  // line is neither cut nor split.
  const std::string longLine = "y = x {" + std::string(392, 'c') + "}";
  ASSERT_EQ(longLine.size(), 400u);
  CompileOnly("x = 2\r\n" + longLine + "\r\nz = 3");
  ModelState.DocumentSettings.PressureUnit = 3;
  Var("x")->LowerLimit = -5;
  // Limits of this size stand for no limit: -2.0E+98 and 1.5E+98 must come back as minus and plus
  // InfinityValue, while the -5 of x comes back unchanged.
  Var("z")->LowerLimit = -2.0E+98L;
  Var("z")->UpperLimit = 1.5E+98L;
  Var("x")->Units = "kPa";
  TTableForm* form = MakeParametric({"x", "z"}, 2);
  form->Columns->SetCell(1, 15);
  form->Columns->SetFlag(1, 1);
  TTableForm* lookup = MakeLookup(1, 1, "Data");
  // The lone carriage return between name and units must survive in a format whose own lines end
  // in CR LF.
  lookup->Columns->Name = "Q\r[kW]";
  lookup->Columns->SetCell(1, 4.5L);
  const std::string text = editor.GetText();
  ASSERT_TRUE(ExportDocumentText(Path("a.xpt")));

  // Tables, settings and text are cleared, so what is found in them after the import has come from
  // the file.
  ResetTablesState();
  ModelState.DocumentSettings = TDocumentSettingsRecord();
  editor.SetText("");
  ASSERT_TRUE(ImportDocumentText(Path("a.xpt"), false)) << CoreState.CalcErrorCode;
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(editor.GetText(), text);
  EXPECT_NE(editor.GetText().find(longLine), std::string::npos);
  // Export writes the 3 as it stands; it is the import that turns it into 1.
  EXPECT_EQ(ModelState.DocumentSettings.PressureUnit, 1);
  EXPECT_EQ(ModelState.DocumentSettings.EnergyUnit, 1);
  EXPECT_EQ(Var("x")->LowerLimit, -5);
  EXPECT_EQ(Var("x")->Units, "kPa");
  EXPECT_EQ(Var("z")->LowerLimit, -InfinityValue);
  EXPECT_EQ(Var("z")->UpperLimit, InfinityValue);
  ASSERT_TRUE(TablesState.TableForms[1]);
  EXPECT_EQ(TablesState.TableForms[1]->TableName, "Table 1");
  EXPECT_EQ(TablesState.TableForms[1]->Columns->VariableIndex, VariableIndex("x"));
  EXPECT_EQ(TablesState.TableForms[1]->Columns->Name, "x");
  EXPECT_EQ(TablesState.TableForms[1]->Columns->Cell(1), 15);
  EXPECT_EQ(TablesState.TableForms[1]->Columns->Flag(1), 1);
  ASSERT_TRUE(TablesState.TableForms[2]);
  EXPECT_EQ(TablesState.TableForms[2]->Columns->Name, "Q\r[kW]");
  EXPECT_EQ(TablesState.TableForms[2]->Columns->Cell(1), 4.5L);
}

TEST_F(DocumentTextTest, CompiledExportListsOnlyTheUsedVariables) {
  CompileOnly("a = 1\nb = 2\nc = 3");
  CompileOnly("a = 1");  // b and c stay in the list, unused
  // This flag decides what is exported: all three variables while it is false, and only a and c
  // once it is true.
  ModelState.EquationsCompiled = false;
  ASSERT_TRUE(ExportDocumentText(Path("all.xpt")));
  EXPECT_EQ(VariableCountOf(Slurp(Path("all.xpt"))), 3);
  ModelState.EquationsCompiled = true;
  // c is a column of the parametric table and is kept; its column is
  // renumbered 2.
  MakeParametric({"c"}, 1);
  ASSERT_TRUE(ExportDocumentText(Path("used.xpt")));
  const std::string used = Slurp(Path("used.xpt"));
  EXPECT_EQ(VariableCountOf(used), 2);
  // The line after the table's size line holds the column's variable number. With b left out, c
  // moves from third to second, hence 2.
  EXPECT_NE(used.find("\r\n1 1\r\n2\r\n"), std::string::npos);
  // The renumbering is for the file alone; the table in memory must still point at c's place in
  // the full list.
  EXPECT_EQ(TablesState.ParametricColumnOrder[1], VariableIndex("c"));  // restored
}

TEST_F(DocumentTextTest, LineFeedOnlyFileImportsWithoutBeingWritten) {
  editor.SetText("p = 4\r\nq = p");
  ASSERT_TRUE(ExportDocumentText(Path("a.xpt")));
  std::string lf = Slurp(Path("a.xpt"));
  // Erasing one byte at the match drops the carriage return and keeps the line feed.
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  Write(Path("lf.xpt"), lf);
  // The time is compared as well as the bytes, since rewriting the same content would leave the
  // bytes equal.
  const auto before = fs::last_write_time(Path("lf.xpt"));
  editor.SetText("");
  ASSERT_TRUE(ImportDocumentText(Path("lf.xpt"), false));
  EXPECT_EQ(editor.GetText(), "p = 4\r\nq = p");
  EXPECT_EQ(Slurp(Path("lf.xpt")), lf);
  EXPECT_EQ(fs::last_write_time(Path("lf.xpt")), before);
}

TEST_F(DocumentTextTest, HostileFilesAreRefusedWithoutACrash) {
  CompileOnly("a = 1");
  MakeParametric({"a"}, 2);
  ASSERT_TRUE(ExportDocumentText(Path("a.xpt")));
  const std::string good = Slurp(Path("a.xpt"));
  // Every cut of the file fails cleanly with an alert.
  for (size_t cut = 0; cut + 2 < good.size(); cut += 7) {
    Write(Path("cut.xpt"), good.substr(0, cut));
    platform.alerts.clear();
    EXPECT_FALSE(ImportDocumentText(Path("cut.xpt"), false)) << cut;
    EXPECT_FALSE(platform.alerts.empty()) << cut;
  }
  // Counts the file cannot hold are refused before anything is made.
  const std::vector<std::string> lines = Lines(good);
  const int L = std::stoi(lines[27]);
  // Builds a copy of the good file with one line replaced and every line ended by CR LF, so the
  // changed value is the reason for the refusal.
  auto with = [&](size_t line, const std::string& value) {
    std::vector<std::string> copy = lines;
    copy[line] = value;
    std::string out;
    for (const std::string& l : copy) out += l + "\r\n";
    return out;
  };
  const size_t nLine = size_t(28 + L);
  // With L = 1 and N = 1, nLine is 29 and the table size line is 29 + 1 + 8 = 38.
  const size_t tableLine = nLine + 1 + 8 * size_t(std::stoi(lines[nLine]));
  // The values cover a negative count, the largest 32-bit number, and counts whose product with
  // the lines per variable leaves 32 bits: 2000000000 times 8 is 16000000000. The last one names
  // variable 77 where the list holds one.
  for (const std::string& bad : {with(27, "2147483647"), with(27, "-3"), with(nLine, "99999999"),
                                 with(nLine, "2000000000"), with(tableLine, "30000 30000"),
                                 with(tableLine, "2 12000"), with(tableLine + 1, "77")}) {
    Write(Path("bad.xpt"), bad);
    platform.alerts.clear();
    EXPECT_FALSE(ImportDocumentText(Path("bad.xpt"), false));
    EXPECT_FALSE(platform.alerts.empty());
  }
}

TEST_F(DocumentTextTest, ExportToAPathBelowAFileReportsTheIOError) {
  // A plain file stands where the path needs a directory, so the export file cannot be opened;
  // that must give one alert, not several.
  Write(Path("plain"), "x");
  EXPECT_FALSE(ExportDocumentText(Path("plain/a.xpt")));
  EXPECT_EQ(platform.alerts.size(), 1u);
}

TEST_F(DocumentTextTest, DocumentFilesUseTheHooks) {
  ASSERT_TRUE(DocumentFormatHooks().ExportDocumentText);
  ASSERT_TRUE(DocumentFormatHooks().ImportDocumentText);
  editor.SetText("k = 9");
  ASSERT_TRUE(SaveDocumentFile(Path("d.XPT"), false, false, false));
  // Emptied so that the text checked below can only come from the file just saved.
  editor.SetText("");
  ASSERT_TRUE(ReadDocumentFile(Path("d.XPT"), false));
  EXPECT_EQ(editor.GetText(), "k = 9");
}

}  // namespace
}  // namespace voq
