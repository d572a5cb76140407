#include "diagram/qt/diagram_form_clipboard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QBuffer>
#include <memory>
#include <vector>

#include "core/message_ids.h"
#include "core/messages.h"
#include "diagram/diagram_clipboard.h"
#include "diagram/diagram_double_click.h"
#include "diagram/diagram_drawing.h"
#include "diagram/diagram_output.h"
#include "diagram/print_from_button.h"
#include "diagram/qt/diagram_export_qt.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/diagram_view_state.h"
#include "diagram/qt/plot_button.h"
#include "diagram/qt/rich_edit.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "output/solution_print.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "plots/qt/plot_export_qt.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

bool CtrlHeld() { return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0; }

// The double click of the window's view, in edit mode only. The view's
// last events arrive while Qt deletes the window, which is then no longer
// a TDiagramForm: the filter keeps the view it watches and looks at the
// event's type before it asks the window anything.
class TDiagramDblClickFilter : public QObject {
 public:
  explicit TDiagramDblClickFilter(TDiagramForm& form) : QObject(&form), form_(form), view_(form.View()) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick && watched == view_) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && form_.Edit.EditMode) {
        const Qt::KeyboardModifiers m = mouse->modifiers();
        DiagramFormDblClick(form_, mouse->position().toPoint(), (m & Qt::ControlModifier) != 0,
                            (m & Qt::ShiftModifier) != 0);
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TDiagramForm& form_;
  QPointer<QWidget> view_;
};

std::vector<uint8_t> PngOf(const QPixmap& pixmap) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  pixmap.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// The visible buttons of the window as the print draws them.
std::vector<TDiagramPrintedButton> PrintedButtons(TDiagramForm& form) {
  std::vector<TDiagramPrintedButton> out;
  TDiagramButtons* buttons = form.Buttons();
  if (buttons == nullptr) return out;
  std::vector<QPushButton*> shown = {buttons->CalcButton, buttons->SaveButton, buttons->LoadButton,
                                     buttons->HelpButton};
  for (TPlotButton* b : buttons->Placed) shown.push_back(b);
  for (QPushButton* b : shown) {
    if (b == nullptr || b->isHidden()) continue;
    TDiagramPrintedButton p;
    const QRect g = b->geometry();
    p.Bounds = TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    p.Caption = FromQt(b->text());
    const QFont f = b->font();
    p.FontSize = f.pointSize() > 0 ? f.pointSize() : std::max(1, f.pixelSize() * 72 / 96);
    p.FontStyle = int16_t((f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0));
    if (!b->icon().isNull()) {
      const QSize size = b->iconSize();
      p.GlyphPng = PngOf(b->icon().pixmap(size));
      p.GlyphWidth = size.width();
      p.GlyphHeight = size.height();
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

PlotClipboard& DiagramClipboard() {
  static QtPlotClipboard system;
  static_assert(sizeof(QtPlotClipboard) == sizeof(void*), "a class without data members: nothing in it can change");
  return DiagramViewState.Seams.Clipboard != nullptr ? *DiagramViewState.Seams.Clipboard : system;
}

void SetDiagramClipboard(PlotClipboard* clipboard) { DiagramViewState.Seams.Clipboard = clipboard; }

void InstallDiagramFormClipboard(TDiagramForm& form) {
  form.View()->installEventFilter(new TDiagramDblClickFilter(form));
  if (form.IsChild()) return;
  DiagramViewState.Seams.Editing.CopytoClip = [](TDiagramForm& f) { DiagramCopytoClip(f, false, CtrlHeld()); };
  DiagramViewState.Seams.Editing.CuttoClip = [](TDiagramForm& f) { DiagramCuttoClip(f); };
  // The printer may outlive the window (a later window takes over): it
  // holds the window weakly.
  SetDiagramWindowPrinter([main = QPointer<TDiagramForm>(&form)](int32_t n) {
    if (main == nullptr) return;
    if (TDiagramForm* window = main->DiagramWindow(n)) DiagramPrint(*window);
  });
}

void DiagramCopytoClip(TDiagramForm& form, bool cutting, bool ctrl) {
  const int32_t w = form.Model.WindowNumber;
  const bool deleteOnly = form.Editing().DeleteWithoutClipboard;
  PlotClipboard& clipboard = DiagramClipboard();
  // A selected formatted-text object copies its own text.
  if (!deleteOnly && CopyFormattedText(form, cutting)) return;
  const bool copied = CopyDiagramSelectionToClip(
      clipboard, w, cutting, deleteOnly, [](TDiagramClipCopy& copy, const TRect& bounds) {
        const int32_t width = bounds.Right - bounds.Left + 1;
        const int32_t height = bounds.Bottom - bounds.Top + 1;
        PlaceDiagramPicture(width, height, [&copy, &bounds](QPainter& p) { DrawDiagramCopy(p, copy, bounds); });
      });
  if (copied) {
    if (cutting) MarkDocumentChanged();
    form.Editing().UnselectAll();
  } else if (!cutting) {
    // Nothing selected: the whole window as a picture.
    int32_t width = 0;
    int32_t height = 0;
    DiagramWindowPictureSize(w, width, height);
    clipboard.Clear();
    PlaceDiagramPicture(width, height, [w, ctrl](QPainter& p) { DrawDiagramWindowPicture(p, w, ctrl); });
  }
  form.SyncDropDowns();
  form.Repaint();
}

void DiagramCuttoClip(TDiagramForm& form) {
  if (!DiagramSelectionExists(form.Model.WindowNumber)) return;
  DiagramCopytoClip(form, true, false);
}

void DiagramPaste(TDiagramForm& form, bool ctrl) {
  const int32_t w = form.Model.WindowNumber;
  PlotClipboard& clipboard = DiagramClipboard();
  if (PasteDiagramData(clipboard, w)) {
    MarkDocumentChanged();
  } else {
    std::vector<uint8_t> png;
    int32_t pw = 0, ph = 0;
    const TTextPaste text = PasteClipboardText(form, clipboard.GetPicture(png, pw, ph));
    if (text == TTextPaste::Cancelled) return;
    if (text == TTextPaste::Pasted) {
      form.Repaint();
      return;
    }
    const QWidget* client = form.View()->parentWidget() != nullptr ? form.View()->parentWidget() : form.View();
    if (!PasteDiagramPicture(clipboard, w, client->width(), client->height(), ctrl)) return;
    MarkDocumentChanged();
  }
  form.SyncDropDowns();
  form.Repaint();
}

bool DiagramMakeJPG(TDiagramForm& form, const std::string& fileName, int32_t quality) {
  const int32_t w = form.Model.WindowNumber;
  const TRect extent = form.ContentExtent;
  int32_t width = 0;
  int32_t height = 0;
  DiagramJpegSize(extent, width, height);
  const QImage bitmap = RenderDiagramBitmap(width, height, [w, &extent](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QtCanvas canvas(p);
    DrawDiagramJpeg(canvas, w, extent);
  });
  if (bitmap.isNull()) {
    ShowAlert(GetMessageText(kMsgPlotBitmapMemory), kAlertWarningOk, true);
    return false;
  }
  if (!WriteJpegFile(bitmap, fileName, quality, ModelState.Preferences.PlotCopyInColor == 0)) {
    ShowAlert("Unable to write the file \"" + fileName + "\".", kAlertErrorOk, true);
    return false;
  }
  return true;
}

void DiagramPrint(TDiagramForm& form) {
  PrintSurface* surface = OutputState.PrintState.Canvas;
  if (surface == nullptr) return;
  PrintSurfaceCanvas canvas(*surface);
  PrintDiagramWindow(canvas, form.Model.WindowNumber, PrintedButtons(form));
}

void DiagramFormDblClick(TDiagramForm& form, const QPoint& p, bool ctrl, bool shift) {
  if (!form.UnloadHide()) return;
  TDiagramEditing& editing = form.Editing();
  editing.Selection.WindowNumber = form.Model.WindowNumber;
  const TDiagramDblClick click = DiagramDoubleClick(editing.Selection, p.x(), p.y(), ctrl && shift);
  switch (click.Action) {
    case TDiagramDblClickAction::ItemDialog:
    case TDiagramDblClickAction::SelectedItems:
      form.Repaint();
      if (DiagramViewState.Seams.Editing.Properties) DiagramViewState.Seams.Editing.Properties(form);
      break;
    case TDiagramDblClickAction::ObjectDialog:
      form.Repaint();
      editing.ObjectProperties();
      editing.UnselectAll();
      break;
    case TDiagramDblClickAction::HotAreaDialog:
      form.ModifyHotArea(size_t(click.Index));
      break;
    case TDiagramDblClickAction::AskFitToScreen:
      if (ShowAlert(GetMessageText(kMsgResizeDiagram), kAlertWarningOkCancel, false) == kResultOk)
        form.FitToScreen(false);
      break;
  }
  form.Repaint();
}

}  // namespace voq
