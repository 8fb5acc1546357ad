// Traits: the lasting personality features of a Tuk. The game-wide dictionary of traits read from
// the objects database's "TraitData" table (names, icons, idle animations, conflicts, social
// effects), and a person's ordered list of trait kinds with the rules for adding, replacing and
// removing them. A live person's traits are also held as commodities by its commodity manager;
// the flip-flopper shuffle changes that copy.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "base/VECTOR.h"

class ERQuickdata;
class ReconBuffer;

namespace Simulation {

// One "TraitData" row as it lies in the objects database (120 bytes, big-endian).
struct TraitDataRow {
  BE<uint32_t> kind;
  BE<uint32_t> name;         // localisation key
  BE<uint32_t> description;  // localisation key
  uint8_t ageGroupVisible;
  uint8_t unused13[3];
  VECTOR<BE<uint32_t>> conflicts;
  RelPtr<const char> idleAnimations[8];
  BE<int32_t> activeTopic;
  uint8_t unused56[13];
  uint8_t learnedRandomly;
  uint8_t unused70[2];
  BE<uint32_t> intimacyLevel;
  uint8_t unused76[8];
  BE<uint32_t> thumbnailIcon;
  BE<uint32_t> thumbnailIconSmall;
  uint8_t unused92[8];
  BE<uint16_t> increasedEffectiveness;
  BE<uint16_t> decreasedEffectiveness;
  uint8_t unused104[16];
};
static_assert(sizeof(TraitDataRow) == 120);

// One dictionary entry: what its row says (none in an empty trait), copied when the trait is
// built so that the dictionary does not depend on the image staying loaded, and the ids of its
// idle animations. The conflict list is taken only when it lies inside the image.
class Trait {
 public:
  Trait() = default;
  Trait(const TraitDataRow* row, const ERQuickdata& image);

  bool HasRow() const { return m_hasRow; }
  uint32_t GetCommodityKind() const { return m_kind; }
  uint32_t GetName() const { return m_name; }
  uint32_t GetDescription() const { return m_description; }
  uint8_t GetAgeGroupVisible() const { return m_ageGroupVisible; }
  int32_t GetActiveTopic() const { return m_activeTopic; }
  uint32_t GetIntimacyLevel() const { return m_intimacyLevel; }
  bool CanBeLearnedRandomly() const { return m_learnedRandomly; }
  uint32_t GetThumbnailIcon() const { return m_thumbnailIcon; }
  uint32_t GetThumbnailIconSmall() const { return m_thumbnailIconSmall; }
  uint16_t GetIncreasedEffectiveness() const { return m_increased; }
  uint16_t GetDecreasedEffectiveness() const { return m_decreased; }
  // Id i (0 to 7) of the idle animations; 0 outside.
  uint32_t GetIdleAnimID(int i) const { return i >= 0 && i < 8 ? m_idle[i] : 0u; }
  // True when the other trait's kind is in this trait's conflict list (read from this side only).
  bool IsConflicting(const Trait& other) const;
  bool IsConflicting(uint32_t kind) const;

 private:
  bool m_hasRow = false;
  uint32_t m_kind = 0, m_name = 0, m_description = 0;
  uint8_t m_ageGroupVisible = 0;
  int32_t m_activeTopic = 0;
  bool m_learnedRandomly = false;
  uint32_t m_intimacyLevel = 0, m_thumbnailIcon = 0, m_thumbnailIconSmall = 0;
  uint16_t m_increased = 0, m_decreased = 0;
  uint32_t m_idle[8] = {};
  std::vector<uint32_t> m_conflicts;
};

class TraitManager {
 public:
  using Dictionary = std::map<uint32_t, Trait>;

  TraitManager() = default;
  TraitManager(const TraitManager&) = default;
  TraitManager& operator=(const TraitManager&) = default;

  // --- The dictionary.
  // Enters one trait per "TraitData" row of the objects database (the game's when none is
  // given), keyed by its kind; a kind already present keeps its first trait. A missing table
  // leaves the dictionary as it is.
  static void InitData(const ERQuickdata* objectsDatabase = nullptr);
  // Empties the dictionary: its rows lie in the objects database, which is freed after this.
  static void DestroyData();
  static Dictionary& GetDictionary();
  // Whether the dictionary holds any trait read from the table.
  static bool HasTraitData();
  // The trait of the kind; a kind the dictionary lacks is entered with an empty trait.
  static const Trait& GetTrait(uint32_t kind);
  // Name and description keys, icons (0 when the kind is not in the dictionary).
  static uint32_t GetTraitName(uint32_t kind) { return GetTrait(kind).GetName(); }
  static uint32_t GetTraitDesc(uint32_t kind) { return GetTrait(kind).GetDescription(); }
  static uint32_t GetTraitIcon(uint32_t kind) { return GetTrait(kind).GetThumbnailIcon(); }
  static uint32_t GetTraitIconSmall(uint32_t kind) {
    return GetTrait(kind).GetThumbnailIconSmall();
  }
  // ORs the trait's raised and lowered social-effectiveness sets into the two given.
  static void AddSocialEffectiveness(uint32_t kind, uint16_t* raised, uint16_t* lowered);
  // 5 when any of the low 7 bits of the age/species flags is set, else 0.
  static int GetMaxTraits(uint32_t ageFlags) { return (ageFlags & 0x7F) != 0 ? 5 : 0; }
  // A random available trait of the dictionary, and its kind.
  static const Trait& GetRandomTraitFromDictionary();
  static uint32_t GetRandomTraitKind();

  // --- A person's list, in the order the traits were added.
  const std::vector<uint32_t>& GetTraits() const { return m_traits; }
  void SetTraits(const std::vector<uint32_t>& traits) { m_traits = traits; }
  int GetNumTraits() const { return static_cast<int>(m_traits.size()); }
  uint32_t GetNthTrait(int n) const {
    return n >= 0 && n < GetNumTraits() ? m_traits[size_t(n)] : 0u;
  }
  bool HasTrait(uint32_t kind) const;
  void RemoveAllTraits() { m_traits.clear(); }
  // A trait kind, not held, not unavailable, and named by no held trait's conflict list (the one
  // at position `skip` aside; -1 skips none).
  bool CanAddTrait(uint32_t kind, int skip) const;
  bool AddTrait(uint32_t kind);
  void RemoveTrait(uint32_t kind);
  // Puts the kind in place of the trait at the position; a refused kind leaves the list as it was
  // and answers false.
  bool ReplaceTrait(int position, uint32_t kind);
  bool IsConflictingTrait(uint32_t kind, int skip) const;

  // The list in the save stream, the same at every version: a signed 8-bit count, then the trait
  // kinds (32-bit). A read replaces the list; a negative count or one the data cannot hold fails.
  void DoStream(ReconBuffer* stream, int version);

 private:
  std::vector<uint32_t> m_traits;
};

// Re-rolls the traits of every person the spawner knows who has the flip-flopper trait: the
// flip-flopper trait stays and as many others as before are drawn anew.
void ShuffleTraitsForFlipFlopper();
constexpr uint32_t kFlipFlopperTrait = 0x1100000B;

}  // namespace Simulation
