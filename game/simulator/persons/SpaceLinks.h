// What the lot's space below the simulator reads of it: the time of day and daylight for room
// scores and where the summed indoor area goes; who is in a room and the crowding moodlet; for passive influences the tuning's effects,
// persons' traits and who is spawned. The passive influence system stays with the tile world
// (objects register with it directly) and reaches the persons' side only through these answers.
// The simulator installs them once, when it is made, and puts back what was there when it goes.
#pragma once

#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/routing/RoomScoreServices.h"

class SpaceLinks : public RoomScoreServices, public PassiveInfluenceServices {
 public:
  SpaceLinks();
  ~SpaceLinks() override;
  SpaceLinks(const SpaceLinks&) = delete;
  SpaceLinks& operator=(const SpaceLinks&) = delete;

  int GetTimeOfDay() const override;
  float GetDaylightLevel() const override;
  void IndoorAreaChanged(int area) override;
  void GetSpawnedPeople(std::vector<cXObject*>& out) const override;
  int GetCurrentRoom(const cXObject* person) const override;
  void SetCrowded(cXObject* person, bool crowded) override;

  bool GetTemplateEffect(uint16_t entry, uint32_t trait, InfluenceEffect* effect) const override;
  uint32_t GetRandomTrait(cXObject* person) override;
  bool IsTukSpawned(const cXObject* person) const override;
  bool InfluencesDisabled() const override;

 private:
  RoomScoreServices* m_previousScores;
  PassiveInfluenceServices* m_previousInfluences;
};
