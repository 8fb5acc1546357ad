// A piece of clothing ("ClothingItems" row) of a species, possibly owned by one person.
//
// Payload: s16 clothing ID; u8 body part; u8 set, style and texture index and degradation state;
// s16 owner neighbour ID; s32 hit points; u8 species; from version 123 the damaged flag.
#pragma once

#include "game/ruq/RuqUtils.h"
#include "game/simulator/persons/InventoryItem.h"

class TukBodyPart;

class ClothingItem : public InventoryItem {
 public:
  ClothingItem() = default;
  ClothingItem(short id, Character::eSpecies species);

  short GetID() const override { return m_id; }
  int GetGuid() const override { return -1; }
  int GetCategory() const override { return kClothingItem; }
  short GetOwnerID() const override { return m_owner; }
  short GetData(int index) const override { return (void)index, 0; }
  bool IsClothing() const override { return true; }
  bool IsDyable() const override;
  void DoStream(ReconBuffer* b, int version) override;

  short GetNeighborID() const { return m_owner; }
  void SetNeighborID(short id) { m_owner = id; }
  Character::eBodyPart GetBodyPart() const { return m_bodyPart; }
  uint8_t GetClothingSetIndex() const { return m_setIndex; }
  uint8_t GetStyleIndex() const { return m_styleIndex; }
  uint8_t GetTextureIndex() const { return m_textureIndex; }
  uint8_t GetDegradationState() const { return m_degradation; }
  virtual Character::eSpecies GetSpecies() const { return m_species; }
  bool GetIsDamaged() const { return m_damaged; }
  void SetIsDamaged(bool on) { m_damaged = on; }
  int GetCurrentHitPoints() const { return m_hitPoints; }
  void SetCurrentHitPoints(int points) { m_hitPoints = points; }
  const Tuk::BodyPartGeometryPVN6* GetClothingSetData() const;
  const Tuk::BodyPartTypeInfoPVN6* GetBodyPartTypeInfo() const;
  // Takes the part's clothing set, style, texture and degradation when it covers the item's body
  // part; otherwise nothing.
  void CopyFromTukBodyPart(const TukBodyPart* part);

  // The clothing ID of the first "ClothingItems" row with that body-part and set name (compared
  // on at most 100 characters); 0 when none.
  static short FindClothingItemID(const char* bodyPart, const char* set);

 private:
  int m_hitPoints = 0;
  short m_owner = 0;
  short m_id = 0;
  Character::eBodyPart m_bodyPart = Character::kBodyPartNone;
  uint8_t m_setIndex = 0;
  uint8_t m_styleIndex = 0;
  uint8_t m_textureIndex = 0;
  uint8_t m_degradation = 0;
  Character::eSpecies m_species = Character::kSpeciesFirst;
  bool m_damaged = false;
};
