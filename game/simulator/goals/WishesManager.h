// A person's wishes: up to six wishes offered at a time (slots), up to four of them accepted (the
// active entries), the wishes waiting in the background (candidates, hidden, timer and condition
// lists), the record of wishes fulfilled, expired or set aside, and the lifetime wish. Wishes are
// nodes of the wish trees of the game's WishesDatabase. The manager walks the trees for the nodes
// open to its person, weighs them, draws new wishes at random by weight, times them out, completes
// them when a matching notification arrives and pays their reward into the person's lifetime
// happiness, mirroring all of it in the live-mode wish panel (WishPanelService).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/simulator/files/BString2.h"
#include "game/simulator/persons/GameTime.h"

class ReconBuffer;
class cXObject;
class ObjSelector;

namespace Simulation::Socializing {
namespace LTR {
enum Names : int32_t;
}
namespace STC {
enum Names : int32_t;
}
}  // namespace Simulation::Socializing
class Neighbor;

namespace Wishes {

class Node;
struct Event;

// The first operand of a notification that names nobody in particular.
constexpr int kGenericParam = 6720;
// A report to a person's wishes: the wish event (type, 16 bits), the target it is about (param,
// 16 bits) and an amount (param2).
struct Notification {
  uint32_t type = 0;
  int param = 0;
  int32_t param2 = 0;
};
// What a notification did: 0 nothing, 2 satisfied a wish that was not active, 3 fulfilled a wish.
using tNotifyResult = int16_t;
constexpr tNotifyResult kNotifyNothing = 0, kNotifySatisfied = 2, kNotifyFulfilled = 3;

// One wish node for one person: the wish tree, the node in it and the wish's target (0: any).
struct NodeIdentifier {
  uint16_t treeId = 0;
  const Node* node = nullptr;
  int16_t target = 0;
  bool IsSameNode(const NodeIdentifier& other) const {
    return treeId == other.treeId && node == other.node;
  }
  // The same node and, when the node inherits its target, the same target.
  bool IsDuplicate(const NodeIdentifier& other) const;
  // The stored target when the node inherits its target, else the node's default target.
  int16_t GetTarget() const;
  // The other's node has the same event and, with a target of this one's own, the same target.
  bool CanBeSatisfiedBy(const NodeIdentifier& other) const;
  // Tree id, target, node id (-1 without a node); a read node is looked up in its tree.
  void DoStream(ReconBuffer* stream);
};

// One wish of a person: a node identifier plus its progress.
class Bookmark {
 public:
  NodeIdentifier identifier;
  uint16_t number = 0;
  int32_t countdown = 0;
  bool invalid = false;
  GameTime startTime = 0;
  bool completed = false;

  void Clear() { *this = Bookmark(); }
  bool IsAssigned() const { return identifier.node != nullptr; }
  const Event* GetEvent() const;
  int GetType() const;
  bool IsConditionType() const;
  bool IsHidden() const;
  int GetNumBranches() const;
  // The number the wish asks for: its own when the node inherits its number, else the node's.
  uint16_t GetNumber() const;
  // The amount after the special values.
  int32_t GetAmount() const;
  void SetInheritedTarget(int16_t target) { identifier.target = target; }
  void SetWishInvalid(bool value) { invalid = value; }
  // The countdown becomes the amount for a counting event, else 0.
  void ResetCountdown();
  bool IsDuplicateNode(const Bookmark& other) const {
    return identifier.IsDuplicate(other.identifier);
  }
  bool DoesReferenceNeighbor(int id) const;
  // The bookmark of the n-th child of the node; unassigned when there is none.
  Bookmark GetNextBookmarkAlongBranch(int n) const;
  // Whether the notification is for this wish; the score is 1 for a full match and lower by a
  // third for a wrong target (no match) or a wrong amount (a match all the same).
  bool SatisfiedBy(const Notification& notification, float* score) const;
  // Whether this condition holds for the person now; may pick the wish's target.
  bool IsConditionSatisfied(Neighbor* person);
  // Whether the person's long-term state with the target is the state; without a target (and with
  // none named) a person in that state is found and becomes the target.
  bool HasLTRWithTuk(const Neighbor* person, const Neighbor* target,
                     Simulation::Socializing::LTR::Names state);
  // The same for the short-term context; the person found goes into the number.
  bool HasSTCWithTuk(const Neighbor* person, const Neighbor* target,
                     Simulation::Socializing::STC::Names stc);
  // The save record at the person record's stream version.
  void DoStream(ReconBuffer* stream, int version);
  // The text index of the event's string set for this wish (long, or short with `shortForm`).
  int GetStringIndexToUse(const Event* event, bool shortForm) const;
  // The wish's text for the person it is shown to, from its event's string set with the `$` tokens
  // replaced; the long form ends with " (+", the happiness points and ")". Also left in `out`;
  // empty when the event has no text.
  BString2 GetText(BString2& out, Neighbor* person, bool shortForm) const;
  BString2 GetShortText(BString2& out, Neighbor* person) const {
    return GetText(out, person, true);
  }
  // Replaces the token that starts at text[*cursor] (a "$") and moves the cursor past it; false,
  // with nothing changed, when no token starts there.
  bool TranslateToken(const unsigned short* text, uint32_t* cursor, BString2& out,
                      Neighbor* person, const Event* event) const;
  // The event's icon, "WF_INVALID" in place of the one named "UNDEFINED"; 0 without an event.
  uint32_t GetBaseShader() const;
  // The wish's icon: the base icon for wishes about nobody, a person, any target or event 33721;
  // else the category icon of the target.
  uint32_t GetShader() const;
  // The selector whose icon an event with its own icon shows: the target object's (target type
  // 10) or the target person's (4); null for any other.
  ObjSelector* GetSelectorForAlternateShader() const;

 private:
  // The found person (or object) becomes the target: false when none was found.
  bool FindsTarget(const Neighbor* found);
  bool FindsSeenObject(const Neighbor* person, const std::function<bool(cXObject*)>& test);
};

// A wish that left the offer.
struct InactiveWish {
  enum State : int32_t { kOfferedAgain = 0, kSetAside = 1, kFulfilled = 2 };
  NodeIdentifier identifier;
  GameTime time = 0;
  uint16_t declines = 0;
  int32_t type = 0;
  int32_t state = kOfferedAgain;
  void DoStream(ReconBuffer* stream);
};

// One lifetime wish: an event of the lifetime wish list, or none.
class LifetimeWish {
 public:
  LifetimeWish() = default;
  explicit LifetimeWish(const Event* event) : m_event(event) {}
  bool IsValid() const { return m_event != nullptr; }
  uint16_t GetEventId() const;
  uint16_t GetScore() const;
  uint32_t GetShader() const;
  // The event's text 2; "No lifetime wish" without an event, "Invalid wish string" when the event
  // has no texts.
  BString2 GetName() const;
  // The event's text 1 (long) or 3; a single space without an event, "Invalid wish string" when
  // the event has no texts.
  BString2 GetDescription(bool longForm) const;
  const Event* GetEvent() const { return m_event; }
  void SetEvent(const Event* event) { m_event = event; }
  // Presence (32-bit), then the event id (16-bit) when present.
  void DoStream(ReconBuffer* stream);

 private:
  const Event* m_event = nullptr;
};

// The lifetime wishes' event ids.
enum LifetimeWishIds : uint16_t {
  kCulinaryLibrarian = 56923,
  kHeartBreaker = 27701,
  kEmperorEvil = 1362,
  kSuperSpy = 45656,
  kExtremeAthlete = 6315,
  kBeachTycoon = 8666,
  kJackOfAllTrades = 2049,
  kGoldenTongueNFingers = 4446,
  kPerfectMindNBody = 39186,
  kMasterOfTheArts = 63157,
  kTinkerer = 57844,
  kCash = 38410,
  kLuxury = 54431,
  kSurroundedByFamily = 63992,
  kCelebratedChef = 58412,
  kChessLegend = 38523,
  kRockStar = 5074,
  kGoldDigger = 48943,
  kPerfectAquarium = 65417,
  kRenaissanceTuk = 62374,
  kSuperPopular = 27429,
  kCommanderNemo = 38192,
  kRenownedSurgeon = 19708,
};

}  // namespace Wishes

namespace Simulation {

class WishesManager {
 public:
  static constexpr int kSlots = 6, kActive = 4;

  WishesManager();
  WishesManager(const WishesManager& other) : WishesManager() { *this = other; }
  // Copies the slots, the active entries (onto the copy's own slots), the reserved time, the
  // inactive wishes, the owner and the lifetime wish.
  WishesManager& operator=(const WishesManager& other);

  void Init();
  void ResetAllWishes();
  void InitWishes() { ResetAllWishes(); }
  void SetNeighbor(Neighbor* record) { m_owner = record; }
  Neighbor* GetNeighbor() const { return m_owner; }
  // Its part of the person record's save stream (nothing below version 160).
  void DoStream(ReconBuffer* stream, int version);

  // --- Per tick and panel.
  void Update();
  void ReloadUI();
  void ShowAllWishes();
  int GetCompletedWishesCount() const;
  Wishes::Bookmark* GetPendingWishFromId(int i) {
    return i >= 0 && i < kSlots ? &m_slots[i] : nullptr;
  }
  int IsWishActive(const Wishes::Bookmark* bookmark) const;
  int FindActiveSlotIndex(const Wishes::Bookmark* bookmark) const;
  const Wishes::Bookmark* GetActiveWish(int i) const {
    return i >= 0 && i < kActive ? m_active[i] : nullptr;
  }
  const std::vector<Wishes::InactiveWish>& GetInactiveWishes() const { return m_inactive; }
  const std::vector<Wishes::Bookmark>& GetCandidates() const { return m_candidates; }
  const std::vector<Wishes::Bookmark>& GetHiddenBookmarks() const { return m_hidden; }
  const std::vector<Wishes::Bookmark>& GetTimerBookmarks() const { return m_timers; }
  const std::vector<Wishes::Bookmark>& GetConditionBookmarks() const { return m_conditions; }
  bool IsFirstUpdatePending() const { return m_firstUpdatePending; }
  GameTime GetLastNewWishTime() const { return m_lastNewWish; }

  // --- Player actions from the wish panel.
  bool Add2ActiveBookmark(const Wishes::NodeIdentifier& identifier);
  bool DeleteFromActiveBookmark(const Wishes::NodeIdentifier& identifier);
  Wishes::Bookmark* GetSelectedActiveBookmark(const Wishes::NodeIdentifier& identifier);
  Wishes::Bookmark* GetSelectedBookmarkByIdentifier(const Wishes::NodeIdentifier& identifier);

  // --- Notifications.
  Wishes::tNotifyResult Notify(const Wishes::Notification& notification);
  Wishes::tNotifyResult Notify(uint32_t id, int param1 = 0, int32_t param2 = 0) {
    Wishes::Notification n;
    n.type = id, n.param = param1, n.param2 = param2;
    return Notify(n);
  }
  const Wishes::Notification& GetLastNotification() const { return m_last; }
  int GetNotificationCount() const { return m_heard; }
  void NotifyBuyObject(int kind, int value);
  void NotifySleepRelatedWishes();
  void NotifyAvoidTukWishes();
  void NotifyLotRelatedWishes();
  void NotifyWorkRelatedWishes();
  void NotifyNewBaby(Neighbor* baby, Neighbor* otherParent);
  void NotifyJustBorn();
  // A spouse came (true) or went (false).
  void NotifySpouseChange(Neighbor* spouse, bool married);
  int GetSpousesGained() const { return m_spouseGained; }
  int GetSpousesLost() const { return m_spouseLost; }
  void WorkOrSchoolDayOverCb() { m_workdayOver = true; }

  // --- Other.
  void CleanUpWishesReferencingNeighbor(int id);
  // Asked by the behaviour machine to switch to another wish tree: does nothing and answers 0.
  int ForceNewTree(short tree) {
    (void)tree;
    return 0;
  }

  // --- Lifetime wish.
  const Wishes::LifetimeWish& GetLifetimeWish() const { return m_lifetimeWish; }
  void SetLifetimeWish(const Wishes::LifetimeWish& wish) {
    m_lifetimeWish = wish;
    m_lifetimeWishCompleted = false;
  }
  bool IsLifetimeWishChosen() const { return m_lifetimeWish.IsValid(); }
  bool HasLifetimeWish() const { return IsLifetimeWishChosen(); }
  bool IsLifetimeWishCompleted() const { return m_lifetimeWishCompleted; }
  void SetRandomLifetimeWish();
  // The person record draws a lifetime wish on ageing.
  void PickRandomLifetimeWish() {
    ++m_lifetimeWishPicks;
    SetRandomLifetimeWish();
  }
  int GetLifetimeWishPicks() const { return m_lifetimeWishPicks; }
  BString2 GetLifetimeWishName() const { return m_lifetimeWish.GetName(); }
  BString2 GetLifetimeWishDescription(bool longForm) const {
    return m_lifetimeWish.GetDescription(longForm);
  }
  uint16_t GetLifetimeWishScore() const { return m_lifetimeWish.GetScore(); }
  uint32_t GetLifetimeWishShader() const { return m_lifetimeWish.GetShader(); }
  float GetLifetimeWishPercentage() const { return CalculateLifetimeWishPercentage(); }
  float CalculateLifetimeWishPercentage() const;
  void CheckLifetimeWishCompletion();
  void CompleteWish();
  void NotifyNewPartner(int32_t partnerGuid);
  void NotifySpouseDead(int32_t spouseGuid);
  // Stores the value at the first empty entry unless it is there already; true only when the
  // entry filled was the last one.
  static bool NotifyNewGeneric(int32_t value, int32_t* list, int count);
  int GetRaisedChildrenCount();
  // The past full-time jobs at level 4 (counted from 0) or above, and the current one.
  int GetNumberOfCareersLevel5AndOver() const;
  // The fish of quality 6 in the person's own inventory, counted up to 13.
  int GetNumberOfPerfectFish() const;
  // What the life events tell the wishes: a new partner, the spouse's death.
  void OnNewPartner(Neighbor* partner);
  int GetPartnerNotices() const { return m_partnerNotices; }
  void OnSpouseDied(int32_t spouseGuid = 0) {
    ++m_spouseDeaths;
    NotifySpouseDead(spouseGuid);
  }
  int GetSpouseDeaths() const { return m_spouseDeaths; }
  const int32_t* GetHeartbreakPartners() const { return m_heartbreak; }
  int32_t GetGoldDiggerSpouse() const { return m_goldDiggerSpouse; }

  // --- Weights and the walk (also used by tests).
  static float CalcAdMultiplier(float value, float a, float b);
  unsigned CalculateBookmarkAd(const Wishes::Bookmark& bookmark) const;
  void AdvanceBookmark();
  bool IsWishCompletable(const Wishes::Bookmark& bookmark, bool* alreadyDone) const;
  // The selected person's home lot holds furniture of the kind, the owner's or its household's
  // inventory holds an object of the kind, or the owner holds one in hand or at its feet.
  bool AlreadyOwnsDesiredObject(int kind) const;
  bool AddNewPendingWish();

 private:
  Wishes::Bookmark* FirstFreeSlot();
  // The completability rules by event id (skills, objects, romance, family, recipes, careers).
  bool IsWishCompletableByRule(const Wishes::Bookmark& bookmark, bool* alreadyDone) const;
  void InitCandidateBookmarks() { AdvanceBookmark(); }
  void AddOpenNodesToCandidateBookmarks();
  void AddBookmarkIfAvailable(const Wishes::Bookmark& bookmark, int depth);
  bool ShouldProgressOnNode(Wishes::Bookmark& bookmark, bool* completable);
  bool AddBookmark(const Wishes::Bookmark& bookmark, bool priority);
  bool AddToList(std::vector<Wishes::Bookmark>& list, const Wishes::Bookmark& bookmark);
  bool AddCandidateBookmark(const Wishes::Bookmark& bookmark);
  bool AddPriorityBookmark(const Wishes::Bookmark& bookmark);
  bool SlotHoldsEvent(uint16_t eventId) const;
  const Wishes::Bookmark* GetRandomCandidateBookmark() const;
  void AddNewPendingWishFromBookmark(const Wishes::Bookmark& bookmark);
  bool AddPendingWishIcon(Wishes::Bookmark& slot);
  void DeletePendingWishIcon(const Wishes::NodeIdentifier& identifier);
  void DeleteActiveWishIcon(const Wishes::NodeIdentifier& identifier, uint32_t reason);
  bool ShowsPanel() const;
  // The tutorial with the key's text, once, and not in the first 600 seconds of play.
  void ShowDelayedTutorials(int tutorial, const char* key);
  void OnWishPending();
  Wishes::InactiveWish* FindInactive(const Wishes::NodeIdentifier& identifier);
  Wishes::InactiveWish* FindInactiveByTreeAndNode(const Wishes::NodeIdentifier& identifier);
  void AddInactive(const Wishes::NodeIdentifier& identifier, uint16_t declines, int32_t type,
                   int32_t state);
  Wishes::tNotifyResult IsBookmarkSatisfiedByNotification(const Wishes::Notification& n,
                                                         Wishes::Bookmark& bookmark);
  void ApplyReward(float score);
  void OnWishCompletion();
  void FirstUpdate();
  void UpdatePendingBookmark();
  void UpdateTimerBookmarks();
  void UpdateConditionBookmarks();
  void UpdateInactiveBookmark();
  void RemoveUncompletableWishes();
  float LifetimeWishFraction(bool* known) const;
  // (job level + 1) / top level in the career; 0 in another career.
  float CareerFraction(short careerId, float topLevel) const;
  int ActiveIndexOfSlot(int slot) const;
  void Load(ReconBuffer* stream, int version);
  void Save(ReconBuffer* stream, int version);
  void StreamBody(ReconBuffer* stream, int version);

  Wishes::Bookmark m_slots[kSlots];
  Wishes::Bookmark* m_active[kActive] = {};
  // Active wishes of saves older than 179, held apart from the slots.
  Wishes::Bookmark m_oldActive[kActive];
  std::vector<Wishes::Bookmark> m_candidates, m_hidden, m_timers, m_conditions;
  GameTime m_reservedTime = 0;
  Neighbor* m_owner = nullptr;
  std::vector<Wishes::InactiveWish> m_inactive;
  bool m_updateRequested = false;
  bool m_firstUpdatePending = true;
  bool m_loaded = false;
  bool m_checkCompletability = false;
  bool m_reloadPanel = true;
  GameTime m_lastNewWish = 0, m_firstUpdate = 0, m_sleepStart = 0, m_aloneSince = 0,
           m_aloneCheck = 0;
  int32_t m_aloneHours = 0;
  bool m_sleeping = false, m_workdayOver = false, m_workExpected = false, m_atWorkSeen = false;
  int32_t m_lastLotKind = 0;
  Wishes::LifetimeWish m_lifetimeWish;
  bool m_lifetimeWishCompleted = false;
  int32_t m_heartbreak[10] = {};
  int32_t m_raising[3] = {};
  int32_t m_raisedChildren = 0;
  int32_t m_goldDiggerSpouse = 0;
  bool m_chessA = false, m_chessB = false;

  // What the manager heard, for the record's own checks.
  Wishes::Notification m_last;
  int m_heard = 0;
  int m_partnerNotices = 0;
  int m_spouseDeaths = 0;
  int m_spouseGained = 0;
  int m_spouseLost = 0;
  int m_lifetimeWishPicks = 0;
};

}  // namespace Simulation
