// The options of the search for a free place near a point (cXObject::FindGoodLocation): where it
// starts, in which order it walks (a square spiral, or a line north, east, south or west) and which
// tiles it skips.
#pragma once

#include "game/simulator/objects/TileCoordinates.h"

class AbstractLot;

class FindGoodLocationParams {
 public:
  void SetStartLocation(const FTilePt& point, int level) {
    m_hasStartLocation = true;
    m_startLocation = point;
    m_level = level;
  }
  // False when no start location was given.
  bool GetStartLocation(FTilePt* point) const {
    if (!m_hasStartLocation) return false;
    *point = m_startLocation;
    return true;
  }
  // The given level, or 1 without a start location.
  int GetLevel() const { return m_hasStartLocation ? m_level : 1; }
  // -1: the spiral; 0, 2, 4, 6: the line north, east, south or west.
  void SetDirectionVector(int direction) { m_direction = direction; }
  // False for the spiral.
  bool GetDirectionVector(int* direction) const {
    if (m_direction == -1) return false;
    *direction = m_direction;
    return true;
  }
  void SetStayInRoom(bool on) { m_stayInRoom = on; }
  bool GetStayInRoom() const { return m_stayInRoom; }
  // 255: the room at the start tile.
  void SetRoomNumber(int room) { m_roomNumber = static_cast<unsigned char>(room); }
  int GetRoomNumber() const { return m_roomNumber; }
  bool UseRoomAtLocation() const { return m_roomNumber == 255; }
  void SetRoomMustBeConnectedWithPortal(bool on) { m_roomMustBeConnectedWithPortal = on; }
  bool GetRoomMustBeConnectedWithPortal() const { return m_roomMustBeConnectedWithPortal; }
  void SetPreferEmptyTiles(bool on) { m_preferEmptyTiles = on; }
  bool GetPreferEmptyTiles() const { return m_preferEmptyTiles; }
  void SetEditableTilesOnly(bool on) { m_editableTilesOnly = on; }
  bool GetEditableTilesOnly() const { return m_editableTilesOnly; }
  void SetPreferUnderRoof(bool on) { m_preferUnderRoof = on; }
  bool GetPreferUnderRoof() const { return m_preferUnderRoof; }
  // Null: any lot.
  void SetStayInLot(AbstractLot* lot) { m_stayInLot = lot; }
  AbstractLot* GetStayInLot() const { return m_stayInLot; }

 private:
  bool m_hasStartLocation = false;
  FTilePt m_startLocation{0, 0};
  int m_level = 1;
  int m_direction = -1;
  bool m_stayInRoom = true;
  unsigned char m_roomNumber = 255;
  bool m_roomMustBeConnectedWithPortal = false;
  bool m_preferEmptyTiles = true;
  bool m_editableTilesOnly = false;
  bool m_preferUnderRoof = false;
  AbstractLot* m_stayInLot = nullptr;
};
