#include "game/simulator/routing/cFixedWorld.h"

#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"

namespace {

cFixedWorld* s_pFixedWorld = nullptr;

}  // namespace

cFixedWorld* GetFixedWorld() { return s_pFixedWorld; }

void cFixedWorld::CreateTheWorld() {
  DestroyTheWorld();
  s_pFixedWorld =
      new cFixedWorld(cXObject::sWorldHooks.worldSizeX, cXObject::sWorldHooks.worldSizeY);
}

void cFixedWorld::DestroyTheWorld() {
  delete s_pFixedWorld;
  s_pFixedWorld = nullptr;
}

cFixedWorld::cFixedWorld(int xSize, int ySize) : m_xSize(xSize), m_ySize(ySize) {}

int cFixedWorld::GetRoomIdFromPoint(CTilePt&) { return 0; }
