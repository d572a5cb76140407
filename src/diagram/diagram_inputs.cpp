/*
 * Moves values between the diagram's input and output items, the edit box they share and the
 * variables of the main program unit. LoadShow fills the box from CurrentItem and makes that item
 * EditItem; UnloadHide parses the box back into EditItem and its variable, or reopens the box when
 * the value is refused. RespondtoTabKey chains the two, committing one input before it opens the
 * next. Edit box commits and text changes clear ModelState.SolutionAvailable, which
 * DiagramItemText reads when it builds an output's text. The item pointers in
 * DiagramState.MainDiagram are shared state, so code that erases an item has to clear them first.
 */
#include "diagram/diagram_inputs.h"

#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "diagram/diagram_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "solver/one_unknown.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// Messages about typed values are not stacked: none within this long of
// the last message or commit.
constexpr uint32_t kMessageQuietMs = 1000;
constexpr char kInputsGreyMarker = char(1);

// The subtraction is unsigned, so a wrapped tick counter still gives the true distance: last
// 0xFFFFFF00 and now 0x00000200 give 768 ms, still quiet. Exactly 1000 ms is quiet too, and before
// the first noted time the period counts as over.
bool QuietPeriodOver(const TDiagramEditState& edit) {
  const uint32_t now = uint32_t(Platform().TickCount());
  return !edit.LastMessageTimeSet || now - edit.LastMessageTime > kMessageQuietMs;
}

void NoteMessageTime(TDiagramEditState& edit) {
  edit.LastMessageTime = uint32_t(Platform().TickCount());
  edit.LastMessageTimeSet = true;
}

// A refused value: the message (unless one was shown a moment ago), and
// the edit open again over the item with its text selected.
void ReopenAfterMessage(TDiagramEditState& edit, int32_t message) {
  // Message 0 means the quiet period suppressed the alert; the edit below is reopened all the
  // same. The callers set the message arguments beforehand, since the text is fetched here.
  if (message != 0) ShowAlert(GetMessageText(message), kAlertErrorOk, true);
  // UnloadHide stores LastEditItem before it parses, so the refused item can be found again even
  // if EditItem is null by now.
  if (DiagramState.MainDiagram.EditItem == nullptr)
    DiagramState.MainDiagram.EditItem = DiagramState.MainDiagram.LastEditItem;
  edit.EditVisible = true;
  edit.EditTextSelected = true;
  edit.EditFocused = true;
  // Stays set until a later value passes in UnloadHide.
  edit.KeepEditing = true;
}

// Returns a reference, either into Entries or to a shared empty string, so it must not be held
// across a change of the list. ChoiceIndex is 0-based here; -1 or an index equal to the entry
// count gives the empty string.
const std::string& SelectedEntry(const TDiagramItemRecord& item) {
  static const std::string none;
  const TDiagramDropDown* d = item.Control.get();
  if (d == nullptr || item.ChoiceIndex < 0 || size_t(item.ChoiceIndex) >= d->Entries.size()) return none;
  return d->Entries[size_t(item.ChoiceIndex)];
}

bool InWindow(const TDiagramItemRecord& item, const TDiagramWindowModel& window) {
  return item.WindowNumber == window.WindowNumber;
}

}  // namespace

// VarIndex is 1-based, so 0 means no variable. Callers must handle nullptr, as the index can
// outlast the variable it named.
TVariableRecord* DiagramItemVariable(const TDiagramItemRecord& item) {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr || item.VarIndex < 1 || item.VarIndex > main->VariableCount) return nullptr;
  return main->Variable(item.VarIndex);
}

// A string variable's numeric value is the index of its string constant; it is rounded rather than
// truncated, so 2.9999 finds constant 3.
std::string DiagramValueText(const TVariableRecord& v, Extended value) {
  if (v.IsString != 0) return StringConstText(int32_t(std::lround(double(value))));
  return FormatValue(TDisplayFormat{v.Style, v.Digits}, value);
}

void LoadShow(TDiagramWindowModel& /*window*/, TDiagramEditState& edit) {
  TDiagramItemRecord* item = DiagramState.MainDiagram.CurrentItem;
  // Set even when null, so a later UnloadHide has nothing to commit.
  DiagramState.MainDiagram.EditItem = item;
  if (item == nullptr) return;
  if (item->Control != nullptr) {
    item->Text = SelectedEntry(*item);
    return;
  }
  edit.EditText = item->Text;
  edit.EditVisible = true;
  // With the tool bar shown the box still appears over the input, but it can be neither typed into
  // nor focused.
  edit.EditEnabled = !edit.EditMode;
  edit.EditFocused = !edit.EditMode;
  if (!edit.EditMode) DiagramState.MainDiagram.CurrentItem = item;
}

// True means the caller may move on, which includes having nothing to commit: no EditItem, a
// hidden box on an item without a drop-down, or an item that is not an input. False means the
// value was refused and the box is open again.
bool UnloadHide(TDiagramWindowModel& /*window*/, TDiagramEditState& edit) {
  TDiagramItemRecord* item = DiagramState.MainDiagram.EditItem;
  if (item == nullptr || (!edit.EditVisible && item->Control == nullptr) || item->Kind != kDiagramInputItem)
    return true;
  DiagramState.MainDiagram.LastEditItem = item;
  if (item->Control != nullptr) {
    item->Text = SelectedEntry(*item);
    // A drop-down commits into the item alone: the value is the string constant's index, and the
    // return comes before the edit box or the variable is touched.
    item->Value = Extended(StringConstIndex(item->Text));
    return true;
  }
  if (TVariableRecord* v = DiagramItemVariable(*item)) {
    const std::string typed = edit.EditText;
    Extended value = 0;
    if (v->IsString != 0) {
      // For a string variable there is no parse or limit check. The constant's index goes into
      // Guess as well as Value.
      value = Extended(StringConstIndex(typed));
      v->Guess = value;
    } else {
      bool ok = false;
      value = ParseReal(typed, ok);
      if (!ok) {
        int32_t message = 0;
        if (QuietPeriodOver(edit)) {
          // Noted before the alert goes up, so another attempt within 1000 ms of this moment
          // reopens the edit without a second alert.
          NoteMessageTime(edit);
          SetMessageArg(1, v->Name);
          message = kMsgIllegalInput;
        }
        ReopenAfterMessage(edit, message);
        return false;
      }
      // With limits 0 and 100, both 0 and 100 pass and 100.5 is refused. Nothing has been stored
      // in the item or variable yet, so both keep their old value.
      if (value < v->LowerLimit || value > v->UpperLimit) {
        int32_t message = 0;
        if (QuietPeriodOver(edit)) {
          NoteMessageTime(edit);
          const TDisplayFormat format{v->Style, v->Digits};
          SetMessageArg(1, v->Name);
          SetMessageArg(2, FormatValue(format, v->LowerLimit));
          SetMessageArg(3, FormatValue(format, v->UpperLimit));
          message = kMsgValueRange;
        }
        ReopenAfterMessage(edit, message);
        ModelState.SolutionAvailable = false;
        return false;
      }
    }
    // A successful commit starts the quiet period too, so a refusal right after it reopens the
    // edit silently.
    NoteMessageTime(edit);
    edit.KeepEditing = false;
    item->Value = value;
    v->Value = value;
    // The typed text is replaced by the value in the variable's display format, while Value keeps
    // what was parsed.
    item->Text = DiagramValueText(*v, value);
    // Measured again at the next drawing.
    item->Bounds.Right = 9999;
    item->Bounds.Bottom = 9999;
  }
  // KeepEditing was cleared above for an item with a variable, so the else branch is reached only
  // by an item without one, after an earlier refusal left the flag set.
  if (!edit.KeepEditing) {
    DiagramState.MainDiagram.LastEditItem = item;
    DiagramState.MainDiagram.EditItem = nullptr;
    edit.EditVisible = false;
    edit.EditFocused = false;
  } else {
    ThrottledBeep();
  }
  // Runs even when the committed value equals the old one.
  MarkDocumentChanged();
  ModelState.SolutionAvailable = false;
  return true;
}

void DiagramEditChanged() {
  ModelState.SolutionAvailable = false;
  MarkDocumentChanged();
}

void FormActivate(TDiagramWindowModel& window, TDiagramEditState& edit) {
  DiagramState.MainDiagram.CurrentItem = nullptr;
  DiagramState.MainDiagram.FirstSelectedItem = nullptr;
  // The selection is cleared for the items of all windows, while the loop below handles only this
  // window's inputs.
  for (auto& item : DiagramState.MainDiagram.ItemList) item->Selected = 0;
  edit.EditEnabled = !edit.EditMode;
  auto& items = DiagramState.MainDiagram.ItemList;
  // Walks by index because erasing shifts the next item into position k; that path must not
  // advance k or an item would be skipped.
  for (size_t k = 0; k < items.size();) {
    TDiagramItemRecord& item = *items[k];
    if (item.Kind != kDiagramInputItem || !InWindow(item, window)) {
      ++k;
      continue;
    }
    const TVariableRecord* v = DiagramItemVariable(item);
    if (v == nullptr) {
      // Both pointers are cleared before the erase, or they would be left pointing at a removed
      // record. CurrentItem is already null.
      if (DiagramState.MainDiagram.EditItem == &item) DiagramState.MainDiagram.EditItem = nullptr;
      if (DiagramState.MainDiagram.LastEditItem == &item) DiagramState.MainDiagram.LastEditItem = nullptr;
      items.erase(items.begin() + std::ptrdiff_t(k));
      continue;
    }
    // A blank value leaves the item's previous text standing, and a drop-down item keeps its
    // entry.
    if (item.Control == nullptr && !IsBlank(v->Value)) item.Text = DiagramValueText(*v, v->Value);
    ++k;
  }
}

void UpdateInputs(TDiagramWindowModel& window, TDiagramEditState& edit) {
  UnloadHide(window, edit);
  DiagramState.DiagramChoiceReplay = false;
  struct TQueued {
    TDiagramItemRecord* item;
    std::string text;
  };
  // Choices are only collected in the first pass and applied in the second, so DiagramChoiceReplay
  // is on just while the selections change.
  std::vector<TQueued> queued;
  for (auto& owned : DiagramState.MainDiagram.ItemList) {
    TDiagramItemRecord& item = *owned;
    if (item.Kind != kDiagramInputItem && item.Kind != kDiagramOutputItem) continue;
    TVariableRecord* v = DiagramItemVariable(item);
    if (v == nullptr) continue;
    if (v->IsString != 0) {
      item.Value = v->Value;
    } else {
      // A number is restored from Guess, which also overwrites Value; a string takes its Value as
      // it stands.
      item.Value = v->Guess;
      v->Value = v->Guess;
    }
    if (item.Kind != kDiagramInputItem) continue;
    item.Text = DiagramValueText(*v, item.Value);
    if (item.Control != nullptr) {
      std::string stored = StringConstText(int32_t(std::lround(double(item.Value))));
      // Only the part after "//" is localised before the comparison with the entries: of
      // "Low//x=1.5", "Low//" is kept and "x=1.5" is converted.
      const size_t slashes = stored.find("//");
      if (slashes != std::string::npos) {
        std::string statements = stored.substr(slashes + 2);
        LocalizeDecimalSeparator(statements);
        stored.resize(slashes + 2);
        stored.append(statements);
      }
      item.Text = stored;
      if (stored != SelectedEntry(item)) queued.push_back({&item, stored});
    }
  }
  // A stored choice that is not the selected one is selected again.
  DiagramState.DiagramChoiceReplay = true;
  // If an entry occurs twice, the last match wins. If none matches, ChoiceIndex stays and Text
  // falls back to the entry still selected, replacing the stored text set above.
  for (const TQueued& q : queued) {
    const auto& entries = q.item->Control->Entries;
    for (size_t k = 0; k < entries.size(); ++k)
      if (entries[k] == q.text) q.item->ChoiceIndex = int16_t(k);
    q.item->Text = SelectedEntry(*q.item);
  }
  DiagramState.DiagramChoiceReplay = false;
  ModelState.SolutionAvailable = false;
}

bool HasInput(const TDiagramEditState& edit) {
  if (!edit.Shown) return false;
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->Kind == kDiagramInputItem) return true;
  return false;
}

bool HasInputorOutput(const TDiagramEditState& edit) {
  if (!edit.Shown) return false;
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->Kind == kDiagramInputItem || item->Kind == kDiagramOutputItem) return true;
  return false;
}

// With two buttons, Tab on button 0 gives button 1, and Tab on button 1 gives the window's first
// input. Kind None means the caller has nowhere to move the focus: edit mode, a refused value, or
// no other target.
TTabTarget RespondtoTabKey(TDiagramWindowModel& window, TDiagramEditState& edit, int32_t buttons,
                           int32_t focusedButton, const TDiagramItemRecord* focusedDropDown) {
  TTabTarget target;
  if (edit.EditMode) return target;
  const bool fromButton = focusedButton >= 0;
  if (fromButton && focusedButton + 1 < buttons) {
    target.kind = TTabTarget::Button;
    target.button = focusedButton + 1;
    return target;
  }
  // From the last button the walk starts "found": the first input follows.
  bool found = fromButton;
  const TDiagramItemRecord* foundItem = nullptr;
  // CurrentItem has to be set before LoadShow, which reads it. A drop-down is only reported in the
  // target, without opening the edit box.
  auto open = [&](TDiagramItemRecord& item) {
    DiagramState.MainDiagram.CurrentItem = &item;
    target.kind = TTabTarget::Item;
    target.item = &item;
    if (item.Control == nullptr) LoadShow(window, edit);
    return target;
  };
  // When nothing has the focus and there is no CurrentItem, the first drop-down reached counts as
  // the current input, so Tab goes on to the input after it.
  const bool nothingFocused = !fromButton && focusedDropDown == nullptr && !edit.EditFocused;
  for (auto& owned : DiagramState.MainDiagram.ItemList) {
    TDiagramItemRecord& item = *owned;
    if (item.Kind != kDiagramInputItem || !InWindow(item, window)) continue;
    if (found) return open(item);
    if (item.Control != nullptr) {
      if (focusedDropDown == &item || (nothingFocused && DiagramState.MainDiagram.CurrentItem == nullptr)) {
        found = true;
        foundItem = &item;
      }
    } else if (DiagramState.MainDiagram.CurrentItem == &item) {
      // The value is committed first; a refused one keeps the edit open.
      if (!UnloadHide(window, edit)) return target;
      found = true;
      foundItem = &item;
    }
  }
  if (!found) {
    // No input had the focus: the first one takes it.
    for (auto& owned : DiagramState.MainDiagram.ItemList)
      if (owned->Kind == kDiagramInputItem && InWindow(*owned, window)) return open(*owned);
    return target;
  }
  // After the last input: the first button, or round to the first input.
  if (buttons > 0) {
    target.kind = TTabTarget::Button;
    target.button = 0;
    return target;
  }
  // The input just left is excluded: from B in a window with inputs A and B the walk returns to A,
  // but a lone input yields None.
  for (auto& owned : DiagramState.MainDiagram.ItemList)
    if (owned->Kind == kDiagramInputItem && InWindow(*owned, window) && owned.get() != foundItem) return open(*owned);
  return target;
}

std::string DiagramItemText(const TDiagramItemRecord& item, bool showGreek, std::string* labelText,
                            std::string* unitsText) {
  if (labelText != nullptr) labelText->clear();
  if (unitsText != nullptr) unitsText->clear();
  if (item.Kind == kDiagramTextItem) return item.Text;
  const TVariableRecord* v = DiagramItemVariable(item);
  // The string variable is looked up by upper-cased name; without a match the units text is shown
  // as written.
  auto units = [&](const TVariableRecord& var) {
    std::string u = var.Units;
    // A units text naming a string variable ("x$") shows that variable's string.
    if (!u.empty() && u.back() == '$' && ModelState.MainProgramUnit != nullptr) {
      const int32_t n = ModelState.MainProgramUnit->VariableCount;
      for (int32_t i = 1; i <= n; ++i) {
        const TVariableRecord* s = ModelState.MainProgramUnit->Variable(i);
        if (s != nullptr && s->IsString != 0 && s->UpperName == UpperCaseText(u)) {
          u = StringConstText(int32_t(std::lround(double(s->Value))));
          break;
        }
      }
    }
    if (showGreek) {
      for (size_t at = u.find('^'); at != std::string::npos; at = u.find('^', at + 2)) u.replace(at, 1, "\\u");
    }
    return u;
  };
  if (item.Kind == kDiagramInputItem) {
    std::string s = item.Text;
    if (v == nullptr) return s;
    // For a variable T with text 25 and units C an input reads "T= 25  [C]", an output "T=25 [C]".
    // The spacing differs, and only inputs fill labelText and unitsText.
    if (item.ShowUnits != 0 && !v->Units.empty()) {
      const std::string u = "  [" + units(*v) + "]";
      if (unitsText != nullptr) *unitsText = u;
      s += u;
    }
    if (item.ShowName != 0) {
      const std::string label = v->Name + "= ";
      if (labelText != nullptr) *labelText = label;
      s = label + s;
    }
    return s;
  }
  if (v == nullptr) return "????";
  std::string s;
  // A value never computed is as unknown as an undetermined one (its
  // blank pattern would read as a huge number).
  if ((ModelState.SolutionAvailable && v->UnknownPosition == 0) || IsBlank(v->Value)) {
    s = "????";
  } else {
    s = TrimLeftBlanks(DiagramValueText(*v, v->Value));
  }
  // Wrapped before units and name are added, so the markers enclose the value alone.
  if (!ModelState.SolutionAvailable) s = std::string(1, kInputsGreyMarker) + s + kInputsGreyMarker;
  if (item.ShowUnits != 0 && !v->Units.empty()) s += " [" + units(*v) + "]";
  if (item.ShowName != 0) s = v->Name + "=" + s;
  return s;
}

// Rebuilds the list on each call, so references into it last only until the next one. Inputs of
// every window are included, with the value last stored in the item rather than text still being
// typed.
std::vector<TDiagramInputItem>& TDiagramInputReader::InputItems() {
  items_.clear();
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->Kind != kDiagramInputItem) continue;
    const TVariableRecord* v = DiagramItemVariable(*item);
    if (v == nullptr) continue;
    TDiagramInputItem input;
    input.VariableName = v->Name;
    input.Value = item->Value;
    input.HasDropDown = item->Control != nullptr;
    if (input.HasDropDown) input.SelectedEntry = SelectedEntry(*item);
    items_.push_back(std::move(input));
  }
  return items_;
}

void TDiagramInputReader::RenameInDropDowns(const std::string& search, const std::string& replacement) {
  // An empty search would match right after "//" and insert the replacement into every such entry.
  if (search.empty()) return;
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->Control == nullptr) continue;
    for (std::string& entry : item->Control->Entries) {
      const size_t slashes = entry.find("//");
      if (slashes == std::string::npos) continue;
      // Only the first match after "//" is replaced, and the shown part is untouched: renaming a
      // to bb turns "a//a=1" into "a//bb=1".
      const size_t at = entry.find(search, slashes + 2);
      if (at != std::string::npos) entry.replace(at, search.size(), replacement);
    }
  }
}

void DoDiagramUpdate() {
  // Cleared first so that the test after EnsureCompiled does not see an older error; a positive
  // code skips the solve.
  CoreState.CalcErrorCode = 0;
  SessionState.DiagramRefreshCompile = true;
  ModelState.EquationsCompiled = false;
  try {
    ModelState.UseDiagramInput = true;
    EnsureCompiled(true);
    if (CoreState.CalcErrorCode <= 0) SolveOneUnknownEquations(false);
  } catch (...) {
    // Whatever the compile or the solve met, the flags below are restored.
  }
  SessionState.DiagramRefreshCompile = false;
  ModelState.EquationsCompiled = false;
  CoreState.CalcErrorCode = 0;
}

}  // namespace voq
