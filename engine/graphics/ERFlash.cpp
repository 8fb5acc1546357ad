/*
 * Loads a UI bundle from a file into one archive object, which the resource owns until
 * GetFlashBigData passes it on. Load is all or nothing: success leaves the file just past the
 * body, while a failed read leaves no archive and puts the file back where it began.
 */
#include "engine/graphics/ERFlash.h"

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/FlashBigFile.h"

ERESOURCE_DEFINE_TYPE(ERFlash, EResource)

ETypeInfo* gpTypeInfo_ERFlash = ERFlash::RegisterType(0);

void* ERFlash::operator new(std::size_t size) { return _flashman.Alloc(size, 8); }

void ERFlash::operator delete(void* p) { _flashman.Free(p); }

ERFlash::~ERFlash() { Deallocate(); }

void ERFlash::Deallocate() {
  delete m_archive;
  m_archive = nullptr;
  m_loaded = false;
}

bool ERFlash::Load(EFile* file, unsigned int length) {
  Deallocate();
  if (file == nullptr) return false;
  const uint32_t start = file->Tell();
  EDataHeader header;
  if (ReadFileHeader(*file, header, kFileType, kMinVersion, kMaxVersion, length) ==
      FileHeader::kBody) {
    const uint32_t bodyStart = file->Tell();
    const uint32_t fileLeft = bodyStart < file->GetLength() ? file->GetLength() - bodyStart : 0;
    // The stated size is held against the rest of the file before an archive is made: with 100
    // bytes left, a body of 101 is refused.
    if (header.GetSize() <= fileLeft) {
      m_archive = new FlashBigFile();
      m_loaded = m_archive != nullptr && m_archive->LoadFiles(file, header.GetSize());
    }
    if (m_loaded) file->Seek(bodyStart + header.GetSize(), EFile::kSeekStart);
  }
  if (!m_loaded) {
    Deallocate();
    file->Seek(start, EFile::kSeekStart);
  }
  return m_loaded;
}

FlashBigFile* ERFlash::GetFlashBigData() {
  Detach();
  FlashBigFile* archive = m_archive;
  m_archive = nullptr;
  return archive;
}
