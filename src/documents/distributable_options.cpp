#include "documents/distributable_options.h"

#include <algorithm>

#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "language/statement_preparation.h"

namespace voq {

bool ModelOption(const TDistributableInfo& info, int n, int j) {
  if (n < 1 || n > kDistributableSlots || j < 1 || j > kDistributableOptions) return false;
  return info.FileOptions[size_t(j)][size_t(n)] != 0;
}

void ApplyModelOptionsToPlan(TWindowArrangement& plan, const TDistributableInfo& info, int n) {
  if (!plan.ProblemFile) return;
  if (ModelOption(info, n, kOptDiagramForemost)) {
    plan.ShowOrder = {kDiagramWindow};
    plan.ActiveWindow = kDiagramWindow;
  }
  if (ModelOption(info, n, kOptMaximizeWindows)) plan.Maximized = true;
  auto drop = [&plan](int32_t window) {
    plan.ShowOrder.erase(std::remove(plan.ShowOrder.begin(), plan.ShowOrder.end(), window), plan.ShowOrder.end());
  };
  if (!ModelOption(info, n, kOptEquationsVisible)) drop(kEquationsWindow);
  if (!ModelOption(info, n, kOptFormattedVisible)) drop(kFormattedEquationsWindow);
}

void ForceDecimalPointSettings() {
  SetDecimalSeparator('.');
  CoreState.SavedDecimalSeparator = '.';
  BuildScannerCharacterSets();
}

}  // namespace voq
