#pragma once
// What a document carries for windows whose models this program does not
// build yet, kept as the file gave it so that opening and saving a document
// loses none of it: the window layout entries and the colour dialog's
// custom colours. Also the printer orientation the header records, which
// the host injects, File > Print Setup's choice the print jobs use, and the
// help files of the loaded libraries.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "documents/distributable_info.h"
#include "documents/document_files_types.h"
#include "documents/shell_commands_types.h"
#include "documents/user_libraries_types.h"

namespace voq {

// File > Print Setup's choice (print_setup.h).
struct TPrintSetupChoice {
  std::string Printer;  // "" the system's default printer
  bool Landscape = false;
  int32_t Copies = 1;
  // The paper in millimetres (portrait), 0 x 0 until chosen: Letter then;
  // and the margins of the page in millimetres.
  double PaperWidthMm = 0;
  double PaperHeightMm = 0;
  double MarginLeftMm = 0;
  double MarginTopMm = 0;
  double MarginRightMm = 0;
  double MarginBottomMm = 0;
  bool operator==(const TPrintSetupChoice&) const = default;
};

class DocumentFileWindows;
class PrintDiagramWindows;
struct TLibraryListItem;

// The problem file a read has under way (document_version.h): its version
// (-1: no read under way, the current layout), whether its header was
// recognised, and its name.
struct TDocumentReading {
  double Version = -1;
  bool Recognised = true;
  std::string File;
  bool operator==(const TDocumentReading&) const = default;
};

// What the front end and the other layers install into the documents. A
// fresh record holds what the documents layer installs itself (the
// document forms of EngineDocumentFormatHooks, the shell commands'
// defaults); the reset puts that back. The diagram's print windows and
// drop-down view are installed by the Diagram window for its lifetime, and
// the picture probe by a test around the reads it tests, which reset the
// engine: the reset keeps those three.
struct TDocumentsSeams {
  // The forms written and read elsewhere (document_files.h).
  TDocumentFormatHooks FormatHooks = EngineDocumentFormatHooks();
  // The windows a read arranges (document_files.h); null: ones that do
  // nothing.
  DocumentFileWindows* FileWindows = nullptr;
  // The shell's commands (shell_commands.h).
  TShellCommands ShellCommands = DefaultShellCommands();
  // The library selection dialog of the library manager
  // (library_manager.h); empty: none.
  std::function<bool(std::vector<TLibraryListItem>& items)> LibraryManagerEditor;
  // The main diagram and its child windows as the print dialogs see them
  // (print_select_flags.h). Kept by the reset.
  PrintDiagramWindows* DiagramPrintWindows = nullptr;
  // The Diagram window's part once an older document's drop-down lists are
  // filled (older_drop_downs.h). Kept by the reset.
  std::function<void()> OlderDropDownsFilled;
  // Tests only: refuses the memory of a diagram's picture
  // (diagram_section.h). Kept by the reset.
  bool (*PictureProbe)(size_t bytes) = nullptr;
  // A hook held in a std::function cannot be compared, only whether one is
  // installed; the others compare by their pointers.
  bool operator==(const TDocumentsSeams& other) const;
};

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
  // File > Print Setup's printer and copies chosen last ("" and 1 until
  // Print Setup), and the paper and margins (Printer, Landscape and Copies
  // unused there); they stay with the program, not the document.
  std::string PrintSetupPrinter;
  int32_t PrintSetupCopies = 1;
  TPrintSetupChoice PrintSetupPage;
  // The help files of the loaded libraries and external routines, sorted
  // without regard to case, each once; item i of the Help menu's library
  // submenu opens entry i (library_manager.h).
  std::vector<std::string> LibraryHelpFiles;
  // The library manager's list of the folder scan under way.
  std::vector<TManagerLine> ManagerLines;
  // The problem file being read, set and put back by the reading scopes
  // (document_version.h). A reset inside a scope keeps it: the scope, not
  // the reset, ends the reading.
  TDocumentReading Reading;

  TDocumentsSeams Seams;

  bool operator==(const TDocumentsState&) const = default;
};
extern TDocumentsState DocumentsState;

// Forgets the window layout and the diagram a document brought (every
// document reset, File/New included, and the start of every document read),
// so that nothing of one document is saved with the next.
void ClearDocumentCarriedState();
// The whole record back to a fresh one, the running program's record, the
// reading under way and the seams installed for a window's lifetime kept
// (the diagram a document brought is the diagram's reset's).
void ResetDocumentsState();
// Registers ResetDocumentsState with the engine reset and the reading of the
// defaults files with the engine start; a front end that links the documents
// layer calls it once, before StartEngine.
void InstallDocuments();

}  // namespace voq
