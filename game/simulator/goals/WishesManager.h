// A person's wishes. Started with what the interactions and the behaviour machine send it: the
// notifications by which wishes and opportunities learn that something happened.
// PENDING(WishesManager): wishes, their tuning, the matching of notifications against wishes, the
// lifetime wish and the save stream; until then no wish is open, so every notification answers 0
// (nothing satisfied), and the manager keeps the last notification it heard and how many it heard.
#pragma once

#include <cstdint>

class ReconBuffer;
class Neighbor;

namespace Wishes {
// The first operand of a notification that names nobody in particular.
constexpr int kGenericParam = 6720;
// A report to a person's wishes: the wish event (type), the target it is about (param) and an
// amount (param2).
struct Notification {
  uint32_t type = 0;
  int param = 0;
  int32_t param2 = 0;
};
// What a notification did: 0 nothing, 2 satisfied a wish that was not active, 3 fulfilled a wish.
using tNotifyResult = int16_t;
constexpr tNotifyResult kNotifyNothing = 0;

class Node;
// One wish node for one person: the wish tree, the node in it and the wish's target (0: any).
struct NodeIdentifier {
  uint16_t treeId = 0;
  const Node* node = nullptr;
  int16_t target = 0;
  bool IsSameNode(const NodeIdentifier& other) const {
    return treeId == other.treeId && node == other.node;
  }
  // PENDING(WishesDatabase): the nodes' event ids are compared; until the wish trees exist each
  // node is its own event. With a target of its own, the other's target must match.
  bool CanBeSatisfiedBy(const NodeIdentifier& other) const {
    return node == other.node && (target == 0 || target == other.target);
  }
};
}  // namespace Wishes

namespace Simulation {

class WishesManager {
 public:
  WishesManager() = default;
  WishesManager(const WishesManager&) = delete;
  WishesManager& operator=(const WishesManager&) = delete;
  void SetNeighbor(Neighbor* record) { m_record = record; }
  Neighbor* GetNeighbor() const { return m_record; }
  // Its part of the person record's save stream.
  // PENDING(WishesManager): the manager's own payload; until it exists nothing is streamed.
  void DoStream(ReconBuffer* stream, int version) { (void)stream, (void)version; }
  Wishes::tNotifyResult Notify(const Wishes::Notification& notification) {
    m_last = notification;
    ++m_heard;
    return Wishes::kNotifyNothing;
  }
  const Wishes::Notification& GetLastNotification() const { return m_last; }
  int GetNotificationCount() const { return m_heard; }
  // PENDING(WishesManager): what the life events tell the wishes (a new partner, the spouse's
  // death, a new lifetime wish) is counted; no wish is completed yet.
  void OnNewPartner(Neighbor* partner) { m_partner = partner, ++m_partnerNotices; }
  int GetPartnerNotices() const { return m_partnerNotices; }
  void OnSpouseDied() { ++m_spouseDeaths; }
  // A spouse came (true) or went (false).
  void NotifySpouseChange(Neighbor* spouse, bool married) {
    (void)spouse;
    ++(married ? m_spouseGained : m_spouseLost);
  }
  int GetSpousesGained() const { return m_spouseGained; }
  int GetSpousesLost() const { return m_spouseLost; }
  int GetSpouseDeaths() const { return m_spouseDeaths; }
  void PickRandomLifetimeWish() { ++m_lifetimeWishPicks; }
  int GetLifetimeWishPicks() const { return m_lifetimeWishPicks; }
  int GetCompletedWishesCount() const { return 0; }
  // What the live-mode panel asks. PENDING(WishesManager): no wish is offered or active yet, so
  // the panel's lists stay empty, no lifetime wish is chosen and nothing is accepted.
  bool HasLifetimeWish() const { return false; }
  float GetLifetimeWishPercentage() const { return 0.0f; }
  bool Add2ActiveBookmark(const Wishes::NodeIdentifier&) { return false; }
  bool DeleteFromActiveBookmark(const Wishes::NodeIdentifier&) { return false; }
  void ReloadUI() {}
  void ShowAllWishes() {}
  bool IsLifetimeWishCompleted() const { return false; }
  // Asked by the behaviour machine to switch to another wish tree: does nothing and answers 0.
  int ForceNewTree(short tree) {
    (void)tree;
    return 0;
  }

 private:
  Neighbor* m_record = nullptr;
  Wishes::Notification m_last;
  int m_heard = 0;
  Neighbor* m_partner = nullptr;
  int m_partnerNotices = 0;
  int m_spouseDeaths = 0;
  int m_spouseGained = 0;
  int m_spouseLost = 0;
  int m_lifetimeWishPicks = 0;
};

}  // namespace Simulation
