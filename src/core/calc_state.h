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

// The error a calculation carries (its number, help context and message
// arguments), taken before a measure that may fail on its own points (a
// probe, a judgement, a trial evaluation) and put back after it: the
// measure's refusals are its own, not the calculation's.
struct TKeptCalcError {
  int32_t Code = CoreState.CalcErrorCode;
  int32_t Help = CoreState.MessageHelpContext;
  std::array<std::string, 5> Args = CoreState.MessageArgs;
  void PutBack() const {
    CoreState.CalcErrorCode = Code;
    CoreState.MessageHelpContext = Help;
    CoreState.MessageArgs = Args;
  }
};

}  // namespace voq
