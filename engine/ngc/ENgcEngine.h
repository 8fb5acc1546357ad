// The console's engine object. So far it holds what the heap layout needs: the arena bounds read at
// start, the display-list pool and the two texture work buffers. Its engine base class, the console
// start-up, movie mode and the frame arrive with the engine.
#pragma once

#include <cstdint>

class ProtectedAllocPool;

class ENgcEngine {
 public:
  // Display-list objects served by the display-list pool.
  static constexpr uint32_t kDLPoolEntries = 4000;
  // Block size of the display-list pool: room for one host display-list object. To become
  // sizeof(EDL) once the graphics engine's display list exists.
  static constexpr uint32_t kDLObjectSize = 256;
  static constexpr uint32_t kTextureWorkBufferSize = 262144;

  // Builds the heap layout once (when the first allocation has not already done so), then the
  // display-list pool in ResourceHeap and the two zero-filled texture work buffers in TextureHeap.
  // Later calls return true at once.
  static bool InitMemoryManager();

  static ProtectedAllocPool* GetDLProtectedPool() { return mpDLProtectedPool; }
  static void* GetSwizzledTextureWorkBuffer() { return mpSwizzledTextureWorkBuffer; }
  static void* GetTextureWorkBuffer() { return mpTextureWorkBuffer; }

  // The bounds of the two arenas as the console reported them at start.
  static void* s_pArenaLo;
  static void* s_pArenaHi;
  static void* s_pArena2Lo;
  static void* s_pArena2Hi;
  static ProtectedAllocPool* mpDLProtectedPool;
  static void* mpSwizzledTextureWorkBuffer;
  static void* mpTextureWorkBuffer;
};
