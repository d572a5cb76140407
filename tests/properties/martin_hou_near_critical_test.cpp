// Martin-Hou states above the critical temperature at high pressure, where
// a record's isotherm can leave the range it was fitted to: a pressure its
// gas branch never reaches at T, where the equation's only roots are cut
// off from the gas by a spurious loop or lie near the co-volume, is error
// 140 with the pressures the branch reaches; the states of the fitted
// range still solve, on their reference data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "martin_hou_reference.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_solver.h"
#include "properties/properties_state.h"

namespace voq {
namespace {

constexpr int32_t kNcT = 1, kNcP = 2;
constexpr double kRankinePerKelvin = 1.8;
constexpr double kKPaPerPsia = 6.894757293168;

void UseNearCriticalFluid(int32_t number) {
  ResetMartinHouSolverServices();
  SetMartinHouCurrentFluid(number, *LoadMartinHouCoefficients(number));
}

// (T, P) in English units, solved afresh; the error it left.
int32_t SolveTP(double tRankine, double pPsia) {
  ClearCalcError();
  CoreState.MessageArgs[1].clear();
  PropertiesState.MartinHouLastFluid = -99;
  SolveMartinHouState(0, false, false, 0, 0, 2, 3, kNcT, kNcP, tRankine, pPsia);
  return CoreState.CalcErrorCode;
}

// The top of the range "0 to X [psia]" that error 140 names, or -1.
double RangeTop() {
  const std::string& arg = CoreState.MessageArgs[1];
  if (arg.rfind("0 to ", 0) != 0 || arg.find(" [psia]") == std::string::npos) return -1;
  return std::stod(arg.substr(5));
}

struct TNearCriticalCase {
  int32_t fluid;
  double tKelvin, pKPa;
  int32_t error;
  const char* why;
};

TEST(MartinHouNearCritical, DenseStatesAboveTcSolveOnlyOnTheGasBranch) {
  // R410A (record Tc 345.28 K) at 9802.4 kPa, twice the critical pressure
  // of its reference equation. At 346 K the isotherm falls monotonically
  // to the gas; from 350 K a rising stretch (350 K: 1.2 to 1.6 Vc) or a
  // stretch of negative pressure (375 K: 0.57 to 1.1 Vc) separates the
  // dense root from the gas, and at 403.55 K the isotherm peaks at 7.27 MPa
  // and never reaches 9.8 MPa. Before, 355 to 375 K gave h from 442 to
  // 1,864 kJ/kg, where the reference equation's h rises by 67 kJ/kg from
  // 351.4 to 378.9 K (R410A.tsv: 80.5 to 109.3 Btu/lbm).
  const TNearCriticalCase cases[] = {
      {22, 346, 9802.4, 0, "falls to the gas"},
      {22, 350, 9802.4, kMsgPressureRange, "root beyond a rising stretch"},
      {22, 360, 9802.4, kMsgPressureRange, "root beyond a rising stretch"},
      {22, 375, 9802.4, kMsgPressureRange, "root beyond negative pressures"},
      {22, 403.550114, 9802.4, kMsgPressureRange, "isotherm peaks below P"},
      {22, 450, 9802.4, 0, "falls to the gas"},
      {22, 403.550114, 4000, 0, "below the peak, on the gas branch"},
      // Ammonia_mh (Tc 405.4 K) at 1.03 Tc and twice Pc: neither start of
      // the volume iteration finds a root; the guess Z = Zc it ended on gave
      // cp 123 kJ/kg-K where the reference equation gives 6.9.
      {10, 417.1, 22727, kMsgPressureRange, "no root, guessed volume"},
      {10, 417.1, 5000, 0, "vapour"},
      {10, 500, 22727, 0, "dense supercritical fluid"},
  };
  for (const TNearCriticalCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.fluid) + " at " + std::to_string(c.tKelvin) + " K, " + std::to_string(c.pKPa) +
                 " kPa: " + c.why);
    UseNearCriticalFluid(c.fluid);
    const double T = c.tKelvin * kRankinePerKelvin;
    const double P = c.pKPa / kKPaPerPsia;
    EXPECT_EQ(SolveTP(T, P), c.error);
    // The range named is the gas branch's, below P.
    if (c.error == kMsgPressureRange) {
      EXPECT_GT(RangeTop(), 0) << CoreState.MessageArgs[1];
      EXPECT_LT(RangeTop(), P);
    }
    if (c.error == 0) {
      // The state rests on a root of the equation of state.
      const Extended v = PropertiesState.PropertyStateVector[6];
      EXPECT_NEAR(static_cast<double>(MartinHouPressure(v, T)) / P, 1.0, 2e-4);
      EXPECT_TRUE(MartinHouVolumeIsRoot(P, T, v));
    }
  }
}

// A transport call reads the volume at (T, P) by the same rule.
TEST(MartinHouNearCritical, TransportCallsFollowTheVolumeRule) {
  UseNearCriticalFluid(10);
  const double T = 417.1 * kRankinePerKelvin;
  for (const auto& [pKPa, error] : {std::pair{22727.0, kMsgPressureRange}, std::pair{5000.0, 0}}) {
    ClearCalcError();
    SolveMartinHouState(0, false, false, 0, 0, 2, 9, kNcT, kNcP, T, pKPa / kKPaPerPsia);
    EXPECT_EQ(CoreState.CalcErrorCode, error) << pKPa << " kPa";
  }
}

// Every supercritical reference state of the range the records were fitted
// to (T above Tc, v at least Vc, P up to Pc) still solves from (T, P), at
// the volume of the reference data (tests/data/martin-hou/*.tsv, CoolProp
// 8.0.0) within the fits' accuracy (largest today 2.6 %, R500).
TEST(MartinHouNearCritical, FittedRangeStillSolves) {
  for (int32_t fluid = 1; fluid <= kMartinHouBuiltinCount; ++fluid) {
    const std::string name = MartinHouFluidName(fluid);
    SCOPED_TRACE(name);
    const test::MartinHouReference data = test::ReadMartinHouReference(name);
    UseNearCriticalFluid(fluid);
    const double tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const double pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    const double vc = PropertiesState.MartinHouCurrentFluid[kMhVc];
    int rows = 0;
    double worst = 0;
    for (const test::MartinHouPvtRow& row : data.pvt) {
      if (!(row.T > tc) || row.v < vc || row.P > pc) continue;
      ++rows;
      ASSERT_EQ(SolveTP(row.T, row.P), 0) << row.T << " R, " << row.P << " psia";
      worst = std::fmax(worst, std::fabs(static_cast<double>(PropertiesState.PropertyStateVector[6]) / row.v - 1));
    }
    EXPECT_GT(rows, 0);
    EXPECT_LT(worst, 0.03) << "largest relative volume difference";
  }
}

// Just above Tc and above Pc the dense fluid's compressibility lies below
// the 0.9 Zc the volume iteration pulls back from, and it ended on its
// guess: R11 at Tc + 2 K and 1.2 Pc was error 210, and so were the states
// at 1.01 to 1.02 Tc and 1.1 to 2 Pc of nine records. The reference states
// above Tc and Pc up to 1.2 Tc (tests/data/martin-hou/*.tsv, CoolProp
// 8.0.0) of those nine now all solve from (T, P), within the fits'
// accuracy of the reference volume there (R500 6.2 % today); every answer
// of the other records rests on a root that falls to the gas as well, and
// where their isotherms leave the range they were fitted to (Ammonia_mh,
// R410A, helium; above) states with no such root stay refused.
TEST(MartinHouNearCritical, DenseFluidJustAboveTcSolves) {
  UseNearCriticalFluid(1);
  const double tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
  const double pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
  EXPECT_EQ(SolveTP(tc + 2 * kRankinePerKelvin, 1.2 * pc), 0);
  for (int32_t fluid = 1; fluid <= kMartinHouBuiltinCount; ++fluid) {
    const std::string name = MartinHouFluidName(fluid);
    SCOPED_TRACE(name);
    const test::MartinHouReference data = test::ReadMartinHouReference(name);
    UseNearCriticalFluid(fluid);
    const double tcf = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const double pcf = PropertiesState.MartinHouCurrentFluid[kMhPc];
    int rows = 0, refused = 0;
    double worst = 0;
    for (const test::MartinHouPvtRow& row : data.pvt) {
      if (!(row.T > tcf) || row.T > 1.2 * tcf || row.P < pcf) continue;
      ++rows;
      if (SolveTP(row.T, row.P) != 0) {
        ++refused;
        continue;
      }
      const Extended v = PropertiesState.PropertyStateVector[6];
      EXPECT_TRUE(MartinHouVolumeIsRoot(row.P, row.T, v));
      worst = std::fmax(worst, std::fabs(static_cast<double>(v) / row.v - 1));
    }
    const std::string fitted[] = {"R11", "R12", "R13", "R14", "R22", "R114", "R500", "R502", "R134a"};
    if (std::find(std::begin(fitted), std::end(fitted), name) != std::end(fitted)) {
      EXPECT_GT(rows, 0);
      EXPECT_EQ(refused, 0);
      EXPECT_LT(worst, 0.07) << "largest relative volume difference";
    }
  }
}

// Ammonia_mh and R410A above Tc and Pc on their reference states up to
// 1.2 Tc (tests/data/martin-hou/Ammonia.tsv and R410A.tsv, CoolProp 8.0.0).
// Their isotherms stop falling on the way in from the gas, at a pressure
// that rises with T (Ammonia_mh: 0.99 Pc at Tc, 2.5 Pc at 1.2 Tc; the
// stretch beyond grows with T instead of closing at a critical point of
// the record's own), and beyond that peak the record's only volumes lie
// near the co-volume with energies far off the fluid's. Where the gas
// branch reaches P the state is answered there: its volume within 5 % of
// the reference and its enthalpy within 1 %. The records reproduce their
// reference volumes within 2.6 % over the range they were fitted to (v
// from Vc, P up to Pc; above); next to the branch's peak R410A, whose
// terms are the Modelica Buildings library's rather than a fit to these
// data, is 3.9 % off (1.15 Tc, 1.33 Pc), and h, the ideal gas's plus an
// integral of the pressure over the gas, is off by 0.8 % at most. Beyond
// the peak, where the reference equation has a dense fluid the record
// does not, the refusal is error 140 naming the range the branch reaches
// at T, which lies below P and whose top the record answers.
TEST(MartinHouNearCritical, AmmoniaAndR410AAnswerTheGasBranchAndNameItsRange) {
  struct TSet {
    int32_t fluid;
    int answered, refused;
  };
  for (const TSet& set : {TSet{10, 4, 6}, TSet{22, 2, 8}}) {
    const std::string name = MartinHouFluidName(set.fluid);
    SCOPED_TRACE(name);
    const test::MartinHouReference data = test::ReadMartinHouReference(name);
    UseNearCriticalFluid(set.fluid);
    const double tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const double pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    int answered = 0, refused = 0;
    for (const test::MartinHouPvtRow& row : data.pvt) {
      if (!(row.T > tc) || row.T > 1.2 * tc || row.P < pc) continue;
      SCOPED_TRACE(std::to_string(row.T) + " R, " + std::to_string(row.P) + " psia");
      const int32_t error = SolveTP(row.T, row.P);
      if (error == 0) {
        ++answered;
        EXPECT_NEAR(static_cast<double>(PropertiesState.PropertyStateVector[6]) / row.v, 1, 0.05);
        EXPECT_NEAR(static_cast<double>(PropertiesState.PropertyStateVector[3]) / row.h, 1, 0.01);
        continue;
      }
      ++refused;
      ASSERT_EQ(error, kMsgPressureRange);
      const double top = RangeTop();
      EXPECT_GT(top, 0.9 * pc) << CoreState.MessageArgs[1];
      EXPECT_LT(top, row.P);
      EXPECT_EQ(SolveTP(row.T, 0.99 * top), 0);
    }
    EXPECT_EQ(answered, set.answered);
    EXPECT_EQ(refused, set.refused);
  }
}

}  // namespace
}  // namespace voq
