#pragma once
// The substance factory: the model object for a substance code (a row of
// SubstanceCatalog), and the swap of an equation's object when a string
// variable names another substance at run time.
#include <cstdint>

#include "model/substance_base.h"

namespace voq {

struct TEquationRecord;

// Constructs the object for code 0..SubstanceCount and sets its
// SubstanceCode, HelpContext and Next. Errors of the constructor stay in
// CalcErrorCode. Substances whose models are not built yet (moist air,
// Martin-Hou and high-accuracy fluids) get an object that passes the
// compiler's trial call and reports error 215 at every evaluation.
void CreatePropertyObject(int32_t code, TSubstanceBase*& object);
TSubstanceBase* CreatePropertyObject(int32_t code);

// The object of one property call in an equation (the compiler's, the
// copies of a module's equations, the evaluator's swap). A high-accuracy
// fluid's equation-of-state object is a kilobyte and, for some reference
// options, a solved reference state to build, and holds nothing of its
// call: one object per fluid serves every call of it, each call site
// holding a small object with the call's own fields that hands every slot
// to the fluid's. It is built anew once its reference option or the
// offsets it computed have changed, and only a build without error or
// warning is shared (a call whose build warns or fails keeps its own
// object and its message). Other substances: CreatePropertyObject.
void CreateCallSiteObject(int32_t code, TSubstanceBase*& object);
TSubstanceBase* CreateCallSiteObject(int32_t code);

// The evaluator's swap: the substance named by string constant nameIndex
// replaces object in the equation's chain, keeping the call's argument
// kinds. Errors 29 (no such substance) and 353 (object not in the chain);
// on error object and chain stay as they were.
void ReplacePropertyObject(int32_t nameIndex, TEquationRecord* equation, TSubstanceBase*& object);

}  // namespace voq
