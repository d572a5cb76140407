#pragma once
// What the 3-D view's tests share (plot_3d_view_test.cpp on the offscreen
// platform, plot_3d_view_xvfb_test.cpp under Xvfb): a tab dialog that answers
// the 3-D tab, the folder their pictures go to, and the paraboloid plot.
#include <filesystem>
#include <string>
#include <vector>

#include "core/extended.h"
#include "plotcalc/xyz_contour.h"
#include "plotcalc/xyz_plot.h"
#include "plots/plot_list.h"
#include "plots/plot_objects.h"
#include "plots/qt/plot_form.h"
#include "test_output.h"

namespace voq {
namespace plot_3d_view_fixture {

class View3DTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 2; }
};

inline std::string View3DOutputPath(const std::string& name) {
  const std::string dir = voq::testing::TestOutputFolder("plot_3d_view").string();
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

// z = x^2 + y^2 over -1..1 on a 20-interval grid, stored as the X-Y-Z plot
// stores a surface (heights normalised to the levels 0..2) with the view
// settings of a new surface plot.
inline TPlotRecord* MakeParaboloidPlot() {
  TPlotRecord* p = CreateMPRPtr();
  p->Axes.FrameRect = {40, 40, 440, 340};
  p->FrameLeft = 40;
  p->FrameTop = 40;
  p->FrameRight = 440;
  p->FrameBottom = 340;
  auto* c = new TPlotLineRecord;
  c->CurveKind = kSurfaceCurveKind;
  c->XMin = -1;
  c->XMax = 1;
  c->YMin = -1;
  c->YMax = 1;
  c->XName = "x";
  c->YName = "y";
  c->ZName = "z";
  c->ColorName = "z";
  const int n = 20;
  TXyzGrid grid(n + 1, std::vector<Extended>(n + 1));
  for (int r = 0; r <= n; ++r)
    for (int k = 0; k <= n; ++k) {
      const Extended x = -1 + 2.0L * k / n, y = -1 + 2.0L * r / n;
      grid[size_t(r)][size_t(k)] = x * x + y * y;
    }
  StoreSurfaceGrid(*c, grid, nullptr, n, TContourLevels{0, 2, 0.2L}, 0, 2);
  p->Axes.FirstCurve = c;
  SetNewSurfaceView(p->Axes);
  return p;
}

}  // namespace plot_3d_view_fixture
}  // namespace voq
