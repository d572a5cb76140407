#include "output/formatted_offsets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/byte_layout.h"
#include "model/program_units.h"
#include "output/output_state.h"

namespace voq {

namespace {

constexpr char kMark[4] = {'F', 'E', 'Q', 'O'};
constexpr char kHeaderMark[4] = {'F', 'E', 'Q', 'H'};
// A header record: line, name length, name (at most 255 bytes), x, y.
constexpr size_t kHeaderRecordMin = 10;
constexpr int32_t kMaxOffset = 32000;
constexpr size_t kRecordSize = 8;
// More moved statements than a text of 64 K characters can hold are not
// believed.
constexpr int32_t kMaxRecords = 65536;

void PackStatementOffsets(std::vector<uint8_t>& out);
bool UnpackStatementOffsets(const uint8_t* data, size_t size, size_t& pos);

}  // namespace

void TakeFormattedOffset(TEquationRecord& e) {
  if (e.TextStart <= 0) return;
  const auto it = OutputState.FormattedOffsets.find(e.TextStart);
  if (it == OutputState.FormattedOffsets.end()) return;
  e.OffsetX = it->second.first;
  e.OffsetY = it->second.second;
}

void KeepFormattedOffset(const TEquationRecord& e) {
  if (e.TextStart <= 0) return;
  if (e.OffsetX == 0 && e.OffsetY == 0) {
    OutputState.FormattedOffsets.erase(e.TextStart);
  } else {
    OutputState.FormattedOffsets[e.TextStart] = {e.OffsetX, e.OffsetY};
  }
}

std::pair<int32_t, int32_t> HeaderOffset(uint8_t line, const std::string& upperName) {
  const auto it = OutputState.FormattedHeaderOffsets.find({line, upperName});
  return it != OutputState.FormattedHeaderOffsets.end() ? it->second : std::pair<int32_t, int32_t>{0, 0};
}

void MoveHeaderLine(uint8_t line, const std::string& upperName, int32_t dx, int32_t dy) {
  if (upperName.empty() || upperName.size() > 255) return;
  const auto [x, y] = HeaderOffset(line, upperName);
  const int32_t nx = std::clamp(x + dx, -kMaxOffset, kMaxOffset);
  const int32_t ny = std::clamp(y + dy, -kMaxOffset, kMaxOffset);
  if (nx == 0 && ny == 0) {
    OutputState.FormattedHeaderOffsets.erase({line, upperName});
  } else {
    OutputState.FormattedHeaderOffsets[{line, upperName}] = {nx, ny};
  }
}

namespace {

void PackHeaderOffsets(std::vector<uint8_t>& out) {
  if (OutputState.FormattedHeaderOffsets.empty()) return;
  out.insert(out.end(), kHeaderMark, kHeaderMark + 4);
  AppendInt32LE(out, static_cast<int32_t>(OutputState.FormattedHeaderOffsets.size()));
  for (const auto& [key, offset] : OutputState.FormattedHeaderOffsets) {
    out.push_back(key.first);
    out.push_back(static_cast<uint8_t>(key.second.size()));
    out.insert(out.end(), key.second.begin(), key.second.end());
    AppendInt32LE(out, offset.first);
    AppendInt32LE(out, offset.second);
  }
}

bool UnpackHeaderOffsets(const uint8_t* data, size_t size, size_t& pos) {
  if (pos > size || size - pos < 8 || std::memcmp(data + pos, kHeaderMark, 4) != 0) return true;
  const int32_t n = GetInt32LE(data + pos + 4);
  if (n < 0 || n > kMaxRecords || static_cast<size_t>(n) > (size - pos - 8) / kHeaderRecordMin) return false;
  std::map<std::pair<uint8_t, std::string>, std::pair<int32_t, int32_t>> read;
  size_t at = pos + 8;
  for (int32_t k = 0; k < n; ++k) {
    if (size - at < kHeaderRecordMin) return false;
    const uint8_t line = data[at];
    const size_t length = data[at + 1];
    if (line < kRoutineHeaderLine || line > kUnitEndLine || length == 0 || size - at < kHeaderRecordMin + length)
      return false;
    std::string name(reinterpret_cast<const char*>(data + at + 2), length);
    const int32_t x = GetInt32LE(data + at + 2 + length);
    const int32_t y = GetInt32LE(data + at + 6 + length);
    if (std::abs(x) > kMaxOffset || std::abs(y) > kMaxOffset) return false;
    read[{line, std::move(name)}] = {x, y};
    at += kHeaderRecordMin + length;
  }
  OutputState.FormattedHeaderOffsets = std::move(read);
  pos = at;
  return true;
}

}  // namespace

void PackFormattedOffsets(std::vector<uint8_t>& out) {
  PackStatementOffsets(out);
  PackHeaderOffsets(out);
}

bool UnpackFormattedOffsets(const uint8_t* data, size_t size, size_t& pos) {
  return UnpackStatementOffsets(data, size, pos) && UnpackHeaderOffsets(data, size, pos);
}

namespace {

void PackStatementOffsets(std::vector<uint8_t>& out) {
  if (OutputState.FormattedOffsets.empty()) return;
  out.insert(out.end(), kMark, kMark + 4);
  AppendInt32LE(out, static_cast<int32_t>(OutputState.FormattedOffsets.size()));
  for (const auto& [position, offset] : OutputState.FormattedOffsets) {
    AppendInt32LE(out, position);
    AppendInt16LE(out, offset.first);
    AppendInt16LE(out, offset.second);
  }
}

bool UnpackStatementOffsets(const uint8_t* data, size_t size, size_t& pos) {
  if (pos > size || size - pos < 8 || std::memcmp(data + pos, kMark, 4) != 0) return true;
  const int32_t n = GetInt32LE(data + pos + 4);
  if (n < 0 || n > kMaxRecords || static_cast<size_t>(n) > (size - pos - 8) / kRecordSize) return false;
  std::map<int32_t, std::pair<int16_t, int16_t>> read;
  const uint8_t* p = data + pos + 8;
  for (int32_t k = 0; k < n; ++k, p += kRecordSize) {
    const int32_t position = GetInt32LE(p);
    if (position <= 0) return false;
    read[position] = {GetInt16LE(p + 4), GetInt16LE(p + 6)};
  }
  OutputState.FormattedOffsets = std::move(read);
  pos += 8 + static_cast<size_t>(n) * kRecordSize;
  return true;
}

}  // namespace

void ResetFormattedOffsets() {
  OutputState.FormattedOffsets.clear();
  OutputState.FormattedHeaderOffsets.clear();
}

}  // namespace voq
