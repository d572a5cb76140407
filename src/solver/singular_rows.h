#pragma once
// Which equations of a block take part when its Jacobian is singular to
// working precision. The factorisation stops at the first row it finds no
// pivot for, and that row need not be one of the dependence at all: in
// u = x^2, v = u + y, w = v - y, w = x^2, x + y = 3 the first four lines
// are dependent (the fourth is the sum of the first three), and the
// elimination runs dry on the fifth. The rows of the dependence are those
// with a weight in the left null vector w of the Jacobian (w'J = 0).
#include <cstdint>
#include <vector>

namespace voq {

struct TProgramUnitRecord;

// Blocks up to this order are searched; the search is a dense elimination
// of order m^3, made only once a block has failed as singular.
inline constexpr int32_t kSingularRowsLargestOrder = 200;

// The row positions of the range (RangeFirst .. RangeLast) whose equations
// take part in the singularity of the Jacobian the range's entries hold:
// those with an element of the left null vector of the equilibrated
// Jacobian (each row divided by its largest derivative, then each column)
// within a factor 1000 of its largest. A row without any derivative is
// alone a dependence of its own; a column without one leaves the rows to
// depend on each other through the remaining columns. Empty when none is
// found: a block larger than kSingularRowsLargestOrder, or a Jacobian of
// full rank to within 1e-10 of its scale.
std::vector<int32_t> SingularJacobianRows(const TProgramUnitRecord& unit);

}  // namespace voq
