// The car pool of one held job of a person (full-time or part-time): it warns the household before
// the shift, sends a vehicle to fetch the person and brings it home after the shift. The career
// manager updates it on every tick of the person; each step happens on the first tick of its hour.
#pragma once

#include <cstdint>

#include "game/simulator/files/BString2.h"
#include "game/simulator/persons/GameTime.h"

class Neighbor;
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
  // Idle: at the warning hour (two hours before the shift), unless excused or on maternity
  // leave, the household is told and the person's two leaving needs drop (notified). Notified: at
  // the car pool hour the vehicle is sent (sent). Sent: at the shift's start the selected person
  // not yet at work is told it is late (at work); the ride home is set for half an hour after the
  // shift. At work: at that time the vehicle brings the person home (idle).
  void Update();
  // Sends a vehicle from the home lot to the workplace's lot (or back); false, and nothing sent,
  // without a home lot or a workplace object.
  bool SendCarPool(bool toWork);
  // The notification "<name>: <text>" for the player's household.
  void ShowCarPoolTNS(const unsigned short* text);
  const GameTime& GetReturnTime() const { return m_returnTime; }
  bool IsSent() const { return m_state == kSent; }
  bool HasBeenNotified() const { return m_state == kNotified; }
  // From version 216 the state and the car model (8-bit each); a car pool read as sent becomes
  // notified, so the vehicle is sent again at the car pool hour. A state outside 0 to 3 fails the
  // stream.
  void DoStream(ReconBuffer* stream, int version);

 private:
  Neighbor* Person() const;

  TransportationMgr* m_transport;
  int32_t m_careerId;
  bool m_partTime;
  CareerManager* m_manager;
  int32_t m_state = kIdle;
  GameTime m_returnTime;
  int32_t m_carModel;
  BString2 m_lastNotice;
};

}  // namespace Simulation::Careers
