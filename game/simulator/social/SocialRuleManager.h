// The social rules that choose the target's reaction to a social action. A rule's left-hand side
// (a row of "SocialLHSData") holds the conditions under which it applies and its score; its
// right-hand side (a row of "SocialRHSData") the reaction. The rule manager indexes both tables
// once per game (static maps, lists sorted by score) and finds, for an actor, a target, an action
// and a topic, the highest-scored rule whose every condition holds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "base/VECTOR.h"

class ERQuickdata;
class Neighbor;

namespace Simulation::Socializing {

class ActiveTopic;

namespace MaybeBool {
// 1: the condition must hold, -1: it must not hold, 0: it is not tested.
enum Value : int8_t { kFalse = -1, kDontCare = 0, kTrue = 1 };
}  // namespace MaybeBool

// One row of "SocialLHSData", 64 bytes, big-endian.
struct SocialLHSData {
  BE<uint16_t> action;
  uint8_t commodity;
  uint8_t actionClass;
  int8_t stcCommodityPositive;
  int8_t stcCommodity;
  int8_t stc;
  uint8_t pad7;
  BE<int16_t> targetMood;
  int8_t ltr;
  uint8_t pad11;
  BE<int16_t> minLiking;
  BE<int16_t> maxLiking;
  VECTOR<BE<int32_t>> actorTraits;
  VECTOR<BE<int32_t>> targetTraits;
  int8_t skill;
  uint8_t skillLevel;
  BE<uint16_t> actorIncreasedEffectiveness;
  BE<uint16_t> actorDecreasedEffectiveness;
  BE<uint16_t> targetIncreasedEffectiveness;
  BE<uint16_t> targetDecreasedEffectiveness;
  uint8_t pad34[2];
  RelPtr<const char> testName;
  int8_t targetCommittedElsewhere;
  int8_t targetAvoidsActorGender;
  int8_t outOfChances;
  uint8_t pad43;
  RelPtr<const char> actorAges;
  RelPtr<const char> targetAges;
  int8_t targetBetrayed;
  uint8_t pad53[3];
  BE<float> score;
  uint8_t responseCommodity;
  int8_t likingChange;
  uint8_t pad62[2];
};
static_assert(sizeof(SocialLHSData) == 64);

// One row of "SocialRHSData", 104 bytes, big-endian.
struct SocialRHSData {
  BE<uint16_t> action;
  uint8_t commodity;
  uint8_t pad3;
  BE<uint16_t> stcChange;
  uint8_t pad6[2];
  RelPtr<const char> actorIntroAnim;
  RelPtr<const char> targetIntroAnim;
  uint8_t reserved16[4];
  VECTOR<RelPtr<const char>> actorLoopAnims;
  VECTOR<RelPtr<const char>> targetLoopAnims;
  VECTOR<uint8_t> loopBytes;
  RelPtr<const char> actorOutroAnim;
  RelPtr<const char> targetOutroAnim;
  uint8_t reserved40[12];
  RelPtr<const char> beforeCallback;
  RelPtr<const char> afterCallback;
  VECTOR<BE<uint32_t>> addInteractionFlags;
  VECTOR<BE<uint32_t>> removeInteractionFlags;
  BE<uint16_t> actorTopic;
  BE<uint16_t> targetTopic;
  BE<uint16_t> raiseForTopicPerson;
  BE<uint16_t> removeTopic;
  VECTOR<uint8_t> actorMoodletsAdd;
  VECTOR<uint8_t> actorMoodletsRemove;
  VECTOR<uint8_t> targetMoodletsAdd;
  VECTOR<uint8_t> targetMoodletsRemove;
  uint8_t learnAboutTarget;
  uint8_t learnChance;
  int8_t charismaPoints;
  uint8_t pad95;
  VECTOR<BE<uint32_t>> actorTraitsRevealed;
  VECTOR<BE<uint32_t>> targetTraitsRevealed;
};
static_assert(sizeof(SocialRHSData) == 104);

// A chosen rule: its two rows (null in an empty rule) and whether the response is positive.
class SocialRule {
 public:
  SocialRule() = default;
  SocialRule(int action, const SocialLHSData* lhs);
  const SocialLHSData* GetLHS() const { return m_lhs; }
  const SocialRHSData* GetRHS() const { return m_rhs; }
  bool IsValid() const { return m_lhs != nullptr && m_rhs != nullptr; }
  void SetResultingResponsePositive(bool on) { m_positive = on; }
  bool GetResultingResponsePositive() const { return m_positive; }
  // The commodity the actor meant: the action's for an action rule, else the rule's.
  int GetIntendedCommodity() const;
  // 0 both positive, 1 neither, 3 intended positive only, 2 response positive only.
  int GetActionOutcome() const;
  bool IsSocialAccepted() const;

 private:
  const SocialLHSData* m_lhs = nullptr;
  const SocialRHSData* m_rhs = nullptr;
  bool m_positive = false;
};

class SocialRuleManager {
 public:
  SocialRuleManager() = default;
  SocialRuleManager(const SocialRuleManager&) = delete;
  SocialRuleManager& operator=(const SocialRuleManager&) = delete;

  // Indexes the two tables of the database (the objects database when none is given) once; the
  // action table of the social data must exist already.
  static void CreateDataStructures();
  static void CreateDataStructures(const ERQuickdata* database);
  static void DestroyDataStructures();

  static SocialRule FindMostSuitableRule(Neighbor* actor, Neighbor* target, int action,
                                         const std::shared_ptr<ActiveTopic>& topic);
  static const SocialLHSData* FindMostSuitableRuleLHS(Neighbor* actor, Neighbor* target, int action,
                                                      const std::shared_ptr<ActiveTopic>& topic);
  static bool IsSuitable(int action, Neighbor* actor, Neighbor* target, const SocialLHSData* lhs,
                         const std::shared_ptr<ActiveTopic>& topic);
  static const SocialRHSData* GetRHS(int action, const SocialLHSData* lhs);

  // Rules by action (0: the generic ones) and then by commodity; the outer tables are hashed, as
  // every scored candidate looks its action up in both.
  using LHSList = std::vector<const SocialLHSData*>;
  static std::unordered_map<int32_t, std::map<int32_t, LHSList>> smLHSData;
  static std::unordered_map<int32_t, std::map<int32_t, const SocialRHSData*>> smRHSData;
  static bool mDataStructureCreated;

 private:
  static void ParseLHSData(const ERQuickdata* database);
  static void ParseRHSData(const ERQuickdata* database);
};

// flag when the value is 1 or anything but -1; !flag when it is -1.
bool Test(MaybeBool::Value value, bool flag);
// The age bits of the letters C, T, Y, A and E (any case) in the text; 0 for none.
uint32_t CharStringToAgeGenderType(const char* text);

}  // namespace Simulation::Socializing

// The game's social rule manager (Globs); null outside a game.
Simulation::Socializing::SocialRuleManager* GetSocialRuleManager();
