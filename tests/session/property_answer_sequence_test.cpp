// A document's property questions answer the same whatever was asked before
// them: each family's states made by (T, P) and asked back by another pair,
// as two questions in one order and in the other, and as a DUPLICATE loop
// going up and going down. A search that left a floating-point flag raised
// only when it solved afresh (not when a kept state answered) ended the
// statement that asked in error 317 in one order and not in the other:
// compressed water's (h, v), (u, v) and (s, v) did, under all three of its
// NBS names. The temperature asked back is the state's own within the
// searches' accuracy (1e-7 of an energy or entropy is some 1e-5 K of a
// liquid), so 1e-6 of T holds on every machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "language/store_fixture.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "session/compile_driver.h"

namespace voq::property_answer_sequence_test {
namespace {

class PropertyAnswerSequenceTest : public testing::LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    SetEquationsEditor(&editor);
    ModelState.CheckOnlyMode = false;
  }
  void TearDown() override {
    SetEquationsEditor(nullptr);
    LanguageStoreTest::TearDown();
  }
  int32_t Solve(const std::string& text) {
    editor.SetText("$UNITSYSTEM SI MASS KPA K KJ\r\n" + text);
    ModelState.EquationsCompiled = false;
    CoreState.CalcErrorCode = 0;
    CompileEquations(false, false);
    return CoreState.CalcErrorCode;
  }
  double Value(const std::string& name) {
    const TVariableRecord* v = VarNamed(name);
    return v != nullptr ? static_cast<double>(v->Value) : -1;
  }
  InMemoryEquationsEditor editor;
};

// One family's road: the (T, P) calls that give a state's two values and the
// question that asks the temperature back from them. "@" stands for the
// state's T and P arguments, "~" for its pressure, "#" for its index.
struct TRoad {
  const char* name;
  const char* forward;  // the equations of the two values
  const char* back;     // the temperature asked back
};

void Replace(std::string& text, char mark, const std::string& by) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
    text.replace(at, 1, by);
  }
}

std::string Substitute(std::string text, const std::string& state, const std::string& pressure,
                       const std::string& index) {
  Replace(text, '@', state);
  Replace(text, '~', pressure);
  Replace(text, '#', index);
  return text;
}

const TRoad kRoads[] = {
    {"Steam (h, v)", "a# = Enthalpy(Steam, @)\r\nb# = Volume(Steam, @)", "Temperature(Steam, h=a#, v=b#)"},
    {"Water (u, v)", "a# = IntEnergy(Water, @)\r\nb# = Volume(Water, @)", "Temperature(Water, u=a#, v=b#)"},
    {"Steam_NBS (s, v)", "a# = Entropy(Steam_NBS, @)\r\nb# = Volume(Steam_NBS, @)",
     "Temperature(Steam_NBS, s=a#, v=b#)"},
    {"Steam_NBS (h, v)", "a# = Enthalpy(Steam_NBS, @)\r\nb# = Volume(Steam_NBS, @)",
     "Temperature(Steam_NBS, h=a#, v=b#)"},
    {"Steam (P, h)", "a# = Enthalpy(Steam, @)", "Temperature(Steam, P=~, h=a#)"},
    {"Steam_IAPWS (h, v)", "a# = Enthalpy(Steam_IAPWS, @)\r\nb# = Volume(Steam_IAPWS, @)",
     "Temperature(Steam_IAPWS, h=a#, v=b#)"},
    {"Steam_IAPWS (s, v)", "a# = Entropy(Steam_IAPWS, @)\r\nb# = Volume(Steam_IAPWS, @)",
     "Temperature(Steam_IAPWS, s=a#, v=b#)"},
    {"R134a (s, v)", "a# = Entropy(R134a, @)\r\nb# = Volume(R134a, @)", "Temperature(R134a, s=a#, v=b#)"},
    {"n-pentane (h, s)", "a# = Enthalpy(n-pentane, @)\r\nb# = Entropy(n-pentane, @)",
     "Temperature(n-pentane, h=a#, s=b#)"},
    {"R134a_mh (h, v)", "a# = Enthalpy(R134a_mh, @)\r\nb# = Volume(R134a_mh, @)",
     "Temperature(R134a_mh, h=a#, v=b#)"},
    {"Air (P, s)", "a# = Entropy(Air, @)", "Temperature(Air, P=~, s=a#)"},
    {"AirH2O (h, w, P)", "a# = Enthalpy(AirH2O, @, R=0.5)\r\nb# = HumRat(AirH2O, @, R=0.5)",
     "Temperature(AirH2O, h=a#, w=b#, P=101.325)"},
};

// Each road's states: compressed liquid for water (where NBS steam failed)
// and a gas or liquid inside every family's range elsewhere.
struct TStates {
  double tLow, tStep, P;
};

TStates StatesOf(const std::string& road) {
  if (road.rfind("Steam", 0) == 0 || road.rfind("Water", 0) == 0) return {313.567, 2, 50000};
  if (road.rfind("R134a (", 0) == 0) return {250, 3, 5000};
  if (road.rfind("n-pentane", 0) == 0) return {300, 5, 5055};
  if (road.rfind("R134a_mh", 0) == 0) return {320, 3, 500};
  if (road.rfind("AirH2O", 0) == 0) return {280, 2, 101.325};
  return {400, 20, 500};
}

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string StateArguments(double T, double P) { return "T=" + Number(T) + ", P=" + Number(P); }

TEST_F(PropertyAnswerSequenceTest, TwoQuestionsAnswerAloneAndInEitherOrder) {
  for (const TRoad& road : kRoads) {
    SCOPED_TRACE(road.name);
    const TStates states = StatesOf(road.name);
    const double T1 = states.tLow + 10, T2 = states.tLow + 10 + states.tStep;
    const std::string P = Number(states.P);
    const std::string forward = Substitute(road.forward, StateArguments(T1, states.P), P, "1") + "\r\n" +
                                Substitute(road.forward, StateArguments(T2, states.P), P, "2") + "\r\n";
    const std::string back1 = "T1 = " + Substitute(road.back, "", P, "1") + "\r\n";
    const std::string back2 = "T2 = " + Substitute(road.back, "", P, "2") + "\r\n";
    for (const std::string& text :
         {forward + back1, forward + back2, forward + back1 + back2, forward + back2 + back1}) {
      if (Solve(text) != 0) {
        ADD_FAILURE() << text << "error " << CoreState.CalcErrorCode << ": " << CoreState.MessageText;
        continue;
      }
      if (text.find("T1 =") != std::string::npos) {
        EXPECT_NEAR(Value("T1"), T1, 1e-6 * T1) << text;
      }
      if (text.find("T2 =") != std::string::npos) {
        EXPECT_NEAR(Value("T2"), T2, 1e-6 * T2) << text;
      }
    }
  }
}

TEST_F(PropertyAnswerSequenceTest, ADuplicateLoopAnswersGoingUpAndGoingDown) {
  constexpr int kStates = 12;
  for (const TRoad& road : kRoads) {
    SCOPED_TRACE(road.name);
    const TStates states = StatesOf(road.name);
    for (const bool up : {true, false}) {
      const std::string P = Number(states.P);
      const std::string text = "DUPLICATE k=1,12\r\nt[k] = " + Number(states.tLow) + " + " + Number(states.tStep) +
                               (up ? "*(k - 1)" : "*(12 - k)") + "\r\n" +
                               Substitute(road.forward, "T=t[k], P=" + P, P, "[k]") + "\r\n" +
                               "back[k] = " + Substitute(road.back, "", P, "[k]") + "\r\nEND\r\n";
      if (Solve(text) != 0) {
        ADD_FAILURE() << text << "error " << CoreState.CalcErrorCode << ": " << CoreState.MessageText;
        continue;
      }
      for (int k = 1; k <= kStates; ++k) {
        const double T = states.tLow + states.tStep * (up ? k - 1 : kStates - k);
        EXPECT_NEAR(Value("back[" + std::to_string(k) + "]"), T, 1e-6 * T) << (up ? "up " : "down ") << k;
      }
    }
  }
}

}  // namespace
}  // namespace voq::property_answer_sequence_test
