#pragma once
// A built-in constant's record, apart from the constants' operations so that
// the units record can hold the list.
#include <cstdint>
#include <string>

#include "core/extended.h"

namespace voq {

struct TConstantRecord {
  std::string Name;  // ends in "#"
  std::string Description;
  std::string SIValueText;
  std::string EnglishValueText;
  Extended SIValue = 0;
  Extended EnglishValue = 0;
  std::string SIUnits;
  std::string EnglishUnits;
  uint8_t Flag = 0;
  // The English value was to be converted from the SI value ("?") and the
  // conversion failed: the English value is unknown (BlankValue).
  bool EnglishConversionFailed = false;
  bool operator==(const TConstantRecord&) const = default;
};

}  // namespace voq
