// Look-ups of the person-appearance data that the inventory's clothing reads: body parts by name,
// clothing sets of a species and body part by name, a set's hit points and name list, and the
// body-part type info (flag 0x80: a part whose clothing can be dyed).
// PENDING(RuqUtils): the appearance data is not loaded yet. Until it is, the tables start empty
// (no body part is known by name, no clothing set exists, no type-info table) and the appearance
// loader, or a test, registers what it has with the Register functions.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Character {
// A body part of the appearance data; 25 is none.
enum eBodyPart : int { kBodyPartNone = 25 };
// A species of the appearance data, 0 to 7.
enum eSpecies : int { kSpeciesFirst = 0, kSpeciesCount = 8 };
}  // namespace Character

// A clothing set of a species and body part.
struct ClothingSetData {
  int32_t hitPoints = 0;
  std::vector<std::string> names;  // the set's name list (one entry per colour variant)
};

// A body part's row of the type-info table.
struct BodyPartTypeInfo {
  uint32_t flags = 0;  // 0x80: dyable
};

namespace RuqUtils {

struct ClothingSetEntry {
  Character::eSpecies species;
  Character::eBodyPart part;
  std::string name;
  ClothingSetData data;
};

struct Tables {
  std::vector<std::pair<std::string, Character::eBodyPart>> bodyParts;
  std::vector<ClothingSetEntry> sets;  // the index of a set is its position + 1 within its part
  std::vector<BodyPartTypeInfo> typeInfo;
  std::vector<Character::eBodyPart> typeInfoParts;  // the part of each type-info row
};

inline Tables& GetTables() {
  static Tables tables;
  return tables;
}

inline void RegisterBodyPart(const char* name, Character::eBodyPart part) {
  GetTables().bodyParts.emplace_back(name, part);
}
inline void RegisterClothingSet(Character::eSpecies species, Character::eBodyPart part,
                                const char* name, ClothingSetData data) {
  GetTables().sets.push_back({species, part, name, std::move(data)});
}
inline void RegisterBodyPartTypeInfo(Character::eBodyPart part, BodyPartTypeInfo info) {
  GetTables().typeInfo.push_back(info);
  GetTables().typeInfoParts.push_back(part);
}
inline void ResetTables() { GetTables() = Tables(); }

// The body part of that name; 25 when not found.
inline Character::eBodyPart GetBodyPartByName(const char* name) {
  if (name == nullptr) return Character::kBodyPartNone;
  for (const auto& [known, part] : GetTables().bodyParts)
    if (known == name) return part;
  return Character::kBodyPartNone;
}

// The 1-based index of the named set among the sets of the species and body part; 0 when none.
inline int GetClothingSetIndexByName(Character::eSpecies species, Character::eBodyPart part,
                                     const char* name) {
  if (name == nullptr) return 0;
  int index = 0;
  for (const ClothingSetEntry& set : GetTables().sets) {
    if (set.species != species || set.part != part) continue;
    ++index;
    if (set.name == name) return index;
  }
  return 0;
}

// The data of the set at that index; null when none.
inline const ClothingSetData* GetClothingSetData(Character::eSpecies species,
                                                 Character::eBodyPart part, int setIndex) {
  int index = 0;
  for (const ClothingSetEntry& set : GetTables().sets) {
    if (set.species != species || set.part != part) continue;
    if (++index == setIndex) return &set.data;
  }
  return nullptr;
}

// The type-info table, null when none is loaded; the row of a body part, -1 when it has none.
inline const BodyPartTypeInfo* GetBodyPartTypeInfoTable() {
  return GetTables().typeInfo.empty() ? nullptr : GetTables().typeInfo.data();
}
inline int GetBodyPartIndex(Character::eBodyPart part) {
  const auto& parts = GetTables().typeInfoParts;
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i] == part) return static_cast<int>(i);
  return -1;
}

}  // namespace RuqUtils
