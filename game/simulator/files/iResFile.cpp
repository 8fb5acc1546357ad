/*
 * Keeps the global list of live resource files and builds the language, release and
 * open-with-flags operations on the virtual calls of the concrete file, passing results on through
 * the shared error code.
 */
#include "game/simulator/files/iResFile.h"

#include "base/memory/MemoryHandle.h"

iResFile* iResFile::sFileList = nullptr;

iResFile::iResFile() : m_next(sFileList) { sFileList = this; }

iResFile::~iResFile() {
  // Walking the links instead of the files lets the head and a middle entry be unlinked the same
  // way.
  for (iResFile** link = &sFileList; *link != nullptr; link = &(*link)->m_next) {
    if (*link == this) {
      *link = m_next;
      break;
    }
  }
}

iResFile::Handle iResFile::GetByIDAndLanguage(uint32_t type, short id, signed char language,
                                              SwizzleCallback callback) {
  if (language != 0) {
    m_error = kErrNoLanguages;
    return nullptr;
  }
  return GetByID(type, id, callback);
}

signed char iResFile::GetLanguage(Handle handle) {
  short id;
  GetID(handle, &id);
  return 0;
}

void iResFile::AddWithLanguage(Handle handle, uint32_t type, short id, const char*, signed char,
                               bool otherByteOrder) {
  Add(handle, type, id, "", otherByteOrder);
}

void iResFile::Release(Handle handle) {
  Detach(handle);
  if (m_error == kErrNone) Memory::HFree(handle);
}

int iResFile::Open(const StringBuffer& name, int flags) {
  if (flags & kOpenReplace) {
    const int deleted = Delete(name);
    // A failed delete stops here, before Create; only a missing file is accepted, since then there
    // is nothing to replace.
    if (deleted != kErrNone && deleted != kErrNoSuchFile) return deleted;
    const int created = Create(name);
    if (created != kErrNone) return created;
  }
  int result = Open(name);
  if (result != kErrNone && (flags & kOpenCreateIfMissing)) {
    result = Create(name);
    if (result == kErrNone) result = Open(name);
  }
  return result;
}
