// The town's map of lots, built from the "LotData" table of the world database: the tree of
// abstract lots (the root spans the world), the list of logical lots in table order (a logical
// lot's 1-based position is its lot id), a 10 x 10 bucket grid over the logical lots for position
// lookups, the player's lot and the active lot (the one whose room render object exists), and one
// daily alarm per row of the objects database's "TimeSlices" table, which re-scores the lot tree
// when a slice of the day begins. The layout serves the fixed world its lots (TileWorldServices).
//
// Lot bounds, the buckets and tile positions are in tile order; object locations and world
// positions have x and y exchanged (world order). Each query says which it takes.
//
// Tests and tools may also lay lots out by hand (AddLogicalLot, AddLot); those lots are found by
// walking the list in order.
#pragma once

#include <memory>
#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotData.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

class ERQuickdata;

// The start of a slice of the day: the low 16 bits hold hours x 100 + minutes. Big-endian.
struct TimeSlices {
  uint8_t word[4];
  int Start() const { return (word[2] << 8) | word[3]; }
};
static_assert(sizeof(TimeSlices) == 4);

// A 10 x 10 grid over the union of the logical lots' bounds; each cell lists the lots that
// overlap it (edges included), in list order.
class LogicalLotBuckets {
 public:
  static constexpr int kCells = 10;
  // The list must not be empty.
  explicit LogicalLotBuckets(const std::vector<LogicalLot*>& lots);
  // The first lot of the position's cell that contains it half-open; null outside.
  LogicalLot* Find(const EVec2& tile) const;
  const EBound3& GetBound() const { return m_bound; }
  const std::vector<LogicalLot*>& GetCell(int ix, int iy) const {
    return m_cells[size_t(iy * kCells + ix)];
  }

 private:
  // The cell index of a coordinate: -1 below the grid, kCells at or beyond its end.
  static int CellOf(float value, float origin, float cell);
  EVec3 m_cellSize;
  EBound3 m_bound;
  std::vector<std::vector<LogicalLot*>> m_cells;
};

class LotsLayout : public TileWorldServices, public AlarmListener {
 public:
  static LotsLayout* GetInstance() {
    static LotsLayout s_layout;
    return &s_layout;
  }
  static LotsLayout* Instance() { return GetInstance(); }
  // The id of no lot.
  static constexpr int kInvalidLotID = -1;
  LotsLayout() { cFixedWorld::SetServices(this); }
  ~LotsLayout() override;
  LotsLayout(const LotsLayout&) = delete;
  LotsLayout& operator=(const LotsLayout&) = delete;

  // The highest valid lot id: the number of logical lots of the last layout built.
  static int kLastLotID;
  // The two lot ids that stand for places outside the town.
  static constexpr int kOutOfTownLots[2] = {54, 55};
  static bool IsLotOutOfTown(int lot) { return lot == kOutOfTownLots[0] || lot == kOutOfTownLots[1]; }
  // One of the two out-of-town lots, at random (the simulation's random numbers).
  static int GetRandomOutOfTownLot();

  // Builds the town from the world database's "LotData" (after emptying the layout): every row
  // whose subdivision exists becomes an abstract lot in the tree, rows of type "LogicalLot" or
  // "RabbitHole" also a logical lot. The player and the active index start at playerStartLotId - 1
  // (0 below 1); then, with logical lots, the buckets are built and the first lot is activated.
  void InitializeLayout(const ERQuickdata* world, int playerStartLotId);
  // The same from rows in hand (their texts checked against the image when one is given).
  void InitializeLayout(const LotData* rows, int count, const ERQuickdata* image,
                        int playerStartLotId);

  AbstractLot* GetAbstractTree() const { return m_root.get(); }
  // The root of the tree; a lot standing for the whole world while none is built.
  AbstractLot* GetAbstractTreeRoot() { return m_root != nullptr ? m_root.get() : &m_standInRoot; }
  // The abstract lot of that running index in the tree; without a tree, the lot laid out by hand
  // that carries the id.
  AbstractLot* GetAbstractLotFromID(int id) const;

  // Time slices: the current slice of "TimeSlices" (the last one before the first row's time;
  // 0xFFFFFFFF without the table) and the count; the tree is re-scored for it.
  static unsigned CurrentTimeSlice(const ERQuickdata* objects, const GameTime& now,
                                   unsigned* count);
  // (The objects database is the object folder's unless one is given.)
  void BuildTreeModifiersAt(const GameTime& now, const ERQuickdata* objects = nullptr);
  // One daily alarm per "TimeSlices" row at its time today (tomorrow when it has passed); each
  // re-scores the tree for its slice.
  void StartTimeSliceAlarms(const GameTime& now, const ERQuickdata* objects = nullptr);
  void OnAlarmReceive(Alarm* alarm) override;
  unsigned GetTimeSliceCount() const { return m_timeSliceCount; }
  // The ids of the time-slice alarms, in row order.
  const std::vector<unsigned>& GetTimeSliceAlarms() const { return m_sliceAlarms; }

  // Logical lots by id (1-based) and index (0-based).
  bool IsValidLot(int id) const { return id >= 1 && id <= kLastLotID && id <= GetNumLogicalLots(); }
  LogicalLot* GetLogicalLotFromID(int id) const {
    return IsValidLot(id) ? m_logicalLots[size_t(id - 1)] : nullptr;
  }
  int GetLogicalLotIDFromPtr(const LogicalLot* lot) const;
  const std::vector<LogicalLot*>& GetLogicalLots() const { return m_logicalLots; }

  // Player and active lot. The player index changes only through SetPlayerLogicalLotToId and an
  // activation without a selected person; an index at or beyond the lot count gives no lot.
  int GetPlayerLogicalLotId() const { return int(m_playerIndex) + 1; }
  unsigned GetActiveLogicalLotIndex() const { return m_activeIndex; }
  void SetPlayerLogicalLotToId(int id);
  // Deactivates the active lot and activates the one at the index (not the active one, below the
  // count, with the house built); then, on the player's lot, shows one of the tutorials of an
  // empty lot and of building walls. True when the active lot changed.
  bool ActivateLogicalLotFromIndex(unsigned index);
  void ActivateLogicalLotFromPosition(const EVec2& tile);
  bool IsPrivateLogicalLotChangeWillOccur(const EVec2& tile) const;
  static void TutorialEmptyLotCallback(int answer);
  static void TutorialBuildWallsback(int answer);

  // Position queries in tile order.
  bool IsInsideLogicalLot(const EVec2& position) const {
    return GetLogicalLotPtrFromPosition(position) != nullptr;
  }
  bool IsOnSameLogicalLot(const EVec2& a, const EVec2& b) const {
    return GetLogicalLotPtrFromPosition(a) == GetLogicalLotPtrFromPosition(b);
  }
  int GetLogicalLotIDFromPosition(const EVec3& position) const {
    return GetLogicalLotIDFromPtr(GetLogicalLotPtrFromPosition(EVec2(position.x, position.y)));
  }
  const LogicalLotBuckets* GetBuckets() const { return m_buckets.get(); }

  // A town without a lot table (no "LotData" in the world database): the house's lot alone, with
  // its id, over the whole world (64 tiles each way when the world has no size), with empty
  // logical lots below its id; it is the player's and the active lot and has a one-story tile
  // data set. Null (and an empty town) below id 1.
  LogicalLot* LayOutHouseLotAlone(int id);

  // Lots laid out by hand. The layout keeps an abstract lot made for it.
  AbstractLot* AdoptLot(AbstractLot* lot) {
    m_adoptedLots.emplace_back(lot);
    return lot;
  }
  // A lot rectangle [x0, x1) x [y0, y1) (tiles) of GetLotAt, after the others.
  void AddLot(AbstractLot* lot, float x0, float y0, float x1, float y1) {
    m_areas.push_back({lot, x0, y0, x1, y1});
  }
  void Clear() { m_areas.clear(); }
  // Adds a logical lot of x size by y size tiles at the world tile (x, y), after the others; the
  // layout owns it.
  LogicalLot* AddLogicalLot(AbstractLot* owner, int x, int y, int xSize, int ySize);
  void ClearLogicalLots();
  // Empties the layout of every lot (the town's tree too).
  void ClearLots();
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
    return index >= 0 && index < GetNumLogicalLots() ? m_logicalLots[size_t(index)] : nullptr;
  }
  LogicalLot* GetLogicalLotPtrFromPosition(const EVec2& position) const override;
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
  void* GetWallManager(LogicalLot* lot) const override {
    return lot != nullptr ? lot->GetWallManager() : nullptr;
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
  // The deepest abstract lot containing the world-order position: the root at the spawner's limbo
  // and outside every lot; without a tree, the first lot laid out by hand whose rectangle holds
  // the position, or null.
  AbstractLot* GetLotAt(const EVec2& position) const override;
  AbstractLot* GetLotAt(float x, float y) const { return GetLotAt(EVec2(x, y)); }
  // The logical lot whose bound lies nearest the position (0 inside it), the first of equals;
  // null without lots.
  LogicalLot* GetClosestLogicalLot(const EVec2& position) const override;
  LotWaypointList* GetLotWaypointList(LogicalLot* lot) const override {
    return lot != nullptr ? lot->GetLotWaypointList() : nullptr;
  }
  // Objects' lot registration: the lot object map of the lot and the id its objects carry.
  void AddObjectToLOM(AbstractLot* lot, cXObject* object) override {
    if (lot != nullptr) lot->AddObjectToLOM(object);
  }
  void RemoveObjectFromLOM(AbstractLot* lot, cXObject* object) override {
    if (lot != nullptr) lot->RemoveObjectFromLOM(object);
  }
  short GetLotID(const AbstractLot* lot) const override {
    return lot != nullptr ? lot->GetLotID() : short(0);
  }
  short GetLotID(const LogicalLot* lot) const override {
    return lot != nullptr && lot->GetOwner() != nullptr ? lot->GetOwner()->GetLotID() : short(0);
  }
  void FindWaypointsOutsideScreen(std::vector<EVec3>& out) override {
    if (AbstractLot* root = GetAbstractTree()) root->FindWaypointsOutsideScreen(out);
  }
  void InitPortals(LogicalLot* lot) override {
    if (lot != nullptr) lot->InitPortals();
  }
  // Appends the record of every person on the logical lot at the position (world order: y, x in
  // tiles) whose person-data field 80 (the rabbit hole it is in) equals value; the persons on a
  // logical lot are those registered on the lot that owns it.
  void GetTuksInRabbitHole(const EVec3& position, short value, std::vector<Neighbor*>& out) const;

 private:
  static constexpr int kRabbitHoleField = 80;
  struct Area {
    AbstractLot* lot;
    float x0, y0, x1, y1;
  };
  void BuildTreeModifiers(unsigned slice);
  const ERQuickdata* m_objects = nullptr;
  std::vector<unsigned> m_sliceAlarms;
  void BuildFromRows(const std::vector<const LotData*>& rows, const ERQuickdata* image,
                     int playerStartLotId);
  void SyncPlayerLot();

  std::vector<LogicalLot*> m_logicalLots;
  unsigned m_playerIndex = 0;
  unsigned m_timeSliceCount = 0;
  unsigned m_activeIndex = 0;
  std::unique_ptr<AbstractLot> m_root;
  std::unique_ptr<LogicalLotBuckets> m_buckets;
  AbstractLot m_standInRoot;
  std::vector<Area> m_areas;
  std::vector<std::unique_ptr<LogicalLot>> m_ownedLogicalLots;
  std::vector<std::unique_ptr<AbstractLot>> m_adoptedLots;
  LogicalLot* m_active = nullptr;
  LogicalLot* m_player = nullptr;
};
