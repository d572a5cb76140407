#include "solver/unit_calls.h"

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/running_options.h"
#include "model/store_state.h"
#include "solver/blocking.h"
#include "solver/evaluator_support.h"
#include "solver/newton_solver.h"
#include "solver/solver_state.h"

namespace voq {
namespace {

constexpr int32_t kUnitHelpContext = 361;
// A subprogram solved to full precision stops when no unknown changes by
// more than this fraction of itself (of 1 below 1), after at most this many
// iterations of a block.
constexpr Extended kFullPrecisionChange = 1E-16L;
constexpr int32_t kFullPrecisionIterations = 12;

class UnitNestingLevel {
 public:
  // depth: the levels the calling equation already stands in.
  explicit UnitNestingLevel(int32_t depth) : saved_(SolverState.UnitNesting) { SolverState.UnitNesting = depth + 1; }
  ~UnitNestingLevel() { SolverState.UnitNesting = saved_; }
  UnitNestingLevel(const UnitNestingLevel&) = delete;
  UnitNestingLevel& operator=(const UnitNestingLevel&) = delete;

 private:
  int32_t saved_;
};

// A module called from the main program is merged into it: its equations
// are copied onto main-program variables named "@unit\call.name", so a unit
// those copies call is already one unit deep although no solve is nested.
// Counting that level gives modules and subprograms one nesting limit.
int32_t MergedModuleLevel(const TEquationRecord* equation, const TProgramUnitRecord* caller) {
  if (equation == nullptr || caller == nullptr || caller != ModelState.MainProgramUnit) return 0;
  const std::vector<int32_t>& code = equation->Code;
  for (size_t k = 0; k + 1 < code.size(); ++k) {
    const int32_t w = code[k];
    if (w == CodeOutputList) break;
    if (!OperandHasIndex(w)) continue;
    if (w == CodeVariable || w == CodeComplexVariable) {
      const TVariableRecord* v = caller->Variable(code[k + 1]);
      if (v != nullptr && !v->Name.empty() && v->Name[0] == '@') return 1;
    }
    ++k;
  }
  return 0;
}

// The same value; two blanks are the same.
bool SameValue(Extended a, Extended b) { return a == b || (IsBlank(a) && IsBlank(b)); }

// The unit's blocking, when the unit was not blocked since its lists were
// last freed (a call evaluated while the text is read, or after a solve).
void EnsureUnitBlocked(TProgramUnitRecord& unit) {
  if (unit.UnknownCount <= 0 || unit.RowHeads.empty()) return;
  if (unit.RowHeads.size() > 1 && unit.RowHeads[1] != nullptr && unit.BlockCount > 0) return;
  BlockProgramUnit();
}

// Unknowns that never had a value start from their guesses.
void StartFromGuesses(TProgramUnitRecord& unit) {
  for (int32_t k = 1; k <= unit.UnknownCount; ++k) {
    TVariableRecord* v = unit.Variable(unit.UnknownList[static_cast<size_t>(k)]);
    if (v != nullptr && IsBlank(v->Value)) v->Value = v->Guess;
  }
}

// A subprogram's outputs to full precision, for a caller that judges the
// dependence of what they feed (FullPrecisionUnits): solved again from the
// values its last solve reached, to the rounding of its equations rather
// than to the tolerance, and then everything of the unit is put back, so
// the judgement leaves no trace in its values or its kept call. A solve
// that reaches its iteration limit there has still come as close as it can.
Extended OutputToFullPrecision(TProgramUnitRecord& unit, const TVariableRecord& output) {
  std::vector<Extended> values;
  for (int32_t i = 1; i <= unit.VariableCount; ++i) {
    const TVariableRecord* v = unit.Variable(i);
    values.push_back(v != nullptr ? v->Value : 0);
  }
  EnsureUnitBlocked(unit);
  StartFromGuesses(unit);
  TSolveOptions options = RunningSolveOptions();
  // Only the changes dying out at the rounding end the iteration.
  options.RelativeResidualTolerance = 0;
  options.ChangeTolerance = kFullPrecisionChange;
  options.MaxIterations = kFullPrecisionIterations;
  if (CoreState.CalcErrorCode <= 0) SolveEquationBlocks(options);
  if (CoreState.CalcErrorCode == kMsgNoConvergence) {
    CoreState.CalcErrorCode = 0;
    CoreState.MessageHelpContext = 0;
  }
  const Extended result = output.Value;
  for (int32_t i = 1; i <= unit.VariableCount; ++i) {
    if (TVariableRecord* v = unit.Variable(i)) v->Value = values[static_cast<size_t>(i - 1)];
  }
  return result;
}

}  // namespace

bool UnitCallOpcode(TEvaluationState& s, int32_t /*opcode*/) {
  TEquationRecord* equation = s.Equation;
  const int32_t index = equation != nullptr ? equation->CalledUnit : 0;
  TProgramUnitRecord* unit = index > 0 && index < static_cast<int32_t>(ModelState.ProgramUnitList.size())
                                 ? ModelState.ProgramUnitList[static_cast<size_t>(index)]
                                 : nullptr;
  if (unit == nullptr || s.Height < unit->InputCount + 1) {
    CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
    return false;
  }
  TProgramUnitRecord* const caller = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = unit;

  const int32_t k = StackInteger(s.Values[s.Height]);
  s.Height -= 1;
  bool unchanged = true;
  for (int32_t j = unit->InputCount; j >= 1; --j) {
    const Extended x = s.Values[s.Height];
    if (TVariableRecord* v = unit->Variable(unit->ParameterList[static_cast<size_t>(j)])) v->Value = x;
    if (!SameValue(x, unit->CallValues[static_cast<size_t>(j)])) unchanged = false;
    s.Height -= 1;
  }
  // $COMMON: only the value comes over, so the link stays for the next
  // call; a changed value makes the kept outputs stale.
  for (int16_t u : unit->CommonVariables) {
    TVariableRecord* v = unit->Variable(u);
    if (v == nullptr || v->CommonVariable <= 0) continue;
    const TVariableRecord* m =
        ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(v->CommonVariable) : nullptr;
    if (m == nullptr) continue;
    if (!SameValue(v->Value, m->Value)) unchanged = false;
    v->Value = m->Value;
  }
  UpdateAllLimitsFromVariables();

  if (s.RoutineSlot >= 1 && !unit->IsSubprogram) {
    SetCalcErrorWithHelp(kMsgRoutineCallsModule, kUnitHelpContext);
    unit->LastEquation = equation;
    ModelState.CurrentProgramUnit = caller;
    return true;
  }
  if (k < 1 || k > unit->OutputCount) {
    ModelState.CurrentProgramUnit = caller;
    CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
    return false;
  }
  TVariableRecord* output = unit->Variable(unit->OutputList[static_cast<size_t>(k)]);
  if (output == nullptr) {
    ModelState.CurrentProgramUnit = caller;
    CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
    return false;
  }
  const int32_t in = unit->InputCount;
  if (SolverState.FullPrecisionUnits > 0 && unit->IsSubprogram && SolverState.UnitNesting + 1 < kMaxUnitNesting) {
    UnitNestingLevel level(SolverState.UnitNesting);
    const Extended value = OutputToFullPrecision(*unit, *output);
    s.Height += 1;
    s.Values[s.Height] = value;
    ModelState.CurrentProgramUnit = caller;
    return s.RealResultAtTop();
  }
  if (unchanged) {
    output->Value = unit->CallValues[static_cast<size_t>(in + k)];
  } else {
    // Every nested solve stacks an evaluation and a Newton step on the call
    // stack: a chain of units calling units deeper than this would end the
    // program instead of the calculation.
    const int32_t depth = SolverState.UnitNesting + MergedModuleLevel(equation, caller);
    if (depth >= kMaxUnitNesting) {
      ModelState.CurrentProgramUnit = caller;
      SetCalcError(kMsgUnitNestingTooDeep, std::to_string(kMaxUnitNesting));
      return false;
    }
    unit->DisplayedCallCount += 1;
    EnsureUnitBlocked(*unit);
    StartFromGuesses(*unit);
    if (CoreState.CalcErrorCode <= 0) {
      UnitNestingLevel level(depth);
      SolveEquationBlocks();
    }
    if (CoreState.CalcErrorCode <= 0) {
      for (int32_t i = 1; i <= unit->OutputCount; ++i) {
        const TVariableRecord* o = unit->Variable(unit->OutputList[static_cast<size_t>(i)]);
        if (o != nullptr) unit->CallValues[static_cast<size_t>(in + i)] = o->Value;
      }
      for (int32_t i = 1; i <= in; ++i) {
        const TVariableRecord* p = unit->Variable(unit->ParameterList[static_cast<size_t>(i)]);
        if (p != nullptr) unit->CallValues[static_cast<size_t>(i)] = p->Value;
      }
    }
  }
  s.Height += 1;
  s.Values[s.Height] = output->Value;
  ModelState.CurrentProgramUnit = caller;
  // A CALL of a subprogram from a complex main program gives the real part
  // of its output.
  return s.RealResultAtTop();
}

int32_t UnitSolveCount(const TProgramUnitRecord& unit) { return unit.DisplayedCallCount; }

void InstallUnitCallOpcode() { SetOpcodeHandler(OpUnitCall, &UnitCallOpcode); }

}  // namespace voq
