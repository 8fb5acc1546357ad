// One instance of the movie player: the capacity words taken from the host at start-up and the
// four run-time managers (animation target, loader, linker, render tree manager).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/player/KelTargetManagers.h"

struct KelInitParmsT;

struct KelTargetInitParams {
  KelTargetInitParams();
  void CopyKelInitParms(const KelInitParmsT* params);

  int32_t maxIntervalTimers;    // host word 4
  int32_t maxQueuedInputs;      // host word 7
  int32_t listenerCapacity;     // host word 2
  int32_t inputSetCapacity;     // host word 1
  int32_t reserved;             // host word 0
  int32_t actionQueueCapacity;  // host word 3
};

class KelTarget : public KelNonGCObject {
 public:
  explicit KelTarget(const KelInitParmsT* params);
  ~KelTarget();
  void Shutdown();

  const KelTargetInitParams& GetInitParams() const { return m_params; }
  KelAnimationTarget* GetAnimationTarget() const { return m_animationTarget; }
  KelLoader* GetLoader() const { return m_loader; }
  KelLinker* GetLinker() const { return m_linker; }
  KelBCRenderTreeManager* GetRenderManager() const { return m_renderManager; }
  KelTarget* GetNext() const { return m_next; }

  // For tests of a target whose animation target was never made.
  void DropAnimationTargetForTest();

 private:
  KelTargetInitParams m_params;
  KelAnimationTarget* m_animationTarget;
  KelLoader* m_loader;
  KelLinker* m_linker;
  KelTarget* m_next;
  uint32_t m_reserved;
  KelBCRenderTreeManager* m_renderManager;
};

// The current update-side target (null before start-up and after shut-down).
KelTarget* GetTarget();

extern KelTarget* gpDefaultTarget;
extern KelTarget* gpUpdateTarget;
extern KelTarget* gpRenderTarget;
