// The one place where the live particle effects are kept: a list of active effects, updated once a
// frame with the frame time and the level's ambient colour, and a list of effects waiting to be
// destroyed. Destruction is always deferred: an effect scheduled for deletion survives the update
// in which it was scheduled and two more, and is destroyed during the third update after it.
//
//   Effects::InitializeEffectsSystem();                       // once, at engine start
//   Effect* e = EffectsManager::GetSingleton()->CreateEffect(emitterResource, &params);
//   manager->SetAmbientColor(ambient); manager->Update(dt);   // each drawn frame (level draw)
//   manager->ForEachActiveEffect(visitor);                    // the game's draw pass
//   manager->DeleteEffect(*e);
#pragma once

#include <cstdint>

#include "base/ENodeList.h"
#include "base/EVec3.h"
#include "engine/effects/Effect.h"

class REffectsEmitter;

namespace Effects {

class EffectsManager {
 public:
  struct EffectEntry {
    int32_t framesScheduled = 0;  // updates counted since the entry was scheduled
    bool scheduled = false;
    Effect* effect = nullptr;  // owned
  };
  using EffectList = TNodeList<EffectEntry*>;

  // Updates an entry survives on the deletion list.
  static constexpr int kDeletionDelay = 3;

  // Created on first use; never destroyed.
  static EffectsManager* GetSingleton();

  bool Initialize();
  bool Shutdown() { return true; }
  void SetAmbientColor(const EVec3& colour) { ambientColour = colour; }
  const EVec3& GetAmbientColor() const { return ambientColour; }

  // A new particle emitter of the resource, active; null when the manager is not initialised, the
  // memory runs out or the emitter cannot start (the half-made effect is destroyed).
  Effect* CreateEffect(REffectsEmitter& emitter, Effect::ClientParams* params);
  bool AddEffect(Effect* effect);
  // Schedules the effect's entry when it is active. False only before Initialize.
  bool DeleteEffect(Effect& effect);
  bool DeleteAll();
  void ScheduleEffectForDeletion(EffectEntry* entry);
  void Update(float dt);
  // Accept on each active effect in order; false at the first effect that answers false.
  bool ForEachActiveEffect(EffectsVisitor& visitor);

  bool AddEntryToList(EffectEntry* entry, EffectList& list);
  bool RemoveEntryFromList(EffectEntry* entry, EffectList& list, EffectList::Position* position);
  EffectEntry* FindEffectInList(const Effect& effect, EffectList& list,
                                EffectList::Position* position);
  bool ForEachEffectInList(EffectsVisitor& visitor, EffectList& list);

  bool IsInitialised() const { return initialised; }
  EffectList& GetActiveEffects() { return activeEffects; }
  EffectList& GetDeletedEffects() { return deletedEffects; }

  static EffectsManager* s_pSingleton;

 private:
  EffectsManager() = default;

  EVec3 ambientColour{1.0f, 1.0f, 1.0f};
  bool initialised = false;
  EffectList activeEffects{true};
  EffectList deletedEffects{true};
};

// Starts the system once: the maths, the particle pool and shared vertex arrays, the manager.
bool InitializeEffectsSystem();
// Stops it; effects still alive stay alive.
bool ShutdownEffectsSystem();

extern bool l_bIsInitialized;

}  // namespace Effects
