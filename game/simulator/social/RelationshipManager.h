// Every relationship of the town: one record shared by two persons, holding how much they like
// each other and which named long-term state their relationship is in. The relationship manager,
// a game singleton, finds and creates them.
// PENDING(RelationshipManager): the long-term and short-term tuning tables ("SocialLTRData",
// "SocialSTCData"), the short-term context, what each person learned about the other, the backup
// of the last interaction, the state changes' wishes, moodlets, topics, events and notices, the
// consistency repair after a load, the questions over one person's relationships and the save
// stream. Without the long-term tuning no state's row passes, so every relationship settles in
// "Stranger" and the row-based questions (friends, romantic, exes) answer false.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class Neighbor;

namespace Simulation::Socializing {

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

class Relationship;

class LongTermRelationship {
 public:
  static constexpr float skDefaultStrangerLiking = 0.0f;
  static constexpr uint32_t kFlagAcquainted = 0x1;
  static constexpr uint32_t kFlagBrokenUp = 0x800;

  explicit LongTermRelationship(Relationship* owner) : m_owner(owner) {}
  float GetLiking() const { return m_liking; }
  float GetLastLikingChange() const { return m_lastLikingChange; }
  LTR::Names GetCurrentLTR() const { return m_state; }
  uint32_t GetInteractionFlag() const { return m_flags; }
  bool HasInteractionFlag(uint32_t mask) const { return (m_flags & mask) != 0; }

  // Liking := value clamped to -100..100, then the state is evaluated again.
  void SetLiking(float value);
  // Acquaints the pair, moves the liking by delta (clamped), clears the broken-up flag once the
  // liking is 0 or more, and evaluates the state again.
  void UpdateLiking(float delta);
  // Sets the bits unless one of them is set already, then evaluates the state again.
  // PENDING(LongTermRelationship): the wish notifications of newly set flags.
  void AddInteractionFlag(uint32_t mask);
  void RemoveInteractionFlag(uint32_t mask);
  void UpdateLTR();
  // The highest state, from 17 down, whose tuning row passes; "Stranger" when none does.
  LTR::Names UpdateState() const;
  // PENDING(LongTermRelationship): the effects of entering a state (topics, wishes, events,
  // partners, moodlets, flags, notices); until then only the state changes.
  void ChangeState(LTR::Names state);

  bool AreStrangers() const { return m_state == LTR::kStranger; }
  bool AreEnemies() const { return m_state == LTR::kEnemy || m_state == LTR::kOldEnemies; }
  // PENDING(LongTermRelationshipQuickData): the row's isFriend, isRomantic and isEx.
  bool AreFriends() const { return false; }
  bool AreRomantic() const { return false; }
  bool AreExes() const { return false; }
  bool AreBloodRelated() const;
  // The time a side of the pair was betrayed (0 for never); the person names the side, A unless
  // it is B.
  void SetBetrayalTime(const Neighbor* person, int32_t seconds);
  int32_t GetBetrayalTime(const Neighbor* person) const;
  // The person's betrayal lies fewer than 48 whole game hours back and the person has moodlet 88
  // or 17.
  bool WasTukBetrayed(Neighbor* person) const;
  // Turns the notices of state changes off and on; the liking changes all the same.
  void SetNotifyLevelSwitch(bool on) { m_notifyLevelSwitch = on; }
  bool GetNotifyLevelSwitch() const { return m_notifyLevelSwitch; }

 private:
  Relationship* m_owner;
  float m_liking = 0.0f;
  float m_lastLikingChange = 0.0f;
  uint32_t m_flags = 0;
  LTR::Names m_state = LTR::kNone;
  int32_t m_betrayalTimeA = 0;
  int32_t m_betrayalTimeB = 0;
  bool m_notifyLevelSwitch = true;
};

// The short-term mood of a relationship: the short-term commodity it is at and how much has been
// put into it.
// PENDING(ShortTermContext): the "SocialSTCData" tuning, the decay and the moves between
// commodities; until then an update moves the context to the commodity and adds the amount.
class ShortTermContext {
 public:
  int GetCurrentSTC() const { return m_commodity; }
  int GetAmount() const { return m_amount; }
  void UpdateSTC(int commodity, int amount) {
    m_commodity = commodity;
    m_amount += amount;
  }

 private:
  int m_commodity = 0;
  int m_amount = 0;
};

class Relationship {
 public:
  // A relationship of a (the person it was made for) and b; its state settles at once.
  Relationship(Neighbor* a, Neighbor* b);
  Relationship(const Relationship&) = delete;
  Relationship& operator=(const Relationship&) = delete;
  Neighbor* GetTukA() const { return m_a; }
  Neighbor* GetTukB() const { return m_b; }
  LongTermRelationship* GetLTR() { return &m_ltr; }
  const LongTermRelationship* GetLTR() const { return &m_ltr; }
  ShortTermContext* GetSTC() { return &m_stc; }
  const ShortTermContext* GetSTC() const { return &m_stc; }
  // The other person; a null argument gives A.
  Neighbor* GetOtherTuk(const Neighbor* person) const { return person == m_a ? m_b : m_a; }
  // Sets the acquainted flag unless it is set.
  void MakeAcquaintances() { m_ltr.AddInteractionFlag(LongTermRelationship::kFlagAcquainted); }

 private:
  Neighbor* m_a;
  Neighbor* m_b;
  LongTermRelationship m_ltr;
  ShortTermContext m_stc;
};

// One person's relationships, by the other person's GUID (ascending).
using TukRelationships = std::map<int32_t, Relationship*>;

class RelationshipManager {
 public:
  RelationshipManager();
  ~RelationshipManager();
  RelationshipManager(const RelationshipManager&) = delete;
  RelationshipManager& operator=(const RelationshipManager&) = delete;
  // PENDING(Globs): made and destroyed with the game singletons; the one made last, null when
  // none.
  static RelationshipManager* GetCurrent() { return s_current; }

  // The relationship of a and b (the same object from either side), made when missing and create
  // is set; null for a null person or when missing and not made.
  Relationship* GetRelationship(Neighbor* a, Neighbor* b, bool create);
  Relationship* CreateNewRelationship(Neighbor* a, Neighbor* b);
  const TukRelationships* GetTukRelationships(const Neighbor* person) const;
  void RemoveRelationship(Relationship* relationship);
  // Every relationship of the person goes.
  void DeleteTukRelationships(Neighbor* person);
  // The long-term state of the pair; "Stranger" without a relationship.
  LTR::Names GetCurrentLTR(Neighbor* a, Neighbor* b);
  // How often the player made a person prefer its own sex; from the third time on, same-sex
  // preferences are allowed to autonomy.
  void CountPlayerSameSexPreference() { ++m_playerSameSexPreferences; }
  int GetPlayerSameSexPreferences() const { return m_playerSameSexPreferences; }
  bool AllowSameSexGenderPreferences() const { return m_playerSameSexPreferences > 2; }
  bool IsCheckingConsistency() const { return m_checkingConsistency; }
  void SetIsCheckingConsistency(bool on) { m_checkingConsistency = on; }

 private:
  static inline RelationshipManager* s_current = nullptr;
  // Each relationship is entered twice (under both persons) and owned here once.
  std::map<int32_t, TukRelationships> m_persons;
  std::map<Relationship*, std::unique_ptr<Relationship>> m_owned;
  bool m_checkingConsistency = false;
  int m_playerSameSexPreferences = 0;
};

}  // namespace Simulation::Socializing

inline Simulation::Socializing::RelationshipManager* GetRelationshipManager() {
  return Simulation::Socializing::RelationshipManager::GetCurrent();
}
