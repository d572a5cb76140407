#pragma once
// The diagram's state in one record with one instance: the lists every
// Diagram window shares and the flags of its painting, a document read and
// a distributable model's fit. The engine reset frees what the lists own
// and puts the record back by value; a test compares it with a fresh
// record.
#include <cstdint>
#include <functional>
#include <string>

#include "diagram/diagram_content.h"

namespace voq {

struct TDiagramDrawContext;
struct TRect;

// What the desktop program installs into the diagram when it makes its
// windows: the rich-text renderer and the store of formatted-text edits
// (formatted_text.h), the help window and the document's folder
// (help_button_action.h) and the window printing behind a print button
// (print_from_button.h). The engine reset empties them, as it does every
// hook, before the program makes its windows; unset, each does nothing.
struct TDiagramSeams {
  // Draws a formatted-text object into its rectangle r on the context's canvas (the screen, a
  // printer page or a picture), at the context's scale; the desktop program installs its rich-
  // text renderer here.
  std::function<void(TDiagramDrawContext& context, const TGraphicObjectRecord& object, const TRect& r)>
      DrawRichTextObject;
  // Puts what the formatted-text controls of windows in edit mode hold into their objects'
  // streams; the document writer calls it first, so a text being written is saved as it stands.
  // Filled by the desktop program.
  std::function<void()> StoreFormattedTextEdits;
  // The program's help window (given the path and the window's caption as its subject) and the
  // open document's folder; the shell sets them. Unset, the file is only looked for.
  std::function<void(const std::string& path, const std::string& subject)> DiagramShowHelpFile;
  std::function<std::string()> DiagramDocumentFolder;
  std::function<void(int32_t windowNumber)> WindowPrinter;

  // A std::function cannot say what it calls, so two seams are alike when
  // the same hooks are set: what a reset must leave is known by that.
  bool operator==(const TDiagramSeams& o) const {
    return static_cast<bool>(DrawRichTextObject) == static_cast<bool>(o.DrawRichTextObject) &&
           static_cast<bool>(StoreFormattedTextEdits) == static_cast<bool>(o.StoreFormattedTextEdits) &&
           static_cast<bool>(DiagramShowHelpFile) == static_cast<bool>(o.DiagramShowHelpFile) &&
           static_cast<bool>(DiagramDocumentFolder) == static_cast<bool>(o.DiagramDocumentFolder) &&
           static_cast<bool>(WindowPrinter) == static_cast<bool>(o.WindowPrinter);
  }
};

struct TDiagramState {
  // The main diagram's lists, as a new document has them: empty, the fixed
  // buttons hidden at their places.
  TDiagramContent MainDiagram = EmptyMainDiagram();
  // Set when the diagram is created or cleared; the first paint that finds
  // content clears it. While set, a document stores no background picture.
  bool DiagramRedrawPending = true;
  // Set while a document read replays a drop-down's stored choice.
  bool DiagramChoiceReplay = false;
  // Set when a distributable model whose options ask for it is read; the
  // first paint of the maximised, active Diagram window with content takes
  // it (distributable_fit.h).
  bool DistributableFitPending = false;
  TDiagramSeams Seams;

  bool operator==(const TDiagramState&) const = default;
};
extern TDiagramState DiagramState;

}  // namespace voq
