#pragma once
// The Diagram window's buttons as records, free of Qt: the placed show-plot,
// link and print buttons (TPlotButton's data), the fixed Calculate, Help,
// Save and Load buttons of a window, and their document entries (kinds 3 to
// 9: the 75-byte item head followed by the text). The view turns the
// records into push buttons; the document writer and reader go through the
// Pack and Unpack functions here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>


namespace voq {

// A document entry kept as it was read (its 75-byte head, the text and, for
// a hot-area picture, the picture block after it), for the hot areas' child
// window entries that have no record of their own.
using TDiagramKeptEntry = std::vector<uint8_t>;

// Kinds of the document entries that carry buttons.
inline constexpr uint8_t kCalcButtonEntry = 3;
inline constexpr uint8_t kSaveButtonEntry = 5;
inline constexpr uint8_t kHelpButtonEntry = 6;
inline constexpr uint8_t kLoadButtonEntry = 8;
// The placed buttons' entries: kind 4 show-plot, 7 link, 9 print.
inline constexpr uint8_t kShowPlotButtonEntry = 4;
inline constexpr uint8_t kLinkButtonEntry = 7;
inline constexpr uint8_t kPrintButtonEntry = 9;

// TPlotButton.ButtonKind.
inline constexpr uint8_t kShowPlotButton = 0;
inline constexpr uint8_t kLinkButton = 1;
inline constexpr uint8_t kPrintButton = 2;

// Link kinds of a link button.
inline constexpr int32_t kProgramLink = 1;
inline constexpr int32_t kModelFileLink = 2;
inline constexpr int32_t kDistributableModelLink = 3;
inline constexpr int32_t kMacroLink = 5;

// The glyph of a print button in the link glyph list, and how many link
// glyphs that list holds.
inline constexpr int32_t kPrintGlyphIndex = 24;
inline constexpr int32_t kLinkGlyphCount = 28;

// Fixed buttons are 25 pixels high; captions are cut to a short string.
inline constexpr int32_t kButtonHeight = 25;
inline constexpr size_t kMaxButtonText = 255;
inline constexpr size_t kMaxPrintButtonCaption = 30;

struct TButtonBounds {
  int32_t Left = 10;
  int32_t Top = 10;
  int32_t Width = 75;
  int32_t Height = kButtonHeight;

  bool operator==(const TButtonBounds&) const = default;
};

// One placed button (show-plot, link or print).
struct TPlotButtonRecord {
  int32_t WindowNumber = 0;
  uint8_t ButtonKind = kShowPlotButton;
  int32_t LinkKind = 0;     // link buttons 1-5; 0, or -1 after a document read, for the others
  std::string LinkTarget;   // link buttons only
  int32_t ImageIndex = 0;   // link buttons: glyph in the link glyph list, 0 none
  int32_t Tag = 0;          // show-plot: plot number (1-based); print: window number
  std::string Caption;
  TButtonBounds Bounds;
  bool HasGlyph = false;
  bool Visible = true;
  bool Dragging = false;

  bool operator==(const TPlotButtonRecord&) const = default;
};

// A window's Calculate button with the window state its entry carries.
struct TCalcButtonRecord {
  int32_t WindowNumber = 0;
  int32_t Action = 0;  // CalcButton.Tag: 0 Solve, 1 Solve Table, 2 Min/Max, 3 Min/Max Table
  int32_t CalcTableIndex = 0;
  bool CalcSkipConfirmations = false;
  std::string Caption = "Calculate";
  TButtonBounds Bounds{140, 80, 75, kButtonHeight};
  bool HasGlyph = true;
  bool Visible = false;
  bool ToolBarVisible = false;
  TButtonBounds ToolBar{15, 15, 0, 0};

  bool operator==(const TCalcButtonRecord&) const = default;
};

// A window's Help button and the help file it shows.
struct THelpButtonRecord {
  int32_t WindowNumber = 0;
  std::string Caption = "Help";
  std::string HelpFileName;
  TButtonBounds Bounds{60, 80, 75, kButtonHeight};
  bool HasGlyph = true;
  bool Visible = false;

  bool operator==(const THelpButtonRecord&) const = default;
};

// The main window's Save or Load button.
struct TInputsButtonRecord {
  std::string Caption;
  TButtonBounds Bounds;
  bool Visible = false;

  bool operator==(const TInputsButtonRecord&) const = default;
};

// Document entries. A Save or Load entry is made from a copy of the main
// window's Calculate entry, and every Help entry from a copy of the entry
// written just before the first Help entry: the bytes those kinds do not
// name keep the copied values (readers ignore them).
TDiagramKeptEntry PackCalcButtonEntry(const TCalcButtonRecord& b);
TDiagramKeptEntry PackPlotButtonEntry(const TPlotButtonRecord& b);
TDiagramKeptEntry PackInputsButtonEntry(uint8_t kind, const TInputsButtonRecord& b,
                                        const TDiagramKeptEntry& mainCalcEntry);
TDiagramKeptEntry PackHelpButtonEntry(const THelpButtonRecord& b, const TDiagramKeptEntry& copiedEntry);

// Readers: false when the entry is shorter than its head and text, or of
// another kind.
bool UnpackCalcButtonEntry(const TDiagramKeptEntry& e, TCalcButtonRecord& b);
bool UnpackInputsButtonEntry(const TDiagramKeptEntry& e, TInputsButtonRecord& b);
bool UnpackHelpButtonEntry(const TDiagramKeptEntry& e, THelpButtonRecord& b);
// A placed button of a document with hotAreaCount hot areas. A show-plot or
// link button of a window that does not exist goes to the main window; such
// a print button is dropped (false, as for a damaged entry).
bool UnpackPlotButtonEntry(const TDiagramKeptEntry& e, int32_t hotAreaCount, TPlotButtonRecord& b);

// The width a button needs for its caption: the caption followed by four
// blanks in the buttons' face (bold, 8 points), plus 20 pixels for a glyph.
// textWidth measures a text in that face.
int32_t SizeButtonCaption(const std::string& caption, bool glyphEmpty,
                          const std::function<int32_t(const std::string&)>& textWidth);

}  // namespace voq
