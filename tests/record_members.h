#pragma once
// The number of members of a state record, counted from its type, for the
// tests that must name every member of a record: a member added later
// changes the count and fails them until it is named too.
#include <cstddef>

namespace voq::testing {

// Converts to any member's type: a record is an aggregate, and an aggregate
// takes as many initialisers as it has members.
struct TAnyMember {
  template <class T>
  operator T() const;
};

template <class Record, class... Taken>
constexpr size_t MemberCount() {
  if constexpr (requires { Record{Taken{}..., TAnyMember{}}; }) {
    return MemberCount<Record, Taken..., TAnyMember>();
  } else {
    return sizeof...(Taken);
  }
}

}  // namespace voq::testing
