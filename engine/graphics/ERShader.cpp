#include "engine/graphics/ERShader.h"

#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/GraphicsResourceFile.h"

ERESOURCE_DEFINE_TYPE(ERShader, EResource)

ETypeInfo* gpTypeInfo_ERShader = ERShader::RegisterType(2);

void* ERShader::operator new(std::size_t size) { return _shaderman.Alloc(size, 8); }

void ERShader::operator delete(void* p) { _shaderman.Free(p); }

void ERShader::Load(EFile& file, unsigned int length) {
  m_loaded = ReadGraphicsResourceHeader(file, kFileType, kMinVersion, kMaxVersion, *this, length);
}
