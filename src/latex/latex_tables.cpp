/*
 * Writes the parametric, lookup, integral and arrays tables into the report as longtable
 * environments. WriteTables picks the tables or tabs to print, brings each one into its form and
 * hands it to WriteLatexTableSection, which writes a heading and calls WriteTableChunk until the
 * columns are used up. A chunk reads names, units and cells from the form's column chain and the
 * counts in TablesState, so the wanted table has to be the shown one before its section is
 * written. WriteTables puts the earlier table or tab back when it is done.
 */
#include "latex/latex_tables.h"

#include <algorithm>
#include <cmath>

#include "core/core_state.h"
#include "core/extended.h"
#include "core/locale_settings.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "latex/latex_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace latex_tables {

// The search resumes behind the inserted text, so the replacement may contain the pattern, as when
// "-" becomes " \mbox{-} ". The pattern must not be empty, because an empty one is found at every
// position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) {
    text.replace(p, from.size(), to);
  }
}

// Kinds run from 1 to 4 and index TableForms directly. Any other kind, or a kind without a form,
// gives null, which callers test before use.
TTableForm* FormOf(int32_t kind) {
  return kind >= 1 && kind <= 4 && TablesState.TableForms[size_t(kind)] ? TablesState.TableForms[size_t(kind)].get()
                                                                        : nullptr;
}

const TVariableRecord* MainVariable(int32_t index) {
  return ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(index) : nullptr;
}

// Differs from MainVariable in preferring the current program unit; the main program is used only
// when there is no current one.
const TVariableRecord* CurrentVariable(int32_t index) {
  const TProgramUnitRecord* unit =
      ModelState.CurrentProgramUnit != nullptr ? ModelState.CurrentProgramUnit : ModelState.MainProgramUnit;
  return unit != nullptr ? unit->Variable(index) : nullptr;
}

std::string NameCell(const TTableColumnRecord& column) {
  std::string title = column.Title();
  // Typed backslashes go first, since the later steps insert commands with backslashes of their
  // own that must stay as they are.
  ReplaceAll(title, "\\", "\\backslash ");
  // The two calls work as a pair: typed specials become placeholder codes, then escaped
  // characters. This has to happen before the rewrites below add braces and other LaTeX syntax
  // that must not be escaped.
  LatexProtectSpecials(title, true);
  LatexProtectSpecials(title, false);
  LatexAccents(title, "_dot", "\\dot ", true);
  LatexAccents(title, "_bar", "\\bar ", true);
  LatexAccents(title, "_hat", "\\hat ", true);
  LatexSubscripts(title, true);
  LatexArrayIndices(title);
  LatexSuperscripts(title, true, true);
  LatexGreekLetters(title, true);
  LatexItalicNames(title);
  // LatexSubscripts leaves one-character placeholders for the comma between subscripts and for
  // infinity. They are replaced last, so none of the name rewrites meets the final text.
  LatexReplaceChar(title, kLatexSubscriptComma, std::string(1, CoreState.ArgumentSeparator));
  LatexReplaceChar(title, kLatexInfinity, "\\infty");
  return "$" + title + "$";
}

// Parametric and integral columns take the units of their variable; lookup
// and Arrays columns carry theirs in the title, after a carriage return and
// in brackets.
std::string UnitsCell(int32_t kind, const TTableColumnRecord& column) {
  std::string units;
  if (kind == kParametricTableKind || kind == kIntegralTableKind) {
    if (const TVariableRecord* v = MainVariable(column.VariableIndex)) units = v->Units;
    units = TrimBlanks(units);
    if (!units.empty()) units = "\\left[" + LatexEscapeUnits(units) + "\\right]";
  } else {
    const size_t cr = column.Name.find('\r');
    if (cr == std::string::npos) {
      units = " ";
    } else {
      units = column.Name.substr(cr + 1);
      // Drops the first and last character, which are the brackets: a name "T\r[K]" gives "[K]"
      // and then "K". Anything shorter than two characters gives empty units.
      units = units.size() >= 2 ? LatexEscapeUnits(units.substr(1, units.size() - 2)) : std::string();
    }
  }
  // Inside mathematics a bare "-" would be set as a minus sign, so "kJ/kg-K" gets a text hyphen
  // through \mbox.
  if (units.find_first_not_of(' ') != std::string::npos) ReplaceAll(units, "-", " \\mbox{-} ");
  return "$\\rm " + units + "$";
}

// Style 1 is bold and style 2 italic; other values leave the text alone. The colour is applied
// last, inside its own braces, so that it ends with the cell.
std::string StyledCell(std::string text, bool entered, bool color) {
  const int16_t style =
      entered ? ModelState.Preferences.EnteredTableStyle : ModelState.Preferences.CalculatedTableStyle;
  if (style == 1) text = "\\bf " + text + " \\rm";
  if (style == 2) text = "\\it " + text + " \\rm";
  if (color) {
    const int16_t colour =
        entered ? ModelState.Preferences.EnteredTableColor : ModelState.Preferences.CalculatedTableColor;
    text = "{\\color{" + LatexColourName(colour) + "} " + text + "}";
  }
  return text;
}

// The table a window shows, to be shown again after the report.
struct ShownTable {
  int32_t TabIndex = -1;
  std::vector<std::vector<Extended>> Values;  // integral table: each column's shown values
};

}  // namespace latex_tables

// Parametric and integral cells take the format of their variable when it is found and fall back
// to the column's own format otherwise; the other kinds use the column's format directly.
std::string LatexTableCellText(int32_t kind, const TTableColumnRecord& column, int32_t row, bool& entered) {
  TDisplayFormat format = column.Format;
  if (kind == kParametricTableKind || kind == kIntegralTableKind) {
    if (const TVariableRecord* v = latex_tables::CurrentVariable(column.VariableIndex))
      format = TDisplayFormat{v->Style, v->Digits};
  }
  // For a string column this number is the index of a string constant, hence the rounding to an
  // integer before the lookup further down.
  const Extended value = column.Cell(row);
  std::string text;
  if (IsBlank(value)) {
    text = " ";
  } else if (column.IsString != 0) {
    // A string is text, not LaTeX: its specials are escaped.
    text = LatexEscapeLiteral(StringConstText(int32_t(std::lround(static_cast<double>(value)))));
  } else {
    text = FormatValue(format, value);
  }
  entered = column.Flag(row) == 1 && kind == kParametricTableKind;
  const TTableForm* form = latex_tables::FormOf(kind);
  // The uncertainty is added only to numeric, non-blank parametric cells; the single blank set
  // above for an empty value doubles as the test here.
  if (kind == kParametricTableKind && form != nullptr && form->HasRunUncertainties && ModelState.UncertaintyTableMode &&
      text != " " && column.IsString == 0) {
    const TVariableRecord* v = latex_tables::MainVariable(column.VariableIndex);
    if (v != nullptr && v->UncertaintyKind >= 0 && !IsBlank(v->Uncertainty)) {
      Extended u = v->Uncertainty;
      // Kind 0 has one uncertainty per run, stored from index 0 while rows count from 1. A row
      // outside the list, such as a sum row behind the last run, gets a blank and therefore no
      // "\pm".
      if (v->UncertaintyKind == 0)
        u = row >= 1 && size_t(row) <= form->RunUncertainties.size() ? form->RunUncertainties[size_t(row - 1)]
                                                                      : BlankValue;
      if (!IsBlank(u)) {
        // A relative uncertainty is scaled by the size of the value: 0.05 on a value of -200 gives
        // 10. The absolute value keeps the sign of the cell out of it.
        if (v->UncertaintyIsRelative != 0) u *= std::fabs(value);
        text = "${" + text + "\\pm " + FormatValue(TDisplayFormat{v->Style, v->Digits}, u) + "}$";
      }
    }
  }
  return text;
}

// With 12 columns and a columnCount of 5, successive calls write columns 1 to 5, 6 to 10 and 11 to
// 12. The last call leaves first at 13, which ends the caller's loop.
bool WriteTableChunk(int32_t kind, int32_t columnCount, int32_t& first, int32_t& last, LatexReportContext& context) {
  const TTableForm* form = latex_tables::FormOf(kind);
  const TTableColumnRecord* start = form != nullptr ? FindColumn(form->Columns, first) : nullptr;
  // The range is left unchanged here, so a caller that loops on it has to stop when it gets false.
  if (start == nullptr) return false;
  const int32_t width = std::min(last - first + 1, columnCount);
  std::vector<const TTableColumnRecord*> columns;
  for (const TTableColumnRecord* c = start; c != nullptr && int32_t(columns.size()) < width; c = c->Next)
    columns.push_back(c);
  const int32_t c = int32_t(columns.size());
  context.WriteLine("\\setlength\\LTleft{0pt}");
  context.WriteLine("\\setlength\\LTright{0pt}");
  // The extra leading column, set off by a rule, holds the run or row number: three data columns
  // give "c|ccc". The \cline below spans c + 1 columns for the same reason.
  context.WriteLine("\\begin{longtable}{c|" + std::string(size_t(c), 'c') + "}");

  const auto separate = [&context, c](int32_t k) { context.Write(k + 1 < c ? " & " : " \\\\\n"); };
  context.Write(kind == kParametricTableKind ? "Run & " : "Row & ");
  for (int32_t k = 0; k < c; ++k) {
    context.Write(latex_tables::NameCell(*columns[size_t(k)]));
    separate(k);
  }
  context.Write(" & ");
  for (int32_t k = 0; k < c; ++k) {
    context.Write(latex_tables::UnitsCell(kind, *columns[size_t(k)]));
    separate(k);
  }
  context.WriteLine("\\cline{1-" + std::to_string(c + 1) + "}");

  const int32_t rows = TablesState.TableRowCounts[size_t(kind)];
  // The sum is read as row rows + 1 of each column, so it passes through the same cell code as the
  // runs but is not styled as entered or calculated.
  const bool sumRow = kind == kParametricTableKind && ModelState.Preferences.TableSumRow != 0;
  const int32_t rowCount = rows + (sumRow ? 1 : 0);
  for (int32_t row = 1; row <= rowCount; ++row) {
    const bool extra = row > rows;
    context.Write(extra ? std::string("Sum &") : std::to_string(row) + " & ");
    for (int32_t k = 0; k < c; ++k) {
      const TTableColumnRecord& column = *columns[size_t(k)];
      bool entered = false;
      std::string text = LatexTableCellText(kind, column, row, entered);
      // Has to run before styling: each letter e it meets uses up one of its limited rounds, and
      // the colour commands contain such letters.
      LatexExponents(text, true);
      if (kind == kParametricTableKind && !extra) text = latex_tables::StyledCell(text, entered, context.Color);
      if (context.Color) {
        int32_t background = 0;
        // A row colour above 0 takes precedence over the column's colour. RowInfo counts from 0,
        // and the bound check covers rows without an entry, including the sum row.
        if (row - 1 < form->RowInfoCount() && form->RowInfo[size_t(row - 1)].Colour > 0)
          background = form->RowInfo[size_t(row - 1)].Colour;
        else
          background = column.ColourIndex;
        if (background > 0) text = "\\colorbox{" + LatexCellColour(background) + "}{" + text + "}";
      }
      context.Write(text);
      if (k + 1 == c) {
        // The last row gets no "\\", because that would open another, empty row before the table
        // ends.
        if (row < rowCount) context.Write(" \\\\\n");
      } else {
        context.Write(" & ");
      }
    }
  }
  context.WriteLine();
  context.WriteLine("\\end{longtable}");
  const int32_t total = TablesState.TableColumnCounts[size_t(kind)];
  first = last + 1;
  last = std::min(first + columnCount - 1, total);
  return true;
}

void WriteLatexTableSection(int32_t kind, int32_t columnCount, const std::string& caption,
                            LatexReportContext& context) {
  // With a count of 0 the range would stay at first 1 and last 0 after every chunk, and the loop
  // below would never end.
  columnCount = std::max(columnCount, 1);
  std::string shown = caption;
  LatexEscapeCaption(shown);
  context.WriteLine("\\subsection*{" + shown + "}");
  const int32_t total = TablesState.TableColumnCounts[size_t(kind)];
  int32_t first = 1;
  int32_t last = std::min(columnCount, total);
  while (first <= total) {
    if (!WriteTableChunk(kind, columnCount, first, last, context)) break;
  }
}

void SelectTableForReport(int32_t kind, int32_t tableIndex) {
  if (TTableForm* form = latex_tables::FormOf(kind)) form->SwitchToTab(tableIndex);
}

void WriteTables(int32_t kind, LatexReportContext& context) {
  TTableForm* form = latex_tables::FormOf(kind);
  if (form == nullptr) return;
  const TLatexReportOptions& options = context.Options;
  const int32_t columnCount = kind == kParametricTableKind ? options.ParametricColumns
                              : kind == kLookupTableKind   ? options.LookupColumns
                              : kind == kArraysTableKind   ? options.ArrayColumns
                                                           : options.IntegralColumns;
  if (kind == kParametricTableKind || kind == kLookupTableKind) {
    if (!TablesState.TableLists[size_t(kind)]) return;
    auto& list = *TablesState.TableLists[size_t(kind)];
    const int32_t shown = form->TabIndex;
    bool switched = false;
    for (size_t i = 0; i < list.size(); ++i) {
      TTableHeaderRecord& header = *list[i];
      // The selection is saved for every table in the list, including those that are skipped.
      header.PrintSelectedSaved = header.PrintSelected;
      if (header.PrintSelected == 0) continue;
      const std::string caption = header.Name;
      // Compared with the form's present tab, not with the one shown at the start, so a table that
      // is already in the form is not loaded again.
      if (int32_t(i) != form->TabIndex) {
        SelectTableForReport(kind, int32_t(i));
        switched = true;
      }
      WriteLatexTableSection(kind, columnCount, caption, context);
    }
    // The window shows again the table it showed before the report.
    if (switched && shown >= 0 && size_t(shown) < list.size()) SelectTableForReport(kind, shown);
  } else if (kind == kArraysTableKind) {
    WriteLatexTableSection(kind, columnCount, "Arrays", context);
  } else {
    // Only the first column is asked for value sets. Without them, or with a single tab caption,
    // the values now in the columns are written as one table.
    const bool perTab = form->Columns != nullptr && !form->Columns->ValueSets.empty();
    if (perTab && form->TabCaptions.size() > 1) {
      // No tab is switched for the integral table. Each selected tab's value set is copied into
      // the columns' Values, which the cell code reads, and the shown values are kept here
      // meanwhile.
      latex_tables::ShownTable shown;
      shown.TabIndex = form->TabIndex;
      for (const TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) shown.Values.push_back(c->Values);
      const size_t tabs = std::min<size_t>(form->TabCaptions.size(), 100);
      for (size_t t = 0; t < tabs; ++t) {
        // PrintSelection counts tabs from 1, so tab t is found in slot t + 1.
        if (!SessionState.PrintSelection[t + 1]) continue;
        for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
          if (c->ValueSets.empty()) continue;
          if (t >= c->ValueSets.size()) break;
          c->Values = c->ValueSets[t];
          // Pads the flags so that there is one for each value; flags already present keep their
          // setting.
          if (c->EnteredFlags.size() < c->Values.size()) c->EnteredFlags.resize(c->Values.size(), 1);
        }
        WriteLatexTableSection(kind, columnCount, "Integral Table: " + form->TabCaptions[t], context);
      }
      // Relies on the column chain having the same order and length as when the values were saved,
      // since they are matched by position.
      size_t k = 0;
      for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next, ++k) c->Values = shown.Values[k];
      form->TabIndex = shown.TabIndex;
    } else {
      WriteLatexTableSection(kind, columnCount, "Integral Table", context);
    }
  }
}

}  // namespace voq
