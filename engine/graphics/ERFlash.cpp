#include "engine/graphics/ERFlash.h"

#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/GraphicsResourceFile.h"

ERESOURCE_DEFINE_TYPE(ERFlash, EResource)

ETypeInfo* gpTypeInfo_ERFlash = ERFlash::RegisterType(0);

void* ERFlash::operator new(std::size_t size) { return _flashman.Alloc(size, 8); }

void ERFlash::operator delete(void* p) { _flashman.Free(p); }

bool ERFlash::Load(EFile* file, unsigned int length) {
  if (file != nullptr && length != 0) {
    m_loaded =
        ReadGraphicsResourceHeader(*file, kFileType, kMinVersion, kMaxVersion, *this, length);
  }
  return m_loaded;
}
