#include "plots/plot_read_rules.h"

namespace voq {

namespace {

// Index of the Y label among a plot's text items (title, X label, Y label).
constexpr size_t kYLabelItem = 2;

void ShareAxisScalesOfPlot(TPlotLineRecord* first) {
  const TPlotLineRecord* owner[3] = {nullptr, nullptr, nullptr};
  for (TPlotLineRecord* c = first; c != nullptr; c = c->Next) {
    if (c->YAxis < 1 || c->YAxis > 2) c->YAxis = 1;
    const TPlotLineRecord* o = owner[c->YAxis];
    if (o == nullptr) {
      owner[c->YAxis] = c;
      continue;
    }
    c->YMin = o->YMin;
    c->YMax = o->YMax;
    c->YIntervals = o->YIntervals;
    c->YInterval = o->YInterval;
    c->YLog = o->YLog;
  }
}

}  // namespace

void ApplyPlotReadRules(TPlotRecord& plot) {
  for (auto& item : plot.TextItems) {
    item->FontHandle = 0;
    item->Selected = 0;
    item->AlignMark = 0;
  }
  if (plot.TextItems.size() > kYLabelItem) {
    TPlotTextRecord& label = *plot.TextItems[kYLabelItem];
    if (label.TextRect.Left > plot.Axes.FrameRect.Right) label.Opaque = 0;
  }
  ShareAxisScalesOfPlot(plot.Axes.FirstCurve);
}

}  // namespace voq
