#pragma once
// The LaTeX source of the report: the preamble shaped by the dialog's page
// settings, then the included sections in a fixed order (diagram,
// equations, solution, arrays, parametric, integral and lookup tables,
// plots), the plots and the diagram as JPEG pictures saved next to the
// report.
#include <cstdint>
#include <string>

#include "latex/latex_report_context.h"

namespace voq {

// What only the windows can do for the report: show a plot, and save the
// shown plot or the diagram as a JPEG file.
class LatexPictureHost {
 public:
  virtual ~LatexPictureHost() = default;
  // The Plot window shows plot plotNumber (1-based in PlotList) as its tab
  // change shows it.
  virtual void ShowPlot(int32_t plotNumber) = 0;
  // The shown plot or the diagram as a JPEG file of quality 1..99, put in
  // place only once whole (a picture there before stays until then); false
  // when it was not written (the window has shown why, naming the file),
  // and the report then stops without being written.
  virtual bool SavePlotJpeg(const std::string& path, int32_t quality) = 0;
  virtual bool SaveDiagramJpeg(const std::string& path, int32_t quality) = 0;
  // Whether the main diagram is flagged for printing.
  virtual void SetPrintMainDiagram(bool on) = 0;
};

// Writes the report file options.ReportPath; false, after an error
// message, when it cannot be created or written.
bool WriteLatexReport(TLatexReportOptions& options, LatexPictureHost& pictures);
void WriteLatexPreamble(LatexReportContext& context);
// False when the picture could not be written (the window said why).
bool WritePlotPictures(LatexReportContext& context, LatexPictureHost& pictures);
bool WriteDiagramPicture(LatexReportContext& context, LatexPictureHost& pictures);

// The picture names of a report: the report's file name less ".tex" with
// every "." turned into "_", then "_P" + the plot number (plotNumber > 0)
// or "_D", ".jpg", every "-" and blank removed.
std::string LatexPictureName(const std::string& reportPath, int32_t plotNumber);
// The report's folder, with a trailing separator ("" for a bare name).
std::string LatexReportFolder(const std::string& reportPath);

}  // namespace voq
