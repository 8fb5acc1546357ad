// The model resource: registered as "ERModel" (version 4) and built by EModelManager from its
// archive.
// What the resource needs to be registered, placed and read from its archive is here.
// PENDING(ERModel): reads the model's submodels from the body.
#pragma once

#include <cstddef>

#include "engine/resource/EResource.h"

class EFile;

class ERModel : public EResource {
 public:
  // Objects live in its manager's memory (8-byte aligned).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERModel() = default;
  ERESOURCE_DECLARE_TYPE(ERModel)
  // Reads the resource file header at the file's position (type "MODL", versions 57 to 74) and
  // passes over the body; a file of another type or version leaves the resource empty. `length`:
  // the resource's length in its archive, which bounds the header and the body (0: not known).
  void LoadModel(EFile* file, unsigned int length = 0);

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x4D4F444C;  // "MODL"
  static constexpr uint32_t kMinVersion = 57;
  static constexpr uint32_t kMaxVersion = 74;

  // The header was accepted.
  bool IsLoaded() const { return m_loaded; }

 private:
  bool m_loaded = false;
};

extern ETypeInfo* gpTypeInfo_ERModel;
