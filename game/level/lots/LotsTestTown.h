// A town laid out by hand for tests: the house's lot with its id, covering the world (64 tiles
// each way when the world has no size), with empty logical lots below its id; it is the player's
// and the active lot and has a one-story tile data set. Null (and an empty town) below id 1.
#pragma once

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"

inline LogicalLot* LayOutTestHouseLot(int id) {
  LotsLayout* layout = LotsLayout::GetInstance();
  layout->ClearLots();
  if (id < 1) return nullptr;
  WorldLayout* world = WorldLayout::GetInstance();
  if (world->GetWorldSizeX() <= 0 || world->GetWorldSizeY() <= 0) world->SetWorldSize(64, 64);
  const int xSize = world->GetWorldSizeX(), ySize = world->GetWorldSizeY();
  if (cFixedWorld* tiles = GetFixedWorld()) tiles->SetSize(xSize, ySize, false);
  AbstractLot* house = layout->AdoptLot(new AbstractLot(static_cast<short>(id)));
  for (int i = 1; i < id; ++i) layout->AddLogicalLot(nullptr, 0, 0, 0, 0);
  LogicalLot* lot = layout->AddLogicalLot(house, 0, 0, xSize, ySize);
  lot->InitTileDataSet(1);
  layout->AddLot(house, 0.0f, 0.0f, float(xSize), float(ySize));
  layout->SetActiveLogicalLot(lot);
  layout->SetPlayerLogicalLot(lot);
  return lot;
}
