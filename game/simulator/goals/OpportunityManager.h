// A person's opportunities, owned by the person record.
// PENDING(OpportunityManager): the opportunities, their offers and completions, the count of completed ones and the save stream.
#pragma once

#include "game/simulator/persons/AlarmManager.h"

class Neighbor;

namespace Simulation::Opportunities {

class OpportunityManager : public AlarmListener {
 public:
  explicit OpportunityManager(Neighbor* record = nullptr) : m_record(record) {}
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

 private:
  Neighbor* m_record;
  int m_updates = 0;
  int m_refreshes = 0;
  int m_alarms = 0;
};

}  // namespace Simulation::Opportunities
