#pragma once
// What a document carries for windows whose models this program does not
// build yet, kept as the file gave it so that opening and saving a document
// loses none of it: the window layout entries and the colour dialog's
// custom colours. Also the printer orientation the header records, which
// the host injects, and the help files of the loaded libraries.
#include <cstdint>
#include <string>
#include <vector>

#include "documents/distributable_file.h"

namespace voq {

// The layout version this program writes.
inline constexpr const char* kDocumentVersion = "6.462";

// The documents subsystem's state, in one record with one instance: the
// engine reset puts it back by value, and a test compares it with a fresh
// record.
struct TDocumentsState {
  // The window layout as read: the entries of 19 bytes each (window 1
  // first) and the active-window word. Empty entries: no document layout
  // was read.
  std::vector<std::vector<uint8_t>> WindowLayoutEntries;
  int16_t WindowLayoutActive = 1;
  // The colour dialog's custom colours, each "name=hex" as the dialog keeps
  // it.
  std::vector<std::string> CustomColors;
  // The printer's orientation as the host reports it (written into the
  // header as "L") and as the last document read asked for it.
  bool PrinterLandscape = false;
  // The running program's record, fixed for the run once recognised; an
  // empty DistributableProgramFile means an ordinary program
  // (distributable_file.h). Known before the engine's first reset, so the
  // reset keeps both.
  TDistributableInfo DistributableInfo;
  std::string DistributableProgramFile;
  // Library files that defined two or more routines and units: the path, or
  // the path, the character 1 and the library's help file
  // (user_libraries.h).
  std::vector<std::string> LibraryFileList;
  // The textbook file the last folder scan found; empty when none.
  std::string TextbookFile;
  // The help files of the loaded libraries and external routines, sorted
  // without regard to case, each once; item i of the Help menu's library
  // submenu opens entry i (library_manager.h).
  std::vector<std::string> LibraryHelpFiles;

  bool operator==(const TDocumentsState&) const = default;
};
extern TDocumentsState DocumentsState;

// The names the rest of the program uses, each a member of DocumentsState.
extern std::vector<std::vector<uint8_t>>& WindowLayoutEntries;
extern int16_t& WindowLayoutActive;
extern std::vector<std::string>& CustomColors;
extern bool& PrinterLandscape;
extern std::vector<std::string>& LibraryHelpFiles;

// Forgets the window layout and the diagram a document brought (every
// document reset, File/New included, and the start of every document read),
// so that nothing of one document is saved with the next.
void ClearDocumentCarriedState();
// The diagram a document brought disposed, then the whole record back to a
// fresh one, the running program's record kept.
void ResetDocumentsState();
// Registers ResetDocumentsState with the engine reset and the reading of the
// defaults files with the engine start; a front end that links the documents
// layer calls it once, before StartEngine.
void InstallDocuments();

}  // namespace voq
