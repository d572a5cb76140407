#pragma once
// What the readers of a problem file do with the layouts of older versions
// (documents/document_version.h gives the version of the file being read):
// the shorter records are widened to the current length with the fields the
// older versions lacked given the values those versions behaved as, and
// the values older versions stored differently are converted.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/extended.h"
#include "model/program_units.h"

namespace voq {

// Variable records of files before 3.2 are 118 bytes.
inline constexpr size_t kOldVariableRecordSize = 118;
// The document settings record of files before 6.418 is 15 bytes.
inline constexpr size_t kOldDocumentSettingsSize = 15;

// The stored size of a variable record in the file being read.
size_t StoredVariableRecordSize();
// Widens one stored variable record of the file being read into the
// current 122 bytes: the array row and column of a 118-byte record are
// 8002h and 0 (no array element), and the display code of files before 3.34
// is 1.
std::array<uint8_t, kStoredVariableSize> CurrentVariableRecord(const uint8_t* stored);

// Files before 4.72 stored infinity as 1.0E+99 and used 9.0E+98 as the
// threshold: a limit at or beyond +-9.0E+98 is +-infinity.
void ConvertOldLimits(Extended& lower, Extended& upper);
// Letter defaults and a variable read from the file: the limits of files
// before 4.72, the display style of letter defaults before 4.3231 (3).
void ConvertOldLetterDefault(TLetterDefaultRecord& d);
void ConvertOldVariable(TVariableRecord& v);

// The document settings of files before 6.418: the 15 stored bytes, the
// energy unit kJ (those versions knew no other) and the reserved bytes 0.
void UnpackOldDocumentSettings(const uint8_t* src);

// After the whole file is read: the preferences that files before 6.151
// meant otherwise (a plot copy format of 1 or more is "both").
void ConvertOldPreferences();

}  // namespace voq
