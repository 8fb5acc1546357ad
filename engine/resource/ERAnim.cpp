/*
 * Loads animations into arrays and channel bits whose memory comes from _animman. Load checks the
 * header, LoadFromFile has ReadBody read the fields in file order and clears the anim if they are
 * damaged, and SetAnimDuration then works out the length. The notes are not part of the anim: they
 * are looked up in g_notetracksman by the id read from the body. For two fixed resource ids, the
 * sounds named by the notes are also referenced after loading and let go in the destructor.
 */
#include "engine/resource/ERAnim.h"

#include <cmath>
#include <new>

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ERSoundEvent.h"
#include "engine/resource/ESoundEventManager.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(ERAnim, EResource)
ETypeInfo* gpTypeInfo_ERAnim = ERAnim::RegisterType(1);

int ERAnim::m_allocatedAnims = 0;

namespace {

// Eight 4-byte channel references.
constexpr uint32_t kNodeSize = 32;
// Sixteen matrix floats take 64 bytes, which leaves 16 for the words.
constexpr uint32_t kEventSize = 80;
// The notes returned when the track is not loaded.
const EAnimNoteVector s_noNotes;

}  // namespace

// Memory taken here must go back through Free below, which returns it to the same manager.
void* TArrayERAnimAllocator::Alloc(uint32_t bytes) { return _animman.Alloc(bytes, 16); }

void* TArrayERAnimAllocator::AllocAligned(uint32_t bytes, uint32_t alignment) {
  return _animman.Alloc(bytes, alignment);
}

void TArrayERAnimAllocator::Free(void* p) { _animman.Free(p); }

void* ERAnimBitArray::AllocateMemory(unsigned long bytes) { return _animman.Alloc(bytes, 8); }

void ERAnimBitArray::FreeMemory(void* p) { _animman.Free(p); }

void* ERAnim::operator new(std::size_t size) { return _animman.Alloc(size, 8); }

void ERAnim::operator delete(void* p) { _animman.Free(p); }

ERAnim::ERAnim() : m_vector1(1.0f, 1.0f, 1.0f), m_vector2(1.0f, 1.0f, 1.0f) { ++m_allocatedAnims; }

ERAnim::~ERAnim() {
  // Must come before Clear, which zeroes m_noteTrackId: without the id the notes, and so the
  // sounds to let go, could not be found.
  if (DoWeNeedToPreloadSounds()) FreePreloadedAnimSoundEffects();
  Clear();
  --m_allocatedAnims;
}

void ERAnim::Clear() {
  m_duration = 0;
  m_frameCount = 0;
  m_vector1.Set(1.0f);
  m_vector2.Set(1.0f);
  m_nodes.RemoveAll();
  m_morphChannels.RemoveAll();
  m_extraWord = 0;
  m_constants.RemoveAll();
  m_bits.Deallocate();
  m_animDef = EAnimDef();
  m_events.RemoveAll();
  m_noteTrackId = 0;
}

bool ERAnim::Load(EFile* file, unsigned int length) {
  bool ok = true;
  if (file != nullptr) {
    EDataHeader header;
    const FileHeader found = ReadFileHeader(*file, header, kFileType, kVersion, kVersion, length);
    // Header results other than these two leave the anim as it was and count as success.
    if (found == FileHeader::kBody) {
      ok = LoadFromFile(file, header.GetVersion(), header.GetSize());
    } else if (found == FileHeader::kOutsideEntry) {
      Clear();
      ok = false;
    }
  }
  // Comes after the body is read, since the notes are found through the track id stored there.
  if (DoWeNeedToPreloadSounds()) PreloadAnimSoundEffects();
  return ok;
}

void ERAnim::Refresh(EFile* file) {
  if (file == nullptr) return;
  Load(file);
}

bool ERAnim::LoadFromFile(EFile* file, unsigned int version, unsigned int size) {
  if (file == nullptr) return false;
  bool ok;
  {
    ResourceBodyReader in(*file, size, ResourceBodyReader::kHeaderSize);
    ok = ReadBody(in, version);
  }
  if (!ok) {
    Clear();
    return false;
  }
  // Needs the frame count, frame rate and note track id, so it can only follow a complete body.
  SetAnimDuration();
  return true;
}

// Reads the body strictly in file order. It may return false with the anim half filled, and
// LoadFromFile then clears it. Each count is checked against the bytes left before its array is
// sized.
bool ERAnim::ReadBody(ResourceBodyReader& in, unsigned int version) {
  in.I32(m_frameCount);
  in.F32(m_vector1.x);
  in.F32(m_vector1.y);
  in.F32(m_vector1.z);
  in.F32(m_vector2.x);
  in.F32(m_vector2.y);
  in.F32(m_vector2.z);

  uint32_t count = 0;
  in.U32(count);
  if (!in.CanHold(count, kNodeSize) || !m_nodes.SetSize(int(count), 0)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    EAnimNodeDataPos& n = m_nodes[int(i)];
    in.I32(n.rotation);
    in.I32(n.vectorB);
    in.I32(n.vectorA);
    in.I32(n.visibility);
    in.I32(n.vectorC);
    in.I32(n.scalarA);
    in.I32(n.scalarB);
    in.I32(n.scalarC);
  }

  // Files up to and including this version have no morph list, and the extra word follows the
  // nodes directly.
  if (version > kFirstVersionWithoutMorphs) {
    in.U32(count);
    if (!in.CanHold(count, 4) || !m_morphChannels.SetSize(int(count), 0)) return false;
    for (uint32_t i = 0; i < count; ++i) in.I32(m_morphChannels[int(i)].channel);
  }
  in.U32(m_extraWord);

  in.U32(count);
  if (!in.CanHold(count, 4) || !m_constants.SetSize(int(count), 0)) return false;
  for (uint32_t i = 0; i < count; ++i) in.F32(m_constants[int(i)]);

  uint32_t bitCount = 0;
  in.U32(bitCount);
  // Rounds up to whole words: 33 bits give (33 + 31) / 32 = 2. The sum is made in 64 bits because
  // a count near the 32-bit limit would wrap to a small number of words and pass the check.
  const uint64_t words = (uint64_t(bitCount) + 31) / 32;
  if (bitCount > uint32_t(INT32_MAX) || !in.CanHold(words, 4)) return false;
  m_bits.Deallocate();
  if (bitCount != 0) {
    m_bits.SetSize(int(bitCount), 0);
    // The size is read back to make sure the bits are there before words are written into their
    // buffer.
    if (m_bits.GetSize() != int(bitCount)) return false;
    if (!in.Words(m_bits.GetBuffer(), uint32_t(words))) return false;
  }
  // A keyed channel's reference names a bit of the channel bits: one beyond them (INT32_MIN among
  // them, which no count reaches) is damaged data and would be read outside the bits.
  const auto keyedInside = [bitCount](int32_t r) {
    // With 8 bits, -7 passes and -8 is refused. The negation is done in 64 bits because INT32_MIN
    // has no positive int32_t counterpart.
    return r >= 0 || -int64_t(r) < int64_t(bitCount);
  };
  // The references come before the bit count in the file, so they can only be checked now.
  for (int i = 0; i < m_nodes.GetSize(); ++i) {
    const EAnimNodeDataPos& n = m_nodes[i];
    for (int32_t r : {n.rotation, n.vectorB, n.vectorA, n.visibility, n.vectorC, n.scalarA,
                      n.scalarB, n.scalarC}) {
      if (!keyedInside(r)) return false;
    }
  }
  for (int i = 0; i < m_morphChannels.GetSize(); ++i) {
    if (!keyedInside(m_morphChannels[i].channel)) return false;
  }

  in.F32(m_animDef.frameRate);
  in.F32(m_animDef.intensity);
  in.U32(m_animDef.flags);
  in.U8(m_animDef.blendKind);
  in.F32(m_animDef.param8);
  in.F32(m_animDef.param9);
  in.F32(m_animDef.param10);
  in.F32(m_animDef.smoothBlendTime);
  in.U8(m_animDef.param5);
  in.U8(m_animDef.playMode);
  in.U32(m_noteTrackId);

  in.U32(count);
  if (!in.CanHold(count, kEventSize) || !m_events.SetSize(int(count), 0)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    EAnimEvent& e = m_events[int(i)];
    float* m = e.matrix;
    for (int k = 0; k < 16; ++k) in.F32(m[k]);
    for (uint32_t& w : e.words) in.U32(w);
  }
  return !in.Failed();
}

// Looks the track up on each call and keeps no pointer to it, so callers must be ready for an
// empty list.
const EAnimNoteVector& ERAnim::GetAnimNotes() const {
  EResource* track = g_notetracksman.GetRef(m_noteTrackId);
  if (track == nullptr) return s_noNotes;
  return static_cast<ERNoteTracks*>(track)->GetNoteTracks();
}

void ERAnim::SetAnimDuration() {
  // A rate of 0 (or a result that is no number of milliseconds) gives no length.
  const float ms = 1000.0f * float(m_frameCount) / m_animDef.frameRate;
  // Converting a float outside the int32_t range is undefined, hence the bounds. The upper one is
  // strict since 2147483648 is already one too many. For example, 45 frames at 30 per second give
  // 1500 ms.
  m_duration = std::isfinite(ms) && ms > -2147483648.0f && ms < 2147483648.0f ? int32_t(ms) : 0;
  const EAnimNoteVector& notes = GetAnimNotes();
  if (notes.GetSize() > 0) {
    // A note may lie after the last frame: with 1500 ms of frames and a last note at 1600, the
    // duration is 1600. Only the final note is looked at, which relies on the notes being in time
    // order.
    const int32_t last = notes[notes.GetSize() - 1]->time;
    if (last > m_duration) m_duration = last;
  }
}

bool ERAnim::DoWeNeedToPreloadSounds() const {
  return GetResId() == kPreloadIds[0] || GetResId() == kPreloadIds[1];
}

// Runs the action on the sound event named by each sound note, skipping events that cannot be had.
// The event is referenced only for the length of the call; what lasts is what the action does to
// the event's sounds. Preloading and freeing both walk the notes this way, so their references
// balance only if both see the same notes.
void ERAnim::ForEachSoundNoteEvent(void (ERSoundEvent::*action)()) {
  const EAnimNoteVector& notes = GetAnimNotes();
  for (int i = 0; i < notes.GetSize(); ++i) {
    if (notes[i]->kind != EAnimNote::kSoundNote) continue;
    const uint32_t id = EResourceManager::CalcId(notes[i]->name, true);
    auto* event = static_cast<ERSoundEvent*>(g_soundeventman.AddRef(id, nullptr, 0));
    if (event == nullptr) continue;
    (event->*action)();
    g_soundeventman.DelRef(id, EResourceManager::kDelRefNormal);
  }
}

void ERAnim::PreloadAnimSoundEffects() {
  ForEachSoundNoteEvent(&ERSoundEvent::AddRefSoundsEffects);
}

void ERAnim::FreePreloadedAnimSoundEffects() {
  ForEachSoundNoteEvent(&ERSoundEvent::DelRefSoundsEffectsAsync);
}
