// The macro link's target: the file name, the splitting of its parameters
// and the values the variables among them pass.
#include "diagram/macro_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "session/compile_driver.h"

namespace voq {
namespace {

// Gives the compiler an equations editor held in memory, so a test can turn a few lines of text
// into real variables and then parse macro targets that name them.
class MacroLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEquationsEditor(&editor);
    ClearCalcError();
  }
  void TearDown() override {
    // The global pointer refers to a member of this fixture and must be reset before the editor is
    // destroyed.
    SetEquationsEditor(nullptr);
    CoreState.ArgumentSeparator = savedSeparator;
    ClearCalcError();
  }
  void Compile(const std::string& text) {
    editor.SetText(text);
    // Marks the equations as changed, so that CompileEquations deals with the new text and not
    // with an earlier result.
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    ClearCalcError();
  }
  // Returns a pointer to the model's own record, so a value or format the test writes there is
  // what ParseLinkedMacro later reads.
  TVariableRecord* Var(const std::string& name) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    return ModelState.MainProgramUnit->Variable(FindVariable(name));
  }
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
  const char savedSeparator = CoreState.ArgumentSeparator;
};

// Splitting alone, with "," as the argument separator: what each call takes
// off and what it leaves.
TEST_F(MacroLinkTest, SplittingTakesOneParameterAtATime) {
  CoreState.ArgumentSeparator = ',';
  struct Case {
    const char* rest;
    const char* parameter;
    const char* left;
  };
  // In each row the first text is split once. "A, B" gives "A" and leaves " B": only the separator
  // is taken off, and the blank goes as a leading blank on the next call.
  const Case cases[] = {
      {": A, B", ":", "A, B"},            // a blank ends it
      {"A, B", "A", " B"},                // the separator ends it
      {"B[1,2], 3", "B[1,2]", " 3"},      // not inside brackets
      {"B[1, 2] 3", "B[1,", "2] 3"},      // a blank does, even inside
      {"   X", "X", ""},                  // leading blanks go
      {"A;B", "A;B", ""},                 // ";" is no separator here
      {",B", "", "B"},                    // an empty parameter
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string rest = c.rest;
    // A placeholder, so the rows that expect an empty parameter prove that the call wrote one.
    std::string parameter = "?";
    // The result is true even for an empty rest; false reports an error, so a caller has to test
    // rest itself to know when to stop.
    ASSERT_TRUE(NextMacroParameter(rest, parameter)) << c.rest;
    EXPECT_EQ(parameter, c.parameter) << c.rest;
    EXPECT_EQ(rest, c.left) << c.rest;
  }
  CoreState.ArgumentSeparator = ';';
  // With ";" in force the comma is an ordinary character, so "B,C" stays in one piece.
  std::string rest = "A;B,C";
  std::string parameter;
  ASSERT_TRUE(NextMacroParameter(rest, parameter));
  EXPECT_EQ(parameter, "A");
  EXPECT_EQ(rest, "B,C");
}

TEST_F(MacroLinkTest, ParenthesisIsAnIllegalName) {
  // Either parenthesis alone is enough to fail, whether or not it has a partner.
  for (const char* text : {"F(X)", "A)"}) {
    ClearCalcError();
    std::string rest = text;
    std::string parameter;
    EXPECT_FALSE(NextMacroParameter(rest, parameter)) << text;
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgIllegalVariableName);
    // Pins the number as well as the constant, so renumbering the message would be noticed.
    EXPECT_EQ(CoreState.CalcErrorCode, 16);
  }
}

TEST_F(MacroLinkTest, TargetWithVariablesPassesTheirValues) {
  CoreState.ArgumentSeparator = ',';
  Compile("A = 2.5\r\nB[1,2] = 7\r\n");
  TVariableRecord* a = Var("A");
  TVariableRecord* b = Var("B[1,2]");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Value and format are set by hand after compiling, so the expected texts depend on nothing the
  // solver does.
  a->Value = 2.5L;
  a->Style = 1;  // fixed, two digits: "2.50"
  a->Digits = 2;
  b->Value = 7;
  b->Style = 1;
  b->Digits = 0;
  TLinkedMacro macro;
  ASSERT_TRUE(ParseLinkedMacro("run.vmf : a, B[1,2], 3, Q", macro));
  // The file keeps its case (paths differ by case here); names do not.
  EXPECT_EQ(macro.FileName, "run.vmf");
  // "a" finds variable A and passes 2.5 with two digits as "2.50"; B[1,2] stays whole despite its
  // comma and passes "7". The colon, 3 and Q name no variable and go through as text.
  EXPECT_EQ(macro.Parameters, (std::vector<std::string>{":", "2.50", "7", "3", "Q"}));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);

  ASSERT_TRUE(ParseLinkedMacro("RUN.VMF X Y", macro));
  EXPECT_EQ(macro.Parameters, (std::vector<std::string>{"X", "Y"}));
  // The same record is parsed into again, so X and Y from the call before must be gone. Trailing
  // blanks alone do not count as parameters.
  ASSERT_TRUE(ParseLinkedMacro("C:\\M\\RUN.VMF   ", macro));
  EXPECT_EQ(macro.FileName, "C:\\M\\RUN.VMF");
  EXPECT_FALSE(macro.HasParameters);
  EXPECT_TRUE(macro.Parameters.empty());
  ASSERT_TRUE(ParseLinkedMacro("/home/Ann/Models/Plant.Vmf x", macro));
  EXPECT_EQ(macro.FileName, "/home/Ann/Models/Plant.Vmf");
  // The parameter "x" comes back in upper case although the path before it kept its case.
  EXPECT_EQ(macro.Parameters, (std::vector<std::string>{"X"}));
}

TEST_F(MacroLinkTest, TargetFailures) {
  TLinkedMacro macro;
  EXPECT_FALSE(ParseLinkedMacro("RUN.MAC : A", macro));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgMacroExtension);
  EXPECT_EQ(CoreState.CalcErrorCode, 625);
  // Cleared so that the 16 below can only come from the second call.
  ClearCalcError();
  EXPECT_FALSE(ParseLinkedMacro("RUN.VMF : SIN(A)", macro));
  EXPECT_EQ(CoreState.CalcErrorCode, 16);
}

}  // namespace
}  // namespace voq
