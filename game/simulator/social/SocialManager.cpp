/*
 * Runs one person's side of social interactions: it decides who may be approached and which action
 * fits, opens the session and records its results. A start passes CanSocializeWith, then either
 * reserves a busy target or puts both people into one Conversation; PreActionUpdate,
 * PostActionUpdate and SocialActionDone carry that session to its end. The two managers change
 * each other's state directly, so conversations and reservations have to be dropped on both sides.
 * Tests draw on action rows, traits, relationships and the memory kept here, while jealousy,
 * topics, the animation cache and the save stream work on the same record.
 */
#include "game/simulator/social/SocialManager.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/MoodletSocialKinds.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/ActiveTopics.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManagerData.h"
#include "game/simulator/social/SocialRuleManager.h"
#include "game/simulator/social/SocialTests.h"

namespace Simulation::Socializing {

// Static, so one pair serves all managers: step 13 of CanSocializeWith compares a target's GUID
// and the current time against it to hold back further autonomous approaches.
int32_t SocialManager::smGuidOfTukAttemptedSocialWithPlayer = 0;
int32_t SocialManager::smWhenSomeoneAttemptedSocialWithPlayer = 0;

namespace {

// Event numbers for the wishes managers. The first goes to both people when a session starts; the
// other two split an insulting or steamed social between its actor and its target.
constexpr uint32_t kWishSocialStarted = 24621;
constexpr uint32_t kWishInsultedActor = 44866;
constexpr uint32_t kWishInsultedTarget = 50196;
constexpr int kEventSocialDone = 9;
constexpr int kSocialTree = 25;
constexpr int kWooHooTree = 8;
constexpr int kForcedPriority = 100;
constexpr uint32_t kTraitLoner = 0x1100001D;
// Both limits are compared with differences of GameTime::Now, so they count game time, not real
// time.
constexpr int kApproachedPlayerSeconds = 600;
constexpr int kStayWithSelectedSeconds = 900;
constexpr int kPartyWooGuests = 3;
constexpr int kPartyWooMoodlet = 185;
constexpr const char* kFindDoubleBedTree = "Social - Find Double Bed";
constexpr const char* kFeedbackTree = "Social - Feedback Display";

int32_t NowSeconds() { return GameTime::Now().GetSecondsSinceEpoch(); }

SocialManager* SocialManagerOf(const Neighbor* person) {
  return person != nullptr ? person->GetSocialManager() : nullptr;
}

cXPerson* LivePerson(const Neighbor* person) {
  return person != nullptr ? person->GetLivePerson() : nullptr;
}

// Does nothing unless both people exist. The notification carries the other person's ID, not the
// GUID that the maps in this class use as key.
void NotifyWish(Neighbor* person, uint32_t event, const Neighbor* about) {
  Simulation::WishesManager* wishes = person != nullptr ? person->GetWishesManager() : nullptr;
  if (wishes != nullptr && about != nullptr)
    wishes->Notify(Wishes::Notification{event, about->GetID(), 0});
}

void NotifyEvent(int event, int32_t guid, cXObject* object) {
  if (Events::EventManager* bus = GetEventManager())
    bus->Notify(event, static_cast<unsigned int>(guid), object);
}

// Copies a row's list into a plain vector, turning each stored element into a native integer, for
// callers that take std::vector.
std::vector<uint32_t> TraitList(const VECTOR<BE<uint32_t>>& list) {
  std::vector<uint32_t> out;
  for (uint32_t trait : list) out.push_back(trait);
  return out;
}

// Whether the person has one of the row's listed traits (read in place: the menus test every
// action's lists, most of them empty).
bool HasListedTrait(const Neighbor* person, const VECTOR<BE<uint32_t>>& list) {
  if (person == nullptr) return false;
  for (uint32_t trait : list)
    if (trait != 0 && person->HasTrait(trait)) return true;
  return false;
}

// Answers 0 without a person or a lot. Callers test a restriction for nonzero first, so a
// restricted person who stands on no lot counts as being elsewhere.
short CurrentLotID(const cXPerson* person) {
  const AbstractLot* lot = person != nullptr ? person->GetCurrentLot() : nullptr;
  return lot != nullptr ? lot->GetLotID() : 0;
}

// The person's animator is in locomotion state 1 (swimming), 2 (kite surfing) or 3 (in a
// vehicle).
bool IsMovingOffTheGround(cXPerson* person) {
  SAnimator2* animator = person != nullptr ? person->GetSAnimator() : nullptr;
  if (animator == nullptr) return false;
  const int state = animator->GetCurrentLocomotionState();
  return state >= SAnimator2::kSwimming && state <= SAnimator2::kInVehicle;
}

bool IsSelected(const Neighbor* person) {
  const cXPerson* live = LivePerson(person);
  return live != nullptr && live->IsSelected();
}

// The map's entries: a count, then per entry the key and the value (32 bits each). Reading skips
// keys the filter refuses and fails the stream for a count the data cannot hold.
template <typename Value, typename Filter>
void StreamMap(std::map<int32_t, Value>& map, ReconBuffer* stream, Filter keep) {
  // The count works in both directions: it goes out with the map's size when writing and is
  // overwritten by the stream when reading.
  int count = int(map.size());
  stream->Recon32(&count);
  if (!stream->IsReading()) {
    for (auto& [key, value] : map) {
      int k = key;
      stream->Recon32(&k);
      // Chosen at compile time, because float values and 32-bit integers go through different
      // stream calls.
      if constexpr (std::is_same_v<Value, float>)
        stream->ReconFloat(&value);
      else
        stream->Recon32(&value);
    }
    return;
  }
  // The count comes from the data, so it is checked before it drives the loop; a bad one fails the
  // whole stream instead of reading garbage entries.
  if (stream->Failed() || !stream->CountFits(count)) {
    stream->Fail();
    return;
  }
  for (int i = 0; i < count && !stream->Failed(); ++i) {
    int key = 0;
    Value value{};
    stream->Recon32(&key);
    if constexpr (std::is_same_v<Value, float>)
      stream->ReconFloat(&value);
    else
      stream->Recon32(&value);
    // Key and value are both consumed before the filter decides, which keeps the stream aligned
    // for the next entry. Entries are added to what the map holds and a repeated key takes the
    // later value, so the caller clears the map first.
    if (!stream->Failed() && keep(key)) map[key] = value;
  }
}

// Same layout and checks as StreamMap, but with one 32-bit value per entry. A refused value is
// still read, so the following ones stay in step.
void StreamSet(std::set<int32_t>& set, ReconBuffer* stream, bool (*keep)(int)) {
  int count = int(set.size());
  stream->Recon32(&count);
  if (!stream->IsReading()) {
    for (int value : set) stream->Recon32(&value);
    return;
  }
  if (stream->Failed() || !stream->CountFits(count)) {
    stream->Fail();
    return;
  }
  for (int i = 0; i < count && !stream->Failed(); ++i) {
    int value = 0;
    stream->Recon32(&value);
    if (!stream->Failed() && keep(value)) set.insert(value);
  }
}

bool AnyKey(int) { return true; }

}  // namespace

// The argument is a point in time, not a duration. Subtracting in 64 bits avoids overflow for
// extreme stamps, and the division drops the fraction: one and a half hours ago gives 1.
int GetHoursSinceLastSocialAction(int32_t seconds) {
  return int((int64_t(NowSeconds()) - seconds) / GameTime::SecondsInAnHour);
}

// The topics object is created here and lives until the destructor, so the topic methods use
// m_topics without a null test.
SocialManager::SocialManager(Neighbor* record)
    : m_record(record), m_topics(std::make_unique<TukActiveTopics>(record)) {}

SocialManager::~SocialManager() {
  // The record may outlive its person object, so no action stacking is stopped here: the person
  // is not asked (its object may be gone already).
  LeaveConversationOnly();
  // The partner's manager also refers to this record through its reservation, so both halves have
  // to be dropped before the record loses its manager.
  ClearConversationReservation();
  m_topics.reset();
}

// Null when the social data is not loaded or the lookup yields no row, so callers test the result
// before they read a field.
const SocialActionData* SocialManager::ActionRow(int action) const {
  const SocialManagerData* data = GetSocialManagerData();
  return data != nullptr ? data->GetActionQuickData().GetSocialAction(action) : nullptr;
}

// A record without a live person counts as not autonomous and is therefore judged by the rules for
// player orders.
bool SocialManager::OwnerAutonomous() const {
  const cXPerson* person = LivePerson(m_record);
  return person != nullptr && person->IsAutonomous();
}

// ---- State and access ---------------------------------------------------------------------------

Neighbor* SocialManager::GetConversationPartner() const {
  return m_conversation != nullptr ? m_conversation->GetConversationPartnerOf(m_record) : nullptr;
}

// A reservation counts as an active conversation although no session runs yet. That makes step 14
// of CanSocializeWith treat a person who is waiting for a partner as busy.
bool SocialManager::IsHavingActiveConversation() const {
  return (m_conversation != nullptr && m_conversation->IsInProgress()) ||
         HasConversationReservation();
}

// A running session always holds the person. Between sessions a member who talks with the selected
// person stays for 900 seconds whatever the number of socials, while others also leave once their
// number is reached. With 600 seconds gone and the number reached, the first still stays and the
// second does not; at exactly 900 seconds both are free.
bool SocialManager::ShouldStayInCurrentConversation() const {
  if (m_conversation == nullptr) return false;
  if (m_conversation->IsInProgress()) return true;
  const int64_t since = int64_t(NowSeconds()) - m_lastSocialized;
  GameFlowService* flow = GetGameFlowService();
  cXObject* selected = flow != nullptr ? flow->GetSelectedPerson() : nullptr;
  const Neighbor* selectedRecord = selected != nullptr ? selected->GetNeighbor() : nullptr;
  const cXObject* own = m_record != nullptr ? m_record->GetPersonObject() : nullptr;
  if (own != selected && selectedRecord != nullptr && m_conversation->ContainTuk(selectedRecord))
    return since < kStayWithSelectedSeconds;
  if (since >= kStayWithSelectedSeconds) return false;
  return !ReachedNbOfSocialActionsInConversation();
}

void SocialManager::SetWhenLastSocialized() { m_lastSocialized = NowSeconds(); }

void SocialManager::SetPlayerIntendedSocialCommodity(const Neighbor* target, int commodity) {
  if (target != nullptr) m_playerIntended[target->GetGUID()] = commodity;
}

// Answers 0 when nothing was stored for the target. The search with find keeps a mere question
// from adding an entry to the map, which is also saved.
int SocialManager::GetPlayerIntendedSocialCommodity(const Neighbor* target) const {
  if (target == nullptr) return 0;
  const auto found = m_playerIntended.find(target->GetGUID());
  return found != m_playerIntended.end() ? found->second : 0;
}

// Feedback is reported only while a session with this very target is in progress; otherwise the
// answer is 0.
int SocialManager::GetSocialFeedback(Neighbor* target) const {
  return m_conversation != nullptr && m_conversation->IsInProgressWith(target)
             ? m_conversation->GetFeedbackAfterInteraction()
             : 0;
}

// The panel shows the selected person's relations, so a refresh is requested only when this
// owner's running session is with that person.
void SocialManager::UpdateSocializingUI() {
  GameFlowService* flow = GetGameFlowService();
  if (m_conversation == nullptr || flow == nullptr || !flow->HasUpperLeftPanel()) return;
  cXObject* selected = flow->GetSelectedPerson();
  if (selected != nullptr && m_conversation->IsInProgressWith(selected->GetNeighbor()))
    flow->NotifyRelationChanged();
}

void SocialManager::AddPartyWoo(const Neighbor* guest) {
  if (guest == nullptr) return;
  // The set holds each guest once, so the threshold counts different people: guests A, B, A give
  // 2, and C makes it 3. From then on each further call asks for the moodlet again, even for a
  // guest already counted.
  m_partyGuests.insert(guest->GetGUID());
  Moodlets::MoodletManager* moodlets = m_record != nullptr ? m_record->GetMoodletManager() : nullptr;
  if (int(m_partyGuests.size()) >= kPartyWooGuests && moodlets != nullptr)
    moodlets->AddElementPaused(Moodlets::MoodletNames(kPartyWooMoodlet), Moodlets::Origin(116));
}

// ---- Availability -------------------------------------------------------------------------------

bool SocialManager::IsInSocialMotiveFailure(bool desperate) const {
  // True for a general motive failure or when one of three motives is low. The flag picks the test
  // applied to them: CanSocializeWith passes true for a player's order and false for an autonomous
  // approach. A record without a commodity manager passes.
  if (m_record == nullptr) return false;
  if (m_record->IsInMotiveFailure()) return true;
  const CommodityManager* commodities = m_record->GetCommodityManager();
  if (commodities == nullptr) return false;
  for (uint32_t motive : {0x01000001u, 0x01000000u, 0x01000002u}) {
    const auto kind = static_cast<CommodityKind>(motive);
    if (desperate ? commodities->IsMotiveInDesperateCondition(kind)
                  : commodities->IsMotiveInCriticalCondition(kind))
      return true;
  }
  return false;
}

// Answers without changing state, and the first failed step decides. The autonomous flag adds
// conditions such as the owner's curfew, work plans, restricted lots and steps 12 to 14, so a
// player's order can succeed where the person would not act alone.
bool SocialManager::CanSocializeWith(const Neighbor* target, bool autonomous) const {
  // 1-2. Nobody, oneself, babies.
  if (target == nullptr || target == m_record || m_record == nullptr) return false;
  if (target->IsBaby() || m_record->IsBaby()) return false;
  // 3. Curfews.
  if (autonomous && m_record->IsViolatingCurfew(nullptr)) return false;
  if (target->IsViolatingCurfew(nullptr)) return false;
  // 4. The target's needs.
  const SocialManager* theirs = SocialManagerOf(target);
  if (theirs != nullptr && theirs->IsInSocialMotiveFailure(!autonomous)) return false;
  cXPerson* own = LivePerson(m_record);
  cXPerson* other = LivePerson(target);
  // 5-6. Fire and sleep.
  if ((own != nullptr && own->IsBurning()) || (other != nullptr && other->IsBurning())) return false;
  // The owner must be awake in both cases, but a sleeping target stops only an autonomous
  // approach; a player may address a sleeper.
  if (m_record->IsSleeping() || (autonomous && target->IsSleeping())) return false;
  // 7. The owner swims, kite-surfs or sits in a vehicle.
  if (IsMovingOffTheGround(own)) return false;
  // 8. Service persons.
  if (target->GetServiceNPCType() == 3 || target->IsDismissedServiceNPC()) return false;
  if (autonomous && target->IsActiveServiceNPC()) return false;
  // 9. The owner's own plans.
  if (own != nullptr && autonomous) {
    // A restricted lot of 0 means no restriction. An owner bound to a lot who is away from it
    // starts nothing by itself.
    const int restricted = own->GetFBA().GetRestrictedLotID();
    if (restricted != 0 && restricted != CurrentLotID(own)) return false;
    if (own->GetFBA().WantToWork()) return false;
  }
  // 10. The target's person.
  if (other != nullptr) {
    // A target whose render person is hidden is not talked to.
    // PENDING(render persons for late arrivals): nor one without a render person; until the
    // streaming gives Tuks who arrive after the lot's start-up (visitors, and every Tuk of a lot
    // built without a level) their render person, that would keep them from ever being talked to.
    const IBaseETuk* shown = other->GetTukInstance();
    if (shown != nullptr && shown->GetTukIsHidden()) return false;
    if (IsMovingOffTheGround(other)) return false;
    if (autonomous) {
      // An autonomous approach must not disturb an important first interaction. Those built by
      // ForceSocialAction, with priority 100 and the must-run mark, meet both conditions here.
      if (Interaction* first = other->GetIndAction(0, true);
          first != nullptr && (first->GetPriority() >= 50 || first->GetMustRun()))
        return false;
      const int restricted = other->GetFBA().GetRestrictedLotID();
      if (restricted != 0 && restricted != CurrentLotID(other)) return false;
      // Step 9 has already made sure that a restricted owner stands on its own lot, so this keeps
      // such an owner from choosing a target on another one.
      if (own != nullptr && own->GetFBA().GetRestrictedLotID() != 0 &&
          CurrentLotID(own) != CurrentLotID(other))
        return false;
      if (other->GetFBA().WantToWork()) return false;
    }
    if (other->GetPersonData(31) == 1) return false;
    if (!other->IsInWorld() || (own != nullptr && !own->IsInWorld())) return false;
  }
  // 11. The pie menu: a person of another household who keeps to itself.
  if (!autonomous && target->GetFamily() != nullptr) {
    GameFlowService* flow = GetGameFlowService();
    const int selectedFamily = flow != nullptr ? flow->GetSelectedFamilyNumber() : 0;
    if (target->GetFamily()->GetNumber() != selectedFamily &&
        target->GetNeighborPersonData(2) != 0)
      return false;
  }
  if (autonomous) {
    // 12. A loner talks by itself only to friends.
    if (m_record->IsChildOrAbove() && target->IsChildOrAbove() && m_record->HasTrait(kTraitLoner)) {
      // The lookup takes a non-const record, hence the cast. Having no relationship counts as not
      // being friends, so a loner leaves strangers alone.
      RelationshipManager* relationships = GetRelationshipManager();
      Relationship* r =
          relationships != nullptr
              ? relationships->GetRelationship(m_record, const_cast<Neighbor*>(target), false)
              : nullptr;
      if (r == nullptr || !r->GetLTR()->AreFriends()) return false;
    }
    // 13. Someone approached the player's person a moment ago.
    if (target->GetGUID() == smGuidOfTukAttemptedSocialWithPlayer &&
        int64_t(NowSeconds()) - smWhenSomeoneAttemptedSocialWithPlayer < kApproachedPlayerSeconds)
      return false;
    // 14. A target busy in a conversation of its own only with a reservation that lets us start.
    const bool together = m_conversation != nullptr && m_conversation->ContainTuk(target);
    if (!together && theirs != nullptr &&
        (theirs->IsHavingActiveConversation() || theirs->ShouldStayInCurrentConversation()) &&
        !CanStartSocialWithReservedTuk(target))
      return false;
  }
  return true;
}

// Zero entries are ignored and an empty list gives false, as in HasListedTrait, so callers that
// treat an empty list as no condition must test for that first.
bool SocialManager::HasATrait(const Neighbor* person, const std::vector<uint32_t>& traits) {
  if (person == nullptr) return false;
  for (uint32_t trait : traits)
    if (trait != 0 && person->HasTrait(trait)) return true;
  return false;
}

// Each listed trait must either be the owner's own or be one the target has and the owner knows
// of. For a list of two where the owner has the first, only the second needs to be known. An empty
// list passes, and without a target every nonzero trait must be the owner's.
bool SocialManager::AreTraitsKnownByActor(const std::vector<uint32_t>& traits,
                                          Neighbor* target) const {
  RelationshipManager* relationships = GetRelationshipManager();
  Relationship* r = relationships != nullptr && target != nullptr
                        ? relationships->GetRelationship(m_record, target, false)
                        : nullptr;
  for (uint32_t trait : traits) {
    if (trait == 0 || m_record->HasTrait(trait)) continue;
    if (target == nullptr || !target->HasTrait(trait) || r == nullptr ||
        !r->IsTraitKnown(target, trait))
      return false;
  }
  return true;
}

// Only the object held in slot 0 counts, and only for rows that carry the mark. A missing row
// passes here, so the callers reject it themselves beforehand.
bool SocialManager::IsSocialActionValidWithBabyInArms(const SocialActionData* row) const {
  if (row == nullptr || row->notWithBabyInArms == 0) return true;
  const cXPerson* own = LivePerson(m_record);
  const cXObject* held = own != nullptr ? own->GetContainedObject(0) : nullptr;
  return held == nullptr || !held->IsBaby();
}

bool SocialManager::IsAutonomousAction(const SocialActionData* row, const Neighbor* target,
                                       bool autonomous) const {
  if (row == nullptr) return false;
  // Rows without this mark are closed to autonomous use when the owner or the target belongs to
  // the family of the primary neighbor. If that neighbor or family cannot be found, this test is
  // skipped and the last line alone decides.
  if (autonomous && row->autonomousWithPlayerFamily == 0) {
    GameFlowService* flow = GetGameFlowService();
    const short primaryID = flow != nullptr ? flow->GetPrimaryNeighborID() : 0;
    Neighborhood* town = GetNeighborhood();
    const Neighbor* primary =
        town != nullptr && primaryID != 0 ? town->FindNeighborByID(primaryID) : nullptr;
    const Family* family = primary != nullptr ? primary->GetFamily() : nullptr;
    if (family != nullptr && (m_record->GetFamily() == family ||
                              (target != nullptr && target->GetFamily() == family)))
      return false;
  }
  return !(autonomous && row->neverAutonomous != 0);
}

// Checks the fixed conditions of an action's row; TestCandidateAction covers those that change
// with history and mood. Without a target all of step 6 is left out, so the result then speaks
// only for the owner.
bool SocialManager::TestActionData(int action, Neighbor* target, int topic,
                                   bool autonomous) const {
  const SocialActionData* row = ActionRow(action);
  if (row == nullptr || m_record == nullptr) return false;
  // 1-4. Autonomy, the owner's traits, a baby in arms.
  if (!IsAutonomousAction(row, target, autonomous)) return false;
  if (!row->requiredTraits.empty() && !HasListedTrait(m_record, row->requiredTraits)) return false;
  const ObjSelector* selector = m_record->GetSelector();
  // The two forbidding lists apply only to an owner without a service role; the required traits
  // above hold for everyone.
  if (selector == nullptr || selector->GetServiceNPC() == nullptr) {
    if (HasListedTrait(m_record, row->forbiddingTraits)) return false;
    if (autonomous && HasListedTrait(m_record, row->forbiddingTraitsAutonomous)) return false;
  }
  if (!IsSocialActionValidWithBabyInArms(row)) return false;
  // 5. The actor's age.
  const uint32_t actorAges = CharStringToAgeGenderType(row->actorAgeGender.get());
  // Age fields are bit masks in which 0 means no limit. One shared bit is enough: a row mask of 6
  // accepts an age type of 4, since 6 & 4 is 4, but refuses 8.
  if (actorAges != 0 && (actorAges & m_record->GetAgeType()) == 0) return false;
  // 6. The target.
  if (target != nullptr) {
    if (row->commodity == Commodity::kAmorous && !m_record->CanHaveRomanceWith(target)) return false;
    if (!row->knownTargetTraits.empty() &&
        !AreTraitsKnownByActor(TraitList(row->knownTargetTraits), target))
      return false;
    const uint32_t targetAges = CharStringToAgeGenderType(row->targetAgeGender.get());
    if (targetAges != 0 && (targetAges & target->GetAgeType()) == 0) return false;
    const SocialTests* tests = GetSocialTests();
    if (tests != nullptr &&
        !tests->SpecificActionTest(action, m_record, target, topic, autonomous))
      return false;
  }
  // 7. A topical social used once per conversation.
  if (m_conversation != nullptr && ActiveTopics::IsValidTopic(topic) &&
      HasTopicalSocialAlreadyBeenUsed(action)) {
    // Having been used is not enough to refuse the action: the topic's own row must also limit it
    // to once per conversation, and a topic without a row sets no limit.
    const SocialManagerData* data = GetSocialManagerData();
    const SocialActiveTopicData* topicRow =
        data != nullptr ? data->GetActiveTopicQuickData().GetActiveTopicData(topic) : nullptr;
    if (topicRow != nullptr && topicRow->oncePerConversation != 0) return false;
  }
  return true;
}

bool SocialManager::TestCandidateAction(int action, Neighbor* target, bool flag) const {
  (void)flag;
  const SocialActionData* row = ActionRow(action);
  if (row == nullptr || m_record == nullptr) return false;
  if (!IsSocialActionValidWithBabyInArms(row)) return false;
  // A non-repeatable action is refused only while it is the current action of a session with this
  // same target; after another action it can be chosen again.
  if (m_conversation != nullptr && m_conversation->IsInProgressWith(target) &&
      m_conversation->GetCurrentAction() == action && row->repeatable == 0)
    return false;
  if (row->coolDownDays != 0) {
    const SocialManager* theirs = SocialManagerOf(target);
    // The time is kept by the receiving side, so the cool-down applies whoever performed the
    // action before. A stored 0 means never. Whole days are compared: with 2 cool-down days, 1.9
    // days gives 1 and refuses, while a full 2 days allows it.
    const int32_t t = theirs != nullptr ? theirs->GetWhenSocialDoneToMe(action) : 0;
    if (t > 0 && (int64_t(NowSeconds()) - t) / GameTime::SecondsInADay < row->coolDownDays)
      return false;
  }
  RelationshipManager* relationships = GetRelationshipManager();
  if (Relationship* r = relationships != nullptr && target != nullptr
                            ? relationships->GetRelationship(m_record, target, false)
                            : nullptr) {
    // Both limits are inclusive. The cast to a signed 16-bit value keeps negative limits negative:
    // the bits 0xFFCE are read as -50, not 65486. Two people without a relationship skip the range
    // test.
    const float liking = r->GetLTR()->GetLiking();
    if (liking < float(int16_t(row->minLiking)) || liking > float(int16_t(row->maxLiking)))
      return false;
  }
  if (row->notWhenPregnant != 0 &&
      (m_record->IsPregnant() || (target != nullptr && target->IsPregnant())))
    return false;
  if (row->commodity == Commodity::kFunny) {
    const Mood::MoodManager* mood = m_record->GetMoodManager();
    // Funny socials are refused in mood flavours 1 and 2. Without a mood manager the value is 0,
    // which passes.
    const int flavour = mood != nullptr ? mood->GetMoodFlavor() : 0;
    if (flavour == 1 || flavour == 2) return false;
  }
  return true;
}

// Amorous is the one commodity that depends on the pair; every other value is available even
// without a target.
bool SocialManager::IsCommodityAvailable(int commodity, const Neighbor* target) const {
  return commodity != Commodity::kAmorous ||
         (m_record != nullptr && target != nullptr && m_record->CanHaveRomanceWith(target));
}

bool SocialManager::IsActionAvailable(int action, Neighbor* target) const {
  // Read once so that all three tests judge by the same mode. CanSocializeWith comes first and
  // refuses a null target, so the later tests get a real one here.
  const bool autonomous = OwnerAutonomous();
  return CanSocializeWith(target, autonomous) && TestActionData(action, target, 0, autonomous) &&
         TestCandidateAction(action, target, autonomous);
}

bool SocialManager::IsActionAccepted(int action, Neighbor* target) const {
  // For the action already running, the effect chosen for the session gives the answer, which
  // keeps it in line with what is being played. Otherwise the best rule is looked up anew, and
  // finding no valid rule means not accepted.
  if (m_conversation != nullptr && m_conversation->IsInProgressWith(target) &&
      m_conversation->GetCurrentAction() == action)
    return m_conversation->GetCurrentEffect().IsSocialAccepted();
  const SocialRule rule = SocialRuleManager::FindMostSuitableRule(m_record, target, action, nullptr);
  return rule.IsValid() && rule.IsSocialAccepted();
}

// ---- Running a social ---------------------------------------------------------------------------

bool SocialManager::StartSocializingWith(Neighbor* target, int action, int topic,
                                         unsigned short topicParameter, int opportunity) {
  if (!CanSocializeWith(target, OwnerAutonomous())) return false;
  SocialManager* theirs = SocialManagerOf(target);
  Conversation* targetConversation = theirs != nullptr ? theirs->GetConversation() : nullptr;
  if (targetConversation != nullptr && targetConversation != m_conversation &&
      targetConversation->IsAnimating()) {
    ReserveConversationWith(target);
    return true;
  }
  if (m_conversation == nullptr || !m_conversation->ContainTuk(target)) {
    // Both people leave their old conversations and reservations before the new one is created,
    // since each manager holds one conversation at a time. They stay out of them if creation
    // fails.
    LeaveConversation(true);
    if (theirs != nullptr) theirs->LeaveConversation(true);
    ConversationManager* conversations = GetConversationManager();
    if (conversations == nullptr || !conversations->CreateConversation(m_record, target))
      return false;
    // Drawn once and given to both, so the two sides wait for the same number of socials and
    // neither wants to leave earlier because of a different draw.
    const int wait = RandomUtil::GetInt(2, 4);
    SetNbSocialActionsToWaitFor(wait);
    if (theirs != nullptr) theirs->SetNbSocialActionsToWaitFor(wait);
  }
  // This method never assigns m_conversation itself, so the pointer is tested again after
  // CreateConversation has run.
  const bool started =
      m_conversation != nullptr &&
      m_conversation->InitializeNewSession(m_record, target, action, topic, topicParameter);
  if (started) {
    NotifyWish(m_record, kWishSocialStarted, target);
    NotifyWish(target, kWishSocialStarted, m_record);
    GameFlowService* flow = GetGameFlowService();
    if (IsSelected(m_record) && flow != nullptr && flow->HasUpperLeftPanel())
      flow->ShowRelation(1, target->GetPersonObject(), 1);
  }
  // Stored whether or not the session started, but left unchanged on the earlier returns,
  // including the one that only made a reservation.
  m_opportunity = opportunity;
  return started;
}

// Requires the session opened by StartSocializingWith. Greeting time, acquaintance and insult
// wishes are recorded before the conversation is updated, so they stand even when
// UpdateBeforeInteraction refuses; the action menu opens only after it agreed.
bool SocialManager::PreActionUpdate(Neighbor* target) {
  if (m_conversation == nullptr || !m_conversation->IsInProgressWith(target)) return false;
  if (RelationshipManager* relationships = GetRelationshipManager()) {
    if (Relationship* r = relationships->GetRelationship(m_record, target, true)) {
      r->SetWhenLastGreeted(NowSeconds());
      r->MakeAcquaintances();
    }
  }
  const SocialManagerData* data = GetSocialManagerData();
  const int commodity =
      data != nullptr ? data->GetActionQuickData().GetActionCommodity(m_conversation->GetCurrentAction())
                      : 0;
  if (commodity == Commodity::kInsulting || commodity == Commodity::kSteamed) {
    NotifyWish(m_record, kWishInsultedActor, target);
    NotifyWish(target, kWishInsultedTarget, m_record);
  }
  if (!m_conversation->UpdateBeforeInteraction(OwnerAutonomous())) return false;
  StartActionStacking(target);
  return true;
}

bool SocialManager::PostActionUpdate(Neighbor* target) {
  if (m_conversation == nullptr || !m_conversation->IsInProgressWith(target) ||
      !m_conversation->UpdateAfterInteraction())
    return false;
  // This may clear m_conversation, so the code after it uses the record alone. Passing false keeps
  // a reservation alive for SocialActionDone to deal with.
  if (m_leaveAfterAction) LeaveConversation(false);
  NotifyEvent(kEventSocialDone, m_record != nullptr ? m_record->GetGUID() : 0,
              m_record != nullptr ? m_record->GetPersonObject() : nullptr);
  return true;
}

void SocialManager::RaiseSocialMotive(Neighbor* person) {
  constexpr auto kSocial = static_cast<CommodityKind>(kSocialMotive);
  if (person == nullptr) return;
  // Only a person who has the social commodity gains the 20 points; those without it are skipped,
  // not given one.
  CommodityManager* commodities = person->GetCommodityManager();
  if (commodities == nullptr || !commodities->HasCommodity(kSocial)) return;
  commodities->UpdateCommodity(kSocial, commodities->GetCommodity(kSocial) + 20.0f, false);
}

// Closes the action for this side, and code 0 means success. The actor's call ends the session for
// every code, while the target's call ends it only on a nonzero one, so a target that finishes
// first does not cut off the actor.
void SocialManager::SocialActionDone(Neighbor* target, int returnCode) {
  StopActionStacking();
  ResetSocialAnimRefID();
  if (m_conversation != nullptr && m_conversation->IsInProgressWith(target)) {
    if (m_conversation->IsActor(m_record)) {
      m_conversation->EndCurrentSession();
      // A social action that went well (0) or was merely cut short (6) feeds the social need
      // of both, the actor first.
      if (returnCode == 0 || returnCode == 6) {
        // Raised in the actor's branch for both people, so one social gives 20 points to each;
        // doing it in the target's call as well would count it twice.
        RaiseSocialMotive(m_record);
        RaiseSocialMotive(target);
      }
    } else if (returnCode != 0) {
      m_conversation->EndCurrentSession();
    }
  }
  // Any nonzero code gives up the reservation, even 6, which still fed the need above. After a
  // success the waiting person is told that it may start; this side keeps its own reserved state
  // meanwhile.
  if (returnCode != 0) {
    ClearConversationReservation();
  } else if (IsReservedByATuk()) {
    if (SocialManager* reserver = SocialManagerOf(m_reserved))
      reserver->SetReservation(m_record, kMayStartWithReserved);
  }
}

// The flag decides about the reservation alone; the menu is stopped and the conversation left in
// either case.
void SocialManager::LeaveConversation(bool clearReservation) {
  StopActionStacking();
  LeaveConversationOnly();
  if (clearReservation) ClearConversationReservation();
}

void SocialManager::LeaveConversationOnly() {
  if (m_conversation != nullptr) {
    // Ending a conversation can clear m_conversation through the record, so a local copy keeps the
    // pointer usable for Terminate.
    Conversation* leaving = m_conversation;
    ConversationManager* conversations = GetConversationManager();
    // A conversation no manager lists still ends for both members. One the manager removed is
    // gone: while this person is being destroyed its record no longer reaches this manager, so
    // the conversation's end could not clear it here.
    if (conversations == nullptr || !conversations->RemoveConversation(leaving)) leaving->Terminate();
    m_conversation = nullptr;
  }
}

void SocialManager::StartActionStacking(Neighbor* target) {
  GameFlowService* flow = GetGameFlowService();
  cXObject* other = target != nullptr ? target->GetPersonObject() : nullptr;
  // Menus belong to the player, so nothing opens unless this owner is the selected person and a
  // player interactor exists. StopActionStacking tests the same owner and interactor before it
  // closes the menu.
  if (flow != nullptr && other != nullptr && IsSelected(m_record) && flow->HasPlayerInteractor())
    flow->ExecuteObjectActionMenu(other);
}

void SocialManager::StopActionStacking() {
  GameFlowService* flow = GetGameFlowService();
  if (flow != nullptr && IsSelected(m_record) && flow->HasPlayerInteractor())
    flow->StopObjectActionMenu();
}

bool SocialManager::ForceSocialAction(int action, Neighbor* target, bool swap) {
  if (target == nullptr || !Action::IsValid(action) || m_record == nullptr) return false;
  // With swap set, a selected target becomes the actor. If person A forces an action on the
  // selected person B, then B performs it on A; without swap, or with B not selected, A acts.
  const bool targetActs = swap && IsSelected(target);
  Neighbor* actor = targetActs ? target : m_record;
  Neighbor* other = targetActs ? m_record : target;
  cXPerson* actorPerson = LivePerson(actor);
  cXObject* otherPerson = other->GetPersonObject();
  // Both people are checked before anything is cancelled, so a failed call leaves their queues as
  // they were.
  if (actorPerson == nullptr || otherPerson == nullptr) return false;
  Interaction social(actorPerson, otherPerson, kSocialTree, kForcedPriority);
  short params[4] = {};
  SocialActionCandidate(action).SetupActionParam(params);
  social.SetStackVars(params);
  // The old actions have to go before AddAction, or the forced social would be cancelled along
  // with them. The other person's queue is emptied too, so that nothing there delays the response.
  actorPerson->CancelAllActions();
  if (cXPerson* otherLive = LivePerson(other)) otherLive->CancelAllActions();
  social.SetPushToHead(true);
  social.SetMustRun(true);
  return actorPerson->AddAction(&social, true);
}

// The behavior tree does the search and leaves the bed's object ID in the person's temp 0. A
// result of 0 stands for no person, a failed tree or no bed.
short SocialManager::FindABedForWooHoo() {
  cXPerson* own = LivePerson(m_record);
  if (own == nullptr) return 0;
  short args[2] = {0, 0};
  if (!own->RunTree(own->GetBehavior(), 0, kFindDoubleBedTree, args)) return 0;
  return own->GetTemp(0);
}

bool SocialManager::DoWooHoo(const Neighbor* partner, bool flag) {
  const short bedID = FindABedForWooHoo();
  cXPerson* own = LivePerson(m_record);
  // No bed found (the tree answered false, or gave no bed): nothing is queued.
  if (bedID == 0 || own == nullptr) return false;
  ObjectModule* objects = GetObjectModule();
  // The tree gives only an ID, so it must be resolved to an object, and that can fail even for a
  // nonzero ID.
  cXObject* bed = objects != nullptr ? objects->Lookup(bedID) : nullptr;
  if (bed == nullptr) return false;
  Interaction woohoo(own, bed, kWooHooTree, kForcedPriority);
  const cXObject* partnerPerson = partner != nullptr ? partner->GetPersonObject() : nullptr;
  // The interaction gets the partner's object ID, or 0 without a partner object, then the flag as
  // 0 or 1, and two zeros to fill the four stack variables.
  const short params[4] = {short(partnerPerson != nullptr ? partnerPerson->GetObjectID() : 0),
                           short(flag ? 1 : 0), 0, 0};
  woohoo.SetStackVars(params);
  return own->AddAction(&woohoo, false);
}

// ---- Action memory ------------------------------------------------------------------------------

void SocialManager::RegisterActionPerformed(int action) {
  // The counter serves as a clock measured in actions. Storing its value per action lets
  // HowRecently count the socials performed since.
  ++m_actionsPerformed;
  m_lastPerformed[action] = m_actionsPerformed;
  // The first use starts from the row's maximum: with 3 chances, 2 are stored. An action at 0 gets
  // no new entry and never goes below zero.
  const int chances = GetNumChancesLeft(action);
  if (chances > 0) m_chancesLeft[action] = chances - 1;
}

int SocialManager::HowRecently(int action) const {
  const auto found = m_lastPerformed.find(action);
  if (found == m_lastPerformed.end()) return INT_MAX;
  // The result is 0 right after the action. If it was the 5th action and 7 have been performed by
  // now, 7 - 5 - 1 gives the 1 action in between. An action never performed answers INT_MAX, as if
  // endlessly long ago.
  return m_actionsPerformed - found->second - 1;
}

int SocialManager::GetNumChancesLeft(int action) const {
  // No entry means that nothing has been used yet, so the row's full number applies.
  // GetNumRechargesLeft follows the same rule.
  const auto found = m_chancesLeft.find(action);
  if (found != m_chancesLeft.end()) return found->second;
  const SocialActionData* row = ActionRow(action);
  return row != nullptr ? row->maxChances : 0;
}

int SocialManager::GetNumRechargesLeft(int action) const {
  const auto found = m_rechargesLeft.find(action);
  if (found != m_rechargesLeft.end()) return found->second;
  const SocialActionData* row = ActionRow(action);
  return row != nullptr ? row->recharges : 0;
}

void SocialManager::UpdateChancesLeft(int action) {
  const SocialActionData* row = ActionRow(action);
  if (row == nullptr) return;
  const int chances = GetNumChancesLeft(action);
  const int recharges = GetNumRechargesLeft(action);
  // Trades one recharge for one chance and never exceeds the row's maximum. With a maximum of 3, 1
  // chance and 2 recharges become 2 chances and 1 recharge.
  if (HowRecently(action) >= 0 && chances < row->maxChances && recharges > 0) {
    m_chancesLeft[action] = chances + 1;
    m_rechargesLeft[action] = recharges - 1;
  }
}

void SocialManager::ClearActionMemory() {
  // Counter and performed entries must be reset together: an entry of 5 left beside a counter of 0
  // would make HowRecently return -6. The times of socials done to this person and the used
  // topical socials are kept.
  m_actionsPerformed = 0;
  m_lastPerformed.clear();
  m_chancesLeft.clear();
  m_rechargesLeft.clear();
}

// Belongs on the receiver's manager, because TestCandidateAction asks the target's manager when it
// checks an actor's cool-down.
void SocialManager::SetWhenSocialDoneToMe(int action) { m_doneToMe[action] = NowSeconds(); }

int32_t SocialManager::GetWhenSocialDoneToMe(int action) const {
  const auto found = m_doneToMe.find(action);
  return found != m_doneToMe.end() ? found->second : 0;
}

void SocialManager::AddUsedTopicalSocial(int action) {
  // Invalid numbers are kept out here, and the same test filters the set again when it is loaded.
  if (Action::IsValid(action)) m_topicalUsed.insert(action);
}

// ---- Reservations -------------------------------------------------------------------------------

void SocialManager::ReserveConversationWith(Neighbor* target) {
  SocialManager* theirs = SocialManagerOf(target);
  // Each side first drops any older reservation, which also frees the third person it may involve.
  // Setting the new state before that would let the clearing wipe it. Afterwards the two managers
  // mirror each other, one reserving and the other reserved.
  ClearConversationReservation();
  if (theirs != nullptr) theirs->ClearConversationReservation();
  SetReservation(target, kReservingOther);
  if (theirs != nullptr) theirs->SetReservation(m_record, kReservedByOther);
}

void SocialManager::ClearConversationReservation() {
  if (!HasConversationReservation()) return;
  // The partner's state is set directly instead of calling its own clear method, which would call
  // back into this one. This has to happen before the last line, because m_reserved is what leads
  // to the partner.
  if (SocialManager* theirs = SocialManagerOf(m_reserved))
    theirs->SetReservation(nullptr, kNoReservation);
  SetReservation(nullptr, kNoReservation);
}

// ---- Jealousy and feedback ----------------------------------------------------------------------

bool SocialManager::CheckCheating(Neighbor* cheater, Neighbor* other, int level) {
  if (level == 0 || cheater == nullptr || m_record == nullptr) return false;
  RelationshipManager* relationships = GetRelationshipManager();
  if (relationships == nullptr) return false;
  Relationship* withCheater = relationships->GetRelationship(m_record, cheater, false);
  if (withCheater == nullptr) return false;
  const SocialLTRData* state = withCheater->GetCurrentLTRData();
  if (state != nullptr && state->isRomantic != 0) {
    OnIWasCheatedOn(cheater, other, level);
    return true;
  }
  const int32_t partnerGuid = cheater->GetPartnerGUID();
  // There is no betrayal when the cheater has no partner or when the other person is that very
  // partner.
  if (partnerGuid == 0 || (other != nullptr && other->GetGUID() == partnerGuid)) return false;
  Neighborhood* town = GetNeighborhood();
  Neighbor* partner = town != nullptr ? town->FindNeighborByGUID(partnerGuid) : nullptr;
  if (partner == nullptr || partner == m_record) return false;
  Relationship* withPartner = relationships->GetRelationship(m_record, partner, false);
  if (m_record->IsBloodRelated(partner) ||
      (withPartner != nullptr && withPartner->GetLTR()->AreFriends())) {
    OnSomeoneICareAboutWasCheatedOn(partner, cheater, other, level);
    return true;
  }
  return false;
}

void SocialManager::OnIWasCheatedOn(Neighbor* cheater, Neighbor* other, int level) {
  constexpr auto kBetrayed = Moodlets::kMoodletBetrayed;
  // The moodlet acts as a lock: while it lasts, further incidents change nothing. Level 1 never
  // adds it, so mild incidents count each time until a level 2 or 3 incident sets it.
  if (m_record == nullptr || cheater == nullptr || m_record->HasMoodlet(kBetrayed)) return;
  DisplayCheatingFeedback(level);
  UpdateRelationshipOnJealousy(cheater, other, level);
  // Level 1 stops after feedback and relationship loss. The moodlet, events, wishes and topics
  // below are for levels 2 and 3.
  if (level != 2 && level != 3) return;
  Moodlets::MoodletManager* moodlets = m_record->GetMoodletManager();
  if (moodlets != nullptr && moodlets->AddElement(kBetrayed, Moodlets::Origin(125))) {
    // The element comes back as a general type, so the cast finds the kind that can store the
    // betrayer's GUID. If it does not match, the moodlet stays without one.
    if (auto* instance = dynamic_cast<Moodlets::MoodletBetrayed::MoodletInstanceBetrayed*>(
            moodlets->GetElement(kBetrayed)))
      instance->SetBetrayingTukGuid(cheater->GetGUID());
  }
  NotifyEvent(201, m_record->GetGUID(), cheater->GetPersonObject());
  NotifyWish(cheater, 36425, m_record);
  if (other != nullptr) {
    NotifyEvent(271, cheater->GetGUID(), other->GetPersonObject());
    NotifyWish(other, 42400, cheater);
  }
  NotifyEvent(272, cheater->GetGUID(), m_record->GetPersonObject());
  NotifyWish(m_record, 43726, cheater);
  AddTopic(ActiveTopics::kCheatedOnA, cheater);
  AddTopic(ActiveTopics::kCheatedOnB, cheater);
}

void SocialManager::OnSomeoneICareAboutWasCheatedOn(Neighbor* partner, Neighbor* cheater,
                                                    Neighbor* other, int level) {
  constexpr auto kUpset = Moodlets::MoodletNames(205);
  // The same kind of lock as in OnIWasCheatedOn, but with its own moodlet, so a person can be
  // upset for a friend and betrayed at the same time.
  if (m_record == nullptr || m_record->HasMoodlet(kUpset)) return;
  DisplayCheatingFeedback(level);
  UpdateRelationshipOnJealousy(cheater, other, level);
  if (level != 2 && level != 3) return;
  if (Moodlets::MoodletManager* moodlets = m_record->GetMoodletManager())
    moodlets->AddElement(kUpset, Moodlets::Origin(125));
  // The cheated partner is both subject and holder of these topics, though they are stored in this
  // owner's list. Without the third argument the owner would count as the holder.
  AddTopic(ActiveTopics::kPartnerCheatedOnA, partner, partner);
  AddTopic(ActiveTopics::kPartnerCheatedOnB, partner, partner);
}

void SocialManager::UpdateRelationshipOnJealousy(Neighbor* cheater, Neighbor* other, int level) {
  float stc = 0.0f, liking = 0.0f;
  bool romantic = false;
  // Level 3 is twice as hard as level 2 and six times as hard as level 1: liking falls by 60, 30
  // or 10. Only levels 2 and 3 count as romantic, and an unlisted level passes zeros on.
  switch (level) {
    case 3: stc = 300.0f, liking = -60.0f, romantic = true; break;
    case 2: stc = 150.0f, liking = -30.0f, romantic = true; break;
    case 1: stc = 50.0f, liking = -10.0f; break;
    default: break;
  }
  RelationshipManager* relationships = GetRelationshipManager();
  if (relationships == nullptr) return;
  for (Neighbor* person : {cheater, other}) {
    // The owner can be one of the two people and has no relationship with itself to change, so it
    // is skipped along with a missing one.
    if (person == nullptr || person == m_record) continue;
    if (Relationship* r = relationships->GetRelationship(m_record, person, true))
      r->UpdateOnJealousy(person, m_record, Commodity::kInsulting, stc, liking, romantic);
  }
}

void SocialManager::DisplayCheatingFeedback(int level) {
  if (level == 1) DisplaySocialFeedback(7);
  if (level == 2 || level == 3) DisplaySocialFeedback(8);
}

void SocialManager::DisplaySocialFeedback(int feedback) {
  // Remembered before the person is looked up, so the value is stored even when no live person can
  // show it.
  m_lastFeedback = feedback;
  cXPerson* own = LivePerson(m_record);
  if (own == nullptr) return;
  short args[1] = {short(feedback)};
  own->RunTree(own->GetBehavior(), 0, kFeedbackTree, args);
}

// ---- Topics -------------------------------------------------------------------------------------

void SocialManager::AddTopic(uint16_t topic, Neighbor* subject, Neighbor* holder) {
  if (!ActiveTopics::IsValidTopic(topic)) return;
  // A missing subject or holder stands for the owner. A topic added without a subject therefore
  // carries the owner's GUID, and RemoveEventTopic fills in the same default to find it again.
  const Neighbor* about = subject != nullptr ? subject : m_record;
  const Neighbor* carrier = holder != nullptr ? holder : m_record;
  m_topics->AddEventTopic(std::make_shared<ActiveTopic>(
      topic, about != nullptr ? about->GetGUID() : 0, carrier != nullptr ? carrier->GetGUID() : 0));
}

void SocialManager::RemoveEventTopic(uint16_t topic, Neighbor* subject) {
  const Neighbor* about = subject != nullptr ? subject : m_record;
  m_topics->RemoveEventTopic(ActiveTopic(topic, about != nullptr ? about->GetGUID() : 0, 0));
}

void SocialManager::HandlePassiveActiveTopics(const std::vector<int>& topics) {
  // Compares the old list with the new one before overwriting it. With 3 and 5 held and 5 and 8
  // given, 3 is removed, and then 5 and 8 are both added, so a topic that stays is passed to
  // AddTopic again.
  for (int held : m_passiveTopics)
    if (std::find(topics.begin(), topics.end(), held) == topics.end())
      RemoveEventTopic(uint16_t(held));
  m_passiveTopics = topics;
  for (int topic : m_passiveTopics) AddTopic(uint16_t(topic));
}

std::vector<std::pair<int, int32_t>> SocialManager::GetTopics() const {
  std::vector<std::pair<int, int32_t>> out;
  // Returns a copy, with the forgettable topics first, each as topic number and subject GUID;
  // later changes to the lists do not reach it.
  for (const ActiveTopicList* list : {&m_topics->GetForgettableTopics(),
                                      &m_topics->GetUnforgettableTopics()})
    for (const ActiveTopicPtr& topic : *list)
      out.emplace_back(topic->GetActiveTopicType(), topic->GetParameterGUID());
  return out;
}

// ---- Effectiveness ------------------------------------------------------------------------------

void SocialManager::UpdateSocialEffectiveness() const {
  // Calculated on first demand and then reused. Traits and moodlets are all collected into the
  // same two masks, so a change in either shows only after the flag has been reset.
  if (m_effectivenessUpdated) return;
  m_effectivenessUpdated = true;
  m_increased = 0;
  m_decreased = 0;
  if (m_record != nullptr) {
    std::vector<uint32_t> traits;
    m_record->GetTraits(traits);
    for (uint32_t trait : traits) TraitManager::AddSocialEffectiveness(trait, &m_increased, &m_decreased);
  }
  if (const Moodlets::MoodletManager* moodlets =
          m_record != nullptr ? m_record->GetMoodletManager() : nullptr)
    moodlets->AddSocialEffectiveness(m_increased, m_decreased);
}

bool SocialManager::HasIncreasedEffectiveness(uint16_t mask) const {
  UpdateSocialEffectiveness();
  // One common bit is enough: with 0x0004 stored, a mask of 0x0005 gives true, and a mask of 0 is
  // always false.
  return (m_increased & mask) != 0;
}

bool SocialManager::HasDecreasedEffectiveness(uint16_t mask) const {
  UpdateSocialEffectiveness();
  return (m_decreased & mask) != 0;
}

// ---- Animation ----------------------------------------------------------------------------------

bool SocialManager::GetSocialAnimRef(short kind, uint32_t& out) {
  // The last kind asked for is cached, a missing animation included, since it is stored as id 0
  // and answers false. The cache is not checked against the conversation, which is why
  // SocialActionDone resets it between actions.
  if (m_animKind == kind) {
    out = m_animId;
    return m_animId != 0;
  }
  if (m_conversation == nullptr || !m_conversation->IsInProgress()) return false;
  const bool ownerIsActor = m_conversation->IsActor(m_record);
  // Normally the actor plays the actor's animations. For action 172 the winner does: a target who
  // won gets a true value here while ownerIsActor is false, and that difference is passed on to
  // CalcSocialAnimId as its last argument.
  const bool a = m_conversation->GetCurrentAction() == 172 ? m_hasWonFight : ownerIsActor;
  const SocialRHSData* rhs = m_conversation->GetCurrentEffect().GetRHS();
  const char* name = nullptr;
  if (rhs != nullptr) {
    if (kind == 0) {
      name = (a ? rhs->actorIntroAnim : rhs->targetIntroAnim).get();
    } else if (kind == 1) {
      // A loop index past the list reads no animation.
      const auto& loops = a ? rhs->actorLoopAnims : rhs->targetLoopAnims;
      const unsigned index = m_conversation->GetAnimLoopIndex();
      if (index < loops.size()) name = loops[index].get();
    } else if (kind == 2) {
      name = (a ? rhs->actorOutroAnim : rhs->targetOutroAnim).get();
    }
  }
  m_animId = name != nullptr && name[0] != '\0'
                 ? m_conversation->CalcSocialAnimId(name, a, kind == 1, ownerIsActor != a)
                 : 0;
  m_animKind = kind;
  out = m_animId;
  return m_animId != 0;
}

bool SocialManager::SetRandomAnimLoopIndex(Neighbor* target) {
  if (m_conversation == nullptr || !m_conversation->IsInProgressWith(target)) return false;
  // The index lives in the conversation, so both people read the same one. Set it before
  // GetSocialAnimRef is asked for the loop, because an id already cached there is not calculated
  // again.
  m_conversation->SetRandomAnimLoopIndex();
  return true;
}

// ---- Short-term desire --------------------------------------------------------------------------

void SocialManager::AddShortTermDesireToSocializeWith(const Neighbor* other, float amount) {
  // Amounts add up per person, starting from 0 at the first call: 10 and then 5 give 15. The entry
  // stays until it is removed by name or replaced by a load.
  if (other != nullptr) m_shortTermDesire[other->GetGUID()] += amount;
}

void SocialManager::RemoveShortTermDesireToSocializeWith(const Neighbor* other) {
  if (other != nullptr) m_shortTermDesire.erase(other->GetGUID());
}

float SocialManager::GetShortTermDesireToSocializeWith(const Neighbor* other) const {
  if (other == nullptr) return 0.0f;
  const auto found = m_shortTermDesire.find(other->GetGUID());
  return found != m_shortTermDesire.end() ? found->second : 0.0f;
}

// ---- Save stream --------------------------------------------------------------------------------

void SocialManager::DoStream(ReconBuffer* stream, int version) {
  // The same sequence of calls writes and reads, so the order and width of the fields are the save
  // format. New fields may only be added behind a version test, or older saves would be read out
  // of step.
  if (version < kStreamFirstVersion) return;
  const bool reading = stream->IsReading();
  m_topics->DoStream(stream, version);
  auto validAction = [](int action) { return Action::IsValid(action); };
  auto anyKey = [](int) { return true; };
  // StreamMap and StreamSet only add entries, so the old ones must go first or they would mix with
  // the loaded ones.
  if (reading) {
    m_playerIntended.clear();
    m_chancesLeft.clear();
    m_doneToMe.clear();
    m_topicalUsed.clear();
  }
  StreamMap(m_playerIntended, stream, anyKey);
  stream->Recon32(&m_lastSocialized);
  stream->Recon16(&m_increased);
  stream->Recon16(&m_decreased);
  // The filter drops entries whose action number is no longer valid, which keeps later row lookups
  // from meeting them. Maps keyed by a person's GUID accept any key.
  StreamMap(m_chancesLeft, stream, validAction);
  StreamMap(m_doneToMe, stream, validAction);
  stream->Recon32(&m_animId);
  stream->Recon16(&m_animKind);
  stream->Recon32(&m_opportunity);
  StreamSet(m_topicalUsed, stream, &Action::IsValid);
  stream->Recon32(&m_daredevilTime);
  // For an older save the fields in this block are neither cleared nor read, so they keep the
  // values they had before.
  if (version >= kStreamMemoryVersion) {
    if (reading) {
      m_shortTermDesire.clear();
      m_lastPerformed.clear();
      m_rechargesLeft.clear();
    }
    StreamMap(m_shortTermDesire, stream, anyKey);
    stream->Recon32(&m_actionsToWaitFor);
    stream->Recon32(&m_actionsPerformed);
    StreamMap(m_lastPerformed, stream, validAction);
    StreamMap(m_rechargesLeft, stream, validAction);
  }
  if (version >= kStreamPartyVersion) {
    if (reading) m_partyGuests.clear();
    StreamSet(m_partyGuests, stream, &AnyKey);
    // Loaded into a copy, because HandlePassiveActiveTopics needs the untouched m_passiveTopics to
    // see which topics have disappeared.
    std::vector<int> passive = m_passiveTopics;
    int count = int(passive.size());
    stream->Recon32(&count);
    if (reading) {
      if (stream->Failed() || !stream->CountFits(count)) {
        stream->Fail();
        return;
      }
      // Sized only after the count was checked, so a damaged number cannot cause a huge
      // allocation. The loop below then fills the entries when reading and writes them when
      // saving.
      passive.assign(size_t(count), 0);
    }
    for (int& topic : passive) stream->Recon32(&topic);
    stream->ReconBool(&m_hasWonFight);
    // Applied after m_topics has been loaded, so the passive topics are added to the loaded lists.
    // A failed stream leaves the present ones alone.
    if (reading && !stream->Failed()) HandlePassiveActiveTopics(passive);
  }
  // The kind decides whether the cached id is used, so a loaded value outside the known range is
  // replaced by kNoAnimKind.
  if (reading && (m_animKind < 0 || m_animKind > kNoAnimKind)) m_animKind = kNoAnimKind;
}

}  // namespace Simulation::Socializing
