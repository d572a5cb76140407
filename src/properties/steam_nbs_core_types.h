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

// The formulation's own saturation temperature at a pressure and its
// saturated state there (steam_nbs_pairs.cpp), by the pressure's exact
// value: a function of that pressure alone, found by Newton steps from the
// auxiliary equation's temperature Ts, kept with it.
struct TSteamKeptOwnSaturation {
  bool valid = false;
  Extended P = 0;
  Extended Ts = 0, T = 0;
  TSteamSatState state;
  bool operator==(const TSteamKeptOwnSaturation&) const = default;
};

// The states that bound the saturated liquid's and vapour's values at a
// pressure without the own saturation line (steam_nbs_pairs.cpp): h, u, s
// and v of the liquid below the band about the auxiliary line and of the
// vapour above it, by the pressure's exact value; a function of that
// pressure alone. Entries 0 h, 1 u, 2 s, 3 v; `liquid` is unset where no
// liquid bound is taken.
struct TSteamKeptSaturationBounds {
  bool valid = false;
  Extended P = 0;
  Extended Ts = 0;
  bool hasLiquid = false, hasVapour = false;
  std::array<Extended, 4> liquid{}, vapour{};
  bool operator==(const TSteamKeptSaturationBounds&) const = default;
};

// The values of the formulation's three parts (steam_nbs_core.h).
struct TSteamBaseCoefficients {
  Extended b = 0, B = 0, dbdT = 0, dBdT = 0;
  bool operator==(const TSteamBaseCoefficients&) const = default;
};
struct TSteamResidualValues {
  Extended Pr = 0, dPrdRho = 0, ur = 0, sr = 0;  // MPa, MPa cm3/g, u/RT, s/R
  bool operator==(const TSteamResidualValues&) const = default;
};
struct TSteamIdealValues {
  Extended ui = 0, si = 0;  // u/RT, s/R
  bool operator==(const TSteamIdealValues&) const = default;
};

// The caches of the three parts, keyed by exact equality of their
// arguments; -999 is no key.
inline constexpr Extended kSteamNoCacheKey = -999;
struct TSteamBaseCache {
  Extended T = kSteamNoCacheKey;
  TSteamBaseCoefficients values;
  bool operator==(const TSteamBaseCache&) const = default;
};
struct TSteamResidualCache {
  Extended T = kSteamNoCacheKey;
  Extended rho = kSteamNoCacheKey;
  TSteamResidualValues values;
  bool operator==(const TSteamResidualCache&) const = default;
};
struct TSteamIdealCache {
  Extended T = kSteamNoCacheKey;
  TSteamIdealValues values;
  bool operator==(const TSteamIdealCache&) const = default;
};

}  // namespace voq
