// Two programs saving one file at the same moment: a document, and the
// solution written as text. Each writes its own temporary beside the file
// and renames it over the file, so whatever a reader meets, during the race
// and after it, is one program's file whole, never a mix of the two.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "documents/document_files.h"
#include "file_bytes.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/solution_text.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"

namespace voq {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;

constexpr int kRacingSaves = 200;

struct RaceCase {
  const char* name;
  const char* file;
  // Makes this program's version of the file (0 or 1) current.
  std::function<void(int version)> prepare;
  std::function<bool(const std::string& path)> save;
};

class ConcurrentSavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("voq_races_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetPlatform(&platform);
    SetEquationsEditor(&editor);
  }
  void TearDown() override {
    SetPlatform(nullptr);
    SetEquationsEditor(nullptr);
    fs::remove_all(dir);
  }
  // Equations of two sizes, so that a mix of the two files shows.
  void Equations(int version) {
    std::string text;
    const int count = version == 0 ? 400 : 150;
    for (int k = 1; k <= count; ++k)
      text += "v" + std::to_string(k) + " = " + std::to_string(version == 0 ? k : 1000 + k) + "\r\n";
    editor.SetText(text);
  }
  void Compiled(int version) {
    Equations(version);
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    for (int32_t i = 1; i <= ModelState.MainProgramUnit->VariableCount; ++i)
      if (TVariableRecord* v = ModelState.MainProgramUnit->Variable(i)) v->Value = version == 0 ? i : -1.5L * i;
  }

  fs::path dir;
  ScriptedPlatform platform;
  InMemoryEquationsEditor editor;
};

TEST_F(ConcurrentSavesTest, TwoProgramsSavingOneFileLeaveOneWholeFile) {
  const RaceCase cases[] = {
      {"document", "shared.voq", [this](int version) { Equations(version); },
       [](const std::string& path) { return SaveDocumentFile(path, false, false, false); }},
      {"solution text", "shared.sol", [this](int version) { Compiled(version); },
       [](const std::string& path) { return SaveSolution(path, false, true); }},
  };
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.file).string();
    // Each program's file, saved alone.
    std::string whole[2];
    for (int version : {0, 1}) {
      c.prepare(version);
      ASSERT_TRUE(c.save(path));
      whole[version] = ReadFileBytes(path);
    }
    ASSERT_NE(whole[0], whole[1]);
    ASSERT_NE(whole[0].size(), whole[1].size());

    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
      c.prepare(1);
      int failures = 0;
      for (int k = 0; k < kRacingSaves; ++k) failures += c.save(path) ? 0 : 1;
      _exit(failures == 0 ? 0 : 1);
    }
    c.prepare(0);
    int failures = 0;
    int mixed = 0;
    for (int k = 0; k < kRacingSaves; ++k) {
      failures += c.save(path) ? 0 : 1;
      // Whatever is there now is one of the two files.
      const std::string seen = ReadFileBytes(path);
      if (seen != whole[0] && seen != whole[1]) ++mixed;
    }
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program's saves failed";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mixed, 0);
    const std::string last = ReadFileBytes(path);
    EXPECT_TRUE(last == whole[0] || last == whole[1]);
    EXPECT_TRUE(platform.alerts.empty()) << platform.alerts[0].text;
    // Neither program left a temporary behind.
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_NE(e.path().filename().string().substr(0, 2), "~$") << e.path();
  }
}

}  // namespace
}  // namespace voq
