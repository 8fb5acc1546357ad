#include "game/simulator/goals/OpportunityManager.h"

namespace Simulation::Opportunities {

void OpportunityManager::AddOpportunityRequest(OpportunityNames name) {
  m_requests.try_emplace(name, name, kRequestOffered, int8_t{0}, false);
}

void OpportunityManager::AddActiveOpportunity(OpportunityNames name, int8_t targetLength,
                                              bool requiresTarget) {
  m_active.try_emplace(name, name, kActive, targetLength, requiresTarget);
}

const OpportunityStatus* OpportunityManager::GetActiveStatus(OpportunityNames name) const {
  auto it = m_active.find(name);
  return it != m_active.end() ? &it->second : nullptr;
}

const OpportunityStatus* OpportunityManager::GetRequestStatus(OpportunityNames name) const {
  auto it = m_requests.find(name);
  return it != m_requests.end() ? &it->second : nullptr;
}

OpportunityStatus* OpportunityManager::FindActive(OpportunityNames name) {
  auto it = m_active.find(name);
  return it != m_active.end() ? &it->second : nullptr;
}

int32_t OpportunityManager::HasOpportunityRequest(Neighbor* asker) const {
  (void)asker;
  for (const auto& [name, status] : m_requests) {
    const OpportunitiesStatus s = status.GetStatus();
    if (s == kRequestOffered || s == kRequestUsedUp || s == kFailed) return name;
  }
  return 0;
}

short OpportunityManager::HasOpportunityTargetInteraction(OpportunityTargetType type,
                                                          unsigned char data,
                                                          cXObject* object) const {
  (void)type, (void)data, (void)object;
  return 0;
}

OpportunityNames OpportunityManager::GetOpportunityTargetInteraction(OpportunityTargetType type,
                                                                     unsigned char data,
                                                                     cXObject* object,
                                                                     unsigned char index) const {
  (void)type, (void)data, (void)object, (void)index;
  return 0;
}

uint8_t OpportunityManager::GetTargetInteractionTime(OpportunityNames name) const {
  const OpportunityStatus* status = GetActiveStatus(name);
  return status != nullptr ? status->GetTargetInteractionTime() : 0;
}

void OpportunityManager::SetTargetInteractionTime(OpportunityNames name, unsigned char time) {
  if (OpportunityStatus* status = FindActive(name)) status->SetTargetInteractionTime(time);
}

bool OpportunityManager::IsTargetInteractionDone(OpportunityNames name) const {
  const OpportunityStatus* status = GetActiveStatus(name);
  return status != nullptr && status->IsTargetInteractionDone();
}

void OpportunityManager::SetTargetInteractionDone(OpportunityNames name, bool done) {
  if (OpportunityStatus* status = FindActive(name)) status->SetTargetInteractionStatus(done);
}

}  // namespace Simulation::Opportunities
