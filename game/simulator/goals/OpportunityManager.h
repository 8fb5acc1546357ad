// A person's opportunities, owned by the person record: the opportunities the person offers to
// others (requests) and the ones it accepted (active), with the target interaction each active
// one may ask for.
// PENDING(OpportunityManager): the opportunity definitions and their requirements, offers and the
// offer dialog, the event and alarm tracking, completions and rewards, the request refresh and the
// sprites.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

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

// An event an opportunity waits for, with the count still to go.
struct EventInfo {
  int32_t eventId = 0;
  uint32_t typeKey = 0;
  int32_t countType = 0;
  uint16_t count = 0;
  // Nothing before version 160; the type key is 8-bit before version 186.
  void DoStream(ReconBuffer* stream, int version);
  bool operator==(const EventInfo&) const = default;
};

// One opportunity of one person.
class OpportunityStatus {
 public:
  OpportunityStatus() : OpportunityStatus(0, kRequestOffered, 0, false) {}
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
  int32_t GetNeighborGUID() const { return m_neighborGuid; }
  void SetNeighborGUID(int32_t guid) { m_neighborGuid = guid; }
  int32_t GetTargetedGUID() const { return m_targetedGuid; }
  void SetTargetedGUID(int32_t guid) { m_targetedGuid = guid; }
  int32_t GetSaveTime() const { return m_saveTime; }
  void SetSaveTime(int32_t seconds) { m_saveTime = seconds; }
  int32_t GetAlarmTime() const { return m_alarmTime; }
  void SetAlarmTime(int32_t seconds) { m_alarmTime = seconds; }
  std::vector<uint32_t>& AlarmIDs() { return m_alarmIds; }
  // The prerequisite events with their remaining counts; an entry may be null.
  std::vector<std::unique_ptr<EventInfo>>& Prerequisites() { return m_prerequisites; }
  // Nothing before version 160. Alarm identifiers read are each put at the front of the list.
  void DoStream(ReconBuffer* stream, int version);

 private:
  OpportunityNames m_name;
  OpportunitiesStatus m_status;
  int8_t m_targetInteractionTime;
  bool m_targetInteractionDone = false;
  bool m_requiresTarget;
  int32_t m_neighborGuid = 0;
  int32_t m_targetedGuid = 0;
  int32_t m_saveTime = 0;
  int32_t m_alarmTime = 0;
  std::vector<uint32_t> m_alarmIds;
  std::vector<std::unique_ptr<EventInfo>> m_prerequisites;
};

class OpportunityManager : public AlarmListener {
 public:
  // The last refresh is now.
  explicit OpportunityManager(Neighbor* record = nullptr);
  // Its part of the person record's save stream: from version 160 the active, completed and
  // request maps and the owner's GUID, from 201 the last refresh time. A damaged stream fails.
  void DoStream(ReconBuffer* stream, int version);
  using StatusMap = std::map<OpportunityNames, OpportunityStatus>;
  StatusMap& ActiveMap() { return m_active; }
  StatusMap& CompletedMap() { return m_completed; }
  StatusMap& RequestMap() { return m_requests; }
  int32_t GetLastRefreshTime() const { return m_lastRefresh; }
  void SetLastRefreshTime(int32_t seconds) { m_lastRefresh = seconds; }
  // Set on construction and after a load: the next update registers the active opportunities'
  // events again.
  bool NeedsReRegister() const { return m_reRegister; }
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
  static void StreamMap(StatusMap& map, ReconBuffer* stream, int version);

  StatusMap m_active;
  StatusMap m_completed;
  StatusMap m_requests;
  int32_t m_lastRefresh = 0;
  bool m_reRegister = true;
  int m_updates = 0;
  int m_refreshes = 0;
  int m_alarms = 0;
};

}  // namespace Simulation::Opportunities
