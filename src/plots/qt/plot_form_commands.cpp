// The Plot window's clipboard, picture and print commands, the Align tool
// and close box of the floating tool bar, the wheel and the return button.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "core/message_ids.h"
#include "core/messages.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "output/solution_print.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_align.h"
#include "plots/plot_clipboard.h"
#include "plots/plot_export.h"
#include "plots/plot_text.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/allign_dlg.h"
#include "plots/qt/plot_export_qt.h"
#include "plots/qt/plot_form.h"
#include "plots/qt/tool_bar_place.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "session/equation_editor.h"

namespace voq {

namespace {

// Looks at the first curve alone and is false for a plot without curves, so an empty plot takes
// the 2-D path. CopyToClip and Print both branch on it.
bool SurfacePlot(const TPlotAxesRecord& axes) {
  return axes.FirstCurve != nullptr && axes.FirstCurve->CurveKind == kSurfaceCurveKind;
}

// Keeps the return button in the bottom-right corner of the client area
// (the view's viewport, inside the scroll bars) whenever it is resized.
class TCornerKeeper : public QObject {
 public:
  // The parent owns the filter, and Qt drops a destroyed filter from the object it watches. With
  // the return button as parent, the callback can't run after the button is gone.
  TCornerKeeper(QObject* parent, std::function<void()> place) : QObject(parent), place_(std::move(place)) {}
  // Qt sends the resize event after the widget has its new size, so place_ can measure the
  // viewport at once. The event then goes on to the base class and still reaches the viewport.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) place_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> place_;
};

// Encodes in memory, since DrawPicture is handed bytes rather than an image. A null image writes
// nothing and gives an empty vector.
std::vector<uint8_t> PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

}  // namespace

// ---------------------------------------------------------------- tools and commands

void TPlotForm::InstallEditingCommands() {
  clipboard_ = std::make_unique<QtPlotClipboard>();
  // The cast is unchecked: toolBar_ must already exist with a box layout, which is what allows the
  // insertion at index 0 below.
  auto* tools = static_cast<QBoxLayout*>(toolBar_->layout());
  alignButton_ = new QToolButton(toolBar_);
  alignButton_->setObjectName(QStringLiteral("AlignButton"));
  alignButton_->setToolTip(QStringLiteral("Align"));
  alignButton_->setText(QString(QChar(0x2261)));
  // A checkable button toggles itself on each click, before AlignButtonClick runs. That is why the
  // handler sets the checked state itself on every way out.
  alignButton_->setCheckable(true);
  alignButton_->setAutoRaise(true);
  tools->addWidget(alignButton_);
  closeToolBar_ = new QToolButton(toolBar_);
  closeToolBar_->setObjectName(QStringLiteral("CloseToolBar"));
  closeToolBar_->setText(QString(QChar(0x00D7)));
  closeToolBar_->setAutoRaise(true);
  tools->insertWidget(0, closeToolBar_, 0, Qt::AlignRight);
  QObject::connect(alignButton_, &QToolButton::clicked, this, [this] { AlignButtonClick(); });
  UpdateAlignButton();
  QObject::connect(closeToolBar_, &QToolButton::clicked, this, [this] { CloseToolBarClick(); });

  // A child of the viewport, so PlaceReturnButton can position it in viewport coordinates. It
  // stays hidden until SetReturnWindow is given a window.
  returnButton_ = new QToolButton(view_->viewport());
  returnButton_->setObjectName(QStringLiteral("ReturntoDiagramBtn"));
  returnButton_->setText(QStringLiteral("Return"));
  returnButton_->setToolTip(QStringLiteral("Return to the Diagram window"));
  returnButton_->hide();
  QObject::connect(returnButton_, &QToolButton::clicked, this, [this] { ReturntoDiagramBtnClick(); });
  view_->viewport()->installEventFilter(new TCornerKeeper(returnButton_, [this] { PlaceReturnButton(); }));

  // The pop-up menu's Cut and Copy (and the Delete key through Cut).
  CutCommand = [this](int32_t what) {
    CutWithUndo(*clipboard_, what);
    view_->viewport()->update();
  };
  // The file name and the quality are used only in the JPEG branch, so the values passed here have
  // no effect.
  CopyCommand = [this] { CopyToClip(false, std::string(), 1); };
}

PlotClipboard& TPlotForm::Clipboard() { return *clipboard_; }

void TPlotForm::CutEditCommand() {
  // Text goes first: with both text and objects selected, one call cuts the text only. With
  // nothing selected the plot is merely repainted.
  if (PlotsState.PlotWorkingCopy.NTextItemsSelected() > 0) {
    CutText(*clipboard_);
  } else if (PlotsState.PlotWorkingCopy.NObjectItemsSelected() > 0) {
    CutObject(*clipboard_);
  }
  view_->viewport()->update();
}

void TPlotForm::PasteCommand(bool ctrl) {
  std::vector<uint8_t> block;
  // The fetched block only tells whether plot text is on the clipboard; PasteText gets the
  // clipboard itself. Text wins over objects, and ctrl matters to the object paste alone.
  if (clipboard_->GetBlock(kPlotTextFormat, block)) {
    PasteText(*clipboard_);
  } else {
    PasteObject(*clipboard_, view_->viewport()->width(), view_->viewport()->height(), ctrl);
  }
  MarkDocumentChanged();
  MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
  view_->viewport()->update();
}

void TPlotForm::AlignButtonClick() {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  // Aligning needs an anchor item. Without one the click is undone by unchecking the button, and
  // neither the undo state nor the selection is touched.
  if (w.UndoAnchorKind == 0 || w.UndoAnchorIndex < 0) {
    alignButton_->setChecked(false);
    return;
  }
  // The undo state is taken before the dialog opens, so it holds the positions from before DoAlign
  // moves anything.
  w.ClearUndo();
  w.MakeUndo(1 | 2);
  alignButton_->setChecked(true);
  TAllignDlg dialog(w.NTextItemsSelected() + w.NObjectItemsSelected(), this);
  if (dialog.exec() == QDialog::Accepted) {
    // The two choices come from the shared PlotsState.AlignTags, not from the dialog object.
    DoAlign(PlotsState.AlignTags[0], PlotsState.AlignTags[1]);
    MarkDocumentChanged();
  }
  alignButton_->setChecked(false);
  // Runs after Cancel as well, so the selection is gone however the dialog ends. The item count
  // for the dialog had to be taken before this.
  w.UnselectAll();
  UpdateAlignButton();
  MPRFreshen(w.ShownPlotNumber);
  view_->viewport()->update();
}

void TPlotForm::CloseToolBarClick() {
  // The plot keeps the tool bar hidden until Plots > Show/Hide Plot Tool
  // Bar shows it again.
  PlotsState.PlotWorkingCopy.Axes.ToolBarVisible = 0;
  toolBar_->hide();
  MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
}

void TPlotForm::ShowHideToolBar() {
  TPlotAxesRecord& axes = PlotsState.PlotWorkingCopy.Axes;
  // Goes by the widget's real visibility, not by the stored ToolBarVisible flag.
  if (toolBar_->isVisible()) {
    axes.ToolBarVisible = 0;
    toolBar_->hide();
  } else {
    const QPoint scroll = Scroll();
    const QWidget* client = toolBar_->parentWidget();
    // The stored position belongs to the scrolled plot, while the fitting is done in client
    // coordinates. With ToolBarLeft 500 and a scroll of 200 the bar is tried at 300; if it is
    // moved to 250 to fit, 450 is stored.
    const QPoint at = KeepToolBarInside(QPoint(axes.ToolBarLeft - scroll.x(), axes.ToolBarTop - scroll.y()),
                                        toolBar_->width(), toolBar_->height(), client->width(), client->height());
    axes.ToolBarVisible = 1;
    axes.ToolBarLeft = int16_t(at.x() + scroll.x());
    axes.ToolBarTop = int16_t(at.y() + scroll.y());
    // PlaceToolBar is passed only the scroll, so the axes fields are brought up to date first.
    PlaceToolBar(scroll);
  }
  MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
}

void TPlotForm::FormMouseWheel(int delta) {
  QScrollBar* v = view_->verticalScrollBar();
  // A positive delta means the wheel turned away from the user and moves the view up: from 300, a
  // delta of 120 gives 180. The scroll bar clamps the value to its range.
  v->setValue(v->value() - delta);
}

void TPlotView::wheelEvent(QWheelEvent* event) {
  form_->FormMouseWheel(event->angleDelta().y());
  // The base handler isn't called, so the view doesn't scroll a second time, and accepting the
  // event keeps it from passing to the parent widget.
  event->accept();
}

// A null window hides the button again.
void TPlotForm::SetReturnWindow(QWidget* window) {
  returnWindow_ = window;
  returnButton_->setVisible(window != nullptr);
  PlaceReturnButton();
}

void TPlotForm::PlaceReturnButton() {
  if (returnButton_ == nullptr) return;
  // The size must be settled before the move, which subtracts it: a 60 by 24 button in an 800 by
  // 600 viewport goes to 740, 576.
  returnButton_->adjustSize();
  const QWidget* client = view_->viewport();
  returnButton_->move(client->width() - returnButton_->width(), client->height() - returnButton_->height());
  returnButton_->raise();
}

void TPlotForm::ReturntoDiagramBtnClick() {
  // Kept in a local because returnWindow_ is cleared before the diagram is shown. Showing and
  // activating it after close() leaves it as the window in front.
  QWidget* diagram = returnWindow_.data();
  if (diagram == nullptr) return;
  returnButton_->hide();
  returnWindow_ = nullptr;
  close();
  diagram->show();
  diagram->raise();
  diagram->activateWindow();
}

// ---------------------------------------------------------------- copy and JPEG

void TPlotForm::CopyToClip(bool toJpeg, const std::string& fileName, int32_t quality) {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record == nullptr) return;
  const TPlotAxesRecord& axes = PlotsState.PlotWorkingCopy.Axes;
  const bool surface = SurfacePlot(axes);
  const bool colour = ModelState.Preferences.PlotCopyInColor != 0;
  const int16_t resolution = ModelState.Preferences.ClipboardResolution;
  // Measured once, so the vector picture and the bitmap cover the same area.
  const TRect extent = MeasureCopyExtent(axes, record->TextItems, record->Objects);
  // The plot drawn from a mapped copy: the screen's plot is never moved.
  const auto draw = [&](Extended scale) -> QImage {
    // The viewer supplies its own picture, so the scale has no effect on a 3-D plot.
    if (surface) return Surface3DPicture();
    int32_t width = 0;
    int32_t height = 0;
    BitmapSizeOf(extent, scale, width, height);
    TOutputMapping mapping;
    mapping.Extent = extent;
    mapping.Scale = scale;
    TPlotExportScene scene = MakeExportScene(axes, record->TextItems, record->Objects, mapping);
    QImage image = RenderPlotBitmap(scene, scale, width, height, CurvePainter);
    // A null image is handed back as it is; the callers test for it and show the memory alert.
    if (!image.isNull() && !colour) image = image.convertToFormat(QImage::Format_Grayscale8);
    return image;
  };
  const auto noBitmap = [] { ShowAlert(GetMessageText(kMsgPlotBitmapMemory), kAlertWarningOk, true); };

  if (toJpeg) {
    const QImage image = draw(BitmapScaleOf(resolution));
    if (image.isNull()) {
      noBitmap();
      return;
    }
    if (!WriteJpegFile(image, fileName, quality, !colour))
      ShowAlert("Unable to write the file \"" + fileName + "\".", kAlertErrorOk, true);
    return;
  }
  // A copied selection ends the command here, so neither the whole-plot formats nor the recorder
  // line below follow.
  if (CopySelectionToClip(*clipboard_)) return;

  // The whole plot: a vector picture (SVG) by "Copy as" Picture or Both,
  // and a bitmap beside it; a 3-D plot only as a bitmap.
  PlotsState.PlotObjectClipboard.reset();
  // The clipboard takes ownership in setMimeData. On the one path that never hands the data over,
  // it is deleted here.
  auto* data = new QMimeData;
  const uint8_t copyAs = ModelState.Preferences.PlotCopyFormat;
  if (!surface && copyAs != 1) {
    // The vector picture has its own scale, and the mapping carries it, so this scene can't be
    // shared with the bitmap.
    const Extended scale = PictureScaleOf(resolution);
    int32_t width = 0;
    int32_t height = 0;
    BitmapSizeOf(extent, scale, width, height);
    TOutputMapping mapping;
    mapping.Extent = extent;
    mapping.Scale = scale;
    TPlotExportScene scene = MakeExportScene(axes, record->TextItems, record->Objects, mapping);
    data->setData(kPlotSvgMimeType,
                  RenderPlotSvg(scene, scale, width, height,
                                ToQt(PlotCaption(
                                    PlotsState.PlotWorkingCopy.PlotName, PlotsState.CurrentPlotNumber)),
                                CurvePainter));
  }
  const QImage bitmap = draw(BitmapScaleOf(resolution));
  if (bitmap.isNull()) {
    // A failed bitmap doesn't lose the vector picture: if one was made it still goes to the
    // clipboard, and the alert is shown either way.
    if (!data->formats().isEmpty()) QGuiApplication::clipboard()->setMimeData(data);
    else delete data;
    noBitmap();
  } else {
    data->setImageData(bitmap);
    QGuiApplication::clipboard()->setMimeData(data);
  }
  if (Recorder != nullptr && Recorder->Recording())
    Recorder->AppendLine("Copy PlotWindow " + std::to_string(PlotsState.CurrentPlotNumber));
}

// ---------------------------------------------------------------- printing

void TPlotForm::Print() {
  PrintSurface* surface = OutputState.PrintState.Canvas;
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  const TPlotAxesRecord& axes = PlotsState.PlotWorkingCopy.Axes;
  if (surface == nullptr || record == nullptr || axes.FirstCurve == nullptr) return;
  // At least 1, because the line count below divides by it.
  const int32_t lineHeight = std::max(1, OutputState.PrintLineHeight);
  const int32_t dpi = OutputState.PrinterDpiCopy > 0 ? OutputState.PrinterDpiCopy : 96;
  PrintSurfaceCanvas canvas(*surface);

  if (SurfacePlot(axes)) {
    // The 3-D view goes on paper as its picture, at the printer's size of
    // its screen pixels, centred, and narrowed to the page when wider.
    // Without Print in color a plot's colour bands print grey, as the
    // preview shows them: so does the 3-D picture.
    QImage picture = Surface3DPicture();
    if (ModelState.Preferences.PrintInColor == 0) picture = picture.convertToFormat(QImage::Format_Grayscale8);
    // For a picture 480 pixels high at 300 dpi and a line height of 50: 480 * 300 / 96 = 1500
    // dots, or 30 lines, plus 2 makes 32.
    const int32_t n =
        static_cast<int32_t>(std::lround(double(picture.height()) * dpi / 96 / lineHeight + 2));
    PrintAdvanceLines(n);
    const int32_t top = lineHeight * (OutputState.PrintState.CurrentLine - n + 2);
    const int32_t page = OutputState.PrintState.PageWidth;
    int32_t width = picture.width() * dpi / 96;
    int32_t height = picture.height() * dpi / 96;
    int32_t left = (page + OutputState.PrintRightMargin + OutputState.PrintLeftMargin -
                    (OutputState.PrintLeftMargin + width)) /
                   2;
    if (left < OutputState.PrintLeftMargin && width > 0) {
      // The height is scaled while width still holds the old value, which keeps the proportions:
      // 3000 by 1500 on a page of 2400 becomes 2400 by 1200. The product is 64-bit so that it
      // can't overflow.
      height = static_cast<int32_t>(int64_t(height) * page / width);
      left = OutputState.PrintLeftMargin;
      width = page;
    }
    canvas.DrawPicture(TRect{left, top, left + width, top + height}, PngBytes(picture));
    return;
  }

  const TRect extent = MeasurePrintExtent(axes, record->TextItems);
  TPrintPlacement placement =
      PlacePrintedPlot(extent, OutputState.PrintState.PageWidth, OutputState.PrintLeftMargin,
                       OutputState.PrintRightMargin, dpi, lineHeight);
  // The order matters: the placement gives the line count, the advance uses it, and
  // CentrePrintedPlot then needs the resulting CurrentLine. The scene is built last, from the
  // finished mapping.
  PrintAdvanceLines(placement.Lines);
  CentrePrintedPlot(placement, axes, OutputState.PrintState.CurrentLine, lineHeight,
                    OutputState.PrintState.PageWidth, OutputState.PrintRightMargin);
  TPlotExportScene scene = MakeExportScene(axes, record->TextItems, record->Objects, placement.Mapping);
  canvas.SetClipRect(TRect{0, 0, OutputState.PrintState.PageWidth, OutputState.PrintState.PageHeight});
  // PlotDrawScale is shared with the screen, so the printer's scale is only lent to it. A return
  // added before the restoring line would leave the screen drawing at the printer's scale.
  const Extended screenScale = PlotsState.PlotDrawScale;
  PlotsState.PlotDrawScale = placement.Scale;
  {
    TPlotPainter plot(canvas, scene.Axes, static_cast<double>(placement.Scale));
    plot.CurvePainter = CurvePainter;
    plot.ColourRule.Printing = true;
    plot.ColourRule.PrintInColor = ModelState.Preferences.PrintInColor != 0;
    plot.DisplayPlot();
    // Objects are drawn over the curves and text over both.
    DrawObjects(plot, scene.Objects);
    TPlotTextContext context = CurrentPlotTextContext();
    // Changed in a local copy of the context, so the window's own text drawing isn't affected.
    context.FrameText = nullptr;
    context.TabHeight = 0;
    DrawText(plot, context, scene.TextItems);
  }
  PlotsState.PlotDrawScale = screenScale;
  // The surface belongs to the whole print job, so the clip must not stay on for what is printed
  // next.
  canvas.ClearClipRect();
}

}  // namespace voq
