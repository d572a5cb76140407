#pragma once
// The plot subsystem's part of the engine reset and of the document reset.
// Apart from the state's record because the document reset frees the plots
// through the plot list's operations, which read the record.
namespace voq {

// The whole record back to a fresh one, which frees every plot.
void ResetPlotsState();
// Registers ResetPlotsState with the engine reset (session/engine.h) and
// DisposeAll with the document reset (session/document_reset.h); the engine
// assembly calls it once, before StartEngine.
void InstallPlots();

}  // namespace voq
