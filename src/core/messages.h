#pragma once
// Turning error numbers into text and showing them: the message table with
// its "%%1".."%%4" placeholders, alerts, equation errors with the offending
// statement selected, file input/output results, and the Esc polling that
// turns a user abort into error 58.
#include <cstdint>
#include <string>

#include "core/core_seam_types.h"

namespace voq {

struct TEquationRecord;

inline constexpr size_t kMessageTextLength = 255;

// Text of message id with its placeholders filled from MessageArgs; "" when
// the table has no text for id. At most 255 characters.
std::string GetMessageText(int32_t id);

// A modal alert of kind 0..8 (see AlertKind); beep asks for a ThrottledBeep
// first. Returns the pressed button (1 OK, 2 Cancel, 6 Yes, 7 No, 8 All).
int ShowAlert(const std::string& text, int kind, bool beep);
// Before a command writes over an existing file it has named itself (a
// printout, a report): true when there is no such file or the user agrees
// to replace it with this `what`.
bool ReplaceExistingFileAllowed(const std::string& path, const std::string& what);

// Shows error |number| and selects characters start..end-1 of the Equations
// text when line > 0 (line -4: the error belongs to the Parametric table;
// -99: a Diagram input statement).
void ShowEquationError(int32_t number, int32_t start, int32_t end, int32_t line);

// The reader of the equation a pending warning selects (EquationRangeReader,
// core_seam_types.h).
void SetEquationRangeReader(EquationRangeReader reader);

// The alert for a file input/output result code.
void ReportIOError(int32_t code);

// A read that stopped with the unexpected I/O error (a file cut short or
// damaged inside) becomes error 368, which names what was being read:
// part (as "the plots"; may be empty) of file. A file name too long for a
// message argument is given without its folder. Any other error is left.
void NameFileOfReadError(const std::string& part, const std::string& file);

// When AbortRequested is set: error 58, and no statement is selected for it.
void CheckAbortRequested();
// Polls the keyboard for Esc at most every 250 ms, alternates the busy
// cursor, then CheckAbortRequested.
void CheckUserAbort();
// The command's deadline has passed: the calculation stops as the abort
// poll stops it there (error 58, which the command makes its time limit's,
// CalculationDeadlineReached set). For a step that met the deadline
// itself, as a foreign call left at it (platform/foreign_calls.h).
void StopAtTheDeadline();
// Once the command's deadline (calculation_deadline.h) has passed, the
// abort poll asks the calculation to stop as Esc does (error 58), and
// CalculationDeadlineReached tells that the limit, not a key, stopped it.
// CheckUserAbort on every kAbortPollStride-th call, for the innermost loops
// (each evaluation of an equation, each Jacobian entry): the clock read costs
// more than the evaluation of a small equation, and a few dozen evaluations
// take far less than the 250 ms the poll waits anyway.
inline constexpr int32_t kAbortPollStride = 32;
// CheckUserAbort reads the clock for the command's deadline on the first
// poll under it and then on every kDeadlinePollStride-th.
inline constexpr int32_t kDeadlinePollStride = 16;
void PollUserAbort();
// At most one system beep a second.
void ThrottledBeep();

bool CtrlKeyDown();
bool ShiftKeyDown();
bool EscKeyDown();

// Hook for CheckAbortRequested (ClearLastEquationHook, core_seam_types.h).
void SetClearLastEquationHook(ClearLastEquationHook hook);

}  // namespace voq
