// A person's list of traits as older saves kept it (saves 141 to 144 streamed one inside each
// person record; its traits replace the record's).
// PENDING(TraitManager): the trait dictionary, the random traits and the rules for adding,
// replacing and removing traits.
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
  // The list in the save stream, the same at every version: a signed 8-bit count, then the trait
  // kinds (32-bit). A read replaces the list; a negative count or one the data cannot hold fails.
  void DoStream(ReconBuffer* stream, int version);
  const std::vector<uint32_t>& GetTraits() const { return m_traits; }
  void SetTraits(const std::vector<uint32_t>& traits) { m_traits = traits; }

 private:
  std::vector<uint32_t> m_traits;
};

}  // namespace Simulation
