#pragma once
// The one-row Parametric table a writing of document_rewriter.h is run
// as: its columns and its row.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document_reader.h"
#include "document_rewriter.h"

namespace voq::testing {

// ---- a table of one row ----

// The CSV of a one-row Parametric table: a column for each name the case
// prints (computed: its cell empty), then the input columns with their
// cells. Names the table does not print (strings, a module's copies) go to
// dropped. "" when there is no column.
inline std::string OneRowTable(const TCaseContext& context,
                               const std::vector<std::pair<std::string, std::string>>& inputs,
                               std::set<std::string>& dropped) {
  std::vector<std::string> columns;
  std::map<std::string, std::string> cells;  // upper name: the cell
  std::set<std::string> seen;
  for (const std::string& printed : context.printed) {
    if (!printed.empty() && printed[0] != '@' && printed.find('$') == std::string::npos &&
        seen.insert(UpperText(printed)).second) {
      columns.push_back(printed);
    }
  }
  for (const auto& [name, cell] : inputs) {
    cells[UpperText(name)] = cell;
    if (seen.insert(UpperText(name)).second) columns.push_back(name);
  }
  if (columns.empty()) return "";
  for (const std::string& printed : context.printed) {
    if (seen.count(UpperText(printed)) == 0) dropped.insert(UpperText(printed));
  }
  std::string header, row;
  for (size_t k = 0; k < columns.size(); ++k) {
    // An element's subscripts may hold the separator: "y[1,2]" in quotes.
    header += (k > 0 ? "," : "") + std::string("\"") + columns[k] + "\"";
    const auto cell = cells.find(UpperText(columns[k]));
    row += (k > 0 ? "," : "") + (cell == cells.end() ? std::string() : cell->second);
  }
  // A row of one empty cell is written as an empty quoted field: an empty
  // line is no run.
  return header + "\n" + (row.empty() ? "\"\"" : row) + "\n";
}

}  // namespace voq::testing
