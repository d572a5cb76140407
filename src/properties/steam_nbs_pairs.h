#pragma once
// The state of water from any two of T, P, h, u, s, v and x, in internal
// units on the mass basis (K, kPa, kJ/kg, kJ/kg-K, m3/kg; x a fraction or
// the phase indicator -100/100). Used by the steam substance object.
#include <cstdint>

#include "core/extended.h"

namespace voq {

struct TSteamState {
  Extended T = 0, P = 0, h = 0, u = 0, s = 0, v = 0, x = 0;
  // Entry by argument kind 1..7 (T, P, h, u, s, v, x).
  Extended& ByKind(int32_t kind);
};

// How far the formulation's own saturation temperature (equal Gibbs
// functions) lies at most from the auxiliary equation's, WaterSatTemperature,
// from the triple point to 22,050 kPa (0.028 K at most, near 25 kPa): the
// pressure pairs take a temperature beyond it for one on its side of the
// line without solving for the line.
inline constexpr Extended kSteamOwnSaturationBand = 0.5L;

// The formulation's own saturation temperature at P (kPa), below 22,050 kPa
// (on the ice's side below the triple point), as the pressure pairs place a
// two-phase state; the error of a failed solve is left in CalcErrorCode.
Extended SteamOwnSaturationTemperature(Extended P);

// Solves the pair kind1 < kind2 (both 1..7, different) with values in
// internal units; ice selects the ice side at exactly 273.15 K with x given.
// Errors 206, 209, 210, 211, 212, 213 and those of the formulation are left
// in CalcErrorCode. Every answer of a pair of T, P, h, u, s and v but (T, P)
// passes SteamStateHasPair, else error 210 (213 without T or P).
TSteamState SolveSteamPair(int32_t kind1, int32_t kind2, Extended value1, Extended value2, bool ice);
// Whether the state st, evaluated again from its own state (T and x under
// the dome, T and P in its own phase elsewhere), has the given values of a
// pair of kinds 1 to 6 (internal units, mass basis) within the solvers'
// accuracy: 1e-3 of a volume (1e-6 for the pairs without T or P, 1e-11 of a
// single-phase and 2e-9 of a two-phase state's for (P, v)), 1e-5 of an
// energy or entropy (at least R Tc and R), 1e-9 of a pressure, which under
// the dome is the formulation's own saturation pressure. Leaves
// CalcErrorCode as it is.
bool SteamStateHasPair(TSteamState st, int32_t kind1, Extended value1, int32_t kind2, Extended value2);

}  // namespace voq
