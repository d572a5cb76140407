// The text of the fitted equation: on screen with the middle dot and the
// plot text's sub- and superscript codes, on the clipboard in the plain
// form an equation is typed in.
#include <string>

#include "core/core_state.h"
#include "core/text_utils.h"
#include "core/number_format.h"
#include "plotcalc/curve_fit.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from)) s.replace(p, from.size(), to);
}

// Every delimited one-letter token letter of s replaced by name; the scan
// goes on behind the inserted name.
void ReplaceToken(std::string& s, char letter, const std::string& name) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == letter && IsDelimitedToken(s, int32_t(i) + 1, 1)) {
      s.replace(i, 1, name);
      i += name.size();
    } else {
      ++i;
    }
  }
}

// " + t", or " - " and the magnitude when t carries a minus sign.
std::string SignedTerm(const std::string& t) {
  if (!t.empty() && t[0] == '-') return " - " + t.substr(1);
  return " + " + t;
}

}  // namespace

std::string TCurveFitModel::CoefficientText(int32_t k, bool showValues) const {
  std::string t;
  if (showValues) {
    const int32_t saved = CoreState.SignificantDigits;
    CoreState.SignificantDigits = ToClipboard ? 9 : 6;
    t = FormatValue(TDisplayFormat{kStyleAutomatic, 0}, Coefficients[size_t(k)]);
    CoreState.SignificantDigits = saved;
  } else {
    t = "a\\d" + std::to_string(SlotDigit[size_t(k)]) + "\\";
  }
  return t.substr(0, 30);
}

bool TCurveFitModel::MakeEqn(bool showValues) {
  if (FitType != 5) SlotDigit[0] = 0;
  EquationDisplay = CoefficientText(0, showValues);
  if (XNameText == kNoAxisName) return false;
  EquationDisplay = YNameText + "=" + EquationDisplay;
  const std::string m = ToClipboard ? "*" : std::string(1, kMiddleDot);
  switch (FitType) {
    case 1:
      for (int32_t i = 1; i <= PolyOrder && i < kMaxFitCoefficients; ++i) {
        SlotDigit[size_t(i)] = i;
        EquationDisplay += SignedTerm(CoefficientText(i, showValues)) + m + XNameText;
        if (i > 1) EquationDisplay += ToClipboard ? "^" + std::to_string(i) : "\\u" + std::to_string(i) + "\\";
      }
      break;
    case 2:
      SlotDigit[1] = 1;
      EquationDisplay += m + "exp(" + CoefficientText(1, showValues) + m + XNameText + ")";
      break;
    case 3: {
      SlotDigit[1] = 1;
      const std::string t = CoefficientText(1, showValues);
      EquationDisplay += m + XNameText + (ToClipboard ? "^(" + t + ")" : "\\u" + t + "\\");
      break;
    }
    case 4:
      SlotDigit[1] = 1;
      EquationDisplay += " " + SignedTerm(CoefficientText(1, showValues)) + (ToClipboard ? " * ln(" : m + "ln(") +
                         XNameText + ")";
      break;
    case 5: {
      std::string s = UpperCaseText(SessionState.CurveFitSettings.EquationText);
      ReplaceToken(s, 'Y', YNameText);
      ReplaceToken(s, 'X', XNameText);
      for (int32_t k = 0; k < CoefficientCount && k < kMaxFitCoefficients; ++k) {
        const std::string t = CoefficientText(k, showValues);
        const std::string token = "A" + std::to_string(SlotDigit[size_t(k)]);
        for (size_t p = s.find(token); p != std::string::npos; p = s.find(token)) s.replace(p, token.size(), t);
      }
      EquationDisplay = s;
      break;
    }
    default:
      break;
  }
  // Values with a minus sign after an operator.
  ReplaceAll(EquationDisplay, "--", "+");
  ReplaceAll(EquationDisplay, "-+", "-");
  ReplaceAll(EquationDisplay, "+-", "-");
  return true;
}

}  // namespace voq
