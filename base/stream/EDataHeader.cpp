/*
 * Reads and checks the header of a resource, leaving the file at the body or, on failure, back at
 * the start. Read works out where the resource's bytes end and makes up to two attempts through
 * ReadOnce, clearing and seeking back before each. The header owns its name, a MainHeap block that
 * Clear frees.
 */
#include "base/stream/EDataHeader.h"

#include "base/ByteOrder.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "platform/os/os.h"

void EDataHeader::Clear() {
  MainHeap()->Free(m_name);
  m_name = nullptr;
  m_version = 0;
  m_type = 0;
  m_variant = kNoVariant;
  m_size = 0;
}

// May fail with some fields set; Read's Clear removes them.
bool EDataHeader::ReadOnce(EFile& file, uint32_t type, uint32_t minimumVersion,
                           uint32_t maximumVersion, uint32_t end, bool bounded) {
  unsigned char fixed[16];
  if (file.Read(fixed, sizeof fixed) != sizeof fixed) return false;
  m_version = LoadBE32(fixed);
  m_type = LoadBE32(fixed + 4);
  m_variant = LoadBE32(fixed + 8);
  const uint32_t nameLength = LoadBE32(fixed + 12);
  if (m_type != type || m_version < minimumVersion || m_version > maximumVersion) return false;

  const uint32_t at = file.Tell();
  const uint32_t left = at < end ? end - at : 0;
  // The name and the body-size word must fit in what is left of the resource.
  if (left < 4 || nameLength > left - 4) {
    OSReport("resource header: a name of %u bytes does not fit the %u bytes left\n", nameLength,
             left);
    return false;
  }
  if (nameLength != 0) {
    m_name = static_cast<char*>(MainHeap()->MallocWrapper(nameLength, 0));
    // m_name already holds the block, so Clear frees it if this read fails.
    if (file.Read(m_name, nameLength) != nameLength) return false;
    if (m_name[nameLength - 1] != 0) {
      OSReport("resource header: the name has no terminating zero\n");
      return false;
    }
  }
  unsigned char sizeWord[4];
  if (file.Read(sizeWord, 4) != 4) return false;
  m_size = LoadBE32(sizeWord);
  if (bounded) return true;
  const uint32_t bodyAt = file.Tell();
  const uint32_t bodyLeft = bodyAt < end ? end - bodyAt : 0;
  if (m_size > bodyLeft) {
    OSReport("resource header: a body of %u bytes does not fit the %u bytes left\n", m_size,
             bodyLeft);
    return false;
  }
  return true;
}

bool EDataHeader::Read(EFile& file, uint32_t type, uint32_t minimumVersion, uint32_t maximumVersion,
                       uint32_t length) {
  const unsigned int start = file.Tell();
  // Summed in 64 bits, so a huge length can't wrap to a small end.
  const uint64_t entryEnd = static_cast<uint64_t>(start) + length;
  const uint32_t end = length == 0 || entryEnd > file.GetLength() ? file.GetLength()
                                                                  : static_cast<uint32_t>(entryEnd);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Clear();
    file.Seek(start, EFile::kSeekStart);
    if (ReadOnce(file, type, minimumVersion, maximumVersion, end, length != 0)) return true;
  }
  Clear();
  file.Seek(start, EFile::kSeekStart);
  return false;
}
