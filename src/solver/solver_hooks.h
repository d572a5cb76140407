#pragma once
// The hooks the solver's record holds (solver_state.h), declared apart from
// the modules that call them, so that the record includes no module that
// includes it back. Each module's header says what its hook does; the
// modules reach the installed ones through the references at the end,
// members of SolverState.Seams (defined in solver_state.cpp).
#include <array>
#include <cstdint>
#include <string>

#include "core/extended.h"

namespace voq {

class EvaluationEnvironment;
class IntegralTableWindow;
class PropertyUnitsSource;
struct TEquationRecord;
struct TEvaluationState;
struct TSolveOptions;
struct TSolveSummary;

// evaluator.h: a function opcode's handler, and the reader of a routine's
// locals.
using OpcodeHandler = bool (*)(TEvaluationState& state, int32_t opcode);
using LocalOperandReader = bool (*)(TEvaluationState& state, int32_t localIndex, Extended& value);
// Slots of the opcode table: function opcodes run 198..255.
inline constexpr int32_t kOpcodeTableSize = 256;

// numeric_opcodes.h: a member of the families 247..250 by sub-code 0..15,
// and CONVERT's factor for unit texts known only at evaluation.
using FamilyMemberHandler = bool (*)(TEvaluationState& state, int32_t opcode, int32_t subCode);
inline constexpr int32_t kFamilyOpcodeCount = 4;
inline constexpr int32_t kFamilySubCodeCount = 16;
using UnitFactorConverter = bool (*)(const std::string& fromUnits, const std::string& toUnits,
                                     Extended& factor);

// evaluator_support.h: whether a variable is a column of the Parametric table.
using ParametricColumnTest = bool (*)(int32_t k);
// newton_solver.h: the integral stepping in place of the plain block solve.
using IntegralStepper = void (*)(const TSolveOptions& options, TSolveSummary& summary);
// one_unknown.h: whether a routine slot shares variables with the main program.
using SharingRoutineTest = bool (*)(int32_t slot);
// user_routines.h: a body statement's assignment to a lookup-table cell.
using LookupCellAssigner = void (*)(TEquationRecord* statement, Extended residual);

using OpcodeHandlerTable = std::array<OpcodeHandler, kOpcodeTableSize>;
using FamilyMemberTable = std::array<std::array<FamilyMemberHandler, kFamilySubCodeCount>, kFamilyOpcodeCount>;

}  // namespace voq
