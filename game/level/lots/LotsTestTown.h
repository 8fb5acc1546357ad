// A town laid out by hand for tests: the house's lot with its id, covering the world (64 tiles
// each way when the world has no size), with empty logical lots below its id; it is the player's
// and the active lot and has a one-story tile data set. Null (and an empty town) below id 1.
#pragma once

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"

inline LogicalLot* LayOutTestHouseLot(int id) {
  return LotsLayout::GetInstance()->LayOutHouseLotAlone(id);
}
