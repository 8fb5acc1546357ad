#include "game/ruq/NpcTextureRandomizer.h"

#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"

namespace NpcTextureRandomizer {

void RandomizeClothes(RuqTukDescription* description) {
  if (description == nullptr) return;
  const int dressSet = description->GetCurrentDressSet();
  const Character::eSpecies species = description->GetSpecies();
  for (unsigned char i = 0; i < Character::kBodyPartCount; ++i) {
    TukBodyPart* part = description->GetBodyPartByIndex(i);
    if (part == nullptr || !part->IsClothing()) continue;
    part->SetToRandom(100, dressSet);
    if (part->HasNudeSet() && part->GetClothingSetIndex() == part->GetNudeClothingSetIndex(species))
      part->SetToDefault();
  }
  description->SaveCurrentDressSet();
}

}  // namespace NpcTextureRandomizer
