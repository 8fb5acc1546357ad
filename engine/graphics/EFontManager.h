// The manager of the "fonts" resources (ERFont): memory from the resource heap, archive
// DATA/FONTS.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EFontManager : public EResourceManager {
 public:
  EFontManager() = default;
  ~EFontManager() override = default;

  // A new ERFont with the id, read from the file's current position.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EFontManager _fontman;
