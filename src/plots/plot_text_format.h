#pragma once
// The Format Text Item dialog's engine half, free of Qt: a new text item
// (new-item mode, with Apply making the next one) or the edited item, or
// several selected items at once; text and variable items; the markup
// buttons and the three symbol grids; the preview; OK, Apply, Delete and
// Cancel with the rule for an item that Apply made and nobody touched.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "output/canvas.h"
#include "plots/plot_records.h"

namespace voq {

inline constexpr int32_t kPlotTextHelpContext = 73;
inline constexpr int32_t kSymbolGridColumns = 6;
inline constexpr int32_t kSymbolGridRows = 4;

// One entry of the variable list: the variable's number in the main
// program unit and its name.
struct TTextVariable {
  int16_t Number = 0;
  std::string Name;
};
// The listed variables of the main program unit, in order.
std::vector<TTextVariable> MainUnitTextVariables();

struct TPlotTextFields {
  bool VariableMode = false;
  std::string Text = "New Text";
  int32_t VariableEntry = -1;  // index into Variables, -1 none
  bool ShowName = true;
  bool ShowUnits = true;
  bool AutoUpdate = false;
  int32_t Font = 0;
  std::string Size = "10";
  int32_t Color = 0;
  bool Bold = false, Italic = false, Underline = false;
  bool Opaque = true, Framed = false;
  int32_t Orientation = 0;  // 0 horizontal, 1 vertical, 2 at Angle
  int32_t Angle = 45;
  int32_t Legend = 0;       // 0 none, else the curve
};

// The Symbol-font codes of grid table (1 lowercase Greek, 2 uppercase
// Greek, 3 useful symbols), 24 each; cell 1 first.
const std::vector<uint8_t>& SymbolTable(int32_t table);
// The cell (1 to 24) of a release at (x, y) relative to the grid with
// cells of cellSize pixels; 0 for a point left of, above, right of or
// below the grid.
int32_t SymbolGridCell(int32_t x, int32_t y, int32_t cellSize);

// An item of the "Legend symbol" list: "None" for 0; for curve n of the
// shown plot its line sample in its own line type and colour across rect,
// with its symbol at the centre when it has one.
void DrawLegendItem(Canvas& canvas, const TRect& rect, int32_t curve);

class TPlotTextModel {
 public:
  // The model works on the shown plot (PlotWorkingCopy). newItem: a new
  // item is made at once; else the item at index (0-based) is edited, or
  // the first selected one. False when no plot is shown or no item is
  // there to edit.
  bool Open(bool newItem, int32_t index = -1);

  std::string Caption() const;
  bool NewItemMode() const { return newItem_; }
  bool Multiple() const { return selectedCount_ >= 2; }
  int32_t SelectedCount() const { return selectedCount_; }
  bool DeleteShown() const { return !newItem_ && !Multiple(); }
  bool ApplyShown() const { return newItem_ && !Multiple(); }
  bool VariablePanelShown() const { return fields.VariableMode; }
  bool SymbolButtonsShown() const { return !fields.VariableMode && !Multiple(); }
  bool AngleEnabled() const { return angleEnabled_; }
  TPlotTextRecord* EditedItem() const { return edited_; }
  const std::vector<TTextVariable>& Variables() const { return variables_; }

  // The text typed: the angle checked again, the last item touched.
  void TextChanged(const std::string& text);
  // An angle is not allowed for formatted text (a backslash or an
  // underscore): a checked angle moves to vertical.
  void CheckInclined();
  // "VOQ variable" (true) or "Text item".
  void VariableModeClicked(bool on);
  void HandleTextVar();
  // A font chosen; with Ctrl held every text item of the plot takes it.
  void FontChosen(int32_t font, bool ctrl);

  // The subscript ("\d") and superscript ("\u") buttons: the selection
  // start..start+length wrapped; nothing without a selection.
  void WrapSelection(const std::string& code, int32_t start, int32_t length);
  // A release on cell of symbol table: 0, or 498 (the message is shown)
  // for an accent cell without a selection. caret receives the caret's
  // new place.
  int32_t InsertSymbol(int32_t table, int32_t cell, int32_t start, int32_t length, int32_t& caret);

  // The preview's point size: the Size field, 12 when it is no whole
  // number or below 5.
  int32_t PreviewSize() const;
  // The item the preview draws, placed at left, top.
  TPlotTextRecord PreviewItem(int32_t left, int32_t top) const;
  // Draws the preview on a box of width x height cleared to face.
  void DrawPreview(Canvas& canvas, int32_t width, int32_t height, TRgb face) const;

  // OK: false when the size is refused (the dialog stays open).
  bool Ok();
  // Apply (new-item mode): false when the size is refused.
  bool Apply();
  // Delete: the edited item goes.
  void Delete();
  void Cancel();

  TPlotTextFields fields;
  bool DocumentChanged = false;
  bool SizeRefused = false;
  // The list of variables; MainUnitTextVariables unless replaced.
  std::function<std::vector<TTextVariable>()> ListVariables = &MainUnitTextVariables;

 private:
  TPlotTextRecord* NewItem();
  bool StoreInto(TPlotTextRecord& item);
  void CopyToSelectedText();
  void LoadFromItem(const TPlotTextRecord& item);
  std::vector<std::unique_ptr<TPlotTextRecord>>* Items() const;

  bool newItem_ = false;
  int32_t firstNew_ = 0;
  TPlotTextRecord* edited_ = nullptr;
  TPlotTextRecord original_;
  int32_t selectedCount_ = 0;
  bool untouched_ = false;  // the last item was made by Apply and not touched since
  bool angleEnabled_ = true;
  std::vector<TTextVariable> variables_;
};

}  // namespace voq
