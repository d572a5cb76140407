#pragma once
// The floating-point exception flags a statement's evaluation turns into
// errors (invalid operation 317, division by zero 318, overflow 319), kept
// for the caller across a call that has its own ways of reporting failure.
#include <cfenv>
#include <cmath>

#include "core/extended.h"

namespace voq {

// The three flags that become a statement's errors; the others (inexact,
// underflow) have no reader and are left as the call leaves them.
inline constexpr int kStatementErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The three flags as they stand.
inline int StatementErrorFlags() { return std::fetestexcept(kStatementErrorFlags); }

// Puts the three flags back as `flags` holds them. Testing the flags is
// cheap and changing them dear: they are changed only where they differ.
inline void RestoreStatementErrorFlags(int flags) {
  const int now = std::fetestexcept(kStatementErrorFlags);
  if (now == flags) return;
  if ((now & ~flags) != 0) std::feclearexcept(now & ~flags);
  if ((flags & ~now) != 0) std::feraiseexcept(flags & ~now);
}

// Around a call of a property model: the flags the call raised or cleared on
// its way are none of the statement's business. A model's search steps past
// its range, overflows a term, takes the logarithm of a trial point below
// zero, or clears the flags to test its own steps; whether it does depends
// on what its kept states already hold, so the statement that asked would
// end in 317 or 319 only when its answer happened to be solved afresh. The
// answer carries its own error number; the flags the statement raised
// before the call stay raised.
class TCallersFloatingPointFlags {
 public:
  TCallersFloatingPointFlags() : before_(StatementErrorFlags()) {}
  ~TCallersFloatingPointFlags() { RestoreStatementErrorFlags(before_); }
  TCallersFloatingPointFlags(const TCallersFloatingPointFlags&) = delete;
  TCallersFloatingPointFlags& operator=(const TCallersFloatingPointFlags&) = delete;

 private:
  int before_;
};

// The answer of `call` with the caller's flags kept as above, but for an
// answer that is not a number: that raises the invalid-operation flag, as
// the operation that made it did, so that the statement reports it also
// where a comparison or a function of the answer would hide it.
template <typename Call>
Extended AnswerKeepingCallersFlags(Call&& call) {
  const int before = StatementErrorFlags();
  const Extended value = call();
  RestoreStatementErrorFlags(std::isnan(value) ? before | FE_INVALID : before);
  return value;
}

}  // namespace voq
