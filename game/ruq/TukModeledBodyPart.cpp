/*
 * Keeps the indices of a body part with its own geometry in step with the clothing-set rows, and
 * saves or loads them. Lookups go through m_setRow, so the clothing-set index is checked before a
 * repair reads that row. A failed model check leads to SwitchToFirstAvailableStyle, which takes a
 * model the row has and then pulls the dependent indices back into range. The model ID, name and
 * dye list are read from the same state without changing it.
 */
#include "game/ruq/TukModeledBodyPart.h"

#include <cstdio>

#include "game/simulator/files/ReconBuffer.h"

namespace {

// The record carries the indices from this version.
constexpr int kModeledFirstVersion = 3;

}  // namespace

// The record is ten bytes, 32-bit flags and then six one-byte indices, and this order is the saved
// format. An older version moves neither the stream nor the part.
void TukModeledBodyPart::DoStream(ReconBuffer* stream, int version) {
  if (version < kModeledFirstVersion) return;
  stream->Recon32(&m_partFlags);
  stream->Recon8(&m_clothingSetIndex);
  stream->Recon8(&m_modelCodeIndex);
  stream->Recon8(&m_modelIndex);
  stream->Recon8(&m_styleIndex);
  stream->Recon8(&m_textureIndex);
  stream->Recon8(&m_degradationState);
  // Reading writes the raw index, so it goes through the setter again, which sends an index past
  // the list to the nude set.
  if (stream->IsReading() && m_setList != nullptr) SetClothingSetIndex(m_clothingSetIndex);
}

bool TukModeledBodyPart::IsValid(bool fix, bool report) {
  if (m_setList == nullptr) return false;
  return IsValidModelIndex(fix, report) && TukBodyPart::IsValid(fix, report);
}

bool TukModeledBodyPart::IsValidModelIndex(bool fix, bool report) {
  if (!IsValidClothingSetIndex(fix, report)) return false;
  const BE<uint32_t>* id = m_setRow != nullptr ? m_setRow->modelIds.at(m_modelIndex) : nullptr;
  // An ID of 0 means no model, which only the kinds outside IsRequiredBodyPart may have.
  if (id != nullptr && (!IsRequiredBodyPart() || *id != 0u)) return true;
  Report(report, "Invalid model index %d in clothing set %s of %s model array, which only has %d models",
         m_modelIndex, GetClothingSetName(), TypeRowName(), GetNumPossibleClothingSets());
  if (!fix) return false;
  SwitchToFirstAvailableStyle();
  // The second check runs with fix off, so a repair is tried once and cannot recurse for ever.
  return IsValidModelIndex(false, false);
}

bool TukModeledBodyPart::IsRequiredBodyPart() const {
  switch (GetType()) {
    case Character::kHead:
    case Character::kHair:
    case Character::kTorso:
    case Character::kLowerBody:
    case Character::kShoes:
      return true;
    default:
      return false;
  }
}

EString TukModeledBodyPart::GetModelName() const {
  char buffer[256] = {};
  std::snprintf(buffer, sizeof(buffer), "%s%s%s", GetCharacterType(), GetModelCode(),
                GetClothingSetName());
  const char* style = GetStyleCode();
  if (style[0] != '\0') {
    char full[600];
    std::snprintf(full, sizeof(full), "%s_%s", buffer, style);
    return EString(full);
  }
  return EString(buffer);
}

uint32_t TukModeledBodyPart::GetModelID() const {
  if (m_setRow == nullptr) return 0;
  const BE<uint32_t>* id = m_setRow->modelIds.at(m_modelIndex);
  return id != nullptr ? uint32_t(*id) : 0u;
}

void TukModeledBodyPart::GetRequiredDyesForTextureVariation(unsigned char variation,
                                                            short* dyes) const {
  for (int i = 0; i < 9; ++i) dyes[i] = 0;
  const Character::eBodyPart kind = GetType();
  // Hair and facial features are exempt: their set at the nude index can still ask for dyes.
  if (kind != Character::kHair && kind != Character::kFacialFeature &&
      m_clothingSetIndex == GetNudeClothingSetIndex(m_species))
    return;
  if (m_setRow == nullptr) return;
  const Tuk::QdText* name = m_setRow->textureVariationNames.at(variation);
  if (name == nullptr) return;
  // A variation named "bgy" sets dyes 1, 2 and 8; a repeated letter changes nothing more.
  for (const char* c = Tuk::Text(*name); *c != '\0'; ++c) {
    switch (*c) {
      case 'b': dyes[1] = 1; break;
      case 'g': dyes[2] = 1; break;
      case 'l': dyes[3] = 1; break;
      case 'o': dyes[4] = 1; break;
      case 'p': dyes[5] = 1; break;
      case 'r': dyes[6] = 1; break;
      case 'w': dyes[7] = 1; break;
      case 'y': dyes[8] = 1; break;
      default: break;
    }
  }
}

void TukModeledBodyPart::SwitchToFirstAvailableDegradationStage() {
  m_modelCodeIndex = m_modelIndex = m_styleIndex = m_textureIndex = m_degradationState = 0;
  m_partFlags = 0;
  // The indices are cleared before this check, so a part without a valid set is left all zero.
  if (!IsValidClothingSetIndex(false, true)) return;
  m_partFlags = m_setRow->flags;
  TakeFirstExistingModel();
  UpdateRelatedData();
}

void TukModeledBodyPart::SwitchToFirstAvailableStyle() {
  if (!IsValidClothingSetIndex(false, true)) return;
  m_partFlags = m_setRow->flags;
  TakeFirstExistingModel();
  if (m_textureIndex >= GetNumPossibleTextureVariations()) m_textureIndex = 0;
  const Tuk::BodyPartStyleInfoPVN6* style = StyleRow(GetDegradationModelCodeIndex(), m_styleIndex);
  // With two states a stored 7 becomes 1; without a style row it becomes 0.
  const unsigned char states = style != nullptr ? style->degradationStates : 0;
  if (m_degradationState >= states)
    m_degradationState = states == 0 ? 0 : static_cast<unsigned char>(states - 1);
  UpdateRelatedData();
}
