/*
 * Resolves a clothing row ID into the body part and clothing set it stands for, and saves, loads
 * and restyles the resulting item. The constructor turns the row's names into indices. Geometry
 * and type info are looked up afresh from species, body part and set index on each request, so
 * those three fields have to agree with one another.
 */
#include "game/simulator/persons/ClothingItem.h"

#include <cstring>

#include "game/ruq/TukBodyPart.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"

namespace {

// The damaged flag is saved from this version.
constexpr int kClothingItemFirstDamaged = 123;
// Names are compared on at most this many characters.
constexpr size_t kClothingItemNameLength = 100;
// The type-info flag of a body part whose clothing can be dyed.
constexpr uint32_t kClothingItemDyable = 0x80;

}  // namespace

ClothingItem::ClothingItem(short id, Character::eSpecies species) : m_id(id), m_species(species) {
  const ClothingItemLookup* row = InventoryItems::GetClothingItemLookupFromID(id);
  if (row == nullptr) return;
  m_bodyPart = RuqUtils::GetBodyPartByName(row->GetBodyPartName());
  m_setIndex =
      static_cast<uint8_t>(RuqUtils::GetClothingSetIndexByName(species, m_bodyPart, row->GetSetName()));
  // Without a set the item keeps 0 hit points, though the body part and set index still hold what
  // the name lookups gave.
  if (const Tuk::BodyPartGeometryPVN6* set = GetClothingSetData()) {
    m_hitPoints = set->hitPointsPerState;
    m_damaged = false;
  }
}

const Tuk::BodyPartGeometryPVN6* ClothingItem::GetClothingSetData() const {
  return RuqUtils::GetClothingSetData(m_species, m_bodyPart, m_setIndex);
}

const Tuk::BodyPartTypeInfoPVN6* ClothingItem::GetBodyPartTypeInfo() const {
  return RuqUtils::GetBodyPartTypeInfo(m_bodyPart);
}

void ClothingItem::CopyFromTukBodyPart(const TukBodyPart* part) {
  // A set index counts within one body part's sets, so taking it from another part would name a
  // different set here.
  if (part == nullptr || part->GetType() != m_bodyPart) return;
  m_setIndex = part->GetClothingSetIndex();
  m_styleIndex = part->GetStyleIndex();
  m_textureIndex = part->GetTextureIndex();
  m_degradation = part->GetDegradationState();
}

bool ClothingItem::IsDyable() const {
  const Tuk::BodyPartTypeInfoPVN6* info = GetBodyPartTypeInfo();
  const Tuk::BodyPartGeometryPVN6* set = GetClothingSetData();
  // The flag alone is not enough: with one texture variation there is nothing to change to, so the
  // set needs at least 2.
  return info != nullptr && (info->flags & kClothingItemDyable) != 0 && set != nullptr &&
         set->textureVariationNames.size() > 1;
}

void ClothingItem::DoStream(ReconBuffer* b, int version) {
  b->Recon16(&m_id);
  // The enums travel as single bytes through locals, and only a read copies them back.
  unsigned char part = static_cast<unsigned char>(m_bodyPart);
  b->Recon8(&part);
  b->Recon8(&m_setIndex);
  b->Recon8(&m_styleIndex);
  b->Recon8(&m_textureIndex);
  b->Recon8(&m_degradation);
  b->Recon16(&m_owner);
  b->ReconInt(&m_hitPoints);
  unsigned char species = static_cast<unsigned char>(m_species);
  b->Recon8(&species);
  // Older data has no byte here. Reading one anyway would shift everything streamed after it.
  if (version >= kClothingItemFirstDamaged) b->ReconBool(&m_damaged);
  if (b->IsReading()) {
    m_bodyPart = static_cast<Character::eBodyPart>(part);
    m_species = static_cast<Character::eSpecies>(species);
  }
}

short ClothingItem::FindClothingItemID(const char* bodyPart, const char* set) {
  if (bodyPart == nullptr || set == nullptr) return 0;
  const auto rows = InventoryTables::Clothing();
  for (int i = 0; i < rows.Count(); ++i) {
    const char* part = rows[i].GetBodyPartName();
    const char* name = rows[i].GetSetName();
    if (part == nullptr || name == nullptr) continue;
    // Names that differ only after the 100th character count as equal.
    if (std::strncmp(part, bodyPart, kClothingItemNameLength) == 0 &&
        std::strncmp(name, set, kClothingItemNameLength) == 0) {
      return rows[i].id;
    }
  }
  return 0;
}
