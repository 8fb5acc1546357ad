/*
 * Checks the dataset table's lot masks, its split into a sorted and a queued part, its limit of
 * 1024 entries and its stored form, then the block that older saves carry. Expected bytes are put
 * together by hand with the two Put helpers, so DoStream is compared with a layout written
 * independently of it. WriteTable and ReadTable run DoStream at version 226 in its two directions,
 * and some tests feed the result of one to the other to check a round trip.
 */
#include "game/simulator/persons/LotHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"

namespace {

typedef std::vector<unsigned char> TableBytes;

void PutTable16(TableBytes* out, int v) {
  out->push_back(static_cast<unsigned char>(v));
  out->push_back(static_cast<unsigned char>(v >> 8));
}

// The low half goes first and each half is stored low byte first, so 0xF0000000 becomes the bytes
// 00 00 00 F0.
void PutTable32(TableBytes* out, uint32_t v) {
  PutTable16(out, int(v & 0xFFFF));
  PutTable16(out, int(v >> 16));
}

// Streams the table twice: a buffer without storage only advances its position, which gives the
// exact size for the second, real pass. The table cannot be const, because writing sorts its
// queued entries in.
TableBytes WriteTable(LotHelper* table) {
  ReconBuffer counter;
  table->DoStream(&counter, 226);
  TableBytes out(size_t(counter.GetPosition()));
  ReconBuffer writer(out.data(), int(out.size()), ReconBuffer::kWrite);
  table->DoStream(&writer, 226);
  EXPECT_FALSE(writer.Failed());
  return out;
}

// Takes the bytes by value because the reader wants a mutable pointer; the caller's copy stays as
// it was for later comparisons.
bool ReadTable(LotHelper* table, TableBytes bytes) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  table->DoStream(&reader, 226);
  return !reader.Failed();
}

// Lot L owns the bit 1 << (L - 1), so lot 32 takes the top bit, 0x80000000. Lots 33, 0 and -1 must
// leave the mask at 0 both when set and when cleared, rather than wrap round to some other lot's
// bit.
TEST(LotHelperTest, LotsOneTo32HaveAMaskBit) {
  const struct {
    int lot;
    uint32_t mask;
  } cases[] = {{1, 0x1u}, {2, 0x2u}, {32, 0x80000000u}, {33, 0}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) {
    auto table = std::make_unique<LotHelper>();
    table->FlagDatasetForLot(77, c.lot, true);
    EXPECT_EQ(1, table->GetQueuedCount()) << c.lot;  // the dataset is added all the same
    EXPECT_EQ(c.mask, table->GetLotMask(0)) << c.lot;
    table->FlagDatasetForLot(77, c.lot, false);
    EXPECT_EQ(0u, table->GetLotMask(0)) << c.lot;
  }
}

TEST(LotHelperTest, WritingSortsQueuedDatasetsIntoPlace) {
  auto table = std::make_unique<LotHelper>();
  table->FlagDatasetForLot(30, 1, true);
  table->FlagDatasetForLot(10, 2, true);
  table->FlagDatasetForLot(20, 3, true);
  table->FlagDatasetForLot(0xF0000000u, 4, true);  // compared unsigned
  table->FlagDatasetForLot(10, 5, true);           // found among the queued
  EXPECT_EQ(0, table->GetEntryCount());
  EXPECT_EQ(4, table->GetQueuedCount());

  TableBytes expected;
  PutTable16(&expected, 4);
  // Dataset 10 was flagged for lots 2 and 5, hence 0x02 | 0x10 = 0x12. A signed comparison would
  // put 0xF0000000 first instead of last.
  for (auto [id, mask] : {std::pair{10u, 0x12u}, std::pair{20u, 0x4u}, std::pair{30u, 0x1u},
                          std::pair{0xF0000000u, 0x8u}}) {
    PutTable32(&expected, id);
    PutTable32(&expected, mask);
  }
  EXPECT_EQ(expected, WriteTable(table.get()));
  EXPECT_EQ(4, table->GetEntryCount());
  EXPECT_EQ(0, table->GetQueuedCount());
  // Found by the binary search now; a new one queues after them.
  EXPECT_EQ(1, table->findResFileObjectIndex(20));
  EXPECT_EQ(3, table->findResFileObjectIndex(0xF0000000u));
  // Looking up an unknown id adds it: 15 goes to index 4, behind the four sorted entries, although
  // its value lies between 10 and 20.
  EXPECT_EQ(4, table->findResFileObjectIndex(15));
  EXPECT_EQ(1, table->GetQueuedCount());

  auto back = std::make_unique<LotHelper>();
  back->FlagDatasetForLot(99, 1, true);
  ASSERT_TRUE(ReadTable(back.get(), expected));
  EXPECT_EQ(4, back->GetEntryCount());
  EXPECT_EQ(0, back->GetQueuedCount());
  EXPECT_EQ(10u, back->GetDatasetId(0));
  EXPECT_EQ(0x12u, back->GetLotMask(0));
  EXPECT_EQ(0xF0000000u, back->GetDatasetId(3));
  EXPECT_EQ(0u, back->GetDatasetId(4));  // what was queued before the read is gone
}

TEST(LotHelperTest, ResettingALotLeavesQueuedDatasets) {
  auto table = std::make_unique<LotHelper>();
  table->FlagDatasetForLot(10, 7, true);
  table->FinalizeQueuedResFileAdds();
  table->FlagDatasetForLot(20, 7, true);
  // Dataset 10 is already in the sorted part, so its mask grows from 0x40 to 0xC0 in place and
  // nothing new is queued.
  table->FlagDatasetForLot(10, 8, true);
  table->ResetFlagsForLot(7);
  EXPECT_EQ(0x80u, table->GetLotMask(0));  // sorted: lot 7 cleared, lot 8 kept
  EXPECT_EQ(0x40u, table->GetLotMask(1));  // queued: kept
}

// The table holds 1024 datasets; a 1025th is refused and nothing else changes.
TEST(LotHelperTest, A1025thDatasetIsRefused) {
  auto table = std::make_unique<LotHelper>();
  // Even ids 2 to 2000 fill the sorted part and odd ids 3 to 47 are queued, 1023 entries in all.
  // The lookup of 5000 then takes the last free index, 1023.
  for (unsigned int id = 1; id <= 1000; ++id) table->FlagDatasetForLot(id * 2, 1, true);
  table->FinalizeQueuedResFileAdds();
  for (unsigned int id = 1; id <= 23; ++id) table->FlagDatasetForLot(id * 2 + 1, 2, true);
  EXPECT_EQ(1023, table->findResFileObjectIndex(5000));  // the 1024th fits
  EXPECT_EQ(-1, table->findResFileObjectIndex(5001));
  table->FlagDatasetForLot(5002, 3, true);
  EXPECT_EQ(1000, table->GetEntryCount());
  EXPECT_EQ(24, table->GetQueuedCount());
  EXPECT_EQ(0x1u, table->GetLotMask(0));
  EXPECT_EQ(2u, table->GetDatasetId(0));
  EXPECT_EQ(1023, table->findResFileObjectIndex(5000));  // known ones are still found
  // Id 3 was the first one queued, so it sits directly behind the 1000 sorted entries.
  EXPECT_EQ(1000, table->findResFileObjectIndex(3));

  const TableBytes saved = WriteTable(table.get());
  auto back = std::make_unique<LotHelper>();
  ASSERT_TRUE(ReadTable(back.get(), saved));
  EXPECT_EQ(1024, back->GetEntryCount());
}

TEST(LotHelperTest, AStoredCountOutside0To1024FailsTheRead) {
  const struct {
    int count;
    bool reads;
  } cases[] = {{-1, false}, {0, true}, {1024, true}, {1025, false}, {32767, false}};
  for (const auto& c : cases) {
    TableBytes bytes;
    PutTable16(&bytes, c.count);
    // Counts of 1025 and 32767 come with all their pairs, so those reads can fail only because of
    // the limit and not for want of data.
    for (int i = 0; i < (c.count > 0 ? c.count : 0); ++i) {
      PutTable32(&bytes, uint32_t(i));
      PutTable32(&bytes, 1);
    }
    auto table = std::make_unique<LotHelper>();
    EXPECT_EQ(c.reads, ReadTable(table.get(), bytes)) << c.count;
    EXPECT_EQ(c.reads ? c.count : 0, table->GetEntryCount()) << c.count;
  }
  // A count the data does not hold fails too, leaving an empty table.
  TableBytes cut;
  PutTable16(&cut, 2);
  PutTable32(&cut, 4);
  PutTable32(&cut, 1);
  auto table = std::make_unique<LotHelper>();
  EXPECT_FALSE(ReadTable(table.get(), cut));
  EXPECT_EQ(0, table->GetEntryCount());
}

TEST(LotManagerBlockTest, OldSavesCarryASkippedBlock) {
  // From version 210 there is nothing.
  ReconBuffer counter;
  LotManager_DoStream(&counter, 210);
  EXPECT_EQ(0, counter.GetPosition());
  ReconBuffer older;
  LotManager_DoStream(&older, 209);
  // The sum is the count, one pair of 2 + 4 bytes, the lone 16-bit value, the length and its 72
  // bytes: 84 in all.
  EXPECT_EQ(2 + 6 + 2 + 2 + 72, older.GetPosition());

  const struct {
    const char* what;
    int count, length;
    int pairsStored;
    bool reads;
  } cases[] = {
      {"as written", 1, 72, 1, true},
      {"several pairs count as one", 5, 3, 1, true},
      {"no pairs", 0, 0, 0, true},
      {"negative length", 1, -2, 1, false},
      {"length past the data", 1, 200, 1, false},
  };
  for (const auto& c : cases) {
    TableBytes bytes;
    PutTable16(&bytes, c.count);
    // The number of pairs stored is kept apart from the count, since a count of 5 is still
    // followed by a single pair.
    for (int i = 0; i < c.pairsStored; ++i) {
      PutTable16(&bytes, 3);
      PutTable32(&bytes, 4);
    }
    PutTable16(&bytes, 9);
    PutTable16(&bytes, c.length);
    // Data bytes are added only where the read should succeed, so the length of 200 points past
    // the end of the buffer.
    bytes.resize(bytes.size() + (c.length > 0 && c.reads ? size_t(c.length) : 0), 0xCC);
    ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
    LotManager_DoStream(&reader, 100);
    EXPECT_EQ(c.reads, !reader.Failed()) << c.what;
    if (c.reads) {
      // Ending exactly at the last byte shows that nothing was left over or read twice; the case
      // with count 5 and length 3 ends at 2 + 6 + 2 + 2 + 3 = 15.
      EXPECT_EQ(int(bytes.size()), reader.GetPosition()) << c.what;
    }
  }
}

}  // namespace
