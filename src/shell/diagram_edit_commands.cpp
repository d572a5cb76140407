#include "shell/diagram_edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMimeData>
#include <functional>
#include <vector>

#include "core/edit_commands.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_clipboard.h"
#include "diagram/qt/diagram_form_editing.h"
#include "plots/plot_clipboard.h"
#include "session/menu_states.h"
#include "shell/main_window.h"

namespace voq {

namespace {

// The command on the active Diagram window; false for one the window
// leaves to the commands set before (Undo, Select All). ctrl: Ctrl held
// over the command chosen with the mouse.
bool DiagramEditCommand(TDiagramForm& form, TEditCommand command, bool ctrl) {
  switch (command) {
    case TEditCommand::Cut:
      DiagramCuttoClip(form);
      return true;
    case TEditCommand::Copy:
      DiagramCopytoClip(form, false, ctrl);
      return true;
    case TEditCommand::Paste:
      DiagramPaste(form, ctrl);
      return true;
    case TEditCommand::Clear:
      form.Editing().DeletefromMenu();
      return true;
    case TEditCommand::Undo:
    case TEditCommand::SelectAll:
      return false;
  }
  return false;
}

}  // namespace

void InstallDiagramEditCommands(TVOQ_D& window) {
  // Ctrl leaves the items out of a copy and keeps a pasted picture's size
  // when it is held over the command; Ctrl+C and Ctrl+V are plain keys.
  for (const TEditCommand command : kEditCommands) {
    std::function<void()> previous = window.Handler(command);
    window.SetHandler(command, [&window, previous, command] {
      auto* form = dynamic_cast<TDiagramForm*>(window.MdiArea()->activeSubWindow());
      if (form != nullptr && DiagramEditCommand(*form, command, window.CtrlHeldForCommand())) return;
      if (previous) previous();
    });
  }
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
