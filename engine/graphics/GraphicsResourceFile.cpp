/*
 * Reads and checks a graphics resource's data header, stores the body size in the resource and
 * skips the body, leaving the file just behind it.
 */
#include "engine/graphics/GraphicsResourceFile.h"

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/EResource.h"
#include "engine/resource/ResourceBodyReader.h"

bool ReadGraphicsResourceHeader(EFile& file, uint32_t type, uint32_t minVersion,
                                uint32_t maxVersion, EResource& resource, uint32_t length) {
  const uint32_t start = file.Tell();
  EDataHeader header;
  if (!header.Read(file, type, minVersion, maxVersion, length)) return false;
  // A body that does not fit the entry's length puts the file back at the header's start.
  if (!ResourceBodyReader::FitsEntry(file.Tell() - start, header.GetSize(), length)) {
    file.Seek(start, EFile::kSeekStart);
    return false;
  }
  resource.SetResSize(header.GetSize());
  file.Seek(header.GetSize(), EFile::kSeekCurrent);
  return true;
}
