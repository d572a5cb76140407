#pragma once
// The hooks the session layer's record holds (session_state.h), declared
// apart from the modules that call them, so that the record includes no
// module that includes it back. The modules reach them through the
// references at the end, members of SessionState.Seams (defined in
// session_state.cpp).
#include <string>
#include <vector>

namespace voq {

class MinMaxDialogView;
class UncertaintyDialogView;

// engine.h: a layer's part of the engine reset, and a file the start-up
// reads.
using EngineResetHook = void (*)();
using EngineStartupHook = bool (*)();
// document_reset.h: what a layer above frees of a document.
using DocumentDisposalHook = void (*)();

}  // namespace voq
