// A person's side of social life, owned by the person record: whether the person can socialise
// with a target at all, whether an action passes the data and situation filters, the steps of a
// social action that the behaviour machine runs (start, before, after, done, leave), the memory of
// the actions used (chances, recharges, cool-downs, topical use), the reservation of a
// conversation with another person, the reaction to witnessed cheating, the person's topics, the
// cached social animation and the save stream of all of it; the social pie menu's entries for a
// target and the autonomous person's wish to talk to a target and its choice of an action
// (SocialManagerMenu.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "game/simulator/social/SocialActionCandidate.h"

class ReconBuffer;
class Neighbor;

namespace Simulation::Opportunities {
class Opportunity;
}

namespace Simulation::Socializing {

class Conversation;
class Relationship;
class TukActiveTopics;
struct SocialActionData;

// A reservation between two persons.
enum tSocialReservationContext : int {
  kNoReservation = 0,
  kReservingOther = 1,
  kReservedByOther = 2,
  kMayStartWithReserved = 3,
};

namespace Action {
// Social actions are numbered 1 to 362.
constexpr int kFirst = 1;
constexpr int kLast = 362;
inline bool IsValid(int action) { return action >= kFirst && action <= kLast; }
}  // namespace Action

class SocialManager {
 public:
  // The social motive and the motives whose failure keeps a person from socialising.
  static constexpr uint32_t kSocialMotive = 0x0100000B;
  // The version from which the manager saves anything, and those of its later items.
  static constexpr int kStreamFirstVersion = 161;
  static constexpr int kStreamMemoryVersion = 167;
  static constexpr int kStreamPartyVersion = 187;
  static constexpr int kNoAnimKind = 3;

  explicit SocialManager(Neighbor* record = nullptr);
  ~SocialManager();
  SocialManager(const SocialManager&) = delete;
  SocialManager& operator=(const SocialManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }

  // --- State and access.
  Conversation* GetConversation() const { return m_conversation; }
  void SetConversation(Conversation* conversation) { m_conversation = conversation; }
  TukActiveTopics* GetTukActiveTopics() const { return m_topics.get(); }
  Neighbor* GetConversationPartner() const;
  // The conversation is in progress, or the person holds any reservation.
  bool IsHavingActiveConversation() const;
  void SetLeaveConversationAfterSocialAction(bool on) { m_leaveAfterAction = on; }
  bool GetLeaveConversationAfterSocialAction() const { return m_leaveAfterAction; }
  void SetNbSocialActionsToWaitFor(int count) { m_actionsToWaitFor = count; }
  int GetNbSocialActionsToWaitFor() const { return m_actionsToWaitFor; }
  bool ReachedNbOfSocialActionsInConversation() const {
    return m_actionsPerformed >= m_actionsToWaitFor;
  }
  bool ShouldStayInCurrentConversation() const;
  void SetWhenLastSocialized();
  int32_t GetWhenLastSocialized() const { return m_lastSocialized; }
  void SetPlayerIntendedSocialCommodity(const Neighbor* target, int commodity);
  // The commodity last directed at the target by the player; 0 for none.
  int GetPlayerIntendedSocialCommodity(const Neighbor* target) const;
  int GetOpportunityID() const { return m_opportunity; }
  int32_t GetDaredevilWatchThisTime() const { return m_daredevilTime; }
  void SetDaredevilWatchThisTime(int32_t seconds) { m_daredevilTime = seconds; }
  void SetHasWonFight(bool on) { m_hasWonFight = on; }
  bool GetHasWonFight() const { return m_hasWonFight; }
  int GetSocialFeedback(Neighbor* target) const;
  // The selected person's relation panel is told that the relation changed.
  void UpdateSocializingUI();
  void AddPartyWoo(const Neighbor* guest);
  const std::set<int32_t>& GetPartyGuests() const { return m_partyGuests; }
  uint8_t& MenuCounter(int commodity) { return m_menuCounters[(commodity - 1) & 7]; }

  // --- Availability.
  bool CanSocializeWith(const Neighbor* target, bool autonomous) const;
  bool IsInSocialMotiveFailure(bool desperate) const;
  bool IsActionAvailable(int action, Neighbor* target) const;
  bool IsActionAccepted(int action, Neighbor* target) const;
  // The action's row (through the social data) passes the data filter for the target; `topic` is
  // the topic the action is offered for (0 for none).
  bool TestActionData(int action, Neighbor* target, int topic, bool autonomous) const;
  bool TestCandidateAction(int action, Neighbor* target, bool flag) const;
  bool IsAutonomousAction(const SocialActionData* row, const Neighbor* target,
                          bool autonomous) const;
  // For every listed trait (0 entries skipped) the owner has it itself, or the target has it and
  // the owner's relationship knows it.
  bool AreTraitsKnownByActor(const std::vector<uint32_t>& traits, Neighbor* target) const;
  static bool HasATrait(const Neighbor* person, const std::vector<uint32_t>& traits);
  bool IsSocialActionValidWithBabyInArms(const SocialActionData* row) const;
  bool IsCommodityAvailable(int commodity, const Neighbor* target) const;

  // --- Running a social.
  // Starts (or reserves) a social with the target; true when the session started or the target
  // was reserved.
  bool StartSocializingWith(Neighbor* target, int action, int topic, unsigned short topicParameter,
                            int opportunity);
  bool PreActionUpdate(Neighbor* target);
  bool PostActionUpdate(Neighbor* target);
  void SocialActionDone(Neighbor* target, int returnCode);
  // Leaves the conversation (which ends it for both members); with clear, the reservation goes.
  void LeaveConversation(bool clearReservation);
  void StartActionStacking(Neighbor* target);
  void StopActionStacking();
  // Queues the social action (tree 25) at the head of the actor's queue; false for a null target,
  // an action outside 1 to 362 or a person without a live person object.
  bool ForceSocialAction(int action, Neighbor* target, bool swap);
  // Queues woohoo (tree 8) on the double bed the owner's tree finds; false when none is found.
  bool DoWooHoo(const Neighbor* partner, bool flag);
  // The bed's object id from the owner's "Social - Find Double Bed" tree; 0 when none.
  short FindABedForWooHoo();

  // --- The social pie menu: the entries offered for the target go to the owner's person object;
  // true when any entry (or the entry saying the target cannot talk now) was made, and when the
  // behaviour machine makes no entries now.
  bool GenerateActionMenus(Neighbor* target);
  void GetAllInteractionsForPieMenu(Neighbor* target, std::vector<SocialActionCandidate>& out);
  void GetServiceInteractionsForPieMenu(Neighbor* target, std::vector<SocialActionCandidate>& out);
  void GetNewConversationActionsForPieMenu(Neighbor* target,
                                           std::vector<SocialActionCandidate>& out);
  void GetGreetingActionsForPieMenu(Neighbor* target, std::vector<SocialActionCandidate>& out);
  void GetCharismaSpecificGreetsForPieMenu(Neighbor* target,
                                           std::vector<SocialActionCandidate>& out);
  void GetRegularActionsForPieMenu(Neighbor* target, std::vector<SocialActionCandidate>& out);
  void AddCommodityActionsForPieMenu(Neighbor* target, const PreCandidateSet& set,
                                     std::vector<SocialActionCandidate>& out);
  void AddTraitActionsForPieMenu(Neighbor* target, const PreCandidateSet& set,
                                 std::vector<SocialActionCandidate>& out, const BString2& caption);
  // The set's entries in action order that pass the candidate test, while the counter is below
  // 14: the first 7 under the path, the next 7 under its "More".
  void AddActionsForPieMenu(Neighbor* target, const PreCandidateSet& set,
                            std::vector<SocialActionCandidate>& out, const BString2& path,
                            unsigned char& counter, uint32_t icon);
  void AddGoodbyeActionsForPieMenu(Neighbor* target, std::vector<SocialActionCandidate>& out);
  void AddVisitorActionsForPieMenu(Neighbor* target, std::vector<SocialActionCandidate>& out);
  void AddOpportunityActionsForPieMenu(Neighbor* target, std::vector<SocialActionCandidate>& out);
  bool ShouldDisplayUnavailability(const Neighbor* target) const;
  // An opportunity is offered on a person when it completes (event 28, a target event) or listens
  // (event 321) on a social with it.
  static bool ShouldAddOpportunityInteraction(const Opportunities::Opportunity* definition,
                                              bool& isTargetEvent);
  // The entry's text (its menu path, "/", its name text) goes to the owner's person object; false
  // when the name text is empty.
  bool MakeQueltActionString(const SocialActionCandidate& candidate, const Neighbor* target);
  void ClearCommodityActionMenuCount() { std::fill(std::begin(m_menuCounters), std::end(m_menuCounters), 0); }

  // --- Candidate actions of the menu (autonomy gathers its own, see GetAutonomyPreCandidates).
  void GetActiveTopicActions(Neighbor* target, PreCandidateSet& set);
  void GetActionsFromTopicList(Neighbor* target, PreCandidateSet& set, const ActiveTopicPtr& topic,
                               int ltr, bool ownTopic);
  void GetSTCActions(Neighbor* target, PreCandidateSet& set);
  void GetSTCActionsForNotAutonomous(Neighbor* target, int first, int current, bool perceived,
                                     int ltr, PreCandidateSet& out);
  void GetSTCActionsForAutonomous(Neighbor* target, int stc, int ltr, PreCandidateSet& out);
  void GetActionsFromSTCList(Neighbor* target, PreCandidateSet& set, int stc, int ltr,
                             bool actorSide, bool autonomous);
  // Every listed action that passes the data filter goes in with the topic; an action already in
  // the set stays as it is.
  void GetActionsFromActionList(Neighbor* target, PreCandidateSet& set,
                                const std::vector<int>& actions, const ActiveTopicPtr& topic,
                                bool autonomous);
  // The first of the owner's traits that the action requires (requiring true), else the first one
  // that encourages it; whether one was found.
  bool IsTraitEncouragingOrRequiringSocial(int action, bool& requiring, uint32_t& trait) const;
  // Marks the pre-candidate with its trait (or its trait-related topic's) and puts it in unless
  // the set keeps a higher one of the same action; false (nothing done) without such a trait.
  bool InsertTraitEncouragingOrRequiringSocial(SocialActionPreCandidate pre, PreCandidateSet& set);
  // The relationship's current context (OK without one); perceived: the owner perceives it.
  int GetCurrentSTC(Neighbor* target, Relationship* relationship, bool& perceivedByOwner) const;

  // --- Autonomy.
  void GetAllInteractionsForAutonomy(Neighbor* target, std::vector<SocialActionCandidate>& out);
  // One of the (up to) five best-scoring candidates, drawn uniformly; false when none.
  bool GetHighestScoringInteractionForAutonomy(Neighbor* target, SocialActionCandidate& out);
  int GetDesiredSocialCommodity(Neighbor* target) const;
  float CalculateDesireToSocializeWith(Neighbor* target) const;
  void GetHighestDesireWithCommodity(uint32_t trait, float& best) const;
  float GetSocialLTRMultiplier(Neighbor* target) const;
  // Whether the owner may approach the player's selected person now; recording an approach.
  bool AllowSocialAttemptWithPlayer() const;
  void UpdateSocialAttemptWithPlayer();

  // --- Action memory.
  void RegisterActionPerformed(int action);
  int HowRecently(int action) const;
  int GetNumChancesLeft(int action) const;
  int GetNumRechargesLeft(int action) const;
  void UpdateChancesLeft(int action);
  void ClearActionMemory();
  int GetNbActionsPerformed() const { return m_actionsPerformed; }
  void SetWhenSocialDoneToMe(int action);
  int32_t GetWhenSocialDoneToMe(int action) const;
  void AddUsedTopicalSocial(int action);
  bool HasTopicalSocialAlreadyBeenUsed(int action) const {
    return m_topicalUsed.count(action) != 0;
  }
  void ClearTopicalSocialsAlreadyUsed() { m_topicalUsed.clear(); }

  // --- Reservations.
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
  tSocialReservationContext GetReservationContext() const { return m_reservationContext; }

  // --- Jealousy and feedback.
  // The observer (the owner) sees the cheater with the other person at the jealousy level;
  // whether it reacted.
  bool CheckCheating(Neighbor* cheater, Neighbor* other, int level);
  void OnIWasCheatedOn(Neighbor* cheater, Neighbor* other, int level);
  void OnSomeoneICareAboutWasCheatedOn(Neighbor* partner, Neighbor* cheater, Neighbor* other,
                                       int level);
  void UpdateRelationshipOnJealousy(Neighbor* cheater, Neighbor* other, int level);
  void DisplayCheatingFeedback(int level);
  // Runs the owner's "Social - Feedback Display" tree with the feedback.
  void DisplaySocialFeedback(int feedback);
  int GetLastFeedbackShown() const { return m_lastFeedback; }

  // --- Topics. A null subject (or holder) is the owner.
  void AddTopic(uint16_t topic, Neighbor* subject = nullptr, Neighbor* holder = nullptr);
  void RemoveEventTopic(uint16_t topic, Neighbor* subject = nullptr);
  void HandlePassiveActiveTopics(const std::vector<int>& topics);
  // The event topics, forgettable then unforgettable, as (kind, subject GUID).
  std::vector<std::pair<int, int32_t>> GetTopics() const;

  // --- Effectiveness.
  // Once until reset (each simulate step resets it): the masks are rebuilt from the owner's
  // traits and moodlets. The masks are a cache of those, so the update is allowed on a const
  // manager.
  void UpdateSocialEffectiveness() const;
  void ResetSocialEffectivenessUpdate() { m_effectivenessUpdated = false; }
  bool HasIncreasedEffectiveness(uint16_t mask) const;
  bool HasDecreasedEffectiveness(uint16_t mask) const;

  // --- Animation.
  // Kind 0 opening, 1 loop, 2 closing; whether an animation came out.
  bool GetSocialAnimRef(short kind, uint32_t& out);
  // A new loop animation when the conversation is in progress with the target; whether it asked.
  bool SetRandomAnimLoopIndex(Neighbor* target);
  void ResetSocialAnimRefID() {
    m_animId = 0;
    m_animKind = kNoAnimKind;
  }

  // --- Short-term desire to socialise with another person, by that person's GUID: an add makes
  // the entry with the amount or adds to it, a removal erases it, a missing one is 0.
  void AddShortTermDesireToSocializeWith(const Neighbor* other, float amount);
  void RemoveShortTermDesireToSocializeWith(const Neighbor* other);
  float GetShortTermDesireToSocializeWith(const Neighbor* other) const;

  // The person's topics, then nineteen items (the later ones from versions 167 and 187); nothing
  // up to version 160. Reading fails the stream for a count the data cannot hold and skips action
  // codes outside 1 to 362.
  void DoStream(ReconBuffer* stream, int version);

  // The last person that autonomously approached the player's selected person, and when.
  static int32_t smGuidOfTukAttemptedSocialWithPlayer;
  static int32_t smWhenSomeoneAttemptedSocialWithPlayer;

 private:
  // Autonomy's short-term context actions of the list for (stc, ltr) that pass the data tests,
  // in list order, appended to out: each action is tested as the set-filling walk tests it, but
  // without building a set that the caller merges and discards.
  // `verdicts` (one byte per action code, 0 while unknown) keeps the answers of actions without a
  // specific test, which give the same answer each time the walk meets them, and marks the actions
  // the result holds already (left out once answered); `touched` lists the codes whose byte was
  // set.
  void AppendPassingSTCActions(Neighbor* target, std::vector<int>& out, int stc, int ltr,
                               bool actorSide, uint8_t* verdicts, std::vector<uint16_t>& touched);
  // Autonomy's pre-candidates for the target: each action once, with the first topic that offered
  // it (the topics' actions, then the short-term contexts' ones), in action order, each passing
  // the candidate test. The same entries the set-filling walk gives, gathered in a plain list:
  // `verdicts` and `touched` as above, the result's actions marked as held.
  void GetAutonomyPreCandidates(Neighbor* target, std::vector<SocialActionPreCandidate>& out);
  void GetActiveTopicActionsForAutonomy(Neighbor* target,
                                        std::vector<SocialActionPreCandidate>& out,
                                        uint8_t* verdicts, std::vector<uint16_t>& touched);
  void GetSTCActionsForAutonomy(Neighbor* target, std::vector<SocialActionPreCandidate>& out,
                                uint8_t* verdicts, std::vector<uint16_t>& touched);
  static constexpr int kInitialActionsToWaitFor = 4;
  static void RaiseSocialMotive(Neighbor* person);
  // The conversation is removed (ending it for both members); nothing else.
  void LeaveConversationOnly();
  const SocialActionData* ActionRow(int action) const;
  bool OwnerAutonomous() const;

  Neighbor* m_record;
  std::unique_ptr<TukActiveTopics> m_topics;
  std::map<int32_t, int32_t> m_playerIntended;
  int32_t m_lastSocialized = 0;
  mutable uint16_t m_increased = 0;
  mutable uint16_t m_decreased = 0;
  std::map<int32_t, int32_t> m_chancesLeft;
  std::map<int32_t, int32_t> m_doneToMe;
  uint32_t m_animId = 0;
  int16_t m_animKind = kNoAnimKind;
  int32_t m_opportunity = 0;
  std::set<int32_t> m_topicalUsed;
  int32_t m_daredevilTime = 0;
  std::map<int32_t, float> m_shortTermDesire;
  int32_t m_actionsToWaitFor = kInitialActionsToWaitFor;
  int32_t m_actionsPerformed = 0;
  std::map<int32_t, int32_t> m_lastPerformed;
  std::map<int32_t, int32_t> m_rechargesLeft;
  std::set<int32_t> m_partyGuests;
  std::vector<int> m_passiveTopics;
  bool m_hasWonFight = false;
  Conversation* m_conversation = nullptr;
  uint8_t m_menuCounters[8] = {};
  bool m_leaveAfterAction = false;
  mutable bool m_effectivenessUpdated = false;
  Neighbor* m_reserved = nullptr;
  tSocialReservationContext m_reservationContext = kNoReservation;
  int m_lastFeedback = 0;
};

// Whole hours from the time to now.
int GetHoursSinceLastSocialAction(int32_t seconds);

}  // namespace Simulation::Socializing
