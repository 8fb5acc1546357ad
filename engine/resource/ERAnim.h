// The animation resource ("animations"): one skeletal animation. For every node of the skeleton a
// record of where its channels lie, the morph-weight channels, a table of constant channel values,
// one bit array holding every keyed channel in the compressed channel encodings, the play
// parameters, the events and the id of the animation's note track. The animation controller builds
// one decoder per keyed channel from it.
//
// A channel reference r: 0 the channel is absent; r > 0 constant, the value at constants[r] (three
// values from r for a vector); r < 0 keyed at bit -r of the channel bits. For a rotation the bit at
// -r selects the encoding (1: one-axis ERotDecomp1Dof, 0: ERotDecomp) and the channel starts at
// -r + 1; vectors are EVec3Decomp, visibility EVisInfoDecomp, scalars and morph weights
// ScalarDecomp.
//
// Body (big-endian), after the resource file header (type "ANIM", version 27): frame count, two
// 3-vectors, node count and node records (eight references each), morph channel count and
// references (versions above 19), the extra word, constant count and constants, channel bit count B
// and ceil(B / 32) words, the rate, P2, P3, P7, P8 to P11, P5, P6, the note track id, event count
// and events (a 4x4 matrix row by row and four words each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/EBitArray.h"
#include "base/EMat4.h"
#include "base/EVec3.h"
#include "base/TArray.h"
#include "engine/anim/EAnimDef.h"
#include "engine/resource/ERNoteTracks.h"
#include "engine/resource/EResource.h"

class EFile;
class ERSoundEvent;
class ResourceBodyReader;

// Arrays of animations live in the animation manager's memory, 16-byte aligned.
struct TArrayERAnimAllocator {
  static void* Alloc(uint32_t bytes);
  static void* AllocAligned(uint32_t bytes, uint32_t alignment);
  static void Free(void* p);
};

// The channel bits live in the animation manager's memory.
class ERAnimBitArray : public EBitArray {
 public:
  ERAnimBitArray() = default;
  ~ERAnimBitArray() override { Deallocate(); }
  void* AllocateMemory(unsigned long bytes) override;
  void FreeMemory(void* p) override;
};

struct EAnimNodeDataPos {
  int32_t rotation;
  int32_t vectorB;
  int32_t vectorA;
  int32_t visibility;
  int32_t vectorC;
  int32_t scalarA;
  int32_t scalarB;
  int32_t scalarC;
};

struct EMorphWeightChannelNodeDataPos {
  int32_t channel;  // a scalar channel reference
};

struct EAnimEvent {
  EMat4 matrix;
  uint32_t words[4];
};

class ERAnim : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x414E494D;  // "ANIM"
  static constexpr uint32_t kVersion = 27;
  // Versions above this one carry morph channels.
  static constexpr uint32_t kFirstVersionWithoutMorphs = 19;
  // Animations whose sound notes' sound events are loaded with them.
  static constexpr uint32_t kPreloadIds[2] = {0x5C1B2543, 0x0680EF8C};

  // How a channel reference is stored.
  enum ChannelKind { kAbsent, kConstant, kKeyed };
  static ChannelKind GetChannelKind(int32_t reference) {
    return reference == 0 ? kAbsent : (reference > 0 ? kConstant : kKeyed);
  }

  // Objects live in the animation manager's memory.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERAnim();
  // Frees the preloaded sounds (preloading animations only) and the arrays.
  ~ERAnim() override;
  ERESOURCE_DECLARE_TYPE(ERAnim)

  // Reads the header; when accepted, the body and the duration. Then, whether or not it was
  // accepted, preloads the sounds of a preloading animation. False only for a body that runs past
  // its data or past the resource's `length` bytes (0: not known); the animation is then left
  // empty.
  bool Load(EFile* file, unsigned int length = 0);
  void Load(EFile& file) override { Load(&file); }
  // Reads a body of `size` bytes (0: an empty body) at the file's position, then sets
  // the duration. False, and the animation empty, when a count runs past the body.
  bool LoadFromFile(EFile* file, unsigned int version, unsigned int size);
  void Refresh(EFile* file) override;

  // The notes of the animation's note track when that track is loaded with references (no reference
  // is added); otherwise an empty list.
  const EAnimNoteVector& GetAnimNotes() const;
  // 1000 x frames / rate milliseconds, truncated; a later last note lengthens it.
  void SetAnimDuration();
  bool DoWeNeedToPreloadSounds() const;
  void PreloadAnimSoundEffects();
  void FreePreloadedAnimSoundEffects();

  // For a keyed rotation reference: true when the channel rotates about one axis (its selector bit
  // is set); the channel then starts at -reference + 1.
  bool IsOneAxisRotation(int32_t reference) const { return m_bits.Get(-reference); }

  int GetDuration() const { return m_duration; }
  int GetFrameCount() const { return m_frameCount; }
  const EVec3& GetFirstVector() const { return m_vector1; }
  const EVec3& GetSecondVector() const { return m_vector2; }
  const TArray<EAnimNodeDataPos, TArrayERAnimAllocator>& GetNodes() const { return m_nodes; }
  const TArray<EMorphWeightChannelNodeDataPos, TArrayERAnimAllocator>& GetMorphChannels() const {
    return m_morphChannels;
  }
  uint32_t GetExtraWord() const { return m_extraWord; }
  // The radius of the sphere the animated model stays in, kept in the extra word as a float.
  float GetRadius() const {
    float radius;
    std::memcpy(&radius, &m_extraWord, sizeof(radius));
    return radius;
  }
  const TArray<float, TArrayERAnimAllocator>& GetConstants() const { return m_constants; }
  ERAnimBitArray& GetChannelBits() { return m_bits; }
  const EAnimDef& GetAnimDef() const { return m_animDef; }
  const TArray<EAnimEvent, TArrayERAnimAllocator>& GetEvents() const { return m_events; }
  uint32_t GetNoteTrackId() const { return m_noteTrackId; }

  // Animation objects alive.
  static int m_allocatedAnims;

 private:
  bool ReadBody(ResourceBodyReader& in, unsigned int version);
  void Clear();
  // Runs `action` on the sound event of each sound note, each event referenced around the call.
  void ForEachSoundNoteEvent(void (ERSoundEvent::*action)());

  int32_t m_duration = 0;
  int32_t m_frameCount = 0;
  EVec3 m_vector1;
  EVec3 m_vector2;
  TArray<EAnimNodeDataPos, TArrayERAnimAllocator> m_nodes;
  TArray<EMorphWeightChannelNodeDataPos, TArrayERAnimAllocator> m_morphChannels;
  uint32_t m_extraWord = 0;
  TArray<float, TArrayERAnimAllocator> m_constants;
  ERAnimBitArray m_bits;
  EAnimDef m_animDef;
  TArray<EAnimEvent, TArrayERAnimAllocator> m_events;
  uint32_t m_noteTrackId = 0;
};

extern ETypeInfo* gpTypeInfo_ERAnim;
