#pragma once
// The output layer's state and its reset: the print job and its page
// metrics, the drawing scale of formatted equations, the typesetter's block
// structure, the moved statements of the Formatted Equations page, the
// Variable Information dialog's opening mode and the Solution, Residuals
// and Debug windows' own state. One record with one instance, so that
// every run and every test starts from the same output state.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "output/debug_listing_types.h"
#include "output/format_codes_types.h"
#include "output/output_hooks.h"
#include "output/print_engine_types.h"
#include "output/print_order.h"
#include "output/residual_listing_types.h"
#include "output/solution_listing_types.h"

namespace voq {

// What the output's own modules and the front end install: the layouts of
// the function calls in formatted equations (InstallFunctionLayouts), the
// printer and preview, and the page header's texts. Not owned; null stands
// for the default (no layouts, no devices, the system's date, "VOQ (0)").
struct TOutputSeams {
  FunctionCodeLayout FunctionLayout = nullptr;
  PrintDevices* Devices = nullptr;
  PrintHeaderText DateText = nullptr;
  PrintHeaderText DistributableFileText = nullptr;
  bool operator==(const TOutputSeams&) const = default;
};

// The engine reset puts the record back by value, and a test compares it
// with a fresh record, so a member added later is reset without another line.
struct TOutputState {
  // The printer resolution in dots per inch that TextSizePoints measures in.
  int32_t PrinterDpi = 300;

  // Device units per screen pixel: 1 on the screen and in clipboard copies,
  // printer over screen resolution while printing.
  int32_t PixelScaleX = 1;
  int32_t PixelScaleY = 1;
  // Half-line step of printed formatted equations (SetupFonts).
  int32_t LineStep = 13;

  // The print job (print_engine.h).
  TPrintStateRecord PrintState;
  // 0 running or waiting, 1 the preview's Next, 2 Cancel or Done, 99 the
  // preview's Back. Print loops go on only while it is below 2.
  int32_t PrintPageState = kPageStateRunning;
  // Set around a whole print run by whoever runs it; drawing code of the
  // windows then draws on PrintState.Canvas with printer scaling.
  bool Printing = false;
  // Page metrics, in printer dots.
  int32_t PrinterDpiCopy = 300;
  int32_t PrintCharWidth = 0;
  int32_t PrintLineHeight = 0;
  int32_t PrintTextHeight = 0;
  int32_t PrintLeftMargin = 0;
  int32_t PrintRightMargin = 0;
  // Page selection: the Print dialog's page list (empty: all pages).
  std::string PrintPageRange;
  bool PrintAllPages = true;
  bool PrintPageSelected = true;
  // `PrintChoices` of the open document (every entry -1 for a new one;
  // print_run.h).
  TPrintChoices PrintChoices = FreshPrintChoices();

  // Set by the windows that open the Variable Information dialog for the
  // variables of one equation, cleared by the other openers.
  bool VarInfoRestricted = false;
  // Set when the dialog was opened from the Equations window.
  bool VarInfoFromEquations = false;

  // Block structure carried from one statement of a routine to the next:
  // the depth of open If and Repeat blocks and the labels the rewriting's
  // GOTOs named last (the window sets IfDepth to 0 before each routine).
  int32_t IfDepth = 0;
  int32_t PendingElseLabel = 0;
  int32_t PendingUntilLabel = 0;

  // Moved statements of the Formatted Equations page: text position ->
  // (x, y) user offset, in screen units; and the moved header and end lines
  // of routines and units, by line kind and upper-case name.
  std::map<int32_t, std::pair<int16_t, int16_t>> FormattedOffsets;
  std::map<std::pair<uint8_t, std::string>, std::pair<int32_t, int32_t>> FormattedHeaderOffsets;

  // The Solution window's state and its format undo list.
  TSolutionState Solution;
  std::vector<UndoFormatRecord> FormatUndo;
  // The Residuals window's state.
  TResidualState Residual;
  // The Debug window's state.
  TDebugState Debug;

  TOutputSeams Seams;

  bool operator==(const TOutputState&) const = default;
};
extern TOutputState OutputState;

// Every output state back to a fresh record; the function layouts installed
// again, the front end's devices and distributable file text kept;
// registered with the engine reset by InstallOutput.
void ResetOutputState();

}  // namespace voq
