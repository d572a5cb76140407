#pragma once
// Sparse LU factorisation of a block's Jacobian and the solve of J·d = r.
//
// The Jacobian is the Value of the occurrence entries of the unit's range
// RangeFirst..RangeLast (row positions are equations, column positions
// unknowns). The factorisation works in place: after it an entry of row r in
// a column eliminated before r holds the multiplier l = a/pivot, the pivot
// entry holds 1/pivot and an entry eliminated after r holds the U value
// divided by the row's pivot. Fill-in becomes new entries with Variable 0 and
// no Equation; they stay in the lists, and the next Jacobian sets them to 0.
//
// Pivot rows are taken in a fill-reducing order: COLAMD's column
// approximate-minimum-degree order of the transposed pattern (the equations'
// own entries; two rows: the sparser first). Within a row, among the entries
// of at least a tenth of its largest magnitude, the one whose column has the
// fewest entries in rows not yet pivoted is the pivot (fill-in included; the
// counts are kept as the factorisation goes), the later entry on ties. A
// pattern that is symmetric once each row is paired with the column of its
// largest entry (a grid) is ordered by SYMAMD over the pairs instead, and a
// row's paired column is its pivot whenever it is within the tenth. A row
// whose candidates are all tiny waits behind the next usable row. Once the
// rows still to be pivoted are mostly full, the rest is eliminated on a
// dense copy (largest candidate of each row) and written back, so the cost
// follows the fill rather than the block size. With a memory, a block in
// such a symmetric order is first factorised on the pattern its pairs give
// beforehand (that of a Cholesky factor of A + A^T), each pivot on its pair
// and tested against the tenth; only when one fails does the search run.
// A pattern up to half unsymmetric (a grid with a one-sided term) takes the
// symmetric order only that way: if a pair fails, the search runs in the
// column order of the transpose instead.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/extended.h"
#include "solver/sparse_lu_factors.h"

namespace voq {

struct TProgramUnitRecord;


// Factorises the unit's range and overwrites stepVector with the solution.
// stepVector[i] is the element of row position i on entry and of column
// position i on return (element 0 is unused; the vector has room for the
// range). Errors: 55 (singular; the unit's LastEquation is the equation of
// the range's position at which no pivot was found), 19 (singular and that
// position has no equation), 75 (memory), 58 (abort). Warning 53 for a pivot
// below kTinyPivot.
void SolveSparseSystem(TProgramUnitRecord& unit, Extended* stepVector);

// SolveSparseSystem with the previous factorisation's pivots; memory may be
// null (no replay, nothing kept).
void SolveSparseSystem(TProgramUnitRecord& unit, Extended* stepVector, SparseLuMemory* memory);

// A solve on the factors the memory keeps from the last factorisation of
// the unit's current range, which leaves the entries holding that Jacobian
// J: v := J^-1 v, or J^-T v when transposed. v[i] is the element of
// position RangeFirst + i: by row position on entry and column position on
// return, the reverse when transposed. False (v untouched) when the memory
// holds no factors of this range.
bool SolveWithKeptFactors(const TProgramUnitRecord& unit, const SparseLuMemory& memory, Extended* v, bool transposed);
// The memory holds factors of the unit's current range.
bool KeepsFactorsOf(const TProgramUnitRecord& unit, const SparseLuMemory& memory);
// The multipliers and U entries the memory keeps (pivots not counted): the
// fill of the last factorisation; 0 without factors.
size_t KeptFactorEntries(const SparseLuMemory& memory);

}  // namespace voq
