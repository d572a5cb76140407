// Property-function calls through the statement compiler: the generated
// code, the substance objects chained to the equation and the errors.
#include "language/property_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_ids.h"
#include "core/string_constants.h"
#include "language/language_state.h"
#include "language/store_fixture.h"
#include "model/compiled_code.h"
#include "model/document_settings.h"
#include "properties/fluid_catalog.h"
#include "properties/ideal_gas.h"
#include "session/compile_driver.h"
#include "solver/evaluator.h"

namespace voq::testing {
namespace {

// Compiles single equations that call property functions and checks the code words, the substance
// objects and the error codes this leaves behind. Compile makes ModelState.CurrentEquation the
// equation just read, and the tests look only at that one, so results must be taken before the
// next Compile. The code names an opcode, while the object on SubstanceChain that serves this
// opcode carries the substance and the kinds of the state arguments. Evaluation tests set the
// left-hand variable to 0, so the residual, left minus right, is the negated value of the call.
// Document settings and variables live in global state shared with the compiler.
class PropertyCallsTest : public LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    BeginTestPass();
  }
  // Copies the links, not the objects: the pointers belong to the current equation, so take the
  // chain again after another Compile.
  std::vector<TSubstanceBase*> Chain() {
    std::vector<TSubstanceBase*> objects;
    for (TSubstanceBase* o = ModelState.CurrentEquation->SubstanceChain; o != nullptr; o = o->Next)
      objects.push_back(o);
    return objects;
  }
};

TEST_F(PropertyCallsTest, TheTableOfPropertyNames) {
  EXPECT_EQ(LanguageState.Catalogues.PropertyFunctionTable[1]->Name, "MOLARMASS");
  EXPECT_EQ(LanguageState.Catalogues.PropertyFunctionTable[25]->Name, "CP");
  // Cp compiles to opcode 216 as well, so the subcode is what tells functions of this opcode
  // apart.
  EXPECT_EQ(LanguageState.Catalogues.PropertyFunctionTable[28]->Opcode, 216);
  EXPECT_EQ(LanguageState.Catalogues.PropertyFunctionTable[28]->SubCode, 10);
  // The argument is in mixed case although the table stores its names in capitals, so the search
  // has to ignore case.
  EXPECT_EQ(FindPropertyFunction("SurfaceTension"), 23);
  EXPECT_EQ(LanguageState.Catalogues.PropertyFunctionTable[23]->Example, "16");
  // Group 1 with an ideal gas: ",s=s1,P=P1)"; a substance constant: ")".
  EXPECT_EQ(PropertyExampleMessage(1, 1), 1001);
  EXPECT_EQ(PropertyExampleMessage(3, -2), 1008);
  // Only an upper bound is checked: group -1 must not reach the example texts, which stand above
  // 1000 in the two checks before.
  EXPECT_LE(PropertyExampleMessage(-1, 1), 1000);
}

// Enthalpy(Steam,T=100,P=1): T and P, then the quoted catalogue name, then 211.
TEST_F(PropertyCallsTest, StateArgumentsAndTheSubstanceOperand) {
  ASSERT_EQ(Compile("h = Enthalpy(steam, T=100, P=1)"), 0);
  EXPECT_EQ(CodeWords(*ModelState.CurrentEquation),
            (std::vector<int32_t>{CodeVariable, 1, CodeConstant, CodeConstant, OpSeparator, CodeStringConstant,
                                  OpSeparator, 211, OpEqual}));
  const auto chain = Chain();
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0]->ServedOpcode, 211);
  EXPECT_EQ(chain[0]->SubstanceCode, 26);
  // The statement says "steam", but the object refers to the catalogue's spelling "Steam".
  EXPECT_EQ(chain[0]->NameStringIndex, StringConstIndex("Steam"));
  EXPECT_EQ(chain[0]->ArgCount, 2);
  // ArgKind counts from 1 and holds 1 for T and 2 for P, in the order written.
  EXPECT_EQ(chain[0]->ArgKind[1], 1);
  EXPECT_EQ(chain[0]->ArgKind[2], 2);
  EXPECT_EQ(chain[0]->SuppressWarnings, 0);

  // Swapping the arguments swaps the kinds to 2, 1. The values are not sorted, so the kinds are
  // the sole record of which value is which.
  ASSERT_EQ(Compile("h2 = Enthalpy(Steam, P=1, T=100)"), 0);
  EXPECT_EQ(Chain()[0]->ArgKind[1], 2);
  EXPECT_EQ(Chain()[0]->ArgKind[2], 1);
}

TEST_F(PropertyCallsTest, SubCodesAndSubstanceConstants) {
  // One state argument yet two constants in the code: 300 and the subcode that opcode 216 needs.
  ASSERT_EQ(Compile("c = Cp(Air, T=300)"), 0);
  EXPECT_EQ(CodeWords(*ModelState.CurrentEquation),
            (std::vector<int32_t>{CodeVariable, 1, CodeConstant, CodeConstant, OpSeparator, CodeStringConstant,
                                  OpSeparator, 216, OpEqual}));
  // m is variable 2 because c from the first statement stays in the store between compiles.
  ASSERT_EQ(Compile("m = MolarMass(CO2)"), 0);
  EXPECT_EQ(CodeWords(*ModelState.CurrentEquation),
            (std::vector<int32_t>{CodeVariable, 2, CodeConstant, CodeStringConstant, OpSeparator, 217, OpEqual}));
  EXPECT_EQ(Chain()[0]->ServedOpcode, 217);
}

TEST_F(PropertyCallsTest, AStringVariableSubstanceIsResolvedAtRunTime) {
  ASSERT_EQ(Compile("h = Enthalpy(F$, T=300)"), 0);
  const auto chain = Chain();
  ASSERT_EQ(chain.size(), 1u);
  // Code 0 and name index 0 mark a substance that is not known yet; the code keeps F$ as the
  // operand to read later.
  EXPECT_EQ(chain[0]->SubstanceCode, 0);
  EXPECT_EQ(chain[0]->NameStringIndex, 0);
  EXPECT_EQ(Listing().find("F$") != std::string::npos, true);
}

TEST_F(PropertyCallsTest, TwoCallsChainInTextOrder) {
  ASSERT_EQ(Compile("d = Enthalpy(Air, T=400) - Enthalpy(N2, T=400)"), 0);
  const auto chain = Chain();
  ASSERT_EQ(chain.size(), 2u);
  // Both objects serve opcode 211, so only the substance codes, 1 for Air and 12 for N2, show the
  // order.
  EXPECT_EQ(chain[0]->SubstanceCode, 1);
  EXPECT_EQ(chain[1]->SubstanceCode, 12);
}

TEST_F(PropertyCallsTest, Errors) {
  struct Case {
    const char* statement;
    int32_t error;
  };
  // The same function can fail at different stages: too many or unsuitable indicators, an unknown
  // name, or no state argument at all. In the case with max(1, 2) the later comma must not pass
  // for an argument separator of Enthalpy.
  const Case cases[] = {
      {"x = Enthalpy(Steam, T=100, X=0, P=1, S=2)", kMsgPropertyIndicator},
      {"x = HumRat(Air, T=25, R=0.5, P=101.3)", kMsgPropertyIndicator},
      {"x = Enthalpy(Steam, C=1)", kMsgPropertyIndicator},
      {"x = Enthalpy(Stem, T=100)", kMsgUnknownSubstance},
      {"x = Enthalpy(Steam)", kMsgPropertyCallSyntax},
      {"x = Enthalpy(Steam) + max(1, 2)", kMsgPropertyCallSyntax},
      {"x = Enthalpy(Steam, 100)", kMsgPropertyCallSyntax},
      // The trial call: an ideal gas refuses h from T and P.
      {"x = Enthalpy(Air, T=300, P=100)", kMsgIdealGasTooManyVariables},
      {"x = Temperature(Air, P=100, h=300)", kMsgIdealGasTooManyVariables},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compile(c.statement), c.error) << c.statement;
  }
  // The indicators refused for Air in the table are accepted for AirH2O, so their validity depends
  // on the substance.
  EXPECT_EQ(Compile("x = HumRat(AirH2O, T=25, R=0.5, P=101.3)"), 0);
  EXPECT_EQ(Compile("y = Enthalpy(Stem, T=100)"), kMsgUnknownSubstance);
  EXPECT_EQ(CoreState.MessageArgs[1], "Stem");
}

TEST_F(PropertyCallsTest, EvaluationThroughTheObjects) {
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.EnergyUnit = 1;
  ASSERT_EQ(Compile("h = Enthalpy(Air, T=300)"), 0);
  Var(1)->Value = 0;
  // With h = 0 the residual is 0 - 300.43, hence the minus sign in front of the call.
  EXPECT_NEAR(static_cast<double>(-EvaluateEquation(ModelState.CurrentEquation, 0)), 300.43, 1e-4);
  // Density and specific volume at the same state are reciprocal, so the product is 1 whatever the
  // gas data are.
  ASSERT_EQ(Compile("r = Density(Air, T=300, P=100) * Volume(Air, T=300, P=100)"), 0);
  VarNamed("r")->Value = 0;
  EXPECT_NEAR(static_cast<double>(-EvaluateEquation(ModelState.CurrentEquation, 0)), 1.0, 1e-15);
  // A string variable chooses the substance; a change swaps the object in place.
  ASSERT_EQ(Compile("m = MolarMass(G$)"), 0);
  TVariableRecord* g = VarNamed("G$");
  ASSERT_NE(g, nullptr);
  // The value of a string variable is the index of a string constant, not the text itself.
  g->Value = StringConstIndex("CO2");
  VarNamed("m")->Value = 0;
  EXPECT_NEAR(static_cast<double>(-EvaluateEquation(ModelState.CurrentEquation, 0)), 44.01, 1e-12);
  // No recompile here: evaluation itself has to notice the new name, again without regard to case.
  g->Value = StringConstIndex("n2");
  EXPECT_NEAR(static_cast<double>(-EvaluateEquation(ModelState.CurrentEquation, 0)), 28.013, 1e-12);
  EXPECT_EQ(ModelState.CurrentEquation->SubstanceChain->SubstanceCode, 12);
  // A null Next shows that the N2 object replaced the CO2 one instead of being added behind it.
  EXPECT_EQ(ModelState.CurrentEquation->SubstanceChain->Next, nullptr);
  g->Value = StringConstIndex("Kryptonite");
  EvaluateEquation(ModelState.CurrentEquation, 0);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnknownSubstance);
  CoreState.CalcErrorCode = 0;
  ASSERT_EQ(Compile("q = SurfaceTension(R11, T=250)"), 0);
  // The statement compiles without error; that R11 lacks surface tension data comes out only when
  // it is evaluated.
  EvaluateEquation(ModelState.CurrentEquation, 0);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSubstanceDataUnavailable);
}

// The inner call executes first, and the chain lists the objects in the
// order the calls execute. An opcode that no object serves is error 328.
TEST_F(PropertyCallsTest, NestedCallsFindTheirObjects) {
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.EnergyUnit = 1;
  ASSERT_EQ(Compile("x = Enthalpy(Air, T=Temperature(Air, h=400))"), 0);
  const auto chain = Chain();
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0]->ServedOpcode, 209);
  EXPECT_EQ(chain[1]->ServedOpcode, 211);
  VarNamed("x")->Value = 0;
  // T(h=400) feeds h(T), so the round trip must return 400.
  EXPECT_NEAR(static_cast<double>(-EvaluateEquation(ModelState.CurrentEquation, 0)), 400, 1e-7);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // The code still asks for 209, but now no object in the chain serves it.
  chain[0]->ServedOpcode = 213;
  EXPECT_EQ(EvaluateEquation(ModelState.CurrentEquation, 0), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgNestedPropertyFunctions);
}

// A call of the same function earlier in the statement must not lend its
// argument kinds to an enclosing call: each object is the one compiled for
// the call that executes. Air is an ideal gas, so h(T) and T(h) are exact
// inverses: Enthalpy(Air, T=Temperature(Air, h=400)) is 400 kJ/kg.
TEST_F(PropertyCallsTest, NestedCallsAfterACallOfTheSameFunction) {
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.EnergyUnit = 1;
  // In the third case h(300) runs first, then the nest from the inside out: T, h, T, h, which
  // gives 211, 209, 211, 209, 211.
  const struct {
    const char* text;
    std::vector<int32_t> opcodes;  // the chain, in the order the calls execute
  } cases[] = {
      {"x = Enthalpy(Air, T=300) + Enthalpy(Air, T=Temperature(Air, h=400))", {211, 209, 211}},
      {"x = Enthalpy(Air, T=Temperature(Air, h=400)) + Enthalpy(Air, T=300)", {209, 211, 211}},
      {"x = Enthalpy(Air, T=300) + Enthalpy(Air, T=Temperature(Air, h=Enthalpy(Air, T=Temperature(Air, h=400))))",
       {211, 209, 211, 209, 211}},
      {"x = Enthalpy(Air, T=300) + Enthalpy(Air, T=(Temperature(Air, h=200) + Temperature(Air, h=600)) / 2)",
       {211, 209, 209, 211}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Compile(c.text), 0) << c.text;
    std::vector<int32_t> opcodes;
    for (TSubstanceBase* o : Chain()) opcodes.push_back(o->ServedOpcode);
    EXPECT_EQ(opcodes, c.opcodes) << c.text;
  }
  // The first three are h(300 K) + 400 kJ/kg.
  const Extended h300 = [&] {
    // EXPECT is needed here because gtest's ASSERT macros return without a value and cannot be
    // used in a lambda that returns one.
    EXPECT_EQ(Compile("x = Enthalpy(Air, T=300)"), 0);
    VarNamed("x")->Value = 0;
    return -EvaluateEquation(ModelState.CurrentEquation, 0);
  }();
  // The fourth case stays out: it takes h at the mean of two temperatures, which need not equal
  // h(300 K) + 400.
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(Compile(cases[k].text), 0);
    VarNamed("x")->Value = 0;
    EXPECT_NEAR(static_cast<double>(-EvaluateEquation(ModelState.CurrentEquation, 0)), static_cast<double>(h300 + 400),
                1e-6)
        << cases[k].text;
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

}  // namespace
}  // namespace voq::testing
