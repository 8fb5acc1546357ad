/*
 * Runs resource files over the internal-memory device and compares what they report with the bytes
 * that reach the host folder. The fixture points the host root at a fresh folder, starts NAND and
 * installs the device, and undoes this after each test. One test follows a file through growing,
 * shrinking and reopening; the other fills the device up to make a flush fail and then retries it.
 */
#include "game/simulator/files/MemFileNandDevice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/IFFResFile2.h"
#include "game/simulator/files/ReconBuilder.h"
#include "platform/nand/NANDHost.h"
#include "platform/nand/nand.h"

namespace {

// The internal memory in a temporary host folder, with this device installed.
class MemFileNandFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string, which afterwards
    // holds the real folder path.
    std::string pattern = ::testing::TempDir() + "memfile_nand_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_savedRoot = NANDHostGetRoot();
    // The root is a subfolder of m_base; TearDown removes m_base with everything in it.
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    ASSERT_EQ(NAND_RESULT_OK, NANDInit());
    m_previous = MemFile::SetDevice(&m_device);
  }
  void TearDown() override {
    // The device is a member of the fixture, so it must be uninstalled before the fixture is
    // destroyed, or MemFile would keep a dangling pointer.
    MemFile::SetDevice(m_previous);
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    // With an error code, remove_all reports a failed cleanup without throwing.
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
  }
  // Reads the host file directly, past MemFile and its buffer, so it shows what was really stored.
  // A file that cannot be opened gives an empty vector.
  std::vector<unsigned char> HostBytes(const char* name) {
    std::ifstream in(NANDHostPathOf(name), std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
  }

  MemFileNandDevice m_device;
  MemFile::Device* m_previous = nullptr;
  std::string m_base, m_savedRoot;
};

// Fills the whole block with one value, so a single byte read back tells which resource it came
// from.
Memory::HandleNode* NandHandle(size_t n, unsigned char fill) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(n));
  std::memset(Memory::HLock(handle), fill, n);
  return handle;
}

TEST_F(MemFileNandFixture, ResourceFilesLiveInInternalMemory) {
  const StackString<64> name("town.iff");
  IFFResFile2 file;
  ASSERT_EQ(0, file.Create(name));
  // A new resource file without resources already takes 64 bytes on the device.
  EXPECT_EQ(64u, HostBytes("town.iff").size());
  ASSERT_EQ(0, file.Open(name));
  Memory::HandleNode* big = NandHandle(12000, 1);
  file.Add(big, MakeReconTag('B', 'I', 'G', 'R'), 1, "big", false);
  file.Add(NandHandle(10, 2), MakeReconTag('S', 'M', 'A', 'L'), 2, "small", false);
  ASSERT_EQ(0, file.Close());
  const size_t full = HostBytes("town.iff").size();

  // Removing the big resource leaves 12,076 free bytes: the close defragments and the file
  // shrinks on the device.
  ASSERT_EQ(0, file.Open(name));
  file.Remove(file.GetByID(MakeReconTag('B', 'I', 'G', 'R'), 1, nullptr));
  ASSERT_EQ(0, file.Close());
  const std::vector<unsigned char> stored = HostBytes("town.iff");
  // More than the 12,000 bytes of the body must go: the 12,076 free bytes include 76 that belong
  // to the resource beyond its body.
  EXPECT_LT(stored.size(), full - 12000);
  IFFResFile2 again;
  ASSERT_EQ(0, again.Open(name));
  Memory::HandleNode* small = again.GetByID(MakeReconTag('S', 'M', 'A', 'L'), 2, nullptr);
  ASSERT_NE(nullptr, small);
  // Index 9 is the last of the ten bytes, so the small resource came through the defragmentation
  // up to its end.
  EXPECT_EQ(2, static_cast<unsigned char*>(Memory::HLock(small))[9]);
  // The file exists, so the error comes from the device refusing to delete.
  EXPECT_EQ(iResFile::kErrCannotDelete, MemFile().Delete("town.iff"));
}

// A flush the internal memory refuses keeps the contents; the next close stores them.
TEST_F(MemFileNandFixture, RefusedFlushLosesNothing) {
  const StackString<64> name("lot.iff");
  IFFResFile2 file;
  ASSERT_EQ(0, file.Create(name));
  ASSERT_EQ(0, file.Open(name));
  file.Add(NandHandle(20, 7), MakeReconTag('D', 'A', 'T', 'A'), 1, "", false);
  NANDHostSetDeviceSpace(0, 0);  // full: nothing can be created or written
  EXPECT_NE(0, file.Close());
  EXPECT_TRUE(file.ValidFile());
  // The device still holds the 64 bytes written by Create, so the refused flush did not damage the
  // old file.
  EXPECT_EQ(64u, HostBytes("lot.iff").size());
  // With space available again, the second Close retries with the contents kept in memory.
  NANDHostSetDeviceSpace(4096, 1000);
  EXPECT_EQ(0, file.Close());
  IFFResFile2 again;
  ASSERT_EQ(0, again.Open(name));
  EXPECT_NE(nullptr, again.GetByID(MakeReconTag('D', 'A', 'T', 'A'), 1, nullptr));
}

}  // namespace
