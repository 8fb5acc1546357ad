// The older per-person relationship matrix, owned by the person record (and by objects): for each
// key (another person's or object's ID) an array of values, kept in the order the keys were first
// used. The behaviour machine's relationship primitive and object ownership read it, and it streams
// with its owner.
#pragma once

#include <memory>
#include <vector>

class ReconBuffer;

class RelMatrix {
 public:
  static RelMatrix* CreateInstance() { return new RelMatrix; }
  static void DestroyInstance(RelMatrix* matrix) { delete matrix; }
  RelMatrix(const RelMatrix&) = delete;
  RelMatrix& operator=(const RelMatrix&) = delete;
  ~RelMatrix();

  bool Init() { return true; }
  // For every array in order: the other matrix gets its size, then its values.
  void CopyTo(RelMatrix& other) const;
  // The number of values stored for the key (0 for none).
  int GetArraySize(int key) const;
  // Makes the key's array when missing (after the others), then grows it with zeros or shrinks it
  // from the end to the size (below 0 counts as 0).
  void SetArraySize(int key, int size);
  // The first array of the key goes; nothing for a missing key.
  void RemoveArray(int key);
  void Clear();
  // A value outside the key's array reads 0; a write outside it grows the array (a negative index
  // writes nothing).
  int GetValue(int key, int index) const;
  void SetValue(int key, int index, int value);
  // Reads, writes or counts the matrix in the save stream; a damaged stream fails it.
  void DoStream(ReconBuffer* stream, int version);
  // The array slots in first-use order; a slot left empty by a stream gives key 0, as does an n
  // out of range.
  int CountKeys() const { return static_cast<int>(m_arrays.size()); }
  int GetNthKey(int n) const;

 private:
  struct RelArray {
    int key = 0;
    std::vector<int> values;
  };
  RelMatrix() = default;
  RelArray* Find(int key) const;
  static void StreamArray(RelArray& array, ReconBuffer* stream, int version);

  std::vector<std::unique_ptr<RelArray>> m_arrays;
};

// The statistics kept around the person records' and objects' streams: every matrix streamed adds
// itself, its keys and its values.
struct RelMatrixStats {
  int numMatricies = 0;
  int numKeys = 0;
  int numEntries = 0;
  bool firstRun = true;
};
const RelMatrixStats& GetRelMatrixStats();
// The three counters become 0.
void ResetRelMatrixStats();
// Marks the first run over; it reports nothing.
void LogRelMatrixStats();
