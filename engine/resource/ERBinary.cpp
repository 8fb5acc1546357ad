/*
 * Fills a binary resource with one block from a file, storing the pointer and size only after a
 * complete read, so each failure after the opening Deallocate leaves it without data.
 */
#include "engine/resource/ERBinary.h"

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ResourceBounds.h"

ERESOURCE_DEFINE_TYPE(ERBinary, EResource)

ETypeInfo* gpTypeInfo_ERBinary = ERBinary::RegisterType(0);

ERBinary::~ERBinary() { Deallocate(); }

void ERBinary::Deallocate() {
  if (m_data != nullptr) _binaryman.Free(m_data);
  m_data = nullptr;
  m_size = 0;
}

bool ERBinary::Load(EFile* file, unsigned int length) {
  Deallocate();
  if (file == nullptr) return false;
  // Taken before the header is read, because length covers the header as well as the block that
  // has to fit behind it.
  const uint32_t start = file->Tell();
  EDataHeader header;
  if (!header.Read(*file, kFileType, kVersion, kVersion, length)) return false;
  SetResName(header.GetName());
  SetResSize(header.GetSize());
  const uint32_t size = header.GetSize();
  if (size == 0) return false;
  if (!FitsResource(file->Tell() - start, size, length)) return false;
  void* data = _binaryman.Alloc(size, 8);
  if (data == nullptr) return false;
  if (file->Read(data, size) != size) {
    _binaryman.Free(data);
    return false;
  }
  m_data = data;
  m_size = size;
  return true;
}
