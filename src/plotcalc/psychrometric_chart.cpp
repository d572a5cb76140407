// The psychrometric chart of moist air behind the Property Plot dialog's
// OK: dry-bulb temperature against humidity ratio at one total pressure,
// bounded by the saturation line, with lines of constant specific volume,
// wet-bulb temperature and relative humidity. In the Mollier format the two
// axes are exchanged for every curve (humidity ratio across, temperature
// up), and the first curve carries -59 instead of -51 so that the read-out
// knows it.
#include <algorithm>
#include <memory>
#include <utility>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plotcalc/property_plot.h"
#include "plotcalc/property_plot_axes.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "session/document_reset.h"
#include "session/equation_editor.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr int16_t kVolumeColor = 3;   // green
constexpr int16_t kWetBulbColor = 12;  // navy

// Point n (1-based) of an answer, when the answer has it. A line may come
// back with fewer points than a label anchor looks at: then it gets no
// label instead of a read past its end.
struct TAnswerPoints {
  const TPlotLinesRequest& answer;
  int32_t Count() const {
    const size_t stored = std::min(answer.CurveX.size(), answer.CurveY.size());
    return std::clamp<int32_t>(answer.PointCount, 0, static_cast<int32_t>(stored));
  }
  bool Has(int32_t n) const { return n >= 1 && n <= Count(); }
  Extended X(int32_t n) const { return answer.CurveX[static_cast<size_t>(n - 1)]; }
  Extended Y(int32_t n) const { return answer.CurveY[static_cast<size_t>(n - 1)]; }
};

}  // namespace

TPropertyPlotOutcome TPropertyPlotBuilder::PsychrometricClick(TPropertyPlotChoices& choices, MacroRecorder* recorder,
                                                              const std::function<void(int32_t)>& showPlot) {
  TPropertyPlotOutcome out;
  const TFluidCatalogRecord& row = PropertiesState.SubstanceCatalog[static_cast<size_t>(catalogRow_)];
  const bool playing = choices.MacroPlaying || CoreState.PlayingMacroFile;
  auto refuse = [&](int32_t tag, bool quietInMacro) {
    if (!(quietInMacro && playing)) {
      out.RejectedTag = tag;
      ThrottledBeep();
    }
    return out;
  };

  // Everything typed is read before anything is drawn.
  int32_t checked1 = 0;
  for (int32_t i = 1; i <= 6; ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    if (!choices.Checked1[at]) continue;
    ++checked1;
    bool ok = false;
    const Extended v = ParseReal(choices.Texts1[at], ok);
    if (!ok) return refuse(i, true);
    IsolineValues1[at] = v;
  }
  const std::pair<const std::string*, int32_t> entries[] = {{&choices.PressureText, kPressureEditTag},
                                                            {&choices.TLowText, kTLowEditTag},
                                                            {&choices.THighText, kTHighEditTag}};
  const size_t slots[] = {9, 7, 8};
  for (size_t e = 0; e < 3; ++e) {
    bool ok = false;
    const Extended v = ParseReal(*entries[e].first, ok);
    if (!ok) return refuse(entries[e].second, false);
    IsolineValues1[slots[e]] = v;
  }
  if (!(IsolineValues1[8] > IsolineValues1[7])) return refuse(kTHighEditTag, false);
  if (int32_t tag = 0; !ReadIsolineValues2(choices, tag)) return refuse(tag, false);

  const bool mollier = choices.Mollier;
  const bool si = ModelState.DocumentSettings.UnitSystem == 0;
  template_ = TPlotLineRecord{};
  NewPlot = nullptr;
  Anchors1.fill({});
  QualityAnchors.fill({});
  Anchors2.fill({});
  QualityLineCount = 0;
  TPlotLineRecord* curve = nullptr;

  std::unique_ptr<TSubstanceBase> object(ObjectFactory ? ObjectFactory(catalogRow_) : nullptr);
  if (!object) return out;
  // One request; in the Mollier format the substance's abscissa (dry-bulb
  // temperature) goes to the curve's Y and its ordinate to X.
  auto ask = [&](int32_t request, int32_t index, const std::array<Extended, 10>& values) {
    answer_ = TPlotLinesRequest{};
    answer_.IsolineCount = index;
    answer_.IsolineValues = values;
    object->PlotLines(request, answer_);
    if (mollier) std::swap(answer_.CurveX, answer_.CurveY);
  };

  // The saturation line starts the plot; its value is the pressure.
  ask(51, 0, IsolineValues1);
  AddPropertyPlotLine(-51, false, 3, -999, 0, 1, curve);
  if (NewPlot == nullptr || PlotsState.PlotWorkingCopy.Axes.FirstCurve == nullptr) {
    object->Done();
    answer_ = TPlotLinesRequest{};
    return out;
  }
  AddPropertyAxisTitles(kPropertyPlotPsychrometric, mollier);

  // The pressure, top left inside the frame (bottom right in the Mollier
  // format, where the saturation line climbs to the top left).
  {
    const TSmallRect f = PlotsState.PlotWorkingCopy.Axes.FrameRect;
    const std::string units = SUnits(2);
    const std::string text =
        "Pressure = " + TrimBlanks(RealToStr(TDisplayFormat{kStyleFixed, 1}, IsolineValues1[9])) + units + "       ";
    if (TPlotTextRecord* t = NewText(0, text, 0, 0, 1, 12, 1, 0, 1)) {
      t->Opaque = 0;
      if (mollier) {
        PlotsState.PlotWorkingCopy.Axes.FirstCurve->TableKind = -59;
        t->TextRect.Top = static_cast<int16_t>(f.Bottom - 25);
        t->TextRect.Left = static_cast<int16_t>(f.Right + f.Top - 185);
      } else {
        t->TextRect.Top = static_cast<int16_t>(f.Top + 10);
        t->TextRect.Left = static_cast<int16_t>(f.Left + 10);
      }
      t->TextRect.Right = 999;
      t->TextRect.Bottom = 999;
      t->SavedRect = t->TextRect;
    }
  }

  // Lines of constant specific volume, green splines; the label beside the
  // second point, turned along the line.
  const Extended offset = si ? 0.5L : 1.0L;
  std::array<Extended, 10> volumes{};
  volumes[7] = IsolineValues1[7];
  volumes[8] = IsolineValues1[8];
  volumes[9] = IsolineValues1[9];
  for (int32_t k = 1; k <= IsolineCount2; ++k) {
    const int32_t j = IsolineBoxes2[static_cast<size_t>(k - 1)];
    volumes[static_cast<size_t>(j - 1)] = IsolineValues2[static_cast<size_t>(j - 1)];
    ask(56, j, volumes);
    AddPropertyPlotLine(-56, true, 1, static_cast<double>(IsolineValues2[static_cast<size_t>(j - 1)]), kVolumeColor,
                        1, curve);
    const TAnswerPoints p{answer_};
    TPropertyLabelAnchor& a = Anchors2[static_cast<size_t>(j - 1)];
    if (!p.Has(5)) continue;
    if (mollier) a = {p.X(p.Count()), p.Y(p.Count()), p.X(5), p.Y(5)};
    else a = {p.X(2) + offset, p.Y(2), p.X(5) + offset, p.Y(5)};
  }

  // Wet-bulb lines, navy; the label a little colder and moister than the
  // line's first point (on the saturation line).
  const Extended d = si ? 1.5L : 2.5L;
  for (int32_t i = 1; i <= 6; ++i) {
    if (!choices.Checked1[static_cast<size_t>(i - 1)]) continue;
    ask(53, i, IsolineValues1);
    AddPropertyPlotLine(-53, true, 1, static_cast<double>(IsolineValues1[static_cast<size_t>(i - 1)]), kWetBulbColor,
                        0, curve);
    const TAnswerPoints p{answer_};
    if (!p.Has(1)) continue;
    Anchors1[static_cast<size_t>(i - 1)] =
        mollier ? TPropertyLabelAnchor{p.X(1) + 0.001L, p.Y(1) - d, kNoLabelAnchor, kNoLabelAnchor}
                : TPropertyLabelAnchor{p.X(1) - d, p.Y(1) + 0.001L, kNoLabelAnchor, kNoLabelAnchor};
  }

  // Relative humidity 0.1, 0.3, 0.5 and 0.7, each only while its line
  // starts below the high temperature.
  const bool humidity = choices.QualityChecked && choices.QualityVisible;
  if (humidity) {
    const Extended kept = IsolineValues1[0];
    Extended phi = 0.1L;
    do {
      IsolineValues1[0] = phi;
      ask(52, 0, IsolineValues1);
      const TAnswerPoints p{answer_};
      const Extended dryBulb = p.Has(1) ? (mollier ? p.Y(1) : p.X(1)) : IsolineValues1[8];
      if (p.Has(1) && dryBulb < IsolineValues1[8] && QualityLineCount < 6) {
        AddPropertyPlotLine(-52, true, 1, static_cast<double>(phi), 0, 0, curve);
        ++QualityLineCount;
        QualityValues[static_cast<size_t>(QualityLineCount - 1)] = phi;
        const int32_t n = p.Count();
        TPropertyLabelAnchor& a = QualityAnchors[static_cast<size_t>(QualityLineCount - 1)];
        if (n >= 2)
          a = {(3 * p.X(n - 1) + p.X(n)) / 4, (3 * p.Y(n - 1) + p.Y(n)) / 4 + 0.0005L, kNoLabelAnchor,
               kNoLabelAnchor};
      }
      phi += 0.2L;
    } while (!(phi > 0.81L));
    IsolineValues1[0] = kept;
  }
  object->Done();
  object.reset();
  answer_ = TPlotLinesRequest{};

  // Both ranges from the saturation line; the dry-bulb axis keeps its exact
  // ends.
  const int32_t dryBulbAxis = mollier ? 2 : 1;
  ScalePropertyAxis(1, dryBulbAxis);
  ScalePropertyAxis(2, dryBulbAxis);

  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  for (int32_t i = 1; i <= 6; ++i) {
    if (!choices.Checked1[static_cast<size_t>(i - 1)]) continue;
    const TPropertyLabelAnchor& a = Anchors1[static_cast<size_t>(i - 1)];
    if (first == nullptr || a.X1 < first->XMin || a.X1 > first->XMax) continue;
    AddPropertyLineLabel(1, kWetBulbColor, IsolineValues1[static_cast<size_t>(i - 1)], a.X1, a.Y1, a.X2, a.Y2, true);
  }
  if (humidity) {
    for (int32_t i = 1; i <= QualityLineCount; ++i) {
      const TPropertyLabelAnchor& a = QualityAnchors[static_cast<size_t>(i - 1)];
      AddPropertyLineLabel(7, 0, QualityValues[static_cast<size_t>(i - 1)], a.X1, a.Y1, a.X2, a.Y2, true);
    }
  }
  // Only the middle volume label shows the units.
  for (int32_t k = 1; k <= IsolineCount2; ++k) {
    const int32_t j = IsolineBoxes2[static_cast<size_t>(k - 1)];
    const TPropertyLabelAnchor& a = Anchors2[static_cast<size_t>(j - 1)];
    AddPropertyLineLabel(k == (IsolineCount2 + 1) / 2 ? -6 : 7, kVolumeColor,
                         IsolineValues2[static_cast<size_t>(j - 1)], a.X1, a.Y1, a.X2, a.Y2, true);
  }
  AddPropertyPlotTitle(kPropertyPlotPsychrometric, row.Name);
  MarkDocumentChanged();
  if (TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve; c != nullptr && c->Next != nullptr)
    c->Next->YStyle = 2;

  out.Made = true;
  out.PlotNumber = PlotsState.PlotWorkingCopy.ShownPlotNumber;
  MPRFreshen(PlotsState.CurrentPlotNumber);
  if (showPlot) showPlot(out.PlotNumber);

  for (size_t i = 0; i < 6; ++i) {
    SessionState.PropertyPlotLineTexts[i] = choices.Texts1[i].substr(0, 30);
    SessionState.PropertyPlotLineChecks[i] = choices.Checked1[i];
    SessionState.PropertyPlotLineTexts[10 + i] = choices.Texts2[i].substr(0, 30);
    SessionState.PropertyPlotLineChecks[10 + i] = choices.Checked2[i];
  }
  SessionState.PropertyPlotChoice = ListIndex;
  SessionState.PropertyPlotKind = kPropertyPlotPsychrometric;

  // The macro line lists what was read; the temperature range is the
  // substance's default again when it is played.
  std::string line = ("PropPlot " + row.Name).substr(0, 39) + " PSY ";
  line += std::to_string(checked1) + " ";
  for (size_t i = 0; i < 6; ++i)
    if (choices.Checked1[i]) line += choices.Texts1[i] + " ";
  line += std::to_string(IsolineCount2) + " ";
  for (int32_t k = 1; k <= IsolineCount2; ++k)
    line += choices.Texts2[static_cast<size_t>(IsolineBoxes2[static_cast<size_t>(k - 1)] - 1)] + " ";
  line += " P=" + choices.PressureText;
  if (mollier) line += " Mollier";
  macroLine_ = line.substr(0, 255);
  if (recorder != nullptr && recorder->Recording()) recorder->AppendLine(macroLine_);
  return out;
}

}  // namespace voq
