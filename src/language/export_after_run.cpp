/*
 * Writes the values of chosen variables to a .CSV or .TXT file or to the clipboard once a run is
 * over, and expands array ranges into element names. ExportAfterRun hands each stored directive to
 * ExportOne, which splits off the target and the variable list, turns the list into names and
 * builds one row of values from them. Names are looked up in ModelState.CurrentProgramUnit, so
 * that must be set before any lookup. Failures travel through CoreState.CalcErrorCode; the range
 * functions also stop on a code that is already set, so it has to be cleared before they are
 * called.
 */
#include "language/export_after_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/number_text.h"
#include "core/search_path.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"

namespace voq {


// Does nothing unless a saver has been registered and at least one directive waits for it.
void SaveLookupFilesAfterRun() {
  if (LanguageState.Seams.LookupSaver != nullptr && !LanguageState.SaveLookupDirectives.empty())
    LanguageState.Seams.LookupSaver();
}
void SetLookupFileSaver(LookupFileSaver saver) { LanguageState.Seams.LookupSaver = saver; }

namespace {

// The clipboard line buffer holds at most this many characters.
constexpr size_t kClipboardBufferLength = 32767;
// One limit shared by a header line, a value and an expanded element name.
constexpr size_t kExportTextLength = 30;
// Equals the size of the lows and highs arrays; raising it alone would let ReadRangeBoundsList
// write past their end.
constexpr int32_t kMaxRangeGroups = 3;
// A guard against a range that would name more elements than any program
// can hold.
constexpr int64_t kMaxExportRangeElements = 10000;

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

std::string UpperExtension(const std::string& name) { return UpperCaseText(ExtensionOf(name)); }

// The length test matters: resize on a shorter text would pad it with NUL characters.
void CutTo(std::string& text, size_t length) {
  if (text.size() > length) text.resize(length);
}

// The variable of the current unit with this name, or null: the main
// program during an export; the unit whose $IMPORT expands a range.
TVariableRecord* MainVariable(const std::string& name) {
  // The error code is put back after the lookup, so a name that is not found shows only as null
  // and each caller decides whether that is an error.
  const int32_t savedError = CoreState.CalcErrorCode;
  const int32_t i = FindVariable(name);
  CoreState.CalcErrorCode = savedError;
  return ModelState.CurrentProgramUnit != nullptr ? ModelState.CurrentProgramUnit->Variable(i) : nullptr;
}

// Splits a variable list at separators and blanks outside brackets.
std::vector<std::string> SplitVariableList(std::string list) {
  std::vector<std::string> items;
  TrimShort(list, INT32_MAX);
  while (!list.empty()) {
    const int32_t cut = SplitExportItem(list);
    std::string item = list.substr(0, static_cast<size_t>(cut) - 1);
    // When nothing follows the item, cut is one past the size and substr at that offset would
    // throw; the empty list ends the loop instead.
    list = cut > static_cast<int32_t>(list.size()) ? "" : list.substr(static_cast<size_t>(cut));
    TrimShort(list, INT32_MAX);
    TrimShort(item, INT32_MAX);
    // Blanks around a separator yield empty items: "X , Y" is cut at the blank, leaving ", Y",
    // whose first item is empty and is dropped.
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// The names an item of the list stands for: itself, or a range's elements.
std::vector<std::string> ItemNames(const std::string& item) {
  if (item.find("..") == std::string::npos) return {item};
  return ExpandArrayRange(item);
}

// A string variable keeps the number of its text in Value, so the text is fetched and quoted. For
// other variables -999 is written in place of the value when UnknownPosition is 0.
std::string ValueText(const TVariableRecord& v) {
  std::string text;
  if (v.IsString) {
    text = "'" + StringConstText(static_cast<int32_t>(v.Value)) + "'";
  } else {
    const TDisplayFormat format{0, 8};
    text = RealToStr(format, v.UnknownPosition == 0 ? -999.0L : v.Value);
    TrimShort(text, INT32_MAX);
  }
  CutTo(text, kExportTextLength);
  return text;
}

// Builds the lines that open a new .TXT file: "-1 " and the negated count, then one line per
// variable. Two variables give "-1 -2"; T1 with Style 1, Digits 3 and units C gives "F3 T1 [C]". A
// name that is not found is left out of the count here and out of the row in ValueLine, so lines
// and values stay in step.
std::string HeaderText(const std::vector<std::string>& names) {
  std::string lines;
  int32_t count = 0;
  for (const std::string& name : names) {
    const TVariableRecord* v = MainVariable(name);
    if (v == nullptr) {
      SetMessageArg(1, name);
      CoreState.CalcErrorCode = kMsgExportVariableNotFound;
      continue;
    }
    const char letter = v->Style == 0 ? 'E' : v->Style == 1 ? 'F' : 'A';
    std::string line = std::string(1, letter) + std::to_string(v->Digits).substr(0, 1) + " " + name + " ";
    if (!v->Units.empty()) line += "[" + v->Units + "]";
    CutTo(line, kExportTextLength);
    lines += line + "\r\n";
    ++count;
  }
  if (count == 0) return "";
  return "-1 " + std::to_string(-count) + "\r\n" + lines;
}

std::string ValueLine(const std::vector<std::string>& names) {
  std::string line;
  bool first = true;
  for (const std::string& name : names) {
    const TVariableRecord* v = MainVariable(name);
    if (v == nullptr) {
      SetMessageArg(1, name);
      CoreState.CalcErrorCode = kMsgExportVariableNotFound;
      continue;
    }
    // The flag, not the position in the list, decides on the separator, so a skipped first name
    // leaves no separator at the start of the row.
    if (!first) line.push_back(CoreState.ArgumentSeparator);
    line += ValueText(*v);
    first = false;
  }
  return line;
}

// Writes output to target. Appending adds it at the end. Otherwise the
// file is replaced whole (ReplaceFileBytes): a reader, or a second program
// exporting to the same file at the same time, meets the old output or the
// new one whole, never a mix. 0, or the I/O result of the failure.
int32_t WriteExportFile(const std::string& name, const std::string& output, bool append) {
  if (append) {
    std::FILE* file = OpenFileInPlace(name, true);
    if (file == nullptr) return IOResultOfErrno(errno);
    // Cleared so that a failed write does not report an errno left by an earlier call.
    errno = 0;
    const bool written = std::fwrite(output.data(), 1, output.size(), file) == output.size();
    int error = written ? 0 : errno;
    // Buffered output may reach the disk only here, so a full disk can show up as a failed close.
    // The file is closed after a failed write too, and the error of the write is then the one
    // kept.
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) error = errno;
    return written && closed ? 0 : IOResultOfErrno(error);
  }
  return ReplaceFileBytes(name, output);
}

// One $EXPORT directive. False when the remaining directives must not be
// carried out (errors 565 and 566).
bool ExportOne(const std::string& directive, int32_t run) {
  std::string text = directive;
  TrimShort(text, INT32_MAX);
  bool appendAsked = false;
  if (UpperCaseText(text).starts_with("/A")) {
    appendAsked = true;
    const int32_t cut = SplitExportItem(text);
    text = cut > static_cast<int32_t>(text.size()) ? "" : text.substr(static_cast<size_t>(cut));
    TrimShort(text, INT32_MAX);
  }
  const int32_t cut = SplitExportItem(text);
  std::string target = text.substr(0, static_cast<size_t>(cut) - 1);
  TrimShort(target, INT32_MAX);
  const std::string list = cut > static_cast<int32_t>(text.size()) ? "" : text.substr(static_cast<size_t>(cut));

  // An unquoted target ending in "$" names a string variable that holds the file name; within
  // quotes the same text is taken literally.
  if (!target.starts_with("'") && target.ends_with("$")) {
    const TVariableRecord* v = MainVariable(target);
    if (v == nullptr) {
      SetMessageArg(1, target);
      SetMessageArg(2, "$Export");
      CoreState.CalcErrorCode = kMsgInvalidFileName;
      return false;
    }
    target = StringConstText(static_cast<int32_t>(v->Value));
  } else if (target.size() >= 2 && target.front() == '\'' && target.back() == '\'') {
    target = target.substr(1, target.size() - 2);
  }
  const bool clipboard = SameTextNoCase(target, "CLIPBOARD");
  const std::string extension = UpperExtension(target);
  if (!clipboard && extension != ".CSV" && extension != ".TXT") {
    CoreState.CalcErrorCode = kMsgExportExtension;
    return false;
  }

  // An existing file on the search path is appended to where it was found;
  // a new one goes where the plain form writes (the working directory).
  std::string path;
  // With FirstRun 1, run 1 replaces the file unless /A was given, while run 3 appends. A file that
  // does not exist yet is never appended to, so it still gets its header.
  const bool append = (LanguageState.FirstRun < run || appendAsked) && (clipboard || FileExistsOnPath(target, &path));
  if (append && !clipboard) target = path;
  const std::vector<std::string> items = SplitVariableList(list);
  std::vector<std::string> names;
  for (const std::string& item : items) {
    // Each item starts with a clear error code, because the range functions stop on a pending one.
    // A good item restores the earlier code; a failing one adds no names and leaves its own code
    // set, while the other items are still exported.
    const int32_t savedError = CoreState.CalcErrorCode;
    CoreState.CalcErrorCode = 0;
    std::vector<std::string> expanded = ItemNames(item);
    if (CoreState.CalcErrorCode == 0) {
      CoreState.CalcErrorCode = savedError;
      names.insert(names.end(), expanded.begin(), expanded.end());
    }
  }

  std::string output;
  if (!append && !clipboard && extension == ".TXT") output += HeaderText(names);
  output += ValueLine(names);

  if (clipboard) {
    std::string buffer;
    std::string old;
    // Clipboard text is stored without a final line break, so the break goes in front of the new
    // row when appending.
    if (append && Platform().GetClipboardText(old) && !old.empty()) {
      CutTo(old, kClipboardBufferLength);
      buffer = old + "\r\n";
    }
    buffer += output;
    CutTo(buffer, kClipboardBufferLength);
    Platform().SetClipboardText(buffer);
    return true;
  }
  // Ending the row here lets a later append start on a line of its own.
  output += "\r\n";
  if (const int32_t code = WriteExportFile(target, output, append); code != 0) {
    // The write failed, not the name: what happened is said, with the file
    // (a missing folder, a full disk, a refused write, a pipe nobody
    // reads), and the export stops.
    CoreState.MessageText = FileWriteErrorText(target, code);
    CoreState.CalcErrorCode = kMsgPreparedText;
    return false;
  }
  return true;
}

}  // namespace

// Returns the 1-based position of the first separator or blank outside brackets, or size + 1 when
// there is none, so that cut - 1 is the item's length in both cases. With a comma as separator,
// "X[1,2] Y" gives 7: the item is "X[1,2]" and the rest starts at offset 7.
int32_t SplitExportItem(const std::string& text) {
  int32_t depth = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (depth <= 0 && (c == CoreState.ArgumentSeparator || c == ' ')) return static_cast<int32_t>(k) + 1;
  }
  return static_cast<int32_t>(text.size()) + 1;
}

int32_t ReadRangeBound(const std::string& text) {
  std::string t = text;
  TrimShort(t, INT32_MAX);
  if (t.empty()) {
    CoreState.CalcErrorCode = kMsgArrayRangeError;
    return 0;
  }
  // A bound that starts with a digit must be digits throughout, so "12a" is an error and not a
  // variable name. Ten digits can still exceed 32 bits, hence the second look at ok after the
  // conversion.
  if (IsDigitChar(t[0])) {
    int32_t n = 0;
    bool ok = t.size() <= 10;
    for (char c : t) ok = ok && IsDigitChar(c);
    if (ok) StrToLongSafe(t, n, ok);
    if (!ok) CoreState.CalcErrorCode = kMsgArrayRangeError;
    return n;
  }
  const TVariableRecord* v = MainVariable(t);
  if (v == nullptr) return 0;
  if (v->UnknownPosition != kDeterminedVariable) {
    CoreState.CalcErrorCode = kMsgArrayRangeError;
    return 0;
  }
  const Extended r = RoundReal(v->Value);
  // Written as a negated range test so that a NaN, which fails every comparison, is refused as
  // well; converting such a value to int32_t would be undefined.
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) {
    CoreState.CalcErrorCode = kMsgArrayRangeError;
    return 0;
  }
  return static_cast<int32_t>(r);
}

// Takes the text behind the opening bracket. "1..3,2]" gives count 2, lows 1 and 2, highs 3 and 2:
// a single index becomes a range of one. After an error, count covers only the groups completed
// before it.
void ReadRangeBoundsList(const std::string& text, int32_t& count, std::array<int32_t, 3>& lows,
                         std::array<int32_t, 3>& highs) {
  count = 0;
  if (text.find("..") == std::string::npos) {
    CoreState.CalcErrorCode = kMsgSyntaxError;
    return;
  }
  size_t k = 0;
  for (;;) {
    const size_t end = text.find_first_of(std::string("]") + CoreState.ArgumentSeparator, k);
    if (end == std::string::npos) {
      // A group that never ends: the bound text is not closed.
      CoreState.CalcErrorCode = kMsgSyntaxError;
      return;
    }
    if (count == kMaxRangeGroups) {
      CoreState.CalcErrorCode = kMsgCommonArrayDimensions;
      return;
    }
    const std::string group = text.substr(k, end - k);
    const size_t dots = group.find("..");
    if (dots == std::string::npos) {
      lows[count] = highs[count] = ReadRangeBound(group);
    } else {
      lows[count] = ReadRangeBound(group.substr(0, dots));
      // The upper bound is read only after a good lower one, so the first error is the one
      // reported.
      if (CoreState.CalcErrorCode == 0) highs[count] = ReadRangeBound(group.substr(dots + 2));
    }
    if (CoreState.CalcErrorCode > 0) return;
    ++count;
    if (text[end] == ']') return;
    k = end + 1;
  }
}

std::vector<std::string> ExpandArrayRange(const std::string& item) {
  std::vector<std::string> names;
  const size_t open = item.find('[');
  if (open == std::string::npos) {
    CoreState.CalcErrorCode = kMsgSyntaxError;
    return names;
  }
  const std::string base = item.substr(0, open);
  int32_t count = 0;
  std::array<int32_t, 3> lows{};
  std::array<int32_t, 3> highs{};
  ReadRangeBoundsList(item.substr(open + 1), count, lows, highs);
  if (CoreState.CalcErrorCode > 0) return names;
  int64_t total = 1;
  for (int32_t g = 0; g < count; ++g) {
    // A range that runs downwards yields no names and sets no error.
    if (highs[g] < lows[g]) return names;
    // The product is formed in 64 bits: one group can span 2^32 values, and total is at most 10000
    // before each multiplication, so it cannot overflow.
    total *= static_cast<int64_t>(highs[g]) - lows[g] + 1;
    if (total > kMaxExportRangeElements) {
      CoreState.CalcErrorCode = kMsgArrayRangeError;
      return names;
    }
  }
  const std::string sep(1, CoreState.ArgumentSeparator);
  std::array<int32_t, 3> index = lows;
  for (;;) {
    std::string name = base + "[" + std::to_string(index[0]);
    for (int32_t g = 1; g < count; ++g) name += sep + std::to_string(index[g]);
    name += "]";
    CutTo(name, kExportTextLength);
    names.push_back(name);
    // The last index varies fastest.
    int32_t g = count - 1;
    // Works like an odometer: an index at its upper bound returns to its lower one and the carry
    // moves left. X[1..2,3..4] gives X[1,3], X[1,4], X[2,3], X[2,4]; g below 0 means that every
    // index has wrapped.
    while (g >= 0 && index[g] == highs[g]) {
      index[g] = lows[g];
      --g;
    }
    if (g < 0) break;
    ++index[g];
  }
  return names;
}

// Makes the main program the current unit for the lookups and restores the previous one
// afterwards, also when a directive ends the loop early. A variable that is not found or a bad
// range sets an error code but does not keep the next directives from running.
void ExportAfterRun(int32_t run) {
  TProgramUnitRecord* savedUnit = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  for (const std::string& directive : LanguageState.ExportDirectives) {
    if (!ExportOne(directive, run)) break;
  }
  ModelState.CurrentProgramUnit = savedUnit;
}

}  // namespace voq
