/*
 * Streams and resets the texture-only parts, whose record is seven bytes: flags, clothing set,
 * texture and degradation state.
 */
#include "game/ruq/TukTexturedBodyPart.h"

#include "game/simulator/files/ReconBuffer.h"

namespace {

// The record exists from this version.
constexpr int kTexturedFirstVersion = 8;

}  // namespace

void TukTexturedBodyPart::DoStream(ReconBuffer* stream, int version) {
  if (version < kTexturedFirstVersion) return;
  stream->Recon32(&m_partFlags);
  stream->Recon8(&m_clothingSetIndex);
  stream->Recon8(&m_textureIndex);
  stream->Recon8(&m_degradationState);
  if (stream->IsReading() && m_setList != nullptr) SetClothingSetIndex(m_clothingSetIndex);
}

// Keeps the clothing set but returns the texture to 0 as well, even when its index was in range.
void TukTexturedBodyPart::SwitchToFirstAvailableStyle() {
  if (!IsValidClothingSetIndex(false, true)) return;
  m_partFlags = m_setRow->flags;
  m_modelIndex = m_modelCodeIndex = m_styleIndex = m_textureIndex = m_degradationState = 0;
  UpdateRelatedData();
}
