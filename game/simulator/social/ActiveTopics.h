// The conversation topics a person can carry. A topic is a kind (a code of the topic table
// "SocialActiveTopicData"), the person it is about (its subject), the person who carries or raised
// it (its holder) and the game second it was made or last refreshed (its recency). Each person
// keeps its event topics in a TukActiveTopics store owned by its social manager: those whose row
// is forgettable in a bounded list, the others in an unbounded one; a conversation keeps the topics
// raised in it. Topics are shared (a topic refreshed in one list is refreshed in every list that
// holds it).
// For the social menus and autonomy, GetActiveTopics assembles the topics valid for this person
// and a target: traits, moodlets, the shared topics of the target, short-term contexts with others,
// work, age, the conversation's topics and visiting; a service person offers only its own topic.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Neighbor;
class ReconBuffer;

namespace Simulation::Socializing {

class Conversation;

namespace ActiveTopics {

// The codes the simulation names in code; any other code of the topic table passes as a value of
// the same type.
enum Names : int32_t {
  kNone = 0,
  kFunnyWithAudienceTrait = 63,
  kMovedIn = 93,    // a household moved into a house
  kCheatedOnA = 243,
  kCheatedOnB = 244,
  kPartnerCheatedOnA = 245,
  kPartnerCheatedOnB = 246,
  kLowFunds = 247,  // a household's funds fell below 500
  kAmorousWithOther = 31,   // the holder was amorous with the subject lately
  kNegativeWithOther = 32,  // the holder's last exchange with the subject went badly
  kSameCareer = 113,
  kTargetIsBoss = 114,
  kTargetIsBossOfLostJob = 115,
  kVisiting = 116,
  kAdultAndChild = 206,
  kSocialSkill = 184,
  kSmallTalkA = 185,
  kSmallTalkB = 248,
  kSameHome = 249,
  kAlways = 254,
  kLast = 254,
};

// Topic codes 1 to 254 name topics; every topic operation ignores any other code.
inline bool IsValidTopic(int topic) { return topic >= 1 && topic <= kLast; }

}  // namespace ActiveTopics

class ActiveTopic {
 public:
  // The first version whose saves hold a topic's four values.
  static constexpr int kFirstStreamVersion = 161;

  ActiveTopic() = default;
  // A topic made now.
  ActiveTopic(int kind, int32_t subject, int32_t holder);

  int32_t GetRecency() const { return m_recency; }
  int GetActiveTopicType() const { return m_kind; }
  int32_t GetParameterGUID() const { return m_subject; }
  void SetParameterGUID(int32_t guid) { m_subject = guid; }
  int32_t GetActiveGUID() const { return m_holder; }
  uint32_t GetRelatedTrait() const { return m_relatedTrait; }
  void SetRelatedTrait(uint32_t trait) { m_relatedTrait = trait; }
  bool IsTraitRelated() const { return m_relatedTrait >= 0x11000000 && m_relatedTrait <= 0x11000034; }
  // Recency := now.
  void UpdateRecency();
  // False when the kind's row gives a lifetime in hours and more whole hours than that have passed
  // since the recency; otherwise the kind's registered test of the subject and the holder decides
  // (an unregistered test passes).
  bool PassesTestFunction() const;
  // Recency, kind, subject and holder, 32 bits each, from version 161 on; nothing before.
  void DoStream(ReconBuffer* stream, int version);

 private:
  int32_t m_recency = 0;
  int32_t m_kind = 0;
  int32_t m_subject = 0;
  int32_t m_holder = 0;
  uint32_t m_relatedTrait = 0;
};

using ActiveTopicPtr = std::shared_ptr<ActiveTopic>;
using ActiveTopicList = std::vector<ActiveTopicPtr>;

class TukActiveTopics {
 public:
  // The bound of a list without one.
  static constexpr unsigned int skNoMaxNumTopics = 0xFFFFFFFFu;
  // The forgettable list's bound (it holds one more topic than this, see AddToList).
  static constexpr unsigned int kMaxForgettableTopics = 8;

  explicit TukActiveTopics(Neighbor* owner) : m_owner(owner) {}
  TukActiveTopics(const TukActiveTopics&) = delete;
  TukActiveTopics& operator=(const TukActiveTopics&) = delete;

  const ActiveTopicList& GetTraitTopics() const { return m_traits; }
  const ActiveTopicList& GetForgettableTopics() const { return m_forgettable; }
  const ActiveTopicList& GetUnforgettableTopics() const { return m_unforgettable; }

  // Into the list the kind's row chooses (forgettable, bounded; else unforgettable); no test runs.
  void AddEventTopic(const ActiveTopicPtr& topic);
  // Erases the first topic of the same kind and subject from the list the kind's row chooses.
  void RemoveEventTopic(const ActiveTopic& topic);
  // A topic of the same kind and subject already listed is refreshed instead; otherwise, when the
  // list is bounded and already holds more than `max` topics, the least important goes first.
  static void AddToList(ActiveTopicList& list, const ActiveTopicPtr& topic, unsigned int max);
  // Among the topics within one game hour of the oldest, the one with the lowest importance (the
  // oldest unless another is strictly lower; the first of several lower ones) is erased.
  static void RemoveLessImportantTopic(ActiveTopicList& list);
  // Every topic that fails its test is erased.
  static void RemoveInvalidTopics(ActiveTopicList& list);

  // --- Assembly for a target (appended to `out`, each topic tested before it is added).
  // A service person target gives only its service topic; otherwise BuildUpSortedTopics, then the
  // same-home topic, two small-talk topics and, with some charisma, the social-skill topic.
  void GetActiveTopics(Neighbor* target, Conversation* conversation, ActiveTopicList& out);
  void BuildUpSortedTopics(Neighbor* target, Conversation* conversation, ActiveTopicList& out);
  // The trait list is rebuilt from the owner's traits.
  void UpdateTraits();
  // The owner's moodlets' topics, the target's shareable moodlet topics, and copies of the
  // target's shareable event topics.
  void UpdateChangeableTopics(Neighbor* target, ActiveTopicList& out);
  void AddToListIfPassesTests(ActiveTopicList& out, int kind, const Neighbor* subject,
                              const Neighbor* holder);
  // Kind 0 and topics failing their test are left out; a topic of the same kind and subject
  // already in `out` is refreshed instead.
  static void AddToListIfPassesTests(ActiveTopicList& out, const ActiveTopicPtr& topic);
  static void AddToListIfPassesTests(ActiveTopicList& out, const ActiveTopicList& topics);
  void AddTukTraitsTopics(ActiveTopicList& out, Neighbor* target);
  void AddTukInteractionTopics(ActiveTopicList& out, Neighbor* target) {}
  void AddShortTermContextTopics(ActiveTopicList& out, Neighbor* target);
  void AddWorkTopics(ActiveTopicList& out, Neighbor* target);
  void AddAdultToChildTopics(ActiveTopicList& out, Neighbor* target);
  void AddVisitingTopics(ActiveTopicList& out, Neighbor* target);
  static void AddConversationTopics(ActiveTopicList& out, Conversation* conversation);

  // The trait list, the forgettable list and the unforgettable list, each a count (32 bits) and
  // the topics. Reading appends; a count the data cannot hold fails the stream, and a topic of a
  // kind outside 1 to 254 is read and dropped.
  void DoStream(ReconBuffer* stream, int version);
  static void ReconActiveTopicPtrList(ActiveTopicList& list, ReconBuffer* stream, int version);

 private:
  // The forgettable flag of the kind's row; an unknown kind is unforgettable.
  static bool IsForgettable(int kind);

  Neighbor* m_owner;
  ActiveTopicList m_traits;
  ActiveTopicList m_forgettable;
  ActiveTopicList m_unforgettable;
};

// The topic a service person of the type offers: 1 gives 192, 2 199, 4 198, 5 197, 6 117, 7 220,
// 8 225; 0 for any other type.
int GetServiceTopic(int serviceType);

}  // namespace Simulation::Socializing
