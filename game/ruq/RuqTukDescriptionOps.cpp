// What can be done to a description once it exists: refitting it to a new age, a child from two
// parents, random looks, names, traits and wishes, costumes, the clothes linked to the household's
// inventory, and weather damage.
#include <vector>

#include "game/ruq/Genetics.h"
#include "game/ruq/MorphTargetParam.h"
#include "game/ruq/NpcTextureRandomizer.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/needs/NameBank.h"
#include "game/simulator/persons/ClothingItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/weather/service/Weather.h"
#include "platform/libc/libc.h"

namespace {

// The skin takes damage of this weather damage type; the clothes take the others.
constexpr int kSkinDamageType = 3;

// With no hook installed the answer is false, and Randomize then rolls the looks itself instead of
// handing them to NpcTextureRandomizer.
bool RandomizeAsNonPlayer() {
  const RuqServices& services = GetRuqServices();
  return services.randomizeAsNonPlayer != nullptr && services.randomizeAsNonPlayer();
}

}  // namespace

// ---- Age.

int RuqTukDescription::RandomDayOfSpan(int start, int span) {
  // An empty stage would make the modulo below divide by zero. The end of the span is exclusive:
  // start 40 with span 2 gives 40 or 41.
  if (span <= 0) return start;
  return start + clib::rand() % span;
}

// Scans the stages from youngest to oldest, so the lowest stage bit set in the age decides.
// Without `random` the result is the first day of that stage; with it, a day before the next stage
// starts. An age without a stage bit gives -1, which callers must not take for a day.
int RuqTukDescription::GetAgeFromDescription(bool random) const {
  static const unsigned kStages[] = {Character::kBaby,       Character::kChild, Character::kTeen,
                                     Character::kYoungAdult, Character::kAdult, Character::kElder};
  const unsigned age = GetAge();
  const LifeSpan* span = LifeSpan::GetSingleton();
  for (size_t i = 0; i < sizeof(kStages) / sizeof(kStages[0]); ++i) {
    if ((age & kStages[i]) == 0) continue;
    const int start = span->GetStartingAge(kStages[i]);
    if (!random) return start;
    // Elder is the last entry of kStages, so reading entry i + 1 for it would run past the array.
    // Elders draw from the first half of what is left to the maximum age: a start of 60 and a
    // maximum of 90 give 60 to 74.
    if (kStages[i] == Character::kElder)
      return RandomDayOfSpan(start, (span->GetMaximumAge() - start) / 2);
    return RandomDayOfSpan(start, span->GetStartingAge(kStages[i + 1]) - start);
  }
  return -1;
}

// Moves every outfit to the clothing sets that correspond in the new age group. The current outfit
// lives in the body parts as well as in m_dressSets, so it is converted through the parts; the
// other outfits exist just as stored indices and are converted in place.
void RuqTukDescription::UpdateAgeRelatedData(unsigned int ageGenderFlags) {
  // The flags must be stored before GetSpecies is asked, because the lookups below need the
  // species of the new age.
  m_ageGenderFlags = ageGenderFlags;
  const Character::eSpecies species = GetSpecies();
  const int current = ClampDressSet(m_currentDressSet);
  for (int i = 0; i < Character::kBodyPartCount; ++i) {
    TukBodyPart* part = m_table[i];
    if (part == nullptr) continue;
    // The index goes both to the part and to the stored current outfit. Writing one of them alone
    // would let the two drift apart.
    const int c = part->GetCorrespondingClothingSetIndex(species, current);
    part->SetClothingSetIndex(static_cast<unsigned char>(c));
    m_dressSets[current].clothingSet[i] = static_cast<uint8_t>(c);
    MakeDressSetsConsistent(i);
  }
  for (int d = 0; d < Tuk::kDressSetCount; ++d) {
    // The current outfit was converted in the loop above; a second pass would treat its new index
    // as an old one.
    if (d == current) continue;
    for (int i = 0; i < Character::kBodyPartCount; ++i) {
      const TukBodyPart* part = m_table[i];
      if (part == nullptr || !part->IsClothing()) continue;
      m_dressSets[d].clothingSet[i] = static_cast<uint8_t>(
          part->GetCorrespondingClothingSetIndex(species, d, m_dressSets[d].clothingSet[i]));
    }
  }
  InitQuickdataPointers();
  // A texture index carried over from the old age can lie past the variations the new clothing set
  // has. With 3 variations an index of 2 stays and an index of 4 falls back to 0, in the part and
  // in the stored outfit.
  for (int i = 0; i < Character::kBodyPartCount; ++i) {
    TukBodyPart* part = m_table[i];
    if (part == nullptr || part->GetTextureIndex() < part->GetNumPossibleTextureVariations())
      continue;
    part->TextureIndex() = 0;
    m_dressSets[current].texture[i] = 0;
    MakeDressSetsConsistent(i);
  }
  VerifyESRB();
}

// Builds a child: clears the description for the given age and gender, rolls complete random
// looks, then picks genes from both parents. If either parent is null the description is left
// untouched.
void RuqTukDescription::CreateFromParents(const RuqTukDescription* parentA,
                                          const RuqTukDescription* parentB,
                                          unsigned int ageGenderFlags) {
  if (parentA == nullptr || parentB == nullptr) return;
  ClearTuk(ageGenderFlags, false, true);
  Randomize(true);
  // The genes come after Randomize, which rolls skin, eyes and hair anew and would overwrite
  // whatever had been set there earlier.
  m_genetics->SelectGenesFromParents(*parentA->GetGenetics(), *parentB->GetGenetics());
}

// The species is turned back into age and gender flags for ClearTuk, and the parts that exist then
// take their defaults.
void RuqTukDescription::InitializeToDefaultCostume(Character::eSpecies species) {
  ClearTuk(RuqUtils::ConvertSpeciesToAgeGenderFlags(species), false, true);
  for (Character::eBodyPart part = Character::kHead; part < Character::kBodyPartCount; ++part)
    if (TukBodyPart* p = GetBodyPart(part)) p->SetToDefault();
}

// ---- Randomising.

void RuqTukDescription::Randomize(bool full) {
  // `full` decides whether clothes, tattoos, make-up and jewellery are rolled too. Face shape,
  // traits and wishes do not depend on it. The rolls below go to the body parts for this outfit
  // and are stored by SaveCurrentDressSet further down.
  const int dressSet = m_currentDressSet;
  const auto random = [this, dressSet](Character::eBodyPart kind, int probability) {
    if (TukBodyPart* part = GetBodyPart(kind)) part->SetToRandom(probability, dressSet);
  };
  const auto none = [this](Character::eBodyPart kind) {
    if (TukBodyPart* part = GetBodyPart(kind)) part->SetToNone();
  };
  if (RandomizeAsNonPlayer()) {
    random(Character::kHair, 100);
    NpcTextureRandomizer::GetInstance().Randomize(this);
  } else {
    // Rolls 0 to 2, although a skin colour of 3 is also accepted by the texture lookups.
    m_skinColor = static_cast<unsigned char>(clib::rand() % 3);
    m_skinTone = static_cast<unsigned char>(clib::rand() % 6);
    SetEyesColor(clib::rand() % 8);
    random(Character::kFacialFeature, 50);
    random(Character::kEyebrows, 100);
    random(Character::kHair, 100);
    // Elders take hair colour 7 without a roll. Other ages roll 0 to 6 and so do not get 7 here.
    SetHairColor((GetAge() & Character::kElder) != 0 ? 7 : clib::rand() % 7);
    if (full) {
      for (Character::eBodyPart kind :
           {Character::kTorso, Character::kLowerBody, Character::kShoes})
        random(kind, 100);
      random(Character::kTattooBack, 10);
      random(Character::kTattooTorso, 10);
      // The left arm, like the left leg below, is cleared rather than rolled, so random looks
      // carry tattoos on the right limbs at most.
      none(Character::kTattooLeftArm);
      random(Character::kTattooRightArm, 10);
      none(Character::kTattooLeftLeg);
      for (Character::eBodyPart kind :
           {Character::kTattooRightLeg, Character::kMakeUpEyes, Character::kMakeUpCheeks,
            Character::kMakeUpMouth, Character::kMakeUpFace, Character::kGloves})
        random(kind, 10);
      random(Character::kStockings, 25);
    }
  }
  if (full) {
    for (Character::eBodyPart kind : {Character::kRing, Character::kGlasses, Character::kEarring})
      random(kind, 25);
    random(Character::kBracelet, 10);
  }
  // Has to follow the last part roll, otherwise the stored outfit would miss the pieces rolled
  // after it.
  SaveCurrentDressSet();
  // The first four face regions take whole numbers from 0 to 9; the next two take a fraction of
  // the range the morph table gives for the species.
  for (int region = 0; region < 4; ++region) m_morphs[region] = float(clib::rand() % 10);
  const MorphTargetParam& morphs = MorphTargetParam::Instance();
  const int species = GetSpecies();
  for (int region = 4; region < 6; ++region) {
    // r lies in [0, 1), so the end of the range is not reached. With start -1 and range 2, a roll
    // of 0x8000 gives r = 0.5 and a value of 0.
    const float r = float(clib::rand() % 0x10000) / float(0x10000);
    m_morphs[region] =
        morphs.GetMorphValStart(species, region) + r * morphs.GetMorphValRange(species, region);
  }
  // While an NPC is being edited its traits are kept; an unset hook counts as not editing.
  const bool npcEditing = GetRuqServices().npcEditing != nullptr && GetRuqServices().npcEditing();
  if (!npcEditing) RandomizeTraits();
  // The mask removes the child and teen bits. An age made up of those alone leaves 0 and gets no
  // wish.
  if ((GetAge() & ~unsigned(Character::kChild | Character::kTeen)) != 0) RandomizeWishes();
  Verify();
  VerifyESRB();
}

// Refreshes a non-player for a new age: clothes, jewellery, traits and wishes are rolled again
// with the same chances as in Randomize. Skin, eye and hair colours and the face morphs are not
// rolled here, so the person stays recognisable.
void RuqTukDescription::RandomizeNPCDescForNewAgeType() {
  const int dressSet = m_currentDressSet;
  NpcTextureRandomizer::GetInstance().RandomizeClothes(this);
  for (Character::eBodyPart kind : {Character::kRing, Character::kGlasses, Character::kEarring})
    if (TukBodyPart* part = GetBodyPart(kind)) part->SetToRandom(25, dressSet);
  if (TukBodyPart* bracelet = GetBodyPart(Character::kBracelet))
    bracelet->SetToRandom(10, dressSet);
  // The jewellery above changed the parts alone; this stores it in the current outfit before
  // Verify runs.
  SaveCurrentDressSet();
  const bool npcEditing = GetRuqServices().npcEditing != nullptr && GetRuqServices().npcEditing();
  if (!npcEditing) RandomizeTraits();
  if ((GetAge() & ~unsigned(Character::kChild | Character::kTeen)) != 0) RandomizeWishes();
  Verify();
}

// Keeps the last name if it already equals the household's and rolls a new one otherwise. The
// first name is rolled in either case, from the list for the gender.
void RuqTukDescription::RandomizeName(const unsigned short* familyName) {
  // A bank without names (a data set without its tables) leaves the name as it was, never empty.
  const auto copy = [](unsigned short* to, const EString& name) {
    const char* text = name.c_str();
    if (text == nullptr || text[0] == 0) return;
    int i = 0;
    // Stops one unit short of kNameLength to leave room for the terminator; longer names are cut.
    // The cast to unsigned char keeps bytes above 0x7F from being sign-extended into wrong 16-bit
    // units.
    for (; text[i] != 0 && i < kNameLength - 1; ++i) to[i] = static_cast<unsigned char>(text[i]);
    to[i] = 0;
  };
  // A null or empty household name counts as different, so the last name is then rolled.
  bool same = familyName != nullptr && familyName[0] != 0;
  for (int i = 0; same && i < kNameLength; ++i) {
    // The units are compared before the end is tested, so the terminator takes part: "Ferny"
    // against "Fern" differs at index 4, where 'y' meets 0.
    if (m_lastName[i] != familyName[i]) same = false;
    if (familyName[i] == 0) break;
  }
  if (!same) copy(m_lastName, Simulation::NameBank::GetRandomLastName());
  copy(m_firstName, Simulation::NameBank::GetRandomFirstName(GetGender() == kGenderMale));
}

// Draws trait kinds without replacement until the age's quota is filled or no candidate is left.
// The set is built in a local manager and assigned at the end, which replaces the former traits as
// a whole.
void RuqTukDescription::RandomizeTraits() {
  std::vector<uint32_t> candidates;
  // Both ends are included, which makes 0x35 or 53 candidates.
  for (uint32_t kind = 0x11000000; kind <= 0x11000034; ++kind) candidates.push_back(kind);
  const Simulation::TraitManager::Dictionary& dictionary =
      Simulation::TraitManager::GetDictionary();
  Simulation::TraitManager traits;
  const int wanted = Simulation::TraitManager::GetMaxTraits(m_ageGenderFlags);
  while (traits.GetNumTraits() < wanted && !candidates.empty()) {
    const size_t at = static_cast<unsigned>(clib::rand()) % candidates.size();
    const uint32_t kind = candidates[at];
    // The kind is removed whether or not it is accepted below. This prevents duplicates and ends
    // the loop after at most 53 rounds, even if too few kinds suit the age.
    candidates.erase(candidates.begin() + static_cast<long>(at));
    // Only looked up: asking the dictionary for a kind it lacks would enter an empty trait.
    const auto found = dictionary.find(kind);
    // Flag values are compared as numbers, which relies on later life stages having the larger
    // values.
    if (found != dictionary.end() && found->second.HasRow() &&
        found->second.GetAgeGroupVisible() <= GetAge())
      traits.AddTrait(kind);
  }
  m_traits = traits;
}

void RuqTukDescription::RandomizeWishes() { m_wishes.SetRandomLifetimeWish(); }

// ---- Costumes and the household's clothes.

bool RuqTukDescription::ChangeToCostume(const char* name) {
  // An unknown costume returns false before anything has changed. A known one returns true even if
  // none of its sets could be put on.
  const Tuk::CostumesPVN6* costume = RuqUtils::GetCostumeData(name);
  if (costume == nullptr) return false;
  const Character::eSpecies species = GetSpecies();
  const Tuk::QdList<Tuk::QdText>* names = RuqUtils::GetClothingSetNames(species, costume);
  for (Character::eBodyPart kind = Character::kHead; kind < Character::kBodyPartCount; ++kind) {
    TukBodyPart* part = GetBodyPart(kind);
    const Tuk::QdText* set =
        names != nullptr ? names->at(static_cast<uint32_t>(GetBodyPartIndex(kind))) : nullptr;
    // A part the costume does not name keeps what it wears.
    if (part == nullptr || set == nullptr || Tuk::Text(*set)[0] == '\0') continue;
    const int index = RuqUtils::GetClothingSetIndexByName(species, kind, Tuk::Text(*set));
    // A set name unknown for this species and part is skipped; storing the negative index as an
    // unsigned char would select an unrelated set.
    if (index < 0) continue;
    part->SetClothingSetIndex(static_cast<unsigned char>(index));
    // Facial feature, hair and eyebrows keep their degradation stage; the other parts start the
    // costume at their first available one.
    if (kind != Character::kFacialFeature && kind != Character::kHair &&
        kind != Character::kEyebrows)
      part->SwitchToFirstAvailableDegradationStage();
  }
  Verify();
  return true;
}

// Puts an inventory item on a part and links both sides: the part points to the item and the item
// carries the wearer's ID. False means that nothing was changed.
bool RuqTukDescription::WearClothingItem(unsigned char index, short neighborId, short instanceId) {
  TukBodyPart* part = GetBodyPartByIndex(index);
  if (neighborId <= 0 || part == nullptr || !part->IsClothing() || RuqUtils::UseArchetype())
    return false;
  InventoryItems* inventory = RuqUtils::GetRUQInventory();
  if (inventory == nullptr) return false;
  // The cast gives null both for a missing item and for one that is not clothing, so one test
  // below covers the two cases.
  ClothingItem* item = dynamic_cast<ClothingItem*>(inventory->GetItemByInstanceID(instanceId));
  if (item == nullptr || !item->IsClothing() || item->GetSpecies() != GetSpecies() ||
      part->GetBodyPartIndex() != index)
    return false;
  if (part->GetClothingItem() == item) return true;
  // The item worn until now is released with neighbour ID 0 before the new one is linked;
  // otherwise it would still count as worn.
  if (ClothingItem* previous = part->GetClothingItem()) previous->SetNeighborID(0);
  part->CopyFromClothingItem(item);
  part->SetClothingItem(item);
  item->SetNeighborID(neighborId);
  return true;
}

// Turns what the person wears into inventory items, wearing each piece down by `degradeSteps`
// first. Parts that are nude, or whose clothing name has no item ID, are passed over.
void RuqTukDescription::CreateWornClothingItemsInInventory(InventoryItems* inventory,
                                                           short neighborId, int degradeSteps) {
  if (inventory == nullptr) return;
  const Character::eSpecies species = GetSpecies();
  for (Character::eBodyPart kind = Character::kHead; kind < Character::kBodyPartCount; ++kind) {
    TukBodyPart* part = GetBodyPart(kind);
    if (part == nullptr || !part->IsClothing()) continue;
    if (part->HasNudeSet() && part->GetClothingSetIndex() == part->GetNudeClothingSetIndex(species))
      continue;
    const short id =
        ClothingItem::FindClothingItemID(RuqUtils::GetBodyPartName(kind), part->GetClothingSetName());
    if (id <= 0) continue;
    // Degrading comes before CopyFromTukBodyPart below, so the new item takes over the worn state
    // and not the fresh one.
    for (int i = 0; i < degradeSteps; ++i) part->Degrade();
    auto* item = new ClothingItem(id, species);
    if (inventory->AddItem(item, static_cast<eToken_Quality>(0)) < 0) continue;
    part->SetClothingItem(item);
    item->SetNeighborID(neighborId);
    item->CopyFromTukBodyPart(part);
  }
}

// ---- Weather damage.

uint32_t RuqTukDescription::ApplyDamage(short neighborId, const Weather::DamageEvent& event,
                                        short armorScale) {
  (void)neighborId;
  // Collects the change flags of the parts and of the skin, so the caller learns from one value
  // whether something degraded.
  uint32_t result = 0;
  const int skinDamage = event[kSkinDamageType];
  int armor = 0;
  for (Character::eBodyPart kind = Character::kHead; kind < Character::kBodyPartCount; ++kind) {
    TukBodyPart* part = GetBodyPart(kind);
    if (part == nullptr) continue;
    if (part->IsClothing() && skinDamage > 0) {
      const int states = part->GetNumPossibleDegradationStates();
      const int validStyles = part->GetNumValidStyles(part->GetModelCodeIndex());
      // Counts the degradation steps still ahead over the valid styles. With 2 styles of 3 states,
      // at style 0 and state 1, that is 6 - 1 - 1 = 4.
      int remaining = validStyles * states - (states * part->GetStyleIndex() +
                                              part->GetDegradationState()) - 1;
      // A style index beyond the valid ones would make the count negative and take armour away
      // from the other clothes.
      if (remaining < 0) remaining = 0;
      // Added before the part takes its own damage below, so clothes ruined by this event still
      // shield the skin from it. 4 steps of 10 points plus 7 current points add 47.
      armor += part->GetHitPointsPerDegradationState() * remaining + part->GetCurrentHitPoints();
    }
    result |= part->ApplyDamage(event, armorScale);
  }
  if (skinDamage <= 0) return result;
  int damage = skinDamage;
  const float threshold = m_typeInfo != nullptr ? float(m_typeInfo->armorThreshold) : 0.0f;
  // The armour must exceed the threshold; meeting it is not enough. It then takes a fixed 2 *
  // armorScale off, so damage 10 at scale 3 becomes 4.
  if (float(armor) > threshold) {
    damage -= 2 * armorScale;
    if (damage < 0) damage = 0;
  }
  const int full = m_typeInfo != nullptr ? int(m_typeInfo->skinHitPoints) : 0;
  // Each round either ends the loop or uses up one skin state, so it cannot run on. With 100
  // points in state 0 of 3, damage 130 leaves a rest of 30, moves to state 1 and ends at 70
  // points.
  while (damage > 0) {
    if (m_skinHitPoints - damage >= 1) {
      m_skinHitPoints = static_cast<short>(m_skinHitPoints - damage);
      break;
    }
    int rest = damage - m_skinHitPoints;
    // At the last state the skin cannot degrade further; the hit points stay as they are and the
    // remaining damage is dropped.
    if ((DegradeSkin() & TukBodyPart::kDegradationChanged) == 0) break;
    result |= TukBodyPart::kDegradationChanged;
    if (full - rest > 0) {
      m_skinHitPoints = static_cast<short>(full - rest);
      break;
    }
    // The rest uses up the whole new state too, so another round starts from 0 points with what is
    // left.
    rest -= full;
    m_skinHitPoints = 0;
    damage = rest;
  }
  return result;
}

// Moves the skin one state on and returns 0 once the last is reached: with 3 states it goes 0, 1,
// 2 and stays. Without type info there are no states and it does not move. Hit points are left to
// the caller.
uint32_t RuqTukDescription::DegradeSkin() {
  const int states = m_typeInfo != nullptr ? int(m_typeInfo->skinDegradationStates) : 0;
  if (m_skinDegradation + 1 >= states) return 0;
  ++m_skinDegradation;
  return TukBodyPart::kDegradationChanged;
}
