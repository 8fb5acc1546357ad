// The vector-UI bundle resource: registered as "ERFlash" (version 0) and built by EFlashManager
// from its archive.
// What the resource needs to be registered, placed and read from its archive is here.
// PENDING(ERFlash): reads the bundle's archive entries (its movie image, constants, shapes and
// textures).
#pragma once

#include <cstddef>

#include "engine/resource/EResource.h"

class EFile;

class ERFlash : public EResource {
 public:
  // Objects live in its manager's memory (8-byte aligned).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERFlash() = default;
  ERESOURCE_DECLARE_TYPE(ERFlash)
  // Reads the resource file header at the file's position (type "FLSH", version 4) and passes over
  // the body, within `length` bytes; a file of another type or version leaves the resource empty.
  bool Load(EFile* file, unsigned int length);
  using EResource::Load;

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x464C5348;  // "FLSH"
  static constexpr uint32_t kMinVersion = 4;
  static constexpr uint32_t kMaxVersion = 4;

  // The header was accepted.
  bool IsLoaded() const { return m_loaded; }

 private:
  bool m_loaded = false;
};

extern ETypeInfo* gpTypeInfo_ERFlash;
