// The town's lots laid out over the world: the lot at a position, the tree's root lot, and the
// logical lots (the buildable blocks that own tile data) in the layout's order, with the active
// lot and the player's lot. The layout serves the fixed world its lots (TileWorldServices) from
// the moment it exists.
// PENDING(LotsLayout): the lot tree read from the level; until then lots are added as rectangles of
// world tiles, the first match wins, and a position outside them lies on no lot. A house being
// entered is laid out alone (LayOutHouseLot).
#pragma once

#include <memory>
#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

class LotsLayout : public TileWorldServices {
 public:
  static LotsLayout* GetInstance() {
    static LotsLayout s_layout;
    return &s_layout;
  }
  LotsLayout() { cFixedWorld::SetServices(this); }
  ~LotsLayout() override {
    if (cFixedWorld::GetServices() == this) cFixedWorld::SetServices(nullptr);
  }
  LotsLayout(const LotsLayout&) = delete;
  LotsLayout& operator=(const LotsLayout&) = delete;

  AbstractLot* GetAbstractTreeRoot() { return &m_root; }
  // The lot whose rectangle [x0, x1) x [y0, y1) holds the position (tiles); null for none.
  AbstractLot* GetLotAt(float x, float y) const { return GetLotAt(EVec2(x, y)); }
  void AddLot(AbstractLot* lot, float x0, float y0, float x1, float y1) {
    m_areas.push_back({lot, x0, y0, x1, y1});
  }
  void Clear() { m_areas.clear(); }

  // The town's lot numbers: the nine house lots of the town map, then the two lots out of town,
  // where households live that have left the town.
  // PENDING(ERLevel): the lot numbers come from the level's "LotData" table; until then these.
  static constexpr int kFirstLotID = 1;
  static constexpr int kLastLotID = 11;
  static constexpr int kOutOfTownLots[2] = {10, 11};
  static bool IsLotOutOfTown(int lot) { return lot == kOutOfTownLots[0] || lot == kOutOfTownLots[1]; }
  // One of the two out-of-town lots, at random (the simulation's random numbers).
  static int GetRandomOutOfTownLot() {
    return kOutOfTownLots[Simulation::RandomUtil::GetInt(0, 1)];
  }

  // Lot IDs count the logical lots from 1 in the layout's order.
  bool IsValidLot(int id) const { return id >= 1 && id <= GetNumLogicalLots(); }
  LogicalLot* GetLogicalLotFromID(int id) const {
    return IsValidLot(id) ? m_logicalLots[size_t(id - 1)].get() : nullptr;
  }
  // The abstract lot with the ID among the lots the layout holds; null for none.
  AbstractLot* GetAbstractLotFromID(int id) const {
    for (const auto& lot : m_ownedLots)
      if (lot->GetLotID() == id) return lot.get();
    return nullptr;
  }

  // PENDING(LotsLayout): until the town's lots are read from the level's "LotData" table, the
  // house being entered is the town: the layout is emptied and the house's lot is laid out over
  // the whole world (so every position lies on it) as its abstract lot, which the layout owns, and
  // its logical lot with its room manager, which becomes the player's and the active lot. Lot IDs
  // below it get empty logical lots at the world's origin, so the house's lot keeps its ID. A
  // world of no size is given kStandInWorldSize tiles each way first, and the fixed world takes
  // the world's size. The house's logical lot (with an empty tile data set of one level until the
  // house's load streams its own), null for a lot number below 1.
  static constexpr int kStandInWorldSize = 64;
  LogicalLot* LayOutHouseLot(int id) {
    ClearLots();
    if (id < 1) return nullptr;
    WorldLayout* world = WorldLayout::GetInstance();
    if (world->GetWorldSizeX() <= 0 || world->GetWorldSizeY() <= 0)
      world->SetWorldSize(kStandInWorldSize, kStandInWorldSize);
    const int xSize = world->GetWorldSizeX(), ySize = world->GetWorldSizeY();
    if (cFixedWorld* tiles = GetFixedWorld()) tiles->SetSize(xSize, ySize, false);
    m_ownedLots.push_back(std::make_unique<AbstractLot>(static_cast<short>(id)));
    AbstractLot* house = m_ownedLots.back().get();
    for (int i = 1; i < id; ++i) AddLogicalLot(nullptr, 0, 0, 0, 0);
    LogicalLot* lot = AddLogicalLot(house, 0, 0, xSize, ySize);
    lot->InitTileDataSet(1);
    AddLot(house, 0.0f, 0.0f, float(xSize), float(ySize));
    SetActiveLogicalLot(lot);
    SetPlayerLogicalLot(lot);
    return lot;
  }
  // Empties the layout of every lot.
  void ClearLots() {
    ClearLogicalLots();
    Clear();
    m_ownedLots.clear();
  }

  // Adds a logical lot of x size by y size tiles at the world tile (x, y), after the others; the
  // layout owns it.
  LogicalLot* AddLogicalLot(AbstractLot* owner, int x, int y, int xSize, int ySize) {
    m_logicalLots.push_back(std::make_unique<LogicalLot>(owner, x, y, xSize, ySize));
    return m_logicalLots.back().get();
  }
  void ClearLogicalLots() {
    m_active = m_player = nullptr;
    RoomManager::SetPlayerLotInstance(nullptr);
    m_logicalLots.clear();
  }
  bool IsInsideLogicalLot(const EVec2& position) const {
    return GetLogicalLotPtrFromPosition(position) != nullptr;
  }
  void SetActiveLogicalLot(LogicalLot* lot) { m_active = lot; }
  // The player's lot; its room manager becomes the player lot's.
  void SetPlayerLogicalLot(LogicalLot* lot) {
    m_player = lot;
    RoomManager::SetPlayerLotInstance(lot != nullptr ? lot->GetRoomManager() : nullptr);
  }

  // What the fixed world asks of the layout.
  int GetWorldSizeX() const override { return WorldLayout::GetInstance()->GetWorldSizeX(); }
  int GetWorldSizeY() const override { return WorldLayout::GetInstance()->GetWorldSizeY(); }
  int GetNumLogicalLots() const override { return int(m_logicalLots.size()); }
  LogicalLot* GetLogicalLotFromIndex(int index) const override {
    return index >= 0 && index < GetNumLogicalLots() ? m_logicalLots[size_t(index)].get() : nullptr;
  }
  LogicalLot* GetLogicalLotPtrFromPosition(const EVec2& position) const override {
    for (const auto& lot : m_logicalLots)
      if (lot->Contains(position)) return lot.get();
    return nullptr;
  }
  LogicalLot* GetActiveLogicalLot() const override { return m_active; }
  LogicalLot* GetPlayerLogicalLot() const override { return m_player; }
  std::shared_ptr<TileDataSet> GetTileDataSet(LogicalLot* lot) const override {
    return lot != nullptr ? lot->GetTileDataSet() : TileDataSet::m_SharedNullDataSet;
  }
  void InitTileDataSet(LogicalLot* lot, int levels) override {
    if (lot != nullptr) lot->InitTileDataSet(levels);
  }
  RoomManager* GetRoomManager(LogicalLot* lot) const override {
    return lot != nullptr ? lot->GetRoomManager() : nullptr;
  }
  EVec2 GetMinPos(LogicalLot* lot) const override {
    return lot != nullptr ? lot->GetMinPos() : EVec2(0.0f, 0.0f);
  }
  void DoStream(LogicalLot* lot, ReconBuffer* b, int version) override {
    if (lot != nullptr) {
      lot->DoStream(b, version);
    } else {
      LogicalLot::StreamDropped(b, version);
    }
  }
  void SetShell(LogicalLot* lot, cXObject* shell) override {
    if (lot != nullptr) lot->SetShell(shell);
  }
  cXObject* GetShell(LogicalLot* lot) const override {
    return lot != nullptr ? lot->GetShell() : nullptr;
  }
  void SetSwimmingPool(LogicalLot* lot, cXObject* pool) override {
    if (lot != nullptr) lot->SetSwimmingPool(pool);
  }
  cXObject* GetSwimmingPool(LogicalLot* lot) const override {
    return lot != nullptr ? lot->GetSwimmingPool() : nullptr;
  }
  bool GetMainEntrancePoint(LogicalLot* lot, EVec3* position) const override {
    return lot != nullptr && lot->GetMainEntrancePoint(position);
  }
  AbstractLot* GetLotAt(const EVec2& position) const override {
    for (const Area& a : m_areas)
      if (position.x >= a.x0 && position.x < a.x1 && position.y >= a.y0 && position.y < a.y1)
        return a.lot;
    return nullptr;
  }
  // The logical lot whose rectangle lies nearest the position (0 inside it), the first of equals;
  // null without lots.
  LogicalLot* GetClosestLogicalLot(const EVec2& position) const override {
    LogicalLot* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& lot : m_logicalLots) {
      const EVec2 min = lot->GetMinPos();
      const float maxX = min.x + float(lot->GetXSize()), maxY = min.y + float(lot->GetYSize());
      const float dx = position.x < min.x  ? min.x - position.x
                       : position.x > maxX ? position.x - maxX
                                           : 0.0f;
      const float dy = position.y < min.y  ? min.y - position.y
                       : position.y > maxY ? position.y - maxY
                                           : 0.0f;
      const float distance = dx * dx + dy * dy;
      if (best == nullptr || distance < bestDistance) best = lot.get(), bestDistance = distance;
    }
    return best;
  }
  LotWaypointList* GetLotWaypointList(LogicalLot* lot) const override {
    return lot != nullptr ? lot->GetLotWaypointList() : nullptr;
  }
  // Appends the record of every person on the logical lot at the position (world order: y, x in
  // tiles) whose person-data field 80 (the rabbit hole it is in) equals value; the persons on a
  // logical lot are those registered on the lot that owns it.
  void GetTuksInRabbitHole(const EVec3& position, short value, std::vector<Neighbor*>& out) const {
    const LogicalLot* logical = GetLogicalLotPtrFromPosition(EVec2(position.y, position.x));
    const AbstractLot* lot = logical != nullptr ? logical->GetOwner() : nullptr;
    if (lot == nullptr) return;
    for (cXObject* person : lot->GetTuks()) {
      Neighbor* record = person->GetNeighbor();
      if (record != nullptr && record->GetNeighborPersonData(kRabbitHoleField) == value)
        out.push_back(record);
    }
  }
  // PENDING(ERLevel): the level's three bit masks and its mask rectangle (TakeLevelMaskRectangle)
  // arrive with the level resource.

 private:
  static constexpr int kRabbitHoleField = 80;
  struct Area {
    AbstractLot* lot;
    float x0, y0, x1, y1;
  };
  AbstractLot m_root;
  std::vector<Area> m_areas;
  std::vector<std::unique_ptr<LogicalLot>> m_logicalLots;
  std::vector<std::unique_ptr<AbstractLot>> m_ownedLots;
  LogicalLot* m_active = nullptr;
  LogicalLot* m_player = nullptr;
};
