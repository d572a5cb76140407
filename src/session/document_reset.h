#pragma once
// Returning the document to a new, empty one: start-up, File/New, before a
// document file is read, and File/Exit (which sets ShuttingDown first, so
// that library units go too). The windows that show the document's results
// are the host's DocumentWindows.
#include "platform/host.h"  // DocumentWindows

#include <cstdint>
#include <span>

#include "core/window_registry.h"
#include "session/document_reset_types.h"
#include "session/session_hooks.h"

namespace voq {

// The document becomes new and empty.
void ResetDocument();
// Each registered window family's share of the reset, in the table's order,
// through the host's DocumentWindows::ResetWindow; ResetDocument runs it
// for the program's families before the Equations text goes.
void ResetRegisteredWindows(std::span<const TWindowRegistration> windows = WindowRegistrations());

// The document has unsaved changes: every edit of its equations, tables,
// plots, diagram or settings says so, and the Save command and the question
// before the document closes follow from it.
void MarkDocumentChanged();
// The document is as last saved or read (or new).
void MarkDocumentUnchanged();
// Puts back the state read before an operation that must not count as a
// change (a library loaded into the open document, a failed read undone).
void RestoreDocumentUnchanged(bool unchanged);

// What a layer above this one frees of a document (the plot list, the
// sections kept for windows not built yet), whatever the host: the host's
// DocumentWindows only close and reset windows. Each hook runs once per
// document reset, in the order registered, where the windows' plots are
// disposed; not while a library file is loaded, which keeps the document.
// A layer registers its hook from its install call; registering a hook
// twice keeps one.
void RegisterDocumentDisposal(DocumentDisposalHook dispose);
// Frees the loaded lookup files that are not marked to keep; with
// dropEquations the equations that read lookup files are compiled afresh at
// the next read.
void DisposeLookupFiles(bool dropEquations);
// The freeing of the loaded lookup files a document reset drops; the table
// subsystem installs it (nullptr: none).
void SetLookupFileDisposal(DocumentDisposalHook dispose);

}  // namespace voq
