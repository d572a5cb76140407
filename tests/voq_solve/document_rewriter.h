#pragma once
// Equivalent writings of a document: the same equations with their given
// values passed through routines, a lookup table, array elements or table
// columns, sub-expressions named or written inline, every equation or every
// quantity scaled (by one factor, by powers of ten drawn for each, or into
// other units through CONVERT), every equation moved to one side, the
// statements in another order, the case as a one-row Parametric table or
// inside a DUPLICATE of one. Each writing has the same solution as the
// original (the scaled ones, scaled back), so a solver that answers them
// differently has a fault a user can meet by writing the same problem
// another way. A writing that cannot be formed for a document (scaling a
// case with units by one factor, say) is not forced: it is left out with
// its reason.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document_reader.h"

namespace voq::testing {

enum class TWriting {
  kAsRead,
  kGivenAssigned,
  kGivenFunction,
  kGivenProcedure,
  kGivenSubprogram,
  kGivenModule,
  kNamed,
  kInlined,
  kEquationsTiny,
  kEquationsHuge,
  kQuantitiesTiny,
  kQuantitiesHuge,
  kReversed,
  kShuffled,
  kTableRow,
  kDuplicateOfOne,
  kOneSideLeft,
  kOneSideRight,
  kGivenLookup,
  kGivenElement,
  kGivenColumn,
  kSizesDrawn,
  kSizesExtreme,
  kOtherUnits
};

constexpr TWriting kWritings[] = {
    TWriting::kAsRead,          TWriting::kGivenAssigned, TWriting::kGivenFunction,  TWriting::kGivenProcedure,
    TWriting::kGivenSubprogram, TWriting::kGivenModule,   TWriting::kNamed,          TWriting::kInlined,
    TWriting::kEquationsTiny,   TWriting::kEquationsHuge, TWriting::kQuantitiesTiny, TWriting::kQuantitiesHuge,
    TWriting::kReversed,        TWriting::kShuffled,      TWriting::kTableRow,       TWriting::kDuplicateOfOne,
    TWriting::kOneSideLeft,     TWriting::kOneSideRight,  TWriting::kGivenLookup,    TWriting::kGivenElement,
    TWriting::kGivenColumn,     TWriting::kSizesDrawn,    TWriting::kSizesExtreme,   TWriting::kOtherUnits};

inline const char* WritingName(TWriting w) {
  switch (w) {
    case TWriting::kAsRead:
      return "as read";
    case TWriting::kGivenAssigned:
      return "given values assigned";
    case TWriting::kGivenFunction:
      return "given values through a FUNCTION";
    case TWriting::kGivenProcedure:
      return "given values through a PROCEDURE";
    case TWriting::kGivenSubprogram:
      return "given values through a SUBPROGRAM";
    case TWriting::kGivenModule:
      return "given values through a MODULE";
    case TWriting::kNamed:
      return "sub-expressions named";
    case TWriting::kInlined:
      return "intermediate variables inline";
    case TWriting::kEquationsTiny:
      return "equations times 1E-20";
    case TWriting::kEquationsHuge:
      return "equations times 1E20";
    case TWriting::kQuantitiesTiny:
      return "quantities times 1E-12";
    case TWriting::kQuantitiesHuge:
      return "quantities times 1E12";
    case TWriting::kReversed:
      return "statements reversed";
    case TWriting::kShuffled:
      return "statements shuffled";
    case TWriting::kTableRow:
      return "one-row Parametric table";
    case TWriting::kDuplicateOfOne:
      return "inside a DUPLICATE of one";
    case TWriting::kOneSideLeft:
      return "every equation as a - b = 0";
    case TWriting::kOneSideRight:
      return "every equation as 0 = b - a";
    case TWriting::kGivenLookup:
      return "given values through a lookup table";
    case TWriting::kGivenElement:
      return "given values through DUPLICATE array elements";
    case TWriting::kGivenColumn:
      return "given values through Parametric table columns";
    case TWriting::kSizesDrawn:
      return "unknowns and equations times 10^k, k drawn in -30..30";
    case TWriting::kSizesExtreme:
      return "unknowns and equations times 10^300 or 10^-300";
    case TWriting::kOtherUnits:
      return "quantities in other units through CONVERT";
  }
  return "";
}

// A voq-solve option and its value ("--guess", "x=3"); a flag has none.
struct TOption {
  std::string name, value;
};

struct TCaseContext {
  std::string name;                          // seeds the shuffle
  std::vector<TOption> options;              // the case's options, --digits left out
  std::vector<std::string> printed;          // the names its reference run printed, as printed
  std::map<std::string, std::string> units;  // upper printed name: the units printed with it
  TCallNames calls;
};

struct TWrittenCase {
  bool formed = false;
  std::string why;                             // when not formed
  std::string text;                            // the document
  std::vector<TOption> options;                // to run it with
  std::string table;                           // the CSV of a one-row table
  std::map<std::string, std::string> files;    // file name: its text, written beside the document
  std::map<std::string, long double> scale;    // upper printed name: the factor its value is printed times
  std::set<std::string> dropped;               // upper printed names this writing no longer has
  std::map<std::string, std::string> renamed;  // upper printed name: its upper name here
  // A writing that leaves the default guess 1 to its scaled unknowns starts
  // them elsewhere than the document: these options start each where the
  // document does, to tell a difference of the start from one of the
  // solver's judgement (empty when the start cannot be kept).
  std::vector<TOption> sameStart;
};

// Statements grow with some writings; the reader takes 252 characters.
constexpr size_t kLongestStatement = 250;

inline std::string NumberText(long double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.21LG", v);
  return buffer;
}

// ---- what the document holds ----

struct TDocumentFacts {
  std::set<std::string> variables;     // stems of the main program's variables
  std::set<std::string> indexUse;      // read in subscripts, loop bounds, SUM bounds, INTEGRAL limits
  std::set<std::string> integration;   // INTEGRAL's variables
  std::set<std::string> inDirectives;  // names written in directives
  std::set<std::string> inLoops;       // read in DUPLICATE bodies
  std::set<std::string> inCalls;       // arguments of CALLs
  std::set<std::string> allNames;      // every name token of the document, upper-cased
  std::map<std::string, int> reads;    // in how many statements of the main program each stem is named
  std::set<std::string> opaqueNames;   // names written where a call takes names (a column, a unit)
  std::set<std::string> arrays;        // stems written with subscripts
  bool units = false, opaque = false, strings = false, ranges = false, common = false;
  bool includes = false, fileDirectives = false, loops = false, constants = false, markers = false;
  int topLoops = 0;
};

inline std::string LoopIndexName(const std::string& head) {
  const std::string rest = TrimBlanks(head.substr(9));
  return UpperText(TrimBlanks(rest.substr(0, rest.find('='))));
}

inline std::set<std::string> LoopIndicesWith(std::set<std::string> indices, const TItem& loop) {
  indices.insert(LoopIndexName(loop.head.text));
  return indices;
}

// Every statement of the main program with the indices of the loops it sits
// in: top-level statements, loop headers and bodies.
inline void ForEachMainStatement(const std::vector<TItem>& items, const std::set<std::string>& indices,
                                 const std::function<void(const TItem&, const std::set<std::string>&)>& fn) {
  for (const TItem& item : items) {
    if (item.kind == TItemKind::kRoutine || item.kind == TItemKind::kUnit) continue;
    fn(item, indices);
    if (item.kind == TItemKind::kLoop) ForEachMainStatement(item.body, LoopIndicesWith(indices, item), fn);
  }
}

inline TDocumentFacts FactsOf(const TDocument& doc, const TCallNames& calls) {
  TDocumentFacts f;
  auto names = [&](const std::string& text) {
    for (const TToken& t : Tokenize(text)) {
      if (t.kind == TTokenKind::kName) f.allNames.insert(UpperText(t.text));
      if (t.kind == TTokenKind::kString) f.strings = true;
      // The blank marker 9.99E3998 and infinity 1E3999 are no numbers to
      // compute with.
      if (t.kind == TTokenKind::kNumber && std::strtold(t.text.c_str(), nullptr) >= 9.99E3998L) f.markers = true;
      if (t.kind == TTokenKind::kName && UpperText(t.text) == "INF") f.markers = true;
    }
  };
  for (const TItem& item : doc.items) {
    if (!item.head.units.empty()) f.units = true;
    if (item.kind == TItemKind::kRoutine || item.kind == TItemKind::kUnit) names(item.head.text);
    for (const TStatement& s : item.lines) {
      names(s.text);
      if (!s.units.empty()) f.units = true;
      if (UpperText(s.text).rfind("$COMMON", 0) == 0) f.common = true;
    }
    if (item.kind == TItemKind::kLoop) ++f.topLoops;
  }
  ForEachMainStatement(doc.items, {}, [&](const TItem& item, const std::set<std::string>& indices) {
    const std::string& text = item.head.text;
    names(text);
    if (!item.head.units.empty()) f.units = true;
    if (item.kind == TItemKind::kInclude) f.includes = true;
    if (item.kind == TItemKind::kDirective) {
      const std::string upper = UpperText(text);
      for (const char* d : {"$EXPORT", "$IMPORT", "$OPENLOOK", "$SAVELOOK", "$INTEGRAL"}) {
        if (upper.rfind(d, 0) == 0) f.fileDirectives = true;
      }
      for (const TToken& t : Tokenize(text.substr(1))) {
        if (t.kind == TTokenKind::kName) f.inDirectives.insert(NameStem(t.text));
      }
      return;
    }
    if (item.kind == TItemKind::kLoop) {
      f.loops = true;
      const std::string bounds = text.substr(text.find('=') == std::string::npos ? text.size() : text.find('=') + 1);
      for (const TToken& t : Tokenize(bounds)) {
        if (t.kind == TTokenKind::kName) f.indexUse.insert(NameStem(t.text));
      }
      return;
    }
    if (item.kind != TItemKind::kEquation && item.kind != TItemKind::kCall) return;
    std::vector<TToken> t = Tokenize(item.kind == TItemKind::kCall ? text.substr(4) : text);
    const std::vector<TRole> roles = NameRoles(t, calls, doc.complexMode, indices);
    std::set<std::string> read;
    for (size_t k = 0; k < t.size(); ++k) {
      if (t[k].kind != TTokenKind::kName) continue;
      const std::string stem = NameStem(t[k].text);
      if (IsVariableRole(roles[k]) && read.insert(stem).second) ++f.reads[stem];
      if (HasSubscript(t[k].text)) f.arrays.insert(stem);
      if (roles[k] == TRole::kConstant && stem.back() == '#') f.constants = true;
      for (const std::string& s : SubscriptNames(t[k].text)) {
        if (indices.count(s) == 0) f.indexUse.insert(s);
      }
      if (t[k].text.find("..") != std::string::npos) f.ranges = true;
      switch (roles[k]) {
        case TRole::kOpaque:
          f.opaque = true;
          f.opaqueNames.insert(stem);
          break;
        case TRole::kCall:
          if (calls.opaque.count(stem) != 0) f.opaque = true;
          break;
        case TRole::kString:
          f.strings = true;
          break;
        case TRole::kIntegrationVariable:
          f.integration.insert(stem);
          break;
        case TRole::kLimit:
          f.indexUse.insert(stem);
          [[fallthrough]];
        case TRole::kVariable:
          f.variables.insert(stem);
          if (!indices.empty()) f.inLoops.insert(stem);
          if (item.kind == TItemKind::kCall) f.inCalls.insert(stem);
          break;
        default:
          break;
      }
    }
  });
  // An index set by an equation must be known before the loop or the
  // subscript that reads it, and so must what that equation reads.
  for (bool grew = true; grew;) {
    grew = false;
    ForEachMainStatement(doc.items, {}, [&](const TItem& item, const std::set<std::string>&) {
      TSides sides;
      if (item.kind != TItemKind::kEquation || !SplitSides(item.head.text, sides)) return;
      const std::string lhs = BareName(sides.left);
      if (lhs.empty() || f.indexUse.count(NameStem(lhs)) == 0) return;
      for (const TToken& t : Tokenize(sides.right)) {
        if (t.kind == TTokenKind::kName && f.variables.count(NameStem(t.text)) != 0 &&
            f.indexUse.insert(NameStem(t.text)).second) {
          grew = true;
        }
      }
    });
  }
  return f;
}

// A prefix for the names a writing adds that no name of the document has.
inline std::string FreshPrefix(const TDocumentFacts& f) {
  for (int n = 0;; ++n) {
    const std::string prefix = n == 0 ? "rw_" : "rw" + std::to_string(n) + "_";
    const std::string upper = UpperText(prefix);
    bool taken = false;
    for (const std::string& name : f.allNames) taken = taken || name.rfind(upper, 0) == 0;
    if (!taken) return prefix;
  }
}

// The name's variable in complex mode: "Z_R" and "Z_I" are parts of Z.
inline std::string VariableOf(const std::string& stem, bool complexMode) {
  if (complexMode && stem.size() > 2 && stem[stem.size() - 2] == '_' && (stem.back() == 'R' || stem.back() == 'I')) {
    return stem.substr(0, stem.size() - 2);
  }
  return stem;
}

// Whether the name at t[k] may be replaced by a product "x*F" without
// brackets: no power follows it, and no division or power comes before it.
inline bool ProductFitsBare(const std::vector<TToken>& t, size_t k) {
  size_t before = k;
  while (before > 0 && t[before - 1].kind == TTokenKind::kBlank) --before;
  const bool divided = before > 0 && (IsSymbol(t[before - 1], "/") || IsSymbol(t[before - 1], "^"));
  const size_t after = NextSolid(t, k);
  return !divided && !(after < t.size() && IsSymbol(t[after], "^"));
}

// The text with each name the function maps replaced (a result of "" keeps
// the name); bare tells the function that a product may stand in the
// name's place without brackets.
inline std::string MapNames(const std::string& text, const TCallNames& calls, bool complexMode,
                            const std::set<std::string>& indices,
                            const std::function<std::string(const std::string&, TRole, bool bare)>& fn) {
  const std::vector<TToken> t = Tokenize(text);
  const std::vector<TRole> roles = NameRoles(t, calls, complexMode, indices);
  std::string out;
  for (size_t k = 0; k < t.size(); ++k) {
    const std::string replaced = t[k].kind == TTokenKind::kName ? fn(t[k].text, roles[k], ProductFitsBare(t, k)) : "";
    out += replaced.empty() ? t[k].text : replaced;
  }
  return out;
}

inline std::string MapNames(const std::string& text, const TCallNames& calls, bool complexMode,
                            const std::set<std::string>& indices,
                            const std::function<std::string(const std::string&, TRole)>& fn) {
  return MapNames(text, calls, complexMode, indices,
                  [&](const std::string& name, TRole role, bool) { return fn(name, role); });
}

// The document's leading items that must stay first (directives, includes,
// routines and units), and the main program's items after them.
inline void SplitHead(const std::vector<TItem>& items, std::vector<TItem>& head, std::vector<TItem>& main) {
  for (const TItem& item : items) {
    const bool fixed = item.kind == TItemKind::kDirective || item.kind == TItemKind::kInclude ||
                       item.kind == TItemKind::kRoutine || item.kind == TItemKind::kUnit;
    (fixed ? head : main).push_back(item);
  }
}

// A generator for a writing's draws, seeded by the case's name (FNV-1a)
// and the writing's own salt; the standard fixes mt19937_64's stream, so
// every library draws alike.
inline std::mt19937_64 CaseDraws(const std::string& name, uint64_t salt = 0) {
  uint64_t seed = 1469598103934665603ull;
  for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return std::mt19937_64(seed ^ salt);
}

// An integer in [a, b] from the generator, by the remainder, which every
// library computes alike (a distribution of the library may not).
inline int DrawInteger(std::mt19937_64& engine, int a, int b) {
  return a + static_cast<int>(engine() % static_cast<uint64_t>(b - a + 1));
}

inline bool AllShortEnough(const std::vector<TItem>& items) {
  for (const TItem& item : items) {
    if (item.head.text.size() > kLongestStatement) return false;
    for (const TStatement& s : item.lines) {
      if (s.text.size() > kLongestStatement) return false;
    }
    if (!AllShortEnough(item.body)) return false;
  }
  return true;
}

inline TWrittenCase NotFormed(const std::string& why) {
  TWrittenCase w;
  w.why = why;
  return w;
}

inline TWrittenCase Formed(const std::vector<TItem>& items, const TCaseContext& context) {
  if (!AllShortEnough(items)) return NotFormed("a statement would grow past the reader's 252 characters");
  TWrittenCase w;
  w.formed = true;
  w.text = WriteDocument(items);
  w.options = context.options;
  return w;
}

inline bool HasStringTokens(const std::string& text) {
  for (const TToken& t : Tokenize(text)) {
    if (t.kind == TTokenKind::kString) return true;
    if (t.kind == TTokenKind::kName && t.text.find('$') != std::string::npos) return true;
  }
  return false;
}

// A complex part named on the left ("V_r = ...") is an equation of that
// part alone: its left side must stay the name.
inline bool LeftIsPart(const std::string& left, bool complexMode) {
  const std::string stem = NameStem(BareName(left));
  return complexMode && !stem.empty() && VariableOf(stem, true) != stem;
}

inline std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

inline size_t FirstItemNotOf(const std::vector<TItem>& items, std::initializer_list<TItemKind> kinds) {
  for (size_t k = 0; k < items.size(); ++k) {
    if (std::find(kinds.begin(), kinds.end(), items[k].kind) == kinds.end()) return k;
  }
  return items.size();
}

// Calls fn with the sides of every equation of the main program, its
// loops and its units (mainProgram tells which), but those with a string
// and a routine's assignments; the text fn returns replaces the equation
// ("" keeps it).
inline void ForEveryEquation(std::vector<TItem>& items,
                             const std::function<std::string(const TSides&, bool mainProgram)>& fn) {
  auto visit = [&](std::string& text, bool mainProgram) {
    TSides sides;
    if (!SplitSides(text, sides) || HasStringTokens(text) || text.find(":=") != std::string::npos) return;
    const std::string replaced = fn(sides, mainProgram);
    if (!replaced.empty()) text = replaced;
  };
  for (TItem& item : items) {
    if (item.kind == TItemKind::kEquation) visit(item.head.text, true);
    if (item.kind == TItemKind::kLoop) ForEveryEquation(item.body, fn);
    if (item.kind != TItemKind::kUnit) continue;
    for (TStatement& s : item.lines) {
      if (StatementKind(s.text) == TItemKind::kEquation && UpperText(s.text).rfind("DUPLICATE", 0) != 0) {
        visit(s.text, false);
      }
    }
  }
}

inline TItem EquationItem(const std::string& text, const std::string& units = "") {
  TItem item;
  item.kind = TItemKind::kEquation;
  item.head = {text, units};
  return item;
}

// The longest bracketed group of the statement that a name may stand for:
// a group that reads a variable, holds no argument separator, no index,
// INTEGRAL variable or limit, string or name an opaque call takes, and is
// no opaque call's, INTEGRAL's or series' argument list; {from, to} of its
// brackets' tokens, or {0, 0}.
inline std::pair<size_t, size_t> LongestNameableGroup(const std::vector<TToken>& t, const std::vector<TRole>& roles,
                                                      const TCallNames& calls, size_t longest) {
  std::pair<size_t, size_t> best{0, 0};
  size_t bestLength = 0;
  for (size_t open = 0; open < t.size(); ++open) {
    if (!IsSymbol(t[open], "(")) continue;
    size_t before = open;
    while (before > 0 && t[before - 1].kind == TTokenKind::kBlank) --before;
    if (before > 0 && roles[before - 1] == TRole::kCall) {
      const std::string stem = NameStem(t[before - 1].text);
      if (calls.opaque.count(stem) || stem == "INTEGRAL" || stem == "SUM" || stem == "PRODUCT") continue;
    }
    int depth = 0;
    bool variable = false, usable = true;
    size_t close = open;
    for (size_t k = open; k < t.size(); ++k) {
      if (IsSymbol(t[k], "(")) ++depth;
      if (IsSymbol(t[k], ")") && --depth == 0) {
        close = k;
        break;
      }
      if (depth == 1 && IsSymbol(t[k], ",")) usable = false;
      const TRole r = roles[k];
      if (t[k].kind == TTokenKind::kName) {
        variable = variable || r == TRole::kVariable;
        usable = usable && r != TRole::kBound && r != TRole::kIntegrationVariable && r != TRole::kLimit &&
                 r != TRole::kOpaque && r != TRole::kString;
      }
      if (t[k].kind == TTokenKind::kString) usable = false;
    }
    const size_t length = JoinTokens(t, open + 1, close).size();
    if (close > open && usable && variable && length <= longest && length > bestLength) {
      best = {open, close};
      bestLength = length;
    }
  }
  return best;
}

// Every top-level equation of the main program longer than the reader
// takes shortened by naming its longest groups (rw_pN = the group), as a
// user whose scaled statement grew too long writes it: the same equations
// with intermediate variables. False when one cannot be brought short.
inline bool FitLongStatements(std::vector<TItem>& items, const TCaseContext& context, bool complexMode,
                              const std::string& prefix, size_t limit = kLongestStatement) {
  std::vector<TItem> out;
  int named = 0;
  for (const TItem& item : items) {
    const std::string upper = UpperText(item.head.text);
    if (item.kind == TItemKind::kEquation && upper.rfind(UpperText(prefix) + "P", 0) == 0) ++named;
  }
  for (TItem& item : items) {
    while (item.kind == TItemKind::kEquation && item.head.text.size() > limit) {
      const std::vector<TToken> t = Tokenize(item.head.text);
      const std::vector<TRole> roles = NameRoles(t, context.calls, complexMode, {});
      const std::string name = prefix + "p" + std::to_string(named + 1);
      const auto [open, close] = LongestNameableGroup(t, roles, context.calls, limit - name.size() - 3);
      if (close == 0) return false;
      ++named;
      out.push_back(EquationItem(name + " = " + TrimBlanks(JoinTokens(t, open + 1, close))));
      size_t before = open;
      while (before > 0 && t[before - 1].kind == TTokenKind::kBlank) --before;
      // A function's argument keeps its brackets.
      const bool argument = before > 0 && roles[before - 1] == TRole::kCall;
      item.head.text =
          JoinTokens(t, 0, argument ? open + 1 : open) + name + JoinTokens(t, argument ? close : close + 1);
    }
    out.push_back(item);
  }
  items = out;
  return true;
}

inline TItem BlockItem(TItemKind kind, const std::vector<std::string>& lines) {
  TItem item;
  item.kind = kind;
  item.head = {lines.front(), ""};
  for (size_t k = 1; k < lines.size(); ++k) item.lines.push_back({lines[k], ""});
  return item;
}

inline long double OptionNumber(const std::string& text, bool& ok) {
  char* end = nullptr;
  const long double v = std::strtold(text.c_str(), &end);
  ok = end != text.c_str() && *end == '\0';
  return v;
}

// The options with every --guess and --limits of a name mapped: rename
// gives the new name ("" keeps it), factor the scale of its values.
inline std::vector<TOption> MapOptions(const std::vector<TOption>& options,
                                       const std::function<std::string(const std::string&)>& rename,
                                       const std::function<long double(const std::string&)>& factor) {
  std::vector<TOption> out;
  for (const TOption& o : options) {
    if (o.name != "--guess" && o.name != "--limits") {
      out.push_back(o);
      continue;
    }
    const size_t eq = o.value.find('=');
    const std::string name = o.value.substr(0, eq);
    const std::string renamed = rename(name).empty() ? name : rename(name);
    const long double s = factor(name);
    std::string value = o.value.substr(eq + 1);
    if (s != 1) {
      bool ok = false;
      if (o.name == "--guess") {
        value = NumberText(s * OptionNumber(value, ok));
      } else {
        const size_t colon = value.find(':');
        const std::string lo = value.substr(0, colon), hi = value.substr(colon + 1);
        value = (lo.empty() ? "" : NumberText(s * OptionNumber(lo, ok))) + ":" +
                (hi.empty() ? "" : NumberText(s * OptionNumber(hi, ok)));
      }
    }
    out.push_back({o.name, renamed + "=" + value});
  }
  return out;
}

inline bool OptionNames(const std::vector<TOption>& options, const std::string& stem) {
  for (const TOption& o : options) {
    if ((o.name == "--guess" || o.name == "--limits") && NameStem(o.value.substr(0, o.value.find('='))) == stem) {
      return true;
    }
  }
  return false;
}

}  // namespace voq::testing
