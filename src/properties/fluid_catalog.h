#pragma once
// The fluid catalogue: every substance name a property call may use. Row
// numbers are substance codes: row 0 "DEFER" (a substance chosen at run
// time by a string variable), rows 1..77 the built-in substances, rows 78 and
// up the user fluid files (".MHE" Martin-Hou, ".IDG" ideal gas) in
// registration order, at most 140 rows in use.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "properties/fluid_catalog_types.h"

namespace voq {

// Builds the catalogue (once at start-up, before any equation is compiled):
// the built-in rows, then every user fluid file of the additional folder and
// of USERLIB in the program directory, then the sort positions.
void BuildFluidCatalog();
// Registers one user fluid file in the next row. Errors 375 (all 140 rows
// in use), 355 (the file cannot be read; MessageText holds the message) and
// 651 (the name is taken). The caller shows them.
void RegisterFluidFile(const std::string& fileName);
// Counts (countOnly) or registers the user fluid files of the additional
// folder and USERLIB. Holding Ctrl while registering skips them all.
void ScanUserLibrary(bool countOnly, int16_t& count);
// The plain files of folder matching pattern ("*.MHE" or "*.IDG"), in name
// order: counted, or registered while no error is pending. A positive error
// left at the end is shown as an error alert.
void ScanFluidFiles(const std::string& pattern, bool countOnly, int16_t& count, const std::string& folder);
// Sorts positions first..last of index (rows) by the rows' UpperName: byte
// order, a prefix before the longer name.
void SortCatalogIndex(std::vector<int32_t>& index, int32_t first, int32_t last);

// The first row (1..SubstanceCount) whose UpperName equals the upper-cased
// name; 0 when none. Row 0 is never matched.
int32_t FindSubstanceRow(const std::string& name);

// Back to the state before BuildFluidCatalog (engine reset).
void ResetFluidCatalog();

}  // namespace voq
