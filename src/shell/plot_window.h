#pragma once
// The Plot window in the program: made hidden with the main window in its
// WindowList slot (9), shown by the Plot Window tool button, Edit > Undo
// on its plot's undo copy, its tab dialog
// the tables' TTabInfoDlg in plot mode; closed with its tabs dropped by a
// document reset, and given the read document's plots before the File
// menu arranges the windows.
#include <QPointer>
#include <cstdint>
#include <string>

#include "plots/plot_tabs.h"
#include "shell/equations_form.h"  // TablesMacroRecorder

namespace voq {

class TVOQ_D;
class TPlotForm;
class TPlotSetup;

// TTabInfoDlg over a Plot window tab; the main window routes no keys while
// it is open (DialogOpen).
class TQtPlotTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string& caption, std::string& title, int32_t& position, int32_t tabCount) override;
};

class TPlotWindows {
 public:
  explicit TPlotWindows(TVOQ_D& window);
  ~TPlotWindows();
  TPlotWindows(const TPlotWindows&) = delete;
  TPlotWindows& operator=(const TPlotWindows&) = delete;

  TPlotForm* Form() const;
  // The Plot Window tool button: the window shown on its plot, when there
  // is one.
  void ShowPlotWindow();
  // The Plot window is shown and is the active child window.
  bool PlotWindowActive() const;
  // Plots > New Plot Window and its tool button: the Plot Setup dialog for
  // a new X-Y plot; its plot shown in the Plot window after OK.
  void NewPlotWindow1Click();
  // Plots > X-Y-Z Plot: the X-Y-Z Plot Setup dialog; its plot shown in the
  // Plot window after OK.
  void ContourPlot1Click();
  // Plots > Overlay Plot and its tool button: the Plot Setup dialog adding
  // curves to the plot shown.
  void OverlayPlot1Click();
  // Plots > Delete Plot Window: the plots chosen in a list deleted, the
  // window closed when none is left.
  void DeletePlotWindow1Click();
  // Plots > Modify Plot: the Modify Plot dialog on the shown plot.
  void ModifyPlot1Click();
  // Plots > Curve Fit: the curve-fit dialog on the shown plot; after Plot
  // the window comes to the front with the fitted curve.
  void CurveFit1Click();
  // Plots > Property Plot and its tool button: the Property Plot dialog;
  // its plot shown in the Plot window after OK.
  void PropertyPlot1Click();
  // Plots > Show/Hide Plot Tool Bar: with a plot, the Plot window's tool
  // bar switched, the window shown in front and the document changed.
  void ShowToolBar1Click();

 private:
  void RunPlotSetup(int mode);
  TVOQ_D& window_;
  TQtPlotTabDialog dialog_;
  TablesMacroRecorder recorder_;
  // The main window's MDI area owns the window once it is added; a main
  // window freed first takes it along.
  QPointer<TPlotForm> form_;
};

// The program's Plot window, nullptr without one.
TPlotForm* PlotWindow();
// The document reset: the window hidden and its tabs dropped.
void ClosePlotWindow();
// After a document read: the window's tabs are the read plots, on the tab
// the layout names, ready for the window arrangement to show it.
void OpenDocumentPlotWindow();

}  // namespace voq
