// Checks that src/ keeps its mutable state in the folders' state records.
// It lists every object declared at namespace scope (named and anonymous
// namespaces alike), every static data member and every function-local
// `static` or `thread_local` object, and refuses each one that is not
//   - const: `const`/`constexpr` objects, pointers only when the pointer
//     itself is const (`const char* const`);
//   - a folder's record instance, `T<Name>State <Name>State;` in a
//     *_state.cpp; references to const are no state either;
//   - named in the list file (LIST, lines `path name  # why`).
// A reference to something mutable (`X& Name = <Name>State.X`, or an
// `extern X& Name;` declaring one) is refused whatever it names and
// whatever the list says: state is named through its record, so one name
// means one thing and grep finds every use.
// The list has two sections: the allowed entries, each with its reason after
// a '#', and, after a line `[not yet moved]`, state still waiting for its
// record. An entry that names nothing in the tree is refused too, so the list
// cannot outlive what it excuses. An entry whose reason says its class is
// "without data members" passes only when a static_assert in the same file
// lets the compiler hold the class to it (see AssertsNoData).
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
// literals and preprocessor lines (keeping #define's for their uses: an
// object a macro declares is read like any other), and a scope tracker over
// braces. It is conservative: a declaration it cannot tell from an object is
// an object.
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

namespace fs = std::filesystem;

namespace {

enum class TokenKind { Identifier, Number, Literal, Punct };

struct TToken {
  TokenKind Kind;
  std::string Text;
  int Line;
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A #define: its parameters (`...` is __VA_ARGS__) and the tokens it
// stands for.
struct TMacro {
  bool FunctionLike = false;
  bool Variadic = false;  // the last parameter takes the remaining arguments
  std::vector<std::string> Params;
  std::vector<TToken> Body;
};
using TMacros = std::unordered_map<std::string, TMacro>;

std::vector<TToken> Tokenize(const std::string& text, bool directives = true);

// Reads a preprocessor line (continuations joined, comments blanked) into
// macros when it is a #define.
void ReadDefine(const std::string& line, TMacros& macros) {
  const size_t n = line.size();
  size_t i = 1;  // after the '#'
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (line.compare(i, 6, "define") != 0 || (i + 6 < n && IsIdentChar(line[i + 6]))) return;
  i += 6;
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  const size_t nameAt = i;
  while (i < n && IsIdentChar(line[i])) ++i;
  if (i == nameAt) return;
  const std::string name = line.substr(nameAt, i - nameAt);
  TMacro macro;
  if (i < n && line[i] == '(') {
    macro.FunctionLike = true;
    const size_t close = line.find(')', i);
    if (close == std::string::npos) return;
    std::istringstream params(line.substr(i + 1, close - i - 1));
    std::string param;
    while (std::getline(params, param, ',')) {
      param.erase(0, param.find_first_not_of(" \t"));
      param.erase(param.find_last_not_of(" \t") + 1);
      if (param.size() >= 3 && param.compare(param.size() - 3, 3, "...") == 0) {
        macro.Variadic = true;
        param.erase(param.size() - 3);
        param.erase(param.find_last_not_of(" \t") + 1);
        if (param.empty()) param = "__VA_ARGS__";
      }
      macro.Params.push_back(param);
    }
    i = close + 1;
  }
  macro.Body = Tokenize(line.substr(i), false);
  macros[name] = macro;
}

// Reads a source's #define lines into macros: a '#' first on a line, the
// line's continuations joined and its comments blanked.
void ReadDefines(const std::string& text, TMacros& macros) {
  const size_t n = text.size();
  for (size_t at = text.find("define"); at != std::string::npos; at = text.find("define", at + 6)) {
    size_t hash = at;
    while (hash > 0 && (text[hash - 1] == ' ' || text[hash - 1] == '\t')) --hash;
    if (hash == 0 || text[hash - 1] != '#') continue;
    size_t i = hash - 1;
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
    if (i > 0 && text[i - 1] != '\n') continue;
    std::string line;
    for (i = hash - 1; i < n && text[i] != '\n'; ++i) {
      if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n') {
        line += ' ';
        ++i;
      } else if (text[i] == '/' && i + 1 < n && text[i + 1] == '*') {
        const size_t end = text.find("*/", i + 2);
        i = end == std::string::npos ? n : end + 1;
        line += ' ';
      } else {
        line += text[i];
      }
    }
    ReadDefine(line, macros);
  }
}

// Splits a source into tokens. Comments and preprocessor lines (with their
// continuations) vanish; a string or character literal becomes one Literal
// token, raw strings included. Without directives a '#' is punctuation (a
// macro's body).
std::vector<TToken> Tokenize(const std::string& text, bool directives) {
  std::vector<TToken> tokens;
  const size_t n = text.size();
  size_t i = 0;
  int line = 1;
  bool lineStart = directives;  // only blanks so far on this line
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '#' && lineStart) {
      while (i < n && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n') {
          ++line;
          i += 2;
          continue;
        }
        if (text[i] == '/' && i + 1 < n && text[i + 1] == '*') {
          i += 2;
          while (i + 1 < n && !(text[i] == '*' && text[i + 1] == '/')) {
            if (text[i] == '\n') ++line;
            ++i;
          }
          i += 2;
          continue;
        }
        ++i;
      }
      continue;
    }
    lineStart = false;
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(text[i] == '*' && text[i + 1] == '/')) {
        if (text[i] == '\n') ++line;
        ++i;
      }
      i += 2;
      continue;
    }
    if (IsIdentStart(c)) {
      size_t j = i;
      while (j < n && IsIdentChar(text[j])) ++j;
      std::string word = text.substr(i, j - i);
      // A raw string: an encoding prefix ending in R, then "delim( ... )delim".
      if (j < n && text[j] == '"' && !word.empty() && word.back() == 'R' &&
          (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
        const size_t open = text.find('(', j);
        if (open == std::string::npos) break;
        const std::string close = ")" + text.substr(j + 1, open - j - 1) + "\"";
        size_t end = text.find(close, open);
        if (end == std::string::npos) end = n;
        for (size_t k = i; k < end && k < n; ++k)
          if (text[k] == '\n') ++line;
        tokens.push_back({TokenKind::Literal, "\"\"", line});
        i = std::min(n, end + close.size());
        continue;
      }
      // An encoding prefix of an ordinary literal joins the literal.
      if (j < n && (text[j] == '"' || text[j] == '\'') &&
          (word == "u8" || word == "u" || word == "U" || word == "L")) {
        i = j;
        continue;
      }
      tokens.push_back({TokenKind::Identifier, word, line});
      i = j;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      size_t j = i + 1;
      while (j < n && (IsIdentChar(text[j]) || text[j] == '.' || text[j] == '\'' ||
                       ((text[j] == '+' || text[j] == '-') &&
                        (text[j - 1] == 'e' || text[j - 1] == 'E' || text[j - 1] == 'p' || text[j - 1] == 'P'))))
        ++j;
      tokens.push_back({TokenKind::Number, text.substr(i, j - i), line});
      i = j;
      continue;
    }
    if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < n && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      tokens.push_back({TokenKind::Literal, "\"\"", line});
      i = std::min(n, j + 1);
      continue;
    }
    // Punctuation: the few pairs the scope tracker must see whole.
    static const char* const kPairs[] = {"::", "->", "&&", "==", "!=", "<=", ">=", "<<", "##"};
    std::string punct(1, c);
    for (const char* pair : kPairs)
      if (i + 1 < n && text[i] == pair[0] && text[i + 1] == pair[1]) punct = pair;
    tokens.push_back({TokenKind::Punct, punct, line});
    i += punct.size();
  }
  return tokens;
}

const std::set<std::string>& Keywords() {
  static const std::set<std::string> kKeywords = {
      "alignas", "alignof", "auto", "bool", "char", "char8_t", "char16_t", "char32_t", "class",
      "const", "consteval", "constexpr", "constinit", "decltype", "double", "enum", "explicit",
      "extern", "float", "friend", "inline", "int", "long", "mutable", "noexcept", "operator",
      "register", "short", "signed", "sizeof", "static", "struct", "template", "thread_local",
      "typename", "union", "unsigned", "virtual", "void", "volatile", "wchar_t", "__attribute__",
      "return", "new", "delete", "throw", "co_return", "requires"};
  return kKeywords;
}

bool IsName(const TToken& t) { return t.Kind == TokenKind::Identifier && !Keywords().count(t.Text); }
bool Is(const TToken& t, const char* text) { return t.Text == text && t.Kind != TokenKind::Literal; }

// Replaces the macros' names in a file's tokens by what they stand for, so
// that an object a macro declares is read like any other. The file's own
// macros come first, then those of the whole tree (a header's). It is the
// preprocessor's substitution without its conditionals: '#' makes a
// literal, '##' pastes, and a macro is not expanded inside itself.
class TExpander {
 public:
  TExpander(const TMacros& own, const TMacros& all) : own_(own), all_(all) {}

  std::vector<TToken> Expand(std::vector<TToken> in) {
    bool used = false;
    for (const TToken& token : in)
      if (token.Kind == TokenKind::Identifier && Find(token.Text) != nullptr) used = true;
    if (!used) return in;
    std::vector<TToken> out;
    out.reserve(in.size());
    Expand(in, out, -1);
    return out;
  }

 private:
  const TMacro* Find(const std::string& name) const {
    if (const auto it = own_.find(name); it != own_.end()) return &it->second;
    if (const auto it = all_.find(name); it != all_.end()) return &it->second;
    return nullptr;
  }

  // Appends in, expanded, to out; line (when not -1) is the line of the
  // macro's use, which every token it made takes.
  void Expand(const std::vector<TToken>& in, std::vector<TToken>& out, int line) {
    for (size_t i = 0; i < in.size(); ++i) {
      TToken token = in[i];
      if (line >= 0) token.Line = line;
      const TMacro* macro = token.Kind == TokenKind::Identifier ? Find(token.Text) : nullptr;
      if (macro == nullptr || active_.size() >= 32 ||
          std::find(active_.begin(), active_.end(), token.Text) != active_.end()) {
        out.push_back(token);
        continue;
      }
      std::vector<TToken> made;
      if (!macro->FunctionLike) {
        made = macro->Body;
      } else {
        if (i + 1 >= in.size() || !Is(in[i + 1], "(")) {
          out.push_back(token);
          continue;
        }
        // The arguments: split at the commas outside nested parentheses.
        std::vector<std::vector<TToken>> args(1);
        int paren = 0;
        size_t k = i + 1;
        for (; k < in.size(); ++k) {
          if (Is(in[k], "(") && paren++ == 0) continue;
          if (Is(in[k], ")") && --paren == 0) break;
          if (paren == 1 && Is(in[k], ",")) {
            args.emplace_back();
            continue;
          }
          args.back().push_back(in[k]);
        }
        if (k >= in.size()) {
          out.push_back(token);
          continue;
        }
        i = k;
        made = Substitute(*macro, args);
      }
      active_.push_back(token.Text);
      Expand(made, out, token.Line);
      active_.pop_back();
    }
  }

  // The argument of parameter p: a variadic macro's last takes the rest.
  static std::vector<TToken> Argument(const TMacro& macro, const std::vector<std::vector<TToken>>& args,
                                      size_t p) {
    std::vector<TToken> arg;
    if (p >= args.size()) return arg;
    const bool rest = macro.Variadic && p + 1 == macro.Params.size();
    for (size_t a = p; a < args.size() && (a == p || rest); ++a) {
      if (a > p) arg.push_back({TokenKind::Punct, ",", 0});
      arg.insert(arg.end(), args[a].begin(), args[a].end());
    }
    return arg;
  }

  static std::vector<TToken> Substitute(const TMacro& macro, const std::vector<std::vector<TToken>>& args) {
    const auto param = [&](const TToken& u) -> size_t {
      if (u.Kind != TokenKind::Identifier) return macro.Params.size();
      return std::find(macro.Params.begin(), macro.Params.end(), u.Text) - macro.Params.begin();
    };
    std::vector<TToken> made;
    const std::vector<TToken>& body = macro.Body;
    for (size_t b = 0; b < body.size(); ++b) {
      const TToken& u = body[b];
      if (Is(u, "#") && b + 1 < body.size() && param(body[b + 1]) < macro.Params.size()) {
        made.push_back({TokenKind::Literal, "\"\"", 0});
        ++b;
        continue;
      }
      if (Is(u, "##") && b + 1 < body.size()) {
        ++b;
        std::vector<TToken> next = param(body[b]) < macro.Params.size() ? Argument(macro, args, param(body[b]))
                                                                         : std::vector<TToken>{body[b]};
        if (!next.empty() && !made.empty() && made.back().Kind != TokenKind::Literal &&
            next.front().Kind != TokenKind::Literal) {
          made.back().Text += next.front().Text;
          if (IsIdentStart(made.back().Text[0])) made.back().Kind = TokenKind::Identifier;
          next.erase(next.begin());
        }
        made.insert(made.end(), next.begin(), next.end());
        continue;
      }
      if (const size_t p = param(u); p < macro.Params.size()) {
        const std::vector<TToken> arg = Argument(macro, args, p);
        made.insert(made.end(), arg.begin(), arg.end());
        continue;
      }
      made.push_back(u);
    }
    return made;
  }

  const TMacros& own_;
  const TMacros& all_;
  std::vector<std::string> active_;
};

struct TFinding {
  std::string File;
  int Line;
  std::string Name;
  std::string Why;  // "" when the object is mutable state
  std::string Type;  // the last name of the object's type ("" when unknown)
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

// Judge's verdict on a reference to something mutable: a second name for
// state, refused even when the list names it.
const char* const kSecondName = "#second name";

// Why an object is no mutable state, or "" when it is (kSecondName for a
// reference to mutable state).
std::string Judge(const std::vector<TToken>& t, const TDeclarator& d, const std::string& file) {
  bool isConstexpr = false;
  bool isExtern = false;
  for (size_t k = 0; k < d.NameAt; ++k) {
    if (Is(t[k], "constexpr")) isConstexpr = true;
    if (Is(t[k], "extern")) isExtern = true;
  }
  if (isConstexpr) return "constexpr";
  // The declarator's own const: the one after the last '*', or any
  // top-level const of the type when no pointer or reference intervenes.
  size_t k = d.NameAt;
  while (k > 0 && Is(t[k - 1], "::")) k = k >= 2 ? k - 2 : 0;
  bool lastIsConst = k > 0 && Is(t[k - 1], "const");
  bool pointer = false;
  bool reference = false;
  bool typeConst = false;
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
    if (Is(t[j], "*")) pointer = true;
    if (Is(t[j], "&") || Is(t[j], "&&")) reference = true;
    if (Is(t[j], "const") && !pointer && !reference) typeConst = true;
  }
  const bool hasInit = d.InitAt < t.size();
  if (reference) return typeConst ? "reference to const" : kSecondName;
  if (isExtern && !hasInit) return "extern declaration";
  if (pointer) return lastIsConst ? "const pointer" : std::string();
  if (typeConst || lastIsConst) return "const";
  // The record instance: T<Name>State <Name>State; in a *_state.cpp.
  const std::string name = d.Name;
  const bool stateFile = file.size() > 10 && file.compare(file.size() - 10, 10, "_state.cpp") == 0;
  if (stateFile && name.size() > 5 && name.compare(name.size() - 5, 5, "State") == 0 && d.NameAt > 0 &&
      t[d.NameAt - 1].Text == "T" + name)
    return "record instance";
  return std::string();
}

enum class ScopeKind { Namespace, Class, Function, Skip };

class TReader {
 public:
  TReader(std::string file, std::vector<TToken> tokens) : file_(std::move(file)), t_(std::move(tokens)) {}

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
        Declaration(kind, statement);
        statement.clear();
        continue;
      }
      if (kind == ScopeKind::Class && Is(token, ":") && !statement.empty() && AccessLabel(statement)) {
        ++pos_;
        statement.clear();
        continue;
      }
      if (Is(token, "{")) {
        ++pos_;
        OpenBrace(kind, statement, depth);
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
  void OpenBrace(ScopeKind kind, std::vector<TToken>& statement, int depth) {
    const std::vector<TToken> s = Simplify(statement);
    // namespace [name] {, extern "C" {
    for (size_t i = 0; i < s.size(); ++i)
      if (Is(s[i], "namespace")) {
        statement.clear();
        ReadScope(ScopeKind::Namespace, depth + 1);
        return;
      }
    if (s.size() == 2 && Is(s[0], "extern") && s[1].Kind == TokenKind::Literal) {
      statement.clear();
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
      return;
    }
    if (!assign && call && !s.empty() && (IsName(s.back()) || Is(s.back(), ">")) && InInitializerList(s)) {
      // A member initializer `a{1}` in a constructor's list: skip it, the
      // statement goes on.
      ReadInitializerBraces(depth);
      statement.push_back({TokenKind::Punct, "}", t_[pos_ - 1].Line});
      return;
    }
    // An initializer: its contents are data.
    statement.push_back({TokenKind::Punct, "{", t_[pos_ - 1].Line});
    ReadInitializerBraces(depth);
    statement.push_back({TokenKind::Punct, "}", t_[pos_ - 1].Line});
    (void)kind;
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

  void Declaration(ScopeKind kind, const std::vector<TToken>& statement) {
    if (kind == ScopeKind::Skip || statement.empty()) return;
    if (kind == ScopeKind::Class) {
      // Only static data members are objects of their own.
      bool isStatic = false;
      for (const TToken& token : statement)
        if (Is(token, "static") || Is(token, "thread_local")) isStatic = true;
      if (!isStatic) return;
      Object(statement, "static member ");
      return;
    }
    Object(statement, "");
  }

  void Object(const std::vector<TToken>& raw, const std::string& what, bool localStatic = false) {
    const std::vector<TToken> s = Simplify(raw);
    const TDeclarator d = ReadDeclarator(s, localStatic);
    if (!d.IsObject) return;
    findings_.push_back({file_, d.Line, what + d.Name, Judge(s, d, file_), TypeName(s, d)});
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
  size_t pos_ = 0;
  bool atStart_ = true;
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

  size_t refused = 0;
  size_t waiting = 0;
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
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& file = files[f];
    TReader reader(file, TExpander(macros[f], allMacros).Expand(Tokenize(texts[f])));
    for (const TFinding& finding : reader.Read()) {
      if (finding.Why == kSecondName) {
        std::cout << file << ":" << finding.Line << ": " << finding.Name
                  << " is a second name for mutable state: name the member through its record "
                  << "(CoreState.CalcErrorCode)\n";
        ++refused;
        continue;
      }
      if (!finding.Why.empty()) continue;
      // The list names an object without its kind or its class.
      std::string bare = finding.Name.substr(finding.Name.rfind(' ') + 1);
      if (bare.rfind("::") != std::string::npos) bare = bare.substr(bare.rfind("::") + 2);
      bool listed = false;
      bool unchecked = false;
      for (TListEntry& entry : entries)
        if (entry.File == file && entry.Name == bare) {
          entry.Used = true;
          listed = true;
          if (entry.Waiting) ++waiting;
          if (ClaimsNoData(entry) && !reader.AssertsNoData(finding.Type)) unchecked = true;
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
