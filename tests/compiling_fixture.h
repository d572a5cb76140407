#pragma once
// A base for the fixtures whose tests need the main program's variables
// without solving: CompileOnly compiles a text as the Check command does.
#include <gtest/gtest.h>

#include <string>

#include "core/core_state.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "session/compile_driver.h"

namespace voq::testing {

class CompilingTest : public ::testing::Test {
 protected:
  // Puts text in the Equations window in force (the fixture's own) and
  // compiles it without the Check command's summary; a text that does not
  // compile fails the test.
  static void CompileOnly(const std::string& text) {
    Equations().SetText(text);
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << text;
  }
};

}  // namespace voq::testing
