#include "diagram/diagram_buttons.h"

#include <algorithm>

#include "core/byte_layout.h"
#include "diagram/diagram_items.h"

namespace voq {
namespace {

namespace at {
constexpr size_t Kind = 0;
constexpr size_t Word1 = 1;
constexpr size_t Word3 = 3;
constexpr size_t Bounds = 19;
constexpr size_t ToolBar = 27;
constexpr size_t Glyph = 47;
constexpr size_t Byte49 = 49;
constexpr size_t Visible = 50;
constexpr size_t NoGlyph = 51;
constexpr size_t Window = 61;
constexpr size_t Hidden = 67;
constexpr size_t SkipOff = 68;
constexpr size_t TextLength = 73;
}  // namespace at

constexpr char kTextSeparator = char(1);

// A kept entry's int16 field at pos.
void Set16(TDiagramKeptEntry& e, size_t pos, int32_t v) { PutInt16LE(&e[pos], v); }
int32_t Get16(const TDiagramKeptEntry& e, size_t pos) { return GetInt16LE(&e[pos]); }

// Bounds as the stored rectangle: left, top, left + width, top + height.
void SetBounds(TDiagramKeptEntry& e, size_t pos, const TButtonBounds& b) {
  Set16(e, pos, b.Left);
  Set16(e, pos + 2, b.Top);
  Set16(e, pos + 4, b.Left + b.Width);
  Set16(e, pos + 6, b.Top + b.Height);
}

TButtonBounds GetBounds(const TDiagramKeptEntry& e, size_t pos) {
  TButtonBounds b;
  b.Left = Get16(e, pos);
  b.Top = Get16(e, pos + 2);
  b.Width = Get16(e, pos + 4) - b.Left;
  b.Height = Get16(e, pos + 6) - b.Top;
  return b;
}

// The head (its length word included) and the text as a short string.
void SetText(TDiagramKeptEntry& e, std::string text) {
  if (text.size() > kMaxButtonText) text.resize(kMaxButtonText);
  e.resize(kDiagramEntryHeadSize);
  Set16(e, at::TextLength, int32_t(text.size()));
  e.push_back(uint8_t(text.size()));
  e.insert(e.end(), text.begin(), text.end());
}

// The head of a copied entry without its text (a short copy is padded).
TDiagramKeptEntry HeadOf(const TDiagramKeptEntry& copied) {
  TDiagramKeptEntry e(copied.begin(), copied.begin() + std::min(copied.size(), kDiagramEntryHeadSize));
  e.resize(kDiagramEntryHeadSize, 0);
  return e;
}

// The entry's text, or false when the entry is shorter than its head and
// the text its length byte announces.
bool GetText(const TDiagramKeptEntry& e, std::string& text) {
  if (e.size() < kDiagramEntryHeadSize + 1) return false;
  const size_t n = e[kDiagramEntryHeadSize];
  if (e.size() < kDiagramEntryHeadSize + 1 + n) return false;
  text.assign(reinterpret_cast<const char*>(e.data() + kDiagramEntryHeadSize + 1), n);
  return true;
}

void SplitAtSeparator(const std::string& text, std::string& first, std::string& second) {
  const size_t sep = text.find(kTextSeparator);
  first = text.substr(0, sep);
  second = sep == std::string::npos ? std::string() : text.substr(sep + 1);
}

}  // namespace

TDiagramKeptEntry PackCalcButtonEntry(const TCalcButtonRecord& b) {
  TDiagramKeptEntry e(kDiagramEntryHeadSize, 0);
  e[at::Kind] = kCalcButtonEntry;
  Set16(e, at::Word1, b.Action);
  Set16(e, at::Word3, b.CalcTableIndex);
  SetBounds(e, at::Bounds, b.Bounds);
  SetBounds(e, at::ToolBar, b.ToolBar);
  e[at::Visible] = b.ToolBarVisible ? 1 : 0;
  e[at::NoGlyph] = b.HasGlyph ? 0 : 1;
  Set16(e, at::Window, b.WindowNumber);
  e[at::Hidden] = b.Visible ? 0 : 1;
  e[at::SkipOff] = b.CalcSkipConfirmations ? 0 : 1;
  SetText(e, b.Caption);
  return e;
}

TDiagramKeptEntry PackPlotButtonEntry(const TPlotButtonRecord& b) {
  TDiagramKeptEntry e(kDiagramEntryHeadSize, 0);
  std::string text = b.Caption;
  switch (b.ButtonKind) {
    case kLinkButton:
      e[at::Kind] = kLinkButtonEntry;
      Set16(e, at::Word1, b.LinkKind);
      Set16(e, at::Glyph, b.ImageIndex);
      text += kTextSeparator;
      text += b.LinkTarget;
      break;
    case kPrintButton:
      e[at::Kind] = kPrintButtonEntry;
      Set16(e, at::Glyph, b.HasGlyph ? 1 : 0);
      break;
    default:
      e[at::Kind] = kShowPlotButtonEntry;
      Set16(e, at::Word1, b.Tag);
      Set16(e, at::Glyph, b.HasGlyph ? 1 : 0);
      break;
  }
  Set16(e, at::Word3, b.WindowNumber);
  SetBounds(e, at::Bounds, b.Bounds);
  e[at::Visible] = b.Visible ? 1 : 0;
  e[at::NoGlyph] = 1;
  SetText(e, text);
  return e;
}

TDiagramKeptEntry PackInputsButtonEntry(uint8_t kind, const TInputsButtonRecord& b,
                                        const TDiagramKeptEntry& mainCalcEntry) {
  TDiagramKeptEntry e = HeadOf(mainCalcEntry);
  e[at::Kind] = kind;
  Set16(e, at::Word1, 0);
  Set16(e, at::Word3, 0);
  SetBounds(e, at::Bounds, b.Bounds);
  Set16(e, at::Glyph, 0);
  e[at::Hidden] = b.Visible ? 0 : 1;
  e[at::SkipOff] = 0;
  SetText(e, b.Caption);
  return e;
}

TDiagramKeptEntry PackHelpButtonEntry(const THelpButtonRecord& b, const TDiagramKeptEntry& copiedEntry) {
  TDiagramKeptEntry e = HeadOf(copiedEntry);
  e[at::Kind] = kHelpButtonEntry;
  Set16(e, at::Word3, 0);
  SetBounds(e, at::Bounds, b.Bounds);
  e[at::Byte49] = b.HasGlyph ? 0 : 1;
  Set16(e, at::Window, b.WindowNumber);
  e[at::Hidden] = b.Visible ? 0 : 1;
  e[at::SkipOff] = 0;
  SetText(e, b.Caption + kTextSeparator + b.HelpFileName);
  return e;
}

bool UnpackCalcButtonEntry(const TDiagramKeptEntry& e, TCalcButtonRecord& b) {
  std::string text;
  if (!GetText(e, text) || e[at::Kind] != kCalcButtonEntry) return false;
  b.Action = Get16(e, at::Word1);
  b.CalcTableIndex = Get16(e, at::Word3);
  b.Bounds = GetBounds(e, at::Bounds);
  b.ToolBar = GetBounds(e, at::ToolBar);
  b.ToolBarVisible = e[at::Visible] != 0;
  b.HasGlyph = e[at::NoGlyph] == 0;
  b.WindowNumber = Get16(e, at::Window);
  b.Visible = e[at::Hidden] == 0;
  b.CalcSkipConfirmations = e[at::SkipOff] == 0;
  b.Caption = text;
  return true;
}

bool UnpackInputsButtonEntry(const TDiagramKeptEntry& e, TInputsButtonRecord& b) {
  std::string text;
  if (!GetText(e, text) || (e[at::Kind] != kSaveButtonEntry && e[at::Kind] != kLoadButtonEntry)) return false;
  b.Bounds = GetBounds(e, at::Bounds);
  b.Visible = e[at::Hidden] == 0;
  b.Caption = text;
  return true;
}

bool UnpackHelpButtonEntry(const TDiagramKeptEntry& e, THelpButtonRecord& b) {
  std::string text;
  if (!GetText(e, text) || e[at::Kind] != kHelpButtonEntry) return false;
  b.Bounds = GetBounds(e, at::Bounds);
  b.HasGlyph = e[at::Byte49] == 0;
  b.WindowNumber = Get16(e, at::Window);
  b.Visible = e[at::Hidden] == 0;
  SplitAtSeparator(text, b.Caption, b.HelpFileName);
  return true;
}

bool UnpackPlotButtonEntry(const TDiagramKeptEntry& e, int32_t hotAreaCount, TPlotButtonRecord& b) {
  std::string text;
  if (!GetText(e, text)) return false;
  const uint8_t kind = e[at::Kind];
  if (kind != kShowPlotButtonEntry && kind != kLinkButtonEntry && kind != kPrintButtonEntry) return false;
  b = TPlotButtonRecord{};
  b.WindowNumber = Get16(e, at::Word3);
  const bool windowExists = b.WindowNumber >= 0 && b.WindowNumber <= hotAreaCount;
  if (!windowExists) {
    // A print button prints its own window: without it there is nothing to
    // print. The other buttons still act from the main window.
    if (kind == kPrintButtonEntry) return false;
    b.WindowNumber = 0;
  }
  b.Bounds = GetBounds(e, at::Bounds);
  b.Visible = e[at::Visible] != 0;
  const int32_t glyph = Get16(e, at::Glyph);
  b.LinkKind = -1;
  if (kind == kLinkButtonEntry) {
    b.ButtonKind = kLinkButton;
    b.LinkKind = Get16(e, at::Word1);
    b.ImageIndex = glyph >= 1 ? glyph : 0;
    b.HasGlyph = glyph >= 1;
    SplitAtSeparator(text, b.Caption, b.LinkTarget);
  } else {
    b.ButtonKind = kind == kPrintButtonEntry ? kPrintButton : kShowPlotButton;
    b.HasGlyph = glyph >= 1;
    b.Tag = kind == kPrintButtonEntry ? b.WindowNumber : Get16(e, at::Word1);
    b.ImageIndex = 0;
    b.Caption = text;
  }
  return true;
}

int32_t SizeButtonCaption(const std::string& caption, bool glyphEmpty,
                          const std::function<int32_t(const std::string&)>& textWidth) {
  return textWidth(caption + "    ") + (glyphEmpty ? 0 : 20);
}

}  // namespace voq
