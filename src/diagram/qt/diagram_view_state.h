#pragma once
// The Diagram window's Qt half keeps its state in one record with one
// instance: the main Diagram window, the formatted-text controls and the
// windows they serve, and the seams the program fills when it starts. It
// lives for the process and no reset touches it: it holds windows Qt owns
// (weakly, so a closed one reads as gone), and the hooks are installed once.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace voq {

class PlotClipboard;
class TDiagramForm;
class TmyRichEdit;
struct TCalcButtonRecord;
struct TGraphicObjectRecord;
struct TPlotButtonRecord;

// A std::function cannot say what it calls, so the seams below compare by
// which hooks are set.
inline bool SameHookSet(const auto& a, const auto& b) { return static_cast<bool>(a) == static_cast<bool>(b); }

// The formatted-text editor the Add Diagram Text dialog composes a
// formatted-text object in (diag_text_dlg.h). Both empty (the default):
// "Formatted text" is never offered.
struct TDiagTextFormattedEditor {
  // The editing box for the object being composed, made as a child of
  // parent (the dialog shows and places it).
  std::function<QWidget*(QWidget* parent, TGraphicObjectRecord& object)> Create;
  // OK: the box's content into the object, which has just joined
  // MainDiagram.ObjectList, and the object's own control made in window.
  std::function<void(QWidget* editor, TGraphicObjectRecord& object, TDiagramForm& window)> Commit;
  bool operator==(const TDiagTextFormattedEditor& o) const {
    return SameHookSet(Create, o.Create) && SameHookSet(Commit, o.Commit);
  }
};

// The Diagram window's button clicks that reach past the diagram
// (diagram_button_clicks.h); a click whose entry is unset does nothing.
struct TDiagramButtonClicks {
  // A window's Calculate button outside edit mode, with that window's own
  // record (a child window has its own Calculate button).
  std::function<void(const TCalcButtonRecord& button)> Calculate;
  // The Save (save true) or Load inputs button outside edit mode.
  std::function<void(bool save)> Inputs;
  // A placed button of window outside edit mode.
  std::function<void(TDiagramForm& window, const TPlotButtonRecord& button)> Placed;
  // The Plot window's plots in tab order, offered by the show-plot
  // button's properties.
  std::function<std::vector<std::string>()> PlotNames;
  bool operator==(const TDiagramButtonClicks& o) const {
    return SameHookSet(Calculate, o.Calculate) && SameHookSet(Inputs, o.Inputs) && SameHookSet(Placed, o.Placed) &&
           SameHookSet(PlotNames, o.PlotNames);
  }
};

// The editing's seams (TDiagramEditing, diagram_form_editing.h), filled by
// the parts above the editing.
struct TDiagramEditingSeams {
  std::function<void(TDiagramForm&)> CuttoClip;
  std::function<void(TDiagramForm&)> CopytoClip;
  std::function<void(TGraphicObjectRecord&)> CopyfromLines;
  std::function<void(TGraphicObjectRecord&)> CopytoLines;
  std::function<bool()> FormattedTextFocused;
  std::function<void(TDiagramForm&)> AddDiagramText;
  std::function<void(TDiagramForm&)> Properties;
  bool operator==(const TDiagramEditingSeams& o) const {
    return SameHookSet(CuttoClip, o.CuttoClip) && SameHookSet(CopytoClip, o.CopytoClip) &&
           SameHookSet(CopyfromLines, o.CopyfromLines) && SameHookSet(CopytoLines, o.CopytoLines) &&
           SameHookSet(FormattedTextFocused, o.FormattedTextFocused) &&
           SameHookSet(AddDiagramText, o.AddDiagramText) && SameHookSet(Properties, o.Properties);
  }
};

struct TDiagramViewSeams {
  // The formatted-text editor the text dialog composes a formatted-text object in.
  TDiagTextFormattedEditor DiagTextFormattedEditor;
  // What each click does.
  TDiagramButtonClicks DiagramButtonClicks;
  TDiagramEditingSeams Editing;
  // The program's DialogOpen, told while a Calculate or link button dialog
  // exists (link_button_dlg.h).
  void (*DiagramButtonDialogOpen)(bool open) = nullptr;
  // The clipboard the Diagram window's commands use instead of the
  // system's (tests); nullptr: the system's (diagram_form_clipboard.h).
  PlotClipboard* Clipboard = nullptr;
  bool operator==(const TDiagramViewSeams&) const = default;
};

struct TDiagramViewState {
  // The main Diagram window while it exists (diagram_form.h).
  QPointer<TDiagramForm> TheDiagramForm;
  // The Diagram windows whose formatted-text objects have controls, the
  // controls made, and the control the pop-up menu was opened on
  // (rich_edit.h).
  std::vector<QPointer<TDiagramForm>> RichForms;
  std::vector<QPointer<TmyRichEdit>> RichControls;
  QPointer<TmyRichEdit> RichPopupControl;
  // The formatted-text hooks are in the engine's and the editing's seams.
  bool RichEditInstalled = false;
  TDiagramViewSeams Seams;
  bool operator==(const TDiagramViewState&) const = default;
};
extern TDiagramViewState DiagramViewState;

}  // namespace voq
