/*
 * Reads one plot of an older problem file and builds a current plot record from it.
 * ReadOlderPlotEntry takes the curves, texts, objects and axes in stored order through a
 * bounds-checked Reader into zeroed buffers of today's record length. The Convert functions then
 * patch those bytes according to the file's version, and only afterwards are they unpacked into
 * records. The file version, the main program unit, the table windows and the tab strip height
 * come from shared state and must be set beforehand. The plot is created once the whole entry has
 * been read, so corrupt data is refused before there is a plot.
 */
#include "documents/older_plot_entry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/byte_layout.h"
#include "core/calc_state.h"
#include "core/extended.h"
#include "core/message_ids.h"
#include "documents/document_version.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/palette.h"
#include "plots/plot_list.h"
#include "plots/plot_read_rules.h"
#include "plots/plot_records.h"
#include "plots/plots_state.h"
#include "plots/real48.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

namespace co = plot_line_offsets;
namespace to = plot_text_offsets;
namespace oo = graphic_object_offsets;

// The plot record's offsets of the conversions: the axes block lies at 8.
constexpr size_t kAxesInPlot = 8;

using CurveBytes = std::array<uint8_t, kPlotLineRecordSize>;
using TextBytes = std::array<uint8_t, kPlotTextRecordSize>;
using ObjectBytes = std::array<uint8_t, kGraphicObjectRecordSize>;
using AxesBytes = std::array<uint8_t, kPlotAxesRecordSize + kAxesInPlot>;  // as the plot record

void Clear(uint8_t* p, size_t n) { std::memset(p, 0, n); }

// Sets the error and hands back the result, so that a failed check can report and leave in one
// statement.
TPlotEntryResult Corrupt() {
  SetCalcError(kMsgUnexpectedIOError, "100");
  return TPlotEntryResult::Failed;
}

// A cursor over the file's bytes. The position is a reference to the caller's own, so it moves
// with each successful Take and is not put back when a later check fails.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size, size_t& pos) : data_(data), size_(size), pos_(pos) {}
  // A position past the end gives 0 here, where the plain subtraction would wrap round to a huge
  // size.
  size_t Remaining() const { return pos_ <= size_ ? size_ - pos_ : 0; }
  // Returns a pointer into the caller's buffer, not a copy. When fewer than n bytes are left it
  // returns null and the position stays put.
  const uint8_t* Take(size_t n) {
    if (n > Remaining()) return nullptr;
    const uint8_t* at = data_ + pos_;
    pos_ += n;
    return at;
  }
  bool Int16(int32_t& v) {
    const uint8_t* b = Take(2);
    if (b == nullptr) return false;
    v = GetInt16LE(b);
    return true;
  }
  bool Int32(int32_t& v) {
    const uint8_t* b = Take(4);
    if (b == nullptr) return false;
    v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
  }
  // n values: 10-byte reals, or six-byte reals followed by 4 bytes a point.
  bool Values(size_t n, bool sixByte, std::vector<Extended>& values) {
    const size_t each = sixByte ? kReal48Size + 4 : 10;
    // This check covers the whole block, so the Take calls below cannot return null. Dividing
    // avoids the overflow that n times the size could give.
    if (n > Remaining() / each) return false;
    values.resize(n);
    for (size_t k = 0; k < n; ++k) values[k] = sixByte ? UnpackReal48(Take(kReal48Size)) : UnpackExtended(Take(10));
    // The extra bytes lie together after the last value: 3 points are 18 bytes of reals and then
    // 12 bytes passed over.
    if (sixByte) Take(4 * n);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t& pos_;
};

// Owns the curves read so far, so that an early return or an exception frees them. Setting First
// to null hands the chain over.
struct ChainGuard {
  TPlotLineRecord* First = nullptr;
  TPlotLineRecord* Last = nullptr;
  ~ChainGuard() { DisposeCurveChain(First); }
  void Append(TPlotLineRecord* c) {
    (Last == nullptr ? First : Last->Next) = c;
    Last = c;
  }
};

// The conversions of a curve record by the file's version.
void ConvertCurve(CurveBytes& c, int32_t index) {
  // The steps run from the oldest change to the newest, and a file goes through each that applies.
  // The order matters: the table kind set for files before 3.2 is read again by the 5.5 step.
  uint8_t* r = c.data();
  if (ReadingBefore("3.2")) {
    // The curves came from the parametric table; the names are those of
    // the columns' variables.
    PutInt16LE(r + co::TableKind, 1);
    for (const auto& [column, name] : {std::pair{co::XColumn, co::XName}, std::pair{co::YColumn, co::YName}}) {
      const TVariableRecord* v = ModelState.MainProgramUnit != nullptr
                                     ? ModelState.MainProgramUnit->Variable(GetInt16LE(r + column))
                                     : nullptr;
      // Stored as a length byte followed by the characters, cut to the field's length. A column
      // without a variable gets an empty name.
      const std::string text = v != nullptr ? v->Name.substr(0, size_t(kPlotLineNameLength)) : std::string();
      Clear(r + name, size_t(kPlotLineNameLength) + 1);
      r[name] = uint8_t(text.size());
      std::memcpy(r + name + 1, text.data(), text.size());
    }
  }
  if (ReadingBefore("3.41")) PutInt16LE(r + co::YAxis, index == 0 ? 1 : 2);
  if (ReadingBefore("4.04")) {
    PutInt32LE(r + co::IsolineValue, static_cast<int32_t>(0x99999A8Au));
    PutInt16LE(r + co::IsolineValue + 4, 0xF9F9);
  }
  // Clearing the error fields also tells the reading loop that no entry with uncertainties follows
  // this curve.
  if (ReadingBefore("4.64")) {
    Clear(r + co::XErrors, 4);
    Clear(r + co::YErrors, 4);
    r[co::XErrorBars] = 0;
    r[co::YErrorBars] = 0;
  }
  if (ReadingBefore("4.896")) {
    PutInt16LE(r + co::SymbolSize, 6);
    PutInt16LE(r + co::SymbolStep, 1);
  }
  if (ReadingBefore("5.5")) {
    // The curve's table: the first of its kind, when that window exists.
    const int32_t kind = GetInt16LE(r + co::TableKind);
    // The kind is checked before it is used as an index. The link depends on the table's window
    // existing by the time the plot is read.
    const bool linked = (kind == 1 || kind == 2) && TablesState.TableForms[size_t(kind)] != nullptr;
    Clear(r + 188, 16);
    PutInt32LE(r + co::TableNumber, linked ? 1 : 0);
    Clear(r + 236, 32);
    r[268] = 0;
    PutInt16LE(r + co::XAxis, 1);
    PutInt16LE(r + co::ZVariable, 0);
  }
  if (ReadingBefore("6.04")) {
    PutInt16LE(r + co::XAxis, 1);
    PutInt16LE(r + co::ZVariable, 0);
    // The tick interval was the range over the interval count.
    for (const auto& [count, low, high, interval] :
         {std::array<size_t, 4>{co::XIntervals, co::XMin, co::XMax, 212},
          std::array<size_t, 4>{co::YIntervals, co::YMin, co::YMax, 222}}) {
      // A range of 0 to 100 with 5 intervals gives a step of 20. A count of 0 gives 1, avoiding
      // the division by zero.
      const int32_t n = GetInt16LE(r + count);
      const Extended step = n != 0 ? (UnpackExtended(r + high) - UnpackExtended(r + low)) / n : Extended(1);
      PackExtended(r + interval, step);
    }
  }
}

// index is the item's place among the plot's text items, with the item holding the plot's name not
// counted.
void ConvertText(TextBytes& t, size_t index) {
  uint8_t* r = t.data();
  if (ReadingBefore("5.5")) {
    Clear(r + 122, 5);
    Clear(r + 132, 20);
  }
  if (ReadingBefore("6.005")) {
    PutInt16LE(r + to::VariableIndex, 0);
    r[to::ShowVarName] = 1;
    r[to::ShowVarUnits] = 1;
    r[to::AutoUpdate] = 0;
  }
  if (!ReadingRecognisedHeader()) {
    // The oldest layout kept no places: the title, the X and Y labels,
    // then the further items down a diagonal. Their size is measured when
    // they are drawn.
    PutInt16LE(r + to::TextSize, 12);
    PutInt16LE(r + to::TextColor, 1);
    PutInt16LE(r + to::TextStyle, 1);
    static constexpr int32_t kPlaces[3][2] = {{240, 280}, {40, 140}, {440, 140}};
    // The fourth item (index 3) has n = 4 and goes to 200, 160; the next goes to 225, 185.
    const int32_t n = int32_t(index) + 1;
    const int32_t left = index < 3 ? kPlaces[index][0] : 25 * n + 100;
    const int32_t top = index < 3 ? kPlaces[index][1] : 25 * n + 60;
    PutInt16LE(r + to::TextRect, left);
    PutInt16LE(r + to::TextRect + 2, top);
    PutInt16LE(r + to::TextRect + 4, 999);
    PutInt16LE(r + to::TextRect + 6, 999);
  }
  // Places made up just above are not moved; only places that came from the file are.
  if (ReadingBefore("5.507") && ReadingRecognisedHeader()) {
    PutInt16LE(r + to::TextRect + 2, GetInt16LE(r + to::TextRect + 2) + PlotsState.PlotTabStripHeight);
    PutInt16LE(r + to::TextRect + 6, GetInt16LE(r + to::TextRect + 6) + PlotsState.PlotTabStripHeight);
  }
}

void ConvertObject(ObjectBytes& o) {
  uint8_t* r = o.data();
  const bool line = r[oo::ObjectKind] == 0;
  // Files before 5.014 get a size for lines only; in later ones a size outside 1 to 10 is replaced
  // whatever the kind.
  if (ReadingBefore("5.014")) {
    if (line) {
      PutInt16LE(r + oo::ShapeSize, 3);
      r[oo::SingleArrow] = 1;
    }
  } else if (GetInt16LE(r + oo::ShapeSize) < 1 || GetInt16LE(r + oo::ShapeSize) > 10) {
    PutInt16LE(r + oo::ShapeSize, 3);
  }
  // The indices are read from the two reserved fields, which may be zeroed only after both colours
  // have been looked up.
  if (ReadingBefore("5.042")) {
    // Colours were palette indices.
    PutInt32LE(r + oo::FillColor, PaletteColor(GetInt16LE(r + oo::Reserved63)));
    PutInt32LE(r + oo::LineColor, PaletteColor(GetInt16LE(r + oo::Reserved3)));
    PutInt16LE(r + oo::Reserved63, 0);
    PutInt16LE(r + oo::Reserved3, 0);
  }
  if (ReadingBefore("5.5")) {
    Clear(r + 78, 5);
    Clear(r + 83, 12);
    Clear(r + 99, 8);
    const float one = 1.0f;
    std::memcpy(r + oo::AspectRatio, &one, 4);
    r[75] = r[76] = r[77] = 0;
  }
  // Top and bottom move by the same amount, so the object keeps its height: with a strip of 20,
  // 100 to 150 becomes 120 to 170.
  if (ReadingBefore("5.507")) {
    PutInt16LE(r + oo::ObjectRect + 2, GetInt16LE(r + oo::ObjectRect + 2) + PlotsState.PlotTabStripHeight);
    PutInt16LE(r + oo::ObjectRect + 6, GetInt16LE(r + oo::ObjectRect + 6) + PlotsState.PlotTabStripHeight);
  }
}

// The offsets here count from the start of the plot record, 8 more than within the axes block,
// which is why the buffer has 8 bytes in front.
void ConvertAxes(AxesBytes& a) {
  uint8_t* r = a.data();
  if (ReadingBefore("4.04")) PutInt16LE(r + 20, -1);
  if (ReadingBefore("4.882")) {
    r[86] = 1;
    PutInt16LE(r + 73, GetInt16LE(r + 12) + 50);
    PutInt16LE(r + 75, GetInt16LE(r + 10));
  }
  if (ReadingBefore("5.182")) Clear(r + 22, 4);
  if (ReadingBefore("5.5")) {
    r[87] = r[88] = r[89] = 0;
    Clear(r + 345, 4);
    Clear(r + 349, 16);
    Clear(r + 369, 8);
    Clear(r + 377, a.size() - 377);
    PutInt16LE(r + kAxesInPlot + plot_axes_offsets::WindowWidth, 400);
    PutInt16LE(r + kAxesInPlot + plot_axes_offsets::WindowHeight, 300);
  }
  if (ReadingBefore("5.507")) {
    PutInt16LE(r + 10, GetInt16LE(r + 10) + PlotsState.PlotTabStripHeight);
    PutInt16LE(r + 14, GetInt16LE(r + 14) + PlotsState.PlotTabStripHeight);
  }
  if (ReadingBefore("6.04")) PutInt16LE(r + 26, GetInt16LE(r + 28));
}

}  // namespace

// On Read, pos stands after the axes block, the last part of the entry. NoCurves means a curve
// count of 0, with only those two bytes taken. Failed comes with the calculation error set.
TPlotEntryResult ReadOlderPlotEntry(const uint8_t* data, size_t size, size_t& pos) {
  Reader in(data, size, pos);
  try {
    int32_t curveEntries = 0;
    if (!in.Int16(curveEntries) || curveEntries < 0) return Corrupt();
    if (curveEntries == 0) return TPlotEntryResult::NoCurves;
    const bool oldest = ReadingBefore("3.0");
    // From 5.5 each curve record and the axes block carry their size.
    const bool sized = !ReadingBefore("5.5");
    const size_t curveSize = oldest ? kOldestCurveRecordSize : kOldCurveRecordSize;
    // Texts and objects have no size in front of them even from 5.5 on, so their length rests on
    // the version alone; a wrong one would put the reads after it out of step.
    const size_t textSize = sized ? kPlotTextRecordSize : kOldTextRecordSize;
    const size_t objectSize = sized ? kGraphicObjectRecordSize : kOldObjectRecordSize;
    const bool sixByte = ReadingBefore("3.91") || !ReadingRecognisedHeader();
    // Refuses an impossible count before the loop starts. With sizes stored, each entry needs at
    // least 4 bytes, so 1000 entries cannot fit in 3000.
    if (size_t(curveEntries) > in.Remaining() / (sized ? 4 : curveSize)) return Corrupt();
    // One stored record, widened or cut to today's length.
    auto takeRecord = [&](size_t fixedSize, uint8_t* into, size_t capacity) {
      size_t n = fixedSize;
      if (sized) {
        int32_t stored = 0;
        if (!in.Int32(stored) || stored <= 0 || size_t(stored) > in.Remaining()) return false;
        n = size_t(stored);
      }
      const uint8_t* record = in.Take(n);
      if (record == nullptr) return false;
      // A longer record loses its tail and a shorter one leaves the rest of the buffer at 0. The
      // position has moved by the full stored length in both cases.
      std::memcpy(into, record, std::min(n, capacity));
      return true;
    };

    ChainGuard chain;
    int32_t index = 0;
    // k counts stored entries and index counts curves. If entry 0 is followed by its uncertainties
    // in entry 1, entry 2 is the curve with index 1.
    for (int32_t k = 0; k < curveEntries; ++k, ++index) {
      CurveBytes bytes{};
      if (!takeRecord(curveSize, bytes.data(), bytes.size())) return Corrupt();
      // Must come before the record is unpacked and before the error bytes are tested below, since
      // it changes the table kind and those bytes.
      ConvertCurve(bytes, index);
      auto curve = std::make_unique<TPlotLineRecord>();
      UnpackPlotLineRecord(bytes.data(), *curve);
      // Checked before the cast, which would turn a negative count into a huge one.
      if (curve->NPoints < 0) return Corrupt();
      const size_t n = size_t(curve->NPoints);
      if (!in.Values(n, sixByte, curve->XValues) || !in.Values(n, sixByte, curve->YValues)) return Corrupt();
      const bool xFollows =
          bytes[co::XErrors] | bytes[co::XErrors + 1] | bytes[co::XErrors + 2] | bytes[co::XErrors + 3];
      const bool yFollows =
          bytes[co::YErrors] | bytes[co::YErrors + 1] | bytes[co::YErrors + 2] | bytes[co::YErrors + 3];
      if (curve->TableKind == 1 && (xFollows || yFollows)) {
        // The next entry holds this curve's uncertainties.
        if (++k >= curveEntries) return Corrupt();
        TPlotLineRecord errors;
        CurveBytes errorBytes{};
        if (!takeRecord(curveSize, errorBytes.data(), errorBytes.size())) return Corrupt();
        // Only the point count of this record is used, so it does not go through ConvertCurve.
        UnpackPlotLineRecord(errorBytes.data(), errors);
        if (errors.NPoints != curve->NPoints) return Corrupt();
        std::vector<Extended> xe, ye;
        // Both sets of values are read even if only one is wanted, since both take up space in the
        // file; those without a flag are dropped.
        if (!in.Values(n, sixByte, xe) || !in.Values(n, sixByte, ye)) return Corrupt();
        if (xFollows) curve->XErrors = std::move(xe);
        if (yFollows) curve->YErrors = std::move(ye);
      }
      chain.Append(curve.release());
    }

    std::vector<TextBytes> texts;
    std::vector<ObjectBytes> objects;
    std::vector<std::vector<uint8_t>> pictures;
    // In files before 3.0 the axes block comes straight after the curves.
    if (!oldest) {
      int32_t textCount = 0;
      if (!in.Int16(textCount) || textCount < 0) return Corrupt();
      if (size_t(textCount) > in.Remaining() / textSize) return Corrupt();
      for (int32_t k = 0; k < textCount; ++k) {
        TextBytes t{};
        const uint8_t* stored = in.Take(textSize);
        if (stored == nullptr) return Corrupt();
        std::memcpy(t.data(), stored, textSize);
        texts.push_back(t);
      }
      if (!ReadingBefore("4.0151")) {  // objects came after 4.015
        int32_t objectCount = 0;
        if (!in.Int16(objectCount) || objectCount < 0) return Corrupt();
        if (size_t(objectCount) > in.Remaining() / objectSize) return Corrupt();
        for (int32_t k = 0; k < objectCount; ++k) {
          ObjectBytes o{};
          // The pictures between the records may have taken what the count
          // check counted on.
          const uint8_t* stored = in.Take(objectSize);
          if (stored == nullptr) return Corrupt();
          std::memcpy(o.data(), stored, objectSize);
          // Stays empty for other kinds of object. One is pushed for each object, so that objects
          // and pictures share the same index.
          std::vector<uint8_t> picture;
          if (o[oo::ObjectKind] == kPictureObjectKind) {
            int32_t streamSize = 0;
            if (!in.Int32(streamSize) || streamSize < 0 || size_t(streamSize) > in.Remaining()) return Corrupt();
            const uint8_t* stream = in.Take(size_t(streamSize));
            picture.assign(stream, stream + streamSize);
          }
          objects.push_back(o);
          pictures.push_back(std::move(picture));
        }
      }
    }
    AxesBytes axes{};
    if (!takeRecord(kOldAxesRecordSize, axes.data() + kAxesInPlot, kPlotAxesRecordSize)) return Corrupt();
    ConvertAxes(axes);

    TPlotRecord* plot = CreateMPRPtr();
    if (plot == nullptr) {
      SetCalcError(kMsgOperationOutOfMemory);
      return TPlotEntryResult::Failed;
    }
    UnpackPlotAxesRecord(axes.data() + kAxesInPlot, plot->Axes);
    plot->Axes.FirstCurve = chain.First;
    // The plot owns the curves from here on; without this the guard would free them on return.
    chain.First = nullptr;
    const TSmallRect& frame = plot->Axes.FrameRect;
    // Taken after ConvertAxes, so the frame already includes the shift for the tab strip.
    plot->FrameLeft = frame.Left;
    plot->FrameTop = frame.Top;
    plot->FrameRight = frame.Right;
    plot->FrameBottom = frame.Bottom;
    // Before 5.5 a plot without a name is named after its first curve.
    if (ReadingBefore("5.5")) plot->PlotName.clear();
    for (size_t k = 0; k < texts.size(); ++k) {
      auto item = std::make_unique<TPlotTextRecord>();
      // The item with this legend number holds the plot's name and does not become a text item.
      // Skipping it also keeps the count passed to ConvertText right for the items after it.
      if (GetInt16LE(texts[k].data() + to::LegendCurve) == kPlotNameLegendCurve) {
        UnpackPlotTextRecord(texts[k].data(), *item);
        plot->PlotName = item->Text;
        continue;
      }
      ConvertText(texts[k], plot->TextItems.size());
      UnpackPlotTextRecord(texts[k].data(), *item);
      plot->TextItems.push_back(std::move(item));
    }
    for (size_t k = 0; k < objects.size(); ++k) {
      ConvertObject(objects[k]);
      auto object = std::make_unique<TGraphicObjectRecord>();
      UnpackGraphicObjectRecord(objects[k].data(), *object);
      object->Picture = std::move(pictures[k]);
      plot->Objects.push_back(std::move(object));
    }
    // Comes after the texts, because a name found among them takes precedence.
    if (ReadingBefore("5.5") && plot->PlotName.empty() && plot->Axes.FirstCurve != nullptr) {
      // Plots had no names: a property plot (no source table, a substance)
      // is named after its substance, any other after its first curve.
      const TPlotLineRecord& c = *plot->Axes.FirstCurve;
      const int32_t fluid = plot->Axes.PropertyPlotFluid;
      // The substance number comes from the file, so it is checked against both the count and the
      // catalog's size before it is used as an index.
      if (c.TableKind == 0 && fluid > 0 && fluid <= PropertiesState.SubstanceCount &&
          size_t(fluid) < PropertiesState.SubstanceCatalog.size()) {
        plot->PlotName = PropertiesState.SubstanceCatalog[size_t(fluid)].Name + " property plot";
      } else {
        // A first curve of P against T gives "P vs T".
        plot->PlotName = c.YName + " vs " + c.XName;
      }
    }
    // Runs last, when the plot has its curves, texts, objects and name.
    ApplyPlotReadRules(*plot);
    return TPlotEntryResult::Read;
  } catch (const std::bad_alloc&) {
    SetCalcError(kMsgOperationOutOfMemory);
    return TPlotEntryResult::Failed;
  }
}

}  // namespace voq
