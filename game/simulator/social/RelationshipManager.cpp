/*
 * Keeps what two persons are to each other: a short-term context, a long-term state picked from
 * liking and flags, and what they have learned about one another. The manager owns the
 * relationships and enters a new one in both persons' maps, so both sides share one object. A
 * change of liking or flags goes through UpdateLTR, which picks a state from the tuning rows and
 * hands it to ChangeState for the side effects. CreateDataStructures has to load the tuning first:
 * without rows the evaluation gives Stranger.
 */
#include "game/simulator/social/RelationshipManager.h"

#include <algorithm>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/SocialManager.h"

namespace Simulation::Socializing {

namespace {

// SetLiking and UpdateLiking clamp to these bounds, and both ends can be reached.
constexpr float kMinLiking = -100.0f, kMaxLiking = 100.0f;
// The lifetime reward that makes a person liked from the first meeting.
constexpr int kRewardAttractive = 8;

// Wishes told about the other person.
constexpr uint32_t kWishNoLongerFriends = 20670;
constexpr uint32_t kWishMetInConversation = 20391;
constexpr uint32_t kWishAcquainted = 36495;
constexpr uint32_t kWishParents = 40029;
constexpr uint32_t kWishCommitted = 17678;
constexpr uint32_t kWishBestFriends = 53691;
constexpr uint32_t kWishBestFriendsForever = 64149;
constexpr uint32_t kWishEnemy = 41648;
constexpr uint32_t kWishRomanticInterest = 863;

// Topics.
constexpr uint16_t kTopicPartnerDisliked = 109;
constexpr uint16_t kTopicEngaged = 110;
constexpr uint16_t kTopicEngagement = 235;

// Moodlets and their origins.
constexpr int kMoodletFirstRomance = 73;
constexpr int kMoodletFriendshipLost = 113;
constexpr int kMoodletNewFriend = 127;
constexpr int kMoodletHeartBroken = 88, kMoodletBetrayed = 17;
constexpr int kOriginConversation = 138, kOriginElsewhere = 104;

constexpr Events::EventID kEventLTRChanged = 22;
constexpr int kBetrayalHours = 48;
constexpr int kLTRStreamFirstVersion = 160;
// From this stream version on, the manager's data ends with the same-sex preference counter. Save
// and Load must test the same version, or the reader loses its place in the stream.
constexpr int kSameSexCounterVersion = 171;

int32_t RelNowSeconds() { return GameTime::Now().GetSecondsSinceEpoch(); }

// GUID 0 stands for no person, as RelGuidOf gives it for null, so it is turned away before the
// town is searched.
Neighbor* RelFindByGuid(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr && guid != 0 ? town->FindNeighborByGUID(guid) : nullptr;
}

int32_t RelGuidOf(const Neighbor* person) { return person != nullptr ? person->GetGUID() : 0; }

// The wish names the other person by GetID, not by the GUID that keys the relationship maps.
// Without a person, a wishes manager or somebody to tell about, nothing is sent.
void RelWish(Neighbor* person, uint32_t wish, const Neighbor* about) {
  WishesManager* wishes = person != nullptr ? person->GetWishesManager() : nullptr;
  if (wishes != nullptr && about != nullptr)
    wishes->Notify(Wishes::Notification{wish, about->GetID(), 0});
}

// A person the player can be told about: its selector's user name is not empty.
bool RelHasName(const Neighbor* person) {
  const ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
  return selector != nullptr && !selector->GetUserName().empty();
}

SocialManager* RelSocialOf(Neighbor* person) {
  return person != nullptr ? person->GetSocialManager() : nullptr;
}

Moodlets::MoodletManager* RelMoodletsOf(Neighbor* person) {
  return person != nullptr ? person->GetMoodletManager() : nullptr;
}

bool RelCheckingConsistency() {
  const RelationshipManager* manager = GetRelationshipManager();
  return manager != nullptr && manager->IsCheckingConsistency();
}

const ERQuickdata* RelObjectsDatabase() {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
}

// Missing tuning gives 0, which makes the callers' UpdateLiking add nothing while its other
// effects still happen.
float RelForcedLikingMin(LTR::Names state) {
  const RelationshipManager* manager = GetRelationshipManager();
  const LongTermRelationshipQuickData* tuning =
      manager != nullptr ? manager->GetLongTermRelationshipQuickData() : nullptr;
  const SocialLTRData* row = tuning != nullptr ? tuning->GetLTRData(state) : nullptr;
  return row != nullptr ? float(int32_t(row->forcedLikingMin)) : 0.0f;
}

// Coworkers in either job, or one the boss of the other.
bool RelationshipWorkTogether(const Neighbor* a, const Neighbor* b) {
  const Careers::CareerManager* ca = a != nullptr ? a->GetCareerManager() : nullptr;
  const Careers::CareerManager* cb = b != nullptr ? b->GetCareerManager() : nullptr;
  // A GUID of 0 is turned away because it would equal a boss GUID of 0 in the comparisons below
  // and turn two unrelated persons into boss and worker.
  if (ca == nullptr || cb == nullptr || a->GetGUID() == 0 || b->GetGUID() == 0) return false;
  for (bool partTime : {false, true}) {
    // Being coworkers is asked from A's side, while the boss test looks both ways, because a boss
    // GUID names one direction.
    if (ca->IsCoworkerOf(b->GetGUID(), partTime)) return true;
    if (ca->GetBossGUID(partTime) == b->GetGUID() || cb->GetBossGUID(partTime) == a->GetGUID())
      return true;
  }
  return false;
}

}  // namespace

// ---- Tuning ---------------------------------------------------------------------------------

LongTermRelationshipQuickData::LongTermRelationshipQuickData(const ERQuickdata* database) {
  // Without a database or its table the map stays empty and GetLTRData gives null for every state,
  // which the callers have to handle.
  const ERQTable<SocialLTRData>* table = nullptr;
  if (database == nullptr || !database->GetTable<SocialLTRData>("SocialLTRData", &table)) return;
  const QuickdataRows<SocialLTRData> rows(*database, table);
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialLTRData& row = rows[i];
    if (row.ltrName < LTR::kStranger || row.ltrName > LTR::kSpouse) continue;
    // The map keeps a pointer to the row and no copy, so the database has to outlive this object.
    // When two rows name the same state, emplace keeps the first.
    m_rows.emplace(row.ltrName, &row);
  }
}

const SocialLTRData* LongTermRelationshipQuickData::GetLTRData(LTR::Names state) const {
  auto found = m_rows.find(state);
  return found != m_rows.end() ? found->second : nullptr;
}

// ---- Backup ---------------------------------------------------------------------------------

void PreviousRelationship::DoStream(ReconBuffer* stream) {
  stream->ReconBool(&m_wasPositive);
  int32_t name = m_stcName;
  stream->Recon32(&name);
  m_stcName = static_cast<STC::Names>(name);
  stream->ReconFloat(&m_stcValue);
  stream->ReconFloat(&m_ltrValue);
  stream->Recon32(&m_ltrBits);
}

// ---- Long-term relationship -----------------------------------------------------------------

LongTermRelationship::LongTermRelationship(Relationship* owner)
    : m_owner(owner), m_stateSince(RelNowSeconds()) {}

// Null can mean missing tuning or a state without a row. The callers treat both alike: no
// friendship, no romance, and a row that does not pass.
const SocialLTRData* LongTermRelationship::Row(LTR::Names state) const {
  const RelationshipManager* manager = GetRelationshipManager();
  const LongTermRelationshipQuickData* tuning =
      manager != nullptr ? manager->GetLongTermRelationshipQuickData() : nullptr;
  return tuning != nullptr ? tuning->GetLTRData(state) : nullptr;
}

// Sets an absolute value. Unlike UpdateLiking it does not make the two acquainted, records no last
// change and leaves the broken-up flag alone.
void LongTermRelationship::SetLiking(float value) {
  m_liking = std::clamp(value, kMinLiking, kMaxLiking);
  UpdateLTR();
}

void LongTermRelationship::UpdateLiking(float delta) {
  if (m_owner != nullptr) m_owner->MakeAcquaintances();
  // The liking is clamped, but m_lastLikingChange keeps the delta as asked: from 95 a delta of 10
  // gives a liking of 100 and a last change of 10.
  m_liking = std::clamp(m_liking + delta, kMinLiking, kMaxLiking);
  // A liking of 0 or more ends the broken-up mark. Removing the flag evaluates the state at once,
  // so m_liking must already hold the new value.
  if (m_liking >= 0.0f) RemoveInteractionFlag(kFlagBrokenUp);
  m_lastLikingChange = delta;
  UpdateLTR();
}

void LongTermRelationship::UpdateLikingFromSTC(STC::Names stc, float scale) {
  const RelationshipManager* manager = GetRelationshipManager();
  const ShortTermContextQuickData* tuning =
      manager != nullptr ? manager->GetShortTermContextQuickData() : nullptr;
  // The change depends on the present liking as well as on the context. Without tuning the delta
  // is 0, yet UpdateLiking still runs.
  UpdateLiking(scale * (tuning != nullptr ? tuning->GetLikingChange(stc, m_liking) : 0.0f));
}

// Both values go back before the one evaluation. Restoring them through SetLiking and the flag
// methods would evaluate a half-restored mix and could set off the effects of a state in between.
void LongTermRelationship::UndoCurrentLTR(uint32_t flags, float liking) {
  m_flags = flags;
  m_liking = liking;
  UpdateLTR();
}

bool LongTermRelationship::InConversation() const {
  if (m_owner == nullptr) return false;
  // Goes by A's conversation and asks whether it is in progress with B; if A has no social manager
  // or no conversation, the answer is no.
  const SocialManager* social = RelSocialOf(m_owner->GetTukA());
  const Conversation* talk = social != nullptr ? social->GetConversation() : nullptr;
  return talk != nullptr && talk->IsInProgressWith(m_owner->GetTukB());
}

void LongTermRelationship::NotifyBoth(uint32_t wish) const {
  if (m_owner == nullptr) return;
  RelWish(m_owner->GetTukA(), wish, m_owner->GetTukB());
  RelWish(m_owner->GetTukB(), wish, m_owner->GetTukA());
}

void LongTermRelationship::AddInteractionFlag(uint32_t mask) {
  // A mask counts as present once one of its bits is set, and then nothing is added. This also
  // ends the recursion when the evaluation below comes back with the same flag.
  if ((m_flags & mask) != 0) return;
  m_flags |= mask;
  // A mask with several of these bits is told by the first match in the order best friends,
  // acquainted, parents, committed. Acquainted together with committed, which TryForceChangeState
  // can pass, is told as acquainted.
  if (!RelCheckingConsistency() && (mask & kFlagWereFriends) == 0) {
    if ((mask & kFlagBestFriends) != 0) {
      if (InConversation()) NotifyBoth(kWishBestFriendsForever);
    } else if ((mask & kFlagAcquainted) != 0) {
      // In a conversation its actor is also told of the meeting; the acquaintance itself is told
      // to both sides, in a conversation or not.
      if (InConversation() && m_owner != nullptr) {
        // InConversation has just found A's social manager and conversation, so neither pointer is
        // tested again.
        const Conversation* talk = RelSocialOf(m_owner->GetTukA())->GetConversation();
        Neighbor* actor = talk->GetActor();
        RelWish(actor, kWishMetInConversation, talk->GetConversationPartnerOf(actor));
      }
      NotifyBoth(kWishAcquainted);
    } else if ((mask & kFlagParents) != 0) {
      NotifyBoth(kWishParents);
    } else if ((mask & kFlagCommitted) != 0) {
      if (InConversation()) NotifyBoth(kWishCommitted);
    }
  }
  // The flags decide which rows pass, so the state is picked anew; the wishes above go out before
  // it changes.
  UpdateLTR();
}

void LongTermRelationship::RemoveInteractionFlag(uint32_t mask) {
  // Nothing is evaluated unless a bit really goes. Of a mask with several bits, those that are set
  // are cleared.
  if ((m_flags & mask) == 0) return;
  m_flags &= ~mask;
  UpdateLTR();
}

// Bars a romantic row by age: it stays open when both are teens or both are young adults or older,
// with a special rule for a teen and a young adult. A row that is not romantic, a missing row and
// a missing person are not barred.
bool LongTermRelationship::IsRelationshipInappropriate(const SocialLTRData* row) const {
  if (row == nullptr || row->isRomantic == 0 || m_owner == nullptr) return false;
  const Neighbor* a = m_owner->GetTukA();
  const Neighbor* b = m_owner->GetTukB();
  if (a == nullptr || b == nullptr) return false;
  const uint32_t ageA = a->GetAgeType(), ageB = b->GetAgeType();
  constexpr uint32_t kTeen = Neighbor::kAgeTeen, kYoungAdult = Neighbor::kAgeYoungAdult;
  auto teenWithOther = [&](uint32_t x, uint32_t y) {
    return x == kTeen && y != kTeen && y != kYoungAdult;
  };
  if (teenWithOther(ageA, ageB) || teenWithOther(ageB, ageA)) return true;
  // For this pair the row of the present state stays open and the other romantic rows are barred,
  // so a romantic state they already hold can last but they cannot move on to another.
  if ((ageA == kTeen && ageB == kYoungAdult) || (ageB == kTeen && ageA == kYoungAdult))
    return row->ltrName != m_state;
  if ((ageA <= kTeen && ageB >= kYoungAdult) || (ageB <= kTeen && ageA >= kYoungAdult)) return true;
  return ageA <= Neighbor::kAgeChild || ageB <= Neighbor::kAgeChild;
}

bool LongTermRelationship::RowPasses(LTR::Names state, const SocialLTRData* row) {
  if (row == nullptr) return false;
  if (IsRelationshipInappropriate(row)) {
    // Records that the present state was lost to the age rule and not to liking or flags. This is
    // the test's one side effect.
    if (state == m_state) m_dropped = state;
    return false;
  }
  // The sign gives the direction: a threshold of -50 passes at -50 and below, one of 50 at 50 and
  // above, and 0 sets no limit.
  const int32_t threshold = row->likingThreshold;
  if (threshold < 0 && !(m_liking <= float(threshold))) return false;
  if (threshold > 0 && !(m_liking >= float(threshold))) return false;
  // One of the required bits is enough: a row that lists two flags passes with either.
  const uint32_t required = row->requiredFlags;
  if (required != 0 && (m_flags & required) == 0) return false;
  if (row->minDays != 0) {
    // Counts whole days: after 3 days and 23 hours a row with minDays 3 passes and one with 4 does
    // not. ChangeState decides when m_stateSince starts again.
    const int64_t days = (int64_t(RelNowSeconds()) - m_stateSince) / GameTime::SecondsInADay;
    if (days < row->minDays) return false;
  }
  // For blood relatives the old-friend row is closed, so the search goes on to the lower states.
  return !(state == LTR::kOldFriend && AreBloodRelated());
}

LTR::Names LongTermRelationship::UpdateState() {
  // The order of the states is their priority: Spouse is tried first, Stranger last, and the first
  // row that passes wins. A state without a row is passed over.
  for (int state = LTR::kSpouse; state >= LTR::kStranger; --state) {
    const auto s = static_cast<LTR::Names>(state);
    if (RowPasses(s, Row(s))) return s;
  }
  return LTR::kStranger;
}

void LongTermRelationship::UpdateLTR() {
  // Read before ChangeState, because AreFriends looks at m_state and the old answer is gone
  // afterwards.
  const bool wereFriends = AreFriends();
  ChangeState(UpdateState());
  UpdateUI();
  if (m_owner == nullptr) return;
  Neighbor* a = m_owner->GetTukA();
  Neighbor* b = m_owner->GetTukB();
  if (a == nullptr || b == nullptr) return;
  // Tested at each evaluation, not just when the state changes, so the topic is added again while
  // the liking stays below 0. The partner is read after ChangeState, which may just have ended the
  // partnership.
  if (m_liking < 0.0f && a->GetPartnerGUID() == b->GetGUID()) {
    if (SocialManager* social = RelSocialOf(a)) social->AddTopic(kTopicPartnerDisliked, nullptr);
    if (SocialManager* social = RelSocialOf(b)) social->AddTopic(kTopicPartnerDisliked, nullptr);
  }
  if (wereFriends && !AreFriends() && !RelCheckingConsistency()) NotifyBoth(kWishNoLongerFriends);
}

void LongTermRelationship::ChangeState(LTR::Names state) {
  // Nested evaluations set off by the flag changes below end here when they pick the state already
  // set.
  if (state == m_state) return;
  const LTR::Names old = m_state;
  const SocialLTRData* oldRow = Row(old);
  const SocialLTRData* row = Row(state);
  const bool noticeDue = m_notifyLevelSwitch && old != LTR::kNone;
  Neighbor* a = m_owner != nullptr ? m_owner->GetTukA() : nullptr;
  Neighbor* b = m_owner != nullptr ? m_owner->GetTukB() : nullptr;
  // Runs the effects once for each side with the roles swapped. Either person may be null, so the
  // loops test before use.
  const std::pair<Neighbor*, Neighbor*> sides[] = {{a, b}, {b, a}};

  for (const auto& [person, other] : sides) {
    SocialManager* social = RelSocialOf(person);
    WishesManager* wishes = person != nullptr ? person->GetWishesManager() : nullptr;
    if (state == LTR::kFiancee && social != nullptr) {
      social->AddTopic(kTopicEngagement, other);
      social->AddTopic(kTopicEngaged, other);
    }
    if ((state == LTR::kExSpouse || state == LTR::kEx) && wishes != nullptr)
      wishes->NotifySpouseChange(other, false);
    if (state == LTR::kEnemy) RelWish(person, kWishEnemy, other);
    // Of the two topics added on becoming engaged, just this one is taken back here when the
    // engagement ends.
    if (old == LTR::kFiancee && social != nullptr)
      social->RemoveEventTopic(kTopicEngagement, other);
  }
  if (Events::EventManager* bus = GetEventManager()) {
    // m_state still holds the old state at this point; the new one travels as the event's
    // argument. A side without a person or an object is sent as null.
    for (Neighbor* person : {a, b})
      bus->Notify(kEventLTRChanged, static_cast<unsigned int>(state),
                  person != nullptr ? person->GetPersonObject() : nullptr);
  }
  // Moving within a time group keeps the clock running: a pair two days into one state that moves
  // to another of the same group needs one more day for a row with minDays 3. A missing row on
  // either side restarts it.
  if (old == LTR::kNone || row == nullptr || oldRow == nullptr ||
      row->timeGroup != oldRow->timeGroup)
    m_stateSince = RelNowSeconds();
  // Leaving for a state that does not make partners ends the partnership; the first state a new
  // relationship settles in does not: the relationship a new partnership makes would end it.
  if (a != nullptr && b != nullptr) {
    if (row != nullptr && row->setsPartner != 0)
      a->SetPartner(b);
    else if (old != LTR::kNone && a->GetPartnerGUID() == b->GetGUID())
      a->ClearPartner();
  }
  // Set before the flag changes below, which call UpdateLTR: with the old state still in place,
  // they would enter ChangeState for this same change again.
  m_state = state;

  // Goes by these four named states, while `romantic` further down goes by the row, so editing
  // isRomantic in the tuning does not change who gets a first romance.
  const bool romance = state == LTR::kPartner || state == LTR::kFiancee || state == LTR::kSpouse ||
                       state == LTR::kRomanticInterest;
  for (const auto& [person, other] : sides) {
    if (person == nullptr) continue;
    if (romance) {
      person->SetFirstRomance(other);
    } else if (Moodlets::MoodletManager* moodlets = RelMoodletsOf(person)) {
      moodlets->RemoveElement(Moodlets::MoodletNames(kMoodletFirstRomance));
    }
  }
  if (state == LTR::kSpouse) {
    for (const auto& [person, other] : sides) {
      if (person == nullptr) continue;
      person->IncreaseNbTimeMarried();
      if (WishesManager* wishes = person->GetWishesManager())
        wishes->NotifySpouseChange(other, true);
    }
    // Both records are filled, so each spouse learns about the other.
    for (Neighbor* person : {a, b})
      if (InformationLearnedAboutTuk* info =
              m_owner != nullptr ? m_owner->GetInformationAbout(person) : nullptr)
        info->LearnFamilyInformation();
  } else if (state == LTR::kRomanticInterest) {
    NotifyBoth(kWishRomanticInterest);
  }

  const bool friends = row != nullptr && row->isFriend != 0;
  const bool romantic = row != nullptr && row->isRomantic != 0;
  if (friends) {
    // The flag tells a first friendship from a renewed one. The first brings the new-friend
    // moodlet, except between blood relatives; a renewed one takes away the lost-friendship
    // moodlet about this person.
    if (!HasInteractionFlag(kFlagWereFriends)) {
      if (!AreBloodRelated()) {
        for (const auto& [person, other] : sides)
          if (Moodlets::MoodletManager* moodlets = RelMoodletsOf(person))
            moodlets->AddElement(Moodlets::MoodletNames(kMoodletNewFriend),
                                 Moodlets::Origin(kOriginConversation), unsigned(RelGuidOf(other)));
      }
    } else {
      for (const auto& [person, other] : sides)
        if (Moodlets::MoodletManager* moodlets = RelMoodletsOf(person))
          moodlets->RemoveElementAndSources(Moodlets::MoodletNames(kMoodletFriendshipLost),
                                            unsigned(RelGuidOf(other)));
    }
    // Has to follow the test above, which would otherwise take a first friendship for a renewed
    // one. On a renewed friendship the call does nothing.
    AddInteractionFlag(kFlagWereFriends);
    if (state == LTR::kBestFriend || state == LTR::kBestFriendForever) {
      AddInteractionFlag(kFlagBestFriends);
      NotifyBoth(state == LTR::kBestFriend ? kWishBestFriends : kWishBestFriendsForever);
    }
  } else if (!romantic && HasInteractionFlag(kFlagWereFriends) &&
             !HasInteractionFlag(kFlagFriendshipLost)) {
    // Reached when former friends come to a state that is neither friendly nor romantic. While
    // kFlagFriendshipLost, added below, stays set, a further change does not give the moodlet
    // again.
    const int origin = InConversation() ? kOriginConversation : kOriginElsewhere;
    for (const auto& [person, other] : sides) {
      Moodlets::MoodletManager* moodlets = RelMoodletsOf(person);
      if (moodlets == nullptr) continue;
      moodlets->AddElement(Moodlets::MoodletNames(kMoodletFriendshipLost), Moodlets::Origin(origin),
                           unsigned(RelGuidOf(other)));
      moodlets->RemoveElementAndSources(Moodlets::MoodletNames(kMoodletNewFriend),
                                        unsigned(RelGuidOf(other)));
    }
    AddInteractionFlag(kFlagFriendshipLost);
  }
  if (HasInteractionFlag(kFlagBestFriendMark)) {
    // The mark survives if the new row keeps it and is also romantic or of kind 3. A missing row
    // drops it, and the removal evaluates the state once more.
    const bool keeps =
        row != nullptr && row->keepsFlag8000 != 0 && (row->isRomantic != 0 || row->stateKind == 3);
    if (!keeps) RemoveInteractionFlag(kFlagBestFriendMark);
  }
  // The player hears of the change through A's notice tree, when both persons have names.
  cXObject* object = a != nullptr ? a->GetPersonObject() : nullptr;
  // Goes by A alone: if just B is in the player's household, no notice is run. Leaving kNone, as
  // in a new relationship's first evaluation, gives none either.
  if (noticeDue && b != nullptr && object != nullptr && a->IsInPlayerHousehold() &&
      RelHasName(a) && RelHasName(b)) {
    short args[4] = {short(state), b->GetID(), 0, 0};
    object->RunTree(object->GetBehavior(), 0, RelationshipManager::smLTRChangeTNSTreeName, args);
  }
}

bool LongTermRelationship::TryForceChangeState(LTR::Names state) {
  const SocialLTRData* row = Row(state);
  // Both refusals come before the first write, so a false result leaves liking, flags and state as
  // they were.
  if (IsRelationshipInappropriate(row)) return false;
  Neighbor* a = m_owner != nullptr ? m_owner->GetTukA() : nullptr;
  Neighbor* b = m_owner != nullptr ? m_owner->GetTukB() : nullptr;
  if (row != nullptr && row->isRomantic != 0 && (a == nullptr || !a->CanHaveRomanceWith(b)))
    return false;
  // Moves the liking into the state's own range, because the next UpdateLTR judges the state by
  // liking again and would drop it if the value did not fit.
  m_liking = row != nullptr ? RandomUtil::GetFloat(float(int32_t(row->forcedLikingMin)),
                                                   float(int32_t(row->forcedLikingMax)))
                            : 0.0f;
  if (state == LTR::kStranger) {
    m_flags = 0;
  } else {
    const uint32_t kept = m_flags & (kFlagAcquainted | kFlagCommitted);
    // Cleared before the kept flags are added back, since AddInteractionFlag does nothing for a
    // mask already present. Adding them evaluates the state, so the pair may pass through another
    // state on the way to the forced one.
    m_flags = 0;
    if (kept != 0) AddInteractionFlag(kept);
  }
  ChangeFlagsForState(state);
  // Sets the state without asking thresholds or minDays. It does nothing when the evaluations
  // above have already arrived there.
  ChangeState(state);
  UpdateUI();
  return true;
}

void LongTermRelationship::ChangeFlagsForState(LTR::Names state) {
  const SocialLTRData* row = Row(state);
  // Passes the whole mask, though one bit satisfies RowPasses. If a bit is already there, the
  // others are not added and the row's flag test passes all the same.
  if (row != nullptr && uint32_t(row->requiredFlags) != 0) AddInteractionFlag(row->requiredFlags);
}

bool LongTermRelationship::AreFriends() const {
  const SocialLTRData* row = Row(m_state);
  return row != nullptr && row->isFriend != 0;
}

bool LongTermRelationship::AreRomantic() const {
  const SocialLTRData* row = Row(m_state);
  return row != nullptr && row->isRomantic != 0;
}

bool LongTermRelationship::AreExes() const {
  const SocialLTRData* row = Row(m_state);
  return row != nullptr && row->isEx != 0;
}

bool LongTermRelationship::AreBloodRelated() const {
  if (m_owner == nullptr || m_owner->GetTukA() == nullptr) return false;
  return m_owner->GetTukA()->IsBloodRelated(m_owner->GetTukB());
}

int32_t LongTermRelationship::GetMoodThresholdForAcceptRequest() const {
  const SocialLTRData* row = Row(m_state);
  return row != nullptr ? int32_t(row->moodThresholdForAcceptRequest) : 0;
}

void LongTermRelationship::OnHaveBeenBetrayed(Neighbor* person) {
  SetBetrayalTime(person, RelNowSeconds());
}

void LongTermRelationship::SetBetrayalTime(const Neighbor* person, int32_t seconds) {
  // Whoever is not A is taken for B, here and in GetBetrayalTime, so the caller has to pass one of
  // the pair.
  if (m_owner != nullptr && person == m_owner->GetTukA())
    m_betrayalTimeA = seconds;
  else
    m_betrayalTimeB = seconds;
}

int32_t LongTermRelationship::GetBetrayalTime(const Neighbor* person) const {
  return m_owner != nullptr && person == m_owner->GetTukA() ? m_betrayalTimeA : m_betrayalTimeB;
}

bool LongTermRelationship::WasTukBetrayed(Neighbor* person) const {
  const int32_t when = GetBetrayalTime(person);
  // A time of 0 means that no betrayal is on record.
  if (person == nullptr || when == 0) return false;
  // Whole hours are compared, so a betrayal counts up to 47 hours and 59 minutes and ends at 48
  // hours.
  const int64_t hours = (int64_t(RelNowSeconds()) - when) / GameTime::SecondsInAnHour;
  if (hours >= kBetrayalHours) return false;
  // The time alone is not enough: once the person carries neither moodlet, the betrayal no longer
  // counts, even within the 48 hours.
  return person->HasMoodlet(kMoodletHeartBroken) || person->HasMoodlet(kMoodletBetrayed);
}

void LongTermRelationship::UpdateUI() {
  if (m_owner != nullptr) m_owner->UpdateSocializingUI();
}

void LongTermRelationship::DoStream(ReconBuffer* stream) {
  stream->ReconFloat(&m_liking);
  stream->ReconFloat(&m_lastLikingChange);
  stream->Recon32(&m_flags);
  // The enums go through 32-bit temporaries, which fixes their width in the stream.
  int32_t state = m_state, dropped = m_dropped;
  stream->Recon32(&state);
  stream->Recon32(&dropped);
  stream->Recon32(&m_stateSince);
  if (stream->IsReading()) {
    // Written directly and not through ChangeState, so loading sends no wishes, moodlets or
    // events.
    m_state = static_cast<LTR::Names>(state);
    m_dropped = static_cast<LTR::Names>(dropped);
    // Betrayal times are not part of the stream, so a loaded relationship starts without one.
    m_betrayalTimeA = m_betrayalTimeB = 0;
    m_notifyLevelSwitch = true;
  }
}

// ---- Relationship ---------------------------------------------------------------------------

Relationship::Relationship()
    : m_a(nullptr), m_b(nullptr), m_ltr(this), m_aboutA(this, nullptr), m_aboutB(this, nullptr) {}

// Each information record is given the other person: m_aboutA, which GetInformationAbout returns
// for A, gets B, the one who knows it.
Relationship::Relationship(Neighbor* a, Neighbor* b)
    : m_a(a), m_b(b), m_stc(a, b), m_ltr(this), m_aboutA(this, b), m_aboutB(this, a) {
  // Coworkers, and a boss and its worker, know each other's career from the start.
  if (RelationshipWorkTogether(a, b)) {
    m_aboutA.SetCareerKnown(true);
    m_aboutB.SetCareerKnown(true);
  }
  // The first evaluation settles the state.
  m_ltr.UpdateLTR();
  // With an attractive person in the pair the liking starts at the reward's value for each of the
  // two who prefers the other's gender.
  auto attractive = [](const Neighbor* person) {
    const LifetimeRewardManager* rewards =
        person != nullptr ? person->GetLifetimeRewardManager() : nullptr;
    return rewards != nullptr && rewards->HasLifetimeReward(kRewardAttractive);
  };
  if (a != nullptr && b != nullptr && (attractive(a) || attractive(b))) {
    const float bonus = LifetimeRewardManager::GetRewardCustomValue(kRewardAttractive);
    // The liking becomes 0, one bonus or two. SetLiking clamps it and evaluates the state a second
    // time, now with the new value.
    float liking = 0.0f;
    if (a->IsPreferedGender(b->IsMale())) liking += bonus;
    if (b->IsPreferedGender(a->IsMale())) liking += bonus;
    m_ltr.SetLiking(liking);
  }
}

const SocialLTRData* Relationship::GetCurrentLTRData() const {
  const RelationshipManager* manager = GetRelationshipManager();
  const LongTermRelationshipQuickData* tuning =
      manager != nullptr ? manager->GetLongTermRelationshipQuickData() : nullptr;
  return tuning != nullptr ? tuning->GetLTRData(m_ltr.GetCurrentLTR()) : nullptr;
}

Neighbor* Relationship::GetOtherTuk(int guid) const {
  // Gives A for any GUID that is not A's, so the caller has to pass one of the two.
  return m_a != nullptr && guid == m_a->GetGUID() ? m_b : m_a;
}

bool Relationship::EitherTukIsPlayerTuk() const {
  const HouseholdServices& services = GetHouseholdServices();
  // Asks for the selected person, not for the household: a household member who is not selected
  // gives false.
  Neighbor* selected = services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  return selected != nullptr && (selected == m_a || selected == m_b);
}

bool Relationship::TryForceChangeState(LTR::Names state) {
  // Runs before the attempt, so it takes effect even when the state is then refused.
  MakeAcquaintances();
  return m_ltr.TryForceChangeState(state);
}

void Relationship::UpdateSTCFromOutsideConversation(Neighbor* actor, Neighbor* other,
                                                    Commodity::Names commodity, float delta) {
  m_stc.Update(actor, other, commodity, delta);
  // Moves the time of the last talk; UpdateOnJealousy changes the context too but leaves this time
  // alone.
  m_lastTalked = RelNowSeconds();
}

void Relationship::UpdateOnJealousy(Neighbor* actor, Neighbor* betrayed, Commodity::Names commodity,
                                    float stcDelta, float likingDelta, bool wasBetrayed) {
  m_stc.Update(actor, betrayed, commodity, stcDelta);
  m_ltr.UpdateLiking(likingDelta);
  if (wasBetrayed) m_ltr.OnHaveBeenBetrayed(betrayed);
}

float Relationship::GetMoodThresholdToAcceptRequest(Neighbor* person) const {
  (void)person;
  const RelationshipManager* manager = GetRelationshipManager();
  const ShortTermContextQuickData* tuning =
      manager != nullptr ? manager->GetShortTermContextQuickData() : nullptr;
  const SocialSTCData* row =
      tuning != nullptr ? tuning->GetSTCData(m_stc.GetCurrentSTC()) : nullptr;
  // The threshold is the sum of the short-term and the long-term part, and a missing row counts as
  // 0: 10 from the context and -5 from the state give 5.
  const float stcPart = row != nullptr ? float(int32_t(row->moodThreshold)) : 0.0f;
  return stcPart + float(m_ltr.GetMoodThresholdForAcceptRequest());
}

void Relationship::BackUpRelationshipAttributes() {
  // Holds one step back: a new backup overwrites the last. The long-term state is not stored, so
  // UndoRelationship has it picked again from the restored flags and liking.
  m_previous.SetSTCName(m_stc.GetCurrentSTC());
  m_previous.SetSTCValue(m_stc.GetCurrentCommodityValue());
  m_previous.SetLTRValue(m_ltr.GetLiking());
  m_previous.SetLTRBits(m_ltr.GetInteractionFlag());
}

void Relationship::UndoRelationship(Neighbor* person) {
  m_stc.UndoCurrentSTC(m_previous.GetSTCName(), person, m_previous.GetSTCValue());
  m_ltr.UndoCurrentLTR(m_previous.GetLTRBits(), m_previous.GetLTRValue());
  m_previous.SetWasPositive(true);
}

void Relationship::UpdateSocializingUI() {
  // Goes through A's social manager alone; B's is not told from here.
  if (SocialManager* social = m_a != nullptr ? m_a->GetSocialManager() : nullptr)
    social->UpdateSocializingUI();
}

// Gives what the other one of the pair knows about `person`. A third person gives null, which is
// why the callers test the result.
InformationLearnedAboutTuk* Relationship::GetInformationAbout(const Neighbor* person) {
  if (person == nullptr) return nullptr;
  if (person == m_a) return &m_aboutA;
  if (person == m_b) return &m_aboutB;
  return nullptr;
}

void Relationship::SetPartnerKnown(Neighbor* person, bool known) {
  // `person` is the one who learns, so the record to change is the one about the other.
  if (InformationLearnedAboutTuk* info = GetInformationAbout(GetOtherTuk(person)))
    info->SetPartnerKnown(known);
}

void Relationship::SetPartnerKnown(bool known) {
  m_aboutA.SetPartnerKnown(known);
  m_aboutB.SetPartnerKnown(known);
}

bool Relationship::IsTraitKnown(const Neighbor* person, uint32_t kind) {
  const InformationLearnedAboutTuk* info = GetInformationAbout(person);
  return info != nullptr && info->KnowsTrait(kind);
}

void Relationship::DoStream(ReconBuffer* stream, int version) {
  // Persons are stored as GUIDs and looked up again on reading, so the town has to be filled
  // first. One who cannot be found becomes null, and the manager's Load then drops the
  // relationship.
  int32_t guidA = RelGuidOf(m_a), guidB = RelGuidOf(m_b);
  stream->Recon32(&guidA);
  stream->Recon32(&guidB);
  if (stream->IsReading()) {
    m_a = RelFindByGuid(guidA);
    m_b = RelFindByGuid(guidB);
  }
  // Reading and writing share this sequence, so moving a field changes the layout of the saved
  // data.
  m_stc.DoStream(stream, version);
  m_ltr.DoStream(stream);
  m_ltr.SetOwner(this);
  stream->Recon32(&m_lastGreeted);
  stream->Recon32(&m_lastTalked);
  stream->Recon32(&m_thirdTime);
  m_aboutA.DoStream(stream, version, this);
  m_aboutB.DoStream(stream, version, this);
  m_previous.DoStream(stream);
}

// ---- Manager --------------------------------------------------------------------------------

RelationshipManager::RelationshipManager() { s_current = this; }

RelationshipManager::~RelationshipManager() {
  // The maps hold plain pointers to the objects in m_owned, so they are emptied before the objects
  // are destroyed.
  m_persons.clear();
  m_owned.clear();
  // A manager made later may have become the current one; it then stays so.
  if (s_current == this) s_current = nullptr;
}

void RelationshipManager::CreateDataStructures() { CreateDataStructures(RelObjectsDatabase()); }

void RelationshipManager::CreateDataStructures(const ERQuickdata* database) {
  // Relationships look rows up through the manager at each use, so new tuning takes effect at
  // their next evaluation.
  m_ltrTuning = std::make_unique<LongTermRelationshipQuickData>(database);
  m_stcTuning = std::make_unique<ShortTermContextQuickData>(database);
}

Relationship* RelationshipManager::GetRelationship(Neighbor* a, Neighbor* b, bool create) {
  if (a == nullptr || b == nullptr) return nullptr;
  // One map is enough, because a pair is entered in both. The order of the two matters when one is
  // created: the first becomes A.
  if (const TukRelationships* map = GetTukRelationships(a)) {
    auto it = map->find(b->GetGUID());
    if (it != map->end()) return it->second;
  }
  return create ? CreateNewRelationship(a, b) : nullptr;
}

Relationship* RelationshipManager::GetRelationship(int guidA, int guidB, bool create) {
  return GetRelationship(RelFindByGuid(guidA), RelFindByGuid(guidB), create);
}

Relationship* RelationshipManager::CreateNewRelationship(Neighbor* a, Neighbor* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  // The constructor already evaluates the state while the pair is not yet entered, so a lookup
  // from inside it finds nothing.
  auto owned = std::make_unique<Relationship>(a, b);
  Relationship* relationship = owned.get();
  m_owned.emplace(relationship, std::move(owned));
  // Both entries point to the same object, so a change made through one person is seen through the
  // other.
  m_persons[a->GetGUID()][b->GetGUID()] = relationship;
  m_persons[b->GetGUID()][a->GetGUID()] = relationship;
  return relationship;
}

TukRelationships* RelationshipManager::CreateTukRelationships(const Neighbor* person) {
  if (person == nullptr) return nullptr;
  TukRelationships& map = m_persons[person->GetGUID()];
  map.clear();
  return &map;
}

const TukRelationships* RelationshipManager::GetTukRelationships(const Neighbor* person) const {
  if (person == nullptr) return nullptr;
  auto it = m_persons.find(person->GetGUID());
  return it != m_persons.end() ? &it->second : nullptr;
}

void RelationshipManager::RemoveRelationship(Relationship* relationship) {
  if (relationship == nullptr) return;
  // Only entries that hold this relationship go: another relationship entered under the same key
  // stays where it is.
  auto drop = [&](Neighbor* from, Neighbor* other) {
    if (from == nullptr || other == nullptr) return;
    auto person = m_persons.find(from->GetGUID());
    if (person == m_persons.end()) return;
    auto entry = person->second.find(other->GetGUID());
    if (entry != person->second.end() && entry->second == relationship) person->second.erase(entry);
  };
  drop(relationship->GetTukA(), relationship->GetTukB());
  drop(relationship->GetTukB(), relationship->GetTukA());
  // Destroys the relationship, so it comes after the two drops, which still read its persons.
  m_owned.erase(relationship);
}

void RelationshipManager::DeleteTukRelationships(Neighbor* person) {
  if (person == nullptr) return;
  auto it = m_persons.find(person->GetGUID());
  if (it == m_persons.end()) return;
  // RemoveRelationship erases from this very map, so the loop runs over a copy. It also takes the
  // entry out of the other person's map.
  const TukRelationships copy = it->second;
  for (const auto& [guid, relationship] : copy) RemoveRelationship(relationship);
  m_persons.erase(person->GetGUID());
}

LTR::Names RelationshipManager::GetCurrentLTR(Neighbor* a, Neighbor* b) {
  Relationship* relationship = GetRelationship(a, b, false);
  // Two persons without a relationship count as strangers, and asking does not create one.
  return relationship != nullptr ? relationship->GetLTR()->GetCurrentLTR() : LTR::kStranger;
}

LTR::Names RelationshipManager::GetCurrentLTR(const TukRelationships* map, const Neighbor* other) {
  if (map == nullptr || other == nullptr) return LTR::kStranger;
  auto it = map->find(other->GetGUID());
  return it != map->end() ? it->second->GetLTR()->GetCurrentLTR() : LTR::kStranger;
}

STC::Names RelationshipManager::GetCurrentSTC(Neighbor* a, Neighbor* b) {
  Relationship* relationship = GetRelationship(a, b, false);
  // Without a relationship the context is OK, the neutral answer here, as in the overload below.
  return relationship != nullptr ? relationship->GetSTC()->GetCurrentSTC() : STC::kOK;
}

STC::Names RelationshipManager::GetCurrentSTC(const TukRelationships* map, const Neighbor* other) {
  if (map == nullptr || other == nullptr) return STC::kOK;
  auto it = map->find(other->GetGUID());
  return it != map->end() ? it->second->GetSTC()->GetCurrentSTC() : STC::kOK;
}

bool RelationshipManager::AreStrangers(int guidA, int guidB) {
  Relationship* relationship = GetRelationship(guidA, guidB, false);
  return relationship == nullptr || relationship->GetLTR()->AreStrangers();
}

bool RelationshipManager::IsInRomanticRelationship(const TukRelationships* map) {
  if (map == nullptr) return false;
  for (const auto& [guid, relationship] : *map)
    if (relationship->GetLTR()->AreRomantic()) return true;
  return false;
}

int RelationshipManager::GetNumberOfFriends(const TukRelationships* map) {
  if (map == nullptr) return 0;
  int count = 0;
  for (const auto& [guid, relationship] : *map)
    if (relationship->GetLTR()->AreFriends()) ++count;
  return count;
}

Neighbor* RelationshipManager::GetTukWithLTR(const Neighbor* person, LTR::Names state) const {
  const TukRelationships* map = GetTukRelationships(person);
  if (map == nullptr) return nullptr;
  // Gives the first match in the map's order; further persons in the same state are not reported.
  for (const auto& [guid, relationship] : *map)
    if (relationship->GetLTR()->GetCurrentLTR() == state) return relationship->GetOtherTuk(person);
  return nullptr;
}

Neighbor* RelationshipManager::GetTukWithSTC(const Neighbor* person, STC::Names stc) const {
  const TukRelationships* map = GetTukRelationships(person);
  if (map == nullptr) return nullptr;
  for (const auto& [guid, relationship] : *map)
    if (relationship->GetSTC()->GetCurrentSTC() == stc) return relationship->GetOtherTuk(person);
  return nullptr;
}

void RelationshipManager::CheckConsistency() {
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return;
  const HouseholdServices& services = GetHouseholdServices();
  const bool authorMode = services.isAuthorMode != nullptr && services.isAuthorMode();
  // In author mode the check runs just when the town has asked for it; otherwise it runs on each
  // call.
  if (authorMode && !town->ShouldCheckRelationshipConsistency()) return;
  town->SetShouldCheckRelationshipConsistency(false);
  // Holds back the wishes told by AddInteractionFlag and for lost friendship, so that repairs to
  // the data do not count as events in a person's life.
  m_checkingConsistency = true;
  // The neighbourhood's slots in order; a slot may be empty.
  const std::vector<Neighbor*> persons = town->GetNeighborList().Slots();
  for (Neighbor* person : persons) {
    if (person == nullptr) continue;
    if (Neighbor* partner = town->FindNeighborByGUID(person->GetPartnerGUID());
        partner != nullptr && partner != person) {
      Relationship* relationship = GetRelationship(person, partner, false);
      if (relationship == nullptr) {
        relationship = GetRelationship(person, partner, true);
        // A partner without a relationship is set to Spouse if both are young adults or older,
        // otherwise to Partner.
        const bool grownUps = person->IsYoungAdultOrAbove() && partner->IsYoungAdultOrAbove();
        relationship->TryForceChangeState(grownUps ? LTR::kSpouse : LTR::kPartner);
      }
      // Applies to a relationship that already existed as well; if the flag is set, the call does
      // nothing.
      relationship->GetLTR()->AddInteractionFlag(LongTermRelationship::kFlagCommitted);
      if (person->GetNumberOfChildren() > 0)
        relationship->GetLTR()->AddInteractionFlag(LongTermRelationship::kFlagParents);
    }
    std::vector<int32_t> family(person->GetChildrenGUIDs().begin(),
                                person->GetChildrenGUIDs().end());
    family.insert(family.end(), person->GetSiblingsGUIDs().begin(),
                  person->GetSiblingsGUIDs().end());
    for (int32_t guid : family) {
      Neighbor* kin = town->FindNeighborByGUID(guid);
      // A pair that has a relationship is left alone, so siblings met again from the other one's
      // side are not raised twice.
      if (kin == nullptr || kin == person || GetRelationship(person, kin, false) != nullptr)
        continue;
      Relationship* relationship = GetRelationship(person, kin, true);
      // Adds to the starting liking: with a minimum of 40, a pair that starts at 0 ends at 40.
      relationship->GetLTR()->UpdateLiking(RelForcedLikingMin(LTR::kFriend));
      for (Neighbor* side : {person, kin})
        if (InformationLearnedAboutTuk* info = relationship->GetInformationAbout(side))
          info->LearnFamilyInformation();
    }
  }
  // Comes after the partners and kin, so those of them who are past Stranger by now are skipped
  // there.
  for (FamilyImpl* family : town->GetFamilyList()) ForceFamilyConsistency(family, true);
  m_checkingConsistency = false;
}

void RelationshipManager::ForceFamilyConsistency(Family* family, bool learnTraits) {
  if (family == nullptr) return;
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return;
  // Saved and put back, not just cleared: CheckConsistency calls this with the flag set and needs
  // it to stay set for the next family.
  const bool saved = m_checkingConsistency;
  m_checkingConsistency = true;
  const int count = family->CountMembers();
  for (int i = 0; i < count; ++i) {
    const FamilyMember* first = family->GetIndexedMember(i);
    Neighbor* p = first != nullptr ? town->FindNeighborByGUID(first->guid) : nullptr;
    if (p == nullptr) continue;
    // Goes through the pairs in both orders. The second visit is skipped once the first has lifted
    // the two above Stranger.
    for (int j = 0; j < count; ++j) {
      if (j == i) continue;
      const FamilyMember* second = family->GetIndexedMember(j);
      Neighbor* q = second != nullptr ? town->FindNeighborByGUID(second->guid) : nullptr;
      if (q == nullptr || q == p) continue;
      Relationship* relationship = GetRelationship(p, q, false);
      if (relationship != nullptr && !relationship->GetLTR()->AreStrangers()) continue;
      relationship = GetRelationship(p, q, true);
      relationship->GetLTR()->UpdateLiking(RelForcedLikingMin(LTR::kAcquaintance));
      if (learnTraits) {
        for (Neighbor* side : {p, q})
          if (InformationLearnedAboutTuk* info = relationship->GetInformationAbout(side))
            info->LearnOneTrait();
      }
    }
  }
  m_checkingConsistency = saved;
}

void RelationshipManager::DoStream(ReconBuffer* stream, int version) {
  if (stream->IsReading())
    Load(stream, version);
  else
    Save(stream, version);
}

void RelationshipManager::Save(ReconBuffer* stream, int version) {
  int32_t persons = static_cast<int32_t>(m_persons.size());
  // The counts go ahead of the entries, because Load needs them to know how far to read.
  stream->Recon32(&persons);
  for (auto& [guid, map] : m_persons) {
    int32_t person = guid;
    stream->Recon32(&person);
    int32_t entries = static_cast<int32_t>(map.size());
    stream->Recon32(&entries);
    for (auto& [other, relationship] : map) {
      int32_t key = other;
      stream->Recon32(&key);
      // A relationship in both persons' maps is written twice, once under each; Load joins the two
      // copies again.
      relationship->DoStream(stream, version);
    }
  }
  if (version >= kSameSexCounterVersion) stream->Recon32(&m_playerSameSexPreferences);
}

void RelationshipManager::Load(ReconBuffer* stream, int version) {
  m_persons.clear();
  m_owned.clear();
  int32_t persons = 0;
  stream->Recon32(&persons);
  // Turns away a count the stream cannot hold before looping on it. A return from here or below
  // keeps what has been entered so far.
  if (!stream->CountFits(persons)) return;
  for (int32_t i = 0; i < persons && !stream->Failed(); ++i) {
    int32_t guid = 0, entries = 0;
    stream->Recon32(&guid);
    stream->Recon32(&entries);
    if (!stream->CountFits(entries)) return;
    for (int32_t e = 0; e < entries && !stream->Failed(); ++e) {
      int32_t key = 0;
      stream->Recon32(&key);
      // The default constructor evaluates nothing, so no partner or moodlet changes; the state
      // comes from the stream.
      auto fresh = std::make_unique<Relationship>();
      fresh->DoStream(stream, version);
      if (stream->Failed()) return;
      Neighbor* a = fresh->GetTukA();
      Neighbor* b = fresh->GetTukB();
      // A relationship whose persons cannot be found, or that is not the relationship of this
      // map's person with the key's, is dropped once its bytes are read: entered anyway it would
      // hold a missing person or stay behind in a map when its persons' relationships go.
      if (a == nullptr || b == nullptr || a == b) continue;
      // Both orders are accepted, because the copy saved under B still names A first.
      const bool matches = (a->GetGUID() == guid && b->GetGUID() == key) ||
                           (b->GetGUID() == guid && a->GetGUID() == key);
      if (!matches) continue;
      TukRelationships& map = m_persons[guid];
      if (map.count(key) != 0) continue;  // the key is taken: the fresh one goes
      Relationship* existing = nullptr;
      for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        auto found = m_persons.find(x->GetGUID());
        if (existing == nullptr && found != m_persons.end()) {
          auto entry = found->second.find(y->GetGUID());
          if (entry != found->second.end()) existing = entry->second;
        }
      }
      // This is the second copy of a pair. Take persons 100 and 200: the copy under 100 is entered
      // and owned, the one under 200 finds it through 100's map, enters the same pointer and lets
      // its own object go.
      if (existing != nullptr) {
        map[key] = existing;
        continue;
      }
      Relationship* entered = fresh.get();
      // Moving the unique_ptr leaves the object at its address, so the owner pointer set while
      // streaming stays valid.
      m_owned.emplace(entered, std::move(fresh));
      map[key] = entered;
    }
  }
  // Stands after the persons, as in Save. Older streams leave the counter as it was.
  if (version >= kSameSexCounterVersion) stream->Recon32(&m_playerSameSexPreferences);
}

}  // namespace Simulation::Socializing
