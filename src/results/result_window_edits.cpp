// The Edit menu's commands on the result windows: the Solution window
// copies, selects and undoes its last format change, the Residuals window
// copies, the Formatted Equations window copies and selects.
#include "shell/result_windows.h"

#include "core/program_flags.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "results/formatted_equations_form.h"
#include "results/residual_form.h"
#include "results/solution_form.h"
#include "shell/main_window.h"

namespace voq {

bool ResultWindowEdit(int32_t window, const std::string& command) {
  if (window < 1 || window > 11) return false;
  TGForm* form = WindowList[size_t(window)];
  if (window == kSolutionWindow || window == kResidualsWindow) {
    auto* result = dynamic_cast<TSolutionForm*>(form);
    if (result == nullptr) return true;
    if (command == "Copy1") {
      result->CopytoClip(Platform().CtrlKeyDown());
    } else if (command == "SelectAll1" && window == kSolutionWindow) {
      result->SelectAll();
    } else if (command == "Undo1" && window == kSolutionWindow) {
      result->Undo();
    }
    return true;
  }
  if (window == kFormattedEquationsWindow) {
    auto* formatted = dynamic_cast<TFormattedEquationsForm*>(form);
    if (formatted == nullptr) return true;
    if (command == "Copy1") formatted->CopytoClip();
    if (command == "SelectAll1") formatted->SelectAll();
    return true;
  }
  return false;
}

}  // namespace voq
