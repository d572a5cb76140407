#include "output/residual_print.h"

#include <algorithm>

#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "output/output_state.h"
#include "output/palette.h"
#include "output/print_engine.h"
#include "output/residual_listing.h"
#include "output/solution_print.h"

namespace voq {

void PrintResiduals(bool ctrlHeld) {
  if (!OutputState.PrintState.JobRunning || OutputState.PrintState.Canvas == nullptr || OutputState.PrintCharWidth <= 0)
    return;
  PrintSurface& surface = *OutputState.PrintState.Canvas;
  TResidualState& state = ResidualState();
  const TResidualState saved = state;
  // The paper lists every block afresh: no variable is claimed yet.
  state.BlockMarker.clear();
  state.LineTexts.clear();
  state.RowLine.clear();
  state.PrintCancel = OutputState.PrintPageState;
  {
    PrintSurfaceCanvas canvas(surface);
    TEntryPage page = MakePrintEntryPage(canvas);
    page.ColorOutput = ModelState.Preferences.PrintInColor != 0 && !ctrlHeld;
    const int32_t width =
        std::max(1, OutputState.PrintState.PageWidth - OutputState.PrintLeftMargin - OutputState.PrintRightMargin);
    DisplayResiduals(state, page, width);
  }
  surface.SelectFont(ModelState.DisplayFonts[1].Printer);
  surface.SetTextColor(kRgbBlack);
  // What the window shows and its clicks and Find hit are the screen's.
  state = saved;
}

}  // namespace voq
