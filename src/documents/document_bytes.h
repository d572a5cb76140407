#pragma once
// Little-endian packing of the document file's fields, shared by the
// section readers and writers of this folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_layout.h"

namespace voq::docbytes {

// The document's short names for core's little-endian fields.
inline constexpr auto& Put16 = AppendInt16LE;
inline constexpr auto& Put32 = AppendInt32LE;
inline constexpr auto& Get16 = GetInt16LE;
inline constexpr auto& Get32 = GetInt32LE;
inline constexpr auto& Set16 = PutInt16LE;
inline constexpr auto& Set32 = PutInt32LE;

// A string[n] field: length byte (cut at n) and n bytes, the rest zero.
inline void SetShortString(uint8_t* p, const std::string& s, size_t n) {
  const size_t len = s.size() < n ? s.size() : n;
  p[0] = static_cast<uint8_t>(len);
  for (size_t k = 0; k < n; ++k) p[1 + k] = k < len ? static_cast<uint8_t>(s[k]) : 0;
}

inline std::string GetShortString(const uint8_t* p, size_t n) {
  const size_t len = p[0] < n ? p[0] : n;
  return std::string(reinterpret_cast<const char*>(p + 1), len);
}

// Reads from data[pos..size); every take is checked before it is made.
struct Cursor {
  const uint8_t* data;
  size_t size;
  size_t pos;
  size_t Remaining() const { return pos <= size ? size - pos : 0; }
  bool Has(size_t n) const { return n <= Remaining(); }
  const uint8_t* Here() const { return data + pos; }
};

}  // namespace voq::docbytes
