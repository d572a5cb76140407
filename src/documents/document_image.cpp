#include "documents/document_image.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "diagram/diagram_model.h"
#include "documents/diagram_section.h"
#include "documents/document_bytes.h"
#include "documents/document_file.h"
#include "documents/document_sections.h"
#include "documents/document_version.h"
#include "documents/documents_state.h"
#include "documents/older_drop_downs.h"
#include "documents/older_layouts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/stop_criteria_ranges.h"
#include "model/store_state.h"
#include "output/formatted_offsets.h"
#include "platform/platform.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

using namespace docbytes;

namespace {

constexpr size_t kLibraryHeaderSize = 31;
constexpr const char* kLibraryMark = "$SB1";

std::vector<int32_t> Widened(const std::vector<int16_t>& numbers) {
  return std::vector<int32_t>(numbers.begin(), numbers.end());
}

// What each section holds, as a message names the part of a damaged file.
std::string SectionPart(int32_t section) {
  static const char* const kParts[kDocumentSectionCount + 1] = {
      "the header and equations", "the settings", "the stop criteria", "the letter defaults", "the variables",
      "the parametric tables", "the lookup tables", "the arrays table", "the integral table", "the reserved word",
      "the plots", "the Min/Max settings", "the window layout", "the diagram", "the string constants",
      "the diagram objects", "the modules and subprograms", "the uncertainty settings", "the custom colours",
      "the local variables' formats"};
  return section >= 0 && section <= kDocumentSectionCount ? kParts[section] : std::string();
}

// The failures whose alert was shown where they arose (636 by the
// uncertainty reader, memory by the table model) are not shown twice; the
// others are shown when the reading ends. A file cut short or damaged
// inside is told with the part and the file it was found in.
void ShowSectionFailure(int32_t section = 0) {
  const std::string& file = ReadingFileName();
  NameFileOfReadError(SectionPart(section), file.empty() ? std::string("the document") : file);
  if (CoreState.CalcErrorCode == 0 || CoreState.CalcErrorCode == kMsgUncertaintyReadError) return;
  const bool tableSection = section >= 5 && section <= 7;
  if (tableSection &&
      (CoreState.CalcErrorCode == kMsgOutOfMemory || CoreState.CalcErrorCode == kMsgOperationOutOfMemory))
    return;
  ShowAlert(GetMessageText(CoreState.CalcErrorCode), kAlertErrorOk, false);
}

// Settings of the document that were out of range and reset, told with
// the document's name.
void ReportResetSettings(const std::vector<TResetSetting>& resets) {
  if (resets.empty()) return;
  const std::string& file = ReadingFileName();
  ShowAlert(ResetSettingsMessage(file.empty() ? std::string("The document") : file, resets), kAlertWarningOk, false);
}

bool ReadLibraryStart(const uint8_t* data, size_t size, size_t& pos, TDocumentReadResult& result) {
  if (size < kLibraryHeaderSize + 4) {
    SetCalcError(kMsgUnexpectedIOError, "100");
    return false;
  }
  std::string header = GetShortString(data, 30);
  result.Header = header;
  // "$SB1-", an optional separator, the mode letter, the version, a CR.
  std::string rest = header.size() > 5 ? header.substr(5) : std::string();
  if (!rest.empty() && rest.back() == '\r') rest.pop_back();
  if (!rest.empty() && rest[0] == ',') {
    result.DocumentSeparator = ',';
    rest.erase(0, 1);
  }
  if (!rest.empty()) rest.erase(0, 1);  // "C" or "X"
  result.Version = rest;
  pos = kLibraryHeaderSize;
  const int32_t t = Get32(data + pos);
  pos += 4;
  if (t < 1 || size_t(t) > size - pos) {
    SetCalcError(kMsgUnexpectedIOError, "100");
    return false;
  }
  try {
    result.Text.assign(reinterpret_cast<const char*>(data + pos), size_t(t) - 1);
  } catch (const std::bad_alloc&) {
    SetCalcError(kMsgOutOfMemory);
    return false;
  }
  pos += size_t(t);
  return true;
}

}  // namespace

std::vector<int16_t> PurgedVariableNumbers() {
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return {};
  const size_t n = size_t(std::max<int16_t>(main->VariableCount, 0));
  std::vector<uint8_t> keep(n + 1, 0);
  for (size_t i = 1; i <= n; ++i) {
    const TVariableRecord* v = main->Variable(int32_t(i));
    if (v != nullptr && v->UnknownPosition != 0) keep[i] = 1;
  }
  for (int32_t number : DiagramItemVariables()) {
    if (number >= 1 && size_t(number) <= n) keep[size_t(number)] = 1;
  }
  auto markColumns = [&](const TTableColumnRecord* c) {
    for (; c != nullptr; c = c->Next) {
      if (c->VariableIndex >= 1 && size_t(c->VariableIndex) <= n) keep[size_t(c->VariableIndex)] = 1;
    }
  };
  if (const TTableForm* form = TablesState.TableForms[kParametricTableKind].get()) {
    markColumns(form->Columns);
    if (const auto* list = TablesState.TableLists[kParametricTableKind].get()) {
      for (const auto& h : *list) markColumns(h->Columns);
    }
  }
  std::vector<int16_t> numbers(n + 1, 0);
  int16_t next = 0;
  for (size_t i = 1; i <= n; ++i) {
    if (keep[i] != 0 && main->Variable(int32_t(i)) != nullptr) numbers[i] = ++next;
  }
  return numbers;
}

std::vector<uint8_t> WriteDocumentImage(const std::string& text, bool purge) {
  std::vector<uint8_t> out;
  const std::string header = DocumentHeaderText(ModelState.Preferences.ComplexMode != 0, kDocumentVersion,
                                                CoreState.DecimalSeparator, DocumentsState.PrinterLandscape);
  WriteDocumentStart(header, text, out);
  WriteSettingsSections(out);
  std::vector<int16_t> numbers;
  if (purge) numbers = PurgedVariableNumbers();
  const std::vector<int32_t> wideNumbers = Widened(numbers);
  if (ModelState.MainProgramUnit != nullptr) {
    WriteVariableSection(*ModelState.MainProgramUnit, out, purge ? &numbers : nullptr);
  } else {
    Put16(out, 0);
  }
  for (int32_t kind = 1; kind <= 3; ++kind) WriteTableGroup(kind, out, purge ? &wideNumbers : nullptr);
  Put32(out, 0);  // the integral table is never stored with the document
  Put32(out, 0);  // reserved
  WritePlotSection(out);
  WriteMinMaxSection(out);
  WriteWindowLayout(out);
  WriteDiagramEntrySection(out, purge ? &numbers : nullptr);
  WriteStringBlock(out);
  WriteDiagramObjectSection(out, purge ? &numbers : nullptr);
  WriteProgramUnits(out);
  WriteUncertaintySection(out, purge);
  WriteCustomColors(out);
  WriteLocalFormats(out);
  PackFormattedOffsets(out);
  return out;
}

std::vector<uint8_t> WriteLibraryImage(const std::string& text) {
  std::string mark = std::string(kLibraryMark) + "-";
  if (CoreState.DecimalSeparator != '.') mark += CoreState.DecimalSeparator;
  mark += ModelState.Preferences.ComplexMode != 0 ? 'C' : 'X';
  mark += kDocumentVersion;
  mark += '\r';
  if (mark.size() > 30) mark.resize(30);
  std::vector<uint8_t> out(kLibraryHeaderSize, 0);
  SetShortString(out.data(), mark, 30);
  Put32(out, int32_t(text.size()) + 1);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  WriteProgramUnits(out);
  WriteLocalFormats(out);
  return out;
}

TDocumentReadResult ReadDocumentImage(const uint8_t* data, size_t size) {
  TDocumentReadResult result;
  ClearCalcError();
  size_t pos = 0;
  // The mark opens the text of the library header's string[30].
  if (size >= 5 && std::memcmp(data + 1, kLibraryMark, 4) == 0) {
    result.Library = true;
    result.Recognised = true;
    if (!ReadLibraryStart(data, size, pos, result)) {
      ShowSectionFailure();
      return result;
    }
    result.Read = true;
    if (RoundedVersion(result.Version) > RoundedVersion("4.6") &&
        !ReadProgramUnits(data, size, pos, result.DocumentSeparator, CoreState.DecimalSeparator)) {
      result.FailedSection = 16;
      ShowSectionFailure(16);
    }
    return result;
  }

  // A failed section leaves what follows it as the reset left it, the
  // previous document's diagram and layout included.
  ClearDocumentCarriedState();
  std::string header;
  if (!ReadDocumentStart(data, size, pos, header, result.Text)) {
    ShowSectionFailure();
    return result;
  }
  result.Read = true;
  result.Header = header;
  const char letter = header.empty() ? '\0' : header[0];
  result.Recognised = letter == 'W' || letter == 'X' || letter == 'C';
  std::string rest = header;
  if (result.Recognised) {
    const bool complex = letter == 'C';
    ModelState.Preferences.ComplexMode = complex ? 1 : 0;
    if (ModelState.MainProgramUnit != nullptr) ModelState.MainProgramUnit->UnitComplexMode = complex ? 1 : 0;
    rest.erase(0, 1);
    if (!rest.empty() && rest.back() == 'L') {
      result.Landscape = true;
      rest.pop_back();
    }
    DocumentsState.PrinterLandscape = result.Landscape;
    if (!rest.empty() && rest.back() == ',') {
      result.DocumentSeparator = ',';
      rest.pop_back();
    }
    result.Version = rest;
  }
  // Every section reader below takes the layout of this file's version. A
  // header without a recognised letter is the version alone.
  if (!result.Recognised) result.Version = rest;
  const TReadingVersionScope readingVersion(result.Version, result.Recognised);

  const char documentSeparator = result.DocumentSeparator;
  int32_t section = 1;
  auto failed = [&]() {
    result.FailedSection = section;
    ShowSectionFailure(section);
    return result;
  };
  if (!ReadSettingsSections(data, size, pos)) return failed();
  // A NaN tolerance or a billion iterations would never let a solve end:
  // such criteria give way to the defaults, and the user is told.
  ReportResetSettings(ResetUnusableStopCriteria(ModelState.StopCriteria, ModelState.StoredStopCriteria));
  section = 4;
  if (!ReadVariableSection(data, size, pos, ModelState.MainProgramUnit, documentSeparator, CoreState.DecimalSeparator))
    return failed();
  if (ReadingBefore("5.5")) {
    // One table per window before table groups; no arrays table before 3.2.
    const int32_t lastKind = ReadingBefore("3.2") ? kLookupTableKind : kArraysTableKind;
    for (int32_t kind = 1; kind <= lastKind; ++kind) {
      section = 4 + kind;
      if (!ReadSingleTableSection(kind, data, size, pos)) return failed();
    }
  } else {
    for (int32_t kind = 1; kind <= 3; ++kind) {
      section = 4 + kind;
      if (!ReadTableGroup(kind, data, size, pos)) return failed();
    }
    // The integral group (always empty) and the reserved word.
    for (section = 8; section <= 9; ++section) {
      if (size - pos < 4) {
        SetCalcError(kMsgUnexpectedIOError, "100");
        return failed();
      }
      pos += 4;
    }
  }
  if (CtrlKeyDown() && ShiftKeyDown()) return result;
  section = 10;
  if (!ReadPlotSection(data, size, pos)) return failed();
  section = 11;
  if (!ReadMinMaxSection(data, size, pos)) return failed();
  section = 12;
  if (!ReadWindowLayout(data, size, pos)) return failed();
  // What the file's version did not yet hold keeps the state the reset gave it.
  auto finished = [&]() {
    ConvertOldPreferences();
    FinishOlderDropDowns();
    FinishDiagramRead();
    return result;
  };
  if (ReadingBefore("3.51")) return finished();
  section = 13;
  // Text items of files before 6.088 wrote a backslash as "\n".
  // Hot areas of files before 5.032 all lie in the main diagram.
  if (!ReadDiagramEntrySection(data, size, pos, ReadingBefore("6.088"), ReadingBefore("5.032"))) return failed();
  section = 14;
  if (!ReadingBefore("4.42")) {
    PrepareStringConstantsForOlderDropDowns();
    if (!ReadStringBlock(data, size, pos)) {
      KeepUnsetStringEntry();
      return failed();
    }
  }
  section = 15;
  if (ReadingBefore("4.43")) return finished();
  if (!ReadDiagramObjectSection(data, size, pos)) return failed();
  if (CtrlKeyDown()) return finished();
  section = 16;
  if (ReadingBefore("4.6")) return finished();
  if (!ReadProgramUnits(data, size, pos, documentSeparator, CoreState.DecimalSeparator)) return failed();
  section = 17;
  if (ReadingBefore("4.617")) return finished();
  const TIntegrationSettings integration = ModelState.IntegrationSettings;
  if (!ReadUncertaintySection(data, size, pos)) return failed();
  // So do integration settings that would make an integral's steps NaN.
  ReportResetSettings(ResetUnusableIntegrationSettings(ModelState.IntegrationSettings, integration));
  section = 18;
  if (ReadingBefore("5.042")) return finished();
  if (!ReadCustomColors(data, size, pos)) return failed();
  section = 19;
  if (ReadingBefore("6.38")) return finished();
  if (pos < size && !ReadLocalFormats(data, size, pos)) return failed();
  // The moved statements of the Formatted Equations window, when the
  // document has any; a damaged block loses only the moves.
  if (pos < size) UnpackFormattedOffsets(data, size, pos);
  return finished();
}

bool WriteDocumentBinary(const std::string& fileName, const std::string& text, bool purge) {
  std::string extension;
  const size_t dot = fileName.find_last_of('.');
  if (dot != std::string::npos) extension = fileName.substr(dot, 4);
  extension = UpperCaseByLocale(extension);
  const std::vector<uint8_t> image = extension == ".LIB" && ModelState.ProgramUnitList.size() > 1
                                         ? WriteLibraryImage(text)
                                         : WriteDocumentImage(text, purge);
  const int32_t code =
      ReplaceFileBytes(fileName, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  if (code != 0) {
    SetCalcError(code == 5 ? kMsgFileAccessDenied : kMsgUnexpectedIOError, std::to_string(code));
    ReportFileWriteError(fileName, code);
    return false;
  }
  return true;
}

bool ReadDocumentBinary(const std::string& fileName, TDocumentReadResult& result) {
  std::vector<uint8_t> data;
  int32_t ioResult = 0;
  try {
    ioResult = ReadFileBytes(fileName, data);
  } catch (const std::bad_alloc&) {
    SetCalcError(kMsgOutOfMemory);
    return false;
  }
  if (ioResult == 2) {
    SetCalcError(kMsgUnexpectedIOError, "2");
    ReportIOError(2);  // not found
    return false;
  }
  if (ioResult != 0) {
    SetCalcError(kMsgUnexpectedIOError, std::to_string(ioResult));
    return false;
  }
  result = ReadDocumentImage(data.data(), data.size());
  return result.Read;
}

}  // namespace voq
