#pragma once
// The thermodynamic core of the water substances: the Helmholtz function of
// Haar, Gallagher and Kell (base, residual and ideal-gas parts), the
// auxiliary saturation and sublimation equations, ice, the density finder,
// the saturation pressure by equal Gibbs functions, and the two state
// routines the substance object calls.
//
// Units inside: T in K, P in MPa (the two state routines take and return
// kPa), density in g/cm3, v in m3/kg, R = 0.461522 kJ/kg-K. Failures are
// reported only through CalcErrorCode; callers test it after each call.
// Not re-entrant: the caches below are program-wide.
#include <array>
#include <cstdint>
#include <memory>

#include "core/extended.h"
#include "properties/steam_nbs_core_types.h"

namespace voq {

// Allocates (when needed) and fills the record; sets the base cache key to 0.
void InitSteamNBSCoefficients();
void FillSteamNBSCoefficients(TSteamNBSCoefficientRecord& record);

inline constexpr Extended kSteamGasConstant = 0.461522L;  // kJ/kg-K
inline constexpr Extended kSteamTz = 647.073L;            // K

// Saturation pressure over liquid, or sublimation pressure over ice below
// 273.15 K (MPa).
Extended WaterSatPressure(Extended T);
// T dPs/dT of the upper branch of the saturation equation (MPa).
Extended WaterSatPressureSlope(Extended T);
// Saturation (or sublimation) temperature at P in kPa; 999 on failure
// (208 for a negative pressure, 209 above 22.064 MPa).
Extended WaterSatTemperature(Extended P);
// Sublimation temperature at p in MPa; 210 after 20 secant steps.
Extended IceSublimationTemperature(Extended p);

TSteamBaseCoefficients SteamBaseCoefficients(Extended T);

struct TSteamBaseValues {
  Extended y = 0, Zb = 0, DZb = 0, sb = 0, ub = 0;  // s/R, u/RT
};
TSteamBaseValues SteamBaseFunction(Extended rho, Extended T);

TSteamResidualValues SteamResidualFunction(Extended rho, Extended T);

TSteamIdealValues SteamIdealGasPart(Extended T);

struct TSteamReducedProperties {
  Extended u = 0, h = 0, s = 0;  // u/RT, h/RT, s/R
};
TSteamReducedProperties SteamThermoProperties(Extended rho, Extended T);

// Pressure (MPa) and dP/drho at (rho, T).
void SteamPressureAt(Extended rho, Extended T, Extended& P, Extended& dPdRho);

// Density (g/cm3) at T and P (MPa) from the start rho0; dPdRho at the last
// evaluation. Never fails.
Extended SteamDensityFinder(Extended T, Extended rho0, Extended P, Extended& dPdRho);

// Ice (P in MPa, T in K below 273.15): kJ/kg and kJ/kg-K.
Extended IceEnthalpy(Extended P, Extended T);
Extended IceEntropy(Extended P, Extended T);
struct TIceState {
  Extended v = 0, ps = 0, h = 0, s = 0, u = 0;  // ps in MPa
};
// P in kPa, raised to the sublimation pressure when below it; -1 asks for
// the state at the sublimation pressure.
TIceState IceState(Extended& P, Extended T);

// One Gibbs-difference evaluation at the trial pressure P (MPa). The
// densities are the starts on entry and the results on return.
Extended SteamSaturationCorrection(Extended T, Extended& P, Extended& rhoL, Extended& rhoV);
// Saturation pressure (MPa) and densities by equal Gibbs functions; 210
// after 25 passes.
void SteamSaturationPressure(Extended T, Extended& P, Extended& rhoL, Extended& rhoV);

// Saturated liquid (or ice below 273.15 K) and vapour at T; 209 above
// 647.1421 K; every output 999 on failure. The states of the last two
// temperatures solved without an error are kept and given again (a pure
// function of T and the coefficients, which every (P, property) solve at
// one pressure asks for first).
TSteamSatState SteamSatStateAtT(Extended T);

struct TSteamPointState {
  Extended v = 0, u = 0, h = 0, s = 0;
  // -100 compressed liquid or ice, 100 vapour or at or above 647.1421 K.
  Extended x = 0;
};
// Where a search along an isobar or isotherm starts its next density
// search: the densities its last two trials ended on at their T and P, and
// the last trial's side of the saturation line. Kept by the search itself,
// in a local, so that an answer depends on its own question alone.
struct TSteamDensityHint {
  Extended rho = 0;  // g/cm3; 0 until a trial has ended
  Extended T = 0, P = 0;
  bool liquid = false;
  // The trial before, on the same side; rho 0 when there is none.
  Extended rhoBefore = 0, TBefore = 0, PBefore = 0;
};
// The single-phase state at T (K) and P (kPa).
// phase > 0 takes the vapour root and phase < 0 the liquid root whatever the
// saturation pressure at T says (a search that stays on one side of a
// saturation line); 0 chooses by the saturation pressure. With a hint on the
// same side as this state, the density search starts from the hint's
// density, carried on along the line through its last two trials where they
// lie on one isobar or one isotherm (a secant trial's neighbour lies a step
// or two away; the fixed start of a cold search many), and the hint takes
// this state's density.
TSteamPointState SteamStateAtTP(Extended T, Extended P, int32_t phase = 0, TSteamDensityHint* hint = nullptr);
// cv and cp (kJ/kg-K), the speed of sound squared (m2/s2) and the volume
// expansion coefficient (1/K) of the fluid at T (K) and v (m3/kg), from the
// formulation at that density.
struct TSteamSecondOrder {
  Extended cv = 0, cp = 0, soundSquare = 0, beta = 0;
};
TSteamSecondOrder SteamSecondOrderAt(Extended T, Extended v);
// The single-phase fluid state at T (K, at or above 273.15) and v (m3/kg):
// the formulation is explicit in density and temperature, so P (kPa) and
// the state come without a search. x is left 0 for the caller.
TSteamPointState SteamStateAtTV(Extended T, Extended v, Extended& P);

// Cache keys of the formulation's parts back to "nothing cached".
void ResetSteamFormulationCaches();

}  // namespace voq
