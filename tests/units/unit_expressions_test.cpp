#include "units/unit_expressions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "units/unit_table.h"
#include "units/dimension_vector_of.h"
#include "units/units_state.h"

namespace voq {
namespace {

using testing::DimensionVectorOf;

Extended Convert(const std::string& from, const std::string& to) {
  Extended factor = 0;
  std::string text;
  ConvertUnitFactor(from, to, factor, text);
  return factor;
}

// Conversion factors against NIST Special Publication 811 (2008), Appendix
// B.8/B.9, built from its exact definitions: ft = 0.3048 m, in = 0.0254 m,
// lb = 0.45359237 kg, g_n = 9.80665 m/s^2, Btu_IT = 1055.05585262 J
// (Btu_IT/(lb*degF) = 4.1868 kJ/(kg*K) exactly), cal_IT = 4.1868 J,
// atm = 101325 Pa, torr = atm/760, US gal = 3.785411784 L, hp = 550 ft*lbf/s,
// mile = 5280 ft, degree = pi/180 rad, degF = 5/9 K.
TEST(UnitConversion, FactorsAgreeWithNistSp811) {
  constexpr Extended ft = 0.3048L;
  constexpr Extended inch = 0.0254L;
  constexpr Extended lb = 0.45359237L;
  constexpr Extended lbf = 0.45359237L * 9.80665L;
  constexpr Extended btu = 1055.05585262L;
  constexpr Extended psi = lbf / (inch * inch);
  constexpr Extended rankine = 5.0L / 9.0L;
  const struct {
    const char* from;
    const char* to;
    Extended factor;
  } cases[] = {
      {"ft", "m", 0.3048L},
      {"in", "cm", 2.54L},
      {"mi", "km", 1.609344L},
      {"lbm", "kg", 0.45359237L},
      {"lb_f", "N", 4.4482216152605L},
      {"Btu", "kJ", 1.05505585262L},
      {"psia", "kPa", psi / 1000},
      {"atm", "kPa", 101.325L},
      {"atm", "psia", 101325.0L / psi},
      {"bar", "kPa", 100},
      {"hp", "kW", 550 * ft * lbf / 1000},
      {"gal", "L", 3.785411784L},
      {"cal", "J", 4.1868L},
      {"kWh", "MJ", 3.6L},
      {"Btu/lbm-R", "kJ/kg-K", 4.1868L},
      {"Btu/lb_m", "kJ/kg", 2.326L},
      {"ft^3/lbm", "m^3/kg", ft * ft * ft / lb},
      {"lbm/ft3", "kg/m^3", lb / (ft * ft * ft)},
      {"Btu/hr-ft-R", "W/m-K", btu / 3600 / ft / rankine},
      {"Btu/hr", "W", btu / 3600},
      {"mph", "m/s", 0.44704L},
      {"ft-lbf", "J", ft * lbf},
      {"ft*lbf", "J", ft * lbf},
      {"lbf/in^2", "Pa", psi},
      {"kJ/kg", "J/g", 1},
      {"(ft/s)^2", "(m/s)^2", ft * ft},
      {"m^(1/2)", "ft^0.5", 1 / std::sqrt(ft)},
      {"kg-m/s^2", "N", 1},
      {"1/s", "hr^-1", 3600},
      {"W/m^2-K", "Btu/hr-ft^2-R", 3600 * ft * ft * rankine / btu},
      {"lbmol", "kmol", 0.45359237L},
      {"deg", "rad", 3.14159265358979323846L / 180},
      {"torr", "Pa", 101325.0L / 760},
      {"kJ/kmol-K", "Btu/lbmol-R", 1 / 4.1868L},
      {"MPa", "psia", 1e6L / psi},
      {"slug", "kg", lbf / ft},
      {"R", "K", rankine},
      {"[psia]", "'kPa'", psi / 1000},
      {"(ft/s)/(ft3/lbm)", "(m/s)/(m^3/kg)", ft / (ft * ft * ft / lb)},
  };
  for (const auto& c : cases) {
    CoreState.CalcErrorCode = 0;
    const Extended f = Convert(c.from, c.to);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.from << " -> " << c.to;
    EXPECT_NEAR(static_cast<double>(f / c.factor), 1.0, 1e-12) << c.from << " -> " << c.to;
  }
}

TEST(UnitExpressions, FormsThatMustAgree) {
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {
      {"kJ/kg-K", "kJ/(kg-K)"},  {"1/s", "s^-1"},       {"m-2", "m^-2"},         {"W/m-2", "W/m^2"},
      {"kilogram/(m)", "kg/m"},  {"(m/s)^2", "m^2/s^2"}, {"(m/s)^-2", "s^2/m^2"}, {"(m/s)^(2)", "m^2/s^2"},
      {"(m/s)^2-kg", "m^2/s^2"}, {"ft3", "ft^3"},         {"m^0.5", "m^(1/2)"},    {"psia", "[psia]"},
  };
  for (const auto& p : pairs) {
    CoreState.CalcErrorCode = 0;
    TDimensionVector ea{};
    TDimensionVector eb{};
    const Extended fa = EvalUnitExpression(p.a, ea);
    const Extended fb = EvalUnitExpression(std::string(p.b) == "[psia]" ? "psia" : p.b, eb);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << p.a;
    EXPECT_EQ(ea, eb) << p.a;
    EXPECT_NEAR(static_cast<double>(fa / fb), 1.0, 1e-15) << p.a;
  }
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Convert("[psia]", "psia"), 1);
  TDimensionVector e{};
  EXPECT_EQ(EvalUnitExpression("(m/s)^0", e), 1);
  EXPECT_EQ(e, DimensionVectorOf({}));
  EvalUnitExpression("(ft/s)/(ft3/lbm)", e);
  EXPECT_EQ(e, DimensionVectorOf({{'L', -2}, {'M', 1}, {'T', -1}}));
  EXPECT_EQ(EvalUnitExpression("inH2O", e), 249.082L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST(UnitExpressions, ErrorsOfExpressions) {
  const struct {
    const char* text;
    int32_t error;
    const char* arg1;
  } cases[] = {
      {"kJ/kg/K", kMsgUnitDivision, nullptr},
      {"2/s", kMsgUnknownUnitSpecification, "2/s"},
      {"m^(1/2", kMsgUnmatchedParentheses, nullptr},
      {"m^(x)", kMsgSyntaxError, nullptr},
      {"((m))", kMsgConvertNestedParentheses, nullptr},
      {"m)", kMsgConvertParentheses, nullptr},
      {"(m/s)^x", kMsgUnknownUnitSpecification, "x"},
      {"m1.2.3", kMsgIllegalCharacter, "."},
      {"furlong(m)", kMsgUnknownUnit, "FURLONG"},  // the leading term, not the group
  };
  for (const auto& c : cases) {
    CoreState.CalcErrorCode = 0;
    TDimensionVector e{};
    EXPECT_EQ(EvalUnitExpression(c.text, e), 1) << c.text;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.text;
    if (c.arg1 != nullptr) {
      EXPECT_EQ(CoreState.MessageArgs[1], c.arg1) << c.text;
    }
  }
  CoreState.CalcErrorCode = 0;
}

TEST(UnitConversion, DimensionMismatchIsReportedWithFormulas) {
  Extended factor = 5;
  std::string text = "x";
  ConvertUnitFactor("ft", "kg", factor, text);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgInconsistentUnits);
  EXPECT_EQ(CoreState.MessageArgs[1], "ft");
  EXPECT_EQ(CoreState.MessageArgs[2], "(L)");
  EXPECT_EQ(CoreState.MessageArgs[3], "kg");
  EXPECT_EQ(CoreState.MessageArgs[4], "(M)");
  EXPECT_EQ(CoreState.MessageHelpContext, 181);
  EXPECT_EQ(factor, 1);
  EXPECT_EQ(text, "1");
  // With the error still set a conversion does nothing.
  factor = 5;
  text = "x";
  ConvertUnitFactor("ft", "m", factor, text);
  EXPECT_EQ(factor, 5);
  EXPECT_EQ(text, "x");
  CoreState.CalcErrorCode = 0;
  ConvertUnitFactor("ft", "m", factor, text);
  EXPECT_EQ(text, "0.3048");
  // Only the angle position differs: deg to a plain number converts.
  ConvertUnitFactor("deg", "", factor, text);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST(UnitConversion, NameDefinedTwiceIsRetriedFromTheEnd) {
  FreeUnitTable();
  AppendUnitDefinition("m", 1, DimensionVectorOf({{'L', 1}}), "Length");
  AppendUnitDefinition("q", 2, DimensionVectorOf({{'L', 1}}), "Length");
  AppendUnitDefinition("kg", 1, DimensionVectorOf({{'M', 1}}), "Mass");
  AppendUnitDefinition("q", 3, DimensionVectorOf({{'M', 1}}), "Mass");
  EXPECT_EQ(Convert("q", "kg"), 3);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(UnitsState.UnitSearchFromEnd);
  TDimensionVector e{};
  EXPECT_EQ(EvalUnitExpression("q", e), 2);  // a later lookup still finds the first
}

TEST(UnitConversion, FactorDisplayText) {
  const struct {
    Extended x;
    const char* text;
  } cases[] = {{0.3048L, "0.3048"},      {1000, "1000"},           {123456, "123456"},
               {1e-5L, "1E-05"},         {1.5e7L, "1.5E07"},       {999.99L, "999.99"},
               {999.123456L, "999.123"}, {3.14159265L, "3.14159"}, {-2, "-2"}};
  for (const auto& c : cases) EXPECT_EQ(FactorDisplayText(c.x), c.text);
}

TEST(UnitConversion, DimensionFormula) {
  EXPECT_EQ(DimensionFormula(DimensionVectorOf({{'M', 1}, {'L', 2}, {'T', -2}})), "(L^2-M/T^2)");
  EXPECT_EQ(DimensionFormula(DimensionVectorOf({{'T', -1}})), "(/T)");
  EXPECT_EQ(DimensionFormula(DimensionVectorOf({})), "()");
  EXPECT_EQ(DimensionFormula(DimensionVectorOf({{'L', 0.5L}})), "(L)");
  EXPECT_EQ(DimensionFormula(DimensionVectorOf({{'L', 2.5L}, {'M', -1.5L}})), "(L^3/M^2)");
}

// 2^k written out in decimal, k = 0, 1, 2, ...: a digit string doubled at
// each step (the test's own arithmetic, independent of the number
// formatting under test).
class TPowersOfTwo {
 public:
  void Double() {
    int carry = 0;
    for (char& d : digits_) {
      const int v = (d - '0') * 2 + carry;
      d = char('0' + v % 10);
      carry = v / 10;
    }
    if (carry != 0) digits_.push_back(char('0' + carry));
  }
  std::string Text() const { return std::string(digits_.rbegin(), digits_.rend()); }

 private:
  std::string digits_ = "1";  // least significant first
};

// An exponent of any size a unit text can make is written out in full:
// every power of two from 2^0 to 2^16000 (exact in the 64-bit
// significand; every one to 2^128, then each 97th), as a power of L and of
// 1/L. A cast to a 64-bit integer wrote "L^-9223372036854775808" from 2^63
// on.
TEST(UnitConversion, DimensionFormulaWritesAnyExponentInFull) {
  TPowersOfTwo two;
  for (int k = 0; k <= 16000; ++k, two.Double()) {
    if (k > 128 && k % 97 != 0) continue;
    SCOPED_TRACE(k);
    const Extended e = std::ldexp(1.0L, k);
    const std::string power = k == 0 ? "" : "^" + two.Text();
    EXPECT_EQ(DimensionFormula(DimensionVectorOf({{'L', e}})), "(L" + power + ")");
    EXPECT_EQ(DimensionFormula(DimensionVectorOf({{'L', -e}})), "(/L" + power + ")");
  }
}

// Every power a unit text gives: a unit's power (m99999999999999999999), a
// parenthesised power, a group's whole power ((m)^n). Each is taken at any
// size as a power: the dimensions it makes are named in full (error 352,
// the exponent 10^20 by hand), a group's power costs no more than a small
// one (n times through a loop hung the program), and a size beyond the
// number range (about 1.19E4932: km^2000 is 1E6000, mm^2000 1E-6000, the
// quotient of km^1500 and mm^1500 1E9000) is error 319, not a factor of
// infinity or zero. A power no number holds, or a quotient by zero, is no
// unit specification (349).
TEST(UnitConversion, EveryPowerAUnitTextGivesIsTakenOrRefused) {
  const std::string tenTo20 = "100000000000000000000";
  const std::string huge = "1" + std::string(5000, '0');
  const struct {
    std::string From, To;
    int32_t Error;
    std::string Arg;  // the argument the error names (352: the second formula; 349: the first)
  } cases[] = {
      {"m", "m99999999999999999999", kMsgInconsistentUnits, "(L^" + tenTo20 + ")"},
      {"m", "m^99999999999999999999", kMsgInconsistentUnits, "(L^" + tenTo20 + ")"},
      {"m", "m^(99999999999999999999)", kMsgInconsistentUnits, "(L^" + tenTo20 + ")"},
      {"m", "(m)^99999999999999999999", kMsgInconsistentUnits, "(L^" + tenTo20 + ")"},
      {"m", "(m)^-99999999999999999999", kMsgInconsistentUnits, "(/L^" + tenTo20 + ")"},
      {"m", "(m/s)^9223372036854775807", kMsgInconsistentUnits, "(L^9223372036854775807/T^9223372036854775807)"},
      {"m", "(m)^-9223372036854775808", kMsgInconsistentUnits, "(/L^9223372036854775808)"},
      {"km^2000", "m^2000", kMsgOverflowException, ""},
      {"m^2000", "km^2000", kMsgOverflowException, ""},
      {"(km)^2000", "m", kMsgOverflowException, ""},
      {"m", "(mm)^-2000", kMsgOverflowException, ""},
      {"km^1500", "mm^1500", kMsgOverflowException, ""},
      {"m", "m^(1/0)", kMsgUnknownUnitSpecification, "(1/0)"},
      {"m", "m^(0/0)", kMsgUnknownUnitSpecification, "(0/0)"},
      {"m", "m" + huge, kMsgUnknownUnitSpecification, "m" + huge},
      {"m", "(m)^" + huge, kMsgUnknownUnitSpecification, huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.From.substr(0, 40) + " -> " + c.To.substr(0, 40));
    CoreState.CalcErrorCode = 0;
    Extended factor = 5;
    std::string text = "x";
    ConvertUnitFactor(c.From, c.To, factor, text);
    EXPECT_EQ(CoreState.CalcErrorCode, c.Error);
    EXPECT_EQ(factor, 1);
    EXPECT_EQ(text, "1");
    if (c.Error == kMsgInconsistentUnits) {
      EXPECT_EQ(CoreState.MessageArgs[4], c.Arg);
    }
    // A message's argument keeps the start of a long text.
    if (c.Error == kMsgUnknownUnitSpecification) {
      EXPECT_FALSE(CoreState.MessageArgs[1].empty());
      EXPECT_EQ(CoreState.MessageArgs[1], c.Arg.substr(0, CoreState.MessageArgs[1].size()));
    }
  }
  CoreState.CalcErrorCode = 0;
}

// A group's whole power n, taken as a power, is the group's size n times
// over: (ft/s)^n against ft^n-s^-n (each unit's own power), every n from
// -40 to 40, up and down; near the ends of the number range, (ft)^n against
// ft^n up to 0.3048^9000 (about 1E-4650, in range).
TEST(UnitConversion, AGroupsPowerIsItsSizeThatManyTimes) {
  std::vector<int> powers;
  for (int n = -40; n <= 40; ++n) powers.push_back(n);
  for (int n = 40; n >= -40; --n) powers.push_back(n);
  for (int n : {1000, 4000, 9000, -9000}) powers.push_back(n);
  for (const int n : powers) {
    SCOPED_TRACE(n);
    CoreState.CalcErrorCode = 0;
    TDimensionVector group{};
    TDimensionVector each{};
    const std::string power = std::to_string(n);
    const bool small = n >= -40 && n <= 40;
    const Extended g = EvalUnitExpression((small ? "(ft/s)^" : "(ft)^") + power, group);
    const Extended e = EvalUnitExpression(small ? "ft^" + power + "-s^" + std::to_string(-n) : "ft^" + power, each);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(group, each);
    EXPECT_NEAR(static_cast<double>(g / e), 1.0, small ? 1e-15 : 1e-12);
  }
}

}  // namespace
}  // namespace voq

#include "comma_locale.h"

namespace voq {
namespace {

// Unit texts write their powers with ".": a process locale and a program
// decimal separator of "," change nothing.
TEST(UnitExpressions, PowersIgnoreTheDecimalComma) {
  const char* locale = testing::SwitchToCommaLocale();
  if (locale == nullptr) GTEST_SKIP() << "no decimal-comma locale installed";
  SetDecimalSeparator(',');
  TDimensionVector half{};
  TDimensionVector point{};
  const Extended a = EvalUnitExpression("m^(1/2)", half);
  const Extended b = EvalUnitExpression("ft^0.5", point);
  const std::string shown = FactorDisplayText(1e-5L);
  SetDecimalSeparator('.');
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(half[0], 0.5L);
  EXPECT_NEAR(static_cast<double>(b), std::sqrt(0.3048), 1e-15);
  EXPECT_EQ(shown, "1E-05");
}

}  // namespace
}  // namespace voq
