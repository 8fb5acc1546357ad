// A person's side of social life, owned by the person record: its conversation, the reservation
// of a conversation with another person, the topics it has to talk about, and the steps of a
// social action that the behaviour machine runs (start, before, after, done, leave).
// PENDING(SocialManager): the availability tests of socials (situation, data and candidate
// filters), the social pie menu, autonomy, action memory (chances, recharges), action stacking,
// forced socials, woohoo, cheating reactions, the active-topic store and the save stream.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class ReconBuffer;
class Neighbor;

namespace Simulation::Socializing {

class Conversation;

// A reservation between two persons.
enum tSocialReservationContext : int {
  kNoReservation = 0,
  kReservingOther = 1,
  kReservedByOther = 2,
  kMayStartWithReserved = 3,
};

class SocialManager {
 public:
  explicit SocialManager(Neighbor* record = nullptr) : m_record(record) {}
  ~SocialManager();
  // Its part of the person record's save stream.
  // PENDING(SocialManager): the manager's own payload; until it exists nothing is streamed.
  void DoStream(ReconBuffer* stream, int version) { (void)stream, (void)version; }
  SocialManager(const SocialManager&) = delete;
  SocialManager& operator=(const SocialManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }

  Conversation* GetConversation() const { return m_conversation; }
  void SetConversation(Conversation* conversation) { m_conversation = conversation; }
  void SetLeaveConversationAfterSocialAction(bool on) { m_leaveAfterAction = on; }
  void SetNbSocialActionsToWaitFor(int count) { m_actionsToWaitFor = count; }
  int GetOpportunityID() const { return m_opportunity; }

  // PENDING(SocialManager): the situation tests (ages, ghosts, motives, reservations); until then
  // a person can socialise with any other person.
  bool CanSocializeWith(const Neighbor* target, bool autonomous) const;
  // PENDING(SocialManagerData): the action's data and candidate filters; without the social data
  // no action passes them.
  bool IsActionAvailable(int action, Neighbor* target) const;
  // Whether the current or most suitable rule for the action is accepted; without rules, false.
  bool IsActionAccepted(int action, Neighbor* target) const;
  // Whether the owner's moodlets raise or lower the effectiveness of the code.
  // PENDING(SocialManager): the effectiveness of the owner's moodlets; none yet (false).
  bool HasIncreasedEffectiveness(uint16_t code) const {
    (void)code;
    return false;
  }
  bool HasDecreasedEffectiveness(uint16_t code) const {
    (void)code;
    return false;
  }
  // The chances left to try the action in the current conversation.
  // PENDING(SocialManager): the action memory; until it exists no chance is used, so every action
  // has the chances of its row (0 without one).
  int GetNumChancesLeft(int action) const;
  // PENDING(SocialActionCandidate): the social pie menu; none is generated (0).
  int GenerateActionMenus(Neighbor* target);

  // Starts (or reserves) a social with the target; true when the session started or the target
  // was reserved.
  bool StartSocializingWith(Neighbor* target, int action, int topic, unsigned short topicParameter,
                            int opportunity);
  bool PreActionUpdate(Neighbor* target);
  bool PostActionUpdate(Neighbor* target);
  void SocialActionDone(Neighbor* target, int returnCode);
  // Leaves the conversation (which ends it for both members); with clear, the reservation goes.
  void LeaveConversation(bool clearReservation);
  // PENDING(Conversation): the feedback of the last interaction; 0.
  int GetSocialFeedback(Neighbor* target) const;

  // A new loop animation when the conversation is in progress with the target; whether it asked.
  bool SetRandomAnimLoopIndex(Neighbor* target);
  void ResetSocialAnimRefID() { m_animKind = kNoAnimKind; }

  // Reservations.
  void ReserveConversationWith(Neighbor* target);
  void ClearConversationReservation();
  void SetReservation(Neighbor* person, tSocialReservationContext context) {
    m_reserved = person;
    m_reservationContext = context;
  }
  bool HasConversationReservation() const {
    return m_reserved != nullptr && m_reservationContext != kNoReservation;
  }
  bool IsReservingOtherTuk(const Neighbor* person) const {
    return m_reservationContext == kReservingOther && m_reserved == person;
  }
  bool IsReservedByATuk() const { return m_reservationContext == kReservedByOther; }
  bool CanStartSocialWithReservedTuk(const Neighbor* person) const {
    return m_reservationContext == kMayStartWithReserved && m_reserved == person;
  }
  Neighbor* GetReservedTuk() const { return m_reserved; }

  // PENDING(TukActiveTopics): the topics are kept as (topic, subject) in the order added.
  void AddTopic(uint16_t topic, Neighbor* subject);
  // Drops the topic about the subject (the owner when null).
  void RemoveEventTopic(uint16_t topic, Neighbor* subject);
  const std::vector<std::pair<uint16_t, Neighbor*>>& GetTopics() const { return m_topics; }
  // The owner's short-term desire to socialise with another person, by that person's GUID: an
  // add makes the entry with the amount or adds to it, a removal erases it, a missing one is 0.
  void AddShortTermDesireToSocializeWith(const Neighbor* other, float amount);
  void RemoveShortTermDesireToSocializeWith(const Neighbor* other);
  float GetShortTermDesireToSocializeWith(const Neighbor* other) const;
  // The owner learns that its partner cheated: nothing when it already feels betrayed or there is
  // no cheater; at level 1 nothing more; otherwise the betrayed moodlet (origin 125) remembering
  // the cheater, and the two topics about the cheater.
  // PENDING(SocialManager): the cheating feedback, the relationship's jealousy update, the events
  // and the wish notices.
  void OnIWasCheatedOn(Neighbor* cheater, Neighbor* other, int jealousyLevel);

 private:
  static constexpr int kNoAnimKind = 3;
  static constexpr int kInitialActionsToWaitFor = 4;
  // The social motive, where the person has it, goes up by 20.
  static void RaiseSocialMotive(Neighbor* person);

  Neighbor* m_record;
  Conversation* m_conversation = nullptr;
  Neighbor* m_reserved = nullptr;
  tSocialReservationContext m_reservationContext = kNoReservation;
  bool m_leaveAfterAction = false;
  int m_actionsToWaitFor = kInitialActionsToWaitFor;
  int m_opportunity = 0;
  int m_animKind = kNoAnimKind;
  std::vector<std::pair<uint16_t, Neighbor*>> m_topics;
  std::map<int32_t, float> m_shortTermDesire;
};

}  // namespace Simulation::Socializing
