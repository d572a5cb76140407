#pragma once
// The water substances' coefficient record and kept saturated states, apart
// from the formulation so that the property library's state can hold them.
#include <array>
#include <cstdint>
#include <memory>

#include "core/extended.h"

namespace voq {

struct TSteamNBSCoefficientRecord {
  std::array<Extended, 5> Tm{};      // [1..4] K
  std::array<Extended, 5> Rhom{};    // [1..4] g/cm3
  std::array<Extended, 5> Betam{};   // [1..4]
  std::array<Extended, 5> Alpham{};  // [1..4]
  std::array<Extended, 11> P{};      // [1..10] b(T)
  std::array<Extended, 11> Q{};      // [1..10] B(T)
  std::array<Extended, 41> g{};      // [1..40]
  std::array<int32_t, 41> II{};
  std::array<int32_t, 41> JJ{};
  std::array<Extended, 19> C{};  // [1..18] ideal gas
  std::array<Extended, 9> A{};   // [1..8] saturation pressure
};

// Null until the first steam object is created; then filled once. A member
// of the property library's state (properties/properties_state.h).
extern std::unique_ptr<TSteamNBSCoefficientRecord>& SteamNBSCoefficients;

struct TSteamSatState {
  Extended P = 999;  // kPa
  Extended vf = 999, vg = 999, uf = 999, ug = 999, hf = 999, hg = 999, sf = 999, sg = 999;
  bool operator==(const TSteamSatState&) const = default;
};
// A saturated state SteamSatStateAtT found, by its temperature.
struct TSteamKeptSatState {
  bool valid = false;
  Extended T = 0;
  TSteamSatState state;
  bool operator==(const TSteamKeptSatState&) const = default;
};

}  // namespace voq
