#include "macros/macro_table_commands.h"

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/search_path.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "language/operands.h"
#include "macros/macro_host.h"
#include "macros/macro_registry.h"
#include "macros/macro_text.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/solution_text.h"
#include "session/document_reset.h"
#include "tables/lookup_table_files.h"
#include "tables/new_table.h"
#include "tables/table_files.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace macro_tables {

// One single quote removed at each end when the text has both.
std::string WithoutEnclosingQuotes(const std::string& text) {
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return text.substr(1, text.size() - 2);
  return text;
}

// Every single quote deleted (a table name written with or without quotes).
std::string WithoutQuotes(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c != '\'') s += c;
  return s;
}

// The line is not a command this program understands: error 359 naming it.
void Unrecognized(const std::string& line) {
  CoreState.CalcErrorCode = kMsgUnknownCommand;
  SetMessageArg(1, line);
}

std::string Next(std::string& rest) {
  std::string token;
  SplitFirstToken(rest, token);
  return token;
}

// The variable of the main program named name, added when missing (the
// table columns are main-program variables whatever unit is current); 0
// when the name cannot be a variable, with no error left behind.
int32_t MainProgramVariable(const std::string& name) {
  if (ModelState.MainProgramUnit == nullptr || name.empty()) return 0;
  TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const int32_t error = CoreState.CalcErrorCode;
  int32_t index = FindOrAddVariable(name, -1, -1);
  if (CoreState.CalcErrorCode != error) {
    index = 0;
    CoreState.CalcErrorCode = error;
  }
  ModelState.CurrentProgramUnit = saved;
  return index;
}

const char* KindName(int32_t kind) { return kind == kParametricTableKind ? "Parametric" : "Lookup"; }

// The column chain of table tableNumber of form (the shown table's own
// chain while it is shown).
TTableColumnRecord* TableColumns(TTableForm& form, int32_t tableNumber) {
  if (tableNumber == form.CurrentTable || tableNumber == 0) return form.Columns;
  TTableHeaderRecord* h = TableHeader(form.TableKind, tableNumber);
  return h != nullptr ? h->Columns : nullptr;
}

// --- NEWTABLE -------------------------------------------------------------------------

bool NewTableCommand(const std::string& line) {
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) {
    CoreState.CalcErrorCode = kMsgNewTableFormat;
    return true;
  }
  std::string rest = UpperCaseText(line.substr(blank + 1));
  const std::string name = WithoutEnclosingQuotes(Next(rest));
  if (name.empty()) return true;
  std::string count = Next(rest);
  if (count.compare(0, 3, "ROW") == 0 || count.compare(0, 3, "RUN") == 0) count = Next(rest);
  int32_t runs = 0;
  if (!count.empty() && !MacroTryInteger(count, runs)) {
    MacroIntegerConversionError(count);
    return true;
  }
  if (runs == 0) return true;
  // A table of negative runs, or more than the new-table dialog allows,
  // cannot be made: the line has the wrong form.
  if (runs < 0 || runs > kMacroMaxTableRuns) {
    CoreState.CalcErrorCode = kMsgNewTableFormat;
    return true;
  }
  WriteMacroLog("Creating Parametric Table '" + name + "' with " + std::to_string(runs) + " rows and variables " +
                rest + "\n");
  std::vector<int32_t> order(1, 0);
  for (;;) {
    const std::string variable = Next(rest);
    if (variable.empty()) break;
    const int32_t index = MainProgramVariable(variable);
    if (index <= 0) break;
    // A variable named twice keeps its one column.
    bool listed = false;
    for (size_t k = 1; k < order.size(); ++k) listed = listed || order[k] == index;
    if (!listed) order.push_back(index);
  }
  if (order.size() < 2) return true;
  // The shown table keeps its state before the column order is rebuilt.
  if (TTableForm* form = TablesState.TableForms[size_t(kParametricTableKind)].get()) form->MultipleTableRefresh();
  TablesState.ParametricColumnOrder = order;
  TablesState.NewTableColumnCount = int32_t(order.size()) - 1;
  CreateParametricTable(runs, name);
  if (TTableForm* form = TablesState.TableForms[size_t(kParametricTableKind)].get()) form->Visible = true;
  Macros().TablesChanged(kParametricTableKind, true);
  return true;
}

// --- ALTERVAL -------------------------------------------------------------------------

enum class AlterMode { None, Linear, Geometric, Clear };

bool AlterValCommand(const std::string& line) {
  TTableForm* form = TablesState.TableForms[size_t(kParametricTableKind)].get();
  if (form == nullptr) {
    CoreState.CalcErrorCode = kMsgAlterValWithoutTable;
    return true;
  }
  std::string rest = line;
  Next(rest);
  const std::string table = WithoutQuotes(Next(rest)).substr(0, 30);
  int32_t tab = 0;
  if (form->ExistingName(table, tab) == 0) {
    CoreState.CalcErrorCode = kMsgAlterValWithoutTable;
    return true;
  }
  if (form->CurrentTable != tab) {
    form->SwitchToTab(tab - 1);
    Macros().TablesChanged(kParametricTableKind, false);
  }
  const int32_t rowCount = TablesState.TableRowCounts[size_t(kParametricTableKind)];
  int32_t firstRow = 1;
  int32_t lastRow = rowCount;
  Extended first = 1;
  Extended step = 0;
  AlterMode mode = AlterMode::None;

  const std::string variable = Next(rest).substr(0, 30);
  const int32_t index = MainProgramVariable(variable);
  TTableColumnRecord* column = nullptr;
  for (TTableColumnRecord* c = form->Columns; c != nullptr && index > 0; c = c->Next)
    if (c->VariableIndex == index) column = c;
  if (column == nullptr) {
    // Not a column of this table: said in the log, and the run goes on.
    SetMessageArg(1, "Variable " + variable);
    WriteMacroLog(GetMessageText(kMsgNotInParametricTable) + " " + line + "\n");
    return true;
  }

  WriteMacroLog("Altering values for " + variable + "  ");
  auto readValue = [&](const std::string& text, Extended& value) {
    bool ok = false;
    const Extended v = ParseReal(text, ok);
    if (!ok) {
      WriteMacroLog("\n");
      Unrecognized(line);
      return false;
    }
    value = v;
    return true;
  };
  for (;;) {
    const std::string token = Next(rest);
    if (token.empty()) break;
    const std::string key = UpperCaseText(token);
    const size_t dots = token.find("..");
    if (key == "ROWS") continue;
    if (dots != std::string::npos) {
      if (!MacroTryInteger(token.substr(0, dots), firstRow) || !MacroTryInteger(token.substr(dots + 2), lastRow)) {
        WriteMacroLog("\n");
        Unrecognized(line);
        return true;
      }
      WriteMacroLog(std::to_string(firstRow) + ".." + std::to_string(lastRow) + "  ");
    } else if (key == "FIRST" || key == "LAST" || key == "INC" || key == "MULT") {
      const std::string text = Next(rest);
      Extended v = 0;
      if (!readValue(text, v)) return true;
      if (key == "FIRST") {
        first = v;
        WriteMacroLog("First=" + text + "  ");
      } else if (key == "LAST") {
        mode = AlterMode::Linear;
        // The step of a ramp from the first value to v over the rows known
        // now; a single row simply takes the first value.
        // (The row difference is taken in reals: the rows are not checked
        // yet and their difference may not fit an integer.)
        step = lastRow != firstRow ? (v - first) / (Extended(lastRow) - Extended(firstRow)) : Extended(0);
        WriteMacroLog("Last=" + text + "  ");
      } else if (key == "INC") {
        mode = AlterMode::Linear;
        step = v;
        WriteMacroLog("Inc=" + text + "  ");
      } else {
        mode = AlterMode::Geometric;
        step = v;
        WriteMacroLog("Mult=" + text + "  ");
      }
    } else if (key == "CLEAR") {
      mode = AlterMode::Clear;
      step = 0;
      WriteMacroLog("Clear ");
    }
  }
  WriteMacroLog("\n");
  if (mode == AlterMode::None) return true;
  // Rows beyond the table are refused before any cell changes.
  const bool firstOutside = firstRow < 1 || firstRow > rowCount;
  const bool lastOutside = lastRow < 1 || lastRow > rowCount;
  if (firstOutside || lastOutside) {
    SetMessageArg(1, std::to_string(firstOutside ? firstRow : lastRow));
    SetMessageArg(2, "Parametric");
    ReportMacroProblem(GetMessageText(kMsgTableRowRange));
    return true;
  }
  Extended value = mode == AlterMode::Clear ? BlankValue : first;
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    form->SetmyCell(form->CurrentTable, kParametricTableKind, value, row, column->ColumnNumber, 1);
    if (mode == AlterMode::Linear) value += step;
    else if (mode == AlterMode::Geometric) value *= step;
  }
  Macros().TablesChanged(kParametricTableKind, false);
  return true;
}

// --- PARAMETRIC[...]= and LOOKUP[...]= --------------------------------------------------

// The line as typed is kept for the log and for the case of a string value:
// the table name and the keywords are compared without regard to case.
bool CellCommand(const std::string& line) {
  std::string rest = line;
  const std::string token = Next(rest);
  const std::string upper = UpperCaseText(token);
  int32_t kind = 0;
  size_t open = 0;
  if (upper.compare(0, 11, "PARAMETRIC[") == 0) {
    kind = kParametricTableKind;
    open = 11;
  } else if (upper.compare(0, 7, "LOOKUP[") == 0) {
    kind = kLookupTableKind;
    open = 7;
  } else {
    return false;
  }
  const size_t close = token.rfind(']');
  if (close == std::string::npos || close < open) return false;
  const std::string inside = token.substr(open, close - open);
  // The name runs to the first separator; a quoted name runs to its closing
  // quote, so a name may hold the separator and the lines recorded with a
  // comma after the name read back whatever the separator.
  std::string name;
  size_t at = 0;
  const std::string trimmedInside = TrimLeftBlanksAndTabs(inside);
  at = inside.size() - trimmedInside.size();
  if (at < inside.size() && inside[at] == '\'') {
    const size_t quote = inside.find('\'', at + 1);
    if (quote == std::string::npos) return false;
    name = inside.substr(at + 1, quote - at - 1);
    at = quote + 1;
    while (at < inside.size() && inside[at] == ' ') ++at;
    if (at >= inside.size() || (inside[at] != CoreState.ArgumentSeparator && inside[at] != ',')) return false;
    ++at;
  } else {
    const size_t separator = inside.find(CoreState.ArgumentSeparator);
    if (separator == std::string::npos) return false;
    name = TrimBlanksAndTabs(inside.substr(0, separator));
    at = separator + 1;
  }
  const size_t separator = inside.find(CoreState.ArgumentSeparator, at);
  if (separator == std::string::npos) return false;
  int32_t row = 0;
  int32_t columnNumber = 0;
  if (!MacroTryInteger(inside.substr(at, separator - at), row) ||
      !MacroTryInteger(inside.substr(separator + 1), columnNumber))
    return false;
  TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  if (form == nullptr) return false;
  int32_t tableNumber = 0;
  if (form->ExistingName(name, tableNumber) == 0) return false;

  // The named table's own size: another tab may be larger or smaller than
  // the one shown.
  int32_t rows = 0;
  int32_t columns = 0;
  form->MultipleTableRowsCols(tableNumber, rows, columns);
  if (row < 1 || row > rows) {
    SetMessageArg(1, std::to_string(row));
    SetMessageArg(2, KindName(kind));
    ReportMacroProblem(GetMessageText(kMsgTableRowRange));
    return true;
  }
  TTableColumnRecord* column = ColumnAtPosition(TableColumns(*form, tableNumber), columnNumber);
  if (columnNumber < 1 || columnNumber > columns || column == nullptr) {
    SetMessageArg(1, std::to_string(columnNumber));
    SetMessageArg(2, KindName(kind));
    ReportMacroProblem(GetMessageText(kMsgTableColumnRange));
    return true;
  }
  // The value follows the "=" (the token ends before it, or at a blank).
  rest = TrimLeftBlanksAndTabs(rest);
  if (!rest.empty() && rest[0] == '=') rest.erase(0, 1);
  const std::string text = TrimBlanksAndTabs(Next(rest));
  Extended value = BlankValue;
  if (text.empty()) {
    value = BlankValue;
  } else if (kind == kLookupTableKind ? column->Format.Style == kStyleStringConstant : column->IsString != 0) {
    value = Extended(StringConstIndex(text));
  } else {
    bool ok = false;
    value = ParseReal(text, ok);
    if (!ok) {
      SetMessageArg(1, std::to_string(row));
      SetMessageArg(2, std::to_string(columnNumber));
      SetMessageArg(3, KindName(kind));
      ReportMacroProblem(GetMessageText(kMsgNonNumericTableValue));
      return true;
    }
  }
  form->SetmyCell(tableNumber, kind, value, row, column->ColumnNumber, 1);
  Macros().TablesChanged(kind, false);
  WriteMacroLog(line + "\n");
  return true;
}

// --- NEWLOOK and OPENLOOK ---------------------------------------------------------------

bool NewLookCommand(const std::string& line) {
  std::string rest = line;
  Next(rest);
  const std::string name = WithoutEnclosingQuotes(Next(rest));
  if (name.empty()) return true;
  int32_t rows = 0;
  int32_t columns = 0;
  for (;;) {
    const std::string key = Next(rest);
    if (key.empty()) break;
    if (key != "ROWS" && key != "COLS") continue;
    const std::string text = Next(rest);
    int32_t n = 0;
    if (!MacroTryInteger(text, n)) {
      MacroIntegerConversionError(text);
      return true;
    }
    (key == "ROWS" ? rows : columns) = n;
  }
  // A table needs rows and columns, and no more than the new-lookup dialog
  // allows: a line without them is refused rather than left empty.
  if (rows < 1 || rows > kMacroMaxLookupRows || columns < 1 || columns > kMacroMaxLookupColumns) {
    Unrecognized(TrimBlanksAndTabs(line));
    return true;
  }
  TTableForm* form = TablesState.TableForms[size_t(kLookupTableKind)].get();
  if (form != nullptr) form->MultipleTableRefresh();
  TablesState.NewTableKind = kLookupTableKind;
  TablesState.TableRowCounts[size_t(kLookupTableKind)] = rows;
  TablesState.TableColumnCounts[size_t(kLookupTableKind)] = columns;
  if (form == nullptr) {
    form = CreateTableForm(kLookupTableKind);
  } else {
    form->MultipleTableSetup();
  }
  if (form == nullptr || CoreState.CalcErrorCode != 0) return true;
  form->Visible = true;
  form->TableName = name;
  form->MultipleTableRefresh();
  MarkDocumentChanged();
  WriteMacroLog("New Lookup Table '" + name + "' with " + std::to_string(rows) + " rows and " +
                std::to_string(columns) + " columns.\n");
  Macros().TablesChanged(kLookupTableKind, true);
  return true;
}

bool OpenLookCommand(const std::string& line) {
  const std::string file = TrimBlanksAndTabs(TrimLeftBlanksAndTabs(line).substr(8));
  WriteMacroLog("Opening Lookup File " + file + "\n");
  std::string resolved;
  if (file.empty() || !FileExistsOnPath(file, &resolved)) {
    SetMessageArg(1, file);
    ReportMacroProblem(GetMessageText(kMsgLookupNotFound));
    CoreState.CalcErrorCode = kMsgLookupNotFound;
    return true;
  }
  const int32_t read = OpenLookupFiles({resolved}, nullptr);
  if (read > 0) Macros().TablesChanged(kLookupTableKind, true);
  return true;
}

// --- SAVESOL, SAVETABLE, SAVELOOK, SAVEARR ------------------------------------------------

// What a failed writer that said nothing itself stops the run with.
std::string NotWrittenText(const std::string& file) { return "The file " + file + " could not be written."; }

// The file name of rest and the APPEND flag anywhere after it; false when
// the name is too short to be a file (nothing is written then).
bool ResultFile(std::string& rest, std::string& file, bool& append) {
  file = WithoutEnclosingQuotes(Next(rest));
  append = UpperCaseText(rest).find("APPEND") != std::string::npos;
  return file.size() > 3;
}

bool SaveSolCommand(const std::string& line) {
  std::string rest = line;
  Next(rest);
  std::string file;
  bool append = false;
  if (!ResultFile(rest, file, append)) return true;
  WriteMacroLog("Saving Solution Window to file " + file + "\n");
  // Without a solve the variables hold their guesses, which would be
  // saved as if they solved the equations: refused as PRINT SOL is.
  if (!ModelState.SolutionAvailable) {
    CoreState.CalcErrorCode = kMsgPrintError;
    SetMessageArg(1, "Solution");
    return true;
  }
  const int64_t alerts = CoreState.ShownAlertCount;
  if (!SaveSolution(file, append, true)) StopMacroAfterFailedStep(alerts, NotWrittenText(file));
  return true;
}

// SAVETABLE and SAVELOOK name the table; SAVEARR writes the Arrays table.
bool SaveTableCommand(const std::string& line, int32_t kind, const char* what) {
  TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  if (form == nullptr) return false;
  std::string rest = line;
  Next(rest);
  if (kind != kArraysTableKind) {
    // A name that is no table of the window is an error: writing the shown
    // table instead would put another table's values in the file.
    const std::string name = WithoutQuotes(Next(rest));
    int32_t tab = 0;
    if (form->ExistingName(name, tab) == 0) {
      SetCalcError(kind == kParametricTableKind ? kMsgParametricTableMissing : kMsgLookupTableMissing, name);
      return true;
    }
    if (form->CurrentTable != tab) {
      form->SwitchToTab(tab - 1);
      Macros().TablesChanged(kind, false);
    }
  }
  std::string file;
  bool append = false;
  if (!ResultFile(rest, file, append)) return true;
  WriteMacroLog(std::string("Saving ") + what + " Table to file " + file + "\n");
  const int64_t alerts = CoreState.ShownAlertCount;
  // A lookup table goes through the Lookup window's own writer, whose
  // extension chooses the form (".LKT" the table section, ".CSV" values,
  // text with its counts and formats): LOOKUP and OPENLOOK read back what
  // SAVELOOK wrote. Appending adds the rows as text.
  const bool lookupFile = kind == kLookupTableKind && !append;
  const bool written = lookupFile ? WriteLookupFile(file) : SaveTable(*form, file, append);
  if (!written) {
    // The lookup writer shows its cause with the file and leaves a bare I/O
    // number behind: the words it showed are the reason.
    if (lookupFile && CoreState.ShownAlertCount > alerts) CoreState.CalcErrorCode = 0;
    StopMacroAfterFailedStep(alerts, NotWrittenText(file));
  }
  return true;
}

}  // namespace macro_tables

void InstallTableMacroCommands() {
  using namespace macro_tables;
  SetMacroCommand("NEWTABLE", NewTableCommand);
  SetMacroCommand("ALTERVAL", AlterValCommand);
  SetMacroCommand("PARAMETRIC[", CellCommand);
  SetMacroCommand("LOOKUP[", CellCommand);
  SetMacroCommand("NEWLOOK", NewLookCommand);
  SetMacroCommand("OPENLOOK", OpenLookCommand);
  SetMacroCommand("SAVESOL", SaveSolCommand);
  SetMacroCommand("SAVETABLE",
                  [](const std::string& line) { return SaveTableCommand(line, kParametricTableKind, "Parametric"); });
  SetMacroCommand("SAVELOOK",
                  [](const std::string& line) { return SaveTableCommand(line, kLookupTableKind, "Lookup"); });
  SetMacroCommand("SAVEARR",
                  [](const std::string& line) { return SaveTableCommand(line, kArraysTableKind, "Arrays"); });
}

}  // namespace voq
