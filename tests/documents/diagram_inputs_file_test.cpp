// The Diagram window's Save and Load buttons: the proposed file, the lines
// written and their reading back.
#include "documents/diagram_inputs_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "file_bytes.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

TEST(DiagramInputsFile, ProposedName) {
  struct Case {
    const char* document;
    const char* proposed;
  };
  const Case cases[] = {
      {"work/A.VOQ", "work/A.VAR"},
      {"/home/u/Pump.voq", "/home/u/Pump.VAR"},  // the path keeps its case
      {"/m.voq.d/B.Voq", "/m.voq.d/B.VAR"},       // the extension, not the folder
      {"/m/C.VOQBAK", "/m/C.VAR"},                // everything from ".VOQ" on
      {"Untitled", "Untitled"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposedInputsFileName(c.document), c.proposed) << c.document;
}

class DiagramInputsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEquationsEditor(&editor);
    platform.ticks = 100000;
    dir = fs::temp_directory_path() / ("voq_diagram_inputs_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
  }
  void TearDown() override {
    fs::remove_all(dir);
    SetEquationsEditor(nullptr);
    CoreState.SavedDecimalSeparator = savedSeparator;
  }
  void Compile(const std::string& text) {
    editor.SetText(text);
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  }
  TVariableRecord* Var(const std::string& name) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    return ModelState.MainProgramUnit->Variable(FindVariable(name));
  }
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
  fs::path dir;
  const char savedSeparator = CoreState.SavedDecimalSeparator;
};

TEST_F(DiagramInputsFileTest, SavedLinesAreSortedWithStyleLettersAndReadBack) {
  Compile("T = 300\r\nP = 100\r\nx = T/P\r\n");
  struct Style {
    const char* name;
    uint8_t style;
    int16_t digits;
    long double guess;
    int32_t highlight;
  };
  // Styles 0-2 on the three variables; the letters are E, F, N.
  const Style styles[] = {{"T", 1, 1, 300, 0}, {"P", 0, 3, 100, 2}, {"X", 2, 4, 3, 1}};
  for (const Style& s : styles) {
    TVariableRecord* v = Var(s.name);
    ASSERT_NE(v, nullptr) << s.name;
    v->Style = s.style;
    v->Digits = s.digits;
    v->Value = s.guess;
    v->Guess = s.guess;
    v->DisplayCode = s.highlight;
    v->Units = s.name[0] == 'T' ? "K" : "";
  }
  const std::string document = (dir / "work" / "A.VOQ").string();
  const std::string path = ProposedInputsFileName(document);
  EXPECT_EQ(path, (dir / "work" / "A.VAR").string());
  ASSERT_EQ(SaveDiagramInputs(path, document), 0);
  const std::string bytes = testing::ReadFileBytes(path);
  // Byte order: "//" (2Fh) before the names; P < T < X. Fixed with one
  // digit writes 300.0; engineering notation keeps the exponent a multiple
  // of three (3 -> 3.0000E+00); the limits are infinite.
  const std::string expected = "//" + document + "\r\n" +
                               "P\t1.000E+02\t-infinity\tinfinity\tE3\t2\t\r\n"
                               "T\t300.0\t-infinity\tinfinity\tF1\t0\tK\r\n"
                               "X\t3.0000E+00\t-infinity\tinfinity\tN4\t1\t\r\n";
  EXPECT_EQ(bytes, expected);

  // Load puts the saved guesses back.
  Var("T")->Guess = 1;
  Var("P")->Guess = 1;
  ASSERT_TRUE(LoadDiagramInputs(path, document));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(double(Var("T")->Guess), 300.0);
  EXPECT_EQ(double(Var("P")->Guess), 100.0);
  EXPECT_FALSE(LoadDiagramInputs((dir / "none.VAR").string(), document));
}

TEST_F(DiagramInputsFileTest, UntitledDocumentWritesNoSourceLine) {
  Compile("y = 1\r\n");
  const std::vector<std::string> lines = DiagramInputsLines(*ModelState.MainProgramUnit, "Untitled");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Y\t", 0), 0u);
}

// A folder that is not there is no full disk: the system's own result.
TEST_F(DiagramInputsFileTest, AMissingFolderGivesItsOwnResultNotDiskFull) {
  Compile("y = 1\r\n");
  EXPECT_EQ(SaveDiagramInputs((dir / "missing" / "A.VAR").string(), "A.VOQ"), ENOENT);
}

}  // namespace
}  // namespace voq
