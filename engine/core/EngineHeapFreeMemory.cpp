/*
 * Gives the heaps callbacks that turn a shortage into releases from resource caches. A handler
 * answers true only when something was released, and where a flush follows it depends on that
 * answer. The managers and global pointers are looked up when a handler runs, not when it is
 * installed.
 */
#include "engine/core/EngineHeapFreeMemory.h"

#include "base/memory/HeapFreeMemory.h"
#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ESoundEventManager.h"

namespace {

// Without a graphics device the release still counts and only the flush is left out.
void FlushGraphics() {
  if (_pGfx != nullptr) _pGfx->Flush();
}

}  // namespace

bool ResourceHeapFreeUnreferenced(uint32_t) {
  // The requested size is ignored; the loader alone decides how much goes.
  if (_pResLoader == nullptr || !_pResLoader->FreeOverFlowUnreferencedResources()) return false;
  FlushGraphics();
  return true;
}

bool TextureHeapFreeUnreferenced(uint32_t size) {
  if (!FreeMemory(size, &_textureman)) return false;
  FlushGraphics();
  return true;
}

bool ModelHeapFreeUnreferenced(uint32_t size) {
  if (!FreeMemory(size, &_modelman)) return false;
  FlushGraphics();
  return true;
}

bool ShaderHeapFreeUnreferenced(uint32_t size) { return FreeMemory(size, &_shaderman); }

bool AnimationHeapFreeUnreferenced(uint32_t size) { return FreeMemory(size, &_animman); }

bool FlashesHeapFreeUnreferenced(uint32_t size) { return FreeMemory(size, &_flashman); }

bool AudioHeapFreeUnreferenced(uint32_t size) {
  // Sixty-four bits keep the sum of 32-bit steps from wrapping before it is compared with the
  // size.
  uint64_t freed = 0;
  for (;;) {
    const uint32_t step = g_soundeventman.MakeSpace();
    // An empty step ends the loop even below the target: 70 bytes freed for a request of 1000
    // still returns true.
    if (step == 0) break;
    freed += step;
    if (freed >= size) break;
  }
  return freed != 0;
}

void InstallEngineHeapFreeMemory() {
  SetHeapFreeMemoryHandler(HeapFreeMemorySlot::kResource, ResourceHeapFreeUnreferenced);
  SetHeapFreeMemoryHandler(HeapFreeMemorySlot::kTexture, TextureHeapFreeUnreferenced);
  SetHeapFreeMemoryHandler(HeapFreeMemorySlot::kModel, ModelHeapFreeUnreferenced);
  SetHeapFreeMemoryHandler(HeapFreeMemorySlot::kShader, ShaderHeapFreeUnreferenced);
  SetHeapFreeMemoryHandler(HeapFreeMemorySlot::kAnimation, AnimationHeapFreeUnreferenced);
  SetHeapFreeMemoryHandler(HeapFreeMemorySlot::kFlashes, FlashesHeapFreeUnreferenced);
  SetHeapFreeMemoryHandler(HeapFreeMemorySlot::kKel, FlashesHeapFreeUnreferenced);
  SetHeapFreeMemoryHandler(HeapFreeMemorySlot::kAudio, AudioHeapFreeUnreferenced);
}
