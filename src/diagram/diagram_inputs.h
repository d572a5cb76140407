#pragma once
// Values typed into the Diagram window's input items and shown by its
// output items: the edit box over an input, the commit with its limit
// check, the refresh from the variables, Tab between inputs and buttons,
// and the refresh of the diagram's values after a document read.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagram/diagram_model.h"
#include "platform/host.h"

namespace voq {

struct TVariableRecord;

// One window's editing state besides its model.
struct TDiagramEditState {
  bool EditMode = false;  // the tool bar is shown: inputs are disabled
  bool Shown = false;     // the window is shown (TGForm.IsShown)
  // The shared edit box over the edited input.
  bool EditVisible = false;
  bool EditEnabled = false;
  bool EditFocused = false;
  bool EditTextSelected = false;
  std::string EditText;
  uint32_t LastMessageTime = 0;
  bool LastMessageTimeSet = false;
  bool KeepEditing = false;
};

// The variable an item shows, or nullptr when its number is out of range.
TVariableRecord* DiagramItemVariable(const TDiagramItemRecord& item);

// The text of a variable's value in its display format (a string
// variable's string constant).
std::string DiagramValueText(const TVariableRecord& v, Extended value);

// The edit box opens over CurrentItem (a drop-down item takes its selected
// entry as text and is its own editor).
void LoadShow(TDiagramWindowModel& window, TDiagramEditState& edit);
// Commits the edited value into the item and its variable. False, with the
// edit kept open, when the text is no number (437) or the number lies
// outside the variable's limits, both inclusive (438); either message only
// when more than 1000 ms passed since the last message or commit.
bool UnloadHide(TDiagramWindowModel& window, TDiagramEditState& edit);
// The edit box's text changed by the user: no solution any more (the
// outputs turn grey) and the document is changed.
void DiagramEditChanged();
// The window becomes active: input items whose variable is gone are
// removed, the others take their variable's value as text.
void FormActivate(TDiagramWindowModel& window, TDiagramEditState& edit);
// After a document or an inputs file was read: every item takes its
// variable's value; a drop-down whose stored string is not its selected
// entry selects it again. Items whose number is out of range are skipped.
void UpdateInputs(TDiagramWindowModel& window, TDiagramEditState& edit);
// The window is shown and holds an input item (HasInput), or an input or
// output item (HasInputorOutput).
bool HasInput(const TDiagramEditState& edit);
bool HasInputorOutput(const TDiagramEditState& edit);

// What Tab moves the focus to.
struct TTabTarget {
  enum Kind { None, Button, Item } kind = None;
  int32_t button = -1;                 // index among the window's focusable buttons
  TDiagramItemRecord* item = nullptr;  // the input item, opened or its drop-down focused
};
// Tab in use mode: from a button to the next one; from the last button or
// the current input to the next input item of the window (the edit
// committed first; a refused value stops here); after the last input to
// the first button. buttons: the window's visible buttons that can take
// the focus, in their order; focusedButton the one that has the focus, or
// -1; focusedDropDown the drop-down item that has it, or nullptr.
TTabTarget RespondtoTabKey(TDiagramWindowModel& window, TDiagramEditState& edit, int32_t buttons,
                           int32_t focusedButton, const TDiagramItemRecord* focusedDropDown);

// The text an input or output item shows (before formatting codes are
// drawn): an output's value, "????" when undetermined after a solution or
// without a variable, wrapped in the grey marker chr(1) while no solution
// is available; the units in brackets and the name before it.
// labelText receives the name part of an input ("name= ").
std::string DiagramItemText(const TDiagramItemRecord& item, bool showGreek, std::string* labelText = nullptr,
                            std::string* unitsText = nullptr);

// The input items as the equation reader takes them: used while the
// window is shown; each input item with a variable, its value and, for a
// drop-down, its selected entry.
class TDiagramInputReader : public DiagramInputs {
 public:
  explicit TDiagramInputReader(const TDiagramEditState& edit) : edit_(edit) {}
  bool UseInputs() const override { return edit_.Shown; }
  std::vector<TDiagramInputItem>& InputItems() override;
  void RenameInDropDowns(const std::string& search, const std::string& replacement) override;
  bool UpdateDiagramLookupChoice(const std::string& directive, const std::string& fileName) override;
  // Told when an entry was rewritten (the view shows the list again).
  std::function<void()> ChoicesChanged;

 private:
  const TDiagramEditState& edit_;
  std::vector<TDiagramInputItem> items_;
};

// Brings the diagram's values up to date after the equations or inputs
// changed, without a full solve: compiled with the diagram's inputs (no
// Compiling window meanwhile), the equations of one unknown solved; then
// CalcErrorCode 0 and the equations not marked compiled, whatever the
// compile found.
void DoDiagramUpdate();

}  // namespace voq
