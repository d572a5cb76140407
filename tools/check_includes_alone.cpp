// Checks that every source names only what its own includes declare, so it
// compiles alone and not only inside a unity batch, where the files before
// it in the batch have already brought their headers in. Every header is
// checked the same way: a source includes its own header first, so what the
// header names must come from the header's own includes, whatever the
// source's later includes declare. The compiler itself would tell,
// compiling each source alone, but that parses the standard, Qt and
// GoogleTest headers once a file instead of once a batch: three times the
// Release build's compile time, more than the continuous integration budget
// has. This reads the tree in under a second.
//
// What a header declares at namespace scope is indexed: classes, structs,
// unions and enums (with the enumerators of a plain enum), aliases,
// variables, functions and macros, in every namespace (a header's own
// anonymous namespace included). A source names a declaration when an
// identifier of its code (comments, strings and preprocessor lines left
// out) is a name the index holds, not reached through `.`, `->` or a
// `Scope::` other than `voq::` or one of the tree's namespaces (for
// "xyz::ChooseIntervalCount" a header must declare the name in namespace
// xyz, and for "slu::kMinDenseSize" after "namespace slu = sparse_lu;", in
// the source or in a header it includes, in namespace sparse_lu; a
// using-declaration of a namespace's name, "using plot_lines::PlotPart;",
// counts as well), not an argument a macro's body names only as a member
// or as text, not declared by the source itself, and not, where the
// source's code belongs to a class (its body, its member functions, a
// fixture's tests), a member of that class or of a base of it: a class's
// field or member function is no declaration of a free function of the
// same name anywhere else. It must then include, directly or
// through the headers it includes, one of the headers that declare the
// name. Includes are found as the compiler finds them: beside the including
// file, then under each root in order.
//
// Usage: check_includes_alone ROOT... -- DIR...
//   ROOT: an include root (src, tests, the build's generated headers);
//   DIR: a folder whose .cpp and .h files are checked.
// Exits 1 naming each source or header and the names it takes from nowhere it
// includes, and 1 when a root or folder is missing or nothing was read: a
// check that read nothing has checked nothing.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text split into the code's tokens (identifiers, numbers, and one
// character of punctuation each, "::" and "->" kept whole), comments,
// string and character literals and preprocessor lines left out. The
// preprocessor lines are returned apart.
struct Tokens {
  std::vector<std::string> code;
  std::vector<std::string> directives;
};

Tokens Tokenise(const std::string& text) {
  Tokens out;
  const size_t n = text.size();
  size_t i = 0;
  bool lineStart = true;
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      lineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (lineStart && c == '#') {
      // The directive with its continuation lines.
      std::string directive;
      while (i < n && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n') {
          i += 2;
          directive += ' ';
          continue;
        }
        if (text.compare(i, 2, "//") == 0) {
          while (i < n && text[i] != '\n') ++i;
          break;
        }
        directive += text[i++];
      }
      out.directives.push_back(directive);
      continue;
    }
    lineStart = false;
    if (text.compare(i, 2, "//") == 0) {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
      continue;
    }
    if (c == 'R' && i + 1 < n && text[i + 1] == '"') {
      // A raw string: R"delimiter( ... )delimiter".
      const size_t open = text.find('(', i + 2);
      if (open != std::string::npos) {
        const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
        const size_t end = text.find(close, open + 1);
        i = end == std::string::npos ? n : end + close.size();
        out.code.push_back("\"\"");
        continue;
      }
    }
    if (c == '"' || c == '\'') {
      // A digit separator (1'000) is no character literal.
      if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) && i + 1 < n &&
          std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < n && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      i = std::min(n, j + 1);
      out.code.push_back(c == '"' ? "\"\"" : "''");
      continue;
    }
    if (IdentifierStart(c)) {
      size_t j = i + 1;
      while (j < n && IdentifierPart(text[j])) ++j;
      out.code.push_back(text.substr(i, j - i));
      i = j;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i + 1;
      while (j < n && (IdentifierPart(text[j]) || text[j] == '.' || text[j] == '\'' ||
                       ((text[j] == '+' || text[j] == '-') && (text[j - 1] == 'e' || text[j - 1] == 'E' ||
                                                               text[j - 1] == 'p' || text[j - 1] == 'P'))))
        ++j;
      out.code.push_back("0");
      i = j;
      continue;
    }
    if (text.compare(i, 2, "::") == 0 || text.compare(i, 2, "->") == 0) {
      out.code.push_back(text.substr(i, 2));
      i += 2;
      continue;
    }
    out.code.push_back(std::string(1, c));
    ++i;
  }
  return out;
}

// The file a directive `#include "x"` or `#include <x>` names, "" for any
// other directive.
std::string IncludeTarget(const std::string& directive) {
  size_t at = directive.find_first_not_of(" \t", 1);
  if (at == std::string::npos || directive.compare(at, 7, "include") != 0) return std::string();
  at = directive.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (directive[at] != '"' && directive[at] != '<')) return std::string();
  const size_t close = directive.find(directive[at] == '"' ? '"' : '>', at + 1);
  return close == std::string::npos ? std::string() : directive.substr(at + 1, close - at - 1);
}

// The macro a directive `#define NAME...` defines, "" for any other.
std::string DefinedMacro(const std::string& directive) {
  size_t at = directive.find_first_not_of(" \t", 1);
  if (at == std::string::npos || directive.compare(at, 6, "define") != 0) return std::string();
  at = directive.find_first_not_of(" \t", at + 6);
  size_t end = at;
  while (end < directive.size() && IdentifierPart(directive[end])) ++end;
  return at == std::string::npos ? std::string() : directive.substr(at, end - at);
}

Tokens Tokenise(const std::string& text);

// Which parameters of the function-like macro a directive `#define NAME(a,
// b) body` defines its body names only as a member (after '.', '->' or
// '::') or as text ('#'): an argument there names no declaration. Empty
// for an object-like macro.
std::vector<bool> MemberParameters(const std::string& directive, const std::string& name) {
  const size_t open = directive.find(name, directive.find("define")) + name.size();
  if (open >= directive.size() || directive[open] != '(') return {};
  const size_t close = directive.find(')', open);
  if (close == std::string::npos) return {};
  std::vector<std::string> params;
  std::istringstream list(directive.substr(open + 1, close - open - 1));
  for (std::string param; std::getline(list, param, ',');) {
    const size_t from = param.find_first_not_of(" \t");
    const size_t to = param.find_last_not_of(" \t");
    params.push_back(from == std::string::npos ? std::string() : param.substr(from, to - from + 1));
  }
  // A word first, so that a body starting with '#' is no directive.
  const std::vector<std::string> body = Tokenise("_ " + directive.substr(close + 1)).code;
  std::vector<bool> member(params.size(), false);
  for (size_t p = 0; p < params.size(); ++p) {
    bool used = false;
    bool asMember = true;
    for (size_t k = 1; k < body.size(); ++k) {
      if (body[k] != params[p]) continue;
      used = true;
      asMember = asMember && (body[k - 1] == "." || body[k - 1] == "->" || body[k - 1] == "::" || body[k - 1] == "#");
    }
    member[p] = used && asMember;
  }
  return member;
}

bool Keyword(const std::string& t) {
  static const std::set<std::string> keywords = {
      "alignas", "alignof", "auto", "bool", "break", "case", "catch", "char", "class", "concept", "const",
      "consteval", "constexpr", "constinit", "continue", "decltype", "default", "delete", "do", "double", "else",
      "enum", "explicit", "extern", "false", "final", "float", "for", "friend", "goto", "if", "inline", "int",
      "long", "mutable", "namespace", "new", "noexcept", "nullptr", "operator", "override", "private",
      "protected", "public", "requires", "return", "short", "signed", "sizeof", "static", "static_assert",
      "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef",
      "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "while", "const_cast",
      "dynamic_cast", "reinterpret_cast", "char8_t", "char16_t", "char32_t", "wchar_t", "co_await", "co_return",
      "co_yield", "export", "import", "module"};
  return keywords.count(t) > 0;
}

// The names a file declares at namespace scope (in any namespace), read
// from its tokens: statement by statement, with the braces of a namespace
// opened into and every other brace (a class body, a function body, an
// initialiser) skipped whole, except a plain enum's enumerators.
struct Declared {
  std::set<std::string> names;     // declared, with a body or not
  std::set<std::string> forwards;  // types only declared (class X;)
  std::set<std::string> members;   // names declared inside a class body
  // Each namespace-scope name: the innermost namespace of each of its
  // declarations ("" at global scope), which a call `xyz::Name` looks in.
  std::map<std::string, std::set<std::string>> namespaces;
  // Each class defined here: its members and the classes it derives from.
  std::map<std::string, std::set<std::string>> classMembers;
  std::map<std::string, std::vector<std::string>> classBases;
  // Each namespace alias declared at namespace scope: the innermost
  // namespace it stands for ("namespace slu = voq::sparse_lu;" gives
  // sparse_lu).
  std::map<std::string, std::string> aliases;
};

// The alias a statement `namespace Alias = [::]a::b;` declares, with the
// innermost namespace it stands for; false for any other statement.
bool NamespaceAlias(const std::vector<std::string>& st, size_t at, std::string& alias, std::string& target) {
  if (at + 3 >= st.size() || st[at] != "namespace" || !IdentifierStart(st[at + 1][0]) || st[at + 2] != "=")
    return false;
  alias = st[at + 1];
  target.clear();
  for (size_t k = at + 3; k < st.size() && st[k] != ";"; ++k)
    if (IdentifierStart(st[k][0])) target = st[k];
  return !target.empty();
}

void CollectNames(const std::vector<std::string>& code, Declared& out, std::set<std::string>* classBody);

Declared NamespaceScopeNames(const std::vector<std::string>& code) {
  Declared out;
  CollectNames(code, out, nullptr);
  return out;
}

// The class a statement heading a type's body defines ("" when unnamed),
// and the last name of each class in its base list (the template arguments
// left out).
std::string ClassHead(const std::vector<std::string>& st, std::vector<std::string>& bases) {
  size_t k = 0;
  while (k < st.size() && st[k] != "class" && st[k] != "struct" && st[k] != "union") ++k;
  ++k;
  while (k < st.size() && st[k] == "[") {
    while (k < st.size() && st[k] != "]") ++k;
    k += 2;
  }
  if (k >= st.size() || !IdentifierStart(st[k][0]) || Keyword(st[k])) return std::string();
  const std::string name = st[k];
  size_t j = k + 1;
  while (j < st.size() && st[j] != ":") ++j;
  std::string last;
  int angle = 0;
  for (++j; j <= st.size(); ++j) {
    const std::string t = j < st.size() ? st[j] : ",";
    if (t == "<") ++angle;
    if (t == ">" && angle > 0) --angle;
    if (angle > 0 || t == ">") continue;
    if (t == ",") {
      if (!last.empty()) bases.push_back(last);
      last.clear();
    } else if (IdentifierStart(t[0]) && !Keyword(t)) {
      last = t;
    }
  }
  return name;
}

// Where a statement's declaration starts: leading specifiers (a template
// head, an access label, an attribute) are no part of the name.
size_t DeclarationStart(const std::vector<std::string>& statement) {
  size_t s = 0;
  while (s < statement.size()) {
    if (statement[s] == "template" && s + 1 < statement.size() && statement[s + 1] == "<") {
      int depth = 0;
      size_t j = s + 1;
      for (; j < statement.size(); ++j) {
        if (statement[j] == "<") ++depth;
        if (statement[j] == ">" && --depth == 0) break;
      }
      s = j + 1;
      continue;
    }
    if ((statement[s] == "public" || statement[s] == "protected" || statement[s] == "private") &&
        s + 1 < statement.size() && statement[s + 1] == ":") {
      // An access label.
      s += 2;
      continue;
    }
    if (statement[s] == "[" && s + 1 < statement.size() && statement[s + 1] == "[") {
      // An attribute [[...]].
      size_t j = s + 2;
      while (j + 1 < statement.size() && !(statement[j] == "]" && statement[j + 1] == "]")) ++j;
      s = j + 2;
      continue;
    }
    break;
  }
  return s;
}

// A declaration of a class, struct, union or enum itself (its body, a base
// list, a forward declaration, an enum's base), not of a variable of it:
// the type goes to names, or when only declared forward to forwards (none
// in a class body). False when the declaration is no such one.
bool DeclareType(const std::vector<std::string>& st, bool hasBody, std::set<std::string>& names,
                 std::set<std::string>* forwards) {
  for (size_t j = 0; j + 1 < st.size(); ++j) {
    if (st[j] == "class" || st[j] == "struct" || st[j] == "union" || st[j] == "enum") {
      size_t k = j + 1;
      if (st[j] == "enum" && k < st.size() && (st[k] == "class" || st[k] == "struct")) ++k;
      while (k < st.size() && st[k] == "[") {
        while (k < st.size() && st[k] != "]") ++k;
        k += 2;
      }
      if (k < st.size() && IdentifierStart(st[k][0]) && !Keyword(st[k])) {
        const std::string after = k + 1 < st.size() ? st[k + 1] : std::string();
        if (hasBody || after == ":" || after == "final") {
          names.insert(st[k]);
          return true;
        }
        if (after == ";" || after.empty()) {
          if (forwards) forwards->insert(st[k]);
          return true;
        }
      }
      break;
    }
  }
  return false;
}

// A function: the identifier before the first '(' at depth 0 (not an
// operator); a variable: the last identifier before '=', '{', '[' or the
// end.
void DeclareFunctionOrVariable(const std::vector<std::string>& st, std::set<std::string>& names) {
  int angle = 0;
  std::string last;
  for (size_t j = 0; j < st.size(); ++j) {
    const std::string& t = st[j];
    if (t == "<") ++angle;
    if (t == ">" && angle > 0) --angle;
    if (angle > 0) continue;
    if (t == "operator") return;
    if (t == ",") {
      // "int32_t Left, Top;" declares each.
      if (!last.empty()) names.insert(last);
      continue;
    }
    if (t == "=" && !last.empty() && !(j >= 2 && st[j - 2] == "::")) {
      // "double a = 0.3, b = 0.3;" declares each: past the initialiser.
      names.insert(last);
      last.clear();
      while (j + 1 < st.size() && st[j + 1] != ",") ++j;
      continue;
    }
    if (t == "(" || t == "=" || t == "{" || t == "[" || t == ";" || t == ":") {
      // "Scope::Name(" defines a member elsewhere: no namespace name.
      if (!last.empty() && !(j >= 2 && st[j - 2] == "::")) names.insert(last);
      return;
    }
    if (IdentifierStart(t[0]) && !Keyword(t)) last = t;
  }
  if (!last.empty()) names.insert(last);
}

// The names one statement of a scope declares, read when its ';' or its
// body ends it; the statement is emptied for the next. In a class body
// (classBody given) they go there, else to the file's names.
void DeclareStatement(std::vector<std::string>& statement, bool hasBody, Declared& out,
                      std::set<std::string>* classBody) {
  std::set<std::string>& names = classBody ? *classBody : out.names;
  const size_t s = DeclarationStart(statement);
  std::vector<std::string> st(statement.begin() + static_cast<long>(std::min(s, statement.size())), statement.end());
  statement.clear();
  if (st.empty()) return;
  if (st[0] == "using") {
    if (st.size() > 2 && st[1] != "namespace" && st[2] == "=") names.insert(st[1]);
    return;
  }
  if (std::string alias, target; !classBody && NamespaceAlias(st, 0, alias, target)) {
    // The alias is a name the source must reach like any other.
    names.insert(alias);
    out.aliases[alias] = target;
    return;
  }
  if (st[0] == "friend" || st[0] == "static_assert" || st[0] == "namespace") return;
  if (st[0] == "typedef") {
    for (size_t j = st.size(); j-- > 1;) {
      if (IdentifierStart(st[j][0]) && !Keyword(st[j])) {
        names.insert(st[j]);
        break;
      }
    }
    return;
  }
  if (DeclareType(st, hasBody, names, classBody ? nullptr : &out.forwards)) return;
  DeclareFunctionOrVariable(st, names);
}

// The statement before a '{' with its template heads left out: a template
// head's `class` parameters make no class; a class head has no parameters.
std::vector<std::string> BodyHead(const std::vector<std::string>& statement) {
  size_t start = 0;
  while (start + 1 < statement.size() && statement[start] == "template" && statement[start + 1] == "<") {
    int depth = 0;
    for (++start; start < statement.size(); ++start) {
      if (statement[start] == "<") ++depth;
      if (statement[start] == ">" && --depth == 0) break;
    }
    ++start;
  }
  return std::vector<std::string>(statement.begin() + static_cast<long>(std::min(start, statement.size())),
                                  statement.end());
}

// Whether a head before '{' opens a type's body (a class, struct, union or
// enum), not an initialiser's or a function's.
bool OpensTypeBody(const std::vector<std::string>& head) {
  auto has = [&](const char* token) { return std::find(head.begin(), head.end(), token) != head.end(); };
  return !has("=") && !has("(") && (has("class") || has("struct") || has("union") || has("enum"));
}

// Whether a statement before '{' heads a function's body: its parameters
// end its head but for qualifiers (`const`, `override`) or a trailing
// return type.
bool HeadsFunctionBody(const std::vector<std::string>& statement) {
  bool function = false;
  for (size_t p = statement.size(); p-- > 0;) {
    if (statement[p] != ")") continue;
    function = true;
    bool trailing = false;
    for (size_t q = p + 1; q < statement.size() && function; ++q) {
      const std::string& s = statement[q];
      trailing = trailing || s == "->";
      function = s == "const" || s == "override" || s == "final" || s == "noexcept" || s == "volatile" ||
                 s == "&" || (trailing && s != "=" && s != ",");
    }
    break;
  }
  return function;
}

// Reads the body that opens at code[open] to its end: a type's body (head
// its head, typeBody true) gives its members, bases and enumerators. A
// plain enum's enumerators are names of the enclosing scope (names); a
// scoped enum's are its members. Returns the index of the body's last
// token.
size_t ReadBody(const std::vector<std::string>& code, size_t open, const std::vector<std::string>& head,
                bool typeBody, Declared& out, std::set<std::string>& names) {
  const bool anyEnum = typeBody && std::find(head.begin(), head.end(), "enum") != head.end();
  const bool plainEnum = anyEnum && std::find(head.begin(), head.end(), "class") == head.end() &&
                         std::find(head.begin(), head.end(), "struct") == head.end();
  std::set<std::string> own;
  int depth = 1;
  size_t j = open + 1;
  bool expectEnumerator = true;
  for (; j < code.size() && depth > 0; ++j) {
    if (code[j] == "{" || code[j] == "(") ++depth;
    if (code[j] == "}" || code[j] == ")") --depth;
    if (anyEnum && depth == 1) {
      if (expectEnumerator && IdentifierStart(code[j][0])) (plainEnum ? names : own).insert(code[j]);
      expectEnumerator = code[j] == ",";
    }
  }
  if (typeBody && !plainEnum) {
    // Its members, and those of the classes inside it (a body cut off
    // at the end of the file is read to there).
    const std::vector<std::string> body(code.begin() + static_cast<long>(open) + 1,
                                        code.begin() + static_cast<long>(std::max(j - 1, open + 1)));
    if (!anyEnum) CollectNames(body, out, &own);
    out.members.insert(own.begin(), own.end());
    std::vector<std::string> bases;
    const std::string name = ClassHead(head, bases);
    if (!name.empty()) {
      out.classMembers[name].insert(own.begin(), own.end());
      std::vector<std::string>& known = out.classBases[name];
      known.insert(known.end(), bases.begin(), bases.end());
    }
  }
  return j - 1;
}

// Reads the declarations of one scope: a file (with the namespaces opened
// into it), or a class body, whose names go to classBody (and members).
void CollectNames(const std::vector<std::string>& code, Declared& out, std::set<std::string>* classBody) {
  std::set<std::string>& names = classBody ? *classBody : out.names;
  std::vector<std::string> statement;
  // The namespaces open here, innermost last, and how many names each
  // open brace added ("namespace a::b {" two, extern "C" none).
  std::vector<std::string> opened;
  std::vector<size_t> added;
  // Declares at namespace scope with the namespace each name lands in.
  const auto declaring = [&](const auto& declare) {
    if (classBody) {
      declare();
      return;
    }
    std::set<std::string> before;
    before.swap(out.names);
    declare();
    const std::string inner = opened.empty() ? std::string() : opened.back();
    for (const std::string& name : out.names) out.namespaces[name].insert(inner);
    before.insert(out.names.begin(), out.names.end());
    before.swap(out.names);
  };
  // Braces: a namespace's (or an extern "C" block's) inside is read; any
  // other is skipped.
  for (size_t i = 0; i < code.size(); ++i) {
    const std::string& t = code[i];
    if (t == "{") {
      const bool isNamespace =
          (!statement.empty() && statement[0] == "namespace") ||
          (statement.size() == 2 && statement[0] == "extern" && statement[1] == "\"\"");
      if (isNamespace) {
        size_t count = 0;
        if (statement[0] == "namespace") {
          for (size_t k = 1; k < statement.size(); ++k)
            if (IdentifierStart(statement[k][0]) && statement[k] != "inline") {
              opened.push_back(statement[k]);
              ++count;
            }
          if (count == 0) {
            opened.push_back("{anonymous}");  // no call can name it
            count = 1;
          }
        }
        added.push_back(count);
        statement.clear();
        continue;
      }
      const std::vector<std::string> head = BodyHead(statement);
      const bool typeBody = OpensTypeBody(head);
      declaring([&] {
        i = ReadBody(code, i, head, typeBody, out, names);
        // A body ends a function or a class's declaration; a class's or an
        // initialiser's statement goes on to its ';'.
        if (typeBody) {
          DeclareStatement(statement, true, out, classBody);
          // What follows the body up to its ';' (a variable of an unnamed
          // type) is dropped with it.
          while (i + 1 < code.size() && code[i + 1] != ";") ++i;
          ++i;
        } else if (HeadsFunctionBody(statement)) {
          DeclareStatement(statement, true, out, classBody);
        } else {
          statement.push_back("{");
        }
      });
      continue;
    }
    if (t == "}") {
      // Every other body was read whole: this one closes a namespace.
      if (!added.empty()) {
        opened.resize(opened.size() - std::min(added.back(), opened.size()));
        added.pop_back();
      }
      statement.clear();
      continue;
    }
    if (t == ";") {
      statement.push_back(";");
      declaring([&] { DeclareStatement(statement, false, out, classBody); });
      continue;
    }
    if (t == "(") {
      // A parenthesised part is kept as '(' ... ')' with no inside, so a
      // parameter's name is never taken for the declared one; but for the
      // declarator of a pointer to a function or member, `(*Name)` or
      // `(Class::*Name)`, which declares its name.
      int depth = 1;
      size_t j = i + 1;
      for (; j < code.size() && depth > 0; ++j) {
        if (code[j] == "(") ++depth;
        if (code[j] == ")") --depth;
      }
      size_t k = i + 1;
      while (k + 1 < j && IdentifierStart(code[k][0]) && code[k + 1] == "::") k += 2;
      if (k + 3 == j && code[k] == "*" && IdentifierStart(code[k + 1][0]) && !Keyword(code[k + 1]) && j < code.size() &&
          code[j] == "(") {
        statement.push_back(code[k + 1]);
        i = j - 1;
        continue;
      }
      statement.push_back("(");
      statement.push_back(")");
      i = j - 1;
      continue;
    }
    statement.push_back(t);
  }
}

struct FileInfo {
  std::vector<std::string> includes;  // resolved, as keys of the file table
  Declared declared;                  // namespace scope names (and macros)
  std::vector<std::string> code;
  std::map<std::string, std::vector<bool>> memberParameters;  // of its function-like macros
};

// Every file read, by its absolute path, with the files it includes found
// as the compiler finds them: beside it, then under each root in order.
struct FileTable {
  std::vector<fs::path> roots;
  std::map<std::string, FileInfo> files;

  std::string Resolve(const fs::path& from, const std::string& target) const {
    const fs::path beside = (from.parent_path() / target).lexically_normal();
    if (fs::is_regular_file(beside)) return beside.string();
    for (const fs::path& root : roots) {
      const fs::path candidate = (root / target).lexically_normal();
      if (fs::is_regular_file(candidate)) return candidate.string();
    }
    return std::string();
  }

  // Reads a file and every file it includes, each once.
  void Load(const fs::path& path) {
    const std::string key = path.lexically_normal().string();
    if (files.count(key)) return;
    FileInfo& info = files[key];
    const Tokens tokens = Tokenise(ReadFile(path));
    info.code = tokens.code;
    info.declared = NamespaceScopeNames(tokens.code);
    for (const std::string& directive : tokens.directives) {
      const std::string macro = DefinedMacro(directive);
      if (!macro.empty()) {
        info.declared.names.insert(macro);
        info.memberParameters[macro] = MemberParameters(directive, macro);
      }
      const std::string target = IncludeTarget(directive);
      if (target.empty()) continue;
      const std::string included = Resolve(path, target);
      if (!included.empty()) info.includes.push_back(included);
    }
    for (const std::string& included : std::vector<std::string>(info.includes)) Load(included);
  }
};

// The index of the tree's headers: the headers declaring each name, and
// each class's members and bases by the class's name, so that a source's
// own member functions may name their class's members.
struct Index {
  std::map<std::string, std::set<std::string>> declaredBy;
  std::map<std::string, std::set<std::string>> declaredIn;  // "namespace::Name": the headers
  std::map<std::string, std::set<std::string>> classMembers;
  std::map<std::string, std::set<std::string>> classBases;
  // Each namespace alias a header declares: the namespace it stands for in
  // each header.
  std::map<std::string, std::map<std::string, std::string>> aliases;
  // Each function-like macro: which of its arguments name members only.
  std::map<std::string, std::vector<bool>> memberParameters;
};

// A name counts when a header of the tree declares it in full: a type only
// ever declared forward here (a Qt class) is another library's. Its forward
// declarations count then as well, since a pointer to a type needs no more.
Index BuildIndex(const std::map<std::string, FileInfo>& files) {
  Index index;
  for (const auto& [path, info] : files) {
    for (const auto& [name, members] : info.declared.classMembers)
      index.classMembers[name].insert(members.begin(), members.end());
    for (const auto& [name, bases] : info.declared.classBases)
      index.classBases[name].insert(bases.begin(), bases.end());
    index.memberParameters.insert(info.memberParameters.begin(), info.memberParameters.end());
    if (fs::path(path).extension() != ".h") continue;
    for (const std::string& name : info.declared.names) index.declaredBy[name].insert(path);
    for (const auto& [alias, target] : info.declared.aliases) index.aliases[alias][path] = target;
    for (const auto& [name, spaces] : info.declared.namespaces)
      for (const std::string& space : spaces)
        if (!space.empty()) index.declaredIn[space + "::" + name].insert(path);
  }
  for (const auto& [path, info] : files) {
    if (fs::path(path).extension() != ".h") continue;
    for (const std::string& name : info.declared.forwards) {
      if (auto found = index.declaredBy.find(name); found != index.declaredBy.end()) found->second.insert(path);
    }
  }
  return index;
}

// What a source sees: itself and every header it reaches.
std::set<std::string> Reached(const std::string& key, const std::map<std::string, FileInfo>& files) {
  std::set<std::string> seen = {key};
  std::vector<std::string> pending = {key};
  while (!pending.empty()) {
    const std::string file = pending.back();
    pending.pop_back();
    const auto found = files.find(file);
    if (found == files.end()) continue;
    for (const std::string& included : found->second.includes) {
      if (seen.insert(included).second) pending.push_back(included);
    }
  }
  return seen;
}

// Names the source declares itself anywhere (a local, a parameter, a
// member of its own class): an identifier after a type's last token (an
// identifier, '*', '&', '>') and before what ends a declarator.
// A class body's own declarations (its fields and member functions, at
// the body's top level: field) are no such names: a member is named only
// where its class is (see MemberScopes).
void AddDeclarators(const std::vector<std::string>& code, const Index& index, const std::vector<bool>& field,
                    std::set<std::string>& local) {
  static const std::set<std::string> declaratorEnd = {"=", ";", "{", "(", ",", ")", "[", ":"};
  auto typeWord = [](const std::string& w) {
    return IdentifierStart(w[0]) && (!Keyword(w) || w == "auto" || w == "int" || w == "bool" || w == "double" ||
                                     w == "char" || w == "const");
  };
  for (size_t i = 1; i + 1 < code.size(); ++i) {
    const std::string& t = code[i];
    const std::string& before = code[i - 1];
    if (!IdentifierStart(t[0]) || !declaratorEnd.count(code[i + 1]) || field[i]) continue;
    // After '*' or '&' only when a type comes before them, and never
    // before '(': "2 * PlotDiagram(k)" and "a * PlotDiagram(k)" are
    // calls (a function the source declares is in its own names); nor a
    // name a header declares, which "flags & kModeB" is more likely to
    // use than a local to shadow.
    size_t star = i - 1;
    while (star > 0 && (code[star] == "*" || code[star] == "&")) --star;
    const bool pointer = (before == "*" || before == "&") && code[i + 1] != "(" && star < i - 1 &&
                         (typeWord(code[star]) || code[star] == ">") && !index.declaredBy.count(t);
    // A pointer to a function: "void (*Call)(void*)".
    const bool functionPointer = before == "*" && i >= 2 && code[i - 2] == "(" && code[i + 1] == ")" &&
                                 i + 2 < code.size() && code[i + 2] == "(";
    const bool typeEnd = (typeWord(before) && before != "const") || pointer || functionPointer || before == ">";
    // A later "a, b = 0" declares b as well.
    const bool another = before == "," && code[i + 1] == "=";
    if (typeEnd || another) local.insert(t);
  }
}

// A type the source declares (its class inside a function or a template
// parameter, `class T`) and a local enum's enumerators. The members of a
// class it defines are named only where the class is (see MemberScopes).
void AddLocalTypes(const std::vector<std::string>& code, std::set<std::string>& local) {
  for (size_t i = 0; i + 1 < code.size(); ++i) {
    const std::string& t = code[i];
    if (t != "class" && t != "struct" && t != "union" && t != "enum" && t != "typename") continue;
    if (IdentifierStart(code[i + 1][0]) && !Keyword(code[i + 1])) local.insert(code[i + 1]);
    if (t != "enum") continue;
    size_t open = i + 1;
    while (open < code.size() && code[open] != "{" && code[open] != ";" && code[open] != "(" &&
           code[open] != ")" && code[open] != "," && code[open] != "=" && code[open] != ">")
      ++open;
    if (open >= code.size() || code[open] != "{") continue;
    for (size_t close = open + 1, depth = 1; close < code.size(); ++close) {
      if (code[close] == "{") ++depth;
      if (code[close] == "}" && --depth == 0) break;
      // An enum's enumerators, each after '{' or ','.
      if (depth == 1 && (code[close - 1] == "{" || code[close - 1] == ",")) local.insert(code[close]);
    }
  }
}

// The index of the bracket closing the one that opens at code[open];
// code.size() when there is none.
size_t Closing(const std::vector<std::string>& code, size_t open) {
  const std::string& o = code[open];
  const std::string c = o == "{" ? "}" : o == "(" ? ")" : o == "[" ? "]" : ">";
  int depth = 0;
  for (size_t k = open; k < code.size(); ++k) {
    if (code[k] == o) ++depth;
    if (code[k] == c && --depth == 0) return k;
  }
  return code.size();
}

// After a function's parameters (their ')' at close): its body's '{', past
// qualifiers, a trailing return type and a constructor's member
// initialisers; code.size() for a declaration.
size_t FunctionBodyAfter(const std::vector<std::string>& code, size_t close) {
  bool initialisers = false;
  for (size_t k = close + 1; k < code.size(); ++k) {
    const std::string& t = code[k];
    if (t == ";" || t == "}" || (t == "=" && !initialisers)) return code.size();
    if (t == ":") initialisers = true;
    if (t == "(" || t == "[") {
      k = Closing(code, k);
      continue;
    }
    if (t != "{") continue;
    if (!(initialisers && (IdentifierStart(code[k - 1][0]) || code[k - 1] == ">"))) return k;
    k = Closing(code, k);  // a member initialiser "a{1}"
  }
  return code.size();
}

// A stretch of a source where members are named with no scope (an
// implicit this): a class's body with its inline member functions, an
// out-of-line member function from its parameters to its body's end, a
// fixture's test; the members are its class's and its bases'.
struct MemberScope {
  size_t begin;
  size_t end;
  std::set<std::string> members;
};

std::set<std::string> MembersOf(std::vector<std::string> entered, const Index& index) {
  std::set<std::string> members;
  std::set<std::string> visited;
  while (!entered.empty()) {
    const std::string cls = entered.back();
    entered.pop_back();
    if (!visited.insert(cls).second) continue;
    if (auto found = index.classMembers.find(cls); found != index.classMembers.end())
      members.insert(found->second.begin(), found->second.end());
    if (auto found = index.classBases.find(cls); found != index.classBases.end())
      entered.insert(entered.end(), found->second.begin(), found->second.end());
  }
  return members;
}

// Where the source's code names members with no scope, and (field) the
// tokens at the top level of its class bodies. The classes are those whose
// bodies it holds, a fixture's tests (TEST_F(Fixture, Name)) and each
// "Class::Name(" after a return type or naming a constructor or
// destructor. A test's suite and test names (TEST(Suite, Name)) name no
// declaration: they go to local.
std::vector<MemberScope> MemberScopes(const std::vector<std::string>& code, const Index& index,
                                      std::vector<bool>& field, std::set<std::string>& local) {
  std::vector<MemberScope> scopes;
  field.assign(code.size(), false);
  for (size_t i = 0; i + 1 < code.size(); ++i) {
    // A class's body: "class|struct|union [Name] [<...>] [final] [: bases] {".
    if (code[i] != "class" && code[i] != "struct" && code[i] != "union") continue;
    if (i > 0 && (code[i - 1] == "enum" || code[i - 1] == "friend")) continue;
    size_t k = i + 1;
    std::string name;
    std::vector<std::string> entered;  // "struct TServer::TConnection {": both
    while (IdentifierStart(code[k][0]) && !Keyword(code[k])) {
      name = code[k++];
      entered.push_back(name);
      if (k + 1 >= code.size() || code[k] != "::") break;
      ++k;
    }
    if (k < code.size() && code[k] == "<" && !name.empty()) k = Closing(code, k) + 1;
    if (k < code.size() && code[k] == "final") ++k;
    if (k < code.size() && code[k] == ":")
      while (k < code.size() && code[k] != "{" && code[k] != ";") ++k;
    if (k >= code.size() || code[k] != "{") continue;
    const size_t end = Closing(code, k);
    const std::vector<std::string> body(code.begin() + static_cast<long>(k) + 1,
                                        code.begin() + static_cast<long>(std::min(end, code.size())));
    Declared inner;
    std::set<std::string> own;
    CollectNames(body, inner, &own);
    std::set<std::string> members = MembersOf(entered, index);
    members.insert(own.begin(), own.end());
    scopes.push_back({k, end, members});
    int depth = 0;
    for (size_t q = k + 1; q < end; ++q) {
      if (code[q] == "{" || code[q] == "(" || code[q] == "[") ++depth;
      if (code[q] == "}" || code[q] == ")" || code[q] == "]") --depth;
      if (depth == 0) field[q] = true;
    }
  }
  for (size_t i = 0; i + 4 < code.size(); ++i) {
    if (code[i].rfind("TEST", 0) == 0 && code[i + 1] == "(" && code[i + 3] == ",") {
      local.insert(code[i + 2]);
      local.insert(code[i + 4]);
      const size_t close = Closing(code, i + 1);
      if (code[i] == "TEST" || close + 1 >= code.size() || code[close + 1] != "{") continue;
      scopes.push_back({close + 1, Closing(code, close + 1), MembersOf({code[i + 2]}, index)});
    }
  }
  for (size_t i = 1; i + 2 < code.size(); ++i) {
    if (code[i] != "::" || !IdentifierStart(code[i - 1][0])) continue;
    const std::string& name = code[i + 1];
    if (name != "~" && name != "operator" && code[i + 2] != "(") continue;
    size_t head = i - 1;
    while (head >= 2 && code[head - 1] == "::" && IdentifierStart(code[head - 2][0])) head -= 2;
    const std::string before = head > 0 ? code[head - 1] : std::string(";");
    static const std::set<std::string> returnTypes = {"void", "bool", "int",  "char",     "double", "float",
                                                      "long", "short", "auto", "unsigned", "signed", "const"};
    const bool definition = name == code[i - 1] || name == "~" ||
                             (IdentifierStart(before[0]) && (!Keyword(before) || returnTypes.count(before))) ||
                             before == "*" || before == "&" || before == ">";
    if (!definition) continue;
    // Its parameters ("operator()" has a pair before them), then its body.
    size_t open = i + 2;
    if (name == "operator" && open + 1 < code.size() && code[open] == "(" && code[open + 1] == ")") open += 2;
    while (open < code.size() && code[open] != "(" && code[open] != ";" && code[open] != "{") ++open;
    if (open >= code.size() || code[open] != "(") continue;
    const size_t close = Closing(code, open);
    if (close >= code.size()) continue;
    const size_t body = FunctionBodyAfter(code, close);
    std::vector<std::string> entered;
    for (size_t q = head; q < i; q += 2) entered.push_back(code[q]);
    scopes.push_back({open, body < code.size() ? Closing(code, body) : close, MembersOf(entered, index)});
  }
  return scopes;
}

// The names a source takes from a header it does not reach (seen: the
// files it reaches).
std::set<std::string> MissingNames(const FileInfo& info, const std::set<std::string>& seen, const Index& index) {
  const std::vector<std::string>& code = info.code;
  std::set<std::string> local = info.declared.names;
  local.insert(info.declared.forwards.begin(), info.declared.forwards.end());
  std::vector<bool> field;
  const std::vector<MemberScope> scopes = MemberScopes(code, index, field, local);
  AddDeclarators(code, index, field, local);
  AddLocalTypes(code, local);
  // A member of the class whose code this is, where it is.
  const auto member = [&](size_t i, const std::string& name) {
    return std::any_of(scopes.begin(), scopes.end(), [&](const MemberScope& scope) {
      return scope.begin <= i && i <= scope.end && scope.members.count(name) > 0;
    });
  };
  // The namespace a scope stands for: an alias the source declares (the
  // last one before the use, as block scopes each declare their own), one
  // a header it reaches declares, or the scope itself.
  std::vector<std::pair<size_t, std::pair<std::string, std::string>>> ownAliases;
  for (size_t i = 0; i < code.size(); ++i)
    if (std::string alias, target; NamespaceAlias(code, i, alias, target)) {
      ownAliases.push_back({i, {alias, target}});
      local.insert(alias);
    }
  const auto scopeOf = [&](size_t i, const std::string& scope) {
    for (size_t k = ownAliases.size(); k-- > 0;)
      if (ownAliases[k].first < i && ownAliases[k].second.first == scope) return ownAliases[k].second.second;
    if (const auto found = index.aliases.find(scope); found != index.aliases.end()) {
      for (const auto& [header, target] : found->second)
        if (seen.count(header)) return target;
      return found->second.begin()->second;
    }
    return scope;
  };
  // A macro's argument that its body names as a member or as text
  // (`VOQ_MEMBER(CoreState, CalcErrorCode)`).
  std::vector<bool> memberArgument(code.size(), false);
  for (size_t i = 0; i + 1 < code.size(); ++i) {
    const auto macro = index.memberParameters.find(code[i]);
    if (macro == index.memberParameters.end() || code[i + 1] != "(") continue;
    const size_t close = Closing(code, i + 1);
    size_t argument = 0;
    int depth = 0;
    for (size_t k = i + 2; k < close && k < code.size(); ++k) {
      if (code[k] == "(" || code[k] == "[" || code[k] == "{") ++depth;
      if (code[k] == ")" || code[k] == "]" || code[k] == "}") --depth;
      if (depth == 0 && code[k] == ",") ++argument;
      if (argument < macro->second.size() && macro->second[argument]) memberArgument[k] = true;
    }
  }
  std::set<std::string> missing;
  for (size_t i = 0; i < code.size(); ++i) {
    const std::string& t = code[i];
    if (!IdentifierStart(t[0]) || local.count(t) || memberArgument[i]) continue;
    const auto found = index.declaredBy.find(t);
    if (found == index.declaredBy.end()) continue;
    if (i > 0 && (code[i - 1] == "." || code[i - 1] == "->")) continue;
    if (member(i, t)) continue;
    // offsetof(Class, Member) names a member.
    if (i >= 4 && code[i - 1] == "," && code[i - 3] == "(" && code[i - 4] == "offsetof") continue;
    if (i > 0 && code[i - 1] == "::" && !(i >= 2 && code[i - 2] == "voq")) {
      // "::Name" at global scope, or "Scope::Name" of another scope, but
      // for a using-declaration of a namespace's name, which the compiler
      // looks up there and then ("using plot_lines::PlotPart;").
      if (i >= 2 && IdentifierStart(code[i - 2][0])) {
        // A namespace of ours ("xyz::ChooseIntervalCount", "voq::xyz::..."):
        // the compiler looks the name up there, so a header must declare it
        // in that namespace.
        const auto inNamespace = index.declaredIn.find(scopeOf(i, code[i - 2]) + "::" + t);
        if (inNamespace != index.declaredIn.end() && !index.classMembers.count(code[i - 2])) {
          if (std::none_of(inNamespace->second.begin(), inNamespace->second.end(),
                           [&](const std::string& header) { return seen.count(header) > 0; }))
            missing.insert(t);
          continue;
        }
        size_t head = i - 2;
        while (head >= 2 && code[head - 1] == "::" && IdentifierStart(code[head - 2][0])) head -= 2;
        const bool usingName = head >= 1 && code[head - 1] == "using" && !index.classMembers.count(code[i - 2]);
        if (!usingName) continue;
      }
    }
    const bool reached = std::any_of(found->second.begin(), found->second.end(),
                                     [&](const std::string& header) { return seen.count(header) > 0; });
    if (!reached) missing.insert(t);
  }
  return missing;
}

// The include roots before "--" and the folders to check after it; false
// when either list is empty.
bool ReadArguments(int argc, char** argv, std::vector<fs::path>& roots, std::vector<fs::path>& dirs) {
  bool afterSeparator = false;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--") {
      afterSeparator = true;
      continue;
    }
    (afterSeparator ? dirs : roots).push_back(fs::path(arg));
  }
  return !roots.empty() && !dirs.empty();
}

}  // namespace

int main(int argc, char** argv) {
  FileTable table;
  std::vector<fs::path> dirs;
  if (!ReadArguments(argc, argv, table.roots, dirs)) {
    std::cerr << "usage: check_includes_alone ROOT... -- DIR...\n";
    return 2;
  }
  for (const std::vector<fs::path>* list : {&table.roots, &dirs}) {
    for (const fs::path& p : *list) {
      if (!fs::is_directory(p)) {
        std::cout << "includes alone: no folder " << p.string() << "\n";
        return 1;
      }
    }
  }

  // The index: each name any header of the roots declares, and the headers.
  std::vector<fs::path> sources;
  for (const fs::path& root : table.roots) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file() && entry.path().extension() == ".h") table.Load(entry.path());
    }
  }
  for (const fs::path& dir : dirs) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
      // A header as well: a source that includes it first compiles only
      // when the header names nothing it does not itself include, whatever
      // the source's later includes bring.
      const fs::path extension = entry.path().extension();
      if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) sources.push_back(entry.path());
    }
  }
  std::sort(sources.begin(), sources.end());
  for (const fs::path& source : sources) table.Load(source);
  const Index index = BuildIndex(table.files);
  const bool anySource = std::any_of(sources.begin(), sources.end(),
                                     [](const fs::path& source) { return source.extension() == ".cpp"; });
  if (!anySource || index.declaredBy.empty()) {
    std::cout << "includes alone: no source or no header read\n";
    return 1;
  }

  int failing = 0;
  for (const fs::path& source : sources) {
    const std::string key = source.lexically_normal().string();
    const std::set<std::string> missing = MissingNames(table.files.at(key), Reached(key, table.files), index);
    if (missing.empty()) continue;
    ++failing;
    std::cout << source.generic_string() << ":";
    for (const std::string& name : missing) {
      const std::set<std::string>& headers = index.declaredBy.at(name);
      std::cout << " " << name << " (" << fs::path(*headers.begin()).filename().string()
                << (headers.size() > 1 ? " ..." : "") << ")";
    }
    std::cout << "\n";
  }
  if (failing > 0) {
    std::cout << "includes alone: " << failing << " of " << sources.size()
              << " sources and headers name what none of their includes declares\n";
    return 1;
  }
  std::cout << "includes alone: every one of " << sources.size()
            << " sources and headers includes what it names\n";
  return 0;
}
