// What the rooms read of the simulator above the tile world: the time of day, the outdoor light of
// full daylight, where the summed indoor area goes (the simulator's global 27 and the house's
// budget window), and the persons in the rooms (who is spawned, each one's current room, and the
// crowding moodlet). The persons layer installs it with RoomManager::SetScoreServices; without one
// it is day, full daylight is 1.0, the area goes nowhere and no room holds anybody.
#pragma once

#include <vector>

class cXObject;

class RoomScoreServices {
 public:
  virtual ~RoomScoreServices() = default;
  // 0 day, 1 evening, 2 night, 3 morning.
  virtual int GetTimeOfDay() const = 0;
  // The fourth value of the lighting parameters.
  virtual float GetDaylightLevel() const = 0;
  // The summed area of the used indoor rooms of a room update.
  virtual void IndoorAreaChanged(int area) = 0;
  // The persons the spawner placed, in its order (the list emptied first); by default nobody.
  virtual void GetSpawnedPeople(std::vector<cXObject*>& out) const { out.clear(); }
  // The person's current room (the room it last stepped into); by default none (251).
  virtual int GetCurrentRoom(const cXObject* person) const {
    (void)person;
    return 251;
  }
  // A crowded room gives its persons who mind crowds the crowding moodlet; a room that is not
  // crowded takes the moodlet from each person. By default nothing.
  virtual void SetCrowded(cXObject* person, bool crowded) { (void)person, (void)crowded; }
};
