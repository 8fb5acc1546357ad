// The vector-UI bundle resource: registered as "ERFlash" (version 0) and built by EFlashManager
// from its archive. One bundle is one BIG archive holding one screen's movie image, constants,
// shape geometry and textures, read whole into the bundle manager's memory (FlashBigFile); the
// player host takes the archive out of the resource.
#pragma once

#include <cstddef>

#include "engine/resource/EResource.h"

class EFile;
class FlashBigFile;

class ERFlash : public EResource {
 public:
  // Objects live in its manager's memory (8-byte aligned).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERFlash() = default;
  ~ERFlash() override;
  ERESOURCE_DECLARE_TYPE(ERFlash)
  // Reads the resource file header (type "FLSH", version 4) and the archive after it, within
  // `length` bytes (the resource's length in its archive; 0: not known). False (no archive) when
  // the header is refused or the archive is damaged.
  bool Load(EFile* file, unsigned int length);
  using EResource::Load;
  // Deletes the archive, if any.
  void Deallocate();
  // Takes the resource out of its manager and hands the archive to the caller, who owns it from
  // then on.
  FlashBigFile* GetFlashBigData();
  FlashBigFile* GetArchive() const { return m_archive; }

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x464C5348;  // "FLSH"
  static constexpr uint32_t kMinVersion = 4;
  static constexpr uint32_t kMaxVersion = 4;

  // The last load read the whole archive.
  bool IsLoaded() const { return m_loaded; }

 private:
  FlashBigFile* m_archive = nullptr;
  bool m_loaded = false;
};

extern ETypeInfo* gpTypeInfo_ERFlash;
