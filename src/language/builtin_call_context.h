#pragma once
// What the compiler of a built-in call (function_calls.h) learns about the
// call and hands to the forms that compile their own arguments (units,
// tables, integrals: lookup_forms.h, table_value_forms.h, integral_forms.h).
// The forms sit below the call compiler, which dispatches to them, and read
// only this of it.
#include <cstdint>
#include <string>

namespace voq {

struct TFunctionCatalogEntry;

// What CompileBuiltinCall learns about a call's argument group.
struct TCallArguments {
  int32_t Open = 0;            // the "(" after the name
  int32_t Close = 0;           // the ")" that closes it
  int32_t Count = 0;           // top-level separators + 1
  int32_t LastSeparator = 0;   // position of the last top-level separator, 0 none
  int32_t FirstBracket = 0;    // position of the first "[", 0 none
  bool FirstIsString = false;  // the first argument ends in "$"
  bool HasLiteral = false;     // message mode: a literal was taken out
  int32_t MessageIndex = 0;    // its StringConstants index
  int32_t Values = 0;          // with a list: recorded entries (ranges expanded)
};

// The compiler context of one built-in call, handed to the forms that
// compile their own arguments (units, tables, integrals).
struct TBuiltinCallContext {
  std::string* Text = nullptr;
  int32_t MaxLength = 0;
  std::string Name;       // upper-cased
  std::string TypedName;  // as written in the statement
  int32_t Start = 0;      // first character of the name
  const TFunctionCatalogEntry* Entry = nullptr;
  TCallArguments Arguments;
};

}  // namespace voq
