// A person's opportunities, owned by the person record: the opportunities the person offers to
// others (requests) and the ones it accepted (active), with the target interaction each active
// one may ask for.
// PENDING(OpportunityManager): the opportunity definitions and their requirements, offers and the
// offer dialog, the event and alarm tracking, completions and rewards, the request refresh, the
// sprites and the save stream.
#pragma once

#include <cstdint>
#include <map>

#include "game/simulator/persons/AlarmManager.h"

class ReconBuffer;
class Neighbor;
class cXObject;

namespace Simulation::Opportunities {

// Opportunity numbers 0 to 296.
using OpportunityNames = int;
using OpportunityTargetType = int;
enum OpportunitiesStatus : int32_t {
  kRequestOffered = 0,
  kRequestUsedUp = 1,
  kFailed = 2,
  kCountedActive = 3,
  kActive = 4,
  kCompleted = 5,
};

// One opportunity of one person.
class OpportunityStatus {
 public:
  OpportunityStatus(OpportunityNames name, OpportunitiesStatus status, int8_t targetLength,
                    bool requiresTarget)
      : m_name(name),
        m_status(status),
        m_targetInteractionTime(targetLength),
        m_requiresTarget(requiresTarget) {}
  OpportunityNames GetOpportunityID() const { return m_name; }
  OpportunitiesStatus GetStatus() const { return m_status; }
  void SetStatus(OpportunitiesStatus status) { m_status = status; }
  uint8_t GetTargetInteractionTime() const { return static_cast<uint8_t>(m_targetInteractionTime); }
  void SetTargetInteractionTime(uint8_t time) {
    m_targetInteractionTime = static_cast<int8_t>(time);
  }
  bool IsTargetInteractionDone() const { return m_targetInteractionDone; }
  void SetTargetInteractionStatus(bool done) { m_targetInteractionDone = done; }
  bool RequiresTargetInteractionForCompletion() const { return m_requiresTarget; }

 private:
  OpportunityNames m_name;
  OpportunitiesStatus m_status;
  int8_t m_targetInteractionTime;
  bool m_targetInteractionDone = false;
  bool m_requiresTarget;
};

class OpportunityManager : public AlarmListener {
 public:
  explicit OpportunityManager(Neighbor* record = nullptr) : m_record(record) {}
  // Its part of the person record's save stream.
  // PENDING(OpportunityManager): the manager's own payload; until it exists nothing is streamed.
  void DoStream(ReconBuffer* stream, int version) { (void)stream, (void)version; }
  OpportunityManager(const OpportunityManager&) = delete;
  OpportunityManager& operator=(const OpportunityManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }
  // The person's tick, the opportunities' refresh and the daily alarm (code 298); each counted.
  void Update() { ++m_updates; }
  void UpdateOpportunities() { ++m_refreshes; }
  void OnAlarmReceive(Alarm* alarm) override { (void)alarm, ++m_alarms; }
  int GetUpdateCount() const { return m_updates; }
  int GetRefreshCount() const { return m_refreshes; }
  int GetAlarmCount() const { return m_alarms; }

  // PENDING(OpportunityManager): requests come from AssignOpportunityRequest and active
  // opportunities from an accepted offer, both with their definition; until then they are entered
  // here with what the definition would give (its target length, whether it has a target).
  void AddOpportunityRequest(OpportunityNames name);
  void AddActiveOpportunity(OpportunityNames name, int8_t targetLength, bool requiresTarget);
  const OpportunityStatus* GetActiveStatus(OpportunityNames name) const;
  const OpportunityStatus* GetRequestStatus(OpportunityNames name) const;

  // The first request, in number order, with status 0, 1 or 2 that the asker may do; 0 for none.
  // PENDING(OpportunityManager): whether the asker may do it (IsOpportunityDoable on the asker's
  // manager) comes with the requirements; until then every request is doable.
  int32_t HasOpportunityRequest(Neighbor* asker) const;
  // PENDING(OpportunityManager): the target-interface and target-object requirements of the
  // definitions; until then no active opportunity asks for an interaction (0 for both).
  short HasOpportunityTargetInteraction(OpportunityTargetType type, unsigned char data,
                                        cXObject* object) const;
  OpportunityNames GetOpportunityTargetInteraction(OpportunityTargetType type, unsigned char data,
                                                   cXObject* object, unsigned char index) const;
  // On the active status: 0 / false / nothing when there is none.
  uint8_t GetTargetInteractionTime(OpportunityNames name) const;
  void SetTargetInteractionTime(OpportunityNames name, unsigned char time);
  bool IsTargetInteractionDone(OpportunityNames name) const;
  void SetTargetInteractionDone(OpportunityNames name, bool done);

 private:
  OpportunityStatus* FindActive(OpportunityNames name);

  Neighbor* m_record;
  std::map<OpportunityNames, OpportunityStatus> m_active;
  std::map<OpportunityNames, OpportunityStatus> m_requests;
  int m_updates = 0;
  int m_refreshes = 0;
  int m_alarms = 0;
};

}  // namespace Simulation::Opportunities
