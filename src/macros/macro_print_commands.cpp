#include "macros/macro_print_commands.h"

#include <algorithm>
#include <exception>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "core/window_registry.h"
#include "documents/documents_state.h"
#include "macros/macro_host.h"
#include "macros/macro_registry.h"
#include "macros/macro_text.h"
#include "macros/macro_window.h"
#include "macros/macros_state.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "output/equation_print.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "output/residual_print.h"
#include "output/solution_print.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "plots/plots_state.h"
#include "session/compile_driver.h"
#include "tables/table_edits.h"
#include "tables/table_grid.h"
#include "tables/table_print.h"
#include "tables/tables_state.h"

namespace voq {

// --- Parsing helpers ----------------------------------------------------------------

namespace {

std::string TakeItemToken(std::string& rest) {
  std::string token;
  SplitFirstToken(rest, token);
  return token;
}

bool ItemStartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// StrToInt: optional blanks and sign, then digits only.
bool ReadItemInteger(const std::string& text, int32_t& value) {
  return MacroTryInteger(TrimBlanksAndControls(text), value);
}

// A number the line must hold: anything else is a conversion error, which
// ends the run.
bool ItemIntegerOrFail(const std::string& text, int32_t& value) {
  if (ReadItemInteger(text, value)) return true;
  MacroIntegerConversionError(TrimBlanksAndControls(text));
  return false;
}

int32_t PrintTableCount(int32_t kind) {
  const auto* list = TablesState.TableLists[size_t(kind)].get();
  if (list != nullptr && !list->empty()) return int32_t(list->size());
  const TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  return form != nullptr ? std::max<int32_t>(int32_t(form->TabCaptions.size()), 1) : 0;
}

bool MacroTableWindowExists(int32_t kind) { return TablesState.TableForms[size_t(kind)] != nullptr; }

// Shows the table named name (quotes removed, any case) when the window has
// a tab of that name.
bool SelectNamedTable(int32_t kind, const std::string& name) {
  TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  int32_t index = 0;
  if (form == nullptr || form->ExistingName(name, index) == 0) return false;
  MacroWindowsHost().SelectTableTab(kind, index - 1);
  return true;
}

// --- PRINT ----------------------------------------------------------------------------

// The items a PRINT line names, tested as prefixes of each token in this
// order; a token that is none of them is skipped.
enum class PrintItem { None, Diagram, Equations, Formatted, Solution, Residuals, Parametric, Lookup, Arrays, Plot };

PrintItem PrintItemOf(const std::string& token, std::string& numberText) {
  static const struct {
    const char* Keyword;
    PrintItem Item;
  } kItems[] = {{"DIAG", PrintItem::Diagram},     {"EQU", PrintItem::Equations},  {"FOR", PrintItem::Formatted},
                {"SOL", PrintItem::Solution},     {"RES", PrintItem::Residuals},  {"PAR", PrintItem::Parametric},
                {"LOOK", PrintItem::Lookup},      {"ARR", PrintItem::Arrays},     {"PLOT", PrintItem::Plot}};
  for (const auto& item : kItems) {
    if (!ItemStartsWith(token, item.Keyword)) continue;
    numberText = token.substr(std::char_traits<char>::length(item.Keyword));
    return item.Item;
  }
  return PrintItem::None;
}

// The window a failed condition names in message 367.
void PrintConditionFailed(const char* window) {
  CoreState.CalcErrorCode = kMsgPrintError;
  SetMessageArg(1, window);
}

// One table of the parametric or lookup window: false (the command stops
// without a message) for a number that is not one of the window's tables.
bool PrintNumberedTable(int32_t kind, const std::string& numberText, const char* logText) {
  int32_t n = 0;
  if (!ReadItemInteger(numberText, n) || n < 1 || n > PrintTableCount(kind)) return false;
  MacroWindowsHost().SelectTableTab(kind, n - 1);
  WriteMacroLog(std::string(logText) + std::to_string(n));
  MacroWindowsHost().PrintTable(kind, n);
  return true;
}

// Prints one item; false when the command stops here.
bool PrintOneItem(PrintItem item, const std::string& numberText) {
  MacroPrintWindows& windows = MacroWindowsHost();
  switch (item) {
    case PrintItem::None: return true;
    case PrintItem::Diagram:
      WriteMacroLog(" DIAG");
      windows.PrintDiagram();
      break;
    case PrintItem::Equations:
      WriteMacroLog(" EQU");
      windows.PrintEquations();
      break;
    case PrintItem::Formatted:
      WriteMacroLog(" FOR");
      // Without a solution the equations are compiled first, so the page
      // shows the equations as they now stand.
      if (!ModelState.SolutionAvailable) EnsureCompiled(false);
      windows.PrintFormatted();
      break;
    case PrintItem::Solution:
      if (!ModelState.SolutionAvailable) {
        PrintConditionFailed("Solution");
        return false;
      }
      WriteMacroLog(" SOL");
      windows.PrintSolution(0);
      break;
    case PrintItem::Residuals:
      if (!ModelState.SolutionAvailable) {
        PrintConditionFailed("Residuals");
        return false;
      }
      WriteMacroLog(" RES");
      windows.PrintResiduals();
      break;
    case PrintItem::Parametric:
      if (!MacroTableWindowExists(kParametricTableKind)) {
        PrintConditionFailed("Parametric Table Window");
        return false;
      }
      if (!PrintNumberedTable(kParametricTableKind, numberText, " PAR")) return false;
      break;
    case PrintItem::Lookup:
      if (!MacroTableWindowExists(kLookupTableKind)) {
        PrintConditionFailed("Lookup Table Window");
        return false;
      }
      if (!PrintNumberedTable(kLookupTableKind, numberText, " LOOK")) return false;
      break;
    case PrintItem::Arrays:
      if (!MacroTableWindowExists(kArraysTableKind)) {
        PrintConditionFailed("Arrays Table Window");
        return false;
      }
      WriteMacroLog(" ARR");
      windows.PrintTable(kArraysTableKind, 0);
      break;
    case PrintItem::Plot: {
      int32_t n = 0;
      if (!ItemIntegerOrFail(numberText, n)) return false;
      // A plot that does not exist is skipped: nothing printed, no line.
      if (n < 1 || n > windows.PlotCount()) return true;
      WriteMacroLog(" PLOT" + std::to_string(n));
      windows.PrintPlot(n);
      break;
    }
  }
  PrintAdvanceLines(1);
  return true;
}

bool StartPrintJob(const std::string& title) {
  OutputState.PrintPageState = kPageStateRunning;
  OutputState.PrintState.PreviewMode = false;
  OutputState.Printing = true;
  try {
    return BeginPrintJob(title, 1);
  } catch (const std::exception&) {
    ShowAlert(GetMessageText(kMsgPrinterException), kAlertErrorOk, true);
    return false;
  }
}

bool PrintCommand(const std::string& line) {
  std::string rest = line;
  TakeItemToken(rest);  // PRINT
  WriteMacroLog("Printing ");
  const std::string title = MacroPrintJobTitle(Macros().DocumentFileName(), MacrosState.MacroFileName);
  if (!StartPrintJob(title)) {
    // The engine has told the user why; no job runs, so nothing is drawn
    // and nothing is closed.
    WriteMacroLog("\n");
    OutputState.Printing = false;
    OutputState.PrintState.JobRunning = false;
    return true;
  }
  while (CoreState.CalcErrorCode <= 0 && !TrimBlanksAndControls(rest).empty()) {
    std::string numberText;
    const PrintItem item = PrintItemOf(TakeItemToken(rest), numberText);
    if (!PrintOneItem(item, numberText)) break;
  }
  WriteMacroLog("\n");
  // A print stopped by an item's error prints nothing: a page holding only
  // its header would replace the PDF (or waste the paper) of before.
  if (CoreState.CalcErrorCode > 0) {
    AbortPrintJob();
  } else {
    EndPrintJob();
  }
  OutputState.Printing = false;
  return true;
}

// --- PRINTSETUP -----------------------------------------------------------------------

// PRINTER 'name': the name up to the closing quote (cut before " ON ", the
// port a printer name may carry), matched in upper case with the printers;
// no match, or no closing quote, chooses the default printer.
void PrinterItem(std::string& rest) {
  MacroPrintWindows& windows = MacroWindowsHost();
  std::string text = rest;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.erase(0, std::min(i + 1, text.size()));  // the opening quote
  const size_t close = text.find('\'');
  if (close == std::string::npos) {
    rest.clear();
    windows.SelectPrinter(std::string());
    return;
  }
  std::string name = text.substr(0, close);
  rest = text.substr(close + 1);
  if (const size_t on = name.find(" ON "); on != std::string::npos) name.resize(on);
  const std::string wanted = UpperCaseText(name);
  for (const std::string& printer : windows.PrinterNames()) {
    if (UpperCaseText(printer) == wanted) {
      windows.SelectPrinter(printer);
      return;
    }
  }
  windows.SelectPrinter(std::string());
}

bool PrintSetupCommand(const std::string& line) {
  std::string rest = line;
  TakeItemToken(rest);  // PRINTSETUP
  while (CoreState.CalcErrorCode <= 0 && !TrimBlanksAndControls(rest).empty()) {
    const std::string token = TakeItemToken(rest);
    if (token == "PRINTER") {
      PrinterItem(rest);
    } else if (token == "ORIENTATION") {
      DocumentsState.PrinterLandscape = TakeItemToken(rest) != "PORTRAIT";
    } else if (token == "COPIES") {
      int32_t copies = 0;
      if (!ItemIntegerOrFail(TakeItemToken(rest), copies)) break;
      // A job prints at least one copy, as the Print Setup dialog keeps it.
      MacroWindowsHost().SetCopies(std::max<int32_t>(copies, 1));
    }
  }
  return true;
}

// --- COPY -----------------------------------------------------------------------------

void CopyTableRange(int32_t kind, const std::string& rangeItems) {
  TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  if (form == nullptr) return;
  TGridRect block;
  if (!ParseCopyRange(rangeItems, TablesState.TableRowCounts[size_t(kind)], TablesState.TableColumnCounts[size_t(kind)],
                      block))
    return;
  form->Selection = block;
  TTableGrid grid(kind);
  CopytoClip(grid);
  MacroWindowsHost().TableShown(kind);
}

// start[:end]: the selection runs from start to end inclusive, or to the
// end of the text when end is missing, lies before start or lies more than
// one character past the end.
void SelectEquationRange(const std::string& range) {
  MacroPrintWindows& windows = MacroWindowsHost();
  const std::string text = windows.EquationsText();
  const int32_t length = int32_t(text.size());
  const size_t colon = range.find(':');
  int32_t start = 0;
  if (!EquationPosition(text, range.substr(0, colon), start)) return;
  int32_t end = length;
  if (colon != std::string::npos) {
    int32_t last = 0;
    if (!EquationPosition(text, range.substr(colon + 1), last)) return;
    if (last >= start && last <= length) end = std::min(last + 1, length);
  }
  windows.CopyEquations(std::min(start, length), end);
}

bool CopyCommand(const std::string& line) {
  std::string rest = line;
  TakeItemToken(rest);  // COPY
  const std::string object = TakeItemToken(rest);
  static const struct {
    const char* Word;
    int32_t Kind;
    bool Named;
  } kTables[] = {{"PARAMETRICTABLE", kParametricTableKind, true},
                 {"LOOKUPTABLE", kLookupTableKind, true},
                 {"INTEGRALTABLE", kIntegralTableKind, true},
                 {"ARRAYSTABLE", kArraysTableKind, false}};
  for (const auto& table : kTables) {
    if (object != table.Word) continue;
    if (!MacroTableWindowExists(table.Kind)) return true;
    if (table.Named) {
      std::string name = TakeItemToken(rest);
      name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
      SelectNamedTable(table.Kind, name);
    }
    CopyTableRange(table.Kind, rest);
    return true;
  }
  MacroPrintWindows& windows = MacroWindowsHost();
  if (ItemStartsWith(object, "EQUATION")) {
    std::string range;
    while (!TrimBlanksAndControls(rest).empty()) range += TakeItemToken(rest);
    if (range.empty()) {
      windows.CopyEquations(0, int32_t(windows.EquationsText().size()));
    } else {
      SelectEquationRange(range);
    }
  } else if (ItemStartsWith(object, "SOLUTION")) {
    windows.CopySolution();
  } else if (ItemStartsWith(object, "PLOT")) {
    int32_t n = 0;
    if (!ItemIntegerOrFail(TakeItemToken(rest), n)) return true;
    if (n >= 1 && n <= windows.PlotCount()) windows.CopyPlot(n);
  }
  return true;
}

// --- PASTE ----------------------------------------------------------------------------

bool IsPasteDigit(char c) { return c >= '0' && c <= '9'; }

bool PasteCommand(const std::string& line) {
  std::string rest = line;
  TakeItemToken(rest);  // PASTE
  // The quotes of the line are counted once: a count other than 0 or 2 is
  // message 343 after the paste. With a quoted pair, a table name holding
  // blanks stays one token; otherwise the quotes are deleted first.
  const auto quotes = std::count(rest.begin(), rest.end(), '\'');
  const bool unmatched = quotes != 0 && quotes != 2;
  if (unmatched) rest.erase(std::remove(rest.begin(), rest.end(), '\''), rest.end());
  int32_t kind = 0;
  int32_t row = 1;
  int32_t column = 1;
  while (!TrimBlanksAndControls(rest).empty()) {
    std::string token = TakeItemToken(rest);
    token.erase(std::remove(token.begin(), token.end(), '\''), token.end());
    if (token == "PARAMETRIC" || token == "LOOKUP") {
      const int32_t k = token == "PARAMETRIC" ? kParametricTableKind : kLookupTableKind;
      if (MacroTableWindowExists(k)) kind = k;
    } else if (kind != 0 && SelectNamedTable(kind, token)) {
    } else if (token.size() > 1 && (token[0] == 'R' || token[0] == 'C') && IsPasteDigit(token[1])) {
      int32_t n = 0;
      if (!ItemIntegerOrFail(token.substr(1), n)) return true;
      (token[0] == 'R' ? row : column) = n;
    }
  }
  if (kind != 0) {
    TTableForm* form = TablesState.TableForms[size_t(kind)].get();
    form->Selection = TGridRect{column, row, column, row};
    TTableGrid grid(kind);
    Paste(grid);
    MacroWindowsHost().TableShown(kind);
  }
  if (unmatched) {
    CoreState.CalcErrorCode = kMsgUnmatchedQuotes;
    SetMessageArg(1, std::string());
  }
  return true;
}

// --- SHOW -----------------------------------------------------------------------------

bool ShowCommand(const std::string& line) {
  MacroPrintWindows& windows = MacroWindowsHost();
  std::string rest = line;
  TakeItemToken(rest);  // SHOW
  const std::string w = TakeItemToken(rest);
  // First chain: the editor and result windows.
  if (ItemStartsWith(w, "EQUATION")) {
    windows.ShowWindow(MacroShowTarget::Equations);
  } else if (ItemStartsWith(w, "SOLUTION")) {
    if (windows.WindowItemEnabled(MacroShowTarget::Solution)) windows.ShowWindow(MacroShowTarget::Solution);
  } else if (ItemStartsWith(w, "RESID")) {
    if (windows.WindowItemEnabled(MacroShowTarget::Residuals)) windows.ShowWindow(MacroShowTarget::Residuals);
  }
  // Second chain: the table windows, the registered windows and the Plot window.
  static const struct {
    const char* Word;
    int32_t Kind;
    MacroShowTarget Target;
  } kTables[] = {{"PARAM", kParametricTableKind, MacroShowTarget::Parametric},
                 {"LOOK", kLookupTableKind, MacroShowTarget::Lookup},
                 {"ARRAY", kArraysTableKind, MacroShowTarget::Arrays},
                 {"INTEG", kIntegralTableKind, MacroShowTarget::Integral}};
  bool shown = false;
  for (const auto& table : kTables) {
    if (!ItemStartsWith(w, table.Word)) continue;
    if (MacroTableWindowExists(table.Kind)) windows.ShowWindow(table.Target);
    shown = true;
    break;
  }
  const TWindowRegistration* registered = shown ? nullptr : ShowWordWindow(w);
  if (registered != nullptr) {
    windows.ShowRegisteredWindow(registered->Number);
  } else if (!shown && ItemStartsWith(w, "PLOT")) {
    int32_t n = 0;
    if (ItemIntegerOrFail(TakeItemToken(rest), n)) {
      if (n == 0) n = windows.CurrentPlot();
      if (n >= 1 && n <= windows.PlotCount()) windows.ShowPlot(n);
    }
  }
  WriteMacroLog(line + "\n");
  return true;
}

}  // namespace

// --- Public helpers -------------------------------------------------------------------

const TWindowRegistration* ShowWordWindow(const std::string& word, std::span<const TWindowRegistration> windows) {
  for (const TWindowRegistration& w : windows) {
    if (*w.ShowWord != '\0' && ItemStartsWith(word, w.ShowWord)) return &w;
  }
  return nullptr;
}

std::string MacroPrintJobTitle(const std::string& documentName, const std::string& macroFileName) {
  // A macro the program was started with has no file name of the Macro
  // window to name.
  std::string title = macroFileName.empty() ? documentName : documentName + " from " + macroFileName;
  if (title.size() > 255) title.resize(255);
  return title;
}

bool EquationPosition(const std::string& text, const std::string& item, int32_t& position) {
  const std::string s = TrimBlanksAndControls(item);
  if (s.empty() || (s[0] != 'L' && s[0] != 'l')) {
    int32_t p = 0;
    if (!ItemIntegerOrFail(s, p)) return false;
    position = std::max(p - 1, 0);
    return true;
  }
  size_t c = s.find_first_of("Cc");
  int32_t lineNumber = 0;
  int32_t column = 1;
  if (!ItemIntegerOrFail(s.substr(1, c == std::string::npos ? std::string::npos : c - 1), lineNumber)) return false;
  if (c != std::string::npos && !ItemIntegerOrFail(s.substr(c + 1), column)) return false;
  // The first character of the line: after the (line - 1)-th line feed.
  size_t lineStart = 0;
  for (int32_t k = 1; k < lineNumber; ++k) {
    const size_t feed = text.find('\n', lineStart);
    if (feed == std::string::npos) {
      lineStart = text.size();
      break;
    }
    lineStart = feed + 1;
  }
  position = int32_t(lineStart) + std::max(column, 1) - 1;
  return true;
}

bool ParseCopyRange(std::string line, int32_t rowCount, int32_t columnCount, TGridRect& block) {
  int32_t firstRow = 1, lastRow = rowCount, firstCol = 1, lastCol = columnCount;
  bool rowSeen = false, colSeen = false;
  while (!TrimBlanksAndControls(line).empty()) {
    std::string token = TakeItemToken(line);
    // "R2:R5" is read as "R2" then "R5".
    if (const size_t colon = token.find(':'); colon != std::string::npos) {
      line = token.substr(colon + 1) + " " + line;
      token.resize(colon);
    }
    token = TrimBlanksAndControls(token);
    if (token.empty() || (token[0] != 'R' && token[0] != 'C')) continue;
    int32_t n = 0;
    if (!ItemIntegerOrFail(token.substr(1), n)) return false;
    if (token[0] == 'R') {
      (rowSeen ? lastRow : firstRow) = n;
      rowSeen = true;
    } else {
      (colSeen ? lastCol : firstCol) = n;
      colSeen = true;
    }
  }
  // Within the table: a first row or column past the last one is the last
  // one, so the block never reaches outside the cells.
  lastRow = std::min(lastRow, rowCount);
  lastCol = std::min(lastCol, columnCount);
  firstRow = std::clamp(firstRow, 1, std::max(lastRow, 1));
  firstCol = std::clamp(firstCol, 1, std::max(lastCol, 1));
  block = TGridRect{firstCol, firstRow, lastCol, lastRow};
  return true;
}

void InstallPrintMacroCommands() {
  SetMacroCommand("PRINT", PrintCommand);
  SetMacroCommand("PRINTSETUP", PrintSetupCommand);
  SetMacroCommand("COPY ", CopyCommand);
  SetMacroCommand("PASTE", PasteCommand);
  SetMacroCommand("SHOW", ShowCommand);
}

}  // namespace voq
