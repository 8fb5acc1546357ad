// A particle ("particles"): the 1420-byte particle block that the particle system reads, and the
// shader or models it draws with, referenced while the particle holds them.
//
// Inside the block: at 220 the id of the shader or single model as decimal text; at 264 the flags
// (0x200000 one model, 0x2000000 several models, neither a shader); at 360 the model count (several
// models, at most 8); at 364 + 132 i model record i, which begins with its model's id as decimal
// text. Once a sub-resource is resolved its word (at 220 and the record's first word) holds the
// resource's id as a big-endian number, and the resource itself is in the particle's slot of the
// same index, so that a release and a later revival find the same resources by number.
//
// File: the resource file header (type "PART", version 2) and the block (at most 1420 bytes); or,
// without a header, a 20-byte prefix whose last word is a length T, then T bytes: a zero-terminated
// name and the block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/resource/EResource.h"

class EFile;
class ResourceBodyReader;

class RParticle : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x50415254;  // "PART"
  static constexpr uint32_t kVersion = 2;
  static constexpr uint32_t kBlockSize = 1420;
  static constexpr uint32_t kPrefixSize = 20;
  static constexpr uint32_t kIdTextOffset = 220;
  static constexpr uint32_t kFlagsOffset = 264;
  static constexpr uint32_t kModelCountOffset = 360;
  static constexpr uint32_t kModelRecordOffset = 364;
  static constexpr uint32_t kModelRecordSize = 132;
  static constexpr uint32_t kOneModel = 0x200000;
  static constexpr uint32_t kSeveralModels = 0x2000000;
  static constexpr int kMaxSubResources = 8;

  // Objects live in the particle manager's memory.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  RParticle() = default;
  ~RParticle() override;
  ERESOURCE_DECLARE_TYPE(RParticle)

  // Reads the block (with or without its file header; at most `length` bytes, 0 for the rest of the
  // file) and references its shader or models. False, with no block, for a body larger than the
  // block, a length that runs past the file, or a model count above 8.
  bool Load(EFile* file, unsigned int length);
  void Load(EFile& file) override { Load(&file, 0); }
  // Reads the block again into the existing one and keeps the sub-resources.
  void Refresh(EFile* file) override;
  // Releases the sub-resources and frees the block.
  void Deallocate();

  void AddRefSubResources() override;
  void DelRefSubResources() override;
  bool TryIncrementSubResources() override;

  const uint8_t* GetBlock() const { return m_block; }
  uint32_t GetFlags() const;
  int GetSubResourceCount() const { return m_count; }
  EResource* GetSubResource(int i) const { return i >= 0 && i < m_count ? m_slots[i] : nullptr; }

 private:
  // Reads the block's bytes (after the header or the headerless prefix and name).
  bool ReadBlock(EFile* file, unsigned int length);
  uint32_t RecordOffset(int i) const { return kModelRecordOffset + kModelRecordSize * uint32_t(i); }
  // The decimal text at the offset (at most `room` bytes), as a number; 0 for none.
  uint32_t TextId(uint32_t offset, uint32_t room) const;
  uint32_t WordAt(uint32_t offset) const;
  void SetWord(uint32_t offset, uint32_t value);
  // Writes each slot's id into its word (and slot 0 into the text at 220 when asked).
  void WriteBack(bool idText);

  uint8_t* m_block = nullptr;
  int32_t m_count = 0;
  EResource* m_slots[kMaxSubResources] = {};
};

extern ETypeInfo* gpTypeInfo_RParticle;
