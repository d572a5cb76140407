/*
 * Handles the drop-down lists of diagram items: choosing an entry, loading and editing the list,
 * and turning an entry into display text. An entry can carry statements after "//", and a
 * statement of the form name=? makes that variable's item an input while the entry is chosen,
 * which calls for a recalculation. ChoiceIndex, Text and Value of an item describe one and the
 * same entry and are set together. A list read from a file is tied to it by ChoicesFile, the
 * number of a string constant holding the path, and by FileTime, which decides whether the file is
 * read again.
 */
#include "diagram/drop_down.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "language/equation_reader.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr size_t kMaxCaption = 58;

// The statements after "//", split at the statement separator; with ":" a
// statement beginning with CALL is not split.
std::vector<std::string> EntryStatements(const std::string& text) {
  std::vector<std::string> out;
  const size_t slashes = text.find("//");
  if (slashes == std::string::npos) return out;
  std::string list = text.substr(slashes + 2);
  const char separator = StatementSeparatorChar();
  while (!list.empty()) {
    list = TrimLeftBlanks(list);
    if (list.empty()) break;
    size_t cut = list.find(separator);
    // With ':' as separator a CALL takes the whole rest of the list as one statement, because its
    // own argument list can contain a colon.
    if (separator == ':' && UpperCaseText(list.substr(0, 4)) == "CALL") cut = std::string::npos;
    out.push_back(list.substr(0, cut));
    list = cut == std::string::npos ? std::string() : list.substr(cut + 1);
  }
  return out;
}

// The pointer leads into the Entries vector, so it is valid only until the list is replaced. A
// missing list and an index out of range both give nullptr.
const std::string* SelectedEntryOf(const TDiagramItemRecord& item) {
  const TDiagramDropDown* d = item.Control.get();
  if (d == nullptr || item.ChoiceIndex < 0 || size_t(item.ChoiceIndex) >= d->Entries.size()) return nullptr;
  return &d->Entries[size_t(item.ChoiceIndex)];
}

int64_t FileTimeOf(const std::string& path, bool& exists) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(path, ec);
  // Any error counts as a missing file, not just an absent one; the error_code overload keeps the
  // call from throwing.
  exists = !ec;
  if (ec) return 0;
  const int64_t ticks = int64_t(t.time_since_epoch().count());
  // 0 means "never read": a file stamped at the clock's epoch still counts.
  return ticks == 0 ? 1 : ticks;
}

// Needs a Control. The position is kept, not the text: after a reload, choice 3 is whatever now
// stands at index 3, and an index beyond the new list falls back to 0. With an empty list Text and
// Value stay as they were.
void KeepSelection(TDiagramItemRecord& item) {
  const auto& entries = item.Control->Entries;
  if (item.ChoiceIndex < 0 || size_t(item.ChoiceIndex) >= entries.size()) item.ChoiceIndex = 0;
  if (!entries.empty()) {
    item.Text = entries[size_t(item.ChoiceIndex)];
    item.Value = Extended(StringConstIndex(item.Text));
  }
}

}  // namespace

void SwitchInputs(const std::string& text, bool toInputs) {
  for (std::string statement : EntryStatements(text)) {
    // Blanks are removed first, so "x = ?" is found as "x=?"; names are compared in upper case,
    // which makes the match independent of case.
    std::erase(statement, ' ');
    const size_t mark = statement.find("=?");
    if (mark == std::string::npos) continue;
    const std::string name = UpperCaseText(statement.substr(0, mark));
    for (auto& item : DiagramState.MainDiagram.ItemList) {
      TVariableRecord* v = DiagramItemVariable(*item);
      if (v == nullptr || UpperCaseText(v->Name) != name) continue;
      if (toInputs && item->Kind == kDiagramOutputItem) {
        item->Kind = kDiagramInputItem;
        item->Text = DiagramValueText(*v, v->Value);
        // The calculation takes an input's value from the item: it must be
        // the value the item shows, not whatever the record held before.
        item->Value = v->Value;
      } else if (!toInputs && item->Kind == kDiagramInputItem) {
        item->Kind = kDiagramOutputItem;
      }
      // The first item showing the variable ends the search, whether or not its kind had to
      // change.
      break;
    }
  }
}

TChoiceOutcome ChoiceChanged(TDiagramItemRecord& item, int32_t index) {
  TChoiceOutcome outcome;
  if (item.Control == nullptr || index < 0 || size_t(index) >= item.Control->Entries.size()) return outcome;
  DiagramState.MainDiagram.EditItem = &item;
  // Remembered before the flag is cleared, because a choice without statements asks for a repaint
  // only if a solution was on display.
  const bool hadSolution = ModelState.SolutionAvailable;
  ModelState.SolutionAvailable = false;
  const std::string previous = item.Text;
  const std::string chosen = item.Control->Entries[size_t(index)];
  const bool a = previous.find("//") != std::string::npos;
  const bool b = chosen.find("//") != std::string::npos;
  // The old entry's inputs are released before the new entry's are made. In the other order a
  // variable named by both entries would end up as an output.
  if (a) SwitchInputs(previous, false);
  if (b) SwitchInputs(chosen, true);
  item.ChoiceIndex = int16_t(index);
  item.Text = chosen;
  item.Value = Extended(StringConstIndex(chosen));
  DiagramState.MainDiagram.LastEditItem = &item;
  MarkDocumentChanged();
  if (!a && !b) {
    outcome.Repaint = hadSolution;
    return outcome;
  }
  // No user command asked for this calculation: a "$OPENLOOKUP ?" in the
  // entries must not open a file dialog in the middle of a choice.
  ModelState.DiagramUpdatingInputs = true;
  DoDiagramUpdate();
  ModelState.DiagramUpdatingInputs = false;
  outcome.Updated = true;
  outcome.Repaint = true;
  return outcome;
}

bool ReadChoicesFile(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    // Splits at either line-end character and drops empty pieces, so a file with CR LF endings
    // gives no blank entries: "A\r\n\r\nB" yields A and B.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// Returns true only when the entries were replaced. The time is taken before the contents, so a
// file written in between shows a different time at the next call and is read again. If reading
// fails, FileTime stays as it was and the next call tries again.
bool ReloadChoices(TDiagramItemRecord& item) {
  if (item.Control == nullptr || item.ChoicesFile <= 0) return false;
  const std::string path = StringConstText(item.ChoicesFile);
  bool exists = false;
  const int64_t time = FileTimeOf(path, exists);
  if (!exists) {
    item.ChoicesFile = 0;  // the old entries stay
    return false;
  }
  // Any difference counts, so a file replaced by an older copy is also reloaded.
  if (time == item.Control->FileTime) return false;
  std::vector<std::string> lines;
  if (!ReadChoicesFile(path, lines)) return false;
  item.Control->Entries = std::move(lines);
  item.Control->FileTime = time;
  KeepSelection(item);
  return true;
}

bool UpdateDiagramLookupChoice(const std::string& /*directive*/, const std::string& fileName) {
  for (auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->Control == nullptr || item->Kind != kDiagramInputItem) continue;
    const std::string* selected = SelectedEntryOf(*item);
    if (selected == nullptr) continue;
    const size_t slashes = selected->find("//");
    if (slashes == std::string::npos) continue;
    const std::string upper = UpperCaseText(*selected);
    // The position found in the upper-case copy is used in the entry itself, which relies on
    // UpperCaseText keeping the length.
    const size_t directive = upper.find("$OPENLOOKUP", slashes);
    if (directive == std::string::npos) continue;
    const size_t mark = selected->find(" ?", directive);
    if (mark == std::string::npos || selected->find("??", slashes) != std::string::npos) continue;
    std::string changed = *selected;
    // Replaces just the question mark and keeps the blank before it: "Air//$OPENLOOKUP ?" with
    // props.txt becomes "Air//$OPENLOOKUP props.txt". The work is done on a copy because selected
    // points into the list being changed.
    changed.replace(mark + 1, 1, fileName);
    item->Control->Entries[size_t(item->ChoiceIndex)] = changed;
    // The entry's text has changed, so the item's Text and string number must be renewed from it.
    KeepSelection(*item);
    MarkDocumentChanged();
    return true;
  }
  return false;
}

bool HasDropDownStrings() {
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->Control != nullptr) return true;
  return false;
}

int32_t CountDropDownStrings() {
  int32_t n = 0;
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->Control != nullptr) n += int32_t(item->Control->Entries.size());
  return n;
}

std::string DropDownEntryShown(const std::string& entry) {
  // Without "//" find gives npos, and substr then takes the whole entry.
  std::string s = entry.substr(0, entry.find("//"));
  struct TSwap {
    const char* from;
    const char* to;
  };
  for (const TSwap& w : {TSwap{"_DOT", "\\."}, TSwap{"_BAR", "\\_"}, TSwap{"_HAT", "\\^"}, TSwap{"|STAR", "*"},
                         TSwap{"|PLUS", "|+"}}) {
    const std::string from = w.from;
    // Searched in an upper-case copy so that m_dot and m_DOT both match; the copy is made anew
    // each time because the replacement shifts the text. The search resumes behind the inserted
    // characters.
    for (size_t at = UpperCaseText(s).find(from); at != std::string::npos; at = UpperCaseText(s).find(from, at)) {
      s.replace(at, from.size(), w.to);
      at += std::string(w.to).size();
    }
  }
  return s;
}

// Works on the text DropDownEntryShown returns, so the statements are already gone. Quotes are
// dropped but protect what they enclose: T_in becomes Tin, while 'T_in' becomes T_in. A backslash
// takes the following character with it, so m_dot, shown as "m\.", becomes m.
std::string DropDownEntryPlain(const std::string& entry) {
  const std::string s = DropDownEntryShown(entry);
  std::string out;
  bool literal = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'') {
      literal = !literal;
      continue;
    }
    if (literal) {
      out += c;
      continue;
    }
    if (c == '\\') {
      ++i;  // a code letter or accent mark: not drawn as text
      continue;
    }
    if (c == '_' || c == char(1)) continue;
    out += c;
  }
  return out;
}

bool BeginEditStrings(TDiagramItemRecord& item, TDiagramStringsFields& fields) {
  fields = TDiagramStringsFields{};
  const TVariableRecord* v = DiagramItemVariable(item);
  fields.Caption = ("Enter allowable strings for " + (v != nullptr ? v->Name : std::string())).substr(0, kMaxCaption);
  if (item.ChoicesFile > 0) {
    const std::string path = StringConstText(item.ChoicesFile);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      SetMessageArg(1, path);
      ShowAlert(GetMessageText(kMsgFileNotFound), kAlertErrorOk, true);
      // The link to the file is given up, so the next call offers the entries the item already
      // holds.
      item.ChoicesFile = 0;
      return false;
    }
    fields.ReadFromFile = true;
    fields.FileName = path;
    ReadChoicesFile(path, fields.Lines);
    return true;
  }
  if (item.Control != nullptr) fields.Lines = item.Control->Entries;
  return true;
}

void ApplyEditStrings(TDiagramItemRecord& item, const TDiagramStringsFields& fields) {
  if (item.Control == nullptr) item.Control = std::make_shared<TDiagramDropDown>();
  std::vector<std::string> entries;
  for (const std::string& line : fields.Lines)
    if (!line.empty()) entries.push_back(line);
  item.Control->Entries = std::move(entries);
  if (fields.ReadFromFile && !fields.FileName.empty()) {
    item.ChoicesFile = int16_t(StringConstIndex(fields.FileName));
    bool exists = false;
    // Storing the file's time keeps ReloadChoices from replacing these entries until the file
    // changes. If the file does not exist yet the time is 0, which differs from that of an
    // existing file.
    item.Control->FileTime = FileTimeOf(fields.FileName, exists);
  }
  KeepSelection(item);
  MarkDocumentChanged();
}

// The reader's part in a "$OPENLOOKUP ?" answer is the drop-downs', so it
// sits with them.
bool TDiagramInputReader::UpdateDiagramLookupChoice(const std::string& directive, const std::string& fileName) {
  // The qualifier is needed: the bare name would find this member first, and the function would
  // call itself without end.
  if (!voq::UpdateDiagramLookupChoice(directive, fileName)) return false;
  if (ChoicesChanged) ChoicesChanged();
  return true;
}

}  // namespace voq
