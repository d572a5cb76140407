/*
 * Tests the stored form of a plot by writing it to bytes, checking counts, sizes and fields at
 * computed offsets, and reading the bytes back. An entry holds a curve count, the curve entries
 * with their values, the text records with the plot name, the graphic objects, and last the axes
 * record. Most tests build a plot, take its bytes through Written, call DisposeAll and hand the
 * bytes to ReadPlotEntry, which advances a position and reports Read, NoCurves or Failed. Plots
 * and error codes live in the shared PlotsState and CoreState, so the disposal must come between
 * writing and reading for the list checks to mean anything.
 */
#include "plots/plot_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "plot_entry_bytes.h"

namespace voq {
namespace {

// Low byte first: 0xFE, 0xFF gives 65534, which the cast turns into -2. The caller must make sure
// that off + 1 lies inside the vector.
int16_t Int16At(const std::vector<uint8_t>& b, size_t off) {
  return static_cast<int16_t>(b[off] | (b[off + 1] << 8));
}
int32_t Int32At(const std::vector<uint8_t>& b, size_t off) {
  // The top byte is widened to unsigned before the shift, because a value of 0x80 or more shifted
  // by 24 would not fit a signed int.
  return static_cast<int32_t>(b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (uint32_t(b[off + 3]) << 24));
}

constexpr size_t kCurveEntryHead = 4 + kPlotLineRecordSize;  // size word and record

// Appends a curve at the end of the plot's chain, so curves are stored in the order of the calls.
// The returned pointer is for setting further fields; the chain keeps the curve, and callers do
// not delete it.
TPlotLineRecord* AddCurve(TPlotRecord& plot, int16_t number, std::vector<Extended> x, std::vector<Extended> y) {
  auto* curve = new TPlotLineRecord;
  // The count must be taken before the next line moves x away.
  curve->NPoints = static_cast<int16_t>(x.size());
  curve->XValues = std::move(x);
  curve->YValues = std::move(y);
  curve->CurveNumber = number;
  curve->LineType = 1;
  curve->Symbol = 3;
  curve->IsolineValue = -999;
  // Pointing at the link instead of the node lets an empty chain and a filled one be extended by
  // the same assignment.
  TPlotLineRecord** tail = &plot.Axes.FirstCurve;
  while (*tail != nullptr) tail = &(*tail)->Next;
  *tail = curve;
  return curve;
}

// Just the opening 16 bytes of a PNG, with no image data: enough for the format to be recognised,
// while the document code has to carry them unchanged.
const std::vector<uint8_t> kPngStream = {0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A,
                                         0,    0,   0,   0x0D, 'I',  'H',  'D',  'R'};

// Two curves, the first from the parametric table with both error bars;
// three text items; a picture object; a name of its own.
TPlotRecord& RichPlot() {
  TPlotRecord& plot = *CreateMPRPtr();
  TPlotLineRecord* first = AddCurve(plot, 1, {1, 2, 3}, {10, 20, 30});
  first->TableKind = 1;
  first->XErrorBars = 1;
  first->YErrorBars = 1;
  // One uncertainty per point, as in XValues; a differing length is among the inputs that the
  // reader refuses.
  first->XErrors = {0.1L, 0.2L, 0.3L};
  first->YErrors = {1, 2, 3};
  first->XName = "T";
  TPlotLineRecord* second = AddCurve(plot, 2, {4, 5}, {6, 7});
  second->TableKind = -1001;
  second->IsolineValue = 101.325L;
  NewText(1, "T [C]", 0, 0, 1, 12, 1, 0, 0);
  NewText(1, "P [kPa]", 1, 0, 1, 12, 1, 0, 0);
  NewText(1, "Curve 2", 0, 2, 1, 10, 0, 3, 1);
  auto picture = std::make_unique<TGraphicObjectRecord>();
  picture->ObjectKind = kPictureObjectKind;
  picture->ObjectRect = {10, 10, 60, 40};
  picture->OwnerNumber = 1;
  picture->Picture = kPngStream;
  plot.Objects.push_back(std::move(picture));
  plot.PlotName = "Heat exchanger";
  plot.Axes.PropertyPlotFluid = 3;
  return plot;
}

using plot_entry_bytes::Written;

TEST(PlotDocumentTest, APlotWithoutTextItemsStoresTheNameRecordAlone) {
  TPlotRecord& plot = *CreateMPRPtr();
  AddCurve(plot, 1, {1, 2}, {3, 4});
  plot.PlotName = "Plot 7";
  const std::vector<uint8_t> bytes = Written(plot);

  EXPECT_EQ(Int16At(bytes, 0), 1);
  EXPECT_EQ(Int32At(bytes, 2), 524);
  // Two bytes of curve count, one entry head, then 2 points with an X and a Y of 10 bytes each, so
  // 40 bytes of values.
  const size_t texts = 2 + kCurveEntryHead + 2 * 2 * 10;
  // The count is 1 although the plot has no text items, because the name record is counted among
  // the texts.
  EXPECT_EQ(Int16At(bytes, texts), 1);
  const size_t name = texts + 2;
  // The name is stored as a length byte followed by its characters: 6, then "Plot 7" in bytes 1 to
  // 6. The check for zeros below therefore starts at byte 7.
  EXPECT_EQ(bytes[name], 6);
  EXPECT_EQ(std::string(bytes.begin() + name + 1, bytes.begin() + name + 7), "Plot 7");
  EXPECT_EQ(Int16At(bytes, name + 101), -99);
  for (size_t k = 7; k < kPlotTextRecordSize; ++k) {
    // These two bytes hold the int16 checked above; the rest of the record after the name has to
    // be zero.
    if (k == 101 || k == 102) continue;
    EXPECT_EQ(bytes[name + k], 0) << "byte " << k;
  }
  const size_t objects = name + kPlotTextRecordSize;
  EXPECT_EQ(Int16At(bytes, objects), 0);
  EXPECT_EQ(Int32At(bytes, objects + 2), 421);
  // The axes record closes the entry, so nothing may follow it.
  EXPECT_EQ(bytes.size(), objects + 2 + 4 + kPlotAxesRecordSize);

  // Empties the plot list, so that the single plot found below can only come from the read. The
  // reference plot must not be used from here on; bytes is a separate copy.
  DisposeAll();
  size_t pos = 0;
  TPlotRecord* back = nullptr;
  ASSERT_EQ(ReadPlotEntry(bytes.data(), bytes.size(), pos, &back), TPlotEntryResult::Read);
  EXPECT_EQ(pos, bytes.size());
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(back, PlotsState.PlotList[0].get());
  EXPECT_TRUE(back->TextItems.empty());
  EXPECT_EQ(back->PlotName, "Plot 7");
}

TEST(PlotDocumentTest, ARichPlotRoundTripsByteForByte) {
  const std::vector<uint8_t> bytes = Written(RichPlot());

  // Three curve entries: the uncertainties of curve 1 travel as an entry of
  // their own, drawing nothing, with the curve's number negated.
  EXPECT_EQ(Int16At(bytes, 0), 3);
  // Curve 1 has 3 points, hence 60 bytes of values after its head; the extra entry starts right
  // behind them.
  const size_t extra = 2 + kCurveEntryHead + 3 * 2 * 10;
  EXPECT_EQ(Int32At(bytes, extra), 524);
  const size_t extraRecord = extra + 4;
  EXPECT_EQ(Int16At(bytes, extraRecord + plot_line_offsets::CurveNumber), -1);
  EXPECT_EQ(Int16At(bytes, extraRecord + plot_line_offsets::LineType), 0);
  EXPECT_EQ(Int16At(bytes, extraRecord + plot_line_offsets::Symbol), 0);
  EXPECT_EQ(UnpackExtended(bytes.data() + extraRecord + kPlotLineRecordSize), 0.1L);       // X uncertainty 1
  // The 30 skips the three X uncertainties of 10 bytes each.
  EXPECT_EQ(UnpackExtended(bytes.data() + extraRecord + kPlotLineRecordSize + 30), 1.0L);  // Y uncertainty 1
  // The main record announces both arrays.
  EXPECT_EQ(Int32At(bytes, 6 + plot_line_offsets::XErrors), 1);
  // Offset 6 is the start of the first curve record, after the two-byte count and the four-byte
  // size word.
  EXPECT_EQ(Int32At(bytes, 6 + plot_line_offsets::YErrors), 1);

  DisposeAll();
  size_t pos = 0;
  TPlotRecord* back = nullptr;
  ASSERT_EQ(ReadPlotEntry(bytes.data(), bytes.size(), pos, &back), TPlotEntryResult::Read);
  EXPECT_EQ(pos, bytes.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->PlotName, "Heat exchanger");
  ASSERT_EQ(back->TextItems.size(), 3u);
  EXPECT_EQ(back->TextItems[1]->Text, "P [kPa]");
  ASSERT_EQ(back->Objects.size(), 1u);
  EXPECT_EQ(back->Objects[0]->Picture, kPngStream);
  EXPECT_EQ(PictureFormatOf(back->Objects[0]->Picture), TPictureFormat::Png);
  EXPECT_EQ(back->Axes.PropertyPlotFluid, 3);
  EXPECT_EQ(back->FrameRight, back->Axes.FrameRect.Right);
  // Two curves, not three: the extra entry became curve 1's uncertainties.
  const TPlotLineRecord* first = back->Axes.FirstCurve;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->Next, nullptr);
  EXPECT_EQ(first->Next->Next, nullptr);
  EXPECT_EQ(first->CurveNumber, 1);
  // Still 1: the extra entry's line type of 0 must not spill over into the curve it belongs to.
  EXPECT_EQ(first->LineType, 1);
  EXPECT_EQ(first->XErrors, (std::vector<Extended>{0.1L, 0.2L, 0.3L}));
  EXPECT_EQ(first->YErrors, (std::vector<Extended>{1, 2, 3}));
  EXPECT_EQ(first->Next->YValues, (std::vector<Extended>{6, 7}));
  EXPECT_EQ(first->Next->CurveNumber, 2);

  // Writing the plot again also catches a stored field that was lost in reading but is not named
  // in the checks above.
  EXPECT_EQ(Written(*back), bytes);
}

// An old document's metafile is kept as its bytes, whatever they hold.
TEST(PlotDocumentTest, StoredMetafileBytesRoundTripUntouched) {
  TPlotRecord& plot = *CreateMPRPtr();
  AddCurve(plot, 1, {1}, {1});
  std::vector<uint8_t> metafile(120, 0x5C);
  metafile[0] = 1;  // record type 1, the header, as a little-endian int32
  metafile[1] = metafile[2] = metafile[3] = 0;
  // An enhanced metafile header carries this signature at offset 40. The remaining bytes are
  // filler, so the picture is recognisable but could not be played.
  metafile[40] = ' ';
  metafile[41] = 'E';
  metafile[42] = 'M';
  metafile[43] = 'F';
  auto picture = std::make_unique<TGraphicObjectRecord>();
  picture->ObjectKind = kPictureObjectKind;
  // Copied, not moved, since the vector is compared with the picture read back.
  picture->Picture = metafile;
  plot.Objects.push_back(std::move(picture));
  auto line = std::make_unique<TGraphicObjectRecord>();  // no stream after a line
  plot.Objects.push_back(std::move(line));
  const std::vector<uint8_t> bytes = Written(plot);
  DisposeAll();
  size_t pos = 0;
  TPlotRecord* back = nullptr;
  ASSERT_EQ(ReadPlotEntry(bytes.data(), bytes.size(), pos, &back), TPlotEntryResult::Read);
  ASSERT_EQ(back->Objects.size(), 2u);
  EXPECT_EQ(back->Objects[0]->Picture, metafile);
  EXPECT_EQ(PictureFormatOf(back->Objects[0]->Picture), TPictureFormat::EnhancedMetafile);
  // No picture size follows a line's record. A reader expecting one would take the axes size for
  // it and lose its place.
  EXPECT_TRUE(back->Objects[1]->Picture.empty());
  EXPECT_EQ(Written(*back), bytes);
}

// A curve that keeps uncertainty arrays with its error bars switched off,
// or has error bars on with no arrays, stores no extra entry, and the
// curve after it reads back as itself.
TEST(PlotDocumentTest, ErrorEntriesFollowOnlyWhereTheRecordAnnouncesThem) {
  TPlotRecord& plot = *CreateMPRPtr();
  TPlotLineRecord* kept = AddCurve(plot, 1, {1, 2}, {3, 4});
  kept->TableKind = 1;
  kept->XErrors = {9, 9};  // bars off
  TPlotLineRecord* bare = AddCurve(plot, 2, {5, 6}, {7, 8});
  bare->TableKind = 1;
  bare->YErrorBars = 1;  // bars on, nothing to draw them from
  AddCurve(plot, 3, {10}, {11});
  const std::vector<uint8_t> bytes = Written(plot);
  // Exactly the three curves; an uncertainty entry for curve 1 or 2 would raise the count.
  EXPECT_EQ(Int16At(bytes, 0), 3);
  DisposeAll();
  size_t pos = 0;
  TPlotRecord* back = nullptr;
  ASSERT_EQ(ReadPlotEntry(bytes.data(), bytes.size(), pos, &back), TPlotEntryResult::Read);
  std::vector<int16_t> numbers;
  for (const TPlotLineRecord* c = back->Axes.FirstCurve; c != nullptr; c = c->Next) {
    numbers.push_back(c->CurveNumber);
    // This holds for curve 1 as well: its two 9s are not stored while its bars are off.
    EXPECT_TRUE(c->XErrors.empty());
    EXPECT_TRUE(c->YErrors.empty());
  }
  // Had the reader taken the entry after curve 1 for its uncertainties, curve 2 would be missing
  // here.
  EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 3}));
}

TEST(PlotDocumentTest, APlotWithoutCurvesIsTheCountZeroAlone) {
  TPlotRecord& plot = *CreateMPRPtr();
  NewText(1, "lost with the plot", 0, 0, 0, 10, 0, 0, 0);
  std::vector<uint8_t> bytes = Written(plot);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0}));
  DisposeAll();
  // A following entry is still found after it.
  bytes.push_back(0);
  bytes.push_back(0);
  size_t pos = 0;
  // A non-null start value, never dereferenced, shows that the call itself sets the pointer to
  // null.
  TPlotRecord* back = reinterpret_cast<TPlotRecord*>(1);
  EXPECT_EQ(ReadPlotEntry(bytes.data(), bytes.size(), pos, &back), TPlotEntryResult::NoCurves);
  EXPECT_EQ(back, nullptr);
  EXPECT_EQ(pos, 2u);
  // Continues at position 2, where the previous call stopped, and leaves out the optional plot
  // pointer.
  EXPECT_EQ(ReadPlotEntry(bytes.data(), bytes.size(), pos), TPlotEntryResult::NoCurves);
  EXPECT_EQ(pos, 4u);
  EXPECT_TRUE(PlotsState.PlotList.empty());
  // An entry without curves is a regular result, not an error.
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// Every cut of a valid entry fails with the read error and makes no plot:
// no count or size is trusted beyond the bytes that are there.
TEST(PlotDocumentTest, ATruncatedEntryFailsWithoutMakingAPlot) {
  const std::vector<uint8_t> bytes = Written(RichPlot());
  DisposeAll();
  // Runs from an empty input up to one byte short of the whole entry.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // Without this, the code left by the previous cut would satisfy the check below.
    ClearCalcError();
    size_t pos = 0;
    // The buffer still holds the full entry; the length passed is all that tells the reader where
    // to stop.
    ASSERT_EQ(ReadPlotEntry(bytes.data(), cut, pos), TPlotEntryResult::Failed) << "cut at " << cut;
    ASSERT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError) << "cut at " << cut;
    ASSERT_TRUE(PlotsState.PlotList.empty()) << "cut at " << cut;
  }
  EXPECT_EQ(CoreState.MessageArgs[1], "100");
}

TEST(PlotDocumentTest, ImpossibleCountsAndSizesAreRefused) {
  const std::vector<uint8_t> good = Written(RichPlot());
  DisposeAll();
  // Three entries, as curve 1's uncertainties have their own: 3 + 3 + 2 points, each with two
  // values of 10 bytes, make 160 bytes.
  const size_t afterCurves = 2 + 3 * kCurveEntryHead + (3 + 3 + 2) * 2 * 10;
  // Four text records: the three items and the name.
  const size_t objects = afterCurves + 2 + 4 * kPlotTextRecordSize;
  // One damage to a valid entry: the bytes overwrite those at offset, and the length stays the
  // same.
  struct Case {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  // Values are low byte first: 0x0B, 0x02 is 523, one less than the stored 524, and 0xFF, 0x7F is
  // 32767 points. The uncertainty case sets the extra entry's point count to 2 against the curve's
  // 3. The axes size word is located from the end, since its record comes last.
  const Case cases[] = {
      {"negative curve count", 0, {0xFF, 0xFF}},
      {"curve record size 523", 2, {0x0B, 0x02, 0, 0}},
      {"negative point count", 6, {0xFF, 0xFF}},
      {"point count beyond the data", 6, {0xFF, 0x7F}},
      {"uncertainties of another length", 2 + kCurveEntryHead + 60 + 4, {2, 0}},
      {"text count beyond the data", afterCurves, {0xFF, 0x7F}},
      {"negative object count", objects, {0xFE, 0xFF}},
      {"picture size beyond the data", objects + 2 + kGraphicObjectRecordSize, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"negative picture size", objects + 2 + kGraphicObjectRecordSize, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"axes size 79", good.size() - kPlotAxesRecordSize - 4, {79, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that a refusal is due to this one change.
    std::vector<uint8_t> bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.offset));
    ClearCalcError();
    size_t pos = 0;
    EXPECT_EQ(ReadPlotEntry(bytes.data(), bytes.size(), pos), TPlotEntryResult::Failed);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError);
    EXPECT_TRUE(PlotsState.PlotList.empty());
  }
}

// A surface curve's view state lives in its value arrays and travels with
// them.
TEST(PlotDocumentTest, SurfaceViewStateSurvivesTheDocument) {
  TPlotRecord& plot = *CreateMPRPtr();
  // The arrays must have room for the view state, which is kept in them instead of in fields of
  // its own.
  TPlotLineRecord* surface = AddCurve(plot, 1, std::vector<Extended>(12, 0), std::vector<Extended>(12, 0));
  surface->CurveKind = kSurfaceCurveKind;
  const TSurfaceViewState state{1.5L, -2, 30, 0, 1, 1, 1, 0.25L, -5, 5};
  // Has to happen before writing, because the value arrays are what carries the state into the
  // bytes.
  ASSERT_TRUE(SetSurfaceViewState(*surface, state));
  const std::vector<uint8_t> bytes = Written(plot);
  DisposeAll();
  size_t pos = 0;
  TPlotRecord* back = nullptr;
  ASSERT_EQ(ReadPlotEntry(bytes.data(), bytes.size(), pos, &back), TPlotEntryResult::Read);
  TSurfaceViewState read;
  ASSERT_TRUE(GetSurfaceViewState(*back->Axes.FirstCurve, read));
  // The three values checked are the first, eighth and ninth of the state, so a shift in the order
  // of storage would show.
  EXPECT_EQ(read.CameraX, 1.5L);
  EXPECT_EQ(read.ScaleZ, 0.25L);
  EXPECT_EQ(read.YSampleMin, -5);
}

}  // namespace
}  // namespace voq
