// Every writer that replaces a file, on a disk that fills up: the disk takes
// no byte, or one byte, and then refuses more as a full disk does. Each
// writer must leave the file it would have replaced byte for byte as it was,
// leave no temporary behind, and say what failed with the file's name. The
// same writers on a disk with room replace the file (the cases are real
// writes, not stubs).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "documents/default_var_info.h"
#include "documents/defaults_file.h"
#include "documents/distributable_file.h"
#include "documents/document_files.h"
#include "documents/document_text.h"
#include "documents/file_commands.h"
#include "documents/user_libraries.h"
#include "documents/var_info_file.h"
#include "language/export_after_run.h"
#include "latex/latex_report.h"
#include "latex/latex_report_dialog_model.h"
#include "macro_fixture.h"
#include "macros/macro_window.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/solution_text.h"
#include "tables/lookup_table_files.h"
#include "tables/table_files.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"
#include "units/constant_dialogs.h"

namespace voq::testing {
namespace {

// The report's pictures taken as written (none is made): the report file
// itself is the writer tested here.
class NoReportPictures : public LatexPictureHost {
 public:
  void ShowPlot(int32_t) override {}
  bool SavePlotJpeg(const std::string&, int32_t) override { return true; }
  bool SaveDiagramJpeg(const std::string&, int32_t) override { return true; }
  void SetPrintMainDiagram(bool) override {}
};

// How a writer says it failed: an alert (or, for $EXPORT and the
// distributable build, the prepared error text), or an I/O result its
// caller shows with the file's name.
enum class WriterSays { Alert, PreparedError, ResultCode };

struct WriterCase {
  const char* name;
  const char* file;  // in the test folder; "" for a writer that picks its own
  WriterSays says;
  // The part of the text that tells what happened.
  const char* what;
  // Writes the file; true (or result 0) on success.
  std::function<int32_t(const std::string& path)> write;
};

int32_t WrittenResult(bool written) { return written ? 0 : -1; }

class FileWritersTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    CompileOnly("x = 2\r\ny = x^2\r\nz$ = 'text'");
    ASSERT_EQ(Line("NEWTABLE 'Table 1' 3 x y"), 0);
    ASSERT_EQ(Line("NEWLOOK 'Steam' COLS 2 ROWS 3"), 0);
    ClearCalcError();
  }
  void TearDown() override {
    SetFileWriteLimit(-1);
    ForgetDistributableProgram();
    MacroTest::TearDown();
  }
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.path().filename().string().rfind("~$", 0) == 0) left.push_back(e.path().string());
    return left;
  }
  static TTableForm& Form(int32_t kind) { return *TablesState.TableForms[size_t(kind)]; }

  std::vector<WriterCase> Cases() {
    std::vector<WriterCase> cases = {
        {"document", "m.voq", WriterSays::Alert, ": the disk is full.",
         [](const std::string& p) { return WrittenResult(SaveDocumentFile(p, false, false, false)); }},
        {"document in the older layout", "old.voq", WriterSays::Alert, ": the disk is full.",
         [](const std::string& p) { return WrittenResult(SaveDocumentFile(p, true, false, false)); }},
        {"equations text", "m.txt", WriterSays::Alert, ": the disk is full.",
         [](const std::string& p) { return WrittenResult(SaveDocumentFile(p, false, false, false)); }},
        {"text export", "m.xpt", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(ExportDocumentText(p)); }},
        {"solution", "sol.txt", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(SaveSolution(p, false, true)); }},
        {"solution appended", "sol2.txt", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(SaveSolution(p, true, true)); }},
        {"table text", "t.txt", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(SaveTable(Form(kParametricTableKind), p, false)); }},
        {"table text appended", "t2.csv", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(SaveTable(Form(kParametricTableKind), p, true)); }},
        {"stored table", "t.par", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(StoreTable(Form(kParametricTableKind), p, "DOC.VOQ")); }},
        {"lookup file", "l.lkt", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(WriteLookupFile(p)); }},
        {"lookup text", "l.txt", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(WriteLookupFile(p)); }},
        {"variable information", "v.var", WriterSays::ResultCode, "",
         [](const std::string& p) { return SaveVarInfoFile(p, *ModelState.MainProgramUnit, "DOC.VOQ"); }},
        {"default variable information", "d.dvi", WriterSays::ResultCode, "",
         [](const std::string& p) { return WriteDviFile(p, ModelState.LetterDefaults); }},
        {"LaTeX report", "r.tex", WriterSays::Alert, "the disk is full",
         [](const std::string& p) {
           TLatexReportOptions options;
           options.ReportPath = p;
           NoReportPictures pictures;
           return WrittenResult(WriteLatexReport(options, pictures));
         }},
        {"LaTeX report settings", "VOQ_TEX.ini", WriterSays::Alert, "the disk is full",
         [](const std::string& p) {
           return WrittenResult(WriteLatexSettings(p, {"a", "b"}));
         }},
        {"macro file", "m.vmf", WriterSays::ResultCode, "",
         [](const std::string& p) {
           return WriteMacroFileLines(p, {"SOLVE", "SAVE x.voq"});
         }},
        {"distributable information", "d.mdi", WriterSays::PreparedError, "the disk is full",
         [](const std::string& p) { return WriteMdiFile(p, "Prog", TDistributableInfo{}); }},
        {"recent-file list", "VOQ.FNL", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(WriteRecentFileList(p, {"/a/One.voq"})); }},
        {"folder list", "VOQ.DIR", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(WriteDirectoryList(p, {"/docs"})); }},
        {"constants", "Constants.txt", WriterSays::Alert, "the disk is full",
         [](const std::string& p) { return WrittenResult(WriteConstantsFile(p)); }},
        {"defaults", "", WriterSays::Alert, "the disk is full",
         [](const std::string&) {
           std::ostringstream unused;
           return WrittenResult(SaveDefaultsFile(false, unused));
         }},
        {"export", "e.csv", WriterSays::PreparedError, "the disk is full",
         [](const std::string& p) {
           CompileOnly("x = 2\r\n$EXPORT '" + p + "' x");
           ExportAfterRun(0);
           return CoreState.CalcErrorCode;
         }},
        {"distributable program", "Out.EXE", WriterSays::PreparedError, "the disk is full",
         [this](const std::string& p) {
           const std::string program = Write("stand-in", std::string(1000, 'p'));
           TDistributableSetup setup;
           setup.ExeName = p;
           TDistributableInfo info;
           return BuildDistributableProgram(setup, program, info);
         }},
    };
    return cases;
  }
};

TEST_F(FileWritersTest, AFullDiskKeepsTheOldFileAndNamesIt) {
  for (const WriterCase& c : Cases()) {
    for (int64_t room : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + ", room for " + std::to_string(room) + " bytes");
      const std::string path = *c.file != '\0' ? Path(c.file) : DefaultsFileDirectory() + "/" + kDefaultsFileName;
      // The old file: bytes no writer would write.
      std::string old = "old file\r\n";
      for (int k = 0; k < 3000; ++k) old += char('A' + k % 26);
      Write(path.substr(dir.string().size() + 1), old);
      platform.alerts.clear();
      ClearCalcError();
      CoreState.MessageText.clear();

      SetFileWriteLimit(room);
      const int32_t result = c.write(path);
      SetFileWriteLimit(-1);

      EXPECT_NE(result, 0);
      EXPECT_EQ(Read(path), old);
      EXPECT_EQ(Temporaries(), std::vector<std::string>{});
      switch (c.says) {
        case WriterSays::Alert:
          ASSERT_EQ(platform.alerts.size(), 1u);
          EXPECT_NE(platform.alerts[0].text.find(path), std::string::npos) << platform.alerts[0].text;
          EXPECT_NE(platform.alerts[0].text.find(c.what), std::string::npos) << platform.alerts[0].text;
          break;
        case WriterSays::PreparedError:
          EXPECT_EQ(CoreState.CalcErrorCode, kMsgPreparedText);
          EXPECT_NE(CoreState.MessageText.find(path), std::string::npos) << CoreState.MessageText;
          EXPECT_NE(CoreState.MessageText.find(c.what), std::string::npos) << CoreState.MessageText;
          break;
        case WriterSays::ResultCode:
          // The full disk's result; the window that asked shows it with
          // the name (ReportFileWriteError).
          EXPECT_EQ(result, 101);
          EXPECT_EQ(FileWriteErrorText(path, result),
                    "The file " + path + " could not be written: the disk is full.");
          break;
      }
      ClearCalcError();

      // With room, the same call replaces the file.
      platform.alerts.clear();
      EXPECT_EQ(c.write(path), 0);
      EXPECT_NE(Read(path), old);
      EXPECT_EQ(Temporaries(), std::vector<std::string>{});
      ClearCalcError();
    }
  }
}

// The start-up rewrite of the library list: a full disk keeps the list of
// the last start whole (it was cut mid-line) and says so.
TEST_F(FileWritersTest, TheLibraryListRewrittenAtStartUpSurvivesAFullDisk) {
  fs::create_directories(dir / "USERLIB");
  Write("USERLIB/Twice.lib", "FUNCTION Twice(a)\r\n  Twice := 2*a\r\nEND\r\n");
  const std::string list = Path("USERLIB/" + std::string(kLibraryManagerFile));
  std::string old;
  for (int k = 0; k < 200; ++k) old += "Twice.lib\r\n";
  Write("USERLIB/" + std::string(kLibraryManagerFile), old);
  SetFileWriteLimit(4);
  ReadExternals(dir.string(), "");
  SetFileWriteLimit(-1);
  EXPECT_EQ(Read(list), old);
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_NE(platform.alerts.back().text.find(list), std::string::npos) << platform.alerts.back().text;
  EXPECT_NE(platform.alerts.back().text.find("the disk is full"), std::string::npos);
}

}  // namespace
}  // namespace voq::testing
