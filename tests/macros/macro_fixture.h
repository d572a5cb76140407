#pragma once
// A fixture for the macro tests: a folder of its own as the program folder
// and the user's folder (where the log goes), a scripted platform, an in-memory Equations window
// and a host that does the engine's part of each command and records what
// only windows could do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "compiling_fixture.h"
#include "core/core_state.h"
#include "core/extended.h"
#include "core/program_flags.h"
#include "macros/macro_host.h"
#include "macros/macro_interpreter.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq::testing {

namespace fs = std::filesystem;

class FakeMacroHost : public EngineMacroHost {
 public:
  int32_t MacroWindowLineCount() const override { return int32_t(WindowLines.size()); }
  std::string MacroWindowLine(int32_t index) const override {
    return index >= 0 && index < int32_t(WindowLines.size()) ? WindowLines[size_t(index)] : std::string();
  }
  void SelectMacroLine(int32_t index) override { Selected.push_back(index); }
  void ExitProgram() override {
    EngineMacroHost::ExitProgram();
    ++ExitCount;
  }
  void UnitSettingsChanged() override { ++UnitChanges; }
  std::string MacroLogFile() const override { return LogFile; }
  bool NobodyAnswers() const override { return Nobody; }

  std::vector<std::string> WindowLines;
  std::vector<int32_t> Selected;
  int ExitCount = 0;
  int UnitChanges = 0;
  std::string LogFile;
  bool Nobody = false;
};

class MacroTest : public CompilingTest {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir = fs::temp_directory_path() / ("voq_macros_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    CoreState.ProgramDirectory = dir.string();
    host.LogFile = (dir / kMacroLogName).string();
    SetMacroHost(&host);
    SetEquationsEditor(&editor);
  }
  void TearDown() override {
    SetMacroHost(nullptr);
    SetEquationsEditor(nullptr);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The log's lines.
  std::vector<std::string> LogLines(const std::string& path) const {
    std::vector<std::string> lines;
    std::istringstream in(Read(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> LogLines() const { return LogLines(Path(kMacroLogName)); }
  static int32_t FindVariableInMain(const std::string& name) {
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t i = FindVariable(name);
    ModelState.CurrentProgramUnit = saved;
    return i;
  }
  // The main program's variable, or nullptr.
  static TVariableRecord* Var(const std::string& name) {
    return ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(FindVariableInMain(name))
                                                 : nullptr;
  }
  // The value of the main program's variable, BlankValue without one.
  static Extended Solved(const std::string& name) {
    const TVariableRecord* v = Var(name);
    return v != nullptr ? v->Value : BlankValue;
  }
  // Runs one line as a file macro would and gives its error.
  int32_t Line(const std::string& line) {
    bool handled = false;
    ExecuteMacroCommand(line, handled, true);
    return CoreState.CalcErrorCode;
  }

  fs::path dir;
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
  FakeMacroHost host;
};

}  // namespace voq::testing
