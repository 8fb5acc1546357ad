#include "game/simulator/objects/RelMatrix.h"

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"

namespace {

// The marker that opens the current layout; a marker of 0 or more is the array count of the older
// one.
constexpr int kRelMatrixMarker = -1;
// Saves of versions 79 to 83 hold a spare word after the marker.
constexpr int kRelMatrixSpareWordEnd = 84;
constexpr int kRelMatrixSpareWordFirst = 79;
// Arrays carry their key from this version on.
constexpr int kRelMatrixKeyed = 1;

RelMatrixStats sRelMatrixStats;

}  // namespace

RelMatrix::~RelMatrix() { Clear(); }

RelMatrix::RelArray* RelMatrix::Find(int key) const {
  for (const std::unique_ptr<RelArray>& array : m_arrays)
    if (array != nullptr && array->key == key) return array.get();
  return nullptr;
}

void RelMatrix::CopyTo(RelMatrix& other) const {
  for (const std::unique_ptr<RelArray>& array : m_arrays) {
    if (array == nullptr) continue;
    const int size = static_cast<int>(array->values.size());
    other.SetArraySize(array->key, size);
    for (int i = 0; i < size; ++i) other.SetValue(array->key, i, array->values[size_t(i)]);
  }
}

int RelMatrix::GetArraySize(int key) const {
  const RelArray* array = Find(key);
  return array != nullptr ? static_cast<int>(array->values.size()) : 0;
}

void RelMatrix::SetArraySize(int key, int size) {
  RelArray* array = Find(key);
  if (array == nullptr) {
    m_arrays.push_back(std::make_unique<RelArray>());
    array = m_arrays.back().get();
    array->key = key;
  }
  array->values.resize(static_cast<size_t>(std::max(size, 0)), 0);
}

void RelMatrix::RemoveArray(int key) {
  const auto found = std::find_if(m_arrays.begin(), m_arrays.end(), [key](const auto& array) {
    return array != nullptr && array->key == key;
  });
  if (found != m_arrays.end()) m_arrays.erase(found);
}

void RelMatrix::Clear() {
  while (!m_arrays.empty()) m_arrays.pop_back();
}

int RelMatrix::GetValue(int key, int index) const {
  const RelArray* array = Find(key);
  if (array == nullptr || index < 0 || index >= static_cast<int>(array->values.size())) return 0;
  return array->values[static_cast<size_t>(index)];
}

void RelMatrix::SetValue(int key, int index, int value) {
  if (index < 0) return;
  if (index >= GetArraySize(key) || Find(key) == nullptr) SetArraySize(key, index + 1);
  Find(key)->values[static_cast<size_t>(index)] = value;
}

int RelMatrix::GetNthKey(int n) const {
  if (n < 0 || n >= CountKeys() || m_arrays[static_cast<size_t>(n)] == nullptr) return 0;
  return m_arrays[static_cast<size_t>(n)]->key;
}

void RelMatrix::StreamArray(RelArray& array, ReconBuffer* stream, int version) {
  if (version >= kRelMatrixKeyed) stream->Recon32(&array.key);
  int count = static_cast<int>(array.values.size());
  stream->Recon32(&count);
  if (stream->IsReading()) {
    // Every value takes four bytes: a count the data cannot hold fails the stream.
    if (count < 0 || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    array.values.resize(static_cast<size_t>(count), 0);
  }
  if (count > 0) stream->Recon32(array.values.data(), count);
}

void RelMatrix::DoStream(ReconBuffer* stream, int version) {
  ++sRelMatrixStats.numMatricies;
  for (const std::unique_ptr<RelArray>& array : m_arrays) {
    ++sRelMatrixStats.numKeys;
    if (array != nullptr) sRelMatrixStats.numEntries += static_cast<int>(array->values.size());
  }
  const bool reading = stream->IsReading();
  int marker = kRelMatrixMarker;
  stream->Recon32(&marker);
  // The spare word is written only where a read takes it back: a save of a version below 79
  // written with it could not be read again.
  const bool spareWord = version >= kRelMatrixSpareWordFirst && version < kRelMatrixSpareWordEnd;
  if (!reading && spareWord) {
    int spare = 0;
    stream->Recon32(&spare);
  }
  if (stream->Failed()) return;
  if (marker >= 0) {
    // The older layout, only ever read: the marker counts the arrays that follow.
    Clear();
    if (!stream->CountFits(marker)) return;
    for (int i = 0; i < marker && !stream->Failed(); ++i) {
      m_arrays.push_back(std::make_unique<RelArray>());
      StreamArray(*m_arrays.back(), stream, version);
    }
    return;
  }
  if (reading && spareWord) {
    int spare = 0;
    stream->Recon32(&spare);
  }
  int count = CountKeys();
  stream->Recon32(&count);
  if (reading) {
    // Every slot takes at least its four-byte flag.
    if (count < 0 || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    m_arrays.resize(static_cast<size_t>(count));
  }
  for (std::unique_ptr<RelArray>& slot : m_arrays) {
    int present = slot != nullptr ? 1 : 0;
    stream->Recon32(&present);
    if (stream->Failed()) return;
    if (reading) {
      if (present == 0) {
        slot.reset();
      } else if (slot == nullptr) {
        slot = std::make_unique<RelArray>();
      }
    }
    if (slot != nullptr) StreamArray(*slot, stream, version);
    if (stream->Failed()) return;
  }
}

const RelMatrixStats& GetRelMatrixStats() { return sRelMatrixStats; }

void ResetRelMatrixStats() {
  sRelMatrixStats.numMatricies = 0;
  sRelMatrixStats.numKeys = 0;
  sRelMatrixStats.numEntries = 0;
}

void LogRelMatrixStats() { sRelMatrixStats.firstRun = false; }
