#pragma once
// The formatted-text objects of a diagram window on the screen: their
// hidden rich-text control TmyRichEdit (a QTextEdit holding the template
// the user writes in edit mode, and the substituted text outside it), the
// conversion between our rich-text streams and QTextDocument, the
// renderer that draws an object into its rectangle at PlotDrawScale, the
// control's pop-up menu RichEdPopup with its handlers, and the clipboard's
// formatted-text paths.
#include <QPointer>
#include <QTextEdit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "diagram/diagram_items.h"
#include "diagram/rtf_stream.h"
#include "output/palette.h"
#include "plots/plot_records.h"

class QMenu;
class QPainter;
class QTextCharFormat;
class QTextDocument;

namespace voq {

class TDiagramForm;

// The default text of a new object: Arial at 10 points.
inline constexpr const char* kRichTextDefaultFont = "Arial";
inline constexpr int32_t kRichTextDefaultSize = 20;  // half-points

class TmyRichEdit : public QTextEdit {
 public:
  TmyRichEdit(TDiagramForm& form, const std::shared_ptr<TDiagramRichText>& content);

  // The object's content: its stored stream is the template.
  std::weak_ptr<TDiagramRichText> GraphicObject;
  // The text as written in edit mode, with its references (TemplateSize is
  // its size).
  std::string Template;
  // SolutionAvailable when the references were last substituted.
  uint8_t ShownSolutionState = 0;
  // The window was in edit mode when the text was last drawn.
  uint8_t ShownInEditMode = 0;

  TDiagramForm& Form() const { return *form_; }
  // The control's lines into the template (and the object's stream).
  void CopyfromLines();
  // The template into the control's lines.
  void CopytoLines();
  // The references substituted, when the text changed or a solution came
  // or went since they last were.
  void ProcessLines();
  // Places the control 5 pixels inside the object's rectangle.
  void PlaceInside(const TRect& objectRect);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Copy, Cut, Paste and drops carry the formats as our stream ("text/rtf")
  // beside the plain text.
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TDiagramForm* form_;
  bool substituted_ = false;  // the control shows substituted values
};

// --- Streams and documents ---------------------------------------------------

// The stream's text and formats into doc (its former content replaced).
void LoadRtfDocument(QTextDocument& doc, const TRtfDocument& rtf);
// The document's text and formats as a stream's document.
TRtfDocument SaveRtfDocument(const QTextDocument& doc);
// The Qt format of a stored format (its font and colour from rtf's tables).
QTextCharFormat RichTextCharFormat(const TRtfDocument& rtf, const TRtfCharFormat& format);

// Draws doc into rect on painter, laid out at scale: the 5-pixel margin
// scaled, the text's points scaled too.
void PaintRichText(QPainter& painter, QTextDocument& doc, const QRectF& rect, double scale);

// --- Objects -----------------------------------------------------------------

// The control of a formatted-text object of form's window, made when it
// has none (hidden, its stream loaded as the template).
TmyRichEdit* RichEditFor(TDiagramForm& form, TGraphicObjectRecord& object);
// The control that has the keyboard focus, if it is a formatted-text one.
TmyRichEdit* FocusedRichEdit();

// A new formatted-text object of form's window, selected nowhere, with its
// hidden control, from (10, 20) to (client width - 20, H), H the client
// height - 40 but at most 200; returns its index in MainDiagram.ObjectList.
// The text item dialog makes its formatted-text object with this.
size_t CreateFormattedTextObject(TDiagramForm& form);

// Pasted text as a new formatted-text object (rich text when the clipboard
// has it, else its plain text); false when the clipboard has no text.
bool PasteFormattedText(TDiagramForm& form);

// Copy or cut of the first selected formatted-text object of the window:
// its selected text, or all of it when nothing is selected (cutting that
// frees the object). False when no such object is selected.
bool CopyFormattedText(TDiagramForm& form, bool cutting);
// Pastes the clipboard's text into the selected formatted-text object of
// the window; false when none is selected or the clipboard has no text.
bool PasteIntoFormattedText(TDiagramForm& form);
// Paste's text steps, after the program's own blocks: text into the
// selected formatted-text object; else, with a picture on the clipboard
// too, the question whether to paste the text; then the text as a new
// formatted-text object. Declined: the user answered No (the picture is
// pasted instead); NoText: the clipboard has no text.
enum class TTextPaste { NoText, Pasted, Cancelled, Declined };
TTextPaste PasteClipboardText(TDiagramForm& form, bool pictureToo);

// Select All with a formatted-text control focused in form: its text.
bool RichEditSelectAll(TDiagramForm& form);

// The control whose pop-up menu is open (the window's RichTextObject).
TmyRichEdit* RichTextObject();
// The pop-up menu of form's formatted-text controls, made on first use.
QMenu* RichEdPopup(TDiagramForm& form);

// Installs the renderer, the edit-mode seams and the window's share of the
// controls (once per window).
void InstallRichEdit(TDiagramForm& form);

}  // namespace voq
