#include "shell/diagram_print.h"

#include <string>
#include <vector>

#include "diagram/diagram_model.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_clipboard.h"
#include "documents/print_select_flags.h"
#include "output/print_order.h"

namespace voq {

namespace {

// The flags live with the windows of this run of the program; a child
// window's flag follows its hot area's place in the list.
class TDiagramPrintWindows : public PrintDiagramWindows {
 public:
  bool MainDiagramFlag() const override { return main_; }
  void SetMainDiagramFlag(bool on) override { main_ = on; }
  std::vector<std::string> ChildNames() const override {
    std::vector<std::string> names;
    for (const THotAreaRecord& h : MainDiagram.HotAreaList) names.push_back(h.Name);
    return names;
  }
  bool ChildFlag(size_t child) const override { return child < children_.size() && children_[child]; }
  void SetChildFlag(size_t child, bool on) override {
    if (child >= MainDiagram.HotAreaList.size()) return;
    if (children_.size() <= child) children_.resize(child + 1, false);
    children_[child] = on;
  }
  std::vector<bool> Children() const {
    std::vector<bool> out(MainDiagram.HotAreaList.size(), false);
    for (size_t k = 0; k < out.size() && k < children_.size(); ++k) out[k] = children_[k];
    return out;
  }

 private:
  bool main_ = false;
  std::vector<bool> children_;
};

TDiagramPrintWindows& DiagramPrintWindowsOfRun() {
  static TDiagramPrintWindows windows;
  return windows;
}

}  // namespace

void InstallDiagramPrint() { SetPrintDiagramWindows(&DiagramPrintWindowsOfRun()); }

bool DiagramPrintable() { return !MainDiagram.ItemList.empty() || !MainDiagram.ObjectList.empty(); }

void ReadDiagramPrintFlags(TPrintFlags& flags) {
  flags.MainDiagram = DiagramPrintWindowsOfRun().MainDiagramFlag();
  flags.DiagramChildren = DiagramPrintWindowsOfRun().Children();
}

void WriteDiagramPrintFlags(const TPrintFlags& flags) {
  DiagramPrintWindowsOfRun().SetMainDiagramFlag(flags.MainDiagram);
  for (size_t k = 0; k < flags.DiagramChildren.size(); ++k) DiagramPrintWindowsOfRun().SetChildFlag(k, flags.DiagramChildren[k]);
}

void PrintDiagramOfWindow(int32_t item) {
  TDiagramForm* main = DiagramFormWindow();
  if (main == nullptr) return;
  if (TDiagramForm* form = main->DiagramWindow(item)) DiagramPrint(*form);
}

}  // namespace voq
