// A person's fourteen skills. Each accumulates points; the skill's row of "SkillsData" gives the
// points per level, so points turn into a level from 0 up to the skill's maximum (at most 10).
// Points are multiplied by a learning multiplier; reaching a level raises event 32 on the event
// bus. Every person record owns one SkillManager.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/BE.h"

class ERQuickdata;
class Neighbor;
class ReconBuffer;

namespace Simulation::Skills {

enum SkillNames : int32_t {
  kAthletic = 0,
  kCharisma = 1,
  kCooking = 2,
  kFishing = 3,
  kGardening = 4,
  kGuitar = 5,
  kHandiness = 6,
  kLogic = 7,
  kPainting = 8,
  kCrafting = 9,
  kChess = 10,
  kKiteSurfing = 11,
  kSkating = 12,
  kWriting = 13,
  kSkillCount = 14,
  kNoSkill = 100,
};

// The tree a person's object runs to tell the player of a new skill level.
inline constexpr const char* gkSkillupTNSTreeName = "Skill Levelup TNS";

// One 80-byte row of "SkillsData" as it lies in the image.
struct SkillsData {
  uint8_t skill;
  uint8_t unused1[7];
  bool category[7];  // packed as bits 0-6; the one at offset 13 marks a skill not shown
  bool boostedByLogic;
  uint8_t maxLevel;
  uint8_t childMaxLevel;
  uint8_t unused18[2];
  BE<uint32_t> levelPoints[10];  // the step from the level before, levels 1 to 10
  bool ageGroups[5];             // child, teen, young adult, adult, elder
  uint8_t unused65[3];
  BE<uint32_t> iconShader;
  BE<uint32_t> nameKey;
  BE<uint32_t> descriptionKey;
};
static_assert(sizeof(SkillsData) == 80);

// Points that a passive influence gives.
struct SkillIncrement {
  SkillNames skill = kNoSkill;
  uint16_t amount = 0;
};

class SkillManager;

class Skill {
 public:
  Skill(Neighbor* owner, const SkillsData* data) : m_owner(owner), m_data(data) {}

  SkillNames GetSkillID() const;
  float GetCurrentPoints() const { return m_points; }
  void ChangeSkillMultiplier(float amount) { m_multiplierBonus += amount; }
  float GetMultiplierBonus() const { return m_multiplierBonus; }
  bool IsBoostByLogicSkill() const;
  int GetMaximumLevel() const;
  // Ten running totals of points per level, counting levels up to maxLevel only.
  void GetAccumulatedLevelPoints(unsigned* totals, unsigned char maxLevel) const;
  int GetCurrentLevel() const;
  // Percent of the way to the next level; 0 at the maximum.
  int GetCurrentLevelProgress() const;
  float ComputeMultiplier() const;
  void AddSkillPoints(float amount, bool applyMultiplier, bool showProgress);
  uint32_t GetCategory() const;
  // Age-type bits of the groups that may learn it.
  uint32_t GetAvailableAgeGroup() const;
  void DoStream(ReconBuffer* b, int version);

 private:
  void UpdateOnSkillIncrease(unsigned char before);
  void WishNotify(unsigned char before);
  void WishNotifySkillUp(unsigned char before, unsigned char now);
  void ShowLevelUp(int level);
  // The category flag (offset 13) of a skill that is never shown to the player.
  static constexpr int kHiddenCategory = 5;
  void AddSkillTopic(bool firstLevel, SkillNames skill);

  Neighbor* m_owner;
  const SkillsData* m_data;
  float m_multiplierBonus = 0.0f;
  float m_points = 0.0f;
};

class SkillManager {
 public:
  explicit SkillManager(Neighbor* owner);
  ~SkillManager();
  SkillManager(const SkillManager&) = delete;
  SkillManager& operator=(const SkillManager&) = delete;

  // The static table of rows, read once per run from the objects database.
  static void CreateSkillTable(const ERQuickdata* objectsDatabase);
  static void ParseSkillData(const ERQuickdata* objectsDatabase);
  static void DestroySkillTable();
  static const SkillsData* GetSkillQData(SkillNames skill);

  void AddSkillPoints(SkillNames skill, float points, bool applyMultiplier, bool showProgress);
  int GetCurrentLevel(SkillNames skill) const;
  int GetMaximumLevel(SkillNames skill) const;
  int GetCurrentLevelProgress(SkillNames skill) const;
  uint32_t GetCategory(SkillNames skill) const;
  uint32_t GetAvailableAgeGroup(SkillNames skill) const;
  Skill* GetSkill(SkillNames skill) const;
  int GetNumberOfSkillsPocessed() const;
  bool CanTakeClass(SkillNames skill) const;
  void ChangeSkillMultiplier(SkillNames skill, float amount);
  float GetOverallSkillMultiplier() const { return m_overallMultiplier; }
  // For behaviour operands: 0 age groups, 1 level, 2 progress, 3 maximum, 4 category bits.
  bool GetSkillData(SkillNames skill, short selector, short* out) const;
  void HandlePassiveSkillIncrements(const std::vector<SkillIncrement>& increments, float factor);
  // A read fails (through the buffer) when the flag map's count does not fit the data.
  void DoStream(ReconBuffer* b, int version);
  void DoStreamSkills(ReconBuffer* b, int version, int count);

 private:
  static bool InRange(SkillNames skill) { return skill >= 0 && skill < kSkillCount; }

  static std::map<SkillNames, const SkillsData*> smSkillData;
  static bool mSkillDataInitialized;

  Neighbor* m_owner;
  Skill* m_skills[kSkillCount] = {};
  float m_overallMultiplier = 1.0f;
  std::map<SkillNames, bool> m_skillFlags;
};

}  // namespace Simulation::Skills
