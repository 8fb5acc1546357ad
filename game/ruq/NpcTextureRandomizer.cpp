/*
 * Gives a person a random look by drawing texture names from the lists of the age group and
 * handing them to the description. A name is reached through the age group, a table key or face
 * group, a sub-table index and then a draw, and a lookup that finds nothing gives null. Randomize
 * draws the skin first, then the face, tattoo and outfits, the last through the helper that
 * RandomizeClothes uses alone. The list draws share the clib::rand sequence, so reordering them
 * changes what a seed produces.
 */
#include "game/ruq/NpcTextureRandomizer.h"

#include <cstring>

#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "platform/libc/libc.h"

// ---- The tables.

void NPCTextureTables::AddPrebakedTextureTableInfo(const char* key,
                                                   std::vector<TextureTableInfo> subTables) {
  m_prebaked.emplace(key, std::move(subTables));
}

void NPCTextureTables::AddFacePrebakedTextureTableInfo(std::vector<TextureTableInfo> subTables) {
  // Each call appends one group, so adding the same lists twice would double their share of the
  // draw.
  m_faces.push_back(std::move(subTables));
}

const std::vector<TextureTableInfo>* NPCTextureTables::GetPrebaked(const char* key) const {
  // The lookup builds a std::string from the key, so it must not be null. The pointer returned
  // stays valid when other keys are added, as map nodes do not move.
  const auto found = m_prebaked.find(key);
  return found != m_prebaked.end() ? &found->second : nullptr;
}

namespace NpcTextureTablesOf {
// Each accessor gets a static of its own, which starts without lists and is filled through the Add
// methods.
#define TUKS_NPC_TABLES(name)   \
  NPCTextureTables& name() {    \
    static NPCTextureTables s;  \
    return s;                   \
  }
TUKS_NPC_TABLES(adult_male)
TUKS_NPC_TABLES(adult_female)
TUKS_NPC_TABLES(child_male)
TUKS_NPC_TABLES(child_female)
TUKS_NPC_TABLES(elder_male)
TUKS_NPC_TABLES(elder_female)
TUKS_NPC_TABLES(teen_male)
TUKS_NPC_TABLES(teen_female)
#undef TUKS_NPC_TABLES
}  // namespace NpcTextureTablesOf

// ---- The randomiser.

struct NpcTextureRandomizer::Impl {
  // The pointers lead to the accessors' statics and are not owned.
  std::map<int, NPCTextureTables*> tables;
};

NpcTextureRandomizer::NpcTextureRandomizer() : m_impl(new Impl) {
  // Calling the accessors here completes their statics before the singleton itself, so they are
  // destroyed after it. A species without an entry gets null from GetTextureTables, and its
  // persons are left unchanged.
  m_impl->tables[Character::kAdultMale] = &NpcTextureTablesOf::adult_male();
  m_impl->tables[Character::kAdultFemale] = &NpcTextureTablesOf::adult_female();
  m_impl->tables[Character::kChildMale] = &NpcTextureTablesOf::child_male();
  m_impl->tables[Character::kChildFemale] = &NpcTextureTablesOf::child_female();
  m_impl->tables[Character::kElderMale] = &NpcTextureTablesOf::elder_male();
  m_impl->tables[Character::kElderFemale] = &NpcTextureTablesOf::elder_female();
  m_impl->tables[Character::kTeenMale] = &NpcTextureTablesOf::teen_male();
  m_impl->tables[Character::kTeenFemale] = &NpcTextureTablesOf::teen_female();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
NpcTextureRandomizer::~NpcTextureRandomizer() = default;

NpcTextureRandomizer& NpcTextureRandomizer::GetInstance() {
  static NpcTextureRandomizer s_instance;
  return s_instance;
}

const NPCTextureTables* NpcTextureRandomizer::GetTextureTables(Character::eSpecies species) const {
  const auto found = m_impl->tables.find(species);
  return found != m_impl->tables.end() ? found->second : nullptr;
}

bool NpcTextureRandomizer::IsNoneTexture(const char* name) {
  // A null name does not count as "none", and the comparison is case-sensitive.
  return name != nullptr && std::strcmp(name, kNone) == 0;
}

const char* NpcTextureRandomizer::GetRandomTexture(const TextureTableInfo& list) {
  if (list.names == nullptr || list.count == 0) return nullptr;
  // A list of one does not advance the random sequence. The unsigned cast keeps the remainder from
  // being negative: with 18 names, a rand of 40 picks entry 4.
  const char* name = list.count == 1 ? list.names[0]
                                     : list.names[uint32_t(clib::rand()) % list.count];
  // "none" entries take part in the draw, so their share of the list is the chance of getting
  // nothing.
  return IsNoneTexture(name) ? nullptr : name;
}

const char* NpcTextureRandomizer::GetRandomPrebakedTexture(const NPCTextureTables& tables,
                                                           const char* key, unsigned index) {
  const std::vector<TextureTableInfo>* sub = tables.GetPrebaked(key);
  if (sub == nullptr || index >= sub->size()) return nullptr;
  return GetRandomTexture((*sub)[index]);
}

namespace {

// A name of sub-table `index` of the face table chosen for this person.
const char* FaceTexture(const std::vector<TextureTableInfo>& face, unsigned index) {
  // A person without face tables arrives here with an empty list and gets null.
  return index < face.size() ? NpcTextureRandomizer::GetRandomTexture(face[index]) : nullptr;
}

void RandomizeDressSetClothes(int dressSet, const char* key, RuqTukDescription* description,
                              const NPCTextureTables& tables) {
  // The set has to be made current first, because the part setters below take no dress set
  // argument.
  description->SetCurrentDressSet(dressSet);
  // No lists exist for gloves and stockings, so they are bared to keep earlier ones out of the new
  // outfit.
  for (Character::eBodyPart kind : {Character::kGloves, Character::kStockings})
    if (TukBodyPart* part = description->GetBodyPart(kind)) part->SetToNude();
  description->SetShoesFromTexture(
      NpcTextureRandomizer::GetRandomPrebakedTexture(tables, key, NpcTextureRandomizer::kShoes));
  description->SetLowerBodyFromTexture(NpcTextureRandomizer::GetRandomPrebakedTexture(
      tables, key, NpcTextureRandomizer::kLowerBody));
  description->SetTorsoFromTexture(
      NpcTextureRandomizer::GetRandomPrebakedTexture(tables, key, NpcTextureRandomizer::kTop));
  // Stores the outfit before the next call switches to another dress set.
  description->SaveCurrentDressSet();
}

void RandomizeAllClothes(RuqTukDescription* description, const NPCTextureTables& tables) {
  // Each helper call changes the current dress set, so the one in use is noted here and put back
  // at the end.
  const int remembered = description->GetCurrentDressSet();
  RandomizeDressSetClothes(Tuk::kCasual, "casual", description, tables);
  RandomizeDressSetClothes(Tuk::kFormal, "formal", description, tables);
  RandomizeDressSetClothes(Tuk::kSport, "sport", description, tables);
  RandomizeDressSetClothes(Tuk::kSwim, "swim", description, tables);
  RandomizeDressSetClothes(Tuk::kSleep, "sleep", description, tables);
  description->SetCurrentDressSet(remembered);
}

}  // namespace

void NpcTextureRandomizer::Randomize(RuqTukDescription* description) {
  if (description == nullptr) return;
  const NPCTextureTables* tables = GetTextureTables(description->GetSpecies());
  if (tables == nullptr) return;
  // The count is tested before the remainder to avoid dividing by zero. Unlike GetRandomTexture,
  // this draw uses up a rand call even for a list of one.
  const TextureTableInfo& skin = tables->GetSkinTextureInfo();
  // The skin list's "none" entries are not filtered here.
  description->SetSkinColorAndToneFromTexture(
      skin.count > 0 ? skin.names[uint32_t(clib::rand()) % skin.count] : nullptr);
  // The face table chosen for this person is kept for this call only.
  const std::vector<std::vector<TextureTableInfo>>& faces = tables->GetFaceTables();
  // An empty static lets the reference below bind without copying a face table.
  static const std::vector<TextureTableInfo> kNoFace;
  // One group is drawn and used for eyes, eyebrows and beard or make-up, so they match. With four
  // groups, a rand of 10 picks group 2.
  const std::vector<TextureTableInfo>& face =
      faces.empty() ? kNoFace : faces[uint32_t(clib::rand()) % faces.size()];
  description->SetEyesColorFromTexture(FaceTexture(face, kFaceEyes));
  description->SetEyebrowsAndHairColorFromTexture(FaceTexture(face, kFaceEyebrows));
  // The setter is called with null when the chance fails or "none" is drawn, so the beard or
  // make-up is decided anew each time. The other gender's setter is not called, and what was worn
  // there stays.
  if (description->GetGender() == RuqTukDescription::kGenderMale) {
    const char* beard = RuqUtils::PassesProbabilityTest(kBeardChance)
                            ? FaceTexture(face, kFaceBeardOrMakeup)
                            : nullptr;
    description->SetBeardFromTexture(beard);
  } else {
    const char* makeup = RuqUtils::PassesProbabilityTest(kMakeupChance)
                             ? FaceTexture(face, kFaceBeardOrMakeup)
                             : nullptr;
    description->SetMakeupFromTexture(makeup);
  }
  // Passing the chance can still end in null when "none" is drawn, so tattoos appear in at most
  // about 10 percent of draws.
  const char* tattoo = RuqUtils::PassesProbabilityTest(kTattooChance)
                           ? GetRandomPrebakedTexture(*tables, "body", kBodyTattoo)
                           : nullptr;
  description->SetTattooFromTexture(tattoo);
  RandomizeAllClothes(description, *tables);
}

void NpcTextureRandomizer::RandomizeClothes(RuqTukDescription* description) {
  if (description == nullptr) return;
  // The guards match those of Randomize, but skin, face and tattoo are neither drawn nor changed.
  const NPCTextureTables* tables = GetTextureTables(description->GetSpecies());
  if (tables == nullptr) return;
  RandomizeAllClothes(description, *tables);
}
