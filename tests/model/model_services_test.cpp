// What the model installs for the message layer below it, seen where the
// user meets it: the statement a message selects in the Equations window.
#include "model/model_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "language/store_fixture.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"
#include "session/problem_summary.h"

namespace voq {
namespace {

class RecordingWindows : public WindowServices {
 public:
  void SelectEquationsText(int32_t start, int32_t end, int32_t line) override {
    selections.push_back({start, end, line});
  }
  struct Selection {
    int32_t start, end, line;
  };
  std::vector<Selection> selections;
};

class ModelServicesTest : public testing::LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    SetEquationsEditor(&editor);
    SetWindows(&windows);
    CoreState.ShowWarningMessages = true;
  }
  void TearDown() override {
    SetEquationsEditor(nullptr);
    SetWindows(nullptr);
    LanguageStoreTest::TearDown();
  }
  // Reads the text as the Equations window holds it; nothing is solved.
  void Read(const std::string& text) {
    editor.SetText(text);
    EnsureCompiled(false);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
  }
  TEquationRecord* EquationOnLine(int32_t line) {
    for (TEquationRecord* e = ModelState.MainProgramUnit->FirstEquation; e != nullptr; e = e->Next) {
      if (e->LineNumber == line) return e;
    }
    return nullptr;
  }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
  RecordingWindows windows;
};

constexpr const char* kText = "x = 2\r\ny = 3*x";

TEST_F(ModelServicesTest, APendingWarningSelectsTheStatementThatRaisedIt) {
  Read(kText);
  // As the evaluator leaves it when the statement's evaluation warns.
  CoreState.WarningEquation = EquationOnLine(2);
  ASSERT_NE(CoreState.WarningEquation, nullptr);
  CoreState.MessageText = "A warning of the second statement";
  ShowEquationError(kMsgPendingWarning, 0, 0, 0);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "A warning of the second statement");
  ASSERT_EQ(windows.selections.size(), 1u);
  const RecordingWindows::Selection& shown = windows.selections[0];
  EXPECT_EQ(shown.line, 2);
  EXPECT_EQ(std::string(kText).substr(shown.start, shown.end - shown.start), "y = 3*x");
}

// An abort selects no statement: an error told after it (the time limit's,
// which takes the abort's place) is shown without a selection.
TEST_F(ModelServicesTest, AnAbortLeavesNoStatementToSelect) {
  Read(kText);
  CoreState.CalcErrorCode = kMsgTimeLimit;
  ShowLastEquationError();
  ASSERT_EQ(windows.selections.size(), 1u);  // the last statement read
  EXPECT_EQ(windows.selections[0].line, 2);

  CoreState.CalcErrorCode = 0;
  CoreState.AbortRequested = true;
  CheckAbortRequested();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgCancelled);
  CoreState.AbortRequested = false;
  CoreState.CalcErrorCode = kMsgTimeLimit;
  ShowLastEquationError();
  EXPECT_EQ(windows.selections.size(), 1u);
  EXPECT_EQ(platform.alerts.size(), 2u);
}

}  // namespace
}  // namespace voq
