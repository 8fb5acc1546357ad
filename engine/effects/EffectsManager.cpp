/*
 * Keeps live effects on one list and those awaiting destruction on another. CreateEffect and
 * AddEffect fill the active list; DeleteEffect, DeleteAll and the finished check in Update move
 * entries to the second list. Only the last loop of Update frees listed entries, so destruction
 * waits until enough updates have run. An entry owns its effect on either list.
 * InitializeEffectsSystem has to come first, because CreateEffect, DeleteEffect and Update do no
 * work on an uninitialised manager.
 */
#include "engine/effects/EffectsManager.h"

#include <new>

#include "engine/core/EEngine.h"
#include "engine/effects/EffectsMath.h"
#include "engine/effects/FastParticleEmitter.h"

namespace Effects {

bool l_bIsInitialized = false;
EffectsManager* EffectsManager::s_pSingleton = nullptr;

bool InitializeEffectsSystem() {
  if (l_bIsInitialized) return false;
  l_bIsInitialized = true;
  InitEffectsMath();
  FastParticleEmitter::InitModule();
  // The result is the manager's own answer: true only the first time it is initialised, because
  // Shutdown leaves its flag set.
  return EffectsManager::GetSingleton()->Initialize();
}

bool ShutdownEffectsSystem() {
  if (!l_bIsInitialized) return false;
  l_bIsInitialized = false;
  EffectsManager::GetSingleton()->Shutdown();
  return true;
}

EffectsManager* EffectsManager::GetSingleton() {
  if (s_pSingleton == nullptr) s_pSingleton = new EffectsManager;
  return s_pSingleton;
}

bool EffectsManager::Initialize() {
  if (initialised) return false;
  initialised = true;
  return true;
}

Effect* EffectsManager::CreateEffect(REffectsEmitter& emitter, Effect::ClientParams* params) {
  if (!initialised) return nullptr;
  FastParticleEmitter* effect = params != nullptr ? new (std::nothrow) FastParticleEmitter(*params)
                                                  : new (std::nothrow) FastParticleEmitter;
  if (effect == nullptr) return nullptr;
  // Init runs before the effect is listed, so a failed emitter still belongs to this function and
  // can be deleted at once.
  if (!effect->Init(emitter)) {
    delete effect;
    return nullptr;
  }
  // On false, AddEffect has already destroyed the effect; deleting it here too would free it
  // twice.
  return AddEffect(effect) ? effect : nullptr;
}

// Takes ownership whatever the result. The effect must not be null, since Update reads its flags
// without a check.
bool EffectsManager::AddEffect(Effect* effect) {
  EffectEntry* entry = new (std::nothrow) EffectEntry;
  if (entry != nullptr) {
    entry->effect = effect;
    if (AddEntryToList(entry, activeEffects)) return true;
    delete entry;
  }
  delete effect;
  return false;
}

bool EffectsManager::DeleteEffect(Effect& effect) {
  if (!initialised) return false;
  EffectList::Position position = nullptr;
  EffectEntry* entry = FindEffectInList(effect, activeEffects, &position);
  if (entry != nullptr) {
    RemoveEntryFromList(entry, activeEffects, &position);
    ScheduleEffectForDeletion(entry);
  }
  return true;
}

bool EffectsManager::DeleteAll() {
  // Each pass unlinks the head, so the head is read afresh every time. The effects themselves live
  // on until later updates free them.
  while (!activeEffects.IsEmpty()) {
    EffectList::Position head = activeEffects.Head();
    EffectEntry* entry = EffectList::GetData(head);
    RemoveEntryFromList(entry, activeEffects, &head);
    ScheduleEffectForDeletion(entry);
  }
  return true;
}

void EffectsManager::ScheduleEffectForDeletion(EffectEntry* entry) {
  // The flag keeps an entry from being listed twice, which would free it twice.
  if (entry == nullptr || entry->scheduled) return;
  entry->scheduled = true;
  AddEntryToList(entry, deletedEffects);
}

void EffectsManager::Update(float dt) {
  // A second update in the same frame moves nothing.
  static int64_t s_lastFrame = -1;
  // The frame is remembered even when the manager is not initialised. The start value of -1
  // matches no frame count of zero or more, so the first update keeps its time.
  if (int64_t(_framecount) == s_lastFrame) dt = 0.0f;
  s_lastFrame = int64_t(_framecount);
  if (!initialised) return;
  PreComputeRand32Table();
  for (EffectList::Position p = activeEffects.Head(); p != nullptr;) {
    // The successor is read first because removal unlinks p and sets it to null.
    EffectList::Position next = activeEffects.Next(p);
    EffectEntry* entry = EffectList::GetData(p);
    Effect* effect = entry->effect;
    // An effect without the update flag is passed over entirely, so even a finished one stays
    // active until the flag returns.
    if (effect->GetEffectFlag(Effect::kEffectUpdate)) {
      if (effect->GetEffectFlag(Effect::kEffectFinished)) {
        RemoveEntryFromList(entry, activeEffects, &p);
        ScheduleEffectForDeletion(entry);
      } else {
        effect->Update(dt, ambientColour);
      }
    }
    p = next;
  }
  // Running after the active loop, this counts an entry scheduled above at once: 1 now, 2 in the
  // next update, 3 and destroyed in the one after.
  for (EffectList::Position p = deletedEffects.Head(); p != nullptr;) {
    EffectList::Position next = deletedEffects.Next(p);
    EffectEntry* entry = EffectList::GetData(p);
    if (++entry->framesScheduled >= kDeletionDelay) {
      delete entry->effect;
      delete entry;
      deletedEffects.Remove(p);
    }
    p = next;
  }
}

bool EffectsManager::ForEachActiveEffect(EffectsVisitor& visitor) {
  return ForEachEffectInList(visitor, activeEffects);
}

bool EffectsManager::AddEntryToList(EffectEntry* entry, EffectList& list) {
  if (entry == nullptr) return false;
  return list.AddTail(entry) != nullptr;
}

bool EffectsManager::RemoveEntryFromList(EffectEntry* entry, EffectList& list,
                                         EffectList::Position* position) {
  // A position that is not null is taken as the entry's own without a check; only without one is
  // the list searched.
  EffectList::Position p =
      position != nullptr && *position != nullptr ? *position : list.Search(entry);
  if (p == nullptr) return false;
  list.Remove(p);
  if (position != nullptr) *position = nullptr;
  return true;
}

EffectsManager::EffectEntry* EffectsManager::FindEffectInList(const Effect& effect,
                                                              EffectList& list,
                                                              EffectList::Position* position) {
  for (EffectList::Position p = list.Head(); p != nullptr; p = list.Next(p)) {
    EffectEntry* entry = EffectList::GetData(p);
    if (entry->effect == &effect) {
      if (position != nullptr) *position = p;
      return entry;
    }
  }
  return nullptr;
}

bool EffectsManager::ForEachEffectInList(EffectsVisitor& visitor, EffectList& list) {
  for (EffectList::Position p = list.Head(); p != nullptr; p = list.Next(p)) {
    if (!EffectList::GetData(p)->effect->Accept(visitor)) return false;
  }
  return true;
}

}  // namespace Effects
