#include "output/output_state.h"

#include "model/display_fonts.h"
#include "model/model_state.h"
#include "output/equation_typesetter.h"
#include "output/format_box.h"
#include "output/formatted_offsets.h"
#include "output/function_layouts.h"
#include "output/palette.h"
#include "output/print_engine.h"
#include "output/print_run.h"
#include "output/var_info.h"

namespace voq {

TOutputState OutputState;

void ResetOutputState() {
  // The printer fonts belong to the display fonts' record.
  for (int i = 1; i <= kDisplayFontCount; ++i) ModelState.DisplayFonts[static_cast<size_t>(i)].Printer = 0;
  // The front end installs its printer and preview and the distributable
  // program's file text once, with its main window, and not again after a
  // reset: they stay. The page header's date goes back to the clock, and
  // the function layouts, the output's own, are installed afresh.
  const TOutputSeams frontEnd = OutputState.Seams;
  OutputState = {};
  OutputState.Seams.Devices = frontEnd.Devices;
  OutputState.Seams.DistributableFileText = frontEnd.DistributableFileText;
  InstallFunctionLayouts();
}

}  // namespace voq
