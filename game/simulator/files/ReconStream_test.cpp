/*
 * Round-trips containers, pointer vectors and pointer maps through a ReconBuffer and checks both
 * the exact bytes and which objects are created, reused, destroyed or handed back. StreamWrite
 * turns a source container into bytes, and StreamRead feeds those bytes, or hand-written ones,
 * into target containers of other sizes. StreamTracked is the streamed element, and its live count
 * shows what the helpers did with the objects behind the pointers. The fixture zeroes that count
 * before a test body runs.
 */
#include "game/simulator/files/ReconStream.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <vector>

namespace {

using StreamBytes = std::vector<unsigned char>;

// Counts the live objects, so that the tests see what the helpers create and destroy.
struct StreamTracked {
  static int s_live;
  int value = 0;
  StreamTracked() { ++s_live; }
  explicit StreamTracked(int v) : value(v) { ++s_live; }
  ~StreamTracked() { --s_live; }
  // One object takes four bytes, so the expected byte lists below can be counted out by hand. The
  // version is ignored.
  void DoStream(ReconBuffer* s, int) { s->Recon32(&value); }
};
int StreamTracked::s_live = 0;

struct StreamTrackedFixture : ::testing::Test {
  // The count is static and outlives a test, so it starts again from zero here.
  void SetUp() override { StreamTracked::s_live = 0; }
};

// Runs `fn` twice: first on a buffer without storage, whose final position gives the size, then on
// a writer over exactly that many bytes. `fn` must therefore stream the same data both times and
// leave its source unchanged.
template <class Fn>
StreamBytes StreamWrite(Fn fn) {
  ReconBuffer counter;
  fn(&counter);
  StreamBytes bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  fn(&writer);
  EXPECT_FALSE(writer.Failed());
  EXPECT_EQ(int(bytes.size()), writer.GetPosition());
  return bytes;
}

// Requires that `fn` consumes the bytes to the last one, so a reader that stops early fails the
// test even if the stream itself reports no error.
template <class Fn>
void StreamRead(const StreamBytes& bytes, Fn fn) {
  // The buffer takes a mutable pointer for reading as well as for writing, hence the cast on the
  // const bytes.
  ReconBuffer reader(const_cast<unsigned char*>(bytes.data()), int(bytes.size()),
                     ReconBuffer::kRead);
  fn(&reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(int(bytes.size()), reader.GetPosition());
}

TEST_F(StreamTrackedFixture, ContainerReadResizesToTheCount) {
  // A list as source and a vector as target show that the helper needs no indexing, and that the
  // bytes do not depend on the container type.
  std::list<StreamTracked> source;
  source.emplace_back(4);
  source.emplace_back(5);
  const StreamBytes bytes = StreamWrite(
      [&](ReconBuffer* s) { DoContainerStream(source, (StreamTracked*)nullptr, s, 0); });
  // Count 2, then the values 4 and 5, each as 32 bits with the low byte first.
  EXPECT_EQ((StreamBytes{2, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0}), bytes);

  // Shrinks from five elements to two, then the remaining two are overwritten in place.
  std::vector<StreamTracked> longer(5);
  StreamRead(bytes,
             [&](ReconBuffer* s) { DoContainerStream(longer, (StreamTracked*)nullptr, s, 0); });
  ASSERT_EQ(2u, longer.size());
  EXPECT_EQ(5, longer[1].value);

  std::vector<StreamTracked> empty;
  StreamRead(bytes,
             [&](ReconBuffer* s) { DoContainerStream(empty, (StreamTracked*)nullptr, s, 0); });
  EXPECT_EQ(2u, empty.size());

  // A count of zero is valid and empties the container.
  const StreamBytes none = {0, 0, 0, 0};
  StreamRead(none,
             [&](ReconBuffer* s) { DoContainerStream(longer, (StreamTracked*)nullptr, s, 0); });
  EXPECT_TRUE(longer.empty());
}

TEST_F(StreamTrackedFixture, PointerVectorFlagsEachEntry) {
  std::vector<StreamTracked*> source = {new StreamTracked(1), nullptr, new StreamTracked(3)};
  const StreamBytes bytes = StreamWrite([&](ReconBuffer* s) { DoPtrVectorStream(source, s, 0); });
  // Count 3, then flag 1 with value 1, flag 0 with nothing after it, and flag 1 with value 3: six
  // 32-bit values, 24 bytes.
  EXPECT_EQ((StreamBytes{3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}),
            bytes);

  std::vector<StreamTracked*> empty;
  StreamRead(bytes, [&](ReconBuffer* s) { DoPtrVectorStream(empty, s, 0); });
  ASSERT_EQ(3u, empty.size());
  EXPECT_EQ(nullptr, empty[1]);
  EXPECT_EQ(3, empty[2]->value);

  // Five objects: the middle one and the last two are destroyed, the others reused.
  std::vector<StreamTracked*> five;
  for (int i = 0; i < 5; ++i) five.push_back(new StreamTracked(10 + i));
  StreamTracked* const first = five[0];
  // Objects of `source` and `empty` are alive too, so the check below compares a difference: nine
  // before the read, six after it.
  const int before = StreamTracked::s_live;
  StreamRead(bytes, [&](ReconBuffer* s) { DoPtrVectorStream(five, s, 0); });
  ASSERT_EQ(3u, five.size());
  EXPECT_EQ(first, five[0]);
  EXPECT_EQ(1, five[0]->value);
  EXPECT_EQ(nullptr, five[1]);
  EXPECT_EQ(before - 3, StreamTracked::s_live);

  // Two objects are left in each vector. Deleting the null entries does nothing, so the count must
  // come back to zero.
  for (auto* v : {&source, &empty, &five}) {
    for (StreamTracked* p : *v) delete p;
  }
  EXPECT_EQ(0, StreamTracked::s_live);
}

TEST_F(StreamTrackedFixture, PointerMapKeepsEntriesTheStreamDoesNotName) {
  StreamTracked two(22);
  std::map<int, StreamTracked*> source = {{2, &two}, {5, nullptr}};
  const StreamBytes bytes = StreamWrite([&](ReconBuffer* s) { DoPtrMapStream(source, s, 0); });
  // Unlike in the pointer vector, an absent entry still carries data: key 5 follows its flag 0,
  // because the reader has to know which entry to null.
  EXPECT_EQ((StreamBytes{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0}),
            bytes);

  std::map<int, StreamTracked*> empty;
  StreamRead(bytes, [&](ReconBuffer* s) { DoPtrMapStream(empty, s, 0); });
  ASSERT_EQ(2u, empty.size());
  EXPECT_EQ(22, empty[2]->value);
  EXPECT_EQ(nullptr, empty[5]);
  // The reader made this object with `new`, and the map does not free it, so the test does.
  delete empty[2];

  // More entries than the count: emptied first (the objects stay with their owner).
  StreamTracked held[4];
  std::map<int, StreamTracked*> four = {{1, &held[0]}, {2, &held[1]}, {5, &held[2]}, {9, &held[3]}};
  StreamRead(bytes, [&](ReconBuffer* s) { DoPtrMapStream(four, s, 0); });
  ASSERT_EQ(2u, four.size());
  // The clearing also forgets key 2, so the reader makes a new object instead of reading into
  // held[1].
  EXPECT_NE(&held[1], four[2]);
  EXPECT_EQ(22, four[2]->value);
  EXPECT_EQ(nullptr, four[5]);
  delete four[2];

  // One entry is not more than the count of 2, so nothing is cleared: key 7 stays and keys 2 and 5
  // join it.
  std::map<int, StreamTracked*> seven = {{7, &held[3]}};
  StreamRead(bytes, [&](ReconBuffer* s) { DoPtrMapStream(seven, s, 0); });
  ASSERT_EQ(3u, seven.size());
  EXPECT_EQ(&held[3], seven[7]);
  delete seven[2];
}

// A key named twice, present then absent: the record made for the first entry is handed to the
// owner as dropped (it was lost before), as is a record the map held before the stream.
TEST_F(StreamTrackedFixture, PointerMapReportsTheRecordsItDrops) {
  const StreamBytes twice = {2, 0, 0, 0,                           // count
                             1, 0, 0, 0, 3, 0, 0, 0, 33, 0, 0, 0,  // key 3, present
                             0, 0, 0, 0, 3, 0, 0, 0};              // key 3, absent
  const int before = StreamTracked::s_live;
  std::map<int, StreamTracked*> map;
  std::vector<StreamTracked*> dropped;
  StreamRead(twice, [&](ReconBuffer* s) { DoPtrMapStream(map, s, 0, &dropped); });
  ASSERT_EQ(1u, map.size());
  EXPECT_EQ(nullptr, map[3]);
  ASSERT_EQ(1u, dropped.size());
  EXPECT_EQ(33, dropped[0]->value);
  // The record made for the first entry is still alive: it was reported, not destroyed.
  EXPECT_EQ(before + 1, StreamTracked::s_live);
  delete dropped[0];

  StreamTracked held(7);
  // One held entry does not exceed the count of 2, so the map is not cleared and the first record
  // of key 3 is read into `held` itself.
  std::map<int, StreamTracked*> holding = {{3, &held}};
  dropped.clear();
  StreamRead(twice, [&](ReconBuffer* s) { DoPtrMapStream(holding, s, 0, &dropped); });
  EXPECT_EQ((std::vector<StreamTracked*>{&held}), dropped);  // read into, then dropped
  EXPECT_EQ(33, held.value);
  EXPECT_EQ(before + 1, StreamTracked::s_live);

  // More entries held than the stream names: all of them are dropped first.
  StreamTracked more[3];
  std::map<int, StreamTracked*> three = {{1, &more[0]}, {2, &more[1]}, {4, &more[2]}};
  dropped.clear();
  StreamRead(twice, [&](ReconBuffer* s) { DoPtrMapStream(three, s, 0, &dropped); });
  ASSERT_EQ(4u, dropped.size());  // the three held, then the record made for key 3
  // The clearing walks the map, so the held objects are reported in ascending key order.
  EXPECT_EQ((std::vector<StreamTracked*>{&more[0], &more[1], &more[2]}),
            std::vector<StreamTracked*>(dropped.begin(), dropped.begin() + 3));
  delete dropped[3];
}

TEST_F(StreamTrackedFixture, SixteenBitMapKeysFillTheUpperHalf) {
  StreamTracked object(1);
  std::map<short, StreamTracked*> source = {{-2, &object}};
  const StreamBytes bytes = StreamWrite([&](ReconBuffer* s) { DoPtrMapStream(source, s, 0); });
  // As 16 bits, -2 is 0xFFFE; shifted up it is 0xFFFE0000, stored low byte first as 00 00 FE FF.
  EXPECT_EQ((StreamBytes{1, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x00, 0xFE, 0xFF, 1, 0, 0, 0}), bytes);

  StreamBytes noisy = bytes;
  // Byte 8 is the lowest byte of the key, after the count (bytes 0 to 3) and the flag (4 to 7).
  // Reading shifts it out, so the key is still -2.
  noisy[8] = 0x34;  // the lower half carries nothing
  std::map<short, StreamTracked*> back;
  StreamRead(noisy, [&](ReconBuffer* s) { DoPtrMapStream(back, s, 0); });
  ASSERT_EQ(1u, back.count(-2));
  delete back[-2];
}

}  // namespace
