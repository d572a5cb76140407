#include "diagram/rtf_stream.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "core/text_utils.h"

namespace voq {

namespace {

// Windows-1252's characters 128 to 159 (0: no character there).
constexpr std::array<uint16_t, 32> kRtfCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char RtfUnicodeToCp1252(int32_t code) {
  if (code >= 0 && code < 128) return char(code);
  if (code >= 160 && code < 256) return char(code);
  for (size_t i = 0; i < kRtfCp1252High.size(); ++i)
    if (kRtfCp1252High[i] != 0 && kRtfCp1252High[i] == code) return char(128 + i);
  return '?';
}

bool RtfEqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Where the characters of a group go.
enum class TRtfDestination { Body, FontTable, ColorTable, Skip };

struct TRtfGroupState {
  TRtfCharFormat Format;  // FontIndex holds the stream's font number while reading
  TRtfDestination Destination = TRtfDestination::Body;
  int32_t UnicodeSkip = 1;
};

// Destinations whose text is not the document's.
constexpr std::string_view kRtfSkippedDestinations[] = {
    "stylesheet", "info",     "pict",          "header",   "footer",       "headerl",   "headerr",
    "headerf",    "footerl",  "footerr",       "footerf",  "object",       "listtable", "listoverridetable",
    "rsidtbl",    "generator", "xmlnstbl",     "fldinst",  "nonshppict",   "themedata", "colorschememapping",
    "latentstyles", "datastore", "footnote",   "annotation", "filetbl",    "revtbl",    "pn"};

class TRtfReader {
 public:
  explicit TRtfReader(const std::string& s) : s_(s) {}

  TRtfDocument Read() {
    TRtfGroupState state;
    state.Format.FontIndex = -1;  // the default font, resolved at the end
    size_t i = 0;
    while (i < s_.size()) {
      const char c = s_[i];
      if (c == '{') {
        ++i;
        if (stack_.size() >= kMaxDepth) {
          ++overflow_;
          continue;
        }
        stack_.push_back(state);
        // "{\*\word": a destination this reader may not know; skipped.
        if (i + 1 < s_.size() && s_[i] == '\\' && s_[i + 1] == '*') {
          state.Destination = TRtfDestination::Skip;
          i += 2;
        }
        continue;
      }
      if (c == '}') {
        ++i;
        if (overflow_ > 0) {
          --overflow_;
          continue;
        }
        if (state.Destination == TRtfDestination::FontTable) CommitFont();
        if (stack_.empty()) break;  // the end of the document
        state = stack_.back();
        stack_.pop_back();
        continue;
      }
      if (c == '\\') {
        i = ControlWord(i + 1, state);
        continue;
      }
      ++i;
      if (c == '\r' || c == '\n' || c == '\0') continue;
      Char(c, state);
    }
    return Finish();
  }

 private:
  static constexpr size_t kMaxDepth = 512;

  // Reads the control word or symbol after a backslash at i; returns the
  // position after it (and after its blank delimiter).
  size_t ControlWord(size_t i, TRtfGroupState& state) {
    if (i >= s_.size()) return i;
    const char c = s_[i];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      // A control symbol.
      if (c == '\'') {
        int32_t value = 0;
        size_t k = i + 1;
        int32_t digits = 0;
        while (digits < 2 && k < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[k]))) {
          const char h = char(std::tolower(static_cast<unsigned char>(s_[k])));
          value = value * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
          ++k;
          ++digits;
        }
        if (digits > 0) Char(char(value), state);
        return k;
      }
      if (c == '\\' || c == '{' || c == '}') Char(c, state);
      if (c == '~') Char(char(0xA0), state);
      if (c == '_') Char('-', state);
      if (c == '\r' || c == '\n') Char('\n', state);  // "\" before a line end is \par
      return i + 1;
    }
    size_t k = i;
    while (k < s_.size() && k - i < 32 && std::isalpha(static_cast<unsigned char>(s_[k]))) ++k;
    const std::string word = s_.substr(i, k - i);
    while (k < s_.size() && std::isalpha(static_cast<unsigned char>(s_[k]))) ++k;  // an overlong word
    bool hasParam = false;
    bool negative = false;
    int64_t param = 0;
    if (k < s_.size() && s_[k] == '-') {
      negative = true;
      ++k;
    }
    size_t digits = 0;
    while (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
      if (digits < 10) param = param * 10 + (s_[k] - '0');
      ++digits;
      ++k;
    }
    hasParam = digits > 0;
    if (negative) param = -param;
    if (k < s_.size() && s_[k] == ' ') ++k;
    Apply(word, hasParam, int32_t(std::clamp<int64_t>(param, -2147483647, 2147483647)), state, k);
    return k;
  }

  void Apply(const std::string& w, bool hasParam, int32_t p, TRtfGroupState& state, size_t& next) {
    TRtfCharFormat& f = state.Format;
    auto on = [&] { return !hasParam || p != 0; };
    if (w == "bin") {
      // Binary data: skipped whole.
      const size_t n = hasParam && p > 0 ? size_t(p) : 0;
      next = std::min(s_.size(), next + n);
      return;
    }
    if (state.Destination == TRtfDestination::Skip) return;
    if (std::find(std::begin(kRtfSkippedDestinations), std::end(kRtfSkippedDestinations), w) !=
        std::end(kRtfSkippedDestinations)) {
      state.Destination = TRtfDestination::Skip;
      return;
    }
    if (w == "fonttbl") {
      state.Destination = TRtfDestination::FontTable;
      return;
    }
    if (w == "colortbl") {
      state.Destination = TRtfDestination::ColorTable;
      colorStarted_ = true;
      return;
    }
    if (state.Destination == TRtfDestination::FontTable) {
      if (w == "f") {
        CommitFont();
        fontOpen_ = true;
        pendingNumber_ = p;
      } else if (w == "fcharset") {
        pendingCharset_ = p;
      }
      return;
    }
    if (state.Destination == TRtfDestination::ColorTable) {
      const uint8_t v = uint8_t(std::clamp(p, 0, 255));
      if (w == "red") pendingRed_ = v, colorSet_ = true;
      if (w == "green") pendingGreen_ = v, colorSet_ = true;
      if (w == "blue") pendingBlue_ = v, colorSet_ = true;
      return;
    }
    if (w == "deff") {
      defaultFont_ = p;
    } else if (w == "uc") {
      state.UnicodeSkip = std::clamp(p, 0, 8);
    } else if (w == "u") {
      Char(RtfUnicodeToCp1252(p < 0 ? p + 65536 : p), state);
      // The fallback characters after it are for readers without Unicode.
      for (int32_t n = 0; n < state.UnicodeSkip && next < s_.size(); ++n) {
        const char c = s_[next];
        if (c == '{' || c == '}') break;
        if (c == '\\') {
          TRtfGroupState scratch = state;
          scratch.Destination = TRtfDestination::Skip;
          next = ControlWord(next + 1, scratch);
        } else {
          ++next;
        }
      }
    } else if (w == "plain") {
      f = TRtfCharFormat{};
      f.FontIndex = -1;
      f.SizeHalfPoints = 24;
    } else if (w == "f") {
      f.FontIndex = std::max(p, 0);
    } else if (w == "fs") {
      f.SizeHalfPoints = std::clamp(hasParam ? p : 24, 1, 3276);
    } else if (w == "cf") {
      f.ColorIndex = std::clamp(p, 0, 65535);
    } else if (w == "b") {
      f.Bold = on();
    } else if (w == "i") {
      f.Italic = on();
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth") {
      f.Underline = on();
    } else if (w == "ulnone") {
      f.Underline = false;
    } else if (w == "up") {
      f.OffsetHalfPoints = std::clamp(hasParam ? p : 6, -3276, 3276);
    } else if (w == "dn") {
      f.OffsetHalfPoints = -std::clamp(hasParam ? p : 6, -3276, 3276);
    } else if (w == "super") {
      f.OffsetHalfPoints = f.SizeHalfPoints / 3;
    } else if (w == "sub") {
      f.OffsetHalfPoints = -(f.SizeHalfPoints / 3);
    } else if (w == "nosupersub") {
      f.OffsetHalfPoints = 0;
    } else if (w == "par" || w == "line" || w == "sect" || w == "page") {
      Char('\n', state);
    } else if (w == "tab") {
      Char('\t', state);
    } else if (w == "emdash") {
      Char(char(0x97), state);
    } else if (w == "endash") {
      Char(char(0x96), state);
    } else if (w == "lquote") {
      Char(char(0x91), state);
    } else if (w == "rquote") {
      Char(char(0x92), state);
    } else if (w == "ldblquote") {
      Char(char(0x93), state);
    } else if (w == "rdblquote") {
      Char(char(0x94), state);
    } else if (w == "bullet") {
      Char(char(0x95), state);
    }
    // Every other control word changes nothing this text keeps.
  }

  void Char(char c, const TRtfGroupState& state) {
    switch (state.Destination) {
      case TRtfDestination::Skip:
        return;
      case TRtfDestination::FontTable:
        if (c == ';') {
          CommitFont();
        } else if (fontOpen_ && pendingName_.size() < 256) {
          pendingName_ += c;
        }
        return;
      case TRtfDestination::ColorTable:
        if (c == ';') {
          TRtfColor color;
          color.Automatic = !colorSet_;
          if (colorSet_) color.Red = pendingRed_, color.Green = pendingGreen_, color.Blue = pendingBlue_;
          if (doc_.Colors.size() < 65536) doc_.Colors.push_back(color);
          colorSet_ = false;
          pendingRed_ = pendingGreen_ = pendingBlue_ = 0;
        }
        return;
      case TRtfDestination::Body:
        break;
    }
    if (!doc_.Runs.empty() && doc_.Runs.back().Format == state.Format) {
      doc_.Runs.back().Text += c;
    } else {
      doc_.Runs.push_back(TRtfRun{std::string(1, c), state.Format});
    }
  }

  void CommitFont() {
    if (!fontOpen_) return;
    fontOpen_ = false;
    // Leading blanks before the name are the delimiter's kin, not the name's.
    std::string name = TrimLeftBlanks(pendingName_);
    if (fontNumbers_.size() < 4096) {
      fontNumbers_.emplace_back(pendingNumber_, int32_t(doc_.Fonts.size()));
      doc_.Fonts.push_back(TRtfFont{name, pendingCharset_});
    }
    pendingName_.clear();
    pendingCharset_ = 0;
  }

  int32_t FontIndexOf(int32_t number) const {
    for (const auto& [n, index] : fontNumbers_)
      if (n == number) return index;
    return -1;
  }

  TRtfDocument Finish() {
    CommitFont();
    if (doc_.Fonts.empty()) {
      doc_.Fonts.push_back(TRtfFont{"Arial", 0});
      fontNumbers_.emplace_back(0, 0);
    }
    int32_t fallback = FontIndexOf(defaultFont_);
    if (fallback < 0) fallback = 0;
    for (TRtfRun& run : doc_.Runs) {
      const int32_t index = run.Format.FontIndex < 0 ? -1 : FontIndexOf(run.Format.FontIndex);
      run.Format.FontIndex = index < 0 ? fallback : index;
      if (run.Format.ColorIndex >= int32_t(doc_.Colors.size())) run.Format.ColorIndex = 0;
    }
    doc_.Normalize();
    return std::move(doc_);
  }

  const std::string& s_;
  TRtfDocument doc_;
  std::vector<TRtfGroupState> stack_;
  size_t overflow_ = 0;
  int32_t defaultFont_ = 0;
  std::vector<std::pair<int32_t, int32_t>> fontNumbers_;
  bool fontOpen_ = false;
  int32_t pendingNumber_ = 0;
  int32_t pendingCharset_ = 0;
  std::string pendingName_;
  bool colorStarted_ = false;
  bool colorSet_ = false;
  uint8_t pendingRed_ = 0, pendingGreen_ = 0, pendingBlue_ = 0;
};

void RtfHex(std::string& out, unsigned char c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\'%02x", c);
  out += buffer;
}

void RtfWord(std::string& out, const char* word, int32_t value) {
  out += '\\';
  out += word;
  out += std::to_string(value);
  out += ' ';
}

}  // namespace

std::string TRtfDocument::PlainText() const {
  std::string text;
  for (const TRtfRun& run : Runs) text += run.Text;
  return text;
}

TRtfCharFormat TRtfDocument::FormatAt(size_t position) const {
  size_t start = 0;
  for (const TRtfRun& run : Runs) {
    if (position < start + run.Text.size()) return run.Format;
    start += run.Text.size();
  }
  return Runs.empty() ? TRtfCharFormat{} : Runs.back().Format;
}

size_t TRtfDocument::SplitAt(size_t position) {
  size_t start = 0;
  for (size_t r = 0; r < Runs.size(); ++r) {
    const size_t length = Runs[r].Text.size();
    if (position == start) return r;
    if (position < start + length) {
      TRtfRun tail{Runs[r].Text.substr(position - start), Runs[r].Format};
      Runs[r].Text.resize(position - start);
      Runs.insert(Runs.begin() + std::ptrdiff_t(r) + 1, std::move(tail));
      return r + 1;
    }
    start += length;
  }
  return Runs.size();
}

void TRtfDocument::Normalize() {
  std::vector<TRtfRun> merged;
  for (TRtfRun& run : Runs) {
    if (run.Text.empty()) continue;
    if (!merged.empty() && merged.back().Format == run.Format) {
      merged.back().Text += run.Text;
    } else {
      merged.push_back(std::move(run));
    }
  }
  Runs = std::move(merged);
}

void TRtfDocument::Erase(size_t position, size_t count) {
  const size_t first = SplitAt(position);
  const size_t last = SplitAt(position + count);
  Runs.erase(Runs.begin() + std::ptrdiff_t(first), Runs.begin() + std::ptrdiff_t(last));
  Normalize();
}

void TRtfDocument::Insert(size_t position, const std::string& text) {
  const TRtfCharFormat format = position > 0 ? FormatAt(position - 1) : FormatAt(0);
  const size_t at = SplitAt(position);
  Runs.insert(Runs.begin() + std::ptrdiff_t(at), TRtfRun{text, format});
  Normalize();
}

int32_t TRtfDocument::FontNamed(const std::string& name, int32_t charset) {
  for (size_t i = 0; i < Fonts.size(); ++i)
    if (RtfEqualNoCase(Fonts[i].Name, name)) return int32_t(i);
  Fonts.push_back(TRtfFont{name, charset});
  return int32_t(Fonts.size() - 1);
}

int32_t TRtfDocument::ColorOf(uint8_t red, uint8_t green, uint8_t blue) {
  if (Colors.empty()) Colors.push_back(TRtfColor{true, 0, 0, 0});
  for (size_t i = 0; i < Colors.size(); ++i)
    if (!Colors[i].Automatic && Colors[i].Red == red && Colors[i].Green == green && Colors[i].Blue == blue)
      return int32_t(i);
  Colors.push_back(TRtfColor{false, red, green, blue});
  return int32_t(Colors.size() - 1);
}

TRtfDocument ReadRtf(const std::string& stream) {
  if (stream.compare(0, 5, "{\\rtf") != 0) return PlainTextDocument(stream, "Arial", 20);
  return TRtfReader(stream).Read();
}

std::string EscapeRtfText(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\par ";
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c >= 128 || c < 0x20) {
      RtfHex(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string WriteRtf(const TRtfDocument& document) {
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (size_t i = 0; i < document.Fonts.size(); ++i) {
    // A name's control bytes as escapes: "\par" and "\tab" mean nothing in a
    // font table.
    std::string name;
    for (char c : document.Fonts[i].Name) {
      if (c == ';') continue;
      if (c == '\n' || c == '\t') {
        RtfHex(name, static_cast<unsigned char>(c));
      } else {
        name += EscapeRtfText(std::string(1, c));
      }
    }
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + std::to_string(document.Fonts[i].Charset) + " " +
           name + ";}";
  }
  out += "}";
  if (!document.Colors.empty()) {
    out += "{\\colortbl ";
    for (const TRtfColor& c : document.Colors) {
      if (!c.Automatic)
        out += "\\red" + std::to_string(c.Red) + "\\green" + std::to_string(c.Green) + "\\blue" +
               std::to_string(c.Blue);
      out += ";";
    }
    out += "}";
  }
  out += "\r\n\\pard ";
  bool first = true;
  TRtfCharFormat cur;
  for (const TRtfRun& run : document.Runs) {
    if (run.Text.empty()) continue;
    const TRtfCharFormat& f = run.Format;
    if (first || f.FontIndex != cur.FontIndex) RtfWord(out, "f", f.FontIndex);
    if (first || f.SizeHalfPoints != cur.SizeHalfPoints) RtfWord(out, "fs", f.SizeHalfPoints);
    if (first || f.ColorIndex != cur.ColorIndex) RtfWord(out, "cf", f.ColorIndex);
    if ((first && f.Bold) || (!first && f.Bold != cur.Bold)) out += f.Bold ? "\\b " : "\\b0 ";
    if ((first && f.Italic) || (!first && f.Italic != cur.Italic)) out += f.Italic ? "\\i " : "\\i0 ";
    if ((first && f.Underline) || (!first && f.Underline != cur.Underline))
      out += f.Underline ? "\\ul " : "\\ulnone ";
    if ((first && f.OffsetHalfPoints != 0) || (!first && f.OffsetHalfPoints != cur.OffsetHalfPoints)) {
      if (f.OffsetHalfPoints < 0) {
        RtfWord(out, "dn", -f.OffsetHalfPoints);
      } else {
        RtfWord(out, "up", f.OffsetHalfPoints);
      }
    }
    cur = f;
    first = false;
    out += EscapeRtfText(run.Text);
  }
  out += "}\r\n";
  return out;
}

TRtfDocument PlainTextDocument(const std::string& text, const std::string& fontName, int32_t sizeHalfPoints) {
  TRtfDocument d;
  d.Fonts.push_back(TRtfFont{fontName, 0});
  TRtfRun run;
  run.Format.SizeHalfPoints = sizeHalfPoints;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      run.Text += '\n';
    } else if (c != '\0') {
      run.Text += c;
    }
  }
  d.Runs.push_back(std::move(run));
  d.Normalize();
  return d;
}

}  // namespace voq
