// The state check's rule for seams (check_mutable_globals.cpp): a seam hands
// values. A function type, wherever it is written (a record's Seams member,
// an alias, a parameter, a global or static callable), is refused when the
// function it stands for could hand its caller a writable reach into data
// another folder owns, where no initializer shows what it reaches:
//   - a result that is a reach: a reference or a pointer to data that is not
//     const, a std::span, std::reference_wrapper, std::shared_ptr or
//     std::weak_ptr of data that is not const, an iterator (not a
//     const_iterator), or a class holding such a reference, pointer or view
//     as a data member (a std::vector or std::optional of them as well; a
//     class template's members read with the arguments it is given, so
//     THold<int> holding `T* Item` holds an int*);
//   - an out-parameter that receives a reach: a pointer or reference to one
//     (`T**`, `T*&`, `std::span<T>&`), which the function fills in;
//   - a callback the function hands a reach: a parameter that is itself a
//     function type (std::function, a pointer to a function) taking a
//     reference or pointer to data that is not const (`void(T&)`).
// The function types read are `R (*)(...)`, `R (C::*)(...)` (a member
// function's), `R (&)(...)`, each with or without a name, `std::function<R(...)>`
// and `std::move_only_function<R(...)>`, and the alias `using F = R(...);`.
// Every type is read with the tree's aliases spelled out (SpellAliases).
//
// What stays allowed, and why:
//   - constness all the way down: `const T&`, `const T*`, `std::span<const T>`,
//     `const T**`; through them nothing can be written;
//   - values, and what the caller comes to own: `T`, `std::vector<T>`,
//     `std::unique_ptr<T>`; a reference parameter to a value the caller
//     owns (`std::vector<T>& out`), which the function fills with values;
//   - objects with identity: a pointer or reference to a class with virtual
//     functions or Q_OBJECT, or derived from one or from a Qt object class
//     (a window, a widget, an interface the program installs, a substance a
//     factory makes). Such an object is reached through its member
//     functions, not as a record's data; a window a seam gives cannot be
//     handed as a value. A virtual destructor alone gives no identity: it
//     lets a record be deleted through its base, and the record's data is
//     still read as data;
//   - a callable: std::function and pointers to functions are read where
//     their own types are written.
// Not read: the virtual member functions of an interface a record's Seams
// points to (an installed object). Such an interface is one folder's
// contract with its provider, reviewed with it, not a loose function type.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mutable_globals_tokens.h"

// What the tree's classes are to the rule: objects with identity, or data
// that holds a writable reach.
struct TClassInfo {
  bool Identity = false;  // virtual functions (a destructor aside), an override or Q_OBJECT, or a base that has them
  bool Reach = false;  // a data member that is a writable reach (settled over members' classes)
  std::set<std::string> Bases;
  std::vector<std::string> Params;  // a class template's parameters, in order
  std::vector<std::vector<TToken>> MemberTypes;  // the types of its non-static data members
};
using TClasses = std::map<std::string, TClassInfo>;

// Qt's classes whose objects have identity (QObject's family) that the tree
// names without defining.
inline bool QtObjectClass(const std::string& name) {
  static const std::set<std::string> kObjects = {
      "QObject", "QWidget", "QMainWindow", "QDialog", "QMenu", "QMenuBar", "QAction", "QWindow",
      "QTimer", "QAbstractButton", "QPushButton", "QToolButton", "QLabel", "QLineEdit", "QTextEdit",
      "QPlainTextEdit", "QScrollArea", "QAbstractScrollArea", "QMdiArea", "QMdiSubWindow", "QToolBar",
      "QStatusBar", "QApplication", "QCoreApplication", "QGuiApplication", "QFrame", "QComboBox",
      "QCheckBox", "QRadioButton", "QSpinBox", "QListWidget", "QTableWidget", "QTreeWidget",
      "QTabWidget", "QGroupBox", "QSplitter", "QClipboard", "QPrinter", "QPaintDevice", "QLayout"};
  return kObjects.count(name) != 0;
}

namespace seams {

inline bool Opens(const TToken& t) { return Is(t, "(") || Is(t, "[") || Is(t, "{") || Is(t, "<"); }
inline bool Closes(const TToken& t) { return Is(t, ")") || Is(t, "]") || Is(t, "}") || Is(t, ">"); }

// The index of the bracket matching the one at i (forward from an opening
// one); t.size() when there is none.
inline size_t Match(const std::vector<TToken>& t, size_t i, size_t end) {
  int depth = 0;
  for (size_t k = i; k < end; ++k) {
    if (Opens(t[k])) ++depth;
    if (Closes(t[k]) && --depth == 0) return k;
  }
  return t.size();
}

// The index of the bracket matching the closing one at i, looking back no
// further than from; t.size() when there is none.
inline size_t MatchBack(const std::vector<TToken>& t, size_t i, size_t from) {
  int depth = 0;
  for (size_t k = i + 1; k-- > from;) {
    if (Closes(t[k])) ++depth;
    if (Opens(t[k]) && --depth == 0) return k;
  }
  return t.size();
}

// The range's top-level commas split it (brackets nest).
inline std::vector<std::pair<size_t, size_t>> Split(const std::vector<TToken>& t, size_t a, size_t b) {
  std::vector<std::pair<size_t, size_t>> parts;
  int depth = 0;
  size_t from = a;
  for (size_t k = a; k < b; ++k) {
    if (Opens(t[k])) ++depth;
    if (Closes(t[k]) && depth > 0) --depth;
    if (depth == 0 && Is(t[k], ",")) {
      parts.push_back({from, k});
      from = k + 1;
    }
  }
  if (from < b) parts.push_back({from, b});
  return parts;
}

// Whether the type [a, b) is const itself: a const after its last
// top-level '*', or, with no '*', a top-level const anywhere.
inline bool TopConst(const std::vector<TToken>& t, size_t a, size_t b) {
  bool constant = false;
  int depth = 0;
  for (size_t k = a; k < b; ++k) {
    if (Opens(t[k])) ++depth;
    if (Closes(t[k]) && depth > 0) --depth;
    if (depth > 0) continue;
    if (Is(t[k], "*")) constant = false;
    if (Is(t[k], "const")) constant = true;
  }
  return constant;
}

// The type's own name: the last top-level name of [a, b), before its
// template arguments; "" when there is none (a built-in type).
inline std::string LastName(const std::vector<TToken>& t, size_t a, size_t b, size_t* args = nullptr) {
  for (size_t k = b; k-- > a;) {
    if (Is(t[k], ">")) {
      const size_t open = MatchBack(t, k, a);
      if (open >= t.size() || open == a) return std::string();
      if (args != nullptr) *args = open;
      k = open;
      continue;
    }
    if (IsName(t[k])) return t[k].Text;
    if (args != nullptr) *args = t.size();
  }
  return std::string();
}

inline std::string Spell(const std::vector<TToken>& t, size_t a, size_t b) {
  std::string text;
  for (size_t k = a; k < b; ++k) {
    const bool glued = text.empty() || Is(t[k], "&") || Is(t[k], "&&") || Is(t[k], "*") || Is(t[k], "::") ||
                       Is(t[k - 1], "::") || Is(t[k], "<") || Is(t[k - 1], "<") || Is(t[k], ">") || Is(t[k], ",") ||
                       Is(t[k], "(") || Is(t[k - 1], "(") || Is(t[k], ")") ||
                       (Is(t[k - 1], "*") && k >= a + 2 && Is(t[k - 2], "("));
    text += (glued ? "" : " ") + t[k].Text;
  }
  return text;
}

inline bool Identity(const std::vector<TToken>& t, size_t a, size_t b, const TClasses& classes) {
  const std::string name = LastName(t, a, b);
  if (QtObjectClass(name)) return true;
  const auto found = classes.find(name);
  return found != classes.end() && found->second.Identity;
}

}  // namespace seams

// Whether a value of the type [a, b) is a writable reach into data (see the
// top of the file). depth bounds the descent through template arguments.
inline bool WritableReach(const std::vector<TToken>& t, size_t a, size_t b, const TClasses& classes, int depth = 0);

// Whether a class template of the tree, given the arguments parts, holds a
// writable reach: its members' types read with each parameter replaced by
// its argument (`T* Item` of THold<int> is an int*).
inline bool TemplateReach(const std::vector<TToken>& t, const std::vector<std::pair<size_t, size_t>>& parts,
                          const TClassInfo& info, const TClasses& classes, int depth) {
  for (const std::vector<TToken>& member : info.MemberTypes) {
    std::vector<TToken> type;
    for (const TToken& token : member) {
      size_t p = 0;
      while (p < info.Params.size() && !(token.Kind == TokenKind::Identifier && token.Text == info.Params[p])) ++p;
      if (p < info.Params.size() && p < parts.size())
        type.insert(type.end(), t.begin() + static_cast<std::ptrdiff_t>(parts[p].first),
                    t.begin() + static_cast<std::ptrdiff_t>(parts[p].second));
      else
        type.push_back(token);
    }
    if (WritableReach(type, 0, type.size(), classes, depth + 1)) return true;
  }
  return false;
}

inline bool WritableReach(const std::vector<TToken>& t, size_t a, size_t b, const TClasses& classes, int depth) {
  using namespace seams;
  static const std::set<std::string> kSpecifiers = {"typename", "struct", "class", "enum", "static", "inline",
                                                    "constexpr", "extern", "mutable", "thread_local", "virtual",
                                                    "explicit", "volatile", "constinit", "friend"};
  while (a < b && t[a].Kind == TokenKind::Identifier && kSpecifiers.count(t[a].Text)) ++a;
  while (b > a && (Is(t[b - 1], "volatile") || (Is(t[b - 1], "const") && b - 1 > a && Is(t[b - 2], "*")))) --b;
  if (b <= a || depth > 8) return false;
  const TToken& last = t[b - 1];
  // A pointer to a member (`int32_t TCoreState::*`) is an offset, no reach.
  if (Is(last, "*") && b - 1 > a && Is(t[b - 2], "::")) return false;
  if (Is(last, "&") || Is(last, "&&") || Is(last, "*")) {
    // A reference or pointer: writable when what it names is not const,
    // unless that is an object with identity; through a const one, only
    // what the referent holds can reach further.
    if (Identity(t, a, b - 1, classes)) return false;
    return !TopConst(t, a, b - 1) || WritableReach(t, a, b - 1, classes, depth + 1);
  }
  size_t args = t.size();
  const std::string name = LastName(t, a, b, &args);
  if (args < b) {
    const size_t close = Match(t, args, b);
    if (close >= b) return false;
    const std::vector<std::pair<size_t, size_t>> parts = Split(t, args + 1, close);
    // A view, or a pointer shared with whoever else holds it: the data
    // stays where it was.
    if (name == "span" || name == "reference_wrapper" || name == "shared_ptr" || name == "weak_ptr") {
      if (parts.empty()) return false;
      const auto [from, to] = parts[0];
      if (Identity(t, from, to, classes)) return false;
      return !TopConst(t, from, to) || WritableReach(t, from, to, classes, depth + 1);
    }
    // What the caller comes to own, or a callable read where it is written.
    if (name == "unique_ptr" || name == "function" || name == "move_only_function") return false;
    for (const auto& [from, to] : parts)
      if (WritableReach(t, from, to, classes, depth + 1)) return true;
    const auto found = classes.find(name);
    return found != classes.end() && !found->second.Params.empty() &&
           TemplateReach(t, parts, found->second, classes, depth);
  }
  // An iterator of a container is a pointer into it; a const_iterator is
  // one to const.
  if (name == "iterator" || name == "reverse_iterator") return true;
  const auto found = classes.find(name);
  return found != classes.end() && found->second.Reach;
}

// Reads the class definitions of a file's tokens into classes: whether each
// has identity, its bases, and its data members' types.
inline void ReadClasses(const std::vector<TToken>& t, TClasses& classes) {
  using namespace seams;
  static const std::set<std::string> kSkip = {"static", "using", "typedef", "friend", "enum", "template",
                                              "static_assert", "operator", "class", "struct", "union"};
  static const std::set<std::string> kLabels = {"public", "private", "protected", "signals", "slots",
                                                "Q_SIGNALS", "Q_SLOTS", "Q_OBJECT", "Q_GADGET"};
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (!(Is(t[i], "class") || Is(t[i], "struct") || Is(t[i], "union")) || !IsName(t[i + 1])) continue;
    if (i > 0 && (Is(t[i - 1], "enum") || Is(t[i - 1], "friend") || Is(t[i - 1], "<") || Is(t[i - 1], ",")))
      continue;
    size_t j = i + 2;
    if (Is(t[j], "<")) j = Match(t, j, t.size()) + 1;
    if (j < t.size() && Is(t[j], "final")) ++j;
    TClassInfo info;
    // A class template's parameters, for its members' types to be read
    // with the arguments a use gives.
    if (i > 0 && Is(t[i - 1], ">")) {
      const size_t open = MatchBack(t, i - 1, 0);
      if (open < t.size() && open > 0 && Is(t[open - 1], "template"))
        for (auto [from, to] : Split(t, open + 1, i - 1)) {
          for (size_t k = from; k < to; ++k)
            if (Is(t[k], "=")) to = k;
          info.Params.push_back(LastName(t, from, to));
        }
    }
    bool virtualFunction = false;
    if (j < t.size() && Is(t[j], ":")) {
      size_t open = j;
      while (open < t.size() && !Is(t[open], "{") && !Is(t[open], ";")) ++open;
      if (open >= t.size() || Is(t[open], ";")) continue;
      for (const auto& [from, to] : Split(t, j + 1, open)) {
        const std::string base = LastName(t, from, to);
        if (!base.empty()) info.Bases.insert(base);
      }
      j = open;
    }
    if (j >= t.size() || !Is(t[j], "{")) continue;
    const size_t end = Match(t, j, t.size());
    if (end >= t.size()) continue;
    std::vector<TToken> statement;
    for (size_t k = j + 1; k < end; ++k) {
      const TToken& u = t[k];
      if (Is(u, "virtual") || Is(u, "override")) {
        bool destructor = Is(u, "virtual") && k + 1 < end && Is(t[k + 1], "~");
        for (const TToken& s : statement) destructor = destructor || Is(s, "~");
        virtualFunction = virtualFunction || !destructor;
      }
      if (Is(u, "Q_OBJECT")) virtualFunction = true;
      if (Is(u, "{") || Is(u, "(") || Is(u, "[") || (Is(u, "<") && !statement.empty())) {
        // A function's body ends the statement; an initializer's braces,
        // parameters and template arguments are kept whole.
        const size_t close = Match(t, k, end);
        if (close >= end) break;
        bool function = false;
        if (Is(u, "{")) {
          int paren = 0;
          bool assign = false;
          for (const TToken& s : statement) {
            if (Is(s, "(")) {
              function = true;
              ++paren;
            }
            if (Is(s, ")")) --paren;
            if (paren == 0 && Is(s, "=")) assign = true;
          }
          function = function && !assign;
        }
        if (function) {
          statement.clear();
        } else {
          statement.insert(statement.end(), t.begin() + static_cast<std::ptrdiff_t>(k),
                           t.begin() + static_cast<std::ptrdiff_t>(close + 1));
        }
        k = close;
        continue;
      }
      if (Is(u, ":") && !statement.empty()) {
        bool label = true;
        for (const TToken& s : statement) label = label && kLabels.count(s.Text) != 0;
        if (label) {
          statement.clear();
          continue;
        }
      }
      if (!Is(u, ";")) {
        statement.push_back(u);
        continue;
      }
      // A data member: no function, no type of its own, not static.
      size_t from = 0;
      while (from < statement.size() && kLabels.count(statement[from].Text)) ++from;
      bool data = from < statement.size();
      for (size_t s = from; s < statement.size() && data; ++s) {
        if (statement[s].Kind == TokenKind::Identifier && kSkip.count(statement[s].Text)) data = false;
        if (Is(statement[s], "(")) data = false;  // a member function, or a pointer to one
      }
      if (data) {
        size_t stop = from;
        while (stop < statement.size() && !Is(statement[stop], "=") && !Is(statement[stop], "{") &&
               !Is(statement[stop], "[") && !Is(statement[stop], ":") && !Is(statement[stop], ","))
          ++stop;
        if (stop > from + 1 && IsName(statement[stop - 1]))
          info.MemberTypes.emplace_back(statement.begin() + static_cast<std::ptrdiff_t>(from),
                                        statement.begin() + static_cast<std::ptrdiff_t>(stop - 1));
      }
      statement.clear();
    }
    info.Identity = virtualFunction;
    TClassInfo& kept = classes[t[i + 1].Text];
    kept.Identity = kept.Identity || info.Identity;
    if (kept.Params.empty()) kept.Params = info.Params;
    kept.Bases.insert(info.Bases.begin(), info.Bases.end());
    for (std::vector<TToken>& member : info.MemberTypes) kept.MemberTypes.push_back(std::move(member));
  }
}

// Carries identity down from the bases, and a reach up from the members'
// classes, until nothing changes.
inline void SettleClasses(TClasses& classes) {
  for (bool changed = true; changed;) {
    changed = false;
    for (auto& [name, info] : classes) {
      if (!info.Identity)
        for (const std::string& base : info.Bases) {
          const auto found = classes.find(base);
          if (QtObjectClass(base) || (found != classes.end() && found->second.Identity)) {
            info.Identity = changed = true;
            break;
          }
        }
      if (!info.Reach)
        for (const std::vector<TToken>& member : info.MemberTypes)
          if (WritableReach(member, 0, member.size(), classes)) {
            info.Reach = changed = true;
            break;
          }
    }
  }
}

// A function type that hands a writable reach: its line and what it hands.
struct TReachSeam {
  int Line;
  std::string What;
};

// Where the type of the parameter [from, to) ends: before its default
// argument, its name and a const of the pointer itself.
inline size_t ParameterType(const std::vector<TToken>& t, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k)
    if (Is(t[k], "=")) to = k;
  if (to > from + 1 && IsName(t[to - 1]) &&
      (IsName(t[to - 2]) || Is(t[to - 2], ">") || Is(t[to - 2], "*") || Is(t[to - 2], "&") || Is(t[to - 2], "&&") ||
       (Is(t[to - 2], "const") && to > from + 2 && Is(t[to - 3], "*"))))
    --to;
  while (to > from + 1 && Is(t[to - 1], "const") && Is(t[to - 2], "*")) --to;
  return to;
}

// Whether the type [from, to) is a callable whose parameters are written in
// it (std::function<R(...)>, std::move_only_function<R(...)>, R (*)(...),
// R (&)(...)); open and close are then its parameters' parentheses.
inline bool Callback(const std::vector<TToken>& t, size_t from, size_t to, size_t& open, size_t& close) {
  using namespace seams;
  size_t args = t.size();
  const std::string name = LastName(t, from, to, &args);
  if ((name == "function" || name == "move_only_function") && args < to) {
    const size_t end = Match(t, args, to);
    for (open = args + 1; open < end && !Is(t[open], "("); ++open)
      if (Is(t[open], "<")) open = Match(t, open, end);
    if (open >= end) return false;
    close = Match(t, open, end);
    return close < end;
  }
  for (size_t k = from; k < to; ++k) {
    if (!Is(t[k], "(")) continue;
    const size_t pointer = Match(t, k, to);
    if (pointer + 1 >= to || !Is(t[pointer + 1], "(") || k + 1 >= to || !(Is(t[k + 1], "*") || Is(t[k + 1], "&")))
      return false;
    open = pointer + 1;
    close = Match(t, open, to);
    return close < to;
  }
  return false;
}

// Judges the function type whose result is [a, b) and whose parameters are
// within the parentheses (open, close).
inline void JudgeFunctionType(const std::vector<TToken>& t, size_t a, size_t b, size_t open, size_t close,
                              int line, const TClasses& classes, std::vector<TReachSeam>& found) {
  using namespace seams;
  // `auto (*)(...) -> R`: the result follows the parameters.
  if (b == a + 1 && Is(t[a], "auto") && close + 1 < t.size() && Is(t[close + 1], "->")) {
    a = close + 2;
    for (b = a; b < t.size() && !(Is(t[b], "=") || Is(t[b], ";") || Is(t[b], "{") || Is(t[b], ",") ||
                                  Is(t[b], ")") || Is(t[b], ">"));
         ++b)
      if (Is(t[b], "<") || Is(t[b], "(")) b = std::min(Match(t, b, t.size()), t.size() - 1);
  }
  if (WritableReach(t, a, b, classes)) {
    found.push_back({line, "a function type whose result (" + Spell(t, a, b) + ") is a writable reach"});
    return;
  }
  for (auto [from, to] : Split(t, open + 1, close)) {
    to = ParameterType(t, from, to);
    // A callback: what the function hands it, the caller's code receives.
    size_t callbackOpen = 0;
    size_t callbackClose = 0;
    if (Callback(t, from, to, callbackOpen, callbackClose))
      for (auto [handed, end] : Split(t, callbackOpen + 1, callbackClose)) {
        end = ParameterType(t, handed, end);
        if (WritableReach(t, handed, end, classes)) {
          found.push_back({t[from].Line, "a function type whose callback (" + Spell(t, from, to) +
                                             ") is handed a writable reach (" + Spell(t, handed, end) + ")"});
          return;
        }
      }
    if (to <= from || !(Is(t[to - 1], "*") || Is(t[to - 1], "&") || Is(t[to - 1], "&&"))) continue;
    // An out-parameter: the function writes the pointer or view it points
    // to. A class the caller hands in by reference is its own context and
    // passes, whatever pointers it holds.
    const bool slot = to - 1 > from && (Is(t[to - 2], "*") || Is(t[to - 2], "&") || Is(t[to - 2], "&&") ||
                                        Is(t[to - 2], ">"));
    if (slot && !TopConst(t, from, to - 1) && WritableReach(t, from, to - 1, classes)) {
      found.push_back({t[from].Line, "a function type whose parameter (" + Spell(t, from, to) +
                                         ") receives a writable reach"});
      return;
    }
  }
}

// Every function type of a file's tokens that hands a writable reach.
inline std::vector<TReachSeam> WritableReachSeams(const std::vector<TToken>& t, const TClasses& classes) {
  using namespace seams;
  std::vector<TReachSeam> found;
  const auto boundary = [&](size_t k) {
    return Is(t[k], ";") || Is(t[k], "{") || Is(t[k], "}") || Is(t[k], "=") || Is(t[k], ",") || Is(t[k], "(") ||
           Is(t[k], "<") || Is(t[k], ":") || Is(t[k], "return") || Is(t[k], "template") || Is(t[k], "throw") ||
           Is(t[k], "new") || Is(t[k], "delete") || Is(t[k], "co_return");
  };
  // What may stand in a type: names, keywords of types, '::', '*', '&',
  // template arguments (skipped whole).
  const auto typeToken = [&](size_t k) {
    return t[k].Kind == TokenKind::Identifier || Is(t[k], "::") || Is(t[k], "*") || Is(t[k], "&") ||
           Is(t[k], "&&");
  };
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    // std::function<R(...)>, std::move_only_function<R(...)>.
    if ((Is(t[i], "function") || Is(t[i], "move_only_function")) && i >= 2 && Is(t[i - 1], "::") &&
        Is(t[i - 2], "std") && Is(t[i + 1], "<")) {
      const size_t close = Match(t, i + 1, t.size());
      if (close >= t.size()) continue;
      size_t open = i + 2;
      for (; open < close && !Is(t[open], "("); ++open)
        if (Is(t[open], "<")) open = Match(t, open, close);
      if (open >= close) continue;
      const size_t params = Match(t, open, close + 1);
      if (params >= close + 1) continue;
      JudgeFunctionType(t, i + 2, open, open, params, t[i].Line, classes, found);
      continue;
    }
    // using F = R(...);
    if (Is(t[i], "using") && i + 3 < t.size() && IsName(t[i + 1]) && Is(t[i + 2], "=")) {
      size_t k = i + 3;
      for (; k < t.size() && (typeToken(k) || Is(t[k], "<")); ++k)
        if (Is(t[k], "<")) k = Match(t, k, t.size());
      if (k + 1 < t.size() && k > i + 3 && Is(t[k], "(") && !Is(t[k + 1], "*") && !Is(t[k + 1], "&") &&
          !Is(t[k - 1], "decltype") && !Is(t[k - 1], "sizeof") && !Is(t[k - 1], "alignof")) {
        const size_t params = Match(t, k, t.size());
        size_t after = params + 1;
        while (after < t.size() && (Is(t[after], "const") || Is(t[after], "noexcept"))) ++after;
        if (params < t.size() && after < t.size() && Is(t[after], ";"))
          JudgeFunctionType(t, i + 3, k, k, params, t[i].Line, classes, found);
      }
      continue;
    }
    // R (*Name)(...), R (*)(...), R (C::*Name)(...), R (&Name)(...),
    // with a const pointer or an array of them.
    if (!Is(t[i], "(") || i == 0) continue;
    if (Is(t[i - 1], "decltype") || Is(t[i - 1], "sizeof") || Is(t[i - 1], "alignof") || Is(t[i - 1], "noexcept"))
      continue;
    size_t k = i + 1;
    while (k + 1 < t.size() && IsName(t[k]) && Is(t[k + 1], "::")) k += 2;
    if (k >= t.size() || !(Is(t[k], "*") || (k == i + 1 && Is(t[k], "&")))) continue;
    ++k;
    while (k < t.size() && (Is(t[k], "const") || Is(t[k], "volatile"))) ++k;
    if (k < t.size() && IsName(t[k])) ++k;
    if (k < t.size() && Is(t[k], "[")) k = Match(t, k, t.size()) + 1;
    if (k + 1 >= t.size() || !Is(t[k], ")") || !Is(t[k + 1], "(")) continue;
    const size_t params = Match(t, k + 1, t.size());
    if (params >= t.size()) continue;
    // The result: back to where the declaration starts, template
    // arguments and decltype's parentheses whole.
    size_t a = i;
    bool type = true;
    while (a > 0) {
      const size_t p = a - 1;
      if (Is(t[p], ">") || Is(t[p], ")")) {
        const size_t open = MatchBack(t, p, 0);
        if (open >= t.size()) break;
        if (Is(t[p], ")") && !(open > 0 && Is(t[open - 1], "decltype"))) break;
        a = Is(t[p], ")") ? open - 1 : open;
        if (Is(t[p], ">") && (a == 0 || !IsName(t[a - 1]))) {
          type = false;
          break;
        }
        continue;
      }
      if (boundary(p)) {
        // After '=' (but an alias's) or an operand's keyword comes an
        // expression: `a * (*p)(x)` multiplies.
        const bool alias = Is(t[p], "=") && p >= 2 && Is(t[p - 2], "using");
        if ((Is(t[p], "=") && !alias) || Is(t[p], "return") || Is(t[p], "throw") || Is(t[p], "co_return") ||
            Is(t[p], "delete"))
          type = false;
        break;
      }
      if (!typeToken(p)) {
        type = false;  // an operator: an expression, not a type
        break;
      }
      a = p;
    }
    if (!type || a == i) continue;
    bool named = false;
    for (size_t r = a; r < i; ++r) named = named || t[r].Kind == TokenKind::Identifier;
    if (!named || Is(t[a], "*") || Is(t[a], "&") || Is(t[a], "&&")) continue;
    JudgeFunctionType(t, a, i, k + 1, params, t[i].Line, classes, found);
  }
  return found;
}

// What the tree's type aliases stand for: `using X = T;` and `typedef T X;`
// (`typedef R (*X)(...);` too), read from every file, a function type's
// alias (`using F = R(...);`) marked so a use is spelled as a pointer to
// it. A seam's type is judged with its aliases spelled out, so a name given
// to a shared pointer, an iterator or a callback hides no reach.
struct TAlias {
  std::vector<TToken> Type;
  bool Function = false;  // R(...): a use of it is a pointer to it
  size_t ParamsAt = 0;  // where its parameters' '(' is, for a function type
};
using TAliases = std::map<std::string, TAlias>;

inline void ReadAliases(const std::vector<TToken>& t, TAliases& aliases) {
  using namespace seams;
  const auto statementEnd = [&](size_t k) {
    for (; k < t.size() && !Is(t[k], ";") && !Is(t[k], "{") && !Is(t[k], "}"); ++k)
      if (Opens(t[k]) && !Is(t[k], "{")) k = std::min(Match(t, k, t.size()), t.size() - 1);
    return k;
  };
  for (size_t i = 0; i + 3 < t.size(); ++i) {
    // An alias template's parameters are not known where it is used.
    if (Is(t[i], "using") && IsName(t[i + 1]) && Is(t[i + 2], "=") && !(i > 0 && Is(t[i - 1], ">"))) {
      const size_t end = statementEnd(i + 3);
      if (end >= t.size() || !Is(t[end], ";") || end == i + 3) continue;
      TAlias alias;
      alias.Type.assign(t.begin() + static_cast<std::ptrdiff_t>(i + 3), t.begin() + static_cast<std::ptrdiff_t>(end));
      // R(...): the last top-level parentheses, not a pointer's or a
      // reference's, close the type.
      size_t last = alias.Type.size();
      while (last > 0 && (Is(alias.Type[last - 1], "const") || Is(alias.Type[last - 1], "noexcept"))) --last;
      if (last > 1 && Is(alias.Type[last - 1], ")")) {
        const size_t open = MatchBack(alias.Type, last - 1, 0);
        if (open < alias.Type.size() && open > 0 && open + 1 < alias.Type.size() &&
            !Is(alias.Type[open + 1], "*") && !Is(alias.Type[open + 1], "&") && !Is(alias.Type[open - 1], ")")) {
          alias.Function = true;
          alias.ParamsAt = open;
        }
      }
      aliases[t[i + 1].Text] = std::move(alias);
      continue;
    }
    if (!Is(t[i], "typedef")) continue;
    const size_t end = statementEnd(i + 1);
    if (end >= t.size() || !Is(t[end], ";") || end < i + 3) continue;
    TAlias alias;
    std::string name;
    for (size_t k = i + 1; k < end; ++k) {
      // R (*X)(...): the name inside the pointer's parentheses.
      if (name.empty() && Is(t[k], "(") && k + 3 < end && Is(t[k + 1], "*") && IsName(t[k + 2]) &&
          Is(t[k + 3], ")")) {
        name = t[k + 2].Text;
        alias.Type.push_back(t[k]);
        alias.Type.push_back(t[k + 1]);
        k += 2;
        continue;
      }
      alias.Type.push_back(t[k]);
    }
    if (name.empty()) {
      if (!IsName(t[end - 1])) continue;
      name = t[end - 1].Text;
      alias.Type.pop_back();
    }
    aliases[name] = std::move(alias);
  }
}

// The tokens with every use of an alias spelled out (aliases within
// aliases too), each taking the line of its use; a declaration of an
// alias keeps its own name.
inline std::vector<TToken> SpellAliases(const std::vector<TToken>& t, const TAliases& aliases, int depth = 0) {
  using namespace seams;
  if (aliases.empty() || depth > 8) return t;
  std::vector<TToken> out;
  out.reserve(t.size());
  bool spelled = false;
  for (size_t k = 0; k < t.size(); ++k) {
    const auto found = t[k].Kind == TokenKind::Identifier ? aliases.find(t[k].Text) : aliases.end();
    const bool member = k > 0 && (Is(t[k - 1], ".") || Is(t[k - 1], "->") || Is(t[k - 1], "::"));
    const bool declared = k > 0 && (Is(t[k - 1], "using") || Is(t[k - 1], "typedef") ||
                                    (Is(t[k - 1], "*") && k > 1 && Is(t[k - 2], "(") && k + 1 < t.size() &&
                                     Is(t[k + 1], ")")) ||
                                    (k + 1 < t.size() && Is(t[k + 1], ";")));
    if (found == aliases.end() || member || declared) {
      out.push_back(t[k]);
      continue;
    }
    spelled = true;
    const TAlias& alias = found->second;
    const auto put = [&](size_t from, size_t to) {
      for (size_t r = from; r < to; ++r) out.push_back({alias.Type[r].Kind, alias.Type[r].Text, t[k].Line});
    };
    if (!alias.Function) {
      put(0, alias.Type.size());
      continue;
    }
    // F, F* and F& stand for a pointer (or a reference) to the function.
    const bool reference = k + 1 < t.size() && Is(t[k + 1], "&");
    if (k + 1 < t.size() && (Is(t[k + 1], "*") || reference)) ++k;
    put(0, alias.ParamsAt);
    out.push_back({TokenKind::Punct, "(", t[k].Line});
    out.push_back({TokenKind::Punct, reference ? "&" : "*", t[k].Line});
    out.push_back({TokenKind::Punct, ")", t[k].Line});
    put(alias.ParamsAt, alias.Type.size());
  }
  return spelled ? SpellAliases(out, aliases, depth + 1) : out;
}
