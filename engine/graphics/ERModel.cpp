#include "engine/graphics/ERModel.h"

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/GraphicsResourceFile.h"

ERESOURCE_DEFINE_TYPE(ERModel, EResource)

ETypeInfo* gpTypeInfo_ERModel = ERModel::RegisterType(4);

void* ERModel::operator new(std::size_t size) { return _modelman.Alloc(size, 8); }

void ERModel::operator delete(void* p) { _modelman.Free(p); }

void ERModel::LoadModel(EFile* file, unsigned int length) {
  if (file != nullptr)
    m_loaded =
        ReadGraphicsResourceHeader(*file, kFileType, kMinVersion, kMaxVersion, *this, length);
}
