#pragma once
// What the Plot and Diagram windows do for the LaTeX report: show a plot
// as its tab does, and save the shown plot or the diagram as a JPEG file.
#include <cstdint>
#include <string>

#include "latex/latex_report.h"

namespace voq {

class TPlotForm;
class TDiagramForm;

class TLatexReportPictures : public LatexPictureHost {
 public:
  // Either window may be missing: its pictures are then not written.
  TLatexReportPictures(TPlotForm* plots, TDiagramForm* diagram) : plots_(plots), diagram_(diagram) {}
  void ShowPlot(int32_t plotNumber) override;
  bool SavePlotJpeg(const std::string& path, int32_t quality) override;
  bool SaveDiagramJpeg(const std::string& path, int32_t quality) override;
  void SetPrintMainDiagram(bool on) override;

 private:
  TPlotForm* plots_;
  TDiagramForm* diagram_;
};

}  // namespace voq
