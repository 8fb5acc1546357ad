// The texture resource: registered as "ERTexture" (version 0) and built by ETextureManager from its
// archive. It owns one texture object of the graphics device and fills it from a texture file: the
// 32-byte definition, the pixels of every mip level (raw or run-length coded) and the palette.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/resource/EResource.h"

class EFile;
class ERC;
class ETexture;
class ResourceBodyReader;

class ERTexture : public EResource {
 public:
  // Objects live in its manager's memory (8-byte aligned).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERTexture() = default;
  ~ERTexture() override;
  ERESOURCE_DECLARE_TYPE(ERTexture)

  // Reads the resource file header (type "TXFL", version 12) and the body. False when the header
  // is refused or the body is damaged or runs past `length` (the resource's length in its archive,
  // 0: not known); the resource is then empty.
  bool Load(EFile& file, unsigned int length);
  void Load(EFile& file) override { Load(file, 0); }
  // The body after an accepted header: the definition (flag 0x800 cleared, named after the
  // resource), each level's pixels and the palette, into a texture object of the device (made
  // anew, or re-created in place). False when the body is damaged; without a texture object from
  // the device the body is still checked, but nothing is kept.
  bool LoadFromFile(ResourceBodyReader& body);
  // A memory image of `size` bytes: a leading word, then what LoadFromMemory reads.
  bool Load(const unsigned char* image, uint32_t size);
  // The definition, each level's rows raw (never run-length coded) and the palette.
  bool LoadFromMemory(const unsigned char* image, uint32_t size);
  // With a file: loads it; a texture that exists is replaced between two flushes of the device.
  void Refresh(EFile* file) override;
  // Destroys the texture object through the device.
  void Deallocate();
  // Deallocates, then adopts the texture object.
  void Attach(ETexture* texture);
  // Records the texture into the context for the stage.
  void Select(ERC* rc, int stage);
  // False while the current renderer has the texture selected in stage 0 or 1.
  bool IsSafeToDelete() override;

  ETexture* GetTexture() const { return m_texture; }

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x5458464C;  // "TXFL"
  static constexpr uint32_t kMinVersion = 12;
  static constexpr uint32_t kMaxVersion = 12;

  // The last load read a whole body.
  bool IsLoaded() const { return m_loaded; }

 private:
  ETexture* m_texture = nullptr;
  bool m_loaded = false;
};

// Run-length decoding of one level: runs of an 8-bit repeat count and one pixel value of
// `pixelBytes` bytes (1, 2 or 4). Only whole runs are read; at most `maxPixels` pixels are written
// to `dest` (later ones are dropped). The total of all repeat counts.
uint32_t rle_decode(const uint8_t* source, uint32_t sourceBytes, uint8_t* dest, uint32_t maxPixels,
                    int pixelBytes);

extern ETypeInfo* gpTypeInfo_ERTexture;
