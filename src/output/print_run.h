#pragma once
// A print run over several windows as one job of the print engine, free of
// Qt: the job started (a printer that throws while the job opens gives
// message 412), each planned window printed in print order with its forced
// page break and its reserved lines, the abort test between windows,
// `PrintChoices` brought up to date, and the job run again up to the page
// before the shown one when the preview's Back was pressed. The windows
// print through PrintRunWindows, which the Print dialog implements over the
// program's windows and tests fake.
#include <cstdint>
#include <string>
#include <vector>

#include "output/print_order.h"

namespace voq {

// A new document: the choices, the page range and all pages back to start.
void ResetPrintChoices();

class PrintRunWindows {
 public:
  virtual ~PrintRunWindows() = default;
  // Each draws one item into the running job, counting its lines.
  // A registered window family's box (core/window_registry.h; the box's
  // number is the window's): its item, 0 or the k-th of its parts (the
  // Diagram window's main diagram and its hot areas' windows).
  virtual void PrintRegistered(int32_t window, int32_t item) { (void)window, (void)item; }
  virtual void PrintEquations() {}
  virtual void PrintSolutionTab(int32_t tab) { (void)tab; }  // 0-based
  virtual void PrintResiduals() {}
  // window kPrintParametric or kPrintLookup: table 1-based; kPrintArrays
  // and kPrintIntegral: 0, the shown table.
  virtual void PrintTable(int32_t window, int32_t table) { (void)window, (void)table; }
  virtual void PrintPlot(int32_t plot) { (void)plot; }  // 0-based
  // The abort test, polled once before each window.
  virtual bool Aborted() { return false; }
  // In preview mode, before the job's last page is shown: Next has no page
  // to go to. Gives whether the preview is zoomed (a restart zooms again).
  virtual bool LastPreviewPage() { return false; }
};

struct TPrintRunRequest {
  std::string Title;
  int16_t Copies = 1;
  bool Preview = false;
};

struct TPrintRunResult {
  bool Begun = false;      // false: the job could not start (the user was told)
  bool Cancelled = false;  // an abort or the preview's Cancel stopped it
  int32_t Restarts = 0;    // jobs run again after the preview's Back
  std::string MacroLine;   // "PRINT " and the printed items' tokens
};

// Runs the plan (PlanPrintRun's) as one job. PrintPageBreaks is the plan's;
// Printing is set for the run and cleared after it.
TPrintRunResult RunPrintPlan(const std::vector<TPrintPlanBox>& plan, const TPrintRunRequest& request,
                             PrintRunWindows& windows);

}  // namespace voq
