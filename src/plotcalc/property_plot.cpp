#include "plotcalc/property_plot.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/numeric_library.h"
#include "core/text_utils.h"
#include "core/program_flags.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plotcalc/property_plot_axes.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"
#include "session/document_reset.h"
#include "session/equation_editor.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// Request base and line families of each kind (the psychrometric chart, 4,
// is built by its own command).
constexpr std::array<int32_t, 7> kRequestBase = {10, 20, 30, 40, 50, 60, 70};
constexpr std::array<std::array<double, 4>, 7> kQualities = {{{0.2, 0.4, 0.6, 0.8},
                                                              {0.05, 0.1, 0.2, 0.5},
                                                              {0.05, 0.1, 0.2, 0.5},
                                                              {0.2, 0.4, 0.6, 0.8},
                                                              {0, 0, 0, 0},
                                                              {0.4, 0.6, 0.8, 0.9},
                                                              {0.2, 0.4, 0.6, 0.8}}};
constexpr std::array<const char*, 7> kMacroToken = {"TS ", "TV ", "PV ", "PH ", "PSY ", "HS ", "TH "};
// Unit kind and colour of the group-1 labels, unit kind of the last
// group-2 label.
constexpr std::array<int32_t, 7> kGroup1UnitKind = {2, 2, 1, 1, 1, 2, 2};
constexpr std::array<int32_t, 7> kGroup2UnitKind = {-6, 5, 5, 5, 7, 7, 5};
constexpr int16_t kQualityColor = 14;
constexpr int16_t kGroup2Color = 12;

// The curve point n (1-based) of the last answer, when it has one.
struct TPoints {
  const TPlotLinesRequest& answer;
  int32_t Count() const {
    const size_t stored = std::min(answer.CurveX.size(), answer.CurveY.size());
    return std::min<int32_t>(answer.PointCount, static_cast<int32_t>(stored));
  }
  bool Has(int32_t n) const { return n >= 1 && n <= Count(); }
  Extended X(int32_t n) const { return answer.CurveX[static_cast<size_t>(n - 1)]; }
  Extended Y(int32_t n) const { return answer.CurveY[static_cast<size_t>(n - 1)]; }
};

TPropertyLabelAnchor Horizontal(Extended x, Extended y) { return {x, y, kNoLabelAnchor, kNoLabelAnchor}; }
TPropertyLabelAnchor Turned(const TPoints& p, int32_t n, int32_t towards) {
  if (!p.Has(n) || !p.Has(towards)) return {};
  return {p.X(n), p.Y(n), p.X(towards), p.Y(towards)};
}
TPropertyLabelAnchor AtPoint(const TPoints& p, int32_t n) {
  if (!p.Has(n)) return {};
  return Horizontal(p.X(n), p.Y(n));
}
// The geometric middle of two abscissas (on a logarithmic axis).
Extended LogMiddle(Extended a, Extended b) { return std::exp((std::log(a) + std::log(b)) / 2); }

}  // namespace

Extended RoundIsolineValue(int32_t digits, Extended x) {
  if (x == 0) return 0;
  const Extended s = x < 0 ? -1 : 1;
  const Extended a = std::fabs(x);
  const Extended p = std::trunc(Log10Real(a)) - digits;
  const Extended d = ExactPowerOfTen(static_cast<int32_t>(p));
  Extended v = std::trunc(a / d + 0.000001L) * d;
  if (v > 20) v = std::trunc((v + 4.9L) / 5) * 5;
  if (!(v > 0)) v = a;
  return s * v;
}

TPropertyPlotBuilder::TPropertyPlotBuilder()
    : ObjectFactory([](int32_t row) { return CreatePropertyObject(row); }) {}

bool TPropertyPlotBuilder::ReadIsolineValues2(const TPropertyPlotChoices& choices, int32_t& rejectedTag) {
  IsolineCount2 = 0;
  rejectedTag = 0;
  if (!choices.GroupBox2Visible || choices.PlotKind == kPropertyPlothS) return true;
  for (int32_t j = 1; j <= 6; ++j) {
    const size_t at = static_cast<size_t>(j - 1);
    if (!choices.Checked2[at] || TrimLeftBlanks(choices.Texts2[at]).empty()) continue;
    bool ok = false;
    Extended value = ParseReal(choices.Texts2[at], ok);
    if (!ok) {
      rejectedTag = 10 + j;
      return false;
    }
    if (choices.PlotKind == kPropertyPlotPsychrometric && ModelState.DocumentSettings.MolarBasis == 0)
      value = RoundIsolineValue(ModelState.DocumentSettings.UnitSystem == 0 ? 3 : 2, value);
    IsolineValues2[at] = value;
    IsolineBoxes2[static_cast<size_t>(IsolineCount2)] = j;
    ++IsolineCount2;
  }
  return true;
}

void TPropertyPlotBuilder::AddPropertyPlotLine(int32_t code, bool addToPlot, int16_t lineType, double value,
                                               int16_t color, uint8_t splineFit, TPlotLineRecord*& curve) {
  curve = nullptr;
  // A curve can only join a plot that was begun and is the one shown.
  if (addToPlot && (NewPlot == nullptr || PlotsState.PlotWorkingCopy.Record() != NewPlot ||
                    PlotsState.PlotWorkingCopy.Axes.FirstCurve == nullptr))
    return;
  TPlotLineRecord& t = template_;
  t.TableKind = static_cast<int16_t>(code);
  t.XLog = 0;
  t.YLog = 0;
  if ((code <= -21 && code >= -24) || code == -26) t.XLog = 1;
  if ((code <= -31 && code >= -34) || code == -36) t.XLog = t.YLog = 1;
  if ((code <= -41 && code >= -44) || code == -46) t.YLog = 1;
  t.XMin = t.YMin = t.XMax = t.YMax = 0;
  // The answer's arrays become the curve's; a Count beyond the arrays or
  // beyond the curve's int16 count is cut to what exists.
  const int32_t count = std::clamp<int32_t>(TPoints{answer_}.Count(), 0, 32767);
  t.FirstRow = 1;
  t.LastRow = static_cast<int16_t>(count);
  t.NPoints = static_cast<int16_t>(count);
  t.Symbol = 0;
  t.SymbolSize = 6;
  t.SymbolStep = 1;
  t.LineType = lineType;
  t.Color = color;
  t.Smooth = splineFit;
  t.IsolineValue = code == -51 ? IsolineValues1[9] : static_cast<Extended>(value);
  t.AutoUpdate = 0;
  t.XGrid = t.YGrid = 0;
  t.XColumn = t.YColumn = 0;
  t.XZeroLine = t.YZeroLine = 0;
  t.XLogTicks = t.YLogTicks = 0;
  t.TableNumber = 0;
  t.TableHeader = nullptr;
  t.XMinorTicks = t.YMinorTicks = 1;
  t.CurveKind = 1;
  t.XAxis = 1;
  t.Next = nullptr;
  if (addToPlot) {
    t.YAxis = 2;
    t.YStyle = 2;
  } else {
    t.YAxis = 1;
  }

  std::unique_ptr<TPlotLineRecord> made;
  try {
    made = std::make_unique<TPlotLineRecord>(t);
    made->XValues.assign(answer_.CurveX.begin(), answer_.CurveX.begin() + count);
    made->YValues.assign(answer_.CurveY.begin(), answer_.CurveY.begin() + count);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return;
  }

  if (addToPlot) {
    TPlotLineRecord* last = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
    while (last->Next != nullptr) last = last->Next;
    made->CurveNumber = static_cast<int16_t>(last->CurveNumber + 1);
    last->Next = made.release();
    curve = last->Next;
  } else {
    // A new plot, shown at once: the plot that was shown is written back
    // first, as a tab change does.
    if (PlotsState.CurrentPlotNumber >= 1) MPRFreshen(PlotsState.CurrentPlotNumber);
    TPlotRecord* plot = CreateMPRPtr();
    if (plot == nullptr) return;
    NewPlot = plot;
    made->CurveNumber = 1;
    plot->Axes.FirstCurve = made.release();
    plot->Axes.AutoScale = {};
    plot->Axes.WhiteBackground = 0;
    ShowPlot(static_cast<int32_t>(PlotsState.PlotList.size()));
    curve = plot->Axes.FirstCurve;
  }
  // The plot is marked with its fluid and the unit system its numbers are in:
  // bit 0 always, 1 SI, 2 relative temperatures, 3 mass basis, 4 to 6 the
  // pressure unit 0, 2 or 3.
  const TDocumentSettingsRecord& s = ModelState.DocumentSettings;
  uint8_t units = 1;
  if (s.UnitSystem == 0) units |= 2;
  if (s.AbsoluteTemperature == 0) units |= 4;
  if (s.MolarBasis == 0) units |= 8;
  if (s.PressureUnit == 0) units |= 16;
  if (s.PressureUnit == 2) units |= 32;
  if (s.PressureUnit == 3) units |= 64;
  PlotsState.PlotWorkingCopy.Axes.PropertyPlotFluid = static_cast<int16_t>(catalogRow_);
  PlotsState.PlotWorkingCopy.Axes.PropertyPlotUnits = units;
  NewPlot->Axes.PropertyPlotFluid = static_cast<int16_t>(catalogRow_);
  NewPlot->Axes.PropertyPlotUnits = units;
}

void TPropertyPlotBuilder::GroupOneAnchor(int32_t i, bool idealGas) {
  const TPoints p{answer_};
  const int32_t n = p.Count();
  TPropertyLabelAnchor& a = Anchors1[static_cast<size_t>(i - 1)];
  a = {};
  // Points a short answer lacks give no label rather than a read outside it.
  const int32_t sixth = (n / 6) * i - n / 12;
  switch (PlotKind) {
    case kPropertyPlotTs:
      if (idealGas) a = Turned(p, n / 2 + i, n / 2 + i + 1);
      else if (p.Has(2)) a = Horizontal((p.X(1) + p.X(2)) / 2, p.Y(1));
      break;
    case kPropertyPlotTv:
      if (idealGas) a = AtPoint(p, sixth);
      else if (p.Has(2)) a = Horizontal(LogMiddle(p.X(1), p.X(2)), p.Y(1));
      break;
    case kPropertyPlotPv:
      if (idealGas) {
        const int32_t yAt = (n / 6) * i - n / 6 + 2;
        if (p.Has(sixth) && p.Has(yAt)) a = Horizontal(p.X(sixth), p.Y(yAt));
      } else if (p.Has(18)) {
        a = Horizontal(LogMiddle(p.X(17), p.X(18)), p.Y(17));
      }
      break;
    case kPropertyPlotPh:
      if (idealGas) {
        if (p.Has(1) && p.Has(n / 2)) a = {p.X(1), p.Y(n / 2), kVerticalLabel, kNoLabelAnchor};
      } else if (p.Has(18)) {
        a = Horizontal((p.X(17) + p.X(18)) / 2, p.Y(17));
      }
      break;
    case kPropertyPlothS:
      if (idealGas) a = AtPoint(p, sixth);
      else if (p.Has(i + 1)) a = Horizontal((p.X(i) + p.X(i + 1)) / 2, p.Y(i));
      break;
    case kPropertyPlotTh:
      if (idealGas) a = AtPoint(p, sixth);
      else if (p.Has(2)) a = Horizontal((p.X(1) + p.X(2)) / 2, p.Y(1));
      break;
    default:
      break;
  }
}

void TPropertyPlotBuilder::GroupTwoAnchor(int32_t j) {
  const TPoints p{answer_};
  const int32_t n = p.Count();
  const bool ideal = FluidClass == 1;
  TPropertyLabelAnchor& a = Anchors2[static_cast<size_t>(j - 1)];
  switch (PlotKind) {
    case kPropertyPlotTs: a = Turned(p, 3, 4); break;
    case kPropertyPlotTv:
    case kPropertyPlotTh: a = Turned(p, 1, 2); break;
    case kPropertyPlotPv: a = ideal ? Turned(p, n / 2, n / 2 + 1) : Turned(p, j, j + 1); break;
    case kPropertyPlotPh: a = ideal ? Turned(p, n / 2, n / 2 + 1) : Turned(p, 2, 1); break;
    default: a = {}; break;
  }
}

TPropertyPlotOutcome TPropertyPlotBuilder::OKBtnClick(TPropertyPlotChoices& choices, MacroRecorder* recorder,
                                                      const std::function<void(int32_t)>& showPlot) {
  TPropertyPlotOutcome out;
  ListIndex = choices.ListIndex;
  catalogRow_ = choices.CatalogRow;
  PlotKind = choices.PlotKind;
  if (catalogRow_ < 1 || catalogRow_ > PropertiesState.SubstanceCount ||
      static_cast<size_t>(catalogRow_) >= PropertiesState.SubstanceCatalog.size())
    return out;
  const TFluidCatalogRecord& row = PropertiesState.SubstanceCatalog[static_cast<size_t>(catalogRow_)];
  FluidClass = row.Kind == 1 ? 1 : row.Kind == 3 ? 3 : 2;
  // The psychrometric chart is a command of its own.
  if (PlotKind == kPropertyPlotPsychrometric) return PsychrometricClick(choices, recorder, showPlot);
  if (PlotKind > kPropertyPlotTh) return out;
  const bool playing = choices.MacroPlaying || CoreState.PlayingMacroFile;
  auto refuse = [&](int32_t tag) {
    // While a macro runs the command ends without a word.
    if (!playing) {
      out.RejectedTag = tag;
      ThrottledBeep();
    }
    return out;
  };

  // Group-1 values; a text that does not parse is refused before anything
  // is drawn. Group-2 texts are checked here too, so that a bad one is
  // refused the same way instead of being drawn as whatever it read.
  int32_t checked1 = 0;
  for (int32_t i = 1; i <= 6; ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    if (!choices.Checked1[at]) continue;
    ++checked1;
    bool ok = false;
    const Extended v = ParseReal(choices.Texts1[at], ok);
    if (!ok) return refuse(i);
    IsolineValues1[at] = v;
  }
  if (int32_t tag = 0; !ReadIsolineValues2(choices, tag)) return refuse(tag);

  const size_t kind = PlotKind;
  const int32_t B = kRequestBase[kind];
  const bool idealGasRow = row.Kind == 1;
  const bool groupTwo = choices.GroupBox2Visible && PlotKind != kPropertyPlothS;
  const bool quality = choices.QualityChecked && choices.QualityVisible;
  template_ = TPlotLineRecord{};
  NewPlot = nullptr;
  Anchors1.fill({});
  QualityAnchors.fill({});
  Anchors2.fill({});
  QualityLineCount = 0;
  int32_t L = 0;
  bool begun = false;
  TPlotLineRecord* curve = nullptr;

  std::unique_ptr<TSubstanceBase> object(ObjectFactory ? ObjectFactory(catalogRow_) : nullptr);
  auto ask = [&](int32_t request, int32_t index, const std::array<Extended, 10>& values) {
    answer_ = TPlotLinesRequest{};
    answer_.IsolineCount = index;
    answer_.IsolineValues = values;
    if (object) object->PlotLines(request, answer_);
  };

  if (object) {
    // The preparation request; its answer is not read, but P-v and P-h
    // domes are asked with the values it left.
    TPlotLinesRequest w;
    if (PlotKind != kPropertyPlotPh || !idealGasRow) object->PlotLines(1, w);
    const int32_t localIndex = w.IsolineCount;
    const std::array<Extended, 10> prepared = w.IsolineValues;

    // The saturation dome: thick and black, the liquid side splined on the
    // P-h and h-s charts.
    if (!idealGasRow) {
      const bool pvOrPh = PlotKind == kPropertyPlotPv || PlotKind == kPropertyPlotPh;
      const uint8_t spline = PlotKind == kPropertyPlotPh || PlotKind == kPropertyPlothS ? 1 : 0;
      ask(B + 1, localIndex, pvOrPh ? prepared : IsolineValues1);
      // The vapour side of P-v and P-h starts where the liquid request left
      // its values (a fluid may hand the dome's top on in them).
      const std::array<Extended, 10> afterLiquid = answer_.IsolineValues;
      AddPropertyPlotLine(-(B + 1), false, 3, -999, 0, spline, curve);
      ask(B + 2, localIndex, pvOrPh ? afterLiquid : IsolineValues1);
      AddPropertyPlotLine(-(B + 2), true, 3, -999, 0, 0, curve);
      L = 2;
      begun = NewPlot != nullptr;
    }

    for (int32_t i = 1; i <= 6; ++i) {
      if (!choices.Checked1[static_cast<size_t>(i - 1)]) continue;
      ++L;
      ask(B + 3, i, IsolineValues1);
      if (PlotKind == kPropertyPlotPv && TPoints{answer_}.Count() <= 4) continue;
      AddPropertyPlotLine(-(B + 3), begun, 1, static_cast<double>(IsolineValues1[static_cast<size_t>(i - 1)]), 0, 0,
                          curve);
      begun = NewPlot != nullptr;
      GroupOneAnchor(i, idealGasRow);
    }

    if (quality) {
      for (int32_t i = 1; i <= 4; ++i) {
        QualityValues[static_cast<size_t>(i - 1)] = kQualities[kind][static_cast<size_t>(i - 1)];
        ask(B + 4, i, QualityValues);
        AddPropertyPlotLine(-(B + 4), begun, 1, static_cast<double>(QualityValues[static_cast<size_t>(i - 1)]),
                            kQualityColor, 0, curve);
        begun = NewPlot != nullptr;
        // The label sits at the line's last point but one.
        const TPoints p{answer_};
        QualityAnchors[static_cast<size_t>(i - 1)] = AtPoint(p, p.Count() - 1);
      }
      QualityLineCount = 4;
    }

    if (groupTwo) {
      for (int32_t k = 1; k <= IsolineCount2; ++k) {
        const int32_t j = IsolineBoxes2[static_cast<size_t>(k - 1)];
        Extended& value = IsolineValues2[static_cast<size_t>(j - 1)];
        if (PlotKind == kPropertyPlotTs || PlotKind == kPropertyPlotTv || PlotKind == kPropertyPlotTh)
          value = RoundIsolineValue(2, value);
        ask(B + 6, j, IsolineValues2);
        const int32_t n = TPoints{answer_}.Count();
        if (PlotKind == kPropertyPlotPv && (CoreState.CalcErrorCode != 0 || n <= 4)) {
          Anchors2[static_cast<size_t>(j - 1)] = {};
          continue;
        }
        ++L;
        if (PlotKind == kPropertyPlotPh && n < 3) {
          choices.Checked2[static_cast<size_t>(j - 1)] = false;
          continue;
        }
        AddPropertyPlotLine(-(B + 6), begun, 1, static_cast<double>(value), kGroup2Color, 0, curve);
        begun = NewPlot != nullptr;
        GroupTwoAnchor(j);
      }
    }
    object->Done();
  }
  object.reset();
  answer_ = TPlotLinesRequest{};

  // Nothing asked for, or nothing drawn: no plot, and the dialog stays.
  if (L == 0 || NewPlot == nullptr) return out;
  ScalePropertyAxis(1);
  ScalePropertyAxis(2);
  AddPropertyAxisTitles(PlotKind);

  // Value labels; only the last group-2 label carries the units.
  std::vector<TPlotTextRecord*> labels;
  const int16_t color1 = 0;
  for (int32_t i = 1; i <= 6; ++i) {
    if (!choices.Checked1[static_cast<size_t>(i - 1)]) continue;
    const TPropertyLabelAnchor& a = Anchors1[static_cast<size_t>(i - 1)];
    labels.push_back(AddPropertyLineLabel(kGroup1UnitKind[kind], color1, IsolineValues1[static_cast<size_t>(i - 1)],
                                          a.X1, a.Y1, a.X2, a.Y2));
  }
  if (quality) {
    for (int32_t i = 1; i <= QualityLineCount; ++i) {
      const TPropertyLabelAnchor& a = QualityAnchors[static_cast<size_t>(i - 1)];
      labels.push_back(
          AddPropertyLineLabel(7, kQualityColor, QualityValues[static_cast<size_t>(i - 1)], a.X1, a.Y1, a.X2, a.Y2));
    }
  }
  if (groupTwo && IsolineCount2 > 0) {
    for (int32_t k = 1; k <= IsolineCount2; ++k) {
      const int32_t j = IsolineBoxes2[static_cast<size_t>(k - 1)];
      if (!choices.Checked2[static_cast<size_t>(j - 1)]) continue;
      const TPropertyLabelAnchor& a = Anchors2[static_cast<size_t>(j - 1)];
      labels.push_back(AddPropertyLineLabel(k == IsolineCount2 ? kGroup2UnitKind[kind] : 7, kGroup2Color,
                                            IsolineValues2[static_cast<size_t>(j - 1)], a.X1, a.Y1, a.X2, a.Y2));
    }
  }
  SeparatePropertyLineLabels(labels);
  AddPropertyPlotTitle(PlotKind, row.Name);
  MarkDocumentChanged();
  if (TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve; first != nullptr && first->Next != nullptr)
    first->Next->YStyle = 2;

  out.Made = true;
  out.PlotNumber = PlotsState.PlotWorkingCopy.ShownPlotNumber;
  MPRFreshen(PlotsState.CurrentPlotNumber);
  if (showPlot) showPlot(out.PlotNumber);

  // The choices the dialog restores next time.
  for (size_t i = 0; i < 6; ++i) {
    SessionState.PropertyPlotLineTexts[i] = choices.Texts1[i].substr(0, 30);
    SessionState.PropertyPlotLineChecks[i] = choices.Checked1[i];
    SessionState.PropertyPlotLineTexts[10 + i] = choices.Texts2[i].substr(0, 30);
    SessionState.PropertyPlotLineChecks[10 + i] = choices.Checked2[i];
  }
  SessionState.PropertyPlotChoice = ListIndex;
  SessionState.PropertyPlotKind = PlotKind;

  // The macro line: the lists hold what was read and drawn, so that the
  // command reads back the same plot (a group-2 box that gave no line, or
  // whose text is blank, is left out of the count and the list alike).
  std::string line = ("PropPlot " + row.Name).substr(0, 39) + " " + kMacroToken[kind];
  line += std::to_string(checked1) + " ";
  for (size_t i = 0; i < 6; ++i)
    if (choices.Checked1[i]) line += choices.Texts1[i] + " ";
  std::string list2;
  int32_t count2 = 0;
  if (groupTwo) {
    for (int32_t k = 1; k <= IsolineCount2; ++k) {
      const size_t at = static_cast<size_t>(IsolineBoxes2[static_cast<size_t>(k - 1)] - 1);
      if (!choices.Checked2[at]) continue;
      ++count2;
      list2 += choices.Texts2[at] + " ";
    }
  }
  line += std::to_string(count2) + " " + list2;
  if (SessionState.PropertyPlotQualityLines != 0 && choices.QualityVisible) line += "DoQLines";
  macroLine_ = line.substr(0, 255);
  if (recorder != nullptr && recorder->Recording()) recorder->AppendLine(macroLine_);
  return out;
}

}  // namespace voq
