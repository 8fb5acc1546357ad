/*
 * Reads a sound event, packs its settings into two words, and manages the references it holds.
 * Loading checks the header, then the counts, and takes the sound-track reference last; Clear
 * gives that reference back and is shared by the destructor, Refresh and failed loads. The audio
 * samples are not referenced by loading: callers do that with a separate pair of calls. Objects
 * and their arrays take their memory from the sound-event manager.
 */
#include "engine/resource/ERSoundEvent.h"

#include <new>

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/ngc/EAudioSampleManager.h"
#include "engine/resource/ERSoundTrackData.h"
#include "engine/resource/ESoundEventManager.h"
#include "engine/resource/ESoundTrackDataManager.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(ERSoundEvent, EResource)
ETypeInfo* gpTypeInfo_ERSoundEvent = ERSoundEvent::RegisterType(1);

void* TArrayERSoundEventAllocator::Alloc(uint32_t bytes) { return g_soundeventman.Alloc(bytes, 8); }

void* TArrayERSoundEventAllocator::AllocAligned(uint32_t bytes, uint32_t alignment) {
  return g_soundeventman.Alloc(bytes, alignment);
}

void TArrayERSoundEventAllocator::Free(void* p) { g_soundeventman.Free(p); }

void* ERSoundEvent::operator new(std::size_t size) { return g_soundeventman.Alloc(size, 8); }

void ERSoundEvent::operator delete(void* p) { g_soundeventman.Free(p); }

ERSoundEvent::~ERSoundEvent() { Clear(); }

// Releases the program before dropping the pointer, so a second call finds null and releases
// nothing twice.
void ERSoundEvent::Clear() {
  if (m_soundTrack != nullptr) m_soundTrack->DelRef();
  m_soundTrack = nullptr;
  m_hitLists.RemoveAll();
  m_wordA = m_wordB = 0;
  m_byteC3 = 0;
}

bool ERSoundEvent::Load(EFile* file, unsigned int length) {
  if (file == nullptr) return true;
  EDataHeader header;
  const FileHeader found = ReadFileHeader(*file, header, kFileType, kVersion, kVersion, length);
  if (found != FileHeader::kBody) return found == FileHeader::kNone;

  ResourceBodyReader in(*file, header.GetSize(), ResourceBodyReader::kHeaderSize);
  // Holds the settings in file order; b[5] is read to keep the position but not used.
  uint8_t b[15] = {};
  in.U8(b[0]);
  in.U8(b[1]);
  if (in.Failed()) return false;
  if (b[1] == 0) {
    // No settings: only the event type.
    m_wordA = uint32_t(b[0] & 0x1F) << 11;
    return true;
  }
  in.Bytes(b + 2, 13);
  uint32_t listCount = 0;
  in.U32(listCount);
  // Each list holds at least its patch count.
  if (!in.CanHold(listCount, 4) || !m_hitLists.SetSize(int(listCount), 0)) in.Fail();
  // Stops at the first failure; the check after the track id then clears the lists filled so far.
  for (uint32_t i = 0; i < listCount && !in.Failed(); ++i) {
    uint32_t patches = 0;
    in.U32(patches);
    SndEvtHitList& list = m_hitLists[int(i)];
    if (!in.CanHold(patches, 8) || !list.SetSize(int(patches), 0)) {
      in.Fail();
      break;
    }
    for (uint32_t p = 0; p < patches; ++p) {
      in.U32(list[int(p)].value);
      in.U32(list[int(p)].sampleId);
    }
  }
  uint32_t soundTrackId = 0;
  in.U32(soundTrackId);
  if (in.Failed()) {
    Clear();
    return false;
  }

  // Type 5 and group 3 with the rest zero give 5 << 11 | 3 << 1 = 0x2806.
  const uint32_t a0 = (uint32_t(b[6]) << 8) | b[7];
  m_wordA = (a0 << 16) | (uint32_t(b[0] & 0x1F) << 11) | (uint32_t(b[2] & 0x3) << 9) |
            (uint32_t(b[9] & 0x1) << 8) | (uint32_t(b[3] & 0x1F) << 3) |
            (uint32_t(b[4] & 0x3) << 1) | uint32_t(b[11] & 0x1);
  m_wordB = (uint32_t(b[8] & 0x7F) << 25) | (uint32_t(b[10] & 0x3) << 23) | (uint32_t(b[12]) << 8) |
            b[13];
  m_byteC3 = b[14];
  // Comes after the last failure exit, so no failed load leaves a reference behind.
  m_soundTrack =
      static_cast<ERSoundTrackData*>(g_soundtrackdataman.AddRef(soundTrackId, nullptr, 0));
  return true;
}

void ERSoundEvent::Refresh(EFile* file) {
  if (file == nullptr) return;
  // The program referenced by the first load is released before the event is read again.
  Clear();
  Load(file);
}

void ERSoundEvent::AddRefSoundsEffects() {
  if (_pAudiosampleman == nullptr) return;
  for (int i = 0; i < m_hitLists.GetSize(); ++i) {
    const SndEvtHitList& list = m_hitLists[i];
    for (int p = 0; p < list.GetSize(); ++p) {
      // A sample named by two patches gets two references, which the release below gives back one
      // by one.
      if (list[p].sampleId != 0) _pAudiosampleman->AddRef(list[p].sampleId, nullptr, 0);
    }
  }
}

void ERSoundEvent::DelRefSoundsEffectsAsync() {
  if (_pAudiosampleman == nullptr) return;
  for (int i = 0; i < m_hitLists.GetSize(); ++i) {
    const SndEvtHitList& list = m_hitLists[i];
    for (int p = 0; p < list.GetSize(); ++p) {
      if (list[p].sampleId != 0)
        _pAudiosampleman->DelRefAsync(list[p].sampleId, EResourceManager::kDelRefNormal);
    }
  }
}
