#pragma once
// Reads the text of an Equations window into statements and blocks, and a
// statement into tokens, as the program's reader does: a line continued
// by a final "&", split at each ";", comments in braces (nested) and in
// double quotes removed across lines, the units of a {[units]} comment kept
// with the statement it ends in. The rewriter of documents
// (document_rewriter.h) builds its equivalent writings on this; it is
// written apart from the program's own reader, so that a fault of that
// reader shows as a difference instead of being shared.
#include <cctype>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace voq::testing {

inline std::string UpperText(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::string TrimBlanks(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Whether the upper-cased text begins with the word: the word alone, or
// followed by a blank or the given characters.
inline bool BeginsWithKeyword(const std::string& upper, const char* word, const char* followers = "") {
  const size_t n = std::strlen(word);
  if (upper.compare(0, n, word) != 0) return false;
  return upper.size() == n || upper[n] == ' ' || upper[n] == '\t' || std::strchr(followers, upper[n]) != nullptr;
}

struct TStatement {
  std::string text;   // without comments, trimmed
  std::string units;  // of a {[units]} comment in the statement, without the brackets
};

inline std::string StatementLine(const TStatement& s) {
  return s.units.empty() ? s.text : s.text + " {[" + s.units + "]}";
}

// The comment state, carried from statement to statement and across lines.
class TCommentStripper {
 public:
  // The piece without its comments; units takes those of a {[units]}
  // comment that ends in it (the last one).
  std::string Strip(const std::string& piece, std::string& units) {
    std::string kept;
    for (size_t i = 0; i < piece.size(); ++i) {
      const char c = piece[i];
      if (depth_ > 0) {
        if (quote_ ? c == '"' : c == '}') {
          if (!quote_ && --depth_ > 0) {
            comment_ += c;
            continue;
          }
          depth_ = 0;
          // A comment that begins with "[" and holds a "]" gives units.
          const size_t close = comment_.find(']');
          if (!comment_.empty() && comment_[0] == '[' && close != std::string::npos) {
            units = TrimBlanks(comment_.substr(1, close - 1)).substr(0, 30);
          }
          continue;
        }
        if (!quote_ && c == '{') ++depth_;
        comment_ += c;
        continue;
      }
      if (c == '{' || c == '"') {
        depth_ = 1;
        quote_ = c == '"';
        comment_.clear();
        continue;
      }
      if (c == '}') {
        // A stray closing brace ends the stripping: the rest stays as typed.
        kept += piece.substr(i);
        break;
      }
      kept += c;
    }
    if (depth_ > 0) comment_ += '\n';
    return kept;
  }
  bool Open() const { return depth_ > 0; }

 private:
  int depth_ = 0;
  bool quote_ = false;
  std::string comment_;
};

// The statements of the text in order: continuation lines joined, each line
// split at its ";" (before its comments are stripped, as the reader does),
// comments removed; $INCLUDE lines kept as typed. Empty statements (comment
// lines) are left out. commentOpen tells of a comment never closed.
inline std::vector<TStatement> ReadStatements(const std::string& text, bool& commentOpen) {
  std::vector<std::string> lines;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  std::vector<TStatement> statements;
  TCommentStripper stripper;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    for (;;) {
      const size_t last = line.find_last_not_of(" \t");
      if (last == std::string::npos || line[last] != '&' || i + 1 >= lines.size()) break;
      line = line.substr(0, last) + lines[++i];
    }
    if (!stripper.Open() && BeginsWithKeyword(UpperText(TrimBlanks(line)), "$INCLUDE")) {
      statements.push_back({TrimBlanks(line), ""});
      continue;
    }
    std::string rest = line;
    do {
      const size_t semicolon = rest.find(';');
      const std::string piece = rest.substr(0, semicolon);
      rest = semicolon == std::string::npos ? "" : rest.substr(semicolon + 1);
      TStatement s;
      s.text = TrimBlanks(stripper.Strip(piece, s.units));
      if (!s.text.empty()) statements.push_back(s);
    } while (!rest.empty());
  }
  commentOpen = stripper.Open();
  return statements;
}

// The document as blocks: directives, routines and units kept as read,
// DUPLICATE loops holding their items, and the main program's CALLs and
// equations.
enum class TItemKind { kDirective, kInclude, kRoutine, kUnit, kLoop, kCall, kEquation, kOther };

struct TItem {
  TItemKind kind = TItemKind::kOther;
  TStatement head;                // the statement, or a block's header
  std::vector<TStatement> lines;  // a routine's or unit's statements up to its END, as read
  std::vector<TItem> body;        // a loop's items
};

struct TDocument {
  std::vector<TItem> items;
  bool complexMode = false;
  std::string fault;  // why the text cannot be read into blocks (then no writing is formed)
};

inline bool IsEndStatement(const std::string& text) { return BeginsWithKeyword(UpperText(text), "END", "{"); }

// The kind of a main-program statement.
inline TItemKind StatementKind(const std::string& text) {
  const std::string upper = UpperText(text);
  if (BeginsWithKeyword(upper, "$INCLUDE")) return TItemKind::kInclude;
  if (!upper.empty() && upper[0] == '$') return TItemKind::kDirective;
  if (upper.rfind("FUNCTION", 0) == 0 || upper.rfind("PROCEDURE", 0) == 0) return TItemKind::kRoutine;
  if (upper.rfind("MODULE", 0) == 0 || upper.rfind("SUBPROGRAM", 0) == 0) return TItemKind::kUnit;
  if (upper.rfind("DUPLICATE", 0) == 0) return TItemKind::kLoop;
  if (BeginsWithKeyword(upper, "CALL")) return TItemKind::kCall;
  if (text.find('=') != std::string::npos) return TItemKind::kEquation;
  return TItemKind::kOther;
}

// Items from statements[at] on, up to an END that closes the enclosing
// loop (consumed; closed tells it was met) or the end of the statements.
inline std::vector<TItem> ReadItems(const std::vector<TStatement>& statements, size_t& at, bool inLoop,
                                    std::string& fault, bool& closed) {
  std::vector<TItem> items;
  closed = false;
  while (at < statements.size()) {
    const TStatement& s = statements[at++];
    if (inLoop && IsEndStatement(s.text)) {
      closed = true;
      return items;
    }
    TItem item;
    item.kind = StatementKind(s.text);
    item.head = s;
    if (item.kind == TItemKind::kRoutine || item.kind == TItemKind::kUnit) {
      // Up to the END that closes it; a DUPLICATE inside opens a loop whose
      // END is its own.
      int loops = 0;
      bool ended = false;
      while (at < statements.size() && !ended) {
        const TStatement& b = statements[at++];
        item.lines.push_back(b);
        if (UpperText(b.text).rfind("DUPLICATE", 0) == 0) {
          ++loops;
        } else if (IsEndStatement(b.text)) {
          if (loops > 0) {
            --loops;
          } else {
            ended = true;
          }
        }
      }
      if (!ended) fault = "a block without its END: " + s.text;
    } else if (item.kind == TItemKind::kLoop) {
      bool loopClosed = false;
      item.body = ReadItems(statements, at, true, fault, loopClosed);
      if (!loopClosed) fault = "a DUPLICATE without its END: " + s.text;
    } else if (IsEndStatement(s.text)) {
      fault = "an END that closes nothing";
    }
    items.push_back(item);
  }
  return items;
}

inline TDocument ReadDocument(const std::string& text) {
  TDocument doc;
  bool commentOpen = false;
  const std::vector<TStatement> statements = ReadStatements(text, commentOpen);
  if (commentOpen) doc.fault = "a comment that is never closed";
  size_t at = 0;
  bool closed = false;
  doc.items = ReadItems(statements, at, false, doc.fault, closed);
  for (const TItem& item : doc.items) {
    if (item.kind != TItemKind::kDirective) continue;
    const std::string upper = UpperText(item.head.text);
    if (upper.rfind("$COMPLEX", 0) == 0) doc.complexMode = upper.find("ON") != std::string::npos;
  }
  return doc;
}

inline void AppendLine(std::string& text, const std::string& line) { text += line + "\n"; }

inline void AppendItems(std::string& text, const std::vector<TItem>& items) {
  for (const TItem& item : items) {
    AppendLine(text, StatementLine(item.head));
    for (const TStatement& s : item.lines) AppendLine(text, StatementLine(s));
    if (item.kind == TItemKind::kLoop) {
      AppendItems(text, item.body);
      AppendLine(text, "END");
    }
  }
}

// The document written back: one statement a line, its units comment
// beside it.
inline std::string WriteDocument(const std::vector<TItem>& items) {
  std::string text;
  AppendItems(text, items);
  return text;
}

// ---- tokens of one statement ----

enum class TTokenKind { kBlank, kNumber, kName, kString, kSymbol };

struct TToken {
  TTokenKind kind = TTokenKind::kSymbol;
  std::string text;
};

// Characters that end a name (the reader's token separators, with the
// comparison signs of conditions and the quote of a string).
inline bool EndsName(char c) { return c != '\0' && std::strchr(" \t=+-*/^(){},:;[]\"'<>", c) != nullptr; }

// Tokens of a statement. A name keeps its subscripts ("x[i+1]" is one
// token); a number its exponent ("1.5E-3") and suffix ("30DEG").
inline std::vector<TToken> Tokenize(const std::string& s) {
  std::vector<TToken> tokens;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const char c = s[i];
    size_t j = i + 1;
    TTokenKind kind = TTokenKind::kSymbol;
    if (c == ' ' || c == '\t') {
      kind = TTokenKind::kBlank;
      while (j < n && (s[j] == ' ' || s[j] == '\t')) ++j;
    } else if (c == '\'') {
      kind = TTokenKind::kString;
      while (j < n && s[j] != '\'') ++j;
      if (j < n) ++j;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      kind = TTokenKind::kNumber;
      while (j < n) {
        const char d = s[j];
        if (std::isalnum(static_cast<unsigned char>(d)) || d == '.') {
          ++j;
        } else if ((d == '+' || d == '-') && (s[j - 1] == 'E' || s[j - 1] == 'e')) {
          ++j;
        } else {
          break;
        }
      }
    } else if (!EndsName(c)) {
      kind = TTokenKind::kName;
      for (;;) {
        while (j < n && !EndsName(s[j])) ++j;
        if (j >= n || s[j] != '[') break;
        int depth = 0;
        for (; j < n; ++j) {
          if (s[j] == '[') ++depth;
          if (s[j] == ']' && --depth == 0) break;
        }
        if (j < n) ++j;
      }
    } else if (c == ':' && i + 1 < n && s[i + 1] == '=') {
      j = i + 2;
    }
    tokens.push_back({kind, s.substr(i, j - i)});
    i = j;
  }
  return tokens;
}

inline std::string JoinTokens(const std::vector<TToken>& tokens, size_t from = 0, size_t to = std::string::npos) {
  std::string s;
  for (size_t k = from; k < tokens.size() && k < to; ++k) s += tokens[k].text;
  return s;
}

// A name's text before its subscripts, upper-cased: the variable an
// element belongs to.
inline std::string NameStem(const std::string& name) { return UpperText(name.substr(0, name.find('['))); }

inline bool HasSubscript(const std::string& name) { return name.find('[') != std::string::npos; }

// The next token after k that is not a blank, or tokens.size().
inline size_t NextSolid(const std::vector<TToken>& tokens, size_t k) {
  for (++k; k < tokens.size() && tokens[k].kind == TTokenKind::kBlank; ++k) {
  }
  return k;
}

// ---- what each name of a statement is ----

// The calls the rewriter must know: their first arguments are names,
// units, tables or texts, which no rewriting may touch. Of a property call
// the first argument is a substance and each further one a label and its
// value, "T=T1", whose value is an expression like any other; so are those
// of INTERPOLATE after its file and columns. CONVERTTEMP's third argument
// is a value; every argument of the other opaque calls stays as written.
struct TOpaqueArguments {
  int leading = 1000;     // how many arguments are names
  bool labelled = false;  // the others are "label=value"
};

struct TCallNames {
  std::map<std::string, TOpaqueArguments> opaque;  // by upper-case name
};

inline TCallNames CallNamesOf(const std::vector<std::string>& properties) {
  TCallNames calls;
  for (const std::string& p : properties) calls.opaque[UpperText(p)] = {1, true};
  for (const char* name :
       {"CONVERT",         "DIFFERENTIATE", "INTERPOLATE", "INTERPOLATE1",  "INTERPOLATE2", "INTERPOLATE2D",
        "INTERPOLATE3",    "LOOKUP",        "LOOKUP$",     "LOOKUPCOL",     "LOOKUPROW",    "LOOKUP$ROW",
        "LOOKUPCELLEMPTY", "NLOOKUPROWS",   "TABLEVALUE",  "UNITSYSTEM",    "CONCAT$",      "COPY$",
        "LOWERCASE$",      "UPPERCASE$",    "STRINGLEN",   "STRINGPOS",     "STRINGVAL",    "STRING$",
        "UNCERTAINTYOF",   "ERROR",         "WARNING",     "INTEGRALVALUE", "ARRAYELMT",    "RANDOM"}) {
    calls.opaque[name] = {};
  }
  calls.opaque["CONVERTTEMP"] = {2, false};
  for (const char* name : {"INTERPOLATE", "INTERPOLATE1", "INTERPOLATE2", "INTERPOLATE3", "DIFFERENTIATE"}) {
    calls.opaque[name] = {3, true};
  }
  calls.opaque["INTERPOLATE2D"] = {4, true};
  return calls;
}

// kLimit: a variable read as a bound of SUM or PRODUCT, or as a limit or
// step of an INTEGRAL (it must keep its plain value there).
enum class TRole { kOther, kVariable, kLimit, kCall, kBound, kIntegrationVariable, kOpaque, kString, kConstant };

inline bool IsVariableRole(TRole r) { return r == TRole::kVariable || r == TRole::kLimit; }

inline bool IsSymbol(const TToken& t, const char* text) { return t.kind == TTokenKind::kSymbol && t.text == text; }

// The role of every token (kOther for all but names). loopIndices are the
// indices of the DUPLICATE loops the statement sits in.
inline std::vector<TRole> NameRoles(const std::vector<TToken>& t, const TCallNames& calls, bool complexMode,
                                    const std::set<std::string>& loopIndices) {
  enum FrameKind { kPlain, kCallFrame, kSeries, kIntegral, kOpaqueFrame };
  struct Frame {
    FrameKind kind;
    int arg;
    std::string bound;
    TOpaqueArguments names;
    bool valueSeen = false;  // a labelled argument past its "="
  };
  std::vector<TRole> roles(t.size(), TRole::kOther);
  std::vector<Frame> frames;
  FrameKind pending = kPlain;
  std::string pendingBound;
  // A name in an opaque call's leading arguments, or in the label of one of
  // its labelled arguments, is no variable.
  auto opaque = [&]() {
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) {
      if (f->kind != kOpaqueFrame) continue;
      return f->arg < f->names.leading || (f->names.labelled && !f->valueSeen);
    }
    return false;
  };
  TOpaqueArguments pendingNames;
  auto inLimit = [&]() {
    for (const Frame& f : frames) {
      if ((f.kind == kSeries || f.kind == kIntegral) && f.arg >= 1) return true;
    }
    return false;
  };
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind == TTokenKind::kSymbol) {
      if (t[k].text == "(") {
        frames.push_back({pending, 0, pendingBound, pendingNames, false});
        pending = kPlain;
        pendingBound.clear();
      } else if (t[k].text == ")") {
        if (!frames.empty()) frames.pop_back();
      } else if (t[k].text == "," && !frames.empty()) {
        ++frames.back().arg;
        frames.back().valueSeen = false;
      } else if (t[k].text == "=" && !frames.empty()) {
        frames.back().valueSeen = true;
      }
      continue;
    }
    if (t[k].kind != TTokenKind::kName) continue;
    const std::string upper = UpperText(t[k].text);
    const std::string stem = NameStem(t[k].text);
    const size_t next = NextSolid(t, k);
    if (next < t.size() && IsSymbol(t[next], "(")) {
      roles[k] = TRole::kCall;
      pending = kCallFrame;
      const auto names = calls.opaque.find(stem);
      if (names != calls.opaque.end()) {
        pending = kOpaqueFrame;
        pendingNames = names->second;
      } else if (opaque()) {
        pending = kOpaqueFrame;
        pendingNames = {};
      }
      if (stem == "INTEGRAL") pending = kIntegral;
      if (stem == "SUM" || stem == "PRODUCT") {
        // The index is the name before the "=" of the second argument.
        pending = kSeries;
        int depth = 0;
        for (size_t m = next; m < t.size(); ++m) {
          if (IsSymbol(t[m], "(")) ++depth;
          if (IsSymbol(t[m], ")") && --depth == 0) break;
          if (depth == 1 && IsSymbol(t[m], ",")) {
            const size_t name = NextSolid(t, m);
            if (name < t.size() && t[name].kind == TTokenKind::kName) pendingBound = NameStem(t[name].text);
            break;
          }
        }
      }
      continue;
    }
    bool bound = loopIndices.count(stem) != 0;
    for (const Frame& f : frames) bound = bound || (f.kind == kSeries && f.bound == stem);
    if (opaque()) {
      roles[k] = TRole::kOpaque;
    } else if (upper.back() == '$' || upper.find("$[") != std::string::npos) {
      roles[k] = TRole::kString;
    } else if (upper.back() == '#' || upper == "PI" || (complexMode && upper == "I")) {
      roles[k] = TRole::kConstant;
    } else if (bound) {
      roles[k] = TRole::kBound;
    } else if (!frames.empty() && frames.back().kind == kIntegral && frames.back().arg == 1) {
      roles[k] = TRole::kIntegrationVariable;
    } else if (inLimit()) {
      roles[k] = TRole::kLimit;
    } else {
      roles[k] = TRole::kVariable;
    }
  }
  return roles;
}

// The names a subscript text reads ("x[i+n]" reads I and N): each must be
// a loop index or a variable set to a constant before it.
inline std::set<std::string> SubscriptNames(const std::string& name) {
  std::set<std::string> names;
  const size_t open = name.find('[');
  if (open == std::string::npos) return names;
  for (const TToken& t : Tokenize(name.substr(open + 1, name.rfind(']') - open - 1))) {
    if (t.kind == TTokenKind::kName) names.insert(NameStem(t.text));
  }
  return names;
}

// The position of the statement's "=" at parenthesis depth 0 (not that of
// ":="), or npos.
inline size_t EqualSign(const std::vector<TToken>& t) {
  int depth = 0;
  for (size_t k = 0; k < t.size(); ++k) {
    if (IsSymbol(t[k], "(")) ++depth;
    if (IsSymbol(t[k], ")")) --depth;
    if (depth == 0 && IsSymbol(t[k], "=")) return k;
  }
  return std::string::npos;
}

struct TSides {
  std::string left, right;
};

inline bool SplitSides(const std::string& text, TSides& sides) {
  const std::vector<TToken> t = Tokenize(text);
  const size_t eq = EqualSign(t);
  if (eq == std::string::npos) return false;
  sides.left = TrimBlanks(JoinTokens(t, 0, eq));
  sides.right = TrimBlanks(JoinTokens(t, eq + 1));
  return !sides.left.empty() && !sides.right.empty();
}

// A number alone, with an optional sign: the text of a given value.
inline bool IsLiteral(const std::string& text) {
  std::vector<TToken> t;
  for (const TToken& token : Tokenize(text)) {
    if (token.kind != TTokenKind::kBlank) t.push_back(token);
  }
  if (!t.empty() && (IsSymbol(t[0], "-") || IsSymbol(t[0], "+"))) t.erase(t.begin());
  if (t.size() != 1 || t[0].kind != TTokenKind::kNumber) return false;
  // A number with a suffix (30DEG, 1RAD) is no plain value.
  for (char c : t[0].text) {
    if (std::isalpha(static_cast<unsigned char>(c)) && c != 'E' && c != 'e') return false;
  }
  return true;
}

// A name alone: the text of one variable (or element), or "" when the
// text is more than a name.
inline std::string BareName(const std::string& text) {
  std::vector<TToken> t;
  for (const TToken& token : Tokenize(text)) {
    if (token.kind != TTokenKind::kBlank) t.push_back(token);
  }
  if (t.size() != 1 || t[0].kind != TTokenKind::kName) return "";
  return t[0].text;
}

// The parts of "CALL name(inputs : outputs)": the name, and the argument
// texts split at the top-level separators.
struct TCallParts {
  std::string name;
  std::vector<std::string> inputs, outputs;
  bool colon = false;
};

inline bool SplitCall(const std::string& text, TCallParts& parts) {
  const std::string body = TrimBlanks(text.substr(4));
  const size_t open = body.find('(');
  if (open == std::string::npos || body.back() != ')') return false;
  parts.name = TrimBlanks(body.substr(0, open));
  const std::string args = body.substr(open + 1, body.size() - open - 2);
  int depth = 0;
  std::string current;
  for (char c : args) {
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    if (depth == 0 && (c == ',' || c == ':')) {
      (parts.colon ? parts.outputs : parts.inputs).push_back(TrimBlanks(current));
      current.clear();
      if (c == ':') parts.colon = true;
      continue;
    }
    current += c;
  }
  (parts.colon ? parts.outputs : parts.inputs).push_back(TrimBlanks(current));
  return true;
}

inline std::string JoinCall(const TCallParts& parts) {
  std::string text = "CALL " + parts.name + "(";
  for (size_t k = 0; k < parts.inputs.size(); ++k) text += (k > 0 ? ", " : "") + parts.inputs[k];
  if (parts.colon) text += " : ";
  for (size_t k = 0; k < parts.outputs.size(); ++k) text += (k > 0 ? ", " : "") + parts.outputs[k];
  return text + ")";
}

}  // namespace voq::testing
