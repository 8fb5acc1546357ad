/*
 * Tests RelMatrix through its public calls and through save streams spelled out as 32-bit words.
 * Write and Read wrap DoStream: the first gives the bytes a matrix produces at a version, the
 * second tells whether bytes were accepted and used up to the end. Keys and Values turn a matrix
 * into plain vectors, so that slot order and contents compare in one step.
 */
#include "game/simulator/objects/RelMatrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"

namespace {

struct MatrixDeleter {
  void operator()(RelMatrix* matrix) const { RelMatrix::DestroyInstance(matrix); }
};
using Matrix = std::unique_ptr<RelMatrix, MatrixDeleter>;
Matrix NewMatrix() { return Matrix(RelMatrix::CreateInstance()); }

// A missing key and a key with no values both give an empty vector; Keys tells them apart.
std::vector<int> Values(const RelMatrix& m, int key) {
  std::vector<int> values;
  for (int i = 0; i < m.GetArraySize(key); ++i) values.push_back(m.GetValue(key, i));
  return values;
}

std::vector<int> Keys(const RelMatrix& m) {
  std::vector<int> keys;
  for (int n = 0; n < m.CountKeys(); ++n) keys.push_back(m.GetNthKey(n));
  return keys;
}

// 32-bit little-endian words.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
  std::vector<uint8_t> bytes;
  // The shift works on the unsigned form, so negative words come out as two's complement: -3
  // becomes FD FF FF FF.
  for (int32_t w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(w) >> (8 * i)));
  return bytes;
}

// Streams twice: the counting pass gives the size of the buffer that the writing pass fills. Each
// call therefore adds the matrix to the statistics twice.
std::vector<uint8_t> Write(RelMatrix& m, int version) {
  ReconBuffer counter;
  m.DoStream(&counter, version);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  m.DoStream(&writer, version);
  return bytes;
}

// The position check catches a read that stops early without failing, such as a spare word of 0
// taken for the slot count.
bool Read(RelMatrix& m, std::vector<uint8_t> bytes, int version) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  m.DoStream(&reader, version);
  return !reader.Failed() && reader.GetPosition() == int(bytes.size());
}

TEST(RelMatrixTest, ArraysGrowWithZerosAndKeepTheOrderOfFirstUse) {
  Matrix m = NewMatrix();
  m->SetValue(7, 3, 5);
  EXPECT_EQ(Values(*m, 7), (std::vector<int>{0, 0, 0, 5}));
  m->SetArraySize(7, 2);
  EXPECT_EQ(Values(*m, 7), (std::vector<int>{0, 0}));
  m->SetValue(2, 0, 9);
  m->SetValue(7, 0, 1);
  m->SetArraySize(4, 0);  // a key with no values is a key all the same
  EXPECT_EQ(Keys(*m), (std::vector<int>{7, 2, 4}));
  EXPECT_EQ(m->GetArraySize(4), 0);
  EXPECT_EQ(m->GetValue(2, 1), 0);
  EXPECT_EQ(m->GetValue(99, 0), 0);
  m->RemoveArray(2);
  m->RemoveArray(99);
  EXPECT_EQ(Keys(*m), (std::vector<int>{7, 4}));
  Matrix copy = NewMatrix();
  copy->SetValue(4, 2, 8);
  // CopyTo does not clear its target: key 4 keeps its first place and shrinks from three values to
  // none, then key 7 is appended, so the order differs from the source's.
  m->CopyTo(*copy);
  EXPECT_EQ(Keys(*copy), (std::vector<int>{4, 7}));
  EXPECT_EQ(Values(*copy, 7), (std::vector<int>{1, 0}));
  EXPECT_EQ(Values(*copy, 4), (std::vector<int>{}));  // sized to the source's 0
  m->Clear();
  EXPECT_EQ(m->CountKeys(), 0);
}

TEST(RelMatrixTest, TheCurrentLayoutRoundTripsByteForByte) {
  Matrix m = NewMatrix();
  m->SetValue(12, 1, -3);
  m->SetValue(5, 0, 40);
  const std::vector<uint8_t> bytes = Write(*m, 226);
  // The marker and the slot count 2, then for each slot its flag, key, value count and values: 1,
  // 12, 2, 0, -3 and 1, 5, 1, 40.
  EXPECT_EQ(bytes, Words({-1, 2, 1, 12, 2, 0, -3, 1, 5, 1, 40}));
  Matrix back = NewMatrix();
  back->SetValue(99, 0, 1);  // what was held is replaced
  back->SetValue(98, 0, 1);
  back->SetValue(97, 0, 1);
  ASSERT_TRUE(Read(*back, bytes, 226));
  EXPECT_EQ(Keys(*back), (std::vector<int>{12, 5}));
  EXPECT_EQ(Values(*back, 12), (std::vector<int>{0, -3}));
  EXPECT_EQ(Write(*back, 226), bytes);
}

// The layouts by version and by marker: an empty slot, the spare word of versions below 84 (read
// back by 79 to 83 only), keys from version 1, and the older layout of a non-negative marker.
TEST(RelMatrixTest, OlderLayoutsAndVersionsRead) {
  struct Case {
    const char* what;
    int version;
    std::vector<uint8_t> bytes;
    std::vector<int> keys;
  };
  // At version 83 the 0 after the marker is the spare word and the 1 after it the slot count; at
  // 78 the count follows the marker directly. In the last case marker 1 announces one array, and
  // with no key in the data its key stays 0.
  const Case cases[] = {
      {"an empty slot", 226, Words({-1, 2, 0, 1, 6, 1, 7}), {0, 6}},
      {"version 83 spare word", 83, Words({-1, 0, 1, 1, 6, 1, 7}), {6}},
      {"version 79 spare word", 79, Words({-1, 0, 1, 1, 6, 1, 7}), {6}},
      {"version 78 no spare word", 78, Words({-1, 1, 1, 6, 1, 7}), {6}},
      {"version 84 no spare word", 84, Words({-1, 1, 1, 6, 1, 7}), {6}},
      {"older layout of two arrays", 226, Words({2, 6, 1, 7, 8, 0}), {6, 8}},
      {"version 0 unkeyed arrays", 0, Words({1, 1, 7}), {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix m = NewMatrix();
    m->SetValue(3, 0, 3);
    ASSERT_TRUE(Read(*m, c.bytes, c.version));
    EXPECT_EQ(Keys(*m), c.keys);
  }
  // Versions 79 to 83 write the spare word after the marker, and only they, so that every version
  // reads back what it wrote.
  Matrix m = NewMatrix();
  EXPECT_EQ(Write(*m, 78), Words({-1, 0}));
  EXPECT_EQ(Write(*m, 79), Words({-1, 0, 0}));
  EXPECT_EQ(Write(*m, 83), Words({-1, 0, 0}));
  EXPECT_EQ(Write(*m, 84), Words({-1, 0}));
  m->SetValue(4, 1, 2);
  for (int version : {30, 78, 79, 83, 84}) {
    Matrix back = NewMatrix();
    ASSERT_TRUE(Read(*back, Write(*m, version), version)) << version;
    EXPECT_EQ(Values(*back, 4), (std::vector<int>{0, 2})) << version;
  }
}

TEST(RelMatrixTest, DamagedStreamsFail) {
  // Counts must be refused before they size a vector. The fourth case announces nine values with
  // one word left; in the last the data ends where the key should be.
  const std::vector<std::vector<uint8_t>> cases = {
      Words({-1, -2}),           // negative slot count
      Words({-1, 50, 1}),        // more slots than data
      Words({-1, 1, 1, 6, -1}),  // negative value count
      Words({-1, 1, 1, 6, 9, 1}),
      Words({70, 1}),  // older layout longer than the data
      Words({-1, 1, 1}),
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    Matrix m = NewMatrix();
    EXPECT_FALSE(Read(*m, cases[i], 226)) << i;
  }
}

TEST(RelMatrixTest, StreamingAddsToTheStatistics) {
  // The counters are shared by all matrices, so whatever the other tests streamed has to be zeroed
  // first.
  ResetRelMatrixStats();
  Matrix m = NewMatrix();
  // Index 2 makes three values under key 1, and key 2 has one: 2 keys and 4 values for each pass.
  m->SetValue(1, 2, 1);
  m->SetValue(2, 0, 1);
  Write(*m, 226);  // counted and written: twice
  EXPECT_EQ(GetRelMatrixStats().numMatricies, 2);
  EXPECT_EQ(GetRelMatrixStats().numKeys, 4);
  EXPECT_EQ(GetRelMatrixStats().numEntries, 8);
  ResetRelMatrixStats();
  EXPECT_EQ(GetRelMatrixStats().numMatricies, 0);
  LogRelMatrixStats();
  EXPECT_FALSE(GetRelMatrixStats().firstRun);
}

}  // namespace
