#include "solver/property_opcodes.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "core/calc_state.h"
#include "core/floating_point_flags.h"
#include "core/message_ids.h"
#include "core/number_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/property_functions.h"
#include "model/substance_base.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/steam_nbs.h"
#include "properties/substance_factory.h"
#include "solver/evaluator.h"
#include "solver/numeric_opcodes.h"
#include "solver/solved_alone_units.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

// The substance operand and sub-codes are small integers held as reals.
int32_t RoundedIndex(Extended x) {
  if (!std::isfinite(static_cast<double>(x)) || x > 2147483647.0L || x < -2147483648.0L) return -1;
  return static_cast<int32_t>(RoundReal(x));
}

// The object that serves this opcode: the cursor's, or else the first of
// the chain compiled for the opcode (a nested call executes out of the
// chain's order). Null with error 328 when none does.
TSubstanceBase* ChooseObject(TEvaluationState& s, int32_t opcode) {
  TSubstanceBase* object = s.SubstanceCursor;
  if (object != nullptr && object->ServedOpcode == opcode) return object;
  for (TSubstanceBase* o = s.Equation != nullptr ? s.Equation->SubstanceChain : nullptr; o != nullptr; o = o->Next) {
    if (o->ServedOpcode == opcode) return o;
  }
  CoreState.CalcErrorCode = kMsgNestedPropertyFunctions;
  return nullptr;
}

// After every call, whatever its outcome: property results are real, and
// the cursor moves on from the object that was current before the search.
void FinishCall(TEvaluationState& s, TSubstanceBase* nextCursor) {
  if (s.ComplexMode && s.Height <= kImaginaryStackSize) {
    s.ImaginaryHeight = s.Height;
    s.Imaginary[s.Height] = 0;
  }
  s.SubstanceCursor = nextCursor;
}

// Pops the substance operand (swapping the object when it names another
// substance) and the state arguments into the record; the result slot is
// then the top. False when an error stops the call.
bool PopPropertyArguments(TEvaluationState& s, TSubstanceBase*& object, TPropertyArgumentRecord& a) {
  SolverState.UnitSettingsUsed = 1;
  // The operand is the index exactly on every call of a loop: rounding it
  // (a slow operation on 10-byte reals) is needed only for other values.
  const Extended operand = s.Values[s.Height];
  const int32_t n = operand == static_cast<Extended>(object->NameStringIndex) ? object->NameStringIndex
                                                                                : RoundedIndex(operand);
  --s.Height;
  if (n != object->NameStringIndex) {
    ReplacePropertyObject(n, s.Equation, object);
    if (CoreState.CalcErrorCode > 0) return false;
  }
  const int32_t k = object->ArgCount;
  if (k > s.Height) {
    CoreState.CalcErrorCode = kMsgPropertyCallSyntax;
    return false;
  }
  // Argument i lies k - i below the top; the stack height kept in a local.
  const int32_t top = s.Height;
  for (int32_t i = k; i >= 1; --i) a.Value[static_cast<size_t>(i)] = s.Values[top - (k - i)];
  s.Height = top - k + 1;
  PropertiesState.UnitConversionEnabled = true;
  return true;
}

// The state opcodes whose object slot is the model's state solver.
bool SolverSlot(int32_t opcode) { return (opcode >= 209 && opcode <= 215) || opcode == 223; }

bool SameArguments(const TPropertyArgumentRecord& x, const TPropertyArgumentRecord& y, int32_t count) {
  for (int32_t i = 1; i <= count && i <= 3; ++i) {
    if (x.Value[static_cast<size_t>(i)] != y.Value[static_cast<size_t>(i)]) return false;
  }
  return true;
}

// The state as the last call left it, compared byte for byte: the same
// bytes are the same values (a value written anew may differ in the unused
// bytes of a 10-byte real, and is then merely taken as a change).
bool SameBytes(const std::array<Extended, 12>& x, const std::array<Extended, 12>& y) {
  return std::memcmp(x.data(), y.data(), sizeof x) == 0;
}

// The state record a repeated call of the object rests on: the last state
// of the high-accuracy fluids, or steam's state block; null for the
// other models.
const std::array<Extended, 12>* RepeatableState(const TSubstanceBase& object) {
  if (object.EosCallSite) return &PropertiesState.EosStateCache;
  if (object.SteamCallSite) return &PropertiesState.SteamStateBlock;
  return nullptr;
}

// Whether the call just made would go the same way again. A steam call
// solves from its arguments and the state block alone (a repeated pair
// other than (T, P) is read back from the block, a (T, P) pair is solved
// again, to the same state): a call that left a valid block and no error
// repeats as it was while the block stays as it left it.
bool CallRepeatsAsIs(const TSubstanceBase& object) {
  if (object.SteamCallSite) return PropertiesState.SteamStateBlock[10] < 0;
  return PropertiesState.EosCallRepeatsAsIs;
}

// The answer of the call site's last call when this one repeats it with
// nothing it rests on changed since: the state, the kept states, the units
// and no error pending. The call would go the same way to the same state and
// leave everything as it is.
bool RepeatedStateCall(const TSubstanceBase& object, int32_t opcode, const TPropertyArgumentRecord& a,
                       Extended& result) {
  const TLastStateCall& last = SolverState.LastStateCall;
  if (last.object != &object || last.opcode != opcode || CoreState.CalcErrorCode != 0) return false;
  const std::array<Extended, 12>* state = RepeatableState(object);
  if (state == nullptr || !PropertiesState.UnitConversionEnabled ||
      last.keptStatesVersion != PropertiesState.EosKeptStatesVersion ||
      !SameArguments(last.arguments, a, object.ArgCount) || !SameBytes(last.state, *state) ||
      !SamePropertyUnits(last.settings, ModelState.DocumentSettings)) {
    return false;
  }
  result = last.result;
  return true;
}

// Notes a call that a repeat may take as it was; forgets the last one
// otherwise.
void NoteStateCall(const TSubstanceBase& object, int32_t opcode, const TPropertyArgumentRecord& a, Extended result) {
  TLastStateCall& last = SolverState.LastStateCall;
  const std::array<Extended, 12>* state = RepeatableState(object);
  if (state == nullptr || !SolverSlot(opcode) || !CallRepeatsAsIs(object) || CoreState.CalcErrorCode != 0 ||
      object.SuppressWarnings != 0 || object.ArgCount < 0 || object.ArgCount > 3) {
    last.object = nullptr;
    return;
  }
  last.object = &object;
  last.opcode = opcode;
  last.arguments = a;
  last.result = result;
  last.keptStatesVersion = PropertiesState.EosKeptStatesVersion;
  last.state = *state;
  last.settings = ModelState.DocumentSettings;
}

bool StateOpcode(TEvaluationState& s, int32_t opcode) {
  TSubstanceBase* nextCursor = s.SubstanceCursor != nullptr ? s.SubstanceCursor->Next : nullptr;
  TSubstanceBase* object = ChooseObject(s, opcode);
  if (object == nullptr) return false;
  TPropertyArgumentRecord a;
  if (PopPropertyArguments(s, object, a)) {
    Extended& result = s.Values[s.Height];
    if (!RepeatedStateCall(*object, opcode, a, result)) {
      const bool errorBefore = CoreState.CalcErrorCode != 0;
      PropertiesState.EosCallRepeatsAsIs = false;
      if (!AnswerPropertyFunction(*object, opcode, 0, a, result)) result = ErrorResultValue;
      if (errorBefore) {
        SolverState.LastStateCall.object = nullptr;
      } else {
        NoteStateCall(*object, opcode, a, result);
      }
    }
  }
  FinishCall(s, nextCursor);
  return true;
}

bool PropertyOpcode216(TEvaluationState& s, int32_t opcode) {
  TSubstanceBase* nextCursor = s.SubstanceCursor != nullptr ? s.SubstanceCursor->Next : nullptr;
  TSubstanceBase* object = ChooseObject(s, opcode);
  if (object == nullptr) return false;
  TPropertyArgumentRecord a;
  if (!PopPropertyArguments(s, object, a) || s.Height < 2) {
    FinishCall(s, nextCursor);
    return false;
  }
  const int32_t sub = RoundedIndex(s.Values[s.Height - 1]);
  --s.Height;
  Extended& result = s.Values[s.Height];
  AnswerPropertyFunction(*object, opcode, sub, a, result);
  FinishCall(s, nextCursor);
  return true;
}

bool PropertyOpcode217(TEvaluationState& s, int32_t opcode) {
  TSubstanceBase* nextCursor = s.SubstanceCursor != nullptr ? s.SubstanceCursor->Next : nullptr;
  TSubstanceBase* object = ChooseObject(s, opcode);
  if (object == nullptr) return false;
  if (s.Height < 2) {
    CoreState.CalcErrorCode = kMsgPropertyCallSyntax;
    return false;
  }
  // The object is replaced only when the operand names another substance
  // than it serves, as for a state call: a new call site forgets the states
  // kept for the equation's state calls, which then solve again on every
  // evaluation (a T_crit(F) among a call's arguments).
  const int32_t n = RoundedIndex(s.Values[s.Height]);
  if (n > 0 && n != object->NameStringIndex) ReplacePropertyObject(n, s.Equation, object);
  const int32_t sub = RoundedIndex(s.Values[s.Height - 1]);
  --s.Height;
  Extended& result = s.Values[s.Height];
  if (CoreState.CalcErrorCode <= 0) {
    PropertiesState.UnitConversionEnabled = true;
    TPropertyArgumentRecord none;
    AnswerPropertyFunction(*object, opcode, sub, none, result);
  }
  FinishCall(s, nextCursor);
  return true;
}

// The unit labels of property kinds in the document's units, and its unit
// system for the calls whose units are fixed, for the units of a variable a
// property call sets alone.
class DocumentPropertyUnits final : public PropertyUnitsSource {
 public:
  std::string PropertyUnitsText(int32_t kind) const override { return voq::PropertyUnitsText(kind); }
  bool UnitSystemIsSI() const override { return ModelState.DocumentSettings.UnitSystem == 0; }
};
const DocumentPropertyUnits kDocumentPropertyUnits;

}  // namespace

bool AnswerPropertyFunction(TSubstanceBase& object, int32_t opcode, int32_t subCode, TPropertyArgumentRecord& a,
                            Extended& result) {
  const TPropertyFunctionDescriptor* const row = PropertyFunctionOf(opcode, subCode);
  if (row == nullptr) return false;
  if (row->State != nullptr) {
    Extended value = 0;
    {
      // A state solved for a call is kept for the calls that follow at the
      // same arguments: the trial evaluation, the one-unknown search's
      // repeated evaluations and other calls of the fluid in the equation.
      TEosStateReuseScope reuse;
      value = AnswerKeepingCallersFlags([&] { return (object.*(row->State))(a); });
    }
    // DENSITY's division is the statement's own: a volume of 0 raises the
    // division by zero that the statement reports.
    result = row->Reciprocal ? 1 / value : value;
    return true;
  }
  if (row->Constant == nullptr) return false;
  result = AnswerKeepingCallersFlags([&] { return (object.*(row->Constant))(); });
  return true;
}

const TSubstanceBase* RepeatableStateCallObject() { return SolverState.LastStateCall.object; }

bool IsRepeatableStateOpcode(int32_t opcode) { return SolverSlot(opcode); }

void InstallPropertyOpcodes() {
  SetPropertyUnitsSource(&kDocumentPropertyUnits);
  // Each opcode a property function is compiled to gets one handler: the
  // families 216 and 217 take a sub-code and have their own, every other
  // opcode a row names is a state call.
  for (const TPropertyFunctionDescriptor& row : PropertyFunctionDescriptors()) {
    if (row.Opcode != 216 && row.Opcode != 217) SetOpcodeHandler(row.Opcode, &StateOpcode);
  }
  SetOpcodeHandler(216, &PropertyOpcode216);
  SetOpcodeHandler(217, &PropertyOpcode217);
}

}  // namespace voq
