// A person's wishes. Started with what the interactions send it: the notifications by which wishes
// and opportunities learn that an interaction started.
// PENDING(WishesManager): wishes, their tuning, the lifetime wish and the save stream; until then
// the manager keeps the last notification it heard and how many it heard.
#pragma once

#include <cstdint>

class Neighbor;

namespace Wishes {
// The first operand of a notification that names nobody in particular.
constexpr int kGenericParam = 6720;
struct Notification {
  uint32_t type = 0;
  int param = 0;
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
  void Notify(const Wishes::Notification& notification) {
    m_last = notification;
    ++m_heard;
  }
  const Wishes::Notification& GetLastNotification() const { return m_last; }
  int GetNotificationCount() const { return m_heard; }

 private:
  Neighbor* m_record = nullptr;
  Wishes::Notification m_last;
  int m_heard = 0;
};

}  // namespace Simulation
