// The grid of buckets routing asks about penalty rectangles, shared by every person.
// PENDING(CCollisionGrid): the buckets and their queries (vehicles issue); until then it keeps its
// sizes.
#pragma once

class CCollisionGrid {
 public:
  void Init(int bucketSize, int gridSize) {
    m_bucketSize = bucketSize;
    m_gridSize = gridSize;
    m_initialized = true;
  }
  bool IsInitialized() const { return m_initialized; }
  int GetBucketSize() const { return m_bucketSize; }
  int GetGridSize() const { return m_gridSize; }

 private:
  int m_bucketSize = 0;
  int m_gridSize = 0;
  bool m_initialized = false;
};
