/*
 * Turns columns of the table windows into the data a plot needs: values, units, error bars, axis
 * scale and string texts. The lookups go through FindColumn, which picks the window's form by
 * table kind and walks its column list; a null from it means that the window or the column is
 * absent. For parametric and integral tables the column leads on to a variable of the main program
 * unit, which supplies units, format or uncertainty. The code reads the shared table, model and
 * core state and changes none of it directly, so results reflect the tables at the moment of the
 * call.
 */
#include "plotcalc/plot_table_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/core_state.h"
#include "core/string_constants.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

const TVariableRecord* ColumnVariable(const TTableColumnRecord& column) {
  return ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(column.VariableIndex) : nullptr;
}

// The units of the title: a parametric column's variable units in brackets
// (a units text naming a string variable shows that variable's string), an
// integral column's the same way, and a lookup or arrays column's units as
// its name carries them after the carriage return.
std::string ColumnUnits(int32_t tableKind, const TTableColumnRecord& column) {
  if (tableKind == kLookupTableKind || tableKind == kArraysTableKind) {
    // A name "T\rK" gives "K"; a name without a carriage return gives no units.
    const size_t cr = column.Name.find('\r');
    return cr == std::string::npos ? std::string() : column.Name.substr(cr + 1);
  }
  const TVariableRecord* v = ColumnVariable(column);
  if (v == nullptr || v->Units.empty()) return {};
  std::string units = v->Units;
  // Only a parametric column has its trailing $ looked up; an integral column keeps the text as
  // written. Calling back() relies on the empty test above.
  if (tableKind == kParametricTableKind && units.back() == '$') StringVarText(v->Units, 0, units);
  return "[" + units + "]";
}

const TTableColumnRecord* FindColumn(int32_t tableKind, int32_t columnField) {
  // The kind is used directly as the array index, so the range test has to come before the lookup.
  if (tableKind < 1 || tableKind > 4 || TablesState.TableForms[size_t(tableKind)] == nullptr) return nullptr;
  const bool byVariable = tableKind == kParametricTableKind || tableKind == kIntegralTableKind;
  const TTableColumnRecord* column = TablesState.TableForms[size_t(tableKind)]->Columns;
  // The null test must stay first, since the search runs off the end of the list when nothing
  // matches. With duplicates, the first match wins.
  while (column != nullptr && (byVariable ? column->VariableIndex : column->ColumnNumber) != columnField) {
    column = column->Next;
  }
  return column;
}

}  // namespace

TAxisScale ScaleTableColumns(int32_t tableKind, const std::vector<int32_t>& columnFields, bool logarithmic) {
  std::vector<std::vector<Extended>> values;
  TDisplayFormat format;
  bool first = true;
  // A negative row count becomes 0; otherwise the size_t cast in reserve would turn it into a huge
  // number.
  const int32_t rows =
      tableKind >= 1 && tableKind <= 4 ? std::max(TablesState.TableRowCounts[size_t(tableKind)], 0) : 0;
  for (const int32_t field : columnFields) {
    const TTableColumnRecord* column = FindColumn(tableKind, field);
    if (column == nullptr) continue;
    // The format comes from the first column found, not the first one requested: for fields 7 and
    // 9 with 7 absent, column 9 sets it.
    if (first) {
      format = column->Format;
      const TVariableRecord* v = tableKind == kParametricTableKind ? ColumnVariable(*column) : nullptr;
      if (v != nullptr) format = TDisplayFormat{v->Style, v->Digits};
      first = false;
    }
    std::vector<Extended> cells;
    cells.reserve(size_t(rows));
    for (int32_t r = 1; r <= rows; ++r) cells.push_back(column->Cell(r));
    values.push_back(std::move(cells));
  }
  // Pointers are taken only once values is complete, because a later push_back could reallocate it
  // and leave them dangling.
  std::vector<const std::vector<Extended>*> pointers;
  for (const auto& v : values) pointers.push_back(&v);
  return ScaleMinMax(pointers, rows, logarithmic, format);
}

bool PlotErrorBarsAvailable(int32_t tableKind, int32_t xField, int32_t firstYField) {
  if (tableKind != kParametricTableKind || TablesState.TableForms[size_t(tableKind)] == nullptr) return false;
  // Per-run uncertainties are required even when the variable's own uncertainty is fixed.
  if (!TablesState.TableForms[size_t(tableKind)]->HasRunUncertainties) return false;
  for (const int32_t field : {xField, firstYField}) {
    const TTableColumnRecord* column = field != 0 ? FindColumn(tableKind, field) : nullptr;
    const TVariableRecord* v = column != nullptr ? ColumnVariable(*column) : nullptr;
    if (v != nullptr && v->UncertaintyKind >= 0 && !IsBlank(v->Uncertainty)) return true;
  }
  return false;
}

std::vector<std::string> StringColumnTexts(int32_t tableKind, int32_t columnField, int32_t firstRow,
                                           int32_t lastRow) {
  std::vector<std::string> texts;
  const TTableColumnRecord* column = FindColumn(tableKind, columnField);
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    std::string text;
    // A missing column reads as blank, so the result still has one entry per row: rows 3 to 5 give
    // three empty texts.
    const Extended v = column != nullptr ? column->Cell(r) : BlankValue;
    if (!IsBlank(v)) {
      const Extended n = std::roundl(v);
      // Constants are numbered from 1, so a cell of 2 reads element 1. A number outside the list
      // leaves the text empty.
      if (n >= 1 && n <= Extended(CoreState.StringConstants.size())) text = CoreState.StringConstants[size_t(n) - 1];
    }
    texts.push_back(text);
  }
  return texts;
}

// With TableRunOffset 0 the result is 1, so the first row is reported as 0.
int32_t PlotRowOffset(int32_t tableKind) { return tableKind == kArraysTableKind ? 1 - TablesState.TableRunOffset : 0; }

bool PlotSourceColumnFromTable(int32_t tableKind, int32_t columnField, TPlotSourceColumn& out,
                               int32_t& tableNumber, TTableHeaderRecord*& header) {
  const TTableColumnRecord* column = FindColumn(tableKind, columnField);
  if (column == nullptr) return false;
  // FindColumn returned a column, so the kind is in range and the form exists.
  const TTableForm& form = *TablesState.TableForms[size_t(tableKind)];

  // Everything is gathered in a local and moved to out at the end.
  TPlotSourceColumn result;
  const int32_t rows = std::max(TablesState.TableRowCounts[size_t(tableKind)], 0);
  result.Values.reserve(size_t(rows));
  for (int32_t r = 1; r <= rows; ++r) result.Values.push_back(column->Cell(r));
  result.IsString = column->IsString != 0;
  result.Units = ColumnUnits(tableKind, *column);

  // Error bars of a parametric column: the variable's fixed uncertainty,
  // or, for a propagated one, the run's uncertainty of the last
  // propagation run.
  const TVariableRecord* v = tableKind == kParametricTableKind ? ColumnVariable(*column) : nullptr;
  if (v != nullptr && v->UncertaintyKind >= 0 && !IsBlank(v->Uncertainty)) {
    result.RelativeUncertainty = v->UncertaintyIsRelative != 0;
    result.Uncertainties.assign(size_t(rows), 0);
    for (int32_t r = 1; r <= rows; ++r) {
      Extended u = v->Uncertainty;
      // Kind 0 takes the value stored for the run, with row 1 at element 0; rows past the stored
      // list get 0. Other kinds repeat the variable's single value on every row.
      if (v->UncertaintyKind == 0) {
        u = form.HasRunUncertainties && size_t(r) <= form.RunUncertainties.size() ? form.RunUncertainties[size_t(r - 1)]
                                                                                  : 0;
      }
      result.Uncertainties[size_t(r - 1)] = u;
    }
  }

  tableNumber = 0;
  header = nullptr;
  if (tableKind == kParametricTableKind || tableKind == kLookupTableKind) {
    tableNumber = form.CurrentTable;
    header = TableHeader(tableKind, form.CurrentTable);
  } else if (tableKind == kIntegralTableKind) {
    tableNumber = 1;
  }
  out = std::move(result);
  return true;
}

}  // namespace voq
