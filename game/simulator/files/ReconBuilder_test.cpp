/*
 * Checks the packed layout byte by byte, a round trip through a handle, the rejection of truncated
 * handles, and the header's byte reversal. A small record whose second field depends on the
 * version serves as the object in the handle tests.
 */
#include "game/simulator/files/ReconBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/BString.h"

namespace {

struct BuilderRecord {
  int count = 0;
  BString name;
  // The name is streamed only from version 2 on, so a version 1 body is just the four bytes of
  // count.
  void DoStream(ReconBuffer* s, int version) {
    s->Recon32(&count);
    if (version >= 2) s->ReconString(name);
  }
};

TEST(ReconBuilder, PackedHandleHasTheHeaderThenTheCountedBody) {
  BuilderRecord record{0x01020304, BString("Tuk")};
  Memory::HandleNode* handle = ReconSaveObject(&record, MakeReconTag('r', 's', 'm', 'p'), 0x102);
  ASSERT_NE(nullptr, handle);
  // The body is four bytes of count plus "Tuk" and its terminator, which already ends on an even
  // offset and needs no padding.
  ASSERT_EQ(12u + 8u, Memory::HGetSize(handle));
  const unsigned char* data = static_cast<unsigned char*>(Memory::HLock(handle));
  const std::vector<unsigned char> bytes(data, data + Memory::HGetSize(handle));
  EXPECT_EQ((std::vector<unsigned char>{0,   0,   0, 0, 0x02, 0x01, 0,   0,   'p', 'm',
                                        's', 'r', 4, 3, 2,    1,    'T', 'u', 'k', 0}),
            bytes);

  BuilderRecord back;
  int version = 0;
  EXPECT_TRUE(ReconLoadObject(&back, handle, MakeReconTag('r', 's', 'm', 'p'), &version));
  EXPECT_EQ(0x102, version);
  EXPECT_EQ(0x01020304, back.count);
  EXPECT_STREQ("Tuk", back.name.c_str());
  Memory::HFree(handle);
}

// The body is bounded by the handle: a short handle or a body shorter than the record fails.
TEST(ReconBuilder, ShortHandlesFailToLoad) {
  BuilderRecord record{7, BString("Tuk")};
  Memory::HandleNode* handle = ReconSaveObject(&record, 'x', 2);
  ASSERT_NE(nullptr, handle);
  // The full handle has 20 bytes. Sizes 0 and 11 lack a whole header, 12 has an empty body, 15
  // cuts into count, and 17 holds count but only the first letter of the name.
  for (uint32_t size : {0u, 11u, 12u, 15u, 17u}) {
    Memory::HandleNode* cut = Memory::HAlloc_nodbg(MainHeap(), int(size));
    ASSERT_NE(nullptr, cut);
    if (size) std::memcpy(Memory::HLock(cut), Memory::HLock(handle), size);
    BuilderRecord back;
    EXPECT_FALSE(ReconLoadObject(&back, cut, 'x', nullptr)) << size;
    Memory::HFree(cut);
  }
  BuilderRecord back;
  // A null handle must be reported as a failed load too.
  EXPECT_FALSE(ReconLoadObject(&back, static_cast<Memory::HandleNode*>(nullptr), 'x', nullptr));
  Memory::HFree(handle);
}

TEST(ReconBuilder, SwizzleMarksTheHeaderAndReversesItsWords) {
  // The last four bytes are the tag 'rsmp' stored least significant byte first, so reversing them
  // makes it readable in order.
  unsigned char header[12] = {0, 0, 0, 0, 1, 2, 3, 4, 'p', 'm', 's', 'r'};
  ReconBuilder::Swizzle(header, sizeof header);
  const unsigned char expected[12] = {1, 0, 0, 0, 4, 3, 2, 1, 'r', 's', 'm', 'p'};
  EXPECT_EQ(0, std::memcmp(expected, header, 12));
  // Four bytes are less than a header, so even the mark in the first byte must not be set.
  unsigned char shortData[4] = {0, 0, 0, 0};
  ReconBuilder::Swizzle(shortData, 4);
  EXPECT_EQ(0, shortData[0]);
}

}  // namespace
