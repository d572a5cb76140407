#pragma once
// The diagram's windows as the print selection dialog sees them, free of
// Qt: the main diagram and one child window per hot area. The desktop
// program keeps the marks of its run in its own record and installs them
// with SetPrintDiagramWindows.
#include <cstddef>
#include <string>
#include <vector>

#include "documents/print_select_flags.h"

namespace voq {

// The print selection dialog's marks of the diagram's windows. They live
// with the windows of this run of the program; a child window's mark
// follows its hot area's place in the list.
class TDiagramPrintWindows : public PrintDiagramWindows {
 public:
  bool MainDiagramFlag() const override { return main_; }
  void SetMainDiagramFlag(bool on) override { main_ = on; }
  std::vector<std::string> ChildNames() const override;
  bool ChildFlag(size_t child) const override { return child < children_.size() && children_[child]; }
  void SetChildFlag(size_t child, bool on) override;
  // One mark per hot area of the main diagram.
  std::vector<bool> Children() const;
  bool operator==(const TDiagramPrintWindows& other) const {
    return main_ == other.main_ && children_ == other.children_;
  }

 private:
  bool main_ = false;
  std::vector<bool> children_;
};

}  // namespace voq
