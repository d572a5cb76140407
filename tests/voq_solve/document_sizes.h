#pragma once
// The writings of document_rewriter.h that change sizes: every equation
// multiplied through by a factor, every quantity measured in another unit
// (by one factor for all, by a power of ten drawn for each, or by the
// factor of a CONVERT between units). A quantity v measured in a unit s
// times smaller is a variable s times as large: each reading of v becomes
// the product that gives the original back, and an equation that sets v
// alone sets it s times its right side.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document_reader.h"
#include "document_rewriter.h"

namespace voq::testing {

// ---- every equation multiplied through ----

// Every equation of the main program, its loops and its units multiplied
// through by the factor each call of factorOf gives (none when it gives
// ""): the count of equations it multiplied. With keepZero a side that is
// the number 0 stays 0, as a user multiplying f = 0 through writes it.
inline int ScaleEquationItems(std::vector<TItem>& items, bool complexMode, const std::function<std::string()>& factorOf,
                              bool keepZero = false) {
  int scaled = 0;
  auto times = [&](const std::string& factor, const std::string& side) {
    const bool zero = keepZero && IsLiteral(side) && std::strtold(WithoutBlanks(side).c_str(), nullptr) == 0;
    return zero ? side : factor + "*(" + side + ")";
  };
  ForEveryEquation(items, [&](const TSides& sides, bool mainProgram) {
    if (mainProgram && LeftIsPart(sides.left, complexMode)) return std::string();
    const std::string factor = factorOf();
    if (factor.empty()) return std::string();
    ++scaled;
    return times(factor, sides.left) + " = " + times(factor, sides.right);
  });
  return scaled;
}

inline TWrittenCase ScaleEquations(const TDocument& doc, const std::string& factor, const TCaseContext& context) {
  std::vector<TItem> items = doc.items;
  if (ScaleEquationItems(items, doc.complexMode, [&] { return factor; }) == 0) {
    return NotFormed("no equation to scale");
  }
  return Formed(items, context);
}

// ---- every quantity measured in another unit ----

// How a writing measures the quantities it rescales: which it rescales
// (by name), the text that reads the original from a rescaled variable
// (bare: it may go without brackets), and the text with which an equation
// that sets one alone sets it from the original's right side.
struct TRemeasure {
  std::function<bool(const std::string& name)> isScaled;
  std::function<std::string(const std::string& name, bool bare)> reading;
  std::function<std::string(const std::string& name, const std::string& rhs)> setting;
};

// The main program's items with every reading of a rescaled quantity
// replaced, every equation that sets one alone setting the rescaled value,
// and every CALL output that is one given to a new variable (prefix "o"),
// from which the rescaled value is set.
inline std::vector<TItem> RemeasureItems(const TDocument& doc, const TCaseContext& context, const std::string& prefix,
                                         const TRemeasure& m) {
  auto substitute = [&](const std::string& text, const std::set<std::string>& indices) {
    return MapNames(text, context.calls, doc.complexMode, indices, [&](const std::string& name, TRole role, bool bare) {
      return role == TRole::kVariable && m.isScaled(name) ? m.reading(name, bare) : std::string();
    });
  };
  int outputs = 0;
  std::function<std::vector<TItem>(const std::vector<TItem>&, const std::set<std::string>&)> walk =
      [&](const std::vector<TItem>& items, const std::set<std::string>& indices) {
        std::vector<TItem> out;
        for (TItem item : items) {
          TSides sides;
          if (item.kind == TItemKind::kEquation && SplitSides(item.head.text, sides)) {
            const std::string lhs = BareName(sides.left);
            const bool alone = !lhs.empty() && m.isScaled(lhs) && indices.count(NameStem(lhs)) == 0;
            item.head.text = alone ? lhs + " = " + m.setting(lhs, substitute(sides.right, indices))
                                   : substitute(sides.left, indices) + " = " + substitute(sides.right, indices);
            out.push_back(item);
          } else if (item.kind == TItemKind::kCall) {
            TCallParts parts;
            if (!SplitCall(item.head.text, parts)) {
              out.push_back(item);
              continue;
            }
            for (std::string& a : parts.inputs) a = substitute(a, indices);
            std::vector<TItem> after;
            for (std::string& o : parts.outputs) {
              if (BareName(o).empty() || !m.isScaled(o)) continue;
              const std::string temporary = prefix + "o" + std::to_string(++outputs);
              after.push_back(EquationItem(o + " = " + m.setting(o, temporary)));
              o = temporary;
            }
            item.head.text = JoinCall(parts);
            out.push_back(item);
            out.insert(out.end(), after.begin(), after.end());
          } else if (item.kind == TItemKind::kLoop) {
            item.body = walk(item.body, LoopIndicesWith(indices, item));
            out.push_back(item);
          } else {
            out.push_back(item);
          }
        }
        return out;
      };
  return walk(doc.items, {});
}

// Why the quantities of a document cannot be measured otherwise, or "":
// an included file, a file a directive names or a routine reading
// $COMMON would keep the original sizes, and an array range is passed
// whole.
inline std::string RemeasureRefusal(const TDocumentFacts& facts) {
  if (facts.includes || facts.fileDirectives) return "the case reads or writes files";
  if (facts.common) return "a routine reads main-program variables through $COMMON";
  if (facts.ranges) return "the case passes array ranges";
  return "";
}

// The variables (complex ones by their whole name) a writing may measure
// otherwise: all but indices, INTEGRAL variables and limits, names in
// directives, and names read where a call takes a name (a table's row).
inline std::set<std::string> RemeasurableVariables(const TDocumentFacts& facts, bool complexMode) {
  std::set<std::string> out;
  for (const std::string& v : facts.variables) {
    const std::string base = VariableOf(v, complexMode);
    if (facts.indexUse.count(v) || facts.indexUse.count(base) || facts.integration.count(v) ||
        facts.inDirectives.count(v) || facts.opaqueNames.count(v) || facts.opaqueNames.count(base)) {
      continue;
    }
    out.insert(base);
  }
  return out;
}

// Each printed value's scale in the writing (by upper name), and the
// guesses that start every rescaled variable not guessed where the
// document starts it (at factor times the default guess 1). The names are
// those the reference printed; a reference that failed printed none, and
// then the rescaled scalars are all there is to guess. False when an array
// of them names no elements to guess.
inline bool MeasurePrinted(TWrittenCase& w, const TCaseContext& context, const std::set<std::string>& rescaled,
                           const TDocumentFacts& facts, const std::function<long double(const std::string&)>& factor,
                           std::vector<TOption>& starts) {
  std::vector<std::string> names = context.printed;
  if (names.empty()) {
    for (const std::string& v : rescaled) {
      if (facts.arrays.count(v) != 0) return false;
      names.push_back(v);
    }
  }
  for (const std::string& printed : names) {
    if (printed.empty() || printed[0] == '@') continue;
    const long double s = factor(printed);
    if (s == 1) continue;
    w.scale[UpperText(printed)] = s;
    const bool guessed = std::any_of(context.options.begin(), context.options.end(), [&](const TOption& o) {
      return o.name == "--guess" && UpperText(o.value.substr(0, o.value.find('='))) == UpperText(printed);
    });
    if (!guessed) starts.push_back({"--guess", printed + "=" + NumberText(s)});
  }
  return true;
}

// Every quantity of the main program measured in a unit s times smaller
// (1E-12 or 1E12), started where the document starts it.
inline TWrittenCase ScaleQuantities(const TDocument& doc, bool huge, const TCaseContext& context,
                                    const TDocumentFacts& facts) {
  if (doc.complexMode) {
    return NotFormed("a complex quantity starts from its expression unless given a guess, and every guess is given");
  }
  if (facts.units || facts.constants) return NotFormed("the case has units");
  if (facts.opaque) return NotFormed("the case calls properties, tables or unit conversions");
  const std::string refusal = RemeasureRefusal(facts);
  if (!refusal.empty()) return NotFormed(refusal);
  const std::set<std::string> scaled = RemeasurableVariables(facts, false);
  if (scaled.empty()) return NotFormed("no quantity to scale");
  const long double s = huge ? 1e12L : 1e-12L;
  auto isScaled = [&](const std::string& name) { return scaled.count(NameStem(name)) != 0; };
  TRemeasure m;
  m.isScaled = isScaled;
  m.reading = [&](const std::string& name, bool) { return "(" + name + (huge ? "/1E12)" : "*1E12)"); };
  m.setting = [&](const std::string&, const std::string& rhs) {
    return huge ? "1E12*(" + rhs + ")" : "(" + rhs + ")/1E12";
  };
  TWrittenCase w = Formed(RemeasureItems(doc, context, FreshPrefix(facts), m), context);
  if (!w.formed) return w;
  // The guesses and limits follow the quantities: a guess given is s times
  // itself, and every other scaled variable starts from s times the
  // default guess 1.
  auto factor = [&](const std::string& name) { return isScaled(name) ? s : 1.0L; };
  w.options = MapOptions(
      context.options, [](const std::string&) { return std::string(); }, factor);
  std::vector<TOption> starts;
  if (!MeasurePrinted(w, context, scaled, facts, factor, starts)) {
    return NotFormed("the reference names no elements of its arrays to guess");
  }
  w.options.insert(w.options.end(), starts.begin(), starts.end());
  return w;
}

// A rescaled quantity's measure: its variable in the writing is factor
// times the original; the original is the variable times back, the
// variable the original followed by forth ("*1E-5", "/rw_u1").
struct TMeasure {
  long double factor = 1;
  std::string back, forth;
};

// The measures by quantity (upper stem, complex ones by their whole name)
// written through readings and settings; guesses and limits given follow
// them, and every other variable keeps the default guess 1, as in a
// document a user writes in those measures. The start the document has is
// kept aside (sameStart).
inline TWrittenCase RemeasuredCase(const TDocument& doc, const TCaseContext& context, const TDocumentFacts& facts,
                                   const std::map<std::string, TMeasure>& measures, std::vector<TItem>& items) {
  auto measureOf = [&](const std::string& name) -> const TMeasure* {
    const auto found = measures.find(VariableOf(NameStem(name), doc.complexMode));
    return found == measures.end() || found->second.factor == 1 ? nullptr : &found->second;
  };
  TRemeasure m;
  m.isScaled = [&](const std::string& name) { return measureOf(name) != nullptr; };
  m.reading = [&](const std::string& name, bool bare) {
    const std::string product = name + "*" + measureOf(name)->back;
    return bare ? product : "(" + product + ")";
  };
  m.setting = [&](const std::string& name, const std::string& rhs) { return "(" + rhs + ")" + measureOf(name)->forth; };
  items = RemeasureItems(doc, context, FreshPrefix(facts), m);
  TWrittenCase w;
  w.formed = true;
  auto factor = [&](const std::string& name) {
    const TMeasure* found = measureOf(name);
    return found == nullptr ? 1.0L : found->factor;
  };
  w.options = MapOptions(
      context.options, [](const std::string&) { return std::string(); }, factor);
  std::set<std::string> rescaled;
  for (const auto& [stem, measure] : measures) {
    if (measure.factor != 1) rescaled.insert(stem);
  }
  std::vector<TOption> starts;
  // A complex unknown not guessed starts from its expression: no guess
  // starts it there.
  if (MeasurePrinted(w, context, rescaled, facts, factor, starts) && !doc.complexMode) {
    w.sameStart = w.options;
    w.sameStart.insert(w.sameStart.end(), starts.begin(), starts.end());
  }
  return w;
}

inline TWrittenCase FormedLike(const TWrittenCase& measured, std::vector<TItem>& items, const TCaseContext& context,
                               bool complexMode, const std::string& prefix) {
  if (!FitLongStatements(items, context, complexMode, prefix)) {
    return NotFormed("a statement would grow past the reader's 252 characters");
  }
  TWrittenCase w = Formed(items, context);
  if (!w.formed) return w;
  w.options = measured.options;
  w.scale = measured.scale;
  w.sameStart = measured.sameStart;
  return w;
}

inline std::string PowerOfTenText(int k) { return "1E" + std::to_string(k); }

// Each variable x replaced by 10^k times a new one, and each equation
// multiplied through by 10^m, with k and m the powers the source gives,
// one for each variable (in the order of their names) and then one for
// each equation (in the order of the text).
inline TWrittenCase SizedQuantities(const TDocument& doc, const TCaseContext& context, const TDocumentFacts& facts,
                                    const std::function<int()>& power) {
  const std::string refusal = RemeasureRefusal(facts);
  if (!refusal.empty()) return NotFormed(refusal);
  std::map<std::string, TMeasure> measures;
  for (const std::string& v : RemeasurableVariables(facts, doc.complexMode)) {
    const int k = power();
    // x = 10^k u: u is x times 10^-k.
    if (k != 0) {
      measures[v] = {std::strtold(PowerOfTenText(-k).c_str(), nullptr), PowerOfTenText(k), "*" + PowerOfTenText(-k)};
    }
  }
  std::vector<TItem> items;
  const TWrittenCase measured = RemeasuredCase(doc, context, facts, measures, items);
  // Room for the factors of the equations: "1E-300*(" on either side.
  const std::string prefix = FreshPrefix(facts);
  if (!FitLongStatements(items, context, doc.complexMode, prefix, kLongestStatement - 18)) {
    return NotFormed("a statement would grow past the reader's 252 characters");
  }
  const int scaled = ScaleEquationItems(
      items, doc.complexMode,
      [&] {
        const int m = power();
        return m == 0 ? std::string() : PowerOfTenText(m);
      },
      true);
  if (measures.empty() && scaled == 0) return NotFormed("no quantity or equation to scale");
  return FormedLike(measured, items, context, doc.complexMode, prefix);
}

// The powers drawn for a case from its name: in -30..30, or (extreme) each
// -300 or 300, whose products (1E600) are beyond what 8-byte reals hold.
inline std::function<int()> DrawnPowers(const std::string& name, bool extreme) {
  return [draws = CaseDraws(name, extreme ? 0x300 : 0x30), extreme]() mutable {
    return extreme ? (DrawInteger(draws, 0, 1) == 0 ? -300 : 300) : DrawInteger(draws, -30, 30);
  };
}

// ---- other units ----

// A unit text with its lengths and masses in other units ("kg/m^3", with
// lengths in mm and masses in g, is "g/mm^3"), and how many of the new
// units one of the old is (1E6 there).
struct TUnitsChange {
  std::string text;
  long double factor = 1;
};

struct TUnitChoice {
  const char* name;
  long double perBase;  // how many of it one metre or kilogram is
};

inline constexpr TUnitChoice kOtherLengths[] = {{"mm", 1e3L}, {"micron", 1e6L}, {"km", 1e-3L}};
inline constexpr TUnitChoice kOtherMasses[] = {{"g", 1e3L}, {"mg", 1e6L}};

inline TUnitsChange ChangeUnits(const std::string& units, const TUnitChoice& length, const TUnitChoice& mass) {
  TUnitsChange change;
  bool below = false;  // past the "/": in the denominator
  for (size_t i = 0; i < units.size();) {
    const char c = units[i];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      below = below || c == '/';
      change.text += c;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < units.size() && (std::isalnum(static_cast<unsigned char>(units[j])) || units[j] == '_')) ++j;
    const std::string name = UpperText(units.substr(i, j - i));
    int exponent = 1;
    if (j + 1 < units.size() && units[j] == '^') exponent = std::atoi(units.c_str() + j + 1);
    if (exponent < 0) {
      exponent = -exponent;
      below = !below;
    }
    const TUnitChoice* to = name == "M" ? &length : name == "KG" ? &mass : nullptr;
    change.text += to == nullptr ? units.substr(i, j - i) : std::string(to->name);
    for (int e = 0; to != nullptr && e < exponent; ++e) {
      change.factor = below ? change.factor / to->perBase : change.factor * to->perBase;
    }
    if (units.compare(j, 2, "^-") == 0) below = !below;
    i = j;
  }
  return change;
}

// The whole document in other units: lengths in mm, micron or km and
// masses in g or mg, each variable whose units name metres or kilograms
// measured in the new ones through CONVERT, its units comments changed to
// match. A variable without units is taken for a length in metres,
// measured in a unit of its own. Temperatures, pressures and the like keep
// their units. pick(n) chooses one of n units: the document's length and
// mass, then each unitless variable's length, in the order of their names.
inline TWrittenCase OtherUnits(const TDocument& doc, const TCaseContext& context, const TDocumentFacts& facts,
                               const std::function<int(int)>& pick) {
  const std::string refusal = RemeasureRefusal(facts);
  if (!refusal.empty()) return NotFormed(refusal);
  const TUnitChoice length = kOtherLengths[pick(3)];
  const TUnitChoice mass = kOtherMasses[pick(2)];
  // The units each variable was printed with (an array's, its first
  // element's).
  std::map<std::string, std::string> unitsOf;
  for (const auto& [printed, units] : context.units) {
    unitsOf.emplace(VariableOf(NameStem(printed), doc.complexMode), units);
  }
  // Each conversion's factor is named once, as a user does whose
  // statements would grow too long with a CONVERT in every reading (the
  // compiler writes each out as its value).
  const std::string prefix = FreshPrefix(facts);
  std::map<std::string, std::string> factors;  // "CONVERT(new, old)": its name
  std::vector<TItem> definitions;
  std::map<std::string, TMeasure> measures;
  for (const std::string& v : RemeasurableVariables(facts, doc.complexMode)) {
    const auto found = unitsOf.find(v);
    const std::string units = found == unitsOf.end() ? "" : found->second;
    const TUnitChoice& own = units.empty() ? kOtherLengths[pick(3)] : length;
    const std::string old = units.empty() ? "m" : units;
    const TUnitsChange change = ChangeUnits(old, own, mass);
    if (change.factor == 1) continue;
    const std::string convert = "CONVERT(" + change.text + ", " + old + ")";
    std::string& name = factors[convert];
    if (name.empty()) {
      name = prefix + "u" + std::to_string(factors.size());
      definitions.push_back(EquationItem(name + " = " + convert));
    }
    measures[v] = {change.factor, name, "/" + name};
  }
  if (measures.empty()) return NotFormed("no quantity in metres, kilograms or without units");
  std::vector<TItem> items;
  const TWrittenCase measured = RemeasuredCase(doc, context, facts, measures, items);
  items.insert(items.begin() + long(FirstItemNotOf(items, {TItemKind::kDirective, TItemKind::kInclude,
                                                           TItemKind::kRoutine, TItemKind::kUnit})),
               definitions.begin(), definitions.end());
  std::function<void(std::vector<TItem>&)> relabel = [&](std::vector<TItem>& list) {
    for (TItem& item : list) {
      if (item.kind == TItemKind::kLoop) relabel(item.body);
      if (item.kind == TItemKind::kEquation && !item.head.units.empty()) {
        item.head.units = ChangeUnits(item.head.units, length, mass).text;
      }
    }
  };
  relabel(items);
  return FormedLike(measured, items, context, doc.complexMode, prefix);
}

inline std::function<int(int)> DrawnUnits(const std::string& name) {
  return [draws = CaseDraws(name, 0x417)](int n) mutable { return DrawInteger(draws, 0, n - 1); };
}

}  // namespace voq::testing
