#pragma once
// Freeing compiled equation records and the chains they own. Apart from the
// store's operations (program_units.h) because a routine's records are freed
// the same way, and the routines sit beneath the store.
#include "model/program_unit_records.h"

namespace voq {

void DisposeEquationRecord(TEquationRecord*& h);
void DisposeDuplicateDescription(TEquationRecord* h);
// Disposes the whole chain starting at h (h becomes null).
void DisposeEquationChain(TEquationRecord*& h);
void DisposeArgumentListChain(TArgumentListRecord*& head);

}  // namespace voq
