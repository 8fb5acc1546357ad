// A layer of a lot: a cArray3d placed in the world at the lot's tile position, addressed by world
// tile (x - x position, y - y position, level - 1), and the named byte layers of a lot's tile data:
//   CFloorArray  the floor of each tile, an index into the game-wide floor set (0 = no floor);
//   CRoomArray   the room id of each tile: 0 the outside room, 1 to 250 rooms, 251 a tile split by
//                a diagonal wall between two rooms, 252 to 255 working values of the room
//                computation (255 = not yet reached), never left behind by it;
//   CFlagArray   the tile flags below.
// The wall layer, CWallArray, is in its own file.
#pragma once

#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/cArray3d.h"

// The bits of the flag layer.
enum TileFlag : unsigned char {
  kTileBuildable = 0x01,    // part of a computed room area on which building is allowed
  kTileUnused02 = 0x02,     // cleared by every room computation
  kTileOutside = 0x04,      // belongs to the outside room
  kTileRoof = 0x08,         // covered by a roof
  kTileNotRoutable = 0x10,  // persons may not route over it
  kTileLocked = 0x20,       // may not be edited; blocks building and placing
  kTileKept40 = 0x40,       // kept by every reset
  kTileBlocked = 0x80,      // blocks building and placing
};

template <class T>
class MultiLevelArray : public cArray3d<T> {
 public:
  MultiLevelArray(int xSize, int ySize, int xPos, int yPos, int levels, const BString& name)
      : cArray3d<T>(xSize, ySize, levels, name),
        m_xPos(xPos),
        m_yPos(yPos),
        m_xEnd(xPos + xSize),
        m_yEnd(yPos + ySize) {}

  int GetXPos() const { return m_xPos; }
  int GetYPos() const { return m_yPos; }
  int GetXEnd() const { return m_xEnd; }
  int GetYEnd() const { return m_yEnd; }

  // The element of a world tile (level 1 is index 0); outside the layer a zero element, and a
  // write there is dropped.
  T GetValueWorld(const CTilePt& tile) const {
    if (this->GetZSize() == 0) return T();
    return (*this)[tile.GetLevel() - 1].GetValue(tile.GetX() - m_xPos, tile.GetY() - m_yPos);
  }
  void SetValueWorld(const CTilePt& tile, const T& value) {
    if (this->GetZSize() == 0) return;
    (*this)[tile.GetLevel() - 1].SetValue(tile.GetX() - m_xPos, tile.GetY() - m_yPos, value);
  }
  // The element of a local tile on a level 1 to z size; a zero element (and no write) outside.
  T GetLocal(int x, int y, int level) const {
    if (level < 1 || level > this->GetZSize()) return T();
    return (*this)[level - 1].GetValue(x, y);
  }
  void SetLocal(int x, int y, int level, const T& value) {
    if (level >= 1 && level <= this->GetZSize()) (*this)[level - 1].SetValue(x, y, value);
  }

 private:
  int m_xPos;
  int m_yPos;
  int m_xEnd;
  int m_yEnd;
};

class CFloorArray : public MultiLevelArray<unsigned char> {
 public:
  CFloorArray(int xSize, int ySize, int xPos, int yPos, int levels)
      : MultiLevelArray<unsigned char>(xSize, ySize, xPos, yPos, levels, BString("CFloorArray")) {}
};

class CRoomArray : public MultiLevelArray<unsigned char> {
 public:
  CRoomArray(int xSize, int ySize, int xPos, int yPos, int levels)
      : MultiLevelArray<unsigned char>(xSize, ySize, xPos, yPos, levels, BString("CRoomArray")) {}
};

class CFlagArray : public MultiLevelArray<unsigned char> {
 public:
  CFlagArray(int xSize, int ySize, int xPos, int yPos, int levels)
      : MultiLevelArray<unsigned char>(xSize, ySize, xPos, yPos, levels, BString("CFlagArray")) {}
  // Takes the current level's mask rectangle (through the world's services), then makes every
  // tile of every level buildable and neither not-routable, locked nor blocked, keeping 0x02,
  // 0x04, 0x08 and 0x40: each flag byte becomes (flag & 0x4E) | 0x01.
  void Init();
};

extern template class MultiLevelArray<unsigned char>;
extern template class MultiLevelArray<TileWallStorage>;
