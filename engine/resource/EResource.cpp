/*
 * Carries a resource through construction, streaming, reference counting and destruction. Counting
 * and detaching go to the owning manager when there is one; without an owner the object keeps its
 * own count and, at 0, deletes itself through SafeDelete, back to MainHeap.
 */
#include "engine/resource/EResource.h"

#include <new>

#include "base/EString.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EDataHeader.h"
#include "base/stream/EStream.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(EResource, EStorable)

ETypeInfo* gpTypeInfo_EResource = EResource::RegisterType(0);

void* EResource::operator new(std::size_t size) {
  return MainHeap()->MallocWrapper(static_cast<uint32_t>(size), 0);
}

void EResource::operator delete(void* p) { MainHeap()->Free(p); }

// The count starts at 1, so the creator already holds a reference; the size word starts as 0x80:
// size 0, add flag set.
EResource::EResource()
    : m_owner(nullptr), m_id(0), m_references(1), m_revivals(0), m_sizeWord(kAddFlagBit) {}

EResource::~EResource() {
  if (m_owner != nullptr) m_owner->ResourceDestructing(this);
}

void EResource::Read(EStream& stream) {
  EStorable::Read(stream);
  // The name is dropped, but must be consumed to leave the stream at the data after it.
  if (GetReadVersion() == 0) {
    EString name;
    stream >> name;
    SetResName(name);
  }
}

void EResource::Write(EStream& stream) {
  EStorable::Write(stream);
  stream << EString(GetResName());
}

void EResource::Load(EFile& file) {
  if (GetReadVersion() == 0) {
    EString name;
    file >> name;
    SetResName(name);
  }
}

void EResource::AddRef() {
  if (m_owner != nullptr) {
    m_owner->AddRef(this);
  } else {
    IncRefs();
  }
}

void EResource::DelRef() {
  if (m_owner != nullptr) {
    m_owner->DelRef(this, EResourceManager::kDelRefNormal);
    return;
  }
  DecRefs();
  // SafeDelete ends in delete this, so no member may be touched afterwards.
  if (m_references == 0) SafeDelete();
}

void EResource::Detach() {
  if (m_owner != nullptr) m_owner->Detach(this);
}

EResource::FileHeader EResource::ReadFileHeader(EFile& file, EDataHeader& header, uint32_t type,
                                                uint32_t minimumVersion, uint32_t maximumVersion,
                                                uint32_t length) {
  const uint32_t start = file.Tell();
  if (!header.Read(file, type, minimumVersion, maximumVersion, length)) return FileHeader::kNone;
  SetResName(header.GetName());
  SetResSize(header.GetSize());
  // Counts the header bytes too: a 32-byte header and a 200-byte body overrun a 220-byte entry.
  // Name and size are already set by then, even when this fails.
  if (!ResourceBodyReader::FitsEntry(file.Tell() - start, header.GetSize(), length)) {
    return FileHeader::kOutsideEntry;
  }
  return FileHeader::kBody;
}
