// A logical lot: one buildable block of the town, x size by y size tiles at a world tile position,
// with its tile data (floors, rooms, walls and flags on one to four levels) and its rooms.
// A lot keeps its building shell and its swimming pool (objects that register themselves) and the
// position of its main entrance way point.
// PENDING(LogicalLot): the lot's object chunks and way-point list arrive with world streaming; its
// portals are the object module's portals standing on the lot, and its stream so far holds only its
// tile data.
#pragma once

#include <memory>
#include <vector>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/routing/LotWaypointList.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/WayPoint.h"

class AbstractLot;
class FTilePt;
class cXObject;
class cXPortal;

class LogicalLot {
 public:
  LogicalLot(AbstractLot* owner, int xPos, int yPos, int xSize, int ySize)
      : m_owner(owner), m_xPos(xPos), m_yPos(yPos), m_xSize(xSize), m_ySize(ySize) {
    m_roomManager.SetLogicalLot(this);
  }
  LogicalLot(const LogicalLot&) = delete;
  LogicalLot& operator=(const LogicalLot&) = delete;

  AbstractLot* GetOwner() const { return m_owner; }
  // The lot's lowest world tile corner (x, y), in tiles.
  EVec2 GetMinPos() const { return EVec2(float(m_xPos), float(m_yPos)); }
  int GetXSize() const { return m_xSize; }
  int GetYSize() const { return m_ySize; }
  // Whether the position (tiles) lies on the lot.
  bool Contains(const EVec2& position) const {
    return position.x >= float(m_xPos) && position.x < float(m_xPos + m_xSize) &&
           position.y >= float(m_yPos) && position.y < float(m_yPos + m_ySize);
  }

  // The data set (may be empty); holders keep a replaced one alive until they drop it.
  std::shared_ptr<TileDataSet> GetTileDataSet() const { return m_dataSet; }
  // A fresh data set of that many levels over the lot.
  // PENDING(LogicalLot): the elevation tile is the lot's own (from the level); until then its
  // first tile.
  void InitTileDataSet(int levels) {
    m_dataSet =
        std::make_shared<TileDataSet>(m_xSize, m_ySize, m_xPos, m_yPos, levels, CTilePt(0, 0, 1));
  }
  RoomManager* GetRoomManager() { return &m_roomManager; }

  // Collects the lot's portals that persons walk through and that have an other side, rebuilds
  // each one's known portals (its other side and the portals of its room) and marks the rooms
  // connected to portals.
  void InitPortals();
  const std::vector<cXPortal*>& GetPortals() const { return m_portals; }
  // From every portal of the room (each search starting from the portal's short distance to the
  // position, one visited-room map for all): the portal in obj's room that ends the cheapest chain
  // below 10000; null when there is none.
  cXPortal* FindBestPortal(cXObject* obj, const FTilePt& position, unsigned char room);
  // The same from the target's average location and room.
  cXPortal* FindBestPortal(cXObject* obj, cXObject* target);
  // Whether the person can reach the object on this lot: in its room on its lot; or, when the
  // object's room is connected with a portal, on a public lot, on the person's home lot, from a
  // room of the same lot, or through an unlocked outdoor portal of the lot.
  bool IsObjectReachable(cXObject* person, cXObject* object);

  void SetShell(cXObject* shell) { m_shell = shell; }
  cXObject* GetShell() const { return m_shell; }
  void SetSwimmingPool(cXObject* pool) { m_pool = pool; }
  cXObject* GetSwimmingPool() const { return m_pool; }
  // The lot's entrance way points, registered with every house build.
  LotWaypointList* GetLotWaypointList() { return &m_waypoints; }
  // The main entrance way point's position (tiles, simulation order); false without one.
  bool GetMainEntrancePoint(EVec3* position) const {
    const WayPoint* entrance = m_waypoints.GetMainEntrancePoint();
    if (entrance == nullptr) return false;
    *position = entrance->GetPosition();
    return true;
  }

  // Where persons arrive on the lot, as a world position (the spawner's and a teleport's): its
  // main entrance point or, without one, the middle of the lot (world order: y, then x).
  EVec3 GetEntrancePosition() const {
    EVec3 position(0.0f, 0.0f, 0.0f);
    if (GetMainEntrancePoint(&position)) return position;
    return EVec3(float(m_yPos) + float(m_ySize) / 2.0f, float(m_xPos) + float(m_xSize) / 2.0f,
                 0.0f);
  }

  // The lot's data set; a lot without one streams through an empty one of every level, whose
  // contents are dropped.
  void DoStream(ReconBuffer* b, int version) {
    if (m_dataSet) {
      m_dataSet->DoStream(b, version);
      return;
    }
    StreamDropped(b, version);
  }
  // The stream of a lot that is read and dropped.
  static void StreamDropped(ReconBuffer* b, int version) {
    TileDataSet dropped(0, 0, 0, 0, TileDataSet::kMaxLevels, CTilePt(0, 0, 1));
    dropped.DoStream(b, version);
  }

 private:
  AbstractLot* m_owner;
  int m_xPos;
  int m_yPos;
  int m_xSize;
  int m_ySize;
  std::shared_ptr<TileDataSet> m_dataSet;
  RoomManager m_roomManager;
  cXObject* m_shell = nullptr;
  cXObject* m_pool = nullptr;
  std::vector<cXPortal*> m_portals;
  LotWaypointList m_waypoints;
};
