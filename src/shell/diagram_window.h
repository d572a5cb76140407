#pragma once
// The Diagram window's place in the program: made hidden in WindowList
// slot 7, shown by the Windows menu's Diagram Window command (Ctrl+D) and
// its tool button, and the refresh of its values after a document read.
// It is also the Windows menu's Diagram submenu: the main diagram and the
// tree of hot-area windows.
#include <cstdint>
#include <vector>

#include "shell/menu_updates.h"

namespace voq {

class TVOQ_D;
class TDiagramForm;

class TDiagramWindows : public DiagramMenuWindow {
 public:
  explicit TDiagramWindows(TVOQ_D& window);
  ~TDiagramWindows() override;
  TDiagramForm* Form() const { return form_; }
  // The Windows menu's command: the pending edit committed, the window
  // shown and brought to the front.
  void ShowDiagramWindow();

  // DiagramMenuWindow: the hot areas, and the submenu's command (0 the
  // main diagram, k the window of hot area k).
  std::vector<TDiagramHotArea> HotAreas() override;
  void ShowDiagramWindow(int32_t tag) override;

 private:
  TVOQ_D& window_;
  TDiagramForm* form_ = nullptr;
};

// The main window's DoDiagramUpdate: the diagram's values brought up to
// date after a document read (a lenient compile with the inputs and the
// one-unknown solve); the shown window re-reads its inputs and repaints.
void DiagramUpdateAfterRead();

}  // namespace voq
