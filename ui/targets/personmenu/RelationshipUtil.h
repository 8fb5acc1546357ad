// Relationship predicates about the selected Tuk ("me") and another Tuk, the relationship progress
// and the icon of the relationship's state, and the sixteen person-filter codes the person menu,
// the person pickers and the phone filter their lists with.
#pragma once

#include <cstdint>

class Neighbor;
namespace Simulation::Socializing {
class Relationship;
}

namespace UI {

// The filter codes of RelationshipUtil::IsTukMatch.
enum eTukFilter : int32_t {
  kTukFilterAll = 0,
  kTukFilterFriend = 1,
  kTukFilterCoworker = 2,
  kTukFilterFamily = 3,
  kTukFilterSkillLevel = 4,
  kTukFilterSameLot = 5,
  kTukFilterSameHousehold = 6,
  kTukFilterSkillLevelOnSameLot = 7,
  kTukFilterFriendFamilyOrLikedCoworker = 8,
  kTukFilterFriendOrFamily = 9,
  kTukFilterGrownUpOnSameLot = 10,
  kTukFilterChildOrAbove = 11,
  kTukFilterChildOrAboveFriendOrFamily = 12,
  kTukFilterChildOnSameLot = 13,
  kTukFilterChildOrAboveOnSameLot = 14,
  kTukFilterCoworkerOrBoss = 15,
};

class RelationshipUtil {
 public:
  static RelationshipUtil* GetSingleton();
  static void DestroySingleton();

  // False without a selected Tuk, for a null other, for me and for a code above 15.
  bool IsTukMatch(Neighbor* other, int filter, int value, int skill) const;
  bool IsFamily(Neighbor* a, Neighbor* b) const;
  // The two have a relationship whose liking is at least `minimum` (none is made).
  bool IsFriend(Neighbor* a, Neighbor* b, int minimum) const;
  // b works with a in either of a's jobs, or a is b's boss.
  bool IsCoworker(Neighbor* a, Neighbor* b) const;
  // b is a's boss.
  bool IsBoss(Neighbor* a, Neighbor* b) const;
  bool IsSkillLevelReachMinimum(Neighbor* person, int skill, int minimum) const;
  bool IsInSameLot(Neighbor* a, Neighbor* b) const;
  bool IsInSameHousehold(Neighbor* a, Neighbor* b) const;
  // My relationship with the other (none is made); null when either is missing.
  Simulation::Socializing::Relationship* GetRelationshipWith(Neighbor* other) const;
  // (liking + 100) / 200: 0 to 1; 0 without a relationship.
  float GetRelationshipProgress(Neighbor* other) const;
  // The icon of the state of my relationship with the other (the stranger's without one); 0 for
  // a state above 17.
  uint32_t GetRelationshipShader(Neighbor* other) const;
  static uint32_t GetRelationshipStateShader(int state);

 private:
  static RelationshipUtil* s_instance;
};

}  // namespace UI
