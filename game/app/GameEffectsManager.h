// The bridge between the engine's particle effects and the level's sorted draw: once a frame,
// before the level is drawn, every active effect is visited and each visible particle emitter goes
// into the level's order table (or its depth-of-field foreground list) with a callback that draws
// the emitter when the level reaches it.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "engine/effects/Effect.h"

class ELevelDrawData;
class EOrderTableData;

class EffectsPreRenderVisitor : public Effects::EffectsVisitor {
 public:
  bool Visit(Effects::Effect& effect) override { return true; }
  // Not visible: skipped, the pass goes on. Without a current level the pass ends (false).
  bool Visit(Effects::FastParticleEmitter& emitter) override;
  bool Visit(Effects::EffectsSequencer& sequencer) override { return true; }

  // Where an emitter is sorted: the caller's sort position when one is set and sorting at the
  // world position is not asked for, else the emitter's own world position.
  static EVec3 SortPosition(const Effects::Effect& effect);

  // The flags word of an entry in the depth-of-field foreground list.
  static constexpr uint32_t kForegroundFlags = 0x8000;
};

class GameEffectsManager {
 public:
  // Made on first use; never destroyed.
  static GameEffectsManager* GetSingleton();
  // Runs the pre-render visitor over every active effect.
  void PreRender();
  // The order-table callback: the entry's emitter (its user data) draws itself into the draw
  // data's context, whose shader selection is then forgotten; nothing for an entry without one.
  static void RenderCB(ELevelDrawData& drawData, EOrderTableData* entry);

 private:
  GameEffectsManager() = default;
};
