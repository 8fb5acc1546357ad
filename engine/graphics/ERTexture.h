// The texture resource: registered as "ERTexture" (version 0) and built by ETextureManager from its
// archive.
// What the resource needs to be registered, placed and read from its archive is here.
// PENDING(ERTexture): reads the texture definition and pixels of the body into the texture it owns.
#pragma once

#include <cstddef>

#include "engine/resource/EResource.h"

class EFile;

class ERTexture : public EResource {
 public:
  // Objects live in its manager's memory (8-byte aligned).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERTexture() = default;
  ERESOURCE_DECLARE_TYPE(ERTexture)
  // Reads the resource file header at the file's position (type "TXFL", versions 12 to 12) and
  // passes over the body; a file of another type or version leaves the resource empty.
  // `length`: the resource's length in its archive, which bounds the header and the body (0: not
  // known).
  void Load(EFile& file, unsigned int length);
  void Load(EFile& file) override { Load(file, 0); }

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x5458464C;  // "TXFL"
  static constexpr uint32_t kMinVersion = 12;
  static constexpr uint32_t kMaxVersion = 12;

  // The header was accepted.
  bool IsLoaded() const { return m_loaded; }

 private:
  bool m_loaded = false;
};

extern ETypeInfo* gpTypeInfo_ERTexture;
