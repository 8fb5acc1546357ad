// Lot routes on a 64 x 64 lot cut by walls into 3 rooms joined by doors, searched against the
// rooms' partitions through the persons' shared collision grid. Goals on one core:
// - crossing the lot: a person walks from the west room to the east one as three lot routes (to
//   the first door, through the middle room to the second door, to the goal), at most 1 ms;
// - 8 persons asking at once, one search start a tick as the routing queue allows: the ticks
//   until every person has its path, and the mean time a search takes;
// - a person's way-point route between two lots across a town of 8 x 8 street blocks (515 way
//   points), solved in slices of 60 A* expansions as the person polls it: at most 1 ms in total.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/RoutingManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/WorldSpacePartition.h"
#include "game/simulator/routing/XRoute.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "platform/libc/libc.h"
#include "tools/waypoints/WayPointsWriter.h"

namespace {

constexpr int kLotX = 8, kLotY = 8, kLotSize = 64;
// Rooms: x 2..20, 21..41, 42..61 (local tiles), y 2..61; doors at y = 31 in both inner walls.
constexpr int kDoorY = 31;

// A person that may stand anywhere its route asks.
class BenchTuk : public cXObject {
 public:
  BenchTuk() : cXObject(nullptr) {}
  bool IsPerson() const override { return true; }
  short* GetPersonDataArray() override { return data; }
  bool CanPlace(const FTilePt&, int, cXObject*, int) override { return true; }
  short data[128] = {};
};

class BenchLink : public ObjectSimLink {
 public:
  CCollisionGrid* GetRouteCollisionGrid() override { return &grid; }
  CCollisionGrid grid;
};

void Wall(CWallArray& layer, int x, int y, TileWallsSegment segment, WallStyle style = 1) {
  const CTilePt tile(x, y, 1);
  TileWalls walls = layer.GetWallTile(tile);
  walls.AddWall(segment);
  walls.SetStyle(style, segment);
  layer.SetWallTile(tile, walls);
}

// The lot, built once for the whole program.
struct BenchLot {
  BenchLot() {
    WorldLayout::GetInstance()->SetWorldSize(80, 80);
    cFixedWorld::CreateTheWorld();
    lot = LotsLayout::GetInstance()->AddLogicalLot(nullptr, kLotX, kLotY, kLotSize, kLotSize);
    lot->InitTileDataSet(1);
    CWallArray& walls = lot->GetTileDataSet()->GetWallLayer();
    for (int i = 2; i <= 61; ++i) {
      Wall(walls, i, 2, kWallYMinus);
      Wall(walls, i, 61, kWallYPlus);
      Wall(walls, 2, i, kWallXMinus);
      Wall(walls, 61, i, kWallXPlus);
      // The two inner walls, each with a door opening.
      const WallStyle style = i == kDoorY ? 3 : 1;
      Wall(walls, 20, i, kWallXPlus, style);
      Wall(walls, 41, i, kWallXPlus, style);
    }
    lot->GetRoomManager()->ComputeRooms();
    link.grid.Initialize(g_CollisionBucketSize, 2000);
    SetObjectSimLink(&link);
  }
  static FTilePt Centre(int x, int y) {
    FTilePt p(x + kLotX, y + kLotY);
    p.CenterOnTile();
    return p;
  }
  int RoomAt(int x, int y) { return lot->GetTileDataSet()->GetRoomLayer().GetLocal(x, y, 1); }
  std::unique_ptr<BenchTuk> Tuk(int x, int y) {
    auto t = std::make_unique<BenchTuk>();
    t->SetLocation(Centre(x, y), 1);
    t->SetData(29, static_cast<short>(RoomAt(x, y)));
    return t;
  }
  LogicalLot* lot = nullptr;
  BenchLink link;
};

BenchLot& Lot() {
  static BenchLot lot;
  return lot;
}

// One leg of a lot route from where the person stands to a tile; whether a path was found.
bool Leg(BenchTuk* tuk, int x, int y, TileList* path) {
  CTilePt tile(x + kLotX, y + kLotY, 1);
  XRoute route(tuk, &tile, false);
  route.BuildGoalList();
  path->clear();
  return route.FindPath(*path, 5000, false);
}

void BM_RouteAcrossTheLot(benchmark::State& state) {
  BenchLot& lot = Lot();
  std::unique_ptr<BenchTuk> tuk = lot.Tuk(4, 5);
  TileList path;
  int found = 0;
  for (auto _ : state) {
    // West room to the first door, middle room to the second door, east room to the goal.
    tuk->SetLocation(BenchLot::Centre(4, 5), 1);
    tuk->SetData(29, static_cast<short>(lot.RoomAt(4, 5)));
    found += Leg(tuk.get(), 20, kDoorY, &path) ? 1 : 0;
    tuk->SetLocation(BenchLot::Centre(21, kDoorY), 1);
    tuk->SetData(29, static_cast<short>(lot.RoomAt(21, kDoorY)));
    found += Leg(tuk.get(), 41, kDoorY, &path) ? 1 : 0;
    tuk->SetLocation(BenchLot::Centre(42, kDoorY), 1);
    tuk->SetData(29, static_cast<short>(lot.RoomAt(42, kDoorY)));
    found += Leg(tuk.get(), 58, 58, &path) ? 1 : 0;
  }
  state.counters["legs_found_per_crossing"] =
      benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_RouteAcrossTheLot)->Unit(benchmark::kMicrosecond);

void BM_EightPersonsOneStartATick(benchmark::State& state) {
  BenchLot& lot = Lot();
  double ticksTotal = 0.0, searchSeconds = 0.0;
  int searches = 0, found = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<BenchTuk>> tuks;
    std::vector<std::unique_ptr<XRoute>> routes;
    std::vector<TileList> paths(8);
    std::vector<bool> done(8, false), started(8, false);
    for (int i = 0; i < 8; ++i) {
      tuks.push_back(lot.Tuk(3 + 2 * i, 4 + 6 * i));
      CTilePt tile(kLotX + 18 - 2 * i, kLotY + 58 - 6 * i, 1);
      routes.push_back(std::make_unique<XRoute>(tuks.back().get(), &tile, false));
      routes.back()->BuildGoalList();
    }
    int ticks = 0, finished = 0;
    while (finished < 8 && ticks < 1000) {
      ++ticks;
      bool startedThisTick = false;
      for (int i = 0; i < 8; ++i) {
        if (done[i]) continue;
        if (!started[i] && startedThisTick) continue;
        const auto t0 = std::chrono::steady_clock::now();
        bool ok;
        if (!started[i]) {
          started[i] = startedThisTick = true;
          ok = routes[i]->FindPath(paths[i], 5000, true);
        } else {
          ok = routes[i]->ContinueFindingPath(paths[i], true);
        }
        searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!routes[i]->ShallContinueFindingPath()) {
          done[i] = true;
          ++finished;
          ++searches;
          found += ok ? 1 : 0;
        }
      }
    }
    ticksTotal += ticks;
  }
  state.counters["ticks_until_all_arrive"] = benchmark::Counter(ticksTotal / double(state.iterations()));
  state.counters["mean_search_us"] =
      benchmark::Counter(searches > 0 ? searchSeconds * 1e6 / double(searches) : 0.0);
  state.counters["paths_found_of_8"] =
      benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_EightPersonsOneStartATick)->Unit(benchmark::kMillisecond);

// The town: a street grid of 8 x 8 blocks 40 apart over x 200..520, y 30..350, pavement way points
// at the crossings and three between neighbouring crossings, each moved up to a unit off its place
// (a town's way points are never evenly spaced); lot A (200..219, 0..19) with its entrance at the
// south-west crossing, lot B (500..519, 355..374) at the north-east one: 515 way points.
struct BenchTown {
  static constexpr int kBlocks = 8;
  static constexpr float kBlock = 40.0f;
  BenchTown() {
    LotsLayout* layout = LotsLayout::GetInstance();
    from = layout->AddLogicalLot(nullptr, 200, 0, 20, 20);
    to = layout->AddLogicalLot(nullptr, 500, 355, 20, 20);
    clib::srand(5);
    const auto jitter = [] { return float(clib::rand() % 200 - 100) / 100.0f; };
    waypoints::Town town;
    uint32_t next = 1;
    const auto crossing = [](int cx, int cy) { return uint32_t(1 + cy * (kBlocks + 1) + cx); };
    for (int cy = 0; cy <= kBlocks; ++cy)
      for (int cx = 0; cx <= kBlocks; ++cx)
        town.Add({next++, 200.0f + kBlock * float(cx) + jitter(),
                  30.0f + kBlock * float(cy) + jitter(), 0.0f, 3});
    // Three way points along each street between neighbouring crossings.
    for (int cy = 0; cy <= kBlocks; ++cy)
      for (int cx = 0; cx <= kBlocks; ++cx)
        for (int dir = 0; dir < 2; ++dir) {
          const int nx = cx + (dir == 0 ? 1 : 0), ny = cy + (dir == 1 ? 1 : 0);
          if (nx > kBlocks || ny > kBlocks) continue;
          uint32_t previous = crossing(cx, cy);
          for (int k = 1; k <= 3; ++k) {
            const float t = float(k) / 4.0f;
            town.Add({next, 200.0f + kBlock * (float(cx) + t * float(nx - cx)) + jitter(),
                      30.0f + kBlock * (float(cy) + t * float(ny - cy)) + jitter(), 0.0f, 3});
            town.Link(previous, next);
            previous = next++;
          }
          town.Link(previous, crossing(nx, ny));
        }
    town.Add({9000, 205.0f, 15.0f, 0.0f, 8});
    town.Add({9001, 510.0f, 360.0f, 0.0f, 8});
    town.Link(9000, crossing(0, 0));
    town.Link(9001, crossing(kBlocks, kBlocks));
    const std::vector<uint8_t> bytes = town.Write();
    WorldPathPlanner* planner = WorldPathPlanner::GetInstance();
    planner->SetSpacePartition(std::make_unique<WorldSpacePartition>(bytes.data(), bytes.size()));
    planner->Init();
  }
  LogicalLot* from = nullptr;
  LogicalLot* to = nullptr;
};

void BM_WayPointRouteBetweenLots(benchmark::State& state) {
  static BenchLot lot;
  static BenchTown town;
  WorldPathPlanner* planner = WorldPathPlanner::GetInstance();
  PathSearchContext search;
  search.SetWaypointType(RoutingManager::kWalkerWayPointMask);
  search.SetUserCostFunction(&RoutingManager::PathSearchCostFunction);
  PathNodeList nodes;
  int64_t polls = 0;
  size_t length = 0;
  for (auto _ : state) {
    int result =
        planner->InitFindPath(search, EVec3(205.0f, 5.0f, 0.0f), EVec3(512.0f, 370.0f, 0.0f));
    while (result == PathSearchContext::kSearchInProgress) {
      result = planner->AdvanceFindPath(search, nodes);
      ++polls;
    }
    if (result != PathSearchContext::kSearchComplete) state.SkipWithError("no path");
    length = nodes.size();
    benchmark::DoNotOptimize(nodes.data());
  }
  state.counters["polls_of_60_steps"] =
      benchmark::Counter(double(polls) / double(state.iterations()));
  state.counters["path_nodes"] = benchmark::Counter(double(length));
}
BENCHMARK(BM_WayPointRouteBetweenLots)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
