#include "output/print_select_model.h"

#include <algorithm>

namespace voq {

TPrintSelectModeInfo PrintSelectModeInfo(int32_t mode) {
  switch (mode) {
    case kSelectSolutionTabs: return {"Select Solution Windows to print", 0};
    case kSelectParametricTables: return {"Select Parametric Tables to print", 0};
    case kSelectLookupTables: return {"Select Lookup Tables to print", 174};
    case kSelectDiagramWindows: return {"Select Diagram Windows to print", 0};
    case kSelectPlots: return {"Select Plots to print", 0};
    case kSelectIntegralTables: return {"Select Integral Tables to print", 0};
    case kSelectLibraryFiles: return {"Indicate files in \\USERLIB that automatically load", -1};
    default: return {};
  }
}

std::string PlotSelectItemName(const std::string& name, int32_t number) {
  return name.empty() ? "Plot " + std::to_string(number) : name;
}

uint8_t PrintSelectResultState(int32_t checked, int32_t items) {
  if (checked == 0) return 0;
  return checked < items ? 2 : 1;
}

void TPrintSelectList::Fill(std::vector<std::string> names, std::vector<bool> checked) {
  checked.resize(names.size(), false);
  names_ = std::move(names);
  checks_ = std::move(checked);
  atOpen_ = checks_;
  checkedAtOpen_ = static_cast<int32_t>(std::count(checks_.begin(), checks_.end(), true));
  lastCheckMs_ = 0;
}

void TPrintSelectList::All() { std::fill(checks_.begin(), checks_.end(), true); }

void TPrintSelectList::None() { std::fill(checks_.begin(), checks_.end(), false); }

void TPrintSelectList::SetChecked(size_t item, bool on) {
  if (item < checks_.size()) checks_[item] = on;
}

bool TPrintSelectList::TextClicked(size_t item, int64_t nowMs) {
  if (item >= checks_.size() || nowMs - lastCheckMs_ <= 100 || mouseX_ <= 16) return false;
  checks_[item] = !checks_[item];
  return true;
}

uint8_t TPrintSelectList::OkResultState() const {
  return PrintSelectResultState(static_cast<int32_t>(std::count(checks_.begin(), checks_.end(), true)),
                                static_cast<int32_t>(checks_.size()));
}

uint8_t TPrintSelectList::Cancel() {
  checks_ = atOpen_;
  return PrintSelectResultState(checkedAtOpen_, static_cast<int32_t>(checks_.size()));
}

}  // namespace voq
