/*
 * Reads ambient scores and their sounds from big-endian data through a ResourceBodyReader. The
 * reader remembers a failure, so fields are read in a row and the outcome is checked at a few
 * points. One reader is passed from the score to its sounds, which keeps them all within the same
 * length limit.
 */
#include "engine/resource/ERAmbientScore.h"

#include <cstring>
#include <new>

#include "base/file/EFile.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(ERAmbientScore, EResource)
ETypeInfo* gpTypeInfo_ERAmbientScore = ERAmbientScore::RegisterType(0);

ERAmbientSound::ERAmbientSound() {
  for (float& f : floats) f = 0.0f;
  std::memset(bytes, 0, sizeof bytes);
}

ERAmbientSound& ERAmbientSound::operator=(const ERAmbientSound& other) {
  if (this == &other) return *this;
  std::memcpy(floats, other.floats, sizeof floats);
  std::memcpy(bytes, other.bytes, sizeof bytes);
  TArray<uint32_t> copy;
  if (copy.SetSize(other.ids.GetSize(), 0)) {
    for (int i = 0; i < other.ids.GetSize(); ++i) copy[i] = other.ids[i];
    ids = std::move(copy);
  }
  return *this;
}

bool ERAmbientSound::Load(ResourceBodyReader& in) {
  uint32_t count = 0;
  in.U32(count);
  for (float& f : floats) in.F32(f);
  in.Bytes(bytes, kByteCount);
  // The count is checked against the bytes left before the array is sized, so a damaged count
  // cannot ask for a huge allocation.
  if (!in.CanHold(count, 4) || !ids.SetSize(int(count), 0)) {
    in.Fail();
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) in.U32(ids[int(i)]);
  return !in.Failed();
}

bool ERAmbientSound::Load(EFile* file) {
  if (file == nullptr) return false;
  ResourceBodyReader in(*file, 0);
  return Load(in);
}

ERAmbientScore::~ERAmbientScore() { Clear(); }

void ERAmbientScore::Clear() {
  delete[] m_block;
  m_block = nullptr;
  m_blockLength = 0;
  m_sounds.RemoveAll();
}

bool ERAmbientScore::Load(EFile* file, unsigned int length) {
  if (file == nullptr) return false;
  // Refresh loads into a score that may already be filled; without this the old block would leak
  // when m_block is replaced.
  Clear();
  ResourceBodyReader in(*file, length);
  in.U32(m_s1);
  in.U32(m_s2);
  in.U32(m_s3);
  in.U32(m_blockLength);
  if (!in.CanHold(m_blockLength, 1)) in.Fail();
  if (!in.Failed() && m_blockLength != 0) {
    m_block = new uint8_t[m_blockLength];
    in.Bytes(m_block, m_blockLength);
  }
  in.U32(m_s4);
  in.U8(m_s5);
  in.U8(m_s6);
  in.U8(m_s7);
  uint32_t count = 0;
  in.U32(count);
  // A sound takes at least 4 + 24 + 10 = 38 bytes, so a count of 100 needs 3800 bytes left.
  if (!in.CanHold(count, ERAmbientSound::kMinFileSize) || !m_sounds.SetSize(int(count), 0))
    in.Fail();
  for (uint32_t i = 0; i < count && !in.Failed(); ++i) m_sounds[int(i)].Load(in);
  if (!in.Failed()) return true;
  // Frees the block and any sounds read before the damage was met.
  Clear();
  return false;
}

void ERAmbientScore::Refresh(EFile* file) {
  if (file == nullptr) return;
  Load(file, 0);
}
