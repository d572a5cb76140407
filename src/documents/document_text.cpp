/*
 * Writes the open problem as a text of one value per line and reads such a text back. The layout
 * is purely positional (format number, settings, stop criteria, min/max set-up, equations,
 * main-program variables, parametric table, lookup table), so export and import must keep the same
 * order of values. The import normalises line ends in memory, then chains one reader per section
 * over a shared TExportReader, whose Result blocks further line reads after the first failure.
 * Variables have to come before the tables, because parametric columns refer to them by number.
 * Sections go straight into the global state, so those read before a failure stay in place.
 */
#include "documents/document_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/file_replace.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "documents/document_files.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "session/compile_driver.h"
#include "session/min_max.h"
#include "session/session_state.h"
#include "tables/table_files.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// I/O results the import reports: read past the end, and a number that
// does not read.
constexpr int32_t kReadPastEndResult = 100;
constexpr int32_t kBadNumberResult = 106;
// Rows a table section can hold (an int16 count).
constexpr int32_t kMaxTableTextRows = 32767;
// Table values above this (and below its negative) are the limits' "none".
constexpr Extended kUnlimited = 1.0E+98L;
// Names, units and lookup column names longer than this are cut on import, not refused.
constexpr size_t kNameLength = 30;

// The int64_t casts at the calls pick this overload; the Extended one below writes its value
// through ScientificField.
std::string Line(int64_t n) { return std::to_string(n) + "\r\n"; }
std::string Line(Extended x) { return ScientificField(x, 20) + "\r\n"; }

}  // namespace

// --- Export ------------------------------------------------------------------------

bool ExportDocumentText(const std::string& fileName) {
  // The whole text is built in memory first, so running out of memory returns before anything is
  // saved under fileName.
  std::string out;
  // The column order is renumbered in place while the parametric table is written; this copy
  // restores it on the normal path and in the catch block.
  std::vector<int32_t> savedOrder = TablesState.ParametricColumnOrder;
  try {
    out += Line(int64_t(kDocumentTextFormat));
    const TDocumentSettingsRecord& s = ModelState.DocumentSettings;
    // ReadSettings fills the same five fields in this order, then the angle factor.
    for (uint8_t b : {s.UnitSystem, s.MolarBasis, s.AbsoluteTemperature, s.PressureUnit, s.AngleUnit})
      out += Line(int64_t(b));
    out += Line(s.AngleFactor);
    out += Line(ModelState.StopCriteria.RelativeResidualTolerance) + Line(ModelState.StopCriteria.ChangeTolerance) +
           Line(int64_t(ModelState.StopCriteria.MaxIterations)) +
           Line(int64_t(ModelState.StopCriteria.MaxElapsedSeconds));
    const TMinMaxSettingsRecord& m = SessionState.MinMaxSetup;
    // The call limit is capped on writing: 40000 goes out as 32767.
    out += Line(int64_t(m.Maximise)) + Line(int64_t(m.ObjectiveVariable)) +
           Line(int64_t(std::min<int32_t>(m.MaxFunctionCalls, 32767))) + Line(m.Tolerance) +
           Line(int64_t(m.IndependentCount));
    // All ten slots are written whatever IndependentCount is, since ReadMinMax expects exactly ten
    // lines.
    for (size_t i = 1; i <= 10; ++i) out += Line(int64_t(m.IndependentVariables[i]));
    out += Line(int64_t(m.Method));

    // The text with its terminating zero byte: L counts its lines.
    const std::string text = Equations().GetText();
    // One more than the line feeds: "a CR LF b" has one LF and counts 2, and an empty text counts
    // 1, the line that holds only the zero byte.
    out += Line(int64_t(1 + std::count(text.begin(), text.end(), '\n')));
    out += text;
    out += '\0';
    out += "\r\n";

    // The variables: every one, or once compiled only those in use and the
    // parametric table's columns, renumbered in their order.
    const TProgramUnitRecord* main = ModelState.MainProgramUnit;
    const int32_t n = main != nullptr ? std::max<int32_t>(main->VariableCount, 0) : 0;
    // Maps a variable's index to its number in the file; 0 means it is not written. With three
    // variables of which the second is left out, the map for 1 to 3 is 1, 0, 2.
    std::vector<int32_t> number(size_t(n) + 1, 0);
    int32_t written = 0;
    for (int32_t i = 1; i <= n; ++i) {
      const TVariableRecord* v = main->Variable(i);
      if (v == nullptr) continue;
      if (ModelState.EquationsCompiled && v->UnknownPosition == 0 && ParametricColumnOfVariable(i) == 0) continue;
      number[size_t(i)] = ++written;
    }
    out += Line(int64_t(written));
    for (int32_t i = 1; i <= n; ++i) {
      if (number[size_t(i)] == 0) continue;
      const TVariableRecord* v = main->Variable(i);
      // Eight lines per variable; ReadVariables relies on that figure when it checks its count.
      out += v->Name + "\r\n" + Line(v->Value) + Line(v->Guess) + Line(v->LowerLimit) + Line(v->UpperLimit) + v->Units +
             "\r\n" + Line(int64_t(v->Style)) + Line(int64_t(v->Digits));
    }

    if (TTableForm* form = TablesState.TableForms[size_t(kParametricTableKind)].get()) {
      // Columns must name variables by their new numbers. With the map 1, 0, 2, a column order of
      // 3, 1 is written as 2, 1. Entries outside 1 to n are left as they are.
      if (ModelState.EquationsCompiled) {
        for (size_t k = 1; k < TablesState.ParametricColumnOrder.size(); ++k) {
          const int32_t v = TablesState.ParametricColumnOrder[k];
          if (v >= 1 && v <= n) TablesState.ParametricColumnOrder[k] = number[size_t(v)];
        }
      }
      WriteTable(*form, out, true);
      TablesState.ParametricColumnOrder = savedOrder;
    } else {
      // A row count of 0 is what ReadTableBlock takes as "no table"; the line must be there even
      // so, or the next block would be read out of step.
      out += "0 0\r\n";
    }
    if (TTableForm* form = TablesState.TableForms[size_t(kLookupTableKind)].get()) {
      WriteTable(*form, out, true);
    } else {
      out += "0 0\r\n";
    }
  } catch (const std::bad_alloc&) {
    TablesState.ParametricColumnOrder = savedOrder;
    ShowAlert(GetMessageText(kMsgOutOfMemory), kAlertErrorOk, true);
    return false;
  }

  return SaveFileBytes(fileName, out);
}

// --- Import ------------------------------------------------------------------------

namespace {

// Every lone LF and lone CR becomes CR LF.
std::string RepairedLineEnds(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = char(bytes[i]);
    if (c == '\r') {
      out += "\r\n";
      // The LF of a CR LF pair is skipped here, otherwise the pair would come out as two line
      // ends. An LF followed by a CR does count as two.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// The import's reader: each value on its line; a failure remembers the I/O
// result to report.
class TExportReader {
 public:
  explicit TExportReader(std::string text) { in_.Text = std::move(text); }
  // Lets ReadTable carry on from the position the line reads have reached.
  TTableTextReader& In() { return in_; }
  // 0 while all is well. A positive value is an I/O result that ImportDocumentText reports at the
  // end; -1 means an alert has already been shown, so the import stops without a second message.
  int32_t Result = 0;

  // After a failure this returns false without moving on, so the first Result is the one kept.
  bool LineText(std::string& line) {
    if (Result != 0) return false;
    if (!in_.ReadLine(line)) {
      Result = kReadPastEndResult;
      return false;
    }
    return true;
  }
  bool Int(int32_t& n) {
    std::string line;
    if (!LineText(line)) return false;
    bool ok = false;
    StrToLongSafe(TrimBlanksAndTabs(line), n, ok);
    if (!ok) Result = kBadNumberResult;
    return ok;
  }
  bool Real(Extended& x) {
    std::string line;
    if (!LineText(line)) return false;
    int32_t errorPos = 0;
    StrToReal(TrimBlanksAndTabs(line), x, errorPos);
    if (errorPos != 0) Result = kBadNumberResult;
    return errorPos == 0;
  }
  // Two integers on one line ("R C").
  bool Pair(int32_t& a, int32_t& b) {
    // The line is trimmed before it is split at the first blank or tab, so leading blanks don't
    // produce an empty first number. "12 5" gives 12 and 5; a line with a single number leaves
    // both flags false and fails.
    std::string line;
    if (!LineText(line)) return false;
    line = TrimBlanksAndTabs(line);
    const size_t gap = line.find_first_of(" \t");
    bool ok1 = false, ok2 = false;
    if (gap != std::string::npos) {
      StrToLongSafe(line.substr(0, gap), a, ok1);
      StrToLongSafe(TrimBlanksAndTabs(line.substr(gap)), b, ok2);
    }
    if (!ok1 || !ok2) Result = kBadNumberResult;
    return ok1 && ok2;
  }
  // Lines left in the text (an upper bound on what can still be read).
  int64_t LinesLeft() const {
    // Text that ends in a line end counts one line too many, which is harmless for an upper bound.
    // Each call scans the rest of the text, so it is used once per block and not per line.
    if (in_.Pos >= in_.Text.size()) return 0;
    return 1 + std::count(in_.Text.begin() + std::ptrdiff_t(in_.Pos), in_.Text.end(), '\n');
  }

 private:
  TTableTextReader in_;
};

// A count read from the file that the file or the program cannot hold.
bool Refuse(TExportReader& r) {
  r.Result = kReadPastEndResult;
  return false;
}

// All six values are read before the first is stored, so a failed read leaves the document
// settings unchanged. Any non-zero flag becomes 1.
bool ReadSettings(TExportReader& r) {
  int32_t b[5] = {};
  for (int32_t& v : b)
    if (!r.Int(v)) return false;
  Extended angleFactor = 0;
  if (!r.Real(angleFactor)) return false;
  TDocumentSettingsRecord& s = ModelState.DocumentSettings;
  uint8_t* fields[5] = {&s.UnitSystem, &s.MolarBasis, &s.AbsoluteTemperature, &s.PressureUnit, &s.AngleUnit};
  for (int i = 0; i < 5; ++i) *fields[i] = b[i] != 0 ? 1 : 0;
  // EnergyUnit and Reserved have no line in the text, so they get fixed values here.
  s.EnergyUnit = 1;
  s.Reserved.fill(0);
  s.AngleFactor = angleFactor;
  return true;
}

// Reads into a copy that is stored only when all four values are good.
bool ReadStopCriteria(TExportReader& r) {
  TStopCriteriaRecord c = ModelState.StopCriteria;
  if (!r.Real(c.RelativeResidualTolerance) || !r.Real(c.ChangeTolerance) || !r.Int(c.MaxIterations) ||
      !r.Int(c.MaxElapsedSeconds))
    return false;
  ModelState.StopCriteria = c;
  return true;
}

// Works on a copy too: the min/max set-up changes only once its last line has been read.
bool ReadMinMax(TExportReader& r) {
  TMinMaxSettingsRecord m = SessionState.MinMaxSetup;
  int32_t v = 0;
  if (!r.Int(v)) return false;
  m.Maximise = v != 0 ? 1 : 0;
  if (!r.Int(v)) return false;
  m.ObjectiveVariable = int16_t(v);
  if (!r.Int(v)) return false;
  m.MaxFunctionCalls = v;
  if (!r.Real(m.Tolerance) || !r.Int(v)) return false;
  // Kept within the ten slots that follow: a count of 14 becomes 10 and a negative one 0.
  m.IndependentCount = int16_t(std::clamp(v, 0, 10));
  for (size_t i = 1; i <= 10; ++i) {
    if (!r.Int(v)) return false;
    m.IndependentVariables[i] = int16_t(v);
  }
  if (!r.Int(v)) return false;
  m.Method = int16_t(v);
  SessionState.MinMaxSetup = m;
  return true;
}

// The equations: L whole lines (a long line keeps its tail), joined with
// CR LF, up to the zero byte.
bool ReadEquations(TExportReader& r, bool merge, const std::string& fileName) {
  int32_t lines = 0;
  if (!r.Int(lines)) return false;
  // Each line needs at least a place in the remaining text, so a larger count is refused before
  // the loop starts.
  if (lines < 0 || lines > r.LinesLeft()) return Refuse(r);
  std::string text, line;
  for (int32_t i = 0; i < lines; ++i) {
    if (!r.LineText(line)) return false;
    if (i > 0) text += "\r\n";
    text += line;
    // Stops collecting once the text is certainly too long. The extra 1 leaves room for the
    // terminating zero byte, so a text of exactly the limit is read whole.
    if (text.size() > size_t(kEditorCharacterLimit) + 1) break;
  }
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  // A merge adds to the text already there, so both together must fit the limit; otherwise the old
  // text is replaced and does not count.
  const size_t existing = merge ? Equations().GetText().size() : 0;
  if (existing + text.size() > size_t(kEditorCharacterLimit)) {
    SetMessageArg(1, std::to_string(kEditorCharacterLimit));
    ShowAlert(GetMessageText(kMsgEditorCharacterLimit), kAlertErrorOk, true);
    (void)fileName;
    r.Result = -1;
    return false;
  }
  if (merge) {
    Equations().InsertAtCaret(text);
  } else {
    Equations().SetText(text);
  }
  return true;
}

// Replaces the variables of the main program, also when the equations were merged.
bool ReadVariables(TExportReader& r) {
  int32_t n = 0;
  if (!r.Int(n)) return false;
  TProgramUnitRecord* unit = ModelState.MainProgramUnit;
  // Checked before the store is cleared, so a refused count leaves the existing variables alone.
  // 100 variables need 800 remaining lines and 101 handles, as slot 0 is not used.
  if (unit == nullptr || n < 0 || n > ModelState.MaxVariables || int64_t(n) * 8 > r.LinesLeft() ||
      size_t(n) + 1 > unit->VariableHandles.size())
    return Refuse(r);
  ClearVariableStore(unit);
  TProgramUnitRecord* const saved = ModelState.CurrentProgramUnit;
  // The main unit is made current while its variables are built. A failed read ends the loop
  // through ok instead of returning, so the previous unit is put back below.
  ModelState.CurrentProgramUnit = unit;
  bool ok = true;
  for (int32_t i = 1; i <= n && ok; ++i) {
    auto* v = new TVariableRecord();
    // The record is handed to the unit and counted before its lines are read, so a record that
    // fails halfway still belongs to the unit.
    unit->VariableHandles[size_t(i)] = v;
    unit->VariableCount = int16_t(i);
    std::string name, units;
    int32_t style = 0, digits = 0;
    ok = r.LineText(name) && r.Real(v->Value) && r.Real(v->Guess) && r.Real(v->LowerLimit) &&
         r.Real(v->UpperLimit) && r.LineText(units) && r.Int(style) && r.Int(digits);
    v->Name = name.substr(0, kNameLength);
    v->Units = units.substr(0, kNameLength);
    // An upper limit of 5E+98 becomes InfinityValue, while 9E+97 stays an ordinary limit.
    if (v->UpperLimit >= kUnlimited) v->UpperLimit = InfinityValue;
    if (v->LowerLimit <= -kUnlimited) v->LowerLimit = -InfinityValue;
    // Any other style leaves the new record's default.
    if (style >= 0 && style <= 3) v->Style = uint8_t(style);
    v->Digits = int16_t(digits);
    // Must follow the cut to 30 characters: the hash slot is computed from the upper-case form of
    // the name actually stored.
    v->UpperName = UpperCaseName(v->Name);
    SetNameHashSlot(unit, VarHashSlot(v->UpperName), int16_t(i));
    v->ScreenRect = ModelState.DefaultScreenRect;
  }
  ModelState.CurrentProgramUnit = saved;
  return ok;
}

// The parametric (kind 1) or lookup (kind 2) table block.
bool ReadTableBlock(TExportReader& r, int32_t kind, int32_t version, const std::string& fileName) {
  int32_t rows = 0, columns = 0;
  if (!r.Pair(rows, columns)) return false;
  if (rows <= 0) return true;
  const int32_t variables = ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->VariableCount : 0;
  // Lookup columns carry name, style and digits on three lines from format 303 on, and a single
  // line before that. The sign of the format number is ignored.
  const bool namedColumns = kind == kLookupTableKind && std::abs(version) >= 303;
  const int64_t infoLines = int64_t(columns) * (namedColumns ? 3 : 1);
  // 10 rows of 4 named columns need 4 * 3 + 10 * 4 = 52 lines. The sum is made in int64, so large
  // counts from the file cannot overflow it.
  if (rows > kMaxTableTextRows || columns < 1 || columns > ModelState.MaxVariables ||
      infoLines + int64_t(rows) * columns > r.LinesLeft())
    return Refuse(r);
  std::vector<int32_t> order(size_t(columns) + 1, 0);
  if (kind == kParametricTableKind) {
    // Each parametric column is given as a variable number, which must lie within the variables
    // ReadVariables has just made.
    for (int32_t i = 1; i <= columns; ++i) {
      if (!r.Int(order[size_t(i)])) return false;
      if (order[size_t(i)] < 1 || order[size_t(i)] > variables) return Refuse(r);
    }
    TablesState.ParametricColumnOrder = order;
    // The run range is set to cover the whole table, from 1 to its row count.
    LanguageState.FirstRun = 1;
    TablesState.LastRun = rows;
  }
  // Set before the form is created or set up again, because neither call takes the sizes as
  // arguments.
  TablesState.TableRowCounts[size_t(kind)] = rows;
  TablesState.TableColumnCounts[size_t(kind)] = columns;
  TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  if (form == nullptr) {
    form = CreateTableForm(kind);
  } else {
    form->MultipleTableSetup();
  }
  if (form == nullptr) return Refuse(r);
  if (kind == kParametricTableKind) {
    form->TableName = "Table 1";
    int32_t i = 1;
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next, ++i) {
      // The text holds only the variable number of a parametric column, so its heading is taken
      // from the variable.
      if (const TVariableRecord* v = ModelState.MainProgramUnit->Variable(c->VariableIndex)) c->Name = v->Name;
    }
  } else {
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
      if (namedColumns) {
        std::string name;
        int32_t style = 0, digits = 0;
        if (!r.LineText(name) || !r.Int(style) || !r.Int(digits)) return false;
        const size_t bracket = name.find('[');
        // A CR goes in front of the bracket, so "T[K]" becomes "T", CR, "[K]". It counts towards
        // the 30 characters kept.
        if (bracket != std::string::npos) name.insert(bracket, "\r");
        c->Name = name.substr(0, kNameLength);
        c->Format.Style = style >= 1 ? 1 : 0;
        c->Format.Digits = int16_t(digits);
      } else {
        // The value is not used, but its line has to be consumed or the table cells would start
        // one line too early for each column.
        int32_t unused = 0;
        if (!r.Int(unused)) return false;
      }
    }
  }
  // The cells follow directly after the column lines. ReadTable leaves its message number in
  // CalcErrorCode, which is shown here, hence the -1.
  if (!ReadTable(*form, r.In(), true, fileName)) {
    ShowAlert(GetMessageText(CoreState.CalcErrorCode), kAlertErrorOk, true);
    r.Result = -1;
    return false;
  }
  if (kind == kParametricTableKind && ModelState.Preferences.TableSumRow != 0) {
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) form->FillSumAvg(c->ColumnNumber);
  }
  form->MultipleTableRefresh();
  return true;
}

}  // namespace

// Returns true only when every section was read. A file that cannot be read returns before any
// document state is changed.
bool ImportDocumentText(const std::string& fileName, bool merge) {
  std::vector<uint8_t> bytes;
  int32_t ioResult = 0;
  try {
    ioResult = ReadFileBytes(fileName, bytes);
  } catch (const std::bad_alloc&) {
    ShowAlert("Insuffient memory while reading " + fileName, kAlertErrorOk, true);
    SetCalcError(kMsgOutOfMemory);
    return false;
  }
  if (ioResult != 0) {
    ShowAlert("Error in reading " + fileName, kAlertErrorOk, true);
    return false;
  }
  std::string text;
  try {
    // The repaired text stays in memory: the file being read is never
    // written, so opening it cannot change or damage it.
    text = RepairedLineEnds(bytes);
  } catch (const std::bad_alloc&) {
    ShowAlert(GetMessageText(kMsgOutOfMemory), kAlertErrorOk, true);
    SetCalcError(kMsgOutOfMemory);
    return false;
  }
  bytes = {};
  // Emptied only after the file is in memory. If a later section fails, the former equations are
  // not brought back.
  if (!merge) Equations().SetText("");

  TExportReader r(std::move(text));
  bool ok = false;
  try {
    int32_t version = 0;
    // The && chain fixes the section order and stops at the first failure. The format number
    // matters only to the lookup table's column lines.
    ok = r.Int(version) && ReadSettings(r) && ReadStopCriteria(r) && ReadMinMax(r) &&
         ReadEquations(r, merge, fileName) && ReadVariables(r) &&
         ReadTableBlock(r, kParametricTableKind, version, fileName) &&
         ReadTableBlock(r, kLookupTableKind, version, fileName);
  } catch (const std::bad_alloc&) {
    ShowAlert("Insuffient memory while reading " + fileName, kAlertErrorOk, true);
    SetCalcError(kMsgOutOfMemory);
    return false;
  }
  if (!ok && r.Result > 0) ReportIOError(r.Result);

  // The tables' windows and the Equations window are shown, the result
  // windows closed.
  TWindowArrangement plan;
  // This also runs after a failed section, so tables made before the failure are shown. Only the
  // out-of-memory return above skips it.
  plan.CloseAll = true;
  for (int32_t kind = 1; kind <= 3; ++kind)
    if (TablesState.TableForms[size_t(kind)]) plan.ShowOrder.push_back(TableKindToWindowTag(kind));
  plan.ShowOrder.push_back(1);
  plan.ActiveWindow = 1;
  DocumentFiles().ArrangeWindows(plan);
  return ok;
}

}  // namespace voq
