// Packing whole objects through the save stream. ReconBuilder packs a ReconObject into a memory
// handle: a 12-byte header (a byte-order word, the version and the type tag, both least
// significant byte first), then the stream body, exactly the bytes a count pass measured. It
// unpacks such a handle again. SimpleReconObject adapts any class with a
// DoStream(ReconBuffer*, int version) to ReconObject; ReconSaveObject and ReconLoadObject are the
// one-line entry points.
#pragma once

#include <cstdint>

#include "game/simulator/files/ReconBuffer.h"

namespace Memory {
struct HandleNode;
}
class iResFile;

// Four-character type tags as 32-bit numbers: 'rsmp' is MakeReconTag('r', 's', 'm', 'p').
constexpr uint32_t MakeReconTag(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
         uint32_t(uint8_t(d));
}

class ReconObject {
 public:
  virtual ~ReconObject() = default;
  // Streams the object; the base streams nothing.
  virtual void DoStream(ReconBuffer*, int /*version*/) {}
  // The object's type tag; the base gives 'Recn'.
  virtual uint32_t GetType() const { return MakeReconTag('R', 'e', 'c', 'n'); }
};

template <class T>
class SimpleReconObject : public ReconObject {
 public:
  SimpleReconObject(T* object, uint32_t type) : m_object(object), m_type(type) {}
  void DoStream(ReconBuffer* buffer, int version) override { m_object->DoStream(buffer, version); }
  uint32_t GetType() const override { return m_type; }

 private:
  T* m_object;
  uint32_t m_type;
};

class ReconBuilder {
 public:
  static constexpr int kHeaderSize = 12;

  // The object packed into a new handle on the audio heap that the caller owns; null when memory
  // runs out or the object's stream fails (a value it cannot store, or a write pass that differs
  // from the count pass).
  Memory::HandleNode* Compact(ReconObject* object, int version);
  // Streams the object from a packed handle (the type tag is not compared), storing the packed
  // version through versionOut when it is not null. False when the handle is shorter than its
  // header or the body does not hold what the object reads.
  bool Reconstitute(ReconObject* object, Memory::HandleNode* handle, int* versionOut);
  // The object packed and stored in the file as resource (its type, id): 0, -1 when it cannot be
  // packed, or the file's error code (no resource is left behind then).
  int Compact(ReconObject* object, int version, iResFile* file, short id);
  // The object streamed from resource (its type, id) of the file: 0, the file's error code when
  // there is no such resource (the object is untouched), or -1 when the stored body does not hold
  // what the object reads.
  int Reconstitute(ReconObject* object, iResFile* file, short id, int* versionOut);

  // The byte-order callback of a resource file: marks the header's first byte and reverses the
  // bytes of the version and type words. Nothing for data shorter than the header.
  static void Swizzle(void* data, uint32_t size);
  // Converts a 32-bit word in place between the machine's byte order and least significant byte
  // first (nothing on a little-endian machine).
  static void SwapFourByteNumber(uint32_t* word);
};

template <class T>
Memory::HandleNode* ReconSaveObject(T* object, uint32_t type, int version) {
  SimpleReconObject<T> recon(object, type);
  return ReconBuilder().Compact(&recon, version);
}

template <class T>
bool ReconLoadObject(T* object, Memory::HandleNode* handle, uint32_t type, int* versionOut) {
  SimpleReconObject<T> recon(object, type);
  return ReconBuilder().Reconstitute(&recon, handle, versionOut);
}

template <class T>
int ReconSaveObject(T* object, iResFile* file, uint32_t type, short id, int version) {
  SimpleReconObject<T> recon(object, type);
  return ReconBuilder().Compact(&recon, version, file, id);
}

template <class T>
int ReconLoadObject(T* object, iResFile* file, uint32_t type, short id, int* versionOut) {
  SimpleReconObject<T> recon(object, type);
  return ReconBuilder().Reconstitute(&recon, file, id, versionOut);
}
