/*
 * Feeds records from the writer to the house's own loader and, from version 90 on, compares the
 * bytes the house saves with the writer's. Each pass loads a fresh House from its own handle, so
 * no result carries over to the next name or version.
 */
#include "tools/houseres/HouseRecordWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/persons/House.h"

namespace {

// Copies the bytes into a new handle on the main heap, which the caller frees.
Memory::HandleNode* HouseHandle(const std::vector<uint8_t>& bytes) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(bytes.size()));
  std::memcpy(Memory::HLock(handle), bytes.data(), bytes.size());
  return handle;
}

// The writer's records are what the house writes and reads back, on both sides of version 90.
TEST(HouseRecordWriterTest, WrittenRecordsMatchTheHouse) {
  for (int version : {89, 90, 226}) {
    for (const char* name : {"", "Maple Lane", "Oak"}) {
      const std::vector<uint8_t> written = houseres::WriteHouseRecord(name, version);
      Memory::HandleNode* handle = HouseHandle(written);
      House house;
      // Starts at 0, a version the loop doesn't use, so the check below shows that loading set it.
      int read = 0;
      EXPECT_TRUE(ReconLoadObject(&house, handle, House::kHouseResourceType, &read)) << version;
      EXPECT_EQ(version, read);
      EXPECT_STREQ(name, house.GetHouseName().c_str());
      Memory::HFree(handle);
      if (version >= 90) {
        Memory::HandleNode* saved = ReconSaveObject(&house, House::kHouseResourceType, version);
        ASSERT_NE(nullptr, saved);
        const uint8_t* data = static_cast<const uint8_t*>(Memory::HLock(saved));
        EXPECT_EQ(written, std::vector<uint8_t>(data, data + Memory::HGetSize(saved)));
        Memory::HFree(saved);
      }
    }
  }
}

}  // namespace
