/*
 * Keeps print marks by hot-area index and takes the names and the valid range from the current
 * diagram at each call.
 */
#include "documents/diagram_print_windows.h"

#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"

namespace voq {

std::vector<std::string> TDiagramPrintWindows::ChildNames() const {
  std::vector<std::string> names;
  for (const THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList) names.push_back(h.Name);
  return names;
}

void TDiagramPrintWindows::SetChildFlag(size_t child, bool on) {
  if (child >= DiagramState.MainDiagram.HotAreaList.size()) return;
  if (children_.size() <= child) children_.resize(child + 1, false);
  children_[child] = on;
}

std::vector<bool> TDiagramPrintWindows::Children() const {
  // Sized by the hot areas, not the stored marks: three areas with marks {true} give {true, false,
  // false}, and surplus marks are left out.
  std::vector<bool> out(DiagramState.MainDiagram.HotAreaList.size(), false);
  for (size_t k = 0; k < out.size() && k < children_.size(); ++k) out[k] = children_[k];
  return out;
}

}  // namespace voq
