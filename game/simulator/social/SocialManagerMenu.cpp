// The social manager's candidate actions for a target: the social pie menu's entries and the
// autonomous person's wish to talk to a target and its choice of an action.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/Opportunity.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/ActiveTopics.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"
#include "game/simulator/social/SocialRuleManager.h"

namespace Simulation::Socializing {

namespace {

// Fixed action lists of the menu.
constexpr int kNewConversationGreets[] = {194, 198};
constexpr int kGreetings[] = {191, 202};
constexpr int kVisitorActions[] = {211, 212, 43, 44};
constexpr int kGoodbye = 184, kGoodbyeFriend = 185, kGoodbyeRomantic = 186, kGoodbyeAngry = 187;
constexpr int kOpportunityRequestAction = 360;
constexpr int kOpportunityTargetEventAction = 133;
constexpr int kOpportunityTargetAction = 361;
// The charisma level is added to this base to get the topic: level 1 gives 210 and level 3 gives
// 212.
constexpr int kCharismaTopicBase = 209;
// Entries of one counter: 7 in a sub-menu, 7 more in its "More".
constexpr int kEntriesPerMenu = 7;
// Sharing one counter between two groups makes them share this limit as well. Entries 0 to 6 go to
// the menu itself and 7 to 13 under its "More", so one nested "More" is the deepest
// AddActionsForPieMenu produces.
constexpr int kEntriesPerCounter = 14;
// Counts what the opportunity menu has placed, including the request entry.
constexpr int kOpportunityEntries = 14;
constexpr int kOpportunityCompletedEvent = 28;
constexpr int kOpportunityListenedEvent = 321;
constexpr int kSeductiveSTC = 19, kHotSTC = 20;
constexpr int kAmorousTraitDesire = 0x1100000C;
constexpr int kFamilyTrait = 0x1100000A;
// Trait codes that are also used as commodity kinds: GetHighestDesireWithCommodity asks the
// commodity manager for the amount missing under the same number.
constexpr uint32_t kTraitDesires[] = {0x11000022, 0x11000009, 0x11000004, 0x11000011};
constexpr uint32_t kTraitFriendly = 0x1100001A;
constexpr uint32_t kLonerTraitForDesire = 0x1100001D;
constexpr uint32_t kTraitEveryActionAlike = 0x1100001B;
constexpr uint32_t kTraitShy = 0x1100002E;
constexpr float kFamilyScoreFactor = 3.0f;
constexpr float kPeerMultiplier = 1.5f;
// Autonomy draws at random among this many of the best scores, which keeps its choice from being
// the same one each time.
constexpr int kBestChoices = 5;
constexpr int kPlayerApproachSeconds = 900;
constexpr float kPlayerApproachDistance = 10.0f;
// Inclusive: a pair that last talked exactly 24 hours ago still gets the regular menu.
constexpr int kRegularWithinHours = 24;

int32_t MenuNowSeconds() { return GameTime::Now().GetSecondsSinceEpoch(); }

const SocialManagerData* Data() { return GetSocialManagerData(); }

const SocialActionData* ActionRowOf(int action) {
  const SocialManagerData* data = Data();
  return data != nullptr ? data->GetActionQuickData().GetSocialAction(action) : nullptr;
}

// Null when the manager or either person is missing. Callers treat that like a pair that has no
// relationship, so the result has to be tested before use.
Relationship* RelationshipOf(Neighbor* a, Neighbor* b) {
  RelationshipManager* relationships = GetRelationshipManager();
  return relationships != nullptr && a != nullptr && b != nullptr
             ? relationships->GetRelationship(a, b, false)
             : nullptr;
}

// The long-term state of the pair; strangers without a relationship (or before its first state).
int CurrentLTR(const Relationship* r) {
  const int state = r != nullptr ? int(r->GetLTR()->GetCurrentLTR()) : 0;
  return state != 0 ? state : int(LTR::kStranger);
}

// Looks up the relationship's raw state, without the stranger fallback of CurrentLTR. A pair
// without a relationship therefore has no row here, though it counts as strangers in the action
// tables.
const SocialLTRData* LTRRow(const Relationship* r) {
  const RelationshipManager* relationships = GetRelationshipManager();
  const LongTermRelationshipQuickData* rows =
      relationships != nullptr ? relationships->GetLongTermRelationshipQuickData() : nullptr;
  return r != nullptr && rows != nullptr ? rows->GetLTRData(r->GetLTR()->GetCurrentLTR()) : nullptr;
}

// The commodity a person wants with a target, looked up once: a fixed commodity, or the long-term
// row's alternative that replaces the row's own on a coin flip each time it is asked.
struct DesiredCommodity {
  int desired = 0;
  int alternative = 0;
  // With desired 2 and alternative 5, each call gives one or the other by a coin flip. With
  // desired 0 and alternative 5 the result is 5 and no coin is flipped, because the test for 0
  // comes first. If neither is usable the result is Friendly, so a caller never gets 0.
  int Draw() const {
    int d = desired;
    if (alternative >= 1 && alternative <= 9 && (d == 0 || RandomUtil::CoinFlip())) d = alternative;
    return d != 0 ? d : int(Commodity::kFriendly);
  }
};

// A seductive or hot short-term context overrides the long-term row and leaves no alternative, so
// Draw then gives Amorous without a flip. Otherwise the long-term row decides. If that is missing
// too, both fields stay 0 and Draw falls back to Friendly.
DesiredCommodity LookUpDesiredCommodity(Neighbor* owner, Neighbor* target) {
  DesiredCommodity out;
  RelationshipManager* relationships = GetRelationshipManager();
  if (relationships != nullptr && target != nullptr) {
    const int stc = relationships->GetCurrentSTC(owner, target);
    if (stc == kSeductiveSTC || stc == kHotSTC) {
      out.desired = Commodity::kAmorous;
      return out;
    }
  }
  if (const SocialLTRData* row = LTRRow(RelationshipOf(owner, target))) {
    // A value outside 1 to 9 becomes 0, which Draw reads as "none". The alternative is passed on
    // as it is because Draw checks its range itself.
    out.desired =
        row->desiredCommodity >= 1 && row->desiredCommodity <= 9 ? row->desiredCommodity : 0;
    out.alternative = row->altDesiredCommodity;
  }
  return out;
}

const ShortTermContextQuickData* STCRows() {
  const RelationshipManager* relationships = GetRelationshipManager();
  return relationships != nullptr ? relationships->GetShortTermContextQuickData() : nullptr;
}

// Copies the stored big-endian numbers into plain ints, the form GetActionsFromActionList takes.
std::vector<int> ActionList(const VECTOR<BE<uint16_t>>& list) {
  std::vector<int> out;
  for (uint16_t action : list) out.push_back(action);
  return out;
}

// An empty path gives the bare name, so top-level entries get no leading slash. "A" and "B" give
// "A/B", and the menu depth follows from the number of joins.
BString2 JoinPath(const BString2& path, const BString2& name) {
  if (path.empty()) return name;
  BString2 out = path;
  const unsigned short slash[] = {'/', 0};
  out += slash;
  out += name;
  return out;
}

bool IsTraitCodeForMenu(uint32_t trait) {
  return trait != 0 && Simulation::IsTrait(static_cast<CommodityKind>(trait));
}

}  // namespace

// ---- Candidate actions ------------------------------------------------------------------------

void SocialManager::GetActionsFromActionList(Neighbor* target, PreCandidateSet& set,
                                             const std::vector<int>& actions,
                                             const ActiveTopicPtr& topic, bool autonomous) {
  // Kind 0 stands for "no topic" in the data tests, as it does in the other calls here that test
  // an action without one.
  const int topicKind = topic != nullptr ? topic->GetActiveTopicType() : 0;
  for (int action : actions)
    if (TestActionData(action, target, topicKind, autonomous))
      set.insert(SocialActionPreCandidate(action, topic));
}

// A required trait beats an encouraging one regardless of the person's trait order. If the first
// trait encourages the action and the third is required by it, the third is reported with
// requiring set. Among encouraging traits the first match is kept. Both outputs are reset at the
// start, so they are defined even when the answer is false.
bool SocialManager::IsTraitEncouragingOrRequiringSocial(int action, bool& requiring,
                                                        uint32_t& trait) const {
  requiring = false;
  trait = 0;
  const SocialActionData* row = ActionRowOf(action);
  if (row == nullptr || m_record == nullptr) return false;
  std::vector<uint32_t> traits;
  m_record->GetTraits(traits);
  auto listed = [](const VECTOR<BE<uint32_t>>& list, uint32_t t) {
    for (uint32_t entry : list)
      if (entry == t) return true;
    return false;
  };
  bool found = false;
  for (uint32_t t : traits) {
    if (listed(row->requiredTraits, t)) {
      trait = t;
      requiring = true;
      return true;
    }
    if (!found && listed(row->encouragingTraits, t)) {
      trait = t;
      found = true;
    }
  }
  return found;
}

// Returns true when the action has been dealt with as a trait action, which includes finding an
// entry of at least equal priority and leaving it alone. False means no trait is involved and
// nothing was entered, so the caller decides whether to add the plain entry. The candidate is
// taken by value because the trait is written into it.
bool SocialManager::InsertTraitEncouragingOrRequiringSocial(SocialActionPreCandidate pre,
                                                            PreCandidateSet& set) {
  bool requiring = false;
  uint32_t trait = 0;
  if (!IsTraitEncouragingOrRequiringSocial(pre.GetAction(), requiring, trait)) {
    // An action whose own row names none of the person's traits can still count as a trait action
    // through its topic. Such a link is marked as not requiring.
    if (pre.GetTopic() == nullptr || !pre.GetTopic()->IsTraitRelated()) return false;
    trait = pre.GetTopic()->GetRelatedTrait();
    requiring = false;
  }
  pre.SetTrait(trait, requiring);
  const auto old = set.find(pre);
  if (old != set.end()) {
    if (!pre.HasHigherPriorityThan(*old)) return true;
    // A set refuses an element equal to one it holds, so the weaker entry has to go before the
    // stronger one can be inserted.
    set.erase(old);
  }
  set.insert(pre);
  return true;
}

// Uses the menu's form of the data tests (autonomous is false). The passing actions are gathered
// in a set of their own first, so that each can be marked with its trait before it meets the
// entries already in the result.
void SocialManager::GetActionsFromTopicList(Neighbor* target, PreCandidateSet& set,
                                            const ActiveTopicPtr& topic, int ltr, bool ownTopic) {
  const SocialManagerData* data = Data();
  if (data == nullptr || topic == nullptr) return;
  const SocialATActionData* row =
      data->GetATActionQuickData().GetATAction(topic->GetActiveTopicType(), ltr);
  if (row == nullptr) return;
  PreCandidateSet found;
  GetActionsFromActionList(target, found,
                           ActionList(ownTopic ? row->ownTopicActions : row->otherTopicActions),
                           topic, false);
  // Each found entry's node moves into the result (an action already there keeps its entry).
  while (!found.empty()) {
    // The call below works on a copy of the node's value. If it returns true the node is simply
    // dropped; otherwise the node itself is reused for the result.
    auto node = found.extract(found.begin());
    if (!InsertTraitEncouragingOrRequiringSocial(node.value(), set)) set.insert(std::move(node));
  }
}

// For each topic the state of the pair picks the row and the topic's owner picks the list: a topic
// whose GUID is the person's own uses ownTopicActions, another uses otherTopicActions. Without a
// topic store the list is empty and nothing is added.
void SocialManager::GetActiveTopicActions(Neighbor* target, PreCandidateSet& set) {
  // The topics valid for a social with the target, tested and in their order.
  ActiveTopicList topics;
  if (TukActiveTopics* store = GetTukActiveTopics())
    store->GetActiveTopics(target, GetConversation(), topics);
  const int ltr = CurrentLTR(RelationshipOf(m_record, target));
  const int32_t own = m_record != nullptr ? m_record->GetGUID() : 0;
  for (const ActiveTopicPtr& topic : topics)
    if (topic != nullptr)
      GetActionsFromTopicList(target, set, topic, ltr, topic->GetActiveGUID() == own);
}

// Without a relationship the context is "OK" and perceivedByOwner is left untouched, so callers
// must initialise it; both callers here start with false.
int SocialManager::GetCurrentSTC(Neighbor* target, Relationship* relationship,
                                 bool& perceivedByOwner) const {
  (void)target;
  if (relationship == nullptr) return STC::kOK;
  perceivedByOwner = relationship->GetSTC()->GetPerceivedTuk() == m_record;
  return relationship->GetSTC()->GetCurrentSTC();
}

// Reads a single context's row and adds its passing actions without a topic. Walking from context
// to context is left to the callers.
void SocialManager::GetActionsFromSTCList(Neighbor* target, PreCandidateSet& set, int stc, int ltr,
                                          bool actorSide, bool autonomous) {
  const SocialManagerData* data = Data();
  const SocialSTCActionData* row =
      data != nullptr ? data->GetSTCActionQuickData().GetSTCAction(stc, ltr) : nullptr;
  if (row == nullptr) return;
  GetActionsFromActionList(target, set,
                           ActionList(actorSide ? row->actorSideActions : row->otherSideActions),
                           nullptr, autonomous);
}

// Trait actions are taken from every context on the walk, but ordinary actions only from the
// current one. If the walk goes through 5, 6 and 7 and the current context is 6, then 5 and 7 add
// their trait actions and 6 adds everything that passed. For a commodity that is not the current
// one, GetSTCActions passes its first context as the current one.
void SocialManager::GetSTCActionsForNotAutonomous(Neighbor* target, int first, int current,
                                                  bool perceived, int ltr, PreCandidateSet& out) {
  const ShortTermContextQuickData* rows = STCRows();
  // A context walks up its commodity's contexts; one whose next is itself or an earlier one (the
  // "OK" context, whose range is empty, is its own next) ends the walk.
  std::set<int> seen;
  for (int s = first; s != 0 && rows != nullptr && seen.insert(s).second;
       s = rows->GetNextSTC(STC::Names(s))) {
    PreCandidateSet found;
    // The side depends on who is perceived only in the current context; the other contexts on the
    // walk use the actor's list.
    GetActionsFromSTCList(target, found, s, ltr, s == current ? perceived : true, false);
    for (const SocialActionPreCandidate& pre : found)
      if (!InsertTraitEncouragingOrRequiringSocial(pre, out) && s == current) out.insert(pre);
  }
}

void SocialManager::GetSTCActionsForAutonomous(Neighbor* target, int stc, int ltr,
                                               PreCandidateSet& out) {
  const ShortTermContextQuickData* rows = STCRows();
  std::set<int> seen;
  for (int s = stc; s != 0 && rows != nullptr && seen.insert(s).second;
       s = rows->GetPreviousSTC(STC::Names(s)))
    GetActionsFromSTCList(target, out, s, ltr, true, true);
}

namespace {

// Autonomy's bytes by action code: the data tests' answer, once known, and whether the result
// holds the action.
constexpr uint8_t kTestPasses = 1, kTestFails = 2, kHeldInResult = 4;

}  // namespace

// Appends the actions of one context that pass autonomy's data tests, remembering answers in
// verdicts. The same action can appear under several contexts and commodities, and a remembered
// answer saves repeating its test. The remembered answers hold for one target and for topic kind
// 0, so topic actions must not set the pass or fail bits. The table needs a byte for every 16-bit
// code, since it is indexed unchecked.
void SocialManager::AppendPassingSTCActions(Neighbor* target, std::vector<int>& out, int stc,
                                            int ltr, bool actorSide, uint8_t* verdicts,
                                            std::vector<uint16_t>& touched) {
  const SocialManagerData* data = Data();
  const SocialSTCActionData* row =
      data != nullptr ? data->GetSTCActionQuickData().GetSTCAction(stc, ltr) : nullptr;
  if (row == nullptr) return;
  for (uint16_t action : actorSide ? row->actorSideActions : row->otherSideActions) {
    const uint8_t known = verdicts[action];
    if ((known & (kTestPasses | kTestFails)) != 0) {
      // Answered before: a held action would be skipped by the caller, so it is left out.
      if ((known & kTestPasses) != 0 && (known & kHeldInResult) == 0) out.push_back(action);
      continue;
    }
    const bool passes = TestActionData(action, target, 0, true);
    // Appended even if the result already holds the action, because its test may have to run
    // again; the caller checks the held bit before it adds anything.
    if (passes) out.push_back(action);
    // A specific test may draw random numbers: such an action is tested at every meeting.
    const SocialActionData* actionRow = ActionRowOf(action);
    const char* test = actionRow != nullptr ? actionRow->testName.get() : nullptr;
    if (test == nullptr || test[0] == '\0') {
      // Or-ing in the old bits keeps a held mark set earlier by the topic pass. The code is also
      // noted in touched, without which the byte would survive into the next choice, possibly for
      // another target.
      verdicts[action] = uint8_t(known | (passes ? kTestPasses : kTestFails));
      touched.push_back(action);
    }
  }
}

// Goes through the defined commodities in ascending order. The pair's current commodity starts
// from its live context, the others from their first. Other commodities lose the actions marked
// currentCommodityOnly, and those without a row.
void SocialManager::GetSTCActions(Neighbor* target, PreCandidateSet& set) {
  const SocialManagerData* data = Data();
  const ShortTermContextQuickData* rows = STCRows();
  if (data == nullptr || rows == nullptr) return;
  Relationship* r = RelationshipOf(m_record, target);
  const int ltr = CurrentLTR(r);
  // Without a relationship this is 0, which matches no commodity, since the definitions hold 1 to
  // 9. All commodities are then treated as not current.
  const int current = r != nullptr ? int(r->GetSTC()->GetCurrentCommodity()) : 0;
  const CommodityDefQuickData& defs = data->GetCommodityDefQuickData();
  for (auto it = defs.CommodityDefDataMapBegin(); it != defs.CommodityDefDataMapEnd(); ++it) {
    const int commodity = it->first;
    if (commodity == Commodity::kNeutral) continue;
    const int first = rows->GetSTCForCommodity(Commodity::Names(commodity),
                                               ShortTermContext::kfMinValue);
    const bool isCurrent = commodity == current;
    if (!IsCommodityAvailable(commodity, target)) continue;
    bool perceived = false;
    // Only the current commodity can set perceived. For the others it stays false, and their first
    // context is read from the other side's list.
    const int stc = isCurrent ? GetCurrentSTC(target, r, perceived) : first;
    PreCandidateSet found;
    GetSTCActionsForNotAutonomous(target, first, stc, perceived, ltr, found);
    while (!found.empty()) {
      auto node = found.extract(found.begin());
      const SocialActionData* row = ActionRowOf(node.value().GetAction());
      if (isCurrent || (row != nullptr && row->currentCommodityOnly == 0))
        set.insert(std::move(node));
    }
  }
}

// ---- Autonomy ---------------------------------------------------------------------------------

namespace {

// Autonomy's bytes by action code (see AppendPassingSTCActions), cleared on release through the
// codes listed in `touched`. The thread's table is kept between choices; a choice made from inside
// a specific test while the table is in use takes a table of its own.
class AutonomyVerdicts {
 public:
  // Marks the shared table as taken for the lifetime of this object. A nested instance finds the
  // mark and allocates a zeroed table instead, since the outer choice's bytes are still in use.
  AutonomyVerdicts() {
    if (SharedInUse()) {
      m_own.assign(kCodes, 0);
      m_bytes = m_own.data();
    } else {
      SharedInUse() = true;
      m_shared = true;
      m_bytes = Shared().data();
    }
  }
  ~AutonomyVerdicts() {
    // Clears just the bytes that were written, not all 65536. This depends on each write to the
    // table being matched by an entry in touched; duplicate entries merely clear a byte twice. The
    // clearing precedes the release of the shared table, so the next user finds zeros.
    for (uint16_t action : touched) m_bytes[action] = 0;
    if (m_shared) SharedInUse() = false;
  }
  // Copying is ruled out because a second destructor would clear and release a table that the
  // first object is still using.
  AutonomyVerdicts(const AutonomyVerdicts&) = delete;
  AutonomyVerdicts& operator=(const AutonomyVerdicts&) = delete;

  uint8_t* Bytes() { return m_bytes; }
  std::vector<uint16_t> touched;

 private:
  // One byte per value of a 16-bit action code, so such a code is a valid index without a range
  // check.
  static constexpr size_t kCodes = size_t(UINT16_MAX) + 1;
  static std::vector<uint8_t>& Shared() {
    // One table per thread, so no lock is needed; its in-use flag is per thread for the same
    // reason.
    thread_local std::vector<uint8_t> table(kCodes, 0);
    return table;
  }
  static bool& SharedInUse() {
    thread_local bool inUse = false;
    return inUse;
  }
  std::vector<uint8_t> m_own;
  uint8_t* m_bytes = nullptr;
  bool m_shared = false;
};

}  // namespace

// Autonomy's counterpart of GetActiveTopicActions. It writes to a plain vector and uses the held
// bit in place of a set to keep an action from entering twice. It sets no pass or fail bit,
// because its tests depend on the topic kind while the remembered answers are for kind 0.
void SocialManager::GetActiveTopicActionsForAutonomy(Neighbor* target,
                                                     std::vector<SocialActionPreCandidate>& out,
                                                     uint8_t* verdicts,
                                                     std::vector<uint16_t>& touched) {
  const SocialManagerData* data = Data();
  if (data == nullptr) return;
  ActiveTopicList topics;
  if (TukActiveTopics* store = GetTukActiveTopics())
    store->GetActiveTopics(target, GetConversation(), topics);
  const int ltr = CurrentLTR(RelationshipOf(m_record, target));
  const int32_t own = m_record != nullptr ? m_record->GetGUID() : 0;
  for (const ActiveTopicPtr& topic : topics) {
    if (topic == nullptr) continue;
    const int topicKind = topic->GetActiveTopicType();
    const SocialATActionData* row = data->GetATActionQuickData().GetATAction(topicKind, ltr);
    if (row == nullptr) continue;
    // Autonomy marks no traits: every passing action is tested in list order and its first entry
    // stays.
    const bool ownTopic = topic->GetActiveGUID() == own;
    for (uint16_t action : ownTopic ? row->ownTopicActions : row->otherTopicActions) {
      // The test runs before the held check, so an action listed under two topics is tested for
      // both, and the first topic that passes is the one attached.
      if (!TestActionData(action, target, topicKind, true)) continue;
      uint8_t& known = verdicts[action];
      if ((known & kHeldInResult) != 0) continue;
      known |= kHeldInResult;
      touched.push_back(action);
      out.emplace_back(action, topic);
    }
  }
}

// Mirrors GetSTCActions without traits. The current commodity walks backwards through its
// contexts, the others read just their first one. It runs after the topic pass on the same
// verdicts, so an action already held with a topic is not added again without one.
void SocialManager::GetSTCActionsForAutonomy(Neighbor* target,
                                             std::vector<SocialActionPreCandidate>& out,
                                             uint8_t* verdicts, std::vector<uint16_t>& touched) {
  const SocialManagerData* data = Data();
  const ShortTermContextQuickData* rows = STCRows();
  if (data == nullptr || rows == nullptr) return;
  Relationship* r = RelationshipOf(m_record, target);
  const int ltr = CurrentLTR(r);
  const int current = r != nullptr ? int(r->GetSTC()->GetCurrentCommodity()) : 0;
  const CommodityDefQuickData& defs = data->GetCommodityDefQuickData();
  std::vector<int> passing;
  for (auto it = defs.CommodityDefDataMapBegin(); it != defs.CommodityDefDataMapEnd(); ++it) {
    const int commodity = it->first;
    if (commodity == Commodity::kNeutral) continue;
    const int first = rows->GetSTCForCommodity(Commodity::Names(commodity),
                                               ShortTermContext::kfMinValue);
    const bool isCurrent = commodity == current;
    if (!IsCommodityAvailable(commodity, target)) continue;
    bool perceived = false;
    const int stc = isCurrent ? GetCurrentSTC(target, r, perceived) : first;
    // Autonomy's entries carry neither topic nor trait, so entries of one action are alike: the
    // passing actions go straight into the result, tested in the order the walk tests them.
    passing.clear();
    if (isCurrent) {
      std::set<int> seen;
      // Starts at the context before the current one and goes on to earlier ones. The set of
      // visited contexts ends the walk when a context is its own predecessor or leads back to one
      // already seen.
      for (int s = rows->GetPreviousSTC(STC::Names(stc)); s != 0 && seen.insert(s).second;
           s = rows->GetPreviousSTC(STC::Names(s)))
        AppendPassingSTCActions(target, passing, s, ltr, true, verdicts, touched);
    } else {
      // Perceived is still false here, as only GetCurrentSTC changes it, so this reads the other
      // side's list.
      AppendPassingSTCActions(target, passing, stc, ltr, perceived, verdicts, touched);
    }
    for (int action : passing) {
      uint8_t& known = verdicts[size_t(action)];
      // Needed although held actions were filtered before: the list can name one action twice when
      // two contexts on the walk share it, and an action with a specific test is appended whether
      // held or not.
      if ((known & kHeldInResult) != 0) continue;
      const SocialActionData* row = ActionRowOf(action);
      if (isCurrent || (row != nullptr && row->currentCommodityOnly == 0)) {
        out.emplace_back(action);
        known |= kHeldInResult;
        touched.push_back(uint16_t(action));
      }
    }
  }
}

// Appends to whatever the caller's vector already holds and leaves those entries alone: sorting
// and filtering start at the old size. The gathering steps apply the data tests, and the candidate
// test runs last on the survivors. An active service person gets topic actions alone. If the two
// cannot socialize, the vector is unchanged.
void SocialManager::GetAutonomyPreCandidates(Neighbor* target,
                                             std::vector<SocialActionPreCandidate>& out) {
  if (!CanSocializeWith(target, true)) return;
  AutonomyVerdicts verdicts;
  const size_t from = out.size();
  GetActiveTopicActionsForAutonomy(target, out, verdicts.Bytes(), verdicts.touched);
  if (!target->IsActiveServiceNPC())
    GetSTCActionsForAutonomy(target, out, verdicts.Bytes(), verdicts.touched);
  // Each action is held once, so ordering by action gives the set's order; then the candidate
  // test, in that order.
  std::sort(out.begin() + std::ptrdiff_t(from), out.end());
  // Survivors are moved forward over the rejected entries and the tail is cut once. With from 2
  // and entries 2 to 4, where 3 fails, entry 4 moves to position 3 and the vector is cut to size
  // 4. The inequality test avoids moving an entry onto itself.
  size_t kept = from;
  for (size_t i = from; i < out.size(); ++i)
    if (TestCandidateAction(out[i].GetAction(), target, false)) {
      if (kept != i) out[kept] = std::move(out[i]);
      ++kept;
    }
  out.erase(out.begin() + std::ptrdiff_t(kept), out.end());
}

void SocialManager::GetAllInteractionsForAutonomy(Neighbor* target,
                                                  std::vector<SocialActionCandidate>& out) {
  std::vector<SocialActionPreCandidate> found;
  GetAutonomyPreCandidates(target, found);
  // Room for both the entries already present and the new ones, since this method appends too.
  out.reserve(out.size() + found.size());
  for (const SocialActionPreCandidate& pre : found) out.emplace_back(pre);
}

// Each call looks the pair up again and may flip a coin, so two calls for the same target can
// differ. Code that scores many candidates keeps the DesiredCommodity and draws from it instead.
int SocialManager::GetDesiredSocialCommodity(Neighbor* target) const {
  return LookUpDesiredCommodity(m_record, target).Draw();
}

// Only ever raises best, so several traits can be passed one after another and the largest missing
// amount remains. A trait the person lacks leaves it unchanged.
void SocialManager::GetHighestDesireWithCommodity(uint32_t trait, float& best) const {
  if (m_record == nullptr || !m_record->HasTrait(trait)) return;
  const CommodityManager* commodities = m_record->GetCommodityManager();
  if (commodities != nullptr)
    best = std::max(best, commodities->GetAmountMissingForMax(static_cast<CommodityKind>(trait)));
}

// The order of the steps matters. The row gives the start value, a shared home sets it to exactly
// 1, and the steps after that can only raise it. The last step overrides them all with 0. With a
// row value of 0.5, two teens in different homes get 1.5, but 0 if the person has the loner trait
// and the relationship is at kDisliked or below.
float SocialManager::GetSocialLTRMultiplier(Neighbor* target) const {
  if (m_record == nullptr || target == nullptr) return 0.0f;
  Relationship* r = RelationshipOf(m_record, target);
  const SocialLTRData* row = LTRRow(r);
  float m = row != nullptr ? float(row->autonomyMultiplier) : 0.0f;
  // An assignment, not a maximum, so a higher row value comes down to 1 for people of one home.
  if (m_record->LivesInSameHome(target)) m = 1.0f;
  if (m_record->HasTrait(kTraitFriendly)) m = std::max(m, 1.0f);
  if (m_record->GetServiceNPCType() == 5 && target->IsTeenOrBelow()) m = std::max(m, kPeerMultiplier);
  if ((m_record->IsChildOrBelow() && target->IsChildOrBelow()) ||
      (m_record->IsTeen() && target->IsTeen()) || (m_record->IsElder() && target->IsElder()))
    m = std::max(m, kPeerMultiplier);
  // Needs an existing relationship: a loner facing someone without one keeps the multiplier worked
  // out above.
  if (m_record->HasTrait(kLonerTraitForDesire) && r != nullptr &&
      r->GetLTR()->GetCurrentLTR() <= LTR::kDisliked)
    m = 0.0f;
  return m;
}

// The missing social motive is scaled by the relationship, then the strongest trait desire and the
// short-term desire are added. With 40 missing, a multiplier of 1.5 and a trait desire of 25, the
// result is 85 plus the short-term part. The trait desire is not scaled, so it still counts when
// the multiplier is 0.
float SocialManager::CalculateDesireToSocializeWith(Neighbor* target) const {
  const CommodityManager* commodities = m_record != nullptr ? m_record->GetCommodityManager() : nullptr;
  const float missing =
      commodities != nullptr ? commodities->GetAmountMissingForMax(CommodityKind(kSocialMotive)) : 0.0f;
  const float ltr = GetSocialLTRMultiplier(target);
  float trait = 0.0f;
  if (target != nullptr && m_record != nullptr) {
    // The two conditional traits count only for a fitting target, the one for a preferred gender
    // and the other for a blood-related child or younger. The remaining four apply to any target.
    if (m_record->IsPreferedGender(target->IsMale()))
      GetHighestDesireWithCommodity(kAmorousTraitDesire, trait);
    if (target->IsChildOrBelow() && m_record->IsBloodRelated(target))
      GetHighestDesireWithCommodity(kFamilyTrait, trait);
    for (uint32_t t : kTraitDesires) GetHighestDesireWithCommodity(t, trait);
  }
  return GetShortTermDesireToSocializeWith(target) + (trait + missing * ltr);
}

// Scores the candidates, ranks them and picks one of the best at random. The person's record must
// exist, as it is used without a test. When there are no candidates, out is left as it came and
// the return value reflects the action already in it, so pass a fresh candidate.
bool SocialManager::GetHighestScoringInteractionForAutonomy(Neighbor* target,
                                                            SocialActionCandidate& out) {
  // The candidates are scored as pre-candidates; only the chosen one becomes a candidate.
  std::vector<SocialActionPreCandidate> candidates;
  GetAutonomyPreCandidates(target, candidates);
  const SocialManagerData* data = Data();
  Relationship* r = RelationshipOf(m_record, target);
  const bool sameHome = m_record->LivesInSameHome(target);
  const bool bloodRelated = m_record->IsBloodRelated(target);
  const bool spouse = r != nullptr && r->GetLTR()->GetCurrentLTR() == LTR::kSpouse;
  const bool alike = m_record->HasTrait(kTraitEveryActionAlike);
  const bool familyFavoured =
      m_record->HasTrait(kFamilyTrait) && (sameHome || bloodRelated || spouse);
  // Looked up once; a row with an alternative still flips its coin for every candidate.
  const DesiredCommodity wanted = LookUpDesiredCommodity(m_record, target);
  std::vector<float> scores(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) {
    float score = 1.0f;
    // With this trait each candidate scores 1, so the ranking keeps the action order and the draw
    // is among the first five. No rule is looked up and no coin is flipped.
    if (!alike) {
      // Drawn anew for each candidate, so one ranking can mix scores for the desired commodity and
      // for its alternative.
      const int desired = wanted.Draw();
      const SocialRule rule = SocialRuleManager::FindMostSuitableRule(
          m_record, target, candidates[i].GetAction(), candidates[i].GetTopic());
      score = data != nullptr ? data->GetCommodityTabQuickData().GetSocialScoreFromCommodityTab(
                                    desired, rule.GetIntendedCommodity())
                              : 0.0f;
    }
    // Applies to all candidates of this target alike, so it does not change their ranking. It
    // shows in the score handed back with the chosen one: 2 becomes 6.
    if (familyFavoured) score *= kFamilyScoreFactor;
    scores[i] = score;
  }
  // Best first; equal scores keep the order of the list.
  std::vector<size_t> order(candidates.size());
  // Positions are sorted instead of the candidates, which keeps scores and candidates matched by
  // index and avoids moving them.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return HigherScore(scores[x], scores[y]); });
  if (!candidates.empty()) {
    // With 12 candidates the draw covers positions 0 to 4 of the ranking, with 3 candidates
    // positions 0 to 2. The surrounding test keeps an empty list from asking for a number between
    // 0 and -1.
    const int n = std::min(int(candidates.size()), kBestChoices);
    const size_t chosen = order[size_t(RandomUtil::GetInt(0, n - 1))];
    out = SocialActionCandidate(candidates[chosen]);
    out.SetScore(scores[chosen]);
  }
  return out.GetAction() != 0;
}

// Decides whether this person may approach the selected one now. Both need a person object in the
// same room, the last approach must be at least 900 seconds old and the distance at most 10. After
// that the relationship decides, or shyness if there is none.
bool SocialManager::AllowSocialAttemptWithPlayer() const {
  GameFlowService* flow = GetGameFlowService();
  cXObject* selected = flow != nullptr ? flow->GetSelectedPerson() : nullptr;
  const cXObject* own = m_record != nullptr ? m_record->GetPersonObject() : nullptr;
  if (selected == nullptr || own == nullptr) return false;
  if (selected->GetRoom() != own->GetRoom()) return false;
  // The subtraction is done in 64 bits, so a stamp far from the present cannot overflow it. The
  // stamp is the one UpdateSocialAttemptWithPlayer writes, and the caller must call that for the
  // interval to start.
  if (int64_t(MenuNowSeconds()) - smWhenSomeoneAttemptedSocialWithPlayer < kPlayerApproachSeconds)
    return false;
  if (own->CalcShortDistance(selected) > kPlayerApproachDistance) return false;
  // A liking of exactly 0 is refused. The shy trait is not consulted once a relationship exists.
  if (Relationship* r = RelationshipOf(m_record, selected->GetNeighbor()))
    return !r->GetLTR()->AreEnemies() && r->GetLTR()->GetLiking() > 0.0f;
  return !m_record->HasTrait(kTraitShy);
}

// Restarts the interval that AllowSocialAttemptWithPlayer checks and notes who made the approach,
// with 0 standing for no record.
void SocialManager::UpdateSocialAttemptWithPlayer() {
  smWhenSomeoneAttemptedSocialWithPlayer = MenuNowSeconds();
  smGuidOfTukAttemptedSocialWithPlayer = m_record != nullptr ? m_record->GetGUID() : 0;
}

// ---- The pie menu -------------------------------------------------------------------------------

bool SocialManager::GenerateActionMenus(Neighbor* target) {
  if (!ObjTestTuk::IsAllowedToMakeActionString()) return true;
  std::vector<SocialActionCandidate> candidates;
  GetAllInteractionsForPieMenu(target, candidates);
  bool made = false;
  for (const SocialActionCandidate& candidate : candidates)
    made = MakeQueltActionString(candidate, target) || made;
  if (made) return true;
  if (!ShouldDisplayUnavailability(target)) return false;
  SocialActionCandidate cannot;
  if (const unsigned short* text =
          localization::GetLocalizedString("objectsdb/misc:Socialization.Cannot_Talk_Now.Name"))
    cannot.SetName(BString2(text));
  MakeQueltActionString(cannot, target);
  return true;
}

// Filters the cases in which the "cannot talk now" entry should not appear: a target that is not
// live or is burning, a hidden one, a person who is kite surfing, and a target of service type 3.
bool SocialManager::ShouldDisplayUnavailability(const Neighbor* target) const {
  const cXPerson* other = target != nullptr ? target->GetLivePerson() : nullptr;
  if (other == nullptr || other->IsBurning()) return false;
  // A target whose render person is hidden shows no unavailability. PENDING(render persons for late arrivals):
  // nor one without a render person (see CanSocializeWith).
  const IBaseETuk* shown = other->GetTukInstance();
  if (shown != nullptr && shown->GetTukIsHidden()) return false;
  const cXPerson* own = m_record != nullptr ? m_record->GetLivePerson() : nullptr;
  // The const_cast is needed because GetSAnimator is not callable on a const person; the animator
  // is only asked for its state.
  SAnimator2* animator = own != nullptr ? const_cast<cXPerson*>(own)->GetSAnimator() : nullptr;
  if (animator != nullptr && animator->GetCurrentLocomotionState() == SAnimator2::kKiteSurfing)
    return false;
  return target->GetServiceNPCType() != 3;
}

// Chooses one of four menus. Active service people get theirs first. A known pair gets the regular
// menu if they share a home or talked within 24 hours. Otherwise a greetingMode above 1 gives the
// greetings, and everyone else gets the conversation openers. A pair that last talked 30 hours ago
// in different homes thus has to greet again or start over.
void SocialManager::GetAllInteractionsForPieMenu(Neighbor* target,
                                                 std::vector<SocialActionCandidate>& out) {
  if (!CanSocializeWith(target, false)) return;
  if (target->IsActiveServiceNPC()) {
    GetServiceInteractionsForPieMenu(target, out);
    return;
  }
  Relationship* r = RelationshipOf(m_record, target);
  // Strangers skip this block even if they share a home, so they begin with the conversation
  // openers.
  if (r != nullptr && !r->GetLTR()->AreStrangers()) {
    if (m_record->LivesInSameHome(target) ||
        GetHoursSinceLastSocialAction(r->GetWhenLastTalked()) <= kRegularWithinHours) {
      GetRegularActionsForPieMenu(target, out);
      return;
    }
    const SocialLTRData* row = LTRRow(r);
    if (row != nullptr && row->greetingMode > 1) {
      GetGreetingActionsForPieMenu(target, out);
      return;
    }
  }
  GetNewConversationActionsForPieMenu(target, out);
}

// Offers topic actions alone, without short-term context, commodity or trait sub-menus. The empty
// path puts the first seven at the top level and the next seven under "More".
void SocialManager::GetServiceInteractionsForPieMenu(Neighbor* target,
                                                     std::vector<SocialActionCandidate>& out) {
  PreCandidateSet set;
  GetActiveTopicActions(target, set);
  unsigned char counter = 0;
  AddActionsForPieMenu(target, set, out, BString2(), counter, 0);
}

// Offers the fixed greetings and those topic actions whose topic is marked as starting a
// conversation. The entries carry the action alone, without the topic, and there is no cap on
// their number.
void SocialManager::GetNewConversationActionsForPieMenu(Neighbor* target,
                                                        std::vector<SocialActionCandidate>& out) {
  for (int action : kNewConversationGreets)
    if (TestCandidateAction(action, target, false)) out.emplace_back(action);
  PreCandidateSet set;
  GetActiveTopicActions(target, set);
  const SocialManagerData* data = Data();
  for (const SocialActionPreCandidate& pre : set) {
    const ActiveTopicPtr& topic = pre.GetTopic();
    const SocialActiveTopicData* row =
        data != nullptr && topic != nullptr
            ? data->GetActiveTopicQuickData().GetActiveTopicData(topic->GetActiveTopicType())
            : nullptr;
    if (row != nullptr && row->startsConversation != 0 &&
        TestCandidateAction(pre.GetAction(), target, false))
      out.emplace_back(pre.GetAction());
  }
}

void SocialManager::GetGreetingActionsForPieMenu(Neighbor* target,
                                                 std::vector<SocialActionCandidate>& out) {
  for (int action : kGreetings)
    if (TestCandidateAction(action, target, false)) out.emplace_back(action);
  GetCharismaSpecificGreetsForPieMenu(target, out);
}

// Builds a temporary topic from the charisma level and runs it through the same path as a real
// one, as the person's own topic. It is not put into the topic store. Level 0 adds nothing, which
// also covers a missing record, so the record can be used below without a further test.
void SocialManager::GetCharismaSpecificGreetsForPieMenu(Neighbor* target,
                                                        std::vector<SocialActionCandidate>& out) {
  const Skills::SkillManager* skills = m_record != nullptr ? m_record->GetSkillManager() : nullptr;
  const int level = skills != nullptr ? skills->GetCurrentLevel(Skills::kCharisma) : 0;
  if (level == 0) return;
  auto topic = std::make_shared<ActiveTopic>(kCharismaTopicBase + level, 0, m_record->GetGUID());
  if (!topic->PassesTestFunction()) return;
  PreCandidateSet set;
  GetActionsFromTopicList(target, set, topic, CurrentLTR(RelationshipOf(m_record, target)), true);
  for (const SocialActionPreCandidate& pre : set)
    if (TestCandidateAction(pre.GetAction(), target, false))
      out.emplace_back(pre.GetAction(), topic);
}

// Topic actions are gathered before those of the short-term contexts, so an action found both ways
// keeps its topic unless a stronger trait entry replaces it. The calls that follow append in turn,
// which fixes the order of the groups in the list. The commodity and trait steps read the same set
// and sort it by their own keys.
void SocialManager::GetRegularActionsForPieMenu(Neighbor* target,
                                                std::vector<SocialActionCandidate>& out) {
  if (target == m_record) return;
  PreCandidateSet set;
  GetActiveTopicActions(target, set);
  GetSTCActions(target, set);
  AddVisitorActionsForPieMenu(target, out);
  AddGoodbyeActionsForPieMenu(target, out);
  AddCommodityActionsForPieMenu(target, set, out);
  AddOpportunityActionsForPieMenu(target, out);
  const SocialManagerData* data = Data();
  AddTraitActionsForPieMenu(target, set, out, data != nullptr ? data->GetTextSpecial() : BString2());
}

// Turns pre-candidates into entries, places them under path and advances the caller's counter.
// Passing the same counter again continues the numbering, so two groups can fill one sub-menu.
// Actions that fail the candidate test take up no place, and once the counter reaches 14 the rest
// is dropped.
void SocialManager::AddActionsForPieMenu(Neighbor* target, const PreCandidateSet& set,
                                         std::vector<SocialActionCandidate>& out,
                                         const BString2& path, unsigned char& counter,
                                         uint32_t icon) {
  const SocialManagerData* data = Data();
  for (auto it = set.begin(); it != set.end() && counter < kEntriesPerCounter; ++it) {
    if (!TestCandidateAction(it->GetAction(), target, false)) continue;
    SocialActionCandidate candidate(*it);
    const SocialActionData* row = ActionRowOf(it->GetAction());
    BString2 place = row != nullptr && row->topLevel != 0 ? BString2() : path;
    // The counter divided by 7 gives the number of "More" levels. Under the path "A", entries 0 to
    // 6 go to "A" and entry 7 goes to "A/More". A top-level action loses the path but not this
    // step, so as entry 7 it lands in a "More" at the top.
    for (int n = counter / kEntriesPerMenu; n > 0; --n)
      place = JoinPath(place, data != nullptr ? data->GetTextMore() : BString2());
    candidate.SetMenuPath(place);
    // A caller's icon takes precedence. With 0, the icon comes from the candidate's trait if it
    // has one, and otherwise stays unset.
    if (icon != 0)
      candidate.SetIcon(icon);
    else if (IsTraitCodeForMenu(candidate.GetTrait()))
      candidate.SetIcon(TraitManager::GetTraitIconSmall(candidate.GetTrait()));
    out.push_back(candidate);
    ++counter;
  }
}

void SocialManager::AddCommodityActionsForPieMenu(Neighbor* target, const PreCandidateSet& set,
                                                  std::vector<SocialActionCandidate>& out) {
  const SocialManagerData* data = Data();
  if (data == nullptr) return;
  std::map<int, PreCandidateSet> groups;
  BuildCommodityActionMap(set, groups);
  // The counters reached through MenuCounter outlive this call, so they must be reset before
  // filling. Otherwise a second opening of the menu would begin where the first ended and soon hit
  // the limit.
  ClearCommodityActionMenuCount();
  Relationship* r = RelationshipOf(m_record, target);
  const CommodityDefQuickData& defs = data->GetCommodityDefQuickData();
  for (auto it = defs.CommodityDefDataMapBegin(); it != defs.CommodityDefDataMapEnd(); ++it) {
    const int commodity = it->first;
    // Two groups are left out because of the pair: Steamed while the short-term context is
    // positive, and Amorous when romance between the two is ruled out.
    if (commodity == Commodity::kSteamed && r != nullptr && r->GetSTC()->IsPositive()) continue;
    if (commodity == Commodity::kAmorous && !m_record->CanHaveRomanceWith(target)) continue;
    const auto group = groups.find(commodity);
    if (it->second->showInPieMenu == 0 || group == groups.end() || group->second.empty()) continue;
    // Neutral actions sit with the Friendly ones, Steamed ones with the Insulting ones.
    const int shown = commodity == Commodity::kNeutral   ? int(Commodity::kFriendly)
                      : commodity == Commodity::kSteamed ? int(Commodity::kInsulting)
                                                         : commodity;
    const SocialCommodityDefData* shownRow = defs.GetSocialCommodityDef(shown);
    const unsigned short* caption =
        shownRow != nullptr ? localization::GetLocalizedString(int(uint32_t(shownRow->nameKey)))
                            : nullptr;
    AddActionsForPieMenu(target, group->second, out,
                         caption != nullptr ? BString2(caption) : BString2(), MenuCounter(shown),
                         0);
  }
}

// Gives each trait of the person a sub-menu below the caption, in the order of the person's
// traits. A group for a trait the person does not have is not shown.
void SocialManager::AddTraitActionsForPieMenu(Neighbor* target, const PreCandidateSet& set,
                                              std::vector<SocialActionCandidate>& out,
                                              const BString2& caption) {
  std::map<uint32_t, PreCandidateSet> groups;
  BuildTraitActionMap(set, groups);
  if (groups.empty() || m_record == nullptr) return;
  std::vector<uint32_t> traits;
  m_record->GetTraits(traits);
  for (uint32_t trait : traits) {
    const auto group = groups.find(trait);
    if (group == groups.end()) continue;
    const unsigned short* name =
        localization::GetLocalizedString(int(TraitManager::GetTraitName(trait)));
    // A fresh counter for each trait, so each of these sub-menus has its own room for 14 entries.
    unsigned char counter = 0;
    AddActionsForPieMenu(target, group->second, out,
                         JoinPath(caption, name != nullptr ? BString2(name) : BString2()), counter,
                         TraitManager::GetTraitIconSmall(trait));
  }
}

// Offers at most one goodbye. There is none if the target counts as visiting at this person's
// home; otherwise the two must be in the same conversation or this person must be visiting at the
// target's home.
void SocialManager::AddGoodbyeActionsForPieMenu(Neighbor* target,
                                                std::vector<SocialActionCandidate>& out) {
  if (target == nullptr || m_record == nullptr) return;
  if (target->IsVisitingAtTargetHome(m_record)) return;
  const bool talking = m_conversation != nullptr && m_conversation->ContainTuk(target);
  if (!talking && !m_record->IsVisitingAtTargetHome(target)) return;
  int action = kGoodbye;
  if (Relationship* r = RelationshipOf(m_record, target)) {
    const int stcCommodity = r->GetSTC()->GetCurrentCommodity();
    const SocialLTRData* row = LTRRow(r);
    // The first match wins, so a tense context overrides a committed romance, and romance
    // overrides friendship. If the chosen goodbye then fails its tests, no milder one is tried.
    if (stcCommodity == Commodity::kInsulting || stcCommodity == Commodity::kSteamed)
      action = kGoodbyeAngry;
    else if (r->GetSTC()->IsRomantic() &&
             r->GetLTR()->HasInteractionFlag(LongTermRelationship::kFlagCommitted))
      action = kGoodbyeRomantic;
    else if (row != nullptr && row->isFriend != 0)
      action = kGoodbyeFriend;
  }
  if (TestActionData(action, target, 0, false) && TestCandidateAction(action, target, false))
    out.emplace_back(action);
}

void SocialManager::AddVisitorActionsForPieMenu(Neighbor* target,
                                                std::vector<SocialActionCandidate>& out) {
  const SocialManagerData* data = Data();
  // These actions come from a fixed list and not from the gathered set, so both the data test and
  // the candidate test are made here. Four entries fit one sub-menu, so no counter is kept.
  for (int action : kVisitorActions)
    if (TestActionData(action, target, 0, false) && TestCandidateAction(action, target, false)) {
      SocialActionCandidate candidate(action);
      if (data != nullptr) candidate.SetMenuPath(data->GetTextVisiting());
      out.push_back(candidate);
    }
}

// Offers an opportunity request and the target interactions of the person's own opportunities. The
// request depends on the target's manager and the rest on the person's, so the request can be
// placed even if the method then returns early.
void SocialManager::AddOpportunityActionsForPieMenu(Neighbor* target,
                                                    std::vector<SocialActionCandidate>& out) {
  using Opportunities::OpportunityManager;
  const SocialManagerData* data = Data();
  if (data == nullptr || target == nullptr || m_record == nullptr) return;
  BString2 path = data->GetTextOpportunity();
  int placed = 0;
  int sinceMore = 0;
  auto place = [&](SocialActionCandidate candidate) {
    // Tested before placing, so a "More" is made only when another entry needs it. The first eight
    // entries stay at the base path and the ninth opens "More"; with 14 entries, six end up there.
    if (sinceMore >= kEntriesPerMenu + 1) {
      path = JoinPath(path, data->GetTextMore());
      sinceMore = 0;
    }
    candidate.SetMenuPath(path);
    out.push_back(candidate);
    ++placed;
    ++sinceMore;
  };
  auto passes = [&](int action) {
    return TestActionData(action, target, 0, false) && TestCandidateAction(action, target, false);
  };
  OpportunityManager* theirs = target->GetOpportunityManager();
  if (passes(kOpportunityRequestAction) && theirs != nullptr &&
      theirs->HasOpportunityRequest(m_record) != 0) {
    SocialActionCandidate request(kOpportunityRequestAction);
    request.SetParameter(1);
    place(request);
  }
  OpportunityManager* mine = m_record->GetOpportunityManager();
  cXObject* person = target->GetPersonObject();
  if (mine == nullptr || person == nullptr) return;
  const int count = mine->HasOpportunityTargetInteraction(1, 0, person);
  // Interactions are numbered from 1, hence the inclusive end. Skipped ones do not count towards
  // the limit, which looks at entries placed.
  for (int k = 1; k <= count && placed < kOpportunityEntries; ++k) {
    const auto name = mine->GetOpportunityTargetInteraction(1, 0, person, static_cast<unsigned char>(k));
    const Opportunities::Opportunity* definition = OpportunityManager::GetOpportunityDefinition(name);
    bool isTargetEvent = false;
    if (!ShouldAddOpportunityInteraction(definition, isTargetEvent)) continue;
    const int action = isTargetEvent ? kOpportunityTargetEventAction : kOpportunityTargetAction;
    if (!passes(action)) continue;
    SocialActionCandidate entry(action);
    const unsigned short* name16 = definition->GetTargetInteractionName().c_str();
    if (name16 != nullptr) entry.SetName(BString2(name16));
    // The parameter tells apart entries that share one action: several opportunities can produce
    // action 361, each with its own number here.
    entry.SetParameter(int(name));
    place(entry);
  }
}

// A completion event decides alone: 28 accepts as a target event, 321 accepts as an ordinary one,
// and another event refuses. The listeners are searched only when there is no completion event,
// and they can accept but do not set isTargetEvent.
bool SocialManager::ShouldAddOpportunityInteraction(const Opportunities::Opportunity* definition,
                                                    bool& isTargetEvent) {
  isTargetEvent = false;
  if (definition == nullptr) return false;
  if (const auto* completion = definition->GetCompletionEvent()) {
    isTargetEvent = int(completion->GetEventID()) == kOpportunityCompletedEvent;
    return isTargetEvent || int(completion->GetEventID()) == kOpportunityListenedEvent;
  }
  for (const auto& listener : definition->GetEventListeners())
    if (listener != nullptr && int(listener->GetEventID()) == kOpportunityListenedEvent) return true;
  return false;
}

// Joins path and name into the menu text and hands it to the person's action strings. An empty
// name returns false, which lets GenerateActionMenus fall back to its "cannot talk now" entry if
// nothing else is made. A person who is not live gets no string, but the result is true.
bool SocialManager::MakeQueltActionString(const SocialActionCandidate& candidate,
                                          const Neighbor* target) {
  const BString2 name = candidate.GetNameText(target);
  if (name.empty()) return false;
  const BString2 text = JoinPath(candidate.GetMenuPath(), name);
  short params[4] = {};
  candidate.SetupActionParam(params);
  cXPerson* own = m_record != nullptr ? m_record->GetLivePerson() : nullptr;
  if (own == nullptr) return true;
  // Takes the top frame of the person's stack, at index 2 when the size is 3. An empty stack gives
  // null, since the index would be -1.
  StackElem* frame = own->GetStack().GetStackSize() > 0
                         ? own->GetStack().GetNthFrame(own->GetStack().GetStackSize() - 1)
                         : nullptr;
  // The last argument is true exactly when the candidate has no icon of its own.
  own->MakeNewActionString(text, params, frame, 1, candidate.GetIcon(), candidate.GetIcon() == 0);
  return true;
}

}  // namespace Simulation::Socializing
