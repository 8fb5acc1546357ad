// A logical lot: the buildable part of a town lot (a house lot or a rabbit hole). It owns the
// lot's tile data set (floors, walls, rooms, flags and heights on one to four stories), the room
// manager that computes its rooms, the world-layout chunks under it (and through them its
// objects), its way points and portals, and while it is the active lot the room render object
// through which its walls and rooms are drawn. It knows its shell and swimming pool, its price,
// its name and the abstract lot that owns it. Its bound is in tile order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/EBound3.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/routing/LotWaypointList.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/WayPoint.h"

class AbstractLot;
class ELotChunk;
class FTilePt;
class cXObject;
class cXPortal;

class LogicalLot {
 public:
  // The definition GUIDs of the objects that survive an emptying of the lot (the mailbox first),
  // ending with 0.
  static const uint32_t PROTECTED_OBJS_ARRAY[3];
  static constexpr uint32_t kMailboxGuid = 0x0402ED15u;
  static constexpr float kEntranceSearchHalfSize = 128.0f;
  static constexpr unsigned int kEntranceSearchCount = 25;

  // A lot of the layout: bound (x0, y0, 1)-(x1, y1, 1), its name (cut to 63 bytes), owner, the
  // lot-local tile where its ground elevation is sampled and its terrain price (ten times the
  // row's); gathers its chunks and portals at once.
  LogicalLot(const char* name, unsigned x0, unsigned y0, unsigned x1, unsigned y1,
             AbstractLot* owner, unsigned elevationX, unsigned elevationY, int terrainPrice);
  // A lot of x size by y size tiles at the world tile (x, y).
  LogicalLot(AbstractLot* owner, int xPos, int yPos, int xSize, int ySize);
  // An empty lot (a save's lot beyond the town's, read and dropped).
  LogicalLot();
  ~LogicalLot();
  LogicalLot(const LogicalLot&) = delete;
  LogicalLot& operator=(const LogicalLot&) = delete;

  void Init();

  AbstractLot* GetOwner() const { return m_owner; }
  const EBound3& GetBound() const { return m_bound; }
  // The lot's lowest world tile corner (x, y), in tiles.
  EVec2 GetMinPos() const { return EVec2(m_bound.min.x, m_bound.min.y); }
  int GetXSize() const { return int(m_bound.max.x - m_bound.min.x); }
  int GetYSize() const { return int(m_bound.max.y - m_bound.min.y); }
  // Whether the position (tiles) lies on the lot, half-open.
  bool Contains(const EVec2& position) const {
    return position.x >= m_bound.min.x && position.x < m_bound.max.x &&
           position.y >= m_bound.min.y && position.y < m_bound.max.y;
  }
  const std::string& GetLotName() const { return m_name; }
  int GetTerrainPrice() const { return m_terrainPrice; }
  const CTilePt& GetElevationTile() const { return m_elevationTile; }
  const std::vector<ELotChunk*>& GetLotChunks() const { return m_chunks; }

  // The data set (may be empty); holders keep a replaced one alive until they drop it.
  std::shared_ptr<TileDataSet> GetTileDataSet() const { return m_dataSet; }
  // A data set of that many stories over the lot when the lot has none; a lot that has one keeps
  // it, whatever the number asked for.
  void InitTileDataSet(int stories);
  // The story count, then the data set's layers. A read count outside 1 to 4 fails the read; a
  // lot whose data set has another count is given a fresh one of the count read.
  void DoStream(ReconBuffer* b, int version);
  // The stream of a lot that is read and dropped.
  static void StreamDropped(ReconBuffer* b, int version);
  int GetNbStory() const { return m_dataSet ? m_dataSet->GetNbLevel() : 0; }
  // Stories and heights of the data set at lot-local tiles and heights; 0 without a data set.
  float GetInsideHeightFromGroundOfStory(const CTilePt& local) const;
  float GetHeightFromGroundOfStory(const CTilePt& local) const;
  int GetInsideStoryFromHeight(const EVec3& position) const;
  int GetStoryFromHeight(const float& height) const;
  float GetElevation() const;
  float GetElevatedHeightOfStory(const CTilePt& local) const;
  float GetInsideElevatedHeightOfStory(const CTilePt& local) const;
  RoomManager* GetRoomManager() { return &m_roomManager; }

  // Activation: the room render object is made (when the lot makes one) and the lot's room
  // manager becomes the player lot's; deactivation deletes the room render object.
  void ActivateLot();
  void DeactivateLot();
  void* GetWallManager() const { return m_roomRender; }
  void SetMakeRoomObject(bool make) { m_makeRoomObject = make ? 1 : 0; }

  // Collects the lot's portals that persons walk through and that have an other side (a portal
  // outside every room on a level above the ground is killed), rebuilds each one's known portals
  // (its other side and the portals of its room) and marks the rooms connected to portals.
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

  // The objects of the lot's chunks: their lists, or the objects themselves, in chunk order.
  void GetObjects(std::vector<const std::vector<cXObject*>*>& lists) const;
  void GetObjects(std::vector<cXObject*>& out) const;
  // The terrain price plus the current value of every object of the lot that is single-tile or
  // the lead of its multi-tile group.
  virtual int ComputeCurrentValue() const;

  // The first mailbox under the owner's bound; null for none.
  cXObject* GetMailBoxOnLot() const;
  // The mailbox's world position; without one the centre of the bound in world order, height 1.
  EVec3 GetMailBoxPosition() const;
  // Where persons arrive on the lot, as a world position: the way point on the lot closest to its
  // centre, a main entrance before a lot entrance, searched in the square of half-size 128 among
  // the first 25 the search reports; without one, the mailbox position.
  EVec3 GetEntrancePosition() const;

  // Emptying. The protected objects are kept by (tile with level, GUID).
  using ProtectedMap = std::map<std::pair<std::tuple<int, int, int>, uint32_t>, cXObject*>;
  // Refused (false) while a player holds an object with a placement tool.
  bool ResetToEmpty(bool keepProtected);
  // Empties the lot and rebuilds the rooms of the player's lot; false when the emptying is refused.
  bool RemoveShell(bool keepProtected);
  // A lot with a shell goes back to the shell's recipe; one without is emptied, its protected
  // objects always kept. The portals are gathered again either way.
  bool ResetToDefault(bool keepProtected);
  void PickupProtectedObjects(ProtectedMap& map);
  void RepositionProtectedObjects(const ProtectedMap& map);

 private:
  EBound3 m_bound;
  std::shared_ptr<TileDataSet> m_dataSet;
  std::vector<ELotChunk*> m_chunks;
  RoomManager m_roomManager;
  void* m_roomRender = nullptr;
  cXObject* m_shell = nullptr;
  cXObject* m_pool = nullptr;
  uint8_t m_makeRoomObject = 1;
  std::string m_name;
  AbstractLot* m_owner = nullptr;
  LotWaypointList m_waypoints;
  CTilePt m_elevationTile{0, 0, 1};
  int m_terrainPrice = 0;
  std::vector<cXPortal*> m_portals;
};
