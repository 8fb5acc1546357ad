#include "engine/graphics/ERFont.h"

#include "base/memory/QvHeap.h"
#include "engine/graphics/GraphicsResourceFile.h"

ERESOURCE_DEFINE_TYPE(ERFont, EResource)

ETypeInfo* gpTypeInfo_ERFont = ERFont::RegisterType(0);

EVec2 ERFont::m_vScaler(1.0f, 1.0f);

void* ERFont::operator new(std::size_t size) {
  return MainHeap()->MallocAlignedWrapper(static_cast<uint32_t>(size), 16, 0, 0);
}

void ERFont::operator delete(void* p) { MainHeap()->Free(p); }

void ERFont::Load(EFile& file, unsigned int length) {
  m_loaded = ReadGraphicsResourceHeader(file, kFileType, kMinVersion, kMaxVersion, *this, length);
}
