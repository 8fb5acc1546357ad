#include "ui/player/KelGC.h"

#include <cstdint>
#include <cstring>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelValue.h"
#include "ui/player/KelValueGC_PoolManager.h"
#include "ui/player/StringPool.h"
#include "ui/player/TAVRA_PoolManager.h"

namespace {
KelValue* s_replaceOld = nullptr;
KelValue* s_replaceNew = nullptr;
int s_replaceRemaining = 0;

// Values marked but not yet asked for their references. Marking through nested callbacks would
// recurse once per value along a chain, and a long chain built by a script would overflow the
// stack; the pending values wait here instead. The array comes from the host and is kept between
// collections; when it cannot grow, marking falls back to recursion.
struct MarkStack {
  KelValue** items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
} s_markStack;

bool GrowMarkStack() {
  const uint32_t capacity = s_markStack.capacity ? s_markStack.capacity * 2 : 1024;
  auto** items = static_cast<KelValue**>(KelHostAllocate(capacity * sizeof(KelValue*)));
  if (!items) return false;
  for (uint32_t i = 0; i < s_markStack.count; ++i) items[i] = s_markStack.items[i];
  if (s_markStack.items)
    KelHostFreeSized(s_markStack.items, s_markStack.capacity * sizeof(KelValue*));
  s_markStack.items = items;
  s_markStack.capacity = capacity;
  return true;
}

void FreeMarkStack() {
  if (s_markStack.items)
    KelHostFreeSized(s_markStack.items, s_markStack.capacity * sizeof(KelValue*));
  s_markStack = MarkStack{};
}

void DrainMarkStack() {
  while (s_markStack.count > 0) s_markStack.items[--s_markStack.count]->RegisterReferences();
}

void ReleaseDeferred() {
  if (gpValuesToRelease) gpValuesToRelease->ReleaseValues();
}

void MarkRoots() {
  const KelReferenceRegistrationCb previous = KelValue::sReferenceRegistrationCb;
  KelValue::sReferenceRegistrationCb = KelGC::sReferenceRegistrationCb;
  for (KelValue* value = gpGCPoolManager->GetFirstKelValue(); value;
       value = gpGCPoolManager->GetNextKelValue(value)) {
    if (value->getGCRoot() != 0 && !value->getGCMark()) {
      value->setGCMark(true);
      value->RegisterReferences();
      DrainMarkStack();
    }
  }
  KelRegisterGlobalReferences();
  DrainMarkStack();
  KelValue::sReferenceRegistrationCb = previous;
}

void DestroyUnmarked(bool all) {
  const bool previous = KelValue::sbSuspendRefcountDeletions;
  KelValue::sbSuspendRefcountDeletions = true;
  for (KelValue* value = gpGCPoolManager->GetFirstKelValue(); value;
       value = gpGCPoolManager->GetNextKelValue(value)) {
    if (all || !value->getGCMark()) {
      value->PreDestroy();
      value->DestroyGCPointers();
    }
  }
  KelValue::sbSuspendRefcountDeletions = previous;
}

void FreeUnmarked(bool all) {
  for (KelValue* value = gpGCPoolManager->GetFirstKelValue(); value;) {
    // The next value is found before this one goes: an outside block's header goes back to the
    // host with it.
    KelValue* next = gpGCPoolManager->GetNextKelValue(value);
    if (all || !value->getGCMark()) {
      value->DeleteThis();
    } else {
      value->setGCMark(false);
    }
    value = next;
  }
}

void ClearCaches() {
  ReleaseDeferred();
  KelInteger::ClearPool();
  KelFloat::ClearPool();
  StringPool::ClearTemporaryPool();
}
}  // namespace

void KelGC::sReferenceRegistrationCb(const KelValue*, KelValue*& slot, const char*, int) {
  KelValue* value = slot;
  if (!value || value->getGCMark()) return;
  value->setGCMark(true);
  if (s_markStack.count == s_markStack.capacity && !GrowMarkStack()) {
    value->RegisterReferences();
    return;
  }
  s_markStack.items[s_markStack.count++] = value;
}

void KelGC::CleanUnreachable() {
  if (!gpGCPoolManager) return;
  ReleaseDeferred();
  MarkRoots();
  DestroyUnmarked(false);
  FreeUnmarked(false);
  ClearCaches();
}

void KelGC::CleanAll() {
  if (!gpGCPoolManager) return;
  ReleaseDeferred();
  DestroyUnmarked(true);
  ReleaseDeferred();
  FreeUnmarked(true);
  ClearCaches();
  FreeMarkStack();
}

void ReferenceReplaceCb(const KelValue* owner, KelValue*& slot, const char* name, int kind) {
  KelValue* old = s_replaceOld;
  if (!old || slot != old || kind == 2) return;
  KelValue* replacement = s_replaceNew;
  // Slots that must hold a clip get the empty clip where a clip cannot be given.
  KelValue* const noClip = gpUndefinedCIH ? static_cast<KelValue*>(gpUndefinedCIH)
                                          : static_cast<KelValue*>(gpUndefinedValue);
  KelValue* now = replacement ? replacement : static_cast<KelValue*>(gpUndefinedValue);
  if (old->getVtblIndex() == kKelTypeCIH) {
    auto* oldClip = static_cast<KelCIH*>(old);
    const bool clipReplacement = replacement && replacement->getVtblIndex() == kKelTypeCIH;
    const int tag = owner ? int(owner->getVtblIndex()) : -1;
    if (tag >= kKelTypeScriptFunction1 && tag <= kKelTypeScriptFunctionBlock) {
      // A function keeps the zombie it was defined in (its clip and its movie) when the movie is
      // replaced: the zombie lives until the function goes.
      if (replacement && oldClip->GetCIHState() == KelCIH::kReferenced) return;
      if (name && std::strcmp(name, "ParentAnim") == 0) {
        // The movie slot holds the zombie count: it moves with the slot, which holds a clip or
        // nothing.
        now = clipReplacement ? replacement : nullptr;
        oldClip->DecZombieCount();
        if (now) static_cast<KelCIH*>(now)->IncZombieCount();
      } else if (!clipReplacement) {
        now = noClip;
      }
    } else if (!replacement) {
      if (kind == 1) now = noClip;
    } else if (kind == 1 && !clipReplacement) {
      now = noClip;
    } else {
      --s_replaceRemaining;
    }
  } else if (replacement) {
    --s_replaceRemaining;
  }
  if (now) now->AddRef();
  slot = now;
  old->Release();
}

void ReplaceReferences(KelValue* old, KelValue* replacement) {
  if (!old || !gpGCPoolManager) return;
  s_replaceOld = old;
  s_replaceNew = replacement;
  const int initial = int(old->getRefCount());
  s_replaceRemaining = initial;
  const KelReferenceRegistrationCb previous = KelValue::sReferenceRegistrationCb;
  KelValue::sReferenceRegistrationCb = ReferenceReplaceCb;
  if (KelAnimationTarget* stage = KelGetAnimationTarget()) stage->RemoveCIHReferences();
  KelRegisterGlobalReferences();
  if (old->getRefCount() > 1) {
    for (KelValue* value = gpGCPoolManager->GetFirstKelValue(); value;
         value = gpGCPoolManager->GetNextKelValue(value)) {
      value->RegisterReferences();
      if (old->getRefCount() <= 1 || s_replaceRemaining <= 0) break;
    }
  }
  if (replacement) {
    replacement->setRefCount(replacement->getRefCount() + uint32_t(initial - s_replaceRemaining));
  }
  s_replaceOld = nullptr;
  s_replaceNew = nullptr;
  s_replaceRemaining = 0;
  KelValue::sReferenceRegistrationCb = previous;
}
