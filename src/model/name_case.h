#pragma once
// The two forms a name takes in the store: cut to its stored length, and
// upper-cased for comparing (names are compared without regard to case).
// Apart from the store's operations, so that the modules beneath them
// (routines, the equation disposal) use them too.
#include <string>

namespace voq {

// Cuts a name to 30 characters; upper-cases ASCII letters.
std::string CutName(const std::string& name);
std::string UpperCaseName(const std::string& name);

}  // namespace voq
