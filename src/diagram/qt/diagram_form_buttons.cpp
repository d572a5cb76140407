// TDiagramForm's buttons: the widgets follow the diagram's button records.
// The main window shows the Calculate, Save and Load buttons; every window
// shows its own Help button and the placed buttons carrying its number. A
// placed button dragged in edit mode writes its new place back to its
// record; a right click on a link button in edit mode opens its dialog.
#include <QPushButton>

#include "diagram/button_dialogs.h"
#include "diagram/button_editing.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/link_button_dlg.h"
#include "diagram/qt/plot_button.h"
#include "tables/tables_state.h"

namespace voq {

void TDiagramForm::EditLinkButton(size_t index) {
  if (index >= MainDiagram.ButtonList.size() || MainDiagram.ButtonList[index].ButtonKind != kLinkButton) return;
  const TPlotButtonRecord before = MainDiagram.ButtonList[index];
  TLinkDialogModel fields;
  fields.LinkKind = before.LinkKind;
  fields.Caption = before.Caption;
  fields.LinkTarget = before.LinkTarget;
  fields.ImageIndex = before.ImageIndex;
  std::vector<std::string> names;
  for (const THotAreaRecord& h : MainDiagram.HotAreaList) names.push_back(h.Name);
  TDiagLinkButtonDlg dialog(fields, names, this);
  const TDiagLinkButtonDlg::Outcome outcome = dialog.Run();
  // The dialog ran its own event loop: the list may have changed meanwhile.
  if (outcome == TDiagLinkButtonDlg::Cancelled || index >= MainDiagram.ButtonList.size()) return;
  if (outcome == TDiagLinkButtonDlg::Deleted) {
    MainDiagram.ButtonList.erase(MainDiagram.ButtonList.begin() + std::ptrdiff_t(index));
  } else {
    TPlotButtonRecord& r = MainDiagram.ButtonList[index];
    r.LinkKind = dialog.Fields.LinkKind;
    r.LinkTarget = dialog.Fields.LinkTarget;
    r.Caption = dialog.Fields.Caption;
    r.ImageIndex = dialog.Fields.ImageIndex >= 1 ? dialog.Fields.ImageIndex : 0;
    r.HasGlyph = r.ImageIndex >= 1;
    WidenToCaption(r.Bounds, r.Caption, !r.HasGlyph, DiagramButtonTextWidth());
  }
  DocumentUnchanged = false;
  SyncButtons();
}

void TDiagramForm::SyncButtons() {
  if (buttons_ == nullptr) buttons_ = std::make_unique<TDiagramButtons>(view_);
  TDiagramButtons& b = *buttons_;
  const int32_t w = Model.WindowNumber;
  if (w == 0) {
    b.ApplyCalc(MainDiagram.CalcButton);
    b.ApplyInputs(b.SaveButton, MainDiagram.SaveButton);
    b.ApplyInputs(b.LoadButton, MainDiagram.LoadButton);
  } else {
    b.CalcButton->hide();
    b.SaveButton->hide();
    b.LoadButton->hide();
  }
  b.HelpButton->hide();
  for (const THelpButtonRecord& help : MainDiagram.HelpButtons)
    if (help.WindowNumber == w) b.ApplyHelp(help);

  while (!b.Placed.empty()) {
    TPlotButton* gone = b.Placed.back();
    gone->hide();
    b.RemovePlaced(gone);
  }
  for (size_t i = 0; i < MainDiagram.ButtonList.size(); ++i) {
    const TPlotButtonRecord& record = MainDiagram.ButtonList[i];
    if (record.WindowNumber != w) continue;
    TPlotButton* button = b.AddPlaced(record);
    button->EditMode = [this] { return Edit.EditMode; };
    if (record.ButtonKind == kLinkButton) button->Properties = [this, i](TPlotButton&) { EditLinkButton(i); };
    button->Dragged = [button, i] {
      // The list may have changed while the button was held: write back
      // only to the record it was made from.
      if (i >= MainDiagram.ButtonList.size()) return;
      TPlotButtonRecord& stored = MainDiagram.ButtonList[i];
      if (stored.WindowNumber != button->Record.WindowNumber) return;
      stored.Bounds = button->Record.Bounds;
      DocumentUnchanged = false;
    };
  }
}

}  // namespace voq
