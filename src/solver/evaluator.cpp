#include "solver/evaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "model/compiled_code.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/store_state.h"
#include "solver/complex_math.h"
#include "solver/kept_function_values.h"
#include "solver/solver_state.h"
#include "units/constants.h"
#include "units/units_state.h"

namespace voq {

namespace {

constexpr int32_t kFirstFunctionOpcode = 198;
constexpr int32_t kLastFunctionOpcode = 255;

constexpr int32_t kArithmeticHelpContext = 388;

// Angle conversions of the DEG and RAD suffixes take pi to 12 digits.
constexpr Extended kSuffixPi = 3.14159265359L;

static_assert(kLastFunctionOpcode < kOpcodeTableSize);
const EvaluationEnvironment defaultEnvironment;

void SetStackLimitError() {
  CoreState.CalcErrorCode = kMsgStackLimit;
}

// Where the error of an equation is shown: the statement itself, except for
// statements of library routines, which the user cannot see.
void MarkLastEquation(TEquationRecord* e, int32_t r) {
  if (ModelState.CurrentProgramUnit == nullptr) return;
  if (r == 0 || !Environment().IsLibraryRoutine(r)) ModelState.CurrentProgramUnit->LastEquation = e;
}

// W^Y in real mode. Sets the error and returns false when the evaluation
// must stop at once.
bool RealPower(Extended w, Extended y, Extended& result) {
  // The square, by far the commonest power, is one correctly rounded
  // product: exact where W*W is representable (3^2 is 9, not the
  // 8.999... of exp(2 ln 3)), never less accurate than the logarithm's way,
  // and several times cheaper. It overflows to infinity exactly where that
  // way does (raising the same overflow flag), is 0 for W = 0 and a NaN for
  // a NaN, as the branches below give.
  if (y == 2) {
    result = w * w;
    return true;
  }
  if (w > 0) {
    result = KeptFunctionValue(OpPower, w, y, [w, y] { return std::exp(y * std::log(w)); });
    return true;
  }
  if (w == 0) {
    result = (y == 0) ? 1 : 0;
    // Stops at the next loop test, not at once.
    if (y < 0) CoreState.CalcErrorCode = kMsgDivisionByZero;
    return true;
  }
  Extended n = std::trunc(y);
  if (y - n != 0) {
    CoreState.CalcErrorCode = kMsgNegativeBasePower;
    CoreState.MessageHelpContext = kArithmeticHelpContext;
    return false;
  }
  // An integral power of a negative base: |W|^|n| with the sign of (-1)^n.
  // powl takes log2|n| steps instead of |n| multiplications, so a huge
  // exponent cannot stall the evaluation, and it rounds once.
  Extended magnitude = std::pow(-w, n);
  result = (std::fmod(n, 2.0L) != 0) ? -magnitude : magnitude;
  return true;
}

// One real-mode operator on two values, as the general loop applies it; the
// caller has ruled out a division by zero. False when the evaluation must
// stop at once.
inline bool ApplyRealOperator(TEquationRecord& e, int32_t op, Extended wl, Extended y, Extended& result) {
  switch (op) {
    case OpAdd: result = wl + y; return true;
    case OpSubtract: result = wl - y; return true;
    case OpEqual:
      e.ResidualScale = EquationScale(e, wl, y);
      e.RightSide = y;
      result = wl - y;
      return true;
    case OpMultiply: result = wl * y; return true;
    case OpDivide: result = wl / y; return true;
    default: return RealPower(wl, y, result);
  }
}

bool IsBinaryOperator(int32_t w) { return w >= OpAdd && w <= OpPower && w != OpNegate; }

// Words the general loop passes over without effect: separators, markers and
// unused words.
bool IsPassedOverWord(int32_t w) {
  return (w > 0 && w < OpAdd) || (w > OpPower && w < kFirstFunctionOpcode) || w > kLastFunctionOpcode;
}

// Runs the plain words of real-mode code from s.Position on: constants,
// variables and arithmetic, nearly all the words of a model's equations. The
// general loop keeps every value and the stack height in memory, so each word
// waits for the store of the one before; here the top of the stack and the
// height live in locals, and an operand followed by a binary operator (the
// "x *" and "2 ^" of a term) is combined with the top at once. Every word
// whose general handling would raise an error (a missing constant or
// variable, a full stack, too few operands, a division by zero) is left to
// the general loop, so the errors keep their numbers and their order; the
// stack is written back before it returns. A power may still set an error
// as it does there. False when the evaluation must stop at once.
bool RunPlainRealWords(TEvaluationState& s, TEquationRecord& e, const int32_t* code, int32_t codeCount,
                       const TProgramUnitRecord* unit) {
  int32_t pos = s.Position;
  int32_t h = s.Height;
  int32_t constants = s.ConstantCounter;
  const int32_t constantCount = static_cast<int32_t>(e.Constants.size());
  Extended* v = s.Values;
  Extended top = v[h];
  bool carryOn = true;
  while (pos < codeCount) {
    const int32_t w = code[pos];
    int32_t next = pos + 1;
    Extended x = 0;
    if (w == CodeConstant) {
      if (constants >= constantCount) break;
      x = e.Constants[constants];
    } else if (w == CodeVariable) {
      if (next >= codeCount || unit == nullptr) break;
      const TVariableRecord* var = unit->Variable(code[next]);
      if (var == nullptr) break;
      x = var->Value;
      ++next;
    } else if (w == OpNegate) {
      if (h < 1) break;
      top = -top;
      pos = next;
      continue;
    } else if (IsBinaryOperator(w)) {
      if (h < 2 || (w == OpDivide && top == 0)) break;
      Extended result = 0;
      carryOn = ApplyRealOperator(e, w, v[h - 1], top, result);
      if (!carryOn) break;
      top = result;
      --h;
      pos = next;
      if (CoreState.CalcErrorCode > 0) break;
      continue;
    } else if (IsPassedOverWord(w)) {
      pos = next;
      continue;
    } else {
      break;
    }
    // An operand: with a binary operator after it, it meets the top at once.
    if (w == CodeConstant) ++constants;
    const int32_t op = next < codeCount ? code[next] : 0;
    if (IsBinaryOperator(op) && h >= 1 && h < kValueStackSize && !(op == OpDivide && x == 0)) {
      Extended result = 0;
      carryOn = ApplyRealOperator(e, op, top, x, result);
      if (!carryOn) break;
      top = result;
      pos = next + 1;
      if (CoreState.CalcErrorCode > 0) break;
      continue;
    }
    if (h >= kValueStackSize) {
      if (w == CodeConstant) --constants;
      break;
    }
    v[h] = top;
    ++h;
    top = x;
    pos = next;
  }
  v[h] = top;
  s.Height = h;
  s.Position = pos;
  s.ConstantCounter = constants;
  return carryOn;
}

}  // namespace

bool TEvaluationState::Push(Extended x) {
  if (Height >= kValueStackSize) {
    SetStackLimitError();
    return false;
  }
  Values[++Height] = x;
  return true;
}

bool TEvaluationState::PushImaginary(Extended x) {
  if (ImaginaryHeight >= kImaginaryStackSize) {
    SetStackLimitError();
    return false;
  }
  Imaginary[++ImaginaryHeight] = x;
  return true;
}

bool TEvaluationState::AlignComplexStacks() {
  while (ImaginaryHeight < Height) {
    if (!PushImaginary(0)) return false;
  }
  while (Height < ImaginaryHeight) {
    if (!Push(0)) return false;
  }
  return true;
}

bool TEvaluationState::RealResultAtTop() {
  if (!ComplexMode) return true;
  if (Height > kImaginaryStackSize) {
    SetStackLimitError();
    return false;
  }
  ImaginaryHeight = Height;
  Imaginary[ImaginaryHeight] = 0;
  return true;
}

void SetOpcodeHandler(int32_t opcode, OpcodeHandler handler) {
  if (opcode >= kFirstFunctionOpcode && opcode <= kLastFunctionOpcode)
    SolverState.Seams.OpcodeHandlers[opcode] = handler;
}

OpcodeHandler GetOpcodeHandler(int32_t opcode) {
  if (opcode >= kFirstFunctionOpcode && opcode <= kLastFunctionOpcode) return SolverState.Seams.OpcodeHandlers[opcode];
  return nullptr;
}

bool IsPassedOverOpcode(int32_t word) {
  return (word >= 205 && word <= 207) || word == 224 || word == 243;
}

void SetLocalOperandReader(LocalOperandReader reader) { SolverState.Seams.LocalOperands = reader; }

bool EvaluationEnvironment::BuiltinConstantValue(int32_t j, Extended& value) const {
  if (j < 0 || static_cast<size_t>(j) >= UnitsState.ConstantsList.size()) return false;
  const TConstantRecord& c = UnitsState.ConstantsList[static_cast<size_t>(j)];
  value = CurrentConstantValue(c);
  if (CurrentConstantValueMissing(c)) {
    // Its English value could not be converted when the file was read.
    SetMessageArg(1, c.Name);
    CoreState.CalcErrorCode = kMsgUnexpectedEvaluationError;
  }
  return true;
}

Extended EvaluationEnvironment::AngleFactor() const { return ModelState.DocumentSettings.AngleFactor; }

bool EvaluationEnvironment::IsLibraryRoutine(int32_t r) const {
  const TRoutineRecord* routine = RoutineAt(r);
  return routine != nullptr && routine->IsLibrary != 0;
}

const EvaluationEnvironment& Environment() {
  const EvaluationEnvironment* installed = SolverState.Seams.Environment;
  return installed != nullptr ? *installed : defaultEnvironment;
}

void SetEvaluationEnvironment(const EvaluationEnvironment* env) {
  SolverState.Seams.Environment = env;
}

namespace {

// One operand word (a code of 0 or below): its value pushed, or for a unit
// suffix the value on top converted. False when the evaluation must stop
// at once.
bool OperandWord(TEvaluationState& s, const TEquationRecord& e, int32_t w, const int32_t* code, int32_t codeCount,
                 TProgramUnitRecord* unit) {
  const bool complexMode = s.ComplexMode;
  Extended* v = s.Values;
  Extended* im = s.Imaginary;
  // Reads the index that follows an operand code; a code that ends early
  // leaves the evaluation with error 9.
  auto nextIndex = [&](int32_t& index) {
    if (s.Position >= codeCount) {
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      return false;
    }
    index = code[s.Position++];
    return true;
  };
  auto variableAt = [&](int32_t i) -> TVariableRecord* {
    return unit != nullptr ? unit->Variable(i) : nullptr;
  };
  switch (w) {
    case CodeConstant: {
      Extended c = 0;
      if (s.ConstantCounter < static_cast<int32_t>(e.Constants.size()))
        c = e.Constants[s.ConstantCounter];
      else
        CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      ++s.ConstantCounter;
      if (!s.Push(c)) return false;
      if (complexMode && !s.PushImaginary(0)) return false;
      break;
    }
    case CodeVariable: {
      int32_t i = 0;
      if (!nextIndex(i)) break;
      TVariableRecord* var = variableAt(i);
      if (var == nullptr) {
        CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
        break;
      }
      if (!s.Push(var->Value)) return false;
      // Complex mode: every operand is a complex value. A complex
      // quantity's imaginary part follows at once and replaces this 0;
      // alone, the variable is a real number.
      if (complexMode && !s.PushImaginary(0)) return false;
      break;
    }
    case CodeLocalVariable: {
      int32_t k = 0;
      if (!nextIndex(k)) break;
      Extended x = 0;
      if (SolverState.Seams.LocalOperands == nullptr) {
        CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
        break;
      }
      if (!SolverState.Seams.LocalOperands(s, k, x)) break;
      if (!s.Push(x)) return false;
      if (complexMode && !s.PushImaginary(0)) return false;
      break;
    }
    case CodeStringConstant: {
      Extended x = s.StringCounter < static_cast<int32_t>(e.StringOperands.size())
                       ? static_cast<Extended>(e.StringOperands[s.StringCounter])
                       : 0;
      ++s.StringCounter;
      if (!s.Push(x)) return false;
      if (complexMode && !s.PushImaginary(0)) return false;
      break;
    }
    case CodeTableRun:
      if (!s.Push(SolverState.CurrentRun)) return false;
      if (complexMode && !s.PushImaginary(0)) return false;
      break;
    case CodeBuiltinConstant: {
      int32_t j = 0;
      if (!nextIndex(j)) break;
      Extended x = 0;
      if (!Environment().BuiltinConstantValue(j, x)) {
        CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
        break;
      }
      if (!s.Push(x)) return false;
      if (complexMode && !s.PushImaginary(0)) return false;
      break;
    }
    case CodeTableName:
      if (!s.Push(Environment().TableNameIndex())) return false;
      if (complexMode && !s.PushImaginary(0)) return false;
      break;
    case CodeImaginaryUnit:
      if (!s.Push(0) || !s.PushImaginary(1)) return false;
      break;
    case CodeComplexVariable: {
      int32_t i = 0;
      if (!nextIndex(i)) break;
      TVariableRecord* var = variableAt(i);
      if (var == nullptr) {
        CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
        break;
      }
      // The second half of a pair is the imaginary part of the real part
      // just pushed; an imaginary part alone is a real number.
      const int32_t at = s.Position - 2;
      if (at >= 2 && code[at - 2] == CodeVariable && s.ImaginaryHeight == s.Height) {
        im[s.ImaginaryHeight] = var->Value;
      } else if (!s.Push(var->Value) || !s.PushImaginary(0)) {
        return false;
      }
      break;
    }
    case CodeDegreeSuffix:
      if (Environment().AngleFactor() > 0.9L) v[s.Height] = v[s.Height] * kSuffixPi / 180;
      break;
    case CodeRadianSuffix:
      if (Environment().AngleFactor() < 0.2L) v[s.Height] = v[s.Height] * 180 / kSuffixPi;
      break;
    case CodeOutputList:
      s.Position = codeCount;  // the code ends here
      break;
    default:
      break;  // never produced; passed over
  }
  return true;
}

// +, -, =, *, / and ^ (and the unary minus) on real values. False when the
// evaluation must stop at once.
bool RealOperatorWord(TEvaluationState& s, TEquationRecord& e, int32_t w) {
  Extended* v = s.Values;
  const Extended y = v[s.Height];
  const Extended wl = s.Height >= 1 ? v[s.Height - 1] : 0;
  if (w == OpNegate) {
    v[s.Height] = -y;
    return true;
  }
  --s.Height;
  if (s.Height < 1) {
    CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
    return true;
  }
  Extended& top = v[s.Height];
  switch (w) {
    case OpAdd: top = wl + y; break;
    case OpSubtract: top = wl - y; break;
    case OpEqual:
      e.ResidualScale = EquationScale(e, wl, y);
      e.RightSide = y;
      top = wl - y;
      break;
    case OpMultiply: top = wl * y; break;
    case OpDivide:
      if (y == 0) {
        CoreState.CalcErrorCode = kMsgDivisionByZero;
        CoreState.MessageHelpContext = kArithmeticHelpContext;
        return false;
      }
      top = wl / y;
      break;
    case OpPower: {
      Extended p = 0;
      if (!RealPower(wl, y, p)) return false;
      top = p;
      break;
    }
    default: break;
  }
  return true;
}

// The same operators on complex values. False when the evaluation must stop
// at once.
bool ComplexOperatorWord(TEvaluationState& s, TEquationRecord& e, int32_t w) {
  Extended* v = s.Values;
  Extended* im = s.Imaginary;
  const Extended y = v[s.Height];
  const Extended wl = s.Height >= 1 ? v[s.Height - 1] : 0;
  // Complex mode: a value is the pair of entries at the same height.
  // A binary operator takes the right operand (yr, yi) and the left one
  // (wr, wi) off the aligned stacks; false (error 9) when there is no
  // left operand, since reading below entry 0 would leave the stack.
  auto popComplexPair = [&](Extended& yr, Extended& yi, Extended& wr, Extended& wi) {
    if (s.Height < 2) {
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      return false;
    }
    yr = v[s.Height];
    yi = im[s.ImaginaryHeight];
    wr = v[s.Height - 1];
    wi = im[s.ImaginaryHeight - 1];
    --s.Height;
    --s.ImaginaryHeight;
    return true;
  };
  switch (w) {
    case OpAdd:
    case OpSubtract: {
      if (!s.AlignComplexStacks()) return false;
      Extended yr, yi, wr, wi;
      if (!popComplexPair(yr, yi, wr, wi)) break;
      v[s.Height] = (w == OpAdd) ? wr + yr : wr - yr;
      im[s.ImaginaryHeight] = (w == OpAdd) ? wi + yi : wi - yi;
      break;
    }
    case OpMultiply:
    case OpDivide:
    case OpPower: {
      if (s.Height < 1 || s.ImaginaryHeight < 1) {
        CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
        break;
      }
      // The real parts as they stood before the alignment.
      if (!s.AlignComplexStacks()) return false;
      if (s.Height < 2) {
        CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
        break;
      }
      TComplex left{wl, im[s.ImaginaryHeight - 1]};
      TComplex right{y, im[s.ImaginaryHeight]};
      --s.Height;
      --s.ImaginaryHeight;
      TComplex result;
      if (w == OpMultiply) {
        result = ComplexMultiply(left, right);
      } else if (w == OpDivide) {
        result = ComplexDivide(left, right);
      } else {
        int32_t before = CoreState.CalcErrorCode;
        TComplex logarithm = ComplexLn(left);
        if (CoreState.CalcErrorCode != before && CoreState.CalcErrorCode > 0) {
          if (logarithm.Re == 0) {
            // 0 to any power is 0 + 0i here.
            CoreState.CalcErrorCode = 0;
            result = {0, 0};
          } else {
            result = logarithm;
          }
        } else {
          result = ComplexExp(ComplexMultiply(right, logarithm));
        }
      }
      v[s.Height] = result.Re;
      im[s.ImaginaryHeight] = result.Im;
      break;
    }
    case OpNegate:
      v[s.Height] = -y;
      if (!s.AlignComplexStacks()) return false;
      im[s.ImaginaryHeight] = -im[s.ImaginaryHeight];
      break;
    case OpEqual: {
      // An equation with an explicit part on the left (X_r = ... or
      // X_i = ...) equates that real number with the real part of the
      // right side, scaled as a real equation is.
      Extended ys = y, ws = wl;
      if (e.EquationKind == 1 && e.LeftIsImaginaryPart == 0) {
        ys = im[s.ImaginaryHeight];
        ws = s.ImaginaryHeight >= 1 ? im[s.ImaginaryHeight - 1] : 0;
      }
      e.ResidualScale = EquationScale(e, ws, ys);
      e.RightSide = y;
      if (!s.AlignComplexStacks()) return false;
      Extended yr, yi, wr, wi;
      if (!popComplexPair(yr, yi, wr, wi)) break;
      v[s.Height] = wr - yr;
      im[s.ImaginaryHeight] = wi - yi;
      break;
    }
    default: break;
  }
  return true;
}

// The end of the evaluation: the one value left on the stack (in complex
// mode the part the equation equates), its relative residual, and the
// error or warning the equation is marked with.
Extended EvaluationOutcome(TEvaluationState& s, TEquationRecord* equation, int32_t r) {
  TEquationRecord& e = *equation;
  const bool complexMode = s.ComplexMode;
  Extended* v = s.Values;
  Extended* im = s.Imaginary;
  if (complexMode) {
    if (e.EquationKind == 1) {
      s.Height = s.ImaginaryHeight;
    } else {
      s.ImaginaryHeight = s.Height;
    }
  }
  if (s.Height != 1 && CoreState.CalcErrorCode <= 0) CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
  if (CoreState.CalcErrorCode > 0) {
    MarkLastEquation(equation, r);
    return 1.0L;
  }
  if (CoreState.CalcErrorCode < 0 && CoreState.WarningEquation == nullptr) CoreState.WarningEquation = equation;
  Extended result = v[s.Height];
  e.RelativeResidual = RelativeToScale(result, e.ResidualScale);
  if (complexMode && e.EquationKind == 1 && e.LeftIsImaginaryPart == 0) {
    if (s.ImaginaryHeight != 1 && CoreState.CalcErrorCode <= 0) {
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      s.ImaginaryHeight = 1;
      im[1] = ErrorResultValue;
    } else {
      const Extended imaginaryTop = im[s.ImaginaryHeight];
      e.RelativeResidual = RelativeToScale(imaginaryTop, e.ResidualScale);
      result = imaginaryTop;
    }
  }
  return result;
}

// One word of the general loop. False when the evaluation must stop at once.
// Inlined: it runs for each word no plain run takes, on every evaluation.
[[gnu::always_inline]] inline bool RunWord(TEvaluationState& s, TEquationRecord& e, int32_t w, const int32_t* code,
                                          int32_t codeCount, TProgramUnitRecord* unit) {
  if (w <= 0) return OperandWord(s, e, w, code, codeCount, unit);
  if (w >= OpAdd && w <= OpPower) return s.ComplexMode ? ComplexOperatorWord(s, e, w) : RealOperatorWord(s, e, w);
  if (w >= kFirstFunctionOpcode && w <= kLastFunctionOpcode && !IsPassedOverOpcode(w)) {
    OpcodeHandler handler = SolverState.Seams.OpcodeHandlers[w];
    // A function this build cannot evaluate is an undefined function.
    if (handler == nullptr) {
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      return true;
    }
    return handler(s, w);
  }
  // Separators, series markers and unused words cost nothing.
  return true;
}

// The size of the terms beside each value of the stack, what its rounding
// is measured against: a sum or a difference is as large as its two sides'
// terms together, a negation as its operand's; a product, a quotient or a
// power carries its operands' terms as its own rounding does (the terms of
// (x*(1/x) - 1)*1E30 are 2E30, not the product's value); any other value (a
// function's result, an operand) is one term of its own size. The sides of
// the equation's "=" together are the size of its top-level terms: 2 for
// x*(1/x) - 1 = 0, whose residual is then the rounding of terms of 1, not a
// quantity of its own.
struct TTermSizes {
  std::vector<Extended> Sizes;
  Extended Equated = -1;
  // The terms of the right side of that "=", what a routine assigns.
  Extended Assigned = -1;
  // The operands of the binary word about to run.
  Extended Left = 0, Right = 0;

  void Before(const TEvaluationState& s) {
    Right = s.Values[s.Height];
    Left = s.Height >= 1 ? s.Values[s.Height - 1] : 0;
  }

  void After(const TEvaluationState& s, int32_t w, int32_t before) {
    const int32_t h = s.Height;
    if (h < 1 || h > kValueStackSize) return;
    if (Sizes.size() <= static_cast<size_t>(std::max(h, before))) Sizes.resize(std::max(h, before) + 8, 0);
    const Extended value = std::fabs(s.Values[h]);
    if (w >= OpAdd && w <= OpPower && w != OpNegate && h == before - 1) {
      const Extended tl = Sizes[h], tr = Sizes[before], l = std::fabs(Left), r = std::fabs(Right);
      Extended t = value;
      switch (w) {
        case OpAdd:
        case OpSubtract:
        case OpEqual: t = tl + tr; break;
        case OpMultiply: t = std::max(tl * r, l * tr); break;
        case OpDivide: t = r != 0 ? std::max(tl / r, l * tr / r / r) : value; break;
        default:
          // A constant power of the base: the rounding of its terms times
          // the slope of the power there.
          if (l != 0) t = std::fabs(Right * s.Values[h] / Left) * tl;
          break;
      }
      Sizes[h] = std::isfinite(t) ? std::max(t, value) : value;
      if (w == OpEqual) {
        Equated = Sizes[h];
        Assigned = tr;
      }
      return;
    }
    if (w == OpNegate && h == before) return;
    for (int32_t p = h > before ? before + 1 : h; p <= h; ++p) Sizes[p] = std::fabs(s.Values[p]);
    // A routine's local, or its result, brings the terms its assignment
    // carried (NotePushedTerms).
    TTermCarry& c = SolverState.TermCarry;
    if (c.Pushed >= 0) Sizes[h] = std::max(c.Pushed, Sizes[h]);
    c.Pushed = -1;
  }
};


// The general loop of an evaluation that carries its terms (TopTermSize),
// apart from EvaluateEquation so that the loop every other evaluation runs
// stays as lean as it was without them.
[[gnu::noinline]] Extended EvaluateCarryingTerms(TEvaluationState& s, TEquationRecord* equation, int32_t r, bool top,
                                                 bool carry) {
  TEquationRecord& e = *equation;
  TTermCarry& c = SolverState.TermCarry;
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  const bool complexMode = s.ComplexMode;
  const int32_t* code = e.Code.data();
  const int32_t codeCount = static_cast<int32_t>(e.Code.size());
  if (top) {
    c.Of = nullptr;
    c.Routines = true;
    c.Locals.clear();
  }
  TTermSizes terms;

  bool stopped = false;
  while (s.Position < codeCount && CoreState.CalcErrorCode <= 0) {
    const int32_t height = s.Height;
    const int32_t w = code[s.Position++];
    if (carry) terms.Before(s);
    if (top && complexMode && w == OpEqual) {
      const int32_t hi = s.ImaginaryHeight;
      terms.Equated = std::hypot(s.Values[height], hi >= 0 ? s.Imaginary[hi] : 0) +
                      (height >= 1 ? std::hypot(s.Values[height - 1], hi >= 1 ? s.Imaginary[hi - 1] : 0) : 0);
    }
    if (!RunWord(s, e, w, code, codeCount, unit)) {
      stopped = true;
      break;
    }
    if (carry) terms.After(s, w, height);
  }

  const Extended result = stopped ? ErrorResultValue : EvaluationOutcome(s, equation, r);
  if (carry) c.Assigned = terms.Assigned;
  if (top) {
    c = TTermCarry{};
    if (!stopped && CoreState.CalcErrorCode <= 0) c.Taken = terms.Equated >= 0 ? terms.Equated : std::fabs(result);
  }
  return result;
}

}  // namespace

Extended EvaluateEquation(TEquationRecord* equation, int32_t routineSlot) {
  TEvaluationState s;
  TEquationRecord& e = *equation;
  const int32_t r = routineSlot;

  ModelState.CompilingFunctionIndex = r;
  // A warning state this equation left at its previous evaluation is dropped.
  if (CoreState.WarningEquation == equation) {
    CoreState.CalcErrorCode = 0;
    CoreState.MessageHelpContext = 0;
  }
  if (CoreState.CalcErrorCode == 0) CoreState.WarningEquation = nullptr;

  s.Equation = equation;
  s.RoutineSlot = r;
  // What a routine statement assigns: the element its target resolved to
  // and the right side at its "=", both of this evaluation only (NaN: no
  // "=" was met).
  e.AssignedLocal = nullptr;
  e.RightSide = std::numeric_limits<Extended>::quiet_NaN();
  s.SubstanceCursor = e.SubstanceChain;
  s.CallCursor = e.CallLists;
  s.BuiltinCallCursor = e.BuiltinCallLists;
  s.Values[0] = 0;
  s.Imaginary[0] = 0;
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  s.ComplexMode = (r == 0 && unit != nullptr && unit->UnitComplexMode != 0);
  const bool complexMode = s.ComplexMode;
  MarkLastEquation(equation, r);
  PollUserAbort();

  const int32_t* code = e.Code.data();
  const int32_t codeCount = static_cast<int32_t>(e.Code.size());

  // Only the evaluation TopTermSize asked for carries its terms (and the
  // routine statements it runs), on the general loop: every other one, the
  // searches' many, runs a loop that knows nothing of them. In complex mode
  // a value is a pair on two stacks that align as they go: the terms are
  // those of the two sides of the "=", each at its modulus.
  const TTermCarry& c = SolverState.TermCarry;
  const bool top = c.Of == equation;
  const bool carry = (top || (c.Routines && r != 0)) && !complexMode;
  if (top || carry) return EvaluateCarryingTerms(s, equation, r, top, carry);

  while (s.Position < codeCount && CoreState.CalcErrorCode <= 0) {
    if (!complexMode) {
      if (!RunPlainRealWords(s, e, code, codeCount, unit)) return ErrorResultValue;
      if (s.Position >= codeCount || CoreState.CalcErrorCode > 0) break;
    }
    const int32_t w = code[s.Position++];
    if (!RunWord(s, e, w, code, codeCount, unit)) return ErrorResultValue;
  }
  return EvaluationOutcome(s, equation, r);
}

Extended TopTermSize(TEquationRecord* equation, Extended (*residual)(TEquationRecord* equation), Extended& r) {
  TTermCarry& c = SolverState.TermCarry;
  c = TTermCarry{};
  c.Of = equation;
  r = residual(equation);
  const Extended taken = c.Taken;
  c = TTermCarry{};
  return taken;
}

bool CarryingTerms() { return SolverState.TermCarry.Routines; }

void NoteAssignedTerms(const TLocalVariableRecord* local) {
  TTermCarry& c = SolverState.TermCarry;
  if (c.Routines && c.Assigned >= 0) c.Locals[local] = c.Assigned;
}

void NotePushedTerms(const TLocalVariableRecord* local) {
  TTermCarry& c = SolverState.TermCarry;
  if (!c.Routines) return;
  const auto found = c.Locals.find(local);
  c.Pushed = found != c.Locals.end() ? found->second : -1;
}

}  // namespace voq
