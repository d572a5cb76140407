// TDiagramForm's part of the tool bar's button section (diagram_tool_bar.h):
// it shows and hides the Calculate, Save, Load and Help buttons and adds
// print, show-plot and link buttons. It changes the records and has the
// buttons follow them (diagram_form_buttons.cpp, where the buttons, their
// drags and their right clicks are).
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <optional>
#include <utility>

#include "diagram/button_dialogs.h"
#include "diagram/diagram_state.h"
#include "diagram/fixed_buttons.h"
#include "diagram/qt/button_dialogs.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/link_button_dlg.h"
#include "diagram/qt/plot_button.h"
#include "plots/plots_state.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

QSize TDiagramForm::ClientSize() const {
  const auto* scroll = qobject_cast<QScrollArea*>(widget());
  return scroll != nullptr ? scroll->viewport()->size() : view_->size();
}

void TDiagramForm::MakeCalcButtonClick() {
  TCalcButtonRecord* r = CalcRecord();
  if (r == nullptr) return;
  const QSize client = ClientSize();
  ToggleCalcButton(*r, client.width(), client.height(), DiagramButtonTextWidth());
  MarkDocumentChanged();
  SyncButtons();
}

void TDiagramForm::MakeSaveButtonClick() {
  // Always the main window's button.
  DiagramState.MainDiagram.SaveButton.Visible = !DiagramState.MainDiagram.SaveButton.Visible;
  MarkDocumentChanged();
  MainForm()->SyncButtons();
}

void TDiagramForm::MakeLoadButtonClick() {
  DiagramState.MainDiagram.LoadButton.Visible = !DiagramState.MainDiagram.LoadButton.Visible;
  MarkDocumentChanged();
  MainForm()->SyncButtons();
}

void TDiagramForm::AddHelpBtnClick() {
  THelpButtonRecord* help = HelpRecord(true);
  if (help == nullptr) return;
  help->Visible = !help->Visible;
  MarkDocumentChanged();
  if (help->Visible) HelpButtonSetup(*help);
  SyncButtons();
}

void TDiagramForm::MakePrintButtonClick() {
  const QSize client = ClientSize();
  TogglePrintButton(DiagramState.MainDiagram.ButtonList, Model.WindowNumber, PrintMemory, client.width(),
                    client.height(), DiagramButtonTextWidth());
  MarkDocumentChanged();
  SyncButtons();
}

namespace {

// A new button goes where the user last clicked on empty space of the
// window, not over its top left (where an empty diagram has its help lines).
void PlaceNewButton(TPlotButtonRecord& button, TDiagramEditing& editing) {
  if (const std::optional<QPoint> at = editing.TakePlacePoint()) {
    button.Bounds.Left = at->x();
    button.Bounds.Top = at->y();
  }
}

}  // namespace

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
    TPlotButtonRecord button = NewShowPlotButton(Model.WindowNumber, dialog.Fields.PlotNumber, dialog.Fields.Caption,
                                                 dialog.Fields.ShowBitmap, DiagramButtonTextWidth());
    PlaceNewButton(button, Editing());
    DiagramState.MainDiagram.ButtonList.push_back(std::move(button));
    MarkDocumentChanged();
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
    TPlotButtonRecord button =
        NewLinkButton(Model.WindowNumber, f.LinkKind, f.LinkTarget, f.ImageIndex, f.Caption, DiagramButtonTextWidth());
    PlaceNewButton(button, Editing());
    DiagramState.MainDiagram.ButtonList.push_back(std::move(button));
    MarkDocumentChanged();
  }
  for (auto& item : DiagramState.MainDiagram.ItemList) item->Selected = 0;
  SyncButtons();
  Repaint();
}

}  // namespace voq
