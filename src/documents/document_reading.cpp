#include "documents/document_reading.h"

#include <algorithm>
#include <array>
#include <new>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "documents/document_bytes.h"
#include "documents/document_file.h"
#include "documents/document_files.h"
#include "documents/document_image.h"
#include "documents/document_version.h"
#include "documents/equations_text.h"
#include "platform/host.h"
#include "session/document_reset.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// A library's "$SB1" mark: a short string of 30 characters, then its text.
constexpr size_t kLibraryMarkSize = 31;

std::string ReadingFolder(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

bool ExternalLibraryExtension(const std::string& extension) {
  return extension == ".DLF" || extension == ".DLP" || extension == ".FDL";
}

// Every CR not followed by LF gets one (texts of layouts that ended lines
// with CR alone).
std::string RepairLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) out += '\n';
  }
  return out;
}

// The stored text is longer than the editor takes.
TDocumentReadStop EditorLimitStop() {
  SetMessageArg(1, std::to_string(kEditorCharacterLimit));
  CoreState.CalcErrorCode = kMsgEditorCharacterLimit;
  return TDocumentReadStop::TextTooLong;
}

// A problem file: the header (the layout letter, the version, the separator)
// and the text. The length is checked before the text is taken, so that an
// oversized text is refused and not allocated.
TDocumentReadStop ParseProblemFileStart(TDocumentContents& c, const std::string& fileName) {
  const std::vector<uint8_t>& data = c.Data;
  if (data.size() >= kDocumentHeaderSize + 4) {
    const int32_t t = docbytes::Get32(data.data() + kDocumentHeaderSize);
    // A length the file cannot hold is not a document (a renamed picture,
    // a cut file), whatever the number says.
    if (t >= 1 && size_t(t) <= data.size() - kDocumentHeaderSize - 4 && t - 1 > kEditorCharacterLimit) {
      return EditorLimitStop();
    }
  }
  size_t pos = 0;
  std::string header;
  if (!ReadDocumentStart(data.data(), data.size(), pos, header, c.Text)) {
    // The error left is the one shown (a macro stops with it, as with a
    // damaged section).
    NameFileOfReadError("", fileName);
    return TDocumentReadStop::Damaged;
  }
  const char letter = header.empty() ? '\0' : header[0];
  c.Recognised = letter == 'W' || letter == 'X' || letter == 'C';
  c.VersionText = header;
  if (c.Recognised) {
    std::string& v = c.VersionText;
    v.erase(0, 1);
    if (!v.empty() && v.back() == 'L') v.pop_back();
    if (!v.empty() && v.back() == ',') {
      v.pop_back();
      c.DocumentSeparator = ',';
    }
  }
  return TDocumentReadStop::None;
}

// A library: the mark's version and separator, and the text after it.
void ParseLibraryStart(TDocumentContents& c) {
  const std::vector<uint8_t>& data = c.Data;
  const std::string mark = docbytes::GetShortString(data.data(), 30);
  std::string rest = mark.size() > 5 ? mark.substr(5) : std::string();
  if (!rest.empty() && rest.back() == '\r') rest.pop_back();
  if (!rest.empty() && rest[0] == ',') {
    c.DocumentSeparator = ',';
    rest.erase(0, 1);
  }
  if (!rest.empty()) rest.erase(0, 1);
  c.VersionText = rest;
  c.Recognised = true;
  if (data.size() >= kLibraryMarkSize + 4) {
    const int32_t t = docbytes::Get32(data.data() + kLibraryMarkSize);
    if (t >= 1 && size_t(t) <= data.size() - kLibraryMarkSize - 4) {
      c.Text.assign(reinterpret_cast<const char*>(data.data()) + kLibraryMarkSize + 4, size_t(t) - 1);
    }
  }
}

// The open document makes way: the Equations window hidden, and the
// document reset unless merging or loading a library.
void ReplaceOpenDocument(bool merge) {
  DocumentFiles().HideEquations();
  if (!merge && !CoreState.LoadingLibrary) ResetDocument();
}

// The main window names the file read, unless it was merged, a library or
// the running distributable program.
void TakeDocumentName(const std::string& fileName, bool merge) {
  if (!merge && !CoreState.LoadingLibrary && !CoreState.DistributableMode) DocumentFiles().SetDocumentCaption(fileName);
}

// The end of every read: the windows arranged, the editor's own processing on.
bool FinishRead(bool problemFile, bool recognised, bool result) {
  if (!CoreState.LoadingLibrary) DocumentFiles().ArrangeWindows(PlanDocumentWindows(problemFile, recognised));
  Equations().SetLoading(false);
  Platform().SetBusyCursor(0);
  return result;
}

bool StopRead(bool result) {
  Equations().SetLoading(false);
  Platform().SetBusyCursor(0);
  return result;
}

}  // namespace

// --- Reading ----------------------------------------------------------------------

TDocumentContents ReadDocumentContents(const std::string& fileName) {
  TDocumentContents c;
  AddSearchDirectory(ReadingFolder(fileName));
  {
    // Read whole, a failing read (a device error) recorded as such.
    int32_t ioResult = 0;
    try {
      ioResult = ReadFileBytes(fileName, c.Data);
    } catch (const std::bad_alloc&) {
      SetCalcError(kMsgOutOfMemory);
      c.Stop = TDocumentReadStop::OutOfMemory;
      return c;
    }
    if (ioResult == 2) {
      // The I/O error stays for the caller (a macro stops on it); the alert
      // names the file instead.
      SetCalcError(kMsgUnexpectedIOError, "2");
      c.Stop = TDocumentReadStop::NotFound;
      return c;
    }
    if (ioResult != 0) {
      SetCalcError(kMsgUnexpectedIOError, std::to_string(ioResult));
      NameFileOfReadError("", fileName);
      c.Stop = TDocumentReadStop::ReadFailed;
      return c;
    }
  }

  const TDocumentFormatHooks& hooks = DocumentFormatHooks();
  if (CoreState.DistributableMode && hooks.DistributableModelOffset) {
    const size_t offset = hooks.DistributableModelOffset(fileName);
    if (offset > 0 && offset < c.Data.size()) c.Data.erase(c.Data.begin(), c.Data.begin() + std::ptrdiff_t(offset));
  }

  c.ProblemFile = DocumentExtension(fileName) == ".VOQ" || CoreState.DistributableMode;
  c.Library = !c.ProblemFile && c.Data.size() >= 5 && std::equal(c.Data.begin() + 1, c.Data.begin() + 5, "$SB1");
  if (c.ProblemFile) {
    c.Stop = ParseProblemFileStart(c, fileName);
    if (c.Stop != TDocumentReadStop::None) return c;
  } else if (c.Library) {
    ParseLibraryStart(c);
  } else {
    c.Text.assign(c.Data.begin(), c.Data.end());
    // The terminator a plain equations file ends with is not text.
    while (!c.Text.empty() && c.Text.back() == '\0') c.Text.pop_back();
  }
  if (c.Text.size() >= 6 && c.Text.compare(0, 4, "{$DS") == 0) {
    if (c.Text[4] == ',') c.DocumentSeparator = ',';
    c.Text.erase(0, 6);
  }
  return c;
}

// --- Questions --------------------------------------------------------------------

void RefuseBeyondEditorLimit() {
  EditorLimitStop();
  ShowAlert(GetMessageText(kMsgEditorCharacterLimit), kAlertErrorOk, true);
}

bool AskDocumentQuestions(const TDocumentContents& c, const std::string& fileName) {
  switch (c.Stop) {
    case TDocumentReadStop::None:
      break;
    case TDocumentReadStop::OutOfMemory:
      ShowAlert(GetMessageText(kMsgOutOfMemory), kAlertErrorOk, true);
      return false;
    case TDocumentReadStop::NotFound:
      ShowAlert(fileName + " was not found ", kAlertInfoOk, false);
      return false;
    case TDocumentReadStop::ReadFailed:
    case TDocumentReadStop::Damaged:
      ShowAlert(GetMessageText(CoreState.CalcErrorCode), kAlertErrorOk, true);
      return false;
    case TDocumentReadStop::TextTooLong:
      ShowAlert(GetMessageText(kMsgEditorCharacterLimit), kAlertErrorOk, true);
      return false;
  }
  if ((c.ProblemFile || c.Library) && !CoreState.LoadingLibrary &&
      RoundedVersion(c.VersionText) > RoundedVersion(SessionState.ProgramVersion)) {
    SetMessageArg(1, c.VersionText);
    SetMessageArg(2, SessionState.ProgramVersion);
    if (ShowAlert(GetMessageText(kMsgNewerFileVersion), kAlertWarningOkCancel, true) != kResultOk) return false;
  }
  // After the version question: a newer file the user declines says nothing
  // of its length.
  if (int64_t(c.Text.size()) > kEditorCharacterLimit) {
    RefuseBeyondEditorLimit();
    return false;
  }
  return true;
}

// --- Applying ---------------------------------------------------------------------

std::string EditorTextOf(const TDocumentContents& c, char systemSeparator, char statementSeparator) {
  std::string text = c.Text;
  if (c.DocumentSeparator != systemSeparator) ConvertDecimalSeparator(text, systemSeparator, statementSeparator);
  if (c.ProblemFile && !c.Recognised) text = RepairLineEnds(text);
  return text;
}

TDocumentApplied ApplyDocumentContents(const TDocumentContents& c, const std::string& fileName, bool merge) {
  TDocumentApplied applied;
  // A problem file of a known layout is only known to be whole once its last
  // section was read. Until then the open document is kept as its own file
  // image (what Save would write), so that a damaged file leaves it as it
  // was. (A header of no known layout gives its text alone, sections or not.)
  const bool keepPrevious =
      c.ProblemFile && c.Recognised && !merge && !CoreState.LoadingLibrary && !CoreState.DistributableMode;
  std::vector<uint8_t> previousDocument;
  const bool previousUnchanged = SessionState.DocumentUnchanged;
  if (keepPrevious) previousDocument = WriteDocumentImage(Equations().GetText());
  ReplaceOpenDocument(merge);
  CoreState.SavedDecimalSeparator = c.DocumentSeparator;
  const std::string text = EditorTextOf(c, CoreState.DecimalSeparator, CoreState.StatementSeparator);

  if (merge) {
    if (int64_t(Equations().GetText().size() + text.size()) > kEditorCharacterLimit) {
      applied.MergeBeyondLimit = true;
      return applied;
    }
    Equations().InsertAtCaret(text);
  } else {
    Equations().SetText(text);
  }
  if (!CoreState.LoadingLibrary) DocumentFiles().ShowEquations();

  // The sections: a problem file's unless merging, a library's program units
  // always. Ctrl and Ctrl+Shift shorten the reading there.
  if ((c.ProblemFile && !merge) || c.Library) {
    TDocumentReadResult read;
    {
      const TReadingFileScope reading(fileName);
      read = ReadDocumentImage(c.Data.data(), c.Data.size());
    }
    CoreState.SavedDecimalSeparator = c.DocumentSeparator;
    if (keepPrevious && read.FailedSection != 0) {
      // The failure was reported by the section reader; its error stays the
      // read's result while the previous document comes back.
      const int32_t error = CoreState.CalcErrorCode;
      const std::array<std::string, 5> args = CoreState.MessageArgs;
      ResetDocument();
      const TDocumentReadResult restored = ReadDocumentImage(previousDocument.data(), previousDocument.size());
      CoreState.SavedDecimalSeparator = restored.DocumentSeparator;
      Equations().SetText(restored.Text);
      RestoreDocumentUnchanged(previousUnchanged);
      CoreState.CalcErrorCode = error;
      CoreState.MessageArgs = args;
      DocumentFiles().ShowEquations();
      applied.ArrangeProblemFile = c.ProblemFile;
      applied.ArrangeRecognised = restored.Recognised;
      return applied;
    }
    TakeDocumentName(fileName, merge);
    if (c.ProblemFile && CoreState.CalcErrorCode != 0) {
      applied.Read = true;
      applied.ArrangeProblemFile = c.ProblemFile;
      applied.ArrangeRecognised = c.Recognised;
      return applied;
    }
  } else {
    TakeDocumentName(fileName, merge);
  }
  MarkDocumentUnchanged();
  if (merge) DocumentFiles().ShowEquations();
  applied.Read = true;
  applied.ArrangeProblemFile = c.ProblemFile && !merge;
  applied.ArrangeRecognised = c.Recognised;
  return applied;
}

// --- The whole read ---------------------------------------------------------------

bool ReadDocumentFile(const std::string& fileName, bool merge) {
  DocumentFiles().RestoreMaximizedChild();
  ClearCalcError();
  CoreState.SavedDecimalSeparator = '.';
  Platform().SetBusyCursor(1);
  // The open document is replaced only once the file has been read and
  // found to be a document: a read that fails leaves it, its name and its
  // text as they were.
  const std::string extension = DocumentExtension(fileName);
  if (!CoreState.DistributableMode) {
    if (ExternalLibraryExtension(extension)) return StopRead(false);
    if (extension == ".XPT") {
      ReplaceOpenDocument(merge);
      TakeDocumentName(fileName, merge);
      bool read = false;
      if (DocumentFormatHooks().ImportDocumentText) {
        read = DocumentFormatHooks().ImportDocumentText(fileName, merge);
      } else {
        ShowAlert("Reading an export file (.XPT) is not available in this version.", kAlertErrorOk, true);
      }
      DocumentFiles().ShowEquations();
      return StopRead(read);
    }
  }

  Equations().SetLoading(true);
  const TDocumentContents contents = ReadDocumentContents(fileName);
  if (!AskDocumentQuestions(contents, fileName)) return StopRead(false);
  const TDocumentApplied applied = ApplyDocumentContents(contents, fileName, merge);
  if (applied.MergeBeyondLimit) {
    RefuseBeyondEditorLimit();
    return StopRead(false);
  }
  return FinishRead(applied.ArrangeProblemFile, applied.ArrangeRecognised, applied.Read);
}

}  // namespace voq
