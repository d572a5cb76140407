#include "solver/solved_alone_units.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/core_state.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/property_functions.h"
#include "model/store_state.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

// Function opcodes the inference recognises (property functions of the
// fluid catalogue and the unit conversion).
constexpr int32_t kOpUnitConversion = 201;
constexpr int32_t kOpPropertyBySubCode = 216;
constexpr int32_t kOpFluidConstant = 217;

// String operands are carried in the constant pool as 20000 plus their number.
constexpr Extended kStringOperandBase = 20000;

const PropertyUnitsSource defaultSource{};

TVariableRecord* UnitVariable(int32_t i) {
  return ModelState.CurrentProgramUnit ? ModelState.CurrentProgramUnit->Variable(i) : nullptr;
}

void SetInferredUnits(TVariableRecord& var, const std::string& units) {
  var.Units = units.substr(0, kMaxNameLength);
  var.UnitsInferred = 1;
}

bool HasOwnUnits(const TVariableRecord& var) { return !var.Units.empty() && var.UnitsInferred == 0; }

}  // namespace

const PropertyUnitsSource& PropertyUnits() {
  return SolverState.Seams.PropertyUnits != nullptr ? *SolverState.Seams.PropertyUnits : defaultSource;
}

void SetPropertyUnitsSource(const PropertyUnitsSource* source) { SolverState.Seams.PropertyUnits = source; }

void InferUnitsFromEquation(int32_t v, const TEquationRecord& e) {
  TVariableRecord* var = UnitVariable(v);
  if (var == nullptr || HasOwnUnits(*var)) return;
  var->Units.clear();
  var->UnitsInferred = 0;
  if (UnitsFromOtherVariable(e)) return;
  if (UnitsFromPropertyFunction(v, e)) return;
  UnitsFromConversion(v, e);
}

bool IsSimpleTwoVariableForm(const TEquationRecord& e) {
  // a = b, or a = b + X or a = b - X: a alone on the left and b the first
  // term of a sum on the right, so that a carries b's units. The code is
  // a, b, [X,] [+ or -,] = with nothing applied to a or to b on its own.
  // A longer code that merely begins with two variables and ends in a sum
  // may say anything else: in y*(h1 - h2) = h2 - h3, y is a fraction, not
  // an enthalpy. The words are walked with the stack depth they leave: a
  // stays at depth 1 and b at depth 2 until the last operator.
  const int32_t n = static_cast<int32_t>(e.Code.size());
  if (n < 5 || e.Code[0] != CodeVariable || e.Code[2] != CodeVariable || e.Code[n - 1] != OpEqual) return false;
  int32_t depth = 1;
  for (int32_t k = 2; k < n - 1; ++k) {
    const int32_t w = e.Code[k];
    if (w == CodeVariable || w == CodeLocalVariable || w == CodeConstant || w == CodeBuiltinConstant) {
      if (OperandHasIndex(w)) ++k;
      ++depth;
    } else if (w == OpNegate) {
      if (depth <= 2) return false;
    } else if (w >= OpAdd && w <= OpPower && w != OpEqual) {
      if (depth <= 2) return false;
      if (depth == 3 && !(k == n - 2 && (w == OpAdd || w == OpSubtract))) return false;
      --depth;
    } else {
      // Function calls, separators and complex parts: not a plain sum.
      return false;
    }
  }
  return depth == 2;
}

bool UnitsFromOtherVariable(const TEquationRecord& e) {
  if (!IsSimpleTwoVariableForm(e)) return false;
  TVariableRecord* target = UnitVariable(e.Code[1]);
  TVariableRecord* source = UnitVariable(e.Code[3]);
  if (target == nullptr || source == nullptr || HasOwnUnits(*target)) return false;
  // Copied even when the source has none: the target is then known to be
  // as unitless as its source.
  SetInferredUnits(*target, source->Units);
  return true;
}

bool UnitsFromPropertyFunction(int32_t v, const TEquationRecord& e) {
  const int32_t n = static_cast<int32_t>(e.Code.size());
  if (n < 3) return false;
  if (e.Code[0] != CodeVariable || e.Code[1] != v) return false;
  TVariableRecord* var = UnitVariable(v);
  if (var == nullptr) return false;
  const PropertyUnitsSource& labels = PropertyUnits();
  const int32_t opcode = e.Code[n - 2];

  if (opcode != kOpPropertyBySubCode && opcode != kOpFluidConstant) {
    // Quality, humidity ratio, relative humidity and everything else
    // carry no units.
    const TPropertyFunctionDescriptor* const row = PropertyFunctionOf(opcode, 0);
    if (row == nullptr || row->UnitKind == 0) return false;
    SetInferredUnits(*var, labels.PropertyUnitsText(row->UnitKind));
    return true;
  }

  // The sub-code of these calls is not in the code words, so the property is
  // recognised by its name in the statement text; the units stay empty when
  // no name matches, but the variable counts as done.
  SetInferredUnits(*var, "");
  const std::string text = UpperCaseText(e.Text.value_or(""));
  // Of the family's names found in the text, the first in search order.
  const TPropertyFunctionDescriptor* named = nullptr;
  for (const TPropertyFunctionDescriptor& row : PropertyFunctionDescriptors()) {
    if (row.Opcode != opcode || row.TextSearchOrder == 0) continue;
    if (named != nullptr && named->TextSearchOrder < row.TextSearchOrder) continue;
    if (text.find(UpperCaseText(row.Name)) != std::string::npos) named = &row;
  }
  if (named != nullptr) {
    if (named->UnitKind != 0) {
      SetInferredUnits(*var, labels.PropertyUnitsText(named->UnitKind));
    } else if (named->SiUnits != nullptr) {
      SetInferredUnits(*var, labels.UnitSystemIsSI() ? named->SiUnits : named->EnglishUnits);
    }
  }
  return true;
}

bool UnitsFromConversion(int32_t v, const TEquationRecord& e) {
  // v = c * CONVERT(from, to) compiles to v, the constant c, the factor, the
  // from text, a separator, the to text, a separator, the conversion, the
  // product and the equal sign. A unit text is a constant (its string
  // constant's number plus 20000) when it was known as the statement was
  // read, or else the string variable that holds it: whether the variable
  // was set by an earlier or a later statement, the target is the same, and
  // by the time v is solved the variable's value names it.
  const std::vector<int32_t>& code = e.Code;
  const size_t n = code.size();
  if (n < 11 || code[0] != CodeVariable || code[1] != v || code[2] != CodeConstant || code[3] != CodeConstant) {
    return false;
  }
  if (code[n - 4] != OpSeparator || code[n - 3] != kOpUnitConversion || code[n - 2] != OpMultiply ||
      code[n - 1] != OpEqual) {
    return false;
  }
  size_t constants = 2;  // c and the factor
  size_t k = 4;
  // One unit text at k: a constant, numbered in the pool, or a variable.
  auto unitText = [&](size_t& poolIndex, int32_t& variable) {
    poolIndex = SIZE_MAX;
    variable = 0;
    if (k < n && code[k] == CodeConstant) {
      poolIndex = constants++;
      ++k;
      return true;
    }
    if (k + 1 < n && code[k] == CodeVariable) {
      variable = code[k + 1];
      k += 2;
      return true;
    }
    return false;
  };
  size_t fromPool = 0;
  size_t toPool = 0;
  int32_t fromVariable = 0;
  int32_t toVariable = 0;
  if (!unitText(fromPool, fromVariable) || k >= n || code[k++] != OpSeparator) return false;
  if (!unitText(toPool, toVariable) || k != n - 4 || constants != e.Constants.size()) return false;
  TVariableRecord* var = UnitVariable(v);
  if (var == nullptr) return false;
  Extended number = 0;
  if (toVariable == 0) {
    number = e.Constants[toPool];
  } else {
    const TVariableRecord* target = UnitVariable(toVariable);
    if (target == nullptr || target->IsString == 0) return false;
    number = target->Value;
  }
  Extended index = std::nearbyint(number);
  if (index > kStringOperandBase) index -= kStringOperandBase;
  if (!(index >= 1 && index <= static_cast<Extended>(CoreState.StringConstants.size()))) return false;
  SetInferredUnits(*var, CoreState.StringConstants[static_cast<size_t>(index) - 1]);
  return true;
}

}  // namespace voq
