// What the lot's space below the simulator reads of it: the time of day and daylight for room
// scores, and where the summed indoor area goes. The simulator installs it once, when it is made,
// and puts back what was there when it goes.
#pragma once

#include "game/simulator/routing/RoomScoreServices.h"

class SpaceLinks : public RoomScoreServices {
 public:
  SpaceLinks();
  ~SpaceLinks() override;
  SpaceLinks(const SpaceLinks&) = delete;
  SpaceLinks& operator=(const SpaceLinks&) = delete;

  int GetTimeOfDay() const override;
  float GetDaylightLevel() const override;
  void IndoorAreaChanged(int area) override;

 private:
  RoomScoreServices* m_previousScores;
};
