/*
 * Reads a list of indexed animation ids from a resource, holding the stored count against the
 * bytes left in the body before the array grows to it.
 */
#include "engine/resource/ERSocialAnimationSet.h"

#include <new>

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(ERSocialAnimationSet, EResource)
ETypeInfo* gpTypeInfo_ERSocialAnimationSet = ERSocialAnimationSet::RegisterType(0);

bool ERSocialAnimationSet::Load(EFile* file, unsigned int length) {
  if (file == nullptr) return true;
  EDataHeader header;
  const FileHeader found = ReadFileHeader(*file, header, kFileType, kVersion, kVersion, length);
  if (found == FileHeader::kNone) return true;
  if (found == FileHeader::kOutsideEntry) {
    m_entries.RemoveAll();
    return false;
  }

  ResourceBodyReader in(*file, header.GetSize(), ResourceBodyReader::kHeaderSize);
  uint32_t count = 0;
  in.U32(count);
  // New entries go behind those already held: with 2 held and 3 read, slots 2 to 4 are filled.
  const int first = m_entries.GetSize();
  if (!in.CanHold(count, kEntrySize) || !m_entries.SetSize(first + int(count), 0)) {
    m_entries.RemoveAll();
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    AnimSetIndex& entry = m_entries[first + int(i)];
    in.U8(entry.index);
    in.U32(entry.anim.id);
  }
  return true;
}
