#include "shell/plot_edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <string>
#include <vector>

#include "core/edit_commands.h"
#include "plots/plot_clipboard.h"
#include "plots/plot_working_copy.h"
#include "plots/qt/plot_export_qt.h"
#include "plots/qt/plot_form.h"
#include "session/menu_states.h"
#include "shell/main_window.h"

namespace voq {

namespace {

// The record count at the head of a block on the clipboard; 0 when absent.
int32_t BlockCount(uint32_t format) {
  QtPlotClipboard clipboard;
  std::vector<uint8_t> block;
  if (!clipboard.GetBlock(format, block) || block.size() < 4) return 0;
  const uint32_t n = block[0] | block[1] << 8 | block[2] << 16 | uint32_t(block[3]) << 24;
  return n > 0x7FFFFFFF ? 0 : static_cast<int32_t>(n);
}

// The command on the shown plot; false for one the Plot window leaves to
// the commands set before (Select All). ctrl: Ctrl held over the command
// chosen with the mouse, not the Ctrl of Ctrl+V.
bool PlotEditCommand(TPlotForm& form, TEditCommand command, bool ctrl) {
  switch (command) {
    case TEditCommand::Undo:
      // The plot and its one-step undo copy change places (a second Undo
      // redoes).
      if (PlotsState.PlotWorkingCopy.UndoEnabled()) {
        PlotsState.PlotWorkingCopy.doUndo();
        form.SInvalidate();
      }
      return true;
    case TEditCommand::Cut:
      form.CutEditCommand();
      return true;
    case TEditCommand::Copy:
      form.CopyToClip(false, std::string(), 1);
      return true;
    case TEditCommand::Paste:
      form.PasteCommand(ctrl);
      return true;
    case TEditCommand::Clear:
      CuttoClip(form.Clipboard());
      form.SInvalidate();
      return true;
    case TEditCommand::SelectAll:
      return false;
  }
  return false;
}

}  // namespace

void InstallPlotEditCommands(TVOQ_D& window, std::function<TPlotForm*()> activePlot) {
  for (const TEditCommand command : kEditCommands) {
    std::function<void()> previous = window.Handler(command);
    window.SetHandler(command, [&window, previous, activePlot, command] {
      if (TPlotForm* form = activePlot();
          form != nullptr && PlotEditCommand(*form, command, window.CtrlHeldForCommand()))
        return;
      if (previous) previous();
    });
  }
}

void FillPlotEditInput(TEditMenuInput& in) {
  in.PlotHasUndo = PlotsState.PlotWorkingCopy.UndoEnabled();
  in.PlotSelectedTexts = PlotsState.PlotWorkingCopy.NTextItemsSelected();
  in.PlotSelectedObjects = PlotsState.PlotWorkingCopy.NObjectItemsSelected();
  in.PlotTextClipboardCount = BlockCount(kPlotTextFormat);
  in.PlotObjectClipboardCount = BlockCount(kPlotObjectsFormat);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  in.MetafileOnClipboard = data != nullptr && data->hasImage();
}

}  // namespace voq
