// One body part of a person description: which clothing set it wears (or which face, hair,
// make-up, tattoo...) and within it the model code, model, style, texture variation and
// degradation stage. The 25 kinds are made by CreateInstance; the modelled kinds (0 to 10) derive
// from TukModeledBodyPart, the textured kinds (11 to 24) from TukTexturedBodyPart.
//
// Data is repaired, never rejected: every check takes fix and report; a value out of range is
// reported (when asked) through the owner's AssertWithInfo, repaired (when asked) and checked again.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EString.h"
#include "engine/graphics/TRect.h"
#include "game/ruq/RuqUtils.h"

class ClothingItem;
class ReconBuffer;
class RuqTukDescription;
namespace Weather {
struct DamageEvent;
}

namespace Tuk {
// One choosable clothing set of the creation screens' lists.
struct ClothingSetIndexInfo {
  uint32_t iconTextureId = 0;
  int16_t inventoryInstanceId = 0;
  uint8_t clothingSetIndex = 0;
  uint8_t flags = 0;  // the low 8 bits of the set's flags
};
// A mask of clothing-set flag bits, as the data gives them.
using eClothingSetIndexInfoFlag = uint32_t;
}  // namespace Tuk

class TukBodyPart {
 public:
  // Result bits of ApplyDamage, Degrade and Repair.
  static constexpr uint32_t kStyleChanged = 1u << 0;
  static constexpr uint32_t kDegradationChanged = 1u << 1;
  // The type row's flag of kinds that can be damaged.
  static constexpr uint32_t kCanBeDamaged = 2;

  // A new part of the kind bound to the species; null for a kind outside 0 to 24.
  static TukBodyPart* CreateInstance(Character::eBodyPart kind, Character::eSpecies species);

  TukBodyPart() = default;
  virtual ~TukBodyPart() = default;
  TukBodyPart(const TukBodyPart&) = delete;
  TukBodyPart& operator=(const TukBodyPart&) = delete;

  // Binding to an owner description or to a species, and to the quick-data rows.
  virtual void Init(RuqTukDescription* owner);
  virtual void Init(Character::eSpecies species);
  virtual void CopyFrom(const TukBodyPart* other);
  virtual void DoStream(ReconBuffer* stream, int version) = 0;

  // The validity chain.
  virtual bool IsValid(bool fix, bool report);
  virtual bool IsValidClothingSetIndex(bool fix, bool report);
  virtual bool IsValidModelCodeIndex(bool fix, bool report);
  virtual bool IsValidStyleIndex(bool fix, bool report);
  virtual bool IsValidTextureIndex(bool fix, bool report);
  virtual bool IsValidDegradationState(bool fix, bool report);
  virtual void Validate() { IsValid(true, false); }

  // What the kind is (the table of kinds).
  virtual Character::eBodyPart GetType() const = 0;
  int GetBodyPartIndex() const { return RuqUtils::GetBodyPartIndex(GetType()); }
  virtual bool IsClothing() const;
  virtual bool IsLayered() const;
  virtual bool UseStyleCodeInTextureName() const;
  virtual int GetLayoutMapNumber() const;
  // Where the part lays into its skin texture, in a 256 by 256 space: the whole space for every kind.
  virtual TRect<unsigned short> GetLayoutMapRect() const { return TRect<unsigned short>(0, 0, 256, 256); }
  virtual int GetImageModelSetType() const;
  bool IsModeled() const { return GetType() <= Character::kBracelet; }

  // The clothing set and its row.
  virtual void SetClothingSetIndex(unsigned char index);
  uint32_t GetClothingFlags() const;
  uint32_t GetClothingFlags(unsigned char index) const;
  const Tuk::BodyPartGeometryPVN6* GetClothingSetData() const { return m_setRow; }
  const Tuk::QdList<Tuk::BodyPartGeometryPVN6>* GetBodyPartData() const { return m_setList; }

  // Counts.
  unsigned char GetNumPossibleClothingSets() const;
  unsigned char GetNumPossibleModelCodes() const;
  unsigned char GetNumPossibleStyles(unsigned char code) const;
  virtual unsigned char GetNumValidStyles(unsigned char code) const;
  virtual unsigned char GetNumPossibleModels() const;
  unsigned char GetNumPossibleTextureVariations() const;
  unsigned char GetNumPossibleDegradationStates() const;
  virtual bool IsGeneric() const;

  // Codes and names.
  virtual const char* GetModelCode() const;
  const char* GetStyleCode() const;
  virtual const char* GetClothingSetName() const;
  const char* GetClothingSetName(unsigned char index) const;
  const char* GetTextureVariationName() const;
  virtual EString GetTextureName(bool lowRes) const;
  virtual EString GetReflectionMaskName(bool lowRes) const;
  EString GetIconTextureName() const;
  virtual uint32_t GetTextureID(bool lowRes) const;
  virtual uint32_t GetCompositedTextureID(bool lowRes, int location) const;
  virtual uint32_t GetReflectionMaskID(bool lowRes) const;
  virtual uint32_t GetIconTextureID() const;
  virtual uint32_t GetNoneIconTextureID() const;
  void GetTextureVariationsIconID(std::vector<uint32_t>& ids, unsigned char index) const;

  // Choosing a clothing set.
  int GetDefaultClothingSetIndex(Character::eSpecies species) const;
  int GetNoneClothingSetIndex(Character::eSpecies species) const;
  int GetNudeClothingSetIndex(Character::eSpecies species) const;
  bool HasNoneSet() const;
  bool HasNudeSet() const;
  virtual int GetRandomClothingSetIndex(Character::eSpecies species, int dressSet) const;
  virtual int GetCorrespondingClothingSetIndex(Character::eSpecies species, int dressSet) const;
  virtual int GetCorrespondingClothingSetIndex(Character::eSpecies species, int dressSet,
                                               unsigned char index) const;
  void SetToDefault();
  void SetToNone();
  void SetToNude();
  void SetToRandom(int probability, int dressSet = Tuk::kCasual);
  void SetRandomClothingSetWithFlag(int dressSet, Tuk::eClothingSetIndexInfoFlag flag, bool wanted);
  virtual int GetValidClothingSetIndexes(std::vector<Tuk::ClothingSetIndexInfo>& list, int dressSet,
                                         bool fullBody);
  int GetValidClothingSetIndexes(std::vector<Tuk::ClothingSetIndexInfo>& list, int dressSet);
  virtual int GetClothingSetUIIndex();

  // Index conversions (the head counts its models across its model codes).
  virtual unsigned char CalculateModelCodeIndexFromStyleIndex(unsigned char style) const;
  virtual unsigned char CalculateModelIndexFromModelCodeIndexAndStyleIndex(unsigned char code,
                                                                           unsigned char style) const;
  virtual unsigned char CalculateModelCodeIndexFromModelIndex(unsigned char model) const;
  virtual unsigned char CalculateStyleIndexFromModelIndex(unsigned char model) const;
  virtual int ConvertModelCodeToMorphRegion(unsigned char code) const;
  virtual unsigned char GetDegradationModelCodeIndex() const { return m_modelCodeIndex; }

  virtual void SwitchToFirstAvailableDegradationStage() = 0;
  virtual void SwitchToFirstAvailableStyle() = 0;
  virtual void UpdateRelatedData() {}

  // Weather damage.
  virtual uint8_t GetArmorValue(int damageType);
  virtual int32_t GetHitPointsPerDegradationState();
  virtual bool GetIsDamaged() const;
  virtual void SetIsDamaged(bool damaged);
  virtual int GetCurrentHitPoints() const;
  virtual void SetCurrentHitPoints(int points);
  virtual uint32_t ApplyDamage(const Weather::DamageEvent& event, short armorScale);
  virtual uint32_t Degrade();
  virtual uint32_t Repair();

  // Owner and identity.
  RuqTukDescription* GetOwner() const { return m_owner; }
  Character::eSpecies GetCurrentSpecies() const;
  Character::eSpecies GetSpeciesField() const { return m_species; }
  const char* GetCharacterType() const;
  bool GetCharacterFlag(int bit) const;
  void SetCharacterFlag(int bit, bool on);
  void AssertWithInfo(const char* text) const;
  const Tuk::BodyPartTypeInfoPVN6* GetBodyPartTypeInfo() const { return m_typeRow; }
  ClothingItem* GetClothingItem() const { return m_clothingItem; }
  void SetClothingItem(ClothingItem* item) { m_clothingItem = item; }
  void CopyFromClothingItem(ClothingItem* item);
  uint32_t GetPartFlags() const { return m_partFlags; }

  unsigned char GetClothingSetIndex() const { return m_clothingSetIndex; }
  unsigned char GetTextureIndex() const { return m_textureIndex; }
  unsigned char& TextureIndex() { return m_textureIndex; }
  unsigned char& StyleIndex() { return m_styleIndex; }
  unsigned char& ModelIndex() { return m_modelIndex; }
  unsigned char& ModelCodeIndex() { return m_modelCodeIndex; }
  unsigned char& DegradationState() { return m_degradationState; }
  unsigned char GetStyleIndex() const { return m_styleIndex; }
  unsigned char GetModelIndex() const { return m_modelIndex; }
  unsigned char GetModelCodeIndex() const { return m_modelCodeIndex; }
  unsigned char GetDegradationState() const { return m_degradationState; }

 protected:
  // The model-code and style rows at an index pair; null when out of range.
  const Tuk::BodyPartModelInfoPVN6* ModelCodeRow(unsigned char code) const;
  const Tuk::BodyPartStyleInfoPVN6* StyleRow(unsigned char code, unsigned char style) const;
  // Reports (when asked) a formatted message; the pattern of every check.
  void Report(bool report, const char* format, ...) const;
  const char* TypeRowName() const { return m_typeRow != nullptr ? Tuk::Text(m_typeRow->name) : ""; }
  // Name pieces.
  void NameBase(char* buffer, size_t size) const;
  void NameStyle(char* buffer, size_t size) const;
  void NameTextureVariation(char* buffer, size_t size) const;
  void NameDegradationState(char* buffer, size_t size) const;
  // The first model of the current set whose id is not 0, into the three model indices.
  void TakeFirstExistingModel();
  // The choosable sets of the dress set into list (the torso passes its full-body wish).
  int CollectClothingSets(std::vector<Tuk::ClothingSetIndexInfo>& list, int dressSet,
                          const bool* fullBody);
  // Whether the kind takes weather damage through ApplyDamage (else empty results).
  virtual bool TakesDamage() const;

  RuqTukDescription* m_owner = nullptr;
  uint32_t m_partFlags = 0;
  const Tuk::BodyPartTypeInfoPVN6* m_typeRow = nullptr;
  ClothingItem* m_clothingItem = nullptr;
  unsigned char m_clothingSetIndex = 0;
  unsigned char m_modelCodeIndex = 0;
  unsigned char m_modelIndex = 0;
  unsigned char m_styleIndex = 0;
  unsigned char m_textureIndex = 0;
  unsigned char m_degradationState = 0;
  uint16_t m_characterFlags = 0;
  Character::eSpecies m_species = Character::kAdultMale;
  // The family's links: the clothing-set list of this part for the species, and the current row.
  const Tuk::QdList<Tuk::BodyPartGeometryPVN6>* m_setList = nullptr;
  const Tuk::BodyPartGeometryPVN6* m_setRow = nullptr;
};
