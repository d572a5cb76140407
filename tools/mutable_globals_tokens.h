// The state check's reader of C++ sources (check_mutable_globals.cpp): the
// tokens of a file, comments, literals' contents and preprocessor lines
// skipped, the #define's kept, and the expansion of those macros where a
// file uses them.
#pragma once

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

enum class TokenKind { Identifier, Number, Literal, Punct };

struct TToken {
  TokenKind Kind;
  std::string Text;
  int Line;
};

inline bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
inline bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A #define: its parameters (`...` is __VA_ARGS__) and the tokens it
// stands for.
struct TMacro {
  bool FunctionLike = false;
  bool Variadic = false;  // the last parameter takes the remaining arguments
  std::vector<std::string> Params;
  std::vector<TToken> Body;
};
using TMacros = std::unordered_map<std::string, TMacro>;

inline std::vector<TToken> Tokenize(const std::string& text, bool directives = true);

// Reads a preprocessor line (continuations joined, comments blanked) into
// macros when it is a #define.
inline void ReadDefine(const std::string& line, TMacros& macros) {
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
inline void ReadDefines(const std::string& text, TMacros& macros) {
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
inline std::vector<TToken> Tokenize(const std::string& text, bool directives) {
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

inline const std::set<std::string>& Keywords() {
  static const std::set<std::string> kKeywords = {
      "alignas", "alignof", "auto", "bool", "char", "char8_t", "char16_t", "char32_t", "class",
      "const", "consteval", "constexpr", "constinit", "decltype", "double", "enum", "explicit",
      "extern", "float", "friend", "inline", "int", "long", "mutable", "noexcept", "operator",
      "register", "short", "signed", "sizeof", "static", "struct", "template", "thread_local",
      "typename", "union", "unsigned", "virtual", "void", "volatile", "wchar_t", "__attribute__",
      "return", "new", "delete", "throw", "co_return", "requires"};
  return kKeywords;
}

inline bool IsName(const TToken& t) { return t.Kind == TokenKind::Identifier && !Keywords().count(t.Text); }
inline bool Is(const TToken& t, const char* text) { return t.Text == text && t.Kind != TokenKind::Literal; }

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
