/*
 * Every node is linked twice, and the two routes serve different calls. Lookups go through the
 * bucket that Hash picks, while RemoveAll and SetTableSize walk the insertion-order chain and
 * never read the old buckets. InsertNew and Remove therefore have to keep both routes in step. A
 * null bucket array goes with a count of 0, and since Hash divides by that count, inserting and
 * finding test it first.
 */
#include "base/EHashTable.h"

#include <cstring>

#include "base/memory/QvHeap.h"

namespace {

EHashTableNode** NewBuckets(int count) {
  if (count <= 0) return nullptr;
  // Worked out in 64 bits because the heap takes a 32-bit size: a larger product is refused
  // instead of wrapping to a small block.
  const uint64_t bytes = uint64_t(count) * sizeof(EHashTableNode*);
  if (bytes > 0xFFFFFFFFu) return nullptr;
  auto** b = static_cast<EHashTableNode**>(MainHeap()->MallocWrapper(uint32_t(bytes), 0));
  if (b) std::memset(b, 0, size_t(bytes));
  return b;
}

}  // namespace

EHashTable::EHashTable(int bucketCount) { InitTable(bucketCount); }

void EHashTable::InitTable(int bucketCount) {
  m_chain.Init();
  m_buckets = NewBuckets(bucketCount);
  m_bucketCount = m_buckets ? bucketCount : 0;
}

EHashTable::~EHashTable() {
  RemoveAll();
  if (m_buckets) MainHeap()->Free(m_buckets);
}

EHashTable::Position EHashTable::Insert(uint32_t key, Value value, bool allowDuplicates) {
  if (!allowDuplicates && FindFirst(key)) return nullptr;
  return InsertNew(key, value);
}

EHashTable::Position EHashTable::InsertNew(uint32_t key, Value value) {
  if (m_bucketCount == 0) return nullptr;
  auto* node = static_cast<EHashTableNode*>(MainHeap()->MallocWrapper(sizeof(EHashTableNode), 0));
  if (!node) return nullptr;
  node->key = key;
  node->value = value;
  EHashTableNode*& bucket = m_buckets[Hash(key)];
  node->bucketNext = bucket;
  bucket = node;
  m_chain.AddTail(node);
  return node;
}

EHashTable::Position EHashTable::FindFirst(uint32_t key, Value* valueOut) const {
  if (m_bucketCount == 0) return nullptr;
  for (EHashTableNode* n = m_buckets[Hash(key)]; n; n = n->bucketNext) {
    if (n->key == key) {
      if (valueOut) *valueOut = n->value;
      return n;
    }
  }
  return nullptr;
}

EHashTable::Position EHashTable::FindNext(Position node, Value* valueOut) const {
  for (EHashTableNode* n = node->bucketNext; n; n = n->bucketNext) {
    if (n->key == node->key) {
      if (valueOut) *valueOut = n->value;
      return n;
    }
  }
  return nullptr;
}

void EHashTable::Remove(Position node) {
  // The walk holds the address of the pointer that leads to the node, so a bucket's first node and
  // a later one are unlinked alike.
  EHashTableNode** link = &m_buckets[Hash(node->key)];
  while (*link && *link != node) link = &(*link)->bucketNext;
  if (*link) *link = node->bucketNext;
  m_chain.Remove(node);
  MainHeap()->Free(node);
}

void EHashTable::RemoveAll() {
  EHashTableNode* n = m_chain.Head();
  while (n) {
    // Read before Free, as the link lies inside the node.
    EHashTableNode* next = n->next;
    MainHeap()->Free(n);
    n = next;
  }
  m_chain.Init();
  if (m_buckets) std::memset(m_buckets, 0, size_t(m_bucketCount) * sizeof(EHashTableNode*));
}

bool EHashTable::SetTableSize(int bucketCount) {
  if (bucketCount == m_bucketCount) return true;
  EHashTableNode** buckets = NewBuckets(bucketCount);
  if (!buckets) return false;
  if (m_buckets) MainHeap()->Free(m_buckets);
  m_buckets = buckets;
  m_bucketCount = bucketCount;
  // Pushing to the front in insertion order leaves the newest of equal keys first again, as
  // InsertNew does.
  for (EHashTableNode* n = m_chain.Head(); n; n = n->next) {
    EHashTableNode*& bucket = m_buckets[Hash(n->key)];
    n->bucketNext = bucket;
    bucket = n;
  }
  return true;
}

bool EHashTable::AutoSizeTable() {
  const int n = GetSize();
  // Five entries take p through 1, 2, 4 and 8, giving 7 buckets.
  int p = 1;
  while (p < n) p <<= 1;
  return SetTableSize(p > 1 ? p - 1 : 1);
}
