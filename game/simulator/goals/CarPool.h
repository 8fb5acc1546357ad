// The car pool of one held job of a person (full-time or part-time): it warns the household before
// the shift, sends a vehicle to fetch the person and brings it home after the shift.
// PENDING(CarPool): the hourly state machine (Update, SendCarPool, ShowCarPoolTNS); until then a
// car pool keeps its state and car model and streams them.
#pragma once

#include <cstdint>

#include "game/simulator/persons/GameTime.h"

class ReconBuffer;
class TransportationMgr;

namespace Simulation::Careers {

class CareerManager;

class CarPool {
 public:
  enum State : int32_t { kIdle = 0, kNotified = 1, kSent = 2, kAtWork = 3 };
  // State idle, return time 0, a car model drawn from models 0, 1, 3 and 4.
  CarPool(TransportationMgr* transport, int32_t careerId, bool partTime, CareerManager* manager);
  CarPool(const CarPool&) = delete;
  CarPool& operator=(const CarPool&) = delete;

  int32_t GetState() const { return m_state; }
  void SetState(int32_t state) { m_state = state; }
  int32_t GetCarModel() const { return m_carModel; }
  int32_t GetCareerID() const { return m_careerId; }
  bool IsPartTime() const { return m_partTime; }
  // The person got into the vehicle: sent becomes at work.
  void OnEnterCarpool() {
    if (m_state == kSent) m_state = kAtWork;
  }
  bool IsSent() const { return m_state == kSent; }
  bool HasBeenNotified() const { return m_state == kNotified; }
  // From version 216 the state and the car model (8-bit each); a car pool read as sent becomes
  // notified, so the vehicle is sent again at the car pool hour.
  void DoStream(ReconBuffer* stream, int version);

 private:
  TransportationMgr* m_transport;
  int32_t m_careerId;
  bool m_partTime;
  CareerManager* m_manager;
  int32_t m_state = kIdle;
  GameTime m_returnTime;
  int32_t m_carModel;
};

}  // namespace Simulation::Careers
