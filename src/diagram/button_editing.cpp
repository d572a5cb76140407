/*
 * Applies the answers of the button dialogs to the button records and builds new print, show-plot
 * and link records. Captions are cut to a maximum length before they are measured, so the width
 * belongs to the text that is stored. Existing buttons go through WidenToCaption, while new ones
 * take the measured width directly. The print toggle uses a memory record that carries position
 * and caption from a removed button to the next one made.
 */
#include "diagram/button_editing.h"

#include <algorithm>

namespace voq {

void WidenToCaption(TButtonBounds& bounds, const std::string& caption, bool glyphEmpty,
                    const ButtonTextWidth& textWidth) {
  bounds.Width = std::max(bounds.Width, SizeButtonCaption(caption, glyphEmpty, textWidth));
}

void ApplySaveCaption(TInputsButtonRecord& save, const std::string& answer, const ButtonTextWidth& textWidth) {
  if (answer.empty()) {
    // Only hides the button: its caption and width stay in the record as they were.
    save.Visible = false;
    return;
  }
  save.Caption = answer.substr(0, kMaxButtonText);
  WidenToCaption(save.Bounds, save.Caption, true, textWidth);
}

void ApplyLoadCaption(TInputsButtonRecord& load, const std::string& answer, const ButtonTextWidth& textWidth) {
  load.Caption = answer.substr(0, kMaxButtonText);
  WidenToCaption(load.Bounds, load.Caption, true, textWidth);
}

void ApplyCalcButtonDialog(TCalcButtonRecord& calc, const TCalcDialogChoice& choice,
                           const ButtonTextWidth& textWidth) {
  calc.Action = choice.Action;
  calc.CalcTableIndex = choice.TableIndex;
  // Settled before the measuring below, because the width depends on whether there is a glyph.
  calc.HasGlyph = choice.ShowBitmap || choice.Caption.empty();
  calc.Caption = choice.Caption.substr(0, kMaxButtonText);
  WidenToCaption(calc.Bounds, calc.Caption, !calc.HasGlyph, textWidth);
  calc.CalcSkipConfirmations = choice.SkipConfirmations;
}

bool TogglePrintButton(std::vector<TPlotButtonRecord>& buttons, int32_t w, TPrintButtonMemory& memory,
                       int32_t clientWidth, int32_t clientHeight, const ButtonTextWidth& textWidth) {
  const auto old = std::find_if(buttons.begin(), buttons.end(), [w](const TPlotButtonRecord& b) {
    return b.ButtonKind == kPrintButton && b.WindowNumber == w;
  });
  if (old != buttons.end()) {
    // These must be read before the erase, which invalidates the iterator.
    memory.PrintButtonPosX = old->Bounds.Left;
    memory.PrintButtonPosY = old->Bounds.Top;
    memory.PrintButtonCaption = old->Caption.substr(0, kMaxPrintButtonCaption);
    buttons.erase(old);
    return false;
  }
  TPlotButtonRecord b;
  b.ButtonKind = kPrintButton;
  b.WindowNumber = w;
  b.Tag = w;
  b.Visible = true;
  b.HasGlyph = true;
  b.Caption = memory.PrintButtonCaption;
  b.ImageIndex = 0;
  b.LinkKind = 0;
  b.Bounds.Height = kButtonHeight;
  b.Bounds.Width = SizeButtonCaption(b.Caption, false, textWidth);
  // Both coordinates must be at least 1, which also rules out the -999 start values. A remembered
  // left of 500 in a client area 400 wide becomes 375.
  if (memory.PrintButtonPosX >= 1 && memory.PrintButtonPosY >= 1) {
    b.Bounds.Left = std::min(memory.PrintButtonPosX, clientWidth - 25);
    b.Bounds.Top = std::min(memory.PrintButtonPosY, clientHeight - 15);
  } else {
    b.Bounds.Left = 10;
    b.Bounds.Top = 10;
  }
  buttons.push_back(std::move(b));
  return true;
}

TPlotButtonRecord NewShowPlotButton(int32_t w, int32_t plotNumber, const std::string& caption, bool showBitmap,
                                    const ButtonTextWidth& textWidth) {
  TPlotButtonRecord b;
  b.ButtonKind = kShowPlotButton;
  b.WindowNumber = w;
  b.Tag = plotNumber;
  b.Caption = caption.substr(0, kMaxButtonText);
  b.HasGlyph = showBitmap;
  b.Bounds = {10, 10, SizeButtonCaption(b.Caption, !showBitmap, textWidth), kButtonHeight};
  return b;
}

TPlotButtonRecord NewLinkButton(int32_t w, int32_t linkKind, const std::string& target, int32_t imageIndex,
                                const std::string& caption, const ButtonTextWidth& textWidth) {
  TPlotButtonRecord b;
  b.ButtonKind = kLinkButton;
  b.WindowNumber = w;
  b.LinkKind = linkKind;
  b.LinkTarget = target.substr(0, kMaxButtonText);
  b.ImageIndex = imageIndex;
  b.HasGlyph = imageIndex >= 1;
  b.Caption = caption.substr(0, kMaxButtonText);
  b.Bounds = {10, 10, SizeButtonCaption(b.Caption, !b.HasGlyph, textWidth), kButtonHeight};
  return b;
}

int32_t ShowPlotTab(const TPlotButtonRecord& button, int32_t plotCount) {
  // Tag counts plots from 1: with three plots, tag 3 gives tab 2 and tag 4 gives -1.
  if (button.ButtonKind != kShowPlotButton || button.Tag < 1 || button.Tag > plotCount) return -1;
  return button.Tag - 1;
}

}  // namespace voq
