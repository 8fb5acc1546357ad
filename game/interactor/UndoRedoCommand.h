// The one-step undo record of the build/buy tools: what the last step did, enough to undo it.
// Undoing a step records its opposite, so the next undo redoes it.
#pragma once

#include "game/simulator/objects/TileCoordinates.h"

namespace InteractorModule {

struct UndoRedoCommand {
  enum Command : int {
    kEmpty = 0,
    // The object tools.
    kObjectMoved = 100,
    kObjectRemoved = 101,
    kObjectAdded = 102,
    kObjectSold = 103,
    kObjectBought = 104,
    kObjectRestricted = 105,
    kObjectDeleted = 106,
    // The floor painter.
    kFloorRemoved = 200,
    kFloorPainted = 201,
    // The wall tool.
    kWallsRemoved = 300,
    kWallsBuilt = 301,
    // The wall painter.
    kCoveringsStripped = 400,
    kCoveringsPainted = 401,
  };

  UndoRedoCommand() { Erase(); }
  void Erase() {
    command = kEmpty;
    objectValue = 0;
    objectId = 0;
    direction = 0;
    position = FTilePt(0, 0);
    level = 0;
    amount = 0;
  }

  int command;
  // The object's definition GUID (the object tools).
  int objectValue;
  short objectId;
  short direction;
  FTilePt position;
  int level;
  // The money the recorded step charged (positive) or refunded.
  int amount;
};

}  // namespace InteractorModule
