/*
 * Holds the behaviour of the dialog that adds or changes diagram items, with the state of its
 * controls kept in Controls. Activate copies the whole item list, then loads one item, a new one
 * or a selection. The click handlers change Controls and partly the edited record itself, so
 * Cancel has to bring the copied list back. Ok and Apply write the remaining settings through
 * StoreSingle or StoreMulti, and Finish drops the copies and the selection. EditedItem is a plain
 * pointer to a record the list owns, so code that removes or replaces records must reset it.
 */
#include "diagram/diag_text_dlg_model.h"

#include <algorithm>
#include <cctype>

#include "core/calc_state.h"
#include "core/text_utils.h"
#include "diagram/diagram_state.h"
#include "model/model_state.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"
#include "core/messages.h"
#include "core/string_constants.h"
#include "diagram/diagram_inputs.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "plots/plot_text_format.h"

namespace voq {

namespace {

constexpr int32_t kTextDlgWhite = 0xFFFFFF;
// Stands in Right and Bottom for a size still to be measured. Code that shifts a rectangle has to
// leave this value alone, as Finish does, or the mark is lost.
constexpr int16_t kTextDlgUnmeasured = 9999;
constexpr char kTextDlgDegree = static_cast<char>(176);

void TextDlgRemeasure(TDiagramItemRecord& item) {
  item.Bounds.Right = kTextDlgUnmeasured;
  item.Bounds.Bottom = kTextDlgUnmeasured;
}

// Removes item from ItemList; true when it was there.
bool TextDlgRemoveItem(const TDiagramItemRecord* item) {
  auto& items = DiagramState.MainDiagram.ItemList;
  const auto at = std::find_if(items.begin(), items.end(), [item](const auto& p) { return p.get() == item; });
  if (at == items.end()) return false;
  // The diagram's state may still point at the record, so these pointers are cleared before the
  // erase destroys it. The caller's own pointer, such as EditedItem, is not covered and has to be
  // reset there.
  for (TDiagramItemRecord** p : {&DiagramState.MainDiagram.EditItem, &DiagramState.MainDiagram.LastEditItem,
                                 &DiagramState.MainDiagram.CurrentItem, &DiagramState.MainDiagram.FirstSelectedItem})
    if (*p == item) *p = nullptr;
  items.erase(at);
  return true;
}

}  // namespace


// Copying the record alone would share its two drop-downs, as they are held by shared pointers,
// and edits to one would show in the other. They are therefore cloned, which lets Cancel restore
// the old entries. The copy starts without a font handle instead of sharing the original's.
std::unique_ptr<TDiagramItemRecord> CopyDiagramItem(const TDiagramItemRecord& item) {
  auto copy = std::make_unique<TDiagramItemRecord>(item);
  if (item.Control != nullptr) copy->Control = std::make_shared<TDiagramDropDown>(*item.Control);
  if (item.ChoiceList != nullptr) copy->ChoiceList = std::make_shared<TDiagramDropDown>(*item.ChoiceList);
  copy->FontHandle = 0;
  return copy;
}

// The accent flag is optional: a null pointer is accepted, and otherwise it is reset first, so the
// caller always gets a definite answer.
std::string ReplaceTextShorthand(const std::string& text, bool* accent) {
  static const struct {
    const char* word;
    const char* code;
    bool accent;
  } kWords[] = {{"_DOT", "\\.", false}, {"|STAR", "*", false}, {"|PLUS", "+", false},
                {"_BAR", "\\_", true},  {"_HAT", "\\^", true}};
  std::string result = text;
  if (accent != nullptr) *accent = false;
  // Each word is replaced once, at its first occurrence and in any case: "x_dot" becomes "x\." and
  // "T_bar" becomes "T\_" with the accent flag set. The upper-case text is made anew for each
  // word, because an earlier replacement moves the positions behind it.
  for (const auto& w : kWords) {
    const size_t at = UpperCaseByLocale(result).find(w.word);
    if (at == std::string::npos) continue;
    result.replace(at, std::char_traits<char>::length(w.word), w.code);
    if (w.accent && accent != nullptr) *accent = true;
  }
  return result;
}

// A null edited item asks for a new one, which Activate makes; until then EditedItem stays null.
TDiagTextDlgModel::TDiagTextDlgModel(TDiagramItemRecord* edited, const TDiagTextWindow& window)
    : EditedItem(edited), window_(window) {}

TDiagTextDlgModel::~TDiagTextDlgModel() = default;

int32_t TDiagTextDlgModel::InputCount() const {
  int32_t n = 0;
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber == window_.WindowNumber && item->Kind == kDiagramInputItem) ++n;
  return n;
}

// Counts this window's inputs from 1 in list order, which is the tab order. With a text, input A,
// an output and input B in the list, B is at position 2. An item that is not among the inputs gets
// the last position, or 0 when there are none.
int32_t TDiagTextDlgModel::TabPositionOf(const TDiagramItemRecord* item) const {
  int32_t place = 0;
  for (const auto& p : DiagramState.MainDiagram.ItemList) {
    if (p->WindowNumber != window_.WindowNumber || p->Kind != kDiagramInputItem) continue;
    ++place;
    if (p.get() == item) return place;
  }
  return place;
}

// Chooses between three modes: with two or more items selected in this window it changes them
// together; otherwise it modifies the item given to the constructor, or adds a new one when that
// is null. Must run before the other handlers, since most of them use EditedItem without a null
// test.
void TDiagTextDlgModel::Activate() {
  SavedItems.clear();
  // Taken before anything below touches the list or a record, so that Cancel can return to exactly
  // this state.
  for (const auto& item : DiagramState.MainDiagram.ItemList) SavedItems.push_back(CopyDiagramItem(*item));
  FormattedObject.reset();
  Controls.FormattedTextEnabled = false;
  Controls.HideArrayVars = false;
  Controls.HideArrayVarsEnabled = true;
  int32_t selected = 0;
  TDiagramItemRecord* firstSelected = nullptr;
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->WindowNumber != window_.WindowNumber || item->Selected == 0) continue;
    ++selected;
    if (firstSelected == nullptr) firstSelected = item.get();
  }
  if (selected < 2) {
    MultiEdit = false;
    Unchanged = false;
    Controls.PositionVisible = true;
    Controls.HelpContext = kDiagTextHelpContext;
    IsNewItem = false;
    if (EditedItem != nullptr) {
      Controls.Caption = "Modify Diagram Text Item";
      ItemAtOpen = *EditedItem;
      // Apply shares Delete's place and would add a further item while the
      // dialog modifies one: it is offered only while adding.
      ApplyAllowed = false;
      Controls.ApplyVisible = false;
      Controls.DeleteVisible = true;
    } else {
      ApplyAllowed = true;
      IsNewItem = true;
      // Made after the list was copied, so the copy does not hold it and Cancel makes it
      // disappear.
      EditedItem = NewDiagramText("new text", kDiagramTextItem, window_.WindowNumber);
      if (window_.HasPlacePoint) {
        EditedItem->Bounds.Left = int16_t(window_.PlaceX);
        EditedItem->Bounds.Top = int16_t(window_.PlaceY);
      }
      Controls.DeleteVisible = false;
      Controls.ApplyVisible = true;
      Controls.FormattedTextEnabled = FormattedTextAvailable;
    }
    const TProgramUnitRecord* main = ModelState.MainProgramUnit;
    const bool variables = main != nullptr && main->UsedVariableCount > 0;
    Controls.InputEnabled = variables;
    Controls.OutputEnabled = variables;
    // With no used variable an input or output would have nothing to show, so the item becomes
    // plain text before the controls are loaded from its kind.
    if (!variables) EditedItem->Kind = kDiagramTextItem;
    // The list has to be filled first: LoadItem looks up the item's variable in it, and its click
    // handlers may take the first entry.
    FillList();
    LoadItem();
    SetStringList();
    return;
  }
  Controls.TypeGroupVisible = false;
  Controls.PositionVisible = false;
  Controls.ApplyVisible = false;
  Controls.TextLabelVisible = false;
  Controls.Caption = "Change Selected Diagram Text Items";
  // The diagram's own first selected item supplies the shown settings if it is still selected and
  // belongs to this window; otherwise the first one found in list order does.
  if (DiagramState.MainDiagram.FirstSelectedItem != nullptr &&
      DiagramState.MainDiagram.FirstSelectedItem->Selected != 0 &&
      DiagramState.MainDiagram.FirstSelectedItem->WindowNumber == window_.WindowNumber)
    firstSelected = DiagramState.MainDiagram.FirstSelectedItem;
  EditedItem = firstSelected;
  // Set before LoadItem, which then skips the click handlers; those would change the kind of the
  // first item although only the look is being edited.
  MultiEdit = true;
  LoadItem();
  Controls.TabVisible = false;
  Controls.TextFormatVisible = false;
  Controls.VariableListVisible = false;
  Controls.ShowNameVisible = false;
  Controls.ShowUnitsVisible = false;
  Controls.TextVisible = false;
  Controls.TextLabelVisible = false;
  Controls.RichEditVisible = false;
  Controls.FontGroupVisible = true;
  // The yardstick for StoreMulti: a setting is spread to the selection only where it differs from
  // this copy. It has to be a copy, as SizeExit and OpaqueClick write into the record while the
  // dialog is open.
  ItemAtOpen = *EditedItem;
  Controls.DeleteVisible = false;
  Controls.ApplyVisible = false;
  Controls.EditVisible = false;
  Controls.FormatDisplayVisible = false;
  Controls.OrientationEnabled = false;
  Controls.FontGroupAtTop = true;
}

void TDiagTextDlgModel::LoadItem() {
  const TDiagramItemRecord& item = *EditedItem;
  // The limits are in scrolled diagram coordinates and leave 20 units at the far edge: a client
  // width of 600 scrolled by 100 gives 680. A very small window gives 0, never a negative limit.
  Controls.LeftMax = std::max(0, window_.ClientWidth + window_.ScrollX - 20);
  Controls.TopMax = std::max(0, window_.ClientHeight + window_.ScrollY - 20);
  Controls.Left = item.Bounds.Left;
  Controls.Top = item.Bounds.Top;
  Controls.TextColor = item.TextColor;
  Controls.Size = std::to_string(item.FontSize);
  Controls.FontIndex = std::clamp<int32_t>(item.FontIndex, 0, 7);
  // FontStyle is a set of bits, 1 bold, 2 italic and 4 underline, so 5 is bold and underlined.
  // StoreSingle and StoreMulti put it together the same way.
  Controls.Bold = (item.FontStyle & 1) != 0;
  Controls.Italic = (item.FontStyle & 2) != 0;
  Controls.Underline = (item.FontStyle & 4) != 0;
  Controls.Opaque = item.Opaque != 0;
  Controls.FillColor = item.FillColor;
  Controls.Framed = item.Framed != 0;
  // The value -1 means the item was not loaded as an input. StoreSingle compares against it to see
  // whether the tab position was changed, so an item turned into an input here is always placed.
  SavedTabPosition = -1;
  if (item.Kind == kDiagramTextItem) {
    Controls.Type = TDiagTextType::Text;
    Controls.Text = item.Text;
    Controls.Vertical = item.Orientation == 1;
    Controls.TextFocused = true;
    Controls.ShowUnits = true;
    Controls.ShowName = true;
    Controls.TabVisible = false;
    if (!MultiEdit) TextClick();
    return;
  }
  Controls.Type = item.Kind == kDiagramInputItem ? TDiagTextType::Input : TDiagTextType::Output;
  SelectListEntryOf(item.VarIndex);
  Controls.ShowUnits = item.ShowUnits != 0;
  Controls.ShowName = item.ShowName != 0;
  if (MultiEdit) return;
  if (item.Kind == kDiagramInputItem) {
    InputClick();
    SavedTabPosition = Controls.TabPosition;
  } else {
    OutputClick();
  }
  Unchanged = false;
}

// Rebuilds the choosable variables from the main program unit and then selects the edited item's
// variable again, since the old list index may now mean another entry. Without a main program unit
// the list ends up empty.
void TDiagTextDlgModel::FillList() {
  auto& list = Controls.List;
  list.clear();
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  const auto listed = [&list](int16_t v) {
    return std::any_of(list.begin(), list.end(), [v](const TDiagTextVarEntry& e) { return e.VarIndex == v; });
  };
  if (main != nullptr) {
    // Variable positions start at 1, and the second test keeps the loop inside the vector should
    // the count be larger than what it holds.
    for (int32_t k = 1; k <= main->UsedVariableCount && size_t(k) < main->UsedVariableList.size(); ++k) {
      const int16_t v = main->UsedVariableList[size_t(k)];
      if (v < 1 || v > main->VariableCount) continue;
      const std::string& name = main->Variable(v)->Name;
      // Names that begin with "@" are not offered, and names that end in "]" are left out while
      // array variables are hidden.
      if (!name.empty() && name.front() == '@') continue;
      if (Controls.HideArrayVars && !name.empty() && name.back() == ']') continue;
      list.push_back({v, name});
    }
    // A drop-down's variable stays choosable even when the equations no
    // longer use it.
    for (const auto& item : DiagramState.MainDiagram.ItemList) {
      if (item->Control == nullptr || item->VarIndex < 1 || item->VarIndex > main->VariableCount) continue;
      if (!listed(item->VarIndex)) list.push_back({item->VarIndex, main->Variable(item->VarIndex)->Name});
    }
  }
  // When hiding array variables leaves nothing to choose, the option is switched off and the list
  // built again. The second call cannot come back here because the option is now false. The check
  // box is disabled afterwards, as ticking it would only empty the list again.
  if (list.empty() && Controls.HideArrayVars) {
    Controls.HideArrayVars = false;
    FillList();
    Controls.HideArrayVarsEnabled = false;
    return;
  }
  Controls.ListIndex = -1;
  if (EditedItem != nullptr && EditedItem->Kind != kDiagramTextItem) SelectListEntryOf(EditedItem->VarIndex);
}

// Leaves -1 when the variable is not in the list; callers read that as nothing chosen.
void TDiagTextDlgModel::SelectListEntryOf(int16_t varIndex) {
  Controls.ListIndex = -1;
  for (size_t k = 0; k < Controls.List.size(); ++k)
    if (Controls.List[k].VarIndex == varIndex) Controls.ListIndex = int32_t(k);
}

// Asks the edited record and not the list selection, so a handler has to store the new VarIndex
// before it calls SetStringList or tests this.
bool TDiagTextDlgModel::ChosenIsString() const {
  if (EditedItem == nullptr) return false;
  const TVariableRecord* v = DiagramItemVariable(*EditedItem);
  return v != nullptr && v->IsString != 0;
}

// One check box serves two purposes: for a string input it turns the drop-down of strings on, and
// otherwise it stands for the units. This sets its caption and visibility from the type and the
// variable, and shows the edit button and format box only while a string input uses its list. It
// must run again whenever the type or the variable changes.
void TDiagTextDlgModel::SetStringList() {
  switch (Controls.Type) {
    case TDiagTextType::Input:
      Controls.ShowUnitsVisible = true;
      if (ChosenIsString()) {
        Controls.UnitsCaption = "Use string list";
        Controls.EditVisible = Controls.ShowUnits;
      } else {
        Controls.UnitsCaption = "Include units";
        Controls.EditVisible = false;
      }
      break;
    case TDiagTextType::Output:
      Controls.EditVisible = false;
      Controls.ShowUnitsVisible = !ChosenIsString();
      Controls.UnitsCaption = "Include units";
      break;
    case TDiagTextType::Text:
    case TDiagTextType::FormattedText:
      Controls.EditVisible = false;
      Controls.UnitsCaption = "Include units";
      Controls.ShowUnitsVisible = Controls.Type == TDiagTextType::FormattedText;
      break;
  }
  Controls.FormatDisplayVisible = Controls.EditVisible;
  Controls.FormatDisplay = EditedItem != nullptr && EditedItem->FormatDisplay > 0;
  Controls.TabBelowFormat = Controls.FormatDisplayVisible;
}

// The edited record must already have the input kind, or InputCount would leave it out and its
// position would be wrong. SetStringList should come first too, as the placing of the tab box
// follows the format box.
void TDiagTextDlgModel::ShowTabOrder() {
  Controls.TabVisible = true;
  Controls.TabMax = InputCount();
  // The lower bound is 1, or 0 when the window has no inputs; std::clamp requires that the lower
  // bound does not exceed the upper one.
  Controls.TabPosition = std::clamp(TabPositionOf(EditedItem), std::min(1, Controls.TabMax), Controls.TabMax);
  Controls.TabBelowFormat = Controls.FormatDisplayVisible;
}

void TDiagTextDlgModel::TextClick() {
  Controls.Type = TDiagTextType::Text;
  Controls.RichEditVisible = false;
  Controls.VariableListVisible = false;
  Controls.TextFormatVisible = true;
  Controls.TextLabelVisible = true;
  Controls.TextVisible = true;
  Controls.TextFocused = true;
  Controls.ShowUnitsVisible = false;
  Controls.ShowNameVisible = false;
  Controls.OrientationEnabled = true;
  // The record changes kind at once, not on OK, because SetStringList and the tab count read it
  // from there. Cancel undoes it with the copied list.
  EditedItem->Kind = kDiagramTextItem;
  Controls.TabVisible = false;
  Controls.TabPosition = 0;
  Controls.FontGroupVisible = true;
  Controls.ApplyVisible = ApplyAllowed;
  SetStringList();
}

// The controls an input or output item shows: the variable list under its
// caption, the name and units boxes, horizontal text only.
void TDiagTextDlgModel::ShowVariableControls(TDiagTextType type, const char* caption, uint8_t kind) {
  Controls.Type = type;
  Controls.RichEditVisible = false;
  Controls.TextFormatVisible = false;
  Controls.FontGroupVisible = true;
  Unchanged = false;
  Controls.ListCaption = caption;
  Controls.VariableListVisible = true;
  Controls.ShowUnitsVisible = true;
  Controls.ShowNameVisible = true;
  // Clears the box only; the record's own orientation is set to 0 when StoreSingle stores a
  // variable item.
  Controls.Vertical = false;
  Controls.OrientationEnabled = false;
  Controls.TextVisible = false;
  Controls.TextLabelVisible = false;
  Controls.TextFocused = false;
  EditedItem->Kind = kind;
}

// Makes the edited item an input. When no list entry is selected or the item has no variable yet,
// the list is rebuilt and its first entry taken, so a newly made input starts with a variable if
// there is one. The order matters: kind, then variable, then SetStringList, then the tab order,
// each reading what the one before has set.
void TDiagTextDlgModel::InputClick() {
  ShowVariableControls(TDiagTextType::Input, "Select input variable", kDiagramInputItem);
  if (Controls.ListIndex < 0 || EditedItem->VarIndex < 1) {
    FillList();
    if (!Controls.List.empty()) {
      Controls.ListIndex = 0;
      EditedItem->VarIndex = Controls.List[0].VarIndex;
    }
  }
  SetStringList();
  ShowTabOrder();
  Controls.ApplyVisible = ApplyAllowed;
}

// Makes the edited item an output. It takes the first list entry when none is selected, or when
// the item's variable lies outside 1 to VariableCount, for instance because it has none. With an
// empty list the index stays as it is and StoreSingle refuses it later.
void TDiagTextDlgModel::OutputClick() {
  ShowVariableControls(TDiagTextType::Output, "Select output variable", kDiagramOutputItem);
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  const auto outOfRange = [&] {
    return main == nullptr || EditedItem->VarIndex < 1 || EditedItem->VarIndex > main->VariableCount;
  };
  if (Controls.ListIndex < 0 && !Controls.List.empty()) {
    Controls.ListIndex = 0;
    EditedItem->VarIndex = Controls.List[0].VarIndex;
  }
  if (outOfRange() && !Controls.List.empty()) {
    Controls.ListIndex = 0;
    EditedItem->VarIndex = Controls.List[0].VarIndex;
  }
  SetStringList();
  Controls.TabVisible = false;
  Controls.TabPosition = 0;
  Controls.ApplyVisible = ApplyAllowed;
}

void TDiagTextDlgModel::FormattedTextClick() {
  if (!FormattedTextAvailable) return;
  Controls.Type = TDiagTextType::FormattedText;
  // Built once per opening and kept when the user switches to another type and back. It stays
  // private to the dialog until Ok puts it in ObjectList, so Cancel only has to drop it.
  if (FormattedObject == nullptr) {
    auto object = std::make_unique<TGraphicObjectRecord>();
    object->ObjectKind = kFormattedTextObjectKind;
    object->LineStyle = 0;
    object->OwnerNumber = int16_t(window_.WindowNumber);
    object->AspectRatio = 1.0f;
    // A client height of 300 gives 200 and one of 180 gives 140.
    const int32_t height = std::min(window_.ClientHeight - 40, 200);
    object->ObjectRect = TSmallRect{10, 20, int16_t(window_.ClientWidth - 20), int16_t(height)};
    FormattedObject = std::move(object);
  }
  Controls.VariableListVisible = false;
  Controls.TextFormatVisible = false;
  Controls.FontGroupVisible = false;
  Controls.TextLabelVisible = false;
  Controls.TextVisible = false;
  Controls.TextFocused = false;
  Controls.ShowNameVisible = true;
  Controls.RichEditVisible = true;
  Controls.TabVisible = false;
  Controls.TabPosition = 0;
  Controls.ApplyVisible = false;
  SetStringList();
}

void TDiagTextDlgModel::TextChanged(const std::string& text) {
  Controls.Text = text;
  // Typing counts as a change, so the item waiting after an Apply is now stored by Ok instead of
  // being removed.
  Unchanged = false;
}

void TDiagTextDlgModel::HideArrayVarsClick(bool checked) {
  Controls.HideArrayVars = checked;
  FillList();
}

void TDiagTextDlgModel::ListClick(int32_t index) {
  if (index < 0 || size_t(index) >= Controls.List.size()) return;
  Controls.ListIndex = index;
  // Stored before SetStringList, which decides from the record whether the variable is a string.
  EditedItem->VarIndex = Controls.List[size_t(index)].VarIndex;
  SetStringList();
  Unchanged = false;
  if (Controls.Type == TDiagTextType::Input) ShowTabOrder();
}

// The choice is kept in each case, but the string controls follow it only for a selected string
// variable on an input; for plain text or with nothing selected they are left alone.
void TDiagTextDlgModel::UnitsClick(bool checked) {
  Controls.ShowUnits = checked;
  if (Controls.Type == TDiagTextType::Text || Controls.ListIndex < 0) return;
  const bool strings = ChosenIsString() && checked && Controls.Type == TDiagTextType::Input;
  Controls.EditVisible = strings;
  Controls.FormatDisplayVisible = strings;
  Controls.TabBelowFormat = Controls.FormatDisplayVisible;
}

void TDiagTextDlgModel::EditClick() {
  // Made before the callback runs, so that it has a drop-down to put the strings in. The callback
  // itself is optional.
  if (EditedItem->Control == nullptr) EditedItem->Control = std::make_shared<TDiagramDropDown>();
  if (EditStrings) EditStrings(*EditedItem);
}

// Takes the font size when its box is left. A refused text beeps and keeps the former size in both
// Controls and the record. This is where a new size reaches the record: StoreSingle does not write
// it, and StoreMulti reads it from the record.
bool TDiagTextDlgModel::SizeExit(const std::string& text) {
  // A whole number of points: "12.5" or "1e1" is no size.
  const std::string digits = TrimBlanks(text);
  // At most three digits are let through, so std::stoi can neither throw nor overflow. Blanks
  // around the number and leading zeros are accepted: " 012 " is read as 12, and a size within the
  // limits is written back in plain form.
  const bool ok = !digits.empty() && digits.size() <= 3 &&
                  std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int32_t size = ok ? std::stoi(digits) : 0;
  if (EditedItem != nullptr) TextDlgRemeasure(*EditedItem);
  if (!ok || size < kDiagTextMinSize || size > kDiagTextMaxSize) {
    Platform().Beep();
    return false;
  }
  Controls.Size = std::to_string(size);
  if (EditedItem != nullptr) EditedItem->FontSize = int16_t(size);
  return true;
}

void TDiagTextDlgModel::OpaqueClick(bool checked) {
  Controls.Opaque = checked;
  if (EditedItem == nullptr) return;
  EditedItem->Opaque = checked ? 1 : 0;
  // An item with a drop-down goes back to a white fill when it is no longer opaque; other items
  // keep their colour in the record until StoreSingle.
  if (!checked && EditedItem->Control != nullptr) {
    Controls.FillColor = kTextDlgWhite;
    EditedItem->FillColor = kTextDlgWhite;
  }
}

// Picking a fill colour also makes the item opaque. The colour itself reaches the record when the
// dialog is stored.
void TDiagTextDlgModel::FillColorChosen(int32_t color) {
  Controls.FillColor = color;
  OpaqueClick(true);
}

void TDiagTextDlgModel::OrientationClick(bool vertical) {
  Controls.Vertical = vertical;
  if (EditedItem == nullptr) return;
  if (!vertical)
    EditedItem->Orientation = 0;
  else if (EditedItem->Kind == kDiagramTextItem)
    EditedItem->Orientation = 1;
}

// Puts the code before the selected part and a closing backslash after it. With "abcdefg", start 2
// and length 3 the result is "ab", the code, "cde", a backslash and "fg". An empty selection or
// one that reaches past the text changes nothing.
void TDiagTextDlgModel::WrapSelection(const std::string& code, int32_t start, int32_t length) {
  const std::string& t = Controls.Text;
  if (length <= 0 || start < 0 || size_t(start) + size_t(length) > t.size()) return;
  TextChanged(t.substr(0, size_t(start)) + code + t.substr(size_t(start), size_t(length)) + "\\" +
              t.substr(size_t(start + length)));
}

// Inserts a symbol picked by table and cell, both counted from 1, and moves the caret behind it. A
// caret position outside the text is brought to its nearest end first. An unknown table or cell
// leaves the text alone but still returns that caret.
void TDiagTextDlgModel::InsertSymbol(int32_t table, int32_t cell, int32_t caretAt, int32_t& caret) {
  std::string t = Controls.Text;
  const size_t at = size_t(std::clamp<int32_t>(caretAt, 0, int32_t(t.size())));
  caret = int32_t(at);
  if (table < 1 || table > 3 || cell < 1 || cell > 24) return;
  std::string inserted;
  // Most cells insert four characters, "\s", the symbol's character and a closing backslash, so a
  // caret at 5 moves to 9. Table 3 differs: cell 7 is a single degree character, and cells 22 to
  // 24 are the accent codes, cell 23 giving "\_".
  if (table == 3 && cell == 7) {
    inserted = std::string(1, kTextDlgDegree);
  } else if (table == 3 && cell >= 22) {
    static const char* const kAccents[] = {"\\.", "\\_", "\\^"};
    inserted = kAccents[cell - 22];
  } else {
    inserted = std::string("\\s") + static_cast<char>(SymbolTable(table)[size_t(cell - 1)]) + "\\";
  }
  t.insert(at, inserted);
  caret = int32_t(at + inserted.size());
  TextChanged(t);
}

// The tab order is the order of the inputs in ItemList, so changing it means moving the record.
// The list also holds other kinds and other windows' items, so the position is first turned into a
// list index. A position beyond the last input leaves the list as it is.
void TDiagTextDlgModel::MoveToTabPosition(int32_t position) {
  auto& items = DiagramState.MainDiagram.ItemList;
  const auto from = std::find_if(items.begin(), items.end(), [this](const auto& p) { return p.get() == EditedItem; });
  if (from == items.end()) return;
  int32_t place = 0;
  size_t target = items.size();
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k]->WindowNumber != window_.WindowNumber || items[k]->Kind != kDiagramInputItem) continue;
    if (++place >= position) {
      target = k;
      break;
    }
  }
  if (target == items.size()) return;
  // A list move: taken out, then put in at the target's index.
  std::unique_ptr<TDiagramItemRecord> moving = std::move(*from);
  // The pointer was moved out first, so the erase removes an empty slot and EditedItem stays
  // valid. Using the old index works both ways: in A, B, C, moving A to position 3 gives index 2
  // and B, C, A, while moving C to position 1 gives C, A, B.
  items.erase(from);
  items.insert(items.begin() + std::ptrdiff_t(std::min(target, items.size())), std::move(moving));
}

// Writes Controls into the edited record and reports whether the dialog may close. The look and
// position are stored before the variable is checked, so after StayOpen the record is already
// partly changed; a later Ok writes it again and Cancel restores it.
TDiagTextResult TDiagTextDlgModel::StoreSingle() {
  TDiagramItemRecord& item = *EditedItem;
  item.Pending = 0;
  item.TextColor = Controls.TextColor;
  item.FillColor = Controls.Opaque ? Controls.FillColor : kTextDlgWhite;
  item.Opaque = Controls.Opaque ? 1 : 0;
  item.Framed = Controls.Framed ? 1 : 0;
  item.FontIndex = int16_t(Controls.FontIndex);
  item.FontStyle = int16_t((Controls.Bold ? 1 : 0) + (Controls.Italic ? 2 : 0) + (Controls.Underline ? 4 : 0));
  if (Controls.PositionVisible) {
    // The typed position is held to the limits from LoadItem: with LeftMax 680, 900 becomes 680
    // and -5 becomes 0.
    const int32_t left = std::clamp(Controls.Left, 0, std::max(0, Controls.LeftMax));
    const int32_t top = std::clamp(Controls.Top, 0, std::max(0, Controls.TopMax));
    if (left != item.Bounds.Left || top != item.Bounds.Top) {
      // The rectangle moves whole; its size is measured again.
      item.Bounds.Left = int16_t(left);
      item.Bounds.Top = int16_t(top);
      TextDlgRemeasure(item);
    }
  }
  if (item.Kind == kDiagramTextItem) {
    bool accent = false;
    // The text is cut to 255 characters after the shorthand is replaced, so the limit applies to
    // what is stored.
    item.Text = ReplaceTextShorthand(Controls.Text, &accent).substr(0, 255);
    item.Orientation = Controls.Vertical ? 1 : 0;
    if (accent) item.Bounds.Bottom = kTextDlgUnmeasured;
    TextDlgRemeasure(item);
    MarkDocumentChanged();
    return TDiagTextResult::Close;
  }
  if (Controls.ListIndex < 0 || size_t(Controls.ListIndex) >= Controls.List.size()) {
    ShowAlert("Please select a variable from the list.", kAlertWarningOk, true);
    return TDiagTextResult::StayOpen;
  }
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  const int16_t varIndex = Controls.List[size_t(Controls.ListIndex)].VarIndex;
  // The list was built earlier, so its index is checked against the program unit again before
  // Variable is called with it.
  if (main == nullptr || varIndex < 1 || varIndex > main->VariableCount) {
    Platform().Beep();
    return TDiagTextResult::StayOpen;
  }
  item.VarIndex = varIndex;
  item.ShowUnits = Controls.ShowUnits ? 1 : 0;
  item.ShowName = Controls.ShowName ? 1 : 0;
  item.Orientation = 0;
  TVariableRecord& v = *main->Variable(varIndex);
  const bool isString = v.IsString != 0;
  if (isString && (v.Value > Extended(CoreState.StringConstants.size()) || IsBlank(v.Value))) {
    // A string variable's value is an index into the string constants; one
    // past their end would show nothing sensible.
    v.Value = 1;
    item.Value = 1;
  }
  const bool input = item.Kind == kDiagramInputItem;
  if (isString && input && Controls.ShowUnits) {
    item.FormatDisplay = Controls.FormatDisplay ? 1 : 0;
    // A string input that has just been given a list needs its strings now, so the editor is
    // opened from here. One that already has a drop-down keeps it.
    if (item.Control == nullptr) {
      item.Control = std::make_shared<TDiagramDropDown>();
      if (item.Control->Entries.empty()) {
        if (EditStrings) EditStrings(item);
        // Tested again because the callback works on the item itself and may leave it without a
        // drop-down or without entries. The chosen entry, or the first if the old choice is out of
        // range, then becomes the value as its index among the string constants.
        if (item.Control != nullptr && !item.Control->Entries.empty()) {
          const auto& entries = item.Control->Entries;
          if (item.ChoiceIndex < 0 || size_t(item.ChoiceIndex) >= entries.size()) item.ChoiceIndex = 0;
          const Extended chosen = Extended(StringConstIndex(entries[size_t(item.ChoiceIndex)]));
          v.Value = chosen;
          item.Value = chosen;
        }
      }
    }
  }
  // Outputs keep no drop-down, nor does a string input with its list turned off. The format flag
  // is cleared last, since it is kept only beside a drop-down.
  if (!input) item.Control.reset();
  if (isString && !(input && Controls.ShowUnits)) item.Control.reset();
  if (item.Control == nullptr) item.FormatDisplay = 0;
  // A variable without a value yet shows its guess.
  const Extended shown = IsBlank(v.Value) ? v.Guess : v.Value;
  item.Text = DiagramValueText(v, shown).substr(0, 255);
  if (!isString) item.Value = shown;
  TextDlgRemeasure(item);
  // Moves the record only if the position was changed, so storing other settings leaves the tab
  // order alone.
  if (input && SavedTabPosition != Controls.TabPosition && Controls.TabPosition >= 1)
    MoveToTabPosition(Controls.TabPosition);
  MarkDocumentChanged();
  return TDiagTextResult::Close;
}

// Spreads to the selected items only those settings that differ from ItemAtOpen, so the items keep
// their own differences otherwise. If the first item had size 12 and 14 was entered, all get 14,
// but with the colour untouched each keeps its colour. Setting something back to its opening value
// therefore changes nothing.
void TDiagTextDlgModel::StoreMulti() {
  const int16_t style =
      int16_t((Controls.Bold ? 1 : 0) + (Controls.Italic ? 2 : 0) + (Controls.Underline ? 4 : 0));
  // The size comes from the record because SizeExit stores only accepted sizes there; the box's
  // text would have to be parsed again.
  const int16_t size = EditedItem != nullptr ? EditedItem->FontSize : ItemAtOpen.FontSize;
  for (const auto& p : DiagramState.MainDiagram.ItemList) {
    TDiagramItemRecord& item = *p;
    if (item.WindowNumber != window_.WindowNumber || item.Selected == 0) continue;
    bool changed = false;
    if (Controls.FontIndex != ItemAtOpen.FontIndex) {
      item.FontIndex = int16_t(Controls.FontIndex);
      // Only an input keeps a drop-down; it takes the new face.
      if (item.Kind != kDiagramInputItem) item.Control.reset();
      changed = true;
    }
    if (size != ItemAtOpen.FontSize) {
      item.FontSize = size;
      changed = true;
    }
    if (Controls.TextColor != ItemAtOpen.TextColor) {
      item.TextColor = Controls.TextColor;
      changed = true;
    }
    // A new fill colour counts only while the box is ticked, and it makes each item opaque, even
    // those that were not.
    if (Controls.Opaque && Controls.FillColor != ItemAtOpen.FillColor) {
      item.FillColor = Controls.FillColor;
      item.Opaque = 1;
      changed = true;
    }
    if (style != ItemAtOpen.FontStyle) {
      item.FontStyle = style;
      changed = true;
    }
    if (Controls.Opaque != (ItemAtOpen.Opaque != 0)) {
      item.Opaque = Controls.Opaque ? 1 : 0;
      changed = true;
    }
    if (Controls.Framed != (ItemAtOpen.Framed != 0)) {
      item.Framed = Controls.Framed ? 1 : 0;
      changed = true;
    }
    // Untouched items are not measured again, and the document is not marked as changed when
    // nothing differs.
    if (changed) {
      TextDlgRemeasure(item);
      MarkDocumentChanged();
    }
  }
}

// The order of the tests matters. Formatted text replaces the edited item by a graphic object,
// several items go to StoreMulti, and an item still unchanged since the last Apply is only a
// waiting blank that has to go. What remains is stored as a single item, which may keep the dialog
// open.
TDiagTextResult TDiagTextDlgModel::Ok() {
  if (Controls.Type == TDiagTextType::FormattedText && FormattedObject != nullptr && !MultiEdit) {
    DiagramState.MainDiagram.ObjectList.push_back(*FormattedObject);
    // Taken after the append, so it is the index of the object just added.
    AddedObjectIndex = int32_t(DiagramState.MainDiagram.ObjectList.size()) - 1;
    FormattedObject.reset();
    TextDlgRemoveItem(EditedItem);
    EditedItem = nullptr;
    MarkDocumentChanged();
    return TDiagTextResult::Close;
  }
  if (MultiEdit) {
    StoreMulti();
    return TDiagTextResult::Close;
  }
  if (Unchanged) {
    TextDlgRemoveItem(EditedItem);
    EditedItem = nullptr;
    return TDiagTextResult::Close;
  }
  return StoreSingle();
}

// Stores the current item and at once makes the next one, so several can be added in one go. It
// returns StayOpen in every case; the dialog is closed by other means.
TDiagTextResult TDiagTextDlgModel::Apply() {
  if (MultiEdit || !ApplyAllowed || Controls.Type == TDiagTextType::FormattedText) return TDiagTextResult::StayOpen;
  // A second Apply with nothing new typed or picked adds nothing.
  if (Unchanged) return TDiagTextResult::StayOpen;
  if (StoreSingle() == TDiagTextResult::StayOpen) return TDiagTextResult::StayOpen;
  if (AppliedFirst == nullptr) AppliedFirst = EditedItem;
  const uint8_t kind = EditedItem->Kind;
  EditedItem = NewDiagramText("new text", AppliedFirst->Kind, window_.WindowNumber);
  // The next item continues with the kind and variable in use, so a series of similar items needs
  // little input.
  EditedItem->Kind = kind;
  EditedItem->VarIndex = Controls.ListIndex >= 0 && size_t(Controls.ListIndex) < Controls.List.size()
                             ? Controls.List[size_t(Controls.ListIndex)].VarIndex
                             : 0;
  Controls.Text = "new text";
  Controls.Left = EditedItem->Bounds.Left;
  Controls.Top = EditedItem->Bounds.Top;
  if (kind == kDiagramInputItem) {
    ShowTabOrder();
    // Taken anew for the new item, so that storing it does not move it unless the user picks
    // another position.
    SavedTabPosition = Controls.TabPosition;
  }
  // Marks the new item as a blank: Ok removes it, and Apply does nothing until a change clears
  // this.
  Unchanged = true;
  return TDiagTextResult::StayOpen;
}

void TDiagTextDlgModel::Delete() {
  // The document is marked as changed only if the item was really in the list.
  if (EditedItem != nullptr && TextDlgRemoveItem(EditedItem)) MarkDocumentChanged();
  EditedItem = nullptr;
}

// Puts back the list Activate copied, undoing what the handlers and Apply did to the items. It
// needs that copy: before Activate or after Finish the copy is empty and the swap would empty the
// diagram.
void TDiagTextDlgModel::Cancel() {
  FormattedObject.reset();
  DiagramState.MainDiagram.ItemList.swap(SavedItems);
  // The restored records are copies at other addresses, so each pointer to an old record is
  // cleared. The old records now sit in SavedItems and are destroyed when that is cleared.
  DiagramState.MainDiagram.EditItem = nullptr;
  DiagramState.MainDiagram.LastEditItem = nullptr;
  DiagramState.MainDiagram.CurrentItem = nullptr;
  DiagramState.MainDiagram.FirstSelectedItem = nullptr;
  EditedItem = nullptr;
  AppliedFirst = nullptr;
  Cancelled = true;
}

// Closes the editing for this window: drops the copies, clears marks and selection, and brings
// items with negative positions back into view. The extent is optional and only grows, until its
// bottom lies at least 15 below each item's top.
void TDiagTextDlgModel::Finish(TRect* extent) {
  SavedItems.clear();
  for (const auto& p : DiagramState.MainDiagram.ItemList) {
    TDiagramItemRecord& item = *p;
    if (item.WindowNumber != window_.WindowNumber) continue;
    item.Pending = 0;
    if (extent != nullptr && extent->Bottom < item.Bounds.Top + 15) extent->Bottom = item.Bounds.Top + 15;
    if (item.Bounds.Left < 0) {
      // The right edge moves by the same amount as the left, which keeps the width: left -10 and
      // right 40 become 5 and 55. An unmeasured edge keeps its mark. The top and bottom are
      // treated alike.
      if (item.Bounds.Right != kTextDlgUnmeasured)
        item.Bounds.Right = int16_t(item.Bounds.Right + 5 - item.Bounds.Left);
      item.Bounds.Left = 5;
    }
    if (item.Bounds.Top < 0) {
      if (item.Bounds.Bottom != kTextDlgUnmeasured)
        item.Bounds.Bottom = int16_t(item.Bounds.Bottom + 5 - item.Bounds.Top);
      item.Bounds.Top = 5;
    }
    item.Selected = 0;
  }
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (o.OwnerNumber == window_.WindowNumber) o.Selected = 0;
  DiagramState.MainDiagram.EditItem = nullptr;
  DiagramState.MainDiagram.FirstSelectedItem = nullptr;
  EditedItem = nullptr;
}

}  // namespace voq
