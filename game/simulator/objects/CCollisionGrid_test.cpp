#include "game/simulator/objects/CCollisionGrid.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/objects/TileCoordinates.h"

namespace {

constexpr int32_t kWall = PenaltyRect::kImpassable;

FTilePt RawPoint(int x, int y) { return FTilePt(FInt(x), FInt(y)); }

IRect Query(int l, int t, int r, int b) {
  IRect q;
  q.Set(l, t, r, b);
  return q;
}

class CollisionGridTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(grid.Initialize(100, 1000)); }
  // Clears the grid and fills it with the rectangles (kept alive by the fixture).
  void Fill(std::vector<PenaltyRect> r) {
    rects = std::move(r);
    grid.ClearAllBuckets();
    grid.AddRectsToBuckets(rects);
  }
  size_t Entries() const {
    size_t n = 0;
    for (int i = 0; i < 100; ++i) n += grid.GetBucket(i)->size();
    return n;
  }
  CCollisionGrid grid;
  std::vector<PenaltyRect> rects;
};

TEST_F(CollisionGridTest, PointsAgainstImpassableRectangles) {
  Fill({PenaltyRect(100, 200, 300, 400, kWall),  // x 100-300, y 200-400
        PenaltyRect(500, 500, 600, 600, 7),      // a cost rectangle never blocks a point
        PenaltyRect(0, 990, 50, 1100, kWall)});  // y past the grid: buckets 9, 10 and 11
  struct Case {
    int x, y;
    bool blocked;
  } cases[] = {
      {100, 200, true},   // left and top edges belong to the rectangle
      {299, 399, true},   // the last raw unit inside
      {300, 250, false},  // the right edge does not
      {150, 400, false},  // nor the bottom edge
      {99, 250, false},   {550, 550, false}, {-1, 5, true},   {5, -1, true},
      {1000, 0, true},  // x 1000 picks row 10: outside the grid
      {999, 999, false},
      {0, 1000, true},    // (0, 1000) lands in bucket 10, which holds the rectangle past the grid
      {120, 1000, false}, // row 1, bucket 20: empty
  };
  for (const Case& c : cases) {
    const FTilePt p = RawPoint(c.x, c.y);
    EXPECT_EQ(c.blocked, grid.PointIsWithinImpassableRect(&p)) << c.x << ", " << c.y;
  }
  // (0, 1000) shares bucket 10 with (100, 0) and nothing else.
  const CCollisionGrid::CBucket* b10 = grid.GetBucket(10);
  ASSERT_EQ(1u, b10->size());
  EXPECT_EQ(&rects[2], (*b10)[0]);
}

TEST_F(CollisionGridTest, RectangleQueryPrefersImpassableElseLastMet) {
  Fill({PenaltyRect(0, 0, 50, 50, 3),           // A: bucket 0
        PenaltyRect(10, 10, 60, 60, kWall),     // B: bucket 0, impassable
        PenaltyRect(0, 500, 50, 550, 4),        // C: bucket 5
        PenaltyRect(0, 420, 40, 480, 5),        // D: bucket 4
        PenaltyRect(700, 700, 800, 800, 6)});   // E
  struct Case {
    IRect q;
    const PenaltyRect* want;
  } cases[] = {
      {Query(0, 0, 5, 5), &rects[0]},          // only the cost rectangle A
      {Query(0, 0, 20, 20), &rects[1]},        // A then the impassable B: B
      {Query(0, 430, 20, 520), &rects[2]},     // D (bucket 4) then C (bucket 5): C, met last
      {Query(50, 0, 60, 5), nullptr},          // touches A's right edge only; B starts at y 10
      {Query(800, 800, 900, 900), nullptr},    // touches E's corner
      {Query(-100, -100, 1, 1), &rects[0]},    // negative corner counts from bucket 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, grid.GetIntersectingRect(&c.q))
        << c.q.left << "," << c.q.top << "," << c.q.right << "," << c.q.bottom;
  const IRect q = Query(0, 430, 20, 520);
  EXPECT_EQ(grid.GetIntersectingRect(&q), grid.GetIntersectingRectOld(&q));
}

TEST_F(CollisionGridTest, RectanglesAreAddedOncePerBucketTheyReach) {
  // Negative corner: clamped to bucket 0 only.
  Fill({PenaltyRect(-50, -50, 20, 20, kWall)});
  EXPECT_EQ(1u, grid.GetBucket(0)->size());
  EXPECT_EQ(1u, Entries());
  EXPECT_EQ(1u, grid.GetRectSet().size());

  // Past the grid on both axes: only the last bucket, once.
  Fill({PenaltyRect(950, 950, 50000, 50000, kWall)});
  EXPECT_EQ(1u, grid.GetBucket(99)->size());
  EXPECT_EQ(1u, Entries());

  // A long rectangle along x: rows 0 to 9 at column 0, then the last bucket once (not once per
  // bucket-sized step of its million units).
  Fill({PenaltyRect(0, 0, 1000000, 10, 5)});
  EXPECT_EQ(11u, Entries());
  for (int row = 0; row < 10; ++row) EXPECT_EQ(1u, grid.GetBucket(row * 10)->size()) << row;
  EXPECT_EQ(1u, grid.GetBucket(99)->size());

  // A y range wider than a row spans following rows' buckets once each.
  Fill({PenaltyRect(0, 0, 150, 2500, 5)});  // rows 0-1, columns 0-25: indexes 0 to 35
  EXPECT_EQ(36u, Entries());
  // A rectangle's right and bottom edges reach into the next buckets.
  Fill({PenaltyRect(0, 0, 100, 100, 5)});
  EXPECT_EQ(4u, Entries());
  EXPECT_EQ(1u, grid.GetBucket(11)->size());

  grid.ClearAllBuckets();
  EXPECT_EQ(0u, Entries());
  EXPECT_TRUE(grid.GetRectSet().empty());
}

TEST(CollisionGrid, InitializeRefusesSizesWithoutBuckets) {
  CCollisionGrid grid;
  EXPECT_EQ(100, grid.GetBucketSize());
  EXPECT_EQ(1000, grid.GetGridSize());
  EXPECT_EQ(10, grid.GetBucketsPerSide());
  EXPECT_FALSE(grid.IsInitialized());
  // Before Initialize there are no buckets: nothing is added, nothing is found.
  std::vector<PenaltyRect> rects = {PenaltyRect(0, 0, 50, 50, kWall)};
  grid.AddRectsToBuckets(rects);
  const FTilePt inside = RawPoint(10, 10);
  EXPECT_FALSE(grid.PointIsWithinImpassableRect(&inside));
  const IRect q = Query(0, 0, 10, 10);
  EXPECT_EQ(nullptr, grid.GetIntersectingRect(&q));
  EXPECT_EQ(nullptr, grid.GetBucket(0));

  for (int bad : {0, -1, -100}) {
    EXPECT_FALSE(grid.Initialize(bad, 1000)) << bad;
    EXPECT_FALSE(grid.IsInitialized());
  }
  EXPECT_FALSE(grid.Initialize(100, 99));  // no bucket at all
  EXPECT_TRUE(grid.Initialize(100, 100));  // one bucket
  EXPECT_NE(nullptr, grid.GetBucket(0));
  EXPECT_EQ(nullptr, grid.GetBucket(1));
  EXPECT_TRUE(grid.Initialize(25, 1000));
  EXPECT_EQ(40, grid.GetBucketsPerSide());
  EXPECT_NE(nullptr, grid.GetBucket(40 * 40 - 1));
  EXPECT_EQ(nullptr, grid.GetBucket(40 * 40));
  // A refusal keeps the grid as it was.
  EXPECT_FALSE(grid.Initialize(0, 1000));
  EXPECT_EQ(25, grid.GetBucketSize());
  EXPECT_TRUE(grid.IsInitialized());
}

}  // namespace
