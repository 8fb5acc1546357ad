// A lot for the route tests (used only by *_test.cpp files): live objects over a fixed world with
// one logical lot of 24 x 24 tiles at world tile (4, 4), the persons' collision grid and the
// ignoring record reached through the object link, a mover whose placement test answers from a
// table, and a clock that moves on by a step at every reading.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/core/EClock.h"
#include "base/core/EClockMan.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/XRoute.h"
#include "game/simulator/routing/cFixedWorld.h"

// A clock that moves on by a step (seconds) every time it is read.
class SteppingClockMan : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  void Start(EClock*) override {}
  float GetSec(EClock*) override {
    now += step;
    return now;
  }
  double GetSecDouble(EClock* c) override { return GetSec(c); }
  float now = 0.0f;
  float step = 0.0f;
};

// A mover: a person or not, ghost or not, whose placement answer is looked up by whole tile
// (refused with an error code and a conflicting object), counting what it was asked.
class RouteMover : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return person; }
  bool IsGhost() const override { return ghost; }
  short* GetPersonDataArray() override { return person ? personData : nullptr; }
  Neighbor* GetNeighbor() override { return record; }
  bool CanPlace(const FTilePt& point, int level, cXObject*, int) override {
    asked.push_back({point, GetDirection()});
    const auto it = refusals.find({point.x.Integer(), point.y.Integer()});
    if (it == refusals.end()) return true;
    gPlacementError = it->second.first;
    gPlacementConflict = it->second.second;
    return false;
  }
  struct Ask {
    FTilePt point;
    int facing;
  };
  bool person = true;
  bool ghost = false;
  short personData[128] = {};
  Neighbor* record = nullptr;
  std::vector<Ask> asked;
  std::map<std::pair<int, int>, std::pair<int, cXObject*>> refusals;
};

class RouteLotTest : public LiveObjectTest {
 public:
  static constexpr int kLotX = 4, kLotY = 4, kLotSize = 24;
  // Definitions of the test namespace.
  static constexpr int16_t kThingDef = 1, kTukDef = 2, kTableDef = 3;

  class RouteLink : public LiveObjectTest::Link {
   public:
    CCollisionGrid* GetRouteCollisionGrid() override { return grid; }
    void SetIgnoringObject(cXObject* person, cXObject* object) override {
      ignoring.emplace_back(person, object);
    }
    CCollisionGrid* grid = nullptr;
    std::vector<std::pair<cXObject*, cXObject*>> ignoring;
  };

 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(kThingDef, 0x5101, LiveDefinition({{ObjDefFields::kObjectType, 1}}))
        .AddObject(kTukDef, 0x5102, LiveDefinition({{ObjDefFields::kObjectType, 2}}))
        .AddObject(kTableDef, 0x5103, LiveDefinition({{ObjDefFields::kObjectType, 1}}));
    AddDefinitions();
    StartThings();
    WorldLayout::GetInstance()->SetWorldSize(64, 64);
    m_layout = LotsLayout::GetInstance();
    cFixedWorld::CreateTheWorld();
    m_lot = m_layout->AddLogicalLot(nullptr, kLotX, kLotY, kLotSize, kLotSize);
    m_lot->InitTileDataSet(1);
    m_grid.Initialize(g_CollisionBucketSize, 2000);
    m_routeLink.objects = m_objects.get();
    m_routeLink.grid = &m_grid;
    SetObjectSimLink(&m_routeLink);
    m_savedClock = _pClockMan;
    _pClockMan = &m_clock;
  }
  void TearDown() override {
    _pClockMan = m_savedClock;
    SetObjectSimLink(&m_link);
    cFixedWorld::DestroyTheWorld();
    m_layout->ClearLogicalLots();
    LiveObjectTest::TearDown();
  }
  // More definitions before the catalogue starts.
  virtual void AddDefinitions() {}

  CWallArray& Walls() { return m_lot->GetTileDataSet()->GetWallLayer(); }
  RoomManager* Rooms() { return m_lot->GetRoomManager(); }
  void ComputeRooms() { Rooms()->ComputeRooms(); }
  // The room byte of a local tile.
  int RoomAt(int x, int y) { return m_lot->GetTileDataSet()->GetRoomLayer().GetLocal(x, y, 1); }
  // The centre of a local tile as a world point.
  static FTilePt Centre(int x, int y) {
    FTilePt p(x + kLotX, y + kLotY);
    p.CenterOnTile();
    return p;
  }
  // Stands the object at the point (its room from the tile).
  template <typename T>
  T* Stand(T* o, const FTilePt& at, int facing = 0) {
    o->SetData(1, static_cast<short>(facing));
    o->SetLocation(at, 1);
    CTilePt tile(at, 1);
    o->SetData(29, static_cast<short>(GetFixedWorld()->GetRoom(tile)));
    return o;
  }
  RouteMover* Mover(short id, const FTilePt& at) {
    RouteMover* m = Make<RouteMover>(kTukDef, id);
    m->SetData(8, 0);
    return Stand(m, at);
  }
  cXObject* Thing(short id, const FTilePt& at, int facing = 0) {
    cXObject* o = Make(kThingDef, id);
    o->SetData(8, 0);
    return Stand(o, at, facing);
  }

  LotsLayout* m_layout = nullptr;
  LogicalLot* m_lot = nullptr;
  CCollisionGrid m_grid;
  RouteLink m_routeLink;
  SteppingClockMan m_clock;
  EClockMan* m_savedClock = nullptr;
};

// A routing slot at the given distances and resolution, standing (multiplier 1 at position 0),
// facing any way, through the directions given.
inline RoutingSlot RouteTestSlot(std::initializer_list<int> directions, int minimum, int maximum,
                                 int optimal, int resolution) {
  RoutingSlot slot;
  for (int d : directions) slot.AllowDirection(d);
  slot.SetDistances(minimum, maximum, optimal);
  slot.SetResolution(resolution);
  slot.AllowAnyFacing();
  slot.SetMultiplier(RoutingSlot::kPosition0, 1);
  return slot;
}
