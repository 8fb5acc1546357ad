/*
 * Gives the head, hair, facial feature, torso and eyebrows the rules by which they differ from the
 * common part code. The methods work from the part's few indices and the clothing-set row these
 * are read against, so a set has to be chosen before its styles, models or textures are looked up.
 * The Validate overrides first let IsValid repair the indices and then apply a stricter rule of
 * their own kind. Hair and facial feature share a template that adds hit points, refilled from the
 * row on a stage reset and otherwise copied and streamed with the part.
 */
#include "game/ruq/TukBodyPartKinds.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/StdC.h"
#include "game/ruq/RuqServices.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "platform/libc/libc.h"

namespace {

// Hair and facial features carry their hit points from this version.
constexpr int kHitPointsFirstVersion = 7;
// The person-data field that holds the rank unlocking hair and facial-feature sets.
constexpr int kUnlockRankField = 14;

}  // namespace

// ---- Head.

unsigned char TukBodyPartHead::CalculateModelIndexFromModelCodeIndexAndStyleIndex(
    unsigned char code, unsigned char style) const {
  // The flat index is the style plus the style counts of the codes before it: with 3 styles in
  // code 0 and 4 in code 1, code 1 style 2 is model 5.
  unsigned int model = style;
  for (unsigned char c = 0; c < code; ++c) model += GetNumPossibleStyles(c);
  return static_cast<unsigned char>(model);
}

// Inverse of the flat index: the first code whose running total exceeds the model. With counts 3
// and 4, model 5 passes total 3 and stops at 7, giving code 1. A model beyond the last style falls
// back to code 0.
unsigned char TukBodyPartHead::CalculateModelCodeIndexFromModelIndex(unsigned char model) const {
  unsigned int total = 0;
  for (unsigned char c = 0; c < kModelCodes; ++c) {
    total += GetNumPossibleStyles(c);
    if (total > model) return c;
  }
  return 0;
}

// Walks the same totals as the code lookup, so the two must agree; model 5 with counts 3 and 4
// gives 5 - 3, style 2. Beyond the last style it also gives 0.
unsigned char TukBodyPartHead::CalculateStyleIndexFromModelIndex(unsigned char model) const {
  unsigned int total = 0;
  for (unsigned char c = 0; c < kModelCodes; ++c) {
    const unsigned int before = total;
    total += GetNumPossibleStyles(c);
    if (total > model) return static_cast<unsigned char>(model - before);
  }
  return 0;
}

// Must stay the mirror of ConvertMorphRegionToModelCode. Code 0 and codes above 4 give region 7,
// which that method turns back into code 0.
int TukBodyPartHead::ConvertModelCodeToMorphRegion(unsigned char code) const {
  switch (code) {
    case 1: return 6;
    case 2: return 3;
    case 3: return 5;
    case 4: return 4;
    default: return 7;
  }
}

unsigned char TukBodyPartHead::ConvertMorphRegionToModelCode(int region) const {
  switch (region) {
    case 3: return 2;
    case 4: return 4;
    case 5: return 3;
    case 6: return 1;
    default: return 0;
  }
}

// Each code takes one icon more than it has styles, hence the + 1, so this is not the flat model
// index. With 3 and 4 styles in codes 0 and 1, the icons of code 2 start at 4 + 5 = 9.
unsigned char TukBodyPartHead::CalculateStartingIconIndexFromModelCodeIndex(
    unsigned char code) const {
  unsigned int start = 0;
  for (unsigned char c = 0; c < code; ++c) start += GetNumPossibleStyles(c) + 1u;
  return static_cast<unsigned char>(start);
}

uint32_t TukBodyPartHead::GetIconTextureID(unsigned char index) const {
  const BE<uint32_t>* id = m_setRow != nullptr ? m_setRow->iconIds.at(index) : nullptr;
  return id != nullptr ? uint32_t(*id) : 0u;
}

void TukBodyPartHead::GetFacePresetShaderIds(int region, std::vector<uint32_t>& ids) const {
  const unsigned char code = ConvertMorphRegionToModelCode(region);
  const unsigned char styles = GetNumPossibleStyles(code);
  const unsigned char start = CalculateStartingIconIndexFromModelCodeIndex(code);
  // The bound is inclusive to take in the code's extra icon: 3 styles append 4 ids. Missing icons
  // are appended as 0, so positions in the list stay aligned, and ids already in the list are
  // kept.
  for (unsigned int i = 0; i <= styles; ++i)
    ids.push_back(GetIconTextureID(static_cast<unsigned char>(start + i)));
}

EString TukBodyPartHead::GetSpecialIconTextureName(unsigned char index) const {
  char buffer[256] = {};
  NameBase(buffer, sizeof(buffer));
  NameStyle(buffer, sizeof(buffer));
  NameTextureVariation(buffer, sizeof(buffer));
  const size_t used = std::strlen(buffer);
  // Appends at the current end with only the room left, so a long name is cut short rather than
  // written past the buffer.
  std::snprintf(buffer + used, sizeof(buffer) - used, "_%d_ICON", index);
  return EString(buffer);
}

// IsValid only checks that the indices are within range. A head must also have all five at 0, so
// one that is in range but not zero is reported and set back to the default.
void TukBodyPartHead::Validate() {
  if (!IsValid(true, false)) return;
  if (m_modelCodeIndex != 0 || m_modelIndex != 0 || m_styleIndex != 0 || m_textureIndex != 0 ||
      m_degradationState != 0) {
    AssertWithInfo("Head has invalid model or model code index of non-zero.  Resetting.");
    SetToDefault();
  }
}

// ---- Hair and facial feature.

template <Character::eBodyPart Kind>
void TukBodyPartWithHitPoints<Kind>::SwitchToFirstAvailableDegradationStage() {
  // The base picks the stage first, then the hit points start full from the current set's row.
  // Anything streamed or copied into them earlier is lost, so restore saved values after this
  // call.
  TukModeledBodyPart::SwitchToFirstAvailableDegradationStage();
  const Tuk::BodyPartGeometryPVN6* row = this->GetClothingSetData();
  m_currentHitPoints = row != nullptr ? int32_t(row->hitPointsPerState) : 0;
  m_damaged = false;
}

template <Character::eBodyPart Kind>
uint32_t TukBodyPartWithHitPoints<Kind>::GetIconTextureID() const {
  const Tuk::BodyPartGeometryPVN6* row = this->GetClothingSetData();
  if (row == nullptr) return 0;
  // A set with at least 6 texture variations is shown by icon 5, a smaller one by icon 0.
  const BE<uint32_t>* id = row->iconIds.at(this->GetNumPossibleTextureVariations() > 5 ? 5 : 0);
  return id != nullptr ? uint32_t(*id) : 0u;
}

// Only type 2 reads the armor from the row; types 0, 1 and 3 give 255 and other types 0. The set
// check comes first because the row is used below without a null test; it reports a bad set but
// does not repair it.
template <Character::eBodyPart Kind>
uint8_t TukBodyPartWithHitPoints<Kind>::GetArmorValue(int damageType) {
  if (!this->IsValidClothingSetIndex(false, true)) return 255;
  if (damageType == 0 || damageType == 1 || damageType == 3) return 255;
  if (damageType != 2) return 0;
  const uint8_t* armor = this->GetClothingSetData()->armor.at(2);
  return armor != nullptr ? *armor : 0;
}

template <Character::eBodyPart Kind>
void TukBodyPartWithHitPoints<Kind>::CopyFrom(const TukBodyPart* other) {
  if (other == nullptr || other == this) return;
  this->m_partFlags = other->GetPartFlags();
  // The set goes in before the other indices, so the copied values stand whatever the setter does
  // to them. Owner and species are not copied: the part keeps its own binding.
  this->SetClothingSetIndex(other->GetClothingSetIndex());
  this->m_modelCodeIndex = other->GetModelCodeIndex();
  this->m_modelIndex = other->GetModelIndex();
  this->m_styleIndex = other->GetStyleIndex();
  this->m_textureIndex = other->GetTextureIndex();
  this->m_degradationState = other->GetDegradationState();
  this->m_clothingItem = other->GetClothingItem();
  // Hit points are taken only from a part of the same kind; from another kind the current ones are
  // kept.
  if (other->GetType() == Kind) {
    m_currentHitPoints = other->GetCurrentHitPoints();
    m_damaged = other->GetIsDamaged();
  }
  this->UpdateRelatedData();
}

template <Character::eBodyPart Kind>
void TukBodyPartWithHitPoints<Kind>::DoStream(ReconBuffer* stream, int version) {
  TukModeledBodyPart::DoStream(stream, version);
  // Older data ends after the base fields, so reading on would consume bytes of whatever follows.
  // Both members then keep their values.
  if (version < kHitPointsFirstVersion) return;
  stream->Recon32(&m_currentHitPoints);
  stream->ReconBool(&m_damaged);
}

// Finds the position of the current set in the list as shown, by walking the sets and counting
// those that pass the same filters. For hair with set 1 generic and set 2 locked, set 4 is at
// position 2. A set that is filtered out gives 0, the same answer as the first entry.
template <Character::eBodyPart Kind>
int TukBodyPartWithHitPoints<Kind>::GetClothingSetUIIndex() {
  const bool feature = Kind == Character::kFacialFeature;
  const Character::eSpecies species = this->m_species;
  const bool archetype = RuqUtils::UseArchetype();
  const unsigned char count = this->GetNumPossibleClothingSets();
  // The nude set of a facial feature holds position 0 wherever it is in the data, so the count
  // starts at 1 and the loop skips it. Hair uses -1, which matches no index.
  const int nude = feature ? this->GetNudeClothingSetIndex(species) : -1;
  if (feature && this->m_clothingSetIndex == nude) return 0;
  int rankLimit = 0;
  if (!archetype) {
    const RuqServices& services = GetRuqServices();
    const int id = services.uidbGetInt != nullptr ? services.uidbGetInt("RUQ_neighborID") : 0;
    const Neighborhood* town = GetNeighborhood();
    const Neighbor* person = town != nullptr ? town->FindNeighborByID(id) : nullptr;
    // Without a town or a matching person the limit is 0, leaving only sets that need no rank.
    rankLimit = person != nullptr ? person->GetNeighborPersonData(kUnlockRankField) : 0;
  }
  // A scratch part tries out each set, so that finding its first available style leaves this part
  // unchanged.
  std::unique_ptr<TukBodyPart> probe(TukBodyPart::CreateInstance(Kind, species));
  if (probe == nullptr) return 0;
  int counter = feature ? 1 : 0;
  for (unsigned int i = 0; i < count; ++i) {
    const auto index = static_cast<unsigned char>(i);
    if (static_cast<int>(i) == nude || std::strcmp(this->GetClothingSetName(index), "generic") == 0)
      continue;
    // Bits 8 to 11 of the flags hold the needed rank in hundreds: 0x300 needs a field value of at
    // least 300.
    if (!archetype && static_cast<int>((this->GetClothingFlags(index) >> 8) & 0xf) * 100 > rankLimit)
      continue;
    probe->SetClothingSetIndex(index);
    probe->SwitchToFirstAvailableDegradationStage();
    // Outside archetype mode, a set whose first available style is above this part's current style
    // is not counted.
    if (!archetype && this->m_styleIndex < probe->GetStyleIndex()) continue;
    if (i == this->m_clothingSetIndex) return counter;
    ++counter;
  }
  return 0;
}

// The template's member bodies are in this file, so both kinds are instantiated here for other
// files to link against. A further kind needs its own line.
template class TukBodyPartWithHitPoints<Character::kHair>;
template class TukBodyPartWithHitPoints<Character::kFacialFeature>;

// ---- Hair.

const char* TukBodyPartHair::GetModelCode() const {
  const unsigned char code = GetCharacterFlag(1) ? 1 : m_modelCodeIndex;
  const Tuk::BodyPartModelInfoPVN6* row = ModelCodeRow(code);
  return row != nullptr ? Tuk::Text(row->code) : "";
}

// Ignores flag 1, so the hair-bottom model uses the same texture names as the normal one.
const char* TukBodyPartHair::GetModelCodeForTexture() const {
  const Tuk::BodyPartModelInfoPVN6* row = ModelCodeRow(0);
  return row != nullptr ? Tuk::Text(row->code) : "";
}

uint32_t TukBodyPartHair::GetModelID() const {
  if (m_setRow == nullptr) return 0;
  const unsigned char model =
      GetCharacterFlag(1) ? CalculateModelIndexFromModelCodeIndexAndStyleIndex(1, m_styleIndex)
                          : m_modelIndex;
  const BE<uint32_t>* id = m_setRow->modelIds.at(model);
  return id != nullptr ? uint32_t(*id) : 0u;
}

void TukBodyPartHair::Validate() {
  if (!IsValid(true, false)) return;
  // Code and model index are stored separately, so either one alone can point at the hair-bottom
  // model. Both are reset, with the style kept, as the model index under code 0 equals the style.
  if (m_modelCodeIndex == 1 || CalculateModelCodeIndexFromModelIndex(m_modelIndex) == 1) {
    AssertWithInfo(
        "Hair cannot be set to Hair-Bottom ModelCode - this is controlled only by the "
        "RuqTukDescription::kHairBottomDisplayed flag.  Resetting to HH");
    m_modelCodeIndex = 0;
    m_modelIndex = m_styleIndex;
  }
}

EString TukBodyPartHair::GetReflectionMaskName(bool lowRes) const {
  if (m_clothingSetIndex == GetNudeClothingSetIndex(m_species)) return EString("");
  char buffer[256] = {};
  // Built with the texture model code so that flag 1 does not change the name. The texture
  // variation is left out: all colours of a style share one mask name.
  std::snprintf(buffer, sizeof(buffer), "%s_%s_%s", GetCharacterType(), GetModelCodeForTexture(),
                GetClothingSetName());
  NameStyle(buffer, sizeof(buffer));
  NameDegradationState(buffer, sizeof(buffer));
  const size_t used = std::strlen(buffer);
  std::snprintf(buffer + used, sizeof(buffer) - used, "_RFL%s", lowRes ? "_GAME" : "");
  return EString(buffer);
}

uint32_t TukBodyPartHair::GetCompositedTextureID(bool lowRes, int location) const {
  if (location != 2 || m_setRow == nullptr || (GetClothingFlags() & kCompositedTexture) == 0)
    return 0;
  const unsigned char variations = GetNumPossibleTextureVariations();
  if (m_textureIndex >= variations) return 0;
  // Composited textures follow the plain ones in the same list, in the same order: with 4
  // variations, texture 1 has its composited one at entry 5. The range check above keeps a bad
  // index from reaching into the second half.
  const BE<uint32_t>* id = m_setRow->textureIds.at(uint32_t(m_textureIndex) + variations);
  return id != nullptr ? uint32_t(*id) : 0u;
}

int TukBodyPartHair::GetCorrespondingClothingSetIndex(Character::eSpecies species,
                                                      int dressSet) const {
  return GetCorrespondingClothingSetIndex(species, dressSet, m_clothingSetIndex);
}

// Looks for a set of the same name in the target species' list, ignoring case. Failing that, it
// picks at random among sets that fit the dress set and have the same curly flag, so repeated
// calls may differ. With no candidate, or no list, the result is 0.
int TukBodyPartHair::GetCorrespondingClothingSetIndex(Character::eSpecies species, int dressSet,
                                                      unsigned char index) const {
  const auto* list = RuqUtils::GetClothingSetList(species, GetType());
  if (list == nullptr) return 0;
  const char* name = GetClothingSetName(index);
  const uint32_t count = list->size();
  for (uint32_t i = 0; i < count; ++i) {
    if (Qv::StdC::Strnicmp(Tuk::Text(list->at(i)->name), name, 128) == 0) return static_cast<int>(i);
  }
  // Shifting by a negative count or by 32 and more is undefined; such a dress set gets an empty
  // mask, which matches no set.
  const uint32_t bit = dressSet >= 0 && dressSet < 32 ? 1u << dressSet : 0u;
  const uint32_t curl = GetClothingFlags(index) & kCurlyHair;
  std::vector<int> found;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t flags = list->at(i)->flags;
    if ((flags & bit) != 0 && (flags & kCurlyHair) == curl) found.push_back(static_cast<int>(i));
  }
  return found.empty() ? 0 : found[static_cast<size_t>(clib::rand()) % found.size()];
}

// ---- Facial feature.

EString TukBodyPartFacialFeature::GetTextureName(bool lowRes) const {
  char buffer[256] = {};
  NameBase(buffer, sizeof(buffer));
  NameStyle(buffer, sizeof(buffer));
  NameTextureVariation(buffer, sizeof(buffer));
  NameDegradationState(buffer, sizeof(buffer));
  if (lowRes) {
    const size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, sizeof(buffer) - used, "_GAME");
  }
  return EString(buffer);
}

bool TukBodyPartFacialFeature::IsValidTextureIndex(bool fix, bool report) {
  if (!IsValidClothingSetIndex(fix, report)) return false;
  // The name belongs to the set, so the set is checked first. A "none" set passes with any texture
  // index, and nothing is repaired.
  if (Qv::StdC::Stricmp(GetClothingSetName(), "none") == 0) return true;
  return TukModeledBodyPart::IsValidTextureIndex(fix, report);
}

// ---- Torso.

const char* TukBodyPartTorso::GetModelCode() const {
  // The range check comes before the full-body test, so a bad code gives an empty string even for
  // a full-body outfit.
  if (m_modelCodeIndex >= GetNumPossibleModelCodes()) return "";
  if ((GetClothingFlags() & kFullBody) != 0) return "Body";
  return TukModeledBodyPart::GetModelCode();
}

// Tests the model index against the styles of code 0, whatever the current code: with 4 styles,
// models 0 to 3 pass and 4 sends the part back to its first available stage.
void TukBodyPartTorso::Validate() {
  if (!IsValid(true, false)) return;
  const unsigned char styles = GetNumPossibleStyles(0);
  if (m_modelIndex >= styles) {
    char message[512];
    std::snprintf(message, sizeof(message), "Torso Model Index %d is invalid.  Must be in the range [0,%d]",
                  m_modelIndex, styles);
    AssertWithInfo(message);
    SwitchToFirstAvailableDegradationStage();
  }
}

uint32_t TukBodyPartTorso::Degrade() {
  const uint32_t result = TukModeledBodyPart::Degrade();
  // Runs after the base has changed the part, and even when the result reports no change. Repair
  // keeps the same order.
  UpdateRelatedData();
  return result;
}

uint32_t TukBodyPartTorso::Repair() {
  const uint32_t result = TukModeledBodyPart::Repair();
  UpdateRelatedData();
  return result;
}

int TukBodyPartTorso::GetValidClothingSetIndexes(std::vector<Tuk::ClothingSetIndexInfo>& list,
                                                 int dressSet, bool fullBody) {
  // Passes the address of the parameter, which is valid only during this call, so the collector
  // must not keep it.
  return CollectClothingSets(list, dressSet, &fullBody);
}

// ---- Eyebrows.

uint32_t TukBodyPartEyebrows::GetIconTextureID() const {
  const Tuk::BodyPartGeometryPVN6* row = GetClothingSetData();
  if (row == nullptr) return 0;
  // Same choice as for hair and facial feature, repeated because eyebrows belong to the textured
  // family and do not share that template.
  const BE<uint32_t>* id = row->iconIds.at(GetNumPossibleTextureVariations() > 5 ? 5 : 0);
  return id != nullptr ? uint32_t(*id) : 0u;
}
