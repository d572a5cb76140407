#pragma once
// The entry through which the Martin-Hou substance objects turn two
// independent properties into a full state of the current fluid: checks
// the request, reuses the last answer when the same question comes again,
// converts between the document's units and the core's English units,
// hands the ordered pair to its pair solver and publishes the result in
// PropertyStateVector with the range and estimate warnings. A reduced path
// serves the transport-property calls.
#include <array>
#include <cstdint>

#include "core/extended.h"
#include "properties/martin_hou_solver_types.h"

namespace voq {

void InstallMartinHouSolverServices(const TMartinHouSolverServices& services);
// Back to the identity conversions and no help contexts.
void ResetMartinHouSolverServices();

// Solves the state of the current fluid for the pair (Kind1, Value1),
// (Kind2, Value2) in the user's units. The caller reads
// PropertyStateVector[OutputKind] and CalcErrorCode. OutputKind 9 and up is
// a transport call: then the values are T and P in English units.
// PressureLimit (psia) above 0 warns of results above it.
void SolveMartinHouState(int32_t SubstanceIndex, bool TrialCall, bool IsBlend, Extended MolarMass,
                         Extended PressureLimit, int32_t ArgCount, int32_t OutputKind, int32_t Kind1, int32_t Kind2,
                         Extended Value1, Extended Value2);

// While EosStateReuse is set (the evaluator's property calls), a solved
// state is also kept among the last few, keyed by the fluid and the
// arguments as given; a later call with the same key publishes it, with
// the solve's warnings, instead of solving again, (T, P) and compressed
// liquids included. Forgotten with the other property states.
void ClearKeptMartinHouStates();

}  // namespace voq
