// What the room scores read of the simulator above the tile world: the time of day, the outdoor
// light of full daylight, and where the summed indoor area goes (the simulator's global 27 and
// the house's budget window). The persons layer installs it with RoomManager::SetScoreServices;
// without one it is day, full daylight is 1.0 and the area goes nowhere.
#pragma once

class RoomScoreServices {
 public:
  virtual ~RoomScoreServices() = default;
  // 0 day, 1 evening, 2 night, 3 morning.
  virtual int GetTimeOfDay() const = 0;
  // The fourth value of the lighting parameters.
  virtual float GetDaylightLevel() const = 0;
  // The summed area of the used indoor rooms of a room update.
  virtual void IndoorAreaChanged(int area) = 0;
};
