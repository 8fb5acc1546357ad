// The save file's two layouts: offsets and sizes of every section, the numbering of sub-sections,
// the walk and the section header's byte orders.
#include "game/simulator/files/NghLayout.h"

#include <gtest/gtest.h>

#include "game/simulator/files/NghResFile.h"

namespace {

// Each offset is the sum of the sections before it. In layout 17, section 4 starts at 409,600 and
// its six sub-sections of 6,144 bytes put section 5 at 446,464; 890,880 more give the total of
// 1,337,344. The sizes are per sub-section, and 1+1+1+1+6+1 makes the eleven counted.
TEST(NghLayout, SectionOffsetsAndTotalsOfBothLayouts) {
  struct Case {
    const NghLayout* layout;
    uint32_t offsets[6];
    uint32_t sizes[6];
    uint32_t total;
  };
  const Case cases[] = {
      {&NghResFile::s_nghLayout17,
       {0, 40960, 49152, 311296, 409600, 446464},
       {40960, 8192, 262144, 98304, 6144, 890880},
       1337344},
      {&NghResFile::s_nghLayout16,
       {0, 16384, 24576, 286720, 385024, 397312},
       {16384, 8192, 262144, 98304, 2048, 890880},
       1288192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout->GetVersion());
    EXPECT_EQ(c.layout->GetTotalSize(), c.total);
    EXPECT_EQ(c.layout->GetSubSectionCnt(), 11u);
    EXPECT_EQ(c.layout->GetSectionMaxSize(), 890880u);
    EXPECT_EQ(c.layout->GetSectionCnt(), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(c.layout->GetSectionOffset(i), c.offsets[i]) << i;
      EXPECT_EQ(c.layout->GetSubSectionSize(i), c.sizes[i]) << i;
    }
    EXPECT_EQ(c.layout->GetSectionTotalSize(4), 6 * c.sizes[4]);
    EXPECT_EQ(c.layout->GetSubSectionSize(6), 0u);  // the end row
    EXPECT_EQ(c.layout->GetNumHouses(), 1u);
    EXPECT_EQ(c.layout->GetNumThumbnails(), 6u);
    EXPECT_EQ(c.layout->GetNumModifiableFamilies(), 6u);
    EXPECT_EQ(c.layout->GetNumTuksPerFamily(), 6u);
  }
}

// Checks both sides of the boundaries, where a lookup is easily off by one: 40,959 is the last
// byte of section 0 and 40,960 the first of section 1. Sub-section numbers run on through the
// file, so the sixth sub-section of section 4 is number 4 + 5 = 9.
TEST(NghLayout, OffsetsMapToSectionsAndSubSections) {
  const NghLayout& l17 = NghResFile::s_nghLayout17;
  const NghLayout& l16 = NghResFile::s_nghLayout16;
  struct Case {
    const NghLayout* layout;
    uint32_t offset;
    uint32_t section;
    uint32_t subSection;
  };
  const Case cases[] = {
      {&l17, 0, 0, 0},
      {&l17, 40959, 0, 0},
      {&l17, 40960, 1, 1},
      {&l17, 49152, 2, 2},
      {&l17, 311296, 3, 3},
      {&l17, 409600, 4, 4},
      {&l17, 409600 + 6144 - 1, 4, 4},
      {&l17, 409600 + 6144, 4, 5},
      {&l17, 409600 + 6144 * 5, 4, 9},
      {&l17, 446464, 5, 10},
      {&l17, 1337343, 5, 10},
      {&l17, 1337344, 6, 11},  // at the end: the counts
      {&l16, 16384, 1, 1},
      {&l16, 385024 + 2048 * 3, 4, 7},
      {&l16, 397312, 5, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.layout->GetSectionNumberForOffset(c.offset), c.section) << c.offset;
    EXPECT_EQ(c.layout->GetSubSectionNumberForOffset(c.offset), c.subSection) << c.offset;
  }
}

TEST(NghLayout, WalkVisitsEverySubSectionOnceAndNoRegistryRowExists) {
  for (const NghLayout* layout : {&NghResFile::s_nghLayout17, &NghResFile::s_nghLayout16}) {
    NghSubSectionIterator walk(layout);
    uint32_t visited = 0;
    uint32_t expectedOffset = 0;
    while (walk.GetCurrSubSectionSize() != 0) {
      EXPECT_EQ(walk.GetCurrOffset(), expectedOffset);
      EXPECT_EQ(layout->GetSubSectionNumberForOffset(walk.GetCurrOffset()), visited);
      // Both outputs start at 7, so the section ID of 0 expected below must have been written by
      // the call even though it returns false.
      uint32_t registry = 7;
      uint32_t sectionId = 7;
      EXPECT_FALSE(
          layout->IsOffsetARegistrySubSection(walk.GetCurrOffset(), &registry, &sectionId));
      EXPECT_EQ(sectionId, 0u);
      expectedOffset += walk.GetCurrSubSectionSize();
      ++visited;
      walk.Next();
    }
    EXPECT_EQ(visited, 11u);
    // The walk's offset is the sum of all sizes it has passed, so at the end it must equal the
    // total.
    EXPECT_EQ(walk.GetCurrOffset(), layout->GetTotalSize());
    walk.Next();  // past the end it stays at the end row
    EXPECT_EQ(walk.GetCurrSubSectionSize(), 0u);
  }
}

TEST(NghLayout, RegistryRowsNameTheirSubSections) {
  const uint32_t uid1 = 0x55696431;  // 'Uid1'
  // The offsets are left 0 for the constructor to fill in. The rows then cover 0 to 99, 100 to 349
  // in five parts of 50, and 350 to 359.
  NghSection table[] = {{1, 100, 0, 0, 0, 0},
                        {5, 50, 0, 0, 9, uid1},
                        {1, 10, 0, 0, 3, 0x41424344},
                        {0, 0, 0, 0, 0, 0}};
  const NghLayout layout(99, table, 1, 1, 1, 1);
  uint32_t registry = 0;
  uint32_t sectionId = 0;
  EXPECT_FALSE(layout.IsOffsetARegistrySubSection(0, &registry, &sectionId));
  // Offset 250 is sub-section 3 of the second row, the last one with a section ID; 300 below is
  // sub-section 4 and is refused.
  EXPECT_TRUE(layout.IsOffsetARegistrySubSection(100 + 50 * 3, &registry, &sectionId));
  EXPECT_EQ(registry, 9u);
  EXPECT_EQ(sectionId, uid1 + 3);
  EXPECT_FALSE(layout.IsOffsetARegistrySubSection(100 + 50 * 4, &registry, &sectionId));
  EXPECT_TRUE(layout.IsOffsetARegistrySubSection(350, &registry, &sectionId));
  // The previous successful call left uid1 + 3 here, so the 0 shows that each call clears the ID
  // first.
  EXPECT_EQ(sectionId, 0u);  // another base: no section ID
}

TEST(NghResFileSectionHeader, StoresWordsInEitherOrderAndSwaps) {
  NghResFileSectionHeader h;
  h.kind = 3;
  h.uncompressedSize = 0x01020304;
  h.compressedSize = 0x10;
  h.checksum = 0xA1B2C3D4;
  h.layoutVersion = 17;
  h.countOrGuid = 5;
  uint8_t bytes[28];
  h.Store(bytes, true);
  // Most significant byte first puts a small number in the last byte of its word: kind 3 is at
  // byte 3 and the header size 28 at byte 7. The uncompressed size 0x01020304 starts with its 1 at
  // byte 8.
  EXPECT_EQ(bytes[3], 3);
  EXPECT_EQ(bytes[7], 28);
  EXPECT_EQ(bytes[8], 1);
  EXPECT_EQ(h.GetSize(), 28u + 0x10u);
  // Reading the bytes in the wrong order turns kind 3 into 0x03000000. Swapping all words then
  // gives the original numbers, so a wrong-order load can be put right afterwards.
  NghResFileSectionHeader foreign = NghResFileSectionHeader::Load(bytes, false);
  EXPECT_EQ(foreign.kind, 0x03000000u);
  foreign.EndianSwap();
  EXPECT_EQ(foreign.uncompressedSize, h.uncompressedSize);
  EXPECT_EQ(foreign.checksum, h.checksum);
  EXPECT_EQ(foreign.countOrGuid, 5u);
  // A huge stored pair does not wrap.
  h.headerSize = 0xFFFFFFFF;
  h.compressedSize = 0xFFFFFFFF;
  // The sum needs 33 bits; in 32 bits it would wrap to 0xFFFFFFFE and hide how large the stored
  // pair is.
  EXPECT_EQ(h.GetSize(), 0x1FFFFFFFEull);
}

}  // namespace
