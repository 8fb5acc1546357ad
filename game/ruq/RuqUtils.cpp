/*
 * Finds appearance rows in the quick-data tables and converts between species, age and gender
 * flags, body-part indexes and texture identifiers. A lookup goes from the database to a table
 * row, then to a list in that row and an element of it; a gap at any step comes out as null, an
 * empty name, the none part or index 0. The service callbacks are the shared state: they are read
 * again on each call, so answers follow the services installed last. Each callback is optional and
 * is tested before it is called.
 */
#include "game/ruq/RuqUtils.h"

#include <cstdio>
#include <vector>

#include "base/EChecksum.h"
#include "base/StdC.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceManager.h"
#include "game/ruq/RuqServices.h"
#include "game/simulator/persons/InventoryItems.h"
#include "platform/libc/libc.h"

namespace {

RuqServices gRuqServices;

// The names of the age groups, the rows of the parts table, by species.
const char* const kRuqAgeGroupNames[Character::kSpeciesCount] = {
    "adult male",   "child male",   "teen male",   "elder male",
    "adult female", "child female", "teen female", "elder female"};

// The costume row's list of each species (adult male, adult female, child male, child female, teen
// male, teen female, elder male, elder female in the row).
constexpr int kRuqCostumeSlot[Character::kSpeciesCount] = {0, 2, 4, 6, 1, 3, 5, 7};

// The caller must pair the table name with its row type, since the rows are read in place. The
// result points at the table's own row, not at a copy; no database, no table and an empty table
// all give null.
template <typename T>
const T* FirstRow(const char* tableName) {
  const ERQuickdata* db = RuqUtils::GetDatabase();
  if (db == nullptr) return nullptr;
  const ERQTable<T>* table = nullptr;
  if (!db->GetTable(tableName, &table) || table->rowCount <= 0) return nullptr;
  return table->rows.get();
}

// Like FirstRow, but picks the row by name. A null name is turned away before it reaches the
// database.
template <typename T>
const T* NamedRow(const char* tableName, const char* rowName) {
  const ERQuickdata* db = RuqUtils::GetDatabase();
  if (db == nullptr || rowName == nullptr) return nullptr;
  const ERQTable<T>* table = nullptr;
  const T* row = nullptr;
  if (!db->GetTable(tableName, &table) || !db->GetRow(table, rowName, &row)) return nullptr;
  return row;
}

}  // namespace

// Copies the struct, so the caller's need not outlive the call. Null puts back a default
// RuqServices.
void SetRuqServices(const RuqServices* services) {
  gRuqServices = services != nullptr ? *services : RuqServices();
}
const RuqServices& GetRuqServices() { return gRuqServices; }

// Steps without wrapping: after kStockings (24) comes 25, which equals kBodyPartCount and so ends
// a loop that runs below the count.
Character::eBodyPart& operator++(Character::eBodyPart& part) {
  part = static_cast<Character::eBodyPart>(static_cast<int>(part) + 1);
  return part;
}

namespace RuqUtils {

const ERQuickdata* GetDatabase() {
  // An installed callback may still return null; the lookup then goes on to the fallback below.
  if (gRuqServices.quickdata != nullptr) {
    if (const ERQuickdata* db = gRuqServices.quickdata()) return db;
  }
  // Without the game's database, the creation data if it is loaded (no load is started here).
  return static_cast<const ERQuickdata*>(_quickdataman.GetRef("CREATEATUK"));
}

// Every QdList is checked through this before its count or elements are read. The size test comes
// first so that the subtraction cannot wrap, and comparing the offset with size minus bytes avoids
// an overflowing sum. In an image of 100 bytes, a 4-byte read passes at offset 96 and fails at 97.
bool ImageHolds(const void* p, size_t bytes) {
  const ERQuickdata* db = GetDatabase();
  if (db == nullptr || db->GetImage() == nullptr) return false;
  const auto* begin = static_cast<const unsigned char*>(db->GetImage());
  const auto* at = static_cast<const unsigned char*>(p);
  return at >= begin && bytes <= db->GetImageSize() &&
         static_cast<size_t>(at - begin) <= db->GetImageSize() - bytes;
}

const Tuk::BodyPartTypeInfoTablePVN6* GetBodyPartTypeInfoTable() {
  return FirstRow<Tuk::BodyPartTypeInfoTablePVN6>(kTypeInfoTable);
}

const Tuk::BodyPartTypeInfoPVN6* GetBodyPartTypeInfo(Character::eBodyPart part) {
  const Tuk::BodyPartTypeInfoTablePVN6* table = GetBodyPartTypeInfoTable();
  const int index = GetBodyPartDBIndex(part);
  return table != nullptr && index != Character::kBodyPartNoRow ? table->types.at(index) : nullptr;
}

// The species must be checked before it indexes the name array, which has entries for 0 to 7 only.
const Tuk::TukPartsPVN6* GetBodyData(int species) {
  if (SpeciesIndex(species) < 0) return nullptr;
  return NamedRow<Tuk::TukPartsPVN6>(kPartsTable, kRuqAgeGroupNames[species]);
}

// Index 127 has to be caught here because parts has just 25 entries. A result that is not null can
// still be an empty list.
const Tuk::QdList<Tuk::BodyPartGeometryPVN6>* GetClothingSetList(Character::eSpecies species,
                                                                  Character::eBodyPart part) {
  const int index = GetBodyPartDBIndex(part);
  if (index == Character::kBodyPartNoRow) return nullptr;
  const Tuk::TukPartsPVN6* body = GetBodyData(species);
  return body != nullptr ? &body->parts[index] : nullptr;
}

const Tuk::BodyPartGeometryPVN6* GetClothingSetData(Character::eSpecies species,
                                                    Character::eBodyPart part,
                                                    unsigned char index) {
  const auto* list = GetClothingSetList(species, part);
  return list != nullptr ? list->at(index) : nullptr;
}

const Tuk::CostumesPVN6* GetCostumeData(const char* name) {
  return NamedRow<Tuk::CostumesPVN6>(kCostumesTable, name);
}

// The row orders its lists differently from eSpecies, so the species goes through the slot table:
// child male (1) reads list 2 and adult female (4) reads list 1.
const Tuk::QdList<Tuk::QdText>* GetClothingSetNames(Character::eSpecies species,
                                                     const Tuk::CostumesPVN6* costume) {
  if (costume == nullptr || SpeciesIndex(species) < 0) return nullptr;
  return &costume->names[kRuqCostumeSlot[species]];
}

// Differs from GetBodyPartDBIndex only in the answer for a part outside 0 to 24: 25 here, 127
// there. Neither answer may be used to index a table.
int GetBodyPartIndex(Character::eBodyPart part) {
  return part >= 0 && part < Character::kBodyPartCount ? part : Character::kBodyPartNone;
}

int GetBodyPartDBIndex(Character::eBodyPart part) {
  return part >= 0 && part < Character::kBodyPartCount ? part : Character::kBodyPartNoRow;
}

const char* GetBodyPartName(Character::eBodyPart part) {
  const Tuk::BodyPartTypeInfoPVN6* type = GetBodyPartTypeInfo(part);
  return type != nullptr ? Tuk::Text(type->name) : "";
}

// Compares without regard to case, over at most 64 characters. The second loop bound keeps the
// result a real body part even if the table lists more than 25 types.
Character::eBodyPart GetBodyPartByName(const char* name) {
  const Tuk::BodyPartTypeInfoTablePVN6* table = GetBodyPartTypeInfoTable();
  if (table == nullptr || name == nullptr) return Character::kBodyPartNone;
  const uint32_t count = table->types.size();
  for (uint32_t i = 0; i < count && i < Character::kBodyPartCount; ++i) {
    if (Qv::StdC::Strnicmp(Tuk::Text(table->types.at(i)->name), name, 64) == 0)
      return static_cast<Character::eBodyPart>(i);
  }
  return Character::kBodyPartNone;
}

// Returns 0 both for a match on the first set and for no match, so a caller cannot tell the two
// apart.
int GetClothingSetIndexByName(Character::eSpecies species, Character::eBodyPart part,
                              const char* name) {
  const auto* list = GetClothingSetList(species, part);
  if (list == nullptr || name == nullptr) return 0;
  const uint32_t count = list->size();
  for (uint32_t i = 0; i < count; ++i) {
    if (Qv::StdC::Strnicmp(Tuk::Text(list->at(i)->name), name, 128) == 0) return static_cast<int>(i);
  }
  return 0;
}

// Collects the sets marked for the outfit and draws one of them. Casual returns set 0 without
// looking at the flags, and so does an outfit that no set is marked for; no random number is used
// up in either case.
int GetRandomClothingSetIndexByFlag(Character::eSpecies species, Character::eBodyPart part,
                                    int dressSet) {
  const auto* list = GetClothingSetList(species, part);
  if (list == nullptr || dressSet == Tuk::kCasual) return 0;
  // A shift by a negative count or by 32 or more is undefined, so such an outfit gets an empty
  // mask that matches no set. Swim (4) gives 1 << 4 = 16.
  const uint32_t bit = dressSet >= 0 && dressSet < 32 ? 1u << dressSet : 0u;
  std::vector<int> found;
  const uint32_t count = list->size();
  for (uint32_t i = 0; i < count; ++i) {
    if ((list->at(i)->flags & bit) != 0) found.push_back(static_cast<int>(i));
  }
  if (found.empty()) return 0;
  return found[static_cast<size_t>(clib::rand()) % found.size()];
}

// Prefers the set of the same name and falls back to a draw by outfit. The search is written out
// here because GetClothingSetIndexByName answers 0 for a missing name, which would look like a
// match on set 0.
int GetCorrespondingClothingSetIndexByName(Character::eSpecies species, Character::eBodyPart part,
                                           const char* name, int dressSet) {
  const auto* list = GetClothingSetList(species, part);
  if (list != nullptr && name != nullptr) {
    const uint32_t count = list->size();
    for (uint32_t i = 0; i < count; ++i) {
      if (Qv::StdC::Strnicmp(Tuk::Text(list->at(i)->name), name, 128) == 0) return static_cast<int>(i);
    }
  }
  return GetRandomClothingSetIndexByFlag(species, part, dressSet);
}

uint32_t GetNoneIconTextureID() {
  char name[128];
  std::snprintf(name, sizeof(name), "%s%s%s", "RUQ_", "none", "_ICON");
  return EResourceManager::CalcId(name, true);
}

// True only while a family or person creation screen is open and the mode is 0, 5, 6 or 7. Without
// a uidbGetInt callback the mode counts as 0, which is an archetype mode.
bool UseArchetype() {
  const RuqServices& s = gRuqServices;
  const bool creating = (s.familyCreationOpen != nullptr && s.familyCreationOpen()) ||
                        (s.personCreationOpen != nullptr && s.personCreationOpen());
  if (!creating) return false;
  const int mode = s.uidbGetInt != nullptr ? s.uidbGetInt("RUQ_mode") : 0;
  return mode == 0 || (mode >= 5 && mode <= 7);
}

// Gives 0 unless family creation is open; GetRUQInventory takes 0 and negative ids as no
// neighbour.
short GetRUQNeighborID() {
  const RuqServices& s = gRuqServices;
  if (s.familyCreationOpen == nullptr || !s.familyCreationOpen()) return 0;
  return static_cast<short>(s.uidbGetInt != nullptr ? s.uidbGetInt("RUQ_neighborID") : 0);
}

// Falls back to the initial family inventory in three cases: an archetype is being edited, there
// is no neighbour id, or that neighbour has no inventory.
InventoryItems* GetRUQInventory() {
  const short id = GetRUQNeighborID();
  if (UseArchetype() || id <= 0) return InventoryItems::GetInitialFamilyInventory();
  InventoryItems* own = InventoryItems::GetInventoryByNeighborID(id);
  return own != nullptr ? own : InventoryItems::GetInitialFamilyInventory();
}

// Works from an identifier alone by carrying its checksum on over the suffix, which gives the
// identifier of the full name with "_GAME" appended. An id of 0 stays 0 instead of turning into a
// suffix checksum.
uint32_t GetGameStateTextureID(unsigned int id, bool game) {
  const bool option = gRuqServices.displayGameAssets != nullptr && gRuqServices.displayGameAssets();
  if (id == 0 || !(option || game)) return id;
  return EChecksum::ComputeSymbol("_GAME", id);
}

// Here the name is at hand, so the suffix is joined to it before the identifier is computed.
uint32_t GetGameStateTextureID(const char* name, bool game) {
  const bool option = gRuqServices.displayGameAssets != nullptr && gRuqServices.displayGameAssets();
  if (name == nullptr) return 0;
  if (!(option || game)) return EResourceManager::CalcId(name, true);
  char buffer[256];
  std::snprintf(buffer, sizeof(buffer), "%s%s", name, "_GAME");
  return EResourceManager::CalcId(buffer, true);
}

// Matches the whole word, so exactly one age bit and one gender bit must be set and no others;
// 0x3008, with both genders, gives kSpeciesNone. Baby and child both become child, young adult and
// adult both become adult.
Character::eSpecies ConvertAgeGenderFlagsToSpecies(unsigned int flags) {
  switch (flags) {
    case 0x1008:
    case 0x1010:
      return Character::kAdultMale;
    case 0x1001:
    case 0x1002:
      return Character::kChildMale;
    case 0x1004:
      return Character::kTeenMale;
    case 0x1020:
      return Character::kElderMale;
    case 0x2008:
    case 0x2010:
      return Character::kAdultFemale;
    case 0x2001:
    case 0x2002:
      return Character::kChildFemale;
    case 0x2004:
      return Character::kTeenFemale;
    case 0x2020:
      return Character::kElderFemale;
    default:
      return Character::kSpeciesNone;
  }
}

// Not an exact inverse of the conversion above, since each species has one fixed word: 0x1010
// becomes adult male, which comes back as 0x1008. The table is in eSpecies order.
unsigned int ConvertSpeciesToAgeGenderFlags(Character::eSpecies species) {
  static constexpr unsigned int kFlags[Character::kSpeciesCount] = {
      0x1008, 0x1002, 0x1004, 0x1020, 0x2008, 0x2002, 0x2004, 0x2020};
  return SpeciesIndex(species) >= 0 ? kFlags[species] : 0;
}

// The remainder runs from 0 to 99, so 25 passes on 0 to 24, 0 never passes and 100 always does.
bool PassesProbabilityTest(int percent) { return clib::rand() % 100 < percent; }

}  // namespace RuqUtils
