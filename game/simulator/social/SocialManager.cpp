#include "game/simulator/social/SocialManager.h"

#include <algorithm>

#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/MoodletSocialKinds.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

namespace {

constexpr uint32_t kWishSocialStarted = 24621;

SocialManager* SocialManagerOf(Neighbor* person) {
  return person != nullptr ? person->GetSocialManager() : nullptr;
}

void NotifyWish(Neighbor* person, uint32_t event, Neighbor* about) {
  Simulation::WishesManager* wishes = person != nullptr ? person->GetWishesManager() : nullptr;
  if (wishes != nullptr && about != nullptr)
    wishes->Notify(Wishes::Notification{event, about->GetID(), 0});
}

}  // namespace

SocialManager::~SocialManager() { LeaveConversation(true); }

bool SocialManager::CanSocializeWith(const Neighbor* target, bool autonomous) const {
  (void)autonomous;
  return target != nullptr && target != m_record;
}

bool SocialManager::IsActionAvailable(int action, Neighbor* target) const {
  (void)action;
  (void)target;
  return false;
}

bool SocialManager::IsActionAccepted(int action, Neighbor* target) const {
  (void)action;
  (void)target;
  // PENDING(SocialRule): IsSocialAccepted of the current effect or of the most suitable rule.
  return false;
}

int SocialManager::GetNumChancesLeft(int action) const {
  const SocialManagerData* data = GetSocialManagerData();
  const SocialActionData* row =
      data != nullptr ? data->GetActionQuickData().GetSocialAction(action) : nullptr;
  return row != nullptr ? row->maxChances : 0;
}

int SocialManager::GenerateActionMenus(Neighbor* target) {
  (void)target;
  return 0;
}

bool SocialManager::StartSocializingWith(Neighbor* target, int action, int topic,
                                         unsigned short topicParameter, int opportunity) {
  // PENDING(cXPerson): autonomous is whether the owner's person acts on its own.
  if (!CanSocializeWith(target, false)) return false;
  SocialManager* theirs = SocialManagerOf(target);
  Conversation* targetConversation = theirs != nullptr ? theirs->GetConversation() : nullptr;
  if (targetConversation != nullptr && targetConversation != m_conversation &&
      targetConversation->IsAnimating()) {
    ReserveConversationWith(target);
    return true;
  }
  if (m_conversation == nullptr || !m_conversation->ContainTuk(target)) {
    LeaveConversation(true);
    if (theirs != nullptr) theirs->LeaveConversation(true);
    ConversationManager* conversations = GetConversationManager();
    if (conversations == nullptr || !conversations->CreateConversation(m_record, target))
      return false;
    const int wait = RandomUtil::GetInt(2, 4);
    SetNbSocialActionsToWaitFor(wait);
    if (theirs != nullptr) theirs->SetNbSocialActionsToWaitFor(wait);
  }
  const bool started =
      m_conversation != nullptr &&
      m_conversation->InitializeNewSession(m_record, target, action, topic, topicParameter);
  if (started) {
    NotifyWish(m_record, kWishSocialStarted, target);
    NotifyWish(target, kWishSocialStarted, m_record);
    // PENDING(UpperLeftTarget): the selected person's relation with the target is shown.
  }
  m_opportunity = opportunity;
  return started;
}

bool SocialManager::PreActionUpdate(Neighbor* target) {
  if (m_conversation == nullptr || !m_conversation->IsInProgressWith(target)) return false;
  if (RelationshipManager* relationships = GetRelationshipManager()) {
    // PENDING(Relationship): the last-greeted time.
    if (Relationship* r = relationships->GetRelationship(m_record, target, true))
      r->MakeAcquaintances();
  }
  // PENDING(SocialManagerData): the wishes of insulting and steamed actions.
  // PENDING(Interactor): action stacking for the selected person.
  return m_conversation->UpdateBeforeInteraction(false);
}

bool SocialManager::PostActionUpdate(Neighbor* target) {
  if (m_conversation == nullptr || !m_conversation->IsInProgressWith(target) ||
      !m_conversation->UpdateAfterInteraction())
    return false;
  if (m_leaveAfterAction) LeaveConversation(false);
  // PENDING(EventManager): simulation event 9 with the owner's person.
  return true;
}

void SocialManager::RaiseSocialMotive(Neighbor* person) {
  constexpr auto kSocialMotive = static_cast<CommodityKind>(0x0100000B);
  if (person == nullptr) return;
  CommodityManager* commodities = person->GetCommodityManager();
  if (commodities == nullptr || !commodities->HasCommodity(kSocialMotive)) return;
  commodities->UpdateCommodity(kSocialMotive, commodities->GetCommodity(kSocialMotive) + 20.0f,
                               false);
}

void SocialManager::SocialActionDone(Neighbor* target, int returnCode) {
  ResetSocialAnimRefID();
  if (m_conversation != nullptr && m_conversation->IsInProgressWith(target)) {
    if (m_conversation->IsActor(m_record)) {
      m_conversation->EndCurrentSession();
      // A social action that went well (0) or was merely cut short (6) feeds the social need
      // of both, the actor first.
      if (returnCode == 0 || returnCode == 6) {
        RaiseSocialMotive(m_record);
        RaiseSocialMotive(target);
      }
    } else if (returnCode != 0) {
      m_conversation->EndCurrentSession();
    }
  }
  if (returnCode != 0) {
    ClearConversationReservation();
  } else if (IsReservedByATuk()) {
    if (SocialManager* reserver = SocialManagerOf(m_reserved))
      reserver->SetReservation(m_record, kMayStartWithReserved);
  }
}

void SocialManager::LeaveConversation(bool clearReservation) {
  if (m_conversation != nullptr) {
    Conversation* leaving = m_conversation;
    ConversationManager* conversations = GetConversationManager();
    // A conversation no manager lists still ends for both members. One the manager removed is
    // gone: while this person is being destroyed its record no longer reaches this manager, so
    // the conversation's end could not clear it here.
    if (conversations == nullptr || !conversations->RemoveConversation(leaving)) leaving->Terminate();
    m_conversation = nullptr;
  }
  if (clearReservation) ClearConversationReservation();
}

int SocialManager::GetSocialFeedback(Neighbor* target) const {
  (void)target;
  return 0;
}

bool SocialManager::SetRandomAnimLoopIndex(Neighbor* target) {
  if (m_conversation == nullptr || !m_conversation->IsInProgressWith(target)) return false;
  m_conversation->SetRandomAnimLoopIndex();
  return true;
}

void SocialManager::ReserveConversationWith(Neighbor* target) {
  SocialManager* theirs = SocialManagerOf(target);
  ClearConversationReservation();
  if (theirs != nullptr) theirs->ClearConversationReservation();
  SetReservation(target, kReservingOther);
  if (theirs != nullptr) theirs->SetReservation(m_record, kReservedByOther);
}

void SocialManager::ClearConversationReservation() {
  if (!HasConversationReservation()) return;
  if (SocialManager* theirs = SocialManagerOf(m_reserved))
    theirs->SetReservation(nullptr, kNoReservation);
  SetReservation(nullptr, kNoReservation);
}

void SocialManager::AddTopic(uint16_t topic, Neighbor* subject) {
  m_topics.emplace_back(topic, subject != nullptr ? subject : m_record);
}

void SocialManager::RemoveEventTopic(uint16_t topic, Neighbor* subject) {
  const std::pair<uint16_t, Neighbor*> entry(topic, subject != nullptr ? subject : m_record);
  m_topics.erase(std::remove(m_topics.begin(), m_topics.end(), entry), m_topics.end());
}

void SocialManager::AddShortTermDesireToSocializeWith(const Neighbor* other, float amount) {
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

void SocialManager::OnIWasCheatedOn(Neighbor* cheater, Neighbor* other, int jealousyLevel) {
  (void)other;
  constexpr auto kBetrayed = Moodlets::kMoodletBetrayed;
  constexpr auto kBetrayedOrigin = Moodlets::Origin(125);
  constexpr uint16_t kTopicCheatedA = 243, kTopicCheatedB = 244;
  if (m_record == nullptr || cheater == nullptr || m_record->HasMoodlet(kBetrayed)) return;
  if (jealousyLevel == 1) return;
  Moodlets::MoodletManager* moodlets = m_record->GetMoodletManager();
  if (moodlets != nullptr && moodlets->AddElement(kBetrayed, kBetrayedOrigin)) {
    if (auto* instance = dynamic_cast<Moodlets::MoodletBetrayed::MoodletInstanceBetrayed*>(
            moodlets->GetElement(kBetrayed)))
      instance->SetBetrayingTukGuid(cheater->GetGUID());
  }
  AddTopic(kTopicCheatedA, cheater);
  AddTopic(kTopicCheatedB, cheater);
}

}  // namespace Simulation::Socializing
