#include "shell/diagram_edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMimeData>
#include <functional>
#include <vector>

#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_clipboard.h"
#include "diagram/qt/diagram_form_editing.h"
#include "plots/plot_clipboard.h"
#include "session/menu_states.h"
#include "shell/main_window.h"

namespace voq {

void InstallDiagramEditCommands(TVOQ_D& window) {
  const auto wrap = [&window](const char* name, std::function<void(TDiagramForm&)> act) {
    std::function<void()> previous = window.Handler(name);
    window.SetHandler(name, [&window, previous, act] {
      if (auto* form = dynamic_cast<TDiagramForm*>(window.MdiArea()->activeSubWindow())) {
        act(*form);
        return;
      }
      if (previous) previous();
    });
  };
  // Ctrl leaves the items out of a copy and keeps a pasted picture's size
  // when it is held over the command; Ctrl+C and Ctrl+V are plain keys.
  const auto ctrl = [&window] { return window.CtrlHeldForCommand(); };
  wrap("Cut1", [](TDiagramForm& form) { DiagramCuttoClip(form); });
  wrap("Copy1", [ctrl](TDiagramForm& form) { DiagramCopytoClip(form, false, ctrl()); });
  wrap("Paste1", [ctrl](TDiagramForm& form) { DiagramPaste(form, ctrl()); });
  wrap("Clear1", [](TDiagramForm& form) { form.Editing().DeletefromMenu(); });
}

void FillDiagramClipboardInput(TEditMenuInput& in) {
  std::vector<uint8_t> block;
  PlotClipboard& clipboard = DiagramClipboard();
  in.DiagramClipboardData =
      clipboard.GetBlock(kPlotObjectsFormat, block) || clipboard.GetBlock(kDiagramItemsFormat, block);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  in.MetafileOnClipboard = in.MetafileOnClipboard || (data != nullptr && data->hasImage());
}

}  // namespace voq
