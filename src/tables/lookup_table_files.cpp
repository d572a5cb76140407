#include "tables/lookup_table_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/search_path.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "language/directives.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "language/operands.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "tables/lookup_files.h"
#include "tables/table_files.h"
#include "tables/table_model.h"
#include "tables/table_section.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr const char* kLookupFileFilter =
    "VOQ Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files (*.CSV)|*.CSV|All types (*.*)|*.*";
constexpr const char* kLookupFileVersion = "1.000";
// A string cell at or above this index is an empty string.
constexpr Extended kBlankStringIndex = 32766;

std::string LookupBaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string UpperExtension(const std::string& name) { return UpperCaseText(ExtensionOf(name)); }

std::string WithoutExtension(const std::string& name) {
  const std::string base = LookupBaseName(name);
  const size_t dot = base.find_last_of('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

TTableForm* FilesLookupForm() { return TablesState.TableForms[size_t(kLookupTableKind)].get(); }

// A new tab of rows x columns (the window created when needed).
TTableForm* NewLookupTab(int32_t rows, int32_t columns) {
  TablesState.TableRowCounts[size_t(kLookupTableKind)] = rows;
  TablesState.TableColumnCounts[size_t(kLookupTableKind)] = columns;
  TTableForm* form = FilesLookupForm();
  if (form == nullptr) return CreateTableForm(kLookupTableKind);
  form->MultipleTableRefresh();
  form->MultipleTableSetup();
  return CoreState.CalcErrorCode == 0 ? form : nullptr;
}

// The table just read takes the file's name; an existing table of that
// name is replaced when the user agrees.
int32_t NameNewTable(TTableForm& form, const std::string& path) {
  const std::string name = WithoutExtension(path);
  const int32_t fresh = form.CurrentTable;
  int32_t existing = 0;
  for (size_t t = 0; t < form.TabCaptions.size(); ++t) {
    if (int32_t(t) + 1 != fresh && UpperCaseText(form.TabCaptions[t]) == UpperCaseText(name)) existing = int32_t(t) + 1;
  }
  if (existing > 0) {
    SetMessageArg(1, "Lookup");
    SetMessageArg(2, name);
    if (ShowAlert(GetMessageText(kMsgReplaceTableQuestion), kAlertWarningOkCancel, true) != kResultOk) {
      form.DeleteSingleTable(fresh);
      CoreState.CalcErrorCode = kMsgCancelled;
      return CoreState.CalcErrorCode;
    }
    form.DeleteSingleTable(existing);
  }
  form.TableName = name;
  form.MultipleTableRefresh();
  if (TTableHeaderRecord* header = TableHeader(kLookupTableKind, form.CurrentTable)) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    header->FileName = ec ? path : full.string();
    header->FileDate = FileDateOf(header->FileName);
  }
  return 0;
}

int32_t ReadLktTab(const std::string& path, bool tellErrors) {
  std::vector<uint8_t> bytes;
  const int32_t ioResult = ReadFileBytes(path, bytes);
  if (ioResult == 2) {
    SetCalcError(kMsgFileNotFound, path);
    return CoreState.CalcErrorCode;
  }
  if (ioResult != 0) {
    SetMessageArg(1, std::to_string(ioResult));
    SetMessageArg(2, path);
    SetCalcError(kMsgFileReadIOError);
    return CoreState.CalcErrorCode;
  }
  size_t pos = 16;
  if (bytes.size() < pos ||
      !ReadTableSection(bytes.data(), bytes.size(), pos, TableKindToWindowTag(kLookupTableKind), nullptr, 10.0)) {
    if (CoreState.CalcErrorCode == 0) SetCalcError(kMsgLookupReadError);
    NameFileOfReadError("", path);
    // Told as the text forms tell theirs: Open Lookup Table shows no error
    // of its own.
    if (tellErrors) ShowEquationError(CoreState.CalcErrorCode, 0, 0, 0);
    return CoreState.CalcErrorCode;
  }
  TTableForm* form = FilesLookupForm();
  if (form == nullptr) return CoreState.CalcErrorCode = kMsgLookupReadError;
  // The stored rectangle is the window's outer bounds (frame and caption
  // included); its size becomes the window's outer size. An empty or
  // inverted rectangle leaves the window as it is.
  if (pos + 8 <= bytes.size()) {
    auto word = [&](size_t at) { return int32_t(int16_t(uint16_t(bytes[at]) | uint16_t(bytes[at + 1]) << 8)); };
    const int32_t width = word(pos + 4) - word(pos);
    const int32_t height = word(pos + 6) - word(pos + 2);
    if (width > 0 && height > 0) {
      form->WindowWidth = width;
      form->WindowHeight = height;
      form->WindowSizeRead = true;
    }
  }
  return NameNewTable(*form, path);
}

// The widest lookup table the window holds.
constexpr int64_t kMaxFileLookupColumns = 1000;

// Removes the tab a failed reading added and shows the table the window
// showed before (the window goes when it was made for that tab).
void DropNewTab(bool hadWindow, int32_t previousTable) {
  TTableForm* form = FilesLookupForm();
  if (form == nullptr) return;
  if (!hadWindow) {
    // The window was made for the failed table: it goes with its table
    // list, or the list's empty table would be saved and printed.
    form->DisposeAll();
    return;
  }
  form->DeleteSingleTable(form->CurrentTable);
  if (previousTable >= 1 && previousTable <= int32_t(form->TabCaptions.size())) form->SwitchToTab(previousTable - 1);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  TTableTextReader in{text, 0};
  std::string line;
  while (in.ReadLine(line)) lines.push_back(line);
  return lines;
}

// ".CSV" and the text form: the counts and format lines give the table's
// shape, titles and formats; the values are read by the table reader, so a
// quoted value makes a string column. Every count is checked against the
// lines the file holds before the table is made.
int32_t ReadTextTab(const std::string& fileName, bool tellErrors) {
  std::string path = fileName;
  FileExistsOnPath(fileName, &path);
  std::vector<uint8_t> bytes;
  if (const int32_t ioResult = ReadFileBytes(path, bytes); ioResult != 0) {
    if (tellErrors) ReportIOError(ioResult);
    if (CoreState.CalcErrorCode == 0) {
      SetMessageArg(1, std::to_string(ioResult));
      SetMessageArg(2, path);
      CoreState.CalcErrorCode = kMsgFileReadIOError;
    }
    return CoreState.CalcErrorCode;
  }
  const std::string text(bytes.begin(), bytes.end());
  const std::vector<std::string> lines = SplitLines(text);
  size_t dataLines = lines.size();
  while (dataLines > 0 && TrimBlanksAndControls(lines[dataLines - 1]).empty()) --dataLines;
  int64_t rows = 0;
  int64_t columns = 0;
  size_t firstData = 0;
  std::vector<TLookupColumnNode> formats;
  if (UpperExtension(path) == ".CSV") {
    rows = int64_t(dataLines);
    columns = rows > 0 ? LookupCsvColumnCount(lines[0], LookupCsvSeparator(lines[0])) : 0;
  } else {
    std::istringstream head(lines.empty() ? std::string() : lines[0]);
    if (!(head >> rows >> columns) || columns == 0) {
      SetCalcError(kMsgLookupReadError);
      if (tellErrors) ShowEquationError(CoreState.CalcErrorCode, 0, 0, 0);
      return CoreState.CalcErrorCode;
    }
    firstData = 1;
    if (columns < 0) {
      columns = -columns;
      // An empty format line ends the reading: the columns after it keep
      // their defaults and the values follow it.
      if (columns <= kMaxFileLookupColumns) {
        for (int64_t c = 0; c < columns && firstData < lines.size() && !TrimBlanksAndControls(lines[firstData]).empty();
             ++c, ++firstData) {
          formats.emplace_back();
          ReadLookupFormatLine(lines[firstData], formats.back());
        }
      }
    }
    if (rows < 0) rows = dataLines > firstData ? int64_t(dataLines - firstData) : 0;
  }
  if (columns > kMaxFileLookupColumns) {
    SetCalcError(kMsgColumnLimit, std::to_string(kMaxFileLookupColumns));
    if (tellErrors) ShowEquationError(CoreState.CalcErrorCode, 0, 0, 0);
    return CoreState.CalcErrorCode;
  }
  // Each row takes at least one line: a file that ends before its counted
  // rows is refused before anything is allocated for them.
  if (rows <= 0 || columns <= 0 || rows > int64_t(dataLines) - int64_t(firstData)) {
    SetCalcError(kMsgLookupReadError);
    if (tellErrors) ShowEquationError(CoreState.CalcErrorCode, 0, 0, 0);
    return CoreState.CalcErrorCode;
  }
  const bool hadWindow = FilesLookupForm() != nullptr;
  const int32_t previousTable = hadWindow ? FilesLookupForm()->CurrentTable : 0;
  TTableForm* form = NewLookupTab(int32_t(rows), int32_t(columns));
  if (form == nullptr) return CoreState.CalcErrorCode != 0 ? CoreState.CalcErrorCode : 99;
  TTableColumnRecord* c = form->Columns;
  for (const TLookupColumnNode& node : formats) {
    if (c == nullptr) break;
    c->Name = node.Units.empty() ? node.Name : (node.Name + "\r[" + node.Units + "]").substr(0, 30);
    c->Format = node.Format;
    c->IsString = node.IsString;
    c = c->Next;
  }
  TTableTextReader in{text, 0};
  std::string skipped;
  for (size_t k = 0; k < firstData; ++k) in.ReadLine(skipped);
  if (!ReadTable(*form, in, false, path)) {
    const int32_t error = CoreState.CalcErrorCode;
    DropNewTab(hadWindow, previousTable);
    CoreState.CalcErrorCode = error;
    if (tellErrors) ShowEquationError(CoreState.CalcErrorCode, 0, 0, 0);
    return CoreState.CalcErrorCode;
  }
  for (TTableColumnRecord* col = form->Columns; col != nullptr; col = col->Next) {
    for (int32_t r = 1; r <= int32_t(rows); ++r) {
      col->SetFlag(r, 1);
      // "' '" is how a blank string cell is written: it reads back blank,
      // as the equations' reader of the same file has it.
      const Extended v = col->Cell(r);
      if (col->IsString != 0 && !IsBlank(v) && TrimBlanksAndControls(StringConstText(int32_t(v))).empty())
        col->SetCell(r, BlankValue);
    }
  }
  return NameNewTable(*form, path);
}

char StyleLetter(uint8_t style) {
  switch (style) {
    case 0: return 'E';
    case 1: return 'F';
    case 2: return 'N';
    case 4: return 'S';
    default: return 'A';
  }
}

// A number as the text files write it, "d.ddddddddE+XX" with the decimal
// separator: nine significant digits where they read back as the very
// value (the form these files have always had), else as many more as that
// takes, up to the 21 that tell any 10-byte real exactly. A table written
// as text and read back (LOOKUP, OPENLOOK, Open Lookup Table) keeps its
// values, as the ".LKT" form, which stores the reals themselves, does.
std::string ExactNumberText(Extended v) {
  std::string text = RealToStr(TDisplayFormat{kStyleExponential, 8}, v);
  Extended back = 0;
  if (!std::isfinite(v) || IsInfinityValue(v) || (TryStrToReal(text, back) && back == v)) return text;
  for (int decimals = 9; decimals <= 20; ++decimals) {
    char buffer[64];
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, decimals);
    if (end.ec != std::errc()) break;
    // "1.234e+05": the exponent letter as RealToStr writes it, the
    // platform's decimal separator.
    std::string candidate(buffer, end.ptr);
    for (char& ch : candidate) {
      if (ch == 'e') ch = 'E';
      if (ch == '.') ch = CoreState.DecimalSeparator;
    }
    text = candidate;
    if (TryStrToReal(text, back) && back == v) break;
  }
  return text;
}

std::string CellText(const TTableColumnRecord& c, int32_t row) {
  const Extended v = c.Cell(row);
  if (c.IsString != 0 || c.Format.Style == kStyleStringConstant) {
    if (IsBlank(v) || v >= kBlankStringIndex || v < 1) return "' '";
    return "'" + StringConstText(int32_t(v)) + "'";
  }
  return ExactNumberText(v);
}

// Equations reading lookup tables are compiled again after a table was
// written, so that nothing kept refers to the old table.
void ForgetLookupEquations() {
  if (ModelState.CurrentProgramUnit == nullptr) return;
  for (TEquationRecord* e = ModelState.CurrentProgramUnit->FirstEquation; e != nullptr; e = e->Next) {
    for (int32_t w : e->Code) {
      if (w >= 244 && w <= 246) {
        e->Text.reset();
        break;
      }
    }
  }
}

// The text of a string variable of the main program ("" when it has none).
std::string StringVariableText(const std::string& name) {
  TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const int32_t index = FindOrAddVariable(name, -1, -1);
  ModelState.CurrentProgramUnit = saved;
  const TVariableRecord* v =
      ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(index) : nullptr;
  if (v == nullptr || v->Value < 1 || v->Value > Extended(CoreState.StringConstants.size())) return "";
  return StringConstText(int32_t(v->Value));
}

bool IsStringVariableName(const std::string& text) {
  return (!text.empty() && text.back() == '$') || text.find("$[") != std::string::npos;
}

bool RefusedInRoutine(const char* directive) {
  if (ModelState.CompilingFunctionIndex == 0) return false;
  SetMessageArg(1, directive);
  CoreState.CalcErrorCode = kMsgDirectiveInMainOnly;
  return true;
}

// The tab of the window holding the file, unchanged since it was read; a
// tab whose file changed is deleted so that the file is read again.
int32_t FindOpenLookupFile(TTableForm& form, const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  const std::string wanted = UpperCaseText(ec ? path : full.string());
  auto* list = TablesState.TableLists[size_t(kLookupTableKind)].get();
  if (list == nullptr) return 0;
  for (size_t t = 0; t < list->size(); ++t) {
    TTableHeaderRecord& header = *(*list)[t];
    if (UpperCaseText(header.FileName) != wanted) continue;
    if (header.FileDate == FileDateOf(header.FileName)) return int32_t(t) + 1;
    form.DeleteSingleTable(int32_t(t) + 1);
    return 0;
  }
  return 0;
}

// After a file dialog answered a directive's "?", the Equations text names
// the chosen file, so the next solve asks nothing: the first line of the
// directive (earlier ones were rewritten when answered) whose text holds
// " ?" and no "??" gets the file in place of its first " ?"'s "?".
void WriteChosenFileIntoLine(const std::string& directive, const std::string& chosen) {
  EquationsEditor& editor = Equations();
  const std::string text = editor.GetText();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (UpperCaseText(TrimBlanksAndControls(line)).rfind(directive, 0) == 0 && line.find(" ?") != std::string::npos &&
        line.find("??") == std::string::npos) {
      std::string changed = line;
      changed.replace(line.find(" ?") + 1, 1, chosen);
      editor.ReplaceText(line, changed);
      return;
    }
    start = end + 1;
  }
}

class LookupDirectiveServices : public DirectiveServices {
 public:
  void SaveLookupDirective(const std::string& directive) override {
    if (RefusedInRoutine("$SaveLookup")) return;
    const size_t blank = directive.find(' ');
    TTableForm* form = FilesLookupForm();
    if (form == nullptr || blank == std::string::npos) {
      CoreState.CalcErrorCode = kMsgSaveLookupError;
      return;
    }
    std::string rest = TrimBlanksAndControls(directive.substr(blank));
    TSaveLookupDirective entry;
    if (!rest.empty() && rest[0] == '\'') {
      const size_t close = rest.find('\'', 1);
      if (close == std::string::npos) {
        CoreState.CalcErrorCode = kMsgSaveLookupError;
        return;
      }
      const std::string name = rest.substr(1, close - 1);
      rest = TrimBlanksAndControls(rest.substr(close + 1));
      int32_t index = 0;
      if (form->ExistingName(name, index) != 0) {
        entry.Table = index;
      } else if (name.empty() && form->TabCaptions.size() <= 1) {
        entry.Table = 0;
      } else {
        SetCalcError(kMsgLookupTableMissing, name);
        return;
      }
    } else {
      const size_t end = rest.find(' ');
      const std::string name = rest.substr(0, end);
      rest = end == std::string::npos ? std::string() : TrimBlanksAndControls(rest.substr(end));
      const int32_t index = name.size() > 1 && name.back() == '$' ? FindOrAddVariable(name, -1, -1) : 0;
      if (index <= 0) {
        CoreState.CalcErrorCode = 0;
        SetMessageArg(1, "Lookup table name");
        SetMessageArg(2, name);
        CoreState.CalcErrorCode = kMsgSaveLookupVariable;
        return;
      }
      entry.Table = -index;
    }
    if (rest.empty()) {
      CoreState.CalcErrorCode = kMsgSaveLookupError;
      return;
    }
    if (rest[0] == '?') {
      entry.File = "?" + std::to_string(LanguageState.CurrentStatementPosition.Line);
    } else if (rest[0] == '\'') {
      std::string file = rest;
      RemoveQuoteChars(file);
      if (CoreState.CalcErrorCode != 0) return;
      const std::string extension = UpperExtension(file);
      if (extension.empty()) {
        file += ".LKT";
      } else if (extension != ".LKT" && extension != ".TXT" && extension != ".CSV") {
        CoreState.CalcErrorCode = kMsgSaveLookupExtension;
        return;
      }
      entry.File = file;
    } else if (IsStringVariableName(rest)) {
      entry.File = rest;
    } else {
      SetMessageArg(1, "$SaveLookup directive");
      CoreState.CalcErrorCode = kMsgFileNameArgument;
      return;
    }
    LanguageState.SaveLookupDirectives.push_back(entry);
  }

  void OpenLookupDirective(const std::string& directive) override {
    if (RefusedInRoutine("$OpenLookup")) return;
    const size_t blank = directive.find(' ');
    if (blank == std::string::npos) return;
    const std::string rest = TrimBlanksAndControls(directive.substr(blank));
    // The file, then an optional target variable after a blank outside quotes.
    bool quoted = false;
    size_t split = std::string::npos;
    for (size_t i = 0; i < rest.size() && split == std::string::npos; ++i) {
      if (rest[i] == '\'') quoted = !quoted;
      if (rest[i] == ' ' && !quoted) split = i;
    }
    std::string file = rest.substr(0, split);
    std::string target = split == std::string::npos ? std::string() : TrimBlanksAndControls(rest.substr(split));
    if (!IsStringVariableName(target)) target.clear();
    if (!file.empty() && file[0] == '?') {
      // A calculation the Diagram window started by itself asks for no file.
      if (ModelState.DiagramUpdatingInputs) return;
      std::string chosen;
      if (!Platform().AskOpenFileName("Open Lookup File", kLookupFileFilter, 1, chosen)) {
        CoreState.CalcErrorCode = kMsgCancelled;
        return;
      }
      AddSearchDirectory(std::filesystem::path(chosen).parent_path().string());
      if (CoreState.DiagramInputStatement)
        Diagram().UpdateDiagramLookupChoice(directive, chosen);
      else
        WriteChosenFileIntoLine("$OPENLOOKUP", chosen);
      file = chosen;
    } else if (!file.empty() && file[0] == '\'') {
      RemoveQuoteChars(file);
      if (CoreState.CalcErrorCode != 0) return;
    } else if (IsStringVariableName(file)) {
      file = StringVariableText(file);
    }
    std::string path = file;
    FileExistsOnPath(file, &path);
    TTableForm* form = FilesLookupForm();
    std::string tableName;
    int32_t open = 0;
    if (form != nullptr) {
      const TTableHeaderRecord* current = TableHeader(kLookupTableKind, form->CurrentTable);
      std::error_code ec;
      const std::filesystem::path full = std::filesystem::absolute(path, ec);
      if (current != nullptr && UpperCaseText(current->FileName) == UpperCaseText(ec ? path : full.string())) {
        tableName = form->TableName;
      } else {
        open = FindOpenLookupFile(*form, path);
        if (open > 0) tableName = form->TabCaptions[size_t(open - 1)];
      }
    }
    if (tableName.empty()) {
      // The error stops the compile, whose report names the directive's
      // line: told here as well, it would be told twice.
      if (ReadLookupFile(path, false) != 0 || CoreState.CalcErrorCode != 0) return;
      tableName = FilesLookupForm()->TableName;
    }
    if (target.empty()) return;
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t index = FindOrAddVariable(target, -1, -1);
    TVariableRecord* v = ModelState.MainProgramUnit->Variable(index);
    if (v != nullptr && CoreState.CalcErrorCode == 0) {
      v->Value = StringConstIndex(tableName);
      v->UnknownPosition = -1;
      v->IsString = 1;
      RemoveFromVarOrder(index);
    }
    ModelState.CurrentProgramUnit = saved;
  }
};

LookupDirectiveServices directiveServices;
static_assert(sizeof(LookupDirectiveServices) == sizeof(void*),
              "services without data members: nothing in them can change");

void SaveLookupTables() {
  TTableForm* form = FilesLookupForm();
  if (form == nullptr || CoreState.CalcErrorCode != 0) return;
  for (const TSaveLookupDirective& entry : LanguageState.SaveLookupDirectives) {
    std::string file = entry.File;
    if (!file.empty() && file[0] == '?') {
      // A calculation the Diagram window started by itself asks for no file.
      if (ModelState.DiagramUpdatingInputs) return;
      std::string chosen;
      // Cancelling saves none of the remaining tables either.
      if (!Platform().AskSaveFileName("Save Lookup File", kLookupFileFilter, 1, chosen)) return;
      AddSearchDirectory(std::filesystem::path(chosen).parent_path().string());
      WriteChosenFileIntoLine("$SAVELOOKUP", "'" + chosen + "'");
      file = chosen;
    } else if (IsStringVariableName(file)) {
      file = StringVariableText(file);
    }
    int32_t table = entry.Table;
    if (table < 0) {
      const TVariableRecord* v =
          ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(-table) : nullptr;
      const std::string name = v != nullptr && v->Value >= 1 && v->Value <= Extended(CoreState.StringConstants.size())
                                   ? StringConstText(int32_t(v->Value))
                                   : "";
      if (form->ExistingName(name, table) == 0) continue;
    }
    if (table > 0 && table != form->CurrentTable) {
      form->MultipleTableRefresh();
      if (!form->SwitchToTab(table - 1)) continue;
    }
    // The table's own file, by its stored full name, when the directive
    // names it.
    if (const TTableHeaderRecord* header = TableHeader(kLookupTableKind, form->CurrentTable)) {
      if (!header->FileName.empty() &&
          UpperCaseText(WithoutExtension(header->FileName)) == UpperCaseText(WithoutExtension(file)) &&
          UpperExtension(header->FileName) == UpperExtension(file))
        file = header->FileName;
    }
    if (!WriteLookupFile(file)) return;
  }
}

}  // namespace

int32_t ReadLookupFile(const std::string& fileName, bool tellErrors) {
  try {
    if (UpperExtension(fileName).substr(0, 4) == ".LKT") {
      if (!std::filesystem::exists(fileName)) {
        SetCalcError(kMsgFileNotFound, fileName);
        return CoreState.CalcErrorCode;
      }
      return ReadLktTab(fileName, tellErrors);
    }
    return ReadTextTab(fileName, tellErrors);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return CoreState.CalcErrorCode;
  }
}

void WriteLookupText(std::ostream& out, bool withFormats, bool asCsv) {
  TTableForm* form = FilesLookupForm();
  if (form == nullptr) return;
  const int32_t rows = TablesState.TableRowCounts[size_t(kLookupTableKind)];
  const int32_t columns = TablesState.TableColumnCounts[size_t(kLookupTableKind)];
  if (!asCsv) {
    out << rows << ' ' << (withFormats ? -columns : columns) << "\r\n";
    if (withFormats) {
      for (const TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
        std::string title = c->Name;
        for (char& ch : title)
          if (ch == '\r') ch = ' ';
        out << StyleLetter(c->Format.Style) << int32_t(c->Format.Digits) << ' ' << title << "\r\n";
      }
    }
  }
  const char separator = asCsv ? CoreState.ArgumentSeparator : '\t';
  for (int32_t r = 1; r <= rows; ++r) {
    for (const TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) out << CellText(*c, r) << separator;
    out << "\r\n";
  }
}

bool WriteLookupFile(const std::string& fileName) {
  TTableForm* form = FilesLookupForm();
  if (form == nullptr) {
    SetCalcErrorWithHelp(kMsgNoLookupTable, 8);
    return false;
  }
  form->MultipleTableRefresh();
  TReplacingOutput out(fileName);
  // The file is put in place whole or not at all: a failure keeps the
  // lookup file written before and names it.
  const auto failed = [&] {
    const int32_t code = out.Result() != 0 ? out.Result() : kMsgUnexpectedIOError;
    ReportFileWriteError(fileName, code);
    if (CoreState.CalcErrorCode == 0)
      SetCalcError(code == 5 ? kMsgFileAccessDenied : kMsgUnexpectedIOError, std::to_string(code));
    return false;
  };
  if (!out) return failed();
  const std::string extension = UpperExtension(fileName);
  if (extension == ".LKT") {
    std::vector<uint8_t> bytes(16, 0);
    const std::string header = std::string("W") + kLookupFileVersion;
    bytes[0] = uint8_t(header.size());
    for (size_t i = 0; i < header.size() && i < 15; ++i) bytes[1 + i] = uint8_t(header[i]);
    WriteTableSection(bytes, TableKindToWindowTag(kLookupTableKind), false);
    // The window's outer bounds: left, top, right, bottom.
    auto word = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
    const int16_t rect[4] = {word(form->WindowLeft), word(form->WindowTop),
                             word(int64_t(form->WindowLeft) + form->WindowWidth),
                             word(int64_t(form->WindowTop) + form->WindowHeight)};
    for (int16_t v : rect) {
      bytes.push_back(uint8_t(uint16_t(v) & 0xFF));
      bytes.push_back(uint8_t(uint16_t(v) >> 8));
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  } else {
    WriteLookupText(out, extension != ".CSV", extension == ".CSV");
  }
  if (!out.Commit()) return failed();
  ForgetLookupEquations();
  form->Caption = "Lookup Table: " + fileName;
  return true;
}

int32_t OpenLookupFiles(const std::vector<std::string>& fileNames,
                        const std::function<void(const std::string&)>& recordMacro) {
  int32_t read = 0;
  for (const std::string& name : fileNames) {
    CoreState.CalcErrorCode = 0;
    if (ReadLookupFile(name) != 0 || CoreState.CalcErrorCode != 0) break;
    ++read;
    if (recordMacro) recordMacro("OpenLookup " + name);
  }
  if (read > 0) {
    // Equations compiled against the old tabs must look their tables up
    // again.
    const int32_t error = CoreState.CalcErrorCode;
    ClearCompiledEquations();
    CoreState.CalcErrorCode = error;
  }
  return read;
}

std::string CurrentLookupFileName() {
  TTableForm* form = FilesLookupForm();
  if (form == nullptr) return "";
  const TTableHeaderRecord* header = TableHeader(kLookupTableKind, form->CurrentTable);
  return header != nullptr ? header->FileName : std::string();
}

bool SaveLookupTableAs(const std::string& fileName) {
  if (!WriteLookupFile(fileName)) return false;
  AddSearchDirectory(std::filesystem::path(fileName).parent_path().string());
  return true;
}

void InstallLookupDirectives() {
  SetDirectiveServices(&directiveServices);
  SetLookupFileSaver(SaveLookupTables);
}

}  // namespace voq
