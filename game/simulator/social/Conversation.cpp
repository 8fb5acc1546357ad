#include "game/simulator/social/Conversation.h"

#include <algorithm>

#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/SocialManager.h"

namespace Simulation::Socializing {

bool Conversation::InitializeNewSession(Neighbor* actor, Neighbor* audience, int action, int topic,
                                        unsigned short subjectGuid) {
  (void)topic, (void)subjectGuid;
  m_state = kInitialized;
  UpdateActorAndAudience(actor, audience);
  // PENDING(ActiveTopic): the current topic of the session.
  if (actor != nullptr && actor->GetSocialManager() != nullptr)
    actor->GetSocialManager()->SetLeaveConversationAfterSocialAction(false);
  m_currentAction = action;
  // PENDING(SocialRuleManager): FindMostSuitableRule gives the effect, then the loop count and
  // loop index follow from it; without the rules the effect is invalid.
  if (!HasValidEffect()) return false;
  m_loopCount = 1;
  SetRandomAnimLoopIndex();
  return true;
}

bool Conversation::UpdateBeforeInteraction(bool autonomous) {
  (void)autonomous;
  if (!HasValidEffect()) return false;
  m_state = kAnimating;
  return true;
}

bool Conversation::UpdateAfterInteraction() { return HasValidEffect(); }

void Conversation::EndCurrentSession() {
  m_state = kNoSession;
  m_currentAction = 0;
}

void Conversation::Terminate() {
  RemoveAMember(m_actor);
  RemoveAMember(m_audience);
  m_actor = nullptr;
  m_audience = nullptr;
  EndCurrentSession();
}

void RemoveAMember(Neighbor* person) {
  SocialManager* social = person != nullptr ? person->GetSocialManager() : nullptr;
  if (social == nullptr) return;
  // PENDING(SocialManager): the action memory and the topical socials used are cleared.
  social->SetConversation(nullptr);
}

ConversationManager::ConversationManager() { s_current = this; }

ConversationManager::~ConversationManager() {
  for (auto& conversation : m_conversations) conversation->Terminate();
  m_conversations.clear();
  if (s_current == this) s_current = nullptr;
}

bool ConversationManager::CreateConversation(Neighbor* a, Neighbor* b) {
  if (a == nullptr || b == nullptr || a == b) return false;
  for (const auto& conversation : m_conversations)
    if (conversation->ContainTuk(a) || conversation->ContainTuk(b)) return false;
  m_conversations.push_back(std::make_unique<Conversation>(a, b));
  Conversation* made = m_conversations.back().get();
  for (Neighbor* person : {a, b})
    if (SocialManager* social = person->GetSocialManager()) social->SetConversation(made);
  return true;
}

bool ConversationManager::RemoveConversation(const Conversation* conversation) {
  auto it = std::find_if(m_conversations.begin(), m_conversations.end(),
                         [&](const auto& c) { return c.get() == conversation; });
  if (it == m_conversations.end()) return false;
  (*it)->Terminate();
  m_conversations.erase(it);
  return true;
}

}  // namespace Simulation::Socializing
