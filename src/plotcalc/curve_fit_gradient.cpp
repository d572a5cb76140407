#include "plotcalc/curve_fit_gradient.h"

#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/numeric_library.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "solver/evaluator.h"

namespace voq {

namespace {

// The one-argument functions (exp 225, log10 226, ln 227, sin 228, cos 229,
// tan 230, sqrt 231, abs 232, arcsin 235, arccos 236, arctan 237, sinh 238,
// cosh 239, tanh 240) and the members of the one-argument family 247 that
// the differentiation knows: round 1, trunc 2, arccosh 3, arcsinh 4,
// arctanh 5, erf 8, erfc 9, step 10.
constexpr int32_t kFunctionFamily = 247;

bool OneArgumentOpcode(int32_t w) { return (w >= 225 && w <= 232) || (w >= 235 && w <= 240); }

bool FamilyMemberKnown(int32_t sub) { return (sub >= 1 && sub <= 5) || (sub >= 8 && sub <= 10); }

// d/dx of function opcode (family member sub) at x, whose value is v; f is
// the angle factor (radians per angle unit) the trigonometric functions
// apply. False where there is no derivative.
bool FunctionSlope(int32_t opcode, int32_t sub, Extended x, Extended v, Extended f, Extended& slope) {
  // 2 / sqrt(pi) for erf and erfc.
  constexpr Extended kTwoOverRootPi = 1.128379167095512573896158903121545172L;
  constexpr Extended kLn10 = 2.302585092994045684017991454684364208L;
  switch (opcode) {
    case 225: slope = v; return true;
    case 226: slope = 1 / (x * kLn10); return true;
    case 227: slope = 1 / x; return true;
    case 228: slope = f * std::cos(f * x); return true;
    case 229: slope = -f * std::sin(f * x); return true;
    case 230: slope = f * (1 + v * v); return true;
    case 231:
      if (!(v > 0)) return false;
      slope = 1 / (2 * v);
      return true;
    case 232:
      if (x == 0) return false;
      slope = x > 0 ? 1 : -1;
      return true;
    case 235:
    case 236: {
      const Extended root = std::sqrt(1 - x * x);
      if (!(root > 0)) return false;
      slope = (opcode == 235 ? 1 : -1) / (f * root);
      return true;
    }
    case 237: slope = 1 / (f * (1 + x * x)); return true;
    case 238: slope = std::cosh(x); return true;
    case 239: slope = std::sinh(x); return true;
    case 240: slope = 1 - v * v; return true;
    case kFunctionFamily:
      switch (sub) {
        case 1:
        case 2:
        case 10: slope = 0; return true;
        case 3: {
          const Extended root = std::sqrt(x * x - 1);
          if (!(root > 0)) return false;
          slope = 1 / root;
          return true;
        }
        case 4: slope = 1 / std::sqrt(x * x + 1); return true;
        case 5: slope = 1 / (1 - x * x); return true;
        case 8: slope = kTwoOverRootPi * std::exp(-x * x); return true;
        case 9: slope = -kTwoOverRootPi * std::exp(-x * x); return true;
        default: return false;
      }
    default: return false;
  }
}

}  // namespace

TFitEquationGradient::TFitEquationGradient() : scratch_(std::make_unique<TEvaluationState>()) {}

TFitEquationGradient::~TFitEquationGradient() = default;

bool TFitEquationGradient::Prepare(const TEquationRecord* equation, int32_t xVariable, int32_t yVariable,
                                   const std::array<int32_t, kMaxFitCoefficients>& coefficientVariable, int32_t n) {
  equation_ = nullptr;
  steps_.clear();
  if (equation == nullptr || n < 1 || n > kMaxFitCoefficients) return false;
  const TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  if (unit != nullptr && unit->UnitComplexMode != 0) return false;
  const std::vector<int32_t>& code = equation->Code;
  size_t constant = 0;
  bool equal = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const int32_t w = code[i];
    // The separator between a call's arguments does nothing.
    if (w == OpSeparator) continue;
    if (w == CodeConstant) {
      if (constant >= equation->Constants.size()) return false;
      steps_.push_back({TStepKind::Constant, 0, equation->Constants[constant++]});
      continue;
    }
    if (w == CodeVariable) {
      if (++i >= code.size()) return false;
      const int32_t index = code[i];
      if (index == xVariable) {
        steps_.push_back({TStepKind::X, 0, 0});
      } else if (index == yVariable) {
        steps_.push_back({TStepKind::Y, 0, 0});
      } else {
        int32_t slot = -1;
        for (int32_t k = 0; k < n; ++k) {
          if (coefficientVariable[size_t(k)] == index) slot = k;
        }
        if (slot < 0) return false;
        steps_.push_back({TStepKind::Coefficient, slot, 0});
      }
      continue;
    }
    if (w == CodeBuiltinConstant) {
      // A constant of the constants list, as the document's units give it.
      Extended c = 0;
      if (++i >= code.size() || !Environment().BuiltinConstantValue(code[i], c) || CoreState.CalcErrorCode > 0)
        return false;
      steps_.push_back({TStepKind::Constant, 0, c});
      continue;
    }
    if (w >= OpAdd && w <= OpPower) {
      equal = equal || w == OpEqual;
      steps_.push_back({TStepKind::Operator, w, 0});
      continue;
    }
    // A family member is checked as it is met: its sub-code is a value.
    if ((OneArgumentOpcode(w) || w == kFunctionFamily) && GetOpcodeHandler(w) != nullptr) {
      steps_.push_back({TStepKind::Function, w, 0});
      continue;
    }
    return false;
  }
  if (!equal) {
    steps_.clear();
    return false;
  }
  equation_ = equation;
  n_ = n;
  stack_.resize(steps_.size() + 1);
  return true;
}

bool TFitEquationGradient::FunctionValue(int32_t opcode, int32_t sub, Extended x, Extended& result) {
  TEvaluationState& s = *scratch_;
  s.Equation = const_cast<TEquationRecord*>(equation_);
  s.ComplexMode = false;
  s.Values[0] = 0;
  if (opcode == kFunctionFamily) {
    s.Height = 2;
    s.Values[1] = sub;
    s.Values[2] = x;
  } else {
    s.Height = 1;
    s.Values[1] = x;
  }
  const OpcodeHandler handler = GetOpcodeHandler(opcode);
  if (handler == nullptr || !handler(s, opcode) || CoreState.CalcErrorCode > 0 || s.Height != 1) return false;
  result = s.Values[1];
  return std::isfinite(result);
}

bool TFitEquationGradient::Evaluate(Extended x, const TFitVector& a, Extended& value, TFitVector& gradient) {
  if (equation_ == nullptr) return false;
  const Extended angleFactor = Environment().AngleFactor();
  int32_t height = 0;
  auto push = [&](Extended v) -> TDual& {
    TDual& d = stack_[size_t(height++)];
    d.Value = v;
    d.Uses = 0;
    return d;
  };
  // Component k of d's gradient, 0 where d does not use it.
  auto component = [](const TDual& d, int32_t k) -> Extended {
    return (d.Uses >> k & 1u) != 0 ? d.Gradient[size_t(k)] : Extended(0);
  };
  // The components a value uses, one bit each, lowest first.
  auto next = [](uint32_t& bits) {
    const int32_t k = __builtin_ctz(bits);
    bits &= bits - 1;
    return size_t(k);
  };
  for (const TStep& step : steps_) {
    switch (step.Kind) {
      case TStepKind::X: push(x); continue;
      case TStepKind::Y: push(0); continue;
      case TStepKind::Constant: push(step.Value); continue;
      case TStepKind::Coefficient: {
        TDual& d = push(a[size_t(step.Code)]);
        d.Uses = 1u << step.Code;
        d.Gradient[size_t(step.Code)] = 1;
        continue;
      }
      case TStepKind::Operator: break;
      case TStepKind::Function: break;
    }
    const int32_t w = step.Code;
    if (w == OpNegate) {
      if (height < 1) return false;
      TDual& t = stack_[size_t(height - 1)];
      t.Value = -t.Value;
      for (uint32_t bits = t.Uses; bits != 0;) {
        const size_t k = next(bits);
        t.Gradient[k] = -t.Gradient[k];
      }
      continue;
    }
    if (step.Kind == TStepKind::Operator) {
      if (height < 2) return false;
      const TDual& r = stack_[size_t(height - 1)];
      TDual& l = stack_[size_t(height - 2)];
      --height;
      const Extended u = l.Value;
      const Extended v = r.Value;
      const uint32_t uses = l.Uses | r.Uses;
      switch (w) {
        case OpAdd:
        case OpSubtract:
        case OpEqual: {
          const Extended sign = w == OpAdd ? 1 : -1;
          l.Value = w == OpAdd ? u + v : u - v;
          for (uint32_t bits = uses; bits != 0;) {
            const size_t k = next(bits);
            l.Gradient[k] = component(l, int32_t(k)) + sign * component(r, int32_t(k));
          }
          break;
        }
        case OpMultiply:
          l.Value = u * v;
          for (uint32_t bits = uses; bits != 0;) {
            const size_t k = next(bits);
            l.Gradient[k] = component(l, int32_t(k)) * v + u * component(r, int32_t(k));
          }
          break;
        case OpDivide: {
          if (v == 0) {
            CoreState.CalcErrorCode = kMsgDivisionByZero;
            return false;
          }
          const Extended q = u / v;
          l.Value = q;
          for (uint32_t bits = uses; bits != 0;) {
            const size_t k = next(bits);
            l.Gradient[k] = (component(l, int32_t(k)) - q * component(r, int32_t(k))) / v;
          }
          break;
        }
        case OpPower: {
          const Extended whole = std::trunc(v);
          if (r.Uses == 0 && v == whole && std::fabs(v) <= 64 && u != 0) {
            // A constant integral power: p = u^v, slope v u^(v-1) = v p / u.
            // Repeated multiplication serves here: only the slope is taken
            // from it, the value the fit uses is the evaluator's.
            const Extended p = IntPower(int32_t(v), u);
            const Extended slope = v * p / u;
            l.Value = p;
            for (uint32_t bits = l.Uses; bits != 0;) {
              const size_t k = next(bits);
              l.Gradient[k] *= slope;
            }
            break;
          }
          if (u > 0) {
            // u^v = exp(v ln u), as the evaluator forms it.
            const Extended logarithm = std::log(u);
            const Extended p = std::exp(v * logarithm);
            l.Value = p;
            for (uint32_t bits = uses; bits != 0;) {
              const size_t k = next(bits);
              l.Gradient[k] = p * (v / u * component(l, int32_t(k)) + logarithm * component(r, int32_t(k)));
            }
            break;
          }
          // A power of 0 has no derivative in u below v = 1; a negative base
          // takes integral exponents only, which cannot vary.
          if (u < 0 && v != whole) CoreState.CalcErrorCode = kMsgNegativeBasePower;
          return false;
        }
        default: return false;
      }
      l.Uses = uses;
      continue;
    }
    // A one-argument function, or a member of the family (its sub-code
    // lies below the argument).
    int32_t sub = 0;
    if (w == kFunctionFamily) {
      if (height < 2) return false;
      const Extended code = stack_[size_t(height - 2)].Value;
      sub = int32_t(std::nearbyint(code));
      if (!FamilyMemberKnown(sub) || code != sub) return false;
    } else if (height < 1) {
      return false;
    }
    TDual& argument = stack_[size_t(height - 1)];
    Extended result = 0;
    Extended slope = 0;
    if (!FunctionValue(w, sub, argument.Value, result)) return false;
    if (!FunctionSlope(w, sub, argument.Value, result, angleFactor, slope)) return false;
    TDual& target = w == kFunctionFamily ? stack_[size_t(height - 2)] : argument;
    target.Value = result;
    const uint32_t uses = argument.Uses;
    for (uint32_t bits = uses; bits != 0;) {
      const size_t k = next(bits);
      target.Gradient[k] = slope * argument.Gradient[k];
    }
    target.Uses = uses;
    if (w == kFunctionFamily) --height;
  }
  if (height != 1) return false;
  // The code gives Y - f(X) with Y = 0.
  const TDual& top = stack_[0];
  value = -top.Value;
  for (int32_t k = 0; k < n_; ++k) {
    gradient[size_t(k)] = -component(top, k);
    if (!std::isfinite(gradient[size_t(k)])) return false;
  }
  return std::isfinite(value);
}

}  // namespace voq
