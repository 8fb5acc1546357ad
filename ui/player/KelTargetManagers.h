// The four run-time managers a player target owns. Only their life cycle exists so far.
#pragma once

#include <cstddef>

struct KelTargetInitParams;

// Allocated from the player's non-collected pool.
struct KelNonGCObject {
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p, size_t size);
};

// PENDING(KelAnimationTarget): the stage with its levels, action queue, timers and inputs.
class KelAnimationTarget : public KelNonGCObject {
 public:
  explicit KelAnimationTarget(const KelTargetInitParams& params);
  void PreDestroy() {}
  void CleanRemList() {}
  // Reports the values the stage holds (timers, listener sets) to the registration callback.
  void RegisterReferences() {}
  int GetMaxIntervalTimers() const { return m_maxIntervalTimers; }

 private:
  int m_maxIntervalTimers;
};

// PENDING(KelLoader): the movie file list; deleting it cancels every file it lists.
class KelLoader : public KelNonGCObject {};

// PENDING(KelLinker): the entry list and the pending-file array.
class KelLinker : public KelNonGCObject {};

// PENDING(KelBCRenderTreeManager): the render tree.
class KelBCRenderTreeManager : public KelNonGCObject {
 public:
  void Render_Shutdown() {}

 private:
  void* m_word = nullptr;
};
