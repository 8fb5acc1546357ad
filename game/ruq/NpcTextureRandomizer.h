// Random looks for persons the player does not make. For the person's age group the randomiser
// draws, from lists of texture names built into the program, a skin, a face hair colour group,
// eyes, eyebrows (which also set the hair colour), a beard for males or make-up for females, a
// tattoo, and one outfit (shoes, lower body, top) for each of the five dress sets, and hands each
// name to the description, which turns it into body-part indices. A drawn "none" gives the
// description nothing of that kind.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ruq/RuqUtils.h"

class RuqTukDescription;

// One list of texture names (constant data of the program, not owned) and its count.
struct TextureTableInfo {
  TextureTableInfo() = default;
  TextureTableInfo(const char* const* names, uint32_t count) : names(names), count(count) {}
  const char* const* names = nullptr;
  uint32_t count = 0;
};

// All lists of one age group: the skin list, the prebaked tables by key ("body", "scalp",
// "casual", "formal", "sport", "swim", "sleep") and the face tables, one per face hair colour group.
class NPCTextureTables {
 public:
  // A key already present keeps its first sub-tables.
  void AddPrebakedTextureTableInfo(const char* key, std::vector<TextureTableInfo> subTables);
  void AddFacePrebakedTextureTableInfo(std::vector<TextureTableInfo> subTables);
  void SetSkinTextureInfo(const TextureTableInfo& skin) { m_skin = skin; }
  const TextureTableInfo& GetSkinTextureInfo() const { return m_skin; }
  // The sub-tables of a key; null when the key is not registered.
  const std::vector<TextureTableInfo>* GetPrebaked(const char* key) const;
  const std::vector<std::vector<TextureTableInfo>>& GetFaceTables() const { return m_faces; }

 private:
  TextureTableInfo m_skin;
  std::map<std::string, std::vector<TextureTableInfo>> m_prebaked;
  std::vector<std::vector<TextureTableInfo>> m_faces;
};

// The tables of each age group, made on first use and kept for the life of the program.
namespace NpcTextureTablesOf {
NPCTextureTables& adult_male();
NPCTextureTables& adult_female();
NPCTextureTables& child_male();
NPCTextureTables& child_female();
NPCTextureTables& elder_male();
NPCTextureTables& elder_female();
NPCTextureTables& teen_male();
NPCTextureTables& teen_female();
}  // namespace NpcTextureTablesOf

class NpcTextureRandomizer {
 public:
  // The none marker and the keys of the prebaked tables.
  static constexpr const char* kNone = "none";
  // Sub-tables of the outfit tables, the face tables and the body table.
  static constexpr unsigned kShoes = 0, kLowerBody = 1, kTop = 2;
  static constexpr unsigned kFaceEyes = 1, kFaceEyebrows = 2, kFaceBeardOrMakeup = 3;
  static constexpr unsigned kBodyTattoo = 1;
  // Chances in percent of a beard (males), make-up (females) and a tattoo.
  static constexpr int kBeardChance = 50, kMakeupChance = 10, kTattooChance = 10;

  static NpcTextureRandomizer& GetInstance();
  ~NpcTextureRandomizer();
  NpcTextureRandomizer(const NpcTextureRandomizer&) = delete;
  NpcTextureRandomizer& operator=(const NpcTextureRandomizer&) = delete;

  // Skin, face, hair colour, beard or make-up, tattoo and all five dress sets. A description of
  // an age group without tables is left as it was.
  void Randomize(RuqTukDescription* description);
  // The five dress sets only; the current dress set stays current.
  void RandomizeClothes(RuqTukDescription* description);

  // The tables of an age group; null outside 0 to 7.
  const NPCTextureTables* GetTextureTables(Character::eSpecies species) const;
  // One name of a list (entry 0 of a list of one, else entry rand() % count); null when the name
  // is "none" or the list is empty.
  static const char* GetRandomTexture(const TextureTableInfo& list);
  // Sub-table `index` of a prebaked table; null when the key or sub-table is missing.
  static const char* GetRandomPrebakedTexture(const NPCTextureTables& tables, const char* key,
                                              unsigned index);
  static bool IsNoneTexture(const char* name);

 private:
  NpcTextureRandomizer();
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
