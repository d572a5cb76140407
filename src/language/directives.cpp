/*
 * Recognises statements that begin with "$" and carries out the setting or action their keyword
 * names. ProcessDirective matches the keyword and passes the rest to a helper, which writes to
 * shared state: options and units to ModelState, kept texts to LanguageState, errors to
 * CoreState.CalcErrorCode. Private marks, reference states and lookup files go through a
 * replaceable DirectiveServices object. $IMPORT opens a file or the clipboard as
 * LanguageState.ImportSource, and ImportValue then takes one token after another from its current
 * line. That source must be opened before values are read and closed afterwards, which
 * ImportDirective does.
 */
#include "language/directives.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "language/reader_state.h"
#include "language/reference_states.h"
#include "model/model_state.h"
#include "model/routines.h"
#include "model/document_settings.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"

namespace voq {

namespace {

constexpr int32_t kOpenAttempts = 11;  // the first try and 10 more

// The finished sentence goes into MessageText, and the error code set with it is kMsgPreparedText
// instead of a message number of its own.
void RefuseDirective(const std::string& name) {
  CoreState.MessageText = "The " + name + " directive is not available in this version.";
  CoreState.CalcErrorCode = kMsgPreparedText;
}

// The services until a later layer installs its own: the base class,
// which refuses the lookup-file directives.
DirectiveServices defaultServices;
static_assert(sizeof(DirectiveServices) == sizeof(void*), "a class without data members: nothing in it can change");

// The text after the first blank, "" when there is none.
std::string TextAfterFirstBlank(const std::string& text) {
  const size_t blank = text.find(' ');
  return blank == std::string::npos ? "" : text.substr(blank + 1);
}

// ON and OFF directives: 1, 0, or -1 for anything else (nothing changes).
int32_t OnOffValue(const std::string& upperDirective) {
  // A keyword without a blank after it has no option: "$LOCAL" or "$LOCALON" gives -1 and leaves
  // the setting as it was.
  if (upperDirective.find(' ') == std::string::npos) return -1;
  std::string option = TextAfterFirstBlank(upperDirective);
  RemoveBlanks(option);
  if (option == "ON") return 1;
  if (option == "OFF") return 0;
  return -1;
}

// Takes the result of OnOffValue directly: -1 must not reach the cast, where it would be stored as
// 255.
void SetOption(uint8_t& option, int32_t value) {
  if (value >= 0) option = static_cast<uint8_t>(value);
}

// Letters outside single quotes upper-cased: a quoted file name keeps its
// case, which matters on a case-sensitive file system.
std::string UpperCaseOutsideQuotes(const std::string& text) {
  std::string result = text;
  bool quoted = false;
  for (char& c : result) {
    // The toggle comes before the case change, so an opening quote protects the letters right
    // after it. Without a closing quote the rest of the text keeps its case.
    if (c == '\'') quoted = !quoted;
    if (!quoted && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// The $EXPORT text as it is kept: upper-cased outside quotes, except the
// target (after an optional "/A"), which keeps its case even unquoted: it
// names a file on a case-sensitive file system.
std::string ExportDirectiveText(const std::string& text) {
  size_t target = 0;
  if (UpperCaseText(text.substr(0, 2)) == "/A") {
    // SplitExportItem gives the 1-based position of the separator after the first item, which is
    // also the 0-based index of the character behind it. For "/A" ended by a blank that is 3, the
    // index where the target may start.
    target = static_cast<size_t>(SplitExportItem(text));
    while (target < text.size() && static_cast<unsigned char>(text[target]) <= ' ') ++target;
  }
  // With "/A" alone the split position lies behind the end of the text, and substr would throw
  // there; such a text has no target to protect.
  if (target >= text.size()) return UpperCaseOutsideQuotes(text);
  // The 1-based split position less 1 is the length of the target, so targetEnd is the index of
  // the separator behind it, or the text size when nothing follows.
  const size_t targetEnd = target + static_cast<size_t>(SplitExportItem(text.substr(target))) - 1;
  return UpperCaseOutsideQuotes(text.substr(0, target)) + text.substr(target, targetEnd - target) +
         UpperCaseOutsideQuotes(text.substr(targetEnd));
}

// $UNITSYSTEM: each word sets one field, left to right, so a word that
// depends on the unit system sees the system set by the words before it.
void ApplyUnitSystemWords(const std::string& upperDirective) {
  TDocumentSettingsRecord& s = ModelState.DocumentSettings;
  std::string rest = TextAfterFirstBlank(upperDirective);
  size_t k = 0;
  while (k < rest.size()) {
    while (k < rest.size() && rest[k] == ' ') ++k;
    size_t end = rest.find(' ', k);
    if (end == std::string::npos) end = rest.size();
    const std::string word = rest.substr(k, end - k);
    k = end;
    if (word.empty()) continue;
    // Read anew for each word: "ENG SI PA" sets the pressure code 2, while in "ENG PA SI" the word
    // PA is skipped because the system is still ENG when it is reached. Unknown words are skipped
    // without an error.
    const bool si = s.UnitSystem == 0;
    if (word == "SI") {
      s.UnitSystem = 0;
    } else if (word == "ENG") {
      s.UnitSystem = 1;
    } else if (word == "MASS") {
      s.MolarBasis = 0;
    } else if (word.starts_with("MOL")) {
      s.MolarBasis = 1;
    } else if (word.starts_with("DEG")) {
      SetAngleUnit(s, 0);
    } else if (word.starts_with("RAD")) {
      SetAngleUnit(s, 1);
    } else if (word == "KPA" || word == "PSIA") {
      // Both words store the same code, so either is accepted in either system, and neither
      // changes UnitSystem.
      s.PressureUnit = 0;
    } else if (word == "BAR" || word == "ATM") {
      s.PressureUnit = 1;
    } else if (word == "PA") {
      if (si) s.PressureUnit = 2;
    } else if (word == "MPA") {
      if (si) s.PressureUnit = 3;
    } else if (word == "C" || word == "F") {
      s.AbsoluteTemperature = 0;
    } else if (word == "K" || word == "R") {
      s.AbsoluteTemperature = 1;
    } else if (word == "J") {
      if (si) s.EnergyUnit = 0;
    } else if (word == "KJ") {
      if (si) s.EnergyUnit = 1;
    }
  }
}

// The innermost scope wins: inside a routine the routine is marked, even within a module;
// otherwise the module being read. In the main program the directive has no effect.
void MarkPrivate() {
  if (ModelState.CompilingFunctionIndex > 0) {
    Directives().MarkRoutinePrivate(ModelState.CompilingFunctionIndex);
  } else if (ModelState.ModuleNesting > 0 && ModelState.CurrentProgramUnit != nullptr &&
             ModelState.CurrentProgramUnit != ModelState.MainProgramUnit) {
    ModelState.CurrentProgramUnit->IsPrivate = 1;
  }
}

void SetComplexMode(int32_t value) {
  if (value < 0) return;
  // Compared before the preference is overwritten; afterwards a change could no longer be seen.
  const bool changed = ModelState.Preferences.ComplexMode != value;
  ModelState.Preferences.ComplexMode = static_cast<uint8_t>(value);
  if (ModelState.MainProgramUnit != nullptr) ModelState.MainProgramUnit->UnitComplexMode = static_cast<uint8_t>(value);
  if (changed && ModelState.MainStatementSeen) {
    // The equations read so far were compiled in the other mode.
    ShowAlert(GetMessageText(kMsgComplexModeChanged), kAlertWarningOk, true);
    // Equations in two modes cannot be mixed in one read, so the read is asked to stop; the new
    // mode is already stored.
    CoreState.AbortRequested = 1;
  } else if (changed && ModelState.ReusableEquations != nullptr) {
    // The records kept from the last read were compiled in the other mode
    // and would be taken over unchanged: the read starts again without them.
    LanguageState.RecompileRequested = true;
  }
}

void SetSumRow(int32_t value) {
  if (value < 0) return;
  const bool changed = ModelState.Preferences.TableSumRow != value;
  ModelState.Preferences.TableSumRow = static_cast<uint8_t>(value);
  // The window is touched only when the setting really changes, so repeating the directive on each
  // read costs nothing.
  if (changed) DirectiveWindowServices().ApplyTableSumRow(value == 1);
}

void SetArraysOption(int32_t value) {
  if (value < 0) return;
  ModelState.Preferences.UseArraysWindow = static_cast<uint8_t>(value);
  // OFF releases the window each time, even when the option was off before; ON only stores the
  // setting.
  if (value == 0) DirectiveWindowServices().FreeArraysWindow();
}

// --- The open $IMPORT source ----------------------------------------------------------

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t k = 0;
  // The test is <= so that an empty text still gives one empty line; the result therefore has at
  // least one element.
  while (k <= text.size()) {
    size_t end = text.find_first_of("\r\n", k);
    if (end == std::string::npos) {
      lines.push_back(text.substr(k));
      break;
    }
    lines.push_back(text.substr(k, end - k));
    // CR LF counts as one line end, a lone CR or LF as one too: "a\r\nb" gives "a" and "b".
    k = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    // A line end at the very end of the text does not add an empty last line.
    if (k == text.size()) break;
  }
  return lines;
}

// One line of the file without its line end; false at the end of the file.
bool ReadFileLine(std::FILE* file, std::string& line, int32_t& ioError) {
  line.clear();
  ioError = 0;
  int c = 0;
  // Tells an empty line from the end of the file: both leave line empty, but the empty line has
  // consumed its line feed. A last line without a line feed still counts as read.
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    // CR is dropped wherever it stands and ends no line here, unlike in SplitLines.
    if (c != '\r') line.push_back(static_cast<char>(c));
  }
  if (std::ferror(file)) {
    ioError = 100;  // the code the run-time gives for a failed read
    return false;
  }
  return any;
}

bool IsBlankText(const std::string& text) {
  for (char c : text) {
    // Control characters such as tabs count as blank. The cast keeps bytes above 127 from turning
    // negative and being taken for blanks.
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

// Makes the next data line current. False with an error set when there is none.
bool NextDataLine() {
  if (LanguageState.ImportSource.clipboard) {
    // Blank clipboard lines are skipped, whereas in a file the first blank line met here ends the
    // data.
    while (LanguageState.ImportSource.nextLine < LanguageState.ImportSource.lines.size()) {
      LanguageState.ImportSource.dataLine = LanguageState.ImportSource.lines[LanguageState.ImportSource.nextLine++];
      if (!IsBlankText(LanguageState.ImportSource.dataLine)) return true;
    }
    // When only checking, running out of clipboard data is reported as a cancel and not as the end
    // of the data.
    if (ModelState.CheckOnlyMode) {
      CoreState.CalcErrorCode = kMsgCancelled;
    } else {
      SetMessageArg(1, "Clipboard");
      CoreState.CalcErrorCode = kMsgEndOfData;
    }
    return false;
  }
  int32_t ioError = 0;
  if (!ReadFileLine(LanguageState.ImportSource.file, LanguageState.ImportSource.dataLine, ioError)) {
    if (ioError != 0) {
      SetMessageArg(1, std::to_string(ioError));
      SetMessageArg(2, LanguageState.ImportSource.name);
      CoreState.CalcErrorCode = kMsgUnexpectedReadError;
    } else {
      SetMessageArg(1, LanguageState.ImportSource.name);
      CoreState.CalcErrorCode = kMsgEndOfData;
    }
    return false;
  }
  if (IsBlankText(LanguageState.ImportSource.dataLine)) {
    SetMessageArg(1, LanguageState.ImportSource.name);
    CoreState.CalcErrorCode = kMsgEndOfData;
    return false;
  }
  return true;
}

bool OpenImportSource(const std::string& source) {
  // Overwrites the old state without closing its file, so a source still open must go through
  // CloseImportSource first.
  LanguageState.ImportSource = TImportSource{};
  if (SameTextNoCase(source, "CLIPBOARD")) {
    std::string text;
    if (!Platform().GetClipboardText(text) || text.empty()) {
      CoreState.CalcErrorCode = kMsgClipboardEmpty;
      return false;
    }
    LanguageState.ImportSource.clipboard = true;
    LanguageState.ImportSource.name = "Clipboard";
    LanguageState.ImportSource.lines = SplitLines(text);
    LanguageState.ImportSource.nextLine = 1;
    LanguageState.ImportSource.dataLine =
        LanguageState.ImportSource.lines.empty() ? "" : LanguageState.ImportSource.lines[0];
    LanguageState.ImportSource.active = true;
    return true;
  }
  std::string path;
  if (!FileExistsOnPath(source, &path)) {
    SetMessageArg(1, source);
    CoreState.CalcErrorCode = kMsgFileNotFound;
    return false;
  }
  LanguageState.ImportSource.name = source;
  // Stops at the first success; the attempts follow one another without a pause.
  for (int32_t attempt = 0; attempt < kOpenAttempts && LanguageState.ImportSource.file == nullptr; ++attempt) {
    LanguageState.ImportSource.file = std::fopen(path.c_str(), "rb");
  }
  int32_t ioError = 0;
  if (LanguageState.ImportSource.file == nullptr) {
    ioError = 2;  // file not found or not accessible
  } else {
    // An empty file is no read failure: its first line is empty, and the
    // first value wanted reports the end of the data (654).
    ReadFileLine(LanguageState.ImportSource.file, LanguageState.ImportSource.dataLine, ioError);
  }
  if (ioError != 0) {
    SetMessageArg(1, std::to_string(ioError));
    SetMessageArg(2, source);
    CoreState.CalcErrorCode = kMsgUnexpectedReadError;
    if (LanguageState.ImportSource.file != nullptr) std::fclose(LanguageState.ImportSource.file);
    // The pointer is cleared after fclose so that a later CloseImportSource does not close the
    // same file again.
    LanguageState.ImportSource.file = nullptr;
    return false;
  }
  LanguageState.ImportSource.active = true;
  return true;
}

// Reads a number written with a point (the directive's own text), whatever
// the process locale: strtold would follow a decimal-comma locale.
bool ParsePlainNumber(const std::string& text, Extended& value) {
  // Checked as a double, so a number beyond that range, such as 1e400, is refused even where
  // Extended could hold it.
  return TryStrToReal(text, value) && std::isfinite(static_cast<double>(value));
}

}  // namespace

// With no file open only the state is reset, so a second call does no harm. After it ImportValue
// finds no active source and returns.
void CloseImportSource() {
  if (LanguageState.ImportSource.file != nullptr) std::fclose(LanguageState.ImportSource.file);
  LanguageState.ImportSource = TImportSource{};
}

void DirectiveServices::MarkRoutinePrivate(int32_t routineSlot) {
  if (TRoutineRecord* r = RoutineAt(routineSlot)) r->IsPrivate = 1;
}
void DirectiveServices::SetReferenceState(const std::string& directive) { SetReferenceStateDirective(directive); }
void DirectiveServices::SaveLookupDirective(const std::string&) { RefuseDirective("$SAVELOOKUP"); }
void DirectiveServices::OpenLookupDirective(const std::string&) { RefuseDirective("$OPENLOOKUP"); }

// Falls back to the base class while nothing is installed; installing null brings that state back.
// The installed object is not owned here and must outlive its use.
DirectiveServices& Directives() {
  DirectiveServices* services = LanguageState.Seams.Directives;
  return services != nullptr ? *services : defaultServices;
}
void SetDirectiveServices(DirectiveServices* services) { LanguageState.Seams.Directives = services; }

// Gives the 1-based position of the first separator outside square brackets, or 0 without one.
// With a comma as separator "A[1,2],B" gives 7: the comma at index 3 is skipped at depth 1, and
// substr(7) is then "B".
int32_t NextListItem(const std::string& text) {
  int32_t depth = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '[') ++depth;
    if (text[k] == ']') --depth;
    if (depth <= 0 && text[k] == CoreState.ArgumentSeparator) return static_cast<int32_t>(k) + 1;
  }
  return 0;
}

void SetTabWidth(const std::string& directive) {
  std::string rest = TextAfterFirstBlank(directive);
  TrimShort(rest, INT32_MAX);
  Extended factor = 0;
  // At least one character must stand before the two-letter unit, so "CM" alone is a syntax error
  // and the substr calls below stay in range.
  bool ok = rest.size() > 2;
  if (ok) {
    const std::string unit = UpperCaseText(rest.substr(rest.size() - 2));
    if (unit == "CM") {
      factor = 1.0L / 2.54L;
    } else if (unit == "IN") {
      factor = 1.0L;
    } else {
      ok = false;  // no other unit has a defined factor
    }
  }
  Extended number = 0;
  if (ok) {
    std::string text = rest.substr(0, rest.size() - 2);
    TrimShort(text, INT32_MAX);
    // ParsePlainNumber wants a point, so with a decimal comma "0,5" becomes "0.5" first.
    if (CoreState.DecimalSeparator == ',') {
      const size_t comma = text.find(',');
      if (comma != std::string::npos) text[comma] = '.';
    }
    ok = ParsePlainNumber(text, number);
  }
  Extended width = 0;
  if (ok) {
    // The width is kept in hundredths of a pixel: 1 CM at 96 pixels per inch is 1 / 2.54 * 96 *
    // 100, rounded to 3780.
    width = std::round(number * factor * DirectiveWindowServices().ScreenPixelsPerInch() * 100);
    // Must be tested before the cast to int16_t. At 96 pixels per inch the limit of 32767 is
    // reached at about 3.4 inches.
    ok = width >= 0 && width <= INT16_MAX;
  }
  if (!ok) {
    SetMessageArg(1, "TABWIDTH");
    // Reported by an alert only: CalcErrorCode is not set here and the old width stays.
    ShowAlert(GetMessageText(kMsgDirectiveSyntax), kAlertWarningOk, true);
    return;
  }
  const auto newWidth = static_cast<int16_t>(width);
  if (newWidth != ModelState.Preferences.TabWidth) {
    ModelState.Preferences.TabWidth = newWidth;
    DirectiveWindowServices().ApplyEquationFontSettings();
  }
}

void ImportValue(const std::string& name) {
  if (!LanguageState.ImportSource.active) return;
  // A new line is fetched only when the current one is used up, so the values of one directive may
  // run over several lines.
  if (IsBlankText(LanguageState.ImportSource.dataLine) && !NextDataLine()) return;
  std::string token;
  SplitFirstToken(LanguageState.ImportSource.dataLine, token);
  int32_t i = FindVariable(name);
  if (CoreState.CalcErrorCode > 0) return;
  if (i <= 0) {
    AddVariable(name);
    if (CoreState.CalcErrorCode > 0) return;
    // AddVariable appends to the current unit, so the new variable's index is the count.
    i = ModelState.CurrentProgramUnit->VariableCount;
  }
  RegisterVariableUse(i, name);
  TVariableRecord* v = ModelState.CurrentProgramUnit->Variable(i);
  if (v == nullptr) return;
  // The value comes from the data, so the variable is no longer an unknown to be solved for and
  // leaves the variable order.
  v->UnknownPosition = kDeterminedVariable;
  RemoveFromVarOrder(i);
  if (v->IsString) {
    // A string variable holds the index of its text in the string constants, not the text;
    // ImportDirective turns such an index back with StringConstText.
    v->Value = StringConstIndex(token);
    return;
  }
  Extended value = 0;
  int32_t errorPos = 0;
  StrToReal(token, value, errorPos);
  if (errorPos != 0) {
    SetMessageArg(1, std::to_string(errorPos));
    SetMessageArg(2, token);
    SetMessageArg(3, LanguageState.ImportSource.name);
    CoreState.CalcErrorCode = kMsgIllegalCharacterInString;
    return;
  }
  v->Value = value;
}

void ImportRange(const std::string& name) {
  const std::vector<std::string> elements = ExpandArrayRange(name);
  for (const std::string& element : elements) {
    // Tested before each element, so an error from expanding the range or from the previous value
    // stops the import.
    if (CoreState.CalcErrorCode > 0) return;
    ImportValue(element);
  }
}

void ImportDirective(const std::string& text) {
  std::string rest = text;
  TrimShort(rest, INT32_MAX);
  std::vector<std::string> items;
  while (!rest.empty()) {
    int32_t cut = SplitExportItem(rest);
    // cut is the 1-based position of the separator: with cut 2, "X Y" gives the item "X" and the
    // rest "Y". For the last item cut lies behind the end, where substr would throw, hence the
    // test below.
    std::string item = rest.substr(0, static_cast<size_t>(cut) - 1);
    rest = cut > static_cast<int32_t>(rest.size()) ? "" : rest.substr(static_cast<size_t>(cut));
    TrimShort(rest, INT32_MAX);
    // Separators in a row give empty items, which are dropped and use up no value.
    if (!item.empty()) items.push_back(item);
  }
  if (items.empty()) return;

  std::string source = items[0];
  // The size test keeps a single quote character from counting as both the opening and the closing
  // one.
  if (source.size() >= 2 && source.front() == '\'' && source.back() == '\'') {
    source = source.substr(1, source.size() - 2);
  } else if (source.back() == '$') {
    // The file name variable belongs to the main program, but FindVariable works on the current
    // unit, so the unit is switched for the lookup and put back. The error code is restored too,
    // so that the lookup leaves no error of its own.
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t savedError = CoreState.CalcErrorCode;
    const int32_t i = FindVariable(source);
    CoreState.CalcErrorCode = savedError;
    const TVariableRecord* v =
        ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(i) : nullptr;
    ModelState.CurrentProgramUnit = saved;
    if (v == nullptr) {
      SetMessageArg(1, source);
      SetMessageArg(2, "$Import");
      CoreState.CalcErrorCode = kMsgInvalidFileName;
      return;
    }
    source = StringConstText(static_cast<int32_t>(v->Value));
  }
  if (!OpenImportSource(source)) return;
  for (size_t k = 1; k < items.size() && CoreState.CalcErrorCode <= 0; ++k) {
    if (items[k].find("..") != std::string::npos) {
      ImportRange(items[k]);
    } else {
      ImportValue(items[k]);
    }
  }
  // Reached after a failed value as well, since the loop ends on an error instead of returning;
  // the file does not stay open.
  CloseImportSource();
}

void ProcessDirective(std::string& statement, bool& handled) {
  std::string text = statement;
  TrimShort(text, INT32_MAX);
  // handled is only ever set to true here, so the caller must clear it beforehand. For ordinary
  // statements and unknown keywords it stays as it was.
  if (text.empty() || text[0] != '$') return;
  const std::string upper = UpperCaseText(text.substr(1));
  const std::string upperDirective = "$" + upper;
  // The first keyword that begins the directive wins: $UNITSYSTEM matches
  // UNITS, $INTEGRALTABLE matches INTEGRAL and $WARNINGS matches WARN.
  static const char* const kKeywords[] = {"WARN",     "REFERENCE", "LOCAL",  "CHECKUNITS", "UNITS",
                                          "PRIVATE",  "TABWIDTH",  "SAVELOOK", "INTEGRAL",  "EXPORT",
                                          "IMPORT",   "OPENLOOK",  "ARRAY",  "COMPLEX",    "SUMROW"};
  // The index found is the case number in the switch below, so a keyword and its case must move
  // together. SUMROW is the default case: a keyword added behind it needs a case of its own.
  int32_t which = -1;
  for (int32_t k = 0; k < static_cast<int32_t>(std::size(kKeywords)); ++k) {
    if (upper.starts_with(kKeywords[k])) {
      which = k;
      break;
    }
  }
  if (which < 0) return;
  handled = true;
  // Counts the "$" as well: 7 for EXPORT. Cutting here and not at the first blank lets "$EXPORT/A"
  // keep its "/A".
  const size_t keywordEnd = 1 + std::string(kKeywords[which]).size();
  switch (which) {
    case 0: {  // WARN
      const int32_t value = OnOffValue(upperDirective);
      if (value >= 0) {
        // The flag is kept twice, in the running state and in the preferences, and both must
        // change together.
        CoreState.ShowWarningMessages = value == 1;
        ModelState.Preferences.WarningsB = static_cast<uint8_t>(value == 1);
      }
      break;
    }
    case 1:
      Directives().SetReferenceState(upperDirective);
      break;
    case 2:
      SetOption(ModelState.Preferences.ShowLocalVariables, OnOffValue(upperDirective));
      break;
    case 3:
      SetOption(ModelState.Preferences.CheckUnitsAutomatically, OnOffValue(upperDirective));
      break;
    case 4:
      ApplyUnitSystemWords(upperDirective);
      break;
    case 5:
      MarkPrivate();
      break;
    case 6:
      SetTabWidth(upperDirective);
      break;
    case 7:
      // The lookup directives get the text in its own case, since upper-casing would change a file
      // name.
      Directives().SaveLookupDirective(text);
      break;
    case 8: {  // INTEGRAL
      std::string rest = TextAfterFirstBlank(upperDirective);
      rest = TrimLeftBlanksAndControls(rest);
      if (rest.size() > kShortTextLength) rest.resize(kShortTextLength);
      // A later directive replaces the earlier one, whereas $EXPORT texts are collected in the
      // order they are read.
      LanguageState.IntegralTableDirective = rest;
      break;
    }
    case 9: {  // EXPORT: the text after the keyword itself
      std::string rest = text.substr(keywordEnd);
      rest = TrimLeftBlanksAndControls(rest);
      LanguageState.ExportDirectives.push_back(ExportDirectiveText(rest));
      break;
    }
    case 10:
      ImportDirective(text.substr(keywordEnd));
      break;
    case 11:
      Directives().OpenLookupDirective(text);
      break;
    case 12:
      SetArraysOption(OnOffValue(upperDirective));
      break;
    case 13:
      SetComplexMode(OnOffValue(upperDirective));
      break;
    default:
      SetSumRow(OnOffValue(upperDirective));
      break;
  }
}

}  // namespace voq
