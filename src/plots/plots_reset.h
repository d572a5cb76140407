#pragma once
// The plot subsystem's part of the engine reset and of the document reset.
// Apart from the state's record because freeing the plots goes through the
// plot list's operations, which read the record.
namespace voq {

// Every plot freed, then the whole record back to a fresh one.
void ResetPlotsState();
// Registers ResetPlotsState with the engine reset (session/engine.h) and
// DisposeAll with the document reset (session/document_reset.h); the engine
// assembly calls it once, before StartEngine.
void InstallPlots();

}  // namespace voq
