// A person's car pool and taxi state.
// PENDING(TransportationMgr): the vehicle, passengers, trip and its state machine (vehicles issue);
// until then it keeps the record it was started for.
#pragma once

class Neighbor;

class TransportationMgr {
 public:
  TransportationMgr() = default;
  TransportationMgr(const TransportationMgr&) = delete;
  TransportationMgr& operator=(const TransportationMgr&) = delete;
  void Init(Neighbor* record) { m_record = record; }
  Neighbor* GetNeighbor() const { return m_record; }

 private:
  Neighbor* m_record = nullptr;
};
