/*
 * Turns unit texts such as "kg/(m-s)" into a size factor and a vector of dimension exponents, and
 * derives conversion factors and display texts from them. ConvertUnitFactor normalises both texts
 * and passes each to EvalUnitExpression, which splits off parenthesised groups and hands the flat
 * pieces to EvalUnitTerm, where single names are looked up. Errors travel through
 * CoreState.CalcErrorCode, not through return values, so it must be 0 on entry and be tested after
 * each step. UnitsState.UnitSearchFromEnd is a second shared setting, which ConvertUnitFactor
 * switches for its retry and puts back.
 */
#include "units/unit_expressions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
#include <system_error>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/number_text.h"
#include "core/numeric_library.h"
#include "core/text_utils.h"
#include "units/units_state.h"

namespace voq {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal text with "." as the point, whatever the system separator:
// unit texts are written that way. errorPos: 0-based position of the first
// character that does not fit, or npos.
bool ReadPlainDecimal(const std::string& text, Extended& value, size_t& errorPos) {
  errorPos = std::string::npos;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      errorPos = i;
      return false;
    }
  }
  // A lone sign or point is no number; errorPos then lies just past the end, which callers can
  // tell from a bad character inside the text.
  if (!digits) {
    errorPos = text.size();
    return false;
  }
  // from_chars reads "." whatever the process locale is.
  const char* first = text.data();
  // from_chars accepts a leading minus but no plus, so the plus is stepped over.
  if (*first == '+') ++first;
  const auto result = std::from_chars(first, text.data() + text.size(), value);
  // A number outside the range also fails here, with errorPos still npos because every character
  // was acceptable.
  return result.ec == std::errc();
}

// Exponents are added to the running sums, not assigned, so the caller must start from a cleared
// vector. Dividing by a unit with exponent 2 adds -2 and divides the factor.
void Apply(Extended unitFactor, const TDimensionVector& unitExponents, bool divide, Extended& factor,
           TDimensionVector& exponents) {
  for (int k = 0; k < kDimensionCount; ++k) {
    exponents[k] += divide ? -unitExponents[k] : unitExponents[k];
  }
  factor = divide ? factor / unitFactor : factor * unitFactor;
}

// The value of the text inside "^( )": a/b or a number.
Extended ParenthesisedPowerValue(std::string text) {
  text = TrimLeftBlanks(text);
  if (!text.empty() && text[0] == kUnaryMinusMark) text[0] = '-';
  const size_t slash = text.find('/');
  Extended a = 0;
  Extended b = 1;
  size_t errorPos = 0;
  bool ok = false;
  if (slash != std::string::npos) {
    ok = ReadPlainDecimal(TrimBlanksAndControls(text.substr(0, slash)), a, errorPos) &&
         ReadPlainDecimal(TrimBlanksAndControls(text.substr(slash + 1)), b, errorPos);
    if (ok) a /= b;
  } else {
    ok = ReadPlainDecimal(TrimBlanksAndControls(text), a, errorPos);
  }
  if (!ok) {
    CoreState.CalcErrorCode = kMsgSyntaxError;
    return BlankValue;
  }
  return a;
}

// A group raised to its whole power n: as many products as n says, taken
// by squaring, so that a power of any size costs a few dozen products.
Extended GroupPower(Extended groupFactor, Extended n) {
  // The bound keeps the cast to int32_t defined; larger powers go through PowerReal.
  if (std::fabs(n) <= static_cast<Extended>(INT32_MAX)) return IntPower(static_cast<int32_t>(n), groupFactor);
  return PowerReal(groupFactor, n);
}

// A size or a dimension no number holds: the expression's powers took it
// past the number range.
bool OutOfRange(Extended factor, const TDimensionVector& exponents) {
  // A zero size means the powers ran below the smallest number, and it would also be a zero
  // divisor in ConvertUnitFactor.
  if (!std::isfinite(factor) || factor == 0) return true;
  for (const Extended e : exponents) {
    if (!std::isfinite(e)) return true;
  }
  return false;
}

}  // namespace

// Compares exactly and includes the angle, unlike ConvertUnitFactor, which lets the angle differ.
bool SameDimensions(const TDimensionVector& a, const TDimensionVector& b) {
  for (int k = 0; k < kDimensionCount; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

// Reads a text without parentheses from left to right, adding to the caller's exponents and
// returning the factor. For "m^2/s" the name M is applied with power 2, the slash flips the
// direction, and S is divided out at the closing separator. After an error the result is 1, but
// exponents may already hold the units read before it.
Extended EvalUnitTerm(const std::string& termIn, TDimensionVector& exponents) {
  std::string t = termIn;
  bool numerator = true;
  if (!t.empty() && t[0] == '/') {
    t.erase(0, 1);
    numerator = false;
  }
  if (t.empty()) return 1.0L;
  size_t slashes = 0;
  for (char c : t) slashes += c == '/' ? 1 : 0;
  // The leading slash has been taken off before the count, so "/kg/m" is allowed while "kg/m/s" is
  // an error.
  if (slashes > 1) {
    CoreState.CalcErrorCode = kMsgUnitDivision;
    return 1.0L;
  }
  std::string s;
  for (char c : t) {
    if (c != ' ') s.push_back(c);
  }
  // A closing separator makes the loop apply the last name like the others; messages cut it off
  // again.
  s.push_back('-');
  Extended factor = 1.0L;
  bool negativePower = false;
  size_t start = 0;
  size_t i = 0;
  // Captures start and i by reference, so it gives the text between the last separator and the
  // current position, in the upper case and length used for the lookup.
  auto nameHere = [&]() { return UpperCaseByLocale(s.substr(start, i - start)).substr(0, kUnitNameLength); };
  auto applyName = [&](const std::string& name, Extended power, bool usePower) {
    TDimensionVector e{};
    Extended f = FindUnitDefinition(name, e);
    // A power raises the size and multiplies the exponents: size 1000 with length exponent 1,
    // squared, becomes 1000000 with exponent 2.
    if (usePower) {
      f = PowerReal(f, power);
      for (Extended& x : e) x *= power;
    }
    Apply(f, e, !(numerator && !negativePower), factor, exponents);
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '-' || c == '*' || c == kMiddleDot || c == kUnaryMinusMark) {
      negativePower = false;
      // A minus before a digit from 1 to 9 is the sign of a power, not a separator. In "m^-2" it
      // is erased without moving i, so the next pass reads 2 at the same place with the name M
      // still pending and divides by it.
      if (i + 1 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '9') {
        s.erase(i, 1);
        negativePower = true;
        continue;
      }
      const std::string name = nameHere();
      // The name is empty when a power has just been applied, as at the hyphen in "m^2-kg".
      if (!name.empty()) applyName(name, 1, false);
      ++i;
      start = i;
    } else if (c == '/') {
      negativePower = false;
      const std::string name = TrimBlanksAndControls(nameHere());
      if (!name.empty()) applyName(name, 1, false);
      ++i;
      start = i;
      // Flipping, rather than setting to false, makes a group behind a slash come out right:
      // "/(kg/m)" arrives as "/kg/m", so kg is divided and m multiplied.
      numerator = !numerator;
    } else if (c == '^') {
      negativePower = false;
      // The caret is dropped because digits behind a name already mean a power; "m^2" and "m2"
      // read the same.
      s.erase(i, 1);
    } else if (IsDigit(c) || c == '.') {
      size_t end = i;
      while (end < s.size() && (IsDigit(s[end]) || s[end] == '.')) ++end;
      const char after = end < s.size() ? s[end] : '-';
      // Digits are a power only when a separator follows them. The closing hyphen lets this work
      // at the end of the text too.
      if (after != '*' && after != '-' && after != '/' && after != '^' && after != ' ' &&
          after != kMiddleDot) {
        i = end;  // part of the name, as in inH2O
        continue;
      }
      const std::string name = nameHere();
      if (name.empty()) {
        // A 1 without a name stands for an empty numerator: "1/s" shrinks to "/s". Other bare
        // numbers, as in "2/s", are reported as an unknown unit.
        if (s[end - 1] == '1') {
          s.erase(end - 1, 1);
          continue;
        }
        SetMessageArg(1, s.substr(start, s.size() - 1 - start));
        CoreState.CalcErrorCode = kMsgUnknownUnitSpecification;
        return 1.0L;
      }
      const std::string run = s.substr(i, end - i);
      Extended power = 0;
      size_t errorPos = 0;
      if (!ReadPlainDecimal(run, power, errorPos)) {
        // Digits alone that no number holds are no power a unit can have.
        if (errorPos >= run.size()) {
          SetMessageArg(1, s.substr(start, s.size() - 1 - start));
          CoreState.CalcErrorCode = kMsgUnknownUnitSpecification;
          return 1.0L;
        }
        SetMessageArg(1, run.substr(errorPos, 1));
        SetMessageArg(2, s.substr(start, s.size() - 1 - start));
        CoreState.CalcErrorCode = kMsgIllegalCharacter;
        return 1.0L;
      }
      applyName(name, power, true);
      i = end;
      start = i;
    } else {
      ++i;
    }
  }
  return factor;
}

// Clears exponents, rewrites parenthesised powers, then consumes the text group by group, with s
// always holding the part not yet counted. If an error is already set it returns 1 with zero
// exponents; an error met on the way also gives 1, but may leave partial exponents.
Extended EvalUnitExpression(const std::string& text, TDimensionVector& exponents) {
  exponents = TDimensionVector{};
  Extended factor = 1.0L;
  std::string s = text;
  // Parenthesised powers become plain numbers: m^(1/2) -> m^0.50000.
  for (size_t p = s.find("^("); p != std::string::npos && CoreState.CalcErrorCode == 0; p = s.find("^(")) {
    const size_t close = s.find(')', p + 2);
    if (close == std::string::npos) {
      CoreState.CalcErrorCode = kMsgUnmatchedParentheses;
      break;
    }
    const Extended value = ParenthesisedPowerValue(s.substr(p + 2, close - p - 2));
    if (CoreState.CalcErrorCode != 0) break;
    // A quotient by zero, or one no number holds, is no power.
    if (!std::isfinite(value)) {
      SetMessageArg(1, s.substr(p + 1, close - p));
      CoreState.CalcErrorCode = kMsgUnknownUnitSpecification;
      break;
    }
    char buffer[64];
    // Five decimals are kept, so a power of 1/3 becomes 0.33333 and the exponents carry that
    // rounded value.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 5);
    s = s.substr(0, p + 1) + std::string(buffer, written.ptr) + s.substr(close + 1);
  }
  int j = 0;
  bool leadingSlash = false;
  size_t i = 0;
  bool powerEnded = false;
  while (CoreState.CalcErrorCode == 0 && i < s.size()) {
    const char c = s[i];
    if (c == '(') {
      // Text ahead of a group is counted first and cut off, so that the group starts at position
      // 0.
      if (i > 0 && j == 0) {
        std::string t = TrimBlanksAndControls(s.substr(0, i));
        leadingSlash = !t.empty() && t[0] == '/';
        const bool endsWithSlash = !t.empty() && t.back() == '/';
        // A separator left over from the group before, as in "(m)-(s)", belongs to no name.
        if (!t.empty() && (t[0] == '-' || t[0] == '*')) t.erase(0, 1);
        factor *= EvalUnitTerm(t, exponents);
        s.erase(0, i);
        // The slash moves inside the group: "kg/(m-s)" counts kg, then leaves "(/m-s)", whose
        // units are all divided.
        if (endsWithSlash) s.insert(1, "/");
        i = 0;
      }
      ++j;
      ++i;
    } else if (c == ')') {
      // Depth 2 or more at a closing parenthesis means nested groups, which are refused; depth 0
      // means a parenthesis that was never opened.
      if (j != 1) {
        CoreState.CalcErrorCode = j >= 2 ? kMsgConvertNestedParentheses : kMsgConvertParentheses;
        break;
      }
      const size_t open = s.rfind('(', i);
      std::string group = (leadingSlash ? "/" : "") + s.substr(open + 1, i - open - 1);
      // When the text between two groups is just "/", as in "(m)/(s)", it is both leading and
      // trailing and has been added twice; one slash is enough.
      if (group.rfind("//", 0) == 0) group.erase(0, 1);
      group = TrimBlanksAndControls(group);
      // The group gets its own exponents because a power behind it must multiply them without
      // touching what was counted before.
      TDimensionVector groupExponents{};
      const Extended groupFactor = EvalUnitTerm(group, groupExponents);
      if (CoreState.CalcErrorCode != 0) {
        for (int k = 0; k < kDimensionCount; ++k) exponents[k] += groupExponents[k];
        break;
      }
      std::string rest = s.substr(i + 1);
      rest = TrimLeftBlanks(rest);
      Extended n = 1;
      if (!rest.empty() && rest[0] == '^') {
        std::string after = rest.substr(1);
        size_t run = 0;
        while (run < after.size() && (IsDigit(after[run]) || after[run] == '(' || after[run] == ')' ||
                                      after[run] == '-' || after[run] == kUnaryMinusMark)) {
          ++run;
        }
        // A single character left over is taken into the power, so that a stray one makes the
        // number unreadable instead of being passed over.
        if (run + 1 == after.size()) run = after.size();
        std::string power = after.substr(0, run);
        int depth = 0;
        bool balanced = true;
        for (char pc : power) {
          depth += pc == '(' ? 1 : pc == ')' ? -1 : 0;
          if (depth < 0) balanced = false;
        }
        if (!balanced || depth != 0) {
          CoreState.CalcErrorCode = kMsgUnmatchedParentheses;
          break;
        }
        while (power.size() >= 2 && power.front() == '(' && power.back() == ')') {
          power = power.substr(1, power.size() - 2);
        }
        if (!power.empty() && power[0] == kUnaryMinusMark) power[0] = '-';
        // A separator after the power starts text that is ignored: (m/s)^2-kg.
        while (power.size() > 1 && (power.back() == '-' || power.back() == kUnaryMinusMark)) power.pop_back();
        // A whole number of any size (the run holds digits and minus signs
        // alone): one that no number holds, or no number at all, is no power.
        Extended value = 0;
        size_t errorPos = 0;
        if (!ReadPlainDecimal(power, value, errorPos)) {
          SetMessageArg(1, after);
          CoreState.CalcErrorCode = kMsgUnknownUnitSpecification;
          break;
        }
        n = value;
        // A powered group ends the reading. The flag also keeps the step after the loop from
        // evaluating s, which still contains this group.
        powerEnded = true;
      }
      // The group counts with its net power n: 1/group for n < 0, nothing for 0.
      factor *= GroupPower(groupFactor, n);
      for (int k = 0; k < kDimensionCount; ++k) exponents[k] += groupExponents[k] * n;
      if (powerEnded) {
        j = 0;
        break;
      }
      // Without a power, scanning goes on with what follows: after the group in "(kg-m)/s^2", s is
      // "/s^2".
      s = rest;
      i = 0;
      j = 0;
    } else {
      ++i;
    }
  }
  // Text without groups, or the tail behind the last one, is still uncounted here. A depth other
  // than 0 means a group was never closed.
  if (CoreState.CalcErrorCode == 0 && !powerEnded && j == 0 && !s.empty() && s.find('(') == std::string::npos) {
    factor *= EvalUnitTerm(s, exponents);
  } else if (CoreState.CalcErrorCode == 0 && j != 0) {
    CoreState.CalcErrorCode = kMsgConvertParentheses;
  }
  if (CoreState.CalcErrorCode == 0 && OutOfRange(factor, exponents)) CoreState.CalcErrorCode = kMsgOverflowException;
  if (CoreState.CalcErrorCode != 0) return 1.0L;
  return factor;
}

namespace {

// Strips enclosing brackets and quotes and turns "*" into the hyphen separator, so "[kg*m]"
// becomes "kg-m". The star in ")*(" stays and is dropped later as a leftover separator between
// groups.
std::string PrepareConvertText(std::string s) {
  if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
  RemoveQuoteChars(s);
  for (size_t k = 1; k + 1 < s.size(); ++k) {
    if (s[k] == '*' && !(s[k - 1] == ')' && s[k + 1] == '(')) s[k] = '-';
  }
  return s;
}

// The internal unary minus mark is shown as an ordinary hyphen in messages.
std::string WithHyphens(std::string s) {
  for (char& c : s) {
    if (c == kUnaryMinusMark) c = '-';
  }
  return s;
}

}  // namespace

// The factor is the size of fromUnits over that of toUnits: sizes 1000 and 10 give 100. With an
// error already set, both outputs stay untouched; a failure met here sets them to 1 and "1" and
// leaves the code for the caller.
void ConvertUnitFactor(const std::string& fromUnits, const std::string& toUnits, Extended& factor,
                       std::string& factorText) {
  if (CoreState.CalcErrorCode != 0) return;
  auto fail = [&]() {
    factor = 1.0L;
    factorText = "1";
  };
  UnitsState.UnitSearchFromEnd = false;
  const std::string a = PrepareConvertText(fromUnits);
  if (CoreState.CalcErrorCode != 0) return fail();
  const std::string b = PrepareConvertText(toUnits);
  if (CoreState.CalcErrorCode != 0) return fail();
  TDimensionVector dA{};
  TDimensionVector dB{};
  Extended fA = EvalUnitExpression(a, dA);
  if (CoreState.CalcErrorCode != 0) return fail();
  Extended fB = EvalUnitExpression(b, dB);
  if (CoreState.CalcErrorCode != 0) return fail();
  auto differ = [&]() {
    for (int k = 0; k < kDimensionCount; ++k) {
      // The angle is left out, so radian/sec and 1/sec convert into each other.
      if (k != kAnglePosition && dA[k] != dB[k]) return true;
    }
    return false;
  };
  if (differ()) {
    // Taken before the retry overwrites dA and dB, so the message shows the dimensions of the
    // first reading.
    const std::string args[4] = {WithHyphens(a), DimensionFormula(dA), WithHyphens(b), DimensionFormula(dB)};
    // A name defined under two dimensions: try its last definition.
    UnitsState.UnitSearchFromEnd = true;
    fA = EvalUnitExpression(a, dA);
    // The last definition of the source units is tried against the first reading of the target,
    // and only if that fails are the target units read from the end too. The error is cleared in
    // between, because EvalUnitExpression would otherwise do nothing.
    bool still = CoreState.CalcErrorCode != 0 || differ();
    if (still) {
      CoreState.CalcErrorCode = 0;
      fB = EvalUnitExpression(b, dB);
      still = CoreState.CalcErrorCode != 0 || differ();
    }
    // Put back before either exit, so that later lookups search in the usual direction.
    UnitsState.UnitSearchFromEnd = false;
    if (still) {
      for (int k = 0; k < 4; ++k) SetMessageArg(k + 1, args[k]);
      CoreState.CalcErrorCode = kMsgInconsistentUnits;
      CoreState.MessageHelpContext = 181;
      return fail();
    }
  }
  // Two sizes each in range may have a quotient beyond it.
  if (OutOfRange(fA / fB, TDimensionVector{})) {
    CoreState.CalcErrorCode = kMsgOverflowException;
    return fail();
  }
  factor = fA / fB;
  factorText = FactorDisplayText(factor);
}

// Mid-sized factors are written in fixed notation and the others with an exponent, both without
// trailing zeros.
std::string FactorDisplayText(Extended x) {
  const Extended ax = std::fabs(x);
  std::string text;
  if (ax >= 0.001L && ax <= 1000000.0L) {
    // The quotient is close to the decimal logarithm, so larger numbers get fewer decimals: 25.4
    // gives 6 - 1.405, cut to 4, and 1000000 gives 0. Below 1 the count would pass 6 and is held
    // there.
    int64_t d = static_cast<int64_t>(6 - std::log(ax) / 2.3025L);
    if (d > 6 || d < 0) d = 6;
    text = RealToStr(TDisplayFormat{kStyleFixed, static_cast<int16_t>(d)}, x);
    const size_t point = text.find_first_of(".,");
    // Zeros are removed only behind a decimal point, so those of a whole number such as 1000000
    // survive.
    if (point != std::string::npos) {
      while (text.size() > point + 1 && text.back() == '0') text.pop_back();
      if (text.size() == point + 1) text.pop_back();
    }
    return text;
  }
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 5);
  text.assign(buffer, written.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  size_t e = text.find('E');
  // Works backwards from the E: "2.00000E+06" loses its zeros, then the point, then the plus sign,
  // and ends as "2E06".
  while (e > 0 && text[e - 1] == '0') {
    text.erase(e - 1, 1);
    --e;
  }
  if (e > 0 && text[e - 1] == '.') {
    text.erase(e - 1, 1);
    --e;
  }
  if (e + 1 < text.size() && text[e + 1] == '+') text.erase(e + 1, 1);
  // to_chars writes a point whatever the settings, so the user's separator is put in last.
  if (CoreState.DecimalSeparator != '.') {
    const size_t point = text.find('.');
    if (point != std::string::npos) text[point] = CoreState.DecimalSeparator;
  }
  return text;
}

// Positive exponents come first, then a slash and the negative ones with their sign turned: length
// 2, mass 1 and time -2 give "(L^2-M/T^2)". Without positive ones the text starts "(/", and with
// none at all it is "()". Powers between -1 and 1 show the bare letter, so 0.5 looks like 1.
std::string DimensionFormula(const TDimensionVector& e) {
  // Rounded to a whole number and written out in full, however large a
  // unit text made it.
  auto power = [](Extended x) {
    char buffer[5000];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, RoundReal(x), std::chars_format::fixed, 0);
    return std::string(buffer, written.ptr);
  };
  std::string text = "(";
  bool first = true;
  for (int k = 0; k < kDimensionCount; ++k) {
    if (e[k] > 0) {
      if (!first) text += "-";
      first = false;
      text.push_back(kDimensionLetters[k]);
      if (e[k] > 1) text += "^" + power(e[k]);
    }
  }
  bool anyNegative = false;
  for (Extended x : e) anyNegative = anyNegative || x < 0;
  if (anyNegative) {
    text += "/";
    // The first unit behind the slash needs no hyphen, so the flag starts over.
    first = true;
    for (int k = 0; k < kDimensionCount; ++k) {
      if (e[k] < 0) {
        if (!first) text += "-";
        first = false;
        text.push_back(kDimensionLetters[k]);
        if (e[k] < -1) text += "^" + power(-e[k]);
      }
    }
  }
  return text + ")";
}

}  // namespace voq
