/*
 * Helpers that bring stored records and values of an older file to today's form. Each decides by
 * ReadingBefore, so the version of the file being read must be known before they are called; the
 * settings one assumes its caller has checked that.
 */
#include "documents/older_layouts.h"

#include <algorithm>
#include <cstring>

#include "core/byte_layout.h"
#include "documents/document_version.h"
#include "model/document_settings.h"
#include "model/model_state.h"

namespace voq {

namespace {

// The threshold at which the older versions took a limit for infinity.
constexpr Extended kOldInfinityThreshold = 9.0e98L;

}  // namespace

size_t StoredVariableRecordSize() {
  return ReadingBefore("3.2") ? kOldVariableRecordSize : kStoredVariableSize;
}

std::array<uint8_t, kStoredVariableSize> CurrentVariableRecord(const uint8_t* stored) {
  std::array<uint8_t, kStoredVariableSize> record{};
  const size_t n = StoredVariableRecordSize();
  std::memcpy(record.data(), stored, n);
  if (n < kStoredVariableSize) {
    PutInt16LE(record.data() + variable_offsets::ArrayRow, 0x8002);
    PutInt16LE(record.data() + variable_offsets::ArrayColumn, 0);
  }
  // Kept apart from the size test, since files from 3.2 up to 3.34 have full-length records and
  // still need this.
  if (ReadingBefore("3.34")) PutInt16LE(record.data() + variable_offsets::DisplayCode, 1);
  return record;
}

void ConvertOldLimits(Extended& lower, Extended& upper) {
  // An upper limit of 1.0E+99 becomes infinite and one of 8.0E+98 stays; each limit is tested
  // towards its own side only.
  if (upper >= kOldInfinityThreshold) upper = InfinityValue;
  if (lower <= -kOldInfinityThreshold) lower = -InfinityValue;
}

void ConvertOldLetterDefault(TLetterDefaultRecord& d) {
  if (ReadingBefore("4.3231")) d.Style = 3;
  if (ReadingBefore("4.72")) ConvertOldLimits(d.LowerLimit, d.UpperLimit);
}

void ConvertOldVariable(TVariableRecord& v) {
  if (ReadingBefore("4.72")) ConvertOldLimits(v.LowerLimit, v.UpperLimit);
}

void UnpackOldDocumentSettings(const uint8_t* src) {
  uint8_t record[kStoredDocumentSettingsSize] = {};
  std::memcpy(record, src, kOldDocumentSettingsSize);
  record[document_settings_offsets::EnergyUnit] = 1;
  UnpackDocumentSettings(record, ModelState.DocumentSettings);
}

void ConvertOldPreferences() {
  // A format of 0 stays 0.
  if (ReadingBefore("6.151") && ModelState.Preferences.PlotCopyFormat >= 1) ModelState.Preferences.PlotCopyFormat = 2;
}

}  // namespace voq
