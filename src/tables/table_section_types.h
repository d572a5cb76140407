#pragma once
// A lookup file's record as the equations use it, apart from the table
// sections' reading and writing so that the tables' state record can hold
// it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/number_format.h"

namespace voq {

// One column of a lookup file read for the equations.
struct TLookupColumnNode {
  int32_t ColumnNumber = 0;
  std::vector<Extended> Values;  // rows 1..R at [0..R-1]
  std::string Name;
  std::string Units;
  TDisplayFormat Format;
  uint8_t IsString = 0;
};

// A lookup file as the equations use it.
struct TLookupFileRecord {
  std::string FileName;  // full path
  // Allocated once when the file is first loaded and never given to another
  // file, so a compiled reference cannot come to name a different file.
  int32_t TableId = 0;
  bool Loaded = false;
  bool FromLibrary = false;
  double FileDate = 0;  // the file's date when it was read
  int32_t RowCount = 0;
  int32_t ColumnCount = 0;
  std::vector<TLookupColumnNode> Columns;
};

}  // namespace voq
