/*
 * Edits, draws, copies and pastes the formatted-text objects of the diagram, whose text is kept as
 * an RTF stream in the object's shared content. LoadRtfDocument and SaveRtfDocument convert
 * between the parsed stream and a Qt document; a TmyRichEdit shows that document for typing, and
 * formatting commands work on the parsed form and write the selection back. Drawing paints a copy
 * of the document into an image, with ProcessLines run first outside edit mode. The lists of
 * windows and controls and the control of the popup menu live in DiagramViewState. Typed text
 * reaches the object when CopyfromLines runs, so that must come before anything reads the stream.
 * InstallRichEdit connects all this for a window.
 */
#include "diagram/qt/rich_edit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVector>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/messages.h"
#include "core/text_utils.h"
#include "diagram/diagram_drawing.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/formatted_text.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/diagram_view_state.h"
#include "diagram/qt/insert_variable_dlg.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "output/symbol_font.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "plots/plots_state.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// Properties of a QTextCharFormat that keep the stored format exactly: the
// stored face name (the face drawn may stand in for it), the size and the
// offset in half-points.
constexpr int kRichFontNameProperty = QTextFormat::UserProperty + 1;
// Sizes are kept in half-points, so 12.5 points is stored as 25 without a fraction.
constexpr int kRichSizeProperty = QTextFormat::UserProperty + 2;
constexpr int kRichOffsetProperty = QTextFormat::UserProperty + 3;

// The face the Symbol font's codes are drawn in, as Unicode characters.
const QString kRichSymbolStandIn = QStringLiteral("DejaVu Sans");

bool RichIsSymbolFace(const std::string& name) {
  std::string upper = UpperCaseByLocale(name);
  return upper == "SYMBOL";
}

QString RichBytesToQString(const std::string& bytes, bool symbol) {
  if (!symbol) return ToQt(bytes);
  QString text;
  for (char c : bytes) {
    const uint32_t u = SymbolToUnicode(static_cast<uint8_t>(c));
    // A code without a Unicode counterpart still takes up a place, as a space, and is not dropped.
    text += u == 0 ? QChar(' ') : QString::fromUcs4(reinterpret_cast<const char32_t*>(&u), 1);
  }
  return text;
}

std::string RichQStringToBytes(const QString& text, bool symbol) {
  if (!symbol) return FromQt(text);
  static const std::vector<std::pair<uint32_t, uint8_t>> reverse = [] {
    std::vector<std::pair<uint32_t, uint8_t>> r;
    // The codes run downwards so that the lowest one for a character lies last in the list. The
    // search below does not stop at a match, so the last match, the lowest code, wins.
    for (int code = 255; code >= 32; --code) {
      const uint32_t u = SymbolToUnicode(uint8_t(code));
      if (u != 0) r.emplace_back(u, uint8_t(code));
    }
    return r;
  }();
  std::string bytes;
  for (const uint32_t u : text.toUcs4()) {
    // A character that no code draws is stored as a question mark.
    uint8_t b = '?';
    // The lowest code that draws this character.
    for (const auto& [unicode, code] : reverse)
      if (unicode == u) b = code;
    bytes += char(b);
  }
  return bytes;
}

// The way back from RichTextCharFormat. Fonts and colours that the format needs are looked up
// through rtf, so the returned indexes have meaning only together with that same rtf.
TRtfCharFormat RichFromQtFormat(TRtfDocument& rtf, const QTextCharFormat& q) {
  TRtfCharFormat f;
  std::string name;
  if (q.hasProperty(kRichFontNameProperty)) {
    name = FromQt(q.stringProperty(kRichFontNameProperty));
  } else if (!q.fontFamilies().toStringList().isEmpty()) {
    name = FromQt(q.fontFamilies().toStringList().first());
  } else {
    name = kRichTextDefaultFont;
  }
  f.FontIndex = rtf.FontNamed(name, RichIsSymbolFace(name) ? 2 : 0);
  const double points = q.fontPointSize();
  const int32_t stored = q.intProperty(kRichSizeProperty);
  // The stored size counts only while it still agrees with the point size, because Qt can change
  // the latter alone. A stored 25 with 12.5 points stays 25; if the points have become 14, the
  // stored value is passed over and 28 results. A format without a point size gets the default.
  if (q.hasProperty(kRichSizeProperty) && std::fabs(stored / 2.0 - points) < 0.01) {
    f.SizeHalfPoints = stored;
  } else {
    f.SizeHalfPoints = points > 0 ? std::max(1, int32_t(std::lround(points * 2))) : kRichTextDefaultSize;
  }
  if (q.hasProperty(kRichOffsetProperty)) {
    f.OffsetHalfPoints = q.intProperty(kRichOffsetProperty);
  } else {
    // Without a stored offset it is worked back from Qt's percentage: 25 percent at a size of 24
    // half-points gives 6.
    f.OffsetHalfPoints = int32_t(std::lround(q.baselineOffset() / 100.0 * f.SizeHalfPoints));
  }
  f.Bold = q.fontWeight() >= QFont::Bold;
  f.Italic = q.fontItalic();
  f.Underline = q.fontUnderline();
  // Text without a brush of its own keeps the ColorIndex that a new TRtfCharFormat starts with, so
  // no colour is made up for it.
  if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush) {
    const QColor c = q.foreground().color();
    f.ColorIndex = rtf.ColorOf(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
  }
  return f;
}

// Inserts runs at the cursor in their formats.
void RichInsertRuns(QTextCursor& cursor, const TRtfDocument& rtf, const std::vector<TRtfRun>& runs) {
  for (const TRtfRun& run : runs) {
    const QTextCharFormat format = RichTextCharFormat(rtf, run.Format);
    const bool symbol = RichIsSymbolFace(rtf.Fonts[size_t(run.Format.FontIndex)].Name);
    size_t start = 0;
    while (start <= run.Text.size()) {
      // Line ends become paragraphs and the text between them is inserted piece by piece. For
      // "a\nb" the first pass inserts "a" up to 1 and opens a paragraph, and the second inserts
      // "b" from 2 and stops at 3. A text ending in a line end leaves an empty paragraph after it,
      // and an empty run inserts nothing.
      const size_t end = std::min(run.Text.find('\n', start), run.Text.size());
      if (end > start) cursor.insertText(RichBytesToQString(run.Text.substr(start, end - start), symbol), format);
      if (end == run.Text.size()) break;
      cursor.insertBlock(QTextBlockFormat(), format);
      start = end + 1;
    }
  }
}

// The runs of rtf from start to end.
std::vector<TRtfRun> RichRunsBetween(TRtfDocument rtf, size_t start, size_t end) {
  // The splits work on a copy, as rtf is passed by value. The start is split first: splitting
  // there can add a run, which would put an index already taken for the end off by one.
  const size_t a = rtf.SplitAt(start);
  const size_t b = rtf.SplitAt(end);
  return std::vector<TRtfRun>(rtf.Runs.begin() + std::ptrdiff_t(a), rtf.Runs.begin() + std::ptrdiff_t(b));
}

// A change of the control's selection worked on the stored form of the
// whole text (where the formatting's arithmetic is), written back over the
// selection as one undoable step.
void RichApplyToSelection(TmyRichEdit& edit, const std::function<void(TRtfDocument&, size_t, size_t)>& change) {
  // The change may alter formats but must keep the length of the text, since the same start and
  // end afterwards pick the runs to write back and the range to select again. Without a selection
  // nothing happens.
  QTextCursor cursor = edit.textCursor();
  const auto start = size_t(cursor.selectionStart());
  const auto end = size_t(cursor.selectionEnd());
  if (end <= start) return;
  TRtfDocument rtf = SaveRtfDocument(*edit.document());
  change(rtf, start, end);
  const std::vector<TRtfRun> runs = RichRunsBetween(rtf, start, end);
  cursor.beginEditBlock();
  cursor.setPosition(int(start));
  cursor.setPosition(int(end), QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  RichInsertRuns(cursor, rtf, runs);
  cursor.endEditBlock();
  // The insertion leaves the cursor behind the new text; selecting the range again lets the next
  // command work on the same characters.
  cursor.setPosition(int(start));
  cursor.setPosition(int(end), QTextCursor::KeepAnchor);
  edit.setTextCursor(cursor);
}

void RichSetFormats(TmyRichEdit& edit, const std::function<void(TRtfDocument&, TRtfCharFormat&)>& set) {
  RichApplyToSelection(edit, [&](TRtfDocument& rtf, size_t start, size_t end) {
    // Splitting at both ends makes the runs from a up to, but without, b cover exactly the
    // selection, so a run that reaches beyond it keeps its format outside. Normalize comes last,
    // when a and b are no longer needed.
    const size_t a = rtf.SplitAt(start);
    const size_t b = rtf.SplitAt(end);
    for (size_t r = a; r < b; ++r) set(rtf, rtf.Runs[r].Format);
    rtf.Normalize();
  });
}

// The format of the selection: its first character's.
TRtfCharFormat RichSelectionFormat(TmyRichEdit& edit, TRtfDocument& rtf) {
  rtf = SaveRtfDocument(*edit.document());
  const QTextCursor cursor = edit.textCursor();
  // Without a selection the character before the caret decides: a caret at 5 reads position 4, and
  // one at 0 reads position 0. The caller gets rtf as well, because the font and colour indexes of
  // the result refer to its tables.
  const auto at = size_t(cursor.hasSelection() ? cursor.selectionStart() : std::max(0, cursor.position() - 1));
  return rtf.FormatAt(at);
}

// The windows whose formatted-text objects have controls.
std::vector<QPointer<TDiagramForm>>& RichForms() { return DiagramViewState.RichForms; }

// The controls, found by their object's content.
std::vector<QPointer<TmyRichEdit>>& RichControls() { return DiagramViewState.RichControls; }

// A closed window leaves a null QPointer in the list, which is passed over. The result is null
// when no listed window has the number.
TDiagramForm* RichFormOfWindow(int32_t w) {
  for (const QPointer<TDiagramForm>& f : RichForms())
    if (f != nullptr && f->Model.WindowNumber == w) return f.data();
  return nullptr;
}

TmyRichEdit* RichControlOf(const TGraphicObjectRecord& object) {
  // This test must come first: a control whose object is gone locks to null and would otherwise
  // match an object without content. The match goes by the shared content and not by the record's
  // address, as records move when the object list grows or shrinks.
  if (object.RichText == nullptr) return nullptr;
  for (const QPointer<TmyRichEdit>& c : RichControls())
    if (c != nullptr && c->GraphicObject.lock() == object.RichText) return c.data();
  return nullptr;
}

// RichControls whose objects are gone go too.
void RichSweepControls() {
  // Controls hold their object's content weakly, so an erased object shows here as expired. The
  // widgets are handed to deleteLater before their entries are removed, since the list is the way
  // to find them.
  auto& controls = RichControls();
  for (QPointer<TmyRichEdit>& c : controls)
    if (c != nullptr && c->GraphicObject.expired()) c->deleteLater();
  controls.erase(
      std::remove_if(controls.begin(), controls.end(),
                     [](const QPointer<TmyRichEdit>& c) { return c == nullptr || c->GraphicObject.expired(); }),
      controls.end());
}

QPointer<TmyRichEdit>& RichPopupControl() { return DiagramViewState.RichPopupControl; }

// The control shows in edit mode while its object is selected; elsewhere
// the renderer draws the object.
void RichSyncVisibility(TDiagramForm& form) {
  RichSweepControls();
  // The list holds the objects of several windows, so the owner is compared first. RichEditFor
  // creates a missing control here, hidden at first, and the position is brought up to date even
  // for one that stays hidden.
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) {
    if (o.OwnerNumber != form.Model.WindowNumber || o.ObjectKind != kFormattedTextObjectKind) continue;
    TmyRichEdit* edit = RichEditFor(form, o);
    edit->PlaceInside(TRect{o.ObjectRect.Left, o.ObjectRect.Top, o.ObjectRect.Right, o.ObjectRect.Bottom});
    const bool show = form.Edit.EditMode && o.Selected != 0;
    if (edit->isVisible() != show) edit->setVisible(show);
  }
}

// The document an object is drawn from.
QTextDocument* RichDocumentToDraw(const TGraphicObjectRecord& o, bool editMode, QTextDocument& scratch) {
  // An object with a control is drawn from the control's document, so edits not yet stored show
  // too. Otherwise the stream is loaded into scratch, and the result may point to it: the caller
  // must keep scratch alive as long as it uses the result. In edit mode the text is shown as
  // written, without ProcessLines.
  if (TmyRichEdit* edit = RichControlOf(o)) {
    edit->ShownInEditMode = editMode ? 1 : 0;
    if (!editMode) edit->ProcessLines();
    return edit->document();
  }
  std::string stream;
  if (o.RichText != nullptr) stream.assign(o.RichText->Stream.begin(), o.RichText->Stream.end());
  LoadRtfDocument(scratch, editMode ? ReadRtf(stream) : voq::ProcessLines(stream, MainProgramReference));
  return &scratch;
}

void DrawRichTextOnCanvas(TDiagramDrawContext& c, const TGraphicObjectRecord& o, const TRect& r) {
  const int32_t width = std::abs(r.Right - r.Left);
  const int32_t height = std::abs(r.Bottom - r.Top);
  // A pass that only measures draws nothing, and neither does an object without width or height.
  if (width <= 0 || height <= 0 || c.measureOnly) return;
  QTextDocument scratch;
  // A copy is laid out for the drawing: the control's own layout stays the
  // one it shows.
  const std::unique_ptr<QTextDocument> doc(RichDocumentToDraw(o, c.editMode, scratch)->clone());
  if (!c.printing && !c.recording) {
    if (TDiagramForm* form = RichFormOfWindow(o.OwnerNumber)) {
      // Showing or hiding a control is no business of a paint.
      QTimer::singleShot(0, form, [f = QPointer<TDiagramForm>(form)] {
        if (f != nullptr) RichSyncVisibility(*f);
      });
    }
  }
  // Printer pages and pictures get twice the detail.
  const int32_t detail = c.printing || c.recording ? 2 : 1;
  // The image is enlarged but fills the same rectangle. A printed object of 100 by 40 gets an
  // image of 200 by 80, and the painter's scale of 2 keeps the layout in the object's own units.
  // If the image cannot be made, nothing is drawn.
  QImage image(width * detail, height * detail, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return;
  image.fill(Qt::transparent);
  {
    // The painter lives in a block of its own because it must be finished before the image is
    // saved.
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.scale(detail, detail);
    PaintRichText(p, *doc, QRectF(0, 0, width, height), c.scale);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // A rectangle may have been drawn from right to left or from the bottom up, so its corners are
  // put in order for the picture.
  c.canvas.DrawPicture(TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                             std::max(r.Top, r.Bottom)},
                       std::vector<uint8_t>(png.begin(), png.end()));
  if (c.editMode && !c.printing && !c.recording) {
    // In edit mode the object's extent shows where the text may go.
    c.canvas.FrameRect(r, 0xC0C0C0);
  }
}

// The function is given the old size of each run, so a mixed selection keeps its differences:
// "larger" turns 20 and 24 half-points into 22 and 26. The limits are 2 and 3276 half-points, that
// is 1 and 1638 points, and "smaller" at 1 point changes nothing.
void RichSetSize(TmyRichEdit& edit, const std::function<int32_t(int32_t)>& size) {
  RichSetFormats(
      edit, [&](TRtfDocument&, TRtfCharFormat& f) { f.SizeHalfPoints = std::clamp(size(f.SizeHalfPoints), 2, 3276); });
}

// The selection of a control as our stream and as plain text.
QMimeData* RichSelectionMime(const QTextEdit& edit) {
  const QTextCursor cursor = edit.textCursor();
  TRtfDocument rtf = SaveRtfDocument(*edit.document());
  // The part starts as a copy of the whole document to keep its font and colour tables, which the
  // selected runs refer to by index.
  TRtfDocument part = rtf;
  part.Runs = RichRunsBetween(rtf, size_t(cursor.selectionStart()), size_t(cursor.selectionEnd()));
  auto* mime = new QMimeData;
  const std::string stream = WriteRtf(part);
  mime->setData(QStringLiteral("text/rtf"), QByteArray(stream.data(), qsizetype(stream.size())));
  mime->setText(cursor.selection().toPlainText());
  return mime;
}

void RichPutTextOnClipboard(TmyRichEdit& edit, bool cutting) {
  QTextCursor cursor = edit.textCursor();
  if (!cursor.hasSelection()) return;
  // The clipboard is filled before a cut removes the text. Storing the result and marking the
  // document as changed are left to the callers.
  QGuiApplication::clipboard()->setMimeData(RichSelectionMime(edit));
  if (cutting) cursor.removeSelectedText();
}

void BuildRichEdPopup(TDiagramForm& form, QMenu* menu) {
  // The menu is built once and serves all controls of its window, so the actions look up the
  // control when they are triggered and do not keep a pointer. The lookup gives null once that
  // control has been deleted.
  auto target = [] { return RichPopupControl().data(); };
  menu->addAction(QStringLiteral("Properties"), menu, [&form, target] {
    TmyRichEdit* e = target();
    if (e == nullptr) return;
    // The object's own dialog, as for a double click on it.
    for (size_t i = 0; i < DiagramState.MainDiagram.ObjectList.size(); ++i) {
      TGraphicObjectRecord& o = DiagramState.MainDiagram.ObjectList[i];
      // The control knows only its content, so the list is searched for the record that shares it.
      // That record is selected and made the current one before ObjectProperties is called.
      if (o.RichText != nullptr && o.RichText == e->GraphicObject.lock()) {
        o.Selected = 1;
        form.Editing().Selection.SelectedObjectIndex = int32_t(i);
      }
    }
    form.Editing().ObjectProperties();
  });
  menu->addAction(QStringLiteral("Insert Variable"), menu, [target] {
    if (TmyRichEdit* e = target()) InsertVariableRTFClick(*e);
  });
  // Cut and Copy take the selection of the control the menu belongs to.
  auto copyOrCut = [&form, target](bool cutting) {
    TmyRichEdit* e = target();
    // With nothing selected in the text, CopyFormattedText works on a selected object as a whole
    // and marks the change itself. The path below has to mark it here.
    if (e == nullptr || !e->textCursor().hasSelection()) {
      CopyFormattedText(form, cutting);
      return;
    }
    RichPutTextOnClipboard(*e, cutting);
    if (cutting) MarkDocumentChanged();
  };
  QAction* cut = menu->addAction(QStringLiteral("Cut"), menu, [copyOrCut] { copyOrCut(true); });
  QAction* copy = menu->addAction(QStringLiteral("Copy"), menu, [copyOrCut] { copyOrCut(false); });
  menu->addAction(QStringLiteral("Paste"), menu, [target] {
    if (TmyRichEdit* e = target()) e->paste();
  });
  QAction* undo = menu->addAction(QStringLiteral("Undo"), menu, [target] {
    if (TmyRichEdit* e = target()) e->undo();
  });
  // contextMenuEvent finds these three actions by their object names when it enables or disables
  // them, so the names must stay the same in both places.
  cut->setObjectName(QStringLiteral("Cut"));
  copy->setObjectName(QStringLiteral("Copy"));
  undo->setObjectName(QStringLiteral("Undo"));

  QMenu* font = menu->addMenu(QStringLiteral("Font"));
  static const std::array<const char*, 9> kFaces = {"",          "MS Sans Serif",    "Arial",
                                                    "Times New Roman", "Courier New", "MS LineDraw",
                                                    "Century SchoolBk", "Bookman Old Style", "Symbol"};
  for (size_t tag = 0; tag < kFaces.size(); ++tag) {
    QAction* a = font->addAction(tag == 0 ? QStringLiteral("Default") : QString::fromLatin1(kFaces[tag]));
    // The "Default" entry has tag 0 and carries no tick: it stands for kRichTextDefaultFont, which
    // is put in when it is chosen.
    a->setCheckable(tag != 0);
    a->setData(int(tag));
    QObject::connect(a, &QAction::triggered, menu, [target, tag] {
      TmyRichEdit* e = target();
      if (e == nullptr) return;
      const std::string face = tag == 0 ? kRichTextDefaultFont : kFaces[tag];
      RichSetFormats(*e, [&](TRtfDocument& rtf, TRtfCharFormat& f) {
        f.FontIndex = rtf.FontNamed(face, RichIsSymbolFace(face) ? 2 : 0);
      });
    });
  }
  // The ticks are set afresh whenever the menu opens, because a click on a checkable action
  // switches its tick whatever the text is like. Names are compared in upper case, so the spelling
  // stored in the stream does not matter.
  QObject::connect(font, &QMenu::aboutToShow, menu, [font, target] {
    TmyRichEdit* e = target();
    if (e == nullptr) return;
    TRtfDocument rtf;
    const TRtfCharFormat f = RichSelectionFormat(*e, rtf);
    std::string name = UpperCaseByLocale(rtf.Fonts.empty() ? std::string() : rtf.Fonts[size_t(f.FontIndex)].Name);
    for (QAction* a : font->actions())
      if (a->data().toInt() != 0) a->setChecked(a->text().toUpper().toStdString() == name);
  });

  QMenu* style = menu->addMenu(QStringLiteral("Style"));
  QAction* bold = style->addAction(QStringLiteral("Bold"));
  QAction* italic = style->addAction(QStringLiteral("Italic"));
  QAction* underline = style->addAction(QStringLiteral("Underline"));
  for (QAction* a : {bold, italic, underline}) a->setCheckable(true);
  auto toggle = [target](int tag) {
    TmyRichEdit* e = target();
    if (e == nullptr) return;
    TRtfDocument rtf;
    const TRtfCharFormat first = RichSelectionFormat(*e, rtf);
    // The first character decides for the whole selection: if "a" is bold and "b" is not, Bold
    // makes both plain, and a second use makes both bold.
    const bool on = !(tag == 1 ? first.Bold : tag == 2 ? first.Italic : first.Underline);
    RichSetFormats(*e, [&](TRtfDocument&, TRtfCharFormat& f) {
      (tag == 1 ? f.Bold : tag == 2 ? f.Italic : f.Underline) = on;
    });
  };
  QObject::connect(bold, &QAction::triggered, menu, [toggle] { toggle(1); });
  QObject::connect(italic, &QAction::triggered, menu, [toggle] { toggle(2); });
  QObject::connect(underline, &QAction::triggered, menu, [toggle] { toggle(3); });
  QObject::connect(style, &QMenu::aboutToShow, menu, [=] {
    TmyRichEdit* e = target();
    if (e == nullptr) return;
    TRtfDocument rtf;
    const TRtfCharFormat f = RichSelectionFormat(*e, rtf);
    bold->setChecked(f.Bold);
    italic->setChecked(f.Italic);
    underline->setChecked(f.Underline);
  });

  // Subscript and superscript use RichApplyToSelection directly, as ToggleSubSuperscript takes the
  // range itself and not one format at a time.
  menu->addAction(QStringLiteral("Subscript"), menu, [target] {
    if (TmyRichEdit* e = target())
      RichApplyToSelection(*e, [](TRtfDocument& rtf, size_t a, size_t b) { ToggleSubSuperscript(rtf, a, b, false); });
  });
  menu->addAction(QStringLiteral("Superscript"), menu, [target] {
    if (TmyRichEdit* e = target())
      RichApplyToSelection(*e, [](TRtfDocument& rtf, size_t a, size_t b) { ToggleSubSuperscript(rtf, a, b, true); });
  });

  QMenu* size = menu->addMenu(QStringLiteral("Size"));
  for (int points : {8, 10, 12, 14, 16, 18}) {
    QAction* a = size->addAction(QString::number(points));
    a->setCheckable(true);
    a->setData(points);
    QObject::connect(a, &QAction::triggered, menu, [target, points] {
      // The menu counts in points and the format in half-points, so 14 is applied as 28.
      if (TmyRichEdit* e = target()) RichSetSize(*e, [points](int32_t) { return points * 2; });
    });
  }
  size->addAction(QStringLiteral("smaller"), menu, [target] {
    if (TmyRichEdit* e = target()) RichSetSize(*e, [](int32_t h) { return h - 2; });
  });
  size->addAction(QStringLiteral("larger"), menu, [target] {
    if (TmyRichEdit* e = target()) RichSetSize(*e, [](int32_t h) { return h + 2; });
  });
  QObject::connect(size, &QMenu::aboutToShow, menu, [size, target] {
    TmyRichEdit* e = target();
    if (e == nullptr) return;
    TRtfDocument rtf;
    const TRtfCharFormat f = RichSelectionFormat(*e, rtf);
    // "smaller" and "larger" cannot be checked and are passed over. A size that is not in the
    // list, such as 11 points, leaves all the entries without a tick.
    for (QAction* a : size->actions())
      if (a->isCheckable()) a->setChecked(a->data().toInt() * 2 == f.SizeHalfPoints);
  });

  struct Colour {
    const char* name;
    uint8_t r, g, b;
  };
  static const std::array<Colour, 6> kColours = {Colour{"Black", 0, 0, 0},       Colour{"Red", 255, 0, 0},
                                                  Colour{"Green", 0, 128, 0},     Colour{"Blue", 0, 0, 255},
                                                  Colour{"Gray", 128, 128, 128}, Colour{"White", 255, 255, 255}};
  for (const Colour& colour : kColours) {
    menu->addAction(QString::fromLatin1(colour.name), menu, [target, colour] {
      if (TmyRichEdit* e = target())
        RichSetFormats(*e, [&](TRtfDocument& rtf, TRtfCharFormat& f) {
          // The index is asked for in the document being changed, which RichApplyToSelection
          // builds anew at each use; an index kept from an earlier one could point to another
          // colour.
          f.ColorIndex = rtf.ColorOf(colour.r, colour.g, colour.b);
        });
    });
  }
}

// The clipboard's text as a stream's document: our stream when it has one.
bool RichClipboardText(TRtfDocument& rtf) {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime == nullptr) return false;
  // Formatted text is preferred, so plain text offered beside it is used only when neither RTF
  // type is there. Plain text gets the default font and size.
  for (const QString& type : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}) {
    if (mime->hasFormat(type)) {
      const QByteArray bytes = mime->data(type);
      rtf = ReadRtf(std::string(bytes.constData(), size_t(bytes.size())));
      return true;
    }
  }
  if (!mime->hasText()) return false;
  rtf = PlainTextDocument(FromQt(mime->text()), kRichTextDefaultFont, kRichTextDefaultSize);
  return true;
}

}  // namespace

// --- TmyRichEdit ----------------------------------------------------------------

TmyRichEdit::TmyRichEdit(TDiagramForm& form, const std::shared_ptr<TDiagramRichText>& content)
    : QTextEdit(form.View()), GraphicObject(content), form_(&form) {
  setObjectName(QStringLiteral("TmyRichEdit"));
  setAcceptRichText(false);  // pasted rich text comes through our streams
  setLineWrapMode(QTextEdit::WidgetWidth);
  setFrameShape(QFrame::NoFrame);
  setTabChangesFocus(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  document()->setDocumentMargin(0);
  hide();
  // The template has to be filled before CopytoLines, which loads the document from it. Once in
  // the list the control can be found by RichControlOf; it stays hidden until RichSyncVisibility
  // shows it.
  if (content != nullptr) Template.assign(content->Stream.begin(), content->Stream.end());
  CopytoLines();
  RichControls().push_back(this);
}

// Whatever the document holds becomes the template and the object's stream. If it holds what
// ProcessLines put there, that result is stored in place of the text as written. When the object
// is already gone, the template alone is updated.
void TmyRichEdit::CopyfromLines() {
  const std::string stream = WriteRtf(SaveRtfDocument(*document()));
  Template = stream;
  if (const std::shared_ptr<TDiagramRichText> content = GraphicObject.lock())
    content->Stream.assign(stream.begin(), stream.end());
  substituted_ = false;
  document()->setModified(true);  // substituted afresh when next drawn
}

void TmyRichEdit::CopytoLines() {
  // An empty template becomes an empty document in the default font and size, so that typing
  // starts in a known format. What the control held before is replaced.
  LoadRtfDocument(*document(), Template.empty() ? PlainTextDocument("", kRichTextDefaultFont, kRichTextDefaultSize)
                                                : ReadRtf(Template));
  substituted_ = false;
  document()->setModified(true);
  form_->View()->update();
}

void TmyRichEdit::ProcessLines() {
  if (Template.empty()) return;
  const uint8_t solution = ModelState.SolutionAvailable ? 1 : 0;
  // The text is processed again unless it was already, has not been edited since and the solution
  // state is the same. A solution becoming available changes the state from 0 to 1 and so brings a
  // new pass, which starts from the template and not from the earlier result.
  if (substituted_ && !document()->isModified() && solution == ShownSolutionState) return;
  LoadRtfDocument(*document(), voq::ProcessLines(Template, MainProgramReference));
  substituted_ = true;
  ShownSolutionState = solution;
  // Cleared after the load so that the next call can return early; an edit sets it again.
  document()->setModified(false);
}

void TmyRichEdit::PlaceInside(const TRect& r) {
  // The control lies 5 pixels inside the object, the margin PaintRichText uses at scale 1, so the
  // text does not jump between control and drawing. A rectangle from 10, 20 to 210, 120 gives a
  // control at 15, 25 of 190 by 90.
  const QRect inside(std::min(r.Left, r.Right) + 5, std::min(r.Top, r.Bottom) + 5, std::abs(r.Right - r.Left) - 10,
                     std::abs(r.Bottom - r.Top) - 10);
  if (geometry() != inside) setGeometry(inside);
}

void TmyRichEdit::contextMenuEvent(QContextMenuEvent* event) {
  // RightButtonDown: the menu's Copy, Cut and Undo follow the control.
  RichPopupControl() = this;
  // The control is recorded before the menu is fetched and shown, since the actions act on the
  // recorded one.
  QMenu* menu = RichEdPopup(*form_);
  const bool selected = textCursor().hasSelection();
  for (QAction* a : menu->actions()) {
    if (a->objectName() == QStringLiteral("Cut") || a->objectName() == QStringLiteral("Copy")) a->setEnabled(selected);
    if (a->objectName() == QStringLiteral("Undo")) a->setEnabled(document()->isUndoAvailable());
  }
  // popup returns at once and leaves the menu open, while exec waits until it is closed.
  if (form_->Editing().PopupsNonModal) {
    menu->popup(event->globalPos());
  } else {
    menu->exec(event->globalPos());
  }
}

// Copying by keyboard and dragging thus give the same stream as the menu's Copy.
QMimeData* TmyRichEdit::createMimeDataFromSelection() const { return RichSelectionMime(*this); }

bool TmyRichEdit::canInsertFromMimeData(const QMimeData* source) const {
  // With rich text switched off QTextEdit accepts plain text alone, so a source that offers just
  // RTF has to be let in here.
  return source->hasFormat(QStringLiteral("text/rtf")) || QTextEdit::canInsertFromMimeData(source);
}

void TmyRichEdit::insertFromMimeData(const QMimeData* source) {
  if (!source->hasFormat(QStringLiteral("text/rtf"))) {
    // Plain text takes the format where it lands.
    QTextEdit::insertFromMimeData(source);
    return;
  }
  const QByteArray bytes = source->data(QStringLiteral("text/rtf"));
  const TRtfDocument rtf = ReadRtf(std::string(bytes.constData(), size_t(bytes.size())));
  QTextCursor cursor = textCursor();
  // Removing the selection and inserting the runs form one edit block, so a single Undo takes back
  // the whole paste.
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  RichInsertRuns(cursor, rtf, rtf.Runs);
  cursor.endEditBlock();
  setTextCursor(cursor);
}

void TmyRichEdit::keyPressEvent(QKeyEvent* event) {
  // The caret moves first; the window then gets the arrow key by a direct call.
  QTextEdit::keyPressEvent(event);
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The arrows move the window's selected items too; the object being
      // written in stays.
      form_->Editing().FormKeyDown(event);
      // Accepting the event keeps Qt from passing the key on to the parent widgets as well.
      event->accept();
      break;
    default:
      break;
  }
}

// --- Streams and documents ----------------------------------------------------

QTextCharFormat RichTextCharFormat(const TRtfDocument& rtf, const TRtfCharFormat& f) {
  QTextCharFormat q;
  // An index outside the font table falls back to the default font.
  const std::string name = f.FontIndex >= 0 && size_t(f.FontIndex) < rtf.Fonts.size()
                               ? rtf.Fonts[size_t(f.FontIndex)].Name
                               : std::string(kRichTextDefaultFont);
  const QString face = ToQt(name);
  // The stored name is kept beside the family drawn, because Symbol text is shown in another face
  // and must be saved under its own name.
  q.setProperty(kRichFontNameProperty, face);
  q.setFontFamilies(QStringList{RichIsSymbolFace(name) ? kRichSymbolStandIn : face});
  q.setFontPointSize(f.SizeHalfPoints / 2.0);
  q.setProperty(kRichSizeProperty, f.SizeHalfPoints);
  q.setFontWeight(f.Bold ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.Italic);
  q.setFontUnderline(f.Underline);
  // Qt raises text by a percentage of its own height.
  q.setBaselineOffset(f.SizeHalfPoints > 0 ? 100.0 * f.OffsetHalfPoints / f.SizeHalfPoints : 0.0);
  // The offset is kept exactly beside the percentage. An offset of 6 at a size of 24 is drawn as
  // 25 percent, and RichFromQtFormat reads this property before it tries to work back from the
  // percentage.
  q.setProperty(kRichOffsetProperty, f.OffsetHalfPoints);
  // An automatic colour or an index outside the table sets no foreground, so the text is drawn in
  // the default colour and is saved without one of its own.
  if (f.ColorIndex > 0 && size_t(f.ColorIndex) < rtf.Colors.size() && !rtf.Colors[size_t(f.ColorIndex)].Automatic) {
    const TRtfColor& c = rtf.Colors[size_t(f.ColorIndex)];
    q.setForeground(QColor(c.Red, c.Green, c.Blue));
  } else if (f.ColorIndex == 0 && !rtf.Colors.empty() && !rtf.Colors[0].Automatic) {
    const TRtfColor& c = rtf.Colors[0];
    q.setForeground(QColor(c.Red, c.Green, c.Blue));
  }
  return q;
}

void LoadRtfDocument(QTextDocument& doc, const TRtfDocument& rtf) {
  // A loaded text starts a history of its own: Undo never takes it back
  // to what the control held before.
  const bool undo = doc.isUndoRedoEnabled();
  // Undo is off during the load and is put back afterwards as it was, so a document that had it
  // off stays that way.
  doc.setUndoRedoEnabled(false);
  doc.clear();
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  // The first paragraph takes the first run's format even when empty.
  const TRtfCharFormat first = rtf.Runs.empty() ? TRtfCharFormat{} : rtf.Runs.front().Format;
  // The format is set for the paragraph and for the cursor, because the document may end up
  // without any text to carry it.
  cursor.setBlockCharFormat(RichTextCharFormat(rtf, first));
  cursor.setCharFormat(RichTextCharFormat(rtf, first));
  RichInsertRuns(cursor, rtf, rtf.Runs);
  cursor.endEditBlock();
  doc.setUndoRedoEnabled(undo);
}

TRtfDocument SaveRtfDocument(const QTextDocument& doc) {
  TRtfDocument rtf;
  // The default font is entered first, so even a document without text is saved with a font table.
  rtf.Fonts.push_back(TRtfFont{kRichTextDefaultFont, 0});
  bool firstBlock = true;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    // A line end is written before each paragraph but the first, so three paragraphs have two. Its
    // format is the one RichInsertRuns gave the paragraph, which lets empty paragraphs keep theirs
    // through a save and a load.
    if (!firstBlock) {
      // The paragraph end in the format of the paragraph's start.
      TRtfCharFormat f = RichFromQtFormat(rtf, block.charFormat());
      rtf.Runs.push_back(TRtfRun{"\n", f});
    }
    firstBlock = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const TRtfCharFormat f = RichFromQtFormat(rtf, fragment.charFormat());
      const bool symbol = RichIsSymbolFace(rtf.Fonts[size_t(f.FontIndex)].Name);
      // Symbol text goes back from Unicode to the font's codes, the reverse of what RichInsertRuns
      // did on loading.
      rtf.Runs.push_back(TRtfRun{RichQStringToBytes(fragment.text(), symbol), f});
    }
  }
  rtf.Normalize();
  return rtf;
}

void PaintRichText(QPainter& painter, QTextDocument& doc, const QRectF& rect, double scale) {
  if (scale <= 0) scale = 1;
  // At scale 2 a rectangle 400 wide has margins of 10, which leaves 380 and a layout width of 190.
  // At scale 1 the same object is 200 wide, has margins of 5 and gets 190 too. A scale of zero or
  // less counts as 1.
  const double m = std::round(5 * scale);
  const QRectF inner = rect.adjusted(m, m, -m, -m);
  if (inner.width() <= 0 || inner.height() <= 0) return;
  // The text is laid out in the width it has at scale 1 and drawn scaled,
  // so a printed or enlarged object breaks its lines where the screen does.
  const double width = inner.width() / scale;
  const double height = inner.height() / scale;
  // These calls change the document's own layout, so DrawRichTextOnCanvas passes a copy and not
  // the document a control is showing.
  doc.setDocumentMargin(0);
  doc.setTextWidth(width);
  painter.save();
  painter.translate(inner.topLeft());
  painter.scale(scale, scale);
  doc.drawContents(&painter, QRectF(0, 0, width, height));
  painter.restore();
}

// --- Objects -------------------------------------------------------------------

TmyRichEdit* RichEditFor(TDiagramForm& form, TGraphicObjectRecord& object) {
  if (TmyRichEdit* edit = RichControlOf(object)) return edit;
  // The record owns the content and the control merely refers to it, so an object without content
  // gets some before its control is made. The control itself belongs to the window's view, its Qt
  // parent.
  if (object.RichText == nullptr) object.RichText = std::make_shared<TDiagramRichText>();
  auto* edit = new TmyRichEdit(form, object.RichText);
  edit->PlaceInside(TRect{object.ObjectRect.Left, object.ObjectRect.Top, object.ObjectRect.Right,
                          object.ObjectRect.Bottom});
  return edit;
}

// The result is null both when nothing has the focus and when another kind of widget has it.
TmyRichEdit* FocusedRichEdit() { return dynamic_cast<TmyRichEdit*>(QApplication::focusWidget()); }

size_t CreateFormattedTextObject(TDiagramForm& form) {
  // The size is taken from the widget around the view when there is one.
  const QWidget* client = form.View()->parentWidget() != nullptr ? form.View()->parentWidget() : form.View();
  TGraphicObjectRecord o;
  o.ObjectKind = kFormattedTextObjectKind;
  o.LineStyle = 0;
  o.ShapeSize = 0;
  o.SingleArrow = 0;
  o.AspectRatio = 1.0f;
  o.OwnerNumber = int16_t(form.Model.WindowNumber);
  // A client of 640 by 480 gives the rectangle 10, 20, 620, 200; in one only 200 high the last
  // value is 160.
  const int32_t h = std::min(client->height() - 40, 200);
  o.ObjectRect = TSmallRect{10, 20, int16_t(client->width() - 20), int16_t(h)};
  o.RichText = std::make_shared<TDiagramRichText>();
  DiagramState.MainDiagram.ObjectList.push_back(o);
  // The record was copied into the list, so the control is made for the list's copy.
  RichEditFor(form, DiagramState.MainDiagram.ObjectList.back());
  // An index is returned because a reference into the list would not outlast its growth.
  return DiagramState.MainDiagram.ObjectList.size() - 1;
}

bool PasteFormattedText(TDiagramForm& form) {
  TRtfDocument rtf;
  // The clipboard is read before the object is made, so a paste without text leaves no empty
  // object behind.
  if (!RichClipboardText(rtf)) return false;
  const size_t index = CreateFormattedTextObject(form);
  TmyRichEdit* edit = RichEditFor(form, DiagramState.MainDiagram.ObjectList[index]);
  LoadRtfDocument(*edit->document(), rtf);
  // The text was loaded into the control alone; this puts it into the new object's stream. Marking
  // the document as changed is left to the caller.
  edit->CopyfromLines();
  form.Repaint();
  return true;
}

bool CopyFormattedText(TDiagramForm& form, bool cutting) {
  const int32_t w = form.Model.WindowNumber;
  auto& list = DiagramState.MainDiagram.ObjectList;
  for (size_t i = 0; i < list.size(); ++i) {
    TGraphicObjectRecord& o = list[i];
    // Only the first selected formatted-text object of the window is dealt with, as the loop
    // returns after it.
    if (o.OwnerNumber != w || o.Selected == 0 || o.ObjectKind != kFormattedTextObjectKind) continue;
    TmyRichEdit* edit = RichEditFor(form, o);
    if (edit->textCursor().hasSelection()) {
      RichPutTextOnClipboard(*edit, cutting);
      // The control has lost the text by now, and the object's stream has to follow.
      if (cutting) edit->CopyfromLines();
    } else {
      // Nothing selected in it: all its text, and a cut takes the object.
      edit->selectAll();
      RichPutTextOnClipboard(*edit, false);
      if (cutting) {
        // Erasing the record releases its content, which is how RichSweepControls recognises the
        // control as no longer needed, so it must come second. The reference o must not be used
        // after this.
        list.erase(list.begin() + std::ptrdiff_t(i));
        RichSweepControls();
      }
    }
    if (cutting) MarkDocumentChanged();
    form.Repaint();
    return true;
  }
  return false;
}

bool PasteIntoFormattedText(TDiagramForm& form) {
  const int32_t w = form.Model.WindowNumber;
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) {
    if (o.OwnerNumber != w || o.Selected == 0 || o.ObjectKind != kFormattedTextObjectKind) continue;
    TRtfDocument rtf;
    // The clipboard is read here just to learn whether it has text; paste fetches the contents
    // itself and puts them at the caret or over the selection.
    if (!RichClipboardText(rtf)) return false;
    TmyRichEdit* edit = RichEditFor(form, o);
    edit->paste();
    // Outside edit mode the text is stored at once, because StoreFormattedTextEdits passes over
    // controls whose window is not being edited.
    if (!form.Edit.EditMode) edit->CopyfromLines();
    MarkDocumentChanged();
    form.Repaint();
    return true;
  }
  return false;
}

TTextPaste PasteClipboardText(TDiagramForm& form, bool pictureToo) {
  TRtfDocument probe;
  if (!RichClipboardText(probe)) return TTextPaste::NoText;
  // A selected text object takes the text without a question, even if the clipboard has a picture
  // too. The question comes up just before a new object would be made.
  if (PasteIntoFormattedText(form)) return TTextPaste::Pasted;
  if (pictureToo) {
    const int answer = ShowAlert(
        "The clipboard contains information in both text and picture formats.  Do you wish to paste the text?",
        kAlertInfoYesNoCancel, false);
    // Cancel and No are reported apart, so the caller can tell giving up the paste from refusing
    // the text.
    if (answer == kResultCancel) return TTextPaste::Cancelled;
    if (answer != kResultYes) return TTextPaste::Declined;
  }
  if (!PasteFormattedText(form)) return TTextPaste::NoText;
  // Needed for a new object alone, as PasteIntoFormattedText marks the change itself.
  MarkDocumentChanged();
  return TTextPaste::Pasted;
}

bool RichEditSelectAll(TDiagramForm& form) {
  TmyRichEdit* edit = FocusedRichEdit();
  // The focus may be in a control of another Diagram window, which is left alone.
  if (edit == nullptr || &edit->Form() != &form) return false;
  edit->selectAll();
  return true;
}

TmyRichEdit* RichTextObject() { return RichPopupControl().data(); }

QMenu* RichEdPopup(TDiagramForm& form) {
  // The menu is made at its first use and found again by its name among the window's direct
  // children. Being a child of the window it goes with it, so its actions can refer to the window.
  if (auto* menu = form.findChild<QMenu*>(QStringLiteral("RichEdPopup"), Qt::FindDirectChildrenOnly)) return menu;
  auto* menu = new QMenu(&form);
  menu->setObjectName(QStringLiteral("RichEdPopup"));
  BuildRichEdPopup(form, menu);
  return menu;
}

void InstallRichEdit(TDiagramForm& form) {
  // Windows closed since the last call are taken out before the new one is added.
  RichForms().erase(std::remove(RichForms().begin(), RichForms().end(), nullptr), RichForms().end());
  RichForms().push_back(&form);
  // The renderer and the store of edits sit in the diagram's record, which
  // the engine reset empties: the next window puts them back. The editing's
  // seams are this half's and are set once.
  if (!DiagramState.Seams.DrawRichTextObject) DiagramState.Seams.DrawRichTextObject = DrawRichTextOnCanvas;
  if (!DiagramState.Seams.StoreFormattedTextEdits) {
    DiagramState.Seams.StoreFormattedTextEdits = [] {
      for (const QPointer<TmyRichEdit>& c : RichControls())
        if (c != nullptr && !c->GraphicObject.expired() && c->Form().Edit.EditMode) c->CopyfromLines();
    };
  }
  if (DiagramViewState.RichEditInstalled) return;
  DiagramViewState.RichEditInstalled = true;
  DiagramViewState.Seams.Editing.CopyfromLines = [](TGraphicObjectRecord& o) {
    // An object without a control has no edits to store, so its stream stays as it is.
    if (TmyRichEdit* edit = RichControlOf(o)) edit->CopyfromLines();
  };
  DiagramViewState.Seams.Editing.FormattedTextFocused = [] { return FocusedRichEdit() != nullptr; };
  DiagramViewState.Seams.Editing.CopytoLines = [](TGraphicObjectRecord& o) {
    if (TmyRichEdit* edit = RichControlOf(o)) {
      edit->CopytoLines();
    } else if (TDiagramForm* form = RichFormOfWindow(o.OwnerNumber)) {
      // A new control loads the object's stream in its constructor, so no further call is needed.
      // Without an open window for the object nothing happens.
      RichEditFor(*form, o);
    }
  };
}

}  // namespace voq
