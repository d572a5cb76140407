// TDiagramForm's buttons: the widgets follow the diagram's button records.
// The main window shows the Calculate, Save and Load buttons; every window
// shows its own Help button and the placed buttons carrying its number. A
// placed button dragged in edit mode writes its new place back to its
// record.
#include <QPushButton>

#include "diagram/qt/diagram_form.h"
#include "diagram/qt/plot_button.h"
#include "tables/tables_state.h"

namespace voq {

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
