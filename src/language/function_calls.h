#pragma once
// Calls in a statement: built-in functions of the catalogue, the series forms
// SUM and PRODUCT, and the hand-off points for user FUNCTIONs, external
// functions and program units named in an equation.
//
// Every handler rewrites the call in the statement text into the shape the
// expression compiler reads: the name becomes one opcode byte, hidden
// arguments (sub-code, argument count, message index) are inserted as text,
// and the position is stepped back so that the rewritten call is read next.
// Array ranges X[a..b] in the arguments of MIN, MAX, AVERAGE and of a SUM of
// a list are expanded by the operand compiler while RangeInFunctionArguments
// (operands.h) is set. The limits of a series are EvalIndexExpression's.
// Positions are 1-based; the handlers receive the upper-cased name, the
// position of its first character (start) and of its last (p); the
// character after the name is at p + 1. Each returns whether it took the
// name; failures are left in CalcErrorCode.
#include <cstdint>
#include <string>

#include "core/extended.h"
#include "language/builtin_call_context.h"
#include "language/language_state_types.h"

namespace voq {

struct TArgumentListRecord;

// A SUM or PRODUCT expands to at most this many terms (error 75 beyond it):
// each term is a piece of text held until it is compiled.
inline constexpr int64_t kMaxSeriesTerms = 1000000;

// A built-in call at position p (only when the name is followed by "(" or
// is PI): checks the argument count, rewrites the name into its opcode byte
// (with the sub-code as a first argument) and steps p back. False when the
// catalogue has no such name.
bool CompileBuiltinCall(std::string& text, int32_t maxLength, const std::string& name,
                        int32_t start, int32_t& p);

// Scans the argument group whose "(" is at open. In message mode the first
// quoted text is taken out of the statement (with the separator that joined
// it to the next or previous argument) and its StringConstants index kept
// (an unterminated one is error 162). With a list, every argument is
// recorded by AddCallArgument, an array range X[a..b] as its first element
// followed by continuation entries. Error 1 when the group does not close.
void ScanCallArguments(std::string& text, int32_t open, bool takeMessageLiteral,
                       TArgumentListRecord* list, TCallArguments& result);

// Appends one argument code to a list: 0 opens a plain argument, a
// non-negative code a new argument group, a negative code continues the
// current group (a further element of a range).
void AddCallArgument(TArgumentListRecord* list, int32_t code);

// Expands SUM(term, i=lo, hi) ('+') or PRODUCT(...) ('*') into one term per
// index value. The text is cut after the call's "(" with byte 194 appended;
// the terms wait in PendingTextPieces. Error 233 (to the caller) when the
// arguments are not of the series form.
void ExpandSeries(TBuiltinCallContext& context, char seriesOperator);

// The order in which a name of an expression is offered to the call
// compilers, before the operand compiler takes it as a constant, a special
// name or a variable (SetNameCallCompiler of operands.h): built-in functions
// (only when followed by "(", or PI), then external functions, property
// functions, program-unit references and user functions. after: the
// character after the name. True when one of them took the name or set an
// error.
bool OfferToFunctionCompilers(std::string& text, int32_t maxLength, const std::string& name, char after,
                              int32_t start, int32_t& p);

// --- Hand-off points -----------------------------------------------------------
// The call forms whose tables do not exist yet are compiled by handlers that
// their own subsystems install. Until one is installed the name is not taken
// (it goes on down the chain and a name followed by "(" ends as error 378).
// The handlers are CallFormCompiler's (language_state_types.h).
void SetExternalFunctionCallCompiler(CallFormCompiler compiler);
void SetUserFunctionCallCompiler(CallFormCompiler compiler);

// An external (DLF) function call.
bool CompileExternalFunctionCall(std::string& text, int32_t maxLength, const std::string& name,
                                 int32_t start, int32_t& p);
// A user FUNCTION call, through the installed compiler (routine_calls.h
// holds the compiler itself, CompileUserFunctionCall).
bool DispatchUserFunctionCall(std::string& text, int32_t maxLength, const std::string& name,
                              int32_t start, int32_t& p);
// A MODULE or SUBPROGRAM named in an equation: the name becomes byte 253 and
// the equation's CalledUnit the unit's list index.
bool CompileUnitReference(std::string& text, int32_t maxLength, const std::string& name,
                          int32_t start, int32_t& p);

// The argument forms of CONVERT, the LOOKUP and INTERPOLATE families,
// INTERPOLATE2D, INTEGRALVALUE and INTEGRAL rewrite the arguments between
// context.Arguments.Open and .Close (keeping the positions up to date);
// CompileBuiltinCall then writes the opcode. Without an installed compiler
// the table forms are error 378 ("Function NAME is not defined."). UNITSYSTEM
// and CONVERTTEMP are compiled here, TABLEVALUE and UNCERTAINTYOF in
// table_value_forms.h, INTEGRAL and INTEGRALVALUE in integral_forms.h.
// The compiler is a BuiltinFormCompiler (language_state_types.h).
void SetBuiltinFormCompiler(BuiltinFormCompiler compiler);

// CONVERT(from, to): the arguments become the factor (found now when both
// unit texts are known, else 9999 for the evaluator to find), the from
// operand and the to operand (20000 + a string index, or a string
// variable's name). Error 303 unless there are two arguments.
void CompileConvert(TBuiltinCallContext& context);
// UNITSYSTEM('keyword'): the quoted keyword becomes its index 1..17.
void CompileUnitSystem(TBuiltinCallContext& context);
// CONVERTTEMP(from, to, value): the two scales become their operands
// (20000 + a string index, or a string variable's name).
void CompileConvertTemp(TBuiltinCallContext& context);

}  // namespace voq
