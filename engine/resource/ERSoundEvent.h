// A sound event ("soundevents"): one sound that can be triggered: its kind, its control group and
// other settings bit-packed into two words, lists of hit patches naming audio samples, and the
// sound-track program it runs (referenced while the event lives).
//
// Body (big-endian), after the resource file header (type "SEVT", version 2): event type (1, low 5
// bits), has settings (1; 0 ends the event there), A2 (1, low 2 bits), A3 (1, low 5 bits), control
// group (1, low 2 bits), an unused byte, A0 (2), B1 (1, low 7 bits), A5 (1, low bit), B2 (1, low 2
// bits), A6 (1, low bit), C1, C2, C3 (1 each), the hit list count H, H lists of (patch count P, P
// patches of value and sample id), the sound-track data id (0: none).
//
// Word A, from the most significant bit: A0 (16), event type (5), A2 (2), A5 (1), A3 (5), control
// group (2), A6 (1). Word B: B1 (7), B2 (2), 7 unused bits, C1 (8), C2 (8).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/TArray.h"
#include "engine/resource/EResource.h"

class EFile;
class ERSoundTrackData;

// Arrays of sound events live in the sound-event manager's memory.
struct TArrayERSoundEventAllocator {
  static void* Alloc(uint32_t bytes);
  static void* AllocAligned(uint32_t bytes, uint32_t alignment);
  static void Free(void* p);
};

struct SndEvtHitPatch {
  uint32_t value;
  uint32_t sampleId;  // 0: none
};

typedef TArray<SndEvtHitPatch, TArrayERSoundEventAllocator> SndEvtHitList;

class ERSoundEvent : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x53455654;  // "SEVT"
  static constexpr uint32_t kVersion = 2;

  // Objects live in the sound-event manager's memory.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERSoundEvent() = default;
  // Releases the sound-track data and frees the hit lists.
  ~ERSoundEvent() override;
  ERESOURCE_DECLARE_TYPE(ERSoundEvent)

  // Reads the header and the body, then (for an event with settings) references its sound-track
  // data through the sound-track manager, loading it if needed. A header that is not accepted
  // leaves the event as constructed (true); a body that runs past its data, or past the resource's
  // `length` bytes (0: not known), leaves it so too (false).
  bool Load(EFile* file, unsigned int length = 0);
  void Load(EFile& file) override { Load(&file); }
  void Refresh(EFile* file) override;

  // References (or releases without waiting) every audio sample the hit patches name.
  void AddRefSoundsEffects();
  void DelRefSoundsEffectsAsync();

  uint32_t GetEventType() const { return (m_wordA >> 11) & 0x1F; }
  uint32_t GetControlGroup() const { return (m_wordA >> 1) & 0x3; }
  uint32_t GetWordA() const { return m_wordA; }
  uint32_t GetWordB() const { return m_wordB; }
  uint8_t GetByteC3() const { return m_byteC3; }
  const TArray<SndEvtHitList, TArrayERSoundEventAllocator>& GetHitLists() const {
    return m_hitLists;
  }
  ERSoundTrackData* GetSoundTrackData() const { return m_soundTrack; }

 private:
  void Clear();

  uint32_t m_wordA = 0;
  uint32_t m_wordB = 0;
  uint8_t m_byteC3 = 0;
  TArray<SndEvtHitList, TArrayERSoundEventAllocator> m_hitLists;
  ERSoundTrackData* m_soundTrack = nullptr;
};

extern ETypeInfo* gpTypeInfo_ERSoundEvent;
