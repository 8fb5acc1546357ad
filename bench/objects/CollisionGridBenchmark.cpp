// The shared collision grid as routing uses it: 300 penalty rectangles (a third impassable) over a
// 64 x 64 lot, then 100,000 point queries and 100,000 rectangle queries. Goals on one core: at
// most 0.1 us a point query and 0.5 us a rectangle query, so that a route search keeps its 1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/objects/TileCoordinates.h"

namespace {

constexpr int kLotRaw = 64 * 16;
constexpr int kRects = 300;
constexpr int kQueries = 100000;

// A small fixed generator, so every run asks the same questions.
struct CollisionBenchRandom {
  uint32_t state = 12345;
  int Next(int range) {
    state = state * 1103515245u + 12345u;
    return int((state >> 8) % uint32_t(range));
  }
};

std::vector<PenaltyRect> MakeRects() {
  CollisionBenchRandom rnd;
  std::vector<PenaltyRect> rects;
  for (int i = 0; i < kRects; ++i) {
    const int l = rnd.Next(kLotRaw - 48), t = rnd.Next(kLotRaw - 48);
    const int w = 8 + rnd.Next(40), h = 8 + rnd.Next(40);
    rects.emplace_back(l, t, l + w, t + h, i % 3 == 0 ? PenaltyRect::kImpassable : 10 + i);
  }
  return rects;
}

void BM_CollisionGridPointQueries(benchmark::State& state) {
  const std::vector<PenaltyRect> rects = MakeRects();
  CCollisionGrid grid;
  grid.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
  grid.AddRectsToBuckets(rects);
  CollisionBenchRandom rnd;
  std::vector<FTilePt> points;
  for (int i = 0; i < kQueries; ++i)
    points.emplace_back(FInt(rnd.Next(kLotRaw)), FInt(rnd.Next(kLotRaw)));
  for (auto _ : state) {
    int blocked = 0;
    for (const FTilePt& p : points) blocked += grid.PointIsWithinImpassableRect(&p) ? 1 : 0;
    benchmark::DoNotOptimize(blocked);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_CollisionGridPointQueries)->Unit(benchmark::kMillisecond);

void BM_CollisionGridRectQueries(benchmark::State& state) {
  const std::vector<PenaltyRect> rects = MakeRects();
  CCollisionGrid grid;
  grid.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
  grid.AddRectsToBuckets(rects);
  CollisionBenchRandom rnd;
  std::vector<IRect> queries;
  for (int i = 0; i < kQueries; ++i) {
    // A person's footprint-sized box, as route smoothing and the space partition ask.
    IRect q;
    const int l = rnd.Next(kLotRaw - 16), t = rnd.Next(kLotRaw - 16);
    q.Set(l, t, l + 12, t + 12);
    queries.push_back(q);
  }
  for (auto _ : state) {
    int hits = 0;
    for (const IRect& q : queries) hits += grid.GetIntersectingRect(&q) != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_CollisionGridRectQueries)->Unit(benchmark::kMillisecond);

// Clearing and refilling before each search.
void BM_CollisionGridRefill(benchmark::State& state) {
  const std::vector<PenaltyRect> rects = MakeRects();
  CCollisionGrid grid;
  grid.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
  for (auto _ : state) {
    grid.ClearAllBuckets();
    grid.AddRectsToBuckets(rects);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CollisionGridRefill)->Unit(benchmark::kMicrosecond);

}  // namespace
