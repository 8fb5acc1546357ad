/*
 * Brings the player up and down in two halves, an update side and a render side, each behind its
 * own flag, over a common part that is torn down by whichever half stops last. Between the two,
 * KelUpdate steps the stage, carries out deferred releases and collects when the garbage flag is
 * up. Clips put in the zombie vector wait there with a reference until they can go, and letting
 * one go raises that same flag. The pools must exist before KelInitialize and outlive KelShutdown,
 * which still hands the zombie slots back to one of them.
 */
#include "ui/player/KelPlayer.h"

#include <cstdio>
#include <new>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelArray.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelDisplayList.h"

#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelGC.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelGrowableArray.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelMath.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelSavedInputs.h"
#include "ui/player/KelString.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/KelValueGC_PoolManager.h"
#include "ui/player/StringPool.h"

// Raised by KelPartialGarbageCollection and lowered by KelUpdate once it has collected, so several
// requests in one frame cost a single collection.
bool gbGarbageCollectThisFrame = false;
bool gbKelShuttingDown = false;
bool gbKelUpdateInitialized = false;
bool gbKelRenderInitialized = false;
bool gbKelCommonInitialized = false;
uint32_t gnCurTick = 0;

namespace {
constexpr int kClipStackEntries = 128;

// The zombie vector: its slots (from the non-collected pool), used length and capacity.
KelCIH** s_zombies = nullptr;
// Slots 0 up to this count are in use, without gaps and in the order of adding. Each holds one
// reference, taken in KelAddZombie and dropped in KelUpdateZombieVector.
int s_zombieCount = 0;
int s_zombieCapacity = 0;

void ZombieVectorCreate(int capacity) {
  // With a capacity of zero or less no slots are made, and KelAddZombie then refuses clips.
  if (s_zombies || capacity <= 0) return;
  s_zombies = static_cast<KelCIH**>(KelNonGCAllocSaveSize(uint32_t(sizeof(KelCIH*)) * capacity));
  s_zombieCapacity = s_zombies ? capacity : 0;
  s_zombieCount = 0;
}

void ZombieVectorDestroy() {
  // Forced, so that clips with a zombie count above 0 are let go too, while the slots still exist.
  KelUpdateZombieVector(true);
  if (s_zombies) KelNonGCFreeSavedSize(s_zombies);
  s_zombies = nullptr;
  s_zombieCount = s_zombieCapacity = 0;
}

// A reference to every file the loader lists, held for one update so that no movie file is
// destroyed while its images run (however many files are loaded).
class KelUpdateFileHold {
 public:
  KelUpdateFileHold() {
    KelTarget* target = GetTarget();
    KelLoader* loader = target ? target->GetLoader() : nullptr;
    if (!loader) return;
    // A full block may mean that the list was cut, so the block is doubled and filled again. With
    // exactly 32 files the first try returns 32, which is not below 32; the second has room for
    // 64, returns 32 again and is kept.
    for (int capacity = 32; capacity > 0 && capacity <= (1 << 20); capacity *= 2) {
      if (!Allocate(capacity)) return;
      m_count = loader->GetFileVector(m_files, capacity);
      if (m_count < capacity) return;
      Free();  // the list may be longer: try again with room for more
    }
  }
  ~KelUpdateFileHold() { Free(); }
  KelUpdateFileHold(const KelUpdateFileHold&) = delete;
  KelUpdateFileHold& operator=(const KelUpdateFileHold&) = delete;

 private:
  bool Allocate(int capacity) {
    void* block =
        KelNonGCAllocSaveSize(uint32_t(sizeof(KelSharedPtr<KelFile>)) * uint32_t(capacity));
    if (!block) return false;
    m_files = static_cast<KelSharedPtr<KelFile>*>(block);
    m_capacity = capacity;
    // The block is raw memory, so each pointer is constructed in place before GetFileVector writes
    // to it.
    for (int i = 0; i < capacity; ++i) new (&m_files[i]) KelSharedPtr<KelFile>();
    return true;
  }
  void Free() {
    if (!m_files) return;
    // Runs to the capacity and not to the count, because Allocate constructed every slot;
    // destroying a slot drops the reference it holds.
    for (int i = 0; i < m_capacity; ++i) m_files[i].~KelSharedPtr<KelFile>();
    KelNonGCFreeSavedSize(m_files);
    m_files = nullptr;
    m_capacity = m_count = 0;
  }

  KelSharedPtr<KelFile>* m_files = nullptr;
  int m_capacity = 0;
  int m_count = 0;
};

void CommonInitialize() {
  gbKelCommonInitialized = true;
  KelAnimationTarget::SetupStaticData(gKelInitParms);
  StringPool::Initialize(gKelInitParms.words[KelInitParmsT::kStringPool]);
  if (!gpValuesToRelease) {
    gpValuesToRelease = new KelValueVector(gKelInitParms.words[KelInitParmsT::kReleaseList]);
  }
}

void CommonShutdown() {
  // KelInitialize makes one target and points all three globals at it, so one delete is enough and
  // the other two are just cleared.
  delete gpDefaultTarget;
  gpDefaultTarget = nullptr;
  gpUpdateTarget = nullptr;
  gpRenderTarget = nullptr;
  KelValueShutdownRemaining();
  KelAnimationTarget::CleanupStaticData();
  StringPool::Teardown();
  if (gpValuesToRelease) {
    // Comes before the integer and float pools are cleared, so that no deferred number is still
    // waiting in the list by then.
    gpValuesToRelease->ReleaseValues();
    delete gpValuesToRelease;
    gpValuesToRelease = nullptr;
  }
  KelInteger::ClearPool();
  KelFloat::ClearPool();
  StringPool::ClearTemporaryPool();
  gbKelCommonInitialized = false;
}
}  // namespace

void _passthruToMemFree(void* block, unsigned long) {
  if (gKelFuncs.free) gKelFuncs.free(block);
}

void KelAllocatorInitialize(uint32_t gcInitial, uint32_t gcGrow, uint32_t nonGcInitial,
                            uint32_t nonGcGrow) {
  KelValueGC_PoolManager::StaticInitialize();
  // The managers are built only when missing, so a second call keeps the pools it finds and
  // ignores the sizes it was given.
  if (!gpNonGCPoolManager) {
    gpNonGCPoolManager = new TAVRA_PoolManager(nonGcInitial, nonGcGrow, 4, 256, 0, false, 0, true);
  }
  if (!gpGCPoolManager) gpGCPoolManager = new KelValueGC_PoolManager(gcInitial, gcGrow);
}

void KelAllocatorShutdown() {
  delete gpNonGCPoolManager;
  gpNonGCPoolManager = nullptr;
  delete gpGCPoolManager;
  gpGCPoolManager = nullptr;
}

void KelInitialize(const KelInitParmsT* params, bool createTarget) {
  const KelInitParmsT defaults;
  if (!params) params = &defaults;
  if (!gbKelUpdateInitialized) {
    // The steps below read this copy, some through its address, so the caller's struct need not
    // outlive the call.
    gKelInitParms = *params;
    bDefaultMouseWheel = gKelInitParms.flags[KelInitParmsT::kFlagMouseWheel] != 0;
    if (!gKelFuncs.freeWithSize) gKelFuncs.freeWithSize = _passthruToMemFree;
    KelGC::Initialize();
    if (!gbKelCommonInitialized) CommonInitialize();
    ZombieVectorCreate(gKelInitParms.words[KelInitParmsT::kZombieVector]);
    KelValueInitialize();
    gKelActionInterpreter.initialize(&gKelInitParms);
    if (!gpSavedInputCheckpoints) gpSavedInputCheckpoints = new KelSavedInputCheckpoints();
    if (createTarget) {
      gpDefaultTarget = new KelTarget(&gKelInitParms);
      gpUpdateTarget = gpDefaultTarget;
      gpRenderTarget = gpDefaultTarget;
    }
    gbKelUpdateInitialized = true;
  }
  if (!gbKelRenderInitialized) {
    if (!gbKelCommonInitialized) CommonInitialize();
    KelMath::ClipStackInit(kClipStackEntries);
    gbKelRenderInitialized = true;
  }
}

// After a normal start both halves are up. The update half then finds the render flag still set
// and leaves the common part alone, and the render half, finding the update flag down, tears it
// down.
void KelShutdown(int argument) {
  if (gbKelUpdateInitialized) {
    gbKelShuttingDown = true;
    // Lowered before the teardown starts, so that a KelUpdate reached from within it returns at
    // once.
    gbKelUpdateInitialized = false;
    KelArray::CleanNativeFunctions();
    KelMathObj::CleanNativeFunctions();
    KelKey::CleanNativeFunctions();
    KelMouse::CleanNativeFunctions();
    KelScriptColour::CleanNativeFunctions();
    KelXml::CleanNativeFunctions();
    KelXmlNode::CleanNativeFunctions();
    KelCIH::CleanNativeFunctions();
    KelStage::CleanNativeFunctions();
    // Another target may have been made current; the default one is taken apart next, so it
    // becomes the update-side target again.
    gpUpdateTarget = gpDefaultTarget;
    if (gpDefaultTarget && gpDefaultTarget->GetAnimationTarget()) {
      gpDefaultTarget->GetAnimationTarget()->PreDestroy();
      gpDefaultTarget->GetAnimationTarget()->CleanRemList();
    }
    gKelActionInterpreter.shutdown();
    KelValueShutdown(argument);
    // Must come before CleanAll, so that the zombies have given up their references to collected
    // values when everything collected is cleaned.
    ZombieVectorDestroy();
    delete gpSavedInputCheckpoints;
    gpSavedInputCheckpoints = nullptr;
    KelGC::CleanAll();
    // Carries out the releases the steps above have queued. The list itself lives on until
    // CommonShutdown.
    if (gpValuesToRelease) gpValuesToRelease->ReleaseValues();
    gbKelShuttingDown = false;
    if (!gbKelRenderInitialized && gbKelCommonInitialized) CommonShutdown();
  }
  if (gbKelRenderInitialized) {
    gbKelRenderInitialized = false;
    KelMath::ClipStackShutdown();
    if (!gbKelUpdateInitialized && gbKelCommonInitialized) CommonShutdown();
  }
}

void KelUpdate(unsigned int milliseconds, int level) {
  if (!gbKelUpdateInitialized) return;
  // Lives until the function returns, so the files are let go after the deferred releases and the
  // collection as well, not just after the stage's step.
  const KelUpdateFileHold files;
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (stage) {
    // Turns the level into a bit mask: level 3 gives 1u << 3, which is 8. A negative level or one
    // above 31 selects all 32 bits, which also keeps the shift within the width of the type.
    const uint32_t levels = level < 0 || level > 31 ? 0xFFFFFFFFu : 1u << level;
    stage->Update(milliseconds, levels);
  } else {
    // With no stage to step, just the clock moves; being unsigned it wraps round to 0 past its
    // range.
    gnCurTick += milliseconds;
  }
  if (gpValuesToRelease) gpValuesToRelease->ReleaseValues();
  if (gbGarbageCollectThisFrame) {
    KelGC::CleanUnreachable();
    gbGarbageCollectThisFrame = false;
  }
}

void KelCallFunction(const char* function, char* result, size_t resultSize, const char* targetPath,
                     int count, ...) {
  va_list arguments;
  va_start(arguments, count);
  KelCallFunctionV(function, result, resultSize, targetPath, count, arguments);
  va_end(arguments);
}

void KelCallFunctionV(const char* function, char* result, size_t resultSize, const char* targetPath,
                      int count, va_list arguments) {
  constexpr int kMaxArguments = 35;
  // Emptied first, so that the early returns below, and a call that leaves nothing on the stack,
  // give back an empty text.
  if (result && resultSize > 0) result[0] = 0;
  KelActionInterpreter& in = gKelActionInterpreter;
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (!function || !in.IsInitialized() || !stage) return;
  KelCIH* root = KelLevelClip(0);
  if (!root && stage->GetDisplayList()->getState()) {
    root = stage->GetDisplayList()->getState()->insert(0, nullptr, nullptr);
  }
  KelValue* target = root;
  if (targetPath && root) {
    const QvStringC path(targetPath);
    target = in.getVariable(root, nullptr, &path);
  }
  if (!target) return;
  // The clip, and further down the callee, are held until the end, because the script may drop the
  // last other reference to either while it runs.
  target->AddRef();
  // The arguments as strings, pushed last first so that argument 0 is on top.
  const char* texts[kMaxArguments];
  if (count < 0) count = 0;
  if (count > kMaxArguments) count = kMaxArguments;
  // A va_list can only be read forwards, so the texts are copied here for the push loop to walk
  // backwards. Each argument must be a char pointer, numbers included; a null one is passed as an
  // empty string.
  for (int i = 0; i < count; ++i) texts[i] = va_arg(arguments, const char*);
  // The stack may already hold entries of a running script. Everything is therefore counted from
  // this height: the arguments are what lies above it, and so is whatever the call leaves, which
  // is popped at the end.
  const int base = in.stackSize();
  for (int i = count - 1; i >= 0; --i) in.stackPush(KelString::Create(texts[i] ? texts[i] : ""));
  const QvStringC name(function);
  KelValue* callee = in.getVariable(target, nullptr, &name);
  callee->AddRef();
  in.callFunction(target, callee, in.stackSize() - base);
  if (in.stackSize() > base) {
    if (result && resultSize > 0) {
      QvStringC text;
      in.stackAt(0)->toString(text);
      std::snprintf(result, resultSize, "%s", text.c_str());
    }
    in.stackPop(in.stackSize() - base);
  }
  callee->Release();
  target->Release();
}

void KelPartialGarbageCollection() { gbGarbageCollectThisFrame = true; }

void KelRegisterGlobalReferences() {
  for (KelTarget* target = gpDefaultTarget; target; target = target->GetNext()) {
    if (target->GetAnimationTarget()) target->GetAnimationTarget()->RegisterReferences();
  }
  if (gpObjRegistrationHash) gpObjRegistrationHash->RegisterReferences(nullptr);
  gKelActionInterpreter.RegisterReferences();
}

bool KelAddZombie(KelCIH* cih) {
  if (!cih || !s_zombies || s_zombieCount >= s_zombieCapacity) return false;
  cih->AddRef();
  s_zombies[s_zombieCount++] = cih;
  return true;
}

int KelZombieVectorSize() { return s_zombieCount; }

void KelUpdateZombieVector(bool force) {
  for (int i = s_zombieCount - 1; i >= 0; --i) {
    KelCIH* zombie = s_zombies[i];
    if (zombie->GetCIHState() != KelCIH::kReferenced) continue;
    // Forcing skips this test alone; the state test above holds in either case.
    if (!force && zombie->GetZombieCount() > 0) continue;
    // The gap is closed before any of the calls below, because they may lead back into this
    // function, which must not meet the clip again. With A, B, C and i at 1, C moves to slot 1 and
    // the count drops to 2.
    for (int j = i + 1; j < s_zombieCount; ++j) s_zombies[j - 1] = s_zombies[j];
    --s_zombieCount;
    zombie->SetCIHState(KelCIH::kNormal);
    if (KelCharacterAnimationInst* movie = zombie->GetAnimationInst()) {
      if (movie->GetFile()) movie->GetFile()->setState(KelFile::kReady);
    }
    zombie->setGCRoot(0);
    zombie->DestroyGCPointers();
    KelPartialGarbageCollection();
    // Comes last, since this may destroy the clip and the steps above still need it.
    zombie->Release();
    // Letting it go may have let other zombies go and shortened the vector: walk it again.
    i = s_zombieCount;
  }
}
