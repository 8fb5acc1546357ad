#include "engine/graphics/ERTexture.h"

#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/GraphicsResourceFile.h"

ERESOURCE_DEFINE_TYPE(ERTexture, EResource)

ETypeInfo* gpTypeInfo_ERTexture = ERTexture::RegisterType(0);

void* ERTexture::operator new(std::size_t size) { return _textureman.Alloc(size, 8); }

void ERTexture::operator delete(void* p) { _textureman.Free(p); }

void ERTexture::Load(EFile& file, unsigned int length) {
  m_loaded = ReadGraphicsResourceHeader(file, kFileType, kMinVersion, kMaxVersion, *this, length);
}
