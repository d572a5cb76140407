#pragma once
// Saving and opening documents: the one entry for writing a document
// (SaveDocumentFile) and the one for reading it (ReadDocumentFile), with the
// checked file writer both the binary and the text forms go through, and the
// arrangement of the child windows a document's layout asks for.
//
// A save never writes over the only copy of a document: the file is written
// under a temporary name in the same folder and renamed over the document
// only when every block was written in full. A failed save therefore leaves
// the previous document as it was. A successful save of the document itself
// deletes the autosave copy ("~" before the file name) beside it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "documents/checked_file_writer.h"
#include "documents/document_files_types.h"
#include "documents/document_windows.h"

namespace voq {

// A temporary name a save may write to: the folder, "~$", the file name,
// the process and a count, so that two saves of one document never share it.
std::string TemporarySaveName(const std::string& fileName);
// The autosave copy's name: the folder (kept as given), "~" and the file name.
std::string AutoSaveCopyName(const std::string& fileName);
// The extension from the last "." of the file-name part, upper-cased and cut
// to four characters (".VOQ"); empty when the name has none.
std::string DocumentExtension(const std::string& fileName);

// --- Forms built elsewhere ----------------------------------------------------------

// The forms written and read elsewhere (TDocumentFormatHooks,
// document_files_types.h), a member of the documents' state.
TDocumentFormatHooks& DocumentFormatHooks();

// --- The windows a read arranges ----------------------------------------------------

// The plan of the window layout last read (WindowLayoutEntries): the
// placement of every window (a header that was not recognised gives each the
// default 350 x 250 at (20, 20)), the shown windows by their stacking
// position, largest first, the Solution and Residuals windows never. Not a
// problem file: the Equations window alone.
TWindowArrangement PlanDocumentWindows(bool problemFile, bool recognisedHeader);

// --- Saving and reading -------------------------------------------------------------

// Writes the current document. The extension chooses the form: ".XPT" the
// text export, ".LIB" the library form while there are modules, ".VOQ" the
// problem file, anything else the plain equations text. oldLayout writes the
// older layout, purge leaves unused variables out, copy marks an autosave or
// rescue copy: the document's changed state and its "~" copy stay as they
// are. While a macro is recorded the line "SAVE name" is recorded (not for
// a copy). False
// when the file was not written (reported).
bool SaveDocumentFile(const std::string& fileName, bool oldLayout, bool purge, bool copy);

// The problem-file or library form of the document to fileName through the
// checked writer.
bool WriteDocumentBinary(const std::string& fileName, bool oldLayout, bool purge, bool copy);

// The largest Equations text the editor takes.
inline constexpr int32_t kEditorCharacterLimit = 196608;

// Reads a document: the whole document (merge false), or only its text,
// inserted at the editor's caret (merge true; a library's program units are
// read too). True when the document was read, also when a later section
// failed; false when nothing was read (missing or unreadable file, a newer
// version refused, a text beyond the editor's limit, an external library's
// extension). Runs the steps of document_reading.h in turn.
bool ReadDocumentFile(const std::string& fileName, bool merge);

}  // namespace voq
