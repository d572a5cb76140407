#include "documents/document_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <new>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "documents/document_bytes.h"
#include "documents/document_image.h"
#include "documents/document_sections.h"
#include "documents/documents_state.h"
#include "documents/equations_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "session/document_reset.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

DocumentFileWindows quietWindows;
static_assert(sizeof(DocumentFileWindows) == sizeof(void*), "windows without data members: nothing in them can change");

// Blocks of the binary forms: the stream takes them one at a time and each
// is checked, so a full disk is found at the block it interrupts.
constexpr size_t kWriteBlockSize = 4096;

std::string FolderPart(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string NamePart(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void RecordMacroLine(const std::string& line) {
  if (TablesState.MacroRecording) TablesState.MacroText += line + "\r\n";
}

bool WriteBlocks(TCheckedFileWriter& writer, const std::vector<uint8_t>& bytes) {
  for (size_t at = 0; at < bytes.size(); at += kWriteBlockSize) {
    const size_t n = std::min(kWriteBlockSize, bytes.size() - at);
    if (!writer.Write(bytes.data() + at, n)) return false;
  }
  return true;
}

// What a save of the document itself does after the file is in place.
void AfterDocumentSaved(const std::string& fileName, bool copy) {
  if (copy) return;
  MarkDocumentUnchanged();
  // The file now holds the system's convention.
  CoreState.SavedDecimalSeparator = CoreState.DecimalSeparator;
  std::error_code ec;
  std::filesystem::remove(AutoSaveCopyName(fileName), ec);
}

}  // namespace

std::string TemporarySaveName(const std::string& fileName) { return UniqueTemporaryName(fileName); }

std::string AutoSaveCopyName(const std::string& fileName) {
  return FolderPart(fileName) + "~" + NamePart(fileName);
}

std::string DocumentExtension(const std::string& fileName) {
  const std::string name = NamePart(fileName);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return std::string();
  std::string extension = UpperCaseByLocale(name.substr(dot, 4));
  return extension;
}

TDocumentFormatHooks& DocumentFormatHooks() { return DocumentsState.Seams.FormatHooks; }

DocumentFileWindows& DocumentFiles() {
  return DocumentsState.Seams.FileWindows != nullptr ? *DocumentsState.Seams.FileWindows : quietWindows;
}
void SetDocumentFileWindows(DocumentFileWindows* windows) { DocumentsState.Seams.FileWindows = windows; }

// --- Window plan ------------------------------------------------------------------

TWindowArrangement PlanDocumentWindows(bool problemFile, bool recognisedHeader) {
  TWindowArrangement plan;
  plan.ProblemFile = problemFile;
  if (!problemFile) {
    plan.ShowOrder = {kEquationsWindow};
    return plan;
  }
  plan.CloseAll = true;
  std::array<int32_t, 12> stacking{};
  for (size_t k = 0; k < DocumentsState.WindowLayoutEntries.size(); ++k) {
    const std::vector<uint8_t>& e = DocumentsState.WindowLayoutEntries[k];
    if (e.size() < kWindowLayoutEntrySize) continue;
    const int32_t w = std::min<int32_t>(int32_t(k) + 1, 11);
    TWindowPlacement& place = plan.Placement[size_t(w)];
    if (!recognisedHeader) {
      place = {true, 20, 20, 350, 250};
    } else {
      const int32_t left = docbytes::Get16(e.data());
      const int32_t top = docbytes::Get16(e.data() + 2);
      const int32_t right = docbytes::Get16(e.data() + 4);
      const int32_t bottom = docbytes::Get16(e.data() + 6);
      if (right - left > 50 && bottom - top > 50) {
        place = {true, std::max(left - 4, 0), std::max(top - 42, 0), right - left, bottom - top};
      }
    }
    // A document never reopens the result windows: their values are not saved.
    if (w != kSolutionWindow && w != kResidualsWindow && w != kDebugWindow) {
      stacking[size_t(w)] = docbytes::Get16(e.data() + 13);
    }
  }
  // The window furthest back first, so that position 1 ends in front.
  for (int round = 0; round < 10; ++round) {
    size_t best = 0;
    for (size_t w = 1; w < stacking.size(); ++w) {
      if (stacking[w] > 0 && (best == 0 || stacking[w] > stacking[best])) best = w;
    }
    if (best == 0) break;
    plan.ShowOrder.push_back(int32_t(best));
    stacking[best] = 0;
  }
  // A layout that shows nothing (an older file, a read that stopped early)
  // still leaves the equations in view.
  if (plan.ShowOrder.empty()) plan.ShowOrder.push_back(kEquationsWindow);
  int32_t active = DocumentsState.WindowLayoutActive;
  if (active > 10 || active < -10 || active == 0) active = 1;
  plan.Maximized = active < 0;
  plan.ActiveWindow = active < 0 ? -active : active;
  return plan;
}

// --- Saving -----------------------------------------------------------------------

bool WriteDocumentBinary(const std::string& fileName, bool oldLayout, bool purge, bool copy) {
  if (oldLayout) {
    if (!DocumentsState.Seams.FormatHooks.WriteDocumentOldFormat) {
      ShowAlert("Saving in the older format is not available in this version.", kAlertErrorOk, true);
      return false;
    }
    if (!DocumentsState.Seams.FormatHooks.WriteDocumentOldFormat(fileName, purge)) return false;
    AfterDocumentSaved(fileName, copy);
    return true;
  }
  const std::string text = Equations().GetText();
  const bool library = DocumentExtension(fileName) == ".LIB" && ModelState.ProgramUnitList.size() > 1;
  std::vector<uint8_t> image;
  try {
    image = library ? WriteLibraryImage(text) : WriteDocumentImage(text, purge);
  } catch (const std::bad_alloc&) {
    SetCalcError(kMsgOutOfMemory);
    ShowAlert(GetMessageText(kMsgOutOfMemory), kAlertErrorOk, true);
    return false;
  }
  TCheckedFileWriter writer(fileName);
  if (!writer.Open() || !WriteBlocks(writer, image) || !writer.Commit()) return false;
  AfterDocumentSaved(fileName, copy);
  return true;
}

bool SaveDocumentFile(const std::string& fileName, bool oldLayout, bool purge, bool copy) {
  // The shown table of each kind keeps its newest state in the window.
  for (int32_t kind = 1; kind <= 4; ++kind) {
    TTableForm* form = TablesState.TableForms[size_t(kind)].get();
    const auto* list = TablesState.TableLists[size_t(kind)].get();
    if (form != nullptr && list != nullptr && !list->empty()) form->MultipleTableRefresh();
  }
  // A copy (the autosave copy, the copy a report writes first) is the
  // program's own doing, not a step of the macro the user records.
  if (!copy) RecordMacroLine("SAVE " + fileName);
  const std::string extension = DocumentExtension(fileName);
  if (extension == ".XPT") {
    if (!DocumentsState.Seams.FormatHooks.ExportDocumentText) {
      ShowAlert("Saving as an export file (.XPT) is not available in this version.", kAlertErrorOk, true);
      return false;
    }
    return DocumentsState.Seams.FormatHooks.ExportDocumentText(fileName);
  }
  const bool library = extension == ".LIB" && ModelState.ProgramUnitList.size() > 1;
  if (!library && extension != ".VOQ") {
    if (!WriteEquationsText(fileName)) return false;
    AfterDocumentSaved(fileName, copy);
    return true;
  }
  return WriteDocumentBinary(fileName, oldLayout, purge, copy);
}

}  // namespace voq
