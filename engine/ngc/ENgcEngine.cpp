#include "engine/ngc/ENgcEngine.h"

#include <cstring>

#include "base/memory/HeapLayout.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"

void* ENgcEngine::s_pArenaLo = nullptr;
void* ENgcEngine::s_pArenaHi = nullptr;
void* ENgcEngine::s_pArena2Lo = nullptr;
void* ENgcEngine::s_pArena2Hi = nullptr;
ProtectedAllocPool* ENgcEngine::mpDLProtectedPool = nullptr;
void* ENgcEngine::mpSwizzledTextureWorkBuffer = nullptr;
void* ENgcEngine::mpTextureWorkBuffer = nullptr;

namespace {
bool s_memoryManagerDone = false;
}  // namespace

bool ENgcEngine::InitMemoryManager() {
  if (s_memoryManagerDone) return true;
  s_memoryManagerDone = true;

  InitHeapLayout();
  const HeapLayout& layout = GetHeapLayout();
  s_pArenaLo = layout.mem1Lo;
  s_pArenaHi = layout.mem1Hi;
  s_pArena2Lo = layout.mem2Lo;
  s_pArena2Hi = layout.mem2Hi;

  void* dlMemory = ResourceHeap()->MallocAlignedWrapper(kDLPoolEntries * kDLObjectSize + 64, 64, 0, 0);
  mpDLProtectedPool = new (MainHeap()) ProtectedAllocPool("EDL", dlMemory, kDLObjectSize, kDLPoolEntries);

  mpSwizzledTextureWorkBuffer = TextureHeap()->MallocAlignedWrapper(kTextureWorkBufferSize, 32, 0, 0);
  std::memset(mpSwizzledTextureWorkBuffer, 0, kTextureWorkBufferSize);
  mpTextureWorkBuffer = TextureHeap()->MallocAlignedWrapper(kTextureWorkBufferSize, 32, 0, 0);
  std::memset(mpTextureWorkBuffer, 0, kTextureWorkBufferSize);
  return true;
}
