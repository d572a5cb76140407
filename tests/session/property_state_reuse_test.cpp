// Property calls of a fluid in equations with one unknown, read and solved:
// each distinct state is solved once, however often the one-unknown search
// evaluates the equation, and two calls of one fluid in one equation solve
// two states; the values are those of the object's own solves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "language/store_fixture.h"
#include "model/document_settings.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"
#include "session/compile_driver.h"
#include "solver/evaluator.h"
#include "solver/property_opcodes.h"

namespace voq {
namespace {

class PropertyStateReuseTest : public testing::LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    SetEquationsEditor(&editor);
    ModelState.CheckOnlyMode = true;
  }
  void TearDown() override {
    SetEquationsEditor(nullptr);
    ModelState.CheckOnlyMode = false;
    LanguageStoreTest::TearDown();
  }
  // Reads and solves the text; the state solves it took.
  int64_t SolvesToRead(const std::string& text) {
    editor.SetText(text);
    ModelState.EquationsCompiled = false;
    CoreState.CalcErrorCode = 0;
    const int64_t before = PropertiesState.EosSolveCount;
    CompileEquations(false, false);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << text;
    return PropertiesState.EosSolveCount - before;
  }
  // h of nitrogen at (T, P) by the object, in kJ/kg.
  static Extended ObjectEnthalpy(Extended T, Extended P) {
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(28));
    o->ArgCount = 2;
    o->ArgKind[1] = 1;
    o->ArgKind[2] = 2;
    TPropertyArgumentRecord a;
    a.Value[1] = T;
    a.Value[2] = P;
    PropertiesState.UnitConversionEnabled = true;
    return o->Enthalpy(a);
  }
  // The units the texts' $UNITSYSTEM line names: K, kPa, kJ per kg.
  static void UseKelvinKpaKj() {
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
    ModelState.DocumentSettings.AbsoluteTemperature = 1;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
  }
  InMemoryEquationsEditor editor;
};

TEST_F(PropertyStateReuseTest, EachStateOfAnEquationIsSolvedOnce) {
  const struct {
    const char* equation;
    int64_t solves;
  } cases[] = {
      {"h = Enthalpy(Nitrogen, T=300, P=1000)", 1},
      {"T = Temperature(Nitrogen, P=1000, h=100)", 1},
      {"dh = Enthalpy(Nitrogen, T=300, P=1000) - Enthalpy(Nitrogen, T=200, P=1000)", 2},
      // A fluid's constant among the arguments asks no state.
      {"h = Enthalpy(Nitrogen, T=1.5*T_crit(Nitrogen), P=1000)", 1},
      {"T = Temperature(Nitrogen, P=0.5*P_crit(Nitrogen), h=100)", 1},
      {"F$ = 'Nitrogen'\r\nh = Enthalpy(F$, T=1.5*T_crit(F$), P=1000)", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SolvesToRead(std::string("$UNITSYSTEM SI MASS KPA K KJ\r\n") + c.equation + "\r\n"), c.solves)
        << c.equation;
  }
  UseKelvinKpaKj();
  // The last text read holds dh.
  TVariableRecord* dh = VarNamed("dh");
  ASSERT_NE(dh, nullptr);
  EXPECT_EQ(dh->Value, ObjectEnthalpy(300, 1000) - ObjectEnthalpy(200, 1000));
}

// A document's answers are those of each call alone, whatever was solved
// before them: xenon's h1 with h2 after it ended in error 317 on h1's line,
// and a loop of 200 (T, P) calls from 0.90 to 0.999 TCrit at 0.3 PCrit in
// 317 or 319, though every call answered alone (a solve near TCrit left a
// floating-point flag raised, and only the calls solved afresh, not those
// answered from the kept states, raised it).
TEST_F(PropertyStateReuseTest, ADocumentsAnswersAreThoseOfEachCallAlone) {
  const std::string units = "$UNITSYSTEM SI MASS KPA K KJ\r\n";
  const int32_t xenon = FindSubstanceRow("Xenon");
  auto alone = [&](Extended tOverTCrit) {
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(xenon));
    UseKelvinKpaKj();
    o->ArgCount = 2;
    o->ArgKind[1] = 1;
    o->ArgKind[2] = 2;
    TPropertyArgumentRecord a;
    a.Value[1] = o->T_crit() * tOverTCrit;
    a.Value[2] = 0.3L * o->P_crit();
    PropertiesState.UnitConversionEnabled = true;
    CoreState.CalcErrorCode = 0;
    const Extended h = o->Enthalpy(a);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    return h;
  };
  SolvesToRead(units + "h1 = Enthalpy(Xenon, T=T_crit(Xenon)*0.9957, P=0.3*P_crit(Xenon))\r\n" +
               "h2 = Enthalpy(Xenon, T=T_crit(Xenon)*0.99735, P=0.3*P_crit(Xenon))\r\n");
  ASSERT_NE(VarNamed("h1"), nullptr);
  ASSERT_NE(VarNamed("h2"), nullptr);
  const Extended h1 = VarNamed("h1")->Value, h2 = VarNamed("h2")->Value;
  EXPECT_EQ(h1, alone(0.9957L));
  EXPECT_EQ(h2, alone(0.99735L));

  SolvesToRead(units + "DUPLICATE k=1,200\r\n" +
               "h[k] = Enthalpy(Xenon, T=T_crit(Xenon)*(0.90 + 0.099*(k-1)/199), P=0.3*P_crit(Xenon))\r\n" +
               "END\r\n");
  for (const int32_t k : {1, 100, 187, 200}) {
    const TVariableRecord* h = VarNamed("h[" + std::to_string(k) + "]");
    ASSERT_NE(h, nullptr) << k;
    EXPECT_EQ(h->Value, alone(0.90L + 0.099L * (k - 1) / 199)) << k;
  }
}

// The one-unknown search evaluates an equation several times at the same
// arguments: the evaluator answers a call site's repeat itself, with the
// bits the call gave, and calls again whenever anything the answer rests on
// changed: the units, the state caches, another state in between.
TEST_F(PropertyStateReuseTest, RepeatedCallsOfACallSiteGiveTheCallsOwnAnswer) {
  UseKelvinKpaKj();
  ASSERT_EQ(Compile("h = Enthalpy(Nitrogen, T=300, P=1000)"), 0);
  TEquationRecord* e = ModelState.CurrentEquation;
  ASSERT_NE(e, nullptr);
  // The residual is h - Enthalpy(...), h still at its guess.
  auto evaluate = [&] {
    CoreState.CalcErrorCode = 0;
    const Extended r = EvaluateEquation(e, 0);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    return r;
  };
  const Extended guess = VarNamed("h")->Value;
  const Extended expected = guess - ObjectEnthalpy(300, 1000);
  // Another object of the fluid, for a state in between; building it makes
  // the model forget its kept states, so it is built before the first call.
  std::unique_ptr<TSubstanceBase> other(CreatePropertyObject(28));
  other->ArgCount = 2;
  other->ArgKind[1] = 1;
  other->ArgKind[2] = 2;
  ClearEosStateCache();

  int64_t solves = PropertiesState.EosSolveCount;
  const int64_t reuses = PropertiesState.EosStateReuseCount;
  const Extended first = evaluate();
  EXPECT_EQ(PropertiesState.EosSolveCount, ++solves);
  EXPECT_EQ(first, expected);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(evaluate(), first);
    EXPECT_EQ(PropertiesState.EosSolveCount, solves);
  }
  // Answered before the model was asked: no kept state was looked up.
  EXPECT_EQ(PropertiesState.EosStateReuseCount, reuses);

  // Other units: another state, solved; back in kJ/kg the kept one.
  ModelState.DocumentSettings.EnergyUnit = 0;
  const Extended inJoules = evaluate();
  EXPECT_EQ(PropertiesState.EosSolveCount, ++solves);
  const double hKj = static_cast<double>(guess - first);
  EXPECT_NEAR(static_cast<double>(guess - inJoules), 1000 * hKj, 1e-9 * 1000 * std::fabs(hKj));
  ModelState.DocumentSettings.EnergyUnit = 1;
  EXPECT_EQ(evaluate(), first);
  EXPECT_EQ(PropertiesState.EosSolveCount, solves);
  EXPECT_EQ(PropertiesState.EosStateReuseCount, reuses + 1);

  // A state in between (another call of the model) and the call is made:
  // the kept state answers.
  TPropertyArgumentRecord a;
  a.Value[1] = 200;
  a.Value[2] = 1000;
  other->Enthalpy(a);
  EXPECT_EQ(evaluate(), first);
  EXPECT_EQ(PropertiesState.EosSolveCount, ++solves);  // the other state's
  EXPECT_EQ(PropertiesState.EosStateReuseCount, reuses + 2);

  // The state caches cleared: solved again, to the same bits.
  ClearEosStateCache();
  EXPECT_EQ(evaluate(), first);
  EXPECT_EQ(PropertiesState.EosSolveCount, ++solves);
}

// Steam's calls repeat as they were too: a (T, P) state is solved from
// its arguments alone and any other pair is read back from the state
// block, so while the block stays as the call left it the evaluator
// answers the call site's repeats itself, and calls again (to the same
// bits) once another state went through the block.
TEST_F(PropertyStateReuseTest, SteamCallsRepeatAsTheyWere) {
  UseKelvinKpaKj();
  ASSERT_EQ(Compile("h = Enthalpy(Steam_NBS, T=500, P=1000)"), 0);
  TEquationRecord* e = ModelState.CurrentEquation;
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->SubstanceChain, nullptr);
  auto evaluate = [&] {
    CoreState.CalcErrorCode = 0;
    const Extended r = EvaluateEquation(e, 0);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    return r;
  };
  std::unique_ptr<TSubstanceBase> other(CreatePropertyObject(FindSubstanceRow("Steam_NBS")));
  other->ArgCount = 2;
  other->ArgKind[1] = 1;
  other->ArgKind[2] = 2;
  auto otherEnthalpy = [&](Extended T) {
    TPropertyArgumentRecord a;
    a.Value[1] = T;
    a.Value[2] = 1000;
    PropertiesState.UnitConversionEnabled = true;
    return other->Enthalpy(a);
  };
  const Extended expected = VarNamed("h")->Value - otherEnthalpy(500);

  const Extended first = evaluate();
  EXPECT_EQ(first, expected);
  EXPECT_EQ(RepeatableStateCallObject(), e->SubstanceChain);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(evaluate(), first);

  // Another state through the block: the call is made again.
  otherEnthalpy(400);
  EXPECT_EQ(evaluate(), first);
  EXPECT_EQ(RepeatableStateCallObject(), e->SubstanceChain);

  // A call that fails is never repeated: its site is forgotten.
  ASSERT_EQ(Compile("h2 = Enthalpy(Steam_NBS, T=5000, P=1000)"), 0);
  CoreState.CalcErrorCode = 0;
  EvaluateEquation(ModelState.CurrentEquation, 0);
  EXPECT_GT(CoreState.CalcErrorCode, 0);
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(RepeatableStateCallObject(), nullptr);
}

}  // namespace
}  // namespace voq
