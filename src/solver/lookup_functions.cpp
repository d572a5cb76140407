/*
 * Carries out the evaluator's lookup-table opcodes on its value stack and stores the outcome of a
 * routine's cell assignment. A handler reads its arguments downward from s.Height, turns the table
 * argument into an id through ResolveTableArgument, reads cells through LookupTables() and leaves
 * one number where its arguments began. Errors travel in the shared CoreState.CalcErrorCode, so a
 * call that may set it has to be followed by a test before its value is used. AssignLookupCell
 * works from a statement's compiled code instead of the stack. InstallLookupFunctions has to run
 * before the evaluator can reach any of this.
 */
#include "solver/lookup_functions.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "solver/evaluator.h"
#include "solver/lookup_interpolation.h"
#include "solver/multiquadric.h"
#include "solver/numeric_opcodes.h"
#include "solver/user_routines.h"

namespace voq {

namespace {

// Stands in for a cell that gave no number. GetLookupValue and AssignLookupCell must use the same
// figure for a blank cell, because it cancels out when the assigned value is worked out.
constexpr Extended kErrorResult = -999.0L;
// A fraction of a row or column no larger than this counts as rounding: row 3.0000000005 reads row
// 3 alone, without touching row 4.
constexpr Extended kCellStep = 1E-9L;

// Converting a NaN or an out-of-range value to an integer is undefined in C++, so NaN becomes 0
// and larger magnitudes stop at the int32_t limits. The fraction is dropped toward zero: 2.7 gives
// 2 and -2.7 gives -2.
int32_t Truncated(Extended x) {
  if (std::isnan(x)) return 0;
  const Extended t = std::trunc(x);
  if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (t < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

// Codes, flags and string indexes are held on the stack as floating-point numbers. Halves follow
// the current rounding mode, by default to the even neighbour: 2.5 gives 2.
int32_t Rounded(Extended x) { return Truncated(std::nearbyint(x)); }

// A string is held on the stack as its index among the string constants, not as text.
std::string TextOf(Extended index) { return StringConstText(Rounded(index)); }

bool WarningsOn() { return ModelState.Preferences.WarningsB != 0; }

// Stops the evaluation with code (its arguments set by the caller).
bool Stop(int32_t code) {
  // Returning false lets a handler set the code and leave in one statement.
  CoreState.CalcErrorCode = code;
  return false;
}

// The result into slot, and in complex mode a zero imaginary part for it.
bool Result(TEvaluationState& s, int32_t slot, Extended value) {
  // Lowering the height to slot drops the arguments above it. The slot itself held an argument, so
  // a handler must have read everything it needs before it calls this.
  s.Height = slot;
  s.Values[slot] = value;
  if (s.ComplexMode) {
    if (slot > kImaginaryStackSize) return Stop(kMsgStackLimit);
    s.ImaginaryHeight = slot;
    s.Imaginary[slot] = 0;
  }
  return true;
}

// A column designator on the stack (a string: "#n" or a name) as a number.
int32_t DesignatedColumn(Extended designator, int32_t id) {
  // A name that is not found shows only in CalcErrorCode, so callers test that before they use the
  // number.
  return Truncated(LookupTables().ColumnNumber(TextOf(designator), id));
}

// A routine statement whose left side is a LOOKUP call stores into that
// cell: its blank cell reads as -999 while the residual is evaluated.
bool AssigningCell(const TEvaluationState& s) {
  if (s.RoutineSlot <= 0 || s.Equation == nullptr || !s.Equation->Text.has_value()) return false;
  // Case is ignored, and leading blanks and tildes are skipped. The parenthesis is part of the
  // comparison, so a statement that begins with LOOKUP$( does not count.
  std::string text = UpperCaseText(*s.Equation->Text);
  size_t at = text.find_first_not_of(" ~");
  return at != std::string::npos && text.compare(at, 7, "LOOKUP(") == 0;
}

// --- INTERPOLATE family and DIFFERENTIATE (241) -------------------------------------------
// Stack: type, table, dependent column, independent column, direction, x.
bool InterpolateOpcode(TEvaluationState& s, int32_t /*opcode*/) {
  const int32_t h = s.Height;
  if (h < 6) return Stop(kMsgSyntaxOrUndefinedFunction);
  const int32_t type = Rounded(s.Values[h - 5]);
  const Extended x = s.Values[h];
  int32_t id = 0;
  TLookupTableInfo info;
  if (!ResolveTableArgument(s, s.Values[h - 4], id, info)) return false;
  const int32_t b = DesignatedColumn(s.Values[h - 2], id);
  // The second column is looked up only when the first one succeeded, so the error reported is
  // that of the first failure.
  const int32_t a = CoreState.CalcErrorCode > 0 ? 0 : DesignatedColumn(s.Values[h - 3], id);
  if (CoreState.CalcErrorCode > 0) return false;
  const bool reciprocal = s.Values[h - 1] < 0;
  // An independent column outside the table would be searched as all blank.
  if (a < 1 || a > info.Columns || b < 1 || b > info.Columns) return Stop(kMsgLookupRowColumnMissing);
  LookupTableAccess& tables = LookupTables();
  TInterpolationTable table;
  table.RowCount = info.Rows;
  // The interpolation code knows nothing of table ids; it reaches cells and column names only
  // through these callbacks, which carry the resolved id with them.
  table.Cell = [&tables, id](int32_t column, int32_t row) { return tables.Cell(id, column, row, kLookupNumeric); };
  table.ColumnName = [&tables, id](int32_t column) { return tables.ColumnName(id, column); };
  table.Label = (info.IsFile ? "file " : "table ") + tables.TableName(id);
  const TBracket bracket = FindBracketRow(table, b, a, type, x);
  // The bracket means nothing after a failed search, so the error must be tested before
  // interpolating with it.
  if (CoreState.CalcErrorCode > 0) return false;
  const Extended result = InterpolateInTable(table, type, bracket, b, a, x, reciprocal);
  if (CoreState.CalcErrorCode > 0) return false;
  return Result(s, h - 5, result);
}

// --- LOOKUP, LOOKUP$, LOOKUPCELLEMPTY (244) -------------------------------------------------
// Stack: kind, table, row, column, by-name flag.
bool LookupOpcode(TEvaluationState& s, int32_t /*opcode*/) {
  const int32_t h = s.Height;
  if (h < 5) return Stop(kMsgSyntaxOrUndefinedFunction);
  const int32_t kind = Rounded(s.Values[h - 4]);
  const bool byName = Rounded(s.Values[h]) > 0;
  Extended c = s.Values[h - 1];
  const Extended rv = s.Values[h - 2];
  // The whole part picks the cell and rv keeps the fraction for the interpolation further down.
  int32_t r = Truncated(rv);
  int32_t id = 0;
  TLookupTableInfo info;
  if (!ResolveTableArgument(s, s.Values[h - 3], id, info)) return false;
  const int32_t rows = info.Rows;
  const int32_t columns = info.Columns;
  if (r < 1 || r > rows) {
    SetMessageArg(1, std::to_string(r));
    SetMessageArg(2, "Lookup");
    // The nearest row is used only if the evaluation goes on, that is, with warnings off or an
    // error already pending. Row 12 of 10 then reads row 10, and the r < rows test below keeps the
    // leftover 2 from extrapolating.
    r = r < 1 ? 1 : rows;
    if (CoreState.CalcErrorCode == 0 && WarningsOn()) {
      CoreState.CalcErrorCode = kMsgTableRowRange;
      CoreState.MessageText = GetMessageText(kMsgTableRowRange);
      return false;
    }
  }
  if (byName) c = LookupTables().ColumnNumber(TextOf(c), id);
  int32_t cc = Truncated(c);
  if (CoreState.CalcErrorCode > 0) return false;
  if (cc < 1 && WarningsOn()) {
    SetMessageArg(1, std::to_string(cc));
    SetMessageArg(2, "Lookup");
    cc = 1;
    if (CoreState.CalcErrorCode == 0) {
      CoreState.CalcErrorCode = kMsgTableColumnRange;
      CoreState.MessageText = GetMessageText(kMsgTableColumnRange);
      return false;
    }
  }
  // A column past the last is milder than a row out of range: the last column is read and at most
  // a warning is added. Column 7 of 5 reads column 5, and cc < columns keeps the excess from being
  // used as a fraction.
  if (cc > columns) {
    SetMessageArg(1, std::to_string(cc));
    SetMessageArg(2, "Lookup");
    cc = columns;
    if (CoreState.CalcErrorCode == 0 && WarningsOn()) {
      CoreState.MessageText = GetMessageText(kMsgTableColumnRange);
      AddWarning(CoreState.MessageText);
    }
  }
  Extended v = GetLookupValue(cc, r, id, kind, AssigningCell(s));
  if (CoreState.CalcErrorCode > 0) return false;
  // Fractional rows and columns interpolate between the cells around them.
  // Strings and the filled test read the cell itself.
  if (kind == kLookupNumeric) {
    // Interpolates along the columns first, then between the two rows. With 10 and 20 in row 2 and
    // 30 and 40 in row 3, row 2.5 and column 1.25 give v = 12.5 and w = 32.5, so the result is
    // 22.5.
    const Extended dc = c - cc;
    const Extended dr = rv - r;
    const bool betweenColumns = dc > kCellStep && cc < columns;
    if (betweenColumns) v += (GetLookupValue(cc + 1, r, id, kLookupNumeric) - v) * dc;
    // Starting from v makes the last step add nothing when there is no row below to blend with.
    Extended w = v;
    if (dr > kCellStep && r < rows) {
      w = GetLookupValue(cc, r + 1, id, kLookupNumeric);
      if (betweenColumns) w += (GetLookupValue(cc + 1, r + 1, id, kLookupNumeric) - w) * dc;
    }
    // One test covers the neighbouring cells read above; a failed read returned -999, which must
    // not reach the result.
    if (CoreState.CalcErrorCode > 0) return false;
    v += (w - v) * dr;
  }
  return Result(s, h - 4, v);
}

// --- LOOKUPCOL (245), LOOKUPROW and LOOKUP$ROW (246) ------------------------------------------
// 245: sub-code, table, row, value. 246: sub-code, table, column, by-name
// flag, value.
bool SearchOpcode(TEvaluationState& s, int32_t opcode) {
  // Opcode 245 fixes a row and searches across its columns; 246 fixes a column and searches down
  // its rows. The limits and valueAt below swap roles accordingly.
  const bool alongRow = opcode == 245;
  const int32_t count = alongRow ? 4 : 5;
  const int32_t h = s.Height;
  if (h < count) return Stop(kMsgSyntaxOrUndefinedFunction);
  const int32_t slot = h - count + 1;
  const int32_t sub = Rounded(s.Values[slot]);
  const Extended y = s.Values[h];
  const bool byName = !alongRow && Rounded(s.Values[h - 1]) > 0;
  Extended fixedArgument = s.Values[slot + 2];
  int32_t id = 0;
  TLookupTableInfo info;
  if (!ResolveTableArgument(s, s.Values[slot + 1], id, info)) return false;
  int32_t a = 0;
  if (byName) {
    a = DesignatedColumn(fixedArgument, id);
    if (CoreState.CalcErrorCode > 0) return false;
  } else {
    a = Rounded(fixedArgument);
  }
  const int32_t limit = alongRow ? info.Columns : info.Rows;
  const int32_t fixedLimit = alongRow ? info.Rows : info.Columns;
  if (a < 1 || a > fixedLimit) return Stop(kMsgLookupRowColumnMissing);
  // The k-th cell along the search: a column of row a, or a row of column a.
  auto valueAt = [&](int32_t k, int32_t kind) {
    return alongRow ? GetLookupValue(k, a, id, kind) : GetLookupValue(a, k, id, kind);
  };
  if (!alongRow && sub == 2) {
    // The text searched for is a key, matched as names are, without regard
    // to case: 'steel' finds the row of 'Steel' (two values now, with two
    // entries).
    const int32_t wanted = Rounded(y);
    const int32_t known = int32_t(CoreState.StringConstants.size());
    // String indexes count from 1. The caller must check the range first, as an index of 0 would
    // wrap round to a huge subscript.
    auto entry = [](int32_t n) -> const std::string& { return CoreState.StringConstants[size_t(n) - 1]; };
    for (int32_t i = 1; i <= info.Rows; ++i) {
      const int32_t found = Rounded(valueAt(i, kLookupString));
      if (CoreState.CalcErrorCode > 0) return false;
      // Equal indexes are equal texts, which spares the comparison. Rows are tried from the top,
      // so the first match wins when a text occurs twice.
      if (found == wanted) return Result(s, slot, i);
      if (found >= 1 && found <= known && wanted >= 1 && wanted <= known && SameTextNoCase(entry(found), entry(wanted)))
        return Result(s, slot, i);
    }
    // The stack is left with a single value, -1, even though the evaluation stops, and the message
    // arguments are set before the code that uses them.
    s.Height = slot;
    s.Values[slot] = -1;
    SetMessageArg(1, StringConstText(wanted));
    SetMessageArg(2, std::to_string(a));
    return Stop(kMsgStringNotInColumn);
  }
  // Bisection for the position where the cells cross y; the cells need not
  // be increasing.
  int32_t lo = 1;
  int32_t hi = limit;
  Extended vlo = valueAt(lo, kLookupNumeric);
  Extended vhi = valueAt(hi, kLookupNumeric);
  if (CoreState.CalcErrorCode > 0) return false;
  const bool loSign = vlo - y >= 0;
  // With both end cells on the same side of y there is no crossing to close in on, so the nearer
  // end is the answer, the last cell on a tie. Cells 10, 20, 30 with y = 50 give position 3.
  // Making lo and hi equal also skips the division below.
  if (loSign == (vhi - y >= 0)) {
    if (std::fabs(vlo - y) >= std::fabs(vhi - y)) {
      lo = hi;
      vlo = vhi;
    } else {
      hi = lo;
      vhi = vlo;
    }
  } else {
    // The cell at lo stays on its original side of y and the cell at hi on the other, so a
    // crossing always lies between them, whether the cells rise or fall. The loop ends with two
    // neighbouring cells.
    while (hi - lo > 1) {
      const int32_t m = (lo + hi) / 2;
      const Extended vm = valueAt(m, kLookupNumeric);
      if (CoreState.CalcErrorCode > 0) return false;
      if ((vm - y >= 0) == loSign) {
        lo = m;
        vlo = vm;
      } else {
        hi = m;
        vhi = vm;
      }
    }
  }
  Extended position = lo;
  // Places y linearly between the two cells: for 10, 20, 40 and y = 25 the search ends on cells 2
  // and 3, giving 2 + 5 / 20 = 2.25. Where both values are practically equal the division is
  // skipped and lo stands.
  if (std::fabs(vhi - vlo) > 1E-20L) position = lo + (hi - lo) * (y - vlo) / (vhi - vlo);
  if (position < 1) position = 1;
  if (position > limit) position = limit;
  return Result(s, slot, position);
}

// --- NLOOKUPROWS (247, member 14): a table name -----------------------------------------------
bool LookupRowCount(TEvaluationState& s, int32_t /*opcode*/, int32_t /*sub*/) {
  const int32_t h = s.Height;
  int32_t n = Rounded(s.Values[h]);
  if (n > kTableVariableOffset) n -= kTableVariableOffset;
  if (n < 1 || n > int32_t(CoreState.StringConstants.size())) return Stop(kMsgNTableRowsParameters);
  std::string name = StringConstText(n);
  TrimShort(name);
  // An unknown name counts no rows; it is not an error.
  const int32_t savedError = CoreState.CalcErrorCode;
  Extended rows = 0;
  LookupTableAccess& tables = LookupTables();
  const int32_t id = tables.FindTable(name);
  TLookupTableInfo info;
  if (CoreState.CalcErrorCode <= 0 && id != kLookupParametricId && tables.Describe(id, info)) rows = info.Rows;
  CoreState.CalcErrorCode = savedError;
  CoreState.MessageHelpContext = 0;
  // The count goes one slot below the name, so the two entries become one.
  return Result(s, h - 1, rows);
}

}  // namespace

// A code of magnitude up to kTableVariableOffset is the table id itself; beyond it, the code names
// a variable holding the table's name. With K for the offset, K + 3 is variable 3 of the current
// unit in an equation and local 3 in a routine, while -(K + 3) in a routine is variable 3 of the
// main program.
bool ResolveTableArgument(const TEvaluationState& state, Extended argument, int32_t& id, TLookupTableInfo& info) {
  id = Truncated(argument);
  // Widened to 64 bits because Truncated can return the smallest int32_t, whose absolute value
  // does not fit in 32 bits.
  if (std::abs(int64_t(id)) > kTableVariableOffset) {
    Extended value = 0;
    const TVariableRecord* v = nullptr;
    if (state.RoutineSlot == 0) {
      v = ModelState.CurrentProgramUnit != nullptr ? ModelState.CurrentProgramUnit->Variable(id - kTableVariableOffset)
                                                   : nullptr;
    } else if (id < 0) {
      v = ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(-id - kTableVariableOffset)
                                                : nullptr;
    } else {
      TEvaluationState& reader = const_cast<TEvaluationState&>(state);
      if (!ReadLocalOperand(reader, id - kTableVariableOffset, value)) return false;
    }
    if (v != nullptr) value = v->Value;
    if (state.RoutineSlot == 0 && v == nullptr) {
      SetCalcErrorWithHelp(kMsgNoLookupTable, 8);
      return false;
    }
    // The variable's value is a string index; its text is the name searched for.
    id = LookupTables().FindTable(TextOf(value));
    if (CoreState.CalcErrorCode > 0) return false;
  }
  return LookupTables().Describe(id, info);
}

Extended GetLookupValue(int32_t column, int32_t row, int32_t id, int32_t kind, bool assigning) {
  LookupTableAccess& tables = LookupTables();
  const int32_t before = CoreState.CalcErrorCode;
  const Extended v = tables.Cell(id, column, row, kind);
  // The filled test answers 1 for a filled cell, 0 for a blank one and -1 if an error code stands
  // after the read. It puts the earlier code back, so asking about a cell raises no error.
  if (kind == kLookupFilled) {
    const Extended filled = CoreState.CalcErrorCode > 0 ? -1 : IsBlank(v) ? 0 : 1;
    CoreState.CalcErrorCode = before;
    return filled;
  }
  if (CoreState.CalcErrorCode <= 0 && IsBlank(v)) CoreState.CalcErrorCode = kMsgNonNumericTableValue;
  if (CoreState.CalcErrorCode <= 0) return v;
  // The cell being assigned need not hold a number yet, so its failure is cleared and the residual
  // is formed with -999 in its place.
  if (assigning) {
    CoreState.CalcErrorCode = 0;
    CoreState.MessageHelpContext = 0;
    return kErrorResult;
  }
  // A missing column keeps its own error; other failures are reported as a non-numeric value, with
  // the row and column for the message.
  if (CoreState.CalcErrorCode != kMsgColumnNotFound) {
    CoreState.CalcErrorCode = kMsgNonNumericTableValue;
    SetMessageArg(1, std::to_string(row));
    SetMessageArg(2, std::to_string(column));
    SetMessageArg(3, "Lookup");
  }
  return kErrorResult;
}

bool Interpolate2D(TEvaluationState& s) {
  const int32_t h = s.Height;
  if (h < 10) return Stop(kMsgSyntaxOrUndefinedFunction);
  const int32_t slot = h - 9;
  // The height and a result of -999 are set before anything can fail, so an early return leaves
  // one value in place of ten. The arguments are still reached through h, which keeps the old
  // height.
  s.Height = slot;
  s.Values[slot] = kErrorResult;
  int32_t id = 0;
  TLookupTableInfo info;
  if (!ResolveTableArgument(s, s.Values[h - 8], id, info)) return false;
  int32_t columns[3] = {0, 0, 0};
  for (int32_t k = 0; k < 3; ++k) {
    columns[k] = DesignatedColumn(s.Values[h - 7 + k], id);
    if (CoreState.CalcErrorCode > 0) return false;
  }
  const int32_t first = Rounded(s.Values[h - 4]);
  const int32_t second = Rounded(s.Values[h - 3]);
  if (first < 1 || first > 3 || second < 1 || second > 3 || first == second)
    return Stop(kMsgSyntaxOrUndefinedFunction);
  // The three positions add up to 6, so the remaining one follows from the two chosen: 1 and 3
  // leave 2. This needs both in 1 to 3 and different, as just checked.
  const int32_t third = 6 - first - second;
  const Extended result = Interpolate2DMultiquadric(id, Rounded(s.Values[h]), columns[first - 1],
                                                    columns[second - 1], columns[third - 1], s.Values[h - 2],
                                                    s.Values[h - 1]);
  if (CoreState.CalcErrorCode > 0) return false;
  s.Values[slot] = result;
  return true;
}

namespace {

// One argument of a compiled call: its operand words (code word and, for
// variables, their index; constants and strings with their values) and
// whether an operator joined them.
struct TCompiledArgument {
  std::vector<std::pair<int32_t, Extended>> Operands;
  bool HasOperator = false;
};

// The arguments of the first LOOKUP call (244) of a statement's code.
std::vector<TCompiledArgument> LookupCallArguments(const TEquationRecord& e) {
  // The arguments stand before the call's own code word. The list starts with one empty argument
  // and each separator opens the next, so the call must come after its operands in the code.
  std::vector<TCompiledArgument> args(1);
  // Constants and string operands have their values in separate lists, in the order they occur in
  // the code, so each occurrence must advance its counter.
  size_t constant = 0;
  size_t text = 0;
  for (size_t i = 0; i < e.Code.size(); ++i) {
    const int32_t w = e.Code[i];
    if (w == 244) return args;
    switch (w) {
      case CodeConstant:
        args.back().Operands.push_back({w, constant < e.Constants.size() ? e.Constants[constant] : 0});
        ++constant;
        break;
      case CodeStringConstant:
        args.back().Operands.push_back({w, text < e.StringOperands.size() ? Extended(e.StringOperands[text]) : 0});
        ++text;
        break;
      case CodeVariable:
      case CodeLocalVariable:
        // Steps over the index word as well; read as a code word, an index of 244 would end the
        // scan as if it were the call.
        if (i + 1 < e.Code.size()) args.back().Operands.push_back({w, Extended(e.Code[++i])});
        break;
      case OpSeparator:
        args.emplace_back();
        break;
      default:
        args.back().HasOperator = true;
        break;
    }
  }
  // Without a LOOKUP call the list is empty, which the caller refuses as having too few arguments.
  return {};
}

// The value of a variable operand of a routine statement: a local of the
// running routine, or a main-program variable brought in by $COMMON.
bool OperandVariable(int32_t word, int32_t index, Extended& value, bool& isString) {
  std::string name;
  isString = false;
  // A local code word with a negative index means a main-program variable, whose number is the
  // absolute value.
  if (word == CodeLocalVariable && index >= 0) {
    const TRoutineRecord* r = RoutineAt(ModelState.CompilingFunctionIndex);
    const TLocalVariableRecord* l = r != nullptr ? LocalByNumber(*r, index) : nullptr;
    if (l == nullptr) return Stop(kMsgSyntaxOrUndefinedFunction);
    value = l->Value;
    isString = l->IsString != 0;
    name = l->Name;
  } else {
    const TProgramUnitRecord* unit = word == CodeVariable ? ModelState.CurrentProgramUnit : ModelState.MainProgramUnit;
    const TVariableRecord* v = unit != nullptr ? unit->Variable(std::abs(index)) : nullptr;
    if (v == nullptr) return Stop(kMsgSyntaxOrUndefinedFunction);
    value = v->Value;
    isString = v->IsString != 0;
    name = v->Name;
  }
  // A variable never given a value is refused by name, since it would otherwise pick an arbitrary
  // row or column.
  if (IsUnsetLocalValue(value)) {
    SetCalcError(kMsgNotDefined, name);
    return false;
  }
  return true;
}

}  // namespace

// Solves the statement for its cell from the residual the evaluator already found. The table, row
// and column are worked out again from the compiled code, and any failure leaves the table
// unwritten.
void AssignLookupCell(TEquationRecord* statement, Extended residual) {
  if (statement == nullptr) return;
  const std::vector<TCompiledArgument> args = LookupCallArguments(*statement);
  // Sub-code and table, row, column, by-name flag.
  if (args.size() < 4 || args[0].Operands.size() < 2) {
    CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
    return;
  }
  Extended tableCode = args[0].Operands[1].second;
  if (args[0].HasOperator) tableCode = -tableCode;  // a negative code is written negated
  int32_t id = 0;
  TLookupTableInfo info;
  // The table's string variable, if any, is read as the running routine
  // reads its locals (only the routine's slot and the position are read).
  TEvaluationState routineState{};
  routineState.RoutineSlot = ModelState.CompilingFunctionIndex;
  if (!ResolveTableArgument(routineState, tableCode, id, info)) return;
  // Only a tab of the Lookup Table window takes values: a lookup file, the
  // Parametric table or no table at all is refused rather than written
  // into another table.
  if (info.IsFile || id == 0 || id == kLookupParametricId) {
    SetCalcError(kMsgLookupReadError);
    return;
  }
  const TCompiledArgument& rowArgument = args[1];
  const TCompiledArgument& columnArgument = args[2];
  // Row and column must each be one constant or variable, because nothing here evaluates an
  // expression: i + 1 leaves two operands and an operator, and is refused.
  if (rowArgument.Operands.size() != 1 || rowArgument.HasOperator || columnArgument.Operands.size() != 1 ||
      columnArgument.HasOperator) {
    CoreState.CalcErrorCode = kMsgLookupExpressionArgument;
    return;
  }
  Extended rowValue = rowArgument.Operands[0].second;
  bool isString = false;
  const int32_t rowWord = rowArgument.Operands[0].first;
  if ((rowWord == CodeVariable || rowWord == CodeLocalVariable) &&
      !OperandVariable(rowWord, Truncated(rowValue), rowValue, isString))
    return;
  const int32_t row = Rounded(rowValue);
  // Unlike a read, a write never falls back to the nearest row, which would overwrite a cell the
  // statement did not name.
  if (row < 1 || row > info.Rows) {
    SetMessageArg(1, std::to_string(row));
    SetMessageArg(2, "Lookup");
    CoreState.CalcErrorCode = kMsgTableRowRange;
    return;
  }
  const int32_t columnWord = columnArgument.Operands[0].first;
  Extended columnValue = columnArgument.Operands[0].second;
  // A constant shows its kind by its code word; for a variable OperandVariable replaces this flag
  // with the variable's own. Text is then looked up as a column name, and a number is used as it
  // is.
  isString = columnWord == CodeStringConstant;
  if ((columnWord == CodeVariable || columnWord == CodeLocalVariable) &&
      !OperandVariable(columnWord, Truncated(columnValue), columnValue, isString))
    return;
  if (isString) {
    columnValue = LookupTables().ColumnNumber(TextOf(columnValue), id);
    if (CoreState.CalcErrorCode > 0) return;
  }
  const int32_t column = Rounded(columnValue);
  if (column < 1 || column > info.Columns) {
    SetMessageArg(1, std::to_string(column));
    SetMessageArg(2, "Lookup");
    CoreState.CalcErrorCode = kMsgTableColumnRange;
    return;
  }
  Extended current = LookupTables().Cell(id, column, row, kLookupNumeric);
  if (CoreState.CalcErrorCode > 0) return;
  // A blank cell must count as the -999 it was read as during evaluation. For a cell set to 5, a
  // residual of left minus right is -999 - 5 = -1004, and -999 + 1004 stores 5.
  if (IsBlank(current)) current = kErrorResult;
  if (!LookupTables().SetCell(id, column, row, current - residual)) CoreState.CalcErrorCode = kMsgLookupReadError;
}

// Opcodes 245 and 246 share a handler, which tells them apart by the opcode passed to it.
void InstallLookupFunctions() {
  SetLookupCellAssigner(AssignLookupCell);
  SetOpcodeHandler(241, InterpolateOpcode);
  SetOpcodeHandler(242, [](TEvaluationState& s, int32_t) { return Interpolate2D(s); });
  SetOpcodeHandler(244, LookupOpcode);
  SetOpcodeHandler(245, SearchOpcode);
  SetOpcodeHandler(246, SearchOpcode);
  SetFamilyMemberHandler(247, 14, LookupRowCount);
}

}  // namespace voq
