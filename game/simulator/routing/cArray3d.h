// The array family of the tile layers, built on the named _c2DArray:
//   c2DArray<T>    a _c2DArray of T elements; GetValue(x, y) and SetValue(x, y, value) address
//                  row x, element y (rows run along x: for each x, the y elements follow);
//   cArray<T>      a c2DArray<T> made from (x size, y size), with row views and AND masks;
//   cArray3d<T>    one cArray<T> per level, with the layer's name, streamed and written level by
//                  level.
// Elements are kept as the bytes the layer resources and the save stream carry: bytes and wall
// records as they are, LotId as three 32-bit values, least significant byte first. Reads outside
// an array give a zero element and writes outside it are dropped.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "game/simulator/files/BString.h"
#include "game/simulator/files/_c2DArray.h"
#include "game/simulator/routing/TileWalls.h"

class CTilePt;
class ReconBuffer;
class iResFile;

// One record of the "LotIdArray": a lot's world tile position and number of levels.
struct LotId {
  int32_t xPos = 0;
  int32_t yPos = 0;
  int32_t levels = 0;
};

// How an element type lies in an array's bytes: types made of bytes only lie as they are.
template <class T>
struct ArrayElement {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) == 1, "an element of bytes only");
  static constexpr int kSize = int(sizeof(T));
  static T Load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
  }
  static void Store(unsigned char* p, const T& value) { std::memcpy(p, &value, sizeof(T)); }
};
template <>
struct ArrayElement<LotId> {
  static constexpr int kSize = 12;
  static LotId Load(const unsigned char* p);
  static void Store(unsigned char* p, const LotId& value);
};

template <class T>
class c2DArray : public _c2DArray {
 public:
  c2DArray(int xSize, int ySize, const BString& name)
      : _c2DArray(ArrayElement<T>::kSize, xSize, ySize, name) {}
  // Whether (x, y) lies in the array (and the array has its element size).
  bool Contains(int x, int y) const {
    return GetElementSize() == ArrayElement<T>::kSize && x >= 0 && y >= 0 && x < GetXSize() &&
           y < GetYSize() && GetRow(x) != nullptr;
  }
  T GetValue(int x, int y) const {
    if (!Contains(x, y)) return T();
    return ArrayElement<T>::Load(GetRow(x) + size_t(y) * ArrayElement<T>::kSize);
  }
  void SetValue(int x, int y, const T& value) {
    if (Contains(x, y))
      ArrayElement<T>::Store(GetRow(x) + size_t(y) * ArrayElement<T>::kSize, value);
  }
};

// A view of one row of a byte array.
class cArrayRow {
 public:
  explicit cArrayRow(unsigned char* row, int length) : m_row(row), m_length(length) {}
  unsigned char& operator[](int y) { return y >= 0 && y < m_length ? m_row[y] : m_dropped; }

 private:
  unsigned char* m_row;
  int m_length;
  unsigned char m_dropped = 0;
};

class cConstArrayRow {
 public:
  explicit cConstArrayRow(const unsigned char* row, int length) : m_row(row), m_length(length) {}
  unsigned char operator[](int y) const { return y >= 0 && y < m_length ? m_row[y] : 0; }

 private:
  const unsigned char* m_row;
  int m_length;
};

template <class T>
class cArray : public c2DArray<T> {
 public:
  cArray(int xSize, int ySize, const BString& name = BString()) : c2DArray<T>(xSize, ySize, name) {}
  // The view of row x (byte arrays only); a row outside the array is empty.
  cArrayRow operator[](int x);
  cConstArrayRow operator[](int x) const;
  // The element at the tile's x and y (the level is ignored).
  T operator()(const CTilePt& tile) const;
  // ANDs every element with the mask (byte arrays).
  void AndAll(const T& mask);
  // Every element becomes the value (byte arrays).
  void Fill(const T& value);
};

template <>
cArrayRow cArray<unsigned char>::operator[](int x);
template <>
cConstArrayRow cArray<unsigned char>::operator[](int x) const;

template <class T>
class cArray3d {
 public:
  cArray3d(int xSize, int ySize, int zSize, const BString& name);
  virtual ~cArray3d();
  cArray3d(const cArray3d&) = delete;
  cArray3d& operator=(const cArray3d&) = delete;

  // The level array, z clamped to 0 to z size - 1.
  cArray<T>& operator[](int z);
  const cArray<T>& operator[](int z) const;
  // The element at (x, y) of the tile's level, the level clamped to 1 to z size.
  T operator()(const CTilePt& tile) const;

  int GetXSize() const;
  int GetYSize() const;
  int GetZSize() const { return int(m_levels.size()); }
  const BString& GetName() const { return m_name; }

  // Keeps the first n levels; new levels are empty arrays of the x and y size.
  void SetZSize(unsigned n);
  // Every element of every level (bytes).
  void Clear(T value);
  void AndAll(const T& mask);
  // Takes the other's number of levels, then each level's contents.
  void CopyFrom(const cArray3d<T>* other);

  // A 32-bit level count, then each level's array stream (run-length coded), brought back to this
  // array's x and y size. A stored count above this array's levels, or a level of another element
  // size, fails the stream.
  void DoStream(ReconBuffer* b, int version);
  // Level i is resource (type, id | i); the first error ends the walk and is returned, 0 for
  // success. A read level of another element size is -1.
  int ReadFromDisk(iResFile* file, uint32_t type, short id, void (*progress)(void*, int));
  int WriteToDisk(iResFile* file, uint32_t type, short id, bool compress);

 protected:
  int m_xSize;
  int m_ySize;
  BString m_name;
  std::vector<std::shared_ptr<cArray<T>>> m_levels;
};

extern template class cArray<unsigned char>;
extern template class cArray<TileWallStorage>;
extern template class cArray3d<unsigned char>;
extern template class cArray3d<TileWallStorage>;
