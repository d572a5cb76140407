// Checks that src/ keeps its mutable state in the folders' state records
// and names it only through them. It lists every object declared at
// namespace scope (named and anonymous namespaces alike), every static data
// member and every function-local `static` or `thread_local` object.
//
// One name, one thing: an object that names or reaches mutable state (a
// folder's record or its members, or any other mutable object of the tree)
// is a second name for it and is refused, whatever its own constness and
// whatever the list says. State is named through its record
// (CoreState.CalcErrorCode), so that grep finds every use. Such an object is
//   - a reference, or a const or constexpr pointer, span or
//     reference_wrapper, to data that is not const, or any constant whose
//     value reaches such data (a shared pointer, an iterator, a class or
//     class template holding a pointer; mutable_globals_seams.h reads the
//     types): nothing constant can stand behind it, so it is refused
//     whatever it names;
//   - any object whose initializer names mutable state: a pointer to it, a
//     lambda or std::function that returns it, a struct whose reference
//     member is bound to it, a span over it. A copy taken at start-up is
//     refused as well: the reader cannot tell it from a struct holding a
//     reference, and a copy made before the state is set is stale anyway.
// The initializer is read whole, lambdas' bodies included, and after the
// file's (and the tree's) macros are expanded; what sizeof, alignof,
// decltype or noexcept only measure reaches nothing, and neither does a
// member named after '.' or '->'.
//
// Every other object is mutable state, refused unless it is
//   - constant: `const` or `constexpr`, a pointer only when the pointer
//     itself is const; by the rule above what it points to is constant too
//     (`const char* const` at literals, a pointer to a function);
//   - a folder's record instance, `T<Name>State <Name>State;` in a
//     *_state.cpp;
//   - named in the list file (LIST, lines `path name  # why`).
// The list has two sections: the allowed entries, each with its reason after
// a '#', and, after a line `[not yet moved]`, state still waiting for its
// record. An entry that names nothing in the tree is refused too, so the list
// cannot outlive what it excuses. An entry whose reason says its class is
// "without data members" passes only when a static_assert in the same file
// lets the compiler hold the class to it (see AssertsNoData).
//
// A seam hands values: a function type that could hand its caller a
// writable reach (a reference, pointer, shared pointer, iterator or view of
// data that is not const, a class or class template holding one, an
// out-parameter receiving one, a callback handed one) is refused wherever it
// is written (a record's member, an alias): the function it stands for gives
// every caller a writable second name that no initializer shows.
// mutable_globals_seams.h says which shapes stay allowed and why.
//
// A pointer to a function is an object like any other, whatever it returns
// and over however many lines; so is a static built by a lambda, and a
// static inside that lambda. Only an alias or typedef itself is skipped, not
// a declaration that has one somewhere inside it.
//
// Usage: check_mutable_globals SRC [LIST]
// Exits 1 naming file:line and the name of every refused object, and 1 when
// the tree is missing or holds no source: a check that read nothing has
// checked nothing.
//
// The reader is a tokenizer that skips comments, string and character
// literals and preprocessor lines (keeping #define's for their uses), and a
// scope tracker over braces. It is conservative: a declaration it cannot tell
// from an object is an object.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "mutable_globals_seams.h"
#include "mutable_globals_tokens.h"

namespace fs = std::filesystem;

namespace {

struct TFinding {
  std::string File;
  int Line;
  std::string Name;
  std::string Why;  // "" when the object is mutable state
  std::string Type;  // the last name of the object's type ("" when unknown)
  std::string Bare;  // its name without qualifier or kind
  bool Fixed = false;  // a second name whatever it names (see TVerdict)
  bool IsState = false;  // mutable state that another object could name
  bool FileLocal = false;  // named only within its file (anonymous namespace, static, function-local)
  bool NoDataAsserted = false;  // a static_assert holds its class to having no data members
  std::vector<std::string> Names;  // the names its initializer uses, lambdas' bodies included
};

// Drops attributes ([[...]], alignas(...), __attribute__((...))) and a
// leading template parameter list.
std::vector<TToken> Simplify(const std::vector<TToken>& in) {
  std::vector<TToken> out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (Is(in[i], "[") && i + 1 < in.size() && Is(in[i + 1], "[")) {
      int depth = 0;
      for (; i < in.size(); ++i) {
        if (Is(in[i], "[")) ++depth;
        if (Is(in[i], "]") && --depth == 0) break;
      }
      continue;
    }
    if ((Is(in[i], "alignas") || Is(in[i], "__attribute__")) && i + 1 < in.size() && Is(in[i + 1], "(")) {
      int depth = 0;
      for (++i; i < in.size(); ++i) {
        if (Is(in[i], "(")) ++depth;
        if (Is(in[i], ")") && --depth == 0) break;
      }
      continue;
    }
    if (Is(in[i], "template") && i + 1 < in.size() && Is(in[i + 1], "<")) {
      int depth = 0;
      for (++i; i < in.size(); ++i) {
        if (Is(in[i], "<")) ++depth;
        if (Is(in[i], ">") && --depth == 0) break;
      }
      continue;
    }
    out.push_back(in[i]);
  }
  return out;
}

// Where a declaration's declarator ends and its initializer starts: the first
// top-level '=', '{' or '(' after a name, or the end.
struct TDeclarator {
  bool IsObject = false;
  std::string Name;
  int Line = 0;
  size_t NameAt = 0;
  size_t InitAt = 0;
  bool FunctionPointer = false;  // (*name)(...): a pointer or reference to a function or member
};

// A pointer (or reference) to a function or member whose declarator starts
// at the '(' at i: `(*name)`, `(* const name)`, `(Class::*name)`,
// `(*name[3])`. Returns the name's index, or 0 when there is none.
size_t PointerDeclarator(const std::vector<TToken>& t, size_t i) {
  // decltype(&Foo) names a type, sizeof(*p) a number.
  if (i > 0 && (Is(t[i - 1], "decltype") || Is(t[i - 1], "sizeof") || Is(t[i - 1], "alignof") ||
                Is(t[i - 1], "noexcept")))
    return 0;
  size_t j = i + 1;
  while (j + 1 < t.size() && IsName(t[j]) && Is(t[j + 1], "::")) j += 2;
  if (j >= t.size() || !(Is(t[j], "*") || Is(t[j], "&") || Is(t[j], "&&"))) return 0;
  ++j;
  while (j < t.size() && (Is(t[j], "const") || Is(t[j], "volatile"))) ++j;
  if (j + 1 >= t.size() || !IsName(t[j]) || !(Is(t[j + 1], ")") || Is(t[j + 1], "["))) return 0;
  return j;
}

// Reads a declaration's tokens (specifiers, declarator, initializer) and
// tells an object from a function, a type or an alias. A declaration
// within a function that starts with `static` or `thread_local`
// (localStatic) declares no function: `name(...)` there is an object built
// by a constructor.
TDeclarator ReadDeclarator(const std::vector<TToken>& t, bool localStatic = false) {
  TDeclarator d;
  if (t.empty()) return d;
  // An alias, a typedef, an assertion, a friend, a namespace alias or a
  // concept is no object; the words count only outside brackets and
  // braces, so an alias inside a lambda of an initializer hides nothing.
  static const std::set<std::string> kNotObjects = {"using", "typedef", "static_assert", "friend",
                                                    "namespace", "concept"};
  int nest = 0;
  for (const TToken& token : t) {
    if (Is(token, "(") || Is(token, "[") || Is(token, "{")) ++nest;
    if ((Is(token, ")") || Is(token, "]") || Is(token, "}")) && nest > 0) --nest;
    if (nest == 0 && token.Kind == TokenKind::Identifier && kNotObjects.count(token.Text)) return d;
  }
  // After a class body (`struct {...} table;`) the declarator follows the
  // body; the base clause before it is no declarator. Only the declaration's
  // own key and body count: a class inside its initializer (a lambda's)
  // moves nothing.
  size_t start = 0;
  {
    int nest = 0;
    bool key = false;
    for (size_t i = 0; i < t.size() && !(nest == 0 && Is(t[i], "=")); ++i) {
      if (Is(t[i], "(") || Is(t[i], "[") || Is(t[i], "{")) {
        ++nest;
      } else if (Is(t[i], ")") || Is(t[i], "]") || Is(t[i], "}")) {
        if (nest > 0) --nest;
        if (nest == 0 && key && Is(t[i], "}")) start = i + 1;
      } else if (nest == 0 && (Is(t[i], "class") || Is(t[i], "struct") || Is(t[i], "union") || Is(t[i], "enum"))) {
        key = true;
      }
    }
  }
  int angle = 0;
  int paren = 0;
  size_t end = t.size();
  for (size_t i = start; i < t.size(); ++i) {
    const TToken& token = t[i];
    if (Is(token, "operator") && paren == 0) return d;  // an operator function
    if (Is(token, "<")) {
      ++angle;
      continue;
    }
    if (Is(token, ">")) {
      if (angle > 0) --angle;
      continue;
    }
    if (angle > 0) continue;
    if (Is(token, "(")) {
      // (*name)(...): a pointer to a function, an object whatever the type
      // it returns (a name, a pointer, a template) and however many lines
      // its parameters take.
      if (const size_t name = paren == 0 ? PointerDeclarator(t, i) : 0; name != 0) {
        d.IsObject = true;
        d.Name = t[name].Text;
        d.Line = t[name].Line;
        d.NameAt = name;
        d.FunctionPointer = true;
        d.InitAt = t.size();
        // The initializer follows the parameters, at the level of the
        // declarator's own '('.
        int depth = 1;
        for (size_t k = name + 1; k < t.size(); ++k) {
          if (depth == 0 && (Is(t[k], "=") || Is(t[k], "{"))) {
            d.InitAt = k;
            break;
          }
          if (Is(t[k], "(") || Is(t[k], "[") || Is(t[k], "{")) ++depth;
          if (Is(t[k], ")") || Is(t[k], "]") || Is(t[k], "}")) --depth;
        }
        return d;
      }
      if (paren == 0 && i > 0 && IsName(t[i - 1])) {
        // name( ... ): a function, unless the parentheses open an
        // initializer (a literal, an address or a negative number first,
        // or any argument of a function-local static).
        const TToken& next = i + 1 < t.size() ? t[i + 1] : t[i];
        const bool initializer = localStatic || next.Kind == TokenKind::Literal ||
                                 next.Kind == TokenKind::Number || Is(next, "&") || Is(next, "-") ||
                                 Is(next, "{");
        if (!initializer) return d;
        end = i;
        break;
      }
      ++paren;
      continue;
    }
    if (Is(token, ")")) {
      if (paren > 0) --paren;
      continue;
    }
    if (paren > 0) continue;
    if (Is(token, "=") || Is(token, "{") || Is(token, "[") || Is(token, ":")) {
      end = i;
      break;
    }
  }
  // The name is the last name before the end (a qualified name keeps its
  // qualifier for the message).
  for (size_t i = end; i-- > start;) {
    if (!IsName(t[i])) {
      if (Is(t[i], "]")) {  // name[N]: step back over the bound
        int depth = 0;
        for (; i > 0; --i) {
          if (Is(t[i], "]")) ++depth;
          if (Is(t[i], "[") && --depth == 0) break;
        }
      }
      continue;
    }
    // A lone name (a macro such as Q_OBJECT) declares no object.
    if (i == 0) return d;
    bool typeKey = false;
    for (size_t k = 0; k < i; ++k)
      if (Is(t[k], "class") || Is(t[k], "struct") || Is(t[k], "union") || Is(t[k], "enum")) typeKey = true;
    bool afterBody = false;
    for (size_t k = 0; k < i; ++k)
      if (Is(t[k], "}")) afterBody = true;
    if (typeKey && !afterBody && (i == 0 || !IsName(t[i - 1]) || Is(t[i - 1], "class") ||
                                  Is(t[i - 1], "struct") || Is(t[i - 1], "union") || Is(t[i - 1], "enum")))
      return d;
    if (typeKey && !afterBody) {
      // `struct Foo;` has its name straight after the key; `struct Foo foo;` an object.
      size_t key = 0;
      for (size_t k = 0; k < i; ++k)
        if (Is(t[k], "class") || Is(t[k], "struct") || Is(t[k], "union") || Is(t[k], "enum")) key = k;
      if (key + 1 == i) return d;
    }
    d.IsObject = true;
    d.Name = t[i].Text;
    d.Line = t[i].Line;
    d.NameAt = i;
    size_t q = i;
    while (q >= 2 && Is(t[q - 1], "::") && IsName(t[q - 2])) {
      d.Name = t[q - 2].Text + "::" + d.Name;
      q -= 2;
    }
    d.InitAt = end;
    return d;
  }
  return d;
}

// What the declaration alone says of an object.
struct TVerdict {
  std::string Why;  // why the object is no mutable state; "" when it is
  // A reference, or a pointer or view that cannot be pointed elsewhere, to
  // data that is not const: only mutable state can stand behind it, so it
  // is a second name whatever it names.
  bool Fixed = false;
  bool IsState = false;  // mutable state that another object could name
};

// Whether the view type `span<T>` or `reference_wrapper<T>` outside
// template arguments lets its data be changed (T not const).
bool MutableView(const std::vector<TToken>& t, size_t end) {
  int angle = 0;
  for (size_t j = 0; j + 2 < end; ++j) {
    if (Is(t[j], "<")) ++angle;
    if (Is(t[j], ">") && angle > 0) --angle;
    if (angle == 0 && (Is(t[j], "span") || Is(t[j], "reference_wrapper")) && Is(t[j + 1], "<"))
      return !Is(t[j + 2], "const");
  }
  return false;
}

TVerdict Judge(const std::vector<TToken>& t, const TDeclarator& d, const std::string& file,
               const TClasses& classes) {
  TVerdict v;
  bool isConstexpr = false;
  bool isExtern = false;
  for (size_t k = 0; k < d.NameAt; ++k) {
    if (Is(t[k], "constexpr")) isConstexpr = true;
    if (Is(t[k], "extern")) isExtern = true;
  }
  // The declarator's own const: the one after the last '*', or any
  // top-level const of the type when no pointer or reference intervenes.
  size_t k = d.NameAt;
  while (k > 0 && Is(t[k - 1], "::")) k = k >= 2 ? k - 2 : 0;
  const bool lastIsConst = k > 0 && Is(t[k - 1], "const");
  size_t lastStar = 0;  // one past the last '*'
  size_t starBefore = 0;  // one past the '*' before it
  bool reference = false;
  bool typeConst = false;
  bool deduced = false;  // auto or decltype before any '*' or '&'
  // Template arguments and a class body (`static const struct {...} k[]`)
  // are no part of the declarator.
  int angle = 0;
  int brace = 0;
  for (size_t j = 0; j < k; ++j) {
    if (Is(t[j], "{")) ++brace;
    if (Is(t[j], "}") && brace > 0) --brace;
    if (Is(t[j], "<")) ++angle;
    if (Is(t[j], ">") && angle > 0) --angle;
    if (angle > 0 || brace > 0) continue;
    if ((Is(t[j], "auto") || Is(t[j], "decltype")) && lastStar == 0 && !reference) deduced = true;
    if (Is(t[j], "*")) {
      starBefore = lastStar;
      lastStar = j + 1;
    }
    if (Is(t[j], "&") || Is(t[j], "&&")) reference = true;
    if (Is(t[j], "const") && lastStar == 0 && !reference) typeConst = true;
  }
  const bool pointer = lastStar != 0;
  // What the last '*' points to: const, or deduced from the initializer
  // (`auto*`), which then tells alone.
  bool pointeeConst = false;
  bool pointeeDeduced = false;
  angle = 0;
  brace = 0;
  for (size_t j = starBefore; pointer && j + 1 < lastStar; ++j) {
    if (Is(t[j], "{")) ++brace;
    if (Is(t[j], "}") && brace > 0) --brace;
    if (Is(t[j], "<")) ++angle;
    if (Is(t[j], ">") && angle > 0) --angle;
    if (angle > 0 || brace > 0) continue;
    if (Is(t[j], "const")) pointeeConst = true;
    if (Is(t[j], "auto") || Is(t[j], "decltype")) pointeeDeduced = true;
  }
  const bool memberPointer = pointer && lastStar >= 2 && Is(t[lastStar - 2], "::");
  const bool hasInit = d.InitAt < t.size();
  if (d.FunctionPointer && reference) {
    v.Why = "reference to a function";
    return v;
  }
  if (reference) {
    // A constexpr reference binds to a function or to an object the
    // initializer names: with its type deduced, that name tells.
    v.Fixed = !typeConst && !(isConstexpr && deduced);
    v.Why = typeConst ? "reference to const" : "constexpr reference";
    return v;
  }
  const bool dataPointer = pointer && !d.FunctionPointer && !memberPointer;
  if (dataPointer && (isConstexpr || lastIsConst) && !pointeeConst && !pointeeDeduced) v.Fixed = true;
  // A constant whose value is a writable reach all the same: a view, a
  // shared pointer or an iterator of data that is not const, a class (or
  // class template) holding a pointer to such data.
  if (!pointer && (isConstexpr || typeConst || lastIsConst) &&
      (MutableView(t, k) || WritableReach(t, 0, k, classes)))
    v.Fixed = true;
  if (v.Fixed) {
    v.Why = "fixed";
    return v;
  }
  if (isConstexpr) {
    v.Why = "constexpr";
    return v;
  }
  if (isExtern && !hasInit) {
    v.Why = "extern declaration";
    v.IsState = !lastIsConst && (pointer || !typeConst);
    return v;
  }
  if (pointer) {
    v.Why = lastIsConst ? "const pointer" : "";
    v.IsState = !lastIsConst;
    return v;
  }
  if (typeConst || lastIsConst) {
    v.Why = "const";
    return v;
  }
  v.IsState = true;
  // The record instance: T<Name>State <Name>State; in a *_state.cpp.
  const std::string name = d.Name;
  const bool stateFile = file.size() > 10 && file.compare(file.size() - 10, 10, "_state.cpp") == 0;
  if (stateFile && name.size() > 5 && name.compare(name.size() - 5, 5, "State") == 0 && d.NameAt > 0 &&
      t[d.NameAt - 1].Text == "T" + name)
    v.Why = "record instance";
  return v;
}

enum class ScopeKind { Namespace, Class, Function, Skip };

class TReader {
 public:
  TReader(std::string file, std::vector<TToken> tokens, const TClasses& classes)
      : file_(std::move(file)), t_(std::move(tokens)), classes_(classes) {}

  std::vector<TFinding> Read() {
    ReadScope(ScopeKind::Namespace, 0);
    return findings_;
  }

  // Whether a static_assert of the file holds the class named type to
  // having no data members: `std::is_empty_v<type>` (or is_empty<type>),
  // or, for a class whose only hidden member is the pointer to its virtual
  // functions, `sizeof(type) == sizeof(void*)`.
  bool AssertsNoData(const std::string& type) const {
    if (type.empty()) return false;
    for (size_t i = 0; i + 1 < t_.size(); ++i) {
      if (!Is(t_[i], "static_assert") || !Is(t_[i + 1], "(")) continue;
      int depth = 0;
      size_t end = i + 1;
      for (; end < t_.size(); ++end) {
        if (Is(t_[end], "(")) ++depth;
        if (Is(t_[end], ")") && --depth == 0) break;
      }
      for (size_t k = i + 2; k + 3 < end; ++k) {
        if ((Is(t_[k], "is_empty_v") || Is(t_[k], "is_empty")) && Is(t_[k + 1], "<")) {
          size_t close = k + 2;
          while (close < end && !Is(t_[close], ">")) ++close;
          if (close < end && Is(t_[close - 1], type.c_str())) return true;
        }
        if (Is(t_[k], "sizeof") && Is(t_[k + 1], "(") && k + 9 < end && Is(t_[k + 2], type.c_str()) &&
            Is(t_[k + 3], ")") && Is(t_[k + 4], "==") && Is(t_[k + 5], "sizeof") && Is(t_[k + 6], "(") &&
            Is(t_[k + 7], "void") && Is(t_[k + 8], "*") && Is(t_[k + 9], ")"))
          return true;
      }
    }
    return false;
  }

 private:
  // Reads a brace-delimited scope starting at pos_ (just after its '{'),
  // returning after its '}'.
  void ReadScope(ScopeKind kind, int depth) {
    std::vector<TToken> statement;
    std::vector<TToken> inner;  // what the statement's initializer braces hold
    while (pos_ < t_.size()) {
      const TToken& token = t_[pos_];
      if (Is(token, "}")) {
        ++pos_;
        if (kind == ScopeKind::Function) FlushLocal(statement);
        return;
      }
      if (kind == ScopeKind::Function) {
        ReadFunctionToken(depth);
        continue;
      }
      if (Is(token, ";")) {
        ++pos_;
        Declaration(kind, statement, inner);
        statement.clear();
        inner.clear();
        continue;
      }
      if (kind == ScopeKind::Class && Is(token, ":") && !statement.empty() && AccessLabel(statement)) {
        ++pos_;
        statement.clear();
        inner.clear();
        continue;
      }
      if (Is(token, "{")) {
        ++pos_;
        OpenBrace(statement, inner, depth);
        continue;
      }
      statement.push_back(token);
      ++pos_;
    }
  }

  static bool AccessLabel(const std::vector<TToken>& statement) {
    static const std::set<std::string> kLabels = {"public", "private", "protected", "signals",
                                                  "slots", "Q_SIGNALS", "Q_SLOTS"};
    for (const TToken& token : statement)
      if (!kLabels.count(token.Text)) return false;
    return true;
  }

  // A '{' in a namespace or class scope: a namespace, a class body, a
  // function body or an initializer.
  void OpenBrace(std::vector<TToken>& statement, std::vector<TToken>& inner, int depth) {
    const std::vector<TToken> s = Simplify(statement);
    // namespace [name] {, extern "C" {
    for (size_t i = 0; i < s.size(); ++i)
      if (Is(s[i], "namespace")) {
        // What an anonymous namespace declares is named in its file only.
        const int anonymous = Is(s.back(), "namespace") ? 1 : 0;
        statement.clear();
        inner.clear();
        anonymous_ += anonymous;
        ReadScope(ScopeKind::Namespace, depth + 1);
        anonymous_ -= anonymous;
        return;
      }
    if (s.size() == 2 && Is(s[0], "extern") && s[1].Kind == TokenKind::Literal) {
      statement.clear();
      inner.clear();
      ReadScope(ScopeKind::Namespace, depth + 1);
      return;
    }
    bool assign = false;
    bool typeKey = false;
    bool call = false;
    // A '=' inside parentheses is a default argument: the braces after it
    // are still the function's body.
    int paren = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (Is(s[i], "(")) ++paren;
      if (Is(s[i], ")") && paren > 0) --paren;
      if (paren == 0 && Is(s[i], "=")) assign = true;
      if (!assign && (Is(s[i], "class") || Is(s[i], "struct") || Is(s[i], "union") || Is(s[i], "enum")))
        typeKey = true;
      if (!assign && Is(s[i], "(")) call = true;
    }
    if (typeKey && !call && !assign) {
      // A class body; a declarator may follow it (`struct {...} table;`).
      ReadScope(Is(s.back(), "enum") || Contains(s, "enum") ? ScopeKind::Skip : ScopeKind::Class, depth + 1);
      statement.push_back({TokenKind::Punct, "}", t_[pos_ - 1].Line});
      return;
    }
    if (!assign && (call || Contains(s, "operator")) && !s.empty() && !IsName(s.back()) && !Is(s.back(), ">")) {
      // A function body (after its parameters, qualifiers or the
      // constructor's member initializers).
      FunctionBody(depth);
      statement.clear();
      inner.clear();
      return;
    }
    if (!assign && call && !s.empty() && (IsName(s.back()) || Is(s.back(), ">")) && InInitializerList(s)) {
      // A member initializer `a{1}` in a constructor's list: skip it, the
      // statement goes on.
      ReadInitializerBraces(depth);
      statement.push_back({TokenKind::Punct, "}", t_[pos_ - 1].Line});
      return;
    }
    // An initializer: its contents are data, read for statics of their
    // own and kept for the names they use.
    statement.push_back({TokenKind::Punct, "{", t_[pos_ - 1].Line});
    const size_t from = pos_;
    ReadInitializerBraces(depth);
    inner.insert(inner.end(), t_.begin() + static_cast<std::ptrdiff_t>(from),
                 t_.begin() + static_cast<std::ptrdiff_t>(pos_ - 1));
    statement.push_back({TokenKind::Punct, "}", t_[pos_ - 1].Line});
  }

  static bool Contains(const std::vector<TToken>& s, const char* text) {
    for (const TToken& token : s)
      if (Is(token, text)) return true;
    return false;
  }

  // After the parameters' ')' comes a single ':' of a constructor.
  static bool InInitializerList(const std::vector<TToken>& s) {
    int paren = 0;
    bool closed = false;
    for (const TToken& token : s) {
      if (Is(token, "(")) ++paren;
      if (Is(token, ")") && --paren == 0) closed = true;
      if (closed && paren == 0 && Is(token, ":")) return true;
    }
    return false;
  }

  // The contents of an initializer's braces, read to their '}' as a
  // function's: a lambda there may hold a static of its own.
  void ReadInitializerBraces(int depth) {
    atStart_ = true;
    ReadScope(ScopeKind::Function, depth + 1);
    atStart_ = true;
  }

  void FunctionBody(int depth) { ReadScope(ScopeKind::Function, depth + 1); }

  // Inside a function: statements start after ';', '{' or '}'. A statement
  // that starts with static or thread_local is read whole, to its ';'.
  void ReadFunctionToken(int depth) {
    const TToken& token = t_[pos_];
    if (Is(token, "{")) {
      ++pos_;
      atStart_ = true;
      ReadScope(ScopeKind::Function, depth + 1);
      atStart_ = true;
      return;
    }
    if (Is(token, ";")) {
      ++pos_;
      atStart_ = true;
      return;
    }
    if (atStart_ && (Is(token, "static") || Is(token, "thread_local"))) {
      const size_t begin = pos_;
      std::vector<TToken> statement;
      int nest = 0;
      while (pos_ < t_.size()) {
        const TToken& u = t_[pos_];
        if (Is(u, "{") || Is(u, "(") || Is(u, "[")) ++nest;
        if (Is(u, "}") || Is(u, ")") || Is(u, "]")) --nest;
        if (nest < 0) break;
        ++pos_;
        if (nest == 0 && Is(u, ";")) break;
        statement.push_back(u);
      }
      Object(statement, "function-local ", true);
      // Then the statement's braces (a lambda that builds the object, an
      // initializer) for statics of their own.
      const size_t end = pos_;
      for (pos_ = begin; pos_ < end;) {
        if (Is(t_[pos_], "{")) {
          ++pos_;
          ReadInitializerBraces(depth);
        } else {
          ++pos_;
        }
      }
      pos_ = end;
      atStart_ = true;
      return;
    }
    atStart_ = false;
    ++pos_;
  }

  void FlushLocal(std::vector<TToken>&) { atStart_ = true; }

  void Declaration(ScopeKind kind, const std::vector<TToken>& statement, const std::vector<TToken>& inner) {
    if (kind == ScopeKind::Skip || statement.empty()) return;
    if (kind == ScopeKind::Class) {
      // Only static data members are objects of their own.
      bool isStatic = false;
      for (const TToken& token : statement)
        if (Is(token, "static") || Is(token, "thread_local")) isStatic = true;
      if (!isStatic) return;
      Object(statement, "static member ", false, inner);
      return;
    }
    Object(statement, "", false, inner);
  }

  void Object(const std::vector<TToken>& raw, const std::string& what, bool localStatic,
              const std::vector<TToken>& inner = {}) {
    const std::vector<TToken> s = Simplify(raw);
    const TDeclarator d = ReadDeclarator(s, localStatic);
    if (!d.IsObject) return;
    const TVerdict verdict = Judge(s, d, file_, classes_);
    TFinding finding;
    finding.File = file_;
    finding.Line = d.Line;
    finding.Name = what + d.Name;
    finding.Why = verdict.Why;
    finding.Type = TypeName(s, d);
    finding.Bare = s[d.NameAt].Text;
    finding.Fixed = verdict.Fixed;
    finding.IsState = verdict.IsState;
    bool isStatic = false;
    for (size_t k = 0; k < d.NameAt; ++k)
      if (Is(s[k], "static")) isStatic = true;
    finding.FileLocal = localStatic || anonymous_ > 0 || (isStatic && what.empty());
    if (finding.IsState && finding.Why.empty()) finding.NoDataAsserted = AssertsNoData(finding.Type);
    UsedNames(s, d.InitAt, finding.Names);
    UsedNames(inner, 0, finding.Names);
    findings_.push_back(std::move(finding));
  }

  // The names tokens from `from` on use as objects: not a member after '.'
  // or '->', not a scope before '::', nothing sizeof, alignof, decltype or
  // noexcept only measures.
  static void UsedNames(const std::vector<TToken>& t, size_t from, std::vector<std::string>& names) {
    for (size_t i = from; i < t.size(); ++i) {
      if ((Is(t[i], "sizeof") || Is(t[i], "alignof") || Is(t[i], "decltype") || Is(t[i], "noexcept")) &&
          i + 1 < t.size() && Is(t[i + 1], "(")) {
        int depth = 0;
        for (++i; i < t.size(); ++i) {
          if (Is(t[i], "(")) ++depth;
          if (Is(t[i], ")") && --depth == 0) break;
        }
        continue;
      }
      if (!IsName(t[i])) continue;
      if (i > 0 && (Is(t[i - 1], ".") || Is(t[i - 1], "->"))) continue;
      if (i + 1 < t.size() && Is(t[i + 1], "::")) continue;
      names.push_back(t[i].Text);
    }
  }

  // The last name of the object's type: `static Foo none;` gives Foo,
  // `ns::Table<int>* p` gives Table.
  static std::string TypeName(const std::vector<TToken>& t, const TDeclarator& d) {
    size_t k = d.NameAt;
    while (k >= 2 && Is(t[k - 1], "::") && IsName(t[k - 2])) k -= 2;
    while (k > 0) {
      const TToken& u = t[k - 1];
      if (Is(u, "*") || Is(u, "&") || Is(u, "&&") || Is(u, "const") || Is(u, "volatile") || Is(u, "(")) {
        --k;
        continue;
      }
      if (Is(u, ">")) {
        int angle = 0;
        for (; k > 0; --k) {
          if (Is(t[k - 1], ">")) ++angle;
          if (Is(t[k - 1], "<") && --angle == 0) break;
        }
        if (k > 0) --k;
        continue;
      }
      return IsName(u) ? u.Text : std::string();
    }
    return std::string();
  }

  std::string file_;
  std::vector<TToken> t_;
  const TClasses& classes_;
  size_t pos_ = 0;
  bool atStart_ = true;
  int anonymous_ = 0;  // how many anonymous namespaces enclose pos_
  std::vector<TFinding> findings_;
};

struct TListEntry {
  std::string File;
  std::string Name;
  bool Waiting;  // in the "not yet moved" section
  int Line;
  std::string Why;
  bool Used = false;
};

// A reason that says the object's class holds nothing: the file must let
// the compiler check it.
bool ClaimsNoData(const TListEntry& entry) { return entry.Why.find("without data members") != std::string::npos; }

// Reads the list file; returns false (after saying why) on an allowed entry
// without its reason.
bool ReadList(const fs::path& path, std::vector<TListEntry>& entries) {
  std::ifstream in(path);
  if (!in) {
    std::cout << "mutable globals: cannot read the list " << path.string() << "\n";
    return false;
  }
  std::string line;
  bool waiting = false;
  int number = 0;
  bool ok = true;
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    std::string body = line.substr(0, hash);
    std::istringstream words(body);
    std::string file, name, extra;
    if (!(words >> file)) continue;
    if (file == "[not" || file == "[not yet moved]") {
      waiting = true;
      continue;
    }
    if (!(words >> name) || (words >> extra)) {
      std::cout << path.string() << ":" << number << ": an entry is `path name  # why`\n";
      ok = false;
      continue;
    }
    const std::string why = hash == std::string::npos ? std::string() : line.substr(hash + 1);
    if (!waiting && why.find_first_not_of(" \t") == std::string::npos) {
      std::cout << path.string() << ":" << number << ": " << name << " is allowed without a reason\n";
      ok = false;
    }
    entries.push_back({file, name, waiting, number, why});
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: check_mutable_globals SRC [LIST]\n";
    return 2;
  }
  const fs::path src = argv[1];
  std::error_code error;
  if (!fs::is_directory(src, error)) {
    std::cout << "mutable globals: no source tree at " << src.string() << "\n";
    return 1;
  }
  std::vector<TListEntry> entries;
  bool ok = true;
  if (argc == 3) ok = ReadList(argv[2], entries);

  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
      files.push_back(fs::relative(entry.path(), src).generic_string());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::cout << "mutable globals: no source read under " << src.string() << "\n";
    return 1;
  }

  // First every file's macros: a macro a header defines is used in other
  // files.
  std::vector<std::string> texts(files.size());
  std::vector<TMacros> macros(files.size());
  TMacros allMacros;
  for (size_t f = 0; f < files.size(); ++f) {
    std::ifstream in(src / files[f], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts[f] = text.str();
    ReadDefines(texts[f], macros[f]);
    for (const auto& [name, macro] : macros[f]) allMacros[name] = macro;
  }
  // Then every object, and the names of the mutable state among them: a
  // file-local one is named only in its file.
  std::vector<std::vector<TFinding>> findings(files.size());
  std::set<std::string> stateNames;
  std::map<std::string, std::set<std::string>> fileStateNames;
  size_t refused = 0;
  // The classes first: whether a type holds a writable reach or is an
  // object with identity is read from its definition, wherever it is.
  std::vector<std::vector<TToken>> tokens(files.size());
  TClasses classes;
  // A type is read with its aliases spelled out, wherever they are
  // declared: a name given to a type hides nothing it reaches.
  TAliases aliases;
  for (size_t f = 0; f < files.size(); ++f) {
    tokens[f] = TExpander(macros[f], allMacros).Expand(Tokenize(texts[f]));
    ReadAliases(tokens[f], aliases);
  }
  std::vector<std::vector<TToken>> spelled(files.size());
  for (size_t f = 0; f < files.size(); ++f) {
    spelled[f] = SpellAliases(tokens[f], aliases);
    ReadClasses(spelled[f], classes);
  }
  SettleClasses(classes);
  for (size_t f = 0; f < files.size(); ++f) {
    for (const TReachSeam& seam : WritableReachSeams(spelled[f], classes)) {
      std::cout << files[f] << ":" << seam.Line << ": " << seam.What
                << ": a seam hands values (a function giving a copy, one taking the new value)\n";
      ++refused;
    }
    TReader reader(files[f], tokens[f], classes);
    findings[f] = reader.Read();
    for (const TFinding& finding : findings[f])
      if (finding.IsState) (finding.FileLocal ? fileStateNames[files[f]] : stateNames).insert(finding.Bare);
  }

  size_t waiting = 0;
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& file = files[f];
    const std::set<std::string>& local = fileStateNames[file];
    for (const TFinding& finding : findings[f]) {
      // One name, one thing: whatever names or reaches mutable state is a
      // second name for it, whatever its own constness and the list.
      std::string reached;
      for (const std::string& name : finding.Names)
        if (name != finding.Bare && (stateNames.count(name) || local.count(name))) {
          reached = name;
          break;
        }
      if (finding.Fixed || !reached.empty()) {
        std::cout << file << ":" << finding.Line << ": " << finding.Name << " is a second name for mutable state ("
                  << (reached.empty() ? std::string("it refers to data that is not const")
                                      : "its initializer names " + reached)
                  << "): name the member through its record (CoreState.CalcErrorCode)\n";
        ++refused;
        continue;
      }
      if (!finding.Why.empty()) continue;
      // The list names an object without its kind or its class.
      bool listed = false;
      bool unchecked = false;
      for (TListEntry& entry : entries)
        if (entry.File == file && entry.Name == finding.Bare) {
          entry.Used = true;
          listed = true;
          if (entry.Waiting) ++waiting;
          if (ClaimsNoData(entry) && !finding.NoDataAsserted) unchecked = true;
        }
      if (unchecked) {
        std::cout << file << ":" << finding.Line << ": " << finding.Name << " is allowed as a class without data "
                  << "members, but no static_assert in the file checks that of "
                  << (finding.Type.empty() ? std::string("its type") : finding.Type)
                  << " (std::is_empty_v<T>, or sizeof(T) == sizeof(void*) for a class with virtual functions)\n";
        ++refused;
        continue;
      }
      if (listed) continue;
      std::cout << file << ":" << finding.Line << ": mutable " << finding.Name
                << " outside its folder's state record\n";
      ++refused;
    }
  }
  for (const TListEntry& entry : entries)
    if (!entry.Used) {
      std::cout << "list line " << entry.Line << ": " << entry.File << " " << entry.Name
                << " names no mutable object in the tree\n";
      ok = false;
    }
  std::cout << "mutable globals: " << files.size() << " files read, " << refused << " refused";
  if (waiting > 0) std::cout << ", " << waiting << " not yet moved";
  std::cout << "\n";
  return refused == 0 && ok ? 0 : 1;
}
