/*
 * Fills a child's description from two parents, each reached through a Genetics wrapper around its
 * own description. SelectGenesFromParents runs the steps, which read the parents and write through
 * the child's m_owner. Some features are copied whole from one parent by PickOne, while others are
 * drawn from the range between the two. The child's dress set and its age and gender flags must be
 * set beforehand, because the hair and trait steps read them. The steps share one rand() sequence,
 * so adding or reordering draws changes the results for a given seed.
 */
#include "game/ruq/Genetics.h"

#include <set>
#include <vector>

#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/needs/CommodityKind.h"
#include "platform/libc/libc.h"

namespace {

// Both ends of each range are included. Face regions are copied from one parent, body regions are
// blended.
constexpr int kFaceRegionFirst = 0, kFaceRegionLast = 3;
constexpr int kBodyRegionFirst = 4, kBodyRegionLast = 6;

// Whether the dictionary holds the trait, read from its table, visible to the age group or a younger
// one. The dictionary is only looked in: asking it for a kind it lacks would enter an empty trait
// that keeps the table's row out when the table is read later.
bool Known(uint32_t kind, unsigned maxAgeGroup) {
  const Simulation::TraitManager::Dictionary& dictionary = Simulation::TraitManager::GetDictionary();
  const auto found = dictionary.find(kind);
  return found != dictionary.end() && found->second.HasRow() &&
         found->second.GetAgeGroupVisible() <= maxAgeGroup;
}

}  // namespace

// Defined here and not in the header, so another source file that calls it needs an instantiation
// made here in order to link.
template <typename T>
T Genetics::PickOne(T a, T b) {
  return (clib::rand() & 1) == 0 ? a : b;
}

unsigned char Genetics::DiscreteRandom(unsigned char a, unsigned char b) {
  // Working in int lets the span reach 256 for 0 and 255 without wrapping to zero. For 6 and 3 the
  // span is 4, so a rand() of 10 gives 3 + 2 = 5.
  const int lo = a < b ? a : b;
  const int hi = a < b ? b : a;
  return static_cast<unsigned char>(lo + clib::rand() % (hi - lo + 1));
}

float Genetics::ContinuousRandom(float a, float b) {
  const double lo = a < b ? a : b;
  const double hi = a < b ? b : a;
  // A rand() of 0 gives the lower value and 32767 the higher one; a larger draw would overshoot.
  return static_cast<float>(lo + (double(clib::rand()) / 32767.0) * (hi - lo));
}

// ---- Forwarding.

int Genetics::GetHairColor() const { return m_owner->GetHairColor(); }
void Genetics::SetHairColor(int color) { m_owner->SetHairColor(color); }
int Genetics::GetEyesColor() const { return m_owner->GetEyesColor(); }
void Genetics::SetEyesColor(int color) { m_owner->SetEyesColor(color); }
unsigned char Genetics::GetSkinColor() const { return m_owner->GetSkinColor(); }
unsigned char& Genetics::SkinColor() { return m_owner->SkinColor(); }
unsigned char Genetics::GetSkinTone() const { return m_owner->GetSkinTone(); }
unsigned char& Genetics::SkinTone() { return m_owner->SkinTone(); }
float Genetics::GetMorphTargetValue(int region) const { return m_owner->GetMorphTargetValue(region); }
void Genetics::SetMorphTargetValue(int region, float value) {
  m_owner->SetMorphTargetValue(region, value);
}
Simulation::TraitManager& Genetics::GetTraitManager() const { return m_owner->GetTraitManager(); }
void Genetics::SetTraitManager(const Simulation::TraitManager& traits) {
  m_owner->SetTraitManager(traits);
}

// A description without a hair part counts as not curly.
bool Genetics::HasCurlyHair() const {
  const TukBodyPart* hair = m_owner->GetBodyPart(Character::kHair);
  return hair != nullptr && (hair->GetClothingFlags() & kCurlyHairFlag) != 0;
}

// ---- Inheritance.

void Genetics::SelectGenesFromParents(const Genetics& first, const Genetics& second) {
  SelectHairGenes(first, second);
  SelectSkinGenes(first, second);
  SelectEyesGenes(first, second);
  SelectFacialTraits(first, second);
  SelectBodyMorph(first, second);
  SelectTraits(first, second);
}

void Genetics::SelectHairGenes(const Genetics& first, const Genetics& second) {
  SetHairColor(PickOne(first.GetHairColor(), second.GetHairColor()));
  // Drawn apart from the colour, so a child can have one parent's colour and the other's
  // curliness.
  const bool curly = PickOne(first.HasCurlyHair(), second.HasCurlyHair());
  if (TukBodyPart* hair = m_owner->GetBodyPart(Character::kHair))
    hair->SetRandomClothingSetWithFlag(m_owner->GetCurrentDressSet(), kCurlyHairFlag, curly);
}

void Genetics::SelectSkinGenes(const Genetics& first, const Genetics& second) {
  const bool bothDark = first.IsDarkSkinned() && second.IsDarkSkinned();
  const bool bothLight = first.IsLightSkinned() && second.IsLightSkinned();
  const bool mixed = (first.IsDarkSkinned() && second.IsLightSkinned()) ||
                     (first.IsLightSkinned() && second.IsDarkSkinned());
  // Two light parents with colours 0 and 1 and tones 2 and 5 give colour 0 or 1 and any whole tone
  // from 2 to 5.
  if (bothDark || bothLight) {
    SkinColor() = PickOne(first.GetSkinColor(), second.GetSkinColor());
    SkinTone() = DiscreteRandom(first.GetSkinTone(), second.GetSkinTone());
  } else if (mixed) {
    SkinColor() = PickOne(first.GetSkinColor(), second.GetSkinColor());
    // Tests the child's own colour, so it must follow the line above. Neither parent's tone is
    // used here.
    SkinTone() = IsDarkSkinned() ? 0 : 5;
  } else {
    // Reached when at least one parent's colour is above 2. A single draw picks the parent, which
    // keeps colour and tone a matching pair.
    const Genetics* parent = PickOne(&first, &second);
    SkinColor() = parent->GetSkinColor();
    SkinTone() = parent->GetSkinTone();
  }
}

void Genetics::SelectEyesGenes(const Genetics& first, const Genetics& second) {
  SetEyesColor(PickOne(first.GetEyesColor(), second.GetEyesColor()));
}

void Genetics::SelectFacialTraits(const Genetics& first, const Genetics& second) {
  // Each region has its own draw, so a face can mix both parents.
  for (int region = kFaceRegionFirst; region <= kFaceRegionLast; ++region)
    SetMorphTargetValue(region, PickOne(first.GetMorphTargetValue(region),
                                        second.GetMorphTargetValue(region)));
}

void Genetics::SelectBodyMorph(const Genetics& first, const Genetics& second) {
  for (int region = kBodyRegionFirst; region <= kBodyRegionLast; ++region)
    SetMorphTargetValue(region, ContinuousRandom(first.GetMorphTargetValue(region),
                                                 second.GetMorphTargetValue(region)));
}

// The parents take turns giving one trait each, starting with a randomly picked one. With five
// wanted and enough acceptable traits, the leading parent gives three and the trailing one two.
// The set is built in a local manager and then handed to the child whole.
void Genetics::SelectTraits(const Genetics& first, const Genetics& second) {
  const Genetics* leading = PickOne(&first, &second);
  const Genetics* trailing = leading == &first ? &second : &first;
  Simulation::TraitManager traits;
  const int wanted = Simulation::TraitManager::GetMaxTraits(m_owner->GetAgeGenderFlags());
  bool leadingDry = false, trailingDry = false;
  while (traits.GetNumTraits() < wanted) {
    if (!leadingDry && !PickOneTraitFromParent(*leading, traits)) leadingDry = true;
    // The count is tested again because the leading parent may just have filled the last place.
    if (traits.GetNumTraits() < wanted && !trailingDry &&
        !PickOneTraitFromParent(*trailing, traits))
      trailingDry = true;
    // Random traits fill the gap only once both parents have run out. The break is needed because
    // that fill may add fewer than asked, leaving the loop condition true.
    if (leadingDry && trailingDry) {
      SelectRandomTraits(wanted - traits.GetNumTraits(), traits);
      break;
    }
  }
  SetTraitManager(traits);
}

bool Genetics::PickOneTraitFromParent(const Genetics& parent, Simulation::TraitManager& traits) {
  // A copy, so erasing candidates leaves the parent's traits alone. Each call starts from the full
  // list again, and AddTrait decides about kinds drawn before.
  std::vector<uint32_t> candidates = parent.GetTraitManager().GetTraits();
  while (!candidates.empty()) {
    // The cast to unsigned keeps the index from going negative.
    const size_t at = static_cast<unsigned>(clib::rand()) % candidates.size();
    const uint32_t kind = candidates[at];
    candidates.erase(candidates.begin() + static_cast<long>(at));
    if (Known(kind, kMaxInheritedAgeGroup) && traits.AddTrait(kind)) return true;
  }
  return false;
}

int Genetics::SelectRandomTraits(int count, Simulation::TraitManager& traits) {
  // This count has to match the kinds GetRandomTraitKind can return: if too high, the loop below
  // might never end; if too low, it could stop early.
  int available = 0;
  for (uint32_t kind = Simulation::kFirstTrait;
       kind < Simulation::kFirstTrait + Simulation::kTraitCount; ++kind)
    if (!Simulation::IsTraitUnavailable(static_cast<Simulation::CommodityKind>(kind))) ++available;
  std::set<uint32_t> tried;
  int added = 0;
  while (added < count && int(tried.size()) < available) {
    const uint32_t drawn = Simulation::TraitManager::GetRandomTraitKind();
    // Refused kinds are recorded too, and a repeat does not grow the set, so its size is the
    // number of different kinds drawn.
    tried.insert(drawn);
    if (Known(drawn, kMaxInheritedAgeGroup) && traits.AddTrait(drawn)) ++added;
  }
  return added;
}
