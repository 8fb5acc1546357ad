// A hash table from 32-bit keys to word values (an integer or a pointer, so pointer-sized on this
// host) with separate chaining: each node is at the front of its bucket's chain and at the end of
// the insertion-order chain, which is the order of iteration. The bucket array and the nodes come
// from MainHeap.
#pragma once

#include <cstdint>

#include "base/ERedBlackTree.h"
#include "base/TLinkedList.h"

struct EHashTableNode {
  EHashTableNode* prev;  // insertion-order chain
  EHashTableNode* next;
  EHashTableNode* bucketNext;
  uint32_t key;
  uintptr_t value;
};

class EHashTable {
 public:
  typedef EHashTableNode* Position;
  typedef uintptr_t Value;

  // The users make their tables with 237 buckets.
  static constexpr int kDefaultBuckets = 237;

  explicit EHashTable(int bucketCount = kDefaultBuckets);
  ~EHashTable();
  EHashTable(const EHashTable&) = delete;
  EHashTable& operator=(const EHashTable&) = delete;

  uint32_t Hash(uint32_t key) const { return key % uint32_t(m_bucketCount); }

  // Without duplicates an existing key gives null and leaves the table unchanged; otherwise the new
  // node, or null when it cannot be allocated (or the table has no buckets).
  Position Insert(uint32_t key, Value value, bool allowDuplicates);
  Position InsertNew(uint32_t key, Value value);
  // The first node of the key's bucket with the key (the one inserted last among equal keys).
  Position Find(uint32_t key, Value* valueOut = nullptr) const { return FindFirst(key, valueOut); }
  Position FindFirst(uint32_t key, Value* valueOut = nullptr) const;
  // The next node with the same key further down the same bucket, or null.
  Position FindNext(Position node, Value* valueOut = nullptr) const;
  void Remove(Position node);
  void RemoveAll();

  // A new cleared bucket array of the given size; every node, in insertion order, goes to the front
  // of its new bucket. Nothing when the count is unchanged; false (table unchanged) when the array
  // cannot be allocated or the count is not positive.
  bool SetTableSize(int bucketCount);
  // With n entries: the smallest power of two p >= n (at least 1); p - 1 buckets when p > 1,
  // else 1.
  bool AutoSizeTable();
  int GetTableSize() const { return m_bucketCount; }
  int GetSize() const { return m_chain.GetSize(); }
  bool IsEmpty() const { return m_chain.IsEmpty(); }

  Position Head() const { return m_chain.Head(); }
  Position Next(Position node) const { return m_chain.Next(node); }
  static bool IsValid(Position node) { return node != nullptr; }
  static uint32_t GetKey(Position node) { return node->key; }
  static Value GetValue(Position node) { return node->value; }

 private:
  void InitTable(int bucketCount);

  TLinkedList<EHashTableNode, &EHashTableNode::prev, &EHashTableNode::next> m_chain;
  EHashTableNode** m_buckets;
  int32_t m_bucketCount;
};

// The typed face: keys of K (32-bit) and values of V in the value word.
template <typename K, typename V>
class THashTable : private EHashTable {
  static_assert(sizeof(K) <= sizeof(uint32_t), "keys are 32-bit");

 public:
  explicit THashTable(int bucketCount = kDefaultBuckets) : EHashTable(bucketCount) {}

  using EHashTable::AutoSizeTable;
  using EHashTable::GetSize;
  using EHashTable::GetTableSize;
  using EHashTable::Head;
  using EHashTable::IsEmpty;
  using EHashTable::IsValid;
  using EHashTable::Next;
  using EHashTable::Position;
  using EHashTable::RemoveAll;
  using EHashTable::SetTableSize;

  Position Insert(K key, V value, bool allowDuplicates) {
    return EHashTable::Insert(uint32_t(key), TMapWord<V>::To(value), allowDuplicates);
  }
  Position Find(K key, V* valueOut = nullptr) const {
    return Typed(EHashTable::FindFirst(uint32_t(key), nullptr), valueOut);
  }
  Position FindNext(Position node, V* valueOut = nullptr) const {
    return Typed(EHashTable::FindNext(node, nullptr), valueOut);
  }
  void Remove(Position node) { EHashTable::Remove(node); }
  static K GetKey(Position node) { return K(node->key); }
  static V GetValue(Position node) { return TMapWord<V>::From(node->value); }

 private:
  static Position Typed(Position p, V* valueOut) {
    if (p && valueOut) *valueOut = TMapWord<V>::From(p->value);
    return p;
  }
};
