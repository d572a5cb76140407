#pragma once
// Exact derivatives of the compiled fit equation Y = f(X) with respect to
// its coefficients, for the curve fit's Jacobian: each value of the postfix
// code carries its gradient beside it (forward-mode differentiation), so
// one pass over the code gives f and every df/da at a point, where
// differences would need a pass per coefficient.
//
// The values come from the evaluator's own operations (a function's value
// from its opcode handler), so the derivatives belong to the function the
// fit minimises. The elementary operations and functions are taken: + - *
// / ^, negation, exp, ln, log10, sqrt, abs, the trigonometric and
// hyperbolic functions and their inverses, erf, erfc, round, trunc, step.
// An equation with anything else (a property call, a table, a user
// function, complex mode) is not: Prepare refuses it and the fit takes
// differences.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/extended.h"
#include "plotcalc/fit_vectors.h"

namespace voq {

struct TEquationRecord;
struct TEvaluationState;

class TFitEquationGradient {
 public:
  TFitEquationGradient();
  ~TFitEquationGradient();
  TFitEquationGradient(const TFitEquationGradient&) = delete;
  TFitEquationGradient& operator=(const TFitEquationGradient&) = delete;

  // Takes the equation when every word of its code is one of the above;
  // coefficientVariable[k] is the variable index of slot k (n slots).
  bool Prepare(const TEquationRecord* equation, int32_t xVariable, int32_t yVariable,
               const std::array<int32_t, kMaxFitCoefficients>& coefficientVariable, int32_t n);
  bool Prepared() const { return equation_ != nullptr; }
  // f(x) and df/da for the coefficients a. False where the equation cannot
  // be evaluated or has no derivative (sqrt at 0, a power of 0, a negative
  // base with a varying exponent), with CalcErrorCode as the evaluator
  // leaves it.
  bool Evaluate(Extended x, const TFitVector& a, Extended& value, TFitVector& gradient);

 private:
  // A value and its gradient; Uses has bit k set where the gradient's
  // component k may be nonzero (the others are 0 and not kept up), since a
  // term of the equation seldom depends on every coefficient.
  struct TDual {
    Extended Value;
    uint32_t Uses;
    TFitVector Gradient;
  };
  // One word of the code as the walk takes it: an operand (X, Y, a
  // coefficient's slot, a constant's value) or an operation (an operator
  // or a function opcode), resolved once when the equation is prepared.
  enum class TStepKind : uint8_t { X, Y, Coefficient, Constant, Operator, Function };
  struct TStep {
    TStepKind Kind;
    int32_t Code;     // the operator or opcode; the slot of a coefficient
    Extended Value;   // a constant's value
  };
  // The value of function opcode (of family member sub, 0 for none) at x
  // by the evaluator's own handler.
  bool FunctionValue(int32_t opcode, int32_t sub, Extended x, Extended& result);

  const TEquationRecord* equation_ = nullptr;
  int32_t n_ = 0;
  std::vector<TStep> steps_;
  std::vector<TDual> stack_;
  std::unique_ptr<TEvaluationState> scratch_;
};

}  // namespace voq
