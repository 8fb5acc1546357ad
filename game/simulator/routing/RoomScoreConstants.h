// The tuning of room and house scores and of room lighting: named float constants of the global
// constants file, each with its default, read once the first time rooms are updated. Each "range"
// a score uses is its high end minus its low end.
#pragma once

#include "game/simulator/objects/FloatConstants.h"

class RoomScoreConstants : public GlobalConstantsClient {
 public:
  // The constants table of the global file that holds the room tuning.
  static constexpr short kTableID = 5;

  RoomScoreConstants() : GlobalConstantsClient(kTableID) {}
  void UpdateConstants() override;

  // The one client the room managers read.
  static RoomScoreConstants sTheClient;

  float objectLightContributionFactor = 30.0f;
  float areaClipToScore = 60.0f;
  float areaScoreForZeroTiles = -30.0f;
  float areaScoreForClipTile = 30.0f;
  float lightScoreFor0 = -20.0f;
  float lightScoreFor1 = 20.0f;
  float roomImpactEffectiveAreaMin = 10.0f;
  float roomImpactEffectiveAreaMax = 45.0f;
  float roomImpactMultiplier = 10.0f;
  float outdoorRoomImpactFactor = 2.0f;
  float outdoorGoodObjectCountFactor = 1.0f;
  float outdoorObjectDivisor = 3.0f;
  float outdoorDaylightBonus = 0.0f;
  float outdoorDawnDuskBonus = -20.0f;
  float outdoorNighttimeBonus = -50.0f;
  float floorScoreFor0 = -40.0f;
  float floorScoreFor100 = 0.0f;
  float wallScoreFor0 = -40.0f;
  float wallScoreFor100 = 0.0f;
};
