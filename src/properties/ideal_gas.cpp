/*
 * Property calls for an ideal gas arrive with their arguments in ArgCount, ArgKind and a record of
 * values, and are answered by reducing the state to a temperature. Arguments are converted to
 * internal units first. The temperature then comes directly, from P v = R T or from an iteration,
 * and EnthalpyT and EntropyT supply the caloric values before the result is converted back.
 * Failures travel through the shared CoreState.CalcErrorCode, so a returned number means something
 * only when no error is pending. SetReferenceState has to run before properties are asked for,
 * because it puts the constants on the document's basis and fixes both offsets.
 */
#include "properties/ideal_gas.h"

#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/numeric_library.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/warnings_window.h"
#include "properties/pair_verification.h"
#include "properties/properties_state.h"
#include "properties/property_units.h"

namespace voq {

namespace {

constexpr int32_t kArgumentHelp = 129;
// In kJ/kmol-K. SoundSpeed carries the same constant as 8314.34 J/kmol-K, so the two must be
// changed together.
constexpr Extended kUniversalR = 8.31434L;

// Conversions off around the inner calls, the previous state restored.
class ConversionsOff {
 public:
  // Saving the old flag, rather than switching conversions on at the end, lets guards nest: an
  // inner one restores "off" for the outer one. The destructor also covers early returns.
  // Arguments must be converted before a guard is opened and results after it has closed.
  ConversionsOff() : saved_(PropertiesState.UnitConversionEnabled) { PropertiesState.UnitConversionEnabled = false; }
  ~ConversionsOff() { PropertiesState.UnitConversionEnabled = saved_; }
  ConversionsOff(const ConversionsOff&) = delete;
  ConversionsOff& operator=(const ConversionsOff&) = delete;

 private:
  bool saved_;
};

// Only positive codes count as errors; zero means none.
bool ErrorPending() { return CoreState.CalcErrorCode > 0; }
bool IdealGasEnglish() { return ModelState.DocumentSettings.UnitSystem != 0; }
bool SiJoules() { return ModelState.DocumentSettings.UnitSystem == 0 && ModelState.DocumentSettings.EnergyUnit == 0; }

// Secant iteration on residual(T) from T0: at most 26 passes, the last
// estimate is the result whether or not the tolerance was met.
// hTolerance: stop when the step is below 1e-7 K; otherwise when the
// residual is below 1e-10.
template <typename Residual>
Extended SecantIterate(Extended t0, bool hTolerance, Residual residual, bool clampPS = false) {
  Extended xOld = t0;
  Extended fOld = residual(t0);
  // The second starting point lies 1 % above the first: 300 K is paired with 303 K.
  Extended x = 1.01L * t0;
  int32_t pass = 0;
  while (true) {
    ++pass;
    Extended evaluated = x;
    Extended f = residual(evaluated);
    // This test must precede SecantStep. A residual that rejects its temperature returns 0 along
    // with the error, and that 0 would otherwise be taken for a root.
    if (ErrorPending()) return x;
    const Extended previous = xOld;
    Extended next = evaluated;
    // The bracket is held in PropertiesState and not in this frame, so all iterations share it. A
    // residual must therefore not start another iteration of its own.
    SecantStep(pass, next, f, PropertiesState.IdealGasBracket.bisecting, PropertiesState.IdealGasBracket.fNeg,
               PropertiesState.IdealGasBracket.xNeg, PropertiesState.IdealGasBracket.fPos,
               PropertiesState.IdealGasBracket.xPos, fOld, xOld);
    if (clampPS) {
      // The replacements are not the limits themselves: an estimate of 7 K becomes 100 K and one
      // of 6000 K becomes 10000 K. This keeps zero and negative temperatures out of the entropy
      // function on later passes.
      if (next < 10) next = 100;
      else if (next > 5000) next = 10000;
    }
    x = next;
    if (ErrorPending()) return x;
    if (hTolerance) {
      // Two different stopping rules: this one looks at the length of the step just taken, the
      // other at the residual of the point before that step. In the second case the temperature
      // returned is one step beyond the one whose residual passed.
      if (std::fabs(x - xOld) < 1E-7L) break;
    } else if (std::fabs(f) < 1E-10L) {
      break;
    }
    (void)previous;
    if (pass > 25) break;
  }
  return x;
}

// How far the residual at an answer may be from zero, against the value
// asked for (or R T at the reference temperature near a zero of the
// reference state): the iterations meet theirs to 1e-10 or to steps of
// 1e-7 K, and an estimate held off its root by the (P, s) replacements or
// left after the last pass is off by far more.
constexpr Extended kResidualTolerance = 1e-6L;
// The temperatures the bracketed search spans: those the (P, s) iteration
// may reach, 10 K to its replacement 10000 K.
constexpr Extended kSearchTMin = 10;
constexpr Extended kSearchTMax = 10000;

// Root of residual on [a, b], where it changes sign: regula falsi with the
// Illinois halving, to the resolution of the reals or 200 steps.
template <typename Residual>
Extended BracketedTemperature(Residual residual, Extended a, Extended fa, Extended b, Extended fb) {
  TIllinoisLimits limits;
  limits.MaxSteps = 200;
  limits.RelativeWidth = 1e-15L;
  return IllinoisRoot(residual, a, fa, b, fb, limits).X;
}

// The temperature an iteration answered, T, when the residual there is
// within the tolerance of scale. Otherwise the temperature whose residual
// is zero: the secant's estimates are unbracketed, the (P, s) iteration's
// are replaced outside 10 K to 5000 K, and the last one is returned whether
// or not it converged. The span 10 K to 10000 K is scanned in geometric
// steps for sign changes, and the one nearest the iteration's last
// estimate (a correlation carried far beyond its range can bend back and
// give a value twice) is closed by regula falsi. The scan's evaluations
// issue no range warnings (the answer's own evaluation does). An error of
// the iteration other than that of an estimate strayed below 0 K (143, or
// 6 from the logarithm of its pressure) is kept; with no root in the span,
// error 210, or the strayed estimate's error.
template <typename Residual>
Extended CheckedTemperature(TIdealGasSubstance& gas, Extended T, Extended scale, Residual residual) {
  const bool strayed =
      CoreState.CalcErrorCode == kMsgNegativeTemperature || CoreState.CalcErrorCode == kMsgLogOfNonPositive;
  if (ErrorPending() && !strayed) return T;
  // The scale makes the test relative. With h = 300 kJ/kg the residual may be 0.0003 kJ/kg. With h
  // near 0 the caller's floor R * RefT takes over, for example 0.3 * 300 = 90, which allows
  // 0.00009.
  const Extended tolerance = kResidualTolerance * scale;
  // A NaN, infinite or non-positive estimate goes straight to the search. If evaluating the
  // residual raises an error here, the search is still tried and that error becomes the one
  // reported should it fail.
  if (!ErrorPending() && std::isfinite(T) && T > 0) {
    const Extended e = residual(T);
    if (!ErrorPending() && std::fabs(e) <= tolerance) return T;
  }
  // Chosen before the code is cleared for the scan, since the scan needs a clean error state to
  // notice its own failures.
  const int32_t error = ErrorPending() ? CoreState.CalcErrorCode : kMsgPropertyNoConvergence;
  // The distances below take logarithms of ratios to this value, so it must be positive. Without a
  // usable estimate it is 10 K, which makes the sign change at the lowest temperature win.
  const Extended last = std::isfinite(T) && T > 0 ? T : kSearchTMin;
  CoreState.CalcErrorCode = 0;
  const uint8_t suppressed = gas.SuppressWarnings;
  // The residuals call EnthalpyT and EntropyT directly, so the early returns that the property
  // operations make under this flag do not affect the scan. The old value is put back before the
  // final evaluation.
  gas.SuppressWarnings = 1;
  constexpr int32_t kSteps = 120;
  bool found = false;
  Extended best[4] = {};  // a, f(a), b, f(b) of the nearest sign change
  Extended a = kSearchTMin;
  Extended fa = residual(a);
  for (int32_t i = 1; i <= kSteps && !ErrorPending() && std::isfinite(fa); ++i) {
    // Equal ratios, not equal differences: each point is 1000^(1/120), about 1.059, times the one
    // before. Step 40 falls on 100 K, step 80 on 1000 K and step 120 on 10000 K.
    const Extended b = kSearchTMin * std::pow(kSearchTMax / kSearchTMin, Extended(i) / kSteps);
    const Extended fb = residual(b);
    // The two causes end differently. After a non-finite value the sign changes already found are
    // still used; after an error they are discarded by the ErrorPending tests below.
    if (ErrorPending() || !std::isfinite(fb)) break;
    const auto distance = [&](Extended lo, Extended hi) {
      // Nearness is measured as a ratio, to the closer end of the interval. Seen from 300 K, 100 K
      // (ln 3 = 1.10) is nearer than 1000 K (ln 3.33 = 1.20).
      return std::fmin(std::fabs(std::log(lo / last)), std::fabs(std::log(hi / last)));
    };
    // Zero counts as "not positive", so a root exactly on a grid point followed by a negative
    // value shows no change of sign. The test fa == 0 catches that case.
    if ((fa > 0) != (fb > 0) || fa == 0) {
      if (!found || distance(a, b) < distance(best[0], best[2])) {
        best[0] = a;
        best[1] = fa;
        best[2] = b;
        best[3] = fb;
      }
      found = true;
    }
    a = b;
    fa = fb;
  }
  if (found && !ErrorPending()) T = BracketedTemperature(residual, best[0], best[1], best[2], best[3]);
  found = found && !ErrorPending();
  gas.SuppressWarnings = suppressed;
  CoreState.CalcErrorCode = 0;
  if (found) {
    // The answer evaluated as the iteration's own were, with its warnings.
    const Extended e = residual(T);
    // A change of sign can also come from a jump in the correlation, where no root exists. The
    // same tolerance as before decides whether the answer stands.
    if (!ErrorPending() && std::fabs(e) <= tolerance) return T;
  }
  // T is returned even on failure, so callers have to look at the error code and not at the value.
  CoreState.CalcErrorCode = error;
  return T;
}

// Input slots of the two-argument operations.

}  // namespace

std::string TIdealGasSubstance::GasName() const { return Data ? Data->Name : std::string(); }

void TIdealGasSubstance::AddRangeWarning(const std::string& range) const {
  // The text is left in CoreState.MessageText as well, replacing whatever was there.
  CoreState.MessageText = GasName() + GetMessageText(kMsgCorrelationRange) + range;
  AddWarning(CoreState.MessageText);
}

// ---- Iterations (internal units) ------------------------------------------

Extended TIdealGasSubstance::TemperatureFromH(Extended h) {
  // Solves h = RefH + GuessCp * (T - RefT), which treats the specific heat as constant. With RefH
  // = 300, RefT = 300 and GuessCp = 1, h = 400 starts the iteration at 400 K.
  const Extended t0 = (h - RefH) / GuessCp + RefT;
  auto residual = [&](Extended T) {
    if (T < 0) {
      // Setting the error ends the secant at once. CheckedTemperature recognises this code as a
      // strayed estimate and goes on to the bracketed search.
      CoreState.CalcErrorCode = kMsgNegativeTemperature;
      return Extended(0);
    }
    return h - EnthalpyT(T);
  };
  const Extended T = SecantIterate(t0, true, residual);
  return CheckedTemperature(*this, T, std::fmax(std::fabs(h), R * RefT), residual);
}

Extended TIdealGasSubstance::TemperatureFromU(Extended u) {
  // The same constant-heat estimate with u = h - R T, so the slope is GuessCp - R, which must not
  // be zero. With RefH = 300, RefT = 300, R = 0.3 and GuessCp = 1, the reference u is 210, and u =
  // 280 gives 300 + 70 / 0.7 = 400 K.
  const Extended t0 = (u - (RefH - R * RefT)) / (GuessCp - R) + RefT;
  auto residual = [&](Extended T) {
    if (T < 0) {
      CoreState.CalcErrorCode = kMsgNegativeTemperature;
      return Extended(0);
    }
    return u - (EnthalpyT(T) - R * T);
  };
  const Extended T = SecantIterate(t0, false, residual);
  return CheckedTemperature(*this, T, std::fmax(std::fabs(u), R * RefT), residual);
}

Extended TIdealGasSubstance::TemperatureFromPS(Extended P, Extended s) {
  if (P < 0) {
    CoreState.CalcErrorCode = kMsgLogOfNonPositive;
    return RefT;
  }
  // Constant-heat form of s - RefS = GuessCp ln(T/RefT) - R ln(P/RefP), solved for T. At s = RefS,
  // P = 2 RefP and R/GuessCp = 0.286 the factor is 2^0.286 = 1.219, so a RefT of 300 K starts at
  // about 366 K.
  const Extended t0 = RefT * std::exp((s - RefS + R * SafeLn(P / RefP)) / GuessCp);
  if (ErrorPending()) return RefT;
  // P is fixed during the iteration, so its logarithm is taken once, outside the residual.
  const Extended lnP = SafeLn(P / RefP);
  auto residual = [&](Extended T) { return s - (EntropyT(T) - R * lnP); };
  const Extended T = SecantIterate(t0, false, residual, true);
  return CheckedTemperature(*this, T, std::fmax(std::fabs(s), R), residual);
}

Extended TIdealGasSubstance::TemperatureFromSV(Extended s, Extended v) {
  const Extended vref = R * RefT / RefP;
  // The volume form of the estimate, with exponent 1 / (GuessCp - R) and the opposite sign on the
  // logarithm: expansion at constant entropy cools. At s = RefS, v = 2 vref and R/(GuessCp - R) =
  // 0.4, the factor is 2^-0.4 = 0.758, taking 300 K to about 227 K.
  const Extended t0 = RefT * std::exp((s - RefS - R * SafeLn(v / vref)) / (GuessCp - R));
  if (ErrorPending()) return RefT;
  auto residual = [&](Extended T) {
    // With v fixed the pressure moves with each trial T, so the logarithm belongs inside the
    // residual. A negative trial T gives a negative pressure, and the error from its logarithm is
    // treated as a strayed estimate.
    const Extended P = R * T / v;
    return s - (EntropyT(T) - R * SafeLn(P / RefP));
  };
  const Extended T = SecantIterate(t0, false, residual);
  return CheckedTemperature(*this, T, std::fmax(std::fabs(s), R), residual);
}

Extended TIdealGasSubstance::TemperatureOfEnergy(int32_t kind, Extended value) {
  // With SuppressWarnings set nothing is iterated; the reference temperature stands in so that the
  // argument checks of the caller can go on.
  if (SuppressWarnings) return RefT;
  return kind == kKindH ? TemperatureFromH(value) : TemperatureFromU(value);
}

// ---- Slot 6 -----------------------------------------------------------------

Extended TIdealGasSubstance::Temperature(TPropertyArgumentRecord& a) {
  // One argument fixes T only if it is h or u, since these depend on temperature alone for an
  // ideal gas. P, s and v are needed in pairs. While warnings are suppressed the arguments are
  // still checked, but RefT comes back in internal units.
  Extended result = RefT;
  if (ArgCount == 1) {
    Extended value = a.Value[1];
    switch (ArgKind[1]) {
      case kKindT: CoreState.CalcErrorCode = kMsgPropertyIndependentVariable; break;
      case kKindP: CoreState.CalcErrorCode = kMsgIdealGasTemperatureFromPressure; break;
      case kKindS: CoreState.CalcErrorCode = kMsgIdealGasTemperatureFromEntropy; break;
      case kKindV: CoreState.CalcErrorCode = kMsgIdealGasTemperatureFromVolume; break;
      case kKindX: CoreState.CalcErrorCode = kMsgIdealGasQuality; break;
      case kKindH:
      case kKindU:
        PropertyToInternalUnits(ArgKind[1], value);
        if (!SuppressWarnings) {
          ConversionsOff off;
          result = ArgKind[1] == kKindH ? TemperatureFromH(value) : TemperatureFromU(value);
        }
        break;
      default: CoreState.CalcErrorCode = kMsgPropertyIndependentVariable; break;
    }
  } else if (ArgCount == 2) {
    TSlots slots;
    for (int32_t i = 1; i <= 2 && !ErrorPending(); ++i) {
      Extended value = a.Value[static_cast<size_t>(i)];
      const int32_t kind = ArgKind[static_cast<size_t>(i)];
      PropertyToInternalUnits(kind, value);
      switch (kind) {
        case kKindP: slots.hasP = true; slots.P = value; break;
        case kKindS: slots.hasS = true; slots.s = value; break;
        case kKindV: slots.hasV = true; slots.v = value; break;
        case kKindH:
        case kKindU: SetCalcErrorWithHelp(kMsgIdealGasTooManyVariables, kArgumentHelp); break;
        case kKindX: CoreState.CalcErrorCode = kMsgIdealGasQuality; break;
        default: SetCalcErrorWithHelp(kMsgPropertyIndependentVariable, kArgumentHelp); break;
      }
    }
    // Two arguments of the same kind fill one slot, so P given twice counts as 1 and is reported
    // as underdetermined.
    if (!ErrorPending() && slots.Count() != 2) CoreState.CalcErrorCode = kMsgPropertyUnderdetermined;
    if (!SuppressWarnings && !ErrorPending()) {
      ConversionsOff off;
      if (slots.hasP && slots.hasV) {
        // In internal units no factor is needed: 100 kPa * 0.861 m3/kg / 0.287 kJ/kg-K = 300 K.
        result = slots.P * slots.v / R;
      } else if (slots.hasP && slots.hasS) {
        result = TemperatureFromPS(slots.P, slots.s);
      } else {
        result = TemperatureFromSV(slots.s, slots.v);
      }
    }
  } else {
    SetCalcErrorWithHelp(kMsgIdealGasTooManyVariables, kArgumentHelp);
  }
  if (SuppressWarnings || ErrorPending()) return result;
  // Tested as a double, so a value finite in Extended but too large for a double is also refused.
  if (!std::isfinite(static_cast<double>(result))) {
    SetCalcError(kMsgFunctionNoConvergence, "The Temperature");
    return result;
  }
  PropertyFromInternalUnits(1, result);
  return result;
}

// ---- Slots 7 and 11 -------------------------------------------------------

// The two arguments of a pressure or volume call as T, P, s and v; h and u
// stand for the temperature they give. The slot's own kind `own` and the
// quality are not independent variables here.
TIdealGasSubstance::TSlots TIdealGasSubstance::StateSlots(TPropertyArgumentRecord& a, int32_t own) {
  TSlots slots;
  for (int32_t i = 1; i <= 2 && !ErrorPending(); ++i) {
    Extended value = a.Value[static_cast<size_t>(i)];
    const int32_t kind = ArgKind[static_cast<size_t>(i)];
    PropertyToInternalUnits(kind, value);
    // Checked before the switch, so asking for P from P, or v from v, fails without touching a
    // slot. This also tells the callers which pairs can remain.
    if (kind == own) {
      CoreState.CalcErrorCode = kMsgPropertyIndependentVariable;
      break;
    }
    switch (kind) {
      case kKindT: slots.hasT = true; slots.T = value; break;
      case kKindP: slots.hasP = true; slots.P = value; break;
      case kKindH:
      case kKindU: {
        // The guard lives only for this case block. It must be gone before the loop converts the
        // second argument, which is still in document units.
        ConversionsOff off;
        slots.hasT = true;
        slots.T = TemperatureOfEnergy(kind, value);
        break;
      }
      case kKindS: slots.hasS = true; slots.s = value; break;
      case kKindV: slots.hasV = true; slots.v = value; break;
      case kKindX: CoreState.CalcErrorCode = kMsgIdealGasQuality; break;
      default: CoreState.CalcErrorCode = kMsgPropertyIndependentVariable; break;
    }
  }
  // h and u both fill the T slot, so h with u, or T with h, counts as one known and is rejected:
  // neither pair fixes a pressure.
  if (!ErrorPending() && slots.Count() != 2) CoreState.CalcErrorCode = kMsgPropertyUnderdetermined;
  return slots;
}

Extended TIdealGasSubstance::Pressure(TPropertyArgumentRecord& a) {
  if (ArgCount != 2) {
    SetCalcErrorWithHelp(kMsgPropertyNeedsTwoVariables, kArgumentHelp);
    return ErrorResultValue;
  }
  const TSlots slots = StateSlots(a, kKindP);
  if (SuppressWarnings || ErrorPending()) return RefP;
  Extended P;
  {
    ConversionsOff off;
    if (slots.hasT && slots.hasS) {
      // EntropyT is the entropy at RefP, so s = EntropyT(T) - R ln(P/RefP) is solved for P. If
      // EntropyT(T) exceeds s by R ln 2, P is twice RefP.
      P = RefP * std::exp((EntropyT(slots.T) - slots.s) / R);
    } else if (slots.hasT && slots.hasV) {
      P = R * slots.T / slots.v;
    } else {
      // Only s with v can reach this branch: StateSlots refuses P as an argument here and
      // guarantees two filled slots.
      const Extended T = TemperatureFromSV(slots.s, slots.v);
      P = R * T / slots.v;
    }
  }
  PropertyFromInternalUnits(2, P);
  return P;
}

Extended TIdealGasSubstance::Volume(TPropertyArgumentRecord& a) {
  if (ArgCount != 2) {
    SetCalcErrorWithHelp(kMsgPropertyNeedsTwoVariables, kArgumentHelp);
    return ErrorResultValue;
  }
  const TSlots slots = StateSlots(a, kKindV);
  if (SuppressWarnings || ErrorPending()) return 1;
  Extended v;
  {
    ConversionsOff off;
    if (slots.hasT && slots.hasS) {
      const Extended P = RefP * std::exp((EntropyT(slots.T) - slots.s) / R);
      v = R * slots.T / P;
    } else if (slots.hasT && slots.hasP) {
      v = R * slots.T / slots.P;
    } else {
      // The remaining pair is P with s, as v is refused for this call. An error from the iteration
      // stays pending while v is still computed from the returned T.
      const Extended T = TemperatureFromPS(slots.P, slots.s);
      v = R * T / slots.P;
    }
  }
  PropertyFromInternalUnits(6, v);
  return v;
}

// ---- Slots 8 and 9 ----------------------------------------------------------

// The temperature behind an enthalpy or internal-energy call: T itself, the
// other caloric property alone, or two of P, s and v. `self` is the slot's
// own kind (h or u), which is never an independent variable of itself;
// `fromP`, `fromS` and `fromV` are the slot's messages for a lone P, s or v.
bool TIdealGasSubstance::CaloricTemperature(TPropertyArgumentRecord& a, int32_t self,
                                            int32_t fromP, int32_t fromS, int32_t fromV,
                                            Extended& T) {
  const int32_t other = self == kKindH ? kKindU : kKindH;
  if (ArgCount == 1) {
    Extended value = a.Value[1];
    const int32_t kind = ArgKind[1];
    PropertyToInternalUnits(kind, value);
    if (kind == kKindT) {
      if (value < 0) {
        CoreState.CalcErrorCode = kMsgNegativeTemperature;
        return false;
      }
      T = value;
      return true;
    }
    if (kind == other) {
      // False without an error code: the callers then answer with the reference value, not with a
      // failure.
      if (SuppressWarnings) return false;
      ConversionsOff off;
      T = kind == kKindU ? TemperatureFromU(value) : TemperatureFromH(value);
      // True means only that T was assigned. The iteration may have left an error, which is why
      // Enthalpy and IntEnergy test ErrorPending again after this call.
      return true;
    }
    switch (kind) {
      case kKindP: CoreState.CalcErrorCode = fromP; break;
      case kKindS: CoreState.CalcErrorCode = fromS; break;
      case kKindV: CoreState.CalcErrorCode = fromV; break;
      case kKindX: CoreState.CalcErrorCode = kMsgIdealGasQuality; break;
      default: CoreState.CalcErrorCode = kMsgPropertyIndependentVariable; break;
    }
    return false;
  }
  if (ArgCount != 2) {
    CoreState.CalcErrorCode = kMsgIdealGasTooManyVariables;
    return false;
  }
  TSlots slots;
  for (int32_t i = 1; i <= 2 && !ErrorPending(); ++i) {
    Extended value = a.Value[static_cast<size_t>(i)];
    const int32_t kind = ArgKind[static_cast<size_t>(i)];
    PropertyToInternalUnits(kind, value);
    // T or the other caloric property already fixes the answer alone, so a second argument beside
    // it is one too many.
    if (kind == kKindT || kind == other) {
      CoreState.CalcErrorCode = kMsgIdealGasTooManyVariables;
      break;
    }
    switch (kind) {
      case kKindP: slots.hasP = true; slots.P = value; break;
      case kKindS: slots.hasS = true; slots.s = value; break;
      case kKindV: slots.hasV = true; slots.v = value; break;
      case kKindX: CoreState.CalcErrorCode = kMsgIdealGasQuality; break;
      default: CoreState.CalcErrorCode = kMsgPropertyIndependentVariable; break;
    }
  }
  if (!ErrorPending() && slots.Count() != 2) CoreState.CalcErrorCode = kMsgPropertyUnderdetermined;
  if (SuppressWarnings || ErrorPending()) return false;
  ConversionsOff off;
  if (slots.hasP && slots.hasV) T = slots.P * slots.v / R;
  else if (slots.hasP && slots.hasS) T = TemperatureFromPS(slots.P, slots.s);
  else T = TemperatureFromSV(slots.s, slots.v);
  return true;
}

Extended TIdealGasSubstance::Enthalpy(TPropertyArgumentRecord& a) {
  Extended T = RefT;
  if (!CaloricTemperature(a, kKindH, kMsgIdealGasEnthalpyFromPressure, kMsgEnthalpyFromEntropy,
                          kMsgEnthalpyFromVolume, T) ||
      SuppressWarnings || ErrorPending())
    return RefH;
  Extended h;
  {
    ConversionsOff off;
    h = EnthalpyT(T);
  }
  PropertyFromInternalUnits(3, h);
  return h;
}

Extended TIdealGasSubstance::IntEnergy(TPropertyArgumentRecord& a) {
  Extended T = RefT;
  // T is used only if all three tests pass. Otherwise the result is the internal energy of the
  // reference state, h - R T at RefT, in internal units.
  if (!CaloricTemperature(a, kKindU, kMsgIntEnergyFromPressure, kMsgIntEnergyFromEntropy,
                          kMsgIntEnergyFromVolume, T) ||
      SuppressWarnings || ErrorPending())
    return RefH - R * RefT;
  Extended u;
  {
    ConversionsOff off;
    u = EnthalpyT(T) - R * T;
  }
  PropertyFromInternalUnits(4, u);
  return u;
}

// ---- Slot 10 ----------------------------------------------------------------

Extended TIdealGasSubstance::Entropy(TPropertyArgumentRecord& a) {
  if (ArgCount < 2) {
    CoreState.CalcErrorCode = kMsgPropertyUnderdetermined;
    return ErrorResultValue;
  }
  if (ArgCount > 2) {
    CoreState.CalcErrorCode = kMsgIdealGasTooManyVariables;
    return ErrorResultValue;
  }
  TSlots slots;
  for (int32_t i = 1; i <= 2 && !ErrorPending(); ++i) {
    Extended value = a.Value[static_cast<size_t>(i)];
    const int32_t kind = ArgKind[static_cast<size_t>(i)];
    PropertyToInternalUnits(kind, value);
    switch (kind) {
      case kKindT: slots.hasT = true; slots.T = value; break;
      case kKindP: slots.hasP = true; slots.P = value; break;
      case kKindV: slots.hasV = true; slots.v = value; break;
      case kKindH:
      case kKindU: {
        ConversionsOff off;
        slots.hasT = true;
        slots.T = TemperatureOfEnergy(kind, value);
        break;
      }
      case kKindS: CoreState.CalcErrorCode = kMsgPropertyIndependentVariable; break;
      case kKindX: CoreState.CalcErrorCode = kMsgIdealGasQuality; break;
      default: CoreState.CalcErrorCode = kMsgPropertyIndependentVariable; break;
    }
  }
  if (!ErrorPending() && slots.Count() != 2) CoreState.CalcErrorCode = kMsgPropertyUnderdetermined;
  if (SuppressWarnings || ErrorPending()) return RefS;
  Extended s;
  {
    ConversionsOff off;
    Extended T = slots.T;
    Extended P = slots.P;
    // Both T and P are needed below. The missing one comes from P v = R T: P when T and v are
    // given, T when P and v are given. T with P needs no step.
    if (slots.hasT) {
      if (!slots.hasP) P = R * T / slots.v;
    } else {
      T = slots.P * slots.v / R;
    }
    s = EntropyT(T) - R * SafeLn(P / RefP);
  }
  // If the logarithm failed, s is no usable entropy and is returned without conversion.
  if (ErrorPending()) return s;
  PropertyFromInternalUnits(5, s);
  return s;
}

Extended TIdealGasSubstance::Quality(TPropertyArgumentRecord&) {
  // An ideal gas has no two-phase region, so this call fails for any arguments.
  CoreState.CalcErrorCode = kMsgIdealGasQuality;
  return 1.0L;
}

// ---- Specific heats, speed of sound, expansion, fugacity -------------------

Extended TIdealGasSubstance::SpecHeat(TPropertyArgumentRecord& a) {
  if (ArgCount != 1 || ArgKind[1] != kKindT) {
    SetCalcError(kMsgTemperatureOnlyArgument, "ideal gas SpecHeat");
    CoreState.MessageHelpContext = 139;
    return ErrorResultValue;
  }
  Extended T = a.Value[1];
  PropertyToInternalUnits(kKindT, T);
  if (T < 0) {
    CoreState.CalcErrorCode = kMsgNegativeTemperature;
    return ErrorResultValue;
  }
  if (SuppressWarnings) return 1;
  Extended cp;
  {
    ConversionsOff off;
    // The slope of h(T) as a central difference over 0.2 K; the reference offset cancels. If h
    // rises by 0.201 kJ/kg from 299.9 K to 300.1 K, cp is 1.005 kJ/kg-K.
    cp = (EnthalpyT(T + 0.1L) - EnthalpyT(T - 0.1L)) / 0.2L;
  }
  PropertyFromInternalUnits(8, cp);
  // Applied after the unit conversion and only while conversions are on. DocumentGasConstant makes
  // the same step for R, and Cv relies on the two agreeing.
  if (PropertiesState.UnitConversionEnabled && SiJoules()) cp *= 1000;
  return cp;
}

namespace {
// The gas constant in the document's specific-heat unit.
Extended DocumentGasConstant(Extended molarMass) {
  // Built from the universal constant and not from the object's R, because it has to match a cp
  // already in document units. For M = 28.97 it is 0.2870 on the mass basis, 287.0 with SI joules
  // and 0.0685 in English units; on the molar basis M plays no part.
  Extended r = ModelState.DocumentSettings.MolarBasis != 0 ? kUniversalR : kUniversalR / molarMass;
  if (PropertiesState.UnitConversionEnabled) {
    if (IdealGasEnglish()) r /= 4.18689L;
    else if (SiJoules()) r *= 1000;
  }
  return r;
}
}  // namespace

Extended TIdealGasSubstance::Cv(TPropertyArgumentRecord& a) {
  if (ArgCount != 1 || ArgKind[1] != kKindT) {
    SetCalcError(kMsgTemperatureOnlyArgument, "Cv (ideal gas)");
    CoreState.MessageHelpContext = 365;
    return ErrorResultValue;
  }
  const Extended cp = SpecHeat(a);
  if (ErrorPending() || SuppressWarnings) return cp;
  return cp - DocumentGasConstant(M);
}

Extended TIdealGasSubstance::SoundSpeed(TPropertyArgumentRecord& a) {
  if (ArgCount != 1 || ArgKind[1] != kKindT) {
    SetCalcError(kMsgTemperatureOnlyArgument, "ideal gas SoundSpeed");
    CoreState.MessageHelpContext = 367;
    return ErrorResultValue;
  }
  Extended T = a.Value[1];
  PropertyToInternalUnits(kKindT, T);
  // SpecHeat converts the argument itself, so it must get the record as it came; only the local
  // copy T is in K.
  const Extended cp = SpecHeat(a);
  if (ErrorPending() || SuppressWarnings) return cp;
  const Extended cv = cp - DocumentGasConstant(M);
  // c = sqrt(R T cp/cv) with R in J/kg-K, which gives m/s. The units of cp and cv cancel, so the
  // formula holds on either basis. With M = 28.97, T = 300 and a ratio of 1.4, c is about 347 m/s.
  Extended c = std::sqrt(8314.34L / M * T * cp / cv);
  PropertyFromInternalUnits(18, c);
  return c;
}

Extended TIdealGasSubstance::VolExpCoef(TPropertyArgumentRecord& a) {
  Extended T;
  if (ArgCount == 1 && ArgKind[1] == kKindT) {
    T = a.Value[1];
  } else {
    // Other arguments are first turned into a temperature, which comes back in document units like
    // a T given directly. That is why the offsets below are those of the document's scale.
    T = Temperature(a);
    if (ErrorPending()) return ErrorResultValue;
  }
  if (SuppressWarnings) return 1;
  if (ModelState.DocumentSettings.AbsoluteTemperature != 0) return 1 / T;
  // The coefficient of an ideal gas is 1 over the absolute temperature: 27 C gives 1 / 300.15 =
  // 0.00333 per degree.
  return IdealGasEnglish() ? 1 / (T + 459.67L) : 1 / (T + 273.15L);
}

Extended TIdealGasSubstance::Fugacity(TPropertyArgumentRecord& a) {
  // Fugacity equals pressure for an ideal gas. A pressure among the arguments is returned as
  // given, with no conversion, since it is already in document units.
  if (ArgCount >= 1 && ArgKind[1] == kKindP) return a.Value[1];
  if (ArgCount >= 2 && ArgKind[2] == kKindP) return a.Value[2];
  return Pressure(a);
}

Extended TIdealGasSubstance::SurfaceTension(TPropertyArgumentRecord&) {
  SetCalcError(kMsgIdealGasDataInapplicable, "Surface tension");
  CoreState.MessageHelpContext = HelpContext;
  return ErrorResultValue;
}

// ---- Constants ----------------------------------------------------------------

Extended TIdealGasSubstance::T_crit() {
  // Records without critical data hold -1, which this threshold catches together with zero.
  if (Data == nullptr || Data->TCrit < 0.001L) {
    CoreState.CalcErrorCode = kMsgNoCriticalProperties;
    return ErrorResultValue;
  }
  Extended T = Data->TCrit;
  // Switched on so that the constant is given in document units whatever the flag was before. No
  // guard is used here: the flag stays on after the return.
  PropertiesState.UnitConversionEnabled = true;
  PropertyFromInternalUnits(1, T);
  return T;
}

Extended TIdealGasSubstance::P_crit() {
  if (Data == nullptr || Data->PCrit < 0.001L) {
    CoreState.CalcErrorCode = kMsgNoCriticalProperties;
    return ErrorResultValue;
  }
  Extended P = Data->PCrit;
  PropertiesState.UnitConversionEnabled = true;
  PropertyFromInternalUnits(2, P);
  return P;
}

Extended TIdealGasSubstance::v_crit() {
  if (Data == nullptr || Data->VCrit < 1E-9L) {
    CoreState.CalcErrorCode = kMsgNoCriticalProperties;
    return ErrorResultValue;
  }
  Extended v = Data->VCrit;
  PropertiesState.UnitConversionEnabled = true;
  PropertyFromInternalUnits(6, v);
  return v;
}

Extended TIdealGasSubstance::AcentricFactor() {
  if (Data == nullptr || Data->AcentricFactor < 0) {
    CoreState.CalcErrorCode = kMsgNoCriticalProperties;
    return ErrorResultValue;
  }
  // Dimensionless, hence no conversion.
  return Data->AcentricFactor;
}

// ---- Transport properties -----------------------------------------------------

namespace {

Extended ViscosityOf(const TIdealGasDataRecord& d, Extended T) {
  const auto& c = d.ViscosityCoef;
  const Extended Tr = d.TCrit != 0 ? T / d.TCrit : 0;
  // The form code is stored as a real and rounded to select the correlation. Coefficients count
  // from 1; element 0 is not used. T is in K.
  switch (static_cast<int32_t>(std::lround(static_cast<double>(d.ViscosityForm)))) {
    case 0: return c[1] + T * (c[2] + T * (c[3] + T * (c[4] + T * (c[5] + T * c[6]))));
    case 1: return c[1] * PowerReal(T, c[2]) / (1 + c[3] / T + c[4] / (T * T));
    case 2: {
      const Extended inv = 1 / T;
      return 1E-6L * std::sqrt(T) / (c[1] + inv * (c[2] + inv * (c[3] + inv * (c[4] + inv * c[5]))));
    }
    case 3:
      return c[1] * PowerReal(Tr, -1.5L) + c[2] / Tr + c[3] / std::sqrt(Tr) + c[4] + c[5] * std::sqrt(Tr) +
             c[6] * Tr;
    case 4: {
      static constexpr Extended g[5] = {0.235156L, -0.491266L, 0.05211155L, 0.05347906L, -0.01537102L};
      // Form 4 has its coefficients built in and ignores those of the record. At T = 251.196 K the
      // logarithm is 0 and G is simply g[0].
      const Extended x = std::log(T / 251.196L);
      const Extended G = g[0] + x * (g[1] + x * (g[2] + x * (g[3] + x * g[4])));
      return 1.00697L * std::sqrt(T) / std::exp(G);
    }
    case 5: {
      const Extended r = std::sqrt(T);
      return c[1] + r * (c[2] + r * (c[3] + r * (c[4] + r * (c[5] + r * c[6]))));
    }
    default: return ErrorResultValue;
  }
}

// Form 0, 1 or 3; another form number has no correlation.
Extended ConductivityOf(const TIdealGasDataRecord& d, Extended T, bool& known) {
  const auto& c = d.ConductivityCoef;
  known = true;
  switch (static_cast<int32_t>(std::lround(static_cast<double>(d.ConductivityForm)))) {
    case 0:
      return c[1] + T * (c[2] + T * (c[3] + T * (c[4] + T * (c[5] + T * (c[6] + T * c[7])))));
    case 1: return c[1] * PowerReal(T, c[2]) / (1 + c[3] / T + c[4] / (T * T));
    case 3: {
      const Extended Tr = d.TCrit != 0 ? T / d.TCrit : 0;
      // The terms run through half powers of the reduced temperature, from -1 to 2. At Tr = 4 the
      // seven factors are 1/4, 1/2, 1, 2, 4, 8 and 16.
      const Extended r = std::sqrt(Tr);
      return c[1] / Tr + c[2] / r + c[3] + c[4] * r + c[5] * Tr + c[6] * Tr * r + c[7] * Tr * Tr;
    }
    default: known = false; return ErrorResultValue;
  }
}

void TransportRangeWarning(Extended lo, Extended hi, Extended T, const std::string& what, int32_t help) {
  const TDisplayFormat f{3, 3};
  CoreState.MessageHelpContext = help;
  SetMessageArg(1, FormatValue(f, lo) + " < T [K] < " + FormatValue(f, hi));
  SetMessageArg(2, FormatValue(f, T) + " K");
  SetMessageArg(3, what);
  AddWarning(GetMessageText(kMsgTemperatureRange));
}

}  // namespace

Extended TIdealGasSubstance::Viscosity(TPropertyArgumentRecord& a) {
  if (ArgCount != 1 || ArgKind[1] != kKindT) {
    SetCalcError(kMsgTemperatureOnlyArgument, "ideal gas viscosity");
    CoreState.MessageHelpContext = 144;
    return ErrorResultValue;
  }
  Extended T = a.Value[1];
  PropertyToInternalUnits(kKindT, T);
  if (SuppressWarnings || Data == nullptr) return 1;
  // Leaving the range, whose limits belong to it, only adds a warning; the correlation is still
  // evaluated at T.
  if (T < Data->ViscosityTMin || T > Data->ViscosityTMax) {
    TransportRangeWarning(Data->ViscosityTMin, Data->ViscosityTMax, T, " for Viscosity of " + GasName(),
                          HelpContext);
  }
  Extended mu = ViscosityOf(*Data, T);
  PropertyFromInternalUnits(9, mu);
  return mu;
}

Extended TIdealGasSubstance::Conductivity(TPropertyArgumentRecord& a) {
  if (ArgCount != 1 || ArgKind[1] != kKindT) {
    SetCalcError(kMsgTemperatureOnlyArgument, "ideal gas Conductivity");
    CoreState.MessageHelpContext = 130;
    return ErrorResultValue;
  }
  Extended T = a.Value[1];
  PropertyToInternalUnits(kKindT, T);
  if (SuppressWarnings || Data == nullptr) return 1;
  if (T < Data->ConductivityTMin || T > Data->ConductivityTMax) {
    TransportRangeWarning(Data->ConductivityTMin, Data->ConductivityTMax, T,
                          " for Conductivity of " + GasName(), HelpContext);
  }
  bool known = true;
  Extended k = ConductivityOf(*Data, T, known);
  if (!known) {
    // A form without a correlation: say so instead of inventing a value.
    SetCalcError(kMsgSubstanceDataUnavailable, "Conductivity");
    return ErrorResultValue;
  }
  PropertyFromInternalUnits(10, k);
  return k;
}

Extended TIdealGasSubstance::Prandtl(TPropertyArgumentRecord& a) {
  if (ArgCount != 1 || ArgKind[1] != kKindT) {
    SetCalcError(kMsgTemperatureOnlyArgument, "ideal gas Prandtl");
    CoreState.MessageHelpContext = 326;
    return ErrorResultValue;
  }
  // The three properties come in document units, and each is checked before the next is computed
  // so that the first error is the one kept.
  const Extended mu = Viscosity(a);
  if (ErrorPending()) return ErrorResultValue;
  Extended k = Conductivity(a);
  if (ErrorPending()) return ErrorResultValue;
  Extended cp = SpecHeat(a);
  if (ErrorPending()) return ErrorResultValue;
  if (SuppressWarnings) return 1;
  // Brings k to the energy unit of cp: with kJ, k = 0.0263 becomes 0.0000263, and cp = 1.005 with
  // mu = 0.0000185 gives 0.707. With SI joules SpecHeat has already multiplied cp by 1000, so k
  // stays as it is.
  if (ModelState.DocumentSettings.UnitSystem == 0 && ModelState.DocumentSettings.EnergyUnit != 0) k /= 1000;
  // Viscosity and conductivity carry no molar basis, so a molar cp is first brought back to the
  // mass basis.
  if (ModelState.DocumentSettings.MolarBasis != 0) cp /= M;
  return cp * mu / k;
}

// ---- Reference state ------------------------------------------------------------

void TIdealGasSubstance::SetReferenceState() {
  // The constants are divided in place, so on the mass basis a second call would divide them by M
  // again. This is to run once for each object.
  if (ModelState.DocumentSettings.MolarBasis == 0) {
    R /= M;
    GuessCp /= M;
    RefH /= M;
    RefS /= M;
  }
  // RefT, RefP and the offsets are internal values, so nothing may be converted on the way. The
  // flag is left off afterwards.
  PropertiesState.UnitConversionEnabled = false;
  TPropertyArgumentRecord a;
  // Necessary for the offsets: under suppression Enthalpy and Entropy return RefH and RefS
  // themselves, and both offsets would come out as 0.
  SuppressWarnings = 0;
  ArgCount = 1;
  ArgKind[1] = kKindT;
  a.Value[1] = RefT;
  // Cleared first because EnthalpyT includes the offset. If the bare correlation gives 300 at RefT
  // and RefH is 0, the offset becomes -300.
  HOffset = 0;
  HOffset = RefH - Enthalpy(a);
  ArgCount = 2;
  ArgKind[2] = kKindP;
  a.Value[2] = RefP;
  SOffset = 0;
  // At RefP the pressure term is R ln 1 = 0, so this offset makes EntropyT(RefT) equal RefS.
  SOffset = RefS - Entropy(a);
  SuppressWarnings = 1;
}

}  // namespace voq
