/*
 * Backs the tile layers with one two-dimensional array per level and moves them to and from the
 * save stream and resource files. The three-dimensional methods walk the levels from 0 upwards and
 * leave the element work to the level arrays, which address their bytes through the row, column
 * and element size. Tile levels count from 1 while the level vector counts from 0, so tile lookups
 * shift by one. Stream and disk reads both check that a level still holds elements of the layer's
 * size.
 */
#include "game/simulator/routing/cArray3d.h"

#include <algorithm>

#include "base/ByteOrder.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/TileCoordinates.h"

namespace {

// A level read from a resource that does not hold elements of the layer's size.
constexpr int kLayerBadElementError = -1;

}  // namespace

// Needs 12 readable bytes at p. The casts bring back negative values: four 0xFF bytes load as -1.
LotId ArrayElement<LotId>::Load(const unsigned char* p) {
  LotId id;
  id.xPos = int32_t(LoadLE32(p));
  id.yPos = int32_t(LoadLE32(p + 4));
  id.levels = int32_t(LoadLE32(p + 8));
  return id;
}

void ArrayElement<LotId>::Store(unsigned char* p, const LotId& value) {
  StoreLE32(p, uint32_t(value.xPos));
  StoreLE32(p + 4, uint32_t(value.yPos));
  StoreLE32(p + 8, uint32_t(value.levels));
}

template <class T>
T cArray<T>::operator()(const CTilePt& tile) const {
  return this->GetValue(tile.GetX(), tile.GetY());
}

template <class T>
void cArray<T>::AndAll(const T& mask) {
  // For other element types the body is empty, so masking a wall layer changes nothing.
  if constexpr (std::is_same_v<T, unsigned char>) {
    for (int x = 0; x < this->GetXSize(); ++x) {
      unsigned char* row = this->GetRow(x);
      if (row == nullptr) return;
      for (int y = 0; y < this->GetYSize(); ++y) row[y] &= mask;
    }
  }
}

template <class T>
void cArray<T>::Fill(const T& value) {
  for (int x = 0; x < this->GetXSize(); ++x)
    for (int y = 0; y < this->GetYSize(); ++y) this->SetValue(x, y, value);
}

template <>
cArrayRow cArray<unsigned char>::operator[](int x) {
  unsigned char* row = GetRow(x);
  // A missing row gets length 0, so the view reads 0 and sends writes to its own spare byte.
  return cArrayRow(row, row != nullptr ? GetYSize() : 0);
}

template <>
cConstArrayRow cArray<unsigned char>::operator[](int x) const {
  const unsigned char* row = GetRow(x);
  return cConstArrayRow(row, row != nullptr ? GetYSize() : 0);
}

template <class T>
cArray3d<T>::cArray3d(int xSize, int ySize, int zSize, const BString& name)
    : m_xSize(xSize), m_ySize(ySize), m_name(name) {
  // A negative count is raised to 0 first, as the cast to unsigned would turn it into a huge one.
  SetZSize(unsigned(std::max(zSize, 0)));
}

template <class T>
cArray3d<T>::~cArray3d() = default;

template <class T>
cArray<T>& cArray3d<T>::operator[](int z) {
  return *m_levels[size_t(std::clamp(z, 0, GetZSize() - 1))];
}

template <class T>
const cArray<T>& cArray3d<T>::operator[](int z) const {
  return *m_levels[size_t(std::clamp(z, 0, GetZSize() - 1))];
}

template <class T>
T cArray3d<T>::operator()(const CTilePt& tile) const {
  if (m_levels.empty()) return T();
  // With 3 levels, tile level 9 becomes 3 and reads index 2; tile level 0 becomes 1 and reads
  // index 0.
  const int level = std::clamp(tile.GetLevel(), 1, GetZSize());
  return m_levels[size_t(level - 1)]->GetValue(tile.GetX(), tile.GetY());
}

template <class T>
int cArray3d<T>::GetXSize() const {
  return m_levels.empty() ? m_xSize : m_levels[0]->GetXSize();
}

template <class T>
int cArray3d<T>::GetYSize() const {
  return m_levels.empty() ? m_ySize : m_levels[0]->GetYSize();
}

template <class T>
void cArray3d<T>::SetZSize(unsigned n) {
  // Resizing is for shrinking only; growing that way would add null pointers instead of arrays.
  if (n < m_levels.size()) m_levels.resize(n);
  while (m_levels.size() < n)
    m_levels.push_back(std::make_shared<cArray<T>>(m_xSize, m_ySize, m_name));
}

template <class T>
void cArray3d<T>::Clear(T value) {
  for (auto& level : m_levels) level->Fill(value);
}

template <class T>
void cArray3d<T>::AndAll(const T& mask) {
  for (auto& level : m_levels) level->AndAll(mask);
}

template <class T>
void cArray3d<T>::CopyFrom(const cArray3d<T>* other) {
  if (other == nullptr) return;
  // The level counts are matched first, so the same index exists on both sides below.
  SetZSize(unsigned(other->GetZSize()));
  for (int z = 0; z < GetZSize(); ++z)
    m_levels[size_t(z)]->CopyFrom(other->m_levels[size_t(z)].get());
}

template <class T>
void cArray3d<T>::DoStream(ReconBuffer* b, int version) {
  // Writing sends this count out; reading replaces it with the stored one.
  int count = GetZSize();
  b->ReconInt(&count);
  if (b->Failed()) return;
  if (b->IsReading() && (count < 0 || count > GetZSize())) {
    // A level this array does not have cannot be taken in.
    b->Fail();
    return;
  }
  // When fewer levels are stored than the array has, the upper ones are left as they were.
  for (int z = 0; z < count && !b->Failed(); ++z) {
    cArray<T>& level = *m_levels[size_t(z)];
    if (!b->IsReading()) {
      level.DoStream(b, true);
      continue;
    }
    // The stored level is read aside: its size may differ from the layer's (its contents are
    // then dropped, as resizing would), and it must hold elements of the layer's size.
    _c2DArray stored(ArrayElement<T>::kSize, 0, 0, BString());
    stored.DoStream(b, true);
    if (b->Failed()) return;
    if (stored.GetElementSize() != ArrayElement<T>::kSize) {
      b->Fail();
      return;
    }
    // The level is put back to the layer's size before the comparison, so a 3 by 5 level read into
    // a 4 by 5 layer leaves zeros.
    level.SetSize(m_xSize, m_ySize);
    if (stored.GetXSize() == level.GetXSize() && stored.GetYSize() == level.GetYSize()) {
      level.CopyFrom(&stored);
    } else {
      level.ClearBytes(0);
    }
  }
  (void)version;
}

template <class T>
int cArray3d<T>::ReadFromDisk(iResFile* file, uint32_t type, short id, void (*)(void*, int)) {
  for (int z = 0; z < GetZSize(); ++z) {
    cArray<T>& level = *m_levels[size_t(z)];
    // The low bits of id must be clear: 0x4000 gives 0x4000, 0x4001 and so on, but 0x4001 would
    // give 0x4001 for both level 0 and level 1.
    const int error = level.ReadFromDisk(file, type, short(id | z), _c2DArray::Swizzle);
    if (error != 0) return error;
    if (level.GetElementSize() != ArrayElement<T>::kSize) return kLayerBadElementError;
  }
  return 0;
}

template <class T>
int cArray3d<T>::WriteToDisk(iResFile* file, uint32_t type, short id, bool compress) {
  for (int z = 0; z < GetZSize(); ++z) {
    const int error = m_levels[size_t(z)]->WriteToDisk(file, type, short(id | z), compress);
    if (error != 0) return error;
  }
  return 0;
}

// The template bodies live in this source file, so an element type used elsewhere needs its
// instantiation here.
template class cArray<unsigned char>;
template class cArray<TileWallStorage>;
template class cArray3d<unsigned char>;
template class cArray3d<TileWallStorage>;
