// An effects emitter ("effectsEmitters"): 144 bytes of emitter data and the emitter's
// initialisation record, kept as read (big-endian) for the particle system, and the texture the
// record names, which is referenced while the emitter holds its data.
//
// Body after the resource file header (type "EEMT"): versions 2 to 4, the emitter data and the
// 208-byte init record in one block (version 2 files get the init record's float at 192 cleared);
// version 1, the emitter data and an older init record, converted field by field into a record of
// its own.
#pragma once

#include <cstdint>

#include "engine/effects/FastParticleEmitterInitData.h"
#include "engine/resource/EResource.h"

class EFile;
class ERTexture;

class REffectsEmitter : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x45454D54;  // "EEMT"
  static constexpr uint32_t kMinVersion = 2;
  static constexpr uint32_t kMaxVersion = 4;
  static constexpr uint32_t kOldVersion = 1;
  static constexpr uint32_t kEmitterDataSize = 144;
  // The block is never smaller than the emitter data and a whole init record.
  static constexpr uint32_t kMinBlockSize =
      kEmitterDataSize + Effects::FastParticleEmitterInitData::kSize;
  // The old init record's fields reach byte 196.
  static constexpr uint32_t kOldInitSize = 196;

  // Flags.
  static constexpr uint32_t kRefreshed = 1;
  static constexpr uint32_t kOwnInitAllocation = 2;

  REffectsEmitter() = default;
  ~REffectsEmitter() override;
  ERESOURCE_DECLARE_TYPE(REffectsEmitter)

  // Gives up what it holds, then reads the header and the block, of the current or the old version,
  // and references the texture. A header of neither version leaves the emitter without a block.
  // A body past the resource's `length` bytes (0: not known) leaves it without a block too.
  void Load(EFile* file, unsigned int length = 0);
  void Load(EFile& file) override { Load(&file); }
  void OldLoad(EFile* file, unsigned int length = 0);
  // Deallocate, Load, and the refreshed flag.
  void Refresh(EFile* file) override;
  // Releases the texture and frees the block (and an init record of its own).
  void Deallocate();

  void AddRefSubResources() override;
  void DelRefSubResources() override;
  bool TryIncrementSubResources() override;

  // Converts an old init record into the current one (fields the old record lacks are left as the
  // current record holds them).
  static void CopyV1EmitterInitData(Effects::FastParticleEmitterInitData& to, const uint8_t* old);

  const uint8_t* GetBlock() const { return m_block; }
  const Effects::FastParticleEmitterInitData* GetInitData() const { return m_initData; }
  ERTexture* GetTexture() const { return m_texture; }
  uint32_t GetFlags() const { return m_flags; }

 private:
  uint8_t* m_block = nullptr;
  Effects::FastParticleEmitterInitData* m_initData = nullptr;
  ERTexture* m_texture = nullptr;
  uint32_t m_flags = 0;
};

extern ETypeInfo* gpTypeInfo_REffectsEmitter;
