#include "engine/graphics/GraphicsResourceFile.h"

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/EResource.h"

bool ReadGraphicsResourceHeader(EFile& file, uint32_t type, uint32_t minVersion,
                                uint32_t maxVersion, EResource& resource) {
  EDataHeader header;
  if (!header.Read(file, type, minVersion, maxVersion)) return false;
  resource.SetResSize(header.GetSize());
  file.Seek(header.GetSize(), EFile::kSeekCurrent);
  return true;
}
