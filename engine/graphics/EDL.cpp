/*
 * Allocates, validates and releases display lists. The list object and its contents have separate
 * sources: the object comes from a pool or a heap, its data from two allocation groups that the
 * constructor points at the main heap. Release goes through the device, which may have to flush
 * first.
 */
#include "engine/graphics/EDL.h"

#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ETexture.h"
#include "engine/ngc/ENgcEngine.h"

void* EDL::operator new(std::size_t size) {
  ProtectedAllocPool* pool = ENgcEngine::GetDLProtectedPool();
  // A request larger than one pool block, such as a bigger derived class, skips the pool.
  if (pool != nullptr && size <= pool->GetBlockSize()) {
    if (void* p = pool->Alloc()) return p;
  }
  return ModelHeap()->MallocWrapper(uint32_t(size), 0);
}

void EDL::operator delete(void* p) {
  if (p == nullptr) return;
  ProtectedAllocPool* pool = ENgcEngine::GetDLProtectedPool();
  // The address decides, not the presence of a pool, since operator new may have fallen back to
  // the heap.
  if (pool != nullptr && pool->BlockIsInPool(p)) {
    pool->Free(p);
    return;
  }
  ModelHeap()->Free(p);
}

EDL::EDL(int blockSize) : m_vertexData(uint32_t(blockSize)), m_commands(uint32_t(blockSize)) {
  m_vertexData.SetAllocHeap(MainHeap());
  m_commands.SetAllocHeap(MainHeap());
}

void EDL::Validate() {
  m_vertexData.Validate();
  m_commands.Validate();
  for (auto p = m_textures.Head(); p != nullptr; p = m_textures.Next(p)) {
    if (ETexture* texture = m_textures.GetData(p)) texture->Validate();
  }
  for (auto p = m_lists.Head(); p != nullptr; p = m_lists.Next(p)) {
    // This recurses, so the references between lists must not form a cycle.
    if (EDL* list = m_lists.GetData(p)) list->Validate();
  }
}

void* EDL::Alloc(unsigned long size, int align) {
  return m_vertexData.Alloc(uint32_t(size), uint32_t(align));
}

void* EDL::AllocFlushable(unsigned long size, int align) {
  return m_commands.Alloc(uint32_t(size), uint32_t(align));
}

bool EDL::AllocExternal(void* block) { return m_vertexData.AllocExternal(block); }

bool EDL::AllocFlushableExternal(void* block) { return m_commands.AllocExternal(block); }

void DeallocateDisplayList(EDL* list, bool flush) {
  if (list == nullptr || _pGfx == nullptr) return;
  if (flush && _pGfx->NeedFlushToDestroy(list)) _pGfx->Flush();
  _pGfx->Destroy(list);
}
