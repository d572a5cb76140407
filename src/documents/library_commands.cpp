#include "documents/library_commands.h"

#include <cctype>
#include <new>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "documents/user_libraries.h"
#include "language/comments.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "properties/fluid_catalog.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// The extension as a Windows name compares it: upper case, its dot and at
// most three letters.
std::string UpperExtension4(const std::string& name) { return UpperCaseByLocale(ExtensionOf(name).substr(0, 4)); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void LoadOneLibraryFile(const std::string& name, LibraryCommandWindows& windows) {
  if (UpperExtension4(name) != ".LIB") {
    LoadLibraryFile(name, false);
    return;
  }
  int32_t selStart = 0;
  int32_t selLength = 0;
  windows.GetEquationsSelection(selStart, selLength);
  const bool unchanged = SessionState.DocumentUnchanged;
  std::string saved;
  try {
    saved = Equations().GetText();
  } catch (const std::bad_alloc&) {
    if (CoreState.PlayingMacroFile) {
      CoreState.CalcErrorCode = kMsgOutOfMemory;
    } else {
      ShowAlert(GetMessageText(kMsgOutOfMemory), kAlertInfoOk, true);
    }
    windows.SetBusyCursor(false);
    return;
  }
  // The library's read replaces the comment records of the document's:
  // kept here to colour the text again once it is back.
  const bool compiled = ModelState.EquationsCompiled;
  std::vector<TCommentRecord> comments;
  try {
    if (compiled) comments = LanguageState.CommentRecordList;
  } catch (const std::bad_alloc&) {
    comments.clear();
  }
  // The loader changes to the library's folder and back itself.
  LoadLibraryFile(name, false);
  Equations().SetText(saved);
  windows.SetEquationsSelection(selStart, selLength);
  RestoreDocumentUnchanged(unchanged);
  SortLibraryRoutines(1, ModelState.FunctionCount);
  windows.ShowEquations();
  CoreState.LoadingLibrary = false;
  // The records match the text only when it is the one compiled last.
  if (compiled) RepaintComments(comments);
}

void LoadLibraryFiles(const std::vector<std::string>& names, LibraryCommandWindows& windows, bool showError) {
  if (!names.empty()) {
    AddSearchDirectory(FolderOf(names.front()));
    ModelState.SolutionAvailable = false;
    windows.HideResultWindows();
    CoreState.LoadingLibrary = true;
    windows.SetBusyCursor(true);
    CoreState.CalcErrorCode = 0;
    for (const std::string& name : names) {
      if (TablesState.MacroRecording) TablesState.MacroText += "LoadLib " + name + "\r\n";
      const std::string ext = UpperExtension4(name);
      if (ext == ".MHE" || ext == ".IDG") {
        RegisterFluidFile(name);
      } else {
        LoadOneLibraryFile(name, windows);
      }
      if (CoreState.CalcErrorCode > 0) {
        windows.SetBusyCursor(false);
        if (showError) {
          const std::string text = CoreState.CalcErrorCode == kMsgPreparedText
                                       ? CoreState.MessageText
                                       : GetMessageText(CoreState.CalcErrorCode);
          ShowAlert(text, kAlertErrorOk, true);
        }
        break;
      }
    }
    // Routines compiled before the load may call ones it replaced.
    ClearCompiledEquations();
    CompactFunctionTable();
    windows.SetBusyCursor(false);
  }
  CoreState.LoadingLibrary = false;
  windows.ShowEquations();
  windows.RebuildLibraryHelpMenu();
}

}  // namespace voq
