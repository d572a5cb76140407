#pragma once
// The calculation error and the few program-wide globals that every routine
// uses to report a failure: a routine stores a message number (named in
// core/message_ids.h) in CalcErrorCode, fills the MessageArgs its text needs
// and returns a marker value; callers test CalcErrorCode after each step.
#include <array>
#include <cstdint>
#include <string>

#include "core/core_state.h"

namespace voq {

// The length a message argument is cut to.
inline constexpr size_t kMessageArgLength = 120;

// The calculation error, its arguments and the abort poll's clock, each a
// member of the core state (core/core_state.h), where their meaning is
// given. The evaluator tests CalcErrorCode after every word it runs: a
// reference bound here, to a member of an object whose address is known at
// compile time, is read as directly as the member itself, where one defined
// in another file would cost a load of its address on every use.
inline int32_t& CalcErrorCode = CoreState.CalcErrorCode;
inline std::array<std::string, 5>& MessageArgs = CoreState.MessageArgs;
inline std::string& MessageText = CoreState.MessageText;
inline int32_t& MessageHelpContext = CoreState.MessageHelpContext;
inline int32_t& CalcErrorStart = CoreState.CalcErrorStart;
inline int32_t& CalcErrorEnd = CoreState.CalcErrorEnd;
inline bool& AbortRequested = CoreState.AbortRequested;
inline TEquationRecord*& WarningEquation = CoreState.WarningEquation;
inline bool& DiagramInputStatement = CoreState.DiagramInputStatement;
inline int32_t& LastAbortPollTicks = CoreState.LastAbortPollTicks;
inline int32_t& AbortPollCountdown = CoreState.AbortPollCountdown;
inline int32_t& BusyCursorSwitchTicks = CoreState.BusyCursorSwitchTicks;
inline bool& BusyCursorAlternate = CoreState.BusyCursorAlternate;
inline int32_t& LastBeepTicks = CoreState.LastBeepTicks;

// Sets MessageArgs[index] (1..4), cut to the argument length.
void SetMessageArg(int index, const std::string& text);
// Sets CalcErrorCode and, optionally, the first argument.
void SetCalcError(int32_t code);
void SetCalcError(int32_t code, const std::string& arg1);
// Sets CalcErrorCode with the help context the alert offers for it.
void SetCalcErrorWithHelp(int32_t code, int32_t helpContext);
// Clears the error, its arguments are kept (raisers overwrite what they use).
void ClearCalcError();
// Memory was refused, or a list outgrew what the program holds: sets the
// out-of-memory error and shows nothing. A checked allocator shows its alert
// at once; elsewhere the error is reported with the step that failed.
void ReportOutOfMemory();

}  // namespace voq
