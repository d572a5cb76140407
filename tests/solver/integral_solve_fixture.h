#pragma once
// Integrals solved as a document is: the text compiled and solved through
// the compile driver, with the warnings it leaves read back.
#include <cmath>
#include <regex>
#include <string>

#include "core/core_state.h"
#include "language/store_fixture.h"
#include "model/model_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"

namespace voq::testing {

class IntegralSolveTest : public LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    SetEquationsEditor(&editor);
    ModelState.CheckOnlyMode = false;
    ModelState.EquationsCompiled = false;
    CoreState.AbortRequested = false;
    ClearWarningsAfter(0);
  }
  void TearDown() override {
    ClearWarningsAfter(0);
    SetEquationsEditor(nullptr);
    LanguageStoreTest::TearDown();
  }
  int32_t Solve(const std::string& text) {
    ClearWarningsAfter(0);
    editor.SetText(text);
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    return CoreState.CalcErrorCode;
  }
  long double Value(const std::string& name) {
    const TVariableRecord* v = VarNamed(name);
    return v != nullptr ? v->Value : -1;
  }
  // The error the accuracy warning states for a result, or -1 without one.
  static long double StatedError(long double result) {
    for (const std::string& line : WarningLines()) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex("accurate to about ([-+0-9.E]+)(%?) only"))) continue;
      const long double stated = std::stold(m[1].str());
      return m[2].length() > 0 ? stated / 100 * std::fabs(result) : stated;
    }
    return -1;
  }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
};

}  // namespace voq::testing
