// The record of the lot being played: it owns the per-house simulation objects (the simulator and
// the live-object manager, published through Globs) from Initialize to Destroy.
// PENDING(House): the family, the house name, loading and saving the house's resources and the
// room and lighting commands.
#pragma once

#include "game/simulator/objects/Commander.h"

class House : public Commander {
 public:
  House() = default;
  // Destroys what the house still owns.
  ~House() override;

  // Makes the simulator and then the live-object manager, publishes both and initialises them
  // (the manager loads the global routing slots). A house already initialised lets its objects
  // go first, so none is left behind.
  void Initialize();
  // The live-object manager goes (after its Destroy), then the simulator; both are unpublished.
  void Destroy();
};
