#include "diagram/diagram_content.h"

namespace voq {

void ResetDiagramFixedButtons(TDiagramContent& diagram) {
  // Buttons are 75 by 25 pixels; the main tool bar sits at (15, 15).
  diagram.CalcButton = TCalcButtonRecord{};
  diagram.SaveButton = TInputsButtonRecord{"Save", {60, 120, 75, kButtonHeight}, false};
  diagram.LoadButton = TInputsButtonRecord{"Load", {140, 120, 75, kButtonHeight}, false};
  diagram.HelpButtons.assign(1, THelpButtonRecord{});
}

TDiagramContent EmptyMainDiagram() {
  TDiagramContent diagram;
  ResetDiagramFixedButtons(diagram);
  return diagram;
}

}  // namespace voq
