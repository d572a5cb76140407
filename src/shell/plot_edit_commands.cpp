#include "shell/plot_edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <string>
#include <vector>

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

}  // namespace

void InstallPlotEditCommands(TVOQ_D& window, std::function<TPlotForm*()> activePlot) {
  const auto wrap = [&window, activePlot](const char* name, std::function<void(TPlotForm&)> act) {
    std::function<void()> previous = window.Handler(name);
    window.SetHandler(name, [previous, activePlot, act] {
      if (TPlotForm* form = activePlot()) {
        act(*form);
        return;
      }
      if (previous) previous();
    });
  };
  wrap("Cut1", [](TPlotForm& form) { form.CutEditCommand(); });
  wrap("Copy1", [](TPlotForm& form) { form.CopyToClip(false, std::string(), 1); });
  wrap("Paste1", [](TPlotForm& form) {
    form.PasteCommand((QApplication::keyboardModifiers() & Qt::ControlModifier) != 0);
  });
  wrap("Clear1", [](TPlotForm& form) {
    CuttoClip(form.Clipboard());
    form.SInvalidate();
  });
}

void FillPlotEditInput(TEditMenuInput& in) {
  in.PlotHasUndo = PlotWorkingCopy.UndoEnabled();
  in.PlotSelectedTexts = PlotWorkingCopy.NTextItemsSelected();
  in.PlotSelectedObjects = PlotWorkingCopy.NObjectItemsSelected();
  in.PlotTextClipboardCount = BlockCount(kPlotTextFormat);
  in.PlotObjectClipboardCount = BlockCount(kPlotObjectsFormat);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  in.MetafileOnClipboard = data != nullptr && data->hasImage();
}

}  // namespace voq
