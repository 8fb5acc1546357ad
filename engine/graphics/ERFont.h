// The font resource: registered as "ERFont" (version 0) and built by EFontManager from its archive.
// What the resource needs to be registered, placed and read from its archive is here.
// PENDING(ERFont): reads the font's metrics, kerning pairs, sizes and glyph pages from the body.
#pragma once

#include <cstddef>

#include "base/EVec2.h"
#include "engine/resource/EResource.h"

class EFile;

class ERFont : public EResource {
 public:
  // Objects live in MainHeap, aligned to 16 bytes.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERFont() = default;
  ERESOURCE_DECLARE_TYPE(ERFont)
  // Reads the resource file header at the file's position (type "FONT", versions 11 to 11) and
  // passes over the body; a file of another type or version leaves the resource empty.
  // `length`: the resource's length in its archive, which bounds the header and the body (0: not
  // known).
  void Load(EFile& file, unsigned int length);
  void Load(EFile& file) override { Load(file, 0); }

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x464F4E54;  // "FONT"
  static constexpr uint32_t kMinVersion = 11;
  static constexpr uint32_t kMaxVersion = 11;

  // The header was accepted.
  bool IsLoaded() const { return m_loaded; }

  // The scale applied to every font's glyphs.
  static EVec2 m_vScaler;

 private:
  bool m_loaded = false;
};

extern ETypeInfo* gpTypeInfo_ERFont;
