// The shader resource: registered as "ERShader" (version 2) and built by EShaderManager from its
// archive.
// What the resource needs to be registered, placed and read from its archive is here.
// PENDING(ERShader): reads the shader definition of the body and references the textures of its
// passes.
#pragma once

#include <cstddef>

#include "engine/resource/EResource.h"

class EFile;

class ERShader : public EResource {
 public:
  // Objects live in its manager's memory (8-byte aligned).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERShader() = default;
  ERESOURCE_DECLARE_TYPE(ERShader)
  // Reads the resource file header at the file's position (type "SHDR", versions 22 to 26) and
  // passes over the body; a file of another type or version leaves the resource empty.
  // `length`: the resource's length in its archive, which bounds the header and the body (0: not
  // known).
  void Load(EFile& file, unsigned int length);
  void Load(EFile& file) override { Load(file, 0); }

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x53484452;  // "SHDR"
  static constexpr uint32_t kMinVersion = 22;
  static constexpr uint32_t kMaxVersion = 26;

  // The header was accepted.
  bool IsLoaded() const { return m_loaded; }

 private:
  bool m_loaded = false;
};

extern ETypeInfo* gpTypeInfo_ERShader;
