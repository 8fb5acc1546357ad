#include "base/RelPtr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/BE.h"
#include "base/VECTOR.h"

namespace {

constexpr uint32_t kBuild = 0x80400000u;

void PutBE32(unsigned char* block, uint32_t offset, uint32_t value) {
  BE<uint32_t> word(value);
  std::memcpy(block + offset, word.Bytes(), 4);
}

int32_t StoredDistance(const unsigned char* block, uint32_t offset) {
  int32_t d;
  std::memcpy(&d, block + offset, 4);
  return d;
}

// A record as it lies in an image: a named entry whose name and value lie elsewhere in the block.
struct Entry {
  RelPtr<const char> name;
  RelPtr<Entry> next;
  BE<int32_t> value;
};
static_assert(sizeof(Entry) == 12);

TEST(RelPtrTest, NullAndSetResolveFromTheFieldsOwnAddress) {
  alignas(8) unsigned char block[64] = {};
  Entry* a = reinterpret_cast<Entry*>(block);
  Entry* b = reinterpret_cast<Entry*>(block + 24);
  EXPECT_TRUE(a->next.IsNull());
  EXPECT_FALSE(a->next);
  EXPECT_EQ(a->next.get(), nullptr);

  ASSERT_TRUE(a->next.Set(b));
  ASSERT_TRUE(b->next.Set(a));  // a target before the field gives a negative distance
  EXPECT_EQ(a->next.Distance(), 20);
  EXPECT_EQ(b->next.Distance(), -28);
  EXPECT_EQ(a->next.get(), b);
  EXPECT_EQ(b->next.get(), a);

  // Moving the whole block keeps every link valid: nothing depends on where the block lies.
  alignas(8) unsigned char moved[64];
  std::memcpy(moved, block, sizeof block);
  const Entry* ma = reinterpret_cast<const Entry*>(moved);
  EXPECT_EQ(ma->next.get(), reinterpret_cast<const Entry*>(moved + 24));

  // A field cannot point at itself; null clears.
  EXPECT_FALSE(a->name.Set(reinterpret_cast<const char*>(&a->name)));
  EXPECT_TRUE(a->name.IsNull());
  EXPECT_TRUE(a->next.Set(nullptr));
  EXPECT_TRUE(a->next.IsNull());
}

TEST(ImageRelocatorTest, TurnsBuiltAddressesIntoLinksToTheSameBytes) {
  alignas(8) unsigned char block[48] = {};
  // Entry at 0 named by the string at 32, linked to the entry at 12.
  PutBE32(block, 0, kBuild + 32);
  PutBE32(block, 4, kBuild + 12);
  PutBE32(block, 8, 5);
  std::memcpy(block + 32, "first", 6);
  ImageRelocator relocator(block, sizeof block, kBuild);
  ASSERT_EQ(relocator.FixRun(0, 2), RelocStatus::kOk);

  const Entry* e = reinterpret_cast<const Entry*>(block);
  EXPECT_STREQ(e->name.get(), "first");
  EXPECT_EQ(e->next.get(), reinterpret_cast<const Entry*>(block + 12));
  EXPECT_EQ(e->value, 5);
  EXPECT_TRUE(e->next->next.IsNull());  // unlisted zero words stay null
}

TEST(ImageRelocatorTest, ChecksEveryWordAndLeavesRejectedWordsUntouched) {
  struct Case {
    const char* what;
    uint32_t regionBegin, regionLength;  // region of the 64-byte block being fixed
    uint32_t offset;                     // word offset within the region
    uint32_t value;                      // big-endian address stored in the word
    RelocStatus expected;
    int32_t distance;  // stored on success
  };
  const Case cases[] = {
      {"first byte of the block", 0, 64, 8, kBuild, RelocStatus::kOk, -8},
      {"last byte of the block", 0, 64, 8, kBuild + 63, RelocStatus::kOk, 55},
      {"last word of the region", 0, 64, 60, kBuild + 4, RelocStatus::kOk, -56},
      {"past the block", 0, 64, 8, kBuild + 64, RelocStatus::kTargetOutside, 0},
      {"below the build address", 0, 64, 8, kBuild - 4, RelocStatus::kTargetOutside, 0},
      {"null word listed", 0, 64, 8, 0, RelocStatus::kTargetOutside, 0},
      {"far above the block", 0, 64, 8, 0xFFFFFFFCu, RelocStatus::kTargetOutside, 0},
      {"word past the region", 0, 64, 64, kBuild, RelocStatus::kWordOutside, 0},
      {"word straddling the end", 0, 64, 62, kBuild, RelocStatus::kWordOutside, 0},
      {"offset near 4 GiB", 0, 64, 0xFFFFFFFCu, kBuild, RelocStatus::kWordOutside, 0},
      {"misaligned word", 0, 64, 6, kBuild, RelocStatus::kWordMisaligned, 0},
      {"word at itself", 0, 64, 16, kBuild + 16, RelocStatus::kTargetIsWord, 0},
      // A region counts its words from its own start; its targets may lie anywhere in the block.
      {"region word into the block", 32, 16, 4, kBuild + 0, RelocStatus::kOk, -36},
      {"region word past the region", 32, 16, 16, kBuild, RelocStatus::kWordOutside, 0},
      {"region at an odd place", 34, 16, 2, kBuild, RelocStatus::kOk, -36},
      {"misaligned in the block", 34, 16, 0, kBuild, RelocStatus::kWordMisaligned, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alignas(8) unsigned char block[64] = {};
    ImageRelocator relocator(block, sizeof block, kBuild);
    ASSERT_TRUE(relocator.SetRegion(c.regionBegin, c.regionLength));
    const uint64_t at = static_cast<uint64_t>(c.regionBegin) + c.offset;
    if (at + 4 <= sizeof block) PutBE32(block, static_cast<uint32_t>(at), c.value);
    unsigned char before[64];
    std::memcpy(before, block, sizeof block);

    // Check answers the same without touching the word.
    EXPECT_EQ(relocator.Check(c.offset), c.expected);
    EXPECT_EQ(std::memcmp(before, block, sizeof block), 0);
    const RelocStatus status = relocator.Fix(c.offset);
    EXPECT_EQ(status, c.expected) << RelocStatusText(status);
    if (c.expected == RelocStatus::kOk) {
      EXPECT_EQ(StoredDistance(block, static_cast<uint32_t>(at)), c.distance);
    } else {
      EXPECT_EQ(std::memcmp(before, block, sizeof block), 0);
      EXPECT_EQ(relocator.LastFailedOffset(), static_cast<uint32_t>(at));
    }
  }
}

TEST(ImageRelocatorTest, RunStopsAtTheFirstBadWordAndRegionsMustFit) {
  alignas(8) unsigned char block[32] = {};
  PutBE32(block, 0, kBuild + 20);
  PutBE32(block, 4, kBuild + 99);  // outside
  PutBE32(block, 8, kBuild + 24);
  ImageRelocator relocator(block, sizeof block, kBuild);
  EXPECT_EQ(relocator.FixRun(0, 3), RelocStatus::kTargetOutside);
  EXPECT_EQ(relocator.LastFailedOffset(), 4u);
  EXPECT_EQ(StoredDistance(block, 0), 20);
  EXPECT_EQ(BE<uint32_t>(kBuild + 24),
            *reinterpret_cast<const BE<uint32_t>*>(block + 8));  // not reached
  PutBE32(block, 28, kBuild);
  EXPECT_EQ(relocator.FixRun(28, 2), RelocStatus::kWordOutside);
  EXPECT_EQ(StoredDistance(block, 28), -28);
  EXPECT_EQ(relocator.FixRun(0xFFFFFFF8u, 4), RelocStatus::kWordOutside);

  EXPECT_TRUE(relocator.SetRegion(32, 0));
  EXPECT_EQ(relocator.Fix(0), RelocStatus::kWordOutside);
  EXPECT_FALSE(relocator.SetRegion(16, 17));
  EXPECT_FALSE(relocator.SetRegion(33, 0));
  EXPECT_FALSE(relocator.SetRegion(8, 0xFFFFFFFCu));
}

TEST(ImageRelocatorTest, CountedArrayWordsRelocateLikeAnyPointer) {
  alignas(8) unsigned char block[32] = {};
  PutBE32(block, 0, kBuild + 12);  // the view, pointing at the first element
  PutBE32(block, 8, 2);            // count before the first element
  PutBE32(block, 12, 0xAAAA0001u);
  PutBE32(block, 16, 0xAAAA0002u);
  ImageRelocator relocator(block, sizeof block, kBuild);
  ASSERT_EQ(relocator.Fix(0), RelocStatus::kOk);
  const VECTOR<BE<uint32_t>>* view = reinterpret_cast<const VECTOR<BE<uint32_t>>*>(block);
  ASSERT_EQ(view->size(), 2u);
  EXPECT_EQ((*view)[1], 0xAAAA0002u);
}

}  // namespace
