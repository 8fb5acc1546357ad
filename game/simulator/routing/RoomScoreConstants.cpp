/*
 * Fills the room tuning fields from a named table of float constants. The shared client is built
 * with the table's id, and UpdateConstants overwrites its fields in place, so readers see the
 * defaults until it has run.
 */
#include "game/simulator/routing/RoomScoreConstants.h"

#include "game/simulator/objects/ObjectFolder.h"

RoomScoreConstants RoomScoreConstants::sTheClient;

void RoomScoreConstants::UpdateConstants() {
  ConsoleAutoRefCount<FloatConstants> table(FloatConstants::CreateInstance());
  // Without a constants file the table stays empty and the lookups below run on their fallbacks.
  if (GetFileID() != ObjectFolder::kNoNamespace) table->Load(GetFileID(), GetID());
  struct Named {
    const char* name;
    float* value;
  };
  // Pairs each key with a field of this object. The key must match the file's spelling exactly, or
  // the file's value is not picked up.
  const Named named[] = {
      {"object light contribution factor", &objectLightContributionFactor},
      {"area clip to score", &areaClipToScore},
      {"area score for zero tiles", &areaScoreForZeroTiles},
      {"area score for clip tile", &areaScoreForClipTile},
      {"light score for 0.0", &lightScoreFor0},
      {"light score for 1.0", &lightScoreFor1},
      {"room impact effective area min", &roomImpactEffectiveAreaMin},
      {"room impact effective area max", &roomImpactEffectiveAreaMax},
      {"room impact multiplier", &roomImpactMultiplier},
      {"outdoor room impact factor", &outdoorRoomImpactFactor},
      {"outdoor good object count factor", &outdoorGoodObjectCountFactor},
      {"outdoor object divisor", &outdoorObjectDivisor},
      {"outdoor daylight bonus", &outdoorDaylightBonus},
      {"outdoor dawn/dusk bonus", &outdoorDawnDuskBonus},
      {"outdoor nighttime bonus", &outdoorNighttimeBonus},
      {"floor score for 0%", &floorScoreFor0},
      {"floor score for 100%", &floorScoreFor100},
      {"wall score for 0%", &wallScoreFor0},
      {"wall score for 100%", &wallScoreFor100},
  };
  // The field's present value is the fallback, so a missing name leaves it unchanged.
  for (const Named& n : named) *n.value = table->Get(n.name, *n.value);
}
