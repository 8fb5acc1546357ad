// The texture names of a description's skin quadrants: the layer lists, the pre-baked, skin and
// composite texture names, and setting the description from a texture's name.
#include <cstdio>
#include <cstring>

#include "base/EChecksum.h"
#include "base/EString.h"
#include "engine/resource/EResourceManager.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TextureBlendInfo.h"
#include "game/ruq/TukBodyPart.h"
#include "game/ruq/TukBodyPartKinds.h"
#include "game/ruq/TukModeledBodyPart.h"

namespace RuqTukDescriptionNS {

// Rows are found by their bodyPart, so their order is free. The wording is not: IsSkinTexture
// looks for "tattoo" in these names, and renaming such a row would move its texture to the other
// half of the body's pre-baked names.
const BodyPartInfo BODY_PART_INFO_TABLE[Character::kBodyPartCount] = {
    {"head", Character::kHead},
    {"scalp", Character::kScalp},
    {"facial feature", Character::kFacialFeature},
    {"hair", Character::kHair},
    {"torso", Character::kTorso},
    {"lower body", Character::kLowerBody},
    {"shoes", Character::kShoes},
    {"glasses", Character::kGlasses},
    {"earring", Character::kEarring},
    {"ring", Character::kRing},
    {"bracelet", Character::kBracelet},
    {"eyes", Character::kEyes},
    {"eyebrows", Character::kEyebrows},
    {"tattoo back", Character::kTattooBack},
    {"tattoo torso", Character::kTattooTorso},
    {"tattoo left arm", Character::kTattooLeftArm},
    {"tattoo right arm", Character::kTattooRightArm},
    {"tattoo left leg", Character::kTattooLeftLeg},
    {"tattoo right leg", Character::kTattooRightLeg},
    {"makeup eyes", Character::kMakeUpEyes},
    {"makeup cheeks", Character::kMakeUpCheeks},
    {"makeup mouth", Character::kMakeUpMouth},
    {"makeup face", Character::kMakeUpFace},
    {"gloves", Character::kGloves},
    {"stockings", Character::kStockings},
};

// Returns null for a part without a row; AddTextureBodyPartInfoToList turns that into an empty
// name.
const char* BodyPartToBodyPartString(Character::eBodyPart part) {
  for (const BodyPartInfo& row : BODY_PART_INFO_TABLE)
    if (row.bodyPart == part) return row.name;
  return nullptr;
}

void AddTextureBodyPartInfoToList(unsigned int id, const char* name,
                                  std::vector<TextureBodyPartInfo>& list) {
  // ID 0 stands for no texture. Such layers are dropped, so they leave no "0_" in a pre-baked
  // name.
  if (id == 0) return;
  list.push_back({id, name != nullptr ? name : ""});
}

// Goes by the entry's name alone: "skin" is given to the base layer by
// GetAllTexturesInfoOfQuadrant, and the tattoo names come from the table above.
bool GenerateTextureName::IsSkinTexture(const TextureBodyPartInfo& entry) {
  return entry.name.find("skin") != std::string::npos ||
         entry.name.find("tattoo") != std::string::npos;
}

// The largest 32-bit ID has 10 digits, so with the underscore and the terminator it needs 12 of
// the 16 bytes.
std::string GenerateTextureName::GetFilepartName(const TextureBodyPartInfo& entry) {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%u_", entry.id);
  return buffer;
}

void GenerateTextureName::operator()(const TextureBodyPartInfo& entry) {
  // Quadrant 1, the body, is the one split into two names: skin with tattoos, and the rest. In the
  // other quadrants m_skinLayers has no effect and every entry is appended.
  if (m_quadrant == 1 && IsSkinTexture(entry) != m_skinLayers) return;
  AppendToName(GetFilepartName(entry));
}

}  // namespace RuqTukDescriptionNS

namespace {

// The layers of each quadrant, in painting order.
const Character::eBodyPart kHeadLayers[] = {
    Character::kEyes,        Character::kEyebrows,    Character::kMakeUpEyes,   Character::kMakeUpCheeks,
    Character::kMakeUpMouth, Character::kMakeUpFace,  Character::kFacialFeature};
// The positions matter beyond painting: GetAllTexturesInfoOfQuadrant leaves out position 5 under a
// one-piece outfit, and the IDs enter the pre-baked names in this order. Moving an entry changes
// both.
const Character::eBodyPart kBodyLayers[] = {
    Character::kTattooBack,    Character::kTattooTorso,    Character::kTattooLeftArm,
    Character::kTattooRightArm, Character::kTattooLeftLeg, Character::kTattooRightLeg,
    Character::kGloves,        Character::kStockings,      Character::kShoes,
    Character::kLowerBody,     Character::kTorso};
const Character::eBodyPart kScalpLayers[] = {Character::kHair};

// A one-piece torso outfit (its clothing flags).
constexpr uint32_t kOnePieceOutfit = 0x40;

}  // namespace

// Indexed by quadrant, in the same order as the switch in GetBodyPartTextureInfo. Six characters
// just hold "scalp" with its terminator.
const char RuqTukDescription::s_TukPartsMapNames[3][6] = {"head", "body", "scalp"};

// Fills one layer from a part. A missing part gives IDs of 0, which later steps read as no
// texture; its rect is not written, so callers must check the ID before using it.
void RuqTukDescription::FillInTextureBlendInfo(Character::eBodyPart part, bool hiRes,
                                               TextureBlendInfo* layer, int quadrant) const {
  layer->bodyPart = part;
  const TukBodyPart* bodyPart = GetBodyPart(part);
  if (bodyPart == nullptr) {
    layer->textureId = layer->reflectionMaskId = 0;
    layer->layered = false;
    return;
  }
  layer->rect = bodyPart->GetLayoutMapRect();
  layer->textureId = bodyPart->GetCompositedTextureID(hiRes, quadrant);
  layer->reflectionMaskId = bodyPart->GetReflectionMaskID(hiRes);
  layer->layered = bodyPart->IsLayered();
}

// Fills `layers` in painting order and returns how many were written. The caller provides the
// room, at least 11 entries for the body. An unknown quadrant writes nothing and returns 0.
int RuqTukDescription::GetBodyPartTextureInfo(int quadrant, TextureBlendInfo* layers,
                                              bool hiRes) const {
  const Character::eBodyPart* list = nullptr;
  int count = 0;
  // The counts repeat the lengths of the layer arrays and must be changed together with them.
  switch (quadrant) {
    case 0: list = kHeadLayers, count = 7; break;
    case 1: list = kBodyLayers, count = 11; break;
    case 2: list = kScalpLayers, count = 1; break;
    default: return 0;
  }
  for (int i = 0; i < count; ++i) FillInTextureBlendInfo(list[i], hiRes, &layers[i], quadrant);
  return count;
}

// Appends the skin first and then the layers that have a texture. The list is not cleared, so a
// caller that wants one quadrant alone must pass an empty one.
void RuqTukDescription::GetAllTexturesInfoOfQuadrant(int quadrant,
                                                     std::vector<TextureBodyPartInfo>& list) const {
  RuqTukDescriptionNS::AddTextureBodyPartInfoToList(GetSkinTextureID(quadrant, false), "skin", list);
  // More than the 11 layers of the largest quadrant; a longer layer list must still fit here.
  TextureBlendInfo layers[32];
  const int count = GetBodyPartTextureInfo(quadrant, layers, false);
  const TukBodyPart* torso = GetBodyPart(Character::kTorso);
  // The test below applies to whichever quadrant is asked for: position 5 is the right leg tattoo
  // on the body and the face make-up on the head. The scalp has one layer and is not affected.
  const bool onePiece = torso != nullptr && (torso->GetClothingFlags() & kOnePieceOutfit) != 0;
  for (int i = 0; i < count; ++i) {
    // The layer at position 5 is left out under a one-piece outfit, as the game data's pre-baked
    // textures were named (positions 13 to 18 would be too; no quadrant has so many).
    if ((i == 5 && onePiece) || (i >= 13 && i <= 18)) continue;
    const char* name = RuqTukDescriptionNS::BodyPartToBodyPartString(layers[i].bodyPart);
    RuqTukDescriptionNS::AddTextureBodyPartInfoToList(layers[i].textureId, name, list);
  }
}

// Joins the IDs of the quadrant's textures with underscores. IDs 12 and 34 give "12_34_", and the
// last underscore is then removed.
std::string RuqTukDescription::GetPrebakedTextureName(bool skinLayers, int quadrant) const {
  std::vector<TextureBodyPartInfo> list;
  GetAllTexturesInfoOfQuadrant(quadrant, list);
  RuqTukDescriptionNS::GenerateTextureName generate(skinLayers, quadrant);
  for (const TextureBodyPartInfo& entry : list) generate(entry);
  std::string name = generate.GetName();
  // The name is empty when no entry passed the filter, and pop_back on an empty string is
  // undefined.
  if (!name.empty()) name.pop_back();
  return name;
}

namespace {

// The skin row of the description's colour and the position in it; null when out of range.
const Tuk::BodyPartSkinPVN6* SkinRow(const Tuk::TukPartsPVN6* data, unsigned char color) {
  // Covers both a description whose body data is not set and a colour beyond the table, so callers
  // need a single null check.
  if (data == nullptr || color >= data->skins.size()) return nullptr;
  return data->skins.at(color);
}

}  // namespace

// Picks the texture from the row of the skin colour by degradation state, quadrant and tone.
// Without a row, or with an index the row does not hold, the result is 0, meaning no texture.
uint32_t RuqTukDescription::GetSkinTextureID(int quadrant, bool game) const {
  const Tuk::BodyPartSkinPVN6* row = SkinRow(m_bodyData, m_skinColor);
  if (row == nullptr) return 0;
  const uint8_t states = m_typeInfo != nullptr ? m_typeInfo->skinDegradationStates : 0;
  uint8_t i = uint8_t(uint8_t(m_skinDegradation) + uint8_t(quadrant) * states);
  // Tones are 3 entries apart. In quadrant 0, degradation 2 with tone 4 gives 2 + 0 + 12 = 14;
  // SetSkinColorAndToneFromTexture reverses this by dividing by 3.
  i = uint8_t(i + m_skinTone * 3);
  const BE<uint32_t>* id = row->textureIds.at(i);
  return id != nullptr ? RuqUtils::GetGameStateTextureID(uint32_t(*id), game) : 0u;
}

// Builds the name from the row's name and the degradation state: a row "x" in state 1 gives "x_1",
// or "x_1_GAME" for the game version. Neither quadrant nor tone appears in it. The texture ID is
// looked up just to see whether there is one; if not, the name is "0".
std::string RuqTukDescription::GetSkinTextureName(int quadrant, bool game) const {
  const Tuk::BodyPartSkinPVN6* row = SkinRow(m_bodyData, m_skinColor);
  const uint8_t states = m_typeInfo != nullptr ? m_typeInfo->skinDegradationStates : 0;
  const uint8_t i = uint8_t(uint8_t(m_skinDegradation) + uint8_t(quadrant) * states);
  const BE<uint32_t>* id = row != nullptr ? row->textureIds.at(i) : nullptr;
  if (id == nullptr || uint32_t(*id) == 0) return "0";
  char buffer[160];
  std::snprintf(buffer, sizeof(buffer), "%s_%u%s", Tuk::Text(row->name),
                unsigned(uint8_t(m_skinDegradation)), game ? "_GAME" : "");
  return buffer;
}

uint32_t RuqTukDescription::GetSkinTexturesDatasetID(bool game) const {
  // Guards GetSkinColorName below against a colour outside 0 to 3.
  if (m_skinColor > 3) return 0;
  char buffer[160];
  std::snprintf(buffer, sizeof(buffer), "%s_sk_%s", GetTypeCode(), GetSkinColorName());
  return RuqUtils::GetGameStateTextureID(buffer, game);
}

// Joins first and last name with an underscore and makes the result a legal symbol name. Two
// people with the same names get the same base, so it does not identify a person by itself.
std::string RuqTukDescription::GetCompositeTextureBaseName() const {
  auto narrow = [](const unsigned short* name) {
    std::string out;
    // Units from 0x80 up do not fit plain ASCII and become '_'; a bare cast would cut them to an
    // unrelated character.
    for (int i = 0; i < kNameLength && name[i] != 0; ++i) out += char(name[i] < 0x80 ? name[i] : '_');
    return out;
  };
  EString base((narrow(m_firstName) + "_" + narrow(m_lastName)).c_str());
  base.MakeLegalSymbolName();
  return base.c_str();
}

std::string RuqTukDescription::GetCompositeTextureName(const char* base, int quadrant) const {
  // An unknown quadrant leaves the middle empty but keeps both underscores. For a teen female,
  // quadrant 1 with the base "Wren_Fern" gives "tf_body_Wren_Fern".
  const char* where = quadrant >= 0 && quadrant < 3 ? s_TukPartsMapNames[quadrant] : "";
  char buffer[256];
  std::snprintf(buffer, sizeof(buffer), "%s_%s_%s", GetTypeCode(), where, base != nullptr ? base : "");
  return buffer;
}

uint32_t RuqTukDescription::GetCompositeTextureID(const char* base, int quadrant) const {
  // The ID is computed from the name, so a change to the name pattern changes the IDs as well.
  return EResourceManager::CalcId(GetCompositeTextureName(base, quadrant).c_str(), true);
}

void RuqTukDescription::GetFacePresetShaderIds(int region, std::vector<uint32_t>& ids) const {
  // Cleared first, so a description without a head returns an empty list and not the caller's old
  // entries.
  ids.clear();
  if (const TukBodyPart* head = GetBodyPart(Character::kHead))
    static_cast<const TukBodyPartHead*>(head)->GetFacePresetShaderIds(region, ids);
}

// ---- Setting the description from a texture name.

bool RuqTukDescription::GetIndicesFromTexture(const char* name,
                                              const Tuk::QdList<Tuk::BodyPartGeometryPVN6>* list,
                                              unsigned char* set, unsigned char* texture) {
  // A null list counts as having no rows and takes the same way out as a name that is not found.
  const uint32_t rows = list != nullptr ? list->size() : 0;
  if (name != nullptr) {
    // The tables hold symbol checksums and no names, so the name is hashed once and compared by
    // number. The first match in row order, then texture order, wins.
    const uint32_t id = EChecksum::ComputeSymbol(name, 0);
    for (uint32_t r = 0; r < rows; ++r) {
      const Tuk::BodyPartGeometryPVN6* row = list->at(r);
      for (uint32_t i = 0; i < row->textureIds.size(); ++i) {
        if (uint32_t(*row->textureIds.at(i)) != id) continue;
        *set = uint8_t(r);
        *texture = uint8_t(i);
        return true;
      }
    }
  }
  *set = uint8_t(rows);
  // On a miss `set` holds the row count, one past the last row, and `texture` keeps the caller's
  // value. Neither may be used as an index, so callers go by the return value.
  return false;
}

bool RuqTukDescription::GetIndicesFromTexture(const char* name,
                                              const Tuk::QdList<Tuk::BodyPartSkinPVN6>* list,
                                              unsigned char* set, unsigned char* texture) {
  // Same search and same results as the geometry version above, over the skin rows: `set` becomes
  // the skin colour, and `texture` holds tone and state combined.
  const uint32_t rows = list != nullptr ? list->size() : 0;
  if (name != nullptr) {
    const uint32_t id = EChecksum::ComputeSymbol(name, 0);
    for (uint32_t r = 0; r < rows; ++r) {
      const Tuk::BodyPartSkinPVN6* row = list->at(r);
      for (uint32_t i = 0; i < row->textureIds.size(); ++i) {
        if (uint32_t(*row->textureIds.at(i)) != id) continue;
        *set = uint8_t(r);
        *texture = uint8_t(i);
        return true;
      }
    }
  }
  *set = uint8_t(rows);
  return false;
}

bool RuqTukDescription::SetBodyPartIndicesFromTexture(
    TukBodyPart* part, const Tuk::QdList<Tuk::BodyPartGeometryPVN6>* list, const char* name) {
  if (part == nullptr) return false;
  // No name is a valid request for a bare part and counts as success. An unknown name also leaves
  // the part nude but returns false, which SetLayerRunFromTexture uses to go on to the next part.
  if (name == nullptr) {
    part->SetToNude();
    return true;
  }
  unsigned char set = 0, texture = 0;
  if (!GetIndicesFromTexture(name, list, &set, &texture)) {
    part->SetToNude();
    return false;
  }
  // Both indices come from the same match and belong together: the texture index has a meaning
  // only within its clothing set.
  part->SetClothingSetIndex(set);
  part->TextureIndex() = texture;
  return true;
}

// Leaves the skin as it was if there is no body data or the texture is unknown.
void RuqTukDescription::SetSkinColorAndToneFromTexture(const char* name) {
  unsigned char set = 0, texture = 0;
  if (m_bodyData == nullptr || !GetIndicesFromTexture(name, &m_bodyData->skins, &set, &texture))
    return;
  m_skinColor = set;
  // Three textures belong to each tone, so 14 gives tone 4. The remainder 2 is dropped and the
  // skin's degradation is not changed.
  m_skinTone = uint8_t(texture / 3);
}

// The position of the texture in its row is the eye colour. The row itself is ignored, and an
// unknown name changes nothing.
void RuqTukDescription::SetEyesColorFromTexture(const char* name) {
  unsigned char set = 0, texture = 0;
  if (GetIndicesFromTexture(name, RuqUtils::GetClothingSetList(GetSpecies(), Character::kEyes), &set,
                            &texture))
    SetEyesColor(texture);
}

void RuqTukDescription::SetEyebrowsAndHairColorFromTexture(const char* name) {
  unsigned char set = 0, texture = 0;
  if (!GetIndicesFromTexture(name, RuqUtils::GetClothingSetList(GetSpecies(), Character::kEyebrows),
                             &set, &texture))
    return;
  // Hair colour and eyebrow texture share one index, so the colour is read from the eyebrows. The
  // brows are written afterwards, which leaves them with exactly the set and texture that were
  // found.
  SetHairColor(texture);
  if (TukBodyPart* brows = GetBodyPart(Character::kEyebrows)) {
    brows->SetClothingSetIndex(set);
    brows->TextureIndex() = texture;
  }
}

namespace {

// The search result is not passed on, so a caller cannot tell an unknown name from a null one:
// both leave the part nude.
void SetModeledFromTexture(RuqTukDescription& d, Character::eBodyPart kind, const char* name) {
  RuqTukDescription::SetBodyPartIndicesFromTexture(
      d.GetBodyPart(kind), RuqUtils::GetClothingSetList(d.GetSpecies(), kind), name);
}

// The parts first..last take their defaults; with a name they are tried in order until one finds
// it, the ones tried before it are set nude.
void SetLayerRunFromTexture(RuqTukDescription& d, Character::eBodyPart first,
                            Character::eBodyPart last, const char* name) {
  // Stepping through the enum relies on first..last being consecutive values without foreign parts
  // between them.
  for (int k = first; k <= last; ++k)
    if (TukBodyPart* part = d.GetBodyPart(Character::eBodyPart(k))) part->SetToDefault();
  if (name == nullptr) return;
  // If the make-up run finds the name at the cheeks, the eyes end up nude, the cheeks take the
  // texture, and mouth and face keep their defaults. If no part knows it, the whole run ends up
  // nude.
  for (int k = first; k <= last; ++k) {
    const auto kind = Character::eBodyPart(k);
    if (RuqTukDescription::SetBodyPartIndicesFromTexture(
            d.GetBodyPart(kind), RuqUtils::GetClothingSetList(d.GetSpecies(), kind), name))
      return;
  }
}

}  // namespace

// A null name takes the beard off, as it bares the part in the three setters that follow.
void RuqTukDescription::SetBeardFromTexture(const char* name) {
  SetModeledFromTexture(*this, Character::kFacialFeature, name);
}
void RuqTukDescription::SetShoesFromTexture(const char* name) {
  SetModeledFromTexture(*this, Character::kShoes, name);
}
void RuqTukDescription::SetLowerBodyFromTexture(const char* name) {
  SetModeledFromTexture(*this, Character::kLowerBody, name);
}
void RuqTukDescription::SetTorsoFromTexture(const char* name) {
  SetModeledFromTexture(*this, Character::kTorso, name);
}
// Unlike the setters above, a null name here gives default make-up rather than none, because the
// run returns right after setting the defaults.
void RuqTukDescription::SetMakeupFromTexture(const char* name) {
  SetLayerRunFromTexture(*this, Character::kMakeUpEyes, Character::kMakeUpFace, name);
}
// One texture name sets one tattoo at most, since the run stops at the first part that knows it.
void RuqTukDescription::SetTattooFromTexture(const char* name) {
  SetLayerRunFromTexture(*this, Character::kTattooBack, Character::kTattooRightLeg, name);
}
