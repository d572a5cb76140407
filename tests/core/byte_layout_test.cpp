#include "core/byte_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace voq {
namespace {

// Each value with its bytes written out by hand, low byte first.
struct TInt16Case {
  int32_t value;
  std::array<uint8_t, 2> bytes;
  int16_t readBack;
};

TEST(ByteLayout, Int16FieldsLowByteFirst) {
  const std::vector<TInt16Case> cases = {
      {0, {0x00, 0x00}, 0},
      {1, {0x01, 0x00}, 1},
      {0x1234, {0x34, 0x12}, 0x1234},
      {255, {0xFF, 0x00}, 255},
      {256, {0x00, 0x01}, 256},
      {-1, {0xFF, 0xFF}, -1},
      {-2, {0xFE, 0xFF}, -2},
      {-256, {0x00, 0xFF}, -256},
      {32767, {0xFF, 0x7F}, 32767},
      {-32768, {0x00, 0x80}, -32768},
      // An int32 value kept in an int16 field loses its high bits.
      {0x12345, {0x45, 0x23}, 0x2345},
      {32768, {0x00, 0x80}, -32768},
      {65535, {0xFF, 0xFF}, -1},
      {-65537, {0xFF, 0xFF}, -1},
  };
  for (const TInt16Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::array<uint8_t, 4> buffer = {0xAA, 0xAA, 0xAA, 0xAA};
    PutInt16LE(buffer.data() + 1, c.value);
    EXPECT_EQ(buffer[0], 0xAA);  // nothing written outside the field
    EXPECT_EQ(buffer[1], c.bytes[0]);
    EXPECT_EQ(buffer[2], c.bytes[1]);
    EXPECT_EQ(buffer[3], 0xAA);
    EXPECT_EQ(GetInt16LE(c.bytes.data()), c.readBack);
    EXPECT_EQ(GetInt16LE(buffer.data() + 1), c.readBack);

    std::vector<uint8_t> block = {0x55};
    AppendInt16LE(block, c.value);
    EXPECT_EQ(block, (std::vector<uint8_t>{0x55, c.bytes[0], c.bytes[1]}));
  }
}

struct TInt32Case {
  int32_t value;
  std::array<uint8_t, 4> bytes;
};

TEST(ByteLayout, Int32FieldsLowByteFirst) {
  const std::vector<TInt32Case> cases = {
      {0, {0x00, 0x00, 0x00, 0x00}},
      {1, {0x01, 0x00, 0x00, 0x00}},
      {0x12345678, {0x78, 0x56, 0x34, 0x12}},
      {0x00FF00FF, {0xFF, 0x00, 0xFF, 0x00}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
      {-32768, {0x00, 0x80, 0xFF, 0xFF}},
      {-0x12345678, {0x88, 0xA9, 0xCB, 0xED}},
      {INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}},
      {INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
  };
  for (const TInt32Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::array<uint8_t, 6> buffer = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    PutInt32LE(buffer.data() + 1, c.value);
    EXPECT_EQ(buffer, (std::array<uint8_t, 6>{0xAA, c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3], 0xAA}));
    EXPECT_EQ(GetInt32LE(c.bytes.data()), c.value);
    EXPECT_EQ(GetInt32LE(buffer.data() + 1), c.value);

    std::vector<uint8_t> block = {0x55};
    AppendInt32LE(block, c.value);
    EXPECT_EQ(block, (std::vector<uint8_t>{0x55, c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]}));
  }
}

// Fields packed side by side at their offsets read back as written, and the
// int16 reader sees only its two bytes.
TEST(ByteLayout, MixedRecordRoundTrip) {
  std::array<uint8_t, 10> record{};
  PutInt16LE(record.data() + 0, -12345);
  PutInt32LE(record.data() + 2, -987654321);
  PutInt32LE(record.data() + 6, 7);
  EXPECT_EQ(GetInt16LE(record.data() + 0), -12345);
  EXPECT_EQ(GetInt32LE(record.data() + 2), -987654321);
  EXPECT_EQ(GetInt32LE(record.data() + 6), 7);
  EXPECT_EQ(GetInt16LE(record.data() + 6), 7);
  EXPECT_EQ(GetInt16LE(record.data() + 8), 0);
}

}  // namespace
}  // namespace voq
