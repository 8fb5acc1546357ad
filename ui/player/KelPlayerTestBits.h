// Test support: a host callback table over the host's malloc that counts live blocks, installed for
// the life of the object and restored afterwards, optionally with the player's pools and values.
#pragma once

#include <cstdlib>

#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/KelValue.h"

struct KelTestHostCounts {
  static inline long s_liveBlocks = 0;
};

inline void* KelTestHostAllocate(unsigned long size) {
  ++KelTestHostCounts::s_liveBlocks;
  return std::malloc(size ? size : 1);
}

inline void KelTestHostFree(void* p) {
  if (!p) return;
  --KelTestHostCounts::s_liveBlocks;
  std::free(p);
}

class KelTestHost {
 public:
  enum Level { kTableOnly, kPools, kPlayer };
  explicit KelTestHost(Level level, const KelInitParmsT* params = nullptr)
      : m_saved(gKelFuncs), m_level(level) {
    gKelFuncs = KelUserFunctions{};
    gKelFuncs.allocate = KelTestHostAllocate;
    gKelFuncs.free = KelTestHostFree;
    KelTestHostCounts::s_liveBlocks = 0;
    KelSetSwfVersion(0);
    if (level >= kPools) KelAllocatorInitialize(65536, 16384, 65536, 16384);
    if (level >= kPlayer) KelInitialize(params, true);
  }
  ~KelTestHost() {
    if (m_level >= kPlayer) KelShutdown(0);
    if (m_level >= kPools) KelAllocatorShutdown();
    KelSetSwfVersion(0);
    gKelFuncs = m_saved;
  }
  KelTestHost(const KelTestHost&) = delete;
  KelTestHost& operator=(const KelTestHost&) = delete;

 private:
  KelUserFunctions m_saved;
  Level m_level;
};
