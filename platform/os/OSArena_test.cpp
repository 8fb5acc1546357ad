// The memory arenas.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/os/OSHost.h"

namespace {

TEST(ArenaTest, ArenasHaveTheConsoleSizesTimesTheFactorAreAlignedAndWritable) {
  // The factor is the configuration's at the first query; nothing in this test binary changes it
  // before, so it is the default.
  const uint32_t factor = OSHostGetConfig().memoryFactor;
  EXPECT_EQ(factor, 2u);
  struct Arena {
    void* lo;
    void* hi;
    size_t size;
  };
  const Arena arenas[] = {
      {OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi(), size_t{kOSMem1ArenaSize} * factor},
      {OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi(), size_t{kOSMem2ArenaSize} * factor},
  };
  for (const Arena& a : arenas) {
    ASSERT_NE(a.lo, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.lo) % 64, 0u);
    EXPECT_EQ(static_cast<size_t>(static_cast<char*>(a.hi) - static_cast<char*>(a.lo)), a.size);
    // Both ends can be written and read back.
    std::memset(a.lo, 0xA5, 4096);
    std::memset(static_cast<char*>(a.hi) - 4096, 0x5A, 4096);
    EXPECT_EQ(static_cast<unsigned char*>(a.lo)[4095], 0xA5);
    EXPECT_EQ(static_cast<unsigned char*>(a.hi)[-1], 0x5A);
  }
  // The two arenas do not overlap.
  EXPECT_TRUE(arenas[0].hi <= arenas[1].lo || arenas[1].hi <= arenas[0].lo);
  EXPECT_EQ(OSGetArenaLo(), OSGetMEM1ArenaLo());
}

// Puts the four arena bounds back as they were when it was made.
class ArenaBoundsGuard {
 public:
  ArenaBoundsGuard()
      : m_lo1(OSGetMEM1ArenaLo()),
        m_hi1(OSGetMEM1ArenaHi()),
        m_lo2(OSGetMEM2ArenaLo()),
        m_hi2(OSGetMEM2ArenaHi()) {}
  ~ArenaBoundsGuard() {
    OSSetMEM1ArenaLo(m_lo1);
    OSSetMEM1ArenaHi(m_hi1);
    OSSetMEM2ArenaLo(m_lo2);
    OSSetMEM2ArenaHi(m_hi2);
  }
  ArenaBoundsGuard(const ArenaBoundsGuard&) = delete;
  ArenaBoundsGuard& operator=(const ArenaBoundsGuard&) = delete;

 private:
  void* m_lo1;
  void* m_hi1;
  void* m_lo2;
  void* m_hi2;
};

TEST(ArenaTest, BoundsCanBeMovedAndStayAcrossRuns) {
  const ArenaBoundsGuard restore;
  char* lo1 = static_cast<char*>(OSGetMEM1ArenaLo());
  char* hi1 = static_cast<char*>(OSGetMEM1ArenaHi());
  char* lo2 = static_cast<char*>(OSGetMEM2ArenaLo());
  char* hi2 = static_cast<char*>(OSGetMEM2ArenaHi());
  OSSetArenaLo(lo1 + 1024);
  OSSetMEM1ArenaHi(hi1 - 64);
  OSSetMEM2ArenaLo(lo2 + 128);
  OSSetMEM2ArenaHi(hi2 - 256);
  OSHostConfig config;
  config.memoryFactor = 1;  // too late: the arenas exist already
  static char* seen[4];
  OSHostRun(
      config,
      [](void*) {
        seen[0] = static_cast<char*>(OSGetMEM1ArenaLo());
        seen[1] = static_cast<char*>(OSGetMEM1ArenaHi());
        seen[2] = static_cast<char*>(OSGetMEM2ArenaLo());
        seen[3] = static_cast<char*>(OSGetMEM2ArenaHi());
        return 0;
      },
      nullptr);
  EXPECT_EQ(seen[0], lo1 + 1024);
  EXPECT_EQ(seen[1], hi1 - 64);
  EXPECT_EQ(seen[2], lo2 + 128);
  EXPECT_EQ(seen[3], hi2 - 256);
}

}  // namespace
