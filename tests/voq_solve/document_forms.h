#pragma once
// The writings of document_rewriter.h that change the form of equations
// and not their sizes: every equation moved to one side of its "=", and
// every given value (a literal one side of an equation holds alone) read
// through a lookup table, an element of an array a DUPLICATE sets, or a
// column of a Parametric table.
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

// ---- one side ----

// A side as an operand of a difference: bracketed unless it is one name or
// one number.
inline std::string Operand(const std::string& side) {
  const std::vector<TToken> t = Tokenize(side);
  size_t solid = 0;
  for (const TToken& token : t) solid += token.kind != TTokenKind::kBlank;
  return solid == 1 ? side : "(" + side + ")";
}

// Every equation of the main program, its loops and its units, a = b,
// written as a - b = 0 (or as 0 = b - a): the same root, with no right
// side (or no left side) to measure a residual against.
inline TWrittenCase OneSided(const TDocument& doc, bool right, const TCaseContext& context,
                             const TDocumentFacts& facts) {
  int moved = 0;
  std::vector<TItem> items = doc.items;
  ForEveryEquation(items, [&](const TSides& sides, bool mainProgram) {
    if (mainProgram && LeftIsPart(sides.left, doc.complexMode)) return std::string();
    ++moved;
    return right ? "0 = " + sides.right + " - " + Operand(sides.left)
                 : sides.left + " - " + Operand(sides.right) + " = 0";
  });
  if (moved == 0) return NotFormed("no equation to move");
  if (!FitLongStatements(items, context, doc.complexMode, FreshPrefix(facts))) {
    return NotFormed("a statement would grow past the reader's 252 characters");
  }
  return Formed(items, context);
}

// ---- given values through tables and arrays ----

enum class TGivenRoute { kLookup, kElement, kColumn };

// Each given value of the main program and its loops (a side of an
// equation that is a literal alone, the other side more than a literal)
// read through the route: the n-th given value from row n of a lookup
// file, from the element n of an array one DUPLICATE sets, or from an
// input column of a one-row Parametric table. A value that sets a loop's
// bound or a subscript stays, since the reader needs it before any table
// or loop is run.
inline TWrittenCase GivenThrough(const TDocument& doc, TGivenRoute route, const TCaseContext& context,
                                 const TDocumentFacts& facts) {
  if (route != TGivenRoute::kLookup && doc.complexMode) {
    return NotFormed(route == TGivenRoute::kColumn ? "a table's cells hold real numbers, not complex ones"
                                                   : "complex variables have no arrays of their parts here");
  }
  const std::string prefix = FreshPrefix(facts);
  const std::string file = prefix + "g.csv", array = prefix + "g", index = prefix + "k";
  std::vector<std::string> values;
  auto reference = [&](const std::string& literal) {
    values.push_back(WithoutBlanks(literal));
    const std::string n = std::to_string(values.size());
    switch (route) {
      case TGivenRoute::kLookup:
        return "Lookup('" + file + "', " + n + ", 1)";
      case TGivenRoute::kElement:
        return array + "[" + n + "]";
      case TGivenRoute::kColumn:
        break;
    }
    return prefix + "c" + n;
  };
  std::function<void(std::vector<TItem>&)> walk = [&](std::vector<TItem>& items) {
    for (TItem& item : items) {
      if (item.kind == TItemKind::kLoop) walk(item.body);
      TSides sides;
      if (item.kind != TItemKind::kEquation || !SplitSides(item.head.text, sides) || HasStringTokens(item.head.text)) {
        continue;
      }
      const bool rightGiven = IsLiteral(sides.right) && !IsLiteral(sides.left);
      const bool leftGiven = IsLiteral(sides.left) && !IsLiteral(sides.right);
      if (!rightGiven && !leftGiven) continue;
      bool sets = false;
      for (const TToken& t : Tokenize(rightGiven ? sides.left : sides.right)) {
        sets = sets || (t.kind == TTokenKind::kName && facts.indexUse.count(NameStem(t.text)) != 0);
      }
      if (sets) continue;
      item.head.text =
          rightGiven ? sides.left + " = " + reference(sides.right) : reference(sides.left) + " = " + sides.right;
    }
  };
  std::vector<TItem> items = doc.items;
  walk(items);
  if (values.empty()) return NotFormed("no given value");
  if (route == TGivenRoute::kElement) {
    // One pass of a DUPLICATE sets them all: the element rw_k + n - 1.
    TItem loop;
    loop.kind = TItemKind::kLoop;
    loop.head = {"DUPLICATE " + index + "=1,1", ""};
    for (size_t n = 0; n < values.size(); ++n) {
      const std::string at = n == 0 ? index : index + "+" + std::to_string(n);
      loop.body.push_back(EquationItem(array + "[" + at + "] = " + values[n]));
    }
    const size_t at =
        FirstItemNotOf(items, {TItemKind::kDirective, TItemKind::kInclude, TItemKind::kRoutine, TItemKind::kUnit});
    items.insert(items.begin() + long(at), loop);
  }
  if (!FitLongStatements(items, context, doc.complexMode, prefix)) {
    return NotFormed("a statement would grow past the reader's 252 characters");
  }
  TWrittenCase w = Formed(items, context);
  if (!w.formed) return w;
  if (route == TGivenRoute::kLookup) {
    std::string rows;
    for (const std::string& v : values) rows += v + "\n";
    w.files[file] = rows;
  } else if (route == TGivenRoute::kColumn) {
    std::vector<std::pair<std::string, std::string>> inputs;
    for (size_t n = 0; n < values.size(); ++n) inputs.emplace_back(prefix + "c" + std::to_string(n + 1), values[n]);
    w.table = OneRowTable(context, inputs, w.dropped);
  }
  return w;
}

}  // namespace voq::testing
