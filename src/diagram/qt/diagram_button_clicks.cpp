/*
 * Lets the user change or delete one placed show-plot button. The button's values are copied into
 * dialog fields, the dialog runs, and the outcome is written to the record in the main diagram's
 * ButtonList, after which the window rebuilds its view of the buttons from that list.
 */
#include "diagram/qt/diagram_button_clicks.h"

#include "core/program_flags.h"
#include "diagram/button_editing.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/button_dialogs.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/plot_button.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

void EditShowPlotButton(TDiagramForm& window, size_t index) {
  if (index >= DiagramState.MainDiagram.ButtonList.size() ||
      DiagramState.MainDiagram.ButtonList[index].ButtonKind != kShowPlotButton)
    return;
  const TPlotButtonRecord before = DiagramState.MainDiagram.ButtonList[index];
  TPlotDialogFields fields;
  fields.PlotNumber = before.Tag;
  fields.Caption = before.Caption;
  fields.ShowBitmap = before.HasGlyph;
  // Without a PlotNames hook the dialog still opens, with no names to offer.
  const std::vector<std::string> names = DiagramViewState.Seams.DiagramButtonClicks.PlotNames
                                             ? DiagramViewState.Seams.DiagramButtonClicks.PlotNames()
                                             : std::vector<std::string>();
  TDiagPlotButtonDlg dialog(fields, names, &window);
  const TDiagPlotButtonDlg::Outcome outcome = dialog.Run();
  // The dialog ran its own event loop: the list may have changed meanwhile.
  if (outcome == TDiagPlotButtonDlg::Cancelled || index >= DiagramState.MainDiagram.ButtonList.size() ||
      DiagramState.MainDiagram.ButtonList[index].ButtonKind != kShowPlotButton)
    return;
  if (outcome == TDiagPlotButtonDlg::Deleted) {
    DiagramState.MainDiagram.ButtonList.erase(DiagramState.MainDiagram.ButtonList.begin() +
                                              std::ptrdiff_t(index));
  } else {
    // The reference is taken only now: one taken before the dialog ran would dangle if the list
    // had grown meanwhile.
    TPlotButtonRecord& r = DiagramState.MainDiagram.ButtonList[index];
    r.Tag = dialog.Fields.PlotNumber;
    // Cut to the limit first, so that the button is widened to the caption it really keeps.
    r.Caption = dialog.Fields.Caption.substr(0, kMaxButtonText);
    r.HasGlyph = dialog.Fields.ShowBitmap;
    WidenToCaption(r.Bounds, r.Caption, !r.HasGlyph, DiagramButtonTextWidth());
  }
  MarkDocumentChanged();
  window.SyncButtons();
}

}  // namespace voq
