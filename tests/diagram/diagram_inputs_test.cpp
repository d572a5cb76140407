#include "diagram/diagram_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/string_constants.h"
#include "diagram/diagram_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "session/compile_driver.h"
#include "session/determined_inputs.h"
#include "session/session_state.h"
#include "tables/table_fixture.h"

namespace voq {
namespace {

class DiagramInputsTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    edit.Shown = true;
    SetDiagramInputs(&reader);
  }
  void TearDown() override {
    SetDiagramInputs(nullptr);
    TableTest::TearDown();
  }

  // "y = 2*x" with an input item for x and an output item for y.
  void BuildModel(const std::string& text = "y = 2*x") {
    CompileOnly(text);
    x = NewDiagramText("", kDiagramInputItem, 0);
    x->VarIndex = int16_t(VariableIndex("x"));
    x->Pending = 0;
    y = NewDiagramText("", kDiagramOutputItem, 0);
    y->VarIndex = int16_t(VariableIndex("y"));
    y->Pending = 0;
    TVariableRecord* vx = ModelState.MainProgramUnit->Variable(x->VarIndex);
    vx->LowerLimit = -10;
    vx->UpperLimit = 10;
  }

  // Types text into the edit box over x and commits it.
  bool Type(const std::string& text) {
    DiagramState.MainDiagram.CurrentItem = x;
    LoadShow(window, edit);
    edit.EditText = text;
    DiagramEditChanged();
    return UnloadHide(window, edit);
  }

  void Solve() {
    ModelState.UseDiagramInput = true;
    ModelState.EquationsCompiled = false;
    CoreState.CalcErrorCode = 0;
    ModelState.CheckOnlyMode = false;  // the read goes on to the solve, as Solve does
    CompileEquations(false, false);
  }

  TDiagramWindowModel window;
  TDiagramEditState edit;
  TDiagramInputReader reader{edit};
  TDiagramItemRecord* x = nullptr;
  TDiagramItemRecord* y = nullptr;
};

TEST_F(DiagramInputsTest, ATypedValueIsSolvedAndShownInTheOutput) {
  BuildModel();
  ASSERT_TRUE(Type("3"));
  EXPECT_FALSE(edit.EditVisible);
  EXPECT_EQ(DiagramState.MainDiagram.EditItem, nullptr);
  EXPECT_EQ(x->Value, 3);
  Solve();
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << (platform.alerts.empty() ? "" : platform.alerts.back().text);
  ASSERT_TRUE(ModelState.SolutionAvailable);
  // y = 2 x = 6 (hand calculation); name, "=" and the value, no grey marker.
  EXPECT_EQ(DiagramItemText(*y, true), "y=6");
  // Typing again turns every output grey.
  DiagramState.MainDiagram.CurrentItem = x;
  LoadShow(window, edit);
  edit.EditText = "4";
  DiagramEditChanged();
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_EQ(DiagramItemText(*y, true), std::string("y=") + char(1) + "6" + char(1));
}

// A variable the equations determine cannot be reset in the diagram: an
// equation that fixes an input's variable too is error 177 for the input,
// naming the variable, as a variable given twice in the diagram is.
TEST_F(DiagramInputsTest, AVariableFixedTwice) {
  BuildModel("y = 2*x\r\nx = 1");
  ASSERT_TRUE(Type("3"));
  Solve();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgDiagramResetsVariable);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_EQ(platform.alerts.back().text.rfind("x has already been specified", 0), 0u);

  ResetDiagramState();
  BuildModel("y = 2*x");
  TDiagramItemRecord* again = NewDiagramText("", kDiagramInputItem, 0);
  again->VarIndex = x->VarIndex;
  ASSERT_TRUE(Type("3"));
  Solve();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgDiagramResetsVariable);
  EXPECT_EQ(CoreState.CalcErrorCode, 177);
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_EQ(platform.alerts.back().text.rfind("x has already been specified", 0), 0u);
}

// Which input the equations determine, when any: the one an equation too
// many reaches through the equations it shares variables with, whatever
// its place in the text; never one the equations only use, nor any when
// the equations are one short.
TEST_F(DiagramInputsTest, TheInputTheEquationsDetermine) {
  const struct {
    const char* text;
    std::vector<const char*> inputs;  // in the window's list order
    const char* determined;
  } cases[] = {
      {"y = 2*x + q\r\nx = 1", {"q", "x"}, "x"},
      {"x + q = 3\r\nx - q = 1\r\ny = x", {"q", "x"}, "q"},
      {"x + d = 3\r\nx - d = 1\r\nd*e = 2\r\ny = e", {"x"}, "x"},
      {"x = a + 1\r\na = c*2\r\nc = 3", {"x"}, "x"},
      {"y = 2*x + q", {"x", "q"}, ""},
      {"y = 2*x\r\ny^2 = 9", {"x"}, "x"},
      {"z = 1\r\nz^2 = 4\r\ny = 2*x", {"x"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ResetDiagramState();
    CompileOnly(c.text);
    for (const char* name : c.inputs) {
      TDiagramItemRecord* item = NewDiagramText("", kDiagramInputItem, 0);
      item->VarIndex = int16_t(VariableIndex(name));
      ASSERT_GT(item->VarIndex, 0) << name;
      item->Pending = 0;
    }
    ModelState.UseDiagramInput = true;
    EXPECT_EQ(DiagramInputTheEquationsDetermine(), c.determined);
    // Inputs the calculation does not take are no inputs.
    ModelState.UseDiagramInput = false;
    EXPECT_EQ(DiagramInputTheEquationsDetermine(), "");
  }
}

TEST_F(DiagramInputsTest, LimitsAreInclusiveAndRefusalsAreNotStacked) {
  BuildModel();
  struct Case {
    const char* typed;
    bool accepted;
  };
  const Case cases[] = {{"-10", true}, {"10", true}, {"1e1", true}, {"10.0001", false}, {"-11", false}};
  for (const Case& c : cases) {
    platform.ticks += 5000;
    platform.alerts.clear();
    edit.KeepEditing = false;
    EXPECT_EQ(Type(c.typed), c.accepted) << c.typed;
    EXPECT_EQ(platform.alerts.size(), c.accepted ? 0u : 1u) << c.typed;
    if (!c.accepted) {
      EXPECT_EQ(platform.alerts[0].text, "The value of x must be between -10 and 10.") << c.typed;
      EXPECT_TRUE(edit.EditVisible) << "the edit stays open";
      EXPECT_TRUE(edit.KeepEditing);
      EXPECT_EQ(DiagramState.MainDiagram.EditItem, x);
    }
  }
  // A second refusal within a second: refused again, no second message.
  platform.alerts.clear();
  platform.ticks += 5000;
  EXPECT_FALSE(Type("20"));
  platform.ticks += 400;
  EXPECT_FALSE(Type("20"));
  EXPECT_EQ(platform.alerts.size(), 1u);
  // After more than a second the message comes again.
  platform.ticks += 1001;
  EXPECT_FALSE(Type("20"));
  EXPECT_EQ(platform.alerts.size(), 2u);
}

TEST_F(DiagramInputsTest, TextThatIsNoNumberIsRefused) {
  BuildModel();
  platform.ticks = 100000;
  EXPECT_FALSE(Type("abc"));
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Illegal input for x.");
  EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
  EXPECT_TRUE(edit.EditVisible);
  // A commit a moment ago also keeps the next message back.
  platform.ticks += 5000;
  ASSERT_TRUE(Type("2"));
  platform.alerts.clear();
  platform.ticks += 500;
  EXPECT_FALSE(Type("zz"));
  EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(DiagramInputsTest, UndeterminedAndMissingVariablesShowQuestionMarks) {
  BuildModel();
  ModelState.SolutionAvailable = true;
  ModelState.MainProgramUnit->Variable(y->VarIndex)->UnknownPosition = 0;
  EXPECT_EQ(DiagramItemText(*y, true), "y=????");
  // A value never computed shows no number either, grey before a solution.
  ModelState.MainProgramUnit->Variable(y->VarIndex)->Value = BlankValue;
  ModelState.SolutionAvailable = false;
  EXPECT_EQ(DiagramItemText(*y, true), std::string("y=") + char(1) + "????" + char(1));
  y->VarIndex = 999;
  EXPECT_EQ(DiagramItemText(*y, true), "????");
  // An input without its variable keeps its stored text.
  x->Text = "stored";
  x->VarIndex = 999;
  EXPECT_EQ(DiagramItemText(*x, true), "stored");
}

TEST_F(DiagramInputsTest, UnitsAndNamesAroundTheValue) {
  BuildModel();
  TVariableRecord* vx = ModelState.MainProgramUnit->Variable(x->VarIndex);
  vx->Units = "m^2";
  x->Text = "3";
  std::string label;
  std::string units;
  EXPECT_EQ(DiagramItemText(*x, true, &label, &units), "x= 3  [m\\u2]");
  EXPECT_EQ(label, "x= ");
  EXPECT_EQ(units, "  [m\\u2]");
  EXPECT_EQ(DiagramItemText(*x, false), "x= 3  [m^2]");
  x->ShowName = 0;
  x->ShowUnits = 0;
  EXPECT_EQ(DiagramItemText(*x, true), "3");
}

TEST_F(DiagramInputsTest, HasInputOnlyWhileShown) {
  EXPECT_FALSE(HasInput(edit));
  EXPECT_FALSE(HasInputorOutput(edit));
  BuildModel();
  EXPECT_TRUE(HasInput(edit));
  edit.Shown = false;
  EXPECT_FALSE(HasInput(edit)) << "hidden, with input items";
  EXPECT_FALSE(HasInputorOutput(edit));
  edit.Shown = true;
  x->Kind = kDiagramTextItem;
  EXPECT_FALSE(HasInput(edit));
  EXPECT_TRUE(HasInputorOutput(edit));
}

TEST_F(DiagramInputsTest, TabWalksInputsThenButtons) {
  BuildModel("y = a + b + x");
  TDiagramItemRecord* a = NewDiagramText("", kDiagramInputItem, 0);
  a->VarIndex = int16_t(VariableIndex("a"));
  TDiagramItemRecord* other = NewDiagramText("", kDiagramInputItem, 1);  // another window's
  other->VarIndex = int16_t(VariableIndex("b"));
  const int32_t buttons = 2;

  // Nothing focused: the first input opens.
  TTabTarget t = RespondtoTabKey(window, edit, buttons, -1, nullptr);
  ASSERT_EQ(t.kind, TTabTarget::Item);
  EXPECT_EQ(t.item, x);
  EXPECT_TRUE(edit.EditVisible);
  edit.EditText = "1";
  t = RespondtoTabKey(window, edit, buttons, -1, nullptr);
  ASSERT_EQ(t.kind, TTabTarget::Item);
  EXPECT_EQ(t.item, a);
  EXPECT_EQ(x->Value, 1) << "committed on the way";
  // From the last input of this window: the first button.
  edit.EditText = "2";
  t = RespondtoTabKey(window, edit, buttons, -1, nullptr);
  EXPECT_EQ(t.kind, TTabTarget::Button);
  EXPECT_EQ(t.button, 0);
  EXPECT_EQ(a->Value, 2);
  t = RespondtoTabKey(window, edit, buttons, 0, nullptr);
  EXPECT_EQ(t.kind, TTabTarget::Button);
  EXPECT_EQ(t.button, 1);
  // From the last button: the first input.
  t = RespondtoTabKey(window, edit, buttons, 1, nullptr);
  ASSERT_EQ(t.kind, TTabTarget::Item);
  EXPECT_EQ(t.item, x);
  // A refused value stops the walk.
  edit.EditText = "99";
  t = RespondtoTabKey(window, edit, buttons, -1, nullptr);
  EXPECT_EQ(t.kind, TTabTarget::None);
  EXPECT_EQ(DiagramState.MainDiagram.EditItem, x);
  // In edit mode Tab does nothing.
  edit.EditMode = true;
  EXPECT_EQ(RespondtoTabKey(window, edit, buttons, 0, nullptr).kind, TTabTarget::None);
}

TEST_F(DiagramInputsTest, ActivationDropsInputsWithoutVariables) {
  BuildModel();
  ModelState.MainProgramUnit->Variable(x->VarIndex)->Value = 2.5L;
  ModelState.MainProgramUnit->Variable(x->VarIndex)->Style = 1;
  ModelState.MainProgramUnit->Variable(x->VarIndex)->Digits = 1;
  TDiagramItemRecord* gone = NewDiagramText("", kDiagramInputItem, 0);
  gone->VarIndex = 500;
  DiagramState.MainDiagram.LastEditItem = gone;
  FormActivate(window, edit);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.LastEditItem, nullptr);
  EXPECT_EQ(x->Text, "2.5");
}

TEST_F(DiagramInputsTest, UpdateInputsSelectsTheStoredChoiceAgain) {
  CompileOnly("y = 1");
  const int32_t material = VariableIndex("y");
  TVariableRecord* v = ModelState.MainProgramUnit->Variable(material);
  v->IsString = 1;
  TDiagramItemRecord* item = NewDiagramText("", kDiagramInputItem, 0);
  item->VarIndex = int16_t(material);
  item->Control = std::make_shared<TDiagramDropDown>();
  item->Control->Entries = {"Steel//k = 45", "Copper//k = 390"};
  item->ChoiceIndex = 0;
  v->Value = Extended(StringConstIndex("Copper//k = 390"));
  TDiagramItemRecord* bad = NewDiagramText("keep", kDiagramInputItem, 0);
  bad->VarIndex = 77;
  ModelState.SolutionAvailable = true;
  UpdateInputs(window, edit);
  EXPECT_EQ(item->ChoiceIndex, 1);
  EXPECT_EQ(item->Text, "Copper//k = 390");
  EXPECT_EQ(bad->Text, "keep") << "out of range: skipped";
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_FALSE(DiagramState.DiagramChoiceReplay);
}

// After a document read: the diagram's values are brought up to date by a
// compile with the inputs and the one-unknown solve, and afterwards no
// error is pending and the equations count as not compiled.
TEST_F(DiagramInputsTest, DiagramUpdateAfterARead) {
  BuildModel();
  x->Value = 4;
  ModelState.SolutionAvailable = false;
  DoDiagramUpdate();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(ModelState.EquationsCompiled);
  EXPECT_FALSE(SessionState.DiagramRefreshCompile);
  // y = 2 x = 8 (hand calculation), shown grey: no solution yet.
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(y->VarIndex)->Value, 8);
  EXPECT_EQ(DiagramItemText(*y, true), std::string("y=") + char(1) + "8" + char(1));
  // A compile error leaves the same state behind.
  editor.SetText("y = 2*");
  DoDiagramUpdate();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(ModelState.EquationsCompiled);
}

}  // namespace
}  // namespace voq
