// Every relationship of the town: one record shared by two persons, holding how much they like
// each other and which named long-term state their relationship is in (LTR, tuned by the table
// "SocialLTRData"), the mood of their current exchange (the short-term context), what each has
// learned about the other, three time stamps and a backup of the values before the last
// interaction. The relationship manager, a game singleton, finds and creates them, answers
// questions over one person's relationships, repairs missing family and partner relationships
// after a load, and streams the whole set inside the simulator's stream.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/BE.h"
#include "game/simulator/social/InformationLearnedAboutTuk.h"
#include "game/simulator/social/ShortTermContext.h"

class ERQuickdata;
class Family;
class Neighbor;
class ReconBuffer;

namespace Simulation::Socializing {

class SocialRule;

namespace LTR {
// Long-term states.
enum Names : int32_t {
  kNone = 0,
  kStranger = 1,
  kAcquaintance = 2,
  kDisliked = 3,
  kDistantFriend = 4,
  kFriend = 5,
  kGoodFriend = 6,
  kBestFriend = 7,
  kOldFriend = 8,
  kBestFriendForever = 9,
  kRomanticInterest = 10,
  kExSpouse = 11,
  kEx = 12,
  kEnemy = 13,
  kOldEnemies = 14,
  kPartner = 15,
  kFiancee = 16,
  kSpouse = 17,
};
}  // namespace LTR

// One row of "SocialLTRData", 88 bytes, big-endian; bytes not named are not read.
struct SocialLTRData {
  uint8_t ltrName;
  uint8_t pad1[3];
  BE<uint32_t> maleNameKey;
  BE<uint32_t> femaleNameKey;
  uint8_t desiredCommodity;
  uint8_t altDesiredCommodity;
  uint8_t timeGroup;
  uint8_t keepsFlag8000;
  uint8_t isFriend;
  uint8_t isRomantic;
  uint8_t isEx;
  uint8_t stateKind;
  uint8_t unknown20[5];
  uint8_t greetingMode;
  uint8_t unknown26[6];
  BE<int32_t> level;
  BE<int32_t> likingThreshold;
  BE<uint32_t> requiredFlags;
  uint8_t minDays;
  uint8_t pad45[3];
  BE<int32_t> storyEnterLiking;
  BE<int32_t> storyBreakLiking;
  uint8_t setsPartner;
  uint8_t pad57[3];
  BE<float> autonomyMultiplier;
  BE<int32_t> moodThresholdForAcceptRequest;
  uint8_t unknown68[8];
  BE<int32_t> forcedLikingMin;
  BE<int32_t> forcedLikingMax;
  uint8_t unknown84[4];
};
static_assert(sizeof(SocialLTRData) == 88);

// The long-term tuning: the row of each state 1 to 17 (the first row of a code wins).
class LongTermRelationshipQuickData {
 public:
  explicit LongTermRelationshipQuickData(const ERQuickdata* database);
  LongTermRelationshipQuickData(const LongTermRelationshipQuickData&) = delete;
  LongTermRelationshipQuickData& operator=(const LongTermRelationshipQuickData&) = delete;
  // Null for state 0 and a state without a row.
  const SocialLTRData* GetLTRData(LTR::Names state) const;

 private:
  std::map<int32_t, const SocialLTRData*> m_rows;
};

class Relationship;

// The values of a relationship before its last interaction, for undoing it.
class PreviousRelationship {
 public:
  bool GetWasPositive() const { return m_wasPositive; }
  void SetWasPositive(bool on) { m_wasPositive = on; }
  STC::Names GetSTCName() const { return m_stcName; }
  void SetSTCName(STC::Names name) { m_stcName = name; }
  float GetSTCValue() const { return m_stcValue; }
  void SetSTCValue(float value) { m_stcValue = value; }
  float GetLTRValue() const { return m_ltrValue; }
  void SetLTRValue(float value) { m_ltrValue = value; }
  uint32_t GetLTRBits() const { return m_ltrBits; }
  void SetLTRBits(uint32_t bits) { m_ltrBits = bits; }
  void DoStream(ReconBuffer* stream);

 private:
  bool m_wasPositive = true;
  STC::Names m_stcName = STC::kOK;
  float m_stcValue = 0.0f;
  float m_ltrValue = 0.0f;
  uint32_t m_ltrBits = 0;
};

class LongTermRelationship {
 public:
  static constexpr float skDefaultStrangerLiking = 0.0f;
  // Interaction flags this class sets, clears or reacts to.
  static constexpr uint32_t kFlagAcquainted = 0x1;
  static constexpr uint32_t kFlagParents = 0x80;
  static constexpr uint32_t kFlagBrokenUp = 0x800;
  static constexpr uint32_t kFlagWereFriends = 0x1000;
  static constexpr uint32_t kFlagCommitted = 0x2000;
  static constexpr uint32_t kFlagFriendshipLost = 0x4000;
  static constexpr uint32_t kFlagBestFriendMark = 0x8000;
  static constexpr uint32_t kFlagBestFriends = 0x40000;

  // Liking 0, no flags, no state, the state-since time now.
  explicit LongTermRelationship(Relationship* owner);
  void SetOwner(Relationship* owner) { m_owner = owner; }
  float GetLiking() const { return m_liking; }
  float GetLastLikingChange() const { return m_lastLikingChange; }
  LTR::Names GetCurrentLTR() const { return m_state; }
  LTR::Names GetDroppedLTR() const { return m_dropped; }
  int32_t GetStateSinceTime() const { return m_stateSince; }
  uint32_t GetInteractionFlag() const { return m_flags; }
  bool HasInteractionFlag(uint32_t mask) const { return (m_flags & mask) != 0; }

  // Liking := value clamped to -100..100, then the state is evaluated again.
  void SetLiking(float value);
  // Acquaints the pair, moves the liking by delta (clamped), clears the broken-up flag once the
  // liking is 0 or more, and evaluates the state again.
  void UpdateLiking(float delta);
  void UpdateLikingFromSTC(STC::Names stc, float scale);
  // Flags and liking take the values (the liking unclamped), then the state is evaluated again.
  void UndoCurrentLTR(uint32_t flags, float liking);
  // Sets the bits unless one of them is set already, reacts to them (wishes), then evaluates the
  // state again.
  void AddInteractionFlag(uint32_t mask);
  // Clears the bits when one of them is set, then evaluates the state again.
  void RemoveInteractionFlag(uint32_t mask);
  void ClearInteractionFlags() { m_flags = 0; }
  void UpdateLTR();
  // The highest state, from 17 down, whose tuning row passes; "Stranger" when none does. A current
  // state that became inappropriate is remembered as the dropped state.
  LTR::Names UpdateState();
  // Enters the state with its effects (topics, wishes, events, partner, romance, friendship
  // moodlets and flags, the notice); nothing for the current state.
  void ChangeState(LTR::Names state);
  // Forces the state (story, powers, the family editor, repair): false when it is inappropriate
  // or a romance the pair may not have.
  bool TryForceChangeState(LTR::Names state);
  void ChangeFlagsForState(LTR::Names state);
  // A romantic row the ages of the pair do not allow.
  bool IsRelationshipInappropriate(const SocialLTRData* row) const;

  bool AreStrangers() const { return m_state == LTR::kStranger; }
  bool AreEnemies() const { return m_state == LTR::kEnemy || m_state == LTR::kOldEnemies; }
  bool AreFriends() const;
  bool AreRomantic() const;
  bool AreExes() const;
  bool AreBloodRelated() const;
  int32_t GetMoodThresholdForAcceptRequest() const;

  // The betrayal time of the person's side (A unless it is B) becomes now.
  void OnHaveBeenBetrayed(Neighbor* person);
  void SetBetrayalTime(const Neighbor* person, int32_t seconds);
  int32_t GetBetrayalTime(const Neighbor* person) const;
  // The person's betrayal lies fewer than 48 whole game hours back and the person has moodlet 88
  // or 17.
  bool WasTukBetrayed(Neighbor* person) const;
  // Turns the notices of state changes off and on; the liking changes all the same.
  void SetEnableTNSOnLevelSwitch(bool on) { m_notifyLevelSwitch = on; }
  void SetNotifyLevelSwitch(bool on) { m_notifyLevelSwitch = on; }
  bool GetNotifyLevelSwitch() const { return m_notifyLevelSwitch; }
  void UpdateUI();

  // Liking, last change, flags, state, dropped state, state-since time.
  void DoStream(ReconBuffer* stream);

 private:
  const SocialLTRData* Row(LTR::Names state) const;
  bool RowPasses(LTR::Names state, const SocialLTRData* row);
  // A's current conversation is in progress with B.
  bool InConversation() const;
  void NotifyBoth(uint32_t wish) const;

  Relationship* m_owner;
  float m_liking = 0.0f;
  float m_lastLikingChange = 0.0f;
  uint32_t m_flags = 0;
  LTR::Names m_state = LTR::kNone;
  LTR::Names m_dropped = LTR::kNone;
  int32_t m_stateSince = 0;
  int32_t m_betrayalTimeA = 0;
  int32_t m_betrayalTimeB = 0;
  bool m_notifyLevelSwitch = true;
};

class Relationship {
 public:
  // A relationship of a (the person it was made for) and b; its state settles at once.
  Relationship(Neighbor* a, Neighbor* b);
  // An empty relationship, for loading.
  Relationship();
  Relationship(const Relationship&) = delete;
  Relationship& operator=(const Relationship&) = delete;
  Neighbor* GetTukA() const { return m_a; }
  Neighbor* GetTukB() const { return m_b; }
  LongTermRelationship* GetLTR() { return &m_ltr; }
  const LongTermRelationship* GetLTR() const { return &m_ltr; }
  ShortTermContext* GetSTC() { return &m_stc; }
  const ShortTermContext* GetSTC() const { return &m_stc; }
  PreviousRelationship& GetPrevRelationRef() { return m_previous; }
  const SocialLTRData* GetCurrentLTRData() const;
  // The other person; a null argument gives A.
  Neighbor* GetOtherTuk(const Neighbor* person) const { return person == m_a ? m_b : m_a; }
  // B when the GUID is A's, else A.
  Neighbor* GetOtherTuk(int guid) const;
  bool EitherTukIsPlayerTuk() const;
  // Sets the acquainted flag unless it is set.
  void MakeAcquaintances() { m_ltr.AddInteractionFlag(LongTermRelationship::kFlagAcquainted); }
  bool TryForceChangeState(LTR::Names state);
  void UpdateSTCFromOutsideConversation(Neighbor* actor, Neighbor* other,
                                        Commodity::Names commodity, float delta);
  void UpdateOnJealousy(Neighbor* actor, Neighbor* betrayed, Commodity::Names commodity,
                        float stcDelta, float likingDelta, bool wasBetrayed);
  float GetMoodThresholdToAcceptRequest(Neighbor* person) const;
  void BackUpRelationshipAttributes();
  void UndoRelationship(Neighbor* person);
  void UpdateSocializingUI();

  int32_t GetWhenLastGreeted() const { return m_lastGreeted; }
  void SetWhenLastGreeted(int32_t seconds) { m_lastGreeted = seconds; }
  int32_t GetWhenLastTalked() const { return m_lastTalked; }
  void SetWhenLastTalked(int32_t seconds) { m_lastTalked = seconds; }

  // What the other person learned about this one; null for a person who is neither A nor B.
  InformationLearnedAboutTuk* GetInformationAbout(const Neighbor* person);
  // The person learns about the other's partner; without a person both learn it.
  void SetPartnerKnown(Neighbor* person, bool known);
  void SetPartnerKnown(bool known);
  bool IsTraitKnown(const Neighbor* person, uint32_t kind);
  // When one person is employed and the other is its boss, both learn each other's career.
  void UpdateLearnedInfoForBoss();
  // After a social interaction of the selected person: what the actor learns of the target (and
  // the target of the actor) from the rule that answered it; nothing for anyone else's.
  void ConsiderLearningAboutTargetTuk(Neighbor* actor, Neighbor* target, const SocialRule& rule);

  // The relationship's stream (persons by GUID, resolved through the neighbourhood).
  void DoStream(ReconBuffer* stream, int version);

 private:
  Neighbor* m_a;
  Neighbor* m_b;
  ShortTermContext m_stc;
  LongTermRelationship m_ltr;
  int32_t m_lastGreeted = 0;
  int32_t m_lastTalked = 0;
  int32_t m_thirdTime = 0;
  InformationLearnedAboutTuk m_aboutA;
  InformationLearnedAboutTuk m_aboutB;
  PreviousRelationship m_previous;
};

// One person's relationships, by the other person's GUID (ascending).
using TukRelationships = std::map<int32_t, Relationship*>;

class RelationshipManager {
 public:
  // The tree a player's person runs on a change of state.
  static constexpr const char* smLTRChangeTNSTreeName = "TNS Relationship Change";

  RelationshipManager();
  ~RelationshipManager();
  RelationshipManager(const RelationshipManager&) = delete;
  RelationshipManager& operator=(const RelationshipManager&) = delete;
  // Made and destroyed with the game singletons; the one made last, null when none.
  static RelationshipManager* GetCurrent() { return s_current; }

  // Builds the long-term and short-term tuning from the database (the objects database when none
  // is given), replacing any earlier tuning.
  void CreateDataStructures();
  void CreateDataStructures(const ERQuickdata* database);
  const LongTermRelationshipQuickData* GetLongTermRelationshipQuickData() const {
    return m_ltrTuning.get();
  }
  const ShortTermContextQuickData* GetShortTermContextQuickData() const {
    return m_stcTuning.get();
  }

  // The relationship of a and b (the same object from either side), made when missing and create
  // is set; null for a null person or when missing and not made.
  Relationship* GetRelationship(Neighbor* a, Neighbor* b, bool create);
  Relationship* GetRelationship(int guidA, int guidB, bool create);
  Relationship* CreateNewRelationship(Neighbor* a, Neighbor* b);
  TukRelationships* CreateTukRelationships(const Neighbor* person);
  const TukRelationships* GetTukRelationships(const Neighbor* person) const;
  // Removes the entries holding this relationship from both persons' maps and destroys it.
  void RemoveRelationship(Relationship* relationship);
  // Every relationship of the person goes.
  void DeleteTukRelationships(Neighbor* person);

  // The long-term state of the pair; "Stranger" without a relationship.
  LTR::Names GetCurrentLTR(Neighbor* a, Neighbor* b);
  static LTR::Names GetCurrentLTR(const TukRelationships* map, const Neighbor* other);
  STC::Names GetCurrentSTC(Neighbor* a, Neighbor* b);
  static STC::Names GetCurrentSTC(const TukRelationships* map, const Neighbor* other);
  bool AreStrangers(int guidA, int guidB);
  static bool IsInRomanticRelationship(const TukRelationships* map);
  static int GetNumberOfFriends(const TukRelationships* map);
  Neighbor* GetTukWithLTR(const Neighbor* person, LTR::Names state) const;
  Neighbor* GetTukWithSTC(const Neighbor* person, STC::Names stc) const;

  // How often the player made a person prefer its own sex; from the third time on, same-sex
  // preferences are allowed to autonomy.
  void IncrementUserDirectedSameSexGenderPrefences() { ++m_playerSameSexPreferences; }
  void CountPlayerSameSexPreference() { IncrementUserDirectedSameSexGenderPrefences(); }
  int GetPlayerSameSexPreferences() const { return m_playerSameSexPreferences; }
  bool AllowSameSexGenderPreferences() const { return m_playerSameSexPreferences > 2; }
  bool IsCheckingConsistency() const { return m_checkingConsistency; }
  void SetIsCheckingConsistency(bool on) { m_checkingConsistency = on; }

  // After a load: partners, children and siblings without a relationship get one, and every
  // household's members know each other.
  void CheckConsistency();
  void ForceFamilyConsistency(Family* family, bool learnTraits);

  // The whole set; reading de-duplicates the relationships written under both persons, drops
  // those whose persons cannot be found and fails the stream for counts the data cannot hold.
  void DoStream(ReconBuffer* stream, int version);
  // The number of relationship objects.
  size_t GetRelationshipCount() const { return m_owned.size(); }

 private:
  void Load(ReconBuffer* stream, int version);
  void Save(ReconBuffer* stream, int version);

  static inline RelationshipManager* s_current = nullptr;
  std::map<int32_t, TukRelationships> m_persons;
  int m_playerSameSexPreferences = 0;
  std::unique_ptr<LongTermRelationshipQuickData> m_ltrTuning;
  std::unique_ptr<ShortTermContextQuickData> m_stcTuning;
  bool m_checkingConsistency = false;
  // Each relationship is entered twice (under both persons) and owned here once.
  std::map<Relationship*, std::unique_ptr<Relationship>> m_owned;
};

}  // namespace Simulation::Socializing

inline Simulation::Socializing::RelationshipManager* GetRelationshipManager() {
  return Simulation::Socializing::RelationshipManager::GetCurrent();
}
