#include "shell/diagram_window.h"

#include <QMdiArea>

#include "core/program_flags.h"
#include "core/window_registry.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diag_text_dlg.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/link_button_dlg.h"
#include "diagram/qt/older_drop_downs_view.h"
#include "documents/older_drop_downs.h"
#include "session/compile_driver.h"
#include "session/session_state.h"
#include "shell/diagram_edit_commands.h"
#include "shell/diagram_print.h"
#include "shell/diagram_text_command.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {

TDiagramWindows::TDiagramWindows(TVOQ_D& window) : window_(window) {
  form_ = EnsureDiagramForm(window_.MdiArea());
  DiagramViewState.Seams.DiagramButtonDialogOpen = [](bool open) { ShellState.DialogOpen = open; };
  ShellState.WindowList[kDiagramWindow] = form_;
  TDiagramForm* form = form_;
  QObject::connect(form, &QObject::destroyed, [form] {
    if (ShellState.WindowList[kDiagramWindow] == form) ShellState.WindowList[kDiagramWindow] = nullptr;
  });
  const TWindowRegistration& entry = WindowRegistration(kDiagramWindow);
  window_.SetHandler(entry.MenuItem, [this] { ShowDiagramWindow(); });
  window_.SetHandler(entry.Button, [this] { ShowDiagramWindow(); });
  // Options > Show Diagram Tool Bar switches edit mode of the active
  // diagram window; from another window it brings the Diagram window first.
  window_.SetHandler("ShowDiagramToolBar", [this] {
    auto* active = dynamic_cast<TDiagramForm*>(window_.MdiArea()->activeSubWindow());
    if (active == nullptr) {
      ShowDiagramWindow();
      active = form_;
    }
    if (active != nullptr) active->Editing().HideorShowToolBar();
  });
  SetDiagramMenuWindow(this);
  InstallDiagramEditCommands(window_);
  InstallDiagramPrint();
  InstallDiagramTextCommand(window_);
  // An older document's drop-down lists, filled by the documents' reader,
  // are refitted in the window.
  OlderDropDownsFilledHook() = RefitOlderDropDowns;
}

TDiagramWindows::~TDiagramWindows() {
  SetDiagramMenuWindow(nullptr);
  OlderDropDownsFilledHook() = nullptr;
  DiagramViewState.Seams.DiagramButtonDialogOpen = nullptr;
  DiagramViewState.Seams.Editing.AddDiagramText = nullptr;
  DiagramViewState.Seams.Editing.Properties = nullptr;
  DiagramViewState.Seams.DiagTextFormattedEditor = {};
}

std::vector<TDiagramHotArea> TDiagramWindows::HotAreas() {
  std::vector<TDiagramHotArea> areas;
  for (const THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList) areas.push_back({h.Name, h.ParentWindow});
  return areas;
}

void TDiagramWindows::ShowDiagramWindow(int32_t tag) {
  if (tag == 0) {
    ShowDiagramWindow();
    return;
  }
  if (form_ != nullptr) form_->ShowDiagramWindow(tag);
}

void TDiagramWindows::ShowDiagramWindow() {
  if (form_ == nullptr || !form_->UnloadHide()) return;
  form_->Show();
  form_->raise();
  if (QMdiArea* area = form_->mdiArea()) area->setActiveSubWindow(form_);
  form_->FormActivate();
}

void DiagramUpdateAfterRead() {
  SessionState.LenientCompile = true;
  DoDiagramUpdate();
  SessionState.LenientCompile = false;
  if (TDiagramForm* form = DiagramFormWindow()) {
    if (form->IsShown) form->FormActivate();
    form->Repaint();
  }
}

}  // namespace voq
