// The running social exchange of two persons: who acts and who is the audience of the current
// social action, the action, the topic it was chosen for, the topics the exchange has raised, the
// effect the social rules chose, and how the social animation loops. Each social action passes
// through it twice: before its animation (short-term context, liking, motives, jealousy, lover and
// enemy moodlets, the before-callback) and after it (charisma, action memory, moodlets, topics,
// interaction flags, learning, wishes, feedback, the after-callback). The conversation manager, a
// game singleton, owns every conversation, updates them once per simulator tick and saves them
// inside the simulator's stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/simulator/social/ActiveTopics.h"
#include "game/simulator/social/SocialRuleManager.h"

class Neighbor;
class ReconBuffer;

namespace Simulation::Socializing {

class Conversation {
 public:
  enum State { kNoSession = 0, kInitialized = 1, kAnimating = 2 };
  // Game seconds between two jealousy broadcasts of an animating session.
  static constexpr int32_t kJealousyRebroadcastSeconds = 180;
  // Persons nearer to the actor than this see a jealous social.
  static constexpr float kJealousyDistance = 10.0f;

  // An empty conversation, for loading.
  Conversation();
  Conversation(Neighbor* actor, Neighbor* audience);
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  bool IsInProgress() const { return m_state != kNoSession; }
  bool IsInProgressWith(const Neighbor* person) const {
    return IsInProgress() && person != nullptr && ContainTuk(person);
  }
  bool IsAnimating() const { return m_state == kAnimating; }
  int GetState() const { return m_state; }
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
  const ActiveTopicPtr& GetCurrentTopic() const { return m_currentTopic; }
  const ActiveTopicList& GetActiveTopics() const { return m_topics; }
  uint8_t GetAnimLoopIndex() const { return m_loopIndex; }
  uint8_t GetAnimLoopCount() const { return m_loopCount; }
  int32_t GetJealousyTime() const { return m_jealousyTime; }
  const SocialRule& GetCurrentEffect() const { return m_effect; }
  bool HasValidEffect() const { return m_effect.IsValid(); }

  void UpdateActorAndAudience(Neighbor* actor, Neighbor* audience) {
    m_actor = actor;
    m_audience = audience;
  }
  // Starts a session of the action: false when no rule gives it an effect.
  bool InitializeNewSession(Neighbor* actor, Neighbor* audience, int action, int topic,
                            unsigned short subjectGuid);
  void UpdateCurrentActiveTopic(int topic, unsigned short subjectGuid);
  // A random loop animation of the effect's actor list (0 with one name or none).
  void SetRandomAnimLoopIndex();
  // Action 295 with a valid, accepted effect.
  bool IsInSmoothRecovery() const;
  // False without an effect.
  bool UpdateBeforeInteraction(bool autonomous);
  bool UpdateAfterInteraction();
  // The feedback code of the effect: its response's group and the offset of its liking change.
  int GetFeedbackAfterInteraction() const;
  // The session ends: no action, no topic, no effect; the topic list and jealousy time stay.
  void EndCurrentSession();
  // Both members leave; the session ends.
  void Terminate();
  // Once per tick: an animating session rebroadcasts its jealousy every 180 game seconds.
  void Update();

  void AddEventTopic(int topic, Neighbor* subject, Neighbor* holder);
  void RemoveEventTopic(int topic);
  void RemoveInvalidTopics();

  // The animation id of the social animation's name for this pair (see the source for the tries).
  uint32_t CalcSocialAnimId(const std::string& name, bool actor, bool loop, bool swapped) const;

  // State, persons by GUID, action, topic, topics, loop index and count, jealousy time.
  void DoStream(ReconBuffer* stream, int version);
  // After a load: false when a person is gone or has no person object, or the session's rule
  // cannot be found again; otherwise the effect is restored and both persons point here.
  bool OnLoadFixUp();

  // The steps of the two updates (public for tests).
  void UpdateTuksBeforeInteraction(bool autonomous);
  float GetEffectModifierBeforeInteraction() const;
  void UpdateConversationBeforeInteraction();
  void UpdateLTRBeforeInteraction(float modifier);
  void UpdateMotivesBeforeInteraction(int previousCommodity, float previousValue,
                                      int previousSTC);
  void ProceduralEffectBeforeInteraction();
  void UpdateCharismaAfterInteraction();
  void NotifyWishAfterInteraction();
  void ProceduralEffectAfterInteraction();
  void BroadcastJealousy();
  void UpdateJealousyBroadcast();
  void UpdateLoverEnemyMoodlets();

 private:
  int m_state = kNoSession;
  Neighbor* m_actor = nullptr;
  Neighbor* m_audience = nullptr;
  int m_currentAction = 0;
  ActiveTopicPtr m_currentTopic;
  ActiveTopicList m_topics;
  uint8_t m_loopIndex = 0;
  uint8_t m_loopCount = 1;
  int32_t m_jealousyTime = 0;
  SocialRule m_effect;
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
  // in a conversation. Both persons' action memory is cleared and their managers point at it.
  bool CreateConversation(Neighbor* a, Neighbor* b);
  // Ends and destroys a listed conversation; false when it is not listed.
  bool RemoveConversation(const Conversation* conversation);
  size_t GetConversationCount() const { return m_conversations.size(); }
  Conversation* GetConversation(size_t i) const { return m_conversations[i].get(); }
  // Update of every conversation, in list order.
  void UpdateConversations();
  // Every conversation is ended and destroyed.
  void Clear();
  // The slots of the conversations (a count, then per slot a presence flag and the
  // conversation). Reading replaces the list; a slot read as absent is dropped, and a count the
  // data cannot hold fails the stream.
  void DoStream(ReconBuffer* stream, int version);
  // After a load: each conversation fixes itself up; one that fails, or one naming a person that
  // an earlier conversation already holds, is ended and dropped.
  void OnLoadFixUp();

 private:
  static inline ConversationManager* s_current = nullptr;
  std::vector<std::unique_ptr<Conversation>> m_conversations;
};

// A member leaves its conversation: its action memory and topical socials are cleared and its
// social manager forgets the conversation.
void RemoveAMember(Neighbor* person);
// Moodlets 18, 36, 194 and 89 go from the person.
void RemoveSocialContextMoodlets(Neighbor* person);
// Adds (origin 138) or removes each listed moodlet below 208.
void AddRemoveMoodletsOnTuk(Neighbor* person, const std::vector<uint8_t>& moodlets, bool add);
// The feedback group of a social commodity; 0 for any other.
int GetFeedbackGroupFromCommodity(int commodity);

}  // namespace Simulation::Socializing

inline Simulation::Socializing::ConversationManager* GetConversationManager() {
  return Simulation::Socializing::ConversationManager::GetCurrent();
}
