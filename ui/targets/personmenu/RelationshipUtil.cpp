/*
 * Decides whether another Tuk passes a person-menu filter and turns a relationship into a meter
 * fraction or an icon. IsTukMatch takes the selected Tuk's record and hands both records to small
 * predicates, which check their own pointers and so can be called alone. Relationship lookups here
 * pass false as the last argument and accept a null result; each caller then applies its own
 * default: no friend, progress 0, or the stranger icon.
 */
#include "ui/targets/personmenu/RelationshipUtil.h"

#include <iterator>

#include "engine/resource/EResourceManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

RelationshipUtil* RelationshipUtil::s_instance = nullptr;

namespace {
constexpr float kMaxLiking = 100.0f;
constexpr float kMinLiking = -100.0f;
// The lowest person kind of a grown-up (young adult, adult, elder, person buddy) and the child's.
constexpr int16_t kGrownUpKind = 3;
constexpr int16_t kChildKind = 1;

// Indexed by the numeric value of the long-term relationship state, so the order must follow that
// enumeration: 0 and 1 both give the stranger, 5 the friend, 17 the spouse. The strings are
// resource names passed to CalcId, so their spelling matters as well.
constexpr const char* kStateIcons[] = {
    "RELATIONSHIPS_STATE_STRANGER",       "RELATIONSHIPS_STATE_STRANGER",
    "RELATIONSHIPS_STATE_AQUAINTANCE",    "RELATIONSHIPS_STATE_DISLIKED",
    "RELATIONSHIPS_STATE_FRIEND_DISTANT", "RELATIONSHIPS_STATE_FRIEND",
    "RELATIONSHIPS_STATE_FRIEND_GOOD",    "RELATIONSHIPS_STATE_FRIEND_BEST",
    "RELATIONSHIPS_STATE_FRIEND_OLD",     "RELATIONSHIPS_STATE_FRIEND_BFF",
    "RELATIONSHIPS_STATE_DATE",           "RELATIONSHIPS_STATE_EX_SPOUSE",
    "RELATIONSHIPS_STATE_EX_ROMANCE",     "RELATIONSHIPS_STATE_ENEMY",
    "RELATIONSHIPS_STATE_ENEMY_OLD",      "RELATIONSHIPS_STATE_PARTNERS",
    "RELATIONSHIPS_STATE_FIANCEE",        "RELATIONSHIPS_STATE_SPOUSE",
};

// Accepts null, so a lookup's result can be passed straight in.
const Simulation::Socializing::LongTermRelationship* LongTermOf(
    const Simulation::Socializing::Relationship* relationship) {
  return relationship != nullptr ? relationship->GetLTR() : nullptr;
}
}  // namespace

// Created on first use; a call after DestroySingleton builds a new instance, so callers should not
// keep the old pointer.
RelationshipUtil* RelationshipUtil::GetSingleton() {
  if (s_instance == nullptr) s_instance = new RelationshipUtil;
  return s_instance;
}

void RelationshipUtil::DestroySingleton() {
  delete s_instance;
  s_instance = nullptr;
}

// The meaning of value depends on the filter: the least liking where friends are tested, the least
// level where skills are. The skill argument counts only for the two skill filters, and the
// remaining filters ignore both.
bool RelationshipUtil::IsTukMatch(Neighbor* other, int filter, int value, int skill) const {
  Neighbor* me = PanelSelectedRecord();
  // The selected Tuk never matches itself, not even with kTukFilterAll, and nobody matches while
  // no Tuk is selected.
  if (me == nullptr || other == nullptr || other == me) return false;
  switch (filter) {
    case kTukFilterAll:
      return true;
    case kTukFilterFriend:
      return IsFriend(me, other, value);
    case kTukFilterCoworker:
      return IsCoworker(me, other);
    case kTukFilterFamily:
      return IsFamily(me, other);
    case kTukFilterSkillLevel:
      return IsSkillLevelReachMinimum(other, skill, value);
    case kTukFilterSameLot:
      return IsInSameLot(me, other);
    case kTukFilterSameHousehold:
      return IsInSameHousehold(me, other);
    case kTukFilterSkillLevelOnSameLot:
      return IsSkillLevelReachMinimum(other, skill, value) && IsInSameLot(me, other);
    case kTukFilterFriendFamilyOrLikedCoworker:
      return IsFriend(me, other, value) || IsFamily(me, other) ||
             (IsCoworker(me, other) && GetRelationshipProgress(other) > 0.0f);
    case kTukFilterFriendOrFamily:
      return IsFriend(me, other, value) || IsFamily(me, other);
    case kTukFilterGrownUpOnSameLot:
      return IsInSameLot(me, other) && int16_t(other->GetTukType()) >= kGrownUpKind;
    case kTukFilterChildOrAbove:
      return other->IsChildOrAbove();
    case kTukFilterChildOrAboveFriendOrFamily:
      return other->IsChildOrAbove() && (IsFriend(me, other, value) || IsFamily(me, other));
    case kTukFilterChildOnSameLot:
      return IsInSameLot(me, other) && int16_t(other->GetTukType()) == kChildKind;
    case kTukFilterChildOrAboveOnSameLot:
      return IsInSameLot(me, other) && other->IsChildOrAbove();
    case kTukFilterCoworkerOrBoss:
      return IsCoworker(me, other) || IsBoss(me, other);
    default:
      return false;
  }
}

bool RelationshipUtil::IsFamily(Neighbor* a, Neighbor* b) const {
  if (a == nullptr || b == nullptr) return false;
  // Blood or marriage decides; sharing a household is not enough.
  return a->IsBloodRelated(b) || a->IsMarriedTo(b);
}

bool RelationshipUtil::IsFriend(Neighbor* a, Neighbor* b, int minimum) const {
  Simulation::Socializing::RelationshipManager* relationships = GetRelationshipManager();
  if (a == nullptr || b == nullptr || relationships == nullptr) return false;
  const auto* longTerm =
      LongTermOf(relationships->GetRelationship(a->GetGUID(), b->GetGUID(), false));
  // The bound is inclusive: with a minimum of 40, a liking of 40 passes and 39.5 fails. Without a
  // relationship the answer is false however low the minimum is.
  return longTerm != nullptr && longTerm->GetLiking() >= float(minimum);
}

// Asks the career manager of a about b, while IsBoss asks that of b about a. Swapping the
// arguments of either can therefore change the answer.
bool RelationshipUtil::IsCoworker(Neighbor* a, Neighbor* b) const {
  if (a == nullptr || b == nullptr) return false;
  const Simulation::Careers::CareerManager* careers = a->GetCareerManager();
  if (careers == nullptr) return false;
  const int32_t guid = b->GetGUID();
  return careers->IsCoworkerOf(guid, false) || careers->IsCoworkerOf(guid, true) ||
         careers->IsBossOf(b);
}

bool RelationshipUtil::IsBoss(Neighbor* a, Neighbor* b) const {
  if (a == nullptr || b == nullptr) return false;
  const Simulation::Careers::CareerManager* careers = b->GetCareerManager();
  return careers != nullptr && careers->IsBossOf(a);
}

bool RelationshipUtil::IsSkillLevelReachMinimum(Neighbor* person, int skill, int minimum) const {
  // A minimum of 0 passes before any lookup, so it also accepts a Tuk without the skill, or even a
  // null person.
  if (minimum == 0) return true;
  const Simulation::Skills::SkillManager* skills =
      person != nullptr ? person->GetSkillManager() : nullptr;
  const Simulation::Skills::Skill* record =
      skills != nullptr ? skills->GetSkill(Simulation::Skills::SkillNames(skill)) : nullptr;
  // The level is read as an unsigned byte, so it compares as 0 to 255.
  return record != nullptr && int(uint8_t(record->GetCurrentLevel())) >= minimum;
}

bool RelationshipUtil::IsInSameLot(Neighbor* a, Neighbor* b) const {
  if (a == nullptr || b == nullptr) return false;
  // The cast gives null for a record without a person or with one of another class, and such a Tuk
  // is never on the same lot as anyone.
  const auto* personA = dynamic_cast<const cXPerson*>(a->GetPerson());
  const auto* personB = dynamic_cast<const cXPerson*>(b->GetPerson());
  if (personA == nullptr || personB == nullptr) return false;
  return personA->GetCurrentLot() == personB->GetCurrentLot();
}

bool RelationshipUtil::IsInSameHousehold(Neighbor* a, Neighbor* b) const {
  return a != nullptr && b != nullptr && a->GetFamily() == b->GetFamily();
}

Simulation::Socializing::Relationship* RelationshipUtil::GetRelationshipWith(
    Neighbor* other) const {
  Neighbor* me = PanelSelectedRecord();
  Simulation::Socializing::RelationshipManager* relationships = GetRelationshipManager();
  if (me == nullptr || other == nullptr || relationships == nullptr) return nullptr;
  return relationships->GetRelationship(me, other, false);
}

float RelationshipUtil::GetRelationshipProgress(Neighbor* other) const {
  const auto* longTerm = LongTermOf(GetRelationshipWith(other));
  if (longTerm == nullptr) return 0.0f;
  // Maps a liking of -100 to 100 onto 0 to 1: -100 gives 0, 0 gives 0.5 and 40 gives 140 / 200 =
  // 0.7. A result of 0 can thus mean either the lowest liking or no relationship.
  return (longTerm->GetLiking() + kMaxLiking) / (kMaxLiking - kMinLiking);
}

uint32_t RelationshipUtil::GetRelationshipStateShader(int state) {
  // The bound comes from the table's own size, so adding an icon extends the valid range; a state
  // outside it gives 0.
  if (state < 0 || state >= int(std::size(kStateIcons))) return 0;
  return EResourceManager::CalcId(kStateIcons[state], true);
}

uint32_t RelationshipUtil::GetRelationshipShader(Neighbor* other) const {
  const auto* longTerm = LongTermOf(GetRelationshipWith(other));
  // State 1 stands in when there is no long-term relationship and selects the stranger icon.
  return GetRelationshipStateShader(longTerm != nullptr ? int(longTerm->GetCurrentLTR()) : 1);
}

}  // namespace UI
