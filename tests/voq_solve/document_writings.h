#pragma once
// The writings of document_rewriter.h, each built from the document read
// into statements and tokens: WriteCase forms one, or says why it cannot.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document_reader.h"
#include "document_forms.h"
#include "document_rewriter.h"
#include "document_sizes.h"

namespace voq::testing {

// ---- given values ----

// Each equation that gives a literal to an expression ("x^2 = 2") reads it
// from a variable given by an assignment instead ("g = 2", "x^2 = g").
inline std::vector<TItem> AssignGivenValues(const std::vector<TItem>& items, const std::string& prefix, int& count) {
  std::vector<TItem> out;
  for (const TItem& item : items) {
    TSides sides;
    if (item.kind == TItemKind::kEquation && SplitSides(item.head.text, sides) && !HasStringTokens(item.head.text)) {
      const bool rightGiven = IsLiteral(sides.right) && BareName(sides.left).empty();
      const bool leftGiven = IsLiteral(sides.left) && BareName(sides.right).empty();
      if (rightGiven || leftGiven) {
        const std::string name = prefix + "g" + std::to_string(++count);
        out.push_back(EquationItem(name + " = " + (rightGiven ? sides.right : sides.left)));
        TItem changed = item;
        changed.head.text = rightGiven ? sides.left + " = " + name : name + " = " + sides.right;
        out.push_back(changed);
        continue;
      }
    }
    out.push_back(item);
  }
  return out;
}

// Every given value (a variable set to a literal) passed through a routine
// of the kind: a FUNCTION that returns its argument, a PROCEDURE, a
// SUBPROGRAM or a MODULE whose output equals its input.
inline TWrittenCase GivenValues(const TDocument& doc, TWriting writing, const TCaseContext& context,
                                const TDocumentFacts& facts) {
  const std::string prefix = FreshPrefix(facts);
  int count = 0;
  std::vector<TItem> items = AssignGivenValues(doc.items, prefix, count);
  if (writing == TWriting::kGivenAssigned) {
    if (count == 0) return NotFormed("no equation gives a literal to an expression");
    return Formed(items, context);
  }
  if (writing == TWriting::kGivenModule && doc.complexMode) {
    return NotFormed("a MODULE cannot be called in complex mode");
  }
  const std::string routine = prefix + "given", in = prefix + "a", out = prefix + "b";
  int given = 0;
  std::vector<std::string> imaginary;
  for (TItem& item : items) {
    TSides sides;
    if (item.kind != TItemKind::kEquation || !SplitSides(item.head.text, sides)) continue;
    std::string value, target;
    if (IsLiteral(sides.right) && !BareName(sides.left).empty()) {
      value = sides.right;
      target = sides.left;
    } else if (IsLiteral(sides.left) && !BareName(sides.right).empty()) {
      value = sides.left;
      target = sides.right;
    } else {
      continue;
    }
    // A loop bound or a subscript needs its value when the text is read,
    // before any routine runs.
    if (target.find('$') != std::string::npos || facts.indexUse.count(NameStem(target))) continue;
    if (writing == TWriting::kGivenFunction) {
      item.head.text = target + " = " + routine + "(" + value + ")";
    } else {
      // A part named as a CALL's output is no equation of that part.
      if (LeftIsPart(target, doc.complexMode)) continue;
      item.kind = TItemKind::kCall;
      item.head.text = "CALL " + routine + "(" + value + " : " + target + ")";
      // In complex mode a CALL's output is the real part of its variable:
      // the given value's imaginary part is 0.
      if (doc.complexMode) imaginary.push_back(target + "_i = 0");
    }
    ++given;
  }
  for (const std::string& line : imaginary) items.push_back(EquationItem(line));
  if (given == 0) return NotFormed("no variable is given a literal value");
  std::vector<std::string> lines;
  size_t at = 0;
  switch (writing) {
    case TWriting::kGivenFunction:
      lines = {"FUNCTION " + routine + "(" + in + ")", routine + " := " + in, "END"};
      break;
    case TWriting::kGivenProcedure:
      lines = {"PROCEDURE " + routine + "(" + in + " : " + out + ")", out + " := " + in, "END"};
      break;
    case TWriting::kGivenSubprogram:
      lines = {"SUBPROGRAM " + routine + "(" + in + " : " + out + ")", out + " = " + in, "END"};
      break;
    default:
      lines = {"MODULE " + routine + "(" + in + " : " + out + ")", out + " = " + in, "END"};
      break;
  }
  const bool routineKind = writing == TWriting::kGivenFunction || writing == TWriting::kGivenProcedure;
  // Routines come before every unit and equation; units before the main
  // program's statements that call them.
  at = routineKind
           ? FirstItemNotOf(items, {TItemKind::kDirective})
           : FirstItemNotOf(items, {TItemKind::kDirective, TItemKind::kInclude, TItemKind::kRoutine, TItemKind::kUnit});
  items.insert(items.begin() + long(at), BlockItem(routineKind ? TItemKind::kRoutine : TItemKind::kUnit, lines));
  return Formed(items, context);
}

// ---- intermediate variables ----

// The positions [from, to) of the sub-expressions of a statement to name:
// the integrand of an INTEGRAL, each parenthesised group and each argument
// of a numeric function call at the statement's top level, when it reads a
// variable and is more than a name.
inline std::vector<std::pair<size_t, size_t>> NamedPieces(const std::vector<TToken>& t, const std::vector<TRole>& roles,
                                                          const TCallNames& calls) {
  std::vector<std::pair<size_t, size_t>> pieces;
  auto worth = [&](size_t from, size_t to) {
    bool variable = false;
    int solid = 0;
    for (size_t k = from; k < to; ++k) {
      if (t[k].kind != TTokenKind::kBlank) ++solid;
      variable = variable || IsVariableRole(roles[k]);
    }
    return variable && solid > 1;
  };
  auto closing = [&](size_t open) {
    int depth = 0;
    for (size_t k = open; k < t.size(); ++k) {
      if (IsSymbol(t[k], "(")) ++depth;
      if (IsSymbol(t[k], ")") && --depth == 0) return k;
    }
    return t.size();
  };
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind == TTokenKind::kName && roles[k] == TRole::kCall) {
      const size_t open = NextSolid(t, k), close = closing(open);
      if (close >= t.size()) return {};
      const std::string stem = NameStem(t[k].text);
      const bool numeric = calls.opaque.count(stem) == 0 && stem != "SUM" && stem != "PRODUCT";
      if (numeric) {
        size_t from = open + 1;
        int depth = 0;
        for (size_t m = open + 1; m <= close; ++m) {
          if (IsSymbol(t[m], "(")) ++depth;
          if (IsSymbol(t[m], ")")) --depth;
          if ((depth == 0 && IsSymbol(t[m], ",")) || m == close) {
            if (worth(from, m)) pieces.emplace_back(from, m);
            from = m + 1;
            // Only the integrand of an INTEGRAL: its other arguments are its
            // variable and limits.
            if (stem == "INTEGRAL") break;
          }
        }
      }
      k = close;
    } else if (IsSymbol(t[k], "(")) {
      const size_t close = closing(k);
      if (close >= t.size()) return {};
      if (worth(k + 1, close)) pieces.emplace_back(k, close + 1);
      k = close;
    }
  }
  return pieces;
}

inline TWrittenCase NameSubexpressions(const TDocument& doc, const TCaseContext& context, const TDocumentFacts& facts) {
  const std::string prefix = FreshPrefix(facts);
  int count = 0;
  std::vector<TItem> items;
  for (const TItem& item : doc.items) {
    if (item.kind != TItemKind::kEquation || HasStringTokens(item.head.text)) {
      items.push_back(item);
      continue;
    }
    const std::vector<TToken> t = Tokenize(item.head.text);
    const std::vector<TRole> roles = NameRoles(t, context.calls, doc.complexMode, {});
    const std::vector<std::pair<size_t, size_t>> pieces = NamedPieces(t, roles, context.calls);
    std::string text;
    size_t at = 0;
    for (const auto& [from, to] : pieces) {
      const std::string name = prefix + "n" + std::to_string(++count);
      const bool group = IsSymbol(t[from], "(");
      const std::string inner = group ? JoinTokens(t, from + 1, to - 1) : JoinTokens(t, from, to);
      items.push_back(EquationItem(name + " = " + TrimBlanks(inner)));
      text += JoinTokens(t, at, from) + name;
      at = to;
    }
    TItem changed = item;
    changed.head.text = text + JoinTokens(t, at);
    items.push_back(changed);
  }
  if (count == 0) return NotFormed("no sub-expression to name");
  return Formed(items, context);
}

// Each intermediate variable (v = expression, read by other equations of
// the main program's top level and by nothing else) written in their place.
inline TWrittenCase InlineIntermediates(const TDocument& doc, const TCaseContext& context,
                                        const TDocumentFacts& facts) {
  if (facts.common) return NotFormed("a routine reads main-program variables through $COMMON");
  std::vector<TItem> items = doc.items;
  // How often each name is the bare left side of an equation.
  std::map<std::string, int> defined;
  for (const TItem& item : items) {
    TSides sides;
    if (item.kind == TItemKind::kEquation && SplitSides(item.head.text, sides)) {
      const std::string lhs = BareName(sides.left);
      if (!lhs.empty()) ++defined[UpperText(lhs)];
    }
  }
  std::set<std::string> dropped;
  std::vector<bool> gone(items.size(), false);
  for (size_t k = 0; k < items.size(); ++k) {
    TSides sides;
    if (items[k].kind != TItemKind::kEquation || !SplitSides(items[k].head.text, sides)) continue;
    const std::string lhs = BareName(sides.left);
    const std::string v = UpperText(lhs);
    if (lhs.empty() || HasSubscript(lhs) || defined[v] != 1 || IsLiteral(sides.right) ||
        HasStringTokens(items[k].head.text) || facts.indexUse.count(v) || facts.integration.count(v) ||
        facts.inDirectives.count(v) || facts.inLoops.count(v) || facts.inCalls.count(v) ||
        OptionNames(context.options, v) || VariableOf(v, doc.complexMode) != v ||
        UpperText(sides.right).find("INTEGRAL") != std::string::npos) {
      continue;
    }
    // The expression must not read v, and in complex mode no statement may
    // name v's parts.
    bool usable = true, used = false;
    for (const TToken& t : Tokenize(sides.right)) {
      if (t.kind == TTokenKind::kName && NameStem(t.text) == v) usable = false;
    }
    std::vector<std::string> texts(items.size());
    for (size_t m = 0; m < items.size() && usable; ++m) {
      if (m == k || gone[m] || items[m].kind != TItemKind::kEquation) continue;
      texts[m] =
          MapNames(items[m].head.text, context.calls, doc.complexMode, {}, [&](const std::string& name, TRole role) {
            const std::string stem = NameStem(name);
            if (stem != v && VariableOf(stem, doc.complexMode) == v) usable = false;
            if (stem != v) return std::string();
            // Only where it is read as a value: not as a label or a limit.
            if (HasSubscript(name) || role != TRole::kVariable) {
              usable = false;
              return std::string();
            }
            used = true;
            return "(" + sides.right + ")";
          });
      if (texts[m].size() > kLongestStatement) usable = false;
    }
    if (!usable || !used) continue;
    for (size_t m = 0; m < items.size(); ++m) {
      if (!texts[m].empty()) items[m].head.text = texts[m];
    }
    gone[k] = true;
    dropped.insert(v);
    if (doc.complexMode) {
      dropped.insert(v + "_R");
      dropped.insert(v + "_I");
    }
  }
  if (dropped.empty()) return NotFormed("no intermediate variable to write inline");
  std::vector<TItem> kept;
  for (size_t k = 0; k < items.size(); ++k) {
    if (!gone[k]) kept.push_back(items[k]);
  }
  TWrittenCase w = Formed(kept, context);
  w.dropped = dropped;
  return w;
}

// ---- order ----

// The main program's statements in reverse or shuffled order (a loop moves
// whole). Those that set a value a subscript or a loop bound reads stay
// first, in their order: the reader needs such a value before it.
inline TWrittenCase Reorder(const TDocument& doc, bool shuffle, const TCaseContext& context,
                            const TDocumentFacts& facts) {
  std::vector<TItem> head, main, first;
  SplitHead(doc.items, head, main);
  std::vector<TItem> rest;
  for (const TItem& item : main) {
    TSides sides;
    const bool sets = item.kind == TItemKind::kEquation && SplitSides(item.head.text, sides) &&
                      !BareName(sides.left).empty() && facts.indexUse.count(NameStem(BareName(sides.left)));
    (sets ? first : rest).push_back(item);
  }
  if (rest.size() < 2) return NotFormed("fewer than two statements to reorder");
  if (shuffle) {
    std::mt19937_64 engine = CaseDraws(context.name);
    for (size_t k = rest.size() - 1; k > 0; --k) std::swap(rest[k], rest[size_t(engine() % (k + 1))]);
  } else {
    std::reverse(rest.begin(), rest.end());
  }
  std::vector<TItem> items = head;
  items.insert(items.end(), first.begin(), first.end());
  items.insert(items.end(), rest.begin(), rest.end());
  return Formed(items, context);
}

// ---- the case as a repeated calculation ----

// A one-row Parametric table whose columns are the variables the case
// prints: each variable the case gives a literal is an input cell instead,
// the others are computed.
inline TWrittenCase TableRow(const TDocument& doc, const TCaseContext& context, const TDocumentFacts& facts) {
  if (doc.complexMode) return NotFormed("a table's cells hold real numbers, not complex ones");
  std::map<std::string, std::string> inputs;  // upper name: the cell
  std::vector<TItem> items;
  for (const TItem& item : doc.items) {
    TSides sides;
    std::string name, value;
    if (item.kind == TItemKind::kEquation && SplitSides(item.head.text, sides)) {
      if (IsLiteral(sides.right) && !BareName(sides.left).empty()) {
        name = BareName(sides.left);
        value = sides.right;
      } else if (IsLiteral(sides.left) && !BareName(sides.right).empty()) {
        name = BareName(sides.right);
        value = sides.left;
      }
    }
    // A variable named by no other statement would not be one without its
    // equation.
    const auto reads = facts.reads.find(NameStem(name));
    if (!name.empty() && name.find('$') == std::string::npos && facts.indexUse.count(NameStem(name)) == 0 &&
        inputs.count(UpperText(name)) == 0 && reads != facts.reads.end() && reads->second > 1) {
      inputs[UpperText(name)] = WithoutBlanks(value);
      continue;
    }
    items.push_back(item);
  }
  std::vector<std::pair<std::string, std::string>> cells(inputs.begin(), inputs.end());
  TWrittenCase w = Formed(items, context);
  if (!w.formed) return w;
  // A table prints its columns only: strings and a module's copies are left
  // out.
  w.table = OneRowTable(context, cells, w.dropped);
  if (w.table.empty()) return NotFormed("no variable to make a column of");
  return w;
}

// The main program inside DUPLICATE k=1,1, each of its scalar variables
// made the element v[k] of an array.
inline TWrittenCase DuplicateOfOne(const TDocument& doc, const TCaseContext& context, const TDocumentFacts& facts) {
  if (doc.complexMode) return NotFormed("complex variables have no arrays of their parts here");
  if (facts.topLoops > 1) return NotFormed("two loops side by side cannot both nest in one");
  if (facts.common) return NotFormed("a routine reads main-program variables through $COMMON");
  if (facts.includes) return NotFormed("an included file names the variables");
  const std::string index = FreshPrefix(facts) + "k";
  std::set<std::string> renamed;
  for (const std::string& v : facts.variables) {
    if (facts.indexUse.count(v) || facts.integration.count(v) || facts.inDirectives.count(v) ||
        facts.opaqueNames.count(v)) {
      continue;
    }
    renamed.insert(v);
  }
  // Stems written with subscripts are arrays already, and stay as they are.
  for (const std::string& a : facts.arrays) renamed.erase(a);
  auto rename = [&](const std::string& text, const std::set<std::string>& indices) {
    return MapNames(text, context.calls, false, indices, [&](const std::string& name, TRole role) {
      return IsVariableRole(role) && !HasSubscript(name) && renamed.count(NameStem(name)) ? name + "[" + index + "]"
                                                                                          : std::string();
    });
  };
  std::function<void(std::vector<TItem>&, const std::set<std::string>&)> walk =
      [&](std::vector<TItem>& items, const std::set<std::string>& indices) {
        for (TItem& item : items) {
          if (item.kind == TItemKind::kEquation) item.head.text = rename(item.head.text, indices);
          TCallParts parts;
          if (item.kind == TItemKind::kCall && SplitCall(item.head.text, parts)) {
            for (std::string& a : parts.inputs) a = rename(a, indices);
            for (std::string& a : parts.outputs) a = rename(a, indices);
            item.head.text = JoinCall(parts);
          }
          if (item.kind == TItemKind::kLoop) walk(item.body, LoopIndicesWith(indices, item));
        }
      };
  std::vector<TItem> head, main;
  SplitHead(doc.items, head, main);
  if (main.empty()) return NotFormed("no statement of the main program");
  walk(main, {UpperText(index)});
  TItem loop;
  loop.kind = TItemKind::kLoop;
  loop.head = {"DUPLICATE " + index + "=1,1", ""};
  loop.body = main;
  head.push_back(loop);
  TWrittenCase w = Formed(head, context);
  if (!w.formed) return w;
  auto newName = [&](const std::string& name) {
    return !HasSubscript(name) && renamed.count(UpperText(name)) ? name + "[1]" : std::string();
  };
  w.options = MapOptions(context.options, newName, [](const std::string&) { return 1.0L; });
  for (const std::string& printed : context.printed) {
    const std::string to = newName(printed);
    if (!to.empty()) w.renamed[UpperText(printed)] = UpperText(to);
  }
  return w;
}

// ---- the probe of a case's conditioning ----

// The terms of a side: its text split at the "+" and "-" of its top level
// that join two operands.
inline std::vector<std::string> SideTerms(const std::string& side) {
  const std::vector<TToken> t = Tokenize(side);
  std::vector<std::string> terms;
  std::string current;
  int depth = 0;
  const TToken* previous = nullptr;
  for (const TToken& token : t) {
    if (IsSymbol(token, "(")) ++depth;
    if (IsSymbol(token, ")")) --depth;
    const bool joins = depth == 0 && (IsSymbol(token, "+") || IsSymbol(token, "-")) && previous != nullptr &&
                       (previous->kind != TTokenKind::kSymbol || previous->text == ")");
    if (joins) {
      if (!TrimBlanks(current).empty()) terms.push_back(TrimBlanks(current));
      current.clear();
    } else {
      current += token.text;
    }
    if (token.kind != TTokenKind::kBlank) previous = &token;
  }
  if (!TrimBlanks(current).empty()) terms.push_back(TrimBlanks(current));
  return terms;
}

// The case with every equation of the main program left a residual of the
// solver's tolerance (1E-6, or the case's own) times the size of its terms,
// the most a solution may keep: how far the values move then is how far a
// solution just as good may lie from the reference. The residuals are all
// of one sign, or of alternating signs (alternate), since one pattern alone
// may leave a value where it was (two equations moved alike). Equations with
// an INTEGRAL or a string are left as they are.
inline TWrittenCase PerturbedEquations(const TDocument& doc, const TCaseContext& context, bool alternate) {
  if (!doc.fault.empty()) return NotFormed("the text cannot be read into blocks: " + doc.fault);
  std::string tolerance = "1E-6";
  for (const TOption& o : context.options) {
    if (o.name == "--tolerance") tolerance = o.value;
  }
  int perturbed = 0;
  std::function<void(std::vector<TItem>&)> walk = [&](std::vector<TItem>& items) {
    for (TItem& item : items) {
      if (item.kind == TItemKind::kLoop) walk(item.body);
      TSides sides;
      if (item.kind != TItemKind::kEquation || !SplitSides(item.head.text, sides) || HasStringTokens(item.head.text) ||
          UpperText(item.head.text).find("INTEGRAL") != std::string::npos) {
        continue;
      }
      std::vector<std::string> terms = SideTerms(sides.right);
      if (BareName(sides.left).empty()) {
        const std::vector<std::string> left = SideTerms(sides.left);
        terms.insert(terms.end(), left.begin(), left.end());
      }
      std::string size;
      for (const std::string& term : terms) size += (size.empty() ? "abs(" : " + abs(") + term + ")";
      const std::string sign = alternate && perturbed % 2 == 1 ? " - " : " + ";
      const std::string text = sides.left + " = (" + sides.right + ")" + sign + tolerance + "*(" + size + ")";
      if (text.size() > kLongestStatement) continue;
      item.head.text = text;
      ++perturbed;
    }
  };
  std::vector<TItem> items = doc.items;
  walk(items);
  if (perturbed == 0) return NotFormed("no equation to perturb");
  return Formed(items, context);
}

inline TWrittenCase WriteCase(const TDocument& doc, TWriting writing, const TCaseContext& context) {
  if (!doc.fault.empty()) return NotFormed("the text cannot be read into blocks: " + doc.fault);
  const TDocumentFacts facts = FactsOf(doc, context.calls);
  const bool order = writing == TWriting::kAsRead || writing == TWriting::kReversed || writing == TWriting::kShuffled;
  if (facts.markers && !order)
    return NotFormed("the case writes the blank or infinity marker, no number to compute with");
  switch (writing) {
    case TWriting::kAsRead:
      return Formed(doc.items, context);
    case TWriting::kGivenAssigned:
    case TWriting::kGivenFunction:
    case TWriting::kGivenProcedure:
    case TWriting::kGivenSubprogram:
    case TWriting::kGivenModule:
      return GivenValues(doc, writing, context, facts);
    case TWriting::kNamed:
      return NameSubexpressions(doc, context, facts);
    case TWriting::kInlined:
      return InlineIntermediates(doc, context, facts);
    case TWriting::kEquationsTiny:
      return ScaleEquations(doc, "1E-20", context);
    case TWriting::kEquationsHuge:
      return ScaleEquations(doc, "1E20", context);
    case TWriting::kQuantitiesTiny:
      return ScaleQuantities(doc, false, context, facts);
    case TWriting::kQuantitiesHuge:
      return ScaleQuantities(doc, true, context, facts);
    case TWriting::kReversed:
      return Reorder(doc, false, context, facts);
    case TWriting::kShuffled:
      return Reorder(doc, true, context, facts);
    case TWriting::kTableRow:
      return TableRow(doc, context, facts);
    case TWriting::kDuplicateOfOne:
      return DuplicateOfOne(doc, context, facts);
    case TWriting::kOneSideLeft:
    case TWriting::kOneSideRight:
      return OneSided(doc, writing == TWriting::kOneSideRight, context, facts);
    case TWriting::kGivenLookup:
      return GivenThrough(doc, TGivenRoute::kLookup, context, facts);
    case TWriting::kGivenElement:
      return GivenThrough(doc, TGivenRoute::kElement, context, facts);
    case TWriting::kGivenColumn:
      return GivenThrough(doc, TGivenRoute::kColumn, context, facts);
    case TWriting::kSizesDrawn:
    case TWriting::kSizesExtreme:
      return SizedQuantities(doc, context, facts, DrawnPowers(context.name, writing == TWriting::kSizesExtreme));
    case TWriting::kOtherUnits:
      return OtherUnits(doc, context, facts, DrawnUnits(context.name));
  }
  return NotFormed("unknown writing");
}

}  // namespace voq::testing
