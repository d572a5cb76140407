#include "output/print_run.h"

#include <algorithm>
#include <exception>

#include "core/messages.h"
#include "core/message_ids.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "platform/platform.h"

namespace voq {

void ResetPrintChoices() {
  OutputState.PrintChoices = FreshPrintChoices();
  OutputState.PrintPageRange.clear();
  OutputState.PrintAllPages = true;
  OutputState.PrintPageSelected = true;
}

namespace {

// Counts lines until a table can start: never in the last `reserved`
// lines of a page (counting past the end breaks the page).
void SkipReservedLines(int32_t reserved) {
  PrintAdvanceLines(1);
  while (OutputState.PrintState.JobRunning && OutputState.PrintPageState < kPageStateCancel &&
         OutputState.PrintState.CurrentLine >= OutputState.PrintState.LinesPerPage - reserved) {
    PrintAdvanceLines(1);
  }
}

void PrintItem(const TPrintPlanBox& box, const TPrintItem& item, PrintRunWindows& windows) {
  switch (box.Window) {
    case kPrintEquations:
      windows.PrintEquations();
      PrintAdvanceLines(1);
      return;
    case kPrintSolution: windows.PrintSolutionTab(item.Index); return;
    case kPrintResiduals:
      windows.PrintResiduals();
      PrintAdvanceLines(1);
      return;
    case kPrintParametric:
    case kPrintLookup:
      SkipReservedLines(box.ReservedLines);
      windows.PrintTable(box.Window, item.Index + 1);
      return;
    case kPrintArrays:
    case kPrintIntegral:
      SkipReservedLines(box.ReservedLines);
      windows.PrintTable(box.Window, 0);
      return;
    case kPrintPlots:
      windows.PrintPlot(item.Index);
      PrintAdvanceLines(1);
      return;
    default:
      // The other boxes are the registered families' (the Diagram and
      // Formatted Equations windows among them).
      windows.PrintRegistered(box.Window, item.Index);
      PrintAdvanceLines(1);
      return;
  }
}

bool StartJob(const TPrintRunRequest& request) {
  OutputState.PrintPageState = kPageStateRunning;
  OutputState.Printing = true;
  try {
    return BeginPrintJob(request.Title, request.Copies);
  } catch (const std::exception&) {
    ShowAlert(GetMessageText(kMsgPrinterException), kAlertErrorOk, true);
    return false;
  }
}

}  // namespace

TPrintRunResult RunPrintPlan(const std::vector<TPrintPlanBox>& plan, const TPrintRunRequest& request,
                             PrintRunWindows& windows) {
  TPrintRunResult result;
  OutputState.PrintState.PreviewMode = request.Preview;
  OutputState.PrintState.PreviewTargetPage = 0;
  for (;;) {
    if (!StartJob(request)) {
      // The job is given up: nothing of it prints.
      result.Cancelled = true;
      OutputState.Printing = false;
      OutputState.PrintState.JobRunning = false;
      OutputState.PrintState.PreviewMode = false;
      return result;
    }
    result.Begun = true;
    result.Cancelled = false;
    std::string line = "PRINT ";
    for (const TPrintPlanBox& box : plan) {
      if (windows.Aborted()) result.Cancelled = true;
      if (result.Cancelled) break;
      // A family numbered past the choices grows them.
      if (box.Window >= 0) {
        TPrintChoices& choices = OutputState.PrintChoices;
        if (size_t(box.Window) >= choices.size()) choices.resize(size_t(box.Window) + 1, -1);
        choices[size_t(box.Window)] = box.Selected ? 1 : 0;
      }
      if (!box.Selected) continue;
      if (box.NewPageBefore) PrintNewPage();
      if (OutputState.PrintPageState > kPageStateNext) continue;
      for (const TPrintItem& item : box.Items) {
        if (OutputState.PrintPageState >= kPageStateCancel) break;
        // A child diagram window starts a page of its own.
        if (item.NewPageBefore) PrintNewPage();
        if (OutputState.PrintState.PreviewMode && OutputState.PrintPageState == kPageStateCancel) {
          result.Cancelled = true;
          break;
        }
        PrintItem(box, item, windows);
        line += item.Token;
      }
    }
    if (OutputState.PrintState.PreviewMode) {
      const bool zoomed = windows.LastPreviewPage();
      if (OutputState.PrintPageState == kPageStateBack) OutputState.PrintState.ZoomOnRestart = zoomed;
    }
    EndPrintJob();
    if (OutputState.PrintPageState == kPageStateBack) {
      // Back: the job runs again from the start and the pages before the
      // wanted one are drawn and discarded.
      OutputState.PrintState.PreviewTargetPage = std::max(OutputState.PrintState.PageNumber - 2, 1);
      OutputState.PrintState.PreviewMode = true;
      OutputState.PrintPageState = kPageStateRunning;
      ++result.Restarts;
      continue;
    }
    if (OutputState.PrintPageState == kPageStateCancel) result.Cancelled = true;
    result.MacroLine = line;
    break;
  }
  OutputState.Printing = false;
  OutputState.PrintState.JobRunning = false;
  OutputState.PrintState.PreviewTargetPage = 0;
  return result;
}

}  // namespace voq
