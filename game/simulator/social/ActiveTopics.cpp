/*
 * Keeps the topics a person carries and assembles those that fit a talk with a given target. Event
 * topics enter through AddEventTopic and stay in one of two stored lists, while trait topics are
 * rebuilt at each assembly. GetActiveTopics gathers candidates from several sources into one
 * output list, where a candidate must pass its lifetime and its named test, and a second topic of
 * the same kind and subject just refreshes the first. Assembly also changes state: it prunes the
 * stored event lists and the conversation's topics. Topics refer to persons by GUID and look them
 * up again whenever they are tested.
 */
#include "game/simulator/social/ActiveTopics.h"

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/needs/Moodlet.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/ActiveTopicTests.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

namespace {

int32_t TopicNowSeconds() { return GameTime::Now().GetSecondsSinceEpoch(); }

const SocialActiveTopicData* TopicRow(int kind) {
  const SocialManagerData* data = GetSocialManagerData();
  return data != nullptr ? data->GetActiveTopicQuickData().GetActiveTopicData(kind) : nullptr;
}

// GUID 0 stands for nobody, matching what GuidOf gives for null, so a topic made without a subject
// hands a null person to its test.
Neighbor* TopicPerson(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr && guid != 0 ? town->FindNeighborByGUID(guid) : nullptr;
}

int32_t GuidOf(const Neighbor* person) { return person != nullptr ? person->GetGUID() : 0; }

// A kind without a row is not shared.
bool IsShareable(int kind) {
  const SocialActiveTopicData* row = TopicRow(kind);
  return row != nullptr && row->shareable != 0;
}

// The topic kind a trait stands for; 0 for a trait without a row.
int TraitTopic(uint32_t trait) { return TraitManager::GetTrait(trait).GetActiveTopic(); }

// The topic of each current moodlet of the person (only shareable ones when asked).
std::vector<int> MoodletTopics(const Neighbor* person, bool shareableOnly) {
  // A topic of 0 can end up in this list when sharing is not asked for; AddToListIfPassesTests
  // drops it later.
  std::vector<int> topics;
  const Moodlets::MoodletManager* moodlets =
      person != nullptr ? person->GetMoodletManager() : nullptr;
  if (moodlets == nullptr) return topics;
  for (const Moodlets::MoodletInstance* held : moodlets->GetCurrentMoodlets()) {
    const Moodlets::Moodlet* moodlet = held != nullptr ? held->GetMoodlet() : nullptr;
    if (moodlet == nullptr) continue;
    const int topic = moodlet->GetTopic();
    if (!shareableOnly || IsShareable(topic)) topics.push_back(topic);
  }
  return topics;
}

AbstractLot* HomeLotOf(const cXPerson* person) {
  return person != nullptr ? person->GetHomeLot() : nullptr;
}

}  // namespace

// Recency starts at the current game time, so a topic made during assembly cannot already be past
// its lifetime.
ActiveTopic::ActiveTopic(int kind, int32_t subject, int32_t holder)
    : m_recency(TopicNowSeconds()), m_kind(kind), m_subject(subject), m_holder(holder) {}

void ActiveTopic::UpdateRecency() { m_recency = TopicNowSeconds(); }

// The lifetime is checked before the named test, in whole hours and strictly: with a lifetime of
// 6, an age of 6 hours 59 minutes counts as 6 and passes, and 7 hours fails. A lifetime of 0 means
// no expiry. The difference is taken in 64 bits so that it cannot overflow.
bool ActiveTopic::PassesTestFunction() const {
  if (const SocialActiveTopicData* row = TopicRow(m_kind)) {
    const int32_t lifetime = row->lifetimeHours;
    const int64_t hours = (int64_t(TopicNowSeconds()) - m_recency) / GameTime::SecondsInAnHour;
    if (lifetime != 0 && hours > lifetime) return false;
  }
  const ActiveTopicTests* tests = GetActiveTopicTests();
  return tests == nullptr ||
         tests->SpecificActiveTopicTest(m_kind, TopicPerson(m_subject), TopicPerson(m_holder));
}

// Reading and writing share this order of fields, so changing it breaks existing saves. The
// related trait is not stored, and a topic that was read has 0 there. For an older version nothing
// is read and the kind stays as it was.
void ActiveTopic::DoStream(ReconBuffer* stream, int version) {
  if (version < kFirstStreamVersion) return;
  stream->Recon32(&m_recency);
  stream->Recon32(&m_kind);
  stream->Recon32(&m_subject);
  stream->Recon32(&m_holder);
}

// AddEventTopic and RemoveEventTopic both choose their list through this flag, so a topic is
// looked for where it was put.
bool TukActiveTopics::IsForgettable(int kind) {
  const SocialActiveTopicData* row = TopicRow(kind);
  return row != nullptr && row->forgettable != 0;
}

void TukActiveTopics::AddEventTopic(const ActiveTopicPtr& topic) {
  if (topic == nullptr) return;
  if (IsForgettable(topic->GetActiveTopicType()))
    AddToList(m_forgettable, topic, kMaxForgettableTopics);
  else
    AddToList(m_unforgettable, topic, skNoMaxNumTopics);
}

void TukActiveTopics::RemoveEventTopic(const ActiveTopic& topic) {
  ActiveTopicList& list =
      IsForgettable(topic.GetActiveTopicType()) ? m_forgettable : m_unforgettable;
  // Holder and recency are not compared, so a topic built just from kind and subject is enough to
  // remove the stored one.
  const auto found = std::find_if(list.begin(), list.end(), [&](const ActiveTopicPtr& t) {
    return t->GetActiveTopicType() == topic.GetActiveTopicType() &&
           t->GetParameterGUID() == topic.GetParameterGUID();
  });
  if (found != list.end()) list.erase(found);
}

// On a duplicate the incoming object is dropped and the held one keeps its holder and related
// trait, so a caller cannot count on its own pointer being in the list.
void TukActiveTopics::AddToList(ActiveTopicList& list, const ActiveTopicPtr& topic,
                                unsigned int max) {
  if (topic == nullptr) return;
  for (const ActiveTopicPtr& held : list) {
    if (held->GetActiveTopicType() == topic->GetActiveTopicType() &&
        held->GetParameterGUID() == topic->GetParameterGUID()) {
      held->UpdateRecency();
      return;
    }
  }
  // The comparison is strict and comes before the insertion. With a max of 8, a list of 8 grows to
  // 9; from then on one topic leaves and one enters, and the size stays at 9.
  if (max != skNoMaxNumTopics && list.size() > max) RemoveLessImportantTopic(list);
  list.push_back(topic);
}

void TukActiveTopics::RemoveLessImportantTopic(ActiveTopicList& list) {
  if (list.empty()) return;
  size_t oldest = 0;
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i]->GetRecency() < list[oldest]->GetRecency()) oldest = i;
  // The window protects recent topics from being dropped for low importance. Say the oldest has
  // importance 5, one half an hour younger has 2 and one two hours younger has 1: the second goes,
  // because the third lies outside the window.
  const int64_t limit = int64_t(list[oldest]->GetRecency()) + GameTime::SecondsInAnHour;
  // A kind without a row counts as importance 0, so within the window nothing ranks below it.
  auto importance = [](const ActiveTopicPtr& t) -> uint32_t {
    const SocialActiveTopicData* row = TopicRow(t->GetActiveTopicType());
    return row != nullptr ? uint32_t(row->importance) : 0u;
  };
  size_t chosen = oldest;
  for (size_t i = 0; i < list.size(); ++i) {
    if (int64_t(list[i]->GetRecency()) > limit) continue;
    if (importance(list[i]) < importance(list[chosen])) chosen = i;
  }
  list.erase(list.begin() + std::ptrdiff_t(chosen));
}

void TukActiveTopics::RemoveInvalidTopics(ActiveTopicList& list) {
  // The remaining topics keep their order. A topic removed here is gone from the list for good,
  // even if its test would pass again later.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const ActiveTopicPtr& t) { return !t->PassesTestFunction(); }),
             list.end());
}

void TukActiveTopics::ReconActiveTopicPtrList(ActiveTopicList& list, ReconBuffer* stream,
                                              int version) {
  if (stream->IsReading()) {
    int count = 0;
    stream->Recon32(&count);
    // The count comes from the data, so it is checked before the loop allocates topics for it. On
    // failure the list is left as it was.
    if (stream->Failed() || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    for (int i = 0; i < count && !stream->Failed(); ++i) {
      auto topic = std::make_shared<ActiveTopic>();
      // For a version before the first one with topics this reads nothing, the kind stays 0 and
      // the check below drops the topic.
      topic->DoStream(stream, version);
      // A topic of a kind no row can name is dropped (it would be tested and offered otherwise).
      if (!stream->Failed() && ActiveTopics::IsValidTopic(topic->GetActiveTopicType()))
        list.push_back(std::move(topic));
    }
    return;
  }
  int count = int(list.size());
  stream->Recon32(&count);
  for (const ActiveTopicPtr& topic : list) topic->DoStream(stream, version);
}

// The lists carry no tags, so their order is the format. The trait list has to be read to reach
// the other two, although UpdateTraits clears and rebuilds it at the next assembly.
void TukActiveTopics::DoStream(ReconBuffer* stream, int version) {
  ReconActiveTopicPtrList(m_traits, stream, version);
  ReconActiveTopicPtrList(m_forgettable, stream, version);
  ReconActiveTopicPtrList(m_unforgettable, stream, version);
}

// ---- Assembly -----------------------------------------------------------------------------------

int GetServiceTopic(int serviceType) {
  switch (serviceType) {
    case 1:
      return 192;
    case 2:
      return 199;
    case 4:
      return 198;
    case 5:
      return 197;
    case 6:
      return 117;
    case 7:
      return 220;
    case 8:
      return 225;
    // The value 0 is dropped when it is added, so an active service person of another type offers
    // no topic at all.
    default:
      return 0;
  }
}

void TukActiveTopics::AddToListIfPassesTests(ActiveTopicList& out, int kind,
                                             const Neighbor* subject, const Neighbor* holder) {
  if (kind == 0) return;
  AddToListIfPassesTests(out, std::make_shared<ActiveTopic>(kind, GuidOf(subject), GuidOf(holder)));
}

// The test runs before the duplicate check, so a failing topic neither enters the list nor
// refreshes one already there.
void TukActiveTopics::AddToListIfPassesTests(ActiveTopicList& out, const ActiveTopicPtr& topic) {
  if (topic == nullptr || topic->GetActiveTopicType() == 0 || !topic->PassesTestFunction()) return;
  AddToList(out, topic, skNoMaxNumTopics);
}

// Adds the same objects, not copies. When the owner's stored topics go through here, a later
// duplicate in `out` refreshes the stored topic too and so prolongs its life.
void TukActiveTopics::AddToListIfPassesTests(ActiveTopicList& out, const ActiveTopicList& topics) {
  for (const ActiveTopicPtr& topic : topics) AddToListIfPassesTests(out, topic);
}

void TukActiveTopics::GetActiveTopics(Neighbor* target, Conversation* conversation,
                                      ActiveTopicList& out) {
  if (target != nullptr && target->IsActiveServiceNPC()) {
    AddToListIfPassesTests(out, GetServiceTopic(target->GetServiceNPCType()), nullptr, target);
    return;
  }
  // The general topics follow the sorted ones. They have no subject, so their subject GUID is 0
  // and a repeat is recognised by kind alone.
  BuildUpSortedTopics(target, conversation, out);
  if (m_owner != nullptr && m_owner->LivesInSameHome(target))
    AddToListIfPassesTests(out, ActiveTopics::kSameHome, nullptr, m_owner);
  AddToListIfPassesTests(out, ActiveTopics::kSmallTalkB, nullptr, m_owner);
  AddToListIfPassesTests(out, ActiveTopics::kSmallTalkA, nullptr, m_owner);
  const Skills::SkillManager* skills = m_owner != nullptr ? m_owner->GetSkillManager() : nullptr;
  if (skills != nullptr && skills->GetCurrentLevel(Skills::kCharisma) != 0)
    AddToListIfPassesTests(out, ActiveTopics::kSocialSkill, nullptr, m_owner);
}

// The order of the sources settles duplicates: the first topic of a kind and subject stays with
// its holder, and later ones just refresh it. A null target adds nothing here, though
// GetActiveTopics still goes on to small talk.
void TukActiveTopics::BuildUpSortedTopics(Neighbor* target, Conversation* conversation,
                                          ActiveTopicList& out) {
  if (target == nullptr) return;
  UpdateChangeableTopics(target, out);
  UpdateTraits();
  AddToListIfPassesTests(out, m_traits);
  AddTukTraitsTopics(out, target);
  AddTukInteractionTopics(out, target);
  AddToListIfPassesTests(out, ActiveTopics::kAlways, nullptr, m_owner);
  AddShortTermContextTopics(out, target);
  AddWorkTopics(out, target);
  // Prunes the owner's stored lists themselves, so asking for topics permanently removes expired
  // events.
  RemoveInvalidTopics(m_forgettable);
  RemoveInvalidTopics(m_unforgettable);
  AddToListIfPassesTests(out, m_forgettable);
  AddToListIfPassesTests(out, m_unforgettable);
  AddAdultToChildTopics(out, target);
  AddConversationTopics(out, conversation);
  AddVisitingTopics(out, target);
}

void TukActiveTopics::UpdateTraits() {
  // Cleared even without an owner, so topics of traits the person no longer has do not linger.
  m_traits.clear();
  if (m_owner == nullptr) return;
  std::vector<uint32_t> traits;
  m_owner->GetTraits(traits);
  for (uint32_t trait : traits) {
    const int kind = TraitTopic(trait);
    if (kind == 0) continue;
    auto topic = std::make_shared<ActiveTopic>(kind, m_owner->GetGUID(), m_owner->GetGUID());
    // Set before the topic is added, since the topic may be dropped as a duplicate. When two
    // traits share a kind, the first one's trait is kept.
    topic->SetRelatedTrait(trait);
    AddToListIfPassesTests(m_traits, topic);
  }
}

// The owner's moodlets count without restriction, because the owner knows them; the target's need
// a shareable row.
void TukActiveTopics::UpdateChangeableTopics(Neighbor* target, ActiveTopicList& out) {
  for (int kind : MoodletTopics(m_owner, false))
    AddToListIfPassesTests(out, kind, m_owner, m_owner);
  for (int kind : MoodletTopics(target, true)) AddToListIfPassesTests(out, kind, target, target);
  const SocialManager* social = target != nullptr ? target->GetSocialManager() : nullptr;
  const TukActiveTopics* theirs = social != nullptr ? social->GetTukActiveTopics() : nullptr;
  if (theirs == nullptr) return;
  // A copy keeps the original recency and holder, so its lifetime still runs from the event, while
  // a refresh in `out` leaves the target's own topic untouched.
  for (const ActiveTopicList* list :
       {&theirs->GetForgettableTopics(), &theirs->GetUnforgettableTopics()})
    for (const ActiveTopicPtr& topic : *list)
      if (IsShareable(topic->GetActiveTopicType()))
        AddToListIfPassesTests(out, std::make_shared<ActiveTopic>(*topic));
}

void TukActiveTopics::AddTukTraitsTopics(ActiveTopicList& out, Neighbor* target) {
  RelationshipManager* relationships = GetRelationshipManager();
  Relationship* rel = relationships != nullptr && m_owner != nullptr
                          ? relationships->GetRelationship(m_owner, target, false)
                          : nullptr;
  // What counts is what the owner has learned about the target. Without a relationship nothing is
  // known, and the target's traits stay hidden.
  const InformationLearnedAboutTuk* known =
      rel != nullptr ? rel->GetInformationAbout(target) : nullptr;
  if (known == nullptr) return;
  std::vector<uint32_t> traits;
  target->GetTraits(traits);
  for (uint32_t trait : traits)
    if (known->KnowsTrait(trait)) AddToListIfPassesTests(out, TraitTopic(trait), target, target);
}

void TukActiveTopics::AddShortTermContextTopics(ActiveTopicList& out, Neighbor* target) {
  RelationshipManager* relationships = GetRelationshipManager();
  const TukRelationships* all = relationships != nullptr && m_owner != nullptr
                                    ? relationships->GetTukRelationships(m_owner)
                                    : nullptr;
  const SocialManagerData* data = GetSocialManagerData();
  if (all == nullptr) return;
  constexpr int kRecentHours = 6;
  const int32_t now = TopicNowSeconds();
  for (const auto& [guid, rel] : *all) {
    Neighbor* other = rel != nullptr ? rel->GetOtherTuk(m_owner) : nullptr;
    // The target is skipped because these topics are about the owner's dealings with somebody
    // else.
    if (other == nullptr || other == target) continue;
    // Whole hours are compared: a talk 5 hours 59 minutes ago still counts, one 6 hours ago does
    // not.
    if ((int64_t(now) - rel->GetWhenLastTalked()) / GameTime::SecondsInAnHour >= kRecentHours)
      continue;
    const Commodity::Names commodity = rel->GetSTC()->GetCurrentCommodity();
    const SocialCommodityDefData* row =
        data != nullptr ? data->GetCommodityDefQuickData().GetSocialCommodityDef(commodity)
                        : nullptr;
    // The amorous case is decided first and needs no data row; a commodity without a row otherwise
    // gives no topic. The other person is the subject, so several such persons give separate
    // topics.
    if (commodity == Commodity::kAmorous)
      AddToListIfPassesTests(out, ActiveTopics::kAmorousWithOther, other, m_owner);
    else if (row != nullptr && row->isPositive == 0)
      AddToListIfPassesTests(out, ActiveTopics::kNegativeWithOther, other, m_owner);
  }
}

void TukActiveTopics::AddWorkTopics(ActiveTopicList& out, Neighbor* target) {
  const Careers::CareerManager* own = m_owner != nullptr ? m_owner->GetCareerManager() : nullptr;
  const Careers::CareerManager* theirs = target != nullptr ? target->GetCareerManager() : nullptr;
  if (own == nullptr || theirs == nullptr) return;
  if (!own->IsUnemployed() && !theirs->IsUnemployed()) {
    bool sameCareer = false;
    // Compares both jobs of one with both jobs of the other. Career 0 is left out, or careers of 5
    // and 0 against 8 and 0 would match on the zeros.
    for (bool mine : {false, true})
      for (bool other : {false, true}) {
        const short career = own->GetCareerID(mine);
        sameCareer = sameCareer || (career != 0 && career == theirs->GetCareerID(other));
      }
    if (sameCareer) AddToListIfPassesTests(out, ActiveTopics::kSameCareer, m_owner, m_owner);
    if (theirs->IsBossOf(m_owner))
      AddToListIfPassesTests(out, ActiveTopics::kTargetIsBoss, target, m_owner);
  }
  // Stands outside the check above, since it concerns a lost job: each slot is examined alone, and
  // the owner may still hold the other one.
  for (bool partTime : {false, true})
    if (own->IsUnemployed(partTime) && own->IsAudienceTheBossOfLostJob(target->GetGUID(), partTime))
      AddToListIfPassesTests(out, ActiveTopics::kTargetIsBossOfLostJob, target, m_owner);
}

// The owner is the subject in both branches and the holder is whichever of the two is the adult.
// Two persons on the same side of the age line get no topic.
void TukActiveTopics::AddAdultToChildTopics(ActiveTopicList& out, Neighbor* target) {
  if (m_owner == nullptr || target == nullptr) return;
  if (m_owner->IsYoungAdultOrAbove() && !target->IsYoungAdultOrAbove())
    AddToListIfPassesTests(out, ActiveTopics::kAdultAndChild, m_owner, m_owner);
  else if (!m_owner->IsYoungAdultOrAbove() && target->IsYoungAdultOrAbove())
    AddToListIfPassesTests(out, ActiveTopics::kAdultAndChild, m_owner, target);
}

// The subject is the visitor and the holder is the host, in both directions. Both must have a live
// person, because the current lot is read from it.
void TukActiveTopics::AddVisitingTopics(ActiveTopicList& out, Neighbor* target) {
  const cXPerson* own = m_owner != nullptr ? m_owner->GetLivePerson() : nullptr;
  const cXPerson* other = target != nullptr ? target->GetLivePerson() : nullptr;
  if (own == nullptr || other == nullptr || m_owner->LivesInSameHome(target)) return;
  const AbstractLot* theirHome = HomeLotOf(other);
  const AbstractLot* ownHome = HomeLotOf(own);
  // The null check keeps a person without a home from matching somebody whose current lot is null.
  if (theirHome != nullptr && own->GetCurrentLot() == theirHome)
    AddToListIfPassesTests(out, ActiveTopics::kVisiting, m_owner, target);
  if (ownHome != nullptr && other->GetCurrentLot() == ownHome)
    AddToListIfPassesTests(out, ActiveTopics::kVisiting, target, m_owner);
}

void TukActiveTopics::AddConversationTopics(ActiveTopicList& out, Conversation* conversation) {
  if (conversation == nullptr) return;
  // Removes failed topics from the conversation itself before reading it. The copies made below
  // keep later refreshes in `out` from reaching the conversation's own topics.
  conversation->RemoveInvalidTopics();
  for (const ActiveTopicPtr& topic : conversation->GetActiveTopics())
    if (topic != nullptr) AddToListIfPassesTests(out, std::make_shared<ActiveTopic>(*topic));
}

}  // namespace Simulation::Socializing
