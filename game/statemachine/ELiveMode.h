// Live mode, the game mode of a lot being played: each frame the readiness test, the camera, the
// house, the simulator, tutorials, the camera director, sprites, end-of-game sequences,
// picture-in-picture, rumble, free will, pending saves, the interactors and the camera.
// PENDING(ELiveMode): the frame and the lot's staged initialisation; the mode does nothing yet.
#pragma once

#include "game/statemachine/EGameState.h"

class ELiveMode : public EGameState {
 public:
  ELiveMode() : EGameState(kLiveMode) {}
  void Init(int) override {}
  void Update() override {}
  void Draw(ERC*) override {}
  void Reset(int) override {}
};
