// A keyed accumulator of float scores that keeps the keys with the highest totals, up to a fixed
// capacity, and draws one key at random weighted by its total.
//
// The keys are held in insertion order in one array of capacity + 1 entries (room for the key that
// is added before the lowest is dropped). Removal of the lowest and the weighted draw both walk the
// keys in that order, so the result depends only on the adds and the generator, and no add
// allocates once the array is made.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/libc/libc.h"

template <typename Key, typename Score = float>
class ScoreSorter {
 public:
  struct Entry {
    Key key;
    Score total;
  };

  explicit ScoreSorter(unsigned int capacity) : m_capacity(capacity) {
    m_entries.reserve(size_t(capacity) + 1);
  }

  // A score of 0 or less is ignored; otherwise the key's total grows by the score (a new key starts
  // at 0). Above capacity the key with the lowest total goes, the first met among equals.
  void Add(const Key& key, Score score) {
    if (!(score > Score(0))) return;
    for (Entry& e : m_entries) {
      if (e.key == key) {
        e.total += score;
        return;
      }
    }
    m_entries.push_back(Entry{key, score});
    if (m_entries.size() <= m_capacity) return;
    size_t lowest = 0;
    for (size_t i = 1; i < m_entries.size(); ++i) {
      if (m_entries[i].total < m_entries[lowest].total) lowest = i;
    }
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(lowest));
  }

  // Each key weighs its total + 0.99 truncated to a whole number; r = rand() mod the sum of the
  // weights, and the first key at which r minus the weights so far falls below 0 is drawn, so each
  // key is drawn for exactly its weight's share of the values of r and a key of weight 0 never
  // is. When every key weighs 0 the first is drawn. Callers test IsEmpty first; an empty sorter
  // gives a default key.
  Key GetRandom() const {
    if (m_entries.empty()) return Key();
    int64_t total = 0;
    for (const Entry& e : m_entries) total += Weight(e);
    if (total <= 0) return m_entries.front().key;
    int64_t r = int64_t(unsigned(clib::rand())) % total;
    for (const Entry& e : m_entries) {
      r -= Weight(e);
      if (r < 0) return e.key;
    }
    return m_entries.back().key;
  }

  bool IsEmpty() const { return m_entries.empty(); }
  void Clear() { m_entries.clear(); }
  unsigned int GetCapacity() const { return m_capacity; }
  size_t Size() const { return m_entries.size(); }
  const std::vector<Entry>& Entries() const { return m_entries; }
  // The key's total; 0 when it is not held.
  Score Total(const Key& key) const {
    for (const Entry& e : m_entries) {
      if (e.key == key) return e.total;
    }
    return Score(0);
  }

 private:
  static int64_t Weight(const Entry& e) {
    const Score w = e.total + Score(0.99);
    return w >= Score(1e15) ? int64_t(1e15) : int64_t(w);
  }

  unsigned int m_capacity;
  std::vector<Entry> m_entries;
};
