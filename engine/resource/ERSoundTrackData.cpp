/*
 * Reads a body of 32-bit words into the program array once the header has been accepted.
 */
#include "engine/resource/ERSoundTrackData.h"

#include <new>

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(ERSoundTrackData, EResource)
ETypeInfo* gpTypeInfo_ERSoundTrackData = ERSoundTrackData::RegisterType(1);

// Load reads words straight into this struct's storage, so the sizes must match.
static_assert(sizeof(SndInstruction) == 4);

bool ERSoundTrackData::Load(EFile* file, unsigned int length) {
  if (file == nullptr) return true;
  EDataHeader header;
  const FileHeader found = ReadFileHeader(*file, header, kFileType, kVersion, kVersion, length);
  if (found != FileHeader::kBody) return found == FileHeader::kNone;

  ResourceBodyReader in(*file, header.GetSize(), ResourceBodyReader::kHeaderSize);
  // A size of 10 gives 2 words, with 2 bytes skipped below.
  const uint32_t count = header.GetSize() / 4;
  // CanHold runs first, so a size that cannot fit is refused before the array grows.
  if (!in.CanHold(count, 4) || !m_program.SetSize(int(count), 0) ||
      !in.Words(reinterpret_cast<uint32_t*>(m_program.GetData()), count)) {
    m_program.RemoveAll();
    return false;
  }
  in.Skip(header.GetSize() % 4);
  return true;
}
