// The world's layout: its size in tiles, which the fixed world and the live-object manager cover.
// The size is kept where the world objects read it (cXObject::sWorldHooks), so both agree.
// PENDING(WorldLayout): the size comes from the level "Global"'s world data; until then it is set
// by whoever loads the level (and by tests), and the streaming regions arrive with world streaming.
#pragma once

#include "game/simulator/objects/cXObject.h"

class WorldLayout {
 public:
  static WorldLayout* GetInstance() {
    static WorldLayout s_layout;
    return &s_layout;
  }
  int GetWorldSizeX() const { return cXObject::sWorldHooks.worldSizeX; }
  int GetWorldSizeY() const { return cXObject::sWorldHooks.worldSizeY; }
  void SetWorldSize(int xSize, int ySize) {
    cXObject::sWorldHooks.worldSizeX = xSize;
    cXObject::sWorldHooks.worldSizeY = ySize;
  }
};
