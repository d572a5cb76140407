// Plot entries of older documents, hand-made byte by byte: each fixture
// below says which record it stands for and which version rule it tests.
#include "documents/older_plot_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/extended.h"
#include "documents/document_version.h"
#include "output/palette.h"
#include "plots/plot_list.h"
#include "plots/plot_records.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"

namespace voq {
namespace older_plot_entry_test {

namespace co = plot_line_offsets;
namespace to = plot_text_offsets;
namespace oo = graphic_object_offsets;

void Set16(std::vector<uint8_t>& r, size_t at, int32_t v) {
  r[at] = uint8_t(v);
  r[at + 1] = uint8_t(v >> 8);
}
void Put16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(uint32_t(v) >> (8 * k)));
}
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& r) { out.insert(out.end(), r.begin(), r.end()); }
void SetName(std::vector<uint8_t>& r, size_t at, const std::string& s) {
  r[at] = uint8_t(s.size());
  std::memcpy(r.data() + at + 1, s.data(), s.size());
}

// A curve record of size bytes: two points, the parametric table, the
// named X and Y, the X range 0 to 10 in 4 intervals and Y intervals 0.
std::vector<uint8_t> Curve(size_t size) {
  std::vector<uint8_t> r(size, 0);
  Set16(r, co::NPoints, 2);
  PackExtended(r.data() + co::XMin, 0);
  PackExtended(r.data() + co::XMax, 10);
  Set16(r, co::XIntervals, 4);
  Set16(r, co::YIntervals, 0);
  SetName(r, co::XName, "T");
  SetName(r, co::YName, "P");
  Set16(r, co::TableKind, 1);
  Set16(r, co::YAxis, 1);
  return r;
}
// A text record of size bytes at (left, top), 100 x 20.
std::vector<uint8_t> Text(size_t size, const std::string& text, int32_t left, int32_t top) {
  std::vector<uint8_t> r(size, 0);
  SetName(r, to::Text, text);
  Set16(r, to::TextRect, left);
  Set16(r, to::TextRect + 2, top);
  Set16(r, to::TextRect + 4, left + 100);
  Set16(r, to::TextRect + 6, top + 20);
  r[to::Selected] = 1;
  r[to::Opaque] = 1;
  return r;
}
// The axes block: the frame (60, 50) to (460, 250).
std::vector<uint8_t> Axes(size_t size) {
  std::vector<uint8_t> r(size, 0);
  Set16(r, 0, 60);
  Set16(r, 2, 50);
  Set16(r, 4, 460);
  Set16(r, 6, 250);
  return r;
}

class OlderPlotEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearCalcError();
    PlotsState.PlotTabStripHeight = 24;
  }
  // Reads entry under version; the plot made, or null.
  TPlotRecord* Read(const std::vector<uint8_t>& entry, const char* version, bool recognised = true) {
    const TReadingVersionScope scope(version, recognised);
    size_t pos = 0;
    const size_t before = PlotsState.PlotList.size();
    result = ReadOlderPlotEntry(entry.data(), entry.size(), pos);
    consumed = pos;
    return PlotsState.PlotList.size() > before ? PlotsState.PlotList.back().get() : nullptr;
  }
  TPlotEntryResult result = TPlotEntryResult::Failed;
  size_t consumed = 0;
};

// Before 3.91 the values are six-byte reals (exponent byte biased by 129,
// 39-bit fraction, sign in the top bit of the last byte), each array
// followed by 4 bytes a point that carry nothing. Reference bytes by hand:
// 1.0 = 81 00 00 00 00 00, 2.5 = 82 .. 20, 0.5 = 80 .. 00, -3.0 = 82 .. C0.
// A 3.5 file: 180-byte curve records, 122-byte texts, no objects (they came
// after 4.015), the 79-byte axes block, no sizes.
TEST_F(OlderPlotEntryTest, Version35ValuesAreSixByteReals) {
  std::vector<uint8_t> e;
  Put16(e, 1);
  Append(e, Curve(kOldCurveRecordSize));
  Append(e, {0x81, 0, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0x20});
  e.insert(e.end(), 8, 0xEE);
  Append(e, {0x80, 0, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0xC0});
  e.insert(e.end(), 8, 0xEE);
  Put16(e, 3);
  Append(e, Text(kOldTextRecordSize, "Title", 100, 10));
  Append(e, Text(kOldTextRecordSize, "T", 200, 260));
  Append(e, Text(kOldTextRecordSize, "P", 470, 100));  // right of the frame (460)
  Append(e, Axes(kOldAxesRecordSize));
  TPlotRecord* plot = Read(e, "3.5");
  ASSERT_EQ(result, TPlotEntryResult::Read);
  EXPECT_EQ(consumed, e.size());
  ASSERT_NE(plot, nullptr);
  const TPlotLineRecord* c = plot->Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->XValues, (std::vector<Extended>{1.0L, 2.5L}));
  EXPECT_EQ(c->YValues, (std::vector<Extended>{0.5L, -3.0L}));
  // 4.896: symbols of size 6 on every point.
  EXPECT_EQ(c->SymbolSize, 6);
  EXPECT_EQ(c->SymbolStep, 1);
  // 6.04: the interval is the range over the count, 1 without a count.
  EXPECT_EQ(c->XInterval, 2.5L);
  EXPECT_EQ(c->YInterval, 1.0L);
  // 5.507: the frame and the text move below the tab strip.
  EXPECT_EQ(plot->Axes.FrameRect.Top, 50 + 24);
  EXPECT_EQ(plot->Axes.FrameRect.Bottom, 250 + 24);
  ASSERT_EQ(plot->TextItems.size(), 3u);
  EXPECT_EQ(plot->TextItems[0]->TextRect.Top, 10 + 24);
  EXPECT_EQ(plot->TextItems[0]->Selected, 0);
  // The third item right of the frame is drawn transparent.
  EXPECT_EQ(plot->TextItems[1]->Opaque, 1);
  EXPECT_EQ(plot->TextItems[2]->Opaque, 0);
  // 5.5: the window 400 x 300; an unnamed plot is named after its curve.
  EXPECT_EQ(plot->Axes.WindowWidth, 400);
  EXPECT_EQ(plot->Axes.WindowHeight, 300);
  EXPECT_EQ(plot->PlotName, "P vs T");
}

// The interval rule by version: before 6.04 computed, from 6.04 as stored.
// A 5.6 entry has today's framing (sizes before the curve record and axes).
TEST_F(OlderPlotEntryTest, IntervalFromRangeBefore604) {
  struct Case {
    const char* version;
    Extended x, y;
  };
  for (const Case& c : {Case{"5.6", 2.5L, 1.0L}, Case{"6.03", 2.5L, 1.0L}}) {
    std::vector<uint8_t> e;
    Put16(e, 1);
    std::vector<uint8_t> curve = Curve(kPlotLineRecordSize);
    PackExtended(curve.data() + co::XInterval, 7);
    Put32(e, int32_t(curve.size()));
    Append(e, curve);
    e.insert(e.end(), 40, 0);  // four 10-byte zeros
    Put16(e, 0);               // no text items
    Put16(e, 0);               // no objects
    Put32(e, int32_t(kPlotAxesRecordSize));
    Append(e, Axes(kPlotAxesRecordSize));
    TPlotRecord* plot = Read(e, c.version);
    ASSERT_NE(plot, nullptr) << c.version;
    EXPECT_EQ(consumed, e.size());
    EXPECT_EQ(plot->Axes.FirstCurve->XInterval, c.x) << c.version;
    EXPECT_EQ(plot->Axes.FirstCurve->YInterval, c.y) << c.version;
    // From 5.507 on the frame is where it was stored.
    EXPECT_EQ(plot->Axes.FrameRect.Top, 50) << c.version;
  }
}

// The layouts without a header letter kept no places for their text
// items: the title, the X and Y labels, then (25n + 100, 25n + 60) for item
// n from the fourth, each of font size 12 and measured when drawn. Their
// values are six-byte reals whatever the version text says.
TEST_F(OlderPlotEntryTest, UnrecognisedHeaderGivesDefaultTextPlaces) {
  std::vector<uint8_t> e;
  Put16(e, 1);
  Append(e, Curve(kOldCurveRecordSize));
  Append(e, {0x81, 0, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0x20});
  e.insert(e.end(), 28, 0);  // the spare bytes and the Y values
  Put16(e, 5);
  for (const char* t : {"Title", "X", "Y", "Note", "More"}) Append(e, Text(kOldTextRecordSize, t, 5, 5));
  Put16(e, 0);
  Append(e, Axes(kOldAxesRecordSize));
  TPlotRecord* plot = Read(e, "4.5", false);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(consumed, e.size());
  EXPECT_EQ(plot->Axes.FirstCurve->XValues, (std::vector<Extended>{1.0L, 2.5L}));
  const int expected[5][2] = {{240, 280}, {40, 140}, {440, 140}, {200, 160}, {225, 185}};
  ASSERT_EQ(plot->TextItems.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    const TPlotTextRecord& t = *plot->TextItems[k];
    EXPECT_EQ(t.TextRect.Left, expected[k][0]) << k;
    EXPECT_EQ(t.TextRect.Top, expected[k][1]) << k;  // not moved by the tab strip
    EXPECT_EQ(t.TextRect.Right, 999) << k;
    EXPECT_EQ(t.TextRect.Bottom, 999) << k;
    EXPECT_EQ(t.TextSize, 12) << k;
  }
  // The Y label at 440 lies inside the frame (right edge 460): opaque.
  EXPECT_EQ(plot->TextItems[2]->Opaque, 1);
}

TEST_F(OlderPlotEntryTest, ObjectsBefore5042TakePaletteColours) {
  std::vector<uint8_t> e;
  Put16(e, 1);
  Append(e, Curve(kOldCurveRecordSize));
  e.insert(e.end(), 40, 0);
  Put16(e, 0);
  Put16(e, 2);
  std::vector<uint8_t> line(kOldObjectRecordSize, 0);  // a line, palette red and blue
  Set16(line, oo::Reserved3, 2);
  Set16(line, oo::Reserved63, 1);
  Set16(line, oo::ObjectRect + 2, 30);
  Set16(line, oo::ShapeSize, 0);
  Append(e, line);
  std::vector<uint8_t> box(kOldObjectRecordSize, 0);  // a rectangle, arrow size 12
  box[oo::ObjectKind] = 1;
  Set16(box, oo::ShapeSize, 12);
  Append(e, box);
  Append(e, Axes(kOldAxesRecordSize));
  struct Case {
    const char* version;
    int16_t lineWidth, boxSize;
    bool colours;
  };
  for (const Case& c : {Case{"5.0", 3, 12, true}, Case{"5.014", 3, 3, true}}) {
    TPlotRecord* plot = Read(e, c.version);
    ASSERT_NE(plot, nullptr) << c.version;
    ASSERT_EQ(plot->Objects.size(), 2u);
    const TGraphicObjectRecord& l = *plot->Objects[0];
    EXPECT_EQ(l.ShapeSize, c.lineWidth) << c.version;
    EXPECT_EQ(plot->Objects[1]->ShapeSize, c.boxSize) << c.version;
    EXPECT_EQ(uint32_t(l.LineColor), PaletteColor(2)) << c.version;
    EXPECT_EQ(uint32_t(l.FillColor), PaletteColor(1)) << c.version;
    EXPECT_EQ(l.Reserved3, 0);
    EXPECT_EQ(l.AspectRatio, 1.0f);
    EXPECT_EQ(l.ObjectRect.Top, 30 + 24);
  }
}

// Before 3.2 the curve's names are those of the variables its columns
// name; before 3.41 the second curve is on the right axis; after reading,
// the curves on one axis share its scale.
TEST_F(OlderPlotEntryTest, CurvesOnOneAxisShareTheFirstCurvesScale) {
  std::vector<uint8_t> e;
  Put16(e, 3);
  for (int k = 0; k < 3; ++k) {
    std::vector<uint8_t> c = Curve(kOldCurveRecordSize);
    PackExtended(c.data() + co::YMin, -k);
    PackExtended(c.data() + co::YMax, 10 * (k + 1));
    Set16(c, co::YAxis, k == 2 ? 7 : k + 1);
    Append(e, c);
    e.insert(e.end(), 40, 0);
  }
  Put16(e, 0);
  Append(e, Axes(kOldAxesRecordSize));
  TPlotRecord* plot = Read(e, "3.5");
  ASSERT_NE(plot, nullptr);
  const TPlotLineRecord* c1 = plot->Axes.FirstCurve;
  const TPlotLineRecord* c2 = c1->Next;
  const TPlotLineRecord* c3 = c2->Next;
  EXPECT_EQ(c3->YAxis, 1);  // 7 is no axis
  EXPECT_EQ(c3->YMax, 10);  // the first curve's scale
  EXPECT_EQ(c2->YMax, 20);
  // 3.3 files put every curve after the first on the right axis.
  plot = Read(e, "3.3");
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->Axes.FirstCurve->Next->Next->YAxis, 2);
  EXPECT_EQ(plot->Axes.FirstCurve->Next->Next->YMax, 20);
}

// A plot of a file before 5.5 has no name: a property plot (no source
// table, a substance number in the axes' word at 12) is named after the
// substance, any other after its first curve's Y and X names.
TEST_F(OlderPlotEntryTest, UnnamedOlderPlotsAreNamedAfterTheirContent) {
  ASSERT_GT(PropertiesState.SubstanceCount, 1);
  struct Case {
    int32_t tableKind;
    int32_t fluid;
    std::string expected;
  };
  const Case cases[] = {
      {1, 0, "P vs T"},
      {0, 1, PropertiesState.SubstanceCatalog[1].Name + " property plot"},
      {1, 1, "P vs T"},  // a curve of a table makes no property plot
      {0, -1, "P vs T"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> e;
    Put16(e, 1);
    std::vector<uint8_t> curve = Curve(kOldCurveRecordSize);
    Set16(curve, co::TableKind, c.tableKind);
    Append(e, curve);
    e.insert(e.end(), 40, 0);
    Put16(e, 0);  // no text items, so no name record
    Put16(e, 0);
    std::vector<uint8_t> axes = Axes(kOldAxesRecordSize);
    Set16(axes, plot_axes_offsets::PropertyPlotFluid, c.fluid);
    Append(e, axes);
    TPlotRecord* plot = Read(e, "5.4");
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->PlotName, c.expected) << c.tableKind << " " << c.fluid;
  }
}

// Cut anywhere, an older plot entry is reported and makes no plot.
TEST_F(OlderPlotEntryTest, TruncatedEntriesFail) {
  std::vector<uint8_t> e;
  Put16(e, 1);
  Append(e, Curve(kOldCurveRecordSize));
  e.insert(e.end(), 40, 0);
  Put16(e, 1);
  Append(e, Text(kOldTextRecordSize, "Title", 100, 10));
  Put16(e, 0);
  Append(e, Axes(kOldAxesRecordSize));
  for (size_t n = 0; n < e.size(); n += 7) {
    ClearCalcError();
    const std::vector<uint8_t> cut(e.begin(), e.begin() + std::ptrdiff_t(n));
    EXPECT_EQ(Read(cut, "4.5"), nullptr) << n;
    EXPECT_EQ(result, TPlotEntryResult::Failed) << n;
  }
  EXPECT_NE(Read(e, "4.5"), nullptr);
}

}  // namespace older_plot_entry_test
}  // namespace voq
