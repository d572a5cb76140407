/*
 * Words a one-line description of a plot curve from its table kind, fit and axes. DescribePlotLine
 * first strips the fit from the code, then names either the table columns or, for a negative code,
 * the property line through PropertyLineText. The numbers of property lines take their units and
 * digits from IsolineUnitsLabel, which passes the digits on through the shared
 * CoreState.DefaultDisplayFormat. Describing a curve can therefore change the format that later
 * number output sees.
 */
#include "plots/plot_describe.h"

#include <algorithm>

#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "plots/plot_records.h"

namespace voq {
namespace {

constexpr size_t kDescriptionLength = 255;
constexpr size_t kValueTextLength = 30;
constexpr size_t kContourTextLength = 46;

std::string Cut(std::string text, size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}

// The value with 2 digits in the default format's style.
std::string TwoDigits(Extended value) {
  // Works on a copy, so the shared format keeps its own digits; its style is whatever was set
  // last.
  TDisplayFormat format = CoreState.DefaultDisplayFormat;
  format.Digits = 2;
  return Cut(TrimBlanks(RealToStr(format, value)), kValueTextLength);
}

// The value in the format IsolineUnitsLabel just set, then the label.
std::string ValueWithUnits(Extended value, int32_t kind) {
  // The label has to be fetched before the number is formatted, because the call sets the format
  // the next line reads. For kind 5 that gives 3 fixed digits.
  const std::string label = Cut(IsolineUnitsLabel(kind), kValueTextLength);
  return Cut(TrimBlanks(RealToStr(CoreState.DefaultDisplayFormat, value)), kValueTextLength) + label;
}

// The last digit alone does not decide the text: -13 is a pressure but -33 a temperature. A new
// code therefore needs its own case, or it falls to the empty text.
std::string PropertyLineText(int32_t code, Extended value) {
  switch (code) {
    case -11: case -21: case -31: case -41: case -61: case -71:
      return GetMessageText(kMsgSaturatedLiquidLine);
    case -12: case -22: case -32: case -42: case -62: case -72:
      return GetMessageText(kMsgSaturatedVaporLine);
    case -51:
      return GetMessageText(kMsgSaturationLine);
    case -13: case -23: case -73: {
      // Pressures span decades across a chart: the automatic style picks
      // fixed or exponential notation for each line.
      const std::string label = Cut(IsolineUnitsLabel(2), kValueTextLength);
      const std::string number =
          Cut(TrimBlanks(FormatValue(TDisplayFormat{kStyleAutomatic, 2}, value)), kValueTextLength);
      return "P=" + number + label;
    }
    case -33: case -43: case -63:
      return "T=" + ValueWithUnits(value, 1);
    case -14: case -24: case -34: case -44: case -64: case -74:
      return "x=" + TwoDigits(value);
    case -16:
      return "v=" + TwoDigits(value);
    case -26: case -36: case -46: case -76:
      return "s=" + ValueWithUnits(value, 5);
    case -52:
      return "Rel. Humidity=" + TwoDigits(value);
    case -53:
      return "Wetbulb=" + ValueWithUnits(value, 3);
    default:
      return "";
  }
}

const char* TableWord(int32_t code) {
  switch (code) {
    case 1: return "Parametric ";
    case 2: return "Lookup ";
    case 3: return "Arrays ";
    // The caller passes codes 1 to 4 only, so this stands for kind 4.
    default: return "Integral ";
  }
}

}  // namespace

std::string DescribePlotLine(const TPlotLineRecord* curve) {
  if (curve == nullptr) return "";
  static const char* const kFitPrefix[] = {"", "Poly fit of ", "Exp fit of ", "Power fit of ", "Log fit of ",
                                           "User fit of "};
  int32_t code = curve->TableKind;
  int32_t fit = 0;
  // A fit kind outside 1..5 cannot come from the curve-fit dialog; such a
  // code is left to name nothing rather than index past the prefixes.
  while (code < -500 && fit <= 5) {
    // Each fit kind lies 1000 further down: -1998 becomes -998, then 2, which is an exponential
    // fit of Lookup data, and -1013 becomes -13, a polynomial fit of a pressure line. Plain
    // property codes such as -76 lie above -500 and pass unchanged. The loop ends at fit 6 at the
    // latest, which the test below turns into the bare curve number.
    code += 1000;
    ++fit;
  }
  std::string text = std::to_string(curve->CurveNumber) + ".  ";
  if (fit >= 1 && fit <= 5) text += kFitPrefix[fit];
  else if (fit > 5) return Cut(text, kDescriptionLength);

  if (code >= 1 && code <= 4) {
    // Contour texts leave out the curve number and any fit prefix. A positive ZVariable names the
    // variable, and the name stays empty if it cannot be found; otherwise the table is named.
    if (curve->CurveKind == 5) {
      std::string name;
      if (curve->ZVariable > 0 && ModelState.MainProgramUnit != nullptr) {
        if (const TVariableRecord* v = ModelState.MainProgramUnit->Variable(curve->ZVariable)) name = v->Name;
      }
      if (curve->ZVariable > 0) return Cut("Contour plot of " + name, kContourTextLength);
      return std::string("Contour plot of ") + TableWord(code) + "table";
    }
    text += curve->YName;
    if (curve->YAxis == 2) text += " (Y2)";
    text += " vs ";
    text += curve->XName;
    if (curve->XAxis == 2) text += " (X2)";
    // Tests the code after the fit was stripped, so a fit of Integral table data shows its run
    // too, as in "3.  Y vs X   (Run=2)".
    if (code == 4 && curve->TableNumber >= 1 && curve->TableNumber <= 32765)
      text += "   (Run=" + std::to_string(curve->TableNumber) + ")";
  } else if (code < 0) {
    text += PropertyLineText(code, curve->IsolineValue);
  }
  return Cut(text, kDescriptionLength);
}

// Returns the unit label and, as a side effect, sets the default display format to fixed with
// digits suited to that unit. An SI pressure in bar gives " [bar]" and 2 digits; a kind not
// handled here gives an empty label and 0 digits, and still replaces the format.
std::string IsolineUnitsLabel(int32_t kind) {
  const TDocumentSettingsRecord& s = ModelState.DocumentSettings;
  const bool english = s.UnitSystem == 1;
  int16_t digits = 0;
  std::string label;
  switch (kind) {
    case 1:
      label = english ? (s.AbsoluteTemperature ? " [R]" : " [F]") : (s.AbsoluteTemperature ? " [K]" : " [C]");
      break;
    case 2:
      if (english) {
        if (s.PressureUnit == 0) { label = " [psia]"; digits = 1; }
        else { label = " [atm]"; digits = 2; }
      } else {
        switch (s.PressureUnit) {
          case 0: label = " [kPa]"; digits = 0; break;
          case 1: label = " [bar]"; digits = 2; break;
          case 2: label = " [Pa]"; digits = 0; break;
          case 3: label = " [MPa]"; digits = 3; break;
          default: break;
        }
      }
      break;
    case 3:
      if (english) label = s.MolarBasis ? " [Btu/lbmol]" : " [Btu/lb\\dm\\]";
      else label = std::string(" [") + (s.EnergyUnit ? "kJ" : "J") + (s.MolarBasis ? "/kmol]" : "/kg]");
      break;
    case 5:
      digits = 3;
      if (english) label = s.MolarBasis ? " [Btu/lbmol-R]" : " [Btu/lb\\dm\\-R]";
      else label = std::string(" [") + (s.EnergyUnit ? "kJ" : "J") + (s.MolarBasis ? "/kmol-K]" : "/kg-K]");
      break;
    default:
      break;
  }
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleFixed, digits};
  return label;
}

}  // namespace voq
