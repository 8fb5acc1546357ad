// The fixed world: the simulation's map of the town's buildable ground, one singleton covering the
// whole world grid in tiles, reached through GetFixedWorld() (null when there is no world).
//
// PENDING(cFixedWorld): so far only its size and the room query; the tile layers of the logical
// lots (floors, rooms, walls, flags), the influence maps, the undo buffers and their saving come
// with the lot tile world.
#pragma once

class CTilePt;

class cFixedWorld {
 public:
  // Creates the singleton with the world's size and publishes it; DestroyTheWorld takes it away.
  // PENDING(WorldLayout): the size is the world layout's (GetWorldSizeX, GetWorldSizeY); for now
  // the world size the objects were given (cXObject::sWorldHooks).
  static void CreateTheWorld();
  static void DestroyTheWorld();

  cFixedWorld(int xSize, int ySize);
  virtual ~cFixedWorld() = default;
  cFixedWorld(const cFixedWorld&) = delete;
  cFixedWorld& operator=(const cFixedWorld&) = delete;

  int GetXSize() const { return m_xSize; }
  int GetYSize() const { return m_ySize; }
  // The room id at the tile point, 0 outdoors.
  // PENDING(TileDataSet): the room layer of the lot under the tile, with split diagonal tiles
  // resolved by its room manager; until the lots have tile data every tile is outdoors.
  int GetRoomIdFromPoint(CTilePt& tile);

 private:
  int m_xSize;
  int m_ySize;
};

// The fixed world, or null.
cFixedWorld* GetFixedWorld();
