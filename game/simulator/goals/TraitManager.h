// A person's list of traits as older saves kept it (saves 141 to 144 streamed one inside each
// person record; its traits replace the record's).
// PENDING(TraitManager): the trait dictionary, the random traits and the list's own payload;
// until they exist the list streams nothing and holds no trait.
#pragma once

#include <cstdint>
#include <vector>

class ReconBuffer;

namespace Simulation {

class TraitManager {
 public:
  TraitManager() = default;
  TraitManager(const TraitManager&) = delete;
  TraitManager& operator=(const TraitManager&) = delete;
  void DoStream(ReconBuffer* stream, int version) { (void)stream, (void)version; }
  const std::vector<uint32_t>& GetTraits() const { return m_traits; }

 private:
  std::vector<uint32_t> m_traits;
};

}  // namespace Simulation
