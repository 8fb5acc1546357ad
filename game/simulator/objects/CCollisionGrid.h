// The uniform grid of buckets that answers, while a person routes and smooths its route, whether a
// rectangle overlaps one of the current penalty rectangles and whether a point lies inside an
// impassable one. One grid is shared by every person (cXPerson owns it); the route search clears
// and refills it before each search. Coordinates are raw FTilePt units (1/16 tile). The grid
// keeps pointers into the caller's rectangles and owns none of them.
//
// A point (x, y) lies in bucket (y / size) + n * (x / size), n buckets per side: x picks the row.
// A y at or past the grid's side therefore lands in a following row; adding and asking use the
// same formula, so they agree.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "game/simulator/routing/PenaltyRect.h"

class FTilePt;
class IRect;

// The sizes a new grid starts with (raw units): 10 x 10 buckets over 1000 units.
extern int g_CollisionBucketSize;
extern int g_CollisionGridSize;

class CCollisionGrid {
 public:
  using CBucket = std::vector<const PenaltyRect*>;

  // Sizes from the two globals; no buckets until Initialize.
  CCollisionGrid();
  ~CCollisionGrid();
  CCollisionGrid(const CCollisionGrid&) = delete;
  CCollisionGrid& operator=(const CCollisionGrid&) = delete;

  // Stores the sizes and makes (n + 1) * (n + 1) empty buckets, n = gridSize / bucketSize (only
  // the first n * n are addressed). Refused (false, the grid left as it was) for a bucket size of 0
  // or less, or sizes that give no bucket at all.
  bool Initialize(int bucketSize, int gridSize);
  bool IsInitialized() const { return m_initialized; }
  int GetBucketSize() const { return m_bucketSize; }
  int GetGridSize() const { return m_gridSize; }
  int GetBucketsPerSide() const { return m_bucketsPerSide; }

  // Empties the rectangle set and the addressed buckets.
  void ClearAllBuckets();
  // Adds every rectangle to each bucket its edges reach (right and bottom edges included), once
  // per bucket; bounds below 0 count as 0 and indexes past the grid as its last bucket.
  void AddRectsToBuckets(const std::vector<PenaltyRect>& rects);
  // The first impassable rectangle that overlaps q (touching edges do not overlap), visiting the
  // buckets of q's range in index order and each bucket's rectangles in the order they were
  // added; without one, the last overlapping rectangle met; null when none overlaps.
  const PenaltyRect* GetIntersectingRect(const IRect* q) const;
  const PenaltyRect* GetIntersectingRectOld(const IRect* q) const { return GetIntersectingRect(q); }
  // True for a negative coordinate, a point past the addressed buckets, or a point inside an
  // impassable rectangle of its bucket; cost rectangles never block a point.
  bool PointIsWithinImpassableRect(const FTilePt* p) const;

  // What the grid holds (for checks): a bucket's rectangles, and every rectangle since the clear.
  const CBucket* GetBucket(int index) const;
  const std::set<const PenaltyRect*>& GetRectSet() const { return m_rectSet; }

 private:
  // Calls fn(index) once for every bucket index of the range of (top, left, bottom, right), in
  // ascending order.
  template <typename Fn>
  void ForEachBucketOf(int32_t top, int32_t left, int32_t bottom, int32_t right, Fn&& fn) const;

  int m_bucketSize;
  int m_gridSize;
  int m_bucketsPerSide;
  std::vector<CBucket> m_buckets;
  bool m_initialized = false;
  std::set<const PenaltyRect*> m_rectSet;
};
