// The one road every property call of an equation takes to its model: the
// floating-point flags a model raises or clears on its way are given back as
// the statement had them, an answer that is not a number raises the invalid
// operation, and DENSITY's division is the statement's own. A model object
// of the test raises and clears flags as a search may.
#include "solver/property_opcodes.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "core/calc_state.h"
#include "model/substance_base.h"

namespace voq {
namespace {

constexpr int kWatched = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// What each of its operations does on its way to the answer.
struct TFlagRaisingSubstance final : TSubstanceBase {
  bool clearAll = false;
  int raise = 0;
  Extended answer = 0;
  Extended Way() {
    if (clearAll) std::feclearexcept(FE_ALL_EXCEPT);
    if (raise != 0) std::feraiseexcept(raise);
    return answer;
  }
  Extended Enthalpy(TPropertyArgumentRecord&) override { return Way(); }
  Extended Volume(TPropertyArgumentRecord&) override { return Way(); }
  Extended SpecHeat(TPropertyArgumentRecord&) override { return Way(); }
  Extended SoundSpeed(TPropertyArgumentRecord&) override { return Way(); }
  Extended MolarMass() override { return Way(); }
};

TEST(PropertyCallBoundaryTest, TheStatementKeepsItsOwnFlagsAndNoneOfTheModels) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const Extended inf = std::numeric_limits<Extended>::infinity();
  const struct {
    const char* name;
    int32_t opcode, subCode;
    int before;  // the statement's flags before the call
    bool clearAll;
    int raise;
    Extended answer;
    Extended result;  // nan: not a number expected
    int after;
  } cases[] = {
      {"Enthalpy, a search that overflowed", 211, 0, 0, false, FE_OVERFLOW | FE_INVALID, 5, 5, 0},
      {"Enthalpy after the statement divided by zero", 211, 0, FE_DIVBYZERO, false, FE_INVALID, 5, 5, FE_DIVBYZERO},
      {"Enthalpy, a model that cleared every flag", 211, 0, FE_DIVBYZERO | FE_OVERFLOW, true, 0, 5, 5,
       FE_DIVBYZERO | FE_OVERFLOW},
      {"Enthalpy not a number", 211, 0, 0, false, 0, nan, nan, FE_INVALID},
      {"Enthalpy not a number after the model cleared", 211, 0, FE_OVERFLOW, true, 0, nan, nan,
       FE_OVERFLOW | FE_INVALID},
      {"Volume, a search that divided by zero", 214, 0, 0, false, FE_DIVBYZERO, 0.25L, 0.25L, 0},
      {"Density of a volume of 0 divides by zero", 223, 0, 0, false, FE_INVALID, 0, inf, FE_DIVBYZERO},
      {"Density, a search that overflowed", 223, 0, 0, false, FE_OVERFLOW, 0.25L, 4, 0},
      {"SpecHeat", 216, 1, 0, false, FE_DIVBYZERO | FE_INVALID, 4.18L, 4.18L, 0},
      {"SoundSpeed", 216, 5, FE_INVALID, true, FE_OVERFLOW, 1400, 1400, FE_INVALID},
      {"MolarMass", 217, 1, 0, false, FE_INVALID, 18.015L, 18.015L, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFlagRaisingSubstance o;
    o.clearAll = c.clearAll;
    o.raise = c.raise;
    o.answer = c.answer;
    TPropertyArgumentRecord a;
    Extended result = -1;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (c.before != 0) std::feraiseexcept(c.before);
    const bool answered = AnswerPropertyFunction(o, c.opcode, c.subCode, a, result);
    const int after = std::fetestexcept(kWatched);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(answered);
    EXPECT_EQ(after, c.after);
    if (std::isnan(c.result)) {
      EXPECT_TRUE(std::isnan(result));
    } else {
      EXPECT_EQ(result, c.result);
    }
  }
  CoreState.CalcErrorCode = 0;
}

// A sub-code that names no function calls nothing and leaves the result.
TEST(PropertyCallBoundaryTest, ASubCodeOfNoFunctionCallsNothing) {
  TFlagRaisingSubstance o;
  o.raise = FE_OVERFLOW;
  o.answer = 7;
  TPropertyArgumentRecord a;
  Extended result = -1;
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_FALSE(AnswerPropertyFunction(o, 216, 0, a, result));
  EXPECT_FALSE(AnswerPropertyFunction(o, 217, 7, a, result));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(std::fetestexcept(kWatched), 0);
}

}  // namespace
}  // namespace voq
