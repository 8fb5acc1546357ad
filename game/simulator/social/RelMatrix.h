// The older per-person relationship matrix, owned by the person record (and by objects): for each
// key (another person's neighbour ID) an array of values.
// PENDING(RelMatrix): the save stream and the statistics around the record stream.
#pragma once

#include <iterator>
#include <map>
#include <vector>

class ReconBuffer;

class RelMatrix {
 public:
  static RelMatrix* CreateInstance() { return new RelMatrix; }
  static void DestroyInstance(RelMatrix* matrix) { delete matrix; }
  RelMatrix(const RelMatrix&) = delete;
  RelMatrix& operator=(const RelMatrix&) = delete;

  // The number of values stored for the key (0 for none).
  int GetArraySize(int key) const {
    const auto found = m_arrays.find(key);
    return found != m_arrays.end() ? static_cast<int>(found->second.size()) : 0;
  }
  // Grows or shrinks the key's array; new values are 0. A size of 0 or less drops the key.
  void SetArraySize(int key, int size) {
    if (size <= 0) {
      m_arrays.erase(key);
      return;
    }
    m_arrays[key].resize(static_cast<size_t>(size), 0);
  }
  void RemoveArray(int key) { m_arrays.erase(key); }
  void Clear() { m_arrays.clear(); }
  // Its part of the person record's save stream.
  // PENDING(RelMatrix): the matrix's own payload; until it exists nothing is streamed.
  void DoStream(ReconBuffer* stream, int version) { (void)stream, (void)version; }
  // A value outside the key's array reads 0; a write outside it grows the array.
  int GetValue(int key, int index) const {
    const auto found = m_arrays.find(key);
    if (found == m_arrays.end() || index < 0 || index >= static_cast<int>(found->second.size()))
      return 0;
    return found->second[static_cast<size_t>(index)];
  }
  void SetValue(int key, int index, int value) {
    if (index < 0) return;
    std::vector<int>& values = m_arrays[key];
    if (index >= static_cast<int>(values.size())) values.resize(static_cast<size_t>(index) + 1, 0);
    values[static_cast<size_t>(index)] = value;
  }
  // Keys in ascending order.
  int CountKeys() const { return static_cast<int>(m_arrays.size()); }
  int GetNthKey(int n) const {
    if (n < 0 || n >= CountKeys()) return 0;
    auto it = m_arrays.begin();
    std::advance(it, n);
    return it->first;
  }

 private:
  RelMatrix() = default;
  std::map<int, std::vector<int>> m_arrays;
};

// The statistics kept around the person records' stream: reset before it, logged after it.
// PENDING(RelMatrix): the matrices' streams count what they read; until then there is nothing.
inline void ResetRelMatrixStats() {}
inline void LogRelMatrixStats() {}
