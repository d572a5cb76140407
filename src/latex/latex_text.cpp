/*
 * Rewrites plain names, units, numbers and strings into LaTeX, mostly in place and one aspect per
 * function. The functions are meant to be chained: specials and literals are hidden behind
 * one-character control codes, the rewrites for accents, subscripts, superscripts and Greek
 * letters run over the rest, and the codes are turned into their final text afterwards. Some codes
 * live only within one function, while others, such as the subscript comma and infinity, are left
 * for the caller to replace. A math flag tells a rewrite that the text already stands in
 * mathematics, so that it adds no "$" of its own.
 */
#include "latex/latex_text.h"

#include <algorithm>
#include <cctype>

#include "core/locale_settings.h"
#include "core/text_utils.h"
#include "language/language_state.h"
#include "language/statement_preparation.h"

namespace voq {

namespace {


bool TextInSet(const std::string& set, char c) { return set.find(c) != std::string::npos; }

// Empty when the text is already in mathematics, otherwise the "$" that has to open and close each
// piece a rewrite inserts.
std::string Delimiter(bool math) { return math ? std::string() : std::string("$"); }

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The index of the bracket that closes the one at open, nested brackets
// counted; npos when it is never closed.
size_t MatchingClose(const std::string& text, size_t open, char openChar, char closeChar) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == openChar) {
      ++depth;
    } else if (text[i] == closeChar) {
      if (--depth == 0) return i;
    }
  }
  return std::string::npos;
}

}  // namespace

// Characters that end a name. The operator set below lacks the brackets and braces, because
// LatexSuperscripts counts their nesting itself.
const std::string LatexNameSeparators = std::string(" =+-*/^{}(),:;[]") + kMarkNegate + "\r\"";
const std::string LatexOperatorSeparators = std::string(" =+-*/^,:;") + kMarkNegate + "\r\"";

// The flag tells whether a name typed all in capitals gives a capital letter: GAMMA becomes
// \Gamma, but ALPHA becomes \alpha. Entries with an empty name are skipped by the code that reads
// the table.
const std::array<TGreekLetterEntry, 26> GreekLetterTable = {{
    {"ALPHA", false}, {"BETA", false},   {"CHI", false},   {"DELTA", true},  {"EPSILON", false},
    {"PHI", true},    {"GAMMA", true},   {"ETA", false},   {"IOTA", false},  {"JTHETA", true},
    {"KAPPA", false}, {"LAMBDA", true},  {"MU", false},    {"NU", false},    {"", false},
    {"PI", true},     {"THETA", true},   {"RHO", false},   {"SIGMA", true},  {"TAU", false},
    {"UPSILON", false}, {"", false},     {"OMEGA", true},  {"XI", true},     {"PSI", true},
    {"ZETA", false},
}};


// Builds a new string instead of searching again in the old one, so the replacement may itself
// contain the replaced character.
void LatexReplaceChar(std::string& text, char from, const std::string& to) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == from) {
      out += to;
    } else {
      out.push_back(c);
    }
  }
  text.swap(out);
}

// Only the text is raised to upper case for the comparison, so the pattern must be passed in upper
// case; a lower-case letter in it would never match.
size_t LatexFindNoCase(const std::string& text, const std::string& upperPattern, size_t from) {
  if (upperPattern.empty() || text.size() < upperPattern.size()) return std::string::npos;
  for (size_t p = from; p + upperPattern.size() <= text.size(); ++p) {
    size_t k = 0;
    while (k < upperPattern.size() && UpperAscii(text[p + k]) == upperPattern[k]) ++k;
    if (k == upperPattern.size()) return p;
  }
  return std::string::npos;
}

// With protect, each special becomes kLatexDollar plus its position in the list, so "#" at
// position 2 becomes kLatexDollar + 2. Without it, the codes become a backslash and the character.
// The six codes must therefore be consecutive and in the order of this list, which
// LatexEscapeLiteral and LatexEscapeUnits repeat.
void LatexProtectSpecials(std::string& text, bool protect) {
  static const std::string specials = "$%#&{}";
  if (protect) {
    for (char& c : text) {
      const size_t k = specials.find(c);
      if (k != std::string::npos) c = static_cast<char>(kLatexDollar + k);
    }
    // A trailing "&" continues the equation on the next line; the line
    // translation looks for it as typed.
    if (!text.empty() && text.back() == kLatexAmpersand) text.back() = '&';
    return;
  }
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c >= kLatexDollar && c <= kLatexCloseBrace) {
      out.push_back('\\');
      out.push_back(specials[static_cast<size_t>(c - kLatexDollar)]);
    } else {
      out.push_back(c);
    }
  }
  text.swap(out);
}

// For text outside mathematics: "a_b" gives "a\_b". The empty braces behind the named commands
// keep them from running into the next letter or swallowing a following blank.
std::string LatexEscapeLiteral(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\\':
      case kLatexBackslash: out += "\\textbackslash{}"; break;
      case '^': out += "\\textasciicircum{}"; break;
      case '~': out += "\\textasciitilde{}"; break;
      case '$':
      case '%':
      case '&':
      case '#':
      case '_':
      case '{':
      case '}':
        out.push_back('\\');
        out.push_back(c);
        break;
      default:
        // The codes 14..19 stand for the specials they protect; the later
        // codes are the other rewrites' placeholders, turned into their
        // text afterwards. A control character below them has nothing to
        // show and would stop the typesetter.
        if (c >= kLatexDollar && c <= kLatexCloseBrace) {
          out.push_back('\\');
          out.push_back("$%#&{}"[c - kLatexDollar]);
        } else if (c == '\t') {
          out.push_back(' ');
        } else if (static_cast<unsigned char>(c) >= static_cast<unsigned char>(kLatexDollar)) {
          out.push_back(c);
        }
    }
  }
  return out;
}

// For units inside mathematics, where "^" may stay a power and a backslash needs a math symbol.
// Control characters that are not placeholders for specials are dropped, and bytes from 128 up are
// kept.
std::string LatexEscapeUnits(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // At the end of the text this is a zero character, which does not count as something to raise,
    // so a final "^" becomes \wedge.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (c) {
      case '\\': out += "\\backslash "; break;
      case '$':
      case '%':
      case '&':
      case '#':
      case '_':
      case '{':
      case '}':
        out.push_back('\\');
        out.push_back(c);
        break;
      case '^':
        // A power: m^2, s^(-1). A "^" with nothing to raise is shown.
        if (std::isalnum(static_cast<unsigned char>(next)) || next == '(' || next == '-' || next == '+' ||
            next == '.') {
          out.push_back(c);
        } else {
          out += "\\wedge ";
        }
        break;
      default:
        if (c >= kLatexDollar && c <= kLatexCloseBrace) {
          out.push_back('\\');
          out.push_back("$%#&{}"[c - kLatexDollar]);
        } else if (static_cast<unsigned char>(c) >= 32) {
          out.push_back(c);
        }
    }
  }
  return out;
}

// Called twice with the same vector: first to move each quoted string out and leave one
// kLatexLiteral in its place, then to put them back. Strings are matched to placeholders by order
// from left to right, so the rewrites in between must neither reorder nor drop a placeholder. A
// quote that is never closed stays in the text.
void LatexStringLiterals(std::string& text, bool extract, std::vector<std::string>& literals) {
  if (extract) {
    for (;;) {
      const size_t open = text.find('\'');
      if (open == std::string::npos) return;
      const size_t close = text.find('\'', open + 1);
      if (close == std::string::npos) return;
      literals.push_back(text.substr(open + 1, close - open - 1));
      text.replace(open, close - open + 1, 1, kLatexLiteral);
    }
  }
  if (literals.empty()) return;
  size_t next = 0;
  for (;;) {
    const size_t at = text.find(kLatexLiteral);
    if (at == std::string::npos || next >= literals.size()) break;
    std::string literal = literals[next++];
    literal.erase(std::remove(literal.begin(), literal.end(), '|'), literal.end());
    text.replace(at, 1, "\\SC{" + LatexEscapeLiteral(literal) + "}");
  }
  // Emptied so that the same vector can serve the next piece of text.
  literals.clear();
}

void LatexGreekLetters(std::string& text, bool math) {
  // The underscore counts as a separator here, so that the name in "ALPHA_1" is recognised
  // although a subscript follows.
  const std::string separators = LatexNameSeparators + "_\\";
  const std::string delim = Delimiter(math);
  // GAMMA_ is the language's gamma function: typeset it as the capital
  // Greek letter.
  const size_t gammaFunction = LatexFindNoCase(text, "GAMMA_");
  if (gammaFunction != std::string::npos) text.replace(gammaFunction, 6, "GAMMA");

  for (const TGreekLetterEntry& entry : GreekLetterTable) {
    const std::string name = entry.Name;
    if (name.empty()) continue;
    const bool isDelta = name == "DELTA";
    // The search resumes behind each occurrence it looked at, so the
    // command it wrote (which holds the name in lower case) is never taken
    // for the name again.
    size_t from = 0;
    for (;;) {
      const size_t p = LatexFindNoCase(text, name, from);
      if (p == std::string::npos) break;
      const size_t end = p + name.size();
      // The name must start a word and, except for DELTA, also end it. This keeps ETA from being
      // found inside BETA or THETA.
      const bool startOk = p == 0 || TextInSet(separators, text[p - 1]);
      const bool endOk = end == text.size() || TextInSet(separators, text[end]) || isDelta;
      if (!startOk || !endOk) {
        from = p + 1;
        continue;
      }
      const std::string typed = text.substr(p, name.size());
      // Only a name typed entirely in capitals can give the capital letter; "Gamma" and "gamma"
      // both become \gamma.
      const bool typedUpper = typed == name;
      std::string command = "\\";
      if (typedUpper && entry.Capital) {
        command += name[0];
        command += LowerAscii(name.substr(1));
      } else {
        command += LowerAscii(name);
      }
      std::string replacement;
      size_t replacedEnd = end;
      if (isDelta) {
        // DELTAT is the difference of T: the letter takes the rest of the
        // word with it.
        size_t stop = end;
        while (stop < text.size() && !TextInSet(separators, text[stop])) ++stop;
        const std::string rest = text.substr(end, stop - end);
        // When the word reaches the end of the text no braces are needed: "DELTAT" gives "\Delta
        // T" in mathematics, while "DELTAT+1" gives "{\Delta T}+1".
        if (stop == text.size() && !rest.empty()) {
          replacement = delim + command + " " + rest + delim;
        } else {
          replacement = delim + "{" + command + " " + rest + "}" + delim;
        }
        replacedEnd = stop;
      } else {
        replacement = delim + command + delim;
      }
      text.replace(p, replacedEnd - p, replacement);
      from = p + replacement.size();
    }
  }
}

// Puts the part of the word before the suffix under the accent: in mathematics "m_dot" with "\dot
// " gives "\dot {m}", and "m_dot_1" gives "\dot {m}_1". The suffix is matched without regard to
// case.
void LatexAccents(std::string& text, const std::string& suffix, const std::string& command, bool math) {
  if (suffix.empty()) return;
  const std::string delim = Delimiter(math);
  // Adding the delimiter makes a "$" written by an earlier rewrite end the word as well.
  const std::string separators = LatexNameSeparators + delim;
  std::string upperSuffix;
  for (char c : suffix) upperSuffix.push_back(UpperAscii(c));
  // Every round removes one suffix, so the loop ends as long as the command does not contain the
  // suffix itself.
  for (;;) {
    const size_t at = LatexFindNoCase(text, upperSuffix);
    if (at == std::string::npos) return;
    size_t start = at;
    while (start > 0 && !TextInSet(separators, text[start - 1])) --start;
    const std::string word = text.substr(start, at - start);
    text.replace(start, at + suffix.size() - start, delim + command + "{" + word + "}" + delim);
  }
}

// The marker is "|" for named superscripts and "^" for powers. "x^(n+1)" becomes "x^{n+1}", and
// "a^b*c" becomes "a^{b}*c".
void LatexSuperscripts(std::string& text, bool math, bool named) {
  const char marker = named ? '|' : '^';
  const std::string delim = Delimiter(math);
  for (;;) {
    const size_t m = text.find(marker);
    if (m == std::string::npos) break;
    int paren = 0;
    int bracket = 0;
    int brace = 0;
    size_t stop = m + 1;
    for (; stop < text.size(); ++stop) {
      const char c = text[stop];
      // An operator ends the exponent only outside parentheses, so the "+" in "x^(n+1)" is kept in
      // it.
      if ((TextInSet(LatexOperatorSeparators, c) || static_cast<unsigned char>(c) < 32) && paren == 0) break;
      if (named && (c == '_' || c == '\\' || c == '[')) break;
      if (c == '(') ++paren;
      if (c == ')') --paren;
      if (c == '[') ++bracket;
      if (c == ']') --bracket;
      if (c == '{') ++brace;
      if (c == '}') --brace;
      // A closing bracket without its opening one belongs to the surrounding text: in "(x^2)" the
      // exponent stops before the ")".
      if (paren < 0 || bracket < 0 || brace < 0) break;
    }
    std::string exponent = text.substr(m + 1, stop - m - 1);
    // The loop may have stopped at a brace escaped as "\}". Its backslash is given back to the
    // text, since it would otherwise be cut off from the brace and end up in the exponent.
    if (!exponent.empty() && exponent.back() == '\\') {
      exponent.pop_back();
      --stop;
    }
    if (exponent.size() >= 2 && exponent.front() == '(' && exponent.back() == ')') {
      exponent = exponent.substr(1, exponent.size() - 2);
    }
    // The mark stands in for "^" until all markers are handled; a real "^" would be found again by
    // the search and the loop would not end.
    text.replace(m, stop - m, delim + kLatexItemMark + "{" + exponent + "}" + delim);
  }
  std::replace(text.begin(), text.end(), kLatexItemMark, '^');
}

// Gathers all subscripts of a name into one group, since LaTeX rejects a second subscript on the
// same base. "T_a_b" becomes "T_{a,b}" and "T_s[1]" becomes "T_{s,1}", where each comma is the
// placeholder kLatexSubscriptComma.
void LatexSubscripts(std::string& text, bool math) {
  const std::string delim = Delimiter(math);
  const std::string stopSet = std::string(" =+-*/^(){},:;") + kMarkNegate + "\r\"\\" + delim;
  // "_ " is no subscript: both characters go.
  for (size_t at = text.find("_ "); at != std::string::npos; at = text.find("_ ", at)) text.erase(at, 2);

  int open = 0;
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    // Inside brackets depth is above 0, so a comma or an operator in an index such as [i+1,j] does
    // not close the subscript.
    if (open > 0 && depth == 0 && TextInSet(stopSet, text[i])) {
      text.insert(i, "}" + delim);
      i += 1 + delim.size();
      open = 0;
    }
    const char c = text[i];
    if (c == '_') {
      ++open;
      // The eight letters become one placeholder character, so that no later rewrite takes them
      // for a name.
      if (LatexFindNoCase(text, "INFINITY", i + 1) == i + 1) text.replace(i + 1, 8, 1, kLatexInfinity);
      if (open >= 2) {
        text[i] = kLatexSubscriptComma;
      } else {
        // The index is moved past whatever is inserted; otherwise the same underscore would be
        // read a second time.
        text.insert(i + 1, "{");
        if (!math) {
          text.insert(i, "$");
          ++i;
        }
        ++i;
      }
    } else if (c == '[' && open > 0) {
      // Brackets are taken in only while a subscript is open. An index directly behind a plain
      // name, as in x[1], is left for LatexArrayIndices.
      ++depth;
      text[i] = kLatexSubscriptComma;
    } else if (c == ']' && open > 0) {
      text.erase(i, 1);
      --depth;
      continue;
    }
    ++i;
  }
  // A subscript that runs to the end of the text met no stop character and is closed here.
  if (open > 0) text += "}" + delim;
}

// Turns "x[1]" into "x_{1}". The scan starts afresh after every change because positions have
// moved, and it ends because each change removes a "[". Brackets inside quotes and brackets never
// closed are left alone.
void LatexArrayIndices(std::string& text) {
  EnsureScannerCharacterSets();
  bool changed = true;
  while (changed) {
    changed = false;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\'') quoted = !quoted;
      if (quoted || text[i] != '[') continue;
      const size_t close = MatchingClose(text, i, '[', ']');
      if (close == std::string::npos) continue;
      if (i >= 2 && text[i - 1] == '}' && TextInSet(LanguageState.Catalogues.DigitChars, text[i - 2])) {
        // A second index of x[1][2], which the first rewrite turned into
        // x_{1}[2]: both indices go into one subscript, x_{1,2}.
        const std::string index = text.substr(i + 1, close - i - 1);
        text.erase(i, close - i + 1);
        text.insert(i - 1, std::string(1, CoreState.ArgumentSeparator) + index);
      } else {
        // The closing bracket is changed first: "_{" is one character longer than "[" and shifts
        // everything behind it.
        text[close] = '}';
        text.replace(i, 1, "_{");
      }
      changed = true;
      break;
    }
  }
  // A bracket held as kLatexBracket was invisible to the search above and becomes a plain "[" only
  // now.
  std::replace(text.begin(), text.end(), kLatexBracket, '[');
}

// Sets the E of numbers such as "2E+05": as "2\times 10^{5}" normally, and as "2\mbox{E+05}" when
// boxed. Each round handles the first e or E still in the text, and whatever is left after 26
// rounds stays as typed.
void LatexExponents(std::string& text, bool boxed) {
  EnsureScannerCharacterSets();
  std::string pending;
  for (int round = 0; round < 26; ++round) {
    size_t e = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == 'E' || text[i] == 'e') {
        e = i;
        break;
      }
    }
    if (e == std::string::npos) break;
    size_t start = e;
    while (start > 0 && !TextInSet(LanguageState.Catalogues.TokenSeparators, text[start - 1])) --start;
    bool number = start < e;
    for (size_t k = start; k < e && number; ++k) number = TextInSet(LanguageState.Catalogues.DigitChars, text[k]);
    // An e that does not follow a run of digits belongs to a word. It is masked so that the next
    // round finds the letter behind it, and its original case is kept in pending.
    if (!number) {
      pending.push_back(text[e]);
      text[e] = kLatexItemMark;
      continue;
    }
    size_t end = e + 1;
    if (end < text.size() &&
        (TextInSet(LanguageState.Catalogues.DigitChars, text[end]) || text[end] == '+' || text[end] == '-')) {
      ++end;
      while (end < text.size() && TextInSet(LanguageState.Catalogues.DigitChars, text[end])) ++end;
    }
    std::string exponent = text.substr(e + 1, end - e - 1);
    if (boxed) {
      // A table cell shows the number as typed: only the E is set upright.
      text.replace(e, end - e, std::string("\\mbox{") + kLatexItemMark + exponent + "}");
      pending.push_back('E');
      continue;
    }
    // Removes the plus sign and one leading zero: "+05" gives "5" and "-07" gives "-7".
    if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
    if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
    if (exponent.compare(0, 2, "-0") == 0) exponent.erase(1, 1);
    if (!exponent.empty() && exponent[0] == '0') exponent.erase(0, 1);
    // The e in "\times" is met by the next round, masked as part of a word and restored at the
    // end, so each number written this way uses two rounds.
    text.replace(e, end - e, "\\times 10^{" + exponent + "}");
  }
  // Marks were set from left to right, in the same order as the letters in pending, so they can be
  // matched one by one.
  size_t next = 0;
  for (char& c : text) {
    if (c != kLatexItemMark) continue;
    c = next < pending.size() ? pending[next++] : 'E';
  }
}

// 0xE5 is the letter a with a ring in Latin-1. \aa is a text command, hence the \mbox in
// mathematics.
void LatexRingA(std::string& text, bool math) {
  LatexReplaceChar(text, static_cast<char>(0xE5), math ? "\\mbox{\\aa}" : "\\aa");
}

// Wraps words of two or more characters in \V{}, so "mass_{1}" becomes "\V{mass} _{1}". Single
// letters stay bare, as mathematics sets them in italics anyway. It has to run after the rewrites
// that produce commands and brace groups, which it steps over.
void LatexItalicNames(std::string& text) {
  EnsureScannerCharacterSets();
  const std::string stopSet = LanguageState.Catalogues.TokenSeparators + "\\_";
  // The added blank gives a word or command at the very end something to stop at; it is taken off
  // again before returning.
  text.push_back(' ');
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{') {
      // The numerator of \frac is walked into; any other brace group is
      // already LaTeX and is passed whole.
      if (i >= 6 && text.compare(i - 6, 5, "\\frac") == 0) {
        ++i;
        continue;
      }
      const size_t close = MatchingClose(text, i, '{', '}');
      i = close == std::string::npos ? text.size() : close + 1;
      continue;
    }
    if (c == '\\') {
      // A string literal may contain blanks, so it is passed up to its closing brace and not just
      // to the next blank.
      if (text.compare(i, 4, "\\SC{") == 0) {
        const size_t close = MatchingClose(text, i + 3, '{', '}');
        i = close == std::string::npos ? text.size() : close + 1;
        continue;
      }
      const size_t blank = text.find(' ', i);
      i = blank == std::string::npos ? text.size() : blank;
      continue;
    }
    if (IsAsciiLetter(c)) {
      size_t end = i;
      while (end < text.size() && !TextInSet(stopSet, text[end])) ++end;
      // A word that touches a backslash on either side is part of a command or borders on one and
      // is left as it is.
      const bool wrap = end - i >= 2 && (end >= text.size() || text[end] != '\\') &&
                        (i == 0 || text[i - 1] != '\\');
      if (wrap) {
        const std::string word = text.substr(i, end - i);
        const std::string wrapped = "\\V{" + word + "} ";
        text.replace(i, end - i, wrapped);
        i += wrapped.size();
      } else {
        i = end;
      }
      continue;
    }
    ++i;
  }
  text.pop_back();
}

void LatexEscapeCaption(std::string& text) {
  // Cut before escaping, so that the limit cannot split an escape sequence; the result may be
  // longer than 255.
  if (text.size() > 255) text.resize(255);
  // The caption holds the text of a CALL as typed: a word with anything
  // LaTeX would act on is shown as text, never set in mathematics.
  static const std::string active = "\\^~$%&#{}";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      size_t end = text.find(' ', i);
      if (end == std::string::npos) end = text.size();
      const std::string word = text.substr(i, end - i);
      // "T_1" becomes "T{$_1$}": only the part from the underscore to the next blank is set in
      // mathematics.
      if (word.find_first_of(active) == std::string::npos) {
        out += "{$" + word + "$}";
      } else {
        out += LatexEscapeLiteral(word);
      }
      // The loop's own increment then lands on the blank behind the word.
      i = end - 1;
    } else {
      out += LatexEscapeLiteral(std::string(1, c));
    }
  }
  text.swap(out);
}

// The three colour lists are numbered independently: index 1 is blue here, yellow for a highlight
// and aqua for a table cell. An index outside its list gives that list's first entry.
std::string LatexColourName(int32_t index) {
  static const char* const names[] = {"black", "blue",  "red",  "green", "purple", "brown",
                                      "yellow", "green", "olive", "cyan", "gray",   "fuchsia",
                                      "navy",  "teal",  "silver", "orange", "white"};
  return index >= 0 && index <= 16 ? names[index] : "black";
}

std::string LatexHighlightColour(int32_t index) {
  static const char* const names[] = {"white", "yellow", "silver", "teal",  "aqua",
                                      "fuchsia", "red",  "green",  "olive", "navy"};
  return index >= 0 && index <= 9 ? names[index] : "white";
}

// WriteTableChunk asks for a cell background only when the index is above 0, so white serves there
// merely as the fallback for an index above 7.
std::string LatexCellColour(int32_t index) {
  static const char* const names[] = {"white", "aqua", "gray", "yellow", "teal", "fuchsia", "lime", "buff"};
  return index >= 0 && index <= 7 ? names[index] : "white";
}

// The whole text must be the name, in any case: "alpha" counts, "alpha1" does not. The test for an
// empty entry keeps an empty text from matching the table's unused slots.
bool IsGreekName(const std::string& text) {
  std::string upper;
  for (char c : text) upper.push_back(UpperAscii(c));
  for (const TGreekLetterEntry& entry : GreekLetterTable) {
    if (entry.Name[0] != '\0' && upper == entry.Name) return true;
  }
  return false;
}

}  // namespace voq
