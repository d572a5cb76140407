#pragma once
// Editing the Diagram window's buttons, free of Qt: captions answered in an
// input box, the Calculate button's dialog applied, and the print button's
// tool-bar toggle with the position it remembers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagram/diagram_buttons.h"

namespace voq {

using ButtonTextWidth = std::function<int32_t(const std::string&)>;

// Widens a button to its caption's width, never narrows it.
void WidenToCaption(TButtonBounds& bounds, const std::string& caption, bool glyphEmpty,
                    const ButtonTextWidth& textWidth);

// The Save button's caption box: an empty answer hides the button.
void ApplySaveCaption(TInputsButtonRecord& save, const std::string& answer, const ButtonTextWidth& textWidth);
// The Load button's: the answer is taken even when empty; it stays shown.
void ApplyLoadCaption(TInputsButtonRecord& load, const std::string& answer, const ButtonTextWidth& textWidth);

// What the Calculate Button Characteristics dialog returns.
struct TCalcDialogChoice {
  std::string Caption;
  int32_t Action = 0;
  int32_t TableIndex = 0;
  bool ShowBitmap = true;
  bool SkipConfirmations = false;
};
// OK: the action, table and skip flag are taken; an empty caption forces
// the glyph on (a button with neither would be blank); widened to fit.
void ApplyCalcButtonDialog(TCalcButtonRecord& calc, const TCalcDialogChoice& choice,
                           const ButtonTextWidth& textWidth);

// A window's print-button memory: the caption a new print button gets and
// where the last removed one stood (-999 none).
struct TPrintButtonMemory {
  std::string PrintButtonCaption = "Print";
  int32_t PrintButtonPosX = -999;
  int32_t PrintButtonPosY = -999;
};

// The tool bar's print toggle for window w: its print button is removed
// (position and caption remembered), or one is created at the remembered
// place (kept inside the client area) or at 10, 10. True when one was made.
bool TogglePrintButton(std::vector<TPlotButtonRecord>& buttons, int32_t w, TPrintButtonMemory& memory,
                       int32_t clientWidth, int32_t clientHeight, const ButtonTextWidth& textWidth);

// A new show-plot or link button of window w at 10, 10 as the tool bar's
// dialogs make it; the link glyph is ImageIndex when at least 1.
TPlotButtonRecord NewShowPlotButton(int32_t w, int32_t plotNumber, const std::string& caption, bool showBitmap,
                                    const ButtonTextWidth& textWidth);
TPlotButtonRecord NewLinkButton(int32_t w, int32_t linkKind, const std::string& target, int32_t imageIndex,
                                const std::string& caption, const ButtonTextWidth& textWidth);

// Where a show-plot button leads: its plot's tab (0-based) or -1 when Tag
// names no plot of plotCount.
int32_t ShowPlotTab(const TPlotButtonRecord& button, int32_t plotCount);

}  // namespace voq
