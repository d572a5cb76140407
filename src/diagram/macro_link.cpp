/*
 * Turns a macro link's text into a file name and a list of parameter values. ParseLinkedMacro cuts
 * the text after the extension, then takes parameters off the remainder one at a time and swaps
 * variable names for values. Errors are left in the shared calculation error code, which must be
 * zero on entry for a parse to succeed.
 */
#include "diagram/macro_link.h"

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/number_format.h"
#include "core/text_utils.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"

namespace voq {
namespace {

constexpr int32_t kMacroExtensionHelp = 221;
constexpr const char* kMacroExtension = ".VMF";

// The value a parameter passes: a main-program variable's value in its
// display format, anything else as written.
std::string ParameterValue(const std::string& parameter) {
  // Testing A to Z is enough because ParseLinkedMacro hands over upper-cased text.
  if (parameter[0] < 'A' || parameter[0] > 'Z') return parameter;
  // Set before the lookup, since FindVariable is given no unit of its own.
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  if (ModelState.MainProgramUnit == nullptr) return parameter;
  const int32_t i = FindVariable(parameter);
  const TVariableRecord* v = ModelState.MainProgramUnit->Variable(i);
  if (v == nullptr) return parameter;
  return FormatValue(TDisplayFormat{v->Style, v->Digits}, v->Value);
}

}  // namespace

bool NextMacroParameter(std::string& rest, std::string& parameter) {
  const size_t start = rest.find_first_not_of(' ');
  if (start == std::string::npos) {
    parameter.clear();
    rest.clear();
    return true;
  }
  int depth = 0;
  size_t k = start;
  for (; k < rest.size(); ++k) {
    const char c = rest[k];
    if (c == '(' || c == ')') {
      SetCalcError(kMsgIllegalVariableName);
      return false;
    }
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (c == ' ') break;
    // With a comma separator, A[1,2] stays whole while X1,5 splits into X1 and 5.
    if (depth == 0 && (c == ',' || c == ';') && c == CoreState.ArgumentSeparator) break;
  }
  parameter = rest.substr(start, k - start);
  rest = k < rest.size() ? rest.substr(k + 1) : std::string();
  return true;
}

bool ParseLinkedMacro(const std::string& target, TLinkedMacro& macro) {
  macro = TLinkedMacro{};
  const std::string upper = UpperCaseText(target);
  // The position found here also cuts target, so upper-casing must keep the length.
  const size_t at = upper.find(kMacroExtension);
  if (at == std::string::npos) {
    SetCalcErrorWithHelp(kMsgMacroExtension, kMacroExtensionHelp);
    return false;
  }
  // The extension is found in any case, but the file name keeps its own:
  // folders and files differ by case on this system.
  macro.FileName = target.substr(0, at + 4);
  std::string rest = TrimBlanks(upper.substr(at + 4));
  macro.HasParameters = !rest.empty();
  while (!rest.empty() && CoreState.CalcErrorCode == 0) {
    std::string parameter;
    if (!NextMacroParameter(rest, parameter)) return false;
    // With a comma separator, "X1 , 5" ends X1 at the blank and leaves ", 5", whose first piece is
    // empty.
    if (parameter.empty()) continue;
    macro.Parameters.push_back(ParameterValue(parameter));
  }
  return CoreState.CalcErrorCode == 0;
}

}  // namespace voq
