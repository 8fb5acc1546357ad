// A map kept as a vector of (key, value) pairs in ascending key order and searched by halving:
// small and cache-friendly for the few entries of an input session or a resource set.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace tukstd {

template <class Key, class Value>
class compact_map {
 public:
  using value_type = std::pair<Key, Value>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return m_entries.begin(); }
  iterator end() { return m_entries.end(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  void clear() { m_entries.clear(); }

  // The first entry whose key is not below the key: halve the remaining count each step.
  iterator _M_lower_bound(const Key& key) {
    iterator first = m_entries.begin();
    std::ptrdiff_t count = m_entries.end() - first;
    while (count > 0) {
      const std::ptrdiff_t half = count / 2;
      iterator middle = first + half;
      if (middle->first < key) {
        first = middle + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return first;
  }

  iterator find(const Key& key) {
    iterator it = _M_lower_bound(key);
    if (it == m_entries.end() || key < it->first) return m_entries.end();
    return it;
  }

  // An entry with the same key gets the new value, and the answer says nothing was inserted.
  std::pair<iterator, bool> insert(const value_type& entry) {
    iterator it = _M_lower_bound(entry.first);
    if (it != m_entries.end() && !(entry.first < it->first)) {
      it->second = entry.second;
      return {it, false};
    }
    return {m_entries.insert(it, entry), true};
  }

  // 1 when an entry was removed, else 0.
  std::size_t erase(const Key& key) {
    iterator it = find(key);
    if (it == m_entries.end()) return 0;
    m_entries.erase(it);
    return 1;
  }

 private:
  std::vector<value_type> m_entries;
};

}  // namespace tukstd
