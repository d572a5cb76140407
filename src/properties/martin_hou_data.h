#pragma once
// The coefficient record of a Martin-Hou fluid and the table of records by
// fluid number. Fields 0 to 65 are what the equation of state reads (they
// are copied into the current-fluid block before each property call); 66 to
// 97 hold the transport-property data and never leave the record. Values are
// in the English units of the Martin-Hou core: R, psia, ft3/lbm, Btu/lbm,
// Btu/(lbm R), lbm/ft3.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "properties/martin_hou_data_types.h"

namespace voq {

// (MartinHouCoefTable, the table of records: martin_hou_data_types.h.)

// The record of fluid `fluidNumber`. An empty slot gets a new record,
// entered in the table first and then filled with the built-in constants
// when the number is 1..25 (other numbers stay zero until the user-file
// reader fills them). Null for a number outside 1..140.
MartinHouCoefRecord* LoadMartinHouCoefficients(int32_t fluidNumber);

// How many records LoadMartinHouCoefficients has allocated since the engine
// reset (the records themselves stay for the whole run).
int32_t MartinHouRecordsAllocated();

// The display name of built-in fluid 1..25, else "".
std::string MartinHouFluidName(int32_t fluidNumber);

// The lowest temperature (R) at which built-in fluid 1..25 is a fluid (its
// triple point; for the blends the lower end of their reference
// equations), else 0: a user fluid's record says nothing of it.
double MartinHouLowestTemperature(int32_t fluidNumber);

}  // namespace voq
