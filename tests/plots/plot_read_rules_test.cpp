// What every plot entry read from a document goes through, exercised on the
// current layout: the entry is written by WritePlotEntry, a few stored bytes
// are then set by hand (offsets from plots/plot_records.h) and the entry is
// read back.
#include "plots/plot_read_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plots/plot_document.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "plot_entry_bytes.h"

namespace voq {
namespace {

namespace to = plot_text_offsets;
namespace lo = plot_line_offsets;

constexpr size_t kCurveEntrySize = 4 + kPlotLineRecordSize + 2 * 2 * 10;  // two points

void PutWord(std::vector<uint8_t>& b, size_t at, int16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(uint16_t(v) >> 8);
}

struct CurveScale {
  int16_t Axis;
  Extended YMin, YMax;
  int16_t YIntervals;
  uint8_t YLog;
};

// A plot framed at (50, 40)-(400, 300) with the given curves of two points
// and text items at the given left edges, every one opaque.
TPlotRecord& MakePlot(const std::vector<CurveScale>& curves, const std::vector<int16_t>& textLefts) {
  TPlotRecord& plot = *CreateMPRPtr();
  plot.Axes.FrameRect = {50, 40, 400, 300};
  TPlotLineRecord** tail = &plot.Axes.FirstCurve;
  int16_t number = 0;
  for (const CurveScale& scale : curves) {
    auto* c = new TPlotLineRecord;
    c->NPoints = 2;
    c->XValues = {1, 2};
    c->YValues = {3, 4};
    c->CurveNumber = ++number;
    c->YAxis = scale.Axis;
    c->YMin = scale.YMin;
    c->YMax = scale.YMax;
    c->YIntervals = scale.YIntervals;
    c->YInterval = (scale.YMax - scale.YMin) / scale.YIntervals;
    c->YLog = scale.YLog;
    *tail = c;
    tail = &c->Next;
  }
  for (int16_t left : textLefts) {
    auto item = std::make_unique<TPlotTextRecord>();
    item->Text = "label";
    item->TextRect = {left, 100, int16_t(left + 40), 120};
    item->Opaque = 1;
    plot.TextItems.push_back(std::move(item));
  }
  plot.PlotName = "P";
  return plot;
}

size_t TextAt(size_t curveCount, size_t item) {
  return 2 + curveCount * kCurveEntrySize + 2 + item * kPlotTextRecordSize;
}

TPlotRecord* ReadBack(const std::vector<uint8_t>& bytes) {
  DisposeAll();
  size_t pos = 0;
  TPlotRecord* back = nullptr;
  EXPECT_EQ(ReadPlotEntry(bytes.data(), bytes.size(), pos, &back), TPlotEntryResult::Read);
  EXPECT_EQ(pos, bytes.size());
  return back;
}

using plot_entry_bytes::Written;

TEST(PlotReadRulesTest, StoredFontSelectionAndAlignMarksAreClearedOnEveryItem) {
  std::vector<uint8_t> bytes = Written(MakePlot({{1, 0, 10, 5, 0}}, {60, 70}));
  for (size_t item : {0u, 1u}) {
    const size_t at = TextAt(1, item);
    bytes[at + to::FontHandle] = 0x12;
    bytes[at + to::FontHandle + 3] = 0x7F;
    bytes[at + to::Selected] = 1;
    bytes[at + to::AlignMark] = 1;
  }
  TPlotRecord* back = ReadBack(bytes);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->TextItems.size(), 2u);
  for (const auto& item : back->TextItems) {
    EXPECT_EQ(item->FontHandle, 0);
    EXPECT_EQ(item->Selected, 0);
    EXPECT_EQ(item->AlignMark, 0);
    EXPECT_EQ(item->Opaque, 1);  // only the third item's background is judged
  }
  // Written again, the marks are gone from the stored bytes.
  const std::vector<uint8_t> again = Written(*back);
  EXPECT_EQ(again[TextAt(1, 0) + to::Selected], 0);
  EXPECT_EQ(again[TextAt(1, 1) + to::AlignMark], 0);
  EXPECT_EQ(again[TextAt(1, 1) + to::FontHandle + 3], 0);
}

// Only the third item, and only when it starts right of the frame's right
// edge (400): on the edge it still overlaps the frame's border.
TEST(PlotReadRulesTest, TheThirdItemRightOfTheFrameLosesItsBackground) {
  struct Case {
    std::vector<int16_t> lefts;
    std::vector<uint8_t> opaque;
  } cases[] = {
      {{60, 10, 410}, {1, 1, 0}},
      {{60, 10, 400}, {1, 1, 1}},
      {{60, 10, 401, 500}, {1, 1, 0, 1}},
      {{450, 450}, {1, 1}},
  };
  for (const Case& c : cases) {
    TPlotRecord* back = ReadBack(Written(MakePlot({{1, 0, 10, 5, 0}}, c.lefts)));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->TextItems.size(), c.opaque.size());
    for (size_t k = 0; k < c.opaque.size(); ++k) {
      EXPECT_EQ(back->TextItems[k]->Opaque, c.opaque[k]) << "item " << k << " of " << c.lefts.size();
    }
  }
}

// Curves on one axis share the scale of the first curve on it; an axis
// number other than 1 or 2 (here 0 and 7, set in the stored records) is
// the left axis.
TEST(PlotReadRulesTest, CurvesOnOneAxisShareTheFirstCurvesScale) {
  std::vector<uint8_t> bytes = Written(MakePlot({{2, -5, 5, 2, 0},     // first on the right axis
                                                 {1, 0, 100, 4, 1},    // first on the left axis
                                                 {2, 0, 1, 10, 1},     // right: takes curve 1's scale
                                                 {1, 3, 9, 3, 0},      // left: takes curve 2's scale
                                                 {1, 7, 8, 1, 0}},     // stored as axis 7 below
                                                {}));
  PutWord(bytes, 2 + 4 * kCurveEntrySize + 4 + lo::YAxis, 7);
  TPlotRecord* back = ReadBack(bytes);
  ASSERT_NE(back, nullptr);
  struct Expect {
    int16_t axis;
    Extended min, max, interval;
    int16_t intervals;
    uint8_t log;
  } expected[] = {
      {2, -5, 5, 5, 2, 0}, {1, 0, 100, 25, 4, 1}, {2, -5, 5, 5, 2, 0}, {1, 0, 100, 25, 4, 1}, {1, 0, 100, 25, 4, 1},
  };
  const TPlotLineRecord* c = back->Axes.FirstCurve;
  for (const Expect& e : expected) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->YAxis, e.axis) << "curve " << c->CurveNumber;
    EXPECT_EQ(c->YMin, e.min) << "curve " << c->CurveNumber;
    EXPECT_EQ(c->YMax, e.max) << "curve " << c->CurveNumber;
    EXPECT_EQ(c->YInterval, e.interval) << "curve " << c->CurveNumber;
    EXPECT_EQ(c->YIntervals, e.intervals) << "curve " << c->CurveNumber;
    EXPECT_EQ(c->YLog, e.log) << "curve " << c->CurveNumber;
    c = c->Next;
  }
  EXPECT_EQ(c, nullptr);
}

// A plot that already keeps the rules reads back to the same bytes.
TEST(PlotReadRulesTest, APlotKeepingTheRulesRoundTripsByteForByte) {
  const std::vector<uint8_t> bytes =
      Written(MakePlot({{1, 0, 10, 5, 0}, {2, 1, 2, 1, 1}, {1, 0, 10, 5, 0}}, {60, 10, 410}));
  TPlotRecord& plot = *ReadBack(bytes);
  plot.TextItems[2]->Opaque = 0;
  const std::vector<uint8_t> kept = Written(plot);
  EXPECT_EQ(Written(*ReadBack(kept)), kept);
}

}  // namespace
}  // namespace voq
