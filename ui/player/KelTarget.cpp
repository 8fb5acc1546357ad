/*
 * Builds and tears down one instance of the player and holds the globals that name the current
 * one. The constructor copies the host's capacity words first, because the animation target is
 * made from them, and then creates the managers. Shutdown destroys them and nulls each pointer, so
 * the destructor can run it again after an explicit call.
 */
#include "ui/player/KelTarget.h"

#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/TAVRA_PoolManager.h"

KelTarget* gpDefaultTarget = nullptr;
KelTarget* gpUpdateTarget = nullptr;
KelTarget* gpRenderTarget = nullptr;

KelTarget* GetTarget() { return gpUpdateTarget; }

// Being noexcept, a null result makes the new expression yield null without running the
// constructor; that happens when there is no pool manager.
void* KelNonGCObject::operator new(size_t size) noexcept {
  return gpNonGCPoolManager ? gpNonGCPoolManager->Allocate(uint32_t(size)) : nullptr;
}

void KelNonGCObject::operator delete(void* p, size_t size) {
  if (gpNonGCPoolManager) gpNonGCPoolManager->Deallocate(p, uint32_t(size));
}

KelTargetInitParams::KelTargetInitParams()
    : maxIntervalTimers(64),
      maxQueuedInputs(64),
      listenerCapacity(64),
      inputSetCapacity(512),
      reserved(512),
      actionQueueCapacity(256) {}

void KelTargetInitParams::CopyKelInitParms(const KelInitParmsT* params) {
  maxIntervalTimers = params->words[KelInitParmsT::kIntervalTimers];
  maxQueuedInputs = params->words[KelInitParmsT::kQueuedInputs];
  listenerCapacity = params->words[KelInitParmsT::kListeners];
  inputSetCapacity = params->words[KelInitParmsT::kInputInstances];
  reserved = params->words[KelInitParmsT::kTargetReserved];
  actionQueueCapacity = params->words[KelInitParmsT::kActionQueue];
}

KelTarget::KelTarget(const KelInitParmsT* params)
    : m_animationTarget(nullptr),
      m_loader(nullptr),
      m_linker(nullptr),
      m_next(nullptr),
      m_reserved(0),
      m_renderManager(nullptr) {
  m_params.CopyKelInitParms(params);
  m_animationTarget = new KelAnimationTarget(m_params);
  m_loader = new KelLoader();
  m_linker = new KelLinker();
  m_renderManager = new KelBCRenderTreeManager();
}

KelTarget::~KelTarget() { Shutdown(); }

void KelTarget::DropAnimationTargetForTest() {
  delete m_animationTarget;
  m_animationTarget = nullptr;
}

// Makes this target the current one while its managers go, so code that calls GetTarget() during
// the teardown finds it. If it already was the update target, the globals still point at it
// afterwards.
void KelTarget::Shutdown() {
  KelTarget* remembered = gpUpdateTarget;
  gpUpdateTarget = this;
  gpRenderTarget = this;
  // Saved rather than simply cleared later, so a shutdown already under way keeps its flag.
  const bool shuttingDown = gbKelShuttingDown;
  gbKelShuttingDown = true;
  if (m_animationTarget) {
    m_animationTarget->PreDestroy();
    m_animationTarget->CleanRemList();
  }
  KelUpdateZombieVector(true);
  delete m_loader;
  m_loader = nullptr;
  delete m_linker;
  m_linker = nullptr;
  delete m_animationTarget;
  m_animationTarget = nullptr;
  gbKelShuttingDown = shuttingDown;
  if (m_renderManager) {
    m_renderManager->Render_Shutdown();
    delete m_renderManager;
    m_renderManager = nullptr;
  }
  gpUpdateTarget = remembered;
  gpRenderTarget = remembered;
}
