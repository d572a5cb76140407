#pragma once
// Comparing hooks kept in std::function, for the records' operator==: a
// record compared with a fresh one must tell a default hook from a fake a
// test left installed, and std::function itself has no equality.
#include <functional>

namespace voq {

// The same hook: both empty, or both holding the same plain function. A hook
// holding anything else (a test's lambda) matches nothing, so a fake left
// installed shows when its record is compared with a fresh one.
template <typename Signature>
bool SameHook(const std::function<Signature>& a, const std::function<Signature>& b) {
  if (!a || !b) return !a && !b;
  Signature* const* fa = a.template target<Signature*>();
  Signature* const* fb = b.template target<Signature*>();
  return fa != nullptr && fb != nullptr && *fa == *fb;
}

}  // namespace voq
