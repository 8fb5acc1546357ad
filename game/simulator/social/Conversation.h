// The running social exchange of two persons: who acts and who is the audience of the current
// social action, the action, and how the social animation loops. The conversation manager, a game
// singleton, owns every conversation.
// PENDING(Conversation): the social rules that choose an effect, topics, the updates before and
// after each action (short-term context, liking, motives, jealousy, moodlets, callbacks,
// feedback), the per-tick update and the save stream. Without the rules no session finds an
// effect: a new session stays initialised and never animates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Neighbor;

namespace Simulation::Socializing {

class Conversation {
 public:
  enum State { kNoSession = 0, kInitialized = 1, kAnimating = 2 };

  Conversation(Neighbor* actor, Neighbor* audience) : m_actor(actor), m_audience(audience) {}
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  bool IsInProgress() const { return m_state != kNoSession; }
  bool IsInProgressWith(const Neighbor* person) const {
    return IsInProgress() && person != nullptr && ContainTuk(person);
  }
  bool IsAnimating() const { return m_state == kAnimating; }
  bool IsActor(const Neighbor* person) const { return person != nullptr && person == m_actor; }
  bool ContainTuk(const Neighbor* person) const {
    return person != nullptr && (person == m_actor || person == m_audience);
  }
  Neighbor* GetConversationPartnerOf(const Neighbor* person) const {
    return person == m_actor ? m_audience : m_actor;
  }
  Neighbor* GetActor() const { return m_actor; }
  Neighbor* GetAudience() const { return m_audience; }
  int GetCurrentAction() const { return m_currentAction; }
  uint8_t GetAnimLoopIndex() const { return m_loopIndex; }
  uint8_t GetAnimLoopCount() const { return m_loopCount; }
  // PENDING(SocialRule): the rule chosen for the current action; none without the rules.
  bool HasValidEffect() const { return false; }

  void UpdateActorAndAudience(Neighbor* actor, Neighbor* audience) {
    m_actor = actor;
    m_audience = audience;
  }
  // Starts a session of the action: false when no rule gives it an effect.
  bool InitializeNewSession(Neighbor* actor, Neighbor* audience, int action, int topic,
                            unsigned short subjectGuid);
  // PENDING(Conversation): a new loop animation of the effect's list.
  void SetRandomAnimLoopIndex() { m_loopIndex = 0; }
  // False without an effect.
  bool UpdateBeforeInteraction(bool autonomous);
  bool UpdateAfterInteraction();
  // The session ends: no action, no effect.
  void EndCurrentSession();
  // Both members leave; the session ends.
  void Terminate();

 private:
  int m_state = kNoSession;
  Neighbor* m_actor;
  Neighbor* m_audience;
  int m_currentAction = 0;
  uint8_t m_loopIndex = 0;
  uint8_t m_loopCount = 1;
};

class ConversationManager {
 public:
  ConversationManager();
  ~ConversationManager();
  ConversationManager(const ConversationManager&) = delete;
  ConversationManager& operator=(const ConversationManager&) = delete;
  // Made and destroyed with the game singletons (Globs); the one made last, null when none.
  static ConversationManager* GetCurrent() { return s_current; }

  // A conversation of a and b: false for a missing person, one person twice, or a person already
  // in a conversation. Both persons' social managers point at it.
  bool CreateConversation(Neighbor* a, Neighbor* b);
  // Terminates and destroys the conversation when it is listed.
  // Ends and destroys a listed conversation; false when it is not listed.
  bool RemoveConversation(const Conversation* conversation);
  size_t GetConversationCount() const { return m_conversations.size(); }

 private:
  static inline ConversationManager* s_current = nullptr;
  std::vector<std::unique_ptr<Conversation>> m_conversations;
};

// A member leaves its conversation: its social manager forgets it.
void RemoveAMember(Neighbor* person);

}  // namespace Simulation::Socializing

inline Simulation::Socializing::ConversationManager* GetConversationManager() {
  return Simulation::Socializing::ConversationManager::GetCurrent();
}
