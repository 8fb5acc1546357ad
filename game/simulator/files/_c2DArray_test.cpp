/*
 * Checks the array class by comparing its output with bytes written out by hand. Payloads are put
 * together from ArrayHeader plus packets or raw elements, pushed through a ReconBuffer in memory,
 * and compared with the element bytes taken from row 0. The later tests send the same arrays
 * through a resource file on an in-memory device, in the current and the legacy layout. Live
 * arrays share one name registry, so the names used here matter while several arrays exist at
 * once.
 */
#include "game/simulator/files/_c2DArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/utility/StackString.h"
#include "game/simulator/files/IFFResFile2.h"
#include "game/simulator/files/MemFileTestDevice.h"
#include "game/simulator/files/ReconBuffer.h"

namespace {

typedef std::vector<unsigned char> ArrayBytes;

// Low byte first, and only the low 16 bits count: 0x8064 becomes 64 80.
void PutArray16(ArrayBytes* out, int v) {
  out->push_back(static_cast<unsigned char>(v));
  out->push_back(static_cast<unsigned char>(v >> 8));
}

// The low half goes first. A negative value keeps its two's complement bits, so -1 becomes four FF
// bytes, which the negative count cases depend on.
void PutArray32(ArrayBytes* out, int v) {
  PutArray16(out, v & 0xFFFF);
  PutArray16(out, (v >> 16) & 0xFFFF);
}

// The stream header of an array payload.
ArrayBytes ArrayHeader(int rows, int columns, int elementSize, bool compressed) {
  // Two 16-bit and four 32-bit values make 20 bytes; other tests use that 20 as the offset of the
  // first element byte.
  ArrayBytes out;
  PutArray16(&out, 0);
  PutArray16(&out, 0);
  PutArray32(&out, rows);
  PutArray32(&out, columns);
  PutArray32(&out, elementSize);
  PutArray32(&out, compressed ? 1 : 0);
  return out;
}

// The array streamed in writing mode, sized by a counting pass.
ArrayBytes StreamArray(_c2DArray* array, bool compressed) {
  // A buffer without memory only advances its position. Both passes need the same flag and an
  // unchanged array, or the size found here would not fit the second one.
  ReconBuffer counter;
  array->DoStream(&counter, compressed);
  ArrayBytes out(size_t(counter.GetPosition()));
  ReconBuffer writer(out.data(), int(out.size()), ReconBuffer::kWrite);
  array->DoStream(&writer, compressed);
  EXPECT_FALSE(writer.Failed());
  // Ending short would leave zero bytes at the tail that the failure flag does not show.
  EXPECT_EQ(int(out.size()), writer.GetPosition());
  return out;
}

// Reads the payload into the array; whether the stream held.
bool ReadArray(_c2DArray* array, ArrayBytes bytes) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  // The argument does not choose the form when reading: compressed payloads also come through
  // here, and the flag in their header decides.
  array->DoStream(&reader, false);
  return !reader.Failed();
}

// One copy from row 0 covers the array because the rows are contiguous. The assertion returns from
// this helper only, so the calling test goes on after a mismatch.
void FillBytes(_c2DArray* array, const ArrayBytes& bytes) {
  ASSERT_EQ(size_t(array->GetXSize()) * array->GetYSize() * array->GetElementSize(), bytes.size());
  std::memcpy(array->GetRow(0), bytes.data(), bytes.size());
}

ArrayBytes ElementBytesOf(const _c2DArray& array) {
  const size_t n = size_t(array.GetXSize()) * array.GetYSize() * array.GetElementSize();
  // An array without a block gives an empty vector, before any arithmetic on the null row pointer.
  if (array.GetRow(0) == nullptr) return ArrayBytes();
  return ArrayBytes(array.GetRow(0), array.GetRow(0) + n);
}

TEST(TwoDArrayTest, RowsAreLaidOutOneAfterAnother) {
  _c2DArray array(2, 3, 5, BString("Layer"));
  EXPECT_EQ(3, array.GetXSize());
  EXPECT_EQ(5, array.GetYSize());
  // 3 rows x 5 columns x 2 bytes = 30 bytes, zeroed by the constructor.
  EXPECT_EQ(ArrayBytes(30, 0), ElementBytesOf(array));
  // One row takes 5 columns x 2 bytes = 10 bytes.
  EXPECT_EQ(array.GetRow(0) + 10, array.GetRow(1));
  EXPECT_EQ(array.GetRow(1) + 10, array.GetRow(2));
  // Rows run from 0 to 2, so an index equal to the row count gives null rather than a pointer past
  // the block.
  EXPECT_EQ(nullptr, array.GetRow(3));
  array.ClearBytes(-1);
  EXPECT_EQ(ArrayBytes(30, 0xFF), ElementBytesOf(array));
  // Same counts: the block and its contents stay.
  unsigned char* row0 = array.GetRow(0);
  EXPECT_TRUE(array.SetSize(3, 5));
  EXPECT_EQ(row0, array.GetRow(0));
  EXPECT_EQ(ArrayBytes(30, 0xFF), ElementBytesOf(array));
  // 5 x 3 needs the same 30 bytes as 3 x 5, but the counts differ, so the contents are zeroed all
  // the same.
  EXPECT_TRUE(array.SetSize(5, 3));
  EXPECT_EQ(ArrayBytes(30, 0), ElementBytesOf(array));

  _c2DArray other(2, 5, 3, BString("Other"));
  other.ClearBytes(7);
  _c2DArray narrower(1, 5, 3, BString("Narrow"));
  narrower.CopyFrom(&other);  // another element size: nothing
  EXPECT_EQ(ArrayBytes(15, 0), ElementBytesOf(narrower));
  // A null source changes nothing; the copy after it needs equal element size and equal counts,
  // which 2 and 5 x 3 satisfy.
  array.CopyFrom(nullptr);
  array.CopyFrom(&other);
  EXPECT_EQ(ArrayBytes(30, 7), ElementBytesOf(array));

  // A block whose size does not fit the heap's 32-bit sizes is refused, leaving none.
  EXPECT_FALSE(array.SetSize(0x10000, 0x10000));
  // 65536 x 65536 elements of 2 bytes come to 2^33 bytes. The earlier 5 x 3 block is gone too, not
  // kept as a fallback.
  EXPECT_EQ(nullptr, array.GetRow(0));
  // With elements of 0 bytes the row pointer table alone makes the size, and 0x7FFFFFFF pointers
  // already exceed 32 bits.
  _c2DArray rowsOnly(0, 1, 1, BString("RowsOnly"));
  EXPECT_FALSE(rowsOnly.SetSize(0x7FFFFFFF, 1));
  EXPECT_EQ(nullptr, rowsOnly.GetRow(0));
}

TEST(TwoDArrayTest, AnArrayWithNoRowsOrColumnsHasNoBlock) {
  for (auto [rows, columns] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, 4}}) {
    _c2DArray array(1, rows, columns, BString("Empty"));
    // The requested count is reported as given, even -1, so a row count alone does not tell
    // whether a block exists.
    EXPECT_EQ(rows, array.GetXSize());
    EXPECT_EQ(nullptr, array.GetRow(0));
    array.ClearBytes(5);  // nothing to clear
    _c2DArray full(1, 2, 2, BString("Full"));
    full.ClearBytes(9);
    // The counts differ from 2 x 2 and the source has no block, so the nines stay.
    full.CopyFrom(&array);
    EXPECT_EQ(ArrayBytes(4, 9), ElementBytesOf(full));
  }
  _c2DArray empty(1, 0, 4, BString("Empty"));
  const ArrayBytes stream = StreamArray(&empty, true);
  EXPECT_EQ(ArrayHeader(0, 4, 1, true), stream);  // no element bytes
  // Starts with a block, so the read has to drop it when the payload says 0 rows.
  _c2DArray back(1, 2, 2, BString("Back"));
  EXPECT_TRUE(ReadArray(&back, stream));
  EXPECT_EQ(0, back.GetXSize());
  EXPECT_EQ(4, back.GetYSize());
  EXPECT_EQ(nullptr, back.GetRow(0));
}

TEST(TwoDArrayTest, NamesStayUniqueAmongLiveArrays) {
  {
    _c2DArray first(1, 1, 1, BString("Floor"));
    _c2DArray second(1, 1, 1, BString("Floor"));
    _c2DArray third(1, 1, 1, BString("Floor"));
    EXPECT_STREQ("Floor", first.GetName().c_str());
    // The counter starts at 0 and goes up until a name is free: the second array gets Floor0, and
    // the third finds Floor and Floor0 taken.
    EXPECT_STREQ("Floor0", second.GetName().c_str());
    EXPECT_STREQ("Floor1", third.GetName().c_str());
    EXPECT_EQ(&first, _c2DArray::GetArray(BString("Floor")));
    EXPECT_EQ(&third, _c2DArray::GetArray(BString("Floor1")));
    // Renaming to its own name keeps it.
    third.SetName(BString("Floor1"));
    EXPECT_STREQ("Floor1", third.GetName().c_str());

    _c2DArray unnamed(1, 1, 1, BString(""));
    // With an empty name the counter alone is the name, starting at 0 here as no live array has
    // it.
    EXPECT_STREQ("0", unnamed.GetName().c_str());
    _c2DArray unnamed2(1, 1, 1, BString());
    EXPECT_STREQ("1", unnamed2.GetName().c_str());
  }
  // Destroyed arrays leave the registry.
  EXPECT_EQ(nullptr, _c2DArray::GetArray(BString("Floor")));
  EXPECT_EQ(nullptr, _c2DArray::GetArray(BString("0")));
  _c2DArray again(1, 1, 1, BString("Floor"));
  EXPECT_STREQ("Floor", again.GetName().c_str());
}

TEST(TwoDArrayTest, CompressedElementsAreRunsAndLiterals) {
  struct Case {
    const char* what;
    ArrayBytes elements;
    ArrayBytes packets;  // what follows the header
  };
  // Seven equal bytes stay inside the literal here, while the later case with eight gets a run of
  // its own, which pins the shortest run.
  ArrayBytes sevenThenThree(7, 4);
  sevenThenThree.insert(sevenThenThree.end(), {1, 2, 3});
  // Header 0x000A: bit 15 clear for a literal, count 10. The packet takes 2 + 10 = 12 bytes, an
  // even end, so no pad follows.
  ArrayBytes literal = {0x0A, 0x00};
  literal.insert(literal.end(), sevenThenThree.begin(), sevenThenThree.end());
  ArrayBytes eightThenOne(8, 6);
  eightThenOne.push_back(2);
  // Headers are stored low byte first. 100 is 0x64, and with bit 15 set 0x8064, stored as 64 80;
  // the fill byte makes 3 bytes, so a pad follows. For 40000 the first run takes the largest
  // count, 32767 (FF FF), and leaves 7233 = 0x1C41, stored as 41 9C.
  const Case cases[] = {
      {"100 equal bytes: one run", ArrayBytes(100, 0x33), {0x64, 0x80, 0x33, 0x00}},
      {"7 equal then 3 others: one literal", sevenThenThree, literal},
      {"40000 equal bytes: runs of 32767 and 7233",
       ArrayBytes(40000, 0xAB),
       {0xFF, 0xFF, 0xAB, 0x00, 0x41, 0x9C, 0xAB, 0x00}},
      {"8 equal then one: a run, then a padded literal",
       eightThenOne,
       {0x08, 0x80, 0x06, 0x00, 0x01, 0x00, 0x02, 0x00}},
      {"one odd byte: a padded literal", ArrayBytes{9}, {0x01, 0x00, 0x09, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _c2DArray array(1, 1, int(c.elements.size()), BString("Run"));
    FillBytes(&array, c.elements);
    const ArrayBytes stream = StreamArray(&array, true);
    ArrayBytes expected = ArrayHeader(1, int(c.elements.size()), 1, true);
    expected.insert(expected.end(), c.packets.begin(), c.packets.end());
    EXPECT_EQ(expected, stream);
    // Starts without a block, so size and contents can only come from the payload.
    _c2DArray back(1, 0, 0, BString("Back"));
    EXPECT_TRUE(ReadArray(&back, stream));
    EXPECT_EQ(c.elements, ElementBytesOf(back));
  }
}

TEST(TwoDArrayTest, ArraysStreamBackInBothForms) {
  _c2DArray array(2, 6, 50, BString("Tiles"));
  ArrayBytes elements(600);
  // The first half is one run of zeros. In the second half neighbours differ, as adding 7 modulo
  // 11 never gives the same value, so it becomes one literal: 20 + 4 + 302 = 326 bytes, under the
  // 400 checked below.
  for (size_t i = 0; i < elements.size(); ++i) elements[i] = i < 300 ? 0 : (i * 7) % 11;
  FillBytes(&array, elements);
  for (bool compressed : {false, true}) {
    const ArrayBytes stream = StreamArray(&array, compressed);
    if (compressed) {
      EXPECT_LT(stream.size(), 400u);
    } else {
      EXPECT_EQ(20u + 600u, stream.size());
    }
    // Element size and counts all differ from the payload's, so the read must replace each of
    // them.
    _c2DArray back(4, 1, 1, BString("Back"));
    ASSERT_TRUE(ReadArray(&back, stream)) << compressed;
    EXPECT_EQ(6, back.GetXSize());
    EXPECT_EQ(50, back.GetYSize());
    EXPECT_EQ(2, back.GetElementSize());
    EXPECT_EQ(elements, ElementBytesOf(back));
  }
}

// Sizes and packet counts come from the data; a bad one fails the read, without looping forever
// or writing past the block.
TEST(TwoDArrayTest, ReadingRefusesBadSizesAndPackets) {
  auto with = [](ArrayBytes head, const ArrayBytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  struct Case {
    const char* what;
    ArrayBytes stream;
  };
  // Each case breaks one rule. 0x10000 x 0x10000 x 4 is 2^34, which would be 0 if cut to 32 bits.
  // Two runs cover at most 65534 bytes, one short of the 65535 asked for. 1024 bytes could
  // describe 256 x 32767 bytes, so the size limit has to catch the case beyond kMaxReadBytes.
  // Elements of 0 bytes still need a row table, which is too large for 0x7FFFFFFF rows.
  const Case cases[] = {
      {"packet of count 0", with(ArrayHeader(1, 4, 1, true), {0x00, 0x80, 0x01, 0x00})},
      {"literal of count 0", with(ArrayHeader(1, 4, 1, true), {0x00, 0x00, 0x00, 0x00})},
      {"run past the block", with(ArrayHeader(1, 4, 1, true), {0x05, 0x80, 0x01, 0x00})},
      {"literal past the block",
       with(ArrayHeader(1, 2, 1, true), {0x03, 0x00, 0x01, 0x02, 0x03, 0x00})},
      {"second packet past the block",
       with(ArrayHeader(1, 4, 1, true), {0x02, 0x80, 0x01, 0x00, 0x03, 0x80, 0x01, 0x00})},
      {"packets end early", with(ArrayHeader(1, 4, 1, true), {0x02, 0x80, 0x01, 0x00})},
      {"literal longer than the data", with(ArrayHeader(1, 4, 1, true), {0x04, 0x00, 0x01})},
      {"negative rows", ArrayHeader(-1, 4, 1, false)},
      {"negative columns", ArrayHeader(4, -1, 1, false)},
      {"negative element size", ArrayHeader(2, 2, -4, false)},
      {"element bytes beyond 32 bits",
       with(ArrayHeader(0x10000, 0x10000, 4, true), ArrayBytes(64))},
      {"more than the packets can cover",
       with(ArrayHeader(1, 32767 * 2 + 1, 1, true), {0xFF, 0xFF, 1, 0, 0xFF, 0xFF, 1, 0})},
      {"more than a read accepts",
       with(ArrayHeader(1, _c2DArray::kMaxReadBytes + 1, 1, true), ArrayBytes(1024))},
      {"rows of empty elements beyond the limit", ArrayHeader(0x7FFFFFFF, 1, 0, true)},
      {"more than the data holds", with(ArrayHeader(2, 2, 1, false), {1, 2, 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _c2DArray array(1, 2, 2, BString("Bad"));
    EXPECT_FALSE(ReadArray(&array, c.stream));
  }
  // At the limit of what the packets can cover: two full runs read.
  _c2DArray array(1, 0, 0, BString("Edge"));
  EXPECT_TRUE(ReadArray(
      &array, with(ArrayHeader(1, 32767 * 2, 1, true), {0xFF, 0xFF, 1, 0, 0xFF, 0xFF, 2, 0})));
  // Index 32767 is the first byte of the second run, so a 2 there shows that it starts right after
  // the first.
  EXPECT_EQ(2, array.GetRow(0)[32767]);
  // The largest block a read accepts.
  ArrayBytes largest = ArrayHeader(2, (_c2DArray::kMaxReadBytes - 2 * sizeof(void*)) / 4, 2, true);
  // The limit includes the row table, so two row pointers come off it; 2 rows x 2 bytes explains
  // the division by 4 in the header. Full runs are added until the remainder fits in one.
  for (int left = _c2DArray::kMaxReadBytes - 2 * sizeof(void*); left > 0; left -= 32767) {
    const int count = left < 32767 ? left : 32767;
    // A full run gives FF FF: 32767 >> 8 is 0x7F, and 0x80 sets the run bit. The last 0 is the pad
    // after three bytes.
    largest.insert(largest.end(), {uint8_t(count), uint8_t(0x80 | (count >> 8)), 3, 0});
  }
  EXPECT_TRUE(ReadArray(&array, largest));
  // A row holds kMaxReadBytes / 2 - sizeof(void*) bytes, so this is the very last byte of the
  // block.
  EXPECT_EQ(3, array.GetRow(1)[_c2DArray::kMaxReadBytes / 2 - sizeof(void*) - 1]);
}

// An array read with its own counts but a wider element gets a block of the new size.
TEST(TwoDArrayTest, ReadingAWiderElementReallocates) {
  ArrayBytes stream = ArrayHeader(2, 2, 4, false);
  for (int i = 0; i < 16; ++i) stream.push_back(static_cast<unsigned char>(i));
  _c2DArray array(1, 2, 2, BString("Wider"));
  // The counts stay 2 x 2 while the need grows from 4 to 16 bytes, so comparing counts alone would
  // keep a block that is too small.
  ASSERT_TRUE(ReadArray(&array, stream));
  EXPECT_EQ(4, array.GetElementSize());
  EXPECT_EQ(ArrayBytes(stream.begin() + 20, stream.end()), ElementBytesOf(array));
  EXPECT_EQ(array.GetRow(0) + 8, array.GetRow(1));
}

TEST(TwoDArrayFileTest, ArraysGoThroughAResourceFile) {
  MemFileTestDevice device;
  IFFResFile2 file;
  // The call is qualified because the override of the one-argument Open hides this overload in the
  // derived class.
  ASSERT_EQ(0, file.iResFile::Open(StackString<64>("layers.iff"), iResFile::kOpenReplace));
  constexpr uint32_t kType = 0x41727279;  // 'Arry'
  _c2DArray array(1, 4, 100, BString("Walls"));
  array.ClearBytes(3);
  // One differing byte at offset 2 x 100 + 5 = 205 interrupts the run of threes, so the compressed
  // form needs more than a single run.
  array.GetRow(2)[5] = 9;
  for (bool compressed : {true, false}) {
    const short id = compressed ? 1 : 2;
    ASSERT_EQ(0, array.WriteToDisk(&file, kType, id, compressed));
    _c2DArray back(1, 0, 0, BString("Back"));
    EXPECT_EQ(0, back.ReadFromDisk(&file, kType, id, _c2DArray::Swizzle));
    EXPECT_EQ(ElementBytesOf(array), ElementBytesOf(back));
  }
  _c2DArray back(1, 0, 0, BString("Back"));
  // No resource was added under ID 7; the file's own code comes back instead of -1, which stands
  // for malformed data.
  EXPECT_EQ(iResFile::kErrNoResource, back.ReadFromDisk(&file, kType, 7, _c2DArray::Swizzle));
}

// Resources whose first 16-bit value is not 0 hold the legacy layout, big-endian sizes.
TEST(TwoDArrayFileTest, LegacyResourcesAreRead) {
  MemFileTestDevice device;
  IFFResFile2 file;
  ASSERT_EQ(0, file.iResFile::Open(StackString<64>("old.iff"), iResFile::kOpenReplace));
  constexpr uint32_t kType = 0x41727279;
  // The file owns the handle once it is added, so it is not freed here.
  auto add = [&](short id, const ArrayBytes& bytes) {
    Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(bytes.size()));
    std::memcpy(Memory::HLock(handle), bytes.data(), bytes.size());
    file.Add(handle, kType, id, "", false);
    file.Write(handle);
    ASSERT_EQ(0, file.GetError());
  };
  // Big-endian: element size 2, 2 rows, 3 columns, two more bytes, then 2 x 4 ignored bytes, 16 in
  // all. The loop adds the 2 x 3 x 2 = 12 element bytes.
  ArrayBytes legacy = {0, 2, 0, 2, 0, 3, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  for (int i = 0; i < 12; ++i) legacy.push_back(static_cast<unsigned char>(i + 1));
  add(1, legacy);
  // Leaves 11 of the 12 element bytes, so the sizes are valid but the data ends early.
  ArrayBytes cut(legacy.begin(), legacy.end() - 1);
  add(2, cut);
  ArrayBytes negative = legacy;
  negative[2] = 0xFF;  // rows -255
  add(3, negative);

  _c2DArray array(1, 0, 0, BString("Old"));
  EXPECT_EQ(0, array.ReadFromDisk(&file, kType, 1, nullptr));
  EXPECT_EQ(2, array.GetXSize());
  EXPECT_EQ(3, array.GetYSize());
  EXPECT_EQ(2, array.GetElementSize());
  EXPECT_EQ(ArrayBytes(legacy.begin() + 16, legacy.end()), ElementBytesOf(array));
  EXPECT_EQ(-1, array.ReadFromDisk(&file, kType, 2, nullptr));
  EXPECT_EQ(-1, array.ReadFromDisk(&file, kType, 3, nullptr));
}

}  // namespace
