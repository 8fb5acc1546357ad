// The complete description of how one person looks: age and gender, first and last name, the 25
// body parts with their clothing, models, styles and textures, five dress sets (outfits), skin
// colour and tone, seven morph values, and the person's genetics, traits and wishes. It is built
// complete for a species, copied, repaired and streamed to and from save games (marker 0xFEED,
// version 12; versions 9 to 11 are read too).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ruq/RuqUtils.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/goals/WishesManager.h"

class Genetics;
class InventoryItems;
class ReconBuffer;
class TukBodyPart;
struct TextureBlendInfo;
struct TextureBodyPartInfo;
namespace Weather {
struct DamageEvent;
}

namespace Tuk {
// The indices one outfit gives each body part, by body-part index.
struct DressSetInfo {
  uint8_t clothingSet[Character::kBodyPartCount] = {};
  uint8_t modelCode[Character::kBodyPartCount] = {};
  uint8_t model[Character::kBodyPartCount] = {};
  uint8_t style[Character::kBodyPartCount] = {};
  uint8_t texture[Character::kBodyPartCount] = {};
};
constexpr int kMorphRegionCount = 7;
}  // namespace Tuk

class RuqEventChangeCharacter;

class RuqTukDescription {
 public:
  static constexpr int kNameLength = 32;
  static constexpr unsigned kGenderMale = Character::kMale;
  static constexpr unsigned kGenderFemale = Character::kFemale;
  static constexpr uint16_t kMarker = 0xFEED;
  static constexpr int kVersion = 12;
  // Description flag 0: the skin uses precomposited game-state textures. Flag 1: the hair shows its
  // hair-bottom model.
  static constexpr int kPrecompositedSkin = 0;
  static constexpr int kHairBottomDisplayed = 1;

  RuqTukDescription() : RuqTukDescription(Character::kAdultMale) {}
  explicit RuqTukDescription(int species);
  RuqTukDescription(const RuqTukDescription& other);
  RuqTukDescription& operator=(const RuqTukDescription&) = delete;
  virtual ~RuqTukDescription();

  // ---- Identity and age.
  virtual unsigned GetAgeGenderFlags() const { return m_ageGenderFlags; }
  virtual unsigned GetAge() const { return m_ageGenderFlags & Character::kAgeMask; }
  virtual void SetAge(Character::eAgeGenderFlags age);
  virtual unsigned GetGender() const { return m_ageGenderFlags & Character::kGenderMask; }
  virtual void SetGender(unsigned gender);
  virtual Character::eSpecies GetSpecies() const;
  virtual int GetTukType() const;
  virtual const char* GetTypeCode() const;
  bool GetFlag(int bit) const { return bit >= 0 && bit < 32 && (m_flags >> bit & 1u) != 0; }
  void SetFlag(int bit, bool on);
  uint32_t GetFlags() const { return m_flags; }
  // The age in days of the life stage (the lowest age bit): its start, or with `random` a random
  // day of it (of the first half of it for an elder); -1 without age bits.
  int GetAgeFromDescription(bool random) const;
  // start + rand() % span; the start itself for a span of 0 or less.
  static int RandomDayOfSpan(int start, int span);
  // Refits the description to new age/gender flags: clothing that corresponds in every dress set,
  // the rows of the new age group, textures the new sets do not have reset.
  void UpdateAgeRelatedData(unsigned int ageGenderFlags);
  // A child of the two parents (nothing unless both are given): reset to the flags, randomised,
  // then given the genes of parent A and parent B.
  void CreateFromParents(const RuqTukDescription* parentA, const RuqTukDescription* parentB,
                         unsigned int ageGenderFlags);
  void InitializeToDefaultCostume(Character::eSpecies species);

  unsigned short* GetFirstName() { return m_firstName; }
  unsigned short* GetLastName() { return m_lastName; }
  const unsigned short* GetFirstName() const { return m_firstName; }
  const unsigned short* GetLastName() const { return m_lastName; }
  // Copies at most 31 characters of an 8-bit text and ends the name.
  void SetFirstName(const char* name);
  void SetLastName(const char* name);
  int GetFamilyCreationOrder() const { return m_familyOrder; }
  void SetFamilyCreationOrder(int order) { m_familyOrder = order; }
  uint16_t GetMarker() const { return m_marker; }
  int GetVersion() const { return m_version; }

  // ---- Body parts.
  virtual int GetBodyPartIndex(Character::eBodyPart part) const {
    return RuqUtils::GetBodyPartIndex(part);
  }
  virtual TukBodyPart* GetBodyPart(Character::eBodyPart part) const;
  virtual TukBodyPart* GetBodyPartByIndex(unsigned char index) const;
  virtual const char* GetBodyPartName(Character::eBodyPart part) const;
  virtual unsigned char GetClothingSetIndex(Character::eBodyPart part) const;
  virtual void SetClothingSetIndex(Character::eBodyPart part, unsigned char index);
  virtual unsigned char GetTextureIndex(Character::eBodyPart part) const;
  virtual void SetTextureIndex(Character::eBodyPart part, unsigned char index);
  virtual unsigned char GetStyleIndex(Character::eBodyPart part) const;
  virtual void SetStyleIndex(Character::eBodyPart part, unsigned char index);
  virtual unsigned char GetModelCodeIndex(Character::eBodyPart part) const;
  virtual void SetModelCodeIndex(Character::eBodyPart part, unsigned char index);

  // ---- Dress sets.
  int GetCurrentDressSet() const { return m_currentDressSet; }
  void SetCurrentDressSet(int set);
  const Tuk::DressSetInfo& GetDressSet(int set) const { return m_dressSets[ClampDressSet(set)]; }
  Tuk::DressSetInfo& DressSet(int set) { return m_dressSets[ClampDressSet(set)]; }
  void LoadCurrentDressSet();
  void SaveCurrentDressSet();
  void MakeDressSetsConsistent(int index);
  // Writes a texture index of the current dress set (none for an index outside the table) and
  // copies it to the other sets.
  void SetDressSetTexture(int index, int color);

  // ---- Looks.
  virtual float GetMorphTargetValue(int region) const;
  virtual void SetMorphTargetValue(int region, float value);
  virtual float GetMorphTargetWeightScaleFactor() const { return 1.0f; }
  virtual unsigned char GetSkinColor() const { return m_skinColor; }
  virtual unsigned char& SkinColor() { return m_skinColor; }
  virtual unsigned char GetSkinTone() const { return m_skinTone; }
  virtual unsigned char& SkinTone() { return m_skinTone; }
  const char* GetSkinColorName() const;
  signed char GetSkinDegradationState() const { return m_skinDegradation; }
  short GetSkinHitPoints() const { return m_skinHitPoints; }
  void SetEyesColor(int color);
  int GetEyesColor() const;
  void SetHairColor(int color);
  int GetHairColor() const;

  // ---- Texture names of the skin quadrants (0 head, 1 body, 2 scalp).
  static const char s_TukPartsMapNames[3][6];
  void FillInTextureBlendInfo(Character::eBodyPart part, bool hiRes, TextureBlendInfo* layer,
                              int quadrant) const;
  // The layers of a quadrant (room for 32): 7 head, 11 body, 1 scalp, else 0.
  int GetBodyPartTextureInfo(int quadrant, TextureBlendInfo* layers, bool hiRes) const;
  void GetAllTexturesInfoOfQuadrant(int quadrant, std::vector<TextureBodyPartInfo>& list) const;
  std::string GetPrebakedTextureName(bool skinLayers, int quadrant) const;
  uint32_t GetSkinTextureID(int quadrant, bool game) const;
  std::string GetSkinTextureName(int quadrant, bool game) const;
  uint32_t GetSkinTexturesDatasetID(bool game) const;
  std::string GetCompositeTextureBaseName() const;
  std::string GetCompositeTextureName(const char* base, int quadrant) const;
  uint32_t GetCompositeTextureID(const char* base, int quadrant) const;
  // Clears ids and lets the head fill in the shader ids of the face presets of a creation region.
  void GetFacePresetShaderIds(int region, std::vector<uint32_t>& ids) const;
  // Setting the description from the name of a texture.
  void SetSkinColorAndToneFromTexture(const char* name);
  void SetEyesColorFromTexture(const char* name);
  void SetEyebrowsAndHairColorFromTexture(const char* name);
  void SetBeardFromTexture(const char* name);
  void SetShoesFromTexture(const char* name);
  void SetLowerBodyFromTexture(const char* name);
  void SetTorsoFromTexture(const char* name);
  void SetMakeupFromTexture(const char* name);
  void SetTattooFromTexture(const char* name);
  // The first row (set) and position (texture) of the name's id in the rows' texture lists; set
  // ends as the row count when none holds it.
  static bool GetIndicesFromTexture(const char* name,
                                    const Tuk::QdList<Tuk::BodyPartGeometryPVN6>* list,
                                    unsigned char* set, unsigned char* texture);
  static bool GetIndicesFromTexture(const char* name, const Tuk::QdList<Tuk::BodyPartSkinPVN6>* list,
                                    unsigned char* set, unsigned char* texture);
  static bool SetBodyPartIndicesFromTexture(TukBodyPart* part,
                                            const Tuk::QdList<Tuk::BodyPartGeometryPVN6>* list,
                                            const char* name);

  Simulation::TraitManager& GetTraitManager() { return m_traits; }
  void SetTraitManager(const Simulation::TraitManager& traits) { m_traits = traits; }
  Simulation::WishesManager& GetWishesManager() { return m_wishes; }
  void SetWishesManager(const Simulation::WishesManager& wishes) { m_wishes = wishes; }
  Genetics* GetGenetics() const { return m_genetics.get(); }
  const Tuk::TukPartsPVN6* GetBodyData() const { return m_bodyData; }
  const Tuk::BodyPartTypeInfoTablePVN6* GetBodyPartTypeInfoTable() const { return m_typeInfo; }

  // ---- Life cycle.
  void Init();
  virtual void ClearTuk(unsigned int ageGenderFlags, bool keepLooks, bool resetIdentity);
  virtual void CopyFrom(const RuqTukDescription& other);
  // Random looks. A non-player person (see RuqServices::randomizeAsNonPlayer) gets a random hair
  // and the non-player randomiser's skin, face, make-up or beard, tattoo and outfits; in person
  // creation skin colour and tone, eye and hair colour, face, eyebrows and hair, and with `full`
  // the clothes, tattoos and make-up. With `full` also the accessories. Then the body and face
  // morphs, random traits, a random lifetime wish for a baby, young adult or older; the dress set
  // is saved and the description verified.
  virtual void Randomize(bool full);
  // A non-player person who changed age: random clothes and accessories, traits and wish.
  void RandomizeNPCDescForNewAgeType();
  // A random first name of the person's gender; a random last name unless the last name is the
  // household's name (`familyName`, null or empty for none).
  virtual void RandomizeName(const unsigned short* familyName);
  // Up to the age group's number of random traits the age may see.
  void RandomizeTraits();
  // A random lifetime wish.
  void RandomizeWishes();
  // Applies one change of the creation screens and reports the value before and the value after:
  // clothing sets (parts 0 to 23, by next, previous, set or wearing an inventory item), textures
  // (24 to 46), styles (49, 53, 55), the hair model code (52), conditions (48, 50, 51, 54, 56:
  // next degrades, previous repairs), skin colour (60) and tone (61).
  virtual void HandleEventChangeCharacter(const RuqEventChangeCharacter& event,
                                          unsigned char& previousIndex, unsigned char& newIndex);
  // The next (forward) or previous value of the event's part, wrapped at its count; styles and
  // hair model codes skip models the set does not have, and the hair-bottom model code (1).
  unsigned char GetAdjacentIndex(const RuqEventChangeCharacter& event, bool forward) const;
  // Whether the creation screens should offer a choice for the part.
  bool ChangeEventTypeHasMoreThanOneOption(int part) const;
  void SwitchToFirstAvailableStyle(Character::eBodyPart part);
  // Dresses the person in a named costume; false when the costume does not exist. The dress sets
  // are not updated.
  virtual bool ChangeToCostume(const char* name);
  // Puts an inventory clothing item on the body part at the index; true when worn.
  bool WearClothingItem(unsigned char index, short neighborId, short instanceId);
  // Inventory items for the clothes the person wears, each degraded `degradeSteps` times.
  void CreateWornClothingItemsInInventory(InventoryItems* inventory, short neighborId,
                                          int degradeSteps);
  // Weather damage to the clothes and, for damage of type 3, to the skin; the result bits of the
  // body parts (bit 0 style changed, bit 1 degradation changed).
  virtual uint32_t ApplyDamage(short neighborId, const Weather::DamageEvent& event,
                               short armorScale);
  // The skin one degradation state further when it can be; bit 1 when it moved.
  uint32_t DegradeSkin();
  void CopyBodyPart(Character::eBodyPart part, const RuqTukDescription& other);
  void InitQuickdataPointers();
  void InitBodyPartData();
  virtual void Verify();
  virtual void VerifyESRB();
  // Reads, writes or counts the description; version is the caller's and not used.
  virtual void DoStream(ReconBuffer* stream, int version, bool withMarker);
  // The marker when the stream reads (0 otherwise).
  static uint16_t StreamReadUniqueIdentifier(ReconBuffer* stream, int version);
  // Builds the diagnostic line of a report (the text and both names); kept, not shown.
  void AssertWithInfo(const char* text) const;
  const std::string& GetLastReport() const { return m_lastReport; }

 private:
  static int ClampDressSet(int set) { return set >= 0 && set < Tuk::kDressSetCount ? set : 0; }
  void SetDefaultNames();
  void FillDressSets();

  unsigned short m_firstName[kNameLength] = {};
  unsigned short m_lastName[kNameLength] = {};
  int32_t m_familyOrder = -1;
  uint16_t m_marker = kMarker;
  signed char m_version = kVersion;
  uint32_t m_flags = 0;
  uint32_t m_ageGenderFlags = 0;
  const Tuk::TukPartsPVN6* m_bodyData = nullptr;
  const Tuk::BodyPartTypeInfoTablePVN6* m_typeInfo = nullptr;
  TukBodyPart* m_table[Character::kBodyPartCount] = {};
  Tuk::DressSetInfo m_dressSets[Tuk::kDressSetCount];
  int m_currentDressSet = Tuk::kCasual;
  float m_morphs[Tuk::kMorphRegionCount] = {};
  unsigned char m_skinColor = 0;
  unsigned char m_skinTone = 0;
  signed char m_skinDegradation = 0;
  short m_skinHitPoints = 0;
  Simulation::TraitManager m_traits;
  Simulation::WishesManager m_wishes;
  std::unique_ptr<Genetics> m_genetics;
  std::unique_ptr<TukBodyPart> m_parts[Character::kBodyPartCount];
  mutable std::string m_lastReport;
};
