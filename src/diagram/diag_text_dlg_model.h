#pragma once
// The text item dialog of a diagram window ("Add Diagram Text Item"), free
// of Qt: it adds a text, input or output item (or a formatted-text object)
// to a window, modifies one item, or changes the common look of several
// selected items at once. Every control's content and visibility lives
// here; the view only mirrors it. The dialog works on the live items of
// MainDiagram.ItemList and keeps a deep copy of the whole list from its
// opening, so that Cancel puts everything back as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/palette.h"
#include "diagram/diagram_model.h"

namespace voq {

inline constexpr int32_t kDiagTextHelpContext = 245;
// Font sizes the dialog accepts.
inline constexpr int32_t kDiagTextMinSize = 6;
inline constexpr int32_t kDiagTextMaxSize = 99;

enum class TDiagTextType { Text, FormattedText, Input, Output };

// One entry of the variable list: a variable of the main program unit.
struct TDiagTextVarEntry {
  int16_t VarIndex = 0;
  std::string Name;
};

// The diagram window the dialog serves: its number, client size and
// scroll positions (document coordinates are client plus scroll).
struct TDiagTextWindow {
  int32_t WindowNumber = 0;
  int32_t ClientWidth = 400;
  int32_t ClientHeight = 200;
  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  // Where the user last clicked on empty space of the window (document
  // coordinates): a new item starts there instead of its default place.
  bool HasPlacePoint = false;
  int32_t PlaceX = 0;
  int32_t PlaceY = 0;
};

// What the dialog shows.
struct TDiagTextControls {
  std::string Caption = "Add Diagram Text Item";
  int32_t HelpContext = kDiagTextHelpContext;
  bool TypeGroupVisible = true;
  TDiagTextType Type = TDiagTextType::Text;
  bool FormattedTextEnabled = false;
  bool InputEnabled = false;
  bool OutputEnabled = false;
  // The variable list.
  bool VariableListVisible = false;
  std::string ListCaption = "Select input variable";
  std::vector<TDiagTextVarEntry> List;
  int32_t ListIndex = -1;
  bool HideArrayVars = false;
  bool HideArrayVarsEnabled = true;
  // The text box and its label.
  bool TextVisible = true;
  bool TextLabelVisible = true;
  std::string Text = "New Text";
  bool TextFocused = false;
  // Name, units (or "Use string list"), Edit and "Format display".
  bool ShowNameVisible = false;
  bool ShowName = true;
  bool ShowUnitsVisible = false;
  bool ShowUnits = true;
  std::string UnitsCaption = "Include units";
  bool EditVisible = false;
  bool FormatDisplayVisible = false;
  bool FormatDisplay = false;
  // The Tab order of an input item: 1..TabMax; below "Format display"
  // when that is visible, level with it otherwise.
  bool TabVisible = false;
  int32_t TabPosition = 0;
  int32_t TabMax = 0;
  bool TabBelowFormat = false;
  // The font group.
  bool FontGroupVisible = true;
  bool FontGroupAtTop = false;  // the multi-item change's compact layout
  int32_t FontIndex = 0;
  std::string Size = "10";
  int32_t TextColor = 0;
  int32_t FillColor = 0xFFFFFF;
  bool Opaque = true;
  bool Framed = false;
  bool Vertical = false;
  bool OrientationEnabled = true;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  // The position box: Left 0..LeftMax, Top 0..TopMax.
  bool PositionVisible = true;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t LeftMax = 0;
  int32_t TopMax = 0;
  // Subscript, superscript and the symbol buttons.
  bool TextFormatVisible = true;
  // The formatted-text box.
  bool RichEditVisible = false;
  // The buttons.
  bool DeleteVisible = false;
  bool ApplyVisible = false;
};

// What OK and Apply leave the dialog to do.
enum class TDiagTextResult { Close, StayOpen };

class TDiagTextDlgModel {
 public:
  // edited: the item to modify, or nullptr to add one to window.
  TDiagTextDlgModel(TDiagramItemRecord* edited, const TDiagTextWindow& window);
  ~TDiagTextDlgModel();
  TDiagTextDlgModel(const TDiagTextDlgModel&) = delete;
  TDiagTextDlgModel& operator=(const TDiagTextDlgModel&) = delete;

  // The formatted-text choice can be offered (a formatted-text editor
  // exists); set before Activate.
  bool FormattedTextAvailable = false;
  // The entries editor of a drop-down ("Enter allowable strings for ...").
  std::function<void(TDiagramItemRecord&)> EditStrings;

  // The dialog comes up: the list copied for Cancel, the item made (when
  // adding) and loaded into the controls.
  void Activate();

  TDiagTextControls Controls;

  // The type radio buttons.
  void TextClick();
  void InputClick();
  void OutputClick();
  void FormattedTextClick();
  // The user typed in the text box.
  void TextChanged(const std::string& text);
  // "Hide array variables" clicked: the list filled again.
  void HideArrayVarsClick(bool checked);
  // An entry of the variable list picked.
  void ListClick(int32_t index);
  // The units box ("Include units" or "Use string list") clicked.
  void UnitsClick(bool checked);
  // Edit: the item gets a drop-down when it has none, then its entries are
  // edited.
  void EditClick();
  // Leaving the size box: 6..99 becomes the item's FontSize; anything else
  // beeps and returns false (the view refocuses the box with its text
  // selected). Either way the item is measured again at its next drawing.
  bool SizeExit(const std::string& text);
  void OpaqueClick(bool checked);
  void FillColorChosen(int32_t color);
  void OrientationClick(bool vertical);

  // Subscript ("\d") or superscript ("\u") around the text box's selection
  // start..start+length; nothing without a selection.
  void WrapSelection(const std::string& code, int32_t start, int32_t length);
  // A release on cell (1..24) of symbol table (1..3) inserted at the
  // caret; caret receives its new place. Cell 0 (outside the grid) does
  // nothing.
  void InsertSymbol(int32_t table, int32_t cell, int32_t caretAt, int32_t& caret);

  TDiagTextResult Ok();
  TDiagTextResult Apply();
  void Delete();
  void Cancel();
  // The dialog goes (whatever closed it): copies freed, pending items
  // released, items moved inside the window, selection cleared. extent
  // (the window's content extent) grows to hold every item's top + 15.
  void Finish(TRect* extent);

  TDiagramItemRecord* EditedItem = nullptr;
  TDiagramItemRecord ItemAtOpen;
  std::vector<std::unique_ptr<TDiagramItemRecord>> SavedItems;
  bool MultiEdit = false;
  bool IsNewItem = false;
  bool ApplyAllowed = false;
  TDiagramItemRecord* AppliedFirst = nullptr;
  bool Unchanged = false;
  int32_t SavedTabPosition = -1;
  std::unique_ptr<TGraphicObjectRecord> FormattedObject;
  // Set by OK when a formatted-text object joined ObjectList (its index):
  // the view then copies the editor's content into the object.
  int32_t AddedObjectIndex = -1;
  bool Cancelled = false;

  // The Tab position of item among the window's input items (1-based; the
  // count of them when it is not one), and that count.
  int32_t TabPositionOf(const TDiagramItemRecord* item) const;
  int32_t InputCount() const;

 private:
  void ShowVariableControls(TDiagTextType type, const char* caption, uint8_t kind);
  void LoadItem();
  void FillList();
  void SelectListEntryOf(int16_t varIndex);
  void SetStringList();
  bool ChosenIsString() const;
  TDiagTextResult StoreSingle();
  void StoreMulti();
  void MoveToTabPosition(int32_t position);
  void ShowTabOrder();

  TDiagTextWindow window_;
};

// The deep copy of an item: its drop-down's entries copied, not shared.
std::unique_ptr<TDiagramItemRecord> CopyDiagramItem(const TDiagramItemRecord& item);

// A text item's shorthand words: the first "_DOT", "|STAR", "|PLUS",
// "_BAR" and "_HAT" (any case) become "\.", "*", "+", "\_" and "\^";
// accent tells whether "_BAR" or "_HAT" was found.
std::string ReplaceTextShorthand(const std::string& text, bool* accent = nullptr);

}  // namespace voq
