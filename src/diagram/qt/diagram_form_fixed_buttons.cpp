// TDiagramForm's fixed buttons in edit mode: a left drag of the Calculate,
// Help, Save, Load, go-to or up-a-level button moves an outline drawn over
// the diagram, and the release puts the button and its record there; a
// right click on the go-to or up-a-level button asks for its caption, on a
// print button for the print caption. The tool bar's button section
// (diagram_tool_bar.h) shows and hides the fixed buttons and makes print,
// show-plot and link buttons through the handlers here.
#include <QEvent>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>

#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "diagram/button_dialogs.h"
#include "diagram/diagram_state.h"
#include "diagram/fixed_buttons.h"
#include "diagram/qt/button_dialogs.h"
#include "diagram/qt/button_glyphs.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/link_button_dlg.h"
#include "diagram/qt/plot_button.h"
#include "platform/qt/qt_platform.h"
#include "plots/plots_state.h"
#include "qtbase/qt_text.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

bool AskButtonCaption(QWidget* parent, int32_t titleMessage, std::string& caption) {
  QInputDialog box(parent);
  box.setObjectName(QStringLiteral("ButtonCaptionBox"));
  box.setWindowTitle(ToQt(GetMessageText(titleMessage)));
  box.setLabelText(ToQt(GetMessageText(kMsgCaptionLabel)));
  box.setTextValue(ToQt(caption));
  if (box.exec() != QDialog::Accepted) return false;
  caption = FromQt(box.textValue());
  return true;
}

// The red dotted frame of a fixed button being dragged, over the whole
// drawing area; the mouse passes through it.
class TDragOutlineOverlay : public QWidget {
 public:
  explicit TDragOutlineOverlay(QWidget* area) : QWidget(area) {
    setObjectName(QStringLiteral("DragOutline"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }
  THotAreaRect Outline;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
    painter.drawRect(QRect(QPoint(Outline.Left, Outline.Top), QPoint(Outline.Right, Outline.Bottom)));
  }
};

// Mouse events of a fixed button to the form.
class TFixedButtonMouse : public QObject {
 public:
  TFixedButtonMouse(QObject* parent, std::function<bool(QPushButton*, QMouseEvent*)> handle)
      : QObject(parent), handle_(std::move(handle)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
        return handle_(static_cast<QPushButton*>(watched), static_cast<QMouseEvent*>(event));
      default:
        return false;
    }
  }

 private:
  std::function<bool(QPushButton*, QMouseEvent*)> handle_;
};

TButtonBounds BoundsOf(const QWidget* w) { return {w->x(), w->y(), w->width(), w->height()}; }

THotAreaRect RectOf(const TButtonBounds& b) { return {b.Left, b.Top, b.Left + b.Width, b.Top + b.Height}; }

}  // namespace

TCalcButtonRecord* TDiagramForm::CalcRecord() const {
  const int32_t w = Model.WindowNumber;
  if (w == 0) return &DiagramState.MainDiagram.CalcButton;
  if (w < 0 || size_t(w) > DiagramState.MainDiagram.HotAreaList.size()) return nullptr;
  return &DiagramState.MainDiagram.HotAreaList[size_t(w - 1)].CalcButton;
}

THelpButtonRecord* TDiagramForm::HelpRecord(bool make) {
  for (THelpButtonRecord& help : DiagramState.MainDiagram.HelpButtons)
    if (help.WindowNumber == Model.WindowNumber) return &help;
  if (!make || Model.WindowNumber < 0) return nullptr;
  THelpButtonRecord help;
  help.WindowNumber = Model.WindowNumber;
  DiagramState.MainDiagram.HelpButtons.push_back(help);
  return &DiagramState.MainDiagram.HelpButtons.back();
}

QSize TDiagramForm::ClientSize() const {
  const auto* scroll = qobject_cast<QScrollArea*>(widget());
  return scroll != nullptr ? scroll->viewport()->size() : view_->size();
}

void TDiagramForm::InstallFixedButtonMouse() {
  auto* filter = new TFixedButtonMouse(this, [this](QPushButton* b, QMouseEvent* e) { return FixedButtonMouse(b, e); });
  for (QPushButton* b : {buttons_->CalcButton, buttons_->SaveButton, buttons_->LoadButton, buttons_->HelpButton})
    b->installEventFilter(filter);
  for (QPushButton* b : {gotoButton_, upButton_})
    if (b != nullptr) b->installEventFilter(filter);
  dragOverlay_ = new TDragOutlineOverlay(view_);
}

bool TDiagramForm::FixedButtonMouse(QPushButton* button, QMouseEvent* event) {
  const bool navigation = button == gotoButton_ || button == upButton_;
  const QPoint at = view_->mapFromGlobal(event->globalPosition().toPoint());
  auto* overlay = static_cast<TDragOutlineOverlay*>(dragOverlay_);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (!Edit.EditMode) return false;
      if (event->button() == Qt::RightButton) {
        // The other fixed buttons' right clicks open their dialogs.
        if (!navigation || CoreState.DistributableMode) return false;
        EditNavigationCaption(button == gotoButton_);
        return true;
      }
      if (event->button() != Qt::LeftButton) return true;
      // The pressed button takes the focus, for the arrow keys.
      if ((button->focusPolicy() & Qt::ClickFocus) != 0) button->setFocus(Qt::MouseFocusReason);
      StartFixedButtonDrag(fixedDrag_, BoundsOf(button), at.x(), at.y(), Edit.EditMode);
      fixedDragButton_ = button;
      overlay->Outline = DragOutline(fixedDrag_.Frame, 0, 0);
      overlay->setGeometry(view_->rect());
      overlay->raise();
      overlay->show();
      overlay->update();
      return true;
    case QEvent::MouseMove:
      if (!fixedDrag_.Dragging || fixedDragButton_ != button) return Edit.EditMode;
      MoveFixedButtonDrag(fixedDrag_, at.x(), at.y());
      overlay->Outline = DragOutline(fixedDrag_.Frame, 0, 0);
      overlay->update();
      return true;
    default:
      break;
  }
  // The release.
  if (fixedDragButton_ != button) return Edit.EditMode;
  fixedDragButton_ = nullptr;
  overlay->hide();
  const TButtonBounds before = BoundsOf(button);
  TButtonBounds bounds = before;
  if (!FinishFixedButtonDrag(fixedDrag_, Edit.EditMode, bounds)) return Edit.EditMode;
  // A click that moved nothing changes nothing.
  if (bounds.Left == before.Left && bounds.Top == before.Top) return true;
  StoreFixedButtonBounds(button, bounds);
  if (button == buttons_->CalcButton) raise();
  Repaint();
  return true;
}

void TDiagramForm::StoreFixedButtonBounds(QPushButton* button, const TButtonBounds& bounds) {
  if (buttons_ == nullptr) return;
  TDiagramButtons& b = *buttons_;
  const bool navigation = button == gotoButton_ || button == upButton_;
  if (button == b.CalcButton) {
    if (TCalcButtonRecord* r = CalcRecord()) r->Bounds = bounds;
  } else if (button == b.HelpButton) {
    if (THelpButtonRecord* r = HelpRecord(false)) r->Bounds = bounds;
  } else if (button == b.SaveButton) {
    DiagramState.MainDiagram.SaveButton.Bounds = bounds;
  } else if (button == b.LoadButton) {
    DiagramState.MainDiagram.LoadButton.Bounds = bounds;
  } else if (navigation && Model.WindowNumber > 0 &&
             size_t(Model.WindowNumber) <= DiagramState.MainDiagram.HotAreaList.size()) {
    THotAreaRecord& area = DiagramState.MainDiagram.HotAreaList[size_t(Model.WindowNumber - 1)];
    TNavigationButtons nav = NavigationButtons(area);
    (button == gotoButton_ ? nav.GotoButtonPos : nav.UpButtonPos) = RectOf(bounds);
    SetNavigationButtons(area, nav);
  } else {
    return;
  }
  // A moved button is a change of the document.
  TablesState.DocumentUnchanged = false;
  if (navigation) {
    PlaceNavigationButtons();
  } else {
    SyncButtons();
  }
}

void TDiagramForm::EditNavigationCaption(bool gotoButton) {
  const int32_t n = Model.WindowNumber;
  if (n < 1 || size_t(n) > DiagramState.MainDiagram.HotAreaList.size()) return;
  TNavigationButtons nav = NavigationButtons(DiagramState.MainDiagram.HotAreaList[size_t(n - 1)]);
  std::string& caption = gotoButton ? nav.GotoCaption : nav.UpCaption;
  if (!AskButtonCaption(this, gotoButton ? kMsgHomeButtonCaption : kMsgUpButtonCaption, caption)) return;
  // The dialog ran its own event loop: the hot area may have gone.
  if (size_t(n) > DiagramState.MainDiagram.HotAreaList.size()) return;
  SetNavigationButtons(DiagramState.MainDiagram.HotAreaList[size_t(n - 1)], nav);
  TablesState.DocumentUnchanged = false;
  PlaceNavigationButtons();
}

void TDiagramForm::EditPrintButton(size_t index) {
  if (CoreState.DistributableMode || index >= DiagramState.MainDiagram.ButtonList.size() ||
      DiagramState.MainDiagram.ButtonList[index].ButtonKind != kPrintButton)
    return;
  std::string caption = DiagramState.MainDiagram.ButtonList[index].Caption;
  if (!AskButtonCaption(this, kMsgPrintCaption, caption) ||
      index >= DiagramState.MainDiagram.ButtonList.size())
    return;
  TPlotButtonRecord& r = DiagramState.MainDiagram.ButtonList[index];
  r.Caption = caption.substr(0, kMaxButtonText);
  WidenToCaption(r.Bounds, r.Caption, !r.HasGlyph, DiagramButtonTextWidth());
  TablesState.DocumentUnchanged = false;
  SyncButtons();
}

bool TDiagramForm::HelpButtonSetup(THelpButtonRecord& help) {
  THelpDialogFields fields;
  fields.Caption = help.Caption;
  fields.HelpFileName = help.HelpFileName;
  fields.ShowBitmap = help.HasGlyph;
  THelpButtonInfoDlg dialog(fields, this);
  const bool ok = dialog.Run();
  if (ok) {
    help.Caption = dialog.Fields.Caption;
    std::string file = dialog.Fields.HelpFileName;
    const size_t first = file.find_first_not_of(" \t");
    file = first == std::string::npos ? std::string() : file.substr(first, file.find_last_not_of(" \t") - first + 1);
    // Without a file the button goes; the old file name stays with it.
    if (file.empty()) {
      help.Visible = false;
    } else {
      help.HelpFileName = file;
    }
    help.HasGlyph = dialog.Fields.ShowBitmap;
    TablesState.DocumentUnchanged = false;
  }
  help.Bounds.Width = DiagramButtonCaptionWidth(help.Caption, !help.HasGlyph);
  return ok;
}

void TDiagramForm::MakeCalcButtonClick() {
  TCalcButtonRecord* r = CalcRecord();
  if (r == nullptr) return;
  const QSize client = ClientSize();
  ToggleCalcButton(*r, client.width(), client.height(), DiagramButtonTextWidth());
  TablesState.DocumentUnchanged = false;
  SyncButtons();
}

void TDiagramForm::MakeSaveButtonClick() {
  // Always the main window's button.
  DiagramState.MainDiagram.SaveButton.Visible = !DiagramState.MainDiagram.SaveButton.Visible;
  TablesState.DocumentUnchanged = false;
  MainForm()->SyncButtons();
}

void TDiagramForm::MakeLoadButtonClick() {
  DiagramState.MainDiagram.LoadButton.Visible = !DiagramState.MainDiagram.LoadButton.Visible;
  TablesState.DocumentUnchanged = false;
  MainForm()->SyncButtons();
}

void TDiagramForm::AddHelpBtnClick() {
  THelpButtonRecord* help = HelpRecord(true);
  if (help == nullptr) return;
  help->Visible = !help->Visible;
  TablesState.DocumentUnchanged = false;
  if (help->Visible) HelpButtonSetup(*help);
  SyncButtons();
}

void TDiagramForm::MakePrintButtonClick() {
  const QSize client = ClientSize();
  TogglePrintButton(DiagramState.MainDiagram.ButtonList, Model.WindowNumber, PrintMemory, client.width(),
                    client.height(), DiagramButtonTextWidth());
  TablesState.DocumentUnchanged = false;
  SyncButtons();
}

void TDiagramForm::PlotButtonClick() {
  if (PlotsState.PlotList.empty()) return;
  std::vector<std::string> names;
  for (const auto& plot : PlotsState.PlotList)
    names.push_back(plot != nullptr ? plot->PlotName : std::string());
  TPlotDialogFields fields;
  fields.PlotNumber = -1;
  fields.ShowBitmap = true;
  TDiagPlotButtonDlg dialog(fields, names, this);
  if (dialog.Run() == TDiagPlotButtonDlg::Confirmed) {
    DiagramState.MainDiagram.ButtonList.push_back(
        NewShowPlotButton(Model.WindowNumber, dialog.Fields.PlotNumber, dialog.Fields.Caption,
                          dialog.Fields.ShowBitmap, DiagramButtonTextWidth()));
    TablesState.DocumentUnchanged = false;
  }
  for (auto& item : DiagramState.MainDiagram.ItemList) item->Selected = 0;
  SyncButtons();
  Repaint();
}

void TDiagramForm::VOQLinkClick() {
  TLinkDialogModel fields;
  fields.LinkKind = -1;
  fields.ImageIndex = 2;
  fields.Caption = "Link";
  std::vector<std::string> names;
  for (const THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList) names.push_back(h.Name);
  TDiagLinkButtonDlg dialog(fields, names, this);
  if (dialog.Run() == TDiagLinkButtonDlg::Confirmed) {
    const TLinkDialogModel& f = dialog.Fields;
    DiagramState.MainDiagram.ButtonList.push_back(
        NewLinkButton(Model.WindowNumber, f.LinkKind, f.LinkTarget, f.ImageIndex, f.Caption, DiagramButtonTextWidth()));
    TablesState.DocumentUnchanged = false;
  }
  for (auto& item : DiagramState.MainDiagram.ItemList) item->Selected = 0;
  SyncButtons();
  Repaint();
}

}  // namespace voq
