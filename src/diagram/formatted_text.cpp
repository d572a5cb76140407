#include "diagram/formatted_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/text_utils.h"
#include "diagram/diagram_inputs.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"

namespace voq {

namespace {

// The marker characters that stand for "\f1 " and "\f2 " while references
// are read.
constexpr char kRefFont1Marker = '\x03';
constexpr char kRefFont2Marker = '\x04';

// A font-switch marker ends a name as the backslash of the switch it
// stands for would.
bool IsReferenceNameDelimiter(char c) {
  return (std::strchr(" =+-*/^(){},:;\r\n\"'\\", c) != nullptr && c != '\0') || c == kRefFont1Marker ||
         c == kRefFont2Marker;
}

bool IsSpanTokenSeparator(char c) {
  return std::strchr(" =+-*/^(){},:;[]\r\n\"'", c) != nullptr && c != '\0';
}

bool RefStartsNoCase(const std::string& text, size_t at, const char* word) {
  const size_t n = std::strlen(word);
  if (at + n > text.size()) return false;
  for (size_t k = 0; k < n; ++k)
    if (std::toupper(static_cast<unsigned char>(text[at + k])) != word[k]) return false;
  return true;
}

std::string RefReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The replacement of one known reference.
std::string ReferenceReplacement(char mode, const TReferenceVariable& v, std::vector<TSubscriptSpan>& spans) {
  const std::string units = v.Units.empty() ? std::string() : " [" + v.Units + "]";
  switch (mode) {
    case '1':
      return v.ValueText;
    case '2':
      if (v.Units.empty()) return v.ValueText;
      return v.ValueText + " [" + SubscriptScan(v.Units, spans) + "]";
    case '3': {
      std::string text = SubscriptScan(v.Name + "=" + v.ValueText + units, spans);
      // A DELTA name shows the Greek capital: the marker and "D", which
      // the Symbol font draws as the Delta. Only a leading DELTA is the
      // Greek letter: in "T_DELTA" the five letters are a subscript's.
      if (RefStartsNoCase(text, 0, "DELTA")) text.replace(0, 5, std::string(1, kGreekMarker) + "D");
      return text;
    }
    default:
      return "[" + SubscriptScan(v.Units, spans) + "]";
  }
}

}  // namespace

std::optional<TReferenceVariable> MainProgramReference(const std::string& name) {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return std::nullopt;
  TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
  const int32_t savedError = CoreState.CalcErrorCode;
  ModelState.CurrentProgramUnit = main;
  const int32_t index = FindVariable(name);
  ModelState.CurrentProgramUnit = saved;
  CoreState.CalcErrorCode = savedError;
  const TVariableRecord* v = index > 0 ? main->Variable(index) : nullptr;
  if (v == nullptr) return std::nullopt;
  return TReferenceVariable{v->Name, DiagramValueText(*v, v->Value), v->Units};
}

std::string SubscriptScan(const std::string& source, std::vector<TSubscriptSpan>& spans) {
  std::string text = source + " ";
  int32_t state = 0;  // 0 none, 1 inside a subscript, 2 inside a superscript
  size_t start = 0;
  auto close = [&](size_t end) {
    if (spans.size() < kMaxSubscriptSpans)
      spans.push_back(TSubscriptSpan{state, text.substr(start, std::min<size_t>(end - start, 30))});
    state = 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '_' && state != 2) {
      if (state == 0 && (RefStartsNoCase(text, i + 1, "DOT") || RefStartsNoCase(text, i + 1, "BAR") ||
                         RefStartsNoCase(text, i + 1, "HAT"))) {
        // An accent suffix is not shown.
        text.erase(i, 4);
        continue;
      }
      if (state == 0) {
        text[i] = kSpanMarker;
        state = 1;
        start = i;
      } else {
        // X_1_2 shows the subscript "1,2".
        text[i] = CoreState.ArgumentSeparator;
      }
      ++i;
      continue;
    }
    if (state != 0 && IsSpanTokenSeparator(c)) {
      close(i);
      continue;  // the separator itself is looked at again outside the span
    }
    if ((c == '^' || c == '|') && state == 0) {
      text[i] = kSpanMarker;
      state = 2;
      start = i;
    }
    ++i;
  }
  if (state != 0) close(text.size());
  return TrimRightBlanks(text);
}

TSubstitutedTemplate SubstituteReferences(const std::string& templateStream, const TReferenceLookup& lookup) {
  TSubstitutedTemplate result;
  const std::string text =
      RefReplaceAll(RefReplaceAll(templateStream, "\\f1 ", std::string(1, kRefFont1Marker)), "\\f2 ",
                 std::string(1, kRefFont2Marker));
  std::string& out = result.Stream;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '#') {
      out += c;
      ++i;
      continue;
    }
    ++i;  // the "#" is dropped
    result.Replaced = true;
    if (i >= text.size()) break;
    while (i < text.size() && (text[i] == kRefFont1Marker || text[i] == kRefFont2Marker)) ++i;
    if (i >= text.size()) break;
    const char mode = text[i];
    // A control word or a group's brace after a lone "#" is the stream's
    // structure, not the text's: only the "#" goes.
    if (mode == '\\' || mode == '{' || mode == '}') continue;
    ++i;
    if (mode < '1' || mode > '4') continue;  // "#5X" shows "X"
    // The name: up to the first delimiter among the next 30 positions.
    const size_t nameStart = i;
    const size_t limit = std::min(text.size(), nameStart + kMaxReferenceName);
    size_t end = nameStart;
    while (end < limit && !IsReferenceNameDelimiter(text[end])) ++end;
    if (end == limit && (end == text.size() || !IsReferenceNameDelimiter(text[end]))) {
      // No delimiter in reach: the last position examined starts ordinary text.
      end = limit > nameStart ? limit - 1 : nameStart;
    }
    const std::string name = TrimLeftBlanks(text.substr(nameStart, end - nameStart));
    std::optional<TReferenceVariable> v = name.empty() ? std::nullopt : lookup(name);
    bool period = false;
    if (!v && name.size() > 1 && name.back() == '.') {
      v = lookup(name.substr(0, name.size() - 1));
      period = v.has_value();
    }
    if (!v) {
      out += mode;
      out += text.substr(nameStart, end - nameStart);
    } else {
      // Values, names and units are text of the stream: escaped, so a "\" or
      // a brace in units cannot become a control word or end a group.
      out += EscapeRtfText(ReferenceReplacement(mode, *v, result.Spans));
      if (period) out += '.';
    }
    i = end;
  }
  if (result.Replaced)
    result.Stream = RefReplaceAll(RefReplaceAll(result.Stream, std::string(1, kRefFont1Marker), "\\f1 "),
                               std::string(1, kRefFont2Marker), "\\f2 ");
  return result;
}

void ToggleSubSuperscript(TRtfDocument& document, size_t start, size_t end, bool superscript) {
  if (end <= start) return;
  const TRtfCharFormat first = document.FormatAt(start);
  const int32_t h = first.SizeHalfPoints;
  int32_t size = 0;
  int32_t offset = 0;
  if (first.OffsetHalfPoints != 0) {
    size = h * 3 / 2;
  } else {
    size = std::max(1, h * 2 / 3);
    offset = superscript ? h / 3 : -(h / 3);
  }
  const size_t a = document.SplitAt(start);
  const size_t b = document.SplitAt(end);
  for (size_t r = a; r < b; ++r) {
    document.Runs[r].Format.SizeHalfPoints = size;
    document.Runs[r].Format.OffsetHalfPoints = offset;
  }
  document.Normalize();
}

void FormatSubstitutedText(TRtfDocument& document, const std::vector<TSubscriptSpan>& spans) {
  for (const TSubscriptSpan& span : spans) {
    const size_t at = document.PlainText().find(span.Text);
    if (at == std::string::npos || span.Text.empty()) continue;
    document.Erase(at, 1);
    ToggleSubSuperscript(document, at, at + span.Text.size() - 1, span.Kind == 2);
  }
  // One pass for the markers left: a Greek marker goes and the character
  // after it is set in the Symbol font; the markers of spans beyond the
  // twentieth go too (their characters stay plain), as they would show as
  // stray glyphs.
  const std::string plain = document.PlainText();
  if (plain.find(kGreekMarker) == std::string::npos && plain.find(kSpanMarker) == std::string::npos) return;
  const int32_t symbol = plain.find(kGreekMarker) != std::string::npos ? document.FontNamed("Symbol", 2) : 0;
  std::vector<TRtfRun> runs;
  bool greekNext = false;
  for (const TRtfRun& run : document.Runs) {
    for (const char c : run.Text) {
      if (c == kGreekMarker) {
        greekNext = true;
        continue;
      }
      if (c == kSpanMarker) continue;
      TRtfCharFormat format = run.Format;
      if (greekNext) format.FontIndex = symbol;
      greekNext = false;
      if (runs.empty() || !(runs.back().Format == format)) runs.push_back(TRtfRun{std::string(), format});
      runs.back().Text += c;
    }
  }
  document.Runs = std::move(runs);
}

std::vector<std::string> InsertVariableNames(bool hideArrays) {
  std::vector<std::string> names;
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return names;
  for (int32_t k = 1; k <= main->UsedVariableCount && size_t(k) < main->UsedVariableList.size(); ++k) {
    const TVariableRecord* v = main->Variable(main->UsedVariableList[size_t(k)]);
    if (v == nullptr || v->Name.empty() || v->Name[0] == '@') continue;
    if (hideArrays && v->Name.back() == ']') continue;
    std::string upper = UpperCaseByLocale(v->Name);
    names.push_back(upper);
  }
  return names;
}

std::string InsertVariableReference(int32_t mode, const std::string& name) {
  return "#" + std::to_string(std::clamp(mode, 1, 4)) + name + " ";
}

TRtfDocument ProcessLines(const std::string& templateStream, const TReferenceLookup& lookup, bool* replaced) {
  TSubstitutedTemplate s = SubstituteReferences(templateStream, lookup);
  if (replaced != nullptr) *replaced = s.Replaced;
  if (!s.Replaced) return ReadRtf(templateStream);
  TRtfDocument document = ReadRtf(s.Stream);
  FormatSubstitutedText(document, s.Spans);
  return document;
}

}  // namespace voq
