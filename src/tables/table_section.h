#pragma once
// The stored form of one table (a table section), shared by documents,
// ".PAR" parametric-table files and ".LKT" lookup files:
//   int16 C columns, -C when a column holds strings, then the 16-byte text
//     "T" + program version; 0 when the table window does not exist (the
//     section ends there);
//   int16 R rows, -R when row records follow (4 bytes each: border byte,
//     spare byte, int16 colour);
//   window 4: C int16, the variable of each column in column order;
//   window 8: int16, the Arrays table's first index (TableRunOffset);
//   C column entries: string[30] name (a name of at most 27 characters is
//     followed by a line feed, a character whose code is the width in
//     pixels, and the colour index 1..7 as a character when the column has
//     one), R 10-byte values, R entered-flag bytes, the 3-byte format
//     (not for window 4), and, for a string column of a section with
//     strings, R entries of int32 L + 1 and a string of L characters.
// The sum cell is not stored.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/number_format.h"
#include "tables/table_section_types.h"

namespace voq {

// Appends the section of the table shown by the window with tag (4, 6 or 8)
// to out. purgedNumbers, when given (a document saved with unused variables
// purged), maps a variable index to the number it gets in the purged
// document (0: unchanged).
void WriteTableSection(std::vector<uint8_t>& out, int32_t tag, bool purge,
                       const std::vector<int32_t>* purgedNumbers = nullptr);

struct TTableHeaderRecord;
// The same for the tab whose header is h, written as WriteTableSection
// would with that tab shown (its columns, counts, row records, grid widths
// and column order from the header), without showing it: the window, its
// tab and ParametricColumnOrder stay as they are.
void WriteTabTableSection(std::vector<uint8_t>& out, int32_t tag, const TTableHeaderRecord& h, bool purge,
                          const std::vector<int32_t>* purgedNumbers = nullptr);

// Reads one section from data[pos..size) and advances pos past it. tag 4, 6
// or 8 reads into that table window (a new tab for the kinds with tabs);
// -4 reads a ".PAR" section (columns matched to variables by name; error 70
// when it has more columns than a program has variables); 0 reads
// into lookup. version is the file's version (blank values of files before
// 4.72 are converted). False, with CalcErrorCode set, when the section is
// shorter than its counts say (nothing is changed then) or memory runs out.
bool ReadTableSection(const uint8_t* data, size_t size, size_t& pos, int32_t tag, TLookupFileRecord* lookup,
                      double version);

}  // namespace voq
