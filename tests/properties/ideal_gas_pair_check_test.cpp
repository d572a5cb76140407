// The ideal gases' temperature from h, u, (P, s) and (s, v): an unbracketed
// secant whose last estimate used to be the answer whether or not it had
// converged ((P, s) of oxygen at 8000 K gave the estimate 10000 K that
// replaces any beyond 5000 K). The oracle is the gas's own h(T), u(T) and
// s(T, P) at the temperature answered: they must give the values asked for
// back, or the call must fail.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "properties/fluid_catalog.h"
#include "properties/ideal_gas.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq::ideal_gas_pair_check_test {
namespace {

using testing::Call;
using testing::kH;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;

std::unique_ptr<TIdealGasSubstance> Gas(const char* name) {
  CoreState.CalcErrorCode = 0;
  auto* g = dynamic_cast<TIdealGasSubstance*>(CreatePropertyObject(FindSubstanceRow(name)));
  if (g != nullptr) g->SuppressWarnings = 0;
  return std::unique_ptr<TIdealGasSubstance>(g);
}

// A property of one argument (h or u of T, T of h or u).
Extended One(TIdealGasSubstance& g, int32_t wanted, int32_t kind, Extended value) {
  g.ArgCount = 1;
  g.ArgKind[1] = kind;
  TPropertyArgumentRecord a;
  a.Value[1] = value;
  PropertiesState.UnitConversionEnabled = true;
  switch (wanted) {
    case kT: return g.Temperature(a);
    case kH: return g.Enthalpy(a);
    default: return g.IntEnergy(a);
  }
}

// Seeded temperatures over 20 K to 8000 K (the correlations' ranges and well
// beyond, where some bend back and the iterations went astray) for every
// built-in gas: T from h, u, (P, s) and (s, v) is a temperature at which the
// gas has the values asked for (not necessarily the origin's where a
// correlation gives a value twice), or error 210, or that of an estimate
// strayed below 0 K (143, or 6 from its logarithm) with no state between
// 10 K and 10000 K.
TEST(IdealGasPairCheck, EveryTemperatureAnsweredHasTheValuesAskedFor) {
  testing::UseSiMassKpaKjK();
  std::mt19937 random(155);
  std::uniform_real_distribution<double> unit(0, 1);
  int answered = 0;
  for (const char* name : {"Air", "CH4", "C2H6", "C3H8", "C4H10", "N2", "O2", "CO2", "CO", "H2", "H2O", "NO2", "SO2",
                           "NO", "C2H4", "C2H2", "C8H18", "C6H14", "C2H5OH"}) {
    auto g = Gas(name);
    ASSERT_NE(g, nullptr) << name;
    for (int i = 0; i < 12; ++i) {
      const Extended T = 20 * std::pow(400.0, unit(random));
      const Extended P = std::pow(10.0, 4 * unit(random));
      CoreState.CalcErrorCode = 0;
      const Extended h = One(*g, kH, kT, T);
      const Extended u = One(*g, kU, kT, T);
      const Extended s = Call(*g, kS, kT, T, kP, P);
      const Extended v = Call(*g, kV, kT, T, kP, P);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << name << " " << double(T);
      struct TQuestion {
        const char* what;
        Extended got;
      };
      CoreState.CalcErrorCode = 0;
      const Extended fromH = One(*g, kT, kH, h);
      const int32_t errorH = CoreState.CalcErrorCode;
      CoreState.CalcErrorCode = 0;
      const Extended fromU = One(*g, kT, kU, u);
      const int32_t errorU = CoreState.CalcErrorCode;
      CoreState.CalcErrorCode = 0;
      const Extended fromPS = Call(*g, kT, kP, P, kS, s);
      const int32_t errorPS = CoreState.CalcErrorCode;
      CoreState.CalcErrorCode = 0;
      const Extended fromSV = Call(*g, kT, kS, s, kV, v);
      const int32_t errorSV = CoreState.CalcErrorCode;
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(double(T)) + " K, " + std::to_string(double(P)) +
                   " kPa");
      const double hScale = std::fmax(std::fabs(double(h)), double(g->R * g->RefT));
      const double uScale = std::fmax(std::fabs(double(u)), double(g->R * g->RefT));
      const double sScale = std::fmax(std::fabs(double(s)), double(g->R));
      for (const int32_t error : {errorH, errorU, errorPS, errorSV}) {
        EXPECT_TRUE(error == 0 || error == kMsgPropertyNoConvergence || error == kMsgNegativeTemperature ||
                    error == kMsgLogOfNonPositive)
            << error;
      }
      CoreState.CalcErrorCode = 0;
      if (errorH == 0) {
        ++answered;
        EXPECT_NEAR(double(One(*g, kH, kT, fromH)), double(h), 1e-6 * hScale) << "T from h: " << double(fromH);
      }
      if (errorU == 0) {
        ++answered;
        EXPECT_NEAR(double(One(*g, kU, kT, fromU)), double(u), 1e-6 * uScale) << "T from u: " << double(fromU);
      }
      if (errorPS == 0) {
        ++answered;
        EXPECT_NEAR(double(Call(*g, kS, kT, fromPS, kP, P)), double(s), 1e-6 * sScale)
            << "T from (P, s): " << double(fromPS);
      }
      if (errorSV == 0) {
        ++answered;
        const Extended pAgain = Call(*g, kP, kT, fromSV, kV, v);
        EXPECT_NEAR(double(Call(*g, kS, kT, fromSV, kP, pAgain)), double(s), 1e-6 * sScale)
            << "T from (s, v): " << double(fromSV);
      }
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
    }
  }
  EXPECT_GT(answered, 19 * 12 * 4 * 9 / 10);
}

// Within the correlations' ranges the answer is the origin's temperature
// (h, u and s rise with T there): the questions whose secant ended on a
// replaced estimate or went negative before ((P, s) of oxygen at 5000 K and
// 8000 K gave 10000 K), and one beyond the temperatures searched ((P, s)
// of air at 15000 K, 10000 K before), error 210.
TEST(IdealGasPairCheck, TemperaturesTheSecantMissedAreFoundOrRefused) {
  testing::UseSiMassKpaKjK();
  struct TCase {
    const char* gas;
    Extended T;
  };
  for (const TCase& c : {TCase{"O2", 5000}, TCase{"O2", 8000}, TCase{"CO", 5000}, TCase{"SO2", 3000}}) {
    auto g = Gas(c.gas);
    ASSERT_NE(g, nullptr);
    const Extended s = Call(*g, kS, kT, c.T, kP, 100);
    EXPECT_NEAR(double(Call(*g, kT, kP, 100, kS, s)), double(c.T), 1e-6 * double(c.T)) << c.gas;
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
  auto air = Gas("Air");
  const Extended s = Call(*air, kS, kT, 15000, kP, 100);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  Call(*air, kT, kP, 100, kS, s);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
  CoreState.CalcErrorCode = 0;
}

// CH4's correlation holds from 250 K to 3500 K; above it the polynomial's u
// turns over, and u of 3,242 K to 3,494 K is met again beyond 10000 K
// (u of 3400 K answered 12,511 K). Inside the range the temperature asked
// about is the answer, from u and from h alike.
TEST(IdealGasPairCheck, TemperatureOfEnergyStaysOnTheCorrelationsSide) {
  testing::UseSiMassKpaKjK();
  auto ch4 = Gas("CH4");
  ASSERT_NE(ch4, nullptr);
  for (const Extended T : {3242.0L, 3300.0L, 3400.0L, 3494.0L}) {
    for (const int32_t kind : {kU, kH}) {
      const Extended e = One(*ch4, kind, kT, T);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_NEAR(double(One(*ch4, kT, kind, e)), double(T), 1e-6 * double(T)) << T << " kind " << kind;
      EXPECT_EQ(CoreState.CalcErrorCode, 0);
    }
  }
}

}  // namespace
}  // namespace voq::ideal_gas_pair_check_test
