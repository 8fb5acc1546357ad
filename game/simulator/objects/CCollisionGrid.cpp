#include "game/simulator/objects/CCollisionGrid.h"

#include <algorithm>

#include "game/simulator/files/IRect.h"
#include "game/simulator/objects/TileCoordinates.h"

int g_CollisionBucketSize = 100;
int g_CollisionGridSize = 1000;

CCollisionGrid::CCollisionGrid()
    : m_bucketSize(g_CollisionBucketSize),
      m_gridSize(g_CollisionGridSize),
      m_bucketsPerSide(g_CollisionBucketSize > 0 ? g_CollisionGridSize / g_CollisionBucketSize
                                                 : 0) {}

CCollisionGrid::~CCollisionGrid() = default;

bool CCollisionGrid::Initialize(int bucketSize, int gridSize) {
  // A size of 0 or less would divide by zero; no bucket per side would leave no last bucket for
  // the indexes past the grid.
  if (bucketSize <= 0 || gridSize / bucketSize < 1) return false;
  m_bucketSize = bucketSize;
  m_gridSize = gridSize;
  m_bucketsPerSide = gridSize / bucketSize;
  const size_t side = size_t(m_bucketsPerSide) + 1;
  m_buckets.assign(side * side, CBucket());
  m_rectSet.clear();
  m_initialized = true;
  return true;
}

void CCollisionGrid::ClearAllBuckets() {
  m_rectSet.clear();
  const size_t addressed = size_t(m_bucketsPerSide) * size_t(m_bucketsPerSide);
  for (size_t i = 0; i < addressed && i < m_buckets.size(); ++i) m_buckets[i].clear();
}

template <typename Fn>
void CCollisionGrid::ForEachBucketOf(int32_t top, int32_t left, int32_t bottom, int32_t right,
                                     Fn&& fn) const {
  if (m_buckets.empty()) return;
  const int64_t b = m_bucketSize;
  const int64_t n = m_bucketsPerSide;
  const int64_t last = n * n - 1;
  const int64_t x0 = std::max<int64_t>(left, 0) / b, x1 = std::max<int64_t>(right, 0) / b;
  const int64_t y0 = std::max<int64_t>(top, 0) / b, y1 = std::max<int64_t>(bottom, 0) / b;
  // Row x covers the indexes y0 + n * x to y1 + n * x, each past the grid replaced by the last
  // bucket. The rows' ranges ascend and may overlap (a y range wider than a row); walking their
  // union once gives each bucket once, in the order of its first visit.
  int64_t next = 0;
  for (int64_t x = x0; x <= x1; ++x) {
    const int64_t lo = std::max(std::min(y0 + n * x, last), next);
    const int64_t hi = std::min(y1 + n * x, last);
    for (int64_t i = lo; i <= hi; ++i) fn(size_t(i));
    if (hi >= last) return;
    next = std::max(next, hi + 1);
  }
}

void CCollisionGrid::AddRectsToBuckets(const std::vector<PenaltyRect>& rects) {
  for (const PenaltyRect& r : rects) m_rectSet.insert(&r);
  for (const PenaltyRect& r : rects)
    ForEachBucketOf(r.top, r.left, r.bottom, r.right,
                    [&](size_t index) { m_buckets[index].push_back(&r); });
}

const PenaltyRect* CCollisionGrid::GetIntersectingRect(const IRect* q) const {
  if (q == nullptr) return nullptr;
  const PenaltyRect* lastMet = nullptr;
  const PenaltyRect* impassable = nullptr;
  // Buckets come in ascending order: the first impassable overlap and the last overlap met are
  // the ones a visit bucket by bucket meets.
  ForEachBucketOf(q->top, q->left, q->bottom, q->right, [&](size_t index) {
    if (impassable != nullptr) return;
    for (const PenaltyRect* r : m_buckets[index]) {
      if (q->top < r->bottom && q->bottom > r->top && q->left < r->right && q->right > r->left) {
        if (r->IsImpassable()) {
          impassable = r;
          return;
        }
        lastMet = r;
      }
    }
  });
  return impassable != nullptr ? impassable : lastMet;
}

bool CCollisionGrid::PointIsWithinImpassableRect(const FTilePt* p) const {
  const int32_t x = p->x.Raw(), y = p->y.Raw();
  if (x < 0 || y < 0) return true;
  if (m_buckets.empty()) return false;  // no buckets before Initialize
  const int64_t n = m_bucketsPerSide;
  const int64_t index = int64_t(y) / m_bucketSize + n * (int64_t(x) / m_bucketSize);
  if (index >= n * n) return true;
  for (const PenaltyRect* r : m_buckets[size_t(index)])
    if (r->IsImpassable() && r->top <= y && y < r->bottom && r->left <= x && x < r->right)
      return true;
  return false;
}

const CCollisionGrid::CBucket* CCollisionGrid::GetBucket(int index) const {
  const int64_t addressed = int64_t(m_bucketsPerSide) * m_bucketsPerSide;
  if (index < 0 || index >= addressed || size_t(index) >= m_buckets.size()) return nullptr;
  return &m_buckets[size_t(index)];
}
