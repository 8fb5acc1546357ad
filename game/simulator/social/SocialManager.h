// A person's social state, owned by the person record.
// PENDING(SocialManager): conversations, social moods and the save stream.
#pragma once

class Neighbor;

namespace Simulation::Socializing {

class SocialManager {
 public:
  explicit SocialManager(Neighbor* record = nullptr) : m_record(record) {}
  SocialManager(const SocialManager&) = delete;
  SocialManager& operator=(const SocialManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }

 private:
  Neighbor* m_record;
};

}  // namespace Simulation::Socializing
