#pragma once
// The type of a command's deadline, apart from its routines so that a
// record can hold one without including the module that works on it.
#include <chrono>

namespace voq {

using TDeadline = std::chrono::steady_clock::time_point;
// The moment that stands for no deadline.
inline constexpr TDeadline kNoDeadline{};

}  // namespace voq
