#pragma once
// The data model's part of the engine start-up and reset.
namespace voq {

// Gives the core services the reading of equation records they cannot see
// themselves: the text range a pending warning selects, the clearing of the
// current unit's LastEquation on an abort, and the values of string
// variables.
void InstallModelServices();
// What the data model's state owns freed (the store, the routines, the user
// libraries, the screen fonts), then the whole record (model_state.h) back
// to a fresh one with one empty main program and the start preferences'
// display fonts; the installed services back to the built-in ones.
void ResetModelState();

}  // namespace voq
