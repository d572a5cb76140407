#include "model/property_functions.h"

#include <array>
#include <iterator>

namespace voq {

namespace {

using S = TSubstanceBase;
using U = TPropertyResultUnits;
constexpr Extended (S::*kNoState)(TPropertyArgumentRecord&) = nullptr;
constexpr Extended (S::*kNoConstant)() = nullptr;

// Name, opcode, sub-code, help context, group; state or constant operation,
// reciprocal, trial call; unit check name, units rule, SI and English
// units; units label kind, text search order; layout name.
constexpr TPropertyFunctionDescriptor kRows[] = {
    {"MolarMass", 217, 1, 180, -1, kNoState, &S::MolarMass, false, true,
     "MolarMass", U::kFixed, "g/gmol", "lbm/lbmol", 17, 4, "MolarMass"},
    {"Temperature", 209, 0, 140, 1, &S::Temperature, kNoConstant, false, true,
     "Temperature", U::kPropertyKind, nullptr, nullptr, 1, 0, "T"},
    {"Pressure", 210, 0, 136, 2, &S::Pressure, kNoConstant, false, true,
     "Pressure", U::kPropertyKind, nullptr, nullptr, 2, 0, "P"},
    {"Density", 223, 0, 142, 15, &S::Volume, kNoConstant, true, true,
     "Density", U::kPropertyKind, nullptr, nullptr, 15, 0, "r"},
    {"Volume", 214, 0, 141, 6, &S::Volume, kNoConstant, false, true,
     "Volume", U::kPropertyKind, nullptr, nullptr, 6, 0, "v"},
    {"Enthalpy", 211, 0, 132, 3, &S::Enthalpy, kNoConstant, false, true,
     "Enthalpy", U::kPropertyKind, nullptr, nullptr, 3, 0, "h"},
    {"IntEnergy", 212, 0, 135, 4, &S::IntEnergy, kNoConstant, false, true,
     "IntEnergy", U::kPropertyKind, nullptr, nullptr, 3, 0, "u"},
    {"Entropy", 213, 0, 133, 5, &S::Entropy, kNoConstant, false, true,
     "Entropy", U::kPropertyKind, nullptr, nullptr, 5, 0, "s"},
    {"Quality", 215, 0, 137, 7, &S::Quality, kNoConstant, false, true,
     "Quality", U::kPureNumber, nullptr, nullptr, 0, 0, "x"},
    {"Conductivity", 216, 3, 130, 10, &S::Conductivity, kNoConstant, false, true,
     "Conductivity", U::kFixed, "W/m-K", "Btu/hr-ft-R", 10, 2, "k"},
    {"SpecHeat", 216, 1, 139, 8, &S::SpecHeat, kNoConstant, false, true,
     "SpecHeat", U::kSpecificHeat, nullptr, nullptr, 5, 4, "Cp"},
    {"Viscosity", 216, 2, 144, 9, &S::Viscosity, kNoConstant, false, true,
     "Viscosity", U::kFixed, "kg/m-s", "lb_m/ft-hr", 9, 1, "Visc"},
    {"WetBulb", 219, 0, 143, 11, &S::WetBulb, kNoConstant, false, false,
     "WetBulb", U::kPropertyKind, nullptr, nullptr, 1, 0, "WB"},
    {"DewPoint", 220, 0, 131, 12, &S::DewPoint, kNoConstant, false, false,
     "DewPt", U::kPropertyKind, nullptr, nullptr, 1, 0, "DP"},
    {"HumRat", 221, 0, 134, 13, &S::HumRat, kNoConstant, false, false,
     "HumRat", U::kPureNumber, nullptr, nullptr, 0, 0, "w"},
    {"RelHum", 222, 0, 138, 14, &S::RelHum, kNoConstant, false, false,
     "RelHum", U::kPureNumber, nullptr, nullptr, 0, 0, "RH"},
    {"T_crit", 217, 2, 198, -1, kNoState, &S::T_crit, false, true,
     "T_Crit", U::kPropertyKind, nullptr, nullptr, 1, 1, "T_Crit"},
    {"P_crit", 217, 3, 199, -1, kNoState, &S::P_crit, false, true,
     "P_Crit", U::kPropertyKind, nullptr, nullptr, 2, 2, "P_Crit"},
    {"v_crit", 217, 4, 200, -1, kNoState, &S::v_crit, false, true,
     "V_Crit", U::kPropertyKind, nullptr, nullptr, 6, 3, "v_Crit"},
    {"isIdealGas", 217, 5, 327, -1, kNoState, &S::isIdealGas, false, false,
     "isIdealGas", U::kPureNumber, nullptr, nullptr, 0, 0, "isIdealGas"},
    {"Prandtl", 216, 4, 326, 8, &S::Prandtl, kNoConstant, false, true,
     "Prandtl", U::kDimensionless, nullptr, nullptr, 0, 0, "Pr"},
    {"SoundSpeed", 216, 5, 367, 8, &S::SoundSpeed, kNoConstant, false, false,
     "SoundSpeed", U::kFixed, "m/s", "ft/s", 18, 8, "SoundSpeed"},
    {"SurfaceTension", 216, 6, 333, 16, &S::SurfaceTension, kNoConstant, false, false,
     "SurfaceTension", U::kFixed, "N/m", "lbf/ft", 16, 3, "SurfaceTension"},
    {"VolExpCoef", 216, 7, 347, 8, &S::VolExpCoef, kNoConstant, false, false,
     "VolExpCoef", U::kFixed, "1/K", "1/R", 0, 7, "b"},
    {"Cp", 216, 8, 366, 8, &S::SpecHeat, kNoConstant, false, false,
     "SpecHeat", U::kSpecificHeat, nullptr, nullptr, 5, 5, "Cp"},
    {"Cv", 216, 9, 365, 8, &S::Cv, kNoConstant, false, false,
     "Cv", U::kSpecificHeat, nullptr, nullptr, 5, 6, "Cv"},
    {"AcentricFactor", 217, 6, 394, -1, kNoState, &S::AcentricFactor, false, false,
     "AcentricFactor", U::kPureNumber, nullptr, nullptr, 0, 0, "AcentricFactor"},
    {"Fugacity", 216, 10, 407, 8, &S::Fugacity, kNoConstant, false, false,
     "Fugacity", U::kPressure, nullptr, nullptr, 2, 9, "Fugacity"},
};
static_assert(std::size(kRows) == static_cast<size_t>(kPropertyFunctionCount),
              "kPropertyFunctionCount counts the descriptor rows");

// The row of each opcode and sub-code, found once at compile time: the
// evaluator looks its call up on every execution.
constexpr int32_t kFirstOpcode = 209;
constexpr int32_t kLastOpcode = 223;
constexpr int32_t kLastSubCode = [] {
  int32_t last = 0;
  for (const TPropertyFunctionDescriptor& row : kRows) last = row.SubCode > last ? row.SubCode : last;
  return last;
}();
using TRowIndex = std::array<std::array<int8_t, kLastSubCode + 1>, kLastOpcode - kFirstOpcode + 1>;
constexpr TRowIndex kRowIndex = [] {
  TRowIndex index{};
  for (auto& op : index) op.fill(-1);
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const TPropertyFunctionDescriptor& row = kRows[i];
    if (row.Opcode < kFirstOpcode || row.Opcode > kLastOpcode || row.SubCode < 0) {
      throw "a property function's opcode lies outside 209..223 or its sub-code below 0";
    }
    auto& slot = index[static_cast<size_t>(row.Opcode - kFirstOpcode)][static_cast<size_t>(row.SubCode)];
    if (slot >= 0) throw "two property functions share an opcode and sub-code";
    slot = static_cast<int8_t>(i);
  }
  return index;
}();

}  // namespace

std::span<const TPropertyFunctionDescriptor> PropertyFunctionDescriptors() { return kRows; }

const TPropertyFunctionDescriptor* PropertyFunctionOf(int32_t opcode, int32_t subCode) {
  if (opcode < kFirstOpcode || opcode > kLastOpcode || subCode < 0 || subCode > kLastSubCode) return nullptr;
  const int8_t i = kRowIndex[static_cast<size_t>(opcode - kFirstOpcode)][static_cast<size_t>(subCode)];
  return i >= 0 ? &kRows[static_cast<size_t>(i)] : nullptr;
}

}  // namespace voq
