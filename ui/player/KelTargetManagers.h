// The run-time managers a player target owns (the loader and linker have headers of their own).
#pragma once

#include <cstddef>

struct KelTargetInitParams;

// Allocated from the player's non-collected pool.
struct KelNonGCObject {
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p, size_t size);
};

class KelAnimationTarget;  // ui/player/KelAnimationTarget.h
class KelLoader;           // ui/player/KelLoader.h
class KelLinker;           // ui/player/KelLinker.h

// PENDING(KelBCRenderTreeManager): the render tree.
class KelBCRenderTreeManager : public KelNonGCObject {
 public:
  void Render_Shutdown() {}

 private:
  void* m_word = nullptr;
};
