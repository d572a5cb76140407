/*
 * Computes the built-in mathematical functions on the evaluator's value stack. A handler finds its
 * arguments at the top, in most cases with a sub-code below them that picks the function, writes
 * the result into the lowest slot of the call and lowers Height to it. In complex mode an
 * imaginary stack runs beside the value stack, and both must end at the same height. Errors go
 * into CoreState.CalcErrorCode; a false return also stops the evaluation at once.
 * InstallNumericOpcodes ties the opcodes to their handlers, and family members not computed here
 * go to handlers registered through SetFamilyMemberHandler.
 */
#include "solver/numeric_opcodes.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/numeric_library.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "platform/host.h"
#include "solver/complex_math.h"
#include "solver/evaluator.h"
#include "solver/kept_function_values.h"
#include "solver/math_functions.h"

namespace voq {

namespace {

constexpr int32_t kArithmeticHelp = 388;

// Degree conversions of the complex functions take pi to 12 digits.
constexpr Extended kPi = kPiConstant;
// ln 10 (Abramowitz and Stegun, Table 4.1: 2.30258 50929 94045 68401 8).
constexpr Extended kLn10 = 2.302585092994045684018L;
// Offset that an operand may carry on top of a string-constant index: 20003 stands for constant 3.
// ConvertFunction and ScaleLetter take it off before they look up the text.
constexpr int32_t kUnitOperandBase = 20000;

// Rows of the FamilyMembers table are opcode minus this value, so it must stay the lowest family
// opcode. 248 lies inside the range but has its own handler, which does not consult the table.
constexpr int32_t kFamilyFirst = 247;
constexpr int32_t kFamilyLast = 250;
constexpr int32_t kMaxFamilySubCode = 15;

// Ties the bounds checked here to the dimensions of the table: 15 + 1 = 16 sub-codes and 250 - 247
// + 1 = 4 opcodes. If they drifted apart, DelegateToMember and SetFamilyMemberHandler could index
// outside it.
static_assert(kMaxFamilySubCode + 1 == kFamilySubCodeCount && kFamilyLast - kFamilyFirst + 1 == kFamilyOpcodeCount);

// Names of the family members in the complex-mode refusal, by sub-code.
// NLOOKUPROWS is reported by the name its own error uses.
const char* const kOneArgumentNames[] = {"",       "ROUND",      "TRUNC",      "ARCCOSH",   "ARCSINH",
                                         "ARCTANH", "STRINGVAL", "STRING$",    "ERF",       "ERFC",
                                         "STEP",   "LOWERCASE$", "UPPERCASE$", "STRINGLEN", "NTABLEROWS",
                                         "GAMMA_"};
// Indexed by sub-code, with an empty entry for 0. The upper bounds in MemberName (15, 6 and 2)
// must follow the lengths of these three arrays.
const char* const kTwoArgumentNames[] = {"",       "CONCAT$", "STRINGPOS", "INTEGRALVALUE",
                                         "RANDOM", "MOD",     "UNCERTAINTYOF"};
const char* const kThreeArgumentNames[] = {"", "COPY$", "CONVERTTEMP"};

// Sets the error and asks the evaluator to stop at once.
bool Stop(int32_t code, int32_t help) {
  CoreState.CalcErrorCode = code;
  // Written even when help is 0, so the page of an earlier message does not stay attached to this
  // one. The constant false lets a handler leave with "return Stop(...)".
  CoreState.MessageHelpContext = help;
  return false;
}

bool NotForComplex(const char* what) {
  SetMessageArg(1, what);
  CoreState.CalcErrorCode = kMsgNotForComplex;
  return false;
}

// A call always has its arguments on the stack; a code that lacks them is
// malformed.
bool HasValues(const TEvaluationState& s, int32_t n) {
  // Height is the index of the top value and counts from 1, so Height >= n means that slots Height
  // - n + 1 to Height can be read.
  if (s.Height >= n) return true;
  CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
  return false;
}

// Integer arguments (sub-codes, counts, indexes) are rounded to the nearest
// integer, an exact half to the even neighbour.
int32_t IntegerArgument(Extended x) {
  // NaN would pass both limit checks below and reach the cast, where the conversion is undefined.
  // As 0 it matches no case in the sub-code switches of these handlers.
  if (std::isnan(x)) return 0;
  const Extended r = std::nearbyint(x);
  // The limits are applied before the cast because converting a value outside the range is
  // undefined; 1e12 becomes 2147483647 and is then refused by the callers' own range checks.
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

Extended AngleFactor() { return Environment().AngleFactor(); }
// The angle-unit byte: degrees when an angle unit is far less than a radian.
bool DegreeMode() { return AngleFactor() < 0.5L; }
// Complex-mode angles convert with pi/180 itself, not with the angle factor
// (pi/180 to 9 digits, which real-mode trigonometry keeps): CIS, SIN and COS
// take degrees so, and ANGLE and POLARTORECT give and take them the same
// way, so that angle(cis(30)) is 30 and angle(3+4i) is 53.1301023542, not
// 53.1301008928.
Extended FromDegreesWhenSet(Extended a) { return DegreeMode() ? a * kPi / 180 : a; }
Extended ToDegreesWhenSet(Extended a) { return DegreeMode() ? a * 180 / kPi : a; }

// A real result in complex mode has no imaginary part.
bool ClearImaginaryAtTop(TEvaluationState& s) {
  // Call this only after Height has been lowered to the result: it sets the imaginary height to
  // the same value, which drops the imaginary parts of the consumed arguments. In real mode the
  // imaginary stack is left alone.
  if (!s.ComplexMode) return true;
  if (s.Height > kImaginaryStackSize) return Stop(kMsgStackLimit, 0);
  s.ImaginaryHeight = s.Height;
  s.Imaginary[s.ImaginaryHeight] = 0;
  return true;
}

// Both exponentials go through GuardedExp, so an argument too large for it is reported by its
// error instead of giving an infinity here.
Extended HyperbolicSine(Extended x) { return (GuardedExp(x) - GuardedExp(-x)) / 2; }
Extended HyperbolicCosine(Extended x) { return (GuardedExp(x) + GuardedExp(-x)) / 2; }

// Uses sinh(a + bi) = sinh a cos b + i cosh a sin b. The imaginary part is an angle in radians
// whatever angle unit is set, which is why the caller passes z and not its converted angle.
TComplex ComplexSinh(TComplex z) {
  return {HyperbolicSine(z.Re) * std::cos(z.Im), HyperbolicCosine(z.Re) * std::sin(z.Im)};
}
TComplex ComplexCosh(TComplex z) {
  return {HyperbolicCosine(z.Re) * std::cos(z.Im), HyperbolicSine(z.Re) * std::sin(z.Im)};
}

// arcsin z = -i ln(iz + sqrt(1 - z^2)).
TComplex ComplexArcSin(TComplex z) {
  const TComplex w = ComplexMultiply(z, z);
  // This is 1 - z^2, with w holding z^2. In the next step iz is (-z.Im, z.Re), which gives the two
  // sums passed to the logarithm.
  const TComplex s = ComplexSqrt({1 - w.Re, -w.Im});
  const TComplex l = ComplexLn({s.Re - z.Im, s.Im + z.Re});
  // Multiplying l by -i swaps its parts and negates the new imaginary one. For z = 1 the root is
  // 0, the logarithm of i is i pi/2, and the result is pi/2.
  return {l.Im, -l.Re};
}

// --- One-argument functions (225..240) ---------------------------------------------

bool ComplexOneArgument(TEvaluationState& s, int32_t opcode) {
  // These two are refused before the stacks are aligned, so a refusal leaves the evaluation state
  // as it was.
  if (opcode == 236) return NotForComplex("ARCCOS is");
  if (opcode == 237) return NotForComplex("ARCTAN is");
  // Must come before Imaginary[h] is read: only with both stacks at the same height does that slot
  // belong to the argument on top.
  if (!s.AlignComplexStacks()) return false;
  const int32_t h = s.Height;
  const TComplex z{s.Values[h], s.Imaginary[h]};
  // Only the real part is converted from degrees; the imaginary part is used as it stands. The
  // trigonometric cases take this value, the others take z.
  const TComplex angle{FromDegreesWhenSet(z.Re), z.Im};
  TComplex r = z;
  switch (opcode) {
    case 225: r = ComplexExp(z); break;
    case 226: {
      const TComplex l = ComplexLn(z);
      // log10 z is ln z divided by the real number ln 10, so both parts are divided alike: 100
      // gives 4.60517 / 2.302585 = 2.
      r = {l.Re / kLn10, l.Im / kLn10};
      break;
    }
    case 227: r = ComplexLn(z); break;
    case 228: r = ComplexSin(angle); break;
    case 229: r = ComplexCos(angle); break;
    case 230: r = ComplexDivide(ComplexSin(angle), ComplexCos(angle)); break;
    case 231: r = ComplexSqrt(z); break;
    case 232: r = {std::sqrt(z.Re * z.Re + z.Im * z.Im), 0}; break;
    case 235: r = ComplexArcSin(z); break;
    case 238: r = ComplexSinh(z); break;
    case 239: r = ComplexCosh(z); break;
    case 240: r = ComplexDivide(ComplexSinh(z), ComplexCosh(z)); break;
    default: break;
  }
  s.Values[h] = r.Re;
  s.Imaginary[h] = r.Im;
  return true;
}

bool OneArgumentFunction(TEvaluationState& s, int32_t opcode) {
  if (!HasValues(s, 1)) return false;
  if (s.ComplexMode) return ComplexOneArgument(s, opcode);
  // A reference to the top slot: each assignment below stores the result in place, and Height does
  // not change. A case that stops before assigning leaves the argument there.
  Extended& x = s.Values[s.Height];
  const Extended f = AngleFactor();
  switch (opcode) {
    case 225:
      // Outside the guard's range GuardedExp gives 0 or sets its error:
      // only values inside it are kept.
      x = std::fabs(x) <= kGuardedExpLimit ? KeptFunctionValue(opcode, x, 0, [x] { return std::exp(x); })
                                           : GuardedExp(x);
      break;
    case 226:
      // Written as a negation so that NaN is refused too, since x <= 0 would be false for it. The
      // square root below tests its argument in the same way.
      if (!(x > 0)) return Stop(kMsgLogOfNonPositive, kArithmeticHelp);
      x = KeptFunctionValue(opcode, x, 0, [x] { return Log10Real(x); });
      break;
    case 227:
      if (!(x > 0)) return Stop(kMsgLogOfNonPositive, kArithmeticHelp);
      x = KeptFunctionValue(opcode, x, 0, [x] { return std::log(x); });
      break;
    case 228:
      // Notes that the result depends on the angle unit, which enters through f. With degrees set,
      // an argument of 30 becomes about 0.5236 radians and the sine is about 0.5.
      SolverState.UnitSettingsUsed = 1;
      x = std::sin(f * x);
      break;
    case 229:
      SolverState.UnitSettingsUsed = 1;
      x = std::cos(f * x);
      break;
    case 230:
      SolverState.UnitSettingsUsed = 1;
      x = TanFunction(f * x);
      break;
    case 231:
      if (!(x >= 0)) return Stop(kMsgSqrtOfNegative, kArithmeticHelp);
      x = std::sqrt(x);
      break;
    case 232: x = std::fabs(x); break;
    case 235:
    case 236:
      SolverState.UnitSettingsUsed = 1;
      if (std::fabs(x) > 1) {
        CoreState.CalcErrorCode = kMsgArcSinRange;  // the slot keeps the argument
        break;
      }
      // Dividing by f turns radians into the angle unit that is set: for an argument of 1 the
      // arcsine is pi/2, or about 90 in degrees.
      x = (opcode == 235 ? ArcSinFunction(x) : ArcCosFunction(x)) / f;
      break;
    case 237:
      SolverState.UnitSettingsUsed = 1;
      x = std::atan(x) / f;
      break;
    case 238: x = HyperbolicSine(x); break;
    case 239: x = HyperbolicCosine(x); break;
    case 240: {
      const Extended up = GuardedExp(x);
      const Extended down = GuardedExp(-x);
      x = (up - down) / (up + down);
      break;
    }
    default: break;
  }
  return true;
}

// --- MIN, MAX, AVERAGE and the SUM of a list (233) -----------------------------------

bool ListFunction(TEvaluationState& s, int32_t /*opcode*/) {
  if (s.ComplexMode) return NotForComplex("MIN and MAX are");
  if (!HasValues(s, 2)) return false;
  const int32_t h = s.Height;
  // The call lies on the stack as sub-code, n values, count. With three values and the sub-code in
  // slot 1, h is 5, n is 3, subSlot is 5 - 3 - 1 = 1 and the loop reads slots 2 to 4.
  const int32_t n = IntegerArgument(s.Values[h]);
  // Below the n values and the count lies the sub-code.
  if (n < 0 || n > h - 2) return Stop(kMsgSyntaxOrUndefinedFunction, 0);
  // The cursor moves on one record before the sub-code is examined, so it has moved even when that
  // is then refused; the refusals above leave it in place.
  if (s.BuiltinCallCursor != nullptr) s.BuiltinCallCursor = s.BuiltinCallCursor->Next;
  const int32_t subSlot = h - n - 1;
  // These starts assume that list values lie between -BlankValue and BlankValue. With n = 0 the
  // loop does not run, and they become the results of sub-codes 1 and 2.
  Extended least = BlankValue;
  Extended greatest = -BlankValue;
  Extended sum = 0;
  for (int32_t k = subSlot + 1; k < h; ++k) {
    const Extended x = s.Values[k];
    if (x < least) least = x;
    if (x > greatest) greatest = x;
    sum += x;
  }
  Extended result = 0;
  switch (IntegerArgument(s.Values[subSlot])) {
    case 1: result = least; break;
    case 2: result = greatest; break;
    case 3:
      if (n == 0) return Stop(kMsgDivisionByZero, kArithmeticHelp);
      result = sum / n;
      break;
    case 4: result = sum; break;
    default: return Stop(kMsgSyntaxOrUndefinedFunction, 0);
  }
  // The n + 2 slots of the call shrink to one, the slot that held the sub-code. This comes after
  // the switch because the sub-code is still read from there.
  s.Height = subSlot;
  s.Values[subSlot] = result;
  return true;
}

// --- Bessel functions (200) -----------------------------------------------------------

bool BesselFunction(TEvaluationState& s, int32_t /*opcode*/) {
  if (s.ComplexMode) return NotForComplex("Bessel functions are ");
  if (!HasValues(s, 2)) return false;
  const int32_t h = s.Height;
  const Extended x = s.Values[h];
  Extended r = 0;
  switch (IntegerArgument(s.Values[h - 1])) {
    case 1: r = BesselI0(x); break;
    case 2: r = BesselI1(x); break;
    case 3: r = BesselJ0(x); break;
    case 4: r = BesselJ1(x); break;
    case 5: r = BesselK0(x); break;
    case 6: r = BesselK1(x); break;
    case 7: r = BesselY0(x); break;
    case 8: r = BesselY1(x); break;
    default:
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      return true;
  }
  s.Height = h - 1;
  s.Values[h - 1] = r;
  return true;
}

// --- CONVERT (201) ------------------------------------------------------------------------

bool ConvertFunction(TEvaluationState& s, int32_t /*opcode*/) {
  if (!HasValues(s, 3)) return false;
  const int32_t h = s.Height;
  Extended from = s.Values[h - 1];
  Extended to = s.Values[h];
  // The slot kept for the result is the one below the two units. It is lowered to before any text
  // is looked up, so the error returns below also leave one value for the call.
  s.Height = h - 2;
  // Both unit texts were constants: the factor was found at compile time.
  if (!(from >= kUnitOperandBase && to >= kUnitOperandBase)) {
    // Each operand is tested by itself, since one may carry the offset while the other is a plain
    // index: 20007 becomes 7, and 7 stays 7.
    if (from >= kUnitOperandBase) from -= kUnitOperandBase;
    if (to >= kUnitOperandBase) to -= kUnitOperandBase;
    const std::string fromText = StringConstText(IntegerArgument(from));
    const std::string toText = StringConstText(IntegerArgument(to));
    // The text lookups report through the error code, so it is checked before their results are
    // handed to the converter.
    if (CoreState.CalcErrorCode > 0) return true;
    if (SolverState.Seams.UnitFactors == nullptr) {
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      return true;
    }
    Extended factor = 1;
    SolverState.Seams.UnitFactors(fromText, toText, factor);
    s.Values[h - 2] = factor;
  }
  return ClearImaginaryAtTop(s);
}

// --- Complex parts (202) and POLARTORECT (203) --------------------------------------------

bool ComplexPartFunction(TEvaluationState& s, int32_t /*opcode*/) {
  // This is the preference, not the mode of the running evaluation in s.ComplexMode. With the
  // preference on, the function also works while s.ComplexMode is false, which is why case 4
  // distinguishes the two.
  if (ModelState.Preferences.ComplexMode == 0) return Stop(kMsgComplexOnly, 207);
  if (!HasValues(s, 2) || !s.AlignComplexStacks()) return false;
  const int32_t h = s.Height;
  const Extended a = s.Values[h];
  const Extended b = s.Imaginary[h];
  const int32_t sub = IntegerArgument(s.Values[h - 1]);
  // Both heights drop together, before the switch, so the stacks stay level even when the sub-code
  // is unknown.
  s.Height = h - 1;
  s.ImaginaryHeight = h - 1;
  Extended re = 0;
  Extended im = 0;
  Extended magnitude = 0;
  Extended phase = 0;
  switch (sub) {
    case 1: re = a; break;
    case 2: im = b; break;
    case 3: re = std::sqrt(a * a + b * b); break;
    case 4:
      ComplexToPolar(magnitude, phase, a, b);
      // In real mode the phase is divided by the same factor that real trigonometry multiplies by,
      // so the two agree; in complex mode the full-precision conversion is used, to match SIN, COS
      // and case 8.
      re = s.ComplexMode ? ToDegreesWhenSet(phase) : phase / AngleFactor();
      break;
    case 5:
      ComplexToPolar(magnitude, phase, a, b);
      // Degrees whatever unit is set, while case 6 gives radians: for 1 + 1i they yield 45 and
      // about 0.7854.
      re = phase * 180 / kPi;
      break;
    case 6:
      ComplexToPolar(magnitude, phase, a, b);
      re = phase;
      break;
    case 7:
      re = a;
      im = -b;
      break;
    case 8: {
      // Only the real part of the argument counts as the angle. With degrees set, 90 gives cosine
      // 0 and sine 1 up to rounding, which is i.
      const Extended c = FromDegreesWhenSet(a);
      re = std::cos(c);
      im = std::sin(c);
      break;
    }
    default:
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      return true;
  }
  s.Values[h - 1] = re;
  s.Imaginary[h - 1] = im;
  return true;
}

bool PolarToRectFunction(TEvaluationState& s, int32_t /*opcode*/) {
  if (ModelState.Preferences.ComplexMode == 0) return Stop(kMsgComplexOnly, 0);
  if (!HasValues(s, 3) || !s.AlignComplexStacks()) return false;
  const int32_t h = s.Height;
  if (IntegerArgument(s.Values[h - 2]) != 1) {
    CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
    return true;
  }
  Extended re = 0;
  Extended im = 0;
  const Extended angle = s.Values[h];
  // The radius lies below the angle. With degrees set, radius 2 and angle 30 give about 1.732 +
  // 1i.
  PolarToComplex(re, im, s.Values[h - 1], s.ComplexMode ? FromDegreesWhenSet(angle) : angle * AngleFactor());
  s.Height = h - 2;
  s.ImaginaryHeight = h - 2;
  s.Values[h - 2] = re;
  s.Imaginary[h - 2] = im;
  return true;
}

// --- IF(A, B, X, Y, Z) (204) ------------------------------------------------------------------

bool IfFunction(TEvaluationState& s, int32_t /*opcode*/) {
  if (!HasValues(s, 5)) return false;
  const int32_t h = s.Height;
  const Extended a = s.Values[h - 4];
  const Extended b = s.Values[h - 3];
  // All five arguments have been evaluated already; this only chooses among X, Y and Z. A = 1 and
  // B = 2 choose X, equal values choose Y, and a NaN in A or B makes both comparisons false and
  // chooses Z.
  const Extended r = a < b ? s.Values[h - 2] : (a == b ? s.Values[h - 1] : s.Values[h]);
  s.Height = h - 4;
  s.Values[h - 4] = r;
  // Only the value stack is read, so the result is real. In complex mode
  // the arguments' imaginary entries would otherwise stay above it, and the
  // imaginary copy of the equation (which ends at the imaginary stack's
  // height) would not leave exactly one value.
  return ClearImaginaryAtTop(s);
}

// --- The families 247, 249, 250 --------------------------------------------------------------

bool DelegateToMember(TEvaluationState& s, int32_t opcode, int32_t sub) {
  FamilyMemberHandler handler = nullptr;
  // The sub-code comes from the stack, so its range is checked before it is used as an index.
  // Opcode 249 with sub-code 3 reads row 2, column 3.
  if (sub >= 0 && sub <= kMaxFamilySubCode) handler = SolverState.Seams.FamilyMembers[opcode - kFamilyFirst][sub];
  if (handler == nullptr) {
    CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
    return true;
  }
  // The stack is handed over with sub-code and arguments still on it, so removing them and storing
  // the result is the handler's task.
  return handler(s, opcode, sub);
}

// The name a family member is refused by in complex mode.
const char* MemberName(int32_t opcode, int32_t sub) {
  // A sub-code without a name gives null, which the families report as a syntax error instead of a
  // complex-mode refusal.
  if (opcode == 247 && sub >= 1 && sub <= 15) return kOneArgumentNames[sub];
  if (opcode == 249 && sub >= 1 && sub <= 6) return kTwoArgumentNames[sub];
  if (opcode == 250 && sub >= 1 && sub <= 2) return kThreeArgumentNames[sub];
  return nullptr;
}

bool OneArgumentFamily(TEvaluationState& s, int32_t opcode) {
  if (!HasValues(s, 2)) return false;
  const int32_t h = s.Height;
  const int32_t sub = IntegerArgument(s.Values[h - 1]);
  if (s.ComplexMode) {
    const char* name = MemberName(opcode, sub);
    return name != nullptr ? NotForComplex(name) : Stop(kMsgSyntaxOrUndefinedFunction, 0);
  }
  const Extended x = s.Values[h];
  Extended r = 0;
  switch (sub) {
    case 1: r = RoundFunction(x); break;
    case 2: r = std::trunc(x); break;
    case 3:
      if (std::fabs(x) < 1) return Stop(kMsgArcCoshRange, 0);
      r = std::log(x + std::sqrt(x * x - 1));
      break;
    case 4:
      // ln(x + sqrt(x^2 + 1)), taken at |x| and given the sign of x: for a
      // large negative x the sum would cancel to 0.
      r = std::log(std::fabs(x) + std::sqrt(x * x + 1));
      if (x < 0) r = -r;
      break;
    case 5:
      // At 1 or -1 one of the two logarithms would be of 0, and beyond them of a negative number.
      // For 0.5 the next line gives (0.4055 + 0.6931) / 2 = 0.5493.
      if (std::fabs(x) >= 1) return Stop(kMsgArcCoshRange, 0);
      r = (std::log(1 + x) - std::log(1 - x)) / 2;
      break;
    case 8: r = ErfReal(x); break;
    case 9: r = ErfcReal(x); break;
    case 10: r = x >= 0 ? 1 : 0; break;
    case 15: r = GammaFunction(x); break;
    // Reached by sub-codes such as 6, 7 and 11 to 14. It leaves before Height is lowered, because
    // the delegated handler needs the whole call.
    default: return DelegateToMember(s, opcode, sub);
  }
  s.Height = h - 1;
  s.Values[h - 1] = r;
  return true;
}

bool TwoArgumentFamily(TEvaluationState& s, int32_t opcode) {
  if (!HasValues(s, 3)) return false;
  const int32_t h = s.Height;
  const int32_t sub = IntegerArgument(s.Values[h - 2]);
  if (s.ComplexMode) {
    const char* name = MemberName(opcode, sub);
    return name != nullptr ? NotForComplex(name) : Stop(kMsgSyntaxOrUndefinedFunction, 0);
  }
  const Extended w = s.Values[h - 1];
  const Extended y = s.Values[h];
  switch (sub) {
    case 5:
      s.Height = h - 2;
      if (y == 0) {
        CoreState.CalcErrorCode = kMsgDivisionByZero;  // the slot is not written
        return true;
      }
      // W - TRUNC(W / Y) * Y, computed exactly: the result has the sign of W.
      s.Values[h - 2] = std::fmod(w, y);
      return true;
    case 4:
      s.Height = h - 2;
      // A random value is given only while a routine is being evaluated; elsewhere the slot gets
      // ErrorResultValue so that it does not keep the sub-code.
      if (s.RoutineSlot < 1) {
        s.Values[h - 2] = ErrorResultValue;
        CoreState.CalcErrorCode = kMsgRandomOutsideRoutine;
        return true;
      }
      // Scales the uniform number u to the interval between w and y: u = 0.25 with bounds 10 and
      // 20 gives 12.5. The bounds may come in either order.
      s.Values[h - 2] = w + static_cast<Extended>(Platform().RandomUniform()) * (y - w);
      return true;
    default:
      return DelegateToMember(s, opcode, sub);
  }
}

bool ThreeArgumentFamily(TEvaluationState& s, int32_t opcode) {
  if (!HasValues(s, 4)) return false;
  const int32_t h = s.Height;
  const int32_t sub = IntegerArgument(s.Values[h - 3]);
  if (s.ComplexMode) {
    const char* name = MemberName(opcode, sub);
    return name != nullptr ? NotForComplex(name) : Stop(kMsgSyntaxOrUndefinedFunction, 0);
  }
  if (sub != 2) return DelegateToMember(s, opcode, sub);
  // The two scales arrive as string-constant indexes, which ConvertTemp resolves, and only the top
  // value is a temperature. The result is computed before the slots are given up.
  const Extended r = ConvertTemp(IntegerArgument(s.Values[h - 2]), IntegerArgument(s.Values[h - 1]), s.Values[h]);
  s.Height = h - 3;
  s.Values[h - 3] = r;
  return true;
}

// --- UNITSYSTEM (248) --------------------------------------------------------------------------

bool UnitSystemFunction(TEvaluationState& s, int32_t /*opcode*/) {
  if (!HasValues(s, 1)) return false;
  const TDocumentSettingsRecord& d = ModelState.DocumentSettings;
  const bool si = d.UnitSystem == 0;
  const bool english = d.UnitSystem == 1;
  const uint8_t angleUnit = DegreeMode() ? 0 : 1;
  bool holds = false;
  // Answers 1 or 0 to a question about the current settings; an unknown code answers 0 without an
  // error. Pressure units 0 and 1 are asked about together with the unit system, so with SI and
  // pressure unit 1 code 8 holds and code 10 does not, while codes 15 and 16 ignore the system.
  switch (IntegerArgument(s.Values[s.Height])) {
    case 1: holds = si; break;
    case 2: holds = english; break;
    case 3: holds = d.MolarBasis == 0; break;
    case 4: holds = d.MolarBasis == 1; break;
    case 5: holds = angleUnit == 0; break;
    case 6: holds = angleUnit == 1; break;
    case 7: holds = d.PressureUnit == 0 && si; break;
    case 8: holds = d.PressureUnit == 1 && si; break;
    case 9: holds = d.PressureUnit == 0 && english; break;
    case 10: holds = d.PressureUnit == 1 && english; break;
    case 11: holds = d.AbsoluteTemperature == 0 && si; break;
    case 12: holds = d.AbsoluteTemperature == 1 && si; break;
    case 13: holds = d.AbsoluteTemperature == 0 && english; break;
    case 14: holds = d.AbsoluteTemperature == 1 && english; break;
    case 15: holds = d.PressureUnit == 2; break;
    case 16: holds = d.PressureUnit == 3; break;
    case 17: holds = d.EnergyUnit == 1; break;
    default: break;
  }
  s.Values[s.Height] = holds ? 1 : 0;
  return ClearImaginaryAtTop(s);
}

// Kelvin from a temperature on scale c, and back.
Extended ToKelvin(char c, Extended x) {
  // The default serves 'K', since ConvertTemp lets only C, F, K and R through. For Fahrenheit the
  // offset goes first: 212 gives 180 / 1.8 + 273.15 = 373.15.
  switch (c) {
    case 'C': return x + 273.15L;
    case 'F': return (x - 32) / 1.8L + 273.15L;
    case 'R': return x / 1.8L;
    default: return x;
  }
}
Extended FromKelvin(char c, Extended t) {
  // Undoes the steps of ToKelvin in reverse order, so a change to one must be mirrored in the
  // other: 373.15 gives 100 * 1.8 + 32 = 212.
  switch (c) {
    case 'C': return t - 273.15L;
    case 'F': return (t - 273.15L) * 1.8L + 32;
    case 'R': return t * 1.8L;
    default: return t;
  }
}

// The scale letter named by a string-constant index; 0 when it is none.
char ScaleLetter(int32_t index) {
  if (index > kUnitOperandBase) index -= kUnitOperandBase;
  // Indexes count from 1 while the container counts from 0. The check runs after the offset is
  // removed and covers indexes that point to no constant.
  if (index < 1 || index > static_cast<int32_t>(CoreState.StringConstants.size())) return 0;
  const std::string text = UpperCaseText(CoreState.StringConstants[static_cast<size_t>(index) - 1]);
  // The text was put in upper case above, so "c" works like "C"; an empty or longer text is no
  // scale and gives 0.
  if (text.size() != 1 || std::string("CFKR").find(text[0]) == std::string::npos) return 0;
  return text[0];
}

}  // namespace

Extended ConvertTemp(int32_t fromIndex, int32_t toIndex, Extended x) {
  const char from = ScaleLetter(fromIndex);
  const char to = ScaleLetter(toIndex);
  if (from == 0 || to == 0) {
    CoreState.CalcErrorCode = kMsgTemperatureScale;
    CoreState.MessageHelpContext = 323;
    return ErrorResultValue;
  }
  // Going through kelvin lets four scales manage with one conversion each way instead of one for
  // each pair: 25 from C to F becomes 298.15 and then 77.
  return FromKelvin(to, ToKelvin(from, x));
}

Extended RoundFunction(Extended x) {
  // Infinity and NaN are returned unchanged, since the subtraction below would turn an infinity
  // into NaN.
  if (!std::isfinite(x)) return x;
  const Extended whole = std::trunc(x);
  const Extended fraction = x - whole;  // exact
  if (x > 0) {
    if (fraction < 0.5L) return whole;
    if (fraction > 0.5L) return whole + 1;
    // A positive half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::fmod(whole, 2.0L) == 0 ? whole : whole + 1;
  }
  // For zero and negative values a half goes towards zero whether or not the whole part is even:
  // -3.5 gives -3, and -3.6 gives -4.
  if (fraction >= -0.5L) return whole;
  return whole - 1;
}

void SetFamilyMemberHandler(int32_t opcode, int32_t subCode, FamilyMemberHandler handler) {
  // A pair outside the table is ignored without an error. Registering a sub-code that the family
  // computes itself, such as 1 of opcode 247, has no effect on its calls, because the table is
  // consulted only after the family's own cases.
  if (opcode < kFamilyFirst || opcode > kFamilyLast || subCode < 0 || subCode > kMaxFamilySubCode) return;
  SolverState.Seams.FamilyMembers[opcode - kFamilyFirst][subCode] = handler;
}

// Until a converter is set, ConvertFunction reports a syntax error unless both units were
// compile-time constants; those calls do not need it.
void SetUnitFactorConverter(UnitFactorConverter converter) { SolverState.Seams.UnitFactors = converter; }

namespace {

struct OpcodeEntry {
  int32_t Opcode;
  OpcodeHandler Handler;
};

// Several opcodes may share a handler because it receives the opcode. A new one-argument opcode
// needs a row here and a case in OneArgumentFunction and ComplexOneArgument; without a case its
// argument would pass through unchanged.
const OpcodeEntry kNumericOpcodes[] = {
    {200, BesselFunction},      {201, ConvertFunction},      {202, ComplexPartFunction},
    {203, PolarToRectFunction}, {204, IfFunction},           {225, OneArgumentFunction},
    {226, OneArgumentFunction}, {227, OneArgumentFunction},  {228, OneArgumentFunction},
    {229, OneArgumentFunction}, {230, OneArgumentFunction},  {231, OneArgumentFunction},
    {232, OneArgumentFunction}, {233, ListFunction},         {235, OneArgumentFunction},
    {236, OneArgumentFunction}, {237, OneArgumentFunction},  {238, OneArgumentFunction},
    {239, OneArgumentFunction}, {240, OneArgumentFunction},  {247, OneArgumentFamily},
    {248, UnitSystemFunction},  {249, TwoArgumentFamily},    {250, ThreeArgumentFamily},
};

}  // namespace

// Must run before equations using these opcodes are evaluated, as it is what connects the handlers
// above to the evaluator.
void InstallNumericOpcodes() {
  for (const OpcodeEntry& entry : kNumericOpcodes) SetOpcodeHandler(entry.Opcode, entry.Handler);
}

}  // namespace voq
