/*
 * Converts values to text and typed text to values, with CoreState supplying the digit count and
 * decimal separator. FormatValue hands explicit styles to RealToStr; for the automatic style it
 * asks ChooseNumberDigitsSafe for a notation and digit count, converts with '.', trims, and puts
 * in DecimalSeparator last. RoundTripText drives that same path with SignificantDigits changed
 * temporarily and checks each text through ParseReal. ReadEditNumber goes the other way, from an
 * entry through StrToReal to a range check.
 */
#include "core/number_format.h"

#include <cfenv>
#include <cmath>

#include "core/core_state.h"
#include "core/locale_settings.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/numeric_library.h"
#include "core/text_utils.h"

namespace voq {



namespace {

// Not ln 10: the digit counts of the automatic format are defined with this
// constant (1000 gives 0.99988 decimals before truncation, not 1).
constexpr Extended kDigitLogDivisor = 2.3025L;
constexpr int32_t kEditTextLength = 255;

Extended PowerOfTen(int32_t n) { return ExactPowerOfTen(n); }

// Integer part (toward zero) of sd - ln|x| / 2.3025; 0 when that cannot be
// formed (a value whose logarithm or truncation raises).
int32_t DecimalsFor(int32_t sd, Extended ax) {
  // The caller's floating-point flags are set aside, so the test below sees only what this
  // calculation raised, and are put back afterwards.
  fexcept_t saved;
  fegetexceptflag(&saved, FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  // With sd 4, 273.15 gives 4 - 2.44 = 1.56, so 1 decimal; 0.005 gives 4 + 2.30, so 6.
  const Extended d = std::trunc(static_cast<Extended>(sd) - std::log(ax) / kDigitLogDivisor);
  const bool raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
  fesetexceptflag(&saved, FE_ALL_EXCEPT);
  if (raised || !std::isfinite(d) || std::fabs(d) > 1E6L) return 0;
  return static_cast<int32_t>(d);
}

}  // namespace

void ChooseNumberDigitsSafe(TDisplayFormat& format, int32_t significantDigits, Extended x) {
  const int32_t sd = significantDigits;
  const Extended ax = std::fabs(x);
  if (x == 0) {
    format.Style = kStyleFixed;
    format.Digits = 2;
    return;
  }
  if (ax < 1E-6L) {
    format.Style = kStyleExponential;
    format.Digits = static_cast<int16_t>(sd - 1);
    return;
  }
  int32_t d = DecimalsFor(sd, ax);
  if (d > sd || d < 0) {
    // A negative count means more integer digits than sd, so no decimals: 50000 with sd 3 gives
    // -1, then 0. Counts above sd, from small values, stay as they are.
    if (ax > PowerOfTen(sd)) {
      d = 0;
    } else if (ax > PowerOfTen(sd - 1)) {
      d = sd;
    }
  }
  if (ax > 1E6L) {
    format.Style = kStyleExponential;
    format.Digits = static_cast<int16_t>(sd - 1);
  } else {
    format.Style = kStyleFixed;
    format.Digits = static_cast<int16_t>(d);
  }
}

void ChooseNumberDigits(TDisplayFormat& format, int32_t significantDigits, Extended x) {
  const int32_t sd = significantDigits;
  const Extended ax = std::fabs(x);
  if (x == 0) {
    format.Style = kStyleFixed;
    format.Digits = 2;
    return;
  }
  if (ax < 1E-8L) {
    format.Style = kStyleExponential;
    format.Digits = 3;
    return;
  }
  int32_t d = DecimalsFor(sd, ax);
  if (d > sd || d < 0) {
    if (ax > PowerOfTen(sd)) {
      d = 0;
    } else if (ax <= PowerOfTen(sd - 1)) {
      // Small values are capped one above sd: 0.005 with sd 4 gets 5 decimals here, where
      // ChooseNumberDigitsSafe leaves 6.
      d = sd + 1;
    } else {
      d = sd;
    }
  }
  format.Style = kStyleFixed;
  format.Digits = static_cast<int16_t>(d);
}

void FormatValue(std::string& text, const TDisplayFormat& format, Extended x) {
  // The blank marks a value nobody computed or entered: shown as a number
  // it would read as a result.
  if (IsBlank(x) && format.Style != kStyleStringConstant) {
    text.clear();
    return;
  }
  if (format.Style != kStyleAutomatic) {
    RealToStr(text, format, x);
    return;
  }
  TDisplayFormat chosen = format;
  ChooseNumberDigitsSafe(chosen, CoreState.SignificantDigits, x);
  if (chosen.Style == kStyleFixed) {
    text = FixedConversion(x, chosen.Digits);
    // Zeros are dropped only behind a point, or 100 would become 1. 2.000 becomes "2." here and
    // loses its point further down.
    if (chosen.Digits > 0 && text.find('.') != std::string::npos) {
      while (!text.empty() && text.back() == '0') text.pop_back();
    }
  } else {
    // Digits counts decimals, hence the + 1. The conversion writes at least two significant
    // digits, so for Digits 0 " 1.2E-0007" becomes " 1.2E-07" and then " 1E-07".
    text = ExponentialConversion(x, chosen.Digits + 1);
    const size_t e = text.find('E');
    if (e != std::string::npos) {
      for (int k = 0; k < 2 && e + 2 < text.size() && text[e + 2] == '0'; ++k) text.erase(e + 2, 1);
      if (chosen.Digits == 0 && e >= 2) text.erase(e - 2, 2);
    }
  }
  text = TrimLeftBlanks(text);
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (IsInfinityValue(x)) text = x < 0 ? "-infinity" : "infinity";
  // The separator goes in last because the steps above look for '.'.
  if (CoreState.DecimalSeparator != '.') {
    const size_t point = text.find('.');
    if (point != std::string::npos) text[point] = CoreState.DecimalSeparator;
  }
}

std::string FormatValue(const TDisplayFormat& format, Extended x) {
  std::string text;
  FormatValue(text, format, x);
  return text;
}

std::string RoundTripText(Extended x) {
  constexpr int32_t kMostDigits = 18;  // what the exponential conversion writes at most
  const int32_t saved = CoreState.SignificantDigits;
  std::string text;
  // 273.15 gives "273" at 2 and 3, one decimal at 4 and "273.15" at 5, where the loop stops. If no
  // text reads back as x, the 18-digit attempt is returned; a blank value stays empty.
  for (int32_t k = 2; k <= kMostDigits; ++k) {
    CoreState.SignificantDigits = k;
    FormatValue(text, TDisplayFormat{kStyleAutomatic, 0}, x);
    bool ok = false;
    const Extended back = ParseReal(text, ok);
    if (ok && back == x) break;
  }
  CoreState.SignificantDigits = saved;
  return text;
}

void ReadEditNumber(const std::string& text, Extended& value, bool& ok, Extended low,
                    Extended high, int32_t mode) {
  std::string entry = text.substr(0, kEditTextLength);
  // A lone blank holds no digits, so StrToReal reports an error position and an empty entry is
  // rejected.
  if (entry.empty()) entry = " ";
  ok = true;
  Extended x = 0;
  int32_t errorPos = 0;
  StrToReal(entry, x, errorPos);
  if (mode < 0 || errorPos != 0) ok = false;
  // Unreadable text leaves x at 0, which could lie within the limits, so the range check must not
  // run and overwrite ok.
  if (ok) {
    switch (mode) {
      case 1: ok = x > low; break;
      case 2: ok = x >= low; break;
      case 3:
      case 6: ok = low <= x && x <= high; break;
      case 4: ok = x <= high; break;
      case 5: ok = low < x && x < high; break;
      case 65: ok = low <= x && x < high; break;
      default: break;  // 0 and unlisted modes: any number
    }
  }
  if (!ok) ThrottledBeep();
  value = ok ? x : 0;
}

}  // namespace voq
