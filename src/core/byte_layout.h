#pragma once
// Little-endian integers in stored records and clipboard blocks: every
// layout the program reads and writes keeps its int16 and int32 fields
// with the low byte first, whatever the machine's own order.
#include <cstdint>
#include <vector>

namespace voq {

// The low 16 bits of v at dst[0..1]: an int16 field, or an int32 value
// kept in one (negative values as two's complement, larger ones cut).
inline void PutInt16LE(uint8_t* dst, int32_t v) {
  const auto u = static_cast<uint16_t>(v);
  dst[0] = static_cast<uint8_t>(u);
  dst[1] = static_cast<uint8_t>(u >> 8);
}

// The int16 at src[0..1], sign extended.
inline int16_t GetInt16LE(const uint8_t* src) {
  return static_cast<int16_t>(static_cast<uint16_t>(src[0] | (src[1] << 8)));
}

inline void PutInt32LE(uint8_t* dst, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) dst[k] = static_cast<uint8_t>(u >> (8 * k));
}

inline int32_t GetInt32LE(const uint8_t* src) {
  uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(src[k]) << (8 * k);
  return static_cast<int32_t>(u);
}

// The same fields appended to a growing block.
inline void AppendInt16LE(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

inline void AppendInt32LE(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(u >> (8 * k)));
}

}  // namespace voq
