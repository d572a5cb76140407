/*
 * Owns the program's single Plot window and connects the Plots menu, the tool buttons and the
 * form's double clicks to the plot dialogs. TPlotWindows creates the form hidden, publishes it
 * through ShellState and installs callbacks that let the plot and table code reach the shell. The
 * setup, delete, modify and curve-fit commands share one path: raise DialogOpen, run a modal
 * dialog in its own scope, lower the flag, then bring tabs, caption or drawing up to date from the
 * outcome. PlotsState holds the plot list and the 1-based current plot number, which is set before
 * SyncTabs. The free functions at the end reach the same form for document reset and document
 * read.
 */
#include "shell/plot_window.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <functional>

#include "core/core_state.h"
#include "core/help_pages.h"
#include "core/program_flags.h"
#include "macros/macros_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plotcalc/hot_wire_prop.h"
#include "plotcalc/plot_auto_data.h"
#include "plotcalc/qt/contour_setup_dlg.h"
#include "plotcalc/qt/curve_fit_dlg.h"
#include "plotcalc/qt/hot_wire_dlg.h"
#include "plotcalc/qt/plot_readout_view.h"
#include "plotcalc/qt/plot_setup_dlg.h"
#include "plotcalc/qt/prop_plot_dlg.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/mod_axis_dlg.h"
#include "plots/qt/mod_plot_dlg.h"
#include "plots/qt/plot_3d_view.h"
#include "plots/qt/plot_box_dlg.h"
#include "plots/qt/plot_delete_dlg.h"
#include "plots/qt/plot_form.h"
#include "plots/qt/plot_line_dlg.h"
#include "plots/qt/plot_text_dlg.h"
#include "session/document_reset.h"
#include "shell/add_help_dlg.h"
#include "shell/main_window.h"
#include "shell/plot_edit_commands.h"
#include "shell/shell_state.h"
#include "tables/qt/tab_info_dlg.h"
#include "tables/qt/table_window.h"
#include "tables/tables_state.h"

namespace voq {

// Only a result of 1 (accepted) copies the dialog's title and position into the reference
// arguments; with another result both stay as the caller passed them. The result code itself goes
// back unchanged, so the caller can still tell the outcomes apart.
int32_t TQtPlotTabDialog::TabInfo(const std::string& caption, std::string& title, int32_t& position,
                                  int32_t tabCount) {
  ShellState.DialogOpen = true;
  TTabInfoDlg dialog(PlotWindow());
  dialog.setObjectName(QStringLiteral("TTabInfoDlg"));
  dialog.SetPlotMode();
  dialog.Setup(caption, title, position, tabCount);
  const int result = dialog.exec();
  if (result == 1) {
    title = dialog.Title();
    position = dialog.Position();
  }
  ShellState.DialogOpen = false;
  return result;
}

// The form is made first, because the handlers and callbacks set up below capture it or reach it
// through form_. The lambdas capturing this rely on the object staying at one address, which the
// deleted copy operations in the header help to keep.
TPlotWindows::TPlotWindows(TVOQ_D& window) : window_(window) {
  PlotViewState.Seams.DialogOpenChanged = [](bool open) { ShellState.DialogOpen = open; };
  auto* form = new TPlotForm(dialog_);
  form_ = form;
  window_.MdiArea()->addSubWindow(form);
  form->Hide();
  ShellState.WindowList[kPlotWindow] = form;
  ShellState.Seams.ProgramPlotForm = form;
  // Freed with the main window: its slot and the program's reference go.
  QObject::connect(form, &QObject::destroyed, [form] {
    // Only the form's address is compared here, as the object is already being destroyed. The
    // comparison leaves a slot alone that has since been given to another window. The lambda does
    // not capture this, so it also works when the main window frees the form on its own.
    if (ShellState.WindowList[kPlotWindow] == form) ShellState.WindowList[kPlotWindow] = nullptr;
    if (ShellState.Seams.ProgramPlotForm == form) ShellState.Seams.ProgramPlotForm = nullptr;
  });
  window_.SetHandler("PlotWindowButton", [this] { ShowPlotWindow(); });
  window_.SetHandler("NewPlotWindow1", [this] { NewPlotWindow1Click(); });
  window_.SetHandler("NewPlotButton1", [this] { NewPlotWindow1Click(); });
  window_.SetHandler("ContourPlot1", [this] { ContourPlot1Click(); });
  window_.SetHandler("BarPlot1", [this] { RunPlotSetup(int(TPlotSetup::Mode::BarPlot)); });
  window_.SetHandler("OverlayPlot1", [this] { OverlayPlot1Click(); });
  window_.SetHandler("OverlayPlotButton1", [this] { OverlayPlot1Click(); });
  window_.SetHandler("DeletePlotWindow1", [this] { DeletePlotWindow1Click(); });
  window_.SetHandler("ModifyPlot1", [this] { ModifyPlot1Click(); });
  // A double click inside the frame opens the same dialog.
  form->ModifyPlotCommand = [this] { ModifyPlot1Click(); };
  // A double click on a text item, a line or an axis opens its dialog.
  form->EditTextCommand = [form](int32_t index) { return RunPlotTextDialog(*form, false, index); };
  form->EditLineCommand = [form] { RunPlotLineDialog(*form); };
  form->EditAxisCommand = [form](int32_t axis) { return RunModifyAxisDialog(*form, axis); };
  // Ctrl and Shift together: the cross-hair read-out of the shown plot.
  form->StartReadoutCommand = [form] { StartPlotReadout(*form, *form->View()); };
  // The 3-D panel's help button: its page of the program's help.
  form->View3D()->OpenHelp = [this](int32_t context) {
    window_.SetHelpFile();
    CurrentHelpViewer().ShowHelp(context);
  };
  window_.SetHandler("CurveFit1", [this] { CurveFit1Click(); });
  PlotViewState.Seams.AxisMacroRecorder = &recorder_;
  window_.SetHandler("ModifyAxes1", [this] {
    if (form_ != nullptr) RunModifyAxisDialog(*form_, 1);
  });
  window_.SetHandler("PropertyPlot1", [this] { PropertyPlot1Click(); });
  window_.SetHandler("ShowToolBar1", [this] { ShowToolBar1Click(); });
  window_.SetHandler("PropertyPlotButton1", [this] { PropertyPlot1Click(); });
  PlotsState.Seams.TableWindowExists = [](int32_t kind) {
    // The range check must come before the lookup: kind is signed, and a negative value cast to
    // size_t would index far outside TableForms.
    return kind >= 1 && kind <= 4 && TablesState.TableForms[size_t(kind)] != nullptr;
  };
  PlotsState.Seams.ReadLinkedColumns = ReadLinkedTableColumns;
  // The plot computations the Plot window's Qt half cannot name: the Data
  // dialog of Modify Plot, and the curves that follow their tables.
  PlotViewState.Seams.EditCurveData = RunHotWirePropDialog;
  PlotViewState.Seams.UpdateAutomaticData = [](TPlotAxesRecord& axes) { return UpdateAutomaticPlotData(axes).Changed; };
  // The Data dialog of Modify Plot may show another table in a table
  // window: its tabs and grid follow.
  PlotViewState.Seams.TableTabShown = [](int32_t kind) {
    if (auto* table = WindowAs<TTableWindow>(TableKindToWindowTag(kind))) table->Refresh();
  };
  // Curves linked to a table follow every change the user makes to it.
  TableViewState.AfterTableChange = [this] {
    // form_ is a QPointer and turns null when the MDI area frees the form, so a table change
    // arriving after that is ignored.
    if (form_ != nullptr) form_->CheckHotWire();
  };
  // The edit commands ask for the form on each use and get nullptr unless the Plot window is the
  // active child, which keeps them from acting on a plot while another window is in front.
  InstallPlotEditCommands(window_, [this]() -> TPlotForm* { return PlotWindowActive() ? form_.data() : nullptr; });
  form->Recorder = &recorder_;
  if (QMenu* edit = window_.Menu("Edit1")) {
    // Undo is enabled or disabled each time the Edit menu opens, from the undo copy of the working
    // plot. With another child window active the action is left as it is. The form is the
    // connection's context object, so the connection ends with it.
    QObject::connect(edit, &QMenu::aboutToShow, form_, [this] {
      if (PlotWindowActive()) window_.Action(TEditCommand::Undo)->setEnabled(PlotsState.PlotWorkingCopy.UndoEnabled());
    });
  }
}

TPlotForm* TPlotWindows::Form() const { return form_.data(); }

// The form can be compared with activeSubWindow() directly because it is itself an MDI subwindow
// and not a widget wrapped in one.
bool TPlotWindows::PlotWindowActive() const {
  return form_ != nullptr && form_->isVisible() && window_.MdiArea()->activeSubWindow() == form_.data();
}

// Callbacks into the Plot window's code are withdrawn before the form is deleted. The
// AfterTableChange lambda in particular captures this and would otherwise run on a destroyed
// object at the next table change.
TPlotWindows::~TPlotWindows() {
  TableViewState.AfterTableChange = nullptr;
  PlotViewState.Seams.TableTabShown = nullptr;
  PlotViewState.Seams.DialogOpenChanged = nullptr;
  PlotViewState.Seams.EditCurveData = nullptr;
  PlotViewState.Seams.UpdateAutomaticData = nullptr;
  // The seam holds a plain pointer to a member of this object, so it must not outlive it; a
  // recorder set by someone else is left in place.
  if (PlotViewState.Seams.AxisMacroRecorder == &recorder_) PlotViewState.Seams.AxisMacroRecorder = nullptr;
  TPlotForm* form = form_.data();
  // form is null when the main window has already freed the Plot window. The program's reference
  // is then cleared as well, and there is nothing left to delete.
  if (ShellState.Seams.ProgramPlotForm == form || form == nullptr) ShellState.Seams.ProgramPlotForm = nullptr;
  if (form == nullptr) return;
  if (ShellState.WindowList[kPlotWindow] == form) ShellState.WindowList[kPlotWindow] = nullptr;
  delete form;
}

// Plot numbers count from 1. A number outside the list falls back to the first plot: with three
// plots, both 0 and 5 become 1. Without plots the window is not shown.
void TPlotWindows::ShowPlotWindow() {
  if (form_ == nullptr || PlotsState.PlotList.empty()) return;
  if (PlotsState.CurrentPlotNumber < 1 ||
      PlotsState.CurrentPlotNumber > static_cast<int32_t>(PlotsState.PlotList.size()))
    PlotsState.CurrentPlotNumber = 1;
  form_->SyncTabs();
  window_.ShowAndFocus(kPlotWindow);
}

// Without a plot the current number becomes 0, the value for no plot. Otherwise the window is
// brought forward before its tool bar is switched, so the change is made on a visible window.
void TPlotWindows::ShowToolBar1Click() {
  if (form_ == nullptr || PlotsState.PlotList.empty()) {
    PlotsState.CurrentPlotNumber = 0;
    return;
  }
  ShowPlotWindow();
  MarkDocumentChanged();
  form_->ShowHideToolBar();
}

void TPlotWindows::NewPlotWindow1Click() { RunPlotSetup(int(TPlotSetup::Mode::NewPlot)); }

void TPlotWindows::OverlayPlot1Click() {
  if (PlotsState.PlotList.empty()) return;
  RunPlotSetup(int(TPlotSetup::Mode::Overlay));
}

// Serves new, bar and overlay plots, which differ only in the mode. made stays 0 when the dialog
// is cancelled or never run, and the code after the block uses that to tell failure from a new
// 1-based plot number.
void TPlotWindows::RunPlotSetup(int mode) {
  if (form_ == nullptr) return;
  ShellState.DialogOpen = true;
  int32_t made = 0;
  {
    TPlotSetup dialog(&recorder_, &window_, TPlotSetup::Mode(mode));
    // skip is written only when the small dialog is accepted; false tells the caller that the user
    // backed out.
    dialog.AskSkipLabels = [&dialog](int32_t& skip) {
      TSkipStrLabelDlg box(&dialog);
      box.SetSkipCount(skip);
      if (box.exec() != QDialog::Accepted) return false;
      skip = box.SkipCount();
      return true;
    };
    // HasTable() is tested first, so without a table the dialog never opens and the call ends like
    // a cancelled one.
    if (dialog.HasTable() && dialog.exec() == QDialog::Accepted) made = dialog.MadePlot();
  }
  ShellState.DialogOpen = false;
  if (made == 0) {
    // The tabs follow the plot list again after a disposed new plot; the
    // plot shown before stays shown, none hides the window.
    form_->SyncTabs();
    if (PlotsState.PlotList.empty()) form_->Hide();
    return;
  }
  // The number is set before SyncTabs, so the tabs are rebuilt with the new plot as the current
  // one.
  PlotsState.CurrentPlotNumber = made;
  form_->SyncTabs();
  window_.ShowAndFocus(kPlotWindow);
  if (TPlotSetup::Mode(mode) == TPlotSetup::Mode::Overlay) form_->CheckHotWire();
  form_->SInvalidate();
}

// The outcome is copied out before the dialog is destroyed at the end of the inner block. An
// outcome without a document change ends the call with tabs and drawing untouched.
void TPlotWindows::DeletePlotWindow1Click() {
  if (form_ == nullptr || PlotsState.PlotList.empty()) return;
  ShellState.DialogOpen = true;
  TPlotTabOutcome outcome;
  {
    TDeletePlotDlg dialog(&recorder_, &window_);
    if (dialog.exec() == QDialog::Accepted) outcome = dialog.Outcome();
  }
  ShellState.DialogOpen = false;
  if (!outcome.DocumentChanged) return;
  MarkDocumentChanged();
  form_->SyncTabs();
  if (outcome.CloseWindow) {
    form_->Hide();
    // The hidden Plot window should not stay the active child, so the activation moves on to the
    // next one.
    window_.MdiArea()->activateNextSubWindow();
    return;
  }
  form_->SInvalidate();
}

void TPlotWindows::ContourPlot1Click() {
  if (form_ == nullptr) return;
  ShellState.DialogOpen = true;
  int32_t made = 0;
  {
    TContourSetup dialog(&recorder_, &window_);
    dialog.MacroPlaying = CoreState.MacroPlayingFromWindow;
    if (dialog.exec() == QDialog::Accepted) made = dialog.MadePlot();
  }
  ShellState.DialogOpen = false;
  // The tabs are synchronised even after a cancel, to match whatever the dialog left in the plot
  // list. When a plot was made, the second call below runs with its number set and so brings up
  // its tab.
  form_->SyncTabs();
  if (made == 0) return;
  PlotsState.CurrentPlotNumber = made;
  form_->SyncTabs();
  window_.ShowAndFocus(kPlotWindow);
  form_->SInvalidate();
}

void TPlotWindows::ModifyPlot1Click() {
  if (form_ == nullptr || PlotsState.PlotWorkingCopy.Axes.FirstCurve == nullptr) return;
  // The model is declared outside the dialog's block because the dialog works on it by reference.
  // Nothing opens when the working copy has no curve or the model cannot be opened.
  TModPlotModel model;
  if (!model.Open(ModelState.DocumentSettings.UnitSystem == 1)) return;
  ShellState.DialogOpen = true;
  TModPlotOk outcome;
  {
    TModPlot dialog(model, &recorder_, &window_);
    // Lets the dialog have the plot redrawn behind it while it is still open.
    dialog.Repaint = [this] { form_->SInvalidate(); };
    if (dialog.exec() == QDialog::Accepted) outcome = dialog.Outcome();
  }
  ShellState.DialogOpen = false;
  if (!outcome.Closed) return;
  MarkDocumentChanged();
  if (outcome.NoPlotLeft) {
    form_->SyncTabs();
    form_->close();
    return;
  }
  form_->SyncTabs();
  form_->SetCaption(PlotsState.PlotWorkingCopy.PlotName);
  form_->SInvalidate();
}

void TPlotWindows::CurveFit1Click() {
  if (form_ == nullptr || PlotsState.PlotList.empty()) return;
  // The dialog fits a curve of the plot in the Plot window: a hidden window
  // is shown on the current plot first.
  if (PlotsState.PlotWorkingCopy.Record() == nullptr || !form_->isVisible()) ShowPlotWindow();
  // Tested again because ShowPlotWindow may have returned without putting a plot into the working
  // copy.
  if (PlotsState.PlotWorkingCopy.Record() == nullptr) return;
  ShellState.DialogOpen = true;
  bool fitted = false;
  {
    TCurveFitDlg dialog(&window_);
    fitted = dialog.exec() == QDialog::Accepted;
  }
  ShellState.DialogOpen = false;
  if (!fitted) return;
  // The fitted curve (and its equation) is on the shown plot.
  window_.ShowAndFocus(kPlotWindow);
  form_->SInvalidate();
}

void TPlotWindows::PropertyPlot1Click() {
  if (form_ == nullptr) return;
  ShellState.DialogOpen = true;
  // The voq:: prefix is needed: inside this member the bare name finds the member itself, not the
  // free function that runs the dialog.
  voq::PropertyPlot1Click(
      &window_, &recorder_,
      [this](int32_t) {
        form_->SyncTabs();
        window_.ShowAndFocus(kPlotWindow);
        form_->SInvalidate();
      },
      [this](int32_t context) {
        window_.SetHelpFile();
        CurrentHelpViewer().ShowHelp(context);
      });
  ShellState.DialogOpen = false;
}

TPlotForm* PlotWindow() { return ShellState.Seams.ProgramPlotForm; }

// The tabs follow the plot list, so they are dropped only if the list has been emptied before this
// call.
void ClosePlotWindow() {
  if (ShellState.Seams.ProgramPlotForm == nullptr) return;
  ShellState.Seams.ProgramPlotForm->SyncTabs();
  ShellState.Seams.ProgramPlotForm->Hide();
}

// Corrects an out-of-range plot number as ShowPlotWindow does, but leaves the window's visibility
// alone.
void OpenDocumentPlotWindow() {
  if (ShellState.Seams.ProgramPlotForm == nullptr || PlotsState.PlotList.empty()) return;
  if (PlotsState.CurrentPlotNumber < 1 ||
      PlotsState.CurrentPlotNumber > static_cast<int32_t>(PlotsState.PlotList.size()))
    PlotsState.CurrentPlotNumber = 1;
  ShellState.Seams.ProgramPlotForm->SyncTabs();
}

}  // namespace voq
