// What the tile world asks of the house's wall manager above the simulation: whether a wall face
// of the building is drawn at a tile, the deletion of a wall with its room upkeep, and the rebuild
// of the floors. The world presentation installs it; unset members answer: no face there, the
// segment simply removed, nothing rebuilt.
#pragma once

#include "game/simulator/objects/TileCoordinates.h"

struct WallRenderServices {
  // The model id of the active wall manager's face at the player lot's local tile and segment;
  // -1 when there is no face there.
  long (*wallModelIdAt)(const CTilePt& local, unsigned segment) = nullptr;
  // Deletes the segment's wall at the world tile (ERoom::DeleteWallAtTile): the GUID of a door or
  // window standing in it (the wall stays), else 0. False when no wall manager took the call.
  bool (*deleteWallAtTile)(const CTilePt& world, unsigned segment, int* guid) = nullptr;
  // Marks the floors for rebuilding (an object's floor-hiding flag changed).
  void (*rebuildFloors)() = nullptr;
};
WallRenderServices& GetWallRenderServices();
