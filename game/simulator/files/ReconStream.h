// Streaming whole containers through the save stream. Each writes a 32-bit element count
// (Recon32), then the elements in order; reading resizes the container to the count, which must
// fit the data that is left (each element takes at least a bit), or the stream fails.
//
//   DoContainerStream: each element's DoStream.
//   DoPtrVectorStream: per entry a presence flag (ReconInt: 1 for an object, 0 for null) and, for
//     1, the object's DoStream. Reading creates missing objects and destroys dropped ones.
//   DoPtrMapStream: per entry in ascending key order the presence flag, the key as one 32-bit
//     value (a 16-bit key in its upper half, the lower half 0), and, for 1, the object's DoStream.
//     Reading first empties a map that holds more entries than the count; entries the stream does
//     not name stay. The objects of dropped or nulled entries belong to the map's owner: the stream
//     does not destroy them, and reports each one in `dropped` when the owner passes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"

// Streams a sequence container (resize, iteration) of T; the pointer only names the type.
template <class Container, class T>
void DoContainerStream(Container& container, T*, ReconBuffer* stream, int version) {
  int count = int(container.size());
  stream->Recon32(&count);
  if (stream->IsReading()) {
    if (!stream->CountFits(count)) return;
    container.resize(size_t(count));
  }
  for (auto& element : container) {
    if (stream->Failed()) return;
    element.DoStream(stream, version);
  }
}

namespace recon_detail {

// Reads or writes one presence flag; false (stream failed) for a stored value other than 0 or 1.
inline bool StreamPresence(ReconBuffer* stream, bool* present) {
  int flag = *present ? 1 : 0;
  stream->ReconInt(&flag);
  if (stream->Failed()) return false;
  if (flag != 0 && flag != 1) {
    stream->Fail();
    return false;
  }
  *present = flag == 1;
  return true;
}

}  // namespace recon_detail

template <class T>
void DoPtrVectorStream(std::vector<T*>& vector, ReconBuffer* stream, int version) {
  int count = int(vector.size());
  stream->Recon32(&count);
  if (stream->IsReading()) {
    if (!stream->CountFits(count)) return;
    while (vector.size() > size_t(count)) {
      delete vector.back();
      vector.pop_back();
    }
    vector.resize(size_t(count), nullptr);
  }
  for (T*& entry : vector) {
    bool present = entry != nullptr;
    if (!recon_detail::StreamPresence(stream, &present)) return;
    if (stream->IsReading()) {
      if (present && entry == nullptr) entry = new T();
      if (!present && entry != nullptr) {
        delete entry;
        entry = nullptr;
      }
    }
    if (present) entry->DoStream(stream, version);
  }
}

template <class K, class T, class Compare, class Alloc>
void DoPtrMapStream(std::map<K, T*, Compare, Alloc>& map, ReconBuffer* stream, int version,
                    std::vector<T*>* dropped = nullptr) {
  static_assert(sizeof(K) == 4 || sizeof(K) == 2, "map keys are 16- or 32-bit values");
  auto storeKey = [](K key) -> uint32_t {
    if constexpr (std::is_enum_v<K>) {
      using U = std::make_unsigned_t<std::underlying_type_t<K>>;
      return sizeof(K) == 2 ? uint32_t(U(key)) << 16 : uint32_t(U(key));
    } else {
      using U = std::make_unsigned_t<K>;
      return sizeof(K) == 2 ? uint32_t(U(key)) << 16 : uint32_t(U(key));
    }
  };
  auto loadKey = [](uint32_t value) -> K {
    return sizeof(K) == 2 ? K(uint16_t(value >> 16)) : K(value);
  };
  int count = int(map.size());
  stream->Recon32(&count);
  if (!stream->IsReading()) {
    for (auto& [key, object] : map) {
      if (stream->Failed()) return;
      bool present = object != nullptr;
      recon_detail::StreamPresence(stream, &present);
      uint32_t stored = storeKey(key);
      stream->Recon32(&stored);
      if (present) object->DoStream(stream, version);
    }
    return;
  }
  if (!stream->CountFits(count)) return;
  if (map.size() > size_t(count)) {
    if (dropped != nullptr) {
      for (auto& [key, object] : map)
        if (object != nullptr) dropped->push_back(object);
    }
    map.clear();
  }
  for (int i = 0; i < count; ++i) {
    bool present = false;
    if (!recon_detail::StreamPresence(stream, &present)) return;
    uint32_t stored = 0;
    stream->Recon32(&stored);
    if (stream->Failed()) return;
    T*& entry = map[loadKey(stored)];
    if (!present) {
      // A record an entry held, perhaps one made by an earlier entry of the same key.
      if (dropped != nullptr && entry != nullptr) dropped->push_back(entry);
      entry = nullptr;
      continue;
    }
    if (entry == nullptr) entry = new T();
    entry->DoStream(stream, version);
  }
}

// A whole vector of T as one streamable object; the tag is for the caller and is not streamed.
template <class T>
class ReconStreamVector {
 public:
  ReconStreamVector(std::vector<T>& vector, uint32_t type) : m_vector(vector), m_type(type) {}
  void DoStream(ReconBuffer* stream, int version) {
    DoContainerStream(m_vector, static_cast<T*>(nullptr), stream, version);
  }
  uint32_t GetType() const { return m_type; }

 private:
  std::vector<T>& m_vector;
  uint32_t m_type;
};

// A whole vector of pointers to T as one streamable object.
template <class T>
class ReconStreamPtrVector {
 public:
  ReconStreamPtrVector(std::vector<T*>& vector, uint32_t type) : m_vector(vector), m_type(type) {}
  void DoStream(ReconBuffer* stream, int version) { DoPtrVectorStream(m_vector, stream, version); }
  uint32_t GetType() const { return m_type; }

 private:
  std::vector<T*>& m_vector;
  uint32_t m_type;
};

// A vector stored as one resource of a file through the save stream: the results of
// ReconLoadObject and ReconSaveObject (0 or an error code).
template <class T>
int ReconLoadVector(std::vector<T>& vector, iResFile* file, uint32_t type, short id,
                    int* versionOut) {
  ReconStreamVector<T> wrapper(vector, type);
  return ReconLoadObject(&wrapper, file, type, id, versionOut);
}

template <class T>
int ReconSaveVector(std::vector<T>& vector, iResFile* file, uint32_t type, short id, int version) {
  ReconStreamVector<T> wrapper(vector, type);
  return ReconSaveObject(&wrapper, file, type, id, version);
}

template <class T>
int ReconLoadPtrVector(std::vector<T*>& vector, iResFile* file, uint32_t type, short id,
                       int* versionOut) {
  ReconStreamPtrVector<T> wrapper(vector, type);
  return ReconLoadObject(&wrapper, file, type, id, versionOut);
}

template <class T>
int ReconSavePtrVector(std::vector<T*>& vector, iResFile* file, uint32_t type, short id,
                       int version) {
  ReconStreamPtrVector<T> wrapper(vector, type);
  return ReconSaveObject(&wrapper, file, type, id, version);
}
