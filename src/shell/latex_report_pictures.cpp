#include "shell/latex_report_pictures.h"

#include <QPixmap>
#include <QTabBar>
#include <QWidget>
#include <sys/stat.h>

#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_clipboard.h"
#include "documents/print_select_flags.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"

namespace voq {

void TLatexReportPictures::ShowPlot(int32_t plotNumber) {
  if (plots_ == nullptr || plotNumber < 1 || size_t(plotNumber) > PlotsState.PlotList.size()) return;
  QTabBar* tabs = plots_->PlotTabControl();
  if (tabs->count() != int(PlotsState.PlotList.size())) plots_->SyncTabs();
  // Selecting another tab runs the window's own tab change (the shown plot
  // written back, the new one shown and its curves refreshed); the tab
  // already selected is shown again the same way.
  if (tabs->currentIndex() != plotNumber - 1) {
    tabs->setCurrentIndex(plotNumber - 1);
  } else {
    plots_->PlotTabControlChange();
  }
}

bool TLatexReportPictures::SavePlotJpeg(const std::string& path, int32_t quality) {
  if (plots_ == nullptr) return false;
  // The picture of an earlier report stays until the new one is whole: the
  // plot's writer puts a new file in its place by a rename, so a new file
  // (another inode, or one where there was none) is the sign it was written.
  struct stat before {};
  const bool existed = ::stat(path.c_str(), &before) == 0;
  plots_->CopyToClip(true, path, quality);
  struct stat after {};
  if (::stat(path.c_str(), &after) != 0) return false;
  return !existed || after.st_ino != before.st_ino || after.st_dev != before.st_dev;
}

bool TLatexReportPictures::SaveDiagramJpeg(const std::string& path, int32_t quality) {
  if (diagram_ == nullptr) return false;
  // The picture covers the content the last paint measured; a window that
  // was never shown, or not painted since its items changed, is drawn once
  // off screen first so that the extent holds every item.
  if (QWidget* view = diagram_->View()) view->grab();
  return DiagramMakeJPG(*diagram_, path, quality);
}

void TLatexReportPictures::SetPrintMainDiagram(bool on) {
  if (PrintDiagramWindows* windows = CurrentPrintDiagramWindows()) windows->SetMainDiagramFlag(on);
}

}  // namespace voq
