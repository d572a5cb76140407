#include "latex/latex_equations.h"

#include <algorithm>
#include <new>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "language/language_state.h"
#include "language/statement_preparation.h"
#include "latex/latex_expressions.h"
#include "latex/latex_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace voq {

namespace latex_equations {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) {
    text.replace(p, from.size(), to);
  }
}

bool StartsWithNoCase(const std::string& text, const std::string& upperPrefix) {
  return text.size() >= upperPrefix.size() && UpperCaseText(text.substr(0, upperPrefix.size())) == upperPrefix;
}

bool BranchFlag(const LatexReportContext& context, int32_t level) {
  return level >= 1 && size_t(level) < context.BranchFlags.size() && context.BranchFlags[size_t(level)];
}

// Level 0 belongs to no IF (an ELSE or ENDIF outside any THEN): nothing is set.
void SetBranchFlag(LatexReportContext& context, int32_t level, bool value) {
  if (level < 1) return;
  if (context.BranchFlags.size() <= size_t(level)) context.BranchFlags.resize(size_t(level) + 1, false);
  context.BranchFlags[size_t(level)] = value;
}

int32_t CommentColour(bool emphasised) {
  return emphasised ? ModelState.Preferences.CommentColor2 : ModelState.Preferences.CommentColor1;
}

// A comment that follows an equation on its line, as it is written inside
// that equation's environment.
std::string PendingCommentText(std::string comment, bool color) {
  comment.erase(0, 1);  // the opening quote
  bool emphasised = false;
  if (!comment.empty() && comment[0] == '!') {
    emphasised = true;
    comment.replace(0, 1, "\\bf ");
  }
  ReplaceAll(comment, "{", "\\{");
  ReplaceAll(comment, "}", "\\}");
  comment = "\\mbox{\\I " + comment + "}";
  ReplaceAll(comment, "$", "\\$");
  ReplaceAll(comment, "%", "\\%");
  ReplaceAll(comment, "&", "\\&");
  ReplaceAll(comment, "#", "\\#");
  ReplaceAll(comment, "<", "$<$");
  ReplaceAll(comment, ">", "$>$");
  LatexSuperscripts(comment, false, false);
  LatexSuperscripts(comment, false, true);
  LatexSubscripts(comment, false);
  LatexReplaceChar(comment, kLatexSubscriptComma, std::string(1, CoreState.ArgumentSeparator));
  // A backslash the user typed would otherwise reach the file as a control
  // character.
  LatexReplaceChar(comment, kLatexBackslash, "$\\backslash$");
  if (color) comment = "{\\color{" + LatexColourName(CommentColour(emphasised)) + "} " + comment + "}";
  return comment;
}

// The character after the opening brace at pos: the matching "}" (nested
// braces counted) is passed, or the rest of the text.
size_t SkipBraceComment(const std::string& text, size_t pos) {
  int32_t depth = 0;
  for (size_t i = pos; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}') {
      if (--depth == 0) return i + 1;
    }
  }
  return text.size();
}

// The units bracket of a comment beginning with "[", from the character
// after "[": appended to the equation text as " \rm " and the units.
size_t ReadUnitsBracket(const std::string& text, size_t pos, LatexReportContext& context) {
  std::string units;
  size_t i = pos;
  for (; i < text.size() && text[i] != '\r'; ++i) {
    const char c = text[i];
    if (c == ']') {
      units += " \\right]";
      ++i;
      break;
    }
    // A typed backslash is shown, never read as a command, as in the
    // equation itself.
    units += c == '/' ? kLatexSlash : c == '\\' ? kLatexBackslash : c;
  }
  units = std::string(" \\   \\left") + kLatexBracket + units;
  ReplaceAll(units, "-", std::string(" \\mbox") + kLatexArgumentOpen + "-" + kLatexArgumentClose);
  context.EquationText += " \\rm " + units;
  return i;
}

void EndOfLine(LatexReportContext& context) {
  std::string& equation = context.EquationText;
  std::string& comment = context.CommentText;
  ReplaceAll(equation, "**", "^");
  ReplaceAll(comment, "**", "^");
  equation = TrimLeftBlanks(equation);
  if (!equation.empty() && equation[0] == '$') {
    std::string directive = equation;
    LatexReplaceChar(directive, kLatexBackslash, "\\");
    // Verbatim text ends only at this exact sequence: typed in a directive
    // it would end the verbatim block and run the rest as LaTeX.
    ReplaceAll(directive, "\\end{verbatim}", "\\end {verbatim}");
    context.WriteLine("\\begin{verbatim}");
    context.WriteLine(directive);
    context.Write("\\end{verbatim}  ");
    equation.clear();
  }
  std::replace(equation.begin(), equation.end(), '`', kLatexBackQuote);
  std::replace(comment.begin(), comment.end(), '`', kLatexBackQuote);
  TranslateEquationLine(equation, context);
  if (equation.empty() && !comment.empty()) {
    context.WriteLine();
    context.WriteLine("\\vspace{0.10in}");
    context.WriteLine("\\noindent");
  }
  if (!comment.empty()) TranslateEquationLine(comment, context);
  equation.clear();
  comment.clear();
}

// From the character after an opening double quote; returns the position
// after the closing one (or the end of the text).
size_t ReadQuotedComment(const std::string& text, size_t pos, LatexReportContext& context) {
  context.CommentText = "\"";
  size_t i = pos;
  if (i < text.size() && text[i] == '[') i = ReadUnitsBracket(text, i + 1, context);
  for (; i < text.size() && text[i] != '"'; ++i) {
    const char c = text[i];
    if (c == '\r') {
      // The blank ends the command name: "\newline" and the next line's
      // first word would otherwise run together into an unknown command.
      context.CommentText += "\\newline ";
    } else if (c == '\\') {
      context.CommentText += kLatexBackslash;
    } else if (c != '\n' && c != 0) {
      context.CommentText += c;
    }
  }
  if (i < text.size()) ++i;  // the closing quote
  std::string equation = context.EquationText;
  equation = TrimLeftBlanks(equation);
  if (!context.Options.CommentsOnNewLine && !equation.empty() && context.CommentText.size() > 1) {
    context.PendingComment = PendingCommentText(context.CommentText, context.Color);
    context.CommentText.clear();
  }
  return i;
}

// Finds the keyword (upper case) as a whole word and marks it; true when it
// was found.
bool MarkKeyword(std::string& line, const std::string& keyword) {
  const size_t p = LatexFindNoCase(line, keyword);
  if (p == std::string::npos) return false;
  const size_t q = p + keyword.size();
  const bool startOk =
      p == 0 || (LanguageState.Catalogues.TokenSeparators.find(line[p - 1]) != std::string::npos && line[p - 1] != '{');
  const bool endOk = q == line.size() || LanguageState.Catalogues.TokenSeparators.find(line[q]) != std::string::npos;
  if (!startOk || !endOk) return false;
  std::string lower = keyword;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
  const bool spaced = line.substr(0, p).find(' ') != std::string::npos;
  line.replace(p, keyword.size(), (spaced ? "\\KS{" : "\\K{") + lower + "}");
  return true;
}

void SpaceComparisons(std::string& line) {
  ReplaceAll(line, "<", " <");
  ReplaceAll(line, ">", " >");
}

// THEN or ELSE found: an IF opening the line is marked too; the keyword
// opens a block only when nothing follows it on the line.
bool MarkBranchKeyword(std::string& line, const std::string& keyword) {
  if (!MarkKeyword(line, keyword)) return false;
  if (StartsWithNoCase(line, "IF ")) {
    line.replace(0, 2, "\\K{If}");
    SpaceComparisons(line);
  }
  std::string lower = keyword;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(c - 'A' + 'a'); });
  const std::string marked = "{" + lower + "}";
  const size_t at = line.find(marked);
  if (at == std::string::npos) return true;
  return line.find_first_not_of(' ', at + marked.size()) == std::string::npos;
}

}  // namespace latex_equations


void LatexReportContext::ResetEquationState() {
  EquationNumber = 0;
  EquationText.clear();
  CommentText.clear();
  PendingComment.clear();
  Literals.clear();
  PendingSpace = Continuation = ContinuationIndent = false;
  RepeatDepth = ThenDepth = ElseDepth = DuplicateDepth = 0;
  BranchFlags.clear();
  InRoutine = false;
}

void WriteEquationsSection(LatexReportContext& context) {
  context.WriteLine("\\subsection*{Equations}");
  context.ResetEquationState();
  EnsureScannerCharacterSets();
  std::string text;
  try {
    text = Equations().GetText();
  } catch (const std::bad_alloc&) {
    ShowAlert(GetMessageText(405), kAlertErrorOk, false);
    CoreState.CalcErrorCode = 75;
    return;
  }
  const char separator = CoreState.StatementSeparator;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == 0 || c == '\n') {
      ++i;
    } else if (c == '\r') {
      latex_equations::EndOfLine(context);
      ++i;
    } else if (c == separator) {
      if (context.Options.OneEquationPerLine) {
        latex_equations::EndOfLine(context);
      } else {
        context.EquationText += c;
        context.EquationText += " \\I ";
      }
      ++i;
    } else if (c == '\\') {
      context.EquationText += kLatexBackslash;
      ++i;
    } else if (c == '{') {
      i = latex_equations::SkipBraceComment(text, i);
    } else if (c == '"') {
      i = latex_equations::ReadQuotedComment(text, i + 1, context);
    } else {
      context.EquationText += c;
      ++i;
    }
  }
  if (!context.EquationText.empty() || !context.CommentText.empty()) latex_equations::EndOfLine(context);
  context.WriteLine();
}

void TranslateEquationLine(std::string line, LatexReportContext& context) {
  line = TrimBlanks(line);
  if (line.empty()) return;
  const bool commentLine = line[0] == '"';
  bool emphasised = false;
  if (commentLine) {
    line.erase(0, 1);
    if (!line.empty() && line[0] == '!') {
      emphasised = true;
      line.replace(0, 1, "\\bf ");
    } else {
      line.insert(0, "\\rm ");
    }
  }
  line = TrimRightBlanks(line);
  LatexStringLiterals(line, true, context.Literals);
  LatexProtectSpecials(line, true);
  if (line.empty()) {
    context.Literals.clear();
    return;
  }
  if (context.PendingSpace) {
    context.WriteLine("\\vspace{0.1 in}");
    context.PendingSpace = false;
  }
  if (line.back() == '&') {
    line.pop_back();
    context.Continuation = true;
  }
  bool displayMath = false;
  if (!commentLine) {
    ++context.EquationNumber;
    if (!context.Options.LineNumbers || context.Continuation) {
      displayMath = true;
      context.Write("\\begin{displaymath} ");
      WriteIndentation(line, context);
      if (context.Continuation) context.ContinuationIndent = true;
    } else {
      context.WriteLine("\\begin{equation}");
      WriteIndentation(line, context);
      context.Write("\\label{VOQ Eqn:" + std::to_string(context.EquationNumber) + "}");
    }
    context.Continuation = false;
    LatexUnitConversion(line);
    LatexGreekLetters(line, true);
    LatexSuperscripts(line, true, false);
    LatexFractions(line);
    LatexFunctionCalls(line);
    latex_equations::ReplaceAll(line, "(", " \\left( ");
    latex_equations::ReplaceAll(line, ")", " \\right) ");
    LatexAccents(line, "_dot", "\\dot ", true);
    LatexAccents(line, "_bar", "\\bar ", true);
    LatexAccents(line, "_hat", "\\hat ", true);
    LatexKeywords(line, context);
    LatexPropertyCalls(line);
    LatexSubscripts(line, true);
    LatexArrayIndices(line);
    if (LatexIntegral(line)) LatexIntegral(line);
    LatexSumProduct(line, "SUM");
    LatexSumProduct(line, "PRODUCT");
    LatexSeparatorSpacing(line);
    LatexSuperscripts(line, true, true);
    LatexReplaceChar(line, kLatexArgumentOpen, "{");
    LatexReplaceChar(line, kLatexArgumentClose, "}");
    LatexExponents(line, false);
    LatexProtectSpecials(line, false);
    LatexItalicNames(line);
    LatexReplaceChar(line, '*', "\\cdot ");
    LatexReplaceChar(line, kLatexBackslash, "/");
    latex_equations::ReplaceAll(line, "^{plus}", "^{+}");
    latex_equations::ReplaceAll(line, "^{star}", "^{*}");
    LatexRingA(line, true);
  } else {
    LatexSuperscripts(line, false, false);
    LatexSuperscripts(line, false, true);
    LatexGreekLetters(line, false);
    LatexAccents(line, "_dot", "\\dot", false);
    LatexAccents(line, "_bar", "\\bar", false);
    LatexAccents(line, "_hat", "\\hat", false);
    latex_equations::ReplaceAll(line, "<->", "$\\leftrightarrow$");
    latex_equations::ReplaceAll(line, "->", "$\\rightarrow$");
    latex_equations::ReplaceAll(line, "<-", "$\\leftarrow$");
    // The arrows just written hold no "<" or ">" of their own.
    std::string spaced;
    for (char c : line) {
      if (c == '<') {
        spaced += "$<$";
      } else if (c == '>') {
        spaced += "$>$";
      } else {
        spaced += c;
      }
    }
    line.swap(spaced);
    LatexProtectSpecials(line, false);
    LatexSubscripts(line, false);
    // \backslash is a math symbol: in running text it needs its own "$".
    LatexReplaceChar(line, kLatexBackslash, " $\\backslash$ ");
    LatexRingA(line, false);
  }
  LatexStringLiterals(line, false, context.Literals);
  LatexReplaceChar(line, kLatexSubscriptComma, std::string(1, CoreState.ArgumentSeparator));
  LatexReplaceChar(line, kLatexBackQuote, "'");
  LatexReplaceChar(line, kLatexInfinity, "\\infty");
  if (commentLine && context.Color) {
    line = "{\\color{" + LatexColourName(latex_equations::CommentColour(emphasised)) + "} " + line + "}";
  }
  context.WriteLine(line);
  if (!commentLine) {
    if (!context.PendingComment.empty()) context.WriteLine(context.PendingComment);
    context.WriteLine(displayMath ? "\\end{displaymath}" : "\\end{equation}");
    context.PendingComment.clear();
  }
}

void LatexKeywords(std::string& line, LatexReportContext& context) {
  EnsureScannerCharacterSets();
  latex_equations::MarkKeyword(line, "CALL");
  latex_equations::MarkKeyword(line, "MODULE");
  if (latex_equations::MarkKeyword(line, "PROCEDURE")) context.InRoutine = true;
  if (latex_equations::MarkKeyword(line, "FUNCTION")) context.InRoutine = true;
  if (context.InRoutine) {
    if (latex_equations::MarkKeyword(line, "REPEAT")) ++context.RepeatDepth;
    if (context.RepeatDepth > 0 && latex_equations::MarkKeyword(line, "UNTIL")) {
      --context.RepeatDepth;
      if (latex_equations::StartsWithNoCase(line, "\\K{UNTIL}")) latex_equations::SpaceComparisons(line);
    }
    if (latex_equations::MarkBranchKeyword(line, "THEN")) {
      ++context.ThenDepth;
      latex_equations::SetBranchFlag(context, context.ThenDepth + context.ElseDepth, false);
    }
    // An ELSE with no THEN open belongs to no IF and opens nothing.
    if (latex_equations::MarkBranchKeyword(line, "ELSE") && context.ThenDepth > 0) {
      latex_equations::SetBranchFlag(context, context.ThenDepth + context.ElseDepth, true);
      --context.ThenDepth;
      ++context.ElseDepth;
    }
    if (latex_equations::MarkKeyword(line, "ENDIF")) {
      if (latex_equations::BranchFlag(context, context.ThenDepth + context.ElseDepth)) {
        if (context.ElseDepth > 0) --context.ElseDepth;
      } else if (context.ThenDepth > 0) {
        --context.ThenDepth;
      }
    }
  }
  if (latex_equations::MarkKeyword(line, "DUPLICATE")) ++context.DuplicateDepth;
  if (latex_equations::MarkKeyword(line, "END")) {
    if (context.DuplicateDepth > 0) {
      --context.DuplicateDepth;
    } else {
      context.ElseDepth = context.ThenDepth = context.RepeatDepth = 0;
      context.BranchFlags.clear();
      if (context.InRoutine) {
        context.PendingSpace = true;
        context.InRoutine = false;
      }
    }
  }
}

void WriteIndentation(const std::string& line, LatexReportContext& context) {
  std::string upper = UpperCaseText(line);
  upper = TrimLeftBlanks(upper);
  int32_t steps = 0;
  if (context.ContinuationIndent) {
    ++steps;
    context.ContinuationIndent = false;
  }
  const auto startsWith = [&upper](const char* prefix) { return upper.rfind(prefix, 0) == 0; };
  if (context.InRoutine) {
    const bool allClosed = context.ThenDepth == 0 && context.ElseDepth == 0 && context.RepeatDepth == 0 &&
                           context.DuplicateDepth == 0;
    const bool closingEnd = startsWith("END") && allClosed &&
                            (upper.size() == 3 || upper[3] == ' ' || upper[3] == ';' || upper[3] == ':');
    if (!closingEnd) ++steps;
    // ELSE and ENDIF stand at the depth of their IF: one step less. An
    // ENDIF closes one block only, the ELSE branch when its IF has one, so
    // only that block's step is left out.
    const bool endIf = startsWith("ENDIF");
    const bool closesElse =
        endIf && latex_equations::BranchFlag(context, context.ThenDepth + context.ElseDepth);
    steps += std::max(0, context.ThenDepth - ((startsWith("ELSE") || (endIf && !closesElse)) ? 1 : 0));
    steps += std::max(0, context.ElseDepth - (closesElse ? 1 : 0));
    steps += std::max(0, context.RepeatDepth - (startsWith("UNTIL") ? 1 : 0));
  }
  steps += std::max(0, context.DuplicateDepth - (startsWith("END") ? 1 : 0));
  for (int32_t s = 0; s < steps; ++s) context.Write("\\I ");
}

}  // namespace voq
