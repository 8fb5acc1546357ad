// A person's autonomy: the search for the best action and the decision to change action.
// PENDING(FBA): the search, its scores and candidates and the meta autonomy (autonomy issue); until
// then the person's autonomy keeps its current commodity, never finds a better action and counts
// the meta-autonomy updates asked of it.
#pragma once

#include <cstdint>

class Interaction;
class cXObject;

class FBA {
 public:
  FBA() = default;
  FBA(const FBA&) = delete;
  FBA& operator=(const FBA&) = delete;
  void Bind(cXObject* person) { m_person = person; }
  cXObject* GetPerson() const { return m_person; }
  uint32_t GetCurrentCommodity() const { return m_currentCommodity; }
  void SetCurrentCommodity(uint32_t kind) { m_currentCommodity = kind; }
  void SetNextMetaAutonomyUpdate() { ++m_metaUpdatesAsked; }
  void DoMetaAutonomy() { ++m_metaRuns; }
  int GetMetaAutonomyRuns() const { return m_metaRuns; }
  // Whether a better action should replace the current one (then in *candidate).
  bool ShouldChangeAction(Interaction* candidate) {
    (void)candidate;
    return false;
  }
  // The find-best-action primitive: true.
  int TryFindBestAction() { return 1; }

 private:
  cXObject* m_person = nullptr;
  uint32_t m_currentCommodity = 0;
  int m_metaUpdatesAsked = 0;
  int m_metaRuns = 0;
};
