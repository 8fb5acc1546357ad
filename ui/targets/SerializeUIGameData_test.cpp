// The UI's save sections: registration once per file, the load callback's copy into the four
// buffers (cut at 1024 bytes, other identifiers ignored), and a whole save that hands the UI
// registry nothing.
#include "ui/targets/SerializeUIGameData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/ReconBuilder.h"

namespace {

// The class under test keeps its state in statics, so TearDown has to put it back. A flag left
// true would make the next test's Register skip its fresh file, and m_file is withdrawn before it
// is destroyed.
class SerializeUIGameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    SetNghResFile(&m_file);
  }
  void TearDown() override {
    SerializeUIGameData::FreeLoadBuffers();
    SerializeUIGameData::m_bInitialized = false;
    SetNghResFile(nullptr);
  }
  NghResFile m_file;
};

TEST_F(SerializeUIGameDataTest, RegistersOncePerFileAndMakesFourBuffersEachTime) {
  EXPECT_TRUE(SerializeUIGameData::Register(&m_file));
  NghResFile::RegistryNode node;
  ASSERT_TRUE(m_file.FindNodeInRegistry(0x55697878, &node));
  EXPECT_EQ(node.save, &SerializeUIGameData::Save);
  EXPECT_EQ(node.load, &SerializeUIGameData::Load);
  EXPECT_EQ(node.complete, &SerializeUIGameData::SaveComplete);
  for (uint8_t* buffer : SerializeUIGameData::m_pLoadBuffers) EXPECT_NE(buffer, nullptr);
  // The registry of a second file answers "exists already"; the flag keeps the first answer.
  NghResFile other;
  SerializeUIGameData::m_bInitialized = false;
  EXPECT_TRUE(SerializeUIGameData::Register(&other));
  // With the flag cleared, the second call for the same file reaches RegisterSection again and is
  // refused as a duplicate.
  SerializeUIGameData::m_bInitialized = false;
  EXPECT_FALSE(SerializeUIGameData::Register(&other));
  // The first file still holds the registry from the start of the test, so it refuses too. The
  // buffers are remade all the same, which the loop below checks.
  EXPECT_TRUE(SerializeUIGameData::Register(&m_file) == false);
  for (uint8_t* buffer : SerializeUIGameData::m_pLoadBuffers) EXPECT_NE(buffer, nullptr);
}

TEST_F(SerializeUIGameDataTest, LoadCopiesAtMost1024BytesIntoTheSectionsBuffer) {
  SerializeUIGameData::AllocateLoadBuffers();
  // The sizes stand on both sides of the 1024 limit. 0x55697830 and 0x55697835 lie just outside
  // the section range, and 0x55697878 is the registry's own identifier, which is not a section.
  const struct {
    uint32_t id;
    uint32_t size;
    int buffer;  // -1: no buffer changes
    uint32_t copied;
  } cases[] = {
      {0x55697831, 0, 0, 0},       {0x55697831, 1, 0, 1},       {0x55697832, 1023, 1, 1023},
      {0x55697833, 1024, 2, 1024}, {0x55697834, 1025, 3, 1024}, {0x55697834, 3000, 3, 1024},
      {0x55697830, 10, -1, 0},     {0x55697835, 10, -1, 0},     {0x55697878, 10, -1, 0},
  };
  std::vector<uint8_t> source(3000);
  // The bytes run 1, 14, 27 and so on. As 13 is odd, the pattern repeats only after 256 bytes, so
  // a copy from a slightly wrong offset shows.
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 13 + 1);
  for (const auto& c : cases) {
    // Filling again before each case wipes the bytes of the case before, so whatever is not 0xEE
    // afterwards came from this Load.
    for (uint8_t* buffer : SerializeUIGameData::m_pLoadBuffers) std::memset(buffer, 0xEE, 1024);
    NghResFile::SaveRecord record;
    record.size = c.size;
    record.data = source.data();
    SerializeUIGameData::Load(c.id, record);
    for (int b = 0; b < 4; ++b) {
      const uint8_t* buffer = SerializeUIGameData::m_pLoadBuffers[b];
      // Buffers other than the expected one must stay untouched, so their expected count is 0; an
      // index of -1 matches none of them.
      const uint32_t copied = b == c.buffer ? c.copied : 0;
      for (uint32_t i = 0; i < 1024; ++i) {
        ASSERT_EQ(buffer[i], i < copied ? source[i] : 0xEE)
            << std::hex << c.id << std::dec << " size " << c.size << " buffer " << b << " at " << i;
      }
    }
  }
}

TEST_F(SerializeUIGameDataTest, AWholeSaveHandsTheUIRegistryNothing) {
  ASSERT_TRUE(SerializeUIGameData::Register(&m_file));
  // One resource of 100 bytes under each tag gives the save some content to write.
  for (const char* tag : {"TATT", "TUKI", "HOUS", "NGBH", "FAMI", "User", "Arry", "objt", "ObjM"}) {
    Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 100);
    std::memset(Memory::HLock(handle), 0x21, 100);
    m_file.Add(handle, MakeReconTag(tag[0], tag[1], tag[2], tag[3]), 1, "", false);
  }
  // A save buffer left from elsewhere: only a UI section's save-complete call would free it.
  SerializeUIGameData::m_pBuffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(16, 0));
  // The address is kept because SaveComplete sets the pointer to null: an unchanged value after
  // the save proves that the callback did not run. The direct call below then frees the block.
  uint8_t* const left = SerializeUIGameData::m_pBuffer;
  ASSERT_EQ(m_file.SaveToMemoryCardCache(), 1);
  EXPECT_EQ(SerializeUIGameData::m_pBuffer, left);
  SerializeUIGameData::SaveComplete(0x55697831, NghResFile::SaveRecord{});
  EXPECT_EQ(SerializeUIGameData::m_pBuffer, nullptr);
  // The save callback leaves a record empty.
  NghResFile::SaveRecord record;
  SerializeUIGameData::Save(0x55697831, record);
  EXPECT_EQ(record.size, 0u);
  EXPECT_EQ(record.data, nullptr);
}

}  // namespace
