#include "output/output_state.h"

#include "model/display_fonts.h"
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

int32_t& PrinterDpi = OutputState.PrinterDpi;
int32_t& PixelScaleX = OutputState.PixelScaleX;
int32_t& PixelScaleY = OutputState.PixelScaleY;
int32_t& LineStep = OutputState.LineStep;
TPrintStateRecord& PrintState = OutputState.PrintState;
int32_t& PrintPageState = OutputState.PrintPageState;
bool& Printing = OutputState.Printing;
int32_t& PrinterDpiCopy = OutputState.PrinterDpiCopy;
int32_t& PrintCharWidth = OutputState.PrintCharWidth;
int32_t& PrintLineHeight = OutputState.PrintLineHeight;
int32_t& PrintTextHeight = OutputState.PrintTextHeight;
int32_t& PrintLeftMargin = OutputState.PrintLeftMargin;
int32_t& PrintRightMargin = OutputState.PrintRightMargin;
std::string& PrintPageRange = OutputState.PrintPageRange;
bool& PrintAllPages = OutputState.PrintAllPages;
bool& PrintPageSelected = OutputState.PrintPageSelected;
TPrintChoices& PrintChoices = OutputState.PrintChoices;
bool& VarInfoRestricted = OutputState.VarInfoRestricted;
bool& VarInfoFromEquations = OutputState.VarInfoFromEquations;
int32_t& IfDepth = OutputState.IfDepth;
int32_t& PendingElseLabel = OutputState.PendingElseLabel;
int32_t& PendingUntilLabel = OutputState.PendingUntilLabel;
std::map<int32_t, std::pair<int16_t, int16_t>>& FormattedOffsets = OutputState.FormattedOffsets;
std::map<std::pair<uint8_t, std::string>, std::pair<int32_t, int32_t>>& FormattedHeaderOffsets =
    OutputState.FormattedHeaderOffsets;
FunctionCodeLayout& InstalledFunctionCodeLayout = OutputState.Seams.FunctionLayout;
PrintDevices*& InstalledPrintDevices = OutputState.Seams.Devices;
PrintHeaderText& InstalledPrintDateText = OutputState.Seams.DateText;
PrintHeaderText& InstalledDistributableFileText = OutputState.Seams.DistributableFileText;

void ResetOutputState() {
  // The printer fonts belong to the display fonts' record.
  for (int i = 1; i <= kDisplayFontCount; ++i) DisplayFonts[static_cast<size_t>(i)].Printer = 0;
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
