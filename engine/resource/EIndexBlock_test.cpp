/*
 * Checks EIndexBlock on blocks that WriteIndexBlock builds in memory and on an id list written by
 * hand. The block object only points into the bytes it is given, so each test keeps the vector
 * alive while it asks questions. A block is a header of 4 or 20 bytes, then 4 bytes of id per
 * record, then 8 bytes of position and length per record, and the expected addresses and sizes
 * follow from that.
 */
#include "engine/resource/EIndexBlock.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"

namespace {

TEST(EIndexBlock, BothHeaderFormsGiveTheirCountAndLists) {
  const std::vector<IndexRecord> records = {{50, 5000, 5}, {10, 1000, 1}, {30, 3000, 3}};
  const struct {
    IndexHeader form;
    std::vector<IndexRecord> records;
    bool newHeader;
    uint32_t headerSize, count;
  } cases[] = {
      {IndexHeader::Old, records, false, 4, 3},
      {IndexHeader::Old, {{1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 3, 1}, {5, 4, 1}}, false, 4, 5},
      {IndexHeader::New, records, true, 20, 3},
      {IndexHeader::New, {}, true, 20, 0},
      {IndexHeader::Old, {}, true, 20, 0},  // an empty block is always written in the new form
  };
  for (const auto& c : cases) {
    // The bytes go through the real writer, so writer and reader are held to the same layout.
    const std::vector<uint8_t> bytes = WriteIndexBlock(c.records, c.form);
    const EIndexBlock block(bytes.data());
    EXPECT_TRUE(EIndexBlock::Validate(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(c.newHeader, block.HasNewHeader());
    EXPECT_EQ(c.headerSize, block.HeaderSize());
    EXPECT_EQ(c.count, block.GetIndexSize());
    EXPECT_EQ(bytes.data(), block.GetIndexHeader());
    EXPECT_EQ(bytes.data() + c.headerSize, block.GetIDList());
    // With three records in the old form the ids start at 4 and the position and length list at 4
    // + 4 * 3 = 16; in the new form they start at 20 and 32.
    EXPECT_EQ(bytes.data() + c.headerSize + 4 * c.count, block.GetPosLenList());
    if (c.count == 3) {
      EXPECT_EQ(10u, block.GetKeyByIndex(0));  // sorted by id
      EXPECT_EQ(50u, block.GetKeyByIndex(2));
      EResourceIndexRecord r{};
      // The records went in as 50, 10, 30, so index 1 is id 30 only if the writer sorted them and
      // kept each position and length with its id.
      ASSERT_TRUE(block.GetIndexRecord(1, r));
      EXPECT_EQ(30u, r.id);
      EXPECT_EQ(3000u, r.position);
      EXPECT_EQ(3u, r.length);
      uint32_t position = 0, length = 0;
      EXPECT_TRUE(block.LookupId(50, position, length));
      EXPECT_EQ(5000u, position);
      EXPECT_EQ(5u, length);
    }
    uint32_t position = 0, length = 0;
    // For the empty cases this asks for index 0, which must fail as well.
    EXPECT_FALSE(block.LookupIndex(c.count, position, length));  // past the last entry
  }
}

TEST(EIndexBlock, BinarySearchFindsTheFirstEqualIdOrNothing) {
  ByteWriter w;
  // The list has to ascend as unsigned numbers. Compared as signed, 0x80000000 would count as
  // smaller than 5 and the search would turn the wrong way.
  for (uint32_t id : {5u, 10u, 10u, 10u, 20u, 0x80000000u, 0xFFFFFFFFu}) w.U32(id);
  const uint8_t* list = w.bytes().data();
  const struct {
    uint32_t id;
    // Only the first `count` entries are searched: 10 sits at index 1, so it is found with 7
    // entries and not with 1.
    int count;
    int expected;
  } cases[] = {
      {5, 7, 0},           {10, 7, 1},            // duplicates: the first wins
      {20, 7, 4},          {0x80000000u, 7, 5},   // compared unsigned
      {0xFFFFFFFFu, 7, 6}, {4, 7, -1},            // smaller than all
      {7, 7, -1},          {0x7FFFFFFFu, 7, -1},  // between two
      {5, 1, 0},           {10, 1, -1},           // one entry: only it is compared
      {5, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, EIndexBlock::BinarySearch(c.id, list, c.count))
        << c.id << " in " << c.count;
  }
}

TEST(EIndexBlock, ANullBlockHoldsNothing) {
  const EIndexBlock block(nullptr);
  // Starting at 1 rather than 0 makes it visible if a failed lookup writes to its outputs.
  uint32_t position = 1, length = 1;
  EXPECT_EQ(0u, block.GetIndexSize());
  EXPECT_FALSE(block.LookupId(0, position, length));
  EXPECT_FALSE(block.LookupIndex(0, position, length));
  EXPECT_EQ(-1, block.GetIndexById(0));
  EXPECT_EQ(1u, position);
}

TEST(EIndexBlock, ValidateWantsTheWholeBlock) {
  // Two old form records take 4 + 2 * 12 = 28 bytes, and one new form record takes 20 + 12 = 32;
  // one byte less must be refused.
  const std::vector<uint8_t> oldForm = WriteIndexBlock({{1, 2, 3}, {4, 5, 6}}, IndexHeader::Old);
  const std::vector<uint8_t> newForm = WriteIndexBlock({{1, 2, 3}}, IndexHeader::New);
  const struct {
    const std::vector<uint8_t>* bytes;
    uint32_t size;
    bool valid;
  } cases[] = {
      {&oldForm, 28, true},  {&oldForm, 27, false}, {&oldForm, 3, false}, {&newForm, 32, true},
      {&newForm, 31, false}, {&newForm, 19, false},  // not even the new header
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.valid, EIndexBlock::Validate(c.bytes->data(), c.size)) << c.size;
  }
  EXPECT_FALSE(EIndexBlock::Validate(nullptr, 100));
}

}  // namespace
