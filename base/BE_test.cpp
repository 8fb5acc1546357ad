/*
 * Checks the big-endian fields at compile time, by the exact bytes a value encodes to, and by
 * laying records over raw byte arrays. BytesOf exposes a field's stored bytes for the encoding
 * test, while Row and PackedRow are the records that the overlay tests cast onto buffers. Those
 * casts read the right bytes only while the asserted sizes and offsets hold.
 */
#include "base/BE.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

enum class Colour : int16_t { kRed = 1, kBlue = -2 };

// A record as the console compiler laid it out: the 16-bit field is followed by two bytes of
// padding.
struct Row {
  BE<uint16_t> id;
  BE<int32_t> count;
  BE<float> weight;
  // This byte sits at offset 12 and the double needs a multiple of 8, so three bytes of padding
  // follow.
  BE<uint8_t> flag;
  BE<double> scale;
};
static_assert(sizeof(Row) == 24);
static_assert(offsetof(Row, count) == 4 && offsetof(Row, weight) == 8 &&
              offsetof(Row, scale) == 16);

// With alignment 1 there is no padding: value starts at offset 2, not 4.
struct PackedRow {
  BEU<uint16_t> id;
  BEU<uint32_t> value;
};
static_assert(sizeof(PackedRow) == 6 && alignof(PackedRow) == 1);

// Values usable at compile time, so layouts and constants can be checked by the compiler.
static_assert(BE<uint32_t>(0x01020304u).Bytes()[0] == 1);
static_assert(BE<int16_t>(-2).Get() == -2);
static_assert(BE<float>(1.5f).Get() == 1.5f);

template <typename T>
std::vector<unsigned char> BytesOf(const T& field) {
  return std::vector<unsigned char>(field.Bytes(), field.Bytes() + sizeof(field));
}

// Compares the bytes themselves, since a round trip alone would also pass if reading and writing
// shared the same wrong order.
TEST(BETest, EncodesBigEndianAndDecodesBack) {
  using B = std::vector<unsigned char>;
  EXPECT_EQ(BytesOf(BE<uint16_t>(0xBEEF)), (B{0xBE, 0xEF}));
  EXPECT_EQ(BytesOf(BE<uint32_t>(0x12345678u)), (B{0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(BytesOf(BE<int32_t>(-1)), (B{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(BytesOf(BE<int16_t>(-256)), (B{0xFF, 0x00}));
  EXPECT_EQ(BytesOf(BE<uint64_t>(0x0102030405060708ull)), (B{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(BytesOf(BE<float>(1.0f)), (B{0x3F, 0x80, 0x00, 0x00}));
  EXPECT_EQ(BytesOf(BE<double>(-2.0)), (B{0xC0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BytesOf(BE<Colour>(Colour::kBlue)), (B{0xFF, 0xFE}));
  EXPECT_EQ(BytesOf(BE<uint8_t>(0xA5)), (B{0xA5}));

  EXPECT_EQ(BE<int32_t>(-123456).Get(), -123456);
  EXPECT_EQ(BE<int16_t>(INT16_MIN).Get(), INT16_MIN);
  EXPECT_EQ(BE<uint64_t>(UINT64_MAX).Get(), UINT64_MAX);
  EXPECT_EQ(BE<Colour>(Colour::kRed).Get(), Colour::kRed);
  // 0.1 has no exact binary form, but the bit pattern is kept whole, so exact equality holds.
  EXPECT_EQ(BE<double>(0.1).Get(), 0.1);
}

TEST(BETest, BoolReadsAnyNonZeroByteAsTrue) {
  // Bit 0 of 0x40 is clear, so a read that looked at the lowest bit alone would give false. The
  // byte is copied in because Set stores only 0 or 1 for a bool.
  unsigned char byte = 0x40;
  BE<bool> field;
  std::memcpy(&field, &byte, 1);
  EXPECT_TRUE(field.Get());
  field = false;
  EXPECT_EQ(field.Bytes()[0], 0);
}

TEST(BETest, RecordOverlaysLoadedBigEndianBytes) {
  // Row takes its alignment from the double, so the buffer needs it too before the cast.
  alignas(8) unsigned char image[24] = {0x00, 0x2A, 0xEE, 0xEE,               // id 42, padding
                                        0xFF, 0xFF, 0xFF, 0xFB,               // count -5
                                        0x40, 0x20, 0x00, 0x00,               // weight 2.5
                                        0x01, 0xEE, 0xEE, 0xEE,               // flag 1, padding
                                        0x3F, 0xF8, 0,    0,    0, 0, 0, 0};  // scale 1.5
  const Row* row = reinterpret_cast<const Row*>(image);
  EXPECT_EQ(row->id, 42);
  EXPECT_EQ(row->count, -5);
  EXPECT_EQ(row->weight, 2.5f);
  EXPECT_EQ(row->flag, 1);
  EXPECT_EQ(row->scale, 1.5);

  // Writing through the record stores big-endian bytes in place and leaves the padding alone.
  Row* writable = reinterpret_cast<Row*>(image);
  writable->count = 0x01020304;
  writable->id = 7;
  const unsigned char expected[8] = {0x00, 0x07, 0xEE, 0xEE, 0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(std::memcmp(image, expected, 8), 0);
}

TEST(BETest, UnalignedFieldsReadAtAnyOffset) {
  unsigned char bytes[7] = {0x99, 0x12, 0x34, 0xCA, 0xFE, 0xBA, 0xBE};
  // Starting one byte in puts value at bytes + 3, an offset a field with natural alignment could
  // not have.
  const PackedRow* row = reinterpret_cast<const PackedRow*>(bytes + 1);
  EXPECT_EQ(row->id, 0x1234);
  EXPECT_EQ(row->value, 0xCAFEBABEu);
}

}  // namespace
