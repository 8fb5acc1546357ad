// A map from the small keys 0..N-1 to values of type T that stores only the keys present: a bit
// set of N bits marks them, and one growable array holds their values in ascending key order. The
// value of key k sits at the number of present keys below k, which a bit count over at most
// (N + 31) / 32 words finds (bits counted a byte at a time through a table). Lookups, inserts and
// erases of keys outside 0..N-1 find nothing and change nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tukstd {

// The number of set bits of every byte value.
extern const uint8_t _S_bit_count[256];

template <size_t N, class T>
class byte_key_map {
 public:
  static constexpr size_t kWords = (N + 31) / 32;
  using key_type = size_t;
  using value_type = std::pair<key_type, T>;

  class iterator {
   public:
    iterator() = default;
    iterator(byte_key_map* map, size_t key, size_t index)
        : m_map(map), m_key(key), m_index(index) {}
    size_t key() const { return m_key; }
    T& value() const { return m_map->m_values[m_index]; }
    size_t index() const { return m_index; }
    // To the next present key, or the end.
    iterator& operator++() {
      m_key = m_map->next_key(m_key + 1);
      if (m_key < N) ++m_index;
      return *this;
    }
    bool operator==(const iterator& other) const { return m_key == other.m_key; }
    bool operator!=(const iterator& other) const { return m_key != other.m_key; }

   private:
    byte_key_map* m_map = nullptr;
    size_t m_key = N;
    size_t m_index = 0;
  };

  byte_key_map() = default;

  // The number of set bits from 0 to k inclusive when k < N and bit k is set, else N + 1.
  size_t _M_do_count_to(size_t k) const {
    if (!test(k)) return N + 1;
    size_t count = 0;
    const size_t word = k / 32;
    for (size_t w = 0; w < word; ++w) count += count_word(m_bits[w]);
    const uint32_t mask = (k % 32) == 31 ? 0xFFFFFFFFu : ((1u << (k % 32 + 1)) - 1);
    return count + count_word(m_bits[word] & mask);
  }
  // The position of key k's value, or N + 1 when k is absent.
  size_t _M_do_find_key_index(size_t k) const {
    const size_t count = _M_do_count_to(k);
    return count > N ? N + 1 : count - 1;
  }

  bool test(size_t k) const { return k < N && (m_bits[k / 32] & (1u << (k % 32))) != 0; }

  iterator begin() {
    const size_t key = next_key(0);
    return iterator(this, key, 0);
  }
  iterator end() { return iterator(this, N, m_values.size()); }
  iterator find(size_t k) {
    const size_t index = _M_do_find_key_index(k);
    return index > N ? end() : iterator(this, k, index);
  }
  // The value of a present key, else null.
  const T* get(size_t k) const {
    const size_t index = _M_do_find_key_index(k);
    return index > N ? nullptr : &m_values[index];
  }
  T* get(size_t k) {
    const size_t index = _M_do_find_key_index(k);
    return index > N ? nullptr : &m_values[index];
  }

  // Inserts the value under its key, or overwrites the present one; the iterator to it and whether
  // the key was new. A key outside 0..N-1 gives the end and false.
  std::pair<iterator, bool> insert(const value_type& item) { return insert_unique(item); }
  std::pair<iterator, bool> insert_unique(const value_type& item) {
    const size_t k = item.first;
    if (k >= N) return {end(), false};
    if (test(k)) {
      const size_t index = _M_do_find_key_index(k);
      m_values[index] = item.second;
      return {iterator(this, k, index), false};
    }
    // Before the value of the next present key above k, or at the end.
    size_t index = m_values.size();
    const size_t next = next_key(k + 1);
    if (next < N) index = _M_do_find_key_index(next);
    m_values.insert(m_values.begin() + static_cast<ptrdiff_t>(index), item.second);
    m_bits[k / 32] |= 1u << (k % 32);
    return {iterator(this, k, index), true};
  }

  void erase(iterator it) {
    const size_t k = it.key();
    if (!test(k)) return;
    m_values.erase(m_values.begin() + static_cast<ptrdiff_t>(_M_do_find_key_index(k)));
    m_bits[k / 32] &= ~(1u << (k % 32));
  }
  // Erases the key; true when it was present.
  bool erase(size_t k) {
    if (!test(k)) return false;
    erase(find(k));
    return true;
  }
  void clear() {
    m_values.clear();
    for (uint32_t& w : m_bits) w = 0;
  }

  size_t size() const { return m_values.size(); }
  bool empty() const { return m_values.empty(); }
  size_t capacity() const { return m_values.capacity(); }
  void reserve(size_t n) { m_values.reserve(n); }
  void swap(byte_key_map& other) {
    for (size_t w = 0; w < kWords; ++w) std::swap(m_bits[w], other.m_bits[w]);
    m_values.swap(other.m_values);
  }
  // The bit words (bit k in word k / 32 at 1 << (k % 32)).
  const uint32_t* bits() const { return m_bits; }
  // The values of the present keys, in ascending key order.
  const std::vector<T>& values() const { return m_values; }

 private:
  static size_t count_word(uint32_t w) {
    return _S_bit_count[w & 0xFF] + _S_bit_count[(w >> 8) & 0xFF] + _S_bit_count[(w >> 16) & 0xFF] +
           _S_bit_count[w >> 24];
  }
  // The first present key from k on, or N.
  size_t next_key(size_t k) const {
    while (k < N) {
      const uint32_t word = m_bits[k / 32] >> (k % 32);
      if (word == 0) {
        k = (k / 32 + 1) * 32;
        continue;
      }
      if (word & 1u) return k;
      ++k;
    }
    return N;
  }

  uint32_t m_bits[kWords] = {};
  std::vector<T> m_values;
};

}  // namespace tukstd
