// TDiagramForm's buttons: the widgets follow the diagram's button records.
// The main window shows the Save and Load buttons; every window shows its
// own Calculate and Help buttons and the placed buttons carrying its number. A
// placed button dragged in edit mode writes its new place back to its
// record; a right click on a link button in edit mode opens its dialog, on
// the Calculate button its dialog, on the Save and Load buttons their
// caption boxes, on the Help button its dialog. A left drag of the
// Calculate, Help, Save, Load, go-to or up-a-level button in edit mode moves
// an outline drawn over the diagram, and the release puts the button and its
// record there; a right click on the go-to or up-a-level button asks for its
// caption, on a print button for the print caption.
#include <QEvent>
#include <algorithm>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "diagram/button_dialogs.h"
#include "diagram/button_editing.h"
#include "diagram/diagram_state.h"
#include "diagram/fixed_buttons.h"
#include "diagram/help_button_action.h"
#include "diagram/qt/button_dialogs.h"
#include "diagram/qt/button_glyphs.h"
#include "diagram/qt/diagram_button_clicks.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/link_button_dlg.h"
#include "diagram/qt/plot_button.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// A right click on a fixed button in edit mode (never in a distributable
// program) goes to the form; the button itself does not see it.
class TFixedButtonRightClick : public QObject {
 public:
  TFixedButtonRightClick(QObject* parent, std::function<bool()> editMode, std::function<void(QObject*)> act)
      : QObject(parent), editMode_(std::move(editMode)), act_(std::move(act)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
    if (CoreState.DistributableMode || !editMode_()) return false;
    act_(watched);
    return true;
  }

 private:
  std::function<bool()> editMode_;
  std::function<void(QObject*)> act_;
};

// An input box over the form: false when cancelled.
bool AskCaption(QWidget* parent, int32_t titleMessage, std::string& caption) {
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

void TDiagramForm::EditFixedButton(QObject* button) {
  TDiagramButtons& b = *buttons_;
  const ButtonTextWidth width = DiagramButtonTextWidth();
  if (button == b.SaveButton || button == b.LoadButton) {
    const bool save = button == b.SaveButton;
    TInputsButtonRecord& r = save ? DiagramState.MainDiagram.SaveButton : DiagramState.MainDiagram.LoadButton;
    std::string caption = r.Caption;
    if (!AskCaption(this, save ? kMsgSaveInputsCaption : kMsgLoadInputsCaption, caption)) return;
    if (save) {
      ApplySaveCaption(r, caption, width);
    } else {
      ApplyLoadCaption(r, caption, width);
    }
    MarkDocumentChanged();
  } else if (button == b.CalcButton) {
    if (CalcRecord() == nullptr) return;
    TCalcButtonRecord& r = *CalcRecord();
    TCalcDialogChoice fields;
    fields.Caption = r.Caption;
    fields.Action = r.Action;
    fields.TableIndex = r.CalcTableIndex;
    fields.ShowBitmap = r.HasGlyph;
    fields.SkipConfirmations = r.CalcSkipConfirmations;
    std::vector<std::string> tabs;
    int32_t shownTab = 0;
    if (const TTableForm* table = TablesState.TableForms[size_t(kParametricTableKind)].get()) {
      tabs = table->TabCaptions;
      shownTab = std::max(0, table->TabIndex);
    }
    TCalcButtonDlg dialog(fields, tabs, shownTab, this);
    switch (dialog.Run()) {
      case TCalcButtonDlg::Cancelled:
        return;
      case TCalcButtonDlg::Deleted:
        r.Visible = false;
        break;
      case TCalcButtonDlg::Confirmed:
        ApplyCalcButtonDialog(r, dialog.Fields, width);
        MarkDocumentChanged();
        break;
    }
  } else if (button == b.HelpButton) {
    THelpButtonRecord* r = HelpRecord(false);
    if (r == nullptr) return;
    // A right click never narrows the button.
    const int32_t before = r->Bounds.Width;
    HelpButtonSetup(*r);
    r->Bounds.Width = std::max(before, r->Bounds.Width);
  } else {
    return;
  }
  SyncButtons();
}

void TDiagramForm::EditLinkButton(size_t index) {
  if (index >= DiagramState.MainDiagram.ButtonList.size() ||
      DiagramState.MainDiagram.ButtonList[index].ButtonKind != kLinkButton)
    return;
  const TPlotButtonRecord before = DiagramState.MainDiagram.ButtonList[index];
  TLinkDialogModel fields;
  fields.LinkKind = before.LinkKind;
  fields.Caption = before.Caption;
  fields.LinkTarget = before.LinkTarget;
  fields.ImageIndex = before.ImageIndex;
  std::vector<std::string> names;
  for (const THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList) names.push_back(h.Name);
  TDiagLinkButtonDlg dialog(fields, names, this);
  const TDiagLinkButtonDlg::Outcome outcome = dialog.Run();
  // The dialog ran its own event loop: the list may have changed meanwhile.
  if (outcome == TDiagLinkButtonDlg::Cancelled || index >= DiagramState.MainDiagram.ButtonList.size()) return;
  if (outcome == TDiagLinkButtonDlg::Deleted) {
    DiagramState.MainDiagram.ButtonList.erase(DiagramState.MainDiagram.ButtonList.begin() +
                                              std::ptrdiff_t(index));
  } else {
    TPlotButtonRecord& r = DiagramState.MainDiagram.ButtonList[index];
    r.LinkKind = dialog.Fields.LinkKind;
    r.LinkTarget = dialog.Fields.LinkTarget;
    r.Caption = dialog.Fields.Caption;
    r.ImageIndex = dialog.Fields.ImageIndex >= 1 ? dialog.Fields.ImageIndex : 0;
    r.HasGlyph = r.ImageIndex >= 1;
    WidenToCaption(r.Bounds, r.Caption, !r.HasGlyph, DiagramButtonTextWidth());
  }
  MarkDocumentChanged();
  SyncButtons();
}

void TDiagramForm::HelpButtonClick() {
  if (Edit.EditMode) return;
  const THelpButtonRecord* r = nullptr;
  for (const THelpButtonRecord& help : DiagramState.MainDiagram.HelpButtons)
    if (help.WindowNumber == Model.WindowNumber) r = &help;
  if (r == nullptr) return;
  const std::string folder =
      CoreState.DistributableMode
          ? CoreState.ProgramDirectory
          : (DiagramState.Seams.DiagramDocumentFolder ? DiagramState.Seams.DiagramDocumentFolder() : std::string());
  const std::string subject = FromQt(windowTitle());
  HelpButtonAction(r->HelpFileName, folder, [&subject](const std::string& path) {
    if (DiagramState.Seams.DiagramShowHelpFile) DiagramState.Seams.DiagramShowHelpFile(path, subject);
  });
  Repaint();
}

void TDiagramForm::SyncButtons() {
  if (buttons_ == nullptr) {
    buttons_ = std::make_unique<TDiagramButtons>(view_);
    auto* filter = new TFixedButtonRightClick(
        this, [this] { return Edit.EditMode; }, [this](QObject* b) { EditFixedButton(b); });
    for (QPushButton* b : {buttons_->CalcButton, buttons_->SaveButton, buttons_->LoadButton, buttons_->HelpButton})
      b->installEventFilter(filter);
    connect(buttons_->HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    InstallFixedButtonMouse();
    connect(buttons_->CalcButton, &QPushButton::clicked, this, [this] {
      const TCalcButtonRecord* calc = CalcRecord();
      if (!Edit.EditMode && calc != nullptr && DiagramViewState.Seams.DiagramButtonClicks.Calculate)
        DiagramViewState.Seams.DiagramButtonClicks.Calculate(*calc);
    });
    for (const bool save : {true, false})
      connect(save ? buttons_->SaveButton : buttons_->LoadButton, &QPushButton::clicked, this, [this, save] {
        if (!Edit.EditMode && DiagramViewState.Seams.DiagramButtonClicks.Inputs)
          DiagramViewState.Seams.DiagramButtonClicks.Inputs(save);
      });
  }
  TDiagramButtons& b = *buttons_;
  const int32_t w = Model.WindowNumber;
  if (const TCalcButtonRecord* calc = CalcRecord()) {
    b.ApplyCalc(*calc);
  } else {
    b.CalcButton->hide();
  }
  if (w == 0) {
    b.ApplyInputs(b.SaveButton, DiagramState.MainDiagram.SaveButton);
    b.ApplyInputs(b.LoadButton, DiagramState.MainDiagram.LoadButton);
  } else {
    b.SaveButton->hide();
    b.LoadButton->hide();
  }
  b.HelpButton->hide();
  for (const THelpButtonRecord& help : DiagramState.MainDiagram.HelpButtons)
    if (help.WindowNumber == w) b.ApplyHelp(help);

  while (!b.Placed.empty()) {
    TPlotButton* gone = b.Placed.back();
    gone->hide();
    b.RemovePlaced(gone);
  }
  for (size_t i = 0; i < DiagramState.MainDiagram.ButtonList.size(); ++i) {
    const TPlotButtonRecord& record = DiagramState.MainDiagram.ButtonList[i];
    if (record.WindowNumber != w) continue;
    TPlotButton* button = b.AddPlaced(record);
    button->EditMode = [this] { return Edit.EditMode; };
    if (record.ButtonKind == kLinkButton) button->Properties = [this, i](TPlotButton&) { EditLinkButton(i); };
    if (record.ButtonKind == kPrintButton) button->Properties = [this, i](TPlotButton&) { EditPrintButton(i); };
    if (record.ButtonKind == kShowPlotButton)
      button->Properties = [this, i](TPlotButton&) { EditShowPlotButton(*this, i); };
    button->Action = [this](TPlotButton& clicked) {
      if (DiagramViewState.Seams.DiagramButtonClicks.Placed)
        DiagramViewState.Seams.DiagramButtonClicks.Placed(*this, clicked.Record);
    };
    button->Dragged = [button, i] {
      // The list may have changed while the button was held: write back
      // only to the record it was made from.
      if (i >= DiagramState.MainDiagram.ButtonList.size()) return;
      TPlotButtonRecord& stored = DiagramState.MainDiagram.ButtonList[i];
      if (stored.WindowNumber != button->Record.WindowNumber) return;
      stored.Bounds = button->Record.Bounds;
      MarkDocumentChanged();
    };
  }
}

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
  MarkDocumentChanged();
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
  if (!AskCaption(this, gotoButton ? kMsgHomeButtonCaption : kMsgUpButtonCaption, caption)) return;
  // The dialog ran its own event loop: the hot area may have gone.
  if (size_t(n) > DiagramState.MainDiagram.HotAreaList.size()) return;
  SetNavigationButtons(DiagramState.MainDiagram.HotAreaList[size_t(n - 1)], nav);
  MarkDocumentChanged();
  PlaceNavigationButtons();
}

void TDiagramForm::EditPrintButton(size_t index) {
  if (CoreState.DistributableMode || index >= DiagramState.MainDiagram.ButtonList.size() ||
      DiagramState.MainDiagram.ButtonList[index].ButtonKind != kPrintButton)
    return;
  std::string caption = DiagramState.MainDiagram.ButtonList[index].Caption;
  if (!AskCaption(this, kMsgPrintCaption, caption) ||
      index >= DiagramState.MainDiagram.ButtonList.size())
    return;
  TPlotButtonRecord& r = DiagramState.MainDiagram.ButtonList[index];
  r.Caption = caption.substr(0, kMaxButtonText);
  WidenToCaption(r.Bounds, r.Caption, !r.HasGlyph, DiagramButtonTextWidth());
  MarkDocumentChanged();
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
    const std::string file = TrimBlanksAndTabs(dialog.Fields.HelpFileName);
    // Without a file the button goes; the old file name stays with it.
    if (file.empty()) {
      help.Visible = false;
    } else {
      help.HelpFileName = file;
    }
    help.HasGlyph = dialog.Fields.ShowBitmap;
    MarkDocumentChanged();
  }
  help.Bounds.Width = DiagramButtonCaptionWidth(help.Caption, !help.HasGlyph);
  return ok;
}

}  // namespace voq
