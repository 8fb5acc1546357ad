// The appearance code's access to its tuning data and to a few facts of the person-creation mode:
// the three quick-data tables of appearance ("Tuk::BodyPartTypeInfoTablePVN6", "Tuk::TukPartsPVN6",
// "Tuk::CostumesPVN6", read in place as big-endian rows), the body-part index rules, the
// conversions between species and age/gender flags, the identifiers of game-state textures, and
// whether the creation mode works on an archetype.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/BE.h"
#include "base/ByteOrder.h"
#include "base/RelPtr.h"

class ERQuickdata;
class InventoryItems;

namespace Character {
// The 25 body-part kinds: 0 to 10 have geometry, 11 to 24 are textures on the skin. 25 is no body
// part as an index, 127 no row of the data.
enum eBodyPart : int {
  kHead = 0,
  kScalp,
  kFacialFeature,
  kHair,
  kTorso,
  kLowerBody,
  kShoes,
  kGlasses,
  kEarring,
  kRing,
  kBracelet,
  kEyes,
  kEyebrows,
  kTattooBack,
  kTattooTorso,
  kTattooLeftArm,
  kTattooRightArm,
  kTattooLeftLeg,
  kTattooRightLeg,
  kMakeUpEyes,
  kMakeUpCheeks,
  kMakeUpMouth,
  kMakeUpFace,
  kGloves,
  kStockings,
  kBodyPartCount = 25,
  kBodyPartNone = 25,
  kBodyPartNoRow = 127,
};
// The eight age and gender groups; 11 is none.
enum eSpecies : int {
  kSpeciesFirst = 0,
  kAdultMale = 0,
  kChildMale = 1,
  kTeenMale = 2,
  kElderMale = 3,
  kAdultFemale = 4,
  kChildFemale = 5,
  kTeenFemale = 6,
  kElderFemale = 7,
  kSpeciesCount = 8,
  kSpeciesNone = 11,
};
// Age bits and gender bits of a description's flags word.
enum eAgeGenderFlags : unsigned int {
  kBaby = 0x01,
  kChild = 0x02,
  kTeen = 0x04,
  kYoungAdult = 0x08,
  kAdult = 0x10,
  kElder = 0x20,
  kAgeMask = 0x7f,
  kMale = 0x1000,
  kFemale = 0x2000,
  kGenderMask = 0x3000,
};
}  // namespace Character

Character::eBodyPart& operator++(Character::eBodyPart& part);

namespace Tuk {
// The five outfits; bit d of a clothing-set row's flags marks dress set d.
enum eDressSet : int { kCasual = 0, kFormal, kSleep, kSport, kSwim, kDressSetCount = 5 };

// A list inside a quick-data row: a pointer to its first element, with the element count in the
// 32-bit word before that element; null is an empty list. The count and the elements are checked
// against the loaded image: a list that does not lie inside it is empty.
template <typename T>
struct QdList {
  RelPtr<const T> first;
  uint32_t size() const;
  // Null past the end.
  const T* at(uint32_t index) const { return index < size() ? first.get() + index : nullptr; }
};
static_assert(sizeof(QdList<int>) == 4);

using QdText = RelPtr<const char>;

struct BodyPartStyleInfoPVN6 {
  QdText code;
  uint8_t degradationStates;
  uint8_t degradedStyle;
  uint8_t repairStyle;
  uint8_t unused;
};
static_assert(sizeof(BodyPartStyleInfoPVN6) == 8);

struct BodyPartModelInfoPVN6 {
  QdText code;
  QdList<BodyPartStyleInfoPVN6> styles;
};
static_assert(sizeof(BodyPartModelInfoPVN6) == 8);

// One body-part kind. Flags bit 2: parts of the kind can be damaged.
struct BodyPartTypeInfoPVN6 {
  QdText name;
  BE<uint32_t> unused4;
  QdList<BodyPartModelInfoPVN6> modelCodes;
  BE<uint32_t> flags;
  BE<uint32_t> unused16;
  BE<uint32_t> unused20;
};
static_assert(sizeof(BodyPartTypeInfoPVN6) == 24);

// The first row of "Tuk::BodyPartTypeInfoTablePVN6".
struct BodyPartTypeInfoTablePVN6 {
  QdList<BodyPartTypeInfoPVN6> types;  // one per body-part index 0 to 24
  QdList<QdText> typeCodes;            // one per species 0 to 7
  BE<uint32_t> unused8[5];
  QdList<BE<float>> morphValues;
  BE<float> morphExtra;
  QdList<QdText> skinColorNames;  // one per skin colour 0 to 3
  BE<uint32_t> unused40;
  BE<int16_t> skinHitPoints;
  BE<int16_t> unused46;
  BE<float> armorThreshold;
  uint8_t skinDegradationStates;
  uint8_t unused53[3];
};
static_assert(sizeof(BodyPartTypeInfoTablePVN6) == 56);

// One clothing set of a body part (modelled parts; textured parts read the same layout but not the
// model ids).
struct BodyPartGeometryPVN6 {
  QdText name;
  QdList<BE<uint32_t>> modelIds;  // 0: the model does not exist in this set
  QdList<QdText> textureVariationNames;
  QdList<BE<uint32_t>> textureIds;
  QdList<BE<uint32_t>> iconIds;  // entry 0 is the set's icon
  BE<uint32_t> flags;            // bit d: dress set d
  BE<int32_t> hitPointsPerState;
  QdList<uint8_t> armor;  // one per weather damage type
};
static_assert(sizeof(BodyPartGeometryPVN6) == 32);
using BodyPartTexturePVN6 = BodyPartGeometryPVN6;

struct BodyPartSkinPVN6 {
  QdText name;
  QdList<BE<uint32_t>> textureIds;
  BE<uint32_t> unused;
};
static_assert(sizeof(BodyPartSkinPVN6) == 12);

// A row of "Tuk::TukPartsPVN6": one age group.
struct TukPartsPVN6 {
  QdList<BodyPartGeometryPVN6> parts[Character::kBodyPartCount];
  QdList<BodyPartSkinPVN6> skins;
};
static_assert(sizeof(TukPartsPVN6) == 104);

// A row of "Tuk::CostumesPVN6": per species one clothing-set name per body-part index.
struct CostumesPVN6 {
  BE<uint32_t> unused;
  QdList<QdText> names[Character::kSpeciesCount];  // by costume slot (see GetClothingSetNames)
};
static_assert(sizeof(CostumesPVN6) == 36);

// The text of a text field; "" for null.
inline const char* Text(const QdText& text) { return text ? text.get() : ""; }

}  // namespace Tuk

namespace RuqUtils {

// The table names.
inline constexpr const char* kTypeInfoTable = "Tuk::BodyPartTypeInfoTablePVN6";
inline constexpr const char* kPartsTable = "Tuk::TukPartsPVN6";
inline constexpr const char* kCostumesTable = "Tuk::CostumesPVN6";

// The quick-data database the tables come from: the game's (through the installed services), else
// the loaded "CREATEATUK"; null when there is none.
const ERQuickdata* GetDatabase();
// Whether [p, p + bytes) lies inside the image of the database.
bool ImageHolds(const void* p, size_t bytes);

const Tuk::BodyPartTypeInfoTablePVN6* GetBodyPartTypeInfoTable();
// The type row of a body-part index; null without the table or past its list.
const Tuk::BodyPartTypeInfoPVN6* GetBodyPartTypeInfo(Character::eBodyPart part);
const Tuk::TukPartsPVN6* GetBodyData(int species);
// The clothing-set list of a body part for a species; null for database index 127, a species
// outside 0 to 7 or no parts row.
const Tuk::QdList<Tuk::BodyPartGeometryPVN6>* GetClothingSetList(Character::eSpecies species,
                                                                  Character::eBodyPart part);
const Tuk::BodyPartGeometryPVN6* GetClothingSetData(Character::eSpecies species,
                                                    Character::eBodyPart part, unsigned char index);
const Tuk::CostumesPVN6* GetCostumeData(const char* name);
const Tuk::QdList<Tuk::QdText>* GetClothingSetNames(Character::eSpecies species,
                                                     const Tuk::CostumesPVN6* costume);

int GetBodyPartIndex(Character::eBodyPart part);
int GetBodyPartDBIndex(Character::eBodyPart part);
const char* GetBodyPartName(Character::eBodyPart part);
Character::eBodyPart GetBodyPartByName(const char* name);
int GetClothingSetIndexByName(Character::eSpecies species, Character::eBodyPart part,
                              const char* name);
int GetRandomClothingSetIndexByFlag(Character::eSpecies species, Character::eBodyPart part,
                                    int dressSet);
int GetCorrespondingClothingSetIndexByName(Character::eSpecies species, Character::eBodyPart part,
                                           const char* name, int dressSet);

uint32_t GetNoneIconTextureID();
bool UseArchetype();
short GetRUQNeighborID();
InventoryItems* GetRUQInventory();
uint32_t GetGameStateTextureID(unsigned int id, bool game);
uint32_t GetGameStateTextureID(const char* name, bool game);

Character::eSpecies ConvertAgeGenderFlagsToSpecies(unsigned int flags);
unsigned int ConvertSpeciesToAgeGenderFlags(Character::eSpecies species);
bool PassesProbabilityTest(int percent);

// The species as a table index 0 to 7, -1 for any other value.
inline int SpeciesIndex(int species) {
  return species >= 0 && species < Character::kSpeciesCount ? species : -1;
}

}  // namespace RuqUtils

template <typename T>
uint32_t Tuk::QdList<T>::size() const {
  const T* p = first.get();
  if (p == nullptr) return 0;
  const unsigned char* word = reinterpret_cast<const unsigned char*>(p) - 4;
  if (!RuqUtils::ImageHolds(word, 4)) return 0;
  const int32_t count = static_cast<int32_t>(LoadBE32(word));
  if (count <= 0 || !RuqUtils::ImageHolds(p, size_t(count) * sizeof(T))) return 0;
  return static_cast<uint32_t>(count);
}
