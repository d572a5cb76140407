#include "documents/library_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/core_state.h"
#include "core/file_replace.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "documents/user_libraries.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "platform/platform.h"
#include "session/engine.h"

namespace voq {

namespace {

// A member of the documents' state.
LibraryManagerEditor& Editor() { return DocumentsState.Seams.LibraryManagerEditor; }

std::string UpperExtension(const std::string& path) { return UpperCaseText(ExtensionOf(path).substr(0, 4)); }

std::string HelpFileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AddHelpFile(const std::string& file) {
  if (file.size() <= 3) return;
  for (const std::string& known : DocumentsState.LibraryHelpFiles) {
    if (SameTextNoCase(known, file)) return;
  }
  DocumentsState.LibraryHelpFiles.push_back(file);
}

}  // namespace

void SetLibraryManagerEditor(LibraryManagerEditor editor) { Editor() = std::move(editor); }
bool LibraryManagerEditorInstalled() { return static_cast<bool>(Editor()); }

std::string LibraryManagerPath(const std::string& programDirectory) {
  return WithTrailingSeparator(programDirectory) + "USERLIB" + kPathSeparator + kLibraryManagerFile;
}

bool EditLibraryManager(const std::string& programDirectory) {
  if (!Editor()) {
    ShowAlert("The Library Manager editor is not available in this version; the library files stay as they are.",
              kAlertInfoOk, false);
    return false;
  }
  const std::string path = LibraryManagerPath(programDirectory);
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  const std::string prefix = WithTrailingSeparator(WithTrailingSeparator(programDirectory) + "USERLIB");
  std::vector<TLibraryListItem> items = ParseLibraryManagerList(text, prefix);
  if (!Editor()(items)) return false;
  return SaveFileBytes(path, LibraryManagerListText(items));
}

void MarkLibraryFileUnloaded(const std::string& path) {
  const std::string upper = UpperCaseText(path);
  for (std::string& entry : DocumentsState.LibraryFileList) {
    if (!entry.empty() && entry.back() == '~') continue;
    if (UpperCaseText(entry.substr(0, entry.find('\x01'))) == upper) entry += '~';
  }
}

bool ApplyManagerLib(const std::string& path, char choice, LibraryManagerWindows& windows) {
  const std::string upper = UpperCaseText(path);
  if (choice == 'N') {
    bool removed = false;
    for (int32_t slot = 1; slot <= ModelState.FunctionCount; ++slot) {
      TRoutineRecord* r = RoutineAt(slot);
      if (r == nullptr || r->IsLibrary == 0 || UpperCaseText(r->LibraryTexts[0]) != upper) continue;
      r->IsLibrary = 0;
      removed = true;
    }
    return removed;
  }
  for (int32_t slot = 1; slot <= ModelState.FunctionCount; ++slot) {
    const TRoutineRecord* r = RoutineAt(slot);
    if (r != nullptr && UpperCaseText(r->LibraryTexts[0]) == upper) return false;
  }
  LoadOneLibraryFile(path, windows);
  return false;
}

bool ApplyManagerProcedure(const std::string& path, char choice, LibraryManagerWindows& windows) {
  const std::string upper = UpperCaseText(path);
  if (choice == 'N') return UnloadExternalProcedure(upper);
  for (const TExternalProcedureRecord* p = ModelState.ExternalProcedureList; p != nullptr; p = p->Next) {
    if (UpperCaseText(p->FilePath) == upper) return false;
  }
  LoadOneLibraryFile(path, windows);
  return false;
}

bool ApplyManagerFunction(const std::string& path, char choice, LibraryManagerWindows& windows) {
  const std::string upper = UpperCaseText(path);
  if (choice == 'N') return UnloadExternalFunction(upper);
  for (const TExternalFunctionRecord* f = ModelState.ExternalFunctionList; f != nullptr; f = f->Next) {
    if (UpperCaseText(f->FilePath) == upper) return false;
  }
  LoadOneLibraryFile(path, windows);
  return false;
}

bool ApplyManagerTextbook(const std::string& path, char choice, LibraryManagerWindows& windows) {
  const bool same = SameTextNoCase(DocumentsState.TextbookFile, path);
  if (choice == 'N') {
    if (!same || DocumentsState.TextbookFile.empty()) return false;
    windows.RemoveTextbookMenu();
    DocumentsState.TextbookFile.clear();
    return true;
  }
  if (!same) {
    DocumentsState.TextbookFile = path;
    windows.AddTextBookMenu();
  }
  return false;
}

void ApplyLibraryManager(const std::string& managerPath, LibraryManagerWindows& windows) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(managerPath, ec)) return;
  std::vector<std::string> lines;
  {
    std::ifstream in(managerPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return UpperCaseText(a) < UpperCaseText(b);
  });
  windows.SetBusyCursor(true);
  CoreState.LoadingLibrary = true;
  // Equations compiled before may call a routine that is about to go.
  ClearCompiledEquations();
  for (const std::string& raw : lines) {
    const std::string line = TrimBlanks(raw);
    if (line.size() <= 2) continue;
    const char choice = static_cast<char>(UpperCaseText(line.substr(line.size() - 1))[0]);
    // The path keeps its case: the file system here tells cases apart, so a
    // file is opened under the name it has; comparisons ignore case.
    const std::string path = line.substr(0, line.size() - 2);
    const std::string ext = UpperExtension(path);
    bool removed = false;
    if (ext == ".LIB") {
      removed = ApplyManagerLib(path, choice, windows);
    } else if (ext == ".DLP" || ext == ".FDL") {
      removed = ApplyManagerProcedure(path, choice, windows);
    } else if (ext == ".DLF") {
      removed = ApplyManagerFunction(path, choice, windows);
    } else if (ext == ".TXB") {
      removed = ApplyManagerTextbook(path, choice, windows);
    }
    if (removed) MarkLibraryFileUnloaded(path);
  }
  CompactFunctionTable();
  windows.SetBusyCursor(false);
  CoreState.LoadingLibrary = false;
  windows.ShowEquations();
  windows.RebuildLibraryHelpMenu();
}

void BuildLibraryHelpFiles() {
  DocumentsState.LibraryHelpFiles.clear();
  for (int32_t slot = 1; slot <= ModelState.FunctionCount; ++slot) {
    const TRoutineRecord* r = RoutineAt(slot);
    if (r != nullptr && r->IsLibrary != 0) AddHelpFile(r->LibraryTexts[1]);
  }
  for (const TExternalFunctionRecord* f = ModelState.ExternalFunctionList; f != nullptr; f = f->Next)
    AddHelpFile(f->HelpPath);
  for (const TExternalProcedureRecord* p = ModelState.ExternalProcedureList; p != nullptr; p = p->Next)
    AddHelpFile(p->HelpPath);
  std::stable_sort(DocumentsState.LibraryHelpFiles.begin(), DocumentsState.LibraryHelpFiles.end(),
                   [](const std::string& a, const std::string& b) { return UpperCaseText(a) < UpperCaseText(b); });
}

std::string LibraryHelpCaption(const std::string& helpFile) {
  std::string name = HelpFileNameOf(helpFile);
  const std::string upper = UpperCaseText(name);
  size_t cut = upper.find(".HLP");
  if (cut == std::string::npos) cut = upper.find(".HTM");
  if (cut != std::string::npos) name.erase(cut);
  return name;
}

}  // namespace voq
